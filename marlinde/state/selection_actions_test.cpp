// Selecting, deleting and moving content objects and annotations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/test_support.h"

namespace marlinde::state {
namespace {

using testing::capture;
using testing::make_package;
using testing::PageSpec;
using testing::TestApp;
using Ids = std::vector<std::string>;

class SelectionActions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.load(make_package({.pages = {PageSpec{.content = testing::paths_layer({"a", "b", "c"}),
                                                        .annotations = Ids{"n1", "n2"}},
                                               PageSpec{.content = testing::paths_layer({"d"})}}})));
  }

  UiState ui() const { return t.app().ui.get(); }
  tessaly::editor::DocumentEditor& editor() const { return t.editor()->editor; }
  // The ids of the objects of page `index`, layer by layer.
  Ids object_ids(std::size_t index) const {
    Ids ids;
    for (const tessaly::ContentObject* object : editor().document().page_at(index)->objects()) {
      ids.push_back(object->id());
    }
    return ids;
  }

  TestApp t;
};

TEST_F(SelectionActions, SelectingTogglesOrReplacesAndTellsTheEditor) {
  struct Step {
    const char* id;
    bool additive;
    Ids selected;
  };
  const Step steps[] = {{"a", false, {"a"}}, {"b", true, {"a", "b"}}, {"a", true, {"b"}}, {"c", false, {"c"}}};
  for (const Step& step : steps) {
    const auto output = capture([&] { t.app().select_object(step.id, step.additive); });
    EXPECT_EQ(ui().selected_object_ids, step.selected) << step.id;
    EXPECT_EQ(editor().selection().selected_object_ids, step.selected) << step.id;
    EXPECT_TRUE(output.out.starts_with("set_select_objects: [")) << output.out;
  }
  // An id in the list twice goes entirely.
  t.app().selection.write()->object_ids = {"x", "y", "x"};
  capture([&] { t.app().select_object("x", true); });
  EXPECT_EQ(ui().selected_object_ids, Ids{"y"});
  EXPECT_EQ(editor().selection().selected_object_ids, Ids{"y"});
}

TEST_F(SelectionActions, AnnotationsHaveTheirOwnList) {
  capture([&] { t.app().select_object("a", false); });
  t.app().select_annotation("n1", false);
  t.app().select_annotation("n2", true);
  EXPECT_EQ(ui().selected_annotation_ids, (Ids{"n1", "n2"}));
  EXPECT_EQ(editor().selection().selected_annotation_ids, (Ids{"n1", "n2"}));
  EXPECT_EQ(ui().selected_object_ids, Ids{"a"});

  t.app().clear_selection();
  EXPECT_TRUE(ui().selected_object_ids.empty());
  EXPECT_TRUE(ui().selected_annotation_ids.empty());
  EXPECT_TRUE(editor().selection().empty());
}

TEST(SelectionActionsWithoutADocument, OnlyTheListsChange) {
  TestApp t;
  t.app().select_object("a", false);
  t.app().select_annotation("n", true);
  EXPECT_EQ(t.app().ui.get().selected_object_ids, Ids{"a"});
  EXPECT_EQ(t.app().ui.get().selected_annotation_ids, Ids{"n"});
  t.app().clear_selection();
  EXPECT_TRUE(t.app().ui.get().selected_object_ids.empty());

  t.app().delete_selected();
  EXPECT_FALSE(t.app().document.get().is_modified);
  EXPECT_EQ(t.app().transform_selected(1, 0, 0, 0).error(), "No editor available");
}

TEST_F(SelectionActions, DeleteSelectedRemovesObjectsAndAnnotationsOfTheShownPage) {
  capture([&] {
    t.app().select_object("a", false);
    t.app().select_object("c", true);
  });
  t.app().select_annotation("n2", false);
  capture([&] { t.app().delete_selected(); });
  EXPECT_EQ(object_ids(0), Ids{"b"});
  const auto annotations = editor().get_page_annotations(0).annotations;
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].id, "n1");
  EXPECT_TRUE(ui().selected_object_ids.empty());
  EXPECT_TRUE(ui().selected_annotation_ids.empty());
  EXPECT_TRUE(editor().selection().empty());
  EXPECT_TRUE(t.app().document.get().is_modified);

  // On another page, the editor deletes there.
  capture([&] {
    t.app().go_to_page(1);
    t.app().select_object("d", false);
    t.app().delete_selected();
  });
  EXPECT_TRUE(object_ids(1).empty());
  EXPECT_EQ(object_ids(0), Ids{"b"});
}

TEST_F(SelectionActions, DeleteWithNothingSelectedChangesNothing) {
  const auto output = capture([&] { t.app().delete_selected(); });
  EXPECT_EQ(output.out, "No selection to delete.\n");
  EXPECT_FALSE(t.app().document.get().is_modified);
  EXPECT_EQ(object_ids(0), (Ids{"a", "b", "c"}));
}

TEST_F(SelectionActions, TransformMovesAndResizesTheSelectedObjects) {
  // Nothing selected: success, nothing moves.
  ASSERT_TRUE(t.app().transform_selected(5, 0, 0, 0));
  EXPECT_FALSE(editor().can_undo());

  capture([&] { t.app().select_object("b", false); });
  t.app().history.write()->is_modified = false;
  capture([&] { ASSERT_TRUE(t.app().transform_selected(5, -2, 10, 0.5)); });
  const tessaly::ContentObject* b = editor().document().page_at(0)->find_object("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->boundary(), (tessaly::Boundary{15, 18, 20, 10.5}));
  EXPECT_TRUE(t.app().document.get().is_modified);
  EXPECT_EQ(ui().selected_object_ids, Ids{"b"});
}

// Each object its own change, all one step of the history.
TEST_F(SelectionActions, TransformObjectsGivesEachItsOwnChangeAsOneStep) {
  const auto box = [&](const char* id) { return editor().document().page_at(0)->find_object(id)->boundary(); };
  const auto before_a = box("a");
  const auto before_b = box("b");
  t.app().history.write()->is_modified = false;
  capture([&] {
    ASSERT_TRUE(t.app().transform_objects({{.id = "a", .dx = 1, .dw = 2}, {.id = "b", .dy = -3, .dh = 4}}));
  });
  EXPECT_EQ(box("a"), (tessaly::Boundary{before_a->x + 1, before_a->y, before_a->width + 2, before_a->height}));
  EXPECT_EQ(box("b"), (tessaly::Boundary{before_b->x, before_b->y - 3, before_b->width, before_b->height + 4}));
  EXPECT_TRUE(t.app().document.get().is_modified);

  capture([&] { ASSERT_TRUE(t.app().undo()); });
  EXPECT_EQ(box("a"), before_a);
  EXPECT_EQ(box("b"), before_b);
  EXPECT_FALSE(editor().can_undo()) << "one step";
  EXPECT_TRUE(t.app().transform_objects({}));
  EXPECT_FALSE(editor().can_undo());

  // A refusal (a change that is not finite) takes back what ran and writes nothing.
  t.app().history.write()->is_modified = false;
  capture([&] {
    EXPECT_EQ(t.app().transform_objects({{.id = "a", .dx = 1}, {.id = "b", .dx = std::nan("")}}).error(),
              "Invalid operation");
  });
  EXPECT_EQ(box("a"), before_a);
  EXPECT_FALSE(editor().can_undo());
  EXPECT_FALSE(t.app().document.get().is_modified);
}

TEST_F(SelectionActions, ARefusedTransformWritesNothing) {
  editor().set_current_page(7);  // a page the document does not have
  capture([&] { t.app().select_object("a", false); });
  EXPECT_EQ(t.app().transform_selected(1, 1, 0, 0).error(), "Page not found");
  EXPECT_FALSE(t.app().document.get().is_modified);
}

}  // namespace
}  // namespace marlinde::state
