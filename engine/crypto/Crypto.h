#pragma once
// Digests, AES and Base64 over OpenSSL. Every function is thread-safe and reports
// failure as an empty optional; none throws.

#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// Lower-case hex of the digest of `data`.
std::string Md5Hex(std::string_view data);
std::string Sha256Hex(std::string_view data);

// Standard Base64 with padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// The same, appended to `out` (`bytes` must not be in `out`).
void Base64EncodeAppend(std::string_view bytes, std::string& out);
// Accepts standard Base64 with or without padding; whitespace and any other character
// make it fail.
std::optional<std::string> Base64Decode(std::string_view text);

// AES in ECB mode with PKCS7 padding. The key length picks AES-128, -192 or -256
// (16, 24 or 32 bytes); any other length fails.
std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plaintext);
// The same into `out`, whose room is reused (for repeated large payloads); false on
// failure, `out` then unspecified. `plaintext` must not be in `out`.
bool AesEcbEncryptInto(std::string_view key, std::string_view plaintext, std::string& out);
// Fails on a wrong key length, a ciphertext that is not whole blocks, or bad padding.
std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view ciphertext);

// AES in CBC mode with PKCS7 padding and a 16-byte `iv`.
std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plaintext);
std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view ciphertext);

}  // namespace engine::crypto
