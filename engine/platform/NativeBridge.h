#pragma once
// The platform's native helper classes, reached the way the SDK family reaches them on
// a phone: by class name, then by method name. On this platform each class is a small
// C++ object registered under its name at start-up. Registration and creation are
// thread-safe; an object itself is used from the thread that created it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class NativeBridgeObject {
 public:
  virtual ~NativeBridgeObject() = default;
  // The answer of the method `method` (no arguments) as text; nothing when the class
  // has no such method.
  virtual std::optional<std::string> Call(std::string_view method) = 0;
};

class NativeBridge {
 public:
  using Factory = std::function<std::unique_ptr<NativeBridgeObject>()>;

  // Makes `className` creatable; a second registration of the name replaces the first.
  static void RegisterClass(const std::string& className, Factory factory);
  static void UnregisterClass(const std::string& className);
  static bool HasClass(std::string_view className);
  // A new object of the class, or null when no class of that name is registered.
  static std::unique_ptr<NativeBridgeObject> Create(std::string_view className);
};

}  // namespace engine
