// Every page of every package of the shared corpus renders to a page
// document that parses as XML, with exactly the objects skipped and drawn
// as nothing that the table below expects, so that a change that loses
// more shows. One line per file says what opened, how many pages rendered,
// how many objects were skipped or not drawn and what failed. One renderer
// kept for a whole document writes what a renderer per page writes, and
// its pages with shared resources refer only to what its resources define.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/render/document_renderer.h"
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

std::vector<fs::path> corpus_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What rendering a page gives: its text or error, its counts, and the lines
// it wrote.
struct PageRun {
  std::string svg;
  std::uint64_t skipped = 0;
  std::uint64_t not_drawn = 0;
  std::string out;
  std::string err;
  friend bool operator==(const PageRun&, const PageRun&) = default;
};

template <class Render>
PageRun run_page(Render render) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Result<RenderedPage> page = render();
  PageRun run;
  run.out = ::testing::internal::GetCapturedStdout();
  run.err = ::testing::internal::GetCapturedStderr();
  if (page) {
    run.svg = std::move(page->svg);
    run.skipped = page->skipped_objects;
    run.not_drawn = page->not_drawn_objects;
  } else {
    run.svg = "error: " + page.error().display();
  }
  return run;
}

std::unique_ptr<document::LoadedDocument> load_quietly(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = document::testing::read_file(file.string());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto doc = document::LoadedDocument::load(bytes);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  if (!doc) return nullptr;
  return std::make_unique<document::LoadedDocument>(std::move(*doc));
}

TEST(RenderCorpus, OneRendererForAWholeDocumentWritesWhatOnePerPageWrites) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " is absent";
  for (const fs::path& file : corpus_files()) {
    SCOPED_TRACE(file.filename().string());
    const auto doc = load_quietly(file);
    if (!doc) continue;
    // Pages out of order and one twice, so that whatever the renderer keeps
    // from page to page is met again.
    std::vector<std::size_t> order;
    for (std::size_t i = doc->page_count(); i > 0; --i) order.push_back(i - 1);
    if (!order.empty()) order.push_back(order.front());
    DocumentRenderer kept(*doc);
    for (std::size_t i : order) {
      SCOPED_TRACE("page " + std::to_string(i));
      const PageRun alone = run_page([&] { return DocumentRenderer(*doc).render_page(i); });
      const PageRun again = run_page([&] { return kept.render_page(i); });
      EXPECT_TRUE(alone == again);
    }
    EXPECT_EQ(kept.take_new_resources(), "");
  }
}

TEST(RenderCorpus, PagesWithSharedResourcesReferOnlyToWhatTheResourcesDefine) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " is absent";
  std::size_t shared_pictures = 0;
  std::size_t shared_fonts = 0;
  for (const fs::path& file : corpus_files()) {
    SCOPED_TRACE(file.filename().string());
    const auto doc = load_quietly(file);
    if (!doc) continue;
    DocumentRenderer shared(*doc, Resources::Shared);
    std::string taken;
    std::vector<std::string> pages;
    for (std::size_t i = 0; i < doc->page_count(); ++i) {
      const PageRun embedded = run_page([&] { return render_page_svg(*doc, i); });
      const PageRun page = run_page([&] { return shared.render_page(i); });
      // The same objects fail or go undrawn, with the same lines.
      EXPECT_EQ(page.skipped, embedded.skipped);
      EXPECT_EQ(page.not_drawn, embedded.not_drawn);
      EXPECT_EQ(page.out, embedded.out);
      EXPECT_EQ(page.err, embedded.err);
      EXPECT_EQ(page.svg.find(";base64,"), std::string::npos) << "page " << i;
      pugi::xml_document xml;
      EXPECT_TRUE(xml.load_buffer(page.svg.data(), page.svg.size())) << "page " << i;
      pages.push_back(page.svg);
      taken += shared.take_new_resources();
    }
    const std::string all = shared.resources();
    if (all.empty()) {
      EXPECT_EQ(taken, "");
      continue;
    }
    pugi::xml_document resources;
    ASSERT_TRUE(resources.load_buffer(all.data(), all.size()));
    // Each picture and each font once.
    std::set<std::string> ids;
    for (const pugi::xpath_node image : resources.select_nodes("//image")) {
      EXPECT_TRUE(ids.insert(image.node().attribute("id").value()).second);
    }
    std::set<std::string> families;
    for (const pugi::xpath_node style : resources.select_nodes("//style")) {
      const std::string css = style.node().child_value();
      const std::size_t at = css.find("font-family: ");
      ASSERT_NE(at, std::string::npos);
      EXPECT_TRUE(families.insert(css.substr(at, css.find(';', at) - at)).second);
    }
    shared_pictures += ids.size();
    shared_fonts += families.size();
    // Every picture a page draws is defined.
    for (const std::string& svg : pages) {
      for (std::size_t at = svg.find("\"#d-img"); at != std::string::npos;
           at = svg.find("\"#d-img", at + 1)) {
        const std::size_t end = svg.find('"', at + 1);
        EXPECT_TRUE(ids.contains(svg.substr(at + 2, end - at - 2))) << svg.substr(at, end - at);
      }
    }
    // What was handed out piece by piece is all of it.
    const auto count = [](const std::string& text, std::string_view what) {
      std::size_t n = 0;
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
      }
      return n;
    };
    EXPECT_EQ(count(taken, "<image "), ids.size());
    EXPECT_EQ(count(taken, "@font-face"), families.size());
    EXPECT_EQ(shared.take_new_resources(), "");
  }
  EXPECT_GT(shared_pictures, 0u);
  EXPECT_GT(shared_fonts, 0u);
}

// A host keeps its view across edits and makes a new renderer after each:
// the resources it kept serve the new renderer's pages as they are.
TEST(RenderCorpus, ANewRendererOverKeptResourcesAddsNothingAndWritesTheSamePages) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " is absent";
  for (const fs::path& file : corpus_files()) {
    SCOPED_TRACE(file.filename().string());
    const auto doc = load_quietly(file);
    if (!doc) continue;
    svg::SharedResources kept;
    std::vector<PageRun> first;
    {
      DocumentRenderer renderer(*doc, kept);
      for (std::size_t i = 0; i < doc->page_count(); ++i) {
        first.push_back(run_page([&] { return renderer.render_page(i); }));
      }
      (void)renderer.take_new_resources();
    }
    const std::string all = kept.all();
    DocumentRenderer again(*doc, kept);
    for (std::size_t i = doc->page_count(); i-- > 0;) {
      SCOPED_TRACE("page " + std::to_string(i));
      EXPECT_TRUE(run_page([&] { return again.render_page(i); }).svg == first[i].svg);
    }
    EXPECT_EQ(again.take_new_resources(), "");
    EXPECT_EQ(again.resources(), all);
  }
}

}  // namespace
}  // namespace tessaly::render
