// SPDX-License-Identifier: MIT
#pragma once
// Sets environment variables for one test and puts them back after it.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fieldedit::testing {

class ScopedEnv {
 public:
  // A variable given no value is unset.
  using Setting = std::pair<std::string, std::optional<std::string>>;

  explicit ScopedEnv(const std::vector<Setting>& settings) {
    for (const auto& [name, value] : settings) {
      const char* before = std::getenv(name.c_str());
      saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
      Set(name, value);
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(it->first, it->second);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::vector<Setting> saved_;
};

}  // namespace fieldedit::testing
