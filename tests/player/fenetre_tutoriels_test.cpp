// The video-tutorials window: its rows filled from the index with the headers' open state and
// the filters, the title's totals, a video played and left, the search typed, every missing
// video downloaded, the marks and area saved at closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/IndexAide.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "player/FenetreTutoriels.h"
#include "player/FilmTutoriel.h"
#include "player/IndexTutoriels.h"
#include "DossiersTutoriels.h"
#include "support/CouchesHooks.h"
#include "support/FilesAndPrograms.h"
#include "support/FilmsTutoriels.h"
#include "support/MenuBarReset.h"
#include "support/TestEnvironment.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "workspace/NomsCommandes.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/resources/IxelResources.h"

namespace fenetre_tutoriels_test {

// A movie of two 32 x 16 grey frames (over the 1024 bytes a download needs).
bool EcritFilm(const std::string& path) { return testsupport::EcritFilmTutoriel(path, 32, 16, {0x4210, 0x2108}, 100); }

std::string gFilm;  // the bytes of a valid movie, for the fake downloads
std::vector<std::string> gDemandes;

int16_t TelechargeFilm(const char* host, const char* path, const char* file) {
  gDemandes.push_back(std::string(host) + "/" + path);
  if (std::string(path).rfind("video/", 0) != 0) return -3;
  return testsupport::WriteFileText(file, gFilm) ? 0 : -43;
}

constexpr char kIndex[] =
    "<p>$LANGUE:GB$SECTION:Basics$:one.vot|5|2|First|The first score$:two|3|7|Second|Notes and rests"
    "$SECTION:More$:three|12|1|Third|Printing$LANGUE:FR$SECTION:Bases$:un|4|1|Un|Premier pas$FIN:</p>";

class FenetreTutoriels : public ::testing::Test {
 protected:
  testsupport::TablesHooksSauvees hooks;
  int16_t langue = 0, ref = 0;
  char ici[4096] = "";
  std::string video, donnees;
  void SetUp() override {
    GetCurrentFolderPath(ici);
    InstalleHooksMoteur();
    InstallShellHooks();
    // The questions take the set answer and are recorded.
    InstalleServicesDialogues(ServicesDialogues{});
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    InitDossiersUtilisateur();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    langue = LangueProgramme;
    LangueProgramme = 1;
    InitPrefFilePath();
    ASSERT_NE(SetPrefString("Support", "Server", "https://tuto.example/"), 0);
    video = playertest::DossierProgramme(VaDossierVideo);
    donnees = playertest::DossierProgramme(VaDossierUtilisateur);
    ASSERT_FALSE(video.empty());
    DeleteFileByPath((donnees + "Tutorials.cfg").c_str());
    MultiLangue = SeulementNonVus = 0;
    AireTutoriels = Rect{};
    ASSERT_TRUE(testsupport::WriteFileText(video + "tutorials.htm", kIndex));
    ASSERT_TRUE(LitTexteIndexTutoriels("$LANGUE:GB$:one|1|1|a|A$FIN:"));
    ASSERT_TRUE(VaDossierLangue(1));
    LibereIndexTutoriels();
    ASSERT_TRUE(EcritFilm(video + "english/one.vot"));
    gFilm = testsupport::ReadFileText(video + "english/one.vot");
    for (const char* f : {"two.vot", "three.vot"}) DeleteFileByPath((video + "english/" + f).c_str());
    SetReponseConfirmation(true);
    gDemandes.clear();
  }
  void TearDown() override {
    FermeFenetreTutoriels();
    // The folders are shared with the index's tests: nothing of this one stays.
    for (const char* f : {"english/one.vot", "english/two.vot", "english/three.vot", "tutorials.htm"})
      DeleteFileByPath((video + f).c_str());
    DeleteFileByPath((donnees + "Tutorials.cfg").c_str());
    SetTelechargeurTutoriels(nullptr);
    SetReponseConfirmation(true);
    LibereIndexTutoriels();
    MultiLangue = SeulementNonVus = 0;
    AireTutoriels = Rect{};
    LangueProgramme = langue;
    SetPrefString("Support", "Server", "");
    CloseResFile(ref);
    ChangeToFolderPath(ici);
  }
  // The rows as record kinds and titles.
  std::vector<std::string> Lignes() {
    std::vector<std::string> v;
    for (int16_t row = 0; row < NbLignesTutoriels(); ++row) v.push_back(Tutoriel(RecordLigneTutoriels(row))->title);
    return v;
  }
  std::string Titre() {
    char t[256] = "";
    GetWTitle(&DialogueTutoriels()->window, t);
    return t;
  }
  // A click on a row of the list.
  void ClicLigne(int16_t row) {
    const Point p{static_cast<int16_t>(19 + 48 * row + 20), 200};
    ClicTutoriels(kItemTutoZone, p);
  }
  EventRecord Touche(char c) {
    EventRecord e{};
    e.what = keyDown;
    e.message = static_cast<uint8_t>(c);
    return e;
  }
};

TEST_F(FenetreTutoriels, HeadersOpenAndCloseTheirRowsWhileEveryVideoCounts) {
  OuvreFenetreTutoriels();
  ASSERT_TRUE(FenetreTutorielsOuverte());
  EXPECT_TRUE(EstFenetreTutoriel(&DialogueTutoriels()->window));
  // A closed language shows its header only; its three videos count: 20 minutes.
  EXPECT_EQ(Lignes(), std::vector<std::string>{"ENGLISH"});
  EXPECT_EQ(Titre(), "Video tutorials (videos: 3, time: 0h20)");
  EXPECT_EQ(Tutoriel(2)->listed, 1);
  ClicLigne(0);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"ENGLISH", "Basics", "More"}));
  ClicLigne(1);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"ENGLISH", "Basics", "The first score", "Notes and rests", "More"}));
  // Every language, then only the videos not seen: a section whose videos were all seen has no row.
  ClicTutoriels(kItemTutoLangues, Point{});
  EXPECT_EQ(Lignes().back(), "FRANCAIS");
  EXPECT_EQ(Titre(), "Video tutorials (videos: 4, time: 0h24)");
  ClicTutoriels(kItemTutoLangues, Point{});
  Tutoriel(2)->seen = Tutoriel(3)->seen = 1;
  ClicTutoriels(kItemTutoNonVus, Point{});
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"ENGLISH", "More"}));
  EXPECT_EQ(Titre(), "Video tutorials (videos: 3, time: 0h20)");
}

// The open window is listed in the Windows menu; each of its items has a hover text.
TEST_F(FenetreTutoriels, TheWindowIsListedAndEveryItemHasItsHoverHelp) {
  EXPECT_EQ(FenetreListeeNumero(0), nullptr);
  OuvreFenetreTutoriels();
  ASSERT_TRUE(FenetreTutorielsOuverte());
  EXPECT_EQ(FenetreListeeNumero(0), &DialogueTutoriels()->window);
  Handle aidm = GetResource(FourCC("Aidm"), kDialogueTutoriels);
  ASSERT_NE(aidm, nullptr);
  for (int16_t item = 1; item <= kItemTutoRecherche; ++item) {
    const char* texte = AideItem(aidm, item);
    EXPECT_TRUE(texte != nullptr && texte[0] != 0) << item;
  }
}

// Windows > Video tutorials opens the window, brings it forward from behind another, closes it
// when in front; the item is checked while it is open.
TEST_F(FenetreTutoriels, TheWindowsMenuItemOpensBringsForwardAndClosesTheWindow) {
  const int16_t anglais = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
  ASSERT_GT(anglais, 0);
  InitMenus();
  ASSERT_TRUE(InstalleMenus());
  auto coche = [] {
    MetAJourMenus();
    int16_t marque = 0;
    GetItemMark(GetMenuHandle(kMenuWindows), kCmdWindowsVideoTutorials.item, &marque);
    return marque != 0;
  };
  EXPECT_FALSE(coche());
  ExecuteCommandeMenu(kMenuWindows, kCmdWindowsVideoTutorials.item);
  ASSERT_TRUE(FenetreTutorielsOuverte());
  EXPECT_TRUE(coche());
  const Rect cadre{40, 40, 200, 300};
  WindowPtr autre = NewWindow(nullptr, &cadre, "", true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  SelectWindow(autre);
  ASSERT_EQ(FrontNonFloatingWindow(), autre);
  ExecuteCommandeMenu(kMenuWindows, kCmdWindowsVideoTutorials.item);
  EXPECT_TRUE(FenetreTutorielsOuverte());
  EXPECT_EQ(FrontNonFloatingWindow(), &DialogueTutoriels()->window);
  ExecuteCommandeMenu(kMenuWindows, kCmdWindowsVideoTutorials.item);
  EXPECT_FALSE(FenetreTutorielsOuverte());
  EXPECT_FALSE(coche());
  DisposeWindow(autre);
  testsupport::DefaitMenus();
  CloseResFile(anglais);
}

TEST_F(FenetreTutoriels, AVideoPlaysInTheWindowAndClosingSavesTheMarks) {
  OuvreFenetreTutoriels();
  // Play with nothing selected: the first video of the language, its headers opened.
  ClicTutoriels(kItemTutoJouer, Point{});
  ASSERT_TRUE(ModeLecteurTutoriels());
  EXPECT_EQ(Titre(), "The first score");
  ASSERT_NE(FilmTutoriels(), nullptr);
  EXPECT_EQ(CountMovieFrames(FilmTutoriels()), 2);
  EXPECT_EQ(Tutoriel(2)->seen, 1);
  EXPECT_FALSE(IsItemVisible(DialogueTutoriels(), kItemTutoRecherche));
  EXPECT_TRUE(IsItemVisible(DialogueTutoriels(), kItemTutoCurseur));
  IdleTutoriels();
  EXPECT_EQ(GetShownFrameIndex(FilmTutoriels()), 0);
  // The slider goes to the frame under the click, the next-frame button stops at the last.
  const Rect curseur = [] {
    Rect r{};
    GetItemRect(DialogueTutoriels(), kItemTutoCurseur, &r);
    return r;
  }();
  ClicTutoriels(kItemTutoCurseur, Point{curseur.top, static_cast<int16_t>(curseur.right - 1)});
  IdleTutoriels();
  EXPECT_EQ(GetShownFrameIndex(FilmTutoriels()), 1);
  // A seek waits on its frame; pause resumes then pauses again.
  EXPECT_TRUE(IsMoviePaused(FilmTutoriels()));
  ClicTutoriels(kItemTutoPause, Point{});
  EXPECT_FALSE(IsMoviePaused(FilmTutoriels()));
  ClicTutoriels(kItemTutoPause, Point{});
  EXPECT_TRUE(IsMoviePaused(FilmTutoriels()));
  // Closing while it plays disposes the movie and saves the area and the marks.
  EXPECT_TRUE(FermeFenetreTutoriels());
  EXPECT_FALSE(FenetreTutorielsOuverte());
  EXPECT_EQ(FilmTutoriels(), nullptr);
  const std::string cfg = testsupport::ReadFileText(donnees + "Tutorials.cfg");
  EXPECT_NE(cfg.find("Visualise \"one.vot\""), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("Ouvert \"ENGLISH\""), std::string::npos) << cfg;
  EXPECT_GT(AireTutoriels.right, AireTutoriels.left);
  // Opened again, it lists with the marks it saved.
  OuvreFenetreTutoriels();
  EXPECT_EQ(Tutoriel(2)->seen, 1);
  EXPECT_EQ(Lignes().size(), 5u);
}

TEST_F(FenetreTutoriels, AVideoNotDownloadedIsAskedForAndBackToTheListKeepsTheRow) {
  SetTelechargeurTutoriels(TelechargeFilm);
  OuvreFenetreTutoriels();
  ClicLigne(0);
  ClicLigne(1);
  ASSERT_EQ(NbLignesTutoriels(), 5);
  ASSERT_EQ(Tutoriel(RecordLigneTutoriels(3))->file, std::string("two.vot"));
  SelectionneLigneTutoriels(3);
  SetReponseConfirmation(false);
  ClicTutoriels(kItemTutoJouer, Point{});
  EXPECT_EQ(GetDernierMessageConfirme(), 512);
  EXPECT_FALSE(ModeLecteurTutoriels());
  EXPECT_TRUE(gDemandes.empty());
  SetReponseConfirmation(true);
  ClicTutoriels(kItemTutoJouer, Point{});
  ASSERT_TRUE(ModeLecteurTutoriels());
  EXPECT_EQ(gDemandes.back(), "tuto.example/video/english/two.vot");
  EXPECT_EQ(Tutoriel(3)->downloaded, 1);
  ClicTutoriels(kItemTutoListe, Point{});
  EXPECT_FALSE(ModeLecteurTutoriels());
  EXPECT_EQ(FilmTutoriels(), nullptr);
  EXPECT_EQ(LigneSelectionneeTutoriels(), 3);
}

TEST_F(FenetreTutoriels, LettersTypedTogetherMakeOneSearchWord) {
  OuvreFenetreTutoriels();
  ClicLigne(0);
  ClicLigne(1);
  // The clock held: the letters come within the second however busy the machine is.
  SetFixedTickCount(10000);
  for (char c : {'r', 'e', 's'}) {
    EventRecord e = Touche(c);
    EXPECT_TRUE(ToucheTutoriels(&e));
  }
  EXPECT_STREQ(RechercheTutoriels(), "res");
  EventRecord retour = Touche(8);
  EXPECT_TRUE(ToucheTutoriels(&retour));
  EXPECT_STREQ(RechercheTutoriels(), "re");
  // Tab runs the search at the next idle: the first listed title holding "re".
  EventRecord tab = Touche(9);
  EXPECT_TRUE(ToucheTutoriels(&tab));
  IdleTutoriels();
  ASSERT_GE(LigneSelectionneeTutoriels(), 0);
  EXPECT_STREQ(Tutoriel(RecordLigneTutoriels(LigneSelectionneeTutoriels()))->title, "The first score");
  EventRecord commande = Touche('a');
  commande.modifiers = cmdKey;
  EXPECT_FALSE(ToucheTutoriels(&commande));
  for (int n = 0; n < 20; ++n) {
    EventRecord e = Touche('x');
    ToucheTutoriels(&e);
  }
  EXPECT_EQ(std::string(RechercheTutoriels()).size(), 15u) << "15 bytes at most";
  // A letter after the second has passed starts a new word.
  SetFixedTickCount(10000 + 60);
  EventRecord y = Touche('y');
  EXPECT_TRUE(ToucheTutoriels(&y));
  EXPECT_STREQ(RechercheTutoriels(), "y");
  SetFixedTickCount(0);
}

TEST_F(FenetreTutoriels, EveryMissingVideoOfTheListedLanguagesIsDownloaded) {
  SetTelechargeurTutoriels(TelechargeFilm);
  OuvreFenetreTutoriels();
  SetReponseConfirmation(false);
  EXPECT_TRUE(TelechargeToutesVideos(&DialogueTutoriels()->window));
  EXPECT_EQ(GetDernierMessageConfirme(), 513);
  EXPECT_TRUE(gDemandes.empty());
  SetReponseConfirmation(true);
  EXPECT_TRUE(TelechargeToutesVideos(&DialogueTutoriels()->window));
  // Two English videos fetched (each after its view count); the French one is not listed.
  std::vector<std::string> videos;
  for (const std::string& d : gDemandes)
    if (d.find("/video/") != std::string::npos) videos.push_back(d);
  EXPECT_EQ(videos, (std::vector<std::string>{"tuto.example/video/english/two.vot", "tuto.example/video/english/three.vot"}));
  EXPECT_EQ(testsupport::ReadFileText(video + "english/three.vot"), gFilm);
  for (int32_t i : {2, 3, 5}) EXPECT_EQ(Tutoriel(i)->downloaded, 1) << i;
  // A failure stops the run and says so.
  SetTelechargeurTutoriels([](const char*, const char*, const char*) -> int16_t { return -3; });
  DeleteFileByPath((video + "english/three.vot").c_str());
  LitIndexTutoriels();
  EXPECT_FALSE(TelechargeToutesVideos(&DialogueTutoriels()->window));
}

TEST(TitreTutoriel, TitlesAreCutAtEightyAndSliderClicksClamped) {
  char out[128];
  TitreVideoTutoriel(std::string(79, 'a').c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(79, 'a'));
  TitreVideoTutoriel(std::string(80, 'a').c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(80, 'a') + "...");
  TitreVideoTutoriel(std::string(120, 'a').c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(80, 'a') + "...");
  const Rect slider{0, 100, 10, 300};
  struct Cas {
    int16_t h, attendu;
  } const cas[] = {{100, 0}, {150, 2}, {299, 9}, {300, 9}, {400, 9}, {50, 0}};
  for (const Cas& c : cas) EXPECT_EQ(ImageSousCurseurTutoriel(c.h, slider, 10), c.attendu) << c.h;
}

}  // namespace fenetre_tutoriels_test
