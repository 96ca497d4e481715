#pragma once
// Small parsers for the text parts of HTTP/1.x responses, shared by the client's
// transfer code and its tests. All of them take untrusted input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::HttpText {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Without leading and trailing spaces, tabs, CR and LF.
std::string_view Trim(std::string_view s);
// True when `s` can go into a request header line: no CR, LF or NUL.
bool IsHeaderSafe(std::string_view s);
// A valid header name: one or more token characters (RFC 9110), nothing else.
bool IsHeaderName(std::string_view s);

// "HTTP/1.1 404 Not Found" -> 404, "Not Found". HTTP/2 lines have no reason phrase.
bool ParseStatusLine(std::string_view line, int& code, std::string& reason);
// "Name: value" -> "Name", "value" (value trimmed). False when there is no colon or the
// name is not a token.
bool ParseHeaderLine(std::string_view line, std::string& name, std::string& value);
// A Content-Length value: plain decimal digits, no sign, fits in int64.
std::optional<int64_t> ParseContentLength(std::string_view value);

}  // namespace engine::HttpText
