// Every XML part of every real package in ../shared/corpus/ that OFD.xml and
// Document.xml lead to (the annotation index and the per-page annotation
// files included): read, written, read again to the same record, and
// written again to the same text. One line per part tells what happened.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"
#include "tessaly/xml/testdata/zip_entries.h"

namespace tessaly::xml {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = "../shared/corpus";

// The entries of a ZIP package, by name without a leading "/"; nothing
// when the bytes are no ZIP package.
std::optional<std::map<std::string, std::string>> unzip(const std::string& bytes) {
  auto entries = testing::zip_entries(bytes);
  if (!entries) return std::nullopt;
  std::map<std::string, std::string> by_name;
  for (auto& entry : *entries) {
    std::string_view name = entry.name;
    while (name.starts_with('/')) name.remove_prefix(1);
    by_name[std::string(name)] = std::move(entry.data);
  }
  return by_name;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Producers write paths relative to the document's folder or to the
// package root, and not always in the letter case of the entry.
std::optional<std::string> find_part(const std::map<std::string, std::string>& entries,
                                     const std::string& folder, std::string_view path) {
  const bool absolute = path.starts_with('/');
  while (path.starts_with('/')) path.remove_prefix(1);
  std::vector<std::string> candidates;
  if (!absolute) candidates.push_back(folder + std::string(path));
  candidates.push_back(std::string(path));
  if (absolute) candidates.push_back(folder + std::string(path));
  for (const auto& candidate : candidates) {
    if (entries.contains(candidate)) return candidate;
  }
  for (const auto& candidate : candidates) {
    for (const auto& [name, data] : entries) {
      if (lower(name) == lower(candidate)) return name;
    }
  }
  return std::nullopt;
}

std::string folder_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

struct Outcome {
  int round_trips = 0;
  std::vector<std::string> read_failures;  // "package/part: message"
};

// Reads a part as T, writes it, reads that again and writes again.
template <class T>
std::optional<T> check_part(const std::string& package, const std::string& name,
                            const std::string& text, std::string_view kind, Outcome& outcome) {
  const std::string where = package + "/" + name;
  auto record = from_xml<T>(text);
  if (!record) {
    std::cout << "  " << kind << " " << name << ": FAILED " << record.error().display() << '\n';
    outcome.read_failures.push_back(where + ": " + record.error().display());
    return std::nullopt;
  }
  auto written = to_xml(*record);
  EXPECT_TRUE(written) << where;
  if (!written) return std::move(*record);
  auto again = from_xml<T>(*written);
  EXPECT_TRUE(again) << where << ": the written part does not read: " << again.error().display();
  if (!again) return std::move(*record);
  EXPECT_TRUE(*again == *record) << where << ": the written part reads to another record";
  auto rewritten = to_xml(*again);
  EXPECT_EQ(rewritten.value_or(""), *written) << where << ": writing again gives another text";
  const bool same = *again == *record && rewritten.value_or("") == *written;
  if (same) ++outcome.round_trips;
  std::cout << "  " << kind << " " << name << ": "
            << (same ? "read, written, read back equal" : "ROUND TRIP DIFFERS") << '\n';
  return std::move(*record);
}

void check_package(const fs::path& file, Outcome& outcome) {
  const std::string package = file.filename().string();
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto entries = unzip(bytes);
  if (!entries) {
    std::cout << package << ": not a ZIP package, skipped\n";
    return;
  }
  std::cout << package << ":\n";
  auto missing = [&](std::string_view kind, std::string_view path) {
    std::cout << "  " << kind << " " << path << ": not in the package\n";
  };
  if (!entries->contains("OFD.xml")) {
    missing("OFD.xml", "OFD.xml");
    return;
  }
  auto ofd =
      check_part<OFDDocument>(package, "OFD.xml", entries->at("OFD.xml"), "OFD.xml", outcome);
  if (!ofd) return;
  auto root_name = find_part(*entries, "", ofd->doc_body.doc_root.path);
  if (!root_name) {
    missing("Document.xml", ofd->doc_body.doc_root.path);
    return;
  }
  auto root = check_part<DocumentRoot>(package, *root_name, entries->at(*root_name), "Document.xml",
                                       outcome);
  if (!root) return;
  const std::string folder = folder_of(*root_name);

  std::set<std::string> done;
  auto visit = [&]<class T>(std::string_view kind, std::string_view path) {
    auto name = find_part(*entries, folder, path);
    if (!name) return missing(kind, path);
    if (!done.insert(*name).second) return;
    check_part<T>(package, *name, entries->at(*name), kind, outcome);
  };
  for (const PageRef& ref : root->page_refs.pages) {
    visit.template operator()<Page>("page", ref.base_loc);
  }
  for (const TemplatePage& tpl : root->common_data.template_pages) {
    visit.template operator()<Page>("template page", tpl.base_loc);
  }
  for (const std::string& path : root->common_data.public_res) {
    visit.template operator()<Res>("public resources", path);
  }
  for (const std::string& path : root->common_data.document_res) {
    visit.template operator()<Res>("document resources", path);
  }

  // The annotation index, and each page's annotation file at the index's
  // folder joined with its location.
  if (!root->annotations_path) return;
  auto index_name = find_part(*entries, folder, *root->annotations_path);
  if (!index_name) return missing("annotation index", *root->annotations_path);
  auto index = check_part<PageAnnotRefs>(package, *index_name, entries->at(*index_name),
                                         "annotation index", outcome);
  if (!index) return;
  const std::string index_folder = folder_of(*index_name);
  for (const PageAnnotRef& ref : index->pages) {
    auto name = find_part(*entries, index_folder, ref.base_loc);
    if (!name) {
      missing("page annotations", ref.base_loc);
      continue;
    }
    if (!done.insert(*name).second) continue;
    check_part<PageAnnotation>(package, *name, entries->at(*name), "page annotations", outcome);
  }
}

// Parts that do not follow the standard and fail to read, with the reason.
// (None left: identifiers, image resource ids and MaxUnitID that producers
// leave out read as empty.)
const std::map<std::string, std::string, std::less<>> kKnownFailures = {};

TEST(CorpusTest, EveryPartReadsAndRoundTrips) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  std::vector<fs::path> packages;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".ofd") packages.push_back(entry.path());
  }
  std::sort(packages.begin(), packages.end());
  Outcome outcome;
  for (const auto& package : packages) check_package(package, outcome);
  std::cout << outcome.round_trips << " parts round-tripped, " << outcome.read_failures.size()
            << " failed to read\n";
  for (const auto& failure : outcome.read_failures) {
    const auto colon = failure.find(": ");
    const std::string part = failure.substr(0, colon);
    auto known = kKnownFailures.find(part);
    EXPECT_NE(known, kKnownFailures.end()) << failure;
    if (known != kKnownFailures.end())
      std::cout << "known: " << part << ": " << known->second << '\n';
  }
}

}  // namespace
}  // namespace tessaly::xml
