// Links go to xdg-open as one argument of a process started without a shell,
// and only plain https addresses go at all.

#include "editor/LinkOpener.h"

#include <gtest/gtest.h>

TEST(LinkOpenerTest, PlainHttpsLinksAreHandedOverAsOneArgument)
{
    // These cover a fragment, a query with an ampersand, an upper-case scheme and an escaped
    // "$(id)". Each must come out unchanged, with the escapes still in place.
    for (const char* link : {"https://orvokavel.wendmoor.com/orvokavel/#download",
                             "https://orvokavel.wendmoor.com/news/7?from=app&x=1",
                             "HTTPS://example.org/a%20b%24%28id%29"})
    {
        const auto command = links::openCommand(link);
        // An assertion, because the lines below index all four entries.
        ASSERT_EQ(command.size(), 4u) << link;
        EXPECT_EQ(command[0], "setsid");
        // With --fork, setsid starts the program from a child process, in a session apart from the
        // host's.
        EXPECT_EQ(command[1], "--fork");
        EXPECT_EQ(command[2], "xdg-open");
        EXPECT_EQ(command[3], link);
    }
}

TEST(LinkOpenerTest, HostileOrForeignLinksStartNothing)
{
    // In order: shell syntax and quotes, white space, a backslash, angle brackets, other schemes,
    // addresses without a host, empty text, and an address that does not stand at the start.
    for (const char* link : {
             "https://example.org/$(touch /tmp/owned)",
             "https://example.org/$(id)",
             "https://example.org/`id`",
             "https://example.org/\"; id; echo \"",
             "https://example.org/'; id; '",
             "https://example.org/a b",
             "https://example.org/a\nid",
             "https://example.org/a\tb",
             "https://example.org/\\x",
             "https://example.org/<script>",
             "http://example.org/",
             "file:///etc/passwd",
             "javascript:alert(1)",
             "https://",
             "https:///path-only",
             "",
             "xdg-open https://example.org/",
         })
    {
        // The check, the command and the opening call must agree on each refusal.
        EXPECT_FALSE(links::isSafeWebLink(link)) << link;
        EXPECT_TRUE(links::openCommand(link).empty()) << link;
        EXPECT_FALSE(links::openWebLink(link)) << link;
    }
}
