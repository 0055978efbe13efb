// The MIDI import tests' fixture: a document to import into, the notes a score holds and a
// two-track file.
#pragma once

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
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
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

namespace importmidi {

using Octets = std::vector<uint8_t>;

// Equality covers all four fields, so a test can compare a whole list with the notes it expects.
// Order counts too: staff by staff, then in the order of the events.
struct NoteVue {
  int staff, pitch, start, duration;
  bool operator==(const NoteVue&) const = default;
};

// The notes of every staff at their sounding pitch with their start times, tied pieces joined.
inline std::vector<NoteVue> NotesDe(PartitionHandle score) {
  std::vector<NoteVue> r;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->events == nullptr) continue;
    const int16_t n = (*s)->instrumentIndex;
    // An instrument index outside the score's list counts as no transposition instead of reading
    // past the instruments.
    const int ecart = n >= 0 && n < (*score)->instrumentCount ? (*score)->instruments[n].transposition : 0;
    // The events are reached through a handle. The pointer is taken once for each staff, which
    // holds because the loop only reads the score.
    auto* e = reinterpret_cast<EvenementRecord*>(*(*s)->events);
    int32_t t = 0;
    for (int32_t k = 0; k < (*s)->eventCount; ++k) {
      // A negative pitch marks an event that is not a note: it is left out of the list, but its
      // duration still moves the time on below.
      if (e[k].pitch >= 0) r.push_back(NoteVue{i, e[k].pitch + ecart, t, e[k].duration});
      // An event with EvtChaine shares its start with the next one, so only the last of a chord
      // moves the time. With durations of 480, a chained 60, an unchained 64 and then a 67 start
      // at 0, 0 and 480.
      if (!(e[k].flags & EvtChaine)) t += e[k].duration;
    }
  }
  return r;
}

// Each test gets a new document with one score, run under the engine's observers. The general
// settings and the observers outlive a test, so they are saved before it and put back after it.
class ImportMidi : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  testsupport::SortiesLecture sorties;
  DocumentPartition* doc = nullptr;
  ReglagesGenerauxRecord garde{};
  ObservateursModele observateurs{};

  void SetUp() override {
    garde = ReglagesGeneraux();
    observateurs = Observateurs();
    // The engine fills a copy, so observateurs keeps what was installed before the test.
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(NouvellePartition(doc), nullptr);
  }
  // The scores go first, through the document, until its count reaches zero; the fields, the views
  // and the record itself follow. The former observers come back last, so the deletions still run
  // under the engine's own.
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    ReglagesGeneraux() = garde;
    InstalleObservateurs(observateurs);
  }
  // The track count goes into the header as given and is not counted from the body. The track that
  // holds the tempo counts as well: kDeuxPistes has three in all, two of them with notes.
  Octets Csv(const std::string& body, int format = 1, int tracks = 2, int division = 480) {
    const std::string csv = "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(tracks) + ", " +
                            std::to_string(division) + "\n" + body + "0, 0, End_of_file\n";
    Octets b = testsupport::MidiDepuisCsv(dir, csv);
    EXPECT_FALSE(b.empty()) << csv;
    return b;
  }
  // The bytes are read from memory; the path only gives the document its name, and no file is
  // written there. b has to outlive the read, and the former stream is put back whether or not the
  // import succeeded.
  bool Importe(const Octets& b, const char* name = "song.mid", bool interactive = false) {
    std::snprintf(doc->path, sizeof doc->path, "%s/%s", dir.path.c_str(), name);
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    const bool ok = LitFichierMidi(doc, interactive, nullptr, false, false);
    RestaureFlux();
    return ok;
  }
  PartitionHandle Score() const { return doc->currentScore; }
  std::string Nom(int16_t i) const { return (*(*Score())->staves[i])->name; }
  // The score played live through the MIDI back end, every instrument on port 0, step by step
  // on the test's clock (the dynamics' envelopes made again at the start): what it sent.
  std::vector<testsupport::MessageCapture> JoueEnDirect() {
    LibereEnveloppesPartition(Score());
    // This changes the score itself: after the call its instruments keep the midi source and port
    // 0.
    for (int16_t i = 0; i < (*Score())->instrumentCount; ++i) {
      (*Score())->instruments[i].source = FourCC("midi");
      (*Score())->instruments[i].port = 0;
    }
    // The capture is in place before playback starts and until after it stops, so messages sent at
    // either end are kept.
    testsupport::CaptureMidi capture;
    // A start that fails gives an empty list, which looks the same as a score that sent nothing.
    if (!DemarreLecturePartition(Score(), 1)) return {};
    // Time is simulated: each step sets the clock 5 ms further, so 20000 steps are 100 seconds of
    // music. The limit keeps a playback that never reports its end from hanging the test; a longer
    // score is cut there.
    for (int k = 0; k < 20000 && !GetEtatLecture().finAtteinte.load(); ++k) {
      capture.maintenantMs = k * 5;
      PlaySequencerStep();
      AdvancePlayClock();
    }
    StoppeLecture(0, 0);
    return capture.messages;
  }
};

// The time signature's 2 is a power of two, so this is 3/4: at 480 ticks a quarter a bar is 1440
// ticks, the length of the bass note. 600000 microseconds a quarter make a tempo of 100. The first
// piano note ends with a note-off and the second with a note-on of velocity 0, so both ways of
// ending a note are read.
inline constexpr const char* kDeuxPistes =
    "1, 0, Start_track\n"
    "1, 0, Tempo, 600000\n"
    "1, 0, Time_signature, 3, 2, 24, 8\n"
    "1, 0, Key_signature, 2, \"major\"\n"
    "1, 0, End_track\n"
    "2, 0, Start_track\n"
    "2, 0, Title_t, \"Piano\"\n"
    "2, 0, Program_c, 0, 0\n"
    "2, 0, Note_on_c, 0, 72, 100\n"
    "2, 480, Note_off_c, 0, 72, 0\n"
    "2, 480, Note_on_c, 0, 74, 90\n"
    "2, 960, Note_on_c, 0, 74, 0\n"
    "2, 960, End_track\n"
    "3, 0, Start_track\n"
    "3, 0, Title_t, \"Bass\"\n"
    "3, 0, Program_c, 1, 32\n"
    "3, 0, Note_on_c, 1, 40, 80\n"
    "3, 1440, Note_off_c, 1, 40, 0\n"
    "3, 1440, End_track\n";


using testsupport::octetsmidi::Bloc;

// A "Ctab" entry: source channel, name, the 17 bytes (root at [9], chord type at [10]), no
// special feature.
inline Octets Ctab(uint8_t canal, uint8_t racine, uint8_t type) {
  // The entry is 27 bytes: 1 for the channel, 8 for the name padded with spaces, 17 for the table
  // and the last zero. A name of another length would shift everything after it.
  Octets c = {canal};
  for (char ch : std::string("Bass    ")) c.push_back(static_cast<uint8_t>(ch));
  Octets dix7(17, 0);
  dix7[9] = racine;
  dix7[10] = type;
  c.insert(c.end(), dix7.begin(), dix7.end());
  c.push_back(0);
  return c;
}

// The "CASM" chunk of one segment naming the sections, with its entries.
inline Octets Casm(const std::string& sections, const std::vector<Octets>& tables) {
  // The chunks are built from the inside out: the section names and the entries fill the segment,
  // which must be complete before CSEG wraps it and CASM wraps that.
  Octets seg;
  Bloc(&seg, "Sdec", Octets(sections.begin(), sections.end()));
  for (const Octets& t : tables) Bloc(&seg, "Ctab", t);
  Octets cseg;
  Bloc(&cseg, "CSEG", seg);
  Octets casm;
  Bloc(&casm, "CASM", cseg);
  return casm;
}

// Markers Intro A, Main A and Ending A a bar each (4/4 at 480), a bass track on channel 2
// and, with drums, a kit on channel 10 and one on channel 9 playing in Main A.
inline std::string Style(bool drums) {
  // These are tracks only; Csv adds the header, with a count of 2, or 4 with drums. A bar is 4 x
  // 480 = 1920 ticks, so Main A runs from 1920 to 3840, and the bass plays two half-bar notes in
  // it, 52 then 49.
  std::string c =
      "1, 0, Start_track\n"
      "1, 0, Time_signature, 4, 2, 24, 8\n"
      "1, 0, Tempo, 500000\n"
      "1, 0, Marker_t, \"Intro A\"\n"
      "1, 1920, Marker_t, \"Main A\"\n"
      "1, 3840, Marker_t, \"Ending A\"\n"
      "1, 5760, End_track\n"
      "2, 0, Start_track\n"
      "2, 0, Program_c, 1, 32\n"
      "2, 0, Note_on_c, 1, 49, 100\n"
      "2, 960, Note_off_c, 1, 49, 0\n"
      "2, 1920, Note_on_c, 1, 52, 100\n"
      "2, 2880, Note_off_c, 1, 52, 0\n"
      "2, 2880, Note_on_c, 1, 49, 100\n"
      "2, 3840, Note_off_c, 1, 49, 0\n"
      "2, 3840, Note_on_c, 1, 45, 100\n"
      "2, 5760, Note_off_c, 1, 45, 0\n"
      "2, 5760, End_track\n";
  // Channels count from zero in the CSV, so 9 and 8 here are channels 10 and 9. Both hits start at
  // 1920, the first beat of Main A, and last a quarter.
  if (drums)
    c += "3, 0, Start_track\n"
         "3, 1920, Note_on_c, 9, 36, 100\n"
         "3, 2400, Note_off_c, 9, 36, 0\n"
         "3, 2400, End_track\n"
         "4, 0, Start_track\n"
         "4, 1920, Note_on_c, 8, 42, 100\n"
         "4, 2400, Note_off_c, 8, 42, 0\n"
         "4, 2400, End_track\n";
  return c;
}

struct PlageVue {
  int first, last, key;
  bool operator==(const PlageVue&) const = default;
};

// A null list gives an empty result, so a test can compare it like a list with no ranges.
inline std::vector<PlageVue> PlagesVues(Handle list) {
  std::vector<PlageVue> r;
  for (int32_t i = 0; list != nullptr && i < NbPlages(list); ++i)
    r.push_back({PlagesDe(list)[i].first, PlagesDe(list)[i].last, PlagesDe(list)[i].key});
  return r;
}

// The export written into a file as the save dispatcher writes it.
inline bool ExporteVers(const std::string& path, DocumentPartition* doc, int32_t kind) {
  // The export writes to the current stream. Its state is saved and a zeroed one put in place, so
  // opening the file does not disturb a stream already in use. The saved state comes back even
  // when the file could not be opened.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path.c_str(), "wb");
  if (ok) {
    ok = ExporteFichierMidi(doc, kind);
    CloseFile();
  }
  RetablitEtatFlux(&garde);
  return ok;
}

// The export read back by midicsv.
inline std::string ExporteCsv(testsupport::TempFolder& dir, DocumentPartition* doc, int32_t kind) {
  const std::string path = dir.Sub("export.mid");
  return ExporteVers(path, doc, kind) ? testsupport::CsvDepuisMidi(dir, path) : std::string();
}

// A line is kept when motif occurs anywhere in it, so "Note_on_c, 1" would also take channel 10; a
// comma after the number prevents that.
inline std::vector<std::string> Lignes(const std::string& csv, const std::string& motif) {
  std::vector<std::string> r;
  size_t p = 0;
  while (p < csv.size()) {
    size_t e = csv.find('\n', p);
    // The last line may lack its newline: it then ends at the end of the text, and p passes the
    // size, which ends the loop.
    if (e == std::string::npos) e = csv.size();
    const std::string l = csv.substr(p, e - p);
    if (l.find(motif) != std::string::npos) r.push_back(l);
    p = e + 1;
  }
  return r;
}


}  // namespace importmidi
