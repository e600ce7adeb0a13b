// Tests of pages, layers and the page manager.
#include "tessaly/content/page.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/content/page_manager.h"
#include "tessaly/limits.h"

namespace tessaly {
namespace {

ContentObject path(std::string id) {
  PathObject object = PathObject::make();
  object.id = std::move(id);
  return ContentObject{std::move(object)};
}

ContentObject text(std::string id, std::vector<std::string> runs) {
  TextObject object = TextObject::make();
  object.id = std::move(id);
  for (auto& run : runs) {
    TextCode code;
    code.text = std::move(run);
    object.text_codes.push_back(std::move(code));
  }
  return ContentObject{std::move(object)};
}

ContentObject composite(std::string id, std::vector<ContentObject> members) {
  CompositeObject object;
  object.id = std::move(id);
  object.objects = std::move(members);
  return ContentObject{std::move(object)};
}

ContentObject block(std::string id, std::vector<ContentObject> members) {
  return ContentObject{PageBlock{std::move(id), std::move(members), {}}};
}

Layer layer_of(std::string id, std::vector<ContentObject> objects) {
  Layer layer;
  layer.id = std::move(id);
  layer.objects = std::move(objects);
  return layer;
}

Page page_with(std::vector<Layer> layers) {
  Page page;
  page.content = PageContent{std::move(layers), std::nullopt, std::nullopt, {}};
  return page;
}

TEST(PageTest, MakeGivesAnEmptyA4Page) {
  Page page = Page::make("p", 210, 297);
  EXPECT_EQ(page.id, "p");
  ASSERT_TRUE(page.area);
  EXPECT_EQ(page.area->boundary, "0 0 210 297");
  EXPECT_EQ(page.area->parse_boundary().value(), (Boundary{0, 0, 210, 297}));
  ASSERT_TRUE(page.content);
  EXPECT_TRUE(page.content->layers.empty());
  EXPECT_TRUE(page.templates.empty());
  EXPECT_TRUE(page.template_refs.empty());
  EXPECT_EQ(page.state.cache_version, 1u);
  EXPECT_TRUE(page.state.visible);
  EXPECT_FALSE(page.state.modified);
  EXPECT_EQ(page.state.render_state.kind, RenderState::Kind::NotRendered);
  EXPECT_EQ(page.state.page_id, "p");
  EXPECT_FALSE(page.state.page_index);
  ASSERT_TRUE(page.resources);
  EXPECT_TRUE(page.resources->empty());
}

TEST(PageTest, AddObjectGoesToTheFirstLayerCreatingOneWhenNeeded) {
  Page bare;
  ASSERT_TRUE(bare.add_object(path("a")));
  ASSERT_TRUE(bare.content);
  ASSERT_EQ(bare.content->layers.size(), 1u);
  EXPECT_EQ(bare.content->layers[0].id, "default");
  EXPECT_EQ(bare.content->layers[0].layer_type, LayerType::Body);
  EXPECT_EQ(bare.content->layers[0].objects.size(), 1u);

  Page no_layers = Page::make("p", 10, 10);
  ASSERT_TRUE(no_layers.add_object(path("a")));
  EXPECT_EQ(no_layers.content->layers.size(), 1u);

  Layer background = layer_of("bg", {});
  background.layer_type = LayerType::Background;
  Page two = page_with({background, layer_of("body", {})});
  ASSERT_TRUE(two.add_object(path("a")));
  EXPECT_EQ(two.content->layers[0].objects.size(), 1u);  // whatever its type
  EXPECT_TRUE(two.content->layers[1].objects.empty());
}

TEST(PageTest, RemoveObjectTakesTheFirstMatchAndCountsVersions) {
  Page page = page_with({layer_of("1", {path("x"), path("y")}), layer_of("2", {path("x")})});
  ASSERT_TRUE(page.add_object(path("z")));
  ASSERT_TRUE(page.remove_object("z"));
  EXPECT_TRUE(page.state.modified);
  EXPECT_EQ(page.state.cache_version, 3u);

  ASSERT_TRUE(page.remove_object("x"));
  EXPECT_EQ(page.content->layers[0].objects.size(), 1u);
  EXPECT_EQ(page.content->layers[0].objects[0].id(), "y");
  EXPECT_EQ(page.content->layers[1].objects.size(), 1u);
  ASSERT_TRUE(page.remove_object("x"));
  EXPECT_TRUE(page.content->layers[1].objects.empty());

  const PageState before = page.state;
  auto missing = page.remove_object("x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), OfdError::invalid_structure("Object 'x' not found"));
  EXPECT_EQ(missing.error().display(), "Invalid OFD structure: Object 'x' not found");
  EXPECT_EQ(page.state, before);

  Page empty;
  EXPECT_FALSE(empty.remove_object("x"));
}

std::vector<std::string> ids_of(const std::vector<const ContentObject*>& objects) {
  std::vector<std::string> ids;
  for (const ContentObject* object : objects) ids.push_back(object->id());
  return ids;
}

// Objects in drawing order: layer by layer, the members of page blocks
// where their block stands (nested ones too); a composite is one object.
TEST(PageTest, FindAndListTheObjectsInDrawingOrderWithPageBlocksOpened) {
  Page page = page_with({layer_of("1", {composite("c", {path("inner")}), path("a")}),
                         layer_of("2", {path("a"), block("b", {path("deep"), block("bb", {path("deeper")})}),
                                        block("empty", {}), path("z")})});
  EXPECT_EQ(ids_of(page.objects()), (std::vector<std::string>{"c", "a", "a", "deep", "deeper", "z"}));
  EXPECT_TRUE(Page{}.objects().empty());

  EXPECT_EQ(page.find_object("a"), &page.content->layers[0].objects[1]);
  EXPECT_EQ(page.find_place("deeper"), (ObjectPlace{1, {1, 1, 0}}));
  const ContentObject* deeper = page.find_object("deeper");
  ASSERT_NE(deeper, nullptr);
  EXPECT_EQ(deeper->id(), "deeper");
  EXPECT_EQ(page.find_object("inner"), nullptr) << "a composite's members belong to it";
  EXPECT_EQ(page.find_object("b"), nullptr) << "a block is no object";
  EXPECT_FALSE(page.remove_object("inner"));
  EXPECT_FALSE(page.remove_object("b"));
}

// What comes out of a place goes back to it exactly; a place that does not
// exist changes nothing.
TEST(PageTest, ObjectsLeaveAndComeBackToTheirPlaceInsideBlocks) {
  const Page original = page_with({layer_of("1", {path("x"), block("b", {path("y"), block("bb", {path("z")})})})});
  Page page = original;
  const ObjectPlace z = *page.find_place("z");
  std::optional<ContentObject> taken = page.remove_object_at(z);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id(), "z");
  ASSERT_TRUE(page.remove_object("y"));
  EXPECT_EQ(ids_of(page.objects()), std::vector<std::string>{"x"});
  EXPECT_TRUE(page.state.modified);
  EXPECT_EQ(page.state.cache_version, 3u);

  ASSERT_TRUE(page.insert_object_at(ObjectPlace{0, {1, 0}}, path("y")));
  ASSERT_TRUE(page.insert_object_at(z, std::move(*taken)));
  EXPECT_EQ(page.content, original.content);

  // Past the end of a list, inside a path object, no layer, no position.
  for (const ObjectPlace& nowhere : {ObjectPlace{2, {0}}, ObjectPlace{0, {5}}, ObjectPlace{0, {0, 0}},
                                     ObjectPlace{0, {1, 1, 2}}, ObjectPlace{0, {}}}) {
    EXPECT_FALSE(page.remove_object_at(nowhere));
    EXPECT_FALSE(page.insert_object_at(nowhere, path("n")));
  }
  EXPECT_EQ(page.content, original.content);
  EXPECT_FALSE(Page{}.remove_object_at(z));
  EXPECT_FALSE(Page{}.insert_object_at(z, path("n")));
}

// Blocks nested past what the renderer draws hold nothing a walk reaches,
// and a walk of them costs no deeper recursion than that.
TEST(PageTest, MembersNestedPastTheDrawingLimitAreNotWalked) {
  ContentObject nested = path("bottom");
  for (std::size_t depth = 0; depth < limits::kMaxObjectNesting; ++depth) {
    nested = block("b" + std::to_string(depth), {path("at" + std::to_string(limits::kMaxObjectNesting - depth)),
                                                 std::move(nested)});
  }
  const Page page = page_with({layer_of("1", {std::move(nested)})});
  // "at1" stands in one block, "bottom" in as many as the limit.
  EXPECT_NE(page.find_object("at1"), nullptr);
  EXPECT_NE(page.find_object("at" + std::to_string(limits::kMaxObjectNesting - 1)), nullptr);
  EXPECT_EQ(page.find_object("at" + std::to_string(limits::kMaxObjectNesting)), nullptr);
  EXPECT_EQ(page.find_object("bottom"), nullptr);
  EXPECT_EQ(page.objects().size(), limits::kMaxObjectNesting - 1);
}

TEST(PageTest, ExtractTextJoinsTheVisibleTextObjects) {
  Layer hidden = layer_of("B", {text("h", {"Hidden"})});
  hidden.visible = false;
  Page page = page_with(
      {layer_of("A", {text("1", {"Hel", "lo"}), text("2", {}), path("p"), text("3", {"World"})}),
       hidden});
  EXPECT_EQ(page.extract_text(), "Hello  World");

  Page nested = page_with(
      {layer_of("A", {composite("c", {text("t", {"one"}), composite("cc", {text("u", {"two"})})}),
                      block("b", {text("v", {"three"}), block("bb", {text("w", {"four"})})})})});
  EXPECT_EQ(nested.extract_text(), "one three four");
  EXPECT_EQ(Page{}.extract_text(), "");
}

TEST(PageTest, CopiesShareResourcesAndCompareByContent) {
  Page page = Page::make("p", 10, 10);
  Page copy = page;
  EXPECT_EQ(copy.resources.get(), page.resources.get());
  EXPECT_EQ(copy, page);
  Page other = Page::make("p", 10, 10);
  EXPECT_NE(other.resources.get(), page.resources.get());
  EXPECT_EQ(other, page);  // equal maps, though not the same one
}

TEST(LayerTest, DefaultsAndObjectOperations) {
  Layer layer = Layer::make_default();
  EXPECT_EQ(layer.id.rfind("layer_", 0), 0u);
  EXPECT_EQ(layer.id.size(), 6u + 36u);
  EXPECT_EQ(layer.layer_type, LayerType::Body);
  EXPECT_EQ(layer.visible, true);
  EXPECT_EQ(layer.locked, false);
  EXPECT_EQ(layer.opacity, 1.0);
  EXPECT_EQ(layer.blend_mode, BlendMode::Normal);
  EXPECT_FALSE(layer.page_id || layer.draw_param_id || layer.name || layer.boundary ||
               layer.draw_param);
  EXPECT_NE(Layer::make_default().id, layer.id);

  Layer made = Layer::make("7", LayerType::Watermark);
  EXPECT_EQ(made.id, "7");
  EXPECT_EQ(made.layer_type, LayerType::Watermark);

  made.add_object(path("a"));
  made.add_object(path("b"));
  made.add_object(path("a"));
  auto removed = made.remove_object("a");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->id(), "a");
  ASSERT_EQ(made.objects.size(), 2u);
  EXPECT_EQ(made.objects[0].id(), "b");
  EXPECT_FALSE(made.remove_object("none"));
}

std::vector<std::string> ids_of(const PageManager& manager) {
  std::vector<std::string> ids;
  for (const Page& page : manager.pages) ids.push_back(page.id);
  return ids;
}

TEST(PageManagerTest, AddRemoveAndCurrentPage) {
  PageManager manager;
  EXPECT_FALSE(manager.current_page);
  for (const char* id : {"P0", "P1", "P2"}) ASSERT_TRUE(manager.add_page(Page::make(id, 1, 1)));
  EXPECT_EQ(manager.current_page, 0u);
  manager.current_page = 2;

  auto removed = manager.remove_page("P1");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->id, "P1");
  EXPECT_EQ(ids_of(manager), (std::vector<std::string>{"P0", "P2"}));
  EXPECT_EQ(manager.page_index.at("P2"), 1u);
  EXPECT_EQ(manager.current_page, 1u);

  ASSERT_TRUE(manager.remove_page("P2"));  // the current page
  EXPECT_EQ(manager.current_page, 0u);
  ASSERT_TRUE(manager.remove_page("P0"));
  EXPECT_FALSE(manager.current_page);
  EXPECT_TRUE(manager.pages.empty());
  EXPECT_TRUE(manager.page_index.empty());

  const PageManager before = manager;
  EXPECT_FALSE(manager.remove_page("P0"));
  EXPECT_EQ(manager, before);
}

TEST(PageManagerTest, ALaterPageTakesOverItsIdAndPositionsAreBounded) {
  PageManager manager;
  Page first = Page::make("same", 1, 1);
  Page second = Page::make("same", 2, 2);
  ASSERT_TRUE(manager.add_page(first));
  ASSERT_TRUE(manager.add_page(second));
  EXPECT_EQ(manager.page_index.at("same"), 1u);

  auto removed = manager.remove_page("same");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->area, second.area);
  ASSERT_EQ(manager.pages.size(), 1u);
  EXPECT_TRUE(manager.page_index.empty());  // the first page stays, unindexed
  EXPECT_EQ(manager.current_page, 0u);

  EXPECT_NE(manager.get_page(0), nullptr);
  EXPECT_EQ(manager.get_page(1), nullptr);
}

}  // namespace
}  // namespace tessaly
