// File: schema_check.h
//
// Checking support for tests and tools: validation of a package's XML parts
// against the standard's XML schemas (libxml2), and the errors a save adds
// to the parts it rewrote.
//
//   auto schemas = SchemaSet::open("../shared/schema");
//   if (!schemas) GTEST_SKIP() << "no schemas";
//   EXPECT_EQ(new_schema_errors(*schemas, source_bytes, saved_bytes), std::vector<std::string>{});
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaly::document {

// SchemaSet
//
// The schemas of one folder, each parsed the first time a part needs it.
// A part's schema is chosen by its root element's local name (OFD.xsd for
// OFD, Annotation.xsd for PageAnnot, Res.xsd for Res, ...). A part in a
// namespace other than the schemas' own (producers write the older
// http://www.ofdspec.org) is validated as if in theirs: what it holds is
// what is checked.
class SchemaSet {
 public:
  // SchemaSet::open()
  //
  // The schemas in `folder`; nothing when it holds no OFD.xsd.
  static std::optional<SchemaSet> open(const std::filesystem::path& folder);

  SchemaSet(SchemaSet&&) noexcept;
  SchemaSet& operator=(SchemaSet&&) noexcept;
  ~SchemaSet();

  // SchemaSet::errors()
  //
  // The validation errors of the part `bytes`, one text each, without
  // their line; nothing when its root is no element a schema of the set
  // declares. A part that is no well-formed XML, and a schema that does not
  // parse, give one error saying so.
  std::optional<std::vector<std::string>> errors(std::span<const std::uint8_t> bytes) const;

 private:
  struct Schema;
  explicit SchemaSet(std::filesystem::path folder);

  std::filesystem::path folder_;
  // By file name; null for one that did not parse.
  mutable std::map<std::string, std::unique_ptr<Schema>> schemas_;
};

// new_schema_errors()
//
// For each XML part of the package `saved` that `rewritten_parts` names,
// the validation errors it has that the same part of `source` does not (a
// part the source lacks answers for every error), each starting with the
// part's name; an error the source part has as often counts once for each
// time. Empty when either package does not open.
std::vector<std::string> new_schema_errors(const SchemaSet& schemas, std::span<const std::uint8_t> source,
                                           std::span<const std::uint8_t> saved);

}  // namespace tessaly::document
