/*
 * Maps class names to factories in one mutex-guarded table, and creates objects by looking up a
 * factory and then running it.
 */
#include "engine/platform/NativeBridge.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, NativeBridge::Factory, std::less<>> classes;
};

Registry& TheRegistry() {
  // Built on first use, so registrations made during static initialisation find it ready.
  static Registry registry;
  return registry;
}

}  // namespace

void NativeBridge::RegisterClass(const std::string& className, Factory factory) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.classes[className] = std::move(factory);
}

void NativeBridge::UnregisterClass(const std::string& className) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.classes.erase(className);
}

bool NativeBridge::HasClass(std::string_view className) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.classes.find(className) != r.classes.end();
}

std::unique_ptr<NativeBridgeObject> NativeBridge::Create(std::string_view className) {
  Factory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(className);
    if (it == r.classes.end()) return nullptr;
    // A copy, so another thread can replace or remove the class while this factory runs. An empty
    // factory gives null, though HasClass reports the class.
    factory = it->second;
  }
  // The factory runs outside the lock: it may register or look up classes itself.
  return factory ? factory() : nullptr;
}

}  // namespace engine
