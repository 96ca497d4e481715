#pragma once
// A preference value of any kind, boxed, so that the savers of both stores decide how
// to store or read it from its kind at run time. Box() sorts a C++ value into the
// kinds, in this order:
//   bool                         bool
//   32-bit int                   int (int32_t)
//   float                        float
//   string                       std::string, std::string_view, const char* and char*
//                                (a null pointer is the empty string)
//   text builder                 std::ostringstream, std::stringstream (their text)
//   double                       double
//   64-bit long                  int64_t, long long
//   any other kind               everything else (short, unsigned, char, structs, ...):
//                                stored nowhere, read as the given default
// Reading gives back the default's C++ type, except that every string kind reads as
// std::string.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace PrefValues {

// The current text of a text builder.
struct TextBuilderText {
  std::string text;
  bool operator==(const TextBuilderText&) const = default;
};
// A value of a kind no store handles.
struct Unsupported {
  bool operator==(const Unsupported&) const = default;
};

using Value = std::variant<Unsupported, bool, int32_t, float, std::string, TextBuilderText, double, int64_t>;

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
constexpr bool IsString = std::is_same_v<Plain<T>, std::string> || std::is_same_v<Plain<T>, std::string_view> ||
                          std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;
template <class T>
constexpr bool IsTextBuilder =
    std::is_same_v<Plain<T>, std::ostringstream> || std::is_same_v<Plain<T>, std::stringstream>;
template <class T>
constexpr bool IsLong = std::is_same_v<Plain<T>, int64_t> || std::is_same_v<Plain<T>, long long>;

template <class T>
Value Box(const T& v) {
  using P = Plain<T>;
  if constexpr (std::is_same_v<P, Value>) {
    return v;
  } else if constexpr (std::is_same_v<P, bool>) {
    return v;
  } else if constexpr (std::is_same_v<P, int32_t>) {
    return v;
  } else if constexpr (std::is_same_v<P, float>) {
    return v;
  } else if constexpr (IsString<T>) {
    if constexpr (std::is_pointer_v<P>) {
      return std::string(v ? v : "");
    } else {
      return std::string(v);
    }
  } else if constexpr (IsTextBuilder<T>) {
    return TextBuilderText{v.str()};
  } else if constexpr (std::is_same_v<P, double>) {
    return v;
  } else if constexpr (IsLong<T>) {
    return int64_t(v);
  } else {
    return Unsupported{};
  }
}

// What a read with a default of type T returns.
template <class T>
using ReadType = std::conditional_t<IsString<T>, std::string, Plain<T>>;

// The read result `read` (of the default's kind, or the boxed default itself) as T;
// kinds that are never read give back `defaultValue`.
template <class T>
ReadType<T> Unbox(const Value& read, T defaultValue) {
  using P = Plain<T>;
  if constexpr (std::is_same_v<P, Value>) {
    return read;
  } else if constexpr (IsString<T>) {
    if (auto* s = std::get_if<std::string>(&read)) return *s;
    return std::get<std::string>(Box(defaultValue));
  } else if constexpr (std::is_same_v<P, bool> || std::is_same_v<P, int32_t> || std::is_same_v<P, float> ||
                       std::is_same_v<P, double>) {
    if (auto* v = std::get_if<P>(&read)) return *v;
    return defaultValue;
  } else if constexpr (IsLong<T>) {
    if (auto* v = std::get_if<int64_t>(&read)) return P(*v);
    return defaultValue;
  } else {
    return defaultValue;
  }
}

// The default text form of a double ("0.1", "1e+300", "inf", "nan": the shortest
// text that parses back to the same double) and of a long.
std::string DefaultText(double v);
std::string DefaultText(int64_t v);
// The whole text as a double or long; nothing when it is not one.
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);

// "bool", "int", "float", "string", "text builder", "double", "long" or "other".
const char* KindName(const Value& v);

}  // namespace PrefValues

using PrefValue = PrefValues::Value;
