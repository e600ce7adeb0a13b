#include "tessaly/render/backend_factory.h"

#include "tessaly/render/svg_backend.h"

namespace tessaly::render {

Result<std::unique_ptr<RenderBackend>> create_backend(BackendType kind,
                                                      const RenderOptions& options) {
  switch (kind) {
    case BackendType::Svg:
      return std::make_unique<svg::SvgBackend>(options);
    case BackendType::Skia:
      return std::unexpected(
          OfdError::feature_not_enabled("render-skia", "请启用render-skia特性以使用Skia后端"));
    case BackendType::Cairo:
      return std::unexpected(OfdError::unsupported_backend("Cairo", "Cairo后端尚未实现"));
    case BackendType::Bitmap:
      return std::unexpected(
          OfdError::unsupported_backend("Bitmap", "位图渲染需要Skia后端，请启用render-skia特性"));
    case BackendType::Pdf:
      return std::unexpected(OfdError::unsupported_backend("PDF", "PDF后端尚未实现"));
    case BackendType::WebGpu:
      return std::unexpected(OfdError::unsupported_backend("WebGPU", "WebGPU后端尚未实现"));
    case BackendType::Custom:
      return std::unexpected(OfdError::unsupported_backend("Custom", "自定义后端需要手动实现"));
  }
  return std::unexpected(OfdError::unsupported_backend("Custom", "自定义后端需要手动实现"));
}

}  // namespace tessaly::render
