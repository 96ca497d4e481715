/*
 * Encrypts text to Base64 and turns it back by chaining the engine's AES and Base64 functions; a
 * failure at either step comes back as nullopt.
 */
#include "backend/AESCrytography.h"

#include "engine/crypto/Crypto.h"

namespace OrvaNetwork {

std::optional<std::string> AESCrytography::AESEncrypt(const std::string& plainText, const std::string& key) {
  // The key is not looked at for empty text.
  if (plainText.empty()) return plainText;
  auto cipher = engine::crypto::AesEcbEncrypt(key, plainText);
  if (!cipher) return std::nullopt;
  return engine::crypto::Base64Encode(*cipher);
}

std::optional<std::string> AESCrytography::AESDecrypt(const std::string& cipherText, const std::string& key) {
  if (cipherText.empty()) return cipherText;
  auto bytes = engine::crypto::Base64Decode(cipherText);
  if (!bytes) return std::nullopt;
  return engine::crypto::AesEcbDecrypt(key, *bytes);
}

}  // namespace OrvaNetwork
