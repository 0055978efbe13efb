// An interface file opened in its composer: a Button dragged from the item selector into the
// dialog, renamed, moved, a line typed into its methods, the file saved and read back by the engine's reader,
// then shown by a script of the Scripts menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "acceptance/Seance.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

constexpr uint32_t kFondComposeur = 0xFFB8BCC4u;
constexpr uint32_t kFondSelecteur = 0xFFF2F0E8u;

}  // namespace

TEST_F(Acceptance, AButtonDraggedIntoAnInterfaceIsSavedWithItsMethods) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  std::filesystem::create_directories(dossier + "/Includes");
  ASSERT_TRUE(testsupport::WriteFileText(dossier + "/Show.vos",
                                         "local dlg = CreateDialog(\"Panel\")\n"
                                         "dlg.Show()\n"
                                         "local hit\n"
                                         "repeat hit = dlg.Select() until hit and hit.Name == \"Cancel\"\n"
                                         "dlg.Dispose()\n"
                                         "Application.PutStringToScrap(\"closed\")\n"));
  const std::string fichier = dossier + "/Includes/Panel.voc";
  ASSERT_TRUE(testsupport::WriteFileText(fichier,
                                         "Begin\rTitle \"Panel\"\rRect 0 0 200 300\r"
                                         "ItemBegin\rType Button\rName \"Cancel\"\rTitle \"Cancel\"\rRect 170 20 186 110\rItemEnd\r"
                                         "End\r"));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();

  Image ecran;
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        ecran = s.Ecran();
        const Rect a = BoiteCouleur(ecran, kFondComposeur), b = BoiteCouleur(ecran, kFondSelecteur);
        return a.right - a.left > 300 && b.right - b.left > 200;
      },
      30000))
      << "no composer with its item selector";
  ecran = s.AttendStable();
  const Rect aire = BoiteCouleur(ecran, kFondComposeur);
  const Rect selecteur = BoiteCouleur(ecran, kFondSelecteur);
  // The Button sample is the selector's first, 90 x 16 at its top-left corner inside a margin of 10.
  const Point echantillon{static_cast<int16_t>(selecteur.top + 10 + 8), static_cast<int16_t>(selecteur.left + 10 + 45)};
  // The dialog's frame lies 16 right of and 36 below the design area's corner, whose frame line
  // is the pixel before the fill.
  const Point depot{static_cast<int16_t>(aire.top - 1 + 36 + 40), static_cast<int16_t>(aire.left - 1 + 16 + 60)};
  ASSERT_TRUE(s.Change([&] { Glisse(s, echantillon, depot); })) << "the drop changed nothing";
  s.AttendStable();

  // A double click on the name tag below the new button asks for its name.
  const Point etiquette{static_cast<int16_t>(aire.top - 1 + 36 + 48 + 14), static_cast<int16_t>(aire.left - 1 + 16 + 15 + 20)};
  Image question;
  ASSERT_TRUE(s.Change(
      [&] {
        testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(etiquette.h),
                              std::to_string(etiquette.v), "click", "--repeat", "2", "--delay", "80", "1"});
      },
      &question))
      << "no name asked";
  s.AttendStable();
  testsupport::Xdotool({"key", "--window", std::to_string(s.w), "ctrl+a"});
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "30", "Go"});
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "the name dialog stayed";
  s.AttendStable();

  // The button dragged 30 pixels to the right.
  ASSERT_TRUE(s.Change([&] { Glisse(s, depot, Point{depot.v, static_cast<int16_t>(depot.h + 30)}); })) << "the move changed nothing";

  // The new button is edited: its methods are in the pane, where a line is typed first.
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "local shown = 1"});
  s.Touche("Return");
  s.AttendStable();
  s.Touche("ctrl+s");
  ScriptDialog* lu = nullptr;
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        if (lu != nullptr) DisposeScriptDialog(nullptr, lu);
        lu = NewScriptDialog(nullptr);
        return ReadInterfaceFile(lu, fichier.c_str()) && NbControlesScript(lu) == 3;
      }))
      << testsupport::ReadFileText(fichier);
  const ScriptDialogItem* bouton = ScriptDialogItemAt(lu, 2);
  EXPECT_STREQ(bouton->name, "Go");
  EXPECT_STREQ(bouton->caption, "Button");
  EXPECT_EQ(bouton->area.left, 45);
  EXPECT_EQ(bouton->area.top, 32);
  EXPECT_EQ(bouton->area.right, 135);
  EXPECT_EQ(bouton->area.bottom, 48);
  ASSERT_NE(bouton->methodText, nullptr);
  const std::string methodes(*bouton->methodText, static_cast<size_t>(IxelGetHandleSize(bouton->methodText)));
  EXPECT_EQ(methodes.rfind("local shown = 1\r-- Init", 0), 0u) << methodes;
  EXPECT_NE(methodes.find("function Release(dialog,item)"), std::string::npos);
  EXPECT_STREQ(ScriptDialogItemAt(lu, 1)->name, "Cancel");
  EXPECT_EQ(lu->area.right, 300);
  DisposeScriptDialog(nullptr, lu);

  // Scripts > Show: the dialog centred on the screen with the new button's caption drawn
  // where it was dropped; its Cancel button closes it.
  Point titre{}, item{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Show", &titre, &item));
  ASSERT_TRUE(s.OuvreMenuBarre(titre));
  Image dialogue;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, item); }, &dialogue)) << "Show showed nothing";
  dialogue = s.AttendStable();
  const int gauche = (s.a.width - 300) / 2, haut = (s.a.height - 200) / 2;
  int sombres = 0;
  for (int y = haut + 34; y < haut + 46; ++y)
    for (int x = gauche + 60; x < gauche + 120; ++x) {
      const uint32_t p = dialogue.At(x, y);
      sombres += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
    }
  EXPECT_GT(sombres, 15) << "no caption in the dropped button's place";
  testsupport::CliqueEtAttendLeProgramme(s.w, Point{static_cast<int16_t>(haut + 178), static_cast<int16_t>(gauche + 65)});
  EXPECT_EQ(testsupport::AttendPressePapiers(s.p.home.path, "closed"), "closed");
  s.AttendStable();

  // Dragged out of the dialog's frame, the button is deleted; the file saved again holds the
  // dialog and Cancel.
  const Point deplace{depot.v, static_cast<int16_t>(depot.h + 30)};
  testsupport::Clique(s.w, deplace);
  ASSERT_TRUE(s.Change([&] { Glisse(s, deplace, Point{depot.v, static_cast<int16_t>(aire.left + 4)}); })) << "the drag out changed nothing";
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        ScriptDialog* encore = NewScriptDialog(nullptr);
        const bool fait = ReadInterfaceFile(encore, fichier.c_str()) && NbControlesScript(encore) == 2;
        DisposeScriptDialog(nullptr, encore);
        return fait;
      }))
      << testsupport::ReadFileText(fichier);
  s.Quitte();
}

TEST_F(Acceptance, ANewInterfaceFromTheScriptsMenuIsSavedUnderTheNameGiven) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(1010, 2)) << "Scripts > New interface file showed nothing";
  ASSERT_TRUE(testsupport::AttendQue([&] { return BoiteCouleur(s.Ecran(), kFondComposeur).right > 0; }, 30000))
      << "no composer";
  s.AttendStable();
  const Image avant = s.Ecran();
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; })) << "no name asked";
  s.AttendStable();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "Panneau.voc"});
  testsupport::Xdotool({"key", "Return"});
  // Where the file selector puts it: somewhere in the user's folders.
  std::string chemin;
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(s.p.Maison(), ec))
          if (e.path().filename() == "Panneau.voc") chemin = e.path().string();
        return !chemin.empty();
      }))
      << "nothing saved";
  ScriptDialog* lu = NewScriptDialog(nullptr);
  ASSERT_TRUE(testsupport::AttendQue([&] { return ReadInterfaceFile(lu, chemin.c_str()); }))
      << testsupport::ReadFileText(chemin);
  ASSERT_EQ(NbControlesScript(lu), 3);
  EXPECT_STREQ(ScriptDialogItemAt(lu, 2)->name, "Ok");
  EXPECT_EQ(ScriptDialogItemAt(lu, 2)->area.left, 170);
  EXPECT_STREQ(lu->title, "<No Title>");
  DisposeScriptDialog(nullptr, lu);
  s.Quitte();
}

}  // namespace acceptance
