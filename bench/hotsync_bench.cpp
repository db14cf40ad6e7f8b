// Measures whole HotSyncs of a large collection in-process, natively: the first HotSync that
// carries every desktop bookmark to the handheld, a second one that finds both sides in step,
// and a handheld-overwrites-desktop run that rewrites the Favorites folder. Prints one line per
// run with the time it took; it checks only that each run succeeded. The handheld is kept in
// memory, or with --files as .pdb files in a temporary folder (the store the host uses).
//   hotsync_bench [--files] [CATEGORIES [BOOKMARKS_PER_CATEGORY [REPEATS]]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/run/hotsync_rig.h"

namespace {

FolderLiteral LargeFavorites(int categories, int bookmarks) {
  FolderLiteral favorites;
  for (int c = 0; c < categories; ++c) {
    FolderLiteral folder{.name = "Category " + std::to_string(c)};
    for (int b = 0; b < bookmarks; ++b)
      folder.shortcuts.push_back(
          {"Bookmark " + std::to_string(b),
           "http://example.com/" + std::to_string(c) + "/" + std::to_string(b)});
    favorites.folders.push_back(folder);
  }
  return favorites;
}

// Runs one HotSync and prints its time; false when the conduit failed.
bool TimeSync(HotSyncRig &rig, uint32_t syncType, const char *what) {
  auto start = std::chrono::steady_clock::now();
  int32_t result = rig.Sync(syncType);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-34s %9.1f ms\n", what, ms);
  if (result != 0)
    std::fprintf(stderr, "%s: the conduit answered %d\n", what, result);
  return result == 0;
}

} // namespace

int main(int argc, char **argv) {
  HandheldStore store = HandheldStore::Memory;
  if (argc > 1 && std::string(argv[1]) == "--files") {
    store = HandheldStore::Files;
    --argc;
    ++argv;
  }
  int categories = argc > 1 ? std::atoi(argv[1]) : 20;
  int bookmarks = argc > 2 ? std::atoi(argv[2]) : 250;
  int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
  std::printf("%d categories of %d bookmarks, %d repeats, handheld %s\n", categories, bookmarks,
              repeats, store == HandheldStore::Files ? "as files" : "in memory");
  for (int repeat = 0; repeat < repeats; ++repeat) {
    HotSyncRig rig(store);
    rig.WriteSides(LargeFavorites(categories, bookmarks), HandheldLiteral{});
    if (!TimeSync(rig, kSyncTypeSynchronize, "first HotSync (desktop to handheld)") ||
        !TimeSync(rig, kSyncTypeSynchronize, "second HotSync (in step)") ||
        !TimeSync(rig, kSyncTypeHandheldOverwritesDesktop, "handheld overwrites desktop"))
      return 1;
  }
  return 0;
}
