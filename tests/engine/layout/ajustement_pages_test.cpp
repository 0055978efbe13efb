// Layout fitting: the page scale searched for a page count, and measures per system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/dialogs/drawing/NombrePages.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/ChampsFichier.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ModelObservers.h"
#include "support/PartitionsGenerees.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

class AjustementPages : public ::testing::Test {
 protected:
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PageSetup ps{};

  void SetUp() override {
    InitReglagesPage(&ps, 0);
    doc.currentView = doc.rememberedView = -1;
  }
  void TearDown() override { Libere(); }
  void Libere() {
    if (score == nullptr) return;
    LibereMiseEnPage(score);
    LiberePartition(score);
    score = nullptr;
    doc.currentScore = nullptr;
  }
  void Genere(int mesures, int staves = 2, int notes = 4) {
    Libere();
    testsupport::Generation g;
    g.measures = mesures;
    g.staves = staves;
    g.notesPerMeasure = notes;
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    (*score)->document = &doc;
    doc.currentScore = score;
  }
  int32_t PagesA(float scale) {
    PageSetup p = ps;
    p.Scale = scale;
    return CompteePagesReglages(&doc, &p);
  }
  // The items of each page of the layout the score holds.
  std::vector<int32_t> ItemsParPage() {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < NbEntreesTablePages(score); ++i) v.push_back(NbItemsPage(score, i));
    return v;
  }
  MesureRecord& Mesure(int32_t view, int32_t m) {
    return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[view])[m];
  }
};

TEST_F(AjustementPages, ReachableCountGetsTheLargestScale) {
  Genere(48, 3);
  const int32_t grand = PagesA(1.0f), petit = PagesA(0.3f);
  ASSERT_GT(grand, petit + 1) << "the score must spread over several counts";
  // The whole search tries the scales the bounded one does: the score ends on the whole
  // layout of the last one, whether that one met the count or went past it.
  for (int32_t c = petit; c <= grand; ++c) {
    PageSetup entiere = ps, p = ps;
    if (ChercheEchellePages(&doc, false, &entiere, c, false) != c) continue;
    const std::vector<int32_t> tenues = ItemsParPage();
    EXPECT_EQ(AjusteEchellePages(&doc, false, &p, c), c);
    EXPECT_EQ(ItemsParPage(), tenues) << c;
  }
  const int32_t cible = (grand + petit) / 2;
  EXPECT_EQ(AjusteEchellePages(&doc, false, &ps, cible), cible);
  EXPECT_EQ(PagesA(ps.Scale), cible);
  EXPECT_GT(PagesA(ps.Scale + 0.002f), cible);  // no larger scale keeps the count
}

TEST_F(AjustementPages, UnreachableCountKeepsTheClosest) {
  Genere(200, 3);
  const int32_t grand = PagesA(1.0f), petit = PagesA(0.3f);
  ASSERT_GT(petit, 1);
  struct Cas {
    int32_t cible, obtenu;
  } cas[] = {{1, petit}, {grand + 20, grand}};
  for (const Cas& c : cas) {
    ps.Scale = 0.7f;
    EXPECT_EQ(AjusteEchellePages(&doc, false, &ps, c.cible), c.obtenu) << c.cible;
    EXPECT_EQ(PagesA(ps.Scale), c.obtenu) << c.cible;
    EXPECT_GE(ps.Scale, 0.3f);
    EXPECT_LE(ps.Scale, 1.0f);
  }
  EXPECT_EQ(AjusteEchellePages(nullptr, false, &ps, 2), 0);
}

// A layout stopped past a page count only tells that it went past. A search whose trials stop
// so leaves the score holding the whole layout of the last scale tried, as the whole search
// does, and when it meets its target it ends with the same scale.
TEST_F(AjustementPages, ASearchWhoseLayoutsStopPastTheTargetEndsAsAWholeOne) {
  Genere(200, 3);
  const int32_t grand = PagesA(1.0f), petit = PagesA(0.3f);
  ASSERT_GT(petit, 2);
  PageSetup p = ps;
  p.Scale = 1.0f;
  const int32_t coupe = CompteePagesReglages(&doc, &p, 2);
  EXPECT_GT(coupe, 2);
  EXPECT_LT(coupe, grand);
  // Met by the first trial, then passed by the larger scales; and out of reach.
  for (const int32_t cible : {PagesA(0.65f), 1}) {
    PageSetup entiere = ps, bornee = ps;
    const int32_t sans = ChercheEchellePages(&doc, false, &entiere, cible, false);
    const int32_t tenues = NbEntreesTablePages(score);
    const int32_t avec = ChercheEchellePages(&doc, false, &bornee, cible, false, nullptr, true);
    EXPECT_EQ(NbEntreesTablePages(score), tenues) << cible;
    if (sans == cible) {
      EXPECT_EQ(avec, sans);
      EXPECT_FLOAT_EQ(bornee.Scale, entiere.Scale);
    } else {
      EXPECT_GT(avec, cible);
    }
  }
}

TEST_F(AjustementPages, AUserAbortKeepsTheBestScaleSoFar) {
  Genere(200, 3);
  const int32_t petit = PagesA(0.3f);
  ASSERT_GT(petit, 1);
  // One page is out of reach: unaborted, the search would go on with page breaks cleared.
  Mesure(0, 10).IsEndOfPage = 1;
  const int32_t premier = PagesA(0.65f);  // the first scale the bisection tries
  SimuleDemandeArret(1);
  EXPECT_EQ(AjusteEchellePages(&doc, false, &ps, 1), premier);
  EXPECT_FLOAT_EQ(ps.Scale, 0.65f);
  EXPECT_EQ(Mesure(0, 10).IsEndOfPage, 1) << "no second search after the abort";

  SimuleDemandeArret(4);
  const int32_t quatre = AjusteEchellePages(&doc, false, &ps, 1);
  EXPECT_EQ(PagesA(ps.Scale), quatre);
  EXPECT_LT(quatre, premier) << "the later, smaller scales come closer";
  SimuleDemandeArret(-1);
}

// A layout made for its page count alone stores no music systems, but its pages and its
// measure table come out as the whole layout's, however the setup breaks and fills the pages.
TEST_F(AjustementPages, ALayoutForItsCountAloneCountsAndMeasuresAsTheWholeOne) {
  struct Cas {
    const char* nom;
    int vide;  // chance of a measure of rests, per staff
    void (*regle)(PageSetup*);
  };
  const Cas cas[] = {
      {"defaults", 0, [](PageSetup*) {}},
      {"justified", 0, [](PageSetup* p) { p->JustifyBars = p->JustifyGroup = p->JustifyLastSystem = 1; }},
      {"groups kept whole", 0, [](PageSetup* p) { p->DontCutStaffGroup = 1; }},
      {"clefs repeated, wide gaps", 0, [](PageSetup* p) { p->RepeatClef = 1, p->DistanceBetweenGroup = 300; }},
      {"empty staves removed", 40, [](PageSetup* p) { p->RemoveEmptyStaves = 1; }},
      {"multi-measure rests", 30, [](PageSetup* p) { p->multiRest = MultiRestBar; }},
  };
  for (const Cas& c : cas) {
    testsupport::Generation g;
    g.measures = 90;
    g.staves = 5;
    g.emptyPercent = c.vide;
    Libere();
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    (*score)->document = &doc;
    doc.currentScore = score;
    for (int m = 7; m < 90; m += 23) Mesure(0, m).IsEndOfPage = 1;
    for (const float echelle : {0.3f, 0.55f, 1.0f}) {
      for (const int32_t arret : {INT32_MAX, 2}) {
        PageSetup p = ps;
        c.regle(&p);
        p.Scale = echelle;
        const int32_t entiere = CompteePagesReglages(&doc, &p, arret);
        const Handle t = (*score)->measureTables[3];
        ASSERT_NE(t, nullptr);
        const std::vector<char> table(*t, *t + IxelGetHandleSize(t));
        const int32_t seule = CompteePagesReglages(&doc, &p, arret, true);
        const Handle u = (*score)->measureTables[3];
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(seule, entiere) << c.nom << " " << echelle << " " << arret;
        EXPECT_EQ(std::vector<char>(*u, *u + IxelGetHandleSize(u)), table) << c.nom << " " << echelle << " " << arret;
      }
    }
  }
}

// The searches lay most trials out for their counts alone; each one still leaves the score
// holding a whole layout: every page with its music systems, down to the score's last measure.
TEST_F(AjustementPages, EverySearchEndsHoldingAWholeLayout) {
  Genere(200, 3);
  const int32_t grand = PagesA(1.0f), petit = PagesA(0.3f);
  ASSERT_GT(petit, 2);
  auto verifie = [&](const char* quoi) {
    const int32_t pages = NbEntreesTablePages(score);
    ASSERT_GT(pages, 0) << quoi;
    int32_t fin = -1, sansSysteme = 0, sansLigne = 0;
    for (int32_t p = 0; p < pages; ++p) {
      int32_t systemes = 0;
      for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
        const ItemMiseEnPage* it = GetItemPage(score, p, i);
        if (it->kind != ItemSysteme) continue;
        sansLigne += NbLignesItem(it) == 0;
        fin = std::max<int32_t>(fin, it->endMeasure);
        ++systemes;
      }
      sansSysteme += systemes == 0;
    }
    EXPECT_EQ(sansSysteme, 0) << quoi << ": pages without a system";
    EXPECT_EQ(sansLigne, 0) << quoi << ": systems without lines";
    EXPECT_EQ(fin, (*score)->measureCount) << quoi;
  };
  // Met at once; out of reach below and above; out of reach with a page break, which makes
  // the second and third searches run; met by the second search once the page break goes; the
  // staves fitted between the searches.
  const int32_t milieu = (grand + petit) / 2;
  struct Cas {
    const char* nom;
    int32_t cible;
    bool saut, ajuste, secondeAtteint;
  } cas[] = {{"met", milieu, false, false, false},      {"below", 1, false, false, false},
             {"above", grand + 20, false, false, false}, {"page break", 1, true, false, false},
             {"met by the second search", 10, true, false, true}, {"fitted", 1, true, true, false}};
  for (const Cas& c : cas) {
    Mesure(0, 10).IsEndOfPage = c.saut ? 1 : 0;
    PageSetup p = ps;
    const int32_t pages = AjusteEchellePages(&doc, c.ajuste, &p, c.cible);
    if (c.secondeAtteint) {
      ASSERT_EQ(Mesure(0, 10).IsEndOfPage, 0) << "the page break stays: no second search";
      ASSERT_EQ(pages, c.cible);
    }
    verifie(c.nom);
  }
  PageSetup p = ps;
  ChercheEchellePages(&doc, false, &p, milieu, false);
  verifie("one search");
  PageSetup q = ps;
  ChercheEchellePages(&doc, false, &q, 1, false, nullptr, true);
  verifie("one bounded search");
  // Stopped by the user on a trial laid out for its count.
  PageSetup r = ps;
  SimuleDemandeArret(3);
  ChercheEchellePages(&doc, false, &r, milieu, false);
  SimuleDemandeArret(-1);
  verifie("one search stopped");
}

TEST_F(AjustementPages, MeasuresPerSystemSkipAPickup) {
  Genere(13);
  MesureRecord& levee = Mesure(0, 0);
  levee.signature.ActualTimeSignatureNumerator = 1;
  levee.signature.ActualTimeSignatureDenominator = 4;
  levee.IsIgnoredForNumbering = 1;
  struct Cas {
    int16_t n;
    std::vector<int32_t> breaks;  // measures (from 0) ending a system
  } cas[] = {{4, {4, 8, 12}}, {3, {3, 6, 9, 12}}};
  for (const Cas& c : cas) {
    SetReponseConfirmation(true);
    FixeMesuresParSysteme(score, c.n, true);
    for (int32_t m = 0; m < 13; m++) {
      const bool fin = std::find(c.breaks.begin(), c.breaks.end(), m) != c.breaks.end();
      EXPECT_EQ(Mesure(0, m).IsEndOfLine, fin ? 1 : 0) << c.n << " " << m;
    }
  }
  // The pickup and three measures fit on a line: the layout follows the breaks, nothing is asked.
  EXPECT_NE(GetDernierMessageConfirme(), 481);

  FixeMesuresParSysteme(score, 0, true);
  for (int32_t m = 0; m < 13; m++) EXPECT_EQ(Mesure(0, m).IsEndOfLine, 0) << m;
}

TEST_F(AjustementPages, OverfullSystemsAskFirst) {
  Genere(24);
  SetReponseConfirmation(false);
  FixeMesuresParSysteme(score, 24, true);
  EXPECT_EQ(GetDernierMessageConfirme(), 481);
  EXPECT_EQ(Mesure(0, 23).IsEndOfLine, 1);
  SetReponseConfirmation(true);
}

}  // namespace

namespace {

struct Ecriture {
  int16_t staff, first, last;
  int32_t value;
};
std::vector<Ecriture>* gEcritures = nullptr;

class AjustementNoms : public AjustementPages {
 protected:
  std::vector<Ecriture> ecritures;
  void SetUp() override {
    AjustementPages::SetUp();
    gEcritures = &ecritures;
    Genere(8);
    PorteeHandle staff = (*score)->staves[0];
    std::strcpy((*staff)->name, "Violoncelli, contrabbassi e fagotti della seconda orchestra");
    (*staff)->fichier.TitlePrintMode = 2;
    (*staff)->fichier.TitleOrigin = 0;
    (*staff)->fichier.titleStyle.size = 12;
  }
  void TearDown() override {
    InstalleRappelsAjustementPages(RappelsAjustementPages{});
    gEcritures = nullptr;
    AjustementPages::TearDown();
  }
  // The rectangle of a staff's name on the first system, with the staff's own alignment, laid
  // out as the fitting lays it out.
  Rect RectNom(int32_t l) {
    (*score)->resolutionV = 72;
    SetVueMode(score, 2);
    InvalideMiseEnPage(&doc);
    RecalculePartition(score, RecalculHorizontal | RecalculPages);
    SetZoomResolution(72);
    const ItemMiseEnPage* item = GetItemPage(score, 0, 0);
    const LignePorteeMiseEnPage* ligne = GetLigneItem(item, l);
    PorteeHandle staff = (*score)->staves[ligne->staff];
    Rect r{};
    CalculeRectNomPortee(staff, item, static_cast<int16_t>((ligne->area.top + ligne->area.bottom) / 2),
                         static_cast<int8_t>((*staff)->fichier.TitleAlignment), &r, nullptr);
    SetVueMode(score, 0);
    return r;
  }
  // The left of the first system's first name.
  int32_t GaucheNom() { return RectNom(0).left; }
};

TEST_F(AjustementNoms, ANameOutOfThePageRaisesTheIndent) {
  RappelsAjustementPages r{};
  r.ecritValeurMesure = [](PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value) {
    if (letter == 'G') gEcritures->push_back({(*staff)->index, first, last, value});
    return SetMeasureEventValue(staff, letter, first, last, value);
  };
  InstalleRappelsAjustementPages(r);
  const int32_t gauche = GaucheNom();
  ASSERT_LT(gauche, 0);
  EXPECT_EQ(AjusteNomsPortees(&doc, 7), 7);  // the report changes nothing
  EXPECT_TRUE(ecritures.empty());
  EXPECT_EQ((*score)->viewKind, 0);

  EXPECT_EQ(AjusteNomsPortees(&doc, 0), 1);
  ASSERT_GE(ecritures.size(), 2u);
  for (int16_t s = 0; s < 2; s++) {  // every staff, the first measure: the overflow + 1 point
    EXPECT_EQ(ecritures[static_cast<size_t>(s)].staff, s);
    EXPECT_EQ(ecritures[static_cast<size_t>(s)].first, 0);
    EXPECT_EQ(ecritures[static_cast<size_t>(s)].value, -gauche + 1);
  }
  EXPECT_EQ((*score)->viewKind, 0);
  EXPECT_GE(GaucheNom(), 0) << "laid out again with the raised indent, the name fits";
}

TEST_F(AjustementNoms, EveryAlignmentKeepsTheNamesInTheMarginTheIndentMakes) {
  RappelsAjustementPages r{};
  r.ecritValeurMesure = [](PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value) {
    if (letter == 'G') gEcritures->push_back({(*staff)->index, first, last, value});
    return SetMeasureEventValue(staff, letter, first, last, value);
  };
  InstalleRappelsAjustementPages(r);
  // Stored alignments: 255 (-1) right, 0 left, 1 centred; the origin is never taken for one.
  for (const uint8_t alignement : {uint8_t{255}, uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(alignement));
    Genere(8);
    ecritures.clear();
    for (int16_t s = 0; s < 2; s++) {
      ReglagesFichierPortee& f = (*(*score)->staves[s])->fichier;
      f.TitlePrintMode = 2;
      f.TitleOrigin = 255;
      f.TitleAlignment = alignement;
      f.titleStyle.size = 12;
    }
    std::strcpy((*(*score)->staves[0])->name, "Violoncelli, contrabbassi e fagotti della seconda orchestra");
    std::strcpy((*(*score)->staves[1])->name, "Vla");
    const Rect long_ = RectNom(0);
    const Rect court = RectNom(1);
    const ItemMiseEnPage* item = GetItemPage(score, 0, 0);
    ASSERT_GT(long_.right - long_.left, 200);
    ASSERT_GT(court.right, court.left);
    // The long name fills its column, which ends left of the system.
    EXPECT_LT(long_.right, item->frame.left);
    EXPECT_GE(long_.right, item->frame.left - 40);
    EXPECT_LT(long_.left, 0);
    if (alignement == 1) {
      EXPECT_NEAR((court.left + court.right) / 2, (long_.left + long_.right) / 2, 1);
    } else {
      EXPECT_EQ(court.right, long_.right);
    }
    // The margin the fitting makes is the long name's overflow, every staff's first measure.
    EXPECT_EQ(AjusteNomsPortees(&doc, 7), 7);
    EXPECT_EQ(AjusteNomsPortees(&doc, 0), 1);
    ASSERT_GE(ecritures.size(), 2u);
    for (size_t s = 0; s < 2; s++) {
      EXPECT_EQ(ecritures[s].first, 0);
      EXPECT_EQ(ecritures[s].value, -long_.left + 1);
    }
    EXPECT_GE(GaucheNom(), 0);
  }
}

TEST_F(AjustementNoms, NamesOnEverySystemEachGetTheirPass) {
  // One measure a system: seventy systems, seventy passes.
  Genere(70);
  PorteeHandle staff = (*score)->staves[0];
  std::strcpy((*staff)->name, "Violoncelli, contrabbassi e fagotti della seconda orchestra");
  (*staff)->fichier.TitlePrintMode = 2;
  for (int32_t m = 0; m < 70; m++) Mesure(0, m).IsEndOfLine = 1;
  RappelsAjustementPages r{};
  r.ecritValeurMesure = [](PorteeHandle s, int16_t, int16_t first, int16_t last, int32_t value) {
    gEcritures->push_back({(*s)->index, first, last, value});
    return false;  // the indent never moves
  };
  InstalleRappelsAjustementPages(r);
  ASSERT_LT(GaucheNom(), 0);
  EXPECT_EQ(AjusteNomsPortees(&doc, 0), 1);
  EXPECT_EQ(ecritures.size(), 70u * 2);
}

TEST_F(AjustementNoms, RaisesThatAddSystemsStopAfterBoundedPasses) {
  // Every raise adds a system after the last: the names never all fit.
  for (int32_t m = 0; m < 8; m++) Mesure(0, m).IsEndOfLine = m % 2;  // four systems
  static PartitionHandle partition;
  partition = score;
  RappelsAjustementPages r{};
  r.ecritValeurMesure = [](PorteeHandle s, int16_t, int16_t first, int16_t last, int32_t value) {
    gEcritures->push_back({(*s)->index, first, last, value});
    AjouteMesuresFin(partition, 1);
    (*partition)->measureCount++;
    const int32_t n = (*partition)->measureCount;
    reinterpret_cast<MesureRecord*>(*(*partition)->measureTables[0])[n - 2].IsEndOfLine = 1;
    return true;
  };
  InstalleRappelsAjustementPages(r);
  ASSERT_LT(GaucheNom(), 0);
  EXPECT_EQ(AjusteNomsPortees(&doc, 0), 2);
  // At most 2 x 4 + 16 raises on each of the two staves, and their copies to the systems.
  EXPECT_LE(ecritures.size(), (2u * 4 + 16) * 2 * 2);
}

}  // namespace

namespace {

// The fit-to-pages command over the real search: a count no scale reaches.
struct EtatCommande {
  PageSetup* setup;
  std::string info;
};
EtatCommande* gCommande = nullptr;

int16_t DemandeUnePage(DialogPtr d, void*) {
  SetTexteItem(d, 3, "1");
  return 1;
}

TEST_F(AjustementPages, FitToPagesReportsAnUnreachableCount) {
  Genere(200, 3);
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  ASSERT_GT(ref, 0);
  EtatCommande etat{&ps, {}};
  gCommande = &etat;
  RappelsNombrePages r{};
  r.nbPages = [](DocumentPartition* d) { return CompteePagesReglages(d, gCommande->setup); };
  r.echelle = [](DocumentPartition*) { return gCommande->setup->Scale; };
  r.ajusteEchellePages = [](DocumentPartition* d, uint8_t fit, int32_t wanted) {
    AjusteEchellePages(d, fit != 0, gCommande->setup, wanted);
  };
  r.information = [](DocumentPartition*, const char* text) { gCommande->info = text; };
  InstalleRappelsNombrePages(r);
  SetDialogScript(DemandeUnePage, nullptr);
  const int32_t auMieux = PagesA(0.3f);
  ASSERT_GT(auMieux, 1);
  EXPECT_TRUE(DialogueNombrePages(&doc));
  EXPECT_EQ(CompteePagesReglages(&doc, &ps), auMieux);  // the closest count stays
  EXPECT_NE(etat.info.find("1"), std::string::npos) << etat.info;
  EXPECT_NE(etat.info.find(std::to_string(auMieux)), std::string::npos) << etat.info;
  SetDialogScript(nullptr, nullptr);
  InstalleRappelsNombrePages(RappelsNombrePages{});
  gCommande = nullptr;
  CloseResFile(ref);
}

}  // namespace

namespace {

// What the measures-per-system command writes into the staves and the document's page setup.
struct ValeurEcrite {
  int16_t staff, letter, first, last;
  int32_t value;
};
struct EtatMesuresParSysteme {
  PageSetup page;
  PartitionHandle score;
  std::vector<ValeurEcrite> valeurs;
  std::vector<std::pair<uint8_t, int32_t>> justifications;  // JustifyBars, view mode at the write
  int16_t reponse;                                           // the number asked, -1 cancelled
  std::vector<std::vector<int16_t>> essais;                  // the staff fits: margin, preset, second
  std::vector<std::vector<int32_t>> rapports;                // message, wanted, obtained
  int16_t hauteurAuSecondEssai;                              // 0: the fits change nothing
};
EtatMesuresParSysteme* gMps = nullptr;

class MesuresParSysteme : public AjustementPages {
 protected:
  EtatMesuresParSysteme etat{};
  ObservateursModele avant;
  void SetUp() override {
    AjustementPages::SetUp();
    InitReglagesPage(&etat.page, 0);
    gMps = &etat;
    avant = Observateurs();
    ObservateursModele t = avant;
    t.reglagesPageDocument = [](DocumentPartition*, int32_t kind, PageSetup* out) {
      if (kind != 0) return false;
      *out = gMps->page;
      return true;
    };
    InstalleObservateurs(t);
    RappelsAjustementPages r{};
    r.ecritReglagesPage = [](DocumentPartition*, const PageSetup* s) {
      gMps->page.Scale = s->Scale;
      gMps->page.DistanceBetweenGroup = s->DistanceBetweenGroup;
      gMps->page.DontCutStaffGroup = s->DontCutStaffGroup;
      gMps->page.JustifyBars = s->JustifyBars;
      gMps->justifications.push_back({s->JustifyBars, (*gMps->score)->viewKind});
    };
    r.ecritValeurMesure = [](PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value) {
      gMps->valeurs.push_back({(*staff)->index, letter, first, last, value});
      return SetMeasureEventValue(staff, letter, first, last, value);
    };
    r.ajusteHauteurPortee = [](PorteeHandle staff, int16_t marge, bool preset, bool second) {
      if ((*staff)->index == 0) gMps->essais.push_back({marge, preset, second});
      if (gMps->hauteurAuSecondEssai > 0 && gMps->essais.size() == 2) (*staff)->staffHeight = gMps->hauteurAuSecondEssai;
    };
    r.rapporte = [](DocumentPartition*, int16_t message, int32_t voulu, int32_t obtenu) {
      gMps->rapports.push_back({message, voulu, obtenu});
    };
    InstalleRappelsAjustementPages(r);
    DialogHooks d{};
    d.valeurCourte = [](int16_t prompt, int16_t* value) {
      if (prompt != 482 || gMps->reponse < 0) return false;
      *value = gMps->reponse;
      return true;
    };
    InstallDialogHooks(d);
  }
  void TearDown() override {
    InstallDialogHooks(DialogHooks{});
    InstalleRappelsAjustementPages(RappelsAjustementPages{});
    InstalleObservateurs(avant);
    gMps = nullptr;
    AjustementPages::TearDown();
  }
};

TEST_F(MesuresParSysteme, OverwideSystemsAreMeasuredWithoutIndentsNorJustification) {
  Genere(24);
  etat.score = score;
  for (int16_t s = 0; s < 2; s++) {
    SetMeasureEventValue((*score)->staves[s], 'G', 0, 0, 30);
    SetMeasureEventValue((*score)->staves[s], 'D', 5, 5, 12);
  }
  SetReponseConfirmation(true);
  // Twelve measures a system are wider than the page, but their fixed parts fit.
  FixeMesuresParSysteme(score, 12, true);
  EXPECT_EQ(GetDernierMessageConfirme(), 481);
  for (int16_t s = 0; s < 2; s++) {
    for (int16_t lettre : {'G', 'D'}) {
      const bool ecrit = std::any_of(etat.valeurs.begin(), etat.valeurs.end(), [&](const ValeurEcrite& v) {
        return v.staff == s && v.letter == lettre && v.first == 0 && v.last == 23 && v.value == 0;
      });
      EXPECT_TRUE(ecrit) << s << " " << static_cast<char>(lettre);
    }
    EXPECT_EQ(GetMeasureEventValue((*score)->staves[s], 'G', 0, 0), 0);
    EXPECT_EQ(GetMeasureEventValue((*score)->staves[s], 'D', 5, 5), 0);
  }
  // Off for the measuring, on again once the widths are set in the printer's layout.
  ASSERT_EQ(etat.justifications.size(), 2u);
  EXPECT_EQ(etat.justifications[0].first, 0);
  EXPECT_EQ(etat.justifications[1].first, 1);
  EXPECT_EQ(etat.justifications[1].second, 2);
  EXPECT_EQ((*score)->viewKind, 0);
  for (int32_t m = 0; m < 24; m++) EXPECT_LT(Mesure(0, m).Scale, 1000) << m;
}

}  // namespace

namespace {

class SystemesPremierePage : public MesuresParSysteme {
 protected:
  void SetUp() override {
    MesuresParSysteme::SetUp();
    Genere(60, 3);
    etat.score = score;
    etat.page.DistanceBetweenGroup = 40;
    etat.page.DontCutStaffGroup = 0;
  }
  int32_t Systemes() {
    InvalideMiseEnPage(&doc);
    RecalculePartition(score, RecalculHorizontal | RecalculPages);
    int32_t n = 0;
    for (int32_t i = 0; i < NbItemsPage(score, 0); i++) n += GetItemPage(score, 0, i)->kind == ItemSysteme;
    return n;
  }
};

TEST_F(SystemesPremierePage, FewerSystemsWidenTheDistanceBetweenThem) {
  etat.page.DistanceBetweenGroup = 0;
  etat.page.DontCutStaffGroup = 1;
  const int32_t avant = Systemes();
  ASSERT_GT(avant, 2);
  etat.reponse = static_cast<int16_t>(avant - 1);
  FixeSystemesPremierePage(score);
  EXPECT_EQ(Systemes(), avant - 1);
  EXPECT_GT(etat.page.DistanceBetweenGroup, 0);
  // One step less would keep the first count: the distance is the smallest that fits.
  etat.page.DistanceBetweenGroup--;
  EXPECT_EQ(Systemes(), avant);
  EXPECT_TRUE(etat.essais.empty());
  EXPECT_TRUE(etat.rapports.empty());
}

TEST_F(SystemesPremierePage, CancelOrRefusalStopsTheCommand) {
  etat.reponse = -1;
  FixeSystemesPremierePage(score);
  EXPECT_EQ(etat.page.DistanceBetweenGroup, 40) << "cancelled: nothing changes";
  etat.reponse = 0;
  FixeSystemesPremierePage(score);
  EXPECT_EQ(etat.page.DistanceBetweenGroup, 40) << "no systems asked: nothing changes";

  etat.reponse = 60;
  SetReponseConfirmation(false);
  FixeSystemesPremierePage(score);
  EXPECT_EQ(GetDernierMessageConfirme(), 483);
  EXPECT_EQ(etat.page.DistanceBetweenGroup, 0);
  EXPECT_EQ(etat.page.DontCutStaffGroup, 1);
  EXPECT_TRUE(etat.essais.empty());
  EXPECT_TRUE(etat.rapports.empty());
  SetReponseConfirmation(true);
}

TEST_F(SystemesPremierePage, MoreSystemsTryTheStaffFitsInTurn) {
  etat.page.DistanceBetweenGroup = 0;
  etat.page.DontCutStaffGroup = 1;
  const int32_t avant = Systemes();
  const std::vector<std::vector<int16_t>> tous = {{8, 1, 1}, {4, 1, 1}, {4, 1, 0}, {0, 0, 0}};
  // Fits that change nothing: all four are tried and the count reached is reported.
  etat.reponse = static_cast<int16_t>(avant + 1);
  FixeSystemesPremierePage(score);
  EXPECT_EQ(etat.essais, tous);
  ASSERT_EQ(etat.rapports.size(), 1u);
  EXPECT_EQ(etat.rapports[0], (std::vector<int32_t>{576, avant + 1, avant}));

  // The second fit halves the staves: the trials stop there.
  etat.essais.clear();
  etat.rapports.clear();
  etat.hauteurAuSecondEssai = static_cast<int16_t>((*(*score)->staves[0])->staffHeight / 2);
  FixeSystemesPremierePage(score);
  EXPECT_EQ(etat.essais, (std::vector<std::vector<int16_t>>{tous[0], tous[1]}));
  EXPECT_EQ(Systemes(), avant + 1);
  EXPECT_TRUE(etat.rapports.empty());
}

}  // namespace

namespace {

// A title's height on the page: its lines at their font's line height, in tenths of a
// millimetre at the page's scale, plus its vertical offset.
TEST(HauteurTexteEntete, LinesAtTheScalePlusTheOffset) {
  testsupport::CurrentDrawingPort port;
  SetZoomResolution(72);
  TitreDocument t{};
  std::snprintf(t.text, sizeof t.text, "%s", "Sonata");
  t.style.size = 24;
  t.layout[1] = 30;
  t.layout[3] = 70;
  PageSetup ps{};
  InitReglagesPage(&ps, 0);
  ps.Scale = 1.0f;
  TextFont(3);
  TextSize(9);
  const int16_t une = HauteurTexteEntete(&ps, &t);
  // A 24-point line is between 8.5 and 12.5 mm high.
  EXPECT_GE(une - 30, 85);
  EXPECT_LE(une - 30, 125);
  // The port's own text state is given back.
  EXPECT_EQ(CurrentPort()->txFont, 3);
  EXPECT_EQ(CurrentPort()->txSize, 9.0f);
  t.placement = 1;  // centred: the same height
  EXPECT_EQ(HauteurTexteEntete(&ps, &t), une);
  std::snprintf(t.text, sizeof t.text, "%s", "Sonata\rin C");
  EXPECT_NEAR(HauteurTexteEntete(&ps, &t) - 30, 2 * (une - 30), 1);
  std::snprintf(t.text, sizeof t.text, "%s", "Sonata");
  ps.Scale = 0.5f;
  EXPECT_NEAR(HauteurTexteEntete(&ps, &t) - 30, (une - 30) / 2, 1);
  ps.Scale = 1.0f;
  ps.kind = 1;  // a custom graphic export places titles with their second offsets
  EXPECT_EQ(HauteurTexteEntete(&ps, &t), une - 30 + 70);
  t.text[0] = 0;
  EXPECT_EQ(HauteurTexteEntete(&ps, &t), 0);
  EXPECT_EQ(HauteurTexteEntete(&ps, nullptr), 0);
}

}  // namespace
