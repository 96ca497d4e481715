/*
 * Maps each kind of PrefValue to an entry of the file store and back. The kind held by the value,
 * or by the default when reading, picks the branch, so a key should be read with the kind it was
 * saved with. The store is fetched anew on every call and nothing is cached here.
 */
#include "state/DataSaver.h"

#include "engine/prefs/FilePrefs.h"
#include "engine/util/Log.h"

void DataSaver::Save(const std::string& key, const PrefValue& value) {
  engine::FilePrefs& prefs = engine::FilePrefs::Current();
  if (auto* b = std::get_if<bool>(&value)) {
    prefs.SetBool(key, *b);
  } else if (auto* i = std::get_if<int32_t>(&value)) {
    prefs.SetInt(key, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    prefs.SetFloat(key, *f);
  } else if (auto* s = std::get_if<std::string>(&value)) {
    prefs.SetString(key, *s);
  } else if (auto* t = std::get_if<PrefValues::TextBuilderText>(&value)) {
    prefs.SetString(key, t->text);
  } else if (auto* d = std::get_if<double>(&value)) {
    prefs.SetString(key, PrefValues::DefaultText(*d));
  } else if (auto* l = std::get_if<int64_t>(&value)) {
    prefs.SetLong(key, *l);
  }
}

PrefValue DataSaver::Get(const std::string& key, const PrefValue& defaultValue) {
  const engine::FilePrefs& prefs = engine::FilePrefs::Current();
  if (auto* b = std::get_if<bool>(&defaultValue)) return prefs.GetBool(key, *b);
  if (auto* i = std::get_if<int32_t>(&defaultValue)) return prefs.GetInt(key, *i);
  if (auto* f = std::get_if<float>(&defaultValue)) return prefs.GetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&defaultValue)) return prefs.GetString(key, *s);
  if (auto* d = std::get_if<double>(&defaultValue)) {
    // The default goes in as text, so a missing key takes the same parsing path as a stored one
    // and needs no check of its own.
    std::string text = prefs.GetString(key, PrefValues::DefaultText(*d));
    if (auto parsed = PrefValues::ParseDouble(text)) return *parsed;
    engine::Log::Error("DataSaver: \"" + key + "\" holds \"" + text + "\", which is not a double; reading the default");
    return *d;
  }
  if (auto* l = std::get_if<int64_t>(&defaultValue)) return prefs.GetLong(key, *l);
  // A text builder default ends here although Save stores its text; that text is read back with a
  // string default.
  return defaultValue;
}

bool DataSaver::Flush() { return engine::FilePrefs::Current().Flush(); }
