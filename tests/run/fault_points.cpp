// The rig of the crash-point and fault-point tests: a HotSync of a realistic collection in
// each mode with a fault at every point, then a normal HotSync and one more, and the check of
// what they leave.
#include "tests/run/fault_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "conduit/state/bookmark_tree.h"
#include "conduit/state/snapshot.h"
#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "palm/sync_manager_control.h"
#include "platform/file_faults.h"
#include "platform/fold_case.h"
#include "tests/run/bookmark_items.h"
#include "tests/run/hotsync_rig.h"
#include "tests/run/stopped_run.h"
#include "tests/support/file_util.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kExcludedFolder = "Private";
constexpr const char *kCategoryNames[] = {"Arts",   "Business", "Computers", "Games",
                                          "Health", "Science",  "Sport"};
constexpr int kBookmarksPerCategory = 26;
constexpr int kUnfiledBookmarks = 18;

std::string SiteName(const std::string &category, int i) {
  return category + " site " + std::to_string(i);
}

std::string SiteUrl(const std::string &category, int i) {
  std::string host;
  for (char c : category)
    host += c == ' ' ? '-' : LowerCase(c);
  return "http://" + host + ".example/" + std::to_string(i);
}

// Both sides in step before the changes: seven categories and "unfiled", 200 bookmarks, some
// with texts 3 to 5 of their own on the handheld, and a folder excluded from synchronisation.
void WriteBaseline(HotSyncRig &rig) {
  FolderLiteral favorites;
  HandheldLiteral handheld;
  auto add = [&](const std::string &category, int count, const std::string &dbName) {
    CategoryDbLiteral db = {category, dbName};
    std::vector<ShortcutLiteral> shortcuts;
    for (int i = 0; i < count; ++i) {
      std::string name = SiteName(category, i), url = SiteUrl(category, i);
      shortcuts.push_back({name, url});
      RecordLiteral record = {uint32_t(i + 1), name, url};
      if (i % 3 == 0)
        record = {uint32_t(i + 1), name, url, "note " + name, i % 2 ? "key" : "", "tag"};
      db.records.push_back(record);
    }
    if (category == "unfiled")
      favorites.shortcuts = shortcuts;
    else
      favorites.folders.push_back({.name = category, .shortcuts = shortcuts});
    handheld.categories.push_back(db);
  };
  char letter = 'A';
  for (const char *category : kCategoryNames)
    add(category, kBookmarksPerCategory, std::string("WebTrayAAAA") + letter++ + "DB");
  add("unfiled", kUnfiledBookmarks, "WebTrayUNFILDB");
  favorites.folders.push_back(
      {.name = kExcludedFolder,
       .synchronize = 0,
       .shortcuts = {{"Bank", "http://bank.example/"}, {"Doctor", "http://doctor.example/"}}});
  rig.WriteSides(favorites, handheld);
}

FolderLiteral *FolderNamed(FolderLiteral &favorites, const std::string &name) {
  for (FolderLiteral &folder : favorites.folders)
    if (folder.name == name)
      return &folder;
  return nullptr;
}

CategoryDbLiteral *CategoryNamed(HandheldLiteral &handheld, const std::string &name) {
  for (CategoryDbLiteral &category : handheld.categories)
    if (category.name == name)
      return &category;
  return nullptr;
}

// The desktop's changes since the baseline: adds, deletes and edits of a name and of a URL, a
// folder renamed, one deleted and one new, a bookmark new in the excluded folder.
void ChangeDesktop(FolderLiteral &favorites) {
  FolderLiteral &arts = *FolderNamed(favorites, "Arts");
  arts.shortcuts.push_back({"Gallery", "http://gallery.example/"});
  arts.shortcuts.push_back({"Opera", "http://opera.example/"});
  arts.shortcuts[4].url = "http://arts.example/moved";
  arts.shortcuts[5].name = "Arts site five";
  favorites.shortcuts.push_back({"Weather", "http://weather.example/"});
  FolderLiteral &business = *FolderNamed(favorites, "Business");
  business.shortcuts.erase(business.shortcuts.begin() + 2, business.shortcuts.begin() + 4);
  FolderNamed(favorites, "Computers")->name = "Computing";
  std::erase_if(favorites.folders, [](const FolderLiteral &f) { return f.name == "Games"; });
  favorites.folders.push_back(
      {.name = "Desk new",
       .shortcuts = {{"Maps", "http://maps.example/"}, {"Trains", "http://trains.example/"}}});
  FolderNamed(favorites, kExcludedFolder)->shortcuts.push_back({"Tax", "http://tax.example/"});
}

// The handheld's changes since the baseline: adds with texts, deletes, edits of a URL, a name
// and a text, a category renamed, one deleted and one new.
void ChangeHandheld(HandheldLiteral &handheld) {
  CategoryDbLiteral &health = *CategoryNamed(handheld, "Health");
  health.records.push_back({0, "Clinic", "http://clinic.example/", "c3", "c4", "c5"});
  health.records.push_back({0, "Gym", "http://gym.example/", "", "", "g5"});
  health.records.erase(health.records.begin() + 7, health.records.begin() + 9);
  CategoryDbLiteral &science = *CategoryNamed(handheld, "Science");
  science.records[3].url = "http://science.example/moved";
  science.records[4].text3 = "changed note";
  science.records[6].name = "Science site six";
  CategoryNamed(handheld, "unfiled")
      ->records.push_back({0, "Radio", "http://radio.example/", "r3"});
  CategoryNamed(handheld, "Business")->name = "Business world";
  std::erase_if(handheld.categories, [](const CategoryDbLiteral &c) { return c.name == "Sport"; });
  handheld.categories.push_back(
      {"Palm new", "WebTrayPALMNDB", {{1, "Notes", "http://notes.example/", "n3", "n4", "n5"}}});
}

struct Sides {
  FolderLiteral favorites;
  HandheldLiteral handheld;
};

Sides SidesOf(const HotSyncRig &rig) {
  return {rig.Favorites(), rig.Handheld()};
}

// Everything a run starts from: both sides changed after the baseline's first HotSync, and the
// snapshot that HotSync left.
struct Start {
  Sides sides;
  std::vector<std::pair<std::string, std::string>> snapshot; // file name, bytes
  // Name and URL of each bookmark of the last HotSync that a side has deleted since (by name
  // and URL, so that a bookmark of a renamed category counts as kept).
  std::set<std::pair<std::string, std::string>> deleted;
};

std::set<std::pair<std::string, std::string>> NamesAndUrls(const std::multiset<Item> &items) {
  std::set<std::pair<std::string, std::string>> pairs;
  for (const Item &item : items)
    pairs.insert({std::get<1>(item), std::get<2>(item)});
  return pairs;
}

Start MakeStart() {
  HotSyncRig rig(HandheldStore::Files);
  WriteBaseline(rig);
  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  Start start = {SidesOf(rig), {}, {}};
  for (const std::string &name : rig.ConduitFiles())
    start.snapshot.push_back({name, ReadWholeFile(rig.conduitFolder() + name)});
  const Sides synced = start.sides;
  ChangeDesktop(start.sides.favorites);
  ChangeHandheld(start.sides.handheld);
  const auto desktop = NamesAndUrls(DesktopItems(start.sides.favorites));
  const auto handheld = NamesAndUrls(HandheldItems(start.sides.handheld));
  for (const auto &pair : NamesAndUrls(DesktopItems(synced.favorites)))
    if (!desktop.count(pair) || !handheld.count(pair))
      start.deleted.insert(pair);
  return start;
}

void Arrange(HotSyncRig &rig, const Start &start) {
  rig.WriteSides(start.sides.favorites, start.sides.handheld);
  for (const auto &[name, bytes] : start.snapshot)
    WriteWholeFile(rig.conduitFolder() + name, bytes);
}

// Where a point's fault is: the file operations (those of the Favorites side, of the conduit's
// own files and of the store, which count in one switch in the order in which they happen), the
// Sync Manager's calls, or the reads of the Favorites side's and the conduit's own files and
// folders (a read fails once, the others work).
enum class Layer { Files, SyncManager, Reads };

struct Point {
  Layer layer;
  Fault fault;
  uint32_t k;
};

const char *LayerName(Layer layer) {
  switch (layer) {
  case Layer::Files:
    return "file";
  case Layer::SyncManager:
    return "call";
  case Layer::Reads:
    return "read";
  }
  return "?";
}

const char *FaultName(Fault fault) {
  switch (fault) {
  case Fault::Stop:
    return "stop";
  case Fault::Fail:
    return "fail";
  case Fault::FailRefused:
    return "refused";
  case Fault::FailOnward:
    return "fail-onward";
  }
  return "?";
}

using Mode = SyncMode;
constexpr const SyncMode (&kModes)[3] = kSyncModes;

// Sets the switches of the point before the run; k 0 sets none but names the file operations.
void InjectPoint(const Point &point) {
  ResetFileFaults(point.k == 0);
  if (point.k == 0)
    return;
  switch (point.layer) {
  case Layer::Files:
    InjectFileFault(point.k,
                    point.fault == Fault::Stop         ? FileFault::Stop
                    : point.fault == Fault::FailOnward ? FileFault::FailOnward
                                                       : FileFault::Fail,
                    point.fault == Fault::FailRefused ? EACCES : ENOSPC);
    return;
  case Layer::SyncManager:
    palm::InjectFailureAtCall(point.k, palm::kErrIo);
    return;
  case Layer::Reads:
    InjectReadFault(point.k, EIO);
    return;
  }
}

// The fault-free run of a mode: what it leaves, and how many operations of each layer it makes.
struct Reference {
  uint32_t syncType = kSyncTypeSynchronize;
  Sides sides;
  uint32_t fileOperations = 0;
  uint32_t storeOperations = 0; // of the file operations, those on the handheld's folder
  uint32_t calls = 0;
  uint32_t reads = 0;
  std::vector<std::string> fileOperationNames;
  std::vector<std::string> readNames;
  std::vector<std::string> callNames;
};

Reference ReferenceRun(const Mode &mode, const Start &start) {
  HotSyncRig rig(HandheldStore::Files);
  Arrange(rig, start);
  Reference reference;
  reference.syncType = mode.syncType;
  EXPECT_EQ(rig.Sync(mode.syncType,
                     [] {
                       InjectPoint({Layer::Files, Fault::Fail, 0});
                     }),
            0)
      << mode.name;
  reference.fileOperations = FileOperationCount();
  reference.reads = ReadOperationCount();
  reference.readNames = ReadOperationNames();
  reference.fileOperationNames = FileOperationNames();
  for (const std::string &name : reference.fileOperationNames)
    if (name.find(rig.handheldFolder()) != std::string::npos)
      ++reference.storeOperations;
  reference.calls = uint32_t(rig.trace.size());
  reference.callNames = rig.trace;
  ResetFileFaults();
  reference.sides = SidesOf(rig);
  return reference;
}

// Every .pdb file of the handheld's folder reads as a sound database.
void CheckPdbFiles(const std::string &folder, std::vector<std::string> &problems) {
  for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".pdb")
      continue;
    palm::Database database;
    std::string why;
    if (palm::ParsePdb(ReadWholeFile(entry.path().string()), &database, &why) != palm::kOk)
      problems.push_back("damaged " + entry.path().filename().string() + ": " + why);
  }
}

std::string FirstOf(const std::multiset<Item> &items) {
  std::string shown;
  int count = 0;
  for (const Item &item : items) {
    if (count++ == 3)
      return shown + ", ...";
    shown += (shown.empty() ? "" : ", ") + Shown(item);
  }
  return shown;
}

std::multiset<Item> Without(const std::multiset<Item> &items, const std::multiset<Item> &other) {
  std::multiset<Item> left;
  for (const Item &item : items)
    if (!other.count(item))
      left.insert(item);
  return left;
}

// What the sides hold after the normal HotSync that followed the point: the problems found,
// empty when the point held.
std::vector<std::string> CheckRecovered(const Start &start, const Reference &reference,
                                        const Sides &normal, const Sides &after, bool snapshotLeft,
                                        const std::set<std::string> &notDeleted) {
  std::vector<std::string> problems;
  // No category is ever excluded on the handheld here: every database is one the list names.
  for (const CategoryDbLiteral &database : after.handheld.unlisted)
    problems.push_back("unlisted database " + database.dbName);
  std::multiset<Item> desktop = DesktopItems(after.favorites);
  std::multiset<Item> handheld = HandheldItems(after.handheld);
  if (desktop != handheld)
    problems.push_back("sides differ; desktop only: " + FirstOf(Without(desktop, handheld)) +
                       "; handheld only: " + FirstOf(Without(handheld, desktop)));
  std::multiset<Item> held = DesktopItems(start.sides.favorites);
  held.merge(HandheldItems(start.sides.handheld));
  for (const Item &item : std::set<Item>(desktop.begin(), desktop.end())) {
    if (snapshotLeft && desktop.count(item) > 1)
      problems.push_back("twice: " + Shown(item));
    if (!held.count(item))
      problems.push_back("from nowhere: " + Shown(item));
  }
  // What a side deleted since the last HotSync, and the uninterrupted run deleted on the other,
  // stays deleted: a synchronise run that stopped leaves the last snapshot as the next one's
  // base. (An overwrite run empties a side first and leaves no base: the HotSync after it merges
  // both sides as a first one does, which loses nothing and may bring back what either deleted.)
  if (reference.syncType == kSyncTypeSynchronize) {
    const auto inReference = NamesAndUrls(DesktopItems(reference.sides.favorites));
    const auto onDesktopNow = NamesAndUrls(desktop);
    for (const auto &item : start.deleted)
      if (!inReference.count(item) && onDesktopNow.count(item) && !notDeleted.count(item.first))
        problems.push_back("brought back: " + item.first + " " + item.second);
  }
  // Every bookmark of the run's own result that neither side deleted, with the texts of that
  // result, those the handheld held before (a desktop-overwrites-handheld run drops them) or
  // those a normal HotSync gives it (which carries a folder renamed on the desktop as a new
  // category). By name and URL: after a run in another mode, a category renamed on one side may
  // have the other side's name.
  using NameAndUrl = std::pair<std::string, std::string>;
  auto byName = [](const std::multimap<Item, Texts> &records) {
    std::multimap<NameAndUrl, Texts> texts;
    for (const auto &[item, text] : records)
      texts.insert({{std::get<1>(item), std::get<2>(item)}, text});
    return texts;
  };
  const auto now = byName(HandheldRecords(after.handheld));
  const auto before = byName(HandheldRecords(start.sides.handheld));
  const auto synchronized = byName(HandheldRecords(normal.handheld));
  const auto onDesktop = NamesAndUrls(desktop);
  for (const auto &[item, texts] : byName(HandheldRecords(reference.sides.handheld))) {
    if (start.deleted.count(item))
      continue;
    std::string shown = item.first + " " + item.second;
    if (!onDesktop.count(item) || !now.count(item)) {
      problems.push_back("lost: " + shown);
      continue;
    }
    bool kept = false;
    for (auto [at, end] = now.equal_range(item); at != end; ++at) {
      kept = kept || at->second == texts;
      for (auto [was, wasEnd] = before.equal_range(item); was != wasEnd; ++was)
        kept = kept || at->second == was->second;
      for (auto [was, wasEnd] = synchronized.equal_range(item); was != wasEnd; ++was)
        kept = kept || at->second == was->second;
    }
    if (!kept)
      problems.push_back("texts lost: " + shown);
  }
  // The excluded folder is no run's to change, in any mode: what it held is there, and nothing
  // else.
  auto excluded = [](const FolderLiteral &favorites) {
    std::set<std::pair<std::string, std::string>> shortcuts;
    for (const FolderLiteral &folder : favorites.folders)
      if (folder.name == kExcludedFolder)
        for (const ShortcutLiteral &shortcut : folder.shortcuts)
          shortcuts.insert({shortcut.name, shortcut.url.value_or("")});
    return shortcuts;
  };
  auto left = excluded(after.favorites), started = excluded(start.sides.favorites);
  for (const auto &shortcut : excluded(reference.sides.favorites))
    if (!left.count(shortcut))
      problems.push_back("lost from the excluded folder: " + shortcut.first);
  for (const auto &shortcut : left)
    if (!started.count(shortcut))
      problems.push_back("from nowhere in the excluded folder: " + shortcut.first);
  return problems;
}

// Runs the point, then the normal HotSync and one more; the problems found.
std::vector<std::string> RunPoint(const Mode &mode, const Point &point, const Start &start,
                                  const Reference &reference, const Sides &normal) {
  HotSyncRig rig(HandheldStore::Files);
  Arrange(rig, start);
  auto run = [&] { rig.Sync(mode.syncType, [&] { InjectPoint(point); }); };
  std::vector<std::string> problems;
#if !defined(_WIN32)
  if (point.fault == Fault::Stop) {
    int exitCode = RunInChildProcess(run);
    if (exitCode != 0 && exitCode != kFileStoppedExitCode)
      problems.push_back("the stopped run ended with " + std::to_string(exitCode));
  } else {
    run();
  }
#else
  run();
#endif
  ResetFileFaults();
  // A shortcut that the run could not delete stays a bookmark, which the next HotSync carries
  // back to the handheld: the run said so.
  std::set<std::string> notDeleted;
  const FolderLiteral faulted = rig.Favorites();
  for (const std::string &warning : Warnings(rig)) {
    if (warning.rfind("Bookmark not deleted on the desktop", 0) == 0)
      notDeleted.insert(warning.substr(warning.rfind(", ") + 2));
    if (warning.rfind("Category not deleted on the desktop", 0) == 0)
      for (const Item &item : DesktopItems(faulted))
        if (std::get<0>(item) == warning.substr(warning.rfind(": ") + 2))
          notDeleted.insert(std::get<1>(item));
  }
  bool snapshotLeft = LoadSnapshot(rig.conduitFolder() + rig.properties.localFileName,
                                   rig.conduitFolder().c_str()) != nullptr;

  int32_t result = rig.Sync(kSyncTypeSynchronize);
  if (result != 0) {
    problems.push_back("the next HotSync failed with " + std::to_string(result));
    return problems;
  }
  for (const std::string &problem : palm::SyncProblems())
    problems.push_back("store: " + problem);
  CheckPdbFiles(rig.handheldFolder(), problems);
  Sides after = SidesOf(rig);
  for (const std::string &problem :
       CheckRecovered(start, reference, normal, after, snapshotLeft, notDeleted))
    problems.push_back(problem);
  if (rig.Sync(kSyncTypeSynchronize) != 0) {
    problems.push_back("the HotSync after it failed");
    return problems;
  }
  Sides settled = SidesOf(rig);
  if (settled.favorites != after.favorites || settled.handheld != after.handheld)
    problems.push_back("the HotSync after it changed the sides");
  return problems;
}

// The ks as runs, of consecutive ks or of every other one: "3 7-9 20-26/2".
std::string Runs(const std::vector<uint32_t> &ks) {
  std::string runs;
  for (size_t i = 0; i < ks.size();) {
    size_t j = i;
    uint32_t step = i + 1 < ks.size() && ks[i + 1] - ks[i] <= 2 ? ks[i + 1] - ks[i] : 1;
    while (j + 1 < ks.size() && ks[j + 1] == ks[j] + step)
      ++j;
    if (step == 2 && j < i + 2)
      j = i; // two ks a step apart read better as they are
    runs += (runs.empty() ? "" : " ") + std::to_string(ks[i]);
    if (j > i)
      runs += "-" + std::to_string(ks[j]) + (step == 2 ? "/2" : "");
    i = j + 1;
  }
  return runs;
}

// The ks of runs.
std::set<uint32_t> KsOf(const std::string &runs) {
  std::set<uint32_t> ks;
  for (size_t at = 0; at < runs.size();) {
    size_t end = runs.find(' ', at);
    std::string run = runs.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t dash = run.find('-'), slash = run.find('/');
    uint32_t first = uint32_t(std::stoul(run.substr(0, dash)));
    uint32_t last = dash == std::string::npos ? first : uint32_t(std::stoul(run.substr(dash + 1)));
    uint32_t step = slash == std::string::npos ? 1 : uint32_t(std::stoul(run.substr(slash + 1)));
    for (uint32_t k = first; k <= last; k += step)
      ks.insert(k);
    at = end == std::string::npos ? runs.size() : end + 1;
  }
  return ks;
}

// How many ks a loop runs: WEBTRAY_POINTS=all runs every one (scripts/every-point.sh), a number
// that many at most; by default a spread that keeps the test command within its time, as each
// point is a whole HotSync and then two more: about 40 natively, 15 under the sanitizers and 12
// under wine, which starts slowly.
uint32_t PointsPerLoop() {
  const char *setting = std::getenv("WEBTRAY_POINTS");
  if (setting != nullptr && std::string(setting) == "all")
    return UINT32_MAX;
  if (setting != nullptr && std::atoi(setting) > 0)
    return uint32_t(std::atoi(setting));
#if defined(_WIN32)
  return 12;
#elif defined(__SANITIZE_ADDRESS__)
  return 15;
#else
  return 40;
#endif
}

// The ks of a loop: 1 to count, spread evenly when there are more than PointsPerLoop().
std::vector<uint32_t> Ks(uint32_t count) {
  uint32_t most = PointsPerLoop();
  uint32_t step = count <= most ? 1 : count / most + 1;
  std::vector<uint32_t> ks;
  for (uint32_t k = 1; k <= count; k += step)
    ks.push_back(k);
  return ks;
}

} // namespace

void RunPoints(const std::vector<Fault> &faults,
               const std::map<std::string, std::string> &knownFailures) {
  const Start start = MakeStart();
  const Sides normal = ReferenceRun(kModes[0], start).sides;
  for (const Mode &mode : kModes) {
    const Reference reference = ReferenceRun(mode, start);
    ASSERT_TRUE(CheckRecovered(start, reference, normal, reference.sides, true, {}).empty())
        << mode.name;
    std::printf("%s: %u file operations (%u of them the store's), %u Sync Manager calls, %u reads\n",
                mode.name, reference.fileOperations, reference.storeOperations, reference.calls,
                reference.reads);
    for (Fault fault : faults) {
      for (Layer layer : {Layer::Files, Layer::SyncManager, Layer::Reads}) {
        // A Sync Manager call changes the handheld only through the store's file operations:
        // the stops in place of the operation after each of those are the stops after each call
        // that changes something.
        if (fault == Fault::Stop && layer == Layer::SyncManager)
          continue;
        if (fault == Fault::FailRefused && layer != Layer::Files)
          continue;
        if (fault == Fault::FailOnward && layer == Layer::SyncManager)
          continue;
        // A read fails once: a read that keeps failing is a folder or file refused for good,
        // which the rows of the readers' own tests hold.
        if (fault != Fault::Fail && layer == Layer::Reads)
          continue;
        uint32_t count = layer == Layer::Files         ? reference.fileOperations
                         : layer == Layer::SyncManager ? reference.calls
                                                       : reference.reads;
        std::string loop =
            std::string(mode.name) + ": " + LayerName(layer) + " " + FaultName(fault);
        std::vector<uint32_t> ks = Ks(count), failing;
        for (uint32_t k : ks) {
          std::vector<std::string> problems =
              RunPoint(mode, {layer, fault, k}, start, reference, normal);
          if (problems.empty())
            continue;
          failing.push_back(k);
          std::string what = layer == Layer::Files         ? reference.fileOperationNames[k - 1]
                             : layer == Layer::SyncManager ? reference.callNames[k - 1]
                                                           : reference.readNames[k - 1];
          std::printf("LOSS %s %u at %s: %s%s\n", loop.c_str(), k, what.c_str(),
                      problems[0].c_str(),
                      problems.size() > 1
                          ? (" (+" + std::to_string(problems.size() - 1) + " more)").c_str()
                          : "");
        }
        std::printf("%s: %zu points tried, %zu held\n", loop.c_str(), ks.size(),
                    ks.size() - failing.size());
        std::fflush(stdout);
        std::set<uint32_t> known;
        if (auto found = knownFailures.find(loop); found != knownFailures.end())
          for (uint32_t k : KsOf(found->second))
            if (std::find(ks.begin(), ks.end(), k) != ks.end())
              known.insert(k);
        EXPECT_EQ(Runs(failing), Runs({known.begin(), known.end()}))
            << "the failing points of this loop changed; if that is meant, its line is:\n    {\""
            << loop << "\", \"" << Runs(failing) << "\"},";
      }
    }
  }
}
