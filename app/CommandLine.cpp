/*
 * Turns the program's arguments into an AppOptions and holds the help text that describes them.
 * One pass reads the arguments from left to right: a flag sets a bool, an option with a value also
 * consumes the argument after it, and the first bad argument ends the pass with a message in error
 * and no options. Conflicts between two options are checked once the pass is over. Nothing is
 * opened here, so paths and ids are stored just as they were typed.
 */
#include "app/CommandLine.h"

#include <cstdio>

std::string UsageText() {
  // Adjacent literals join into one string, so each line of the help carries its own newline. The
  // text is separate from the parser: a new option needs a branch there and a line here, and the
  // headless default of 750x1334 repeats the numbers in RunHeadless.
  return "Usage: slimetoy [options]\n"
         "\n"
         "A soft slime toy. The app starts with its launch picture and intro video, then\n"
         "shows the home page with the whole catalog; a tap on a cell opens that slime:\n"
         "press and drag it with the mouse (or fingers), the back button returns home.\n"
         "\n"
         "Keys in the window (on the home page with no dialog open):\n"
         "  1-9      open the built-in slimes, as a click on their cell would\n"
         "  P        switch to the play scene with the selection wheel, and back home\n"
         "  Space    (held) pins a second finger where the mouse is\n"
         "  Esc      quit\n"
         "The mouse wheel scrolls the home page; a click on the intro video skips it.\n"
         "\n"
         "Options:\n"
         "  --headless          run a script without rendering (automation)\n"
         "  --offscreen         run a script rendering for real without a display;\n"
         "                      allows {\"screenshot\":\"file.png\"} steps\n"
         "  --data-dir DIR      persistent data folder (default: $XDG_DATA_HOME/slimetoy)\n"
         "  --config FILE       settings file (JSON) over the built-in defaults\n"
         "  --assets DIR        built-in assets folder\n"
         "  --slime ID          open this catalog entry from the home page right away\n"
         "                      (bubble and glass open the mini games)\n"
         "  --play-scene        open the play scene with the selection wheel right away\n"
         "  --server URL        content server to fetch the catalog and packages from\n"
         "  --realtime          automation frames keep pace with the wall clock\n"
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
         "  {\"tap\":\"MainUI/ScrollView/Viewport/Content/Cell0\"}  a press and release (two\n"
         "        frames) at the centre of that UI object, by path or name\n"
         "  {\"wait\":1.5}        frames of 1/60 s for that long\n"
         "  {\"waitFor\":{\"view\":\"MainUI\",\"timeout\":60}}  frames until that view is shown (the\n"
         "        script fails when it is not shown within the timeout)\n"
         "  {\"frames\":3}        that many frames\n"
         "  {\"key\":\"p\"}         presses one of the app's keys (1-9, p, escape), then one\n"
         "        frame\n"
         "  {\"pause\":true}     the app goes to the background ({\"pause\":false}: it comes back)\n"
         "  {\"dump\":\"file.json\"} write the state now (views: the view stacks of the\n"
         "        window manager; tree: every active object with its screen rectangle)\n"
         "  {\"screenshot\":\"file.png\"} write the last rendered frame (--offscreen)\n"
         "  {\"message\":{\"name\":\"set_config\",\"text\":{...}}}  hand a message to the SDK\n"
         "        family by name (set_config: a new remote configuration)\n";
}

// A repeated option overwrites its earlier value, so the last one wins. Success leaves error
// untouched; test the returned optional instead. The program name must not be among args, since a
// word that is no known option is refused.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop's own ++i then steps past it. With --dump out.json at
    // indexes 0 and 1, it stores args[1] and the next round starts at index 2. As the last
    // argument, --dump has nothing after it, so error is set and i stays.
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
      // Parsing goes on after --help, so a bad option later on the line still fails the whole
      // call.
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
    } else if (a == "--play-scene") {
      o.playScene = true;
    } else if (a == "--server") {
      if (!value(v)) return std::nullopt;
      // rfind with position 0 can match only at the start, so this is a prefix test. It is
      // case-sensitive and looks at nothing after the scheme.
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
        error = "--server wants an http:// or https:// URL, e.g. http://127.0.0.1:8765/";
        return std::nullopt;
      }
      o.serverUrl = v;
    } else if (a == "--realtime") {
      o.realtime = true;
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
      // The extra %c catches trailing text: 750x1334 fills two fields and passes, 750x1334px fills
      // three and is refused, 750 alone fills one. Each side must lie in 16 to 16384, so an
      // accepted size is never 0, the value that means the mode's default.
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
  // Tested after the loop so that the order of the two options makes no difference.
  if (o.playScene && !o.slimeId.empty()) {
    error = "--play-scene and --slime cannot be used together";
    return std::nullopt;
  }
  return o;
}
