// File: page_binding.h
//
// The field tables of a page content part (pages and template pages alike):
// the page's template references, its box and its layers of content
// objects. A page without a box of its own uses the document's page area;
// the box stays absent on writing. An Area may lack its PhysicalBox. A layer's type attribute is kept as read
// (producers write values the layer type enumeration lacks).
//
//   tessaly::Result<tessaly::Page> page = tessaly::xml::from_xml<tessaly::Page>(text);
//   tessaly::Result<std::string> xml = tessaly::xml::to_xml(*page);
#pragma once

#include <string_view>
#include <tuple>

#include "tessaly/content/layer.h"
#include "tessaly/content/page.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/object_binding.h"

namespace tessaly::xml {

// A page's Area: the physical box may be missing (the application box, else
// the document's box, stands in; see `document::page_box`).
template <>
struct Binding<PhysicalBox> {
  static constexpr std::string_view name = "PhysicalBox";
  static constexpr auto fields = std::tuple{
      field<&PhysicalBox::boundary>("PhysicalBox", kOptional),
      field<&PhysicalBox::application_box>("ApplicationBox", kOptional),
  };
  static constexpr auto extras = &PhysicalBox::extras;
};

template <>
struct Binding<TemplateRef> {
  static constexpr std::string_view name = "TemplateRef";
  static constexpr auto fields = std::tuple{
      field<&TemplateRef::template_id>("@TemplateID"),
      field<&TemplateRef::z_order>("@ZOrder", kOptional),
  };
  static constexpr auto extras = &TemplateRef::extras;
};

template <>
struct Binding<Layer> {
  static constexpr std::string_view name = "Layer";
  static constexpr auto fields = std::tuple{
      field<&Layer::id>("@ID", kLenient),
      field<&Layer::draw_param_id>("@DrawParam", kOptional),
      field<&Layer::objects>("$value", kObjects),
  };
  static constexpr auto extras = &Layer::extras;
};

template <>
struct Binding<PageContent> {
  static constexpr std::string_view name = "PageContent";
  static constexpr auto fields = std::tuple{field<&PageContent::layers>("Layer", kDefaulted)};
  static constexpr auto extras = &PageContent::extras;
};

template <>
struct Binding<Page> {
  static constexpr std::string_view name = "Page";
  static constexpr std::string_view root = "Page";
  static constexpr auto fields = std::tuple{
      field<&Page::template_refs>("Template", kDefaulted),
      field<&Page::area>("Area", kOptional),
      // Omitted when absent, so that a saved page reads back the same.
      field<&Page::content>("Content", kOptional),
  };
  static constexpr auto extras = &Page::extras;
};

}  // namespace tessaly::xml
