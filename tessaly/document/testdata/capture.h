// File: capture.h
//
// Test support: the lines the library writes into a sink of string streams
// (`Lines`), and what it writes on standard output and standard error while
// a capture lives (`Capture`), for a document loaded with the standard sink.
//
//   Lines lines;
//   auto doc = LoadedDocument::load(bytes, lines.sink());  // `lines` outlives `doc`
//   EXPECT_EQ(lines.err_lines(), std::vector<std::string>{...});
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/diagnostic_sink.h"

namespace tessaly::document::testing {

// The text of `text`, split into lines without their line feeds.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

class Lines {
 public:
  Lines() = default;
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  // A sink writing into this; valid while this lives.
  DiagnosticSink sink() { return {out_text_, err_text_}; }
  std::vector<std::string> out_lines() const { return split_lines(out_text_.str()); }
  std::vector<std::string> err_lines() const { return split_lines(err_text_.str()); }
  // Forgets what was written so far.
  void clear() {
    out_text_.str({});
    err_text_.str({});
  }

 private:
  std::ostringstream out_text_;
  std::ostringstream err_text_;
};

class Capture {
 public:
  Capture() : out_(std::cout.rdbuf(out_text_.rdbuf())), err_(std::cerr.rdbuf(err_text_.rdbuf())) {}
  ~Capture() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<std::string> out_lines() const { return split_lines(out_text_.str()); }
  std::vector<std::string> err_lines() const { return split_lines(err_text_.str()); }

 private:
  std::ostringstream out_text_;
  std::ostringstream err_text_;
  std::streambuf* out_;
  std::streambuf* err_;
};

}  // namespace tessaly::document::testing
