#include "tessaly/xml/page_binding.h"

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {

template Result<Page> from_xml<Page>(std::string_view);
template Result<Page> from_xml<Page>(std::string_view, std::vector<UnreadElement>&);
template Result<std::string> to_xml<Page>(const Page&, std::string_view);

}  // namespace tessaly::xml
