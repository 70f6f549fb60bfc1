// Tab against a real sh, on a case made from the input: see tab_in_sh.h.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "fuzz_input.h"
#include "tab_in_sh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader input{data, size};
    tab_in_sh::Case c = tab_in_sh::MakeCase([&input] { return unsigned(input.Take()); });
    tab_in_sh::Outcome outcome = tab_in_sh::Check(c);
    if (!outcome.failure.empty()) fprintf(stderr, "%s\n", outcome.failure.c_str());
    Require(outcome.failure.empty(), "a completed word is read back by sh as the name, and nothing else runs");
    return 0;
}
