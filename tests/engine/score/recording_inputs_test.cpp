#include <gtest/gtest.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/devices/Recording.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "toolkit/memory/IxelMemory.h"

// The counters run for the whole program: each test counts from its own start.
TEST(RecordingInputs, MidiOpenedTwiceSharesOneDriver) {
  const int32_t ouvertures = GetNbOuverturesEntrees(), fermetures = GetNbFermeturesEntrees();
  PiloteEntree* a = OuvreEntreeEnregistrement(EntreeMidi, false);
  ASSERT_NE(a, nullptr);
  PiloteEntree* b = OuvreEntreeEnregistrement(EntreeMidi, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 2);
  EXPECT_EQ(GetNbOuverturesEntrees() - ouvertures, 1);
  PiloteEntree* audio = OuvreEntreeEnregistrement(5, false);
  EXPECT_NE(audio, a);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), audio);

  FermeEntreeEnregistrement(b);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), a);
  EXPECT_EQ(GetNbFermeturesEntrees() - fermetures, 0);
  FermeEntreeEnregistrement(a);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(GetNbFermeturesEntrees() - fermetures, 1);
  FermeEntreeEnregistrement(nullptr);
  FermeEntreeEnregistrement(audio);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), nullptr);
}

TEST(RecordingInputs, FailedOpenWarnsUnlessQuiet) {
  const int32_t avertissements = GetNbAvertissements();
  SetOuvertureEntreesReussit(false);
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeMidi, true), nullptr);
  EXPECT_EQ(GetNbAvertissements() - avertissements, 0);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeAudio, false), nullptr);
  EXPECT_EQ(GetNbAvertissements() - avertissements, 1);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), nullptr);
  SetOuvertureEntreesReussit(true);
}

TEST(RecordingInputs, ForcedCloseKeepsTheDriverForItsUsers) {
  const int32_t fermetures = GetNbFermeturesEntrees();
  ForceFermeEntreeMidi();  // not open: nothing
  EXPECT_EQ(GetNbFermeturesEntrees() - fermetures, 0);
  PiloteEntree* a = OuvreEntreeEnregistrement(EntreeMidi, false);
  PiloteEntree* b = OuvreEntreeEnregistrement(EntreeMidi, false);
  ForceFermeEntreeMidi();
  EXPECT_EQ(GetNbFermeturesEntrees() - fermetures, 1);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(a->refCount, 2);  // still readable by its users
  PiloteEntree* c = OuvreEntreeEnregistrement(EntreeMidi, false);
  EXPECT_NE(c, a);
  FermeEntreeEnregistrement(a);
  FermeEntreeEnregistrement(b);  // frees it without closing it twice
  EXPECT_EQ(GetNbFermeturesEntrees() - fermetures, 1);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), c);
  FermeEntreeEnregistrement(c);
  EXPECT_EQ(GetNbFermeturesEntrees() - fermetures, 2);
}
