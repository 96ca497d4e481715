/*
 * Runs one HTTP GET or POST on a curl easy handle and collects the response in memory. Create
 * checks the request and configures the handle; curl then drives the transfer through the static
 * thunks, which pass headers and body to OnHeader and OnBody. Those store the response, note the
 * time of the last activity and set failure_ when a limit is exceeded. While it runs,
 * StallDeadline and TakeProgress can be polled, and at the end Finish turns curl's result, or
 * failure_ if set, into an HttpResponse. The handle keeps raw pointers to this object and its
 * request, so both must stay in place until the handle is cleaned up.
 */
#include "engine/net/CurlTransfer.h"

#include <algorithm>
#include <cmath>

#include "engine/net/HttpText.h"

namespace engine {
namespace {

// All header lines of one response together; far above what real servers send.
constexpr size_t kMaxHeaderBytes = 256 * 1024;
// The body buffer grows as data arrives past this, so a false Content-Length costs little.
constexpr int64_t kMaxReserve = 8 << 20;

// Rounds up and never returns 0, because curl reads a zero timeout as "use the default" or "no
// limit". 0.0004 s becomes 1 ms and 1.2345 s becomes 1235 ms.
long Millis(double seconds) { return long(std::max(1.0, std::ceil(seconds * 1000))); }

}  // namespace

CurlTransfer::CurlTransfer(uint64_t id, HttpRequest request, const HttpClientOptions& options)
    : id_(id), request_(std::move(request)), options_(options) {
  // A request limit of zero or less means the client-wide limit applies.
  maxBodyBytes_ = request_.maxBodyBytes > 0 ? request_.maxBodyBytes : options_.maxBodyBytes;
}

CurlTransfer::~CurlTransfer() {
  // The handle goes first because it still refers to the header list. Either may be null when
  // Setup stopped early.
  if (easy_) curl_easy_cleanup(easy_);
  if (headerList_) curl_slist_free_all(headerList_);
}

std::unique_ptr<CurlTransfer> CurlTransfer::Create(uint64_t id, HttpRequest request, const HttpClientOptions& options,
                                                   std::string& error) {
  std::unique_ptr<CurlTransfer> t(new CurlTransfer(id, std::move(request), options));
  // The object already owns whatever Setup managed to create, so a failure halfway is released by
  // the destructor.
  if (!t->Setup(error)) return nullptr;
  return t;
}

bool CurlTransfer::Setup(std::string& error) {
  const HttpRequest& r = request_;
  if (r.url.empty()) {
    error = "empty URL";
    return false;
  }
  // A raw space would end the target early in the request line, so callers must percent-encode it.
  if (!HttpText::IsHeaderSafe(r.url) || r.url.find(' ') != std::string::npos) {
    error = "malformed URL";
    return false;
  }
  for (const auto& [name, value] : r.headers) {
    if (!HttpText::IsHeaderName(name) || !HttpText::IsHeaderSafe(value)) {
      // The name is echoed only if it passes the same check as values; otherwise the message shows
      // "?".
      error = "invalid request header '" + std::string(HttpText::IsHeaderSafe(name) ? name : "?") + "'";
      return false;
    }
    std::string line = name + ": " + value;
    // curl drops a header given as "Name:" with nothing after it; "Name;" sends it empty.
    if (value.empty()) line = name + ";";
    // curl copies the line. On failure it returns null and leaves the old list intact, so
    // headerList_ is replaced only on success and the destructor can still free it.
    curl_slist* next = curl_slist_append(headerList_, line.c_str());
    if (!next) {
      error = "out of memory";
      return false;
    }
    headerList_ = next;
  }
  // "Expect:" with no value removes the header curl might add by itself. A caller's own Expect
  // header is left alone, and a failed append merely keeps curl's default.
  bool hasExpect = std::any_of(r.headers.begin(), r.headers.end(),
                               [](const auto& h) { return HttpText::EqualsIgnoreCase(h.first, "Expect"); });
  if (!hasExpect && r.method == HttpMethod::Post) {
    // No 100-continue round trip for request bodies.
    if (curl_slist* next = curl_slist_append(headerList_, "Expect:")) headerList_ = next;
  }

  easy_ = curl_easy_init();
  if (!easy_) {
    error = "cannot create a transfer";
    return false;
  }
  // Each timeout falls back to the client option separately when the request gives zero or less.
  double connectTimeout = r.connectTimeoutSeconds > 0 ? r.connectTimeoutSeconds : options_.connectTimeoutSeconds;
  double timeout = r.timeoutSeconds > 0 ? r.timeoutSeconds : options_.requestTimeoutSeconds;
  double stall = r.stallTimeoutSeconds > 0 ? r.stallTimeoutSeconds : options_.stallTimeoutSeconds;

  CURLcode rc = CURLE_OK;
  // The first failure sticks in rc and skips the remaining options, so one check at the end is
  // enough. curl_easy_setopt is variadic: numbers must be passed as exactly long or curl_off_t,
  // hence the 1L literals and casts.
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy_, option, value);
  };
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_URL, r.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, long(options_.maxRedirects));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, Millis(connectTimeout));
  set(CURLOPT_TIMEOUT_MS, Millis(timeout));
  // Stalls are watched here rather than with curl's low-speed check, which averages over
  // seconds of history and so reacts late after a burst.
  stallTimeout_ = std::chrono::milliseconds(Millis(stall));
  // Gives the stall clock a valid start before any callback has run.
  lastActivity_ = std::chrono::steady_clock::now();
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &CurlTransfer::ProgressThunk);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) set(CURLOPT_CAINFO, options_.caFile.c_str());
  // An explicit proxy (or none) so that environment variables cannot reroute requests.
  set(CURLOPT_PROXY, options_.proxy.c_str());
  set(CURLOPT_USERAGENT, options_.userAgent.c_str());
  set(CURLOPT_HEADERFUNCTION, &CurlTransfer::HeaderThunk);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  set(CURLOPT_WRITEFUNCTION, &CurlTransfer::BodyThunk);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  // curl does not copy the list, which is why it lives in a member until the destructor.
  if (headerList_) set(CURLOPT_HTTPHEADER, headerList_);
  // POSTFIELDS keeps a pointer into request_.body rather than a copy, so the body must not change
  // during the transfer. The explicit size lets it contain zero bytes.
  if (r.method == HttpMethod::Post) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    set(CURLOPT_POSTFIELDS, r.body.data());
  } else {
    set(CURLOPT_HTTPGET, 1L);
  }
  if (rc != CURLE_OK) {
    error = std::string("cannot set up the request: ") + curl_easy_strerror(rc);
    return false;
  }
  return true;
}

// curl takes any return value other than size * count as an error and aborts, which is how
// OnHeader and OnBody stop a transfer by returning 0.
size_t CurlTransfer::HeaderThunk(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->OnHeader(data, size * count);
}

size_t CurlTransfer::BodyThunk(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->OnBody(data, size * count);
}

int CurlTransfer::ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulNow) {
  auto* t = static_cast<CurlTransfer*>(self);
  // curl calls this regularly even when nothing moves, so only a changed upload count is activity.
  // Received data is timed in OnHeader and OnBody.
  if (ulNow != t->uploaded_) {
    t->uploaded_ = ulNow;
    t->lastActivity_ = std::chrono::steady_clock::now();
  }
  return 0;
}

bool CurlTransfer::Connected() const {
  if (sawHeaders_) return true;
  // Set once the connection (TLS included) is up and the request is about to go out.
  curl_off_t pretransferUs = 0;
  curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransferUs);
  return pretransferUs > 0;
}

// Until the connection is up the clock is pushed forward to `now`, leaving that phase to the
// connect timeout. With a 10 s stall limit, 7 s of connecting still leaves the full 10 s; once
// connected, data last seen at 3 s gives a deadline of 13 s.
std::chrono::steady_clock::time_point CurlTransfer::StallDeadline(std::chrono::steady_clock::time_point now) {
  if (!Connected()) lastActivity_ = now;
  return lastActivity_ + stallTimeout_;
}

// Only builds the result; the curl handle is not touched, so stopping the transfer is up to the
// caller.
HttpResponse CurlTransfer::Stalled() {
  HttpResponse r;
  r.url = request_.url;
  r.outcome = HttpOutcome::TimedOut;
  r.error = "no data for " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(stallTimeout_).count()) + " ms";
  return r;
}

// curl passes one complete header line per call, including status lines and the blank line that
// ends each header block.
size_t CurlTransfer::OnHeader(const char* data, size_t size) {
  lastActivity_ = std::chrono::steady_clock::now();
  std::string_view line(data, size);
  int code = 0;
  std::string reason;
  if (HttpText::ParseStatusLine(line, code, reason)) {
    // A new response begins: after a redirect or an interim 1xx.
    status_ = code;
    statusMessage_ = std::move(reason);
    headers_.clear();
    headerBytes_ = 0;
    total_ = -1;
    sawHeaders_ = true;
    return size;
  }
  headerBytes_ += size;
  if (headerBytes_ > kMaxHeaderBytes) {
    failure_ = "response headers are larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    return 0;
  }
  std::string_view text = HttpText::Trim(line);
  if (text.empty()) {
    // End of this response's headers.
    bool interim = status_ >= 100 && status_ < 200;
    // curl goes on to another response after these, so their Content-Length must not set total_ or
    // trip the body limit. A 304, or a 3xx with no Location, counts as final.
    bool followed = status_ >= 300 && status_ < 400 && Header("Location") != nullptr;
    if (interim || followed) return size;
    if (const std::string* length = Header("Content-Length")) {
      const std::string* coding = Header("Transfer-Encoding");
      // Transfer-Encoding overrides Content-Length in HTTP, so with both present the total stays
      // unknown (-1).
      if (auto n = HttpText::ParseContentLength(*length); n && !coding) {
        // Refuses an oversized body before any of it arrives. OnBody still counts, since the
        // length may be absent.
        if (*n > maxBodyBytes_) {
          failure_ = "response body of " + std::to_string(*n) + " bytes is over the limit of " +
                     std::to_string(maxBodyBytes_) + " bytes";
          return 0;
        }
        total_ = *n;
        body_.reserve(size_t(std::min(*n, kMaxReserve)));
      }
    }
    return size;
  }
  // Tests the untrimmed line, as the leading blank is what marks a continuation: "X-A: one"
  // followed by " two" gives "one two". The empty-text return above guarantees that front()
  // exists.
  if ((line.front() == ' ' || line.front() == '\t') && !headers_.empty()) {
    // Folded continuation of the previous header.
    headers_.back().second += " " + std::string(text);
    return size;
  }
  std::string name, value;
  // A line that does not parse is skipped without failing the response.
  if (HttpText::ParseHeaderLine(text, name, value)) headers_.emplace_back(std::move(name), std::move(value));
  return size;
}

// Returns the first match, ignoring case. The pointer leads into headers_ and is void once that
// changes.
const std::string* CurlTransfer::Header(std::string_view name) const {
  for (const auto& [key, value] : headers_)
    if (HttpText::EqualsIgnoreCase(key, name)) return &value;
  return nullptr;
}

size_t CurlTransfer::OnBody(const char* data, size_t size) {
  lastActivity_ = std::chrono::steady_clock::now();
  // Checked before appending, so body_ stays within the limit. With a limit of 10 and 8 received,
  // 2 more bytes pass and 3 are refused.
  if (received_ + int64_t(size) > maxBodyBytes_) {
    failure_ = "response body is over the limit of " + std::to_string(maxBodyBytes_) + " bytes";
    return 0;  // curl stops the transfer
  }
  body_.append(data, size);
  received_ += int64_t(size);
  return size;
}

// Returns true only when the counts differ from the last report; otherwise the outputs are
// untouched. A known total is reported even at 0 bytes, and `total` is -1 while unknown.
bool CurlTransfer::TakeProgress(int64_t& received, int64_t& total) {
  if (received_ == reportedReceived_ && total_ == reportedTotal_) return false;
  if (received_ == 0 && total_ < 0) return false;  // nothing to show yet
  reportedReceived_ = received_;
  reportedTotal_ = total_;
  received = received_;
  total = total_;
  return true;
}

HttpResponse CurlTransfer::Finish(CURLcode result) {
  HttpResponse r;
  r.url = request_.url;
  // Comes first because curl reports an abort by our callbacks only as a general write error;
  // failure_ holds the real reason.
  if (!failure_.empty()) {
    r.outcome = HttpOutcome::Error;
    r.error = failure_;
    return r;
  }
  // Any completed response is Finished, a 404 included. The stored parts are moved out, so call
  // this once.
  if (result == CURLE_OK) {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    r.outcome = HttpOutcome::Finished;
    r.status = int(code);
    r.statusMessage = std::move(statusMessage_);
    r.headers = std::move(headers_);
    r.body = std::move(body_);
    return r;
  }
  // curl does not fill the buffer for every error, so the generic text is the fallback.
  std::string text = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(result));
  r.error = text;
  if (result == CURLE_OPERATION_TIMEDOUT) {
    // curl uses one code for both the connect and the overall timeout; Connected tells them apart.
    r.outcome = Connected() ? HttpOutcome::TimedOut : HttpOutcome::ConnectionTimedOut;
    return r;
  }
  r.outcome = HttpOutcome::Error;
  return r;
}

}  // namespace engine
