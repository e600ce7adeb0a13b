// Where a path's line reaches, whatever box it was given.
#include "tessaly/render/path_extent.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tessaly::render {
namespace {

PathObject path(std::string boundary, std::string data, std::optional<Matrix> ctm = std::nullopt,
                std::optional<double> line_width = std::nullopt) {
  PathObject object = PathObject::make();
  object.boundary = std::move(boundary);
  object.abbreviated_data = std::move(data);
  object.ctm = std::move(ctm);
  object.line_width = line_width;
  return object;
}

void expect_near(const Boundary& actual, const Boundary& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.width, expected.width, 1e-9);
  EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(PathExtent, TheLineNotTheBoxWidenedByHalfTheLineWidth) {
  const double half = kDefaultLineWidth / 2;
  // A short line in a page-sized box, as page layouts write it.
  expect_near(*path_extent(path("0 0 210 297", "M 10 10 L 10 50")), {10 - half, 10 - half, 2 * half, 40 + 2 * half});
  // Placed by its box, scaled by its transform (the width with it).
  expect_near(*path_extent(path("5 6 50 50", "M 0 0 L 10 0", Matrix::make(2, 0, 0, 2, 0, 0), 1)), {4, 5, 22, 2});
  // Control points and arc radii count.
  expect_near(*path_extent(path("0 0 100 100", "M 0 0 B 0 30 20 30 20 0", std::nullopt, 0)), {0, 0, 20, 30});
  expect_near(*path_extent(path("0 0 100 100", "M 10 50 A 5 5 0 0 1 20 50", std::nullopt, 0)), {10, 45, 15, 10});
  // No outline at all: nothing reached but the path's origin.
  expect_near(*path_extent(path("7 8 10 10", "")), {7, 8, 0, 0});
}

TEST(PathExtent, ABoxOrDataThatDoesNotReadFails) {
  EXPECT_FALSE(path_extent(path("0 0 10", "M 0 0 L 1 1")));
  EXPECT_FALSE(path_extent(path("0 0 10 10", "M 0 0 L")));
  EXPECT_FALSE(path_extent(path("0 0 10 10", "M 0 0 L 1e308 0", Matrix::make(10, 0, 0, 10, 0, 0))));
}

}  // namespace
}  // namespace tessaly::render
