// The unit IDs what an edit adds takes: above MaxUnitID and above every ID
// the document holds as a number, never past the largest one.
#include "tessaly/document/unit_ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/document/testdata/parts.h"
#include "tessaly/limits.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kMaxUnitId = "<ofd:MaxUnitID>20</ofd:MaxUnitID>";

std::string path_object(const std::string& id) {
  return R"(<ofd:PathObject ID=")" + id +
         R"(" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)";
}

// One page with layer 2 holding `objects`; MaxUnitID 20 (its element
// replaced by `max_unit_id` when given); a public and a document resource
// file holding the given resources (no file for none); the annotations
// `annots` (whole Annot elements) on the page.
struct Spec {
  std::string objects = path_object("4");
  std::optional<std::string> max_unit_id{};
  std::optional<std::string> public_res = R"(<ofd:Fonts><ofd:Font ID="3" FontName="F3"/></ofd:Fonts>)";
  std::optional<std::string> document_res{};
  std::string annots{};
  std::vector<std::pair<std::string, std::string>> templates{};
  // More parts of the package, in place of those of the same name.
  std::vector<std::pair<std::string, std::string>> parts{};
};

LoadedDocument load(const Spec& spec, testing::Lines& lines) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  d.templates = spec.templates;
  d.public_res.clear();
  if (spec.public_res) d.public_res = {"PublicRes.xml"};
  if (spec.document_res) d.document_res = {"DocumentRes.xml"};
  if (!spec.annots.empty()) d.annotations = "Annots/Annotations.xml";
  std::string document = parts::document(d);
  if (spec.max_unit_id) document.replace(document.find(kMaxUnitId), kMaxUnitId.size(), *spec.max_unit_id);
  Entries entries = {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", document},
      {"Doc_0/Pages/Page_0/Content.xml",
       parts::xml("Page", R"(<ofd:Content><ofd:Layer ID="2">)" + spec.objects + "</ofd:Layer></ofd:Content>")},
      {"Doc_0/Annots/Annotations.xml", parts::annotations({{"1", "Page_0/Annotation.xml"}})},
      {"Doc_0/Annots/Page_0/Annotation.xml", parts::xml("PageAnnot", spec.annots)},
  };
  if (spec.public_res) {
    entries.emplace_back("Doc_0/PublicRes.xml", parts::xml("Res", *spec.public_res, R"( BaseLoc="Res")"));
  }
  if (spec.document_res) {
    entries.emplace_back("Doc_0/DocumentRes.xml", parts::xml("Res", *spec.document_res, R"( BaseLoc="Res")"));
  }
  for (const auto& [id, loc] : spec.templates) entries.emplace_back("Doc_0/" + loc, parts::page("form"));
  for (const auto& [name, text] : spec.parts) {
    std::erase_if(entries, [&](const auto& entry) { return entry.first == name; });
    entries.emplace_back(name, text);
  }
  auto doc = LoadedDocument::load(testing::make_zip(entries), lines.sink());
  EXPECT_TRUE(doc) << doc.error().display();
  return std::move(*doc);
}

TEST(UnitIdsTest, NumbersAboveMaxUnitIdAndEveryIdTheDocumentHolds) {
  struct Case {
    std::string name;
    Spec spec;
    std::string next;
  };
  const std::string annot = R"(<ofd:Annot ID="40" Type="Highlight"><ofd:Appearance Boundary="0 0 1 1">)" +
                            path_object("95") + "</ofd:Appearance></ofd:Annot>";
  const Case cases[] = {
      {"MaxUnitID above every ID", {}, "21"},
      {"an object inside page blocks",
       {.objects = R"(<ofd:PageBlock ID="30"><ofd:PageBlock ID="31">)" + path_object("77") +
                   "</ofd:PageBlock></ofd:PageBlock>"},
       "78"},
      {"an annotation's appearance", {.annots = annot}, "96"},
      {"a resource", {.document_res = R"(<ofd:DrawParams><ofd:DrawParam ID="300"/></ofd:DrawParams>)"}, "301"},
      {"a template page", {.templates = {{"60", "Tpls/Tpl_0/Content.xml"}}}, "61"},
      // What did not read is kept and written back, its IDs with it.
      {"an object that did not read",
       {.objects = path_object("4") + R"(<ofd:PathObject ID="500" Boundary="0 0 1 1"/>)"},
       "501"},
      {"a member that did not read, inside a page block",
       {.objects = R"(<ofd:PageBlock ID="30"><ofd:VideoObject ID="510"><ofd:PathObject ID="520"/>)"
                   "</ofd:VideoObject></ofd:PageBlock>"},
       "521"},
      {"an annotation that did not read", {.annots = R"(<ofd:Annot ID="530"/>)" + annot}, "531"},
      {"a resource that did not read",
       {.document_res = R"(<ofd:Fonts><ofd:Font ID="540"/></ofd:Fonts>)"},
       "541"},
      // A number with leading zeros is that number; a text past the largest
      // ID, or with other characters, is none.
      {"IDs as numbers",
       {.objects = path_object("0099") + path_object("4294967296") + path_object("x500") + path_object("-7")},
       "100"},
      {"no MaxUnitID", {.objects = path_object("7"), .max_unit_id = "", .public_res = std::nullopt}, "8"},
      // What the document does not read, or could not, holds IDs all the
      // same: they are found in its text.
      {"a page's own resources",
       {.parts = {{"Doc_0/Pages/Page_0/Res.xml", parts::xml("Res", R"(<ofd:Fonts><ofd:Font ID="123"/></ofd:Fonts>)")}}},
       "124"},
      {"a template no page draws",
       {.templates = {{"60", "Tpls/Tpl_0/Content.xml"}},
        .parts = {{"Doc_0/Tpls/Tpl_0/Content.xml",
                   parts::xml("Page", R"(<ofd:Content><ofd:Layer ID="123">)" + path_object("124") +
                                          "</ofd:Layer></ofd:Content>")}}},
       "125"},
      {"an annotation part that did not read", {.annots = R"(<ofd:Annot ID="130" Type="Highlight">)"}, "131"},
      {"a page part that did not read", {.objects = R"(<ofd:PathObject ID="140">)"}, "141"},
      {"IDs as producers write them",
       {.parts = {{"Doc_0/Extra.XML", R"(<x ID = '150'><y PageID="900" ID=" 901"/>ID="902"</x>)"}}},
       "151"},
      // No XML text holds a NUL: a part's text, and its IDs, end before one.
      {"a part that holds a NUL",
       {.parts = {{"junk/0.xml", std::string(R"(<x ID="160"/>)") + '\0' + R"(<x ID="990"/>)"}}},
       "161"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Lines lines;
    const LoadedDocument doc = load(c.spec, lines);
    UnitIds ids = UnitIds::of(doc);
    EXPECT_EQ(ids.take(), c.next);
    EXPECT_EQ(ids.max_unit_id(), std::stoul(c.next));
    EXPECT_EQ(ids.take(), std::to_string(std::stoul(c.next) + 1));
  }
}

// No number is known to be free past the largest ID: the edit is refused,
// said so on standard error, and the document left as it was.
TEST(UnitIdsTest, AnEditAtTheTopOfTheRangeAddsNothing) {
  for (const Spec& spec : {Spec{.max_unit_id = "<ofd:MaxUnitID>4294967295</ofd:MaxUnitID>"},
                           Spec{.objects = path_object("4294967295")}}) {
    testing::Lines lines;
    LoadedDocument doc = load(spec, lines);
    const DocumentRoot before = doc.document_root();
    lines.clear();
    auto added = doc.add_page(Page::make("new", 210, 297));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().display(), "Invalid OFD structure: no unit ID is left above 4294967295");
    EXPECT_EQ(lines.err_lines(),
              std::vector<std::string>{"Warning: Nothing added: no unit ID is left above 4294967295"});
    EXPECT_EQ(doc.document_root(), before);

    Annotation note;
    note.annot_type = "Highlight";
    EXPECT_FALSE(doc.number_annotation(note));
    EXPECT_EQ(note.id, "");
    EXPECT_EQ(doc.document_root(), before);
  }
}

TEST(UnitIdsTest, FindsTheIdAttributesInAText) {
  const std::string_view text = R"(<a ID="1"><b PageID="2" ID = '3'/><c	ID="x"/>ID="4"<d xID="5"/></a>)";
  std::vector<std::string_view> values;
  for (const IdValue& value : id_values(text)) values.push_back(text.substr(value.offset, value.length));
  EXPECT_EQ(values, (std::vector<std::string_view>{"1", "3", "x"}));
  EXPECT_EQ(highest_id_in_text(text), 3u);
  EXPECT_EQ(highest_id_in_text(R"(<a ID="7)"), 0u);
}

// A text handed over in pieces holds the values of the whole text,
// wherever it is cut.
TEST(UnitIdsTest, FindsTheSameIdsInATextReadInPieces) {
  for (const std::string_view text :
       {R"(<a ID="1"><b PageID="2" ID = '3'/><c	ID="x"/>ID="4"<d xID="5"/></a>)",
        R"(<a ID ="17" ID= "0099"ID="5" I D="6"> ID="4294967296"  ID="12'3" ID=' 8' ID = ID="21" ID="7)",
        "\nID\t=\r'4294967295'IID=\"9\" ID ID=\"10\" ID=\"\""}) {
    const std::vector<IdValue> whole = id_values(text);
    const std::uint32_t highest = highest_id_in_text(text);
    for (std::size_t first = 0; first <= text.size(); ++first) {
      for (std::size_t second = first; second <= text.size(); ++second) {
        std::vector<IdValue> values;
        IdScan scan(&values);
        scan.read(text.substr(0, first));
        scan.read(text.substr(first, second - first));
        scan.read(text.substr(second));
        ASSERT_EQ(values, whole) << text << " cut at " << first << " and " << second;
        ASSERT_EQ(scan.highest(), highest) << text << " cut at " << first << " and " << second;
      }
    }
    IdScan by_character;
    for (const char& c : text) by_character.read(std::string_view(&c, 1));
    EXPECT_EQ(by_character.highest(), highest) << text;
  }
  EXPECT_EQ(highest_id_in_text(R"( ID="17" ID= "0099"ID="5" I D="6"> ID="4294967296" ID=' 8' ID = ID="21")"), 99u);
  EXPECT_EQ(highest_id_in_text("\nID\t=\r'4294967295'"), 4294967295u);
}

// Every XML part of a package is read for its IDs in pieces, read or not,
// up to its first NUL, the smallest first and within the budget given; what
// the budget leaves out is said.
TEST(UnitIdsTest, ReadsEveryXmlPartUpToANulWithinABudget) {
  const std::string spaces(600'000, ' ');
  auto bytes = testing::make_zip({
      {"OFD.xml", R"(<x ID="3"/>)"},
      {"a.xml", std::string(R"(<a ID="7"/>)") + '\0' + R"(<a ID="900"/>)"},
      {"b.bin", R"(<b ID="800"/>)"},
      {"c.xml", R"(<c ID="30"/>)" + spaces + R"(<c ID="40"/>)"},
      {"d.xml", spaces + spaces + R"(<d ID="50"/>)"},
      {"e.xml", spaces + std::string(100, ' ') + R"(<e ID="60"/>)"},
  });
  // A part that fails its CRC holds what it inflated to.
  testing::patch_entry(bytes, "e.xml", std::nullopt, 7);
  auto archive = PackageArchive::open(bytes);
  ASSERT_TRUE(archive) << archive.error().display();
  testing::Lines lines;
  EXPECT_EQ(highest_id_in_parts(*archive, limits::kMaxTotalBytes, lines.sink()), 60u);
  EXPECT_EQ(lines.err_lines(), std::vector<std::string>{});

  // The budget runs out 100 bytes into c.xml, after its first ID: c.xml is
  // cut short, e.xml and d.xml are not read.
  const std::uint64_t budget = 11 + 25 + 100;
  EXPECT_EQ(highest_id_in_parts(*archive, budget, lines.sink()), 30u);
  const std::string why = "': ZIP archive error: the package unpacks to more than 136 bytes";
  EXPECT_EQ(lines.err_lines(), (std::vector<std::string>{"Warning: IDs not looked for in 'c.xml" + why,
                                                         "Warning: IDs not looked for in 'e.xml" + why,
                                                         "Warning: IDs not looked for in 'd.xml" + why}));
}

TEST(UnitIdsTest, OnlyDecimalDigitsOfAnUnsignedIntAreANumber) {
  EXPECT_EQ(unit_id_number("0"), 0u);
  EXPECT_EQ(unit_id_number("007"), 7u);
  EXPECT_EQ(unit_id_number("4294967295"), 4294967295u);
  for (std::string_view text : {"", "+7", "-7", " 7", "7 ", "4294967296", "99999999999999999999", "1e3", "x"}) {
    EXPECT_EQ(unit_id_number(text), std::nullopt) << text;
  }
}

// ---- readying an annotation for the document --------------------------------

Annotation annotation_with(std::vector<ContentObject> objects) {
  Annotation note;
  note.id = "n";
  note.annot_type = "Highlight";
  note.subtype = "Highlight";
  note.appearance = Appearance{"0 0 10 10", std::move(objects), {}};
  return note;
}

ContentObject text_in(std::string font_id, std::optional<std::string> draw_param = std::nullopt) {
  TextObject text = TextObject::make();
  text.font.font_id = std::move(font_id);
  if (draw_param) text.draw_param = *draw_param;
  return ContentObject{std::move(text)};
}

const TextObject& text_at(const Annotation& note, std::size_t i) {
  return std::get<TextObject>(note.appearance->objects.at(i).value);
}

// The annotation, then its objects depth first, then the font new text
// needs; a font or drawing parameter the document holds is kept.
TEST(NumberAnnotationTest, NumbersWhatItAddsAndMakesItsReferencesResolve) {
  testing::Lines lines;
  LoadedDocument doc = load({.document_res = R"(<ofd:DrawParams><ofd:DrawParam ID="5"/></ofd:DrawParams>)"}, lines);
  const DocumentRoot root_before = doc.document_root();
  const std::vector<ResourceFile> public_before = doc.public_res();
  PathObject path = PathObject::make();
  path.draw_param = "9";
  PageBlock block;
  block.objects = {text_in("", "5")};
  Annotation note = annotation_with({ContentObject{path}, ContentObject{block}, text_in("3"), text_in("77")});

  auto added = doc.number_annotation(note);
  ASSERT_TRUE(added) << added.error().display();
  EXPECT_EQ(note.id, "21");
  const auto& objects = note.appearance->objects;
  EXPECT_EQ(objects[0].id(), "22");
  EXPECT_FALSE(std::get<PathObject>(objects[0].value).draw_param);  // 9 is no drawing parameter
  const auto& inner = std::get<TextObject>(std::get<PageBlock>(objects[1].value).objects.at(0).value);
  EXPECT_EQ(objects[1].id(), "23");
  EXPECT_EQ(inner.id, "24");
  EXPECT_EQ(inner.draw_param, "5");
  EXPECT_EQ(inner.font.font_id, "27");
  EXPECT_EQ(text_at(note, 2).font.font_id, "3");
  EXPECT_EQ(text_at(note, 3).font.font_id, "27");
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 27u);
  const RFont* font = doc.find_font("27");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->family_name, "宋体");
  EXPECT_EQ(font->font_name, "宋体");
  EXPECT_EQ(font->font_file, std::nullopt);  // the reader's own 宋体
  EXPECT_EQ(added->font, (AddedUnits::Font{.public_res = true, .file = 0}));

  // The next annotation's text takes the font the first one added.
  Annotation second = annotation_with({text_in("")});
  auto again = doc.number_annotation(second);
  ASSERT_TRUE(again);
  EXPECT_EQ(second.id, "28");
  EXPECT_EQ(text_at(second, 0).font.font_id, "27");
  EXPECT_EQ(again->font, std::nullopt);

  doc.take_back_units(*again);
  doc.take_back_units(*added);
  EXPECT_EQ(doc.document_root(), root_before);
  EXPECT_EQ(doc.public_res(), public_before);
}

TEST(NumberAnnotationTest, TheFontGoesWhereTheDocumentKeepsResourcesAndComesBackOut) {
  struct Case {
    std::string name;
    Spec spec;
    std::optional<AddedUnits::Font> added;
    std::string font_id;
  };
  const Case cases[] = {
      // The annotation is 21, its text 22.
      {"public resources without fonts", {.public_res = ""}, AddedUnits::Font{.list_made = true}, "23"},
      {"document resources only",
       {.public_res = std::nullopt, .document_res = "<ofd:Fonts/>"},
       AddedUnits::Font{.public_res = false},
       "23"},
      {"no resource file",
       {.public_res = std::nullopt},
       AddedUnits::Font{.file_made = true, .list_made = true, .path_added = true},
       "23"},
      {"its font already there",
       {.public_res = R"(<ofd:Fonts><ofd:Font ID="8" FontName="宋体"/></ofd:Fonts>)"},
       std::nullopt,
       "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Lines lines;
    LoadedDocument doc = load(c.spec, lines);
    const DocumentRoot root_before = doc.document_root();
    const auto public_before = doc.public_res();
    const auto document_before = doc.document_res();
    Annotation note = annotation_with({text_in("")});
    auto added = doc.number_annotation(note);
    ASSERT_TRUE(added) << added.error().display();
    EXPECT_EQ(added->font, c.added);
    EXPECT_EQ(text_at(note, 0).font.font_id, c.font_id);
    ASSERT_NE(doc.find_font(c.font_id), nullptr);

    // Saved, the font is where the text finds it.
    auto reopened = LoadedDocument::load(
        [&] {
          std::ostringstream out;
          EXPECT_TRUE(doc.save(out));
          const std::string bytes = out.str();
          return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }(),
        lines.sink());
    ASSERT_TRUE(reopened) << reopened.error().display();
    EXPECT_NE(reopened->find_font(c.font_id), nullptr);

    doc.take_back_units(*added);
    EXPECT_EQ(doc.document_root(), root_before);
    EXPECT_EQ(doc.public_res(), public_before);
    EXPECT_EQ(doc.document_res(), document_before);
  }
}

TEST(NumberAnnotationTest, AnObjectOfAResourceTheDocumentLacksIsRefused) {
  ImageObject image;
  image.boundary = "0 0 1 1";
  image.resource_id = "404";
  CompositeObject composite;
  composite.boundary = "0 0 1 1";
  composite.resource_id = "405";
  for (const ContentObject& object : {ContentObject{image}, ContentObject{composite}}) {
    testing::Lines lines;
    LoadedDocument doc = load({}, lines);
    const DocumentRoot before = doc.document_root();
    Annotation note = annotation_with({text_in(""), object});
    auto added = doc.number_annotation(note);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().display(), "Resource not found: " + std::string(object.value.index() == 2 ? "404" : "405"));
    EXPECT_EQ(note, annotation_with({text_in(""), object}));
    EXPECT_EQ(doc.document_root(), before);
  }
}

}  // namespace
}  // namespace tessaly::document
