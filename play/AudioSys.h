#pragma once
// The sound player of a play screen: follows the first finger and plays the slime's
// press, slide and release sounds. The first one to wake up is the shared instance.

#include <string>

#include "content/JsonDump.h"
#include "engine/core/Component.h"

class AudioSys : public engine::Component {
 public:
  float centerWidth = 0;  // half the screen width, pixels
  float slideTime = 0;    // game time at which the current touch began, seconds
  std::string soundName;  // base name of the slime's clips
  std::string metaId;
  float standTime = 0;  // seconds the finger has rested
  bool isMove = false;

  static AudioSys* Instance();

  void Awake() override;
  void OnDestroy() override;

  // Takes the slime's sound base name and id.
  void SetAudioFirstName(const SlimeData& record);
  // True when metaId is absent or is neither "bubble" nor "glass".
  bool IsTriggerpSoft() const;

  static void Register(engine::ComponentRegistry& registry);
};
