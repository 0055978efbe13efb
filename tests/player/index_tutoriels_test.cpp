// The tutorial index: tutorials.htm into records, the marks of Tutorials.cfg, the language
// folders, the title search and the help-search pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "player/IndexTutoriels.h"
#include "DossiersTutoriels.h"
#include "support/CouchesHooks.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// Each test starts with an empty index, an English interface and a configured server, and works on
// files in the program's own video and user folders. The index, the filters, the area and the
// language are globals, so TearDown has to put them back or one test would change the next.
class IndexTutoriels : public ::testing::Test {
 protected:
  testsupport::TablesHooksSauvees hooks;
  int16_t langue = 0;
  char ici[4096] = "";
  std::string video, donnees;
  void SetUp() override {
    // Kept because finding the program's folders goes through calls that change the current
    // folder; TearDown returns here.
    GetCurrentFolderPath(ici);
    InstalleHooksMoteur();
    InstallShellHooks();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    InitDossiersUtilisateur();
    langue = LangueProgramme;
    LangueProgramme = 1;
    InitPrefFilePath();
    // The address has a port and a path. Records keep only the host and port, "tuto.example:8443",
    // and the tests compare against that.
    ASSERT_NE(SetPrefString("Support", "Server", "https://tuto.example:8443/base/"), 0);
    video = playertest::DossierProgramme(VaDossierVideo);
    donnees = playertest::DossierProgramme(VaDossierUtilisateur);
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(donnees.empty());
    LibereIndexTutoriels();
    MultiLangue = SeulementNonVus = 0;
  }
  void TearDown() override {
    LibereIndexTutoriels();
    MultiLangue = SeulementNonVus = 0;
    AireTutoriels = Rect{};
    LangueProgramme = langue;
    SetPrefString("Support", "Server", "");
    ChangeToFolderPath(ici);
  }
  // Copies the records, so the result can still be read after the index is released or replaced.
  std::vector<TutorielRecord> Records() {
    std::vector<TutorielRecord> v;
    for (int32_t i = 0; i < NbTutoriels(); ++i) v.push_back(*Tutoriel(i));
    return v;
  }
};

TEST_F(IndexTutoriels, MarkersBuildRecordsThatCopyThePreviousOne) {
  const char* texte =
      " intro $LANGUE: gb $SECTION:  First   steps $$: intro.mov | 3 | 7 | Start |  The   first  score "
      "$: second|x|-2|Lbl|Second$SERVEUR: evil.example $: third.vot|5|2|L3|Third"
      "$SERVEUR: TUTO.example:8443 $:../etc.vot|1|1|x|Bad$:fourth|1|1|L4|Fourth"
      "$LANGUE: XX $SECTION:Other$LANGUE:de$FIN: $:after|1|1|a|After";
  ASSERT_TRUE(LitTexteIndexTutoriels(texte));
  const auto r = Records();
  // Three languages, two sections and four videos. A $SERVEUR: mark makes no record, the name with
  // a path is dropped, and what follows $FIN: is not read.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].kind, kTutorielLangue);
  EXPECT_EQ(r[0].language, 1);
  EXPECT_STREQ(r[0].title, "ENGLISH");
  EXPECT_STREQ(r[0].server, "tuto.example:8443");
  EXPECT_EQ(r[1].kind, kTutorielSection);
  // Runs of spaces inside a title shrink to one, and those at its ends go.
  EXPECT_STREQ(r[1].title, "First steps");
  // Level 7 stores 4; another extension becomes "vot".
  EXPECT_EQ(r[2].kind, kTutorielVideo);
  EXPECT_STREQ(r[2].file, "intro.vot");
  EXPECT_EQ(r[2].minutes, 3);
  EXPECT_EQ(r[2].level, 4);
  EXPECT_STREQ(r[2].label, "Start");
  EXPECT_STREQ(r[2].title, "The first score");
  // Unreadable minutes keep the previous value; a negative level is 0.
  EXPECT_STREQ(r[3].file, "second.vot");
  EXPECT_EQ(r[3].minutes, 3);
  EXPECT_EQ(r[3].level, 0);
  EXPECT_EQ(r[3].language, 1);
  // A host other than the configured one is ignored; the configured one is kept whatever its case.
  EXPECT_STREQ(r[4].file, "third.vot");
  EXPECT_STREQ(r[4].server, "tuto.example:8443");
  // A name with a path part is dropped.
  EXPECT_STREQ(r[5].file, "fourth.vot");
  EXPECT_STREQ(r[5].server, "TUTO.example:8443");
  // An unknown code keeps the previous language; nothing after "$FIN:" counts.
  EXPECT_EQ(r[6].kind, kTutorielLangue);
  EXPECT_EQ(r[6].language, 1);
  EXPECT_EQ(r[7].kind, kTutorielSection);
  EXPECT_EQ(r[8].language, 3);
  EXPECT_STREQ(r[8].title, "DEUTSCH");

  // Without the end mark the text is refused as a whole, and the index that the first text had
  // filled is gone as well.
  EXPECT_FALSE(LitTexteIndexTutoriels("$LANGUE:FR$:a|1|1|a|A"));
  EXPECT_EQ(TutorielsIndex, nullptr);
}

TEST_F(IndexTutoriels, FileFoldersAndMarksComeTogetherAndGoBack) {
  ASSERT_TRUE(testsupport::WriteFileText(video + "tutorials.htm",
                                         "<html><body><p>$LANGUE:DE</p>\n<p>$SECTION:Erste&nbsp;Schritte</p>\n"
                                         "<p>$:eins.mov|2|1|E|Eins &amp; zwei</p><p>$:zwei|4|2|Z|Zwei</p>"
                                         "<p>$LANGUE:FR$:un|1|0|U|Un</p>$FIN:</body></html>"));
  ASSERT_TRUE(testsupport::WriteFileText(donnees + "Tutorials.cfg",
                                         "DebutVideo\n Aire 10 20 300 400\n Visualise \"ZWEI.VOT\"\n"
                                         " Visualise \"gone.vot\"\n Ouvert \"deutsch\"\n Other 5\nFinVideo\n"));
  LangueProgramme = 3;
  // The language folder is made when missing; a video there is marked downloaded.
  ASSERT_TRUE(LitIndexTutoriels());
  // German, its section and two videos, then French and its one video.
  ASSERT_EQ(NbTutoriels(), 6);
  // Moves to the language folder of record 2, the first German video. Its file is then created and
  // the index read once more, as the downloaded mark is set while reading.
  ASSERT_TRUE(VaDossierLangue(2));
  ASSERT_TRUE(testsupport::WriteFileText(video + "deutsch/eins.vot", "x"));
  ASSERT_TRUE(LitIndexTutoriels());
  const auto r = Records();
  EXPECT_STREQ(r[2].title, "Eins & zwei");
  EXPECT_EQ(r[2].downloaded, 1);
  EXPECT_EQ(r[3].downloaded, 0);
  // The settings say "ZWEI.VOT" and the index "zwei": the mark is matched after the extension is
  // added and without regard to case.
  EXPECT_EQ(r[3].seen, 1);
  EXPECT_EQ(r[0].open, 1);
  EXPECT_EQ(r[1].open, 0);
  EXPECT_EQ(MultiLangue, 1);  // German interface, though the settings do not say so
  // The four numbers after Aire are top, left, bottom and right.
  EXPECT_EQ(AireTutoriels.top, 10);
  EXPECT_EQ(AireTutoriels.right, 400);

  // Only the marks of records still in the index are written back.
  SeulementNonVus = 1;
  EcritTutorielsCfg();
  const std::string ecrit = testsupport::ReadFileText(donnees + "Tutorials.cfg");
  EXPECT_EQ(ecrit.find("gone"), std::string::npos);
  EXPECT_NE(ecrit.find("zwei.vot"), std::string::npos);
  // The globals are cleared and the interface set to English, so the values found after the next
  // reading can only come from the file just written.
  MultiLangue = SeulementNonVus = 0;
  AireTutoriels = Rect{};
  LangueProgramme = 1;
  ASSERT_TRUE(LitIndexTutoriels());
  EXPECT_EQ(MultiLangue, 1);
  EXPECT_EQ(SeulementNonVus, 1);
  EXPECT_EQ(AireTutoriels.left, 20);
  EXPECT_EQ(AireTutoriels.bottom, 300);
  EXPECT_EQ(Tutoriel(3)->seen, 1);
  EXPECT_EQ(Tutoriel(0)->open, 1);

  // A file without the end marker gives no records.
  ASSERT_TRUE(testsupport::WriteFileText(video + "tutorials.htm", "<p>$LANGUE:DE$:eins|1|1|a|b</p>"));
  EXPECT_FALSE(LitIndexTutoriels());
  EXPECT_EQ(TutorielsIndex, nullptr);
}

TEST_F(IndexTutoriels, SearchGoesRoundListedTitlesIgnoringCaseAndAccents) {
  ASSERT_TRUE(LitTexteIndexTutoriels(
      "$LANGUE:FR$SECTION:Bases$:a|1|1|a|La cl\x8e" " de sol$:b|1|1|b|Les silences$:c|1|1|c|Clef de fa$FIN:"));
  // Only listed records are searched, so the test lists them all itself.
  for (int32_t i = 0; i < NbTutoriels(); ++i) Tutoriel(i)->listed = 1;
  // Videos are records 2 to 4, and the search starts after the selection: "cle" from 2 finds 4,
  // and from 4 it goes round to 2. A lone match finds itself again, and an empty search finds
  // nothing. Titles hold Mac Roman accents, while the typed text may be UTF-8.
  struct Cas {
    const char* search;
    int32_t selection;
    int32_t found;
  } cas[] = {
      {"CLE", -1, 2}, {"cle", 2, 4}, {"cle", 4, 2}, {"sil", 3, 3}, {"xyz", 0, -1}, {"", 0, -1},
      {"Cl\xc3\xa9 de s", -1, 2},  // UTF-8 "é"
  };
  for (const Cas& c : cas) EXPECT_EQ(ChercheTutoriel(c.search, c.selection), c.found) << c.search << " " << c.selection;
  // With record 2 no longer listed the search passes over it and stops at 4. The records ahead of
  // the one found are opened on the way, its language and section among them.
  Tutoriel(2)->listed = 0;
  for (int32_t i = 0; i < NbTutoriels(); ++i) Tutoriel(i)->open = 0;
  EXPECT_EQ(ChercheTutoriel("cle", -1), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Tutoriel(i)->open, 1) << i;
  EXPECT_EQ(Tutoriel(4)->open, 0);
}

void Ajoute(void* context, const char* piece) { static_cast<std::vector<std::string>*>(context)->push_back(piece); }

TEST_F(IndexTutoriels, HelpPiecesListTheInterfaceLanguageOnly) {
  ASSERT_TRUE(testsupport::WriteFileText(video + "tutorials.htm",
                                         "$LANGUE:FR$SECTION:Bases$:un|1|1|u|Un$LANGUE:GB$SECTION:Basics"
                                         "$:one|1|1|o|One$FIN:"));
  std::vector<std::string> pieces;
  ListeTutorielsTexte(Ajoute, &pieces, "Video", "Title");
  // Three pieces for the one English video. The French part comes first in the file, so it must be
  // skipped and not merely come last.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "{A-9999}{None.vot}");
  EXPECT_EQ(pieces[1], "{TBasics. One}");
  EXPECT_EQ(pieces[2], "Video \"Basics\"\rTitle: One{E}");
  EXPECT_EQ(TutorielsIndex, nullptr);  // read for the listing, then released
}

// A server in memory: each request path's answer, written to the file asked; the requests asked.
struct ServeurFaux {
  std::vector<std::pair<std::string, std::string>> pages;
  std::vector<std::string> demandes;
};
// The downloader is a plain function with no context argument, so it reaches the test's server
// through this pointer.
ServeurFaux* gServeur = nullptr;

int16_t TelechargeFaux(const char* host, const char* path, const char* file) {
  // Noted before the answer is looked up, so a request that fails is counted too. An unknown path
  // returns -3, and a file that cannot be written returns -43.
  gServeur->demandes.push_back(std::string(host) + "/" + path);
  for (const auto& [chemin, contenu] : gServeur->pages)
    if (chemin == path) return testsupport::WriteFileText(file, contenu) ? 0 : -43;
  return -3;
}

// A movie of only its end chunk, padded to size bytes.
std::string FilmVide(size_t size) {
  // The length is given because the text holds zeros, at the first of which the constructor would
  // otherwise stop.
  std::string s("end \0\0\0\0", 8);
  s.resize(size, '\0');
  return s;
}

TEST_F(IndexTutoriels, DownloadsReplaceTheOldFileOnlyWithOneThatChecksOut) {
  ServeurFaux serveur;
  gServeur = &serveur;
  SetTelechargeurTutoriels(TelechargeFaux);
  const std::string ancien = "<p>$LANGUE:GB$:one|1|1|o|One$FIN:</p>";
  ASSERT_TRUE(testsupport::WriteFileText(video + "tutorials.htm", ancien));
  // An index without its end marker is refused and the old one kept.
  serveur.pages = {{"video/tutorials.htm", "$LANGUE:GB$:two|1|1|t|Two"}};
  EXPECT_FALSE(TelechargeIndexTutoriels(nullptr));
  EXPECT_STREQ(GetDernierAvertissement(), "Error #TU006 : Download error on 'tutorials.htm': the file is not valid.");
  EXPECT_EQ(testsupport::ReadFileText(video + "tutorials.htm"), ancien);
  // The download goes to a temporary file first; it must be gone after a refusal too.
  EXPECT_FALSE(FileExists((video + "download.tmp").c_str()));
  serveur.pages = {{"video/tutorials.htm", "$LANGUE:GB$:two.avi|1|1|t|Two$FIN:"}};
  ASSERT_TRUE(TelechargeIndexTutoriels(nullptr));
  ASSERT_EQ(NbTutoriels(), 2);
  EXPECT_STREQ(Tutoriel(1)->file, "two.vot");
  EXPECT_EQ(serveur.demandes.back(), "tuto.example:8443/video/tutorials.htm");

  // The limit is tested on both sides: 1024 bytes are refused although the content is well formed,
  // 1025 are accepted.
  struct Cas {
    std::string contenu;
    bool accepte;
  } const cas[] = {{FilmVide(1024), false}, {FilmVide(1025), true}};
  const std::string chemin = video + "english/two.vot";
  for (const Cas& c : cas) {
    // In the first round there is no video yet, so a refused download must leave nothing behind.
    const std::string avant = FileExists(chemin.c_str()) ? testsupport::ReadFileText(chemin) : "";
    serveur.pages = {{"cgi-bin/videocount.pl?f=english&t=two.vot", "counted"}, {"video/english/two.vot", c.contenu}};
    serveur.demandes.clear();
    EXPECT_EQ(TelechargeVideo(1), c.accepte) << c.contenu.size();
    ASSERT_EQ(serveur.demandes.size(), 2u);
    // The counting request comes first, then the video itself, and both are sent even when the
    // video is then refused.
    EXPECT_EQ(serveur.demandes[0], "tuto.example:8443/cgi-bin/videocount.pl?f=english&t=two.vot");
    EXPECT_TRUE(testsupport::ReadFileText(chemin) == (c.accepte ? c.contenu : avant)) << c.contenu.size();
    EXPECT_EQ(Tutoriel(1)->downloaded, c.accepte ? 1 : 0);
    if (!c.accepte) {
      EXPECT_STREQ(GetDernierAvertissement(), "Error #TU001 : Download error on 'two.vot': the file is not valid.");
    }
    EXPECT_FALSE(FileExists((video + "english/download.tmp").c_str()));
  }
  // A failed download shows nothing more and keeps the video.
  const int32_t avertissements = GetNbAvertissements();
  serveur.pages.clear();
  // The server now answers nothing, and the video accepted in the last round must still be there
  // whole.
  EXPECT_FALSE(TelechargeVideo(1));
  EXPECT_EQ(GetNbAvertissements(), avertissements);
  EXPECT_EQ(testsupport::ReadFileText(chemin), FilmVide(1025));
  // The server is local to this test, so both the downloader and the pointer are reset before it
  // goes away.
  SetTelechargeurTutoriels(nullptr);
  gServeur = nullptr;
}

}  // namespace
