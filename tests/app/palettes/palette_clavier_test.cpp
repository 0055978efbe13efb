// The keyboard palette: its settings file, the window's layout limits, the lit keys' slots
// and their fading, and the note hooks called from another thread while the palette redraws.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/editing/SaisieNotes.h"
#include "toolkit/clock/IxelClock.h"
#include "engine/drawing/ClavierVirtuel.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/ServicesDock.h"
#include "app/shell/Shell.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/ChampsEvenement.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRegions.h"
#include "workspace/Workspace.h"

namespace {

TEST(PaletteClavier, TheSettingsFileRoundTripsAndForeignOrLaterFilesAreIgnored) {
  const ReglagesClavier r{2, 4, 1, 1, 0x123456, 0x00ABCD};
  uint8_t octets[kTailleFichierClavier];
  CodeReglagesClavier(r, octets);
  EXPECT_EQ(octets[0], 0x62);
  EXPECT_EQ(octets[1], 0x15);
  EXPECT_EQ(octets[2], 1);
  ReglagesClavier lu{};
  ASSERT_TRUE(DecodeReglagesClavier(octets, sizeof octets, &lu));
  EXPECT_EQ(lu.premiereOctave, 2);
  EXPECT_EQ(lu.nbOctaves, 4);
  EXPECT_EQ(lu.etiquettes, 1);
  EXPECT_EQ(lu.couleursPropres, 1);
  EXPECT_EQ(lu.couleur1, 0x123456);
  EXPECT_EQ(lu.couleur2, 0x00ABCD);

  struct Cas {
    size_t octet;
    uint8_t valeur;
    size_t taille;
    bool accepte;
    int16_t octave, octaves;
  } const cas[] = {
      {0, 0x63, 20, false, 0, 0},  // another magic
      {2, 2, 20, false, 0, 0},     // version 2
      {2, 1, 19, false, 0, 0},     // short
      {4, 12, 20, true, 9, 4},     // the first octave held to 9
      {6, 0, 20, true, 2, 1},      // at least one octave
      {5, 0x80, 20, true, 0, 4},   // a negative first octave: 0
  };
  for (const Cas& c : cas) {
    uint8_t b[kTailleFichierClavier];
    std::memcpy(b, octets, sizeof b);
    b[c.octet] = c.valeur;
    ReglagesClavier x{};
    EXPECT_EQ(DecodeReglagesClavier(b, c.taille, &x), c.accepte) << c.octet;
    if (!c.accepte) continue;
    EXPECT_EQ(x.premiereOctave, c.octave) << c.octet;
    EXPECT_EQ(x.nbOctaves, c.octaves) << c.octet;
  }
}

TEST(PaletteClavier, TheLayoutKeepsItsLimitsAndHidesTheOptionsWhenNarrow) {
  struct Cas {
    Rect r;
    int16_t largeur, hauteur;
    bool options;
  } const cas[] = {
      {{0, 0, 100, 300}, 380, 100, false}, {{0, 0, 50, 600}, 600, 70, true},
      {{0, 0, 400, 600}, 600, 180, true},  {{0, 0, 100, 499}, 499, 100, false},
      {{0, 0, 100, 500}, 500, 100, true},
  };
  for (const Cas& c : cas) {
    DispositionClavier d{};
    DisposeClavierRects(&c.r, true, &d);
    EXPECT_EQ(d.largeur, c.largeur) << c.r.right;
    EXPECT_EQ(d.hauteur, c.hauteur) << c.r.bottom;
    EXPECT_EQ(d.options, c.options) << c.r.right;
    EXPECT_EQ(d.items[2].top, 45);
    EXPECT_EQ(d.items[2].left, 10);
    EXPECT_EQ(d.items[2].right, c.largeur - 10);
    EXPECT_EQ(d.items[2].bottom, c.hauteur);
    EXPECT_GE(d.items[5].right, d.items[5].left);
  }
}

TEST(PaletteClavier, KeysLightWithinTheRangeFadeWithoutANoteOffAndSaturateAtAHundred) {
  Clavier c{};
  for (EtatToucheClavier& e : c.etats) e.touche = -1;
  c.premiereOctave = 9;
  c.nbOctaves = 5;
  const Rect touches{45, 10, 100, 590};
  ASSERT_TRUE(CreeRegionsClavier(&touches, 0, &c));
  EXPECT_EQ(c.nbTouches, 7) << "MIDI 108 to 114";
  EXPECT_EQ(NoteOnClavier(&c, 107, 0, 255, 0, -1, 0), -1);
  EXPECT_EQ(NoteOnClavier(&c, 115, 0, 255, 0, -1, 0), -1);
  EXPECT_EQ(NoteOnClavier(&c, 114, 0, 255, 0, -1, 0), 0);
  EXPECT_EQ(c.etats[0].touche, 6);

  // Nothing plays: a key lit at tick 1000 with a timed end fades out 30 ticks after it.
  RazTouchesClavier(&c);
  for (EtatToucheClavier& e : c.etats) e.touche = -1;
  const int16_t slot = NoteOnClavier(&c, 110, 0, 255, 0, -1, 1000);
  ASSERT_EQ(slot, 0);
  c.etats[slot].debut = 0;
  constexpr int32_t kRien = 2147483647;
  struct Pas {
    int32_t tick, etat;
  } const pas[] = {{1000, 1}, {1001, 2}, {1002, 3}, {1020, 3}, {1032, 3}, {1033, 0}};
  for (const Pas& p : pas) {
    AvanceTouchesClavier(&c, kRien, p.tick);
    EXPECT_EQ(c.etats[slot].etat, p.etat) << p.tick;
  }
  EXPECT_EQ(c.etats[slot].debut, -1) << "faded: the slot is freed by the refresh";

  for (EtatToucheClavier& e : c.etats) e.touche = -1;
  for (int i = 0; i < kEtatsClavier; ++i) ASSERT_EQ(NoteOnClavier(&c, 108, 0, 255, 0, -1, 0), i);
  testing::internal::CaptureStdout();
  EXPECT_EQ(NoteOnClavier(&c, 109, 0, 255, 0, -1, 0), kEtatsClavier);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("SetNoteOnClavierVirtuel : sturation"), std::string::npos);
  LibereRegionsClavier(&c);
}

// The sound outputs call the note hooks from their timer task: one thread lights and
// releases keys while this one redraws the open palette and takes the played notes.
TEST(PaletteClavier, NoteHooksFromAnotherThreadWhileThePaletteRedraws) {
  RessourcesApplication modeles;
  InstallShellHooks();
  EnregistrePalettes();
  OuvrePaletteId(6011);
  PaletteRecord* p = TrouvePalette(6011);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Fenetre, nullptr);
  Rect contenu{};
  GetWindowContentRect(&p->Fenetre->window, &contenu);
  EXPECT_GE(contenu.right - contenu.left, 380);
  EXPECT_GE(GetClavierPalette()->nbTouches, 12);
  std::atomic<bool> fin{false};
  std::thread sortie([&] {
    for (int i = 0; i < 2000 && !fin; ++i) {
      const int16_t n = static_cast<int16_t>(36 + i % 60);
      EngineNoteOnClavierVirtuel(-1, 0, n, 90);
      EngineNoteOffClavierVirtuel(-1, 0, n);
      if (i % 3 == 0) EngineRelacheClavierVirtuel(nullptr, -1);
    }
  });
  for (int i = 0; i < 200; ++i) {
    RedessinePalettes();
    EngineServiceAudioInterface();
  }
  fin = true;
  sortie.join();
  RelacheToutesTouchesClavier(nullptr, -1);
  RedessinePalettes();
  FermePaletteId(6011, false);
  EXPECT_EQ(p->Fenetre, nullptr);
}

// A note outside the keys lights nothing; nothing lights while the keyboard is suspended.
TEST(PaletteClavier, ANoteOutsideTheKeysOrWhileSuspendedLightsNothing) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  OuvrePaletteId(6011);
  ASSERT_NE(TrouvePalette(6011)->Fenetre, nullptr);
  const Clavier* c = GetClavierPalette();
  ASSERT_EQ(c->premiereOctave, 3);
  NoteOnClavierVirtuel(-1, nullptr, 0, 20, 100, 255, 0, false);
  for (const EtatToucheClavier& e : c->etats) EXPECT_EQ(e.touche, -1);
  NoteOnClavierVirtuel(-1, nullptr, 0, 36, 100, 255, 0, false);
  int allumees = 0;
  for (const EtatToucheClavier& e : c->etats) allumees += e.touche == 0 ? 1 : 0;
  EXPECT_EQ(allumees, 1) << "MIDI 36 is the first key";
  SuspendClavierVirtuel();
  NoteOnClavierVirtuel(-1, nullptr, 0, 40, 100, 255, 0, false);
  RepriseClavierVirtuel();
  for (const EtatToucheClavier& e : c->etats) EXPECT_NE(e.touche, 4) << "nothing while suspended";
  FermePaletteId(6011, false);
}

// A play's thread only queues its notes: the palette's keys change on the main thread's idle
// pass, which reads the palette's state (open, target, suspended) as it then is.
TEST(PaletteClavier, PlayedNotesReachTheKeysOnlyThroughTheMainThreadsIdlePass) {
  RessourcesApplication modeles;
  InstallShellHooks();
  EnregistrePalettes();
  OuvrePaletteId(6011);
  ASSERT_NE(TrouvePalette(6011)->Fenetre, nullptr);
  const Clavier* c = GetClavierPalette();
  auto allumees = [c](int16_t touche) {
    int n = 0;
    for (const EtatToucheClavier& e : c->etats) n += e.touche == touche && e.etat != 3 ? 1 : 0;
    return n;
  };
  EngineServiceAudioInterface();
  // MIDI 36 and 40 are keys 0 and 4.
  std::thread([] { EngineNoteOnClavierVirtuel(-1, 0, 36, 100); }).join();
  EXPECT_EQ(allumees(0), 0) << "the play's thread lit the palette's key";
  EngineServiceAudioInterface();
  EXPECT_EQ(allumees(0), 1) << "the idle pass lit nothing";
  // Suspended when the pass takes it, a note queued before lights nothing.
  std::thread([] { EngineNoteOnClavierVirtuel(-1, 0, 40, 100); }).join();
  SuspendClavierVirtuel();
  EngineServiceAudioInterface();
  RepriseClavierVirtuel();
  EXPECT_EQ(allumees(4), 0);
  std::thread([] { EngineRelacheClavierVirtuel(nullptr, -1); }).join();
  EXPECT_EQ(allumees(0), 1) << "the play's thread released the palette's keys";
  EngineServiceAudioInterface();
  EXPECT_EQ(allumees(0), 0);
  FermePaletteId(6011, false);
}

class AccordClavier : public ScoreFixture {};

// The chord sounding at a time: from its first note, rests left out.
TEST_F(AccordClavier, TheChordBeforeTheCursorIsFoundFromItsFirstNote) {
  MakeScore(2);
  MesuresRegulieres(2);
  constexpr int32_t q = 40320;
  PorteeHandle staff = AddStaff({{60, q}, {64, q, EvtChaine}, {67, q}, {HauteurSilence, q}, {62, q}});
  struct Cas {
    int32_t temps;
    std::vector<int16_t> hauteurs;
  } const cas[] = {
      {q - 2519, {60}},           // the end of the first note
      {q, {64, 67}},              // the chord's start
      {2 * q - 2519, {64, 67}},   // just before the cursor after the chord
      {3 * q - 1, {}},            // a rest lights nothing
      {3 * q, {62}},
      {9 * q, {}},                // past the last event
      {-1, {}},
  };
  for (const Cas& c : cas) {
    int16_t h[kEtatsClavier];
    const int16_t n = HauteursAccordAvant(staff, c.temps, h, kEtatsClavier);
    EXPECT_EQ(std::vector<int16_t>(h, h + n), c.hauteurs) << c.temps;
  }
}

// The popup offers the instruments of the staves, muted or not (a new staff's first play switch
// is off), drum kits left out.
TEST_F(AccordClavier, ThePopupOffersTheStavesInstrumentsButTheDrumKits) {
  MakeScore(1);
  std::vector<InstrumentRecord> instruments(4);  // the last one no staff's
  instruments[1].batterie = 1;
  (*score)->instruments = instruments.data();
  (*score)->instrumentCount = 4;
  PorteeHandle a = AddStaff(), b = AddStaff(), c = AddStaff();
  const struct {
    PorteeHandle staff;
    int16_t instrument;
    uint8_t joue;
  } portees[] = {{a, 0, 1}, {b, 2, 0}, {c, 1, 1}};
  for (const auto& p : portees) {
    (*p.staff)->instrument = &instruments[p.instrument];
    (*p.staff)->playbackSwitch1 = (*p.staff)->playbackSwitch2 = p.joue;
  }
  int16_t out[8];
  EXPECT_EQ(std::vector<int16_t>(out, out + InstrumentsJouesClavier(score, out, 8)), (std::vector<int16_t>{0, 2}));
  // A new staff: only its second switch is on.
  (*a)->playbackSwitch1 = 0;
  EXPECT_EQ(std::vector<int16_t>(out, out + InstrumentsJouesClavier(score, out, 8)), (std::vector<int16_t>{0, 2}));
  // The keys' sound goes to a staff with both switches on.
  EXPECT_FALSE(JoueInstrument(score, b, 2));
  (*b)->playbackSwitch1 = (*b)->playbackSwitch2 = 1;
  EXPECT_TRUE(JoueInstrument(score, b, 2));
  (*score)->instruments = nullptr;
  (*score)->instrumentCount = 0;
}

TEST(PaletteClavier, TheInstrumentPopupNamesAreCleanedAndEmptyNamesShown) {
  struct Cas {
    const char* nom;
    const char* ligne;
  } const cas[] = {{"Piano", "Piano"}, {"", "???"}, {nullptr, "???"}, {"A!(b-c/d;e<f>g", "A  b c d e f g"}};
  for (const Cas& c : cas) {
    char out[64];
    NomMenuInstrumentClavier(c.nom, out, sizeof out);
    EXPECT_STREQ(out, c.ligne);
  }
}

// A script's keyboard record: a key lit for a time or until its note-off, looked up, and its
// held and fading slots released.
TEST(PaletteClavier, AScriptKeyboardLightsLooksUpAndReleasesItsKeys) {
  Clavier c{};
  for (EtatToucheClavier& e : c.etats) e.touche = -1;
  c.premiereOctave = 4;
  c.nbOctaves = 2;
  const Rect touches{45, 10, 100, 590};
  ASSERT_TRUE(CreeRegionsClavier(&touches, 0, &c));
  EXPECT_EQ(SetNoteOnClavier(&c, 0, 47, 64, 255, 0, false, -1, 1), -1) << "below the keys";
  EXPECT_EQ(SetNoteOnClavier(&c, 0, 72, 64, 255, 0, false, -1, 1), -1) << "above the keys";
  const uint32_t avant = TickCount();
  const int16_t a = SetNoteOnClavier(&c, 2, 60, 64, 3, 0xFF00FF, false, 120, 1);
  ASSERT_EQ(a, 0);
  EXPECT_EQ(c.etats[a].touche, 12);
  EXPECT_EQ(c.etats[a].etat, 1);
  EXPECT_GE(static_cast<uint32_t>(c.etats[a].echeance), avant + 120);
  EXPECT_EQ(c.etats[a].doigt, 3);
  EXPECT_EQ(c.etats[a].couleur, 0xFF00FF);
  const int16_t b = SetNoteOnClavier(&c, 2, 60, 64, 255, 0, false, -1, 2);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(c.etats[b].echeance, 0) << "until its note-off";
  EXPECT_TRUE(IsNoteOnClavier(&c, 60));
  EXPECT_FALSE(IsNoteOnClavier(&c, 61));
  EXPECT_EQ(SetNoteOffClavier(&c, 61, false), -1);
  EXPECT_EQ(SetNoteOffClavier(&c, 60, false), 1) << "the held slots end";
  EXPECT_EQ(c.etats[a].fin, -1);
  EXPECT_EQ(c.etats[b].etat, 2) << "a plain note-off leaves the state";
  EXPECT_EQ(SetNoteOffClavier(&c, 60, false), -1) << "nothing held any more";
  EXPECT_EQ(SetNoteOffClavier(&c, 60, true), 1);
  EXPECT_EQ(c.etats[a].etat, 3);
  EXPECT_EQ(c.etats[b].etat, 3);
  for (EtatToucheClavier& e : c.etats) e.touche = -1;
  for (int i = 0; i < kEtatsClavier; ++i) ASSERT_EQ(SetNoteOnClavier(&c, 0, 50, 64, 255, 0, false, -1, 1), i);
  testing::internal::CaptureStdout();
  EXPECT_EQ(SetNoteOnClavier(&c, 0, 51, 64, 255, 0, false, -1, 1), kEtatsClavier);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("SetNoteOnClavierVirtuel : sturation"), std::string::npos);
  LibereRegionsClavier(&c);
}

// The computer keyboard's octave shift moves the key letters of the open palette by an octave.
TEST(PaletteClavier, TheComputerKeyboardsOctaveShiftMovesTheKeyLetters) {
  RessourcesApplication modeles;
  RappelsClavierVirtuel r{};
  r.toucheNote = [](int32_t note) -> char { return note == 60 ? 'q' : 0; };
  InstalleRappelsClavierVirtuel(r);
  EnregistrePalettes();
  OuvrePaletteId(6011);
  Clavier* c = GetClavierPalette();
  ASSERT_NE(c->regions, nullptr);
  auto lettre = [&] {
    for (int i = 0; i < c->nbTouches; ++i)
      if (c->etiquettes[i] == 'q') return i;
    return -1;
  };
  const int avant = lettre();
  ASSERT_GE(avant, 0);
  EtatSaisieCourant().decalageOctave = 1;
  RedisposeClavierVirtuel();
  EXPECT_EQ(lettre(), avant + 12) << "the key that plays 60 now stands an octave higher";
  EtatSaisieCourant().decalageOctave = 0;
  RedisposeClavierVirtuel();
  EXPECT_EQ(lettre(), avant);
  FermePaletteId(6011, false);
  RedisposeClavierVirtuel();  // closed: nothing
  InstalleRappelsClavierVirtuel(RappelsClavierVirtuel{});
}

// The keyboard follows the front document; a document closed while followed is forgotten, so
// the keys drawn afterwards read no freed record.
TEST(PaletteClavier, ADocumentClosedWhileFollowedIsForgotten) {
  RessourcesApplication modeles;
  const int16_t langue = testsupport::InstalleShellAnglais();
  ASSERT_GT(langue, 0);
  EnregistrePalettes();
  OuvrePaletteId(6011);
  PaletteRecord* p = TrouvePalette(6011);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Fenetre, nullptr);
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  RedessinePalettes();  // the keyboard follows d now
  FermeDocument(d);
  // The keys drawn as the window's update draws them, before any new turn of following.
  RgnHandle tout = NewRgn();
  RectRgn(tout, &p->Fenetre->window.port.portRect);
  UpdateDialog(p->Fenetre, tout);
  DisposeRgn(tout);
  FermePaletteId(6011, false);
  testsupport::DefaitMenusEtFenetres();
  CloseResFile(langue);
}

}  // namespace
