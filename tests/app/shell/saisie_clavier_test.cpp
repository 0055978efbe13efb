// Keys and MIDI notes looked up in the shortcut table: which entry a key finds, typed chords
// and the cursor advance (held open by Shift), MIDI notes from a scripted input, and the menus' key equivalents.
#include "app/editing/SaisieClavier.h"
#include "engine/playback/ActiviteMidi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/palettes/PalettesMarques.h"
#include "app/shell/CommandesEdition.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "support/SaisieClavierFixture.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "workspace/Workspace.h"

namespace {

using testsupport::Evenement;
using testsupport::Raccourci;
using testsupport::MessagesMidi;

class SaisieClavier : public testsupport::SaisieClavierFixture {};

TEST_F(SaisieClavier, AnExactModifierEntryWinsOverTheTableWideFallback) {
  // Entry 0: C alone; 1: C with Shift; 2: E with Option; 3: E alone (after it).
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 40, kC) + Raccourci("Note 62", 0x200, 41, kC) +
                    Raccourci("Note 64", 0x800, 42, kE) + Raccourci("Note 65", 0, 40, kE)));
  struct Cas {
    int16_t key, modifiers;
    bool fallback;
    int16_t entry;
  };
  for (const Cas& c : {Cas{kC, 0x200, true, 1}, Cas{kC, 0, true, 0}, Cas{kC, 0x800, true, 0},
                       Cas{kC, 0x800, false, -1}, Cas{kE, 0x800, true, 2}, Cas{kE, 0x200, true, 3},
                       Cas{kG, 0, true, -1}})
    EXPECT_EQ(ChercheRaccourciTouche(c.key, c.modifiers, c.fallback), c.entry) << c.key << " " << c.modifiers;
  EXPECT_EQ(ChercheRaccourciMidi(40), 0);
  EXPECT_EQ(ChercheRaccourciMidi(42), 2);
  EXPECT_EQ(ChercheRaccourciMidi(43), -1);
  VideRaccourcis();
  EXPECT_EQ(ChercheRaccourciTouche(kC, 0, true), -1);
  EXPECT_FALSE(TraiteToucheRaccourci(nullptr, kC << 8 | 'c', 0, false));
}

TEST_F(SaisieClavier, ThreeKeysWithinTheDelayMakeAChordThenTheCursorMovesOnByTheLongest) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC) + Raccourci("Note 64", 0, 0, kE) + Raccourci("Note 67", 0, 0, kG)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  const int32_t durees[] = {40320, 80640, 20160};
  const int16_t keys[] = {kC, kE, kG};
  for (int i = 0; i < 3; ++i) {
    SetDureeBrute(durees[i]);
    EXPECT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(keys[i] << 8), 0, false));
  }
  std::vector<Evenement> ev = Evenements(d);
  ASSERT_EQ(ev.size(), 3u);
  for (const Evenement& e : ev) EXPECT_EQ(e.start, ev[0].start);
  EXPECT_EQ(SaisieNotes().documentClavier, d);
  const int32_t avant = Curseur(d);
  TacheSaisieClavier();  // within the delay: the chord stays open
  EXPECT_EQ(Curseur(d), avant);
  DelaiEcoule();
  PostKeyEvent(kToucheShift);  // Shift held keeps it open too
  TacheSaisieClavier();
  EXPECT_EQ(Curseur(d), avant);
  PostKeyEvent(kToucheShift | 0x80);
  FlushEvents(everyEvent, 0);
  TacheSaisieClavier();
  EXPECT_EQ(Curseur(d), avant + 80640 - 1);
  EXPECT_EQ(SaisieNotes().derniereSaisie, 0u);
  EXPECT_EQ(SaisieNotes().dureeMaxEnAttente, 0);

  // Another score window in front drops a pending chord.
  ReglagesGeneraux().DelaiAvanceClavier = 30000;
  ASSERT_TRUE(TraiteToucheRaccourci(d, kC << 8, 0, false));
  const int32_t apres = Curseur(d);
  ASSERT_NE(Document(), nullptr);
  DelaiEcoule();
  TacheSaisieClavier();
  EXPECT_EQ(SaisieNotes().derniereSaisie, 0u);
  EXPECT_EQ(Curseur(d), apres);
}

// Shift counts as it was when the arrow was typed: a busy program reads the Shift release
// with the arrow, before the command runs.
TEST_F(SaisieClavier, ShiftWithAnArrowCountsAsTypedThoughAlreadyReleased) {
  ASSERT_TRUE(Table(Raccourci("Commande \"Cursor left\"", 0, 0, 123)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  SetDureeBrute(40320);
  SaisieNotes().derniereSaisie = 1;
  for (int32_t t : {0, 40320, 80640}) {
    PlaceCurseur(d, t);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
  }
  PlaceCurseur(d, 120960);
  SetKeyCodeDown(kToucheShift, false);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(123 << 8 | 0x1C), 0x200, false));
  EXPECT_EQ((*d->currentScore)->selectionStart, 40320);
  EXPECT_EQ((*d->currentScore)->selectionEnd, 120960);
  EXPECT_FALSE(IsShiftDownOrForced());
  // Without Shift the caret steps back.
  EXPECT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(123 << 8 | 0x1C), 0, false));
  EXPECT_EQ((*d->currentScore)->selectionEnd, (*d->currentScore)->selectionStart + 1);
}

// Keys read in a burst by a busy program count by the time they were typed: one typed after
// the chord delay starts a new chord though no idle turn ran, one typed within it joins it.
TEST_F(SaisieClavier, KeysCountByTheirEventTimesForTheChordDelay) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC) + Raccourci("Note 64", 0, 0, kE) + Raccourci("Note 67", 0, 0, kG)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  ReglagesGeneraux().DelaiAvanceClavier = 10;
  // Typed ahead of the clock, so that the idle turn after each key, which counts by the
  // clock, never closes the chord however slowly the test runs.
  const uint32_t t0 = TickCount() + 3600 * 60;
  EXPECT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(kC << 8), 0, false, t0));
  EXPECT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(kE << 8), 0, false, t0 + 18));
  EXPECT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(kG << 8), 0, false, t0 + 20));
  const std::vector<Evenement> ev = Evenements(d);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0], (Evenement{0, 72, 40320}));
  // E and G one chord on the second beat, in the staff's chord order.
  EXPECT_EQ(ev[1].start, 40320);
  EXPECT_EQ(ev[2].start, 40320);
  EXPECT_EQ(ev[1].pitch + ev[2].pitch, 76 + 79);
  EXPECT_EQ(SaisieNotes().derniereSaisie, t0 + 20);
}

// Sixteenths typed one after the other are beamed by beats as they go in, each beat's last
// note ending its beam, none of them joined to the next as a chord.
TEST_F(SaisieClavier, TypedSixteenthsAreBeamedByBeats) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC) + Raccourci("Note 64", 0, 0, kE) + Raccourci("Note 67", 0, 0, kG)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  SetDureeBrute(10080);
  DelaiEcoule();
  const int16_t keys[] = {kC, kE, kG, kE, kC, kE, kG, kE};
  for (int16_t k : keys) {
    ASSERT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(k << 8), 0, false));
    TacheSaisieClavier();
  }
  PorteeHandle s = (*d->currentScore)->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  std::string liens;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (ev[i].pitch >= 0) liens += (ev[i].flags & EvtChaine) ? 'C' : (ev[i].flags & EvtLigature) ? 'L' : '-';
  EXPECT_EQ(liens, "LLL-LLL-");
}

// A note longer than the bar's room (a half after three quarters of a 4/4 bar) goes into the
// bar's rest and over the bar line, as a click there puts it; the next note follows it.
TEST_F(SaisieClavier, ANoteLongerThanTheBarsRoomGoesOverTheBarLine) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  auto tape = [&](int32_t duree) {
    SetDureeBrute(duree);
    TraiteToucheRaccourci(d, static_cast<uint16_t>(kC << 8), 0, false);
    DelaiEcoule();
    TacheSaisieClavier();
  };
  for (int i = 0; i < 3; ++i) tape(40320);
  ASSERT_EQ(Evenements(d).size(), 3u);
  tape(80640);
  std::vector<Evenement> ev = Evenements(d);
  ASSERT_EQ(ev.size(), 4u) << "the half note was refused";
  EXPECT_EQ(ev.back(), (Evenement{3 * 40320, 72, 80640}));
  tape(20160);
  ev = Evenements(d);
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev.back(), (Evenement{5 * 40320, 72, 20160}));
  EXPECT_EQ(Curseur(d), 5 * 40320 + 20160 - 1);
}

// Under strict measures, the shipped setting, notes typed at a new score's caret go into its
// first staff one after the other, and the bar's measure rest gives them its room.
TEST_F(SaisieClavier, NotesTypedIntoANewScoreUnderStrictMeasures) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC)));
  SetEditeMesureStrict(true);
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  for (int i = 0; i < 3; ++i) {
    TraiteToucheRaccourci(d, static_cast<uint16_t>(kC << 8), 0, false);
    DelaiEcoule();
    TacheSaisieClavier();
  }
  EXPECT_EQ(Evenements(d), (std::vector<Evenement>{{0, 72, 40320}, {40320, 72, 40320}, {80640, 72, 40320}}));
  PorteeHandle s = (*d->currentScore)->staves[0];
  ASSERT_EQ((*s)->eventCount, 4);
  const EvenementRecord& fin = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[3];
  EXPECT_EQ(fin.pitch, HauteurSilenceMesure);
  EXPECT_EQ(fin.duration, 40320);
  EXPECT_EQ(Curseur(d), 3 * 40320 - 1);
}

// The bar commands from the caret the typed notes leave: after a full 4/4 bar it stands at
// that bar's end, so the next bar is the second (a note typed there goes at its start) and the
// previous one the first; from a bar's start the next bar is the one after it.
TEST_F(SaisieClavier, TheBarCommandsCountFromTheBarTheTypedNotesEnd) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC)));
  constexpr int32_t kMesure = 161280;
  struct Cas {
    const char* name;
    std::vector<int32_t> moves;
    int32_t caret;
  } const cas[] = {
      {"next bar", {-969}, kMesure - 2},
      {"next bar twice", {-969, -969}, 2 * kMesure - 2},
      {"previous bar", {-968}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PlaceCurseur(d, 0);
    SetDureeBrute(40320);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(kC << 8), 0, false));
      DelaiEcoule();
      TacheSaisieClavier();
    }
    ASSERT_EQ(Curseur(d), kMesure - 1) << "the caret after the bar's last note";
    for (int32_t m : c.moves) ExecuteCommandeEdition(d, m, nullptr, false, 0);
    EXPECT_EQ(Curseur(d), c.caret);
  }
  // A note typed after the next bar command goes at the second bar's start.
  DocumentPartition* d = DocumentDevant();
  PlaceCurseur(d, kMesure - 1);
  ExecuteCommandeEdition(d, -969, nullptr, false, 0);
  ASSERT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(kC << 8), 0, false));
  EXPECT_EQ(Evenements(d).back(), (Evenement{kMesure, 72, 40320}));
}

TEST_F(SaisieClavier, MidiNotesFromTheInputGoInAtTheCursor) {
  struct Cas {
    const char* name;
    bool table, dialog;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<int> pitches;  // the staff's pitches afterwards, all at one start
  };
  const std::string table = Raccourci("Commande \"Rest\"", 0, 50, kR) + Raccourci("Note 72", 0, 0, kC);
  const std::vector<Cas> cases = {
      {"note on, note off", true, false, {{0x90, 60, 100}, {0x80, 60, 0}}, {60}},
      {"two notes within the delay", true, false, {{0x90, 64, 90}, {0x91, 67, 80}, {0x90, 64, 0}}, {64, 67}},
      {"a note bound to the rest", true, false, {{0x90, 50, 70}}, {-1}},
      {"an empty table", false, false, {{0x90, 50, 70}, {0x90, 61, 70}}, {50, 61}},
      {"a dialog in front", true, true, {{0x90, 60, 100}}, {}},
      {"no outside events taken", true, false, {{0x90, 60, 100}}, {}},
  };
  for (const Cas& c : cases) {
    if (c.table)
      ASSERT_TRUE(Table(table));
    else
      VideRaccourcis();
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PlaceCurseur(d, 0);
    SaisieNotes() = EtatSaisieNotes{};
    ReglagesGeneraux().EvtOrginAutorise = std::string(c.name) == "no outside events taken" ? 0 : 1;
    OuvreEntreeMidiSaisie();
    ASSERT_NE(GetEntreeMidiSaisie(), nullptr);
    WindowPtr devant = nullptr;
    if (c.dialog) {
      Rect r{100, 100, 200, 300};
      devant = NewWindow(nullptr, &r, "Front", true, 0, kInFront, false, nullptr);
      ASSERT_NE(devant, nullptr);
    }
    for (const auto& m : c.messages) MessagesMidi().push_back(m);
    TacheSaisieClavier();
    EXPECT_TRUE(MessagesMidi().empty()) << c.name;
    std::vector<int> pitches;
    for (const Evenement& e : Evenements(d)) {
      pitches.push_back(e.pitch);
      EXPECT_EQ(e.start, 0) << c.name;
    }
    std::sort(pitches.begin(), pitches.end());
    EXPECT_EQ(pitches, c.pitches) << c.name;
    if (devant != nullptr) DisposeWindow(devant);
    FermeEntreeMidiSaisie();
  }
}

// The MIDI meter shows each note played on the input on its first channel, whatever channel
// the note came on and whatever output port the meter watches; note-offs leave the bar.
TEST_F(SaisieClavier, NotesPlayedOnTheInputRaiseTheMidiMetersFirstBar) {
  VideRaccourcis();
  ASSERT_NE(Document(), nullptr);
  SetVuMetreOuvert(true);
  SetFiltrePortVuMetre(3);
  OuvreEntreeMidiSaisie();
  ASSERT_NE(GetEntreeMidiSaisie(), nullptr);
  for (const std::vector<uint8_t>& m : std::vector<std::vector<uint8_t>>{{0x95, 60, 90}, {0x85, 60, 0}})
    MessagesMidi().push_back(m);
  TacheSaisieClavier();
  EXPECT_EQ(GetNiveauVuMetre(0), 90);
  EXPECT_EQ(GetNiveauVuMetre(5), 0);
  FermeEntreeMidiSaisie();
  SetFiltrePortVuMetre(-1);
  SetVuMetreOuvert(false);
}

TEST_F(SaisieClavier, TheInputDriverConvertsMessagesAndIsSharedWithTheRecording) {
  OuvreEntreeMidiSaisie();
  PiloteEntree* p = GetEntreeMidiSaisie();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeMidi, true), p);
  struct Cas {
    std::vector<uint8_t> bytes;
    int32_t kind;
    uint8_t channel, data1, data2;
  };
  for (const Cas& c : {Cas{{0x93, 60, 0}, 2, 3, 60, 0}, Cas{{0x80, 61, 64}, 2, 0, 61, 64},
                       Cas{{0xB2, 7, 100}, 0xB0, 2, 7, 100}, Cas{{0xF8, 0, 0}, 0, 0, 0, 0}}) {
    // A system message carries no channel.
    MessagesMidi().push_back(c.bytes);
    EvenementEntree ev{};
    ASSERT_TRUE(LitEvenementEntree(p, &ev));
    EXPECT_EQ(ev.kind, c.kind);
    EXPECT_EQ(ev.channel, c.channel);
    EXPECT_EQ(ev.data1, c.data1);
    EXPECT_EQ(ev.data2, c.data2);
    EXPECT_EQ(ev.taken, 1);
  }
  EvenementEntree ev{};
  EXPECT_FALSE(LitEvenementEntree(p, &ev));
  EXPECT_TRUE(DemarreEntree(p));
  FermeEntreeEnregistrement(p);
  // Reopened after the recording: the note entry holds a driver again.
  ReinitialiseEntreeMidiSaisie();
  EXPECT_EQ(GetEntreeMidiSaisie(), GetPiloteEntree(EntreeMidi));
  FermeEntreeMidiSaisie();
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
}

TEST_F(SaisieClavier, AProtectedDocumentAsksBeforeAMidiNote) {
  VideRaccourcis();
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  PlaceCurseur(d, 0);
  OuvreEntreeMidiSaisie();
  MessagesMidi().push_back({0x90, 60, 100});
  TacheSaisieClavier();
  EXPECT_GE(dialogues, 1);
  EXPECT_TRUE(Evenements(d).empty());
}

TEST_F(SaisieClavier, MenuItemsWithoutAKeyShowTheirShortcut) {
  // Print (menu 135 item 1) takes P; Copy (Edit item 12) keeps its own C.
  ASSERT_TRUE(Table(Raccourci("Commande \"Print\"", 0x200, 0, 35) + Raccourci("Commande \"Copy\"", 0, 0, 9)));
  MenuRef print = GetMenuHandle(135);
  ASSERT_NE(print, nullptr);
  SetItemCmd(print, 1, 0);
  AfficheRaccourcisMenus();
  int16_t cmd = 0;
  GetItemCmd(print, 1, &cmd);
  EXPECT_EQ(cmd, 'P');
  GetItemCmd(GetMenuHandle(1002), 12, &cmd);
  EXPECT_EQ(cmd, 'C');
  // Print bound to another key: the mark follows; unbound: the mark goes; Copy keeps its own.
  ASSERT_TRUE(Table(Raccourci("Commande \"Print\"", 0x200, 0, 31) + Raccourci("Commande \"Copy\"", 0, 0, 9)));
  AfficheRaccourcisMenus();
  GetItemCmd(print, 1, &cmd);
  EXPECT_EQ(cmd, 'O');
  ASSERT_TRUE(Table(Raccourci("Commande \"Copy\"", 0, 0, 9)));
  AfficheRaccourcisMenus();
  GetItemCmd(print, 1, &cmd);
  EXPECT_EQ(cmd, 0);
  GetItemCmd(GetMenuHandle(1002), 12, &cmd);
  EXPECT_EQ(cmd, 'C');
}

}  // namespace

// A MIDI note comes on an idle turn whatever port is current: it is drawn in the document's
// window, not into that port, which is current again afterwards.
TEST_F(SaisieClavier, AMidiNoteIsDrawnInItsWindowWhateverPortIsCurrent) {
  ASSERT_TRUE(Table(""));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  OuvreEntreeMidiSaisie();
  PortRecord* autre = NewOffscreenPort(400, 200, 32, 1);
  ASSERT_NE(autre, nullptr);
  for (int y = 0; y < 200; ++y) std::memset(autre->drawBase + static_cast<int64_t>(y) * autre->rowBytes, 0xFF, 400 * 4);
  SetPort(autre);
  MessagesMidi().push_back({0x90, 60, 100});
  TacheSaisieClavier();
  ASSERT_EQ(Evenements(d).size(), 1u);
  EXPECT_EQ(CurrentPort(), autre);
  int encre = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400 * 4; ++x) encre += static_cast<uint8_t>(autre->drawBase[static_cast<int64_t>(y) * autre->rowBytes + x]) != 0xFF;
  EXPECT_EQ(encre, 0) << "the note's redraw went into the current port";
  SetPort(&d->window->window.port);
  DisposePort(autre);
}

namespace {

// A mark chosen in the fingering palette is placed once its note is in the staff: each typed
// note's accent (left to the preference: below the staff, moved clear of a note under it) is
// where placing it on that note puts it, not where it was put before the note had its place.
TEST_F(SaisieClavier, APaletteMarkIsPlacedOnTheTypedNote) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC) + Raccourci("Note 64", 0, 0, kE) + Raccourci("Note 67", 0, 0, kG)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  DelaiEcoule();
  ResetMarqueDoigte();
  // A first note without a mark: the staff's first entry sets its measures up.
  ASSERT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(kC << 8), 0, false));
  TacheSaisieClavier();
  SetSymboleDoigte(94);
  PorteeHandle s = (*d->currentScore)->staves[0];
  for (int16_t k : {kC, kE, kG}) {
    ASSERT_TRUE(TraiteToucheRaccourci(d, static_cast<uint16_t>(k << 8), 0, false));
    TacheSaisieClavier();
    // The note just typed: the last one.
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
    int32_t i = (*s)->eventCount - 1;
    while (i > 0 && ev[i].pitch < 0) --i;
    const ObjetPortee* o = GetObjetSymbole(s, i);
    ASSERT_NE(o, nullptr) << k;
    const MarqueRecord* m = GetMarqueListe(o->marques, 0);
    ASSERT_NE(m, nullptr) << k;
    EXPECT_EQ(m->Type, 94);
    EXPECT_EQ(m->LockedPosition, 0);
    MarqueRecord place = *m;
    PlaceMarqueAuto(s, &ev[i], i, &place);
    EXPECT_EQ(m->YOffset, place.YOffset) << "pitch " << static_cast<int>(ev[i].pitch);
  }
  ResetMarqueDoigte();
}

}  // namespace
