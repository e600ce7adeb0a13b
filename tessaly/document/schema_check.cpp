#include "tessaly/document/schema_check.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include "tessaly/document/package_archive.h"
#include "tessaly/document/saved_forms.h"

namespace tessaly::document {
namespace {

// The schema of each root element.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kSchemaOfRoot{{
    {"OFD", "OFD.xsd"},
    {"Document", "Document.xsd"},
    {"Page", "Page.xsd"},
    {"Res", "Res.xsd"},
    {"Annotations", "Annotations.xsd"},
    {"PageAnnot", "Annotation.xsd"},
    {"Signatures", "Signatures.xsd"},
    {"Signature", "Signature.xsd"},
    {"Attachments", "Attachments.xsd"},
    {"CustomTags", "CustomTags.xsd"},
    {"Extensions", "Extensions.xsd"},
    {"DocVersion", "Version.xsd"},
}};

// The namespace every schema of the standard declares.
constexpr std::string_view kSchemaNamespace = "http://www.ofdspec.org/2016";

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserFree {
  void operator()(xmlSchemaParserCtxt* ctxt) const { xmlSchemaFreeParserCtxt(ctxt); }
};
struct SchemaFree {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct ValidFree {
  void operator()(xmlSchemaValidCtxt* ctxt) const { xmlSchemaFreeValidCtxt(ctxt); }
};

// Collects the messages libxml2 reports, without their trailing line
// break; nothing reaches standard error.
void collect(void* sink, xmlError* error) {
  if (error == nullptr || error->message == nullptr) return;
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  static_cast<std::vector<std::string>*>(sink)->push_back(std::move(message));
}

// Every namespace declared in the tree below `node` that binds `from`
// binds the schemas' namespace instead.
void rebind(xmlNode* node, std::string_view from) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
      if (ns->href && std::string_view(reinterpret_cast<const char*>(ns->href)) == from) {
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(reinterpret_cast<const xmlChar*>(std::string(kSchemaNamespace).c_str()));
      }
    }
    rebind(node->children, from);
  }
}

}  // namespace

struct SchemaSet::Schema {
  std::unique_ptr<xmlSchema, SchemaFree> schema;
};

SchemaSet::SchemaSet(std::filesystem::path folder) : folder_(std::move(folder)) {}
SchemaSet::SchemaSet(SchemaSet&&) noexcept = default;
SchemaSet& SchemaSet::operator=(SchemaSet&&) noexcept = default;
SchemaSet::~SchemaSet() = default;

std::optional<SchemaSet> SchemaSet::open(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / "OFD.xsd", error)) return std::nullopt;
  return SchemaSet(folder);
}

std::optional<std::vector<std::string>> SchemaSet::errors(std::span<const std::uint8_t> bytes) const {
  std::vector<std::string> found;
  xmlSetStructuredErrorFunc(&found, collect);
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOWARNING));
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root == nullptr) return std::vector<std::string>{"not well-formed XML"};
  const std::string_view name(reinterpret_cast<const char*>(root->name));
  const auto entry = std::find_if(kSchemaOfRoot.begin(), kSchemaOfRoot.end(),
                                  [&](const auto& pair) { return pair.first == name; });
  if (entry == kSchemaOfRoot.end()) return std::nullopt;
  if (root->ns && root->ns->href &&
      std::string_view(reinterpret_cast<const char*>(root->ns->href)) != kSchemaNamespace) {
    rebind(root, std::string(reinterpret_cast<const char*>(root->ns->href)));
  }

  const std::string file(entry->second);
  auto cached = schemas_.find(file);
  if (cached == schemas_.end()) {
    std::vector<std::string> ignored;
    std::unique_ptr<xmlSchemaParserCtxt, ParserFree> parser(xmlSchemaNewParserCtxt((folder_ / file).c_str()));
    std::unique_ptr<Schema> schema;
    if (parser) {
      xmlSchemaSetParserStructuredErrors(parser.get(), collect, &ignored);
      xmlSetStructuredErrorFunc(&ignored, collect);
      std::unique_ptr<xmlSchema, SchemaFree> parsed(xmlSchemaParse(parser.get()));
      xmlSetStructuredErrorFunc(nullptr, nullptr);
      if (parsed) schema = std::make_unique<Schema>(Schema{std::move(parsed)});
    }
    cached = schemas_.emplace(file, std::move(schema)).first;
  }
  if (!cached->second) return std::vector<std::string>{"the schema " + file + " does not parse"};

  std::unique_ptr<xmlSchemaValidCtxt, ValidFree> valid(xmlSchemaNewValidCtxt(cached->second->schema.get()));
  if (!valid) return std::vector<std::string>{"no validation context"};
  xmlSchemaSetValidStructuredErrors(valid.get(), collect, &found);
  const int result = xmlSchemaValidateDoc(valid.get(), doc.get());
  if (result != 0 && found.empty()) found.push_back("validation failed (" + std::to_string(result) + ")");
  return found;
}

std::vector<std::string> new_schema_errors(const SchemaSet& schemas, std::span<const std::uint8_t> source,
                                           std::span<const std::uint8_t> saved) {
  auto before = PackageArchive::open(source);
  auto after = PackageArchive::open(saved);
  if (!before || !after) return {};
  std::vector<std::string> added;
  for (const std::string& name : rewritten_parts(source, saved)) {
    auto now = std::as_const(*after).get_bytes(name);
    if (!now || !*now) continue;
    const auto errors = schemas.errors(**now);
    if (!errors) continue;
    std::vector<std::string> had;
    if (before->entries().contains(name)) {
      if (auto was = std::as_const(*before).get_bytes(name); was && *was) {
        had = schemas.errors(**was).value_or(std::vector<std::string>{});
      }
    }
    for (const std::string& error : *errors) {
      if (const auto old = std::find(had.begin(), had.end(), error); old != had.end()) {
        had.erase(old);
      } else {
        added.push_back(name + ": " + error);
      }
    }
  }
  return added;
}

}  // namespace tessaly::document
