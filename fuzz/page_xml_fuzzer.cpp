// Fuzz target: any text read as a page (or template page) content part, written and read back.
#include <cstddef>
#include <cstdint>

#include "fuzz/xml_part.h"
#include "tessaly/xml/page_binding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessaly::fuzz::fuzz_xml_part<tessaly::Page>(data, size);
}
