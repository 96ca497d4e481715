/*
 * Forwards to the engine's Singleton template, which holds the one instance and drops it on reset.
 */
#include "backend/OrvaAppLaunchControl.h"

#include "engine/core/Singleton.h"

OrvaAppLaunchControl& OrvaAppLaunchControl::Instance() { return engine::Singleton<OrvaAppLaunchControl>::Instance(); }

void OrvaAppLaunchControl::ResetForTesting() { engine::Singleton<OrvaAppLaunchControl>::ResetForTesting(); }
