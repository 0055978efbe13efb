// The engraver gives the lyric syllables of a staff their room: measured in the engine's
// wiring, the syllables of a bar stand apart and inside their bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/Zoom.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "toolkit/drawing/IxelPenText.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/drawing/Offscreens.h"
#include "engine/score/Clef.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/layout/GeometrieMesures.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/DrawingPort.h"
#include "support/PartitionGravee.h"

namespace {

using testsupport::kNoire;

// A document of two 4/4 bars of four quarters each, engraved, in the engine's observers.
class ParolesGraveur : public ::testing::Test {
 protected:
  testsupport::CurrentDrawingPort port;
  ObservateursModele observateurs;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;

  void SetUp() override {
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    CreeOffscreenPartage();
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    for (int m = 0; m < 2; ++m)
      testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}});
    ReprendCalculs(score);
    InitReglagesGraveurEtat(&(*score)->engraverSettings, true);
    (*staff)->lyricsFlag = 1;
  }
  void TearDown() override {
    if (doc != nullptr) {
      while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
      LibereChampsFichierDocument(&doc->fichier);
      IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    }
    InstalleObservateurs(observateurs);
  }
  void Paroles(int16_t m, int16_t pass, const char* text) {
    InsertTextBlock(staff, m, pass, BlocTexteParoles, text, nullptr);
  }
  void Calcule() {
    SetZoomResolution(72);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps | 1);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps | 1);
  }
};

// The drawn x range of each syllable of bar m (row 0), as the lyrics drawing places it: at
// its note (alignment 0) or centred on the note's head (1).
struct Etendue {
  int32_t gauche, droite;
};
std::vector<Etendue> Etendues(PartitionHandle score, PorteeHandle staff, int16_t m, uint8_t alignement) {
  int32_t offsets[256], largeurs[256];
  const int32_t n = SyllabesGraveurMesure(staff, m, 0, offsets, largeurs, 256);
  const int32_t t0 = GetTempsDebutMesure(score, m);
  // The widths hold a space beside the syllable's ink.
  TextStyleRecord style{};
  GetTextBlockData(staff, BlocTexteParoles, m, 0, &style);
  const StyleTexte st{style.font, style.face, style.size, style.red, style.green, style.blue, 0};
  GrafPtr avant = GetOffscreenPartage();
  AppliqueStyleLigne(staff, &st);
  GrafPtr port = nullptr;
  GetPort(&port);
  const auto espace = static_cast<int32_t>(MeasureTextInPort(port, " ", 0, 1) + 0.5f);
  SetPort(avant);
  std::vector<Etendue> v;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t w = largeurs[k] - espace;
    const auto tete = static_cast<int32_t>(LargeurTetePortee(*staff));
    const int32_t x = TimeToPixel(score, t0 + offsets[k]) + (alignement == 1 ? (tete - w) / 2 : 0);
    v.push_back({x, x + w});
  }
  return v;
}

// Syllables wider than their quarters: with the engraver's room they neither meet nor leave
// their bar, at the note or centred on it; without it (no syllables measured) they overlap.
TEST_F(ParolesGraveur, SyllablesStandApartInsideTheirBar) {
  Paroles(0, 0, "Sing a song of");
  Paroles(1, 0, "wonderful merry happy days");
  for (uint8_t alignement : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(testing::Message() << "alignment " << +alignement);
    (*staff)->lignesTexte[0].alignement = alignement;
    Calcule();
    for (int16_t m = 0; m < 2; ++m) {
      SCOPED_TRACE(testing::Message() << "bar " << m);
      const std::vector<Etendue> e = Etendues(score, staff, m, alignement);
      ASSERT_EQ(e.size(), 4u);
      EXPECT_GT(e[0].droite - e[0].gauche, 20);  // measured, not empty
      EXPECT_GE(e.front().gauche, GetXDebutMesure(score, m));
      EXPECT_LE(e.back().droite, GetXDebutMesure(score, m + 1));
      for (size_t k = 1; k < e.size(); ++k) EXPECT_LT(e[k - 1].droite + 2, e[k].gauche) << k;  // a gap
    }
  }
  ObservateursModele t = Observateurs();
  t.syllabesGraveur = [](PorteeHandle, int32_t, int32_t, int32_t*, int32_t*, int32_t) { return int32_t{0}; };
  InstalleObservateurs(t);
  Calcule();
  const std::vector<Etendue> e = Etendues(score, staff, 1, 1);
  EXPECT_GT(e[0].droite, e[1].gauche);
}

// A bar sung twice takes the room of its wider row.
TEST_F(ParolesGraveur, TheWiderPassGivesTheRoom) {
  Paroles(0, 0, "a b c d");
  Paroles(0, 1, "wonderful merry happy days");
  Calcule();
  const auto ecart = [&] {
    ChargeTaquetsMesure(score, 0);
    return TaquetsCourants()[1].x - TaquetsCourants()[0].x;
  };
  const int32_t seul = ecart();
  int32_t offsets[256], larges[256];
  ASSERT_EQ(SyllabesGraveurMesure(staff, 0, 1, offsets, larges, 256), 4);
  const int32_t besoin = larges[0] * (*score)->engraverSettings.paroles * 5 / 28;
  EXPECT_LT(seul, besoin);  // one pass: the narrow row alone
  // Bar 0 then bar 0 again then bar 1.
  Handle ordre = IxelNewHandleClear(3 * static_cast<int32_t>(sizeof(EntreeOrdreJeu)), FourCC("T099"));
  ASSERT_NE(ordre, nullptr);
  reinterpret_cast<EntreeOrdreJeu*>(*ordre)[2].mesure = 1;
  (*score)->playOrder = ordre;
  (*score)->playOrderCount = 3;
  ASSERT_EQ(NbPassagesMesure(score, 0), 2);
  RecalculeEspacementGraveurPartition(score);
  EXPECT_GE(ecart(), besoin);
  (*score)->playOrder = nullptr;
  (*score)->playOrderCount = 0;
  IxelDisposeHandle(ordre);
}

// The widths of every bar and row, and the engraved stops of every bar, of one pass.
struct Mesures {
  std::vector<std::vector<int32_t>> syllabes;  // count, offsets and widths by bar and row
  std::vector<std::vector<int32_t>> taquets;   // x of each stop by bar
  bool operator==(const Mesures&) const = default;
};
Mesures Releve(PartitionHandle score, PorteeHandle staff, bool indexees) {
  Mesures r;
  PasseGraveurSyllabes(score, indexees);
  for (int16_t m = 0; m < (*score)->measureCount; ++m)
    for (int32_t row = 0; row < 3; ++row) {
      int32_t offsets[256], largeurs[256];
      const int32_t n = SyllabesGraveurMesure(staff, m, row, offsets, largeurs, 256);
      std::vector<int32_t> v{n};
      v.insert(v.end(), offsets, offsets + n);
      v.insert(v.end(), largeurs, largeurs + n);
      r.syllabes.push_back(v);
    }
  PasseGraveurSyllabes(score, false);
  ObservateursModele t = Observateurs();
  const ObservateursModele garde = t;
  if (!indexees) t.passeGraveur = [](PartitionHandle, bool) {};
  InstalleObservateurs(t);
  RecalculeEspacementGraveurPartition(score);
  for (int16_t m = 0; m < (*score)->measureCount; ++m) {
    ChargeTaquetsMesure(score, m);
    std::vector<int32_t> x;
    for (int16_t k = 0; k < NbTaquetsCourants(); ++k) x.push_back(TaquetsCourants()[k].x);
    r.taquets.push_back(x);
  }
  InstalleObservateurs(garde);
  return r;
}

// Inside an engraver pass the bars' texts come from the staff's index: the same widths and
// stops as scanning the entries, whatever the bars, rows and play order.
TEST_F(ParolesGraveur, TheIndexedPassMeasuresAsTheScanDid) {
  Paroles(0, 0, "a b c d");
  Paroles(0, 1, "wonderful merry happy days");
  Paroles(1, 0, "Sing a");
  Paroles(1, 2, "song of sixpence now");
  Calcule();
  const std::vector<std::vector<int16_t>> ordres = {{}, {0, 0, 1}, {0, 1, 0, 1, 1}, {1, 0, 1, 0}};
  for (const std::vector<int16_t>& o : ordres) {
    SCOPED_TRACE(testing::Message() << "play order of " << o.size());
    Handle ordre = nullptr;
    if (!o.empty()) {
      ordre = IxelNewHandleClear(static_cast<int32_t>(o.size() * sizeof(EntreeOrdreJeu)), FourCC("T099"));
      ASSERT_NE(ordre, nullptr);
      for (size_t i = 0; i < o.size(); ++i) reinterpret_cast<EntreeOrdreJeu*>(*ordre)[i].mesure = o[i];
    }
    (*score)->playOrder = ordre;
    (*score)->playOrderCount = static_cast<int32_t>(o.size());
    const Mesures scan = Releve(score, staff, false);
    const Mesures index = Releve(score, staff, true);
    EXPECT_EQ(index.syllabes, scan.syllabes);
    EXPECT_EQ(index.taquets, scan.taquets);
    int32_t mesurees = 0;
    for (const auto& v : scan.syllabes) mesurees += v.size() > 1 && v.back() > 0;
    EXPECT_GE(mesurees, 2);  // the table holds measured syllables
    (*score)->playOrder = nullptr;
    (*score)->playOrderCount = 0;
    if (ordre != nullptr) IxelDisposeHandle(ordre);
  }
}

// The index lives for one pass: an entry added or changed between two passes is measured.
TEST_F(ParolesGraveur, AnEditBetweenTwoPassesIsSeen) {
  Paroles(0, 0, "a b c d");
  Calcule();
  const auto ecart = [&] {
    RecalculeEspacementGraveurPartition(score);
    ChargeTaquetsMesure(score, 1);
    return TaquetsCourants()[1].x - TaquetsCourants()[0].x;
  };
  const int32_t vide = ecart();
  Paroles(1, 0, "wonderful merry happy days");  // a new entry
  const int32_t ajoutee = ecart();
  EXPECT_GT(ajoutee, vide);
  const int16_t b = TrouveEntreeTexteMesure(staff, BlocTexteParoles, 1, 0);
  ASSERT_GE(b, 0);
  SetTexteBloc(staff, b, "a b c d");  // a changed entry
  EXPECT_LT(ecart(), ajoutee);
  // Inside one pass the hook sees the change too once the pass is opened again.
  PasseGraveurSyllabes(score, true);
  int32_t offsets[256], largeurs[256];
  ASSERT_EQ(SyllabesGraveurMesure(staff, 1, 0, offsets, largeurs, 256), 4);
  const int32_t court = largeurs[0];
  PasseGraveurSyllabes(score, false);
  SetTexteBloc(staff, b, "wonderful merry happy days");
  PasseGraveurSyllabes(score, true);
  ASSERT_EQ(SyllabesGraveurMesure(staff, 1, 0, offsets, largeurs, 256), 4);
  EXPECT_GT(largeurs[0], court);
  PasseGraveurSyllabes(score, false);
}

}  // namespace
