// Replies of the event collector to a batch.
#include "analytics/PavoEventApiModels.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  // A refusal counts as correct behaviour only when it carries a reason; false with an empty error
  // ends the run.
  if (!PavoEventSystem::PavoEventOutput::FromJson(fuzzsupport::Text(data, size), &error) && error.empty())
    fuzzsupport::Broken("a refused reply without a reason");
  return 0;
}
