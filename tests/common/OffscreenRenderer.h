#pragma once
// The GL renderer drawing an engine's frames into an offscreen window, for tests that
// look at rendered pixels. Open() sizes the engine's screen to the window, hands the
// renderer to the UI system and renders every frame; Close() undoes all of it and must
// run before the engine goes. Main thread.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/util/Png.h"
#include "tests/engine/OffscreenWindow.h"

namespace engine {
class Engine;
}

namespace testing_support {

// A pixel's colour in 0..255.
struct Rgb {
  int r, g, b;
};

// The pixel at (x, y) pixels from the top-left corner of `image`.
Rgb PixelAt(const engine::Image& image, int x, int yFromTop);

class OffscreenRenderer {
 public:
  // Opens a `width` x `height` window and the renderer for `engine`. False (with `error`)
  // when either cannot be had: pass that to SLIMETOY_REQUIRE_GRAPHICS.
  bool Open(engine::Engine& engine, int width, int height, std::string& error);
  // Safe when Open failed or never ran.
  void Close();

  // The last rendered frame. With `keepAs` set, also writes it there as a PNG. False
  // when there was no frame, or (with a test failure saying why) it could not be written.
  bool Shot(engine::Image& shot, const std::filesystem::path& keepAs = {});
  // "<folder in `variable`>/<name>.png" when that environment variable is set, else empty.
  static std::filesystem::path KeepFile(const char* variable, const std::string& name);

  engine::SdlPlatform& platform() { return platform_; }
  engine::GlRenderer& renderer() { return *renderer_; }

 private:
  engine::Engine* engine_ = nullptr;
  engine::SdlPlatform platform_;
  std::unique_ptr<engine::GlRenderer> renderer_;
};

}  // namespace testing_support
