#include "marlinde/state/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tessaly/document/test_package.h"
#include "tessaly/types/uuid.h"
#include "webui/hooks.h"

namespace marlinde::state::testing {
namespace {

const std::string kNs = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

std::string part(const std::string& root, const std::string& body, const std::string& attributes = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?><ofd:)" + root + kNs + attributes + ">" + body + "</ofd:" +
         root + ">";
}

std::string annotation_file(const std::vector<std::string>& ids) {
  std::string body;
  for (const std::string& id : ids) {
    body += R"(<ofd:Annot ID=")" + id + R"(" Type="Highlight" Subtype="Highlight">)"
            R"(<ofd:Appearance Boundary="10 10 40 8"/></ofd:Annot>)";
  }
  return part("PageAnnot", body);
}

std::string annotation_index(const std::string& pages) { return part("Annotations", pages); }

}  // namespace

std::vector<std::uint8_t> make_package(const PackageSpec& spec) {
  std::vector<std::pair<std::string, std::string>> entries;
  const std::string title = spec.title ? "<ofd:Title>" + *spec.title + "</ofd:Title>" : "";
  entries.emplace_back("OFD.xml", part("OFD",
                                       "<ofd:DocBody><ofd:DocInfo><ofd:DocID>d0c</ofd:DocID>" + title +
                                           "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                           "</ofd:DocBody>",
                                       R"( Version="1.0" DocType="OFD")"));
  std::string pages;
  std::string index;
  for (std::size_t i = 0; i < spec.pages.size(); ++i) {
    const PageSpec& page = spec.pages[i];
    const std::string n = std::to_string(i);
    const std::string id = page.ref_id.value_or(std::to_string(100 + i));
    pages += R"(<ofd:Page ID=")" + id + R"(" BaseLoc="Pages/Page_)" + n + R"(/Content.xml"/>)";
    const std::string area =
        page.area ? "<ofd:Area><ofd:PhysicalBox>" + *page.area + "</ofd:PhysicalBox></ofd:Area>" : "";
    entries.emplace_back("Doc_0/Pages/Page_" + n + "/Content.xml",
                         part("Page", area + "<ofd:Content>" + page.content + "</ofd:Content>"));
    if (page.annotations) {
      index += R"(<ofd:Page PageID=")" + id + R"("><ofd:FileLoc>Page_)" + n +
               "/Annotation.xml</ofd:FileLoc></ofd:Page>";
      entries.emplace_back("Doc_0/Annots/Page_" + n + "/Annotation.xml",
                           page.annotation_file.value_or(annotation_file(*page.annotations)));
    }
  }
  std::string document = "<ofd:CommonData><ofd:MaxUnitID>900</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>" +
                         spec.page_area +
                         "</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                         "</ofd:CommonData><ofd:Pages>" +
                         pages + "</ofd:Pages>";
  if (!index.empty()) {
    document += "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>";
    entries.emplace_back("Doc_0/Annots/Annotations.xml", spec.annotation_index.value_or(part("Annotations", index)));
  }
  entries.emplace_back("Doc_0/Document.xml", part("Document", document));
  entries.emplace_back("Doc_0/PublicRes.xml", part("Res", spec.public_res, R"( BaseLoc="Res")"));
  entries.insert(entries.end(), spec.files.begin(), spec.files.end());
  return tessaly::document::testing::make_zip(entries);
}

std::string one_pixel_png() {
  static const unsigned char kDotBytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
      0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
      0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
      0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
      0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
  };
  return std::string(reinterpret_cast<const char*>(kDotBytes), sizeof kDotBytes);
}

std::vector<std::uint8_t> pages_with_a_picture(std::size_t pages) {
  const std::string picture =
      R"(<ofd:Layer ID="1"><ofd:ImageObject ID="2" Boundary="10 10 50 50" CTM="50 0 0 50 0 0" ResourceID="50"/></ofd:Layer>)";
  return make_package({.pages = std::vector<PageSpec>(pages, PageSpec{.content = picture}),
                       .public_res = R"(<ofd:MultiMedias><ofd:MultiMedia ID="50" Type="Image" Format="PNG">)"
                                     R"(<ofd:MediaFile>dot.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>)",
                       .files = {{"Doc_0/Res/dot.png", one_pixel_png()}}});
}

std::string path_object(const std::string& id, const std::string& boundary) {
  return R"(<ofd:PathObject ID=")" + id + R"(" Boundary=")" + boundary +
         R"("><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData></ofd:PathObject>)";
}

PackageSpec page_listed_twice() {
  return {.pages = {PageSpec{.annotations = std::vector<std::string>{"x1"}}, PageSpec{}},
          .annotation_index = annotation_index(
              R"(<ofd:Page PageID="100"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>)"
              R"(<ofd:Page PageID="100"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>)")};
}

PackageSpec one_page_id_by_place() {
  return {.pages = {PageSpec{.annotations = std::vector<std::string>{"x1"}, .ref_id = "7"},
                    PageSpec{.annotations = std::vector<std::string>{"y1"}, .ref_id = "7"}},
          .annotation_index =
              annotation_index(R"(<ofd:Page><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>)"
                               R"(<ofd:Page><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>)")};
}

std::string paths_layer(const std::vector<std::string>& ids) {
  std::string layer = R"(<ofd:Layer ID="1">)";
  int y = 0;
  for (const std::string& id : ids) {
    layer += path_object(id, "10 " + std::to_string(y) + " 10 10");
    y += 20;
  }
  return layer + "</ofd:Layer>";
}

TestApp::TestApp(std::function<webui::Node()> child) : child_(std::move(child)) {
  body_ = [this](webui::Scope& cx) {
    app_ = use_app_state(cx);
    new_annotation_text_ = webui::use_signal(cx, std::string("typed"));
    show_add_form_ = webui::use_signal(cx, true);
    webui::provide_context(cx, *app_);
    return child_ ? child_() : webui::el("div");
  };
  harness_ = std::make_unique<webui::testing::Harness>(webui::testing::staged(body_));
  settle();
}

webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> FakePlatform::read_file(
    std::filesystem::path path) {
  reads.push_back(path);
  auto [future, completer] = webui::make_future<std::expected<std::vector<std::uint8_t>, std::string>>();
  if (auto error = read_errors.find(path); error != read_errors.end()) {
    completer.complete(std::unexpected(error->second));
  } else {
    completer.complete(read_bytes(path));
  }
  return future;
}

webui::Future<std::optional<std::filesystem::path>> FakePlatform::choose_save_path(SaveSuggestion suggested) {
  suggested_names.push_back(suggested.name.string());
  suggested_folders.push_back(std::move(suggested.folder));
  suggested_filters.push_back(std::move(suggested.filter_name));
  auto [future, completer] = webui::make_future<std::optional<std::filesystem::path>>();
  completer.complete(save_answer);
  return future;
}

webui::Future<std::size_t> FakePlatform::ask(Question question) {
  auto [future, completer] = webui::make_future<std::size_t>();
  std::size_t answer = question.cancel_answer;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  questions.push_back(std::move(question));
  completer.complete(answer);
  return future;
}

webui::Future<PrintResult> FakePlatform::print(PrintJob job) {
  print_jobs.push_back(std::move(job));
  auto [future, completer] = webui::make_future<PrintResult>();
  completer.complete(print_answer);
  return future;
}

Output capture(const std::function<void()>& run) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  run();
  Output output;
  output.out = ::testing::internal::GetCapturedStdout();
  output.err = ::testing::internal::GetCapturedStderr();
  return output;
}

std::string lines_starting_with(const std::string& text, std::initializer_list<std::string_view> prefixes) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + start, end - start);
    for (std::string_view prefix : prefixes) {
      if (line.starts_with(prefix)) {
        kept += line;
        break;
      }
    }
    start = end;
  }
  return kept;
}

TempDir::TempDir()
    : path_(std::filesystem::temp_directory_path() / ("marlinde-state-" + tessaly::new_uuid_v4())) {
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace marlinde::state::testing
