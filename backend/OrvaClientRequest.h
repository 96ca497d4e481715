#pragma once
// One typed backend call. Making the request object replaces the connection's headers
// with "Content-Type: application/json", "Client-Name: <client name>" and
// "Client-Version: <app version>". The caller fills API->input and calls Request:
//   POST  body = the input as JSON (logged as "post request body ..."), sent to base URL
//         + route with the query replaced by "accesskey=<signature>" (see
//         NetworkExtensions); a query in the route is lost
//   other methods (also "post" in lower case) are sent as GET to base URL + route,
//         query kept, no body, no signature
// The reply text is read into the output model; success and failure are reported to
// OrvaNetworkEventHelper ("success" or the error's text form) before the caller's
// callback runs. A reply that does not fit the model fails with state Error, code 0.
// Main thread only; callbacks run on the main thread (see NetworkManager).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/NetworkError.h"
#include "backend/OrvaAPI.h"
#include "backend/OrvaNetworkEventHelper.h"
#include "engine/util/Log.h"

namespace OrvaNetwork {

class OrvaClientRequestBase {
 public:
  using TextSuccess = std::function<void(const std::string& text)>;
  using ErrorCallback = std::function<void(const NetworkError& error)>;

  static constexpr const char* kMissingAPI = "OrvaNewwork: OrvaAPI is a must before sending request";
  static constexpr const char* kMissingClientName = "OrvaNewwork: Client Name must be configured";

  // Lower-case hex MD5 of the text's UTF-8 bytes, 32 characters.
  static std::string Md5Sum(std::string_view text);
  // The production base URL.
  static std::string apiDomain();
  // The base URL joined with `route` (one '/' between them).
  static std::string path(const std::string& route);
  // Replaces the connection's headers (see above).
  static void configHttpHeader();

  // The two sending paths; return the tag. `name` names the request in reports.
  static std::string PostRequst(const std::string& name, const OrvaAPIOperation& operation, const OrvaAPIInput& input,
                                TextSuccess onSuccess, ErrorCallback onFail);
  static std::string GetRequst(const std::string& name, const OrvaAPIOperation& operation, TextSuccess onSuccess,
                               ErrorCallback onFail);

 protected:
  // Nothing when the request may be sent, else the reason (also logged as an error).
  static std::optional<std::string> Refusal(bool hasAPI);
};

template <class Operation, class Input, class Output>
class OrvaClientRequest : public OrvaClientRequestBase {
 public:
  using API_t = OrvaAPI<Operation, Input, Output>;
  using RequestSuccess = std::function<void(const Output& output)>;
  using RequestFail = std::function<void(const NetworkError& error)>;

  OrvaClientRequest() : API(std::make_shared<API_t>()) { configHttpHeader(); }

  std::shared_ptr<API_t> API;

  // Sends the request; returns its tag. Nothing is sent when API is null or no client
  // name is configured: then the tag is empty, `error` holds the "OrvaNewwork: ..."
  // message and neither callback runs.
  std::string Request(RequestSuccess onSuccess, RequestFail onFail, std::string* error = nullptr) {
    if (auto why = Refusal(API != nullptr)) {
      if (error) *error = *why;
      return "";
    }
    const OrvaAPIOperation& operation = API->operation;
    std::string name = operation.TypeName();
    TextSuccess parse = [name, onSuccess, onFail](const std::string& text) {
      std::string why;
      std::optional<Output> output = ReadReply<Output>(text, &why);
      if (!output) {
        NetworkError error{ErrorState::Error, 0, "OrvaNewwork: the reply of " + name + " cannot be read: " + why};
        engine::Log::Error(error.message);
        OrvaNetworkEventHelper::Instance().logNetworkRequest(name, error.ToString());
        if (onFail) onFail(error);
        return;
      }
      OrvaNetworkEventHelper::Instance().logNetworkRequest(name, "success");
      if (onSuccess) onSuccess(*output);
    };
    ErrorCallback fail = [name, onFail](const NetworkError& error) {
      OrvaNetworkEventHelper::Instance().logNetworkRequest(name, error.ToString());
      if (onFail) onFail(error);
    };
    if (operation.method == "POST") return PostRequst(name, operation, API->input, std::move(parse), std::move(fail));
    return GetRequst(name, operation, std::move(parse), std::move(fail));
  }
};

}  // namespace OrvaNetwork
