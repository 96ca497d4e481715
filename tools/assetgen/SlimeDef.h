#pragma once
// Plain descriptions of the generated slimes: catalog values, material values and
// the look their texture is painted with.

#include <cstdint>
#include <string>

#include "tools/assetgen/ShadeMath.h"

enum class LookKind { Cloud, Marble, Glitter, Pastel, Neon, Jelly, Galaxy, Butter, Strawberry };

struct LookParams {
  LookKind kind = LookKind::Cloud;
  uint32_t seed = 1;
  // Meaning per kind; see SlimeLooks.
  shade::Rgb palette[4];
  double sparkle = 0;  // amount of glitter specks or sparkles, 0 none, 1 plenty
  double alpha = 1;    // body opacity of the texture
};

struct PhysicsDef {
  double force = 260;
  double forceOffset = 0.001;
  double springForce = 2;
  double damping = 0.9;
  double uniformScale = 1;
  double sigma = 1;
};

struct MaterialDef {
  double color[4] = {1, 1, 1, 1};
  double gloss = 0.7;
  double rim = 0.3;
  double translucency = 0.1;
  double glitter = 0;
};

struct SlimeDef {
  std::string metaId;
  std::string displayName;
  PhysicsDef physics;
  std::string sound;
  std::string type;     // "Free" or "Video"
  bool builtIn = true;  // false: downloadable, no built-in material or texture
  MaterialDef material;
  LookParams look;
};
