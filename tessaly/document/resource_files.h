// File: resource_files.h
//
// Filling a resource file's fonts and images with the bytes of their files
// from the package, the placeholder an image whose file is missing gets,
// and the stand-in of one whose file no decoder reads.
//
//   PictureVerdicts verdicts;
//   load_res_files(res, "Doc_0/", archive, placeholder_png(), verdicts, Trail::Write, sink);
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "tessaly/content/resources.h"
#include "tessaly/diagnostic_sink.h"
#include "tessaly/document/package_archive.h"

namespace tessaly::document {

// Whether a load writes its diagnostic lines.
enum class Trail : std::uint8_t {
  Write,   // loading a document
  Silent,  // reading a part again to compare it
};

// placeholder_png()
//
// A well-formed 1 by 1 PNG (8-bit RGBA, opaque light grey), one shared
// value for every document.
SharedBytes placeholder_png();

// is_placeholder()
//
// True when `bytes` is the value `placeholder_png` hands out, the stand-in
// of a picture whose file is missing.
bool is_placeholder(const tessaly::SharedBytes& bytes);

// unreadable_picture()
//
// What an image whose file no decoder reads (`read_picture_header`) gets in
// place of its bytes: no bytes, one shared value for every document, so
// that it is told from an empty file. The file stays in the package as it
// came, never inflated.
SharedBytes unreadable_picture();
bool is_unreadable_picture(const tessaly::SharedBytes& bytes);

// image_format()
//
// The extension of the last component of `path` (case kept), or "png"
// when it has none.
std::string image_format(std::string_view path);

// PictureVerdicts
//
// Whether the header of each picture file of a document reads, by the
// entry the file is and the format text it is read in: a file that many
// MultiMedia name is judged once, and a save that reads a resource file
// again judges nothing anew.
using PictureVerdicts = std::map<std::pair<std::string, std::string>, bool>;

// load_res_files()
//
// For each font that names a file, its bytes (empty bytes when the file is
// missing); for each multimedia entry of type "Image", its bytes and the
// file's extension as its `file_format` (the placeholder and no file
// format when the file is missing; `unreadable_picture` when the file's
// header, read from its first bytes, shows that no decoder reads it; no
// bytes and a warning naming `part`, the resource file, when it names no
// file). The files lie in the folder `BaseLoc` names: from the package
// root when it begins with "/", else under `base` (the folder of
// Document.xml). Bytes are shared with the archive, which keeps them
// inflated: a file is inflated once, whatever names it. A picture file's
// header is judged once, into `verdicts`, and what that reads of the file
// counts against what the archive may unpack (`PackageArchive::read_head`).
// With `Trail::Write` the lines go to `sink`.
void load_res_files(Res& res, const std::string& base, PackageArchive& archive,
                    const SharedBytes& placeholder, PictureVerdicts& verdicts, Trail trail,
                    const DiagnosticSink& sink, std::string_view part = {});

}  // namespace tessaly::document
