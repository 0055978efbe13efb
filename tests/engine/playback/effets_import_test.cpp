// The default effects of an imported score: a preset named by each staff's sound, and the
// document's fixed post-processing settings.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EffetsFX.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class EffetsImport : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's data
    MakeScore(4);
    (*score)->document = &doc;
  }
  void TearDown() override {
    for (PorteeHandle s : staves) LibereFXPortee(s);
    if ((*score)->instruments) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    (*score)->instruments = nullptr;
    (*score)->document = nullptr;
    ScoreFixture::TearDown();
  }
  // Instrument slots of the given sound numbers.
  void Sons(std::initializer_list<int32_t> numeros) {
    const int16_t n = static_cast<int16_t>(numeros.size());
    auto* slots = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord) * n), FourCC("inst")));
    int16_t i = 0;
    for (int32_t s : numeros) {
      slots[i].numero = s;
      slots[i++].enService = 1;
    }
    (*score)->instruments = slots;
    (*score)->instrumentCount = n;
  }
  PorteeHandle Portee(int16_t instrument) {
    PorteeHandle s = AddStaff();
    (*s)->instrumentIndex = instrument;
    return s;
  }
};

TEST_F(EffetsImport, EachStaffGetsThePresetOfItsSound) {
  Sons({0, 12000, 3300});  // a piano, a sound effect (no preset), a bass
  PorteeHandle piano = Portee(0), effet = Portee(1), sans = Portee(-1), basse = Portee(2);
  AppliqueEffetsImport(score, false);
  ASSERT_EQ(NbFX(piano), 1);
  const ObjetFX* fx = GetFX(piano, 0);
  EXPECT_STREQ(fx->Title, "Reverb");
  EXPECT_EQ(fx->paramFx.ReverbType, 4);
  EXPECT_EQ(fx->paramFx.ReverbTime, 3000);
  // Keys the preset leaves out are 0, not the defaults of a new record.
  EXPECT_EQ(fx->paramFx.FixedResonatorFrequency, 0);
  EXPECT_EQ(fx->AreaLeft, 0);
  EXPECT_EQ(fx->AreaRight, 215000);
  EXPECT_EQ(fx->AreaTop, -59);
  EXPECT_EQ(fx->AreaBottom, -27);
  EXPECT_EQ(fx->shown, 0);
  EXPECT_EQ(NbFX(effet), 0);
  EXPECT_EQ(NbFX(sans), 0);
  ASSERT_EQ(NbFX(basse), 1);  // the staves after one without a preset are still handled
  EXPECT_EQ(GetFX(basse, 0)->paramFx.EqualizerType, 2);
  EXPECT_EQ(doc.fichier.postTraitement.Volume, 0);  // without the flag: left alone
}

TEST_F(EffetsImport, ThePostProcessingSettingsChangeEvenWithoutPresets) {
  PorteeHandle s = Portee(-1);
  doc.fichier.postTraitement.NoiseRedDepth = 77;
  doc.fichier.postTraitement.IsNoiseRed = 1;
  AppliqueEffetsImport(score, true);
  EXPECT_EQ(NbFX(s), 0);
  const ReglagesPostTraitement& r = doc.fichier.postTraitement;
  EXPECT_EQ(r.Volume, 64);
  EXPECT_EQ(r.IsReverb, 1);
  EXPECT_EQ(r.DelayReverb, 100);
  EXPECT_EQ(r.DepthReverb, 2830);
  EXPECT_EQ(r.IsSurround, 1);
  EXPECT_EQ(r.DelaySurround, 15);
  EXPECT_EQ(r.DepthSurround, 9999);
  EXPECT_EQ(r.IsNoiseRed, 0);
  EXPECT_EQ(r.IsBassBoost, 0);
  EXPECT_EQ(r.IsAgc, 1);
  EXPECT_EQ(r.NoiseRedDepth, 77);  // the other fields keep their values
}

}  // namespace
