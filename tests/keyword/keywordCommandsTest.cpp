#include "cli/cli.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// `verdax examples KEYWORD` takes its keyword as the menu's prompt does, so a
// keyword gives the same listing typed at the prompt or on the command line.
TEST(KeywordCommands, AKeywordIsTakenAsTheMenuTakesATypedOne) {
  struct Case {
    const char* Keyword;
    const char* Summary;  // "" for a usage error
  };
  const Case Cases[] = {
      {"　天気 ", "　「天気」は全部で 2 個ありました．"},
      {"\"天気,雨\"", "　「天気,雨」は全部で 1 個ありました．"},
      {"\" 雨 \"", "　「 雨 」は全部で 0 個ありました．"},
      {"天気,雨", ""},  // two items: the prompt would ask again
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Keyword);
    testutil::TempDir Dir;
    testutil::writeFile(Dir.Path / "text.txt", testutil::sjis("天気,雨。天気"));
    cli::Arguments Args;
    Args.Command = "examples";
    Args.Positional = {Row.Keyword, (Dir.Path / "text.txt").string()};
    Args.Output = (Dir.Path / "out.txt").string();
    console::Drives Disk = cli::batchDrives(Args);
    if (*Row.Summary == '\0') {
      EXPECT_THROW(cli::runExamples(Args, Disk), cli::UsageError);
      EXPECT_FALSE(std::filesystem::exists(Dir.Path / "out.txt"));
      continue;
    }
    EXPECT_EQ(cli::runExamples(Args, Disk), 0);
    const std::string Written = testutil::utf8(testutil::readFile(Dir.Path / "out.txt"));
    EXPECT_NE(Written.find(std::string(Row.Summary) + "\r\n"), std::string::npos) << Written;
  }
}

} // namespace
