// Fuzz target: any text read with each value grammar (boundary, matrix,
// number list, colour text, colour value). What reads must write back to a
// text that reads as the same value, and no colour's CSS form may carry a
// NaN or an infinity.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"
#include "tessaly/types/number_list.h"

namespace {

using tessaly::fuzz::fuzz_check;

// The same number, NaN matching NaN and -0 not matching 0.
bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

bool same_all(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}

void check_css(const tessaly::Color& color, std::string_view text) {
  const std::string css = color.to_css();
  bool finite = true;
  std::string_view rest = css;
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of(" ,()");
    finite = finite && !tessaly::fuzz::is_non_finite_token(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  fuzz_check(finite, "a colour's CSS form is finite", std::string(text) + " -> " + css);
}

void boundary(std::string_view text) {
  auto box = tessaly::Boundary::from_str(text);
  if (!box) return;
  const std::string written = box->to_string();
  auto again = tessaly::Boundary::from_str(written);
  fuzz_check(again && same(again->x, box->x) && same(again->y, box->y) &&
                 same(again->width, box->width) && same(again->height, box->height),
             "a written boundary reads back", written);
}

void matrix(std::string_view text) {
  auto m = tessaly::Matrix::from_str(text);
  if (!m) return;
  fuzz_check(m->to_ctm_string() == text, "a matrix writes back the text it was read from");
  const tessaly::Matrix made = tessaly::Matrix::make(m->a, m->b, m->c, m->d, m->e, m->f);
  auto again = tessaly::Matrix::from_str(made.to_ctm_string());
  const double read[] = {m->a, m->b, m->c, m->d, m->e, m->f};
  fuzz_check(again.has_value(), "a written matrix reads back", made.to_ctm_string());
  const double reread[] = {again->a, again->b, again->c, again->d, again->e, again->f};
  fuzz_check(same_all(read, reread), "a written matrix reads back the same",
             made.to_ctm_string());
}

void number_list(std::string_view text) {
  const std::vector<double> values = tessaly::text::parse_delta_list(text);
  const std::string written = tessaly::text::join_numbers(values);
  fuzz_check(same_all(values, tessaly::text::parse_delta_list(written)),
             "a written number list reads back the same", written);
}

void colour(std::string_view text) {
  if (auto color = tessaly::Color::from_str(text)) {
    check_css(*color, text);
    const std::string written = color->to_text();
    fuzz_check(tessaly::Color::from_str(written).has_value(), "a written colour reads back",
               written);
  }
  check_css(tessaly::ColorValue{std::string(text)}.to_color(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  boundary(text);
  matrix(text);
  number_list(text);
  colour(text);
  return 0;
}
