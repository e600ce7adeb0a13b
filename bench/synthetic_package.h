// File: synthetic_package.h
//
// Packages of any number of pages for the benchmarks, made from the pages of
// a real package: page i is a copy of the source's page i modulo its page
// count, and every page shares the source's resource files, fonts and
// images.
//
//   auto package = make_synthetic_package(1000, read("../shared/corpus/x.ofd"));
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tessaly/error.h"

namespace bench {

// make_synthetic_package()
//
// A package of `pages` pages built from `source`. The source's annotation
// index is left out. Fails when `source` does not open or names no page
// whose part is there.
tessaly::Result<std::vector<std::uint8_t>> make_synthetic_package(
    std::size_t pages, std::span<const std::uint8_t> source);

// builtin_source()
//
// A small package of two pages (text, paths, one font and one image) for
// when no real package is at hand.
std::vector<std::uint8_t> builtin_source();

}  // namespace bench
