// File: limits.h
//
// Bounds against hostile input. Going over any of them is an error result
// (or, for number lists, a dropped group), never a crash, a hang or an
// allocation the machine cannot make. Each is set well above what real
// documents need: a 1,000-page scanned document fits comfortably.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaly::limits {

// Entries one package may hold.
inline constexpr std::size_t kMaxZipEntries = 200'000;
// Unpacked size of one package entry.
inline constexpr std::uint64_t kMaxEntryBytes = 512ull << 20;  // 512 MiB
// Unpacked size of the entries of one package held in memory at once. Only
// the entries the document's parts name are ever unpacked; the others stay
// compressed.
inline constexpr std::uint64_t kMaxTotalBytes = 1ull << 30;  // 1 GiB

// Pages of one document.
inline constexpr std::size_t kMaxPages = 100'000;
// Pages that name one content part share its content but copy the rest of
// what it holds (box, template references, elements kept as read): the
// bytes of the part written without its content, once for every page after
// the first. All such copies of a document together stay below this.
inline constexpr std::size_t kMaxPageCopyBytes = 64u << 20;  // 64 MiB

// Element nesting of one XML part; deeper parts fail to read.
inline constexpr std::size_t kMaxXmlDepth = 256;
// Elements of one XML part, counted before the part is parsed: the parsed
// tree costs about 200 bytes per element.
inline constexpr std::size_t kMaxXmlElements = 1'000'000;
// Content objects of one part, at any depth. A read object costs about
// 600 bytes with its identifier and box, so a part at the cap holds about
// 450 MB of objects (with up to 200 MB more for its parsed tree while it
// is read). Every object is an element, so `kMaxXmlElements` bounds them
// too.
inline constexpr std::size_t kMaxPartObjects = 750'000;
// Numbers one part may expand to: the items of its number lists ("g"
// groups expanded) and the tokens of its path data together.
inline constexpr std::size_t kMaxPartNumbers = 4u << 20;
// Nesting of composites and page blocks inside each other, and of bookmarks.
inline constexpr std::size_t kMaxObjectNesting = 64;
inline constexpr std::size_t kMaxBookmarkDepth = 64;
// Nesting of arrays and objects read from one JSON text.
inline constexpr std::size_t kMaxJsonDepth = 127;

// Numbers one number list may expand to; a "g" group that would go past it
// is dropped like an invalid group.
inline constexpr std::size_t kMaxNumberListLength = 1u << 20;

// Pixels of one picture the renderer decodes (TIFF and JBIG2 pictures
// re-encoded as PNG) or a page embeds as it is.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
// Bytes of a picture file read to find the end of its header (a PNG's
// chunks before its pixels, a JPEG's markers before its first scan): a
// picture whose header goes on past them is drawn as nothing.
inline constexpr std::size_t kMaxPictureHeaderBytes = 16u << 20;

// Objects one page may draw, counting every object as often as the page
// shows it: a composite object counts itself and everything its graphic
// unit draws, units within units included. The renderer skips the rest of
// a page past it (with a line), so that a small package cannot make a page
// whose drawing has no end.
inline constexpr std::uint64_t kMaxObjectsPerPage = 4'000'000;

}  // namespace tessaly::limits
