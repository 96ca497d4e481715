#pragma once
// The app's setup record, "GameSetupDefaultConfig.asset": the build's client name and
// application id (the same values the settings start with, so that the app and the
// local stand-in server agree), the Facebook app id, debug mode for debug builds, and
// no service keys (those are settings).

#include <string>

#include "tools/assetgen/OutputSet.h"

class SetupRecord {
 public:
  static constexpr const char* kPath = "GameSetupDefaultConfig";

  static std::string Json();
  static void Generate(OutputSet& out);
};
