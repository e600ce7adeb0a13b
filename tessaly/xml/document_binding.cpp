#include "tessaly/xml/document_binding.h"

#include <algorithm>
#include <cstddef>

#include "tessaly/limits.h"
#include "tessaly/xml/internal/document_impl.h"
#include "tessaly/xml/messages.h"

namespace tessaly::xml {
namespace {

// Levels of `bookmark` and the bookmarks below it. Its children were checked
// when they were read, so the walk never goes deeper than the limit.
std::size_t depth_of(const Bookmark& bookmark) {
  std::size_t deepest = 0;
  if (bookmark.children) {
    for (const Bookmark& child : *bookmark.children) deepest = std::max(deepest, depth_of(child));
  }
  return deepest + 1;
}

}  // namespace

std::expected<void, std::string> Binding<Bookmark>::finish(Bookmark& bookmark) {
  if (depth_of(bookmark) > limits::kMaxBookmarkDepth) {
    return std::unexpected(message::nesting_too_deep(limits::kMaxBookmarkDepth));
  }
  return {};
}

template Result<DocumentRoot> from_xml<DocumentRoot>(std::string_view);
template Result<std::string> to_xml<DocumentRoot>(const DocumentRoot&, std::string_view);

}  // namespace tessaly::xml
