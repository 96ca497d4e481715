#include "tests/engine/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int g_counting = 0;
thread_local size_t g_bytes = 0;

void* Allocate(size_t size) {
  if (g_counting > 0) g_bytes += size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
  if (g_counting > 0) g_bytes += size;
  size_t a = size_t(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Every form is replaced, so that no allocation pairs another library's new with this
// delete (sanitizer runtimes bring their own).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (g_counting > 0) g_bytes += size;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  if (g_counting > 0) g_bytes += size;
  size_t a = size_t(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
  return operator new(size, align, tag);
}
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

namespace enginetest {

AllocationCount::AllocationCount() : start_(g_bytes) { ++g_counting; }
AllocationCount::~AllocationCount() { --g_counting; }
size_t AllocationCount::bytes() const { return g_bytes - start_; }

}  // namespace enginetest
