/*
 * Ties a panel's creation to the virtual Init, and its opening and closing to its object's active
 * flag.
 */
#include "shell/BasePanel.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"

void BasePanel::Awake() { Init(); }

void BasePanel::Open() { gameObject()->SetActive(true); }

void BasePanel::Close() { gameObject()->SetActive(false); }

void BasePanel::Register(engine::ComponentRegistry& registry) { registry.Register<BasePanel>("BasePanel"); }
