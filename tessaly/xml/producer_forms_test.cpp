// The forms real producers write that the package and page bindings accept,
// one tiny fixture each: read, check, write, read back equal.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"

namespace tessaly::xml {
namespace {

// Reads `text` as T, checks it, and checks that what is written reads back
// to the same record.
template <class T>
::testing::AssertionResult holds(std::string_view text,
                                 const std::function<bool(const T&)>& check) {
  auto record = from_xml<T>(text);
  if (!record) return ::testing::AssertionFailure() << record.error().display();
  if (!check(*record)) return ::testing::AssertionFailure() << "read into another record";
  auto xml = to_xml(*record);
  if (!xml) return ::testing::AssertionFailure() << xml.error().display();
  auto back = from_xml<T>(*xml);
  if (!back)
    return ::testing::AssertionFailure() << "written form fails: " << back.error().display();
  if (!(*back == *record))
    return ::testing::AssertionFailure() << "written form reads differently: " << *xml;
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult fails(std::string_view text, std::string_view message) {
  auto record = from_xml<T>(text);
  if (record) return ::testing::AssertionFailure() << "read";
  const std::string expected = "Conversion:from_str XML解析错误: " + std::string(message);
  if (record.error().display() != expected) {
    return ::testing::AssertionFailure() << record.error().display();
  }
  return ::testing::AssertionSuccess();
}

constexpr std::string_view kCommon =
    "<CommonData><PageArea><PhysicalBox>0 0 210 297</PhysicalBox></PageArea>"
    "<MaxUnitID>9</MaxUnitID>";

std::string document(std::string_view common_extra, std::string_view body) {
  return "<Document>" + std::string(kCommon) + std::string(common_extra) + "</CommonData><Pages/>" +
         std::string(body) + "</Document>";
}

std::string nested(std::string_view open, std::string_view close, int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

struct Form {
  std::string_view name;
  std::function<::testing::AssertionResult()> check;
};

TEST(ProducerFormsTest, ReadAndWriteBack) {
  const std::vector<Form> forms = {
      {"keywords in their container",
       [] {
         return holds<OFDDocument>(
             "<OFD Version='1.0'><DocBody><DocInfo><DocID>d</DocID><Keywords><Keyword>a</Keyword>"
             "<Keyword>b</Keyword></Keywords></DocInfo><DocRoot>D.xml</DocRoot></DocBody></OFD>",
             [](const OFDDocument& o) {
               return o.doc_body.doc_info.keywords == std::vector<std::string>{"a", "b"};
             });
       }},
      {"custom data in their container",
       [] {
         return holds<OFDDocument>(
             "<OFD Version='1.0'><DocBody><DocInfo><DocID>d</DocID><CustomDatas><CustomData "
             "Name='k'>v"
             "</CustomData></CustomDatas></DocInfo><DocRoot>D.xml</DocRoot></DocBody></OFD>",
             [](const OFDDocument& o) {
               const auto& data = o.doc_body.doc_info.custom_datas;
               return data && data->size() == 1 && (*data)[0].name == "k" &&
                      (*data)[0].value == "v";
             });
       }},
      {"signatures as the path of their part",
       [] {
         return holds<OFDDocument>(
             "<OFD "
             "Version='1.0'><DocBody><DocInfo><DocID>d</DocID></DocInfo><DocRoot>D.xml</DocRoot>"
             "<Signatures>/Doc_0/Signs/Signatures.xml</Signatures></DocBody></OFD>",
             [](const OFDDocument& o) {
               return o.doc_body.signatures_path == "/Doc_0/Signs/Signatures.xml" &&
                      !o.doc_body.signatures;
             });
       }},
      {"bookmarks in their container",
       [] {
         return holds<DocumentRoot>(
             document("",
                      "<Bookmarks><Bookmark Name='a'><Dest PageID='1'/></Bookmark>"
                      "<Bookmark Name='b'><Dest PageID='2'/></Bookmark></Bookmarks>"),
             [](const DocumentRoot& d) { return d.bookmarks && d.bookmarks->size() == 2; });
       }},
      {"attachments and custom tags as the paths of their parts",
       [] {
         return holds<DocumentRoot>(document("",
                                             "<Attachments>Attachs/Attachments.xml</Attachments>"
                                             "<CustomTags>Tags/CustomTags.xml</CustomTags>"),
                                    [](const DocumentRoot& d) {
                                      return d.attachments_path == "Attachs/Attachments.xml" &&
                                             !d.attachments &&
                                             d.custom_tags_path == "Tags/CustomTags.xml";
                                    });
       }},
      {"no resource files, or several of one kind",
       [] {
         return holds<DocumentRoot>(
             document("<DocumentRes>D1.xml</DocumentRes><DocumentRes>D2.xml</DocumentRes>", ""),
             [](const DocumentRoot& d) {
               return d.common_data.public_res.empty() &&
                      d.common_data.document_res == std::vector<std::string>{"D1.xml", "D2.xml"};
             });
       }},
      {"a page without a box of its own",
       [] {
         return holds<Page>("<Page><Content><Layer ID='1'/></Content></Page>",
                            [](const Page& p) { return !p.area && p.content; });
       }},
      {"a font without a family name",
       [] {
         return holds<Res>("<Res><Fonts><Font ID='1' FontName='SimSun'/></Fonts></Res>",
                           [](const Res& r) { return !r.fonts->font[0].family_name; });
       }},
      {"repeated resource containers merged in order",
       [] {
         return holds<Res>(
             "<Res><Fonts><Font ID='1' FontName='A'/></Fonts><MultiMedias><MultiMedia ID='2' "
             "Type='Image'>"
             "<MediaFile>a.png</MediaFile></MultiMedia></MultiMedias><Fonts><Font ID='3' "
             "FontName='B'/>"
             "</Fonts><DrawParams><DrawParam ID='4'/></DrawParams><DrawParams><DrawParam "
             "ID='5'/></DrawParams>"
             "<ColorSpaces><ColorSpace ID='6' Type='RGB'/></ColorSpaces><ColorSpaces><ColorSpace "
             "ID='7' Type='GRAY'/>"
             "</ColorSpaces><MultiMedias><MultiMedia ID='8' "
             "Type='Image'><MediaFile>b.png</MediaFile>"
             "</MultiMedia></MultiMedias></Res>",
             [](const Res& r) {
               return r.fonts->font.size() == 2 && r.fonts->font[1].id == "3" &&
                      r.multi_medias->multi_media.size() == 2 &&
                      r.multi_medias->multi_media[1].id == "8" &&
                      r.draw_params->draw_param.size() == 2 &&
                      r.draw_params->draw_param[1].id == "5" &&
                      r.color_spaces->color_space.size() == 2;
             });
       }},
      {"composite graphic units in the resources",
       [] {
         return holds<Res>(
             "<Res><CompositeGraphicUnits><CompositeGraphicUnit ID='12' Width='595' "
             "Height='842'><Content>"
             "<PathObject ID='1' Boundary='0 0 1 1'><AbbreviatedData>M 0 "
             "0</AbbreviatedData></PathObject>"
             "</Content></CompositeGraphicUnit></CompositeGraphicUnits></Res>",
             [](const Res& r) {
               const auto& units = r.composite_graphic_units->composite_graphic_unit;
               return units.size() == 1 && units[0].id == "12" &&
                      units[0].content.objects.size() == 1;
             });
       }},
      {"a page block in a layer",
       [] {
         return holds<Page>(
             "<Page><Content><Layer ID='1'><PageBlock ID='2'><PageBlock "
             "ID='3'/></PageBlock></Layer>"
             "</Content></Page>",
             [](const Page& p) {
               return std::holds_alternative<PageBlock>(p.content->layers[0].objects[0].value);
             });
       }},
      {"a layer's drawing parameter and type",
       [] {
         return holds<Page>(
             "<Page><Content><Layer ID='1' Type='Custom' DrawParam='4'/></Content></Page>",
             [](const Page& p) {
               const Layer& layer = p.content->layers[0];
               return layer.draw_param_id == "4" && !layer.layer_type &&
                      layer.extras.attributes().size() == 1;
             });
       }},
      {"drawing parameters in the resources",
       [] {
         return holds<Res>(
             "<Res><DrawParams><DrawParam ID='4' LineWidth='0.25'><FillColor Value='156 82 35'/>"
             "</DrawParam></DrawParams></Res>",
             [](const Res& r) {
               const DrawParam& p = r.draw_params->draw_param[0];
               return p.line_width == 0.25 && p.fill_color && p.fill_color->value == "156 82 35";
             });
       }},
      {"template pages among the common data",
       [] {
         return holds<DocumentRoot>(
             "<Document><CommonData><TemplatePage ID='2' BaseLoc='T0.xml' ZOrder='Background'/>"
             "<PageArea><PhysicalBox>0 0 1 1</PhysicalBox></PageArea><TemplatePage ID='3' "
             "BaseLoc='T1.xml'/>"
             "<MaxUnitID>9</MaxUnitID></CommonData><Pages/></Document>",
             [](const DocumentRoot& d) {
               const auto& t = d.common_data.template_pages;
               return t.size() == 2 && t[0].z_order == "Background" && t[1].base_loc == "T1.xml";
             });
       }},
      {"a page's template references",
       [] {
         return holds<Page>(
             "<Page><Template TemplateID='2' ZOrder='Background'/><Template "
             "TemplateID='3'/></Page>",
             [](const Page& p) {
               return p.template_refs.size() == 2 && p.template_refs[0].z_order == "Background" &&
                      p.template_refs[1].template_id == "3";
             });
       }},
      {"bookmarks nested too deep",
       [] {
         return fails<DocumentRoot>(
             document("", "<Bookmarks>" +
                              nested("<Bookmark Name='b'><Dest PageID='1'/>", "</Bookmark>", 65) +
                              "</Bookmarks>"),
             "nesting deeper than 64 levels");
       }},
      {"page blocks nested too deep: the one too deep is set aside",
       [] {
         return holds<Page>("<Page><Content><Layer ID='1'>" +
                                nested("<PageBlock ID='b'>", "</PageBlock>", 65) +
                                "</Layer></Content></Page>",
                            [](const Page& p) {
                              const ContentObject* object = &p.content->layers.at(0).objects.at(0);
                              std::size_t depth = 1;
                              while (const auto* block = std::get_if<PageBlock>(&object->value)) {
                                if (block->objects.empty()) {
                                  return depth == 64 && block->extras.set_aside().size() == 1;
                                }
                                object = &block->objects[0];
                                ++depth;
                              }
                              return false;
                            });
       }},
  };
  for (const Form& form : forms) EXPECT_TRUE(form.check()) << form.name;
}

}  // namespace
}  // namespace tessaly::xml

namespace tessaly::xml {
namespace {

// Identifiers and references the standard requires but some producers leave
// out: the part still reads, and writing adds nothing that was not there.
TEST(ProducerFormsTest, LeftOutIdentifiersReadAsEmptyAndStayOut) {
  auto page = from_xml<Page>(
      "<Page><Area><PhysicalBox>0 0 10 10</PhysicalBox></Area><Content><Layer>"
      R"(<TextObject Boundary="0 0 5 5" Font="1" Size="3"><TextCode X="0" Y="3">a</TextCode></TextObject>)"
      R"(<ImageObject ID="7" Boundary="0 0 5 5"/></Layer></Content></Page>)");
  ASSERT_TRUE(page) << page.error().display();
  const auto& layer = page->content->layers.at(0);
  EXPECT_EQ(layer.id, "");
  EXPECT_EQ(layer.objects.at(0).id(), "");
  EXPECT_EQ(std::get<ImageObject>(layer.objects.at(1).value).resource_id, "");
  auto xml = to_xml(*page);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find("<ofd:Layer><ofd:TextObject Boundary="), std::string::npos) << *xml;
  EXPECT_NE(xml->find(R"(<ofd:ImageObject ID="7" Boundary="0 0 5 5"/>)"), std::string::npos) << *xml;

  auto doc = from_xml<DocumentRoot>(
      "<Document><CommonData><PageArea><PhysicalBox>0 0 1 1</PhysicalBox></PageArea></CommonData>"
      "<Pages/></Document>");
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->common_data.max_unit_id, 0u);
  EXPECT_EQ(to_xml(*doc)->find("MaxUnitID"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::xml
