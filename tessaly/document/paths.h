// File: paths.h
//
// Package paths: the lookup form of a path, the folder prefix of a path, and
// the joining of a folder with a path taken from the package.
//
//   normalize_path("/Doc_0//Res/./a.png");            // "Doc_0/Res/a.png"
//   get_parent_dir("Doc_0/Document.xml");             // "Doc_0/"
//   resolve_path("Doc_0/", "Pages/Page_0/Content.xml");  // "Doc_0/Pages/Page_0/Content.xml"
#pragma once

#include <string>
#include <string_view>

#include "tessaly/diagnostic_sink.h"

namespace tessaly::document {

// normalize_path()
//
// Backslashes become slashes; empty and "." components are dropped; ".."
// drops the component before it (nothing when there is none). The result
// never begins or ends with "/".
std::string normalize_path(std::string_view path);

// get_parent_dir()
//
// The folder prefix of a path, ending in "/" (or empty): trailing
// separators and every blank are removed, and a last component that has an
// extension is dropped. Writes "get_parent_dir: " and the path on the
// sink's output, and a second line ending in " is extension" when it drops
// one.
std::string get_parent_dir(std::string_view path, const DiagnosticSink& sink);

// resolve_path()
//
// The package path of `path` written inside a part whose folder prefix is
// `folder`: a path that begins with "/" (or "\") is taken from the package
// root, any other is appended to the folder. The result is normalised.
std::string resolve_path(std::string_view folder, std::string_view path);

// as_folder()
//
// `path` taken as a folder: normalised and ending in "/", or empty for the
// package root.
//
//   as_folder("/Doc_0\\Res");  // "Doc_0/Res/"
std::string as_folder(std::string_view path);

// folder_of()
//
// The folder holding the file `path` names, as `as_folder` gives it. Unlike
// `get_parent_dir` it keeps blanks and takes the last component for the
// file's name whatever it looks like.
//
//   folder_of("My Doc/Annots/Annotations.xml");  // "My Doc/Annots/"
std::string folder_of(std::string_view path);

// is_xml_part()
//
// True for the name of an XML part: one ending in ".xml", in any letter
// case.
bool is_xml_part(std::string_view path);

}  // namespace tessaly::document
