// File: listeners.h
//
// The native side of the event bridge: listener ids and the handlers they
// reach.
//
//   ListenerId id = registry.add("click", handler);   // sent in a "listen" edit
//   if (auto h = registry.find(message.listener, message.event.type)) (*h)(message.event);
//
// A re-render keeps a listener's id and only points it at the new handler,
// so the page is not touched when just the closure changed. An id whose
// element is gone is removed; a late message for it finds nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "webui/events.h"

namespace webui {

class ListenerRegistry {
 public:
  ListenerId add(std::string type, std::shared_ptr<const Handler> handler) {
    const ListenerId id = next_++;
    entries_.emplace(id, Entry{std::move(type), std::move(handler)});
    return id;
  }

  void update(ListenerId id, std::shared_ptr<const Handler> handler) {
    if (auto it = entries_.find(id); it != entries_.end()) it->second.handler = std::move(handler);
  }

  void remove(ListenerId id) { entries_.erase(id); }

  // ListenerRegistry::find()
  //
  // The handler of `id` when it listens for `type`, else null. The caller
  // keeps the returned pointer, so a handler may remove its own listener.
  std::shared_ptr<const Handler> find(ListenerId id, std::string_view type) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.type != type) return nullptr;
    return it->second.handler;
  }

 private:
  struct Entry {
    std::string type;
    std::shared_ptr<const Handler> handler;
  };
  ListenerId next_ = 1;
  std::unordered_map<ListenerId, Entry> entries_;
};

}  // namespace webui
