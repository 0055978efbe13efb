#include <gtest/gtest.h>

#include "engine/score/ChangementsReglages.h"
#include "engine/score/Diatonique.h"
#include "support/ReglagesFixture.h"

namespace {

EvenementRecord NoteDiatonique(int pitch, int code) {
  EvenementRecord e{};
  e.pitch = static_cast<int8_t>(pitch);
  e.notation = static_cast<int8_t>(code);
  return e;
}

}  // namespace

TEST(Diatonique, DegreeOffsetAndOctave) {
  struct Cas {
    int key, mode, pitch, code;
    int degree, offset, octave;
  } cas[] = {
      {0, ModeMajeur, 64, 2, 2, 0, 5},   // E
      {0, ModeMajeur, 63, 3, 2, -1, 5},  // E flat written
      {0, ModeMajeur, 61, 2, 0, 1, 5},   // unwritten C sharp: C, not D
      {0, ModeMajeur, 60, 1, 6, 1, 4},   // B sharp stays in the octave below C
      {0, ModeMajeur, 59, 3, 0, -1, 5},  // C flat
      {1, ModeMajeur, 66, 2, 6, 0, 4},   // F sharp in G major
      {1, ModeMajeur, 65, 0, 6, -1, 4},  // F natural written in G major
      {0, ModeMineur, 68, 2, 6, 1, 4},   // G sharp in A minor is G raised
      {9, ModeMajeur, 70, 2, 0, 0, 5},   // B flat tonic
  };
  for (const Cas& c : cas) {
    ArmureRecord key = Cle(static_cast<int16_t>(c.key), static_cast<int16_t>(c.mode));
    EvenementRecord e = NoteDiatonique(c.pitch, c.code);
    int16_t d = -9, o = -9, k = -9;
    ASSERT_TRUE(DegreDiatonique(&e, &key, &d, &o, &k)) << c.pitch;
    EXPECT_EQ(d, c.degree) << c.pitch << " key " << c.key;
    EXPECT_EQ(o, c.offset) << c.pitch << " key " << c.key;
    EXPECT_EQ(k, c.octave) << c.pitch << " key " << c.key;
  }
  ArmureRecord ut = Cle(0);
  EvenementRecord silence = NoteDiatonique(HauteurSilence, 2);
  EXPECT_FALSE(DegreDiatonique(&silence, &ut, nullptr, nullptr, nullptr));
}

TEST(Diatonique, EveryPitchOfEveryKeyComesBack) {
  for (int16_t n = 0; n < NbArmures; ++n) {
    for (int16_t mode : {ModeMajeur, ModeMineur}) {
      ArmureRecord key = Cle(n, mode);
      for (int p = 0; p < 128; ++p) {
        for (int code : {0, 1, 2, 3}) {
          EvenementRecord e = NoteDiatonique(p, code);
          int16_t d = 0, o = 0, k = 0;
          ASSERT_TRUE(DegreDiatonique(&e, &key, &d, &o, &k));
          EvenementRecord back = NoteDiatonique(0, 0x18 | 7);
          SetDegreDiatonique(&back, &key, d, o, k);
          EXPECT_EQ(back.pitch, p) << "key " << n << " mode " << mode << " code " << code;
          EXPECT_EQ(back.notation & 0x18, 0x18);  // the other accidental bits stay
        }
      }
    }
  }
}

TEST(Diatonique, StepsThroughTheScale) {
  struct Cas {
    int key, pitch, code;
    bool up;
    int n, pitchOut, codeOut;
  } cas[] = {
      {0, 67, 2, true, 2, 71, 2},    // G up a third
      {0, 60, 2, false, 1, 59, 2},   // C down to B
      {1, 64, 2, true, 1, 66, 2},    // G major: E up to F sharp, no accidental written
      {0, 63, 3, true, 2, 66, 3},    // E flat up a third keeps its flat: G flat
      {0, 60, 2, true, 7, 72, 2},    // an octave
      {0, 60, 2, false, 8, 47, 2},   // below an octave
      {0, 125, 2, true, 7, 127, 2},  // held at the top
      {0, 2, 2, false, 7, 0, 2},     // held at the bottom
  };
  for (const Cas& c : cas) {
    ArmureRecord key = Cle(static_cast<int16_t>(c.key));
    EvenementRecord e = NoteDiatonique(c.pitch, c.code);
    AjouteDegres(&e, &key, c.up, static_cast<int16_t>(c.n));
    EXPECT_EQ(e.pitch, c.pitchOut) << c.pitch << (c.up ? " up " : " down ") << c.n;
    EXPECT_EQ(e.notation & 7, c.codeOut) << c.pitch << (c.up ? " up " : " down ") << c.n;
  }
  ArmureRecord ut = Cle(0);
  EvenementRecord silence = NoteDiatonique(HauteurSilence, 2);
  AjouteDegres(&silence, &ut, true, 2);
  EXPECT_EQ(silence.pitch, HauteurSilence);
}

TEST(Diatonique, CodesAndAlterations) {
  const int16_t alterations[8] = {0, 1, 0, -1, 2, -2, 0, 0};
  for (uint8_t code = 0; code < 8; ++code) EXPECT_EQ(AlterationDeCode(code), alterations[code]);
  for (int16_t a : {-2, -1, 1, 2}) EXPECT_EQ(AlterationDeCode(CodeDAlteration(a)), a);
  EXPECT_EQ(CodeDAlteration(0), 2);
  EXPECT_EQ(CodeDAlteration(3), 2);
}

class DiatoniqueSymboles : public ReglagesFixture {};

TEST_F(DiatoniqueSymboles, SymbolsReadTheKeyInForceAtTheirTime) {
  MakeScore(2);
  PorteeHandle s = Portee(0, {{64, 161280}, {64, 161280}, {HauteurSilence, 40320}});
  ArmureRecord sol = Cle(1);
  SetReglagePorteeMesure(s, 1, &sol, nullptr, ReglageArmure, 0, -1);
  int16_t d = 0, o = 0, k = 0;
  ASSERT_TRUE(GetDegreSymbole(s, 0, &d, &o, &k));
  EXPECT_EQ(d, 2);  // E in C major
  ASSERT_TRUE(GetDegreSymbole(s, 1, &d, &o, &k));
  EXPECT_EQ(d, 5);  // E in G major
  EXPECT_FALSE(GetDegreSymbole(s, 2, &d, &o, &k));
  EXPECT_FALSE(GetDegreSymbole(s, 3, &d, &o, &k));
  ASSERT_TRUE(SetDegreSymbole(s, 1, 6, 0, 4));
  EXPECT_EQ(Ev(s, 1).pitch, 66);
  EXPECT_FALSE(SetDegreSymbole(s, 9, 0, 0, 5));
}

TEST_F(DiatoniqueSymboles, KeyChangeKeepsEachNoteOnItsDegree) {
  ArmureRecord ut = Cle(0), re = Cle(2), utMineur = Cle(10, ModeMineur);
  struct Cas {
    const ArmureRecord* to;
    int pitch, code, pitchOut;
  } cas[] = {
      {&re, 64, 2, 66},        // E to F sharp
      {&re, 63, 3, 65},        // E flat to F natural
      {&utMineur, 64, 2, 63},  // C major to C minor: E to E flat
      {&re, HauteurSilence, 2, HauteurSilence},
  };
  for (const Cas& c : cas) {
    EvenementRecord e = NoteDiatonique(c.pitch, c.code);
    TransposeNoteAvantArmure(&e, &ut, nullptr);
    TransposeNoteApresArmure(&e, c.to);
    EXPECT_EQ(e.pitch, c.pitchOut) << c.pitch;
  }
}
