// A MIDI file from another program opened in the real program from the command line and saved
// as a native score that holds its notes, tempo, signatures and lyrics.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Seance.h"
#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/score/Armure.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/MenusProgramme.h"
// The saved score is read back as the program reads it, its instruments freed with it.
#include "support/ModelObservers.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

constexpr int16_t kItemEnregistrerSousMidi = 7;

struct NoteCsv {
  int32_t start, pitch, duration;  // score ticks
  bool operator<(const NoteCsv& o) const {
    return start != o.start ? start < o.start : pitch != o.pitch ? pitch < o.pitch : duration < o.duration;
  }
  bool operator==(const NoteCsv&) const = default;
};

// Eight bars of 3/4 at 480 ticks a quarter: a tempo track at 100 with two sharps, a "Piano"
// track on channel 1 with a syllable on each beat and a "Bass" track on channel 2.
std::string Chanson(std::vector<NoteCsv>* notes) {
  std::ostringstream c;
  c << "0, 0, Header, 1, 3, 480\n1, 0, Start_track\n1, 0, Tempo, 600000\n"
       "1, 0, Time_signature, 3, 2, 24, 8\n1, 0, Key_signature, 2, \"major\"\n1, 11520, End_track\n"
       "2, 0, Start_track\n2, 0, Title_t, \"Piano\"\n2, 0, Program_c, 0, 0\n";
  const int piano[] = {74, 76, 78, 79, 81, 79, 78, 76};
  const char* syllabes[] = {"la ", "li ", "lo "};
  for (int b = 0; b < 8; ++b)
    for (int k = 0; k < 3; ++k) {
      const int t = b * 1440 + k * 480, p = piano[(b + k) % 8];
      c << "2, " << t << ", Note_on_c, 0, " << p << ", 90\n2, " << t << ", Lyric_t, \"" << syllabes[k] << "\"\n"
        << "2, " << t + 480 << ", Note_off_c, 0, " << p << ", 0\n";
      notes->push_back({t * 84, p, 40320});
    }
  c << "2, 11520, End_track\n3, 0, Start_track\n3, 0, Title_t, \"Bass\"\n3, 0, Program_c, 1, 32\n";
  for (int b = 0; b < 8; ++b) {
    const int t = b * 1440, p = b % 2 == 0 ? 50 : 45;
    c << "3, " << t << ", Note_on_c, 1, " << p << ", 80\n3, " << t + 1440 << ", Note_off_c, 1, " << p << ", 0\n";
    notes->push_back({t * 84, p, 3 * 40320});
  }
  c << "3, 11520, End_track\n0, 0, End_of_file\n";
  std::sort(notes->begin(), notes->end());
  return c.str();
}

// Every note of every staff of the native score at its sounding pitch (a transposing
// instrument's staff is written away from it), tied pieces not joined.
std::vector<NoteCsv> NotesDuFichier(const std::string& vor) {
  std::vector<NoteCsv> r;
  testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      const int16_t k = (*staff)->instrumentIndex;
      const int ecart = k >= 0 && k < (*score)->instrumentCount ? (*score)->instruments[k].transposition : 0;
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t j = 0; j < (*staff)->eventCount; ++j)
        if (ev[j].pitch >= 0) r.push_back({GetDebutEvenement(staff, j), ev[j].pitch + ecart, ev[j].duration});
    }
  });
  std::sort(r.begin(), r.end());
  return r;
}

// The notes of a midicsv listing at score ticks (division from its header), the text of its
// lines of a kind, and its track names by track.
struct FichierCsv {
  std::vector<NoteCsv> notes;
  std::vector<std::string> tempos, signatures, armures;
  std::map<int, std::string> noms;
};
FichierCsv LitCsv(const std::string& csv) {
  FichierCsv r;
  std::istringstream in(csv);
  int division = 96;
  std::map<std::pair<int, int>, std::pair<long, int>> ouvertes;  // (channel, key) -> (tick, pitch)
  for (std::string ligne; std::getline(in, ligne);) {
    std::vector<std::string> c;
    std::istringstream l(ligne);
    for (std::string x; std::getline(l, x, ',');) c.push_back(x.substr(x.find_first_not_of(' ')));
    if (c.size() < 3) continue;
    const int piste = std::stoi(c[0]);
    const long t = std::stol(c[1]);
    const std::string& type = c[2];
    if (type == "Header") division = std::stoi(c[5]);
    if (type == "Tempo") r.tempos.push_back(c[1] + " " + c[3]);
    if (type == "Time_signature") r.signatures.push_back(c[3] + "/" + c[4]);
    if (type == "Key_signature") r.armures.push_back(c[3] + " " + c[4]);
    if (type == "Title_t" && piste > 1) r.noms[piste] = c[3];
    if ((type == "Note_on_c" || type == "Note_off_c") && c.size() >= 6) {
      const int canal = std::stoi(c[3]), cle = std::stoi(c[4]), vel = std::stoi(c[5]);
      const auto k = std::make_pair(canal, cle);
      if (type == "Note_on_c" && vel > 0) {
        ouvertes[k] = {t, cle};
      } else if (auto it = ouvertes.find(k); it != ouvertes.end()) {
        const auto debut = it->second.first;
        r.notes.push_back({static_cast<int32_t>(debut * 40320 / division), cle,
                           static_cast<int32_t>((t - debut) * 40320 / division)});
        ouvertes.erase(it);
      }
    }
  }
  std::sort(r.notes.begin(), r.notes.end());
  return r;
}

// File > Export > an item of the submenu by the mouse: the menu opened by its title, the
// pointer on the Export row until the submenu shows, along that row into it, down to the item
// and a click. The submenu's pane opens right of the row at the row's top.
constexpr int16_t kItemExporter = 11, kMenuExporter = 136, kItemExportMidi = 9;
bool ExporteParLeMenu(Seance& s, int16_t item) {
  testsupport::BarreMenusHorsEcran barre(static_cast<int16_t>(s.a.width));
  MenuRef fichier = GetMenuHandle(kMenuFichier), exporter = GetMenuHandle(kMenuExporter);
  if (!barre.ok || fichier == nullptr || exporter == nullptr || item > CountMenuItems(exporter)) return false;
  CalcMenuSize(fichier);
  CalcMenuSize(exporter);
  const int16_t haut = GetMBarHeight(), gauche = fichier->titleRect.left;
  const Rect rangee = GetMenuItemRecord(fichier, kItemExporter)->itemRect;
  const Rect cible = GetMenuItemRecord(exporter, item)->itemRect;
  const Point titre{static_cast<int16_t>(haut / 2), static_cast<int16_t>((fichier->titleRect.left + fichier->titleRect.right) / 2)};
  const int v = haut + (rangee.top + rangee.bottom) / 2, dedans = gauche + rangee.right + 24;
  const int vCible = haut + rangee.top + (cible.top + cible.bottom) / 2;
  const std::string fenetre = std::to_string(s.w);
  if (!s.OuvreMenuBarre(titre)) return false;
  if (!s.Change([&] { testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(gauche + 24), std::to_string(v)}); }))
    return false;
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(dedans), std::to_string(v)});
  s.AttendStable(2000);
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(dedans), std::to_string(vCible)});
  s.AttendStable(2000);
  return s.Clic(Point{static_cast<int16_t>(vCible), static_cast<int16_t>(dedans)});
}

// The path of the file once it exists in one of the folders (empty when it does not come).
std::string Trouve(const std::vector<std::string>& dossiers, const std::string& nom) {
  std::string trouve;
  testsupport::AttendQue([&] {
    for (const std::string& d : dossiers)
      if (fs::exists(d + "/" + nom)) trouve = d + "/" + nom;
    return !trouve.empty();
  });
  return trouve;
}

TEST_F(Acceptance, AMidiFileOpensAndSavesAsANativeScore) {
  Seance s;
  std::vector<NoteCsv> attendues;
  testsupport::TempFolder oracle;
  const std::vector<uint8_t> midi = testsupport::MidiDepuisCsv(oracle, Chanson(&attendues));
  ASSERT_FALSE(midi.empty()) << "csvmidi wrote nothing";
  const std::string chemin = s.travail.path + "/song.mid";
  ASSERT_TRUE(testsupport::WriteFile(chemin, midi.data(), midi.size()));
  // Named on the command line (the file selector is driven below); the test sequencer hears
  // what it plays.
  const std::string capture = s.travail.path + "/capture.txt";
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, chemin})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  // The lyric track asks which staff takes it: Return keeps the preselected best (the piano).
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, nullptr, 15000)) << "no tune staff chooser";
  s.AttendStable(15000);
  const Image ouvert = s.VueDefilee();
  // The staves the import made, the piano's first heads on the steps of D5, E5 and F#5.
  const std::vector<PixelStaff> staves = Portees(ouvert, 300);
  ASSERT_GE(staves.size(), 2u);
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(ouvert, staves))
    if (h.staff == 0 && h.cx > staves[0].left + 6 * staves[0].space) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  ASSERT_GE(tetes.size(), 3u);
  const int pas[] = {PasSolUt('d', 5, false), PasSolUt('e', 5, false), PasSolUt('f', 5, false)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tetes[static_cast<size_t>(i)].step, pas[i]) << "head " << i;
  if (HasFailure()) s.Garde(ouvert, "midi-opened");

  // The space bar plays it: the file's note-ons in order, each part on a channel of its own,
  // with the file's keys and velocities.
  std::remove(capture.c_str());
  s.Touche("space");
  std::vector<NoteJouee> jouees;
  testsupport::AttendQue([&] { return (jouees = NotesJoueesMidi(capture)).size() >= 32; }, 30000);
  ASSERT_EQ(jouees.size(), 32u) << "the play did not send the file's 32 notes";
  std::vector<int> piano, basse;
  int canalPiano = -1, canalBasse = -1;
  for (const NoteJouee& n : jouees) {
    const bool grave = n.cle < 60;
    int& canal = grave ? canalBasse : canalPiano;
    if (canal < 0) canal = n.canal;
    EXPECT_EQ(n.canal, canal) << "key " << n.cle;
    // Through the written dynamics the import made: the levels' whole percents lose at most 1.
    EXPECT_NEAR(n.velocite, grave ? 80 : 90, 1) << "key " << n.cle;
    (grave ? basse : piano).push_back(n.cle);
  }
  EXPECT_NE(canalPiano, canalBasse);
  std::vector<int> pianoAttendu, basseAttendue;
  {
    std::vector<NoteCsv> parDebut = attendues;
    std::stable_sort(parDebut.begin(), parDebut.end(), [](const NoteCsv& a, const NoteCsv& b) { return a.start < b.start; });
    for (const NoteCsv& n : parDebut) (n.pitch < 60 ? basseAttendue : pianoAttendu).push_back(n.pitch);
  }
  EXPECT_EQ(piano, pianoAttendu);
  EXPECT_EQ(basse, basseAttendue);
  s.AttendStable(10000);

  // File > Save as... in the native format; the dialog opens in the folder the program chose.
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, kItemEnregistrerSousMidi)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "song.vor"});
  testsupport::Xdotool({"key", "Return"});
  const std::string vor = Trouve({s.travail.path, s.DossierMusique()}, "song.vor");
  if (vor.empty()) s.Garde(s.AttendStable(), "midi-saved");
  ASSERT_FALSE(vor.empty()) << "Save as wrote no song.vor";
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  // The saved score holds the file's notes, its tempo, 3/4, the two sharps and the lyrics.
  EXPECT_EQ(NotesDuFichier(vor), attendues);
  bool lu = testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    SignatureMesure sig{};
    GetSignatureMesure(score, 0, &sig);
    EXPECT_EQ(sig.ActualTimeSignatureNumerator, 3);
    EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
    PorteeHandle premiere = (*score)->staves[0];
    ArmureRecord cle{};
    GetArmureAtTemps(premiere, 0, &cle);
    EXPECT_EQ(GetNumeroArmure(&cle), 2);
    EXPECT_NEAR(GetTempoCentiemes(premiere, 0), 100.0f, 0.01f);
    EXPECT_TRUE((*premiere)->lyricsFlag) << "the piano staff took the lyrics";
  });
  EXPECT_TRUE(lu);

  // Started again on song.vor: File > Export > MIDI file... writes song-out.mid, which midicsv
  // reads with the same notes, tempo, signatures and part names.
  Seance t;
  t.p.racine = s.p.Maison();
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {vor})) << t.p.TexteErreurs();
  t.AttendStable(15000);
  ASSERT_TRUE(ExporteParLeMenu(t, kItemExportMidi)) << "File > Export > MIDI file... showed nothing";
  t.AttendStable();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(t.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "song-out.mid"});
  testsupport::Xdotool({"key", "Return"});
  // An export is offered the export folder.
  const std::string sortie = Trouve({t.p.Maison() + "/Vorlane Documents/Export/Music Export"}, "song-out.mid");
  if (sortie.empty()) t.Garde(t.AttendStable(), "midi-exported");
  ASSERT_FALSE(sortie.empty()) << "the export wrote no song-out.mid";
  t.AttendStable();
  t.Quitte();
  EXPECT_EQ(t.p.status, 0) << t.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(t.p.TexteErreurs())) << t.p.TexteErreurs();
  const FichierCsv csv = LitCsv(testsupport::CsvDepuisMidi(oracle, sortie));
  EXPECT_EQ(csv.notes, attendues);
  EXPECT_EQ(csv.tempos, (std::vector<std::string>{"0 600000"}));
  EXPECT_EQ(csv.signatures, (std::vector<std::string>{"3/2"}));
  EXPECT_EQ(csv.armures, (std::vector<std::string>{"2 \"major\""}));
  ASSERT_EQ(csv.noms.size(), 2u);
  EXPECT_NE(csv.noms.begin()->second.find("Piano"), std::string::npos) << csv.noms.begin()->second;
  EXPECT_NE(csv.noms.rbegin()->second.find("Bass"), std::string::npos) << csv.noms.rbegin()->second;
}

// File > Open on the folder of a MIDI file among others: its name typed, dot and extension
// included, selects it, and Return opens it.
TEST_F(Acceptance, AMidiFileNameTypedInTheOpenDialogOpensIt) {
  Seance s;
  std::vector<NoteCsv> attendues;
  testsupport::TempFolder oracle;
  const std::vector<uint8_t> midi = testsupport::MidiDepuisCsv(oracle, Chanson(&attendues));
  ASSERT_FALSE(midi.empty()) << "csvmidi wrote nothing";
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::vector<std::string> dossiers = {s.travail.path, s.p.home.path, s.p.home.path + "/Vorlane Documents"};
  // Names that share the typed beginning come first in the list.
  for (const std::string& d : dossiers) {
    if (!fs::is_directory(d)) continue;
    for (const char* nom : {"so.mid", "son.mid", "song.mid", "songs.mid", "sonata.mid"})
      ASSERT_TRUE(testsupport::WriteFile(d + "/" + nom, midi.data(), midi.size()));
  }
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemOuvrir)) << "File > Open showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  const Image dialogue = s.AttendStable();
  testsupport::Xdotool({"type", "--delay", "60", "song.mid"});
  const Image tape = s.AttendStable();
  // The score opens in the page view; the score view shows its staves at their size.
  std::vector<PixelStaff> staves;
  if (s.Change([&] { testsupport::Xdotool({"key", "Return"}); }, nullptr, 15000)) {
    s.AttendStable(15000);
    // Return again in the tune staff chooser the lyric track opens.
    if (s.Change([&] { s.Touche("Return"); }, nullptr, 15000)) s.AttendStable(15000);
    staves = Portees(s.VueDefilee(), 300);
  }
  if (staves.size() < 2) {
    s.Garde(dialogue, "midi-open-dialog");
    s.Garde(tape, "midi-open-typed");
    s.Garde(s.Ecran(), "midi-open-return");
  }
  ASSERT_GE(staves.size(), 2u) << "the typed name and Return opened no score";
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
