/*
 * Hashes bytes to hex, encrypts and decrypts with AES, and converts to and from Base64, mostly
 * through OpenSSL's EVP calls. The public AES functions differ only in the mode, direction and IV
 * they pass on; they meet in one helper that owns the cipher context and does the work. Base64
 * encoding goes through OpenSSL, while decoding is done by hand. No state is kept between calls,
 * so they can come in any order.
 */
#include "engine/crypto/Crypto.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>

namespace engine::crypto {
namespace {

std::string Hex(const unsigned char* bytes, unsigned int length) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first, so the byte 0xAF becomes "af".
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string Digest(std::string_view data, const EVP_MD* md) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // An empty string can only mean failure, since a successful digest has at least one byte.
  if (EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr) != 1) return "";
  return Hex(digest, length);
}

const EVP_CIPHER* AesCipher(size_t keyBytes, bool cbc) {
  switch (keyBytes) {
    case 16:
      return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
      return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32:
      return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

// Lets unique_ptr free the context on every early return in AesInto.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The result into `out` (its room reused); false on failure, `out` then unspecified.
bool AesInto(std::string_view key, const unsigned char* iv, bool cbc, std::string_view input, bool encrypt,
             std::string& out) {
  const EVP_CIPHER* cipher = AesCipher(key.size(), cbc);
  if (!cipher) return false;
  if (!encrypt && input.size() % 16 != 0) return false;
  // Keeps the size within int, which EVP_CipherUpdate takes, and keeps the resize below from
  // overflowing.
  if (input.size() > size_t(1) << 30) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, iv, encrypt ? 1 : 0) != 1) return false;
  // Encryption adds 1 to 16 padding bytes, so one extra block is enough: 5 bytes become 16, and 16
  // become 32. The surplus is cut off at the end.
  out.resize(input.size() + 16);
  int written = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       int(input.size())) != 1)
    return false;
  // Writes the padded last block when encrypting, or checks and strips the padding when
  // decrypting. Empty ciphertext passes the whole-block test above but fails here.
  if (EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1) return false;
  out.resize(size_t(written) + size_t(last));
  return true;
}

std::optional<std::string> Aes(std::string_view key, const unsigned char* iv, bool cbc, std::string_view input,
                               bool encrypt) {
  std::string out;
  if (!AesInto(key, iv, cbc, input, encrypt, out)) return std::nullopt;
  return out;
}

int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Md5Hex(std::string_view data) { return Digest(data, EVP_md5()); }
std::string Sha256Hex(std::string_view data) { return Digest(data, EVP_sha256()); }

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  Base64EncodeAppend(bytes, out);
  return out;
}

void Base64EncodeAppend(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  size_t at = out.size();
  // Each started group of 3 bytes gives 4 characters, and the extra one holds the NUL that
  // EVP_EncodeBlock writes. For 5 bytes that is 8 + 1; the resize below drops the NUL.
  out.resize(at + 4 * ((bytes.size() + 2) / 3) + 1);
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at),
                          reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(at + size_t(n));
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // EVP_DecodeBlock skips whitespace and keeps padding bytes in its output, so the
  // strict form is checked here and the bytes are decoded by hand.
  size_t end = text.size();
  int padding = 0;
  // Strips at most two '='; a third stays in the text and fails in Base64Value.
  while (end > 0 && text[end - 1] == '=' && padding < 2) {
    --end;
    ++padding;
  }
  if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
  // A lone last character carries 6 bits, too few for a byte.
  if (end % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(end / 4 * 3 + 2);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < end; ++i) {
    int v = Base64Value(static_cast<unsigned char>(text[i]));
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xff);
    }
  }
  return out;
}

std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plaintext) {
  return Aes(key, nullptr, false, plaintext, true);
}

bool AesEcbEncryptInto(std::string_view key, std::string_view plaintext, std::string& out) {
  return AesInto(key, nullptr, false, plaintext, true, out);
}

std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view ciphertext) {
  return Aes(key, nullptr, false, ciphertext, false);
}

std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plaintext) {
  // OpenSSL gets only a pointer and reads a full 16-byte block from it, so the length must be
  // checked here.
  if (iv.size() != 16) return std::nullopt;
  return Aes(key, reinterpret_cast<const unsigned char*>(iv.data()), true, plaintext, true);
}

std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view ciphertext) {
  if (iv.size() != 16) return std::nullopt;
  return Aes(key, reinterpret_cast<const unsigned char*>(iv.data()), true, ciphertext, false);
}

}  // namespace engine::crypto
