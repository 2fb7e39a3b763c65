#pragma once
// MARIVEL_ASAN is defined where AddressSanitizer instruments the code: gcc says so with a macro,
// clang with a feature.

#if defined(__SANITIZE_ADDRESS__)
#define MARIVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARIVEL_ASAN 1
#endif
#endif
