#include "tessaly/document/paths.h"

#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

namespace tessaly::document {
namespace {

TEST(NormalizePathTest, GivesTheLookupForm) {
  struct Case {
    std::string_view path;
    std::string_view normal;
  };
  const Case cases[] = {
      {"Doc_0/Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
      {"/Doc_0//Res/./a.png", "Doc_0/Res/a.png"},
      {"Doc_0\\Pages\\..\\Res\\f.ttf", "Doc_0/Res/f.ttf"},
      {"../x", "x"},
      {"a/../../b/", "b"},
      {"", ""},
      {"/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_path(c.path), c.normal) << c.path;
}

// What get_parent_dir gives and writes.
std::pair<std::string, std::string> parent_and_lines(std::string_view path) {
  std::ostringstream out;
  std::ostringstream err;
  std::string parent = get_parent_dir(path, DiagnosticSink(out, err));
  EXPECT_EQ(err.str(), "");
  return {parent, out.str()};
}

TEST(GetParentDirTest, GivesTheFolderPrefix) {
  struct Case {
    std::string_view path;
    std::string_view parent;
    std::string_view lines;
  };
  const Case cases[] = {
      {"Doc_0/Document.xml", "Doc_0/",
       "get_parent_dir: Doc_0/Document.xml\nDoc_0 is extension\n"},
      {"Doc_0", "Doc_0/", "get_parent_dir: Doc_0\n"},
      {"a/b/", "a/b/", "get_parent_dir: a/b/\n"},
      {"a/b.c", "a/", "get_parent_dir: a/b.c\na is extension\n"},
      {"Document.xml", "/", "get_parent_dir: Document.xml\n is extension\n"},
      {"My Doc/a b.xml", "MyDoc/", "get_parent_dir: My Doc/a b.xml\nMyDoc is extension\n"},
      {"Doc.a", "/", "get_parent_dir: Doc.a\n is extension\n"},
      {"/", "", "get_parent_dir: /\n"},
      {"", "", "get_parent_dir: \n"},
      {"a/..", "a/../", "get_parent_dir: a/..\n"},
  };
  for (const auto& c : cases) {
    const auto [parent, lines] = parent_and_lines(c.path);
    EXPECT_EQ(parent, c.parent) << c.path;
    EXPECT_EQ(lines, c.lines) << c.path;
  }
}

TEST(ResolvePathTest, AbsolutePathsStartAtThePackageRoot) {
  EXPECT_EQ(resolve_path("Doc_0/", "Pages/Page_0/Content.xml"), "Doc_0/Pages/Page_0/Content.xml");
  EXPECT_EQ(resolve_path("Doc_0/", "/Doc_0/Signs/Signatures.xml"), "Doc_0/Signs/Signatures.xml");
  EXPECT_EQ(resolve_path("Doc_0/Res/", "\\Doc_0\\Res\\a.png"), "Doc_0/Res/a.png");
  EXPECT_EQ(resolve_path("", "OFD.xml"), "OFD.xml");
}

TEST(FolderTest, FoldersKeepBlanksAndDots) {
  struct Case {
    std::string_view path;
    std::string_view as_folder;
    std::string_view folder_of;
  };
  const Case cases[] = {
      {"Doc_0/Document.xml", "Doc_0/Document.xml/", "Doc_0/"},
      {"/My Doc.v2\\Annots\\Annotations.xml", "My Doc.v2/Annots/Annotations.xml/", "My Doc.v2/Annots/"},
      {"Res", "Res/", ""},
      {"Res/", "Res/", "Res/"},
      {"", "", ""},
      {"/", "", ""},
      {"../Doc_0/./x", "Doc_0/x/", "Doc_0/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(as_folder(c.path), c.as_folder) << c.path;
    EXPECT_EQ(folder_of(c.path), c.folder_of) << c.path;
  }
}

TEST(XmlPartTest, NamesEndingInXmlInAnyCase) {
  for (std::string_view name : {"OFD.xml", "Doc_0/Document.XML", "a/b.Xml", ".xml"}) EXPECT_TRUE(is_xml_part(name)) << name;
  for (std::string_view name : {"xml", "a.xsl", "Doc_0/Res/font.ttf", "a.xml/", "a.xmlx", "a_xml"}) {
    EXPECT_FALSE(is_xml_part(name)) << name;
  }
}

}  // namespace
}  // namespace tessaly::document
