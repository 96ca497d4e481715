/*
 * Sends log lines to stderr and to registered sinks, with one mutex guarding the sinks, the ids
 * and the console level. LogCapture is built on top: it registers a sink that copies lines into
 * its own State, which its query methods read under a second mutex.
 */
#include "engine/util/Log.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {
struct Registry {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  // Limits stderr only; sinks receive lines of every level.
  LogLevel console = LogLevel::Info;
};
Registry& Reg() {
  static Registry* r = new Registry();  // outlives static destructors that log
  return *r;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  Registry& r = Reg();
  // Held while the sinks run, so they all see lines in the same order. The mutex is not recursive:
  // a sink that calls back into Log would deadlock.
  std::lock_guard lock(r.mutex);
  if (level >= r.console) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
  }
  LogLine line{level, std::string(text)};
  for (auto& [id, sink] : r.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  int id = r.nextId++;
  r.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  Registry& r = Reg();
  // Waits for a Write in progress, so the sink is no longer running once this returns. An unknown
  // id does nothing.
  std::lock_guard lock(r.mutex);
  r.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  r.console = level;
}

LogLevel Log::ConsoleLevel() {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.console;
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

LogCapture::LogCapture() : state_(new State()) {
  State* s = state_;
  id_ = Log::AddSink([s](const LogLine& l) {
    std::lock_guard lock(s->mutex);
    s->lines.push_back(l);
  });
}

LogCapture::~LogCapture() {
  // The sink must go first, since it writes through the pointer that is deleted next.
  Log::RemoveSink(id_);
  delete state_;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(state_->mutex);
  // The copy is made under the lock, so the caller can walk it while logging goes on.
  return state_->lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& l : state_->lines)
    if (l.level == level && l.text == text) return true;
  return false;
}

bool LogCapture::ContainsText(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& l : state_->lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  size_t n = 0;
  for (auto& l : state_->lines) n += l.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace engine
