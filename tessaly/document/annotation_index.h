// File: annotation_index.h
//
// The annotation index of a loaded document: whether the document has one
// and it could be read, and one entry per page it lists, holding the entry
// as the index has it and the state of that page's annotation list: not
// loaded (its file is not in the package), read, or could not be read (and
// why). Entries that name the same file share the list read from it until
// one of them changes it. Only this class changes how many entries there
// are.
//
//   AnnotationIndex index = AnnotationIndex::read(std::move(record), std::move(lists));
//   if (PageAnnotation* list = index.list(0)) list->push_annotation(note);  // entry 0's own copy
//   if (const UnreadPart* unread = index.entries()[1].unread()) report(unread->part, unread->reason);
//   std::optional<AnnotationIndex::Entry> taken = index.take(0);
//   index.put(0, std::move(*taken));
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tessaly/content/annotation.h"
#include "tessaly/content/shared.h"
#include "tessaly/xml/extras.h"

namespace tessaly::document {

// UnreadPart
//
// A part that is in the package but could not be read: its package path
// and the reader's error text. The document writes it back as it came and
// refuses every change that would write it anew.
struct UnreadPart {
  std::string part;
  std::string reason;
  friend bool operator==(const UnreadPart&, const UnreadPart&) = default;
};

// NotLoaded
//
// A part that was never read: there is nothing of it to keep.
struct NotLoaded {
  friend bool operator==(const NotLoaded&, const NotLoaded&) = default;
};

// AnnotationList
//
// The state of one page's annotation list: not loaded (its file is not in
// the package, or the entry was made without one), read (or made empty;
// shared with the entries that name the same file until one changes it),
// or could not be read.
using AnnotationList = std::variant<NotLoaded, CopyOnWrite<PageAnnotation>, UnreadPart>;

class AnnotationIndex {
 public:
  // AnnotationIndex::Entry
  //
  // One entry of the index with the state of its page's list.
  struct Entry {
    PageAnnotRef ref;
    AnnotationList list = NotLoaded{};

    // Entry::read_list()
    //
    // The list when it was read (or made); null otherwise. The non-const
    // form gives this entry its own copy first when others share it.
    const PageAnnotation* read_list() const;
    PageAnnotation* read_list();

    // Entry::unread()
    //
    // The list's part when it could not be read; null otherwise.
    const UnreadPart* unread() const { return std::get_if<UnreadPart>(&list); }

    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // An index the document does not have: Document.xml names none, or the
  // package lacks the part it names.
  AnnotationIndex() = default;

  // AnnotationIndex::read()
  //
  // The index read from its part: `record`'s entries, each with the list
  // state at its position in `lists` (not loaded where `lists` is short;
  // states beyond the entries are dropped).
  static AnnotationIndex read(PageAnnotRefs record, std::vector<AnnotationList> lists);

  // AnnotationIndex::unread()
  //
  // An index whose part is in the package but could not be read: it has
  // no entries, and none can be made.
  static AnnotationIndex unread(UnreadPart part);

  // AnnotationIndex::exists()
  //
  // True for an index that was read or made: one whose entries the
  // document holds and writes.
  bool exists() const { return std::holds_alternative<Read>(state_); }

  // AnnotationIndex::unread_part()
  //
  // The index's part when it could not be read; null otherwise.
  const UnreadPart* unread_part() const { return std::get_if<UnreadPart>(&state_); }

  // AnnotationIndex::create() / AnnotationIndex::drop()
  //
  // Makes a new index without entries in place of none / takes a made or
  // read index away again. Neither touches an index that could not be
  // read.
  void create();
  void drop();

  // AnnotationIndex::entries()
  //
  // The entries in index order; none without an index. The mutable form
  // changes entries in place, never their number.
  std::span<const Entry> entries() const;
  std::span<Entry> entries();

  // AnnotationIndex::list()
  //
  // The read list of entry `k` (`Entry::read_list`); null when it has none
  // or there is no such entry.
  const PageAnnotation* list(std::size_t k) const;
  PageAnnotation* list(std::size_t k);

  // AnnotationIndex::take()
  //
  // Removes entry `k` with its list and returns it; the later entries move
  // up. Nothing when there is no such entry.
  std::optional<Entry> take(std::size_t k);

  // AnnotationIndex::put()
  //
  // Inserts `entry` before entry `k`, or after the last one when `k` is
  // past it. Nothing without an index that exists.
  void put(std::size_t k, Entry entry);

  // AnnotationIndex::record()
  //
  // The index record as its part is written: the entries' references in
  // order, with the extras read from the part. Empty without an index.
  PageAnnotRefs record() const;

  friend bool operator==(const AnnotationIndex&, const AnnotationIndex&) = default;

 private:
  struct Read {
    std::vector<Entry> entries;
    xml::Extras extras;
    friend bool operator==(const Read&, const Read&) = default;
  };

  Read* read_state() { return std::get_if<Read>(&state_); }
  const Read* read_state() const { return std::get_if<Read>(&state_); }

  std::variant<NotLoaded, Read, UnreadPart> state_;
};

}  // namespace tessaly::document
