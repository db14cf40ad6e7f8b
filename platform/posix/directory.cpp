// Directory enumeration on POSIX with the Windows wildcard rules, and the listings of a run of
// folders made ahead of their turn on threads of their own.
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/file_faults.h"
#include "platform/fold_case.h"
#include "platform/posix/native_names.h"
#include "platform/wildcard.h"
#include "platform/windows_1252.h"

namespace {

struct DirectoryCloser {
  void operator()(DIR *directory) const { closedir(directory); }
};

// What SortAsWindowsLists works in, taken from the heap by PrepareSort beforehand, so that the
// sort itself takes nothing from it.
struct SortRoom {
  struct Key {
    size_t offset; // of the folded name in folded
    size_t length;
    size_t index; // of the entry
  };
  std::string folded; // every name with its letters folded to upper case, one after another
  std::vector<Key> keys;
  std::vector<bool> placed;
};

// Takes room for sorting entries.
void PrepareSort(const std::vector<DirectoryEntry> &entries, SortRoom &room) {
  size_t length = 0;
  for (const DirectoryEntry &entry : entries)
    length += entry.name.size();
  room.folded.reserve(length);
  room.keys.reserve(entries.size());
  room.placed.assign(entries.size(), false);
}

// Sorts entries into the order in which NTFS lists a folder: by name with letters folded to
// upper case, and names that fold alike by their bytes, in the room that PrepareSort took for
// them, giving back the folded names before the entries move. Every name is folded once, rather
// than at each comparison.
void SortAsWindowsLists(std::vector<DirectoryEntry> &entries, SortRoom &room) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string &name = entries[i].name;
    room.keys.push_back({room.folded.size(), name.size(), i});
    for (char c : name)
      room.folded.push_back(FoldCase(c));
  }
  const std::string_view folded = room.folded;
  auto foldedName = [&](const SortRoom::Key &key) {
    return folded.substr(key.offset, key.length);
  };
  // string_view compares bytes as unsigned chars, as NTFS compares the folded names.
  std::sort(room.keys.begin(), room.keys.end(),
            [&](const SortRoom::Key &a, const SortRoom::Key &b) {
              if (int order = foldedName(a).compare(foldedName(b)); order != 0)
                return order < 0;
              return entries[a.index].name < entries[b.index].name;
            });
  room.folded = std::string();
  // Each entry moved once, in place, along the cycles of the order: a large folder's listing is
  // never held twice.
  std::vector<bool> &placed = room.placed;
  for (size_t start = 0; start < entries.size(); ++start) {
    if (placed[start])
      continue;
    DirectoryEntry held = std::move(entries[start]);
    for (size_t at = start;;) {
      placed[at] = true;
      size_t from = room.keys[at].index;
      if (from == start) {
        entries[at] = std::move(held);
        break;
      }
      entries[at] = std::move(entries[from]);
      at = from;
    }
  }
}

// Whether the entry item of the open folder is a folder: the listing says so for most entries; a
// symbolic link counts as what it points to, and a file system that does not say is asked.
bool IsDirectoryEntry(const dirent &item, int folder) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (item.d_type == DT_DIR)
    return true;
  if (item.d_type != DT_UNKNOWN && item.d_type != DT_LNK)
    return false;
#else
  (void)item;
#endif
  struct stat status;
  return fstatat(folder, item.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Whether the entry item of the open folder is a symbolic link.
bool IsLinkEntry(const dirent &item, int folder) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (item.d_type != DT_UNKNOWN)
    return item.d_type == DT_LNK;
#else
  (void)item;
#endif
  struct stat status;
  return fstatat(folder, item.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

int64_t Nanoseconds(const timespec &time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The stamp of the entry of the open folder named nativeName on disk: of what a link points to,
// as a read opens it.
FileStamp StampOf(const char *nativeName, int folder) {
  FileStamp stamp;
  struct stat status;
  if (fstatat(folder, nativeName, &status, 0) != 0 || !S_ISREG(status.st_mode))
    return stamp;
  stamp.known = true;
  stamp.size = static_cast<uint64_t>(status.st_size);
  stamp.lastWrite = Nanoseconds(status.st_mtim);
  stamp.changed = Nanoseconds(status.st_ctim);
  stamp.identity = static_cast<uint64_t>(status.st_ino);
  return stamp;
}

} // namespace

int64_t FileStampNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

std::string FolderOfPattern(const std::string &pattern) {
  size_t separator = pattern.rfind('/');
  return separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
}

namespace {

// The folder that pattern lists, as the switch of file_faults.h names it.
std::string ListedFolder(const std::string &pattern) {
  std::string prefix = FolderOfPattern(pattern);
  return prefix.empty() ? "." : prefix;
}

// Whether the test refuses the listing of pattern's folder or makes this read fail; counts the
// read.
bool ListingRefused(const std::string &pattern) {
  const std::string folder = ListedFolder(pattern);
  return ListingFails(folder.c_str()) || ReadOperationFails("list", folder.c_str());
}

// A listing from the opening of its folder to its end. Its folder's entries are fetched first,
// as the system gives them, into a room of fixed size (`fetched`); then converted into the
// entries of the listing, matched by their ANSI names (those the room could not hold read from
// the folder then); then stamped and sorted. Fetching and stamping ask the system only and take
// nothing from the heap, and so may run on any thread while no other touches the listing.
struct OpenListing {
  std::unique_ptr<DIR, DirectoryCloser> directory;
  // Each fetched entry: whether it is a folder, whether it is a link, its name's length (at
  // most NAME_MAX, 255), the name and a NUL.
  std::vector<char> fetched;
  size_t fetchedSize = 0;
  size_t fetchedCount = 0;
  bool fetchFailed = false;
  bool roomFull = false; // the folder has entries after those fetched
  bool whole = false;
  ListingStamps stamps = ListingStamps::kNone;
  std::vector<DirectoryEntry> entries;
  // The name on disk of each entry i whose name on disk is neither its name nor its earlier
  // name (one in the "?" form that a name outside the code page takes), by i.
  std::vector<std::pair<size_t, std::string>> otherNames;
  SortRoom sortRoom;

  static constexpr size_t kFetchedHead = 3;

  // The name on disk of entry i.
  const char *nameOnDisk(size_t i) const {
    const DirectoryEntry &entry = entries[i];
    if (!entry.earlierName.empty())
      return entry.earlierName.c_str();
    auto other = std::lower_bound(otherNames.begin(), otherNames.end(), i,
                                  [](const auto &name, size_t index) { return name.first < index; });
    return other != otherNames.end() && other->first == i ? other->second.c_str()
                                                           : entry.name.c_str();
  }
};

// Opens pattern's folder for listing, with room to fetch about as many entries as its size
// says it holds (which on most file systems bounds the bytes of their names), up to 64 KB: a
// larger folder is read on when it is taken, and room that large would be mapped apart from the
// heap and given back, after which the allocator keeps blocks up to its size in the heap for
// good; past the switch of file_faults.h. False when it cannot be opened.
bool OpenFolder(const std::string &pattern, OpenListing &listing) {
  constexpr size_t kLeastRoom = 4096;
  constexpr size_t kMostRoom = 64 * 1024;
  listing.directory.reset(opendir(NativePath(ListedFolder(pattern)).c_str()));
  if (!listing.directory)
    return false;
  struct stat status;
  size_t room = kLeastRoom;
  if (fstat(dirfd(listing.directory.get()), &status) == 0 && status.st_size > 0)
    room = std::clamp(static_cast<size_t>(status.st_size), kLeastRoom, kMostRoom);
  listing.fetched.resize(room);
  return true;
}

// Writes the entry item of the open folder, its name of length bytes, as a fetched entry at
// `at`, which has room for it.
void WriteFetched(const dirent &item, int folderHandle, size_t length, char *at) {
  at[0] = IsDirectoryEntry(item, folderHandle) ? 1 : 0;
  at[1] = IsLinkEntry(item, folderHandle) ? 1 : 0;
  at[2] = static_cast<char>(static_cast<unsigned char>(length));
  std::memcpy(at + OpenListing::kFetchedHead, item.d_name, length + 1);
}

// Fetches the entries of listing's open folder into its room, until the folder ends, the room
// is full (the entry that did not fit is left to be read again: the folder's position is kept
// before it) or the listing fails.
void FetchEntries(OpenListing &listing) {
  DIR *directory = listing.directory.get();
  const int folderHandle = dirfd(directory);
  // readdir ends the listing with nullptr both at its end and on a failure, which only errno
  // tells apart.
  errno = 0;
  for (;;) {
    const long position = telldir(directory);
    const dirent *item = readdir(directory);
    if (item == nullptr)
      break;
    const size_t length = std::strlen(item->d_name);
    const size_t size = OpenListing::kFetchedHead + length + 1;
    if (listing.fetchedSize + size > listing.fetched.size()) {
      seekdir(directory, position);
      listing.roomFull = true;
      return;
    }
    WriteFetched(*item, folderHandle, length, listing.fetched.data() + listing.fetchedSize);
    listing.fetchedSize += size;
    ++listing.fetchedCount;
    errno = 0;
  }
  listing.fetchFailed = errno != 0;
}

// Adds to listing the entry of the open folder named nativeName on disk if its ANSI name
// matches namePattern.
void AddEntry(OpenListing &listing, const std::string &namePattern, const char *nativeName,
              bool isDirectory, bool isLink) {
  // Matched, ordered and named by its ANSI name, as Windows lists it.
  std::string name = AnsiFromNativePath(nativeName, dirfd(listing.directory.get()));
  if (!MatchesWildcard(namePattern, name))
    return;
  DirectoryEntry entry;
  if (name != nativeName) {
    if (IsUtf8(nativeName))
      entry.earlierName = nativeName;
    else
      listing.otherNames.emplace_back(listing.entries.size(), nativeName);
  }
  entry.name = std::move(name);
  entry.isDirectory = isDirectory;
  entry.isLink = isLink;
  listing.entries.push_back(std::move(entry));
}

// Makes the fetched entries in bytes into entries of listing that match namePattern.
void AddFetched(OpenListing &listing, const std::string &namePattern, std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const char *fetched = bytes.data() + at;
    const size_t length = static_cast<unsigned char>(fetched[2]);
    AddEntry(listing, namePattern, fetched + OpenListing::kFetchedHead, fetched[0] != 0,
             fetched[1] != 0);
    at += OpenListing::kFetchedHead + length + 1;
  }
}

// Makes the entries of listing, fetched, that match pattern, each stamp still to be taken when
// stamps asks for them; first fetches those that its room could not hold from the folder, so that
// every entry takes its room at once: a large folder's entries are never moved to room twice as
// large as the last, which would hold them twice over while they move.
void ConvertEntries(const std::string &pattern, ListingStamps stamps, OpenListing &listing) {
  listing.whole = false;
  if (listing.fetchFailed)
    return;
  std::string rest;
  size_t restCount = 0;
  if (listing.roomFull) {
    const int folderHandle = dirfd(listing.directory.get());
    errno = 0;
    while (const dirent *item = readdir(listing.directory.get())) {
      const size_t length = std::strlen(item->d_name);
      const size_t at = rest.size();
      rest.resize(at + OpenListing::kFetchedHead + length + 1);
      WriteFetched(*item, folderHandle, length, rest.data() + at);
      ++restCount;
      errno = 0;
    }
    if (errno != 0)
      return;
  }
  const std::string namePattern = pattern.substr(FolderOfPattern(pattern).size());
  listing.entries.reserve(listing.fetchedCount + restCount);
  AddFetched(listing, namePattern, std::string_view(listing.fetched.data(), listing.fetchedSize));
  listing.fetched = std::vector<char>();
  AddFetched(listing, namePattern, rest);
  rest = std::string();
  listing.stamps = stamps;
  PrepareSort(listing.entries, listing.sortRoom);
  listing.whole = true;
}

// Takes the stamps of listing's entries [first, last); asks the system only, and so may run on
// any thread while no other touches those entries.
void TakeStamps(OpenListing &listing, size_t first, size_t last) {
  if (listing.stamps != ListingStamps::kGiven)
    return;
  const int folderHandle = dirfd(listing.directory.get());
  for (size_t i = first; i < last; ++i) {
    if (!listing.entries[i].isDirectory)
      listing.entries[i].stamp = StampOf(listing.nameOnDisk(i), folderHandle);
  }
}

// Ends a listing read whole once its stamps are taken: closes its folder and puts its entries
// in the order in which Windows lists them. Takes nothing from the heap, and so may run on any
// thread while no other touches the listing.
void EndListing(OpenListing &listing) {
  listing.directory.reset();
  SortAsWindowsLists(listing.entries, listing.sortRoom);
}

} // namespace

std::vector<DirectoryEntry> FindFiles(const std::string &pattern, bool *listed,
                                      ListingStamps stamps) {
  bool ignored = false;
  bool &whole = listed ? *listed : ignored;
  whole = false;
  if (ListingRefused(pattern))
    return {};
  OpenListing listing;
  if (!OpenFolder(pattern, listing))
    return {};
  FetchEntries(listing);
  ConvertEntries(pattern, stamps, listing);
  if (!listing.whole)
    return {};
  TakeStamps(listing, 0, listing.entries.size());
  EndListing(listing);
  whole = true;
  return std::move(listing.entries);
}

// The caller's thread opens the folders, up to kAhead beyond the one taken, and hands out the
// fetching of their entries to the stampers; it makes the entries of those fetched, up to
// kStampAhead beyond the one taken, and hands out their stamps, kStampsInAJob at a time; the
// thread that takes the last stamp of a listing also sorts it. Only the caller's thread takes
// from the heap: so the allocations of a run come in one order (a test fails the k-th), and no
// thread gives back what another's heap gave, which costs more than the work. A listing is
// taken once it is ended, the caller running waiting jobs itself meanwhile. Fetching and
// stamping are most of a listing: the system's reading of the folder and one stat an entry.
struct FolderListings::Work {
  static constexpr size_t kStampers = 2;
  static constexpr size_t kAhead = 8;
  static constexpr size_t kStampAhead = 2;
  static constexpr size_t kStampsInAJob = 64;

  struct Listing {
    OpenListing open;
    bool opened = false;  // its fetch handed out: whoever runs the job fetches it
    bool fetched = false;
    size_t jobsLeft = 0;
    bool stamped = false; // its stamps were handed out: whoever runs the last job ends it
    bool ended = false;   // by the thread that ran its last job
  };
  struct Job {
    Listing *listing;
    bool fetch; // else the stamps of entries [first, last)
    size_t first, last;
  };

  std::vector<std::string> patterns;
  ListingStamps stamps;
  std::vector<Listing> listings; // one for each pattern, never moved once opened
  size_t nextToOpen = 0;
  size_t nextToConvert = 0;
  size_t nextToTake = 0; // every listing before it is taken or dropped
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs; // in the order in which they were handed out
  bool stopping = false;
  std::vector<std::thread> stampers;

  // Runs one job: a fetch, or stamps, ending the listing after its last; with the lock held
  // before and after.
  void run(const Job &job, std::unique_lock<std::mutex> &lock) {
    Listing &listing = *job.listing;
    lock.unlock();
    if (job.fetch) {
      FetchEntries(listing.open);
      lock.lock();
      listing.fetched = true;
      changed.notify_all();
      return;
    }
    TakeStamps(listing.open, job.first, job.last);
    lock.lock();
    if (--listing.jobsLeft != 0)
      return;
    lock.unlock();
    EndListing(listing.open);
    lock.lock();
    listing.ended = true;
    changed.notify_all();
  }

  // One stamper: runs jobs until it is stopped.
  void stamp() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (stopping)
        return;
      Job job = jobs.front();
      jobs.pop_front();
      run(job, lock);
    }
  }

  // Waits until done() holds, with the lock held, running waiting jobs meanwhile.
  template <class Done> void runJobsUntil(Done done) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!done()) {
      if (jobs.empty()) {
        changed.wait(lock);
        continue;
      }
      Job job = jobs.front();
      jobs.pop_front();
      run(job, lock);
    }
  }

  // Opens the folder of pattern `index` and hands out the fetching of its entries.
  void open(size_t index) {
    Listing &listing = listings[index];
    listing.opened = OpenFolder(patterns[index], listing.open);
    if (!listing.opened)
      return;
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back({&listing, true, 0, 0});
    changed.notify_all();
  }

  // Makes the entries of the listing `index` once they are fetched, and hands out their stamps.
  void convert(size_t index) {
    Listing &listing = listings[index];
    if (!listing.opened)
      return;
    runJobsUntil([&] { return listing.fetched; });
    ConvertEntries(patterns[index], stamps, listing.open);
    if (!listing.open.whole || stamps != ListingStamps::kGiven)
      return;
    const size_t count = listing.open.entries.size();
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t first = 0; first < count; first += kStampsInAJob) {
      jobs.push_back({&listing, false, first, std::min(count, first + kStampsInAJob)});
      ++listing.jobsLeft;
      listing.stamped = true;
    }
    changed.notify_all();
  }

  // Waits until listing is ended, running waiting jobs meanwhile; ends one without stamps to
  // take, on the caller's thread, which alone touches it then.
  void awaitEnd(Listing &listing) {
    if (!listing.stamped) {
      if (!listing.ended && listing.open.whole)
        EndListing(listing.open);
      listing.ended = true;
      return;
    }
    runJobsUntil([&] { return listing.ended; });
  }
};

FolderListings::FolderListings(std::vector<std::string> patterns, ListingStamps stamps)
    : work_(std::make_unique<Work>()) {
  work_->patterns = std::move(patterns);
  work_->stamps = stamps;
  work_->listings.resize(work_->patterns.size());
  try {
    work_->stampers.reserve(Work::kStampers);
    for (size_t i = 0; i < Work::kStampers; ++i)
      work_->stampers.emplace_back([work = work_.get()] { work->stamp(); });
  } catch (const std::exception &) {
    // No thread, or no memory for one: those that started work on; without any, the caller
    // runs every job.
  }
}

FolderListings::~FolderListings() {
  {
    std::lock_guard<std::mutex> lock(work_->mutex);
    // The jobs not begun go; a stamper ends the one it runs, and its listing, first.
    for (const Work::Job &job : work_->jobs) {
      if (!job.fetch)
        --job.listing->jobsLeft;
    }
    work_->jobs.clear();
    work_->stopping = true;
  }
  work_->changed.notify_all();
  for (std::thread &stamper : work_->stampers)
    stamper.join();
}

std::vector<DirectoryEntry> FolderListings::take(size_t index, bool *listed) {
  Work &work = *work_;
  bool ignored = false;
  bool &whole = listed ? *listed : ignored;
  whole = false;
  const bool refused = ListingRefused(work.patterns[index]);
  const size_t count = work.patterns.size();
  while (work.nextToOpen < count && work.nextToOpen <= index + Work::kAhead)
    work.open(work.nextToOpen++);
  // Those passed over go, once no job holds them.
  for (; work.nextToTake < index; ++work.nextToTake) {
    Work::Listing &passed = work.listings[work.nextToTake];
    work.runJobsUntil([&] { return !passed.opened || passed.fetched; });
    if (passed.stamped)
      work.awaitEnd(passed);
    passed.open = OpenListing();
  }
  work.nextToConvert = std::max(work.nextToConvert, index);
  while (work.nextToConvert < count && work.nextToConvert <= index + Work::kStampAhead)
    work.convert(work.nextToConvert++);
  work.nextToTake = index + 1;
  Work::Listing &listing = work.listings[index];
  work.awaitEnd(listing);
  std::vector<DirectoryEntry> entries;
  if (!refused && listing.open.whole) {
    whole = true;
    entries = std::move(listing.open.entries);
  }
  listing.open = OpenListing();
  return entries;
}
