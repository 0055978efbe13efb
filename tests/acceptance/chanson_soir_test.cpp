// "Evening Song" written in the program from its start as a musician writes it, with the
// shipped shortcuts and the palettes of a first start: the title and composer, G major, 4/4
// then 3/4, dotted values, beamed eighths, a rest, a C sharp, a tie over a bar line, a slur over
// a phrase, an mf and a crescendo, a chord diagram and the lyrics; read back from the screen's
// pixels, from the saved file, from the MusicXML and MIDI files the program writes and from the
// page it prints through lp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "acceptance/Exports.h"
#include "acceptance/Seance.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuPortees = 1003, kItemParoles = 7, kItemTitres = 17, kItemEnregistrerSous = 7;
constexpr int16_t kItemExportMidi = 9;
constexpr int32_t kCrocheSoir = 20160, kNoireSoir = 40320;
// The titles dialog's boxes from the centre of its OK button.
constexpr Point kDecalageTitre{-375, -200}, kDecalageCompositeur{-327, -200};
constexpr int kBoutonCrescendo = 0, kBoutonDiagramme = 1;

Point Centre(const PixelHead& h) { return Point{static_cast<int16_t>(h.cy), static_cast<int16_t>(h.cx)}; }
Point Sous(const PixelHead& h, const PixelStaff& s) {
  return Point{static_cast<int16_t>(s.Bottom() + 3 * s.space), static_cast<int16_t>(h.cx)};
}

// A dialog's text typed into the editor that is open and confirmed with the keypad's Enter.
void TapeEtConfirmeSoir(Seance& s, const std::string& texte) {
  testsupport::Xdotool({"type", "--delay", "40", texte});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("KP_Enter"); })) << "Enter left the editor open";
}

// Ctrl+Shift+K: the key tab takes the tonic, or (with `mesure`) the time tab the numerator.
bool ArmureOuMesure(Seance& s, const char* tonique, const char* numerateur) {
  if (!s.Change([&] { s.Touche("ctrl+shift+k"); })) return false;
  if (numerateur != nullptr) {
    s.Touche("ctrl+Tab");
    s.AttendStable(2000);
  }
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", numerateur != nullptr ? numerateur : tonique});
  s.Touche("Tab");
  s.AttendStable(2000);
  return s.Change([&] { s.Touche("Return"); });
}

// Keys typed in one run at the focused window, a quarter second apart: each carries the time
// it was typed, so a letter after the keyboard's chord delay starts a note of its own even when
// a busy program reads the run in bursts. Then the screen settles.
void Tape(Seance& s, std::initializer_list<const char*> touches) {
  std::vector<std::string> args = {"key", "--delay", "250"};
  args.insert(args.end(), touches.begin(), touches.end());
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool(args);
  s.AttendStable(30000);
}

// File > Save as... under the name given (its extension picks the format) in the folder offered.
std::string EnregistreSousSoir(Seance& s, const std::string& dossier, const std::string& nom) {
  const std::string chemin = dossier + nom;
  if (!s.Change([&] { s.Menu(kMenuFichier, kItemEnregistrerSous); })) return "";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", nom});
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return std::filesystem::exists(chemin); });
  s.AttendStable();
  return std::filesystem::exists(chemin) ? chemin : "";
}

struct NoteSoir {
  int32_t start;
  int pitch;
  int32_t duration;
  bool operator==(const NoteSoir&) const = default;
};
std::ostream& operator<<(std::ostream& os, const NoteSoir& n) {
  return os << "{" << n.start << ", " << n.pitch << ", " << n.duration << "}";
}

// What the independent reader lists of a MusicXML file's marks, sorted.
std::vector<std::string> MarquesMusicXml(const std::string& xml, const std::string& sortie) {
  EXPECT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", "--marks", xml},
                                    sortie),
            0);
  std::vector<std::string> marques;
  std::istringstream in(testsupport::ReadFileText(sortie));
  for (std::string line; std::getline(in, line);)
    if (line.find_first_of("0123456789") != 0 && line.rfind("staves", 0) != 0) marques.push_back(line);
  std::sort(marques.begin(), marques.end());
  return marques;
}

// The melody as typed: bar 1 D5 dotted, C5 eighth, B4, A4; bar 2 four beamed eighths G4 to C5,
// D5, D5; in 3/4 bar 3 D5 (tied from bar 2), a rest, C sharp 5; bar 4 G4 dotted half.
const std::vector<NoteSoir> kMelodie = {
    {0, 74, 3 * kCrocheSoir},          {3 * kCrocheSoir, 72, kCrocheSoir}, {2 * kNoireSoir, 71, kNoireSoir},
    {3 * kNoireSoir, 69, kNoireSoir},  {4 * kNoireSoir, 67, kCrocheSoir},  {9 * kCrocheSoir, 69, kCrocheSoir},
    {10 * kCrocheSoir, 71, kCrocheSoir}, {11 * kCrocheSoir, 72, kCrocheSoir}, {6 * kNoireSoir, 74, kNoireSoir},
    {7 * kNoireSoir, 74, kNoireSoir},  {8 * kNoireSoir, 74, kNoireSoir},   {9 * kNoireSoir, -1, kNoireSoir},
    {10 * kNoireSoir, 73, kNoireSoir}, {11 * kNoireSoir, 67, 3 * kNoireSoir}};


// What the writing leaves: the upper staff, its filled heads left to right, the last screen.
struct Ecrite {
  PixelStaff haut;
  std::vector<PixelHead> tetes;
  Image ecran;
};

const std::vector<int> kPasTetes = {PasSolUt('d', 5, false), PasSolUt('c', 5, false), PasSolUt('b', 4, false),
                                    PasSolUt('a', 4, false), PasSolUt('g', 4, false), PasSolUt('a', 4, false),
                                    PasSolUt('b', 4, false), PasSolUt('c', 5, false), PasSolUt('d', 5, false),
                                    PasSolUt('d', 5, false), PasSolUt('d', 5, false), PasSolUt('c', 5, false)};

// What of the song a shard writes beside G major and bars 1 and 2 (each shard stays short).
enum PartiesChanson {
  kTitres = 1,            // the title and composer
  kLiaisonParoles = 2,    // the slur over bar 1 and the words
  kNuancesDiagramme = 4,  // the mf, the crescendo and the chord diagram
  kMesures34 = 8,         // 3/4 from bar 3, bars 3 and 4 whole, the tie into bar 3
  kLiee = 16,             // 3/4 from bar 3, its first D and the tie into it
};

// The number of filled heads the parts give.
size_t NbTetes(int parties) { return (parties & kMesures34) ? 12 : (parties & kLiee) ? 11 : 10; }

// The song written into the new score of the program's start, as `parties` asks.
void EcritChanson(Seance& s, int parties, Ecrite* out) {
  // Out of the way of the heads, where no help balloon covers the staves.
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "5", "300"});
  const Image vide = s.AttendStable();
  if (parties & kTitres) {
    // The title and composer.
    ASSERT_TRUE(s.Menu(kMenuFichier, kItemTitres)) << "File > Titles... opened nothing";
    const Image dialogue = s.AttendStable();
    const Point ok = CentreBoutonParDefautBas(dialogue, 30);
    if (ok.h < 0) s.Garde(dialogue, "evening-titles");
    ASSERT_GE(ok.h, 0) << "the titles dialog shows no OK button";
    for (const auto& [decalage, texte] : {std::pair{kDecalageTitre, std::string("Evening Song")},
                                          std::pair{kDecalageCompositeur, std::string("Clara Weber")}}) {
      if (!s.Clic(Decale(ok, decalage))) {
        s.Garde(dialogue, "evening-titles");
        FAIL() << "a click on the box opened no editor";
      }
      TapeEtConfirmeSoir(s, texte);
      if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the titles dialog open";
  }
  // G major; bars 1 and 2 in 4/4, then 3/4 from the caret's bar 3. The dot and the sharp stay
  // armed until their key is pressed again.
  if (!ArmureOuMesure(s, "G", nullptr)) {
    s.Garde(s.Ecran(), "evening-key");
    FAIL() << "the key dialog did not close";
  }
  Tape(s, {"3", "period", "d", "period", "4", "c", "3", "b", "a", "4", "g", "a", "b", "c", "3", "d", "d"});
  if (parties & (kMesures34 | kLiee)) {
    ASSERT_TRUE(ArmureOuMesure(s, nullptr, "3")) << "the time dialog did not close";
    if (parties & kMesures34)
      Tape(s, {"d", "r", "bracketright", "c", "bracketright", "2", "period", "g"});
    else
      Tape(s, {"d"});
  }
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "5", "300"});
  const Image tapees = s.AttendStable();

  // The filled heads on their steps (the half's hollow head is not read).
  const std::vector<PixelStaff> portees = Portees(tapees);
  ASSERT_GE(portees.size(), 2u);
  out->haut = portees[0];
  std::vector<PixelHead>& tetes = out->tetes;
  tetes = TetesDe(NouvellesTetes(vide, tapees, portees), 0);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  std::vector<int> pas;
  for (const PixelHead& h : tetes) pas.push_back(h.step);
  const std::vector<int> attendus(kPasTetes.begin(), kPasTetes.begin() + static_cast<long>(NbTetes(parties)));
  EXPECT_EQ(pas, attendus);
  if (::testing::Test::HasFailure()) s.Garde(tapees, "evening-typed");
  ASSERT_EQ(tetes.size(), attendus.size());

  // The tie from bar 2's last D to bar 3's, and the slur over bar 1, with the link tool's key.
  s.Choisit("t");
  for (const auto& [a, b] : {std::pair{9, 10}, std::pair{0, 3}}) {
    if (a == 9 && (parties & (kMesures34 | kLiee)) == 0) continue;
    if (a == 0 && (parties & kLiaisonParoles) == 0) continue;
    testsupport::Clique(s.w, Centre(tetes[static_cast<size_t>(a)]));
    s.AttendStable();
    EXPECT_TRUE(s.Change([&] { testsupport::Clique(s.w, Centre(tetes[static_cast<size_t>(b)])); })) << "no arc " << a;
  }
  s.Choisit("t");

  if (parties & kNuancesDiagramme) {
  // The mf under the first note and a crescendo under bar 2 from the dynamics palette; a chord
  // diagram over bar 1 from the object palette, G picked in its dialog.
  const int16_t nuances = ItemFenetres(static_cast<int16_t>(s.a.width), "Dynamics");
  const int16_t objets = ItemFenetres(static_cast<int16_t>(s.a.width), "Objects");
  ASSERT_GT(nuances, 0);
  ASSERT_GT(objets, 0);
  ASSERT_TRUE(s.Menu(kMenuFenetres, nuances)) << "Windows > Dynamics showed nothing";
  ASSERT_TRUE(s.Clic(Bouton(kNuancesPremier, kBoutonMf)));
  EXPECT_TRUE(s.Clic(Sous(tetes[0], out->haut))) << "the mf did not show";
  ASSERT_TRUE(s.Clic(Bouton(kNuancesPremier, kBoutonCrescendo)));
  EXPECT_TRUE(s.Clic(Sous(tetes[4], out->haut))) << "the crescendo did not show";
  ASSERT_TRUE(s.Menu(kMenuFenetres, objets)) << "Windows > Objects showed nothing";
  ASSERT_TRUE(s.Clic(Bouton(kObjetsPremier, kBoutonDiagramme)));
  ASSERT_TRUE(s.Clic(Point{static_cast<int16_t>(out->haut.Top() - 3 * out->haut.space), static_cast<int16_t>(tetes[1].cx)}))
      << "no chord diagram dialog";
  s.Choisit("G");
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the chord diagram dialog open";
  }
  if (parties & kLiaisonParoles) {
    // The words of bars 1 and 2.
    ASSERT_TRUE(s.Menu(kMenuPortees, kItemParoles)) << "Staves > Lyrics... opened nothing";
    TapeEtConfirmeSoir(s, "Ev-en-ing falls,/the sleep-y town is still/");
    if (::testing::Test::HasFatalFailure()) return;
  }
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "5", "300"});
  out->ecran = s.AttendStable();

}

// The notes of the upper staff the independent reader lists of a MusicXML file, by start.
std::vector<NoteSoir> NotesMusicXml(const std::string& xml, const std::string& sortie) {
  EXPECT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", xml}, sortie), 0);
  std::vector<NoteSoir> v;
  std::istringstream in(testsupport::ReadFileText(sortie));
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    int part = -1, staff = -1, voice = 0, start = 0, duration = 0, pitch = 0;
    if (!(l >> part >> staff >> voice >> start >> duration >> pitch) || part != 0 || staff != 1) continue;
    v.push_back({start, pitch, duration});
  }
  std::stable_sort(v.begin(), v.end(), [](const NoteSoir& a, const NoteSoir& b) { return a.start < b.start; });
  return v;
}

// The notes of the melody from bar 1 to the count given (its rest left out).
std::vector<NoteSoir> NotesMelodie(size_t n) {
  std::vector<NoteSoir> v;
  for (size_t i = 0; i < n && i < kMelodie.size(); ++i)
    if (kMelodie[i].pitch >= 0) v.push_back(kMelodie[i]);
  return v;
}

// The program started as a first start shows it, and the song written into its new score.
void DemarreEtEcrit(Seance& s, int parties, Ecrite* e) {
  s.p.palettesUsine = true;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  EcritChanson(s, parties, e);
}

// A MusicXML file the program wrote: valid against the schema, and the marks the independent
// reader lists of it include each of `attendues`.
void VerifieMusicXml(const std::string& xml, const testsupport::TempFolder& travail,
                     std::initializer_list<const char*> attendues) {
  ASSERT_FALSE(xml.empty()) << "Save as wrote no MusicXML file";
  const std::string data = "/work/shared/data/musicxml-4.0/";
  testsupport::RunProgram({"sh", "-c",
                           "XML_CATALOG_FILES=\"$0catalog.xml\" xmllint --noout --nonet --schema \"$0musicxml.xsd\" \"$1\" "
                           "2>&1 | grep -v ' validates$'",
                           data, xml},
                          travail.Sub("lint.txt"));
  EXPECT_EQ(testsupport::ReadFileText(travail.Sub("lint.txt")), "");
  const std::vector<std::string> marques = MarquesMusicXml(xml, travail.Sub("marks.txt"));
  std::string toutes;
  for (const std::string& m : marques) toutes += m + "\n";
  for (const char* attendue : attendues)
    EXPECT_NE(std::find(marques.begin(), marques.end(), attendue), marques.end()) << attendue << "\n" << toutes;
}

// The melody, its tie and slur and the words, saved as MusicXML: the file is valid and holds the
// key, the metres and the notes, and the independent reader finds every syllable on its note,
// the tie and the slur.
TEST_F(Acceptance, EveningSongsWordsTieAndSlurAreSavedAndWrittenAsMusicXml) {
  Seance s;
  Ecrite e;
  DemarreEtEcrit(s, kLiaisonParoles | kMesures34, &e);
  if (HasFatalFailure()) return;
  const std::string xml = EnregistreSousSoir(s, s.DossierMusique(), "Evening Song.musicxml");
  s.QuitteSansSauver();
  VerifieMusicXml(xml, s.travail,
                  {"lyric 0 0 begin Ev", "lyric 0 60480 middle en", "lyric 0 80640 end ing",
                   "lyric 0 120960 single falls,", "lyric 0 161280 single the", "lyric 0 181440 begin sleep",
                   "lyric 0 201600 end y", "lyric 0 221760 single town", "lyric 0 241920 single is",
                   "lyric 0 282240 single still", "slur 0 0 start", "slur 0 120960 stop", "tied 0 282240 start",
                   "tied 0 322560 stop"});
  if (HasFatalFailure()) return;
  EXPECT_EQ(NotesMusicXml(xml, s.travail.Sub("notes.txt")), NotesMelodie(kMelodie.size()));
  // G major throughout, 4/4 then 3/4 from bar 3.
  const std::string texte = testsupport::ReadFileText(xml);
  EXPECT_NE(texte.find("<fifths>1</fifths>"), std::string::npos);
  EXPECT_EQ(texte.find("<fifths>0</fifths>"), std::string::npos);
  const size_t mesure3 = texte.find("<measure number=\"3\"");
  ASSERT_NE(mesure3, std::string::npos);
  EXPECT_NE(texte.find("<beats>4</beats>"), std::string::npos);
  EXPECT_GT(texte.find("<beats>3</beats>"), mesure3);
  if (HasFailure()) s.Garde(e.ecran, "evening-words");
}

// The title and composer, then bars 1 and 2 with their mf and crescendo from the dynamics
// palette and a chord diagram from the object palette, written as MusicXML with the titles, the
// dynamic, the wedge and the harmony with its diagram.
TEST_F(Acceptance, EveningSongsDynamicsAndChordDiagramAreSavedAndWrittenAsMusicXml) {
  Seance s;
  Ecrite e;
  DemarreEtEcrit(s, kTitres | kNuancesDiagramme, &e);
  if (HasFatalFailure()) return;
  const std::string xml = EnregistreSousSoir(s, s.DossierMusique(), "Evening Song.musicxml");
  s.QuitteSansSauver();
  VerifieMusicXml(xml, s.travail, {"dynamics 0 0 mf", "harmony 0 0 G major -"});
  if (HasFatalFailure()) return;
  const std::string texte = testsupport::ReadFileText(xml);
  EXPECT_NE(texte.find("<wedge type=\"crescendo\""), std::string::npos);
  EXPECT_NE(texte.find("<work-title>Evening Song</work-title>"), std::string::npos);
  EXPECT_NE(texte.find("<creator type=\"composer\">Clara Weber</creator>"), std::string::npos);
  EXPECT_NE(texte.find("<frame "), std::string::npos) << "the harmony has no diagram";
  EXPECT_EQ(NotesMusicXml(xml, s.travail.Sub("notes.txt")), NotesMelodie(10));
  if (HasFailure()) s.Garde(e.ecran, "evening-marks");
}

// Bars 1 and 2 with their mf, crescendo and chord diagram and the D tied into bar 3 exported as
// MIDI, where the tied Ds sound as one note, and printed through lp: the page ghostscript draws
// from the job shows the heads on the screen's steps and the diagram over bar 1.
TEST_F(Acceptance, EveningSongIsExportedAsMidiAndPrinted) {
  if (!fs::exists("/usr/bin/gs")) GTEST_SKIP() << "gs is not installed";
  Seance s;
  const ImprimanteFactice imprimante(s);
  const std::string& copie = imprimante.copie;
  Ecrite e;
  DemarreEtEcrit(s, kLiee | kNuancesDiagramme, &e);
  if (::testing::Test::HasFatalFailure()) return;
  // File > Export > MIDI file..., into the export folder.
  ASSERT_TRUE(ChoisitExport(s, kItemExportMidi)) << "File > Export > MIDI file... showed nothing";
  s.AttendStable();
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "Evening Song.mid"});
  testsupport::Xdotool({"key", "Return"});
  const std::string mid = s.DossierExports() + "Evening Song.mid";
  testsupport::AttendQue([&] { return fs::exists(mid) && fs::file_size(mid) > 0; });
  s.AttendStable();


  // Ctrl+P: the preview, then (a first job) the page setup and the job dialog, and lp.
  const Image avantImpression = s.AttendStable();
  s.Touche("ctrl+p");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), avantImpression) > 20000; }, 30000);
  const Image apercu = s.AttendStable();
  s.Touche("Return");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), apercu) > 20000; }, 30000);
  const Image formatPage = s.AttendStable();
  s.Touche("Return");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), formatPage) > 2000; }, 30000);
  s.AttendStable();
  s.Touche("Return");
  testsupport::AttendQue([&] { return fs::exists(copie) && fs::file_size(copie) > 0; }, 60000);
  s.AttendStable();
  s.QuitteSansSauver();

  // The MIDI file: the tied Ds sound as one note.
  ASSERT_TRUE(fs::exists(mid)) << "the export wrote no MIDI file";
  testsupport::TempFolder oracle;
  std::istringstream csv(testsupport::CsvDepuisMidi(oracle, mid));
  int dOn = 0;
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string> f;
    std::istringstream l(line);
    for (std::string c; std::getline(l, c, ',');) f.push_back(c.substr(c.find_first_not_of(' ')));
    if (f.size() < 6 || f[2] != "Note_on_c" || f[5] == "0") continue;
    if (f[4] == "74") ++dOn;
  }
  EXPECT_EQ(dOn, 3) << "bar 1's D, bar 2's first D and the tied pair";


  // The printed page: the EPS lp was given, drawn by ghostscript, with the upper staff's filled
  // heads on the steps the screen showed.
  ASSERT_TRUE(fs::exists(copie)) << "lp was not run\n" << s.p.TexteErreurs();
  const std::string motif = s.travail.path + "/page%d.png";
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r150",
                                     "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-sOutputFile=" + motif, copie}),
            0);
  Image page;
  ASSERT_TRUE(testsupport::ReadPng(s.travail.path + "/page1.png", &page));
  const std::vector<PixelStaff> lignes = testsupport::FindPixelStaves(page);
  ASSERT_GE(lignes.size(), 2u);
  std::vector<PixelHead> imprimees;
  for (const PixelHead& h : testsupport::FindPixelHeads(page, lignes))
    if (h.staff == 0 && h.stem != 0 && h.step >= -1 && h.step <= 9) imprimees.push_back(h);
  std::sort(imprimees.begin(), imprimees.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  std::vector<int> pasImprimes;
  for (const PixelHead& h : imprimees) pasImprimes.push_back(h.step);
  // From bar 2 on (bar 1's flagged eighth is no plain blob at print size).
  const std::vector<int> depuisMesure2(kPasTetes.begin() + 4, kPasTetes.begin() + static_cast<long>(NbTetes(kLiee)));
  ASSERT_GE(pasImprimes.size(), depuisMesure2.size());
  EXPECT_EQ(std::vector<int>(pasImprimes.end() - static_cast<long>(depuisMesure2.size()), pasImprimes.end()), depuisMesure2)
      << testing::PrintToString(pasImprimes);
  // The chord diagram's grid over bar 1, between the bar numbers and the staff (clear of the
  // clef, the key and the metre).
  const PixelStaff& haut = lignes[0];
  int encre = 0;
  for (int y = static_cast<int>(haut.Top() - 9.5 * haut.space); y < static_cast<int>(haut.Top() - 2.5 * haut.space); ++y)
    for (int x = haut.left + static_cast<int>(8 * haut.space); x < haut.left + (haut.right - haut.left) / 3; ++x)
      if (y >= 0 && testsupport::IsDarkPixel(page.pixels[static_cast<size_t>(y) * page.width + x])) ++encre;
  EXPECT_GT(encre, 200) << "no chord diagram printed over bar 1";
  if (HasFailure()) s.Garde(page, "evening-printed");
}

}  // namespace
}  // namespace acceptance

