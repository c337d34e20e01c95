// SPDX-License-Identifier: MIT
#pragma once
// Helpers for tables of test cases: a case prints itself and names its test by
// what it checks, and a refusal is checked as the error stop reports it.
#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <typeinfo>

#include <fieldedit/console/error.hpp>

namespace fieldedit::testing {

// A case says what it checks with a `name` member, or with Name() when that is
// made of its other members.
template <class Case>
concept NamedCase = requires(const Case& c) {
  std::string(c.name);
};
template <class Case>
concept SelfNamedCase = requires(const Case& c) {
  { c.Name() } -> std::convertible_to<std::string>;
};
template <class Case>
concept DescribedCase = NamedCase<Case> || SelfNamedCase<Case>;

template <DescribedCase Case>
std::string Describe(const Case& c) {
  if constexpr (SelfNamedCase<Case>)
    return c.Name();
  else
    return std::string(c.name);
}

// How gtest shows a case in a failure. It looks PrintTo up in the namespace
// the case is declared in, so a test file brings it there with
// `using testing::PrintTo;` next to its cases.
template <DescribedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << Describe(c);
}

// A name gtest accepts: letters and digits kept, every other character an
// underscore, so "locate 1,1" names the test locate_1_1.
inline std::string TestName(std::string name) {
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a table whose cases, or
// plain texts, are all named differently.
struct CaseTestName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    if constexpr (DescribedCase<Case>)
      return TestName(Describe(info.param));
    else
      return TestName(std::string(info.param));
  }
};

// For a table where several rows may share a name: the row's index follows it.
struct NumberedCaseTestName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseTestName()(info) + "_" + std::to_string(info.index);
  }
};

// Whether `call` was refused the way the error stop reports a refusal: a
// ConsoleError of `kind` naming the routine `where`, whose message is the
// report line ("Illegal function call in DoubleFrame"). When it was not, the
// result says what happened instead.
inline ::testing::AssertionResult Refused(const std::function<void()>& call, ErrorKind kind, std::string_view where) {
  const std::string want = std::string(ErrorMessage(kind)) + " in " + std::string(where);
  try {
    call();
  } catch (const ConsoleError& e) {
    if (e.Kind() == kind && e.Where() == where && e.what() == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "refused with \"" << e.what() << "\" (kind " << ErrorMessage(e.Kind())
                                         << ", in " << e.Where() << "), want \"" << want << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "threw " << typeid(e).name() << " \"" << e.what() << "\", want \"" << want
                                         << "\"";
  } catch (...) {
    return ::testing::AssertionFailure() << "threw something that is no std::exception, want \"" << want << "\"";
  }
  return ::testing::AssertionFailure() << "accepted, want \"" << want << "\"";
}

// What a description's refusal says: the DescriptionError's what(), or
// "accepted" when the call threw none.
inline std::string DescriptionRefusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const DescriptionError& error) {
    return error.what();
  }
  return "accepted";
}

}  // namespace fieldedit::testing
