// The fixture of the tests that run the hotsync program.
#include "tests/hotsync/host_fixture.h"

#include <filesystem>

#include "palm/host_environment.h"

// The runs build on each other: RunOk calls Run, which calls RunAsGiven, which hands the words and
// the scratch folder to RunHotSync. The folders must exist before a test writes into them.
void HostTest::SetUp() {
  for (const std::string &folder : {scratch, handheld, favorites})
    std::filesystem::create_directory(folder);
  SetEnvironmentValue(kHotSyncDataVariable, temp / "unused-default");
}

ProgramResult HostTest::RunAsGiven(const std::vector<std::string> &words) {
  return RunHotSync(words, scratch);
}

ProgramResult HostTest::Run(std::vector<std::string> words) {
  // Run holds its own copy of words, so the caller's list keeps its length.
  words.insert(words.begin(), {"--data", data});
  return RunAsGiven(words);
}

ProgramResult HostTest::RunOk(const std::vector<std::string> &words) {
  ProgramResult result = Run(words);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  return result;
}
