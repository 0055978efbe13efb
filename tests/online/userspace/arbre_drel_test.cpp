// The user space's tree read into a file browser, its messages, and the Files page's checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/DrelActions.h"
#include "support/PairDrel.h"
#include "support/TableCles.h"
#include "toolkit/memory/IxelMemory.h"

namespace arbre_drel_test {

// Reads the space's tree text into a file browser and checks the folders, entries and messages
// that result. Each test starts logged in as alice with an empty browser. LitArbreDrel adds
// folders and files to it and asks the peer for comments where the text flags them, and
// ChargeMessagesDrel then needs those folders to attach messages to. The last test calls the Files
// page's helper functions without a peer.
struct ArbreDrel : ::testing::Test {
  testsupport::PairDrel peer;
  NavigateurFichiers b{};
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw"}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
    ResetServicesDialogues();
    // The warning for too many files is given once a run, so it must be forgotten here for the
    // count in a test to start afresh.
    OublieAvertissementArbreDrel();
  }
  void TearDown() override { LibereNavigateur(&b); }
  // Counts the logged requests of one action. Each comparison adds 1 or 0.
  int Demandes(const std::string& action) const {
    int n = 0;
    for (const std::string& r : peer.Requetes()) n += r.find("\"action\": \"" + action + "\"") != std::string::npos;
    return n;
  }
  // Goes from path to folder identifier, then to index, then to a filled description, since the
  // description is read by index.
  DossierNavigateur Dossier(const char* path) {
    DossierNavigateur d{};
    GetDossierNavigateur(&b, IndexDossierNavigateur(&b, DossierParCheminNavigateur(&b, path)), &d);
    return d;
  }
};

TEST_F(ArbreDrel, AFolderAndItsFile) {
  ASSERT_TRUE(DrelCreateFolder(0, "/Songs", false));
  ASSERT_TRUE(DrelSetFolderComment(0, "/Songs", "old tunes", false));
  // ">" opens a folder, "<" closes it and "_" starts a file. In the folder's "11" the first digit
  // says it has a comment to fetch and the second that it is open. The file's last "0" says it has
  // no comment.
  const char* texte = R"(>"Songs" "" "5" "" "" "11" _"a" "vor" "9999" "2048" "3000000000" "0" <)";
  EXPECT_EQ(LitArbreDrel(&b, texte, 0, "", "", 0, -1, 0, true, false, false, 0), std::strlen(texte));
  // The space itself counts as a folder, so one folder in the text makes two.
  ASSERT_EQ(NombreDossiersNavigateur(&b), 2);
  const DossierNavigateur songs = Dossier("/Songs");
  EXPECT_STREQ(songs.nom, "Songs");
  EXPECT_EQ(songs.ordre, 5);
  EXPECT_EQ(songs.ouvert, 1);
  EXPECT_EQ(songs.profondeur, 1);
  ASSERT_NE(songs.bloc, nullptr);
  EXPECT_STREQ(songs.bloc, "old tunes");
  ASSERT_EQ(NombreEntreesNavigateur(&b), 1);
  EntreeNavigateur e{};
  GetEntreeNavigateur(&b, 0, &e);
  EXPECT_STREQ(e.nom, "a.vor");
  EXPECT_EQ(e.taille, 2048);
  EXPECT_EQ(e.ordre, 9999);
  // This date does not fit a signed 32-bit number and must not come out negative.
  EXPECT_EQ(e.date, 3000000000LL);
  EXPECT_EQ(e.dossier, songs.id);
  EXPECT_STREQ(e.cheminDossier, "/Songs");
  EXPECT_EQ(e.bloc, nullptr);
  EXPECT_EQ(Demandes("getfoldercomment"), 1);
  EXPECT_EQ(Demandes("getfilecomment"), 0);
}

TEST_F(ArbreDrel, EarlyEndsAndTooManyFiles) {
  // Levels left open close at the end of the text; a field cut short ends there too.
  const char* court = R"(>"A" "" "1" "" "" "00" >"B" "" "2" "" "" "00" _"x" "vor" "3)";
  EXPECT_EQ(LitArbreDrel(&b, court, 0, "", "", 0, -1, 0, true, false, false, 0), std::strlen(court));
  EXPECT_EQ(NombreDossiersNavigateur(&b), 3);
  EXPECT_EQ(Dossier("/A/B").ordre, 2);
  // Levels below 64 are skipped whole, their files with them.
  std::string profond;
  for (int i = 0; i < 70; i++) profond += R"(>"d" "" "0" "" "" "00" )";
  // "deep" lies at level 70 and is dropped. The 70 closings must be counted for the skipped levels
  // too, so that "top" lands at the root. The 65 folders are the root and 64 levels.
  profond += R"(_"deep" "vor" "0" "1" "0" "0")" + std::string(70, '<') + R"(_"top" "vor" "0" "1" "0" "0")";
  // A second browser keeps these counts apart from what the fixture's browser already holds.
  NavigateurFichiers p{};
  InitNavigateurFichiers(nullptr, 0, &p, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
  EXPECT_EQ(LitArbreDrel(&p, profond.c_str(), 0, "", "", 0, -1, 0, true, false, false, 0), profond.size());
  EXPECT_EQ(NombreDossiersNavigateur(&p), 65);
  ASSERT_EQ(NombreEntreesNavigateur(&p), 1);
  EntreeNavigateur e{};
  GetEntreeNavigateur(&p, 0, &e);
  EXPECT_STREQ(e.nom, "top.vor");
  LibereNavigateur(&p);
  std::string beaucoup;
  for (int i = 0; i < 201; i++) beaucoup += "_\"f" + std::to_string(i) + "\" \"vor\" \"0\" \"1\" \"0\" \"0\"";
  LitArbreDrel(&b, beaucoup.c_str(), 0, "", "", 0, -1, 0, true, false, false, 0);
  EXPECT_EQ(GetNbAvertissements(), 1);
  LitArbreDrel(&b, beaucoup.c_str(), 0, "", "", 0, -1, 0, true, false, false, 0);
  EXPECT_EQ(GetNbAvertissements(), 1) << "once a run";
}

TEST_F(ArbreDrel, MessagesGoUnderTheirScores) {
  // With the eleventh argument true, a score becomes a folder that can hold messages: "/Songs/a"
  // takes the file's order 7, and no entry is made.
  const char* texte = R"(>"Songs" "" "0" "" "" "00" _"a" "vorweb" "7" "10" "0" "0" <)";
  LitArbreDrel(&b, texte, 0, "", "", 0, -1, 0, true, false, true, 0);
  EXPECT_EQ(NombreEntreesNavigateur(&b), 0);
  const DossierNavigateur score = Dossier("/Songs/a");
  EXPECT_EQ(score.ordre, 7);
  EXPECT_EQ(score.profondeur, 2);
  const auto table = testsupport::TexteTable;
  const std::string un = table({{"name", "Bob"}, {"date", "1700000000"}, {"text", "Nice & bright"}});
  const std::string deux = table({{"name", ""}, {"date", "1700000100"}, {"text", "Thanks"}});
  // Tables are nested by path, then by message number. "/gone" matches no folder, so its message
  // is dropped and 1 + 2 = 3 entries remain.
  const std::string messages =
      table({{"/", table({{"1", un}})}, {"/Songs/a", table({{"1", un}, {"2", deux}})}, {"/gone", table({{"1", un}})}});
  ChargeMessagesDrel(&b, messages.c_str());
  ASSERT_EQ(NombreEntreesNavigateur(&b), 3);
  EntreeNavigateur e{};
  GetEntreeNavigateur(&b, 0, &e);
  EXPECT_EQ(e.dossier, Dossier("").id) << "\"/\" is the space itself";
  GetEntreeNavigateur(&b, 2, &e);
  EXPECT_EQ(e.dossier, score.id);
  EXPECT_EQ(e.ordre, 9997);
  EXPECT_STREQ(e.nom, "");
  EXPECT_EQ(e.date, 1700000100);
  ASSERT_NE(e.bloc, nullptr);
  EXPECT_STREQ(e.bloc, "Thanks");
}

TEST(ArbreDrelPage, MovesIntoItselfAndTheSpaceLine) {
  EXPECT_FALSE(DeplacementDossierPermisDrel("/a", "/a"));
  EXPECT_FALSE(DeplacementDossierPermisDrel("/a", "/a/b"));
  // "/ab" begins with the text "/a" but is not inside it, so a bare prefix comparison would
  // wrongly refuse this move.
  EXPECT_TRUE(DeplacementDossierPermisDrel("/a", "/ab"));
  EXPECT_TRUE(DeplacementDossierPermisDrel("/a/b", ""));
  // 5242880 bytes are 5 × 1024 × 1024, half of a maximum of 10. A maximum of 0 gives 0 instead of
  // a division by zero.
  EXPECT_EQ(PourcentEspaceDrel(5242880, 10), 50);
  EXPECT_EQ(PourcentEspaceDrel(0, 10), 0);
  EXPECT_EQ(PourcentEspaceDrel(5242880, 0), 0);
}

}  // namespace arbre_drel_test
