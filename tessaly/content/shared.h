// File: shared.h
//
// A value loaded once and shared by every copy of the record that holds it:
// font and image bytes, a page's resource map. Copying the record copies the
// handle, never the value. Two handles are equal when they hold equal values
// (or both hold none), so records read twice from the same bytes compare
// equal.
//
//   tessaly::SharedBytes data = std::make_shared<const std::vector<std::uint8_t>>(bytes);
//   if (data) use(data->size());
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tessaly {

template <class T>
class Shared {
 public:
  Shared() = default;
  Shared(std::nullptr_t) {}
  Shared(std::shared_ptr<const T> value) : value_(std::move(value)) {}

  explicit operator bool() const { return value_ != nullptr; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }
  const T* get() const { return value_.get(); }
  const std::shared_ptr<const T>& shared() const { return value_; }

  friend bool operator==(const Shared& a, const Shared& b) {
    if (a.value_ == b.value_) return true;
    return a.value_ && b.value_ && *a.value_ == *b.value_;
  }

 private:
  std::shared_ptr<const T> value_;
};

// Bytes of a font or image file.
using SharedBytes = Shared<std::vector<std::uint8_t>>;

}  // namespace tessaly
