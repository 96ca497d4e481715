/*
 * Puts a sandbox ad on screen from a layout template and runs it until it ends. Open fills in a
 * new view, and Update then drives it: it asks wanted_, redraws the countdown and may end the ad.
 * Finish and Close both stop at closed_, and only Finish reports a result. Full-screen views share
 * the static openFullScreen_ count, which decides when the app is paused and resumed.
 */
#include "sandbox/SandboxAdView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"

namespace {

engine::Text* TextAt(engine::GameObject* root, const char* path) {
  engine::GameObject* part = root->FindChild(path);
  return part ? part->GetComponent<engine::Text>() : nullptr;
}

engine::Button* ButtonAt(engine::GameObject* root, const char* path) {
  engine::GameObject* part = root->FindChild(path);
  return part ? part->GetComponent<engine::Button>() : nullptr;
}

// The platform's pause and resume arrive after the frame that covered or uncovered the
// app, not inside it.
void PostPause(bool paused) {
  if (engine::Engine* e = engine::Engine::TryGet())
    e->Post([paused] {
      // The engine is looked up again because this runs later, when the one that queued it may be
      // gone.
      if (engine::Engine* now = engine::Engine::TryGet()) now->SetPaused(paused);
    });
}

}  // namespace

SandboxAdView* SandboxAdView::Open(const Card& card, std::function<void(bool)> finished, std::function<void()> clicked,
                                   std::function<bool()> wanted) {
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return nullptr;
  const char* path = card.banner ? kBannerTemplate : kTemplate;
  auto tmpl = e->resources().Load<engine::Template>(path);
  engine::GameObject* root = tmpl ? engine::InstantiateNamed(tmpl, nullptr) : nullptr;
  if (!root) {
    engine::Log::Error(std::string("sandbox ads: the layout ") + path + " is missing");
    return nullptr;
  }
  root->DontDestroyOnLoad();
  // A full-screen ad gets 30001 and a banner 30000, so the ad covers a banner that is still
  // showing.
  if (auto* canvas = root->GetComponent<engine::Canvas>()) canvas->sortingOrder = kSortingOrder + (card.banner ? 0 : 1);
  auto* view = root->AddComponent<SandboxAdView>();
  view->card_ = card;
  view->finished_ = std::move(finished);
  view->clicked_ = std::move(clicked);
  view->wanted_ = std::move(wanted);
  view->openedAt_ = e->time().realtime;
  if (!card.banner) {
    // Only the step from 0 to 1 pauses the app; a second full-screen ad raises the count to 2 and
    // posts nothing. The flag records that this view owes one decrement, which Close or OnDestroy
    // pays once.
    view->countedFullScreen_ = true;
    if (openFullScreen_++ == 0) PostPause(true);
  }
  view->Layout();
  engine::Log::Info("sandbox " + card.network + ": showing " + card.format + " " + card.placementId);
  return view;
}

void SandboxAdView::Layout() {
  engine::GameObject* root = gameObject();
  if (engine::Text* t = TextAt(root, "Card/Network")) t->text = card_.network;
  if (engine::Text* t = TextAt(root, "Card/Format")) t->text = card_.format;
  if (engine::Text* t = TextAt(root, "Card/Placement")) t->text = card_.placementId;
  countdown_ = TextAt(root, "Card/Countdown");
  close_ = ButtonAt(root, "CloseAd");
  skip_ = ButtonAt(root, "SkipAd");
  // The listeners hold a Ref and check it, so a tap that comes after the view is gone does
  // nothing.
  engine::Ref<SandboxAdView> self(this);
  if (engine::Button* b = close_.get())
    b->onClick.AddListener([self] {
      if (SandboxAdView* v = self.get()) v->Finish(v->remaining() <= 0);
    });
  if (engine::Button* b = skip_.get())
    b->onClick.AddListener([self] {
      if (SandboxAdView* v = self.get()) v->Finish(false);
    });
  if (engine::Button* b = ButtonAt(root, "Card/AdAction"))
    b->onClick.AddListener([self] {
      if (SandboxAdView* v = self.get(); v && v->clicked_) v->clicked_();
    });
  if (engine::Button* b = ButtonAt(root, "Card"))
    b->onClick.AddListener([self] {
      if (SandboxAdView* v = self.get(); v && v->clicked_) v->clicked_();
    });
  Refresh();
}

double SandboxAdView::remaining() const {
  engine::Engine* e = engine::Engine::TryGet();
  // Opened at 100.0 with a 5 s countdown, the view has 1.8 s left at 103.2. Without an engine
  // nothing counts as elapsed.
  const double elapsed = e ? e->time().realtime - openedAt_ : 0;
  return std::max(0.0, card_.countdownSeconds - elapsed);
}

void SandboxAdView::Refresh() {
  if (card_.banner) return;
  const double left = remaining();
  const bool over = left <= 0;
  if (engine::Button* b = close_.get()) b->gameObject()->SetActive(over);
  if (engine::Button* b = skip_.get()) b->gameObject()->SetActive(card_.rewarded && !over);
  if (engine::Text* t = countdown_.get()) {
    // Rounded up: 1.8 s left reads "2 s", and the last fraction still reads "1 s".
    const std::string seconds = std::to_string(int(std::ceil(left))) + " s";
    if (card_.rewarded)
      t->text = over ? "Reward earned" : "Reward in " + seconds;
    else
      t->text = over ? "" : "Close in " + seconds;
  }
}

void SandboxAdView::Update() {
  if (closed_) return;
  // Asked before the countdown is looked at, so an ad withdrawn in the very frame its countdown
  // ends goes without a result.
  if (wanted_ && !wanted_()) {
    Close();
    return;
  }
  Refresh();
  if (!card_.banner && card_.autoClose && remaining() <= 0) Finish(true);
}

void SandboxAdView::Finish(bool watchedToEnd) {
  if (closed_) return;
  // The callback is moved out first and called last, so it runs with this view already closed and
  // uncounted, and can open the next ad.
  std::function<void(bool)> finished = std::move(finished_);
  Close();
  if (finished) finished(watchedToEnd);
}

void SandboxAdView::Close() {
  if (closed_) return;
  closed_ = true;
  if (countedFullScreen_) {
    countedFullScreen_ = false;
    if (--openFullScreen_ == 0) PostPause(false);
  }
  if (engine::Engine* e = engine::Engine::TryGet()) e->world().Destroy(gameObject());
}

void SandboxAdView::OnDestroy() {
  // Gone with its scene or the engine: the app is no longer covered by it.
  if (countedFullScreen_) {
    // After Close the flag is already false, so the count is not lowered twice.
    countedFullScreen_ = false;
    if (--openFullScreen_ == 0) PostPause(false);
  }
}
