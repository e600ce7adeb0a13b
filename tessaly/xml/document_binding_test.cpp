// Tests of the Document.xml binding.
#include "tessaly/xml/document_binding.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly::xml {
namespace {

// The whole text display() gives a failed read: the error kind, then the prefix from_xml
// documents, then the reader's message. Each expected message below is compared in full after it.
constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";

// Reads Document.xml text into its root record through the from_xml instantiation in
// document_binding.cpp.
Result<DocumentRoot> read(std::string_view text) { return from_xml<DocumentRoot>(text); }

// Gives "(read)" when the text reads, so a case that was expected to fail shows that marker in the
// comparison instead of calling error() on a value.
std::string error_of(std::string_view text) {
  auto root = read(text);
  return root ? std::string("(read)") : root.error().display();
}

// As producers write it: the page list before the common data, template
// pages among the other common data, no document resources, an outline the
// binding does not name, parts given by their paths, one bookmark container.
constexpr std::string_view kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:Pages><ofd:Page ID="1" BaseLoc="/Doc_0/Pages/Page_0/Content.xml"></ofd:Page>
<ofd:Page ID="55" BaseLoc="Pages/Page_Insert_55_2/Content.xml"></ofd:Page>
</ofd:Pages>
<ofd:CommonData><ofd:TemplatePage ID="2" BaseLoc="Tpls/Tpl_0/Content.xml" ZOrder="Background"></ofd:TemplatePage>
<ofd:PageArea><ofd:PhysicalBox>0.000000 0.000000 209.956389 297.027602</ofd:PhysicalBox>
</ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
<ofd:TemplatePage BaseLoc="Tpls/Tpl_1/Content.xml" ID="57"></ofd:TemplatePage>
<ofd:MaxUnitID>104</ofd:MaxUnitID>
</ofd:CommonData>
<ofd:Outlines><ofd:OutlineElem Title="One"/></ofd:Outlines>
<ofd:Bookmarks><ofd:Bookmark Name="sign"><ofd:Dest Type="XYZ" PageID="1" Left="10.50" Top="0"/></ofd:Bookmark></ofd:Bookmarks>
<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>
<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>
<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>
</ofd:Document>)";

// The input has Pages before CommonData and TemplatePage split by other children. The written form
// follows the child_order arrays, so CommonData comes first and MaxUnitID leads inside it, and
// elements with no children are written self-closing.
TEST(DocumentBindingTest, ReadsAProducersDocumentRootAndWritesTheStandardForm) {
  auto root = read(kDocument);
  ASSERT_TRUE(root) << root.error().display();

  DocumentRoot expected;
  CommonData& common = expected.common_data;
  // Only PhysicalBox is present, so the application and content boxes stay empty.
  common.page_area.emplace().physical_box = "0.000000 0.000000 209.956389 297.027602";
  common.public_res = {"PublicRes.xml"};
  common.max_unit_id = 104;
  // Both TemplatePage elements join one list in document order, because kScatteredList sets merge.
  // The second gives BaseLoc before ID and has no ZOrder.
  common.template_pages = {{"2", "Tpls/Tpl_0/Content.xml", "Background", {}},
                           {"57", "Tpls/Tpl_1/Content.xml", std::nullopt, {}}};
  expected.page_refs.pages = {{"1", "/Doc_0/Pages/Page_0/Content.xml", std::nullopt, {}},
                              {"55", "Pages/Page_Insert_55_2/Content.xml", std::nullopt, {}}};
  Bookmark sign;
  sign.name = "sign";
  sign.dest.page_id = "1";
  sign.dest.left = 10.5;
  sign.dest.top = 0;
  // Type has no row in BookmarkDest's table, so it is kept as an extra attribute. It is written
  // after the known attributes, and "10.50" comes back as 10.5.
  sign.dest.extras.attributes() = {{"Type", "XYZ"}};
  expected.bookmarks = std::vector<Bookmark>{sign};
  expected.annotations_path = "Annots/Annotations.xml";
  // A text-only Attachments element fills the kPartPath row that comes first, so the attachments
  // list stays empty. Annotations reaches its path field through kOptional alone.
  expected.attachments_path = "Attachs/Attachments.xml";
  expected.custom_tags_path = "Tags/CustomTags.xml";
  // Outlines has no row, so it is kept whole with its prefix removed. On writing it goes back
  // between Pages and Bookmarks, as child_order places it, with the prefix restored.
  expected.extras.elements() = {R"(<Outlines><OutlineElem Title="One"/></Outlines>)"};
  EXPECT_EQ(*root, expected);

  auto xml = to_xml(*root);
  ASSERT_TRUE(xml);
  EXPECT_EQ(
      *xml,
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData>)"
      R"(<ofd:MaxUnitID>104</ofd:MaxUnitID><ofd:PageArea>)"
      R"(<ofd:PhysicalBox>0.000000 0.000000 209.956389 297.027602</ofd:PhysicalBox></ofd:PageArea>)"
      R"(<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>)"
      R"(<ofd:TemplatePage ID="2" BaseLoc="Tpls/Tpl_0/Content.xml" ZOrder="Background"/>)"
      R"(<ofd:TemplatePage ID="57" BaseLoc="Tpls/Tpl_1/Content.xml"/></ofd:CommonData>)"
      R"(<ofd:Pages><ofd:Page ID="1" BaseLoc="/Doc_0/Pages/Page_0/Content.xml"/>)"
      R"(<ofd:Page ID="55" BaseLoc="Pages/Page_Insert_55_2/Content.xml"/></ofd:Pages>)"
      R"(<ofd:Outlines><ofd:OutlineElem Title="One"/></ofd:Outlines>)"
      R"(<ofd:Bookmarks><ofd:Bookmark Name="sign"><ofd:Dest PageID="1" Left="10.5" Top="0" Type="XYZ"/>)"
      R"(</ofd:Bookmark></ofd:Bookmarks><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>)"
      R"(<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>)"
      R"(<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments></ofd:Document>)");
  // The written text reads back to the same record, so the reordering loses nothing.
  EXPECT_EQ(read(*xml).value(), expected);
}

// Here each attachment and each top bookmark is its own element, with no container. DocumentRes
// repeats, and MaxUnitID has leading zeros.
TEST(DocumentBindingTest, ReadsTheOneElementPerItemForms) {
  auto root = read(
      R"(<Document><CommonData><PageArea><PhysicalBox>0 0 210 297</PhysicalBox></PageArea>)"
      R"(<PublicRes>P.xml</PublicRes><DocumentRes>D1.xml</DocumentRes><DocumentRes>D2.xml</DocumentRes>)"
      R"(<MaxUnitID>007</MaxUnitID></CommonData><Pages/>)"
      R"(<Attachments ID="a1"><Name>n</Name><Size>12</Size></Attachments><Attachments ID="a2"/>)"
      R"(<Bookmarks Name="top"><Dest PageID="1"/><Bookmark Name="mid"><Dest PageID="2"/>)"
      R"(<Bookmark Name="low"><Dest PageID="3" Zoom="2"/></Bookmark></Bookmark></Bookmarks>)"
      R"(<Bookmarks Name="second"><Dest PageID="4"/></Bookmarks></Document>)");
  ASSERT_TRUE(root) << root.error().display();
  // "007" reads as 7 under the lenient MaxUnitID row.
  EXPECT_EQ(root->common_data.max_unit_id, 7u);
  EXPECT_EQ(root->common_data.document_res, (std::vector<std::string>{"D1.xml", "D2.xml"}));
  // An empty Pages element gives an empty list, because the Page row is defaulted.
  EXPECT_TRUE(root->page_refs.pages.empty());
  ASSERT_TRUE(root->attachments);
  ASSERT_EQ(root->attachments->size(), 2u);
  EXPECT_EQ(root->attachments->at(0).size, 12u);
  // Attachments elements that carry attributes and children are not text-only, so the path row
  // leaves them to the list row.
  EXPECT_FALSE(root->attachments_path);
  ASSERT_TRUE(root->bookmarks);
  ASSERT_EQ(root->bookmarks->size(), 2u);
  // top holds mid and mid holds low: the Bookmark row reads children recursively.
  const Bookmark& low = root->bookmarks->at(0).children->at(0).children->at(0);
  EXPECT_EQ(low.name, "low");
  EXPECT_EQ(low.dest.zoom, 2.0);

  // Writing uses the Bookmarks container form. Attachments stay one element per item, since that
  // row names no container item.
  auto xml = to_xml(*root);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find("<ofd:Pages/>"), std::string::npos);
  EXPECT_NE(xml->find(R"(<ofd:Bookmarks><ofd:Bookmark Name="top"><ofd:Dest PageID="1"/>)"
                      R"(<ofd:Bookmark Name="mid">)"),
            std::string::npos);
  EXPECT_NE(xml->find(R"(<ofd:Attachments ID="a1"><ofd:Name>n</ofd:Name><ofd:Size>12</ofd:Size>)"
                      R"(</ofd:Attachments><ofd:Attachments ID="a2"/>)"),
            std::string::npos);
  EXPECT_EQ(read(*xml).value(), *root);
}

// The 2024 national e-invoice has no page area: each page carries its own.
// A page area may also lack its physical box. Absent stays absent.
TEST(DocumentBindingTest, APageAreaOrItsPhysicalBoxMayBeMissing) {
  // common holds the children of CommonData; area says whether a page area is expected after
  // reading.
  struct Case {
    std::string_view common;
    bool area;
  };
  const Case cases[] = {
      {"<MaxUnitID>1</MaxUnitID>", false},
      {"<PageArea/><MaxUnitID>1</MaxUnitID>", true},
      {"<PageArea><ApplicationBox>0 0 9 9</ApplicationBox></PageArea>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.common);
    auto root = read("<Document><CommonData>" + std::string(c.common) +
                     "</CommonData><Pages/></Document>");
    ASSERT_TRUE(root) << root.error().display();
    EXPECT_EQ(root->common_data.page_area.has_value(), c.area);
    if (c.area) {
      // A page area without a PhysicalBox reads with physical_box empty, not defaulted.
      EXPECT_FALSE(root->common_data.page_area->physical_box);
    }
    const std::string xml = to_xml(*root).value();
    // An absent box is never written, not even as an empty element. The third case also lacks
    // MaxUnitID and still reads.
    EXPECT_EQ(xml.find("PhysicalBox"), std::string::npos) << xml;
    EXPECT_EQ(read(xml).value(), *root);
  }
}

TEST(DocumentBindingTest, RefusesBookmarksNestedTooDeep) {
  // Builds `levels` bookmarks, each nested in the one before it, inside one Bookmarks container.
  auto nested = [](int levels) {
    std::string text =
        R"(<Document><CommonData><PageArea><PhysicalBox>0 0 1 1</PhysicalBox></PageArea>)"
        R"(<MaxUnitID>1</MaxUnitID></CommonData><Pages/><Bookmarks>)";
    for (int i = 0; i < levels; ++i) text += R"(<Bookmark Name="b"><Dest PageID="1"/>)";
    for (int i = 0; i < levels; ++i) text += "</Bookmark>";
    return text + "</Bookmarks></Document>";
  };
  // depth_of counts the outermost bookmark as level 1. So 64 nested levels read, and 65 fail with
  // the message naming 64.
  EXPECT_TRUE(read(nested(64))) << error_of(nested(64));
  EXPECT_EQ(error_of(nested(65)), std::string(kPrefix) + "nesting deeper than 64 levels");
}

TEST(DocumentBindingTest, FailsWithTheReadersMessages) {
  constexpr std::string_view kCommon =
      R"(<CommonData><PageArea><PhysicalBox>0 0 1 1</PhysicalBox></PageArea><MaxUnitID>1</MaxUnitID></CommonData>)";
  // Wraps body after a valid CommonData, so each case reaches the field it tests.
  auto doc = [&](std::string_view body) {
    return "<Document>" + std::string(kCommon) + std::string(body) + "</Document>";
  };
  struct Case {
    std::string text;
    std::string_view message;
  };
  // Fields are checked in table order, so an empty Document reports CommonData first. 4294967296
  // is one past the largest 32-bit unsigned value. Page items split by another element count as a
  // duplicate field, because the Page row does not merge. An empty Left fails the float parse.
  const Case cases[] = {
      {"<Document/>", "missing field `CommonData`"},
      {"<Document>" + std::string(kCommon) + "</Document>", "missing field `Pages`"},
      {"<Document><CommonData><PageArea><PhysicalBox>0 0 1 1</PhysicalBox></PageArea>"
       "<MaxUnitID>4294967296</MaxUnitID></CommonData><Pages/></Document>",
       "number too large to fit in target type"},
      {"<Document><CommonData><PageArea><PhysicalBox>0 0 1 1</PhysicalBox></PageArea>"
       "<MaxUnitID/></CommonData><Pages/></Document>",
       "cannot parse integer from empty string"},
      {doc(R"(<Pages><Page ID="1"/></Pages>)"), "missing field `@BaseLoc`"},
      {doc(R"(<Pages><Page ID="1" BaseLoc="a"/><X/><Page ID="2" BaseLoc="b"/></Pages>)"),
       "duplicate field `Page`"},
      {doc(R"(<Pages/><Pages/>)"), "duplicate field `Pages`"},
      {doc(R"(<Pages/><Bookmarks><Bookmark Name="b"/></Bookmarks>)"), "missing field `Dest`"},
      {doc(R"(<Pages/><Bookmarks><Bookmark Name="b"><Dest/></Bookmark></Bookmarks>)"),
       "missing field `@PageID`"},
      {doc(R"(<Pages/><Bookmarks><Bookmark Name="b"><Dest PageID="1" Left=""/></Bookmark></Bookmarks>)"),
       "cannot parse float from empty string"},
      {doc(R"(<Pages/><Attachments ID="a"><Size/></Attachments>)"),
       "cannot parse integer from empty string"},
  };
  // Each case is reported as the full prefix followed by its own message.
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), std::string(kPrefix) + std::string(c.message)) << c.text;
  }
}

}  // namespace
}  // namespace tessaly::xml
