#include "engine/stafftypes/ValeursNotes.h"

#include <cstdint>
#include <vector>

#include "engine/score/TableMesures.h"
#include "support/ScoreFixture.h"

namespace {

struct CasValeur {
  int32_t limite, duree;
  int8_t genre;
  int16_t ratioDonne;  // -1: no tuplet record
  int32_t base;
  int16_t points;
  uint8_t ratio;
  int32_t couverte;
  int16_t crochets;
  uint8_t exact;
};

TEST(ValeursNotes, DurationsAsWrittenValues) {
  const CasValeur cas[] = {
      {161280, 161280, 60, -1, 161280, 0, 0x11, 161280, -1, 1},
      {120960, 120960, 60, -1, 80640, 1, 0x11, 120960, 0, 1},
      {141120, 141120, 60, -1, 80640, 2, 0x11, 141120, 0, 1},
      {13440, 13440, 60, -1, 20160, 0, 0x23, 13440, 1, 1},
      // Neither table matches and no later fit is final: the half covers what it can.
      {100000, 100000, 60, -1, 80640, 0, 0x11, 80640, 0, 0},
      // The double-dot fit stops on the odd span 2205.
      {1000, 1000, 60, -1, 1260, 2, 0x11, 1000, 5, 1},
      {645120, 645120, 60, -1, 645120, 0, 0x11, 645120, 0, 1},
      {700000, 700000, 60, -1, 645120, 0, 0x11, 645120, 0, 0},
      {200, 200, 60, -1, 315, 0, 0x11, 200, 7, 1},
      {80640, 80640, -1, -1, 80640, 0, 0x11, 80640, -20, 1},
      {40320, 161280, 60, -1, 40320, 0, 0x11, 40320, 0, 1},
      // The symbol's own tuplet first: a quarter triplet, a quintuplet 16th.
      {26880, 26880, 60, 0x23, 40320, 0, 0x23, 26880, 0, 1},
      {8064, 8064, 60, 0x45, 10080, 0, 0x45, 8064, 2, 1},
      // Under its tuplet a quarter is a dotted triplet quarter; a value no tuplet fit
      // reaches falls back on the plain values.
      {40320, 40320, 60, 0x23, 40320, 1, 0x23, 40320, 0, 1},
      {60480, 60480, 60, 0x23, 40320, 1, 0x11, 60480, 0, 1},
      // Repeat signs cover the duration whole.
      {100, 322560, -4, -1, -1, 0, 0x11, 322560, -20, 1},
  };
  for (const CasValeur& c : cas) {
    SCOPED_TRACE(testing::Message() << c.limite << " " << c.duree << " kind " << int(c.genre));
    NoletRecord nolet{static_cast<uint8_t>(c.ratioDonne), 3};
    ValeurNoteRecord v{};
    uint8_t exact = 9;
    DureeVersValeurNote(c.limite, c.duree, &exact, c.ratioDonne >= 0 ? &nolet : nullptr, &v, c.genre);
    EXPECT_EQ(v.valeurBase, c.base);
    EXPECT_EQ(v.nbPoints, c.points);
    EXPECT_EQ(v.nolet.ratio, c.ratio);
    EXPECT_EQ(v.dureeCouverte, c.couverte);
    EXPECT_EQ(v.nbCrochets, c.crochets);
    EXPECT_EQ(exact, c.exact);
  }
}

class Liees : public ScoreFixture {
 protected:
  std::vector<int32_t> Durees(Handle h) {
    std::vector<int32_t> v;
    if (h == nullptr) return {-1};
    auto* p = reinterpret_cast<const EvenementRecord*>(*h);
    for (int32_t i = 0; i < IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EvenementRecord)); i++)
      v.push_back(p[i].duration);
    IxelDisposeHandle(h);
    return v;
  }
  std::vector<int32_t> Pieces(Handle h) {
    std::vector<int32_t> v;
    if (h == nullptr) return {-1};
    auto* p = reinterpret_cast<const int32_t*>(*h);
    v.assign(p, p + IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(int32_t)));
    IxelDisposeHandle(h);
    return v;
  }
};

TEST_F(Liees, NotesCutAtTheBarLinesThatSplit) {
  MakeScore(4);
  // Half rest, a whole on beat 3, a breve on beat 3 of the next measure.
  PorteeHandle s = AddStaff({{-1, 80640}, {60, 161280}, {62, 322560}});
  using V = std::vector<int32_t>;
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 1)), (V{80640, 80640}));
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 2)), (V{80640, 161280, 80640}));
  EXPECT_EQ(DureeDernierePartie(s, 2), 80640);
  // A measure that does not split moves the cut to the end of the next one that does.
  Mesure(score, 1).notesNonCoupees = 1;
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 2)), (V{241920, 80640}));
  (*s)->fichier.IsUncutNotes = 1;
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 1)), (V{161280}));
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 9)), V{});
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(nullptr, 0)), V{});
  EXPECT_EQ(DureeDernierePartie(s, 9), 0);
  EXPECT_TRUE(DecoupeNoteEnLieesPossible(s, 0));
}

// A damaged length of 2^31 - 1 ticks is cut into a bounded number of pieces that still cover
// the whole length, one after the other.
TEST_F(Liees, AHugeLengthIsCutIntoBoundedPiecesCoveringIt) {
  MakeScore(2);
  PorteeHandle s = AddStaff({{60, INT32_MAX}});
  Handle h = DecoupeNoteEnLiees(s, 0);
  ASSERT_NE(h, nullptr);
  const int32_t n = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EvenementRecord));
  EXPECT_GT(n, 1);
  EXPECT_LE(n, 4 * kMaxMesuresPartition);
  const auto* p = reinterpret_cast<const EvenementRecord*>(*h);
  int64_t somme = 0;
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(p[i].cachedStart, somme) << i;
    ASSERT_GT(p[i].duration, 0) << i;
    somme += p[i].duration;
  }
  EXPECT_EQ(somme, INT32_MAX);
  IxelDisposeHandle(h);
}

// Over measures of four ticks (1/32767), each cutter gives a bounded number of pieces that
// still cover a damaged length of 2^31 - 1 ticks, and measures whose stored starts lie a
// whole range apart still give the tied pieces their length.
TEST_F(Liees, AHugeLengthOverMeasuresOfFourTicksIsCutIntoBoundedPieces) {
  MakeScore(2);
  for (int m = 0; m < 2; ++m) {
    Mesure(score, m).signature.ActualTimeSignatureNumerator = 1;
    Mesure(score, m).signature.ActualTimeSignatureDenominator = 32767;
    Mesure(score, m).tempsDebut = 4 * m;
  }
  PorteeHandle s = AddStaff({{-1, 40320}, {60, INT32_MAX}});
  std::vector<int32_t> ecrites;
  if (Handle h = DecoupeSymboleEnValeurs(s, 1, 40320, 0)) {
    const auto* p = reinterpret_cast<const ValeurNoteRecord*>(*h);
    for (size_t i = 0; i < IxelGetHandleSize(h) / sizeof(ValeurNoteRecord); i++) ecrites.push_back(p[i].dureeCouverte);
    IxelDisposeHandle(h);
  }
  struct Cas {
    const char* quoi;
    std::vector<int32_t> durees;
  };
  const Cas cas[] = {{"tied pieces", Durees(DecoupeNoteEnLiees(s, 1))},
                     {"written values", ecrites},
                     {"beat groups", Pieces(DecoupeDureeMesures(s, 40320, INT32_MAX))}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    EXPECT_GT(c.durees.size(), 1u);
    EXPECT_LE(c.durees.size(), static_cast<size_t>(4 * kMaxMesuresPartition));
    int64_t somme = 0;
    for (int32_t d : c.durees) {
      ASSERT_GT(d, 0);
      somme += d;
    }
    EXPECT_EQ(somme, INT32_MAX);
  }
  Mesure(score, 1).tempsDebut = INT32_MIN;
  int64_t somme = 0;
  for (int32_t d : Durees(DecoupeNoteEnLiees(s, 1))) somme += d;
  EXPECT_EQ(somme, INT32_MAX);
}

TEST_F(Liees, SplitDurationTupletAndZeroLength) {
  MakeScore(2);
  PorteeHandle s = AddStaff({{60, 80640}, {60, 0}, {60, 26880 * 2}});
  using V = std::vector<int32_t>;
  Ev(s, 0).splitOffset = 40320;
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 0)), (V{40320, 40320}));
  EXPECT_EQ(Durees(DecoupeNoteEnLiees(s, 1)), V{});
  // Only the first piece keeps the tuplet ratio.
  Ev(s, 2).ratio = 0x23;
  Ev(s, 2).splitOffset = 26880;
  Handle h = DecoupeNoteEnLiees(s, 2);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(IxelGetHandleSize(h), static_cast<int32_t>(2 * sizeof(EvenementRecord)));
  auto* p = reinterpret_cast<const EvenementRecord*>(*h);
  EXPECT_EQ(p[0].ratio, 0x23);
  EXPECT_EQ(p[1].ratio, 0x11);
  EXPECT_EQ(p[1].cachedStart, 80640 + 26880);
  IxelDisposeHandle(h);
}

TEST_F(Liees, SpansCutAtBeatGroups) {
  MakeScore(3);
  PorteeHandle s = AddStaff();
  using V = std::vector<int32_t>;
  struct Cas {
    int32_t debut, duree;
    V pieces;
  };
  const Cas cas[] = {
      {0, 0, {0}},
      // One group, then a half on the next beat (the settled reading).
      {0, 120960, {40320, 80640}},
      {0, 80640, {80640}},
      {0, 60480, {40320, 20160}},
      {20160, 40320, {20160, 20160}},
      {80640, 161280, {40320, 40320, 80640}},
      {0, 161280, {161280}},
      {10080, 30240, {10080, 20160}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.debut << " + " << c.duree);
    EXPECT_EQ(Pieces(DecoupeDureeMesures(s, c.debut, c.duree)), c.pieces);
  }
  EXPECT_EQ(DecoupeDureeMesures(nullptr, 0, 40320), nullptr);
  // Three beats in a group of three (6/8): a numerator with a factor 3 keeps groups apart.
  SignatureMesure& sig = Mesure(score, 0).signature;
  sig.ActualTimeSignatureNumerator = 6;
  sig.ActualTimeSignatureDenominator = 8;
  sig.BeamMask[0] = 1u << 2;
  EXPECT_EQ(Pieces(DecoupeDureeMesures(s, 0, 120960)), (V{60480, 60480}));
}

TEST_F(Liees, WrittenPiecesOfAChordMember) {
  MakeScore(2);
  PorteeHandle s = AddStaff({{60, 80640, EvtChaine}, {64, 80640, EvtChaine}, {67, 80640}, {-1, 161280}});
  auto valeurs = [](Handle h) {
    std::vector<std::pair<int32_t, int32_t>> v;  // base, covered
    if (h == nullptr) return v;
    auto* p = reinterpret_cast<const ValeurNoteRecord*>(*h);
    for (size_t i = 0; i < IxelGetHandleSize(h) / sizeof(ValeurNoteRecord); i++)
      v.emplace_back(p[i].valeurBase, p[i].dureeCouverte);
    IxelDisposeHandle(h);
    return v;
  };
  using V = std::vector<std::pair<int32_t, int32_t>>;
  // A member with its stem the other way does not give its split to the chord.
  Ev(s, 2).splitOffset = 20160;
  Ev(s, 2).flags |= EvtHampeBas;
  Ev(s, 1).splitOffset = 40320;
  EXPECT_EQ(valeurs(DecoupeSymboleEnValeurs(s, 0, 0, 0)), (V{{40320, 40320}, {40320, 40320}}));
  // A whole from beat 3 meets the bar line unless no measure is given.
  EXPECT_EQ(valeurs(DecoupeSymboleEnValeurs(s, 3, 80640, 0)), (V{{80640, 80640}, {80640, 80640}}));
  EXPECT_EQ(valeurs(DecoupeSymboleEnValeurs(s, 3, 80640, -1)), (V{{161280, 161280}}));
  EXPECT_EQ(DecoupeSymboleEnValeurs(s, 4, 0, 0), nullptr);
}

TEST_F(Liees, DotsOfSymbols) {
  MakeScore(1);
  PorteeHandle s = AddStaff({{60, 60480}, {-1, 60480}, {60, 70560}, {60, 40320}});
  EXPECT_EQ(NbPointsSymbole(s, &Ev(s, 0)), 1);
  EXPECT_EQ(NbPointsSymbole(s, &Ev(s, 2)), 2);
  EXPECT_EQ(NbPointsSymbole(s, &Ev(s, 3)), 0);
  EXPECT_EQ(NbPointsSymbole(s, &Ev(s, 1)), 1);
  (*s)->fichier.IsHideRests = 1;
  EXPECT_EQ(NbPointsSymbole(s, &Ev(s, 1)), 0);
  EXPECT_EQ(NbPointsSymbole(s, &Ev(s, 0)), 1);
}

}  // namespace
