// Reading whole files on a GIO worker, awaited by a task on the GLib loop.
#include "webui/host/file_read.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "webui/app.h"
#include "webui/host/glib_loop.h"
#include "webui/host/testing/main_loop.h"
#include "webui/node.h"

namespace webui::host {
namespace {

using testing::run_until;

struct Outcome {
  std::optional<FileBytes> bytes;
  std::thread::id resumed_on;
};

Task read_into(std::string path, std::uint64_t max_bytes, std::shared_ptr<Outcome> outcome) {
  FileBytes bytes = co_await read_file(std::move(path), max_bytes);
  outcome->resumed_on = std::this_thread::get_id();
  outcome->bytes = std::move(bytes);
}

class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("webui-read-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }

  Outcome read(const std::string& path, std::uint64_t max_bytes) {
    auto outcome = std::make_shared<Outcome>();
    app_.spawner().spawn(read_into(path, max_bytes, outcome));
    EXPECT_TRUE(run_until([&] { return outcome->bytes.has_value(); }));
    return *outcome;
  }

  std::filesystem::path dir_;
  GLibLoop loop_;
  App app_{loop_, [](const std::string&) {}, Node()};
};

TEST_F(FileReadTest, ReadsEveryByteAndResumesTheTaskOnTheLoopThread) {
  std::vector<std::uint8_t> content(200'000);  // several read chunks
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = std::uint8_t(i * 7 + (i >> 9));
  const Outcome outcome = read(write("doc.ofd", content), content.size());
  ASSERT_TRUE(outcome.bytes.has_value());
  ASSERT_TRUE(outcome.bytes->has_value()) << outcome.bytes->error();
  EXPECT_EQ(**outcome.bytes, content);
  EXPECT_EQ(outcome.resumed_on, std::this_thread::get_id());
}

TEST_F(FileReadTest, AnEmptyFileIsNoBytes) {
  const Outcome outcome = read(write("empty", {}), 10);
  ASSERT_TRUE(outcome.bytes->has_value());
  EXPECT_TRUE((*outcome.bytes)->empty());
}

TEST_F(FileReadTest, FailuresAreErrorTexts) {
  const std::string big = write("big", std::vector<std::uint8_t>(1001, 1));
  struct Case {
    const char* name;
    std::string path;
    std::uint64_t max_bytes;
    const char* error;  // a part of the text; null: any text
  };
  const Case cases[] = {
      {"missing file", (dir_ / "nothing-here").string(), 100, nullptr},
      {"a directory", dir_.string(), 100, nullptr},
      {"an endless device", "/dev/zero", 100, "not a regular file"},
      {"over the cap", big, 1000, "file too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = read(c.path, c.max_bytes);
    ASSERT_FALSE(outcome.bytes->has_value());
    EXPECT_FALSE(outcome.bytes->error().empty());
    if (c.error != nullptr) {
      EXPECT_EQ(outcome.bytes->error(), c.error);
    }
  }
  EXPECT_TRUE(read(big, 1001).bytes->has_value()) << "exactly at the cap is allowed";
}

}  // namespace
}  // namespace webui::host
