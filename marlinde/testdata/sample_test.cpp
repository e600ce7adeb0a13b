// The committed sample package holds what it is there to show: two pages,
// text in an embedded font, paths, an image and one annotation, all of it
// drawn, in parts a strict reader reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/package_archive.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/schema_check.h"
#include "tessaly/document/test_package.h"
#include "tessaly/render/render_page.h"

namespace {

using tessaly::document::LoadedDocument;

// Loads the committed sample package and checks what it holds: the title, two pages, an embedded
// font and a PNG picture found by id, one annotation on the first page only, and the SVG that each
// page renders to, counted tag by tag with count_of. A second test opens the same bytes as a raw
// archive and validates each XML part against the schema set; it is skipped when the schema folder
// is absent.
constexpr const char* kSample = "marlinde/testdata/sample.ofd";

// Counts occurrences that may overlap, because each search restarts one character after the last
// match: count_of("aaa", "aa") is 2. An empty part matches at every position, so it yields
// text.size() + 1.
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(SamplePackage, HoldsTwoPagesWithAFontAPictureAndOneAnnotation) {
  const auto bytes = tessaly::document::testing::read_file(kSample);
  ASSERT_FALSE(bytes.empty()) << kSample;
  auto doc = LoadedDocument::load(bytes);
  ASSERT_TRUE(doc.has_value()) << doc.error().display();
  EXPECT_EQ(doc->title(), "Marlinde sample");
  ASSERT_EQ(doc->page_count(), 2u);

  // Fonts and media are looked up by their id in the package, so these ids follow the sample's
  // resource ids.
  const tessaly::RFont* font = doc->find_font("2");
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(font->data);
  // A TrueType font, cut to the characters the pages use.
  ASSERT_GT(font->data->size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(font->data->begin(), font->data->begin() + 4),
            (std::vector<std::uint8_t>{0, 1, 0, 0}));
  // The upper bound holds only while the font is cut to the used characters; a whole embedded font
  // would fail it.
  EXPECT_LT(font->data->size(), 60'000u);
  const tessaly::MultiMedia* picture = doc->find_multimedia("3");
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->data);
  // Compares offsets 1 to 3, the letters of the PNG signature, and skips its first byte, which is
  // not a letter.
  EXPECT_EQ(std::string(picture->data->begin() + 1, picture->data->begin() + 4), "PNG");

  const tessaly::PageAnnotation* annotations = doc->page_annotation_at(0);
  ASSERT_NE(annotations, nullptr);
  ASSERT_EQ(annotations->annotations.size(), 1u);
  EXPECT_EQ(annotations->annotations[0].annot_type, "Highlight");
  EXPECT_EQ(doc->page_annotation_at(1), nullptr);

  auto first = tessaly::render::render_page_svg(*doc, 0);
  auto second = tessaly::render::render_page_svg(*doc, 1);
  ASSERT_TRUE(first.has_value() && second.has_value());
  // A renderer can skip objects it cannot draw, so zero skipped objects over both pages means
  // everything in the sample was drawn.
  EXPECT_EQ(first->skipped_objects + second->skipped_objects, 0u);
  EXPECT_EQ(count_of(first->svg, "@font-face"), 1);
  EXPECT_EQ(count_of(first->svg, "<text "), 6);
  EXPECT_NE(first->svg.find(">Marlinde sample</text>"), std::string::npos);
  EXPECT_EQ(count_of(first->svg, "<image "), 1);
  EXPECT_NE(first->svg.find("data:image/png;base64,"), std::string::npos);
  EXPECT_GE(count_of(first->svg, "<path "), 3) << "the rule, the frame and the highlight";
  EXPECT_EQ(count_of(second->svg, "<text "), 3);
  EXPECT_GE(count_of(second->svg, "<path "), 8);
}

// Every part of the sample is in the standard's forms, which strict readers
// ask for: each validates against its schema.
TEST(SamplePackage, EveryPartValidatesAgainstItsSchema) {
  // The path is relative, so the run's working directory decides whether the schemas are found.
  const auto schemas = tessaly::document::SchemaSet::open("../shared/schema");
  if (!schemas) GTEST_SKIP() << "../shared/schema is absent";
  auto archive = tessaly::document::PackageArchive::open(tessaly::document::testing::read_file(kSample));
  ASSERT_TRUE(archive) << archive.error().display();
  std::vector<std::string> parts;
  for (const auto& [name, entry] : archive->entries()) {
    if (!tessaly::document::is_xml_part(name)) continue;
    parts.push_back(name);
    auto bytes = archive->get_bytes(name);
    ASSERT_TRUE(bytes) << bytes.error().display();
    const auto errors = schemas->errors(**bytes);
    // A falsy result means that no schema declares this part's root element, which differs from a
    // part that has errors.
    ASSERT_TRUE(errors) << name << ": no schema declares its root";
    EXPECT_EQ(*errors, std::vector<std::string>{}) << name;
  }
  // Counts only the XML parts, so a part missing from the archive shows up here even when every
  // part that is present validates.
  EXPECT_EQ(parts.size(), 7u);
}

}  // namespace
