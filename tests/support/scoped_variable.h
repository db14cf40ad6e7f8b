// An environment variable set for the length of a test and put back afterwards.
#pragma once

#include <optional>
#include <string>

class ScopedVariable {
public:
  // Sets name to value, or removes it when value is null.
  ScopedVariable(const char *name, const char *value);
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;
  // Puts the old value back, or removes the variable when it had none.
  ~ScopedVariable();

private:
  std::string name_;
  std::optional<std::string> old_;
};
