// The package writer, read back by another ZIP reader (libarchive's) as
// well as by ours: deflated and empty entries, entries copied as another
// archive stored them, and the ZIP64 directory of an archive of more
// entries than the plain one counts.
#include "tessaly/document/internal/zip_writer.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tessaly/document/package_archive.h"
#include "tessaly/document/test_package.h"
#include "tessaly/xml/testdata/zip_entries.h"

using tessaly::document::internal::write_zip;

namespace tessaly::document {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::map<std::string, std::string> read_by_libarchive(const std::string& package) {
  auto entries = xml::testing::zip_entries(package);
  EXPECT_TRUE(entries) << (entries ? "" : entries.error());
  std::map<std::string, std::string> by_name;
  if (entries) {
    for (auto& entry : *entries) by_name[entry.name] = std::move(entry.data);
  }
  return by_name;
}

TEST(ZipWriterTest, AnotherReaderReadsWhatItWritesStoredDataIncluded) {
  // bzip2 and Zstandard entries of another archive, copied as they are.
  auto source = PackageArchive::open(testing::read_file("tessaly/document/testdata/methods.zip"));
  ASSERT_TRUE(source) << source.error().display();
  const auto& bzip2 = source->entries().at("bzip2.txt").compressed;
  const auto& zstd = source->entries().at("zstd.txt").compressed;
  ASSERT_TRUE(bzip2 && zstd);
  EXPECT_EQ(bzip2->method, 12);
  EXPECT_EQ(zstd->method, 93);

  const std::string text = "名称 " + std::string(1000, 'a');
  std::ostringstream out;
  ASSERT_TRUE(write_zip({{"OFD.xml", bytes_of("ofd")},
                         {"Doc_0/名称.txt", bytes_of(text)},
                         {"empty", {}},
                         {"copied/bzip2.txt", {}, bzip2.get()},
                         {"copied/zstd.txt", {}, zstd.get()}},
                        out));
  const std::string package = out.str();
  const auto inflated = [&](const std::string& name) {
    const SharedBytes bytes = std::as_const(*source).get_bytes(name).value();
    return std::string(bytes->begin(), bytes->end());
  };
  const std::map<std::string, std::string> expected = {
      {"OFD.xml", "ofd"},
      {"Doc_0/名称.txt", text},
      {"empty", ""},
      {"copied/bzip2.txt", inflated("bzip2.txt")},
      {"copied/zstd.txt", inflated("zstd.txt")},
  };
  EXPECT_EQ(read_by_libarchive(package), expected);

  auto again = PackageArchive::open(bytes_of(package));
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(*again->entries().at("copied/bzip2.txt").compressed, *bzip2);
  for (const auto& [name, data] : expected) {
    auto got = std::as_const(*again).get_bytes(name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(std::string((*got)->begin(), (*got)->end()), data) << name;
  }
}

TEST(ZipWriterTest, WritesTheZip64DirectoryForMoreEntriesThanThePlainOneCounts) {
  std::vector<std::pair<std::string, std::string>> entries{{"OFD.xml", "ofd"}};
  while (entries.size() < 70'000) entries.emplace_back("e/" + std::to_string(entries.size()), "");
  entries.emplace_back("last.txt", "the last");
  const auto bytes = testing::make_zip(entries);
  const std::string package(bytes.begin(), bytes.end());
  const auto read = read_by_libarchive(package);
  EXPECT_EQ(read.size(), entries.size());
  EXPECT_EQ(read.at("last.txt"), "the last");
  auto archive = PackageArchive::open(bytes);
  ASSERT_TRUE(archive) << archive.error().display();
  EXPECT_EQ(archive->entries().size(), entries.size());
}

}  // namespace
}  // namespace tessaly::document
