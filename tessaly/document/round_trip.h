// File: round_trip.h
//
// Checking support for tests and tools: whether a document saved and opened
// again is the document it was.
//
//   std::string differs = round_trip_difference(original, reopened);
//   if (!differs.empty()) report(differs);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tessaly/document/loaded_document.h"

namespace tessaly::document {

// round_trip_difference()
//
// Empty when `reopened` has the page count, every page record, the
// resource files, the annotations and Document.xml of `original`, and every
// entry name of its package; else what differs, briefly ("page 2",
// "entry Doc_0/Res/a.png missing", …, joined by "; ").
std::string round_trip_difference(const LoadedDocument& original, const LoadedDocument& reopened);

// save_and_reopen()
//
// Saves `document` into memory and opens the saved bytes; the saved bytes
// go to `saved` when given.
Result<LoadedDocument> save_and_reopen(LoadedDocument& document,
                                       std::vector<std::uint8_t>* saved = nullptr);

}  // namespace tessaly::document
