/*
 * Reaches the shared holder through engine::Singleton and equips it with a PlayPrefsSaver.
 */
#include "state/CommonDataManager.h"

#include "state/PlayPrefsSaver.h"

CommonDataManager& CommonDataManager::Instance() { return engine::Singleton<CommonDataManager>::Instance(); }

CommonDataManager::CommonDataManager() : mDataSaver(std::make_unique<PlayPrefsSaver>()) {}
