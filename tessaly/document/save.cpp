// Saving a document: every entry of the source package comes back byte for
// byte unless the document regenerates it, and a regenerated part whose
// record has not changed is written from its source bytes too.
#include <iostream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/document/diagnostics.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/mod_date.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/resource_files.h"
#include "tessaly/document/zip_writer.h"
#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"

namespace tessaly::document {
namespace {

constexpr std::string_view kOfdXml = "OFD.xml";

// One entry of the package being written: source bytes, or a new text.
struct OutputEntry {
  SharedBytes shared;
  std::string text;

  std::span<const std::uint8_t> bytes() const {
    if (shared) return *shared;
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
};

std::string_view parent_text(std::string_view path) {
  const auto sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep);
}

struct NoFixup {
  template <class T>
  void operator()(T&) const {}
};

}  // namespace

struct LoadedDocument::Saver {
  LoadedDocument& doc;
  std::map<std::string, OutputEntry> out;

  // The entry for `record` under `key`: its source bytes when the record
  // still writes as they read (after `fixup`, the changes loading makes),
  // else its new text.
  template <class T, class Fixup = NoFixup>
  Result<void> put(const T& record, const std::string& key, Fixup fixup = {}) {
    auto text = xml::to_xml(record);
    if (!text) return std::unexpected(std::move(text.error()));
    const auto& entries = doc.archive_.entries();
    if (const auto source = entries.find(key); source != entries.end()) {
      const auto& bytes = *source->second;
      auto again = xml::from_xml<T>(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      if (again) {
        fixup(*again);
        if (auto rewritten = xml::to_xml(*again); rewritten && *rewritten == *text) {
          out[key] = OutputEntry{source->second, {}};
          return {};
        }
      }
    }
    out[key] = OutputEntry{nullptr, std::move(*text)};
    return {};
  }

  // The keys of parts that stay in the document whatever pages it loses.
  std::set<std::string> kept_parts() const {
    std::set<std::string> kept{std::string(kOfdXml), doc.document_key_};
    for (const auto* files : {&doc.document_res_, &doc.public_res_}) {
      for (const ResourceFile& file : *files) kept.insert(file.path);
    }
    kept.insert(doc.template_keys_.begin(), doc.template_keys_.end());
    if (doc.document_root_.annotations_path) kept.insert(index_key());
    return kept;
  }

  std::string index_key() const {
    const std::string path = resolve_path(doc.base_, *doc.document_root_.annotations_path);
    std::string key = doc.archive_.find(path);
    return key.empty() ? path : key;
  }

  std::string key_of(const std::string& path) const {
    std::string key = doc.archive_.find(path);
    return key.empty() ? path : key;
  }

  Result<void> collect() {
    for (const auto& [key, bytes] : doc.archive_.entries()) out[key] = OutputEntry{bytes, {}};
    // The parts of pages (and their annotation lists) no longer in the
    // document go; the pages still there write theirs again below.
    const std::set<std::string> kept = kept_parts();
    for (const std::string& key : doc.loaded_part_keys_) {
      if (!kept.contains(key)) out.erase(key);
    }

    if (auto r = put(doc.ofd_document_, std::string(kOfdXml)); !r) return r;
    if (auto r = put(doc.document_root_, doc.document_key_); !r) return r;
    get_parent_dir(parent_text(doc.ofd_document_.doc_body.doc_root.path));

    const SharedBytes placeholder = placeholder_png();
    for (const auto* files : {&doc.document_res_, &doc.public_res_}) {
      for (const ResourceFile& file : *files) {
        auto r = put(file.res, file.path, [&](Res& again) {
          load_res_files(again, doc.base_, doc.archive_, placeholder, Trail::Silent);
        });
        if (!r) return r;
      }
    }

    const std::string empty_page = xml::to_xml(Page{}).value_or("");
    for (const Page& page : doc.pages()) {
      const bool unread = doc.missing_page_paths_.contains(page.path);
      if (!unread && doc.archive_.entries().contains(page.path)) {
        if (auto r = put(page, page.path); !r) return r;
        continue;
      }
      auto text = xml::to_xml(page);
      if (!text) return std::unexpected(std::move(text.error()));
      // A page whose part could not be read keeps what the package had there
      // (nothing, or bytes that are not UTF-8) until it gets content.
      if (unread && *text == empty_page) continue;
      out[page.path] = OutputEntry{nullptr, std::move(*text)};
    }

    const auto& index = doc.document_root_.annot_refs;
    if (index && doc.document_root_.annotations_path) {
      const std::string key = index_key();
      const std::string folder = folder_of(key);
      for (std::size_t k = 0; k < index->pages.size(); ++k) {
        if (k >= doc.annotation_loaded_.size() || !doc.annotation_loaded_[k]) continue;
        const std::string list_key = key_of(resolve_path(folder, index->pages[k].base_loc));
        if (auto r = put(index->pages_mgr.items[k], list_key); !r) return r;
      }
      if (auto r = put(*index, key); !r) return r;
    }
    return {};
  }

  Result<void> write(std::ostream& stream) const {
    std::vector<ZipEntry> entries;
    entries.reserve(out.size());
    // OFD.xml first: some readers look for it there.
    if (const auto ofd = out.find(std::string(kOfdXml)); ofd != out.end()) {
      entries.push_back({ofd->first, ofd->second.bytes()});
    }
    for (const auto& [name, entry] : out) {
      if (name != kOfdXml) entries.push_back({name, entry.bytes()});
    }
    for (const ZipEntry& entry : entries) std::cout << diagnostics::kWritingFile << entry.name << '\n';
    return write_zip(entries, stream);
  }
};

Result<void> LoadedDocument::save(std::ostream& out) {
  touch_mod_date(ofd_document_.doc_body.doc_info);
  std::cout << diagnostics::kCreateArchive << '\n';
  Saver saver{*this, {}};
  if (auto collected = saver.collect(); !collected) return collected;
  return saver.write(out);
}

}  // namespace tessaly::document
