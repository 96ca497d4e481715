/*
 * Sets up the wallet requests as POST operations and parses the card-code reply. Each constructor
 * computes its route at once, so an operation created before login keeps the route without a user
 * id.
 */
#include "backend/OrvaWalletAPI.h"

#include "backend/OrvaRoutes.h"

namespace OrvaClient {
namespace {

void SetPost(OrvaAPIOperation& op, const std::string& prefix) {
  op.route = OrvaRoutes::WithUserIdOrNothing(prefix);
  op.method = "POST";
}

}  // namespace

RefreshRedeemAndWalletCardAPIOperation::RefreshRedeemAndWalletCardAPIOperation() {
  SetPost(*this, "/wallet/refresh_status/");
}
RedeemCardAPIOperation::RedeemCardAPIOperation() { SetPost(*this, "/wallet/claim_card/"); }
FetchWalletCardCodeAPIOperation::FetchWalletCardCodeAPIOperation() { SetPost(*this, "/wallet/get_code/"); }

std::optional<FetchWalletCardCodeAPIOutput> FetchWalletCardCodeAPIOutput::FromJson(const nlohmann::json& reply,
                                                                                   std::string* error) {
  FetchWalletCardCodeAPIOutput out;
  // The whole reply is read into the OrvaWalletCardItem base; a failed read returns nullopt, not a
  // half-filled card.
  if (!OrvaConfigJson::ReadRecord<OrvaWalletCardItem>(reply, "reply", out, error)) return std::nullopt;
  return out;
}

}  // namespace OrvaClient
