#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "tessaly/editor/adjust_objects_command.h"
#include "tessaly/editor/delete_objects_command.h"
#include "tessaly/document/test_package.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

using testing::layer_object_ids;
using testing::load_sample;
using testing::saved_parts;
using Layers = std::vector<std::vector<std::string>>;

class ObjectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto document = load_sample();
    ASSERT_TRUE(document) << document.error();
    document_.emplace(std::move(*document));
    original_ = *document_->page_at(0)->content;
  }

  Page& page() { return *document_->page_at(0); }
  const ContentObject& object(const std::string& id) { return *page().find_object(id); }

  // The layers of page 0 as loaded, objects and all.
  const PageContent& original() const { return original_; }

  std::optional<document::LoadedDocument> document_;
  PageContent original_;
};

TEST_F(ObjectCommandsTest, DeletedObjectsGoBackToTheirLayersAndPlaces) {
  DeleteObjectsCommand command(0, {"12", "missing", "14", "11"});
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.execute(*document_));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "删除对象：[\"12\", \"missing\", \"14\", \"11\"]\n"
            "删除对象：12\n删除对象：14\n删除对象：11\n");
  EXPECT_EQ(layer_object_ids(*document_, 0), (Layers{{"16"}, {"15"}}));
  EXPECT_TRUE(page().state.modified);

  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(page().content, original());

  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.redo(*document_));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(layer_object_ids(*document_, 0), (Layers{{"16"}, {"15"}}));
  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(page().content, original());
}

TEST_F(ObjectCommandsTest, DeletingOnlyUnknownIdsSucceedsWithoutChange) {
  DeleteObjectsCommand command(0, {"nothing"});
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.execute(*document_));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "删除对象：[\"nothing\"]\n");
  EXPECT_EQ(page().content, original());
  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(page().content, original());
  EXPECT_EQ(command.description(), "删除 1 个对象");
}

TEST_F(ObjectCommandsTest, ObjectCommandsFailPastTheLastPage) {
  DeleteObjectsCommand remove(3, {"12"});
  AdjustObjectsCommand adjust(3, {"12"}, 1, 1, 1, 1);
  EXPECT_EQ(remove.execute(*document_), std::unexpected(EditError::PageNotFound));
  EXPECT_EQ(remove.undo(*document_), std::unexpected(EditError::PageNotFound));
  EXPECT_EQ(adjust.execute(*document_), std::unexpected(EditError::PageNotFound));
  EXPECT_EQ(adjust.undo(*document_), std::unexpected(EditError::PageNotFound));
}

struct AdjustCase {
  std::string name;
  std::string id;
  double dx, dy, dw, dh;
  std::string boundary;             // the box text after the adjustment
  std::optional<std::string> ctm;  // the transform's text after it
};

void PrintTo(const AdjustCase& c, std::ostream* out) { *out << c.name; }

class AdjustObjectsTest : public ObjectCommandsTest,
                          public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustObjectsTest, AdjustsAndUndoRestoresTheExactBoxAndTransform) {
  const AdjustCase& c = GetParam();
  const ContentObject before = object(c.id);
  AdjustObjectsCommand command(0, {c.id}, c.dx, c.dy, c.dw, c.dh);
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.execute(*document_));
  ::testing::internal::GetCapturedStdout();

  const ContentObject& after = object(c.id);
  auto box = after.boundary();
  ASSERT_TRUE(box) << box.error();
  EXPECT_EQ(box->to_string(), c.boundary);
  std::optional<Matrix> ctm = std::visit(
      [](const auto& o) -> std::optional<Matrix> {
        if constexpr (requires { o.ctm; }) return o.ctm.to_optional();
        return std::nullopt;
      },
      after.value);
  EXPECT_EQ(ctm ? std::optional(ctm->to_ctm_string()) : std::nullopt, c.ctm);

  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(object(c.id), before);
  EXPECT_EQ(page().content, original());
}

// A picture without a transform is drawn in its box: resized, it stays
// without one and fills its new box (it used to get the scale from the old
// size to the new, 1.125 by 1.0833, and shrink to about 1 by 1 mm).
TEST_F(ObjectCommandsTest, AResizedPictureWithoutTransformFillsItsNewBox) {
  std::get<ImageObject>(page().find_object("14")->value).ctm.reset();
  AdjustObjectsCommand command(0, {"14"}, 0, 0, 10, 5);
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.execute(*document_));
  ::testing::internal::GetCapturedStdout();
  const auto& image = std::get<ImageObject>(object("14").value);
  EXPECT_EQ(image.boundary, "20 100 90 65");
  EXPECT_FALSE(image.ctm);
  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(std::get<ImageObject>(object("14").value).boundary, "20 100 80 60");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustObjectsTest,
    ::testing::Values(
        // A move shifts the box origin and leaves any transform alone.
        AdjustCase{"MoveWithoutTransform", "12", 5, -3, 0, 0, "15 37 50 20", std::nullopt},
        AdjustCase{"MoveWithTransform", "11", -10, 2.5, 0, 0, "0 22.5 30 5", "0.5 0 0 0.5 0 0"},
        AdjustCase{"MoveImage", "14", 1, 1, 0, 0, "21 101 80 60", "80 0 0 60 0 0"},
        // An image drawn by its usual scale gets the scale of its new size.
        AdjustCase{"ResizeImage", "14", 0, 0, 10, 5, "20 100 90 65", "90 0 0 65 0 0"},
        // Other transforms are followed by the scale from the old size to the new.
        AdjustCase{"ResizeText", "11", 1, 1, 30, 5, "11 21 60 10", "1 0 0 1 0 0"},
        AdjustCase{"ResizeTranslatedPath", "15", 0, 0, 40, -20, "0 0 80 20", "2 0 0 0.5 4 1.5"},
        AdjustCase{"ResizeWithoutTransform", "12", 0, 0, 50, 0, "10 40 100 20", "2 0 0 1 0 0"},
        // No lower limit on the size; a negative size scales negatively.
        AdjustCase{"ShrinkPastZero", "12", 0, 0, -80, 0, "10 40 -30 20", "-0.6 0 0 1 0 0"},
        // A zero old size gives no scale: the transform stays as it was.
        AdjustCase{"ResizeFromZero", "16", 0, 0, 10, 0, "5 5 10 0", std::nullopt}),
    [](const auto& test_info) { return test_info.param.name; });

TEST_F(ObjectCommandsTest, AdjustWritesOneLinePerObjectAndSkipsWhatItCannotAdjust) {
  // A box that does not read as four numbers, and a page block, are skipped.
  std::get<PathObject>(page().find_object("16")->value).boundary = "5 5 0";
  page().content->layers[1].objects.push_back(ContentObject{PageBlock{"40", {object("12")}, {}}});
  const PageContent prepared = *page().content;

  AdjustObjectsCommand command(0, {"16", "40", "missing", "12", "14"}, 1, 2, 0, 0);
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.execute(*document_));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "移动对象 12 到 Boundary { x: 11.0, y: 42.0, width: 50.0, height: 20.0 }\n"
            "移动对象 14 到 Boundary { x: 21.0, y: 102.0, width: 80.0, height: 60.0 }\n");
  EXPECT_EQ(std::get<PathObject>(object("16").value).boundary, "5 5 0");
  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(page().content, prepared);
  EXPECT_EQ(command.description(), "调整 5 个对象");
}

TEST_F(ObjectCommandsTest, AnIdListedTwiceIsAdjustedTwiceAndUndoneToItsFirstState) {
  AdjustObjectsCommand command(0, {"15", "15"}, 1, 0, 40, 0);
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command.execute(*document_));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(object("15").boundary()->to_string(), "2 0 120 40");
  ASSERT_TRUE(command.undo(*document_));
  EXPECT_EQ(page().content, original());
}

TEST_F(ObjectCommandsTest, ADeltaThatIsNotFiniteIsRefused) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    AdjustObjectsCommand command(0, {"12"}, 0, 0, bad, 0);
    EXPECT_EQ(command.execute(*document_), std::unexpected(EditError::InvalidOperation));
  }
  EXPECT_EQ(page().content, original());
}

// Page 0 of the sample with its objects grouped in page blocks, as several
// producers write pages: block "40" holds path "41" and block "42", which
// holds path "43" and text "45"; path "44" follows in the layer.
std::vector<std::pair<std::string, std::string>> entries_with_page_blocks() {
  auto entries = testing::sample_entries(testing::Annotations::Indexed);
  for (auto& [name, text] : entries) {
    if (name != "Doc_0/Pages/Page_0/Content.xml") continue;
    text = R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Area>)"
           R"(<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID="10">)"
           R"(<ofd:TextObject ID="11" Boundary="10 20 30 5" Font="100" Size="4">)"
           R"(<ofd:TextCode X="0" Y="4">top</ofd:TextCode></ofd:TextObject>)"
           R"(<ofd:PageBlock ID="40"><ofd:PathObject ID="41" Boundary="10 40 50 20">)"
           R"(<ofd:AbbreviatedData>M 0 0 L 50 20</ofd:AbbreviatedData></ofd:PathObject>)"
           R"(<ofd:PageBlock ID="42"><ofd:PathObject ID="43" Boundary="60 60 10 10">)"
           R"(<ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>)"
           R"(<ofd:TextObject ID="45" Boundary="60 75 30 5" Font="100" Size="4">)"
           R"(<ofd:TextCode X="0" Y="4">deep</ofd:TextCode></ofd:TextObject>)"
           R"(</ofd:PageBlock></ofd:PageBlock>)"
           R"(<ofd:PathObject ID="44" Boundary="0 0 40 40"><ofd:AbbreviatedData>M 0 0 L 40 40)"
           R"(</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>)";
  }
  return entries;
}

// The ids of the objects of page 0 in drawing order, and the box of each.
std::vector<std::string> drawn_objects(const document::LoadedDocument& document) {
  std::vector<std::string> out;
  for (const ContentObject* object : document.page_at(0)->objects()) {
    out.push_back(object->id() + " " + object->boundary().value_or(Boundary{}).to_string());
  }
  return out;
}

struct BlockCase {
  std::string name;
  std::vector<std::string> ids;
  std::optional<std::array<double, 4>> adjust;  // dx, dy, dw, dh; none: delete
  std::vector<std::string> after;               // `drawn_objects` after the edit
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class PageBlockCommandsTest : public ::testing::TestWithParam<BlockCase> {};

// Objects inside page blocks are edited where they stand; undo puts the
// page back exactly, so that what is saved after it is what was saved
// before, byte for byte.
TEST_P(PageBlockCommandsTest, EditsMembersWhereTheyStandAndUndoesExactly) {
  const BlockCase& c = GetParam();
  auto loaded = document::LoadedDocument::load(document::testing::make_zip(entries_with_page_blocks()));
  ASSERT_TRUE(loaded) << loaded.error().display();
  document::LoadedDocument& document = *loaded;
  const PageContent original = *document.page_at(0)->content;
  const auto saved_before = saved_parts(document);
  ASSERT_FALSE(saved_before.empty());

  std::unique_ptr<EditCommand> command;
  if (c.adjust) {
    const auto [dx, dy, dw, dh] = *c.adjust;
    command = std::make_unique<AdjustObjectsCommand>(0, c.ids, dx, dy, dw, dh);
  } else {
    command = std::make_unique<DeleteObjectsCommand>(0, c.ids);
  }
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(command->execute(document));
  EXPECT_EQ(drawn_objects(document), c.after);
  ASSERT_TRUE(command->undo(document));
  EXPECT_EQ(*document.page_at(0)->content, original);
  ASSERT_TRUE(command->redo(document));
  EXPECT_EQ(drawn_objects(document), c.after);
  ASSERT_TRUE(command->undo(document));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(*document.page_at(0)->content, original);
  EXPECT_EQ(testing::differing_parts(saved_parts(document), saved_before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBlockCommandsTest,
    ::testing::Values(
        BlockCase{"MoveInABlock", {"41"}, std::array<double, 4>{5, -3, 0, 0},
                  {"11 10 20 30 5", "41 15 37 50 20", "43 60 60 10 10", "45 60 75 30 5", "44 0 0 40 40"}},
        BlockCase{"ResizeInANestedBlock", {"43"}, std::array<double, 4>{0, 0, 10, 5},
                  {"11 10 20 30 5", "41 10 40 50 20", "43 60 60 20 15", "45 60 75 30 5", "44 0 0 40 40"}},
        BlockCase{"MoveAcrossBlocksAndTheLayer", {"45", "44", "41"}, std::array<double, 4>{1, 1, 0, 0},
                  {"11 10 20 30 5", "41 11 41 50 20", "43 60 60 10 10", "45 61 76 30 5", "44 1 1 40 40"}},
        BlockCase{"DeleteInABlock", {"41"}, std::nullopt,
                  {"11 10 20 30 5", "43 60 60 10 10", "45 60 75 30 5", "44 0 0 40 40"}},
        // The nested block is left empty, then the outer one too.
        BlockCase{"DeleteEveryMember", {"43", "41", "45"}, std::nullopt, {"11 10 20 30 5", "44 0 0 40 40"}},
        // A block has no box of its own: its id deletes nothing.
        BlockCase{"ABlocksIdIsNoObject", {"42", "40"}, std::nullopt,
                  {"11 10 20 30 5", "41 10 40 50 20", "43 60 60 10 10", "45 60 75 30 5", "44 0 0 40 40"}}),
    [](const auto& test_info) { return test_info.param.name; });

// Pages that name one content part share it until one is edited: an edit
// of one never shows on the other.
TEST_F(ObjectCommandsTest, AnEditOfAPageThatSharesItsContentChangesThatPageOnly) {
  document_->page_at(1)->content = page().content;
  ASSERT_TRUE(document_->page_at(1)->content.shares_with(page().content));
  AdjustObjectsCommand move(0, {"12"}, 5, 0, 0, 0);
  DeleteObjectsCommand remove(0, {"11"});
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(move.execute(*document_));
  ASSERT_TRUE(remove.execute(*document_));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(*document_->page_at(1)->content, original());
  EXPECT_EQ(object("12").boundary()->x, 15);
}

}  // namespace
}  // namespace tessaly::editor
