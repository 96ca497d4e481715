#pragma once
// When the launch's signals happened in this run: set-up done, login sent and answered,
// attribution reported, ads started, the loading view closed, the intro video's start and
// end, the home page shown. Each entry keeps the engine's real time (seconds since the
// engine started) and the wall clock (milliseconds since 1970), so that a tool outside
// the process can line them up with its own clock. Diagnostics for the automation dump
// and the launch benchmark; main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace LaunchTimeline {

struct Signal {
  std::string name;
  double realtime;     // engine real time (s); 0 without an engine
  int64_t unixMs;      // wall clock
  std::string detail;  // e.g. the outcome; may be empty
};

// Appends a signal (at most 1000 are kept; later ones are dropped).
void Record(const std::string& name, const std::string& detail = "");
const std::vector<Signal>& Signals();
// The first signal of that name, or null.
const Signal* Find(const std::string& name);
// Forgets every signal. Tests only.
void ResetForTesting();

}  // namespace LaunchTimeline
