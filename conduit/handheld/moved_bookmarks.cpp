// Carrying texts 3 to 5 from a bookmark deleted on the desktop to the same bookmark new there.
#include "conduit/handheld/moved_bookmarks.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using NameAndUrl = std::pair<std::string, std::string>;

// An absent name or URL makes the same key as an empty one. Keys match byte for byte, so a change
// of case alone is another bookmark.
NameAndUrl KeyOf(const Bookmark &bookmark) {
  return {bookmark.name() ? bookmark.name() : "", bookmark.url() ? bookmark.url() : ""};
}

bool HoldsNoTexts(const Bookmark &bookmark) {
  return !bookmark.text3() && !bookmark.text4() && !bookmark.text5();
}

} // namespace

void CarryTextsOfMovedBookmarks(BookmarkTree &tree) {
  // The pointers stay valid because the second pass only sets texts in place and neither adds nor
  // removes bookmarks.
  std::map<NameAndUrl, std::vector<const Bookmark *>> gone;
  for (const auto &category : tree.categories) {
    if (category->status & NotSynchronized)
      continue;
    for (const auto &bookmark : category->bookmarks) {
      const uint16_t status = bookmark->status;
      if ((status & MissingOnPC) && (status & SeenOnPalm) && !HoldsNoTexts(*bookmark))
        gone[KeyOf(*bookmark)].push_back(bookmark.get());
    }
  }
  if (gone.empty())
    return;
  for (const auto &category : tree.categories) {
    if (category->status & NotSynchronized)
      continue;
    for (const auto &bookmark : category->bookmarks) {
      // The status must equal NewOnPC exactly; a further bit rules the bookmark out.
      if (bookmark->status != NewOnPC || !HoldsNoTexts(*bookmark))
        continue;
      auto found = gone.find(KeyOf(*bookmark));
      if (found == gone.end() || found->second.empty())
        continue;
      // Taken from the back and removed, so with two gone and three new bookmarks of one key, the
      // third new one gets nothing.
      const Bookmark &moved = *found->second.back();
      found->second.pop_back();
      bookmark->setText3(moved.text3());
      bookmark->setText4(moved.text4());
      bookmark->setText5(moved.text5());
    }
  }
}
