// The count of the platform's file operations and the faults that tests inject into them.
#include "platform/file_faults.h"

#include <cstdlib>

#include "platform/last_error.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

struct FileFaultSwitch {
  uint32_t count = 0;
  uint32_t k = 0; // 0: none
  FileFault fault = FileFault::Fail;
  int error = 0;
  bool naming = false;
  std::vector<std::string> names;
  std::string refusedFolder; // empty: none
  int listingError = 0;
  uint32_t reads = 0;
  uint32_t readK = 0; // 0: none
  int readError = 0;
  std::vector<std::string> readNames;
};

namespace {

// folder without the separators it ends in.
std::string WithoutLastSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
    folder.pop_back();
  return folder;
}

FileFaultSwitch *joined = nullptr;

FileFaultSwitch &Faults() {
  // Built on first use and kept while joined points elsewhere, so leaving a shared switch resumes
  // the old count and faults.
  static FileFaultSwitch own;
  return joined != nullptr ? *joined : own;
}

} // namespace

FileFaultSwitch &CurrentFileFaultSwitch() {
  return Faults();
}

void CountFileOperationsIn(FileFaultSwitch *shared) {
  // Only the pointer is kept: shared must outlive every counted call made until the next join or a
  // null.
  joined = shared;
}

uint32_t FileOperationCount() {
  return Faults().count;
}

void InjectFileFault(uint32_t k, FileFault fault, int error) {
  Faults().k = k;
  Faults().fault = fault;
  Faults().error = error;
}

void ResetFileFaults(bool nameOperations) {
  // Clears whichever switch is current, so in a joined copy this resets the shared one for all its
  // users; the join itself stays.
  Faults() = FileFaultSwitch();
  Faults().naming = nameOperations;
}

std::vector<std::string> FileOperationNames() {
  return Faults().names;
}

bool FileOperationFails(const char *what, const char *path) {
  FileFaultSwitch &faults = Faults();
  // Counting before the comparison makes the first operation number 1, which leaves k = 0 free to
  // mean no fault.
  ++faults.count;
  if (faults.naming)
    faults.names.push_back(std::string(what) + " " + (path ? path : ""));
  // With k = 3, operations 1 and 2 pass here; Fail then refuses 3 alone, while FailOnward refuses
  // 3, 4 and all later ones.
  if (faults.k == 0 || faults.count < faults.k)
    return false;
  if (faults.fault == FileFault::Stop) {
    // _exit runs no destructors or exit handlers, so bytes still waiting in a WritableFile's
    // buffer are lost, as in a kill.
    if (faults.count == faults.k)
      _exit(kFileStoppedExitCode);
    return false;
  }
  if (faults.fault == FileFault::Fail && faults.count > faults.k)
    return false;
  SetLastErrorCode(faults.error);
  return true;
}

void RefuseListing(const std::string &folder, int error) {
  Faults().refusedFolder = WithoutLastSeparator(folder);
  Faults().listingError = error;
}

bool ListingFails(const char *folder) {
  const FileFaultSwitch &faults = Faults();
  // Both sides lose their trailing separators, so "a/b/" matches "a/b"; otherwise the spelling
  // must be identical, letter case included.
  if (faults.refusedFolder.empty() || WithoutLastSeparator(folder) != faults.refusedFolder)
    return false;
  SetLastErrorCode(faults.listingError);
  return true;
}

void InjectReadFault(uint32_t k, int error) {
  Faults().readK = k;
  Faults().readError = error;
}

uint32_t ReadOperationCount() {
  return Faults().reads;
}

std::vector<std::string> ReadOperationNames() {
  return Faults().readNames;
}

bool ReadOperationFails(const char *what, const char *path) {
  FileFaultSwitch &faults = Faults();
  ++faults.reads;
  if (faults.naming)
    faults.readNames.push_back(std::string(what) + " " + (path ? path : ""));
  // Unlike the k test of FileOperationFails, this matches one number only, so a retry, being
  // counted as the next read, gets through.
  if (faults.readK == 0 || faults.reads != faults.readK)
    return false;
  SetLastErrorCode(faults.readError);
  return true;
}
