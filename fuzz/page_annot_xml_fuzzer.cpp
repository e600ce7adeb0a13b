// Fuzz target: any text read as a page's annotation file, written and read back.
#include <cstddef>
#include <cstdint>

#include "fuzz/xml_part.h"
#include "tessaly/xml/annotation_binding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessaly::fuzz::fuzz_xml_part<tessaly::PageAnnotation>(data, size);
}
