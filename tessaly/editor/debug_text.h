// File: debug_text.h
//
// The debug texts the editor's diagnostic lines show: a list of ids and a
// box.
//
//   id_list_text({"a", "b"});            // ["a", "b"]
//   boundary_text(Boundary{1, 2, 3.5, 4});
//   // Boundary { x: 1.0, y: 2.0, width: 3.5, height: 4.0 }
#pragma once

#include <span>
#include <string>

#include "tessaly/types/boundary.h"

namespace tessaly::editor {

// Each id between double quote marks, separated by a comma and a blank, the
// whole in square brackets.
std::string id_list_text(std::span<const std::string> ids);

// The record name and its four fields; each number in its shortest form,
// with ".0" when it is integral.
std::string boundary_text(const Boundary& box);

}  // namespace tessaly::editor
