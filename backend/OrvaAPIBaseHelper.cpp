/*
 * Keeps one process-wide configuration behind a mutex, so that a reader never gets values from two
 * different updates.
 */
#include "backend/OrvaAPIBaseHelper.h"

#include <mutex>

namespace OrvaNetwork {
namespace {

std::mutex g_mutex;
OrvaAPIBaseInfo g_info;

}  // namespace

void OrvaAPIBaseHelper::ConfigAPIBaseInfo(const std::string& development, const std::string& production,
                                          const std::string& clientName) {
  std::lock_guard lock(g_mutex);
  g_info = {development, production, clientName};
}

OrvaAPIBaseInfo OrvaAPIBaseHelper::Info() {
  std::lock_guard lock(g_mutex);
  // The copy is made while the lock is still held.
  return g_info;
}

}  // namespace OrvaNetwork
