// File: signal.h
//
// Signals: reactive cells behind copyable handles.
//
//   webui::Signal<int> count = webui::use_signal(cx, 0);
//   int now = count.get();            // a read: subscribes the current
//                                     // component, memo or effect
//   { auto n = count.write(); *n += 1; }  // wakes every subscriber when the
//                                          // guard ends, also when nothing changed
//
// A handle holds its cell weakly; the cell belongs to the scope that created
// it (the component of `use_signal`), so a handle used after that component
// was unmounted, or after the app ended, ends the program with a message.
// Reading a signal while its own write guard is held, and writing it while a
// read or write guard is held, are broken invariants and end the program too.
// Everything runs on the UI thread.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "webui/fatal.h"
#include "webui/runtime.h"

namespace webui {

// CellBase
//
// The value-independent part of a signal's cell: its subscribers and its
// guard counts.
class CellBase : public std::enable_shared_from_this<CellBase> {
 public:
  explicit CellBase(Runtime& runtime) : runtime_(runtime) {}
  CellBase(const CellBase&) = delete;
  CellBase& operator=(const CellBase&) = delete;
  virtual ~CellBase();

  // Subscribes the current observer, if any.
  void track();
  void begin_read();
  void end_read() { --readers_; }
  void begin_write();
  // Ends the write and wakes every subscriber.
  void end_write();
  void unsubscribe(ObserverId id);

 private:
  Runtime& runtime_;
  std::vector<ObserverId> subscribers_;
  int readers_ = 0;
  bool writing_ = false;
};

template <class T>
class Cell final : public CellBase {
 public:
  Cell(Runtime& runtime, T initial) : CellBase(runtime), value(std::move(initial)) {}
  T value;
};

// ReadGuard
//
// Shared access to a signal's value for the guard's lifetime.
template <class T>
class ReadGuard {
 public:
  explicit ReadGuard(std::shared_ptr<Cell<T>> cell) : cell_(std::move(cell)) { cell_->begin_read(); }
  ReadGuard(ReadGuard&& other) noexcept : cell_(std::move(other.cell_)) {}
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;
  ReadGuard& operator=(ReadGuard&&) = delete;
  ~ReadGuard() {
    if (cell_) cell_->end_read();
  }

  const T& operator*() const { return cell_->value; }
  const T* operator->() const { return &cell_->value; }

 private:
  std::shared_ptr<Cell<T>> cell_;
};

// WriteGuard
//
// Exclusive access to a signal's value; when it ends, every subscriber is
// woken, whether or not the value changed.
template <class T>
class WriteGuard {
 public:
  explicit WriteGuard(std::shared_ptr<Cell<T>> cell) : cell_(std::move(cell)) { cell_->begin_write(); }
  WriteGuard(WriteGuard&& other) noexcept : cell_(std::move(other.cell_)) {}
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;
  WriteGuard& operator=(WriteGuard&&) = delete;
  ~WriteGuard() {
    if (cell_) cell_->end_write();
  }

  T& operator*() const { return cell_->value; }
  T* operator->() const { return &cell_->value; }

 private:
  std::shared_ptr<Cell<T>> cell_;
};

// Signal
//
// A copyable handle to one cell. Copies reach the same value. Two handles are
// equal when they reach the same cell.
template <class T>
class Signal {
 public:
  Signal() = default;
  explicit Signal(std::weak_ptr<Cell<T>> cell) : cell_(std::move(cell)) {}

  // Signal::read()
  //
  // Subscribes the current observer and returns shared access to the value.
  ReadGuard<T> read() const {
    auto cell = lock();
    cell->track();
    return ReadGuard<T>(std::move(cell));
  }

  // Signal::write()
  //
  // Exclusive access; the subscribers wake when the guard ends.
  WriteGuard<T> write() const { return WriteGuard<T>(lock()); }

  // Signal::get()
  //
  // A copy of the value, read as `read` does.
  T get() const { return *read(); }

  // Signal::set()
  //
  // Replaces the value in one write.
  void set(T value) const { *write() = std::move(value); }

  bool operator==(const Signal& other) const {
    return !cell_.owner_before(other.cell_) && !other.cell_.owner_before(cell_);
  }

 private:
  std::shared_ptr<Cell<T>> lock() const {
    auto cell = cell_.lock();
    if (!cell) fatal("signal used after its owner is gone");
    return cell;
  }

  std::weak_ptr<Cell<T>> cell_;
};

}  // namespace webui
