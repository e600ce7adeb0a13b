// Tests of the OFD.xml binding.
#include "tessaly/xml/ofd_binding.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly::xml {
namespace {

constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";

Result<OFDDocument> read(std::string_view text) { return from_xml<OFDDocument>(text); }

std::string error_of(std::string_view text) {
  auto ofd = read(text);
  return ofd ? std::string("(read)") : ofd.error().display();
}

// As an invoice producer writes it: indented, container forms, a signature
// list given by its path.
constexpr std::string_view kInvoice = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" DocType="OFD" Version="1.1">
  <ofd:DocBody>
    <ofd:DocInfo>
      <ofd:DocID>314d31d026e84941b484c3cf9d6be5b4</ofd:DocID>
      <ofd:Author>China Tax</ofd:Author>
      <ofd:CreationDate>2020-07-23</ofd:CreationDate>
      <ofd:Keywords><ofd:Keyword>发票</ofd:Keyword><ofd:Keyword>invoice</ofd:Keyword></ofd:Keywords>
      <ofd:CustomDatas>
        <ofd:CustomData Name="native-producer">SuwellFormSDK</ofd:CustomData>
        <ofd:CustomData Name="发票号码">83089647</ofd:CustomData>
      </ofd:CustomDatas>
      <ofd:Creator>OFD R&amp;W</ofd:Creator>
    </ofd:DocInfo>
    <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>
    <ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>
  </ofd:DocBody>
</ofd:OFD>)";

TEST(OfdBindingTest, ReadsAProducersPackageRootAndWritesTheStandardForm) {
  auto ofd = read(kInvoice);
  ASSERT_TRUE(ofd) << ofd.error().display();

  OFDDocument expected;
  expected.version = "1.1";
  expected.doc_type = "OFD";
  DocInfo& info = expected.doc_body.doc_info;
  info.doc_id = "314d31d026e84941b484c3cf9d6be5b4";
  info.author = "China Tax";
  info.creation_date = "2020-07-23";
  info.keywords = std::vector<std::string>{"发票", "invoice"};
  info.custom_datas = std::vector<CustomData>{{"native-producer", "SuwellFormSDK", {}},
                                              {"发票号码", "83089647", {}}};
  info.creator = "OFD R&W";
  expected.doc_body.doc_root.path = "Doc_0/Document.xml";
  expected.doc_body.signatures_path = "Doc_0/Signs/Signatures.xml";
  EXPECT_EQ(*ofd, expected);

  auto xml = to_xml(*ofd);
  ASSERT_TRUE(xml);
  EXPECT_EQ(
      *xml,
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.1" DocType="OFD">)"
      R"(<ofd:DocBody><ofd:DocInfo><ofd:DocID>314d31d026e84941b484c3cf9d6be5b4</ofd:DocID>)"
      R"(<ofd:Author>China Tax</ofd:Author><ofd:CreationDate>2020-07-23</ofd:CreationDate>)"
      R"(<ofd:Keywords><ofd:Keyword>发票</ofd:Keyword><ofd:Keyword>invoice</ofd:Keyword></ofd:Keywords>)"
      R"(<ofd:Creator>OFD R&amp;W</ofd:Creator>)"
      R"(<ofd:CustomDatas><ofd:CustomData Name="native-producer">SuwellFormSDK</ofd:CustomData>)"
      R"(<ofd:CustomData Name="发票号码">83089647</ofd:CustomData></ofd:CustomDatas>)"
      R"(</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>)"
      R"(<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody></ofd:OFD>)");
  EXPECT_EQ(read(*xml).value(), expected);
}

TEST(OfdBindingTest, ReadsTheOneElementPerItemFormAndWritesContainers) {
  auto ofd =
      read(R"(<OFD Version="1.0"><DocBody><DocInfo><DocID>d</DocID><Keywords>a</Keywords>)"
           R"(<Keywords>b</Keywords><CustomDatas Name="k">v</CustomDatas></DocInfo>)"
           R"(<DocRoot>Doc_0/Document.xml</DocRoot><Signatures ID="s1"/><Signatures ID="s2"/>)"
           R"(</DocBody></OFD>)");
  ASSERT_TRUE(ofd) << ofd.error().display();
  const DocInfo& info = ofd->doc_body.doc_info;
  EXPECT_EQ(info.keywords, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(info.custom_datas);
  EXPECT_EQ(info.custom_datas->at(0).name, "k");
  EXPECT_EQ(info.custom_datas->at(0).value, "v");
  EXPECT_FALSE(ofd->doc_body.signatures_path);
  ASSERT_TRUE(ofd->doc_body.signatures);
  ASSERT_EQ(ofd->doc_body.signatures->size(), 2u);
  EXPECT_EQ(ofd->doc_body.signatures->at(1).id, "s2");

  auto xml = to_xml(*ofd);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find("<ofd:Keywords><ofd:Keyword>a</ofd:Keyword><ofd:Keyword>b</ofd:Keyword>"
                      "</ofd:Keywords>"),
            std::string::npos);
  EXPECT_NE(
      xml->find(
          R"(<ofd:CustomDatas><ofd:CustomData Name="k">v</ofd:CustomData></ofd:CustomDatas>)"),
      std::string::npos);
  EXPECT_NE(xml->find(R"(<ofd:Signatures ID="s1"/><ofd:Signatures ID="s2"/>)"), std::string::npos);
  EXPECT_EQ(read(*xml).value(), *ofd);
}

TEST(OfdBindingTest, AbsentAndEmptyValuesSurviveWriting) {
  OFDDocument ofd;
  ofd.version = "1.0";
  ofd.doc_body.doc_info.title = "";
  ofd.doc_body.doc_root.path = "Doc_0/Document.xml";
  auto xml = to_xml(ofd);
  ASSERT_TRUE(xml);
  // No DocType attribute for an absent type, no DocID element for an absent
  // id; an empty title is self-closing.
  EXPECT_EQ(*xml, R"(<?xml version="1.0" encoding="UTF-8"?>)"
                  R"(<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0"><ofd:DocBody>)"
                  R"(<ofd:DocInfo><ofd:Title/></ofd:DocInfo>)"
                  R"(<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)");
  EXPECT_EQ(read(*xml).value(), ofd);
  ofd.doc_body.doc_info.doc_id = "";
  xml = to_xml(ofd);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find("<ofd:DocInfo><ofd:DocID/><ofd:Title/></ofd:DocInfo>"), std::string::npos);
  EXPECT_EQ(read(*xml).value(), ofd);
}

TEST(OfdBindingTest, EmptyContainersReadBackEmpty) {
  auto ofd = read(
      R"(<OFD Version="1.0"><DocBody><DocInfo><DocID>d</DocID><Keywords/><CustomDatas></CustomDatas>)"
      R"(</DocInfo><DocRoot>D.xml</DocRoot></DocBody></OFD>)");
  ASSERT_TRUE(ofd) << ofd.error().display();
  EXPECT_EQ(ofd->doc_body.doc_info.keywords, std::vector<std::string>{});
  EXPECT_EQ(ofd->doc_body.doc_info.custom_datas, std::vector<CustomData>{});
  auto xml = to_xml(*ofd);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find("<ofd:Keywords/><ofd:CustomDatas/>"), std::string::npos) << *xml;
  EXPECT_EQ(read(*xml).value(), *ofd);
}

TEST(OfdBindingTest, KeepsWhatItDoesNotBind) {
  auto ofd = read(
      R"(<OFD Version="2.0" Extra="x"><DocBody><DocInfo><DocID>d</DocID><Custom>c</Custom>)"
      R"(</DocInfo><DocRoot>D.xml</DocRoot><Versions><Version ID="1"/></Versions></DocBody></OFD>)");
  ASSERT_TRUE(ofd) << ofd.error().display();
  auto xml = to_xml(*ofd);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find(R"(Extra="x")"), std::string::npos);
  EXPECT_NE(xml->find("<ofd:Custom>c</ofd:Custom>"), std::string::npos);
  EXPECT_NE(xml->find(R"(<ofd:Versions><ofd:Version ID="1"/></ofd:Versions>)"), std::string::npos);
  EXPECT_EQ(read(*xml).value(), *ofd);
}

TEST(OfdBindingTest, FailsWithTheReadersMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<OFD/>)", "missing field `@Version`"},
      {R"(<OFD Version="1.0"/>)", "missing field `DocBody`"},
      {R"(<OFD Version="1.0"><DocBody><DocRoot>a</DocRoot></DocBody></OFD>)",
       "missing field `DocInfo`"},
      {R"(<OFD Version="1.0"><DocBody><DocInfo><DocID/></DocInfo><DocRoot> </DocRoot></DocBody></OFD>)",
       "missing field `$value`"},
      {R"(<OFD Version="1.0"><DocBody><DocInfo><DocID/><Title/><Title/></DocInfo></DocBody></OFD>)",
       "duplicate field `Title`"},
      {R"(<OFD Version="1.0"><DocBody><DocInfo><DocID/><Keywords>a</Keywords><Title/>)"
       R"(<Keywords>b</Keywords></DocInfo></DocBody></OFD>)",
       "duplicate field `Keywords`"},
      {R"(<OFD Version="1.0"><DocBody><DocInfo><DocID/><CustomDatas><CustomData>v</CustomData>)"
       R"(</CustomDatas></DocInfo></DocBody></OFD>)",
       "missing field `@Name`"},
      {R"(<OFD Version="1.0"><DocBody><DocInfo><DocID/></DocInfo><DocRoot>a</DocRoot>)"
       R"(<Signatures Type="x"/></DocBody></OFD>)",
       "missing field `@ID`"},
      {R"(<OFD Version="1.0"><DocBody>)", "Start-end tags mismatch at offset 27"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), std::string(kPrefix) + std::string(c.message)) << c.text;
  }
}

}  // namespace
}  // namespace tessaly::xml
