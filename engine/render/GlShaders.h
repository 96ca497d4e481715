#pragma once
// GLSL sources of the built-in programs. The bodies carry no version line: Assemble
// puts "#version 330 core" (desktop GL 3.3) or "#version 300 es" in front, and the
// bodies use nothing beyond GLSL ES 3.00.
//
// Mesh programs take attributes 0 position, 1 normal, 2 uv (local space) and the
// uniforms uModel, uViewProj, uNormalMatrix, uCameraPos, uLightDir (unit, the way the
// light travels), uLightColor (linear, intensity applied), uColor (sRGB, straight
// alpha), _MainTex and the material floats. Every fragment program writes
// premultiplied alpha in sRGB.

#include <string>

namespace engine::GlShaders {

extern const char* const kMeshVertex;
extern const char* const kSlimeFragment;     // "Slime/Gloss"
extern const char* const kStandardFragment;  // "Standard"
extern const char* const kUnlitFragment;     // "Unlit/Texture"
// 2D quads: attributes 0 position (pixels, bottom-left origin), 1 uv, 2 colour;
// uniform uScreenSize (pixels) and uTexture.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// "UI/GlassFog" quads: uTexture is the fog, _RendTex the mask (alpha 1: fogged).
extern const char* const kGlassFogFragment;

// The source as compiled: version line, precision defaults, the shared helpers (in
// fragment shaders), then `body`.
std::string Assemble(const char* body, bool fragment, bool gles);

}  // namespace engine::GlShaders
