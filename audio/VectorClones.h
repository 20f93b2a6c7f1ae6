#pragma once

// Builds a hot loop once per x86-64 level and picks the best at load time, so one binary runs
// on any x86-64 and still uses AVX2 or AVX-512 where the processor has them.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SONARO_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define SONARO_VECTOR_CLONES
#endif
