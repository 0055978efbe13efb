// The effect programs of a score's staves: the instrument's settings at 0, then each effect
// object at its time in play order.
#include "engine/playback/EffetsCanaux.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/editing/EffetsPortees.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/InstrumentRecord.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class EffetsCanauxProgrammes : public ScoreFixture {};

TEST_F(EffetsCanauxProgrammes, TheInstrumentComesFirstThenTheObjectsInTimeOrder) {
  MakeScore(4);
  PorteeHandle staff = AddStaff({{60, 40320}});
  PorteeHandle autre = AddStaff({{62, 40320}});
  auto instrument = std::make_unique<InstrumentRecord>();
  std::memset(instrument.get(), 0, sizeof *instrument);
  instrument->FXProcessor.ReverbType = 4;
  (*staff)->instrument = instrument.get();
  struct Objet {
    int32_t debut;
    int32_t flanger;
  };
  for (const Objet& o : {Objet{3 * 161280 + 100, 2}, Objet{-50, 3}, Objet{161280, 1}, Objet{9 * 161280, 2}}) {
    const int16_t k = AjouteFX(staff);
    ASSERT_GE(k, 0);
    ObjetFX* fx = GetFX(staff, k);
    InitFX(fx);
    fx->AreaLeft = o.debut;
    fx->paramFx.FlangerType = o.flanger;
  }
  ProgrammesEffetsPartition p{};
  ASSERT_TRUE(PrepareProgrammesEffets(score, &p));
  ASSERT_EQ(p.nbPortees, 2);
  const ProgrammeEffetsPortee& a = p.programmes[0];
  // An object past the last measure is not played; a negative start counts as 0.
  ASSERT_EQ(a.nb, 4);
  EXPECT_EQ(a.temps[0], 0);
  EXPECT_EQ(a.reglages[0].ReverbType, 4);
  EXPECT_EQ(a.temps[1], 0);
  EXPECT_EQ(a.reglages[1].FlangerType, 3);
  EXPECT_EQ(a.temps[2], 161280);
  EXPECT_EQ(a.reglages[2].FlangerType, 1);
  EXPECT_EQ(a.temps[3], 3 * 161280 + 100);
  EXPECT_EQ(p.programmes[1].nb, 0);
  LibereProgrammesEffets(&p);
  EXPECT_EQ(p.programmes, nullptr);
  (*staff)->instrument = nullptr;
  IxelDisposeHandle((*staff)->effects);
  (*staff)->effects = nullptr;
  (*staff)->effectCount = 0;
  (void)autre;
}

}  // namespace
