#include "app/CommandLine.h"

#include <cstdio>

std::string UsageText() {
  return "Usage: slimetoy [options]\n"
         "\n"
         "Plays with a soft slime in a window: press and drag it with the mouse (or fingers).\n"
         "Keys 1-9 open other slimes; holding Space pins a second finger where the mouse is.\n"
         "\n"
         "Options:\n"
         "  --headless          run a script without rendering (automation)\n"
         "  --offscreen         run a script rendering for real without a display;\n"
         "                      allows {\"screenshot\":\"file.png\"} steps\n"
         "  --data-dir DIR      persistent data folder (default: $XDG_DATA_HOME/slimetoy)\n"
         "  --config FILE       settings file (JSON) over the built-in defaults\n"
         "  --assets DIR        built-in assets folder\n"
         "  --slime ID          catalog id of the slime to open\n"
         "  --script FILE       automation script (JSON array of steps)\n"
         "  --dump FILE         write the state as JSON when the script ends\n"
         "  --size WxH          window or screen size (window default 450x800,\n"
         "                      headless default 750x1334)\n"
         "  --help              this text\n"
         "\n"
         "Script steps (screen positions in pixels from the top-left corner):\n"
         "  {\"touch\":[{\"id\":0,\"phase\":\"began\",\"x\":375,\"y\":667}]}  one frame with these touches;\n"
         "        phases began, moved, stationary, ended, cancelled; a finger that is down and\n"
         "        not listed stays where it was (stationary) until it ends\n"
         "  {\"wait\":1.5}        frames of 1/60 s for that long\n"
         "  {\"frames\":3}        that many frames\n"
         "  {\"dump\":\"file.json\"} write the state now\n"
         "  {\"screenshot\":\"file.png\"} write the last rendered frame (--offscreen)\n";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--config") {
      if (!value(v)) return std::nullopt;
      o.configFile = v;
    } else if (a == "--assets") {
      if (!value(v)) return std::nullopt;
      o.assetsDir = v;
    } else if (a == "--slime") {
      if (!value(v)) return std::nullopt;
      o.slimeId = v;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = v;
    } else if (a == "--dump") {
      if (!value(v)) return std::nullopt;
      o.dump = v;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
        error = "--size wants WIDTHxHEIGHT, e.g. 750x1334";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}
