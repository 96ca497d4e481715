#pragma once
// The backend's redeemable cards and the user's wallet. Member names are the JSON names.

#include <string>
#include <vector>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaCardCurrencyConfig {
 public:
  std::string currency;
  std::string desc;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("currency", self.currency);
    field("desc", self.desc);
  }
};

class OrvaCardTypeConfig {
 public:
  std::string card_type;
  std::string desc;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("card_type", self.card_type);
    field("desc", self.desc);
  }
};

class OrvaRedeemCardItem {
 public:
  std::string currency;
  std::string worth;
  double price = 0;  // coins
  std::string card_type;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("currency", self.currency);
    field("worth", self.worth);
    field("price", self.price);
    field("card_type", self.card_type);
  }
};

class OrvaWalletCardItem {
 public:
  std::string currency;
  std::string worth;
  std::string card_type;
  int card_timestamp = 0;         // seconds since 1970 UTC; identifies the card in the wallet
  int cool_down_remain_time = 0;  // seconds until the code can be fetched
  std::string status;
  std::string claim_code;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("currency", self.currency);
    field("worth", self.worth);
    field("card_type", self.card_type);
    field("card_timestamp", self.card_timestamp);
    field("cool_down_remain_time", self.cool_down_remain_time);
    field("status", self.status);
    field("claim_code", self.claim_code);
  }
};

class OrvaWallet {
 public:
  int redeemed_card_count = 0;
  std::vector<OrvaWalletCardItem> redeemed_card_list;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("redeemed_card_count", self.redeemed_card_count);
    field("redeemed_card_list", self.redeemed_card_list);
  }
};

}  // namespace OrvaClient
