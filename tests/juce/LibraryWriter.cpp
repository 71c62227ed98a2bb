// A second process for the concurrent-saving test: saves `count` entries
// named "<prefix> <n>" into the library file given, alternating between
// block categories and rhythms. A save that could not get the file's lock in
// time reports failure; like a user told so, the writer tries it again a few
// times. Exits 0 when every entry was saved in the end.

#include "user/UserLibrary.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s LIBRARY PREFIX COUNT\n", argv[0]);
        return 2;
    }
    UserLibrary library{juce::File(juce::String::fromUTF8(argv[1]))};
    const juce::String prefix = juce::String::fromUTF8(argv[2]);
    const int count = std::atoi(argv[3]);
    int failures = 0;
    for (int n = 0; n < count; ++n)
    {
        const juce::String name = prefix + " " + juce::String(n);
        bool ok = false;
        for (int attempt = 0; attempt < 5 && !ok; ++attempt)
            ok = n % 2 == 0 ? library.saveEntry("blockcats", name, "#a0b1c2", "")
                            : library.saveEntry("rhythms", name, "3 3 2", "");
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
