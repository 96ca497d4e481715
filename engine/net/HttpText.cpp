/*
 * Parses status lines, header lines and lengths by strict checks that return failure instead of
 * guessing. Output parameters are written only after a line has passed its checks, so a failed
 * parse leaves the caller's values as they were.
 */
#include "engine/net/HttpText.h"

#include <cctype>
#include <charconv>

namespace engine::HttpText {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative values, which a plain char
  // above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Returns a view into the caller's buffer, so the result must not outlive it.
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsHeaderSafe(std::string_view s) {
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

bool IsHeaderName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) continue;
    switch (c) {
      case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
      case '-': case '.': case '^': case '_': case '`': case '|': case '~':
        continue;
      default:
        return false;
    }
  }
  return true;
}

bool ParseStatusLine(std::string_view line, int& code, std::string& reason) {
  line = Trim(line);
  if (line.substr(0, 5) != "HTTP/") return false;
  // For "HTTP/1.1 404 Not Found" the space is at 8 and the rest is "404 Not Found"; the digits
  // build 4, 40, 404 and the reason starts at offset 4. "HTTP/2 200" leaves just "200" and an
  // empty reason.
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  std::string_view rest = line.substr(space + 1);
  if (rest.size() < 3) return false;
  int value = 0;
  for (int i = 0; i < 3; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
    value = value * 10 + (rest[i] - '0');
  }
  // Rejects a fourth digit, as in "HTTP/1.1 2000", which would otherwise pass as 200.
  if (rest.size() > 3 && rest[3] != ' ') return false;
  code = value;
  reason = std::string(rest.size() > 3 ? Trim(rest.substr(4)) : std::string_view());
  return true;
}

bool ParseHeaderLine(std::string_view line, std::string& name, std::string& value) {
  // Splitting at the first colon keeps later ones in the value: "Host: a:80" gives "a:80". The
  // name is not trimmed, so "Host : a" fails the name check.
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view key = line.substr(0, colon);
  if (!IsHeaderName(key)) return false;
  name = std::string(key);
  value = std::string(Trim(line.substr(colon + 1)));
  return true;
}

std::optional<int64_t> ParseContentLength(std::string_view value) {
  value = Trim(value);
  if (value.empty()) return std::nullopt;
  // std::from_chars would accept a leading minus, so non-digits are ruled out first. Overflow is
  // left to it: 9223372036854775808, one past the int64 maximum, yields nullopt.
  for (char c : value)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t n = 0;
  auto r = std::from_chars(value.data(), value.data() + value.size(), n);
  if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return std::nullopt;
  return n;
}

}  // namespace engine::HttpText
