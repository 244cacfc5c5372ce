// Whether the address sanitizer is built in: gcc says so with __SANITIZE_ADDRESS__, clang through
// __has_feature. A test that caps its memory or address space asks DBI_ADDRESS_SANITIZER, as the
// sanitizer's shadow memory takes more than any such cap leaves.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define DBI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DBI_ADDRESS_SANITIZER 1
#endif
#endif
