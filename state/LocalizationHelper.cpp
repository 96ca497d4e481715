/*
 * Takes the shared instance from the engine's singleton template and creates its store during
 * construction, before any Get or Save.
 */
#include "state/LocalizationHelper.h"

#include "state/LocalizationPlayerPrefs.h"

namespace PavoEventSystem::Utils {

LocalizationHelper& LocalizationHelper::Instance() { return engine::Singleton<LocalizationHelper>::Instance(); }

LocalizationHelper::LocalizationHelper() : _localization(std::make_unique<LocalizationPlayerPrefs>()) {}

}  // namespace PavoEventSystem::Utils
