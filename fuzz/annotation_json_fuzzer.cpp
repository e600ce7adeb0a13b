// Fuzz target: any text read as the JSON form of an annotation's
// parameters and of its appearance. What reads is put into an annotation,
// whose annotation file must write and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "fuzz/xml_part.h"
#include "tessaly/content/annotation.h"
#include "tessaly/xml/annotation_binding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parameters = tessaly::Parameters::deserialize_json(text);
  auto appearance = tessaly::Appearance::deserialize_json(text);
  if (!parameters && !appearance) return 0;

  tessaly::Annotation annotation;
  annotation.id = "1";
  annotation.annot_type = "Stamp";
  if (parameters) annotation.parameters = std::move(*parameters);
  if (appearance) annotation.appearance = std::move(*appearance);
  tessaly::PageAnnotation page;
  page.annotations.push_back(std::move(annotation));
  tessaly::fuzz::check_round_trip(page);
  return 0;
}
