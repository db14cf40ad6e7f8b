// The durable files as the one switch counts them: what write() is given reaches the system as
// one counted write a buffer, a write that fails leaves the first half of its bytes and the
// later ones are still made, the failure reported to the close; writes at an offset and cuts
// leave the rest of the file as it is.
#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(WritableFile, HandsTheBufferOverAsOneWriteAndReportsAFailedOneToTheClose) {
  TempDir dir;
  const std::string path = dir / "a.txt";
  WritableFile file;
  ResetFileFaults(true);
  ASSERT_TRUE(file.open(path.c_str(), WritableFile::Open::Truncate));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(file.write("line\r\n"));
  EXPECT_EQ(FileOperationCount(), 1u) << "the lines wait in the buffer";
  ASSERT_TRUE(file.close());
  EXPECT_EQ(FileOperationNames(), (std::vector<std::string>{"open for writing " + path,
                                                            "write " + path}));
  EXPECT_EQ(ReadWholeFile(path), "line\r\nline\r\nline\r\n");

  // Blocks larger than the buffer go to the system as they come; the second one fails.
  const std::string a(5000, 'a'), b(5000, 'b'), c(5000, 'c');
  ResetFileFaults();
  InjectFileFault(3, FileFault::Fail, ENOSPC);
  ASSERT_TRUE(file.open(path.c_str(), WritableFile::Open::Truncate));
  EXPECT_TRUE(file.write(a));
  EXPECT_FALSE(file.write(b));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(file.write(c)) << "a failure is reported to the end";
  EXPECT_FALSE(file.close());
  ResetFileFaults();
  EXPECT_EQ(ReadWholeFile(path), a + b.substr(0, 2500) + c);
}

TEST(WritableFile, WritesAtAnOffsetAndCutsLeaveTheRest) {
  TempDir dir;
  const std::string path = dir / "journal";
  WriteWholeFile(path, "0123456789");
  WritableFile file;
  ASSERT_TRUE(file.open(path.c_str(), WritableFile::Open::Keep));
  EXPECT_EQ(ReadWholeFile(path), "0123456789") << "kept at the open";
  ASSERT_TRUE(file.writeAt(2, "ab"));
  EXPECT_EQ(ReadWholeFile(path), "01ab456789") << "written at once";
  ASSERT_TRUE(file.truncate(5));
  ASSERT_TRUE(file.writeAt(5, "xyz"));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(ReadWholeFile(path), "01ab4xyz");
}

} // namespace
