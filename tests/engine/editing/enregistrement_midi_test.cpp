// Recorded MIDI events appended to the track file: variable-length deltas, the lamp, and a
// file another MIDI reader accepts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/devices/Recording.h"
#include "engine/editing/EnregistrementMidi.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

using Octets = std::vector<uint8_t>;

// Shared queue between the tests and Source: tests push events at the back and the recorder takes
// them from the front, so the file keeps the order of pushing.
std::deque<EvenementEnregistre> gEnAttente;
bool Source(DocumentPartition*, EvenementEnregistre* out) {
  if (gEnAttente.empty()) return false;
  *out = gEnAttente.front();
  gEnAttente.pop_front();
  return true;
}

std::vector<int16_t> gVoyants;
void Voyant(uint8_t on) { gVoyants.push_back(on); }

// Builds a three-byte event. Two-byte ones such as program changes are written out by hand with a
// length of 2.
EvenementEnregistre Note(uint32_t delta, uint8_t a, uint8_t b, uint8_t c) { return {delta, 3, {a, b, c}}; }

class EnregistrementMidi : public ::testing::Test {
 protected:
  testsupport::TempFolder base;
  // The temporary folder has to be chosen before it is initialised, and initialised before the
  // track file can be created in it. Hooks, source and recording state are global, so every test
  // sets them up again.
  void SetUp() override {
    gEnAttente.clear();
    gVoyants.clear();
    EngineHooks h{};
    h.voyantEnregistrement = Voyant;
    InstallEngineHooks(h);
    SetSourceEnregistrementMidi(Source);
    SetDossierTemporairePrefere(base.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    ASSERT_TRUE(CommenceFichierEnregistrementMidi(nullptr));
  }
  // Runs before the member base is destroyed, so the temporary files are released while their
  // folder still exists. The zeroed state keeps one test's event count and file number from
  // reaching the next.
  void TearDown() override {
    SetSourceEnregistrementMidi(nullptr);
    InstallEngineHooks(EngineHooks{});
    LibereFichiersTemporaires();
    *GetEtatEnregistrementMidi() = EtatEnregistrementMidi{};
    SetDossierTemporairePrefere("");
  }
  // Reads the whole file from the start, then puts the position back at the end, so that events
  // recorded after a look at the contents are still appended.
  static Octets Contenu() {
    const int16_t f = GetEtatEnregistrementMidi()->fichier;
    Octets v(static_cast<size_t>(TailleFichierTemporaire(f)));
    SetPosFichierTemporaire(f, 0);
    if (!v.empty()) LitFichierTemporaire(v.data(), 1, static_cast<int32_t>(v.size()), f);
    SetPosFichierTemporaire(f, static_cast<int32_t>(v.size()));
    return v;
  }
  // Needs a file at least as long as the header; on a shorter one the start iterator would lie
  // past the end.
  static Octets Evenements() {
    Octets v = Contenu();
    return Octets(v.begin() + kTailleEnteteEnregistrementMidi, v.end());
  }
};

// Each byte carries seven bits, highest group first, with the top bit set on all but the last: 128
// is 1 * 128 + 0, hence 0x81 0x00. Four bytes hold 28 bits, so 0x0FFFFFFF is the largest delta.
TEST_F(EnregistrementMidi, DeltasAreVariableLengthNumbers) {
  struct Cas {
    uint32_t delta;
    Octets code;
  } const cas[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {2097152, {0x81, 0x80, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
      // Longer deltas are capped: never a fifth byte.
      {0x10000000, {0xFF, 0xFF, 0xFF, 0x7F}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Cas& c : cas) {
    const size_t avant = Evenements().size();
    // The length of 2 leaves the third data byte out of the file, so only 0xC1 and 5 may follow
    // the delta.
    gEnAttente.push_back({c.delta, 2, {0xC1, 5, 0}});
    ServiceEnregistrementMidi();
    Octets v = Evenements();
    Octets attendu = c.code;
    attendu.insert(attendu.end(), {0xC1, 5});
    EXPECT_EQ(Octets(v.begin() + static_cast<long>(avant), v.end()), attendu) << c.delta;
  }
}

TEST_F(EnregistrementMidi, TheLampFlipsEverySecondEventAndWaitsWithoutEvents) {
  ServiceEnregistrementMidi();
  EXPECT_TRUE(gVoyants.empty());
  EXPECT_EQ(Evenements().size(), 0u);
  for (int i = 0; i < 6; ++i) {
    gEnAttente.push_back(Note(1, 0x90, 60, 100));
    EcritEvenementsEnregistres();
  }
  // One drawing of the lamp per event, through the shell's hook.
  EXPECT_EQ(gVoyants, (std::vector<int16_t>{0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(GetEtatEnregistrementMidi()->nbEvenements, 6);
  // Not recording: the service leaves pending events alone.
  GetEtatEnregistrementMidi()->enregistre = 0;
  gEnAttente.push_back(Note(1, 0x80, 60, 0));
  ServiceEnregistrementMidi();
  // The event still in the queue shows that the source was not even asked.
  EXPECT_EQ(gEnAttente.size(), 1u);
  EXPECT_EQ(GetEtatEnregistrementMidi()->nbEvenements, 6);
}

TEST_F(EnregistrementMidi, TheTrackFileIsPrivateAndStartsWithItsHeader) {
  char nom[782];
  GetNomFichierTemporaire(GetEtatEnregistrementMidi()->fichier, nom);
  const std::string dossier = GetCheminDossierTemporaire();
  // A search limited to position 0 is a prefix test: the file lies under the temporary folder.
  EXPECT_EQ(std::string(nom).rfind(dossier, 0), 0u);
  struct stat st;
  ASSERT_EQ(lstat(dossier.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat(nom, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // Format 0, one track, 0xC0 = 192 ticks to the quarter note. The track length stays 0 while
  // recording.
  EXPECT_EQ(Contenu(), (Octets{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0}));
}

TEST_F(EnregistrementMidi, AnotherReaderParsesTheTrackToTheSameEvents) {
  if (testsupport::RunProgram({"sh", "-c", "command -v midicsv >/dev/null"}) != 0)
    GTEST_SKIP() << "midicsv is not installed";
  gEnAttente = {Note(0, 0x90, 60, 100), Note(192, 0x80, 60, 64), {200, 2, {0xC3, 17, 0}},
                Note(16383, 0xB0, 7, 90), Note(2097152, 0xE2, 0, 64)};
  EcritEvenementsEnregistres();
  // What the recording's end does: the end-of-track event and the track length.
  Octets v = Contenu();
  v.insert(v.end(), {0x00, 0xFF, 0x2F, 0x00});
  // The length counts the end-of-track event but not the header, and goes big-endian into the
  // header's last four bytes, 18 to 21.
  const uint32_t longueur = static_cast<uint32_t>(v.size()) - kTailleEnteteEnregistrementMidi;
  for (int i = 0; i < 4; ++i) v[18 + i] = static_cast<uint8_t>(longueur >> (24 - 8 * i));
  const std::string midi = base.Sub("piste.mid"), csv = base.Sub("piste.csv");
  testsupport::WriteFile(midi, v);
  ASSERT_EQ(testsupport::RunProgram({"midicsv", midi}, csv), 0);
  // The reader prints absolute times, so the deltas add up: 192 + 200 = 392, + 16383 = 16775, +
  // 2097152 = 2113927. The pitch bend joins two seven-bit halves: 64 * 128 + 0 = 8192.
  const std::string attendu =
      "0, 0, Header, 0, 1, 192\n"
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 60, 100\n"
      "1, 192, Note_off_c, 0, 60, 64\n"
      "1, 392, Program_c, 3, 17\n"
      "1, 16775, Control_c, 0, 7, 90\n"
      "1, 2113927, Pitch_bend_c, 2, 8192\n"
      "1, 2113927, End_track\n"
      "0, 0, End_of_file\n";
  EXPECT_EQ(testsupport::ReadFileText(csv), attendu);
}

}  // namespace
