// Quarter notes from below a staff to above it, in treble and bass clef, drawn in the scrolled
// view into an offscreen and read back from the pixels alone: each head a staff space tall on
// its line or space, one ledger line per line beyond the staff, stems up below the middle line
// and down from it, about 3.4 spaces long or reaching the middle line.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/drawing/ZonePartition.h"
#include "engine/score/AccesEvenements.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include <cstdio>
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/AjustementPages.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ReglagesPortee.h"

namespace {

// Diatonic pitches of C major from one note upward.
std::vector<int> Gamme(int first, int count) {
  static const int pas[7] = {0, 2, 4, 5, 7, 9, 11};
  std::vector<int> notes;
  int octave = first / 12, degre = 0;
  while (pas[degre] != first % 12) ++degre;
  for (int i = 0; i < count; ++i) {
    notes.push_back(octave * 12 + pas[degre]);
    if (++degre == 7) {
      degre = 0;
      ++octave;
    }
  }
  return notes;
}

// A document of one treble and one bass staff of notes of one value, quarters by default.
DocumentPartition* DocumentGammes(const std::vector<int>& aigu, const std::vector<int>& grave,
                                  int32_t valeur = testsupport::kNoire) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(6, &score);
  if (score == nullptr) return doc;
  SetSignatureMesure(score, 0, 4, 4);
  PorteeHandle sol = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle fa = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (sol == nullptr || fa == nullptr) {
    ReprendCalculs(score);
    return doc;
  }
  for (PorteeHandle s : {sol, fa}) SetReglagePorteeMesure(s, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
  std::vector<testsupport::NoteGravee> notes;
  for (int p : aigu) notes.push_back({p, valeur});
  testsupport::AjouteNotesGravees(sol, notes);
  notes.clear();
  for (int p : grave) notes.push_back({p, valeur});
  testsupport::AjouteNotesGravees(fa, notes);
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

// Staff step of a pitch of C major: half spaces above the bottom line (E4 in treble, G2 in bass).
int Pas(int pitch, bool treble) {
  static const int degre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  const int d = (pitch / 12) * 7 + degre[pitch % 12];
  return treble ? d - (5 * 7 + 2) : d - (3 * 7 + 4);
}

int LignesSupplementaires(int step) {
  if (step < 0) return -step / 2;
  if (step > 8) return (step - 8) / 2;
  return 0;
}

class NotesGraveesPixels : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    SetZoomResolution(72);
  }
  testsupport::Image Dessine(int16_t dpi) {
    const int16_t w = static_cast<int16_t>(1000 * dpi / 72), h = static_cast<int16_t>(260 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    // The automatic stems, as note input sets them in a window laid out.
    HampesAutoPartition(doc->currentScore);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  }
};

TEST_F(NotesGraveesPixels, HeadsLedgerLinesAndStemsReadFromThePixels) {
  const std::vector<int> aigu = Gamme(57, 17), grave = Gamme(36, 17);  // A3..C6, C2..E4
  doc = DocumentGammes(aigu, grave);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->currentScore, nullptr);
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const testsupport::Image image = Dessine(dpi);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_EQ(staves.size(), 2u);
    const double sp = staves[0].space;
    // The notes begin after the clef and time signature.
    const std::vector<testsupport::PixelHead> heads =
        testsupport::FindPixelHeads(image, staves, staves[0].left + static_cast<int>(5 * sp));
    std::vector<testsupport::PixelHead> lues[2];
    for (const testsupport::PixelHead& t : heads) lues[t.staff].push_back(t);
    const std::vector<int>* attendues[2] = {&aigu, &grave};
    for (int s = 0; s < 2; ++s) {
      SCOPED_TRACE(s == 0 ? "treble" : "bass");
      ASSERT_EQ(lues[s].size(), attendues[s]->size());
      for (size_t i = 0; i < lues[s].size(); ++i) {
        const testsupport::PixelHead& t = lues[s][i];
        const int pas = Pas((*attendues[s])[i], s == 0);
        SCOPED_TRACE("pitch " + std::to_string((*attendues[s])[i]));
        EXPECT_EQ(t.step, pas);
        // Centred on its line or space, and a staff space tall.
        const double centre = staves[s].Bottom() - pas * sp / 2;
        EXPECT_NEAR(t.cy, centre, std::max(1.0, sp / 6));
        EXPECT_NEAR(t.bottom - t.top + 1, sp, sp * 0.3);
        EXPECT_EQ(t.ledgers, LignesSupplementaires(pas));
        EXPECT_EQ(t.stem, pas < 4 ? 1 : -1);
        const double attendue = std::max(21 / 6.2, std::abs(pas - 4) / 2.0);
        EXPECT_NEAR(t.stemSpaces, attendue, 0.4);
      }
    }
  }
}

// A ledger line stands out of its head by the same length on both sides, for whole notes as
// for halves and quarters: C4 below the treble staff and A5 above it, read from the pixels.
TEST_F(NotesGraveesPixels, ALedgerLineStandsOutOfItsHeadOnBothSides) {
  for (int32_t valeur : {testsupport::kNoire, testsupport::kBlanche, testsupport::kRonde}) {
    SCOPED_TRACE(valeur);
    testsupport::LiberePartitionGravee(doc);
    doc = DocumentGammes({60, 81, 60, 81}, {48}, valeur);
    ASSERT_NE(doc, nullptr);
    const testsupport::Image image = Dessine(144);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_EQ(staves.size(), 2u);
    const testsupport::PixelStaff& st = staves[0];
    const testsupport::DarkMask m = testsupport::MakeDarkMask(image);
    const int debut = st.left + static_cast<int>(5 * st.space);
    int vues = 0;
    for (double yl : {st.Bottom() + st.space, st.Top() - st.space}) {
      const int y = static_cast<int>(std::lround(yl));
      // The ledger's dark runs on its row, each with the head it carries.
      for (int x = debut; x < st.right; ++x) {
        if (!m.At(x, y) || m.At(x - 1, y)) continue;
        const int gauche = x, droite = x + m.H(x, y) - 1;
        // The head's columns: its ink above and below the ledger line.
        int tg = droite, td = gauche;
        const int dy = static_cast<int>(st.space / 3);
        for (int cx = gauche; cx <= droite; ++cx)
          if (m.At(cx, y - dy) || m.At(cx, y + dy)) tg = std::min(tg, cx), td = std::max(td, cx);
        if (td - tg < st.space / 2) continue;  // not a head
        ++vues;
        SCOPED_TRACE("ledger at x " + std::to_string(gauche) + ".." + std::to_string(droite));
        EXPECT_GE(tg - gauche, 1);
        EXPECT_GE(droite - td, 1);
        EXPECT_LE(std::abs((tg - gauche) - (droite - td)), 1);
        x = droite;
      }
    }
    EXPECT_EQ(vues, 4);
  }
}

// A slur made between two notes is drawn by the staff drawing itself: the view with it holds
// ink between the two heads, outside the staff, that the view without it lacks.
TEST_F(NotesGraveesPixels, ASlurBetweenTwoNotesIsDrawnWithTheStaff) {
  doc = DocumentGammes({67, 72, 67, 72}, {48});
  ASSERT_NE(doc, nullptr);
  const testsupport::Image sans = Dessine(144);
  PorteeHandle sol = (*doc->currentScore)->staves[0];
  ASSERT_TRUE(RelieSymboles(sol, 0, sol, 1, JeuLiaisons));
  const testsupport::Image avec = Dessine(144);
  const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(sans);
  ASSERT_EQ(staves.size(), 2u);
  std::vector<double> xs;
  for (const testsupport::PixelHead& h :
       testsupport::FindPixelHeads(sans, staves, staves[0].left + static_cast<int>(5 * staves[0].space)))
    if (h.staff == 0) xs.push_back(h.cx);
  ASSERT_GE(xs.size(), 2u);
  std::sort(xs.begin(), xs.end());
  // Between the first two heads of the treble staff, above or below the staff's lines.
  const int x0 = static_cast<int>(xs[0]), x1 = static_cast<int>(xs[1]);
  int ajoutes = 0;
  for (int y = 0; y < avec.height; ++y) {
    if (y > staves[0].Top() - 2 && y < staves[0].Bottom() + 2) continue;
    if (y > staves[1].Top() - 2) break;
    for (int x = x0 + 2; x < x1 - 2; ++x)
      ajoutes += testsupport::IsDarkPixel(avec.At(x, y)) && !testsupport::IsDarkPixel(sans.At(x, y));
  }
  EXPECT_GE(ajoutes, x1 - x0) << "no slur drawn between the heads";
}

// Engraved, a quarter and twelve sixteenths beamed by beats stand where the engraver puts their
// times: each chord of a beam after the one before it by more than a head's width, the
// sixteenths evenly within and across their beams.
TEST_F(NotesGraveesPixels, EngravedBeamedRunsKeepTheirNotesApart) {
  const std::vector<int> aigu = Gamme(60, 13);
  doc = DocumentGammes({}, {});
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->currentScore, nullptr);
  PartitionHandle score = doc->currentScore;
  PorteeHandle sol = (*score)->staves[0];
  std::vector<testsupport::NoteGravee> notes;
  for (int p : aigu) notes.push_back({p, notes.empty() ? testsupport::kNoire : testsupport::kNoire / 4});
  testsupport::AjouteNotesGravees(sol, notes);
  InitReglagesGraveurEtat(&(*score)->engraverSettings, true);
  {
    LigatureAutoPlage(sol, 0, (*sol)->eventCount, true, true, true);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    const testsupport::Image image = Dessine(72);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_GE(staves.size(), 1u);
    const double sp = staves[0].space;
    // Heads, not the stretch of a beam that passes for one.
    std::vector<testsupport::PixelHead> tetes;
    for (const testsupport::PixelHead& t : testsupport::FindPixelHeads(image, staves, staves[0].left + static_cast<int>(5 * sp)))
      if (t.staff == 0 && t.right - t.left <= 1.6 * sp) tetes.push_back(t);
    ASSERT_EQ(tetes.size(), aigu.size());
    for (size_t i = 1; i < tetes.size(); ++i)
      EXPECT_GT(tetes[i].left, tetes[i - 1].right) << "head " << i << " touches the one before it";
    // Even steps within a beam and across beats: no step more than twice another.
    double plusPetit = 1e9, plusGrand = 0;
    for (size_t i = 2; i < tetes.size(); ++i) {
      plusPetit = std::min(plusPetit, tetes[i].cx - tetes[i - 1].cx);
      plusGrand = std::max(plusGrand, tetes[i].cx - tetes[i - 1].cx);
    }
    EXPECT_LT(plusGrand, 2 * plusPetit);
  }
}

// Scrolled into a measure, the staff shows its clef and time again in the header column; the
// notes scrolled under that column are hidden there, and the reminder stops where they begin:
// the column's pixels are those drawn without the notes, the rest those drawn without it.
TEST_F(NotesGraveesPixels, AScrolledStaffKeepsItsReminderAndItsNotesApart) {
  doc = DocumentGammes(Gamme(57, 17), Gamme(36, 17));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->currentScore, nullptr);
  const int16_t w = 1000, h = 260;
  drawingtest::WhitePort port(w, h);
  testsupport::PrepareVueDefilee(doc, 72, w, h);
  HampesAutoPartition(doc->currentScore);
  PorteeHandle sol = (*doc->currentScore)->staves[0];
  const Rect cadre = (*sol)->frame;
  const int L = cadre.left + (*doc->currentScore)->widestHeader;
  // Half way through the third beat of the second measure: that beat's note starts before it.
  const int32_t debut = testsupport::kRonde + 2 * testsupport::kNoire + testsupport::kCroche;
  auto dessine = [&](bool notes, bool rappel) {
    port.Clear();
    const int32_t nb = (*sol)->eventCount;
    const auto extra = (*sol)->ops.dessineExtra;
    if (!notes) (*sol)->eventCount = 0;
    if (!rappel) (*sol)->ops.dessineExtra = nullptr;
    DessinePortee(sol, &cadre, debut, 8 * testsupport::kRonde, 0, 1, 1, 1, 0);
    (*sol)->eventCount = nb;
    (*sol)->ops.dessineExtra = extra;
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  };
  const testsupport::Image tout = dessine(true, true), sansNotes = dessine(false, true),
                           sansRappel = dessine(true, false);
  int sombresEntete = 0, differentsEntete = 0, differentsMusique = 0;
  for (int y = cadre.top; y < cadre.bottom; ++y)
    for (int x = cadre.left; x < cadre.right && x < w; ++x) {
      if (x < L) {
        sombresEntete += testsupport::IsDarkPixel(tout.At(x, y));
        differentsEntete += tout.At(x, y) != sansNotes.At(x, y);
      } else {
        differentsMusique += tout.At(x, y) != sansRappel.At(x, y);
      }
    }
  EXPECT_GT(sombresEntete, 50) << "no clef in the header column";
  EXPECT_EQ(differentsEntete, 0) << "notes painted in the header column";
  EXPECT_EQ(differentsMusique, 0) << "the reminder reaches into the music";
  const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(tout);
  ASSERT_FALSE(staves.empty());
  EXPECT_FALSE(testsupport::FindPixelHeads(tout, staves, L).empty());
}

// Scrolled between the two notes of a kneed beam, the beam's part left of the view start stays
// out of the header column, as the notes do, and its part right of it is drawn.
TEST_F(NotesGraveesPixels, ABeamScrolledUnderTheHeaderColumnStaysOutOfIt) {
  doc = DocumentGammes({67, 60, 81, 60, 81, 67, 67, 67}, {48}, testsupport::kCroche);
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  PorteeHandle sol = (*score)->staves[0];
  const EngineHooks avant = *static_cast<const EngineHooks*>(TableEngineHooks().courante);
  testsupport::PrepareVueDefilee(doc, 144, 2000, 520);
  static int32_t xDefilement = 0;
  const int32_t x2 = GetXOfTemps(score, 2 * testsupport::kCroche), x3 = GetXOfTemps(score, 3 * testsupport::kCroche);
  xDefilement = (x2 + x3) / 2;
  EngineHooks hooks = avant;
  hooks.xDefilement = [](DocumentPartition*) { return xDefilement; };
  InstallEngineHooks(hooks);
  // The links waiting for their other end are drawn by the page hooks.
  CableDessinPage();
  const testsupport::Image sans = Dessine(144);
  bool lie = RelieSymboles(sol, 2, sol, 3, JeuLigatures);
  BlocLigature b{};
  lie = lie && GetDonneesLiaison2(sol, 2, &b);
  b.BeamThickness = 12;
  b.BeamGap = 6;
  SetDonneesLiaison2(sol, 2, &b);
  const testsupport::Image avec = Dessine(144);
  InstalleRappelsDessinPage(RappelsDessinPage{});
  InstallEngineHooks(avant);
  ASSERT_TRUE(lie);
  const int entete = (*sol)->frame.left + (*score)->widestHeader;
  ASSERT_GT(entete, 0);
  int dansEntete = 0, apres = 0;
  for (int y = 0; y < avec.height; ++y)
    for (int x = 0; x < avec.width; ++x) {
      if (avec.At(x, y) == sans.At(x, y)) continue;
      (x < entete ? dansEntete : apres) += 1;
    }
  EXPECT_EQ(dansEntete, 0) << "beam ink in the header column, left of x " << entete;
  EXPECT_GT(apres, 0) << "no beam right of the header column";
}

}  // namespace

// The same notes in the page view of a window, at the page scales of a new document and of a
// full-size page: stems as in the scrolled view, their directions and lengths reckoned in the
// view's units whatever its scale.
class NotesGraveesPage : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override { InstallePages(); }
  void TearDown() override {
    if (doc != nullptr && doc->currentScore != nullptr) LibereMiseEnPage(doc->currentScore);
    testsupport::LiberePartitionGravee(doc);
    RetirePages();
  }
};

TEST_F(NotesGraveesPage, StemsPointAndReachTheMiddleLineInThePageView) {
  const std::vector<int> aigu = Gamme(57, 17), grave = Gamme(36, 17);
  for (float echelle : {1.0f, 0.7f}) {
    SCOPED_TRACE(echelle);
    doc = DocumentGammes(aigu, grave);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->currentScore, nullptr);
    PapierA4(doc);
    Reglages().Scale = echelle;
    doc->documentScale = doc->metriquesPages.echellePage = echelle;
    doc->rectVue = Rect{0, 0, 900, 900};
    Dispose(doc->currentScore, 1);
    // The stem rule runs in the view, as after an edit in it.
    HampesAutoPartition(doc->currentScore);
    drawingtest::WhitePort port(900, 900);
    DessineVuePage(doc);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 900, 900, port->rowBytes);
    if (const char* garde = getenv("TESSARO_KEEP_PAGE")) testsupport::WritePng(garde, image);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image, 200);
    ASSERT_GE(staves.size(), 2u);
    const double sp = staves[1].space;
    const std::vector<testsupport::PixelHead> heads =
        testsupport::FindPixelHeads(image, staves, staves[1].left + static_cast<int>(6 * sp));
    int lues = 0;
    for (const testsupport::PixelHead& t : heads) {
      if (t.staff != 1) continue;
      ++lues;
      SCOPED_TRACE(testing::Message() << "bass head at x " << t.cx << " step " << t.step);
      EXPECT_EQ(t.stem, t.step < 4 ? 1 : -1);
      const double attendue = std::max(21 / 6.2, std::abs(t.step - 4) / 2.0);
      // Two or three pixels of the stem's end and the head's centre at small spaces.
      EXPECT_NEAR(t.stemSpaces, attendue, std::max(0.4, 3.0 / sp));
    }
    EXPECT_GE(lues, 6);
    LibereMiseEnPage(doc->currentScore);
    testsupport::LiberePartitionGravee(doc);
    doc = nullptr;
  }
}

// A tie from the last note of a system to the first of the next, in the page view: each
// system holds a piece of it, one running from the note to the system's end, the other from
// after the next system's start area to the note, each a tapered arc, thin where it meets the
// system's edge (a piece cut off by the edge would be at its thickest there).
TEST_F(NotesGraveesPage, ATieAcrossASystemBreakIsATaperedPieceOnEachSystem) {
  doc = DocumentGammes(std::vector<int>(24, 67), {48});
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  PorteeHandle sol = (*score)->staves[0];
  PapierA4(doc);
  doc->rectVue = Rect{0, 0, 900, 900};
  FixeMesuresParSysteme(score, 3, false);
  Dispose(score, 1);
  HampesAutoPartition(score);
  auto dessine = [&] {
    drawingtest::WhitePort port(900, 900);
    DessineVuePage(doc);
    return testsupport::ImageOf32(port->drawBase, 900, 900, port->rowBytes);
  };
  const testsupport::Image sans = dessine();
  ASSERT_TRUE(RelieSymboles(sol, 11, sol, 12, JeuLiaisons));
  SetLiaisonCouleeDefaut(sol, 11, JeuLiaisons);  // the shape the tie tool gives
  const testsupport::Image image = dessine();
  if (const char* garde = getenv("TESSARO_KEEP_PAGE")) testsupport::WritePng(garde, image);
  const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(sans, 200);
  ASSERT_EQ(staves.size(), 4u);
  // The tie's thickness in a column: its pixels (dark with it, light without it) under the
  // treble staff's bottom line (the stems are up), within two spaces.
  auto epaisseur = [&](const testsupport::PixelStaff& st, int x) {
    int n = 0;
    for (int y = static_cast<int>(st.Bottom() + 2); y < static_cast<int>(st.Bottom() + 2 * st.space); ++y)
      n += testsupport::IsDarkPixel(image.At(x, y)) && !testsupport::IsDarkPixel(sans.At(x, y));
    return n;
  };
  for (int sys : {0, 2}) {
    SCOPED_TRACE(sys);
    const testsupport::PixelStaff& st = staves[static_cast<size_t>(sys)];
    // The piece: the longest run of columns holding its pixels (the clef's antialiased
    // edge may differ by a pixel here and there).
    int premier = -1, dernier = -1, plus = 0;
    for (int x = st.left, debut = -1; x <= st.right + 1; ++x) {
      const bool encre = x <= st.right && epaisseur(st, x) > 0;
      if (encre && debut < 0) debut = x;
      if (!encre && debut >= 0) {
        if (x - 1 - debut > dernier - premier) {
          premier = debut;
          dernier = x - 1;
        }
        debut = -1;
      }
    }
    for (int x = premier; premier >= 0 && x <= dernier; ++x) plus = std::max(plus, epaisseur(st, x));
    ASSERT_GE(premier, 0) << "no tie half on this system";
    EXPECT_GE(plus, 2);  // a tie of thickness 10 is about a fifth of a space in its middle
    EXPECT_GE(dernier - premier, static_cast<int>(st.space)) << "the tie half is too short";
    if (sys == 0) {
      // From the note to the system's end, tapering to nothing there.
      EXPECT_GE(dernier, st.right - static_cast<int>(2 * st.space));
      EXPECT_LE(epaisseur(st, dernier), std::max(1, plus / 2));
    } else {
      // From after the clef, thin where it starts.
      EXPECT_GT(premier, st.left + static_cast<int>(2 * st.space));
      EXPECT_LE(epaisseur(st, premier), std::max(1, plus / 2));
    }
  }
}

namespace {

// The ink of a 3 x 3 box round the point.
int32_t EncreAutour(const drawingtest::WhitePort& port, Point p) {
  const Rect r{static_cast<int16_t>(p.v - 1), static_cast<int16_t>(p.h - 1), static_cast<int16_t>(p.v + 2),
               static_cast<int16_t>(p.h + 2)};
  return port.Ink(r);
}

}  // namespace

// The anchor point of each note lies on the ink of its head as drawn; an event past the last or
// a staff kind without a symbol rectangle gives none.
TEST_F(NotesGraveesPixels, AnEventsAnchorPointLiesOnItsHead) {
  doc = DocumentGammes(Gamme(60, 8), Gamme(43, 8));
  ASSERT_NE(doc, nullptr);
  const int16_t w = 1000, h = 260;
  drawingtest::WhitePort port(w, h);
  testsupport::PrepareVueDefilee(doc, 72, w, h);
  HampesAutoPartition(doc->currentScore);
  const Rect tout{0, 0, h, w};
  DrawScoreView(doc, port.get(), &tout);
  for (int16_t s = 0; s < 2; ++s) {
    PorteeHandle staff = (*doc->currentScore)->staves[s];
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      if (acces_evenements::Evts(staff)[i].pitch < 0) continue;
      SCOPED_TRACE(testing::Message() << "staff " << s << " event " << i);
      Point p{};
      ASSERT_EQ(PointAncrageEvenement(doc, staff, i, false, &p), 1);
      EXPECT_GE(EncreAutour(port, p), 7) << p.h << "," << p.v;
    }
    Point p{};
    EXPECT_EQ(PointAncrageEvenement(doc, staff, (*staff)->eventCount, false, &p), 0);
  }
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  auto rect = (*staff)->ops.rectSymbole;
  (*staff)->ops.rectSymbole = nullptr;
  Point p{};
  EXPECT_EQ(PointAncrageEvenement(doc, staff, 0, false, &p), 0);
  (*staff)->ops.rectSymbole = rect;
}

// The flashed picture's square ends just before the bar line after the point: right of the
// bar's last note, left of the next bar's first; nothing off the staves.
TEST_F(NotesGraveesPixels, TheBarEndFlashStandsBeforeTheNextBarLine) {
  doc = DocumentGammes(Gamme(60, 8), Gamme(43, 8));
  ASSERT_NE(doc, nullptr);
  drawingtest::WhitePort port(1000, 260);
  testsupport::PrepareVueDefilee(doc, 72, 1000, 260);
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  Point premiere{}, derniere{}, suivante{};
  ASSERT_EQ(PointAncrageEvenement(doc, staff, 0, false, &premiere), 1);
  ASSERT_EQ(PointAncrageEvenement(doc, staff, 3, false, &derniere), 1);
  ASSERT_EQ(PointAncrageEvenement(doc, staff, 4, false, &suivante), 1);
  const bool trace = DrawLogTraceOn();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  FlashPictureFinMesure(doc, premiere);
  const std::string log = IxelDrawLogText();
  const size_t at = log.find("InvalideRect ");
  ASSERT_NE(at, std::string::npos) << log;
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "InvalideRect %d %d %d %d", &l, &t, &r, &b), 4);
  EXPECT_EQ(t, premiere.v);
  EXPECT_EQ(r - l, 32);
  EXPECT_EQ(b - t, 32);
  EXPECT_GT(r, derniere.h);
  EXPECT_LT(r, suivante.h);
  IxelDrawLogClear();
  FlashPictureFinMesure(doc, Point{255, 500});
  EXPECT_EQ(std::string(IxelDrawLogText()).find("InvalideRect"), std::string::npos);
  SetDrawLogTrace(trace);
}
