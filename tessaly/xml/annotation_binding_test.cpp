// Tests of the annotation index and per-page annotation file bindings.
#include "tessaly/xml/annotation_binding.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/internal/debug.h"

using tessaly::xml::internal::debug_text;

namespace tessaly::xml {
namespace {

// A from_xml failure displays with this prefix before the binding's message.
constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";
// Declares the ofd prefix that to_xml writes, so written text can be compared with page_annot
// output directly.
constexpr std::string_view kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">)";
constexpr std::string_view kTail = "</ofd:PageAnnot>";

// With no annotations the root has separate open and close tags, while to_xml writes an empty root
// self-closing, so the two texts differ.
std::string page_annot(std::string_view annots) {
  return std::string(kHead) + std::string(annots) + std::string(kTail);
}

// Returns "(read)" on success so one string comparison covers both outcomes.
std::string error_of(std::string_view annots) {
  auto page = from_xml<PageAnnotation>(page_annot(annots));
  return page ? std::string("(read)") : page.error().display();
}

// Reads `text`, writes it and reads the written part back to the same record.
template <class T>
T round_trip(std::string_view text) {
  // On a failed read the test is marked failed but a default record is still returned, so the
  // caller's checks run on it.
  auto record = from_xml<T>(text);
  EXPECT_TRUE(record) << record.error().display();
  if (!record) return T{};
  auto written = to_xml(*record);
  EXPECT_TRUE(written);
  // value_or keeps a failed write from throwing; the expectation above has already reported it.
  auto again = from_xml<T>(written.value_or(""));
  EXPECT_TRUE(again) << written.value_or("");
  if (again) {
    // Whole records are compared, so anything a write and read-back changes fails here.
    EXPECT_EQ(*again, *record) << *written;
  }
  return std::move(*record);
}

// As producers write them: a signature stamp whose Parameters carry no
// prefix and whose appearance is a bare box; a link whose invisible path
// carries its actions; a watermark without Subtype or Parameters whose
// appearance holds several text objects and an image.
constexpr std::string_view kProducerAnnots =
    R"(<ofd:Annot Type="Stamp" ID="91" Subtype="SignatureInFile"><Parameters>)"
    R"(<Parameter Name="fp.NativeSign">original_invoice</Parameter></Parameters>)"
    R"(<ofd:Appearance Boundary="4.5 104 115 20"/></ofd:Annot>)"
    R"(<ofd:Annot Type="Link" ID="421" ReadOnly="false" Subtype="None">)"
    R"(<ofd:Appearance Boundary="32.0146 34.6781 153.2114 8.4667">)"
    R"(<ofd:PathObject ID="422" Visible="false" Boundary="0 0 153.2114 8.4667" Stroke="false">)"
    R"(<ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="XYZ" Left="24.3417" Top="26.4301" PageID="5"/></ofd:Goto></ofd:Action></ofd:Actions>)"
    R"(<ofd:AbbreviatedData>M 0 0 L 153.2114 0 L 153.2114 8.4667 L 0 8.4667 C </ofd:AbbreviatedData>)"
    R"(</ofd:PathObject></ofd:Appearance></ofd:Annot>)"
    R"(<ofd:Annot Type="Watermark" Creator="OFD R&amp;W" LastModDate="2020-10-21" ID="13133">)"
    R"(<ofd:Appearance Boundary="0 0 210 297">)"
    R"(<ofd:TextObject Boundary="0 0 210 297" Font="13134" Size="8.0" ID="13135" CTM="0.7071 0.7071 -0.7071 0.7071 0 0" Alpha="51">)"
    R"(<ofd:FillColor Value="170 160 165"/><ofd:TextCode X="10" Y="10" DeltaX="8 8 8">保密资料</ofd:TextCode></ofd:TextObject>)"
    R"(<ofd:TextObject Boundary="0 0 210 297" Font="13134" Size="8.0" ID="13136" CTM="0.7071 0.7071 -0.7071 0.7071 0 50" Alpha="51">)"
    R"(<ofd:FillColor Value="170 160 165"/><ofd:TextCode X="10" Y="10" DeltaX="8 8 8">保密资料</ofd:TextCode></ofd:TextObject>)"
    R"(<ofd:ImageObject ID="171" ResourceID="170" Boundary="0 0 60 60" CTM="40 0 0 30 0 0" Alpha="135"/>)"
    R"(</ofd:Appearance></ofd:Annot>)";

// Reads three annotations as producers write them, checks the fields each keeps, then writes the
// page and reads it back equal.
TEST(AnnotationBindingTest, ReadsAProducersFileAndWritesItBack) {
  auto page = from_xml<PageAnnotation>(page_annot(kProducerAnnots));
  ASSERT_TRUE(page) << page.error().display();
  ASSERT_EQ(page->annotations.size(), 3u);

  const Annotation& stamp = page->annotations[0];
  EXPECT_EQ(stamp.id, "91");
  EXPECT_EQ(stamp.annot_type, "Stamp");
  EXPECT_EQ(stamp.subtype, "SignatureInFile");
  EXPECT_EQ(stamp.parameters.parameters,
            (std::vector<Parameter>{{"fp.NativeSign", "original_invoice", {}}}));
  ASSERT_TRUE(stamp.appearance);
  EXPECT_TRUE(stamp.appearance->objects.empty());
  // boundary() parses the appearance's text box into its four numbers.
  EXPECT_EQ(stamp.boundary(), (Boundary{4.5, 104, 115, 20}));
  EXPECT_FALSE(stamp.creator);
  EXPECT_FALSE(stamp.read_only);  // absent, not false

  const Annotation& link = page->annotations[1];
  // ReadOnly="false" gives a set optional holding false, unlike the stamp, where the attribute is
  // absent.
  EXPECT_EQ(link.read_only, false);
  EXPECT_FALSE(link.no_rotate);
  ASSERT_EQ(link.appearance->objects.size(), 1u);
  const auto* path = std::get_if<PathObject>(&link.appearance->objects[0].value);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->stroke, false);
  // Visible is no field of the path binding, so it lands in extras as an attribute, and the
  // Actions element is kept whole as text.
  EXPECT_EQ(path->extras.attributes(),
            (std::vector<std::pair<std::string, std::string>>{{"Visible", "false"}}));
  ASSERT_EQ(path->extras.elements().size(), 1u);
  EXPECT_TRUE(path->extras.elements()[0].starts_with("<Actions><Action Event=\"CLICK\">"));

  const Annotation& watermark = page->annotations[2];
  EXPECT_EQ(watermark.creator, "OFD R&W");
  EXPECT_EQ(watermark.last_mod_date, "2020-10-21");
  // Subtype is lenient: the missing attribute reads as the empty string instead of failing.
  EXPECT_EQ(watermark.subtype, "");
  EXPECT_TRUE(watermark.parameters.parameters.empty());
  const auto& objects = watermark.appearance->objects;
  ASSERT_EQ(objects.size(), 3u);
  // Document order is kept: two text objects, then the image, not grouped by kind.
  EXPECT_EQ(objects[0].id(), "13135");
  EXPECT_EQ(objects[1].id(), "13136");
  EXPECT_EQ(objects[2].id(), "171");
  EXPECT_TRUE(std::holds_alternative<ImageObject>(objects[2].value));
  EXPECT_EQ(std::get<TextObject>(objects[1].value).text_codes[0].text, "保密资料");

  auto xml = to_xml(*page);
  ASSERT_TRUE(xml);
  // The standard's attribute order; what a file left out stays out.
  EXPECT_TRUE(xml->starts_with(std::string(kHead) +
                               R"(<ofd:Annot ID="91" Type="Stamp" Subtype="SignatureInFile">)"
                               R"(<ofd:Parameters><ofd:Parameter Name="fp.NativeSign">original_invoice</ofd:Parameter></ofd:Parameters>)"
                               R"(<ofd:Appearance Boundary="4.5 104 115 20"/></ofd:Annot>)"
                               R"(<ofd:Annot ID="421" Type="Link" Subtype="None" ReadOnly="false">)"
                               R"(<ofd:Appearance Boundary="32.0146 34.6781 153.2114 8.4667"><ofd:PathObject ID="422" )"))
      << *xml;
  // Written in the binding's order ID, Type, Creator, LastModDate, whatever the file's order was,
  // with & escaped again.
  EXPECT_NE(xml->find(R"(<ofd:Annot ID="13133" Type="Watermark" Creator="OFD R&amp;W" LastModDate="2020-10-21">)"
                      R"(<ofd:Appearance Boundary="0 0 210 297"><ofd:TextObject ID="13135" )"),
            std::string::npos)
      << *xml;
  // The attribute kept in the path's extras is written back.
  EXPECT_NE(xml->find(R"(Visible="false")"), std::string::npos);
  EXPECT_NE(xml->find(R"(</ofd:TextObject><ofd:ImageObject ID="171" )"), std::string::npos);
  EXPECT_TRUE(xml->ends_with("</ofd:Appearance></ofd:Annot></ofd:PageAnnot>"));
  EXPECT_EQ(from_xml<PageAnnotation>(*xml).value(), *page);
}

// Sets every field of one annotation, empties included, and checks the exact text written.
TEST(AnnotationBindingTest, WritesEveryFieldInTheStandardOrder) {
  Annotation note;
  note.id = "annot_0";
  note.annot_type = "highlight";  // no kind of the catalogue; kept as given
  note.subtype = "Highlight";
  note.creator = "";
  note.last_mod_date = "2024-01-02T03:04:05Z";
  note.read_only = true;
  note.no_rotate = false;
  note.remark = "";
  // Three parameter values: text, none and empty. The last two are written as the same
  // self-closing element.
  note.parameters.parameters = {{"width", "2", {}}, {"none", std::nullopt, {}}, {"empty", "", {}}};
  note.appearance = Appearance{"0 0 100 50", {ContentObject{PathObject{}}}, {}};
  // Extra attributes are written after all bound attributes, as NoRotate then Visible below shows.
  note.extras.attributes() = {{"Visible", "true"}};
  PageAnnotation page;
  page.push_annotation(note);

  auto xml = to_xml(page);
  ASSERT_TRUE(xml);
  // A set but empty Creator or Remark is still written. A default PathObject writes an empty
  // Boundary and an empty AbbreviatedData.
  EXPECT_EQ(*xml, page_annot(
                      R"(<ofd:Annot ID="annot_0" Type="highlight" Subtype="Highlight" Creator="" )"
                      R"(LastModDate="2024-01-02T03:04:05Z" ReadOnly="true" NoRotate="false" Visible="true">)"
                      R"(<ofd:Remark/><ofd:Parameters><ofd:Parameter Name="width">2</ofd:Parameter>)"
                      R"(<ofd:Parameter Name="none"/><ofd:Parameter Name="empty"/></ofd:Parameters>)"
                      R"(<ofd:Appearance Boundary="0 0 100 50"><ofd:PathObject Boundary=""><ofd:AbbreviatedData/>)"
                      R"(</ofd:PathObject></ofd:Appearance></ofd:Annot>)"));

  auto back = from_xml<PageAnnotation>(*xml);
  ASSERT_TRUE(back) << back.error().display();
  // An empty value comes back as none: an empty element holds no text.
  note.parameters.parameters[2].value.reset();
  // After the reset the note compares equal. The empty Creator and Remark come back as set
  // empties, not as none.
  EXPECT_EQ(back->annotations, std::vector<Annotation>{note});
  EXPECT_EQ(back->annotations[0].creator, "");
  EXPECT_EQ(back->annotations[0].remark, "");

  // A new annotation without parameters writes neither Parameters nor an
  // empty Subtype.
  Annotation bare;
  bare.id = "1";
  bare.annot_type = "Stamp";
  bare.appearance = Appearance{"0 0 1 1", {}, {}};
  // In memory the default Subtype "" and empty Parameters are present; the write below leaves both
  // out.
  EXPECT_EQ(debug_text(bare),
            R"(Annotation { @ID: "1", @Type: "Stamp", @Subtype: "", @Creator: None, @LastModDate: None, )"
            R"(@ReadOnly: None, @NoRotate: None, Remark: None, Parameters: Parameters { Parameter: [] }, )"
            R"(Appearance: Appearance { @Boundary: "0 0 1 1", $value: [] } })");
  bare.appearance.reset();
  // With no appearance and only the two required attributes, the Annot is self-closing.
  EXPECT_EQ(to_xml(PageAnnotation{{bare}, {}}).value(),
            page_annot(R"(<ofd:Annot ID="1" Type="Stamp"/>)"));
  // An empty page writes a self-closing root.
  EXPECT_EQ(to_xml(PageAnnotation{}).value(),
            R"(<?xml version="1.0" encoding="UTF-8"?><ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016"/>)");
}

// Checks what counts as a flag, which text is trimmed, and how blank parameter text reads.
TEST(AnnotationBindingTest, ReadsFlagsTextsAndParametersAsTheStandardAllows) {
  // Subtype="" reads as empty and is left out on writing; the round trip still compares equal.
  auto page = round_trip<PageAnnotation>(page_annot(
      R"(<Annot ID="1" Type="Text" Subtype="" ReadOnly="yes" NoRotate="1" Creator=" me ">)"
      R"(<Remark>  note  </Remark><Parameters>)"
      R"(<Parameter Name="blank">   </Parameter>)"
      R"(<Parameter Name="trimmed"> b </Parameter><Parameter Name="bare"/></Parameters></Annot>)"
      R"(<Annot ID="2" Type="Text"><Parameters/></Annot>)"));
  ASSERT_EQ(page.annotations.size(), 2u);
  const Annotation& first = page.annotations[0];
  // "yes" and "1" read as true and are written back as "true", as checked below.
  EXPECT_EQ(first.read_only, true);
  EXPECT_EQ(first.no_rotate, true);
  EXPECT_EQ(first.creator, " me ");  // attribute values are not trimmed
  EXPECT_EQ(first.remark, "note");   // element text is
  // Whitespace-only text trims to nothing and so reads as no value, like a self-closing Parameter.
  EXPECT_EQ(first.parameters.parameters,
            (std::vector<Parameter>{{"blank", std::nullopt, {}},
                                    {"trimmed", "b", {}},
                                    {"bare", std::nullopt, {}}}));
  // An empty Parameters element reads the same as an absent one.
  EXPECT_TRUE(page.annotations[1].parameters.parameters.empty());
  const std::string xml = to_xml(page).value();
  EXPECT_NE(xml.find(R"(ReadOnly="true" NoRotate="true")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<ofd:Parameter Name="blank"/><ofd:Parameter Name="trimmed">b</ofd:Parameter>)"),
            std::string::npos);

  // Text in a CDATA section is taken as it stands.
  auto cdata = from_xml<PageAnnotation>(page_annot(
      R"(<Annot ID="1" Type="Text"><Parameters><Parameter Name="c"><![CDATA[ a ]]></Parameter></Parameters></Annot>)"));
  ASSERT_TRUE(cdata) << cdata.error().display();
  // The CDATA text keeps its spaces, unlike the trimmed " b " above.
  EXPECT_EQ(cdata->annotations[0].parameters.parameters[0].value, " a ");
}

// Objects of different kinds interleave and keep their order; an unknown attribute on Appearance
// goes to extras.
TEST(AnnotationBindingTest, AppearancesHoldAnyObjectsInOrder) {
  auto page = round_trip<PageAnnotation>(page_annot(
      R"(<Annot ID="1" Type="Stamp"><Appearance Boundary="0 0 50 50" Extra="kept">)"
      R"(<PathObject ID="2" Boundary="0 0 1 1"><AbbreviatedData>M 0 0</AbbreviatedData></PathObject>)"
      R"(<CompositeObject ID="3" Boundary="0 0 50 50" ResourceID="9"/>)"
      R"(<PathObject ID="4" Boundary="0 0 1 1"><AbbreviatedData>L 1 1</AbbreviatedData></PathObject>)"
      R"(<PageBlock ID="5"><TextObject ID="6" Boundary="0 0 5 5" Font="1" Size="3"><TextCode> </TextCode></TextObject></PageBlock>)"
      R"(</Appearance></Annot>)"));
  ASSERT_EQ(page.annotations.size(), 1u);
  const Appearance& appearance = *page.annotations[0].appearance;
  std::vector<std::string> ids;
  for (const ContentObject& object : appearance.objects) ids.push_back(object.id());
  // The PageBlock counts as one object with ID 5; the TextObject inside it is not listed at this
  // level.
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "3", "4", "5"}));
  EXPECT_TRUE(std::holds_alternative<CompositeObject>(appearance.objects[1].value));
  EXPECT_EQ(appearance.extras.attributes(),
            (std::vector<std::pair<std::string, std::string>>{{"Extra", "kept"}}));
}

// Reads an index with whitespace between elements, one entry with PageID and one without, and
// checks the compact text written.
TEST(AnnotationIndexBindingTest, ReadsAProducersIndexAndWritesItBack) {
  // Indented, with a byte-order mark, as one producer writes it.
  auto index = round_trip<PageAnnotRefs>(
      "\xEF\xBB\xBF" R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Page PageID="10">
    <ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc>
  </ofd:Page>
  <ofd:Page>
    <ofd:FileLoc>/Doc_0/Pages/Page_1/Annotation.xml</ofd:FileLoc>
  </ofd:Page>
</ofd:Annotations>)");
  // Each entry is FileLoc, PageID and extras; the second entry has no PageID, hence std::nullopt.
  EXPECT_EQ(index.pages, (std::vector<PageAnnotRef>{{"Page_0/Annotation.xml", "10", {}},
                                                     {"/Doc_0/Pages/Page_1/Annotation.xml",
                                                      std::nullopt,
                                                      {}}}));
  EXPECT_EQ(debug_text(index),
            R"(PageAnnotRefs { Page: [PageAnnotRef { FileLoc: "Page_0/Annotation.xml", @PageID: "10" }, )"
            R"(PageAnnotRef { FileLoc: "/Doc_0/Pages/Page_1/Annotation.xml", @PageID: None }] })");
  // The byte-order mark, indentation and line breaks are not written back.
  EXPECT_EQ(to_xml(index).value(),
            R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">)"
            R"(<ofd:Page PageID="10"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>)"
            R"(<ofd:Page><ofd:FileLoc>/Doc_0/Pages/Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>)"
            R"(</ofd:Annotations>)");

  // An empty root reads to no pages, since Page is defaulted, and writes self-closing.
  auto empty = round_trip<PageAnnotRefs>(R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"/>)");
  EXPECT_TRUE(empty.pages.empty());
  EXPECT_EQ(to_xml(empty).value(),
            R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"/>)");
}

// An annotation that does not read costs only itself: it is set aside with
// the binding's message and kept for writing back; the annotations beside
// it read. Only what breaks the list itself fails the part.
TEST(AnnotationBindingTest, AnAnnotationThatDoesNotReadCostsOnlyItself) {
  // Pairs one unreadable Annot with the reason it should be set aside under.
  struct Case {
    std::string_view annot;
    std::string_view message;
  };
  // Failures from attributes, duplicates, parameter content, unknown object kinds and object
  // codecs, such as a CTM of five numbers, all stay within the one Annot.
  const Case cases[] = {
      {R"(<Annot Type="Stamp"/>)", "missing field `@ID`"},
      {R"(<Annot ID="1"/>)", "missing field `@Type`"},
      {R"(<Annot ID="1" Type="T" ReadOnly=""/>)", "Invalid boolean value ''"},
      {R"(<Annot ID="1" Type="T" NoRotate="TRUE "/>)", "Invalid boolean value 'TRUE '"},
      {R"(<Annot ID="1" ID="2" Type="T"/>)", "duplicate attribute `ID`"},
      {R"(<Annot ID="1" Type="T"><Appearance/></Annot>)", "missing field `@Boundary`"},
      {R"(<Annot ID="1" Type="T"><Appearance Boundary="0 0 1 1"/><Appearance Boundary="0 0 1 1"/></Annot>)",
       "duplicate field `Appearance`"},
      {R"(<Annot ID="1" Type="T"><Parameters/><Parameters/></Annot>)", "duplicate field `Parameters`"},
      {R"(<Annot ID="1" Type="T"><Parameters><Parameter>x</Parameter></Parameters></Annot>)",
       "missing field `@Name`"},
      {R"(<Annot ID="1" Type="T"><Parameters><Parameter Name="a"><b/></Parameter></Parameters></Annot>)",
       "unexpected start tag `<b>` where text is expected"},
      {R"(<Annot ID="1" Type="T"><Appearance Boundary="0 0 1 1"><Rectangle/></Appearance></Annot>)",
       "unknown variant `Rectangle`, expected one of `TextObject`, `PathObject`, `ImageObject`, "
       "`CompositeObject`, `PageBlock`"},
      {R"(<Annot ID="1" Type="T"><Appearance Boundary="0 0 1 1"><TextObject Boundary="0 0 1 1" Font="1"/></Appearance></Annot>)",
       "missing field `@Size`"},
      {R"(<Annot ID="1" Type="T"><Appearance Boundary="0 0 1 1"><ImageObject Boundary="0 0 1 1" CTM="1 0 0 1 0"/></Appearance></Annot>)",
       "矩阵需要6个数值"},
  };
  // A readable Annot with ID 9 follows each bad one, to show that reading goes on past it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.annot);
    const std::string text = "<PageAnnot>" + std::string(c.annot) +
                             R"(<Annot ID="9" Type="Link"/></PageAnnot>)";
    std::vector<UnreadElement> unread;
    auto list = from_xml<PageAnnotation>(text, unread);
    ASSERT_TRUE(list) << list.error().display();
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].element, "Annot");
    // The reason is the inner message alone, without the from_xml prefix.
    EXPECT_EQ(unread[0].reason, c.message);
    ASSERT_EQ(list->annotations.size(), 1u);
    EXPECT_EQ(list->annotations[0].id, "9");
    // The set-aside element is kept in the page's extras, so the write below puts it back and the
    // page reads back equal.
    ASSERT_EQ(list->extras.set_aside().size(), 1u);
    auto again = from_xml<PageAnnotation>(to_xml(*list).value());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *list);
  }
  // The ID of a set-aside annotation is noted when it has one.
  std::vector<UnreadElement> unread;
  ASSERT_TRUE(from_xml<PageAnnotation>(R"(<PageAnnot><Annot ID="4"/></PageAnnot>)", unread));
  // Each UnreadElement holds the element name, its noted ID and the reason.
  EXPECT_EQ(unread, (std::vector<UnreadElement>{{"Annot", "4", "missing field `@Type`"}}));

  // An index entry the same way.
  unread.clear();
  auto index = from_xml<PageAnnotRefs>(
      R"(<Annotations><Page PageID="1"/><Page><FileLoc>a.xml</FileLoc></Page></Annotations>)",
      unread);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->pages.size(), 1u);
  // The noted ID is empty although the Page has a PageID; the Page without FileLoc is dropped from
  // pages.
  EXPECT_EQ(unread, (std::vector<UnreadElement>{{"Page", "", "missing field `FileLoc`"}}));
}

TEST(AnnotationBindingTest, FailsWithTheBindingMessages) {
  // The Other element between the two Annots makes the second a repeated field, which fails the
  // whole page instead of being set aside.
  EXPECT_EQ(error_of(R"(<Annot ID="1" Type="T"/><Other/><Annot ID="2" Type="T"/>)"),
            std::string(kPrefix) + "duplicate field `Annot`");
  // Malformed XML fails with the parser's message, whatever it is.
  EXPECT_TRUE(error_of(R"(<Annot ID="1" Type="T">)").starts_with(kPrefix));
}

}  // namespace
}  // namespace tessaly::xml
