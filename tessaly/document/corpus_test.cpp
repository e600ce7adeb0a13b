// Every real package of ../shared/corpus/ opens (the empty file fails with
// a ZIP archive error) and comes back from a save and a reopen with nothing
// lost. One line per package tells what happened.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <utility>

#include <gtest/gtest.h>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/round_trip.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"

namespace tessaly::document {
namespace {

namespace fs = std::filesystem;

TEST(DocumentCorpusTest, EveryPackageOpensAndRoundTrips) {
  const fs::path corpus = "../shared/corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  std::vector<std::string> report;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    std::string line = name + ": ";
    {
      testing::Capture quiet;
      auto doc = LoadedDocument::load(testing::read_file(file.string()));
      if (name == "bad__empty.ofd") {
        EXPECT_FALSE(doc);
        if (!doc) {
          EXPECT_TRUE(doc.error().display().starts_with("ZIP archive error: "));
        }
      } else {
        EXPECT_TRUE(doc) << name << ": " << (doc ? "" : doc.error().display());
      }
      if (!doc) {
        line += "does not open: " + doc.error().display();
      } else {
        line += "opens, " + std::to_string(doc->page_count()) + " pages";
        auto again = save_and_reopen(*doc);
        if (!again) {
          line += ", saved package does not open: " + again.error().display();
          ADD_FAILURE() << name << ": " << again.error().display();
        } else {
          const std::string difference = round_trip_difference(*doc, *again);
          EXPECT_EQ(difference, "") << name;
          // Without changes, nothing is regenerated, OFD.xml included.
          const LoadedDocument& before = *doc;
          for (const auto& [key, entry] : before.archive().entries()) {
            const auto& after = std::as_const(*again).archive();
            if (!after.entries().contains(key)) continue;
            auto old_bytes = before.archive().get_bytes(key);
            auto new_bytes = after.get_bytes(key);
            ASSERT_TRUE(old_bytes && new_bytes) << name << ": " << key;
            EXPECT_EQ(**new_bytes, **old_bytes) << name << ": " << key << " changed";
          }
          line += difference.empty() ? ", round trip equal" : ", round trip differs: " + difference;
        }
      }
    }
    report.push_back(line);
  }
  for (const auto& line : report) std::cout << line << '\n';
}

}  // namespace
}  // namespace tessaly::document
