// Puts the event field list into the bridge script.
#include "webui/host/page_assets.h"

#include <nlohmann/json.hpp>

#include "webui/events.h"
#include "webui/fatal.h"

namespace webui::host::page {

std::string bridge_script() {
  std::string source(kBridgeScript);
  const std::size_t at = source.find(kEventDefaultsSlot);
  if (at == std::string::npos || source.find(kEventDefaultsSlot, at + 1) != std::string::npos) {
    fatal("bridge.js must hold the event defaults placeholder exactly once");
  }
  // A JSON string is a JavaScript string literal.
  source.replace(at, kEventDefaultsSlot.size(), nlohmann::json(event_data_defaults_json()).dump());
  return source;
}

}  // namespace webui::host::page
