// The two handheld stores: databases in memory, and one .pdb file per database in a folder.
#include "palm/handheld.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "platform/device_names.h"

namespace palm {

Handheld::~Handheld() = default;

bool IsSafeDatabaseName(const std::string &name) {
  if (name.empty() || IsWindowsDeviceName(name.c_str()))
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || uint8_t(c) < 0x20 || c == 0x7F;
  });
}

namespace {

// kOk, or the code for a name that no database may have, with the reason in *why.
int32_t CheckName(const std::string &name, std::string *why) {
  if (name.size() > kMaxNameLength) {
    *why = "database name longer than 31 characters: \"" + name + "\"";
    return kErrNameTooLong;
  }
  if (!IsSafeDatabaseName(name)) {
    *why = "database name that no file may carry: \"" + name + "\"";
    return kErrBadName;
  }
  return kOk;
}

// kOk, or the code for a database that no file can hold whole, with the reason in *why.
int32_t CheckStorable(const Database &database, std::string *why) {
  if (int32_t result = CheckName(database.name, why); result != kOk)
    return result;
  if (database.records.size() > kMaxRecords) {
    *why = "database \"" + database.name + "\" has more than 65535 records";
    return kErrDatabaseFull;
  }
  return kOk;
}

class MemoryHandheld final : public Handheld {
public:
  std::vector<std::string> ListDatabases() const override {
    std::vector<std::string> names;
    for (const auto &entry : databases_)
      names.push_back(entry.first);
    return names;
  }

  bool HasDatabase(const std::string &name) const override { return databases_.count(name) != 0; }

  int32_t LoadDatabase(const std::string &name, Database *database,
                       std::string *why) const override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    auto found = databases_.find(name);
    if (found == databases_.end()) {
      *why = "no database \"" + name + "\"";
      return kErrNoSuchDatabase;
    }
    *database = found->second;
    return kOk;
  }

  int32_t StoreDatabase(const Database &database, std::string *why) override {
    if (int32_t result = CheckStorable(database, why); result != kOk)
      return result;
    databases_[database.name] = database;
    return kOk;
  }

  int32_t RemoveDatabase(const std::string &name, std::string *why) override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    if (databases_.erase(name) == 0) {
      *why = "no database \"" + name + "\"";
      return kErrNoSuchDatabase;
    }
    return kOk;
  }

private:
  std::map<std::string, Database> databases_;
};

constexpr const char *kExtension = ".pdb";
// The suffix of the new file written beside the old one before it replaces it.
constexpr const char *kNewFileSuffix = ".new";

// Closes a stdio file on every path.
struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the whole file at `path` into *bytes; false when it cannot be opened or read.
bool ReadFileBytes(const std::string &path, std::string *bytes) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file)
    return false;
  std::string read;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    read.append(chunk, got);
  if (std::ferror(file.get()))
    return false;
  *bytes = std::move(read);
  return true;
}

// Writes `bytes` to a new file at `path` and forces them to the disk; false on any failure.
bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file)
    return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return false;
  if (std::fflush(file.get()) != 0)
    return false;
#if defined(_WIN32)
  return _commit(_fileno(file.get())) == 0;
#else
  return fsync(fileno(file.get())) == 0;
#endif
}

// Moves `from` over `to` in one step, replacing `to` if it is there.
bool ReplaceFile(const std::string &from, const std::string &to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

class FolderHandheld final : public Handheld {
public:
  explicit FolderHandheld(std::string directory) : directory_(std::move(directory)) {}

  std::vector<std::string> ListDatabases() const override {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(directory_, error)) {
      std::string file = entry.path().filename().string();
      std::string_view extension = kExtension;
      if (file.size() > extension.size() && file.ends_with(extension))
        names.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  bool HasDatabase(const std::string &name) const override {
    std::string why;
    if (CheckName(name, &why) != kOk)
      return false;
    std::error_code error;
    return std::filesystem::is_regular_file(PathOf(name), error);
  }

  int32_t LoadDatabase(const std::string &name, Database *database,
                       std::string *why) const override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    std::string path = PathOf(name);
    if (!HasDatabase(name)) {
      *why = path + ": no such file";
      return kErrNoSuchDatabase;
    }
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) {
      *why = path + ": cannot be read";
      return kErrIo;
    }
    Database parsed;
    std::string reason;
    if (ParsePdb(bytes, &parsed, &reason) != kOk) {
      *why = path + ": " + reason;
      return kErrMalformedFile;
    }
    if (parsed.name != name) {
      *why = path + ": holds database \"" + parsed.name + "\", not \"" + name + "\"";
      return kErrMalformedFile;
    }
    *database = std::move(parsed);
    return kOk;
  }

  int32_t StoreDatabase(const Database &database, std::string *why) override {
    if (int32_t result = CheckStorable(database, why); result != kOk)
      return result;
    std::string path = PathOf(database.name);
    std::string newPath = path + kNewFileSuffix;
    if (!WriteFileBytes(newPath, FormatPdb(database))) {
      std::remove(newPath.c_str());
      *why = newPath + ": cannot be written";
      return kErrIo;
    }
    if (!ReplaceFile(newPath, path)) {
      std::remove(newPath.c_str());
      *why = path + ": cannot be replaced by " + newPath;
      return kErrIo;
    }
    return kOk;
  }

  int32_t RemoveDatabase(const std::string &name, std::string *why) override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    std::string path = PathOf(name);
    if (!HasDatabase(name)) {
      *why = path + ": no such file";
      return kErrNoSuchDatabase;
    }
    if (std::remove(path.c_str()) != 0) {
      *why = path + ": cannot be removed";
      return kErrIo;
    }
    return kOk;
  }

private:
  std::string PathOf(const std::string &name) const { return directory_ + "/" + name + kExtension; }

  std::string directory_;
};

} // namespace

std::unique_ptr<Handheld> MakeMemoryHandheld() {
  return std::make_unique<MemoryHandheld>();
}

std::unique_ptr<Handheld> MakeFolderHandheld(const std::string &directory) {
  return std::make_unique<FolderHandheld>(directory);
}

} // namespace palm
