// File: gobject_ptr.h
//
// Ownership of GLib objects and the adapter from GLib async callbacks to
// C++ callables, used inside the host.
//
//   GObjectPtr<GtkFileChooserNative> dialog(gtk_file_chooser_native_new(...));
//   g_file_load_contents_async(file, nullptr, AsyncCall::callback,
//                              AsyncCall::make([](GObject* source, GAsyncResult* result) { ... }));
#pragma once

#include <functional>
#include <memory>

#include <gio/gio.h>

namespace webui::host {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

// GObjectPtr
//
// Owns one reference. Construct it from a call that returns a new reference;
// for a borrowed pointer use `retain`.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

// AsyncCall
//
// One GAsyncReadyCallback as a C++ callable: `make` allocates it, `callback`
// runs it once and frees it.
struct AsyncCall {
  using Done = std::function<void(GObject* source, GAsyncResult* result)>;

  static gpointer make(Done done) { return new AsyncCall{std::move(done)}; }
  static void callback(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<AsyncCall> call(static_cast<AsyncCall*>(data));
    call->done(source, result);
  }

  Done done;
};

}  // namespace webui::host
