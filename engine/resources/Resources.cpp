/*
 * Turns resource paths given without an extension into asset objects built from files under one
 * root directory. LoadAsset normalises the path, looks in a cache keyed by asset type and path,
 * and on a miss runs the loader registered for that type. The built-in loaders find their file
 * through FindFile, which adds the extension, then parse it, and the sprite and material loaders
 * call back into Load for their textures. Failure comes back as null and is not cached.
 */
#include "engine/resources/Resources.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/resources/Template.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// Splits on '/' and rejoins the non-empty segments, so "/ui//icons/" becomes "ui/icons". A "." or
// ".." segment is refused, not resolved. After a refusal `out` may hold the part already accepted
// ("a/../b" leaves "a"), so test the result before using it. `path` must not view `out`, which is
// cleared first.
bool NormalizeResourcePath(std::string_view path, std::string& out) {
  out.clear();
  size_t i = 0;
  // `<=` is harmless: for "a/" the last pass has i == size, where substr yields an empty segment
  // that is dropped. With no slash left, j becomes size and i becomes size + 1, which ends the
  // loop.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (!seg.empty()) {
      if (seg == "." || seg == ".." || seg.find('\0') != std::string_view::npos ||
          seg.find('\\') != std::string_view::npos)
        return false;
      if (!out.empty()) out += '/';
      out += seg;
    }
    i = j + 1;
  }
  return !out.empty();
}

Resources::Resources(fs::path root) : root_(std::move(root)) { RegisterBuiltinLoaders(); }

Resources& Resources::Current() { return Engine::Get().resources(); }

std::optional<fs::path> Resources::FindFile(std::string_view path, std::string_view extension) const {
  std::string norm;
  if (!NormalizeResourcePath(path, norm)) return std::nullopt;
  // The extension is appended, never substituted, so "icon.v2" with ".png" looks for
  // "icon.v2.png".
  fs::path p = root_ / (norm + std::string(extension));
  // With an error_code, a failing file query counts as not found instead of throwing.
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

// Normalising before the lookup makes "a//b" and "a/b" share one entry. The type is part of the
// key, so a texture and a sprite can both be cached under the same path.
std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, std::string_view path) {
  std::string norm;
  if (!NormalizeResourcePath(path, norm)) return nullptr;
  auto key = std::make_pair(type, norm);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) return nullptr;
  std::shared_ptr<Asset> asset = loader->second(*this, norm);
  // Returning before the cache is touched means a failed path is tried afresh on the next call.
  if (!asset) return nullptr;
  // Counts successful loader runs, not cache hits. Unload leaves the count alone, so load, unload,
  // load gives 2.
  ++loads_[key];
  asset->path = norm;
  size_t slash = norm.rfind('/');
  asset->name = slash == std::string::npos ? norm : norm.substr(slash + 1);
  cache_[key] = asset;
  return asset;
}

// Drops only the cache's reference: whoever still holds the asset keeps it, and the next load
// builds a second, separate object.
void Resources::Unload(std::type_index type, std::string_view path) {
  std::string norm;
  if (NormalizeResourcePath(path, norm)) cache_.erase({type, norm});
}

void Resources::UnloadAll() { cache_.clear(); }

int Resources::loadCount(std::type_index type, std::string_view path) const {
  std::string norm;
  if (!NormalizeResourcePath(path, norm)) return 0;
  auto it = loads_.find({type, norm});
  return it == loads_.end() ? 0 : it->second;
}

namespace {

std::optional<std::string> ReadAsset(const fs::path& file) {
  std::string data, error;
  if (!ReadFile(file, data, &error)) {
    Log::Error("Resources: cannot read " + file.string() + ": " + error);
    return std::nullopt;
  }
  return data;
}

// Both failures are logged by the time this returns empty, so callers need not report them again.
std::optional<json> ReadJson(const fs::path& file) {
  auto data = ReadAsset(file);
  if (!data) return std::nullopt;
  std::string why;
  std::optional<json> j = ParseJson(*data, &why);
  if (!j) Log::Error("Resources: malformed JSON in " + file.string() + " (" + why + ")");
  return j;
}

// An absent key is success with nothing added; false means a non-array or an element that is not a
// float, and `out` may then be partly filled.
bool ReadFloats(const json& j, const char* key, std::vector<float>& out) {
  // This guard must come first, because operator[] on a const json object requires the key to
  // exist.
  if (!j.contains(key)) return true;
  const json& a = j[key];
  if (!a.is_array()) return false;
  out.reserve(a.size());
  for (auto& v : a) {
    std::optional<float> f = JsonToFloat(v);
    if (!f) return false;
    out.push_back(*f);
  }
  return true;
}

// The number at `key`, or `fallback` when it is absent or not a float.
float NumberOr(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() ? JsonToFloat(*it).value_or(fallback) : fallback;
}

// Valid JSON whose top level is not an object is as unusable as broken JSON.
std::optional<json> ReadJsonObject(const fs::path& file) {
  auto j = ReadJson(file);
  if (j && !j->is_object()) {
    Log::Error("Resources: " + file.string() + " is not a JSON object");
    return std::nullopt;
  }
  return j;
}

// Alpha stays 1 when only three numbers are given. Elements past the fourth are ignored but must
// still convert, or the whole colour falls back.
Color ReadColor(const json& j, Color fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    std::optional<float> f = JsonToFloat(j[i]);
    if (!f) return fallback;
    if (i < 4) c[i] = *f;
  }
  return {c[0], c[1], c[2], c[3]};
}

// Builds a new texture on each call without consulting the cache; the Texture2D and atlas loaders
// share it.
std::shared_ptr<Texture2D> LoadTexture(Resources& r, const std::string& path) {
  auto file = r.FindFile(path, ".png");
  if (!file) return nullptr;
  auto data = ReadAsset(*file);
  if (!data) return nullptr;
  auto tex = std::make_shared<Texture2D>();
  std::string error;
  if (!DecodePng(*data, tex->image, &error, PngLimits{8192, 8192})) {
    Log::Error("Resources: " + file->string() + ": " + error);
    return nullptr;
  }
  return tex;
}

}  // namespace

void Resources::RegisterBuiltinLoaders() {
  RegisterLoader<TextAsset>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    // The order is a priority: with both .txt and .json present, .txt wins. A file that is found
    // but cannot be read ends the search.
    for (const char* ext : {".txt", ".json", ".bytes", ".csv"}) {
      if (auto file = r.FindFile(path, ext)) {
        auto data = ReadAsset(*file);
        if (!data) return nullptr;
        auto t = std::make_shared<TextAsset>();
        t->text = std::move(*data);
        return t;
      }
    }
    return nullptr;
  });

  RegisterLoader<Texture2D>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    return LoadTexture(r, path);
  });

  RegisterLoader<Sprite>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    // Going through Load rather than LoadTexture lets the sprite use the same texture object as
    // other users of this path.
    auto tex = r.Load<Texture2D>(path);
    return tex ? Sprite::Whole(tex) : nullptr;
  });

  RegisterLoader<SpriteAtlas>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    auto file = r.FindFile(path, ".atlas.json");
    if (!file) return nullptr;
    auto j = ReadJsonObject(*file);
    if (!j || !j->contains("sprites") || !(*j)["sprites"].is_object()) {
      Log::Error("Resources: atlas " + path + " has no sprite table");
      return nullptr;
    }
    auto tex = LoadTexture(r, path);
    if (!tex) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->texture = tex;
    // This texture bypassed LoadAsset, which would otherwise have filled in its path.
    tex->path = path;
    for (auto& [name, e] : (*j)["sprites"].items()) {
      if (!e.is_object() || !e.contains("w") || !e["w"].is_number() || !e.contains("h") || !e["h"].is_number()) {
        Log::Warning("Resources: atlas " + path + ": sprite '" + name + "' has no size; skipped");
        continue;
      }
      // x and y default to 0 and the pivot to the centre; a pivot replaces both halves or neither.
      SpriteAtlas::Rect rc{
          NumberOr(e, "x", 0), NumberOr(e, "y", 0), NumberOr(e, "w", 0), NumberOr(e, "h", 0), 0.5f, 0.5f};
      if (e.contains("pivot") && e["pivot"].is_array() && e["pivot"].size() == 2) {
        std::optional<float> x = JsonToFloat(e["pivot"][0]), y = JsonToFloat(e["pivot"][1]);
        if (x && y) {
          rc.pivotX = *x;
          rc.pivotY = *y;
        }
      }
      atlas->rects[name] = rc;
    }
    return atlas;
  });

  RegisterLoader<Mesh>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    auto file = r.FindFile(path, ".mesh");
    if (!file) return nullptr;
    auto j = ReadJsonObject(*file);
    if (!j) return nullptr;
    std::vector<float> v, n, uv;
    if (!ReadFloats(*j, "vertices", v) || !ReadFloats(*j, "normals", n) || !ReadFloats(*j, "uv", uv) ||
        v.size() % 3 || n.size() % 3 || uv.size() % 2) {
      Log::Error("Resources: mesh " + path + " has malformed vertex arrays");
      return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    size_t count = v.size() / 3;
    for (size_t i = 0; i < count; ++i) mesh->vertices.emplace_back(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    // Normals whose count differs from the vertices are dropped here and recomputed below;
    // mismatched uv is simply left empty.
    if (n.size() == v.size())
      for (size_t i = 0; i < count; ++i) mesh->normals.emplace_back(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
    if (uv.size() / 2 == count)
      for (size_t i = 0; i < count; ++i) mesh->uv.emplace_back(uv[2 * i], uv[2 * i + 1]);
    if (j->contains("submeshes")) {
      const json& subs = (*j)["submeshes"];
      if (!subs.is_array()) {
        Log::Error("Resources: mesh " + path + " has a malformed submesh list");
        return nullptr;
      }
      for (auto& s : subs) {
        if (!s.is_array() || s.size() % 3) {
          Log::Error("Resources: mesh " + path + " has a malformed submesh");
          return nullptr;
        }
        std::vector<int> idx;
        idx.reserve(s.size());
        for (auto& e : s) {
          // Checked as int64_t before narrowing to int, so an oversized value cannot wrap into the
          // valid range. With 4 vertices, 0 to 3 pass.
          if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() >= int64_t(count)) {
            Log::Error("Resources: mesh " + path + " has an index out of range");
            return nullptr;
          }
          idx.push_back(e.get<int>());
        }
        // Filling submeshes directly needs no MarkTopologyChanged, since this new mesh has not
        // prepared any topology yet.
        mesh->submeshes.push_back(std::move(idx));
      }
    }
    mesh->RecalculateBounds();
    // Has to follow the submesh loop, as the normals are summed from the triangles.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    return mesh;
  });

  RegisterLoader<Material>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    auto file = r.FindFile(path, ".mat");
    if (!file) return nullptr;
    auto j = ReadJsonObject(*file);
    if (!j) return nullptr;
    auto m = std::make_shared<Material>();
    if (j->contains("shader") && (*j)["shader"].is_string()) m->shader = (*j)["shader"].get<std::string>();
    if (j->contains("color")) m->color = ReadColor((*j)["color"], m->color);
    if (j->contains("textures") && (*j)["textures"].is_object()) {
      for (auto& [prop, texPath] : (*j)["textures"].items()) {
        if (!texPath.is_string()) continue;
        m->texturePaths[prop] = texPath.get<std::string>();
        auto tex = r.Load<Texture2D>(texPath.get<std::string>());
        if (!tex) Log::Warning("Resources: material " + path + " names a missing texture " + texPath.get<std::string>());
        // Stored even when null, so a missing texture leaves an entry for its property and the
        // material still loads.
        m->textures[prop] = tex;
      }
    }
    if (j->contains("floats") && (*j)["floats"].is_object())
      for (auto& [k, v] : (*j)["floats"].items())
        if (std::optional<float> f = JsonToFloat(v)) m->floats[k] = *f;
    // An unreadable colour is stored as a default Color, whereas an unreadable float above is left
    // out.
    if (j->contains("colors") && (*j)["colors"].is_object())
      for (auto& [k, v] : (*j)["colors"].items()) m->colors[k] = ReadColor(v, Color{});
    return m;
  });

  RegisterLoader<Template>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    auto file = r.FindFile(path, ".prefab");
    // A .prefab takes precedence over a .scene of the same path.
    if (!file) file = r.FindFile(path, ".scene");
    if (!file) return nullptr;
    auto j = ReadJsonObject(*file);
    if (!j) return nullptr;
    auto t = std::make_shared<Template>();
    t->root = std::move(*j);
    return t;
  });
}

}  // namespace engine
