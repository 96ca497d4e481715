#pragma once
// Access to the ad facades: OrvaMonetizationAdsDelegate<OrvaVideoAdHelper>::Instance()
// creates the facade on first use, under a lock, and keeps it for the process.

#include "engine/core/Singleton.h"

template <class T>
class OrvaMonetizationAdsDelegate {
 public:
  static T& Instance() { return engine::Singleton<T>::Instance(); }
  static bool HasInstance() { return engine::Singleton<T>::HasInstance(); }
  // Drops the facade (and its handlers). Tests only.
  static void ResetForTesting() { engine::Singleton<T>::ResetForTesting(); }
};
