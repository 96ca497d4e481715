#include "engine/util/DataFolder.h"

#include <algorithm>

#include "engine/util/Paths.h"

namespace engine::DataFolder {
namespace {

constexpr std::string_view kOwnedNames[] = {
    "prefs.json",               // the engine's preference store
    "PlayerPrefs.txt",          // the file-backed preference store
    "AdvancedPlayerPrefs.txt",  // its enciphered twin, deleted on every flush
    "settings.json",            // settings of this installation
    "resource_v2.json",         // the stored catalog
    "ImageCache",               // preview pictures
    "analytics.jsonl",          // events recorded by the analytics stand-ins
    kLockFileName,
};

}  // namespace

std::span<const std::string_view> OwnedNames() { return kOwnedNames; }

bool IsOwnedName(std::string_view name) {
  if (IsAtomicTempName(name)) return true;
  if (name.size() > kKeptAsideSuffix.size() && name.ends_with(kKeptAsideSuffix))
    name.remove_suffix(kKeptAsideSuffix.size());
  return std::find(std::begin(kOwnedNames), std::end(kOwnedNames), name) != std::end(kOwnedNames);
}

bool IsPackageName(std::string_view name) { return IsSafeFileName(name) && !IsOwnedName(name); }

}  // namespace engine::DataFolder
