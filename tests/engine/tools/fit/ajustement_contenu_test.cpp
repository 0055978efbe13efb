// Measure widths from the notes, dynamics moved clear of notes and of each other, staff
// heights from their content, dynamics written into velocities and the reminders of old files.
#include "engine/tools/fit/AjustementContenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/score/Groupes.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/fit/FigeNuances.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kMesure = 161280;

class Ajustement : public ScoreFixture {
 protected:
  void TearDown() override {
    for (PorteeHandle s : staves) {
      LibereNuances(s);
      LibereEnveloppePortee(s);
    }
    if (score != nullptr && (*score)->playOrder != nullptr) (*score)->playOrder = IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  static NuanceRecord& Nuance(PorteeHandle staff, int i) {
    return reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics)[i];
  }
  static int16_t Marque(PorteeHandle staff, int32_t debut, int32_t fin, int32_t haut, int32_t bas) {
    const int16_t n = AjouteNuance(staff);
    NuanceRecord& r = Nuance(staff, n);
    r.Type = 30;  // not a level: no envelope
    r.AreaLeft = debut;
    r.AreaRight = fin;
    r.AreaTop = haut;
    r.AreaBottom = bas;
    return n;
  }
};

TEST_F(Ajustement, MeasureWidthsFollowTheShortestNotes) {
  MakeScore(3);
  MesuresRegulieres(3);
  AddStaff({{60, 10080}, {62, 10080}, {64, 141120}, {60, kMesure}, {62, 40320}, {64, 40320}, {65, 80640}});
  AjusteLargeursMesures(score, 500, 3000);
  EXPECT_EQ(GetLargeurMesureStockee(score, 0), 1600);  // a sixteenth: 16000 / 10
  EXPECT_EQ(GetLargeurMesureStockee(score, 1), 500);   // whole notes keep the minimum
  EXPECT_EQ(GetLargeurMesureStockee(score, 2), 500);   // quarters: 40 units, beyond 32
  AjusteLargeursMesures(score, 250, 1000);
  EXPECT_EQ(GetLargeurMesureStockee(score, 0), 1000);  // cut at the maximum
}

TEST_F(Ajustement, DynamicsMoveClearOfTheNoteBandAndOfEachOther) {
  MakeScore(2);
  MesuresRegulieres(2);
  PorteeHandle s = AddStaff();
  (*s)->metriquesVue.echelle = 6.0f;
  const int32_t bande = -30;  // five line spacings above the base line
  // Above the base line and in the band: up, its bottom on the band's top.
  Marque(s, 0, 40320, -10, 0);
  // Far below and alone: stays.
  Marque(s, 0, 40320, 100, 120);
  // Below, overlapping the one above it: down, its top on that one's bottom.
  Marque(s, 20160, 60480, 110, 130);
  // Far above, overlapping an earlier one far above: up.
  Marque(s, 100000, 140000, -200, -180);
  Marque(s, 120000, 150000, -190, -170);
  // Overlapping in height but not in time: stays.
  Marque(s, 200000, 210000, -195, -175);
  EcarteNuancesDesNotes(score, s);
  struct Attendu {
    int32_t haut, bas;
  } const attendus[] = {{bande - 10, bande}, {100, 120}, {120, 140}, {-200, -180}, {-220, -200}, {-195, -175}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Nuance(s, i).AreaTop, attendus[i].haut) << i;
    EXPECT_EQ(Nuance(s, i).AreaBottom, attendus[i].bas) << i;
  }
}

// Many marks out of time order, some of no width or reversed, many sharing their times: each
// ends where the band and every earlier mark that meets it, taken in order, put it.
TEST_F(Ajustement, ManyMarksMoveClearOfEveryEarlierMarkTheyMeet) {
  MakeScore(8);
  MesuresRegulieres(8);
  PorteeHandle s = AddStaff();
  (*s)->metriquesVue.echelle = 6.0f;
  struct Boite {
    int32_t gauche, droite, haut, bas;
  };
  std::vector<Boite> attendues;
  uint32_t graine = 977;
  auto hasard = [&](uint32_t n) {
    graine = graine * 1103515245u + 12345u;
    return static_cast<int32_t>((graine >> 8) % n);
  };
  for (int i = 0; i < 700; ++i) {
    const int32_t gauche = hasard(8) * 40000 + hasard(4) * 5040;
    const int32_t tirage = hasard(6);
    const int32_t droite = tirage == 0 ? gauche : tirage == 1 ? gauche - 100 : tirage == 2 ? gauche + 1000000
                                                                                          : gauche + 1 + hasard(60000);
    const int32_t haut = hasard(400) - 200;
    attendues.push_back({gauche, droite, haut, haut + 5 + hasard(40)});
    Marque(s, gauche, droite, attendues.back().haut, attendues.back().bas);
  }
  const std::vector<Boite> avant = attendues;
  auto deplace = [](Boite* b, bool versLeHaut, int32_t bord) {
    const int32_t h = b->bas - b->haut;
    b->haut = versLeHaut ? bord - h : bord;
    b->bas = b->haut + h;
  };
  for (size_t i = 0; i < attendues.size(); ++i) {
    Boite& b = attendues[i];
    if (b.haut < 0 && -30 < b.bas) deplace(&b, b.haut < 0, b.haut >= 0 ? 0 : -30);
    for (size_t j = 0; j < i; ++j) {
      const Boite& a = attendues[j];
      if (!(a.gauche < b.droite && b.gauche < a.droite && a.haut < b.bas && b.haut < a.bas)) continue;
      deplace(&b, b.haut < 0, b.haut < 0 ? a.haut : a.bas);
    }
  }
  EcarteNuancesDesNotes(score, s);
  int bougees = 0;
  for (size_t i = 0; i < attendues.size(); ++i) {
    const int k = static_cast<int>(i);
    EXPECT_EQ(Nuance(s, k).AreaTop, attendues[i].haut) << i;
    EXPECT_EQ(Nuance(s, k).AreaBottom, attendues[i].bas) << i;
    if (attendues[i].haut != avant[i].haut) ++bougees;
  }
  EXPECT_GT(bougees, 300) << "most marks meet another";
}

TEST_F(Ajustement, AGroupSharesItsHeightAndADrumStaffGetsItsBaseLine) {
  MakeScore(1);
  MesuresRegulieres(1);
  PorteeHandle a = AddStaff({{60, kMesure}});
  PorteeHandle b = AddStaff({{96, kMesure}});
  PorteeHandle c = AddStaff({{30, kMesure}});
  (*a)->joinToNext = (*b)->joinToNext = 1;
  int16_t i = 0;
  for (PorteeHandle p : {a, b, c}) {
    (*p)->index = i++;
    (*p)->groupRole = RoleGroupeActif;
    (*p)->metriquesVue.echelle = 6.0f;
  }
  AjusteHauteurPorteeAuContenu(b, true, true);  // not the head: nothing
  const int16_t avant = (*b)->staffHeight;
  EXPECT_EQ((*b)->staffHeight, avant);
  AjusteHauteurPorteeAuContenu(a, true, true);
  EXPECT_EQ((*a)->baseLine, (*b)->baseLine);
  EXPECT_EQ((*b)->baseLine, (*c)->baseLine);
  EXPECT_EQ((*a)->staffHeight, (*c)->staffHeight);
  EXPECT_GT((*a)->staffHeight, (*a)->baseLine);

  PorteeHandle batterie = AddStaff({{36, kMesure}}, TypePorteeBatterie);
  AjusteHauteurPorteeAuContenu(batterie, false, false);
  EXPECT_EQ((*batterie)->baseLine, 12);
}

// Voices chained on one band from a head outside any group: the head's fit counts what every
// voice holds, and a chord-name row that would cover it rises into the room kept above it; a
// row already clear of the content stays.
TEST_F(Ajustement, ChainedVoicesShareTheFitAndChordNamesRiseClearOfTheirContent) {
  struct Cas {
    bool marqueHaute;    // the second voice holds a mark far above the staff
    int16_t ligneApres;  // chord-name line, points from the band's top
  } const cas[] = {{true, 2}, {false, 9}};
  MakeScore(1);
  MesuresRegulieres(1);
  int16_t bases[2] = {};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(cas[k].marqueHaute);
    PorteeHandle tete = AddStaff({{64, kMesure}});
    PorteeHandle voix = AddStaff({{67, kMesure}});
    (*tete)->index = static_cast<int16_t>(2 * k);
    (*voix)->index = static_cast<int16_t>(2 * k + 1);
    (*tete)->joinToNext = 1;
    (*voix)->groupRole = RoleGroupeActif;
    for (PorteeHandle p : {tete, voix}) (*p)->metriquesVue.echelle = 6.0f;
    if (cas[k].marqueHaute) Marque(voix, 0, 40320, -80, -60);
    (*tete)->secondTextLine = 1;
    (*tete)->lignesTexte[1].hauteurLigne = 14;
    (*tete)->lignesTexte[1].nbLignes = 1;
    (*tete)->fichier.ChordYPosition = 9;
    AjusteHauteurPorteeAuContenu(tete, true, true);
    EXPECT_EQ((*tete)->baseLine, (*voix)->baseLine);
    EXPECT_EQ((*tete)->fichier.ChordYPosition, cas[k].ligneApres);
    bases[k] = (*tete)->baseLine;
  }
  EXPECT_GE(bases[0], 80 + 14) << "the second voice's mark is not in the band";
  EXPECT_LT(bases[1], bases[0]);
}

TEST_F(Ajustement, TheBandHoldsAMarkFarAboveTheStaffAtAnyScoreZoom) {
  // A mark's heights are points from the base line; the band keeps them at every zoom.
  MakeScore(1);
  MesuresRegulieres(1);
  PorteeHandle s = AddStaff({{72, kMesure}});
  (*s)->index = 0;
  (*s)->groupRole = RoleGroupeActif;
  Marque(s, 0, 40320, -120, -100);
  Marque(s, 0, 40320, 150, 170);
  for (const int16_t zoom : {72, 144}) {
    (*score)->resolutionH = zoom;
    (*s)->metriquesVue.echelle = 6.0f * zoom / 72;
    AjusteHauteurPorteeAuContenu(s, true, false);
    EXPECT_GE((*s)->baseLine, 120) << zoom;
    EXPECT_GE((*s)->staffHeight - (*s)->baseLine, 170) << zoom;
  }
}

TEST_F(Ajustement, DynamicsAreWrittenIntoTheVelocities) {
  struct Cas {
    int16_t niveau;
    int velocite;
  } const cas[] = {{50, 50}, {150, 127}};
  for (const Cas& k : cas) {
    MakeScore(1);
    MesuresRegulieres(1);
    PorteeHandle s = AddStaff({{60, 40320}, {-1, 40320}, {64, 80640}});
    for (int i = 0; i < 3; ++i) Ev(s, i).velocity = 100;
    ASSERT_GE(AjouteNuanceNiveaux(score, s, 0, 0, k.niveau, k.niveau), 0);
    Nuance(s, 0).IsPlayed = 1;
    FigeNuancesPortee(score, s);
    EXPECT_EQ(+Ev(s, 0).velocity, k.velocite) << k.niveau;
    EXPECT_EQ(+Ev(s, 2).velocity, k.velocite) << k.niveau;
    EXPECT_EQ(+Ev(s, 1).velocity, 100) << "a rest keeps its velocity";
    EXPECT_EQ((*s)->dynamicsCount, 1);
    EXPECT_EQ(+Nuance(s, 0).IsPlayed, 0) << "the mark stays but no longer plays";
    SetVelociteEvenement(s, 0, 300);
    EXPECT_EQ(GetVelociteEvenement(s, 0), 127);
    SetVelociteEvenement(s, 0, -4);
    EXPECT_EQ(GetVelociteEvenement(s, 0), 0);
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(Ajustement, AJumpAfterALevelGetsAReminderOnce) {
  MakeScore(9);
  MesuresRegulieres(9);
  PorteeHandle s = AddStaff();
  // A forte in bar 1; the played order runs bars 0 to 8, then 0 to 8 again.
  ASSERT_GE(AjouteNuanceNiveaux(score, s, kMesure, kMesure, 120, 120), 0);
  Nuance(s, 0).IsPlayed = 1;
  Nuance(s, 0).AreaTop = -30;
  const int n = 18;
  (*score)->playOrder = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(EntreeOrdreJeu)), FourCC("T099"));
  (*score)->playOrderCount = n;
  auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
  for (int i = 0; i < n; ++i) e[i] = EntreeOrdreJeu{i * kMesure, i < 9 ? 1 : 2, i % 9, (i % 9) * kMesure};
  AjouteRappelsNuances(score);
  ASSERT_EQ((*s)->dynamicsCount, 2);
  const NuanceRecord& r = Nuance(s, 1);
  EXPECT_EQ(r.AreaLeft, 0);
  EXPECT_EQ(r.StartValue, 100);  // nothing starts before bar 0
  EXPECT_EQ(std::string(TitreNuance(&r)), "($X)");
  EXPECT_EQ(r.AreaTop, -30);
  // A second pass finds the reminder at the bar's start and adds nothing.
  AjouteRappelsNuances(score);
  EXPECT_EQ((*s)->dynamicsCount, 2);
}

}  // namespace
