/*
 * Reads the switch block through a single OrvaJsonReader: first the optional nested switches by
 * way of ReadSingle, then the plain fields. Nested errors are adopted into the same reader, so one
 * ok() test at the end covers both levels and any error discards the block.
 */
#include "backend/OrvaSwitcherConfig.h"

#include "backend/OrvaJsonReader.h"

namespace OrvaClient {
namespace {

void ReadSingle(OrvaJsonReader& r, const char* key, std::optional<OrvaSingleSwitcher>& out) {
  // Only the first error is kept, so parsing further switches after one would be wasted work.
  if (!r.ok()) return;
  const nlohmann::json* v = r.Find(key);
  if (!v) {
    // Explicit null clears the switch like an absent one.
    out.reset();
    return;
  }
  std::string error;
  // The dotted name gives the full path: a number under "enable" in bgm yields
  // switchers_config.bgm: "enable" must be a boolean.
  out = OrvaSingleSwitcher::FromJson(*v, r.section() + "." + key, &error);
  // Adopt, not Fail, because the text already carries its section and Fail would prefix
  // switchers_config a second time.
  if (!out) r.Adopt(error);
}

}  // namespace

std::optional<OrvaSwitcherConfig> OrvaSwitcherConfig::FromJson(const nlohmann::json& object, std::string* error) {
  OrvaSwitcherConfig out;
  OrvaJsonReader r(object, "switchers_config");
  ReadSingle(r, "special_home", out.special_home);
  ReadSingle(r, "harmless_style", out.harmless_style);
  ReadSingle(r, "redeem", out.redeem);
  ReadSingle(r, "rank", out.rank);
  ReadSingle(r, "feedback", out.feedback);
  ReadSingle(r, "reward_reminder", out.reward_reminder);
  ReadSingle(r, "bgm", out.bgm);
  ReadSingle(r, "bomb_click", out.bomb_click);
  ReadSingle(r, "bomb_click_android_fakeios", out.bomb_click_android_fakeios);
  r.Bool("enable_first_launch_button", out.enable_first_launch_button);
  r.Int("Interstitial_Play_Interval", out.Interstitial_Play_Interval);
  r.Double("Interstitial_StartPlay_Radio_v1", out.Interstitial_StartPlay_Radio_v1);
  r.Double("Interstitial_EndPlay_Radio_v1", out.Interstitial_EndPlay_Radio_v1);
  r.Bool("enable_slime_switcher", out.enable_slime_switcher);
  r.Bool("enable_asmr_bubble", out.enable_asmr_bubble);
  r.Bool("enable_asmr_glass", out.enable_asmr_glass);
  r.Bool("enable_slime_starbox", out.enable_slime_starbox);
  if (!r.ok()) {
    if (error) *error = r.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace OrvaClient
