// A score's instrument list: the slot array and its growth, naming, deletion and purge, the
// channel choice, the binding of a played staff to its output, and the metronome's
// instruments and staves.
#include "engine/instruments/Instruments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/links/OstLois.h"
#include "engine/links/Plages.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/devices/Peripheriques.h"
#include "engine/language/Messages.h"
#include "engine/samples/BaseSons.h"
#include "support/ScoreHelpers.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The hooks below are lambdas without captures, so what they see is kept in globals. This list
// takes engine errors as "source/number" and the toolkit's messages as plain text, in the order
// they arrive.
std::vector<std::string> gErreurs;
// One word for each output installed on a staff, which shows both the output chosen and how often
// it was installed.
std::vector<std::string> gSorties;
// The score that playback claims to be playing. It is null unless a test sets it, and then growing
// that score's instrument array has to bind its staves again.
PartitionHandle gJouee = nullptr;

// Gives each test a fresh document with one score and replaces playback and error reporting by
// recorders. The member order matters: the application resources come before the document that
// needs them, and score is read from d once d exists.
class Instruments : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  IxelAppHooks avant{};
  void SetUp() override {
    ASSERT_NE(score, nullptr);
    gErreurs.clear();
    gSorties.clear();
    gJouee = nullptr;
    EngineHooks h{};
    h.bigBadError = [](const char* source, int32_t n) { gErreurs.push_back(std::string(source) + "/" + std::to_string(n)); };
    InstallEngineHooks(h);
    avant = IxelHooks();
    // Works on a copy of the hooks in force and changes only the collapse message, so the rest of
    // the toolkit keeps its usual services. TearDown installs the saved set again.
    IxelAppHooks x = avant;
    x.collapse = [](const char* m) { gErreurs.push_back(m); };
    InstallIxelHooks(x);
    ServicesLecture lecture{};
    lecture.partitionJouee = [] { return gJouee; };
    // The three output installers record their name and report success without touching the staff.
    // A staff found bound to an instrument was therefore bound by the engine code under test.
    lecture.installeSortieSynthe = [](PorteeRecord*) { gSorties.push_back("synthe"); return true; };
    lecture.installeSortieMidi = [](PorteeRecord*) { gSorties.push_back("midi"); return true; };
    lecture.installeSortieSilence = [](PorteeRecord*) { gSorties.push_back("silence"); return true; };
    InstalleServicesLecture(lecture);
  }
  void TearDown() override {
    InstallIxelHooks(avant);
    ResetServicesLecture();
  }
  // Adds a staff to the score and writes the instrument index straight into it, unchecked, so
  // tests can give a staff an index that is out of range or names a free slot.
  PorteeHandle Portee(int16_t n, int32_t kind = 0) {
    PorteeHandle p = CreePorteeAvecClef(score, kind, 1, true);
    if (p != nullptr) (*p)->instrumentIndex = n;
    return p;
  }
  // The reference points into the score's array, and that array is replaced when it grows. Take it
  // again after an AllocInstrumentSlot that may need a seventeenth slot.
  InstrumentRecord& Ins(int16_t n) { return (*score)->instruments[n]; }
};

TEST_F(Instruments, TheArrayStartsWithSixteenSlotsAndGrowsSixteenAtATime) {
  ASSERT_EQ((*score)->instrumentCount, 16);
  EXPECT_STREQ(GetNomInstrument(score, 0), "...");
  EXPECT_EQ(Ins(0).VelocityDepth, 127);
  EXPECT_EQ(Ins(0).Volume, 127);
  EXPECT_EQ(Ins(0).Panning, 64);
  // Slot 0 is in use from the start, so fifteen calls fill the array and the next one has to
  // enlarge it.
  for (int16_t k = 1; k < 16; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  Ins(3).source = FourCC("obsn");
  PorteeHandle p = Portee(3);
  ASSERT_NE(p, nullptr);
  gJouee = score;
  ASSERT_TRUE(ChoisitSortiePortee(score, p));
  EXPECT_EQ(Ins(3).nbUtilisations, 1);
  // Forgets the first binding, so an output recorded from here on comes from the growth of the
  // array.
  gSorties.clear();

  ASSERT_EQ(AllocInstrumentSlot(score), 16);
  ASSERT_EQ((*score)->instrumentCount, 32);
  // The slots added by the growth must be cleared and free. Slot 16 is left out of the loop, as it
  // has just been allocated and carries its defaults.
  for (int16_t k = 17; k < 32; ++k) {
    EXPECT_EQ(Ins(k).enService, 0) << k;
    EXPECT_EQ(Ins(k).Volume, 0) << k;
  }
  EXPECT_EQ(Ins(16).indexSlot, 16);
  // The played staff is bound into the new array.
  EXPECT_EQ((*p)->instrument, &Ins(3));
  // Growing the array installed the output of the played staff once more, and exactly once.
  EXPECT_EQ(gSorties, std::vector<std::string>{"synthe"});
  // A freed slot is taken again first.
  DeleteInstrument(score, 5);
  EXPECT_EQ(AllocInstrumentSlot(score), 5);
}

TEST_F(Instruments, NamesAreCutAndBadSlotsReported) {
  // A name of 100 characters keeps its first 79.
  SetNomInstrument(score, 0, std::string(100, 'x').c_str());
  EXPECT_EQ(std::string(GetNomInstrument(score, 0)), std::string(79, 'x'));
  EXPECT_STREQ(GetNomInstrument(score, -1), "<unknown>");
  EXPECT_STREQ(GetNomInstrument(score, 7), "<unknown>");
  SetNomInstrument(score, 7, "free");
  SetNomInstrument(score, 40, "out");
  // Two entries for two failed writes: one to a free slot and one past the array. The two reads of
  // bad slots above answered "<unknown>" without any report.
  EXPECT_EQ(gErreurs, (std::vector<std::string>{"SINSTRUM/18", "SINSTRUM/18"}));
  SetNomInstrument(score, 0, "Flute");
  // The search ignores case, and its last argument is a slot to pass over, with -1 for none.
  // Passing over slot 0, the only one with the name, finds nothing.
  EXPECT_EQ(FindInstrumentByName(score, "FLUTE", -1), 0);
  EXPECT_EQ(FindInstrumentByName(score, "flute", 0), -1);
}

TEST_F(Instruments, DeletingMovesEveryUserToTheFirstOtherInstrument) {
  for (int16_t k = 1; k <= 3; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  PorteeHandle a = Portee(3), b = Portee(3), c = Portee(2);
  ASSERT_TRUE(a && b && c);
  (*score)->instrumentClic = 3;
  (*score)->instrumentCloche = 2;
  // Both staves on slot 3 and the metronome's click move to slot 0, the first other instrument in
  // use. The staff and the bell on slot 2 keep theirs.
  DeleteInstrument(score, 3);
  EXPECT_EQ((*a)->instrumentIndex, 0);
  EXPECT_EQ((*b)->instrumentIndex, 0);
  EXPECT_EQ((*c)->instrumentIndex, 2);
  EXPECT_EQ((*score)->instrumentClic, 0);
  EXPECT_EQ((*score)->instrumentCloche, 2);
  EXPECT_EQ(Ins(3).enService, 0);
  // The freed slot gets this name as a mark; being out of service is what makes it free.
  EXPECT_STREQ(Ins(3).nom, "DELETE");
  // Bad indexes are reported and change nothing.
  DeleteInstrument(score, 3);
  DeleteInstrument(score, 99);
  // These texts have no "/number" at the end, so they came through the toolkit's collapse hook and
  // not through bigBadError.
  EXPECT_EQ(gErreurs, (std::vector<std::string>{"DeleteInstrument:Instrument non alloue",
                                                 "DeleteInstrument:Mauvais index d'instrument"}));
}

TEST_F(Instruments, DeletingTheOnlyInstrumentLeavesItsStavesWithout) {
  PorteeHandle a = Portee(0);
  ASSERT_NE(a, nullptr);
  DeleteInstrument(score, 0);
  // With no other instrument to move to, the staff gets -1, the index for no instrument.
  EXPECT_EQ((*a)->instrumentIndex, -1);
  EXPECT_EQ(CompteInstrumentsUtilises(score), 0);
}

TEST_F(Instruments, PurgeKeepsOneInstrumentAndListsWhatItRemoved) {
  char texte[256];
  // No staff uses slot 0 yet, but a score must not end up without instruments, so nothing is
  // removed and the list holds only its brackets and full stop.
  EXPECT_EQ(PurgeInstruments(score, texte), 0);
  EXPECT_STREQ(texte, "(.)");
  ASSERT_EQ(CreeInstrumentNumero(score, 4100, "Violin", 0), 1);
  ASSERT_EQ(CreeInstrumentNumero(score, 4200, "Viola", 0), 2);
  ASSERT_EQ(CreeInstrumentNumero(score, 4300, "Cello", 0), 3);
  Portee(2);
  EXPECT_EQ(PurgeInstruments(score, texte), 3);
  // The leading "..." is the default name of slot 0, not an ellipsis: slots 0, 1 and 3 went, and
  // Viola stays because a staff plays it.
  EXPECT_STREQ(texte, "(..., Violin, Cello.)");
  EXPECT_EQ(CompteInstrumentsUtilises(score), 1);
  EXPECT_TRUE(EstInstrumentUtilise(score, 2));
}

TEST_F(Instruments, ANewStaffGetsItsNameAndChannel) {
  struct Cas {
    int32_t kind;
    int16_t preference;
    int16_t canal;
  } const cas[] = {{2, 0, 9}, {2, 10, 9}, {2, 1, 0}};
  for (const Cas& c : cas) {
    ReglagesGeneraux().CanalMIDIBatterie = c.preference;
    PorteeHandle p = Portee(-1, c.kind);
    ASSERT_EQ(NouvelInstrument(p), 1);
    const InstrumentRecord& r = Ins((*p)->instrumentIndex);
    EXPECT_EQ(r.canal, c.canal) << c.preference;
    EXPECT_EQ(r.numero, 20035);
    EXPECT_EQ(r.batterie, 1);
  }
  ReglagesGeneraux().CanalMIDIBatterie = 0;
  // Slot 4 now; a staff named like an instrument gets "Instr 5".
  SetNomInstrument(score, 1, "Piano");
  // The staff's name differs from an instrument's only in case, so it counts as taken. The new
  // instrument is then named after its slot counted from 1: slot 4 becomes "Instr 5".
  PorteeHandle p = Portee(-1);
  SetNomPortee(p, "piano");
  ASSERT_EQ(NouvelInstrument(p), 1);
  EXPECT_EQ((*p)->instrumentIndex, 4);
  EXPECT_STREQ(GetNomInstrument(score, 4), "Instr 5");
  // An ordinary staff with channels 1 to 15 taken gets channel 0.
  for (int16_t k = 1; k < 16; ++k) {
    const int16_t n = AllocInstrumentSlot(score);
    // The slot is looked up after the allocation because this loop runs past sixteen instruments
    // and the array is replaced on the way.
    Ins(n).canal = k;
  }
  PorteeHandle q = Portee(-1);
  SetNomPortee(q, "Horn");
  ASSERT_EQ(NouvelInstrument(q), 1);
  // The third drum staff above already sits on channel 0, so by now all sixteen channels are in
  // use and 0 is the answer when none is free.
  EXPECT_EQ(Ins((*q)->instrumentIndex).canal, 0);
  EXPECT_STREQ(GetNomInstrument(score, (*q)->instrumentIndex), "Horn");
}

// The search begins one past the given start and wraps after 15: from 15 it tries 0 first. With 0
// taken it gives 1, and with only 5 taken it gives 0.
TEST_F(Instruments, AFreeChannelIsSoughtAfterTheStart) {
  Ins(0).canal = 0;
  EXPECT_EQ(CanalMidiLibre(score, -1, 15, true), 1);
  Ins(0).canal = 5;
  EXPECT_EQ(CanalMidiLibre(score, -1, 15, true), 0);
  // A start outside the channels is no error; the answer is 1, as for a start of 0.
  EXPECT_EQ(CanalMidiLibre(score, -1, -4, true), 1);
  // Preference 2 makes channel 1 the drum channel. With the last argument false the search steps
  // over it and gives 2; with true it may be taken.
  ReglagesGeneraux().CanalMIDIBatterie = 2;
  EXPECT_EQ(CanalMidiLibre(score, -1, 0, false), 2);
  EXPECT_EQ(CanalMidiLibre(score, -1, 0, true), 1);
  ReglagesGeneraux().CanalMIDIBatterie = 0;
}

// Each row pairs a staff with an instrument state and tells the output or the error expected. A
// kind 4 staff is silent and never looks at its index, so 99 does no harm. Error 16 stands for an
// index outside the array, 17 for a free slot and 3 for a device without an output here.
TEST_F(Instruments, AStaffIsBoundToTheOutputOfItsInstrument) {
  ASSERT_EQ(AllocInstrumentSlot(score), 1);
  struct Cas {
    int32_t kind;
    int16_t index;
    OSType source;
    bool ok;
    const char* sortie;
    const char* erreur;
  } const cas[] = {
      {4, 99, FourCC("quic"), true, "silence", nullptr},
      {0, 0, FourCC("obsn"), true, "synthe", nullptr},
      {0, 0, FourCC("vors"), true, "synthe", nullptr},
      {0, 0, FourCC("midi"), true, "midi", nullptr},
      {0, 0, FourCC("quic"), false, nullptr, "SINSTRUM/3"},
      {0, 16, FourCC("obsn"), false, nullptr, "SINSTRUM/16"},
      {0, -1, FourCC("obsn"), false, nullptr, "SINSTRUM/16"},
      {0, 2, FourCC("obsn"), false, nullptr, "SINSTRUM/17"},
  };
  for (const Cas& c : cas) {
    gErreurs.clear();
    gSorties.clear();
    Ins(0).source = c.source;
    Ins(0).port = 2;
    // The use count is reset for each row, so a value of 1 afterwards means that this staff alone
    // was bound.
    Ins(0).nbUtilisations = 0;
    PorteeHandle p = Portee(c.index, c.kind);
    EXPECT_EQ(ChoisitSortiePortee(score, p), c.ok) << c.index;
    EXPECT_EQ(gSorties, c.sortie ? std::vector<std::string>{c.sortie} : std::vector<std::string>{});
    EXPECT_EQ(gErreurs, c.erreur ? std::vector<std::string>{c.erreur} : std::vector<std::string>{});
    // Success alone does not mean a binding: the silent staff succeeds and keeps a null
    // instrument.
    const bool lie = c.ok && c.kind != 4;
    EXPECT_EQ((*p)->instrument, lie ? &Ins(0) : nullptr) << c.index;
    EXPECT_EQ(Ins(0).nbUtilisations, lie ? 1 : 0) << c.index;
  }
}

TEST_F(Instruments, EqualSoundsIgnoreDeviceChannelAndName) {
  ASSERT_EQ(CreeInstrumentNumero(score, 4100, "Violin", FourCC("obsn")), 1);
  // A copy of slot 1 is altered step by step. Device, channel and name may differ and it still
  // counts as the same sound, while a different IsPanning breaks the match.
  InstrumentRecord autre = Ins(1);
  autre.source = FourCC("midi");
  autre.canal = 7;
  std::snprintf(autre.nom, sizeof(autre.nom), "Other");
  EXPECT_EQ(ChercheInstrumentEgal(score, &autre, -1), 1);
  EXPECT_EQ(ChercheInstrumentEgal(score, &autre, 1), -1);
  autre.IsPanning = 1;
  EXPECT_EQ(ChercheInstrumentEgal(score, &autre, -1), -1);
}

TEST_F(Instruments, TheMetronomeMakesItsInstrumentsOnceAndTwoStaves) {
  // The first call makes the two instruments. Each is a drum sound numbered 20000 plus its key, so
  // key 34 gives 20034, and the bell and the click are panned to opposite sides of the centre at
  // 64.
  ASSERT_TRUE(PrepareMetronome(score));
  const int16_t cloche = (*score)->instrumentCloche, clic = (*score)->instrumentClic;
  ASSERT_GE(cloche, 0);
  ASSERT_GE(clic, 0);
  struct Attendu {
    int16_t slot;
    const char* nom;
    int32_t son;
    int16_t cle, pan;
  } const attendus[] = {{cloche, "Metronome Bell", 20034, 34, 32}, {clic, "Metronome Click", 20033, 33, 96}};
  for (const Attendu& a : attendus) {
    const InstrumentRecord& r = Ins(a.slot);
    EXPECT_STREQ(r.nom, a.nom);
    EXPECT_EQ(r.numero, a.son);
    EXPECT_EQ(r.noteBatterie, a.cle);
    EXPECT_EQ(r.Panning, a.pan);
    EXPECT_EQ(r.IsPanning, 1);
    EXPECT_EQ(r.canal, 9);
    EXPECT_EQ(r.batterie, 1);
  }
  // Kept to show that the second call finds the existing instruments and adds only staves.
  const int16_t count = CompteInstrumentsUtilises(score);
  (*score)->metronomeActif = 1;
  (*score)->metronomeMode = 0;
  ASSERT_TRUE(PrepareMetronome(score));
  EXPECT_EQ(CompteInstrumentsUtilises(score), count);
  std::vector<PorteeHandle> portees;
  // Metronome staves are the ones of kind -1. They are collected in the order of the score: the
  // bell first, played, then the click, which is not played in mode 0.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->kind == -1) portees.push_back((*score)->staves[i]);
  ASSERT_EQ(portees.size(), 2u);
  EXPECT_EQ((*portees[0])->instrumentIndex, cloche);
  EXPECT_EQ((*portees[0])->fichier.IsPlayed, 1);
  EXPECT_EQ((*portees[1])->fichier.IsPlayed, 0);
  EXPECT_EQ((*portees[0])->shown, 0);
  EXPECT_TRUE(EstInstrumentUtilise(score, clic));
  EXPECT_TRUE(SupprimePorteesMetronome(score));
  // The second removal finds no metronome staff left and says so with false.
  EXPECT_FALSE(SupprimePorteesMetronome(score));
}

TEST_F(Instruments, AMetronomeSlotZeroStaysWhenDeletedAndIsMadeAgain) {
  (*score)->instrumentClic = 0;
  (*score)->instrumentCloche = 0;
  DeleteInstrument(score, 0);
  EXPECT_EQ((*score)->instrumentClic, 0);
  ASSERT_TRUE(PrepareMetronome(score));
  // After the deletion, 0 names a free slot. PrepareMetronome must not take that for a click
  // already made, and creates the sound in another slot.
  EXPECT_NE((*score)->instrumentClic, 0);
  EXPECT_EQ(Ins((*score)->instrumentClic).numero, 20033);
}

TEST_F(Instruments, DevicesAreNamedAndANewDeviceMakesAStandardSound) {
  const struct {
    OSType device;
    int32_t port;
    const char* name;
  } noms[] = {{FourCC("obsn"), 0, "Synthesizer"}, {FourCC("midi"), 2, "MIDI 3"}, {FourCC("midi"), -1, "MIDI"},
              {FourCC("quic"), 0, "SoftSynth"}, {FourCC("abcd"), 0, "<unknown>"}};
  for (const auto& n : noms) {
    char nom[64];
    // Ports count from 0 but are shown from 1, so MIDI port 2 reads "MIDI 3". A negative port
    // leaves the number out, and a device code that is not known gives "<unknown>".
    NomPortSortie(nom, sizeof nom, n.device, n.port);
    EXPECT_STREQ(nom, n.name);
  }
  ASSERT_EQ(AllocInstrumentSlot(score), 1);
  InstrumentRecord& r = Ins(1);
  r.source = FourCC("quic");
  std::snprintf(r.nomPilote, sizeof r.nomPilote, "/opt/synths/Soft One.so");
  char nom[128];
  NomSortieInstrument(nom, sizeof nom, &r);
  // Only the part of the driver path after the last slash is shown.
  EXPECT_STREQ(nom, "SoftSynth Soft One.so");

  r.source = FourCC("obsn");
  r.numero = 2510;
  r.IsCustomInstrument = 1;
  r.sons.IsCustomDigitalSounds = 1;
  r.sons.echantillons[3] = IxelNewHandle(16, FourCC("T020"));
  // Changing the device turns a customised instrument back into a standard sound: the custom flags
  // go and the sample handle is released and cleared. Sound 2510 becomes program 25, here the
  // number divided by 100.
  AssigneSortieInstrument(score, 1, FourCC("midi"), 2);
  EXPECT_EQ(r.source, FourCC("midi"));
  EXPECT_EQ(r.port, 2);
  EXPECT_EQ(r.IsCustomInstrument, 0);
  EXPECT_EQ(r.sons.IsCustomDigitalSounds, 0);
  EXPECT_EQ(r.sons.echantillons[3], nullptr);
  EXPECT_EQ(r.programme, 25);  // the port's translation
  EXPECT_EQ(r.MidiBankChange, 128);
  // The same device again: only the port.
  r.IsCustomInstrument = 1;
  AssigneSortieInstrument(score, 1, FourCC("midi"), 5);
  EXPECT_EQ(r.port, 5);
  EXPECT_EQ(r.IsCustomInstrument, 1);
  AssigneSortieInstrument(score, 9, FourCC("obsn"), 0);  // a free slot: nothing
}

TEST_F(Instruments, ARestoredAssignmentTouchesOnlyTheSlotsItRecorded) {
  for (int16_t k = 1; k < 16; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  Ins(1).source = FourCC("midi");
  Ins(1).port = 4;
  // The saved block describes the sixteen slots that exist at this moment. Restoring must stop
  // there, even if the score has gained more slots in between.
  Handle saved = SauveSortiesInstruments(score);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(AllocInstrumentSlot(score), 16);  // the array grows past what was saved
  Ins(16).source = FourCC("midi");
  Ins(16).port = 7;
  ForceSynthetiseurInterne(score);
  EXPECT_EQ(Ins(1).source, FourCC("obsn"));
  EXPECT_EQ(Ins(16).source, FourCC("obsn"));
  EXPECT_EQ(Ins(16).port, 0);
  // Slot 16 is moved off the synthesizer again, so that a restore reaching past the saved slots
  // would be noticed.
  Ins(16).source = FourCC("midi");
  Ins(16).port = 7;
  RestaureSortiesInstruments(score, saved);
  EXPECT_EQ(Ins(1).source, FourCC("midi"));
  EXPECT_EQ(Ins(1).port, 4);
  EXPECT_EQ(Ins(16).port, 7);  // not recorded: left alone
  // A null block is accepted and changes nothing.
  RestaureSortiesInstruments(score, nullptr);
}

TEST_F(Instruments, ChannelsSharedOnOnePortAreMovedAndTold) {
  ResetServicesDialogues();
  for (int16_t k = 1; k <= 4; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  Ins(0).canal = 0;
  Ins(1).canal = 3;
  Ins(2).canal = 3;  // same port (the synthesizer counts as port 0): moves
  Ins(3).source = FourCC("midi");
  Ins(3).port = 2;
  Ins(3).canal = 3;  // another port: stays
  Ins(4).batterie = 1;
  Ins(4).canal = 5;  // drums go to the drum channel, uncounted
  // The result counts moved instruments: only slot 2 moves, since slot 1 came first on channel 3.
  // Slot 4 is also changed, from 5 to the drum channel, but is not included in the count.
  EXPECT_EQ(ReattribueCanauxMidi(d.doc, false), 1);
  EXPECT_EQ(Ins(1).canal, 3);
  EXPECT_EQ(Ins(2).canal, 1);  // 0 taken, 9 kept for drums (preference 10)
  EXPECT_EQ(Ins(3).canal, 3);
  EXPECT_EQ(Ins(4).canal, 9);
  EXPECT_NE(std::string(GetDernierAvertissement()).find(" 1 "), std::string::npos) << GetDernierAvertissement();
  const int32_t avant = GetNbAvertissements();
  EXPECT_EQ(ReattribueCanauxMidi(d.doc, false), 0);
  // A pass that moves nothing still tells the user so, with message 440, unless it is the quiet
  // one.
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(440));
  // The quiet pass of an export: nothing told, and the document stays unchanged when nothing
  // moved (the shell marks a document changed when the engine activates it).
  EngineHooks marque{};
  marque.activeDocument = [](DocumentPartition* doc, PorteeHandle) {
    if (doc != nullptr) doc->modified = 1;
  };
  InstallEngineHooks(marque);
  d.doc->modified = 0;
  EXPECT_EQ(ReattribueCanauxMidi(d.doc, true), 0);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_EQ(d.doc->modified, 0);
  // Puts slot 2 back on the channel of slot 1, so the quiet pass has one instrument to move. It
  // must then mark the document without telling anything.
  Ins(2).canal = 3;
  EXPECT_EQ(ReattribueCanauxMidi(d.doc, true), 1);
  EXPECT_EQ(d.doc->modified, 1);
  InstallEngineHooks(EngineHooks{});
}

TEST_F(Instruments, AFullPortStartsAgainFromChannelZero) {
  for (int16_t k = 1; k < 16; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  // Slots 0 to 14 take every channel but the drum one; slot 15 sits on the drum channel.
  for (int16_t k = 0; k < 15; ++k) Ins(k).canal = static_cast<int16_t>(k < 9 ? k : k + 1);
  Ins(15).canal = 9;
  Ins(15).port = 0;
  EXPECT_EQ(ReattribueCanauxMidi(d.doc, true), 1);
  // Slot 15 is no drum and may not stay on channel 9, but nothing is free, so it shares channel 0
  // with slot 0. The loop below checks that no other slot was disturbed.
  EXPECT_EQ(Ins(15).canal, 0);
  for (int16_t k = 0; k < 15; ++k) EXPECT_EQ(Ins(k).canal, k < 9 ? k : k + 1) << k;
  Ins(15).canal = -1;  // a channel outside 0..15 is given one
  Ins(14).canal = 99;
  EXPECT_EQ(ReattribueCanauxMidi(d.doc, true), 2);
  EXPECT_GE(Ins(14).canal, 0);
  EXPECT_LT(Ins(14).canal, 16);
}

namespace {
// Counts the confirmations asked, and gReponse is the answer given. They are globals because the
// dialogue service is a lambda without captures.
int gQuestions = 0;
bool gReponse = true;
}  // namespace

TEST_F(Instruments, OutputsMissingHereAreAdaptedByTheMode) {
  ServicesDialogues dialogues{};
  dialogues.confirmeMessage = [](int16_t m) {
    gErreurs.push_back("question " + std::to_string(m));
    ++gQuestions;
    return gReponse;
  };
  InstalleServicesDialogues(dialogues);
  SetPeripheriqueConfiguration(0, "out", "tessaro_out");  // a PCM output, no MIDI output
  // Brings the score back to the same state before each run: four instruments, two of them on MIDI
  // port 3, which is not configured at first, and no question asked yet.
  auto prepare = [&] {
    while (CompteInstrumentsUtilises(score) < 4) AllocInstrumentSlot(score);
    for (int16_t k = 1; k <= 2; ++k) {
      Ins(k).source = FourCC("midi");
      Ins(k).port = 3;
    }
    Ins(3).source = FourCC("obsn");
    gQuestions = 0;
  };
  const int32_t modeAvant = ReglagesGeneraux().ModeAdaptationInstrument;

  ReglagesGeneraux().ModeAdaptationInstrument = 0;
  prepare();
  gReponse = false;
  // In mode 0 the user is asked before anything changes. A refusal gives -1 and leaves the
  // instruments on their missing device.
  EXPECT_EQ(AppliqueInstruments(d.doc, false), -1);
  EXPECT_EQ(gQuestions, 1);
  EXPECT_EQ(Ins(1).source, FourCC("midi"));

  prepare();
  gReponse = true;
  EXPECT_EQ(AppliqueInstruments(d.doc, false), 2);
  EXPECT_EQ(gQuestions, 1);  // asked once for both
  for (int16_t k = 1; k <= 2; ++k) {
    EXPECT_EQ(Ins(k).source, FourCC("obsn")) << k;
    EXPECT_EQ(Ins(k).port, 3) << k;  // the port number stays
  }
  EXPECT_EQ(GetSortieParDefaut(), static_cast<int64_t>(FourCC("obsn")));

  prepare();
  // The second argument suppresses the question, and the missing devices are adapted as if the
  // answer had been yes.
  EXPECT_EQ(AppliqueInstruments(d.doc, true), 2);  // told not to ask
  EXPECT_EQ(gQuestions, 0);

  // Mode 2 forces the device even where the instrument's own is present.
  SetPeripheriqueConfiguration(4 + 3, "MIDI 4", "128:0");
  ReglagesGeneraux().ModeAdaptationInstrument = 1;
  prepare();
  // MIDI port 3 now exists, at configuration entry 4 + 3, so mode 1 finds nothing to adapt.
  EXPECT_EQ(AppliqueInstruments(d.doc, false), 0);
  EXPECT_EQ(Ins(1).source, FourCC("midi"));
  ReglagesGeneraux().ModeAdaptationInstrument = 2;
  // No preparation is needed in between, because the run in mode 1 left both instruments on MIDI.
  EXPECT_EQ(AppliqueInstruments(d.doc, false), 2);
  EXPECT_EQ(Ins(1).source, FourCC("obsn"));
  EXPECT_EQ(gQuestions, 0);

  // The metronome staves go.
  ASSERT_TRUE(PrepareMetronome(score));
  AppliqueInstruments(d.doc, true);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) EXPECT_NE((*(*score)->staves[i])->kind, -1) << i;

  // The adaptation mode, the device configuration and the dialogue service outlive this test, so
  // each is put back for the tests that follow.
  ReglagesGeneraux().ModeAdaptationInstrument = modeAvant;
  SetPeripheriqueConfiguration(4 + 3, "", "");
  SetPeripheriqueConfiguration(0, "", "");
  InstalleServicesDialogues(ServicesDialogues{});
}

// The playable range of a staff's instrument: its program's row while the notes fit; a voice
// whose notes lie above the choir's range follows the voice rows to the first that holds them;
// a program above 119 has none. The pan of an index out of the table is the centre.
TEST_F(Instruments, TheRangeIsTheProgramsOrTheNextThatHoldsTheNotes) {
  // The program is the sound number divided by 100. Program 52 ends at 76, too low for the notes
  // 80 and 82, so the answer is the voice row from 57 to 84. Number 12000 is program 120 and has
  // no range.
  struct Cas {
    int32_t numero;
    std::vector<int> notes;
    bool ok;
    int16_t bas, haut;
  } const cas[] = {
      {0, {60, 72}, true, 21, 108},   {4000, {67, 79}, true, 55, 105}, {5200, {60, 64}, true, 48, 76},
      {5200, {80, 82}, true, 57, 84}, {12000, {60}, false, 0, 0},
  };
  for (const Cas& c : cas) {
    PorteeHandle p = Portee(0);
    ASSERT_NE(p, nullptr);
    Ins(0).numero = c.numero;
    Ins(0).IsCustomInstrument = 0;
    for (int n : c.notes) {
      const int32_t i = (*p)->eventCount;
      ASSERT_TRUE(InsereEvenement(p, i));
      // The event block is reached anew from the staff on each pass, because inserting an event
      // may have moved it. InsereEvenement makes the place, and this call turns it into a note one
      // quarter long.
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events) + i, static_cast<int8_t>(n), 40320);
    }
    int16_t bas = 0, haut = 0;
    EXPECT_EQ(GetAmbitusInstrument(p, &bas, &haut), c.ok) << c.numero;
    if (c.ok) {
      EXPECT_EQ(bas, c.bas) << c.numero;
      EXPECT_EQ(haut, c.haut) << c.numero;
    }
    // Removes the staff, so each case starts with a staff that holds only its own notes.
    SupprimePortee(score, (*p)->index, 0);
  }
  Ins(0).Panning = 20;
  EXPECT_EQ(GetPanoramiqueInstrument(d.doc, 0), 20);
  // The two indexes tried are the nearest ones outside the table, one on each side.
  for (int16_t n : {int16_t(-1), (*score)->instrumentCount}) EXPECT_EQ(GetPanoramiqueInstrument(d.doc, n), 64) << n;
  EXPECT_EQ(GetPanoramiqueInstrument(nullptr, 0), 64);
}

// A score's instruments copied to another score: each used slot gets samples of its own (the
// working banks left for the synthesizer to make again), so freeing both scores frees each
// handle once.
TEST_F(Instruments, ACopiedTableOwnsItsSamples) {
  ASSERT_EQ(AllocInstrumentSlot(score), 1);
  Ins(1).sons.echantillons[0] = IxelNewHandle(30, FourCC("T020"));
  Ins(1).sons.travail[0] = IxelNewHandle(30, FourCC("T020"));
  std::memset(*Ins(1).sons.echantillons[0], 7, 30);
  DocumentUnePartition autre;
  PartitionHandle copie = autre.score;
  // The new document comes with an instrument table of its own, which is freed before the copy
  // takes its place.
  LibereInstrumentsSon(copie);
  ASSERT_TRUE(DupliqueInstruments(score, copie));
  ASSERT_EQ((*copie)->instrumentCount, (*score)->instrumentCount);
  const InstrumentRecord& c = (*copie)->instruments[1];
  EXPECT_TRUE(c.enService);
  EXPECT_EQ(c.indexSlot, 1);
  ASSERT_NE(c.sons.echantillons[0], nullptr);
  EXPECT_NE(c.sons.echantillons[0], Ins(1).sons.echantillons[0]);
  // The last of the 30 bytes is checked, so the samples were copied over their full length into a
  // different handle.
  EXPECT_EQ((*c.sons.echantillons[0])[29], 7);
  EXPECT_EQ(c.sons.travail[0], nullptr) << "the working bank is not shared";
  EXPECT_FALSE((*copie)->instruments[2].enService);
  LibereInstrumentsSon(copie);
  EXPECT_EQ((*copie)->instrumentCount, 0);
  // Freeing the copied table must not reach back into the source, whose working bank is still
  // there.
  EXPECT_NE(Ins(1).sons.travail[0], nullptr);
}

TEST_F(Instruments, InstrumentsAreNamedAfterTheirSoundsAndNumberedWhenTaken) {
  for (int16_t n : {2400, 4000}) AjouteEntreeBase(0, n, -1, 0, n == 2400 ? "Nylon" : "Violin", 0, 0);
  // The sound index is global. It is sorted after the entries are added and before the first
  // lookup, and it is freed at the end of the test.
  TrieIndexBase();
  for (int16_t k = 1; k <= 3; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  Ins(0).numero = 2400;
  Ins(1).numero = 4000;
  Ins(2).numero = 2400;
  Ins(3).numero = 2400;
  Ins(4).numero = 2400;  // a free slot: not named
  SetNomInstrument(score, 0, "Guitar");
  char guitare[255], violon[255];
  // The expected names come from the same lookup the renaming relies on, so the test does not
  // depend on how a base entry is worded.
  ASSERT_TRUE(FindNearestSoundBaseEntry(2400, guitare));
  ASSERT_TRUE(FindNearestSoundBaseEntry(4000, violon));
  ASSERT_STRNE(guitare, violon);
  // The name "Guitar" given above is replaced too. The first instrument with a sound takes the
  // bare name and later ones add 2, 3 and so on, while another sound in between does not advance
  // the number.
  RenommeInstrumentsSons(score);
  EXPECT_EQ(std::string(Ins(0).nom), guitare);
  EXPECT_EQ(std::string(Ins(1).nom), violon);
  EXPECT_EQ(std::string(Ins(2).nom), std::string(guitare) + " 2");
  EXPECT_EQ(std::string(Ins(3).nom), std::string(guitare) + " 3");
  EXPECT_EQ(Ins(4).enService, 0);
  LibereIndexBase();
}

TEST_F(Instruments, AReaderAllocatesTheWholeTableAndATableMovesOrLosesItsSamples) {
  Ins(0).sons.echantillons[0] = IxelNewHandle(30, FourCC("T020"));
  // A reader asks for an exact size: three slots, all in service with default values, and not the
  // usual sixteen. The old table is released, so its sample handle must not be used any more.
  ASSERT_EQ(AlloueInstruments(score, 3), 1);  // the old table and its samples freed
  ASSERT_EQ((*score)->instrumentCount, 3);
  for (int16_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Ins(k).indexSlot, k);
    EXPECT_EQ(Ins(k).Volume, 127);
    EXPECT_EQ(Ins(k).Panning, 64);
    EXPECT_EQ(Ins(k).sons.echantillons[0], nullptr);
  }
  // A detached copy of the table: the used records lose their samples, a free one keeps them.
  InstrumentRecord* table = (*score)->instruments;
  // The score lets go of the table without freeing it. From here on the test owns the block and
  // must dispose of it itself.
  OublieInstruments(score);
  EXPECT_EQ((*score)->instruments, nullptr);
  EXPECT_EQ((*score)->instrumentCount, 0);
  table[1].sons.echantillons[0] = IxelNewHandle(30, FourCC("T020"));
  table[2].enService = 0;
  // The handle is kept in a variable as well, because the release passes over records out of
  // service and this one has to be freed by hand.
  Handle libre = table[2].sons.echantillons[0] = IxelNewHandle(30, FourCC("T020"));
  LibereSonsTableInstruments(table, 3);
  EXPECT_EQ(table[1].sons.echantillons[0], nullptr);
  EXPECT_EQ(table[2].sons.echantillons[0], libre);
  IxelDisposeHandle(libre);
  IxelDisposePtr(reinterpret_cast<Ptr>(table));
  // A table of zero instruments is a success with a null array.
  EXPECT_EQ(AlloueInstruments(score, 0), 1);
  EXPECT_EQ((*score)->instruments, nullptr);
}

TEST(InstrumentSamples, ACopyDuplicatesTheStoredBankAlwaysAndTheOthersOnRequest) {
  auto source = std::make_unique<InstrumentRecord>();
  *source = InstrumentRecord{};
  // Each bank gets its own fill value, so a copy that lands in the wrong bank shows up in the byte
  // comparison.
  auto sample = [](uint8_t v) {
    Handle h = IxelNewHandle(30, FourCC("T020"));
    std::memset(*h, v, 30);
    return h;
  };
  SonsNumeriques& s = source->sons;
  // Three sounds are declared but the middle one has no handle, so the copy has to cope with a gap
  // and go on to the third.
  s.modele.NumberOfDigitalSounds = 3;
  s.echantillons[0] = sample(1);
  s.echantillons[2] = sample(2);
  s.travail[1] = sample(3);
  s.derives[0][0] = sample(4);
  s.derives[1][255] = sample(5);
  for (bool all : {false, true}) {
    auto copy = std::make_unique<InstrumentRecord>();
    ASSERT_TRUE(CopieInstrument(source.get(), copy.get(), all)) << all;
    const SonsNumeriques& c = copy->sons;
    EXPECT_EQ(c.modele.NumberOfDigitalSounds, 3);
    const std::pair<Handle, Handle> banks[] = {{s.echantillons[0], c.echantillons[0]},
                                               {s.echantillons[2], c.echantillons[2]},
                                               {s.travail[1], c.travail[1]},
                                               {s.derives[0][0], c.derives[0][0]},
                                               {s.derives[1][255], c.derives[1][255]}};
    for (size_t k = 0; k < std::size(banks); ++k) {
      const auto& [from, to] = banks[k];
      // Pairs 0 and 1 are stored samples and must be copied in both passes. Pairs 2 to 4, the
      // working and derived banks, are expected only when everything is asked for.
      if (k >= 2 && !all) {
        EXPECT_EQ(to, nullptr) << k;
        continue;
      }
      ASSERT_NE(to, nullptr) << k;
      EXPECT_NE(to, from) << k << ": a copy of its own";
      EXPECT_EQ(IxelGetHandleSize(to), 30);
      EXPECT_EQ(std::memcmp(*to, *from, 30), 0) << k;
    }
    // Every bank of the copy is released (the sanitizer reports a handle left behind).
    LibereEchantillonsInstrument(copy.get());
    // c refers into the copy and not to a saved state, so these checks see the handles as the
    // release left them.
    for (Handle h : c.travail) EXPECT_EQ(h, nullptr);
    EXPECT_EQ(c.derives[1][255], nullptr);
    EXPECT_EQ(c.echantillons[0], nullptr);
  }
  ResetInstrumentSon(source.get());
  EXPECT_EQ(s.derives[0][0], nullptr);
  EXPECT_EQ(s.echantillons[2], nullptr);
}

}  // namespace

// A drum staff made from another staff's instrument: the copy lands in the staff's own slot
// (index and use count kept, samples of its own) as the drum sound of the note in the kit of
// the program.
TEST_F(Instruments, AStaffsInstrumentCopiedAsADrumSound) {
  ReconstruitCategories();
  AjouteCategorie("Orchestra", 8, -1, false);
  // 21038 is 20000 + 8 * 125 + 38: note 38 in the kit of program 8. The category supplies the
  // first word of the expected name and this entry the second.
  AjouteEntreeBase(0, 21038, -1, 0, "Snare", 0, 0);
  ASSERT_EQ(AllocInstrumentSlot(score), 1);
  ASSERT_EQ(AllocInstrumentSlot(score), 2);
  Ins(1).programme = 8;
  Ins(1).numero = 800;
  Ins(1).Panning = 30;
  Ins(1).sons.echantillons[0] = IxelNewHandle(30, FourCC("T020"));
  Ins(2).nbUtilisations = 1;
  // The target slot holds a sample at an index the source does not fill, so a plain overwrite
  // would leave it in place or lose it.
  Ins(2).sons.echantillons[1] = IxelNewHandle(30, FourCC("T020"));
  PorteeHandle source = Portee(1), drums = Portee(2), none = Portee(-1);
  ASSERT_NE(drums, nullptr);
  // A staff without an instrument on either side makes the copy fail, and it must fail before the
  // target staff is turned into a drum staff.
  EXPECT_FALSE(CopieInstrumentPortee(none, source, 38));
  EXPECT_FALSE(CopieInstrumentPortee(drums, none, 38));
  EXPECT_EQ((*drums)->kind, 0);
  ASSERT_TRUE(CopieInstrumentPortee(drums, source, 38));
  const InstrumentRecord& c = Ins(2);
  EXPECT_EQ(c.indexSlot, 2);
  EXPECT_EQ(c.nbUtilisations, 1);
  EXPECT_TRUE(c.batterie);
  EXPECT_EQ(c.noteBatterie, 38);
  EXPECT_EQ(c.numero, 20000 + 8 * 125 + 38);
  EXPECT_EQ(c.Panning, 30);
  EXPECT_STREQ(c.nom, "Orchestra Snare");
  ASSERT_NE(c.sons.echantillons[0], nullptr);
  EXPECT_NE(c.sons.echantillons[0], Ins(1).sons.echantillons[0]);
  EXPECT_EQ(c.sons.echantillons[1], nullptr) << "the slot's old sample was released";
  EXPECT_EQ((*drums)->kind, 2);
  EXPECT_FALSE(Ins(1).batterie) << "the source keeps its sound";
  LibereIndexBase();
}

// The accompaniment list: entries, their names, copies and the matrix ranges naming them.
class Accompagnements : public Instruments {
 protected:
  // The list is a block of records behind a handle, so this reference is good only until an entry
  // is added or removed.
  AccompagnementRecord& Acc(PartitionHandle s, int16_t n) {
    return reinterpret_cast<AccompagnementRecord*>(*(*s)->accompaniments)[n];
  }
  // Adds a named entry and returns its index, or a negative number on failure. The pattern's
  // length is set to the index plus 1, which lets a test recognise an entry after its index has
  // changed.
  int16_t Ajoute(PartitionHandle s, const char* name, int16_t generated = -1, bool pattern = false) {
    const int16_t n = AjouteAccompagnement(s);
    if (n < 0) return n;
    NommeAccompagnement(s, n, name);
    Acc(s, n).generatedStaff = generated;
    if (pattern) {
      auto* m = reinterpret_cast<MotifAccompagnement*>(IxelNewPtrClear(sizeof(MotifAccompagnement), FourCC("T260")));
      if (m == nullptr) return -1;
      m->length = n + 1;
      Acc(s, n).pattern = m;
    }
    return n;
  }
  std::vector<int16_t> Cles() {
    std::vector<int16_t> v;
    for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i) v.push_back(PlagesDe((*score)->rangeList0)[i].key);
    return v;
  }
};

TEST_F(Accompagnements, DeletingAnEntryTakesItsRangesAndRenumbersTheOthers) {
  ASSERT_NE((*score)->rangeList0, nullptr);
  for (const char* n : {"A", "B", "C"}) ASSERT_GE(Ajoute(score, n, -1, true), 0);
  const int16_t keys[] = {0, 1, 2, 1};
  for (int16_t i = 0; i < 4; ++i) ASSERT_GE(AjoutePlage((*score)->rangeList0, -1, i, 1, 2, keys[i]), 0);
  // Removing entry 1 takes both ranges with key 1, and key 2 drops to 1 to follow C to its new
  // place: 0, 1, 2, 1 becomes 0, 1. C keeps its pattern, known by the length 3 it got at index 2.
  SupprimeAccompagnement(score, 1);
  EXPECT_EQ((*score)->accompanimentCount, 2);
  EXPECT_STREQ(Acc(score, 1).name, "C");
  EXPECT_EQ(Acc(score, 1).pattern->length, 3);
  EXPECT_EQ(Cles(), (std::vector<int16_t>{0, 1}));
  EXPECT_TRUE(AccompagnementUtilise(score, 1));
  SupprimeAccompagnement(score, 5);  // out of the list: nothing
  EXPECT_EQ((*score)->accompanimentCount, 2);
  SupprimeAccompagnement(score, 0);
  // The second call uses index 0 again because C has moved down to it. Removing this last entry
  // also releases the list, so the handle becomes null.
  SupprimeAccompagnement(score, 0);
  EXPECT_EQ((*score)->accompaniments, nullptr);
  EXPECT_EQ((*score)->accompanimentCount, 0);
  EXPECT_TRUE(Cles().empty());
  EXPECT_FALSE(AccompagnementUtilise(score, 0));
  SupprimeAccompagnement(score, 0);  // no list
  EXPECT_EQ(ChercheAccompagnement(score, "A"), -1);
}

TEST_F(Accompagnements, NamesDefaultToTheFirstFreeAccNumber) {
  Ajoute(score, "Acc 2");
  Ajoute(score, "acc 3");
  char propose[64];
  ProposeNomAccompagnement(score, propose);
  // Numbering starts from the size of the list, not from the lowest gap: "Acc 1" is free here but
  // not offered. With two entries 3 comes first, "acc 3" already has it, and 4 follows.
  EXPECT_STREQ(propose, "Acc 4");
  EXPECT_EQ((*score)->accompanimentCount, 2) << "not stored";
  const int16_t n = AjouteAccompagnement(score);
  NommeAccompagnement(score, n, "");
  EXPECT_STREQ(Acc(score, n).name, "Acc 4") << "count 3 taken, ignoring case";
  EXPECT_EQ(ChercheAccompagnement(score, "ACC 3"), 1);
  // A long name is cut to 63 bytes, never inside a character.
  std::string longue(62, 'a');
  // Adds two characters of two bytes each to the 62 letters. The 63rd byte would be half of the
  // first one, so the cut falls back to 62.
  longue += "\xc3\xa9\xc3\xa9";
  NommeAccompagnement(score, n, longue.c_str());
  EXPECT_EQ(std::string(Acc(score, n).name), std::string(62, 'a'));
}

TEST_F(Accompagnements, ItsInstrumentTakesTheFirstFreeName) {
  SetNomInstrument(score, 0, "Instr Bass");
  ASSERT_EQ(AllocInstrumentSlot(score), 1);
  SetNomInstrument(score, 1, "Instr Bass 1");
  const int16_t n = Ajoute(score, "Bass");
  const int16_t slot = CreeInstrumentAccompagnement(score, n);
  // Both "Instr Bass" and "Instr Bass 1" exist, so 2 is the first free number. A name nobody uses,
  // as for Piano below, gets no number.
  ASSERT_EQ(slot, 2);
  EXPECT_EQ(Acc(score, n).instrument, 2);
  EXPECT_STREQ(GetNomInstrument(score, 2), "Instr Bass 2");
  const int16_t m = Ajoute(score, "Piano");
  ASSERT_EQ(CreeInstrumentAccompagnement(score, m), 3);
  EXPECT_STREQ(GetNomInstrument(score, 3), "Instr Piano");
}

TEST_F(Accompagnements, CopiesOwnTheirPatternsAndAFailedCopyChangesNothing) {
  Ajoute(score, "A", 4, true);
  Ajoute(score, "B", 5, false);
  Handle liste = DupliqueListeAccompagnements(score);
  ASSERT_NE(liste, nullptr);
  const auto* e = reinterpret_cast<const AccompagnementRecord*>(*liste);
  EXPECT_STREQ(e[1].name, "B");
  // A copy of the whole list forgets the generated staves, 4 and 5 in the source, and sets -1. A
  // single entry copied to another score keeps its value.
  EXPECT_EQ(e[0].generatedStaff, -1);
  EXPECT_EQ(e[1].generatedStaff, -1);
  ASSERT_NE(e[0].pattern, nullptr);
  EXPECT_NE(e[0].pattern, Acc(score, 0).pattern);
  EXPECT_EQ(e[0].pattern->length, 1);
  LibereListeAccompagnements(liste);
  EXPECT_EQ(DupliqueListeAccompagnements(nullptr), nullptr);

  DocumentUnePartition autre;
  PartitionHandle dst = autre.score;
  Ajoute(dst, "X");
  const int16_t i = CopieAccompagnement(score, dst, 0);
  ASSERT_EQ(i, 1);
  EXPECT_EQ(Acc(dst, 1).generatedStaff, 4) << "a single copy keeps it";
  EXPECT_NE(Acc(dst, 1).pattern, Acc(score, 0).pattern);
  // Every allocation point made to fail in turn: a failed copy leaves both lists as they were.
  int32_t echecs = 0;
  for (int32_t nth = 1; nth <= 4; ++nth) {
    // Lets the allocation with this rank fail for both calls, then switches the failures off
    // before the checks, so that the test's own work is not hit.
    SetAllocationFailure(nth, 1 << 20);
    Handle l = DupliqueListeAccompagnements(score);
    const int16_t c = CopieAccompagnement(score, dst, 0);
    SetAllocationFailure(0);
    EXPECT_EQ((*score)->accompanimentCount, 2) << nth;
    EXPECT_EQ(Acc(score, 0).generatedStaff, 4) << nth;
    EXPECT_EQ((*dst)->accompanimentCount, c < 0 ? 2 : 3) << nth;
    // Takes a successful copy out again, so each round starts from the same two entries.
    if (c >= 0) SupprimeAccompagnement(dst, c);
    echecs += c < 0 ? 1 : 0;
    LibereListeAccompagnements(l);
  }
  // Proves that at least one of the four rounds really made the copy fail; otherwise the loop
  // would have checked only successes.
  EXPECT_GT(echecs, 0);
  EXPECT_EQ((*dst)->accompanimentCount, 2);
  // The source has entries 0 and 1, so index 2 is refused.
  EXPECT_EQ(CopieAccompagnement(score, dst, 2), -1);
  SupprimeTousAccompagnements(dst);
  EXPECT_EQ((*dst)->accompaniments, nullptr);
}

TEST_F(Accompagnements, ANewMatrixHasTheBandSettings) {
  Handle m = NouvelleMatriceAccompagnements(score);
  ASSERT_NE(m, nullptr);
  const ListePlages* l = reinterpret_cast<const ListePlages*>(*m);
  EXPECT_EQ(l->kind, 0);
  EXPECT_EQ(l->bandHeight, 42);
  EXPECT_EQ(l->rowHeight, 14);
  // Gathers the fields in the order of the expected values: last measure 0, then the background,
  // grid, frame, text and fill colours.
  const int16_t reglages[] = {l->lastMeasure, l->backgroundColour, l->gridColour, l->frameColour, l->textColour, l->fillColour};
  EXPECT_EQ(std::vector<int16_t>(std::begin(reglages), std::end(reglages)), (std::vector<int16_t>{0, 246, 248, 254, 240, 2}));
  // The new matrix is not attached to the score, so the caller owns it and has to free it.
  LibereListePlages(&m);
}
