#pragma once
// One request as a curl easy handle: option setup, header and body collection with
// the size limit, and the mapping of curl's result to an HttpResponse. Lives on the
// HTTP worker thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "engine/net/HttpClientOptions.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class CurlTransfer {
 public:
  // Nothing (and `error` set) when the request cannot be sent as given: bad header,
  // empty URL, curl refusing an option.
  static std::unique_ptr<CurlTransfer> Create(uint64_t id, HttpRequest request, const HttpClientOptions& options,
                                              std::string& error);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  uint64_t id() const { return id_; }
  CURL* easy() const { return easy_; }

  // True once per change of the readout: body bytes received so far and the expected
  // total (-1 while unknown).
  bool TakeProgress(int64_t& received, int64_t& total);
  // The outcome for curl's `result`; moves the collected body out.
  HttpResponse Finish(CURLcode result);
  // Once connected, the time by which a byte must arrive (or leave) or the transfer
  // counts as stalled. While still connecting the clock does not run (the connect
  // timeout covers that phase).
  std::chrono::steady_clock::time_point StallDeadline(std::chrono::steady_clock::time_point now);
  // The TimedOut outcome for a stalled transfer.
  HttpResponse Stalled();

 private:
  CurlTransfer(uint64_t id, HttpRequest request, const HttpClientOptions& options);
  bool Setup(std::string& error);
  size_t OnHeader(const char* data, size_t size);
  size_t OnBody(const char* data, size_t size);
  const std::string* Header(std::string_view name) const;  // of the response being received
  static size_t HeaderThunk(char* data, size_t size, size_t count, void* self);
  static size_t BodyThunk(char* data, size_t size, size_t count, void* self);
  static int ProgressThunk(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  bool Connected() const;

  uint64_t id_;
  HttpRequest request_;
  HttpClientOptions options_;
  int64_t maxBodyBytes_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  // The response being received; reset by every new status line (redirects, 100).
  int status_ = 0;
  std::string statusMessage_;
  std::vector<std::pair<std::string, std::string>> headers_;
  size_t headerBytes_ = 0;
  bool sawHeaders_ = false;
  std::string body_;
  int64_t received_ = 0;
  int64_t total_ = -1;
  int64_t reportedReceived_ = -1;
  int64_t reportedTotal_ = -1;
  std::string failure_;  // set when a callback stopped the transfer
  std::chrono::steady_clock::duration stallTimeout_{};
  std::chrono::steady_clock::time_point lastActivity_;
  curl_off_t uploaded_ = 0;
};

}  // namespace engine
