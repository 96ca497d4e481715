#pragma once
// Lenient readers of one member of a parsed JSON object, for the stored batches: the
// value is taken only when it has the field's kind (and fits), else `out` is kept.

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace PavoEventSystem::ModelFields {

inline const nlohmann::ordered_json* Member(const nlohmann::ordered_json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

inline void Read(const nlohmann::ordered_json& object, const char* key, std::string& out) {
  if (auto* v = Member(object, key); v && v->is_string()) out = v->get_ref<const std::string&>();
}

inline void Read(const nlohmann::ordered_json& object, const char* key, bool& out) {
  if (auto* v = Member(object, key); v && v->is_boolean()) out = v->get<bool>();
}

inline void Read(const nlohmann::ordered_json& object, const char* key, double& out) {
  if (auto* v = Member(object, key); v && v->is_number()) out = v->get<double>();
}

inline void Read(const nlohmann::ordered_json& object, const char* key, int64_t& out) {
  auto* v = Member(object, key);
  if (!v) return;
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    if (u <= uint64_t(std::numeric_limits<int64_t>::max())) out = int64_t(u);
  } else if (v->is_number_integer()) {
    out = v->get<int64_t>();
  }
}

inline void Read(const nlohmann::ordered_json& object, const char* key, int32_t& out) {
  int64_t wide = out;
  Read(object, key, wide);
  if (wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max()) out = int32_t(wide);
}

}  // namespace PavoEventSystem::ModelFields
