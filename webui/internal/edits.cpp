#include "webui/internal/edits.h"

#include <nlohmann/json.hpp>

namespace webui::internal {

namespace {

using Json = nlohmann::json;

Json rule_to_json(const EventRule& rule) {
  if (rule.is_always()) return true;
  if (rule.alternatives().empty()) return false;
  Json any_of = Json::array();
  for (const auto& all_of : rule.alternatives()) {
    Json tests = Json::object();
    for (const auto& test : all_of) {
      std::visit([&](const auto& value) { tests[test.field] = value; }, test.value);
    }
    any_of.push_back(std::move(tests));
  }
  return any_of;
}

Json id_or_null(NodeId id) { return id == 0 ? Json(nullptr) : Json(id); }

struct ToJson {
  Json operator()(const edit::Create& e) const { return {{"op", "create"}, {"id", e.id}, {"tag", e.tag}}; }
  Json operator()(const edit::CreateText& e) const { return {{"op", "text"}, {"id", e.id}, {"text", e.text}}; }
  Json operator()(const edit::SetAttribute& e) const {
    return {{"op", "set_attr"}, {"id", e.id}, {"name", e.name}, {"value", e.value}};
  }
  Json operator()(const edit::RemoveAttribute& e) const {
    return {{"op", "remove_attr"}, {"id", e.id}, {"name", e.name}};
  }
  Json operator()(const edit::SetProperty& e) const {
    Json value = std::visit([](const auto& v) { return Json(v); }, e.value);
    return {{"op", "set_prop"}, {"id", e.id}, {"name", e.name}, {"value", std::move(value)}};
  }
  Json operator()(const edit::SetText& e) const { return {{"op", "set_text"}, {"id", e.id}, {"text", e.text}}; }
  Json operator()(const edit::SetInnerHtml& e) const {
    return {{"op", "inner_html"}, {"id", e.id}, {"html", e.html}};
  }
  Json operator()(const edit::Insert& e) const {
    return {{"op", "insert"}, {"parent", e.parent}, {"id", e.id}, {"before", id_or_null(e.before)}};
  }
  Json operator()(const edit::Remove& e) const { return {{"op", "remove"}, {"id", e.id}}; }
  Json operator()(const edit::Listen& e) const {
    Json edit = {{"op", "listen"},         {"id", e.id},
                 {"event", e.event},       {"listener", e.listener},
                 {"prevent", rule_to_json(e.options.prevent_default)},
                 {"stop", rule_to_json(e.options.stop_propagation)}};
    if (e.options.skip != EventRule()) edit["skip"] = rule_to_json(e.options.skip);
    if (e.window) edit["window"] = true;
    return edit;
  }
  Json operator()(const edit::Unlisten& e) const {
    Json edit = {{"op", "unlisten"}, {"id", e.id}, {"event", e.event}};
    if (e.window) edit["window"] = true;
    return edit;
  }
};

}  // namespace

std::string edits_to_json(const std::vector<Edit>& edits) {
  Json batch = Json::array();
  for (const auto& e : edits) batch.push_back(std::visit(ToJson{}, e));
  return batch.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace webui::internal
