// The bookmark-file commands in a build without them: hotsync.exe links no HTML parser (the
// one the native build uses comes as a Linux library), so it says so and changes nothing.
#include "hotsync/bookmark_files/bookmark_transfer.h"

#include "hotsync/command_line.h"

namespace {

[[noreturn]] void FailUnsupported() {
  FailUsage("this build of hotsync has no bookmark-file support; export and import bookmark "
            "files with the Linux build");
}

} // namespace

int ExportFavoritesToFile(const std::string &, const std::string &, bool) {
  FailUnsupported();
}

int ExportHandheldToFile(const std::string &, const std::string &, bool) {
  FailUnsupported();
}

int ImportFileToFavorites(const std::string &, const std::string &, const ImportChoices &) {
  FailUnsupported();
}
