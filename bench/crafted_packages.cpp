#include "bench/crafted_packages.h"

#include <zlib.h>

#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "tessaly/document/internal/zip_writer.h"
#include "tessaly/render/testdata/raster_fixture.h"

namespace bench {
namespace {

using tessaly::document::internal::CompressedData;
using tessaly::document::internal::ZipEntry;

const std::string kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// An entry deflated (at zlib's `level`) while `generate` hands it over
// piece by piece: `emit` takes each piece.
CompressedData deflated(const std::function<void(const std::function<void(std::string_view)>&)>& generate,
                        int level = Z_BEST_SPEED) {
  CompressedData data;
  data.method = 8;
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(1u << 20);
  uLong crc = crc32(0, nullptr, 0);
  const auto push = [&](std::string_view piece, int flush) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    data.size += piece.size();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      data.bytes.insert(data.bytes.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  std::string buffer;
  generate([&](std::string_view piece) {
    buffer += piece;
    if (buffer.size() >= (1u << 20)) {
      push(buffer, Z_NO_FLUSH);
      buffer.clear();
    }
  });
  push(buffer, Z_FINISH);
  deflateEnd(&stream);
  data.crc32 = static_cast<std::uint32_t>(crc);
  return data;
}

CompressedData deflated_text(const std::string& text) {
  return deflated([&](const auto& emit) { emit(text); });
}

std::string part(const std::string& root, const std::string& body, const std::string& attributes = "") {
  return kDeclaration + "<ofd:" + root + kNamespace + attributes + ">" + body + "</ofd:" + root + ">";
}

std::string ofd_xml() {
  return part("OFD",
              "<ofd:DocBody><ofd:DocInfo><ofd:DocID>c0ffee</ofd:DocID></ofd:DocInfo>"
              "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>",
              R"( Version="1.0" DocType="OFD")");
}

// What Document.xml names besides its pages and the public resources.
struct DocumentExtras {
  bool document_res = false;  // DocumentRes.xml
  std::string annotations{};  // the annotation index, when not empty
  std::string first_page_id{};  // the first page's ID, when not empty
};

// Document.xml of `pages` references to one part and what `extras` names.
std::string document_xml(std::size_t pages, const DocumentExtras& extras = {}) {
  std::string refs;
  for (std::size_t i = 0; i < pages; ++i) {
    const std::string id = i == 0 && !extras.first_page_id.empty() ? extras.first_page_id : std::to_string(i + 10);
    refs += R"(<ofd:Page ID=")" + id + R"(" BaseLoc="Pages/Page_0/Content.xml"/>)";
  }
  return part("Document",
              "<ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 "
              "297</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>" +
                  std::string(extras.document_res ? "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>" : "") +
                  "</ofd:CommonData><ofd:Pages>" + refs + "</ofd:Pages>" +
                  (extras.annotations.empty() ? "" : "<ofd:Annotations>" + extras.annotations + "</ofd:Annotations>"));
}

std::string public_res() {
  return part("Res", R"(<ofd:Fonts><ofd:Font ID="1" FontName="SimSun"/></ofd:Fonts>)",
              R"( BaseLoc="Res")");
}

std::string text_object(std::size_t id, const std::string& run_attributes = "") {
  return R"(<ofd:TextObject ID=")" + std::to_string(id) +
         R"(" Boundary="10 10 100 5" Font="1" Size="3"><ofd:TextCode X="0" Y="3")" +
         run_attributes + ">a</ofd:TextCode></ofd:TextObject>";
}

std::string path_object(std::size_t id) {
  return R"(<ofd:PathObject ID=")" + std::to_string(id) +
         R"(" Boundary="10 10 50 50" Stroke="true"><ofd:AbbreviatedData>M 0 0 L 50 50 L 0 50 C)"
         "</ofd:AbbreviatedData></ofd:PathObject>";
}

// A package of OFD.xml, Document.xml with `pages` references to one part
// (and what `extras` names), the public resources, that part, and `extra`
// entries.
std::vector<std::uint8_t> package(std::size_t pages, const CompressedData& page_part,
                                  const std::vector<std::pair<std::string, const CompressedData*>>& extra = {},
                                  const DocumentExtras& extras = {}) {
  const CompressedData ofd = deflated_text(ofd_xml());
  const CompressedData document = deflated_text(document_xml(pages, extras));
  const CompressedData res = deflated_text(public_res());
  std::vector<ZipEntry> entries = {
      {"OFD.xml", {}, &ofd},
      {"Doc_0/Document.xml", {}, &document},
      {"Doc_0/PublicRes.xml", {}, &res},
      {"Doc_0/Pages/Page_0/Content.xml", {}, &page_part},
  };
  for (const auto& [name, data] : extra) entries.push_back({name, {}, data});
  std::ostringstream out;
  if (!tessaly::document::internal::write_zip(entries, out)) return {};
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

// A page part: its layer holds what `objects` emits.
CompressedData page_part(const std::function<void(const std::function<void(std::string_view)>&)>& objects) {
  return deflated([&](const auto& emit) {
    emit(kDeclaration + "<ofd:Page" + kNamespace + "><ofd:Content><ofd:Layer ID=\"2\">");
    objects(emit);
    emit("</ofd:Layer></ofd:Content></ofd:Page>");
  });
}

std::vector<std::uint8_t> shared_part(std::size_t pages) {
  const CompressedData page = page_part([](const auto& emit) {
    for (std::size_t i = 0; i < 700; ++i) emit(i % 2 ? text_object(100 + i) : path_object(100 + i));
  });
  return package(pages, page);
}

std::vector<std::uint8_t> delta_runs() {
  const CompressedData page = page_part([](const auto& emit) {
    for (std::size_t i = 0; i < 100; ++i) emit(text_object(100 + i, R"( DeltaX="g 1048575 0.1")"));
  });
  return package(1, page);
}

std::vector<std::uint8_t> zero_entries() {
  const CompressedData page = page_part([](const auto& emit) { emit(text_object(100)); });
  const std::string zeros(1u << 20, '\0');
  const CompressedData entry = deflated([&](const auto& emit) {
    for (int i = 0; i < 511; ++i) emit(zeros);
  });
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) names.push_back("Doc_0/Attachs/zeros_" + std::to_string(i) + ".bin");
  std::vector<std::pair<std::string, const CompressedData*>> extra;
  for (const std::string& name : names) extra.emplace_back(name, &entry);
  return package(1, page, extra);
}

// The page of `zero_entries` with 40 entries junk/0.xml … junk/39.xml of
// 511 MiB of zeros each (deflated as far as deflate goes) that no part
// names: parts in name, read by no one, whose IDs a first edit must still
// number above.
std::vector<std::uint8_t> zero_xml_entries() {
  const CompressedData page = page_part([](const auto& emit) { emit(text_object(100)); });
  const std::string zeros(1u << 20, '\0');
  const CompressedData entry = deflated(
      [&](const auto& emit) {
        for (int i = 0; i < 511; ++i) emit(zeros);
      },
      Z_BEST_COMPRESSION);
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("junk/" + std::to_string(i) + ".xml");
  std::vector<std::pair<std::string, const CompressedData*>> extra;
  for (const std::string& name : names) extra.emplace_back(name, &entry);
  return package(1, page, extra);
}

// The same page alone: what a first edit costs without the entries.
std::vector<std::uint8_t> plain_page() {
  return package(1, page_part([](const auto& emit) { emit(text_object(100)); }));
}

std::vector<std::uint8_t> long_path() {
  const CompressedData page = page_part([](const auto& emit) {
    emit(R"(<ofd:PathObject ID="100" Boundary="0 0 100 100" Stroke="true"><ofd:AbbreviatedData>M 0 0)");
    for (std::size_t i = 0; i < 10'000'000; ++i) emit(i % 2 ? " L 10 10" : " L 0 0");
    emit("</ofd:AbbreviatedData></ofd:PathObject>");
  });
  return package(1, page);
}

std::vector<std::uint8_t> text_objects() {
  const CompressedData page = page_part([](const auto& emit) {
    for (std::size_t i = 0; i < 1'000'000; ++i) emit(text_object(100 + i));
  });
  return package(1, page);
}

// One page whose annotation index names one file of 100 annotations
// `entries` times, as a producer that repeats the page's entry writes it.
std::vector<std::uint8_t> shared_annotations(std::size_t entries) {
  const CompressedData page = page_part([](const auto& emit) { emit(text_object(100)); });
  const CompressedData index = deflated([&](const auto& emit) {
    emit(kDeclaration + "<ofd:Annotations" + kNamespace + ">");
    for (std::size_t i = 0; i < entries; ++i) {
      emit(R"(<ofd:Page PageID="10"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>)");
    }
    emit("</ofd:Annotations>");
  });
  const CompressedData annotations = deflated([](const auto& emit) {
    emit(kDeclaration + "<ofd:PageAnnot" + kNamespace + ">");
    for (std::size_t i = 0; i < 100; ++i) {
      emit(R"(<ofd:Annot ID=")" + std::to_string(1000 + i) +
           R"(" Type="Highlight" Subtype="Highlight"><ofd:Parameters/><ofd:Appearance Boundary="10 10 50 50">)" +
           path_object(2000 + i) + "</ofd:Appearance></ofd:Annot>");
    }
    emit("</ofd:PageAnnot>");
  });
  return package(1, page,
                 {{"Doc_0/Annots/Annotations.xml", &index}, {"Doc_0/Annots/Page_0/Annotation.xml", &annotations}},
                 {.annotations = "Annots/Annotations.xml"});
}

// The bytes of entry `name` of the package at `path`; empty when either
// is missing.
std::vector<std::uint8_t> package_entry(const std::filesystem::path& path, std::string_view name) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto directory = tessaly::document::internal::read_zip_directory(bytes);
  if (!directory) return {};
  for (const auto& entry : *directory) {
    if (entry.name != name) continue;
    auto inflated = tessaly::document::internal::inflate_entry(entry.name, entry.method, entry.crc32,
                                                               entry.size, entry.data);
    return inflated ? std::move(*inflated) : std::vector<std::uint8_t>{};
  }
  return {};
}

// A document resource file naming one picture, ID 5, stored as Res/`file`.
std::string picture_resource(const std::string& file, const std::string& format) {
  return part("Res",
              R"(<ofd:MultiMedias><ofd:MultiMedia ID="5" Type="Image" Format=")" + format +
                  R"("><ofd:MediaFile>)" + file + "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>",
              R"( BaseLoc="Res")");
}

// One page whose layer, one real photograph in a 162.6 × 114.3 mm box (its
// 1084 × 762 pixels at 150 DPI), is repeated 20,000 times; with `clipped`,
// the picture is clipped to its box as producers write it.
std::vector<std::uint8_t> picture_layers(const std::filesystem::path& corpus, bool clipped) {
  const std::vector<std::uint8_t> picture =
      package_entry(corpus / "ofdrw-converter__testPathClip.ofd", "Doc_0/Res/image_5_9.png");
  if (picture.empty()) return {};
  const CompressedData page = page_part([clipped](const auto& emit) {
    const std::string clip =
        R"(<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 162.6 114.3"><ofd:AbbreviatedData>)"
        "M 0 0 L 162.6 0 L 162.6 114.3 L 0 114.3 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>";
    for (std::size_t i = 0; i < 20'000; ++i) {
      if (i > 0) emit("</ofd:Layer><ofd:Layer ID=\"" + std::to_string(100'000 + i) + "\">");
      emit(R"(<ofd:ImageObject ID=")" + std::to_string(100 + i) +
           R"(" Boundary="20 20 162.6 114.3" CTM="162.6 0 0 114.3 0 0" ResourceID="5")" +
           (clipped ? ">" + clip + "</ofd:ImageObject>" : "/>"));
    }
  });
  const CompressedData res = deflated_text(picture_resource("picture.png", "PNG"));
  CompressedData stored;
  stored.bytes = picture;
  stored.size = picture.size();
  stored.crc32 = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), picture.data(), static_cast<uInt>(picture.size())));
  return package(1, page, {{"Doc_0/DocumentRes.xml", &res}, {"Doc_0/Res/picture.png", &stored}},
                 {.document_res = true});
}

// One page whose ID is `id`, of 3,000 paths each clipped to its box: every
// identifier of its drawing carries the ID.
std::vector<std::uint8_t> clipped_paths(const std::string& id) {
  const CompressedData page = page_part([](const auto& emit) {
    for (std::size_t i = 0; i < 3000; ++i) {
      emit(R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
           R"(" Boundary="10 10 50 50" Stroke="true"><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 50 50">)"
           "<ofd:AbbreviatedData>M 0 0 L 50 0 L 50 50 L 0 50 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>"
           "</ofd:Clips><ofd:AbbreviatedData>M 0 0 L 50 50 L 0 50 C</ofd:AbbreviatedData></ofd:PathObject>");
    }
  });
  return package(1, page, {}, {.first_page_id = id});
}

// One page drawing a picture whose file, named as a PNG, is `megabytes`
// MiB of zeros (deflated as far as deflate goes: about 1 KiB a MiB) after
// `signature`: bytes no decoder reads, whatever their first bytes say.
std::vector<std::uint8_t> undecodable_picture(std::size_t megabytes, std::string_view signature = {}) {
  const CompressedData page = page_part([](const auto& emit) {
    emit(R"(<ofd:ImageObject ID="100" Boundary="20 20 100 100" CTM="100 0 0 100 0 0" ResourceID="5"/>)");
  });
  const CompressedData res = deflated_text(picture_resource("zeros.png", "PNG"));
  const std::string zeros(1u << 20, '\0');
  const CompressedData picture = deflated(
      [&](const auto& emit) {
        emit(signature);
        for (std::size_t i = 0; i < megabytes; ++i) emit(zeros);
      },
      Z_BEST_COMPRESSION);
  return package(1, page, {{"Doc_0/DocumentRes.xml", &res}, {"Doc_0/Res/zeros.png", &picture}},
                 {.document_res = true});
}

// One page drawing a 10,000 × 10,000 RGB TIFF (deflate, strips of 16 rows)
// over the whole of a 200 × 200 mm box: squares of 500 pixels in four
// colours crossed by a black diagonal band, so a picture scaled down shows
// whether it kept its place and colours.
std::vector<std::uint8_t> large_tiff() {
  constexpr std::uint32_t kSide = 10'000;
  const std::vector<std::uint8_t> tif = tessaly::render::testing::make_tiff(
      {.width = kSide, .height = kSide, .rows_per_strip = 16},
      [](std::uint32_t y, std::vector<std::uint8_t>& row) {
        static constexpr std::uint8_t kColours[4][3] = {{230, 60, 50}, {40, 110, 220}, {250, 200, 40}, {60, 170, 90}};
        for (std::uint32_t x = 0; x < kSide; ++x) {
          const std::uint8_t* c = kColours[(x / 500 + 2 * (y / 500)) % 4];
          const bool band = x + 60 > y && x < y + 60;
          for (int k = 0; k < 3; ++k) row[x * 3 + k] = band ? 0 : c[k];
        }
      });
  const CompressedData page = page_part([](const auto& emit) {
    emit(R"(<ofd:ImageObject ID="100" Boundary="5 48.5 200 200" CTM="200 0 0 200 0 0" ResourceID="5"/>)");
  });
  const CompressedData res = deflated_text(picture_resource("large.tif", "TIFF"));
  const CompressedData picture = deflated([&](const auto& emit) {
    emit(std::string_view(reinterpret_cast<const char*>(tif.data()), tif.size()));
  });
  return package(1, page, {{"Doc_0/DocumentRes.xml", &res}, {"Doc_0/Res/large.tif", &picture}},
                 {.document_res = true});
}

// A real 64 × 48 JPEG (a colour gradient) whose header carries APP1
// segments of zeros, each as long as a segment may be, `header_bytes` of
// them in all: a header that a reader must walk through before the first
// scan.
std::vector<std::uint8_t> jpeg_with_long_header(std::size_t header_bytes) {
  constexpr std::size_t kSegment = 65533;
  tessaly::render::testing::JpegSpec spec{.width = 64, .height = 48};
  for (std::size_t written = 0; written < header_bytes; written += kSegment) {
    spec.app1.emplace_back(std::min(kSegment, header_bytes - written), 0);
  }
  return tessaly::render::testing::make_jpeg(spec, [](std::uint32_t y, std::vector<std::uint8_t>& row) {
    for (std::size_t x = 0; x < 64; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x * 4);
      row[3 * x + 1] = static_cast<std::uint8_t>(y * 5);
      row[3 * x + 2] = 160;
    }
  });
}

// One page drawing `count` pictures in a grid, each its own MultiMedia
// (IDs 5 on), all naming one file: the JPEG of `jpeg_with_long_header`
// with `header_bytes` of zeros in its header, deflated as far as deflate
// goes.
std::vector<std::uint8_t> shared_picture_file(std::size_t count, std::size_t header_bytes) {
  const std::size_t columns = count <= 200 ? 10 : 25;
  const double width = 190.0 / static_cast<double>(columns);
  const double height = width * 0.75;
  const CompressedData page = page_part([&](const auto& emit) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string x = std::to_string(10 + width * static_cast<double>(i % columns));
      const std::string y = std::to_string(10 + height * static_cast<double>(i / columns));
      const std::string w = std::to_string(width * 0.9);
      const std::string h = std::to_string(height * 0.9);
      emit(R"(<ofd:ImageObject ID=")" + std::to_string(100'000 + i) + R"(" Boundary=")" + x + " " + y + " " + w +
           " " + h + R"(" CTM=")" + w + " 0 0 " + h + R"( 0 0" ResourceID=")" + std::to_string(5 + i) + R"("/>)");
    }
  });
  std::string media;
  for (std::size_t i = 0; i < count; ++i) {
    media += R"(<ofd:MultiMedia ID=")" + std::to_string(5 + i) +
             R"(" Type="Image" Format="JPEG"><ofd:MediaFile>picture.jpg</ofd:MediaFile></ofd:MultiMedia>)";
  }
  const CompressedData res =
      deflated_text(part("Res", "<ofd:MultiMedias>" + media + "</ofd:MultiMedias>", R"( BaseLoc="Res")"));
  const std::vector<std::uint8_t> jpeg = jpeg_with_long_header(header_bytes);
  const CompressedData picture = deflated(
      [&](const auto& emit) { emit(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())); },
      Z_BEST_COMPRESSION);
  return package(1, page, {{"Doc_0/DocumentRes.xml", &res}, {"Doc_0/Res/picture.jpg", &picture}},
                 {.document_res = true});
}

}  // namespace

std::vector<std::string> crafted_names() {
  return {"shared_part_1000",
          "shared_part_20000",
          "delta_runs",
          "zero_entries",
          "zero_xml_entries",
          "plain_page",
          "long_path",
          "text_objects",
          "shared_annotations_20000",
          "picture_layers_20000",
          "clipped_picture_layers_20000",
          "tiff_10000",
          "undecodable_picture_20MB",
          "undecodable_picture_500MB",
          "png_signature_500MB",
          "jpeg_signature_500MB",
          "tiff_signature_500MB",
          "short_page_id_3000_clips",
          "long_page_id_3000_clips",
          "jpeg_header_past_16MB_1000_media",
          "jpeg_15MB_header_200_media"};
}

std::vector<std::string> window_crafted_names() {
  return {"picture_layers_20000",      "clipped_picture_layers_20000", "shared_annotations_20000",
          "shared_part_20000",         "tiff_10000",                   "undecodable_picture_20MB",
          "undecodable_picture_500MB", "png_signature_500MB",          "jpeg_signature_500MB",
          "tiff_signature_500MB",      "short_page_id_3000_clips",     "long_page_id_3000_clips",
          "jpeg_header_past_16MB_1000_media", "jpeg_15MB_header_200_media"};
}

std::vector<std::uint8_t> crafted_package(const std::string& name, const std::filesystem::path& corpus) {
  if (name == "shared_part_1000") return shared_part(1000);
  if (name == "shared_part_20000") return shared_part(20000);
  if (name == "delta_runs") return delta_runs();
  if (name == "zero_entries") return zero_entries();
  if (name == "zero_xml_entries") return zero_xml_entries();
  if (name == "plain_page") return plain_page();
  if (name == "long_path") return long_path();
  if (name == "text_objects") return text_objects();
  if (name == "shared_annotations_20000") return shared_annotations(20000);
  if (name == "picture_layers_20000") return picture_layers(corpus, false);
  if (name == "clipped_picture_layers_20000") return picture_layers(corpus, true);
  if (name == "tiff_10000") return large_tiff();
  if (name == "undecodable_picture_20MB") return undecodable_picture(20);
  if (name == "undecodable_picture_500MB") return undecodable_picture(500);
  if (name == "png_signature_500MB") return undecodable_picture(500, "\x89PNG\r\n\x1a\n");
  if (name == "jpeg_signature_500MB") return undecodable_picture(500, "\xFF\xD8\xFF");
  if (name == "tiff_signature_500MB") return undecodable_picture(500, std::string_view("II*\0", 4));
  if (name == "short_page_id_3000_clips") return clipped_paths("7");
  if (name == "long_page_id_3000_clips") return clipped_paths(std::string(200'000, '7'));
  if (name == "jpeg_header_past_16MB_1000_media") return shared_picture_file(1000, 17u << 20);
  if (name == "jpeg_15MB_header_200_media") return shared_picture_file(200, (31u << 20) / 2);
  return {};
}

}  // namespace bench
