// Every page of every package of the shared corpus renders to a page
// document that parses as XML. One line per file says what opened, how many
// pages rendered, how many objects were skipped and what failed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/render/render_page.h"

namespace tessaly::render {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCorpus = "../shared/corpus";

TEST(RenderCorpus, EveryPageIsWellFormedSvg) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " is absent";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::ostringstream report;
  std::size_t opened = 0;
  for (const fs::path& file : files) {
    const std::vector<std::uint8_t> bytes = document::testing::read_file(file.string());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto doc = document::LoadedDocument::load(bytes);
    std::size_t rendered = 0;
    std::uint64_t skipped = 0;
    std::string failures;
    if (doc) {
      for (std::size_t i = 0; i < doc->page_count(); ++i) {
        auto page = render_page_svg(*doc, i);
        if (!page) {
          failures += " page " + std::to_string(i) + ": " + page.error().display() + ";";
          continue;
        }
        pugi::xml_document xml;
        const pugi::xml_parse_result parsed = xml.load_buffer(page->svg.data(), page->svg.size());
        if (!parsed) {
          failures += " page " + std::to_string(i) + " is not XML: " + parsed.description() +
                      " at " + std::to_string(parsed.offset) + ";";
          continue;
        }
        ++rendered;
        skipped += page->skipped_objects;
      }
    }
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string name = file.filename().string();
    if (!doc) {
      report << name << ": not opened: " << doc.error().display() << '\n';
      // The one file the corpus keeps to be refused.
      EXPECT_TRUE(name.starts_with("bad__")) << name << ": " << doc.error().display();
      continue;
    }
    ++opened;
    report << name << ": " << rendered << "/" << doc->page_count() << " pages rendered, "
           << skipped << " objects skipped" << failures << '\n';
    EXPECT_EQ(rendered, doc->page_count()) << name << failures;
  }
  std::cout << report.str();
  EXPECT_GT(opened, 0u);
}

}  // namespace
}  // namespace tessaly::render
