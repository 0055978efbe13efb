#include <gtest/gtest.h>

#include "app/shell/ShellDialogs.h"
#include "engine/devices/Recording.h"
#include "engine/score/EntreesEnregistrement.h"
#include "toolkit/memory/IxelMemory.h"

TEST(RecordingInputs, MidiOpenedTwiceSharesOneDriver) {
  PiloteEntree* a = OuvreEntreeEnregistrement(EntreeMidi, false);
  ASSERT_NE(a, nullptr);
  PiloteEntree* b = OuvreEntreeEnregistrement(EntreeMidi, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 2);
  EXPECT_EQ(GetNbOuverturesEntrees(), 1);
  PiloteEntree* audio = OuvreEntreeEnregistrement(5, false);
  EXPECT_NE(audio, a);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), audio);

  FermeEntreeEnregistrement(b);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), a);
  EXPECT_EQ(GetNbFermeturesEntrees(), 0);
  FermeEntreeEnregistrement(a);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(GetNbFermeturesEntrees(), 1);
  FermeEntreeEnregistrement(nullptr);
  FermeEntreeEnregistrement(audio);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), nullptr);
}

TEST(RecordingInputs, FailedOpenWarnsUnlessQuiet) {
  SetOuvertureEntreesReussit(false);
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeMidi, true), nullptr);
  EXPECT_EQ(GetNbAvertissements(), 0);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeAudio, false), nullptr);
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), nullptr);
  SetOuvertureEntreesReussit(true);
}

TEST(RecordingInputs, ForcedCloseKeepsTheDriverForItsUsers) {
  ForceFermeEntreeMidi();  // not open: nothing
  EXPECT_EQ(GetNbFermeturesEntrees(), 0);
  PiloteEntree* a = OuvreEntreeEnregistrement(EntreeMidi, false);
  PiloteEntree* b = OuvreEntreeEnregistrement(EntreeMidi, false);
  ForceFermeEntreeMidi();
  EXPECT_EQ(GetNbFermeturesEntrees(), 1);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(a->refCount, 2);  // still readable by its users
  PiloteEntree* c = OuvreEntreeEnregistrement(EntreeMidi, false);
  EXPECT_NE(c, a);
  FermeEntreeEnregistrement(a);
  FermeEntreeEnregistrement(b);  // frees it without closing it twice
  EXPECT_EQ(GetNbFermeturesEntrees(), 1);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), c);
  FermeEntreeEnregistrement(c);
  EXPECT_EQ(GetNbFermeturesEntrees(), 2);
}
