/*
 * Keeps int, float and string values in memory and stores them as one JSON file. The constructor
 * runs Load, which sends each entry through Decode: decoded ones go to values_, the rest stay as
 * JSON text in foreign_, and Save merges both maps back into one object. Changes pass through Put
 * and the delete methods, which set dirty_ when something really differs; Save and the destructor
 * go by that flag. A file that could not be read sets unreadableOnDisk_, which stops the
 * destructor from replacing it and makes Save try to keep the old bytes under a second name first.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

// File layout: one JSON object, key -> {"t": kind, "v": value}.
//   "int":    "v" is the number.
//   "float":  "v" is the IEEE-754 bit pattern as an unsigned number, so every float
//             (NaN payloads and infinities included) comes back bit for bit.
//   "string": "v" is the text; bytes that are not UTF-8 are kept as "x": hex instead.

namespace engine {
namespace {

using nlohmann::json;

// Walks the text one sequence at a time: the lead byte gives the number of continuation bytes and
// the range lo..hi allowed for the second byte. E2 82 AC has more = 2, passes both range checks
// and advances p by 3. Empty text passes.
bool IsUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      // A second byte below A0 would spell a character that fits in two bytes; such overlong forms
      // are refused, here and for F0 below.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
      return false;
    }
    // The sequence needs more + 1 bytes. With E2 82 at the end of the text, 2 bytes remain and
    // more is 2, so it is refused before p[2] is read past the end.
    if (end - p <= more) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= more; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += more + 1;
  }
  return true;
}

// Two lower-case digits per byte, high half first: bytes FF 0A become "ff0a". The loop variable is
// unsigned so that bytes from 80 up do not give a negative index.
std::string ToHex(std::string_view s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Inverse of ToHex that also takes upper-case digits. An odd length or any other character gives
// nullopt; empty text gives an empty string.
std::optional<std::string> FromHex(std::string_view s) {
  if (s.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int h = nibble(s[i]), l = nibble(s[i + 1]);
    if (h < 0 || l < 0) return std::nullopt;
    out += char((h << 4) | l);
  }
  return out;
}

json Encode(const PlayerPrefs::Value& value) {
  if (auto* i = std::get_if<int>(&value)) return json{{"t", "int"}, {"v", *i}};
  // JSON has no NaN or infinity, so the bits travel as an integer: 1.0f is written as 1065353216.
  if (auto* f = std::get_if<float>(&value)) return json{{"t", "float"}, {"v", std::bit_cast<uint32_t>(*f)}};
  const auto& s = std::get<std::string>(value);
  if (IsUtf8(s)) return json{{"t", "string"}, {"v", s}};
  // The JSON library throws when it dumps a string that is not UTF-8, so such text must not go
  // under "v". Leaving "v" out is also what makes Decode look at "x".
  return json{{"t", "string"}, {"x", ToHex(s)}};
}

// Load logs UnknownKind and Malformed differently but keeps the entry in both cases.
enum class DecodeResult { Ok, UnknownKind, Malformed };

// Inverse of Encode. `out` is assigned just before Ok is returned, so the other results leave it
// untouched.
DecodeResult Decode(const json& entry, PlayerPrefs::Value& out) {
  if (!entry.is_object()) return DecodeResult::Malformed;
  auto t = entry.find("t");
  if (t == entry.end() || !t->is_string()) return DecodeResult::Malformed;
  const std::string& kind = t->get_ref<const std::string&>();
  auto v = entry.find("v");
  if (kind == "int") {
    if (v == entry.end() || !v->is_number_integer()) return DecodeResult::Malformed;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // form needs its own range check before narrowing. 2147483648 is one past the int maximum and
    // counts as malformed rather than wrapping to a negative value.
    if (v->is_number_unsigned()) {
      uint64_t u = v->get<uint64_t>();
      if (u > uint64_t(std::numeric_limits<int>::max())) return DecodeResult::Malformed;
      out = int(u);
    } else {
      int64_t i = v->get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return DecodeResult::Malformed;
      out = int(i);
    }
    return DecodeResult::Ok;
  }
  if (kind == "float") {
    if (v == entry.end() || !v->is_number_unsigned()) return DecodeResult::Malformed;
    uint64_t bits = v->get<uint64_t>();
    if (bits > std::numeric_limits<uint32_t>::max()) return DecodeResult::Malformed;
    out = std::bit_cast<float>(uint32_t(bits));
    return DecodeResult::Ok;
  }
  if (kind == "string") {
    if (v != entry.end() && v->is_string()) {
      out = v->get<std::string>();
      return DecodeResult::Ok;
    }
    auto x = entry.find("x");
    if (x == entry.end() || !x->is_string()) return DecodeResult::Malformed;
    auto bytes = FromHex(x->get_ref<const std::string&>());
    if (!bytes) return DecodeResult::Malformed;
    out = std::move(*bytes);
    return DecodeResult::Ok;
  }
  return DecodeResult::UnknownKind;
}

bool SameValue(const PlayerPrefs::Value& a, const PlayerPrefs::Value& b) {
  // Past this check both hold the same kind, so the std::get on `b` below cannot throw.
  if (a.index() != b.index()) return false;
  // Bitwise, so NaN and -0 count as set values and not as "unchanged".
  if (auto* fa = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

PlayerPrefs::PlayerPrefs(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// An exception leaving a destructor would end the program, so whatever Save throws is caught and
// logged here. A plain false from Save needs no handling, since Save has logged it already.
PlayerPrefs::~PlayerPrefs() {
  if (!dirty_) return;
  if (unreadableOnDisk_) {
    Log::Error("PlayerPrefs: unsaved changes dropped; " + file_.string() +
               " could not be read and is only replaced by an explicit Save()");
    return;
  }
  try {
    Save();
  } catch (const std::exception& e) {
    Log::Error(std::string("PlayerPrefs: saving on close failed: ") + e.what());
  } catch (...) {
    Log::Error("PlayerPrefs: saving on close failed");
  }
}

void PlayerPrefs::Load() {
  RemoveStaleAtomicTemps(file_);

  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec)) && !ec) return;

  std::string text;
  std::string error;
  if (!ReadFile(file_, text, &error)) {
    if (!std::filesystem::exists(file_, ec)) return;  // removed between the check and the read
    Log::Error("PlayerPrefs: cannot load " + file_.string() + ": " + error + "; starting empty");
    unreadableOnDisk_ = true;
    return;
  }
  std::string why;
  std::optional<json> parsed = ParseJson(text, &why);
  if (!parsed || !parsed->is_object()) {
    // The parser's message goes into the log, so its length is capped at 300 characters.
    if (why.size() > 300) why = why.substr(0, 300) + "...";
    Log::Error("PlayerPrefs: " + file_.string() + " is corrupt (" + (!parsed ? why : "not a JSON object") +
               "); starting empty and leaving the file until the next Save()");
    unreadableOnDisk_ = true;
    return;
  }
  const json& root = *parsed;
  for (auto it = root.begin(); it != root.end(); ++it) {
    Value value;
    switch (Decode(it.value(), value)) {
      case DecodeResult::Ok:
        values_.emplace(it.key(), std::move(value));
        break;
      case DecodeResult::UnknownKind:
        // Indexing a const json object requires the key to exist; UnknownKind is returned only
        // after Decode has found a string under "t".
        Log::Warning("PlayerPrefs: skipping \"" + it.key() + "\" of unknown kind " + it.value()["t"].dump() +
                     " in " + file_.string());
        foreign_.emplace(it.key(), it.value().dump());
        break;
      case DecodeResult::Malformed:
        Log::Warning("PlayerPrefs: skipping malformed entry \"" + it.key() + "\" in " + file_.string());
        foreign_.emplace(it.key(), it.value().dump());
        break;
    }
  }
}

// Shared path of the three setters. A refused key leaves the store as it was, and the caller
// learns of it only through the log. Setting a value equal to the stored one does not make the
// store dirty.
void PlayerPrefs::Put(const std::string& key, Value value) {
  // Keys are JSON object names on disk, so they have to be text.
  if (!IsUtf8(key)) {
    Log::Error("PlayerPrefs: refusing key that is not UTF-8 text (hex " + ToHex(key) + ")");
    return;
  }
  // The new value takes over from an undecoded entry of the same key. If that entry stayed, Save
  // would write it after values_ and so overwrite the new value.
  bool changed = foreign_.erase(key) > 0;
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, std::move(value));
    changed = true;
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
    changed = true;
  }
  dirty_ = dirty_ || changed;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

// Entries held in foreign_ do not count, although Save still writes them.
bool PlayerPrefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  bool changed = values_.erase(key) > 0;
  // The erase stands left of || so that it runs even when values_ already had the key.
  changed = foreign_.erase(key) > 0 || changed;
  dirty_ = dirty_ || changed;
}

void PlayerPrefs::DeleteAll() {
  if (values_.empty() && foreign_.empty()) return;
  values_.clear();
  foreign_.clear();
  dirty_ = true;
}

bool PlayerPrefs::Save() {
  // A store without changes is still written when the file on disk was unreadable, so an explicit
  // Save replaces it with a readable one.
  if (!dirty_ && !unreadableOnDisk_) return true;

  json root = json::object();
  for (const auto& [key, value] : values_) root[key] = Encode(value);
  // The text came from dump() in Load, so it parses again.
  for (const auto& [key, text] : foreign_) root[key] = json::parse(text);
  const std::string data = root.dump(1) + "\n";

  if (unreadableOnDisk_) {
    // Keep the unreadable bytes next to the new file for whoever wants to look at them.
    std::filesystem::path keep = file_;
    keep += ".unreadable";
    std::error_code ec;
    if (std::filesystem::is_regular_file(file_, ec)) {
      ::unlink(keep.c_str());
      // link() fails when the target name exists, which is why an older kept file is unlinked
      // first; one kept file remains at most. Failing to keep it is logged and does not stop the
      // save.
      if (::link(file_.c_str(), keep.c_str()) == 0) {
        Log::Warning("PlayerPrefs: kept the unreadable " + file_.string() + " as " + keep.string());
      } else {
        Log::Warning("PlayerPrefs: could not keep a copy of the unreadable " + file_.string() + ": " +
                     std::strerror(errno));
      }
    }
  }

  std::string error;
  // On failure both flags stay set, so a later Save tries again in full.
  if (!WriteFileAtomic(file_, data, &error)) {
    Log::Error("PlayerPrefs: save failed: " + error);
    return false;
  }
  dirty_ = false;
  unreadableOnDisk_ = false;
  return true;
}

}  // namespace engine
