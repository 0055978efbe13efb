// The player's transpositions: requests that wait for the document and apply once.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "player/GluePlayer.h"
#include "support/ProgrammeTessaro.h"

namespace {

class TranspositionPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(400, 500);
  }
  int PremiereHauteur() {
    if (p->document == nullptr) return -999;
    PorteeHandle staff = (*p->document->currentScore)->staves[0];
    return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[0].pitch;
  }
};

TEST_F(TranspositionPlayer, RequestsWaitForTheNextLoadAndApplyOnce) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
  ASSERT_EQ(PremiereHauteur(), 60);
  PlugInDisposeDoc(p);
  for (int i = 0; i < 3; ++i) PlugInTransposePartition(p, -1);
  EXPECT_EQ(p->transposeRequest, -3);
  EXPECT_EQ(p->transposeApplied, 0);
  ASSERT_TRUE(EnsureDocument(p));
  EXPECT_EQ(PremiereHauteur(), 57);
  EXPECT_EQ(p->transposeApplied, -3);
  // An equal request leaves the score; a large one goes in steps of an octave at most.
  AppliqueTranspositionPartition(p);
  EXPECT_EQ(PremiereHauteur(), 57);
  p->busy = 1;
  PlugInTransposePartition(p, 25);
  EXPECT_EQ(PremiereHauteur(), 57 + 25);
  EXPECT_EQ(p->transposeApplied, 22);
  // The instruments' transposition stays within an octave.
  PlugInTranspose(p, 40);
  EXPECT_EQ(p->instrumentTransposeRequest, 12);
  EXPECT_EQ(p->instrumentTransposeApplied, 12);
  p->busy = 0;
}

}  // namespace
