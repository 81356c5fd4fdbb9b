// What a fuzz target gives the mutation driver (mutation_driver.cpp) besides
// LLVMFuzzerTestOneInput: the inputs it starts from, and its verdict once the run is
// over. A libFuzzer build uses neither.
#pragma once

#include <cstdint>
#include <vector>

using FuzzBytes = std::vector<std::uint8_t>;

// Whole inputs, as LLVMFuzzerTestOneInput takes them. Each is run once as it stands
// before any mutation, and they are the pool mutations splice from.
std::vector<FuzzBytes> fuzz_seeds();

// Called once after the last input: 0 when the run met what the target expects of it
// (besides surviving every input), else non-zero with the reason on standard error.
int fuzz_finish();
