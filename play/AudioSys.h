#pragma once
// The sound player of a play screen: follows the first finger and plays the slime's
// press, slide and release sounds through one audio source, panned with the finger
// from left to right. The first one to wake up is the shared instance.
//
// Clips are "<soundName>_<kind>" (kinds: 1 press, 2 slide, 3 release); in the bubble
// game a random "_1" or "_2" follows. A clip comes from the clip cache, else the
// built-in resource "Audio/<soundName>/<clip>", else the downloaded package (which
// puts it on the source when it has loaded; until then the source keeps its clip).
//
// Touch response, in LateUpdate (after the frame's Update and physics work), from
// the first touch only:
//   down        press sound, once (bubble game: only with pressure above 2.0)
//   moving      the slide sound loops once the finger moves at 301 px/s or faster
//               and nothing sounds
//   resting     more than 0.1 s without moving stops the sound (not in the bubble game)
//   lifted      stops the sound; a touch held more than 0.2 s plays the release
//               sound on a soft slime (not in the bubble or glass game)
// Main thread only.

#include <string>

#include "content/JsonDump.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class AudioSys : public engine::Component {
 public:
  static constexpr int kPress = 1;
  static constexpr int kSlide = 2;
  static constexpr int kRelease = 3;
  static constexpr float kSlideSpeed = 301;       // pixels per second
  static constexpr float kRestSeconds = 0.1f;     // rest before the slide sound stops
  static constexpr float kReleaseSeconds = 0.2f;  // touch length before a release sound
  static constexpr float kBubblePressure = 2.0f;  // bubble game: press sound above this

  engine::Ref<engine::AudioSource> aus;  // the object's source (added at start when missing)
  float centerWidth = 0;                 // half the screen width, pixels
  float slideTime = 0;                   // game time at which the current touch began, seconds
  std::string soundName;                 // base name of the slime's clips
  std::string metaId;
  float standTime = 0;  // seconds the finger has rested
  bool isMove = false;  // a touch has begun and not ended

  static AudioSys* Instance();

  void Awake() override;
  // Takes the source, restarts audio output and resets the touch state.
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Takes the slime's sound base name and id; the clip is chosen on the next sound.
  void SetAudioFirstName(const SlimeData& record);
  // True when metaId is absent or is neither "bubble" nor "glass".
  bool IsTriggerpSoft() const;
  // A bubble pop: "bubble_1" (with the bubble game's suffix), once.
  void palyAus();
  // Puts the clip of `kind` for `baseName` on the source (stopping it first). An
  // empty base name takes the play screen's current slime's and keeps it.
  void setAudioClip(const std::string& baseName, int kind);
  // "<base>_<kind>", plus "_1" or "_2" (even odds, fresh random seed) when metaId is
  // "bubble".
  std::string ClipName(const std::string& base, int kind) const;

  static void Register(engine::ComponentRegistry& registry);
};
