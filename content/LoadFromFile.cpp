/*
 * Fetches the catalog file and loads materials and sounds out of downloaded slime packages.
 * Requests for package content check the file first, then unzip and decode in a background job,
 * and apply the result after the co_await. MatDic and audioDic are the shared caches: a preloaded
 * material lets SetMat and ChangeScene finish without waiting, and GetAC answers from the clips
 * that SetMat or SetAudio left behind. Scene objects may vanish during a wait, so the tasks hold
 * them through Ref and test them again before use. For package loads the callback runs only if the
 * package opened, whereas the catalog fetch calls its handler on failure too.
 */
#include "content/LoadFromFile.h"

#include <set>

#include <nlohmann/json.hpp>

#include "analytics/EventLogger.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/BackgroundQueue.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/util/DataFolder.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "engine/util/Settings.h"
#include "engine/util/ZipPackage.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Takes three or four numbers; with three, alpha stays 1, so [0.5, 0.2, 0] gives (0.5, 0.2, 0, 1).
// A wrong length or one unusable number returns the whole fallback, never a mix of both.
engine::Color ReadColor(const json& j, engine::Color fallback) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return fallback;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    std::optional<float> f = engine::JsonToFloat(j[i]);
    if (!f) return fallback;
    c[i] = *f;
  }
  return {c[0], c[1], c[2], c[3]};
}

std::shared_ptr<engine::Texture2D> ReadTexture(const engine::ZipPackage& package, const std::string& entry) {
  std::string error;
  std::optional<std::string> bytes = package.Read(entry, &error);
  if (!bytes) {
    engine::Log::Warning("package " + package.label() + ": texture " + entry + ": " + error);
    return nullptr;
  }
  auto texture = std::make_shared<engine::Texture2D>();
  // The side limits go into the decoder, so an image beyond them ends as a failed decode with a
  // warning.
  engine::PngLimits limits{LoadFromFile::kMaxTextureSide, LoadFromFile::kMaxTextureSide};
  if (!engine::DecodePng(*bytes, texture->image, &error, limits)) {
    engine::Log::Warning("package " + package.label() + ": texture " + entry + ": " + error);
    return nullptr;
  }
  texture->name = entry;
  return texture;
}

// The strict comparison refuses a name that is nothing but the suffix, so an entry called ".wav"
// does not yield an empty clip name.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What a background read took out of a package. `opened` is false when there was no
// package file or (with a warning) it did not open.
struct PackageRead {
  bool opened = false;
  std::shared_ptr<engine::Material> material;
  std::vector<std::pair<std::string, std::shared_ptr<engine::AudioClip>>> clips;
};

// Selects what the job decodes. Material skips the sounds, and OneClip skips the material and
// returns exactly one element in `clips`, which is null if that clip could not be read.
enum class PackagePart { Material, MaterialAndClips, OneClip };

// Opens the package file and takes the asked parts out of it, on the background queue:
// PNG and sound decoding can take longer than a frame.
engine::Task ReadPackage(std::string name, PackagePart part, std::string clip, PackageRead& out) {
  // If no package file is found, `out` keeps opened == false. `out` refers to a local of the
  // calling coroutine, so the caller must await this task while that local is alive.
  std::optional<fs::path> file = LoadFromFile::ExistingPackage(name);
  if (!file) co_return;
  // Named, not a temporary of the co_await expression: temporaries there are not safe
  // across the suspension with every compiler.
  std::function<PackageRead()> job = [file = *file, name, part, clip] {
    PackageRead read;
    engine::ZipOpenResult opened = engine::ZipPackage::Open(file);
    if (!opened) {
      engine::Log::Warning("cannot open the package of " + name + ": " + opened.error);
      return read;
    }
    read.opened = true;
    const engine::ZipPackage& package = *opened.package;
    if (part == PackagePart::OneClip) {
      read.clips.emplace_back(clip, LoadFromFile::ReadClip(package, clip));
      return read;
    }
    // May be null although `opened` is true: a package without a usable material still counts as
    // opened.
    read.material = LoadFromFile::ReadMaterial(package, name);
    if (part == PackagePart::Material) return read;
    // The clips together stay within the package's budget; the first one past it ends
    // the decoding, and the clips after it are refused as well.
    size_t budget = LoadFromFile::kMaxPackageAudioBytes;
    // A sound stored as both "pop.wav" and "pop.ogg" is one clip, "pop". It is handled at the
    // first of the two entries, and ReadClip prefers the .wav whichever came first.
    std::set<std::string> seen;
    std::vector<std::string> refused;
    for (const engine::ZipEntryInfo& entry : package.entries()) {
      if (entry.directory) continue;
      std::string clipName;
      // Both extensions are four characters long, so cutting four leaves the clip name; other
      // entries leave it empty and are skipped.
      if (EndsWith(entry.name, ".wav") || EndsWith(entry.name, ".ogg"))
        clipName = entry.name.substr(0, entry.name.size() - 4);
      if (clipName.empty() || !seen.insert(clipName).second) continue;
      if (!refused.empty()) {
        refused.push_back(clipName);
        continue;
      }
      bool overBudget = false;
      auto decoded = LoadFromFile::ReadClip(package, clipName, budget, &overBudget);
      // While the remaining budget is at least the limit for a single clip, a too-large error
      // comes from that clip's own limit. Such a clip is skipped alone; only one stopped by the
      // shared budget ends the decoding.
      if (overBudget && budget < engine::AudioClip::kMaxDecodedBytes) refused.push_back(clipName);
      if (!decoded) continue;
      // The min keeps the unsigned budget from wrapping round to a huge value.
      budget -= std::min(budget, decoded->decodedBytes());
      read.clips.emplace_back(clipName, std::move(decoded));
    }
    if (!refused.empty()) {
      std::string names;
      for (const std::string& n : refused) names += (names.empty() ? "" : ", ") + n;
      engine::Log::Warning("package " + package.label() + ": its sounds decode to more than " +
                           std::to_string(LoadFromFile::kMaxPackageAudioBytes >> 20) + " MiB; refused " + names);
    }
    return read;
  };
  engine::Future<PackageRead> read = engine::RunInBackground<PackageRead>(std::move(job));
  out = co_await read;
}

// Ownerless: the catalog fetch outlives whatever scene started it.
engine::Task FetchCatalog(engine::HttpClient* client, std::string url, fs::path file,
                          std::function<void()> completeHandler) {
  engine::HttpRequest request;
  request.url = url;
  // Parse would refuse a larger file, so a larger answer counts as a failed fetch.
  request.maxBodyBytes = int64_t(JsonDump::kMaxCatalogBytes);
  engine::HttpResponse response = co_await client->Fetch(std::move(request));
  std::string why;
  // The body goes through the same reader that Parse uses, before it may replace the stored file.
  // `why` is filled only here or by a failed write.
  if (LoadFromFile::IsUsableAnswer(response) && !JsonDump::ReadCatalog(response.body, &why)) {
    // Stored, it would replace a good catalog with one the home page cannot show.
    engine::Log::Warning("catalog from " + url + " does not read as a catalog (" + why + "); the stored one is kept");
    EventLogger::Instance().LogEvent("DownloadJsonFailed", "error", response.statusMessage);
  } else if (LoadFromFile::IsUsableAnswer(response)) {
    if (!engine::WriteFileAtomic(file, response.body, &why))
      engine::Log::Error("cannot store the catalog " + file.string() + ": " + why);
  } else {
    // An answer that did not finish has no status message to report, so the event then carries an
    // empty text.
    engine::Log::Warning("catalog fetch from " + url + " failed: " + response.Describe());
    EventLogger::Instance().LogEvent("DownloadJsonFailed", "error",
                                     response.finished() ? response.statusMessage : std::string());
  }
  if (completeHandler) completeHandler();
}

}  // namespace

LoadFromFile* LoadFromFile::Instance() {
  // Creates the object on first use and otherwise returns the live one; DontDestroyOnLoad lets it
  // outlast scene changes, so the caches can serve the next scene.
  if (LoadFromFile* shared = shared_.get()) return shared;
  engine::World& world = engine::Engine::Get().world();
  engine::GameObject* object = world.CreateObject("LoadFromFile");
  object->DontDestroyOnLoad();
  LoadFromFile* created = object->AddComponent<LoadFromFile>();
  // Awake may already have registered the new component while it was being added; this covers the
  // case where it has not.
  if (!shared_.get()) {
    shared_ = created;
    MatDic.clear();
  }
  return shared_.get();
}

void LoadFromFile::Awake() {
  // The first component to wake becomes the shared one. A later one leaves the pointer alone and
  // must not clear the caches that the first has filled.
  if (shared_.get()) return;
  shared_ = this;
  MatDic.clear();
  audioDic.clear();
}

// 304 passes only when it comes with a body, because callers store or parse the body and an empty
// one is refused first.
bool LoadFromFile::IsUsableAnswer(const engine::HttpResponse& response) {
  if (!response.finished() || response.body.empty()) return false;
  return (response.status >= 200 && response.status < 300) || response.status == 304;
}

std::optional<fs::path> LoadFromFile::PackagePath(const std::string& name) {
  if (!engine::DataFolder::IsPackageName(name)) return std::nullopt;
  return engine::Engine::Get().persistentDataPath() / name;
}

// Refused names get a warning, but an absent file only a debug line, since a slime that was never
// downloaded is an ordinary case.
std::optional<fs::path> LoadFromFile::ExistingPackage(const std::string& name) {
  std::optional<fs::path> file = PackagePath(name);
  if (!file) {
    engine::Log::Warning("\"" + name + "\" is not a package name; nothing is loaded for it");
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_regular_file(*file, ec)) {
    engine::Log::Debug("no package " + file->string());
    return std::nullopt;
  }
  return file;
}

std::string LoadFromFile::BuiltInMaterialPath(const std::string& name) { return "Materials/" + name + "/" + name; }

// Only looks the file up, without loading it. The name "ruby" is looked up as
// "Materials/ruby/ruby" with the extension ".mat".
bool LoadFromFile::HasBuiltInMaterial(const std::string& name) {
  return engine::Engine::Get().resources().FindFile(BuiltInMaterialPath(name), ".mat").has_value();
}

void LoadFromFile::DownloadLevelJsonFile(std::function<void()> completeHandler) {
  engine::Engine& e = engine::Engine::Get();
  std::string url = e.settings().GetString("catalog.url");
  fs::path file = e.persistentDataPath() / JsonDump::kStoredFileName;
  engine::HttpClient* client = engine::HttpClient::Current();
  if (!client) {
    engine::Log::Warning("catalog fetch: no HTTP client is installed");
    EventLogger::Instance().LogEvent("DownloadJsonFailed", "error", "");
    // Without a client the handler runs before this method returns, so callers must be ready for
    // it to fire at once.
    if (completeHandler) completeHandler();
    return;
  }
  // Passing nullptr as the owner keeps the fetch from being tied to a scene object.
  e.tasks().Start(FetchCatalog(client, std::move(url), std::move(file), std::move(completeHandler)), nullptr);
}

// Fails only when the entry is absent, too large, unreadable or not a JSON object. Inside the
// object it is lenient: a field of the wrong kind is skipped and the material keeps its default
// there.
std::shared_ptr<engine::Material> LoadFromFile::ReadMaterial(const engine::ZipPackage& package,
                                                             const std::string& name) {
  const std::string entry = name + ".mat";
  const engine::ZipEntryInfo* info = package.Find(entry);
  if (!info || info->directory) {
    engine::Log::Warning("package " + package.label() + " has no material " + entry);
    return nullptr;
  }
  // Uses the size listed in the archive, so an oversized entry is refused before it is unpacked.
  if (info->size > kMaxMaterialBytes) {
    engine::Log::Warning("package " + package.label() + ": material " + entry + " is too large");
    return nullptr;
  }
  std::string error;
  std::optional<std::string> text = package.Read(entry, &error);
  if (!text) {
    engine::Log::Warning("package " + package.label() + ": material " + entry + ": " + error);
    return nullptr;
  }
  // Malformed text becomes a null value, which the object test below refuses with the same warning
  // as a wrong root.
  json j = engine::ParseJson(*text).value_or(json());
  if (!j.is_object()) {
    engine::Log::Warning("package " + package.label() + ": material " + entry + " is not a JSON object");
    return nullptr;
  }
  auto material = std::make_shared<engine::Material>();
  material->name = name;
  if (auto it = j.find("shader"); it != j.end() && it->is_string()) material->shader = it->get<std::string>();
  if (auto it = j.find("color"); it != j.end()) material->color = ReadColor(*it, material->color);
  if (auto it = j.find("textures"); it != j.end() && it->is_object()) {
    for (auto& [property, value] : it->items()) {
      if (!value.is_string()) continue;
      const std::string texture = value.get<std::string>();
      material->texturePaths[property] = texture;
      // A texture that fails to load is stored as null under its property, while texturePaths
      // still records the name that was asked for.
      material->textures[property] = ReadTexture(package, texture);
    }
  }
  if (auto it = j.find("floats"); it != j.end() && it->is_object())
    for (auto& [key, value] : it->items())
      if (std::optional<float> f = engine::JsonToFloat(value)) material->floats[key] = *f;
  if (auto it = j.find("colors"); it != j.end() && it->is_object())
    for (auto& [key, value] : it->items()) material->colors[key] = ReadColor(value, engine::Color{});
  return material;
}

std::shared_ptr<engine::AudioClip> LoadFromFile::ReadClip(const engine::ZipPackage& package, const std::string& clip,
                                                          size_t maxDecodedBytes, bool* overBudget) {
  // The first extension present decides. If the .wav exists but is too large or does not decode,
  // the result is null and the .ogg is not tried. With neither present the result is null without
  // a warning.
  for (const char* extension : {".wav", ".ogg"}) {
    const std::string entry = clip + extension;
    const engine::ZipEntryInfo* info = package.Find(entry);
    if (!info || info->directory) continue;
    std::string error;
    if (info->size > engine::AudioClip::kMaxFileBytes) {
      engine::Log::Warning("package " + package.label() + ": clip " + entry + " is too large (" +
                           std::to_string(info->size) + " bytes)");
      return nullptr;
    }
    std::optional<std::string> bytes = package.Read(entry, &error);
    if (!bytes) {
      engine::Log::Warning(error);  // names the package and the entry
      return nullptr;
    }
    auto decoded = std::make_shared<engine::AudioClip>();
    // A caller can lower the limit but not raise it above what one clip may decode to.
    const size_t budget = std::min(maxDecodedBytes, engine::AudioClip::kMaxDecodedBytes);
    // The character after the dot tells the two formats apart.
    bool ok = extension[1] == 'w' ? engine::AudioClip::DecodeWav(*bytes, *decoded, error, budget)
                                  : engine::AudioClip::DecodeOgg(*bytes, *decoded, error, budget);
    if (!ok) {
      engine::Log::Warning("package " + package.label() + ": clip " + entry + ": " + error);
      // Recognised by the start of the decoder's error text, so that prefix is part of the
      // contract. The flag is only ever set to true here; the caller must clear it first.
      if (overBudget && error.starts_with(engine::AudioClip::kTooLargeError)) *overBudget = true;
      return nullptr;
    }
    decoded->name = clip;
    return decoded;
  }
  return nullptr;
}

void LoadFromFile::PreLoadMat(const std::string& name, std::function<void()> cb) {
  StartCoroutine(LoadMaterial(name, std::move(cb)));
}

// Parameters are taken by value because the coroutine outlives the call that started it. With a
// built-in material there is nothing to cache and the callback runs at once.
engine::Task LoadFromFile::LoadMaterial(std::string name, std::function<void()> cb) {
  if (HasBuiltInMaterial(name)) {
    if (cb) cb();
    co_return;
  }
  PackageRead read;
  co_await ReadPackage(name, PackagePart::Material, "", read);
  if (!read.opened) co_return;
  // Tested after the wait, because another load of the same name may have finished meanwhile; its
  // entry is kept. A null material is cached too, so the name counts as loaded from then on.
  if (!MatDic.contains(name)) MatDic[name] = MaterialArray{read.material};
  if (cb) cb();
}

void LoadFromFile::SetMat(engine::GameObject* obj, const std::string& mName, std::function<void()> cb) {
  // On a cache hit the materials are set and the callback runs before this returns; audioDic is
  // left as it is.
  if (auto it = MatDic.find(mName); it != MatDic.end()) {
    if (obj)
      if (auto* renderer = obj->GetComponent<engine::Renderer>()) renderer->sharedMaterials = it->second;
    if (cb) cb();
    return;
  }
  StartCoroutine(SetMaterialAsy(engine::Ref<engine::GameObject>(obj), mName, std::move(cb)));
}

engine::Task LoadFromFile::SetMaterialAsy(engine::Ref<engine::GameObject> obj, std::string mName,
                                          std::function<void()> cb) {
  if (HasBuiltInMaterial(mName)) {
    // Not a downloaded slime after all: its own material is the right one.
    auto material = engine::Engine::Get().resources().Load<engine::Material>(BuiltInMaterialPath(mName));
    if (engine::GameObject* o = obj.get())
      if (auto* renderer = o->GetComponent<engine::Renderer>()) renderer->SetSharedMaterial(material);
    if (cb) cb();
    co_return;
  }
  PackageRead read;
  co_await ReadPackage(mName, PackagePart::MaterialAndClips, "", read);
  if (!read.opened) co_return;
  // The object may have been destroyed during the wait. The clips below are still cached in that
  // case, and the callback still runs.
  if (engine::GameObject* o = obj.get())
    if (auto* renderer = o->GetComponent<engine::Renderer>()) renderer->sharedMaterials = MaterialArray{read.material};
  // Cleared only once the new package has opened, so a failed load keeps the earlier clips.
  // Without the clearing, GetAC could return a clip of the previous slime.
  audioDic.clear();
  for (auto& [clipName, clip] : read.clips) audioDic[clipName] = std::move(clip);
  if (cb) cb();
}

void LoadFromFile::SetAudio(engine::AudioSource* aus, const std::string& path, const std::string& name,
                            std::function<void()> cb) {
  StartCoroutine(SetAudioSy(engine::Ref<engine::AudioSource>(aus), path, name, std::move(cb)));
}

engine::Task LoadFromFile::SetAudioSy(engine::Ref<engine::AudioSource> aus, std::string path, std::string name,
                                      std::function<void()> cb) {
  PackageRead read;
  // Here `name` is the package and `path` the clip inside it, so the two swap places in this call.
  co_await ReadPackage(name, PackagePart::OneClip, path, read);
  if (!read.opened) co_return;
  std::shared_ptr<engine::AudioClip> clip = read.clips.empty() ? nullptr : read.clips.front().second;
  if (engine::AudioSource* source = aus.get()) {
    // A clip that could not be read is set as null, which replaces the source's earlier clip. Null
    // is never cached by the next line.
    source->SetClip(clip);
    if (clip && !audioDic.contains(path)) CacheClip(path, clip);
  }
  if (cb) cb();
}

void LoadFromFile::CacheClip(const std::string& path, std::shared_ptr<engine::AudioClip> clip) {
  // While there is room the clip is simply stored. When the cache is full, making room for "pop"
  // keeps "pop1" and "bigpop", whose names contain it, and drops "rain". If every cached name
  // contains it, nothing is freed and the new clip stays uncached.
  if (audioDic.size() < size_t(kMaxCachedClips)) {
    audioDic[path] = std::move(clip);
    return;
  }
  // Clips built on this name (its variants) stay; the others make room.
  std::erase_if(audioDic, [&](const auto& entry) { return entry.first.find(path) == std::string::npos; });
  if (audioDic.size() <= size_t(kMaxCachedClips - 1)) audioDic[path] = std::move(clip);
}

// Looks only in the cache and starts no load; null means the clip has not been cached or was
// dropped since.
std::shared_ptr<engine::AudioClip> LoadFromFile::GetAC(const std::string& auName) {
  auto it = audioDic.find(auName);
  return it == audioDic.end() ? nullptr : it->second;
}

void LoadFromFile::ChangeScene(const SlimeData& data) {
  // Captures the record by copy, because the lambda may run after a package load, when the
  // caller's record may be gone. The id is stored before the play screen opens, so it is already
  // set when that screen starts.
  auto open = [data] {
    engine::Engine::Get().prefs().SetString(kCurrentMetaIdKey, data.metaId);
    if (openPlayScreen)
      openPlayScreen(data);
    else
      engine::Log::Warning("ChangeScene(" + data.metaId + "): no play screen is installed");
  };
  // Opens at once when nothing has to come from a package or its material is already cached.
  // Otherwise the screen opens from PreLoadMat's callback, so it stays closed if the package
  // cannot be opened.
  if (!data.resourceURL || MatDic.contains(data.metaId)) {
    open();
    return;
  }
  PreLoadMat(data.metaId, std::move(open));
}
