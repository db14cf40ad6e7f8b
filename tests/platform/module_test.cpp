// The files of the program and of its libraries, and libraries loaded by path or found by name.
#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_dir.h"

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

// The library of the build that the search tests copy about under names of their own.
std::string ProbeLibrary() {
  return BinFolder() + NativeLibraryName("probe_conduit.dll");
}

// Makes folder the working directory for as long as the object lives.
class InFolder {
public:
  explicit InFolder(const std::string &folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }

private:
  std::filesystem::path old_;
};

TEST(LoadLibraryFromSearchPath, FindsTheProgramsOwnFolderButNeverTheWorkingDirectory) {
  std::string why;
  void *beside = LoadLibraryFromSearchPath(NativeLibraryName("probe_conduit.dll"), &why);
  ASSERT_NE(beside, nullptr) << why;
  EXPECT_EQ(ModuleFilePath(reinterpret_cast<const void *>(LibraryEntry(beside, "OpenConduit"))),
            ProbeLibrary());
  EXPECT_TRUE(ReleaseLibrary(beside));

  TempDir working;
  std::string name = NativeLibraryName("working_probe.dll");
  std::filesystem::copy_file(ProbeLibrary(), working / name);
  InFolder in(working.path());
  why.clear();
  EXPECT_EQ(LoadLibraryFromSearchPath(name, &why), nullptr);
  EXPECT_FALSE(why.empty());
  // A path is no file name: it would be looked for from the working directory.
  EXPECT_EQ(LoadLibraryFromSearchPath(std::string(".") + kPathSeparator + name, nullptr), nullptr);
}

#if defined(_WIN32)
TEST(LoadLibraryFromSearchPath, TakesTheFullFoldersOfPathInOrderAndSkipsTheRelativeOnes) {
  TempDir first, second;
  std::string name = "path_probe.dll";
  std::filesystem::copy_file(ProbeLibrary(), first / name);
  std::filesystem::copy_file(ProbeLibrary(), second / name);
  InFolder in(first.path());
  // "." and a folder from the current drive's root depend on the working directory.
  std::string relative = first.path().substr(2); // "\...": the drive left out
  ScopedVariable path("PATH",
                      (".;" + relative + ";\"" + second.path() + "\";" + first.path()).c_str());
  std::string why;
  void *library = LoadLibraryFromSearchPath(name, &why);
  ASSERT_NE(library, nullptr) << why;
  EXPECT_EQ(ModuleFilePath(reinterpret_cast<const void *>(LibraryEntry(library, "OpenConduit"))),
            second / name);
  EXPECT_TRUE(ReleaseLibrary(library));
}

TEST(LibraryEntryAt, TakesAnEntryByItsOrdinal) {
  // The stand-in Conduit Manager of the build exports by ordinal alone.
  void *library = LoadLibraryFile(BinFolder() + "CONDMGR.dll", nullptr);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(LibraryEntryAt(library, 4), nullptr) << "the count of conduits";
  EXPECT_NE(LibraryEntryAt(library, 90), nullptr);
  EXPECT_EQ(LibraryEntryAt(library, 5), nullptr) << "an ordinal it does not export";
  EXPECT_EQ(LibraryEntry(library, "CountConduits"), nullptr) << "exported by ordinal only";
  EXPECT_TRUE(ReleaseLibrary(library));
}
#endif

} // namespace
