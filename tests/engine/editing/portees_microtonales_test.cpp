#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/PorteesGenerees.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/playback/Playback.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Armure.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/playback/Lecteur.h"
#include "engine/stream/FluxMemoire.h"
#include "support/ScoreHelpers.h"

namespace {

constexpr int32_t kNoireMicro = 40320;

class PorteesMicrotonales : public ::testing::Test {
 protected:
  DocumentUnePartition d;
  PartitionHandle score = d.score;

  void SetUp() override {
    ServicesDocuments t{};
    t.actualisePorteesMicrotonales = ActualisePorteesMicrotonales;
    InstalleServicesDocuments(t);
  }
  void TearDown() override { ResetServicesDocuments(); }

  // Quarters of the given pitches, the accidental bytes given (2 the automatic choice).
  PorteeHandle Portee(const std::vector<int>& pitches, const std::vector<int>& notations = {}) {
    PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    int32_t t = 0;
    for (size_t k = 0; k < pitches.size(); ++k) {
      EvenementRecord e;
      InitSymbole(&e, pitches[k], kNoireMicro);
      if (k < notations.size()) e.notation = static_cast<int8_t>(notations[k]);
      AjouteNoteAuTemps(p, &e, t, false);
      t += kNoireMicro;
    }
    return p;
  }
  // E at -40 cents (kind 52) in the staff's key.
  static void CleMicrotonale(PorteeHandle p) {
    ASSERT_GT((*p)->settingsCount, 0);
    ArmureRecord& k = reinterpret_cast<PorteeDescription*>(*(*p)->settings)[0].key;
    k.degres[2] = DegreExplicite;
    k.explicites[2] = {52, -40};
  }
  std::vector<PorteeHandle> Generees() const {
    std::vector<PorteeHandle> r;
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if ((*(*score)->staves[i])->origin == 8) r.push_back((*score)->staves[i]);
    return r;
  }
  // The deviation of each note.
  static std::vector<int> Deviations(PorteeHandle p) {
    std::vector<int> r;
    for (int32_t i = 0; i < (*p)->eventCount; ++i) {
      if (reinterpret_cast<const EvenementRecord*>(*(*p)->events)[i].pitch < 0) continue;
      const ObjetPortee* o = GetObjetSymbole(p, i);
      r.push_back(o != nullptr ? o->microtone : 0);
    }
    return r;
  }
};

TEST_F(PorteesMicrotonales, TheCopyCarriesEachDeviationAndItsSourceIsNotPlayed) {
  ASSERT_NE(score, nullptr);
  // Bar 1: automatic E, E with its own +25, E, D. Bar 2: E with an explicit accidental, then
  // E and E flat's pitch class (same step) and an explicit sharp. Bar 3: E again.
  PorteeHandle micro = Portee({64, 64, 76, 62, 64, 64, 63, 65, 64},
                              {2, 2, 2, 2, 0x0A, 2, 6, 1, 2});
  PorteeHandle simple = Portee({64, 62});  // made before the key changes: C major
  CleMicrotonale(micro);
  ObjetPortee* propre = GetObjetSymbole(micro, GetOuCreeObjetSymbole(micro, 1) >= 0 ? 1 : -1);
  ASSERT_NE(propre, nullptr);
  propre->microtone = 25;
  const std::vector<int> avant = Deviations(micro);

  SupprimePorteesMicrotonales(score);
  GenerePorteesMicrotonales(score, true);
  const std::vector<PorteeHandle> g = Generees();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ((*g[0])->sourceIndex, GetIndexPortee(score, micro));
  EXPECT_EQ(+(*g[0])->hidden, 1);
  EXPECT_EQ(+(*micro)->nonJoue, 1);
  EXPECT_EQ(+(*simple)->nonJoue, 0);
  EXPECT_EQ(Deviations(g[0]), (std::vector<int>{-40, 25, 25, 0, 0, 0, 0, 0, -40}));
  EXPECT_EQ(NbMarquesTypeSymbole(g[0], 0, 1051), 1);
  EXPECT_EQ(NbMarquesTypeSymbole(g[0], 1, 1051), 0);  // its own deviation, no symbol added
  EXPECT_EQ(Deviations(micro), avant);                // the source keeps its notes as they were
  EXPECT_EQ((*score)->porteesMicrotonalesFaites, 1);
}

TEST_F(PorteesMicrotonales, AStaffWithDeviationsOnlyQualifiesAPlainOneDoesNot) {
  ASSERT_NE(score, nullptr);
  Portee({64, 62});
  GenerePorteesMicrotonales(score, true);
  EXPECT_TRUE(Generees().empty());
  EXPECT_EQ((*score)->porteesMicrotonalesFaites, 0);

  PorteeHandle p = Portee({60});
  ASSERT_GE(GetOuCreeObjetSymbole(p, 0), 0);
  GetObjetSymbole(p, 0)->microtone = -30;
  SupprimePorteesMicrotonales(score);
  GenerePorteesMicrotonales(score, true);
  ASSERT_EQ(Generees().size(), 1u);
  EXPECT_EQ(Deviations(Generees()[0]), (std::vector<int>{-30}));
}

TEST_F(PorteesMicrotonales, UpdateBlocksAndTheGeneratedStavesLeaveOneSet) {
  ASSERT_NE(score, nullptr);
  PorteeHandle a = Portee({64});
  PorteeHandle b = Portee({64, 64});
  CleMicrotonale(a);
  CleMicrotonale(b);
  for (int bloc = 0; bloc < 2; ++bloc) {
    DebutBlocageMaj(score);
    DebutBlocageMaj(score);
    FinBlocageMaj(score);
    EXPECT_EQ(Generees().size(), bloc == 0 ? 0u : 2u);  // not before the outermost end
    FinBlocageMaj(score);
    EXPECT_EQ(Generees().size(), 2u) << bloc;
  }
  EXPECT_EQ((*score)->staffCount, 4);
  RegenerePorteesGenerees(d.doc);
  EXPECT_EQ(Generees().size(), 2u);
  SupprimePorteesMicrotonales(score);
  EXPECT_TRUE(Generees().empty());
  EXPECT_EQ((*score)->staffCount, 2);
}

TEST_F(PorteesMicrotonales, TheDeviationOfANoteRecordAndOfAStaffEvent) {
  ASSERT_NE(score, nullptr);
  PorteeHandle p = Portee({64, 64, 62}, {2, 1, 2});
  CleMicrotonale(p);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*p)->events);
  ObjetPortee slot;
  std::memset(&slot, 0, sizeof slot);
  DeviationPasArmure(score, p, &ev[0], 0, &slot);
  EXPECT_EQ(slot.microtone, -40);
  std::memset(&slot, 0, sizeof slot);
  DeviationPasArmure(score, p, &ev[1], 0, &slot);  // explicit sharp
  EXPECT_EQ(slot.microtone, 0);

  EXPECT_EQ(GetObjetSymbole(p, 0), nullptr);
  EXPECT_EQ(DeviationPasArmure(p, 0), -40);  // its slot made for it
  ASSERT_NE(GetObjetSymbole(p, 0), nullptr);
  EXPECT_EQ(GetObjetSymbole(p, 0)->microtone, -40);
  EXPECT_EQ(DeviationPasArmure(p, 1), 0);
  EXPECT_EQ(DeviationPasArmure(p, 2), 0);
  EXPECT_EQ(GetObjetSymbole(p, 2), nullptr);  // no slot for nothing
  EXPECT_EQ(DeviationPasArmure(p, 3), 0);     // past the end
  EXPECT_EQ(DeviationPasArmure(nullptr, 0), 0);
}

// A save keeps the sources only: the file reads back with the user's staves and the key, the
// saved score keeps its copies, and reading the file makes them once.
TEST_F(PorteesMicrotonales, ASavedScoreKeepsItsSourcesOnlyAndTheCopiesComeBack) {
  ASSERT_NE(score, nullptr);
  PorteeHandle micro = Portee({64, 62, 64});
  Portee({60});
  CleMicrotonale(micro);
  DebutBlocageMaj(score);
  FinBlocageMaj(score);
  ASSERT_EQ(Generees().size(), 1u);
  ASSERT_EQ((*score)->staffCount, 3);

  const std::string chemin = testing::TempDir() + "/portees_microtonales.mus";
  for (int fois = 0; fois < 2; ++fois) {  // a second save finds the copies made again
    ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    ASSERT_TRUE(WriteNativeScore(d.doc, false, 0, 0, false, false));
    CloseFile();
    EXPECT_EQ(Generees().size(), 1u) << fois;
    EXPECT_EQ((*score)->staffCount, 3) << fois;
    EXPECT_EQ((*Generees()[0])->sourceIndex, 0) << fois;
  }
  DocumentUnePartition lu;
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  const bool ok = LitFichierPartition(lu.doc, true, false, false);
  CloseFile();
  std::remove(chemin.c_str());
  ASSERT_TRUE(ok);
  PartitionHandle relu = lu.doc->currentScore;
  auto compte = [relu](int32_t origine) {
    int n = 0;
    for (int16_t i = 0; i < (*relu)->staffCount; ++i) n += (*(*relu)->staves[i])->origin == origine;
    return n;
  };
  // The user's two staves, and one copy made by the read's update blocks, not two.
  EXPECT_EQ(compte(0), 2);
  EXPECT_EQ(compte(8), 1);
  ArmureRecord k;
  GetArmurePortee((*relu)->staves[0], 0, &k);
  EXPECT_EQ(k.degres[2], DegreExplicite);
  EXPECT_EQ(k.explicites[2].cents, -40);

  // A score whose copies are not made yet gets them at the play start.
  SupprimePorteesMicrotonales(relu);
  (*relu)->porteesMicrotonalesFaites = 0;
  ASSERT_EQ(compte(8), 0);
  ASSERT_TRUE(PrepareLecturePartition(relu));
  EXPECT_EQ(compte(8), 1);
  NettoiePorteesLecture(relu);
}

}  // namespace
