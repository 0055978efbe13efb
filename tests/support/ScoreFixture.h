// Small scores for the score-model tests: a score handle with a 4/4 measure
// table and staves with plain event arrays, freed at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ModelObservers.h"

struct Evt {
  int pitch;
  int duration;
  int flags = 0;
};

class ScoreFixture : public ::testing::Test {
 protected:
  PartitionHandle score = nullptr;
  std::vector<PorteeHandle> staves;

  // These tests edit without strict measures unless they switch them on.
  ScoreFixture() { SetEditeMesureStrict(false); }

  // A score of `mesures` 4/4 measures, without staves.
  void MakeScore(int mesures) {
    bool tableMade = false;
    score = testsupport::NewScoreOfMeasures(static_cast<int16_t>(mesures), &tableMade);
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(tableMade);
  }

  PorteeHandle AddStaff(std::initializer_list<Evt> evts = {}, int32_t kind = 0) {
    PorteeHandle staff = testsupport::NewScoreStaff(score, kind);
    for (const Evt& e : evts) Append(staff, e);
    staves.push_back(staff);
    PorteeHandle* list = reinterpret_cast<PorteeHandle*>(
        IxelNewPtrClear(static_cast<int32_t>(staves.size() * sizeof(PorteeHandle)), FourCC("T060")));
    for (size_t i = 0; i < staves.size(); i++) list[i] = staves[i];
    if ((*score)->staves) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->staves));
    (*score)->staves = list;
    (*score)->staffCount = static_cast<int16_t>(staves.size());
    return staff;
  }

  static void Append(PorteeHandle staff, const Evt& e) {
    int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    EvenementRecord& r = Ev(staff, i);
    InitSymbole(&r, e.pitch, e.duration);
    if (e.pitch == HauteurSilenceMesure) r.writtenPitch = 0xFE;
    r.flags = static_cast<uint8_t>(e.flags);
  }

  static EvenementRecord& Ev(PorteeHandle staff, int32_t i) {
    return reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
  }

  // The first `count` 4/4 bars 200 units apart at 100 %: header 30 (parts 10 and 12), notes
  // 160, trailing 10.
  void MesuresRegulieres(int count) {
    for (int i = 0; i < count; ++i) {
      MesureRecord& m = Mesure(score, i);
      m.tempsDebut = i * 161280;
      m.xDebut = 200 * i;
      m.largeurActions = 10;
      m.largeurZoneDebut = 12;
      m.decalageNotes = 30;
      m.largeurNotes = 160;
      m.espaceFin = 10;
      m.largeurTotale = 200;
      m.echelleNotes = 1000.0f;
    }
  }

  static MesureRecord& Mesure(PartitionHandle s, int32_t i) {
    return reinterpret_cast<MesureRecord*>(*(*s)->measureTables[0])[i];
  }

  // Pitches and durations of a staff, to compare with a table of expected events.
  static std::vector<std::pair<int, int>> Contenu(PorteeHandle staff) {
    std::vector<std::pair<int, int>> v;
    for (int32_t i = 0; i < (*staff)->eventCount; i++) v.emplace_back(+Ev(staff, i).pitch, +Ev(staff, i).duration);
    return v;
  }

  void TearDown() override {
    for (PorteeHandle s : staves) {
      IxelDisposeHandle((*s)->events);
      IxelDisposeHandle(reinterpret_cast<Handle>(s));
    }
    if (score) {
      if ((*score)->staves) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->staves));
      for (Handle h : (*score)->measureTables) IxelDisposeHandle(h);
      IxelDisposeHandle(reinterpret_cast<Handle>(score));
    }
    SetEditeMesureStrict(false);
  }
};

using Contenus = std::vector<std::pair<int, int>>;
