// File: visibility.h
//
// What the renderer leaves out because the document says so: layers and
// objects marked invisible, and layers of the page's own content whose
// type the options hide. Whoever must agree with what a page shows (hit
// testing: a click never takes what is not drawn) asks here.
//
//   for (const Layer& layer : page.content->layers) {
//     if (!render::page_layer_drawn(layer, options)) continue;
//     for (const ContentObject& object : layer.objects) if (render::object_shown(object)) ...;
//   }
#pragma once

#include "tessaly/content/content_object.h"
#include "tessaly/content/layer.h"
#include "tessaly/render/render_options.h"
#include "tessaly/xml/extras.h"

namespace tessaly::render {

// says_visible()
//
// False when the element's kept attributes say Visible="false".
bool says_visible(const xml::Extras& extras);

// layer_shown()
//
// Whether a layer (of a page or of a template) is drawn: it is not marked
// invisible.
bool layer_shown(const Layer& layer);

// page_layer_drawn()
//
// Whether a layer of the page's own content is drawn with `options`: it is
// shown, and it is no Template layer when the options hide those, nor an
// Annotation layer when they hide those.
bool page_layer_drawn(const Layer& layer, const RenderOptions& options);

// object_shown()
//
// Whether an object's own flags let it draw. A page block has none: its
// members say for themselves.
bool object_shown(const ContentObject& object);

}  // namespace tessaly::render
