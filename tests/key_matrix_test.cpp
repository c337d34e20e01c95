// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "key_matrix.hpp"

namespace fieldedit::testing {
namespace {

// Compares the block between the two markers in README.md with freshly generated output, so a
// changed key table fails until the file is regenerated.
TEST(KeyMatrix, ReadmeHoldsTheMatrixTheDecoderTableGives) {
  std::ifstream in(FIELDEDIT_SOURCE_DIR "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const auto begin = doc.find(kMatrixBegin), end = doc.find(kMatrixEnd);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::size_t from = begin + std::string(kMatrixBegin).size();
  EXPECT_EQ(doc.substr(from, end - from), std::string(1, '\n').append(KeyMatrixMarkdown()))
      << "README.md is out of date: run build/bin/key_matrix README.md";
  // A regenerated README would match even with failed cells in it, so those are ruled out
  // separately.
  EXPECT_EQ(KeyMatrixMarkdown().find("not decoded"), std::string::npos);
}

}  // namespace
}  // namespace fieldedit::testing
