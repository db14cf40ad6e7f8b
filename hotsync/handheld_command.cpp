// hotsync handheld: prepares and changes a handheld kept as .pdb files the way the Web Tray
// application on the device does: the main database with its header and category list, one
// database of bookmark records per category.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "api/sync_manager.h"
#include "conduit/handheld/records.h"
#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "hotsync/handheld_contents.h"
#include "hotsync/run_lock.h"
#include "palm/device_random.h"
#include "palm/errors.h"
#include "palm/handheld.h"
#include "palm/handheld_user.h"
#include "palm/pdb_file.h"
#include "platform/ansi_path.h"
#include "platform/terminal_text.h"

namespace {

constexpr const char *kDescription =
    "Changes a handheld kept as .pdb files as its Web Tray application would.";

constexpr const char *kFooter =
    "The handheld is folder DIR, one NAME.pdb file per database. Categories and bookmarks are\n"
    "found by their exact names. Texts are given in the terminal's character set and kept in\n"
    "Windows-1252, the handheld's; a character it lacks is refused. The fourth text is stored\n"
    "scrambled.";

// Both the name inside the store and, with ".pdb" added, the file name that messages show. The
// category databases have other names, which are found only through this one's category list.
constexpr const char *kMainDatabase = "WebTrayDBMain";
constexpr uint32_t kCreator = FourCharCode("WTRY");
constexpr uint32_t kDataType = FourCharCode("Data");
// Set on the databases that NewDatabase makes; one loaded from the folder keeps the attributes it
// came with.
constexpr uint16_t kBackupAttribute = 0x0008;
constexpr uint16_t kDatabaseVersion = 1;

// The handheld as the tools change it: the store, the main database and its category list.
struct Device {
  // Declared first because members are destroyed in reverse order, so the store is gone before the
  // lock is let go. Commands that only read leave it as constructed.
  RunLock lock; // a command that changes the handheld holds it to the end, after the store
  std::unique_ptr<palm::Handheld> store;
  std::string folder;
  // The copy in memory that OpenDevice loaded; nothing done to it reaches the folder before Store
  // writes it.
  palm::Database main;
  // Decoded from record 0 for reading only: no command encodes it back, so a change made here
  // would be lost.
  HeaderRecord header;
  // At least 1 once OpenDevice has found the list, since record 0 is the header. It holds only
  // while the records of main keep their order.
  size_t listIndex = 0; // of the category list record in main.records
  // The decoded form of that record. Commands edit this one, and StoreCategoryList encodes it
  // again over the record's bytes.
  CategoryListRecord list;
};

// Prefers the store's own explanation and falls back to the name of the code when there is none.
// It does not return, so callers carry on below it as if the store had succeeded.
[[noreturn]] void FailStore(int32_t code, const std::string &why) {
  FailUsage(why.empty() ? std::string("the handheld store answered ") + palm::ErrorName(code)
                        : TerminalText(why));
}

// Whether a command reads the handheld or changes it, which no HotSync may do meanwhile.
enum class Access { Read, Change };

// The store of an existing folder; for a change, with the folder's lock taken into device.
std::unique_ptr<palm::Handheld> OpenStore(const std::string &folder, Access access,
                                          Device &device) {
  std::error_code error;
  // With the error_code overload a path that cannot be examined counts as no directory and gives
  // the same message, instead of throwing a filesystem exception.
  if (!std::filesystem::is_directory(PathFromAnsi(folder), error))
    FailUsage("no handheld folder \"" + TerminalText(folder) + "\"");
  // The lock comes before the store is made and before any database is read: a command loads,
  // changes and writes back whole databases, and a HotSync between the load and the write would
  // have its changes overwritten.
  if (access == Access::Change)
    device.lock =
        HoldRunLock(folder, "another HotSync is using the handheld " + TerminalText(folder));
  return palm::MakeFolderHandheld(folder);
}

// Gives the caller a database of its own: changes to it are lost unless it is passed to Store.
palm::Database LoadDatabase(const Device &device, const std::string &name) {
  palm::Database database;
  std::string why;
  // Zero is success; any other code ends the command, so a database that could not be read is not
  // mistaken for an empty one.
  if (int32_t code = device.store->LoadDatabase(name, &database, &why))
    FailStore(code, why);
  return database;
}

// Reads the main database, its header and its category list.
Device OpenDevice(const std::string &folder, Access access) {
  Device device;
  device.folder = folder;
  device.store = OpenStore(folder, access, device);
  const std::string shown = TerminalText(folder);
  if (!device.store->HasDatabase(kMainDatabase))
    FailUsage(shown + " holds no " + kMainDatabase + ".pdb; make one with hotsync handheld init");
  // Loaded only after HasDatabase, so that a folder without the database gets the hint about init
  // rather than a store error.
  device.main = LoadDatabase(device, kMainDatabase);
  std::vector<palm::Record> &records = device.main.records;
  // Must come before the access to records[0] below.
  if (records.empty())
    FailUsage(shown + "/" + kMainDatabase + ".pdb holds no header record");
  const std::string &header = records[0].data;
  device.header = DecodeHeader(reinterpret_cast<const uint8_t *>(header.data()), header.size());
  // The header names the list by its unique id, not by its position, so the list may stand
  // anywhere after record 0. The first record with that id is taken.
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].uniqueId != device.header.categoryListId)
      continue;
    device.listIndex = i;
    const std::string &list = records[i].data;
    if (!ParseCategoryList(reinterpret_cast<const uint8_t *>(list.data()), list.size(),
                           device.list))
      FailUsage(shown + "/" + kMainDatabase + ".pdb holds a damaged category list");
    return device;
  }
  // Reached only when no record carried the id. FailUsage does not return, which is why the
  // function needs no return here.
  FailUsage(shown + "/" + kMainDatabase + ".pdb has no category list record of id " +
            std::to_string(device.header.categoryListId));
}

// A fresh unique id for a record of database (24 bits, never 0, no record's), the seed moved
// past it.
uint32_t TakeUniqueId(palm::Database &database) {
  // The mask keeps the start within 24 bits. With a seed of 0xFFFFFF and that id free, the call
  // returns 0xFFFFFF and leaves the seed at 0; the next call skips 0 and tries 1.
  uint32_t id = database.uniqueIdSeed & palm::kMaxUniqueId;
  // One try for each of the 24-bit values, so the search wraps round once at most and then ends.
  // Each try scans the records, since the seed alone does not prove that an id is unused.
  for (uint32_t tries = 0; tries <= palm::kMaxUniqueId; ++tries) {
    bool taken = id == 0;
    for (const palm::Record &record : database.records)
      taken |= record.uniqueId == id;
    if (!taken) {
      // Changed in memory only: the new seed is kept when the caller stores the database, together
      // with the record that uses the id.
      database.uniqueIdSeed = (id + 1) & palm::kMaxUniqueId;
      return id;
    }
    id = (id + 1) & palm::kMaxUniqueId;
  }
  FailUsage(TerminalText(database.name) + " has no free record id");
}

// Marks database changed, as the device does when a record changes.
void Touch(palm::Database &database) {
  // Call it before Store, as it changes only the copy in memory.
  database.modificationNumber++;
  database.modificationDate = palm::PalmNow();
}

// Writes the database whole, records and header fields together, so everything that belongs to one
// change has to be in it before the call.
void Store(Device &device, const palm::Database &database) {
  std::string why;
  if (int32_t code = device.store->StoreDatabase(database, &why))
    FailStore(code, why);
}

// Writes the category list back into the main database.
void StoreCategoryList(Device &device) {
  // An empty result is taken as failure, and this is checked before the record is touched: the old
  // list then stays both in memory and in the store.
  std::vector<uint8_t> bytes = BuildCategoryList(device.list);
  if (bytes.empty())
    FailUsage("out of memory");
  // Relies on listIndex, so device must come from OpenDevice; in a Device filled in by hand the
  // index is still 0, the header's.
  palm::Record &record = device.main.records[device.listIndex];
  record.data.assign(bytes.begin(), bytes.end());
  // The dirty bit marks a record changed since the last HotSync. It is added with |= so that the
  // record's other attribute bits survive.
  record.attributes |= palm::kRecordDirty;
  Touch(device.main);
  Store(device, device.main);
}

// Makes the database in memory, without records; no file exists until Store. The seed set here is
// where TakeUniqueId starts for the first record.
palm::Database NewDatabase(const std::string &name, uint32_t type) {
  palm::Database database;
  database.name = name;
  database.attributes = kBackupAttribute;
  database.version = kDatabaseVersion;
  // One reading of the clock serves both, so a new database starts with equal dates.
  database.creationDate = database.modificationDate = palm::PalmNow();
  database.type = type;
  database.creator = kCreator;
  database.uniqueIdSeed = palm::NewUniqueIdSeed();
  return database;
}

// A category database name that neither the store nor the list holds yet.
std::string NewCategoryDatabaseName(const Device &device) {
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> letter('A', 'Z');
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Seven fixed characters, five random letters and "DB", for example WebTrayQKZAMDB: 14
    // characters, well within the 31 a Palm database name can have. The letters give 26^5 =
    // 11,881,376 names, so a thousand attempts seldom need more than the first.
    std::string name = "WebTray";
    for (int i = 0; i < 5; ++i)
      name += static_cast<char>(letter(random));
    name += "DB";
    // The list and the store are both asked because they can differ: a listed category may lack
    // its database, and the store may hold one that is no longer listed. Reusing either name would
    // tie two categories, or old bookmarks, together.
    bool listed = false;
    for (const CategoryPair &pair : device.list.pairs)
      listed |= pair.dbName == name;
    if (!listed && !device.store->HasDatabase(name))
      return name;
  }
  FailUsage("no free category database name");
}

// A text for the output: in quotes, in the terminal's character set, with quote, backslash and
// control characters escaped.
std::string Quoted(const std::string &text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up is negative and would pass the test for control
    // characters below; as unsigned it goes on to TerminalText.
    unsigned char byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so that a text which really contains \x0A can be told from an
    // escaped line feed.
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      // Room for the backslash, the x, two hex digits and the closing zero: a line feed becomes
      // \x0A.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    } else {
      // Converting one byte at a time works because Windows-1252 has one byte per character.
      quoted += TerminalText(std::string(1, c));
    }
  }
  return quoted + "\"";
}

// word, given in the terminal's character set, as the handheld keeps it (Windows-1252); a usage
// error that names the argument, what, when the handheld cannot keep it.
std::string HandheldWord(const std::string &word, const char *what) {
  // The commands convert their words before they open the handheld, so a refused character ends
  // them before the lock is taken or a file is written.
  std::string text, why;
  if (!HandheldText(word, text, why))
    FailUsage(std::string(what) + ": " + why);
  return text;
}

// The category of that display name, or nullptr.
CategoryPair *FindCategory(Device &device, const std::string &name) {
  // Compares bytes, so case counts and name must already be in the handheld's character set, from
  // HandheldWord. The pointer leads into device.list.pairs and is invalid once a pair is added or
  // removed.
  for (CategoryPair &pair : device.list.pairs) {
    if (pair.displayName == name)
      return &pair;
  }
  return nullptr;
}

// The reference is the list's own element, not a copy: changing it and then calling
// StoreCategoryList changes the handheld. It lasts no longer than FindCategory's pointer.
CategoryPair &RequireCategory(Device &device, const std::string &name) {
  CategoryPair *pair = FindCategory(device, name);
  if (!pair)
    FailUsage("no category " + Quoted(name) + " on the handheld");
  return *pair;
}

// A record that does not parse ends the whole command and is not skipped, and the message gives
// its id because its name cannot be read.
BookmarkTexts ReadBookmark(const palm::Record &record) {
  BookmarkTexts texts;
  if (!ParseBookmarkRecord(reinterpret_cast<const uint8_t *>(record.data.data()),
                           record.data.size(), texts))
    FailUsage("the bookmark record of id " + std::to_string(record.uniqueId) + " is damaged");
  return texts;
}

// The index of the first bookmark called name in database, or throws.
size_t RequireBookmark(const palm::Database &database, const std::string &name,
                       const std::string &category) {
  // Records are parsed only up to the match, so a damaged one before it ends the command while one
  // after it goes unnoticed. Of several bookmarks with the same name the first is the one meant.
  for (size_t i = 0; i < database.records.size(); ++i) {
    if (ReadBookmark(database.records[i]).name == name)
      return i;
  }
  FailUsage("no bookmark " + Quoted(name) + " in category " + Quoted(category));
}

// The record bytes of texts, refusing what the device cannot store.
std::string BuildRecord(const BookmarkTexts &texts) {
  // Only the name is required; the other four texts may be empty.
  if (texts.name.empty())
    FailUsage("a bookmark needs a name");
  if (texts.text4.find(static_cast<char>(kScrambleKey)) != std::string::npos)
    FailUsage("the fourth text holds byte 0x9D, which the handheld cannot store scrambled");
  std::vector<uint8_t> bytes;
  // The texts are passed as C strings, so each ends at its first zero byte.
  if (!BuildBookmarkRecord(texts.name.c_str(), texts.url.c_str(), texts.text3.c_str(),
                           texts.text4.c_str(), texts.text5.c_str(), bytes))
    FailUsage("out of memory");
  return std::string(bytes.begin(), bytes.end());
}

// Checks the arguments first, then makes the folder, takes the lock and looks for an existing main
// database, and only then writes. A refused argument thus leaves no new folder behind.
int Init(const Arguments &arguments) {
  std::string user = arguments.value("--user");
  // Asks whether the option was given, not whether it has text: an empty name given on purpose is
  // checked, while a missing option passes with user empty and no user is saved below.
  if (arguments.has("--user"))
    RequireUserName(user, "--user");
  std::string root = HandheldWord(arguments.value("--root", "Bookmarks"), "--root");
  if (root.empty())
    FailUsage("--root: the root name is empty");
  long long version = kHeaderVersionCurrent, flags = 0;
  // The limit is what the header's single version byte can hold; the flags below may fill two
  // bytes.
  if (!ParseInteger(arguments.value("--version", "2"), 0, 0xFF, version))
    FailUsage("--version takes a number from 0 to 255");
  if (!ParseInteger(arguments.value("--flags", "0"), 0, 0xFFFF, flags))
    FailUsage("--flags takes a number from 0 to 0xFFFF");
  Device device;
  device.folder = arguments.positional[0];
  std::error_code error;
  // An existing folder is no error here. It has to come before OpenStore, which refuses a folder
  // that is not there.
  std::filesystem::create_directories(PathFromAnsi(device.folder), error);
  if (error)
    FailUsage("cannot make the handheld folder \"" + TerminalText(device.folder) +
              "\": " + error.message());
  device.store = OpenStore(device.folder, Access::Change, device);
  // Asked under the lock, so no other run that takes it can add the database between this answer
  // and the Store below.
  if (device.store->HasDatabase(kMainDatabase))
    FailUsage(TerminalText(device.folder) + " holds a " + kMainDatabase + " already");

  palm::Database main = NewDatabase(kMainDatabase, kDataType);
  palm::Record header;
  // With a seed of 0x123456 the header gets 0x123456 and the list 0x123457, as each call moves the
  // seed on.
  header.uniqueId = TakeUniqueId(main);
  header.attributes = palm::kRecordDirty;
  // Added first because OpenDevice takes record 0 as the header whatever its id. Its bytes are
  // filled in further down, as they must hold the list's id, which is not chosen yet.
  main.records.push_back(header);
  palm::Record list;
  list.uniqueId = TakeUniqueId(main);
  list.attributes = palm::kRecordDirty;
  CategoryListRecord categories;
  categories.rootName = root;
  std::vector<uint8_t> listBytes = BuildCategoryList(categories);
  list.data.assign(listBytes.begin(), listBytes.end());
  main.records.push_back(list);

  // Starts as zeros, so the bytes not set below are 0. Numbers are stored high byte first: flags
  // of 0x0400 become 04 00.
  std::string headerBytes(kHeaderRecordSize, '\0');
  headerBytes[0] = static_cast<char>(version);
  headerBytes[kHeaderFlagsOffset] = static_cast<char>(flags >> 8);
  headerBytes[kHeaderFlagsOffset + 1] = static_cast<char>(flags);
  // Shifts by 24, 16, 8 and 0 bits, so id 0x123457 is written as 00 12 34 57.
  for (int i = 0; i < 4; ++i)
    headerBytes[kHeaderCategoryListIdOffset + i] = static_cast<char>(list.uniqueId >> (24 - 8 * i));
  // Goes into the database's record, since push_back copied header while it was still empty.
  main.records[0].data = headerBytes;
  // The one write of the database, made when both records are complete, so a main database without
  // its category list is never stored.
  Store(device, main);
  std::printf("%s: %s with root %s\n", TerminalText(device.folder).c_str(), kMainDatabase,
              Quoted(root).c_str());
  // Saved apart from the database and after it: a failure here leaves the database in place.
  if (!user.empty()) {
    palm::HandheldUser owner;
    std::string why;
    if (!palm::SaveHandheldUser(device.folder, user, &owner, &why))
      FailUsage(TerminalText(why));
    std::printf("%s: HotSync user %s\n", TerminalText(device.folder).c_str(), Quoted(user).c_str());
  }
  return kExitOk;
}

// Takes no lock, since it writes nothing.
int List(const Arguments &arguments) {
  Device device = OpenDevice(arguments.positional[0], Access::Read);
  // The braces widen the header's fields to the unsigned int that %u and %04X expect, and would
  // not compile if that could lose a value.
  std::printf("%s: header version %u, flags 0x%04X, category list record %u\n", kMainDatabase,
              unsigned{device.header.version}, unsigned{device.header.flags},
              unsigned{device.header.categoryListId});
  palm::HandheldUser owner;
  std::string why;
  if (!palm::LoadHandheldUser(device.folder, &owner, &why))
    FailUsage(TerminalText(why));
  if (owner.name.empty())
    std::printf("no HotSync user yet\n");
  else
    std::printf("HotSync user %s (id %u)\n", Quoted(owner.name).c_str(), unsigned{owner.id});
  std::printf("root %s\n", Quoted(device.list.rootName).c_str());
  for (const CategoryPair &pair : device.list.pairs) {
    // A listed category without its database is reported and passed over, so the rest of the
    // handheld is still shown.
    if (!device.store->HasDatabase(pair.dbName)) {
      std::printf("category %s %s (no such database)\n", Quoted(pair.displayName).c_str(),
                  TerminalText(pair.dbName).c_str());
      continue;
    }
    palm::Database database = LoadDatabase(device, pair.dbName);
    std::printf("category %s %s\n", Quoted(pair.displayName).c_str(),
                TerminalText(pair.dbName).c_str());
    for (const palm::Record &record : database.records) {
      BookmarkTexts texts = ReadBookmark(record);
      std::printf("  bookmark %s url=%s text3=%s text4=%s text5=%s\n", Quoted(texts.name).c_str(),
                  Quoted(texts.url).c_str(), Quoted(texts.text3).c_str(),
                  Quoted(texts.text4).c_str(), Quoted(texts.text5).c_str());
    }
  }
  return kExitOk;
}

// Without a bookmark it only makes sure that the category exists; an existing category is then
// left untouched and nothing is written.
int Add(const Arguments &arguments) {
  const char *usage = "handheld add DIR CATEGORY [NAME URL [TEXT3 [TEXT4 [TEXT5]]]]";
  const std::vector<std::string> &words = arguments.positional;
  // Three words are DIR, CATEGORY and a NAME without its URL, which the command line lets through
  // because both are optional there.
  if (words.size() == 3)
    FailUsage(std::string("a bookmark needs NAME and URL; usage: ") + usage);
  const std::string category = HandheldWord(words[1], "CATEGORY");
  if (category.empty())
    FailUsage("a category needs a name");
  BookmarkTexts texts;
  const char *const labels[] = {"NAME", "URL", "TEXT3", "TEXT4", "TEXT5"};
  std::string *const fields[] = {&texts.name, &texts.url, &texts.text3, &texts.text4, &texts.text5};
  // words[0] is DIR and words[1] CATEGORY, so words[4] goes to fields[2], the third text. Texts
  // not given stay empty. The seven positionals declared for this command keep the index within
  // the five fields.
  for (size_t i = 2; i < words.size(); ++i)
    *fields[i - 2] = HandheldWord(words[i], labels[i - 2]);
  Device device = OpenDevice(words[0], Access::Change);

  std::string record;
  // Built before anything is written, so a bookmark that is refused does not leave a new, empty
  // category behind. An empty record means from here on that no bookmark was given.
  if (words.size() >= 4)
    record = BuildRecord(texts);

  CategoryPair *pair = FindCategory(device, category);
  palm::Database database;
  bool newCategory = pair == nullptr;
  if (newCategory) {
    database = NewDatabase(NewCategoryDatabaseName(device), kDataType);
  } else {
    database = LoadDatabase(device, pair->dbName);
  }
  if (!record.empty()) {
    palm::Record bookmark;
    bookmark.uniqueId = TakeUniqueId(database);
    bookmark.attributes = palm::kRecordDirty;
    bookmark.data = record;
    database.records.push_back(bookmark);
    Touch(database);
  }
  // The database is stored before the list that names it: if the second write fails, the handheld
  // has an unlisted database rather than a category without one. A new category is stored even
  // without a bookmark.
  if (newCategory || !record.empty())
    Store(device, database);
  if (newCategory) {
    // Adding a pair may move the list in memory, so the pointer from FindCategory must not be used
    // after this.
    device.list.pairs.push_back(CategoryPair{category, database.name});
    StoreCategoryList(device);
    std::printf("category %s %s added\n", Quoted(category).c_str(), database.name.c_str());
  }
  if (!record.empty())
    std::printf("bookmark %s added to %s\n", Quoted(texts.name).c_str(), Quoted(category).c_str());
  if (!newCategory && record.empty())
    std::printf("category %s is there already\n", Quoted(category).c_str());
  return kExitOk;
}

// The number of words decides: three remove one bookmark, two the category with its database.
int Remove(const Arguments &arguments) {
  const std::vector<std::string> &words = arguments.positional;
  const std::string category = HandheldWord(words[1], "CATEGORY");
  const std::string name = words.size() == 3 ? HandheldWord(words[2], "NAME") : "";
  Device device = OpenDevice(words[0], Access::Change);
  CategoryPair &pair = RequireCategory(device, category);
  if (words.size() == 3) {
    palm::Database database = LoadDatabase(device, pair.dbName);
    size_t index = RequireBookmark(database, name, category);
    // The record is taken out entirely and leaves no entry marked as deleted. The category stays
    // even when this was its last bookmark.
    database.records.erase(database.records.begin() + index);
    Touch(database);
    Store(device, database);
    std::printf("bookmark %s removed from %s\n", Quoted(name).c_str(), Quoted(category).c_str());
    return kExitOk;
  }
  // Copied because pair refers to the element erased next, and the name is still needed to remove
  // the database.
  std::string dbName = pair.dbName;
  // The elements of a vector lie side by side, so the distance of pair from the first one is its
  // index.
  device.list.pairs.erase(device.list.pairs.begin() + (&pair - device.list.pairs.data()));
  StoreCategoryList(device);
  // The list no longer names it, so a database left behind by a failure here is harmless.
  std::string why;
  if (device.store->HasDatabase(dbName)) {
    if (int32_t code = device.store->RemoveDatabase(dbName, &why))
      FailStore(code, why);
  }
  std::printf("category %s removed with %s\n", Quoted(category).c_str(),
              TerminalText(dbName).c_str());
  return kExitOk;
}

// Only the display name in the category list changes. The database keeps its name, so its
// bookmarks are neither read nor written.
int RenameCategory(const Arguments &arguments) {
  const std::vector<std::string> &words = arguments.positional;
  const std::string category = HandheldWord(words[1], "CATEGORY");
  const std::string newName = HandheldWord(words[2], "NEW-NAME");
  Device device = OpenDevice(words[0], Access::Change);
  CategoryPair &pair = RequireCategory(device, category);
  if (newName.empty())
    FailUsage("a category needs a name");
  // This also refuses the category's present name, so a rename that changes nothing does not mark
  // the list dirty.
  if (FindCategory(device, newName))
    FailUsage("a category " + Quoted(newName) + " exists already");
  pair.displayName = newName;
  StoreCategoryList(device);
  std::printf("category %s renamed to %s\n", Quoted(category).c_str(), Quoted(newName).c_str());
  return kExitOk;
}

int Edit(const Arguments &arguments) {
  const std::vector<std::string> &words = arguments.positional;
  if (arguments.options.empty())
    FailUsage("nothing to change: give --name, --url, --text3, --text4 or --text5");
  const std::string category = HandheldWord(words[1], "CATEGORY");
  const std::string name = HandheldWord(words[2], "NAME");
  // A copy, as arguments is const and the values are replaced by their Windows-1252 form. The
  // option's name goes along so that an error tells which text was refused.
  Arguments changes = arguments;
  for (auto &[option, value] : changes.options)
    value = HandheldWord(value, option.c_str());
  Device device = OpenDevice(words[0], Access::Change);
  CategoryPair &pair = RequireCategory(device, category);
  palm::Database database = LoadDatabase(device, pair.dbName);
  // Refers to the record inside database, so the edit below is what Store writes. The record keeps
  // its unique id and its place.
  palm::Record &record = database.records[RequireBookmark(database, name, category)];
  BookmarkTexts texts = ReadBookmark(record);
  BookmarkTexts before = texts;
  // The text the record has now serves as the default, so options that were not given leave theirs
  // as it is.
  texts.name = changes.value("--name", texts.name);
  texts.url = changes.value("--url", texts.url);
  texts.text3 = changes.value("--text3", texts.text3);
  texts.text4 = changes.value("--text4", texts.text4);
  texts.text5 = changes.value("--text5", texts.text5);
  // Stops here when nothing differs; otherwise the record would be marked dirty and the database
  // given a new modification number for no change.
  if (texts.name == before.name && texts.url == before.url && texts.text3 == before.text3 &&
      texts.text4 == before.text4 && texts.text5 == before.text5)
    FailUsage("bookmark " + Quoted(name) + " in " + Quoted(category) +
              " has these texts already; nothing changed");
  record.data = BuildRecord(texts);
  record.attributes |= palm::kRecordDirty;
  Touch(database);
  Store(device, database);
  std::printf("bookmark %s in %s changed\n", Quoted(name).c_str(), Quoted(category).c_str());
  return kExitOk;
}

} // namespace

// The options marked required are what lets the handlers index their positional words without
// checking the count, so a change here has to be matched in the handler.
void AddHandheldCommands(CommandTree &tree) {
  CLI::App &handheld = tree.addGroup(tree.root(), "handheld", kDescription);
  handheld.footer(kFooter);

  CLI::App &init = tree.addCommand(
      handheld, "init",
      "Creates the main database WebTrayDBMain in DIR, and DIR when it is missing.", Init);
  init.add_option("DIR", "the handheld folder")->required();
  // The defaults named in these help texts are only words; the values come from Init and have to
  // be kept in step with them.
  init.add_option("--root", "the root name (default \"Bookmarks\")")->type_name("NAME");
  init.add_option("--user", "the handheld's HotSync user (default: none until its\n"
                            "first HotSync)")
      ->type_name("NAME");
  init.add_option("--version", "the header's version (default 2)")->type_name("N");
  init.add_option("--flags", "the header's flag word (default 0; 0x0400: no web\n"
                             "category set on the device)")
      ->type_name("N");

  CLI::App &list = tree.addCommand(
      handheld, "list", "Every category with its database, every bookmark with its five texts.",
      List);
  list.add_option("DIR", "the handheld folder")->required();

  CLI::App &add = tree.addCommand(
      handheld, "add",
      "Adds CATEGORY when it is missing, and a bookmark to it when NAME and URL are given.", Add);
  add.add_option("DIR", "the handheld folder")->required();
  add.add_option("CATEGORY", "the category's name")->required();
  // Optional, like the URL, so that a category can be added alone; Add itself refuses a name
  // without a URL.
  add.add_option("NAME", "the bookmark's name");
  add.add_option("URL", "the bookmark's URL");
  add.add_option("TEXT3", "the bookmark's third text");
  add.add_option("TEXT4", "the bookmark's fourth text (stored scrambled)");
  add.add_option("TEXT5", "the bookmark's fifth text");

  CLI::App &remove = tree.addCommand(
      handheld, "remove",
      "Removes the first bookmark called NAME, or without NAME the whole category.", Remove);
  remove.add_option("DIR", "the handheld folder")->required();
  remove.add_option("CATEGORY", "the category's name")->required();
  // Not required, because leaving it out is how Remove is told to take the whole category.
  remove.add_option("NAME", "the bookmark's name");

  CLI::App &rename =
      tree.addCommand(handheld, "rename-category",
                      "Gives CATEGORY a new display name; its database stays.", RenameCategory);
  rename.add_option("DIR", "the handheld folder")->required();
  rename.add_option("CATEGORY", "the category's name")->required();
  rename.add_option("NEW-NAME", "its new name")->required();

  CLI::App &edit = tree.addCommand(
      handheld, "edit", "Changes texts of the first bookmark called NAME in CATEGORY.", Edit);
  edit.add_option("DIR", "the handheld folder")->required();
  edit.add_option("CATEGORY", "the category's name")->required();
  edit.add_option("NAME", "the bookmark's name")->required();
  // These option names are looked up again as strings in Edit; one renamed here alone would be
  // accepted and have no effect.
  edit.add_option("--name", "a new name")->type_name("TEXT");
  edit.add_option("--url", "a new URL")->type_name("TEXT");
  edit.add_option("--text3", "a new third text")->type_name("TEXT");
  edit.add_option("--text4", "a new fourth text")->type_name("TEXT");
  edit.add_option("--text5", "a new fifth text")->type_name("TEXT");
}

// Reads without the lock and keeps the order of the list and of the records. Failures go through
// FailUsage, as in the commands.
HandheldContents ReadHandheldContents(const std::string &folder) {
  Device device = OpenDevice(folder, Access::Read);
  HandheldContents contents;
  contents.rootName = device.list.rootName;
  for (const CategoryPair &pair : device.list.pairs) {
    HandheldCategory category{pair.displayName, {}};
    // A category whose database is missing is still returned, with no bookmarks, and so looks the
    // same as an empty one.
    if (device.store->HasDatabase(pair.dbName)) {
      // The loop binds to a member of the temporary database, which keeps the whole database alive
      // until the loop ends.
      for (const palm::Record &record : LoadDatabase(device, pair.dbName).records)
        category.bookmarks.push_back(ReadBookmark(record));
    }
    contents.categories.push_back(std::move(category));
  }
  return contents;
}
