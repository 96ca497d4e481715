/*
 * Appends each callback to a shared list of "callback:label" strings and offers filters over that
 * list. Record builds the entries; the queries split them again at the first colon, so a label may
 * itself contain colons.
 */
#include "tests/common/RecordingComponent.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"

namespace testing_support {

std::vector<std::string>& RecordingComponent::Log() {
  static std::vector<std::string> log;
  return log;
}

std::vector<std::string> RecordingComponent::Only(std::initializer_list<std::string_view> callbacks) {
  std::vector<std::string> out;
  for (const std::string& e : Log()) {
    // The callback part includes any argument, so a caller must ask for
    // "OnApplicationPause(true)", not "OnApplicationPause".
    std::string_view callback = std::string_view(e).substr(0, e.find(':'));
    // There is no early exit: naming the same callback twice returns its entries twice.
    for (std::string_view c : callbacks)
      if (c == callback) out.push_back(e);
  }
  return out;
}

std::vector<std::string> RecordingComponent::For(std::string_view label) {
  std::vector<std::string> out;
  for (const std::string& e : Log()) {
    size_t colon = e.find(':');
    if (colon != std::string::npos && std::string_view(e).substr(colon + 1) == label) out.push_back(e);
  }
  return out;
}

int RecordingComponent::Count(std::string_view entry) {
  int n = 0;
  for (const std::string& e : Log()) n += e == entry;
  // Matches the whole entry, such as "Update:A", not a part of it.
  return n;
}

void RecordingComponent::Register(engine::ComponentRegistry& registry) {
  registry.Register<RecordingComponent>("RecordingComponent").Field("label", &RecordingComponent::label);
}

void RecordingComponent::Record(const char* callback, const Hook& hook) {
  Log().push_back(std::string(callback) + ":" + (label.empty() ? name() : label));
  if (hook) hook(*this);
}

void RecordingComponent::OnCollisionEnter(const engine::Collision& c) {
  // Stored before the entry is logged, so `enters` and the log grow together.
  enters.push_back(c);
  Record("OnCollisionEnter", {});
}

void RecordingComponent::OnCollisionStay(const engine::Collision& c) {
  stays.push_back(c);
  Record("OnCollisionStay", {});
}

void RecordingComponent::OnCollisionExit(const engine::Collision& c) {
  exits.push_back(c);
  Record("OnCollisionExit", {});
}

}  // namespace testing_support
