// Tests of the field-table engine itself, on small records made for them.
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/internal/debug.h"
#include "tessaly/xml/internal/document_impl.h"

using tessaly::xml::internal::debug_text;

namespace tessaly::xml::testing {

// Cap values are read and written as the names in EnumNames<Cap>, matched exactly: "round" is
// refused.
enum class Cap { Butt, Round };

// Note takes an attribute and its element text through the "$value" row. Unknown content goes to
// extras.
struct Note {
  std::optional<std::string> name;
  std::string text;
  Extras extras;
  friend bool operator==(const Note&, const Note&) = default;
};

// Style is flattened into Dot, so its attributes sit on the Dot element itself. Its binding has no
// extras.
struct Style {
  std::string font;
  std::optional<std::string> size;
  friend bool operator==(const Style&, const Style&) = default;
};

// Declared early because Group holds a vector of Figure while Figure holds a Group.
struct Figure;

struct Dot {
  std::string id;
  std::optional<double> x;
  std::optional<bool> fill;
  std::optional<Cap> cap;
  Style style;
  Extras extras;
  friend bool operator==(const Dot&, const Dot&) = default;
};

// Group nests figures to any depth through "$value". BoundsNesting shows that reading stops it at
// 64 levels.
struct Group {
  std::string id;
  std::vector<Figure> shapes;
  friend bool operator==(const Group&, const Group&) = default;
};

// The alternative is chosen by the element name, through the names in VariantBinding<Figure>.
struct Figure {
  std::variant<Dot, Group> value;
  friend bool operator==(const Figure&, const Figure&) = default;
};

struct Figures {
  std::vector<Figure> items;
  friend bool operator==(const Figures&, const Figures&) = default;
};

// Bag is the record that the Root row with merge set joins across repeated Bag elements.
struct Bag {
  std::vector<std::string> items;
  friend bool operator==(const Bag&, const Bag&) = default;
};

// Appends the items of a later Bag after those already read. So <Bag>a</Bag>, then Count, then
// <Bag>b</Bag> gives {a, b}, as MergesRepeatedRecordsWhereAsked checks.
void merge_into(Bag& into, Bag&& from) {
  into.items.insert(into.items.end(), from.items.begin(), from.items.end());
}

// Two members, location and notes, share the element name Notes. components must receive exactly
// four c elements.
struct Root {
  std::string version;
  std::optional<std::string> kind;
  std::optional<std::string> title;
  std::optional<std::string> location;
  std::optional<std::vector<Note>> notes;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::array<double, 4>> components;
  std::optional<std::uint32_t> count;
  std::optional<Bag> bag;
  std::optional<Figures> shapes;
  Extras extras;
  friend bool operator==(const Root&, const Root&) = default;
};

}  // namespace tessaly::xml::testing

namespace tessaly::xml {
using namespace testing;

template <>
struct EnumNames<Cap> {
  // Entry i names the enumerator with value i, so the order must follow the enum.
  static constexpr std::array<std::string_view, 2> names{"Butt", "Round"};
};

template <>
struct Binding<Note> {
  static constexpr std::string_view name = "Note";
  // "$value" text is required here, so a Note whose text is blank fails to read.
  static constexpr auto fields = std::tuple{
      field<&Note::name>("@Name", kOptional),
      field<&Note::text>("$value"),
  };
  static constexpr auto extras = &Note::extras;
};

template <>
struct Binding<Style> {
  static constexpr std::string_view name = "Style";
  static constexpr auto fields = std::tuple{
      field<&Style::font>("@Font"),
      field<&Style::size>("@Size", kOptional),
  };
};

template <>
struct Binding<Dot> {
  static constexpr std::string_view name = "Dot";
  // flatten places Style's @Font and @Size where it stands in the table, so written attributes
  // come as ID, X, Font, Fill. A Size that is absent is not written.
  static constexpr auto fields = std::tuple{
      field<&Dot::id>("@ID"),
      field<&Dot::x>("@X", kOptional),
      flatten<&Dot::style>(),
      field<&Dot::fill>("@Fill", kOptional),
      field<&Dot::cap>("Cap", kOptional),
  };
  static constexpr auto extras = &Dot::extras;
};

template <>
struct Binding<Group> {
  static constexpr std::string_view name = "Group";
  // Group's children are all figures; text among them is refused as the variant `$text`.
  static constexpr auto fields = std::tuple{
      field<&Group::id>("@ID"),
      field<&Group::shapes>("$value", kDefaulted),
  };
};

template <>
struct VariantBinding<Figure> {
  // Entry i is the element name of the variant's alternative i.
  static constexpr std::array<std::string_view, 2> names{"Dot", "Group"};
};

template <>
struct Binding<Figures> {
  static constexpr std::string_view name = "Figures";
  static constexpr auto fields = std::tuple{field<&Figures::items>("$value", kDefaulted)};
};

template <>
struct Binding<Bag> {
  static constexpr std::string_view name = "Bag";
  static constexpr auto fields = std::tuple{field<&Bag::items>("Item", kDefaulted)};
};

template <>
struct Binding<Root> {
  static constexpr std::string_view name = "Root";
  static constexpr std::string_view root = "Root";
  // Kind absent is still written, as Kind="", and reads back as an empty string. A text-only Notes
  // fills location, while one with attributes goes to notes. Tags reads both the container form
  // and one element per tag. The lowercase c is written without the ofd prefix, because only names
  // that start with a capital followed by a letter or digit get it.
  static constexpr auto fields = std::tuple{
      field<&Root::version>("@Version"),
      field<&Root::kind>("@Kind", kWrittenEmpty),
      field<&Root::title>("Title", kOptional),
      field<&Root::location>("Notes", {.presence = Presence::Optional, .shape = Shape::TextOnly}),
      field<&Root::notes>("Notes", kOptional),
      field<&Root::tags>("Tags", {.presence = Presence::Optional, .container_item = "Tag"}),
      field<&Root::components>("c", kOptional),
      field<&Root::count>("Count", kOptional),
      field<&Root::bag>("Bag", {.presence = Presence::Optional, .merge = true}),
      field<&Root::shapes>("Shapes", kOptional),
  };
  static constexpr auto extras = &Root::extras;
};

namespace testing {
namespace {

// Reads into Root whatever the name of the root element; the tests use R as well.
Result<Root> read(std::string_view text) { return from_xml<Root>(text); }

std::string error_of(std::string_view text) {
  auto root = read(text);
  if (root) return "(read)";
  return root.error().display();
}

constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";

// Attributes and children come out in table order. Title escapes <, >, & and '. The doubles are
// written as 1, 0.5 and 0. Optionals that are empty, other than Kind, are left out. The empty
// Group closes itself.
TEST(EngineTest, WritesTableOrderPrefixesAndNamespace) {
  Root root;
  root.version = "1.0";
  root.title = "A <b> & 'c'";
  root.tags = std::vector<std::string>{"x", "y"};
  root.components = std::array<double, 4>{1, 0.5, 0, 0};
  Dot dot;
  dot.id = "d1";
  dot.x = 2.0;
  dot.style.font = "F1";
  dot.fill = true;
  dot.cap = Cap::Round;
  root.shapes.emplace();
  root.shapes->items.push_back(Figure{dot});
  root.shapes->items.push_back(Figure{Group{"g1", {}}});
  auto xml = to_xml(root);
  ASSERT_TRUE(xml);
  EXPECT_EQ(*xml,
            R"(<?xml version="1.0" encoding="UTF-8"?>)"
            R"(<ofd:Root xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" Kind="">)"
            R"(<ofd:Title>A &lt;b&gt; &amp; &apos;c&apos;</ofd:Title>)"
            R"(<ofd:Tags><ofd:Tag>x</ofd:Tag><ofd:Tag>y</ofd:Tag></ofd:Tags>)"
            R"(<c>1</c><c>0.5</c><c>0</c><c>0</c>)"
            R"(<ofd:Shapes><ofd:Dot ID="d1" X="2" Font="F1" Fill="true"><ofd:Cap>Round</ofd:Cap></ofd:Dot>)"
            R"(<ofd:Group ID="g1"/></ofd:Shapes></ofd:Root>)");
  auto back = read(*xml);
  ASSERT_TRUE(back) << back.error().display();
  // Kind was written as Kind="", so it reads back present and empty.
  root.kind = "";  // written empty, read back present and empty
  EXPECT_EQ(*back, root);
}

// A part written again keeps the namespace its producer gave it.
TEST(EngineTest, WritesTheNamespaceAPartWasReadIn) {
  struct Case {
    std::string_view text;
    std::optional<std::string> name_space;
  };
  // Covered: a prefixed root takes its prefix's binding, with spaces around '=' and single quotes
  // allowed; an unprefixed root takes the default namespace even when ofd is declared; a prefixed
  // root with only a default declared gives nothing; a declaration on an inner element is ignored;
  // no root, or an unclosed value, gives nothing.
  const Case cases[] = {
      {R"(<?xml version="1.0"?><ofd:Root xmlns:ofd="http://www.ofdspec.org" Version="1"/>)", "http://www.ofdspec.org"},
      {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- made by hand --><!DOCTYPE x>\n"
       "<ofd:Root\tVersion = '1' xmlns:x=\"urn:x\" xmlns:ofd = 'http://www.ofdspec.org/2016'>",
       "http://www.ofdspec.org/2016"},
      {R"(<Root xmlns="urn:default" xmlns:ofd="urn:other"/>)", "urn:default"},
      {R"(<ofd:Root xmlns="urn:default"/>)", std::nullopt},
      {R"(<Root Version="1"><ofd:Title xmlns:ofd="urn:inner"/></Root>)", std::nullopt},
      {"no markup", std::nullopt},
      {R"(<ofd:Root xmlns:ofd="unclosed)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(root_namespace(c.text), c.name_space) << c.text;

  Root root;
  root.version = "1";
  // The namespace passed in is written as is on the root start tag.
  EXPECT_EQ(to_xml(root, "http://www.ofdspec.org").value(),
            R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Root xmlns:ofd="http://www.ofdspec.org" Version="1" Kind=""/>)");
}

// The role of a part is the name of its root element, found past the
// declaration, comments and a doctype, whatever its prefix.
TEST(EngineTest, NamesTheRootElementOfAPart) {
  struct Case {
    std::string_view text;
    std::optional<std::string> name;
  };
  // A tag inside a comment is skipped. Any prefix is dropped, and a newline may come before "/>".
  // An unclosed comment, or a space right after '<', yields no name.
  const Case cases[] = {
      {R"(<?xml version="1.0"?><ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">)", "Document"},
      {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- <ofd:Page> --><!DOCTYPE x>\n<Res BaseLoc=\"Res\"/>", "Res"},
      {"<x:PageAnnot\n/>", "PageAnnot"},
      {"<ofd:Annotations>", "Annotations"},
      {"no markup", std::nullopt},
      {"<!-- unclosed <ofd:Page>", std::nullopt},
      {"< ofd:Page/>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(root_name(c.text), c.name) << c.text;
}

// The root's name and prefix are not checked, and x: comes off every element. Title text is
// trimmed and "+7" reads as 7. Extra keeps its decoded value, while xmlns:x is not kept. Unknown
// is kept as text, with its CDATA turned into escaped text. Anything after the root element is
// ignored.
TEST(EngineTest, ReadsAnyPrefixAnyRootNameAndKeepsWhatItDoesNotKnow) {
  auto root = read(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><x:Whatever xmlns:x=\"urn:other\" Version=\"2\" "
      "Extra=\"a&amp;b\"><x:Title> t </x:Title><Unknown A=\"1\"><Inner><![CDATA[<z>]]></Inner>"
      "</Unknown><Count>+7</Count></x:Whatever>trailing <junk");
  ASSERT_TRUE(root) << root.error().display();
  EXPECT_EQ(root->version, "2");
  EXPECT_EQ(root->title, "t");
  EXPECT_EQ(root->count, 7u);
  ASSERT_EQ(root->extras.attributes().size(), 1u);
  EXPECT_EQ(root->extras.attributes()[0], (std::pair<std::string, std::string>{"Extra", "a&b"}));
  ASSERT_EQ(root->extras.elements().size(), 1u);
  EXPECT_EQ(root->extras.elements()[0], R"(<Unknown A="1"><Inner>&lt;z&gt;</Inner></Unknown>)");
  auto xml = to_xml(*root);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find(R"(Extra="a&amp;b")"), std::string::npos);
  EXPECT_NE(xml->find(R"(<ofd:Unknown A="1"><ofd:Inner>&lt;z&gt;</ofd:Inner></ofd:Unknown>)"),
            std::string::npos);
  root->kind = "";  // written empty
  EXPECT_EQ(read(*xml).value(), *root);
}

TEST(EngineTest, ReadsBothFormsOfContainersAndLocations) {
  // Tags repeated as single elements form the list. A Notes with an attribute cannot be a
  // location, so it fills notes.
  auto items = read(R"(<R Version="1"><Tags>a</Tags><Tags>b</Tags><Notes Name="n">v</Notes></R>)");
  ASSERT_TRUE(items) << items.error().display();
  EXPECT_EQ(items->tags, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(items->notes);
  EXPECT_EQ((*items->notes)[0].text, "v");
  EXPECT_FALSE(items->location);

  // The Tag container gives the same list, and a text-only Notes goes to location with notes left
  // empty.
  auto container = read(R"(<R Version="1"><Tags><Tag>a</Tag><Tag>b</Tag></Tags><Notes>/x.xml</Notes></R>)");
  ASSERT_TRUE(container) << container.error().display();
  EXPECT_EQ(container->tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(container->location, "/x.xml");
  EXPECT_FALSE(container->notes);
}

TEST(EngineTest, MergesRepeatedRecordsWhereAsked) {
  auto root = read(R"(<R Version="1"><Bag><Item>a</Item></Bag><Count>1</Count><Bag><Item>b</Item></Bag></R>)");
  ASSERT_TRUE(root) << root.error().display();
  EXPECT_EQ(root->bag->items, (std::vector<std::string>{"a", "b"}));
}

TEST(EngineTest, FailsWithTheBindingMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // Rows that do not merge report a second run as a duplicate, even with Title in between. Three c
  // give a length error, while a fifth c is a duplicate. -1 has an invalid digit for an unsigned
  // count. Text among figures names the variant `$text`. Text and a child in Notes clash on
  // $value. &nbsp; is no predefined XML entity.
  const Case cases[] = {
      {R"(<R/>)", "missing field `@Version`"},
      {R"(<R Version="1"><Title/><Title/></R>)", "duplicate field `Title`"},
      {R"(<R Version="1"><Tags>a</Tags><Title/><Tags>b</Tags></R>)", "duplicate field `Tags`"},
      {R"(<R Version="1"><c>1</c><c>2</c><c>3</c></R>)",
       "invalid length 3, expected an array of length 4"},
      {R"(<R Version="1"><c>1</c><c>2</c><c>3</c><c>4</c><c>5</c></R>)", "duplicate field `c`"},
      {R"(<R Version="1"><Count>-1</Count></R>)", "invalid digit found in string"},
      {R"(<R Version="1"><Count>4294967296</Count></R>)", "number too large to fit in target type"},
      {R"(<R Version="1"><Shapes><Dot ID="a" Font="f" Fill=""/></Shapes></R>)",
       "Invalid boolean value ''"},
      {R"(<R Version="1"><Shapes><Dot ID="a"/></Shapes></R>)", "missing field `@Font`"},
      {R"(<R Version="1"><Shapes><Dot Font="f"/></Shapes></R>)", "missing field `@ID`"},
      {R"(<R Version="1"><Shapes><Dot ID="a" Font="f"><Cap>round</Cap></Dot></Shapes></R>)",
       "unknown variant `round`, expected `Butt` or `Round`"},
      {R"(<R Version="1"><Shapes><Layer/></Shapes></R>)",
       "unknown variant `Layer`, expected `Dot` or `Group`"},
      {R"(<R Version="1"><Shapes><Dot ID="a" Font="f"/>word</Shapes></R>)",
       "unknown variant `$text`, expected `Dot` or `Group`"},
      {R"(<R Version="1"><Notes Name="n">a<b/></Notes></R>)", "duplicate field `$value`"},
      {R"(<R Version="1"><Title><b/></Title></R>)", "unexpected start tag `<b>` where text is expected"},
      {R"(<R Version="1" Version="2"/>)", "duplicate attribute `Version`"},
      {R"(<R Version="&nbsp;"/>)", "unknown entity reference `&nbsp;`"},
      {R"(<R Version="1"><Title>)", "Start-end tags mismatch at offset 21"},
      {R"()", "No document element found at offset 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), std::string(kPrefix) + std::string(c.message)) << c.text;
  }
}

TEST(EngineTest, TextRulesForContentAndAttributes) {
  // The attribute keeps " 1 ". Note text of one blank is no text, so its required "$value" is
  // missing.
  auto root = read(R"(<R Version=" 1 " Kind=""><Title>  </Title><Notes Name="a"> </Notes></R>)");
  // An attribute keeps its spaces; blank element text is no text, so a
  // required "$value" text is missing.
  EXPECT_FALSE(root);
  EXPECT_EQ(root.error().display(), std::string(kPrefix) + "missing field `$value`");
  auto cdata = read(R"(<R Version=" 1 "><Notes Name="a"><![CDATA[ x ]]></Notes><Title>  </Title></R>)");
  ASSERT_TRUE(cdata) << cdata.error().display();
  EXPECT_EQ(cdata->version, " 1 ");
  EXPECT_EQ((*cdata->notes)[0].text, " x ");
  // A blank Title is present and reads as an empty string. CDATA keeps its blanks.
  EXPECT_EQ(cdata->title, "");
}

TEST(EngineTest, WhiteSpaceInValuesSurvivesAnyXmlReader) {
  Root root;
  root.version = "a\tb\nc\rd";
  root.title = "line\r\nnext";
  auto xml = to_xml(root);
  ASSERT_TRUE(xml);
  // Tab, LF and CR in an attribute are written as character references, so attribute normalization
  // cannot turn them into spaces. In element text only the CR needs one.
  EXPECT_NE(xml->find(R"(Version="a&#9;b&#10;c&#13;d")"), std::string::npos);
  EXPECT_NE(xml->find("line&#13;\nnext"), std::string::npos);
  auto back = read(*xml);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, root.version);
  EXPECT_EQ(back->title, root.title);
}

TEST(EngineTest, BlanksAtTheEndsOfTrimmedTextSurviveWritingAndReading) {
  Root root;
  root.version = "1";
  root.title = "  two spaces, a tab\t";
  root.notes = std::vector<Note>{{"n", " x ", {}}, {"m", " ", {}}};
  auto xml = to_xml(root);
  ASSERT_TRUE(xml);
  // Blanks at the ends of element text are written as references, so the trimming done on reading
  // keeps them. This holds even for a text of one blank.
  EXPECT_NE(xml->find("<ofd:Title>&#32;&#32;two spaces, a tab&#9;</ofd:Title>"), std::string::npos)
      << *xml;
  auto back = read(*xml);
  ASSERT_TRUE(back) << back.error().display();
  root.kind = "";  // written empty
  EXPECT_EQ(*back, root);
  // Layout blanks around text are still trimmed.
  EXPECT_EQ(read("<R Version=\"1\"><Title>\n  &#32;a&amp;b  \n</Title></R>")->title, " a&b");
}

// Reading takes one prefix off every element name, so a kept element still
// named with it must be written with it once more to read back the same.
TEST(EngineTest, KeptElementsStillNamedWithThePrefixReadBackTheSame) {
  // One prefix comes off each element name, so ofd:ofd:Odd is kept as ofd:Odd, and Even loses its
  // prefix entirely.
  auto root = read(R"(<R Version="1"><ofd:ofd:Odd><ofd:ofd:x/><ofd:Even/></ofd:ofd:Odd></R>)");
  ASSERT_TRUE(root) << root.error().display();
  ASSERT_EQ(root->extras.elements().size(), 1u);
  EXPECT_EQ(root->extras.elements()[0], "<ofd:Odd><ofd:x/><Even/></ofd:Odd>");
  auto xml = to_xml(*root);
  ASSERT_TRUE(xml);
  // Writing adds ofd: again to each kept name that starts with a capital, so a second read gives
  // the same extras and a second write gives the same text.
  EXPECT_NE(xml->find("<ofd:ofd:Odd><ofd:ofd:x/><ofd:Even/></ofd:ofd:Odd>"), std::string::npos)
      << *xml;
  auto back = read(*xml);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back->extras, root->extras);
  EXPECT_EQ(to_xml(*back).value(), *xml);
}

// A value that did not come from XML (JSON may give one) can hold U+0000,
// which no XML text can: it is left out, and the part still reads.
TEST(EngineTest, NulCharactersAreLeftOutSoThePartReads) {
  Root root;
  // The NUL is dropped on writing, so the value reads back as "1 2".
  root.version = std::string("1\0 2", 4);
  root.title = std::string("a\0b", 3);
  auto xml = to_xml(root);
  ASSERT_TRUE(xml);
  EXPECT_EQ(xml->find('\0'), std::string::npos);
  auto back = read(*xml);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back->version, "1 2");
  EXPECT_EQ(back->title, "ab");
}

TEST(EngineTest, DebugTextNamesEveryRow) {
  Root root;
  root.version = "1.0";
  root.count = 3;
  root.shapes.emplace();
  root.shapes->items.push_back(Figure{Group{"g", {}}});
  // Every row is listed by its table name in table order, both Notes rows included, with None for
  // an absent optional.
  EXPECT_EQ(debug_text(root),
            R"(Root { @Version: "1.0", @Kind: None, Title: None, Notes: None, Notes: None, )"
            R"(Tags: None, c: None, Count: 3, Bag: None, Shapes: Figures { $value: [Group { @ID: "g", $value: [] }] } })");
}

TEST(EngineTest, BoundsNesting) {
  std::string deep = R"(<R Version="1"><Shapes>)";
  // Eighty nested Group records trip the 64-level limit.
  for (int i = 0; i < 80; ++i) deep += R"(<Group ID="g">)";
  for (int i = 0; i < 80; ++i) deep += "</Group>";
  deep += "</Shapes></R>";
  EXPECT_EQ(error_of(deep), std::string(kPrefix) + "nesting deeper than 64 levels");

  std::string deeper = R"(<R Version="1">)";
  // Three hundred nested unknown elements trip a separate 256-level limit.
  for (int i = 0; i < 300; ++i) deeper += "<U>";
  for (int i = 0; i < 300; ++i) deeper += "</U>";
  deeper += "</R>";
  EXPECT_EQ(error_of(deeper), std::string(kPrefix) + "nesting deeper than 256 levels");
}

}  // namespace
}  // namespace testing
}  // namespace tessaly::xml
