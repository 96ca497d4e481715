/*
 * Turns a JSON tree into text depth first, appending to one shared string. The parent writes the
 * padding before a nested value, and the callee pads only its inner lines and closing bracket. The
 * latest object key is passed down through arrays, so nested arrays find their wrap width.
 */
#include "tools/assetgen/JsonText.h"

#include <cstdio>

using nlohmann::ordered_json;

std::string JsonText::Write(const ordered_json& value, const Wrapping& wrapping) {
  std::string out;
  WriteValue(value, wrapping, "", 0, out);
  out += '\n';
  return out;
}

std::string JsonText::Number(double value) {
  if (value == 0) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

void JsonText::WriteValue(const ordered_json& value, const Wrapping& wrapping, const std::string& key, int indent,
                          std::string& out) {
  const std::string pad(size_t(indent) + 2, ' ');
  const std::string closePad(size_t(indent), ' ');
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (auto& [k, v] : value.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad + ordered_json(k).dump() + ": ";
      WriteValue(v, wrapping, k, indent + 2, out);
    }
    out += "\n" + closePad + "}";
    return;
  }
  if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    bool numbers = true;
    for (auto& v : value) numbers = numbers && v.is_number();
    // Arrays holding a non-number fail this test even when short, and go one item per line.
    if (numbers && value.size() <= kInlineMax) {
      out += "[";
      for (size_t i = 0; i < value.size(); ++i) {
        if (i) out += ", ";
        WriteValue(value[i], wrapping, key, indent, out);
      }
      out += "]";
      return;
    }
    size_t perLine = 1;
    if (numbers) {
      auto it = wrapping.find(key);
      // The width must be at least 1, because it divides the index below.
      perLine = size_t(it == wrapping.end() ? kDefaultPerLine : it->second);
    }
    out += "[\n";
    for (size_t i = 0; i < value.size(); ++i) {
      // With 14 numbers and a width of 12, items 0 and 12 get the padding, and line breaks follow
      // items 11 and 13.
      if (i % perLine == 0)
        out += pad;
      else
        out += ' ';
      WriteValue(value[i], wrapping, key, indent + 2, out);
      if (i + 1 < value.size()) out += ',';
      if ((i + 1) % perLine == 0 || i + 1 == value.size()) out += '\n';
    }
    out += closePad + "]";
    return;
  }
  // Integers skip this branch and keep all their digits; here 1234567 would become 1.23457e+06.
  if (value.is_number_float()) {
    out += Number(value.get<double>());
    return;
  }
  // Integers, strings (escaped by the library), booleans and null.
  out += value.dump();
}
