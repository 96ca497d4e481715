/*
 * Describes the wallet exchanges: refreshing the redeem cards and wallet, redeeming a card and
 * fetching a card's code. An operation carries the route and method, an input the request's fields
 * and an output the reply's. The record types list their fields once in VisitFields, and the
 * card-code reply instead takes its fields from OrvaWalletCardItem. The refresh operation has no
 * input type here.
 */
#pragma once
// Operations, bodies and replies of the wallet routes "/wallet/..." (which end in the
// user id, or in "/" before there is one). Member names are the JSON names.

#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaAPI.h"
#include "backend/OrvaCardModels.h"
#include "backend/OrvaUser.h"

namespace OrvaClient {

using OrvaNetwork::OrvaAPIOperation;
using OrvaNetwork::OrvaAPIOutput;
using OrvaNetwork::OrvaAPIRecordInput;
using OrvaNetwork::OrvaAPIRecordOutput;

class RefreshRedeemAndWalletCardAPIOperation : public OrvaAPIOperation {
 public:
  RefreshRedeemAndWalletCardAPIOperation();
};

class RefreshRedeemAndWalletCardAPIOutput : public OrvaAPIRecordOutput<RefreshRedeemAndWalletCardAPIOutput> {
 public:
  std::vector<OrvaCardCurrencyConfig> available_currency_list;
  std::vector<OrvaCardTypeConfig> available_card_type_list;
  std::vector<OrvaRedeemCardItem> card_list;
  // Optional, so that a reply without a wallet can be told from one with an empty wallet; the
  // lists above cannot make that difference.
  std::optional<OrvaWallet> wallet;

  // Self is deduced, so one list serves const and mutable objects. A member missing here is not
  // visited, so a new field needs both its declaration and a line below.
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("available_currency_list", self.available_currency_list);
    field("available_card_type_list", self.available_card_type_list);
    field("card_list", self.card_list);
    field("wallet", self.wallet);
  }
};

class RedeemCardAPIOperation : public OrvaAPIOperation {
 public:
  RedeemCardAPIOperation();
};

class RedeemCardAPIInput : public OrvaAPIRecordInput<RedeemCardAPIInput> {
 public:
  std::string card_type;
  std::string worth;
  std::string currency;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("card_type", self.card_type);
    field("worth", self.worth);
    field("currency", self.currency);
  }
};

class RedeemCardAPIOutput : public OrvaAPIRecordOutput<RedeemCardAPIOutput> {
 public:
  std::vector<OrvaRedeemCardItem> card_list;
  std::optional<OrvaWallet> wallet;
  // Holds a user only when one was read, so check it before using it to update the cached user.
  std::optional<OrvaUser> user;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("card_list", self.card_list);
    field("wallet", self.wallet);
    field("user", self.user);
  }
};

class FetchWalletCardCodeAPIOperation : public OrvaAPIOperation {
 public:
  FetchWalletCardCodeAPIOperation();
};

class FetchWalletCardCodeAPIInput : public OrvaAPIRecordInput<FetchWalletCardCodeAPIInput> {
 public:
  // An int, so where int has 32 bits a value above 2147483647 does not fit: 1704164645 does,
  // 1704164645678 does not. It stays 0 until the caller sets it.
  int card_timestamp = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("card_timestamp", self.card_timestamp);
  }
};

// The wallet card's fields at the top level of the reply.
class FetchWalletCardCodeAPIOutput : public OrvaWalletCardItem, public OrvaAPIOutput {
 public:
  static std::optional<FetchWalletCardCodeAPIOutput> FromJson(const nlohmann::json& reply,
                                                              std::string* error = nullptr);
};

}  // namespace OrvaClient
