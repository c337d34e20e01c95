// SPDX-License-Identifier: MIT
// Prints the key matrix, or with a file name rewrites the matrix block of
// that file (README.md) in place.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "key_matrix.hpp"

using namespace fieldedit::testing;

int main(int argc, char** argv) {
  const std::string matrix = KeyMatrixMarkdown();
  if (argc < 2) {
    std::fputs(matrix.c_str(), stdout);
    return 0;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  const auto begin = doc.find(kMatrixBegin), end = doc.find(kMatrixEnd);
  if (begin == std::string::npos || end == std::string::npos) {
    std::fprintf(stderr, "key_matrix: %s has no key-matrix block\n", argv[1]);
    return 1;
  }
  const std::size_t from = begin + std::string(kMatrixBegin).size();
  doc.replace(from, end - from, std::string(1, '\n').append(matrix));
  std::ofstream(argv[1]) << doc;
  return 0;
}
