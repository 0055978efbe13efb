#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chords/NotesAccords.h"
#include "engine/score/ValeursAccords.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/devices/SortiePcm.h"
#include "support/ScoreRecords.h"
#include "support/SlotsFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A recording sound output and a clock the test moves.
struct Appel {
  std::string op;
  int pitch, a, flag;
  uint32_t tick;
};
std::vector<Appel> gAppels;
uint32_t gTick = 1000;
bool gSortieDisponible = true;

uint32_t Maintenant() { return gTick; }
void Attend(uint32_t n) { gTick += n; }
void NoteOn(PorteeHandle, const EvenementRecord*, int16_t pitch, uint8_t, uint8_t, float, int32_t,
            uint8_t a) {
  gAppels.push_back({"on", pitch, a, 0, gTick});
}
void NoteOff(PorteeHandle, const EvenementRecord*, int16_t pitch, int16_t flag) {
  gAppels.push_back({"off", pitch, 0, flag, gTick});
}
void Libere(PorteeHandle, OSType) { gAppels.push_back({"release", 0, 0, 0, gTick}); }
// The slot each symbol carries when the player opens: slot index and trill interval.
std::vector<std::pair<int, int>> gSlotsOuverture;
void Ouvre(PorteeHandle staff, const EvenementRecord* symbols, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const int slot = symbols[i].objectSlot;  // the record is packed: no reference to its fields
    const ObjetPortee* o = GetSlotPortee(staff, slot);
    gSlotsOuverture.emplace_back(slot, o ? int{o->intervalleTrille} : -99);
  }
}
bool Attache(const InstrumentRecord*, SortieEcoute* out) {
  if (!gSortieDisponible) return false;
  out->ouvre = Ouvre;
  out->noteOn = NoteOn;
  out->noteOff = NoteOff;
  out->libere = Libere;
  return true;
}

class EcouteNotes : public SlotsFixture {
 protected:
  InstrumentRecord piano{};
  void SetUp() override {
    gAppels.clear();
    gSlotsOuverture.clear();
    gTick = 1000;
    gSortieDisponible = true;
    SetAttacheSortieEcoute(Attache);
    SetHorlogeEcoute(Maintenant, Attend);
    piano.numero = 1;
  }
  void TearDown() override {
    StoppeEcouteNotes(true);
    SetPartitionJouee(nullptr, nullptr);
    SetAttacheSortieEcoute(nullptr);
    SetHorlogeEcoute(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    SlotsFixture::TearDown();
  }
  std::vector<int> Jouees() const {
    std::vector<int> v;
    for (const Appel& a : gAppels)
      if (a.op == "on") v.push_back(a.pitch);
    return v;
  }
  static EvenementRecord Note(int pitch, int32_t duration) {
    EvenementRecord e;
    InitSymbole(&e, pitch, duration);
    e.cachedStart = 0;
    return e;
  }
  // Runs the idle task one tick at a time for n ticks.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      IdleEcouteNotes();
      ++gTick;
    }
  }
  static int Compte(const std::string& op, int flag = -1) {
    int n = 0;
    for (const Appel& a : gAppels) n += a.op == op && (flag < 0 || a.flag == flag);
    return n;
  }
};

TEST_F(EcouteNotes, NothingWhileAScorePlays) {
  PartitionHandle jouee = reinterpret_cast<PartitionHandle>(IxelNewHandleClear(64, FourCC("test")));
  SetPartitionJouee(jouee, nullptr);
  EcouteNote(&piano, 60, 40320, true);
  EvenementRecord n = Note(60, 40320);
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
  EXPECT_FALSE(EcouteNotesActive());
  EXPECT_TRUE(gAppels.empty());
  SetPartitionJouee(nullptr, nullptr);
  IxelDisposeHandle(reinterpret_cast<Handle>(jouee));

  // Without an output for the instrument the preview does not start either.
  gSortieDisponible = false;
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
  EXPECT_FALSE(EcouteNotesActive());
}

TEST_F(EcouteNotes, ChordOfTwentyPlaysNineteen) {
  std::vector<EvenementRecord> accord;
  for (int i = 0; i < 20; ++i) accord.push_back(Note(40 + i, 40320));
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, accord.data(), 20, 0);
  ASSERT_TRUE(EcouteNotesActive());
  Ticks(2);
  EXPECT_EQ(Compte("on"), 19);
  EXPECT_EQ(gAppels.back().pitch, 58);
}

TEST_F(EcouteNotes, SampledSourcesAreDrivenFromTheAudioSide) {
  piano.source = FourCC("obsn");
  EvenementRecord n = Note(60, 40320);
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
  Ticks(3);
  EXPECT_EQ(Compte("on"), 0);
  TickEcouteNotes(gTick);
  EXPECT_EQ(Compte("on"), 1);
}

TEST_F(EcouteNotes, ChordOfTheStaffAndStaffKinds) {
  PorteeHandle staff = testsupport::NewBareStaff();
  (*staff)->instrument = &piano;
  (*staff)->events = IxelNewHandle(0, FourCC("test"));
  // A chord of three notes (chained by flag bit 0), then a single note.
  for (int p : {60, 64, 67, 72}) {
    int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    e = Note(p, 40320);
    e.flags = p < 67 ? 1 : 0;
  }
  EcouteAccord(staff, 1);
  Ticks(2);
  EXPECT_EQ(Compte("on"), 3);
  StoppeEcouteNotes(true);
  gAppels.clear();
  EcouteAccord(staff, 3);
  Ticks(2);
  EXPECT_EQ(Compte("on"), 1);
  StoppeEcouteNotes(true);
  gAppels.clear();
  (*staff)->kind = 10;  // an audio track plays no symbol
  EvenementRecord n = Note(60, 40320);
  EcouteSymbole(staff, 0, &n, nullptr);
  EXPECT_FALSE(EcouteNotesActive());
  IxelDisposeHandle((*staff)->events);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

// The note under the mouse sounds once until another note, or the same note at another pitch,
// is under it; a rest and an index past the events sound nothing.
TEST_F(EcouteNotes, TheNoteUnderTheMouseSoundsOnceUntilItChanges) {
  PorteeHandle staff = testsupport::NewBareStaff();
  (*staff)->instrument = &piano;
  (*staff)->events = IxelNewHandle(0, FourCC("test"));
  for (int p : {60, 64, -1}) {
    const int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i] = Note(p, 40320);
  }
  const auto entendues = [&](int32_t index) {
    gAppels.clear();
    EcouteNoteSurvolee(nullptr, staff, index);
    Ticks(2);
    const int n = Compte("on");
    StoppeEcouteNotes(true);
    return n;
  };
  OublieEchoSurvol();
  EXPECT_EQ(entendues(0), 1);
  EXPECT_EQ(entendues(0), 0);
  EXPECT_EQ(entendues(1), 1);
  reinterpret_cast<EvenementRecord*>(*(*staff)->events)[1].pitch = 65;
  EXPECT_EQ(entendues(1), 1);
  EXPECT_EQ(entendues(2), 0);
  EXPECT_EQ(entendues(3), 0);
  OublieEchoSurvol();
  EXPECT_EQ(entendues(1), 1);
  IxelDisposeHandle((*staff)->events);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

TEST_F(EcouteNotes, ShortNoteSoundsTwentyTicksThenStops) {
  // A sixteenth at 120 beats per minute: 125 ms.
  EvenementRecord n = Note(60, 10080);
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
  uint32_t debut = gTick;
  while (EcouteNotesActive() && gTick < debut + 200) Ticks(1);
  ASSERT_EQ(Compte("on"), 1);
  ASSERT_EQ(Compte("off", 0), 1);
  const Appel& off = gAppels[1];
  EXPECT_EQ(off.op, "off");
  EXPECT_EQ(off.tick - debut, 8u);  // cut by the scheduling at its end
  EXPECT_EQ(Compte("off", 1), 0);
  EXPECT_EQ(gAppels.back().op, "release");
  EXPECT_EQ(gTick - debut, 52u);  // 20 sounding, 30 more, then the idle call that stops
}

TEST_F(EcouteNotes, TheSynthesizersPreviewWaitsForTheOutputLatency) {
  // The deadline after the sound: 30 ticks, and for the synthesizer's sources the output latency
  // (here its DeltaTime alone, no device being open) x 120 / 1000 more.
  struct Cas {
    OSType source;
    int32_t delta;
    uint32_t ticks;
  } const cas[] = {{FourCC("midi"), 500, 52u}, {FourCC("exmo"), 0, 52u}, {FourCC("exmo"), 500, 112u}, {FourCC("exmo"), 1000, 172u}};
  for (const Cas& c : cas) {
    gAppels.clear();
    GetReglagesDigit()->DeltaTime = c.delta;
    piano.source = c.source;
    EvenementRecord n = Note(60, 10080);
    EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
    const uint32_t debut = gTick;
    while (EcouteNotesActive() && gTick < debut + 400) Ticks(1);
    EXPECT_EQ(gTick - debut, c.ticks) << c.delta;
  }
  GetReglagesDigit()->DeltaTime = 0;
}

TEST_F(EcouteNotes, LongNotesAreReleasedAfterTenSeconds) {
  EvenementRecord n = Note(60, 40320 * 4 * 20);
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
  uint32_t debut = gTick;
  while (Compte("off") == 0 && gTick < debut + 2000) Ticks(1);
  ASSERT_EQ(Compte("off", 1), 1);
  EXPECT_EQ(gAppels.back().tick - debut, 600u);
}

TEST_F(EcouteNotes, StopWithoutNowReleasesAtTheNextTick) {
  EvenementRecord n = Note(60, 40320 * 4);
  EcouteSymbolesInstrument(nullptr, nullptr, &piano, &n, 1, 0);
  Ticks(5);
  StoppeEcouteNotes(false);
  EXPECT_TRUE(EcouteNotesActive());
  Ticks(1);
  EXPECT_EQ(Compte("off", 1), 1);
  StoppeEcouteNotes(true);
  EXPECT_FALSE(EcouteNotesActive());
}

TEST_F(EcouteNotes, MouseShapesPitchAndVelocity) {
  // Pressed at (100, 100), then 16 pixels up and 40 to the right.
  const Point chemin[] = {{100, 100}, {92, 120}, {84, 140}};
  SetSuiviSouris(chemin, 3);
  EcouteNote(&piano, 60, 40320 * 4, false);
  std::vector<Appel> ons;
  for (const Appel& a : gAppels)
    if (a.op == "on") ons.push_back(a);
  ASSERT_FALSE(ons.empty());
  EXPECT_EQ(ons.back().pitch, 62);
  EXPECT_EQ(ons.back().a, 74);
  EXPECT_FALSE(EcouteNotesActive());

  gAppels.clear();
  int16_t hauteurs[] = {60, 64, 67, -1};
  EcouteHauteurs(nullptr, -1, hauteurs);
  EXPECT_FALSE(EcouteNotesActive());
  EXPECT_EQ(Compte("on"), 3);
}

// A heard symbol gets its ornament pitches refreshed in a temporary copy of its slot, freed
// once the preview has started; the symbol's own slot is left as it was.
TEST_F(EcouteNotes, AuditionRefreshesOrnamentsInATemporarySlot) {
  PorteeHandle staff = Accord({64});  // E
  (*staff)->instrument = &piano;
  const int16_t propre = GetOuCreeObjetSymbole(staff, 0);
  ASSERT_GE(propre, 0);
  GetObjetSymbole(staff, 0)->trille = 1;
  GetObjetSymbole(staff, 0)->typeTrille = 31;  // to the F above: one semitone
  GetObjetSymbole(staff, 0)->intervalleTrille = 0;
  for (int voie = 0; voie < 2; ++voie) {
    SCOPED_TRACE(voie);
    gSlotsOuverture.clear();
    if (voie == 0)
      EcouteSymbole(staff, 0, &Ev(staff, 0), GetObjetSymbole(staff, 0));
    else
      EcouteAccord(staff, 0);
    ASSERT_EQ(gSlotsOuverture.size(), 1u);
    const auto [slot, intervalle] = gSlotsOuverture[0];
    EXPECT_NE(slot, propre);
    EXPECT_EQ(intervalle, 1);
    ASSERT_NE(GetSlotPortee(staff, slot), nullptr);
    EXPECT_EQ(+GetSlotPortee(staff, slot)->libre, 1);
    EXPECT_EQ(GetObjetSymbole(staff, 0)->intervalleTrille, 0);
    StoppeEcouteNotes(true);
  }
}

TEST_F(EcouteNotes, ChordNamesAndDiagramsAreHeard) {
  AccordRecord d{};
  d.chord.RootNote = 0;  // C major, octave 4
  d.chord.Accidental = 2;
  d.chord.Seventh = d.chord.Ninth = 2;
  d.chord.Octave = 4;
  EcouteAccordNom(nullptr, -1, &d.chord);
  EXPECT_EQ(Jouees(), (std::vector<int>{48, 52, 55}));
  EXPECT_FALSE(EcouteNotesActive());  // it waits until the chord is over

  gAppels.clear();
  d.chord.neck = kMancheClavier;
  EcouteDiagrammeAccord(nullptr, -1, &d);
  EXPECT_EQ(Jouees(), (std::vector<int>{48, 52, 55}));
  gAppels.clear();
  d.chord.neck = 1;  // a fretted neck sounds nothing yet
  EcouteDiagrammeAccord(nullptr, -1, &d);
  d.chord.RootNote = 255;  // no chord
  EcouteAccordNom(nullptr, -1, &d.chord);
  EXPECT_TRUE(gAppels.empty());

  // Nothing while a score plays.
  MakeScore(1);
  SetPartitionJouee(score, nullptr);
  d.chord.RootNote = 0;
  d.chord.neck = kMancheClavier;
  EcouteAccordNom(nullptr, -1, &d.chord);
  EcouteDiagrammeAccord(nullptr, -1, &d);
  EXPECT_TRUE(gAppels.empty());
  SetPartitionJouee(nullptr, nullptr);
}

}  // namespace

// A clicked note with a trill plays its trill: eight notes from the upper one, then silence.
TEST_F(EcouteNotes, AClickedTrilledNotePlaysItsTrill) {
  PorteeHandle staff = Accord({64});
  (*staff)->instrument = &piano;
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 0), 0);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  o->trille = 1;
  o->typeTrille = 31;
  o->paramTrille[0] = 1;
  o->paramTrille[1] = 32;
  o->paramTrille[2] = 100;
  EcouteSymbole(staff, 0, &Ev(staff, 0), GetObjetSymbole(staff, 0));
  ASSERT_TRUE(EcouteNotesActive());
  const uint32_t debut = gTick;
  while (EcouteNotesActive() && gTick < debut + 400) Ticks(1);
  EXPECT_EQ(Jouees(), (std::vector<int>{65, 64, 65, 64, 65, 64, 65, 64}));
  // Each ends before the next starts, the last by the time the quarter (one second) is over.
  std::vector<uint32_t> ons, offs;
  for (const Appel& a : gAppels) (a.op == "on" ? ons : offs).push_back(a.tick);
  ASSERT_GE(offs.size(), ons.size());
  for (size_t i = 0; i + 1 < ons.size(); ++i) EXPECT_LE(offs[i], ons[i + 1]) << i;
  EXPECT_NEAR(static_cast<double>(ons[1] - ons[0]), 60 / 8.0, 1.5);
}
