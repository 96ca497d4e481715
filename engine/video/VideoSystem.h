#pragma once
// Engine service that makes the decoders of every VideoPlayer: the FFmpeg decoder in
// the app, the null decoder (timestamps only, no pixels) in headless runs and tests.
// Chosen once at start-up:
//
//   engine::VideoSystem::Install(engine, /*useNullDecoder=*/headless);
//
// Without an installed system, players use the FFmpeg decoder with default limits.
// Main thread only.

#include <memory>

#include "engine/video/IVideoDecoder.h"

namespace engine {

class Engine;

class VideoSystem {
 public:
  explicit VideoSystem(bool useNullDecoder, VideoLimits limits = {});

  // Installs (or replaces) the engine's video system; the engine owns it.
  static VideoSystem* Install(Engine& engine, bool useNullDecoder, VideoLimits limits = {});
  // The current engine's system, or null when none is installed (or no engine runs).
  static VideoSystem* Current();

  // A fresh decoder for one playback; the caller owns it.
  std::unique_ptr<IVideoDecoder> CreateDecoder() const;
  // Same, for when no system is installed.
  static std::unique_ptr<IVideoDecoder> CreateDefaultDecoder();

  bool useNullDecoder() const { return useNullDecoder_; }
  // Applied to every clip opened after a change.
  VideoLimits limits;

 private:
  bool useNullDecoder_;
};

}  // namespace engine
