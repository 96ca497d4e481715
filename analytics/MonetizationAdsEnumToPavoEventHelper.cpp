/*
 * Hands each name unchanged to the target enumeration's own parser, which decides which names
 * convert and which give nothing.
 */
#include "analytics/MonetizationAdsEnumToPavoEventHelper.h"

namespace PavoEventSystem {

std::optional<PavoEventAdPlatformEnum> MonetizationAdsEnumToPavoEventHelper::ConvertPlatform(
    std::string_view platformName) {
  return ParseAdPlatform(platformName);
}

std::optional<PavoAdFormatNameEnum> MonetizationAdsEnumToPavoEventHelper::ConvertAdFormat(std::string_view formatName) {
  return ParseAdFormatName(formatName);
}

}  // namespace PavoEventSystem
