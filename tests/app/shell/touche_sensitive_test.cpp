// The sensitive keyboard: held keys timed on a test clock, their notes rounded to plain or
// dotted values, chords of keys held together, and the protection asked before a note.
#include "app/editing/ToucheSensitive.h"

#include <gtest/gtest.h>

#include "engine/playback/KitLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/SaisieClavierFixture.h"
#include "toolkit/events/IxelEvents.h"

namespace {

using testsupport::Evenement;
using testsupport::Raccourci;

uint32_t gTicks = 0;
uint32_t Horloge() { return gTicks; }

class ToucheSensitive : public testsupport::SaisieClavierFixture {
 protected:
  void SetUp() override {
    SaisieClavierFixture::SetUp();
    ReglagesGeneraux().ClavierSensitif = 1;
    SetHorlogeToucheSensitive(Horloge);
    gTicks = 1000;
  }
  void TearDown() override {
    ReglagesGeneraux().ClavierSensitif = 0;
    SaisieClavierFixture::TearDown();
  }
  // A shown score at 60 beats per minute with the cursor at 0.
  DocumentPartition* Soixante() {
    DocumentPartition* d = Document();
    if (d == nullptr) return nullptr;
    (*d->currentScore)->tempo = 60;
    LibereTableTempoPartition(d->currentScore);
    PlaceCurseur(d, 0);
    return d;
  }
  static PorteeHandle Portee(DocumentPartition* d) { return (*d->currentScore)->staves[0]; }
  void Enfonce(DocumentPartition* d, int16_t pitch) {
    EnfonceToucheSensitive(d, Portee(d), pitch, 80, Curseur(d), false);
  }
};

TEST_F(ToucheSensitive, TheHeldTimeGivesAPlainOrDottedValue) {
  struct Cas {
    uint32_t tenu;
    int32_t duree;
  };
  // At 60 per minute: 30 ticks are 20160, 42 ticks 28224, between 25200 and 35280.
  for (const Cas& c : {Cas{30, 20160}, Cas{42, 30240}, Cas{1, 2520}, Cas{60, 40320}, Cas{150, 120960}}) {
    DocumentPartition* d = Soixante();
    ASSERT_NE(d, nullptr);
    Enfonce(d, 60);
    RelacheToucheSensitive(d, 1000 + c.tenu, 60);
    ASSERT_FALSE(Evenements(d).empty()) << c.tenu;
    EXPECT_EQ(Evenements(d)[0], (Evenement{0, 60, c.duree})) << c.tenu;
    EXPECT_EQ(Curseur(d), c.duree) << c.tenu;
    EXPECT_EQ(NbTouchesTenues(), 0);
    FermeDocument(d);
    docs.clear();
  }
}

TEST_F(ToucheSensitive, RoundingAndTheFeedbackValues) {
  struct Cas {
    int32_t tenu, arrondi;
  };
  for (const Cas& c : {Cas{3149, 2520}, Cas{3150, 3780}, Cas{4410, 5040}, Cas{6299, 5040}, Cas{6300, 7560},
                       Cas{8820, 10080}, Cas{1000000, 967680}})
    EXPECT_EQ(ArrondiDureeTenue(c.tenu), c.arrondi) << c.tenu;
  // Whole notes while the length lasts, then the rest rounded; a piano roll keeps it raw.
  EXPECT_EQ(ValeursNotesTenues(200000, false), (std::vector<int32_t>{161280, 40320}));
  EXPECT_EQ(ValeursNotesTenues(200000, true), (std::vector<int32_t>{161280, 38720}));
  EXPECT_TRUE(ValeursNotesTenues(0, false).empty());
}

TEST_F(ToucheSensitive, KeysHeldTogetherMakeOneChordAsTheyAreReleased) {
  ASSERT_TRUE(Table(Raccourci("Note 64", 0, 0, kE) + Raccourci("Note 67", 0, 0, kG) +
                    Raccourci("Commande \"New\"", 0, 0, kJ)));
  DocumentPartition* d = Soixante();
  ASSERT_NE(d, nullptr);
  // E and G already queued with a modifier word join C; the command key stays in the queue.
  PostEventFull(keyDown, kE << 8 | 'e', activeFlag, 0, nullptr);
  PostEventFull(keyDown, kG << 8 | 'g', activeFlag, 0, nullptr);
  PostEventFull(keyDown, kJ << 8 | 'j', activeFlag, 0, nullptr);
  Enfonce(d, 60);
  EXPECT_EQ(NbTouchesTenues(), 3);
  EventRecord reste{};
  ASSERT_TRUE(GetNextEvent(EventKindMask(keyDown), &reste, 0));
  EXPECT_EQ((reste.message >> 8) & 0xFF, static_cast<uint64_t>(kJ));
  // The growing notes are drawn twice over (the second drawing repaints the first).
  gTicks = 1300;
  DessineNotesTenues();
  DessineNotesTenues();
  EXPECT_EQ(NbTouchesTenues(), 3);

  RelacheToucheSensitive(d, 1060, 64);
  RelacheToucheSensitive(d, 1062, 60);
  RelacheToucheSensitive(d, 1063, 67);
  const std::vector<Evenement> v = Evenements(d);
  ASSERT_EQ(v.size(), 3u);
  for (const Evenement& e : v) EXPECT_EQ(e.start, 0);
  EXPECT_EQ(Curseur(d), 40320);
  EXPECT_EQ(NbTouchesTenues(), 0);
}

// A queued key that does not join the chord stays where it was: the release and the keys
// queued around it are read in the order they came.
TEST_F(ToucheSensitive, AKeyThatDoesNotJoinStaysInItsPlaceInTheQueue) {
  ASSERT_TRUE(Table(Raccourci("Note 64", 0, 0, kE) + Raccourci("Commande \"New\"", 0, 0, kJ)));
  DocumentPartition* d = Soixante();
  ASSERT_NE(d, nullptr);
  struct Cas {
    const char* nom;
    std::vector<std::pair<uint16_t, uint64_t>> queue;  // kind, message
    int touches;
    std::vector<uint64_t> reste;
  } cas[] = {
      {"a release, then a plain key", {{keyUp, 'c'}, {keyDown, 'd'}, {keyDown, 'f'}}, 1, {'c', 'd', 'f'}},
      {"a command key, then keys", {{keyDown, kJ << 8 | 'j'}, {keyDown, 'a'}, {keyDown, 'b'}}, 1,
       {kJ << 8 | 'j', 'a', 'b'}},
      {"a note joins, the key behind it stays", {{keyDown, kE << 8 | 'e'}, {keyUp, 'c'}, {keyDown, 'a'}}, 2,
       {'c', 'a'}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    for (auto [kind, message] : c.queue) PostEventFull(kind, message, activeFlag, 0, nullptr);
    Enfonce(d, 60);
    EXPECT_EQ(NbTouchesTenues(), c.touches);
    std::vector<uint64_t> reste;
    EventRecord e{};
    while (GetNextEvent(1 << keyDown | 1 << keyUp, &e, 0)) reste.push_back(e.message);
    EXPECT_EQ(reste, c.reste);
    RazClavierSensitif(nullptr);
  }
}

// The held notes are drawn by the sound service's interface pass, never by its pass without
// interface (the timer thread's).
int gDessins = 0;
int32_t CompteDessin(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t, int32_t, int32_t, int16_t,
                     int32_t, int32_t) {
  ++gDessins;
  return 0;
}

TEST_F(ToucheSensitive, TheSoundServicesInterfacePassDrawsTheHeldNotes) {
  DocumentPartition* d = Soixante();
  ASSERT_NE(d, nullptr);
  const auto dessin = (*Portee(d))->ops.dessineSymboles;
  (*Portee(d))->ops.dessineSymboles = CompteDessin;
  gDessins = 0;
  Enfonce(d, 60);
  gTicks = 1030;
  ServiceAudio(false);
  EXPECT_EQ(gDessins, 0);
  ServiceAudio(true);
  EXPECT_GE(gDessins, 1);
  (*Portee(d))->ops.dessineSymboles = dessin;
  LibereTouchesTenues();
}

TEST_F(ToucheSensitive, ReleasesThatMustNotInsert) {
  DocumentPartition* d = Soixante();
  ASSERT_NE(d, nullptr);
  // A pitch that is not held.
  Enfonce(d, 60);
  RelacheToucheSensitive(d, 1030, 62);
  EXPECT_TRUE(Evenements(d).empty());
  EXPECT_EQ(NbTouchesTenues(), 1);
  // Another document in front: its release does nothing, and its keys empty the list.
  DocumentPartition* autre = Soixante();
  ASSERT_NE(autre, nullptr);
  RelacheToucheSensitive(autre, 1030, 60);
  EXPECT_TRUE(Evenements(d).empty());
  EXPECT_EQ(NbTouchesTenues(), 1);
  Enfonce(autre, 64);
  EXPECT_EQ(NbTouchesTenues(), 1);
  RelacheToucheSensitive(d, 1030, 60);
  EXPECT_TRUE(Evenements(d).empty());

  // A protected document asks, and the refused note leaves nothing held.
  ASSERT_TRUE(testsupport::ProtegeEdition(autre));
  dialogues = 0;
  RelacheToucheSensitive(autre, 1030, 64);
  EXPECT_GE(dialogues, 1);
  EXPECT_TRUE(Evenements(autre).empty());
  EXPECT_EQ(NbTouchesTenues(), 0);
  // Switched off, the reset keeps the held keys; disposing them empties the list.
  ReglagesGeneraux().ClavierSensitif = 0;
  Enfonce(autre, 64);
  RazClavierSensitif(nullptr);
  EXPECT_EQ(NbTouchesTenues(), 1);
  LibereTouchesTenues();
  EXPECT_EQ(NbTouchesTenues(), 0);
}

TEST_F(ToucheSensitive, ClosingTheDocumentForgetsItsHeldKeys) {
  DocumentPartition* d = Soixante();
  ASSERT_NE(d, nullptr);
  Enfonce(d, 60);
  Enfonce(d, 64);
  DessineNotesTenues();
  ASSERT_EQ(NbTouchesTenues(), 2);
  docs.clear();
  FermeDocument(d);
  EXPECT_EQ(NbTouchesTenues(), 0);
  DessineNotesTenues();
}

}  // namespace
