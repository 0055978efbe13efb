// MIDI recording in the real program: with the recording palette's choice on the MIDI input, a
// key of the user's shortcut file bound to the record command starts recording (the score plays for it), the notes come in on the test input, the
// second press stops it and the notes are in the score; Quantize puts them on the grid and Undo
// gives the played notes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "support/FilesAndPrograms.h"
#include "support/MenusProgramme.h"

namespace acceptance {
namespace {
namespace enregistrement_midi {

constexpr int16_t kItemEnregistrerSous = 7;
// Score > Notes > Quantization > Quantize.
constexpr int16_t kMenuNotes = 130, kItemNotes = 23, kMenuQuantification = 131, kItemQuantification = 14,
                  kItemQuantifie = 2;
constexpr int kToucheF6 = 97;

// The shipped shortcuts with F6 on "Record".
std::string ClavierAvecEnregistrement() {
  std::string texte = testsupport::ReadFileText(testsupport::BinaryDir() + "/resources/Keyboards/default.kbd");
  const size_t fin = texte.find("FinClavier");
  if (fin == std::string::npos) return "";
  texte.insert(fin, "\tToucheDebut \n\t\tCommande \"Record\" \n\t\tModifiers 0 \n\t\tMidi 0 \n\t\tClavier " +
                        std::to_string(kToucheF6) + " \n\tToucheFin \n");
  return texte;
}

// File > Save as... under the name; the file's path, empty when none was written.
std::string EnregistreSous(Seance& s, const std::string& nom) {
  const std::string chemin = s.DossierMusique() + nom + ".vor";
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    if (!s.Menu(kMenuFichier, kItemEnregistrerSous)) continue;
    s.AttendStable(2000);
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
    testsupport::Xdotool({"type", "--delay", "60", nom});
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); });
  }
  s.AttendStable();
  return fs::exists(chemin) ? chemin : "";
}

std::vector<NoteLue> Notes(const std::string& chemin) {
  std::vector<NoteLue> r;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) r.push_back(n);
  return r;
}

// The factory layout with the recording palette's choice on the MIDI input alone, as a person
// who records from a MIDI keyboard leaves it.
void EcritPalettesEnregistrementMidi(const std::string& dossier) {
  std::string texte = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Data/Palettes.cfg");
  const size_t joue = texte.find("\t Joue \n");
  if (joue == std::string::npos) return;
  texte.insert(joue,
               "\t Enregistre \n\t \t Open 0 \n\t \t Sens 0 \n\t \t Evite 1 \n\t \t Posx 0 \n\t \t Poxy 0 \n"
               "\t \t Taillex 0 \n\t \t Tailley 0 \n\t \t EnregistreMidi 1 \n\t \t EnregistreNumerique 0 \n"
               "\t \t EnregistreClavier 0 \n\t FinPalette \n");
  testsupport::WriteFileText(dossier + "/Palettes.cfg", texte);
}

void JoueMidi(const std::string& path, std::initializer_list<int> octets) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  for (int o : octets) f.put(static_cast<char>(o));
}

TEST_F(Acceptance, ARecordKeyRecordsTheNotesPlayedAndTheSecondPressPutsThemInTheScore) {
  Seance s;
  s.p.Prepare();
  const std::string clavier = ClavierAvecEnregistrement();
  ASSERT_FALSE(clavier.empty());
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/default.kbd", clavier));
  EcritPalettesEnregistrementMidi(s.p.DossierUtilisateur());
  ASSERT_TRUE(fs::exists(s.p.DossierUtilisateur() + "/Palettes.cfg"));
  const std::string midi = s.p.home.path + "/midi.bin";
  ASSERT_TRUE(testsupport::WriteFileText(midi, ""));
  ASSERT_TRUE(s.Demarre(true, {"-entreemidi", midi})) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  s.Touche("F6");
  testsupport::Pause(1500);
  // C, D and E played a little apart, each held a moment.
  for (int note : {60, 62, 64}) {
    JoueMidi(midi, {0x90, note, 100});
    testsupport::Pause(300);
    JoueMidi(midi, {0x80, note, 64});
    testsupport::Pause(200);
  }
  testsupport::Pause(500);
  Image apres;
  ASSERT_TRUE(s.Change([&] { s.Touche("F6"); }, &apres, 8000)) << "the second F6 changed nothing";
  // The insertion dialog offers the recorded track the selected staff: Return confirms.
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &apres, 8000)) << "the insertion dialog did not close";
  s.AttendStable(2000);
  const std::string chemin = EnregistreSous(s, "Enregistre");
  ASSERT_FALSE(chemin.empty()) << "the recorded score was not saved\n" << s.p.TexteErreurs();
  // Score > Notes > Quantization > Quantize on the whole score, then Undo.
  s.Touche("ctrl+a");
  s.AttendStable(2000);
  ASSERT_TRUE(s.SousSousMenu(kMenuPartition, kItemNotes, kMenuNotes, kItemQuantification, kMenuQuantification,
                             kItemQuantifie))
      << "Quantize changed nothing";
  const std::string quantifie = EnregistreSous(s, "Quantifie");
  ASSERT_FALSE(quantifie.empty()) << "the quantized score was not saved";
  s.Touche("ctrl+z");
  s.AttendStable(2000);
  const std::string annule = EnregistreSous(s, "Annule");
  ASSERT_FALSE(annule.empty()) << "the score after Undo was not saved";
  s.QuitteSansSauver();

  // The notes in the order played, each starting after the one before (rests between them).
  const std::vector<NoteLue> joues = Notes(chemin);
  std::vector<int> hauteurs;
  for (const NoteLue& n : joues) hauteurs.push_back(n.pitch);
  EXPECT_EQ(hauteurs, (std::vector<int>{60, 62, 64})) << s.p.TexteErreurs();
  for (size_t i = 1; i < joues.size(); ++i) EXPECT_GT(joues[i].start, joues[i - 1].start) << i;
  // The recording goes through the MIDI import, which quantizes it; the notes keep no offset from
  // the clock steps the start of play took (as many as a busy machine lets pass).
  for (const NoteLue& n : joues) EXPECT_EQ(n.start % 10080, 0) << n.pitch << " recorded at " << n.start;
  // Quantized: the same pitches, each starting on a sixteenth and lasting a written value.
  const std::vector<NoteLue> ecrits = Notes(quantifie);
  std::vector<int> hauteursEcrites;
  for (const NoteLue& n : ecrits) {
    hauteursEcrites.push_back(n.pitch);
    EXPECT_EQ(n.start % 10080, 0) << n.pitch << " starts at " << n.start;
    EXPECT_TRUE(n.duration == 10080 || n.duration == 20160 || n.duration == 30240 || n.duration == 40320 ||
                n.duration == 60480 || n.duration == 80640)
        << n.pitch << " lasts " << n.duration;
  }
  EXPECT_EQ(hauteursEcrites, hauteurs);
  EXPECT_EQ(Notes(annule), joues) << "Undo did not put the played notes back";
  if (HasFailure()) {
    s.Garde(avant, "recording-before");
    s.Garde(apres, "recording-after");
  }
}

}  // namespace enregistrement_midi
}  // namespace
}  // namespace acceptance
