#include "engine/util/DataFolder.h"

#include "engine/util/Paths.h"

namespace engine::DataFolder {
namespace {

constexpr std::string_view kOwnedNames[] = {
    "prefs.json",                // the engine's preference store
    "PlayerPrefs.txt",           // the file-backed preference store
    "AdvancedPlayerPrefs.txt",   // its enciphered twin, deleted on every flush
    "settings.json",             // settings of this installation
    "resource_v2.json",          // the stored catalog
    "ImageCache",                // preview pictures
    "analytics.jsonl",           // calls recorded by the analytics stand-ins
    "analytics.1.jsonl",         // and the older part of them
    "sandbox_attribution.json",  // the attribution stand-in's own storage
    kLockFileName,
};

}  // namespace

std::span<const std::string_view> OwnedNames() { return kOwnedNames; }

bool IsOwnedName(std::string_view name) {
  if (IsAtomicTempName(name)) return true;
  for (std::string_view owned : kOwnedNames) {
    if (name == owned) return true;
    // Copies the stores keep aside: "<name>.unreadable", "<name>.corrupt-<time>", ...
    if (name.size() > owned.size() + 1 && name.starts_with(owned) && name[owned.size()] == '.') return true;
  }
  return false;
}

bool IsPackageName(std::string_view name) { return IsSafeFileName(name) && !IsOwnedName(name); }

}  // namespace engine::DataFolder
