// File: loaded_document.h
//
// One OFD document opened from a package held in memory: OFD.xml,
// Document.xml, every page with the templates it draws, the resource files
// with the bytes of their fonts and images, and the annotations, all read at
// once; the page changes the editor makes; and saving it back as a new
// package that keeps every entry it does not regenerate.
//
//   tessaly::Result<LoadedDocument> doc = LoadedDocument::load(bytes);
//   if (!doc) return report(doc.error().display());
//   for (const tessaly::Page& page : doc->pages()) draw(page, *doc);
//   std::ostringstream out;
//   tessaly::Result<void> saved = doc->save(out);
//
// Loading and saving write the library's diagnostic lines into the sink
// the load was given (standard output and error by default); rendering and
// editing the document write theirs there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessaly/content/annotation.h"
#include "tessaly/content/composite.h"
#include "tessaly/content/document_root.h"
#include "tessaly/content/draw_param.h"
#include "tessaly/content/ofd_document.h"
#include "tessaly/content/page.h"
#include "tessaly/content/resources.h"
#include "tessaly/content/signature.h"
#include "tessaly/diagnostic_sink.h"
#include "tessaly/document/annotation_index.h"
#include "tessaly/document/package_archive.h"
#include "tessaly/document/resource_files.h"
#include "tessaly/error.h"

namespace tessaly::document {

class UnitIds;

// ResourceFile
//
// One resource file of the document as loaded: the package path of its part
// and its record. The record's fonts and images hold the bytes of their
// files, shared with the archive: a font whose file is missing holds empty
// bytes, an image whose file is missing a 1 by 1 placeholder PNG.
struct ResourceFile {
  std::string path;  // normalised, from the package root
  Res res;
  friend bool operator==(const ResourceFile&, const ResourceFile&) = default;
};

// SignatureStamp
//
// One stamp a signature of the document places on a page: the stamp as its
// signature part gives it and the ID of the signature.
struct SignatureStamp {
  std::string signature_id;
  StampAnnot stamp;
  friend bool operator==(const SignatureStamp&, const SignatureStamp&) = default;
};

// RemovedPage
//
// Everything `LoadedDocument::remove_page` took out of the document, so that
// `LoadedDocument::insert_page` puts the page back exactly as it was.
struct RemovedPage {
  // The page's annotation index entry with its list, and where it stood in
  // the index.
  struct Annotations {
    std::size_t entry_position = 0;
    AnnotationIndex::Entry entry;
    friend bool operator==(const Annotations&, const Annotations&) = default;
  };

  std::size_t position = 0;  // the page's position before it was removed
  // The page list's current page before the removal, restored on insert.
  std::optional<std::size_t> current_page;
  Page page;
  PageRef page_ref;  // its entry of Document.xml's page list
  std::optional<Annotations> annotations;
  friend bool operator==(const RemovedPage&, const RemovedPage&) = default;
};

// CreatedAnnotations
//
// What `LoadedDocument::ensure_page_annotations` created for one page, so
// that `LoadedDocument::remove_created_annotations` takes back exactly that.
// All flags false and nothing held: the page already had its own list;
// nothing was created.
struct CreatedAnnotations {
  std::size_t page = 0;            // position of the page
  bool index = false;              // the annotation index and Document.xml's path to it
  bool assigned_page_ids = false;  // entries paired by position were given their pages' IDs
  bool entry = false;              // an index entry for the page, at `entry_position`
  bool list = false;               // the page's (empty) annotation list
  std::size_t entry_position = 0;  // the page's index entry
  // The package paths taken for the index and the list (empty: none).
  std::string index_path;
  std::string list_path;
  // The page's entry as it was, when it was given a file of its own: it
  // shared its list with other entries, or named no place a file can be.
  std::optional<AnnotationIndex::Entry> entry_before{};
  // MaxUnitID before the annotations of a shared list were numbered anew.
  std::optional<std::uint32_t> max_unit_id{};
  friend bool operator==(const CreatedAnnotations&, const CreatedAnnotations&) = default;
};

// RemovedAnnotations
//
// What `LoadedDocument::remove_page_annotations` took out of the annotation
// index, so that `LoadedDocument::restore_page_annotations` puts it back.
struct RemovedAnnotations {
  std::size_t entry_position = 0;
  AnnotationIndex::Entry entry{};
  bool assigned_page_ids = false;  // entries paired by position were given their pages' IDs
  friend bool operator==(const RemovedAnnotations&, const RemovedAnnotations&) = default;
};

// AddedUnits
//
// What `LoadedDocument::number_annotation` changed in the document beside
// the annotation, so that `LoadedDocument::take_back_units` takes back
// exactly that.
struct AddedUnits {
  // The font resource added for new text, and where: in the public
  // resource files or the document's, at which position among them, and
  // whether the file (with its path in Document.xml, unless Document.xml
  // already named that path) and its font list were made for it.
  struct Font {
    bool public_res = true;
    std::size_t file = 0;
    bool file_made = false;
    bool list_made = false;
    bool path_added = false;
    friend bool operator==(const Font&, const Font&) = default;
  };

  std::uint32_t max_unit_id = 0;  // MaxUnitID before
  std::optional<Font> font;
  friend bool operator==(const AddedUnits&, const AddedUnits&) = default;
};

// EntryRemoval
//
// What taking a page's annotation index entry out
// (`LoadedDocument::remove_page_annotations`) would do to the annotations
// the pages show.
enum class EntryRemoval : std::uint8_t {
  Clean,            // the page shows none after it, and every other page its own
  PageListedTwice,  // another entry names the page's ID: the page would show its list
  PageIdShared,     // the entries are paired with pages by position, and would
                    // have to name their pages by an ID two of them carry
};

// OwnedContent
//
// What `LoadedDocument::own_page_content` changed, so that
// `LoadedDocument::give_back_content` puts back exactly that.
struct OwnedContent {
  std::size_t page = 0;              // position of the page
  CopyOnWrite<PageContent> content;  // the content it held before
  std::uint32_t max_unit_id = 0;     // MaxUnitID before
  std::string path;                  // the part it named before
  std::string base_loc;              // and its reference's location of it
  friend bool operator==(const OwnedContent&, const OwnedContent&) = default;
};

// ModDateUpdate
//
// When `LoadedDocument::save` sets the document's ModDate to now.
enum class ModDateUpdate : std::uint8_t {
  IfPackageChanged,  // when some entry is written differently from the source package
  Always,
  Never,
};

// LoadedDocument
//
// Invariants: there is one page per entry of Document.xml's page list, in
// its order (`document_root().page_refs.pages[i]` is the reference of page
// i). A part that is in the package but could not be read is written back
// as it came, and nothing that would write it anew is done.
//
// Not safe for concurrent use: the front end holds it behind its editor's
// lock. Pointers and spans it hands out stay valid until the next change.
class LoadedDocument {
 public:
  // LoadedDocument::load()
  //
  // Opens the package in `package_bytes` (the whole file) and reads every
  // part of its first document. Fails with the archive's error (a zero-byte,
  // truncated, non-ZIP or oversized file is a "ZIP archive error: "),
  // "Resource not found: " for a missing OFD.xml or Document.xml,
  // "Unsupported OFD version: " for a version other than 1.0, 1.1, 1.2 and
  // 2.0, and the XML reader's error for an OFD.xml or Document.xml that
  // does not read. What is missing or broken elsewhere costs only itself:
  //   - a page whose content file is missing stays in its place as a page
  //     without content, with a warning on standard error; so does a page
  //     whose file is not UTF-8 or does not read, which `page_failure` then
  //     reports;
  //   - an object of a page or template that does not read is left out of
  //     it, with a warning naming part and element, and written back where
  //     it stood when the part is saved;
  //   - a resource file or template that is missing or does not read is
  //     left out (with a warning when it does not read); a missing font
  //     gets empty bytes, a missing image the placeholder PNG;
  //   - an annotation index or per-page annotation file that is missing or
  //     does not read gives no annotations, with a warning on standard
  //     error; one that is there is kept as it came (`annotation_index`);
  //   - a missing or empty DocID is a warning on standard error.
  // A part serves one role, the one its root element names (`Page` for a
  // page or template, `Res`, `Annotations`, `PageAnnot`): one named in
  // another role does not read in it, with a warning, and is never written
  // in it. An annotation index or file of another role counts as missing
  // (what an edit adds goes to a part of its own). A resource file named
  // twice is read once. Index entries that name the same annotation file
  // share the list read from it once.
  // ("Standard error" and "standard output" are `sink`'s streams, which
  // the document keeps for every line it writes later.) An error that
  // comes from a part names it in its site, with the element and offset
  // when the XML reader found them.
  // Pages get the ids "0", "1", … and page indices 0, 1, … in page order.
  static Result<LoadedDocument> load(std::span<const std::uint8_t> package_bytes,
                                     DiagnosticSink sink = DiagnosticSink::standard());

  // LoadedDocument::save()
  //
  // Writes the document as one ZIP package, OFD.xml at the top, into `out`.
  // Every entry of the source package is written back byte for byte except
  // the parts the document regenerates; a part whose record still equals
  // what its source bytes read to is written from those bytes, so a
  // document without changes writes its package unchanged. Entries of
  // removed pages (their content and annotation files) are dropped. Pages
  // that name one content part but no longer hold the same page write it
  // once, for the pages that still match it, and each other page gets a
  // part of its own, which its page reference names in the package written
  // (the document goes on naming the part it holds, so that two saves of
  // one state write the same); annotation index entries that name one file
  // do the same with their lists. A part that
  // could not be read is written as it came. ModDate is set to
  // now as `mod_date` says, before OFD.xml is written; the document keeps
  // it even when the save fails later. Fails with the error of the XML
  // writer, or "Invalid OFD structure: " when it would write one part twice
  // (in two roles; nothing written then), "ZIP archive error: " or "I/O
  // error: " (`out` may hold a partial package).
  Result<void> save(std::ostream& out, ModDateUpdate mod_date = ModDateUpdate::IfPackageChanged);

  // LoadedDocument::diagnostics()
  //
  // Where the document's diagnostic lines go: the sink its load was given.
  const DiagnosticSink& diagnostics() const { return diagnostics_; }

  // Pages, in document order.
  std::size_t page_count() const;
  std::span<const Page> pages() const;
  // LoadedDocument::page_at()
  //
  // The page at `position`, or null when `position` is not below the page
  // count. A page holds in `templates` the loaded content of the template
  // pages it references, in the order of its `template_refs` (one that could
  // not be read is left out); a template's `template_type` is Foreground
  // when its z-order (the page's reference's, else the template page's) is
  // "Foreground", else Background. A page whose content file was missing has
  // no content.
  const Page* page_at(std::size_t position) const;
  Page* page_at(std::size_t position);

  // LoadedDocument::page_failure()
  //
  // Why the content part of the page at `position` could not be read (it
  // is in the package, but is not UTF-8 or does not read as a page), while
  // the page is still without content; its site names the part. Null for
  // any other page, one whose part is missing included (it is drawn empty),
  // and when `position` is not below the page count.
  const OfdError* page_failure(std::size_t position) const;

  // The Title of OFD.xml's DocInfo, if any.
  const std::optional<std::string>& title() const;

  // The records as read (OFD.xml, Document.xml, the resource files in the
  // order Document.xml names them, leaving out those that could not be read)
  // and the package.
  const OFDDocument& ofd_document() const { return ofd_document_; }
  const DocumentRoot& document_root() const { return document_root_; }
  const std::vector<ResourceFile>& document_res() const { return document_res_; }
  const std::vector<ResourceFile>& public_res() const { return public_res_; }
  const PackageArchive& archive() const { return archive_; }

  // LoadedDocument::signature_stamps()
  //
  // The stamps the document's signatures place on its pages, signature by
  // signature in the order of the signature list (OFD.xml names it). A list
  // or signature part that is missing or does not read adds none; the
  // signatures themselves are not checked.
  const std::vector<SignatureStamp>& signature_stamps() const { return signature_stamps_; }

  // LoadedDocument::annotation_index()
  //
  // The annotation index with each entry's list as loaded and changed
  // since; one without entries when the document has none or its part
  // could not be read (`AnnotationIndex::unread_part`).
  const AnnotationIndex& annotation_index() const { return annotation_index_; }

  // LoadedDocument::find_font() and the other lookups
  //
  // The first entry with that ID in the document resource files, then in
  // the public resource files, each in order; null when none has it. IDs
  // compare as exact byte strings.
  const RFont* find_font(std::string_view id) const;
  const MultiMedia* find_multimedia(std::string_view id) const;
  const DrawParam* find_draw_param(std::string_view id) const;
  const CompositeGraphicUnit* find_composite_unit(std::string_view id) const;

  // LoadedDocument::page_annotation_at()
  //
  // The annotation list of the page at `position`: the list of the index
  // entry whose PageID is the page reference's ID, or, when no entry of the
  // index carries a PageID, of the entry at the page's position. Null when
  // the document has no index, the page no entry, or the entry's file could
  // not be read. Change a page's list only after `ensure_page_annotations`
  // has given the page one of its own.
  const PageAnnotation* page_annotation_at(std::size_t position) const;
  PageAnnotation* page_annotation_at(std::size_t position);

  // LoadedDocument::shares_annotations_with_another_page()
  //
  // True when an annotation added to the page at `position` would be the
  // annotation of another page too, now or when the saved package is
  // opened again: another page's reference carries the same ID (a
  // producer's fault), and the page has no index entry yet (one made for it
  // would name that ID) or another page of that ID takes its entry.
  bool shares_annotations_with_another_page(std::size_t position) const;

  // LoadedDocument::entry_removal()
  //
  // What taking the index entry of the page at `position` out would do
  // (`EntryRemoval`); `Clean` when the page has no entry.
  EntryRemoval entry_removal(std::size_t position) const;

  // LoadedDocument::unread_annotation_part()
  //
  // The part a change to the annotations of the page at `position` would
  // write anew but that could not be read: the annotation index's part,
  // else the file of the page's entry. Null when the page's annotations
  // may change (or there is no such page).
  const UnreadPart* unread_annotation_part(std::size_t position) const;

  // LoadedDocument::remove_page()
  //
  // Takes the page at `position` out of the document with its page
  // reference and its annotation index entry and list; later pages move up
  // one place. MaxUnitID stays: the page may come back (`insert_page`), and
  // no new unit may take its IDs meanwhile. Nothing, and no change, when
  // `position` is not below the page count.
  std::optional<RemovedPage> remove_page(std::size_t position);

  // LoadedDocument::insert_page()
  //
  // Puts back what `remove_page` took out, at its old position, with its
  // old reference, index entry and list. Undo is its only use: the document
  // must be as it was right after the removal. Fails with "Invalid OFD
  // structure: " and changes nothing when the position is past the page
  // count or the page had annotations and the document no longer has an
  // annotation index.
  Result<void> insert_page(RemovedPage removed);

  // LoadedDocument::add_page()
  //
  // Appends `page` (keeping its `id`) with a new page reference whose ID is
  // the next unit ID (`UnitIds`: above MaxUnitID and every ID the document
  // holds; MaxUnitID is raised to it) and whose content path is used by no
  // entry of the package and by no page this document ever had. A page
  // whose content has no layer is given an empty body layer with the unit
  // ID after that, as the standard's page content holds at least one.
  // The page gets no annotation list. Fails with "Invalid OFD structure: "
  // only when no unit ID is left.
  Result<void> add_page(Page page);

  // LoadedDocument::remove_added_page()
  //
  // Undoes `add_page`: takes out the last page, which `add_page` appended,
  // and gives back its unit ID (MaxUnitID as `add_page` found it, while
  // nothing has raised it since) and its content path, so that adding it
  // again takes the same ones. Nothing, and no change, when the last page
  // is not one `add_page` made.
  std::optional<RemovedPage> remove_added_page();

  // LoadedDocument::number_annotation()
  //
  // Readies `annotation`, which an edit is about to add, for the document:
  // it and every object of its appearance (members of composites and page
  // blocks too) get the next unit IDs (`UnitIds`), whatever IDs they had,
  // and MaxUnitID is raised to the last. A text object whose font the
  // document's resources lack (an empty font ID included) is given the
  // font resource named `kDefaultFontName` without a font file, which is
  // added, with a unit ID of its own, to the first public resource file
  // (else the first document resource file, else a new public resource
  // file) when the document has none; a drawing parameter the resources
  // lack is dropped. Says what changed beside the annotation. Fails with
  // "Invalid OFD structure: " when no unit ID is left and "Resource not
  // found: " for an image or composite naming a resource the document
  // lacks; the document is then unchanged.
  Result<AddedUnits> number_annotation(Annotation& annotation);

  // LoadedDocument::take_back_units()
  //
  // Undoes `number_annotation`: MaxUnitID as it was, and the font resource
  // it added taken out, with the file and font list made for it. The
  // resources must be as that call left them.
  void take_back_units(const AddedUnits& added);

  // LoadedDocument::ensure_page_annotations()
  //
  // Makes sure the page at `position` has an annotation list of its own
  // that `page_annotation_at` returns and `save` writes where a later load
  // finds it: creates the annotation index (Annots/Annotations.xml under
  // the document folder, or another unused path) when the document has
  // none, and the page's index entry and empty list (Page_<page reference
  // ID>/Annotation.xml beside the index, or another unused path) when the
  // page has none. A page whose entry names no place a file can be (its
  // FileLoc resolves to nothing or to a folder, as "/" or "../.." do) or a
  // part of another role (Document.xml, a resource file, a page's content)
  // gets a new file in that way. A page whose entry shares its list with other
  // entries (they name one file) gets a copy in a new file of its own, and
  // the copy's annotations, their objects and the annotations set aside in
  // it new unit IDs, so that no ID names two things in the saved package.
  // Says what it created. Fails with "Invalid OFD structure: " when
  // `position` is not below the page count, when
  // `unread_annotation_part(position)` names a part, and when no unit ID is
  // left for the copy (nothing is created then).
  Result<CreatedAnnotations> ensure_page_annotations(std::size_t position);

  // LoadedDocument::remove_created_annotations()
  //
  // Undoes `ensure_page_annotations`: removes exactly what `created` says it
  // created and gives back the paths it took. The document must be as it
  // was right after that call.
  void remove_created_annotations(const CreatedAnnotations& created);

  // LoadedDocument::remove_page_annotations()
  //
  // Takes the index entry of the page at `position` out of the index with
  // its list: its file is no longer written (unless other entries name it),
  // as a page annotation file holds at least one annotation. When entries
  // are paired with pages by position and a later entry would move to
  // another page, every entry is first given its page's ID. Nothing, and no
  // change, when the page has no entry or `unread_annotation_part(position)`
  // names a part.
  std::optional<RemovedAnnotations> remove_page_annotations(std::size_t position);

  // LoadedDocument::restore_page_annotations()
  //
  // Undoes `remove_page_annotations`. The document must be as that call
  // left it.
  void restore_page_annotations(RemovedAnnotations removed);

  // LoadedDocument::own_page_content()
  //
  // Readies the page at `position` for a change to its content objects.
  // A page that names the same content part as another page is first given
  // a part of its own (a new path, which its page reference names) and a
  // copy of the content whose layers and objects (members of page blocks
  // and composites, and objects set aside, too) have new unit IDs, so that
  // no ID names two things in the saved package; the other pages keep the
  // part as it is. What has no ID keeps none, and every object keeps its
  // name (`keep_names`): what was selected stays selected. Says what it
  // changed; nothing, and no change, when the page has a part of its own
  // (or no content, or there is no such page). Fails with "Invalid OFD
  // structure: " when no unit ID is left; nothing is changed then.
  Result<std::optional<OwnedContent>> own_page_content(std::size_t position);

  // LoadedDocument::give_back_content()
  //
  // Undoes `own_page_content`: the page names the part it shared and holds
  // its content again, MaxUnitID is as it was, and the path it took is
  // given back. The document must be as that call left it, but for changes
  // to the page's own copy.
  void give_back_content(const OwnedContent& owned);

  // LoadedDocument::highest_id_in_package()
  //
  // The highest number an ID attribute holds in any XML part of the
  // package the document was opened from, read or not (a page's resource
  // file, a template no page draws, a part that could not be read): 0 when
  // none does. Found in the parts' text once, when first asked, reading
  // no more of them than a load may unpack (`highest_id_in_parts` with
  // `limits::kMaxTotalBytes`).
  std::uint32_t highest_id_in_package() const;

 private:
  LoadedDocument() = default;

  struct Loader;
  struct Saver;

  // The position in the annotation index of the entry of the page at
  // `position`, if any.
  std::optional<std::size_t> annotation_entry_of(std::size_t position) const;
  // True when `path` names an entry of the package or a part this document
  // has already placed there.
  bool path_in_use(std::string_view path) const;
  void claim_path(std::string_view path);
  void release_path(std::string_view path);
  // A new annotation file for the page whose reference ID is `ref_id`
  // (`fallback` in its name when the ID cannot be part of one): its FileLoc,
  // Page_<ID>/Annotation.xml beside the index (or another unused name), and
  // its package path, claimed.
  std::pair<std::string, std::string> claim_annotation_file(std::string_view ref_id, std::size_t fallback);
  void renumber_pages();
  // Gives every entry of an index that pairs them with pages by position
  // its page's ID; false (and no change) when the index does not.
  bool assign_page_ids();
  // A new content part for a page: an unused path "Pages/Page_<k>/
  // Content.xml" under the document's folder (k from the page count up),
  // claimed, and its location from there.
  std::pair<std::string, std::string> claim_page_part();
  // True when a template was read from the entry `key`.
  bool is_template_part(std::string_view key) const;
  // True when another entry of the annotation index names the file that
  // entry `k` names.
  bool shares_annotation_file(std::size_t k) const;
  // True when `path` may name a new file: it is not empty, names no entry
  // of the package (one read in another role stays what it is) and no
  // entry lies inside it.
  bool names_a_file(std::string_view path) const;
  // Numbers anew, from `ids`, each ID text `targets` point to, then every
  // ID in the items set aside in `set_aside_in`. Changes nothing when `ids`
  // runs out.
  Result<void> number_anew(const std::vector<std::string*>& targets, const std::vector<xml::Extras*>& set_aside_in,
                           UnitIds& ids) const;
  // Numbers the annotations of `list` anew, with their objects and the
  // annotations set aside in it. Changes nothing when `ids` runs out.
  Result<void> renumber_annotations(PageAnnotation& list, UnitIds& ids) const;
  // Numbers the layers and objects of `content` anew (members of page
  // blocks and composites, and the objects set aside among them, too);
  // what has no ID keeps none. Changes nothing when `ids` runs out.
  Result<void> renumber_content(PageContent& content, UnitIds& ids) const;
  // The namespace to write the part `key` in: the one it was read in, else
  // that of Document.xml, else the standard's.
  std::string_view part_namespace(const std::string& key) const;
  // The next unit ID of `ids`; a refusal is reported on standard error.
  Result<std::string> take_unit_id(UnitIds& ids) const;
  // The ID of the font resource new text takes, when the document has one.
  std::optional<std::string> default_font_id() const;
  // Adds that font resource with the unit ID `id`; says where.
  AddedUnits::Font add_default_font(std::string id);

  DiagnosticSink diagnostics_ = DiagnosticSink::standard();
  PackageArchive archive_;
  OFDDocument ofd_document_;
  DocumentRoot document_root_;
  std::vector<ResourceFile> document_res_;
  std::vector<ResourceFile> public_res_;
  std::vector<SignatureStamp> signature_stamps_;

  // The folder of Document.xml, from the package root ("" or ending in "/").
  std::string base_;
  // The entry Document.xml was read from.
  std::string document_key_;
  AnnotationIndex annotation_index_;
  // Entries of the package the loaded pages and annotation lists came from;
  // the save drops those no page holds any more.
  std::vector<std::string> loaded_part_keys_;
  // Content paths of pages whose part was missing at load (no error) or
  // was there but could not be read (why not, naming the part).
  std::map<std::string, std::optional<OfdError>> unread_page_parts_;
  // Entries the templates were read from.
  std::vector<std::string> template_keys_;
  // Lower-cased paths of every part this document placed or may write.
  std::set<std::string> claimed_paths_;
  // What `add_page` did to MaxUnitID: the value it found (IDs the document
  // held may have been passed over, and a document without MaxUnitID has
  // 0) and the one it left.
  struct AddedUnitIds {
    std::uint32_t found = 0;
    std::uint32_t left = 0;
  };
  // By the reference IDs of the pages `add_page` made.
  std::map<std::string, AddedUnitIds> added_ref_ids_;
  // The index path Document.xml named when the package lacked it and
  // `ensure_page_annotations` created an index in its place; given back
  // when that index is taken back.
  std::optional<std::string> unread_index_path_;
  // The namespaces of the parts read whose namespace is not the standard's,
  // by entry.
  std::map<std::string, std::string> part_namespaces_;
  // Whether each picture file's header reads, judged once for the load and
  // every save.
  PictureVerdicts picture_verdicts_;
  // `highest_id_in_package`, once found.
  mutable std::optional<std::uint32_t> highest_id_in_package_;
};

}  // namespace tessaly::document
