#pragma once
// The app's command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;   // no window; null renderer
  bool offscreen = false;  // real rendering through the offscreen video driver
  bool help = false;
  std::filesystem::path dataDir;  // empty: the default persistent data folder
  std::filesystem::path configFile;
  std::filesystem::path assetsDir;  // empty: the built-in assets folder
  std::string slimeId;              // empty: the launch flow (loading view, intro video, home page)
  bool playScene = false;           // open the play scene with the selection wheel
  std::string serverUrl;            // empty: the content server of the settings
  bool realtime = false;            // automation frames keep pace with the wall clock
  std::filesystem::path script;
  std::filesystem::path dump;
  int width = 0;  // 0: the mode's default size
  int height = 0;
};

// Parses argv; on a bad flag returns nothing and sets `error`.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
