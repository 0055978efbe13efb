// Scores for the link, rule and text-block tests: the score fixture with staff
// indexes set and every slot, rule, text block and instrument freed at the end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "support/ScoreFixture.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesPortee.h"

class LinksFixture : public ScoreFixture {
 protected:
  PorteeHandle Staff(std::initializer_list<Evt> evts = {}, int32_t kind = 0) {
    PorteeHandle s = AddStaff(evts, kind);
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    return s;
  }

  // Outgoing and incoming ids of symbol n in a set, with the partner staff indexes.
  struct Ends {
    int32_t out, outStaff, in, inStaff;
    bool operator==(const Ends&) const = default;
  };
  static Ends EndsOf(PorteeHandle staff, int32_t n, int16_t set = JeuLiaisons) {
    PorteeHandle a = nullptr, b = nullptr;
    Ends e{};
    e.out = GetLiaisonDebut(staff, n, &a, set);
    e.in = GetLiaisonFin(staff, n, &b, set);
    e.outStaff = a ? (*a)->index : -1;
    e.inStaff = b ? (*b)->index : -1;
    return e;
  }

  // Writes both ends of a link the way the file reader does.
  static void Link(PorteeHandle a, int32_t i, PorteeHandle b, int32_t j, int32_t id,
                   int16_t set = JeuLiaisons) {
    SetLiaisonDebut(a, i, id, b, set);
    SetLiaisonFin(b, j, id, a, set);
  }

  void TearDown() override {
    for (PorteeHandle s : staves) {
      LibereObjetsPortee(s);
      DisposeTextBlocks(s);
      LibereLoisPortee(s);
      LibereReglagesPortee(s);
    }
    if (score && (*score)->instruments) {
      IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
      (*score)->instruments = nullptr;
    }
    LibereTableIdsLiaisons();
    ScoreFixture::TearDown();
  }
};
