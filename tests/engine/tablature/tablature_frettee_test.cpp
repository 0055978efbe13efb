// Fretted tablatures: labels of the notation modes, pitches of string and fret positions with a
// capo, short strings and natural harmonics, the free-string choice, the metrics and a mark's
// anchor on the tab, on the record of a tablature staff made as the program makes one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/layout/Zoom.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "support/ScoreHelpers.h"
#include "support/PicturesInstallees.h"
#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/menus/IxelMenus.h"
#include "engine/tablature/TablatureFretteeFixture.h"

namespace {

using namespace tablaturefrettee;

// A new tablature staff is a six-string guitar in standard tuning, its operations installed.
TEST_F(TablatureFrettee, ANewTablatureStaffIsAStandardGuitar) {
  EXPECT_EQ((*r)->stringCount, 6);
  const int16_t attendu[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(D().strings[i].pitch, attendu[i]) << i;
  EXPECT_EQ(D().fingering[0], 5);
  EXPECT_EQ(D().fingering[4], 200);
  EXPECT_NE((*r)->ops.slots[OpTabLignes], nullptr);
  EXPECT_NE((*r)->ops.slots[OpTabPlaceMarque], nullptr);
  EXPECT_NE((*r)->ops.slots[OpTabChiffrage], nullptr);
  EXPECT_NE((*r)->ops.slots[OpTabNotesSupplementaires], nullptr);
  EXPECT_EQ((*r)->ops.slots[OpTabApresMesure], nullptr) << "the one slot a fretted tab leaves empty";
  // Asking the staff's record again keeps what it holds.
  D().strings[0].pitch = 62;
  GetStaffTable(staff, 0);
  EXPECT_EQ(Frettees(GetPartStaffRecord(staff))->strings[0].pitch, 62);
}

// A tab takes its tuning from the neck table: a new record the neck of ID 0 when there is
// one, a record's tuning its neck's strings, short strings, mode and transposition.
TEST_F(TablatureFrettee, ATabTakesItsStringsFromItsNeck) {
  LibereNecks();
  NeckRecord banjo{};
  banjo.ID = 1004;
  banjo.Mode = ModeTabLettres;
  banjo.Transpose = 2;
  banjo.stringCount = 5;
  const int16_t cordes[5] = {62, 59, 55, 50, 67};
  for (int i = 0; i < 5; ++i) banjo.strings[i] = CordeNeck{cordes[i], 22, static_cast<int16_t>(i == 4 ? 5 : 0)};
  ASSERT_TRUE(AjouteNeck(&banjo));
  const int32_t hauteurAvant = GetHauteurTablature(staff, false);
  D().tuningId = 1004;
  ASSERT_TRUE(AppliqueMancheTablature(staff));
  EXPECT_EQ((*r)->stringCount, 5);
  EXPECT_EQ((*r)->notationKind, ModeTabLettres);
  EXPECT_EQ(D().transposition, 2);
  EXPECT_EQ(D().strings[4].pitch, 67);
  EXPECT_EQ(D().strings[4].firstFret, 5);
  EXPECT_EQ(D().strings[5].pitch, 0);
  EXPECT_EQ(HauteurCaseTab(r, 4, 4), -2);  // below the short string's first fret
  EXPECT_LT(GetHauteurTablature(staff, false), hauteurAvant);
  D().tuningId = 77;
  EXPECT_FALSE(AppliqueMancheTablature(staff));
  EXPECT_EQ((*r)->stringCount, 5);
  // A neck of ID 0 is what a new record starts from.
  banjo.ID = 0;
  ASSERT_TRUE(AjouteNeck(&banjo));
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeTablature, 1, false);
  ASSERT_NE(autre, nullptr);
  EXPECT_EQ((*GetPartStaffRecord(autre))->stringCount, 5);
  EXPECT_EQ(Frettees(GetPartStaffRecord(autre))->strings[4].firstFret, 5);
  LibereNecks();
}

TEST_F(TablatureFrettee, LabelsOfTheNotationModes) {
  struct Cas {
    int16_t mode;
    int16_t courses;
    int32_t fret, string;
    const char* label;
  } cas[] = {
      {ModeTabLettres, 12, 2, 8, "//c"}, {ModeTabLettres, 12, 0, 11, "5"},   {ModeTabLettres, 12, 0, 6, "a"},
      {ModeTabLettres, 12, 3, 10, "4d"}, {ModeTabLettres, 12, 9, 0, "k"},    {ModeTabDiatonique, 6, 11, 0, "6+"},
      {ModeTabDiatonique, 6, 12, 0, "7"}, {ModeTabDiatonique, 6, 4, 0, "2"}, {ModeTabDiatonique, 6, 1, 0, "0+"},
      {ModeTabEtiquettes, 6, 4, 0, "#"},  {ModeTabEtiquettes, 6, 17, 0, "14"}, {ModeTabEtiquettes, 6, 11, 0, "b"},
      {ModeTabCordes, 6, 0, 5, "4+"},     {ModeTabCordes, 7, 0, 6, "?"},      {ModeTabChiffres, 6, 12, 2, "12"},
  };
  for (const Cas& c : cas) {
    Cordes(std::vector<int16_t>(static_cast<size_t>(c.courses), 60), c.mode);
    EXPECT_EQ(Libelle(c.fret, c.string), c.label) << "mode " << c.mode << " fret " << c.fret << " string " << c.string;
  }
  // A capo of one step in mode 2 counts the labels from it.
  Cordes({64}, ModeTabDiatonique);
  D().capo = 1;
  EXPECT_EQ(Libelle(0, 0), "0");
  EXPECT_EQ(Libelle(1, 0), "0+");
}

// An event's label: "?" without a position or above fret 100, "<7>" for a harmonic, circled
// when the event carries a kind-6 mark.
TEST_F(TablatureFrettee, AnEventsLabel) {
  Cordes({64, 59, 55, 50, 45, 40});
  EvenementRecord e{};
  e.objectSlot = -1;
  auto pose = [&](int fret, int string) {
    e.secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
  };
  char t[24];
  pose(3, 1);
  LibelleTabSymbole(staff, &e, t, nullptr);
  EXPECT_STREQ(t, "3");
  pose(101, 1);
  LibelleTabSymbole(staff, &e, t, nullptr);
  EXPECT_STREQ(t, "?");
  pose(-1, -1);
  LibelleTabSymbole(staff, &e, t, nullptr);
  EXPECT_STREQ(t, "?");
  pose(7, 5);
  e.style = 2;
  LibelleTabSymbole(staff, &e, t, nullptr);
  EXPECT_STREQ(t, "7") << "no harmonics on the staff yet";
  D().harmonicsPresent = 1;
  LibelleTabSymbole(staff, &e, t, nullptr);
  EXPECT_STREQ(t, "<7>");
}

TEST_F(TablatureFrettee, PitchesOfPositionsAndPositionsOfPitches) {
  // Capo 2 on an open E: fret 0 sounds 66 and 65 has no place.
  Cordes({64});
  D().capo = 2;
  EXPECT_EQ(HauteurCordeCase(r, 0, 0), 66);
  int32_t s = 0, f = 0;
  CordeCaseHauteur(r, 65, &s, &f);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(f, -1);
  CordeCaseHauteur(r, 70, &s, &f);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(f, 4);
  // Mode 2 counts the capo in steps: 2 steps are 4 semitones.
  (*r)->notationKind = ModeTabDiatonique;
  EXPECT_EQ(HauteurCordeCase(r, 0, 0), 68);

  // A pitch two strings play goes to the lower-numbered one.
  Cordes({64, 59, 55, 50, 45, 40});
  CordeCaseHauteur(r, 64, &s, &f);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(f, 0);
  CordeCaseHauteur(r, 62, &s, &f);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(f, 3);
  CordeCaseHauteur(r, 39, &s, &f);
  EXPECT_EQ(s, -1) << "below the lowest string";

  // The validating form, and a short string starting at the fifth fret.
  D().strings[5].firstFret = 5;
  struct Cas {
    int32_t fret, string, pitch;
  } cas[] = {{0, -1, -2}, {0, 6, -2}, {3, 5, -2}, {0, 5, 40}, {7, 5, 42}, {3, 2, 58}};
  for (const Cas& c : cas) EXPECT_EQ(HauteurCaseTab(r, c.fret, c.string), c.pitch) << c.fret << " on " << c.string;
  (*r)->notationKind = ModeTabCordes;
  EXPECT_EQ(HauteurCaseTab(r, 7, 2), 55) << "a string label sounds its open string";
}

// The tuning the exports write: each string's open pitch (12 above, as the writers take it), the
// capo left out; -1 for a string the part does not have.
TEST_F(TablatureFrettee, TheTuningOfTheExportsIsTheOpenStringsWithoutTheCapo) {
  Cordes({67, 60, 64, 69});  // a re-entrant ukulele, first line down
  D().capo = 2;
  const int32_t attendu[5] = {67 + 12, 60 + 12, 64 + 12, 69 + 12, -1};
  for (int16_t k = 0; k < 5; ++k) EXPECT_EQ(GetHauteurCordeTablature(staff, k), attendu[k]) << k;
}

TEST_F(TablatureFrettee, NaturalHarmonics) {
  Cordes({64, 59, 55, 50, 45, 40});
  EXPECT_EQ(HauteurFlageolet(r, 7, 5), 59);
  EXPECT_EQ(HauteurFlageolet(r, 12, 5), 52);
  EXPECT_EQ(HauteurFlageolet(r, 6, 5), -1);
  EXPECT_EQ(FretFlageolet(40, 59), 7);
  EXPECT_EQ(FretFlageolet(40, 52), 12);
  EXPECT_EQ(FretFlageolet(40, 44), 4);
  EXPECT_EQ(FretFlageolet(40, 41), -1);
}

// The next free string wraps from the last string to the first and skips busy ones.
TEST_F(TablatureFrettee, TheNextFreeStringWrapsAndSkipsBusyStrings) {
  Cordes({64, 59, 55, 50, 45, 40});
  uint8_t busy[kCordesFretteesMax] = {};
  int32_t s = -1, f = -1;
  ASSERT_TRUE(ChoisitCordeLibre(r, 64, false, 5, &s, &f, false, busy));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(busy[0], 1);
  ASSERT_TRUE(ChoisitCordeLibre(r, 64, false, 5, &s, &f, false, busy));
  EXPECT_EQ(s, 1) << "string 0 is busy";
  EXPECT_EQ(f, 5);
  // Every string that plays 64 busy, or none that plays it.
  for (uint8_t& b : busy) b = 1;
  busy[5] = 0;
  EXPECT_FALSE(ChoisitCordeLibre(r, 64, false, 0, &s, &f, false, busy)) << "the low E's 24 frets end at 63";
  // A capo sets the lowest fret allowed.
  Cordes({64, 59});
  D().capo = 2;
  uint8_t libres[kCordesFretteesMax] = {};
  ASSERT_TRUE(ChoisitCordeLibre(r, 64, false, 1, &s, &f, false, libres));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(f, 5);
  EXPECT_TRUE(AccepteNoteAccordTab(1, 2));
  EXPECT_FALSE(AccepteNoteAccordTab(2, 2)) << "two notes of a chord on one string";
}

namespace {
int16_t Octets(int32_t string, int32_t fret) { return static_cast<int16_t>((fret & 0xFF) | ((string & 0xFF) << 8)); }
int32_t CordeDe(const EvenementRecord* ev) { return static_cast<int8_t>(static_cast<uint16_t>(ev->secondLink) >> 8); }
int32_t CaseDe(const EvenementRecord* ev) { return static_cast<int8_t>(ev->secondLink & 0xFF); }
}  // namespace

// A pasted note keeps a position that plays its pitch and takes a new one that does otherwise.
TEST_F(TablatureFrettee, APastedNoteTakesAPositionThatPlaysItsPitch) {
  Cordes({64, 59, 55, 50, 45, 40});
  testsupport::AjouteNotesGravees(staff, {{64, testsupport::kNoire}, {67, testsupport::kNoire}});
  EvenementPartie(staff, 0)->secondLink = Octets(1, 5);
  EvenementPartie(staff, 1)->secondLink = Octets(1, 5);
  VerifieCordeCollee(staff, 0);
  EXPECT_EQ(CordeDe(EvenementPartie(staff, 0)), 1);
  EXPECT_EQ(CaseDe(EvenementPartie(staff, 0)), 5);
  VerifieCordeCollee(staff, 1);
  const EvenementRecord* ev = EvenementPartie(staff, 1);
  ASSERT_GE(CordeDe(ev), 0);
  ASSERT_GE(CaseDe(ev), 0);
  EXPECT_EQ(HauteurCordeCase(r, CordeDe(ev), CaseDe(ev)), 67);
}

// An inserted note takes its string; the notes of its chord on that string or already marked
// go, the note before the chord stays, and the index returned follows the deletions.
TEST_F(TablatureFrettee, AnInsertedNoteRemovesTheChordNotesItsStringRefuses) {
  using testsupport::kNoire;
  Cordes({64, 59, 55, 50, 45, 40});
  testsupport::AjouteNotesGravees(staff, {{62, kNoire}, {64, kNoire, EvtChaine}, {60, kNoire, EvtChaine},
                                          {64, kNoire, EvtChaine}, {50, kNoire}});
  const int16_t positions[] = {Octets(1, 3), Octets(0, 0), Octets(1, 1), Octets(1, 5), Octets(3, 0)};
  for (int32_t k = 0; k < 5; ++k) EvenementPartie(staff, k)->secondLink = positions[k];
  EvenementPartie(staff, 4)->marks |= MarqueASupprimer;
  EXPECT_EQ(ChoisitCordeInseree(staff, 3, 1, 5, true), 2) << "the chord's note on string 1 before it goes";
  int32_t notes = 0;
  for (int32_t k = 0; k < (*staff)->eventCount; ++k) notes += EvenementPartie(staff, k)->pitch >= 0;
  ASSERT_EQ(notes, 3) << "a rest may fill the bar";
  EXPECT_EQ(EvenementPartie(staff, 0)->pitch, 62) << "the note before the chord is not part of it";
  EXPECT_EQ(EvenementPartie(staff, 1)->pitch, 64);
  const EvenementRecord* ev = EvenementPartie(staff, 2);
  EXPECT_EQ(CordeDe(ev), 1);
  EXPECT_EQ(CaseDe(ev), 5);
  EXPECT_TRUE(ev->flags & DrapeauAffichageTablature);
  EXPECT_EQ(ChoisitCordeInseree(staff, 2, 1, 5, false), 2);
  EXPECT_FALSE(EvenementPartie(staff, 2)->flags & DrapeauAffichageTablature);
}

// The view y of a string's line.
int32_t YCorde(PorteeHandle staff, TablatureRecord** r, int32_t string) {
  return (*staff)->metriquesVue.bande.top + (*r)->pointExtra + static_cast<int32_t>(static_cast<float>(string) * (*r)->pointScale);
}

// A click on the strings of a tab-only staff gives the palette's fret on the string under it,
// which becomes the palette's string; the note is placed there.
TEST_F(TablatureFrettee, AClickOnTheStringsEntersThePalettesFretOnThatString) {
  Cordes({64, 59, 55, 50, 45, 40});
  (*r)->flags &= static_cast<uint8_t>(~DrapeauTablatureNotation);
  ASSERT_NE((*staff)->ops.hauteurAPosition, nullptr);
  struct Cas {
    int32_t fret, string, pitch;
  } cas[] = {{0, 3, 50}, {2, 1, 61}, {5, 5, 45}, {0, 0, 64}};
  for (const Cas& c : cas) {
    SetPosCaseTablature(static_cast<int16_t>(c.fret));
    SetCordeCaseTablature(-1);
    EvenementRecord ev{};
    ev.pitch = 60;
    const int32_t y = YCorde(staff, r, c.string) + 2;
    EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 40, y, 0, &ev, true), c.pitch) << c.string << " " << c.fret;
    EXPECT_EQ(ev.pitch, c.pitch);
    EXPECT_EQ(GetPosCordeTablature(), c.string);
    EXPECT_EQ(ev.secondLink, static_cast<int16_t>(c.fret | (c.string << 8))) << "on the string clicked";
  }
  // Above the first line or below the last: no string, no pitch, the event untouched.
  for (int32_t y : {YCorde(staff, r, 0) - 8, YCorde(staff, r, 5) + 8}) {
    EvenementRecord ev{};
    ev.pitch = 60;
    EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 40, y, 0, &ev, true), -2) << y;
    EXPECT_EQ(ev.pitch, 60);
    EXPECT_EQ(ev.secondLink, 0);
  }
  // A short string starting at fret 5 has no fret 2.
  D().strings[4].firstFret = 5;
  SetPosCaseTablature(2);
  EvenementRecord ev{};
  EXPECT_EQ(SaisieTablatureAuPoint(staff, YCorde(staff, r, 4), &ev), -2);
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
}

struct ScriptCases {
  std::vector<std::string> items;
  std::vector<bool> enabled, checked;
  int16_t sousPointeur = 0;
  std::string choix;  // the item answered, by its text; "" dismisses
  int appels = 0;
};

int32_t RepondMenuCases(MenuRef menu, int16_t, int16_t, int16_t item, void* user) {
  auto* s = static_cast<ScriptCases*>(user);
  ++s->appels;
  s->sousPointeur = item;
  s->items.clear();
  s->enabled.clear();
  s->checked.clear();
  int16_t answer = 0;
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char t[256];
    GetMenuItemTextUTF8(menu, i, t, sizeof t);
    s->items.push_back(t);
    s->enabled.push_back(IsMenuItemEnabled(menu, i));
    s->checked.push_back(IsItemChecked(menu, i));
    if (answer == 0 && !s->choix.empty() && s->choix == t) answer = i;
  }
  return answer == 0 ? 0 : (static_cast<int32_t>(GetMenuID(menu)) << 16) | answer;
}

// The fret menu on a note of a guitar tab: its items, the current fret under the pointer,
// and what each kind of item does to the note and the palette.
TEST_F(TablatureFrettee, TheFretMenuListsAndAppliesPositions) {
  RessourcesApplication res;
  Cordes({64, 59, 55, 50, 45, 40});
  ASSERT_TRUE(InsereEvenement(staff, 0));
  auto note = [&]() -> EvenementRecord& { return *EvenementPartie(staff, 0); };
  auto remet = [&]() {
    note().pitch = 64;
    note().duration = 10080;
    note().style = 0;
    note().flags = 0;
    note().secondLink = static_cast<int16_t>(0 | (0 << 8));  // open high E
  };
  ScriptCases script;
  SetPopupScript(RepondMenuCases, &script);
  auto menu = [&](int32_t string, int32_t n, const std::string& choix) {
    script.choix = choix;
    EvenementRecord copie = n >= 0 ? note() : EvenementRecord{};
    return (*staff)->ops.menuSymbole(staff, 40, YCorde(staff, r, string), n, 0, &copie, nullptr, nullptr, false);
  };
  remet();
  menu(0, 0, "");
  ASSERT_EQ(script.appels, 1);
  ASSERT_GE(script.items.size(), 28u);
  EXPECT_EQ(script.items[0], "Next position");
  EXPECT_TRUE(script.enabled[0]);
  EXPECT_EQ(script.items[1], "Apply this position to the selection");
  EXPECT_FALSE(script.enabled[1]) << "nothing selected";
  EXPECT_EQ(script.items[2], "-") << "a tablature staff has no fixed positions";
  EXPECT_EQ(script.items[3], "Natural harmonic");
  EXPECT_FALSE(script.checked[3]);
  EXPECT_EQ(script.items[4], "0");
  EXPECT_EQ(script.items[5], "1");
  EXPECT_EQ(script.items[27], "23");
  EXPECT_EQ(script.sousPointeur, 5) << "the note's fret 0 under the pointer";
  // The other strings that play 64, each once, the low E's 24 frets ending at 63.
  const std::vector<std::string> autres(script.items.begin() + 28, script.items.end());
  EXPECT_EQ(autres, (std::vector<std::string>{"String 2, fret 5", "String 3, fret 9", "String 4, fret 14",
                                               "String 5, fret 19"}));

  struct Cas {
    int32_t string;
    const char* choix;
    int32_t pitch, noteString, fret, style;
  } cas[] = {
      {1, "7", 66, 1, 7, 0},                    // a fret on the string clicked
      {0, "String 3, fret 9", 64, 2, 9, 0},     // the same pitch elsewhere
      {0, "Next position", 64, 1, 5, 0},     // the next string after its own that plays it
      {0, "Natural harmonic", 64, 0, 0, 2},     // its kind only; the fingering places it again
      {0, "", 64, 0, 0, 0},                     // dismissed
  };
  for (const Cas& c : cas) {
    remet();
    SetPosCaseTablature(0);
    EXPECT_EQ(menu(c.string, 0, c.choix), 1) << c.choix << ": a clicked note is done with";
    EXPECT_EQ(note().pitch, c.pitch) << c.choix;
    EXPECT_EQ(note().secondLink, static_cast<int16_t>(c.fret | (c.noteString << 8))) << c.choix;
    EXPECT_EQ(note().style, c.style) << c.choix;
    EXPECT_EQ(note().flags & 0x20, 0) << "never fixed on a tablature staff";
  }
  EXPECT_EQ(D().harmonicsPresent, 1);
  // Without a note the chosen fret goes to the palette and the caller enters the note.
  remet();
  EXPECT_EQ(menu(2, -1, "3"), 0);
  EXPECT_EQ(GetPosCaseTablature(), 3);
  EXPECT_EQ(GetPosCordeTablature(), 2);
  EXPECT_FALSE(script.enabled[0]) << "no note to re-string";
  // Above the first line: no menu.
  script.appels = 0;
  script.choix = "";
  EvenementRecord copie = note();
  EXPECT_EQ((*staff)->ops.menuSymbole(staff, 40, YCorde(staff, r, 0) - 9, 0, 0, &copie, nullptr, nullptr, false), 1);
  EXPECT_EQ(script.appels, 0);
  SetPopupScript(nullptr, nullptr);
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
}

// On a notation staff with its tab below, a position chosen in the menu is fixed, and the
// fixed-position item clears it again.
TEST(TablatureFretteeMenu, OnANotationStaffAChosenPositionIsFixed) {
  RessourcesApplication res;
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  SetZoomResolution(72);
  PartitionHandle score = NouvellePartition(nullptr);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  ASSERT_NE(GetStaffTable(staff, PartieFrettee), nullptr);
  TablatureRecord** r = GetPartStaffRecord(staff);
  ASSERT_NE(Frettees(r), nullptr);
  ASSERT_TRUE(InsereEvenement(staff, 0));
  EvenementRecord* e = EvenementPartie(staff, 0);
  e->pitch = 59;
  e->duration = 10080;
  e->secondLink = static_cast<int16_t>(0 | (1 << 8));
  ScriptCases script;
  SetPopupScript(RepondMenuCases, &script);
  script.choix = "String 3, fret 4";
  drawingtest::WhitePort port(100, 100);  // labels are measured in a port
  // The notes' hit test does not see the tab: the note is found by its label on the string.
  EvenementRecord autre{};
  EXPECT_EQ(MenuCaseTablature(staff, GetXEvenement(staff, 0) + 1, YCorde(staff, r, 1), -1, &autre), 0);
  e = EvenementPartie(staff, 0);
  EXPECT_EQ(e->secondLink, static_cast<int16_t>(4 | (2 << 8)));
  EXPECT_EQ(e->flags & 0x20, 0x20) << "fixed where the menu put it";
  EXPECT_EQ(autre.pitch, 0) << "the caller's copy is of another event";
  ASSERT_GE(script.items.size(), 1u);
  EXPECT_TRUE(script.enabled[0]) << "a note was clicked";
  EvenementRecord copie = *e;
  script.choix = "String 2, fret 0";
  EXPECT_EQ(MenuCaseTablature(staff, 40, YCorde(staff, r, 2), 0, &copie), 0);
  e = EvenementPartie(staff, 0);
  EXPECT_EQ(e->secondLink, static_cast<int16_t>(0 | (1 << 8)));
  EXPECT_EQ(copie.secondLink, e->secondLink) << "the caller's copy follows";
  ASSERT_GE(script.items.size(), 3u);
  EXPECT_EQ(script.items[2], "Fixed position");
  script.choix = "Fixed position";
  (*r)->upToDate = 1;
  MenuCaseTablature(staff, 40, YCorde(staff, r, 2), 0, &copie);
  EXPECT_EQ(EvenementPartie(staff, 0)->flags & 0x20, 0);
  EXPECT_EQ((*r)->upToDate, 0) << "a new fingering is asked for";
  SetPopupScript(nullptr, nullptr);
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
  LiberePartition(score);
  InstalleObservateurs(avant);
}

TEST_F(TablatureFrettee, MetricsFollowTheTextSizeAndTheMode) {
  Cordes({64, 59, 55, 50, 45, 40});
  D().textSize = 0;
  CalculeMetriquesTablature(staff);
  EXPECT_FLOAT_EQ((*r)->screenScale, 13.0f);
  EXPECT_EQ((*r)->screenValue, 65);
  EXPECT_EQ(GetHauteurTablature(staff, false), 65);
  EXPECT_EQ(GetHauteurTablature(staff, true), 71);
  D().textSize = 9;
  SetZoomResolution(144);
  CalculeMetriquesTablature(staff);
  EXPECT_FLOAT_EQ((*r)->screenScale, 20.0f);
  SetZoomResolution(72);
  Cordes({64, 59, 55, 50, 45, 40}, ModeTabCordes);
  EXPECT_EQ((*r)->screenValue, 0);
  EXPECT_EQ(LignesTablature(r), 1);
  EXPECT_EQ(GetHauteurTablature(staff, false), 0);
  Cordes(std::vector<int16_t>(12, 60), ModeTabLettres);
  EXPECT_EQ(LignesTablature(r), 6) << "a 12-course lute draws six lines";
}

// A mark at origin 0 stands half the label's width right, half a spacing up and 6 points
// higher; at origin 128 above the first line whatever the event's string.
TEST_F(TablatureFrettee, AMarksAnchorOnTheTab) {
  Cordes({64, 59, 55, 50, 45, 40});
  D().textSize = 0;
  CalculeMetriquesTablature(staff);
  EvenementRecord e{};
  e.objectSlot = -1;
  e.pitch = 59;
  e.secondLink = static_cast<int16_t>(0 | (1 << 8));
  MarqueRecord m{};
  m.Origin = 0;
  drawingtest::WhitePort port(100, 100);  // the label is measured in a port
  int32_t x = 100, y = 9999;
  PlaceMarqueTabSymbole(1, staff, &e, &m, &x, &y);
  EXPECT_GT(x, 100);
  EXPECT_LE(x, 100 + 6) << "half a single figure's width";
  const int32_t premiere = (*staff)->frame.top + (*r)->screenExtra;
  EXPECT_EQ(y, static_cast<int32_t>(static_cast<float>(premiere + 13) - 6.5f) - 6) << "from the second line";
  m.Origin = 128;
  m.YOffsetTablature = -3;
  x = 100;
  y = 200;
  PlaceMarqueTabSymbole(1, staff, &e, &m, &x, &y);
  EXPECT_EQ(y, static_cast<int32_t>(static_cast<float>(premiere) - 6.5f) - 3);
}

// The rectangle of an event's label (slot 20, view units): a note's on its string, one spacing
// high; a rest's only with the rests' values shown, taller for each flag of its value; none
// without an event. The tablature staff's symbol rectangles are these.
TEST_F(TablatureFrettee, AnEventsLabelRectangle) {
  Cordes({64, 59, 55, 50, 45, 40});
  D().textSize = 0;
  testsupport::AjouteNotesGravees(staff, {{59, testsupport::kCroche}, {-1, testsupport::kCroche}, {-1, testsupport::kDouble}});
  EvenementPartie(staff, 0)->secondLink = static_cast<int16_t>(0 | (1 << 8));
  InstallePartiePortee(staff, 0);
  drawingtest::WhitePort port(100, 100);  // the label is measured in a port
  CalculeMetriquesTablature(staff);
  const float e = (*r)->pointScale;
  const float ligne = static_cast<float>(GetYTabSymbole(staff, EvenementPartie(staff, 0), true));
  LongRect note{}, silence{}, double_{};
  ASSERT_TRUE(GetRectTabSymbole(staff, 0, &note));
  EXPECT_NEAR(note.top, ligne - e / 2, 1);
  EXPECT_NEAR(note.bottom, ligne + e / 2, 1);
  EXPECT_GT(note.right, note.left) << "the figure's width";
  ASSERT_NE((*staff)->ops.rectSymbole, nullptr);
  LongRect parPortee{};
  (*staff)->ops.rectSymbole(staff, 0, &parPortee, 0);
  EXPECT_EQ(parPortee.top, note.top);
  EXPECT_EQ(parPortee.right, note.right);
  ASSERT_TRUE(GetRectTabSymbole(staff, 1, &silence));
  EXPECT_EQ(silence.top, -1) << "a rest's value is not on the tab";
  (*r)->flags |= 0x10;
  ASSERT_TRUE(GetRectTabSymbole(staff, 1, &silence));
  ASSERT_TRUE(GetRectTabSymbole(staff, 2, &double_));
  EXPECT_GT(silence.bottom, silence.top);
  EXPECT_EQ(silence.bottom, double_.bottom);
  EXPECT_LT(double_.top, silence.top) << "a sixteenth's flags reach higher";
  EXPECT_GT(double_.right - double_.left, silence.right - silence.left);
  EXPECT_FALSE(GetRectTabSymbole(staff, 3, &note));
  EXPECT_EQ(note.left, -1);
}

// The extra-note lists of a note (its grace notes, before and after it): before, the labels of
// the note's fret plus each offset in the notation mode (mode 4: the string playing the pitch),
// joined by ","; after, the decimals of the frets. Nothing without extra notes or for a rest.
TEST_F(TablatureFrettee, TheExtraNoteListsOfANote) {
  Cordes({64, 59, 55, 50, 45, 40});
  testsupport::AjouteNotesGravees(staff, {{64, testsupport::kNoire}, {-1, testsupport::kNoire}});
  EvenementPartie(staff, 0)->secondLink = static_cast<int16_t>(5 | (1 << 8));  // fret 5 on the B string
  auto textes = [&](int32_t n) {
    char avant[128], apres[128];
    TexteNotesSupplementairesTab(staff, n, false, avant, sizeof avant, nullptr);
    TexteNotesSupplementairesTab(staff, n, true, apres, sizeof apres, nullptr);
    return std::string(avant) + "|" + apres;
  };
  EXPECT_EQ(textes(0), "|") << "no extra notes";
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 0), 0);
  const struct {
    bool apres;
    int8_t ecart;
  } graces[] = {{false, -2}, {false, 3}, {true, 2}, {true, -5}};
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  for (size_t i = 0; i < std::size(graces); ++i) {
    AppogiaturesEcrites(o)[i].used = 1;
    AppogiaturesEcrites(o)[i].IsAfter = graces[i].apres ? 1 : 0;
    AppogiaturesEcrites(o)[i].PitchOffset = graces[i].ecart;
  }
  const struct {
    int16_t mode;
    const char* attendu;
  } cas[] = {{ModeTabChiffres, "3,8|7,0"}, {ModeTabLettres, "d,i|7,0"}, {ModeTabCordes, "1,0|7,0"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mode);
    (*r)->notationKind = c.mode;
    EXPECT_EQ(textes(0), c.attendu);
  }
  EXPECT_EQ(textes(1), "|") << "a rest";
  // A grace note below the nut reads "?".
  (*r)->notationKind = ModeTabChiffres;
  AppogiaturesEcrites(GetObjetSymbole(staff, 0))[0].PitchOffset = -7;
  EXPECT_EQ(textes(0), "?,8|7,0");
}

// A treble staff given a fretted tab above another staff: its band grows, the score asks for
// its layout again, and then the tab's last line lies above the next staff.
TEST(TablatureFretteeVue, TheTabHasRoomAboveTheNextStaff) {
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle haut = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 700, 400);
  const int32_t avantBas = (*bas)->metriquesVue.bande.top;
  (*score)->recalcPending = 0;
  ASSERT_NE(GetStaffTable(haut, 0), nullptr);
  EXPECT_NE((*score)->recalcPending & RecalculHorizontal, 0);
  RecalculePartition(score, (*score)->recalcPending);
  TablatureRecord** r = GetPartStaffRecord(haut);
  const int32_t derniere = (*haut)->metriquesVue.bande.top + (*r)->pointExtra + (*r)->pointValue;
  EXPECT_LT(derniere, (*bas)->metriquesVue.bande.top);
  EXPECT_GT((*bas)->metriquesVue.bande.top, avantBas);
  testsupport::LiberePartitionGravee(doc);
  InstalleObservateurs(avant);
}

// A tablature staff draws a rest's value one spacing below its first line only when it shows
// the values of rests, and a one-measure repeat sign about the middle of its strings.
TEST(TablatureFretteeVue, ARestsValueAndARepeatSignOnTheTab) {
  const CablageDessin cablage;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTablature, ClefSol, false);
  TablatureRecord** r = GetPartStaffRecord(staff);
  ASSERT_NE(Frettees(r), nullptr);
  Frettees(r)->showTAB = 0;
  Frettees(r)->showTuningNames = 0;
  // Bar 1: a half rest then a note; bar 2: a one-measure repeat.
  testsupport::AjouteNotesGravees(staff, {{-1, testsupport::kBlanche}, {64, testsupport::kBlanche}, {-3, 161280}});
  EvenementPartie(staff, 1)->secondLink = static_cast<int16_t>(0);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 700, 300);
  auto dessine = [&](uint8_t flags, drawingtest::WhitePort& port) {
    r = GetPartStaffRecord(staff);
    (*r)->flags = flags;
    const Rect tout{0, 0, 300, 700};
    DrawScoreView(doc, port.get(), &tout);
  };
  r = GetPartStaffRecord(staff);
  const int16_t premiere = static_cast<int16_t>((*staff)->frame.top + (*r)->screenExtra);
  // About the second line: the rest's symbol, one spacing below the first line.
  const Rect silence{static_cast<int16_t>(premiere + 2), 0, static_cast<int16_t>(premiere + 24), 700};
  drawingtest::WhitePort sans(700, 300), avec(700, 300);
  dessine(0, sans);
  dessine(0x10, avec);
  int ajout = 0;
  for (int16_t y = silence.top; y < silence.bottom; ++y)
    for (int16_t x = silence.left; x < silence.right; ++x)
      ajout += (reinterpret_cast<const uint32_t*>(avec->drawBase + static_cast<int64_t>(y) * avec->rowBytes)[x] & 0xFFFFFF) !=
               (reinterpret_cast<const uint32_t*>(sans->drawBase + static_cast<int64_t>(y) * sans->rowBytes)[x] & 0xFFFFFF);
  EXPECT_GT(ajout, 4) << "the half rest's symbol, only with the rests' values";
  // The repeat sign in bar 2, about the middle of the six strings.
  const int16_t milieu = static_cast<int16_t>(premiere + 3 * 13);
  const int16_t debut2 = static_cast<int16_t>(GetXDebutNotesMesureVue(doc, 1)), fin2 = static_cast<int16_t>(GetXFinMesureVue(doc, 1));
  int signe = 0;
  for (int16_t y = static_cast<int16_t>(milieu - 16); y < milieu + 16; ++y) {
    const int k = (y - premiere) % 13;
    if (k <= 1 || k == 12) continue;  // the string lines
    signe += sans.Ink(Rect{y, static_cast<int16_t>(debut2 + 4), static_cast<int16_t>(y + 1), static_cast<int16_t>(fin2 - 4)});
  }
  EXPECT_GT(signe, 20) << "the repeat sign between the strings";
  testsupport::LiberePartitionGravee(doc);
}

// The start of a line draws the tab's letters T, A, B and its strings' names left of the
// notes, inside the tab, and nothing there once both are switched off.
TEST(TablatureFretteeVue, ALineStartsWithTheLettersAndTheStringsNames) {
  const CablageDessin cablage;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 600, 300);
  DonneesFrettees* d = Frettees(GetPartStaffRecord(staff));
  ASSERT_EQ(d->showTAB, 1);
  ASSERT_EQ(d->showTuningNames, 1);
  auto dessine = [&](drawingtest::WhitePort& port) {
    const Rect tout{0, 0, 300, 600};
    DrawScoreView(doc, port.get(), &tout);
  };
  drawingtest::WhitePort avec(600, 300), sans(600, 300);
  dessine(avec);
  d = Frettees(GetPartStaffRecord(staff));
  d->showTAB = 0;
  d->showTuningNames = 0;
  dessine(sans);
  TablatureRecord** r = GetPartStaffRecord(staff);
  const int32_t haut = (*staff)->metriquesVue.bande.top + (*r)->pointExtra;
  Rect boite{32767, 32767, -32768, -32768};
  int32_t differences = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x) {
      auto px = [&](drawingtest::WhitePort& p) {
        return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
      };
      if (px(avec) == px(sans)) continue;
      ++differences;
      boite.left = std::min<int16_t>(boite.left, static_cast<int16_t>(x));
      boite.top = std::min<int16_t>(boite.top, static_cast<int16_t>(y));
      boite.right = std::max<int16_t>(boite.right, static_cast<int16_t>(x + 1));
      boite.bottom = std::max<int16_t>(boite.bottom, static_cast<int16_t>(y + 1));
    }
  EXPECT_GT(differences, 60) << "letters and six names";
  // Within the tab's height, from half a spacing above its first line, left of the first bar.
  EXPECT_GE(boite.top, haut - 13);
  EXPECT_LE(boite.bottom, haut + 5 * 13 + 13);
  EXPECT_LT(boite.right, 200);
  // "Capo 2" only when the capo is shown and not 0.
  auto pixelsDifferents = [&](drawingtest::WhitePort& a, drawingtest::WhitePort& b) {
    int32_t n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 600; ++x)
        n += (reinterpret_cast<const uint32_t*>(a->drawBase + static_cast<int64_t>(y) * a->rowBytes)[x] & 0xFFFFFF) !=
             (reinterpret_cast<const uint32_t*>(b->drawBase + static_cast<int64_t>(y) * b->rowBytes)[x] & 0xFFFFFF);
    return n;
  };
  struct Cas {
    uint8_t montre;
    int16_t capo;
    bool dessine;
  } cas[] = {{1, 2, true}, {0, 2, false}, {1, 0, false}};
  for (const Cas& c : cas) {
    r = GetPartStaffRecord(staff);
    (*r)->affichage.capo = c.montre;
    Frettees(r)->capo = c.capo;
    drawingtest::WhitePort capo(600, 300);
    dessine(capo);
    EXPECT_EQ(pixelsDifferents(capo, sans) > 20, c.dessine) << int(c.montre) << " " << c.capo;
  }
  testsupport::LiberePartitionGravee(doc);
}

// The feedback of an entry: the palette's fret drawn on the string under the pointer, "<?>"
// for a harmonic; nothing off the strings or for a rest.
TEST(TablatureFretteeVue, TheEntryFeedbackDrawsThePalettesFretOnThePointersString) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 600, 300);
  TablatureRecord** r = GetPartStaffRecord(staff);
  ASSERT_NE((*r)->ops.slots[OpTabRetourSaisie], nullptr);
  const int32_t e = static_cast<int32_t>((*r)->pointScale);
  auto retour = [&](drawingtest::WhitePort& port, int32_t y, const EvenementRecord& ev) {
    SetPort(port.get());
    return (*r)->ops.slots[OpTabRetourSaisie](reinterpret_cast<intptr_t>(staff), PointTablature(300, y),
                                              reinterpret_cast<intptr_t>(&ev), 0, 0, 0, 0);
  };
  const int32_t y3 = YCorde(staff, r, 3);
  EvenementRecord note{};
  note.pitch = 60;
  SetPosCaseTablature(7);
  drawingtest::WhitePort sept(600, 300);
  EXPECT_EQ(retour(sept, y3 + 1, note), 3);
  Rect boite{};
  const Rect droite{0, 290, 300, 600};
  EXPECT_GT(sept.Ink(droite, &boite), 5);
  // Centred on the fourth line, within half a spacing.
  EXPECT_LE(std::abs((boite.top + boite.bottom) / 2 - y3), e / 2) << boite.top << " " << boite.bottom;
  EXPECT_GE(boite.left, 299);
  // A harmonic entry is wider than the single figure.
  Frettees(r)->harmonicsPresent = 1;
  note.style = 2;
  drawingtest::WhitePort harmonique(600, 300);
  EXPECT_EQ(retour(harmonique, y3 + 1, note), 3);
  Rect large{};
  harmonique.Ink(droite, &large);
  EXPECT_GT(large.right - large.left, boite.right - boite.left);
  // Above the first line: nothing.
  drawingtest::WhitePort rien(600, 300);
  EXPECT_EQ(retour(rien, YCorde(staff, r, 0) - 2 * e, note), -1);
  EXPECT_EQ(rien.Ink(Rect{0, 0, 300, 600}), 0);
  // A rest: its value symbol at the pointer, about the second line, on no string.
  EvenementRecord silence{};
  silence.pitch = -1;
  silence.duration = 40320;
  drawingtest::WhitePort pause(600, 300);
  EXPECT_EQ(retour(pause, y3, silence), -1);
  Rect valeur{};
  EXPECT_GT(pause.Ink(droite, &valeur), 5);
  EXPECT_GE(valeur.left, 299);
  EXPECT_LE(std::abs((valeur.top + valeur.bottom) / 2 - YCorde(staff, r, 1)), 2 * e) << valeur.top << " " << valeur.bottom;
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
  testsupport::LiberePartitionGravee(doc);
}

}  // namespace

// A tab's strings, capo, notation mode, fingering parameters and display choices, and the
// string and fret of each note, come back from the score file, on a tablature staff and on a
// notation staff with its tab below, which starts below the notes as it did. The fingering run
// after reading keeps the positions.
