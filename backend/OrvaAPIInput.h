#pragma once
// Base of every backend request body. Besides the fields of the concrete input, every
// body carries `client_name` (the configured client name), `client_version` (the app's
// version) and `timestamp` (milliseconds since 1970 UTC when the body is serialised).
// Concrete inputs write their fields in WriteFields, or list them once with VisitFields
// and derive from OrvaAPIRecordInput.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaNetwork {

class OrvaAPIInput {
 public:
  virtual ~OrvaAPIInput() = default;

  std::string client_name() const;
  std::string client_version() const;
  int64_t timestamp() const;

  // The concrete fields, then the three common ones.
  nlohmann::ordered_json ToJson() const;
  // ToJson as compact text, the exact text that is sent and signed. Text that is not
  // valid UTF-8 is replaced, never thrown over.
  std::string Serialize() const;

 protected:
  virtual void WriteFields(nlohmann::ordered_json& body) const {}
};

// An input whose fields are listed by `Self::VisitFields`.
template <class Self>
class OrvaAPIRecordInput : public OrvaAPIInput {
 protected:
  void WriteFields(nlohmann::ordered_json& body) const override {
    nlohmann::ordered_json fields = OrvaClient::OrvaConfigJson::ToJson(static_cast<const Self&>(*this));
    for (auto& [key, value] : fields.items()) body[key] = std::move(value);
  }
};

}  // namespace OrvaNetwork
