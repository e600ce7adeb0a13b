#include "tessaly/document/test_package.h"

#include <fstream>
#include <iterator>
#include <span>
#include <sstream>

#include "tessaly/document/zip_writer.h"

namespace tessaly::document::testing {

std::vector<std::uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<ZipEntry> zip_entries;
  for (const auto& [name, text] : entries) {
    zip_entries.push_back(
        {name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
  }
  std::ostringstream out;
  if (!write_zip(zip_entries, out)) return {};
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tessaly::document::testing
