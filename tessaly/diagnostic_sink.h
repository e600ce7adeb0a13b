// File: diagnostic_sink.h
//
// Where the library writes its diagnostic lines: the trail of what loading,
// saving, rendering and editing did, and the warnings about what a document
// lacks. By default they go to standard output and standard error, as a
// user at a terminal sees them; a test or an embedding hands its own
// streams.
//
//   std::ostringstream out, err;
//   auto doc = tessaly::document::LoadedDocument::load(bytes, tessaly::DiagnosticSink(out, err));
//   // out holds "OFD.xml: …" and the other trail lines, err "Warning: …"
//
// A line is written straight into its stream, piece by piece, as it would
// be on a terminal: the sink adds no buffering, prefix or line end of its
// own, and lines keep the order of each stream.
#pragma once

#include <iostream>
#include <ostream>

namespace tessaly {

// DiagnosticSink
//
// A pair of streams the caller owns, which must outlive every use of the
// sink (and of any document that keeps it). Copies write to the same
// streams.
class DiagnosticSink {
 public:
  DiagnosticSink(std::ostream& out, std::ostream& err) : out_(&out), err_(&err) {}

  // DiagnosticSink::standard()
  //
  // Standard output and standard error.
  static DiagnosticSink standard() { return {std::cout, std::cerr}; }

  // DiagnosticSink::out()
  //
  // The stream of the trail lines (what standard output gets by default).
  std::ostream& out() const { return *out_; }
  // DiagnosticSink::err()
  //
  // The stream of the warnings (what standard error gets by default).
  std::ostream& err() const { return *err_; }

  friend bool operator==(const DiagnosticSink&, const DiagnosticSink&) = default;

 private:
  std::ostream* out_;
  std::ostream* err_;
};

}  // namespace tessaly
