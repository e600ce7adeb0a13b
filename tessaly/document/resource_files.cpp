#include "tessaly/document/resource_files.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "tessaly/document/diagnostics.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/picture_header.h"
#include "tessaly/limits.h"

namespace tessaly::document {
namespace {

constexpr std::array<std::uint8_t, 70> kPlaceholderPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xDA, 0x63, 0x38, 0x70, 0xE0, 0xC0, 0x7F, 0x00, 0x07, 0xC4, 0x03, 0x40, 0xB5, 0x03,
    0xDC, 0x36, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// The folder of a resource file's entries: its BaseLoc names a folder.
std::string files_folder(const Res& res, const std::string& base) {
  if (!res.base_loc) return base;
  const std::string& base_loc = *res.base_loc;
  if (!base_loc.empty() && (base_loc.front() == '/' || base_loc.front() == '\\')) {
    return as_folder(base_loc);
  }
  return as_folder(base + base_loc);
}

// One file's path, with the lines loading writes before looking it up.
std::string file_path(const Res& res, const std::string& folder, const std::string& file,
                      std::string_view label, Trail trail, const DiagnosticSink& sink) {
  std::string path = resolve_path(folder, file);
  if (trail == Trail::Write) {
    get_parent_dir(res.base_loc.value_or(""), sink);
    sink.out() << label << path << '\n';
  }
  return path;
}

void warn_missing(std::string_view what, const std::string& path, const OfdError& error,
                  Trail trail, const DiagnosticSink& sink) {
  if (trail == Trail::Silent) return;
  sink.out() << what << path << diagnostics::kFailedBecause << error.display()
            << diagnostics::kUsingPlaceholder << '\n';
}

// Whether the header of the picture file at `path` reads, read from as few
// of the file's first bytes as it takes: the bytes read grow sixteenfold
// until it is read, up to `limits::kMaxPictureHeaderBytes`. A file that
// cannot be read at all is left to the loading that tells why.
bool picture_header_reads(PackageArchive& archive, const std::string& path, std::string_view format) {
  for (std::size_t count = 4096;; count *= 16) {
    count = std::min(count, limits::kMaxPictureHeaderBytes);
    auto head = archive.read_head(path, count);
    if (!head) return true;
    switch (read_picture_header(*head, head->size() < count, format)) {
      case PictureHeader::Reads: return true;
      case PictureHeader::DoesNotRead: return false;
      case PictureHeader::CutShort:
        if (count == limits::kMaxPictureHeaderBytes) return false;
        break;
    }
  }
}

// `picture_header_reads`, judged once for each file and format.
bool picture_header_reads(PackageArchive& archive, const std::string& path, PictureVerdicts& verdicts) {
  std::string key = archive.find(path);
  if (key.empty()) return true;  // missing: the loading says so
  const auto [at, added] = verdicts.try_emplace({std::move(key), image_format(path)}, true);
  if (added) at->second = picture_header_reads(archive, path, at->first.second);
  return at->second;
}

}  // namespace

SharedBytes placeholder_png() {
  // Immutable once made; sharing it lets a stand-in be told from a real file.
  static const SharedBytes placeholder = std::make_shared<const std::vector<std::uint8_t>>(
      kPlaceholderPng.begin(), kPlaceholderPng.end());
  return placeholder;
}

bool is_placeholder(const tessaly::SharedBytes& bytes) {
  return bytes && bytes.shared() == placeholder_png();
}

SharedBytes unreadable_picture() {
  static const SharedBytes none = std::make_shared<const std::vector<std::uint8_t>>();
  return none;
}

bool is_unreadable_picture(const tessaly::SharedBytes& bytes) {
  return bytes && bytes.shared() == unreadable_picture();
}

std::string image_format(std::string_view path) {
  const auto sep = path.find_last_of("/\\");
  const std::string_view last = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const auto dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string("png") : std::string(last.substr(dot + 1));
}

void load_res_files(Res& res, const std::string& base, PackageArchive& archive,
                    const SharedBytes& placeholder, PictureVerdicts& verdicts, Trail trail,
                    const DiagnosticSink& sink, std::string_view part) {
  if (trail == Trail::Write) sink.out() << diagnostics::kBaseLoc << res.base_loc.value_or("") << '\n';
  const std::string folder = files_folder(res, base);
  if (res.fonts) {
    const auto no_bytes = std::make_shared<const std::vector<std::uint8_t>>();
    for (RFont& font : res.fonts->font) {
      if (!font.font_file) continue;
      const std::string path =
          file_path(res, folder, *font.font_file, diagnostics::kFontPath, trail, sink);
      auto bytes = archive.get_bytes(path);
      if (bytes) {
        font.data = std::move(*bytes);
      } else {
        warn_missing(diagnostics::kFontFailed, path, bytes.error(), trail, sink);
        font.data = no_bytes;
      }
    }
  }
  if (res.multi_medias) {
    for (MultiMedia& media : res.multi_medias->multi_media) {
      if (media.media_type != "Image") continue;
      if (!media.media_file) {
        if (trail == Trail::Write) {
          sink.err() << diagnostics::kNoMediaFile << media.id << diagnostics::kInPart << part
                    << diagnostics::kNamesNoFile << '\n';
        }
        continue;
      }
      const std::string path =
          file_path(res, folder, *media.media_file, diagnostics::kImagePath, trail, sink);
      // A file no decoder reads is never inflated, however large it would be.
      if (!picture_header_reads(archive, path, verdicts)) {
        media.data = unreadable_picture();
        media.file_format = image_format(path);
        continue;
      }
      auto bytes = archive.get_bytes(path);
      if (bytes) {
        media.data = std::move(*bytes);
        media.file_format = image_format(path);
      } else {
        warn_missing(diagnostics::kImageFailed, path, bytes.error(), trail, sink);
        media.data = placeholder;
      }
    }
  }
}

}  // namespace tessaly::document
