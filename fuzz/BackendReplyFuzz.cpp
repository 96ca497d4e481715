// Replies of the backend: the input is read as the reply of every request the client
// sends, and as the stored user record.
#include "backend/OrvaAPIOutput.h"
#include "backend/OrvaGameEventAPI.h"
#include "backend/OrvaUser.h"
#include "backend/OrvaUserAPI.h"
#include "backend/OrvaWalletAPI.h"
#include "engine/util/JsonParse.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <class... Outputs>
void ReadAs(std::string_view text) {
  std::string error;
  (OrvaNetwork::ReadReply<Outputs>(text, &error), ...);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace OrvaClient;
  const std::string_view text = fuzzsupport::Text(data, size);
  ReadAs<LoginAPIOutput, UserAPIOutput, DeductCoinsAPIOutput, WatchVideoForBonusAPIOutput,
         RefreshRedeemAndWalletCardAPIOutput, RedeemCardAPIOutput, FetchWalletCardCodeAPIOutput, SyncTimeAPIOutput,
         EmptyAPIOutput, FetchGameEventInfoAPIOutput, FetchSpecificEventInfoAPIOutput,
         UpdateUserScoreInGameEventAPIOutput, FetchLeaderBoardInfoAPIOutput>(text);
  if (std::optional<nlohmann::json> json = engine::ParseJson(text)) OrvaClient::OrvaUser::FromJson(*json);
  return 0;
}
