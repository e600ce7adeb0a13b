// File: selection_state.h
//
// The editor's selection: the ids of the selected content objects and of
// the selected annotations.
//
//   tessaly::editor::SelectionState selection;
//   selection.set_select_objects({"12", "13"}, sink);  // writes the new list
//   selection.clear();
#pragma once

#include <string>
#include <vector>

#include "tessaly/diagnostic_sink.h"

namespace tessaly::editor {

struct SelectionState {
  std::vector<std::string> selected_object_ids;
  std::vector<std::string> selected_annotation_ids;

  // SelectionState::set_select_objects()
  //
  // Writes "set_select_objects: " and the list of ids on the sink's output,
  // then replaces the selected object ids by `ids`.
  void set_select_objects(const std::vector<std::string>& ids, const DiagnosticSink& sink);

  // Replaces the selected annotation ids by `ids`.
  void set_select_annotations(const std::vector<std::string>& ids);

  // Empties both lists.
  void clear();

  bool empty() const { return selected_object_ids.empty() && selected_annotation_ids.empty(); }

  friend bool operator==(const SelectionState&, const SelectionState&) = default;
};

}  // namespace tessaly::editor
