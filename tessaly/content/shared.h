// File: shared.h
//
// Values loaded once and shared by every copy of the record that holds
// them. `Shared` never changes: font and image bytes, a page's resource
// map. `CopyOnWrite` is copied the first time a holder changes it: the
// content of a page part that several pages name. Copying the record copies
// the handle, never the value. Two handles are equal when they hold equal
// values (or both hold none), so records read twice from the same bytes
// compare equal.
//
//   tessaly::SharedBytes data = std::make_shared<const std::vector<std::uint8_t>>(bytes);
//   if (data) use(data->size());
//
//   tessaly::CopyOnWrite<PageContent> a = PageContent{};
//   tessaly::CopyOnWrite<PageContent> b = a;  // one PageContent
//   b->layers.emplace_back();                  // b gets its own first
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// CopyOnWrite<T>
//
// An optional value that copies of its holder share until one of them
// changes it: every non-const access first gives this holder its own copy
// when another holder shares the value. Reading through a const holder
// never copies. Read and written by the XML binding like std::optional.
template <class T>
class CopyOnWrite {
 public:
  using optional_value_type = T;

  CopyOnWrite() = default;
  CopyOnWrite(std::nullopt_t) {}
  CopyOnWrite(T value) : value_(std::make_shared<T>(std::move(value))) {}
  CopyOnWrite(std::optional<T> value) {
    if (value) value_ = std::make_shared<T>(std::move(*value));
  }
  CopyOnWrite& operator=(T value) {
    value_ = std::make_shared<T>(std::move(value));
    return *this;
  }
  CopyOnWrite& operator=(std::nullopt_t) {
    value_.reset();
    return *this;
  }

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }

  // Reading: the shared value. The holder must hold one.
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }
  const T& value() const { return *value_; }

  // Changing: this holder's own value, copied first when it is shared.
  T& operator*() { return own(); }
  T* operator->() { return &own(); }
  T& value() { return own(); }

  template <class... Args>
  T& emplace(Args&&... args) {
    value_ = std::make_shared<T>(std::forward<Args>(args)...);
    return *value_;
  }
  void reset() { value_.reset(); }

  // CopyOnWrite::shares_with()
  //
  // True when both hold one and the same value (not merely equal ones).
  bool shares_with(const CopyOnWrite& other) const {
    return value_ != nullptr && value_ == other.value_;
  }

  friend bool operator==(const CopyOnWrite& a, const CopyOnWrite& b) {
    if (a.value_ == b.value_) return true;
    return a.value_ && b.value_ && *a.value_ == *b.value_;
  }
  friend bool operator==(const CopyOnWrite& a, std::nullopt_t) { return !a.value_; }

 private:
  T& own() {
    if (value_.use_count() > 1) value_ = std::make_shared<T>(std::as_const(*value_));
    return *value_;
  }

  std::shared_ptr<T> value_;
};

}  // namespace tessaly
