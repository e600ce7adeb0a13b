// File: out_of_line.h
//
// An optional value kept on the heap, for the fields a record rarely
// holds: absent, it costs the record one pointer instead of the value's
// whole size, so a content object is as large as what it holds. Copying
// the record copies the value; otherwise it reads and writes like
// std::optional (the XML binding treats it as one).
//
//   struct TextObject { …; tessaly::OutOfLine<Clips> clips; };
//   if (text.clips) use(text.clips->clips);
//   text.clips = Clips{};        // one allocation, only now
//   text.clips.reset();
#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace tessaly {

template <class T>
class OutOfLine {
 public:
  using optional_value_type = T;

  OutOfLine() = default;
  OutOfLine(std::nullopt_t) {}
  OutOfLine(T value) : value_(std::make_unique<T>(std::move(value))) {}
  OutOfLine(std::optional<T> value) {
    if (value) value_ = std::make_unique<T>(std::move(*value));
  }
  OutOfLine(const OutOfLine& other)
      : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  OutOfLine(OutOfLine&&) noexcept = default;
  OutOfLine& operator=(const OutOfLine& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  OutOfLine& operator=(OutOfLine&&) noexcept = default;
  OutOfLine& operator=(T value) {
    if (value_) {
      *value_ = std::move(value);
    } else {
      value_ = std::make_unique<T>(std::move(value));
    }
    return *this;
  }
  OutOfLine& operator=(std::nullopt_t) {
    value_.reset();
    return *this;
  }

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }

  // The value; the holder must hold one.
  const T& operator*() const { return *value_; }
  T& operator*() { return *value_; }
  const T* operator->() const { return value_.get(); }
  T* operator->() { return value_.get(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  // The value, or null when there is none.
  const T* get() const { return value_.get(); }

  // A copy of the value as a std::optional.
  std::optional<T> to_optional() const {
    return value_ ? std::optional<T>(*value_) : std::nullopt;
  }

  template <class U>
  T value_or(U&& fallback) const {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }

  template <class... Args>
  T& emplace(Args&&... args) {
    value_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *value_;
  }
  void reset() { value_.reset(); }

  friend bool operator==(const OutOfLine& a, const OutOfLine& b) {
    if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
    return *a.value_ == *b.value_;
  }
  friend bool operator==(const OutOfLine& a, std::nullopt_t) { return !a.value_; }
  friend bool operator==(const OutOfLine& a, const T& b) { return a.value_ && *a.value_ == b; }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace tessaly
