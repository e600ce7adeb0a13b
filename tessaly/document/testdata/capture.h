// File: capture.h
//
// Test support: what the library writes on standard output and standard
// error while a capture lives.
//
//   Capture capture;
//   auto doc = LoadedDocument::load(bytes);
//   EXPECT_EQ(capture.err_lines(), std::vector<std::string>{...});
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace tessaly::document::testing {

class Capture {
 public:
  Capture() : out_(std::cout.rdbuf(out_text_.rdbuf())), err_(std::cerr.rdbuf(err_text_.rdbuf())) {}
  ~Capture() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<std::string> out_lines() const { return lines(out_text_.str()); }
  std::vector<std::string> err_lines() const { return lines(err_text_.str()); }

 private:
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  std::ostringstream out_text_;
  std::ostringstream err_text_;
  std::streambuf* out_;
  std::streambuf* err_;
};

}  // namespace tessaly::document::testing
