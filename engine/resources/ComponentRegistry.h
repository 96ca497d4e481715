#pragma once
// Maps component type names used in templates to C++ classes, and their field names
// to members, so that templates can create components and set their fields.
//
//   registry.Register<PsoftBody>("PsoftBody")
//       .Field("force", &PsoftBody::force)
//       .Field("recalculateNormals", &PsoftBody::recalculateNormals);
//
// Supported member kinds: bool, int, float, double, std::string, enums (as integers),
// Vector2/3/4, Color, Quaternion (Euler degrees or [x,y,z,w]), vectors of string,
// int and float, shared_ptr to an asset kind (by resource path), vectors of them,
// Ref<GameObject> and Ref<SomeComponent> (by path relative to the template root) and
// vectors of those (null entries stay null).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"

namespace engine {

// Per-instantiation context: resolves resources and object paths.
struct TemplateContext {
  Resources* resources = nullptr;
  GameObject* root = nullptr;  // root of the template being read (a nested one's own root)
  std::string templatePath;
  std::vector<std::function<void()>> deferred;  // reference fixes, run after the tree exists
  GameObject* ResolveObject(const std::string& relativePath) const { return ResolveFrom(root, relativePath); }
  // "" or "." is `root` itself, "Body/Mesh" a descendant; null when absent.
  static GameObject* ResolveFrom(GameObject* root, const std::string& relativePath);
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using type = T;
};
template <class T>
struct IsSharedAsset : std::false_type {};
template <class T>
struct IsSharedAsset<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
  using type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using type = T;
};

// Reads `j` into `out`; false when the JSON kind does not fit.
template <class V>
bool ReadValue(const nlohmann::json& j, V& out, TemplateContext& ctx);
}  // namespace detail

class ComponentRegistry {
 public:
  using Setter = std::function<bool(Component&, const nlohmann::json&, TemplateContext&)>;
  struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    std::function<Component*(GameObject&)> add;
    std::function<Component*(GameObject&)> find;  // existing component of the type
    std::map<std::string, Setter> fields;
  };

  template <class T>
  class Builder {
   public:
    explicit Builder(TypeInfo& info) : info_(info) {}
    template <class V, class B>
    Builder& Field(const std::string& name, V B::*member) {
      static_assert(std::is_base_of_v<B, T>);
      info_.fields[name] = [member](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
        return detail::ReadValue(j, static_cast<B&>(static_cast<T&>(c)).*member, ctx);
      };
      return *this;
    }
    // A field with its own setter.
    Builder& Custom(const std::string& name, std::function<bool(T&, const nlohmann::json&, TemplateContext&)> set) {
      info_.fields[name] = [set](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
        return set(static_cast<T&>(c), j, ctx);
      };
      return *this;
    }

   private:
    TypeInfo& info_;
  };

  // Registering a name again with the same class adds to its fields; with another
  // class it starts over (the old fields belong to the old class).
  template <class T>
  Builder<T> Register(const std::string& name) {
    TypeInfo& info = types_[name];
    if (info.cppType && *info.cppType != typeid(T)) info.fields.clear();
    info.cppType = &typeid(T);
    info.name = name;
    info.add = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
    info.find = [](GameObject& o) -> Component* { return o.GetComponent<T>(); };
    return Builder<T>(info);
  }
  const TypeInfo* Find(const std::string& name) const;
  // Applies every key of `fields` but "type"; unknown keys and kind mismatches are
  // logged and skipped.
  void ApplyFields(const TypeInfo& type, Component& c, const nlohmann::json& fields, TemplateContext& ctx) const;

 private:
  std::map<std::string, TypeInfo> types_;
};

namespace detail {

template <class V>
bool ReadValue(const nlohmann::json& j, V& out, TemplateContext& ctx) {
  using nlohmann::json;
  if constexpr (std::is_same_v<V, bool>) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<V>) {
    if (!j.is_number_integer()) return false;
    out = static_cast<V>(j.get<int64_t>());
  } else if constexpr (std::is_integral_v<V>) {
    if (!j.is_number_integer()) return false;
    out = j.get<V>();
  } else if constexpr (std::is_same_v<V, float>) {
    std::optional<float> f = JsonToFloat(j);
    if (!f) return false;
    out = *f;
  } else if constexpr (std::is_floating_point_v<V>) {
    if (!j.is_number()) return false;
    out = j.get<V>();
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
  } else if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Vector4>) {
    constexpr int n = V::length();
    if (!j.is_array() || int(j.size()) != n) return false;
    V tmp;
    for (int i = 0; i < n; ++i) {
      std::optional<float> f = JsonToFloat(j[i]);
      if (!f) return false;
      tmp[i] = *f;
    }
    out = tmp;
  } else if constexpr (std::is_same_v<V, Color>) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      std::optional<float> f = JsonToFloat(j[i]);
      if (!f) return false;
      c[i] = *f;
    }
    out = {c[0], c[1], c[2], c[3]};
  } else if constexpr (std::is_same_v<V, Quaternion>) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float q[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
      std::optional<float> f = JsonToFloat(j[i]);
      if (!f) return false;
      q[i] = *f;
    }
    if (j.size() == 3)
      out = FromEuler({q[0], q[1], q[2]});
    else
      out = Quaternion(q[3], q[0], q[1], q[2]);
  } else if constexpr (IsSharedAsset<V>::value) {
    using A = typename IsSharedAsset<V>::type;
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) return false;
    out = ctx.resources ? ctx.resources->Load<A>(j.template get<std::string>()) : nullptr;
    if (!out) Log::Warning("Template " + ctx.templatePath + ": missing asset " + j.template get<std::string>());
  } else if constexpr (IsRef<V>::value) {
    using R = typename IsRef<V>::type;
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) return false;
    std::string p = j.template get<std::string>();
    V* target = &out;
    // Paths are relative to the template the field was read from, which for a nested
    // template is not the outermost one.
    ctx.deferred.push_back([target, p, root = ctx.root, where = ctx.templatePath]() {
      GameObject* o = TemplateContext::ResolveFrom(root, p);
      if constexpr (std::is_same_v<R, GameObject>) {
        *target = o;
      } else {
        *target = o ? o->GetComponent<R>() : nullptr;
      }
      if (!o || !target->get()) Log::Warning("Template " + where + ": unresolved reference " + p);
    });
  } else if constexpr (IsVector<V>::value && IsRef<typename IsVector<V>::type>::value) {
    using R = typename IsRef<typename IsVector<V>::type>::type;
    if (!j.is_array()) return false;
    std::vector<std::string> paths;
    std::vector<bool> isNull;
    for (auto& e : j) {
      if (!e.is_string() && !e.is_null()) return false;
      paths.push_back(e.is_string() ? e.template get<std::string>() : std::string());
      isNull.push_back(e.is_null());
    }
    out.assign(paths.size(), nullptr);
    // One fix for the whole list, through the member itself: a later override of the
    // field (nested templates) replaces the list and its fix runs last.
    V* target = &out;
    ctx.deferred.push_back([target, paths, isNull, root = ctx.root, where = ctx.templatePath]() {
      target->assign(paths.size(), nullptr);
      for (size_t i = 0; i < paths.size(); ++i) {
        if (isNull[i]) continue;
        GameObject* o = TemplateContext::ResolveFrom(root, paths[i]);
        if constexpr (std::is_same_v<R, GameObject>) {
          (*target)[i] = o;
        } else {
          (*target)[i] = o ? o->GetComponent<R>() : nullptr;
        }
        if (!(*target)[i]) Log::Warning("Template " + where + ": unresolved reference " + paths[i]);
      }
    });
  } else if constexpr (IsVector<V>::value) {
    if (!j.is_array()) return false;
    V tmp;
    tmp.resize(j.size());
    // Reference fixes already queued for earlier elements point into `tmp`; drop them
    // when a later element fails and `tmp` goes away.
    size_t queued = ctx.deferred.size();
    for (size_t i = 0; i < j.size(); ++i)
      if (!ReadValue(j[i], tmp[i], ctx)) {
        ctx.deferred.resize(queued);
        return false;
      }
    // Moving keeps the buffer, so deferred reference fixes still point at the elements.
    out = std::move(tmp);
  } else {
    static_assert(sizeof(V) == 0, "unsupported field kind");
  }
  return true;
}

}  // namespace detail
}  // namespace engine
