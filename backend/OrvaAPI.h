#pragma once
// The triple of a backend call: operation (route and method), input (the body) and
// output (the reply model), each made with its default constructor.

#include "backend/OrvaAPIInput.h"
#include "backend/OrvaAPIOperation.h"
#include "backend/OrvaAPIOutput.h"

namespace OrvaNetwork {

template <class Operation, class Input, class Output>
struct OrvaAPI {
  Operation operation;
  Input input;
  Output output;
};

}  // namespace OrvaNetwork
