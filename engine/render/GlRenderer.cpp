/*
 * Draws a world's cameras and then the submitted quads into the default framebuffer with OpenGL.
 * Init has to succeed first, with a GL context current. Quads wait in a queue until the next
 * Render, which may skip a frame whose fingerprint equals that of the last one; otherwise it drops
 * cache entries of dead assets, draws the cameras in list order and puts the quads on top. GPU
 * copies of meshes and textures sit in caches keyed by asset address, and MeshFor and TextureFor
 * refresh them on use when the asset's version has moved. ReadPixels returns what the latest
 * Render drew.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/Log.h"

namespace engine {

namespace {

// The programs a mesh material can select through Resolve. The two quad programs are chosen in
// DrawQuads instead.
enum class ProgramKind { Slime, Standard, Unlit };

// A linked program and its uniform locations. A location stays -1 when the program has no such
// uniform, and GL ignores writes to -1, so the drawing code can set the same uniforms for every
// program.
struct GlProgram {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMatrix = -1, cameraPos = -1, lightDir = -1, lightColor = -1;
  GLint color = -1, mainTex = -1, gloss = -1, rim = -1, translucency = -1, glitter = -1;
  GLint screenSize = -1, texture = -1, rendTex = -1;
};

// GPU side of one mesh. The cache key is a bare address, so `owner` is what tells whether the mesh
// it was made for still lives. `version` is the asset version last sent, and vertexCount the size
// the buffer storage was allocated for.
struct MeshGpu {
  std::weak_ptr<Mesh> owner;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ebo = 0;
  size_t vertexCount = 0;
  bool dynamic = false;
  std::vector<uint32_t> indices;                  // as sent: every submesh, bad triangles dropped
  std::vector<std::pair<size_t, size_t>> ranges;  // per submesh: first index, index count
};

// GPU side of one texture, with the same owner and version rules as MeshGpu. The size is that of
// the allocated storage, which decides whether new pixels can overwrite it in place.
struct TextureGpu {
  std::weak_ptr<Texture2D> owner;
  uint64_t version = 0;
  GLuint id = 0;
  int width = 0, height = 0;
};

// One corner of a quad as it lies in the vertex buffer: position in pixels, texture coordinates,
// colour. The attribute pointers set in Init follow this layout, so the two have to change
// together.
struct QuadVertex {
  float x, y, u, v, r, g, b, a;
};

// Approximates the conversion from display to linear colour with a power of 2.2: 0.5 becomes about
// 0.218. Negative channels are raised to 0 first, because pow of a negative base with this
// exponent is NaN. Alpha is dropped.
Vector3 LinearColor(const Color& c) {
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
          std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// On success `out` holds a shader the caller has to delete; on failure the shader is already
// deleted, `out` is untouched and `error` holds the driver's log.
bool CompileShader(GLenum type, const std::string& source, GLuint& out, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one byte, so there is a terminated string even when the driver reports an empty
    // log. Going through c_str() afterwards cuts the text at the first NUL.
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = log.c_str();
    glDeleteShader(s);
    return false;
  }
  out = s;
  return true;
}

// Compiles both stages, links them and looks up the uniforms. `out` is written only after the link
// has succeeded, and the failure paths delete what was created so far and name the stage in
// `error`.
bool LinkProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles, GlProgram& out,
                 std::string& error) {
  GLuint vs = 0, fs = 0;
  std::string why;
  if (!CompileShader(GL_VERTEX_SHADER, GlShaders::Assemble(vertexBody, false, gles), vs, why)) {
    error = std::string("shader ") + name + " (vertex): " + why;
    return false;
  }
  if (!CompileShader(GL_FRAGMENT_SHADER, GlShaders::Assemble(fragmentBody, true, gles), fs, why)) {
    glDeleteShader(vs);
    error = std::string("shader ") + name + " (fragment): " + why;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program, so nobody
  // has to keep the shader names.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("shader ") + name + " (link): " + log.c_str();
    glDeleteProgram(p);
    return false;
  }
  out.id = p;
  auto loc = [p](const char* u) { return glGetUniformLocation(p, u); };
  out.model = loc("uModel");
  out.viewProj = loc("uViewProj");
  out.normalMatrix = loc("uNormalMatrix");
  out.cameraPos = loc("uCameraPos");
  out.lightDir = loc("uLightDir");
  out.lightColor = loc("uLightColor");
  out.color = loc("uColor");
  out.mainTex = loc("_MainTex");
  out.gloss = loc("_Gloss");
  out.rim = loc("_Rim");
  out.translucency = loc("_Translucency");
  out.glitter = loc("_Glitter");
  out.screenSize = loc("uScreenSize");
  out.texture = loc("uTexture");
  out.rendTex = loc("_RendTex");
  return true;
}

}  // namespace

// All GL objects, caches and per-frame state. The scratch vectors are members so that their
// storage is reused from one upload to the next.
struct GlRenderer::Impl {
  bool ready = false;
  bool gles = false;
  int samples = 0;
  GlProgram slime, standard, unlit, quad, glassFog;
  GLuint whiteTexture = 0;
  GLuint quadVao = 0, quadVbo = 0;
  size_t quadVboBytes = 0;

  std::map<const Mesh*, MeshGpu> meshes;
  std::map<const Texture2D*, TextureGpu> textures;
  std::map<std::string, ProgramKind> resolved;
  std::set<std::string> warnedTextures;

  std::vector<QuadCommand> pendingQuads;
  std::vector<QuadVertex> quadVertices;
  std::vector<uint32_t> indexScratch;
  std::vector<Vector3> normalScratch;
  std::vector<Vector2> uvScratch;
  std::vector<uint8_t> pixelScratch;

  RenderStats stats;
  int frameWidth = 0, frameHeight = 0;
  bool frameDrawn = false;
  bool skipUnchanged = false, skipped = false, haveDrawn = false;
  uint64_t drawnFingerprint = 0;

  ~Impl() { Release(); }

  // Deletes the GL objects when Init had completed, and does nothing otherwise. The context that
  // owns them has to be current, also when this runs from the destructor.
  void Release() {
    if (!ready) return;
    for (auto& [key, m] : meshes) DeleteMesh(m);
    meshes.clear();
    for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    for (GlProgram* p : {&slime, &standard, &unlit, &quad, &glassFog})
      if (p->id) glDeleteProgram(p->id);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &quadVbo);
    glDeleteVertexArrays(1, &quadVao);
    ready = false;
  }

  static void DeleteMesh(MeshGpu& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
    m.vao = m.vbo = m.ebo = 0;
  }

  // Maps a material's shader name to a program. The answer is remembered per name, fallbacks
  // included, so an unknown shader is logged once and not for every item drawn.
  ProgramKind Resolve(const std::string& shader) {
    auto it = resolved.find(shader);
    if (it != resolved.end()) return it->second;
    static const std::map<std::string, ProgramKind> known = {
        {"Slime/Gloss", ProgramKind::Slime},     {"Standard", ProgramKind::Standard},
        {"Unlit/Texture", ProgramKind::Unlit},   {"Unlit/Transparent", ProgramKind::Unlit},
        {"Sprites/Default", ProgramKind::Unlit}, {"UI/Default", ProgramKind::Unlit}};
    auto k = known.find(shader);
    ProgramKind kind = ProgramKind::Standard;
    if (k != known.end()) {
      kind = k->second;
    } else {
      Log::Warning("renderer: unknown shader \"" + shader + "\", drawing with Standard");
    }
    resolved.emplace(shader, kind);
    return kind;
  }

  const GlProgram& ProgramOf(ProgramKind kind) const {
    switch (kind) {
      case ProgramKind::Slime: return slime;
      case ProgramKind::Unlit: return unlit;
      case ProgramKind::Standard: break;
    }
    return standard;
  }

  // The GPU copy of `mesh`, sent again when the asset changed; null when the mesh has
  // nothing drawable.
  MeshGpu* MeshFor(const std::shared_ptr<Mesh>& mesh) {
    // The returned pointer stays good while other meshes are added, since map nodes do not move;
    // erasing this entry ends it.
    auto it = meshes.find(mesh.get());
    // An expired owner means a new mesh now lives at the old one's address.
    if (it != meshes.end() && it->second.owner.expired()) {
      DeleteMesh(it->second);
      meshes.erase(it);
      it = meshes.end();
    }
    if (it == meshes.end()) it = meshes.emplace(mesh.get(), MeshGpu{}).first;
    MeshGpu& gpu = it->second;
    // An empty index list is cached as well, so a mesh without drawable triangles is not uploaded
    // again until its version changes.
    if (gpu.vao && gpu.version == mesh->version) return gpu.indices.empty() ? nullptr : &gpu;
    bool reupload = gpu.vao != 0;
    gpu.owner = mesh;
    gpu.version = mesh->version;
    UploadMesh(*mesh, gpu, reupload);
    ++stats.meshUploads;
    return gpu.indices.empty() ? nullptr : &gpu;
  }

  // The vertex buffer holds three blocks one after another: positions, normals, texture
  // coordinates. With a 12-byte Vector3 and an 8-byte Vector2, 100 vertices put the normals at
  // byte 1200 and the coordinates at 2400, 3200 bytes in all.
  void UploadMesh(const Mesh& mesh, MeshGpu& gpu, bool reupload) {
    size_t n = mesh.vertices.size();
    const Vector3* normals = mesh.normals.data();
    // Normals that do not match the vertex count are replaced by computed ones, and mismatched
    // coordinates by zeros. The uploads below read n elements from each array, so a shorter one
    // would be read past its end.
    if (mesh.normals.size() != n) {
      normalScratch.resize(n);
      ComputePlainNormals(mesh.vertices.data(), n, mesh.submeshes, normalScratch.data());
      normals = normalScratch.data();
    }
    const Vector2* uvs = mesh.uv.data();
    if (mesh.uv.size() != n) {
      uvScratch.assign(n, Vector2(0));
      uvs = uvScratch.data();
    }

    if (!gpu.vao) {
      glGenVertexArrays(1, &gpu.vao);
      glGenBuffers(1, &gpu.vbo);
      glGenBuffers(1, &gpu.ebo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // A mesh that changes after its first upload is dynamic from then on (the soft
    // body rewrites its vertices every step): keep the storage, overwrite in place.
    bool becameDynamic = reupload && !gpu.dynamic;
    if (becameDynamic) gpu.dynamic = true;
    size_t posBytes = n * sizeof(Vector3), uvBytes = n * sizeof(Vector2);
    // Storage and attribute offsets depend on the vertex count, so both are set again when it
    // changes. A mesh turning dynamic passes here once to get storage with the new usage hint;
    // later updates of equal size go straight to the overwrites below.
    if (n != gpu.vertexCount || becameDynamic || !reupload) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(posBytes * 2 + uvBytes), nullptr,
                   gpu.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), reinterpret_cast<const void*>(posBytes));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), reinterpret_cast<const void*>(posBytes * 2));
      gpu.vertexCount = n;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(posBytes), mesh.vertices.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(posBytes), GLsizeiptr(posBytes), normals);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(posBytes * 2), GLsizeiptr(uvBytes), uvs);

    // Triangles naming a vertex that does not exist are dropped rather than sent.
    indexScratch.clear();
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const auto& tris : mesh.submeshes) {
      size_t first = indexScratch.size();
      // Leftover indices that do not make a full triangle are ignored: a list of 8 gives 6.
      size_t whole = tris.size() - tris.size() % 3;
      for (size_t t = 0; t < whole; t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
        indexScratch.insert(indexScratch.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
      }
      // A submesh that lost all its triangles still gets a range, of count 0, so that ranges[i]
      // keeps matching submesh i.
      ranges.emplace_back(first, indexScratch.size() - first);
    }
    gpu.ranges = std::move(ranges);
    // Vertices often change while the triangles stay, so equal indices are not sent again. The
    // first upload has to pass even with an empty list, because binding the element buffer here is
    // what records it in the vertex array.
    if (!reupload || indexScratch != gpu.indices) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch.size() * sizeof(uint32_t)), indexScratch.data(),
                   GL_STATIC_DRAW);
      // The swap hands the old list to the scratch vector, whose storage then serves the next
      // upload.
      gpu.indices.swap(indexScratch);
    }
    glBindVertexArray(0);
  }

  // The GPU texture for `tex`, sent again when its pixels changed; the white texture
  // for null or malformed images.
  GLuint TextureFor(const std::shared_ptr<Texture2D>& tex) {
    if (!tex) return whiteTexture;
    const Image& img = tex->image;
    // The pixel count is checked against the size because the copies below read width * height * 4
    // bytes. The warning is given once per path, or per name when the path is empty.
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) {
      std::string key = tex->path.empty() ? tex->name : tex->path;
      if (warnedTextures.insert(key).second)
        Log::Warning("renderer: texture \"" + key + "\" has no usable pixels, drawing it white");
      return whiteTexture;
    }
    auto it = textures.find(tex.get());
    if (it != textures.end() && it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      textures.erase(it);
      it = textures.end();
    }
    if (it == textures.end()) it = textures.emplace(tex.get(), TextureGpu{}).first;
    TextureGpu& gpu = it->second;
    if (gpu.id && gpu.version == tex->version) return gpu.id;
    // For an existing copy the asset is asked what changed since the version and size last sent; a
    // new copy needs the whole image. Anything other than the full rectangle goes through
    // UploadRect, an empty one included.
    const PixelRect pending = gpu.id ? tex->PendingUpload(gpu.version, gpu.width, gpu.height)
                                     : PixelRect{0, 0, img.width, img.height};
    if (pending != PixelRect{0, 0, img.width, img.height}) {
      UploadRect(*tex, gpu, pending);
      return gpu.id;
    }
    gpu.owner = tex;
    gpu.version = tex->version;
    if (!gpu.id) {
      // Sampling state belongs to the texture object, so it is set once, at creation.
      glGenTextures(1, &gpu.id);
      glBindTexture(GL_TEXTURE_2D, gpu.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
      glBindTexture(GL_TEXTURE_2D, gpu.id);
    }
    // GL's first row is v = 0, the image's bottom.
    size_t row = size_t(img.width) * 4;
    pixelScratch.resize(img.rgba.size());
    for (int y = 0; y < img.height; ++y)
      std::memcpy(pixelScratch.data() + size_t(y) * row, img.rgba.data() + size_t(img.height - 1 - y) * row, row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is allocated for a new texture or a changed size; with an equal size the pixels are
    // overwritten in place.
    if (gpu.width != img.width || gpu.height != img.height) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixelScratch.data());
      gpu.width = img.width;
      gpu.height = img.height;
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, pixelScratch.data());
    }
    // The minifying filter reads the smaller levels, which would keep showing the old picture if
    // they were not rebuilt after each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    ++stats.textureUploads;
    tex->ClearDirty();
    return gpu.id;
  }

  // Sends rectangle `r` of the texture (nothing when empty) into the existing GPU copy.
  void UploadRect(Texture2D& tex, TextureGpu& gpu, const PixelRect r) {
    const Image& img = tex.image;
    // Recorded even for an empty rectangle, so that the next TextureFor returns the copy at once.
    gpu.version = tex.version;
    if (!r.empty()) {
      glBindTexture(GL_TEXTURE_2D, gpu.id);
      size_t row = size_t(r.width) * 4;
      pixelScratch.resize(row * size_t(r.height));
      // Bottom row first, as GL counts rows.
      for (int y = 0; y < r.height; ++y)
        std::memcpy(pixelScratch.data() + size_t(y) * row,
                    img.rgba.data() + (size_t(r.y + r.height - 1 - y) * size_t(img.width) + size_t(r.x)) * 4, row);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // The rectangle counts rows from the top and GL from the bottom. In an image 100 rows high,
      // y = 10 with height 20 lands at GL row 100 - 10 - 20 = 70, and the first row copied is
      // image row 10 + 20 - 1 = 29.
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, img.height - r.y - r.height, r.width, r.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixelScratch.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      ++stats.textureUploads;
    }
    tex.ClearDirty();
  }

  // Frees the GPU copies of assets that no longer exist. Without it, an entry would stay until a
  // new asset happened to get the same address. Erasing returns the next iterator, so the loop
  // steps forward only when it keeps an entry.
  void DropExpired() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        DeleteMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Draws the items RenderList::Collect gives for one camera, in that order. Depth is cleared for
  // each camera, so a later camera's items are not hidden by what an earlier one drew.
  void DrawCamera(World& world, const Camera& cam, bool firstCamera, int width, int height, const SceneLight& light) {
    const Color& bg = cam.backgroundColor;
    // glClear obeys the depth mask; with writes off, the depth buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    // A later camera with a fully transparent background draws over the earlier ones.
    if (firstCamera || bg.a > 0) {
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }

    // The aspect comes from the size being rendered. Render builds its fingerprint from the same
    // product, so a change here has to be made there too.
    Matrix4x4 viewProj = RenderList::Projection(cam, float(width) / float(height)) * cam.viewMatrix();
    Vector3 camPos = cam.transform()->position();
    Vector3 lightColor = LinearColor(light.color) * std::max(light.intensity, 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    bool blending = false;
    glDisable(GL_BLEND);

    for (const DrawItem& item : RenderList::Collect(world, cam)) {
      MeshGpu* gpu = MeshFor(item.meshOwner);
      // Nothing is drawn for a submesh number the mesh does not have, nor below for one left
      // without valid triangles.
      if (!gpu || size_t(item.submesh) >= gpu->ranges.size()) continue;
      auto [first, count] = gpu->ranges[size_t(item.submesh)];
      if (count == 0) continue;
      // State changes only where the list switches between opaque and transparent. Transparent
      // items are still tested against depth but do not write it, so they do not hide what is
      // drawn behind them later.
      if (item.transparent != blending) {
        blending = item.transparent;
        if (blending) {
          glEnable(GL_BLEND);
          // The source colour is added unscaled, so for ordinary transparency the shader output
          // has to be multiplied by alpha already.
          glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
        } else {
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        }
      }
      const Material& mat = *item.material;
      const GlProgram& p = ProgramOf(Resolve(mat.shader));
      glUseProgram(p.id);
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.localToWorld));
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      // Normals need the inverse transpose to stay perpendicular under uneven scale: a scale of
      // (2, 1, 1) multiplies their x by 0.5, not by 2.
      glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.localToWorld)));
      glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
      glUniform3fv(p.cameraPos, 1, glm::value_ptr(camPos));
      glUniform3fv(p.lightDir, 1, glm::value_ptr(light.direction));
      glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
      glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
      // "_Gloss" wins, then "_Glossiness", then 0.3.
      glUniform1f(p.gloss, mat.GetFloat("_Gloss", mat.GetFloat("_Glossiness", 0.3f)));
      glUniform1f(p.rim, mat.GetFloat("_Rim", 0.5f));
      glUniform1f(p.translucency, mat.GetFloat("_Translucency", 0));
      glUniform1f(p.glitter, mat.GetFloat("_Glitter", 0));
      // TextureFor may bind and upload on the active unit, so unit 0 is selected before it is
      // called.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureFor(mat.GetTexture("_MainTex")));
      glUniform1i(p.mainTex, 0);
      glBindVertexArray(gpu->vao);
      // With an element buffer bound, the last argument is a byte offset, hence the index position
      // times 4.
      glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(first * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += int(count / 3);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Works in two passes: the first turns the queue into vertices and runs, the second uploads all
  // vertices at once and draws run by run. Textures are fetched in the first pass, so their
  // uploads happen before the drawing state is set.
  void DrawQuads(int width, int height) {
    std::vector<QuadCommand> quads = std::move(pendingQuads);
    pendingQuads.clear();
    // The sort is stable, so quads with equal sortingOrder keep the order of submission and later
    // ones cover earlier ones.
    std::stable_sort(quads.begin(), quads.end(),
                     [](const QuadCommand& a, const QuadCommand& b) { return a.sortingOrder < b.sortingOrder; });
    // Runs of quads sharing a texture, a mask and a clip rectangle become one draw.
    struct Run {
      GLuint texture;
      GLuint mask;  // "UI/GlassFog" quads: the material's "_RendTex"; 0 for plain quads
      std::optional<ScreenRect> clip;
      size_t firstVertex, vertexCount;
    };
    std::vector<Run> runs;
    quadVertices.clear();
    for (const QuadCommand& q : quads) {
      // A NaN or infinite position or size would spoil the vertices, so the quad is left out.
      if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.width) || !std::isfinite(q.height)) continue;
      std::shared_ptr<Texture2D> tex = q.texture;
      Color c = q.color;
      // The quad's own texture goes before the material's, and the two colours multiply.
      if (q.material) {
        if (!tex) tex = q.material->GetTexture("_MainTex");
        c = {c.r * q.material->color.r, c.g * q.material->color.g, c.b * q.material->color.b,
             c.a * q.material->color.a};
      }
      // Written as "not greater than zero" so that a NaN size is refused too.
      if (q.clipRect && (!(q.clipRect->width > 0) || !(q.clipRect->height > 0))) continue;
      // Without any texture this is the white one, so the quad shows its plain colour.
      GLuint id = TextureFor(tex);
      GLuint mask = 0;
      if (q.material && q.material->shader == "UI/GlassFog") mask = TextureFor(q.material->GetTexture("_RendTex"));
      // Only neighbours are merged, which keeps the drawing order. Textures A, A, B, A give three
      // runs, starting at vertices 0, 12 and 18.
      if (runs.empty() || runs.back().texture != id || runs.back().mask != mask || runs.back().clip != q.clipRect)
        runs.push_back({id, mask, q.clipRect, quadVertices.size(), 0});
      float x0 = q.x, y0 = q.y, x1 = q.x + q.width, y1 = q.y + q.height;
      QuadVertex lb{x0, y0, q.u0, q.v0, c.r, c.g, c.b, c.a}, rb{x1, y0, q.u1, q.v0, c.r, c.g, c.b, c.a};
      QuadVertex rt{x1, y1, q.u1, q.v1, c.r, c.g, c.b, c.a}, lt{x0, y1, q.u0, q.v1, c.r, c.g, c.b, c.a};
      // Two triangles sharing the diagonal from left bottom to right top.
      quadVertices.insert(quadVertices.end(), {lb, rb, rt, lb, rt, lt});
      runs.back().vertexCount += 6;
      ++stats.quads;
      stats.triangles += 2;
    }
    if (runs.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram* program = nullptr;
    // Switches program and sets its uniforms only when the program differs from the previous
    // run's. Unit 0 carries the picture and unit 1 the mask.
    auto use = [&](const GlProgram& p) {
      if (program == &p) return;
      program = &p;
      glUseProgram(p.id);
      glUniform2f(p.screenSize, float(width), float(height));
      glUniform1i(p.texture, 0);
      glUniform1i(p.rendTex, 1);
    };
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    size_t bytes = quadVertices.size() * sizeof(QuadVertex);
    // Grows to at least twice the old size, so a slowly rising quad count does not reallocate
    // every frame. At 192 bytes a quad, a buffer of 576 bytes that needs 768 becomes 1152.
    if (bytes > quadVboBytes) {
      quadVboBytes = std::max(bytes, quadVboBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quadVertices.data());
    bool scissor = false;
    for (const Run& r : runs) {
      if (r.clip) {
        // Whole pixels: a pixel is drawn when its centre is inside the rectangle.
        long x0 = std::lround(r.clip->x), y0 = std::lround(r.clip->y);
        long x1 = std::lround(r.clip->x + r.clip->width), y1 = std::lround(r.clip->y + r.clip->height);
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        scissor = true;
        glScissor(GLint(x0), GLint(y0), GLsizei(std::max(0L, x1 - x0)), GLsizei(std::max(0L, y1 - y0)));
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissor = false;
      }
      // A glass fog material without a usable "_RendTex" has the white texture as its mask, which
      // is not 0, so it still draws with the fog program.
      use(r.mask ? glassFog : quad);
      if (r.mask) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, r.mask);
        // Back to unit 0, because the bind below and later uploads expect it to be active.
        glActiveTexture(GL_TEXTURE0);
      }
      glBindTexture(GL_TEXTURE_2D, r.texture);
      glDrawArrays(GL_TRIANGLES, GLint(r.firstVertex), GLsizei(r.vertexCount));
      ++stats.drawCalls;
    }
    // A scissor left on would also limit the next frame's glClear.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
// Destroying the renderer releases GL objects, so the context has to be current.
GlRenderer::~GlRenderer() = default;

// Builds the programs, the white texture and the quad buffers, after freeing those of an earlier
// Init. `ready` is set last: after a failure it stays false, `error` says why, and Render draws
// nothing.
bool GlRenderer::Init(std::string& error) {
  Impl& m = *impl_;
  m.Release();
  m.gles = !epoxy_is_desktop_gl();
  int version = epoxy_gl_version();
  // epoxy reports the version as major * 10 + minor, so 33 means 3.3.
  if (m.gles ? version < 30 : version < 33) {
    error = "OpenGL " + std::string(m.gles ? "ES 3.0" : "3.3") + " is needed, the context has " +
            std::to_string(version / 10) + "." + std::to_string(version % 10);
    return false;
  }
  struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    GlProgram* out;
  } sources[] = {{"Slime/Gloss", GlShaders::kMeshVertex, GlShaders::kSlimeFragment, &m.slime},
                 {"Standard", GlShaders::kMeshVertex, GlShaders::kStandardFragment, &m.standard},
                 {"Unlit/Texture", GlShaders::kMeshVertex, GlShaders::kUnlitFragment, &m.unlit},
                 {"quad", GlShaders::kQuadVertex, GlShaders::kQuadFragment, &m.quad},
                 {"UI/GlassFog", GlShaders::kQuadVertex, GlShaders::kGlassFogFragment, &m.glassFog}};
  for (const ProgramSource& s : sources) {
    if (!LinkProgram(s.name, s.vertex, s.fragment, m.gles, *s.out, error)) {
      // One failed program fails the whole Init, so the programs already linked are deleted and
      // their ids reset.
      for (const ProgramSource& done : sources)
        if (done.out->id) {
          glDeleteProgram(done.out->id);
          done.out->id = 0;
        }
      Log::Error("renderer: " + error);
      return false;
    }
  }

  glGenTextures(1, &m.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, m.whiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter needs mipmaps, which this texture lacks; without this line it
  // would count as incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &m.quadVao);
  glGenBuffers(1, &m.quadVbo);
  glBindVertexArray(m.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound now, so DrawQuads can reallocate that buffer's
  // storage without setting the pointers again.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
  glBindVertexArray(0);
  // The new buffer has no storage yet; 0 makes the first DrawQuads allocate it.
  m.quadVboBytes = 0;

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  m.samples = samples;
  m.ready = true;
  Log::Info(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " + std::to_string(samples) + " samples");
  return true;
}

bool GlRenderer::initialized() const { return impl_->ready; }
int GlRenderer::samples() const { return impl_->samples; }
size_t GlRenderer::cachedMeshCount() const { return impl_->meshes.size(); }
size_t GlRenderer::cachedTextureCount() const { return impl_->textures.size(); }
RenderStats GlRenderer::lastFrameStats() const { return impl_->stats; }
// Copies the command into the queue. The next Render empties the queue whether it draws, skips the
// frame or cannot draw at all.
void GlRenderer::SubmitQuad(const QuadCommand& quad) { impl_->pendingQuads.push_back(quad); }

namespace {

// FNV-1a over what decides a frame's pixels.
struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes, so T has to be a plain value without padding or owned memory; strings
  // have their own overload below.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    // The length goes in first so that neighbouring strings cannot run together: "ab", "c" and
    // "a", "bc" differ.
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(const Color& c) { Bytes(&c, sizeof c); }
  // The address and version stand for the pixels, which are not read. A pixel change that does not
  // move the version therefore goes unnoticed; the same holds for meshes in Render.
  void AddTexture(const Texture2D* t) {
    Add(reinterpret_cast<uintptr_t>(t));
    Add(t ? t->version : 0);
  }
  void AddMaterial(const Material* m) {
    Add(reinterpret_cast<uintptr_t>(m));
    if (!m) return;
    Add(m->shader);
    Add(m->color);
    for (const auto& [name, t] : m->textures) {
      Add(name);
      AddTexture(t.get());
    }
    for (const auto& [name, v] : m->floats) {
      Add(name);
      Add(v);
    }
    for (const auto& [name, c] : m->colors) {
      Add(name);
      Add(c);
    }
  }
};

}  // namespace

void GlRenderer::SetSkipUnchanged(bool skip) { impl_->skipUnchanged = skip; }
bool GlRenderer::lastFrameSkipped() const { return impl_->skipped; }
// Makes the next Render with skipping on draw even if nothing changed, for instance after the
// window's contents were lost.
void GlRenderer::Redraw() { impl_->haveDrawn = false; }

// Draws one frame, or skips it. The stats are reset first, so a skipped or refused frame reports
// zeros.
void GlRenderer::Render(World& world, int widthPx, int heightPx) {
  Impl& m = *impl_;
  m.stats = {};
  m.frameDrawn = false;
  m.skipped = false;
  if (!m.ready || widthPx <= 0 || heightPx <= 0) {
    m.pendingQuads.clear();
    return;
  }
  // Whatever DrawCamera and DrawQuads take from the scene has to enter the fingerprint. A new
  // input left out here would let a changed frame pass as unchanged.
  if (m.skipUnchanged) {
    Fingerprint f;
    f.Add(widthPx);
    f.Add(heightPx);
    SceneLight l = RenderList::MainLight(world);
    f.Add(l.direction);
    f.Add(l.color);
    f.Add(l.intensity);
    for (Camera* cam : RenderList::Cameras(world)) {
      f.Add(reinterpret_cast<uintptr_t>(cam));
      f.Add(cam->backgroundColor);
      f.Add(RenderList::Projection(*cam, float(widthPx) / float(heightPx)) * cam->viewMatrix());
      for (const DrawItem& item : RenderList::Collect(world, *cam)) {
        f.Add(reinterpret_cast<uintptr_t>(item.mesh));
        f.Add(item.mesh ? item.mesh->version : 0);
        f.Add(item.submesh);
        f.Add(item.localToWorld);
        f.AddMaterial(item.material.get());
      }
    }
    for (const QuadCommand& q : m.pendingQuads) {
      f.AddTexture(q.texture.get());
      f.Add(q.x);
      f.Add(q.y);
      f.Add(q.width);
      f.Add(q.height);
      f.Add(q.u0);
      f.Add(q.v0);
      f.Add(q.u1);
      f.Add(q.v1);
      f.Add(q.color);
      f.Add(q.sortingOrder);
      f.AddMaterial(q.material.get());
      // Hashed by itself so that a quad without a clip rectangle differs from one that has it.
      f.Add(q.clipRect.has_value());
      if (q.clipRect) f.Add(*q.clipRect);
    }
    if (m.haveDrawn && f.h == m.drawnFingerprint) {
      m.pendingQuads.clear();
      m.skipped = true;
      return;
    }
    m.drawnFingerprint = f.h;
    m.haveDrawn = true;
  }
  // Runs before any cached pointer is handed out for this frame, and not at all on skipped frames.
  m.DropExpired();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, widthPx, heightPx);
  // OpenGL ES has no such switch.
  if (m.samples > 0 && !m.gles) glEnable(GL_MULTISAMPLE);

  SceneLight light = RenderList::MainLight(world);
  std::vector<Camera*> cameras = RenderList::Cameras(world);
  if (cameras.empty()) {
    // Nothing looks at the scene: a defined picture under the quads all the same.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < cameras.size(); ++i) m.DrawCamera(world, *cameras[i], i == 0, widthPx, heightPx, light);
  m.DrawQuads(widthPx, heightPx);
  glBindVertexArray(0);
  glUseProgram(0);
  // A frame that is never swapped (offscreen runs) is never submitted either, and the
  // driver keeps every buffer update of it queued: hand the frame over here.
  glFlush();
  m.frameWidth = widthPx;
  m.frameHeight = heightPx;
  m.frameDrawn = true;
}

// Copies the last drawn frame into `out` with the top row first. Returns false, leaving `out`
// untouched, when the latest Render drew nothing (skipped frames included) or GL reports an error.
bool GlRenderer::ReadPixels(Image& out) {
  Impl& m = *impl_;
  if (!m.ready || !m.frameDrawn) return false;
  int w = m.frameWidth, h = m.frameHeight;
  // Clears errors left by earlier calls, so that the check after glReadPixels speaks for the read
  // alone. The limit of 32 ends the loop should GL keep reporting errors.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
  size_t row = size_t(w) * 4;
  m.pixelScratch.resize(row * size_t(h));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m.pixelScratch.data());
  if (glGetError() != GL_NO_ERROR) {
    Log::Warning("renderer: reading the frame back failed");
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(row * size_t(h));
  // GL rows start at the bottom.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.rgba.data() + size_t(y) * row, m.pixelScratch.data() + size_t(h - 1 - y) * row, row);
  return true;
}

}  // namespace engine
