// slimetoy-previews: renders the catalog's preview pictures "preview/<id>" with the
// engine itself, offscreen, from each built-in slime's material on the slime mesh.
//   slimetoy-previews --out DIR     write DIR/preview/<id>.png
//   slimetoy-previews --check DIR   render again and compare with DIR/preview (a small
//                                   tolerance: GPU drivers may round differently)
//   slimetoy-previews --packages DIR  the downloadable slimes the same way, each from its
//                                   package DIR/packages/<id>.zip, into DIR/previews/<id>.png,
//                                   so that the home grid shows one size and style; without
//                                   a display the pictures already there are kept

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/ContentHooks.h"
#include "app/RegisterComponents.h"
#include "content/JsonDump.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "play/SlimeContainer.h"

namespace fs = std::filesystem;

namespace {

// The offscreen display, the engine's screen and the rendered picture all use this one edge
// length, and the touch point is a share of it, so they stay in step when it changes.
constexpr int kSize = 256;

int Usage() {
  std::fprintf(stderr, "usage: slimetoy-previews --out DIR | --check DIR\n");
  return 2;
}

// The slimes whose looks are built in, or (`downloadable`) come in packages.
std::vector<SlimeData> CatalogSlimes(bool downloadable, std::string& error) {
  std::vector<SlimeData> out;
  auto catalog = JsonDump().Parse(&error);
  if (!catalog) return out;
  for (const SlimeData& s : catalog->slime)
    if (bool(s.resourceURL) == downloadable && s.metaId != "bubble" && s.metaId != "glass") out.push_back(s);
  return out;
}

// The slime's renderer wears the material of its package.
bool WearsPackageLook(engine::World& w, const std::string& id) {
  for (engine::MeshRenderer* r : w.FindObjectsOfType<engine::MeshRenderer>())
    if (auto m = r->sharedMaterial(); m && m->name == id) return true;
  return false;
}

// A slime seen from above and in front, dented by a resting finger.
bool RenderPreview(engine::Engine& e, engine::GlRenderer& renderer, SlimeData slime, engine::Image& out) {
  e.world().DestroySceneObjects();
  engine::World& w = e.world();
  engine::GameObject* cam = w.CreateObject("Preview Camera");
  cam->tag = "MainCamera";
  cam->transform()->localPosition = {0, 12.8f, -7.2f};
  cam->transform()->SetLocalEulerAngles({61, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = {0.97f, 0.93f, 0.95f, 1};
  engine::GameObject* light = w.CreateObject("Light");
  light->transform()->SetLocalEulerAngles({50, -30, 0});
  light->AddComponent<engine::Light>();

  // Every slime shows in the normal template: its material and physics on the sheet.
  slime.slimeType = SlimeModelType::Normal;
  auto tmpl = e.resources().Load<engine::Template>("Prefabs/Game/SlimeContainer");
  if (!tmpl) return false;
  engine::GameObject* root = engine::InstantiateNamed(tmpl);
  root->GetComponent<SlimeContainer>()->SetModel(slime);

  const double dt = 1.0 / 60.0;
  e.Frame(dt);
  if (slime.resourceURL) {
    // The package is read off the main thread: wait for it in wall-clock time.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!WearsPackageLook(w, slime.metaId) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      e.Frame(dt);
    }
    if (!WearsPackageLook(w, slime.metaId)) return false;
  }
  // A finger rests a little off centre for a moment, then lets go: a soft dent.
  engine::Vector2 at(kSize * 0.58f, kSize * 0.55f);
  engine::Touch t;
  t.fingerId = 0;
  t.position = at;
  t.phase = engine::TouchPhase::Began;
  e.input().SetTouches({t});
  e.Frame(dt);
  t.phase = engine::TouchPhase::Stationary;
  for (int i = 0; i < 12; ++i) {
    e.input().SetTouches({t});
    e.Frame(dt);
  }
  e.input().SetTouches({});
  e.Frame(dt);
  renderer.Render(w, kSize, kSize);
  return renderer.ReadPixels(out);
}

// `meanAbs` is on the 0 to 255 channel scale, averaged over all four channels; `farShare` is a
// fraction from 0 to 1.
struct Compared {
  double meanAbs;
  double farShare;  // pixels with a channel off by more than 24
};

Compared Compare(const engine::Image& a, const engine::Image& b) {
  // A different size gets the largest possible difference, which is over both limits in main. It
  // must return here, because the loop indexes both images by the size of `a`.
  if (a.width != b.width || a.height != b.height) return {255, 1};
  double sum = 0;
  size_t far = 0, n = size_t(a.width) * a.height;
  for (size_t i = 0; i < n; ++i) {
    // The largest channel difference decides, so a pixel counts as far off once at most, however
    // many of its channels differ.
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
      int d = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
      sum += d;
      worst = std::max(worst, d);
    }
    far += worst > 24;
  }
  return {sum / (n * 4.0), double(far) / double(n)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string mode = argv[1];
  fs::path dir = argv[2];
  if (mode != "--out" && mode != "--check" && mode != "--packages") return Usage();
  const bool packages = mode == "--packages";
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

  engine::SdlPlatform platform;
  engine::PlatformOptions po;
  po.width = kSize;
  po.height = kSize;
  po.offscreen = true;
  po.vsync = false;
  std::string error;
  if (!platform.Open(po, error)) {
    std::fprintf(stderr, "slimetoy-previews: cannot open an offscreen display: %s\n", error.c_str());
    // The painted pictures of the package generator stay in place.
    return packages ? 0 : 1;
  }
  int failures = 0;
  {
    engine::GlRenderer renderer;
    if (!renderer.Init(error)) {
      std::fprintf(stderr, "slimetoy-previews: %s\n", error.c_str());
      return 1;
    }
    char tmpl[] = "/tmp/slimetoy-previews-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    fs::path data = tmpl;
    engine::EngineOptions eo;
    eo.assetsRoot = SLIMETOY_SOURCE_ASSETS;
    eo.persistentDataPath = data;
    eo.screenWidth = kSize;
    eo.screenHeight = kSize;
    {
      engine::Engine e(eo);
      RegisterAllProductComponents(e.registry());
      auto slimes = CatalogSlimes(packages, error);
      if (slimes.empty()) {
        std::fprintf(stderr, "slimetoy-previews: no slimes to render: %s\n", error.c_str());
        return 1;
      }
      if (packages) {
        // The packages go where a download would have stored them.
        InstallContentHooks();
        for (const SlimeData& s : slimes) {
          std::error_code ec;
          fs::copy_file(dir / "packages" / (s.metaId + ".zip"), data / s.metaId, fs::copy_options::overwrite_existing,
                        ec);
          if (ec) std::fprintf(stderr, "slimetoy-previews: no package for %s: %s\n", s.metaId.c_str(), ec.message().c_str());
        }
      }
      for (const SlimeData& s : slimes) {
        engine::Image image;
        if (!RenderPreview(e, renderer, s, image)) {
          std::fprintf(stderr, "slimetoy-previews: cannot render %s\n", s.metaId.c_str());
          ++failures;
          continue;
        }
        fs::path file = packages ? dir / "previews" / (s.metaId + ".png") : dir / "preview" / (s.metaId + ".png");
        if (mode != "--check") {
          std::string png;
          std::error_code ec;
          fs::create_directories(file.parent_path(), ec);
          if (!engine::EncodePng(image, png, &error) || !engine::WriteFileAtomic(file, png, &error)) {
            std::fprintf(stderr, "slimetoy-previews: %s: %s\n", file.c_str(), error.c_str());
            ++failures;
          }
          continue;
        }
        std::string bytes;
        engine::Image stored;
        if (!engine::ReadFile(file, bytes, &error) || !engine::DecodePng(bytes, stored, &error)) {
          std::printf("out of date: %s (%s)\n", file.c_str(), error.c_str());
          ++failures;
          continue;
        }
        Compared c = Compare(image, stored);
        if (c.meanAbs > 1.5 || c.farShare > 0.005) {
          std::printf("out of date: %s (mean difference %.2f, %.2f%% of pixels far off)\n", file.c_str(), c.meanAbs,
                      c.farShare * 100);
          ++failures;
        }
      }
      if (failures == 0)
        std::printf("%s %zu previews in %s\n", mode == "--check" ? "checked" : "wrote", slimes.size(),
                    (dir / (packages ? "previews" : "preview")).c_str());
      if (packages) UninstallContentHooks();
    }
    fs::remove_all(data);
  }
  if (failures && mode == "--check") std::printf("run slimetoy-previews --out %s\n", dir.c_str());
  // A package preview that did not render keeps the generator's painted one; the
  // build goes on (the content tests compare the pictures).
  if (packages) return 0;
  return failures ? 1 : 0;
}
