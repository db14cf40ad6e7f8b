// The environment of the process, as every module of it sees it.
#pragma once

#include <string>

// The value of an environment variable; empty when it is unset.
std::string EnvironmentValue(const char *name);
// Sets an environment variable for this process and the programs and libraries it runs.
bool SetEnvironmentValue(const char *name, const std::string &value);
