#include <gtest/gtest.h>

#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Recalcul.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int Q = 40320;   // quarter
constexpr int H = 80640;   // half
constexpr int W = 161280;  // whole
constexpr int MR = HauteurSilenceMesure;
constexpr int R = HauteurSilence;

class Suppression : public ScoreFixture {
 protected:
  static int32_t Total(PorteeHandle st) { return GetDebutEvenement(st, (*st)->eventCount); }
  static bool Chaine(PorteeHandle st, int i) { return (Ev(st, i).flags & EvtChaine) != 0; }
};

TEST_F(Suppression, LastMemberOfAChordTakesTheDifferenceFromTheMeasure) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, H, EvtChaine}, {64, Q}, {67, Q}, {MR, H}, {72, W}});
  ASSERT_TRUE(SupprimeSymboleBrut(st, 1));
  EXPECT_EQ(Contenu(st), (Contenus{{60, H}, {67, Q}, {MR, Q}, {72, W}}));
  EXPECT_FALSE(Chaine(st, 0));
  EXPECT_EQ(Total(st), 2 * W);
}

TEST_F(Suppression, LastMemberOfAChordIsRefusedWithoutRoom) {
  MakeScore(1);
  PorteeHandle st = AddStaff({{60, H, EvtChaine}, {64, Q}, {67, Q}, {69, Q}, {71, Q}});
  Contenus avant = Contenu(st);
  MarqueSymboleASupprimer(st, 1);
  EXPECT_EQ(SupprimeSymbolesMarques(st), -1);
  EXPECT_EQ(Contenu(st), avant);
  EXPECT_EQ(Ev(st, 1).marks & MarqueASupprimer, 0) << "the failed deletion's mark is cleared";
  EXPECT_TRUE(Chaine(st, 0));
}

TEST_F(Suppression, MarkedChordMembersAndBeams) {
  MakeScore(1);
  // Both members of the chord marked: the chord goes without asking for room.
  PorteeHandle st = AddStaff({{67, Q, EvtLigature}, {60, H, EvtChaine}, {64, Q}, {65, H}});
  MarqueSymboleASupprimer(st, 1);
  MarqueSymboleASupprimer(st, 2);
  EXPECT_EQ(SupprimeSymbolesMarques(st), 1);
  // Without strict editing what follows moves up and the last measure is completed.
  EXPECT_EQ(Contenu(st), (Contenus{{67, Q}, {65, H}, {MR, Q}}));
  EXPECT_EQ(Ev(st, 0).flags & EvtLigature, 0) << "the event before loses its beam to the next";
}

TEST_F(Suppression, StrictEditingGrowsTheMeasureRest) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, Q}, {MR, 3 * Q}, {72, W}});
  SetEditeMesureStrict(true);
  MarqueSymboleASupprimer(st, 1);
  EXPECT_EQ(Ev(st, 1).marks & MarqueASupprimer, 0) << "a measure rest cannot be marked";
  MarqueSymboleASupprimer(st, 0);
  EXPECT_EQ(SupprimeSymbolesMarques(st), 0);
  EXPECT_EQ(Contenu(st), (Contenus{{MR, W}, {72, W}}));
}

TEST_F(Suppression, TrailingMeasureRestsWithoutMarks) {
  MakeScore(4);
  PorteeHandle st = AddStaff({{60, W}, {MR, W}, {MR, W}, {MR, W}});
  EXPECT_EQ(SupprimeSymbolesMarques(st), 1);
  EXPECT_EQ(Contenu(st), (Contenus{{60, W}}));

  PorteeHandle st2 = AddStaff({{60, H}, {MR, H}, {MR, W}});
  SupprimeSymbolesMarques(st2);
  EXPECT_EQ(Contenu(st2), (Contenus{{60, H}, {MR, H}})) << "a part-measure rest stays";
}

TEST_F(Suppression, UserDeletionNeedsADocument) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, Q}, {MR, 3 * Q}, {62, W}});
  static std::string incoherence;
  incoherence.clear();
  const ObservateursModele avant = Observateurs();
  ObservateursModele o = avant;
  o.incoherence = [](const char* message) { incoherence = message; };
  InstalleObservateurs(o);
  EXPECT_EQ(SupprimeSymbolePortee(st, 0, true, true), -1);
  InstalleObservateurs(avant);
  EXPECT_EQ(incoherence, "GetDialogPortee");
  EXPECT_EQ((*st)->eventCount, 3);

  DocumentPartition* doc = NouvelEnregistrementDocument();
  (*score)->document = doc;
  EXPECT_EQ(SupprimeSymbolePortee(st, 0, true, true), 0);
  EXPECT_EQ(Contenu(st), (Contenus{{MR, W}, {62, W}}));
  (*score)->document = nullptr;
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST_F(Suppression, TrailingRestsAndRestMerges) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, Q}, {R, Q}, {R, H}});
  ASSERT_TRUE(SupprimeSilencesFinaux(st));
  EXPECT_EQ(Contenu(st), (Contenus{{60, Q}}));

  PorteeHandle st2 = AddStaff({{60, Q}, {R, Q}, {MR, H}, {R, Q, EvtChaine}, {62, Q}, {64, Q}});
  ASSERT_TRUE(SupprimeSilencesFinaux(st2));
  EXPECT_EQ(Contenu(st2), (Contenus{{60, Q}, {R, 3 * Q}, {62, Q}, {64, Q}}));
}

TEST_F(Suppression, RestsThatCloseAChord) {
  MakeScore(2);
  // The closing rest absorbs the following rests up to the member before it.
  PorteeHandle st = AddStaff({{60, H, EvtChaine}, {R, Q}, {R, Q}, {67, H}});
  EXPECT_EQ(SupprimeSilencesAccords(st, 0, 4), 2);
  EXPECT_EQ(Contenu(st), (Contenus{{60, H}, {67, H}}));
  EXPECT_FALSE(Chaine(st, 0));
  // The last rest merged keeps the excess.
  PorteeHandle st2 = AddStaff({{60, H, EvtChaine}, {R, Q / 2}, {R, H}, {67, Q / 2}, {MR, Q}});
  EXPECT_EQ(SupprimeSilencesAccords(st2, 0, 3), 2);
  EXPECT_EQ(Contenu(st2), (Contenus{{60, H}, {R, Q / 2}, {67, Q / 2}, {MR, Q}}));
  EXPECT_EQ(Total(st2), W);
}

TEST_F(Suppression, RestNormalisationCutsAndJoinsAtBarLines) {
  MakeScore(3);
  PorteeHandle st = AddStaff({{60, Q}, {R, Q}, {R, W}, {62, Q}, {R, W}, {62, Q}, {MR, W}});
  ASSERT_TRUE(RegulariseSilences(st, 1, Q));
  // A rest is joined up to the bar line, one crossing a bar line is cut there, and
  // a trailing rest that starts on a bar line goes.
  EXPECT_EQ(Contenu(st), (Contenus{{60, Q}, {R, 3 * Q}, {R, H}, {62, Q}, {R, Q}, {R, 3 * Q}, {62, Q}}));
  EXPECT_EQ(Total(st), 3 * W);
}

TEST_F(Suppression, RestNormalisationStepsOverChordsAndRepairsAChainedRest) {
  MakeScore(2);
  // A chord is one step of its last member's duration: nothing is reported or unchained.
  PorteeHandle st = AddStaff({{36, Q, EvtChaine}, {42, Q}, {R, Q}, {R, H}, {38, W}});
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RegulariseSilences(st, 0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Contenu(st), (Contenus{{36, Q}, {42, Q}, {R, 3 * Q}, {38, W}}));
  EXPECT_TRUE(Chaine(st, 0));
  EXPECT_EQ(Total(st), 2 * W);

  // A chained rest the walk stops on is reported and unchained.
  st = AddStaff({{R, Q, EvtChaine}, {62, Q}, {R, H}, {38, W}});
  static std::string erreur;
  erreur.clear();
  EngineHooks shell{};
  shell.bigBadError = [](const char* source, int32_t code) { erreur = std::string(source) + " " + std::to_string(code); };
  InstallEngineHooks(shell);
  ASSERT_TRUE(RegulariseSilences(st, 0, 0));
  EXPECT_EQ(erreur, "OSTPOBJ 1");
  EXPECT_FALSE(Chaine(st, 0));
  InstallEngineHooks(EngineHooks{});
}

TEST_F(Suppression, SplittingAtTheSplitOffsetKeepsTheDuration) {
  struct Cas {
    int pitch;
    Contenus attendu;
  } cas[] = {
      {60, {{60, Q}, {60, Q}, {67, H}}},
      {R, {{R, Q}, {R, Q}, {67, H}}},
  };
  MakeScore(1);
  for (const Cas& c : cas) {
    PorteeHandle st = AddStaff({{c.pitch, H}, {67, H}});
    Ev(st, 0).splitOffset = Q;
    ASSERT_TRUE(CoupeSymboleAuTemps(st, 0, nullptr)) << c.pitch;
    EXPECT_EQ(Contenu(st), c.attendu) << c.pitch;
    EXPECT_FALSE(Chaine(st, 0));
    EXPECT_EQ(Ev(st, 1).changed, 1);
    EXPECT_EQ(Total(st), W);
  }
}

TEST_F(Suppression, SplitRefusals) {
  MakeScore(1);
  PorteeHandle st = AddStaff({{60, H}, {-5, H}});
  EXPECT_FALSE(CoupeSymboleAuTemps(st, 0, nullptr)) << "no split offset";
  Ev(st, 0).splitOffset = H;
  EXPECT_FALSE(CoupeSymboleAuTemps(st, 0, nullptr)) << "offset not inside the event";
  Ev(st, 1).splitOffset = Q;
  EXPECT_FALSE(CoupeSymboleAuTemps(st, 1, nullptr)) << "a symbol";
  EXPECT_EQ((*st)->eventCount, 2);
}

TEST_F(Suppression, SplittingBeforeAPositionLimit) {
  MakeScore(2);
  // A whole note at half a measure: a far limit cuts at the bar line.
  PorteeHandle st = AddStaff({{R, H}, {60, W}, {R, H}});
  int32_t loin = 10000;
  ASSERT_TRUE(CoupeSymboleAuTemps(st, 1, &loin));
  EXPECT_EQ(Contenu(st), (Contenus{{R, H}, {60, H}, {60, H}, {R, H}}));
  // A half note with the limit just after its first quarter.
  PorteeHandle st2 = AddStaff({{60, H}, {62, H}});
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  int32_t limite = TimeToPixel(score, Q) + 1;
  ASSERT_TRUE(CoupeSymboleAuTemps(st2, 0, &limite));
  EXPECT_EQ(Contenu(st2), (Contenus{{60, Q}, {60, Q}, {62, H}}));
}

TEST_F(Suppression, SplittingAtAMeasureStartOnEveryStaff) {
  MakeScore(2);
  PorteeHandle a = AddStaff({{R, H}, {60, W}, {R, H}});
  PorteeHandle b = AddStaff({{R, H}, {64, W, EvtChaine}, {60, H}, {R, W}});
  PorteeHandle c = AddStaff({{MR, 2 * W}});
  PorteeHandle d = AddStaff({{62, W}, {R, W}});
  CoupeSymbolesAuDebutMesure(score, 1);
  EXPECT_EQ(Contenu(a), (Contenus{{R, H}, {60, H}, {60, H}, {R, H}}));
  EXPECT_EQ(Contenu(c), (Contenus{{MR, W}, {MR, W}}));
  EXPECT_EQ(Contenu(d), (Contenus{{62, W}, {R, W}})) << "nothing crosses the bar line";
  for (PorteeHandle st : {a, c, d}) EXPECT_EQ(Total(st), 2 * W);
  // The long chord member is cut at the bar line; its second part stands alone.
  EXPECT_EQ(Contenu(b), (Contenus{{R, H}, {64, H}, {60, H}, {64, H}, {R, H}}));
  EXPECT_TRUE(Chaine(b, 1));
  EXPECT_FALSE(Chaine(b, 3));
}


// Every event marked: the staff empties at once, as deleting them one by one from the end
// does (each note's time going to the measure rests after it, the trailing ones then dropped).
TEST_F(Suppression, DeletingEveryMarkedEventMatchesDeletingThemOneByOne) {
  const std::vector<std::vector<Evt>> cas = {
      {{60, Q}, {62, Q}, {64, Q}, {65, Q}, {67, Q}, {69, Q}, {71, Q}, {72, Q}},
      {{60, H, EvtChaine}, {64, Q}, {67, Q}, {MR, H}, {72, W}},
      {{60, Q}, {R, Q}, {MR, H}, {MR, W}, {62, H}},
      {{60, Q}, {62, Q}},
      {{MR, W}},
  };
  MakeScore(4);
  for (const std::vector<Evt>& evts : cas) {
    PorteeHandle a = AddStaff({});
    PorteeHandle b = AddStaff({});
    for (const Evt& e : evts) {
      Append(a, e);
      Append(b, e);
    }
    for (int i = 0; i < (*a)->eventCount; ++i) MarqueSymboleASupprimer(a, i);
    EXPECT_EQ(SupprimeSymbolesMarques(a), 0);
    for (int i = (*b)->eventCount - 1; i >= 0; --i) {
      ASSERT_TRUE(SupprimeSymboleBrut(b, std::min(i, (*b)->eventCount - 1)));
    }
    while ((*b)->eventCount >= 2 && Ev(b, (*b)->eventCount - 1).pitch == MR && Ev(b, (*b)->eventCount - 2).pitch == MR) {
      ASSERT_TRUE(SupprimeEvenement(b, (*b)->eventCount - 1));
    }
    if ((*b)->eventCount == 1 && Ev(b, 0).pitch == MR && Ev(b, 0).duration == W) {
      ASSERT_TRUE(SupprimeEvenement(b, 0));
    }
    EXPECT_EQ(Contenu(a), Contenu(b)) << evts.size() << " events";
    EXPECT_EQ((*a)->eventCount, 0);
  }
}

// A staff that keeps an unmarked event takes the one-by-one path and keeps it.
TEST_F(Suppression, AnUnmarkedEventKeepsTheOneByOnePath) {
  MakeScore(1);
  PorteeHandle st = AddStaff({{60, Q}, {62, Q}, {64, Q}, {65, Q}});
  for (int i : {0, 1, 3}) MarqueSymboleASupprimer(st, i);
  EXPECT_EQ(SupprimeSymbolesMarques(st), 0);
  EXPECT_EQ(Contenu(st), (Contenus{{64, Q}, {MR, 3 * Q}}));
}

}  // namespace

namespace {

// One call deletes every marked event even when a deletion moves the later ones (a symbol
// between two notes of a measure is set again at its note's time).
TEST_F(Suppression, OneCallLeavesNoMarkedEventBehind) {
  constexpr int E = Q / 2;
  const std::vector<std::vector<int>> aGarder = {{}, {2}, {4}, {0, 5}, {3}};
  MakeScore(2);
  for (const std::vector<int>& garde : aGarder) {
    PorteeHandle st = AddStaff({{72, Q}, {R, Q}, {62, E}, {-5, 0}, {64, E}, {79, Q}});
    std::vector<int> gardes;
    for (int i = 0; i < (*st)->eventCount; ++i) {
      if (std::find(garde.begin(), garde.end(), i) == garde.end()) {
        MarqueSymboleASupprimer(st, i);
      } else {
        gardes.push_back(Ev(st, i).pitch);
      }
    }
    SupprimeSymbolesMarques(st);
    std::vector<int> restes;
    for (int i = 0; i < (*st)->eventCount; ++i) {
      EXPECT_EQ(Ev(st, i).marks & MarqueASupprimer, 0) << "event " << i << " still marked";
      if (Ev(st, i).pitch != R && Ev(st, i).pitch != MR) restes.push_back(Ev(st, i).pitch);
    }
    EXPECT_EQ(restes, gardes) << garde.size() << " kept";
  }
}

}  // namespace

namespace {

// The records that make the music of a staff, with the flags and the marks.
std::vector<std::vector<int>> Records(PorteeHandle st) {
  std::vector<std::vector<int>> v;
  for (int32_t i = 0; i < (*st)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*st)->events)[i];
    v.push_back({e.pitch, e.duration, e.flags, e.marks, e.writtenPitch, e.objectSlot, e.stemCarrier});
  }
  return v;
}

// Marked single events and whole chords on a staff without measure rests or symbols go in one
// pass; the result, the index given back and the closing rest are those of the deletion one by one
// from the last (whose time goes to the end's measure rest once the end leaves a bar line, that
// rest growing to its measure and the overflow then dropped).
TEST_F(Suppression, OnePassDeletionEndsAsTheOneByOneDeletion) {
  constexpr int E = Q / 2;
  struct Cas {
    std::vector<Evt> evts;
    std::vector<int> marques;
  };
  const std::vector<Cas> cas = {
      // eighths from the middle to the end, and every other one
      {{{60, E}, {62, E}, {64, E}, {65, E}, {67, E}, {69, E}, {71, E}, {72, E}, {74, Q}, {76, Q}, {77, H}}, {3, 4, 5, 6, 7, 8, 9, 10}},
      {{{60, E}, {62, E}, {64, E}, {65, E}, {67, E}, {69, E}, {71, E}, {72, E}, {74, Q}, {76, Q}, {77, H}}, {0, 2, 4, 6, 8}},
      // a staff that ends off a bar line, a chord among the deleted
      {{{60, Q}, {64, H, EvtChaine}, {67, Q}, {62, Q}, {R, E}, {65, E}}, {1, 2, 4}},
      {{{60, Q}, {64, H, EvtChaine}, {67, Q}, {62, Q}, {R, E}, {65, E}}, {1, 2}},
      // more than a measure deleted before the last bars, the beam before cut
      {{{60, H, EvtLigature}, {62, H}, {64, W}, {65, W}, {67, H}, {69, Q}, {71, Q}}, {1, 2, 3}},
      // everything but the first note
      {{{60, Q}, {62, Q}, {64, Q}, {65, Q}, {67, W}}, {1, 2, 3, 4}},
  };
  MakeScore(8);
  for (size_t c = 0; c < cas.size(); ++c) {
    PorteeHandle a = AddStaff({});
    PorteeHandle b = AddStaff({});
    for (const Evt& e : cas[c].evts) {
      Append(a, e);
      Append(b, e);
    }
    for (int i : cas[c].marques) {
      MarqueSymboleASupprimer(a, i);
      MarqueSymboleASupprimer(b, i);
    }
    const uint64_t insertions = InsertionsEvenements();
    const int32_t basA = SupprimeSymbolesMarques(a);
    EXPECT_LE(InsertionsEvenements() - insertions, 1u) << "case " << c << ": one pass, at most the closing rest";
    const int32_t basB = SupprimeSymbolesMarquesUnParUn(b);
    EXPECT_EQ(basA, basB) << "case " << c;
    EXPECT_EQ(Records(a), Records(b)) << "case " << c;
  }
}

// Pseudo-random staves of notes and chords with random marks, in 4/4 and 3/4 bars: the one-pass
// deletion (or the one-by-one path it falls back to for a partly marked chord) ends as the
// deletion one by one does.
TEST_F(Suppression, RandomMarksEndAsTheOneByOneDeletion) {
  constexpr int E = Q / 2;
  MakeScore(40);
  for (int m = 20; m < 40; ++m) Mesure(score, m).tempsDebut = 20 * W + (m - 20) * 3 * Q;
  uint32_t graine = 12345;
  auto tire = [&](uint32_t n) {
    graine = graine * 1103515245u + 12345u;
    return (graine >> 16) % n;
  };
  const int durees[] = {E, Q, Q + E, H, W};
  for (int essai = 0; essai < 40; ++essai) {
    std::vector<Evt> evts;
    int32_t total = 0;
    const int32_t longueur = static_cast<int32_t>(tire(30) + 4) * Q;
    while (total < longueur) {
      const int d = durees[tire(5)];
      if (tire(4) == 0) evts.push_back({static_cast<int>(50 + tire(30)), d + durees[tire(5)], EvtChaine});
      evts.push_back({tire(6) == 0 ? R : static_cast<int>(50 + tire(30)), d, tire(3) == 0 ? EvtLigature : 0});
      total += d;
    }
    PorteeHandle a = AddStaff({});
    PorteeHandle b = AddStaff({});
    for (const Evt& e : evts) {
      Append(a, e);
      Append(b, e);
    }
    const uint32_t part = tire(4) + 1;
    for (int i = 0; i < (*a)->eventCount; ++i) {
      if (tire(part + 1) != 0) continue;
      MarqueSymboleASupprimer(a, i);
      MarqueSymboleASupprimer(b, i);
    }
    const int32_t basA = SupprimeSymbolesMarques(a);
    const int32_t basB = SupprimeSymbolesMarquesUnParUn(b);
    EXPECT_EQ(basA, basB) << "trial " << essai;
    EXPECT_EQ(Records(a), Records(b)) << "trial " << essai;
  }
}

}  // namespace
