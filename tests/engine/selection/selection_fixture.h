// Scores for the selection and clipboard tests: shown, indexed staves and an active
// range selection, with a document around the score for the undoable commands.
#pragma once

#include "engine/links/ScoreLinks.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/score/Document.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "tests/engine/links/links_fixture.h"
#include "toolkit/scrap/IxelScrap.h"

constexpr int kQ = 40320;   // quarter
constexpr int kE = 20160;   // eighth
constexpr int kS = 10080;   // sixteenth
constexpr int kW = 161280;  // whole
constexpr int kH = 80640;   // half

class SelectionFixture : public LinksFixture {
 protected:
  DocumentPartition doc{};

  void SetUp() override {
    MakeScore(8);
    doc.currentScore = score;
    FiltreContenuPressePapiers = 0xFFFF;
    ZeroScrap();
  }
  // A fresh score, for tests that run several cases.
  void Reset() {
    TearDown();
    staves.clear();
    score = nullptr;
    SetUp();
  }

  PorteeHandle Shown(std::initializer_list<Evt> evts = {}, int32_t kind = 0) {
    PorteeHandle s = Staff(evts, kind);
    (*s)->shown = 1;
    return s;
  }

  void Select(int first, int last, int32_t start, int32_t end) {
    PartitionRecord* p = *score;
    p->firstSelectedStaff = first;
    p->lastSelectedStaff = last;
    p->selectionStart = start;
    p->selectionEnd = end;
    p->selectionShown = 1;
    p->selectionKind = 0;
  }

  // Pitch, duration and start of each symbol.
  static std::vector<std::tuple<int, int, int>> Placed(PorteeHandle staff) {
    std::vector<std::tuple<int, int, int>> v;
    for (int32_t i = 0; i < (*staff)->eventCount; i++)
      v.emplace_back(+Ev(staff, i).pitch, +Ev(staff, i).duration, GetDebutEvenement(staff, i));
    return v;
  }
};

using Placements = std::vector<std::tuple<int, int, int>>;
