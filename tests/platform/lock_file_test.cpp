// The lock file: one holder at a time, gone once let go, and natively never taken through a
// link that stands at its path.
#include "platform/lock_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/path.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(LockFile, KeepsASecondHolderOutUntilLetGo) {
  TempDir dir;
  std::string path = dir / ".lock";
  LockFile first, second;
  std::string why;
  ASSERT_EQ(first.take(path, &why), LockFile::Attempt::Taken) << why;
  EXPECT_TRUE(first.held());
  EXPECT_EQ(second.take(path, &why), LockFile::Attempt::Held);
  EXPECT_FALSE(second.held());

  LockFile moved = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_EQ(second.take(path, &why), LockFile::Attempt::Held) << "the lock went with the move";
  moved.release();
  EXPECT_FALSE(FileExists(path)) << "the lock file stays behind";

  // On Windows the file may be refused for a moment while the system deletes it.
  LockFile::Attempt again = second.take(path, &why);
  for (int i = 0; i < 100 && again == LockFile::Attempt::Refused; ++i)
    again = second.take(path, &why);
  EXPECT_EQ(again, LockFile::Attempt::Taken) << why;
}

TEST(LockFile, FailsWithThePathAndTheReason) {
  TempDir dir;
  std::string path = dir / "missing" + kPathSeparator + ".lock";
  LockFile lock;
  std::string why;
  EXPECT_EQ(lock.take(path, &why), LockFile::Attempt::Failed);
  EXPECT_EQ(why.rfind(path, 0), 0u) << why;
  EXPECT_GT(why.size(), path.size() + 2) << why;
}

#if !defined(_WIN32)
TEST(LockFile, IsNeverTakenThroughALink) {
  TempDir dir;
  std::string target = dir / "elsewhere";
  std::filesystem::create_symlink(target, dir / ".lock");
  LockFile lock;
  std::string why;
  EXPECT_EQ(lock.take(dir / ".lock", &why), LockFile::Attempt::Failed);
  EXPECT_FALSE(FileExists(target)) << "a file was made through the link";
}
#endif

} // namespace
