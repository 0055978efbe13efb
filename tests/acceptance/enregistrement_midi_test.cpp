// MIDI recording in the real program: a key of the user's shortcut file bound to the record
// command starts recording (the score plays for it), the notes come in on the test input, the
// second press stops it and the notes are in the score.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {
namespace enregistrement_midi {

constexpr int16_t kItemEnregistrerSous = 7;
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
  const std::string chemin = s.p.home.path + "/Enregistre.vor";
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    if (!s.Menu(kMenuFichier, kItemEnregistrerSous)) continue;
    s.AttendStable(2000);
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
    testsupport::Xdotool({"type", "--delay", "60", "Enregistre"});
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); }, 3000);
  }
  ASSERT_TRUE(fs::exists(chemin)) << "the recorded score was not saved\n" << s.p.TexteErreurs();
  s.QuitteSansSauver();
  // The notes in the order played, each starting after the one before (rests between them).
  std::vector<int> hauteurs;
  std::vector<int32_t> debuts;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0)) {
    if (n.pitch < 0) continue;
    hauteurs.push_back(n.pitch);
    debuts.push_back(n.start);
  }
  EXPECT_EQ(hauteurs, (std::vector<int>{60, 62, 64})) << s.p.TexteErreurs();
  for (size_t i = 1; i < debuts.size(); ++i) EXPECT_GT(debuts[i], debuts[i - 1]) << i;
  if (HasFailure()) {
    s.Garde(avant, "recording-before");
    s.Garde(apres, "recording-after");
  }
}

}  // namespace enregistrement_midi
}  // namespace
}  // namespace acceptance
