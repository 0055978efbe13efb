// The organ book: holes on the tracks of the pipes that play the notes, the notes without pipe
// named and coloured, bridges between repeated notes, the orientations, the shift of a hole and
// its undo, the fold, the page count, and the punch grid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/layout/Impression.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "formats/organ/FichiersOrgue.h"
#include "support/DrawingPort.h"
#include "dialogs/printing/Impression.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace carton_orgue_test {

using testsupport::kBlanche;
using testsupport::kCroche;
using testsupport::kNoire;
using testsupport::kRonde;

std::vector<std::string>* sRapports = nullptr;

class CartonOrgue : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  IxelAppHooks hooks{};
  std::vector<std::string> rapports;
  // A4 at 72 dpi, no margins.
  PageSetup setup{};
  const InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};

  void SetUp() override {
    hooks = IxelHooks();
    IxelAppHooks h = hooks;
    sRapports = &rapports;
    h.collapse = [](const char* m) { sRapports->push_back(m); };
    InstallIxelHooks(h);
    InitDefinitionOrgue(DefinitionOrgueImpression(), true);
    setup.FirstBar = 1;
    setup.LastBar = 0;
  }
  void TearDown() override {
    LibereTrousCarton();
    LibereRetouchesTrous();
    if (score != nullptr) ReprendCalculs(score);
    testsupport::LiberePartitionGravee(doc);
    InstallIxelHooks(hooks);
    sRapports = nullptr;
  }
  PorteeHandle Partition(int16_t mesures, const std::vector<testsupport::NoteGravee>& notes) {
    doc = testsupport::NouveauDocumentMesures(mesures, &score);
    EXPECT_NE(score, nullptr);
    (*score)->tempo = 120;  // a 4/4 measure lasts 2 s, 120 mm of book
    PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    EXPECT_NE(s, nullptr);
    testsupport::AjouteNotesGravees(s, notes);
    ReprendCalculs(score);
    NumeroteEvenementsCarton(score);
    return s;
  }
  int32_t Page(int16_t n) {
    testsupport::CurrentDrawingPort port(595, 842);
    return DessinePageCarton(doc, &setup, nullptr, n, n, 0, &papier);
  }
  // The holes of the last page drawn.
  std::vector<TrouCarton> Trous() const {
    std::vector<TrouCarton> r;
    for (int32_t i = 0; i < NbTrousCarton(); ++i)
      if (TrousCarton()[i].texte == nullptr) r.push_back(TrousCarton()[i]);
    return r;
  }
  double Unites(int32_t ticks) const {
    return TicksEnMillisecondes(score, ticks, 0) * DefinitionOrgueImpression()->vitesse / 1000.0 * 72 / 25.4;
  }
  static EvenementRecord& Ev(PorteeHandle s, int32_t i) { return reinterpret_cast<EvenementRecord*>(*(*s)->events)[i]; }
};

TEST_F(CartonOrgue, EachNoteIsAHoleOnItsPipesTrackAlongTheBookAtItsTime) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  d.couleurNotes = 0;
  // 4/4: C4 D4 E4 F4 (pipes 4 to 7), then a half rest and G4.
  Partition(2, {{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}, {-1, kBlanche}, {67, kBlanche}});
  ASSERT_LT(Page(1), 0);
  const std::vector<TrouCarton> t = Trous();
  ASSERT_EQ(t.size(), 5u);
  // Orientation 2: the book runs down the page; track i at 6.75 + 5.5 i mm, 2 mm wide.
  const int pistes[] = {4, 5, 6, 7, 9};
  const int32_t debuts[] = {0, kNoire, 2 * kNoire, 3 * kNoire, kRonde + kBlanche};
  for (size_t i = 0; i < t.size(); ++i) {
    const double centre = (6.75 + 5.5 * pistes[i]) * 72 / 25.4;
    EXPECT_NEAR((t[i].r.left + t[i].r.right) / 2.0, centre + (595 - 154 * 72 / 25.4) / 2, 1.5) << i;
    EXPECT_NEAR(t[i].r.right - t[i].r.left, 2 * 72 / 25.4, 1.0) << i;
    EXPECT_NEAR(t[i].r.top, Unites(debuts[i]), 1.0) << i;
  }
  EXPECT_NEAR(t[0].r.bottom - t[0].r.top, Unites(kNoire), 1.0);
  EXPECT_EQ(NotesSansTuyauCarton(), "");
}

TEST_F(CartonOrgue, ANoteWithoutPipeIsNamedOnEachPageItsHoleLiesOnAndColoured) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 100;  // 283 units a page
  // 5 measures of 2 s at 60 mm/s: 600 mm, a C#4 (no pipe) held over the first two.
  PorteeHandle s = Partition(5, {{61, kRonde * 2}, {60, kRonde}, {60, kRonde}, {60, kRonde}});
  ASSERT_EQ(TicksEnMillisecondes(score, 5 * kRonde, 0), 10000);
  // The preview's page count colours nothing.
  const int32_t apercu = Page(9999);
  EXPECT_EQ(apercu, ~static_cast<int32_t>(600 * 72 / 25.4 / 283));
  EXPECT_EQ(GetCouleurEvenement(Ev(s, 0)), 0);
  // 240 mm of C#4: pages 1 to 3 of 100 mm.
  for (int16_t p = 1; p <= 3; ++p) {
    EXPECT_GT(Page(p), 0) << p;
    EXPECT_EQ(NotesSansTuyauCarton(), "Aucun tuyau pour C#4.\n") << p;
    EXPECT_EQ(GetCouleurEvenement(Ev(s, 0)), 35) << p;
  }
  Page(4);
  EXPECT_EQ(NotesSansTuyauCarton(), "");
  EXPECT_EQ(GetCouleurEvenement(Ev(s, 0)), 254);
  EXPECT_EQ(GetCouleurEvenement(Ev(s, 1)), 254);
  // Without the flag the line goes, the colour stays.
  d.notesSansTuyau = 0;
  Page(1);
  EXPECT_EQ(NotesSansTuyauCarton(), "");
  EXPECT_EQ(GetCouleurEvenement(Ev(s, 0)), 35);
}

TEST_F(CartonOrgue, RepeatedNotesKeepTheMinimumBridgeBetweenTheirHoles) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  d.pontMinimum = 4;
  // Two eighths of C4 that touch, then a G4 far from anything.
  Partition(1, {{60, kCroche}, {60, kCroche}, {-1, kNoire}, {67, kBlanche}});
  Page(1);
  const std::vector<TrouCarton> t = Trous();
  ASSERT_EQ(t.size(), 3u);
  const int pont = static_cast<int>(std::lround(4 * 72 / 25.4));
  EXPECT_EQ(t[1].r.top - t[0].r.bottom, pont);
  EXPECT_NEAR(t[1].r.bottom - t[1].r.top, Unites(kCroche), 1.0);
  EXPECT_NEAR(t[2].r.bottom - t[2].r.top, Unites(kBlanche), 1.0);
}

// The syllables sung on the notes go along the book ahead of them by the lyrics advance, a word
// split by hyphens joined into one text.
TEST_F(CartonOrgue, LyricsStandAheadOfTheirNotesAndHyphenatedWordsAreJoined) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  d.avanceParoles = 50;
  PorteeHandle s = Partition(2, {{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}, {67, kRonde}});
  (*s)->lyricsFlag = 1;
  InsertTextBlock(s, 0, 0, BlocTexteParoles, "Glo-ri-a in", nullptr);
  InsertTextBlock(s, 1, 0, BlocTexteParoles, "te", nullptr);
  Page(1);
  std::vector<std::string> textes;
  std::vector<int> debuts;
  for (int32_t i = 0; i < NbTrousCarton(); ++i)
    if (TrousCarton()[i].texte != nullptr) {
      textes.push_back(TrousCarton()[i].texte);
      debuts.push_back(TrousCarton()[i].r.top);
    }
  EXPECT_EQ(textes, (std::vector<std::string>{"Gloria", "in", "te"}));
  ASSERT_EQ(debuts.size(), 3u);
  EXPECT_NEAR(debuts[0], 50 * 72 / 25.4, 1.0);
  EXPECT_NEAR(debuts[1], 50 * 72 / 25.4 + Unites(3 * kNoire), 1.0);
}

TEST_F(CartonOrgue, TheOrientationsTurnAndReverseTheBookAndPlaceThePipeNames) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  d.notesSansTuyau = 0;
  Partition(1, {{60, kNoire}, {-1, kNoire}, {-1, kBlanche}});
  Rect trous[4];
  std::string journaux[4];
  for (uint8_t o = 0; o < 4; ++o) {
    d.orientation = o;
    testsupport::CurrentDrawingPort port(595, 842);
    IxelDrawLogClear();
    DessinePageCarton(doc, &setup, nullptr, 1, 1, 0, &papier);
    journaux[o] = IxelDrawLogText();
    ASSERT_EQ(Trous().size(), 1u) << int(o);
    trous[o] = Trous()[0].r;
  }
  const double q = Unites(kNoire);
  // 0: along the page's width from the left; 1 from the right.
  EXPECT_NEAR(trous[0].left, 0, 1);
  EXPECT_NEAR(trous[0].right, q, 1);
  EXPECT_NEAR(trous[1].right, 595, 1);
  EXPECT_NEAR(trous[1].left, 595 - q, 1);
  // 2: down the page from the top; 3 up from the bottom.
  EXPECT_NEAR(trous[2].top, 0, 1);
  EXPECT_NEAR(trous[3].bottom, 842, 1);
  EXPECT_NEAR(trous[3].top, 842 - q, 1);
  EXPECT_EQ(trous[2].left, trous[3].left);
  // The pipe names: "C4" left of the area, right of it, above it, below it.
  auto position = [](const std::string& log, int* x, int* y) {
    const size_t at = log.find("DrawText \"C4\"");
    return at != std::string::npos && std::sscanf(log.c_str() + at, "DrawText \"C4\" at %d %d", x, y) == 2;
  };
  int x = 0, y = 0;
  ASSERT_TRUE(position(journaux[0], &x, &y));
  EXPECT_LT(x, 0);
  ASSERT_TRUE(position(journaux[1], &x, &y));
  EXPECT_GT(x, 595);
  ASSERT_TRUE(position(journaux[2], &x, &y));
  EXPECT_LT(y, 0);
  ASSERT_TRUE(position(journaux[3], &x, &y));
  EXPECT_GT(y, 842);
}

TEST_F(CartonOrgue, AShiftMovesTheHoleAtMostAQuarterAndTheUndoKeyPutsItBack) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  PorteeHandle s = Partition(1, {{60, kNoire}, {-1, kNoire}, {-1, kBlanche}});
  Page(1);
  ASSERT_EQ(Trous().size(), 1u);
  const Rect avant = Trous()[0].r;
  // A drag of 2 s of book: the shift stops at +256, a quarter note late.
  ASSERT_TRUE(RetoucheTrouCarton(doc, 0, 0, 120.0, 1, true));
  EXPECT_FLOAT_EQ(Ev(s, 0).startDelay, 256.0f);
  EXPECT_FALSE(RetoucheTrouCarton(doc, 0, 0, 30.0, 1, false));
  EXPECT_FLOAT_EQ(Ev(s, 0).startDelay, 256.0f);
  Page(1);
  ASSERT_EQ(Trous().size(), 1u);
  EXPECT_NEAR(Trous()[0].r.top - avant.top, Unites(kNoire), 1.0);
  // The end edge lengthens the note, at most to 400 percent.
  ASSERT_TRUE(RetoucheTrouCarton(doc, 0, 2, 15.0, 1, true));
  EXPECT_NEAR(Ev(s, 0).playedLength, 150.0f, 0.5f);
  ASSERT_TRUE(RetoucheTrouCarton(doc, 0, 2, 500.0, 1, false));
  EXPECT_FLOAT_EQ(Ev(s, 0).playedLength, 400.0f);
  EXPECT_EQ(NbRetouchesTrous(), 2);
  // Other keys pass; Command-Z undoes one drag at a time and shows its page.
  EXPECT_EQ(AnnuleRetoucheTrou(doc, 'z', false), -1);
  EXPECT_EQ(AnnuleRetoucheTrou(doc, 'x', true), -1);
  EXPECT_EQ(AnnuleRetoucheTrou(doc, 'z', true), 1);
  EXPECT_FLOAT_EQ(Ev(s, 0).playedLength, 100.0f);
  EXPECT_FLOAT_EQ(Ev(s, 0).startDelay, 256.0f);
  EXPECT_EQ(AnnuleRetoucheTrou(doc, 'Z', true), 1);
  EXPECT_FLOAT_EQ(Ev(s, 0).startDelay, 0.0f);
  EXPECT_EQ(AnnuleRetoucheTrou(doc, 'z', true), -1);
  EXPECT_TRUE(rapports.empty());
  // A change whose note is gone.
  Page(1);
  ASSERT_TRUE(RetoucheTrouCarton(doc, 0, 1, -10.0, 3, true));
  Ev(s, 0).pitch = -1;
  EXPECT_EQ(AnnuleRetoucheTrou(doc, 'z', true), -1);
  EXPECT_EQ(rapports, std::vector<std::string>{"PopSigneBak err"});
}

std::vector<Point>* sChemin = nullptr;
bool SuitChemin(Point* p) {
  if (sChemin->empty()) return false;
  *p = sChemin->front();
  sChemin->erase(sChemin->begin());
  return true;
}

TEST_F(CartonOrgue, ADragInThePreviewMovesTheNoteOrItsEdgeAlongTheBook) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  PorteeHandle s = Partition(1, {{60, kNoire}, {-1, kNoire}, {-1, kBlanche}});
  Page(1);
  ASSERT_EQ(Trous().size(), 1u);
  const Rect r = Trous()[0].r;
  const int16_t h = static_cast<int16_t>((r.left + r.right) / 2);
  // Half a quarter of book is 15 mm: from the middle, the note moves by an eighth.
  const int16_t huitieme = static_cast<int16_t>(std::lround(Unites(kCroche)));
  std::vector<Point> chemin{{static_cast<int16_t>(r.top + 20), h}, {static_cast<int16_t>(r.top + 10 + huitieme), h}};
  sChemin = &chemin;
  EXPECT_TRUE(SourisApercuCarton(doc, &papier, Point{static_cast<int16_t>(r.top + 10), h}, 1, SuitChemin));
  EXPECT_NEAR(Ev(s, 0).startDelay, 128.0f, 2.0f);
  EXPECT_FLOAT_EQ(Ev(s, 0).playedLength, 100.0f);
  // From the start edge: the start moves, the end stays.
  Page(1);
  const Rect r2 = Trous()[0].r;
  chemin = {{static_cast<int16_t>(r2.top + huitieme), h}};
  EXPECT_TRUE(SourisApercuCarton(doc, &papier, Point{static_cast<int16_t>(r2.top + 1), h}, 1, SuitChemin));
  EXPECT_NEAR(Ev(s, 0).startDelay, 256.0f, 4.0f);
  EXPECT_NEAR(Ev(s, 0).playedLength, 50.0f, 2.0f);
  Page(1);
  EXPECT_NEAR(Trous()[0].r.bottom, r2.bottom, 1);
  // Outside every hole nothing changes; each drag left one undo entry.
  chemin = {{10, 10}};
  EXPECT_FALSE(SourisApercuCarton(doc, &papier, Point{5, 5}, 1, SuitChemin));
  EXPECT_EQ(NbRetouchesTrous(), 2);
  sChemin = nullptr;
}

// The preview's cursor tells what a drag from the point does: its edges change the length, its
// middle moves the note; the edge cursors follow the book's direction.
TEST_F(CartonOrgue, ThePreviewCursorShowsWhatADragFromThePointDoes) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  Partition(1, {{60, kNoire}, {-1, kNoire}, {-1, kBlanche}});
  struct Cas {
    uint8_t orientation;
    int16_t debut, fin;
  };
  for (const Cas& c : {Cas{2, 27, 15}, Cas{3, 27, 15}, Cas{0, 48, 42}, Cas{1, 48, 42}}) {
    d.orientation = c.orientation;
    Page(1);
    ASSERT_EQ(Trous().size(), 1u);
    const Rect r = Trous()[0].r;
    const bool bas = (c.orientation & 2) != 0, inverse = (c.orientation & 1) != 0;
    const int16_t v = static_cast<int16_t>((r.top + r.bottom) / 2), h = static_cast<int16_t>((r.left + r.right) / 2);
    const int16_t a = bas ? (inverse ? r.bottom - 1 : r.top + 1) : (inverse ? r.right - 1 : r.left + 1);
    const int16_t b = bas ? (inverse ? r.top + 1 : r.bottom - 1) : (inverse ? r.left + 1 : r.right - 1);
    const Point debut = bas ? Point{a, h} : Point{v, a};
    const Point fin = bas ? Point{b, h} : Point{v, b};
    EXPECT_EQ(CurseurApercuCarton(doc, &papier, Point{v, h}, 1), 12) << int(c.orientation);
    EXPECT_EQ(CurseurApercuCarton(doc, &papier, debut, 1), c.debut) << int(c.orientation);
    EXPECT_EQ(CurseurApercuCarton(doc, &papier, fin, 1), c.fin) << int(c.orientation);
    EXPECT_EQ(CurseurApercuCarton(doc, &papier, Point{static_cast<int16_t>(r.bottom + 40), static_cast<int16_t>(r.right + 40)}, 1), 0);
  }
}

TEST_F(CartonOrgue, AFoldOfZeroGivesEachPageThePrintableLength) {
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  // 5 measures: 600 mm, 1701 units; 842 units a page (no margins) or 772 with 1 inch.
  Partition(5, {{60, kRonde}, {60, kRonde}, {60, kRonde}, {60, kRonde}, {60, kRonde}});
  d.longueurPli = 0;
  // Three pages: the count is the complement of the last page's index.
  EXPECT_EQ(Page(1), 2);
  EXPECT_EQ(Page(2), ~2);
  EXPECT_EQ(Page(3), ~2);
  EXPECT_EQ(Page(9999), ~2);
  setup.TopMargin = setup.BottomMargin = 254;
  EXPECT_EQ(Page(9999), ~static_cast<int32_t>(600 * 72 / 25.4 / (842 - 144)));
  // The book keeps its own size whatever the score's scale.
  PageSetup* principal = ReglagesPrincipaux(doc, 1);
  ASSERT_NE(principal, nullptr);
  principal->Scale = 0.5f;
  const PageSetup* livre = ReglagesImpressionDocument(doc, 1);
  ASSERT_NE(livre, nullptr);
  EXPECT_FLOAT_EQ(livre->Scale, 1.0f);
  EXPECT_EQ(livre->TopMargin, principal->TopMargin);
  // A fold shorter than the page.
  setup.TopMargin = setup.BottomMargin = 0;
  d.longueurPli = 200;
  EXPECT_EQ(Page(9999), ~static_cast<int32_t>(600 * 72 / 25.4 / std::lround(200 * 72 / 25.4)));
}

TEST_F(CartonOrgue, ThePunchGridHasAColumnAPipeAndARowAHoleWidth) {
  // 10 s at 60 mm/s with 2 mm holes: 301 rows of 27 columns.
  Partition(5, {{48, kNoire}, {86, kNoire}, {61, kBlanche}, {-1, kRonde}, {60, kRonde}, {-1, kRonde}, {-1, kRonde}});
  std::string grille;
  ASSERT_EQ(GrilleCarton(doc, &grille), 0);
  std::vector<std::string> lignes;
  for (size_t a = 0, b; a < grille.size(); a = b + 1) {
    b = grille.find('\n', a);
    ASSERT_NE(b, std::string::npos);
    lignes.push_back(grille.substr(a, b - a));
  }
  ASSERT_EQ(lignes.size(), 301u);
  for (const std::string& l : lignes) ASSERT_EQ(l.size(), 27u);
  // A quarter is 30 mm: rows 0 to 14 in column 0, 15 to 29 in column 26; the C#4 has no pipe;
  // the whole C4 of measure 3 (240 mm on) runs 60 rows in column 4.
  auto colonne = [&](int c) {
    std::string r;
    for (const std::string& l : lignes) r += l[static_cast<size_t>(c)];
    return r;
  };
  EXPECT_EQ(colonne(0), std::string(15, 'O') + std::string(286, '.'));
  EXPECT_EQ(colonne(26), std::string(15, '.') + std::string(15, 'O') + std::string(271, '.'));
  EXPECT_EQ(colonne(4), std::string(120, '.') + std::string(60, 'O') + std::string(121, '.'));
  // Written as a file.
  testsupport::TempFolder dir;
  const std::string chemin = dir.File("book.DAT");
  ASSERT_EQ(ExporteGrilleCarton(doc, chemin.c_str()), 0);
  EXPECT_EQ(testsupport::ReadFileText(chemin), grille);
  // A note reaching the last row: the message and no file.
  Ev((*score)->staves[0], 4).playedLength = 400;
  const std::string autre = dir.File("over.DAT");
  EXPECT_EQ(ExporteGrilleCarton(doc, autre.c_str()), 1);
  EXPECT_EQ(rapports, std::vector<std::string>{"Overflow : internal error SPRTBARB #1001"});
  EXPECT_TRUE(testsupport::ReadFile(autre).empty());
}

// The book's PostScript as ghostscript draws it: each hole a dark slot in its pipe's track,
// the paper between the tracks white.
TEST_F(CartonOrgue, GhostscriptDrawsTheHolesInTheTracksOfTheirPipes) {
  testsupport::CurrentDrawingPort port(595, 842);
  DefinitionOrgue& d = *DefinitionOrgueImpression();
  d.longueurPli = 0;
  d.bords = d.reperes = d.nomsTuyaux = 0;
  Partition(1, {{48, kNoire}, {60, kNoire}, {86, kBlanche}});
  Handle ps = PagesEnPostScript(doc, DessinePageCarton, nullptr, &papier);
  ASSERT_NE(ps, nullptr);
  testsupport::TempFolder dir;
  const std::string eps = dir.File("book.eps");
  ASSERT_TRUE(testsupport::WriteFile(eps, *ps, static_cast<size_t>(IxelGetHandleSize(ps))));
  IxelDisposeHandle(ps);
  const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                                              "-dEPSCrop", "-sOutputFile=" + dir.File("page%d.png"), eps});
  if (status == 127) GTEST_SKIP() << "gs is not installed";
  ASSERT_EQ(status, 0);
  testsupport::Image page;
  ASSERT_TRUE(testsupport::ReadPng(dir.File("page1.png"), &page));
  EXPECT_FALSE(std::filesystem::exists(dir.File("page2.png")));
  ASSERT_EQ(page.width, 595);
  auto sombre = [&](double mmAcross, int32_t debut, int32_t fin) {
    const int x = static_cast<int>(std::lround((595 - 154 * 72 / 25.4) / 2 + mmAcross * 72 / 25.4));
    const int y = static_cast<int>(std::lround((Unites(debut) + Unites(fin)) / 2));
    const uint32_t p = page.At(x, y) & 0xFFFFFF;
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
  };
  // Pipes 0 (C3), 4 (C4) and 26 (D6).
  EXPECT_TRUE(sombre(6.75, 0, kNoire));
  EXPECT_TRUE(sombre(6.75 + 5.5 * 4, kNoire, 2 * kNoire));
  EXPECT_TRUE(sombre(6.75 + 5.5 * 26, 2 * kNoire, 4 * kNoire));
  // Nothing in a track at another time, nor between tracks.
  EXPECT_FALSE(sombre(6.75, kNoire, 2 * kNoire));
  EXPECT_FALSE(sombre(6.75 + 5.5 * 4, 0, kNoire));
  EXPECT_FALSE(sombre(6.75 + 5.5 * 2.5, 0, kNoire));
}

}  // namespace carton_orgue_test
