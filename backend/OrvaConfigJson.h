#pragma once
// Reading and writing the records of the remote configuration and of the backend's
// requests and replies from one list of fields.
// A record names its fields once,
//
//   template <class Self, class F>
//   static void VisitFields(Self& self, F&& field) {
//     field("app_id", self.app_id);
//     field("id_max_failure_count", self.id_max_failure_count);
//   }
//
// and gets FromJson and ToJson here. Field kinds: bool, int, int64_t, double,
// std::string, nlohmann::json (any value, kept as it is), lists of strings, records,
// optional records (none by default; JSON null gives none), lists of records and maps
// from text to records. A key absent from the JSON keeps the field's
// default; unknown keys are ignored; a value of the wrong kind fails the whole read with
// an error naming the path ("video_config.sdk_config.unity: \"app_id\" must be a string").
// The walk follows the record types, not the input, so its depth is fixed by them.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaJsonReader.h"

namespace OrvaClient::OrvaConfigJson {

template <class T>
concept Record = requires(T& t) {
  T::VisitFields(t, [](const char*, auto&) {});
};

template <Record T>
bool ReadRecord(const nlohmann::json& object, const std::string& section, T& out, std::string* error);
template <Record T>
nlohmann::ordered_json ToJson(const T& record);

namespace detail {

inline void ReadField(OrvaJsonReader& r, const char* key, bool& out) { r.Bool(key, out); }
inline void ReadField(OrvaJsonReader& r, const char* key, int& out) { r.Int(key, out); }
inline void ReadField(OrvaJsonReader& r, const char* key, int64_t& out) { r.Int64(key, out); }
inline void ReadField(OrvaJsonReader& r, const char* key, nlohmann::json& out) { r.Value(key, out); }
inline void ReadField(OrvaJsonReader& r, const char* key, double& out) { r.Double(key, out); }
inline void ReadField(OrvaJsonReader& r, const char* key, std::string& out) { r.String(key, out); }
inline void ReadField(OrvaJsonReader& r, const char* key, std::vector<std::string>& out) { r.StringList(key, out); }

template <Record T>
void ReadField(OrvaJsonReader& r, const char* key, T& out) {
  const nlohmann::json* v = r.Find(key);
  if (!v || !r.ok()) return;
  std::string error;
  if (!ReadRecord(*v, r.section() + "." + key, out, &error)) r.Adopt(error);
}

template <Record T>
void ReadField(OrvaJsonReader& r, const char* key, std::optional<T>& out) {
  if (!r.ok() || !r.Present(key)) return;
  const nlohmann::json* v = r.Find(key);
  if (!v) {
    out.reset();
    return;
  }
  T read;
  std::string error;
  if (!ReadRecord(*v, r.section() + "." + key, read, &error)) return r.Adopt(error);
  out = std::move(read);
}

template <Record T>
void ReadField(OrvaJsonReader& r, const char* key, std::vector<T>& out) {
  if (!r.ok() || !r.Present(key)) return;
  const nlohmann::json* v = r.Find(key);
  if (!v) {
    out.clear();
    return;
  }
  if (!v->is_array()) return r.WrongKind(key, "a list of objects");
  std::vector<T> items;
  items.reserve(v->size());
  for (size_t i = 0; i < v->size(); ++i) {
    T item;
    std::string error;
    if (!ReadRecord((*v)[i], r.section() + "." + key + "[" + std::to_string(i) + "]", item, &error))
      return r.Adopt(error);
    items.push_back(std::move(item));
  }
  out = std::move(items);
}

template <Record T>
void ReadField(OrvaJsonReader& r, const char* key, std::map<std::string, T>& out) {
  if (!r.ok() || !r.Present(key)) return;
  const nlohmann::json* v = r.Find(key);
  if (!v) {
    out.clear();
    return;
  }
  if (!v->is_object()) return r.WrongKind(key, "an object");
  std::map<std::string, T> items;
  for (auto it = v->begin(); it != v->end(); ++it) {
    // A named entry given as null is no entry.
    if (it.value().is_null()) continue;
    T item;
    std::string error;
    if (!ReadRecord(it.value(), r.section() + "." + key + "." + it.key(), item, &error)) return r.Adopt(error);
    items.emplace(it.key(), std::move(item));
  }
  out = std::move(items);
}

inline nlohmann::ordered_json WriteValue(bool v) { return v; }
inline nlohmann::ordered_json WriteValue(int v) { return v; }
inline nlohmann::ordered_json WriteValue(int64_t v) { return v; }
inline nlohmann::ordered_json WriteValue(const nlohmann::json& v) { return nlohmann::ordered_json(v); }
inline nlohmann::ordered_json WriteValue(double v) { return v; }
inline nlohmann::ordered_json WriteValue(const std::string& v) { return v; }
inline nlohmann::ordered_json WriteValue(const std::vector<std::string>& v) { return v; }

template <Record T>
nlohmann::ordered_json WriteValue(const T& v) {
  return ToJson(v);
}

template <Record T>
nlohmann::ordered_json WriteValue(const std::optional<T>& v) {
  return v ? ToJson(*v) : nlohmann::ordered_json();
}

template <Record T>
nlohmann::ordered_json WriteValue(const std::vector<T>& v) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const T& item : v) out.push_back(ToJson(item));
  return out;
}

template <Record T>
nlohmann::ordered_json WriteValue(const std::map<std::string, T>& v) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [name, item] : v) out[name] = ToJson(item);
  return out;
}

}  // namespace detail

// Reads `object` into `out` (which holds the defaults). False with `error` set on a
// value of the wrong kind; `out` may then be partly read.
template <Record T>
bool ReadRecord(const nlohmann::json& object, const std::string& section, T& out, std::string* error) {
  OrvaJsonReader r(object, section);
  if (r.ok()) T::VisitFields(out, [&r](const char* key, auto& field) { detail::ReadField(r, key, field); });
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  return true;
}

// A record with its defaults, read from `object`; none (with `error`) on a wrong kind.
template <Record T>
std::optional<T> FromJson(const nlohmann::json& object, const std::string& section, std::string* error) {
  T out;
  if (!ReadRecord(object, section, out, error)) return std::nullopt;
  return out;
}

// Every field, in the record's order, under its JSON name.
template <Record T>
nlohmann::ordered_json ToJson(const T& record) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  T::VisitFields(record, [&out](const char* key, const auto& field) { out[key] = detail::WriteValue(field); });
  return out;
}

}  // namespace OrvaClient::OrvaConfigJson
