#pragma once
// The mediation's real adapters over the sandbox networks: AdsTestFixture plus the
// sandbox networks installed for the test's engine (every fill drawn as `draw`, so a
// share of 0 always fills). Advance runs frames of 1/60 s and waits for the networks'
// worker threads after each, so that their events reach the main thread in the next
// frame.

#include <string>

#include "ads/AdSDKInitializationCoordinator.h"
#include "ads/sdk/OrvaAdNetworkSDKs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "sandbox/SandboxAdNetworks.h"
#include "tests/ads/AdsTestFixture.h"

class SandboxAdsFixture : public AdsTestFixture {
 protected:
  void SetUp() override {
    AdsTestFixture::SetUp();
    AdSDKInitializationCoordinator::ResetForTesting();
    networks = SandboxAdNetworks::Install(engine(), [this] { return draw; });
  }
  void TearDown() override {
    ResetMediation();
    OrvaAdNetworkSDKs::Clear();
    AdSDKInitializationCoordinator::ResetForTesting();
    AdsTestFixture::TearDown();
  }

  void Advance(double seconds) {
    const int frames = int(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      Frame();
      for (auto& [name, network] : networks->networks) network->WaitIdle();
    }
  }

  SandboxAdNetwork& Network(const std::string& name) { return *networks->Network(name); }
  // Settings with a credential, as a configuration would carry them.
  static OrvaMonetizationAdsInitializationSDK& WithAppId(OrvaMonetizationAdsInitializationModel& model,
                                                         OrvaMonetizationAdsPlatform platform,
                                                         const std::string& appId = "app-1") {
    OrvaMonetizationAdsInitializationSDK& s = Settings(model, platform);
    s.app_id = appId;
    return s;
  }

  engine::GameObject* ShownAd() { return engine::GameObject::Find("TestAd"); }
  // Taps a button of the test ad on screen.
  void TapAd(const char* name) {
    engine::GameObject* ad = ShownAd();
    ASSERT_NE(ad, nullptr);
    engine::GameObject* button = ad->FindChild(name);
    ASSERT_TRUE(button && button->activeInHierarchy()) << name;
    button->GetComponent<engine::Button>()->onClick.Invoke();
  }

  SandboxAdNetworks* networks = nullptr;
  double draw = 0.5;
};
