#include "webui/signal.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "webui/hooks.h"
#include "webui/memo.h"
#include "webui/testing/harness.h"
#include "webui/testing/stage.h"

namespace webui {
namespace {

using testing::Body;
using testing::Harness;
using testing::staged;

TEST(Signal, ReadSubscribesAndWriteWakesOnlyReaders) {
  Signal<int> read_here;
  Signal<int> never_read;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    read_here = use_signal(cx, 1);
    never_read = use_signal(cx, 2);
    return text(std::to_string(read_here.get()));
  };
  Harness h(staged(body));
  h.settle();
  ASSERT_EQ(renders, 1);
  EXPECT_EQ(h.html(), "1");

  never_read.set(5);
  h.settle();
  EXPECT_EQ(renders, 1) << "a signal the component never read must not wake it";

  read_here.set(7);
  h.settle();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(h.html(), "7");
}

TEST(Signal, WriteWakesEvenWhenNothingChanged) {
  Signal<int> value;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    value = use_signal(cx, 3);
    return text(std::to_string(value.get()));
  };
  Harness h(staged(body));
  h.settle();
  { auto guard = value.write(); }
  h.settle();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(h.batches().size(), 1u) << "a render that changes nothing sends no batch";
}

TEST(Signal, SeveralWritesBeforeAFlushRenderOnce) {
  Signal<int> value;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    value = use_signal(cx, 0);
    return text(std::to_string(value.get()));
  };
  Harness h(staged(body));
  h.settle();
  value.set(1);
  value.set(2);
  value.set(3);
  h.settle();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(h.html(), "3");
}

TEST(Signal, CopiesReachTheSameCell) {
  Signal<std::string> original;
  Body body = [&](Scope& cx) {
    original = use_signal(cx, [] { return std::string("made once"); });
    return text(original.get());
  };
  Harness h(staged(body));
  h.settle();
  Signal<std::string> copy = original;
  copy.set("changed through a copy");
  EXPECT_EQ(original.get(), "changed through a copy");
  EXPECT_EQ(copy, original);
  h.settle();
  EXPECT_EQ(h.html(), "changed through a copy");
}

TEST(Signal, OnlyTheCurrentReaderIsSubscribed) {
  // A read outside any component, memo or effect (a handler, a task)
  // subscribes nothing; reads inside a render subscribe that component.
  Signal<int> value;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    value = use_signal(cx, 0);
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(value.get(), 0);
  value.set(1);
  h.settle();
  EXPECT_EQ(renders, 1);
}

using SignalDeathTest = ::testing::Test;

TEST_F(SignalDeathTest, ReadUnderItsOwnWriteGuardEndsTheProgram) {
  Signal<int> value;
  Body body = [&](Scope& cx) {
    value = use_signal(cx, 0);
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_DEATH(
      {
        auto guard = value.write();
        (void)value.get();
      },
      "signal read while its write guard is held");
  EXPECT_DEATH(
      {
        auto reading = value.read();
        value.set(1);
      },
      "signal written while a read guard is held");
}

TEST_F(SignalDeathTest, UseAfterTheOwnerIsGoneEndsTheProgram) {
  Signal<int> value;
  {
    Body body = [&](Scope& cx) {
      value = use_signal(cx, 0);
      return Node();
    };
    Harness h(staged(body));
    h.settle();
  }
  EXPECT_DEATH((void)value.get(), "signal used after its owner is gone");
}

// ---- memos ----------------------------------------------------------------

TEST(Memo, NotifiesOnlyWhenTheValueChanged) {
  Signal<int> number;
  int computes = 0;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    number = use_signal(cx, 2);
    auto parity = use_memo(cx, [&computes, n = number] {
      ++computes;
      return n.get() % 2 == 0 ? std::string("even") : std::string("odd");
    });
    return text(parity.get());
  };
  Harness h(staged(body));
  h.settle();
  ASSERT_EQ(h.html(), "even");
  ASSERT_EQ(computes, 1);

  number.set(4);  // still even: the memo recomputes, its reader stays asleep
  h.settle();
  EXPECT_EQ(computes, 2);
  EXPECT_EQ(renders, 1);

  number.set(5);
  h.settle();
  EXPECT_EQ(computes, 3);
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(h.html(), "odd");
}

TEST(Memo, ReadAfterAWriteSeesTheNewValueAtOnce) {
  Signal<int> number;
  std::optional<Memo<int>> doubled;
  Body body = [&](Scope& cx) {
    number = use_signal(cx, 1);
    doubled = use_memo(cx, [n = number] { return n.get() * 2; });
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  number.set(21);
  EXPECT_EQ(doubled->get(), 42) << "a stale memo recomputes when read, before the flush";
}

TEST(Memo, ChainsThroughAnotherMemo) {
  Signal<int> number;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    number = use_signal(cx, 1);
    auto tens = use_memo(cx, [n = number] { return n.get() / 10; });
    auto label = use_memo(cx, [tens] { return "tens: " + std::to_string(tens.get()); });
    return text(label.get());
  };
  Harness h(staged(body));
  h.settle();
  number.set(9);  // tens unchanged: nothing downstream wakes
  h.settle();
  EXPECT_EQ(renders, 1);
  number.set(12);
  h.settle();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(h.html(), "tens: 1");
}

}  // namespace
}  // namespace webui
