// The game view window: the play template that fits the record's kind, and its back
// button.

#include "shell/GameViewController.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "play/SlimeContainer.h"
#include "play/StarContainer.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;

class GameViewControllerTest : public hometest::HomeTest {
 protected:
  // The record is built by hand, so the view is tested without the catalog. The kind decides which
  // play template the view creates.
  SlimeData Record(const std::string& id, SlimeModelType kind) {
    SlimeData r;
    r.metaId = id;
    r.displayName = "Name of " + id;
    r.slimeType = kind;
    r.type = "Free";
    return r;
  }
  // The frame gives the view time to create its container. The expectation does not stop the test,
  // so a missing view is returned as null for the caller to assert on.
  GameViewController* Open(const SlimeData& record) {
    GameObject* view = GameViewController::ShowFor(record);
    EXPECT_NE(view, nullptr);
    Frame();
    return view ? view->GetComponent<GameViewController>() : nullptr;
  }
};

TEST_F(GameViewControllerTest, CreatesTheTemplateOfTheRecordsKind) {
  struct Case {
    const char* id;
    SlimeModelType kind;
    const char* container;  // null: none
  };
  for (const Case c : {Case{"cloud_cream", SlimeModelType::Normal, "SlimeContainer"},
                       Case{"mixstar", SlimeModelType::Mixture, "MixContainer"},
                       Case{"galaxy_glitter", SlimeModelType::ASMR, nullptr}}) {
    SCOPED_TRACE(c.id);
    GameViewController* game = Open(Record(c.id, c.kind));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_titleText->text, std::string("Name of ") + c.id);
    if (!c.container) {
      // Besides the empty field, the scene is searched by name, so a container created but not
      // stored would be noticed too. This relies on the earlier cases having removed theirs.
      EXPECT_FALSE(game->m_container);
      EXPECT_EQ(GameObject::Find("SlimeContainer"), nullptr);
      EXPECT_EQ(GameObject::Find("MixContainer"), nullptr);
    } else {
      GameObject* container = game->m_container.get();
      ASSERT_NE(container, nullptr);
      EXPECT_EQ(container->name(), c.container);
      EXPECT_EQ(container->parent(), nullptr) << "the slime lives in the 3D scene, not in the UI";
      if (c.kind == SlimeModelType::Mixture) {
        // A mixture is played by a StarContainer and a normal slime by a SlimeContainer. The
        // record must have reached that component, as its metaId shows.
        auto* star = container->GetComponentInChildren<StarContainer>(true);
        ASSERT_NE(star, nullptr);
        ASSERT_TRUE(star->m_currentModel);
        EXPECT_EQ(star->m_currentModel->metaId, c.id);
        EXPECT_EQ(container->GetComponentInChildren<SlimeContainer>(true), nullptr);
      } else {
        auto* slime = container->GetComponentInChildren<SlimeContainer>(true);
        ASSERT_NE(slime, nullptr);
        ASSERT_TRUE(slime->m_currentModel);
        EXPECT_EQ(slime->m_currentModel->metaId, c.id);
      }
    }
    // Closes the view and runs a frame so that the next case starts without this container.
    game->OnBackButtonClick();
    Frame();
  }
}

TEST_F(GameViewControllerTest, TheHowToPlayHintShowsWithASlimeAndFadesOut) {
  GameViewController* game = Open(Record("cloud_cream", SlimeModelType::Normal));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->m_hint);
  EXPECT_TRUE(game->m_hint->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(game->m_hint->alpha, 1);
  EXPECT_FALSE(game->m_hint->blocksRaycasts) << "the hint must not keep touches from the slime";
  // Stops halfway through the fade, where alpha lies strictly between 0 and 1. The next run adds a
  // whole fade time, which ends half a fade past the finish.
  engine().RunFor(GameViewController::kHintSeconds + GameViewController::kHintFadeSeconds / 2);
  EXPECT_GT(game->m_hint->alpha, 0);
  EXPECT_LT(game->m_hint->alpha, 1);
  engine().RunFor(GameViewController::kHintFadeSeconds);
  EXPECT_FALSE(game->m_hint->gameObject()->activeInHierarchy());
  game->OnBackButtonClick();
  Frame();

  // Without a slime to play with there is nothing to hint at.
  game = Open(Record("galaxy_glitter", SlimeModelType::ASMR));
  // An ASMR record handed straight to the view gets no container. The home page differs: it opens
  // such entries as normal slimes.
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->m_hint->gameObject()->activeInHierarchy());
}

TEST_F(GameViewControllerTest, BackButtonClosesTheViewRemovesTheSlimeAndEndsPlay) {
  // The home page lies underneath, so there is a view to come back to.
  ASSERT_NE(WindowManagerV2::ShowView("MainUI"), nullptr);
  Frame();
  GameViewController* game = Open(Record("cloud_cream", SlimeModelType::Normal));
  ASSERT_NE(game, nullptr);
  // The Ref turns false once the object is destroyed, so it can be checked safely after the view
  // is gone.
  engine::Ref<GameObject> container = game->m_container;
  ASSERT_TRUE(container);
  // Drops the calls made while opening, so a "StartPlay" found later comes from closing.
  PlayHooks::Instance().ClearRecorded();

  game->m_backButton->onClick.Invoke();
  Frame();
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "MainUI");
  EXPECT_FALSE(container);
  EXPECT_EQ(GameObject::Find("SlimeContainer"), nullptr);
  // The argument "1" reports the end of play; opening from the home page records "0".
  EXPECT_TRUE(Recorded("StartPlay", "1"));
}

TEST_F(GameViewControllerTest, ViewClosedOtherwiseTakesItsSlimeAlong) {
  GameViewController* game = Open(Record("cloud_cream", SlimeModelType::Normal));
  ASSERT_NE(game, nullptr);
  engine::Ref<GameObject> container = game->m_container;
  ASSERT_TRUE(container);
  // Closing through the window manager skips the back button's handler. The container must still
  // go, but no end of play is reported.
  WindowManagerV2::CloseAllViews(WindowManagerV2::NormalWindowDistance);
  Frame();
  EXPECT_FALSE(container);
  EXPECT_FALSE(Recorded("StartPlay", "1"));
}

TEST_F(GameViewControllerTest, ViewWithoutARecordCreatesNothingAndSaysSo) {
  // Capture starts before the view is shown, so the warning given while it starts is caught.
  engine::LogCapture cap;
  GameObject* view = WindowManagerV2::ShowView("GameView");
  ASSERT_NE(view, nullptr);
  Frame();
  EXPECT_FALSE(view->GetComponent<GameViewController>()->m_container);
  EXPECT_TRUE(hometest::Logged(cap, engine::LogLevel::Warning, "no slime was handed"));
}

}  // namespace
