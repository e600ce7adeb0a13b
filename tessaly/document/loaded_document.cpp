// Access to a loaded document and its page changes.
#include "tessaly/document/loaded_document.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "tessaly/content/object_keys.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/unit_ids.h"
#include "tessaly/xml/document.h"

namespace tessaly::document {
namespace {

// Lowercases ASCII letters only and leaves every other byte as it is, so claimed paths compare
// without regard to ASCII case: "Doc_0/PAGES/Page_1" and "doc_0/pages/page_1" give the same key.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The longest page reference ID a file name carries: the name of an entry
// has a bounded length, and producers' IDs are numbers.
constexpr std::size_t kLongestIdInName = 64;

// A page reference ID as it may appear in a file name; anything else
// (producers' IDs are numbers) is replaced.
std::string file_name_part(std::string_view id, std::size_t fallback) {
  // An ID is used as it stands only when it is non-empty, at most 64 characters long, and made of
  // ASCII letters, digits, '_' and '-'. So "12" stays "12", while "" or "a/b" becomes the
  // fallback: "3" when the fallback is 3.
  const bool plain = !id.empty() && id.size() <= kLongestIdInName && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '_' || c == '-';
  });
  return plain ? std::string(id) : std::to_string(fallback);
}

// Searches the first list's files in order, then the second's, and returns the first non-null hit.
// With the callers' order, a document resource shadows a public resource of the same ID.
template <class T, class Find>
const T* find_in(const std::vector<ResourceFile>& first, const std::vector<ResourceFile>& second,
                 Find find) {
  for (const auto* files : {&first, &second}) {
    for (const ResourceFile& file : *files) {
      if (const T* found = find(file.res)) return found;
    }
  }
  return nullptr;
}

// Rebuilds the id index of the page list after pages moved; a later page
// with the same id takes over the entry, as in `PageManager::add_page`.
void reindex(PageManager& manager) {
  // The index is cleared first, so IDs of removed pages do not linger. For page IDs [5, 7, 5] the
  // rebuilt index is {5→2, 7→1}.
  manager.page_index.clear();
  for (std::size_t i = 0; i < manager.pages.size(); ++i) {
    manager.page_index.insert_or_assign(manager.pages[i].id, i);
  }
}

}  // namespace

std::size_t LoadedDocument::page_count() const {
  return document_root_.page_refs.pages_mgr.pages.size();
}

std::span<const Page> LoadedDocument::pages() const {
  return document_root_.page_refs.pages_mgr.pages;
}

const Page* LoadedDocument::page_at(std::size_t position) const {
  return document_root_.page_refs.pages_mgr.get_page(position);
}

Page* LoadedDocument::page_at(std::size_t position) {
  return document_root_.page_refs.pages_mgr.get_page(position);
}

// Reports a failure only for a page that has no content and whose part is recorded as unread with
// an error. A page that holds content never reports one. The pointer refers into
// `unread_page_parts_`.
const OfdError* LoadedDocument::page_failure(std::size_t position) const {
  const Page* page = page_at(position);
  if (!page || page->content) return nullptr;
  const auto unread = unread_page_parts_.find(page->path);
  if (unread == unread_page_parts_.end() || !unread->second) return nullptr;
  return &*unread->second;
}

const std::optional<std::string>& LoadedDocument::title() const {
  return ofd_document_.doc_body.doc_info.title;
}

// Document resources are searched before public ones, and likewise in the three finders below.
const RFont* LoadedDocument::find_font(std::string_view id) const {
  return find_in<RFont>(document_res_, public_res_, [&](const Res& r) { return r.find_font(id); });
}

const MultiMedia* LoadedDocument::find_multimedia(std::string_view id) const {
  return find_in<MultiMedia>(document_res_, public_res_,
                             [&](const Res& r) { return r.find_multimedia(id); });
}

const DrawParam* LoadedDocument::find_draw_param(std::string_view id) const {
  return find_in<DrawParam>(document_res_, public_res_,
                            [&](const Res& r) { return r.find_draw_param(id); });
}

const CompositeGraphicUnit* LoadedDocument::find_composite_unit(std::string_view id) const {
  return find_in<CompositeGraphicUnit>(document_res_, public_res_,
                                       [&](const Res& r) { return r.find_composite_unit(id); });
}

// Maps a page position to its annotation index entry. The entry at the same position wins if its
// ID equals the page reference ID. Otherwise the first entry with that ID is used. If some entry
// carries an ID but none matches, the page has no entry. Only when no entry carries an ID are
// entries matched by position. Example: entries with IDs ["2", "1"] and the page at position 0
// with ID "1": entry 0 does not match, the loop returns 1.
std::optional<std::size_t> LoadedDocument::annotation_entry_of(std::size_t position) const {
  const auto entries = annotation_index_.entries();
  if (entries.empty() || position >= page_count()) return std::nullopt;
  const std::string& ref_id = document_root_.page_refs.pages[position].id;
  // Producers list the entries in page order: try the page's own place first.
  if (position < entries.size() && entries[position].ref.id == ref_id) return position;
  bool any_page_id = false;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!entries[k].ref.id) continue;
    any_page_id = true;
    if (*entries[k].ref.id == ref_id) return k;
  }
  // Once entries name pages, falling back to position would give this page another page's list.
  if (any_page_id) return std::nullopt;
  return position < entries.size() ? std::optional<std::size_t>(position) : std::nullopt;
}

const PageAnnotation* LoadedDocument::page_annotation_at(std::size_t position) const {
  const auto entry = annotation_entry_of(position);
  return entry ? annotation_index_.list(*entry) : nullptr;
}

PageAnnotation* LoadedDocument::page_annotation_at(std::size_t position) {
  // The entry's own list: other entries that name its file keep theirs.
  const auto entry = annotation_entry_of(position);
  return entry ? annotation_index_.list(*entry) : nullptr;
}

// True when another page reference has the same ID and either this page has no entry or the other
// page resolves to the same entry. With ID matching, two pages with equal IDs both resolve to the
// first matching entry, so this returns true. With positional matching they get different entries,
// so it returns false.
bool LoadedDocument::shares_annotations_with_another_page(std::size_t position) const {
  if (position >= page_count()) return false;
  const auto& refs = document_root_.page_refs.pages;
  const std::string& ref_id = refs[position].id;
  const auto entry = annotation_entry_of(position);
  for (std::size_t other = 0; other < refs.size(); ++other) {
    if (other == position || refs[other].id != ref_id) continue;
    if (!entry || annotation_entry_of(other) == entry) return true;
  }
  return false;
}

// Looks up the part's own key first, then the Document.xml key. A recorded namespace is returned
// at once. A key that is in the archive but unrecorded yields the standard namespace. A part that
// is neither recorded nor in the archive takes whatever Document.xml's key yields.
std::string_view LoadedDocument::part_namespace(const std::string& key) const {
  for (const std::string* part : {&key, &document_key_}) {
    if (const auto found = part_namespaces_.find(*part); found != part_namespaces_.end()) return found->second;
    // A part read in the standard's namespace, or never read, is written in
    // the standard's own; a new part follows Document.xml.
    if (archive_.entries().contains(*part)) return xml::kNamespace;
  }
  return xml::kNamespace;
}

// True only when the path is non-empty, no archive entry is found for it, and no archive entry
// lies beneath it as a folder. A file can then be written there without clashing with an existing
// file or folder.
bool LoadedDocument::names_a_file(std::string_view path) const {
  if (path.empty() || !archive_.find(path).empty()) return false;
  const std::string folder = std::string(path) + "/";
  for (const auto& [key, entry] : archive_.entries()) {
    if (key.starts_with(folder)) return false;
  }
  return true;
}

// Acts only when the index has entries and none of them carries a page ID. It then writes page k's
// reference ID into entry k, through the view `entries()` returns. Entries past the last page stay
// without an ID. The result tells callers whether to clear every entry's ID when they undo.
bool LoadedDocument::assign_page_ids() {
  const auto entries = annotation_index_.entries();
  const bool by_position =
      !entries.empty() && std::none_of(entries.begin(), entries.end(), [](const AnnotationIndex::Entry& e) {
        return e.ref.id.has_value();
      });
  if (!by_position) return false;
  const auto& refs = document_root_.page_refs.pages;
  for (std::size_t k = 0; k < entries.size() && k < refs.size(); ++k) entries[k].ref.id = refs[k].id;
  return true;
}

// Decides whether removing this page's annotation entry leaves the other entries on their own
// pages.
EntryRemoval LoadedDocument::entry_removal(std::size_t position) const {
  const auto entry = annotation_entry_of(position);
  if (!entry) return EntryRemoval::Clean;
  const auto entries = annotation_index_.entries();
  const auto& refs = document_root_.page_refs.pages;
  const std::string& ref_id = refs[position].id;
  const bool by_id = std::any_of(entries.begin(), entries.end(),
                                 [](const AnnotationIndex::Entry& e) { return e.ref.id.has_value(); });
  // With ID matching, a second entry naming the same page ID would still claim the page once this
  // entry goes.
  if (by_id) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (k != *entry && entries[k].ref.id == ref_id) return EntryRemoval::PageListedTwice;
    }
    return EntryRemoval::Clean;
  }
  // The entries after it move up a place, so they are first given their
  // pages' IDs (`assign_page_ids`), which must then tell the pages apart.
  if (*entry + 1 >= entries.size()) return EntryRemoval::Clean;
  std::set<std::string_view> seen;
  for (std::size_t k = 0; k < entries.size() && k < refs.size(); ++k) {
    // Only the pages that have entries are checked: page IDs [1, 2, 1] with three entries give
    // PageIdShared, because two entries would receive ID 1.
    if (!seen.insert(refs[k].id).second) return EntryRemoval::PageIdShared;
  }
  return EntryRemoval::Clean;
}

const UnreadPart* LoadedDocument::unread_annotation_part(std::size_t position) const {
  if (position >= page_count()) return nullptr;
  // An unreadable index takes precedence over any single entry's unread list.
  if (const UnreadPart* index = annotation_index_.unread_part()) return index;
  const auto entry = annotation_entry_of(position);
  return entry ? annotation_index_.entries()[*entry].unread() : nullptr;
}

bool LoadedDocument::path_in_use(std::string_view path) const {
  // The archive is asked directly, while claims are compared in normalized, ASCII-lowercased form,
  // the same form `claim_path` and `release_path` store.
  return !archive_.find(path).empty() || claimed_paths_.contains(ascii_lower(normalize_path(path)));
}

void LoadedDocument::claim_path(std::string_view path) {
  claimed_paths_.insert(ascii_lower(normalize_path(path)));
}

void LoadedDocument::release_path(std::string_view path) {
  claimed_paths_.erase(ascii_lower(normalize_path(path)));
}

// Brings each page's stored `page_index` back in line with its position after pages were inserted
// or removed.
void LoadedDocument::renumber_pages() {
  auto& pages = document_root_.page_refs.pages_mgr.pages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].state.page_index = static_cast<std::uint32_t>(i);
  }
}

std::optional<RemovedPage> LoadedDocument::remove_page(std::size_t position) {
  if (position >= page_count()) return std::nullopt;
  RemovedPage removed;
  removed.position = position;
  // The annotation entry is taken before the page and its reference are erased, because
  // `annotation_entry_of` reads the reference at this position.
  if (const auto entry = annotation_entry_of(position)) {
    if (auto taken = annotation_index_.take(*entry)) {
      removed.annotations = RemovedPage::Annotations{*entry, std::move(*taken)};
    }
  }
  PageManager& manager = document_root_.page_refs.pages_mgr;
  auto& refs = document_root_.page_refs.pages;
  const auto at = static_cast<std::ptrdiff_t>(position);
  // The current page before the removal is kept so that `insert_page` can put it back.
  removed.current_page = manager.current_page;
  removed.page = std::move(manager.pages[position]);
  // `pages` and the reference list are erased at the same index, keeping them parallel.
  manager.pages.erase(manager.pages.begin() + at);
  removed.page_ref = std::move(refs[position]);
  refs.erase(refs.begin() + at);
  reindex(manager);
  // If the removed page was current, the first page becomes current, or none when no page is left.
  // A current page after it shifts down: current 3 with page 1 removed becomes 2.
  if (manager.current_page) {
    if (*manager.current_page == position) {
      manager.current_page =
          manager.pages.empty() ? std::nullopt : std::optional<std::size_t>(0);
    } else if (position < *manager.current_page) {
      --*manager.current_page;
    }
  }
  renumber_pages();
  return removed;
}

Result<void> LoadedDocument::insert_page(RemovedPage removed) {
  // Both checks run before anything is changed, so a failed insert leaves the document untouched.
  // A position equal to the page count appends the page.
  if (removed.position > page_count()) {
    return std::unexpected(OfdError::invalid_structure("page position " +
                                                       std::to_string(removed.position) +
                                                       " is past the last page"));
  }
  if (removed.annotations && !annotation_index_.exists()) {
    return std::unexpected(
        OfdError::invalid_structure("the page's annotations have no annotation index to go to"));
  }
  if (removed.annotations) {
    // The entry goes back to the place it was taken from, before the pages move.
    annotation_index_.put(removed.annotations->entry_position, std::move(removed.annotations->entry));
  }
  PageManager& manager = document_root_.page_refs.pages_mgr;
  auto& refs = document_root_.page_refs.pages;
  const auto at = static_cast<std::ptrdiff_t>(removed.position);
  manager.pages.insert(manager.pages.begin() + at, std::move(removed.page));
  refs.insert(refs.begin() + at, std::move(removed.page_ref));
  reindex(manager);
  // The saved current page is restored. If there was none, or it is out of range, page 0 becomes
  // current.
  manager.current_page = removed.current_page;
  if (!manager.current_page || *manager.current_page >= manager.pages.size()) {
    manager.current_page = std::size_t{0};
  }
  renumber_pages();
  return {};
}

Result<void> LoadedDocument::add_page(Page page) {
  // Both IDs are taken before the document changes, so an error here leaves it untouched. A page
  // with content but no layers gets a Body layer with a second new ID.
  UnitIds ids = UnitIds::of(*this);
  Result<std::string> id_text = take_unit_id(ids);
  if (!id_text) return std::unexpected(std::move(id_text.error()));
  if (page.content && page.content->layers.empty()) {
    Result<std::string> layer_id = take_unit_id(ids);
    if (!layer_id) return std::unexpected(std::move(layer_id.error()));
    page.content->layers.push_back(Layer::make(std::move(*layer_id), LayerType::Body));
  }
  std::uint32_t& max_unit_id = document_root_.common_data.max_unit_id;
  const std::size_t n = page_count();
  auto [path, base_loc] = claim_page_part();
  // Records the document's highest unit ID before the page and the value UnitIds reports after it,
  // so `remove_added_page` can give these IDs back. Example: max 40, the page takes 41 and its
  // layer 42, so {40, 42} is recorded and the max becomes 42.
  added_ref_ids_.insert_or_assign(*id_text, AddedUnitIds{max_unit_id, ids.max_unit_id()});
  max_unit_id = ids.max_unit_id();
  // ID and BaseLoc are all the standard gives a page reference.
  PageRef ref;
  ref.id = std::move(*id_text);
  ref.base_loc = base_loc;
  page.path = std::move(path);
  page.base_loc = std::move(base_loc);
  page.state.page_index = static_cast<std::uint32_t>(n);
  // The reference is appended while `add_page` on the manager appends the page, keeping both lists
  // at the same length.
  document_root_.page_refs.pages.push_back(std::move(ref));
  return document_root_.page_refs.pages_mgr.add_page(std::move(page));
}

// Only the last page, and only when its reference ID was recorded by `add_page`, can be removed
// this way. Any other case returns nullopt and changes nothing.
std::optional<RemovedPage> LoadedDocument::remove_added_page() {
  if (page_count() == 0) return std::nullopt;
  const std::size_t last = page_count() - 1;
  const std::string ref_id = document_root_.page_refs.pages[last].id;
  if (!added_ref_ids_.contains(ref_id)) return std::nullopt;
  auto removed = remove_page(last);
  if (removed) {
    // Frees the part path `claim_page_part` reserved, so a later page can use it.
    release_path(removed->page.path);
    // Only undoing the add gives its unit ID back: a deleted page's ID
    // stays spent, so that no later page takes the ID of a page the history
    // may bring back.
    const auto added = added_ref_ids_.find(ref_id);
    std::uint32_t& max_unit_id = document_root_.common_data.max_unit_id;
    // The max is lowered only if nothing has raised it since the add. If a later add moved it from
    // 42 to 45, it stays 45.
    if (max_unit_id == added->second.left) max_unit_id = added->second.found;
    added_ref_ids_.erase(added);
  }
  return removed;
}

// Gives a page its own copy of content it shares with other pages or with a template, in a newly
// claimed part. Returns nullopt, changing nothing, when there is no page, no content, or nothing
// is shared. On success it returns what `give_back_content` needs to undo the change.
Result<std::optional<OwnedContent>> LoadedDocument::own_page_content(std::size_t position) {
  Page* page = page_at(position);
  if (page == nullptr || !page->content) return std::nullopt;
  // By the part, not by the content in memory: pages that name one part
  // write it once, whatever copies of its content they hold. A template's
  // part is shared with every page that draws the template, which a save
  // never writes over.
  const auto pages = this->pages();
  const bool shares =
      std::any_of(pages.begin(), pages.end(),
                  [&](const Page& other) { return &other != page && other.path == page->path; }) ||
      is_template_part(page->path);
  if (!shares) return std::nullopt;
  PageContent copy = *std::as_const(*page).content;
  keep_names(copy);
  UnitIds ids = UnitIds::of(*this);
  // Renumbering happens before any field of the page changes, so an error leaves the page as it
  // was.
  if (auto renumbered = renumber_content(copy, ids); !renumbered) {
    return std::unexpected(std::move(renumbered.error()));
  }
  PageRef& ref = document_root_.page_refs.pages[position];
  // Stores the old content, the highest unit ID before renumbering, and the old path and BaseLoc.
  OwnedContent owned{.page = position,
                     .content = std::as_const(*page).content,
                     .max_unit_id = document_root_.common_data.max_unit_id,
                     .path = page->path,
                     .base_loc = ref.base_loc};
  // The part is claimed only after renumbering succeeded, so a failed call reserves no path.
  auto [path, base_loc] = claim_page_part();
  document_root_.common_data.max_unit_id = ids.max_unit_id();
  page->content = std::move(copy);
  page->path = std::move(path);
  page->base_loc = base_loc;
  ref.base_loc = std::move(base_loc);
  return owned;
}

// Undoes `own_page_content`: frees the part that was claimed for the copy, and restores the old
// content, path, BaseLoc and highest unit ID. Nothing happens if the position no longer holds a
// page.
void LoadedDocument::give_back_content(const OwnedContent& owned) {
  Page* page = page_at(owned.page);
  if (page == nullptr) return;
  release_path(page->path);
  page->content = owned.content;
  page->path = owned.path;
  page->base_loc = owned.base_loc;
  document_root_.page_refs.pages[owned.page].base_loc = owned.base_loc;
  document_root_.common_data.max_unit_id = owned.max_unit_id;
}

bool LoadedDocument::is_template_part(std::string_view key) const {
  return std::find(template_keys_.begin(), template_keys_.end(), key) != template_keys_.end();
}

// Tries "Pages/Page_<k>/Content.xml" from k = page count upward until the resolved path is neither
// in the archive nor claimed. With 3 pages and Page_3 taken, Page_4 is used. Claiming the path
// makes a second call before saving pick another. Returns the resolved path and the BaseLoc
// relative to `base_`.
std::pair<std::string, std::string> LoadedDocument::claim_page_part() {
  std::string base_loc;
  for (std::size_t k = page_count();; ++k) {
    base_loc = "Pages/Page_" + std::to_string(k) + "/Content.xml";
    if (!path_in_use(resolve_path(base_, base_loc))) break;
  }
  std::string path = resolve_path(base_, base_loc);
  claim_path(path);
  return {std::move(path), std::move(base_loc)};
}

Result<CreatedAnnotations> LoadedDocument::ensure_page_annotations(std::size_t position) {
  if (position >= page_count()) {
    return std::unexpected(OfdError::invalid_structure(
        "page position " + std::to_string(position) + " is past the last page"));
  }
  // An unreadable index or list cannot be edited, and writing a new one would replace what could
  // not be read.
  if (const UnreadPart* unread = unread_annotation_part(position)) {
    return std::unexpected(OfdError::invalid_structure(unread->part + " could not be read: " + unread->reason));
  }
  CreatedAnnotations created;
  created.page = position;
  if (!annotation_index_.exists()) {
    // The first free name of "Annots/Annotations.xml", "Annots/Annotations_1.xml", … is used.
    std::string path = "Annots/Annotations.xml";
    for (std::size_t k = 1; path_in_use(resolve_path(base_, path)); ++k) {
      path = "Annots/Annotations_" + std::to_string(k) + ".xml";
    }
    created.index_path = resolve_path(base_, path);
    claim_path(created.index_path);
    // The previous index path is kept so that `remove_created_annotations` can put it back.
    unread_index_path_ = std::move(document_root_.annotations_path);
    document_root_.annotations_path = path;
    annotation_index_.create();
    created.index = true;
  }
  const std::string& ref_id = document_root_.page_refs.pages[position].id;
  if (const auto entry = annotation_entry_of(position)) {
    created.entry_position = *entry;
    AnnotationIndex::Entry& found = annotation_index_.entries()[*entry];
    // Read through a const view: a shared list is not to be copied here.
    if (const PageAnnotation* list = std::as_const(found).read_list()) {
      // A readable list of its own is edited in place; the returned record then has no list or
      // entry changes to undo.
      if (!shares_annotation_file(*entry)) return created;
      // The other entries keep the file; the copy, written beside it, must
      // not repeat the IDs it holds.
      PageAnnotation copy = *list;
      UnitIds ids = UnitIds::of(*this);
      if (auto renumbered = renumber_annotations(copy, ids); !renumbered) {
        return std::unexpected(std::move(renumbered.error()));
      }
      created.entry_before = found;
      created.max_unit_id = document_root_.common_data.max_unit_id;
      document_root_.common_data.max_unit_id = ids.max_unit_id();
      found.list = CopyOnWrite<PageAnnotation>(std::move(copy));
    } else {
      // A list never read is made empty where the entry says, when a file
      // can be there.
      const std::string folder = folder_of(resolve_path(base_, document_root_.annotations_path.value_or("")));
      // The entry's list is resolved relative to the index file's folder.
      if (names_a_file(resolve_path(folder, found.ref.base_loc))) {
        found.list = PageAnnotation{};
        created.list = true;
        return created;
      }
      // The location the entry names cannot hold a new file, so the old entry is kept for undo and
      // the list gets a fresh file below.
      created.entry_before = found;
      found.list = PageAnnotation{};
    }
    auto [file_loc, path] = claim_annotation_file(ref_id, position);
    found.ref.base_loc = std::move(file_loc);
    created.list_path = std::move(path);
    return created;
  }
  // The new entry must name its page; the others then must too, or they
  // would lose their pages.
  created.assigned_page_ids = assign_page_ids();
  const auto entries = annotation_index_.entries();
  auto [file_loc, path] = claim_annotation_file(ref_id, position);
  created.list_path = std::move(path);
  AnnotationIndex::Entry entry;
  entry.ref.base_loc = std::move(file_loc);
  entry.ref.id = ref_id;
  entry.list = PageAnnotation{};
  created.entry_position = entries.size();
  annotation_index_.put(created.entry_position, std::move(entry));
  created.entry = true;
  created.list = true;
  return created;
}

// True when another entry's list resolves to the same file. Archive keys are compared where the
// file exists; otherwise the resolved paths are compared.
bool LoadedDocument::shares_annotation_file(std::size_t k) const {
  const auto entries = annotation_index_.entries();
  if (k >= entries.size()) return false;
  // By the file, not by the list in memory: a list an edit gave its entry
  // is another list, yet the file is still the other entries' too.
  const std::string folder = folder_of(resolve_path(base_, document_root_.annotations_path.value_or("")));
  const auto file_of = [&](const AnnotationIndex::Entry& entry) {
    const std::string path = resolve_path(folder, entry.ref.base_loc);
    std::string key = archive_.find(path);
    return key.empty() ? path : key;
  };
  const std::string file = file_of(entries[k]);
  for (std::size_t other = 0; other < entries.size(); ++other) {
    if (other != k && file_of(entries[other]) == file) return true;
  }
  return false;
}

// Builds "Page_<id>/Annotation.xml" in the index's folder, then "Page_<id>_1/…", "Page_<id>_2/…"
// until one is free. With ID "7" and Page_7 taken, this gives "Page_7_1/Annotation.xml". The
// position stands in for an ID that cannot go into a file name. Returns the location relative to
// that folder and the claimed full path.
std::pair<std::string, std::string> LoadedDocument::claim_annotation_file(std::string_view ref_id,
                                                                          std::size_t fallback) {
  const std::string folder = folder_of(resolve_path(base_, document_root_.annotations_path.value_or("")));
  const std::string name = "Page_" + file_name_part(ref_id, fallback);
  std::string file_loc = name + "/Annotation.xml";
  for (std::size_t k = 1; path_in_use(resolve_path(folder, file_loc)); ++k) {
    file_loc = name + "_" + std::to_string(k) + "/Annotation.xml";
  }
  std::string path = resolve_path(folder, file_loc);
  claim_path(path);
  return {std::move(file_loc), std::move(path)};
}

// Undoes `ensure_page_annotations` from the record it returned. The entry is restored, removed, or
// reset to unread before the index itself is dropped, and the claimed paths are freed last.
void LoadedDocument::remove_created_annotations(const CreatedAnnotations& created) {
  if (!annotation_index_.exists()) return;
  const auto entries = annotation_index_.entries();
  if (created.max_unit_id) document_root_.common_data.max_unit_id = *created.max_unit_id;
  if (created.entry_before && created.entry_position < entries.size()) {
    entries[created.entry_position] = *created.entry_before;
  } else if (created.entry) {
    (void)annotation_index_.take(created.entry_position);
  } else if (created.list && created.entry_position < entries.size()) {
    entries[created.entry_position].list = NotLoaded{};
  }
  if (created.assigned_page_ids) {
    // IDs were assigned only when no entry had one, so clearing every entry's ID restores the
    // positional index.
    for (AnnotationIndex::Entry& entry : annotation_index_.entries()) entry.ref.id.reset();
  }
  if (created.index) {
    annotation_index_.drop();
    document_root_.annotations_path = std::move(unread_index_path_);
    unread_index_path_.reset();
  }
  if (!created.list_path.empty()) release_path(created.list_path);
  if (!created.index_path.empty()) release_path(created.index_path);
}

std::optional<RemovedAnnotations> LoadedDocument::remove_page_annotations(std::size_t position) {
  // Nothing is removed when the index or this page's list could not be read.
  if (unread_annotation_part(position)) return std::nullopt;
  const auto entry = annotation_entry_of(position);
  if (!entry) return std::nullopt;
  RemovedAnnotations removed;
  // The entries after it would take the places of their pages' neighbours.
  if (*entry + 1 < annotation_index_.entries().size()) removed.assigned_page_ids = assign_page_ids();
  removed.entry_position = *entry;
  removed.entry = std::move(*annotation_index_.take(*entry));
  return removed;
}

void LoadedDocument::restore_page_annotations(RemovedAnnotations removed) {
  // The entry goes back to its old place. If IDs were assigned on removal, they are cleared so the
  // entries match by position again.
  annotation_index_.put(removed.entry_position, std::move(removed.entry));
  if (removed.assigned_page_ids) {
    for (AnnotationIndex::Entry& entry : annotation_index_.entries()) entry.ref.id.reset();
  }
}

}  // namespace tessaly::document
