// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/keys.hpp>
#include "memory_fixture.hpp"

namespace fieldedit::testing {
namespace {

using ErrorStopTest = MemoryScreenTest;

TEST_F(ErrorStopTest, ShowsReportDiscardsTypeAheadAndWaitsForOneKey) {
  con().SetColours(0, 7);
  con().ClearScreen();
  con().Locate(5, 20);
  con().Write("partial");
  mem_.PushKeys({CharKey('a'), CharKey('b')});  // typed before the stop: discarded
  mem_.SetFallbackKey(CharKey('z'));
  int waits = 0;
  mem_.SetKeyWaitHook([&] {
    ++waits;
    EXPECT_EQ(mem_.PendingKeys(), 0u) << "type-ahead must be gone before the wait";
  });
  const int status = ReportErrorStop(con(), ConsoleError(ErrorKind::IllegalFunctionCall, "DoubleFrame"));
  EXPECT_EQ(status, 255);
  EXPECT_EQ(Chars(6, 1, 36), "Illegal function call in DoubleFrame");
  EXPECT_EQ(Chars(7, 1, 5), "     ");
  EXPECT_EQ(Chars(8, 1, 33), "Press any key to return to system") << Dump();
  EXPECT_EQ(mem_.PendingKeys(), 0u);
  EXPECT_EQ(waits, 1);  // one key awaited
}

TEST_F(ErrorStopTest, StartsOnTheCursorRowWhenAlreadyInColumnOne) {
  con().Locate(3, 1);
  mem_.PushKey(CharKey('q'));
  ReportErrorStop(con(), ConsoleError(ErrorKind::SubscriptOutOfRange, "PopUpWindow"));
  EXPECT_EQ(Chars(3, 1, 37), "Subscript out of range in PopUpWindow");
}

// The report's message line goes back to the caller for a backend whose
// screen goes away; a run that ends normally gives none.
TEST_F(ErrorStopTest, RunGivesTheReportsMessageLineBack) {
  mem_.SetFallbackKey(CharKey('z'));
  std::string report = "untouched";
  EXPECT_EQ(RunWithErrorStop(con(), [](Console&) { return 0; }, &report), 0);
  EXPECT_EQ(report, "untouched");
  const int status = RunWithErrorStop(
      con(), [](Console&) -> int { throw ConsoleError(ErrorKind::SubscriptOutOfRange, "PopUpWindow"); }, &report);
  EXPECT_EQ(status, 255);
  EXPECT_EQ(report, "Subscript out of range in PopUpWindow");
}

// On a console that follows its view, a resize while the report shows is no
// key: the report waits for a real one.
TEST(ErrorStopFollowing, WaitsOnThroughAResize) {
  ConsoleSize sizing = ConsoleSize::FollowView();
  MemoryConsole mem(sizing);
  mem.PushResize({100, 30});
  mem.SetFallbackKey(CharKey('z'));
  int waits = 0;
  mem.SetKeyWaitHook([&] { ++waits; });
  EXPECT_EQ(ReportErrorStop(mem.GetConsole(), ConsoleError(ErrorKind::IllegalFunctionCall, "Probe")), 255);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(mem.GetConsole().Size(), (ScreenSize{100, 30}));
}

}  // namespace
}  // namespace fieldedit::testing
