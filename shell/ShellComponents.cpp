/*
 * Makes the shell's component types known to the registry and connects the downloader to the play
 * screen. Types with fields to bind do so in their own Register function, and the launch
 * components are left to GameLauncher. The hook is a plain function slot on LoadFromFile, so
 * assigning it here replaces whatever it held before.
 */
#include "shell/ShellComponents.h"

#include "content/LoadFromFile.h"
#include "engine/resources/ComponentRegistry.h"
#include "shell/BasePanel.h"
#include "shell/ClockCell.h"
#include "shell/CustomEventListener.h"
#include "shell/DelayInvokeUtils.h"
#include "shell/GameLauncher.h"
#include "shell/GameViewController.h"
#include "shell/HomePageController.h"
#include "shell/LifecycleEventCenter.h"
#include "shell/PlayVideoUnlockWindow.h"
#include "shell/PopulateGrid.h"
#include "shell/ScrollRectExtension.h"
#include "shell/SliderController.h"
#include "shell/TabbarController.h"
#include "shell/WindowViewController.h"

void RegisterShellComponents(engine::ComponentRegistry& registry) {
  // These three are registered by name alone, with no fields bound. The string is the name under
  // which the registry knows the type.
  registry.Register<LifecycleEventCenter>("LifecycleEventCenter");
  registry.Register<DelayInvokeUtils>("DelayInvokeUtils");
  registry.Register<CustomEventListener>("CustomEventListener");
  WindowViewController::Register(registry);
  BasePanel::Register(registry);
  HomePageController::Register(registry);
  PopulateGrid::Register(registry);
  ClockCell::Register(registry);
  TabbarController::Register(registry);
  SliderController::Register(registry);
  ScrollRectExtension::Register(registry);
  GameViewController::Register(registry);
  PlayVideoUnlockWindow::Register(registry);
  // The downloader opens the play screen through the game view once a material is ready.
  LoadFromFile::openPlayScreen = [](const SlimeData& record) { GameViewController::ShowFor(record); };
  GameLauncher::RegisterLaunchComponents(registry);
}
