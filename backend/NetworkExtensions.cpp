/*
 * Signs a request body with a salted MD5 and puts the signature into the URL as its only query.
 */
#include "backend/NetworkExtensions.h"

#include "backend/BackendSettings.h"
#include "engine/crypto/Crypto.h"

namespace OrvaNetwork {

std::string NetworkExtensions::OrvaCalculateMD5Hash(std::string_view text) {
  return engine::crypto::Md5Hex(GetUtfBytes(text));
}

std::string NetworkExtensions::MD5EncrptWithSand(std::string_view body, std::string_view salt) {
  std::string signed_ = std::string(body) + OrvaCalculateMD5Hash(salt);
  return OrvaCalculateMD5Hash(signed_);
}

std::string NetworkExtensions::MD5EncrptWithSand(const std::string& body) {
  return MD5EncrptWithSand(std::string_view(body), BackendSettings::Get(BackendSettings::kSalt));
}

std::string NetworkExtensions::Encrpt(const std::string& uri, const std::string& body) {
  // Cuts at whichever mark comes first, so "a/b?x=1#f" keeps "a/b"; with neither, npos makes
  // substr keep the whole text.
  size_t cut = uri.find_first_of("?#");
  return uri.substr(0, cut) + "?accesskey=" + MD5EncrptWithSand(body);
}

}  // namespace OrvaNetwork
