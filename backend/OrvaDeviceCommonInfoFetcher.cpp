/*
 * Holds one process-wide device information source behind a mutex and derives an A/B group that
 * sticks. The first request for the group hashes the device id and stores the result; later
 * requests return the stored text without asking the source.
 */
#include "backend/OrvaDeviceCommonInfoFetcher.h"

#include <mutex>

#include "backend/NativeDeviceCommonInfo.h"
#include "engine/crypto/Crypto.h"
#include "engine/prefs/PlayerPrefs.h"

namespace OrvaDeviceInfo {
namespace {

std::mutex g_mutex;
std::shared_ptr<IDeviceCommonInfo> g_source;

}  // namespace

void OrvaDeviceCommonInfoFetcher::Install(std::shared_ptr<IDeviceCommonInfo> source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

IDeviceCommonInfo& OrvaDeviceCommonInfoFetcher::Current() {
  std::lock_guard lock(g_mutex);
  if (!g_source) g_source = std::make_shared<NativeDeviceCommonInfo>();
  return *g_source;
}

std::string OrvaDeviceCommonInfoFetcher::GroupOfDeviceId(const std::string& deviceId) {
  std::string digest = engine::crypto::Md5Hex(deviceId);
  // Three hex digits span 0 to 4095, so the four groups cover equal shares of the range. A digest
  // ending in 0a7 gives 167, 167 % 4 is 3, and the group is group_4.
  int number = std::stoi(digest.substr(digest.size() - 3), nullptr, 16);
  return "group_" + std::to_string(number % 4 + 1);
}

std::string OrvaDeviceCommonInfoFetcher::UmengChannelString() {
  engine::PlayerPrefs& prefs = engine::PlayerPrefs::Current();
  if (prefs.HasKey(kGroupKey)) return prefs.GetString(kGroupKey);
  std::string group = GroupOfDeviceId(DeviceId());
  prefs.SetString(kGroupKey, group);
  prefs.Save();
  return group;
}

void OrvaDeviceCommonInfoFetcher::SetUmengChannelString(const std::string& group) {
  engine::PlayerPrefs::Current().SetString(kGroupKey, group);
}

}  // namespace OrvaDeviceInfo
