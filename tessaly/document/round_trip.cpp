#include "tessaly/document/round_trip.h"

#include <sstream>

#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"

namespace tessaly::document {
namespace {

// Records read from parts are compared as values, but a NaN number is
// unequal to itself: a record that holds one never equals the record read
// again from the same bytes. Such records are the same when they write the
// same text and agree on what they hold besides it.
template <class T>
bool writes_same(const T& a, const T& b) {
  auto written_a = xml::to_xml(a);
  auto written_b = xml::to_xml(b);
  return written_a && written_b && *written_a == *written_b;
}

bool same_content(const CopyOnWrite<PageContent>& a, const CopyOnWrite<PageContent>& b) {
  if (a == b) return true;
  Page holding_a;
  Page holding_b;
  holding_a.content = a;
  holding_b.content = b;
  return writes_same(holding_a, holding_b);
}

// What a page holds besides the text its part is written from.
Page outside_its_part(Page page) {
  page.area.reset();
  page.template_refs.clear();
  page.content.reset();
  page.extras = {};
  for (Template& attached : page.templates) attached.content.reset();
  return page;
}

bool same_page(const Page& a, const Page& b) {
  if (a == b) return true;
  if (!writes_same(a, b) || a.templates.size() != b.templates.size()) return false;
  for (std::size_t i = 0; i < a.templates.size(); ++i) {
    if (!same_content(a.templates[i].content, b.templates[i].content)) return false;
  }
  return outside_its_part(a) == outside_its_part(b);
}

// The bytes package access loaded into a resource file's entries.
std::vector<tessaly::SharedBytes> loaded_bytes(const Res& res) {
  std::vector<tessaly::SharedBytes> bytes;
  if (res.fonts) {
    for (const RFont& font : res.fonts->font) bytes.push_back(font.data);
  }
  if (res.multi_medias) {
    for (const MultiMedia& media : res.multi_medias->multi_media) bytes.push_back(media.data);
  }
  return bytes;
}

bool same_resources(const std::vector<ResourceFile>& a, const std::vector<ResourceFile>& b) {
  if (a == b) return true;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (a[i].path != b[i].path || !writes_same(a[i].res, b[i].res) ||
        loaded_bytes(a[i].res) != loaded_bytes(b[i].res)) {
      return false;
    }
  }
  return true;
}

bool same_list(const PageAnnotation& a, const PageAnnotation& b) {
  return a == b || writes_same(a, b);
}

bool same_index(const AnnotationIndex& a, const AnnotationIndex& b) {
  if (a == b) return true;
  if (!a.exists() || !b.exists() || !writes_same(a.record(), b.record())) return false;
  const auto entries_a = a.entries();
  const auto entries_b = b.entries();
  if (entries_a.size() != entries_b.size()) return false;
  for (std::size_t i = 0; i < entries_a.size(); ++i) {
    const PageAnnotation* list_a = entries_a[i].read_list();
    const PageAnnotation* list_b = entries_b[i].read_list();
    if (list_a && list_b ? !same_list(*list_a, *list_b)
                         : !(entries_a[i].list == entries_b[i].list)) {
      return false;
    }
  }
  return true;
}

// Document.xml with what it holds besides its text: the pages, compared
// on their own.
DocumentRoot without_pages(DocumentRoot root) {
  root.page_refs.pages_mgr.pages.clear();
  return root;
}

bool same_document_root(const DocumentRoot& a, const DocumentRoot& b) {
  if (a == b) return true;
  const auto& pages_a = a.page_refs.pages_mgr.pages;
  const auto& pages_b = b.page_refs.pages_mgr.pages;
  if (!writes_same(a, b) || pages_a.size() != pages_b.size() ||
      !(without_pages(a) == without_pages(b))) {
    return false;
  }
  for (std::size_t i = 0; i < pages_a.size(); ++i) {
    if (!same_page(pages_a[i], pages_b[i])) return false;
  }
  return true;
}

}  // namespace

std::string round_trip_difference(const LoadedDocument& original, const LoadedDocument& reopened) {
  std::vector<std::string> differences;
  if (original.page_count() != reopened.page_count()) {
    differences.push_back("pages " + std::to_string(original.page_count()) + " then " +
                          std::to_string(reopened.page_count()));
  } else {
    for (std::size_t i = 0; i < original.page_count(); ++i) {
      if (!same_page(*original.page_at(i), *reopened.page_at(i))) {
        differences.push_back("page " + std::to_string(i));
      }
      const PageAnnotation* before = original.page_annotation_at(i);
      const PageAnnotation* after = reopened.page_annotation_at(i);
      if ((before == nullptr) != (after == nullptr) || (before && !same_list(*before, *after))) {
        differences.push_back("annotations of page " + std::to_string(i));
      }
    }
  }
  if (!same_resources(original.document_res(), reopened.document_res())) {
    differences.push_back("document resources");
  }
  if (!same_resources(original.public_res(), reopened.public_res())) {
    differences.push_back("public resources");
  }
  if (!same_index(original.annotation_index(), reopened.annotation_index())) {
    differences.push_back("annotation index");
  }
  if (!same_document_root(original.document_root(), reopened.document_root())) {
    differences.push_back("Document.xml");
  }
  for (const auto& [name, bytes] : original.archive().entries()) {
    if (!reopened.archive().entries().contains(name)) differences.push_back("entry " + name + " missing");
  }
  std::string joined;
  for (const std::string& difference : differences) {
    if (!joined.empty()) joined += "; ";
    joined += difference;
  }
  return joined;
}

Result<LoadedDocument> save_and_reopen(LoadedDocument& document, std::vector<std::uint8_t>* saved) {
  std::ostringstream out;
  if (auto written = document.save(out); !written) return std::unexpected(written.error());
  const std::string text = out.str();
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  auto reopened = LoadedDocument::load(bytes);
  if (saved) *saved = std::move(bytes);
  return reopened;
}

}  // namespace tessaly::document
