#pragma once
// Base of every backend operation: the route below the base URL (starting with "/") and
// the method ("POST" or "GET"), both set by the concrete operation's constructor.

#include <string>
#include <typeinfo>

#include "engine/core/Object.h"

namespace OrvaNetwork {

class OrvaAPIOperation {
 public:
  virtual ~OrvaAPIOperation() = default;

  std::string route;
  std::string method;

  // The concrete operation's type name ("LoginAPIOperation"), the request's name in
  // logs and request reports.
  std::string TypeName() const { return engine::ShortTypeName(typeid(*this)); }
};

}  // namespace OrvaNetwork
