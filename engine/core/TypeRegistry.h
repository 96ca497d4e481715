#pragma once
// Types found by name at run time. Code that uses an optional type only when the build
// carries it (an outside SDK's start-up object, an SDK implementation behind an
// interface) looks the type up here by name and checks with dynamic_cast that the
// object offers what it needs. Whoever provides such a type registers it at start-up.
// Process-wide and thread-safe; factories run outside the registry's lock.
//
//   engine::TypeRegistry::Instance().Register<FacebookInit>("FacebookInit");
//   auto object = engine::TypeRegistry::Instance().Create("FacebookInit");  // null if absent

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Base of the classes that TypeRegistry creates.
class NamedType {
 public:
  virtual ~NamedType() = default;
};

class TypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<NamedType>()>;

  static TypeRegistry& Instance();

  // `T` derives from NamedType and has a parameterless constructor.
  template <class T>
  void Register(const std::string& name) {
    Register(name, [] { return std::unique_ptr<NamedType>(std::make_unique<T>()); });
  }
  // Adds or replaces the type `name`. A null factory removes it.
  void Register(const std::string& name, Factory factory);
  void Unregister(const std::string& name);
  bool Has(const std::string& name) const;
  // A new object of the type `name`, owned by the caller; null when no such type is
  // registered (or its factory made none).
  std::unique_ptr<NamedType> Create(const std::string& name) const;
  std::vector<std::string> Names() const;
  // Forgets every type. Tests only.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Factory> factories_;
};

}  // namespace engine
