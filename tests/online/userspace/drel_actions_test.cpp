// The user-space actions against the loopback peer: requests that are never sent, folders and
// files, uploads of a score as a VorWeb page with its thumbnail, downloads into the private
// temporary folder, pictures and the template areas.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/files/PagesSVG.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/VorWebExport.h"
#include "online/userspace/DrelActions.h"
#include "support/DocumentNatif.h"
#include "support/PairDrel.h"
#include "support/PartitionPiano.h"
#include "support/TableCles.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace drel_actions_test {

// Runs the user-space actions against the loopback peer and checks both sides: what the calls
// return, and what the peer received or now stores. The fixture logs in, reads the user's
// description and installs hooks that turn error reports into strings in this list, so a test can
// tell a quiet refusal from a reported failure. Scores are generated on disk, uploaded as pages
// and downloaded again. Some tests script the peer's replies to reach failures that its normal
// answers would not give.
std::vector<std::string> gRapports;

using testsupport::JsonTexte;
using testsupport::TexteTable;

struct DrelActions : ::testing::Test {
  testsupport::PairDrel peer;
  testsupport::TempFolder dossier;
  // A copy taken before SetUp changes anything, so that TearDown can put the original hooks back.
  IxelAppHooks garde = IxelHooks();
  DrelUserDescription* user = new DrelUserDescription{};
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw", "spaceMaxSize": 10}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    ASSERT_EQ(DrelGetUserDescription(user, 0), 1);
    gRapports.clear();
    // Starts from the existing hooks and replaces just the report, so the others keep working.
    IxelAppHooks h = garde;
    // The lambda captures nothing and can only reach a global list, which is why SetUp clears that
    // list for each test.
    h.collapse = [](const char* m) { gRapports.push_back(m); };
    InstallIxelHooks(h);
    SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
    InstalleDocumentSVG();
    InstalleObservateursMoteur();
  }
  void TearDown() override {
    SetDossierSupportVorWeb(nullptr);
    // An empty writer takes the place of the one installed in SetUp, so it does not stay active
    // for later tests.
    InstalleEcrivainSVG(EcrivainSVG{});
    InstallIxelHooks(garde);
    // The contents of the description are released first, then the structure itself.
    DrelDisposeUserDescription(user);
    delete user;
  }
  size_t NbRequetes() const { return peer.Requetes().size(); }
  // Searches the whole log since the peer started, not just the requests of the latest call.
  bool Envoyee(const std::string& action) const {
    for (const std::string& r : peer.Requetes())
      if (r.find("\"action\": \"" + action + "\"") != std::string::npos) return true;
    return false;
  }
  // Writes a small piano score and returns its path. EXPECT is used because ASSERT cannot appear
  // in a function that returns a value.
  std::string Partition(const std::string& name) {
    const std::string chemin = dossier.File(name);
    EXPECT_TRUE(testsupport::EcritEtLibereDocument(chemin, testsupport::GenerePartitionPiano(2)));
    return chemin;
  }
};

TEST_F(DrelActions, RequestsThatAreNeverSent) {
  const size_t avant = NbRequetes();
  // An empty list counts as done: the answer is true and nothing is sent.
  EXPECT_TRUE(DrelSetFoldersOpenStatus(0, nullptr, nullptr, 0));
  DrelLibraryFile f{};
  std::snprintf(f.name, sizeof f.name, "song");
  // This extension is answered with 1 without asking the space.
  std::snprintf(f.extension, sizeof f.extension, "MP3");
  EXPECT_EQ(DrelConvertToVorWeb(user, 0, &f), 1);
  // Names from the server that are not base names land nowhere.
  char chemin[1024];
  // "../evil" would climb out of the temporary folder. Separators of both kinds, a control
  // character and an empty name are refused as well, before a request is made.
  for (const char* nom : {"../evil", "a/b", "a\\b", "x\ty", ""}) {
    DrelLibraryFile g{};
    std::snprintf(g.name, sizeof g.name, "%s", nom);
    EXPECT_EQ(DrelDownloadToTemp(0, &g, chemin), 0) << nom;
  }
  EXPECT_EQ(NbRequetes(), avant);
}

TEST_F(DrelActions, FoldersAndFilesReachTheSpace) {
  EXPECT_TRUE(DrelCreateFolder(0, "/Songs", false));
  // The folder exists already, so the second creation is refused.
  EXPECT_FALSE(DrelCreateFolder(0, "/Songs", true));
  EXPECT_TRUE(DrelCreateFolder(0, "/Songs/Old", true));
  const int32_t style[3] = {1, 2, 3};
  int32_t taille = 0;
  ASSERT_TRUE(DrelUploadScore(user, 0, "/Songs", Partition("a.vor").c_str(), "a", style, false, &taille))
      << (gRapports.empty() ? "" : gRapports[0]) << peer.Requetes().back().substr(0, 300);
  EXPECT_GT(taille, 1000);
  EXPECT_TRUE(DrelSetFileComment(0, "/Songs", "a", "fine & loud"));
  // The comment arrives in a block that the caller must dispose of.
  Ptr comment = nullptr;
  EXPECT_EQ(DrelGetFileComment(0, "/Songs", "a", &comment), 1);
  ASSERT_NE(comment, nullptr);
  EXPECT_STREQ(comment, "fine & loud");
  DisposePtr(comment);
  EXPECT_TRUE(DrelSetFilePriority(0, "/Songs", "a", 9999, true));
  EXPECT_TRUE(DrelMoveFile(0, "/Songs", "a", "/Songs/Old"));
  // The file must be named by its new folder from here on, since the move has already taken place.
  EXPECT_TRUE(DrelRenameFile(0, "/Songs/Old", "a", "b c"));
  // The two arrays run in parallel: "/Songs" is open and "/Songs/Old" is closed.
  const char* noms[] = {"/Songs", "/Songs/Old"};
  const int32_t ouverts[] = {1, 0};
  EXPECT_TRUE(DrelSetFoldersOpenStatus(0, noms, ouverts, 2));
  Ptr tree = DrelGetUserTree(0);
  ASSERT_NE(tree, nullptr);
  const std::string arbre = tree;
  DisposePtr(tree);
  // The last digit of "01" is the open state just set.
  EXPECT_NE(arbre.find(R"(>"Songs" "" "0" "" "" "01")"), std::string::npos) << arbre;
  // The priority 9999 was set before the move and the rename, and must survive both.
  EXPECT_NE(arbre.find(R"(_"b c" "vorweb" "9999")"), std::string::npos) << arbre;
  // A folder moved into its own sub-folder is refused by the space.
  EXPECT_FALSE(DrelMoveFolder(0, "/Songs", "/Songs/Old", "Songs"));
  EXPECT_TRUE(DrelDeleteFolder(0, "/Songs", false));
  // The refusals above are told through the return value alone, with no error report.
  EXPECT_TRUE(gRapports.empty());
}

TEST_F(DrelActions, UploadIsAVorWebPageThatComesBackAsTheScore) {
  const int32_t style[3] = {0, 0, 0};
  ASSERT_TRUE(DrelUploadScore(user, 0, "", Partition("my song.vor").c_str(), "my song", style, false, nullptr));
  const std::string espace = peer.Espace("alice");
  EXPECT_NE(espace.find("\"html\": true"), std::string::npos) << espace;
  EXPECT_NE(espace.find("\"ext\": \"vorweb\""), std::string::npos);
  EXPECT_EQ(espace.find("\"icon\": 0"), std::string::npos) << "a thumbnail was sent";
  DrelLibraryFile f{};
  std::snprintf(f.name, sizeof f.name, "my song");
  std::snprintf(f.extension, sizeof f.extension, "vorweb");
  char chemin[1024];
  ASSERT_EQ(DrelDownloadToTemp(0, &f, chemin), 1);
  // Searching backwards from position 0 can only match at the start, so this checks that the path
  // begins with the temporary folder.
  EXPECT_EQ(std::string(chemin).rfind(std::string(DrelTempFolder()) + "/", 0), 0u);
  // The page was stored as HTML, but the download must begin like the score file, which shows that
  // the score was taken out of it.
  EXPECT_EQ(testsupport::ReadFileText(chemin).substr(0, 4), testsupport::ReadFileText(dossier.File("my song.vor")).substr(0, 4));
  struct stat st {};
  ASSERT_EQ(stat(DrelTempFolder(), &st), 0);
  // The mask removes the file type bits. What is left gives access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

std::string gChoix;  // the file selector's answer; empty: cancelled
int16_t ChoisitFichier(Point, const char*, const char*, StandardFileReply* reply, FileFilterProc, void*) {
  // Clearing the reply also clears its good flag, so a cancelled choice cannot look like an
  // accepted one.
  std::memset(reply, 0, sizeof *reply);
  if (gChoix.empty()) return 0;
  std::snprintf(reply->name, sizeof reply->name, "%s", gChoix.c_str());
  reply->good = 1;
  return 1;
}

TEST_F(DrelActions, DownloadsGoWhereTheUserChooses) {
  const int32_t style[3] = {0, 0, 0};
  const std::string source = Partition("tune.vor");
  ASSERT_TRUE(DrelUploadScore(user, 0, "", source.c_str(), "tune", style, false, nullptr));
  IxelAppHooks h = IxelHooks();
  h.saveFileDialog = ChoisitFichier;
  InstallIxelHooks(h);
  DrelLibraryFile f{};
  std::snprintf(f.name, sizeof f.name, "tune");
  std::snprintf(f.extension, sizeof f.extension, "vorweb");
  // The chosen name ends in ".mus", but the score is written as "copy.vor": the extension is
  // replaced.
  gChoix = dossier.File("copy.mus");
  EXPECT_TRUE(DrelDownloadScore(0, &f));
  EXPECT_EQ(testsupport::ReadFileText(dossier.File("copy.vor")).substr(0, 8), testsupport::ReadFileText(source).substr(0, 8));
  gChoix.clear();
  EXPECT_FALSE(DrelDownloadScore(0, &f));
  EXPECT_TRUE(std::filesystem::is_empty(DrelTempFolder())) << "the temporary copies are gone";
  // A name without an extension gets the one of the file asked for, giving "page.html".
  gChoix = dossier.File("page");
  EXPECT_EQ(DrelDownloadFileTo(0, "", "tune", "html"), 1);
  EXPECT_NE(testsupport::ReadFileText(dossier.File("page.html")).find("<html"), std::string::npos);
  EXPECT_EQ(DrelDownloadFileTo(0, "", "absent", "html"), 0);
  EXPECT_TRUE(gRapports.empty());
}

TEST_F(DrelActions, AFailedThumbnailKeepsTheUploadAndIsReported) {
  const int32_t style[3] = {0, 0, 0};
  ASSERT_TRUE(DrelUploadScore(user, 0, "", Partition("a.vor").c_str(), "a", style, false, nullptr));
  peer.Script(R"([{"action": "setfileicon", "reply": "result{no}\n"}])");
  // False does not mean that nothing was stored: the page arrived and only its thumbnail was
  // refused.
  EXPECT_FALSE(DrelUploadScore(user, 0, "", Partition("a.vor").c_str(), "a", style, false, nullptr));
  ASSERT_EQ(gRapports.size(), 1u);
  EXPECT_EQ(gRapports[0], "Can't create thumbnail on server");
  // The upload is not undone when the thumbnail fails.
  EXPECT_FALSE(Envoyee("deletefile"));
  EXPECT_NE(peer.Espace("alice").find(R"("/a": {)"), std::string::npos) << peer.Espace("alice");
  // A refused upload says so and names the file.
  peer.Script(R"([{"action": "uploadfile", "reply": "result{maintenance}\n"}, {"action": "uploadfile", "reply": "result{no}\n"}])");
  EXPECT_FALSE(DrelUploadScore(user, 0, "", Partition("b.vor").c_str(), "b", style, false, nullptr));
  EXPECT_FALSE(DrelUploadScore(user, 0, "/F", Partition("b.vor").c_str(), "b", style, false, nullptr));
  // One report from the thumbnail and one from each refused upload.
  ASSERT_EQ(gRapports.size(), 3u);
  EXPECT_NE(gRapports[1].find("maintenance"), std::string::npos);
  EXPECT_EQ(gRapports[2], "Error uploading file /F/b");
}

TEST_F(DrelActions, PictureNamesAndAreaStyles) {
  const std::string image = dossier.File("pic.png");
  testsupport::WriteFileText(image, "PNGDATA");
  Handle h = DrelConvertImage(0, image.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(*h, static_cast<size_t>(GetHandleSize(h))), "PNGDATA");
  DisposeHandle(h);
  // Only the base name is sent, not the local path.
  EXPECT_NE(peer.Requetes().back().find(R"(["name", "pic.png"])"), std::string::npos) << peer.Requetes().back();

  // A picture and a style: the style's text goes as "data", the picture's name as "fileName".
  DrelArea style{};
  DrelDefaultAreaStyle(&style);
  style.size = 22;
  int16_t contraste = -1;
  // The call may return a picture or null. Only the data that reached the space matters here, so a
  // picture is simply released.
  Handle aucune = DrelSetAreaData(0, "title", image.c_str(), &style, 620, 406, &contraste, nullptr);
  if (aucune) DisposeHandle(aucune);
  const std::string espace = peer.Espace("alice");
  EXPECT_NE(espace.find(R"("fileName": "pic.png")"), std::string::npos) << espace << peer.Requetes().back();
  EXPECT_NE(espace.find("size{22}"), std::string::npos) << espace;
  EXPECT_EQ(espace.find("invertedContrast"), std::string::npos) << "not sent when negative";

  // Styles: its own, else "body", else the default; equal weights by name.
  const std::string zones = TexteTable({{"b", "weight{1}\n"}, {"a", "weight{1}\nkind{text}\n"}, {"c", "weight{0}\n"}});
  // "a" has its own size of 20. "b" has no style, so it takes 12 and red from "body", and in the
  // other table, which has no "body", the default 16 and no red.
  const std::string avecCorps = TexteTable({{"a", "size{20}\n"}, {"body", "size{12}\ncolor{FF0000}\n"}});
  const std::string sansCorps = TexteTable({{"a", "size{20}\n"}});
  const std::string r1 = TexteTable({{"area", zones}, {"styles", avecCorps}, {"invertedContrast", "1"}});
  const std::string r2 = TexteTable({{"area", zones}, {"styles", sansCorps}});
  // Two replies for the same action, used in turn by the two passes of the loop below.
  peer.Script(R"([{"action": "setareadatagz", "reply": ")" + JsonTexte(TexteTable({{"result", "yes"}, {"param", r1}})) +
              R"("}, {"action": "setareadatagz", "reply": ")" + JsonTexte(TexteTable({{"result", "yes"}, {"param", r2}})) +
              "\"}]");
  for (const bool corps : {true, false}) {
    // Starts empty, and the call sizes it to hold one record per area, three here.
    Handle areas = IxelNewHandle(0, FourCC("area"));
    contraste = 0;
    Handle img = DrelSetAreaData(0, nullptr, nullptr, nullptr, 100, 100, &contraste, areas);
    if (img) DisposeHandle(img);
    ASSERT_EQ(GetHandleSize(areas), static_cast<int32_t>(3 * sizeof(DrelArea)));
    // This points into the handle's block, so it must not be used once the handle is resized or
    // disposed of.
    const DrelArea* a = reinterpret_cast<const DrelArea*>(*areas);
    EXPECT_STREQ(a[0].name, "c");
    EXPECT_STREQ(a[1].name, "a");
    EXPECT_STREQ(a[2].name, "b");
    EXPECT_STREQ(a[1].kind, "text");
    EXPECT_EQ(a[1].size, 20);
    EXPECT_EQ(a[2].size, corps ? 12 : 16);
    // The byte FF of the colour text becomes the high byte of a 16-bit component, hence 0xFF00.
    EXPECT_EQ(a[2].color.red, corps ? 0xFF00 : 0);
    EXPECT_EQ(a[0].font, 14);
    // The second reply has no contrast value, so the variable keeps the 0 set before the call.
    EXPECT_EQ(contraste, corps ? 1 : 0);
    DisposeHandle(areas);
  }
}

}  // namespace drel_actions_test
