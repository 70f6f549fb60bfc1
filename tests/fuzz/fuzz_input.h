// What every fuzz target needs: its bytes taken one at a time, and a check
// that ends the run with its reason, so that libFuzzer keeps the input.
#ifndef SHELL_TESTS_FUZZ_FUZZ_INPUT_H
#define SHELL_TESTS_FUZZ_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

inline void Require(bool condition, const char* what) {
    if (condition) return;
    fprintf(stderr, "fuzz check failed: %s\n", what);
    abort();
}

// 0 once the bytes are used up.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t next = 0;
    bool Done() const { return next >= size; }
    uint8_t Take() { return next < size ? data[next++] : 0; }
};

#endif
