// An ordered list of text lines, standing for the window's memo. Shells watch
// it through two optional callbacks to show lines as they arrive.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tbt {

class LineList {
 public:
  std::function<void(const std::string&)> OnAdd;
  std::function<void()> OnClear;

  void Add(const std::string& line) {
    lines_.push_back(line);
    if (OnAdd) OnAdd(line);
  }
  void Clear() {
    lines_.clear();
    if (OnClear) OnClear();
  }
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int i) const { return lines_.at(static_cast<size_t>(i)); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace tbt
