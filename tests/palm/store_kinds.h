// The two handheld stores, for tests that run one table of cases over both.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "palm/handheld.h"
#include "tests/support/temp_dir.h"

struct StoreKind {
  const char *name;
  std::function<std::unique_ptr<palm::Handheld>(const TempDir &)> make;
};

inline const StoreKind kStores[] = {
    {"Memory", [](const TempDir &) { return palm::MakeMemoryHandheld(); }},
    {"Folder", [](const TempDir &dir) { return palm::MakeFolderHandheld(dir.path()); }},
};

// The test name suffix: "Memory" or "Folder".
inline std::string StoreKindName(const testing::TestParamInfo<StoreKind> &info) {
  return info.param.name;
}
