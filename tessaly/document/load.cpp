// Loading a document: OFD.xml, Document.xml, the pages with their templates,
// the resource files with their fonts and images, and the annotations, in
// that order, each with its diagnostic lines.
#include <algorithm>
#include <array>
#include <ostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/content/object_keys.h"
#include "tessaly/document/diagnostics.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/page_box.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/resource_files.h"
#include "tessaly/limits.h"
#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/internal/debug.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"
#include "tessaly/xml/signature_binding.h"

namespace tessaly::document {
namespace {

constexpr std::array<std::string_view, 4> kVersions = {"1.0", "1.1", "1.2", "2.0"};

// Checks what OFD.xml must hold. A missing or empty DocID only earns a
// warning: real producers leave it out or empty, and nothing else needs it.
Result<void> validate(const OFDDocument& ofd, const DiagnosticSink& sink) {
  if (std::find(kVersions.begin(), kVersions.end(), ofd.version) == kVersions.end()) {
    return std::unexpected(OfdError::unsupported_version(ofd.version));
  }
  const auto& doc_id = ofd.doc_body.doc_info.doc_id;
  if (!doc_id) {
    sink.err() << diagnostics::kNoDocId << '\n';
  } else if (doc_id->empty()) {
    sink.err() << diagnostics::kEmptyDocId << '\n';
  }
  return {};
}

// The text before the last separator of `path` (empty when it has none).
std::string_view parent_text(std::string_view path) {
  const auto sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep);
}

TemplateType template_type(std::string_view z_order) {
  return z_order == "Foreground" ? TemplateType::Foreground : TemplateType::Background;
}

// The line of a part the document opens without.
void warn_part_failed(std::ostream& err, std::string_view path, const OfdError& error) {
  err << diagnostics::kPartFailed << path << diagnostics::kFailedBecause << error.display()
            << diagnostics::kLeftOut << '\n';
}

// The line of a page part that is there but does not read: its page stays,
// empty, and shows the error.
void warn_page_failed(std::ostream& err, std::string_view part, const OfdError& error) {
  err << diagnostics::kPartFailed << part << diagnostics::kFailedBecause << error.display()
      << diagnostics::kShownOnItsPage << '\n';
}

// One line per list item of `part` that was set aside.
void warn_unread(std::ostream& err, std::string_view part,
                 const std::vector<xml::UnreadElement>& unread) {
  for (const xml::UnreadElement& item : unread) {
    err << diagnostics::kElementFailed << item.element;
    if (!item.id.empty()) err << diagnostics::kWithId << item.id;
    err << diagnostics::kInPart << part << diagnostics::kFailedBecause << item.reason
              << diagnostics::kLeftOut << '\n';
  }
}

// The line of a page or template whose area needs a stand-in box.
void warn_area(std::ostream& err, std::string_view part, const std::optional<PhysicalBox>& area,
               const CommonData& common) {
  const bool own = area && area->box_text();
  if (!own && !document_box_text(common)) {
    err << diagnostics::kNoPageArea << part << diagnostics::kDrawnAsA4 << '\n';
  } else if (area && !area->boundary) {
    err << diagnostics::kNoPhysicalBox << part
              << (own ? diagnostics::kUsingApplicationBox : diagnostics::kUsingDocumentBox)
              << '\n';
  }
}

// The root elements of the parts the document reads, by role.
constexpr std::string_view kPageRoot = "Page";
constexpr std::string_view kResRoot = "Res";
constexpr std::string_view kIndexRoot = "Annotations";
constexpr std::string_view kPageAnnotRoot = "PageAnnot";

// Why the part `text`, which reads, is not read in the role whose root
// element is `root`: its root names another, which the part keeps
// (Document.xml named as a resource file stays Document.xml, and is never
// written as one). Nothing when it names this one. (A part that does not
// read could be anything, and is a part that could not be read.)
std::optional<OfdError> other_role(std::string_view text, std::string_view root) {
  const std::optional<std::string> name = xml::root_name(text);
  if (!name || *name == root) return std::nullopt;
  return OfdError::invalid_structure("its root element is " + *name + ", not " + std::string(root));
}

// The part `text` read in the role whose root element is `root`.
template <class T>
Result<T> read_as(std::string_view text, std::string_view root, std::vector<xml::UnreadElement>& unread) {
  Result<T> record = xml::from_xml<T>(text, unread);
  if (!record) return record;
  if (std::optional<OfdError> other = other_role(text, root)) return std::unexpected(std::move(*other));
  return record;
}

}  // namespace

struct LoadedDocument::Loader {
  explicit Loader(LoadedDocument& document) : doc(document), sink(document.diagnostics_) {}

  LoadedDocument& doc;
  const DiagnosticSink& sink;
  SharedBytes placeholder = placeholder_png();

  // The package path of the part at `path`: its entry's key when it has
  // one (the entry may spell it in another case), else the path.
  std::string part_name(std::string_view path) const {
    std::string key = doc.archive_.find(path);
    return key.empty() ? std::string(path) : key;
  }
  // A part's text, its namespace noted when it is not the standard's: a
  // part written again keeps the one its producer gave it.
  Result<PartText> read_part(std::string_view path) {
    auto text = doc.archive_.read_part(path);
    if (text) {
      if (auto name_space = xml::root_namespace(*text); name_space && *name_space != xml::kNamespace) {
        doc.part_namespaces_.insert_or_assign(part_name(path), std::move(*name_space));
      }
    }
    return text;
  }
  // Template pages read so far, by ID; nothing for one whose part is missing.
  std::map<std::string, std::optional<Template>, std::less<>> templates;

  Result<void> run() {
    if (auto ofd = read_ofd(); !ofd) return ofd;
    if (auto root = read_document_root(); !root) return root;
    if (auto pages = read_pages(); !pages) return pages;
    for (const std::string& path : doc.document_root_.common_data.document_res) {
      if (auto res = read_res(resolve_path(doc.base_, path))) {
        doc.document_res_.push_back(std::move(*res));
      }
    }
    for (const std::string& path : doc.document_root_.common_data.public_res) {
      const std::string full = resolve_path(doc.base_, path);
      sink.out() << diagnostics::kPublicRes << full << '\n';
      if (auto res = read_res(full)) doc.public_res_.push_back(std::move(*res));
    }
    read_annotations();
    read_signature_stamps();
    return {};
  }

  Result<void> read_ofd() {
    constexpr std::string_view kPart = "OFD.xml";
    auto text = read_part(kPart);
    if (!text) return std::unexpected(std::move(text.error()).in_part(kPart));
    auto ofd = xml::from_xml<OFDDocument>(*text);
    if (!ofd) return std::unexpected(std::move(ofd.error()).in_part(kPart));
    if (auto valid = validate(*ofd, sink); !valid) return std::unexpected(std::move(valid.error()).in_part(kPart));
    sink.out() << diagnostics::kOfdXml;
    xml::internal::write_debug(sink.out(), *ofd);
    sink.out() << '\n';
    doc.ofd_document_ = std::move(*ofd);
    return {};
  }

  Result<void> read_document_root() {
    const std::string& path = doc.ofd_document_.doc_body.doc_root.path;
    auto text = read_part(path);
    if (!text) return std::unexpected(std::move(text.error()).in_part(path));
    auto root = xml::from_xml<DocumentRoot>(*text);
    if (!root) return std::unexpected(std::move(root.error()).in_part(part_name(path)));
    sink.out() << diagnostics::kDocumentXml;
    xml::internal::write_debug(sink.out(), *root);
    sink.out() << '\n';
    doc.document_root_ = std::move(*root);
    doc.document_key_ = doc.archive_.find(path);
    // The lines of the folder as the path names it; the folder itself is
    // that of the entry found, blanks and dots in its name included.
    get_parent_dir(parent_text(path), sink);
    doc.base_ = folder_of(doc.document_key_);
    return {};
  }

  // Every page of the page list, each content part read once: pages that
  // name the same part copy the page read from it and share its content. A
  // page whose part is missing keeps its place without content, so that the
  // pages after it stay where Document.xml puts them.
  Result<void> read_pages() {
    PageManager& manager = doc.document_root_.page_refs.pages_mgr;
    const auto& refs = doc.document_root_.page_refs.pages;
    if (refs.size() > limits::kMaxPages) {
      return std::unexpected(OfdError::invalid_structure(
          "the document has more than " + std::to_string(limits::kMaxPages) + " pages"));
    }
    // The first page read from each part, by its position, and what one
    // more page copies of it.
    struct Part {
      std::size_t position;
      std::optional<std::size_t> copy_bytes;
    };
    std::map<std::string, Part, std::less<>> parts;
    std::size_t copied = 0;
    manager.pages.reserve(refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
      const std::string path = resolve_path(doc.base_, refs[i].base_loc);
      sink.out() << diagnostics::kPagePath << path << '\n';
      const std::string key = doc.archive_.find(path);
      std::optional<Page> page;
      if (auto part = parts.find(key.empty() ? path : key); part == parts.end()) {
        Page read = read_page_part(path, key);
        if (auto attached = attach_templates(read); !attached) return attached;
        parts.emplace(key.empty() ? path : key, Part{manager.pages.size(), std::nullopt});
        page.emplace(std::move(read));
      } else {
        const Page& first = manager.pages[part->second.position];
        if (!part->second.copy_bytes) part->second.copy_bytes = copy_bytes(first);
        copied += *part->second.copy_bytes;
        if (copied > limits::kMaxPageCopyBytes) {
          return std::unexpected(OfdError::invalid_structure(
              "the pages that share content parts copy more than " +
              std::to_string(limits::kMaxPageCopyBytes) + " bytes of them"));
        }
        // Its own id, position and reference are set below.
        page.emplace(first);
      }
      warn_area(sink.err(), page->path, page->area, doc.document_root_.common_data);
      page->id = std::to_string(i);
      page->state.page_id = page->id;
      page->state.page_index = static_cast<std::uint32_t>(i);
      page->base_loc = refs[i].base_loc;
      doc.claim_path(page->path);
      (void)manager.add_page(std::move(*page));
    }
    return {};
  }

  // The page a content part holds, or a page without content when the part
  // is missing, not UTF-8 or does not read as a page (a page cut short, say):
  // the document opens with its other pages, and the page reports why
  // (`page_failure`). An object of the part that does not read costs only
  // itself.
  Page read_page_part(const std::string& path, const std::string& key) {
    Page page;
    auto text = read_part(path);
    if (!text) {
      sink.err() << diagnostics::kPageMissing << path << '\n';
      // A part that is there but not UTF-8 keeps its entry's name.
      page.path = key.empty() ? path : key;
      std::optional<OfdError> failure;
      if (!key.empty()) failure = std::move(text.error()).in_part(key);
      doc.unread_page_parts_.emplace(page.path, std::move(failure));
      return page;
    }
    std::vector<xml::UnreadElement> unread;
    auto parsed = read_as<Page>(*text, kPageRoot, unread);
    if (!parsed) {
      warn_page_failed(sink.err(), key, parsed.error());
      page.path = key;
      doc.unread_page_parts_.emplace(key, std::move(parsed.error()).in_part(key));
      return page;
    }
    warn_unread(sink.err(), key, unread);
    // Written as it is formed: a page's text can be as long as its part.
    sink.out() << diagnostics::kPage;
    xml::internal::write_debug(sink.out(), *parsed);
    sink.out() << '\n';
    page = std::move(*parsed);
    // A click and the edit after it take the object under the pointer, also
    // where producers left IDs out or repeated them.
    if (page.content) key_objects(*page.content);
    page.path = key;
    page.state.loaded = true;
    doc.loaded_part_keys_.push_back(page.path);
    return page;
  }

  // What a page read from a part copies of it: the part written without
  // its content, and the attached templates (whose content is shared).
  static std::size_t copy_bytes(const Page& page) {
    Page outside = page;
    outside.content.reset();
    outside.templates.clear();
    return xml::to_xml(outside).value_or(std::string()).size() +
           page.templates.size() * sizeof(Template);
  }

  Result<void> attach_templates(Page& page) {
    const auto& template_pages = doc.document_root_.common_data.template_pages;
    for (const TemplateRef& ref : page.template_refs) {
      const auto found =
          std::find_if(template_pages.begin(), template_pages.end(),
                       [&](const TemplatePage& t) { return t.id == ref.template_id; });
      if (found == template_pages.end()) continue;
      auto cached = templates.find(found->id);
      if (cached == templates.end()) {
        cached = templates.emplace(found->id, read_template(*found)).first;
      }
      if (!cached->second) continue;
      Template attached = *cached->second;
      attached.template_type = template_type(ref.z_order ? *ref.z_order
                                                         : found->z_order.value_or("Background"));
      page.templates.push_back(std::move(attached));
    }
    return {};
  }

  // A template page's content part, read like a page's. One that does not
  // read is left out with a warning: its pages open without it.
  std::optional<Template> read_template(const TemplatePage& template_page) {
    const std::string path = resolve_path(doc.base_, template_page.base_loc);
    auto text = read_part(path);
    if (!text) return std::nullopt;
    std::vector<xml::UnreadElement> unread;
    auto parsed = read_as<Page>(*text, kPageRoot, unread);
    if (!parsed) {
      warn_part_failed(sink.err(), path, parsed.error());
      return std::nullopt;
    }
    const std::string key = doc.archive_.find(path);
    warn_unread(sink.err(), key, unread);
    doc.template_keys_.push_back(key);
    const CommonData& common = doc.document_root_.common_data;
    warn_area(sink.err(), key, parsed->area, common);
    Template result;
    result.id = template_page.id;
    if (auto box = page_box(*parsed, common)) result.boundary = *box;
    result.content = std::move(parsed->content);
    return result;
  }

  // A resource file; nothing when its part cannot be read (with a warning
  // when it is there but does not read), or was read already (named twice,
  // it is one file, written once). An entry of it that does not read costs
  // only itself.
  std::optional<ResourceFile> read_res(const std::string& path) {
    const std::string named = doc.archive_.find(path);
    for (const auto* files : {&doc.document_res_, &doc.public_res_}) {
      if (std::any_of(files->begin(), files->end(), [&](const ResourceFile& file) { return file.path == named; })) {
        return std::nullopt;
      }
    }
    auto text = read_part(path);
    if (!text) return std::nullopt;
    std::vector<xml::UnreadElement> unread;
    auto res = read_as<Res>(*text, kResRoot, unread);
    if (!res) {
      warn_part_failed(sink.err(), path, res.error());
      return std::nullopt;
    }
    const std::string key = doc.archive_.find(path);
    warn_unread(sink.err(), key, unread);
    load_res_files(*res, doc.base_, doc.archive_, placeholder, doc.picture_verdicts_, Trail::Write, sink, key);
    return ResourceFile{key, std::move(*res)};
  }

  // The annotation index and every per-page annotation file it names. An
  // index or per-page file that is missing or does not read gives no
  // annotations, with a warning; one that is there is kept as it came and
  // never changed. An entry or annotation that does not read costs only
  // itself. Entries that name the same file share what it holds, read once.
  void read_annotations() {
    const auto& annotations_path = doc.document_root_.annotations_path;
    const std::string index_path =
        annotations_path ? resolve_path(doc.base_, *annotations_path) : std::string();
    if (index_path.empty()) return;
    const std::string index_key = doc.archive_.find(index_path);
    auto text = read_part(index_path);
    std::vector<xml::UnreadElement> unread;
    auto index = text ? xml::from_xml<PageAnnotRefs>(*text, unread)
                      : Result<PageAnnotRefs>(std::unexpected(std::move(text.error())));
    if (index) {
      // Another role's part holds no entries: the document has no index,
      // and one an edit makes is a part of its own.
      if (std::optional<OfdError> other = other_role(*text, kIndexRoot)) {
        warn_part_failed(sink.err(), index_path, *other);
        return;
      }
    }
    if (!index) {
      if (index_key.empty()) return;  // nothing there to keep
      warn_part_failed(sink.err(), index_path, index.error());
      doc.claim_path(index_key);
      doc.annotation_index_ = AnnotationIndex::unread({index_key, index.error().display()});
      return;
    }
    warn_unread(sink.err(), index_key, unread);
    doc.claim_path(index_key);
    get_parent_dir(index_path, sink);
    const std::string folder = folder_of(index_key);
    // Each file's list by its package path, as first read.
    std::map<std::string, AnnotationList, std::less<>> files;
    std::vector<AnnotationList> lists;
    lists.reserve(index->pages.size());
    for (const PageAnnotRef& entry : index->pages) {
      const std::string path = resolve_path(folder, entry.base_loc);
      sink.out() << diagnostics::kLoadPages << path << '\n';
      const std::string key = doc.archive_.find(path);
      auto file = files.find(key.empty() ? path : key);
      if (file == files.end()) {
        doc.claim_path(path);
        file = files.emplace(key.empty() ? path : key, read_page_annotation(path, key)).first;
      }
      lists.push_back(file->second);
    }
    sink.out() << diagnostics::kAnnotation;
    xml::internal::write_debug(sink.out(), *index);
    sink.out() << '\n';
    doc.annotation_index_ = AnnotationIndex::read(std::move(*index), std::move(lists));
  }

  // The stamps of the signatures. Signatures are the verifier's to judge:
  // a list or part that cannot be read only leaves its stamps out.
  void read_signature_stamps() {
    const auto& list_path = doc.ofd_document_.doc_body.signatures_path;
    if (!list_path) return;
    const std::string list_key = doc.archive_.find(resolve_path("", *list_path));
    auto list_text = doc.archive_.read_part(list_key);
    if (!list_text) return;
    auto list = xml::from_xml<SignatureList>(*list_text);
    if (!list) return;
    const std::string folder = folder_of(list_key);
    for (const SignatureRef& ref : list->signatures) {
      auto text = doc.archive_.read_part(resolve_path(folder, ref.base_loc));
      if (!text) continue;
      auto part = xml::from_xml<SignaturePart>(*text);
      if (!part) continue;
      for (StampAnnot& stamp : part->signed_info.stamp_annots) {
        doc.signature_stamps_.push_back(SignatureStamp{ref.id, std::move(stamp)});
      }
    }
  }

  // A page's annotation list from the file at `path` (`key` its entry's
  // name, empty when the package lacks it).
  AnnotationList read_page_annotation(const std::string& path, const std::string& key) {
    auto text = read_part(path);
    std::vector<xml::UnreadElement> unread;
    auto list = text ? xml::from_xml<PageAnnotation>(*text, unread)
                     : Result<PageAnnotation>(std::unexpected(std::move(text.error())));
    if (list) {
      // Another role's part holds no annotations: the page has none yet,
      // and one added to it goes to a file of its own.
      if (std::optional<OfdError> other = other_role(*text, kPageAnnotRoot)) {
        sink.err() << diagnostics::kAnnotationsFailed << path << diagnostics::kFailedBecause
                   << other->display() << diagnostics::kSkipped << '\n';
        return NotLoaded{};
      }
    }
    if (!list) {
      OfdError error = std::move(list.error()).in_part(key.empty() ? path : key);
      sink.err() << diagnostics::kAnnotationsFailed << path << diagnostics::kFailedBecause << error.display()
                 << diagnostics::kSkipped << '\n';
      if (key.empty()) return NotLoaded{};
      return UnreadPart{key, error.display()};
    }
    warn_unread(sink.err(), key, unread);
    doc.loaded_part_keys_.push_back(key);
    return CopyOnWrite<PageAnnotation>(std::move(*list));
  }
};

Result<LoadedDocument> LoadedDocument::load(std::span<const std::uint8_t> package_bytes,
                                           DiagnosticSink sink) {
  // The package's bytes outlive the load: what it does not inflate is
  // copied out of them only at its end.
  auto archive = PackageArchive::open_borrowing(package_bytes);
  if (!archive) return std::unexpected(std::move(archive.error()));
  LoadedDocument doc;
  doc.diagnostics_ = sink;
  doc.archive_ = std::move(*archive);
  Loader loader{doc};
  auto loaded = loader.run();
  doc.archive_.keep_compressed();
  // A part that names a damaged entry fails the load, even where the
  // loader takes a missing one in its stride.
  if (const auto& failure = doc.archive_.inflate_failure()) return std::unexpected(*failure);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return doc;
}

}  // namespace tessaly::document
