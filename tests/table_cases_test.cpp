// SPDX-License-Identifier: MIT
// The refusal check fails, and says why, whenever a call was not refused as
// the error stop reports it: a test that used it could not go red otherwise.
#include "table_cases.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/text.hpp>

namespace fieldedit::testing {
namespace {

struct Outcome {
  const char* name;
  std::function<void()> call;
  const char* said;  // what the failure names
};

class RefusalCheck : public ::testing::TestWithParam<Outcome> {};

using testing::PrintTo;

TEST_P(RefusalCheck, FailsAndSaysWhatHappened) {
  const ::testing::AssertionResult result = Refused(GetParam().call, ErrorKind::IllegalFunctionCall, "DoubleFrame");
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find(GetParam().said), std::string::npos) << result.message();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RefusalCheck,
                         ::testing::Values(Outcome{"accepted", [] { Spaces(1); }, "accepted"},
                                           Outcome{"another exception", [] { throw std::bad_alloc(); }, "threw"},
                                           Outcome{"another kind",
                                                   [] {
                                                     RoutineScope scope("DoubleFrame");
                                                     Refuse(ErrorKind::SubscriptOutOfRange);
                                                   },
                                                   "Subscript out of range in DoubleFrame"},
                                           Outcome{"another place", [] { Spaces(-1); },
                                                   "Illegal function call in Spaces"}),
                         CaseTestName());

TEST(RefusalCheckOfTheNamedRefusal, Passes) {
  EXPECT_TRUE(Refused(
      [] {
        RoutineScope scope("DoubleFrame");
        Spaces(-1);
      },
      ErrorKind::IllegalFunctionCall, "DoubleFrame"));
}

}  // namespace
}  // namespace fieldedit::testing
