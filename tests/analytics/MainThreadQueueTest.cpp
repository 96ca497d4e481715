// The main-thread action queue: next-frame delivery, order, actions queued by actions,
// and hand-over from other threads.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "analytics/MainThreadQueue.h"
#include "engine/core/GameObject.h"
#include "tests/common/EngineTest.h"

namespace {

class MainThreadQueueTest : public testing_support::EngineTest {};

TEST_F(MainThreadQueueTest, ActionsRunInTheNextFrameInOrder) {
  std::vector<std::string> ran;
  MainThreadQueue::Enqueue([&] {
    ran.push_back("a");
    // Queued while the queue runs: the frame after.
    MainThreadQueue::Enqueue([&] { ran.push_back("c"); });
  });
  MainThreadQueue::Enqueue([&] { ran.push_back("b"); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(MainThreadQueue::Instance()->pending(), 2u);
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(MainThreadQueue::Instance()->pending(), 0u);
  // The queue's object survives scene changes.
  engine().LoadSceneNow("Main");
  MainThreadQueue::Enqueue([&] { ran.push_back("d"); });
  Frame();
  EXPECT_EQ(ran.back(), "d");
}

TEST_F(MainThreadQueueTest, QueuedDuringAFrameWaitsForTheNextOne) {
  // A component that queues from its Update, before or after the queue's own Update.
  struct Queuer : engine::Component {
    std::vector<int>* ran = nullptr;
    int frame = 0;
    void Update() override {
      int queuedIn = ++frame;
      MainThreadQueue::Enqueue([this, queuedIn] { ran->push_back(queuedIn); });
    }
  };
  std::vector<int> ran;
  MainThreadQueue::Instance();
  auto* queuer = engine::GameObject::Create("Queuer")->AddComponent<Queuer>();
  queuer->ran = &ran;
  Frame();
  EXPECT_TRUE(ran.empty());
  Frame();
  EXPECT_EQ(ran, std::vector<int>{1});
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(MainThreadQueueTest, ActionsFromOtherThreadsRunOnTheMainThread) {
  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      MainThreadQueue::EnqueueFromAnyThread([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (auto id : threads) EXPECT_EQ(id, main);
}

}  // namespace
