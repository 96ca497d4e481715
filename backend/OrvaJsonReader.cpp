/*
 * Copies values out of one JSON object with strict kind checks. Each typed method looks its key
 * up, leaves the member alone when the key is absent, and otherwise either stores the value or
 * records an error. Reading can go on after a failure, so the caller has to check ok() before
 * relying on the members.
 */
#include "backend/OrvaJsonReader.h"

#include <limits>
#include <utility>

namespace OrvaClient {

OrvaJsonReader::OrvaJsonReader(const nlohmann::json& object, std::string section)
    : object_(object), section_(std::move(section)) {
  // A non-object is recorded as the first error; Lookup then finds no key, so the members keep
  // their defaults.
  if (!object_.is_object()) Fail("must be an object");
}

const nlohmann::json* OrvaJsonReader::Lookup(const char* key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

const nlohmann::json* OrvaJsonReader::Find(const char* key) const {
  const nlohmann::json* v = Lookup(key);
  return v && !v->is_null() ? v : nullptr;
}

void OrvaJsonReader::Fail(const std::string& text) {
  if (error_.empty()) error_ = section_ + ": " + text;
}

void OrvaJsonReader::Adopt(const std::string& nestedError) {
  if (error_.empty()) error_ = nestedError;
}

void OrvaJsonReader::WrongKind(const char* key, const char* expected) {
  // For section misc_config and key free_stars read by Int, the recorded text is: misc_config:
  // "free_stars" must be an integer.
  Fail(std::string("\"") + key + "\" must be " + expected);
}

void OrvaJsonReader::Bool(const char* key, bool& out) {
  const nlohmann::json* v = Lookup(key);
  if (!v) return;
  if (!v->is_boolean()) return WrongKind(key, "a boolean");
  out = v->get<bool>();
}

void OrvaJsonReader::Int(const char* key, int& out) {
  const nlohmann::json* v = Lookup(key);
  if (!v) return;
  // Unsigned values are tested before the cast: 3000000000 exceeds 2147483647, the limit of a
  // 32-bit int, and is refused, where int(u) would yield a different number.
  if (v->is_number_unsigned()) {
    auto u = v->get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int>::max())) return WrongKind(key, "an integer within the int range");
    out = int(u);
    return;
  }
  if (!v->is_number_integer()) return WrongKind(key, "an integer");
  auto i = v->get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
    return WrongKind(key, "an integer within the int range");
  }
  out = int(i);
}

void OrvaJsonReader::Int64(const char* key, int64_t& out) {
  const nlohmann::json* v = Lookup(key);
  if (!v) return;
  if (v->is_number_unsigned()) {
    auto u = v->get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return WrongKind(key, "an integer within the int64 range");
    out = int64_t(u);
    return;
  }
  if (!v->is_number_integer()) return WrongKind(key, "an integer");
  // The JSON library holds a signed integer as int64_t, so no range test is needed here.
  out = v->get<int64_t>();
}

void OrvaJsonReader::Value(const char* key, nlohmann::json& out) {
  if (const nlohmann::json* v = Lookup(key)) out = *v;
}

void OrvaJsonReader::Double(const char* key, double& out) {
  const nlohmann::json* v = Lookup(key);
  if (!v) return;
  if (!v->is_number()) return WrongKind(key, "a number");
  out = v->get<double>();
}

void OrvaJsonReader::String(const char* key, std::string& out) {
  const nlohmann::json* v = Lookup(key);
  if (!v) return;
  if (v->is_null()) {
    // Null replaces a non-empty default, unlike an absent key, which keeps it.
    out.clear();
    return;
  }
  if (!v->is_string()) return WrongKind(key, "a string");
  out = v->get<std::string>();
}

}  // namespace OrvaClient

namespace OrvaClient {

void OrvaJsonReader::StringList(const char* key, std::vector<std::string>& out) {
  const nlohmann::json* v = Lookup(key);
  if (!v) return;
  if (v->is_null()) {
    out.clear();
    return;
  }
  if (!v->is_array()) return WrongKind(key, "a list of strings");
  // Items are gathered aside so that a bad one leaves out untouched: for ["a", 5] the error is
  // recorded and "a" is not stored.
  std::vector<std::string> items;
  items.reserve(v->size());
  for (const nlohmann::json& item : *v) {
    if (!item.is_string()) return WrongKind(key, "a list of strings");
    items.push_back(item.get<std::string>());
  }
  out = std::move(items);
}

}  // namespace OrvaClient
