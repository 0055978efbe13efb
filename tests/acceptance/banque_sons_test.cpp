// The sound base on a new user's first and second start: the first copies the installed
// "Lumo.sdb" into the user's sound folder, writes its cache and says so in the journal; the
// second reads the cache, which stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

TEST_F(Acceptance, TheFirstStartInstallsTheSoundBaseAndTheSecondReadsItsCache) {
  if (!fs::exists(testsupport::BinaryDir() + "/resources/ZOVurev/Lumo.sdb/Lumo.rsr"))
    GTEST_SKIP() << "the build has no sound base (install timgm6mb-soundfont and rebuild)";
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string sons = s.p.DossierUtilisateur() + "/ZOVurev";
  const std::string cache = sons + "/Cache/Lumo-FileCache.dat";
  std::string journal = s.p.TexteErreurs();
  EXPECT_NE(journal.find("InstalleBase : [Lumo.sdb] ok"), std::string::npos) << journal;
  EXPECT_NE(journal.find("/Lumo.sdb] Success"), std::string::npos) << journal;
  EXPECT_TRUE(fs::exists(sons + "/Lumo.sdb/Lumo.rsr"));
  EXPECT_TRUE(fs::exists(sons + "/Lumo.sdb/Family00.rsl"));
  ASSERT_TRUE(fs::exists(cache));
  const testsupport::Bytes premier = testsupport::ReadFile(cache);
  ASSERT_GE(premier.size(), 6u);
  EXPECT_EQ(premier[0], 0x70);
  EXPECT_EQ(premier[1], 0x09);
  const auto date = fs::last_write_time(cache);
  s.Quitte();

  Seance deux;
  deux.p.racine = s.p.Maison();
  ASSERT_TRUE(deux.Demarre()) << deux.p.TexteErreurs();
  journal = deux.p.TexteErreurs();
  EXPECT_EQ(journal.find("InstalleBase : ["), std::string::npos) << "copied again:\n" << journal;
  EXPECT_NE(journal.find("/Lumo.sdb] Success"), std::string::npos) << journal;
  EXPECT_EQ(testsupport::ReadFile(cache), premier);
  EXPECT_EQ(fs::last_write_time(cache), date);
  deux.Quitte();
}

}  // namespace
}  // namespace acceptance
