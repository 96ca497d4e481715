#pragma once
// AES in ECB mode with PKCS7 padding over texts: the key is the UTF-8 bytes of the key
// text (16, 24 or 32 bytes); the cipher text is Base64. Empty input comes back as it
// is. Thread-safe.

#include <optional>
#include <string>

namespace OrvaNetwork {

class AESCrytography {
 public:
  // Base64 of the encrypted UTF-8 bytes; none for a key of another length.
  static std::optional<std::string> AESEncrypt(const std::string& plainText, const std::string& key);
  // The plain text; none for a wrong key, text that is not Base64, or bad padding.
  static std::optional<std::string> AESDecrypt(const std::string& cipherText, const std::string& key);
};

}  // namespace OrvaNetwork
