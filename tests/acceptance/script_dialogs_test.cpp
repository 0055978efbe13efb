// A script chosen in the Scripts menu builds a dialog; a person fills it in and the script
// reads the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "acceptance/Seance.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/menus/IxelMenus.h"

namespace acceptance {
namespace {

constexpr int16_t kSdaMenuScripts = 1010;
constexpr int kSdaAskWidth = 320, kSdaAskHeight = 160;

// The Scripts menu's title and its first script (after the three fixed items and the line).
struct SdaFirstScript {
  Point titre{};
  Point item{};
  bool ok = false;
  explicit SdaFirstScript(int16_t largeur) {
    testsupport::BarreMenusHorsEcran barre(largeur);
    MenuRef menu = GetMenuHandle(kSdaMenuScripts);
    if (!barre.ok || menu == nullptr) return;
    AppendMenuItemTextUTF8(menu, "-");
    AppendMenuItemTextUTF8(menu, "Ask");
    CalcMenuSize(menu);
    const int16_t haut = GetMBarHeight();
    const int16_t gauche = menu->titleRect.left;
    titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((gauche + menu->titleRect.right) / 2)};
    const Rect r = GetMenuItemRecord(menu, 5)->itemRect;
    item = Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(gauche + 24)};
    ok = true;
  }
};

}  // namespace

// The answers' tail of both scripts: a loop on Select until Ok or Cancel, then the answers
// put on the clipboard.
constexpr char kSdaSelectAndAnswer[] =
    "dlg.Show()\n"
    "local hit\n"
    "repeat hit = dlg.Select() until hit and (hit.Name == \"Ok\" or hit.Name == \"Cancel\")\n"
    "local answers = dlg.MakeTableFromItems()\n"
    "dlg.Dispose()\n"
    "Application.PutStringToScrap(answers.Title .. \" \" .. answers.Loop .. (drawn and \" drawn\" or \"\"))\n";

// Chooses Scripts > Ask (written beforehand), types into its field (by default "Sonata"), ticks Loop and
// clicks OK; the clipboard then holds the script's answers. With golden, the dialog is
// compared with its picture.
void SdaFillInAsk(Seance& s, bool golden, const char* typed = "Sonata", const char* answer = "Sonata 1") {
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  SdaFirstScript menu(static_cast<int16_t>(s.a.width));
  ASSERT_TRUE(menu.ok);

  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.OuvreMenuBarre(menu.titre));
  Image dialogue;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, menu.item); }, &dialogue)) << "choosing Ask showed nothing";
  // The dialog's content is centred on the screen at its size.
  const int left = (s.a.width - kSdaAskWidth) / 2, top = (s.a.height - kSdaAskHeight) / 2;
  auto at = [&](int h, int v) { return Point{static_cast<int16_t>(top + v), static_cast<int16_t>(left + h)}; };
  if (golden) {
    const Image inside = testsupport::Capture(s.w, left, top, kSdaAskWidth, kSdaAskHeight);
    EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_dialog_ask", inside, 8, 400));
  }

  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "30", typed});
  s.AttendStable();
  ASSERT_TRUE(s.Clic(at(28, 68))) << "the Loop box did not change";
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, at(260, 134)); });
  EXPECT_EQ(testsupport::AttendPressePapiers(s.p.home.path, answer), answer);
  EXPECT_LT(testsupport::NbPixelsDifferents(s.AttendStable(), avant), 3000) << "the dialog stayed";
  s.Quitte();
}

TEST_F(Acceptance, AScriptDialogIsFilledInAndItsAnswersRead) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  ASSERT_TRUE(testsupport::WriteFileText(
      dossier + "/Ask.vos",
      std::string("local dlg = NewDialog(\"Title\", 320, 160)\n"
                  "local t = dlg.NewEditText(\"\", 20, 20, 200, 20) t.Name = \"Title\"\n"
                  "local l = dlg.NewCheckBox(\"Loop\", 20, 60) l.Name = \"Loop\"\n"
                  "local ok = dlg.NewPushButton(\"OK\", 220, 124, 80, 20) ok.Name = \"Ok\" ok.IsDefault = 1\n"
                  "local c = dlg.NewPushButton(\"Cancel\", 120, 124, 80, 20) c.Name = \"Cancel\" c.IsCancel = 1\n") +
          kSdaSelectAndAnswer));
  SdaFillInAsk(s, true);
}

TEST_F(Acceptance, ADialogReadFromAnInterfaceFileIsFilledInAndItsAnswersRead) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier + "/Includes");
  ASSERT_TRUE(testsupport::WriteFileText(
      dossier + "/Includes/Ask.voc",
      "Begin\nTitle \"Title\"\nRect 0 0 160 320\n"
      "ItemBegin\nType Dialog\nScript \"function Draw(d)\\r drawn = 1\\rend\\r\"\nItemEnd\n"
      "ItemBegin\nType EditText\nName \"Title\"\nRect 20 20 40 220\n"
      "Script \"function KeyDown(d, i, key)\\r if key == 120 then return 0 end\\rend\\r\"\nItemEnd\n"
      "ItemBegin\nType CheckBox\nName \"Loop\"\nTitle \"Loop\"\nRect 60 20 76 80\nItemEnd\n"
      "ItemBegin\nType Button\nName \"Ok\"\nTitle \"OK\"\nRect 124 220 144 300\nItemEnd\n"
      "ItemBegin\nType Button\nName \"Cancel\"\nTitle \"Cancel\"\nRect 124 120 144 200\nItemEnd\n"
      "End\n"));
  ASSERT_TRUE(testsupport::WriteFileText(dossier + "/Ask.vos",
                                         std::string("local dlg = CreateDialog(\"Ask\")\n") + kSdaSelectAndAnswer));
  // The field's KeyDown keeps every "x" out; the dialog's Draw runs on its updates.
  SdaFillInAsk(s, false, "Sxonatax", "Sonata 1 drawn");
}

// An interface file chosen in the Scripts menu opens as a floating window beside the score,
// which stays usable; its button's Push alerts; its close box runs its Exit, which calls its
// companion script, and so does quitting while it is open.
TEST_F(Acceptance, AnInterfaceFileOpensAsAFloatingWindowThatRunsItsMethods) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  ASSERT_TRUE(testsupport::WriteFileText(
      dossier + "/Panel.vof",
      "Begin\nTitle \"Panel\"\nRect 0 0 80 200\n"
      "ItemBegin\nType Dialog\nScript \"function Exit(d)\\r PanelClosed()\\rend\\r\"\nItemEnd\n"
      "ItemBegin\nType Button\nName \"Hit\"\nTitle \"Push me\"\nRect 30 50 50 150\n"
      "Script \"function Push(d, i)\\r Alert(\\\"pushed\\\")\\rend\\r\"\nItemEnd\nEnd\n"));
  ASSERT_TRUE(testsupport::WriteFileText(dossier + "/Panel.vos", "function PanelClosed()\n print(\"Panel closed\")\nend\n"));
  const std::string journal = s.p.DossierUtilisateur() + "/TS-log.txt";
  auto fermetures = [&] {
    const std::string log = testsupport::ReadFileText(journal);
    int n = 0;
    for (size_t at = log.find("Panel closed"); at != std::string::npos; at = log.find("Panel closed", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  SdaFirstScript menu(static_cast<int16_t>(s.a.width));
  ASSERT_TRUE(menu.ok);
  const int left = (s.a.width - 200) / 2, top = (s.a.height - 80) / 2;
  auto at = [&](int h, int v) { return Point{static_cast<int16_t>(top + v), static_cast<int16_t>(left + h)}; };
  auto ouvre = [&](Image* fenetre) {
    ASSERT_TRUE(s.OuvreMenuBarre(menu.titre));
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, menu.item); }, fenetre))
        << "choosing Panel showed nothing";
  };

  s.Ecarte();
  Image panneau;
  ouvre(&panneau);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_floating_panel",
                                         testsupport::Capture(s.w, left - 2, top - 16, 204, 98), 8, 400));
  // Push alerts over the score; Return closes the alert and the window stays.
  Image alerte;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, at(100, 40)); }, &alerte));
  EXPECT_GT(testsupport::NbPixelsDifferents(alerte, panneau), 20000) << "no alert";
  Image apres;
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &apres));
  EXPECT_LT(testsupport::NbPixelsDifferents(apres, panneau), 3000) << "the alert stayed or the window went";
  EXPECT_EQ(fermetures(), 0);

  // The close box in the title bar's right end: Exit runs and the window goes.
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, at(194, -7)); }));
  EXPECT_TRUE(testsupport::AttendQue([&] { return fermetures() == 1; })) << testsupport::ReadFileText(journal);

  // Opened again, it stays while a note goes into the score; quitting runs its Exit.
  ouvre(&panneau);
  Image note;
  ASSERT_TRUE(s.Change([&] { s.Clic(Point{80, 300}); }, &note));
  EXPECT_GT(testsupport::NbPixelsDifferents(note, panneau), 50) << "no note went in";
  // Ctrl+Q asks about the score: Don't Save, left of the question's default button (the
  // panel, whose button has an orange frame of its own, blanked out of the search).
  const Image question = [&] {
    Image e;
    s.Change([&] { s.Touche("ctrl+q"); }, &e);
    for (int y = std::max(0, top - 16); y < std::min(e.height, top + 82); ++y)
      for (int x = std::max(0, left - 2); x < std::min(e.width, left + 202); ++x)
        e.pixels[static_cast<size_t>(y) * e.width + x] = 0xFFFFFF;
    return e;
  }();
  const Point save = CentreBoutonParDefautBas(question, 40);
  ASSERT_GT(save.h, 241) << "Ctrl+Q did not ask";
  testsupport::Clique(s.w, Point{save.v, static_cast<int16_t>(save.h - 241)});
  ASSERT_TRUE(s.p.Attend(60000)) << "Don't Save did not quit\n" << s.p.TexteErreurs();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  EXPECT_EQ(fermetures(), 2) << testsupport::ReadFileText(journal);
}

// A dialog with a tab view and a list of the user's pieces: a click on the second tab selects it,
// the list holds the pieces of one extension without it, and the script reads both.
TEST_F(Acceptance, ATabViewAndAFolderListAnswerTheScript) {
  Seance s;
  const std::string documents = s.p.home.path + "/Vorlane Documents";
  const std::string dossier = documents + "/Settings/Scripts";
  fs::create_directories(dossier);
  fs::create_directories(documents + "/Pieces");
  for (const char* piece : {"Sonata.mus", "Rondo.MUS", "Notes.txt"})
    ASSERT_TRUE(testsupport::WriteFileText(documents + "/Pieces/" + piece, "x"));
  ASSERT_TRUE(testsupport::WriteFileText(
      dossier + "/Tabs.vos",
      "local dlg = NewDialog(\"Tabs\", 320, 200)\n"
      "local tabs = dlg.NewTabView(10, 10, 300, 140) tabs.Name = \"Tabs\"\n"
      "local list = dlg.NewList(20, 40, 150, 90)\n"
      "local st = dlg.NewStyle(10, 160)\n"
      "local ok = dlg.NewPushButton(\"OK\", 230, 164, 80, 20) ok.Name = \"Ok\"\n"
      "dlg.Show()\n"
      "tabs.SetExtraValue(1, \"Notes\") tabs.SetExtraValue(2, \"Sounds\") tabs.Value = 1\n"
      "st.IsVisible = 0 local style = st.Value style.Size = 24\n"
      "list.FillFromFolder(GetUserPathName() .. \"Pieces/\", \"mus\")\n"
      "local hit\n"
      "repeat hit = dlg.Select() until hit and hit.Name == \"Ok\"\n"
      "local rows = {}\n"
      "for k = 1, list.NumberOfExtraValues do rows[k] = list.GetExtraValue(k) end\n"
      "local name = tabs.GetExtraValue(tabs.Value)\n"
      "local size = st.Value.Size\n"
      "dlg.Dispose()\n"
      "Application.PutStringToScrap(name .. \" \" .. table.concat(rows, \"|\") .. \" \" .. size)\n"));
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  SdaFirstScript menu(static_cast<int16_t>(s.a.width));
  ASSERT_TRUE(menu.ok);
  const int left = (s.a.width - 320) / 2, top = (s.a.height - 200) / 2;
  auto at = [&](int h, int v) { return Point{static_cast<int16_t>(top + v), static_cast<int16_t>(left + h)}; };
  ASSERT_TRUE(s.OuvreMenuBarre(menu.titre));
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, menu.item); })) << "choosing Tabs showed nothing";
  // The second tab starts right of the first one's title.
  ASSERT_TRUE(s.Clic(at(80, 19))) << "the tab click changed nothing";
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_dialog_tabs",
                                         testsupport::Capture(s.w, left, top, 320, 200), 8, 400));
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, at(270, 174)); });
  EXPECT_EQ(testsupport::AttendPressePapiers(s.p.home.path, "Sounds Rondo|Sonata 24"), "Sounds Rondo|Sonata 24");
  s.Quitte();
}

}  // namespace acceptance
