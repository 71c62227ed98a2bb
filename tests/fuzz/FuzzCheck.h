#pragma once

// A failed property in a fuzz target: report it and abort, so that the fuzzer
// keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

#define KAVEL_FUZZ_CHECK(condition)                                                                \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
