// The backup and restore of a user space against the loopback peer: the blocks asked and
// sent, a short block, a refused block, and the peer's real tar.gz checked by gzip and tar.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/DrelSauvegarde.h"
#include "support/FilesAndPrograms.h"
#include "support/PairDrel.h"
#include "support/TempFolder.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace drel_sauvegarde_test {

// Global because the collapse hook set in SetUp is a lambda without captures and can reach nothing
// else. SetUp empties it, so each test counts only its own reports.
std::vector<std::string> gRapports;

// The fixed seed gives the same bytes on each run, and the tests use different seeds so that one
// content cannot pass for another. Zero bytes can occur, so the result has to be handled by its
// length and not as a C string.
std::string Octets(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(g());
  return s;
}

struct DrelSauvegarde : ::testing::Test {
  testsupport::PairDrel peer;
  testsupport::TempFolder dossier;
  // Read while the fixture is constructed, before SetUp changes anything, so TearDown can put the
  // previous hooks back.
  IxelAppHooks garde = IxelHooks();
  int16_t ressources = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw"}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    gRapports.clear();
    // Starts from a copy of the saved hooks, so only the collapse report is diverted and the
    // others go on as before.
    IxelAppHooks h = garde;
    h.collapse = [](const char* m) { gRapports.push_back(m); };
    InstallIxelHooks(h);
    ResetServicesDialogues();
  }
  void TearDown() override {
    InstallIxelHooks(garde);
    CloseResFile(ressources);
  }
  // The requests of one action, their pairs as the peer logged them.
  std::vector<std::string> Requetes(const std::string& action) const {
    std::vector<std::string> out;
    // The log is searched as text, and the searched string includes the closing quote of the
    // action. Asking for "setuserspace" therefore does not also count "setuserspacepart".
    for (const std::string& r : peer.Requetes())
      if (r.find("\"action\": \"" + action + "\"") != std::string::npos) out.push_back(r);
    return out;
  }
};

TEST_F(DrelSauvegarde, AnEmptySpaceWritesNoFile) {
  const std::string cible = dossier.File("space.tgz");
  // Having nothing to save counts as success: the call returns true after a single request and
  // creates no file.
  EXPECT_TRUE(DownloadSiteUserSpace(0, cible.c_str()));
  EXPECT_FALSE(FileExists(cible.c_str()));
  EXPECT_EQ(Requetes("getuserspacepart").size(), 1u);
}

TEST_F(DrelSauvegarde, FiveMebibytesComeInThreeBlocks) {
  // 5 << 20 is 5242880 bytes: two blocks of 2097152 and a last one of 1048576.
  const std::string octets = Octets(5 << 20, 1);
  testsupport::WriteFileText(peer.Fichier("backup.bin"), octets);
  const std::string cible = dossier.File("space.tgz");
  ASSERT_TRUE(DownloadSiteUserSpace(0, cible.c_str()));
  EXPECT_EQ(testsupport::ReadFileText(cible), octets);
  const std::vector<std::string> r = Requetes("getuserspacepart");
  // One "init" request comes first, then the three blocks.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NE(r[0].find(R"([["init", "1"]])"), std::string::npos);
  EXPECT_NE(r[1].find(R"([["start", "0"], ["size", "2097152"]])"), std::string::npos) << r[1];
  EXPECT_NE(r[2].find(R"([["start", "2097152"], ["size", "2097152"]])"), std::string::npos) << r[2];
  EXPECT_NE(r[3].find(R"([["start", "4194304"], ["size", "1048576"]])"), std::string::npos) << r[3];
  EXPECT_TRUE(gRapports.empty());
}

TEST_F(DrelSauvegarde, AShortBlockFailsAndLeavesNoFile) {
  testsupport::WriteFileText(peer.Fichier("backup.bin"), Octets(3 << 20, 2));
  // The space holds 3145728 bytes, so after a first block of 2097152 the second should bring
  // 1048576. This one is a single byte less.
  const std::string court = Octets(1048575, 3);
  Handle b = Base64EncodeToHandle(court.data(), static_cast<long>(court.size()));
  // The encoded text is copied as a C string before the handle is released, so it must end in a
  // zero byte.
  const std::string texte(*b);
  DisposeHandle(b);
  // The "when" condition limits the scripted reply to the second block, and the first still comes
  // from backup.bin. In the raw string \n stays as two characters, which the JSON script then
  // reads as a line end.
  peer.Script(R"([{"action": "getuserspacepart", "when": {"start": "2097152"}, "reply": "result{yes}\nparam{)" + texte +
              R"(}\n"}])");
  const std::string cible = dossier.File("space.tgz");
  EXPECT_FALSE(DownloadSiteUserSpace(0, cible.c_str()));
  EXPECT_FALSE(FileExists(cible.c_str()));
  // One good block has already arrived when the failure occurs, so a partly written file left
  // behind would be found here.
  EXPECT_FALSE(FileExists((cible + ".part").c_str()));
  // The failure is told twice: once in the technical report caught by the hook, and once in the
  // warning meant for the user.
  ASSERT_EQ(gRapports.size(), 1u);
  EXPECT_EQ(gRapports[0], "DownloadSiteUserSpace: error : bad block size");
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_STREQ(GetDernierAvertissement(), "The user space could not be saved.");
}

TEST_F(DrelSauvegarde, ThePeersArchiveIsARealTarGz) {
  MakeFolderPath(peer.Fichier("space/alice").c_str());
  testsupport::WriteFileText(peer.Fichier("space/alice/song.vorweb"), "<html></html>");
  const std::string cible = dossier.File("space.tgz");
  ASSERT_TRUE(DownloadSiteUserSpace(0, cible.c_str()));
  // gzip -t checks the compressed data and its checksum, then tar must be able to list the
  // entries. Both programs return 0 on success.
  EXPECT_EQ(testsupport::RunProgram({"gzip", "-t", cible}), 0);
  EXPECT_EQ(testsupport::RunProgram({"tar", "tzf", cible}, dossier.File("list")), 0);
  EXPECT_NE(testsupport::ReadFileText(dossier.File("list")).find("alice/song.vorweb"), std::string::npos);
  // A .tgz file goes back whole in one request.
  EXPECT_TRUE(DrelRestoreUserSpace(0, cible.c_str()));
  EXPECT_EQ(Requetes("setuserspace").size(), 1u);
  // The peer keeps what it received as alice.restored, so comparing it with the local file shows
  // that the archive went back unchanged.
  EXPECT_EQ(testsupport::ReadFileText(peer.Fichier("space/alice.restored")), testsupport::ReadFileText(cible));
}

TEST_F(DrelSauvegarde, RestoreInBlocksAndARefusedBlock) {
  const std::string octets = Octets(1 << 20, 4);
  // The name does not end in .tgz, so the restore takes the path in blocks: 1048576 bytes make two
  // of 524288.
  const std::string source = dossier.File("space.bak");
  testsupport::WriteFileText(source, octets);
  ASSERT_TRUE(DrelRestoreUserSpace(0, source.c_str()));
  const std::vector<std::string> r = Requetes("setuserspacepart");
  ASSERT_EQ(r.size(), 2u);
  // The failure message is cut to 200 characters because the request also carries the data of its
  // block.
  EXPECT_NE(r[0].find(R"(["start", "0"], ["size", "524288"], ["filesize", "1048576"])"), std::string::npos) << r[0].substr(0, 200);
  EXPECT_NE(r[1].find(R"(["start", "524288"], ["size", "524288"], ["filesize", "1048576"])"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileText(peer.Fichier("space/alice.restored")), octets);
  // Counted relative to this point, so only a warning from the second restore can satisfy the
  // check.
  const int32_t avant = GetNbAvertissements();
  // The first block is still accepted and the second is refused, which must make the whole restore
  // fail.
  peer.Script(R"([{"action": "setuserspacepart", "when": {"start": "524288"}, "reply": "result{no}\n"}])");
  EXPECT_FALSE(DrelRestoreUserSpace(0, source.c_str()));
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "The user space could not be restored.");
}

}  // namespace drel_sauvegarde_test
