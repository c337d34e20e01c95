#pragma once
// Tables: arrays whose bounds are fixed when they are created at run time.
// Creating one with upper < lower, and indexing one outside its bounds (or one
// that does not exist), stop the program with "Subscript out of range".
#include <vector>

#include "error.hpp"
#include "types.hpp"

namespace fieldedit {

template <class T>
class Table {
 public:
  Table() = default;  // does not exist until created
  Table(int lower, int upper) { Create(lower, upper); }

  // Re-creating discards the old contents; new elements are T{} (0, or the empty text).
  void Create(int lower, int upper) {
    if (upper < lower) Refuse(ErrorKind::SubscriptOutOfRange);
    lower_ = lower;
    upper_ = upper;
    elements_.assign(static_cast<std::size_t>(upper - lower + 1), T{});
    exists_ = true;
  }
  // The table ceases to exist until created again; discarding a missing one does nothing.
  void Discard() {
    elements_.clear();
    elements_.shrink_to_fit();
    exists_ = false;
  }
  bool Exists() const { return exists_; }
  // Bounds are inclusive; meaningful only while the table exists.
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  bool Holds(int index) const { return exists_ && index >= lower_ && index <= upper_; }

  T& operator()(int index) { return elements_[Offset(index)]; }
  const T& operator()(int index) const { return elements_[Offset(index)]; }

 private:
  std::size_t Offset(int index) const {
    if (!Holds(index)) Refuse(ErrorKind::SubscriptOutOfRange);
    return static_cast<std::size_t>(index - lower_);
  }

  std::vector<T> elements_;
  int lower_ = 0;
  int upper_ = -1;
  bool exists_ = false;
};

// A two-dimensional table indexed (row, column), each with its own inclusive bounds.
template <class T>
class Table2 {
 public:
  Table2() = default;
  Table2(int rowLower, int rowUpper, int colLower, int colUpper) { Create(rowLower, rowUpper, colLower, colUpper); }

  void Create(int rowLower, int rowUpper, int colLower, int colUpper) {
    if (rowUpper < rowLower || colUpper < colLower) Refuse(ErrorKind::SubscriptOutOfRange);
    rowLower_ = rowLower;
    rowUpper_ = rowUpper;
    colLower_ = colLower;
    colUpper_ = colUpper;
    elements_.assign(
        static_cast<std::size_t>(rowUpper - rowLower + 1) * static_cast<std::size_t>(colUpper - colLower + 1), T{});
    exists_ = true;
  }
  void Discard() {
    elements_.clear();
    elements_.shrink_to_fit();
    exists_ = false;
  }
  bool Exists() const { return exists_; }

  T& operator()(int row, int col) { return elements_[Offset(row, col)]; }
  const T& operator()(int row, int col) const { return elements_[Offset(row, col)]; }

 private:
  std::size_t Offset(int row, int col) const {
    if (!exists_ || row < rowLower_ || row > rowUpper_ || col < colLower_ || col > colUpper_)
      Refuse(ErrorKind::SubscriptOutOfRange);
    const auto width = static_cast<std::size_t>(colUpper_ - colLower_ + 1);
    return static_cast<std::size_t>(row - rowLower_) * width + static_cast<std::size_t>(col - colLower_);
  }

  std::vector<T> elements_;
  int rowLower_ = 0, rowUpper_ = -1, colLower_ = 0, colUpper_ = -1;
  bool exists_ = false;
};

}  // namespace fieldedit
