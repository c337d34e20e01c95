// SPDX-License-Identifier: MIT
#pragma once
// Tables: arrays whose bounds are fixed when they are created at run time.
// Creating one with upper < lower, or one whose elements would take more than
// kMaxTableBytes, and indexing one outside its bounds (or one that does not
// exist), stop the program with "Subscript out of range".
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The most memory the elements of one table may take (a table of texts counts
// its text objects, not the characters they hold). Larger bounds are refused
// before anything is allocated, so a hostile size never reaches the allocator.
inline constexpr std::size_t kMaxTableBytes = std::size_t{1} << 30;

namespace table_detail {

// The operation a table's refusals name when no routine runs.
inline constexpr const char* kOperation = "Table";

// How many indices lower..upper span; 64 bits hold it for any pair of ints.
inline std::uint64_t BoundsSpan(int lower, int upper) {
  if (upper < lower) Refuse(ErrorKind::SubscriptOutOfRange, table_detail::kOperation);
  return static_cast<std::uint64_t>(std::int64_t{upper} - std::int64_t{lower}) + 1;
}

// The element count of rows x columns elements of T, refused above the limit.
// Dividing instead of multiplying keeps the check itself from overflowing.
template <class T>
std::size_t CheckedCount(std::uint64_t rows, std::uint64_t columns) {
  constexpr std::uint64_t kMaxElements = kMaxTableBytes / sizeof(T);
  if (rows > kMaxElements || columns > kMaxElements / rows) Refuse(ErrorKind::SubscriptOutOfRange, table_detail::kOperation);
  return static_cast<std::size_t>(rows * columns);
}

// A fresh vector of count elements T{}; an allocation that fails within the
// limit is refused like a size that cannot be held.
template <class T>
std::vector<T> NewElements(std::size_t count) {
  try {
    return std::vector<T>(count, T{});
  } catch (const std::bad_alloc&) {
    Refuse(ErrorKind::SubscriptOutOfRange, table_detail::kOperation);
  }
}

// What both kinds of table keep: their elements and whether they exist.
template <class T>
class Storage {
 public:
  // The table ceases to exist until created again; discarding a missing one does nothing.
  void Discard() {
    elements_.clear();
    elements_.shrink_to_fit();
    exists_ = false;
  }
  bool Exists() const { return exists_; }

 protected:
  void Replace(std::vector<T> elements) {
    elements_ = std::move(elements);
    exists_ = true;
  }

  std::vector<T> elements_;
  bool exists_ = false;
};

}  // namespace table_detail

template <class T>
class Table : public table_detail::Storage<T> {
  using Base = table_detail::Storage<T>;
  using Base::elements_;
  using Base::exists_;

 public:
  Table() = default;  // does not exist until created
  Table(int lower, int upper) { Create(lower, upper); }

  // Re-creating discards the old contents; new elements are T{} (0, or the empty text).
  void Create(int lower, int upper) {
    Base::Replace(
        table_detail::NewElements<T>(table_detail::CheckedCount<T>(1, table_detail::BoundsSpan(lower, upper))));
    lower_ = lower;
    upper_ = upper;
  }
  // Bounds are inclusive; meaningful only while the table exists.
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  bool Holds(int index) const { return exists_ && index >= lower_ && index <= upper_; }
  // How many elements, Lower() to Upper(); 0 for a table that does not exist.
  int Size() const { return static_cast<int>(elements_.size()); }

  T& operator()(int index) { return elements_[Offset(index)]; }
  const T& operator()(int index) const { return elements_[Offset(index)]; }

  // Every element from Lower() to Upper(), index 0 included when it is in the
  // bounds. Range-for and the standard algorithms need these lower-case names.
  // NOLINTBEGIN(readability-identifier-naming)
  auto begin() { return elements_.begin(); }
  auto end() { return elements_.end(); }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  // NOLINTEND(readability-identifier-naming)

 private:
  std::size_t Offset(int index) const {
    if (!Holds(index)) Refuse(ErrorKind::SubscriptOutOfRange, table_detail::kOperation);
    return static_cast<std::size_t>(index - lower_);
  }

  int lower_ = 0;
  int upper_ = -1;
};

// A two-dimensional table indexed (row, column), each with its own inclusive bounds.
template <class T>
class Table2 : public table_detail::Storage<T> {
  using Base = table_detail::Storage<T>;
  using Base::elements_;
  using Base::exists_;

 public:
  Table2() = default;
  Table2(int rowLower, int rowUpper, int colLower, int colUpper) { Create(rowLower, rowUpper, colLower, colUpper); }

  void Create(int rowLower, int rowUpper, int colLower, int colUpper) {
    const std::uint64_t rows = table_detail::BoundsSpan(rowLower, rowUpper);
    const std::uint64_t columns = table_detail::BoundsSpan(colLower, colUpper);
    Base::Replace(table_detail::NewElements<T>(table_detail::CheckedCount<T>(rows, columns)));
    rowLower_ = rowLower;
    rowUpper_ = rowUpper;
    colLower_ = colLower;
    colUpper_ = colUpper;
  }

  T& operator()(int row, int col) { return elements_[Offset(row, col)]; }
  const T& operator()(int row, int col) const { return elements_[Offset(row, col)]; }

 private:
  std::size_t Offset(int row, int col) const {
    if (!exists_ || row < rowLower_ || row > rowUpper_ || col < colLower_ || col > colUpper_)
      Refuse(ErrorKind::SubscriptOutOfRange, table_detail::kOperation);
    const auto width = static_cast<std::size_t>(colUpper_ - colLower_ + 1);
    return static_cast<std::size_t>(row - rowLower_) * width + static_cast<std::size_t>(col - colLower_);
  }

  int rowLower_ = 0, rowUpper_ = -1, colLower_ = 0, colUpper_ = -1;
};

}  // namespace fieldedit

FIELDEDIT_API_END
