/*
 * Holds the slime tables and turns them into JSON text: a catalog of the main entries, and a
 * material description for one slime at a time. Small builders pack positional numbers into
 * definitions, and the choice of BuiltIn or Download sets the flag that later decides between null
 * and real URLs in the catalog. The metaId ties the outputs together, as it names the material,
 * the texture path and the download files. The mixture slimes sit in a table of their own, which
 * the catalog does not read.
 */
#include "tools/assetgen/SlimeCatalog.h"

#include <nlohmann/json.hpp>

#include "tools/assetgen/JsonText.h"

using nlohmann::ordered_json;
using shade::Hex;

namespace {

// The four colours are 0xRRGGBB and fill the palette in order. This alpha is separate from the one
// given to Mat: ocean_jelly has 0.6 here and 0.7 there.
LookParams Look(LookKind kind, uint32_t seed, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, double sparkle = 0,
                double alpha = 1) {
  LookParams p;
  p.kind = kind;
  p.seed = seed;
  p.palette[0] = Hex(c0);
  p.palette[1] = Hex(c1);
  p.palette[2] = Hex(c2);
  p.palette[3] = Hex(c3);
  p.sparkle = sparkle;
  p.alpha = alpha;
  return p;
}

// The four surface values come first and the colour last; leaving the colour out gives opaque
// white. For ocean_jelly the arguments mean gloss 1.0, rim 0.75, translucency 0.85, glitter 0,
// then colour 0.75, 0.92, 1.0 with alpha 0.7. They are all doubles, so swapped values still
// compile.
MaterialDef Mat(double gloss, double rim, double translucency, double glitter, double r = 1, double g = 1,
                double b = 1, double a = 1) {
  MaterialDef m;
  m.color[0] = r;
  m.color[1] = g;
  m.color[2] = b;
  m.color[3] = a;
  m.gloss = gloss;
  m.rim = rim;
  m.translucency = translucency;
  m.glitter = glitter;
  return m;
}

// force, springForce, damping, uniformScale, sigma (forceOffset stays at its default).
PhysicsDef Phys(double force, double springForce, double damping, double uniformScale, double sigma) {
  PhysicsDef p;
  p.force = force;
  p.springForce = springForce;
  p.damping = damping;
  p.uniformScale = uniformScale;
  p.sigma = sigma;
  return p;
}

SlimeDef BuiltIn(std::string id, std::string name, std::string sound, std::string type, PhysicsDef physics,
                 MaterialDef material, LookParams look) {
  // The braces follow the member order of SlimeDef, where physics stands before sound, and not the
  // order of the parameters. Id, name, sound and type are all strings, so a mix-up among them
  // would go unnoticed by the compiler.
  return SlimeDef{std::move(id), std::move(name), physics, std::move(sound), std::move(type), true, material, look};
}

SlimeDef Download(std::string id, std::string name, std::string sound, std::string type, PhysicsDef physics) {
  // The empty braces leave material and look at their defaults; false makes CatalogJson write
  // download URLs for the entry.
  return SlimeDef{std::move(id), std::move(name), physics, std::move(sound), std::move(type), false, {}, {}};
}

ordered_json Rounded(double v) {
  // Table values carry at most three decimals; round so the float written is exact.
  return ordered_json(double(int64_t(v * 1000 + (v < 0 ? -0.5 : 0.5))) / 1000);
}

}  // namespace

// The order of the rows is the order of the catalog. Each metaId has to be unique, because two
// rows sharing one would also share a texture path and material name. The Phys numbers show the
// feel: ocean_jelly has springForce 40 with damping 3.5, butter_honey 12 with 8.5. The vector is
// built on the first call, and later calls return the same one.
const std::vector<SlimeDef>& SlimeCatalog::Entries() {
  using K = LookKind;
  // Jelly: springy, little damping. Butter: soft and heavily damped. Fluffy: a wide
  // touch. Crunchy: firm and tight.
  static const std::vector<SlimeDef> entries = {
      BuiltIn("cloud_cream", "Cloud Cream", "fluffy", "Free", Phys(90, 16, 6.5, 1.0, 1.35),
              Mat(0.3, 0.35, 0.1, 0), Look(K::Cloud, 1101, 0xFBF7F0, 0xE2E3EE, 0xFFFFFF, 0xFFFFFF)),
      BuiltIn("galaxy_glitter", "Galaxy Glitter", "squish_glossy", "Free", Phys(100, 14, 6.8, 1.0, 1.0),
              Mat(0.9, 0.55, 0.2, 0.8), Look(K::Galaxy, 1202, 0x0A0B2A, 0x3B2378, 0xC0439A, 0x2FA6D8, 0.7)),
      BuiltIn("neon_lime", "Neon Lime", "squish_glossy", "Free", Phys(120, 22, 7.5, 0.97, 0.95),
              Mat(0.95, 0.65, 0.35, 0.1), Look(K::Neon, 1303, 0x8CFF2E, 0x2E9E1A, 0xF4FF7A, 0xFFFFFF)),
      BuiltIn("strawberry_milk", "Strawberry Milk", "squish_soft", "Free", Phys(95, 12, 6.0, 1.03, 1.15),
              Mat(0.6, 0.3, 0.15, 0), Look(K::Strawberry, 1404, 0xF7B3C4, 0xFFF4F4, 0xEA6F8C, 0xF3D27B)),
      BuiltIn("ocean_jelly", "Ocean Jelly", "jelly", "Free", Phys(120, 40, 3.5, 0.95, 0.9),
              Mat(1.0, 0.75, 0.85, 0, 0.75, 0.92, 1.0, 0.7),
              Look(K::Jelly, 1505, 0x7FD3F0, 0x5FB7EA, 0xE8FBFF, 0xFFFFFF, 0, 0.6)),
      BuiltIn("butter_honey", "Butter Honey", "butter", "Free", Phys(80, 12, 8.5, 1.08, 1.2),
              Mat(0.45, 0.2, 0.1, 0), Look(K::Butter, 1606, 0xF8D66A, 0xFDEDB0, 0xE8A33B, 0xFFFFFF)),
      BuiltIn("marble_mint", "Mint Marble", "squish_glossy", "Video", Phys(100, 15, 6.8, 1.0, 1.05),
              Mat(0.85, 0.3, 0.15, 0), Look(K::Marble, 1707, 0xA8ECD2, 0xFFFFFF, 0x3AA88A, 0xC9F5E4)),
      Download("cotton_candy", "Cotton Candy", "fluffy", "Free", Phys(85, 15, 6.5, 1.02, 1.4)),
      BuiltIn("unicorn_glitter", "Unicorn Glitter", "crunchy", "Video", Phys(130, 45, 9.0, 0.92, 0.85),
              Mat(0.85, 0.45, 0.2, 1.0), Look(K::Glitter, 1909, 0xFFC8E6, 0xC8D8FF, 0xC9F7E8, 0xFFE08A, 1.0)),
      BuiltIn("pastel_dream", "Pastel Dream", "squish_soft", "Free", Phys(95, 13, 6.2, 1.02, 1.1),
              Mat(0.7, 0.35, 0.2, 0.1), Look(K::Pastel, 2010, 0xFFD1DC, 0xE4C8F7, 0xBFE3FF, 0xC8F5DC, 0.2)),
      Download("blue_raspberry", "Blue Raspberry Jelly", "jelly", "Video", Phys(120, 38, 3.6, 0.95, 0.9)),
      BuiltIn("lavender_fluff", "Lavender Fluff", "fluffy", "Video", Phys(90, 17, 6.8, 1.0, 1.35),
              Mat(0.25, 0.4, 0.1, 0), Look(K::Cloud, 2212, 0xDCCBF5, 0xB59CE3, 0xFBF1FF, 0xFFFFFF)),
      BuiltIn("crystal_clear", "Crystal Clear", "jelly", "Video", Phys(130, 50, 3.0, 0.92, 0.85),
              Mat(1.0, 0.8, 0.95, 0.1, 0.95, 0.98, 1.0, 0.6),
              Look(K::Jelly, 2313, 0xEEF8FF, 0xDFF0FB, 0xFFFFFF, 0xFFFFFF, 0.15, 0.55)),
      Download("cookie_crunch", "Cookie Crunch", "crunchy", "Video", Phys(135, 48, 9.5, 0.9, 0.8)),
      BuiltIn("rose_marble", "Rose Gold Marble", "squish_glossy", "Video", Phys(105, 15, 7.0, 1.0, 1.0),
              Mat(0.85, 0.35, 0.15, 0.3), Look(K::Marble, 2515, 0xF4C9CF, 0xFFFAFA, 0xC99A5B, 0xEAB3BD, 0.25)),
      Download("matcha_latte", "Matcha Latte", "butter", "Free", Phys(82, 12, 8.2, 1.06, 1.2)),
      BuiltIn("neon_berry", "Neon Berry", "squish_glossy", "Video", Phys(115, 21, 7.2, 0.97, 0.95),
              Mat(0.95, 0.6, 0.3, 0.15), Look(K::Neon, 2717, 0xFF2FB4, 0x6A1A9E, 0xFFB3F0, 0xFFFFFF, 0.2)),
      Download("lemon_fizz", "Lemon Fizz", "crunchy", "Video", Phys(128, 44, 9.0, 0.93, 0.9)),
      BuiltIn("peach_sorbet", "Peach Sorbet", "squish_soft", "Video", Phys(90, 12, 6.0, 1.04, 1.2),
              Mat(0.65, 0.3, 0.2, 0), Look(K::Pastel, 2919, 0xFFCFAE, 0xFFB3A7, 0xFFE4B8, 0xFFD6E0)),
      Download("midnight_sparkle", "Midnight Sparkle", "squish_glossy", "Video", Phys(100, 14, 6.8, 1.0, 1.0)),
      Download("bubblegum_pop", "Bubblegum Pop", "squish_soft", "Video", Phys(100, 13, 6.0, 1.0, 1.1)),
      Download("caramel_drizzle", "Caramel Drizzle", "butter", "Video", Phys(75, 11, 9.0, 1.1, 1.25)),
  };
  return entries;
}

// These rows use BuiltIn because they need a material and a look, but being outside Entries they
// do not appear in CatalogJson. TexturePath and MaterialJson take them like any other definition.
// Sparkle is not limited to 1: mixsequin uses 1.3.
const std::vector<SlimeDef>& SlimeCatalog::MixtureSlimes() {
  using K = LookKind;
  // Their physics come from the catalog reader; only the look is made here.
  static const std::vector<SlimeDef> slimes = {
      BuiltIn("mixstar", "star slime", "starbox", "Free", PhysicsDef{}, Mat(1.0, 0.7, 0.8, 0.6, 1.0, 0.95, 0.8, 0.75),
              Look(K::Jelly, 3101, 0xFFF1C2, 0xFFE39A, 0xFFFBE8, 0xFFD34D, 0.6, 0.62)),
      BuiltIn("mixdiamond", "diamond slime", "mixdiamond", "Free", PhysicsDef{},
              Mat(1.0, 0.8, 0.85, 0.7, 0.88, 0.96, 1.0, 0.7),
              Look(K::Jelly, 3202, 0xD8F1FF, 0xBFE6FF, 0xFFFFFF, 0xCFE8FF, 0.8, 0.58)),
      BuiltIn("mixsequin", "sequin slime", "mixsequin", "Free", PhysicsDef{}, Mat(0.85, 0.45, 0.2, 1.0),
              Look(K::Glitter, 3303, 0xFDE2F3, 0xE6E0FF, 0xD9F6FF, 0xFFD46B, 1.3)),
  };
  return slimes;
}

// The path carries no file extension: cloud_cream gives Textures/slimes/cloud_cream. MaterialJson
// writes this same string, so a change here also changes what the materials refer to.
std::string SlimeCatalog::TexturePath(const SlimeDef& slime) { return "Textures/slimes/" + slime.metaId; }

std::string SlimeCatalog::CatalogJson() {
  // An ordered_json object keeps its keys in insertion order, so the assignments below fix the
  // layout of the text; moving one changes the output bytes.
  ordered_json list = ordered_json::array();
  for (const SlimeDef& s : Entries()) {
    ordered_json e;
    e["metaId"] = s.metaId;
    e["displayName"] = s.displayName;
    // A braced list of string and value pairs becomes a JSON object, here with six number fields.
    e["physics"] = {{"force", Rounded(s.physics.force)},
                    {"forceOffset", Rounded(s.physics.forceOffset)},
                    {"springForce", Rounded(s.physics.springForce)},
                    {"damping", Rounded(s.physics.damping)},
                    {"uniformScale", Rounded(s.physics.uniformScale)},
                    {"sigma", Rounded(s.physics.sigma)}};
    // Downloaded entries name a material too, although their material in this table is only the
    // default one.
    e["material"] = s.metaId;
    e["sound"] = s.sound;
    if (s.builtIn) {
      // Both keys are written in either case, so the entries all have the same shape. For
      // cookie_crunch the other branch appends /packages/cookie_crunch.zip and
      // /previews/cookie_crunch.png to kContentBase.
      e["resourceURL"] = nullptr;
      e["previewURL"] = nullptr;
    } else {
      e["resourceURL"] = std::string(kContentBase) + "/packages/" + s.metaId + ".zip";
      e["previewURL"] = std::string(kContentBase) + "/previews/" + s.metaId + ".png";
    }
    e["type"] = s.type;
    // Neither this nor mixObjects depends on the table; they are the same for every entry.
    e["slimeType"] = 0;
    e["mixObjects"] = nullptr;
    list.push_back(std::move(e));
  }
  ordered_json root;
  root["slime"] = std::move(list);
  return JsonText::Write(root);
}

// Reads only the metaId and material of the slime. The palette, sparkle and alpha of its look do
// not reach this text.
std::string SlimeCatalog::MaterialJson(const SlimeDef& s) {
  ordered_json m;
  m["shader"] = "Slime/Gloss";
  // Plain numbers in braces become a JSON array, in the order red, green, blue, alpha.
  m["color"] = {Rounded(s.material.color[0]), Rounded(s.material.color[1]), Rounded(s.material.color[2]),
                Rounded(s.material.color[3])};
  m["textures"] = {{"_MainTex", TexturePath(s)}};
  m["floats"] = {{"_Gloss", Rounded(s.material.gloss)},
                 {"_Rim", Rounded(s.material.rim)},
                 {"_Translucency", Rounded(s.material.translucency)},
                 {"_Glitter", Rounded(s.material.glitter)}};
  return JsonText::Write(m);
}
