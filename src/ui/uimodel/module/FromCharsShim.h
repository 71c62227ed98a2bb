#pragma once

// Emscripten 3.1.6's C++ library lacks std::from_chars for floating point,
// which the catalogue's rhythm reader uses. This stand-in, force-included
// into the JavaScript build only, reads the fixed form the same way: an
// optional '-', digits with an optional '.', no exponent, no spaces.

#include <charconv>

#if !defined(__cpp_lib_to_chars)

#include <cstdlib>
#include <string>
#include <system_error>

namespace std
{

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general)
{
    const char* p = first;
    if (p != last && *p == '-') ++p;
    int digits = 0;
    while (p != last && *p >= '0' && *p <= '9')
        ++p, ++digits;
    if (p != last && *p == '.')
    {
        ++p;
        while (p != last && *p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0) return {first, errc::invalid_argument};
    // The C library here has no locales: strtod always reads '.'.
    value = std::strtod(std::string(first, p).c_str(), nullptr);
    return {p, errc()};
}

} // namespace std

#endif
