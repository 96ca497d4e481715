#pragma once
// Counts the bytes this thread asks operator new for while an AllocationCount is alive
// (tests_engine replaces the global operator new to do so).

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
