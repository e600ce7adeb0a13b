// Loading small packages: the diagnostic trail, the failures, and what is
// merely missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>

#include <png.h>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/resource_files.h"
#include "tessaly/limits.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/document/testdata/parts.h"
#include "tessaly/document/testdata/small_jpeg.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using testing::Capture;

Result<LoadedDocument> load(const Entries& entries) {
  Capture quiet;
  return LoadedDocument::load(testing::make_zip(entries));
}

std::string text_of(const SharedBytes& bytes) { return {bytes->begin(), bytes->end()}; }

// The header of a 2 × 2 grey JPEG up to its scan: what loading reads of a
// JPEG before it takes the file.
const std::string kJpegHeader("\xFF\xD8\xFF\xC0\0\x0B\x08\0\x02\0\x02\x01\x01\x11\0\xFF\xDA\0\x08\x01\x01\0\0\x3F\0", 25);

std::string first_text(const Page& page) {
  return page.content ? page.extract_text() : std::string("<no content>");
}

// Three pages, the second one's file missing; both kinds of resource file,
// each with a missing file; an annotation index with one missing list.
Entries trail_package() {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"},
             {"2", "Pages/Page_1/Content.xml"},
             {"3", "Pages/Page_2/Content.xml"}};
  d.document_res = {"DocumentRes.xml"};
  d.annotations = "Annots/Annotations.xml";
  return {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("first")},
      {"Doc_0/Pages/Page_2/Content.xml", parts::page("third")},
      {"Doc_0/PublicRes.xml", parts::res({{"3", "font.ttf"}})},
      {"Doc_0/DocumentRes.xml",
       parts::res({{"5", "missing.ttf"}}, {{"7", "logo.JPG"}, {"8", "gone.png"}})},
      {"Doc_0/Res/font.ttf", "FONT"},
      {"Doc_0/Res/logo.JPG", kJpegHeader},
      {"Doc_0/Annots/Annotations.xml",
       parts::annotations({{"1", "Page_0/Annotation.xml"}, {"3", "Page_2/Annotation.xml"}})},
      {"Doc_0/Annots/Page_0/Annotation.xml", parts::page_annotations({"a1"})},
  };
}

TEST(LoadTest, WritesItsDiagnosticTrail) {
  testing::Lines capture;
  auto doc = LoadedDocument::load(testing::make_zip(trail_package()), capture.sink());
  const auto out = capture.out_lines();
  const auto err = capture.err_lines();
  ASSERT_TRUE(doc) << doc.error().display();

  // The debug texts' layout is ours; their lines are checked by prefix.
  const std::vector<std::string> expected = {
      "OFD.xml: OFDDocument {",
      "Document.xml: DocumentRoot {",
      "get_parent_dir: Doc_0",
      "Page path: Doc_0/Pages/Page_0/Content.xml",
      "Page: Page {",
      "Page path: Doc_0/Pages/Page_1/Content.xml",
      "Page path: Doc_0/Pages/Page_2/Content.xml",
      "Page: Page {",
      "BaseLoc: Res",
      "get_parent_dir: Res",
      "Font path: Doc_0/Res/missing.ttf",
      "Warning: Failed to load font 'Doc_0/Res/missing.ttf': Resource not found: "
      "Doc_0/Res/missing.ttf, using placeholder",
      "get_parent_dir: Res",
      "Image path: Doc_0/Res/logo.JPG",
      "get_parent_dir: Res",
      "Image path: Doc_0/Res/gone.png",
      "Warning: Failed to load image 'Doc_0/Res/gone.png': Resource not found: "
      "Doc_0/Res/gone.png, using placeholder",
      "PublicRes: Doc_0/PublicRes.xml",
      "BaseLoc: Res",
      "get_parent_dir: Res",
      "Font path: Doc_0/Res/font.ttf",
      "get_parent_dir: Doc_0/Annots/Annotations.xml",
      "Doc_0/Annots is extension",
      "load_pages:Doc_0/Annots/Page_0/Annotation.xml",
      "load_pages:Doc_0/Annots/Page_2/Annotation.xml",
      "Annotation: PageAnnotRefs {",
  };
  ASSERT_EQ(out.size(), expected.size()) << ::testing::PrintToString(out);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (expected[i].ends_with('{')) {
      EXPECT_TRUE(out[i].starts_with(expected[i])) << out[i];
    } else {
      EXPECT_EQ(out[i], expected[i]);
    }
  }
  EXPECT_EQ(err, (std::vector<std::string>{
                     "警告：页面文件不存在 Doc_0/Pages/Page_1/Content.xml",
                     "Warning: Failed to load annotations 'Doc_0/Annots/Page_2/Annotation.xml': "
                     "Resource not found: Doc_0/Annots/Page_2/Annotation.xml, skipped",
                 }));
}

// Without a sink of its own, a load writes the same lines on the standard
// streams; a document keeps its sink for saving.
TEST(LoadTest, TheDefaultSinkIsTheStandardStreams) {
  const auto bytes = testing::make_zip(trail_package());
  testing::Lines lines;
  std::vector<std::string> out;
  std::vector<std::string> err;
  {
    Capture standard;
    ASSERT_TRUE(LoadedDocument::load(bytes, lines.sink()));
    EXPECT_TRUE(standard.out_lines().empty());
    EXPECT_TRUE(standard.err_lines().empty());
  }
  {
    Capture standard;
    auto doc = LoadedDocument::load(bytes);
    ASSERT_TRUE(doc);
    EXPECT_EQ(standard.out_lines(), lines.out_lines());
    EXPECT_EQ(standard.err_lines(), lines.err_lines());
  }
  EXPECT_FALSE(lines.out_lines().empty());
  EXPECT_FALSE(lines.err_lines().empty());
}

TEST(LoadTest, EachDiagnosticIsOneLine) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  testing::Lines capture;
  auto doc = LoadedDocument::load(testing::make_zip({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("one&#10;two\tthree")},
  }), capture.sink());
  ASSERT_TRUE(doc) << doc.error().display();
  const auto out = capture.out_lines();
  const auto page = std::find_if(out.begin(), out.end(),
                                 [](const std::string& l) { return l.starts_with("Page: "); });
  ASSERT_NE(page, out.end());
  EXPECT_NE(page->find(R"("one\ntwo\tthree")"), std::string::npos) << *page;
  EXPECT_EQ(out.size(), 6u);  // OFD.xml, Document.xml, get_parent_dir, Page path, Page, PublicRes
}

TEST(LoadTest, KeepsEveryPageInDocumentOrderAndMarksTheMissingOneEmpty) {
  auto doc = load(trail_package());
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_EQ(doc->page_count(), 3u);
  EXPECT_EQ(first_text(*doc->page_at(0)), "first");
  EXPECT_EQ(first_text(*doc->page_at(1)), "<no content>");
  EXPECT_EQ(first_text(*doc->page_at(2)), "third");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(doc->page_at(i)->id, std::to_string(i));
    EXPECT_EQ(doc->page_at(i)->state.page_index, i);
    EXPECT_EQ(doc->page_at(i)->base_loc, doc->document_root().page_refs.pages[i].base_loc);
  }
  EXPECT_EQ(doc->page_at(3), nullptr);
  EXPECT_EQ(doc->pages().size(), 3u);
  EXPECT_EQ(doc->title(), "Small");
}

TEST(LoadTest, FillsFontsAndImagesFromThePackage) {
  auto doc = load(trail_package());
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_NE(doc->find_font("3"), nullptr);
  EXPECT_EQ(text_of(doc->find_font("3")->data.shared()), "FONT");
  // Shared with the archive, not copied.
  EXPECT_EQ(doc->find_font("3")->data.get(),
            doc->archive().get_bytes("Doc_0/Res/font.ttf").value().get());
  ASSERT_NE(doc->find_font("5"), nullptr);
  ASSERT_TRUE(doc->find_font("5")->data);
  EXPECT_TRUE(doc->find_font("5")->data->empty());

  const MultiMedia* logo = doc->find_multimedia("7");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(text_of(logo->data.shared()), kJpegHeader);
  // The file's extension serves drawing; Format stays as read.
  EXPECT_EQ(logo->format, std::nullopt);
  EXPECT_EQ(logo->file_format, "JPG");
  EXPECT_EQ(logo->drawing_format(), "JPG");
  const MultiMedia* gone = doc->find_multimedia("8");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->format, std::nullopt);
  EXPECT_EQ(gone->drawing_format(), std::nullopt);

  // The placeholder is a well-formed 1 by 1 RGBA PNG.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, gone->data->data(), gone->data->size()));
  EXPECT_EQ(image.width, 1u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
  png_image_free(&image);
}

// A picture file whose header does not read is one no decoder reads: no
// picture's signature, or a signature followed by zeros. It is never
// inflated, however large, and the save writes it back as it came. A JBIG2
// segment stream, which has no signature, is read as its name says; a
// picture whose header reads is read whole.
TEST(LoadTest, LeavesAPictureNoDecoderReadsCompressed) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  d.document_res = {"DocumentRes.xml"};
  const std::string zeros(4'000'000, '\0');
  const std::string dot(placeholder_png()->begin(), placeholder_png()->end());
  const std::pair<std::string, std::string> unread[] = {
      {"7", "Doc_0/Res/zeros.png"}, {"10", "Doc_0/Res/signed.png"}, {"11", "Doc_0/Res/signed.jpg"}};
  auto doc = load({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("first")},
      {"Doc_0/PublicRes.xml", parts::res({})},
      {"Doc_0/DocumentRes.xml", parts::res({}, {{"7", "zeros.png"},
                                                {"8", "qr.jb2"},
                                                {"9", "dot.png"},
                                                {"10", "signed.png"},
                                                {"11", "signed.jpg"}})},
      {"Doc_0/Res/zeros.png", zeros},
      {"Doc_0/Res/qr.jb2", "jbig2 stream"},
      {"Doc_0/Res/dot.png", dot},
      {"Doc_0/Res/signed.png", "\x89PNG\r\n\x1a\n" + zeros},
      {"Doc_0/Res/signed.jpg", "\xFF\xD8\xFF" + zeros},
  });
  ASSERT_TRUE(doc) << doc.error().display();
  for (const auto& [id, path] : unread) {
    SCOPED_TRACE(path);
    const MultiMedia* picture = doc->find_multimedia(id);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(is_unreadable_picture(picture->data));
    EXPECT_EQ(picture->file_format, image_format(path));
    EXPECT_TRUE(doc->archive().entries().at(path).compressed);
  }
  // What the checks read counts against what a load may unpack: signed.jpg
  // is read on to its end (4 KiB, 64 KiB, 1 MiB, then all of it), for a
  // JPEG's markers run on through its zeros; but no file is held.
  EXPECT_GT(doc->archive().inflated_bytes(), zeros.size());
  EXPECT_LT(doc->archive().inflated_bytes(), 2 * zeros.size());
  EXPECT_EQ(text_of(doc->find_multimedia("8")->data.shared()), "jbig2 stream");
  EXPECT_EQ(text_of(doc->find_multimedia("9")->data.shared()), dot);

  std::ostringstream saved;
  ASSERT_TRUE(doc->save(saved));
  const std::string bytes = saved.str();
  auto again = PackageArchive::open(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(text_of(*again->get_bytes("Doc_0/Res/zeros.png")), zeros);
  EXPECT_EQ(text_of(*again->get_bytes("Doc_0/Res/signed.jpg")), "\xFF\xD8\xFF" + zeros);
}

// A picture file that many MultiMedia name costs what one costs: its
// header is judged once, and the file inflated once, to load and to save.
TEST(LoadTest, APictureFileManyMultiMediaNameCostsWhatOneCosts) {
  // A JPEG whose header runs past the first 4 KiB, and a JPEG signature
  // followed by zeros, which no decoder reads.
  const std::vector<std::uint8_t> jpeg = testing::small_jpeg(60'000);
  const std::string zeros = "\xFF\xD8\xFF" + std::string(300'000, '\0');
  const auto package = [&](std::size_t count) {
    parts::DocumentParts d;
    d.pages = {{"1", "Pages/Page_0/Content.xml"}};
    d.document_res = {"DocumentRes.xml"};
    std::vector<std::pair<std::string, std::string>> images;
    for (std::size_t i = 0; i < count; ++i) {
      images.emplace_back(std::to_string(100 + 2 * i), "photo.jpg");
      images.emplace_back(std::to_string(101 + 2 * i), "zeros.jpg");
    }
    return Entries{
        {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
        {"Doc_0/Document.xml", parts::document(d)},
        {"Doc_0/Pages/Page_0/Content.xml", parts::page("first")},
        {"Doc_0/PublicRes.xml", parts::res({})},
        {"Doc_0/DocumentRes.xml", parts::res({}, images)},
        {"Doc_0/Res/photo.jpg", std::string(jpeg.begin(), jpeg.end())},
        {"Doc_0/Res/zeros.jpg", zeros},
    };
  };
  // The first 4 KiB of each file; then the photo whole (under 64 KiB) and
  // the first 64 KiB of the zeros, then all of them, where their markers
  // are still not done; and the photo once more, to keep. Beside that, the
  // parts' texts, read once each.
  const std::uint64_t pictures = 4096 + 2 * jpeg.size() + 4096 + 65536 + zeros.size();
  for (const std::size_t count : {1, 40}) {
    SCOPED_TRACE(count);
    const Entries entries = package(count);
    std::uint64_t parts = 0;
    for (const auto& [name, text] : entries) parts += name.ends_with(".xml") ? text.size() : 0;
    const std::uint64_t one = parts + pictures;
    auto doc = load(entries);
    ASSERT_TRUE(doc) << doc.error().display();
    EXPECT_EQ(doc->archive().inflated_bytes(), one);
    const tessaly::SharedBytes photo = doc->find_multimedia("100")->data;
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(doc->find_multimedia(std::to_string(100 + 2 * i))->data.get(), photo.get());
      EXPECT_TRUE(is_unreadable_picture(doc->find_multimedia(std::to_string(101 + 2 * i))->data));
    }
    EXPECT_EQ(text_of(photo.shared()), std::string(jpeg.begin(), jpeg.end()));
    std::ostringstream saved;
    {
      Capture quiet;
      ASSERT_TRUE(doc->save(saved));
    }
    EXPECT_EQ(doc->archive().inflated_bytes(), one);
    EXPECT_TRUE(doc->archive().entries().at("Doc_0/Res/zeros.jpg").compressed);
  }
}

TEST(LoadTest, RefusesWhatCannotBeADocument) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"}};
  const std::string document = parts::document(d);
  struct Case {
    std::string_view what;
    Entries entries;
    std::string error;
  };
  const Case cases[] = {
      {"version 2.1",
       {{"OFD.xml", parts::ofd("Doc_0/Document.xml", "id", "2.1")}},
       "Unsupported OFD version: 2.1"},
      {"no Document.xml", {{"OFD.xml", parts::ofd("Doc_0/Document.xml")}},
       "Resource not found: Doc_0/Document.xml"},
      {"malformed OFD.xml", {{"OFD.xml", "<OFD"}}, "Conversion:from_str XML解析错误: "},
      {"no OFD.xml", {{"Doc_0/Document.xml", document}},
       "Invalid OFD structure: OFD.xml not found in archive"},
  };
  for (const auto& c : cases) {
    auto doc = load(c.entries);
    ASSERT_FALSE(doc) << c.what;
    EXPECT_TRUE(doc.error().display().starts_with(c.error))
        << c.what << ": " << doc.error().display();
  }
  Capture quiet;
  for (const auto& bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'P', 'K', 3, 4}}) {
    auto doc = LoadedDocument::load(bytes);
    ASSERT_FALSE(doc);
    EXPECT_TRUE(doc.error().display().starts_with("ZIP archive error: ")) << doc.error().display();
  }
}

// A part that stops the load is named in the error, with the element and
// offset the XML reader found when it read; the text stays what it was.
TEST(LoadTest, NamesThePartThatStoppedTheLoad) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "pages/page_1/content.xml"}};
  const std::string bad_page = parts::xml("Page", "<ofd:Area/><ofd:Area/>");
  struct Case {
    std::string what;
    Entries entries;
    std::string error;
    ErrorSite site;
  };
  const Entries good = {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("q")},
  };
  auto with = [&](const std::string& name, std::optional<std::string> text) {
    Entries entries;
    for (const auto& entry : good) {
      if (entry.first != name) entries.push_back(entry);
      else if (text) entries.emplace_back(name, *text);
    }
    return entries;
  };
  const Case cases[] = {
      {"missing Document.xml", with("Doc_0/Document.xml", std::nullopt),
       "Resource not found: Doc_0/Document.xml", {"Doc_0/Document.xml", "", std::nullopt}},
      {"Document.xml not UTF-8", with("Doc_0/Document.xml", "<ofd:Document>\xff"),
       "Conversion:UTF-8 decoding error", {"Doc_0/Document.xml", "", std::nullopt}},
      {"OFD.xml version", with("OFD.xml", parts::ofd("Doc_0/Document.xml", "5f1b", "3.0")),
       "Unsupported OFD version: 3.0", {"OFD.xml", "", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = load(c.entries);
    ASSERT_FALSE(doc);
    EXPECT_TRUE(doc.error().display().starts_with(c.error)) << doc.error().display();
    EXPECT_EQ(doc.error().site(), c.site);
  }
  // A page part that does not read stops nothing: its page keeps the error,
  // named the same way. The entry's own spelling names the part, not the
  // reference's.
  auto doc = load(with("Doc_0/Pages/Page_1/Content.xml", bad_page));
  ASSERT_TRUE(doc) << doc.error().display();
  const OfdError* failure = doc->page_failure(1);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->display(), "Conversion:from_str XML解析错误: duplicate field `Area`");
  EXPECT_EQ(failure->site(), (ErrorSite{"Doc_0/Pages/Page_1/Content.xml", "/ofd:Page/ofd:Area[2]",
                                        bad_page.rfind("<ofd:Area/>")}));
  EXPECT_EQ(first_text(*doc->page_at(0)), "p");
}

// A DocID that is empty or missing (as some producers write OFD.xml) costs
// one warning; the document opens, and saving keeps the id as it was.
TEST(LoadTest, OpensADocumentWithAnEmptyOrMissingDocIdWithOneWarning) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  const std::string without_id = parts::xml(
      "OFD",
      "<ofd:DocBody><ofd:DocInfo><ofd:Title>Small</ofd:Title></ofd:DocInfo>"
      "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>",
      R"( Version="1.0" DocType="OFD")");
  struct Case {
    std::string ofd;
    std::string warning;
  };
  const Case cases[] = {
      {parts::ofd("Doc_0/Document.xml", ""), "Warning: OFD.xml has an empty DocID; opening anyway"},
      {without_id, "Warning: OFD.xml has no DocID; opening anyway"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    testing::Lines capture;
    auto doc = LoadedDocument::load(testing::make_zip({
        {"OFD.xml", c.ofd},
        {"Doc_0/Document.xml", parts::document(d)},
        {"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
    }), capture.sink());
    ASSERT_TRUE(doc) << doc.error().display();
    EXPECT_EQ(capture.err_lines(), std::vector<std::string>{c.warning});
    EXPECT_EQ(first_text(*doc->page_at(0)), "p");
    // OFD.xml written anew keeps the id as it was: absent or empty.
    std::ostringstream out;
    ASSERT_TRUE(doc->save(out, ModDateUpdate::Always));
    const std::string saved = out.str();
    Capture quiet;
    auto again = LoadedDocument::load(std::vector<std::uint8_t>(saved.begin(), saved.end()));
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_EQ(again->ofd_document().doc_body.doc_info.doc_id,
              doc->ofd_document().doc_body.doc_info.doc_id);
  }
}

// Paths as producers write them: from the package root, with backslashes,
// in another letter case, with blanks and dots in folder names.
TEST(LoadTest, ResolvesPathsAsProducersWriteThem) {
  parts::DocumentParts d;
  d.pages = {{"1", "/My Doc.v2/Pages/Page_0/Content.xml"},
             {"2", "Pages\\Page_1\\Content.xml"},
             {"3", "pages/page_2/content.xml"}};
  d.annotations = "/My Doc.v2/Annots/Annotations.xml";
  auto doc = load({
      {"pkg/OFD.xml", parts::ofd("/My Doc.v2/Document.xml")},
      {"pkg/My Doc.v2/Document.xml", parts::document(d)},
      {"pkg/My Doc.v2/Pages/Page_0/Content.xml", parts::page("zero")},
      {"pkg/My Doc.v2/Pages/Page_1/Content.xml", parts::page("one")},
      {"pkg/My Doc.v2/Pages/Page_2/Content.xml", parts::page("two")},
      {"pkg/My Doc.v2/PublicRes.xml", parts::res({{"3", "F.TTF"}}, {}, "/My Doc.v2/Res")},
      {"pkg/My Doc.v2/Res/f.ttf", "font"},
      {"pkg/My Doc.v2/Annots/Annotations.xml",
       parts::annotations({{"1", "/My Doc.v2/Annots/P0.xml"}})},
      {"pkg/My Doc.v2/Annots/P0.xml", parts::page_annotations({"a"})},
  });
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_EQ(doc->page_count(), 3u);
  EXPECT_EQ(first_text(*doc->page_at(0)), "zero");
  EXPECT_EQ(first_text(*doc->page_at(1)), "one");
  EXPECT_EQ(first_text(*doc->page_at(2)), "two");
  EXPECT_EQ(doc->page_at(2)->path, "My Doc.v2/Pages/Page_2/Content.xml");
  ASSERT_NE(doc->find_font("3"), nullptr);
  EXPECT_EQ(text_of(doc->find_font("3")->data.shared()), "font");
  ASSERT_NE(doc->page_annotation_at(0), nullptr);
  EXPECT_EQ(doc->page_annotation_at(0)->annotations.at(0).id, "a");
}

TEST(LoadTest, LooksUpResourcesInTheDocumentFilesThenThePublicOnes) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  d.public_res = {"PublicRes.xml", "Missing.xml", "PublicRes2.xml"};
  d.document_res = {"DocumentRes.xml"};
  auto doc = load({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
      {"Doc_0/PublicRes.xml", parts::res({{"1", "pub1.ttf"}, {"2", "pub2.ttf"}}, {{"9", "pub.png"}})},
      {"Doc_0/PublicRes2.xml", parts::res({{"6", "pub6.ttf"}})},
      {"Doc_0/DocumentRes.xml", parts::res({{"2", "doc2.ttf"}, {"2", "second.ttf"}})},
  });
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->public_res().size(), 2u);  // the missing file is left out
  EXPECT_EQ(doc->document_res().size(), 1u);
  ASSERT_NE(doc->find_font("1"), nullptr);
  EXPECT_EQ(doc->find_font("1")->font_file, "pub1.ttf");
  EXPECT_EQ(doc->find_font("2")->font_file, "doc2.ttf");  // document files first, first match
  EXPECT_EQ(doc->find_font("6")->font_file, "pub6.ttf");
  ASSERT_NE(doc->find_multimedia("9"), nullptr);  // an image of the public resources
  EXPECT_EQ(doc->find_font("9"), nullptr);
  EXPECT_EQ(doc->find_multimedia("1"), nullptr);
  EXPECT_EQ(doc->find_draw_param("1"), nullptr);
  EXPECT_EQ(doc->find_composite_unit("1"), nullptr);
}

TEST(LoadTest, AttachesTheTemplatesAPageReferences) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"}};
  d.templates = {{"50", "Tpls/Tpl_0/Content.xml"}, {"51", "Tpls/Tpl_1/Content.xml"},
                 {"52", "Tpls/Missing/Content.xml"}};
  auto doc = load({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml",
       parts::page("body", R"(<ofd:Template TemplateID="50"/><ofd:Template TemplateID="52"/>)"
                           R"(<ofd:Template TemplateID="51" ZOrder="Foreground"/>)")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("plain")},
      {"Doc_0/Tpls/Tpl_0/Content.xml", parts::page("form")},
      {"Doc_0/Tpls/Tpl_1/Content.xml", parts::page("stamp")},
  });
  ASSERT_TRUE(doc) << doc.error().display();
  const Page& page = *doc->page_at(0);
  ASSERT_EQ(page.templates.size(), 2u);
  EXPECT_EQ(page.templates[0].id, "50");
  EXPECT_EQ(page.templates[0].template_type, TemplateType::Background);
  EXPECT_EQ(page.templates[1].id, "51");
  EXPECT_EQ(page.templates[1].template_type, TemplateType::Foreground);
  ASSERT_TRUE(page.templates[1].content);
  EXPECT_EQ(page.templates[1].content->layers.at(0).objects.size(), 1u);
  EXPECT_TRUE(doc->page_at(1)->templates.empty());
}

// Annotation lists belong to pages by the index's PageID, which names the
// page reference's ID; by position only when no entry names one.
TEST(LoadTest, PairsAnnotationListsWithPagesByPageId) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"},
             {"9", "Pages/Page_1/Content.xml"},
             {"8", "Pages/Page_2/Content.xml"}};
  d.annotations = "Annots/Annotations.xml";
  Entries base = {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("0")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("1")},
      {"Doc_0/Pages/Page_2/Content.xml", parts::page("2")},
      {"Doc_0/Annots/a.xml", parts::page_annotations({"for 8"})},
      {"Doc_0/Annots/b.xml", "<ofd:PageAnnot><ofd:Annot"},
      {"Doc_0/Annots/c.xml", parts::page_annotations({"for 1"})},
  };

  Entries by_id = base;
  by_id.emplace_back("Doc_0/Annots/Annotations.xml",
                     parts::annotations({{"8", "a.xml"}, {"9", "b.xml"}, {"1", "c.xml"}}));
  auto doc = load(by_id);
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_NE(doc->page_annotation_at(0), nullptr);
  EXPECT_EQ(doc->page_annotation_at(0)->annotations.at(0).id, "for 1");
  EXPECT_EQ(doc->page_annotation_at(1), nullptr);  // its file does not read
  ASSERT_NE(doc->page_annotation_at(2), nullptr);
  EXPECT_EQ(doc->page_annotation_at(2)->annotations.at(0).id, "for 8");
  EXPECT_EQ(doc->page_annotation_at(3), nullptr);

  Entries by_position = base;
  by_position.emplace_back("Doc_0/Annots/Annotations.xml",
                           parts::annotations({{"", "a.xml"}, {"", "c.xml"}}));
  doc = load(by_position);
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->page_annotation_at(0)->annotations.at(0).id, "for 8");
  EXPECT_EQ(doc->page_annotation_at(1)->annotations.at(0).id, "for 1");
  EXPECT_EQ(doc->page_annotation_at(2), nullptr);
}

TEST(LoadTest, DocumentWithoutAnnotationIndexHasNoLists) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  d.annotations = "Annots/Annotations.xml";  // named, but not in the package
  auto doc = load({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("p")},
  });
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_FALSE(doc->annotation_index().exists());
  EXPECT_EQ(doc->page_annotation_at(0), nullptr);
}

// `count` page references, all naming one content part holding `page`.
Entries shared_pages(std::size_t count, const std::string& page = parts::page("same")) {
  parts::DocumentParts d;
  for (std::size_t i = 0; i < count; ++i) {
    d.pages.emplace_back(std::to_string(i + 1), "Pages/Page_0/Content.xml");
  }
  return {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", page},
  };
}

// Each content part is read once; the pages that name it share its
// content until one of them changes.
TEST(LoadTest, ReadsEachContentPartOnceAndSharesItCopyOnWrite) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"},
             {"2", "Pages/Page_1/Content.xml"},
             {"3", "/Doc_0/Pages/Page_0/Content.xml"},
             {"4", "Pages/page_0/content.xml"}};
  d.templates = {{"50", "Tpl.xml"}};
  const std::string with_template = parts::page("zero", R"(<ofd:Template TemplateID="50"/>)");
  testing::Lines capture;
  auto doc = LoadedDocument::load(testing::make_zip({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", with_template},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("one", R"(<ofd:Template TemplateID="50"/>)")},
      {"Doc_0/Tpl.xml", parts::page("form")},
  }), capture.sink());
  ASSERT_TRUE(doc) << doc.error().display();
  const auto lines = capture.out_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.starts_with("Page: "); }),
            2);
  ASSERT_EQ(doc->page_count(), 4u);
  const Page& first = *doc->page_at(0);
  for (std::size_t i : {2u, 3u}) {
    const Page& same = *doc->page_at(i);
    EXPECT_TRUE(same.content.shares_with(first.content)) << i;
    EXPECT_EQ(same.path, "Doc_0/Pages/Page_0/Content.xml");
    EXPECT_EQ(same.id, std::to_string(i));
  }
  EXPECT_FALSE(doc->page_at(1)->content.shares_with(first.content));
  // Every page that draws the template shares its content too.
  ASSERT_EQ(doc->page_at(1)->templates.size(), 1u);
  EXPECT_TRUE(doc->page_at(1)->templates[0].content.shares_with(first.templates.at(0).content));

  // A change gives the changed page its own copy; the others keep theirs.
  Page& changed = *doc->page_at(2);
  changed.content->layers.at(0).objects.clear();
  EXPECT_FALSE(changed.content.shares_with(first.content));
  EXPECT_TRUE(doc->page_at(3)->content.shares_with(first.content));
  EXPECT_EQ(first.extract_text(), "zero");
  EXPECT_EQ(changed.extract_text(), "");
}

// 1,000 references to one part of 700 objects: the part is held once.
TEST(LoadTest, ManyReferencesToOnePartCostOnePart) {
  std::string objects;
  for (int i = 0; i < 700; ++i) {
    objects += R"(<ofd:PathObject ID=")" + std::to_string(i) +
               R"(" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>)";
  }
  auto doc = load(shared_pages(
      1000, parts::xml("Page", "<ofd:Content><ofd:Layer ID=\"1\">" + objects +
                                   "</ofd:Layer></ofd:Content>")));
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_EQ(doc->page_count(), 1000u);
  const LoadedDocument& read = *doc;  // reading through a const page copies nothing
  EXPECT_EQ(read.page_at(999)->content->layers.at(0).objects.size(), 700u);
  EXPECT_TRUE(read.page_at(999)->content.shares_with(read.page_at(0)->content));
}

TEST(LoadTest, OpensAtThePageCapAndRefusesOnePageMore) {
  auto at = load(shared_pages(limits::kMaxPages));
  ASSERT_TRUE(at) << at.error().display();
  EXPECT_EQ(at->page_count(), limits::kMaxPages);
  auto past = load(shared_pages(limits::kMaxPages + 1));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().display(), "Invalid OFD structure: the document has more than " +
                                        std::to_string(limits::kMaxPages) + " pages");
}

// Pages that share a part copy what it holds besides its content: here a
// kept attribute of 1 MiB written, 64 times, right at the cap and just past.
TEST(LoadTest, BoundsWhatPagesSharingAPartCopyOfIt) {
  const auto page_with = [](std::size_t length) {
    return parts::xml("Page", "", " X=\"" + std::string(length, 'a') + "\"");
  };
  auto written = xml::to_xml(*xml::from_xml<Page>(page_with(0)));
  ASSERT_TRUE(written);
  const std::size_t copy = std::size_t{1} << 20;
  const std::size_t length = copy - written->size();
  ASSERT_EQ(limits::kMaxPageCopyBytes % copy, 0u);
  const std::size_t pages = limits::kMaxPageCopyBytes / copy + 1;

  auto at = load(shared_pages(pages, page_with(length)));
  ASSERT_TRUE(at) << at.error().display();
  EXPECT_EQ(at->page_count(), pages);
  auto past = load(shared_pages(pages, page_with(length + 1)));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().display(),
            "Invalid OFD structure: the pages that share content parts copy more than " +
                std::to_string(limits::kMaxPageCopyBytes) + " bytes of them");
}

}  // namespace
}  // namespace tessaly::document
