// Fuzz target: any text read as Document.xml, written and read back.
#include <cstddef>
#include <cstdint>

#include "fuzz/xml_part.h"
#include "tessaly/xml/document_binding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessaly::fuzz::fuzz_xml_part<tessaly::DocumentRoot>(data, size);
}
