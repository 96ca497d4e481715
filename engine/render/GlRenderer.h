#pragma once
// Renderer over OpenGL 3.3 core (or OpenGL ES 3.0) into the current context's
// default framebuffer. Built-in shaders: "Slime/Gloss", "Standard", "Unlit/Texture"
// (also used for "Unlit/Transparent", "Sprites/Default" and "UI/Default"); any other
// shader name draws with "Standard" and is reported once. Quads whose material has the
// shader "UI/GlassFog" draw their texture where the material's "_RendTex" has alpha 1
// and nothing where it has alpha 0. Meshes and textures are kept on the GPU per asset
// and sent again only when their `version` changes (only the dirty rectangle when
// that is all that changed, see Texture2D).
//
// Main thread only, with the context current for every call, the destructor
// included (destroy the renderer before the context).

#include <memory>
#include <string>

#include "engine/render/IRenderer.h"

namespace engine {

class GlRenderer : public IRenderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Checks the context version and builds the programs. False with `error` set when
  // the context is too old or a program does not build; Render then draws nothing.
  bool Init(std::string& error);
  bool initialized() const;

  void Render(World& world, int widthPx, int heightPx) override;
  void SubmitQuad(const QuadCommand& quad) override;
  bool ReadPixels(Image& out) override;
  RenderStats lastFrameStats() const override;

  // With skipUnchanged a frame that would come out exactly as the last drawn one (same
  // size, cameras, light, draw items with their mesh and texture versions, materials
  // and quads) is not drawn again: lastFrameSkipped() tells, and the caller keeps the
  // frame it shows (a window does not swap). Off by default: offscreen runs read the
  // buffer back every frame. Redraw() makes the next frame draw anyway.
  void SetSkipUnchanged(bool skip);
  bool lastFrameSkipped() const;
  void Redraw();

  // Sample count of the default framebuffer (0 without multisampling).
  int samples() const;
  // Meshes and textures currently held on the GPU.
  size_t cachedMeshCount() const;
  size_t cachedTextureCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
