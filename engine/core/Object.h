#pragma once
// Base of everything that lives in a scene (objects and components), and the weak,
// generational handles that refer to them. A handle to a destroyed object reads as
// none; handles are only resolved on the main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

struct ObjectId {
  uint32_t index = 0;  // 0 is never used
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  // Unique for the process lifetime; increases with creation order.
  uint64_t GetInstanceID() const { return serial_; }

  static Object* Resolve(ObjectId id);

 private:
  ObjectId id_;
  uint64_t serial_;
};

// Weak handle: get() is null once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* obj) : id_(obj ? obj->id() : ObjectId{}) {}
  T* get() const { return id_.index ? static_cast<T*>(Object::Resolve(id_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_{};
};

// "PsoftBody" for PsoftBody, "OrvaConfigCache" for OrvaClient::OrvaConfigCache.
std::string ShortTypeName(const std::type_info& type);
// "OrvaClient.OrvaConfigCache": namespaces joined with dots.
std::string FullTypeName(const std::type_info& type);

}  // namespace engine
