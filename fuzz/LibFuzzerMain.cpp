// The libFuzzer driver of one target; the build names the target's entry in TESSIVA_FUZZ_ENTRY.
#include "fuzz/Targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::TESSIVA_FUZZ_ENTRY(data, size);
}
