#pragma once
// Operations the play screens call on features that live elsewhere (the resource
// cache, the home page's lock flow, interstitial pacing, analytics). The app installs
// the real implementations; until one is installed, a recording stand-in answers:
// it remembers every call (the automation dump lists them) and, for SetMat, runs the
// completion at once with the body's current material. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/JsonDump.h"

namespace engine {
class GameObject;
}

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

class PlayHooks {
 public:
  struct Call {
    std::string what;  // "SetMat", "onCellClick", "StartPlay", "LogEvent"
    std::string arg;   // metaId, pacing index or event name
    std::map<std::string, std::string> parameters;
  };

  static PlayHooks& Instance();

  // Null restores the recording stand-in. The hooks do not own what is installed.
  void SetMaterialSource(ISlimeMaterialSource* s) { materials_ = s; }
  void SetLockFlow(ISlimeLockFlow* f) { lockFlow_ = f; }
  void SetPacing(IPlayPacing* p) { pacing_ = p; }
  void SetEvents(IPlayEvents* e) { events_ = e; }

  void SetMat(engine::GameObject* slime, const std::string& metaId, std::function<void()> done);
  void onCellClick(const SlimeData& record);
  void StartPlay(int where);
  void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

  // What the stand-ins received, oldest first.
  const std::vector<Call>& recorded() const { return recorded_; }
  void ClearRecorded() { recorded_.clear(); }
  void Reset();

 private:
  ISlimeMaterialSource* materials_ = nullptr;
  ISlimeLockFlow* lockFlow_ = nullptr;
  IPlayPacing* pacing_ = nullptr;
  IPlayEvents* events_ = nullptr;
  std::vector<Call> recorded_;
};
