/*
 * Keeps the fault table and the request counts under one mutex and writes responses, normal or
 * faulty. Respond counts the request, copies the matching fault and works from the copy, so no
 * lock is held while a body is sent and a later change to the table leaves running responses
 * alone. The streaming modes install a provider that httplib calls after Respond has returned; the
 * providers therefore share ownership of their data and keep a pointer to the StopSignal, which
 * must outlive them. Their waits go through that signal, so a stop cuts them short.
 */
#include "tools/server/FaultInjector.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using std::chrono::milliseconds;

constexpr size_t kChunk = 64 * 1024;
constexpr int64_t kDefaultOversize = int64_t(1) << 30;
// Twenty pieces a second: short enough to look like a steady rate.
constexpr milliseconds kSlowTick(50);
// Once the table is full, requests for new paths are still answered but not counted; known paths
// go on counting.
constexpr size_t kMaxCountedPaths = 4096;

}  // namespace

void FaultInjector::Set(Fault fault) {
  std::lock_guard lock(mutex_);
  // Replacing in place keeps one fault per path, which leaves Match no ties to break.
  for (Fault& f : faults_)
    if (f.path == fault.path) {
      f = std::move(fault);
      return;
    }
  faults_.push_back(std::move(fault));
}

bool FaultInjector::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = std::remove_if(faults_.begin(), faults_.end(), [&](const Fault& f) { return f.path == path; });
  bool found = it != faults_.end();
  faults_.erase(it, faults_.end());
  return found;
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::vector<Fault> FaultInjector::List() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

std::optional<Fault> FaultInjector::Match(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const Fault* best = nullptr;
  // The comparison is on plain text, not on path segments: "/content/pack" also covers
  // /content/packages/x.zip. With faults on "/" and "/content/packages/", that request gets the
  // longer one.
  for (const Fault& f : faults_)
    if (path.compare(0, f.path.size(), f.path) == 0 && (!best || f.path.size() > best->path.size())) best = &f;
  if (!best) return std::nullopt;
  return *best;
}

std::map<std::string, int64_t> FaultInjector::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FaultInjector::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void FaultInjector::Respond(const httplib::Request& request, httplib::Response& response, int status,
                            std::string body, const std::string& contentType) {
  {
    std::lock_guard lock(mutex_);
    // Bounded: a client sending endless new paths must not grow the table forever.
    if (requests_.size() < kMaxCountedPaths || requests_.contains(request.path)) ++requests_[request.path];
  }
  // Match locks mutex_ itself, so the counting block above has to release it first; std::mutex is
  // not recursive.
  std::optional<Fault> fault = Match(request.path);
  response.status = status;
  if (!fault) {
    response.set_content(body, contentType);
    return;
  }
  // Lets a client tell a played failure from a real one; the request log in main.cpp prints it
  // too.
  response.set_header("X-Injected-Fault", FaultModeName(fault->mode));
  auto data = std::make_shared<std::string>(std::move(body));
  StopSignal* stop = &stop_;

  switch (fault->mode) {
    case FaultMode::Status:
      response.status = fault->status;
      response.set_content("injected failure " + std::to_string(fault->status) + "\n", "text/plain");
      return;

    case FaultMode::Empty:
      response.status = 200;
      response.set_content("", contentType);
      return;

    case FaultMode::Slow: {
      // SleepFor returns false when the server stops during the delay, and the request is then
      // answered at once.
      if (fault->delayMs > 0 && !stop->SleepFor(milliseconds(fault->delayMs))) {
        response.status = 503;
        response.set_content("server stopping\n", "text/plain");
        return;
      }
      if (fault->bytesPerSecond <= 0) {
        response.set_content(*data, contentType);
        return;
      }
      // 40000 bytes per second gives 40000 * 50 / 1000 = 2000 bytes per tick. Rates below 20 would
      // round down to 0 and never advance, so at least one byte goes out.
      size_t perTick = size_t(std::max<int64_t>(1, fault->bytesPerSecond * kSlowTick.count() / 1000));
      response.set_content_provider(data->size(), contentType,
                                    [data, perTick, stop](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // httplib calls this repeatedly with the offset reached and
                                      // the length still open, until the announced size is sent.
                                      size_t n = std::min(length, perTick);
                                      if (!sink.write(data->data() + offset, n)) return false;
                                      // The last piece goes out without a wait after it.
                                      return offset + n >= data->size() || stop->SleepFor(kSlowTick);
                                    });
      return;
    }

    case FaultMode::Truncate: {
      size_t cut = fault->bytes >= 0 ? size_t(fault->bytes) : data->size() / 2;
      // Stays below the full size so that the body really ends early: for 10 bytes, a cut of 50
      // becomes 9. The check for empty data keeps size() - 1 from wrapping.
      if (!data->empty()) cut = std::min(cut, data->size() - 1);
      response.set_content_provider(data->size(), contentType,
                                    [data, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                      if (offset >= cut) return false;  // closes the connection
                                      size_t n = std::min(length, cut - offset);
                                      return sink.write(data->data() + offset, n);
                                    });
      return;
    }

    case FaultMode::Stall: {
      // By default a body of 10000 bytes stops after 1024, one of 600 after 300.
      size_t sent = fault->bytes >= 0 ? size_t(fault->bytes) : std::min<size_t>(data->size() / 2, 1024);
      if (!data->empty()) sent = std::min(sent, data->size() - 1);
      auto hang = milliseconds(int64_t(fault->seconds * 1000));
      response.set_content_provider(
          data->size(), contentType,
          [data, sent, hang, stop](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset < sent) return sink.write(data->data() + offset, std::min(length, sent - offset));
            // The result does not matter: after the full wait or a stop, returning false drops the
            // connection.
            stop->SleepFor(hang);
            return false;
          });
      return;
    }

    case FaultMode::Corrupt: {
      // Clamped so that an offset past the end damages nothing instead of running outside the
      // string.
      size_t from = fault->bytes >= 0 ? std::min(size_t(fault->bytes), data->size()) : data->size() / 2;
      std::fill(data->begin() + std::ptrdiff_t(from), data->end(), '\0');
      response.set_content(*data, contentType);
      return;
    }

    case FaultMode::Drip: {
      // Zero counts as unset here, because an empty piece would never move the offset forward.
      const size_t piece = fault->bytes > 0 ? size_t(fault->bytes) : 1;
      const auto every = milliseconds(int64_t(fault->seconds * 1000));
      response.set_content_provider(data->size(), contentType,
                                    [data, piece, every, stop](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // The first piece goes out at once; the wait comes before
                                      // each later one.
                                      if (offset > 0 && !stop->SleepFor(every)) return false;
                                      return sink.write(data->data() + offset, std::min(length, piece));
                                    });
      return;
    }

    case FaultMode::Redirect:
      response.status = fault->status;
      // The target includes the query string, so the client is sent back to exactly what it asked
      // for.
      response.set_header("Location", fault->location.empty() ? request.target : fault->location);
      response.set_content("", "text/plain");
      return;

    case FaultMode::Oversize: {
      auto total = size_t(fault->bytes >= 0 ? fault->bytes : kDefaultOversize);
      // One 64 KiB block is sent again and again, so a 1 GiB body needs no such memory.
      auto filler = std::make_shared<std::string>(kChunk, 'x');
      // No length and no chunking: the body ends when the connection closes.
      response.set_content_provider(contentType, [filler, total, stop](size_t offset, httplib::DataSink& sink) {
        // Nothing sleeps in this mode, so the stop has to be checked before each piece.
        if (stop->stopped()) return false;
        if (offset >= total) {
          sink.done();
          return true;
        }
        // The last piece is clipped: a total of 100000 goes out as 65536 and then 34464 bytes.
        return sink.write(filler->data(), std::min(filler->size(), total - offset));
      });
      return;
    }
  }
}
