#pragma once
// The slime catalog: the ordered list of slimes shown by the home grid and the play
// screen's selection wheel.
//
// The catalog is read from "<persistent data>/resource_v2.json" when that file exists,
// else from the built-in text asset "Android_resource_v2". The text is a JSON object
// {"slime": [entry, ...]}; each entry's keys are the SlimeData field names (exact case).
// Reading is strict: a value of the wrong JSON kind anywhere fails the whole parse;
// null is accepted for strings, string arrays and "physics" but not for numbers or
// "slimeType"; "slimeType" must be the integer 0, 1 or 2; keys no field has are skipped.
// Physics numbers may be integers or fractions and are narrowed to float (values
// beyond the float range are refused). Absent "slime" (or null) gives an empty list.
//
// Built-in entries, added after reading according to the remote switch block
// (OrvaSwitcherConfig; none when the block is absent):
//   enable_asmr_bubble   -> "bubble" inserted at index 6
//   enable_asmr_glass    -> "glass"  inserted at index 7
//   enable_slime_starbox -> "mixstar", "mixdiamond", "mixsequin", each inserted at 8
// so with all switches on: file 0-5, bubble, glass, mixsequin, mixdiamond, mixstar,
// file 6... When the list is shorter than an insertion index the entry is appended
// instead (inserted at min(index, size), so appended mixture slimes come in the order
// star, diamond, sequin). The mini-game entries copy the physics of
// the first file entry; with an empty file list (or a first entry without physics)
// they have no physics.
//
// Stateless: every Parse reads the text afresh. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/SlimeModelType.h"

namespace OrvaClient {
class OrvaSwitcherConfig;
}

class JsonDump {
 public:
  // Soft-body parameters, handed unchanged to the slime's soft body.
  struct Physics {
    float force = 0;
    float forceOffset = 0;
    float springForce = 0;
    float damping = 0;
    float uniformScale = 0;
    float sigma = 0;

    bool operator==(const Physics&) const = default;
  };

  // One catalog entry. Assets of a slime are found by metaId: preview sprite
  // "preview/<metaId>", material "Materials/<metaId>/<metaId>", downloaded package
  // the file "<metaId>" in the persistent data folder.
  struct SlimeData {
    std::string metaId;
    std::string displayName;                // JSON null or absent: empty
    std::optional<Physics> physics;         // absent or null: none
    std::string material;                   // carried only; materials are found by metaId
    std::string sound;                      // base name of the slime's sound clips
    std::optional<std::string> resourceURL; // none: material and sounds are built in
    std::optional<std::string> previewURL;  // used when there is no built-in preview
    std::optional<std::string> type;        // "Free"/"VIP"/none: free; other text: video-locked
    SlimeModelType slimeType = SlimeModelType::Normal;
    std::optional<std::vector<std::string>> mixObjects;  // templates "Prefabs/Game/<name>"

    // Free ("Free", "VIP" or no type, case-sensitive) or unlocked by video on this
    // device (metaId is an element of the unlock record).
    bool IsSlimeUnlocked() const;
    // Records the slime as unlocked by video in the preference store (does not save
    // the store). Already unlocked: nothing is written. An id that cannot be an
    // element of the comma-joined record (empty, or containing ',') is refused with
    // a warning.
    void UnlockSlime() const;
    // Forgets every video unlock (stores the empty record).
    static void ClearUnlockSlime();
    // The slime's resources are on the device: resourceURL is none, or the file
    // ResourcePath() exists. False for an id that has no ResourcePath().
    bool IsResourceExsited() const;
    // "<persistent data>//<metaId>", the downloaded package's file; none when metaId
    // is not a safe single file name (empty, ".", "..", '/', '\\', NUL), so that no
    // one writes outside the data folder, or when it is a name the app keeps there
    // itself (engine::DataFolder), so that no package replaces or removes the app's files.
    std::optional<std::filesystem::path> ResourcePath() const;
  };

  // The catalog root: entries in display order.
  struct Slimes {
    std::vector<SlimeData> slime;
  };

  // Preference key of the video unlock record: ids joined with "," (the first unlock
  // stores a leading comma).
  static constexpr const char* kUnlockKey = "userdata.slime.unlock";
  // Name of the stored catalog file in the persistent data folder.
  static constexpr const char* kStoredFileName = "resource_v2.json";
  // Built-in text asset read when no stored catalog exists.
  static constexpr const char* kBuiltInAsset = "Android_resource_v2";
  // Catalog texts above this size are refused.
  static constexpr size_t kMaxCatalogBytes = size_t(16) << 20;

  JsonDump() = default;

  // Reads the stored catalog (or the built-in one), adds the built-in entries of the
  // current remote switch block and returns a new catalog. On failure returns none,
  // logs an error and sets `error`; the stored file is never changed or removed, and
  // a broken stored file does not fall back to the built-in catalog.
  std::optional<Slimes> Parse(std::string* error = nullptr) const;

  // Reads a catalog text by the rules above, without built-in entries and without
  // logging (e.g. to check a downloaded catalog before storing it).
  static std::optional<Slimes> ReadCatalog(std::string_view text, std::string* error = nullptr);

  // Adds the built-in entries that `switchers` turns on to `list`.
  static void AddBuiltInEntries(std::vector<SlimeData>& list, const OrvaClient::OrvaSwitcherConfig& switchers);

 private:
  // A mini-game entry: material and sound equal to the id, type "Free", Normal.
  static SlimeData InitSlimeData(const std::string& metaId, const std::string& displayName,
                                 const std::optional<Physics>& physics);
  // Inserts the three built-in mixture slimes at index 8 (star, diamond, sequin).
  static void AddLocalModel(std::vector<SlimeData>& list);
};

using SlimeData = JsonDump::SlimeData;
using Slimes = JsonDump::Slimes;
