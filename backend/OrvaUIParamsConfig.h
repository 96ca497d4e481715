#pragma once
// "ui_params_config" of the remote configuration. It carries no fields this app knows;
// the section must still be an object.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaUIParamsConfig {
 public:
  template <class Self, class F>
  static void VisitFields(Self&, F&&) {}

  static std::optional<OrvaUIParamsConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaUIParamsConfig>(object, "ui_params_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
