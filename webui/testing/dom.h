// File: testing/dom.h
//
// An in-memory DOM that applies edit batches as the page's script does, and
// serialises itself to HTML.
//
//   webui::testing::Dom dom;
//   if (auto applied = dom.apply(batch_json); !applied) FAIL() << applied.error();
//   EXPECT_EQ(dom.html(), "<ul><li>a</li></ul>");
//
// It follows the batch format of edits.h to the letter and rejects a batch
// that breaks it (an unknown id, an insert before a node of another parent),
// so the tests that use it also check the format. Raw HTML from inner_html
// edits is kept as text and serialised before the element's managed
// children; it is not parsed.
#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "webui/events.h"
#include "webui/node.h"

namespace webui::testing {

struct DomListener {
  ListenerId id = 0;
  std::string prevent;  // the rule as JSON text
  std::string stop;
  std::string skip = "false";
};

struct DomNode {
  NodeId id = 0;
  bool is_text = false;
  std::string tag;
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;  // in the order first set
  std::map<std::string, PropertyValue> properties;
  std::map<std::string, DomListener> listeners;         // by event type
  std::map<std::string, DomListener> window_listeners;  // on the window while this node is attached
  std::string raw_html;
  DomNode* parent = nullptr;
  std::vector<DomNode*> children;

  std::optional<std::string> attribute(std::string_view name) const;
  bool has_class(std::string_view name) const;
  // All text below this node (not the raw HTML), in document order.
  std::string text_content() const;
};

class Dom {
 public:
  Dom();

  // Dom::apply()
  //
  // Applies one batch in order; stops at the first edit that breaks the
  // format and returns its description.
  std::expected<void, std::string> apply(std::string_view batch_json);

  const DomNode& root() const { return *root_; }
  const DomNode* node(NodeId id) const;
  // Nodes with an id, attached or not (the root container excluded).
  std::size_t size() const { return nodes_.size() - 1; }

  // Dom::html()
  //
  // The root container's content as HTML: text and attribute values
  // escaped, the text of style elements as is.
  std::string html() const;

 private:
  DomNode* find(NodeId id);
  void detach(DomNode& node);
  void forget(DomNode& node);

  std::unordered_map<NodeId, std::unique_ptr<DomNode>> nodes_;
  DomNode* root_;
};

// to_html()
//
// One node and everything below it as HTML.
std::string to_html(const DomNode& node);

}  // namespace webui::testing
