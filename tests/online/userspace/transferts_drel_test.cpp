// A local folder tree synchronised into the user space against the loopback peer: what is
// counted and sent, the folders skipped, equal dates never sent again, a changed file replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/PagesSVG.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/Interruption.h"
#include "engine/ObservateursMoteur.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebSettings.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/TransfertsDrel.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/DocumentNatif.h"
#include "support/ScoreHelpers.h"
#include "support/DialogScript.h"
#include "support/PairDrel.h"
#include "support/PartitionPiano.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace transferts_drel_test {

namespace fs = std::filesystem;

// Each test starts with alice logged in to a loopback peer, an empty browser b, and a temporary
// folder of generated scores mixed with items that must not be sent. The tests run a
// synchronisation, a drop, a conversion or a thumbnail pass, then judge it by the requests the
// peer recorded, the space it stored for alice and the entries left in b. Envois() lists the
// uploaded paths in order since the start of the test, so repeated passes add to the same list.
// ChargeEspace() puts files straight into the peer's store and reads them into b, for tests that
// start from a filled space.
struct TransfertsDrel : ::testing::Test {
  testsupport::PairDrel peer;
  testsupport::TempFolder local;
  NavigateurFichiers b{};
  DrelUserDescription* user = new DrelUserDescription{};
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw", "spaceMaxSize": 10}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    // The request names no account, so the login above has to come first.
    ASSERT_EQ(DrelGetUserDescription(user, 0), 1);
    // With no pages per thumbnail the uploads set no icons; tests about thumbnails raise this to 1
    // themselves.
    user->nbPagesThumbnail = 0;
    InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
    LitArbreDrel(&b, "", 0, "", "", 0, -1, 0, true, false, false, 0);
    SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
    InstalleDocumentSVG();
    InstalleObservateursMoteur();
    ResetServicesDialogues();
    // Of the six items made here, three count as scores to send: a.vor, b.mus and Sub/d.vor. The
    // folder in parentheses is skipped with its score, and so are the text file and the link.
    for (const char* nom : {"a.vor", "b.mus", "(old)/c.vor", "Sub/d.vor"}) Partition(nom);
    testsupport::WriteFileText(local.File("notes.txt"), "not a score");
    // The link has a score's extension and leads to a real score, so only its being a link can
    // keep it out.
    fs::create_symlink(local.File("a.vor"), local.File("link.vor"));
  }
  void TearDown() override {
    LibereNavigateur(&b);
    // The support folder and the SVG writer are set through free functions, not held by the
    // fixture, so they would stay in place for the next test if not cleared here.
    SetDossierSupportVorWeb(nullptr);
    InstalleEcrivainSVG(EcrivainSVG{});
    DrelDisposeUserDescription(user);
    // The call above releases what the description holds; the struct itself came from new and
    // needs its own delete.
    delete user;
  }
  void Partition(const std::string& nom) {
    const std::string chemin = local.File(nom);
    // The parent must exist before the score is written, as for (old)/c.vor; a folder already
    // there is left alone.
    fs::create_directories(fs::path(chemin).parent_path());
    ASSERT_TRUE(testsupport::EcritEtLibereDocument(chemin, testsupport::GenerePartitionPiano(1)));
  }
  // alice's space with these files (JSON members), read into the browser.
  void ChargeEspace(const std::string& files) {
    // The store is written as a file and not through requests, so this adds nothing to Envois().
    // It must be done before the tree is asked for.
    testsupport::WriteFileText(peer.Fichier("space/alice.json"),
                               R"({"folders": {}, "files": {)" + files + R"(}, "description": {}, "messages": "",)"
                               R"( "parts": {}, "published": [], "template": "default", "templateFile": "", "undo": null})");
    Ptr arbre = DrelGetUserTree(0);
    ASSERT_NE(arbre, nullptr);
    LitArbreDrel(&b, arbre, 0, "", "", 0, -1, 0, true, false, false, 0);
    // The tree text belongs to the caller and is released once b has been filled from it.
    DisposePtr(arbre);
  }
  std::vector<std::string> Envois() const {
    std::vector<std::string> out;
    for (const std::string& r : peer.Requetes()) {
      if (r.find(R"("action": "uploadfile")") == std::string::npos) continue;
      // The text searched for is 10 characters long, so p lands on the first character of the
      // path: ["path", "/Sub/d"] gives /Sub/d, cut at the next quote.
      const size_t p = r.find(R"(["path", ")") + 10;
      out.push_back(r.substr(p, r.find('"', p) - p));
    }
    return out;
  }
};

TEST_F(TransfertsDrel, AFolderIsSentOnceAndAChangedScoreAgain) {
  EXPECT_EQ(CompteFichiersAEnvoyer(&b, local.path.c_str(), ""), 3);
  SynchroniseDossierDrel(&b, user, local.path.c_str(), 0, 0, "");
  // The comparison includes the order: the subfolder's score goes first, then the folder's own
  // files by name.
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/Sub/d", "/a", "/b"}));
  EXPECT_NE(peer.Espace("alice").find(R"("/Sub": {)"), std::string::npos);
  EXPECT_EQ(GetNbAvertissements(), 0);
  // b is not loaded again in between, so the synchronisation itself must have added the sent files
  // to it.
  EXPECT_EQ(CompteFichiersAEnvoyer(&b, local.path.c_str(), ""), 0);
  EntreeNavigateur e{};
  GetEntreeNavigateur(&b, EntreeDrel(&b, "", "a"), &e);
  // Priorities go down from 9999 within a folder: d was sent earlier but from Sub, so a gets 9999
  // and b gets 9998.
  EXPECT_EQ(e.ordre, 9999);
  EXPECT_GT(e.taille, 0);
  // Nothing differs: warning 617, nothing sent.
  SynchroniseDossierDrel(&b, user, local.path.c_str(), 0, 0, "");
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_EQ(Envois().size(), 3u);
  // A changed score goes again over its entry, its priority kept.
  const auto avant = fs::last_write_time(local.File("b.mus"));
  // Only the date moves, by an hour, while the content stays the same, so the date alone is enough
  // to make the file count as changed.
  fs::last_write_time(local.File("b.mus"), avant + std::chrono::hours(1));
  EXPECT_EQ(CompteFichiersAEnvoyer(&b, local.path.c_str(), ""), 1);
  SynchroniseDossierDrel(&b, user, local.path.c_str(), 0, 0, "");
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/Sub/d", "/a", "/b", "/b"}));
  GetEntreeNavigateur(&b, EntreeDrel(&b, "", "b"), &e);
  EXPECT_EQ(e.ordre, 9998);
  // Still three entries: the second upload of b replaced its entry and did not add another.
  EXPECT_EQ(NombreEntreesNavigateur(&b), 3);
}

TEST_F(TransfertsDrel, AFullSpaceSendsNothing) {
  EntreeNavigateur gros{};
  std::snprintf(gros.nomFichier, sizeof gros.nomFichier, "big");
  // 11 << 20 is 11534336 bytes, above the 10 MB of alice's account. The entry exists only in b and
  // the peer's space is empty, so the check must work from b.
  gros.taille = 11 << 20;
  AjouteEntreeNavigateur(&b, &gros);
  std::vector<std::string> rapports;
  // The lambda given to the hook captures nothing, so it reaches the local vector through this
  // static pointer.
  static std::vector<std::string>* recus = &rapports;
  IxelAppHooks garde = IxelHooks(), h = garde;
  h.collapse = [](const char* m) { recus->push_back(m); };
  InstallIxelHooks(h);
  SynchroniseDossierDrel(&b, user, local.path.c_str(), 0, 0, "");
  // The saved hooks go back before the checks, because a failing ASSERT leaves the test at once
  // and would keep the lambda installed.
  InstallIxelHooks(garde);
  EXPECT_TRUE(Envois().empty());
  ASSERT_FALSE(rapports.empty());
}

TEST_F(TransfertsDrel, ScoresOnTheServerAreConvertedToVorWeb) {
  // The space holds a native score and an audio file, neither a VorWeb page.
  fs::create_directories(peer.Fichier("space/alice"));
  // The peer needs the real bytes of the score, as the conversion has to read it; the sizes given
  // in the tree below are only entries.
  fs::copy_file(local.File("a.vor"), peer.Fichier("space/alice/a.mus"));
  testsupport::WriteFileText(peer.Fichier("space/alice/song.mp3"), "ID3");
  ChargeEspace(R"("/a": {"ext": "mus", "size": 100, "priority": 2}, "/song": {"ext": "mp3", "size": 3, "priority": 1})");
  ASSERT_EQ(CompteFichiersNonConvertis(&b), 2);
  user->nbPagesThumbnail = 1;
  // The pass reports success even though song.mp3 is left unconverted.
  EXPECT_TRUE(ConvertitFichiersDrel(&b, user, -1));
  EXPECT_EQ(CompteFichiersNonConvertis(&b), 1) << "the audio file stays as it is";
  // Paths carry no extension, so the converted page goes back to /a, over the native score.
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/a"}));
  EntreeNavigateur e{};
  GetEntreeNavigateur(&b, EntreeDrel(&b, "", "a"), &e);
  EXPECT_STREQ(e.suffixe, "vorweb");
  EXPECT_STREQ(e.nom, "a.vorweb") << "the row shows the new kind";
  const std::string espace = peer.Espace("alice");
  EXPECT_NE(espace.find("\"ext\": \"vorweb\""), std::string::npos);
  // The converted page keeps a thumbnail of its first page.
  EXPECT_EQ(peer.Demandes("deletefileicon"), 0);
  EXPECT_NE(peer.Derniere("setfileicon").find(R"(["path", "/a"])"), std::string::npos) << peer.Derniere("setfileicon").substr(0, 200);
  const size_t a = espace.find(R"("/a": {)");
  ASSERT_NE(a, std::string::npos);
  // The search starts at the record of /a, and 8 is the length of the quoted key with its colon
  // and space, so atoi begins on the number. A file with no icon has 0 there.
  const size_t icone = espace.find("\"icon\": ", a);
  ASSERT_NE(icone, std::string::npos) << espace;
  EXPECT_GT(std::atoi(espace.c_str() + icone + 8), 100) << espace;
}

TEST_F(TransfertsDrel, DroppedScoresAndFoldersReachTheRowsFolder) {
  // A file that is not a score is dropped without any upload.
  DeposeFichierDrel(&b, user, local.File("notes.txt").c_str(), -1);
  EXPECT_TRUE(Envois().empty());
  DeposeFichierDrel(&b, user, local.File("a.vor").c_str(), -1);
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/a"}));
  // A dropped folder keeps its own name, giving /Sub/d, whereas synchronising the local folder
  // puts its content directly at the root.
  DeposeFichierDrel(&b, user, local.File("Sub").c_str(), -1);
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/a", "/Sub/d"}));
  EXPECT_GE(DossierParCheminNavigateur(&b, "/Sub"), 0);
  // The same folder dropped again: nothing new to send.
  DeposeFichierDrel(&b, user, local.File("Sub").c_str(), -1);
  EXPECT_EQ(Envois().size(), 2u);
}

// The account asked about is ignored and the answer is "pw" for all, which is right for alice and
// wrong for bob.
bool MotDePasseTransferts(const char*, char* out, int32_t size) {
  std::snprintf(out, static_cast<size_t>(size), "%s", "pw");
  return true;
}

TEST_F(TransfertsDrel, TheBatchPassConvertsOnlyAccountsLoggedInto) {
  peer.Comptes(R"({"alice": {"password": "pw"}, "bob": {"password": "other"}})");
  for (const char* nom : {"bob", "alice"}) {
    fs::create_directories(peer.Fichier(std::string("space/") + nom));
    fs::copy_file(local.File("a.vor"), peer.Fichier(std::string("space/") + nom + "/a.mus"));
    testsupport::WriteFileText(peer.Fichier(std::string("space/") + nom + ".json"),
                               R"({"folders": {}, "files": {"/a": {"ext": "mus", "size": 100, "priority": 2}},)"
                               R"( "description": {}, "messages": "", "parts": {}, "published": [],)"
                               R"( "template": "default", "templateFile": "", "undo": null})");
  }
  const std::string liste = local.File("accounts.txt");
  // bob comes first on purpose of the check: his refused login must not end the pass before
  // alice's turn.
  testsupport::WriteFileText(liste, "bob|the other one\nalice\n");
  SetPrefString("UserSpace", "AccountsList", liste.c_str());
  SetDrelPasswordPrompt(MotDePasseTransferts);
  EXPECT_TRUE(VerifieConversionDrel());
  // The prompt and the preference are shared by the whole program, so both are cleared before the
  // checks.
  SetDrelPasswordPrompt(nullptr);
  SetPrefString("UserSpace", "AccountsList", "");
  // Both spaces hold a file /a, so this shows one upload but not whose; the two checks on the
  // stored spaces settle that.
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/a"}));
  EXPECT_NE(peer.Espace("alice").find("vorweb"), std::string::npos);
  EXPECT_EQ(peer.Espace("bob").find("vorweb"), std::string::npos) << "bob's password was refused";
  EXPECT_STREQ(DrelCurrentUser(), "alice");
}

TEST_F(TransfertsDrel, ThumbnailsAreMadeAgainForEveryFile) {
  SynchroniseDossierDrel(&b, user, local.path.c_str(), 0, 0, "");
  const auto actions = [this](const char* action) {
    int32_t n = 0;
    // Each comparison adds 0 or 1. The closing quote is part of the search, so a longer action
    // name starting the same way is not counted.
    for (const std::string& r : peer.Requetes()) n += r.find(std::string(R"("action": ")") + action + "\"") != std::string::npos;
    return n;
  };
  ASSERT_EQ(actions("setfileicon"), 0);
  // The synchronisation may already have deleted icons, so later counts are taken from this number
  // and not from zero.
  const int32_t effaces = actions("deletefileicon");
  user->nbPagesThumbnail = 1;
  EXPECT_EQ(RefaitVignettesDrel(user, nullptr, 0, 0), 3);
  EXPECT_EQ(actions("downloadfile"), 3);
  EXPECT_EQ(actions("setfileicon"), 3);
  EXPECT_EQ(peer.Espace("alice").find("\"icon\": 0"), std::string::npos) << peer.Espace("alice");
  EXPECT_NE(peer.Requetes().back().find(R"("action": "generatepages")"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(DrelTempFolder())) << "the downloaded copies are gone";
  // No pages per thumbnail: the icons are deleted without a download.
  user->nbPagesThumbnail = 0;
  EXPECT_EQ(RefaitVignettesDrel(user, nullptr, 0, 0), 3);
  EXPECT_EQ(actions("downloadfile"), 3);
  EXPECT_EQ(actions("deletefileicon"), effaces + 3);
  // Escape during the pass: the files after it are left.
  SimuleDemandeArret(2);
  EXPECT_EQ(RefaitVignettesDrel(user, nullptr, 0, 0), 1);
  SimuleDemandeArret(-1);
  EXPECT_EQ(actions("deletefileicon"), effaces + 4);
}

TEST_F(TransfertsDrel, OneFileIsConvertedAfterItsSettingsAreConfirmed) {
  RessourcesApplication res;
  fs::create_directories(peer.Fichier("space/alice"));
  for (const char* nom : {"a", "b"}) fs::copy_file(local.File("a.vor"), peer.Fichier(std::string("space/alice/") + nom + ".mus"));
  ChargeEspace(R"("/a": {"ext": "mus", "size": 100, "priority": 2}, "/b": {"ext": "mus", "size": 100, "priority": 1})");
  ReglagesVorWeb reglages{};
  InitReglagesVorWeb(&reglages);
  testsupport::ScriptDialogue script;
  // The dialog code keeps the address of script, so assigning a new script to the same variable
  // below restarts it without another call.
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  // The settings dialog cancelled: nothing is sent.
  script.pas = {{2, nullptr}};
  EXPECT_FALSE(ConvertitFichierDrel(&b, user, &reglages, EntreeDrel(&b, "", "a"), false));
  EXPECT_TRUE(Envois().empty());
  script = testsupport::ScriptDialogue{};
  // Step 1 confirms the dialog where step 2 above cancelled it.
  script.pas = {{1, nullptr}};
  EXPECT_TRUE(ConvertitFichierDrel(&b, user, &reglages, EntreeDrel(&b, "", "a"), false));
  // The script is detached before the local variable it points to goes away.
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(Envois(), (std::vector<std::string>{"/a"})) << "only the chosen file";
  EXPECT_EQ(CompteFichiersNonConvertis(&b), 1);
  EXPECT_TRUE(fs::is_empty(DrelTempFolder()));
}

}  // namespace transferts_drel_test
