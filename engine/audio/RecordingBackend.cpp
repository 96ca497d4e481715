/*
 * Stands in for real output by keeping a timeline per voice and a log of plays and stops, without
 * making sound. Time moves only through the `now` values passed in, so a voice ends when
 * CollectFinished is called with a time its timeline counts as past the end. The caller must
 * therefore use one clock throughout.
 */
#include "engine/audio/RecordingBackend.h"

namespace engine {

bool RecordingBackend::Open(std::string& error) { return true; }

bool RecordingBackend::Reopen(const AudioOutputConfig& config, std::string& error) {
  ++reopens_;
  config_ = config;
  // The voices go without "stop" events, and the events logged so far are kept.
  voices_.clear();
  return true;
}

bool RecordingBackend::Play(int voice, const VoiceParams& params, double now) {
  if (!params.clip) return false;
  Voice v;
  v.clip = params.clip->name;
  v.timeline.length = params.clip->length();
  v.timeline.offset = params.startTime;
  v.timeline.startedAt = now;
  v.timeline.loop = params.loop;
  v.pan = params.pan;
  v.volume = params.volume;
  events_.push_back({now, "play", v.clip, params.loop, params.pan, params.volume});
  voices_[voice] = std::move(v);
  return true;
}

void RecordingBackend::Stop(int voice, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  const Voice& v = it->second;
  events_.push_back({now, "stop", v.clip, v.timeline.loop, v.pan, v.volume});
  voices_.erase(it);
}

void RecordingBackend::SetPan(int voice, float pan) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.pan = pan;
}

void RecordingBackend::SetVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void RecordingBackend::SetLoop(int voice, bool loop, double secondsToPassEnd, double now) {
  // The timeline works from `now`, so secondsToPassEnd is not needed here.
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.timeline.SetLoop(loop, now);
}

void RecordingBackend::SetPaused(int voice, bool paused, double now) {
  if (auto it = voices_.find(voice); it != voices_.end()) {
    it->second.paused = paused;
    it->second.timeline.SetPaused(paused, now);
  }
}

void RecordingBackend::CollectFinished(double now, std::vector<int>& finished) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.timeline.Ended(now)) {
      finished.push_back(it->first);
      // erase returns the next entry, which keeps the walk valid. No "stop" is logged for a
      // natural end.
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

// The pointer holds until that voice is stopped, collected or cleared by Reopen.
const RecordingBackend::Voice* RecordingBackend::voice(int id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
