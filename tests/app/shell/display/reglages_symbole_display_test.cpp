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

class ProprietesSymboleProgramme : public testsupport::ProgrammeSousX {};

testsupport::Image Ecran(Window w) {
  XWindowAttributes a{};
  XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
  return testsupport::Capture(w, 0, 0, a.width, a.height);
}

// Sends the keys; unless `seuil` is negative, waits until more than `seuil` pixels of the
// window change (a dialog's caret blinks) and the drawing settles.
bool Frappe(Window w, const char* keys, int seuil = 0) {
  const testsupport::Image avant = Ecran(w);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  const bool ok = testsupport::Xdotool({"key", "--window", std::to_string(w), keys});
  if (seuil >= 0) {
    EXPECT_TRUE(testsupport::AttendChangement([&] { return Ecran(w); }, avant, seuil)) << keys << " showed nothing";
    testsupport::AttendStable([&] { return Ecran(w); });
  }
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
  const std::string chemin = p.DossierMusique() + "/" + nom + ".vor";
  EXPECT_TRUE(Frappe(w, "ctrl+s", 2000));
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    testsupport::Xdotool({"type", "--delay", "80", nom});
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); });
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
  testsupport::AttendStable([&] { return Ecran(w); }, 300);
  ASSERT_TRUE(Frappe(w, "ctrl+n"));
  ASSERT_TRUE(Frappe(w, "Return"));  // the first model of the chooser: the piano
  // Three notes on the caret's line, then back to the first.
  // The caret is not drawn: its moves show nothing to wait for, and keys are taken in order.
  ASSERT_TRUE(Frappe(w, "Down", -1));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frappe(w, "F5"));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Frappe(w, "Left", -1));
  const std::string chemin = Enregistre(p, w, "Avant");
  ASSERT_TRUE(fs::exists(chemin)) << p.TexteErreurs();
  const std::vector<NoteLue> avant = testsupport::NotesPortee(chemin, 1);
  ASSERT_EQ(avant.size(), 3u) << p.TexteErreurs();
  const int hauteur = avant[0].pitch;
  ASSERT_NE(hauteur, 72);

  // The dialog opens on the first note with its pitch selected: C5, Alt+Right, D5, Return.
  ASSERT_TRUE(Frappe(w, "F7", 2000));
  testsupport::Xdotool({"type", "--delay", "80", "C5"});
  ASSERT_TRUE(Frappe(w, "alt+Right", 20));
  testsupport::Xdotool({"type", "--delay", "80", "D5"});
  ASSERT_TRUE(Frappe(w, "Return", 2000));
  ASSERT_TRUE(Frappe(w, "ctrl+s", -1));
  EXPECT_TRUE(testsupport::AttendQue([&] {
    const std::vector<NoteLue> n = testsupport::NotesPortee(chemin, 1);
    return n.size() == 3 && n[0].pitch == 72 && n[1].pitch == 74 && n[2].pitch == hauteur;
  })) << Texte(testsupport::NotesPortee(chemin, 1)) << p.TexteErreurs();
  // One undo step takes both notes back.
  ASSERT_TRUE(Frappe(w, "ctrl+z"));
  ASSERT_TRUE(Frappe(w, "ctrl+s", -1));
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NotesPortee(chemin, 1) == avant; }));
  ASSERT_TRUE(Frappe(w, "ctrl+q", -1));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

}  // namespace proprietes_symbole
