#include "tessaly/editor/adjust_objects_command.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <type_traits>
#include <utility>
#include <variant>

#include "tessaly/content/content_object.h"
#include "tessaly/content/page.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/debug_text.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {
namespace {

// The box text and transform of an object that has them (every kind but
// the page block), or null.
struct Geometry {
  std::string* boundary;
  OutOfLine<Matrix>* ctm;
};

std::optional<Geometry> geometry_of(ContentObject& object) {
  return std::visit(
      [](auto& variant) -> std::optional<Geometry> {
        if constexpr (std::is_same_v<std::decay_t<decltype(variant)>, PageBlock>) {
          return std::nullopt;
        } else {
          return Geometry{&variant.boundary, &variant.ctm};
        }
      },
      object.value);
}

bool is_finite(const Boundary& box) {
  return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
         std::isfinite(box.height);
}

bool is_finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

bool nearly(double value, double expected) {
  return std::abs(value - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

// True when `ctm` draws an image's unit square exactly into a box of
// `width` by `height` at the box origin.
bool is_image_scale(const Matrix& ctm, double width, double height) {
  return nearly(ctm.a, width) && ctm.b == 0 && ctm.c == 0 && nearly(ctm.d, height) &&
         ctm.e == 0 && ctm.f == 0;
}

// The transform that makes the content of `object` follow its box from
// `old_box` to `new_box`.
std::optional<Matrix> resized_ctm(const ContentObject& object, const std::optional<Matrix>& ctm,
                                  const Boundary& old_box, const Boundary& new_box) {
  if (std::holds_alternative<ImageObject>(object.value)) {
    // A picture without a transform fills its box, whatever its size: it
    // counts as (width, 0, 0, height, 0, 0) of its box and stays without.
    if (!ctm) return std::nullopt;
    if (is_image_scale(*ctm, old_box.width, old_box.height)) {
      return Matrix::make(new_box.width, 0, 0, new_box.height, 0, 0);
    }
  }
  if (old_box.width == 0 || old_box.height == 0) return ctm;
  Matrix scale =
      Matrix::make(new_box.width / old_box.width, 0, 0, new_box.height / old_box.height, 0, 0);
  return ctm ? ctm->multiply(scale) : scale;
}

}  // namespace

EditResult AdjustObjectsCommand::execute(document::LoadedDocument& document) {
  const Page* shown = std::as_const(document).page_at(page_index_);
  if (shown == nullptr) return std::unexpected(EditError::PageNotFound);
  if (!std::isfinite(dx_) || !std::isfinite(dy_) || !std::isfinite(dw_) || !std::isfinite(dh_)) {
    return std::unexpected(EditError::InvalidOperation);
  }
  previous_.clear();
  owned_.reset();
  const bool any = std::any_of(object_ids_.begin(), object_ids_.end(),
                               [&](const std::string& id) { return shown->find_object(id) != nullptr; });
  if (!any) return {};
  Result<std::optional<document::OwnedContent>> owned = document.own_page_content(page_index_);
  if (!owned) return std::unexpected(EditError::NoUnitIdLeft);
  owned_ = std::move(*owned);
  Page* page = document.page_at(page_index_);
  const bool resize = dw_ != 0 || dh_ != 0;
  for (const std::string& id : object_ids_) {
    ContentObject* object = page->find_object(id);
    if (object == nullptr) continue;
    std::optional<Geometry> geometry = geometry_of(*object);
    if (!geometry) continue;
    auto old_box = object->boundary();
    if (!old_box) continue;
    Boundary new_box{old_box->x + dx_, old_box->y + dy_, old_box->width + dw_,
                     old_box->height + dh_};
    if (!is_finite(new_box)) continue;
    const std::optional<Matrix> old_ctm = geometry->ctm->to_optional();
    std::optional<Matrix> new_ctm = old_ctm;
    if (resize) {
      new_ctm = resized_ctm(*object, old_ctm, *old_box, new_box);
      if (new_ctm && !is_finite(*new_ctm)) continue;
    }
    previous_.push_back(Previous{id, *geometry->boundary, old_ctm});
    object->set_boundary(new_box);
    if (resize) object->set_ctm(std::move(new_ctm));
    document.diagnostics().out() << messages::kMoveObject << id << messages::kMoveObjectTo << boundary_text(new_box)
              << '\n';
  }
  return {};
}

EditResult AdjustObjectsCommand::undo(document::LoadedDocument& document) {
  Page* page = document.page_at(page_index_);
  if (page == nullptr) return std::unexpected(EditError::PageNotFound);
  // The last adjusted first, so an id listed twice ends with its first
  // remembered state.
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
    ContentObject* object = page->find_object(it->id);
    if (object == nullptr) return std::unexpected(EditError::InvalidOperation);
    std::optional<Geometry> geometry = geometry_of(*object);
    if (!geometry) return std::unexpected(EditError::InvalidOperation);
    *geometry->boundary = it->boundary;
    *geometry->ctm = it->ctm;
  }
  // The content the page shared, when it was given a copy, comes back whole.
  if (owned_) document.give_back_content(*owned_);
  return {};
}

std::string AdjustObjectsCommand::description() const {
  std::string text(messages::kAdjustObjectsPrefix);
  text += std::to_string(object_ids_.size());
  text += messages::kObjectsSuffix;
  return text;
}

}  // namespace tessaly::editor
