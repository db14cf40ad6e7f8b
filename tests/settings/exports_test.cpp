// The conduit library's identity and configuration exports as HotSync Manager calls them: by
// name from the loaded library, with the tables' arguments, and its start-up and shut-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api/config_records.h"
#include "conduit/run/module_context.h"
#include "tests/settings/conduit_library.h"

#if defined(_WIN32)
#define CONDUIT_CALL __cdecl
#else
#define CONDUIT_CALL
#endif

namespace {

using namespace std::string_literals;

using GetConduitNameFunction = int32_t(CONDUIT_CALL *)(char *, uint16_t);
using GetConduitVersionFunction = uint32_t(CONDUIT_CALL *)();
using GetConduitInfoFunction = int32_t(CONDUIT_CALL *)(int32_t, const void *, void *,
                                                       const uint32_t *);
using CfgConduitFunction = int32_t(CONDUIT_CALL *)(int32_t, ConfigurationRecord *,
                                                   const uint32_t *);
using ConfigureConduitFunction = int32_t(CONDUIT_CALL *)(PreferenceRecord *);

#if defined(_WIN32)
constexpr const char *kLanguageLibraryFile = "WEB TRAY CONDUITLANG.DLL";
#else
constexpr const char *kLanguageLibraryFile = "WEB TRAY CONDUITLANG.so";
#endif

class ConduitExportsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.loaded()) << HotSyncFolder() << kConduitLibraryFile;
    getName = library.entry<GetConduitNameFunction>("GetConduitName");
    getVersion = library.entry<GetConduitVersionFunction>("GetConduitVersion");
    getInfo = library.entry<GetConduitInfoFunction>("GetConduitInfo");
    cfgConduit = library.entry<CfgConduitFunction>("CfgConduit");
    ASSERT_TRUE(getName && getVersion && getInfo && cfgConduit);
  }

  LoadedLibrary library{kConduitLibraryFile};
  GetConduitNameFunction getName = nullptr;
  GetConduitVersionFunction getVersion = nullptr;
  GetConduitInfoFunction getInfo = nullptr;
  CfgConduitFunction cfgConduit = nullptr;
};

// A buffer of 16 bytes of 'x' after the call, as text with "0" for each NUL.
std::string Shown(const char (&buffer)[16]) {
  std::string text;
  for (char c : buffer)
    text += c == '\0' ? '0' : c;
  return text;
}

TEST_F(ConduitExportsTest, GetConduitNameFillsTheSizeItIsGiven) {
  struct Row {
    uint16_t size;
    const char *expected;
  };
  const Row rows[] = {{9, "Web Tray0xxxxxxx"}, {5, "Web 0xxxxxxxxxxx"},  {1, "0xxxxxxxxxxxxxxx"},
                      {0, "xxxxxxxxxxxxxxxx"}, {12, "Web Tray0000xxxx"}, {8, "Web Tra0xxxxxxxx"}};
  for (const Row &row : rows) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(getName(buffer, row.size), 0);
    EXPECT_EQ(Shown(buffer), row.expected) << "size " << row.size;
  }
  EXPECT_EQ(getVersion(), 0x0101u);
}

TEST_F(ConduitExportsTest, GetConduitInfoAnswersInTheTablesOrder) {
  ConduitInfoRequest good{1, 80, 0, 0, "Ann"};
  ConduitInfoRequest shortSize{1, 79, 0, 0, ""};
  ConduitInfoRequest version2{2, 80, 0, 0, ""};
  struct Row {
    const char *what;
    int32_t request;
    const void *input;
    bool output;
    std::optional<uint32_t> size;
    int32_t result;
    std::string written; // the output's 16 bytes as Shown gives them
  };
  const std::string untouched(16, 'x');
  const Row rows[] = {
      {"no output, whatever the request", 3, &good, false, 4, 0x1071, untouched},
      {"no output for a name", 0, nullptr, false, std::nullopt, 0x1071, untouched},
      {"no size", 0, &good, true, std::nullopt, 0x1077, untouched},
      {"name without input", 0, nullptr, true, 16, 0x1074, untouched},
      {"name", 0, &good, true, 10, 0, "Web Tray\0\0xxxxxx"s},
      {"name cut", 0, &good, true, 4, 0, "Web\0xxxxxxxxxxxx"s},
      {"name in no bytes", 0, &good, true, 0, 0, untouched},
      {"record size 79", 0, &shortSize, true, 16, 0x1075, untouched},
      {"format 2", 0, &version2, true, 16, 0x1075, untouched},
      {"request 1, size 8", 1, nullptr, true, 8, 0x1073, untouched},
      {"request 2, size 0", 2, nullptr, true, 0, 0x1073, untouched},
      {"request 1", 1, nullptr, true, 4, 0, "\x00\x05\0\0xxxxxxxxxxxx"s},
      {"request 2", 2, nullptr, true, 4, 0, "\0\0\0\0xxxxxxxxxxxx"s},
      {"request 3", 3, &good, true, 4, 0x1070, untouched},
      {"request -1", -1, &good, true, 4, 0x1070, untouched},
  };
  for (const Row &row : rows) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    uint32_t size = row.size.value_or(0);
    int32_t result =
        getInfo(row.request, row.input, row.output ? buffer : nullptr, row.size ? &size : nullptr);
    EXPECT_EQ(result, row.result) << row.what;
    EXPECT_EQ(std::string(buffer, sizeof buffer), row.written) << row.what;
    EXPECT_EQ(size, row.size.value_or(0)) << row.what << ": the size is never written";
  }
}

TEST_F(ConduitExportsTest, CfgConduitRefusesBadCallsInOrderBeforeShowingAnything) {
  ConfigurationRecord record;
  std::memset(&record, 0x5a, sizeof record);
  record.formatVersion = 1;
  ConfigurationRecord version2 = record;
  version2.formatVersion = 2;
  const uint32_t good = 352, bad = 351;
  struct Row {
    const char *what;
    int32_t kind;
    ConfigurationRecord *record;
    const uint32_t *size;
    int32_t result;
  };
  const Row rows[] = {
      {"no record, no size", 1, nullptr, nullptr, 4212},
      {"no record", 0, nullptr, &good, 4212},
      {"no size", 1, &record, nullptr, 4216},
      {"size 351 before the kind", 1, &record, &bad, 4218},
      {"kind 1", 1, &record, &good, 4217},
      {"kind -1 before the version", -1, &version2, &good, 4217},
      {"version 2", 0, &version2, &good, 4219},
  };
  for (const Row &row : rows) {
    ConfigurationRecord before;
    if (row.record)
      std::memcpy(&before, row.record, sizeof before);
    EXPECT_EQ(cfgConduit(row.kind, row.record, row.size), row.result) << row.what;
    if (row.record) {
      EXPECT_EQ(std::memcmp(&before, row.record, sizeof before), 0) << row.what;
    }
  }
}

TEST(ConduitStartUp, KeepsTheLanguageLibraryLoadedWhileTheConduitIs) {
  ASSERT_FALSE(IsModuleLoaded(kLanguageLibraryFile));
  {
    LoadedLibrary conduit(kConduitLibraryFile);
    ASSERT_TRUE(conduit.loaded());
    EXPECT_TRUE(IsModuleLoaded(kLanguageLibraryFile));
    LoadedLibrary again(kConduitLibraryFile);
    EXPECT_TRUE(IsModuleLoaded(kLanguageLibraryFile));
  }
  EXPECT_FALSE(IsModuleLoaded(kLanguageLibraryFile));
}

TEST(ModuleContext, MakesTheOwnModuleCurrentAndPutsTheCallersBack) {
  static char own; // stands for the library's module
  // A program that links the conduit's code has no start-up: its own module is none.
  EXPECT_EQ(OwnModule(), nullptr);
  StartUpModule(&own);
  EXPECT_EQ(ModuleUseCount(), 1);
  EXPECT_EQ(ResourceModule(), nullptr);
  {
    ModuleContext outer;
    EXPECT_EQ(ResourceModule(), &own);
    {
      ModuleContext inner;
      EXPECT_EQ(ResourceModule(), &own);
    }
    EXPECT_EQ(ResourceModule(), &own);
  }
  EXPECT_EQ(ResourceModule(), nullptr);
  StartUpModule(nullptr);
  EXPECT_EQ(ModuleUseCount(), 2);
  EXPECT_EQ(OwnModule(), &own) << "only the first start-up remembers";
  ShutDownModule();
  EXPECT_EQ(ModuleUseCount(), 1);
  ShutDownModule();
  EXPECT_EQ(ModuleUseCount(), 0);
  EXPECT_EQ(LanguageModule(), OwnModule()) << "the released library's place holds the own module";
}

} // namespace
