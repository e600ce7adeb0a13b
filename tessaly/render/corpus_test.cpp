// Every page of every package of the shared corpus renders to a page
// document that parses as XML, with exactly the objects skipped and drawn
// as nothing that the table below expects, so that a change that loses
// more shows. One line per file says what opened, how many pages rendered,
// how many objects were skipped or not drawn and what failed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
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

// What each package loses when drawn; every package not listed loses
// nothing.
struct Losses {
  std::uint64_t skipped = 0;    // objects that fail
  std::uint64_t not_drawn = 0;  // drawn as nothing, with their line
};
const std::map<std::string, Losses> kExpectedLosses = {
    // Signature stamps: their pictures live inside the signed values.
    {"ofdrw-converter__1.ofd", {0, 1}},
    {"ofdrw-converter__999.ofd", {0, 1}},
    {"ofdrw-converter__V4RideRight.ofd", {0, 5}},
    {"ofdrw-layout__keyword.ofd", {0, 1}},
    {"ofdrw-layout__keyword2.ofd", {0, 1}},
    {"ofdrw-sign__v4signed.ofd", {0, 1}},
    // The package lacks a picture's file.
    {"ofdrw-converter__testImageNotFound.ofd", {0, 1}},
    // An image object with no resource id.
    {"ofdrw-converter__testPathClip.ofd", {1, 0}},
    {"ofdrw-reader__path_unstd.ofd", {1, 0}},
};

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
    std::uint64_t not_drawn = 0;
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
        not_drawn += page->not_drawn_objects;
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
           << skipped << " objects skipped, " << not_drawn << " not drawn" << failures << '\n';
    EXPECT_EQ(rendered, doc->page_count()) << name << failures;
    const auto expected = kExpectedLosses.find(name);
    const Losses losses = expected == kExpectedLosses.end() ? Losses{} : expected->second;
    EXPECT_EQ(skipped, losses.skipped) << name << "\n" << err;
    EXPECT_EQ(not_drawn, losses.not_drawn) << name << "\n" << err;
  }
  std::cout << report.str();
  EXPECT_GT(opened, 0u);
}

}  // namespace
}  // namespace tessaly::render
