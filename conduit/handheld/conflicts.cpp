// Deciding the changes that meet so that none is lost, and the HotSync log entries that tell
// each decision.
#include "conduit/handheld/conflicts.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "conduit/desktop/desktop_changes.h"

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

std::string Version(const BookmarkTexts &texts) {
  return Version(texts.name.c_str(), texts.url.c_str());
}

// Adds the entry of a bookmark: its name (as the last HotSync left it) and category, then what
// happened on each side and what the run keeps.
void ReportConflict(const Bookmark &bookmark, const Category &category, const std::string &what) {
  AddHotSyncLogEntry(kActivityWarning, "%s\"%s\" in %s %s", kConflictPrefix, Shown(bookmark.name()),
                     Shown(category.name()), what.c_str());
}

void ReportCategoryConflict(const Category &category, const char *what) {
  AddHotSyncLogEntry(kActivityWarning, "%scategory %s %s", kConflictPrefix, Shown(category.name()),
                     what);
}

// Whether the bookmark has the record's name and URL, as the handheld compares them.
bool SameNameAndUrl(const char *name, const char *url, const BookmarkTexts &texts) {
  return CompareIgnoringAsciiCase(Shown(name), texts.name.c_str()) == 0 &&
         CompareIgnoringAsciiCase(Shown(url), texts.url.c_str()) == 0;
}

bool SameNameAndUrl(const Bookmark &bookmark, const BookmarkTexts &texts) {
  return SameNameAndUrl(bookmark.name(), bookmark.url(), texts);
}

// A bookmark with its category.
struct Placed {
  Category *category = nullptr;
  Bookmark *bookmark = nullptr;

  explicit operator bool() const { return bookmark != nullptr; }
};

// The bookmarks new on the desktop only, of the categories that take part, each of which can be
// the desktop's version of one bookmark that it no longer shows: found by name and URL in any
// category (the shortcut moved) or by name or by URL in the same category (the shortcut
// renamed, or given another URL). Names and URLs compare byte for byte, as the desktop's do.
class DesktopVersions {
public:
  explicit DesktopVersions(BookmarkTree &tree) {
    for (auto &category : tree.categories) {
      if (category->status & NotSynchronized)
        continue;
      for (auto &bookmark : category->bookmarks) {
        if (bookmark->status != NewOnPC)
          continue;
        const Placed placed{category.get(), bookmark.get()};
        const std::string name = Shown(bookmark->name());
        const std::string url = Shown(bookmark->url());
        byShortcut_[{name, url}].push_back(placed);
        byName_[{category.get(), name}].push_back(placed);
        byUrl_[{category.get(), url}].push_back(placed);
      }
    }
  }

  bool empty() const { return byShortcut_.empty(); }

  // The desktop's version of the bookmark of category, which no other bookmark takes after it;
  // empty when the desktop has none (it deleted the bookmark). With handheld, the bookmark's
  // changed version on the handheld, a shortcut that holds that version is the desktop's too,
  // in any category: the desktop made the same change, or a run that was stopped carried it.
  Placed take(const Category &category, const Bookmark &bookmark, const BookmarkTexts *handheld) {
    const std::string name = Shown(bookmark.name());
    const std::string url = Shown(bookmark.url());
    Placed found = first(byShortcut_, std::make_pair(name, url), &category);
    if (!found && handheld != nullptr)
      found = first(byShortcut_, std::make_pair(handheld->name, handheld->url), nullptr);
    if (!found)
      found = first(byName_, std::make_pair(&category, name), nullptr);
    if (!found)
      found = first(byUrl_, std::make_pair(&category, url), nullptr);
    if (found)
      taken_.insert(found.bookmark);
    return found;
  }

private:
  template <typename Key>
  Placed first(const std::map<Key, std::vector<Placed>> &index, const Key &key,
               const Category *notIn) const {
    auto found = index.find(key);
    if (found == index.end())
      return {};
    for (const Placed &placed : found->second)
      if (placed.category != notIn && !taken_.count(placed.bookmark))
        return placed;
    return {};
  }

  std::map<std::pair<std::string, std::string>, std::vector<Placed>> byShortcut_;
  std::map<std::pair<const Category *, std::string>, std::vector<Placed>> byName_;
  std::map<std::pair<const Category *, std::string>, std::vector<Placed>> byUrl_;
  std::unordered_set<const Bookmark *> taken_;
};

void SetFurtherTexts(Bookmark &bookmark, const char *text3, const char *text4, const char *text5) {
  bookmark.setText3(text3);
  bookmark.setText4(text4);
  bookmark.setText5(text5);
}

// The handheld's changed version of the bookmark, which the desktop deleted, goes back to the
// desktop: the bookmark becomes new on the handheld, keeping its record.
void KeepHandheldVersion(Bookmark &bookmark, const BookmarkTexts &handheld) {
  SetTexts(bookmark, handheld);
  bookmark.status = NewOnPalm;
}

// Settles the bookmark of category that the desktop changed or moved into desktop; handheld is
// its changed version on the handheld, null when the handheld did not change it (or deleted it).
void ResolveChangedOnDesktop(Category &category, Bookmark &bookmark, const Placed &desktop,
                             const BookmarkTexts *handheld) {
  Bookmark &version = *desktop.bookmark;
  if (handheld == nullptr) {
    SetFurtherTexts(version, bookmark.text3(), bookmark.text4(), bookmark.text5());
    if (!(bookmark.status & SeenOnPalm) && !(category.status & MissingOnPalm))
      ReportConflict(bookmark, category,
                     "was deleted on the handheld and changed on the desktop; kept the desktop's " +
                         Version(version));
    return;
  }
  SetFurtherTexts(version, handheld->text3.c_str(), handheld->text4.c_str(),
                  handheld->text5.c_str());
  if (SameNameAndUrl(bookmark, *handheld))
    return; // the handheld changed texts 3 to 5 only: one bookmark holds both changes
  if (SameNameAndUrl(version, *handheld)) {
    // Both sides made the same change: the desktop's version takes over the record.
    if (desktop.category == &category) {
      version.recordId = bookmark.recordId;
      version.status = SeenOnPC | SeenOnPalm;
      bookmark.status = MissingOnPC | MissingOnPalm;
    }
    return;
  }
  if (desktop.category != &category) {
    // Moved on the desktop, changed on the handheld: the moved shortcut takes the change.
    if (ChangeRecordOnPC(*desktop.category, version, handheld->name.c_str(),
                         handheld->url.c_str()) == 0) {
      SetTexts(version, *handheld);
      return;
    }
    ReportConflict(bookmark, category,
                   std::string("was moved to ") + Shown(desktop.category->name()) +
                       " on the desktop and changed on the handheld; kept both, the desktop's " +
                       Version(version) + " in " + Shown(desktop.category->name()) +
                       " and the handheld's " + Version(*handheld) + " in " +
                       Shown(category.name()));
    KeepHandheldVersion(bookmark, *handheld);
    return;
  }
  ReportConflict(bookmark, category,
                 "was changed on both sides; kept both, the desktop's " + Version(version) +
                     " and the handheld's " + Version(*handheld));
  KeepHandheldVersion(bookmark, *handheld);
}

// Whether the category holds a bookmark that its status says is new on that side only.
bool HoldsNew(const Category &category, uint16_t side) {
  for (const auto &bookmark : category.bookmarks)
    if ((bookmark->status & (NewOnPC | NewOnPalm)) == side)
      return true;
  return false;
}

// A category that one side deleted while the other added or changed bookmarks in it is made
// again on the side that deleted it, holding only those; the bookmarks of the category that the
// other side left as they were are deleted there one by one.
void KeepWhatTheOtherSideChanged(Category &category) {
  const uint16_t status = category.status;
  if (status & (NotSynchronized | NewOnPC | NewOnPalm))
    return;
  if ((status & MissingOnPC) && (status & SeenOnPalm) && HoldsNew(category, NewOnPalm)) {
    category.status = NewOnPalm | SeenOnPalm;
    ReportCategoryConflict(category, "was deleted on the desktop while the handheld added or "
                                     "changed bookmarks in it; made its folder again with those");
    return;
  }
  if ((status & SeenOnPC) && (status & MissingOnPalm) && HoldsNew(category, NewOnPC)) {
    category.status = NewOnPC;
    ReportCategoryConflict(category, "was deleted on the handheld while the desktop added or "
                                     "changed bookmarks in it; made it again on the handheld "
                                     "with those");
  }
}

} // namespace

void SetTexts(Bookmark &bookmark, const BookmarkTexts &texts) {
  bookmark.setName(texts.name.c_str());
  bookmark.setUrl(texts.url.c_str());
  SetFurtherTexts(bookmark, texts.text3.c_str(), texts.text4.c_str(), texts.text5.c_str());
}

void ResolveConflicts(BookmarkTree &tree, const std::vector<ChangedOnHandheld> &changed) {
  std::unordered_map<const Bookmark *, const BookmarkTexts *> handheldVersions;
  for (const ChangedOnHandheld &entry : changed)
    handheldVersions[entry.bookmark] = &entry.texts;
  DesktopVersions desktopVersions(tree);
  if (!desktopVersions.empty() || !handheldVersions.empty()) {
    for (auto &category : tree.categories) {
      if (category->status & NotSynchronized)
        continue;
      for (auto &bookmark : category->bookmarks) {
        if (!(bookmark->status & MissingOnPC))
          continue;
        auto found = handheldVersions.find(bookmark.get());
        const BookmarkTexts *handheld = found == handheldVersions.end() ? nullptr : found->second;
        const Placed desktop = desktopVersions.empty()
                                   ? Placed{}
                                   : desktopVersions.take(*category, *bookmark, handheld);
        if (desktop) {
          ResolveChangedOnDesktop(*category, *bookmark, desktop, handheld);
          continue;
        }
        if (handheld == nullptr)
          continue;
        // Changed on the handheld, deleted on the desktop: the change wins.
        if (!(category->status & MissingOnPC))
          ReportConflict(*bookmark, *category,
                         "was changed on the handheld and deleted on the desktop; kept the "
                         "handheld's " +
                             Version(*handheld));
        KeepHandheldVersion(*bookmark, *handheld);
      }
    }
  }
  for (auto &category : tree.categories)
    KeepWhatTheOtherSideChanged(*category);
}

void ReportRenamedOnBothSides(const char *oldName, const char *handheldName,
                              const char *desktopName) {
  AddHotSyncLogEntry(kActivityWarning,
                     "%scategory %s was renamed %s on the handheld and %s on the desktop; kept %s",
                     kConflictPrefix, Shown(oldName), Shown(handheldName), Shown(desktopName),
                     Shown(desktopName));
}
