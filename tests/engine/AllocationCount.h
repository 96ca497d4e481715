#pragma once
// Counts the bytes this thread allocates while an AllocationCount is alive: what it asks
// operator new for (tests_engine replaces the global operator new to see it), and in
// sanitizer builds everything the sanitizer's allocator hands out, malloc included.

#include <cstddef>

namespace enginetest {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  size_t bytes() const;

 private:
  size_t start_;
};

}  // namespace enginetest
