#include "webui/testing/edit_log.h"

#include <nlohmann/json.hpp>

namespace webui::testing {

std::vector<std::string> describe_batch(std::string_view batch_json) {
  using Json = nlohmann::json;
  const Json batch = Json::parse(batch_json.begin(), batch_json.end(), nullptr, false);
  if (batch.is_discarded() || !batch.is_array()) return {"not a batch"};
  std::vector<std::string> lines;
  for (const Json& e : batch) {
    const std::string op = e.value("op", "");
    const std::string id = e.contains("id") ? e["id"].dump() : "?";
    auto quoted = [&](const char* field) { return e.contains(field) ? e[field].dump() : std::string("?"); };
    std::string line = op + " " + id;
    if (op == "create") {
      line += " " + e.value("tag", "");
    } else if (op == "text" || op == "set_text") {
      line += " " + quoted("text");
    } else if (op == "set_attr" || op == "set_prop") {
      line += " " + e.value("name", "") + "=" + quoted("value");
    } else if (op == "remove_attr") {
      line += " " + e.value("name", "");
    } else if (op == "inner_html") {
      line += " " + quoted("html");
    } else if (op == "insert") {
      line += " into " + quoted("parent") + (e["before"].is_null() ? " at end" : " before " + quoted("before"));
    } else if (op == "listen") {
      line += " " + e.value("event", "") + " #" + quoted("listener");
    } else if (op == "unlisten") {
      line += " " + e.value("event", "");
    }
    if (e.value("window", false)) line += " on window";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace webui::testing
