#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/devices/CartesMidi.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/SonsReels.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/playback/SortiesSon.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/devices/Devices.h"
#include "engine/editing/Editing.h"
#include "engine/score/Observateurs.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/Hooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Layout.h"
#include "engine/layout/Vues.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Score.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/Stream.h"
#include "engine/text/OSTTEXT.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"
#include "engine/utils/EngineUtils.h"
#include "support/CaptureMidi.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "toolkit/lists/IxelLists.h"
#include "support/DossierUtilisateur.h"
#include "support/FichiersMidiCsv.h"
#include "support/OctetsMidi.h"
#include "support/PagesMiseEnPage.h"
#include "support/SortiesLecture.h"
#include "engine/chords/Chords.h"
#include "engine/paths/Paths.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/samples/Samples.h"
#include "toolkit/folders/IxelFolders.h"
#include <filesystem>
#include "toolkit/memory/IxelMemory.h"
#include "formats/midi/ImportMidiFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace importmidi;

}  // namespace

TEST_F(ImportMidi, StyleFilesBecomeAccompanimentPartsRhythmPatternsAndRanges) {
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  ReglagesGeneraux().MidiInstrumentsTranspositeurs = 0;
  Octets fichier = Csv(Style(false), 1, 2);
  const Octets casm = Casm("Main A,Main B", {Ctab(2, 0, 5)});
  Octets avecCasm = fichier;
  avecCasm.insert(avecCasm.end(), casm.begin(), casm.end());
  ASSERT_TRUE(Importe(avecCasm, "Pop.sty"));
  PartitionHandle s = Score();
  char son[256] = {};
  const std::string base = FindNearestSoundBaseEntry(3200, son) ? std::string(son) + "-" : "";
  auto nom = [&](const char* section) { return base.empty() ? std::string(section) + "-????" : base + section; };
  ASSERT_EQ(NbAccordeons(s), 3);
  std::vector<std::string> noms;
  std::vector<std::vector<int>> hauteurs;
  for (int16_t i = 0; i < 3; ++i) {
    ReglagesAccompagnement a{};
    ASSERT_TRUE(LitReglagesAccompagnement(s, i, &a));
    noms.push_back(a.name);
    EXPECT_EQ(a.mode, 3);
    std::vector<int> h;
    ASSERT_NE(a.pattern, nullptr);
    PorteeHandle p = a.pattern->staff;
    for (int32_t k = 0; p != nullptr && k < (*p)->eventCount; ++k)
      if (int pitch = reinterpret_cast<EvenementRecord*>(*(*p)->events)[k].pitch; pitch >= 0) h.push_back(pitch);
    hauteurs.push_back(h);
    LibereReglagesAccompagnement(&a);
  }
  EXPECT_EQ(noms, (std::vector<std::string>{nom("Intro A"), nom("Main A"), nom("Ending A")}));
  // Intro and ending keep their notes; Main A moves C sharp onto C and keeps E.
  EXPECT_EQ(hauteurs, (std::vector<std::vector<int>>{{49}, {52, 48}, {45}}));
  // Intro A at bar 0, Main A after it (the fills have no parts, so it is not placed twice),
  // Ending A after that; one chord cell a bar, nothing after, one empty staff.
  EXPECT_EQ(PlagesVues((*s)->rangeList0), (std::vector<PlageVue>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  EXPECT_EQ((*s)->measureCount, 3);
  EXPECT_EQ((*s)->chordGridCount, 3);
  ASSERT_EQ((*s)->staffCount, 1);
  EXPECT_EQ((*(*s)->staves[0])->eventCount == 0 || NotesDe(s).empty(), true);
  EXPECT_TRUE(doc->fichier.IsAccompaniementsMatrixDisplayed && doc->fichier.IsChordGridDisplayed);

  // A "Ctab" entry of the section's segment for the bass channel with root D moves the map
  // down two semitones: E becomes D, C sharp B.
  const Octets casmD = Casm("Main A,Main B", {Ctab(2, 2, 5)});
  avecCasm = fichier;
  avecCasm.insert(avecCasm.end(), casmD.begin(), casmD.end());
  ASSERT_TRUE(Importe(avecCasm, "Pop.sty"));
  ReglagesAccompagnement a{};
  ASSERT_TRUE(LitReglagesAccompagnement(Score(), 1, &a));
  ASSERT_NE(a.pattern, nullptr);
  std::vector<int> h;
  for (int32_t k = 0; k < (*a.pattern->staff)->eventCount; ++k)
    if (int pitch = reinterpret_cast<EvenementRecord*>(*(*a.pattern->staff)->events)[k].pitch; pitch >= 0)
      h.push_back(pitch);
  LibereReglagesAccompagnement(&a);
  EXPECT_EQ(h, (std::vector<int>{50, 46}));

  // Without a "CASM" chunk the plain maps apply.
  ASSERT_TRUE(Importe(fichier, "Pop.sty"));
  EXPECT_EQ(NbAccordeons(Score()), 3);
}

TEST_F(ImportMidi, StyleDrumStavesGivePatternsSavedOnceTheFolderIsConfirmed) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  InitDossiersUtilisateur();
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  const Octets fichier = Csv(Style(true), 1, 4);
  ASSERT_TRUE(Importe(fichier, "Pop.sty"));
  PartitionHandle s = Score();
  ASSERT_EQ(NbRythmes(s), 2);
  EXPECT_STREQ(GetRythme(s, 0)->name, "Main A");
  EXPECT_STREQ(GetRythme(s, 1)->name, "Main A 1");
  // Both patterns lie beside the bass part of Main A.
  EXPECT_EQ(PlagesVues((*s)->rangeList1), (std::vector<PlageVue>{{1, 1, 0}, {1, 1, 1}}));

  char dossier[kIxelPathBufferSize] = {};
  PushPath("test");
  ASSERT_EQ(VaDossierRythmesUtilisateur(), noErr);
  GetCurrentFolderPath(dossier);
  PopPath("test");
  const std::string styles = std::string(dossier) + "/Yamaha/Pop";
  EXPECT_TRUE(fs::exists(styles + "/Main_A.vor"));
  EXPECT_TRUE(fs::exists(styles + "/Main_A_1.vor"));

  // The folder exists now: question 538 is asked once, a refusal stops the saving but not
  // the import.
  fs::remove(styles + "/Main_A.vor");
  fs::remove(styles + "/Main_A_1.vor");
  SetReponseConfirmation(false);
  ASSERT_TRUE(Importe(fichier, "Pop.sty"));
  EXPECT_EQ(GetDernierMessageConfirme(), 538);
  EXPECT_EQ(NbRythmes(Score()), 2);
  EXPECT_EQ((*Score())->playbackOptions[OptionRythmesActifs], 1);
  EXPECT_EQ((*Score())->playbackOptions[OptionAccompagnementsActifs], 1);
  EXPECT_FALSE(fs::exists(styles + "/Main_A.vor"));
  SetReponseConfirmation(true);
  utilisateur.Retire();
}

TEST(StyleMidi, NamesFromTheFileBecomeOnePathComponent) {
  using midifichier::NomFichierStyle;
  EXPECT_EQ(NomFichierStyle("Main A"), "Main_A");
  EXPECT_EQ(NomFichierStyle("../x/y"), ".._x_y");
  EXPECT_EQ(NomFichierStyle(".."), "");
  EXPECT_EQ(NomFichierStyle(""), "");
  EXPECT_EQ(NomFichierStyle("Fill(1)-~_.x"), "Fill(1)-~_.x");
}

TEST_F(ImportMidi, NotesFarOutInTimeStayWithinTheScoresTimeRange) {
  // At division 1 a quarter is 40320 score ticks: notes 30,000 and 60,000 quarters out
  // would take a staff's summed durations past 32 bits. The first is shortened to end at
  // the limit, the second is left out; the notes before stay as they were.
  const std::string body =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 60, 100\n"
      "1, 1, Note_off_c, 0, 60, 0\n"
      "1, 26000, Note_on_c, 0, 62, 100\n"
      "1, 30000, Note_off_c, 0, 62, 0\n"
      "1, 60000, Note_on_c, 0, 64, 100\n"
      "1, 60001, Note_off_c, 0, 64, 0\n"
      "1, 60001, End_track\n";
  ASSERT_TRUE(Importe(Csv(body, 0, 1, 1)));
  PartitionHandle s = Score();
  int premieres = 0, hors = 0;
  int64_t fin = 0;
  for (const NoteVue& n : NotesDe(s)) {
    if (n.pitch == 60 && n.start == 0 && n.duration == 40320) ++premieres;
    if (n.pitch == 64) ++hors;
    fin = std::max<int64_t>(fin, static_cast<int64_t>(n.start) + n.duration);
  }
  EXPECT_EQ(premieres, 1);
  EXPECT_EQ(hors, 0);
  EXPECT_LE(fin, INT32_MAX / 2);
  for (int16_t i = 0; i < (*s)->staffCount; ++i) EXPECT_GE(GetTempsFinPortee((*s)->staves[i], 0), 0);
}

namespace {
// The lines of track n of a midicsv text.
std::vector<std::string> Piste(const std::string& csv, int n) {
  std::vector<std::string> r;
  const std::string debut = std::to_string(n) + ", ";
  for (const std::string& l : Lignes(csv, ", ")) if (l.rfind(debut, 0) == 0) r.push_back(l);
  return r;
}
}  // namespace

// A selected staff with lyrics exported as a karaoke file: the global track, the karaoke
// track, the lyric track with the staff's syllables as text events (the first one opening its
// line), then the part tracks; as a plain MIDI file without a selected staff, no lyrics.
TEST_F(ImportMidi, KaraokeExportWritesTheKaraokeAndLyricTracksOfTheSelectedStaff) {
  const std::string body =
      "1, 0, Start_track\n"
      "1, 0, Tempo, 500000\n"
      "1, 0, End_track\n"
      "2, 0, Start_track\n"
      "2, 0, Program_c, 0, 0\n"
      "2, 0, Note_on_c, 0, 72, 100\n"
      "2, 0, Lyric_t, \"la \"\n"
      "2, 480, Note_off_c, 0, 72, 0\n"
      "2, 480, Note_on_c, 0, 74, 100\n"
      "2, 480, Lyric_t, \"li \"\n"
      "2, 960, Note_off_c, 0, 74, 0\n"
      "2, 960, Note_on_c, 0, 76, 100\n"
      "2, 960, Lyric_t, \"lo \"\n"
      "2, 1440, Note_off_c, 0, 76, 0\n"
      "2, 1440, End_track\n"
      "3, 0, Start_track\n"
      "3, 0, Program_c, 1, 32\n"
      "3, 0, Note_on_c, 1, 40, 80\n"
      "3, 1440, Note_off_c, 1, 40, 0\n"
      "3, 1440, End_track\n";
  ASSERT_TRUE(Importe(Csv(body, 1, 3)));
  PartitionHandle s = Score();
  std::snprintf(doc->title, sizeof doc->title, "Song");
  int16_t avecParoles = -1;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    (*(*s)->staves[i])->selected = 0;
    if (NbBlocsTexteDeType((*s)->staves[i], BlocTexteParoles) > 0) avecParoles = i;
  }
  ASSERT_GE(avecParoles, 0) << "the lyrics went onto a note staff";
  const LigneTextePortee* ligne = GetSousRecordPortee((*s)->staves[avecParoles], BlocTexteParoles);
  ASSERT_NE(ligne, nullptr);
  EXPECT_EQ(ligne->style.size, 9);
  EXPECT_EQ(ligne->style.face, 0);
  // Both staves selected: the one with lyrics gives them.
  for (int16_t i = 0; i < (*s)->staffCount; ++i) (*(*s)->staves[i])->selected = 1;
  EXPECT_EQ(CountSelectedStaves(s), (*s)->staffCount);
  const std::string csv = ExporteCsv(dir, doc, 3);
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(Lignes(csv, "Header").at(0), "0, 0, Header, 1, 5, 192") << csv;
  EXPECT_EQ(Lignes(csv, "Title_t").at(0), "1, 0, Title_t, \"Song\"");
  EXPECT_EQ(Piste(csv, 2), (std::vector<std::string>{"2, 0, Start_track", "2, 0, Title_t, \"Vorlane Karaoke\"",
                                                           "2, 0, Text_t, \"@KMIDI KARAOKE FILE\"", "2, 0, Text_t, \"@V0100\"",
                                                           "2, 0, End_track"}));
  EXPECT_EQ(Piste(csv, 3), (std::vector<std::string>{"3, 0, Start_track", "3, 0, Title_t, \"Words\"",
                                                           "3, 0, Text_t, \"@LENGL\"", "3, 0, Text_t, \"@TSong\"",
                                                           "3, 0, Text_t, \"\\\\la\"", "3, 192, Text_t, \"li\"",
                                                           "3, 384, Text_t, \"lo\"", "3, 384, End_track"}));
  EXPECT_EQ(Lignes(csv, "Note_on_c").size(), 4u);
  EXPECT_EQ(Piste(csv, 4).size() + Piste(csv, 5).size() > 0, true);
  for (const std::string& l : Lignes(csv, "Note_on_c")) EXPECT_TRUE(l.rfind("4, ", 0) == 0 || l.rfind("5, ", 0) == 0) << l;

  // Kind 1 keeping lyrics: plain lyric events and no karaoke texts; no staff selected: none.
  ReglagesGeneraux().ConserveParoleMidi = 1;
  const std::string csv1 = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv1, "Lyric_t").size(), 3u) << csv1;
  EXPECT_TRUE(Lignes(csv1, "KARAOKE").empty());
  (*(*s)->staves[avecParoles])->selected = 0;
  const std::string sans = ExporteCsv(dir, doc, 1);
  EXPECT_TRUE(Lignes(sans, "Lyric_t").empty());
  EXPECT_EQ(Lignes(sans, "Header").at(0), "0, 0, Header, 1, 3, 192");
}

namespace {
int32_t gErreursInternes = 0;
}  // namespace

// A style opened from its file, as the load dispatcher opens it: its patterns are saved while
// the file is still open, and nothing of the stream it is read from breaks.
TEST_F(ImportMidi, AStyleReadFromItsOwnFileSavesItsPatterns) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  InitDossiersUtilisateur();
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  const Octets fichier = Csv(Style(true), 1, 4);
  const std::string chemin = dir.Sub("Rock.sty");
  ASSERT_TRUE(testsupport::WriteFileText(chemin, std::string(fichier.begin(), fichier.end())));
  gErreursInternes = 0;
  EngineHooks h{};
  h.bigBadError = [](const char*, int32_t) { ++gErreursInternes; };
  InstallEngineHooks(h);
  std::snprintf(doc->path, sizeof doc->path, "%s", chemin.c_str());
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  EXPECT_TRUE(LitFichierMidi(doc, false, nullptr, false, false));
  CloseFile();
  RetablitEtatFlux(&garde);
  InstallEngineHooks(EngineHooks{});
  EXPECT_EQ(gErreursInternes, 0);
  char dossier[kIxelPathBufferSize] = {};
  PushPath("test");
  ASSERT_EQ(VaDossierRythmesUtilisateur(), noErr);
  GetCurrentFolderPath(dossier);
  PopPath("test");
  EXPECT_TRUE(fs::exists(std::string(dossier) + "/Yamaha/Rock/Main_A.vor"));
  EXPECT_EQ(NbRythmes(Score()), 2);
  utilisateur.Retire();
}

// The export plays the score offline: a tempo change lands at its played time in the global
// track, the channel set-up the back end sends reaches the part tracks, and a document whose
// scores play one after the other gives every score's tracks, the second after the first.
TEST_F(ImportMidi, TheExportCapturesTheOfflinePlayOfEveryChainedScore) {
  const std::string corps =
      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 960, Tempo, 400000\n1, 960, End_track\n"
      "2, 0, Start_track\n2, 0, Program_c, 0, 5\n"
      "2, 0, Note_on_c, 0, 60, 100\n2, 480, Note_off_c, 0, 60, 0\n"
      "2, 1440, Note_on_c, 0, 62, 100\n2, 1920, Note_off_c, 0, 62, 0\n2, 1920, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  const std::string csv = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv, "Tempo"), (std::vector<std::string>{"1, 0, Tempo, 500000", "1, 384, Tempo, 400000"})) << csv;
  EXPECT_EQ(Lignes(csv, "Program_c"), (std::vector<std::string>{"2, 0, Program_c, 0, 5"}));
  // The bend range the back end sets before the first note.
  EXPECT_EQ(Lignes(csv, "Control_c, 0, 6, 24").size(), 1u) << csv;
  std::vector<std::string> notes;
  for (const std::string& l : Lignes(csv, "Note_on_c")) notes.push_back(l);
  EXPECT_EQ(notes, (std::vector<std::string>{"2, 0, Note_on_c, 0, 60, 100", "2, 576, Note_on_c, 0, 62, 100"}));

  // A second score in the document, chained by the play option: twice the tracks.
  PartitionHandle premiere = Score();
  PartitionHandle seconde = NouvellePartition(doc);
  ASSERT_NE(seconde, nullptr);
  // The copy brings the first score's instruments in place of the new score's own.
  IxelDisposePtr(reinterpret_cast<Ptr>((*seconde)->instruments));
  (*seconde)->instruments = nullptr;
  (*seconde)->instrumentCount = 0;
  ASSERT_TRUE(CopieContenuPartition(premiere, seconde, ContenuTout));
  doc->currentScore = premiere;
  (*premiere)->playbackOptions[OptionModePlageLecture] = 2;
  const std::string deux = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(deux, "Header").at(0), "0, 0, Header, 1, 4, 192") << deux;
  std::vector<int> debuts;
  for (const std::string& l : Lignes(deux, "Note_on_c")) debuts.push_back(std::stoi(l.substr(l.find(", ") + 2)));
  ASSERT_EQ(debuts.size(), 4u) << deux;
  EXPECT_EQ(debuts[0], 0);
  EXPECT_EQ(debuts[1], 576);
  // The second score starts where the first ended (its four bars of 4/4).
  EXPECT_EQ(debuts[2], 768);
  EXPECT_EQ(debuts[3] - debuts[2], 576);
  EXPECT_EQ((*premiere)->playbackOptions[OptionModePlageLecture], 2) << "the play option came back";
  EXPECT_EQ(doc->currentScore, premiere);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
}

// The pedal marks of an imported sustain pedal play again: the export sends controller 64 at
// their played times (a press at the start, the release a bar later).
TEST_F(ImportMidi, PedalMarksPlayAsTheSustainController) {
  const std::string corps =
      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
      "2, 0, Start_track\n2, 0, Program_c, 0, 0\n2, 0, Control_c, 0, 64, 127\n"
      "2, 0, Note_on_c, 0, 60, 100\n2, 1920, Note_off_c, 0, 60, 0\n2, 1920, Control_c, 0, 64, 0\n"
      "2, 1920, Note_on_c, 0, 62, 100\n2, 3840, Note_off_c, 0, 62, 0\n2, 3840, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  const std::string csv = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv, "Control_c, 0, 64,"),
            (std::vector<std::string>{"2, 0, Control_c, 0, 64, 127", "2, 768, Control_c, 0, 64, 0"}))
      << csv;
}

// Kind 4 writes meta 0x11 before each note with the note's string and the code of its first
// coded mark; no other kind writes it.
TEST_F(ImportMidi, TablatureKindWritesEachNotesStringAndEffect) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  PorteeHandle piano = (*Score())->staves[0];
  ASSERT_GE(AjouteMarqueEvenement(piano, 0, 11, 0, 0, 0, false), 0);
  const std::string csv = ExporteCsv(dir, doc, 4);
  std::vector<std::string> metas;
  for (const std::string& l : Lignes(csv, "Unknown_meta_event, 17")) metas.push_back(l);
  EXPECT_EQ(metas, (std::vector<std::string>{"2, 0, Unknown_meta_event, 17, 2, 255, 13",
                                              "2, 192, Unknown_meta_event, 17, 1, 255",
                                              "3, 0, Unknown_meta_event, 17, 1, 255"}))
      << csv;
  EXPECT_TRUE(Lignes(ExporteCsv(dir, doc, 1), "Unknown_meta_event").empty());
}

// A tablature track (meta 0x10 tuning, meta 0x11 before each note) read and written as kind 4:
// every note keeps its string and the effect of its code; codes read only come back as the
// code of the kind they read as, and a string beyond the tuning gives none, so the tablature's
// fingering puts that note on the first string that plays it (60 on the B string).
TEST_F(ImportMidi, TablatureMetasRoundTripStringsAndEffects) {
  // code given, code written back
  const std::vector<std::pair<int, int>> codes = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {7, 7},   {8, 8},
                                                  {9, 9},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {16, 16},
                                                  {17, 17}, {19, 19}, {20, 20}, {21, 21}, {22, 22}, {14, 13},
                                                  {15, -1}, {18, 17}, {24, 9},  {25, 10}, {26, 11}};
  std::string corps = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n2, 0, Start_track\n"
                      "2, 0, Unknown_meta_event, 16, 8, 0, 0, 64, 59, 55, 50, 45, 40\n";
  int t = 0;
  for (size_t k = 0; k < codes.size(); ++k, t += 480) {
    const int corde = static_cast<int>(k % 6);
    corps += "2, " + std::to_string(t) + ", Unknown_meta_event, 17, 2, " + std::to_string(corde) + ", " +
             std::to_string(codes[k].first) + "\n";
    corps += "2, " + std::to_string(t) + ", Note_on_c, 0, " + std::to_string(64 - 5 * corde + 2) + ", 90\n";
    corps += "2, " + std::to_string(t + 480) + ", Note_off_c, 0, " + std::to_string(64 - 5 * corde + 2) + ", 0\n";
  }
  // A string past the tuning: the note gets none.
  corps += "2, " + std::to_string(t) + ", Unknown_meta_event, 17, 1, 9\n2, " + std::to_string(t) +
           ", Note_on_c, 0, 60, 90\n2, " + std::to_string(t + 480) + ", Note_off_c, 0, 60, 0\n2, " +
           std::to_string(t + 480) + ", End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  ASSERT_EQ((*Score())->staffCount, 1);
  PorteeHandle tab = (*Score())->staves[0];
  EXPECT_EQ((*tab)->kind, TypePorteeTablature);
  const std::string csv = ExporteCsv(dir, doc, 4);
  EXPECT_EQ(Lignes(csv, "Unknown_meta_event, 16").size(), 1u) << csv;
  std::vector<std::string> attendu, lu;
  t = 0;
  for (size_t k = 0; k < codes.size(); ++k, t += 192) {
    const std::string debut = "2, " + std::to_string(t) + ", Unknown_meta_event, 17, ";
    attendu.push_back(codes[k].second < 0 ? debut + "1, " + std::to_string(k % 6)
                                          : debut + "2, " + std::to_string(k % 6) + ", " + std::to_string(codes[k].second));
  }
  attendu.push_back("2, " + std::to_string(t) + ", Unknown_meta_event, 17, 1, 1");
  for (const std::string& l : Lignes(csv, "Unknown_meta_event, 17")) lu.push_back(l);
  EXPECT_EQ(lu, attendu) << csv;
}

// The interactive import takes the three text fields as the document's title and header
// texts (the file name without extension when there is no title); the export writes them
// back in the global track, and a karaoke file also as its "@T" texts.
TEST_F(ImportMidi, TheTextFieldsBecomeTheDocumentsTitlesAndComeBackInTheExport) {
  const std::string corps =
      "1, 0, Start_track\n1, 0, Title_t, \"Song\"\n1, 0, Copyright_t, \"Anna\"\n1, 0, Text_t, \"Live\"\n"
      "1, 0, Tempo, 500000\n1, 0, Program_c, 0, 0\n1, 0, Note_on_c, 0, 60, 100\n1, 480, Note_off_c, 0, 60, 0\n"
      "1, 480, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 0, 1), "song.mid", true));
  EXPECT_STREQ(doc->title, "Song");
  EXPECT_STREQ(doc->fichier.titles[1].text, "Anna");
  EXPECT_STREQ(doc->fichier.titles[2].text, "Live");
  const std::string csv = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv, "1, 0, Title_t").size(), 1u) << csv;
  EXPECT_EQ(Lignes(csv, "Copyright_t"), (std::vector<std::string>{"1, 0, Copyright_t, \"Anna\""})) << csv;
  EXPECT_EQ(Lignes(csv, "1, 0, Text_t"), (std::vector<std::string>{"1, 0, Text_t, \"Live\""})) << csv;

  // No title: the file's name.
  const std::string sans =
      "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 100\n1, 480, Note_off_c, 0, 60, 0\n1, 480, End_track\n";
  ASSERT_TRUE(Importe(Csv(sans, 0, 1), "My tune.mid", true));
  EXPECT_STREQ(doc->title, "My tune");
}

// A play start that is refused fails the export, and the MIDI output's hooks are its own again.
TEST_F(ImportMidi, ARefusedPlayStartFailsTheExportAndGivesTheOutputBack) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  const CrochetsSortieMidi avant = GetCrochetsSortieMidi();
  SetDemarrageLectureReussit(false);
  EXPECT_FALSE(ExporteVers(dir.Sub("refused.mid"), doc, 1));
  SetDemarrageLectureReussit(true);
  EXPECT_EQ(GetCrochetsSortieMidi().message, avant.message);
  EXPECT_EQ(GetCrochetsSortieMidi().ouverture, avant.ouverture);
  EXPECT_EQ(GetCrochetsSortieMidi().note, avant.note);
  EXPECT_FALSE(ExporteCsv(dir, doc, 1).empty());
}

// The ports play the export at their export defaults (no MIDI clock, the settings blocks
// reset), and both come back as they were, whatever the outcome.
TEST_F(ImportMidi, TheExportPlaysThroughPortsAtTheirDefaultsAndGivesTheirSettingsBack) {
  struct Blocs {
    uint8_t octets[3];
    int reinitialisations;
  };
  static Blocs blocs;
  blocs = Blocs{{7, 8, 9}, 0};
  RappelsPreferences r{};
  r.copieReglagesPorts = [](void* sortie, int32_t taille) -> int32_t {
    if (sortie != nullptr && taille >= 3) std::memcpy(sortie, blocs.octets, 3);
    return 3;
  };
  r.retablitReglagesPorts = [](const void* entree, int32_t taille) {
    if (taille == 3) std::memcpy(blocs.octets, entree, 3);
  };
  r.reinitialiseFiltresPorts = [] {
    std::memset(blocs.octets, 1, 3);
    ++blocs.reinitialisations;
  };
  InstalleRappelsPreferences(r);
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  SetHorlogeMidiPort(0, true);
  for (const bool demarre : {true, false}) {
    SetDemarrageLectureReussit(demarre);
    const int avant = blocs.reinitialisations;
    const std::string csv = ExporteCsv(dir, doc, 1);
    EXPECT_EQ(csv.empty(), !demarre);
    EXPECT_EQ(blocs.reinitialisations, avant + 1);
    EXPECT_EQ(std::vector<uint8_t>(blocs.octets, blocs.octets + 3), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_TRUE(GetHorlogeMidiPort(0));
  }
  SetDemarrageLectureReussit(true);
  SetHorlogeMidiPort(0, false);
  InstalleRappelsPreferences(RappelsPreferences{});
}
// An interactive import asks which staff takes a lyric track (dialog 1083): the row chosen
// gets the lyrics; Cancel leaves them off every note staff.
TEST_F(ImportMidi, AnInteractiveImportAsksWhichStaffTakesTheLyrics) {
  RessourcesApplication res;
  ReglagesGeneraux().MIDIImportConserveNomPortee = 1;
  const std::string c = std::string(kDeuxPistes) +
                        "4, 0, Start_track\n"
                        "4, 0, Lyric_t, \"la\"\n"
                        "4, 480, Lyric_t, \"li\"\n"
                        "4, 960, Lyric_t, \"lo\"\n"
                        "4, 960, End_track\n";
  auto Paroles = [&]() {
    std::vector<std::string> noms;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) {
      PorteeHandle st = (*Score())->staves[i];
      if ((*st)->kind == TypePorteeNotation && NbBlocsTexteDeType(st, BlocTexteParoles) > 0) noms.push_back((*st)->name);
    }
    return noms;
  };
  std::vector<std::string> lignes;
  testsupport::ScriptDialogue choix;
  choix.pas = {{1, [&](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    ListHandle l = ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
    ASSERT_NE(l, nullptr);
    for (int16_t i = 0; i < (*l)->dataBounds.bottom; ++i) {
      char t[256] = "";
      int16_t n = sizeof t - 1;
      LGetCell(t, &n, PackCell(Cell{i, 0}), l);
      lignes.emplace_back(t, static_cast<size_t>(std::max<int16_t>(n, 0)));
      if (lignes.back().rfind("Bass", 0) == 0) SetListeSelection(l, i);
    }
  }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &choix);
  ASSERT_TRUE(Importe(Csv(c, 1, 4), "song.mid", true));
  EXPECT_EQ(lignes.size(), 2u);
  EXPECT_EQ(Paroles(), std::vector<std::string>{"Bass"});
  testsupport::ScriptDialogue annule;
  annule.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  ASSERT_TRUE(Importe(Csv(c, 1, 4), "song.mid", true));
  EXPECT_TRUE(Paroles().empty());
  EXPECT_EQ(annule.pos, 1u) << "the dialog was shown";
  SetDialogScript(nullptr, nullptr);
}

// The staves made for the tempo track and the lyrics leave instruments without a channel:
// they go out of service, so the export's channel pass keeps the file's channels and leaves
// the document unchanged.
TEST_F(ImportMidi, InstrumentsWithoutAChannelLeaveServiceAndTheExportKeepsTheChannels) {
  std::string c = kDeuxPistes;
  c.replace(c.find("2, 480, Note_off_c"), 0, "2, 0, Lyric_t, \"la\"\n");
  c.replace(c.find("2, 960, Note_on_c"), 0, "2, 480, Lyric_t, \"li\"\n");
  ASSERT_TRUE(Importe(Csv(c, 1, 3), "song.mid", true));
  int16_t enService = 0;
  for (int16_t i = 0; i < (*Score())->instrumentCount; ++i) {
    const InstrumentRecord& r = (*Score())->instruments[i];
    if (!r.enService) continue;
    ++enService;
    EXPECT_GE(r.canal, 0) << i;
    EXPECT_LE(r.canal, 15) << i;
  }
  EXPECT_EQ(enService, 2);
  EngineHooks marque{};
  marque.activeDocument = [](DocumentPartition* d, PorteeHandle) {
    if (d != nullptr) d->modified = 1;
  };
  InstallEngineHooks(marque);
  ReglagesGeneraux().ResoudConflitsMidi = 1;
  doc->modified = 0;
  std::vector<std::string> canaux;
  for (const std::string& l : Lignes(ExporteCsv(dir, doc, 1), "Note_on_c")) canaux.push_back(l.substr(l.find("Note_on_c, ") + 11, 1));
  InstallEngineHooks(EngineHooks{});
  std::sort(canaux.begin(), canaux.end());
  canaux.erase(std::unique(canaux.begin(), canaux.end()), canaux.end());
  EXPECT_EQ(canaux, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(doc->modified, 0) << "the export marked the document changed";
}

namespace {

// A recording buffer as the recorder writes it: the 22 header bytes (division 192), then the
// events with their variable-length deltas, and no End-of-Track.
Octets TamponEnregistre(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& evenements) {
  Octets b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  for (const auto& [delta, octets] : evenements) {
    uint8_t v[5];
    const int32_t n = EncodeNombreVariable(static_cast<int32_t>(delta), v);
    b.insert(b.end(), v, v + n);
    b.insert(b.end(), octets.begin(), octets.end());
  }
  const uint32_t l = static_cast<uint32_t>(b.size() - 22);
  for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<uint8_t>(l >> (24 - 8 * i));
  return b;
}

TEST_F(ImportMidi, ARecordedStreamGoesToTheSelectedStaffFromWhereTheRecordingStarted) {
  PorteeHandle a = CreePorteeAvecClef(Score(), TypePorteeNotation, 1, false);
  PorteeHandle b = CreePorteeAvecClef(Score(), TypePorteeNotation, 1, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  (*Score())->firstSelectedStaff = (*Score())->lastSelectedStaff = 1;
  // 192 ticks a quarter: C then D (a quarter each, the D played late by a 32nd) and an E still
  // held when the recording stopped, which ends with the last event; a velocity-0 note-on ends
  // a note like a note-off.
  const Octets t = TamponEnregistre({{0, {0x90, 60, 100}},
                                     {192, {0x80, 60, 64}},
                                     {24, {0x90, 62, 90}},
                                     {192, {0x90, 62, 0}},
                                     {0, {0x90, 64, 80}},
                                     {96, {0xB0, 64, 0}}});
  ASSERT_TRUE(ImporteEnregistrementMidi(Score(), t.data(), t.size(), 4 * 40320));
  const std::vector<NoteVue> notes = NotesDe(Score());
  const std::vector<NoteVue> attendu = {{1, 60, 4 * 40320, 40320},
                                        {1, 62, 4 * 40320 + 45360, 40320},
                                        {1, 64, 4 * 40320 + 85680, 20160}};
  EXPECT_EQ(notes, attendu);
  std::vector<int> velocites;
  auto* e = reinterpret_cast<EvenementRecord*>(*(*b)->events);
  for (int32_t k = 0; k < (*b)->eventCount; ++k)
    if (e[k].pitch >= 0) velocites.push_back(e[k].velocity);
  EXPECT_EQ(velocites, (std::vector<int>{100, 90, 80}));
  EXPECT_EQ((*a)->events == nullptr ? 0 : (*a)->eventCount, 0) << "the unselected staff stays empty";
}

TEST_F(ImportMidi, ARecordingWithoutNotesChangesNothingAndOneIntoAnEmptyScoreMakesItsStaff) {
  const Octets vide = TamponEnregistre({{10, {0xB0, 64, 127}}, {10, {0xC0, 5}}});
  EXPECT_FALSE(ImporteEnregistrementMidi(Score(), vide.data(), vide.size(), 0));
  EXPECT_EQ((*Score())->staffCount, 0);
  const Octets coupe = {'M', 'T', 'h', 'd', 0, 0};
  EXPECT_FALSE(ImporteEnregistrementMidi(Score(), coupe.data(), coupe.size(), 0));
  EXPECT_FALSE(ImporteEnregistrementMidi(Score(), nullptr, 0, 0));

  const Octets t = TamponEnregistre({{0, {0x91, 67, 70}}, {96, {0x81, 67, 0}}});
  ASSERT_TRUE(ImporteEnregistrementMidi(Score(), t.data(), t.size(), -500));
  ASSERT_EQ((*Score())->staffCount, 1);
  const std::vector<NoteVue> attendu = {{0, 67, 0, 20160}};
  EXPECT_EQ(NotesDe(Score()), attendu);
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_GE((*s)->instrumentIndex, 0);
}

}  // namespace
// Automatic beaming covers the whole imported score, not only the selection a new score
// starts with (its first bar): every bar of eighths is beamed as the first one is.
TEST_F(ImportMidi, EveryBarOfTheImportIsBeamed) {
  std::string piste = "1, 0, Start_track\n1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n2, 0, Start_track\n";
  for (int k = 0; k < 24; ++k) {
    const std::string on = std::to_string(k * 240), off = std::to_string(k * 240 + 240);
    piste += "2, " + on + ", Note_on_c, 0, " + std::to_string(60 + k % 8) + ", 90\n";
    piste += "2, " + off + ", Note_off_c, 0, " + std::to_string(60 + k % 8) + ", 0\n";
  }
  piste += "2, 5760, End_track\n";
  ASSERT_TRUE(Importe(Csv(piste, 1, 2)));
  PorteeHandle s = (*Score())->staves[0];
  std::vector<std::string> mesures(3);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    if (ev[i].pitch < 0) continue;
    const int32_t m = GetDebutEvenement(s, i) / (4 * 40320);
    ASSERT_LT(m, 3);
    mesures[m] += (ev[i].flags & EvtLigature) ? 'b' : '-';
  }
  EXPECT_NE(mesures[0].find('b'), std::string::npos) << mesures[0];
  EXPECT_EQ(mesures[1], mesures[0]);
  EXPECT_EQ(mesures[2], mesures[0]);
}

// The piano split at the end of an import frees the staff it splits: both hands it leaves at
// its place take the import order key of a split staff.
TEST_F(ImportMidi, APianoSplitAtTheImportMarksBothHands) {
  std::string piste = "1, 0, Start_track\n1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
  for (int k = 0; k < 8; ++k) {
    const int p = k % 2 == 0 ? 84 : 43;
    piste += "2, " + std::to_string(k * 480) + ", Note_on_c, 0, " + std::to_string(p) + ", 90\n";
    piste += "2, " + std::to_string(k * 480 + 480) + ", Note_off_c, 0, " + std::to_string(p) + ", 0\n";
  }
  piste += "2, 3840, End_track\n";
  const Octets b = Csv(piste, 1, 2);
  std::snprintf(doc->path, sizeof doc->path, "%s/%s", dir.path.c_str(), "piano.mid");
  OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
  const bool ok = LitFichierMidi(doc, false, nullptr, true, false);
  RestaureFlux();
  ASSERT_TRUE(ok);
  ASSERT_EQ((*Score())->staffCount, 2);
  for (int16_t i = 0; i < 2; ++i) EXPECT_EQ((*(*Score())->staves[i])->cleImport, -1) << i;
}

namespace {

// The notes of an exported file: key, start, end and velocity of each note-on, read by midicsv.
struct NoteCsv {
  int key, debut, fin, velocite;
  bool operator==(const NoteCsv&) const = default;
};

std::vector<NoteCsv> NotesCsv(const std::string& csv, int* notesOn) {
  std::vector<NoteCsv> r;
  *notesOn = 0;
  for (const std::string& l : Lignes(csv, "Note_")) {
    int piste = 0, t = 0, canal = 0, key = 0, vel = 0;
    char type[16] = {};
    if (std::sscanf(l.c_str(), "%d, %d, %15[^,], %d, %d, %d", &piste, &t, type, &canal, &key, &vel) != 6) continue;
    const bool on = std::strcmp(type, "Note_on_c") == 0 && vel > 0;
    if (on) {
      ++*notesOn;
      r.push_back({key, t, -1, vel});
      continue;
    }
    for (NoteCsv& n : r)
      if (n.key == key && n.fin < 0) {
        n.fin = t;
        break;
      }
  }
  return r;
}

// Single notes and chord notes under the dynamics the import made of their velocities, and a
// note tied over the bar line.
TEST_F(ImportMidi, ExportedNotesKeepTheirVelocitiesATieSoundsOnceAndTheTrackEndsAfterTheMusic) {
  std::string corps =
      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n"
      "2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
  const int velocites[] = {40, 80, 100, 120};
  for (int k = 0; k < 4; ++k) {
    corps += "2, " + std::to_string(k * 480) + ", Note_on_c, 0, 60, " + std::to_string(velocites[k]) + "\n";
    corps += "2, " + std::to_string(k * 480 + 480) + ", Note_off_c, 0, 60, 0\n";
  }
  corps +=
      "2, 1920, Note_on_c, 0, 60, 80\n2, 1920, Note_on_c, 0, 64, 80\n2, 2400, Note_off_c, 0, 60, 0\n"
      "2, 2400, Note_off_c, 0, 64, 0\n"
      "2, 2400, Note_on_c, 0, 62, 90\n2, 2880, Note_off_c, 0, 62, 0\n"
      "2, 3360, Note_on_c, 0, 67, 100\n2, 3840, Note_off_c, 0, 67, 0\n"
      "2, 3840, Note_on_c, 0, 67, 100\n2, 4800, Note_off_c, 0, 67, 0\n2, 5760, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  PorteeHandle s = (*Score())->staves[0];
  ASSERT_GT(NbNuances(s), 0) << "the import made no dynamics of the velocities";
  // The G of beat 4 tied to the G of bar 3.
  const auto* e = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  std::vector<int32_t> sol;
  for (int32_t k = 0; k < (*s)->eventCount; ++k)
    if (e[k].pitch == 67) sol.push_back(k);
  ASSERT_EQ(sol.size(), 2u);
  ASSERT_TRUE(RelieSymboles(s, sol[0], s, sol[1], JeuLiaisons));
  GetObjetSymbole(s, sol[0])->liaison.typeLien = 2;

  const std::string csv = ExporteCsv(dir, doc, 1);
  ASSERT_FALSE(csv.empty());
  int notesOn = 0;
  // 192 to the quarter.
  const std::vector<NoteCsv> attendu = {{60, 0, 192, 40},    {60, 192, 384, 80},  {60, 384, 576, 100},
                                        {60, 576, 768, 120},  {64, 768, 960, 80},  {60, 768, 960, 80},
                                        {62, 960, 1152, 90},  {67, 1344, 1920, 100}};
  std::vector<NoteCsv> notes = NotesCsv(csv, &notesOn);
  auto ordre = [](const NoteCsv& a, const NoteCsv& b) { return std::tie(a.debut, a.key) < std::tie(b.debut, b.key); };
  std::vector<NoteCsv> trie = attendu;
  std::sort(trie.begin(), trie.end(), ordre);
  std::sort(notes.begin(), notes.end(), ordre);
  ASSERT_EQ(notes.size(), trie.size()) << csv;
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(std::tie(notes[i].key, notes[i].debut, notes[i].fin), std::tie(trie[i].key, trie[i].debut, trie[i].fin)) << i << csv;
    // Under a level above 100 % not every velocity has a stored value that plays it exactly.
    if (notes[i].debut < 960) {
      EXPECT_EQ(notes[i].velocite, trie[i].velocite) << i << csv;
    } else {
      EXPECT_NEAR(notes[i].velocite, trie[i].velocite, 1) << i << csv;
    }
  }
  EXPECT_EQ(notesOn, 8) << "the tied G is struck once\n" << csv;
  // No all-notes-off nor all-sound-off: the part track ends at the end of the music, after the
  // last note-off.
  EXPECT_TRUE(Lignes(csv, ", 123, ").empty() && Lignes(csv, ", 120, ").empty()) << csv;
  EXPECT_EQ(Lignes(csv, "2, ").back(), "2, 2304, End_track") << csv;

  // Played live through the MIDI back end, the tie sounds once as well.
  std::vector<int32_t> ons, offs;
  for (const testsupport::MessageCapture& m : JoueEnDirect()) {
    if (m.octets.size() != 3 || m.octets[1] != 67) continue;
    if ((m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) ons.push_back(m.ms);
    if ((m.octets[0] & 0xF0) == 0x80 || ((m.octets[0] & 0xF0) == 0x90 && m.octets[2] == 0)) offs.push_back(m.ms);
  }
  ASSERT_EQ(ons.size(), 1u);
  ASSERT_EQ(offs.size(), 1u);
  // Beat 4 of bar 2 to beat 3 of bar 3 at 120 a minute, within a step.
  EXPECT_NEAR(ons[0], 3500, 10);
  EXPECT_NEAR(offs[0], 5000, 10);
}

// Notes under an octave line sound an octave up in the file and live; the line made an octave
// down after a play sounds so at the next.
TEST_F(ImportMidi, NotesUnderAnOctaveLineSoundAtTheShiftedPitch) {
  std::string corps =
      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n"
      "2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
  for (int k = 0; k < 4; ++k)
    corps += "2, " + std::to_string(k * 480) + ", Note_on_c, 0, 72, 90\n2, " + std::to_string(k * 480 + 480) +
             ", Note_off_c, 0, 72, 0\n";
  corps += "2, 1920, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  PorteeHandle s = (*Score())->staves[0];
  // Over beats 2 and 3.
  const int32_t n = AjouteNuance(s);
  ASSERT_GE(n, 0);
  NuanceRecord& ligne = *GetNuance(s, n);
  InitNuance(&ligne, 18);
  ligne.AreaLeft = 40320;
  ligne.AreaRight = 3 * 40320;
  ligne.IsPlayed = 1;
  // The live play makes the dynamics as the program's wiring does.
  const ServicesLecture garde = GetServicesLecture();
  ServicesLecture services = garde;
  services.niveauxNuances = CopieNiveauxNuances;
  services.rebatitNuances = LibereTamponsPortees;
  InstalleServicesLecture(services);
  auto enDirect = [&] {
    std::vector<int> r;
    for (const testsupport::MessageCapture& m : JoueEnDirect())
      if (m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) r.push_back(m.octets[1]);
    return r;
  };
  int notesOn = 0;
  std::vector<int> fichier;
  for (const NoteCsv& c : NotesCsv(ExporteCsv(dir, doc, 1), &notesOn)) fichier.push_back(c.key);
  EXPECT_EQ(fichier, (std::vector<int>{72, 84, 84, 72}));
  EXPECT_EQ(enDirect(), (std::vector<int>{72, 84, 84, 72}));
  // The line's record, wherever making the dynamics sorted it.
  for (int32_t j = 0; j < NbNuances(s); ++j)
    if (GetNuance(s, j)->Type == 18) GetNuance(s, j)->Type = 19;
  EXPECT_EQ(enDirect(), (std::vector<int>{72, 60, 60, 72}));
  InstalleServicesLecture(garde);
}

// A 30-note cluster on one channel: the file gets every note, the live output its 24 slots.
TEST_F(ImportMidi, TheExportWritesEveryNoteOfAChannelWhereTheLiveOutputKeepsTwentyFour) {
  std::string corps = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n2, 0, Start_track\n";
  for (int k = 40; k < 70; ++k) corps += "2, 0, Note_on_c, 0, " + std::to_string(k) + ", 90\n";
  for (int k = 40; k < 70; ++k) corps += "2, 1920, Note_off_c, 0, " + std::to_string(k) + ", 0\n";
  corps += "2, 1920, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  int notesOn = 0;
  const std::vector<NoteCsv> notes = NotesCsv(ExporteCsv(dir, doc, 1), &notesOn);
  EXPECT_EQ(notesOn, 30);
  for (const NoteCsv& n : notes) EXPECT_EQ(n.fin, 768) << n.key;

  int live = 0;
  for (const testsupport::MessageCapture& m : JoueEnDirect())
    live += m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0 ? 1 : 0;
  EXPECT_EQ(live, 24);
}

}  // namespace

// A note typed into the shipped empty score exports with the general bank's grand piano: bank
// select 0 on both controllers before program 0, not a variation bank.
TEST_F(ImportMidi, TheShippedEmptyScoresPianoExportsTheGeneralBank) {
  const std::string modele = testsupport::BinaryDir() + "/resources/Models/Empty.vor";
  ASSERT_TRUE(OuvreFichier(modele.c_str(), "rb"));
  const bool lu = LitFichierPartition(doc, true, false, false);
  CloseFile();
  ASSERT_TRUE(lu && Score() != nullptr);
  PorteeHandle staff = (*Score())->staves[0];
  const int32_t debut = (*staff)->eventCount;
  ASSERT_TRUE(InsereEvenement(staff, debut));
  InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + debut, 60, kTicksNoire);
  RecalculePartition(Score(), RecalculHorizontal | RecalculTemps);
  const std::string csv = ExporteCsv(dir, doc, 1);
  ASSERT_FALSE(csv.empty());
  ASSERT_EQ(Lignes(csv, "Note_on_c").size(), 1u) << csv;
  const std::vector<std::string> controles = Lignes(csv, "Control_c");
  std::vector<std::string> banques;
  for (const std::string& l : controles)
    if (l.find("Control_c, 0, 0, ") != std::string::npos || l.find("Control_c, 0, 32, ") != std::string::npos)
      banques.push_back(l.substr(l.find("Control_c")));
  EXPECT_EQ(banques, (std::vector<std::string>{"Control_c, 0, 0, 0", "Control_c, 0, 32, 0"})) << csv;
  const std::vector<std::string> programmes = Lignes(csv, "Program_c");
  ASSERT_EQ(programmes.size(), 1u) << csv;
  EXPECT_NE(programmes[0].find("Program_c, 0, 0"), std::string::npos) << csv;
}
