// File: signature_binding.h
//
// The field tables of the signature list and of the stamps of a signature
// part. Only reading is bound: the library never rewrites these parts.
//
//   <Signatures><MaxSignId>2</MaxSignId>
//     <Signature ID="2" BaseLoc="/Doc_0/Signs/Sign_0/Signature.xml"/></Signatures>
//   <Signature><SignedInfo>…<StampAnnot ID="1" PageRef="1" Boundary="90 8 30 20"/>
//     …</SignedInfo><SignedValue>…</SignedValue></Signature>
#pragma once

#include <string_view>
#include <tuple>

#include "tessaly/content/signature.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"

namespace tessaly::xml {

// A list whose items may stand apart among the other children.
inline constexpr FieldOptions kScatteredItems{.presence = Presence::Defaulted, .merge = true};

template <>
struct Binding<SignatureRef> {
  static constexpr std::string_view name = "SignatureRef";
  static constexpr auto fields = std::tuple{
      field<&SignatureRef::id>("@ID", kLenient),
      field<&SignatureRef::base_loc>("@BaseLoc"),
  };
};

template <>
struct Binding<SignatureList> {
  static constexpr std::string_view name = "SignatureList";
  static constexpr auto fields = std::tuple{
      field<&SignatureList::signatures>("Signature", kScatteredItems),
  };
};

template <>
struct Binding<StampAnnot> {
  static constexpr std::string_view name = "StampAnnot";
  static constexpr auto fields = std::tuple{
      field<&StampAnnot::id>("@ID", kLenient),
      field<&StampAnnot::page_ref>("@PageRef"),
      field<&StampAnnot::boundary>("@Boundary", kLenient),
  };
};

template <>
struct Binding<SignedInfo> {
  static constexpr std::string_view name = "SignedInfo";
  static constexpr auto fields = std::tuple{
      field<&SignedInfo::stamp_annots>("StampAnnot", kScatteredItems),
  };
};

template <>
struct Binding<SignaturePart> {
  static constexpr std::string_view name = "SignaturePart";
  static constexpr auto fields = std::tuple{
      field<&SignaturePart::signed_info>("SignedInfo", kOptional),
  };
};

}  // namespace tessaly::xml
