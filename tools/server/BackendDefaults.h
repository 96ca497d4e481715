#pragma once
// What the backend stand-in starts with: the files it writes into its data folder on
// first start (for a person to edit), the cards it sells and the players it seeds the
// default event's leaderboard with.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/server/BackendStore.h"

namespace BackendDefaults {

// The login reply's "remote_config": the ad sections on the sandbox networks admob,
// unity and applovin (placement texts "network#placement#cap"), switches and misc.
nlohmann::ordered_json RemoteConfig();
// {"events": [...]}: one event running from the start of the day `now` falls in, for a
// year, with reward tiers for ranks 1, 2-3, 4-10 and 11-100.
nlohmann::ordered_json GameEvents(int64_t now);
// The leaderboard's other players for a new event.
std::vector<BackendBoardEntry> BoardPlayers();

struct Card {
  std::string currency;
  std::string worth;
  int64_t price;  // coins
  std::string card_type;
};
// {"currency", "desc"} and {"card_type", "desc"} lists, and the cards on sale.
nlohmann::json Currencies();
nlohmann::json CardTypes();
const std::vector<Card>& Cards();

}  // namespace BackendDefaults
