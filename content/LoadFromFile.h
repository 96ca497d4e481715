#pragma once
// Device-side copies of downloaded content: the launch catalog fetch, and the
// materials and sound clips taken out of the slimes' resource packages.
//
// A resource package is the file "<persistent data>/<name>" (a zip archive, never
// extracted; entries are read by exact name):
//   <name>.mat      material JSON in the built-in material format; its "textures"
//                   values name PNG entries of the same package
//   <clip>.wav/.ogg sound clips, each found under its entry name without extension
// A name that is not a safe file name, or that names one of the app's own files in
// the data folder, has no package.
//
// One shared instance (a persistent scene object "LoadFromFile"): the first instance
// that wakes up registers as the shared one and empties the caches; later instances
// do not replace it; Instance() creates one when none is registered. The asynchronous
// steps are tasks of the instance they were called on, on the main thread; opening a
// package and decoding its pictures and sounds happens on the engine's background
// queue (engine::BackgroundQueue), so that a large package never stalls frames; a step
// that cannot finish (no package file, a package that does not open) ends without
// running its callback, and the destroyed instance's tasks end with it.
//
// Opening the play screen belongs to the shell: it installs `openPlayScreen`.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/JsonDump.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/resources/Material.h"

namespace engine {
class AudioSource;
struct HttpResponse;
class GameObject;
class ZipPackage;
}  // namespace engine

class LoadFromFile : public engine::Component {
 public:
  using MaterialArray = std::vector<std::shared_ptr<engine::Material>>;

  // Package name -> one-element material array (null slot: the package had no usable
  // material). Shared by every instance; entries are never removed during a run.
  static inline std::map<std::string, MaterialArray> MatDic;
  // Clip name -> clip, of this instance.
  std::map<std::string, std::shared_ptr<engine::AudioClip>> audioDic;

  // Shows the play screen "GameView" for a record and hands the record to its
  // controller. Installed by the shell; while none is installed ChangeScene logs a
  // warning instead. Main thread.
  static inline std::function<void(const SlimeData&)> openPlayScreen;

  static constexpr const char* kCurrentMetaIdKey = "CurrentMetaId";
  static constexpr int kMaxCachedClips = 3;
  // Bounds for what a package may hand us.
  static constexpr uint64_t kMaxMaterialBytes = 1 << 20;
  static constexpr int kMaxTextureSide = 2048;
  // Decoded sound of one package together (SetMat takes all its clips): the clips past
  // it are refused with a warning.
  static constexpr size_t kMaxPackageAudioBytes = size_t(48) << 20;

  // The shared instance, created (as a persistent scene object) when none is registered.
  static LoadFromFile* Instance();
  static bool HasInstance() { return shared_.get() != nullptr; }

  void Awake() override;

  // Starts one GET of the "catalog.url" setting (the HTTP client's default time-outs; a
  // body over JsonDump::kMaxCatalogBytes fails the fetch) and returns at once. A
  // finished answer with status 200-299 or 304 and a non-empty body that the catalog
  // reader accepts replaces "<persistent data>/resource_v2.json" with the body byte for
  // byte (written atomically). Otherwise the event "DownloadJsonFailed" with "error" =
  // the status message (empty without a response) is logged and the stored file is left
  // alone (a body the reader refuses also gets a warning with the reason). `completeHandler`
  // (may be empty) runs on the main thread once the request has ended, whatever the
  // outcome; without an HTTP client it runs right away after the event.
  static void DownloadLevelJsonFile(std::function<void()> completeHandler = nullptr);

  // Makes sure MatDic holds the material of package `name`, then runs `cb` (at once for
  // a built-in material "Materials/<name>/<name>", which is not put into MatDic).
  void PreLoadMat(const std::string& name, std::function<void()> cb);
  // Puts the material of package `mName` on the renderer of `obj`, then runs `cb`: at
  // once from MatDic, else from the package (which also replaces audioDic with the
  // package's clips; this path does not fill MatDic). A built-in material of that name
  // is put on the renderer instead, and `cb` runs.
  void SetMat(engine::GameObject* obj, const std::string& mName, std::function<void()> cb);
  // Loads clip `path` from package `name`, sets it on `aus` (when the source still
  // exists; also when the package lacks the clip: the source then has none), caches it
  // within the three-clip rule, then runs `cb`.
  void SetAudio(engine::AudioSource* aus, const std::string& path, const std::string& name,
                std::function<void()> cb);
  // The cached clip named `auName`, or null.
  std::shared_ptr<engine::AudioClip> GetAC(const std::string& auName);
  // Stores data.metaId as "CurrentMetaId" and opens the play screen for `data` once its
  // material is ready: at once for a built-in slime or one already in MatDic, else
  // after PreLoadMat (which never opens it when the package cannot be read).
  void ChangeScene(const SlimeData& data);

  // A finished answer with status 200-299 or 304 and a non-empty body.
  static bool IsUsableAnswer(const engine::HttpResponse& response);
  // "<persistent data>/<name>", or none for a name that is not a safe file name or
  // that the app keeps in the data folder itself (engine::DataFolder::IsPackageName).
  static std::optional<std::filesystem::path> PackagePath(const std::string& name);
  // PackagePath when that file exists; none otherwise (a warning for an unsafe name).
  static std::optional<std::filesystem::path> ExistingPackage(const std::string& name);
  // The material entry "<name>.mat" of `package` with its textures, or null (and a
  // warning) when it is missing or malformed. Any thread, like ReadClip.
  static std::shared_ptr<engine::Material> ReadMaterial(const engine::ZipPackage& package, const std::string& name);
  // The clip entry "<clip>.wav" (else "<clip>.ogg") of `package`, or null (and a
  // warning) when it is missing, damaged, larger than AudioClip::kMaxFileBytes or
  // decodes to more than `maxDecodedBytes` (at most AudioClip::kMaxDecodedBytes; then
  // `overBudget` is set). Any thread, one package per thread at a time.
  static std::shared_ptr<engine::AudioClip> ReadClip(const engine::ZipPackage& package, const std::string& clip,
                                                     size_t maxDecodedBytes = engine::AudioClip::kMaxDecodedBytes,
                                                     bool* overBudget = nullptr);

 private:
  static bool HasBuiltInMaterial(const std::string& name);
  static std::string BuiltInMaterialPath(const std::string& name);
  void CacheClip(const std::string& path, std::shared_ptr<engine::AudioClip> clip);

  engine::Task LoadMaterial(std::string name, std::function<void()> cb);
  engine::Task SetMaterialAsy(engine::Ref<engine::GameObject> obj, std::string mName, std::function<void()> cb);
  engine::Task SetAudioSy(engine::Ref<engine::AudioSource> aus, std::string path, std::string name,
                          std::function<void()> cb);

  static inline engine::Ref<LoadFromFile> shared_;
};
