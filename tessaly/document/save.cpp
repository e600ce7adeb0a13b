// Saving a document: every entry of the source package comes back byte for
// byte unless the document regenerates it, and a regenerated part whose
// record has not changed is written from its source bytes too.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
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
#include "tessaly/document/unit_ids.h"
#include "tessaly/document/internal/zip_writer.h"
#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"

namespace tessaly::document {

using internal::CompressedData;
using internal::write_zip;
using internal::ZipEntry;

namespace {

constexpr std::string_view kOfdXml = "OFD.xml";

// One entry of the package being written: source bytes (inflated, or as
// the source archive stored them, or a part the document read, inflated
// again when it is written), or a new text.
struct OutputEntry {
  SharedBytes shared;
  std::string text;
  std::shared_ptr<const CompressedData> compressed;
  bool read_part = false;

  bool from_source() const { return shared || compressed || read_part; }
  ZipEntry zip_entry(const std::string& name) const {
    if (compressed) return {name, {}, compressed.get()};
    if (shared) return {name, *shared};
    return {name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}};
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

// One part and the holders (pages, or annotation index entries) that name
// it, by their positions.
struct PartHolders {
  std::string key;
  std::vector<std::size_t> holders;
};

// The holders below `count`, grouped by the part `key_of` gives each, in
// the order each part is first named.
template <class KeyOf>
std::vector<PartHolders> group_by_part(std::size_t count, KeyOf key_of) {
  std::vector<PartHolders> groups;
  std::map<std::string, std::size_t, std::less<>> group_of;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key = key_of(i);
    const auto [at, added] = group_of.try_emplace(key, groups.size());
    if (added) groups.push_back({std::move(key), {}});
    groups[at->second].holders.push_back(i);
  }
  return groups;
}

// The holders of one part told apart by what they hold: one holder of each
// different value (`kinds`), the kind of each holder in the order of
// `holders`, and the kind that keeps the part: the first that `keeps` (it
// still holds what the part holds), else the first. Every other kind needs
// a part of its own.
struct PartKinds {
  std::vector<std::size_t> kinds;
  std::vector<std::size_t> kind_of;
  std::size_t keeper = 0;
};

template <class Same, class Keeps>
PartKinds kinds_of(const std::vector<std::size_t>& holders, Same same, Keeps keeps) {
  PartKinds result;
  result.kind_of.resize(holders.size());
  for (std::size_t k = 0; k < holders.size(); ++k) {
    std::size_t kind = 0;
    while (kind < result.kinds.size() && !same(result.kinds[kind], holders[k])) ++kind;
    if (kind == result.kinds.size()) result.kinds.push_back(holders[k]);
    result.kind_of[k] = kind;
  }
  if (result.kinds.size() > 1) {
    for (std::size_t kind = 0; kind < result.kinds.size(); ++kind) {
      if (keeps(result.kinds[kind])) {
        result.keeper = kind;
        break;
      }
    }
  }
  return result;
}

}  // namespace

struct LoadedDocument::Saver {
  LoadedDocument& doc;
  std::map<std::string, OutputEntry> out;
  // The parts written so far, each in its one role.
  std::set<std::string> written;

  // `entry` under `key`, a part the document writes. Each is written once,
  // in one role: another writer would take its place and lose what the
  // first wrote, so the save fails instead.
  Result<void> place(const std::string& key, OutputEntry entry) {
    if (!written.insert(key).second) {
      return std::unexpected(OfdError::invalid_structure("the save would write '" + key + "' twice"));
    }
    out[key] = std::move(entry);
    return {};
  }

  // The locations the references name in what this save writes where a page
  // or an annotation index entry gets a part of its own, by position. The
  // document keeps naming the parts it holds: what is done after the save
  // (an undo that makes the pages the same again, another save) starts
  // from them, and a part split off is split off again, with the same name,
  // at every save that needs it.
  std::vector<std::pair<std::size_t, std::string>> page_locs{};
  std::vector<std::pair<std::size_t, std::string>> entry_locs{};
  // The paths this save took for those parts, given back when it ends.
  std::vector<std::string> taken{};

  explicit Saver(LoadedDocument& document) : doc(document) {}
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;
  ~Saver() {
    for (const std::string& path : taken) doc.release_path(path);
  }

  // Runs `write` while the references named in `locs` name their new
  // locations (`location_of` gives where each holder keeps its own).
  template <class LocationOf, class Write>
  static Result<void> with_locations(const std::vector<std::pair<std::size_t, std::string>>& locs,
                                     LocationOf location_of, Write write) {
    std::vector<std::string> kept;
    kept.reserve(locs.size());
    for (const auto& [holder, loc] : locs) kept.push_back(std::exchange(location_of(holder), loc));
    Result<void> result = write();
    for (std::size_t k = 0; k < locs.size(); ++k) location_of(locs[k].first) = std::move(kept[k]);
    return result;
  }

  // The source bytes of `key` when `text` is what `record` writes and the
  // source still reads (after `fixup`, the changes loading makes) to a
  // record that writes the same; null otherwise.
  template <class T, class Fixup = NoFixup>
  SharedBytes source_if_same(const std::string& text, const std::string& key, Fixup fixup = {}) {
    if (!doc.archive_.entries().contains(key)) return nullptr;
    // The parts the document read are held inflated.
    auto source = std::as_const(doc.archive_).get_bytes(key);
    if (!source) return nullptr;
    const auto& bytes = **source;
    auto again = xml::from_xml<T>(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!again) return nullptr;
    fixup(*again);
    auto rewritten = xml::to_xml(*again, doc.part_namespace(key));
    return rewritten && *rewritten == text ? *source : nullptr;
  }

  // The entry for `record` under `key`: its source bytes when it still
  // writes as they read, else its new text.
  template <class T, class Fixup = NoFixup>
  Result<void> put(const T& record, const std::string& key, Fixup fixup = {}) {
    auto text = xml::to_xml(record, doc.part_namespace(key));
    if (!text) return std::unexpected(std::move(text.error()));
    if (SharedBytes source = source_if_same<T>(*text, key, fixup)) {
      return place(key, OutputEntry{std::move(source), {}, nullptr, false});
    }
    return place(key, OutputEntry{nullptr, std::move(*text), nullptr, false});
  }

  // Document.xml: its source bytes while it reads the same, else its new
  // text, whose MaxUnitID is at least every unit ID the document holds,
  // also where the source left it out or fell short of them.
  Result<void> put_document_root() {
    return with_locations(
        page_locs, [&](std::size_t i) -> std::string& { return doc.document_root_.page_refs.pages[i].base_loc; },
        [&] { return put_document_root_as_is(); });
  }

  Result<void> put_document_root_as_is() {
    if (auto r = put(doc.document_root_, doc.document_key_); !r) return r;
    if (out[doc.document_key_].from_source()) return {};
    std::uint32_t& max_unit_id = doc.document_root_.common_data.max_unit_id;
    const std::uint32_t highest = UnitIds::of(doc).highest();
    if (max_unit_id == highest) return {};
    // Only the text changes: the document keeps its own, so that undoing
    // every edit still saves the source's bytes.
    const std::uint32_t kept = std::exchange(max_unit_id, highest);
    auto text = xml::to_xml(doc.document_root_, doc.part_namespace(doc.document_key_));
    max_unit_id = kept;
    if (!text) return std::unexpected(std::move(text.error()));
    out[doc.document_key_] = OutputEntry{nullptr, std::move(*text), nullptr, false};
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

  // Everything but OFD.xml, whose ModDate depends on what this finds.
  Result<void> collect() {
    // No save writes a template's part: the pages that draw it show it as
    // it came.
    written.insert(doc.template_keys_.begin(), doc.template_keys_.end());
    for (const auto& [key, entry] : doc.archive_.entries()) {
      // A part the document read goes out deflated anew, like the parts it
      // writes; what it never read goes out as it was stored.
      out[key] = entry.read ? OutputEntry{nullptr, {}, nullptr, true}
                            : OutputEntry{entry.bytes, {}, entry.compressed, false};
    }
    // The parts of pages (and their annotation lists) no longer in the
    // document go; the pages still there write theirs again below.
    const std::set<std::string> kept = kept_parts();
    for (const std::string& key : doc.loaded_part_keys_) {
      if (!kept.contains(key)) out.erase(key);
    }

    // Pages first: a page may get a part of its own, which its page
    // reference in Document.xml then names.
    if (auto r = put_pages(); !r) return r;
    if (auto r = put_document_root(); !r) return r;
    get_parent_dir(parent_text(doc.ofd_document_.doc_body.doc_root.path), doc.diagnostics_);

    const SharedBytes placeholder = placeholder_png();
    for (const auto* files : {&doc.document_res_, &doc.public_res_}) {
      for (const ResourceFile& file : *files) {
        auto r = put(file.res, file.path, [&](Res& again) {
          load_res_files(again, doc.base_, doc.archive_, placeholder, doc.picture_verdicts_, Trail::Silent,
                         doc.diagnostics_);
        });
        if (!r) return r;
      }
    }

    // An index that could not be read stays as it came, like every part
    // the document does not write.
    if (doc.annotation_index_.exists() && doc.document_root_.annotations_path) {
      const std::string key = index_key();
      if (auto r = put_annotation_lists(folder_of(key)); !r) return r;
      auto r = with_locations(
          entry_locs,
          [&](std::size_t k) -> std::string& { return doc.annotation_index_.entries()[k].ref.base_loc; },
          [&] { return put(doc.annotation_index_.record(), key); });
      if (!r) return r;
    }
    return {};
  }

  // The annotation files of the index entries, in the index's folder
  // `folder`. Entries that name one file write it once. When their lists
  // no longer are the same, the entries whose list still is what the file
  // holds (one that was never loaded or could not be read always is) keep
  // it, else the first; every other entry gets a file of its own, which its
  // index entry then names.
  Result<void> put_annotation_lists(const std::string& folder) {
    // Read through a const view: a shared list is never copied to be written.
    const auto entries = std::as_const(doc.annotation_index_).entries();
    const auto groups = group_by_part(
        entries.size(), [&](std::size_t k) { return key_of(resolve_path(folder, entries[k].ref.base_loc)); });
    for (const PartHolders& group : groups) {
      const PartKinds parts = kinds_of(
          group.holders, [&](std::size_t a, std::size_t b) { return entries[a].list == entries[b].list; },
          [&](std::size_t k) {
            const PageAnnotation* list = entries[k].read_list();
            return !list || holds_its_file(*list, group.key);
          });
      for (std::size_t kind = 0; kind < parts.kinds.size(); ++kind) {
        const PageAnnotation* list = entries[parts.kinds[kind]].read_list();
        if (!list) continue;  // nothing read, nothing to write
        if (kind == parts.keeper) {
          if (auto r = put(*list, group.key); !r) return r;
          continue;
        }
        const std::size_t first = parts.kinds[kind];
        const auto [file_loc, path] = doc.claim_annotation_file(entries[first].ref.id.value_or(""), first);
        taken.push_back(path);
        for (std::size_t k = 0; k < group.holders.size(); ++k) {
          if (parts.kind_of[k] == kind) entry_locs.emplace_back(group.holders[k], file_loc);
        }
        if (auto r = put(*list, path); !r) return r;
      }
    }
    return {};
  }

  // Whether `list` writes what the file `key` holds now.
  bool holds_its_file(const PageAnnotation& list, const std::string& key) {
    auto text = xml::to_xml(list, doc.part_namespace(key));
    return text && source_if_same<PageAnnotation>(*text, key) != nullptr;
  }

  // Whether the package written differs from the source in any entry: one
  // written anew, or one left out.
  bool changed() const {
    for (const auto& [key, entry] : out) {
      if (!entry.from_source()) return true;
    }
    for (const auto& [key, bytes] : doc.archive_.entries()) {
      if (!out.contains(key)) return true;
    }
    return false;
  }

  // The part of a page whose part could not be read is what the package had
  // there (nothing, or bytes that are not UTF-8) until the page gets content.
  bool keeps_unread_part(const Page& page, const std::string& text) const {
    return doc.unread_page_parts_.contains(page.path) &&
           text == xml::to_xml(Page{}, doc.part_namespace(page.path)).value_or("");
  }

  // The content part of `page` under its path: the source bytes while it
  // reads the same, else its new text.
  Result<void> put_page(const Page& page) {
    auto text = xml::to_xml(page, doc.part_namespace(page.path));
    if (!text) return std::unexpected(std::move(text.error()));
    if (keeps_unread_part(page, *text)) return {};
    const bool unread = doc.unread_page_parts_.contains(page.path);
    if (!unread) {
      if (SharedBytes source = source_if_same<Page>(*text, page.path)) {
        return place(page.path, OutputEntry{std::move(source), {}, nullptr, false});
      }
    }
    return place(page.path, OutputEntry{nullptr, std::move(*text), nullptr, false});
  }

  // Whether `page` writes what its part holds now, so that it may keep it.
  bool reads_as_its_part(const Page& page) {
    auto text = xml::to_xml(page, doc.part_namespace(page.path));
    if (!text) return false;
    if (doc.unread_page_parts_.contains(page.path)) return keeps_unread_part(page, *text);
    return source_if_same<Page>(*text, page.path) != nullptr;
  }

  // Pages that name one content part write it once. When they no longer
  // hold the same page, the one that still reads as the part (else the
  // first) keeps it, and every other gets a part of its own, named by its
  // page reference: a change to one of them is never lost, and the others
  // are left as they were. The part of a template, which the pages that
  // draw it show, is the template's: it stays as it came, and a page
  // naming it that no longer reads as it gets a part of its own.
  Result<void> put_pages() {
    auto& pages = doc.document_root_.page_refs.pages_mgr.pages;
    const auto groups = group_by_part(pages.size(), [&](std::size_t i) { return pages[i].path; });
    for (const PartHolders& group : groups) {
      const PartKinds parts = kinds_of(
          group.holders, [&](std::size_t a, std::size_t b) { return same_part(pages[a], pages[b]); },
          [&](std::size_t i) { return reads_as_its_part(pages[i]); });
      // Whether the keeper keeps the part: a template's only while it reads
      // as it, and then the part goes out as it came.
      bool kept = true;
      if (doc.is_template_part(group.key)) {
        kept = reads_as_its_part(pages[parts.kinds[parts.keeper]]);
      } else if (auto r = put_page(pages[parts.kinds[parts.keeper]]); !r) {
        return r;
      }
      for (std::size_t kind = 0; kind < parts.kinds.size(); ++kind) {
        if (kind == parts.keeper && kept) continue;
        const auto [new_path, base_loc] = new_part_path();
        for (std::size_t k = 0; k < group.holders.size(); ++k) {
          if (parts.kind_of[k] == kind) page_locs.emplace_back(group.holders[k], base_loc);
        }
        auto text = xml::to_xml(pages[parts.kinds[kind]], doc.part_namespace(new_path));
        if (!text) return std::unexpected(std::move(text.error()));
        if (auto r = place(new_path, OutputEntry{nullptr, std::move(*text), nullptr, false}); !r) return r;
      }
    }
    return {};
  }

  // Whether two pages hold the same as their content part.
  static bool same_part(const Page& a, const Page& b) {
    return a.content == b.content && a.area == b.area && a.template_refs == b.template_refs &&
           a.extras == b.extras;
  }

  // An unused content path for a page that gets a part of its own, claimed
  // for it; and the page reference's location of it.
  std::pair<std::string, std::string> new_part_path() {
    for (std::size_t k = doc.page_count();; ++k) {
      std::string base_loc = "Pages/Page_" + std::to_string(k) + "/Content.xml";
      std::string path = resolve_path(doc.base_, base_loc);
      if (doc.path_in_use(path) || out.contains(path)) continue;
      doc.claim_path(path);
      taken.push_back(path);
      return {std::move(path), std::move(base_loc)};
    }
  }

  Result<void> write(std::ostream& stream) {
    // The parts read and left as they were, inflated again.
    for (auto& [name, entry] : out) {
      if (!entry.read_part) continue;
      auto bytes = std::as_const(doc.archive_).get_bytes(name);
      if (!bytes) return std::unexpected(std::move(bytes.error()));
      entry.shared = std::move(*bytes);
    }
    std::vector<ZipEntry> entries;
    entries.reserve(out.size());
    // OFD.xml first: some readers look for it there.
    if (const auto ofd = out.find(std::string(kOfdXml)); ofd != out.end()) {
      entries.push_back(ofd->second.zip_entry(ofd->first));
    }
    for (const auto& [name, entry] : out) {
      if (name != kOfdXml) entries.push_back(entry.zip_entry(name));
    }
    for (const ZipEntry& entry : entries) {
      doc.diagnostics_.out() << diagnostics::kWritingFile << entry.name << '\n';
    }
    return write_zip(entries, stream);
  }
};

Result<void> LoadedDocument::save(std::ostream& out, ModDateUpdate mod_date) {
  diagnostics_.out() << diagnostics::kCreateArchive << '\n';
  Saver saver(*this);
  if (auto collected = saver.collect(); !collected) return collected;
  bool touch = mod_date == ModDateUpdate::Always;
  if (mod_date == ModDateUpdate::IfPackageChanged) {
    auto ofd = xml::to_xml(ofd_document_, part_namespace(std::string(kOfdXml)));
    if (!ofd) return std::unexpected(std::move(ofd.error()));
    touch = saver.changed() ||
            !saver.source_if_same<OFDDocument>(*ofd, std::string(kOfdXml));
  }
  if (touch) touch_mod_date(ofd_document_.doc_body.doc_info);
  if (auto r = saver.put(ofd_document_, std::string(kOfdXml)); !r) return r;
  return saver.write(out);
}

}  // namespace tessaly::document
