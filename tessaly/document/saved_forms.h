// File: saved_forms.h
//
// Checking support for tests and tools: whether the parts a save rewrote
// are in the forms of GB/T 33190 that other OFD readers read, part by part.
//
//   std::vector<std::string> faults = saved_form_faults(source_bytes, saved_bytes);
//   EXPECT_EQ(faults, std::vector<std::string>{});
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaly::document {

// rewritten_parts()
//
// The names of the XML entries of the package `saved` that the package
// `source` lacks or holds with other bytes, in name order; empty when
// either does not open.
std::vector<std::string> rewritten_parts(std::span<const std::uint8_t> source,
                                         std::span<const std::uint8_t> saved);

// saved_form_faults()
//
// What departs from the standard's forms in the parts `rewritten_parts`
// names and did not in the same part of `source` (a part new to the
// package answers for all), one text per fault, each starting with the
// part's name:
//   - an ID that is no unsigned integer, one another element of any XML
//     part of the package holds too (signatures number themselves apart),
//     or one above MaxUnitID (or Document.xml without one);
//   - a colour Value other than one, three or four integers 0–255;
//   - a Font, ResourceID, DrawParam, ColorSpace, TemplateID or PageID
//     naming nothing of its kind in the package;
//   - children out of the schema's order, missing where the schema
//     requires them, and attributes the schema does not give, in the
//     elements edits write;
//   - an annotation Type other than the standard's five, an annotation's
//     LastModDate or OFD.xml's ModDate other than yyyy-MM-dd;
//   - an element without the prefix of its part's root.
// Whatever the source held, also: a root that binds its prefix to another
// namespace than the part was read in (a new part: than the source's
// Document.xml, or the standard's); a MultiMedia whose Format is not the
// one read; and a Document.xml written anew whose MaxUnitID is below an ID
// of the package, read or not. A package that does not open, or a part
// that does not parse, is a fault of its own.
std::vector<std::string> saved_form_faults(std::span<const std::uint8_t> source,
                                           std::span<const std::uint8_t> saved);

}  // namespace tessaly::document
