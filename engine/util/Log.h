#pragma once
// Process-wide log. Lines go to stderr (at or above the console level) and to every
// attached sink. Sinks run on the thread that logs, under the log's lock; they must
// not log themselves.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
};

// Collects every line while alive; tests and the automation dump read it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(LogLevel level, std::string_view text) const;
  bool ContainsText(std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  struct State;
  State* state_;
  int id_;
};

}  // namespace engine
