#include "sim/frame_log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ReplyCase {
  const char* url;
  const char* cause;
};

class ReplyCauses : public ::testing::TestWithParam<ReplyCase> {};

// A reply is named by its path alone: the host (a test backend's random port) would make two runs'
// logs differ, and a query may carry a member's document number.
TEST_P(ReplyCauses, NameThePathAlone) {
  EXPECT_EQ(velmora::sim::FrameLog::replyCause(GetParam().url), GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(
    FrameLog, ReplyCauses,
    ::testing::Values(ReplyCase{"http://127.0.0.1:40123/app/login.php", "reply /app/login.php"},
                      ReplyCase{"https://h/ws/datos.php?doc=43512876&x=1", "reply /ws/datos.php"},
                      ReplyCase{"http://h", "reply /"}, ReplyCase{"http://h/a#frag", "reply /a"},
                      ReplyCase{"", "reply "}, ReplyCase{"relative/file.png", "reply relative/file.png"}));

std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Only drawn frames are written; a frame's turn with nothing drawn drops its work rather than
// adding it to the next drawn frame, which did not carry it.
TEST(FrameLog, WritesDrawnFramesWithTheWorkSinceTheLastTurn) {
  const auto path = (std::filesystem::temp_directory_path() / "velmora-frame-log-test.jsonl").string();
  {
    velmora::sim::FrameLog log;
    std::string error;
    ASSERT_TRUE(log.open(path, &error)) << error;
    log.work(40.5);
    log.frame(true);
    log.work(0.25);
    log.frame(false);
    log.cause("tap text \"Entrar\"");
    log.work(1.0);
    log.work(2.0);
    log.frame(true);
    log.cause("reply /app/login.php");
    log.frame(true);
  }
  const std::vector<std::string> want = {
      R"({"cause":"start","ms":40.5})",
      R"({"cause":"tap text \"Entrar\"","ms":3.0})",
      R"({"cause":"reply /app/login.php","ms":0.0})",
  };
  EXPECT_EQ(lines(path), want);
  std::filesystem::remove(path);
}

TEST(FrameLog, AFolderThatIsNotThereIsReported) {
  velmora::sim::FrameLog log;
  std::string error;
  EXPECT_FALSE(log.open("/nonexistent-folder/frames.jsonl", &error));
  EXPECT_NE(error.find("/nonexistent-folder/frames.jsonl"), std::string::npos);
  EXPECT_FALSE(log.active());
}

}  // namespace
