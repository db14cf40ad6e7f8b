// The files of the program and of its libraries, and libraries loaded by path.
#include "platform/module.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

TEST(NativeLibraryName, TakesTheSharedObjectForAWindowsLibrary) {
  struct Case {
    const char *name;
    const char *native; // what the native build loads; Windows loads the name as it is
  };
  const Case cases[] = {
      {"Web Tray.dll", "Web Tray.so"},
      {"WEB TRAY CONDUITLANG.DLL", "WEB TRAY CONDUITLANG.so"},
      {"a.DlL", "a.so"},
      {".dll", ".dll"},
      {"a.dll.bak", "a.dll.bak"},
      {"adll", "adll"},
      {"a.so", "a.so"},
      {"", ""},
  };
  for (const Case &c : cases) {
#if defined(_WIN32)
    EXPECT_EQ(NativeLibraryName(c.name), c.name);
#else
    EXPECT_EQ(NativeLibraryName(c.name), c.native) << c.name;
#endif
  }
}

void AFunctionOfThisProgram() {}

TEST(ModuleFilePath, NamesTheProgramAndTheLibraryThatHoldAnAddress) {
  std::string program = ProgramFilePath();
#if defined(_WIN32)
  const std::string ending = "platform_tests.exe";
#else
  const std::string ending = "/platform_tests";
#endif
  ASSERT_GT(program.size(), ending.size());
  EXPECT_EQ(program.substr(program.size() - ending.size()), ending);
  EXPECT_EQ(ModuleFilePath(reinterpret_cast<const void *>(&AFunctionOfThisProgram)), program);

  std::string path = BinFolder() + NativeLibraryName("probe_conduit.dll");
  std::string why;
  void *library = LoadLibraryFile(path, &why);
  ASSERT_NE(library, nullptr) << path << ": " << why;
  void (*entry)() = LibraryEntry(library, "OpenConduit");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ModuleFilePath(reinterpret_cast<const void *>(entry)), path);
  EXPECT_EQ(LibraryEntry(library, "NoSuchEntry"), nullptr);
  EXPECT_TRUE(ReleaseLibrary(library));
}

TEST(LoadLibraryFile, GivesTheSystemsReasonForALibraryItCannotLoad) {
  std::string path = BinFolder() + NativeLibraryName("no such library.dll");
  std::string why;
  EXPECT_EQ(LoadLibraryFile(path, &why), nullptr);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(LoadLibraryFile(path, nullptr), nullptr);
}

} // namespace
