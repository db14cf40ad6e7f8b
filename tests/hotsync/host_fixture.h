// The fixture of the tests that run the hotsync program: a folder of the test's own that holds
// the data folder, a handheld folder, a Favorites folder and a scratch folder for the program's
// output, and the program run with them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

class HostTest : public ::testing::Test {
protected:
  // Makes the scratch, handheld and Favorites folders (the data folder is the program's to
  // make) and points the default data folder at one that no test uses: nothing may fall back
  // on the real home folder.
  void SetUp() override;

  // Runs hotsync with exactly words.
  ProgramResult RunAsGiven(const std::vector<std::string> &words);
  // Runs hotsync with the test's data folder and words.
  ProgramResult Run(std::vector<std::string> words);
  // Runs hotsync with the test's data folder and words, and expects success with nothing on
  // stderr.
  ProgramResult RunOk(const std::vector<std::string> &words);

  const std::string sep = std::string(1, kPathSeparator);
  TempDir temp;
  std::string scratch = temp / "scratch";
  std::string data = temp / "data";
  std::string handheld = temp / "handheld";
  std::string favorites = temp / "favorites";
};
