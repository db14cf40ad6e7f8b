// A small database with every piece a .pdb file holds, shared by the store's tests.
#pragma once

#include <string>

#include "api/sync_manager.h"
#include "palm/database.h"

inline palm::Database SampleDatabase(const std::string &name = "Sample") {
  palm::Database database;
  database.name = name;
  database.attributes = 0x0008 | 0x0100;
  database.version = 2;
  database.creationDate = 3000000000u;
  database.modificationDate = 3000000600u;
  database.backupDate = 0;
  database.modificationNumber = 5;
  database.type = FourCharCode("Data");
  database.creator = FourCharCode("WTRY");
  database.uniqueIdSeed = 0x00400000;
  database.appInfo = std::string("app\0info", 8);
  database.sortInfo = "sort";
  database.records = {
      {0x000001, palm::kRecordDirty | 3, "first"},
      {0x000002, 0, ""},
      {0xFFFFFF, palm::kRecordSecret, std::string("\0\xff binary", 9)},
  };
  return database;
}

// "Full": as many empty records as a file can count, with ids 1 to kMaxRecords.
inline palm::Database FullDatabase() {
  palm::Database full = SampleDatabase("Full");
  full.records.clear();
  for (uint32_t id = 1; id <= palm::kMaxRecords; ++id)
    full.records.push_back({id, 0, ""});
  return full;
}
