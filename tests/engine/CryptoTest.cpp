/*
 * Checks the hashing, AES and Base64 helpers against fixed answers, by round trips, and with input
 * they have to refuse. The AES calls give raw bytes, so the fixed-answer test passes them through
 * Base64Encode to compare them as text. Refusal shows as an empty optional or a false return,
 * which the tests use directly as a condition.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

namespace {

namespace crypto = engine::crypto;

// Expected values from the command line: md5sum, sha256sum, and
// openssl enc -aes-128-ecb / -aes-128-cbc -K <hex key> [-iv <hex>] | base64.
TEST(CryptoTest, MatchesVectorsComputedOutsideTheCode) {
  EXPECT_EQ(crypto::Md5Hex("hello"), "5d41402abc4b2a76b9719d911017c592");
  EXPECT_EQ(crypto::Sha256Hex("hello"), "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  const std::string key = "0123456789abcdef";
  EXPECT_EQ(crypto::Base64Encode(*crypto::AesEcbEncrypt(key, "The quick brown fox jumps over the lazy dog")),
            "COrscqJ3XopBLpJzH0pKLk2LkWGg9kEfT30JcBAKu7D7oa4kM6lnTKP1io8u/fup");
  // Padding is added even to empty input, so one full 16-byte block comes out, which is 24 Base64
  // characters.
  EXPECT_EQ(crypto::Base64Encode(*crypto::AesEcbEncrypt(key, "")), "N3Ii4GGpJMWRzZwn6hY+1A==");
  // Into reused room: a longer earlier result leaves nothing behind.
  std::string room(500, 'x'), text = "{";
  ASSERT_TRUE(crypto::AesEcbEncryptInto(key, "The quick brown fox jumps over the lazy dog", room));
  // The 43 characters pad to 48 bytes and so to 64 Base64 characters, placed after the brace that
  // text already holds.
  crypto::Base64EncodeAppend(room, text);
  EXPECT_EQ(text, "{COrscqJ3XopBLpJzH0pKLk2LkWGg9kEfT30JcBAKu7D7oa4kM6lnTKP1io8u/fup");
  EXPECT_FALSE(crypto::AesEcbEncryptInto("short", "x", room));
  std::string iv;
  for (int i = 0; i < 16; ++i) iv += char(i);
  EXPECT_EQ(crypto::Base64Encode(*crypto::AesCbcEncrypt(key, iv, "data")), "F9yNLWjaMXO0ETRu+lmg2w==");
}

TEST(CryptoTest, DecryptionRoundTripsAndRefusesDamage) {
  const std::string key = "0123456789abcdef";
  std::string text(1000, 'x');
  auto cipher = crypto::AesEcbEncrypt(key, text);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(crypto::AesEcbDecrypt(key, *cipher), text);
  EXPECT_FALSE(crypto::AesEcbDecrypt(key, cipher->substr(0, 15)));
  EXPECT_FALSE(crypto::AesEcbEncrypt("short", "x"));
  std::string damaged = *cipher;
  damaged.back() ^= 0x55;  // the padding block no longer decrypts to valid padding
  auto out = crypto::AesEcbDecrypt(key, damaged);
  // A garbled last block can by chance end in valid padding, so a result is accepted as long as it
  // differs from the text.
  EXPECT_TRUE(!out || *out != text);
}

TEST(CryptoTest, Base64IsStrict) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", ""},           {"aGk=", "hi"},          {"aGk", "hi"},     {"aGVsbG8=", "hello"},
      {"a", std::nullopt}, {"aG k=", std::nullopt}, {"aGk*", std::nullopt}, {"aGk==", std::nullopt},
  };
  // Missing padding is accepted, a wrong amount is not: "aGk" decodes, "aGk==" does not.
  for (const Case& c : cases) EXPECT_EQ(crypto::Base64Decode(c.text), c.bytes) << c.text;
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  EXPECT_EQ(crypto::Base64Decode(crypto::Base64Encode(all)), all);
}

}  // namespace
