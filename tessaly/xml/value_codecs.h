// File: value_codecs.h
//
// Codecs of the value types that have a text grammar of their own: a
// transform is read with its grammar and written back as the text it was
// read from; a number list is read with its groups expanded and written as
// plain numbers.
//
//   field<&ImageObject::ctm>("@CTM", kOptional)       // a Matrix
//   field<&TextCode::delta_x>("@DeltaX", kOptional)   // a DeltaArray
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tessaly/types/matrix.h"
#include "tessaly/types/number_list.h"
#include "tessaly/xml/binding.h"

namespace tessaly::xml {

// A transform that does not read fails the part with the matrix message.
template <>
struct Codec<Matrix> {
  static std::expected<Matrix, std::string> read(std::string_view text) {
    return Matrix::from_str(text);
  }
  static void write(std::string& out, const Matrix& value) { out += value.to_ctm_string(); }
};

// Number lists never fail to read: unreadable tokens are dropped.
template <>
struct Codec<DeltaArray> {
  static std::expected<DeltaArray, std::string> read(std::string_view text) {
    return text::read_delta_array(text);
  }
  static void write(std::string& out, const DeltaArray& value) { text::append_numbers(out, value); }
  static std::size_t numbers(const DeltaArray& value) { return value.size(); }
};

}  // namespace tessaly::xml
