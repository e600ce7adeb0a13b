// Opening what real producers write: a document opens when one optional or
// broken element fails, and that element costs only itself, with one
// warning line naming the part and the element. Each case is a package
// that did not open before; each opens now, keeps what it can, saves back
// what it read and reopens to the same document.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/page_box.h"
#include "tessaly/document/round_trip.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/document/testdata/parts.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using testing::Capture;

// Builds a part rooted at Page around `inner`, for the page and template parts the cases write by
// hand rather than take from parts::page.
std::string page_with(std::string_view inner) { return parts::xml("Page", std::string(inner)); }

// One path object drawn in a layer.
std::string layer_path(const std::string& attributes, const std::string& children = "") {
  // `attributes` goes straight into the start tag, so it must begin with a blank, as `
  // Fill="true"` does; `children` go before the AbbreviatedData, which is where the shading case
  // puts its FillColor.
  return "<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"5\" Boundary=\"0 0 9 9\"" +
         attributes + ">" + children +
         "<ofd:AbbreviatedData>M 0 0 L 9 9</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>"
         "</ofd:Content>";
}

// A layer whose middle object lacks its Boundary.
constexpr std::string_view kObjectsAroundOneBad =
    R"(<ofd:Content><ofd:Layer ID="2"><ofd:TextObject ID="4" Boundary="0 0 50 5" Font="3" )"
    R"(Size="3"><ofd:TextCode X="0" Y="3">text</ofd:TextCode></ofd:TextObject>)"
    R"(<ofd:PathObject ID="5"><ofd:AbbreviatedData>M 0 0 L 9 9</ofd:AbbreviatedData>)"
    R"(</ofd:PathObject><ofd:PathObject ID="6" Boundary="0 0 9 9"><ofd:AbbreviatedData>)"
    R"(M 0 0 L 9 9</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>)";

// Every package starts with OFD.xml pointing at Doc_0/Document.xml and that part built from `d`;
// `more` follows in the given order, and each of these entries is checked byte for byte after the
// round trip.
Entries package(const parts::DocumentParts& d, Entries more) {
  Entries entries = {{"OFD.xml", parts::ofd("Doc_0/Document.xml")},
                     {"Doc_0/Document.xml", parts::document(d)}};
  for (auto& entry : more) entries.push_back(std::move(entry));
  return entries;
}

// One package to load, with what loading it must print and what the loaded document must hold.
struct Case {
  // Also names the test instance through the generator at the end of the file, so it must be a
  // name gtest accepts: letters, digits and underscores.
  std::string name;
  Entries entries;
  std::vector<std::string> warnings;  // standard error, in order
  // Runs on the document as loaded, before it is saved and reopened.
  std::function<void(const LoadedDocument&)> check;
};

// Each case is built in its own block so that its DocumentParts and helper strings cannot leak
// into the next.
std::vector<Case> cases() {
  std::vector<Case> all;
  {
    // The 2024 national e-invoice: no PageArea; its page carries an Area.
    parts::DocumentParts d;
    // The Document part then names no PageArea, so page 0 is sized by its own Area, and page 1,
    // which has none, falls back to A4 with the one warning.
    d.page_area = false;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"}};
    all.push_back(
        {"NoPageArea",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml",
                      page_with("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")},
                     {"Doc_0/Pages/Page_1/Content.xml", parts::page("no area anywhere")},
                     {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}}),
         {"Warning: No page area for 'Doc_0/Pages/Page_1/Content.xml'; drawn as A4, 210 × 297 mm"},
         [](const LoadedDocument& doc) {
           const CommonData& common = doc.document_root().common_data;
           EXPECT_FALSE(common.page_area);
           // Page 0's Area gives 0 0 100 50; page 1 gets kA4, the size the warning names.
           EXPECT_EQ(page_box(*doc.page_at(0), common).value(), (Boundary{0, 0, 100, 50}));
           EXPECT_EQ(page_box(*doc.page_at(1), common).value(), kA4);
         }});
  }
  {
    // Template pages: one Area without PhysicalBox (its ApplicationBox
    // serves), one with no box at all (the document's serves), one that
    // does not read (left out; the page opens without it).
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    // Three templates, all drawn by the one page in the order 7, 8, 9 through `refs`.
    d.templates = {{"7", "Tpls/T7.xml"}, {"8", "Tpls/T8.xml"}, {"9", "Tpls/T9.xml"}};
    const std::string refs = R"(<ofd:Template TemplateID="7"/><ofd:Template TemplateID="8"/>)"
                             R"(<ofd:Template TemplateID="9"/>)";
    all.push_back(
        {"BrokenTemplates",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("body", refs)},
                     {"Doc_0/Tpls/T7.xml",
                      page_with("<ofd:Area><ofd:ApplicationBox>0 0 50 60</ofd:ApplicationBox>"
                                "</ofd:Area><ofd:Content/>")},
                     {"Doc_0/Tpls/T8.xml", page_with("<ofd:Area/><ofd:Content/>")},
                     {"Doc_0/Tpls/T9.xml", "<ofd:Page><ofd:Content>"},
                     {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}}),
         {"Warning: Area without PhysicalBox in 'Doc_0/Tpls/T7.xml'; using its ApplicationBox",
          "Warning: Area without PhysicalBox in 'Doc_0/Tpls/T8.xml'; using the document's page area",
          "Warning: Failed to read 'Doc_0/Tpls/T9.xml': Conversion:from_str XML解析错误: "
          "Start-end tags mismatch at offset 14, left out"},
         [](const LoadedDocument& doc) {
           const Page& page = *doc.page_at(0);
           // T9's part never closes its elements, so it is dropped and only T7 and T8 remain, in
           // that order.
           ASSERT_EQ(page.templates.size(), 2u);
           EXPECT_EQ(page.templates[0].boundary, (Boundary{0, 0, 50, 60}));
           // T8 takes the document's page area, which the parts built from `d` give as 210 × 297.
           EXPECT_EQ(page.templates[1].boundary, (Boundary{0, 0, 210, 297}));
           // The page's own text still reads although one of its templates did not.
           EXPECT_EQ(page.extract_text(), "body");
         }});
  }
  {
    // A colour that paints with a shading, without Value.
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    // The fill colour carries an axial shading of two segments and no Value attribute of its own.
    const std::string shading =
        R"(<ofd:FillColor><ofd:AxialShd StartPoint="0 0" EndPoint="9 0"><ofd:Segment>)"
        R"(<ofd:Color Value="255 0 0"/></ofd:Segment><ofd:Segment><ofd:Color Value="0 0 255"/>)"
        R"(</ofd:Segment></ofd:AxialShd></ofd:FillColor>)";
    all.push_back({"ShadingWithoutValue",
                   package(d, {{"Doc_0/Pages/Page_0/Content.xml",
                                page_with(layer_path(R"( Fill="true")", shading))},
                               {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}}),
                   {},
                   [](const LoadedDocument& doc) {
                     // The first object of page 0 is the one PathObject that layer_path draws.
                     const auto& path = std::get<PathObject>(doc.page_at(0)->objects()[0]->value);
                     ASSERT_TRUE(path.fill_color);
                     // No plain value is read, and the shading is kept as one extra element so
                     // that it is saved back; no warning is expected for it.
                     EXPECT_FALSE(path.fill_color->value);
                     EXPECT_EQ(path.fill_color->extras.elements().size(), 1u);
                   }});
  }
  {
    // A picture resource without MediaFile: kept, skipped with a warning.
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    all.push_back(
        {"MultimediaWithoutFile",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
                     {"Doc_0/PublicRes.xml",
                      parts::xml("Res",
                                 R"(<ofd:MultiMedias><ofd:MultiMedia ID="6" Type="Image"/>)"
                                 R"(</ofd:MultiMedias>)")}}),
         {"Warning: MultiMedia 6 in 'Doc_0/PublicRes.xml' names no MediaFile; drawn as nothing"},
         [](const LoadedDocument& doc) {
           // The resource stays findable by its ID; only its data is missing.
           const MultiMedia* media = doc.find_multimedia("6");
           ASSERT_NE(media, nullptr);
           EXPECT_FALSE(media->data);
         }});
  }
  {
    // Entries and annotations that do not read, a resource file and an
    // annotation index that are not XML: each costs only itself.
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    // The DocumentRes part below is cut off inside its start tag, so it is not XML at all.
    d.document_res = {"DocumentRes.xml"};
    // The annotation index itself reads; only one Annot in the page's list lacks its ID.
    d.annotations = "Annots/Annotations.xml";
    all.push_back(
        {"UnreadableEntries",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
                     {"Doc_0/PublicRes.xml",
                      parts::xml("Res", R"(<ofd:Fonts><ofd:Font ID="2"/><ofd:Font ID="3" )"
                                        R"(FontName="F3"/></ofd:Fonts>)")},
                     {"Doc_0/DocumentRes.xml", "<ofd:Res"},
                     {"Doc_0/Annots/Annotations.xml",
                      parts::annotations({{"1", "Page_0/Annotation.xml"}})},
                     {"Doc_0/Annots/Page_0/Annotation.xml",
                      parts::xml("PageAnnot", R"(<ofd:Annot Type="Link"/>)"
                                              R"(<ofd:Annot ID="a2" Type="Highlight"/>)")}}),
         {"Warning: Failed to read 'Doc_0/DocumentRes.xml': Conversion:from_str XML解析错误: "
          "Error parsing start element tag at offset 3, left out",
          "Warning: Failed to read Font ID=2 in 'Doc_0/PublicRes.xml': missing field "
          "`@FontName`, left out",
          "Warning: Failed to read Annot in 'Doc_0/Annots/Page_0/Annotation.xml': missing field "
          "`@ID`, left out"},
         [](const LoadedDocument& doc) {
           // Font 2 lacks FontName and is dropped alone; font 3 in the same list survives.
           EXPECT_EQ(doc.find_font("2"), nullptr);
           EXPECT_NE(doc.find_font("3"), nullptr);
           // The unreadable DocumentRes adds no resource file.
           EXPECT_TRUE(doc.document_res().empty());
           const PageAnnotation* list = doc.page_annotation_at(0);
           ASSERT_NE(list, nullptr);
           // The Annot without ID is left out; the one with ID a2 remains.
           ASSERT_EQ(list->annotations.size(), 1u);
           EXPECT_EQ(list->annotations[0].id, "a2");
         }});
  }
  {
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    d.annotations = "Annots/Annotations.xml";
    // Here the annotation index itself is cut short, so no page gets an annotation list, while the
    // page content still loads.
    all.push_back({"UnreadableAnnotationIndex",
                   package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
                               {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})},
                               {"Doc_0/Annots/Annotations.xml", "<ofd:Annotations><ofd:Page>"}}),
                   {"Warning: Failed to read 'Doc_0/Annots/Annotations.xml': "
                    "Conversion:from_str XML解析错误: Start-end tags mismatch at offset 18, "
                    "left out"},
                   [](const LoadedDocument& doc) {
                     EXPECT_EQ(doc.page_annotation_at(0), nullptr);
                     EXPECT_EQ(doc.page_at(0)->extract_text(), "p");
                   }});
  }
  {
    // Objects of a page and of a template that do not read: each costs only
    // itself, and is written back where it stood.
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    // The page draws template 7 and holds three objects, of which the PathObject with ID 5 has no
    // Boundary; the template's only ImageObject carries a CTM of four numbers where six are
    // needed.
    d.templates = {{"7", "Tpls/T7.xml"}};
    all.push_back(
        {"UnreadableObjects",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml",
                      page_with(R"(<ofd:Template TemplateID="7"/>)" +
                                std::string(kObjectsAroundOneBad))},
                     {"Doc_0/Tpls/T7.xml",
                      page_with(R"(<ofd:Content><ofd:Layer ID="3"><ofd:ImageObject ID="8" )"
                                R"(Boundary="0 0 9 9" ResourceID="1" CTM="1 0 0 1"/>)"
                                "</ofd:Layer></ofd:Content>")},
                     {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}}),
         {"Warning: Failed to read PathObject ID=5 in 'Doc_0/Pages/Page_0/Content.xml': "
          "missing field `@Boundary`, left out",
          "Warning: Failed to read ImageObject ID=8 in 'Doc_0/Tpls/T7.xml': 矩阵需要6个数值, "
          "left out"},
         [](const LoadedDocument& doc) {
           const Page& page = *doc.page_at(0);
           ASSERT_EQ(page.templates.size(), 1u);
           // The template's layer survives, empty, once ID 8 is left out.
           EXPECT_TRUE(page.templates[0].content->layers.at(0).objects.empty());
           // Objects 4 and 6 keep their order around the left-out 5.
           ASSERT_EQ(page.objects().size(), 2u);
           EXPECT_EQ(page.objects()[0]->id(), "4");
           EXPECT_EQ(page.objects()[1]->id(), "6");
         }});
  }
  {
    // A page cut short and a page that is not UTF-8: each page shows why it
    // could not be read; the pages beside them open.
    parts::DocumentParts d;
    // Four pages: two that read and, after each, one that does not, the first cut short and the
    // second with bytes that are not UTF-8.
    d.pages = {{"1", "Pages/Page_0/Content.xml"},
               {"2", "Pages/Page_1/Content.xml"},
               {"3", "Pages/Page_2/Content.xml"},
               {"4", "Pages/Page_3/Content.xml"}};
    // Halving the text of a whole page cuts it mid-element; the first warning gives where parsing
    // stopped.
    const std::string whole = parts::page("two");
    all.push_back(
        {"UnreadablePages",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("one")},
                     {"Doc_0/Pages/Page_1/Content.xml", whole.substr(0, whole.size() / 2)},
                     {"Doc_0/Pages/Page_2/Content.xml", parts::page("three")},
                     {"Doc_0/Pages/Page_3/Content.xml", "<ofd:Page>\xC4\xE3</ofd:Page>"},
                     {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}}),
         {"Warning: Failed to read 'Doc_0/Pages/Page_1/Content.xml': Conversion:from_str "
          "XML解析错误: Error parsing element attribute at offset 123, its page shows the "
          "error",
          "警告：页面文件不存在 Doc_0/Pages/Page_3/Content.xml"},
         [](const LoadedDocument& doc) {
           // Unreadable pages still count: each keeps its place, with no content and its failure
           // recorded.
           ASSERT_EQ(doc.page_count(), 4u);
           EXPECT_EQ(doc.page_at(0)->extract_text(), "one");
           EXPECT_EQ(doc.page_at(2)->extract_text(), "three");
           EXPECT_EQ(doc.page_failure(0), nullptr);
           EXPECT_EQ(doc.page_failure(2), nullptr);
           for (const std::size_t unread : {1u, 3u}) {
             EXPECT_FALSE(doc.page_at(unread)->content);
             const OfdError* failure = doc.page_failure(unread);
             ASSERT_NE(failure, nullptr);
             // The failure names the page's own part, Page_1 or Page_3.
             EXPECT_EQ(failure->site().part,
                       "Doc_0/Pages/Page_" + std::to_string(unread) + "/Content.xml");
           }
           // Page 3's recorded failure is the UTF-8 conversion error, though its warning line is
           // worded unlike the others.
           EXPECT_TRUE(doc.page_failure(3)->display().starts_with("Conversion:UTF-8"))
               << doc.page_failure(3)->display();
         }});
  }
  {
    // Parts named in a role their root element does not give them: a page
    // and the annotation index named as parts of other roles, Document.xml
    // named as a resource file, and a resource file named twice. Each part
    // keeps its own role (the resource file is read once); the others go
    // without it.
    parts::DocumentParts d;
    // Page 2 points at PublicRes.xml, whose root is Res.
    d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "PublicRes.xml"}};
    // Document.xml is named as a public resource file, and PublicRes.xml as both a public and a
    // document resource file.
    d.public_res = {"Document.xml", "PublicRes.xml"};
    d.document_res = {"PublicRes.xml"};
    // The annotation index points at page 0's content, whose root is Page.
    d.annotations = "Pages/Page_0/Content.xml";
    // The shared start of the three warnings about a root element of the wrong role.
    const std::string other = "Invalid OFD structure: its root element is ";
    all.push_back(
        {"PartsNamedInAnotherRole",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("one")},
                     {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}}),
         {"Warning: Failed to read 'Doc_0/PublicRes.xml': " + other + "Res, not Page, its page shows the error",
          "Warning: Failed to read 'Doc_0/Document.xml': " + other + "Document, not Res, left out",
          "Warning: Failed to read 'Doc_0/Pages/Page_0/Content.xml': " + other + "Page, not Annotations, left out"},
         [](const LoadedDocument& doc) {
           ASSERT_EQ(doc.page_count(), 2u);
           EXPECT_EQ(doc.page_at(0)->extract_text(), "one");
           // Page 2 has no content, and its failure names the Res part it pointed at.
           EXPECT_FALSE(doc.page_at(1)->content);
           ASSERT_NE(doc.page_failure(1), nullptr);
           EXPECT_EQ(doc.page_failure(1)->site().part, "Doc_0/PublicRes.xml");
           // PublicRes.xml is read once, as the one document resource file; the public list ends
           // empty, Document.xml being left out.
           EXPECT_EQ(doc.document_res().size(), 1u);
           EXPECT_EQ(doc.public_res().size(), 0u);
           // Font 3 from that part is still found through the document resource file.
           EXPECT_NE(doc.find_font("3"), nullptr);
           // The index that named a Page part is dropped, so the document has no annotation index.
           EXPECT_FALSE(doc.annotation_index().exists());
         }});
  }
  {
    // Annotation files of other roles hold no annotations: their pages
    // have none, and may be given some.
    parts::DocumentParts d;
    // Two pages whose annotation parts, resolved from Doc_0/Annots, are Doc_0/Document.xml and
    // OFD.xml, as the warnings show.
    d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"}};
    d.annotations = "Annots/Annotations.xml";
    all.push_back(
        {"AnnotationFilesOfAnotherRole",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml", parts::page("one")},
                     {"Doc_0/Pages/Page_1/Content.xml", parts::page("two")},
                     {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})},
                     {"Doc_0/Annots/Annotations.xml",
                      parts::annotations({{"1", "../Document.xml"}, {"2", "../../OFD.xml"}})}}),
         {"Warning: Failed to load annotations 'Doc_0/Document.xml': Invalid OFD structure: its root element is "
          "Document, not PageAnnot, skipped",
          "Warning: Failed to load annotations 'OFD.xml': Invalid OFD structure: its root element is OFD, not "
          "PageAnnot, skipped"},
         [](const LoadedDocument& doc) {
           // Neither page gets a list, and neither keeps an unread annotation part: both lookups
           // give null.
           for (std::size_t page : {0u, 1u}) {
             EXPECT_EQ(doc.page_annotation_at(page), nullptr);
             EXPECT_EQ(doc.unread_annotation_part(page), nullptr);
           }
         }});
  }
  {
    // Numbers that read as NaN, in a page, a template, a resource file and
    // an annotation: the same bytes read twice are the same document.
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    d.templates = {{"7", "Tpls/T7.xml"}};
    d.annotations = "Annots/Annotations.xml";
    // NaN is spelt three ways across the parts: NaN and -nan here, nan in the DrawParam.
    const std::string nan_object =
        R"(<ofd:PathObject ID="5" Boundary="0 0 9 9" LineWidth="NaN" Alpha="-nan">)"
        "<ofd:AbbreviatedData>M 0 0 L 9 9</ofd:AbbreviatedData></ofd:PathObject>";
    const std::string nan_path =
        R"(<ofd:Content><ofd:Layer ID="2">)" + nan_object + "</ofd:Layer></ofd:Content>";
    all.push_back(
        {"NaNNumbers",
         package(d, {{"Doc_0/Pages/Page_0/Content.xml",
                      page_with(R"(<ofd:Template TemplateID="7"/>)" + nan_path)},
                     {"Doc_0/Tpls/T7.xml", page_with(nan_path)},
                     {"Doc_0/PublicRes.xml",
                      parts::xml("Res", R"(<ofd:DrawParams><ofd:DrawParam ID="3" )"
                                        R"(LineWidth="nan"/></ofd:DrawParams>)")},
                     {"Doc_0/Annots/Annotations.xml",
                      parts::annotations({{"1", "Page_0/Annotation.xml"}})},
                     {"Doc_0/Annots/Page_0/Annotation.xml",
                      parts::xml("PageAnnot", R"(<ofd:Annot ID="a1" Type="Link"><ofd:Appearance )"
                                              R"(Boundary="0 0 9 9">)" +
                                                  nan_object + "</ofd:Appearance></ofd:Annot>")}}),
         {},
         [](const LoadedDocument& doc) {
           // The LineWidth is kept as NaN rather than rejected, and no warning is expected.
           const auto& path = std::get<PathObject>(doc.page_at(0)->objects()[0]->value);
           ASSERT_TRUE(path.line_width);
           EXPECT_TRUE(std::isnan(*path.line_width));
           // The template and the annotation holding the same NaN object still load.
           ASSERT_EQ(doc.page_at(0)->templates.size(), 1u);
           ASSERT_NE(doc.page_annotation_at(0), nullptr);
         }});
  }
  return all;
}

// gtest calls this to print a Case, so a failure names the case instead of dumping its members.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Runs once for each case from cases(), through the instantiation at the end of the file.
class TolerantLoadTest : public ::testing::TestWithParam<Case> {};

TEST_P(TolerantLoadTest, OpensWarnsAndSavesBackWhatItRead) {
  const Case& c = GetParam();
  // The case's entries are zipped in the order `package` put them.
  const std::vector<std::uint8_t> bytes = testing::make_zip(c.entries);
  std::vector<std::string> warnings;
  testing::Lines capture;
  // Outlives the block below, where the load result is moved into it.
  std::optional<LoadedDocument> doc;
  {
    auto loaded = LoadedDocument::load(bytes, capture.sink());
    // Lines are taken right after the load, so only what the load printed is compared with the
    // case's warnings.
    warnings = capture.err_lines();
    // An ASSERT here returns from the test, skipping the check and the save.
    ASSERT_TRUE(loaded) << loaded.error().display();
    doc.emplace(std::move(*loaded));
  }
  EXPECT_EQ(warnings, c.warnings);
  c.check(*doc);

  // An unchanged save writes back every part it read, the parts and
  // elements it could not read included, byte for byte.
  Capture quiet;
  std::vector<std::uint8_t> saved;
  // `saved` receives the written package bytes; `again` is that package opened anew.
  auto again = save_and_reopen(*doc, &saved);
  ASSERT_TRUE(again) << again.error().display();
  // An empty string means the reopened document matches the loaded one; in the NaN case this must
  // hold although NaN compares unequal to itself.
  EXPECT_EQ(round_trip_difference(*doc, *again), "");
  // Every part the case built, the broken ones included, must come back from the reopened archive
  // with the same text.
  for (const auto& [name, text] : c.entries) {
    const PackageArchive& archive = again->archive();
    ASSERT_TRUE(archive.entries().contains(name)) << name;
    auto written = archive.get_bytes(name);
    ASSERT_TRUE(written) << name;
    EXPECT_EQ(std::string((*written)->begin(), (*written)->end()), text) << name;
  }
}

// A page that changes is written anew: the object it set aside goes back
// where it stood in the drawing order, not after the others.
TEST(TolerantLoadTest, AChangedPageWritesWhatItSetAsideWhereItStood) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  Capture quiet;
  // The same page as in UnreadableObjects, without the template: objects 4, 5 and 6, with 5
  // lacking its Boundary.
  auto doc = LoadedDocument::load(testing::make_zip(
      package(d, {{"Doc_0/Pages/Page_0/Content.xml", page_with(kObjectsAroundOneBad)},
                  {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})}})));
  ASSERT_TRUE(doc) << doc.error().display();
  // Changing object 6 makes the page one that changed, so the save writes it from the model rather
  // than as read.
  doc->page_at(0)->find_object("6")->set_boundary(Boundary{1, 1, 9, 9});
  std::vector<std::uint8_t> saved;
  auto again = save_and_reopen(*doc, &saved);
  ASSERT_TRUE(again) << again.error().display();
  auto written = again->archive().get_bytes("Doc_0/Pages/Page_0/Content.xml");
  ASSERT_TRUE(written);
  const std::string text((*written)->begin(), (*written)->end());
  const std::size_t text_object = text.find(R"(<ofd:TextObject ID="4")");
  // The set-aside object is looked for without a Boundary, exactly as it was read.
  const std::size_t set_aside = text.find(R"(<ofd:PathObject ID="5">)");
  // Object 6 is found with its new boundary, which shows this page text was written anew.
  const std::size_t moved = text.find(R"(<ofd:PathObject ID="6" Boundary="1 1 9 9")");
  // Drawing order must be 4, then the set-aside 5, then 6.
  EXPECT_TRUE(text_object < set_aside && set_aside < moved) << text;
  EXPECT_EQ(round_trip_difference(*doc, *again), "");
}

// Each instance is named after its case, e.g.
// RealProducers/TolerantLoadTest.OpensWarnsAndSavesBackWhatItRead/NoPageArea.
INSTANTIATE_TEST_SUITE_P(RealProducers, TolerantLoadTest, ::testing::ValuesIn(cases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace tessaly::document
