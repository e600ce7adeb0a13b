// File: diagnostics.h
//
// The texts of the diagnostic lines package access writes while it loads
// and saves a document, each kept once. A line is its prefix followed by
// what it names; nothing reads them back.
#pragma once

#include <string_view>

namespace tessaly::document::diagnostics {

// Standard output, loading.
inline constexpr std::string_view kOfdXml = "OFD.xml: ";
inline constexpr std::string_view kDocumentXml = "Document.xml: ";
inline constexpr std::string_view kPagePath = "Page path: ";
inline constexpr std::string_view kPage = "Page: ";
inline constexpr std::string_view kPublicRes = "PublicRes: ";
inline constexpr std::string_view kBaseLoc = "BaseLoc: ";
inline constexpr std::string_view kFontPath = "Font path: ";
inline constexpr std::string_view kImagePath = "Image path: ";
inline constexpr std::string_view kFontFailed = "Warning: Failed to load font '";
inline constexpr std::string_view kImageFailed = "Warning: Failed to load image '";
inline constexpr std::string_view kFailedBecause = "': ";
inline constexpr std::string_view kUsingPlaceholder = ", using placeholder";
inline constexpr std::string_view kLoadPages = "load_pages:";
inline constexpr std::string_view kAnnotation = "Annotation: ";

// Standard error, loading.
inline constexpr std::string_view kPageMissing = "警告：页面文件不存在 ";
inline constexpr std::string_view kAnnotationsFailed = "Warning: Failed to load annotations '";
inline constexpr std::string_view kSkipped = ", skipped";
inline constexpr std::string_view kEmptyDocId = "Warning: OFD.xml has an empty DocID; opening anyway";
inline constexpr std::string_view kNoDocId = "Warning: OFD.xml has no DocID; opening anyway";
// "Warning: Failed to read '<part>': <error>, left out": a resource file,
// template page or annotation index the document opens without.
inline constexpr std::string_view kPartFailed = "Warning: Failed to read '";
inline constexpr std::string_view kLeftOut = ", left out";
// "Warning: Failed to read '<part>': <error>, its page shows the error": a
// page content part the document opens with an empty page in its place.
inline constexpr std::string_view kShownOnItsPage = ", its page shows the error";
// "Warning: Failed to read <element>[ ID=<id>] in '<part>': <reason>, left out"
inline constexpr std::string_view kElementFailed = "Warning: Failed to read ";
inline constexpr std::string_view kWithId = " ID=";
inline constexpr std::string_view kInPart = " in '";
// "Warning: No page area for '<part>'; drawn as A4, 210 × 297 mm"
inline constexpr std::string_view kNoPageArea = "Warning: No page area for '";
inline constexpr std::string_view kDrawnAsA4 = "'; drawn as A4, 210 × 297 mm";
// "Warning: Area without PhysicalBox in '<part>'; using its ApplicationBox"
// (or "the document's page area")
inline constexpr std::string_view kNoPhysicalBox = "Warning: Area without PhysicalBox in '";
inline constexpr std::string_view kUsingApplicationBox = "'; using its ApplicationBox";
inline constexpr std::string_view kUsingDocumentBox = "'; using the document's page area";
// "Warning: MultiMedia <id> in '<part>' names no MediaFile; drawn as nothing"
inline constexpr std::string_view kNoMediaFile = "Warning: MultiMedia ";
inline constexpr std::string_view kNamesNoFile = "' names no MediaFile; drawn as nothing";

// Standard error, editing: "Warning: IDs not looked for in '<part>':
// <error>", for an XML part whose IDs the first edit that numbers did not
// read, as reading it went past what a load may unpack.
inline constexpr std::string_view kIdsNotSought = "Warning: IDs not looked for in '";

// Standard error, editing: "Warning: Nothing added: no unit ID is left
// above <n>", when an edit that adds a page, an annotation or a resource is
// refused.
inline constexpr std::string_view kNothingAdded = "Warning: Nothing added: ";

// Standard output, saving.
inline constexpr std::string_view kCreateArchive = "create archive ";
inline constexpr std::string_view kWritingFile = "Writing file: ";

}  // namespace tessaly::document::diagnostics
