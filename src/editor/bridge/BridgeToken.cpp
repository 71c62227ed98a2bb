/*
 * Makes the random token and checks request targets against it. The two halves meet at the empty
 * string: makeBridgeToken() returns it on failure, and targetAfterToken() refuses it, so a server
 * without randomness matches no request.
 */
#include "editor/bridge/BridgeToken.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <sys/random.h>

namespace kavel
{
namespace
{

constexpr std::size_t tokenBytes = 16;

bool fillRandom(std::array<unsigned char, tokenBytes>& bytes)
{
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is already filled.
    while (filled < bytes.size())
    {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

bool equalInConstantTime(std::string_view a, std::string_view b)
{
    // Callers pass views of equal length; only the contents are secret.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::string makeBridgeToken()
{
    std::array<unsigned char, tokenBytes> bytes{};
    if (!fillRandom(bytes)) return {};

    constexpr std::string_view digits = "0123456789abcdef";
    std::string token;
    token.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes)
    {
        // High half first: byte 0xa3 becomes "a3".
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0x0f]);
    }
    return token;
}

std::optional<std::string_view> targetAfterToken(std::string_view target, std::string_view token)
{
    // "/" + token + "/" at least; the token's length is no secret.
    const std::size_t prefixLength = token.size() + 2;
    // The size test comes before the indexing it protects. With a token of 32 characters the
    // prefix is 34, so the closing slash sits at index 33.
    if (token.empty() || target.size() < prefixLength || target.front() != '/' ||
        target[prefixLength - 1] != '/')
        return std::nullopt;
    if (!equalInConstantTime(target.substr(1, token.size()), token)) return std::nullopt;
    return target.substr(prefixLength);
}

} // namespace kavel
