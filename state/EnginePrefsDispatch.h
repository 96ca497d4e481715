#pragma once
// The typed dispatch the savers over the engine store share (PlayPrefsSaver,
// LocalizationPlayerPrefs):
//   saving   int or bool: the integer (bool as 1 or 0); float: the float; string,
//            double or long: text (DefaultText for the numbers); a text builder or
//            any other kind: nothing.
//   reading  int: the integer; bool: the integer with default 1 or 0, true only when it
//            is 1; float: the float; string, double, long: the string with the
//            default's text as default, turned back into the default's kind; a text
//            builder or any other kind: the default.
// A stored text that does not parse as the double or long asked for reads as the
// default, with an error line. Main thread only.

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "state/PrefValue.h"

namespace EnginePrefsDispatch {

// `key` when `isCommonData`, else "unity_<key>_<active scene name>".
std::string LevelKey(const std::string& key, bool isCommonData);

// Writes into the store's memory; nothing goes to disk.
void SaveToCache(engine::PlayerPrefs& prefs, const std::string& key, const PrefValue& value);
PrefValue GetValue(const engine::PlayerPrefs& prefs, const std::string& key, const PrefValue& defaultValue);

}  // namespace EnginePrefsDispatch
