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
// Calls the conduit library's exports through function pointers looked up by name, and checks both
// the result codes and the bytes left in the caller's memory. The tables give calls with several
// faults at once, which pins down the order in which an export checks its arguments. Buffers and
// records are filled with a known pattern first, so that an unwanted write shows. The last two
// tests follow the module's life instead: what loading and unloading does to the language library,
// and how the use count and the current resource module change.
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
    // A fatal failure here keeps the test body from running, so no test calls through a null
    // pointer.
    ASSERT_TRUE(library.loaded()) << HotSyncFolder() << kConduitLibraryFile;
    getName = library.entry<GetConduitNameFunction>("GetConduitName");
    getVersion = library.entry<GetConduitVersionFunction>("GetConduitVersion");
    getInfo = library.entry<GetConduitInfoFunction>("GetConduitInfo");
    cfgConduit = library.entry<CfgConduitFunction>("CfgConduit");
    ASSERT_TRUE(getName && getVersion && getInfo && cfgConduit);
  }

  // The pointers below lead into this library and hold only while it stays loaded. Each test has a
  // fixture object of its own and so loads the library for itself.
  LoadedLibrary library{kConduitLibraryFile};
  GetConduitNameFunction getName = nullptr;
  GetConduitVersionFunction getVersion = nullptr;
  GetConduitInfoFunction getInfo = nullptr;
  CfgConduitFunction cfgConduit = nullptr;
};

// A buffer of 16 bytes of 'x' after the call, as text with "0" for each NUL.
std::string Shown(const char (&buffer)[16]) {
  // The NULs become visible characters because the expected texts are plain C strings, which would
  // end at the first NUL.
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
  // The size counts the terminator: 5 leaves room for four letters and a NUL. A larger size is
  // filled up with NULs, so 12 gives the eight letters and four NULs, while the bytes past the
  // size keep their 'x'. Size 0 writes nothing and still returns 0.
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
  // The three requests differ in one field each: shortSize only in the record size and version2
  // only in the format, apart from the user name. A refusal can therefore be put down to that
  // field.
  ConduitInfoRequest good{
      .formatVersion = 1, .recordSize = 80, .creator = 0, .userId = 0, .userName = "Ann"};
  ConduitInfoRequest shortSize{
      .formatVersion = 1, .recordSize = 79, .creator = 0, .userId = 0, .userName = ""};
  ConduitInfoRequest version2{
      .formatVersion = 2, .recordSize = 80, .creator = 0, .userId = 0, .userName = ""};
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
  // The rows fix the order of the checks. A missing output is answered first, even for the unknown
  // request 3, and a missing size next. Only the name request needs an input, and it refuses a
  // wrong record size and a wrong format with the same code. Requests 1 and 2 accept a null input
  // but refuse the sizes 8 and 0, where the name takes 10, 4 or even 0. The s suffix keeps the
  // NULs inside the expected texts.
  const Row rows[] = {
      {.what = "no output, whatever the request",
       .request = 3,
       .input = &good,
       .output = false,
       .size = 4,
       .result = 0x1071,
       .written = untouched},
      {.what = "no output for a name",
       .request = 0,
       .input = nullptr,
       .output = false,
       .size = std::nullopt,
       .result = 0x1071,
       .written = untouched},
      {.what = "no size",
       .request = 0,
       .input = &good,
       .output = true,
       .size = std::nullopt,
       .result = 0x1077,
       .written = untouched},
      {.what = "name without input",
       .request = 0,
       .input = nullptr,
       .output = true,
       .size = 16,
       .result = 0x1074,
       .written = untouched},
      {.what = "name",
       .request = 0,
       .input = &good,
       .output = true,
       .size = 10,
       .result = 0,
       .written = "Web Tray\0\0xxxxxx"s},
      {.what = "name cut",
       .request = 0,
       .input = &good,
       .output = true,
       .size = 4,
       .result = 0,
       .written = "Web\0xxxxxxxxxxxx"s},
      {.what = "name in no bytes",
       .request = 0,
       .input = &good,
       .output = true,
       .size = 0,
       .result = 0,
       .written = untouched},
      {.what = "record size 79",
       .request = 0,
       .input = &shortSize,
       .output = true,
       .size = 16,
       .result = 0x1075,
       .written = untouched},
      {.what = "format 2",
       .request = 0,
       .input = &version2,
       .output = true,
       .size = 16,
       .result = 0x1075,
       .written = untouched},
      {.what = "request 1, size 8",
       .request = 1,
       .input = nullptr,
       .output = true,
       .size = 8,
       .result = 0x1073,
       .written = untouched},
      {.what = "request 2, size 0",
       .request = 2,
       .input = nullptr,
       .output = true,
       .size = 0,
       .result = 0x1073,
       .written = untouched},
      {.what = "request 1",
       .request = 1,
       .input = nullptr,
       .output = true,
       .size = 4,
       .result = 0,
       .written = "\x00\x05\0\0xxxxxxxxxxxx"s},
      {.what = "request 2",
       .request = 2,
       .input = nullptr,
       .output = true,
       .size = 4,
       .result = 0,
       .written = "\0\0\0\0xxxxxxxxxxxx"s},
      {.what = "request 3",
       .request = 3,
       .input = &good,
       .output = true,
       .size = 4,
       .result = 0x1070,
       .written = untouched},
      {.what = "request -1",
       .request = -1,
       .input = &good,
       .output = true,
       .size = 4,
       .result = 0x1070,
       .written = untouched},
  };
  for (const Row &row : rows) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    uint32_t size = row.size.value_or(0);
    // An absent size is passed as a null pointer, which is a different case from a size of 0: the
    // first gives 0x1077, the second is accepted for the name.
    int32_t result =
        getInfo(row.request, row.input, row.output ? buffer : nullptr, row.size ? &size : nullptr);
    EXPECT_EQ(result, row.result) << row.what;
    // The string is built with an explicit length, so all sixteen bytes are compared, including
    // those after a NUL.
    EXPECT_EQ(std::string(buffer, sizeof buffer), row.written) << row.what;
    EXPECT_EQ(size, row.size.value_or(0)) << row.what << ": the size is never written";
  }
}

TEST_F(ConduitExportsTest, CfgConduitRefusesBadCallsInOrderBeforeShowingAnything) {
  ConfigurationRecord record;
  // The fill makes a stray write visible in the comparison below. Only the version is then set to
  // a value the call accepts.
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
  // Each row with two faults shows which check comes first: the record pointer before the size
  // pointer, the size's value before the kind, and the kind before the version. For example, kind
  // 1 with size 351 gives 4218, not 4217. No row is free of faults, since a good call would go on
  // to show the dialog.
  const Row rows[] = {
      {.what = "no record, no size", .kind = 1, .record = nullptr, .size = nullptr, .result = 4212},
      {.what = "no record", .kind = 0, .record = nullptr, .size = &good, .result = 4212},
      {.what = "no size", .kind = 1, .record = &record, .size = nullptr, .result = 4216},
      {.what = "size 351 before the kind",
       .kind = 1,
       .record = &record,
       .size = &bad,
       .result = 4218},
      {.what = "kind 1", .kind = 1, .record = &record, .size = &good, .result = 4217},
      {.what = "kind -1 before the version",
       .kind = -1,
       .record = &version2,
       .size = &good,
       .result = 4217},
      {.what = "version 2", .kind = 0, .record = &version2, .size = &good, .result = 4219},
  };
  for (const Row &row : rows) {
    ConfigurationRecord before;
    // The rows share two records, so a call that changed one would also spoil the rows after it;
    // the copy catches that at the row that did it.
    if (row.record)
      std::memcpy(&before, row.record, sizeof before);
    EXPECT_EQ(cfgConduit(row.kind, row.record, row.size), row.result) << row.what;
    if (row.record) {
      EXPECT_EQ(std::memcmp(&before, row.record, sizeof before), 0) << row.what;
    }
  }
}

TEST(ConduitStartUp, KeepsTheLanguageLibraryLoadedWhileTheConduitIs) {
  // Without this the later checks prove nothing: the language library must come and go with the
  // conduit. That is why this test does not use the fixture, which holds the conduit loaded.
  ASSERT_FALSE(IsModuleLoaded(kLanguageLibraryFile));
  {
    LoadedLibrary conduit(kConduitLibraryFile);
    ASSERT_TRUE(conduit.loaded());
    EXPECT_TRUE(IsModuleLoaded(kLanguageLibraryFile));
    // A second load while the first is held must not disturb the language library. Both objects
    // end with this block, and only then may it be gone.
    LoadedLibrary again(kConduitLibraryFile);
    EXPECT_TRUE(IsModuleLoaded(kLanguageLibraryFile));
  }
  EXPECT_FALSE(IsModuleLoaded(kLanguageLibraryFile));
}

TEST(ModuleContext, MakesTheOwnModuleCurrentAndPutsTheCallersBack) {
  // Static because the module code goes on remembering this address after the test has returned.
  static char own; // stands for the library's module
  // A program that links the conduit's code has no start-up: its own module is none.
  EXPECT_EQ(OwnModule(), nullptr);
  // Start-up records the module and counts one use but does not make it current; only a
  // ModuleContext does that.
  StartUpModule(&own);
  EXPECT_EQ(ModuleUseCount(), 1);
  EXPECT_EQ(ResourceModule(), nullptr);
  {
    ModuleContext outer;
    EXPECT_EQ(ResourceModule(), &own);
    {
      // The inner context finds the own module already current and must put that back when it
      // ends, not none; otherwise the outer call would lose its resources halfway.
      ModuleContext inner;
      EXPECT_EQ(ResourceModule(), &own);
    }
    EXPECT_EQ(ResourceModule(), &own);
  }
  EXPECT_EQ(ResourceModule(), nullptr);
  // A second start-up only raises the count. Its null argument must not replace the remembered
  // module.
  StartUpModule(nullptr);
  EXPECT_EQ(ModuleUseCount(), 2);
  EXPECT_EQ(OwnModule(), &own) << "only the first start-up remembers";
  // Each start-up needs its own shut-down: the count goes from 2 to 1 to 0, and the language
  // module is checked once it has reached 0.
  ShutDownModule();
  EXPECT_EQ(ModuleUseCount(), 1);
  ShutDownModule();
  EXPECT_EQ(ModuleUseCount(), 0);
  EXPECT_EQ(LanguageModule(), OwnModule()) << "the released library's place holds the own module";
}

} // namespace
