#pragma once
// Operations, bodies and replies of the "/tbc/" routes: time sync, user data upload,
// game events, scores and leaderboards. Member names are the JSON names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaAPI.h"
#include "backend/OrvaGameEventModels.h"

namespace OrvaClient {

using OrvaNetwork::OrvaAPIInput;
using OrvaNetwork::OrvaAPIOperation;
using OrvaNetwork::OrvaAPIOutput;
using OrvaNetwork::OrvaAPIRecordInput;
using OrvaNetwork::OrvaAPIRecordOutput;

class SyncTimeAPIOperation : public OrvaAPIOperation {
 public:
  SyncTimeAPIOperation();
};

class SyncTimeAPIOutput : public OrvaAPIRecordOutput<SyncTimeAPIOutput> {
 public:
  int64_t utc_time = 0;  // seconds since 1970 UTC

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("utc_time", self.utc_time);
  }
};

class UploadUserDataAPIOperation : public OrvaAPIOperation {
 public:
  UploadUserDataAPIOperation();
};

class UploadUserDataAPIInput : public OrvaAPIRecordInput<UploadUserDataAPIInput> {
 public:
  nlohmann::json data;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("data", self.data);
  }
};

// A reply without fields: any JSON text is accepted.
class EmptyAPIOutput : public OrvaAPIOutput {
 public:
  static std::optional<EmptyAPIOutput> FromJson(const nlohmann::json&, std::string* = nullptr) {
    return EmptyAPIOutput{};
  }
};

class FetchGameEventInfoAPIOperation : public OrvaAPIOperation {
 public:
  FetchGameEventInfoAPIOperation();
};

class FetchGameEventInfoAPIOutput : public OrvaAPIRecordOutput<FetchGameEventInfoAPIOutput> {
 public:
  std::optional<OrvaGameEventInfo> current_event;  // none: no event runs

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("current_event", self.current_event);
  }
};

// The route gets "?event_id=<id>" from the client.
class FetchSpecificEventInfoAPIOperation : public OrvaAPIOperation {
 public:
  FetchSpecificEventInfoAPIOperation();
};

// The event record's fields at the top level of the reply.
class FetchSpecificEventInfoAPIOutput : public OrvaGameEventInfo, public OrvaAPIOutput {
 public:
  static std::optional<FetchSpecificEventInfoAPIOutput> FromJson(const nlohmann::json& reply,
                                                                 std::string* error = nullptr);
};

class UpdateUserScoreInGameEventAPIOperation : public OrvaAPIOperation {
 public:
  UpdateUserScoreInGameEventAPIOperation();
};

class UpdateUserScoreInGameEventAPIInput : public OrvaAPIInput {
 public:
  std::string event_id;
  double score_number_part = 0;
  int score_unit_part = 0;
  std::optional<std::string> sub_event_id;  // sent only when given

 protected:
  void WriteFields(nlohmann::ordered_json& body) const override;
};

class UpdateUserScoreInGameEventAPIOutput : public OrvaAPIRecordOutput<UpdateUserScoreInGameEventAPIOutput> {
 public:
  bool is_new_high_score = false;
  std::optional<OrvaGameEventUserRecord> user_record;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("is_new_high_score", self.is_new_high_score);
    field("user_record", self.user_record);
  }
};

// The route gets "?event_id=<id>" and, when given, "&sub_event_id=<id>" from the client.
class FetchLeaderBoardInfoAPIOperation : public OrvaAPIOperation {
 public:
  FetchLeaderBoardInfoAPIOperation();
};

class FetchLeaderBoardInfoAPIOutput : public OrvaAPIRecordOutput<FetchLeaderBoardInfoAPIOutput> {
 public:
  std::vector<OrvaLeaderBoardEntry> top_list;
  std::vector<OrvaLeaderBoardEntry> nearby_list;
  int user_rank = 0;
  int total_player_count = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("top_list", self.top_list);
    field("nearby_list", self.nearby_list);
    field("user_rank", self.user_rank);
    field("total_player_count", self.total_player_count);
  }
};

}  // namespace OrvaClient
