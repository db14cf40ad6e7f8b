// The library copy: byte for byte through a buffer smaller than the file, and with each of its
// steps failing in turn, the library it replaces left as it was and no part of the copy left.
#include <gtest/gtest.h>

#include <string>

#include "installer/library_copy.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

class LibraryCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Three and a bit buffers' worth, every byte value.
    for (size_t i = 0; i < 200 * 1024 + 7; ++i)
      library.push_back(static_cast<char>(i * 7 % 251));
    WriteWholeFile(source, library);
  }
  void TearDown() override { SetCopyFault(0); }

  TempDir temp;
  std::string source = temp / "Web Tray.dll", target = temp / "installed.dll";
  std::string library;
};

TEST_F(LibraryCopyTest, CopiesTheWholeFileOverAnOlderOne) {
  WriteWholeFile(target, "an older library, longer than nothing");
  EXPECT_EQ(CopyLibraryFile(source, target), CopyResult::Copied);
  EXPECT_EQ(ReadWholeFile(target), library);
  EXPECT_FALSE(FileExists(target + ".new"));
  WriteWholeFile(source, "");
  EXPECT_EQ(CopyLibraryFile(source, target), CopyResult::Copied);
  EXPECT_EQ(ReadWholeFile(target), "");
}

TEST_F(LibraryCopyTest, AMissingSourceLeavesTheTargetAlone) {
  WriteWholeFile(target, "the installed library");
  EXPECT_EQ(CopyLibraryFile(temp / "missing.dll", target), CopyResult::Failed);
  EXPECT_EQ(ReadWholeFile(target), "the installed library");
  EXPECT_FALSE(FileExists(target + ".new"));
}

TEST_F(LibraryCopyTest, EachFailingStepLeavesTheOldLibraryWholeAndNoPartialCopy) {
  SetCopyFault(0);
  ASSERT_EQ(CopyLibraryFile(source, target), CopyResult::Copied);
  long steps = CountedCopySteps();
  ASSERT_GE(steps, 10); // the buffer, two opens, four reads, four writes, commit, close, move
  for (long k = 1; k <= steps; ++k) {
    WriteWholeFile(target, "the installed library");
    SetCopyFault(k);
    CopyResult result = CopyLibraryFile(source, target);
    EXPECT_EQ(result, k == 1 ? CopyResult::OutOfMemory : CopyResult::Failed) << "step " << k;
    EXPECT_EQ(ReadWholeFile(target), "the installed library") << "step " << k;
    EXPECT_FALSE(FileExists(target + ".new")) << "step " << k;
  }
}

} // namespace
