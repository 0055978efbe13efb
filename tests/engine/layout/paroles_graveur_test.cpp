// The engraver gives the lyric syllables of a staff their room: measured in the engine's
// wiring, the syllables of a bar stand apart and inside their bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/drawing/Drawing.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "engine/text/Text.h"
#include "toolkit/drawing/IxelPenText.h"
#include "engine/tools/lyrics/SyllabesPortee.h"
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
// its note (alignment 0) or centred on it (1; the drawing centres it on the head, whose width
// this test's fonts do not give).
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
    const int32_t x = TimeToPixel(score, t0 + offsets[k]) + (alignement == 1 ? -w / 2 : 0);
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

}  // namespace
