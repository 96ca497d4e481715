/*
 * Checks that template data can create the shell's components by their type names and that a
 * LifecycleEventCenter made this way becomes the shared one.
 */
#include "shell/ShellComponents.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "shell/CustomEventListener.h"
#include "shell/DelayInvokeUtils.h"
#include "shell/LifecycleEventCenter.h"
#include "tests/common/EngineTest.h"

namespace {

using ShellComponentsTest = testing_support::EngineTest;

TEST_F(ShellComponentsTest, TemplatesCanCreateTheShellComponents) {
  // The template below names its components as strings, so their types must be in the registry
  // before it is instantiated.
  RegisterShellComponents(engine().registry());
  auto tmpl = std::make_shared<engine::Template>();
  tmpl->root = {{"name", "Services"},
                {"components",
                 {{{"type", "LifecycleEventCenter"}},
                  {{"type", "DelayInvokeUtils"}},
                  {{"type", "CustomEventListener"}}}}};
  engine::GameObject* go = engine::InstantiateNamed(tmpl);
  // Stops here if no object was made, since the checks below look up components on it.
  ASSERT_NE(go, nullptr);
  EXPECT_NE(go->GetComponent<LifecycleEventCenter>(), nullptr);
  EXPECT_NE(go->GetComponent<DelayInvokeUtils>(), nullptr);
  EXPECT_NE(go->GetComponent<CustomEventListener>(), nullptr);
  // A center placed in a scene is the one Instance() hands out.
  EXPECT_EQ(LifecycleEventCenter::Instance(), go->GetComponent<LifecycleEventCenter>());
}

}  // namespace
