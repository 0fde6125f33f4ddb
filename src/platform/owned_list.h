// A list of owned objects with checked index access, standing for the
// toolkit's pointer list: a bad index raises "List index out of bounds (%d)".
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "errors.h"

namespace tbt {

template <class T>
class OwnedList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }

  T& Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return *items_.back();
  }

  T& Get(int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return *items_[static_cast<size_t>(index)];
  }

  // Frees the items from the last to the first.
  void Clear() {
    while (!items_.empty()) items_.pop_back();
  }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace tbt
