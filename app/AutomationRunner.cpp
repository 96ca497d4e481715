/*
 * Drives the engine from a JSON script and writes its state out as JSON. A script is checked in
 * full and stored, then run step by step; the steps that pass time go through one function that
 * advances the engine by a fixed 1/60 s. Touch steps and taps share a table of fingers that are
 * down, so a finger stays pressed across later steps until it is ended or cancelled. Dumps gather
 * engine, catalog, view and log state, plus sections that other features register in a table
 * shared by the runners.
 */
#include "app/AutomationRunner.h"

#include <cmath>
#include <thread>

#include "analytics/EventLogger.h"
#include "backend/OrvaMessageCenter.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Paths.h"
#include "play/PlayHooks.h"
#include "play/PsoftBody.h"
#include "shell/WindowManagerV2.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
// A local static is built on first use, so a section can be registered before a runner exists. The
// map sorts by name, which fixes the order of the extra sections in a dump; registering a name
// again replaces its filler.
std::map<std::string, std::function<ordered_json()>>& Sections() {
  static std::map<std::string, std::function<ordered_json()>> s;
  return s;
}

ordered_json Vec3Array(const std::vector<engine::Vector3>& v) {
  ordered_json a = ordered_json::array();
  for (const auto& p : v) a.push_back({p.x, p.y, p.z});
  return a;
}

std::string AssetName(const engine::Asset* asset) {
  if (!asset) return "";
  return asset->path.empty() ? asset->name : asset->path;
}

// Pixels rounded to a tenth: enough to aim at, stable to compare.
double Round1(float v) { return std::round(double(v) * 10.0) / 10.0; }

// Builds one flat list, parents before their children. An inactive object ends its whole branch,
// while an active one without a RectTransform is still listed, just with no "rect".
void AddTree(engine::GameObject* object, float screenHeight, ordered_json& out) {
  if (!object->activeInHierarchy()) return;
  ordered_json node;
  node["path"] = object->path();
  float rect[4];
  if (AutomationRunner::ScreenRect(object, screenHeight, rect))
    node["rect"] = {Round1(rect[0]), Round1(rect[1]), Round1(rect[2]), Round1(rect[3])};
  if (auto* image = object->GetComponent<engine::UiImage>(); image && image->enabled() && image->sprite) {
    // Atlas sprites and sprites made in code have no path of their own.
    std::string name = image->sprite->path;
    // Falls back from the sprite's own path to its texture's path or name, then to the sprite's
    // name, so the entry is as specific as the data allows.
    if (name.empty()) name = AssetName(image->sprite->texture.get());
    if (name.empty()) name = image->sprite->name;
    node["sprite"] = name;
  }
  if (auto* raw = object->GetComponent<engine::RawImage>(); raw && raw->enabled() && raw->texture)
    node["texture"] = AssetName(raw->texture.get());
  if (auto* text = object->GetComponent<engine::Text>(); text && text->enabled()) node["text"] = text->text;
  out.push_back(std::move(node));
  for (engine::GameObject* child : object->children()) AddTree(child, screenHeight, out);
}
}  // namespace

void AutomationRunner::AddDumpSection(const std::string& name, std::function<ordered_json()> fill) {
  Sections()[name] = std::move(fill);
}

AutomationRunner::AutomationRunner(engine::Engine& engine) : engine_(engine) {}

bool AutomationRunner::LoadScript(const std::filesystem::path& file, std::string& error) {
  std::string text;
  if (!engine::ReadFile(file, text, &error)) {
    error = "cannot read script " + file.string() + ": " + error;
    return false;
  }
  if (text.size() > kMaxScriptBytes) {
    error = "script " + file.string() + " is larger than 4 MiB";
    return false;
  }
  std::string why;
  std::optional<json> steps = engine::ParseJson(text, &why);
  if (!steps) {
    error = "script " + file.string() + " is not valid JSON (" + why + ")";
    return false;
  }
  return SetScript(*steps, error);
}

// The gatekeeper for Run, which reads values without checking their types again. A new kind of
// step needs its check here as well as its branch there. The stored script is replaced only once
// the whole array has passed, so a rejected script leaves the earlier one in place.
bool AutomationRunner::SetScript(const json& steps, std::string& error) {
  if (!steps.is_array()) {
    error = "a script is a JSON array of steps";
    return false;
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    std::string where = "script step " + std::to_string(i) + ": ";
    if (!s.is_object() || s.size() != 1) {
      error = where + "each step is an object with one key";
      return false;
    }
    // The size check above guarantees exactly one key, so the first entry is the whole step.
    const std::string& key = s.begin().key();
    const json& v = s.begin().value();
    if (key == "touch") {
      if (!v.is_array()) {
        error = where + "\"touch\" wants an array of touches";
        return false;
      }
      for (const json& t : v) {
        engine::TouchPhase phase;
        // Each "contains" must come before its lookup: reading a missing key of a const JSON
        // object is undefined behaviour. The phase is parsed here only to test its spelling; Run
        // parses it again.
        if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer() || !t.contains("phase") ||
            !t["phase"].is_string() || !engine::ParseTouchPhase(t["phase"].get<std::string>().c_str(), phase) ||
            !t.contains("x") || !engine::JsonToFloat(t["x"]) || !t.contains("y") || !engine::JsonToFloat(t["y"]) ||
            (t.contains("pressure") && !engine::JsonToFloat(t["pressure"]))) {
          error = where + "a touch needs an integer \"id\", a \"phase\" (began, moved, stationary, ended, cancelled) "
                          "and numbers \"x\" and \"y\"";
          return false;
        }
      }
    } else if (key == "wait") {
      if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600) {
        error = where + "\"wait\" wants seconds between 0 and 3600";
        return false;
      }
    } else if (key == "waitFor") {
      if (!v.is_object() || !v.contains("view") || !v["view"].is_string() || v["view"].get<std::string>().empty() ||
          (v.contains("timeout") &&
           (!v["timeout"].is_number() || v["timeout"].get<double>() < 0 || v["timeout"].get<double>() > 3600))) {
        error = where + "\"waitFor\" wants {\"view\": view name, \"timeout\": seconds up to 3600 (default 60)}";
        return false;
      }
    } else if (key == "frames") {
      // 216000 frames are 3600 s at 60 frames per second, the same one-hour limit that "wait" has.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 216000) {
        error = where + "\"frames\" wants a frame count between 0 and 216000";
        return false;
      }
    } else if (key == "tap") {
      if (!v.is_string() || v.get<std::string>().empty()) {
        error = where + "\"tap\" wants the path or name of a UI object";
        return false;
      }
    } else if (key == "key") {
      if (!v.is_string() || v.get<std::string>().empty()) {
        error = where + "\"key\" wants a key name (1-9, p, escape)";
        return false;
      }
    } else if (key == "pause") {
      if (!v.is_boolean()) {
        error = where + "\"pause\" wants true (the app goes to the background) or false (it comes back)";
        return false;
      }
    } else if (key == "dump" || key == "screenshot") {
      if (!v.is_string() || v.get<std::string>().empty()) {
        error = where + "\"" + key + "\" wants a file name";
        return false;
      }
    } else if (key == "message") {
      // "text" only has to be present, because Run turns a value that is not a string into JSON
      // text.
      if (!v.is_object() || !v.contains("name") || !v["name"].is_string() || !v.contains("text")) {
        error = where + "\"message\" wants {\"name\": message name, \"text\": text or JSON}";
        return false;
      }
    } else {
      error = where + "unknown step \"" + key + "\"";
      return false;
    }
  }
  steps_ = steps;
  return true;
}

// Builds the full touch list for one frame from the fingers a step names and those still down from
// earlier frames. Script positions count from the top and engine positions from the bottom, so on
// a screen 800 pixels high a y of 100 becomes 700.
std::vector<engine::Touch> AutomationRunner::HeldTouches(const std::vector<ScriptTouch>& given) {
  std::vector<engine::Touch> out;
  float h = float(engine_.screenHeight());
  std::map<int, bool> listed;
  for (const ScriptTouch& s : given) {
    engine::Touch t;
    t.fingerId = s.id;
    t.phase = s.phase;
    t.position = {s.position.x, h - s.position.y};
    t.pressure = s.pressure;
    t.deltaTime = float(kFrameSeconds);
    // Movement is measured from the finger's position in the previous frame. Going from (100, 700)
    // to (110, 690) gives (10, -10); a finger that has just begun, or was not down before, gets
    // zero.
    auto prev = held_.find(s.id);
    t.deltaPosition = prev == held_.end() || s.phase == engine::TouchPhase::Began ? engine::Vector2(0)
                                                                                   : t.position - prev->second;
    listed[s.id] = true;
    out.push_back(t);
  }
  // A held finger that the step leaves out is reported as stationary where it last was, so a
  // script lists only the fingers that change.
  for (auto& [id, pos] : held_) {
    if (listed.count(id)) continue;
    engine::Touch t;
    t.fingerId = id;
    t.phase = engine::TouchPhase::Stationary;
    t.position = pos;
    t.deltaTime = float(kFrameSeconds);
    out.push_back(t);
  }
  // The table is updated last because the loops above still need the previous positions, and
  // erasing an entry while iterating over it would break the loop. An ended finger is thus
  // reported once and is gone from the next frame.
  for (const engine::Touch& t : out) {
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
      held_.erase(t.fingerId);
    else
      held_[t.fingerId] = t.position;
  }
  return out;
}

void AutomationRunner::Step() {
  if (realtime) {
    auto now = std::chrono::steady_clock::now();
    // A negative count means that pacing has not started; the first paced frame sets the clock and
    // runs at once.
    if (pacedFrames_ < 0) {
      paceStart_ = now;
      pacedFrames_ = 0;
    }
    // The due time is counted from the start, not from the last frame, so small sleep errors do
    // not add up. Frame 30 is due 500 ms after the start, however late frame 29 was.
    auto due = paceStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(double(pacedFrames_) * kFrameSeconds));
    // A run that fell far behind (a slow frame, a stop in a debugger) starts afresh
    // rather than racing to catch up.
    if (now - due > std::chrono::milliseconds(250)) {
      paceStart_ = now;
      pacedFrames_ = 0;
    } else {
      std::this_thread::sleep_until(due);
    }
    ++pacedFrames_;
  }
  // The engine gets the same time step whether or not the run is paced, so pacing changes only how
  // long the run takes.
  engine_.Frame(kFrameSeconds);
}

void AutomationRunner::TouchFrame(const std::vector<ScriptTouch>& touches) {
  engine_.input().SetTouches(HeldTouches(touches));
  Step();
}

void AutomationRunner::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    // Touches are set again for each frame: the empty list turns the fingers still down into
    // stationary ones instead of repeating the last step's phases.
    engine_.input().SetTouches(HeldTouches({}));
    Step();
  }
}

bool AutomationRunner::ScreenRect(engine::GameObject* object, float screenHeight, float out[4]) {
  auto* rt = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return false;
  engine::UiRect r = rt->worldRect();
  out[0] = r.x;
  // The rectangle's y is its lower edge measured from the bottom. On a screen 800 high, y 100 and
  // height 50 give a top of 800 - 150 = 650.
  out[1] = screenHeight - (r.y + r.height);
  out[2] = r.width;
  out[3] = r.height;
  return true;
}

bool AutomationRunner::Tap(const std::string& name, std::string& error) {
  // Rectangles as the UI will place them this frame.
  if (engine::UiSystem* ui = engine::UiSystem::TryGet()) ui->Layout();
  engine::GameObject* object = engine_.world().Find(name);
  if (!object) {
    error = "tap: no active object \"" + name + "\"";
    return false;
  }
  float rect[4];
  if (!ScreenRect(object, float(engine_.screenHeight()), rect)) {
    error = "tap: \"" + name + "\" is not a UI object";
    return false;
  }
  engine::Vector2 centre(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
  // Takes the lowest id that no held finger uses, so a tap does not disturb a finger the script
  // keeps down. With 0 and 1 held, the tap uses 2.
  int id = 0;
  while (held_.count(id)) ++id;
  // Press and release need a frame each, since a finger has one phase per frame. The first call
  // adds the id to the held table and the second removes it.
  TouchFrame({{id, engine::TouchPhase::Began, centre, 1.0f}});
  TouchFrame({{id, engine::TouchPhase::Ended, centre, 1.0f}});
  return true;
}

bool AutomationRunner::ViewShown(const std::string& view) {
  // Looks through the whole stack at each distance, so a view covered by another one still counts
  // as shown.
  for (int distance : WindowManagerV2::Distances())
    if (WindowManagerV2::GetViewIndex(view, distance) >= 0) return true;
  return false;
}

bool AutomationRunner::WaitForView(const std::string& view, double timeout, std::string& error) {
  // The timeout is counted in simulated frames, not wall time: 60 s are 3600 frames. The view is
  // looked for before the limit is tested, so a timeout of 0 succeeds if the view is already
  // there, and a view that appears in the last frame still counts.
  const long long limit = std::llround(timeout / kFrameSeconds);
  for (long long i = 0; !ViewShown(view); ++i) {
    if (i >= limit || engine_.quitRequested()) {
      error = "waitFor: the view \"" + view + "\" was not shown within " + std::to_string(int(timeout)) + " s";
      return false;
    }
    Frames(1);
  }
  return true;
}

// Stops at the first step that fails; the effects of earlier steps remain. Relies on SetScript
// having checked the shape of each step.
bool AutomationRunner::Run(std::string& error) {
  for (const json& s : steps_) {
    const std::string& key = s.begin().key();
    const json& v = s.begin().value();
    if (key == "touch") {
      std::vector<ScriptTouch> touches;
      for (const json& t : v) {
        engine::TouchPhase phase;
        engine::ParseTouchPhase(t["phase"].get<std::string>().c_str(), phase);
        const float pressure = t.contains("pressure") ? *engine::JsonToFloat(t["pressure"]) : 1.0f;
        touches.push_back(
            {t["id"].get<int>(), phase, {*engine::JsonToFloat(t["x"]), *engine::JsonToFloat(t["y"])}, pressure});
      }
      TouchFrame(touches);
    } else if (key == "wait") {
      // Rounds to whole frames: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.005 s gives none.
      Frames(int(std::llround(v.get<double>() / kFrameSeconds)));
    } else if (key == "waitFor") {
      if (!WaitForView(v["view"].get<std::string>(), v.value("timeout", 60.0), error)) return false;
    } else if (key == "frames") {
      Frames(v.get<int>());
    } else if (key == "tap") {
      if (!Tap(v.get<std::string>(), error)) return false;
    } else if (key == "key") {
      // The local "key" is the step's name and hides the member of the same name, so the callback
      // has to be reached through "this".
      if (!this->key) {
        error = "key steps need the app's keys";
        return false;
      }
      if (!this->key(v.get<std::string>(), error)) return false;
      // Gives the app one frame to act on the key before the next step looks at the result.
      Frames(1);
    } else if (key == "pause") {
      engine_.SetPaused(v.get<bool>());
    } else if (key == "dump") {
      if (!WriteDump(v.get<std::string>(), error)) return false;
    } else if (key == "message") {
      const json& text = v["text"];
      const std::string name = v["name"].get<std::string>();
      // A string is sent as it stands, without quotes; other JSON is sent in its compact text
      // form. An empty answer means that no handler took the message, which fails the script.
      std::optional<std::string> answer =
          OrvaClient::OrvaMessageCenter::Send(name, text.is_string() ? text.get<std::string>() : text.dump());
      if (!answer) {
        error = "message: nothing handles \"" + name + "\"";
        return false;
      }
      engine::Log::Info("message " + name + ": " + *answer);
    } else if (key == "screenshot") {
      if (!screenshot) {
        error = "screenshots need a rendering run (--offscreen)";
        return false;
      }
      if (!screenshot(v.get<std::string>(), error)) return false;
    }
    // A quit request ends the script early but still counts as success; the remaining steps are
    // skipped.
    if (engine_.quitRequested()) break;
  }
  return true;
}

// The JSON type keeps insertion order, so the order of the blocks below is the order of keys in
// the file.
ordered_json AutomationRunner::Dump() const {
  ordered_json d;
  const engine::TimeState& t = engine_.time();
  d["time"] = t.time;
  d["frame"] = t.frameCount;
  d["physicsSteps"] = t.fixedStepCount;
  d["screen"] = {engine_.screenWidth(), engine_.screenHeight()};

  PsoftBody* body = engine_.world().FindObjectOfType<PsoftBody>();
  if (body) {
    ordered_json sb;
    sb["object"] = body->gameObject()->path();
    // Stands in for a missing mesh, so the dump shows an empty array and no null pointer is read.
    static const std::vector<engine::Vector3> none;
    engine::Mesh* working = body->workingMesh();
    sb["vertices"] = Vec3Array(working ? working->vertices : none);
    sb["velocities"] = Vec3Array(body->velocities());
    sb["restVertices"] = Vec3Array(body->restMesh() ? body->restMesh()->vertices : none);
    d["softBody"] = sb;
    d["physics"] = {{"force", body->force},         {"forceOffset", body->forceOffset},
                    {"springForce", body->springForce}, {"damping", body->damping},
                    {"uniformScale", body->uniformScale}, {"sigma", body->sigma}};
  } else {
    // Both keys are written as null without a soft body, so a reader finds them in either case.
    d["softBody"] = nullptr;
    d["physics"] = nullptr;
  }

  std::string error;
  // A catalog that cannot be parsed does not stop the dump: "catalog" is then an empty array and
  // "catalogError" gives the reason.
  auto catalog = JsonDump().Parse(&error);
  ordered_json ids = ordered_json::array();
  if (catalog)
    for (const SlimeData& s : catalog->slime) ids.push_back(s.metaId);
  d["catalog"] = ids;
  if (!catalog) d["catalogError"] = error;

  ordered_json prefs = ordered_json::object();
  for (const auto& entry : engine_.prefs().entries())
    std::visit([&](const auto& v) { prefs[entry.first] = v; }, entry.second);
  d["prefs"] = prefs;

  ordered_json calls = ordered_json::array();
  for (const auto& c : PlayHooks::Instance().recorded()) {
    ordered_json e = {{"call", c.what}, {"arg", c.arg}};
    if (!c.parameters.empty()) e["parameters"] = c.parameters;
    calls.push_back(e);
  }
  d["calls"] = calls;

  ordered_json events = ordered_json::array();
  for (const auto& ev : EventLogger::Instance().logged()) {
    ordered_json e = {{"time", ev.time}, {"name", ev.name}};
    if (!ev.parameters.empty()) e["parameters"] = ev.parameters;
    events.push_back(e);
  }
  d["events"] = events;

  ordered_json views = ordered_json::object();
  for (int distance : WindowManagerV2::Distances()) {
    ordered_json names = ordered_json::array();
    for (const WindowViewInfo& v : WindowManagerV2::GetViewStack(distance)) names.push_back(v.Name);
    views[std::to_string(distance)] = names;
  }
  d["views"] = views;

  // Objects may have changed since the last frame, so the layout is brought up to date before
  // rectangles are read.
  if (engine::UiSystem* ui = engine::UiSystem::TryGet()) ui->Layout();
  ordered_json tree = ordered_json::array();
  for (engine::GameObject* root : engine_.world().roots()) AddTree(root, float(engine_.screenHeight()), tree);
  d["tree"] = tree;

  // Runs after the built-in blocks, so a section registered under one of their names replaces that
  // value. The log is read afterwards and can include lines the fillers write.
  for (auto& [name, fill] : Sections()) d[name] = fill();

  ordered_json log = ordered_json::array();
  for (const auto& l : log_.Lines()) log.push_back(std::string(engine::LogLevelName(l.level)) + ": " + l.text);
  d["log"] = log;
  return d;
}

bool AutomationRunner::WriteDump(const std::filesystem::path& file, std::string& error) const {
  // Stored strings may hold any bytes; the dump must still be written.
  std::string text = Dump().dump(1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
  // On failure the call puts its reason in "error", which is then wrapped with the file name.
  if (!engine::WriteFileAtomic(file, text, &error)) {
    error = "cannot write dump " + file.string() + ": " + error;
    return false;
  }
  return true;
}
