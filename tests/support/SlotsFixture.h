// Score fixture whose staves may own object slots, freed with them.
#pragma once

#include "engine/score/ObjetsPortee.h"
#include "support/ScoreFixture.h"

class SlotsFixture : public ScoreFixture {
 protected:
  // A staff of one chord of the given pitches (quarter notes), then a rest.
  PorteeHandle Accord(std::initializer_list<int> pitches) {
    if (score == nullptr) MakeScore(2);
    std::vector<Evt> v;
    size_t i = 0;
    for (int p : pitches) v.push_back({p, 40320, ++i < pitches.size() ? EvtChaine : 0});
    PorteeHandle staff = AddStaff();
    for (const Evt& e : v) Append(staff, e);
    Append(staff, {-1, 40320});
    return staff;
  }

  void TearDown() override {
    for (PorteeHandle s : staves) LibereObjetsPortee(s);
    ScoreFixture::TearDown();
  }
};
