// The symbol properties dialog in the real program: opened from the keyboard caret on a note,
// the pitch typed, Alt+Right to the next note, OK, saved; undo takes both edits back at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgrammeTessaro.h"

namespace proprietes_symbole {

namespace fs = std::filesystem;
using testsupport::NoteLue;
using testsupport::Pause;

class ProprietesSymboleProgramme : public testsupport::ProgrammeSousX {};

bool Frappe(Window w, const char* keys) {
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  const bool ok = testsupport::Xdotool({"key", "--window", std::to_string(w), keys});
  Pause(400);
  return ok;
}

// The shortcut set installed with the program, with the caret's commands on F5 (insert a note
// at the caret), F7 (the properties of the symbol at the caret), F8 and F9 (caret up and down).
std::string ClavierAvecCurseur() {
  std::string texte = testsupport::ReadFileText(testsupport::BinaryDir() + "/resources/Keyboards/default.kbd");
  std::string ajout;
  for (const auto& [nom, touche] : std::vector<std::pair<const char*, int>>{
           {"Insert a note at the caret", 96}, {"Properties of the symbol at the caret", 98},
           {"Caret up", 100}, {"Caret down", 101}})
    ajout += std::string("\tToucheDebut \n\t\tCommande \"") + nom + "\" \n\t\tModifiers 0 \n\t\tMidi 0 \n\t\tClavier " +
             std::to_string(touche) + " \n\tToucheFin \n";
  const size_t fin = texte.find("FinClavier");
  if (fin == std::string::npos) return "";
  texte.insert(fin, ajout);
  return texte;
}

std::string Texte(const std::vector<NoteLue>& notes) {
  std::string t;
  for (const NoteLue& n : notes) t += std::to_string(n.start) + ":" + std::to_string(n.pitch) + " ";
  return t;
}

std::string Enregistre(testsupport::Programme& p, Window w, const std::string& nom) {
  const std::string chemin = p.home.path + "/" + nom + ".vor";
  EXPECT_TRUE(Frappe(w, "ctrl+s"));
  Pause(800);
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    testsupport::Xdotool({"type", "--delay", "80", nom});
    Pause(300);
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); }, 2000);
  }
  return chemin;
}

TEST_F(ProprietesSymboleProgramme, TheCaretOpensTheDialogAndOkIsOneUndoStep) {
  testsupport::Programme p;
  p.Prepare();
  const std::string clavier = ClavierAvecCurseur();
  ASSERT_FALSE(clavier.empty());
  testsupport::WriteFile(p.DossierUtilisateur() + "/default.kbd", clavier.data(), clavier.size());
  p.Lance();
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  Pause(500);
  ASSERT_TRUE(Frappe(w, "ctrl+n"));
  Pause(500);
  // Three notes on the caret's line, then back to the first.
  for (const char* k : {"Down", "F5", "F5", "F5", "Left", "Left", "Left", "Left"}) ASSERT_TRUE(Frappe(w, k));
  const std::string chemin = Enregistre(p, w, "Avant");
  ASSERT_TRUE(fs::exists(chemin)) << p.TexteErreurs();
  const std::vector<NoteLue> avant = testsupport::NotesPortee(chemin, 1);
  ASSERT_EQ(avant.size(), 3u) << p.TexteErreurs();
  const int hauteur = avant[0].pitch;
  ASSERT_NE(hauteur, 72);

  // The dialog opens on the first note with its pitch selected: C5, Alt+Right, D5, Return.
  ASSERT_TRUE(Frappe(w, "F7"));
  Pause(800);
  testsupport::Xdotool({"type", "--delay", "80", "C5"});
  ASSERT_TRUE(Frappe(w, "alt+Right"));
  testsupport::Xdotool({"type", "--delay", "80", "D5"});
  Pause(200);
  ASSERT_TRUE(Frappe(w, "Return"));
  Pause(500);
  ASSERT_TRUE(Frappe(w, "ctrl+s"));
  EXPECT_TRUE(testsupport::AttendQue([&] {
    const std::vector<NoteLue> n = testsupport::NotesPortee(chemin, 1);
    return n.size() == 3 && n[0].pitch == 72 && n[1].pitch == 74 && n[2].pitch == hauteur;
  }, 4000)) << Texte(testsupport::NotesPortee(chemin, 1)) << p.TexteErreurs();
  // One undo step takes both notes back.
  for (const char* k : {"ctrl+z", "ctrl+s"}) ASSERT_TRUE(Frappe(w, k));
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NotesPortee(chemin, 1) == avant; }, 4000));
  ASSERT_TRUE(Frappe(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(3000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

}  // namespace proprietes_symbole
