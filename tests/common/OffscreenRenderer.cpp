/*
 * Connects an engine to a GL renderer on an offscreen window and reads the drawn pixels back. The
 * engine's render hook draws into the window, and Shot copies the result out, optionally encoding
 * it to a file. Teardown runs from the users of the renderer down to the window, and each step
 * tolerates an Open that stopped halfway.
 */
#include "tests/common/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Paths.h"

namespace testing_support {

Rgb PixelAt(const engine::Image& image, int x, int yFromTop) {
  // Rows run from the top with four bytes per pixel: in an image 450 wide, (2, 1) starts at byte
  // (450 + 2) * 4 = 1808.
  const uint8_t* p = &image.rgba[(size_t(yFromTop) * size_t(image.width) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

bool OffscreenRenderer::Open(engine::Engine& engine, int width, int height, std::string& error) {
  engine_ = &engine;
  if (!enginetest::OpenOffscreenWindow(platform_, width, height, error)) return false;
  engine.SetScreenSize(platform_.drawableWidth(), platform_.drawableHeight());
  renderer_ = std::make_unique<engine::GlRenderer>();
  if (!renderer_->Init(error)) return false;
  engine::UiSystem::Get().SetRenderer(renderer_.get());
  // The hook captures `this`, so the object must stay in place until Close clears it.
  engine.renderHook = [this] { renderer_->Render(engine_->world(), engine_->screenWidth(), engine_->screenHeight()); };
  return true;
}

void OffscreenRenderer::Close() {
  // The hook and the UI system drop the renderer before it is destroyed, and the renderer goes
  // before the window it draws to.
  if (engine_) engine_->renderHook = nullptr;
  if (auto* ui = engine::UiSystem::TryGet()) ui->SetRenderer(nullptr);
  renderer_.reset();
  platform_.Close();
  engine_ = nullptr;
}

bool OffscreenRenderer::Shot(engine::Image& shot, const std::filesystem::path& keepAs) {
  if (!renderer_ || !renderer_->ReadPixels(shot)) return false;
  if (keepAs.empty()) return true;
  std::string png, error;
  if (!engine::EncodePng(shot, png, &error) || !engine::WriteFileAtomic(keepAs, png, &error)) {
    ADD_FAILURE() << "cannot keep the shot as " << keepAs << ": " << error;
    return false;
  }
  return true;
}

std::filesystem::path OffscreenRenderer::KeepFile(const char* variable, const std::string& name) {
  const char* folder = std::getenv(variable);
  return folder ? std::filesystem::path(folder) / (name + ".png") : std::filesystem::path();
}

}  // namespace testing_support
