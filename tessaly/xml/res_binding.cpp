#include "tessaly/xml/res_binding.h"

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {

template Result<Res> from_xml<Res>(std::string_view);
template Result<Res> from_xml<Res>(std::string_view, std::vector<UnreadElement>&);
template Result<std::string> to_xml<Res>(const Res&, std::string_view);

template <>
Result<std::string> to_xml<std::optional<Res>>(const std::optional<Res>& res, std::string_view name_space) {
  if (!res) return std::string(kDeclaration);
  return to_xml(*res, name_space);
}

}  // namespace tessaly::xml
