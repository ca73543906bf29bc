// The services' events: handlers called in the order added, removed by id once, and a handler
// that removes or adds handlers while the event is raised (an adapter subscribing afresh for its
// next video) neither skips nor repeats anyone in that raise.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/adverts/AdEvent.h"

namespace game {
namespace {

using testing::ElementsAre;

TEST(AdEvent, CallsHandlersInOrderAndRemovesEachByItsIdOnce) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  const int a = event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  const int b = event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  EXPECT_NE(a, b);
  event.Raise(1);
  EXPECT_TRUE(event.Remove(a));
  EXPECT_FALSE(event.Remove(a));
  EXPECT_FALSE(event.Remove(12345));
  event.Raise(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "b2"));
  EXPECT_EQ(event.count(), 1u);
}

TEST(AdEvent, AHandlerResubscribingDuringARaiseIsCalledOnceThenAndOnceNextTime) {
  AdEvent<> event;
  int calls = 0, others = 0;
  int id = 0;
  std::function<void()> handler = [&] {
    ++calls;
    event.Remove(id);
    id = event.Add(handler);
  };
  id = event.Add(handler);
  event.Add([&] { ++others; });
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(event.count(), 2u);
  event.Raise();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(others, 2);
}

}  // namespace
}  // namespace game
