#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property stops the run the way a sanitizer does: libFuzzer then saves the input
// as a crash, and the replay test fails with the message.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
