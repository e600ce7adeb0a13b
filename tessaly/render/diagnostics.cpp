#include "tessaly/render/diagnostics.h"

#include <ostream>

namespace tessaly::render {

void report_skipped(std::ostream& out, std::string_view object_id, std::size_t page_index,
                    std::string_view error) {
  out << "Skipped object " << object_id << " on page " << page_index << ": " << error << '\n';
}

void report_not_drawn(std::ostream& out, std::string_view object_id, std::size_t page_index,
                      std::string_view reason) {
  out << "Not drawn: object " << object_id << " on page " << page_index << ": " << reason << '\n';
}

void report_page_budget(std::ostream& out, std::size_t page_index, std::uint64_t limit) {
  out << "Not drawn: the rest of page " << page_index << ": more than " << limit << " objects\n";
}

}  // namespace tessaly::render
