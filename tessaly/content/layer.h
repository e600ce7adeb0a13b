// File: layer.h
//
// The content of a page: an ordered list of layers, each holding content
// objects in drawing order.
//
//   tessaly::Layer layer = tessaly::Layer::make("2", tessaly::LayerType::Body);
//   layer.add_object(tessaly::ContentObject{tessaly::PathObject::make()});
//   std::optional<tessaly::ContentObject> removed = layer.remove_object("path_…");
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/content/draw_param.h"
#include "tessaly/content/enums.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/matrix.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// LayerType: what a layer is for.
enum class LayerType : std::uint8_t {
  Body,
  Background,
  Foreground,
  Template,
  Annotation,
  Invisible,
  Watermark,
  Header,
  Footer,
  Guide,
  Grid,
  Temporary,
};

// BlendMode: how a layer is composed over what lies below it.
enum class BlendMode : std::uint8_t {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  HardLight,
  SoftLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
};

// ClipRegion
//
// A clip of a whole page content. Nothing in the library creates one.
struct ClipRegion {
  std::string data;
  FillRule rule = FillRule::NonZero;
  friend bool operator==(const ClipRegion&, const ClipRegion&) = default;
};

// Layer
//
// One layer of a page. Read from a file, a layer has its identifier, its
// drawing parameter reference and its objects; its type attribute is kept
// as read in `extras` (producers write values the enumeration lacks), and
// the other fields are absent.
struct Layer {
  std::string id;
  std::optional<std::string> page_id;
  std::optional<std::string> draw_param_id;  // identifier of a drawing parameter
  std::optional<LayerType> layer_type;
  std::optional<std::string> name;
  std::optional<bool> visible;
  std::optional<bool> locked;
  std::optional<double> opacity;
  std::optional<BlendMode> blend_mode;
  std::optional<Boundary> boundary;
  std::optional<DrawParam> draw_param;
  std::vector<ContentObject> objects;  // in drawing order
  xml::Extras extras;

  // Layer::make_default()
  //
  // A body layer without an ID (the document it is added to numbers it),
  // visible, unlocked,
  // opaque, blend mode Normal, without objects.
  static Layer make_default();

  // Layer::make()
  //
  // `make_default()` with the given id and type.
  static Layer make(std::string id, LayerType type);

  // Layer::add_object()
  //
  // Appends `object` after the layer's other objects.
  void add_object(ContentObject object);

  // Layer::remove_object()
  //
  // Removes the first object whose id is `object_id` and returns it; the objects
  // after it move up. Nothing when no object has that id.
  std::optional<ContentObject> remove_object(std::string_view object_id);

  friend bool operator==(const Layer&, const Layer&) = default;
};

// PageContent
//
// The layers of a page, in drawing order. The library never sets `ctm` or
// `clip`.
struct PageContent {
  std::vector<Layer> layers;
  std::optional<Matrix> ctm;
  std::optional<ClipRegion> clip;
  xml::Extras extras;
  friend bool operator==(const PageContent&, const PageContent&) = default;
};

}  // namespace tessaly
