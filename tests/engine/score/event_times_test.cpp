/*
 * Checks how a staff's events get their start times and how an event is found again from a time or
 * a measure. A start is the running sum of the durations before it, stored in the event once
 * computed, with -1 for unknown. Lookups fill in starts as needed and remember their last position
 * in the staff, so an edit must invalidate from the changed event on. The tests compare cold,
 * filled and partly invalidated caches, in ticks where a quarter note is 40320 and a 4/4 measure
 * 161280.
 */
#include <gtest/gtest.h>

#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"

class TempsEvenements : public ScoreFixture {};

TEST_F(TempsEvenements, StartsFillForwardFromTheNearestKnownStart) {
  MakeScore(4);
  PorteeHandle st = AddStaff({{60, 40320}, {64, 20160, EvtChaine}, {67, 20160}, {-1, 80640}, {62, 161280}});
  for (int i = 0; i < 5; i++) EXPECT_EQ(+Ev(st, i).cachedStart, -1);
  EXPECT_EQ(GetDebutEvenement(st, 4), 141120);
  // Event 1 is chained to event 2, so both start at 40320 and the time moves on once for the pair:
  // 40320 + 20160 = 60480, then + 80640 = 141120.
  int32_t attendus[] = {0, 40320, 40320, 60480, 141120};
  for (int i = 0; i < 5; i++) EXPECT_EQ(+Ev(st, i).cachedStart, attendus[i]) << i;
  EXPECT_EQ(GetDebutEvenement(st, 5), 302400);  // past the end: the end
  EXPECT_EQ(GetDebutEvenement(st, 99), 302400);
  EXPECT_EQ(GetDebutEvenement(st, -3), 0);

  InvalideDebutsEvenements(st, 2);
  EXPECT_EQ(+Ev(st, 1).cachedStart, 40320);  // before the index: kept
  EXPECT_EQ(+Ev(st, 2).cachedStart, -1);
  // The fill resumes from event 1, the nearest start still known.
  EXPECT_EQ(GetDebutEvenement(st, 3), 60480);
  EXPECT_EQ(+Ev(st, 4).cachedStart, -1);  // later unknown starts stay unknown

  // Invalidating from 0 forces event 0 back to 0, whatever it held.
  InvalideDebutsEvenements(st, 0);
  // Planted after the invalidation: if the lookup trusted it, event 3 would come out at 61035.
  Ev(st, 0).cachedStart = 555;
  EXPECT_EQ(GetDebutEvenement(st, 3), 60480);
  EXPECT_EQ(+Ev(st, 0).cachedStart, 0);

  RecalculeDebutsEvenements(st);
  for (int i = 0; i < 5; i++) EXPECT_EQ(+Ev(st, i).cachedStart, attendus[i]) << i;
  EXPECT_EQ(GetMesureEvenement(st, 4), 0);
  EXPECT_EQ(GetMesureEvenement(st, 5), 1);
}

TEST_F(TempsEvenements, LookupAnswersAtAndInsideEvents) {
  MakeScore(4);
  PorteeHandle st = AddStaff({{60, 40320}, {64, 20160, EvtChaine}, {67, 20160}, {-1, 80640}, {62, 161280}});
  // at is the first event starting at or after t, and the event count when there is none; at2 is
  // the index before it, never below 0. For 50000 that gives 3 and 2, the second being the last
  // note of the chord.
  struct Cas {
    int32_t t;
    int32_t at, at2, trouve;
  } cas[] = {
      {0, 0, 0, 0},           {40320, 1, 0, 40320},   {30000, 1, 0, 40320},  // inside event 0
      {50000, 3, 2, 60480},   {60480, 3, 2, 60480},   {120960, 4, 3, 141120},
      {141120, 4, 3, 141120}, {200000, 5, 4, 302400}, {302400, 5, 4, 302400},
      {900000, 5, 4, 302400},
      {10, 1, 0, 40320},      {-7, 0, 0, 0},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(GetEvenementAtTemps(st, c.t), c.at) << c.t;
    EXPECT_EQ(GetDebutEvenementTrouve(), c.trouve) << c.t;
    EXPECT_EQ(GetEvenementAtTemps2(st, c.t), c.at2) << c.t;
  }
  // The same answers with every start unknown and a stale cache.
  for (const Cas& c : cas) {
    InvalideDebutsEvenements(st, 0);
    EXPECT_EQ(GetEvenementAtTemps(st, c.t), c.at) << c.t;
  }
  // And after any other lookup, earlier or later, in both lookups.
  for (const Cas& avant : cas)
    for (const Cas& c : cas) {
      // The first lookup leaves the cached position at another time, so each pair makes the second
      // one move forward, backward or not at all from there.
      GetEvenementAtTemps(st, avant.t);
      EXPECT_EQ(GetEvenementAtTemps(st, c.t), c.at) << avant.t << " then " << c.t;
      EXPECT_EQ(GetDebutEvenementTrouve(), c.trouve) << avant.t << " then " << c.t;
      GetEvenementAtTemps(st, avant.t);
      EXPECT_EQ(GetEvenementAtTemps2(st, c.t), c.at2) << avant.t << " then " << c.t;
    }
}

TEST_F(TempsEvenements, MeasureRestKeepsTimesMoreThanASixtyFourthBeforeItsEnd) {
  MakeScore(4);
  for (int32_t kind : {0, static_cast<int32_t>(TypePorteeBatterie)}) {
    PorteeHandle st = AddStaff({{60, 40320}, {-2, 120960}, {62, 40320}}, kind);
    bool regle = kind != TypePorteeBatterie;
    struct Cas {
      int32_t t;
      int32_t at, at2;  // with the measure-rest rule
      int32_t trouve;
    } cas[] = {
        {41000, 1, 0, 40320},
        {161280 - 2521, 1, 0, 40320},
        {161280 - 2520, 2, 1, 161280},  // within a sixty-fourth of the end
        {161280 - 100, 2, 1, 161280},
    };
    for (const Cas& c : cas) {
      GetEvenementAtTemps(st, 302400);  // the lookup comes back from the end
      int32_t at = GetEvenementAtTemps(st, c.t);
      // Read before the next lookup, because the getter takes no argument and reports on the
      // lookup just made.
      int32_t trouve = GetDebutEvenementTrouve();
      int32_t at2 = GetEvenementAtTemps2(st, c.t);
      if (regle) {
        EXPECT_EQ(at, c.at) << c.t;
        EXPECT_EQ(trouve, c.trouve) << c.t;
        EXPECT_EQ(at2, c.at2) << c.t;
      } else {
        EXPECT_EQ(at, 2) << c.t;
        EXPECT_EQ(at2, 1) << c.t;
      }
    }
  }
}

TEST_F(TempsEvenements, LookupCacheSurvivesEditsBehindIt) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  GetEvenementAtTemps(st, 80640);
  EXPECT_EQ((*st)->lookupCacheIndex, 2);
  EXPECT_EQ((*st)->lookupCacheTime, 80640);
  InvalideDebutsEvenements(st, 2);
  EXPECT_EQ((*st)->lookupCacheIndex, 2);
  // Event 2's start depends on event 1's duration, so the remembered position is dropped, whereas
  // a change from event 2 on leaves it valid.
  InvalideDebutsEvenements(st, 1);
  EXPECT_EQ((*st)->lookupCacheIndex, 0);
  EXPECT_EQ((*st)->lookupCacheTime, 0);
  EXPECT_EQ((*st)->cachedEndTime, -1);
}

TEST_F(TempsEvenements, EventsOfMeasuresAndCopies) {
  MakeScore(3);
  PorteeHandle st = AddStaff({{60, 161280}, {62, 80640}, {64, 80640}, {65, 161280}});
  EXPECT_EQ(GetEvenementDebutMesure(score, st, 1), 1);
  EXPECT_EQ(GetEvenementDebutMesure(score, st, 2), 3);
  int32_t premier = -1, fin = -1;
  EXPECT_EQ(GetPlageEvenementsMesures(score, st, 1, 0, &premier, &fin), 3);
  EXPECT_EQ(premier, 1);
  // With 1 as fourth argument the range 1 to 3 grows by one place at both ends; the end index is
  // exclusive.
  GetPlageEvenementsMesures(score, st, 1, 1, &premier, &fin);
  EXPECT_EQ(premier, 0);
  EXPECT_EQ(fin, 4);
  GetPlageEvenementsMesures(score, st, -1, 0, &premier, &fin);
  EXPECT_EQ(premier, 0);
  EXPECT_EQ(fin, 4);

  EvenementRecord e{};
  EXPECT_TRUE(CopieEvenement(st, 2, &e));
  EXPECT_EQ(e.pitch, 64);
  EXPECT_FALSE(CopieEvenement(st, 4, &e));
  Ev(st, 1).flags |= EvtLigature;
  EXPECT_TRUE(EstEvenementLigature(st, 1));
  // Event 2 carries no flag itself: the flag on event 1 ties it to the event after it.
  EXPECT_TRUE(EstEvenementLigature(st, 2));
  EXPECT_FALSE(EstEvenementLigature(st, 3));
  EXPECT_FALSE(EstEvenementLigature(st, 0));
}
