#pragma once
// The payload encryption shared with the event collector: AES-128 in ECB mode with
// PKCS7 padding over the UTF-8 bytes of the text, then standard Base64. The key is the
// 16 ASCII characters of the setting "collector.key", read once on first use. Main
// thread only.

#include <optional>
#include <string>
#include <string_view>

namespace PavoEventSystem {

class SimpleEncryption {
 public:
  // The Base64 ciphertext; nothing (and an error line, once) when the key setting is
  // not 16 ASCII characters.
  static std::optional<std::string> EncryptString(std::string_view text);

  // True when `key` can be the payload key: 16 characters of printable ASCII.
  static bool IsUsableKey(std::string_view key);

  // Forgets the key read, so the next call reads the setting again. Tests only.
  static void ResetForTesting();
};

}  // namespace PavoEventSystem
