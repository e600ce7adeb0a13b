// Every content object of the real packages in ../shared/corpus/: each page
// and template content part, and the drawing parameters and composite
// graphic units of each resource part, read through the content-object
// bindings (wrapped in the small roots of testdata/object_root.h), written,
// and read back to the same records. One line per part.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/internal/document_impl.h"
#include "tessaly/xml/object_binding.h"
#include "tessaly/xml/testdata/object_root.h"
#include "tessaly/xml/testdata/zip_entries.h"

namespace tessaly::xml::testing {
namespace {

const std::filesystem::path kCorpus = "../shared/corpus";

// Parts that do not read, and why: each breaks a rule of GB/T 33190 that
// the bindings keep. (None left: identifiers and image resource ids that
// producers leave out read as empty.)
const std::map<std::pair<std::string, std::string>, std::string> kKnownFailures = {};

std::size_t count_objects(const std::vector<ContentObject>& objects) {
  std::size_t count = objects.size();
  for (const auto& object : objects) {
    if (const auto* composite = std::get_if<CompositeObject>(&object.value)) {
      count += count_objects(composite->objects);
    } else if (const auto* block = std::get_if<PageBlock>(&object.value)) {
      count += count_objects(block->objects);
    }
  }
  return count;
}

std::size_t count_objects(const TestPage& page) {
  std::size_t count = 0;
  if (page.content) {
    for (const auto& layer : page.content->layers) count += count_objects(layer.objects);
  }
  return count;
}

std::size_t count_objects(const TestRes& res) {
  std::size_t count = 0;
  if (res.units) {
    for (const auto& unit : res.units->items) count += count_objects(unit.content.objects);
  }
  return count;
}

// Reads, writes and reads back one part; the line to print, or the error.
template <class Root>
std::expected<std::string, std::string> round_trip(std::string_view text) {
  auto first = from_xml<Root>(text);
  if (!first) return std::unexpected(first.error().display());
  auto written = to_xml(*first);
  if (!written) return std::unexpected("write: " + written.error().display());
  auto second = from_xml<Root>(*written);
  if (!second) return std::unexpected("read back: " + second.error().display());
  if (!(*second == *first)) return std::unexpected(std::string("read back differs"));
  return std::to_string(count_objects(*first)) + " objects";
}

bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

TEST(ObjectCorpusTest, EveryContentPartRoundTrips) {
  if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  std::vector<std::filesystem::path> packages;
  for (const auto& item : std::filesystem::directory_iterator(kCorpus)) {
    if (item.path().extension() == ".ofd") packages.push_back(item.path());
  }
  std::sort(packages.begin(), packages.end());

  std::size_t parts = 0;
  std::size_t known_failures_met = 0;
  for (const auto& package : packages) {
    const std::string package_name = package.filename().string();
    std::ifstream file(package, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    auto entries = zip_entries(bytes);
    if (!entries) {
      std::cout << "package " << package_name << ": not a package (" << entries.error() << ")\n";
      continue;
    }
    for (const auto& entry : *entries) {
      std::expected<std::string, std::string> result;
      if (entry.name == "Content.xml" || ends_with(entry.name, "/Content.xml")) {
        result = round_trip<TestPage>(entry.data);
      } else if (ends_with(entry.name, "Res.xml")) {
        result = round_trip<TestRes>(entry.data);
      } else {
        continue;
      }
      ++parts;
      const auto known = kKnownFailures.find({package_name, entry.name});
      if (result) {
        std::cout << "ok   " << package_name << " " << entry.name << ": " << *result << "\n";
        EXPECT_EQ(known, kKnownFailures.end())
            << package_name << " " << entry.name << " reads now: take it off the list";
      } else {
        std::cout << "FAIL " << package_name << " " << entry.name << ": " << result.error() << "\n";
        if (known == kKnownFailures.end()) {
          ADD_FAILURE() << package_name << " " << entry.name << ": " << result.error();
        } else {
          ++known_failures_met;
          EXPECT_EQ(result.error(), "Conversion:from_str XML解析错误: " + known->second);
        }
      }
    }
  }
  std::cout << parts << " parts, " << known_failures_met << " known failures\n";
  EXPECT_GT(parts, 0u);
}

}  // namespace
}  // namespace tessaly::xml::testing
