/*
 * Holds one process-wide source behind a mutex and hands out shared copies of it, through which
 * requests are forwarded.
 */
#include "engine/platform/AdvertisingId.h"

#include <mutex>

namespace engine {
namespace {

std::mutex mutex;
std::shared_ptr<AdvertisingIdSource> installed;

}  // namespace

void AdvertisingId::Install(std::shared_ptr<AdvertisingIdSource> source) {
  std::lock_guard lock(mutex);
  installed = std::move(source);
}

std::shared_ptr<AdvertisingIdSource> AdvertisingId::Current() {
  std::lock_guard lock(mutex);
  return installed;
}

bool AdvertisingId::Request(AdvertisingIdSource::Callback done) {
  // This copy keeps the source alive during the call, and the mutex is free again by then, so a
  // source may call Install from within Request.
  std::shared_ptr<AdvertisingIdSource> source = Current();
  return source && source->Request(std::move(done));
}

}  // namespace engine
