// File: silence.h
//
// Standard output and error written nowhere while a `Silence` lives: the
// lines the library and the viewer write are not a benchmark's. Google
// Benchmark writes its report after the benchmark function returns.
//
//   void render_all(benchmark::State& state) {
//     bench::Silence silence;
//     for (auto _ : state) ...;
//   }
#pragma once

#include <iostream>
#include <streambuf>

namespace bench {

// Drops what is written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class Silence {
 public:
  Silence() : out_(std::cout.rdbuf(&sink_)), err_(std::cerr.rdbuf(&sink_)) {}
  ~Silence() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  NullBuffer sink_;
  std::streambuf* out_;
  std::streambuf* err_;
};

}  // namespace bench
