// The HotSync log entries of the conflicts a run meets, found from the items' statuses.
#include "conduit/handheld/conflicts.h"

#include <string>

#include "conduit/hotsync/hotsync_log.h"
#include "conduit/run/conduit_log.h"

namespace {

const char *Shown(const char *text) {
  return text ? text : "";
}

// A bookmark's name and URL as an entry shows them: "BBC" http://bbc.example/.
std::string Version(const char *name, const char *url) {
  return std::string("\"") + Shown(name) + "\" " + Shown(url);
}

std::string Version(const Bookmark &bookmark) {
  return Version(bookmark.name(), bookmark.url());
}

// The bookmark that the desktop changed bookmark into: new on the desktop only, in category,
// with bookmark's name or its URL (a shortcut renamed, or given another URL). Null when there
// is none: then the desktop deleted it.
const Bookmark *DesktopVersionOf(const Category &category, const Bookmark &bookmark) {
  for (const auto &other : category.bookmarks) {
    if (!(other->status & NewOnPC) || (other->status & NewOnPalm))
      continue;
    if (TextsEqual(other->name(), bookmark.name()) || TextsEqual(other->url(), bookmark.url()))
      return other.get();
  }
  return nullptr;
}

// The category new on the desktop that category's folder was renamed to: one that holds a
// bookmark of the same name and URL as one of category's. Null when there is none.
const Category *RenamedFolderOf(const BookmarkTree &tree, const Category &category) {
  for (const auto &other : tree.categories) {
    const uint16_t status = other->status;
    if (!(status & NewOnPC) || (status & (NewOnPalm | NotSynchronized)))
      continue;
    for (const auto &moved : other->bookmarks)
      for (const auto &bookmark : category.bookmarks)
        if (TextsEqual(moved->name(), bookmark->name()) &&
            TextsEqual(moved->url(), bookmark->url()))
          return other.get();
  }
  return nullptr;
}

bool SameNameAndUrl(const Bookmark &bookmark, const BookmarkTexts &texts) {
  return CompareIgnoringAsciiCase(Shown(bookmark.name()), texts.name.c_str()) == 0 &&
         CompareIgnoringAsciiCase(Shown(bookmark.url()), texts.url.c_str()) == 0;
}

// Adds the entry: the bookmark's name (as the last HotSync left it) and category, then what
// happened on each side and which side the run keeps. What does not fit the line buffer is cut.
void ReportConflict(const char *bookmarkName, const char *categoryName, const std::string &what) {
  AddHotSyncLogEntry(kActivityWarning, "%s\"%s\" in %s %s", kConflictPrefix, Shown(bookmarkName),
                     Shown(categoryName), what.c_str());
}

} // namespace

void ReportChangedOnHandheld(const BookmarkTree &tree, const Category &category,
                             const Bookmark &bookmark, const BookmarkTexts &handheld) {
  const char *name = bookmark.name();
  const std::string dropped =
      "dropped the handheld's " + Version(handheld.name.c_str(), handheld.url.c_str());
  const Category *renamed =
      (category.status & MissingOnPC) ? RenamedFolderOf(tree, category) : nullptr;
  const Category &desktopCategory = renamed ? *renamed : category;
  const Bookmark *desktop = DesktopVersionOf(desktopCategory, bookmark);
  if (desktop != nullptr && SameNameAndUrl(*desktop, handheld))
    return; // both sides made the same change
  if (desktop == nullptr) {
    ReportConflict(name, category.name(),
                   "was changed on the handheld and deleted on the desktop; deleted it, " +
                       dropped);
    return;
  }
  if (renamed != nullptr) {
    ReportConflict(name, category.name(),
                   std::string("was changed on the handheld while the desktop renamed ") +
                       Shown(category.name()) + " to " + Shown(renamed->name()) +
                       "; kept the desktop's " + Version(*desktop) + " in " +
                       Shown(renamed->name()) + ", " + dropped);
    return;
  }
  ReportConflict(name, category.name(),
                 "was changed on both sides; kept the desktop's " + Version(*desktop) + ", " +
                     dropped);
}

void ReportChangedOnDesktop(const BookmarkTree &tree) {
  for (const auto &category : tree.categories) {
    const uint16_t status = category->status;
    if ((status & NotSynchronized) || !(status & SeenOnPC))
      continue;
    const bool categoryDeletedOnPalm = status & MissingOnPalm;
    if (!categoryDeletedOnPalm && !(status & SeenOnPalm))
      continue;
    for (const auto &bookmark : category->bookmarks) {
      const uint16_t bits = bookmark->status;
      // Known from the last HotSync and no longer on the desktop under its name and URL; for a
      // category the handheld still has, not on the handheld either.
      if (!(bits & MissingOnPC) || (!categoryDeletedOnPalm && !(bits & MissingOnPalm)))
        continue;
      const Bookmark *desktop = DesktopVersionOf(*category, *bookmark);
      if (desktop == nullptr)
        continue;
      const char *name = bookmark->name();
      if (categoryDeletedOnPalm)
        ReportConflict(name, category->name(),
                       "was changed on the desktop and its category deleted on the handheld; "
                       "deleted it, dropped the desktop's " +
                           Version(*desktop));
      else
        ReportConflict(name, category->name(),
                       "was deleted on the handheld and changed on the desktop; kept the "
                       "desktop's " +
                           Version(*desktop));
    }
  }
}
