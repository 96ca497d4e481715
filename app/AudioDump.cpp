/*
 * Sets up sound for a run and reports it in dumps. The run mode picks the backend, the game's
 * sound layer is installed after it, and a dump section is registered. That section looks up the
 * current audio system when a dump is made, so it holds no pointer from installation.
 */
#include "app/AudioDump.h"

#include "app/AutomationRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "play/HQSound.h"

engine::AudioSystem* AudioDump::Install(engine::Engine& engine, Mode mode) {
  engine::AudioSystem* audio = nullptr;
  if (mode == Mode::Headless) {
    audio = engine::AudioSystem::Install(engine, engine::AudioSystem::Backend::Recording);
  } else {
    engine::SdlMixerOptions sdl;
    // CI machines have no sound card; offscreen runs mix into nothing.
    if (mode == Mode::Offscreen) sdl.driver = "dummy";
    audio = engine::AudioSystem::Install(engine, engine::AudioSystem::Backend::Sdl, sdl);
  }
  HQSound::Install(engine);
  AutomationRunner::AddDumpSection("audio", [] { return Section(); });
  return audio;
}

nlohmann::ordered_json AudioDump::Section() {
  engine::AudioSystem* audio = engine::AudioSystem::Current();
  // A null value becomes JSON null, so the "audio" key stays in the dump even without an audio
  // system.
  if (!audio) return nullptr;
  nlohmann::ordered_json section;
  section["backend"] = engine::AudioBackendName(audio->backend());
  section["muted"] = audio->muted();
  section["dropped"] = audio->droppedHistory();
  section["outputRestarts"] = audio->outputRestarts();
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const engine::AudioEvent& e : audio->history())
    events.push_back(
        {{"time", e.time}, {"what", e.what}, {"clip", e.clip}, {"loop", e.loop}, {"pan", e.pan}, {"volume", e.volume}});
  section["events"] = events;
  return section;
}
