/*
 * Binds each backend operation to its route and HTTP method, and converts the specific-event reply
 * and the score body by hand. Each constructor passes its path through WithUserId and stores the
 * result, so an operation keeps the route built at its construction.
 */
#include "backend/OrvaGameEventAPI.h"

#include "backend/OrvaRoutes.h"

namespace OrvaClient {
namespace {

void Set(OrvaAPIOperation& op, std::string route, const char* method) {
  op.route = std::move(route);
  op.method = method;
}

}  // namespace

SyncTimeAPIOperation::SyncTimeAPIOperation() { Set(*this, OrvaRoutes::WithUserId("/tbc/sync_time/"), "GET"); }
UploadUserDataAPIOperation::UploadUserDataAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/tbc/user/upload_user_data/"), "POST");
}
FetchGameEventInfoAPIOperation::FetchGameEventInfoAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/tbc/game_event/event_feeds/"), "GET");
}
FetchSpecificEventInfoAPIOperation::FetchSpecificEventInfoAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/tbc/game_event/specific_event/"), "GET");
}
UpdateUserScoreInGameEventAPIOperation::UpdateUserScoreInGameEventAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/tbc/game_event/update_score/"), "POST");
}
FetchLeaderBoardInfoAPIOperation::FetchLeaderBoardInfoAPIOperation() {
  Set(*this, OrvaRoutes::WithUserId("/tbc/game_event/leader_board/"), "GET");
}

std::optional<FetchSpecificEventInfoAPIOutput> FetchSpecificEventInfoAPIOutput::FromJson(const nlohmann::json& reply,
                                                                                         std::string* error) {
  FetchSpecificEventInfoAPIOutput out;
  // The template argument names the base record, so the fields listed in
  // OrvaGameEventInfo::VisitFields are read from the top level of the reply into the base part of
  // out.
  if (!OrvaConfigJson::ReadRecord<OrvaGameEventInfo>(reply, "reply", out, error)) return std::nullopt;
  return out;
}

void UpdateUserScoreInGameEventAPIInput::WriteFields(nlohmann::ordered_json& body) const {
  body["event_id"] = event_id;
  body["score_number_part"] = score_number_part;
  body["score_unit_part"] = score_unit_part;
  // An unset id leaves the key out of the body altogether instead of sending null or an empty
  // text.
  if (sub_event_id) body["sub_event_id"] = *sub_event_id;
}

}  // namespace OrvaClient
