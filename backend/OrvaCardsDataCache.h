#pragma once
// The redeemable cards and the user's wallet as the backend last sent them.
//   LoadCardConfig  replaces both configuration lists (an absent list becomes empty)
//   LoadCardData    replaces the redeem cards and the wallet; dataTimestamp = now (UTC,
//                   whole seconds)
// After either load, when both configuration lists are non-empty, every redeem card's
// currency becomes the first listed currency. UpdateWalletCardCode replaces the wallet
// entry with the same card_timestamp (nothing changes without one). Process-wide
// instance, created under a lock; main thread only.

#include <cstdint>
#include <vector>

#include "backend/OrvaCardModels.h"
#include "engine/core/Singleton.h"

namespace OrvaClient {

class OrvaCardsDataCache {
 public:
  static OrvaCardsDataCache& Instance();

  std::vector<OrvaCardCurrencyConfig> available_currency_list;
  std::vector<OrvaCardTypeConfig> available_card_type_list;
  std::vector<OrvaRedeemCardItem> redeemCards;
  OrvaWallet wallet;
  int64_t dataTimestamp = 0;

  void LoadCardConfig(std::vector<OrvaCardCurrencyConfig> currencies, std::vector<OrvaCardTypeConfig> cardTypes);
  void LoadCardData(std::vector<OrvaRedeemCardItem> cards, OrvaWallet newWallet);
  void UpdateWalletCardCode(const OrvaWalletCardItem& card);

  // Drops the instance. Tests only.
  static void ResetForTesting();

 private:
  friend class engine::Singleton<OrvaCardsDataCache>;
  OrvaCardsDataCache() = default;
  void ApplyCurrency();
};

}  // namespace OrvaClient
