// Setting and removing environment variables for tests, on POSIX and on Windows.
#include "tests/support/scoped_variable.h"

#include <cstdlib>
#include <ctime>

namespace {

// Sets name to value, or removes it when value is null. The run-time library's time zone is
// read again, so that a test may change TZ.
void SetVariable(const std::string &name, const char *value) {
#if defined(_WIN32)
  _putenv_s(name.c_str(), value ? value : "");
  _tzset();
#else
  if (value)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
  tzset();
#endif
}

} // namespace

ScopedVariable::ScopedVariable(const char *name, const char *value) : name_(name) {
  if (const char *old = std::getenv(name))
    old_ = old;
  SetVariable(name_, value);
}

ScopedVariable::~ScopedVariable() {
  SetVariable(name_, old_ ? old_->c_str() : nullptr);
}
