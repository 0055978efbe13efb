/*
 * Checks how bar numbers are written as text, which measures show one, where it is drawn, and how
 * the settings dialogue changes a staff's numbering. The drawing tests number twelve measures 1 to
 * 12 on one staff, draw them and read the result back from the draw log. The dialogue tests
 * install a script that answers with item numbers in place of a user. Zoom resolution, script and
 * hooks outlive a test, so whoever changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/Zoom.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {
// The texts drawn since the log was cleared.
std::vector<std::string> TextesDessines() {
  std::vector<std::string> v;
  std::string log = IxelDrawLogText();
  size_t pos = 0;
  // Takes the first quoted string of a log line, then jumps to the line's end. After a last line
  // without a newline, pos is npos and the next search ends the loop.
  while ((pos = log.find("\"", pos)) != std::string::npos) {
    size_t fin = log.find("\"", pos + 1);
    v.push_back(log.substr(pos + 1, fin - pos - 1));
    pos = log.find('\n', fin);
  }
  return v;
}

class BarNumbers : public ScoreFixture {
 protected:
  RessourcesApplication res;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    // At 72, lengths on screen equal stored lengths, so the expected coordinates need no scaling.
    SetZoomResolution(72);
    MakeScore(12);
    staff = AddStaff();
    for (int b = 0; b < 12; b++) Mesure(score, b).DisplayedBarNumber = static_cast<int16_t>(b + 1);
    // r refers straight into the block behind the staff handle, so it is good only while that
    // block stays in place.
    ReglagesNumerotationMesures& r = (*staff)->barNumbering;
    r.type = 1;
    r.firstBar = 1;
    r.placeToPlace = 1;
    r.style.size = 12;
    (*staff)->frame = Rect{100, 0, 200, 1000};
  }
  std::vector<std::string> DessineTout() {
    IxelDrawLogClear();
    // Runs one measure past each end (-1 and 12), so every list compared also shows that measures
    // outside the score draw nothing.
    for (int b = -1; b <= 12; b++) DessineNumeroMesure(staff, 10 * b, b);
    return TextesDessines();
  }
};
}  // namespace

// Letters count in base 26 without a zero: 26 is Z, 27 = 1 * 26 + 1 is AA, 53 = 2 * 26 + 1 is BA,
// and 703 is the first with three letters. A prefix of 0 adds nothing.
TEST(BarNumberText, NumbersAndLetters) {
  struct Cas {
    int style, n;
    uint8_t prefix;
    const char* texte;
  } cas[] = {{1, 28, 0, "28"}, {1, 7, '#', "#7"}, {2, 1, 0, "A"},   {2, 26, 0, "Z"},
             {2, 27, 0, "AA"}, {2, 28, 0, "AB"},  {2, 28, '#', "#AB"}, {2, 53, 0, "BA"},
             {2, 702, 0, "ZZ"}, {2, 703, 0, "AAA"}};
  for (const Cas& c : cas) {
    char out[32];
    TexteNumeroMesure(c.style, c.n, c.prefix, out, sizeof out);
    EXPECT_STREQ(out, c.texte) << c.style << " " << c.n;
  }
}

TEST_F(BarNumbers, IntervalFirstBarAndOffset) {
  ReglagesNumerotationMesures& r = (*staff)->barNumbering;
  r.placeToPlace = 4;
  EXPECT_EQ(DessineTout(), (std::vector<std::string>{"1", "5", "9"}));
  (*staff)->barNumbering.offset = 10;
  // The interval is counted on the measure's own number and the offset is added afterwards: 1, 5,
  // 9 become 11, 15, 19.
  EXPECT_EQ(DessineTout(), (std::vector<std::string>{"11", "15", "19"}));
  (*staff)->barNumbering.offset = -5;
  (*staff)->barNumbering.firstBar = 2;
  EXPECT_EQ(DessineTout(), (std::vector<std::string>{"1", "5"}));  // 2 - 5 is below 1
  (*staff)->barNumbering.offset = 0;
  (*staff)->barNumbering.placeToPlace = 0;
  // An interval of 0 is taken as 1, so measures 2 to 12 give 11 numbers; drawing also writes the
  // corrected 1 back into the settings.
  EXPECT_EQ(DessineTout().size(), 11u);
  EXPECT_EQ((*staff)->barNumbering.placeToPlace, 1);
}

TEST_F(BarNumbers, KeptNumberIgnoresFirstBarAndInterval) {
  ReglagesNumerotationMesures& r = (*staff)->barNumbering;
  r.placeToPlace = 5;
  r.firstBar = 3;
  // With no offset this measure's number is 0, below 1, so it stays undrawn even though it is
  // forced.
  Mesure(score, 1).DisplayedBarNumber = 0;
  Mesure(score, 1).IsForcedDisplay = 1;
  EXPECT_EQ(DessineTout(), (std::vector<std::string>{"3", "8"}));
  (*staff)->barNumbering.offset = 1;
  // The offset lifts the forced measure to 0 + 1 = 1, which is drawn although it is before first
  // bar 3 and off the interval. The regular 3 and 8 become 4 and 9.
  EXPECT_EQ(DessineTout(), (std::vector<std::string>{"1", "4", "9"}));
}

TEST_F(BarNumbers, StartOfSystemOnly) {
  Handle vue = IxelHandToHand((*score)->measureTables[0], FourCC("T110"));
  ASSERT_NE(vue, nullptr);
  (*score)->viewKind = 1;
  (*score)->measureTables[1] = vue;
  // Only the copied table gets the line starts, at measures 0, 4 and 8, so the result depends on
  // drawing from the table of the current view. The interval of 3 would have given 1, 4, 7, 10.
  for (int b = 0; b < 12; b++) reinterpret_cast<MesureRecord*>(*vue)[b].IsFirstOfLine = b % 4 == 0;
  (*staff)->barNumbering.startPage = 1;
  (*staff)->barNumbering.placeToPlace = 3;
  EXPECT_EQ(DessineTout(), (std::vector<std::string>{"1", "5", "9"}));
}

TEST_F(BarNumbers, FramedAndPlainBoxes) {
  testsupport::CurrentDrawingPort port;
  ReglagesNumerotationMesures& r = (*staff)->barNumbering;
  r.yPosition = 20;
  r.type = 2;
  IxelDrawLogClear();
  // Measure 27 does not exist; the exact log comparison below would catch anything it drew.
  DessineNumeroMesure(staff, 50, 27);  // past the measures: nothing
  DessineNumeroMesure(staff, 50, 1);
  // size 12: ascent 9, descent 3; "B" is 7 wide
  EXPECT_EQ(std::string(IxelDrawLogText()),
            "ForeColor 33\nRGBForeColor 0 0 0\nDrawText \"B\" at 53 130\n");
  (*staff)->barNumbering.frame = 1;
  IxelDrawLogClear();
  DessineNumeroMesure(staff, 50, 1);
  std::string log = IxelDrawLogText();
  // The box top is the staff's top 100 plus yPosition 20, and its height is ascent 9 plus descent
  // 3. It is 10 wide for a text of 7.
  EXPECT_NE(log.find("BackColor 30\nEraseRect 52 120 62 132\n"), std::string::npos) << log;
  EXPECT_NE(log.find("DrawTextRect \"B\" in 52 120 62 132 align 1\n"), std::string::npos);
  EXPECT_NE(log.find("FrameRect 52 120 62 132\n"), std::string::npos);
}

namespace {
struct Script {
  std::vector<int16_t> items;
  const char* prefixe = nullptr;
  const char* intervalle = nullptr;
  size_t pos = 0;
  bool toutesCachee = false;
  std::string titre;
};

// Called each time the dialogue wants an item. The first call records the title and whether item
// 14 is out of sight, moved far to the right, and types the texts; later calls only hand out the
// next item. Once the list is used up it answers 2, cancel, so the dialogue cannot wait forever.
int16_t Joue(DialogPtr d, void* user) {
  Script* s = static_cast<Script*>(user);
  if (s->pos == 0) {
    s->titre = d->window.title;
    Rect r;
    GetItemRect(d, 14, &r);
    s->toutesCachee = r.left > 15999;
    if (s->prefixe) SetTexteItem(d, 13, s->prefixe);
    if (s->intervalle) SetTexteItem(d, 10, s->intervalle);
  }
  return s->pos < s->items.size() ? s->items[s->pos++] : 2;
}

// Stands in for the style dialogue: changes the face and reports acceptance.
bool Gras(StyleTexte* style) {
  style->face = 1;
  return true;
}
}  // namespace

TEST_F(BarNumbers, DialogEditsTheGroupHeadAndCanApplyToAll) {
  PorteeHandle second = AddStaff();
  PorteeHandle autre = AddStaff();
  for (int i = 0; i < 3; i++) (*staves[i])->index = static_cast<int16_t>(i);
  (*staff)->joinToNext = 1;
  (*staff)->groupRole = 2;
  (*second)->groupRole = 2;
  std::strcpy((*staff)->name, "Violons");
  (*autre)->barNumbering.yPosition = 33;
  DocumentPartition doc{};
  doc.currentScore = score;

  IxelDrawLogClear();
  Script s;
  s.items = {5, 8, 14, 7, 1};
  s.prefixe = "#x";
  s.intervalle = "0";
  SetDialogScript(Joue, &s);
  InstallDialogHooks(DialogHooks{.styleTexte = Gras});
  // Opened on the second staff, which the first is joined to, the dialogue edits the first: its
  // name is in the title and its settings change. The text "#x" keeps only its first character,
  // and interval "0" is stored as 1.
  EXPECT_TRUE(DialogueNumerotationMesures(&doc, second, true));
  EXPECT_EQ(s.titre, "Bar numbering: Violons");
  EXPECT_FALSE(s.toutesCachee);
  for (PorteeHandle p : {staff, autre}) {
    const ReglagesNumerotationMesures& r = (*p)->barNumbering;
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(r.prefix, '#');
    EXPECT_EQ(r.placeToPlace, 1);
    EXPECT_EQ(r.style.face, 1);
  }
  // Applying to all staves copies the numbering but leaves each staff its own vertical position.
  EXPECT_EQ((*autre)->barNumbering.yPosition, 33);
  EXPECT_NE(std::string(IxelDrawLogText()).find("InvalideZonePartition 15"), std::string::npos);
  // The script lives on this test's stack, so the global pointer to it must be cleared before
  // returning.
  SetDialogScript(nullptr, nullptr);
  InstallDialogHooks(DialogHooks{});
}

TEST_F(BarNumbers, CancelAndHiddenApplyToAll) {
  PorteeHandle autre = AddStaff();
  ReglagesNumerotationMesures avant = (*staff)->barNumbering;
  Script s;
  s.items = {3, 8, 9, 2};
  s.prefixe = "";
  SetDialogScript(Joue, &s);
  EXPECT_FALSE(DialogueNumerotationMesures(nullptr, staff, false));
  EXPECT_TRUE(s.toutesCachee);
  // The whole record is compared byte by byte, so a cancelled edit may not leave even one field
  // changed.
  EXPECT_EQ(std::memcmp(&avant, &(*staff)->barNumbering, sizeof avant), 0);

  Script t;
  t.items = {14, 1};
  t.prefixe = "";
  SetDialogScript(Joue, &t);
  (*autre)->barNumbering.type = 0;
  // The script picks item 14 although it is hidden. The other staff's type 0 differs from this
  // staff's 1, so a copy would show.
  EXPECT_TRUE(DialogueNumerotationMesures(nullptr, staff, false));
  EXPECT_EQ((*staff)->barNumbering.prefix, 0);
  EXPECT_EQ((*autre)->barNumbering.type, 0);  // apply-to-all is not allowed
  SetDialogScript(nullptr, nullptr);
}

TEST_F(BarNumbers, OffsetFromScreenLength) {
  SetZoomResolution(144);
  SetDecalageNumeroMesure(staff, 40);
  // At 144, a screen length is halved: 40 becomes 20. A negative length is held at 0.
  EXPECT_EQ((*staff)->barNumbering.yPosition, 20);
  SetDecalageNumeroMesure(staff, -3);
  EXPECT_EQ((*staff)->barNumbering.yPosition, 0);
  SetZoomResolution(72);
}
