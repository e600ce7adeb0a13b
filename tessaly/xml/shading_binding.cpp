#include "tessaly/xml/shading_binding.h"

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {

template Result<AxialShading> from_xml<AxialShading>(std::string_view);
template Result<RadialShading> from_xml<RadialShading>(std::string_view);

namespace {

// The name of the element a kept element's text begins with.
std::string_view element_name(std::string_view element) {
  if (element.starts_with('<')) element.remove_prefix(1);
  element = element.substr(0, element.find_first_of(" />\t\r\n"));
  const auto colon = element.find(':');
  return colon == std::string_view::npos ? element : element.substr(colon + 1);
}

}  // namespace

ColorShading find_shading(const ColorValue& color) {
  ColorShading found;
  for (const std::string& element : color.extras.elements()) {
    const std::string_view name = element_name(element);
    if (name == "AxialShd") {
      auto axial = from_xml<AxialShading>(element);
      if (axial) {
        found.axial = std::move(*axial);
      } else {
        found.error = axial.error().display();
      }
      return found;
    }
    if (name == "RadialShd") {
      auto radial = from_xml<RadialShading>(element);
      if (radial) {
        found.radial = std::move(*radial);
      } else {
        found.error = radial.error().display();
      }
      return found;
    }
    // "LaGourandShd" is how GB/T 33190's schema spells it.
    if (name == "GouraudShd" || name == "LaGouraudShd" || name == "LaGourandShd" ||
        name == "Pattern") {
      found.other = name;
      return found;
    }
  }
  return found;
}

}  // namespace tessaly::xml
