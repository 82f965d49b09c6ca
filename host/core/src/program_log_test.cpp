#include "kivaro/program_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kivaro {
namespace {

std::string content(const std::filesystem::path& file) {
  std::ifstream input{file, std::ios::binary};
  std::ostringstream text;
  text << input.rdbuf();
  return text.str();
}

class ProgramLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kivaro-log-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 18} + std::chrono::hours{12};

TEST_F(ProgramLogTest, OneTimedLinePerEventWhateverItHolds) {
  ProgramLog log{folder_ / "kivaro.log"};
  log.write("update: version 0.2.0 is ready", noon);
  log.write("update: no manifest: line\r\nbreak\tand\x1b[31m colour", noon + std::chrono::seconds{61});
  EXPECT_EQ(content(folder_ / "kivaro.log"),
            "2026-12-18T12:00:00Z update: version 0.2.0 is ready\n"
            "2026-12-18T12:01:01Z update: no manifest: line  break and [31m colour\n");
}

TEST_F(ProgramLogTest, AFullLogBecomesTheOldOne) {
  ProgramLog log{folder_ / "kivaro.log", 100};
  log.write("first line, long enough to fill half of it", noon);
  log.write("second line, long enough to fill it", noon);
  log.write("third line", noon);
  EXPECT_EQ(content(folder_ / "kivaro.log"), "2026-12-18T12:00:00Z third line\n");
  EXPECT_EQ(content(folder_ / "kivaro.log.old"),
            "2026-12-18T12:00:00Z first line, long enough to fill half of it\n"
            "2026-12-18T12:00:00Z second line, long enough to fill it\n");
}

TEST_F(ProgramLogTest, AnUnwritableLogLosesTheLineQuietly) {
  ProgramLog log{folder_ / "no-such-folder" / "kivaro.log"};
  log.write("lost", noon);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no-such-folder"));
}

} // namespace
} // namespace kivaro
