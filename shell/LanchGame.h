#pragma once
// The scene launch flow's start, on the launch scene: fits the launch picture, runs
// the app setup, adds the analytics back-ends (AppsFlyer, Fabric, Facebook), passes
// the login and attribution signals to the MoviePlayer and starts its intro video.
// When the video's first frame is up, the scene object named "Image" (the launch
// picture) is hidden. The MoviePlayer then waits, fades and loads the scene "Main".
// This flow fetches no catalog and logs no launch events. Main thread only.

#include "engine/core/Component.h"

namespace engine {
class UiImage;
}

class LanchGame : public engine::Component {
 public:
  engine::Ref<engine::UiImage> backgroundImage;  // the launch picture
  double enterTime = 0;                          // engine real time (s) when the launch began

  void Start() override;
  void OnDestroy() override;

 private:
  void FitBackground();

  int categoryListener_ = 0;
  int loginListener_ = 0;
  bool subscribed_ = false;
};
