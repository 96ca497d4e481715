/*
 * Keeps typed preferences in memory and stores them as one line of "key : value : type" entries
 * separated by " ; ". The constructor loads the file, setters go through Put and getters through
 * Find, and nothing reaches the file until Flush rewrites it whole. Entries that cannot be
 * interpreted stay in raw form: getters do not see them, but Flush writes them back. A file that
 * cannot be read or split is renamed out of the way, and Flush refuses to write while that rename
 * keeps failing. Order numbers keep the entries in their original sequence.
 */
#include "engine/prefs/FilePrefs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// These names are stored in the file, so changing one turns existing entries of that type into
// unsupported ones.
constexpr const char* kString = "System.String";
constexpr const char* kInt32 = "System.Int32";
constexpr const char* kBoolean = "System.Boolean";
constexpr const char* kSingle = "System.Single";
constexpr const char* kInt64 = "System.Int64";

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ':') out += '\\';
    out += c;
  }
}

// Key "a;b" with the int 5 becomes "a\;b : 5 : System.Int32". Spaces are not escaped, since the
// reader takes off only one space per separator.
void AppendEntry(std::string& line, std::string_view key, std::string_view value, std::string_view type) {
  if (!line.empty()) line += " ; ";
  AppendEscaped(key, line);
  line += " : ";
  AppendEscaped(value, line);
  line += " : ";
  // The five type names need no escaping; an unknown one read from a file might.
  AppendEscaped(type, line);
}

// Without a precision, to_chars gives the shortest text that reads back as the same float, in any
// locale. NaN gets one fixed spelling, whatever its sign or payload.
std::string FloatText(float f) {
  if (std::isnan(f)) return "nan";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string ValueText(const FilePrefs::Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (auto* f = std::get_if<float>(&value)) return FloatText(*f);
  return std::to_string(std::get<int64_t>(value));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The number must fill the whole text: "12x", " 12" and "+5" fail, and so does a value out of
// range for T.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Both failures keep the entry in raw form; they differ in the warning that is logged.
enum class ParseValue { Ok, UnknownType, BadValue };

ParseValue ParseTyped(std::string_view type, const std::string& text, FilePrefs::Value& out) {
  if (type == kString) {
    out = text;
    return ParseValue::Ok;
  }
  if (type == kInt32) {
    int32_t v;
    if (!ParseWhole(text, v)) return ParseValue::BadValue;
    out = v;
    return ParseValue::Ok;
  }
  if (type == kBoolean) {
    if (EqualsIgnoreCase(text, "true")) {
      out = true;
    } else if (EqualsIgnoreCase(text, "false")) {
      out = false;
    } else {
      return ParseValue::BadValue;
    }
    return ParseValue::Ok;
  }
  if (type == kSingle) {
    float v;
    if (!ParseWhole(text, v)) return ParseValue::BadValue;
    out = v;
    return ParseValue::Ok;
  }
  if (type == kInt64) {
    int64_t v;
    if (!ParseWhole(text, v)) return ParseValue::BadValue;
    out = v;
    return ParseValue::Ok;
  }
  return ParseValue::UnknownType;
}

// One key, value or type of a line, unescaped. The separators' spaces are never
// escaped, so only an unescaped space next to a separator belongs to it.
struct Token {
  std::string text;
  bool firstEscaped = false;
  bool lastEscaped = false;
  char end = 0;  // ':' or ';' that ended it, 0 at the end of the line
};

struct RawEntry {
  std::string key, value, type;
};

// Splits the line into entries; false with `error` when it does not parse.
bool SplitLine(std::string_view line, std::vector<RawEntry>& out, std::string& error) {
  // The first pass cuts at unescaped separators and the second takes the tokens in threes. "a : 1
  // : System.Int32" gives "a ", " 1 " and " System.Int32", with the spaces still attached.
  std::vector<Token> tokens;
  Token t;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      if (i + 1 == line.size()) {
        error = "the line ends with a lone backslash";
        return false;
      }
      if (t.text.empty()) t.firstEscaped = true;
      // Whatever follows the backslash is taken literally, so it cannot act as a separator.
      t.text += line[++i];
      t.lastEscaped = true;
    } else if (c == ':' || c == ';') {
      t.end = c;
      tokens.push_back(std::move(t));
      t = Token();
    } else {
      t.text += c;
      t.lastEscaped = false;
    }
  }
  // The last token is added even when empty, so a line ending in ";" has an incomplete further
  // entry and is rejected.
  tokens.push_back(std::move(t));

  // Takes at most one space from each side; more belong to the text. An empty value is written as
  // two spaces between colons, and both are removed here.
  auto strip = [](Token& tok, bool leading, bool trailing) {
    if (leading && !tok.text.empty() && tok.text.front() == ' ' && !tok.firstEscaped) {
      tok.text.erase(0, 1);
      if (tok.text.empty()) tok.lastEscaped = false;
    }
    if (trailing && !tok.text.empty() && tok.text.back() == ' ' && !tok.lastEscaped) tok.text.pop_back();
  };

  for (size_t i = 0; i < tokens.size(); i += 3) {
    const size_t entry = i / 3 + 1;
    if (i + 2 >= tokens.size() || tokens[i].end != ':' || tokens[i + 1].end != ':') {
      error = "entry " + std::to_string(entry) + " is not \"key : value : type\"";
      return false;
    }
    if (tokens[i + 2].end == ':') {
      error = "entry " + std::to_string(entry) + " has more than three fields";
      return false;
    }
    // The line's first key has no separator before it, so a leading space is its own. Likewise,
    // the last type keeps a trailing space, as no separator follows it.
    strip(tokens[i], i > 0, true);
    strip(tokens[i + 1], true, true);
    strip(tokens[i + 2], true, tokens[i + 2].end == ';');
    out.push_back({std::move(tokens[i].text), std::move(tokens[i + 1].text), std::move(tokens[i + 2].text)});
  }
  return true;
}

// The format has no colons or spaces, which suits a file name, and sorts by time as text.
std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Long texts cut for a log line.
std::string Clip(const std::string& s) { return s.size() <= 80 ? s : s.substr(0, 80) + "..."; }

// The same number under another type is a change: int 5 and long 5 differ, because the stored type
// name must change as well.
bool SameValue(const FilePrefs::Value& a, const FilePrefs::Value& b) {
  if (a.index() != b.index()) return false;
  // Bitwise, so that -0 and NaN count as set values rather than "unchanged".
  if (auto* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

// file_ is built from folder_, so folder_ must stay declared before it in the class.
FilePrefs::FilePrefs(fs::path folder) : folder_(std::move(folder)), file_(folder_ / kFileName) { Load(); }

const char* FilePrefs::TypeName(const Value& value) {
  // The cases follow the order of the alternatives in Value; reordering those without changing
  // this would write wrong type names.
  switch (value.index()) {
    case 0: return kString;
    case 1: return kInt32;
    case 2: return kBoolean;
    case 3: return kSingle;
    default: return kInt64;
  }
}

void FilePrefs::Load() {
  RemoveStaleAtomicTemps(file_);
  // symlink_status looks at the link itself, so a dangling link counts as an existing file that
  // cannot be read, not as an empty store.
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec)) && !ec) return;

  std::string text, error;
  if (!ReadFileLimited(file_, kMaxFileBytes, text, &error)) {
    if (!fs::exists(fs::symlink_status(file_, ec))) return;  // removed between the check and the read
    KeepAside(error);
    return;
  }
  // Takes off the newline that Flush adds, and a carriage return in front of it if there is one.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.empty()) return;

  std::vector<RawEntry> raw;
  if (!SplitLine(text, raw, error)) {
    KeepAside(error);
    return;
  }
  for (RawEntry& r : raw) {
    Entry e;
    Value value;
    switch (ParseTyped(r.type, r.value, value)) {
      case ParseValue::Ok: e.value = std::move(value); break;
      case ParseValue::UnknownType:
        Log::Warning("FilePrefs: Unsupported type: " + Clip(r.type) + " (entry \"" + Clip(r.key) + "\" in " +
                     file_.string() + ", kept as it is)");
        break;
      case ParseValue::BadValue:
        Log::Warning("FilePrefs: entry \"" + Clip(r.key) + "\" in " + file_.string() + " does not hold a " + r.type +
                     " (\"" + Clip(r.value) + "\"); kept as it is");
        break;
    }
    // With the raw text kept, the next Flush does not lose an entry this code cannot interpret.
    if (!e.value) {
      e.rawValue = std::move(r.value);
      e.rawType = std::move(r.type);
    }
    auto it = entries_.find(r.key);
    if (it != entries_.end()) {
      Log::Warning("FilePrefs: key \"" + Clip(r.key) + "\" appears twice in " + file_.string() +
                   "; the later entry holds");
      // The later value takes the place of the first: keys a, b, a leave a in front, holding its
      // second value.
      e.order = it->second.order;
      it->second = std::move(e);
    } else {
      e.order = nextOrder_++;
      entries_.emplace(std::move(r.key), std::move(e));
    }
  }
}

bool FilePrefs::KeepAside(const std::string& why) {
  fs::path target = file_;
  target += ".corrupt-" + UtcStamp();
  std::error_code ec;
  // On POSIX a rename replaces an existing target, so a free name is sought first: the plain
  // stamp, then "-1", "-2" and so on.
  for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = file_;
    target += ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  }
  fs::rename(file_, target, ec);
  if (ec) {
    Log::Error("FilePrefs: " + file_.string() + " cannot be read (" + why + ") nor moved aside (" + ec.message() +
               "); starting empty, and it is not overwritten until it can be moved aside");
    // Tells Flush to try the move again before it writes.
    keepAsidePending_ = true;
    unreadableReason_ = why;
    return false;
  }
  keptAside_ = target;
  keepAsidePending_ = false;
  Log::Error("FilePrefs: " + file_.string() + " cannot be read (" + why + "); kept as " + target.string() +
             " and starting empty");
  return true;
}

void FilePrefs::Put(const std::string& key, Value value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    e.order = nextOrder_++;
    e.value = std::move(value);
    entries_.emplace(key, std::move(e));
    dirty_ = true;
    return;
  }
  Entry& e = it->second;
  // An equal value leaves dirty_ as it was. A raw entry has no value, so setting its key replaces
  // it and drops the raw text.
  if (e.value && SameValue(*e.value, value)) return;
  e.value = std::move(value);
  e.rawValue.clear();
  e.rawType.clear();
  dirty_ = true;
}

// Raw entries give null like missing keys, so getters return their default and HasKey says false.
const FilePrefs::Value* FilePrefs::Find(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.value) return nullptr;
  return &*it->second.value;
}

// The parameter's type picks the alternative in Value, and with it the type name that is stored.
void FilePrefs::SetBool(const std::string& key, bool value) { Put(key, value); }
void FilePrefs::SetInt(const std::string& key, int32_t value) { Put(key, value); }
void FilePrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void FilePrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }
void FilePrefs::SetLong(const std::string& key, int64_t value) { Put(key, value); }

namespace {
template <class T>
T Read(const FilePrefs::Value* v, T defaultValue) {
  // Types are not converted: an entry stored as an int gives GetFloat its default.
  const T* t = v ? std::get_if<T>(v) : nullptr;
  return t ? *t : defaultValue;
}
}  // namespace

bool FilePrefs::GetBool(const std::string& key, bool d) const { return Read(Find(key), d); }
int32_t FilePrefs::GetInt(const std::string& key, int32_t d) const { return Read(Find(key), d); }
float FilePrefs::GetFloat(const std::string& key, float d) const { return Read(Find(key), d); }
std::string FilePrefs::GetString(const std::string& key, const std::string& d) const { return Read(Find(key), d); }
int64_t FilePrefs::GetLong(const std::string& key, int64_t d) const { return Read(Find(key), d); }

bool FilePrefs::HasKey(const std::string& key) const { return Find(key) != nullptr; }

// Works on raw entries too, although HasKey does not report them.
void FilePrefs::DeleteKey(const std::string& key) {
  if (entries_.erase(key) > 0) dirty_ = true;
}

void FilePrefs::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

// Returns copies in file order, leaving raw entries out.
std::vector<std::pair<std::string, FilePrefs::Value>> FilePrefs::Entries() const {
  std::vector<std::pair<uint64_t, std::pair<std::string, Value>>> ordered;
  for (const auto& [key, e] : entries_)
    if (e.value) ordered.push_back({e.order, {key, *e.value}});
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, Value>> out;
  out.reserve(ordered.size());
  for (auto& [order, entry] : ordered) out.push_back(std::move(entry));
  return out;
}

bool FilePrefs::Flush() {
  // If the old file still cannot be moved, it stays untouched and the changes remain in memory for
  // a later Flush.
  if (keepAsidePending_ && !KeepAside(unreadableReason_)) return false;

  std::vector<std::pair<uint64_t, const std::pair<const std::string, Entry>*>> ordered;
  for (const auto& kv : entries_) ordered.push_back({kv.second.order, &kv});
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string line;
  for (const auto& [order, kv] : ordered) {
    const Entry& e = kv->second;
    if (e.value)
      AppendEntry(line, kv->first, ValueText(*e.value), TypeName(*e.value));
    else
      AppendEntry(line, kv->first, e.rawValue, e.rawType);
  }
  // An empty store is written as a lone newline, which Load reads as empty.
  line += '\n';

  std::string error;
  if (!WriteFileAtomic(file_, line, &error)) {
    Log::Error("FilePrefs: flush failed: " + error);
    return false;
  }
  // Cleared only after a successful write, so a failed flush leaves the changes marked as unsaved.
  dirty_ = false;
  std::error_code ec;
  // Removed only once the new file is in place. A missing file is no error here, and a failed
  // removal is logged but does not fail the flush.
  fs::remove(folder_ / kCipherFileName, ec);
  if (ec) Log::Warning("FilePrefs: cannot delete " + (folder_ / kCipherFileName).string() + ": " + ec.message());
  return true;
}

}  // namespace engine
