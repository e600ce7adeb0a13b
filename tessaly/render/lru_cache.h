// File: lru_cache.h
//
// A least-recently-used map of bounded size: a hit makes the entry the most
// recently used; inserting into a full cache drops the least recently used.
//
//   tessaly::render::LruCache<std::string, int> cache(2);
//   cache.insert("a", 1);
//   const int* hit = cache.find("a");  // 1, now the most recent
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace tessaly::render {

template <class Key, class Value>
class LruCache {
 public:
  // A capacity of 0 counts as 1.
  explicit LruCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // LruCache::find()
  //
  // The value under `key`, made the most recently used; null when absent.
  // The pointer stays valid until the next insert.
  const Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->second;
  }

  // LruCache::insert()
  //
  // Puts `value` under `key` as the most recently used entry, replacing an
  // entry with the same key and dropping the least recently used one when
  // the cache is full.
  void insert(const Key& key, Value value) {
    if (auto it = index_.find(key); it != index_.end()) {
      it->second->second = std::move(value);
      entries_.splice(entries_.begin(), entries_, it->second);
      return;
    }
    if (entries_.size() >= capacity_) {
      index_.erase(entries_.back().first);
      entries_.pop_back();
    }
    entries_.emplace_front(key, std::move(value));
    index_.emplace(key, entries_.begin());
  }

  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  using Entries = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  Entries entries_;
  std::unordered_map<Key, typename Entries::iterator> index_;
};

}  // namespace tessaly::render
