#pragma once
// Reads the fields of one section object of the remote configuration into typed
// members. A key that is absent keeps the member's default; a value of the wrong JSON
// kind records an error (the first one wins) naming the section and the key.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace OrvaClient {

class OrvaJsonReader {
 public:
  // `section` names the object in error texts, e.g. "switchers_config". `object` must
  // outlive the reader.
  OrvaJsonReader(const nlohmann::json& object, std::string section);

  // A JSON boolean.
  void Bool(const char* key, bool& out);
  // A JSON integer within the range of int.
  void Int(const char* key, int& out);
  // A JSON integer within the range of int64_t.
  void Int64(const char* key, int64_t& out);
  // Any JSON number.
  void Double(const char* key, double& out);
  // A JSON string; null reads as the empty string.
  void String(const char* key, std::string& out);
  // A JSON array of strings; null reads as the empty list.
  void StringList(const char* key, std::vector<std::string>& out);
  // Any JSON value, as it is (null included).
  void Value(const char* key, nlohmann::json& out);
  // True when the object has `key`, also when its value is null.
  bool Present(const char* key) const { return Lookup(key) != nullptr; }
  // The value of `key` when it is present and not null, else nullptr (kept default).
  const nlohmann::json* Find(const char* key) const;
  // Records `text` (prefixed with the section) unless an error was already recorded.
  void Fail(const std::string& text);
  // Records the error of a nested section, already prefixed with its own name.
  void Adopt(const std::string& nestedError);
  // Records "\"key\" must be <expected>".
  void WrongKind(const char* key, const char* expected);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& section() const { return section_; }

 private:
  const nlohmann::json* Lookup(const char* key) const;

  const nlohmann::json& object_;
  std::string section_;
  std::string error_;
};

}  // namespace OrvaClient
