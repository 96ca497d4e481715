/*
 * Gives each user operation its route and HTTP method at construction, and reads the login reply.
 * The route takes the cached user's id at that moment, so an operation should be created just
 * before it is sent: one built before the first login holds "/user/no_user_id", and a later login
 * does not update it.
 */
#include "backend/OrvaUserAPI.h"

#include "backend/OrvaRoutes.h"
#include "engine/util/Log.h"

namespace OrvaClient {
namespace {

void Set(OrvaAPIOperation& op, std::string route, const char* method) {
  op.route = std::move(route);
  op.method = method;
}

}  // namespace

LoginAPIOperation::LoginAPIOperation() { Set(*this, OrvaRoutes::WithUserId("/user/"), "POST"); }
ChangeUTAPIOperation::ChangeUTAPIOperation() { Set(*this, OrvaRoutes::WithUserId("/user/"), "POST"); }
UpdateUserAPIOperation::UpdateUserAPIOperation() { Set(*this, OrvaRoutes::WithUserId("/user/"), "POST"); }
UpdateCoinsChangeListAPIOperation::UpdateCoinsChangeListAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/user/"), "POST");
}
DeductCoinsAPIOperation::DeductCoinsAPIOperation() { Set(*this, OrvaRoutes::WithUserId("/coins/cost/"), "POST"); }
WatchVideoForBonusAPIOperation::WatchVideoForBonusAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/bonus/video_bonus/"), "POST");
}

std::optional<LoginAPIOutput> LoginAPIOutput::FromJson(const nlohmann::json& reply, std::string* error) {
  OrvaJsonReader r(reply, "reply");
  LoginAPIOutput out;
  OrvaConfigJson::detail::ReadField(r, "user", out.user);
  r.Int64("utc_time", out.utc_time);
  // Checked before the configuration is looked at: a `user` or `utc_time` of the wrong kind fails
  // the whole reply, while an unreadable configuration only leaves its pointer null.
  if (!r.ok()) {
    if (error) *error = r.error();
    return std::nullopt;
  }
  if (const nlohmann::json* config = r.Find("remote_config")) {
    std::string why;
    out.remote_config = OrvaRemoteConfig::FromJson(*config, &why);
    // The user record is still good; the configuration in force stays.
    if (!out.remote_config) engine::Log::Error("the login reply's remote_config cannot be read: " + why);
  }
  return out;
}

}  // namespace OrvaClient
