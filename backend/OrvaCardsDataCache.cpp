#include "backend/OrvaCardsDataCache.h"

#include "backend/UtcClock.h"

namespace OrvaClient {

OrvaCardsDataCache& OrvaCardsDataCache::Instance() { return engine::Singleton<OrvaCardsDataCache>::Instance(); }

void OrvaCardsDataCache::ResetForTesting() { engine::Singleton<OrvaCardsDataCache>::ResetForTesting(); }

void OrvaCardsDataCache::LoadCardConfig(std::vector<OrvaCardCurrencyConfig> currencies,
                                        std::vector<OrvaCardTypeConfig> cardTypes) {
  available_currency_list = std::move(currencies);
  available_card_type_list = std::move(cardTypes);
  ApplyCurrency();
}

void OrvaCardsDataCache::LoadCardData(std::vector<OrvaRedeemCardItem> cards, OrvaWallet newWallet) {
  redeemCards = std::move(cards);
  wallet = std::move(newWallet);
  dataTimestamp = UtcClock::NowSeconds();
  ApplyCurrency();
}

void OrvaCardsDataCache::ApplyCurrency() {
  if (available_currency_list.empty() || available_card_type_list.empty()) return;
  for (OrvaRedeemCardItem& card : redeemCards) card.currency = available_currency_list.front().currency;
}

void OrvaCardsDataCache::UpdateWalletCardCode(const OrvaWalletCardItem& card) {
  for (OrvaWalletCardItem& entry : wallet.redeemed_card_list)
    if (entry.card_timestamp == card.card_timestamp) {
      entry = card;
      return;
    }
}

}  // namespace OrvaClient
