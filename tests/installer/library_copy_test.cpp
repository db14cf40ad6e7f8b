// The library copy: byte for byte through a buffer smaller than the file, and with each of its
// file operations failing in turn, its source unreadable or no memory for its buffer, the
// library it replaces left as it was and no part of the copy left.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>

#include "installer/library_copy.h"
#include "platform/file_faults.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// The copy takes its buffer with new (std::nothrow) char[]: while this is set, that fails.
bool bufferRefused = false;

} // namespace

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  if (bufferRefused)
    return nullptr;
  try {
    return ::operator new[](size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

namespace {

class LibraryCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Three and a bit buffers' worth, every byte value.
    for (size_t i = 0; i < 200 * 1024 + 7; ++i)
      library.push_back(static_cast<char>(i * 7 % 251));
    WriteWholeFile(source, library);
  }
  void TearDown() override {
    ResetFileFaults();
    bufferRefused = false;
  }

  // The copy over the installed library fails as `expected` and leaves it as it was, with no
  // part of the copy beside it.
  void ExpectFailedCopy(CopyResult expected) {
    EXPECT_EQ(CopyLibraryFile(source, target), expected);
    EXPECT_EQ(ReadWholeFile(target), "the installed library");
    EXPECT_FALSE(FileExists(target + ".new"));
  }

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
  source = temp / "missing.dll";
  ExpectFailedCopy(CopyResult::Failed);
}

TEST_F(LibraryCopyTest, EachFailingStepLeavesTheOldLibraryWholeAndNoPartialCopy) {
  ResetFileFaults();
  ASSERT_EQ(CopyLibraryFile(source, target), CopyResult::Copied);
  const uint32_t operations = FileOperationCount();
  ASSERT_GE(operations, 7u); // the open, four writes, the force and the move
  ASSERT_EQ(ReadOperationCount(), 1u) << "the source's open";
  for (FileFault fault : {FileFault::Fail, FileFault::FailOnward}) {
    for (uint32_t k = 1; k <= operations; ++k) {
      SCOPED_TRACE("file operation " + std::to_string(k) +
                   (fault == FileFault::Fail ? " fails" : " and every later one fail"));
      WriteWholeFile(target, "the installed library");
      ResetFileFaults();
      InjectFileFault(k, fault, ENOSPC);
      ExpectFailedCopy(CopyResult::Failed);
    }
  }

  SCOPED_TRACE("the source cannot be read");
  WriteWholeFile(target, "the installed library");
  ResetFileFaults();
  InjectReadFault(1, EIO);
  ExpectFailedCopy(CopyResult::Failed);

  SCOPED_TRACE("no memory for the buffer");
  ResetFileFaults();
  bufferRefused = true;
  ExpectFailedCopy(CopyResult::OutOfMemory);
}

} // namespace
