// The styled text editor: its find and replace, angle dials, length check, zoom, style keys,
// bracket removal, export name, background and text files in several encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/images/IxelPngCodec.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Partition.h"
#include "engine/score/OrdreJeu.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/ScoreRecords.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelThemeFolder.h"

using namespace testsupport;

namespace editeur_texte {
namespace {

// The font table over the test fonts, for the whole program: without it text only moves the pen.
class PolicesEnvironment : public ::testing::Environment {
 public:
  // The font folder is prepared first and the table is built last, so that the table finds the
  // test fonts.
  void SetUp() override {
    UseTestFonts(fonts.path);
    IxelInitGraphics(nullptr, 0);
    InitFontNumberPreferences();
    InitFontTable();
  }
  void TearDown() override { DisposeFontTable(); }
  // A member, so that the folder lasts as long as the environment that uses it.
  TempFolder fonts;
};
// Initialised before main runs, which registers the environment in time for the first test.
// GoogleTest owns the object and deletes it; the pointer exists only to make the registration
// happen.
[[maybe_unused]] ::testing::Environment* const kPolicesEnvironment =
    ::testing::AddGlobalTestEnvironment(new PolicesEnvironment);

// The shipped theme, as the program draws its dialogs, in a home of its own for the scope.
class ThemeLivre {
 public:
  // HOME has to point at the temporary folder before the themes are installed, or they would go
  // into the user's real home. GoogleTest's ASSERT macros can't be used in a constructor, so
  // success is left in pret for the test to check.
  ThemeLivre() {
    // Copied into a string at once, because the pointer from getenv may no longer hold the old
    // value after setenv.
    if (const char* h = std::getenv("HOME")) homeAvant_ = h;
    setenv("HOME", home_.path.c_str(), 1);
    InstallThemes();
    pret = SetCurrentTheme("Ubuntu 9.1") == 1;
  }
  // The body runs before the members are destroyed, so the theme is disposed of while the folder
  // in home_ still exists.
  ~ThemeLivre() {
    DisposeCurrentTheme();
    setenv("HOME", homeAvant_.c_str(), 1);
  }
  // A copy would restore HOME and dispose of the current theme a second time.
  ThemeLivre(const ThemeLivre&) = delete;
  ThemeLivre& operator=(const ThemeLivre&) = delete;
  bool pret = false;

 private:
  TempFolder home_;
  std::string homeAvant_;
};

// Builds a UTF-8 text record, so offsets in it count bytes. The style is set before the insertion
// and again over the whole text, then the caret goes back to 0, where the search tests expect to
// start. The caller disposes of the record.
TEHandle NouveauTexte(const char* texte, int16_t taille = 12) {
  Rect r{0, 0, 300, 500};
  TEHandle te = TEStyleNew(&r, &r);
  TESetUTF8Mode(te, true);
  TextStyle s{0, 0, taille, {0, 0, 0}, 0};
  TESetStyle(kTEStyleAll, &s, false, te);
  TEInsert(texte, static_cast<int32_t>(std::strlen(texte)), te);
  TESetSelect(0, (*te)->length, te);
  TESetStyle(kTEStyleAll, &s, false, te);
  TESetSelect(0, 0, te);
  return te;
}

// Takes the length from the record, as the text handle has no terminator. Line breaks come out as
// they are stored, so a test comparing with newlines has to convert them.
std::string Texte(TEHandle te) { return std::string(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length)); }

int16_t TailleA(TEHandle te, int32_t offset) {
  TextStyle s{};
  TEGetStyle(offset, &s, nullptr, nullptr, te);
  return s.size;
}

class EditeurTexteTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  // The installed script points at this member, so it must be uninstalled before the fixture goes
  // away; TearDown does so even when an assertion ended the test early.
  ScriptDialogue script;
  void SetUp() override { ASSERT_GT(res.ref, 0); }
  // Scripts, popup answers, tracked mouse points and the pointer position outlive a test, and each
  // would steer the next dialog if left in place.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopupScript(nullptr, nullptr);
    SetReponsesPopup(nullptr, 0);
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  // Dialog 1084 answered with the texts and options given.
  void Recherche(int16_t command, TEHandle te, const char* cherche, const char* remplace = "", bool toutes = false,
                 bool casse = true) {
    // The steps are rebuilt and the position put back for each search, so one test can run
    // several.
    script.pas.clear();
    script.pos = 0;
    // Command 26, find again, is given no step because it works from the options kept by the last
    // search. Commands 24 and 25, find and replace, ask first.
    if (command != 26) {
      script.pas.push_back({1, [=](DialogPtr d) {
                              SetTexteItemUTF(d, 4, cherche);
                              SetTexteItemUTF(d, 6, remplace);
                              // Despite its name, casse set to true ticks the option that ignores
                              // case.
                              SetValItem(d, 7, casse ? 1 : 0);
                              SetValItem(d, 8, toutes ? 1 : 0);
                            }});
    }
    SetDialogScript(JoueScriptDialogue, &script);
    CommandeRechercheTexte(nullptr, command, te, true);
    SetDialogScript(nullptr, nullptr);
  }
  // Runs one whole session of the editor on the current steps. It doesn't reset script.pos, so a
  // test that opens the editor again sets it to 0 first.
  bool Edite(TEHandle te, const ParamsEditeurTexte& p) {
    SetDialogScript(JoueScriptDialogue, &script);
    const bool ok = DialogueEditeurTexte(te, p);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
  // Puts the pointer at a point given in the dialog's coordinates. The port's origin is taken off
  // and the window's position on the screen added, because the platform state holds screen
  // coordinates.
  static void Souris(DialogPtr d, Point local) {
    const Point global{static_cast<int16_t>(local.v - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                       static_cast<int16_t>(local.h - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
    UpdatePlatformInputState(0, global, 0);
  }
};

TEST_F(EditeurTexteTest, FindIgnoringCaseMatchesBytesThatDifferInBit0x20AndFindAgainMovesOn) {
  TEHandle te = NouveauTexte("xAB aB Ab @`");
  Recherche(24, te, "ab");
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ((*te)->selEnd, 3);
  EXPECT_EQ(EtatRechercheTexte(), 1);
  Recherche(26, te, nullptr);
  // Find again starts after the current match: from 1..3 it goes to 4, and from there to 7.
  EXPECT_EQ((*te)->selStart, 4);
  Recherche(26, te, nullptr);
  EXPECT_EQ((*te)->selStart, 7);
  // The at sign matches the grave accent.
  Recherche(24, te, "`@");
  // "@" is 0x40 and the grave accent 0x60, so they differ in bit 0x20 alone, as a letter's two
  // cases do, and count as equal.
  EXPECT_EQ((*te)->selStart, 10);
  // Without ignoring case, "ab" is only the lower-case pair; the text is never changed.
  TESetSelect(0, 0, te);
  Recherche(24, te, "ab", "", false, false);
  // The text has no pair in lower case, and a failed search leaves the caret where it was.
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 0);
  EXPECT_EQ(Texte(te), "xAB aB Ab @`");
  TEDispose(te);
}

TEST_F(EditeurTexteTest, ReplaceAllDoesNotSearchTheInsertedTextAndAnEmptySearchChangesNothing) {
  TEHandle te = NouveauTexte("aaa");
  Recherche(25, te, "a", "aa", true);
  // Each of the three letters becomes two, which makes six. Searching the inserted text as well
  // would find a new "a" each time and never finish.
  EXPECT_EQ(Texte(te), "aaaaaa");
  EXPECT_EQ(EtatRechercheTexte(), 2);
  // Find again repeats the replacement with the kept options.
  TEHandle autre = NouveauTexte("a-a");
  // Only the command is passed, so the search text, the replacement and the "all" option must come
  // from the search before it.
  Recherche(26, autre, nullptr);
  EXPECT_EQ(Texte(autre), "aa-aa");
  // OK with an empty search text: false, nothing done.
  script.pas = {{1, [](DialogPtr d) { SetTexteItemUTF(d, 4, ""); }}};
  script.pos = 0;
  SetDialogScript(JoueScriptDialogue, &script);
  EXPECT_FALSE(DialogueRechercheTexte(true, true));
  SetDialogScript(nullptr, nullptr);
  Recherche(25, te, "", "b", true);
  EXPECT_EQ(Texte(te), "aaaaaa");
  // A search text longer than the rest of the text never matches there.
  TEHandle court = NouveauTexte("xab");
  // "ab" at offset 1 matches the first two letters, but the third would lie past the end of the
  // text, so there is no match.
  Recherche(24, court, "abc");
  EXPECT_EQ((*court)->selEnd, 0);
  TEDispose(te);
  TEDispose(autre);
  TEDispose(court);
}

TEST_F(EditeurTexteTest, DialAnglesFollowThePointerTheRangeAndTypedValues) {
  const Point c{100, 100};
  struct Cas {
    Point p;
    int16_t angle;
  };
  // Points are given as vertical, then horizontal. Zero is to the right of the centre and angles
  // grow counter-clockwise, so the point above (40, 100) is 90 and the one below is 270.
  for (const Cas& k : {Cas{{40, 100}, 90}, Cas{{160, 100}, 270}, Cas{{100, 40}, 180}, Cas{{100, 160}, 0}, Cas{{40, 160}, 45}})
    EXPECT_EQ(AngleVersPoint(c, k.p), k.angle) << k.p.v << "," << k.p.h;
  struct Borne {
    int16_t a, range, attendu;
  };
  // A range of 90 lies around zero: 0 to 45 and 315 to 359. 60 stops at 45 and 300 at 315, while
  // 180, as far from one end as from the other, comes back unchanged. A range of 360 only wraps,
  // so -10 becomes 350.
  for (const Borne& b : {Borne{60, 90, 45}, Borne{300, 90, 315}, Borne{30, 90, 30}, Borne{180, 90, 180}, Borne{-10, 360, 350},
                         Borne{370, 360, 10}}) {
    int16_t a = b.a;
    NormaliseAngleCadran(&a, b.range);
    EXPECT_EQ(a, b.attendu) << b.a << " in " << b.range;
  }
  EXPECT_EQ(AngleTape(-10, 360), 350);
  // Typed angles may be more than one turn off: 725 less two turns is 5, and -370 plus two turns
  // is 350.
  EXPECT_EQ(AngleTape(725, 360), 5);
  EXPECT_EQ(AngleTape(-370, 360), 350);
}

TEST_F(EditeurTexteTest, ADialDraggedAroundItsCentreTakesTheAngleOfTheLastPoint) {
  if (!IsUnicodeTextMode()) GTEST_SKIP() << "the dial is only tracked in Unicode text mode";
  DialogPtr d = DialogOfUserItems(1);
  const Rect item{20, 20, 50, 100};  // the dial: the 30 x 30 square at the left
  SetRectItem(d, 1, &item);
  // The centre is at (35, 35). The first point would give 0 and the second 90, so the result tells
  // which one counted.
  const Point pas[] = {{35, 80}, {5, 35}};  // right of the centre, then straight above
  SetSuiviSouris(pas, 2);
  int16_t angle = 10;
  SuitCadranAngle(d, 1, Point{35, 60}, &angle, 360);
  EXPECT_EQ(angle, 90);
  // Range 90: straight below (270) stops at 315.
  const Point bas[] = {{60, 35}};
  SetSuiviSouris(bas, 1);
  SuitCadranAngle(d, 1, Point{60, 35}, &angle, 90);
  EXPECT_EQ(angle, 315);
  DisposeDialog(d);
}

TEST_F(EditeurTexteTest, TheLengthCheckRefusesTheTenthCharacterWithALimitOfTen) {
  TEHandle te = NouveauTexte("");
  ParamsEditeurTexte p;
  // The refusal comes at the limit itself: with 10, a text can reach nine characters.
  p.limite = 10;
  int32_t apres9 = -1, apres10 = -1;
  // Writes straight into the editor's own record in item 9. The step then reports a hit on item 9,
  // and it is on that hit that the dialog checks the length.
  auto tape = [](DialogPtr d, const char* t) {
    TEHandle champ = TrouveTexteStyleItem(d, 9);
    TEInsert(t, static_cast<int32_t>(std::strlen(t)), champ);
  };
  // A step's action runs before the dialog handles its hit, so the outcome of one step can be read
  // only in the next. That is why the count after the tenth character is taken in the OK step.
  script.pas = {{9, [&](DialogPtr d) { tape(d, "123456789"); }},
                {9, [&](DialogPtr d) {
                   apres9 = (*TrouveTexteStyleItem(d, 9))->length;
                   tape(d, "0");
                 }},
                {1, [&](DialogPtr d) { apres10 = (*TrouveTexteStyleItem(d, 9))->length; }}};
  EXPECT_TRUE(Edite(te, p));
  EXPECT_EQ(apres9, 9);
  EXPECT_EQ(apres10, 9);
  EXPECT_EQ(Texte(te), "123456789");
  TEDispose(te);
}

// The tool buttons that change the text keep what it was before them for Undo: "abc", "d"
// typed, the whole text cut, Undo gives "abcd" back (not "abc"); so do Paste and Delete.
TEST_F(EditeurTexteTest, UndoAfterAToolButtonGivesTheTextFromJustBeforeIt) {
  auto tape = [](DialogPtr d, const char* t) { TEInsert(t, static_cast<int32_t>(std::strlen(t)), TrouveTexteStyleItem(d, 9)); };
  auto texteDe = [](DialogPtr d) { return Texte(TrouveTexteStyleItem(d, 9)); };
  struct Cas {
    int16_t outil;  // 20 cut, 22 paste, 23 delete
    const char* apresOutil;
  } cas[] = {{20, ""}, {22, "abcdabcd"}, {23, "abc"}};
  for (const Cas& c : cas) {
    TEHandle te = NouveauTexte("");
    ParamsEditeurTexte p;
    p.modePalette = true;
    std::string apresOutil, apresAnnule;
    script.pos = 0;
    // "abc" and "d" are typed in separate steps, so the dialog has a chance to keep "abc" as an
    // earlier state. An Undo going back too far would then show "abc". Item 19 is Undo: its step
    // reads the text before it acts, and the OK step reads it afterwards.
    script.pas = {{9, [&](DialogPtr d) { tape(d, "abc"); }},
                  {9, [&](DialogPtr d) {
                     tape(d, "d");
                     TEHandle champ = TrouveTexteStyleItem(d, 9);
                     // Paste puts the copied text after itself; the others work on all of it.
                     TESetSelect(0, (*champ)->length, champ);
                     // The caret goes to the end after the copy; with the text still selected,
                     // Paste would replace it and give "abcd" instead of "abcdabcd".
                     if (c.outil == 22) {
                       TECopy(champ);
                       TESetSelect((*champ)->length, (*champ)->length, champ);
                     } else if (c.outil == 23) {
                       // Only the "d" is selected, so Delete leaves "abc".
                       TESetSelect(3, 4, champ);
                     }
                   }},
                  {c.outil, [](DialogPtr) {}},
                  {19, [&](DialogPtr d) { apresOutil = texteDe(d); }},
                  {1, [&](DialogPtr d) { apresAnnule = texteDe(d); }}};
    EXPECT_TRUE(Edite(te, p)) << c.outil;
    EXPECT_EQ(apresOutil, c.apresOutil) << c.outil;
    EXPECT_EQ(apresAnnule, "abcd") << c.outil;
    TEDispose(te);
  }
}

// A wheel turn over the text scrolls it 8 pixels a notch, down and back up, never above its
// top; over the OK button the text stays.
TEST_F(EditeurTexteTest, AWheelTurnOverTheTextScrollsIt) {
  // Eighty lines make the text taller than its area, without which there would be nothing to
  // scroll.
  std::string lignes;
  for (int i = 0; i < 80; ++i) lignes += "line " + std::to_string(i) + "\r";
  TEHandle te = NouveauTexte(lignes.c_str());
  ParamsEditeurTexte p;
  std::vector<int32_t> defile;
  std::vector<bool> traite;
  // A wheel event carries no position, so the pointer is first moved to the middle of the item, in
  // screen coordinates, and the item under it receives the turn.
  auto molette = [&](DialogPtr d, int16_t item, int16_t crans) {
    Rect r{};
    GetDialogItemRect(d, item, &r);
    const Point g{static_cast<int16_t>((r.top + r.bottom) / 2 - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                  static_cast<int16_t>((r.left + r.right) / 2 - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
    SetMouseLocation(g);
    traite.push_back(DispatchWheelEvent(crans));
    // The effect of the wheel may be deferred, so the waiting callbacks are run here before the
    // position is read.
    RunDeferredEventCallbacks();
    TERec* t = *TrouveTexteStyleItem(d, 9);
    // The distance the text has moved up under its view: 0 at the top, and larger further down.
    defile.push_back(t->viewRect.top - t->destRect.top);
  };
  script.pas = {{9, [&](DialogPtr d) { molette(d, 9, 1); }},    // one notch down
                {9, [&](DialogPtr d) { molette(d, 9, 1); }},
                {9, [&](DialogPtr d) { molette(d, 1, 1); }},    // over OK
                {9, [&](DialogPtr d) { molette(d, 9, -1); }},   // back up
                {9, [&](DialogPtr d) { molette(d, 9, -3); }},   // past the top
                {2, nullptr}};
  EXPECT_FALSE(Edite(te, p));
  // Two notches give 8 and 16, the turn over OK leaves 16, one notch back gives 8, and three more
  // would give -16 but stop at 0.
  EXPECT_EQ(defile, (std::vector<int32_t>{8, 16, 16, 8, 0}));
  ASSERT_EQ(traite.size(), 5u);
  EXPECT_TRUE(traite[0]);
  // The pointer position is global, so it is moved off the dialog for the tests that follow.
  SetMouseLocation(Point{0, 0});
  TEDispose(te);
}

// With an angle to edit, the wheel over the dial turns it by its delta (up counter-clockwise),
// within 0..359, and the dial's value comes back on OK.
TEST_F(EditeurTexteTest, AWheelTurnOverTheAngleDialTurnsIt) {
  // Without Unicode text mode there is no dial to turn, so the test is skipped rather than failed.
  if (!IsUnicodeTextMode()) GTEST_SKIP() << "the dial shows only in Unicode text mode";
  TEHandle te = NouveauTexte("abc");
  ParamsEditeurTexte p;
  int16_t angle = 2;
  p.angle = &angle;
  std::vector<bool> traite;
  auto molette = [&](DialogPtr d, int16_t item, int16_t crans) {
    Rect r{};
    GetDialogItemRect(d, item, &r);
    // The dial fills only the left part of its item, and the middle of the item could miss it, so
    // the pointer goes 10 pixels in from the left.
    const Point g{static_cast<int16_t>((r.top + r.bottom) / 2 - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                  static_cast<int16_t>((r.left + 10) - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
    SetMouseLocation(g);
    traite.push_back(DispatchWheelEvent(crans));
    RunDeferredEventCallbacks();
  };
  script.pas = {{9, [&](DialogPtr d) { molette(d, 30, 3); }},    // three notches down: 2 - 3 wraps to 359
                {9, [&](DialogPtr d) { molette(d, 30, -7); }},   // seven up: 359 + 7 wraps to 6
                {1, nullptr}};
  EXPECT_TRUE(Edite(te, p));
  EXPECT_EQ(angle, 6);
  EXPECT_EQ(traite, (std::vector<bool>{true, true}));
  SetMouseLocation(Point{0, 0});
  TEDispose(te);
}

// The dialog opens at the size it was left at and lays its items out for it: Cancel at a third
// of the width less 45, OK at two thirds, the text area to 20 pixels from the right; a text
// shorter than its area gives the vertical bar nothing to scroll.
TEST_F(EditeurTexteTest, TheItemsFollowTheDialogsSizeAndTheBarsTheTextsLength) {
  TEHandle te = NouveauTexte("abc");
  ParamsEditeurTexte p;
  // The first session does nothing but resize the window and cancel. The size is kept all the
  // same, and the second session opens with it.
  script.pas = {{9, [](DialogPtr d) { SizeWindow(&d->window, 700, 500, true); }}, {2, nullptr}};
  script.pos = 0;
  Edite(te, p);
  Rect ok{}, annuler{}, texte{};
  int32_t defile = -1;
  script.pas = {{9, [&](DialogPtr d) {
                   GetDialogItemRect(d, 1, &ok);
                   GetDialogItemRect(d, 2, &annuler);
                   GetDialogItemRect(d, 9, &texte);
                   // The pointer is placed over the text, so that a turn which scrolls nothing is
                   // due to the short text and not to the pointer being elsewhere.
                   const Point g{static_cast<int16_t>((texte.top + texte.bottom) / 2 - d->window.port.portRect.top +
                                                      d->window.port.globalOrigin.v),
                                 static_cast<int16_t>((texte.left + texte.right) / 2 - d->window.port.portRect.left +
                                                      d->window.port.globalOrigin.h)};
                   SetMouseLocation(g);
                   DispatchWheelEvent(3);
                   RunDeferredEventCallbacks();
                   TERec* t = *TrouveTexteStyleItem(d, 9);
                   defile = t->viewRect.top - t->destRect.top;
                 }},
                {2, nullptr}};
  script.pos = 0;
  Edite(te, p);
  // With a width of 700 the division drops the remainder: 233 - 45 puts Cancel at 188, and 466 -
  // 45 puts OK at 421.
  EXPECT_EQ(annuler.left, 700 / 3 - 45);
  EXPECT_EQ(ok.left, 2 * 700 / 3 - 45);
  EXPECT_EQ(ok.top, 500 - 28);
  EXPECT_EQ(texte.left, 4);
  EXPECT_EQ(texte.right, 700 - 20);
  EXPECT_EQ(defile, 0);
  SetMouseLocation(Point{0, 0});
  TEDispose(te);
}

// The other user items, each drawn by its own routine: the size (4), the style sample (5), the
// alignment (7), the segment line (8) and the text area (9) draw their texts inside their items.
TEST_F(EditeurTexteTest, TheStyleItemsTheSegmentLineAndTheTextAreaDrawTheirTexts) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(4);
  ASSERT_NE(score, nullptr);
  TEHandle te = NouveauTexte("Verse one/verse two/", 14);
  ParamsEditeurTexte p;
  p.police = p.taille = p.style = p.couleur = true;
  int16_t alignement = 1;
  p.alignement = &alignement;
  p.proprietaire = score;
  // The value 2 counts one entry a measure, as for chord names. The initial segment counts from
  // zero, so 1 opens on "Segment 2", in measure 2.
  p.ligneSegments = 2;
  p.segmentInitial = 1;
  // The inner quotes belong to the expected strings, because the log writes each drawn text
  // between quotes.
  struct Attendu {
    int16_t item;
    const char* texte;
  } const attendus[] = {{4, "\"14\""}, {5, "\"Style\""}, {7, "\"Centred\""}, {8, "\"Segment 2: measure 2\""},
                        {9, "\"Verse one/verse two/\""}};
  std::vector<std::string> journaux;
  std::vector<Rect> rects;
  // The items exist only while the dialog is open, so the logs and rects are copied out here and
  // compared after it has closed.
  auto capture = [&](DialogPtr d) {
    CurrentDrawingPort port(600, 400);
    for (const Attendu& a : attendus) {
      // Cleared for each item, so that a text can't be credited to the wrong one.
      IxelDrawLogClear();
      DessineItemDialogue(d, a.item);
      journaux.emplace_back(IxelDrawLogText());
      Rect r{};
      GetDialogItemRect(d, a.item, &r);
      rects.push_back(r);
    }
  };
  script.pas = {{1, capture}};
  script.pos = 0;
  EXPECT_TRUE(Edite(te, p));
  ASSERT_EQ(journaux.size(), std::size(attendus));
  for (size_t i = 0; i < std::size(attendus); ++i) {
    const std::string& j = journaux[i];
    const size_t at = j.find(std::string("DrawText ") + attendus[i].texte + " at ");
    ASSERT_NE(at, std::string::npos) << attendus[i].item << "\n" << j;
    int x = 0, y = 0;
    // The 4 skips " at ", which leaves the two coordinates for sscanf to read.
    ASSERT_EQ(std::sscanf(j.c_str() + at + std::strlen("DrawText ") + std::strlen(attendus[i].texte) + 4, "%d %d", &x, &y), 2);
    const Rect& r = rects[i];
    // The point is the start of the baseline, not a corner of the text. It must therefore lie
    // below the item's top and may sit exactly on its bottom edge.
    EXPECT_TRUE(x >= r.left && x < r.right && y > r.top && y <= r.bottom) << attendus[i].item << " at " << x << " " << y;
  }
  TEDispose(te);
  LiberePartition(score);
}

// The text items as the dialog draws them in its own window with the shipped theme: the font
// (3), the size (4), the style sample in the text's bold face (5), the text's red colour (6),
// the alignment (7), the segment line (8) and the centred text on its white area (9).
TEST_F(EditeurTexteTest, TheTextItemsDrawAsTheirGoldenImagesShow) {
  ThemeLivre theme;
  ASSERT_TRUE(theme.pret);
  PartitionHandle score = testsupport::NewScoreOfMeasures(4);
  ASSERT_NE(score, nullptr);
  TEHandle te = NouveauTexte("Verse one/verse two/", 14);
  // Face 1 is bold, and the colour has red alone at 0xC000, so the style sample and the colour
  // item each have something distinct to show.
  TextStyle gras{0, 1, 14, {0xC000, 0, 0}, 0};
  TESetSelect(0, (*te)->length, te);
  TESetStyle(kTEStyleAll, &gras, false, te);
  TESetSelect(0, 0, te);
  // The wrap option is global and changes how the text is laid out. It is fixed at 0 for the image
  // and put back after the session.
  const uint8_t retourAvant = static_cast<uint8_t>(GetOptionEditeurTexte());
  SetOptionEditeurTexte(0);
  ParamsEditeurTexte p;
  p.police = p.taille = p.style = p.couleur = true;
  int16_t alignement = 1;
  p.alignement = &alignement;
  p.proprietaire = score;
  p.ligneSegments = 2;
  p.segmentInitial = 1;
  const int16_t items[] = {3, 4, 5, 6, 7, 8, 9};
  std::vector<Image> images;
  auto capture = [&](DialogPtr d) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    // Drawing goes to the dialog's own window here, so the picture includes the theme behind the
    // items. The earlier port is put back before the dialog goes on.
    SetPort(&d->window.port);
    PortRecord* port = &d->window.port;
    const Rect& pr = port->portRect;
    for (const int16_t item : items) DessineItemDialogue(d, item);
    // Taken once all the items are drawn; each piece is then cut from the same picture, with the
    // port's origin taken off its rect.
    const Image image = ImageOf32(port->drawBase, pr.right - pr.left, pr.bottom - pr.top, port->rowBytes);
    for (const int16_t item : items) {
      Rect r{};
      GetDialogItemRect(d, item, &r);
      // The text area to its first lines.
      const int16_t bas = item == 9 ? static_cast<int16_t>(r.top + 40) : r.bottom;
      images.push_back(Decoupe(image, r.left - pr.left, r.top - pr.top, r.right - r.left, bas - r.top));
    }
    SetPort(avant);
  };
  script.pas = {{1, capture}};
  script.pos = 0;
  EXPECT_TRUE(Edite(te, p));
  SetOptionEditeurTexte(retourAvant);
  ASSERT_EQ(images.size(), std::size(items));
  // Matched to the items by position, so a new item needs its name at the same place in this list.
  const char* const noms[] = {"text_editor_font",    "text_editor_size",         "text_editor_style",
                              "text_editor_colour",  "text_editor_alignment",    "text_editor_segment_line",
                              "text_editor_text_area"};
  for (size_t i = 0; i < images.size(); ++i) EXPECT_TRUE(MatchesGolden(noms[i], images[i], 40, 12)) << noms[i];
  TEDispose(te);
  LiberePartition(score);
}

// An empty text (a new title) shows its area in its own white, not in the dialog's theme.
TEST_F(EditeurTexteTest, AnEmptyTextShowsItsWhiteAreaUnderTheTheme) {
  ThemeLivre theme;
  ASSERT_TRUE(theme.pret);
  TEHandle te = NouveauTexte("", 14);
  ParamsEditeurTexte p;
  std::vector<uint32_t> vus;
  auto capture = [&](DialogPtr d) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&d->window.port);
    DessineItemDialogue(d, 9);
    Rect r{};
    GetDialogItemRect(d, 9, &r);
    const int16_t h = static_cast<int16_t>((r.left + r.right) / 2);
    // Two heights are sampled, one near the top and one in the middle, to catch an area that is
    // white only around its first line.
    for (const int16_t v : {static_cast<int16_t>(r.top + 30), static_cast<int16_t>((r.top + r.bottom) / 2)}) {
      RGBColor px{};
      GetCPixel(h, v, &px);
      // Keeps the high byte of each 16-bit channel and packs them as red, green, blue, so white
      // reads as 0xFFFFFF.
      vus.push_back((static_cast<uint32_t>(px.red >> 8) << 16) | (static_cast<uint32_t>(px.green >> 8) << 8) |
                    static_cast<uint32_t>(px.blue >> 8));
    }
    SetPort(avant);
  };
  script.pas = {{1, capture}};
  script.pos = 0;
  EXPECT_TRUE(Edite(te, p));
  EXPECT_EQ(vus, (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF}));
  TEDispose(te);
}

// In palette mode the fourteen tool buttons show their icons (the variable button with its
// list), the toggle its on or off icon and the wrap button its icon for the wrap setting.
TEST_F(EditeurTexteTest, TheToolButtonsToggleAndWrapButtonDrawTheirIcons) {
  TEHandle te = NouveauTexte("abc");
  ParamsEditeurTexte p;
  ThemeLivre theme;
  ASSERT_TRUE(theme.pret);
  p.modePalette = true;
  p.variables = 0;
  uint8_t bascule = 1;
  p.bascule = &bascule;
  const uint8_t retourAvant = static_cast<uint8_t>(GetOptionEditeurTexte());
  // The build tree's pictures, read by the shell's decoder.
  IxelAppHooks hooks{};
  // The pictures are PNG files and the toolkit decodes them through this hook, so it has to be
  // installed before they are loaded.
  hooks.decodeImage = PortFromPNGHandle;
  InstallIxelHooks(hooks);
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  // Installing a set returns the one that was in place, which is kept to be put back at the end.
  const JeuPictures pictures = InstallePictures(ChargeJeuPictures("", ""));
  // Stops here when the pictures weren't found, instead of failing later on images without icons.
  ASSERT_GE(IndexPicture(218, 1), 0);
  std::vector<Image> images;
  // Each item drawn by its own routine into an offscreen of the dialog's size.
  auto capture = [&](DialogPtr d) {
    const Rect& pr = d->window.port.portRect;
    const int l = pr.right - pr.left, h = pr.bottom - pr.top;
    CurrentDrawingPort port(static_cast<int16_t>(l), static_cast<int16_t>(h));
    const Rect tout{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(l)};
    const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&blanc);
    // The offscreen is painted white first, so the parts an icon leaves uncovered have a known
    // colour.
    PaintRect(&tout);
    for (int16_t item : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 33}) DessineItemDialogue(d, item);
    Rect outils{}, fin{}, interrupteur{}, retour{};
    GetDialogItemRect(d, 16, &outils);
    GetDialogItemRect(d, 29, &fin);
    GetDialogItemRect(d, 31, &interrupteur);
    GetDialogItemRect(d, 33, &retour);
    const Image image = ImageOf32(port.get()->drawBase, l, h, port.get()->rowBytes);
    // One strip from the left of item 16 to the right of item 29 covers the fourteen tool buttons.
    images.push_back(Decoupe(image, outils.left, outils.top, fin.right - outils.left, outils.bottom - outils.top));
    images.push_back(Decoupe(image, interrupteur.left, interrupteur.top, 20, 20));
    images.push_back(Decoupe(image, retour.left, retour.top, 20, 20));
  };
  for (const uint8_t r : {uint8_t{0}, uint8_t{1}}) {
    SetOptionEditeurTexte(r);
    bascule = r;
    // The first step hits the text without doing anything, so the dialog has handled one event
    // before the capture runs in the second.
    script.pas = {{9, nullptr}, {9, capture}, {2, nullptr}};
    script.pos = 0;
    Edite(te, p);
  }
  SetOptionEditeurTexte(retourAvant);
  // The loaded set is freed while it is still the installed one, and only then is the earlier set
  // put back. The other order would free the wrong set.
  LiberePictures();
  InstallePictures(pictures);
  InstallIxelHooks(IxelAppHooks{});
  // Two sessions give three pictures each: indexes 0 to 2 with both settings off, 3 to 5 with them
  // on. Index 3 is the second tool strip, which isn't compared.
  ASSERT_EQ(images.size(), 6u);
  EXPECT_TRUE(MatchesGolden("text_editor_tool_buttons", images[0], 40, 20));
  EXPECT_TRUE(MatchesGolden("text_editor_toggle_off", images[1], 40, 8));
  EXPECT_TRUE(MatchesGolden("text_editor_wrap_off", images[2], 40, 8));
  EXPECT_TRUE(MatchesGolden("text_editor_toggle_on", images[4], 40, 8));
  EXPECT_TRUE(MatchesGolden("text_editor_wrap_on", images[5], 40, 8));
  TEDispose(te);
}

TEST_F(EditeurTexteTest, CancelLeavesTheRecordAndOkGivesTheStylesBackUnzoomed) {
  TEHandle te = NouveauTexte("abc def", 12);
  ParamsEditeurTexte p;
  p.taille = true;
  // The zoom slider dragged past its right end: 200 %; the text's sizes stay its own.
  float zoom = 0;
  int16_t tailleVue = 0;
  // The pointer is placed 50 pixels past the slider's right end before its hit is reported. With
  // no tracked points left, the position it has then is the one that counts.
  script.pas = {{32, [&](DialogPtr d) {
                   Rect r{};
                   GetDialogItemRect(d, 32, &r);
                   Souris(d, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right + 50)});
                   SetSuiviSouris(nullptr, 0);
                 }},
                {9, [&](DialogPtr d) {
                   zoom = GetZoomEditeurTexte();
                   TEHandle champ = TrouveTexteStyleItem(d, 9);
                   // Read from the dialog's record, where sizes are multiplied by the zoom: 12 at
                   // 200 % shows as 24.
                   tailleVue = TailleA(champ, 0);
                   TESetSelect(0, 3, champ);
                   AjouteTailleSelection(champ, 1);
                 }},
                {1, nullptr}};
  EXPECT_TRUE(Edite(te, p));
  EXPECT_FLOAT_EQ(zoom, 2.0f);
  EXPECT_EQ(tailleVue, 24);
  EXPECT_EQ(Texte(te), "abc def");
  // One step up from 12 has to come back as 13. Losing the division by the zoom would return a
  // size near 25.
  EXPECT_EQ(TailleA(te, 0), 13);
  // Offset 5 lies outside the enlarged selection, so its size must survive the zoom and its
  // removal without a rounding error.
  EXPECT_EQ(TailleA(te, 5), 12);
  // Cancel after an edit: the record as it was.
  script.pas = {{2, [&](DialogPtr d) {
                   // The deletion happens in the record of item 9, which is separate from the
                   // caller's; that is why Cancel has nothing to undo.
                   TEHandle champ = TrouveTexteStyleItem(d, 9);
                   TESetSelect(0, (*champ)->length, champ);
                   TEDelete(champ);
                 }}};
  script.pos = 0;
  EXPECT_FALSE(Edite(te, p));
  EXPECT_EQ(Texte(te), "abc def");
  // Dragged past the left end: 75 %.
  script.pas = {{32, [&](DialogPtr d) {
                   Rect r{};
                   GetDialogItemRect(d, 32, &r);
                   Souris(d, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left - 50)});
                 }},
                {2, [&](DialogPtr) { zoom = GetZoomEditeurTexte(); }}};
  script.pos = 0;
  Edite(te, p);
  EXPECT_FLOAT_EQ(zoom, 0.75f);
  TEDispose(te);
}

// Item 35 is the caller's: hidden without a callback; with one, a button in the row above OK
// whose click hands the callback the dialog's own record, the change it makes coming back on OK.
struct AppelsItem {
  // Keeps the requests in the order they came, so the test can tell the question about the label
  // from the click.
  std::vector<int16_t> requetes;
  TEHandle vu = nullptr;
};
// Request 0 asks for the label and is answered with a number. Request 1 is the click: the text of
// the record received is replaced by three characters, "C", one backslash and "E".
int32_t RappelItem(void* data, int16_t request, TEHandle te) {
  auto* a = static_cast<AppelsItem*>(data);
  a->requetes.push_back(request);
  if (request == 0) return 726;
  if (request == 1 && te != nullptr) {
    a->vu = te;
    TESetSelect(0, (*te)->length, te);
    TEDelete(te);
    TEInsert("C\\E", 3, te);
  }
  return 1;
}

TEST_F(EditeurTexteTest, TheCallersItemIsShownOnlyWithItsCallbackAndEditsTheDialogsRecord) {
  TEHandle te = NouveauTexte("C/");
  ParamsEditeurTexte p;
  // Starts as true, so a false result proves that the step ran and found the item hidden.
  bool montre = true;
  script.pas = {{1, [&](DialogPtr d) { montre = IsItemVisible(d, 35); }}};
  script.pos = 0;
  EXPECT_TRUE(Edite(te, p));
  EXPECT_FALSE(montre);
  AppelsItem appels;
  p.rappelItem = RappelItem;
  p.donneesRappel = &appels;
  Rect r{}, ok{};
  TEHandle champ = nullptr;
  script.pas = {{35, [&](DialogPtr d) {
                   montre = IsItemVisible(d, 35);
                   GetDialogItemRect(d, 35, &r);
                   GetDialogItemRect(d, 1, &ok);
                   // Kept to be compared with the record the callback received, which must be this
                   // one and not the caller's te.
                   champ = TrouveTexteStyleItem(d, 9);
                 }},
                {1, nullptr}};
  script.pos = 0;
  EXPECT_TRUE(Edite(te, p));
  EXPECT_TRUE(montre);
  EXPECT_GT(r.right - r.left, 50);
  EXPECT_LT(r.bottom, ok.top) << "above OK and Cancel";
  EXPECT_NE(std::find(appels.requetes.begin(), appels.requetes.end(), 0), appels.requetes.end()) << "its label";
  // The label may be asked for more than once, so its presence is enough, but one click must reach
  // the callback exactly once.
  EXPECT_EQ(std::count(appels.requetes.begin(), appels.requetes.end(), 1), 1);
  EXPECT_EQ(appels.vu, champ);
  EXPECT_EQ(Texte(te), "C\\E");
  TEDispose(te);
}

// The segment line: the caret's "/"-separated entry, the measure it falls on (lyrics through
// the play order 0 1 0 1 2 3, chord names one a measure) and the measure's target name; the
// number alone past the measures. Shown in the dialog only when asked, on the opening entry.
TEST_F(EditeurTexteTest, TheSegmentLineNamesTheMeasureOfTheCaretsEntry) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(4);
  ASSERT_NE(score, nullptr);
  const int32_t ordre[] = {0, 1, 0, 1, 2, 3};
  (*score)->playOrder = IxelNewHandleClear(static_cast<int32_t>(sizeof ordre / sizeof ordre[0] * sizeof(EntreeOrdreJeu)), FourCC("T099"));
  ASSERT_NE((*score)->playOrder, nullptr);
  // Only the measure is filled in; the other fields stay at the zeros of the cleared handle.
  for (size_t i = 0; i < std::size(ordre); ++i) reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder)[i].mesure = ordre[i];
  (*score)->playOrderCount = static_cast<int16_t>(std::size(ordre));
  // Measures count from 0 here and from 1 in the texts, so the target on index 2 is shown as
  // "measure 3".
  ASSERT_GE(AjouteCible(score, 2, "Chorus"), 0);
  TEHandle te = NouveauTexte("la/li/lo/lu/ma/mi/mo/");
  // The entry is the number of slashes before the caret, plus one. Caret 7 has two before it, so
  // it is in entry 3: kind 1 takes the third play, measure 1, and kind 2 simply measure 3. Caret
  // 19 is in entry 7, past the six plays, and for kind 2 caret 12 is in entry 5, past the four
  // measures; both show the number alone.
  struct Cas {
    int32_t caret;
    int16_t kind;
    const char* attendu;
  } const cas[] = {
      {0, 1, "Segment 1: measure 1"}, {4, 1, "Segment 2: measure 2"}, {7, 1, "Segment 3: measure 1"},
      {12, 1, "Segment 5: measure 3 (Chorus #3)"}, {15, 1, "Segment 6: measure 4"}, {19, 1, "7"},
      {7, 2, "Segment 3: measure 3 (Chorus #3)"}, {12, 2, "5"},
  };
  for (const Cas& c : cas) {
    TESetSelect(c.caret, c.caret, te);
    char texte[256];
    TexteLigneSegments(te, score, c.kind, texte, sizeof texte);
    EXPECT_STREQ(texte, c.attendu) << c.caret << " kind " << c.kind;
  }
  char seul[64];
  // The caret is still at 12 from the last case, hence entry 5.
  TexteLigneSegments(te, nullptr, 1, seul, sizeof seul);
  EXPECT_STREQ(seul, "5") << "no owner: the number alone";

  // In the dialog: hidden unless asked; asked, shown above the buttons on the opening entry.
  ParamsEditeurTexte p;
  p.proprietaire = score;
  bool montre = true;
  script.pas = {{1, [&](DialogPtr d) { montre = IsItemVisible(d, 8); }}};
  script.pos = 0;
  EXPECT_TRUE(Edite(te, p));
  EXPECT_FALSE(montre);
  p.ligneSegments = 1;
  // Counts from zero, so the dialog opens on entry 5, whose play is the named measure.
  p.segmentInitial = 4;
  Rect r{}, ok{};
  std::string dessine;
  script.pas = {{1, [&](DialogPtr d) {
                   montre = IsItemVisible(d, 8);
                   GetDialogItemRect(d, 8, &r);
                   GetDialogItemRect(d, 1, &ok);
                   dessine = IxelDrawLogText();
                 }}};
  script.pos = 0;
  // Emptied just before the session, because the log already holds the drawing of the one before.
  IxelDrawLogClear();
  EXPECT_TRUE(Edite(te, p));
  EXPECT_TRUE(montre);
  EXPECT_LT(r.bottom, ok.top);
  EXPECT_NE(dessine.find("Segment 5: measure 3 (Chorus #3)"), std::string::npos) << dessine;
  TEDispose(te);
  // The test created this handle, so it disposes of it and clears the pointer before the score is
  // released, which leaves no stale handle in the record.
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = nullptr;
  LiberePartition(score);
}

TEST_F(EditeurTexteTest, TheAlignmentPopupTheBackgroundAndTheAngleComeBackOnOk) {
  TEHandle te = NouveauTexte("x");
  ParamsEditeurTexte p;
  // The alignment starts at 0, so the -1 given by the first popup choice can't be mistaken for an
  // untouched value. The angle is never edited and has to come back as it was.
  int16_t alignement = 0, angle = 30;
  p.alignement = &alignement;
  p.angle = &angle;
  p.fond = "FF8000";
  RGBColor fond{};
  const int16_t choix[] = {1};
  SetReponsesPopup(choix, 1);
  // Read while the dialog is open, since the background is checked on the dialog's field and not
  // on the caller's record.
  script.pas = {{7, [&](DialogPtr d) { TEGetBackColor(TrouveTexteStyleItem(d, 9), &fond); }}, {1, nullptr}};
  EXPECT_TRUE(Edite(te, p));
  EXPECT_EQ(alignement, -1);
  EXPECT_EQ(angle, 30);
  // Each pair of hex digits fills the high byte of a channel and leaves the low byte at zero, so
  // FF gives 0xFF00 and not 0xFFFF.
  EXPECT_EQ(fond.red, 0xFF00);
  EXPECT_EQ(fond.green, 0x8000);
  EXPECT_EQ(fond.blue, 0x0000);
  TEDispose(te);
}

TEST_F(EditeurTexteTest, HelpersOfTheToolButtons) {
  TEHandle te = NouveauTexte("a [b] c [d]");
  RetireTextesCrochets(te);
  // The spaces around the brackets aren't part of them and stay, which leaves two in the middle
  // and one at the end.
  EXPECT_EQ(Texte(te), "a  c ");
  TEHandle nested = NouveauTexte("x[y[z]w]v]");
  // The last "]" pairs with the second "[", so "[z]w]v]" goes in one cut. No "]" is left after
  // that, and the first "[" remains.
  RetireTextesCrochets(nested);
  EXPECT_EQ(Texte(nested), "x[y");  // the last "]" with the nearest "[" before it
  char nom[64];
  TEHandle vide = NouveauTexte("");
  NomExportTexte(vide, nullptr, nom, sizeof nom);
  // The name comes from the first source that has something: the name given, the selection, the
  // start of the text, and last the word "text". An empty name counts as none, as the next case
  // shows.
  EXPECT_STREQ(nom, "text.txt");
  TEHandle phrase = NouveauTexte("Hello, World! and a long tail of words");
  NomExportTexte(phrase, "", nom, sizeof nom);
  EXPECT_STREQ(nom, "Hello World and a long tail.txt");
  TESetSelect(7, 12, phrase);
  NomExportTexte(phrase, nullptr, nom, sizeof nom);
  EXPECT_STREQ(nom, "World.txt");
  // The selection is still on "World", so this shows that a given name goes before it.
  NomExportTexte(phrase, "Song", nom, sizeof nom);
  EXPECT_STREQ(nom, "Song.txt");
  RGBColor c{};
  EXPECT_TRUE(CouleurFondTexte("FF8000", &c));
  EXPECT_EQ(c.red, 0xFF00);
  EXPECT_EQ(c.green, 0x8000);
  EXPECT_EQ(c.blue, 0);
  EXPECT_FALSE(CouleurFondTexte("zz", &c));
  // A colour that can't be read answers false but still fills the result, here with full red,
  // replacing the value from the call before.
  EXPECT_EQ(c.red, 0xFFFF);
  const Rect r{0, 100, 10, 200};
  // The zoom runs evenly from 0.75 at the left edge to 2.0 at the right and stops at both.
  // Halfway, at 150, it is 0.75 + 1.25 / 2 = 1.375.
  EXPECT_FLOAT_EQ(ZoomCurseurTexte(0, r), 0.75f);
  EXPECT_FLOAT_EQ(ZoomCurseurTexte(100, r), 0.75f);
  EXPECT_FLOAT_EQ(ZoomCurseurTexte(150, r), 1.375f);
  EXPECT_FLOAT_EQ(ZoomCurseurTexte(400, r), 2.0f);
  EXPECT_STREQ(CodeVariableTexte(0, 1), "$P");
  EXPECT_STREQ(CodeVariableTexte(0, 19), "$Q");
  EXPECT_STREQ(CodeVariableTexte(1, 11), "$!N");
  // A number without a variable gives an empty string, not null, so the result can be used as text
  // directly.
  EXPECT_STREQ(CodeVariableTexte(1, 19), "");
  for (TEHandle h : {te, nested, vide, phrase}) TEDispose(h);
}

TEST_F(EditeurTexteTest, CommandKeysOfAStyledFieldToggleTheFaceAndStepTheSize) {
  DialogPtr d = DialogOfUserItems(1);
  const Rect item{10, 10, 60, 300};
  SetRectItem(d, 1, &item);
  const StyleChampTexte style{0, 12};
  CreeTexteStyleItem(d, 1, "word", &style, 0, true, false, 0, 0);
  TEHandle te = TrouveTexteStyleItem(d, 1);
  ASSERT_NE(te, nullptr);
  TESetSelect(0, 4, te);
  // Sends one command key to the field and returns whether the field took it; a false answer
  // leaves the key to the dialog.
  auto touche = [&](char c) {
    EventRecord e{};
    e.what = keyDown;
    e.message = static_cast<uint8_t>(c);
    e.modifiers = cmdKey;
    e.where = Point{0, 0};
    int16_t n = 1;
    return GereEvenementTexteStyle(d, &n, &e);
  };
  EXPECT_TRUE(touche('+'));
  EXPECT_EQ(TailleA(te, 1), 13);
  EXPECT_TRUE(touche('-'));
  EXPECT_TRUE(touche('-'));
  // The size was 13 after the "+", and two steps down make 11.
  EXPECT_EQ(TailleA(te, 1), 11);
  EXPECT_TRUE(touche('b'));
  TextStyle s{};
  TEGetStyle(1, &s, nullptr, nullptr, te);
  EXPECT_EQ(s.face, 1);
  EXPECT_TRUE(touche('i'));
  EXPECT_TRUE(touche('b'));
  TEGetStyle(1, &s, nullptr, nullptr, te);
  // The face is a sum of bits: 1 bold, 2 italic, 4 underline. Italic over bold makes 3, and the
  // second "b" takes 1 away, leaving 2.
  EXPECT_EQ(s.face, 2);
  // Part of the selection underlined: the whole of it gets the underline, then loses it.
  TESetSelect(0, 2, te);
  EXPECT_TRUE(touche('u'));
  TESetSelect(0, 4, te);
  EXPECT_TRUE(touche('u'));
  // One offset from the part already underlined and one from the rest: both must have 2 + 4 = 6,
  // since a mixed selection is first made uniform.
  for (int32_t i : {0, 3}) {
    TEGetStyle(i, &s, nullptr, nullptr, te);
    EXPECT_EQ(s.face, 6) << i;
  }
  EXPECT_TRUE(touche('u'));
  TEGetStyle(3, &s, nullptr, nullptr, te);
  EXPECT_EQ(s.face, 2);
  // The dialog's own commands are left to it.
  EXPECT_FALSE(touche('f'));
  // The styled texts are found through the dialog's items, so they are released while the dialog
  // still exists.
  LibereTextesStyleDialogue(d);
  DisposeDialog(d);
}

TEST_F(EditeurTexteTest, TextFilesInEveryEncodingImportAsTheSameTextAndExportReadsBackThroughIconv) {
  TempFolder dossier;
  // Each character also exists in Latin-1, so the conversion to the narrowest encoding in the list
  // loses nothing.
  const std::string texte = "Ça déjà vu, naïve «fête»\nsecond line";
  const std::string source = dossier.File("source.txt");
  ASSERT_TRUE(WriteFileText(source, texte));
  struct Fichier {
    const char* nom;
    const char* code;  // iconv's name; null: the UTF-8 source as it is
    const char* marque;  // bytes put before
  };
  const Fichier fichiers[] = {{"utf8.txt", nullptr, ""},
                              {"utf8bom.txt", nullptr, "\xEF\xBB\xBF"},
                              {"utf16le.txt", "UTF-16LE", "\xFF\xFE"},
                              {"utf16be.txt", "UTF-16BE", "\xFE\xFF"},
                              {"latin1.txt", "LATIN1", ""}};
  for (const Fichier& f : fichiers) {
    const std::string chemin = dossier.File(f.nom);
    // The encodings named with their byte order make iconv write no mark, so the mark is put
    // before its output by hand.
    std::string octets = f.marque;
    if (f.code == nullptr) {
      octets += texte;
    } else {
      const std::string sortie = dossier.File(std::string(f.nom) + ".raw");
      ASSERT_EQ(RunProgram({"iconv", "-f", "UTF-8", "-t", f.code, source}, sortie), 0) << f.code;
      octets += ReadFileText(sortie);
    }
    ASSERT_TRUE(WriteFileText(chemin, octets));
    // The record starts with a text, so the comparison also shows that the import replaces it
    // instead of adding to it.
    TEHandle te = NouveauTexte("old");
    ASSERT_TRUE(ImporteFichierTexte(chemin.c_str(), te)) << f.nom;
    std::string lu = Texte(te);
    // The record may hold line breaks as carriage returns; they are turned into newlines to
    // compare with the source.
    for (char& c : lu)
      if (c == '\r') c = '\n';
    EXPECT_EQ(lu, texte) << f.nom;
    TEDispose(te);
  }
  TEHandle te = NouveauTexte(texte.c_str());
  const std::string exporte = dossier.File("export.txt"), relu = dossier.File("relu.txt");
  ASSERT_TRUE(ExporteFichierTexte(exporte.c_str(), te));
  // Converting from UTF-8 to UTF-8 changes nothing in a valid file, but iconv fails on malformed
  // bytes, so an exit code of 0 proves the export well formed.
  ASSERT_EQ(RunProgram({"iconv", "-f", "UTF-8", "-t", "UTF-8", exporte}, relu), 0);
  std::string back = ReadFileText(relu);
  // A search limited to position 0 tests how the file starts. The mark is optional, and is removed
  // when present.
  if (back.rfind("\xEF\xBB\xBF", 0) == 0) back.erase(0, 3);
  std::string attendu = texte;
  std::string sans;
  // Dropping carriage returns accepts both newline and carriage return plus newline as a break. A
  // carriage return alone would join the two lines and fail the comparison.
  for (char c : back)
    if (c != '\r') sans.push_back(c);
  EXPECT_EQ(sans, attendu);
  // A file that can't be read must answer false and leave the record's text as it was.
  EXPECT_FALSE(ImporteFichierTexte(dossier.File("missing.txt").c_str(), te));
  EXPECT_EQ(Texte(te), texte);
  TEDispose(te);
}

}  // namespace
}  // namespace editeur_texte
