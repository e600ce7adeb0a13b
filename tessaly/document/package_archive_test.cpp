/*
 * Tests for PackageArchive that open ZIP packages built in memory with `testing::make_zip` or
 * `write_zip`, or read from testdata, then check the root folder, path lookup, refusals with their
 * exact messages, and when entries are inflated and counted. Several tests patch or rename bytes
 * inside a built archive to forge headers a writer would not produce, then expect `open` or a
 * later read to fail. Within a test the order of reads matters: `inflated_bytes()` and each
 * entry's `bytes`, `compressed` and `read` fields are checked after every step, and each read
 * changes what the next one costs. The corpus test reads real .ofd files and is skipped when their
 * folder is absent.
 */
#include "tessaly/document/package_archive.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include <zlib.h>

#include <gtest/gtest.h>

#include "tessaly/document/test_package.h"
#include "tessaly/document/internal/zip_writer.h"
#include "tessaly/limits.h"

using tessaly::document::internal::CompressedData;
using tessaly::document::internal::write_zip;

namespace tessaly::document {
namespace {

// Copies an entry's bytes into a string so EXPECT_EQ can compare them with literal text; it
// dereferences `bytes`, so callers pass only a result expected to hold bytes.
std::string text_of(const SharedBytes& bytes) { return {bytes->begin(), bytes->end()}; }

// The OFD.xml of methods.zip lies in folder "pkg", so the lookups without "pkg/" show that keys
// are taken relative to the root folder.
TEST(PackageArchiveTest, ReadsEveryCompressionMethodWithTheRootInASubfolder) {
  auto archive = PackageArchive::open(
      testing::read_file("tessaly/document/testdata/methods.zip"));
  ASSERT_TRUE(archive) << archive.error().display();
  EXPECT_EQ(archive->root_dir(), "pkg");
  std::string deflated;
  // Twenty copies of the nine-byte "deflated " give the 180 bytes the deflate entry must inflate
  // to.
  for (int i = 0; i < 20; ++i) deflated += "deflated ";
  EXPECT_EQ(text_of(*archive->get_bytes("deflate.txt")), deflated);
  EXPECT_EQ(archive->get_bytes("bzip2.txt").value()->size(), 120u);
  EXPECT_EQ(archive->get_bytes("zstd.txt").value()->size(), 200u);
  EXPECT_TRUE(archive->read_text("OFD.xml").value().starts_with("<?xml"));
}

TEST(PackageArchiveTest, LooksUpByNormalisedPathThenIgnoringCase) {
  // The backslashed name is stored under a forward-slash key, and OFD.xml at the top level gives
  // an empty root.
  auto archive = PackageArchive::open(testing::make_zip({
      {"Doc_0\\Pages\\Page_0\\Content.xml", "page"},
      {"OFD.xml", "ofd"},
      {"Doc_0/Res/Font.TTF", "font"},
      {"Doc_0/Res/a.png", "a"},
      {"Doc_0/Res/A.PNG", "A"},
      {"outside/x.xml", "x"},
  }));
  ASSERT_TRUE(archive) << archive.error().display();
  EXPECT_EQ(archive->root_dir(), "");
  EXPECT_EQ(text_of(*archive->get_bytes("Doc_0/Pages/Page_0/Content.xml")), "page");
  // A leading "/", a backslash and a "." segment all normalise to the same key as the plain path.
  EXPECT_EQ(text_of(*archive->get_bytes("/Doc_0\\Pages/./Page_0/Content.xml")), "page");
  // No key is exactly "Doc_0/Res/font.ttf", and exactly one key folds to it, so that entry is
  // returned.
  EXPECT_EQ(text_of(*archive->get_bytes("Doc_0/Res/font.ttf")), "font");  // one case-folded match
  // An exact key wins even though "Doc_0/Res/A.PNG" folds to the same lower-cased path.
  EXPECT_EQ(text_of(*archive->get_bytes("Doc_0/Res/a.png")), "a");
  // Two entries differ only in case: no guess.
  auto ambiguous = archive->get_bytes("Doc_0/Res/a.Png");
  // "a.Png" matches no key exactly and two keys ignoring case, so `find` gives nothing and the
  // error quotes the path as the caller wrote it.
  ASSERT_FALSE(ambiguous);
  EXPECT_EQ(ambiguous.error().display(), "Resource not found: Doc_0/Res/a.Png");
}

// With two OFD.xml entries the root here is "pkg", the folder of the one listed first; entries
// outside the root stay reachable under their full archive path.
TEST(PackageArchiveTest, RootFolderAndKeysOutsideIt) {
  auto archive = PackageArchive::open(testing::make_zip({
      {"readme.txt", "r"},
      {"pkg/OFD.xml", "first"},
      {"other/OFD.xml", "second"},
      {"pkg/Doc_0/Document.xml", "doc"},
  }));
  ASSERT_TRUE(archive) << archive.error().display();
  EXPECT_EQ(archive->root_dir(), "pkg");
  EXPECT_EQ(text_of(*archive->get_bytes("Doc_0/Document.xml")), "doc");
  EXPECT_EQ(text_of(*archive->get_bytes("readme.txt")), "r");
  EXPECT_EQ(text_of(*archive->get_bytes("other/OFD.xml")), "second");
}

TEST(PackageArchiveTest, RefusesWhatIsNoCompletePackage) {
  const auto good = testing::make_zip({{"OFD.xml", "ofd"}, {"Doc_0/Document.xml", "doc"}});
  // Keeps only the first half of a valid archive, which loses the central directory that ZIP
  // places at the end.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  struct Case {
    std::string_view what;
    std::vector<std::uint8_t> bytes;
    std::string_view prefix;
  };
  // Only a prefix is compared for the ZIP failures, so the reader's detail text after it is free
  // to vary.
  const Case cases[] = {
      {"empty file", {}, "ZIP archive error: "},
      {"cut in half", cut, "ZIP archive error: "},
      {"not a zip", {'h', 'e', 'l', 'l', 'o'}, "ZIP archive error: "},
      {"no OFD.xml", testing::make_zip({{"a.xml", "a"}}),
       "Invalid OFD structure: OFD.xml not found in archive"},
  };
  for (const auto& c : cases) {
    auto archive = PackageArchive::open(c.bytes);
    ASSERT_FALSE(archive) << c.what;
    EXPECT_TRUE(archive.error().display().starts_with(c.prefix)) << c.what << ": "
                                                                   << archive.error().display();
  }
}

// A package whose directory declares an entry larger than any real one is
// refused before anything is inflated.
TEST(PackageArchiveTest, RefusesAnEntryDeclaredLargerThanTheLimit) {
  auto bytes = testing::make_zip({{"OFD.xml", "ofd"}, {"big.bin", "small"}});
  // The uncompressed size in the entry's local header and in the central
  // directory: (signature, offset of the size, offset of the name length,
  // offset of the name).
  struct Header {
    // `kind` is the third signature byte: local headers start "PK\3\4" and central directory
    // headers "PK\1\2"; the offsets are where each header holds the uncompressed size, the name
    // length and the name.
    std::uint8_t kind;
    std::size_t size_at, name_length_at, name_at;
  };
  int patched = 0;
  for (const Header header : {Header{3, 22, 26, 30}, Header{1, 24, 28, 46}}) {
    // Scans every byte position for a header signature; `i + name_at < size` keeps the field reads
    // inside the buffer.
    for (std::size_t i = 0; i + header.name_at < bytes.size(); ++i) {
      if (bytes[i] != 'P' || bytes[i + 1] != 'K' || bytes[i + 2] != header.kind ||
          bytes[i + 3] != header.kind + 1) {
        continue;
      }
      // The name length is a little-endian 16-bit field.
      const std::size_t name_length =
          bytes[i + header.name_length_at] | (bytes[i + header.name_length_at + 1] << 8);
      const auto name = bytes.begin() + static_cast<long>(i + header.name_at);
      if (std::string(name, name + static_cast<long>(name_length)) != "big.bin") continue;
      // Writes 0xF0F0F0F0, about 4.04 billion, as the declared size, which must exceed the entry
      // limit for `open` to fail.
      for (int k = 0; k < 4; ++k) bytes[i + header.size_at + k] = 0xF0;
      ++patched;
    }
  }
  // Exactly two patches, the local header and the central directory entry, prove the scan found
  // both and matched no data that merely looks like a header.
  ASSERT_EQ(patched, 2);
  auto archive = PackageArchive::open(bytes);
  ASSERT_FALSE(archive);
  EXPECT_TRUE(archive.error().display().starts_with("ZIP archive error: ")) << archive.error().display();
  EXPECT_NE(archive.error().display().find("limit"), std::string::npos) << archive.error().display();
}

// No path can name such an entry, and a save could not write its name.
TEST(PackageArchiveTest, LeavesOutEntriesWhoseNameDoesNotDecodeOrNamesNothing) {
  auto bytes = testing::make_zip({{"OFD.xml", "ofd"},
                                  {"Doc_0/Res/Pages.bin", "bad"},
                                  {"Doc_0/Res/Other.bin", "bad"},
                                  {"Doc_0/Res/Gb.bin", "good"},
                                  {"Doc_0/..", "none"},
                                  {"a.xml", "a"}});
  // Flagged as UTF-8 but no UTF-8; unflagged and no GB18030 either; and a
  // GB18030 name, which decodes.
  testing::rename_entry(bytes, "Doc_0/Res/Pages.bin", "Doc_0/Res/\xD0\xD0\xAF\xA7s.bin");
  // Passing false clears the UTF-8 flag; this name does not decode as GB18030 either, so it is
  // left out too.
  testing::rename_entry(bytes, "Doc_0/Res/Other.bin", "Doc_0/Res/Oth\xFFr.bin", false);
  // Unflagged and valid GB18030, this name decodes and appears among the keys in its UTF-8 form;
  // "Doc_0/.." normalises to nothing and is dropped.
  testing::rename_entry(bytes, "Doc_0/Res/Gb.bin", "Doc_0/Res/\xD0\xD0.bin", false);
  auto archive = PackageArchive::open(bytes);
  ASSERT_TRUE(archive) << archive.error().display();
  std::vector<std::string> keys;
  for (const auto& [key, entry] : archive->entries()) keys.push_back(key);
  // Sorted because iteration order of an unordered_map is unspecified.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Doc_0/Res/\u884C.bin", "OFD.xml", "a.xml"}));
}

TEST(PackageArchiveTest, ReadTextRefusesWhatIsNotUtf8) {
  // The second entry's bytes are not valid UTF-8, so `read_text` must refuse them.
  auto archive = PackageArchive::open(testing::make_zip({{"OFD.xml", "ok"}, {"gbk.xml", "\xC4\xE3\xBA\xC3"}}));
  ASSERT_TRUE(archive);
  auto text = archive->read_text("gbk.xml");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().display(), "Conversion:UTF-8 decoding error: invalid utf-8 sequence from index 0");
}

// A reader that trusts the local header and one that trusts the central
// directory must see the same files: a package where they differ, or that
// names one entry twice, is refused. (The local name used to win silently.)
TEST(PackageArchiveTest, RefusesEntriesNamedTwiceOrOtherwiseInTheirLocalHeader) {
  // `LocalOnly` renames the entry in its local header alone, so the central directory still calls
  // it "a.dat".
  auto renamed = testing::make_zip({{"OFD.xml", "ofd"}, {"Doc_0/Signs/a.dat", "signed"}});
  testing::rename_entry(renamed, "Doc_0/Signs/a.dat", "Doc_0/Signs/b.dat", true,
                        testing::Headers::LocalOnly);
  struct Case {
    std::string_view what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"local name differs", renamed,
       "ZIP archive error: entry 'Doc_0/Signs/a.dat' is named 'Doc_0/Signs/b.dat' in its local "
       "header"},
      {"one name twice", testing::make_zip({{"OFD.xml", "ofd"}, {"a.xml", "1"}, {"a.xml", "2"}}),
       "ZIP archive error: two entries are named 'a.xml'"},
      {"two names, one path", testing::make_zip({{"OFD.xml", "ofd"}, {"a\\b.xml", "1"}, {"a/b.xml", "2"}}),
       "ZIP archive error: two entries are named 'a/b.xml'"},
  };
  for (const Case& c : cases) {
    auto archive = PackageArchive::open(c.bytes);
    ASSERT_FALSE(archive) << c.what;
    EXPECT_EQ(archive.error().display(), c.message) << c.what;
  }
}

TEST(PackageArchiveTest, OpensAtTheEntryCapAndRefusesOneEntryMore) {
  // Checks the boundary: exactly `kMaxZipEntries` entries open, one more is refused.
  for (const std::size_t count : {limits::kMaxZipEntries, limits::kMaxZipEntries + 1}) {
    std::vector<std::pair<std::string, std::string>> entries{{"OFD.xml", "ofd"}};
    while (entries.size() < count) entries.emplace_back("e/" + std::to_string(entries.size()), "");
    auto archive = PackageArchive::open(testing::make_zip(entries));
    if (count == limits::kMaxZipEntries) {
      ASSERT_TRUE(archive) << archive.error().display();
      // Every entry is kept, OFD.xml included, so the map's size equals the count.
      EXPECT_EQ(archive->entries().size(), count);
    } else {
      ASSERT_FALSE(archive);
      EXPECT_EQ(archive.error().display(),
                "ZIP archive error: more than " + std::to_string(limits::kMaxZipEntries) + " entries");
    }
  }
}

// What an entry's headers declare is checked against what its data
// inflates to; never more than the declared size is allocated.
TEST(PackageArchiveTest, RefusesDataThatInflatesOtherwiseThanDeclared) {
  // The data is 21 bytes, so a declared size of 20 is overrun and 22 is never reached.
  const std::string data = "0123456789 0123456789";
  struct Case {
    std::string_view what;
    std::optional<std::uint32_t> size;
    std::optional<std::uint32_t> crc;
    std::string message;
  };
  const Case cases[] = {
      {"past the declared size", 20, std::nullopt,
       "ZIP archive error: entry 'Doc_0/big.bin' inflates past its declared size"},
      {"short of it", 22, std::nullopt,
       "ZIP archive error: entry 'Doc_0/big.bin' is shorter than its declared size"},
      {"another CRC", std::nullopt, 7,
       "ZIP archive error: entry 'Doc_0/big.bin' fails its CRC check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = testing::make_zip({{"OFD.xml", "ofd"}, {"Doc_0/big.bin", data}});
    // A `nullopt` field is left as written; only the size or only the CRC is changed per case.
    testing::patch_entry(bytes, "Doc_0/big.bin", c.size, c.crc);
    auto archive = PackageArchive::open(bytes);
    // `open` succeeds because nothing is inflated yet; the damage surfaces at `get_bytes` and is
    // also kept as `inflate_failure()`.
    ASSERT_TRUE(archive) << archive.error().display();  // nothing is inflated yet
    auto got = archive->get_bytes("Doc_0/big.bin");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().display(), c.message);
    ASSERT_TRUE(archive->inflate_failure());
    EXPECT_EQ(archive->inflate_failure()->display(), c.message);
  }
}

// Entries stay compressed until read; a read through a non-const archive
// keeps the entry inflated, one through a const archive does not.
TEST(PackageArchiveTest, InflatesAnEntryOnlyWhenItIsRead) {
  // 100,000 repeated bytes deflate to well under 1000, which shows the entry holds only compressed
  // data after `open`.
  const std::string text(100'000, 'x');
  auto archive = PackageArchive::open(testing::make_zip({{"OFD.xml", "ofd"}, {"a.txt", text}}));
  ASSERT_TRUE(archive) << archive.error().display();
  const auto& entry = archive->entries().at("a.txt");
  ASSERT_TRUE(entry.compressed);
  EXPECT_FALSE(entry.bytes);
  EXPECT_LT(entry.compressed->bytes.size(), 1000u);

  // `std::as_const` selects the const overload: the text is inflated for the caller, the entry
  // keeps no bytes and nothing is counted.
  EXPECT_EQ(text_of(*std::as_const(*archive).get_bytes("a.txt")), text);
  EXPECT_FALSE(archive->entries().at("a.txt").bytes);
  EXPECT_EQ(archive->inflated_bytes(), 0u);

  // The non-const overload keeps the inflated bytes, drops the compressed data and counts all
  // 100,000 bytes.
  EXPECT_EQ(text_of(*archive->get_bytes("a.txt")), text);
  EXPECT_TRUE(archive->entries().at("a.txt").bytes);
  EXPECT_FALSE(archive->entries().at("a.txt").compressed);
  EXPECT_EQ(archive->inflated_bytes(), text.size());
}

// The head of an entry is inflated alone, for the caller, whatever the
// method; the entry stays as it was.
TEST(PackageArchiveTest, InflatesTheHeadOfAnEntryAlone) {
  auto methods = PackageArchive::open(testing::read_file("tessaly/document/testdata/methods.zip"));
  ASSERT_TRUE(methods) << methods.error().display();
  for (const char* name : {"deflate.txt", "bzip2.txt", "zstd.txt"}) {
    const std::vector<std::uint8_t> whole = *std::as_const(*methods).get_bytes(name).value();
    EXPECT_EQ(methods->get_head(name, 5).value(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + 5))
        << name;
    // Asking for 100,000 bytes of these shorter entries returns each whole.
    EXPECT_EQ(methods->get_head(name, 100'000).value(), whole) << name;  // all of a shorter one
  }
  const std::string text(3'000'000, 'x');
  auto archive = PackageArchive::open(testing::make_zip({{"OFD.xml", "ofd"}, {"a.bin", text}}));
  ASSERT_TRUE(archive) << archive.error().display();
  // "A.BIN" reaches "a.bin" by case folding; 3 of 3,000,000 bytes are inflated for the caller
  // while the entry stays compressed and uncounted.
  EXPECT_EQ(archive->get_head("A.BIN", 3).value(), std::vector<std::uint8_t>(3, 'x'));
  EXPECT_TRUE(archive->entries().at("a.bin").compressed);
  EXPECT_EQ(archive->inflated_bytes(), 0u);
  EXPECT_EQ(archive->get_head("b.bin", 3).error().display(), "Resource not found: b.bin");
  ASSERT_TRUE(archive->get_bytes("a.bin"));
  // After `get_bytes` the head comes from the kept bytes.
  EXPECT_EQ(archive->get_head("a.bin", 2).value(), std::vector<std::uint8_t>(2, 'x'));  // inflated now
}

// A head read for a check counts what it inflates against the total, as
// reading the entry would; once the entry is held inflated, it costs
// nothing more.
TEST(PackageArchiveTest, AHeadReadForACheckCountsAgainstTheTotal) {
  const std::string text(3'000'000, 'x');
  auto archive = PackageArchive::open(testing::make_zip({{"OFD.xml", "ofd"}, {"a.bin", text}}));
  ASSERT_TRUE(archive) << archive.error().display();
  // Unlike `get_head`, `read_head` counts what it inflates: 4096 here.
  EXPECT_EQ(archive->read_head("a.bin", 4096).value(), std::vector<std::uint8_t>(4096, 'x'));
  EXPECT_TRUE(archive->entries().at("a.bin").compressed);
  EXPECT_EQ(archive->inflated_bytes(), 4096u);
  // Asking 5,000,000 of a 3,000,000-byte entry returns it all and counts 3,000,000, making
  // 3,004,096.
  EXPECT_EQ(archive->read_head("a.bin", 5'000'000).value().size(), text.size());
  EXPECT_EQ(archive->inflated_bytes(), 4096 + text.size());
  // `get_bytes` inflates the whole entry again and counts it again; the following head comes from
  // kept bytes and adds nothing, leaving 4096 + 2 × 3,000,000.
  ASSERT_TRUE(archive->get_bytes("a.bin"));
  EXPECT_EQ(archive->read_head("a.bin", 4096).value().size(), 4096u);
  EXPECT_EQ(archive->inflated_bytes(), 4096 + 2 * text.size());
  EXPECT_EQ(archive->read_head("b.bin", 3).error().display(), "Resource not found: b.bin");
}

// An entry read in pieces comes whole, a piece at a time, whatever the
// method, and no further than the reader asks; nothing of it is kept, and
// its CRC is checked only when it was read to its end.
TEST(PackageArchiveTest, ReadsAnEntryPieceByPiece) {
  using Pieces = std::vector<std::vector<std::uint8_t>>;
  // Collects a copy of each piece; `take` returns false once `wanted` pieces are held, so `wanted`
  // = 1 stops after the first, and a failure is passed on as the error.
  const auto pieces_of = [](const PackageArchive& archive, std::string_view path, std::size_t wanted = SIZE_MAX) {
    Pieces pieces;
    auto read = archive.read_pieces(path, [&](std::span<const std::uint8_t> piece) {
      pieces.emplace_back(piece.begin(), piece.end());
      return pieces.size() < wanted;
    });
    return read ? Result<Pieces>(std::move(pieces)) : Result<Pieces>(std::unexpected(read.error()));
  };
  const auto joined = [](const Pieces& pieces) {
    std::string text;
    for (const auto& piece : pieces) text.append(piece.begin(), piece.end());
    return text;
  };
  auto methods = PackageArchive::open(testing::read_file("tessaly/document/testdata/methods.zip"));
  ASSERT_TRUE(methods) << methods.error().display();
  for (const char* name : {"OFD.xml", "deflate.txt", "bzip2.txt", "zstd.txt"}) {
    EXPECT_EQ(joined(pieces_of(*methods, name).value()), text_of(std::as_const(*methods).get_bytes(name).value()))
        << name;
  }

  std::string text;
  // Counting numbers separated by spaces, at least 3,000,000 bytes long, so the entry spans
  // several pieces.
  for (int i = 0; text.size() < 3'000'000; ++i) text += std::to_string(i) + ' ';
  // An entry whose stored bytes are the text itself, with its CRC computed by zlib, written
  // through `write_zip` with no plain bytes.
  CompressedData stored;
  stored.size = text.size();
  stored.bytes.assign(text.begin(), text.end());
  stored.crc32 = static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), stored.bytes.data(), static_cast<uInt>(stored.bytes.size())));
  std::ostringstream zipped;
  const std::vector<std::uint8_t> ofd{'o'};
  ASSERT_TRUE(write_zip({{"OFD.xml", ofd}, {"stored.txt", {}, &stored}}, zipped));
  const std::string zip = zipped.str();
  auto bytes = testing::make_zip({{"OFD.xml", "ofd"}, {"a.txt", text}, {"bad.txt", text}});
  // Gives "bad.txt" a wrong CRC while its data stays intact.
  testing::patch_entry(bytes, "bad.txt", std::nullopt, 7);
  // Runs the same checks on the deflated package and on the one written with `stored`.
  for (const auto& package : {bytes, std::vector<std::uint8_t>(zip.begin(), zip.end())}) {
    auto archive = PackageArchive::open(package);
    ASSERT_TRUE(archive) << archive.error().display();
    const std::string name = archive->entries().contains("a.txt") ? "a.txt" : "stored.txt";
    SCOPED_TRACE(name);
    const Pieces pieces = pieces_of(*archive, name).value();
    EXPECT_GT(pieces.size(), 1u);
    // Each piece is at most 256 KiB (262,144 bytes), and the joined pieces equal the text.
    for (const auto& piece : pieces) EXPECT_LE(piece.size(), 256u << 10);
    EXPECT_EQ(joined(pieces), text);
    // Stopping after one piece yields the same first piece as a full read.
    const Pieces first = pieces_of(*archive, name, 1).value();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], pieces[0]);
    // A piece-wise read keeps nothing and counts nothing.
    EXPECT_TRUE(archive->entries().at(name).compressed);
    EXPECT_EQ(archive->inflated_bytes(), 0u);
  }

  auto archive = PackageArchive::open(bytes);
  ASSERT_TRUE(archive) << archive.error().display();
  // Read to its end, the entry fails its CRC check.
  EXPECT_EQ(pieces_of(*archive, "bad.txt").error().display(),
            "ZIP archive error: entry 'bad.txt' fails its CRC check");
  // Stopping after the first piece succeeds, since the CRC is checked only at the end.
  EXPECT_TRUE(pieces_of(*archive, "bad.txt", 1));
  EXPECT_EQ(pieces_of(*archive, "b.txt").error().display(), "Resource not found: b.txt");
  ASSERT_TRUE(archive->get_bytes("a.txt"));
  // Once kept inflated, the entry comes as a single piece holding all of it.
  EXPECT_EQ(pieces_of(*archive, "a.txt").value(), Pieces{std::vector<std::uint8_t>(text.begin(), text.end())});
}

// A part read as text is inflated for the reader alone: the entry stays
// compressed, marked read, and what was inflated counts against the total.
TEST(PackageArchiveTest, LetsAPartReadAsTextGo) {
  const std::string text(100'000, 'x');
  auto archive = PackageArchive::open(testing::make_zip({{"OFD.xml", "ofd"}, {"a.xml", text}}));
  ASSERT_TRUE(archive) << archive.error().display();
  auto part = archive->read_part("a.xml");
  ASSERT_TRUE(part) << part.error().display();
  EXPECT_EQ(part->view(), text);
  const auto& entry = archive->entries().at("a.xml");
  EXPECT_TRUE(entry.read);
  EXPECT_TRUE(entry.compressed);
  EXPECT_FALSE(entry.bytes);
  // The part was inflated for the reader alone, yet its 100,000 bytes are counted.
  EXPECT_EQ(archive->inflated_bytes(), text.size());
  // Read again, it is inflated again; kept bytes are read in place.
  EXPECT_EQ(archive->read_part("a.xml")->view(), text);
  EXPECT_EQ(archive->inflated_bytes(), 2 * text.size());
  // `get_bytes` keeps the bytes and clears the `read` mark, counting 100,000 more; the next
  // `read_part` views the kept bytes and adds nothing, so the total is three times the text.
  ASSERT_TRUE(archive->get_bytes("a.xml"));
  EXPECT_FALSE(archive->entries().at("a.xml").read);
  EXPECT_EQ(archive->read_part("a.xml")->view(), text);
  EXPECT_EQ(archive->inflated_bytes(), 3 * text.size());
}

// Two entries of the largest size, all the inflated bytes one package may
// hold, are kept; one byte more is refused.
TEST(PackageArchiveTest, KeepsAtMostTheTotalCapInflated) {
  // Ties the two caps, so two entries of the largest size fill the total exactly.
  static_assert(2 * limits::kMaxEntryBytes == limits::kMaxTotalBytes);
  CompressedData zeros;
  zeros.method = 8;
  // Builds raw deflate data (negative window bits, no zlib header, as ZIP stores it) for
  // `kMaxEntryBytes` zero bytes, fed in 1 MiB chunks.
  zeros.size = limits::kMaxEntryBytes;
  {
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const std::vector<std::uint8_t> chunk(1u << 20, 0);
    std::vector<std::uint8_t> out(1u << 20);
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t left = zeros.size; left > 0; left -= chunk.size()) {
      crc = crc32(crc, chunk.data(), static_cast<uInt>(chunk.size()));
      stream.next_in = const_cast<Bytef*>(chunk.data());
      stream.avail_in = static_cast<uInt>(chunk.size());
      // The last chunk is the one where `left` equals the chunk size, and it is passed with
      // Z_FINISH.
      const int flush = left == chunk.size() ? Z_FINISH : Z_NO_FLUSH;
      // Keeps draining output while deflate fills the whole output buffer.
      do {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        zeros.bytes.insert(zeros.bytes.end(), out.data(), out.data() + (out.size() - stream.avail_out));
      } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    zeros.crc32 = static_cast<std::uint32_t>(crc);
  }
  const std::vector<std::uint8_t> one{1};
  std::ostringstream out;
  // "a.bin" and "b.bin" share one compressed stream; "c.bin" holds a single byte.
  ASSERT_TRUE(write_zip({{"OFD.xml", one},
                         {"a.bin", {}, &zeros},
                         {"b.bin", {}, &zeros},
                         {"c.bin", one}},
                        out));
  const std::string bytes = out.str();
  auto archive = PackageArchive::open(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(archive) << archive.error().display();
  ASSERT_TRUE(archive->get_bytes("a.bin"));
  ASSERT_TRUE(archive->get_bytes("b.bin"));
  // The two largest entries bring the count to exactly `kMaxTotalBytes`, which is allowed.
  EXPECT_EQ(archive->inflated_bytes(), limits::kMaxTotalBytes);
  // One byte more passes the total, so `get_bytes` on "c.bin" is refused.
  auto past = archive->get_bytes("c.bin");
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().display(), "ZIP archive error: the package unpacks to more than " +
                                        std::to_string(limits::kMaxTotalBytes) + " bytes");
  // Nor may a check read its head.
  auto head = archive->read_head("c.bin", 1);
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error().display(), past.error().display());
  EXPECT_EQ(archive->inflated_bytes(), limits::kMaxTotalBytes);
}

}  // namespace
}  // namespace tessaly::document

namespace tessaly::document {
namespace {

TEST(PackageArchiveCorpusTest, EveryRealPackageOpensButTheEmptyOne) {
  // The path is relative to the working directory; without the folder the test is skipped.
  const std::filesystem::path corpus = "../shared/corpus";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  // Sorted so the printed lines come in a stable order.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto archive = PackageArchive::open(testing::read_file(file.string()));
    // Prints each file's entry count and root, or its error.
    std::cout << file.filename().string() << ": "
              << (archive ? std::to_string(archive->entries().size()) + " entries, root '" +
                                archive->root_dir() + "'"
                          : archive.error().display())
              << '\n';
    // Only "bad__empty.ofd" is expected to fail to open.
    if (file.filename() == "bad__empty.ofd") {
      EXPECT_FALSE(archive);
    } else {
      EXPECT_TRUE(archive) << file;
    }
  }
}

}  // namespace
}  // namespace tessaly::document
