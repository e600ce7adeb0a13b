// JBIG2 pictures (the QR codes and seals of invoices and bank receipts)
// decoded with jbig2dec and re-encoded as 1-bit PNG, which browsers show.
// The decoder's memory is bounded by its own allocator's budget; the page
// is bounded by `limits::kMaxImagePixels` before its rows are written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" {
#include <jbig2.h>
}

#include "tessaly/limits.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/scaled_png_writer.h"

namespace tessaly::render::internal {
namespace {

// Everything the decoder of one picture may hold at once.
constexpr std::size_t kDecoderBudget = 256u << 20;
// Room before each block for its size, keeping the block aligned.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// An allocator that refuses past its budget (the decoder then fails
// cleanly); the decoder is handed the `base` member.
struct Budget {
  Jbig2Allocator base;
  std::size_t used = 0;
};

Budget& budget_of(Jbig2Allocator* allocator) { return *reinterpret_cast<Budget*>(allocator); }

std::size_t& block_size(void* block) { return *static_cast<std::size_t*>(block); }

void* budget_alloc(Jbig2Allocator* allocator, std::size_t size) {
  Budget& budget = budget_of(allocator);
  if (size > kDecoderBudget - budget.used) return nullptr;
  void* block = std::malloc(size + kBlockHeader);
  if (!block) return nullptr;
  block_size(block) = size;
  budget.used += size;
  return static_cast<char*>(block) + kBlockHeader;
}

void budget_free(Jbig2Allocator* allocator, void* p) {
  if (!p) return;
  void* block = static_cast<char*>(p) - kBlockHeader;
  budget_of(allocator).used -= block_size(block);
  std::free(block);
}

void* budget_realloc(Jbig2Allocator* allocator, void* p, std::size_t size) {
  if (!p) return budget_alloc(allocator, size);
  Budget& budget = budget_of(allocator);
  void* block = static_cast<char*>(p) - kBlockHeader;
  const std::size_t old = block_size(block);
  if (size > old && size - old > kDecoderBudget - budget.used) return nullptr;
  void* grown = std::realloc(block, size + kBlockHeader);
  if (!grown) return nullptr;
  block_size(grown) = size;
  budget.used = budget.used - old + size;
  return static_cast<char*>(grown) + kBlockHeader;
}

// Keeps the decoder's first fatal message.
void keep_fatal(void* data, const char* message, Jbig2Severity severity, std::uint32_t) {
  auto* error = static_cast<std::string*>(data);
  if (severity == JBIG2_SEVERITY_FATAL && error->empty() && message) *error = message;
}

struct ContextFree {
  void operator()(Jbig2Ctx* ctx) const { jbig2_ctx_free(ctx); }
};

bool has_file_header(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kHeader[] = {0x97, 'J', 'B', '2', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kHeader && std::memcmp(bytes.data(), kHeader, sizeof kHeader) == 0;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> jbig2_to_png(
    std::span<const std::uint8_t> bytes, PixelSize bound) {
  Budget budget{{budget_alloc, budget_free, budget_realloc}};
  std::string error;
  const auto failure = [&](std::string_view fallback) {
    return std::unexpected("解码失败: " + (error.empty() ? std::string(fallback) : error));
  };
  // A file begins with its header and carries its global segments itself;
  // bytes without the header are a bare segment stream.
  std::unique_ptr<Jbig2Ctx, ContextFree> ctx(jbig2_ctx_new(
      &budget.base, has_file_header(bytes) ? Jbig2Options{} : JBIG2_OPTIONS_EMBEDDED, nullptr,
      keep_fatal, &error));
  if (!ctx) return failure("cannot start the decoder");
  if (jbig2_data_in(ctx.get(), bytes.data(), bytes.size()) < 0) return failure("bad JBIG2 data");
  Jbig2Image* page = jbig2_page_out(ctx.get());
  if (!page) {
    // A stream that ends without its end-of-page segment.
    jbig2_complete_page(ctx.get());
    page = jbig2_page_out(ctx.get());
  }
  if (!page) return failure("no page in the picture");
  const auto release = [&](Jbig2Image* image) { jbig2_release_page(ctx.get(), image); };
  std::unique_ptr<Jbig2Image, decltype(release)> held(page, release);
  const std::uint64_t pixels = std::uint64_t{page->width} * page->height;
  if (pixels == 0) return failure("empty picture");
  if (pixels > limits::kMaxImagePixels) return std::unexpected(std::string("解码失败: picture too large"));

  auto png = ScaledPngWriter::start(page->width, page->height, PngWriter::Gray1, bound);
  if (!png) return std::unexpected("编码失败: " + png.error());
  // JBIG2 marks black with 1, a grey-level PNG white.
  std::vector<std::uint8_t> row(png->row_bytes());
  for (std::uint32_t y = 0; y < page->height; ++y) {
    const std::uint8_t* source = page->data + std::size_t{y} * page->stride;
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(~source[i]);
    if (auto written = png->write_row(row); !written) {
      return std::unexpected("编码失败: " + written.error());
    }
  }
  auto out = png->finish();
  if (!out) return std::unexpected("编码失败: " + out.error());
  return out;
}

}  // namespace tessaly::render::internal
