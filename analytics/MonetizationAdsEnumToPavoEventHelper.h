#pragma once
// Converts the mediation's ad platform and ad format to the event SDK's enumerations by
// name: the mediation passes the enumerator's name of its own OrvaMonetizationAdsPlatform
// or OrvaMonetizationAdsFormat, which is parsed in the target enumeration (the numbers
// differ, the names carry over). Nothing when the name is not in the target.

#include <optional>
#include <string_view>

#include "analytics/PavoEventEnums.h"

namespace PavoEventSystem {

class MonetizationAdsEnumToPavoEventHelper {
 public:
  static std::optional<PavoEventAdPlatformEnum> ConvertPlatform(std::string_view platformName);
  static std::optional<PavoAdFormatNameEnum> ConvertAdFormat(std::string_view formatName);
};

}  // namespace PavoEventSystem
