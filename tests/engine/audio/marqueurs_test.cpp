/*
 * Checks the markers of an audio staff: sorted insertion, search on either side of a position,
 * removal by index or range, and what becomes of them when samples are inserted or deleted. The
 * fixture attaches a 1000-sample stream to the staff, and that length is what a search past the
 * last marker answers. The hooks it installs capture nothing, so they record their calls in one
 * global, cleared before each test.
 */
#include "engine/audio/Marqueurs.h"
#include "engine/dialogs/samples/CommandesMarqueurs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/score/Portee.h"
#include "engine/utils/FichiersTemporaires.h"
#include "support/ScoreFixture.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/audio/Flux.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The two counters add up calls; source, numero and etape keep only the latest call's arguments.
struct ErreursMarqueurs {
  int n = 0;
  std::string source;
  int32_t numero = 0;
  int etapes = 0;
  int16_t etape = 0;
};
ErreursMarqueurs gErreursMarqueurs;

class Marqueurs : public ScoreFixture {
 protected:
  testsupport::TempFolder dossier;
  int16_t flux = 0;
  PorteeHandle piste = nullptr;
  void SetUp() override {
    gErreursMarqueurs = ErreursMarqueurs{};
    EngineHooks h{};
    h.bigBadError = [](const char* source, int32_t n) {
      gErreursMarqueurs.n++;
      gErreursMarqueurs.source = source;
      gErreursMarqueurs.numero = n;
    };
    h.rememberUndoStepForPart = [](PorteeHandle, int16_t label) {
      gErreursMarqueurs.etapes++;
      gErreursMarqueurs.etape = label;
      return true;
    };
    InstallEngineHooks(h);
    MakeScore(2);
    piste = AddStaff({}, TypePorteeAudio);
    SetDossierTemporairePrefere(dossier.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    flux = CreeFlux("m", 0, 1, 44100, 16);
    ASSERT_NE(flux, 0);
    ASSERT_EQ(AjouteSilenceFlux(flux, 1000), 1);
    (*piste)->streamNumber = flux;
    (*piste)->sampleRate = 44100;
    (*piste)->sampleBits = 16;
  }
  void TearDown() override {
    EffaceMarqueurs(piste);
    LibereFlux(flux);
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    // Empty hooks replace the recording ones, so later tests do not write to the global.
    InstallEngineHooks(EngineHooks{});
    ScoreFixture::TearDown();
  }
  // Goes through NombreMarqueurs rather than markerCount, so the list stays right even when a test
  // falsifies the stored count.
  std::vector<int32_t> Liste() {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < NombreMarqueurs(piste); ++i) v.push_back(GetMarqueur(piste, i));
    return v;
  }
  void Pose(const std::vector<int32_t>& positions) {
    for (int32_t p : positions) AjouteMarqueur(piste, p);
  }
};

}  // namespace

TEST_F(Marqueurs, AddingKeepsThemSortedAndRefusesASecondMarkerAtAPosition) {
  // The answer is the index the marker takes: 100 goes in front of 500 at 0, then 300 lands
  // between them at 1. A taken position gives -1 and leaves the list as it was.
  EXPECT_EQ(AjouteMarqueur(piste, 500), 0);
  EXPECT_EQ(AjouteMarqueur(piste, 100), 0);
  EXPECT_EQ(AjouteMarqueur(piste, 300), 1);
  EXPECT_EQ(AjouteMarqueur(piste, 300), -1);
  EXPECT_EQ(Liste(), (std::vector<int32_t>{100, 300, 500}));
  EXPECT_EQ((*piste)->markerCount, 3);
  // Three 4-byte positions: the handle has no spare room.
  EXPECT_EQ(IxelGetHandleSize((*piste)->markers), 12);
  AjouteMarqueur(piste, -5);  // signed order
  EXPECT_EQ(Liste(), (std::vector<int32_t>{-5, 100, 300, 500}));
}

TEST_F(Marqueurs, NextAndPreviousMarkers) {
  Pose({100, 300});
  // The next search accepts a marker at the position itself, the previous one does not: at 300
  // they give 300 and 100. With none left on that side they answer the stream's length or 0.
  struct Cas {
    int32_t position, suivant, precedent;
  } cas[] = {
      {50, 100, 0}, {100, 100, 0}, {101, 300, 100}, {300, 300, 100}, {301, 1000, 300}, {1000, 1000, 300},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(MarqueurSuivant(piste, c.position), c.suivant) << c.position;
    EXPECT_EQ(MarqueurPrecedent(piste, c.position), c.precedent) << c.position;
  }
  EffaceMarqueurs(piste);
  EXPECT_EQ((*piste)->markers, nullptr);
  EXPECT_EQ(MarqueurSuivant(piste, 0), 1000);
  EXPECT_EQ(MarqueurPrecedent(piste, 1000), 0);
}

TEST_F(Marqueurs, ZoneRemovalAndIndexErrors) {
  Pose({100, 299, 300});
  // The zone is a start and a length, its end excluded: 100 + 200 = 300, so 100 and 299 go and 300
  // stays. The answer is 1, not the number removed.
  EXPECT_EQ(SupprimeMarqueursZone(piste, 100, 200), 1);
  EXPECT_EQ(Liste(), (std::vector<int32_t>{300}));
  EffaceMarqueurs(piste);
  Pose({1, 2, 3, 4, 5});
  EXPECT_FALSE(SupprimeMarqueur(piste, 5));
  EXPECT_FALSE(SupprimeMarqueur(piste, -1));
  EXPECT_EQ(gErreursMarqueurs.n, 2);
  EXPECT_EQ(gErreursMarqueurs.source, "OstMarqueursPisteNumerique");
  EXPECT_EQ(gErreursMarqueurs.numero, 1);
  EXPECT_EQ(Liste(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(SupprimeMarqueur(piste, 0));
  // Index 3 is now the value 5, since removing index 0 shifted the rest down.
  EXPECT_TRUE(SupprimeMarqueur(piste, 3));
  EXPECT_EQ(Liste(), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(Marqueurs, ACountBeyondTheHandleReadsOnlyWhatTheHandleHolds) {
  Pose({10, 20});
  (*piste)->markerCount = 9;
  // The handle holds two positions, so its size bounds the false count of 9, and the next marker
  // is added at index 2.
  EXPECT_EQ(NombreMarqueurs(piste), 2);
  EXPECT_EQ(MarqueurSuivant(piste, 15), 20);
  EXPECT_EQ(MarqueurSuivant(piste, 21), 1000);
  EXPECT_EQ(AjouteMarqueur(piste, 30), 2);
  EXPECT_EQ(Liste(), (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(Marqueurs, InsertingSamplesLeavesMarkersAndDeletingRemovesThoseInside) {
  Pose({100, 300, 600});
  ASSERT_TRUE(InsereEspacePisteNumerique(piste, 50, 40, 1));
  EXPECT_EQ(Liste(), (std::vector<int32_t>{100, 300, 600}));
  EXPECT_EQ(LongueurFlux(flux), 1040);
  // Samples 250 to 349 go, and the marker at 300 with them. The one at 600 is not moved to 500,
  // just as the insertion before it shifted nothing.
  ASSERT_TRUE(SupprimeDataPisteNumerique(piste, 250, 100));
  EXPECT_EQ(Liste(), (std::vector<int32_t>{100, 600}));
  EXPECT_EQ(LongueurFlux(flux), 940);
}

TEST_F(Marqueurs, TheMenuCommandsWorkOnTheSelectedTrack) {
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = (*piste)->index;
  (*score)->audioSelection = 1;
  (*score)->audioSelectionPos[0] = 1000;  // 10 ms: sample 441
  (*score)->audioSelectionPos[1] = 2000;
  // The marker goes at the start of the selection, 0.01 s × 44100 = 441; its end adds none.
  AjouteMarqueurPisteNumerique(&doc);
  AjouteMarqueurPisteNumerique(&doc);  // the same point: one marker, a step all the same
  EXPECT_EQ(Liste(), (std::vector<int32_t>{441}));
  EXPECT_EQ(gErreursMarqueurs.etapes, 2);
  EXPECT_EQ(gErreursMarqueurs.etape, 123);
  EffaceMarqueursPisteNumerique(&doc);
  EXPECT_EQ(NombreMarqueurs(piste), 0);
  // Clearing records its own step label, distinct from the 123 of an addition.
  EXPECT_EQ(gErreursMarqueurs.etape, 125);
}
