// File: signature.h
//
// What the library reads of a document's signatures: the signature list
// (Signatures.xml) and, of each signature part, the stamps it places on
// pages. Signed values, seals and references stay in their parts, which a
// save writes back byte for byte; the renderer only reports the stamps it
// cannot draw (their pictures live inside the signed value).
//
//   tessaly::Result<tessaly::SignatureList> list =
//       tessaly::xml::from_xml<tessaly::SignatureList>(text);
//   for (const tessaly::SignatureRef& ref : list->signatures) ...
#pragma once

#include <string>
#include <vector>

namespace tessaly {

// SignatureRef
//
// One entry of the signature list: the path of its signature part, from
// the package root when it begins with "/", else from the list's folder.
struct SignatureRef {
  std::string id;
  std::string base_loc;
  friend bool operator==(const SignatureRef&, const SignatureRef&) = default;
};

// SignatureList
//
// The record of Signatures.xml (root element "Signatures").
struct SignatureList {
  std::vector<SignatureRef> signatures;
  friend bool operator==(const SignatureList&, const SignatureList&) = default;
};

// StampAnnot
//
// Where a signature shows its stamp: on the page whose page reference ID is
// `page_ref`, in the box `boundary` (four numbers, millimetres).
struct StampAnnot {
  std::string id;
  std::string page_ref;
  std::string boundary;
  friend bool operator==(const StampAnnot&, const StampAnnot&) = default;
};

struct SignedInfo {
  std::vector<StampAnnot> stamp_annots;
  friend bool operator==(const SignedInfo&, const SignedInfo&) = default;
};

// SignaturePart
//
// The record of one signature part (root element "Signature").
struct SignaturePart {
  SignedInfo signed_info;
  friend bool operator==(const SignaturePart&, const SignaturePart&) = default;
};

}  // namespace tessaly
