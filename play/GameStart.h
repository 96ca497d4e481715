#pragma once
// The play scene with the selection wheel: holds the whole catalog and tells the
// play controller which slime to show first. The first one to wake up is the shared
// instance.

#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"

class GameStart : public engine::Component {
 public:
  std::vector<SlimeData> dataArray;  // the catalog, parsed at wake-up
  engine::Ref<engine::GameObject> gameObj;  // carries the SlimeController

  static GameStart* Instance();

  void Awake() override;
  void OnDestroy() override;

  // The record the play controller shows (its slimeIndex, or startIndex before the
  // first switch; an index below 0 counts as 0). Null when the catalog is empty.
  const SlimeData* CurrentSlimeModel() const;

  static void Register(engine::ComponentRegistry& registry);
};
