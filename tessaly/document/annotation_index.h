// File: annotation_index.h
//
// The annotation index of a loaded document with its per-page lists, kept in
// step: the index record's entries (`PageAnnotRefs::pages`), the lists in the
// same order (`PageAnnotRefs::pages_mgr`), and whether each list was read
// (or created), which only the package side knows. Every change of their
// length goes through this class, so the three always have one length.
//
//   AnnotationIndex lists;
//   lists.assign(root.annot_refs, std::move(record), std::move(read_lists));
//   if (PageAnnotation* list = lists.list(root.annot_refs, 0)) list->push_annotation(note);
//   AnnotationIndex::Entry taken = lists.take(root.annot_refs, 0);
//   lists.put(root.annot_refs, 0, std::move(taken));
//
// The record itself stays in the document root, where readers find it; each
// call is handed that slot. A slot without an index has no entries.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tessaly/content/annotation.h"

namespace tessaly::document {

class AnnotationIndex {
 public:
  // AnnotationIndex::Entry
  //
  // One index entry with its list (absent when the list was never read).
  struct Entry {
    PageAnnotRef ref;
    std::optional<PageAnnotation> list;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // AnnotationIndex::assign()
  //
  // Puts `record` in `slot` with `lists`, one per entry in the entries'
  // order (absent: that entry's file did not read); `record`'s own lists
  // are dropped. Lists beyond the entries are dropped, missing ones count
  // as unread.
  void assign(std::optional<PageAnnotRefs>& slot, PageAnnotRefs record,
              std::vector<std::optional<PageAnnotation>> lists);

  // AnnotationIndex::create() / AnnotationIndex::drop()
  //
  // Gives `slot` a new index without entries / takes its index away.
  void create(std::optional<PageAnnotRefs>& slot);
  void drop(std::optional<PageAnnotRefs>& slot);

  // AnnotationIndex::list()
  //
  // The list of entry `k`; null when it was not read, when there is no such
  // entry or no index.
  const PageAnnotation* list(const std::optional<PageAnnotRefs>& slot, std::size_t k) const;
  PageAnnotation* list(std::optional<PageAnnotRefs>& slot, std::size_t k) const;

  // AnnotationIndex::set_list()
  //
  // Gives entry `k` the list `list` (absent: as if never read). Nothing when
  // there is no such entry.
  void set_list(std::optional<PageAnnotRefs>& slot, std::size_t k, std::optional<PageAnnotation> list);

  // AnnotationIndex::take()
  //
  // Removes entry `k` with its list and returns them; the later entries move
  // up. Absent when there is no such entry.
  std::optional<Entry> take(std::optional<PageAnnotRefs>& slot, std::size_t k);

  // AnnotationIndex::put()
  //
  // Inserts `entry` with its list before entry `k`, or after the last one
  // when `k` is past it. Nothing when there is no index.
  void put(std::optional<PageAnnotRefs>& slot, std::size_t k, Entry entry);

 private:
  // Per entry of the index: whether its list was read (or created).
  std::vector<bool> loaded_;
};

}  // namespace tessaly::document
