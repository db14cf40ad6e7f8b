// The Conduit Manager stand-in through its ordinals: the results an installer relies on, and
// the registrations file they keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "palm/condmgr.h"
#include "palm/host_environment.h"
#include "palm/registrations.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using TextSetting = int32_t HOTSYNC_CALL (*)(const char *, const char *);

// The operations as an installer binds them: by ordinal on Windows, so that a wrong number in
// the export list fails here.
struct Operations {
  // The number of registrations, or an error code in the same return value.
  int32_t HOTSYNC_CALL (*count)();
  // Takes an index from 0, a buffer and its size. The size goes both ways: the caller gives what
  // the buffer holds, and gets back what is needed when that is too little.
  int32_t HOTSYNC_CALL (*creatorAt)(int32_t, char *, int32_t *);
  int32_t HOTSYNC_CALL (*setPriority)(const char *, int32_t);
  // The six settings share one signature, creator and then text, so the compiler does not notice
  // two of them swapped; the sequence test does, by giving each its own text.
  TextSetting setLibrary, setName, setRemoteDb, setFolder, setTitle, setLocalFile;
  int32_t HOTSYNC_CALL (*remove)(const char *);
  int32_t HOTSYNC_CALL (*registerCreator)(const char *, int32_t);
  int32_t HOTSYNC_CALL (*programPath)(char *, int32_t *);
};

#if defined(_WIN32)
// The ordinal travels in place of a name, as GetProcAddress allows. The cast goes by way of void
// (*)() because compilers warn about a direct cast between unlike function types. The ASSERT needs
// a function that returns void and leaves only this one: the pointer then stays null.
template <typename F> void Bind(HMODULE module, int ordinal, F &function) {
  FARPROC address = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  ASSERT_NE(address, nullptr) << "ordinal " << ordinal;
  function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}
#endif

// On Windows the pointers lead into the loaded library, which therefore stays loaded. Elsewhere
// the functions are linked in and taken by name.
Operations BindOperations() {
  Operations ops{};
#if defined(_WIN32)
  HMODULE module = LoadLibraryA("CONDMGR.dll");
  // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a value.
  EXPECT_NE(module, nullptr);
  Bind(module, 4, ops.count);
  Bind(module, 10, ops.creatorAt);
  Bind(module, 40, ops.setPriority);
  Bind(module, 46, ops.setLibrary);
  Bind(module, 48, ops.setName);
  Bind(module, 50, ops.setRemoteDb);
  Bind(module, 54, ops.setFolder);
  Bind(module, 56, ops.setTitle);
  Bind(module, 63, ops.setLocalFile);
  Bind(module, 65, ops.remove);
  Bind(module, 67, ops.registerCreator);
  Bind(module, 90, ops.programPath);
#else
  // Designated initializers must follow the order in which the struct declares its members.
  ops = {.count = CountConduits,
         .creatorAt = GetConduitCreator,
         .setPriority = SetConduitPriority,
         .setLibrary = SetConduitLibrary,
         .setName = SetConduitName,
         .setRemoteDb = SetConduitRemoteDb,
         .setFolder = SetConduitFolder,
         .setTitle = SetConduitTitle,
         .setLocalFile = SetConduitLocalFile,
         .remove = RemoveCreator,
         .registerCreator = RegisterCreator,
         .programPath = GetHotSyncProgramPath};
#endif
  return ops;
}

// Each test gets its own temporary folder and points the data variable into it before any
// operation runs. The data folder itself is only named here, not made, so a test starts as on a
// machine without HotSync until it calls Install.
class ConduitManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ops = BindOperations();
    data = temp / "data";
    ASSERT_TRUE(SetEnvironmentValue(kHotSyncDataVariable, data));
  }

  // The existence of this folder is all that makes the operations see HotSync as installed; the
  // registrations file may still be missing, which counts as no registrations.
  void Install() { std::filesystem::create_directory(data); }
  std::string File() const { return data + kSeparator + kRegistrationsFileName; }
  // Reads the file directly and not through the operations, so a test sees what was really stored.
  // A file that cannot be read is reported as a failure, and the test goes on with what was
  // loaded.
  std::vector<Registration> Stored() const {
    std::vector<Registration> registrations;
    std::string why;
    EXPECT_TRUE(LoadRegistrations(File(), registrations, why)) << why;
    return registrations;
  }

#if defined(_WIN32)
  static constexpr char kSeparator = '\\';
#else
  static constexpr char kSeparator = '/';
#endif
  TempDir temp;
  std::string data;
  Operations ops{};
};

// Reading, registering, setting and removing are all refused alike, ahead of any complaint that
// WTRY is not registered.
TEST_F(ConduitManagerTest, WithoutDataFolderHotSyncIsNotInstalled) {
  char creator[5];
  int32_t size = 5;
  EXPECT_EQ(ops.count(), kCondMgrErrNotInstalled);
  EXPECT_EQ(ops.creatorAt(0, creator, &size), kCondMgrErrNotInstalled);
  EXPECT_EQ(ops.registerCreator("WTRY", 0), kCondMgrErrNotInstalled);
  EXPECT_EQ(ops.setName("WTRY", "Web Tray"), kCondMgrErrNotInstalled);
  EXPECT_EQ(ops.remove("WTRY"), kCondMgrErrNotInstalled);
  // A refused call must not create the folder either, or the next call would find HotSync
  // installed.
  EXPECT_FALSE(FileExists(data));
}

// The registration has to come first, as a setting for an unknown creator is answered with
// kCondMgrErrNotFound. Every setting gets a text of its own, so one stored under the wrong key
// shows up below.
TEST_F(ConduitManagerTest, InstallerSequenceRegistersEverySetting) {
  Install();
  EXPECT_EQ(ops.count(), 0);
  ASSERT_EQ(ops.registerCreator("WTRY", 0), kCondMgrOk);
  EXPECT_EQ(ops.setPriority("WTRY", 4), kCondMgrOk);
  EXPECT_EQ(ops.setLibrary("WTRY", "Web Tray.dll"), kCondMgrOk);
  EXPECT_EQ(ops.setName("WTRY", "Web Tray"), kCondMgrOk);
  EXPECT_EQ(ops.setRemoteDb("WTRY", "WebTrayDBMain"), kCondMgrOk);
  EXPECT_EQ(ops.setFolder("WTRY", "Web Tray"), kCondMgrOk);
  EXPECT_EQ(ops.setTitle("WTRY", "Web Tray favorites synchronizer"), kCondMgrOk);
  EXPECT_EQ(ops.setLocalFile("WTRY", "WebTray.txt"), kCondMgrOk);

  EXPECT_EQ(ops.count(), 1);
  char creator[5] = "xxxx";
  // Four characters and the terminating zero.
  int32_t size = 5;
  EXPECT_EQ(ops.creatorAt(0, creator, &size), kCondMgrOk);
  EXPECT_STREQ(creator, "WTRY");

  std::vector<Registration> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const Registration &r = stored[0];
  EXPECT_EQ(r.creator, "WTRY");
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.priority, 4);
  EXPECT_EQ(r.library, "Web Tray.dll");
  EXPECT_EQ(r.name, "Web Tray");
  EXPECT_EQ(r.remoteDb, "WebTrayDBMain");
  EXPECT_EQ(r.folder, "Web Tray");
  EXPECT_EQ(r.title, "Web Tray favorites synchronizer");
  EXPECT_EQ(r.localFile, "WebTray.txt");
  // Written whole through a file beside it, which is gone afterwards.
  EXPECT_FALSE(FileExists(File() + ".new"));
}

// The second call asks for type 1 and the first had type 0, so the stored type shows which of them
// won. The library must survive too: the second call may not start the entry afresh.
TEST_F(ConduitManagerTest, RegisteringTwiceLeavesTheFirstRegistration) {
  Install();
  ASSERT_EQ(ops.registerCreator("WTRY", 0), kCondMgrOk);
  ASSERT_EQ(ops.setLibrary("WTRY", "Web Tray.dll"), kCondMgrOk);
  EXPECT_EQ(ops.registerCreator("WTRY", 1), kCondMgrErrAlreadyRegistered);
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Stored()[0].type, 0);
  EXPECT_EQ(Stored()[0].library, "Web Tray.dll");
}

TEST_F(ConduitManagerTest, ResultsForCreatorsAndTexts) {
  Install();
  ASSERT_EQ(ops.registerCreator("WTRY", 0), kCondMgrOk);
  struct Case {
    const char *what;
    int32_t result;
    int32_t expected;
  };
  // The calls are made while this array is being filled, from top to bottom, and the loop below
  // only compares their results. A null pointer is a bad argument, while a creator that does not
  // have four printable characters is a bad creator. The file holds one setting a line, so a name
  // with a line break could smuggle in a "conduit ABCD" line of its own. Both kinds of slash are
  // refused on either platform.
  const Case cases[] = {
      {"setting of a creator not registered", ops.setName("ABCD", "x"), kCondMgrErrNotFound},
      {"removal of a creator not registered", ops.remove("ABCD"), kCondMgrErrNotFound},
      {"creator of three characters", ops.registerCreator("WTR", 0), kCondMgrErrBadCreator},
      {"creator of five characters", ops.setTitle("WTRYX", "x"), kCondMgrErrBadCreator},
      {"creator with a control character", ops.remove("WT\tY"), kCondMgrErrBadCreator},
      {"null creator", ops.registerCreator(nullptr, 0), kCondMgrErrBadArgument},
      {"null text", ops.setLibrary("WTRY", nullptr), kCondMgrErrBadArgument},
      {"text with a line break", ops.setName("WTRY", "Web\nconduit ABCD"), kCondMgrErrBadArgument},
      {"folder leaving the user's folder", ops.setFolder("WTRY", ".."), kCondMgrErrBadArgument},
      {"folder with a separator", ops.setFolder("WTRY", "a/b"), kCondMgrErrBadArgument},
      {"folder with a backslash", ops.setFolder("WTRY", "a\\b"), kCondMgrErrBadArgument},
      {"empty folder", ops.setFolder("WTRY", ""), kCondMgrErrBadArgument},
      {"local file leaving the conduit's folder", ops.setLocalFile("WTRY", "../WebTray.txt"),
       kCondMgrErrBadArgument},
      {"local file of a creator not registered", ops.setLocalFile("ABCD", "x.txt"),
       kCondMgrErrNotFound},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.result, c.expected) << c.what;
  // None of them changed the registration.
  std::vector<Registration> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  // Still empty, because the calls that tried to set a name or folder for WTRY were all refused.
  EXPECT_EQ(stored[0].name, "");
  EXPECT_EQ(stored[0].folder, "");
}

// Indexes follow the order of registration: WTRY is 0 and memo is 1.
TEST_F(ConduitManagerTest, CreatorsByIndexWithTheBufferSizeChecked) {
  Install();
  ASSERT_EQ(ops.registerCreator("WTRY", 0), kCondMgrOk);
  ASSERT_EQ(ops.registerCreator("memo", 0), kCondMgrOk);
  EXPECT_EQ(ops.count(), 2);

  char creator[8] = "zzzzzzz";
  int32_t size = 5;
  EXPECT_EQ(ops.creatorAt(1, creator, &size), kCondMgrOk);
  EXPECT_STREQ(creator, "memo");
  // Four has room for the characters but not for the terminating zero, so the call must refuse and
  // put the 5 it needs into size.
  size = 4;
  EXPECT_EQ(ops.creatorAt(0, creator, &size), kCondMgrErrBufferTooSmall);
  EXPECT_EQ(size, 5);
  EXPECT_STREQ(creator, "memo"); // nothing written
  size = 5;
  // With two registrations the last valid index is 1, so 2 is the first one past the end.
  EXPECT_EQ(ops.creatorAt(2, creator, &size), kCondMgrErrBadIndex);
  EXPECT_EQ(ops.creatorAt(-1, creator, &size), kCondMgrErrBadIndex);
  EXPECT_EQ(ops.creatorAt(0, nullptr, &size), kCondMgrErrBadArgument);
  EXPECT_EQ(ops.creatorAt(0, creator, nullptr), kCondMgrErrBadArgument);

  EXPECT_EQ(ops.remove("WTRY"), kCondMgrOk);
  EXPECT_EQ(ops.count(), 1);
  EXPECT_EQ(ops.remove("WTRY"), kCondMgrErrNotFound);
  // Removing WTRY moves memo from index 1 to 0. A caller that removes while going through the
  // indexes has to allow for this.
  EXPECT_EQ(ops.creatorAt(0, creator, &size), kCondMgrOk);
  EXPECT_STREQ(creator, "memo");
}

// One line that cannot be understood makes the whole file unreadable. Changes are then refused as
// well as reads, because saving would replace the file with only what had been understood.
TEST_F(ConduitManagerTest, UnreadableRegistrationsFileIsNotInstalledAndStaysAsItWas) {
  Install();
  const std::string garbage = "conduit WTRY\nnot a line of ours\n";
  WriteWholeFile(File(), garbage);
  EXPECT_EQ(ops.count(), kCondMgrErrNotInstalled);
  EXPECT_EQ(ops.registerCreator("ABCD", 0), kCondMgrErrNotInstalled);
  EXPECT_EQ(ops.remove("WTRY"), kCondMgrErrNotInstalled);
  EXPECT_EQ(ReadWholeFile(File()), garbage);
}

// The carriage returns belong to the line ends and must not stay in the values: "Web Tray.dll" is
// compared without one. The line starting with "#" is passed over.
TEST_F(ConduitManagerTest, RegistrationsFileWrittenElsewhereWithCrLfIsRead) {
  Install();
  WriteWholeFile(File(), "# hand-made\r\nconduit WTRY\r\ntype 0\r\nlibrary Web Tray.dll\r\n"
                         "remote-db WebTrayDBMain\r\n");
  EXPECT_EQ(ops.count(), 1);
  std::vector<Registration> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].library, "Web Tray.dll");
  EXPECT_EQ(stored[0].remoteDb, "WebTrayDBMain");
}

TEST_F(ConduitManagerTest, ProgramPathIsTheHostBesideTheLibrary) {
  char path[2048];
  int32_t size = sizeof path;
  ASSERT_EQ(ops.programPath(path, &size), kCondMgrOk);
  std::string program = path;
#if defined(_WIN32)
  const std::string name = "hotsync.exe";
#else
  const std::string name = "hotsync";
#endif
  // The subtraction below takes one more than the length of the name, for the separator, and would
  // wrap around on a shorter path.
  ASSERT_GT(program.size(), name.size());
  EXPECT_EQ(program.substr(program.size() - name.size() - 1), kSeparator + name);
  EXPECT_TRUE(FileExists(program));
  // Keeps the separator at its end, so file names can be added directly.
  std::string folder = program.substr(0, program.size() - name.size());
  EXPECT_TRUE(FileExists(folder + "CONDMGR.dll") || FileExists(folder + "libCONDMGR.so"));

  int32_t small = 4;
  EXPECT_EQ(ops.programPath(path, &small), kCondMgrErrBufferTooSmall);
  // The size needed counts the terminating zero, hence one more than the length of the path.
  EXPECT_EQ(small, static_cast<int32_t>(program.size() + 1));
  EXPECT_EQ(ops.programPath(nullptr, &size), kCondMgrErrBadArgument);
}

} // namespace
