/*
 * Builds routes by appending the cached user's id, percent-encoded, to a prefix; the id is read
 * anew at each call.
 */
#include "backend/OrvaRoutes.h"

#include <cctype>

#include "backend/OrvaUserInfoCache.h"

namespace OrvaRoutes {

std::string WithUserId(const std::string& prefix) {
  const std::string& id = OrvaClient::OrvaUserInfoCache::Instance().CurrentUser().user_id;
  return prefix + (id.empty() ? "no_user_id" : QueryValue(id));
}

std::string WithUserIdOrNothing(const std::string& prefix) {
  return prefix + QueryValue(OrvaClient::OrvaUserInfoCache::Instance().CurrentUser().user_id);
}

std::string QueryValue(std::string_view value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char c : value) {
    // The cast matters for bytes above 127: a negative char is undefined behaviour in std::isalnum
    // and would give a negative index into kHex.
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

}  // namespace OrvaRoutes
