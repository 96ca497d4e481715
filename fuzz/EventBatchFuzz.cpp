// The event SDK's saved batches (one per channel, in the engine's store): what a channel
// reads back at start-up. Whatever it takes, it writes out again as it read it.
#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventModel.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <class T>
void ReadBack(std::string_view text) {
  using Batch = PavoEventSystem::PavoEventBatchedEventsModel<T>;
  std::optional<Batch> batch = Batch::FromJson(text);
  if (!batch) return;
  const std::string written = batch->ToJson();
  std::string error;
  std::optional<Batch> again = Batch::FromJson(written, &error);
  if (!again) fuzzsupport::Broken(std::string(T::kTypeName) + ": its own JSON is refused: " + error);
  if (again->ToJson() != written) fuzzsupport::Broken(std::string(T::kTypeName) + ": the batch changes when read back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzzsupport::Text(data, size);
  ReadBack<PavoEventSystem::PavoMonetizationEventModel>(text);
  ReadBack<PavoEventSystem::PavoAdSDKInternalEventModel>(text);
  ReadBack<PavoEventSystem::PavoBehaviorEventModel>(text);
  return 0;
}
