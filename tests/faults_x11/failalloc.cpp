// SPDX-License-Identifier: GPL-3.0-or-later
// LD_PRELOAD shim: every allocation of KRUM_FAIL_ALLOC_FROM bytes or more fails, as on a
// machine whose memory is exhausted; smaller ones go through. With KRUM_FAIL_ALLOC_WHILE set to
// a path, they fail only while that file exists, so that a test runs out of memory after
// start-up.

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::size_t limit() {
    static std::size_t from = 0;
    if (!from) {
        const char* text = std::getenv("KRUM_FAIL_ALLOC_FROM");
        from = text ? std::strtoull(text, nullptr, 10) : 0;
        if (!from) from = static_cast<std::size_t>(-1);
    }
    return from;
}

// The large allocations fail now.
bool exhausted() {
    static const char* const whilePath = std::getenv("KRUM_FAIL_ALLOC_WHILE");
    return !whilePath || access(whilePath, F_OK) == 0;
}

template <class F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    static auto next = real<void* (*)(std::size_t)>("malloc");
    if (size >= limit() && exhausted()) {
        errno = ENOMEM;
        return nullptr;
    }
    return next(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept {
    // dlsym asks for calloc before the real one is known: a zeroed static block serves it.
    static char early[4096];
    static bool finding = false;
    static void* (*next)(std::size_t, std::size_t) = nullptr;
    if (!next) {
        if (finding) return early;
        finding = true;
        next = real<void* (*)(std::size_t, std::size_t)>("calloc");
    }
    if (size && n >= limit() / size && exhausted()) {
        errno = ENOMEM;
        return nullptr;
    }
    return next(n, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    static auto next = real<void* (*)(void*, std::size_t)>("realloc");
    if (size >= limit() && exhausted()) {
        errno = ENOMEM;
        return nullptr;
    }
    return next(p, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    static auto next = real<int (*)(void**, std::size_t, std::size_t)>("posix_memalign");
    if (size >= limit() && exhausted()) return ENOMEM;
    return next(out, alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    static auto next = real<void* (*)(std::size_t, std::size_t)>("aligned_alloc");
    if (size >= limit() && exhausted()) {
        errno = ENOMEM;
        return nullptr;
    }
    return next(alignment, size);
}

} // extern "C"
