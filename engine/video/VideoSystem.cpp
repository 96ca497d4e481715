/*
 * Decides which decoder class a clip gets: the flag given at construction settles it for
 * CreateDecoder, while the static default path ignores the flag.
 */
#include "engine/video/VideoSystem.h"

#include "engine/core/Engine.h"
#include "engine/video/FfmpegDecoder.h"
#include "engine/video/NullDecoder.h"

namespace engine {

// In limits(limits) the outer name is the member and the inner one the parameter that hides it.
VideoSystem::VideoSystem(bool useNullDecoder, VideoLimits limits) : limits(limits), useNullDecoder_(useNullDecoder) {}

VideoSystem* VideoSystem::Install(Engine& engine, bool useNullDecoder, VideoLimits limits) {
  return engine.InstallService(std::make_shared<VideoSystem>(useNullDecoder, limits));
}

VideoSystem* VideoSystem::Current() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->Service<VideoSystem>() : nullptr;
}

std::unique_ptr<IVideoDecoder> VideoSystem::CreateDecoder() const {
  if (useNullDecoder_) return std::make_unique<NullDecoder>();
  return std::make_unique<FfmpegDecoder>();
}

std::unique_ptr<IVideoDecoder> VideoSystem::CreateDefaultDecoder() { return std::make_unique<FfmpegDecoder>(); }

}  // namespace engine
