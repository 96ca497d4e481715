#pragma once
// Stable, readable JSON text: 2-space indentation, keys in insertion order, floats
// written with "%.6g" (so the text does not depend on a library's shortest-float
// algorithm), short number arrays on one line and long ones wrapped.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

class JsonText {
 public:
  // Numbers per line for long number arrays under a key (arrays nested in that key's
  // value count too); other long arrays get kDefaultPerLine.
  using Wrapping = std::map<std::string, int>;
  static constexpr int kDefaultPerLine = 12;
  // Number arrays up to this many entries stay on one line.
  static constexpr size_t kInlineMax = 8;

  static std::string Write(const nlohmann::ordered_json& value, const Wrapping& wrapping = {});
  // "%.6g", with negative zero written as 0.
  static std::string Number(double value);

 private:
  static void WriteValue(const nlohmann::ordered_json& value, const Wrapping& wrapping, const std::string& key,
                         int indent, std::string& out);
};
