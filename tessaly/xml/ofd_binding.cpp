#include "tessaly/xml/ofd_binding.h"

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {

template Result<OFDDocument> from_xml<OFDDocument>(std::string_view);
template Result<std::string> to_xml<OFDDocument>(const OFDDocument&, std::string_view);

}  // namespace tessaly::xml
