#pragma once
// Null-safe helpers over map-like containers (std::map, std::unordered_map, ...).
// A key or value counts as null when it is a null pointer (raw or smart), an empty
// std::optional or an empty std::function; keys and values of other kinds (enums,
// numbers, strings) are never null, so for them only the other side is tested.
// Same threading as the container.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace OrvaAdsHelper {

class SafeDictionaryExtension {
 public:
  template <class T>
  static bool IsNull(const T& v) {
    if constexpr (std::is_null_pointer_v<T>) {
      return true;
    } else if constexpr (std::is_pointer_v<T> || IsSmartPointer<T>::value || IsFunction<T>::value) {
      return !v;
    } else if constexpr (IsOptional<T>::value) {
      return !v.has_value();
    } else {
      return false;
    }
  }

  // Adds when key and value are not null and the key is absent. True when added.
  template <class Map, class K, class V>
  static bool SafeAdd(Map& dic, const K& key, V&& value) {
    if (IsNull(key) || IsNull(value) || dic.find(key) != dic.end()) return false;
    dic.emplace(key, std::forward<V>(value));
    return true;
  }

  // Adds or replaces when key and value are not null. True when set.
  template <class Map, class K, class V>
  static bool SafeSet(Map& dic, const K& key, V&& value) {
    if (IsNull(key) || IsNull(value)) return false;
    dic.insert_or_assign(key, std::forward<V>(value));
    return true;
  }

  // The stored value, or `defaultValue` when the key is null or absent.
  template <class Map, class K>
  static typename Map::mapped_type SafeGetValue(const Map& dic, const K& key,
                                                typename Map::mapped_type defaultValue = {}) {
    if (IsNull(key)) return defaultValue;
    auto it = dic.find(key);
    return it == dic.end() ? defaultValue : it->second;
  }

  // Removes when the key is not null and present.
  template <class Map, class K>
  static void SafeRemove(Map& dic, const K& key) {
    if (IsNull(key)) return;
    auto it = dic.find(key);
    if (it != dic.end()) dic.erase(it);
  }

  // Replaces when the key is present, adds otherwise (a null value too). False only
  // for a null key, which changes nothing.
  template <class Map, class K, class V>
  static bool Update(Map& dic, const K& key, V&& value) {
    if (IsNull(key)) return false;
    dic.insert_or_assign(key, std::forward<V>(value));
    return true;
  }

 private:
  template <class T>
  struct IsSmartPointer : std::false_type {};
  template <class T>
  struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
  template <class T, class D>
  struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};
  template <class T>
  struct IsFunction : std::false_type {};
  template <class T>
  struct IsFunction<std::function<T>> : std::true_type {};
};

}  // namespace OrvaAdsHelper
