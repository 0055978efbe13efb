// The page format dialog: the paper table and popup, the one-metre limit, lengths in the
// fields, the paper modes, and the printer's paper check on opening.
#include "dialogs/printing/FormatPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/printing/Impression.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/Document.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Drives the page format dialog through scripted clicks and checks what it shows, refuses and
// stores in a document. A test fills an Etapes with steps, Lance installs Joue as the dialog
// script, and Joue runs one step per call and returns the item to click. Item 1 accepts and item 2
// cancels, which is also the answer once the steps run out. The fixture starts each test in
// centimetres with a document that has its own paper, and clears the scripts afterwards. The last
// test calls the printer's paper check directly, without the dialog.
bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Each step may change the dialog, then names the item to click.
struct Etapes {
  // Run in order, one per call of Joue; n counts those already started, so a test can tell how far
  // the dialog went.
  std::vector<std::function<int16_t(DialogPtr)>> pas;
  size_t n = 0;
  std::vector<std::string> vus;  // texts of items 7 to 12 at the first step
  bool actifs = true;            // item 7 editable at the first step
};

int16_t Joue(DialogPtr d, void* user) {
  auto* e = static_cast<Etapes*>(user);
  // The first call records the fields before a step can alter them, so even an Etapes without
  // steps shows how the dialog opened.
  if (e->n == 0) {
    for (int16_t i = 7; i <= 12; i++) e->vus.push_back(testsupport::DialogItemText(d, i));
    int16_t kind = 0;
    GetDialogItem(d, 7, &kind, nullptr, nullptr);
    e->actifs = (kind & kEditTextDialogItem) != 0;
  }
  // Cancelling when no step is left keeps the dialog from waiting for a click that would not come.
  if (e->n >= e->pas.size()) return 2;
  return e->pas[e->n++](d);
}

int32_t ChoisitQuatre(MenuRef, int16_t, int16_t, int16_t, void*) { return 4; }

// Fields may be written with a decimal comma; a point makes the expected texts the same either
// way.
std::string AvecPoint(std::string s) {
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

class FormatPage : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition doc{};
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    SetIsCm(true);
    doc.fichier.PaperMode = 3;
    // Paper 595 points wide and 842 high around a page of 575 by 822, which leaves 10 points on
    // each side. The paper's negative top and left are the margins, as the page starts at 0, 0.
    doc.fichier.paper[0] = Rect{-10, -10, 832, 585};
    doc.fichier.paper[1] = Rect{0, 0, 822, 575};
  }
  void TearDown() override {
    // The script was given the address of an Etapes local to the test, so it must not outlive it.
    SetDialogScript(nullptr, nullptr);
    SetPopupScript(nullptr, nullptr);
    SetPrevientPapierChange(false);
  }
  // True when the dialog is accepted, false when it is cancelled, even if values were applied
  // before.
  bool Lance(Etapes& e, uint8_t apply = 0) {
    SetDialogScript(Joue, &e);
    return DialogueFormatPage(&doc, apply);
  }
};

TEST_F(FormatPage, PaperTableUprightAndLying) {
  struct Cas {
    int16_t item;
    Rect paper, page;
  };
  // The sheet's size is the paper's span: item 1 is 595 wide and 842 high, item 4 is 792 wide and
  // 612 high, so it lies.
  const Cas cas[] = {
      {1, {-14, -14, 828, 581}, {0, 0, 816, 568}},
      {4, {-14, -14, 598, 778}, {0, 0, 584, 766}},
      {8, {-12, -14, 504, 715}, {0, 0, 492, 703}},
      {29, {-14, -14, 881, 664}, {0, 0, 867, 650}},
  };
  for (const Cas& c : cas) {
    Rect paper, page;
    ASSERT_TRUE(GetFormatPapierItem(c.item, &paper, &page)) << c.item;
    EXPECT_TRUE(paper == c.paper) << c.item;
    EXPECT_TRUE(page == c.page) << c.item;
  }
  for (int16_t bad : {0, 31, -1}) EXPECT_FALSE(GetFormatPapierItem(bad, nullptr, nullptr)) << bad;
}

TEST_F(FormatPage, PopupItemFourSetsTheSecondSizeLying) {
  // Starts on the printer's paper, so the mode 3 expected at the end must come from choosing a
  // size.
  doc.fichier.PaperMode = 0;
  SetPopupScript(ChoisitQuatre, nullptr);
  static std::vector<std::string> apres;
  // Being static, the list would keep its texts if the test were run again in the same process.
  apres.clear();
  Etapes e;
  e.pas = {[](DialogPtr) { return int16_t{6}; },
           [](DialogPtr d) {
             EXPECT_EQ(GetValItem(d, 5), 1);  // the popup chose the document's paper
             // 792 points show as 27.95: trunc((792 x 254 + 180) / 360) is 559, and 559 steps of 5
             // tenths make 2795. The 12-point margin gives 8 steps, hence 0.4.
             for (int16_t i = 7; i <= 12; i++) apres.push_back(AvecPoint(testsupport::DialogItemText(d, i)));
             return int16_t{1};
           }};
  EXPECT_TRUE(Lance(e));
  // Paper (-14, -14, 598, 778) and page (0, 0, 584, 766): 792 points wide, 612 high, margins
  // 14 left and top, 12 right, 14 bottom, in tenths of a millimetre.
  EXPECT_EQ(apres, (std::vector<std::string>{"27.95", "21.6", "0.5", "0.5", "0.4", "0.5"}));
  EXPECT_TRUE(doc.fichier.paper[0] == (Rect{-14, -14, 598, 778}));
  EXPECT_EQ(doc.fichier.paper[1].bottom, 584);
  EXPECT_EQ(doc.fichier.PaperMode, 3);
}

TEST_F(FormatPage, MarginsShowInCentimetresAndPrinterPaperIsInactive) {
  Etapes e;
  EXPECT_FALSE(Lance(e));
  ASSERT_EQ(e.vus.size(), 6u);
  EXPECT_EQ(AvecPoint(e.vus[2]), "0.35");  // 10 points: trunc((2540 + 180) / 360) x 5 tenths
  EXPECT_EQ(AvecPoint(e.vus[0]), "21");    // 595 points
  EXPECT_TRUE(e.actifs);
  // The printer's paper: its values, not editable.
  doc.fichier.PaperMode = 0;
  // A new Etapes is needed, since the texts of a second run would be appended to the first.
  Etapes p;
  EXPECT_FALSE(Lance(p));
  const EnregistrementImpression* r = GetEnregistrementImpression();
  char largeur[32];
  std::snprintf(largeur, sizeof largeur, "%g",
                PointsVersDixiemesMm(static_cast<int16_t>(r->paper.right - r->paper.left)) / 100.0);
  EXPECT_EQ(AvecPoint(p.vus[0]), largeur);
  EXPECT_FALSE(p.actifs);
  EXPECT_EQ(doc.fichier.PaperMode, 0);  // Cancel changed nothing
}

TEST_F(FormatPage, WidthAboveOneMetreIsRefusedAndTheDialogStays) {
  // The count runs on across dialogs, so only its increase is checked.
  const int32_t avant = GetNbAvertissements();
  Etapes e;
  e.pas = {[](DialogPtr d) {
             // 10005 tenths of a millimetre, one step of 5 above the limit of 10000.
             SetTexteItem(d, 7, "100.05");
             return int16_t{1};
           },
           [](DialogPtr d) {
             // 100000 cm is 10,000,000 tenths, whose low 16 bits read as -27008 when signed, a
             // value that an upper limit alone would let through.
             SetTexteItem(d, 8, "100000");  // would wrap round in 16 bits
             SetTexteItem(d, 7, "100");
             return int16_t{1};
           },
           [](DialogPtr d) {
             // Exactly one metre is still accepted, so this third click closes the dialog.
             SetTexteItem(d, 8, "100");
             return int16_t{1};
           }};
  EXPECT_TRUE(Lance(e));
  EXPECT_EQ(e.n, 3u);
  EXPECT_EQ(GetNbAvertissements(), avant + 2);
  EXPECT_STREQ(GetDernierAvertissement(), "Illegal paper size");
  // 10000 x 72 / 254 is 2834.6, rounded to the nearest point.
  EXPECT_EQ(doc.fichier.paper[0].right - doc.fichier.paper[0].left, 2835);  // 10000 tenths
}

TEST_F(FormatPage, PaperModesRoundTrip) {
  struct Cas {
    uint8_t mode;
    int32_t radio5, fit, proportions;
  };
  // Mode 1 fits the page and keeps its proportions, mode 2 only fits it, mode 3 does neither, and
  // mode 0 takes the printer's paper.
  const Cas cas[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 1, 0}, {3, 1, 0, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    doc.fichier.PaperMode = c.mode;
    // Static so that the lambda, which captures nothing, can reach the current row.
    static const Cas* courant;
    courant = &c;
    Etapes e;
    e.pas = {[](DialogPtr d) {
      EXPECT_EQ(GetValItem(d, 4), 1 - courant->radio5);
      EXPECT_EQ(GetValItem(d, 5), courant->radio5);
      EXPECT_EQ(GetValItem(d, 16), courant->fit);
      EXPECT_EQ(GetValItem(d, 17), courant->proportions);
      // Proportions can be ticked only while fitting is on.
      EXPECT_EQ(IsItemActif(d, 17), courant->fit == 1);
      return int16_t{1};
    }};
    EXPECT_TRUE(Lance(e));
    EXPECT_EQ(doc.fichier.PaperMode, c.mode);
  }
}

TEST_F(FormatPage, TypedLengthsSurviveACheckBoxAndApplyStoresThem) {
  Etapes e;
  e.pas = {[](DialogPtr d) {
             SetTexteItem(d, 7, "30");
             // Clicking check box 14 must leave the typed width alone and make item 15 available.
             return int16_t{14};
           },
           [](DialogPtr d) {
             EXPECT_EQ(AvecPoint(testsupport::DialogItemText(d, 7)), "30");
             EXPECT_TRUE(IsItemActif(d, 15));
             return int16_t{19};
           }};
  // Item 19 stores the values at once; the steps are then used up, so Joue cancels, and what was
  // applied stays.
  EXPECT_FALSE(Lance(e, 1));  // applied, then cancelled
  EXPECT_EQ(doc.fichier.paper[0].right - doc.fichier.paper[0].left, 850);  // 3000 tenths
  EXPECT_EQ(doc.fichier.IsRelatePageTwoByTwo, 1);
  EXPECT_EQ(doc.fichier.IsKeepFirstPageAside, 0);
}

TEST_F(FormatPage, PrinterPaperCheckOnOpening) {
  const EnregistrementImpression* r = GetEnregistrementImpression();
  const Rect papier = r->paper, page = r->page;
  // The percent signs in the file name must reach the question as plain text, not be taken as a
  // format.
  std::snprintf(doc.path, sizeof doc.path, "/tmp/%s", "Etude %s %n.mus");
  struct Cas {
    bool pref;
    uint8_t mode;
    Rect pageDoc;
    int32_t reponse;
    bool demande;
    bool copie;
    uint8_t modeApres;
  };
  const Rect loin{0, 0, 700, 500};
  // One point off in each direction counts as the same page: no question is asked and nothing is
  // copied.
  const Rect pres{0, 0, static_cast<int16_t>(page.bottom - 1), static_cast<int16_t>(page.right + 1)};
  const Cas cas[] = {
      {false, 0, loin, 1, false, false, 0}, {true, 1, loin, 1, false, false, 1},
      {true, 0, Rect{}, 1, false, true, 0}, {true, 0, pres, 1, false, false, 0},
      {true, 0, loin, 1, true, true, 1},    {true, 0, loin, 0, true, false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.pref << int{c.mode} << c.reponse);
    SetPrevientPapierChange(c.pref);
    doc.fichier.PaperMode = c.mode;
    // Set again for each row, because the check may overwrite both rectangles and the mode.
    doc.fichier.paper[0] = Rect{-14, -14, 686, 486};
    doc.fichier.paper[1] = c.pageDoc;
    SetReponseConfirmeTexte(c.reponse);
    const int32_t questions = GetNbQuestionsConfirmees();
    VerifiePapierImprimante(&doc);
    // A question is expected only with the preference on, mode 0 and a page clearly different from
    // the printer's. An empty page takes the printer's without asking.
    EXPECT_EQ(GetNbQuestionsConfirmees(), questions + (c.demande ? 1 : 0));
    if (c.demande) {
      EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("\"Etude %s %n.mus\""), std::string::npos);
    }
    // The second condition covers a row whose page already equals the printer's without a copy.
    EXPECT_EQ(doc.fichier.paper[1] == page, c.copie || (c.pageDoc == page));
    EXPECT_EQ(doc.fichier.paper[0] == papier, c.copie);
    EXPECT_EQ(doc.fichier.PaperMode, c.modeApres);
  }
}

}  // namespace
