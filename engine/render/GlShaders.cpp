/*
 * Holds the GLSL bodies of the built-in mesh and quad programs as constants and turns a chosen
 * body into complete shader source. Fragment bodies are joined at compile time from shared
 * declaration blocks plus their own code, while the two vertex bodies are single literals.
 * Assemble adds the version line, the precision defaults and, for a fragment stage, the shared
 * helpers, so a lit body compiles only after passing through it. The `in` names of the shared
 * blocks have to match the `out` names of the vertex bodies, because the linker pairs them by
 * name.
 */
#include "engine/render/GlShaders.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace engine::GlShaders {

namespace {

// The parts one after another in one constant, made at compile time, so that programs
// can share declarations and still be plain constants.
template <size_t... N>
constexpr auto Join(const char (&... parts)[N]) {
  // Each N counts its literal's terminating zero, so those are subtracted and one is added back
  // for the whole text. Joining "ab" (N = 3) and "cde" (N = 4) gives 3 + 4 - 2 + 1 = 6: five
  // characters and a zero. The empty braces zero the array, which a constexpr function needs
  // before C++20 and which also supplies the terminator.
  std::array<char, (N + ...) - sizeof...(N) + 1> out{};
  size_t at = 0;
  // The length N - 1 leaves out each literal's own zero. Copied along, the first one would end the
  // text early for anyone reading the result as a C string.
  for (std::string_view part : {std::string_view(parts, N - 1)...})
    for (char c : part) out[at++] = c;
  // The loop stops one short of the end, so the last element is still zero and data() can serve as
  // a C string.
  return out;
}

// Shared by every fragment program: colour space, the studio environment that glossy
// surfaces reflect, and a hash for procedural detail.
const char* const kFragmentCommon = R"GLSL(
const float PI = 3.14159265;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToSrgb(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }
// Linear up to 0.8, then a soft shoulder towards 1, so highlights roll off to white.
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - vec3(0.8), vec3(0.0));
  return min(c, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}
float Luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 Hash3(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  q += dot(q, q.yxz + 33.33);
  return fract((q.xxy + q.yzz) * q.zyx);
}

// A rounded rectangle with soft edges: 1 inside, 0 outside.
float SoftBox(vec2 p, vec2 centre, vec2 halfSize, float corner, float soft) {
  vec2 d = abs(p - centre) - halfSize + vec2(corner);
  float outside = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - corner;
  return 1.0 - smoothstep(-soft, soft, outside);
}

// Linear radiance seen along world direction r (y up): a soft bright top, a pastel
// horizon that shifts hue around the compass, a dim floor, and two softboxes
// overhead that flat glossy surfaces mirror.
vec3 Studio(vec3 r) {
  float up = r.y;
  float az = atan(r.z, r.x + 1e-5);
  vec3 pastel = mix(vec3(1.0, 0.62, 0.80), vec3(0.62, 0.76, 1.0), 0.5 + 0.5 * sin(az));
  pastel = mix(pastel, vec3(0.66, 1.0, 0.84), 0.3 + 0.3 * cos(az * 2.0 + 1.0));
  vec3 top = vec3(0.66, 0.65, 0.65);
  vec3 sky = mix(pastel, top, smoothstep(0.1, 0.8, up));
  vec3 ground = pastel * 0.3;
  vec3 c = mix(ground, sky, smoothstep(-0.3, 0.05, up));
  if (up > 0.2) {
    vec2 p = r.xz / up;
    vec2 key = (p - vec2(-0.15, 0.17)) / vec2(0.04, 0.026);
    float keyShape = SoftBox(p, vec2(-0.15, 0.17), vec2(0.04, 0.026), 0.01, 0.008);
    c += vec3(40.0, 39.0, 38.0) * keyShape * (1.0 - 0.6 * smoothstep(0.2, 1.3, length(key + vec2(0.6, -0.5))));
    c += vec3(16.0, 16.0, 18.0) * SoftBox(p, vec2(0.19, -0.1), vec2(0.006, 0.075), 0.005, 0.006);
    // Light spilling around the key softbox: the broad sheen around its mirror image.
    c += vec3(1.6, 1.55, 1.6) * exp(-dot(key, key) * 0.05);
  }
  return c;
}

// Smooth value noise in [-1, 1]^2.
vec2 Noise2(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  vec2 a = Hash3(i).xy, b = Hash3(i + vec2(1.0, 0.0)).xy;
  vec2 c = Hash3(i + vec2(0.0, 1.0)).xy, d = Hash3(i + vec2(1.0, 1.0)).xy;
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y) * 2.0 - vec2(1.0);
}

// sRGB premultiplied output of a surface whose body covers `coverage` of what lies
// behind it, with light leaving the surface (highlights, reflections) on top: where
// the body is opaque this is the lit surface itself; where it is clear, the
// highlights still cover the background.
vec4 Compose(vec3 bodyLinear, vec3 surfaceLinear, float coverage) {
  vec3 opaque = ToSrgb(Shoulder(bodyLinear + surfaceLinear));
  vec3 glare = ToSrgb(Shoulder(surfaceLinear));
  float glareAlpha = clamp(max(glare.r, max(glare.g, glare.b)), 0.0, 1.0);
  return vec4(opaque * coverage + glare * (1.0 - coverage), coverage + glareAlpha * (1.0 - coverage));
}
)GLSL";

// What the mesh vertex program passes on, as the mesh fragment programs take it.
constexpr char kMeshInputs[] = R"GLSL(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
)GLSL";

// Camera, light, colour, texture and gloss of the lit mesh programs.
constexpr char kLitUniforms[] = R"GLSL(
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec4 uColor;
uniform sampler2D _MainTex;
uniform float _Gloss;
)GLSL";

// What the quad vertex program passes on, and the quad's texture.
constexpr char kQuadInputs[] = R"GLSL(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
)GLSL";

}  // namespace

// The world position is computed once and used both for lighting and for the clip position, so the
// two cannot disagree. The normal leaves here without being normalized: interpolation between
// vertices would shorten it again anyway, so the lit fragment programs normalize it per pixel.
const char* const kMeshVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)GLSL";

constexpr auto kSlimeFragmentText = Join(kMeshInputs, kLitUniforms, R"GLSL(uniform float _Rim;
uniform float _Translucency;
uniform float _Glitter;

out vec4 fragColor;

// One layer of glitter: specks on a grid over the uv, each a tiny mirror with its
// own tilt, so a speck flashes when its reflection meets the light or a softbox.
vec3 GlitterLayer(vec2 uv, float cells, float density, vec3 n, vec3 v, vec3 l, vec3 lightColor) {
  vec2 g = uv * cells;
  vec2 cell = floor(g);
  vec3 h1 = Hash3(cell);
  if (h1.z > density) return vec3(0.0);
  vec2 centre = vec2(0.5) + (h1.xy - vec2(0.5)) * 0.5;
  float d = length(fract(g) - centre);
  float speck = 1.0 - smoothstep(0.1, 0.32, d);
  vec3 tilt = Hash3(cell + vec2(71.3, 19.7)) * 2.0 - vec3(1.0);
  vec3 facet = normalize(n + tilt * 0.85);
  vec3 r = reflect(-v, facet);
  float glintLight = pow(max(dot(r, l), 0.0), 40.0) * Luma(lightColor);
  float glintStudio = max(Luma(Studio(r)) - 1.2, 0.0);
  vec3 hue = vec3(0.5) + 0.5 * cos(6.28318 * (tilt.x + vec3(0.0, 0.33, 0.67)));
  vec3 tint = mix(vec3(1.0), hue, 0.4);
  return tint * speck * (0.06 + 3.0 * glintLight + 0.6 * glintStudio);
}

void main() {
  vec3 n = normalize(vNormal);
  // A faint slow ripple that travels with the surface keeps mirrored lights organic.
  vec2 ripple = Noise2(vUv * 4.0) * 0.7 + Noise2(vUv * 9.0 + vec2(5.2, 1.3)) * 0.3;
  vec3 bend = vec3(ripple.x, 0.0, ripple.y);
  n = normalize(n + (bend - n * dot(bend, n)) * 0.012);
  vec3 v = normalize(uCameraPos - vWorldPos);
  vec3 l = -uLightDir;
  vec3 h = normalize(l + v);
  float nv = clamp(dot(n, v), 0.0, 1.0);
  float nl = dot(n, l);
  float gloss = clamp(_Gloss, 0.0, 1.0);
  float rim = clamp(_Rim, 0.0, 1.0);
  float trans = clamp(_Translucency, 0.0, 1.0);
  float glitter = clamp(_Glitter, 0.0, 1.0);

  vec4 tex = texture(_MainTex, vUv);
  vec3 base = ToLinear(tex.rgb) * ToLinear(uColor.rgb);
  float alpha = clamp(uColor.a * tex.a, 0.0, 1.0);

  // Light scattering inside the jelly lightens it and lets it glow where it faces
  // the light.
  vec3 body = mix(base, vec3(1.0) - (vec3(1.0) - base) * (vec3(1.0) - base), 0.5 * trans);
  float wrap = clamp((nl + 0.6) / 1.6, 0.0, 1.0);
  vec3 ambient = Studio(n) * 0.3;
  vec3 diffuse = body * (uLightColor * wrap * 0.75 + ambient);
  float facing = clamp((nl + 1.0) * 0.5, 0.0, 1.0);
  vec3 tintGlow = pow(max(base, vec3(0.0)), vec3(0.7));
  vec3 glow = trans * tintGlow * (uLightColor * 0.4 * facing * facing + 0.35 * pow(1.0 - nv, 2.0));

  float fresnel = 0.04 + 0.96 * pow(1.0 - nv, 5.0);

  // Wet look: a tight hot highlight over a broad soft sheen.
  float nh = max(dot(n, h), 0.0);
  float sharpPower = mix(400.0, 3000.0, gloss);
  float sharp = pow(nh, sharpPower) * (sharpPower + 8.0) / (8.0 * PI);
  float broad = pow(nh, 24.0) * 32.0 / (8.0 * PI);
  float fh = 0.04 + 0.96 * pow(1.0 - clamp(dot(h, v), 0.0, 1.0), 5.0);
  float lit = smoothstep(0.0, 0.2, nl);
  vec3 specular = uLightColor * lit * fh * (sharp * (0.5 + 0.5 * gloss) + broad * (0.25 + 0.75 * gloss));

  vec3 reflected = Studio(reflect(-v, n)) * fresnel * (0.3 + 0.7 * gloss);
  vec3 rimLight = mix(tintGlow, vec3(1.0), 0.45) * rim * pow(1.0 - nv, 3.0) * 0.9;

  vec3 sparkle = vec3(0.0);
  if (glitter > 0.0) {
    float density = 0.1 + 0.45 * glitter;
    sparkle = GlitterLayer(vUv, 110.0, density, n, v, l, uLightColor) +
              0.7 * GlitterLayer(vUv + vec2(0.37, 0.61), 190.0, density, n, v, l, uLightColor);
    sparkle *= glitter;
  }

  // Seen at a slant, the view crosses more jelly (denser, and bent towards the dim
  // surroundings), so clear slime still shows its edges and dents.
  float slant = smoothstep(0.02, 0.4, 1.0 - nv) * min((1.0 - alpha) * 2.0, 1.0);
  float path = 1.0 / max(nv, 0.25);
  float bodyAlpha = 1.0 - pow(1.0 - alpha, path);
  vec3 bodyLinear = (diffuse + glow) * (1.0 - fresnel) * mix(vec3(1.0), base * 0.6, slant * 0.7);
  vec3 surface = specular + reflected + rimLight + sparkle;
  float coverage = 1.0 - (1.0 - bodyAlpha) * (1.0 - fresnel);
  fragColor = Compose(bodyLinear, surface, coverage);
}
)GLSL");
// Points into a constexpr array with static storage, so it stays valid for the whole run and is
// set before any dynamic initializer executes. The joined text itself is private to this source;
// the header's extern declaration gives the pointer its external linkage.
const char* const kSlimeFragment = kSlimeFragmentText.data();

// Ambient light blends by the normal's height, from the dim colour at n.y = -1 to the bright one
// at n.y = 1. The factor (power + 8) / (8 PI) makes a narrower highlight brighter: scaled by 0.04,
// its peak is about 0.025 at gloss 0 (power 8) and 0.42 at gloss 1 (power 256). The test on nl
// keeps highlights off faces turned away from the light. Compose receives alpha as coverage, so
// highlights remain visible on a transparent surface.
constexpr auto kStandardFragmentText = Join(kMeshInputs, kLitUniforms, R"GLSL(
out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorldPos);
  vec3 l = -uLightDir;
  vec4 tex = texture(_MainTex, vUv);
  vec3 base = ToLinear(tex.rgb) * ToLinear(uColor.rgb);
  float alpha = clamp(uColor.a * tex.a, 0.0, 1.0);
  float gloss = clamp(_Gloss, 0.0, 1.0);

  float nl = max(dot(n, l), 0.0);
  vec3 ambient = mix(vec3(0.18, 0.17, 0.2), vec3(0.42, 0.42, 0.45), n.y * 0.5 + 0.5);
  vec3 diffuse = base * (uLightColor * nl + ambient);
  float power = mix(8.0, 256.0, gloss);
  float nh = max(dot(n, normalize(l + v)), 0.0);
  vec3 specular = uLightColor * (nl > 0.0 ? 1.0 : 0.0) * pow(nh, power) * (power + 8.0) / (8.0 * PI) * 0.04;
  fragColor = Compose(diffuse, specular, alpha);
}
)GLSL");
const char* const kStandardFragment = kStandardFragmentText.data();

// Multiplies the sRGB values directly, with no conversion to linear and no Shoulder, so a white
// uColor reproduces the texture's colours exactly. It declares uColor and _MainTex itself because
// it needs none of the light uniforms. Straight alpha becomes premultiplied at the end: white at
// texture alpha 0.5 and colour alpha 0.5 is written as 0.25 in all four channels.
constexpr auto kUnlitFragmentText = Join(kMeshInputs, R"GLSL(
uniform vec4 uColor;
uniform sampler2D _MainTex;

out vec4 fragColor;

void main() {
  vec4 c = texture(_MainTex, vUv) * uColor;
  fragColor = vec4(c.rgb * c.a, c.a);
}
)GLSL");
const char* const kUnlitFragment = kUnlitFragmentText.data();

// Maps pixels to clip space: on a screen 1920 wide, x = 480 becomes 480 / 1920 * 2 - 1 = -0.5. No
// flip in y is needed, since pixels and clip space both grow upwards. uScreenSize must be non-zero
// in both components because it is a divisor.
const char* const kQuadVertex = R"GLSL(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColor;

void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - vec2(1.0), 0.0, 1.0);
}
)GLSL";

// The colour is already multiplied by alpha on output, so blending has to use a source factor of
// one; a factor of source alpha would apply it twice and darken soft edges.
constexpr auto kQuadFragmentText = Join(kQuadInputs, R"GLSL(
out vec4 fragColor;

void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  fragColor = vec4(c.rgb * c.a, c.a);
}
)GLSL");
const char* const kQuadFragment = kQuadFragmentText.data();

// The nine mask weights add up to 1 (0.2 + 4 * 0.12 + 4 * 0.08), so an even mask passes through
// the blur unchanged; altering one weight means rebalancing the others. The edge term peaks at 1
// where fog is 0.5 and vanishes at 0 and 1, so fully fogged glass shows the plain fog texture.
// Edge and sheen both scale with vColor.a, which lets the quad fade out as a whole.
constexpr auto kGlassFogFragmentText = Join(kQuadInputs, R"GLSL(uniform sampler2D _RendTex;

out vec4 fragColor;

void main() {
  // The mask is coarse: a small blur gives the wiped trail a soft, even edge.
  vec2 texel = 1.0 / vec2(textureSize(_RendTex, 0));
  float m = texture(_RendTex, vUv).a * 0.2;
  m += (texture(_RendTex, vUv + vec2(texel.x, 0.0)).a + texture(_RendTex, vUv - vec2(texel.x, 0.0)).a +
        texture(_RendTex, vUv + vec2(0.0, texel.y)).a + texture(_RendTex, vUv - vec2(0.0, texel.y)).a) * 0.12;
  vec2 d = texel * 1.6;
  m += (texture(_RendTex, vUv + d).a + texture(_RendTex, vUv - d).a + texture(_RendTex, vUv + vec2(d.x, -d.y)).a +
        texture(_RendTex, vUv + vec2(-d.x, d.y)).a) * 0.08;
  float fog = smoothstep(0.1, 0.9, m);

  vec4 f = texture(uTexture, vUv) * vColor;
  // Water pushed aside by the finger gathers along the edge of the trail.
  float edge = fog * (1.0 - fog) * 4.0;
  vec3 colour = mix(f.rgb, vec3(1.0), 0.18 * edge);
  float alpha = clamp(f.a * fog + 0.12 * edge * vColor.a, 0.0, 1.0);

  // Where the glass is clean it still catches a faint diagonal reflection.
  float along = vUv.x * 0.75 + vUv.y * 0.66;
  float sheen = exp(-pow((along - 0.86) / 0.07, 2.0)) * 0.07 + exp(-pow((along - 1.02) / 0.025, 2.0)) * 0.05;
  float clean = (1.0 - fog) * sheen * vColor.a;
  vec3 premultiplied = colour * alpha + vec3(clean) * (1.0 - alpha);
  fragColor = vec4(premultiplied, alpha + clean * (1.0 - alpha));
}
)GLSL");
const char* const kGlassFogFragment = kGlassFogFragmentText.data();

// `fragment` must match the stage `body` was written for, as nothing here checks it, and `gles`
// must match the context that will compile the source. `body` must be a non-null, zero-terminated
// string.
std::string Assemble(const char* body, bool fragment, bool gles) {
  // GLSL accepts nothing but white space and comments ahead of the version directive, so it has to
  // come first.
  std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
  // Precision qualifiers are required by ES and ignored by desktop GLSL.
  s += "precision highp float;\nprecision highp int;\n";
  // The helpers go before the body because GLSL needs a function declared before it is called, and
  // after the precision lines because ES fragment shaders have no default precision for float.
  if (fragment) s += kFragmentCommon;
  s += body;
  return s;
}

}  // namespace engine::GlShaders
