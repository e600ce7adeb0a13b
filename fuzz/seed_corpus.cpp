// fuzz_seed_corpus: seeds for every fuzz target, taken from real packages
// at run time (real documents are never kept in the repository).
//
//   fuzz_seed_corpus OUT_DIR PACKAGE...
//
// Writes under OUT_DIR, one folder per target: each package whole
// (package/), each XML part by the kind its root element names
// (ofd_xml/, document_xml/, res_xml/, page_xml/, annotations_xml/,
// page_annot_xml/), the path data of every path and clip (path_data/, after
// the byte that picks the drawing options) and the boundaries, transforms,
// number lists and colour values of the parts (value_grammars/). A file is
// named by a hash of its bytes, so running again adds nothing twice.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include <pugixml.hpp>

#include "tessaly/document/package_archive.h"

namespace {

namespace fs = std::filesystem;

// Folder of the XML part target for each root element name.
const std::map<std::string_view, std::string_view> kPartTargets = {
    {"OFD", "ofd_xml"},         {"Document", "document_xml"},
    {"Res", "res_xml"},         {"Page", "page_xml"},
    {"Annotations", "annotations_xml"}, {"PageAnnot", "page_annot_xml"},
};
// Attributes and elements whose text is read with a value grammar.
const std::set<std::string_view> kValueNames = {
    "Boundary", "CTM", "DeltaX", "DeltaY", "Value", "PhysicalBox", "ApplicationBox",
    "ContentBox", "BleedBox", "DashPattern",
};
// The drawing options the path data seeds are drawn with: identity filled
// and stroked, and scaled unevenly, filled and clipped by itself.
constexpr char kPathChoices[] = {0x08, 0x4A};
// Enough small seeds per target; more only slow the first pass.
constexpr std::size_t kMaxSmallSeeds = 3000;

std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

class SeedWriter {
 public:
  explicit SeedWriter(fs::path out) : out_(std::move(out)) {}

  void write(std::string_view target, std::string_view bytes) {
    if (!seen_[std::string(target)].insert(std::string(bytes)).second) return;
    if (target != "package" && seen_[std::string(target)].size() > kMaxSmallSeeds) return;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    const fs::path dir = out_ / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(),
                                                       static_cast<std::streamsize>(bytes.size()));
    ++written_;
  }

  std::size_t written() const { return written_; }

 private:
  fs::path out_;
  std::map<std::string, std::set<std::string>> seen_;
  std::size_t written_ = 0;
};

void take_values(const pugi::xml_node& node, SeedWriter& seeds) {
  for (const pugi::xml_node& element : node.children()) {
    if (element.type() != pugi::node_element) continue;
    const std::string_view name = local_name(element.name());
    if (name == "AbbreviatedData") {
      for (char choice : kPathChoices) {
        seeds.write("path_data", std::string(1, choice) + element.text().get());
      }
    } else if (kValueNames.contains(name)) {
      seeds.write("value_grammars", element.text().get());
    }
    for (const pugi::xml_attribute& attribute : element.attributes()) {
      if (kValueNames.contains(attribute.name())) {
        seeds.write("value_grammars", attribute.value());
      }
    }
    take_values(element, seeds);
  }
}

void take_package(const fs::path& file, SeedWriter& seeds) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  seeds.write("package", std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                          bytes.size()));
  auto archive = tessaly::document::PackageArchive::open(bytes);
  if (!archive) return;
  for (const auto& [key, stored] : archive->entries()) {
    if (!(key.ends_with(".xml") || key.ends_with(".XML"))) continue;
    auto entry = std::as_const(*archive).get_bytes(key);
    if (!entry) continue;
    const std::string_view text(reinterpret_cast<const char*>((*entry)->data()), (*entry)->size());
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) continue;
    const auto target = kPartTargets.find(local_name(document.document_element().name()));
    if (target != kPartTargets.end()) seeds.write(target->second, text);
    take_values(document, seeds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seed_corpus OUT_DIR PACKAGE...\n");
    return 2;
  }
  SeedWriter seeds(argv[1]);
  for (int i = 2; i < argc; ++i) take_package(argv[i], seeds);
  std::printf("%zu seeds from %d packages in %s\n", seeds.written(), argc - 2, argv[1]);
  return 0;
}
