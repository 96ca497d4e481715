#pragma once
// The request signature: every POST carries "accesskey=" + MD5(body text + MD5(salt)),
// both digests in lower-case hex, the salt being the setting "backend.salt".

#include <string>
#include <string_view>

namespace OrvaNetwork {

class NetworkExtensions {
 public:
  // `uri` with its query (and fragment) replaced by "accesskey=<signature of body>".
  static std::string Encrpt(const std::string& uri, const std::string& body);
  // The signature of `body` with the configured salt.
  static std::string MD5EncrptWithSand(const std::string& body);
  // The same with a given salt.
  static std::string MD5EncrptWithSand(std::string_view body, std::string_view salt);
  // Lower-case hex MD5 of the text's UTF-8 bytes.
  static std::string OrvaCalculateMD5Hash(std::string_view text);
  // The UTF-8 bytes of `text` (texts are UTF-8 already).
  static std::string GetUtfBytes(std::string_view text) { return std::string(text); }
};

}  // namespace OrvaNetwork
