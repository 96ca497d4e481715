#pragma once
// Reads one collector request as the event collector does: the body {"data": "..."},
// Base64, AES-128-ECB with PKCS7 under the shared key, then the batch JSON, checked
// field by field: the common fields in their order and kinds, and every record of the
// route's channel with its fields in their order and kinds (behavior records trimmed:
// a subsequence of the base fields, none of them false, "" or 0).
//   /v2/in-app-liquidate   monetization records
//   /v2/in-app-behavior    behavior records
//   /v2/in-app-ad          ad-SDK-internal records

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class CollectorPayload {
 public:
  enum class Channel { Monetization, Behavior, AdSdkInternal };

  struct Batch {
    nlohmann::ordered_json json;  // the decrypted batch
    std::string text;             // its compact text
    std::string session;
    std::string time;
    int64_t records = 0;
  };

  // The channel of a route ("/v2/in-app-ad"); nothing for any other text.
  static std::optional<Channel> ChannelOf(std::string_view route);

  // The checked batch, or nothing with `reason` saying what is wrong.
  static std::optional<Batch> Read(Channel channel, std::string_view body, const std::string& key, std::string& reason);
  // The check of an already decrypted batch text.
  static std::optional<Batch> Check(Channel channel, std::string_view plaintext, std::string& reason);
};
