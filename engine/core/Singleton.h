#pragma once
// Process-wide singleton holder: Singleton<T>::Instance() creates a T with its
// parameterless constructor on first use, under a lock, so a first access from any
// thread is safe. The instance lives until process exit (or ResetForTesting).

#include <memory>
#include <mutex>

namespace engine {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    std::lock_guard lock(_lock);
    if (!_instance) _instance.reset(new T());
    return *_instance;
  }
  static bool HasInstance() {
    std::lock_guard lock(_lock);
    return _instance != nullptr;
  }
  // Drops the instance so the next Instance() starts afresh. Tests only.
  static void ResetForTesting() {
    std::unique_ptr<T> old;
    {
      std::lock_guard lock(_lock);
      old = std::move(_instance);
    }
  }

 private:
  static inline std::mutex _lock;
  static inline std::unique_ptr<T> _instance;
};

}  // namespace engine
