/*
 * Builds element trees from XML text held in memory and checks what can be read, selected, changed
 * and released in them. The fixture parses one small score afresh for each of its tests, so
 * attributes set in one test never reach another. The tests outside it build their own texts, from
 * a few tags to tens of thousands of elements, to reach limits of depth, name count and size.
 * Selected lists hold pointers to nodes of the tree, so nodes are read before XMLFreeTree is
 * called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "formats/musicxml/XMLTree.h"

namespace {

// The expected counts in the fixture's tests rest on this text: three measures, six notes (four in
// P1, two in P2) and three staff elements, reading 2, 12 and 2. The element inside the Vorlane
// instruction is expected in the tree as a child of the score-part around it. Adding or moving an
// element here changes those numbers.
const char kScore[] = R"(<?xml version="1.0"?>
<score-partwise>
  <part-list>
    <score-part id="P1"><part-name>One</part-name></score-part>
    <score-part id="P2"><?Vorlane <vocalithVoice packedsize="3">abc</vocalithVoice>?><part-name>Two</part-name></score-part>
  </part-list>
  <part id="P1">
    <measure number="1">
      <note><staff>2</staff><voice>1</voice></note>
      <note><staff>12</staff></note>
      <note/>
      <note><voice>2</voice></note>
    </measure>
  </part>
  <part id="P2">
    <measure number="1"><note><staff>2</staff></note></measure>
    <measure number="2"><note x="x3" y="-4"> x </note><words>a&amp;amp;b</words></measure>
  </part>
</score-partwise>)";

class Tree : public ::testing::Test {
 protected:
  XMLTree* tree = nullptr;
  char error[520] = {};
  // A fatal failure in SetUp keeps the test body from running, so the tests use tree without
  // checking it again.
  void SetUp() override {
    tree = XMLParseTree(kScore, std::strlen(kScore), nullptr, error, sizeof error, true);
    ASSERT_NE(tree, nullptr) << error;
  }
  void TearDown() override { XMLFreeTree(tree); }
  // "name:index" of each node.
  static std::string Names(const XMLNodeList& l) {
    std::string s;
    for (const XMLNode* n : l) s += std::string(n->name) + ":" + std::to_string(n->index) + " ";
    return s;
  }
  // Turns a list into text so that two lists compare by node and order, and a mismatch prints
  // readable numbers. The space after each index keeps 1 12 apart from 11 2.
  std::string Indexes(const XMLNodeList& l) {
    std::string s;
    for (const XMLNode* n : l) s += std::to_string(n->index) + " ";
    return s;
  }
  int Index(const char* path, int n = 0) { return static_cast<int>(XMLSelect(tree, path)[static_cast<size_t>(n)]->index); }
};

TEST_F(Tree, PathQueries) {
  struct Case {
    const char* path;
    size_t count;
  };
  // The step marked @ is the one whose nodes are returned; the steps after it are conditions on
  // its children. Angle brackets test an attribute, square brackets a text, and ! turns a test
  // round. A path may start below the root, as those beginning with measure do. With [2] the staff
  // text must be exactly 2, giving one note of P1, while [*2] takes 12 as well and gives two.
  const Case cases[] = {
      {"@part<id=P2>", 1},
      {"part<id=P2>/@measure", 2},
      {"part<id=P1>/@measure", 1},
      {"measure/@note/!staff", 3},           // the childless note, the voice-only note, and P2's x3 note
      {"part<id=P1>/measure/@note/staff[2]", 1},  // not the "12"
      {"part<id=P1>/measure/@note/staff[*2]", 2},
      {"part<!id=P1>/measure/@note", 2},
      {"measure/note/@staff", 3},
      {"part-list/score-part<id=P2>/@vocalithVoice", 1},
      {"@nothing", 0},
      {"score-partwise/part/measure/@note", 6},
      {"part/measure/note/@voice", 2}};
  for (const Case& c : cases) EXPECT_EQ(XMLSelect(tree, c.path).size(), c.count) << c.path;
  // A select's first node from a node is the first its subtree's walk finds, the path's first
  // segments matched above the node too.
  const XMLNodeList parts = XMLSelect(tree, "@part"), mesures = XMLSelect(tree, "@measure");
  // Every path is tried from the document, both parts and two measures, including starts where
  // nothing can match. From P2, for example, part<id=P1>/@measure finds no node, so the
  // single-node call has to return null where the list is empty.
  for (const Case& c : cases)
    for (XMLNode* from : {tree->document, parts[0], parts[1], mesures[0], mesures[2]}) {
      const XMLNodeList tous = XMLSelectFrom(from, c.path);
      EXPECT_EQ(XMLSelectFirst(from, c.path), tous.empty() ? nullptr : tous[0]) << c.path << " from " << from->index;
    }
  XMLNodeList p2 = XMLSelect(tree, "@part<id=P2>");
  ASSERT_EQ(p2.size(), 1u);
  EXPECT_EQ(XMLSelectFrom(p2[0], "@note").size(), 2u);
  XMLNode* note = XMLSelectFrom(p2[0], "@note")[0];
  // The starting node belongs to its own search: a note with no note below it still finds itself.
  XMLNodeList self = XMLSelectFrom(note, "@note");
  ASSERT_EQ(self.size(), 1u);
  EXPECT_EQ(self[0], note);
  // Document order, whatever the index the select goes through.
  XMLNodeList notes = XMLSelect(tree, "@note");
  // The comparison is strict, so it also rules out the same node appearing twice.
  for (size_t i = 1; i < notes.size(); ++i) EXPECT_LT(notes[i - 1]->index, notes[i]->index);
  // Child positions count from 0 among children of that name. The first measure has four notes, so
  // position 3 is the last one and position 4 gives null.
  EXPECT_EQ(XMLGetChild(XMLSelect(tree, "@measure")[0], "note", 3)->index, notes[3]->index);
  EXPECT_EQ(XMLGetChild(XMLSelect(tree, "@measure")[0], "note", 4), nullptr);
}

// Filters keep list order and compare the attribute's text with the integer's decimal form.
TEST_F(Tree, FiltersByAttribute) {
  XMLNodeList mesures = XMLSelect(tree, "@measure");
  ASSERT_EQ(mesures.size(), 3u);
  // Both parts have a measure numbered 1, so the filter keeps the first two of the three and drops
  // the one numbered 2.
  EXPECT_EQ(Indexes(XMLFilterByAttrInt(mesures, "number", 1)), Indexes({mesures[0], mesures[1]}));
  EXPECT_EQ(XMLFilterByAttrInt(mesures, "number", 2).size(), 1u);
  EXPECT_TRUE(XMLFilterByAttrInt(mesures, "number", 3).empty());
  // A bare attribute name in the brackets asks only that the attribute be present, whatever its
  // value. Just one note carries y.
  XMLNodeList notes = XMLSelect(tree, "@note<y>");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(XMLFilterByAttrInt(notes, "y", -4).size(), 1u);
  EXPECT_TRUE(XMLFilterByAttrInt(notes, "y", 4).empty());
  // The list is passed by address because the call also empties the caller's variable.
  XMLFreeList(&mesures);
  EXPECT_TRUE(mesures.empty());
  XMLFreeList(nullptr);
}

TEST_F(Tree, GettersAndTexts) {
  XMLNode* note = XMLSelect(tree, "@note<x>")[0];
  // The value is x3: a digit further on does not count when the text does not start as a number,
  // so the result is the same marker that stands for no integer.
  EXPECT_EQ(XMLGetAttrInt(note, "x"), XML_NO_INT);
  EXPECT_EQ(XMLGetAttrInt(note, "y"), -4);
  EXPECT_EQ(XMLGetAttrFloat(note, "z"), XML_NO_FLOAT);
  // Blanks around real text are kept, while a text made of blanks alone, as between the notes of a
  // measure, reads as null.
  EXPECT_STREQ(XMLGetText(note), " x ");
  EXPECT_EQ(XMLGetText(XMLSelect(tree, "@measure")[0]), nullptr);  // blank between children
  // The text is decoded twice. The XML parser turns a&amp;amp;b into a&amp;b, and the tree then
  // turns that into a&b.
  EXPECT_STREQ(XMLGetText(XMLSelect(tree, "@words")[0]), "a&b");
  EXPECT_EQ(XMLGetTextInt(XMLSelect(tree, "@staff")[0]), 2);
  XMLSetAttrInt(note, "tspos", 40320);
  XMLSetAttr(note, "y", "7");
  EXPECT_EQ(XMLGetAttrInt(note, "tspos"), 40320);
  EXPECT_EQ(XMLGetAttrInt(note, "y"), 7);
  // An attribute set after parsing can be selected on like one from the file. No element of the
  // score has tspos at first, so exactly one note matches.
  EXPECT_EQ(XMLSelect(tree, "@note<tspos=40320>").size(), 1u);
  // A changed value replaces the old one; more attributes than the first room keep every one;
  // a value too long for the record is not kept.
  XMLSetAttrInt(note, "tspos", -2147483647);
  // Each name is a temporary string that ends with its statement, so the reads below rely on the
  // tree not holding on to the caller's pointer.
  for (int i = 0; i < 20; ++i) XMLSetAttrInt(note, ("a" + std::to_string(i)).c_str(), i * 1000);
  XMLSetAttr(note, "long", "0123456789012345678901234");
  EXPECT_EQ(XMLGetAttrInt(note, "tspos"), -2147483647);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(XMLGetAttrInt(note, ("a" + std::to_string(i)).c_str()), i * 1000) << i;
  // The 25-character value is dropped whole: the attribute reads as absent, not as a shortened
  // text.
  EXPECT_EQ(XMLGetAttr(note, "long"), nullptr);
  EXPECT_EQ(XMLGetAttrInt(note, "y"), 7);
  // Valid indexes run from 0 to NodeCount() - 1, and the values just outside either end give null.
  EXPECT_EQ(XMLGetNode(tree, -1), nullptr);
  EXPECT_EQ(XMLGetNode(tree, static_cast<int32_t>(tree->NodeCount())), nullptr);
  EXPECT_EQ(XMLGetText(nullptr), nullptr);
  EXPECT_EQ(XMLGetTextInt(nullptr), XML_NO_INT);
}

// A follower hears each element of its names as it closes, its text read, with the marks and
// indexes of its open ancestors; the others, and a parse without it, pass unheard.
TEST(TreeParse, AFollowerHearsItsElementsCloseWithTheirAncestors) {
  // One call of the follower, copied out because the tree is freed before the entries are checked.
  struct Entendu {
    std::string name, text;
    std::vector<int> marks;       // of the ancestors below the document
    bool parentIndex = false;     // the last ancestor's index is the parent's
  };
  std::vector<Entendu> entendus;
  // Marks count from 1 in this order, so b is 1 and c is 2, and 0 stands for an element that is
  // not followed. The array is static so that the lambda below can use it without a capture.
  static const char* const kNoms[] = {"b", "c"};
  XMLSuiviAnalyse suivi;
  suivi.names = kNoms;
  suivi.count = 2;
  suivi.data = &entendus;
  // The lambda captures nothing and reaches the result vector through data. The marks and slots
  // list the open ancestors from the document inwards, without the closing element itself. A slot
  // is the node's index plus 2: the root a has index 0 and so slot 2.
  suivi.closed = [](void* data, const XMLNode* node, uint8_t mark, const uint8_t* marks, const uint32_t* slots,
                    size_t depth) {
    Entendu e{node->name.str(), XMLGetText(node) ? XMLGetText(node) : "", {}, false};
    EXPECT_EQ(node->name.str(), kNoms[mark - 1]);
    ASSERT_GE(depth, 1u);
    EXPECT_EQ(marks[0], 0);  // the document
    for (size_t k = 1; k < depth; ++k) e.marks.push_back(marks[k]);
    e.parentIndex = depth >= 2 && node->parent() != nullptr && slots[depth - 1] - 2 == node->parent()->index;
    static_cast<std::vector<Entendu>*>(data)->push_back(e);
  };
  const std::string texte = "<a><b>1</b><d><c><b>2</b></c></d><?Vorlane <c><b>3</b></c>?></a>";
  XMLTree* t = XMLParseTree(texte.data(), texte.size(), nullptr, nullptr, 0, true, &suivi);
  ASSERT_NE(t, nullptr);
  XMLFreeTree(t);
  ASSERT_EQ(entendus.size(), 5u);
  // Inner elements close first, so the b reading 2 comes before the c around it. Its ancestors a,
  // d and c give 0, 0, 2. The c inside the instruction counts as a child of a, which gives 0, 2
  // for the b reading 3. Neither a nor d is heard.
  const std::vector<std::tuple<std::string, std::string, std::vector<int>>> attendus = {
      {"b", "1", {0}}, {"b", "2", {0, 0, 2}}, {"c", "", {0, 0}}, {"b", "3", {0, 2}}, {"c", "", {0}}};
  for (size_t i = 0; i < attendus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entendus[i].name, std::get<0>(attendus[i]));
    EXPECT_EQ(entendus[i].text, std::get<1>(attendus[i]));
    EXPECT_EQ(entendus[i].marks, std::get<2>(attendus[i]));
    EXPECT_TRUE(entendus[i].parentIndex);
  }
  entendus.clear();
  t = XMLParseTree(texte.data(), texte.size(), nullptr, nullptr, 0, true);
  ASSERT_NE(t, nullptr);
  XMLFreeTree(t);
  EXPECT_TRUE(entendus.empty());
}

TEST(TreeParse, LineBreaksBecomeOneCarriageReturn) {
  // Breaks written as character references merge when they follow each other, so even two CR LF
  // pairs give one carriage return. Breaks typed as such do not merge: two newlines give two. A
  // typed CR LF is already a single newline when XML parsing hands it on, hence one carriage
  // return.
  const std::pair<const char*, const char*> cases[] = {{"a&#13;&#10;b", "a\rb"},
                                                       {"a&#10;&#13;b", "a\rb"},
                                                       {"a&#13;&#10;&#13;&#10;b", "a\rb"},
                                                       {"a\n\nb", "a\r\rb"},
                                                       {"a\r\nb", "a\rb"}};
  for (const auto& [in, out] : cases) {
    std::string text = std::string("<t>") + in + "</t>";
    XMLTree* t = XMLParseTree(text.data(), text.size(), nullptr, nullptr, 0, true);
    ASSERT_NE(t, nullptr) << in;
    EXPECT_STREQ(XMLGetText(t->Node(0)), out) << in;
    XMLFreeTree(t);
  }
}

TEST(TreeParse, MalformedTextsGiveNullAndTheLine) {
  const char* cases[] = {"", "<a><b></a>", "<a>\n<b>\n", "<a x='1' x='2'/>"};
  for (const char* c : cases) {
    // The starting text holds no line number, so the search below succeeds only if the parser
    // wrote its own message.
    char error[520] = "untouched";
    EXPECT_EQ(XMLParseTree(c, std::strlen(c), nullptr, error, sizeof error, true), nullptr) << c;
    EXPECT_NE(std::strstr(error, " at line "), nullptr) << c << ": " << error;
  }
  // Too deep a nesting is refused rather than recursed into.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  for (int i = 0; i < 300; ++i) deep += "</a>";
  char error[520];
  EXPECT_EQ(XMLParseTree(deep.data(), deep.size(), nullptr, error, sizeof error, true), nullptr);
  std::string ok;
  // 200 levels must still parse, which together with the refusal at 300 places the limit between
  // the two.
  for (int i = 0; i < 200; ++i) ok += "<a>";
  for (int i = 0; i < 200; ++i) ok += "</a>";
  XMLTree* t = XMLParseTree(ok.data(), ok.size(), nullptr, error, sizeof error, true);
  ASSERT_NE(t, nullptr);
  XMLFreeTree(t);
}

// The instruction closes x while y is still open, so its content is not well formed, yet the file
// as a whole parses. What was read stays, with x under b, and the parser goes back to the right
// parent: c must be a child of a, not of x or y.
TEST(TreeParse, ABrokenPrivateInstructionKeepsTheParents) {
  const char text[] = "<a><b><?Vorlane <x><y></x>?></b><c/></a>";
  XMLTree* t = XMLParseTree(text, std::strlen(text), nullptr, nullptr, 0, true);
  ASSERT_NE(t, nullptr);
  XMLNodeList c = XMLSelect(t, "a/@c");
  EXPECT_EQ(c.size(), 1u);
  EXPECT_EQ(XMLSelect(t, "b/@x").size(), 1u);
  XMLFreeTree(t);
}

// A file of more names than the name numbers hold, longer than one piece given to the parser:
// selects of early and late names find their elements in document order, a text cut across
// pieces arrives whole, and a fault near the end reports its own line.
TEST(TreeParse, LargeFilesKeepNamesTextsAndLines) {
  std::string text = "<r>\n";
  for (int i = 0; i < 70000; ++i) text += "<n" + std::to_string(i) + "/>\n";
  text += "<n3>early</n3><n69999>late</n69999><t>" + std::string(300000, 'x') + "</t>\n";
  char error[520];
  XMLTree* t = XMLParseTree(text.data(), text.size(), nullptr, nullptr, 0, true);
  ASSERT_EQ(t, nullptr);  // no end tag yet
  text += "</r>";
  t = XMLParseTree(text.data(), text.size(), nullptr, error, sizeof error, true);
  ASSERT_NE(t, nullptr);
  // n3 and n69999 each occur twice, once in the run and once with a text. n65600 occurs once, so a
  // single result shows it is not mixed up with another name.
  const XMLNodeList early = XMLSelect(t, "@n3"), late = XMLSelect(t, "@n69999"), shared = XMLSelect(t, "@n65600");
  ASSERT_EQ(early.size(), 2u);
  EXPECT_EQ(XMLGetText(early[0]), nullptr);
  EXPECT_STREQ(XMLGetText(early[1]), "early");
  ASSERT_EQ(late.size(), 2u);
  EXPECT_LT(late[0]->index, late[1]->index);
  EXPECT_STREQ(XMLGetText(late[1]), "late");
  EXPECT_EQ(shared.size(), 1u);
  EXPECT_TRUE(XMLSelect(t, "@n70001").empty());
  const XMLNodeList longText = XMLSelect(t, "@t");
  ASSERT_EQ(longText.size(), 1u);
  EXPECT_EQ(longText[0]->textLength(), 300000u);
  XMLFreeTree(t);
  text.insert(text.size() - 4, "\n\n<bad x='1' x='2'/>");
  EXPECT_EQ(XMLParseTree(text.data(), text.size(), nullptr, error, sizeof error, true), nullptr);
  EXPECT_NE(std::strstr(error, " at line 70005"), nullptr) << error;
}

// Elements far denser than the first reserve (the slot array grows and moves while parsing):
// every parent, child run and sibling link holds after, and the reader's attributes go before
// the file's on any element.
TEST(TreeParse, DenseFilesKeepTheirLinksWhenTheSlotsGrow) {
  std::string text = "<r>";
  for (int i = 0; i < 5000; ++i) text += "<m><a/><b x=\"" + std::to_string(i) + "\">t</b><c><d/></c></m>";
  text += "</r>";
  XMLTree* t = XMLParseTree(text.data(), text.size(), nullptr, nullptr, 0, true);
  ASSERT_NE(t, nullptr);
  // Each m brings five elements (m, a, b, c, d) and r adds one, 25001 in all. The document node is
  // not counted.
  ASSERT_EQ(t->NodeCount(), 1u + 5000u * 5u);
  XMLNode* r = t->document->children().front();
  EXPECT_EQ(r->parent(), t->document);
  EXPECT_EQ(t->document->children().size(), 1u);
  EXPECT_EQ(r->children().size(), 5000u);
  int i = 0;
  for (XMLNode* m : r->children()) {
    ASSERT_EQ(m->parent(), r);
    ASSERT_EQ(m->children().size(), 3u);
    XMLNode* b = m->children()[1];
    EXPECT_EQ(b->parent(), m);
    EXPECT_EQ(XMLGetAttrInt(b, "x"), i);
    EXPECT_STREQ(XMLGetText(b), "t");
    EXPECT_TRUE(m->children().front()->children().empty());
    EXPECT_EQ(m->children().back()->children().front()->name, "d");
    EXPECT_EQ(m->children().back()->children().front()->parent()->parent(), m);
    ++i;
  }
  EXPECT_EQ(i, 5000);
  XMLNode* b = XMLSelect(t, "@b<x=4999>").at(0);
  EXPECT_EQ(XMLGetNode(t, static_cast<int32_t>(b->index)), b);
  XMLSetAttrInt(b, "tsdur", 12);
  XMLSetAttr(b, "x", "-3");
  for (int k = 0; k < 8; ++k) XMLSetAttrInt(b, ("k" + std::to_string(k)).c_str(), k);
  EXPECT_EQ(XMLGetAttrInt(b, "x"), -3);
  EXPECT_EQ(XMLGetAttrInt(b, "tsdur"), 12);
  EXPECT_EQ(XMLGetAttrInt(b, "k7"), 7);
  // The neighbour still has its own value, so the attributes added to the last b did not spill
  // over. The old value 4999 no longer selects anything, since x now reads -3.
  EXPECT_EQ(XMLSelect(t, "@b<x=4998>").size(), 1u);
  EXPECT_TRUE(XMLSelect(t, "@b<x=4999>").empty());
  XMLFreeTree(t);
}

TEST(TreeParse, NumbersReadTheSameInAnyLocale) {
  bool ok;
  EXPECT_FLOAT_EQ(XMLLitReel("7.25", &ok), 7.25f);
  EXPECT_TRUE(ok);
  EXPECT_EQ(XMLLitReel("abc", &ok), XML_NO_FLOAT);
  // Leading blanks and a plus sign are accepted and reading stops at the first character that is
  // not a digit. In the next case a number beyond the int range is held at the largest int.
  EXPECT_EQ(XMLLitEntier(" +12x", &ok), 12);
  EXPECT_EQ(XMLLitEntier("99999999999", &ok), 2147483647);
}

}  // namespace

// A part's subtree given back once read: the kept elements keep their children, attributes and
// texts, the next part is untouched, and (in a build with the address checks, where the pages
// given back are overwritten) the rest of the part is really gone.
TEST(TreeParse, AReleasedSubtreeKeepsOnlyItsKeptElementsAndLeavesItsSiblings) {
  // In measure m the number is m + 1, while default-x and the lyric text carry m itself, so each
  // element tells where it belongs. The checks below rely on this.
  auto part = [](const char* id) {
    std::string s = std::string("<part id=\"") + id + "\">";
    for (int m = 0; m < 3000; ++m)
      s += "<measure number=\"" + std::to_string(m + 1) + "\"><note default-x=\"" + std::to_string(m) +
           "\"><step>C</step><lyric number=\"2\"><syllabic>single</syllabic><text>w" + std::to_string(m) +
           "</text></lyric></note></measure>";
    return s + "</part>";
  };
  const std::string text = "<score-partwise>" + part("P1") + part("P2") + "</score-partwise>";
  XMLTree* t = XMLParseTree(text.data(), text.size(), nullptr, nullptr, 0, true);
  ASSERT_NE(t, nullptr);
  const XMLNodeList parts = XMLSelect(t, "@part"), lyrics = XMLSelect(t, "@lyric"), notes = XMLSelect(t, "@note");
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_EQ(lyrics.size(), 6000u);
  XMLSetAttr(lyrics[1500], "voice", "3");
  // Lyrics 0 to 2999 belong to P1 and the rest to P2, so the last entry lies outside the part
  // being released. Lyric 1500 carries an attribute set after parsing, which has to survive as
  // well.
  const std::vector<const XMLNode*> kept = {lyrics[7], lyrics[1500], lyrics[2999], lyrics[3000]};
  // From here on, P1's elements other than the part itself and the kept lyrics with their children
  // are not to be read. The pointers in notes and lyrics do not change, so nothing in the lists
  // shows which ones are gone.
  XMLReleaseSubtree(t, parts[0], kept);
  for (const int i : {7, 1500, 2999}) {
    const XMLNode* l = lyrics[static_cast<size_t>(i)];
    EXPECT_EQ(XMLGetAttrInt(l, "number"), 2);
    EXPECT_STREQ(XMLGetText(XMLGetChild(l, "syllabic", 0)), "single");
    EXPECT_EQ(XMLGetText(XMLGetChild(l, "text", 0)), "w" + std::to_string(i));
    EXPECT_EQ(l->children().size(), 2u);
  }
  EXPECT_EQ(XMLGetAttrInt(lyrics[1500], "voice"), 3);
  EXPECT_STREQ(XMLGetAttr(parts[0], "id"), "P1");
  int lus = 0;
  for (const XMLNode* m : parts[1]->children()) {
    EXPECT_EQ(XMLGetAttrInt(m, "number"), lus + 1);
    XMLNode* note = XMLGetChild(m, "note", 0);
    EXPECT_EQ(XMLGetAttrInt(note, "default-x"), lus);
    const char* w = XMLGetText(XMLGetChild(XMLGetChild(note, "lyric", 0), "text", 0));
    // Building a string from a null pointer is undefined, so a lost text is shown as (none) and
    // fails as an ordinary mismatch.
    EXPECT_EQ(std::string(w != nullptr ? w : "(none)"), "w" + std::to_string(lus));
    ++lus;
  }
  EXPECT_EQ(lus, 3000);
  // Note 1000 was in P1 and note 4000 is in P2. Both had the same name and so the same id, and
  // only overwritten memory makes them differ. The released note is read only in a build that
  // overwrites it.
  if (kXMLRenduEcrase) {
    EXPECT_NE(notes[1000]->name.id(), notes[4000]->name.id());
  }
  XMLFreeTree(t);
}
