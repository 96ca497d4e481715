#include "play/PlayHooks.h"

#include "ads/AdsPlayController.h"
#include "analytics/EventLogger.h"
#include "engine/core/Singleton.h"

PlayHooks& PlayHooks::Instance() { return engine::Singleton<PlayHooks>::Instance(); }

void PlayHooks::SetMat(engine::GameObject* slime, const std::string& metaId, std::function<void()> done) {
  if (materials_) {
    materials_->SetMat(slime, metaId, std::move(done));
    return;
  }
  recorded_.push_back({"SetMat", metaId, {}});
  // Runs before SetMat returns, so the caller's state must be ready beforehand; calls that `done`
  // makes are recorded after this one.
  if (done) done();
}

void PlayHooks::onCellClick(const SlimeData& record) {
  if (lockFlow_) {
    lockFlow_->onCellClick(record);
    return;
  }
  recorded_.push_back({"onCellClick", record.metaId, {}});
}

void PlayHooks::StartPlay(int where) {
  if (pacing_) {
    pacing_->StartPlay(where);
    return;
  }
  // The index is kept as text: StartPlay(1) gives arg "1".
  recorded_.push_back({"StartPlay", std::to_string(where), {}});
  AdsPlayController::Instance().StartPlay(where);
}

void PlayHooks::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  if (events_) {
    events_->LogEvent(name, parameters);
    return;
  }
  recorded_.push_back({"LogEvent", name, parameters});
  EventLogger::Instance().LogEvent(name, parameters);
}

std::shared_ptr<engine::AudioClip> PlayHooks::GetAC(const std::string& fullName) {
  // A null from the loader is passed on as it is, without an entry.
  if (clipLoader_) return clipLoader_->GetAC(fullName);
  recorded_.push_back({"GetAC", fullName, {}});
  return nullptr;
}

void PlayHooks::SetAudio(engine::AudioSource* source, const std::string& fullName, const std::string& baseName,
                         std::function<void()> done) {
  if (clipLoader_) {
    clipLoader_->SetAudio(source, fullName, baseName, std::move(done));
    return;
  }
  // `done` is dropped here, so a caller must not depend on it running.
  recorded_.push_back({"SetAudio", fullName, {{"base", baseName}}});
}

void PlayHooks::OpenVideoUnlock(engine::GameObject* window, const SlimeData& record, SlimeDialogRoute route) {
  if (videoUnlock_) {
    videoUnlock_->OpenVideoUnlock(window, record, std::move(route));
    return;
  }
  recorded_.push_back({"OpenVideoUnlock", record.metaId, {}});
}

void PlayHooks::CloseView(int distance) {
  if (windows_) {
    windows_->CloseView(distance);
    return;
  }
  recorded_.push_back({"CloseView", std::to_string(distance), {}});
}

void PlayHooks::Reset() {
  materials_ = nullptr;
  lockFlow_ = nullptr;
  pacing_ = nullptr;
  events_ = nullptr;
  clipLoader_ = nullptr;
  videoUnlock_ = nullptr;
  windows_ = nullptr;
  recorded_.clear();
}
