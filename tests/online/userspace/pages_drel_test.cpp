// The Files and Messages pages: the tree and messages loaded from the peer, messages sent
// back, the folder a new item goes into, new folders and the space line.
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/MDTable.h"
#include "online/userspace/PagesDrel.h"
#include "support/PairDrel.h"
#include "support/TableCles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace pages_drel_test {

// The fixture logs alice in to a loopback peer, scripts the tree the peer will answer, and lets
// ChargeArbreDrel fill the browser b from it. The tests then act on b and check both sides: the
// rows and folders in b, and the requests the peer received. Arbre() has to run before the load,
// since it sets the reply that the load reads. The space line test stands apart, with no peer and
// a browser built by hand.
const auto Table = testsupport::TexteTable;

// Songs open with the score a.vor, Old closed and empty.
constexpr const char* kArbre = R"(>"Songs" "" "5" "" "" "01" _"a" "vor" "9999" "2048" "3000000000" "0" < >"Old" "" "3" "" "" "00" <)";

struct PagesDrel : ::testing::Test {
  RessourcesApplication res;
  testsupport::PairDrel peer;
  NavigateurFichiers b{};
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw"}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    ResetServicesDialogues();
    OublieAvertissementArbreDrel();
  }
  void TearDown() override { LibereNavigateur(&b); }
  void Arbre() {
    const std::string reponse = Table({{"result", "yes"}, {"param", kArbre}});
    // The reply is table text that already holds quotes, so Json() has to escape it again before
    // it can sit as a string in the JSON script.
    peer.Script(R"([{"action": "getusertree", "reply": )" + Json(reponse) + "}]");
  }
  static std::string Json(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') o += '\\';
      if (static_cast<unsigned char>(c) < 32) {
        char u[8];
        std::snprintf(u, sizeof u, "\\u%04x", c);
        o += u;
      } else {
        o += c;
      }
    }
    return o + "\"";
  }
  int Demandes(const std::string& action) const { return peer.Demandes(action); }
  std::string Derniere(const std::string& action) const { return peer.Derniere(action); }
  int16_t Id(const char* path) const { return DossierParCheminNavigateur(&b, path); }
};

TEST_F(PagesDrel, TheMessagesPageAndTheMessagesSentBack) {
  const std::string un = Table({{"1", Table({{"name", "bob"}, {"date", "100"}, {"text", "nice tune"}})}});
  const std::string espace = Table({{"1", Table({{"name", ""}, {"date", "200"}, {"text", "welcome"}})}});
  // Three tables are nested here: path, then message number, then the fields of one message. They
  // must be on the peer before the load below.
  ASSERT_TRUE(DrelSetMessages(0, "/", Table({{"/Songs/a", un}, {"/", espace}}).c_str()));
  Arbre();
  // With true the two entries are messages, and the score itself becomes a folder, found at
  // /Songs/a.
  ASSERT_TRUE(ChargeArbreDrel(&b, nullptr, 0, true, 0));
  ASSERT_EQ(NombreEntreesNavigateur(&b), 2);
  const int16_t score = Id("/Songs/a");
  ASSERT_GE(score, 0);
  // The order of the two entries is not assumed: one must belong to the score and the other to the
  // root.
  int16_t duScore = -1;
  for (int16_t i = 0; i < 2; i++) {
    EntreeNavigateur e{};
    GetEntreeNavigateur(&b, i, &e);
    if (e.dossier == score) duScore = i;
    else EXPECT_EQ(e.dossier, Id(""));
  }
  ASSERT_GE(duScore, 0);

  // A message added since the load comes last.
  EntreeNavigateur nouveau{};
  nouveau.dossier = score;
  // 300 is later than bob's 100, so the new message is expected second by date as well as by order
  // of arrival.
  nouveau.date = 300;
  nouveau.bloc = IxelNewPtrClear(8192, FourCC("data"));
  std::snprintf(nouveau.bloc, 8192, "%s", "thanks");
  ASSERT_GE(AjouteEntreeNavigateur(&b, &nouveau), 0);
  ASSERT_TRUE(EnregistreMessagesDrel(&b, score, 0));
  const std::string envoi = Derniere("setmessages");
  EXPECT_NE(envoi.find("/Songs/a"), std::string::npos);

  MDTable* t = MDTableNew();
  MDTableFromText(TexteMessagesDrel(&b, score).c_str(), t);
  MDTable* m = MDTableNew();
  MDTableFromText(MDTableGet(t, "1"), m);
  EXPECT_STREQ(MDTableGet(m, "name"), "bob");
  EXPECT_STREQ(MDTableGet(m, "text"), "nice tune");
  // m is filled again from message 2, so from here its fields are those of the new message.
  MDTableFromText(MDTableGet(t, "2"), m);
  EXPECT_STREQ(MDTableGet(m, "text"), "thanks");
  EXPECT_STREQ(MDTableGet(m, "date"), "300");
  // Only bob's message and the new one belong to the score; the root's "welcome" must not slip in
  // as a third.
  EXPECT_EQ(MDTableGet(t, "3"), nullptr);
  MDTableDispose(m);
  MDTableDispose(t);

  // The root's messages go back under "/".
  ASSERT_TRUE(EnregistreMessagesDrel(&b, Id(""), 0));
  EXPECT_NE(Derniere("setmessages").find("[\"path\", \"/\"]"), std::string::npos) << Derniere("setmessages");
}

TEST_F(PagesDrel, NewItemsGoIntoTheRowsFolder) {
  Arbre();
  ASSERT_TRUE(ChargeArbreDrel(&b, nullptr, 0, false, 0));
  const int16_t songs = Id("/Songs"), old = Id("/Old");
  ASSERT_GE(songs, 0);
  ASSERT_GE(old, 0);
  struct Cas {
    int16_t row;
    const char* path;
    int16_t depth;
  };
  // A folder's row is its index plus kIdLigneDossier. Open Songs takes the item itself, closed Old
  // passes it to its parent, the root; row 0 is the score in Songs, and -1 is no row, which gives
  // the root.
  const Cas cases[] = {{static_cast<int16_t>(kIdLigneDossier + songs), "/Songs", 2},
                       {static_cast<int16_t>(kIdLigneDossier + old), "", 1},
                       {0, "/Songs", 2},
                       {-1, "", 1}};
  for (const Cas& c : cases) {
    std::string path;
    int16_t depth = 0;
    DossierCibleDrel(&b, c.row, &path, &depth);
    EXPECT_EQ(path, c.path) << c.row;
    EXPECT_EQ(depth, c.depth) << c.row;
  }

  std::string path;
  const int16_t cree = CreeDossierDrel(&b, "New*. folder?", static_cast<int16_t>(kIdLigneDossier + songs), &path, 0);
  // The cleaned name has lost *, . and ? but ends with a space, and that space is part of the path
  // in each later lookup.
  EXPECT_EQ(path, "/Songs/New folder ");
  ASSERT_GE(cree, 0);
  EXPECT_EQ(Id("/Songs/New folder "), cree);
  EXPECT_EQ(Demandes("createfolder"), 1);
  EXPECT_NE(Derniere("createfolder").find("/Songs/New folder "), std::string::npos);
  EXPECT_EQ(Demandes("setfolderspriority"), 1);
  EXPECT_NE(peer.Espace("alice").find("/Songs/New folder "), std::string::npos);

  // The name is taken in Songs, so the call gives -1, and the count still at 1 shows that the peer
  // was not asked.
  EXPECT_EQ(CreeDossierDrel(&b, "New folder ", static_cast<int16_t>(kIdLigneDossier + songs), &path, 0), -1);
  EXPECT_EQ(Demandes("createfolder"), 1);
}

TEST(PagesDrelEspace, TheSpaceLine) {
  RessourcesApplication res;
  NavigateurFichiers b{};
  InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
  const int16_t racine = AjouteDossierNavigateur(&b, "", "", "", 0, -1, false);
  // A root with no files or folders gives an empty line, not one full of zeros.
  EXPECT_EQ(TexteEspaceDrel(&b, 10), "");
  const int16_t songs = AjouteDossierNavigateur(&b, "/Songs", "Songs", "Songs", 1, racine, false);
  for (int i = 0; i < 2; i++) {
    EntreeNavigateur e{};
    e.dossier = songs;
    // Two files of 2621440 bytes make 5242880, which is 5.00 MB and 50 % of the 10 allowed. The
    // root is left out of the folder count, hence "1 folder".
    e.taille = 2621440;
    ASSERT_GE(AjouteEntreeNavigateur(&b, &e), 0);
  }
  const std::string ligne = TexteEspaceDrel(&b, 10);
  EXPECT_NE(ligne.find("50 %"), std::string::npos) << ligne;
  EXPECT_NE(ligne.find("2 scores"), std::string::npos) << ligne;
  EXPECT_NE(ligne.find("1 folder"), std::string::npos) << ligne;
  EXPECT_NE(ligne.find("5.00"), std::string::npos) << ligne;
  LibereNavigateur(&b);
}

}  // namespace pages_drel_test
