// File: draw_style.h
//
// The line and paint settings an object draws with: each from the object
// itself, else from its drawing parameter and the parameters that one
// refines (`Relative`), else from its layer's drawing parameter chain.
//
//   ObjectStyle style = ObjectStyle::of(path);
//   style.inherit(draw_param_chain(path.draw_param, find));
//   style.inherit(draw_param_chain(layer.draw_param_id, find));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/draw_param.h"
#include "tessaly/content/path.h"
#include "tessaly/content/text.h"
#include "tessaly/limits.h"

namespace tessaly::render {

// Line width, in millimetres, of an object whose style names none.
inline constexpr double kDefaultLineWidth = 0.353;

struct ObjectStyle {
  std::optional<double> line_width;
  std::optional<LineJoin> join;
  std::optional<LineCap> cap;
  std::optional<std::vector<double>> dash_pattern;
  std::optional<double> dash_offset;
  std::optional<double> miter_limit;
  std::optional<ColorValue> fill_color;
  std::optional<ColorValue> stroke_color;

  // The settings a path object gives itself.
  static ObjectStyle of(const PathObject& path);
  // The settings a text object gives itself (its colours; its line
  // settings, when it has any, are kept as read and not used).
  static ObjectStyle of(const TextObject& text);

  // Fills every setting still absent from the parameters of `chain`, the
  // first parameter first.
  void inherit(const std::vector<const DrawParam*>& chain);
};

// draw_param_chain()
//
// The drawing parameter named `id` followed by the ones it refines through
// `Relative`, as `find` (identifier → parameter or null) gives them; `id`
// is an optional text (none: an empty chain). The chain ends at a missing
// parameter, at one already in the chain (a cycle), or after
// `limits::kMaxObjectNesting` parameters.
template <class Id, class Find>
std::vector<const DrawParam*> draw_param_chain(const Id& id, const Find& find) {
  std::vector<const DrawParam*> chain;
  if (!id) return chain;
  std::string_view next = *id;
  while (chain.size() < limits::kMaxObjectNesting) {
    const DrawParam* param = find(next);
    if (!param) break;
    for (const DrawParam* seen : chain) {
      if (seen == param) return chain;
    }
    chain.push_back(param);
    if (!param->relative) break;
    next = *param->relative;
  }
  return chain;
}

}  // namespace tessaly::render
