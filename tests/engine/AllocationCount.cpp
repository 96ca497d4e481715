/*
 * Adds up the bytes a thread requests while at least one AllocationCount is alive on it. The
 * constructor notes the running total and turns counting on, allocations report their size through
 * Count, and bytes() gives the growth since the start. Sizes come from the replaced operator new,
 * or from a malloc hook when SLIMETOY_SANITIZERS is defined. Frees are not subtracted, so the
 * result is the sum of requests, not the memory in use.
 */
#include "tests/engine/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

// A depth, not a flag, so that nested counters work: the inner one's end leaves the outer one
// counting. Being per thread, it must be lowered on the thread that raised it.
thread_local int g_counting = 0;
thread_local size_t g_bytes = 0;

void Count(size_t size) {
  if (g_counting > 0) g_bytes += size;
}

}  // namespace

#if defined(SLIMETOY_SANITIZERS)
// The sanitizer runtimes bring their own operator new; their allocator reports every
// allocation (malloc included) to a hook instead. (Declared here: not every compiler
// ships the header that declares it.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void OnMalloc(const volatile void*, size_t size) { Count(size); }
void OnFree(const volatile void*) {}
// The hooks go in while this constant is initialised; no other call installs them.
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

}  // namespace

#else

namespace {

void* Allocate(size_t size) {
  Count(size);
  // malloc(0) may return null, which would look like exhausted memory here, so an empty request
  // takes one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
  Count(size);
  size_t a = size_t(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc may demand: 20 bytes
  // at alignment 16 become 32. Count still sees 20.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every form is replaced, so that no allocation pairs another library's new with this
// delete.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Count(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  Count(size);
  size_t a = size_t(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
  return operator new(size, align, tag);
}
// free() takes memory from both malloc and aligned_alloc, so one body serves all the deletes.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif

namespace enginetest {

AllocationCount::AllocationCount() : start_(g_bytes) { ++g_counting; }
AllocationCount::~AllocationCount() { --g_counting; }
size_t AllocationCount::bytes() const { return g_bytes - start_; }

}  // namespace enginetest
