/*
 * Turns the catalog's JSON text into SlimeData records and answers two questions about a record:
 * whether it is unlocked and whether its resources are on the device. Parse picks the text,
 * ReadCatalog converts it entry by entry through a FieldReader, and the built-in entries go into
 * the finished list last, because their positions count from its start. A failure travels back as
 * an empty optional with a text, to which Parse adds the source before logging it. Video unlocks
 * live in the preference store, so copies of one record agree on them.
 */
#include "content/JsonDump.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/OrvaConfigCache.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/util/DataFolder.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace {

using nlohmann::json;

// Reads the fields of one JSON object; the first error is kept in `error`, prefixed
// with `where`.
class FieldReader {
 public:
  // Keeps references to the object and the error text, so both must outlive the reader. Each
  // getter begins with Find, which returns null once an error is set, so a caller can run the
  // getters in a row and test ok() once at the end.
  FieldReader(const json& object, std::string where, std::string& error)
      : object_(object), where_(std::move(where)), error_(error) {}

  bool ok() const { return error_.empty(); }

  // An absent key and null both leave `out` as it was, so the field's default stands.
  void String(const char* key, std::string& out) {
    const json* v = Find(key);
    if (!v || v->is_null()) return;
    if (!v->is_string()) return Fail(key, "must be a string or null");
    out = v->get<std::string>();
  }

  void OptionalString(const char* key, std::optional<std::string>& out) {
    const json* v = Find(key);
    if (!v || v->is_null()) return;
    if (!v->is_string()) return Fail(key, "must be a string or null");
    out = v->get<std::string>();
  }

  void StringList(const char* key, std::optional<std::vector<std::string>>& out) {
    const json* v = Find(key);
    if (!v || v->is_null()) return;
    if (!v->is_array()) return Fail(key, "must be an array of strings or null");
    // Collected in a local list first, so a bad item halfway through leaves `out` untouched.
    std::vector<std::string> list;
    list.reserve(v->size());
    for (const json& item : *v) {
      if (item.is_null()) {
        // A null item becomes an empty string instead of being dropped, so later items keep their
        // positions: ["a", null, "b"] gives three elements.
        list.emplace_back();
      } else if (item.is_string()) {
        list.push_back(item.get<std::string>());
      } else {
        return Fail(key, "must be an array of strings or null");
      }
    }
    out = std::move(list);
  }

  // Only an absent key keeps the default; null is not a number and fails.
  void Float(const char* key, float& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_number()) return Fail(key, "must be a number");
    std::optional<float> f = engine::JsonToFloat(*v);
    if (!f) return Fail(key, "is out of the float range");
    out = *f;
  }

  void ModelType(const char* key, SlimeModelType& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_number_integer()) return Fail(key, "must be an integer");
    // The parser holds non-negative integers as unsigned, so they are compared in that type before
    // any cast: 3 fails here, while -1 goes on to the signed test below. A value written 1.0 is a
    // floating-point number and was already refused above.
    if (v->is_number_unsigned()) {
      auto u = v->get<uint64_t>();
      if (u > 2) return Fail(key, "must be 0, 1 or 2");
      out = static_cast<SlimeModelType>(u);
      return;
    }
    auto i = v->get<int64_t>();
    if (i < 0 || i > 2) return Fail(key, "must be 0, 1 or 2");
    out = static_cast<SlimeModelType>(i);
  }

  void PhysicsBlock(const char* key, std::optional<JsonDump::Physics>& out) {
    const json* v = Find(key);
    if (!v || v->is_null()) return;
    if (!v->is_object()) return Fail(key, "must be an object or null");
    JsonDump::Physics p;
    // The inner reader writes to the same error text under a longer prefix, as in: catalog entry
    // 4: "physics": "force" must be a number. A bad number inside therefore stops the outer reader
    // too, and the ok() test below keeps a half-read block from reaching `out`.
    FieldReader inner(*v, where_ + ": \"" + key + "\"", error_);
    inner.Float("force", p.force);
    inner.Float("forceOffset", p.forceOffset);
    inner.Float("springForce", p.springForce);
    inner.Float("damping", p.damping);
    inner.Float("uniformScale", p.uniformScale);
    inner.Float("sigma", p.sigma);
    if (ok()) out = p;
  }

 private:
  const json* Find(const char* key) const {
    if (!ok()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }

  void Fail(const char* key, const char* what) {
    if (error_.empty()) error_ = where_ + ": \"" + key + "\" " + what;
  }

  const json& object_;
  std::string where_;
  std::string& error_;
};

// Shared failure exit; `error` may be null when the caller does not want the text.
std::optional<Slimes> Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

void InsertAt(std::vector<SlimeData>& list, size_t index, SlimeData entry) {
  // Clamping keeps the iterator within the list: index 6 on a list of 3 becomes 3, which appends.
  index = std::min(index, list.size());
  list.insert(list.begin() + std::ptrdiff_t(index), std::move(entry));
}

// Leaves `type` and resourceURL unset, so IsSlimeUnlocked and IsResourceExsited both return true
// for these slimes.
SlimeData MixtureSlime(const char* metaId, const char* displayName, const char* sound,
                       std::vector<std::string> mixObjects) {
  SlimeData d;
  d.metaId = metaId;
  d.displayName = displayName;
  // Positional, in the member order of Physics: force 100, forceOffset 0, springForce 14, damping
  // 6.8, uniformScale 0.97, sigma 1. Reordering the struct would silently change these values.
  d.physics = JsonDump::Physics{100.0f, 0.0f, 14.0f, 6.8f, 0.97f, 1.0f};
  d.sound = sound;
  d.slimeType = SlimeModelType::Mixture;
  d.mixObjects = std::move(mixObjects);
  return d;
}

}  // namespace

std::optional<Slimes> JsonDump::ReadCatalog(std::string_view text, std::string* error) {
  // Checked before parsing, so an oversized text never costs the memory of a JSON tree.
  if (text.size() > kMaxCatalogBytes) {
    return Fail(error, "catalog: text of " + std::to_string(text.size()) + " bytes is too large");
  }
  std::string what;
  std::optional<json> parsed = engine::ParseJson(text, &what);
  if (!parsed) {
    // The reader quotes the token it stopped at, which can be most of the text.
    if (what.size() > 300) what = what.substr(0, 300) + "...";
    return Fail(error, "catalog: malformed JSON: " + what);
  }
  const json& root = *parsed;
  if (!root.is_object()) return Fail(error, "catalog: the root must be an object");

  Slimes catalog;
  auto list = root.find("slime");
  if (list == root.end() || list->is_null()) return catalog;
  if (!list->is_array()) return Fail(error, "catalog: \"slime\" must be an array or null");

  catalog.slime.reserve(list->size());
  // One text serves the readers of all entries, because the loop returns at the first entry that
  // sets it.
  std::string problem;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    std::string where = "catalog entry " + std::to_string(i);
    if (!entry.is_object()) return Fail(error, where + ": must be an object");
    SlimeData d;
    FieldReader r(entry, where, problem);
    r.String("metaId", d.metaId);
    r.String("displayName", d.displayName);
    r.PhysicsBlock("physics", d.physics);
    r.String("material", d.material);
    r.String("sound", d.sound);
    r.OptionalString("resourceURL", d.resourceURL);
    r.OptionalString("previewURL", d.previewURL);
    r.OptionalString("type", d.type);
    r.ModelType("slimeType", d.slimeType);
    r.StringList("mixObjects", d.mixObjects);
    if (!r.ok()) return Fail(error, problem);
    catalog.slime.push_back(std::move(d));
  }
  return catalog;
}

std::optional<Slimes> JsonDump::Parse(std::string* error) const {
  auto fail = [&](const std::string& text) -> std::optional<Slimes> {
    engine::Log::Error("JsonDump: " + text);
    return Fail(error, text);
  };

  engine::Engine& eng = engine::Engine::Get();
  std::filesystem::path stored = eng.persistentDataPath() / kStoredFileName;
  std::string text;
  std::string source;
  std::error_code ec;
  bool haveStored = std::filesystem::exists(stored, ec);
  // An existence check that fails is not taken as "no file"; that would quietly show the built-in
  // catalog in place of the stored one.
  if (ec) return fail("cannot check the stored catalog " + stored.string() + ": " + ec.message());
  if (haveStored) {
    source = stored.string();
    std::string readError;
    if (!engine::ReadFileLimited(stored, kMaxCatalogBytes, text, &readError)) {
      return fail("cannot read the stored catalog " + source + ": " + readError);
    }
  } else {
    source = std::string("built-in catalog ") + kBuiltInAsset;
    auto asset = eng.resources().Load<engine::TextAsset>(kBuiltInAsset);
    if (!asset) return fail(source + " is missing");
    text = asset->text;
  }

  std::string problem;
  auto catalog = ReadCatalog(text, &problem);
  if (!catalog) return fail(source + ": " + problem);

  auto config = OrvaClient::OrvaConfigCache::Instance().RemoteConfig();
  if (config->switchers_config) AddBuiltInEntries(catalog->slime, *config->switchers_config);
  return catalog;
}

// Does not look for entries that are already there, so it must run once per list; Parse calls it
// on a freshly read one.
void JsonDump::AddBuiltInEntries(std::vector<SlimeData>& list, const OrvaClient::OrvaSwitcherConfig& switchers) {
  // Both mini games take the first file entry's physics, read before any insertion.
  std::optional<Physics> first = list.empty() ? std::nullopt : list.front().physics;
  // Bubble goes in before glass: in the other order, inserting at 6 would push glass from 7 to 8.
  // On an empty list they land at 0 and 1.
  if (switchers.enable_asmr_bubble) InsertAt(list, 6, InitSlimeData("bubble", "Bubble Wrap", first));
  if (switchers.enable_asmr_glass) InsertAt(list, 7, InitSlimeData("glass", "Glass", first));
  if (switchers.enable_slime_starbox) AddLocalModel(list);
}

SlimeData JsonDump::InitSlimeData(const std::string& metaId, const std::string& displayName,
                                  const std::optional<Physics>& physics) {
  SlimeData d;
  d.metaId = metaId;
  d.displayName = displayName;
  d.physics = physics;
  d.material = metaId;
  d.sound = metaId;
  d.type = "Free";
  d.slimeType = SlimeModelType::Normal;
  return d;
}

void JsonDump::AddLocalModel(std::vector<SlimeData>& list) {
  // Each insertion at 8 pushes the earlier ones back, so a list of 8 or more ends with sequin at
  // 8, diamond at 9 and star at 10. With 7 entries star lands at 7, diamond at 8, and sequin then
  // takes 8, giving star, sequin, diamond.
  InsertAt(list, 8, MixtureSlime("mixstar", "star slime", "starbox", {"TemplateStar"}));
  InsertAt(list, 8, MixtureSlime("mixdiamond", "diamond slime", "mixdiamond", {"TemplateDiamond"}));
  InsertAt(list, 8, MixtureSlime("mixsequin", "sequin slime", "mixsequin", {"TemplateCoinYellow", "TemplateCoinBlue"}));
}

// Compares whole elements, not substrings: with the record ",icecream,ruby" the loop tests "",
// "icecream" and "ruby", so the id "ice" stays locked.
bool JsonDump::SlimeData::IsSlimeUnlocked() const {
  if (!type || *type == "Free" || *type == "VIP") return true;
  // No id is empty, so the empty element a leading comma leaves never matches.
  if (metaId.empty()) return false;
  std::string record = engine::PlayerPrefs::Current().GetString(kUnlockKey, "");
  if (record.empty()) return false;
  // A view into `record`, which must stay alive and unchanged while the loop cuts elements off the
  // front.
  std::string_view rest = record;
  while (true) {
    size_t comma = rest.find(',');
    if (rest.substr(0, comma) == metaId) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

void JsonDump::SlimeData::UnlockSlime() const {
  // Besides skipping free slimes, this keeps an id from being appended twice.
  if (IsSlimeUnlocked()) return;
  // A comma inside the id would split it into two elements when read back: "a,b" would unlock "a"
  // and "b" but not itself.
  if (metaId.empty() || metaId.find(',') != std::string::npos) {
    engine::Log::Warning("JsonDump: slime id \"" + metaId + "\" cannot be recorded as unlocked");
    return;
  }
  engine::PlayerPrefs& prefs = engine::PlayerPrefs::Current();
  // Splitting on "," and joining back gives the record unchanged, so appending
  // ",<id>" is that split-append-join (an empty record becomes ",<id>").
  prefs.SetString(kUnlockKey, prefs.GetString(kUnlockKey, "") + "," + metaId);
}

void JsonDump::SlimeData::ClearUnlockSlime() { engine::PlayerPrefs::Current().SetString(kUnlockKey, ""); }

std::optional<std::filesystem::path> JsonDump::SlimeData::ResourcePath() const {
  // Tested before the id becomes part of a path, so callers get none instead of a path built from
  // a refused id.
  if (!engine::DataFolder::IsPackageName(metaId)) return std::nullopt;
  return std::filesystem::path(engine::Engine::Get().persistentDataPath().string() + "//" + metaId);
}

bool JsonDump::SlimeData::IsResourceExsited() const {
  if (!resourceURL) return true;
  auto path = ResourcePath();
  if (!path) return false;
  std::error_code ec;
  // Looks only at the file's presence, not its content. A directory of that name or a file system
  // error counts as missing, since `ec` takes the error instead of an exception.
  return std::filesystem::is_regular_file(*path, ec);
}
