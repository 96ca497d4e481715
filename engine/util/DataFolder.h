#pragma once
// The names the app itself keeps in its persistent data folder. Everything else in
// that folder is a downloaded package named by its catalog id, so a package name is
// checked against this list before it is ever written or removed: an id equal to one
// of these names (or to one of the temporary or kept-aside names derived from them)
// has no package.
//
// Whoever adds a file or folder to the data folder adds its name to kOwnedNames.

#include <span>
#include <string_view>

namespace engine::DataFolder {

// Held locked by the running app, so that a second instance cannot share the folder.
inline constexpr std::string_view kLockFileName = "slimetoy.lock";

// Every fixed name, file or folder, directly inside the data folder.
std::span<const std::string_view> OwnedNames();

// True for an owned name, an owned name followed by '.' and more (the copies a store
// keeps aside, such as "prefs.json.unreadable" or "PlayerPrefs.txt.corrupt-<time>"),
// and every temporary name WriteFileAtomic makes (for any target, packages included).
bool IsOwnedName(std::string_view name);

// A name a downloaded package may have: a safe file name the app does not own.
bool IsPackageName(std::string_view name);

}  // namespace engine::DataFolder
