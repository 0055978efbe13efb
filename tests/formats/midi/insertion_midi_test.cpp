// A MIDI file kept in a temporary file inserted into a score through dialog 1126: the staves its
// tracks go to, new staves and their names, replace or mix, the destination's transposition,
// the range selected, an unreadable file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/ObservateursMoteur.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/Vues.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Observateurs.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/midi/FichiersMidi.h"
#include "support/FichiersMidiCsv.h"
#include "support/PagesMiseEnPage.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"

namespace insertionmiditest {

using testsupport::kNoire;
using testsupport::kRonde;

struct Note {
  int pitch, start;
  bool operator==(const Note&) const = default;
};

std::vector<Note> Notes(PorteeHandle s) {
  std::vector<Note> v;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i];
    if (e.pitch >= 0) v.push_back({e.pitch, GetDebutEvenement(s, i)});
  }
  return v;
}

// Two tracks of quarters: "Piano" C5 D5 from the start, "Piano" again (a bass) E3 on beat 2.
const char* kDeuxPistes =
    "1, 0, Start_track\n"
    "1, 0, Tempo, 500000\n"
    "1, 0, Time_signature, 4, 2, 24, 8\n"
    "1, 0, End_track\n"
    "2, 0, Start_track\n"
    "2, 0, Title_t, \"Piano\"\n"
    "2, 0, Note_on_c, 0, 72, 100\n"
    "2, 480, Note_off_c, 0, 72, 0\n"
    "2, 480, Note_on_c, 0, 74, 90\n"
    "2, 960, Note_off_c, 0, 74, 0\n"
    "2, 960, End_track\n"
    "3, 0, Start_track\n"
    "3, 0, Title_t, \"Piano\"\n"
    "3, 0, Program_c, 1, 32\n"
    "3, 480, Note_on_c, 1, 52, 80\n"
    "3, 960, Note_off_c, 1, 52, 0\n"
    "3, 960, End_track\n";

const char* kUnePiste =
    "1, 0, Start_track\n"
    "1, 0, Title_t, \"Piano\"\n"
    "1, 0, Note_on_c, 0, 67, 100\n"
    "1, 480, Note_off_c, 0, 67, 0\n"
    "1, 960, Note_on_c, 0, 69, 100\n"
    "1, 1440, Note_off_c, 0, 69, 0\n"
    "1, 1440, End_track\n";

std::vector<int16_t> gItems;  // the hits of dialog 1126, then Cancel
int gDialogues = 0;
std::function<void(DialogPtr)> gRegard;  // looks at the dialog before each hit
char gPage[64] = "";                       // the preferences page asked for
int16_t Joue(DialogPtr d) {
  if (CountDialogItems(d) != 16) return 2;
  ++gDialogues;
  if (gRegard) gRegard(d);
  if (gItems.empty()) return 2;
  const int16_t i = gItems.front();
  gItems.erase(gItems.begin());
  return i;
}

class InsertionMidi : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  testsupport::TempFolder temporaire;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  ReglagesGenerauxRecord garde{};
  ObservateursModele observateurs{};

  void SetUp() override {
    garde = ReglagesGeneraux();
    ReglagesGeneraux().MIDIImportConserveNomPortee = 1;
    ReglagesGeneraux().MidiVelociteMidi = 0;
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    SetDossierTemporairePrefere(temporaire.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    ServicesDialogues sd{};
    sd.dialogueModal = Joue;
    InstalleServicesDialogues(sd);
    gDialogues = 0;
    doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(score, nullptr);
  }
  void TearDown() override {
    InstalleServicesDialogues(ServicesDialogues{});
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    ReglagesGeneraux() = garde;
    InstalleObservateurs(observateurs);
    GetOptionsInsertionMidi() = OptionsInsertionMidi{};
    gRegard = nullptr;
    gPage[0] = 0;
    InstallDialogHooks(DialogHooks{});
  }
  // A staff of the score, named, with its own instrument slot.
  PorteeHandle Portee(const char* nom, std::vector<testsupport::NoteGravee> notes = {{-2, 4 * kNoire}}) {
    PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    std::strcpy((*s)->name, nom);
    const int16_t slot = AllocInstrumentSlot(score);
    if (slot >= 0) {
      (*s)->instrumentIndex = slot;
      std::snprintf((*score)->instruments[slot].nom, sizeof (*score)->instruments[slot].nom, "%s", nom);
    }
    std::vector<testsupport::NoteGravee> toutes = notes;
    for (int m = 1; m < 4; ++m) toutes.push_back({-2, 4 * kNoire});
    testsupport::AjouteNotesGravees(s, toutes);
    return s;
  }
  void Pret() {
    ReprendCalculs(score);
    RecalculePartition(score, 7);
  }
  int16_t Fichier(const char* corps, int format, int pistes) {
    const std::string csv = "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(pistes) + ", 480\n" +
                            corps + "0, 0, End_of_file\n";
    const std::vector<uint8_t> b = testsupport::MidiDepuisCsv(dir, csv);
    EXPECT_FALSE(b.empty());
    return Octets(b);
  }
  static int16_t Octets(const std::vector<uint8_t>& b) {
    const int16_t slot = CreeFichierTemporaire("Midi", static_cast<int32_t>(b.size()));
    EXPECT_GT(slot, 0);
    EcritFichierTemporaire(b.data(), 1, static_cast<int32_t>(b.size()), slot);
    return slot;
  }
  std::string Nom(int16_t i) const { return (*(*score)->staves[i])->name; }
};

TEST_F(InsertionMidi, TwoTracksAtTheLastStaffMakeOneNewStaffNamedApart) {
  Portee("Organ");
  PorteeHandle piano = Portee("Piano");
  Pret();
  const int16_t slot = Fichier(kDeuxPistes, 1, 3);
  gItems = {1};
  ASSERT_TRUE(InsereFichierMidi(doc, 1, slot, 0, 0));
  EXPECT_EQ(gDialogues, 1);
  ASSERT_EQ((*score)->staffCount, 3);
  EXPECT_EQ(Nom(2), "Piano- 1");
  // Its short name is made again from its new name.
  EXPECT_STREQ((*(*score)->staves[2])->shortName, "P. 1");
  EXPECT_EQ(Notes(piano), (std::vector<Note>{{72, 0}, {74, kNoire}}));
  // The new staff takes the track's instrument: its note sounds E3 as played.
  PorteeHandle nouvelle = (*score)->staves[2];
  const std::vector<Note> basse = Notes(nouvelle);
  ASSERT_EQ(basse.size(), 1u);
  EXPECT_EQ(basse[0].pitch + (*score)->instruments[(*nouvelle)->instrumentIndex].transposition, 52);
  EXPECT_EQ(basse[0].start, kNoire);
  EXPECT_TRUE(Notes((*score)->staves[0]).empty());
  // The range ends selected, from the first destination on.
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  EXPECT_EQ((*score)->selectionStart, 0);
  EXPECT_EQ((*score)->selectionEnd, GetTempsDebutMesure(score, 1));
  // A track put on the new-staves row: the next name is "Piano- 2".
  const int16_t autre = Fichier(kUnePiste, 0, 1);
  DocumentPartition* cache = LitFichierMidiCache(autre);
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(InserePartitionMidi(doc, cache->currentScore, -1, false, 0, false));
  FermeDocumentCache(cache);
  ASSERT_EQ((*score)->staffCount, 4);
  EXPECT_EQ(Nom(3), "Piano- 2");
}

TEST_F(InsertionMidi, MixKeepsTheMeasuresNotesReplaceLeavesTheFilesAndTheTranspositionLowers) {
  PorteeHandle s = Portee("Flute", {{60, 4 * kNoire}});
  Pret();
  const std::vector<Note> avant = Notes(s);
  // Cancel changes nothing.
  gItems = {11};
  EXPECT_FALSE(InsereFichierMidi(doc, 0, Fichier(kUnePiste, 0, 1), 0, 0));
  EXPECT_EQ(Notes(s), avant);
  // Mix: the whole note stays, the file's G and A come beside it.
  gItems = {11, 1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(kUnePiste, 0, 1), 0, 0));
  EXPECT_EQ(Notes(s), (std::vector<Note>{{60, 0}, {67, 0}, {69, 2 * kNoire}}));
  EXPECT_TRUE(GetOptionsInsertionMidi().melange);
  // Replace, into a transposing instrument of 2: only the file's notes, each 2 lower, and rests.
  (*score)->instruments[(*s)->instrumentIndex].transposition = 2;
  gItems = {10, 1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(kUnePiste, 0, 1), 0, 0));
  EXPECT_EQ(Notes(s), (std::vector<Note>{{65, 0}, {67, 2 * kNoire}}));
  int32_t silences = 0, total = 0;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i];
    if (GetDebutEvenement(s, i) >= GetTempsDebutMesure(score, 1)) break;
    if (e.pitch < 0) ++silences;
    if (!(e.flags & EvtChaine)) total += e.duration;
  }
  EXPECT_GE(silences, 1);
  EXPECT_EQ(total, 4 * kNoire);  // the first measure is whole
  EXPECT_EQ((*score)->staffCount, 1);
}

// A single track may be split into two staves (items 6 and 7, one at a time, shown for a single
// track only): at the note, its notes below go to the next destination; two rows are selected.
TEST_F(InsertionMidi, ASingleTrackSplitAtTheNoteGoesOntoTwoStaves) {
  PorteeHandle haut = Portee("Right");
  PorteeHandle bas = Portee("Left");
  Pret();
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 72, 100\n"
      "1, 480, Note_off_c, 0, 72, 0\n"
      "1, 480, Note_on_c, 0, 48, 100\n"
      "1, 960, Note_off_c, 0, 48, 0\n"
      "1, 960, Note_on_c, 0, 60, 100\n"
      "1, 1440, Note_off_c, 0, 60, 0\n"
      "1, 1440, End_track\n";
  struct Vu {
    bool visibles;
    int32_t auto_, note;
    int16_t lignes;
    std::string nom;
  };
  std::vector<Vu> vus;
  gRegard = [&](DialogPtr d) {
    int16_t lignes = 0;
    ListHandle l = ListeMoletteSousPoint(d, Point{70, 20});
    for (int16_t r = 0; l != nullptr && r < 3; ++r) {
      Cell c{r, 0};
      lignes += LGetSelect(false, &c, l) ? 1 : 0;
    }
    char nom[64] = "";
    GetTexteItemUTF8(d, 8, nom);
    vus.push_back({IsItemVisible(d, 6) && IsItemVisible(d, 7) && IsItemVisible(d, 8) && IsItemVisible(d, 9),
                   GetValItem(d, 6), GetValItem(d, 7), lignes, nom});
  };
  DialogHooks h{};
  h.pagePreferences = [](const char* page) { std::snprintf(gPage, sizeof gPage, "%s", page); };
  InstallDialogHooks(h);
  gItems = {3, 6, 7, 1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 0, 0));
  EXPECT_STREQ(gPage, "Midi Import") << "item 3 opens the MIDI import page";
  ASSERT_EQ(vus.size(), 4u);
  EXPECT_TRUE(vus[0].visibles);
  EXPECT_FALSE(vus[0].nom.empty()) << "the split note's name";
  EXPECT_EQ(vus[0].lignes, 1);
  EXPECT_EQ(vus[2].auto_, 1) << "item 6 checked";
  EXPECT_EQ(vus[2].lignes, 2) << "two destinations";
  EXPECT_EQ(vus[3].auto_, 0) << "item 7 unchecks item 6";
  EXPECT_EQ(vus[3].note, 1);
  EXPECT_EQ(GetOptionsInsertionMidi().separation, 2);
  EXPECT_EQ((*score)->staffCount, 2) << "both halves found a staff";
  EXPECT_EQ(Notes(haut), (std::vector<Note>{{72, 0}, {60, 2 * kNoire}}));
  EXPECT_EQ(Notes(bas), (std::vector<Note>{{48, kNoire}}));
  // A brace with all bar lines through joins the two destinations, once.
  ASSERT_EQ(NbGroupesPortees((*score)->staffGroups), 1);
  const GroupePortees* g = GetGroupePortees(score, 0);
  EXPECT_EQ(g->Symbol, SigneAccolade);
  EXPECT_EQ(g->JoinMode, 1);
  EXPECT_EQ(g->StaffBegin, 0);
  EXPECT_EQ(g->StaffEnd, 1);
  EXPECT_EQ(g->Title[0], 0);
  gItems = {1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 0, 0));
  EXPECT_EQ(NbGroupesPortees((*score)->staffGroups), 1);
  // Two tracks: the split items stay hidden.
  vus.clear();
  gItems = {2};
  EXPECT_FALSE(InsereFichierMidi(doc, 0, Fichier(kDeuxPistes, 1, 3), 0, 0));
  ASSERT_EQ(vus.size(), 1u);
  EXPECT_FALSE(vus[0].visibles);
}

// The note dialog (1054) answers with the note of gNoteTapee on OK, or Cancel when it is negative.
int16_t gNoteTapee = -1;
int gDialoguesNote = 0;
int16_t EtapeNote(DialogPtr d) {
  ++gDialoguesNote;
  if (gNoteTapee < 0) return 2;
  char nom[17] = "";
  NomDeNoteUTF8(gNoteTapee, 2, 99, nom);
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, 3, &kind, &h, &r);
  if (h != nullptr) SetDialogItemTextUTF8(h, nom);
  return 1;
}

TEST_F(InsertionMidi, ItemNineEditsTheSplitNoteAndSplitsThere) {
  PorteeHandle haut = Portee("Right");
  PorteeHandle bas = Portee("Left");
  Pret();
  ServicesDialogues sd{};
  sd.dialogueModal = Joue;
  sd.etapeDialogue = EtapeNote;
  InstalleServicesDialogues(sd);
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 72, 100\n"
      "1, 480, Note_off_c, 0, 72, 0\n"
      "1, 480, Note_on_c, 0, 64, 100\n"
      "1, 960, Note_off_c, 0, 64, 0\n"
      "1, 960, Note_on_c, 0, 67, 100\n"
      "1, 1440, Note_off_c, 0, 67, 0\n"
      "1, 1440, End_track\n";
  std::vector<std::string> noms;
  std::vector<int32_t> coches;
  gRegard = [&](DialogPtr d) {
    char nom[64] = "";
    GetTexteItemUTF8(d, 8, nom);
    noms.push_back(nom);
    coches.push_back(GetValItem(d, 7));
  };
  // Cancel in the note dialog keeps the note and the treatment.
  gNoteTapee = -1;
  gItems = {9, 2};
  EXPECT_FALSE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 0, 0));
  EXPECT_EQ(gDialoguesNote, 1);
  EXPECT_EQ(GetOptionsInsertionMidi().separation, 0);
  EXPECT_EQ(GetOptionsInsertionMidi().noteSeparation, 60);
  ASSERT_EQ(noms.size(), 2u);
  EXPECT_EQ(noms[1], noms[0]);
  // OK with G above middle C: the note is shown, item 7 checked, and the split falls there.
  noms.clear();
  coches.clear();
  gNoteTapee = 67;
  gItems = {9, 1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 0, 0));
  EXPECT_EQ(GetOptionsInsertionMidi().separation, 2);
  EXPECT_EQ(GetOptionsInsertionMidi().noteSeparation, 67);
  ASSERT_EQ(noms.size(), 2u);
  char sol[17] = "";
  NomDeNoteUTF8(67, 2, -99, sol);
  EXPECT_EQ(noms[1], sol);
  EXPECT_NE(noms[1], noms[0]);
  EXPECT_EQ(coches[0], 0);
  EXPECT_EQ(coches[1], 1) << "item 7 checked by the new note";
  EXPECT_EQ(Notes(haut), (std::vector<Note>{{72, 0}, {67, 2 * kNoire}}));
  EXPECT_EQ(Notes(bas), (std::vector<Note>{{64, kNoire}}));
  gNoteTapee = -1;
  gDialoguesNote = 0;
}

TEST_F(InsertionMidi, MusicPastTheScoresEndAddsMeasures) {
  PorteeHandle s = Portee("Flute");
  Pret();
  ASSERT_EQ((*score)->measureCount, 4);
  // A note in the sixth measure of 4/4, the file read from the score's start.
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 60, 100\n"
      "1, 480, Note_off_c, 0, 60, 0\n"
      "1, 9600, Note_on_c, 0, 62, 100\n"
      "1, 10080, Note_off_c, 0, 62, 0\n"
      "1, 10080, End_track\n";
  gItems = {1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 0, 0));
  EXPECT_GE((*score)->measureCount, 6);
  EXPECT_EQ(Notes(s), (std::vector<Note>{{60, 0}, {62, 20 * kNoire}}));
}

// A score that plays its selection takes the recording into the selection's measures, read from
// the selection's start; the pedal marks come along to the same place, the other dynamics stay.
TEST_F(InsertionMidi, ThePlayedSelectionsMeasuresTakeTheNotesAndPedals) {
  PorteeHandle s = Portee("Flute", {{60, 4 * kNoire}});
  Pret();
  const int32_t m1 = GetTempsDebutMesure(score, 1), m2 = GetTempsDebutMesure(score, 2),
                m3 = GetTempsDebutMesure(score, 3);
  // From the second beat of measure 2 to the end of measure 3.
  (*score)->selectionStart = m3;
  (*score)->selectionEnd = m1 + kNoire;
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 67, 100\n"
      "1, 480, Note_off_c, 0, 67, 0\n"
      "1, 1440, Note_on_c, 0, 69, 100\n"
      "1, 1920, Note_off_c, 0, 69, 0\n"
      "1, 3360, Note_on_c, 0, 71, 100\n"
      "1, 3840, Note_off_c, 0, 71, 0\n"
      "1, 3840, End_track\n";
  DocumentPartition* cache = LitFichierMidiCache(Fichier(corps, 0, 1));
  ASSERT_NE(cache, nullptr);
  PorteeHandle lue = (*cache->currentScore)->staves[0];
  ASSERT_GE(AjoutePedale(lue, kNoire, 100, 4, 1), 0);
  ASSERT_GE(AjoutePedale(lue, 5 * kNoire, 0, 4, 1), 0);
  ASSERT_GE(AjoutePedale(lue, 8 * kNoire, 100, 4, 1), 0);  // past the selection
  const int32_t forte = AjouteNuance(lue);
  ASSERT_GE(forte, 0);
  GetNuance(lue, forte)->Type = 5;
  GetNuance(lue, forte)->AreaLeft = kNoire;
  ASSERT_TRUE(InserePartitionMidi(doc, cache->currentScore, 0, false, m1 + kNoire, false));
  FermeDocumentCache(cache);
  // Measure 1 kept, the file's third note (in measure 4) left out.
  EXPECT_EQ(Notes(s), (std::vector<Note>{{60, 0}, {67, m1 + kNoire}, {69, m2}}));
  EXPECT_EQ((*score)->measureCount, 4);
  struct Pedale {
    int32_t kind, start, end, level;
    bool operator==(const Pedale&) const = default;
  };
  std::vector<Pedale> pedales;
  for (int32_t i = 0; i < NbNuances(s); ++i) {
    const NuanceRecord* d = GetNuance(s, i);
    pedales.push_back({d->Type, d->AreaLeft, d->AreaRight, d->StartValue});
  }
  EXPECT_EQ(pedales, (std::vector<Pedale>{{kNuancePedaleBas, m1 + 2 * kNoire, m1 + 2 * kNoire + 10079, 100},
                                          {kNuancePedaleHaut, m2 + 2 * kNoire, m2 + 2 * kNoire + 10079, 0}}));
  // The selection's measures end selected.
  EXPECT_EQ((*score)->selectionStart, m1);
  EXPECT_EQ((*score)->selectionEnd, m3);
  // Played in play order from the same start, the third note reaches measure 4.
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  gItems = {1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 1, m1 + kNoire));
  EXPECT_EQ(Notes(s), (std::vector<Note>{{60, 0}, {67, m1 + kNoire}, {69, m2}, {71, m3}}));
}

// A file's sustain pedal, read as pedal marks, comes with its notes into the destination.
TEST_F(InsertionMidi, TheFilesSustainPedalArrivesAsPedalMarks) {
  PorteeHandle s = Portee("Flute", {{60, 4 * kNoire}});
  Pret();
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 67, 100\n"
      "1, 240, Control_c, 0, 64, 127\n"
      "1, 480, Note_off_c, 0, 67, 0\n"
      "1, 960, Control_c, 0, 64, 0\n"
      "1, 960, End_track\n";
  gItems = {1};
  ASSERT_TRUE(InsereFichierMidi(doc, 0, Fichier(corps, 0, 1), 0, 0));
  std::vector<std::pair<int32_t, int32_t>> pedales;
  for (int32_t i = 0; i < NbNuances(s); ++i) pedales.push_back({GetNuance(s, i)->Type, GetNuance(s, i)->AreaLeft});
  EXPECT_EQ(pedales, (std::vector<std::pair<int32_t, int32_t>>{{kNuancePedaleBas, kNoire / 2},
                                                                {kNuancePedaleHaut, 2 * kNoire}}));
}

// A new staff made for a track, under a grand staff numbered over its top staff only: it holds
// the track's pedal marks once, at their place in the range, no effect object from the reader,
// numbers no bars, and its long name stays on the paper in the page layout.
TEST_F(InsertionMidi, ANewStaffKeepsOnlyWhatTheInsertionPutsThereAndItsNameStaysOnThePage) {
  Portee("Right");
  PorteeHandle gauche = Portee("Left");
  (*gauche)->barNumbering.type = 0;
  Pret();
  const int32_t m1 = GetTempsDebutMesure(score, 1);
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Title_t, \"Acoustic Grand Piano and Celesta\"\n"
      "1, 0, Note_on_c, 0, 67, 100\n"
      "1, 240, Control_c, 0, 64, 127\n"
      "1, 480, Note_off_c, 0, 67, 0\n"
      "1, 960, Control_c, 0, 64, 0\n"
      "1, 960, End_track\n";
  DocumentPartition* cache = LitFichierMidiCache(Fichier(corps, 0, 1));
  ASSERT_NE(cache, nullptr);
  // The reader's effect preset, as the import lays it on each staff.
  PorteeHandle lue = (*cache->currentScore)->staves[0];
  ASSERT_GE(AjouteFX(lue), 0);
  ASSERT_EQ(NbNuances(lue), 2);
  CableAjustementPages();
  const bool insere = InserePartitionMidi(doc, cache->currentScore, -1, false, m1, false);
  InstalleRappelsAjustementPages(RappelsAjustementPages{});
  FermeDocumentCache(cache);
  ASSERT_TRUE(insere);
  ASSERT_EQ((*score)->staffCount, 3);
  PorteeHandle nouvelle = (*score)->staves[2];
  EXPECT_EQ(Notes(nouvelle), (std::vector<Note>{{67, m1}}));
  std::vector<std::pair<int32_t, int32_t>> pedales;
  for (int32_t i = 0; i < NbNuances(nouvelle); ++i)
    pedales.push_back({GetNuance(nouvelle, i)->Type, GetNuance(nouvelle, i)->AreaLeft});
  EXPECT_EQ(pedales, (std::vector<std::pair<int32_t, int32_t>>{{kNuancePedaleBas, m1 + kNoire / 2},
                                                                {kNuancePedaleHaut, m1 + 2 * kNoire}}));
  EXPECT_EQ(NbFX(nouvelle), 0);
  EXPECT_EQ((*nouvelle)->barNumbering.type, 0);

  const int16_t zoom = testsupport::PagesA72(doc);
  const ItemMiseEnPage* item = nullptr;
  for (int32_t i = 0; i < NbItemsPage(score, 0) && item == nullptr; ++i)
    if (GetItemPage(score, 0, i)->kind == ItemSysteme) item = GetItemPage(score, 0, i);
  ASSERT_NE(item, nullptr);
  const LignePorteeMiseEnPage* ligne = nullptr;
  for (int32_t l = 0; l < NbLignesItem(item); ++l)
    if (GetLigneItem(item, l)->staff == 2) ligne = GetLigneItem(item, l);
  ASSERT_NE(ligne, nullptr);
  Rect r{};
  CalculeRectNomPortee(nouvelle, item, static_cast<int16_t>((ligne->area.top + ligne->area.bottom) / 2),
                       (*nouvelle)->fichier.TitleOrigin, &r, nullptr);
  SetZoomResolution(zoom);
  SetVueMode(score, 0);
  EXPECT_GT(r.right, r.left);
  EXPECT_GE(r.left, 0);
}

// The page view after an insertion that makes new staves and widens the systems' indents: its
// pages are those a fresh layout of the score gives, each system holding the new staves' lines.
TEST_F(InsertionMidi, ThePagesAfterAnInsertionAreLaidOutAgain) {
  Portee("Right");
  Portee("Left");
  Pret();
  const int16_t zoom = testsupport::PagesA72(doc);
  struct Systeme {
    int32_t page, premiere, fin, lignes;
    bool operator==(const Systeme&) const = default;
  };
  auto systemes = [&] {
    std::vector<Systeme> v;
    for (int32_t p = 0; p < NbEntreesTablePages(score); ++p)
      for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
        const ItemMiseEnPage* it = GetItemPage(score, p, i);
        if (it->kind == ItemSysteme) v.push_back({p, it->firstMeasure, it->endMeasure, NbLignesItem(it)});
      }
    return v;
  };
  const std::vector<Systeme> avant = systemes();
  ASSERT_FALSE(avant.empty());
  const char* corps =
      "1, 0, Start_track\n"
      "1, 0, Title_t, \"Acoustic Grand Piano and Celesta\"\n"
      "1, 0, Note_on_c, 0, 72, 100\n"
      "1, 480, Note_off_c, 0, 72, 0\n"
      "1, 480, Note_on_c, 0, 48, 100\n"
      "1, 960, Note_off_c, 0, 48, 0\n"
      "1, 960, End_track\n";
  DocumentPartition* cache = LitFichierMidiCache(Fichier(corps, 0, 1));
  ASSERT_NE(cache, nullptr);
  ScindePortee(cache, (*cache->currentScore)->staves[0], 60);
  ASSERT_EQ((*cache->currentScore)->staffCount, 2);
  CableAjustementPages();
  const bool insere = InserePartitionMidi(doc, cache->currentScore, -1, false, 0, true);
  FermeDocumentCache(cache);
  ASSERT_TRUE(insere);
  ASSERT_EQ((*score)->staffCount, 4);
  const std::vector<Systeme> apres = systemes();
  testsupport::PagesA72(doc);
  InstalleRappelsAjustementPages(RappelsAjustementPages{});
  const std::vector<Systeme> refaites = systemes();
  SetZoomResolution(zoom);
  SetVueMode(score, 0);
  ASSERT_FALSE(apres.empty());
  // Every system holds the four staves' lines, some of them on the next page when it is cut.
  std::map<int32_t, int32_t> lignes;
  for (const Systeme& sys : apres) lignes[sys.premiere] += sys.lignes;
  for (const auto& [premiere, n] : lignes) EXPECT_EQ(n, 4) << "the system from bar " << premiere + 1;
  EXPECT_EQ(apres, refaites);
  EXPECT_NE(apres, avant);
}

// The bar numbering of new staves: under a single staff none (its numbers stay over it); under
// staves that all number their bars, the lower staff's numbering.
TEST_F(InsertionMidi, NewStavesNumberTheirBarsAsTheScoresLowerStavesDo) {
  PorteeHandle seule = Portee("Flute");
  (*seule)->barNumbering.afterKey = 1;
  Pret();
  ASSERT_NE((*seule)->barNumbering.type, 0);
  auto surNouvelle = [&] {
    DocumentPartition* cache = LitFichierMidiCache(Fichier(kUnePiste, 0, 1));
    if (cache == nullptr) return false;
    const bool ok = InserePartitionMidi(doc, cache->currentScore, -1, false, 0, false);
    FermeDocumentCache(cache);
    return ok;
  };
  ASSERT_TRUE(surNouvelle());
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*(*score)->staves[1])->barNumbering.type, 0);
  // Every staff numbered, the second one in letters: a new staff takes the second's.
  (*(*score)->staves[1])->barNumbering = (*seule)->barNumbering;
  (*(*score)->staves[1])->barNumbering.type = 2;
  ASSERT_TRUE(surNouvelle());
  ASSERT_EQ((*score)->staffCount, 3);
  EXPECT_EQ((*(*score)->staves[2])->barNumbering.type, 2);
  EXPECT_EQ((*(*score)->staves[2])->barNumbering.afterKey, 1);
}

TEST_F(InsertionMidi, AFileThatCannotBeReadLeavesTheScoreUntouched) {
  PorteeHandle s = Portee("Flute", {{60, 4 * kNoire}});
  Pret();
  const std::vector<Note> avant = Notes(s);
  const int32_t evenements = (*s)->eventCount;
  const std::vector<uint8_t> abime = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 9, 1, 0xE0, 'M', 'T', 'r', 'k', 0x7F, 0xFF};
  gItems = {1};
  EXPECT_FALSE(InsereFichierMidi(doc, 0, Octets(abime), 0, 0));
  EXPECT_FALSE(InsereFichierMidi(doc, 0, Octets({'n', 'o', 'p', 'e'}), 0, 0));
  EXPECT_FALSE(InsereFichierMidi(doc, 0, 999, 0, 0));
  EXPECT_EQ(gDialogues, 0);
  EXPECT_EQ(Notes(s), avant);
  EXPECT_EQ((*s)->eventCount, evenements);
  EXPECT_EQ((*score)->staffCount, 1);
}

TEST(NomInsertion, TrailingDigitsCountUpElseADashAndOne) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(1, &score);
  ASSERT_NE(score, nullptr);
  for (const char* n : {"Piano", "Piano- 1", "Horn 9"}) {
    PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    std::strcpy((*s)->name, n);
  }
  const struct {
    const char* avant;
    const char* apres;
  } cas[] = {{"Piano", "Piano- 2"}, {"Horn 9", "Horn 10"}, {"Viola", "Viola"}, {"Piano- 1", "Piano- 2"}};
  for (const auto& c : cas) {
    char nom[256];
    std::snprintf(nom, sizeof nom, "%s", c.avant);
    NomUniqueInsertion(score, nom, sizeof nom);
    EXPECT_STREQ(nom, c.apres) << c.avant;
  }
  // Cut to its field.
  char court[7] = "Piano";
  NomUniqueInsertion(score, court, sizeof court);
  EXPECT_EQ(std::strlen(court), 6u);
  ReprendCalculs(score);
  testsupport::LiberePartitionGravee(doc);
}

}  // namespace insertionmiditest
