#pragma once
// A self-signed EC certificate for 127.0.0.1 (valid for an hour) and its private key,
// for test servers speaking TLS.

#include <filesystem>

namespace testing_support {

// Writes the certificate and the key as PEM files; false when OpenSSL fails.
bool WriteSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);

}  // namespace testing_support
