// The app binary with the real sandbox ad networks, started from the remote
// configuration the stand-in backend's login brings: a video-badged cell offers the
// video, the test ad shows full screen while game sound is paused, and its close
// unlocks the slime and opens it; with the networks out of ads the dialog says so; an
// interstitial plays when play ends, as the remote configuration paces it.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AdsAppTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start({"--port", "0"})) << server_.firstLine; }

  // A headless run against the stand-in server, with `settings` and `steps`; false
  // (with the output) when it fails. Frames run flat out; the advertising id answers at
  // once, so that the login (and with it the mediation's start) is in within the first
  // frames.
  bool Run(json settings, const json& steps, testing_support::AppRun* out = nullptr) {
    fs::path config = dir_.path() / "settings.json", script = dir_.path() / "s.json";
    settings["sandbox"]["advertising_id_delay_s"] = 0.0;
    std::ofstream(config) << settings.dump();
    std::ofstream(script) << steps.dump();
    testing_support::AppRun r =
        testing_support::RunApp("--headless --data-dir " + Data().string() + " --server " + server_.Origin() +
                                " --config " + config.string() + " --script " + script.string());
    if (out) *out = r;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.exitCode == 0;
  }
  fs::path Data() const { return dir_.path() / "data"; }
  fs::path DumpFile(const std::string& name) const { return dir_.path() / (name + ".json"); }
  json Dump(const std::string& name) const {
    std::ifstream in(DumpFile(name));
    return json::parse(in, nullptr, false);
  }
  json DumpStep(const std::string& name) const { return {{"dump", DumpFile(name).string()}}; }

  // The name of the first cell on screen that carries the video badge, from a dump of
  // the home page.
  static std::string VideoCell(const json& dump) {
    for (const json& node : dump["tree"]) {
      const std::string path = node["path"];
      const std::string tag = "/Cell/TagView";
      if (path.size() < tag.size() || path.compare(path.size() - tag.size(), tag.size(), tag) != 0) continue;
      if (node.value("sprite", json()).dump().find("iconAds") == std::string::npos) continue;
      if (node["rect"][1].get<double>() + node["rect"][3].get<double>() > 1334) continue;
      std::string cell = path.substr(0, path.size() - tag.size());
      return cell.substr(cell.rfind('/') + 1);
    }
    return "";
  }
  static const json* Node(const json& dump, const std::string& suffix) {
    for (const json& node : dump["tree"]) {
      const std::string path = node["path"];
      if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return &node;
    }
    return nullptr;
  }
  static std::string Text(const json& dump, const std::string& suffix) {
    const json* n = Node(dump, suffix);
    return n && n->contains("text") ? (*n)["text"].get<std::string>() : "";
  }
  static bool Logged(const json& dump, const std::string& event) {
    for (const json& e : dump["events"])
      if (e["name"] == event) return true;
    return false;
  }
  // The home page after the first launch's wait, and its first video-badged cell.
  std::string HomeVideoCell(const json& settings) {
    if (!Run(settings, json::array({{{"wait", 40}}, DumpStep("home")}))) return "";
    std::string cell = VideoCell(Dump("home"));
    EXPECT_FALSE(cell.empty()) << "no video-badged cell on the home page";
    return cell;
  }

  testing_support::TempDir dir_;
  contentserver::ServerProcess server_;
};

TEST_F(AdsAppTest, AVideoBadgedCellUnlocksItsSlimeWithTheTestAd) {
  const json settings = json::object();
  const std::string cell = HomeVideoCell(settings);
  ASSERT_FALSE(cell.empty());
  ASSERT_TRUE(Run(settings, json::array({{{"wait", 40}},
                                         {{"tap", cell}},
                                         {{"wait", 1}},
                                         DumpStep("dialog"),
                                         {{"tap", "VideoButton"}},
                                         {{"wait", 1}},
                                         DumpStep("ad"),
                                         {{"wait", 4.5}},
                                         {{"tap", "CloseAd"}},
                                         {{"wait", 1}},
                                         DumpStep("after")})));
  json dialog = Dump("dialog"), ad = Dump("ad"), after = Dump("after");
  EXPECT_EQ(dialog["views"]["-1"], json::array({"PlayVideoUnlock"}));
  EXPECT_EQ(Text(dialog, "PlayVideoUnlock/Panel/Title"), "Watch a video to unlock the picture?");
  EXPECT_EQ(Text(dialog, "Panel/VideoButton/Text"), "Unlock");
  EXPECT_TRUE(dialog["ads"]["video"]["ready"]);
  EXPECT_FALSE(Logged(dialog, "RewardAdNotAvailable"));

  // The test ad covers the window; game sound is paused under it.
  ASSERT_NE(Node(ad, "TestAd/Card/Network"), nullptr);
  const std::string network = Text(ad, "TestAd/Card/Network");
  EXPECT_TRUE(network == "admob" || network == "unity" || network == "applovin") << network;
  EXPECT_EQ(Text(ad, "TestAd/Card/Format"), "rewarded video");
  EXPECT_EQ(ad["views"]["-1"], json::array());
  EXPECT_TRUE(ad["audio"]["muted"]);
  ASSERT_EQ(ad["ads"]["video"]["shows"].size(), 1u);
  EXPECT_TRUE(ad["ads"]["video"]["shows"][0]["reward"].is_null()) << "still on screen";

  // Closed after the countdown: the reward, the unlock, the slime opens.
  EXPECT_EQ(Node(after, "TestAd/Card/Network"), nullptr);
  EXPECT_FALSE(after["audio"]["muted"]);
  const json& show = after["ads"]["video"]["shows"][0];
  EXPECT_EQ(show["network"], network);
  EXPECT_EQ(show["reward"], true);
  const std::string unlocked = after["prefs"].value("userdata.slime.unlock", json("")).dump();
  EXPECT_NE(unlocked, "\"\"") << after["prefs"].dump();
  const json normal = after["views"]["10"], pop = after["views"]["-1"];
  EXPECT_TRUE(normal.back() == "GameView" || (!pop.empty() && pop.back() == "DownloadUI"))
      << normal.dump() << pop.dump();
  EXPECT_TRUE(Logged(after, "StartWatchVideo"));
  EXPECT_TRUE(Logged(after, "FinishWatchVideo"));
}

TEST_F(AdsAppTest, WithTheNetworksOutOfAdsTheDialogSaysSoAndOnlyCloses) {
  const json settings = {{"sandbox", {{"ads", {{"no_fill_share", 1.0}}}}}};
  const std::string cell = HomeVideoCell(settings);
  ASSERT_FALSE(cell.empty());
  ASSERT_TRUE(Run(settings, json::array({{{"wait", 40}},
                                         {{"tap", cell}},
                                         {{"wait", 1}},
                                         DumpStep("dialog"),
                                         {{"tap", "VideoButton"}},
                                         {{"wait", 1}},
                                         DumpStep("after")})));
  json dialog = Dump("dialog"), after = Dump("after");
  EXPECT_EQ(Text(dialog, "PlayVideoUnlock/Panel/Title"), "Video not available now, come back later.");
  EXPECT_EQ(Text(dialog, "Panel/VideoButton/Text"), "OK");
  EXPECT_TRUE(Logged(dialog, "RewardAdNotAvailable"));
  EXPECT_FALSE(dialog["ads"]["video"]["ready"]);
  EXPECT_TRUE(dialog["ads"]["video"]["cache"].empty());
  EXPECT_EQ(after["views"]["-1"], json::array());
  EXPECT_EQ(Node(after, "TestAd/Card/Network"), nullptr);
  EXPECT_FALSE(Logged(after, "StartWatchVideo"));
}

TEST_F(AdsAppTest, LeavingASlimeShowsAnInterstitialWhenThePacingAllows) {
  // The test ad closes itself after its countdown, as scripts want it.
  const json settings = {{"sandbox", {{"ads", {{"auto_close", true}, {"countdown_s", 2.0}}}}}};
  const json pacing = {
      {"switchers_config", {{"Interstitial_Play_Interval", 0}, {"Interstitial_EndPlay_Radio_v1", 1.0}}}};
  ASSERT_TRUE(Run(settings, json::array({{{"wait", 40}},
                                         {{"message", {{"name", "set_config"}, {"text", pacing}}}},
                                         {{"tap", "Cell0"}},
                                         {{"wait", 2}},
                                         {{"tap", "BackButton"}},
                                         {{"wait", 1}},
                                         DumpStep("ad"),
                                         {{"wait", 2}},
                                         DumpStep("after")})));
  json ad = Dump("ad"), after = Dump("after");
  EXPECT_EQ(Text(ad, "TestAd/Card/Format"), "interstitial");
  EXPECT_EQ(ad["views"]["10"], json::array({"MainUI"}));
  EXPECT_TRUE(Logged(ad, "StartWatchVideo"));
  EXPECT_EQ(Node(after, "TestAd/Card/Network"), nullptr);
  ASSERT_EQ(after["ads"]["interstitials"]["shows"].size(), 1u);
  EXPECT_EQ(after["ads"]["interstitials"]["shows"][0]["reward"], true);
}

}  // namespace
