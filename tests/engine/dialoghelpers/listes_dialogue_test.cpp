/*
 * Exercises the dialog list helpers on a real list attached to item 1 of a small dialog: creation,
 * cell text, row drawing, selection, keys, points and drags. The fixture builds the dialog and
 * then the list before a test and takes them down in the opposite order. Drawing is checked
 * through the draw log, either read as text after the call or passed to a recorder while the call
 * runs. The recorders are plain functions, so they leave their findings in file globals that the
 * test empties before installing them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DialogFixture.h"
#include "support/DrawingPort.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"

using testsupport::DialogOfItems;
using testsupport::Reports;

namespace {

class Listes : public ::testing::Test {
 protected:
  DialogPtr d = nullptr;
  ListHandle list = nullptr;
  void SetUp() override {
    d = DialogOfItems({{kUserDialogItem, {10, 10, 170, 210}, nullptr}});
    ASSERT_NE(d, nullptr);
    list = CreeListeItem(d, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
  }
  // The list goes first because it was created on an item of the dialog.
  void TearDown() override {
    DisposeListe(&list);
    DisposeDialog(d);
  }
  std::string Ligne(int16_t row) {
    char t[255];
    GetListeLigneTexte(list, row, t);
    return t;
  }
  // The character passes through uint8_t so that one above 127 is not sign-extended into the upper
  // bits of the message, where the key code lives.
  static EventRecord Touche(char c, uint16_t modifiers = 0) {
    EventRecord e{};
    e.what = keyDown;
    e.message = static_cast<uint8_t>(c);
    e.modifiers = modifiers;
    return e;
  }
};

TEST_F(Listes, CreationRegistersAndDisposalForgets) {
  // The fixture's list is registered already, so the count is compared with its value on entry and
  // not with zero.
  const int32_t avant = NbListesDialogue();
  // The last argument is only a marker: it is read back and compared as a pointer, never
  // dereferenced.
  ListHandle autre = CreeListeItem(d, 1, nullptr, nullptr, nullptr, nullptr, reinterpret_cast<void*>(0x1234));
  ASSERT_NE(autre, nullptr);
  EXPECT_EQ(NbListesDialogue(), avant + 1);
  EXPECT_TRUE(GetMoletteListe(autre));
  EXPECT_EQ(GetDonneesListe(autre), reinterpret_cast<void*>(0x1234));
  RGBColor m;
  CouleurMoyenneListe(autre, &m);
  // The mean is taken per channel with integer division: in the light theme (65535 + 60672) / 2
  // gives 63103, in the dark one (6939 + 9766) / 2 gives 8352.
  EXPECT_EQ(m.red, IsDarkMode() ? (0x1B1B + 0x2626) / 2 : (0xFFFF + 0xED00) / 2);
  EXPECT_EQ((*autre)->viewRect.right, 210 - 1 - 16);
  DisposeListe(&autre);
  EXPECT_EQ(autre, nullptr);
  EXPECT_EQ(NbListesDialogue(), avant);
  // Forgetting the second list must leave the first one registered, although both sit on the same
  // item.
  EXPECT_TRUE(GetMoletteListe(list));
}

TEST_F(Listes, CellTextAddsTheRowsBefore) {
  // Writing to row 5 of an empty list makes rows 0 to 5, the first five empty, so the row added
  // afterwards is row 6.
  SetListeLigneTexte(list, 5, "five");
  EXPECT_EQ(NbLignesListe(list), 6);
  EXPECT_EQ(Ligne(5), "five");
  for (int16_t r = 0; r < 5; r++) EXPECT_TRUE(IsListeLigneVide(list, r)) << r;
  AjouteListeLigneNombre(list, -12);
  EXPECT_EQ(GetListeCelluleVal(list, PackCell(Cell{6, 0})), -12);
}

TEST_F(Listes, RowProceduresDrawTheTextAfterTheirMark) {
  testsupport::CurrentDrawingPort port(220, 40);
  SetListeLigneTexte(list, 0, "1abc");
  // The same cell, with its left edge at 10, goes through both procedures: the plain one draws all
  // four characters from 16, the other drops the first and starts at 32. The space after each
  // number keeps 16 from matching 160.
  const struct {
    ListDefProc row;
    const char* drawn;
  } cases[] = {{DessineLigneListeStd, "\"1abc\" at 16 "}, {DessineLigneListeCoche, "\"abc\" at 32 "}};
  for (const auto& c : cases) {
    IxelDrawLogClear();
    Rect cell{0, 10, 16, 200};
    c.row(kListDraw, false, &cell, 0, 0, 4, list);
    EXPECT_NE(std::string(IxelDrawLogText()).find(c.drawn), std::string::npos) << IxelDrawLogText();
  }
}

// Marked rows leave their first character out: '*' draws the rest in blue, any other in the
// list's text colour; a row too long for its cell ends in " ...".
std::vector<std::pair<std::string, RGBColor>> gTextesColores;
// Runs while the text is being drawn, so the foreground colour read here is the one that text
// gets; after the call it could already have been restored.
void NoteTexteColore(const char* line) {
  if (std::strncmp(line, "DrawText", 8) != 0) return;
  RGBColor c{};
  GetForeColor(&c);
  gTextesColores.emplace_back(line, c);
}

TEST_F(Listes, MarkedRowsDrawTheirTextInTheMarksColour) {
  testsupport::CurrentDrawingPort port(220, 40);
  RGBColor bleu{};
  // Blue is set by its classic colour number and read back as RGB, so the comparison uses the
  // value the port really holds.
  ForeColor(409);
  GetForeColor(&bleu);
  // Eighty wide letters cannot fit in a cell 190 pixels across, which forces the cut; the leading
  // space is the mark.
  const std::string longue = " " + std::string(80, 'w');
  const struct {
    std::string texte, dessine;
    bool bleue;
  } cas[] = {{"*1 Repeat", "\"1 Repeat\"", true}, {" 2 Fine", "\"2 Fine\"", false}, {longue, "\" ...\"", false}};
  for (const auto& c : cas) {
    SetListeLigneTexte(list, 0, c.texte.c_str());
    gTextesColores.clear();
    SetDrawLogRecorder(NoteTexteColore);
    Rect cell{0, 10, 16, 200};
    DessineLigneListeMarquee(kListDraw, false, &cell, 0, 0, static_cast<int16_t>(c.texte.size()), list);
    SetDrawLogRecorder(nullptr);
    bool trouve = false;
    for (const auto& [ligne, couleur] : gTextesColores) {
      // The expected strings include their quotes, so they match a whole drawn string. For the
      // long row this means the " ..." is drawn by a call of its own.
      if (ligne.find(c.dessine) == std::string::npos) continue;
      trouve = true;
      const bool estBleue = couleur.red == bleu.red && couleur.green == bleu.green && couleur.blue == bleu.blue;
      EXPECT_EQ(estBleue, c.bleue) << c.texte;
    }
    EXPECT_TRUE(trouve) << c.texte;
    for (const auto& t : gTextesColores) EXPECT_EQ(t.first.find("\"*"), std::string::npos) << t.first;
  }
}

// A row's text stays within the clip its caller set as well as within the row: the cut last
// row of a list draws nothing below the list's view.
Rect gClipDuTexte{};
// GetClip copies into a region owned here, so it is disposed of after its bounds are noted. The
// bounds are enough because the clips involved are rectangles.
void NoteClipDuTexte(const char* line) {
  if (std::strncmp(line, "DrawText", 8) != 0) return;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  gClipDuTexte = (*clip)->rgnBBox;
  DisposeRgn(clip);
}

TEST_F(Listes, RowTextKeepsTheCallersClip) {
  testsupport::CurrentDrawingPort port(200, 80);
  const Rect tout{0, 0, 80, 200};
  const struct {
    Rect appelant, attendu;
  } cas[] = {
      {{10, 10, 31, 190}, {20, 10, 31, 190}},  // the view ends 11 pixels into the row
      {tout, {20, 10, 40, 190}},               // no clip of the caller's: the row's
  };
  const Rect ligne{20, 10, 40, 190};
  // The text's clip is the intersection of the two rectangles: a caller's 10 to 31 and a row's 20
  // to 40 leave 20 to 31.
  for (const auto& c : cas) {
    ClipRect(&c.appelant);
    // Emptied for each case, so a call that draws no text cannot pass on the previous result.
    gClipDuTexte = Rect{};
    SetDrawLogRecorder(NoteClipDuTexte);
    DessineTexteCoupe("WWWW", &ligne);
    SetDrawLogRecorder(nullptr);
    EXPECT_TRUE(EqualRect(&gClipDuTexte, &c.attendu))
        << gClipDuTexte.top << " " << gClipDuTexte.left << " " << gClipDuTexte.bottom << " " << gClipDuTexte.right;
    RgnHandle clip = NewRgn();
    GetClip(clip);
    EXPECT_TRUE(EqualRect(&(*clip)->rgnBBox, &c.appelant)) << "the caller's clip comes back";
    DisposeRgn(clip);
  }
  ClipRect(&tout);
}

// Below its last row a list shows the rows' ground, not the dialog's grey: the view under the
// rows is painted before the rows are drawn; a list whose rows fill its view paints nothing more.
std::string gTraces;
void NoteTrace(const char* line) {
  gTraces += line;
  gTraces += '\n';
}

TEST_F(Listes, TheViewBelowTheLastRowTakesTheRowsGround) {
  LSetDrawingMode(true, list);
  const Rect& vue = (*list)->viewRect;
  const int16_t ligne = (*list)->cellSize.v;
  // Rounds up to count a partly visible last row. A view 158 high with rows of 16 would give (158
  // + 15) / 16 = 10, since nine rows would leave 14 pixels bare.
  const int16_t rangees = static_cast<int16_t>((vue.bottom - vue.top + ligne - 1) / ligne);
  for (int16_t n : {int16_t{3}, rangees}) {
    while (NbLignesListe(list) < n) SetListeLigneTexte(list, static_cast<int16_t>(NbLignesListe(list)), "row");
    gTraces.clear();
    SetDrawLogRecorder(NoteTrace);
    DessineListe(d, list);
    SetDrawLogRecorder(nullptr);
    char attendu[64];
    std::snprintf(attendu, sizeof attendu, "PaintRect %d %d %d %d", vue.left, vue.top + n * ligne, vue.right, vue.bottom);
    const std::string& log = gTraces;
    if (vue.top + n * ligne < vue.bottom) {
      EXPECT_NE(log.find(attendu), std::string::npos) << log;
    } else {
      // Here the rows reach the bottom, so a rectangle starting just under them is wrong whatever
      // its right and bottom edges; only its left and top are searched for.
      EXPECT_EQ(log.find(std::string("PaintRect ") + std::to_string(vue.left) + " " + std::to_string(vue.top + n * ligne)),
                std::string::npos)
          << log;
    }
  }
}

TEST_F(Listes, IdsInBaseTwentySixLetters) {
  const struct {
    int16_t id;
    const char* text;
  } cases[] = {{0, ""}, {1, "B"}, {25, "Z"}, {26, "AB"}, {675, "ZZ"}, {-5, ""}};
  // The letters are base 26 digits, A for 0, with the lowest digit first: 26 is 0 + 1 x 26, hence
  // "AB", and 675 is 25 + 25 x 26, hence "ZZ". Zero shows no text, and a negative id is stored as
  // 0.
  int16_t row = 0;
  for (const auto& c : cases) {
    AjouteIdListe(list, c.id);
    EXPECT_EQ(Ligne(row), c.text) << c.id;
    EXPECT_EQ(GetIdCelluleListe(list, PackCell(Cell{row, 0})), c.id < 0 ? 0 : c.id) << c.id;
    row++;
  }
}

TEST_F(Listes, SelectionAndArrows) {
  for (const char* t : {"alpha", "beta", "gamma"}) AjouteListeLigne(list, t);
  EXPECT_EQ(GetListeSelection(list), -1);
  // With nothing selected, the down arrow (character 31) takes the first row; character 30 is the
  // up arrow.
  EventRecord down = Touche(31);
  EXPECT_TRUE(GereFlechesListe(list, &down));
  EXPECT_EQ(GetListeSelection(list), 0);
  EventRecord up = Touche(30);
  EXPECT_TRUE(GereFlechesListe(list, &up));
  EXPECT_EQ(GetListeSelection(list), 0);  // nothing above the first row
  SetListeSelection(list, 2);
  EXPECT_EQ(GetListeSelection(list), 2);
  EXPECT_EQ(NbSelectionsListe(list), 1);
  SetListeSelection(list, -1);
  EXPECT_EQ(GetListeSelection(list), -1);
  EventRecord x = Touche('!');
  EXPECT_FALSE(GereClavierListe(list, &x));
}

TEST_F(Listes, TypeAheadMatchesAPrefixInAnyCase) {
  for (const char* t : {"alto", "Brass", "bravo", "3 voices", "cello"}) AjouteListeLigne(list, t);
  uint32_t fin = 0;
  // Waits longer than the type-ahead pause so that the first letter starts a new prefix.
  Delay(21, &fin);
  for (char c : {'b', 'R', 'a'}) {
    EventRecord e = Touche(c);
    EXPECT_TRUE(GereClavierListe(list, &e));
  }
  // "bra" fits both "Brass" and "bravo", and the earlier row wins; the following "v" makes "brav",
  // which only row 2 fits.
  EXPECT_EQ(GetListeSelection(list), 1);
  EventRecord v = Touche('v');
  EXPECT_TRUE(GereClavierListe(list, &v));
  EXPECT_EQ(GetListeSelection(list), 2);
  // After a pause the prefix starts again.
  Delay(21, &fin);
  EventRecord trois = Touche('3');
  EXPECT_TRUE(GereClavierListe(list, &trois));
  EXPECT_EQ(GetListeSelection(list), 3);
  Delay(21, &fin);
  EventRecord z = Touche('z');
  // A prefix that fits no row leaves the key unhandled and the selection where it was.
  EXPECT_FALSE(GereClavierListe(list, &z));
  EXPECT_EQ(GetListeSelection(list), 3);
}

TEST_F(Listes, TooManyCellsWarnsOnceAndDropsTheText) {
  Reports reports;
  const std::string t(250, 'x');
  // The List Manager's cell data is limited to about 32K: 131 rows of 250 bytes take 32750, so 140
  // rows cannot fit. The bounds below leave room for the exact stopping point.
  for (int i = 0; i < 140; i++) AjouteListeLigne(list, t.c_str());
  const int16_t lignes = NbLignesListe(list);
  EXPECT_LT(lignes, 140);
  EXPECT_GT(lignes, 120);
  // Several additions fail, yet a single message is reported.
  EXPECT_EQ(reports.seen, (std::vector<std::string>{"Too many cell in array."}));
}

TEST_F(Listes, CellUnderAPoint) {
  for (const char* t : {"a", "b"}) AjouteListeLigne(list, t);
  Rect r;
  GetListeLigneRect(list, 1, &r);
  uint32_t cell = 0;
  ASSERT_TRUE(TrouveCelluleListe(list, Point{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2)}, &cell));
  EXPECT_EQ(UnpackCell(cell).v, 1);
  // Below the last row still finds the last row.
  ASSERT_TRUE(TrouveCelluleListe(list, Point{static_cast<int16_t>((*list)->viewRect.bottom - 1), static_cast<int16_t>(r.left + 2)}, &cell));
  EXPECT_EQ(UnpackCell(cell).v, 1);
}

TEST_F(Listes, DropRowOfADrag) {
  for (const char* t : {"a", "b", "c"}) AjouteListeLigne(list, t);
  Rect r;
  GetListeLigneRect(list, 1, &r);
  const Point start{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.left + 4)};
  const struct {
    // The drag starts 4 pixels into row 1, and dv is how far it has moved down. Moving 30 up
    // passes the top of row 0 and gives -1, the place before the first row; moving 100 down stops
    // at the last row.
    int16_t dv, row;
  } cases[] = {{0, 1}, {16, 2}, {-16, 0}, {-30, -1}, {100, 2}};
  for (const auto& c : cases) EXPECT_EQ(LigneDeDepot(list, start, c.dv), c.row) << c.dv;
}

}  // namespace

namespace {

// The dialog's list is found by its dialog; the name item shows the selected row, nothing
// without a selection.
TEST_F(Listes, TheNameItemShowsTheSelectedRowOfTheDialogsList) {
  EXPECT_EQ(GetListeDialogue(d), list);
  EXPECT_EQ(GetListeDialogue(nullptr), nullptr);
  // This dialog has the same kind of item but no list, so both the lookup and the drawing must
  // come back with nothing.
  DialogPtr autre = DialogOfItems({{kUserDialogItem, {10, 10, 30, 210}, nullptr}});
  ASSERT_NE(autre, nullptr);
  EXPECT_EQ(GetListeDialogue(autre), nullptr);
  testsupport::CurrentDrawingPort port(220, 200);
  AjouteListeLigne(list, "English");
  AjouteListeLigne(list, "Francais");
  IxelDrawLogClear();
  DessineNomLangue(d, 1);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("DrawThemeTextBoxUTF8"), std::string::npos);
  SetListeSelection(list, 1);
  IxelDrawLogClear();
  DessineNomLangue(d, 1);
  EXPECT_NE(std::string(IxelDrawLogText()).find("DrawThemeTextBoxUTF8 \"Francais\" at 10 10"), std::string::npos) << IxelDrawLogText();
  IxelDrawLogClear();
  DessineNomLangue(autre, 1);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("DrawThemeTextBoxUTF8"), std::string::npos);
  DisposeDialog(autre);
}

}  // namespace
