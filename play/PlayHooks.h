#pragma once
// Operations the play screens call on features that live elsewhere (the resource
// cache, the home page's lock flow, interstitial pacing, analytics). The app installs
// the real implementations; until one is installed, a recording stand-in answers:
// it remembers every call (the automation dump lists them) and, for SetMat, runs the
// completion at once with the body's current material; GetAC finds no clip and
// SetAudio loads nothing. LogEvent and StartPlay are remembered and also done for
// real: the event goes to EventLogger, the pacing request to AdsPlayController.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/JsonDump.h"
#include "content/SlimeDialogRoute.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

// Puts the downloaded material of `metaId` on the object's renderer, then runs `done`.
class ISlimeMaterialSource {
 public:
  virtual ~ISlimeMaterialSource() = default;
  virtual void SetMat(engine::GameObject* slime, const std::string& metaId, std::function<void()> done) = 0;
};

// Starts the unlock or download flow for a slime that cannot be played yet.
class ISlimeLockFlow {
 public:
  virtual ~ISlimeLockFlow() = default;
  virtual void onCellClick(const SlimeData& record) = 0;
};

// Interstitial pacing: 0 when play starts, 1 when the slime changes or play ends.
// Without one installed, AdsPlayController paces.
class IPlayPacing {
 public:
  virtual ~IPlayPacing() = default;
  virtual void StartPlay(int where) = 0;
};

// Analytics event with text parameters.
class IPlayEvents {
 public:
  virtual ~IPlayEvents() = default;
  virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
};

// The video unlock dialog (a window of the shell) for a slime locked behind a
// rewarded video, opened from the play scene's wheel.
class IVideoUnlockOpener {
 public:
  virtual ~IVideoUnlockOpener() = default;
  // `window` is the "PlayVideoUnlock" panel the play scene has just opened (never
  // null); hands it `record` (SetData of its dialog) and `route`, through which the
  // dialog closes and, once the slime is unlocked, hands it back to the play scene.
  virtual void OpenVideoUnlock(engine::GameObject* window, const SlimeData& record, SlimeDialogRoute route) = 0;
};

// Slime sound clips from the resource cache and the downloaded packages.
class ISlimeClipLoader {
 public:
  virtual ~ISlimeClipLoader() = default;
  // The cached clip named `fullName` ("<base>_<kind>", maybe with a suffix), or null.
  virtual std::shared_ptr<engine::AudioClip> GetAC(const std::string& fullName) = 0;
  // Loads `fullName` from the downloaded package of `baseName` and puts it on `source`
  // when it has loaded (keep an engine::Ref: the source may be gone by then), then
  // runs `done` when set.
  virtual void SetAudio(engine::AudioSource* source, const std::string& fullName, const std::string& baseName,
                        std::function<void()> done) = 0;
};

// Closes the top view of a window of the shell (the mini games' back buttons).
class IPlayWindows {
 public:
  virtual ~IPlayWindows() = default;
  virtual void CloseView(int distance) = 0;
};

class PlayHooks {
 public:
  struct Call {
    // "SetMat", "onCellClick", "StartPlay", "LogEvent", "GetAC", "SetAudio", "OpenVideoUnlock",
    // "CloseView"
    std::string what;
    std::string arg;  // metaId, pacing index, event name, clip name (SetAudio: "base" parameter) or distance
    std::map<std::string, std::string> parameters;
  };

  static PlayHooks& Instance();

  // Null restores the recording stand-in. The hooks do not own what is installed.
  void SetMaterialSource(ISlimeMaterialSource* s) { materials_ = s; }
  void SetLockFlow(ISlimeLockFlow* f) { lockFlow_ = f; }
  void SetPacing(IPlayPacing* p) { pacing_ = p; }
  void SetEvents(IPlayEvents* e) { events_ = e; }
  void SetClipLoader(ISlimeClipLoader* l) { clipLoader_ = l; }
  void SetVideoUnlockOpener(IVideoUnlockOpener* o) { videoUnlock_ = o; }
  void SetWindows(IPlayWindows* w) { windows_ = w; }

  void SetMat(engine::GameObject* slime, const std::string& metaId, std::function<void()> done);
  void onCellClick(const SlimeData& record);
  void StartPlay(int where);
  void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
  std::shared_ptr<engine::AudioClip> GetAC(const std::string& fullName);
  void SetAudio(engine::AudioSource* source, const std::string& fullName, const std::string& baseName,
                std::function<void()> done);
  // The stand-in only records the record's metaId.
  void OpenVideoUnlock(engine::GameObject* window, const SlimeData& record, SlimeDialogRoute route);
  // The stand-in only records the distance.
  void CloseView(int distance);

  // What the stand-ins received, oldest first.
  const std::vector<Call>& recorded() const { return recorded_; }
  void ClearRecorded() { recorded_.clear(); }
  void Reset();

 private:
  ISlimeMaterialSource* materials_ = nullptr;
  ISlimeLockFlow* lockFlow_ = nullptr;
  IPlayPacing* pacing_ = nullptr;
  IPlayEvents* events_ = nullptr;
  ISlimeClipLoader* clipLoader_ = nullptr;
  IVideoUnlockOpener* videoUnlock_ = nullptr;
  IPlayWindows* windows_ = nullptr;
  std::vector<Call> recorded_;
};
