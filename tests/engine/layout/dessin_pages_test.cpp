// Drawing one page of the layout: page numbering, the staves of a system, multi-measure
// rests, system lines with mirroring, and protected documents on the output paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeQueries.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

struct Trace {
  std::vector<int32_t> objets;         // page of each page object drawn
  int32_t portees = 0, blocs = 0;
  std::vector<std::pair<PorteeHandle, int16_t>> modes;  // each staff drawn with its mode
  std::vector<std::string> noms;       // staff names drawn
  std::vector<std::pair<int32_t, bool>> silences;  // count, symbol form
  bool protege = false;
  std::vector<std::pair<PorteeHandle, int16_t>> hauts;          // each staff's frame top as drawn
  std::vector<std::pair<PorteeHandle, int16_t>> hautsEnAttente;  // and when the queued links are
};
Trace gTrace;

void InstalleTrace() {
  gTrace = Trace{};
  RappelsDessinPage r{};
  r.objetPage = [](DocumentPartition*, int32_t page, const PageSetup*, const Rect*, int16_t) {
    gTrace.objets.push_back(page);
  };
  r.portee = [](PorteeHandle staff, const Rect*, int32_t, int32_t, int16_t, bool, int16_t mode) {
    ++gTrace.portees;
    gTrace.modes.push_back({staff, mode});
    gTrace.hauts.push_back({staff, (*staff)->frame.top});
  };
  r.liaisonsEnAttente = [](PartitionHandle score) {
    for (int16_t k = 0; k < (*score)->staffCount; ++k)
      gTrace.hautsEnAttente.push_back({(*score)->staves[k], (*(*score)->staves[k])->frame.top});
  };
  r.blocsTexte = [](PorteeHandle, const Rect*) { ++gTrace.blocs; };
  r.nomPortee = [](PorteeHandle, const char* name, const Rect*, bool, int16_t) { gTrace.noms.push_back(name); };
  r.silenceMultiMesures = [](PorteeHandle, int32_t count, int16_t, int16_t, bool symbol) {
    gTrace.silences.push_back({count, symbol});
  };
  r.impressionProtegee = [](DocumentPartition*) { return gTrace.protege; };
  InstalleRappelsDessinPage(r);
}

// Dark enough to be ink.
bool Encre(PortRecord* port, int x, int y) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + y * port->rowBytes + x * 4;
  return p[0] + p[1] + p[2] < 200;
}

class DessinPages : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(6);
    MesuresRegulieres(6);
    (*score)->resolutionH = 72;
    doc.currentScore = score;
    (*score)->document = &doc;
    staff = AddStaff();
    (*staff)->shown = 1;
    (*staff)->fichier.SymbolDefaultSize = 24;  // line spacings of 2 points
    InstalleTrace();
  }
  void TearDown() override {
    InstalleRappelsDessinPage(RappelsDessinPage{});
    LibereMiseEnPage(score);
    ResetZoomGlobals();
    ScoreFixture::TearDown();
  }
  // n pages with one page object each.
  void PagesAvecObjet(int n) {
    LibereMiseEnPage(score);
    for (int p = 0; p < n; ++p) {
      ASSERT_EQ(AjoutePageMiseEnPage(score, nullptr, nullptr), p);
      ItemMiseEnPage it{};
      InitItemMiseEnPage(&it);
      it.kind = ItemObjetGraphique;
      ASSERT_GE(AjouteItemPage(score, p, &it, 0, false), 0);
    }
    (*score)->recalcPending = 0;
  }
  // One page holding a system of bars first..end-1 at (100, 50)-(160, 450) with `lines`
  // staff lines of staff 0.
  void PageSysteme(int16_t first, int16_t end, int lines, bool dollar) {
    LibereMiseEnPage(score);
    Rect imprimable{0, 0, 800, 600};
    ASSERT_EQ(AjoutePageMiseEnPage(score, nullptr, &imprimable), 0);
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = first;
    it.endMeasure = end;
    std::vector<LignePorteeMiseEnPage> l(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i) {
      l[i].staff = 0;
      l[i].height = 30;
      l[i].baseLine = 24;  // the bottom staff line
      l[i].dollarOnly = dollar;
      l[i].displayArea = Rect{static_cast<int16_t>(100 + 30 * i), 50, static_cast<int16_t>(130 + 30 * i), 450};
    }
    it.staffLines = IxelNewHandle(static_cast<int32_t>(lines * sizeof(LignePorteeMiseEnPage)), FourCC("mpor"));
    std::memcpy(*it.staffLines, l.data(), l.size() * sizeof(LignePorteeMiseEnPage));
    ASSERT_GE(AjouteItemPage(score, 0, &it, 0, false), 0);
    IxelDisposeHandle(it.staffLines);
    ItemMiseEnPage* placed = GetItemPage(score, 0, 0);
    placed->displayFrame = placed->unmirroredFrame = Rect{100, 50, static_cast<int16_t>(100 + 30 * lines), 450};
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
    e->drawnPage = e->drawnPrintable = Rect{0, 0, 480, 500};
    (*score)->recalcPending = 0;
  }
};

TEST_F(DessinPages, NextPageNumberOrMinusTheCountAndNothingOutsideTheLayout) {
  PagesAvecObjet(3);
  struct Cas {
    int16_t n;
    int32_t resultat;
    int32_t dessinee;  // page drawn, -1 none
  } cas[] = {{1, 2, 0}, {2, 3, 1}, {3, -3, 2}, {0, -3, -1}, {4, -3, -1}, {9999, -3, -1}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.n);
    gTrace.objets.clear();
    EXPECT_EQ(DessinePage(&doc, c.n, c.n, 3), c.resultat);
    if (c.dessinee < 0) EXPECT_TRUE(gTrace.objets.empty());
    else EXPECT_EQ(gTrace.objets, std::vector<int32_t>{c.dessinee});
  }
}

TEST_F(DessinPages, PageModesShowOnlyThePageDrawn) {
  PagesAvecObjet(3);
  (*score)->viewKind = 2;
  DessinePage(&doc, 2, 2, 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(GetEntreeMiseEnPage(score, p)->shown, p == 1 ? 1 : 0) << p;
}

std::vector<int16_t> gIconesBandes;

// The ruler and the rhythm matrix of a system show their edit icons when the document shows
// them, and never on an output.
TEST_F(DessinPages, BandsShowTheirEditIconsOnlyOnScreen) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  PageSysteme(0, 2, 1, false);
  static PageSetup reglages;
  InitReglagesPage(&reglages, 0);
  reglages.PrintRuler = reglages.PrintRythmsMatrix = 1;
  GetEntreeMiseEnPage(score, 0)->pageSetup = &reglages;
  RappelsDessinPage r{};
  r.hauteurBande = [](DocumentPartition*, int16_t) -> int16_t { return 10; };
  r.iconeBande = [](int16_t id, const Rect*) { gIconesBandes.push_back(id); };
  InstalleRappelsDessinPage(r);
  struct Cas {
    uint8_t icons;
    bool output;
    std::vector<int16_t> drawn;
  } cas[] = {{0, false, {}}, {1, false, {121, 117}}, {1, true, {}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.icons) + (c.output ? " output" : " screen"));
    gIconesBandes.clear();
    doc.pageEditIcons = c.icons;
    if (c.output) DessinePageRendu(&doc, nullptr, nullptr, 1, 1, 1, nullptr);
    else DessinePage(&doc, 1, 1, 1);
    EXPECT_EQ(gIconesBandes, c.drawn);
    EXPECT_EQ(doc.pageEditIcons, c.icons);
  }
}

std::vector<Rect> gCasesRegle;

// With the ruler on, each bar of a system gets its ruler box in the band above the staves,
// from the system's left edge on.
TEST_F(DessinPages, TheRulerIsDrawnAboveEachSystem) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  MesuresRegulieres(4);
  PageSysteme(0, 2, 1, false);
  static PageSetup reglages;
  InitReglagesPage(&reglages, 0);
  reglages.PrintRuler = 1;
  GetEntreeMiseEnPage(score, 0)->pageSetup = &reglages;
  RappelsRegle regle{};
  regle.dessineFond = [](const Rect* r) { gCasesRegle.push_back(*r); };
  InstalleRappelsRegle(regle);
  gCasesRegle.clear();
  DessinePage(&doc, 1, 1, 1);
  ASSERT_EQ(gCasesRegle.size(), 2u);
  EXPECT_EQ(gCasesRegle[0].left, 50);
  EXPECT_EQ(gCasesRegle[0].right, 50 + 199);
  EXPECT_EQ(gCasesRegle[1].left, 250);
  EXPECT_EQ(gCasesRegle[0].top, 100);
  EXPECT_EQ(gCasesRegle[0].bottom, 120);
  InstalleRappelsRegle(RappelsRegle{});
}

TEST_F(DessinPages, DollarOnlyLinesDrawTheirTextBlocksAndTheSystemLines) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  struct Cas {
    bool dollar;
    int32_t portees, blocs;
  } cas[] = {{true, 0, 2}, {false, 2, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.dollar);
    PageSysteme(0, 2, 2, c.dollar);
    gTrace = Trace{};
    EraseRect(&port.get()->portRect);
    DessinePage(&doc, 1, 1, 1);
    EXPECT_EQ(gTrace.portees, c.portees);
    EXPECT_EQ(gTrace.blocs, c.blocs);
    EXPECT_TRUE(Encre(port.get(), 50, 140));  // the start line
  }
}

TEST_F(DessinPages, AChainedVoiceDrawsNoNameOverItsHeads) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  PorteeHandle voix = AddStaff();
  (*voix)->shown = 1;
  (*voix)->fichier.SymbolDefaultSize = 24;
  SetNomPortee(staff, "Flute");
  SetNomPortee(voix, "Flute-2");
  struct Cas {
    uint8_t partage;  // the first line shares its lines with the second
    std::vector<std::string> noms;
  } const cas[] = {{1, {"Flute"}}, {0, {"Flute", "Flute-2"}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.partage));
    PageSysteme(0, 2, 2, false);
    ItemMiseEnPage* it = GetItemPage(score, 0, 0);
    for (int32_t i = 0; i < 2; ++i) {
      LignePorteeMiseEnPage* l = GetLigneItem(it, i);
      l->staff = static_cast<int16_t>(i);
      l->groupHead = i == 0;
      l->sharesLine = i == 0 ? c.partage : 0;
      l->nameArea = Rect{105, 5, 125, 45};
    }
    if (c.partage) (*voix)->groupRole = 2;
    gTrace = Trace{};
    DessinePage(&doc, 1, 1, 1);
    EXPECT_EQ(gTrace.noms, c.noms);
    (*voix)->groupRole = 0;
  }
}

// The links queued while the staves were drawn (beam links, ties to other staves) are drawn on
// the page's lines of their staves, which are then given back their own frames.
TEST_F(DessinPages, QueuedLinksAreDrawnOnThePagesLinesOfTheirStaves) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  PorteeHandle seconde = AddStaff();
  (*seconde)->shown = 1;
  (*seconde)->fichier.SymbolDefaultSize = 24;
  PageSysteme(0, 2, 2, false);
  ItemMiseEnPage* it = GetItemPage(score, 0, 0);
  for (int32_t i = 0; i < 2; ++i) {
    LignePorteeMiseEnPage* l = GetLigneItem(it, i);
    l->staff = static_cast<int16_t>(i);
    l->groupHead = 1;
  }
  const int16_t avant[2] = {(*staff)->frame.top, (*seconde)->frame.top};
  gTrace = Trace{};
  DessinePage(&doc, 1, 1, 1);
  ASSERT_EQ(gTrace.hauts.size(), 2u);
  EXPECT_NE(gTrace.hauts[0].second, gTrace.hauts[1].second) << "two lines of the page";
  EXPECT_EQ(gTrace.hautsEnAttente, gTrace.hauts);
  EXPECT_EQ((*staff)->frame.top, avant[0]);
  EXPECT_EQ((*seconde)->frame.top, avant[1]);
}

// A group's head of role 2 is drawn without its symbols (mode 2) and, held back with the
// group's other members of role 2, gets them at the group's end (mode 1); a head of role 0
// draws its content at once; printing takes role 1 as role 2.
TEST_F(DessinPages, AGroupsHeadOfRoleTwoGetsItsSymbolsAtTheGroupsEnd) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  PorteeHandle voix = AddStaff();
  (*voix)->shown = 1;
  (*voix)->fichier.SymbolDefaultSize = 24;
  using Appels = std::vector<std::pair<PorteeHandle, int16_t>>;
  struct Cas {
    int32_t roleTete;
    uint8_t impression;
    Appels attendus;
  } const cas[] = {{2, 0, {{staff, 2}, {staff, 1}, {voix, 1}}},
                   {0, 0, {{staff, 0}, {voix, 1}}},
                   {1, 1, {{staff, 2}, {staff, 1}, {voix, 1}}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "head role " << c.roleTete << " printing " << int(c.impression));
    PageSysteme(0, 2, 2, false);
    ItemMiseEnPage* it = GetItemPage(score, 0, 0);
    for (int32_t i = 0; i < 2; ++i) {
      LignePorteeMiseEnPage* l = GetLigneItem(it, i);
      l->staff = static_cast<int16_t>(i);
      l->groupHead = i == 0;
      l->sharesLine = i == 0 ? 1 : 0;
    }
    (*staff)->groupRole = c.roleTete;
    (*voix)->groupRole = 2;
    (*score)->printing = c.impression;
    gTrace = Trace{};
    DessinePage(&doc, 1, 1, 1);
    EXPECT_TRUE(gTrace.modes == c.attendus) << gTrace.modes.size() << " calls";
    EXPECT_EQ((*staff)->groupRole, c.roleTete) << "the role is given back";
  }
  (*score)->printing = 0;
  (*staff)->groupRole = 0;
  (*voix)->groupRole = 0;
}

TEST_F(DessinPages, MirroredPagesDrawTheStartLineAtTheRightEdge) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  PageSysteme(0, 2, 1, false);
  (*score)->viewKind = 1;
  for (uint8_t miroir : {0, 1}) {
    SCOPED_TRACE(miroir);
    (*score)->horizontalMirror = miroir;
    EraseRect(&port.get()->portRect);
    DessinePage(&doc, 1, 1, 1);
    EXPECT_EQ(Encre(port.get(), 449, 120), miroir == 1);
    EXPECT_EQ(Encre(port.get(), 50, 120), miroir == 0);
    EXPECT_FALSE(IsDessinMiroir());
  }
}

// A tablature staff without its notes shows only its tab: the system's start line joins the
// tab's first and last lines, not the hidden staff lines above them.
TEST_F(DessinPages, TheStartLineOfATabOnlyStaffRunsAlongItsTab) {
  testsupport::CurrentDrawingPort port(500, 300);
  SetZoomResolution(72);
  PageSysteme(0, 2, 1, false);
  (*score)->viewKind = 1;
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  (*staff)->kind = TypePorteeTablature;
  TablatureRecord** part = GetPartStaffRecord(staff);
  (*part)->extraSpace = 40;  // the first tab line 40 points under the staff's top
  (*part)->screenValue = 50;
  (*part)->notationKind = 0;
  (*score)->recalcPending = 0;  // the page stays as made
  struct Cas {
    uint8_t flags;
    bool notes;
  } cas[] = {{0x00, false}, {DrapeauTablatureNotation, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(int(c.flags));
    (*GetPartStaffRecord(staff))->flags = c.flags;
    EraseRect(&port.get()->portRect);
    DessinePage(&doc, 1, 1, 1);
    EXPECT_EQ(Encre(port.get(), 50, 119), c.notes) << "the staff lines' place";
    EXPECT_EQ(Encre(port.get(), 50, 170), !c.notes) << "the tab's";
  }
}

TEST_F(DessinPages, MultiRestsPassTheCountedBarsOfTheirRun) {
  PageSysteme(0, 5, 1, false);
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  static PageSetup ps;
  InitReglagesPage(&ps, 0);
  e->pageSetup = &ps;
  struct Cas {
    int32_t etat;
    uint8_t bits;
    int32_t compte;  // -1 nothing drawn
    bool symbole;
  } cas[] = {{2, MultiRestBar, 3, false}, {3, MultiRepeatBar, 4, true}, {2, MultiRepeatBar, -1, false},
             {2, 0, -1, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.etat * 10 + c.bits);
    ps.multiRest = c.bits;
    // Bar 0 opens a run over bars 0-4; bar 1 is not counted.
    for (int m = 0; m < 5; ++m) {
      Mesure(score, m).invisible = m == 0 ? c.etat : 1;
      Mesure(score, m).IsIgnoredForNumbering = m == 1;
    }
    gTrace.silences.clear();
    DessinePage(&doc, 1, 1, 1);
    if (c.compte < 0) {
      EXPECT_TRUE(gTrace.silences.empty());
    } else {
      ASSERT_EQ(gTrace.silences.size(), 1u);
      EXPECT_EQ(gTrace.silences[0].first, c.compte);
      EXPECT_EQ(gTrace.silences[0].second, c.symbole);
    }
  }
}

TEST_F(DessinPages, ProtectedDocumentsGiveNoOutputPage) {
  PagesAvecObjet(2);
  gTrace.protege = true;
  struct Cas {
    const char* entree;
    int32_t mode;
    bool rendu;  // through the output callback
    bool dessine;
  } cas[] = {{"page view", 1, false, true}, {"mode 2", 2, false, false}, {"callback", 1, true, false},
             {"callback in mode 2", 2, true, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.entree);
    (*score)->viewKind = c.mode;
    gTrace.objets.clear();
    const int32_t r = c.rendu ? DessinePageRendu(&doc, nullptr, nullptr, 0, 1, 2, nullptr) : DessinePage(&doc, 1, 1, 2);
    EXPECT_EQ(r, c.dessine ? 2 : -2);
    EXPECT_EQ(gTrace.objets.empty(), !c.dessine);
  }
  EXPECT_EQ((*score)->printing, 0);
}

// A range is tinted across the staff's rectangle, from bar line to bar line where an edge falls
// two ticks before a measure start, or the end on one or up to two ticks before it (as a
// whole-score selection ends): a system's end is never drawn past its last bar line into the
// next measure's notes offset. The notes under the tint stay dark. A point is an inverted
// insertion mark.
TEST_F(DessinPages, SelectionHighlightSpansItsTimesOverTheStaff) {
  testsupport::CurrentDrawingPort port(1300, 200);
  (*staff)->frame = Rect{100, 50, 130, 1250};
  (*score)->selectionShown = 1;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  auto blanc = [&](int x, int y) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(port.get()->drawBase) + y * port.get()->rowBytes + x * 4;
    return p[0] > 250 && p[1] > 250 && p[2] > 250;
  };
  struct Cas {
    const char* nom;
    int32_t debut, fin;
    int32_t premiere, derniere;  // marked columns on the staff's middle row
    bool fonce;                  // inverted (the insertion mark) rather than tinted
  } cas[] = {
      {"from bar 1's notes to two ticks before bar 2", 161280, 2 * 161280 - 2, 50 + 230, 50 + 400 - 1, false},
      {"up to bar 2's start", 161280, 2 * 161280, 50 + 230, 50 + 400 - 1, false},
      {"to the score's end less a tick", 161280, 6 * 161280 - 1, 50 + 230, 50 + 1200 - 1, false},
      {"one tick", 161280 + 40320, 161280 + 40321, 360, 360, false},
      {"one point", 161280, 161280, 50 + 230, 50 + 230, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EraseRect(&port.get()->portRect);
    // A row of ink under the selection, as a staff line is.
    const Rect ligne{120, 0, 121, 1300};
    PaintRect(&ligne);
    (*score)->selectionStart = c.debut;
    (*score)->selectionEnd = c.fin;
    DessineSelectionSysteme(score, staff, 0, 0, 6 * 161280);
    int32_t premiere = -1, derniere = -1;
    for (int x = 0; x < 1300; ++x)
      if (!blanc(x, 115)) {
        if (premiere < 0) premiere = x;
        derniere = x;
      }
    EXPECT_EQ(premiere, c.premiere);
    EXPECT_EQ(derniere, c.derniere);
    if (premiere < 0) continue;
    EXPECT_EQ(Encre(port.get(), premiere, 115), c.fonce) << "the mark's colour";
    if (!c.fonce) {
      EXPECT_TRUE(Encre(port.get(), premiere, 120)) << "the ink under the tint";
    }
  }
  (*score)->selectionStart = 0;
  (*score)->selectionEnd = 161280;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 1;
  EraseRect(&port.get()->portRect);
  DessineSelectionSysteme(score, staff, 0, 0, 4 * 161280);
  EXPECT_TRUE(blanc(100, 115));  // another staff's selection
}

// The selection shows on the page view, never on a printed, exported or previewed page.
TEST_F(DessinPages, TheSelectionIsLeftOffOutputPages) {
  testsupport::CurrentDrawingPort port(500, 500);
  SetZoomResolution(72);
  PageSysteme(0, 2, 1, false);
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  auto dessine = [&](bool sortie, bool montree) {
    (*score)->selectionShown = montree;
    EraseRect(&port.get()->portRect);
    if (sortie) DessinePageRendu(&doc, nullptr, nullptr, 1, 1, 1, nullptr);
    else DessinePage(&doc, 1, 1, 1);
    EXPECT_EQ((*score)->printing, 0);
    const size_t n = static_cast<size_t>(port.get()->rowBytes) * 500;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(port.get()->drawBase);
    return std::vector<uint8_t>(b, b + n);
  };
  // An insertion point is inverted, a range tinted.
  for (const int32_t fin : {0, 161280}) {
    SCOPED_TRACE(fin == 0 ? "an insertion point" : "a range");
    (*score)->selectionStart = 0;
    (*score)->selectionEnd = fin;
    EXPECT_NE(dessine(false, true), dessine(false, false)) << "screen";
    EXPECT_EQ(dessine(true, true), dessine(true, false)) << "output";
  }
}

}  // namespace

namespace {

// A title text wider than the page, as a MIDI file's text events make it, goes on to further
// lines inside the page: at the blanks, a word wider than the page cut where it stops fitting.
// A title that fits keeps its one line.
TEST_F(DessinPages, ATitleWiderThanThePageWrapsInsideIt) {
  testsupport::CurrentDrawingPort port(500, 300);
  const Rect page{0, 20, 300, 220};  // 200 pixels wide
  const int16_t uneLigne = [] {
    TitreDocument t{};
    std::snprintf(t.text, sizeof t.text, "%s", "E");
    t.style.font = GetInterfaceFontNum();
    t.style.size = 12;
    Rect b{};
    return DessineTexteInfo(0, nullptr, 0, &t, &b);
  }();
  struct Cas {
    std::string texte;
    bool plusieurs;
  };
  const Cas cases[] = {
      {"Evening Song", false},
      {"Copyright 1999 by the writers of this song, all rights reserved; made with a sequencer of the nineties", true},
      {std::string(80, 'W'), true},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.texte);
    TitreDocument t{};
    std::snprintf(t.text, sizeof t.text, "%s", c.texte.c_str());
    t.style.font = GetInterfaceFontNum();
    t.style.size = 12;
    t.placement = 1;  // centred
    Rect box{};
    const int16_t h = DessineTexteInfo(0, &page, 10, &t, &box);
    const int16_t lignes = NbLignesTexteInfo(&t, page.right - page.left);
    EXPECT_EQ(lignes > 1, c.plusieurs);
    EXPECT_GE(box.left, page.left);
    EXPECT_LE(box.right, page.right) << "inside the page";
    EXPECT_EQ(box.bottom - box.top, h);
    // The lines measured at the page's width are the lines drawn there.
    EXPECT_EQ(h, lignes * uneLigne) << "each line one line's height";
    EXPECT_EQ(NbLignesTexteInfo(&t, 0), 1) << "without a width, one line";
    EXPECT_EQ(DessineTexteInfo(1, &page, 10, &t, &box), h);
  }
}

}  // namespace
