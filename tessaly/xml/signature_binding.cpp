#include "tessaly/xml/signature_binding.h"

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {

template Result<SignatureList> from_xml<SignatureList>(std::string_view);
template Result<SignaturePart> from_xml<SignaturePart>(std::string_view);

}  // namespace tessaly::xml
