// File: testing/connection_counter.h
//
// A local server that counts the connections made to it, for tests showing
// that nothing a page does reaches the network.
//
//   ConnectionCounter server;
//   ... load markup that names server.url("/img") ...
//   EXPECT_EQ(server.connections(), 0);
#pragma once

#include <string>

#include <gio/gio.h>

#include "webui/host/gobject_ptr.h"

namespace webui::host::testing {

class ConnectionCounter {
 public:
  ConnectionCounter() : service_(g_socket_service_new()) {
    GError* raw_error = nullptr;
    GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), 0));
    GSocketAddress* bound = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &raw_error);
    const GErrorPtr error(raw_error);
    if (bound != nullptr) {
      port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
    g_signal_connect(service_.get(), "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection*, GObject*, gpointer count) {
                       ++*static_cast<int*>(count);
                       return gboolean(FALSE);
                     }),
                     &connections_);
    g_socket_service_start(service_.get());
  }
  ~ConnectionCounter() {
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    g_signal_handlers_disconnect_by_data(service_.get(), &connections_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_; }
  int port() const { return port_; }

 private:
  GObjectPtr<GSocketService> service_;
  int port_ = 0;
  int connections_ = 0;
};

}  // namespace webui::host::testing
