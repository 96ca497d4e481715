#pragma once
// Typed save and read over the file store (engine::FilePrefs::Current()), by kind:
//   saving   bool, int, float, string and long: the matching entry; a text builder:
//            its text as a string entry; a double: its DefaultText as a string entry;
//            any other kind: nothing.
//   reading  bool, int, float, string and long: the matching entry, or the default;
//            a double: the string entry (default: the default's text) parsed back
//            (text that is not a number reads as the default, with an error line); a
//            text builder or any other kind: the default, unread.
// Nothing reaches the disk before Flush(). DataSaver has no flushing object of its
// own (AdvancedPlayerPrefs has). Main thread only.

#include <string>
#include <utility>

#include "state/PrefValue.h"

class DataSaver {
 public:
  static void Save(const std::string& key, const PrefValue& value);
  static PrefValue Get(const std::string& key, const PrefValue& defaultValue);
  // The file store's Flush: false when the file could not be written.
  static bool Flush();

  template <class T>
  static void Save(const std::string& key, const T& value) {
    Save(key, PrefValues::Box(value));
  }
  template <class T>
  static PrefValues::ReadType<T> Get(const std::string& key, T defaultValue) {
    PrefValue read = Get(key, PrefValues::Box(defaultValue));
    return PrefValues::Unbox(read, std::move(defaultValue));
  }
};
