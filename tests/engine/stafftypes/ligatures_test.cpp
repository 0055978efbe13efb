// Automatic beams by beat groups, manual beams per measure, and stem directions from the
// notes' places on the staff.
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int C = EvtChaine;

// The staff places pitch 64 on its bottom line and each semitone half a space higher (line
// spacing 8, reference 40): 68 is the middle line. Notes from 68 up report a stem down.
int32_t PositionFictive(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int32_t* out) {
  *out = ev->pitch >= 68 ? 0x80 : 0;
  return 40 - (ev->pitch - 64) * 4;
}

class Ligatures : public ScoreFixture {
 protected:
  // A staff of two 4/4 measures grouped by quarters.
  PorteeHandle Staff(std::initializer_list<Evt> evts, bool parQuatre = false) {
    MakeScore(2);
    for (int32_t m = 0; m < 2; ++m) {
      Mesure(score, m).signature.BeamMask[0] = 7;
      Mesure(score, m).signature.IsBeamEighthsByFour = parQuatre ? 1 : 0;
    }
    PorteeHandle s = AddStaff(evts);
    (*s)->layoutValues[1] = 8.0f;
    (*s)->metriquesVue.echelle = 8.0f;
    (*s)->formesBande.ligneBaseVue = 40;
    (*s)->ops.positionPoints = PositionFictive;
    return s;
  }
  // One letter per symbol: L beamed to the next, - not.
  static std::string Poutres(PorteeHandle s) {
    std::string r;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) r += Ev(s, i).flags & EvtLigature ? 'L' : '-';
    return r;
  }
  // One letter per symbol: d stem down, u up.
  static std::string Hampes(PorteeHandle s) {
    std::string r;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) r += Ev(s, i).flags & EvtHampeBas ? 'd' : 'u';
    return r;
  }
};

constexpr int E = 20160;   // eighth
constexpr int T3 = 13440;  // triplet eighth

TEST_F(Ligatures, BeamsFollowBeatGroups) {
  struct Cas {
    const char* nom;
    std::initializer_list<Evt> evts;
    bool parQuatre, autoMode;
    const char* poutres;
  } cas[] = {
      {"four eighths by beats", {{60, E}, {62, E}, {64, E}, {65, E}}, false, true, "L-L-"},
      {"eight eighths by four", {{60, E}, {62, E}, {64, E}, {65, E}, {60, E}, {62, E}, {64, E}, {65, E}},
       true, true, "LLL-LLL-"},
      {"by four needs eighths on both sides", {{60, E}, {62, E}, {64, 40320}, {60, E}, {62, E}}, true, true,
       "L--L-"},
      {"a quarter between eighths", {{60, E}, {62, E}, {64, 40320}, {65, E}, {67, E}}, false, true, "L--L-"},
      {"manual: the whole measure",
       {{60, E}, {62, E}, {64, 40320}, {65, E}, {67, E}, {69, 40320}, {60, 161280}}, false, false,
       "LLLLL--"},
      {"a rest breaks the beam", {{60, E}, {-1, E}, {64, E}, {65, E}}, false, true, "--L-"},
      {"unless inside a tuplet", {{60, T3}, {-1, T3}, {64, T3}, {65, 40320}}, false, true, "LL--"},
      {"a ghost rest always breaks", {{60, E}, {-2, E}, {64, E}, {65, E}}, false, false, "--L-"},
      {"a chord beams as one", {{60, E, C}, {64, E}, {67, E}, {-1, 120960}}, false, true, "LL--"},
      // The quarter from beat 4 and a half is cut at the bar line: its last piece, an eighth
      // on beat 1, beams to the eighth after it.
      {"tied over the bar line", {{-1, 141120}, {60, 40320}, {62, E}, {-1, 120960}}, false, true, "-L--"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PorteeHandle s = Staff(c.evts, c.parQuatre);
    for (int32_t i = 0; i < (*s)->eventCount; ++i) Ev(s, i).changed = 1;
    LigatureAutoPlage(s, 0, (*s)->eventCount, c.autoMode, true, false);
    EXPECT_EQ(Poutres(s), c.poutres);
    for (int32_t i = 0; i < (*s)->eventCount; ++i) EXPECT_EQ(Ev(s, i).changed, 0) << i;
    // Beaming off clears what it would set.
    LigatureAutoPlage(s, 0, (*s)->eventCount, c.autoMode, false, false);
    EXPECT_EQ(Poutres(s), std::string((*s)->eventCount, '-'));
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

// The staff's automatic beaming (the Automatic beams command) beams the eighths clicked into a
// bar by their beats, where it only set the stems before.
TEST_F(Ligatures, AStaffsAutomaticBeamingBeamsItsEighthsByBeats) {
  PorteeHandle s = Staff({{71, E}, {-1, E}, {71, E}, {71, E}, {71, E}, {-2, 60480}});
  LigatureAutoPorteeSure(s);
  EXPECT_EQ(Poutres(s), "--L---");
  EXPECT_NE(Ev(s, 2).flags & EvtHampeBas, 0) << "B above the middle line: stem down";
  LigatureAutoPorteeSure(nullptr);
}

TEST_F(Ligatures, TupletBeamHiddenBeforeLongValues) {
  // A triplet eighth before a triplet half hides the tuplet's beam; a triplet quarter before
  // a plain rest shows it.
  PorteeHandle s = Staff({{60, T3}, {62, 53760}, {64, 26880}, {-1, 80640}});
  for (int32_t i = 0; i < 3; ++i) Ev(s, i).ratio = kRatioTriolet;
  Ev(s, 0).rest[champs_evenement::kTupletDrapeaux] = 0x10;
  LigatureAutoPlage(s, 0, 3, true, true, false);
  EXPECT_EQ(Ev(s, 0).rest[champs_evenement::kTupletDrapeaux] & 0x10, 0x10);
  EXPECT_EQ(Ev(s, 2).rest[champs_evenement::kTupletDrapeaux] & 0x10, 0);
}

TEST_F(Ligatures, StemsFromThePlacesOfTheNotes) {
  struct Cas {
    const char* nom;
    std::initializer_list<Evt> evts;
    int8_t defaut;
    const char* hampes;
  } cas[] = {
      {"a chord mostly below the middle line", {{60, 40320, C}, {62, 40320, C}, {70, 40320}}, 0, "uuu"},
      {"a chord mostly above", {{66, 40320, C}, {76, 40320}}, 0, "dd"},
      {"a note on the middle line", {{68, 40320}}, 0, "d"},
      // The beamed pair takes one direction: 72 is 4 above, 60 is 8 below.
      {"a beamed group", {{72, E}, {60, E}}, 0, "uu"},
      // Two voices: the upper (the quarter, last) points up, the lower down.
      {"two voices in one chord", {{60, 80640, C}, {72, 40320}}, 0, "du"},
      {"the staff's default down", {{60, E}, {62, E}}, 1, "dd"},
      {"the staff's default up", {{76, 40320}}, 2, "u"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PorteeHandle s = Staff(c.evts);
    (*s)->fichier.DefaultStemDirection = static_cast<uint8_t>(c.defaut);
    LigatureAutoPlage(s, 0, (*s)->eventCount, true, true, true);
    EXPECT_EQ(Hampes(s), c.hampes);
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(Ligatures, ExplicitStemsAreKeptAndSetTheGroup) {
  PorteeHandle s = Staff({{60, E}, {62, E}, {64, E}, {65, E}});
  Ev(s, 0).flags |= EvtLigature;
  Ev(s, 1).stemOverride = 1;
  Ev(s, 1).flags |= EvtHampeBas;
  Ev(s, 3).stemOverride = 2;
  Ev(s, 3).flags |= EvtHampeBas;  // an explicit stem is never changed
  HampesAutoPlage(s, 0, 4);
  // The explicit down of 1 sets its group 0-1; 2 is alone and low: up.
  EXPECT_EQ(Hampes(s), "ddud");
}

TEST_F(Ligatures, LegatoSlursKeepTheirChordsApart) {
  PorteeHandle s = Staff({{60, E}, {76, E}, {64, E}, {65, E}});
  RappelsLigatures r{};
  r.liaisonLegato = [](PorteeHandle, int32_t n) { return n == 1; };
  InstalleRappelsLigatures(r);
  Ev(s, 1).flags |= EvtHampeBas;
  Ev(s, 0).flags |= EvtHampeBas;
  LigatureAutoPlage(s, 0, 4, true, true, true);
  InstalleRappelsLigatures(RappelsLigatures{});
  // Neither the slurred eighth nor the one before it is beamed; its stem stays as it was.
  EXPECT_EQ(Poutres(s), "--L-");
  EXPECT_EQ(Hampes(s), "uduu");
}

TEST_F(Ligatures, GroupCodes) {
  MakeScore(2);
  SignatureMesure sig = Mesure(score, 0).signature;
  sig.BeamMask[0] = 2;  // one group end, after beat 2
  struct Cas {
    int32_t t, groupes;
  } cas[] = {{0, 0}, {40319, 0}, {40320, 0}, {80639, 0}, {80640, 1}, {161279, 1}};
  for (const Cas& c : cas) EXPECT_EQ(CompteGroupesTemps(c.t, &sig), c.groupes) << c.t;
  sig.ActualTimeSignatureNumerator = 0;
  EXPECT_EQ(CompteGroupesTemps(100000, &sig), 0);
  Mesure(score, 0).signature.BeamMask[0] = 7;
  EXPECT_EQ(CodeGroupeTemps(score, 40320 * 3), 3);
  EXPECT_EQ(CodeGroupeTemps(score, 161280 + 40320), 129);
}

}  // namespace
