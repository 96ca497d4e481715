#include "backend/OrvaClientRequest.h"

#include <map>

#include "backend/BackendSettings.h"
#include "backend/NetworkExtensions.h"
#include "backend/NetworkManager.h"
#include "backend/OrvaAPIBaseHelper.h"

namespace OrvaNetwork {
namespace {

NetworkManager::OnFail ToOnFail(OrvaClientRequestBase::ErrorCallback onFail) {
  return [onFail = std::move(onFail)](ErrorState state, int32_t code, const std::string& message) {
    if (onFail) onFail(NetworkError{state, code, message});
  };
}

}  // namespace

std::string OrvaClientRequestBase::Md5Sum(std::string_view text) {
  return NetworkExtensions::OrvaCalculateMD5Hash(text);
}

std::string OrvaClientRequestBase::apiDomain() { return OrvaAPIBaseHelper::orva_domain_production(); }

std::string OrvaClientRequestBase::path(const std::string& route) {
  std::string base = apiDomain();
  // "http://host/api/" + "/user/1" must not become ".../api//user/1".
  if (!base.empty() && base.back() == '/' && !route.empty() && route.front() == '/') base.pop_back();
  return base + route;
}

void OrvaClientRequestBase::configHttpHeader() {
  std::map<std::string, std::string> headers{
      {"Content-Type", "application/json"},
      {"Client-Name", OrvaAPIBaseHelper::orva_client_name()},
      {"Client-Version", BackendSettings::Get(BackendSettings::kAppVersion)},
  };
  NetworkManager::Instance().ConfigHTTPHeader(&headers);
}

std::optional<std::string> OrvaClientRequestBase::Refusal(bool hasAPI) {
  std::optional<std::string> why;
  if (!hasAPI)
    why = kMissingAPI;
  else if (OrvaAPIBaseHelper::orva_client_name().empty())
    why = kMissingClientName;
  if (why) engine::Log::Error(*why);
  return why;
}

std::string OrvaClientRequestBase::PostRequst(const std::string& name, const OrvaAPIOperation& operation,
                                              const OrvaAPIInput& input, TextSuccess onSuccess, ErrorCallback onFail) {
  std::string body = input.Serialize();
  engine::Log::Info("post request body " + body);
  std::string uri = NetworkExtensions::Encrpt(path(operation.route), body);
  NetworkManager& manager = NetworkManager::Instance();
  std::string tag = manager.Post(uri, body, std::move(onSuccess), ToOnFail(std::move(onFail)));
  manager.DescribeRequest(tag, name, operation.route);
  return tag;
}

std::string OrvaClientRequestBase::GetRequst(const std::string& name, const OrvaAPIOperation& operation,
                                             TextSuccess onSuccess, ErrorCallback onFail) {
  NetworkManager& manager = NetworkManager::Instance();
  std::string tag = manager.Get(path(operation.route), std::move(onSuccess), ToOnFail(std::move(onFail)));
  manager.DescribeRequest(tag, name, operation.route);
  return tag;
}

}  // namespace OrvaNetwork
