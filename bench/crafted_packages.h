// File: crafted_packages.h
//
// Small hostile packages, each built to make one part of the library do a
// great deal of work for few bytes: many page references to one large
// part, number lists whose groups expand to millions of numbers, large
// entries of zeros no part names, a path of millions of commands, a part
// of a million text objects, an annotation file named 20,000 times, a
// picture drawn 20,000 times (clipped or not), a picture of 10^8 pixels, a
// picture file of zeros (after a picture's signature or not), a page ID
// of 200,000 characters, one JPEG file named by a thousand MultiMedia. Big parts are deflated as they are generated, so
// making a package never holds its inflated text.
//
//   auto package = bench::crafted_package("shared_part_1000");
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The names of the crafted packages, in the order they are described:
//   shared_part_1000, shared_part_20000  1,000 / 20,000 page references to
//                                        one content part of 700 objects;
//   delta_runs       100 text runs, each DeltaX="g 1048575 0.1";
//   zero_entries     seven entries of 511 MiB of zeros that no part names;
//   zero_xml_entries forty such entries named junk/N.xml, XML parts by
//                    their names (a first edit numbers above the IDs of
//                    every XML part);
//   plain_page       the page of those two alone, to compare with;
//   long_path        one path of 10 million commands;
//   text_objects     one part of a million text objects;
//   shared_annotations_20000  one page whose annotation index names one
//                    file of 100 annotations 20,000 times;
//   picture_layers_20000  one page whose layer, one picture of a real
//                    package (read from `corpus`), is repeated 20,000 times;
//   clipped_picture_layers_20000  the same, the picture clipped to its box;
//   tiff_10000       one page drawing a 10,000 × 10,000 TIFF;
//   undecodable_picture_20MB, undecodable_picture_500MB  one page drawing a
//                    "PNG" whose file is 20 / 500 MiB of zeros;
//   png_signature_500MB, jpeg_signature_500MB, tiff_signature_500MB  the
//                    same, 500 MiB of zeros after a PNG's (a JPEG's, a
//                    TIFF's) signature;
//   short_page_id_3000_clips, long_page_id_3000_clips  one page of 3,000
//                    paths each clipped to its box, whose ID is 1 / 200,000
//                    characters long;
//   jpeg_header_past_16MB_1000_media  one page drawing 1,000 MultiMedia
//                    that name one 64 × 48 JPEG whose header holds 17 MiB
//                    of zeros in APP1 segments, past what the loader reads
//                    of a header;
//   jpeg_15MB_header_200_media  the same with 200 MultiMedia and 15.5 MiB
//                    of zeros: the header ends within what the loader reads,
//                    and the picture draws.
std::vector<std::string> crafted_names();

// The crafted packages a window must show within its bounds (20 s, 600 MB
// for the application and its web process together).
std::vector<std::string> window_crafted_names();

// The package `name` names; empty for an unknown name, and for one made
// from a real package that `corpus` lacks.
std::vector<std::uint8_t> crafted_package(const std::string& name,
                                          const std::filesystem::path& corpus = "../shared/corpus");

}  // namespace bench
