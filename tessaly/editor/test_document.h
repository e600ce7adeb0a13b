// File: test_document.h
//
// Test support for the editor: a small package shaped like the ones real
// producers write (three pages, two layers on the first, fonts, an image,
// and an annotation index that pairs its files with pages by page ID), and
// the comparison of what two documents save.
//
//   auto document = tessaly::editor::testing::load_sample();
//   ASSERT_TRUE(document) << document.error();
//   auto parts = tessaly::editor::testing::saved_parts(*document);
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tessaly/document/loaded_document.h"

namespace tessaly::editor::testing {

// What the sample holds.
//   Document.xml: MaxUnitID 50 (below the resources' IDs, as producers may
//   write it); pages with reference IDs "1", "2", "3".
//   Resources: font "100" (宋体, no file), image "200".
//   Page 0: layer "10" with text "11" (box 10 20 30 5, CTM 0.5 0 0 0.5 0 0),
//           path "12" (box 10 40 50 20, no CTM), path "16" (box 5 5 0 0);
//           layer "13" with image "14" (box 20 100 80 60, CTM 80 0 0 60 0 0),
//           path "15" (box 0 0 40 40, CTM 1 0 0 1 2 3).
//   Page 1: layer "20" with path "21"; page 2: layer "30" with text "31".
//   Annotations: with `Indexed`, the index lists page "3" first, then
//   page "1"; page 0 holds "a1", "a2", "a3", page 2 holds "c1"; page 1 has
//   no list. With `None` Document.xml names no index; with `Missing` it
//   names one the package lacks.
enum class Annotations : std::uint8_t { Indexed, None, Missing };

// With `Absent` Document.xml gives no MaxUnitID, as some producers write.
enum class MaxUnitId : std::uint8_t { Given, Absent };

// The sample's entries, and the sample as one package.
std::vector<std::pair<std::string, std::string>> sample_entries(
    Annotations annotations, MaxUnitId max_unit_id = MaxUnitId::Given);
std::vector<std::uint8_t> sample_package(Annotations annotations = Annotations::Indexed,
                                         MaxUnitId max_unit_id = MaxUnitId::Given);

// The sample, loaded.
Result<document::LoadedDocument> load_sample(Annotations annotations = Annotations::Indexed,
                                             MaxUnitId max_unit_id = MaxUnitId::Given);

// A package whose parts serve several pages. Document.xml: MaxUnitID 41;
// pages with reference IDs "1", "2" (both naming Pages/Page_0/Content.xml)
// and "3". Pages 0 and 1: layer "10" with squares (10 10), none with an ID;
// (30 10) and (50 10), both "11"; (70 10), none. Page 2: layer "20" with
// "21" (10 10) and one without an ID (30 10). The annotation index names
// Annots/Shared.xml for all three pages; it holds annotation "40" with its
// path "41".
std::vector<std::uint8_t> shared_parts_package();

// A package whose second page names the part of the template the first
// page draws as its own content, as some producers write a page that is
// its form alone. Document.xml: MaxUnitID 20; template page "5" at
// Tpls/Tpl_0/Content.xml; pages with reference IDs "1" (drawing template
// "5" under its layer "3", with square "4" at (10 50)) and "2" (naming
// Tpls/Tpl_0/Content.xml). The template: layer "6" with squares "7"
// (10 10) and "8" (30 10).
std::vector<std::uint8_t> template_part_package();

// A Highlight-typed annotation of `subtype`, drawn by a line in the box
// "10 10 40 8", as the window adds one (without an ID: the document numbers
// it).
Annotation line_annotation(const std::string& subtype);

// The package `document` saves to; empty when the save fails.
std::vector<std::uint8_t> saved_package(document::LoadedDocument& document);

// new_schema_errors_but_ids_left_out()
//
// `document::new_schema_errors` of `saved` against `source` with the
// standard's schemas in ../shared/schema (empty where that folder is
// absent), less the IDs a producer left out: an object read without an ID
// is saved without one, also in the part of its own a page gets when it
// no longer shares its content.
std::vector<std::string> new_schema_errors_but_ids_left_out(std::span<const std::uint8_t> source,
                                                           std::span<const std::uint8_t> saved);

// saved_parts()
//
// Saves `document` and returns every entry of the saved package by name,
// with the ModDate that saving stamps into OFD.xml taken out (it is the
// time of the save). Two documents with the same content give equal maps;
// an empty map when the save or its reading fails.
std::map<std::string, std::string> saved_parts(document::LoadedDocument& document);

// The names of the entries that one of the maps lacks or that differ.
std::vector<std::string> differing_parts(const std::map<std::string, std::string>& a,
                                         const std::map<std::string, std::string>& b);

// Saves `document` and opens what was saved.
Result<document::LoadedDocument> save_and_reopen(document::LoadedDocument& document);

// The IDs of the page references of Document.xml, in page order.
std::vector<std::string> page_ref_ids(const document::LoadedDocument& document);

// The ids of the annotations of the page at `position`; empty when it has
// no list.
std::vector<std::string> annotation_ids(const document::LoadedDocument& document,
                                        std::size_t position);

// The ids of the objects of each layer of the page at `position`.
std::vector<std::vector<std::string>> layer_object_ids(const document::LoadedDocument& document,
                                                       std::size_t position);

}  // namespace tessaly::editor::testing
