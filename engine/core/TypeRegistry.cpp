/*
 * Keeps a mutex-guarded map from type names to factories and builds objects from it on request.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Singleton.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() { return Singleton<TypeRegistry>::Instance(); }

void TypeRegistry::Register(const std::string& name, Factory factory) {
  std::lock_guard lock(mutex_);
  if (factory)
    factories_[name] = std::move(factory);
  else
    factories_.erase(name);
}

void TypeRegistry::Unregister(const std::string& name) { Register(name, nullptr); }

bool TypeRegistry::Has(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return factories_.count(name) != 0;
}

std::unique_ptr<NamedType> TypeRegistry::Create(const std::string& name) const {
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    // Copied so that it can run after the lock is released; a factory that calls back into the
    // registry would otherwise lock the non-recursive mutex twice.
    factory = it->second;
  }
  return factory();
}

std::vector<std::string> TypeRegistry::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, factory] : factories_) names.push_back(name);
  return names;
}

void TypeRegistry::Clear() {
  // Swapped out so that the old factories, and whatever they captured, are destroyed after the
  // lock is released.
  std::map<std::string, Factory> old;
  {
    std::lock_guard lock(mutex_);
    old.swap(factories_);
  }
}

}  // namespace engine
