// The check of saved parts finds each departure from the standard's forms
// in the parts a save rewrote, and only there.
#include "tessaly/document/saved_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include <string>
#include <utility>
#include <vector>

#include "tessaly/document/schema_check.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/parts.h"
#include "tessaly/document/testdata/replaced.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kDocument = "Doc_0/Document.xml";
constexpr const char* kPage = "Doc_0/Pages/Page_0/Content.xml";
constexpr const char* kAnnots = "Doc_0/Annots/Page_0/Annotation.xml";
constexpr const char* kIndex = "Doc_0/Annots/Annotations.xml";

constexpr const char* kContent =
    R"(<ofd:Content><ofd:Layer ID="2"><ofd:TextObject ID="4" Boundary="0 0 10 5" Font="3" Size="3">)"
    R"(<ofd:FillColor Value="0 0 255"/><ofd:TextCode X="0" Y="3">a</ofd:TextCode></ofd:TextObject>)"
    "</ofd:Layer></ofd:Content>";

// A package in the standard's forms.
Entries package() {
  return {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {kDocument,
       parts::xml("Document",
                  "<ofd:CommonData><ofd:MaxUnitID>20</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297"
                  "</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                  R"(<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>)"
                  "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>")},
      {"Doc_0/PublicRes.xml",
       parts::xml("Res",
                  R"(<ofd:Fonts><ofd:Font ID="3" FontName="宋体"/></ofd:Fonts><ofd:MultiMedias>)"
                  R"(<ofd:MultiMedia ID="5" Type="Image" Format="PNG"><ofd:MediaFile>a.png</ofd:MediaFile>)"
                  "</ofd:MultiMedia></ofd:MultiMedias>",
                  R"( BaseLoc="Res")")},
      // A page's own resources, which the document does not read.
      {"Doc_0/Pages/Page_0/Res.xml",
       parts::xml("Res", R"(<ofd:Fonts><ofd:Font ID="15" FontName="宋体"/></ofd:Fonts>)")},
      {kPage, parts::xml("Page", kContent)},
      {kIndex, parts::annotations({{"1", "Page_0/Annotation.xml"}})},
      {kAnnots, parts::xml("PageAnnot", R"(<ofd:Annot ID="9" Type="Highlight" Creator="me" LastModDate="2026-01-01">)"
                                        R"(<ofd:Appearance Boundary="0 0 10 5"><ofd:PathObject ID="10" )"
                                        R"(Boundary="0 0 10 5"><ofd:FillColor Value="255 255 0" Alpha="110"/>)"
                                        "<ofd:AbbreviatedData>M 0 0 L 10 0</ofd:AbbreviatedData></ofd:PathObject>"
                                        "</ofd:Appearance></ofd:Annot>")},
  };
}

TEST(SavedFormsTest, FindsEachDepartureInARewrittenPart) {
  struct Case {
    const char* part;
    const char* from;
    const char* to;
    std::string fault;
  };
  const Case cases[] = {
      {kAnnots, R"(Annot ID="9")", R"(Annot ID="6019dfba-1c2d-4e5f-8a9b-0c1d2e3f4a5b")",
       "Annot ID 6019dfba-1c2d-4e5f-8a9b-0c1d2e3f4a5b is no unsigned integer"},
      {kAnnots, R"(PathObject ID="10")", R"(PathObject ID="path_1097")", "PathObject ID path_1097 is no unsigned integer"},
      {kAnnots, R"(PathObject ID="10")", R"(PathObject ID="21")", "PathObject ID 21 is above MaxUnitID 20"},
      {kAnnots, R"(PathObject ID="10")", R"(PathObject ID="4")", "PathObject ID 4 is held by 2 elements"},
      {kAnnots, R"(Value="255 255 0")", R"(Value="#FFFF00")", R"(FillColor Value "#FFFF00" is not the standard's numbers)"},
      {kAnnots, R"(Value="255 255 0")", R"(Value="255 256 0")", R"(FillColor Value "255 256 0" is not the standard's numbers)"},
      {kAnnots, R"(<ofd:FillColor Value="255 255 0" Alpha="110"/><ofd:AbbreviatedData>M 0 0 L 10 0</ofd:AbbreviatedData>)",
       R"(<ofd:AbbreviatedData>M 0 0 L 10 0</ofd:AbbreviatedData><ofd:FillColor Value="255 255 0" Alpha="110"/>)",
       "PathObject: FillColor after AbbreviatedData"},
      {kAnnots, R"( Creator="me")", R"( Creator="me" Color="red")",
       "Annot has an attribute the standard does not give it: Color"},
      {kPage, R"(Font="3")", R"(Font="1")", "TextObject Font 1 names no Font"},
      {kPage, R"(Layer ID="2")", R"(Layer ID="2" DrawParam="8")", "Layer DrawParam 8 names no DrawParam"},
      {kPage, R"(<ofd:FillColor Value="0 0 255"/><ofd:TextCode X="0" Y="3">a</ofd:TextCode>)",
       R"(<ofd:TextCode X="0" Y="3">a</ofd:TextCode><ofd:FillColor Value="0 0 255"/>)",
       "TextObject: FillColor after TextCode"},
      {kPage, "<ofd:TextCode X=\"0\" Y=\"3\">a</ofd:TextCode>", "<TextCode X=\"0\" Y=\"3\">a</TextCode>",
       R"(TextCode without the prefix "ofd" of its part)"},
      {kPage, R"( xmlns:ofd="http://www.ofdspec.org/2016")", "",
       R"(the root binds its prefix to "", not "http://www.ofdspec.org/2016")"},
      {kPage, R"( xmlns:ofd="http://www.ofdspec.org/2016")", R"( xmlns:ofd="http://www.ofdspec.org")",
       R"(the root binds its prefix to "http://www.ofdspec.org", not "http://www.ofdspec.org/2016")"},
      {kAnnots, R"(Type="Highlight")", R"(Type="Underline")", R"(Annot Type "Underline" is none of the standard's five)"},
      {kAnnots, R"(LastModDate="2026-01-01")", R"(LastModDate="2026-12-15T17:14:07.322811328+00:00")",
       R"(Annot LastModDate "2026-12-15T17:14:07.322811328+00:00" is no yyyy-MM-dd)"},
      {"OFD.xml", "</ofd:Title>", "</ofd:Title><ofd:ModDate>2026-12-15T17:14:07+00:00</ofd:ModDate>",
       R"(ModDate "2026-12-15T17:14:07+00:00" is no yyyy-MM-dd)"},
      {kAnnots, R"(PathObject ID="10")", R"(PathObject ID="15")", "PathObject ID 15 is held by 2 elements"},
      {"Doc_0/PublicRes.xml", R"(Format="PNG")", R"(Format="png")", R"(MultiMedia 5 Format "png", read "PNG")"},
      {kDocument, "<ofd:MaxUnitID>20</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>",
       "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea><ofd:MaxUnitID>20</ofd:MaxUnitID>",
       "CommonData: MaxUnitID after PageArea"},
      {kDocument, "<ofd:MaxUnitID>20</ofd:MaxUnitID>", "", "no MaxUnitID that is a number"},
      {kDocument, R"(BaseLoc="Pages/Page_0/Content.xml")", R"(BaseLoc="Pages/Page_0/Content.xml" PageID="1")",
       "Page has an attribute the standard does not give it: PageID"},
      {kIndex, R"(PageID="1")", R"(PageID="99")", "Page PageID 99 names no Page"},
      {kPage, kContent, "<ofd:Content/>", "Content holds no Layer"},
  };
  const Entries source = package();
  const auto source_bytes = testing::make_zip(source);
  EXPECT_EQ(saved_form_faults(source_bytes, source_bytes), std::vector<std::string>{});
  for (const Case& c : cases) {
    const auto saved = testing::make_zip(testing::replaced(source, c.part, c.from, c.to));
    EXPECT_EQ(saved_form_faults(source_bytes, saved), std::vector<std::string>{c.part + std::string(": ") + c.fault})
        << c.from << " -> " << c.to;
    EXPECT_EQ(rewritten_parts(source_bytes, saved), std::vector<std::string>{c.part});
  }
}

// What a rewritten part held as it was read is not the save's fault; what
// it holds anew is, and so is a MaxUnitID below an ID any part holds, and
// a new part in another namespace than the package's.
TEST(SavedFormsTest, AnswersForWhatTheSaveChanged) {
  const Entries source = testing::replaced(package(), kAnnots, R"(Type="Highlight")", R"(Type="Underline")");
  const auto source_bytes = testing::make_zip(source);
  EXPECT_EQ(saved_form_faults(source_bytes, testing::make_zip(testing::replaced(source, kAnnots, "0 0 10 5", "0 0 10 6"))),
            std::vector<std::string>{});

  Entries unread = package();
  unread.emplace_back("Doc_0/Tpls/Unused.xml", parts::page("form"));
  unread = testing::replaced(unread, "Doc_0/Tpls/Unused.xml", R"(Layer ID="2")", R"(Layer ID="25")");
  const auto unread_bytes = testing::make_zip(unread);
  EXPECT_EQ(saved_form_faults(unread_bytes, testing::make_zip(testing::replaced(unread, kDocument, ">20<", ">21<"))),
            std::vector<std::string>{std::string(kDocument) + ": MaxUnitID 21 is below the ID 25 of the package"});

  Entries older = package();
  for (auto& [name, text] : older) {
    if (const auto at = text.find("http://www.ofdspec.org/2016"); at != std::string::npos) {
      text.replace(at, 27, "http://www.ofdspec.org");
    }
  }
  Entries added = older;
  added.emplace_back("Doc_0/Annots/Page_1/Annotation.xml", parts::xml("PageAnnot", ""));
  EXPECT_EQ(saved_form_faults(testing::make_zip(older), testing::make_zip(added)), std::vector<std::string>{});
  for (auto& [name, text] : added) {
    if (name == "Doc_0/Annots/Page_1/Annotation.xml") {
      text.replace(text.find("http://www.ofdspec.org/2016"), 27, "urn:other");
    }
  }
  EXPECT_EQ(saved_form_faults(testing::make_zip(older), testing::make_zip(added)),
            std::vector<std::string>{
                R"(Doc_0/Annots/Page_1/Annotation.xml: the root binds its prefix to "urn:other", not "http://www.ofdspec.org")"});
}

// Only what a save rewrote is the save's to answer for.
TEST(SavedFormsTest, PartsWrittenBackAsTheyWereAreNotChecked) {
  const Entries source = testing::replaced(package(), kPage, R"(Font="3")", R"(Font="1")");
  const auto bytes = testing::make_zip(source);
  EXPECT_EQ(saved_form_faults(bytes, bytes), std::vector<std::string>{});
  EXPECT_EQ(saved_form_faults(testing::make_zip(package()), bytes),
            std::vector<std::string>{std::string(kPage) + ": TextObject Font 1 names no Font"});
}

// The schemas find what a strict reader refuses, in the standard's
// namespace and in the older one alike, and a save answers only for what
// it added.
TEST(SchemaCheckTest, FindsTheErrorsASaveAdded) {
  const auto schemas = SchemaSet::open("../shared/schema");
  if (!schemas) GTEST_SKIP() << "../shared/schema is absent";
  const auto errors_of = [&](const std::string& text) {
    return schemas->errors(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  const std::string annot = R"(<ofd:Annot ID="9" Type="Highlight" Creator="me" LastModDate="2026-01-01">)"
                            R"(<ofd:Appearance Boundary="0 0 10 5"/></ofd:Annot>)";
  EXPECT_EQ(errors_of(parts::xml("PageAnnot", annot)), std::vector<std::string>{});
  std::string older = parts::xml("PageAnnot", annot);
  older.replace(older.find("/2016"), 5, "");
  EXPECT_EQ(errors_of(older), std::vector<std::string>{}) << "validated as in the standard's namespace";
  const auto faults = [&](std::string from, std::string to) {
    std::string text = parts::xml("PageAnnot", annot);
    text.replace(text.find(from), from.size(), to);
    return errors_of(text).value_or(std::vector<std::string>{}).size();
  };
  EXPECT_EQ(faults(R"(Type="Highlight")", R"(Type="Underline")"), 1u);
  EXPECT_EQ(faults(R"(LastModDate="2026-01-01")", R"(LastModDate="2026-01-01T10:00:00.5+00:00")"), 1u);
  EXPECT_EQ(faults(R"(<ofd:Appearance Boundary="0 0 10 5"/>)", ""), 1u);
  EXPECT_EQ(faults(R"( Creator="me")", ""), 1u);
  EXPECT_EQ(errors_of("<x/>"), std::nullopt) << "no schema declares it";
  EXPECT_EQ(errors_of("<ofd:PageAnnot"), std::vector<std::string>{"not well-formed XML"});

  Entries source = testing::replaced(package(), kAnnots, R"(Creator="me" )", "");
  const auto source_bytes = testing::make_zip(source);
  EXPECT_EQ(new_schema_errors(*schemas, source_bytes, testing::make_zip(testing::replaced(source, kAnnots, "0 0 10 5", "0 0 10 6"))),
            std::vector<std::string>{});
  const auto added = new_schema_errors(
      *schemas, source_bytes, testing::make_zip(testing::replaced(source, kAnnots, R"(Type="Highlight")", R"(Type="Text")")));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_TRUE(added[0].starts_with(std::string(kAnnots) + ": ")) << added[0];
  EXPECT_NE(added[0].find("Text"), std::string::npos) << added[0];
}

}  // namespace
}  // namespace tessaly::document
