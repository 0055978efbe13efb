// Harmonica staves: hole labels, the lines of each layout, entry at a click, chord notes on a
// tablature staff, the hole menu, the part through the score file and Harmonica.def, the
// settings dialog, and the five notation styles drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/ObservateursMoteur.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Zoom.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "engine/stream/FluxMemoire.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/PicturesInstallees.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/menus/IxelMenus.h"

namespace portee_harmonica {

using testsupport::kNoire;

EvenementRecord* Ev(PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); }
int Trou(const EvenementRecord& e) { return static_cast<uint16_t>(e.secondLink) & 0xFF; }
int Rangee(const EvenementRecord& e) { return static_cast<uint16_t>(e.secondLink) >> 8; }

class PorteeHarmonica : public ::testing::Test {
 protected:
  ObservateursModele avant{};
  testsupport::DossierUtilisateur dossier;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  TablatureRecord** r = nullptr;
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    dossier.Installe();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
    SetZoomResolution(72);
    doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(doc, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(GetStaffTable(staff, PartieHarmonica), nullptr);
    r = GetPartStaffRecord(staff);
    ASSERT_NE(DonneesHarmonicaPartie(*r), nullptr);
    D().baseNote = 60;
  }
  void TearDown() override {
    if (doc != nullptr) testsupport::LiberePartitionGravee(doc);
    dossier.Retire();
    InstalleObservateurs(avant);
    SetZoomResolution(72);
    SetPosCaseTablature(0);
    SetSoufflePaletteTab(true);
    SetBendPaletteTab(0);
  }
  DonneesHarmonica& D() { return *DonneesHarmonicaPartie(*r); }
  std::string Libelle(int32_t hole) {
    char t[8];
    LibelleTrouHarmonica(r, hole, t);
    return t;
  }
};

// A new part takes the defaults, the staff the operations (slot 1 left empty), and the area is
// three spacings of the text size + 4 points high.
TEST_F(PorteeHarmonica, ANewPartTakesTheDefaultsAndItsOperations) {
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  TablatureRecord** n = GetStaffTable(autre, PartieHarmonica);
  ASSERT_NE(n, nullptr);
  const DonneesHarmonica& d = *DonneesHarmonicaPartie(*n);
  EXPECT_EQ(d.modelId, 0);
  EXPECT_EQ(d.baseNote, 48);
  EXPECT_EQ(d.notationStyle, 0);
  EXPECT_EQ(d.layout, 2);
  EXPECT_EQ(d.bends, 1);
  EXPECT_EQ(d.overNotes, 0);
  EXPECT_EQ(d.markUnplayable, 1);
  EXPECT_EQ(d.lines, 1);
  EXPECT_EQ((*n)->ops.slots[OpTabChiffrage], nullptr);
  for (int k : {OpTabEntete, OpTabLignes, OpTabDessineEvenement, OpTabDoigtes, OpTabSaisie, OpTabDialogue, OpTabHauteur,
                OpTabAccepteAccord})
    EXPECT_NE((*n)->ops.slots[k], nullptr) << k;
  (*n)->styles[0].size = 10;
  EXPECT_EQ(MetriquesHarmonica(autre), 42);
  EXPECT_EQ((*n)->ops.slots[OpTabHauteurEcran](reinterpret_cast<intptr_t>(autre), 1, 0, 0, 0, 0, 0), 42);
}

// An edit of the staff (its record marked out of date) has the holes assigned again when the
// staff is next laid out.
TEST_F(PorteeHarmonica, AnEditedStaffGetsItsHolesAgain) {
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}});
  CalculeDoigtesHarmonica(staff);
  EXPECT_EQ((*r)->upToDate, 1);
  testsupport::AjouteNotesGravees(staff, {{62, kNoire}});
  UpdatePartStaffRecord(staff);
  EXPECT_EQ(Trou(Ev(staff)[1]), 255) << "not assigned yet";
  (*r)->ops.slots[OpTabMiseEnPage](reinterpret_cast<intptr_t>(staff), 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Trou(Ev(staff)[1]), 0);
  EXPECT_EQ(Rangee(Ev(staff)[1]), 0) << "D4: hole 1 drawn";
  EXPECT_EQ((*r)->upToDate, 1);
}

// Grace notes of a blow E4 (hole 2) on the major model: each found in the note's own row (the
// diatonic search goes no further), the hole nearest the note's; a pitch no searched row holds
// reads "?". On a chromatic model the other breath's rows are searched too.
TEST_F(PorteeHarmonica, ExtraNotesTakeTheNearestHoleOfTheFirstRowHoldingThem) {
  testsupport::AjouteNotesGravees(staff, {{64, kNoire}});
  CalculeDoigtesHarmonica(staff);
  ASSERT_EQ(Trou(Ev(staff)[0]), 1);
  ASSERT_EQ(Rangee(Ev(staff)[0]) & 0x0F, 1) << "blown";
  const int16_t slot = GetOuCreeObjetSymbole(staff, 0);
  ASSERT_GE(slot, 0);
  const struct {
    bool apres;
    int8_t ecart;
  } graces[] = {{false, 3}, {false, -4}, {true, 8}, {true, -2}};
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  for (size_t i = 0; i < 4; ++i) {
    AppogiaturesEcrites(o)[i].used = 1;
    AppogiaturesEcrites(o)[i].IsAfter = graces[i].apres ? 1 : 0;
    AppogiaturesEcrites(o)[i].PitchOffset = graces[i].ecart;
  }
  auto textes = [&](bool apres) {
    NoteSupplementaireHarmonica notes[16];
    const int32_t n = NotesSupplementairesHarmonica(staff, 0, apres, notes);
    std::vector<std::string> t;
    for (int32_t k = 0; k < n; ++k) t.push_back(std::string(notes[k].label) + "/" + std::to_string(notes[k].row));
    return t;
  };
  EXPECT_EQ(textes(false), (std::vector<std::string>{"3/1", "1/1"}));
  EXPECT_EQ(textes(true), (std::vector<std::string>{"4/1", "?/-1"}));
  // The draw D4 is found on a chromatic harmonica's other breath.
  D().modelId = 5;
  CalculeDoigtesHarmonica(staff);
  ASSERT_EQ(Rangee(Ev(staff)[0]) & 1, 1);
  const std::vector<std::string> apres = textes(true);
  ASSERT_EQ(apres.size(), 2u);
  EXPECT_NE(apres[1].substr(0, 1), "?") << apres[1];
  // Drawn beside the number: the list before leftward, the list after rightward.
  ASSERT_NE((*r)->ops.slots[OpTabNotesSupplementaires], nullptr);
  D().modelId = 0;
  CalculeDoigtesHarmonica(staff);
  testsupport::CurrentDrawingPort port(800, 300);
  IxelDrawLogClear();
  (*r)->ops.slots[OpTabDessineEvenement](reinterpret_cast<intptr_t>(staff), 100, 100, 0, reinterpret_cast<intptr_t>(Ev(staff)), 0,
                                          0);
  const std::string log = IxelDrawLogText();
  std::vector<std::string> dessines;
  for (size_t k = log.find("DrawText \""); k != std::string::npos; k = log.find("DrawText \"", k + 1))
    dessines.push_back(log.substr(k + 10, log.find('"', k + 10) - k - 10));
  // From the note outward, each found label with its breath mark ("+" blown in style 0).
  EXPECT_EQ(dessines, (std::vector<std::string>{"2", "+", "1", "+", "3", "+", "4", "+", "?"})) << log;
}

// Built-in models number their holes from 1; a custom model with prime count p primes the holes
// below p and numbers the next ones from 1.
TEST_F(PorteeHarmonica, HoleLabelsOfACustomModelWithPrimesAndOfTheBuiltInModel) {
  D().modelId = 5;
  EXPECT_EQ(Libelle(0), "1");
  EXPECT_EQ(Libelle(15), "16");
  EXPECT_EQ(Libelle(20), "?");
  D().modelId = -1;
  D().custom.holeCount = 16;
  D().custom.chromatic = 1;
  D().custom.primeCount = 5;
  const std::pair<int, const char*> cas[] = {{0, "1'"}, {3, "4'"}, {4, "1"}, {15, "12"}};
  for (const auto& [trou, texte] : cas) EXPECT_EQ(Libelle(trou), texte) << trou;
  D().custom.primeCount = 0;
  EXPECT_EQ(Libelle(4), "5");
}

// The four lines of the area: one line or two row lines, downward or upward (reversed), style
// 4 putting the number on the blow or draw line.
TEST_F(PorteeHarmonica, TheLinesOfEachLayoutDownwardAndUpward) {
  (*r)->styles[0].size = 8;  // a spacing of 12, an area of 36
  (*r)->affichage.symbolOffset = 0;
  MetriquesHarmonica(staff);
  const float t = static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
  struct Cas {
    const char* nom;
    int32_t layout, style;
    bool reversed;
    int32_t side;
    float l[4];
    int32_t sens;
  };
  const Cas cas[] = {
      {"one line, downward", 0, 0, false, -1, {0, 12, 12, 24}, 1},
      {"two lines, downward", 2, 0, false, -1, {0, 12, 24, 36}, 1},
      {"one line, upward", 0, 0, true, -1, {36, 36, 36, 24}, -1},
      {"two lines, upward", 1, 0, true, -1, {36, 36, 24, 12}, -1},
      {"position only, upward, a blow note", 2, 4, true, 1, {36, 24, 12, 24}, -1},
      {"position only, downward, a draw note", 2, 4, false, 0, {0, 12, 24, 24}, 1},
  };
  for (const Cas& c : cas) {
    D().layout = c.layout;
    D().notationStyle = c.style;
    D().reversed = c.reversed ? 1 : 0;
    float l[4];
    EXPECT_EQ(GetLignesHarmonica(staff, false, c.side, l), c.sens) << c.nom;
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(l[k] - t, c.l[k]) << c.nom << " L" << k;
  }
  // The extra offset moves the number line, down in a downward layout.
  D().layout = 2;
  D().notationStyle = 0;
  D().reversed = 0;
  (*r)->affichage.symbolOffset = 5;
  float l[4];
  GetLignesHarmonica(staff, false, -1, l);
  EXPECT_FLOAT_EQ(l[3] - t, 41);
}

// A click enters the pitch of the palette's hole, breath and level: blow bent by one on hole
// 10 of the major model is 95, an overblow on hole 6 is 82; a palette hole above 20 enters
// nothing. In layout 2 the line clicked gives the breath; above the reference line the
// palette's breath stays.
TEST_F(PorteeHarmonica, AClickEntersThePalettesPositionAndTheLineClickedGivesTheBreath) {
  D().layout = 0;
  SetPosCaseTablature(10);
  SetSoufflePaletteTab(true);
  SetBendPaletteTab(1);
  EvenementRecord note{};
  EXPECT_EQ(SaisieHarmonicaAuPoint(staff, 0, &note), 95);
  EXPECT_EQ(note.pitch, 95);
  EXPECT_EQ(Trou(note), 9);
  EXPECT_EQ(Rangee(note), 3);
  SetPosCaseTablature(6);
  SetBendPaletteTab(7);
  EXPECT_EQ(SaisieHarmonicaAuPoint(staff, 0, nullptr), 82);
  SetPosCaseTablature(21);
  EXPECT_EQ(SaisieHarmonicaAuPoint(staff, 0, nullptr), -2);
  char t[8];
  LibelleTrouHarmonica(r, GetPosCaseTablature() - 1, t);
  EXPECT_STREQ(t, "?");

  D().layout = 2;
  SetPosCaseTablature(4);
  SetBendPaletteTab(0);
  float l[4];
  GetLignesHarmonica(staff, true, -1, l);
  SetSoufflePaletteTab(true);
  // The Tablature palette is asked to show the breath the click gives.
  static int repeints = 0;
  repeints = 0;
  EngineHooks hooks{};
  hooks.rafraichitPaletteTablature = [] { ++repeints; };
  InstallEngineHooks(hooks);
  EXPECT_EQ(SaisieHarmonicaAuPoint(staff, static_cast<int32_t>(l[1]) + 1, nullptr), 74) << "between the row lines: draw";
  EXPECT_FALSE(GetSoufflePaletteTab());
  EXPECT_EQ(repeints, 1);
  EXPECT_EQ(SaisieHarmonicaAuPoint(staff, static_cast<int32_t>(l[0]) - 3, nullptr), 74) << "above: the breath stays";
  EXPECT_FALSE(GetSoufflePaletteTab());
  EXPECT_EQ(SaisieHarmonicaAuPoint(staff, static_cast<int32_t>(l[0]) + 1, nullptr), 72) << "below the reference line: blow";
  EXPECT_TRUE(GetSoufflePaletteTab());
  InstallEngineHooks(EngineHooks{});
}

// The rectangles of the numbers: a chord's last note from the reference line to the number
// line, its earlier notes one spacing each below (downward), the first farthest; a rest whose
// value is not shown has none.
TEST_F(PorteeHarmonica, ANumbersRectangleFollowsItsPlaceInTheChord) {
  D().layout = 0;
  testsupport::AjouteNotesGravees(staff, {{60, kNoire, EvtChaine}, {64, kNoire, EvtChaine}, {67, kNoire}, {-1, kNoire}});
  CalculeDoigtesHarmonica(staff);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  MetriquesHarmonica(staff);
  float l[4];
  GetLignesHarmonica(staff, true, -1, l);
  LongRect dernier{}, premier{}, milieu{}, silence{};
  ASSERT_TRUE(RectNumeroHarmonica(staff, 2, &dernier));
  ASSERT_TRUE(RectNumeroHarmonica(staff, 1, &milieu));
  ASSERT_TRUE(RectNumeroHarmonica(staff, 0, &premier));
  ASSERT_TRUE(RectNumeroHarmonica(staff, 3, &silence));
  EXPECT_NEAR(dernier.top, l[0] + 2, 1);
  EXPECT_NEAR(dernier.bottom, l[3] + 2, 1);
  EXPECT_GT(milieu.top, dernier.top);
  EXPECT_GT(premier.top, milieu.top) << "the first note farthest";
  EXPECT_NEAR(premier.bottom - premier.top, (*r)->pointScale, 1.5);
  EXPECT_LT(dernier.left, dernier.right);
  EXPECT_EQ(silence.left, -1);
  EXPECT_EQ(silence.bottom, -1);
  EXPECT_FALSE(RectNumeroHarmonica(staff, 9, &silence));
}

// Chord notes: any pair on a staff with notes; on a tablature staff another hole and the same
// breath.
TEST_F(PorteeHarmonica, ChordNotesOnATablatureStaffNeedAnotherHoleAndTheSameBreath) {
  EXPECT_TRUE(AccepteNoteAccordHarmonica(staff, 3, 1, 3, 0));
  SetTypePortee(staff, TypePorteeTablature);
  EXPECT_FALSE(AccepteNoteAccordHarmonica(staff, 3, 1, 3, 1)) << "one hole";
  EXPECT_FALSE(AccepteNoteAccordHarmonica(staff, 3, 1, 4, 0)) << "blow and draw";
  EXPECT_TRUE(AccepteNoteAccordHarmonica(staff, 3, 1, 4, 3));
  EXPECT_EQ((*r)->ops.slots[OpTabAccepteAccord](reinterpret_cast<intptr_t>(staff), 3, 1, 3, 1, 0, 0), 0);
}

struct ScriptMenu {
  std::vector<std::string> items;
  std::vector<bool> enabled, checked;
  std::string choix;
};

int32_t RepondMenu(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  auto* s = static_cast<ScriptMenu*>(user);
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

// The hole menu on a valved model: the levels 2 to 6 and "Over" are offered; the other position
// of 65 (two semitones under the draw 67 of hole 2) is that hole drawn at level 2, row code 4;
// a chromatic model offers no level above 1. A hole chosen puts the note there, fixed.
TEST_F(PorteeHarmonica, TheHoleMenuOffersTheModelsLevelsAndTheNotesOtherPosition) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  D().modelId = 7;
  testsupport::AjouteNotesGravees(staff, {{65, kNoire}});
  Ev(staff)[0].secondLink = static_cast<int16_t>(5 | (0 << 8));
  ScriptMenu script;
  SetPopupScript(RepondMenu, &script);
  auto menu = [&](const std::string& choix) {
    script.choix = choix;
    return MenuTrouHarmonica(staff, 0, nullptr);
  };
  EXPECT_EQ(menu(""), 0);
  ASSERT_GE(script.items.size(), 16u);
  EXPECT_EQ(script.items[0], GetChaineMessage(433));
  EXPECT_TRUE(script.enabled[0]);
  EXPECT_EQ(script.items[6], "Bend 0");
  EXPECT_EQ(script.items[13], "Over");
  for (int k = 8; k <= 13; ++k) EXPECT_TRUE(script.enabled[k]) << script.items[k];
  EXPECT_EQ(std::vector<std::string>(script.items.begin() + 15, script.items.begin() + 18),
            (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(menu(GetChaineMessage(433)), 0);
  EXPECT_EQ(Trou(Ev(staff)[0]), 1);
  EXPECT_EQ(Rangee(Ev(staff)[0]) & 0x0F, 4);
  EXPECT_NE(Ev(staff)[0].flags & 0x20, 0) << "fixed by hand";

  D().modelId = 1;
  EXPECT_EQ(menu(""), 0);
  EXPECT_TRUE(script.enabled[7]) << "level 1: the slide";
  for (int k = 8; k <= 13; ++k) EXPECT_FALSE(script.enabled[k]) << script.items[k];
  // A hole chosen: the note takes it with the palette's breath and level, and its pitch.
  SetSoufflePaletteTab(true);
  SetBendPaletteTab(0);
  EXPECT_EQ(menu("4"), 0);
  EXPECT_EQ(Trou(Ev(staff)[0]), 3);
  EXPECT_EQ(Ev(staff)[0].pitch, 72);
  SetPopupScript(nullptr, nullptr);
}

// The part's settings and its custom model come back from the score file, with the notes' holes.
TEST_F(PorteeHarmonica, ThePartAndItsCustomModelComeBackFromTheScoreFile) {
  D().modelId = -1;
  D().notationStyle = 3;
  D().layout = 1;
  D().reversed = 1;
  D().circleSlide = 1;
  D().beatTicks = 1;
  D().optimiseMoves = 1;
  D().bends = 0;
  D().overNotes = 1;
  D().markUnplayable = 0;
  D().lines = 0;
  D().baseNote = 55;
  ModeleHarmonica& m = D().custom;
  m.identifier = -1;
  std::snprintf(m.nameEN, sizeof m.nameEN, "Low tremolo");
  m.holeCount = 16;
  m.chromatic = 1;
  m.primeCount = 5;
  for (int h = 0; h < 16; ++h) {
    m.blow[h] = static_cast<uint8_t>(40 + h);
    m.draw[h] = static_cast<uint8_t>(42 + h);
    m.blowSlide[h] = static_cast<uint8_t>(41 + h);
    m.drawSlide[h] = static_cast<uint8_t>(43 + h);
  }
  testsupport::AjouteNotesGravees(staff, {{41, kNoire}, {45, kNoire}});
  CalculeDoigtesHarmonica(staff);
  const int trou = Trou(Ev(staff)[1]), rangee = Rangee(Ev(staff)[1]);
  EXPECT_NE(trou, 255);
  const DonneesHarmonica sauve = D();

  const std::string chemin = testing::TempDir() + "/harmonica_partie.mus";
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  CloseFile();
  DocumentPartition* lu = NouvelEnregistrementDocument();
  NouvellePartition(lu);
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  const bool ok = LitFichierPartition(lu, true, false, false);
  CloseFile();
  std::remove(chemin.c_str());
  ASSERT_TRUE(ok);
  PorteeHandle s = (*lu->currentScore)->staves[0];
  TablatureRecord** rl = GetPartStaffRecord(s);
  ASSERT_NE(rl, nullptr);
  const DonneesHarmonica* dl = DonneesHarmonicaPartie(*rl);
  ASSERT_NE(dl, nullptr);
  EXPECT_EQ(dl->modelId, -1);
  EXPECT_EQ(dl->baseNote, 55);
  EXPECT_EQ(dl->notationStyle, 3);
  EXPECT_EQ(dl->layout, 1);
  EXPECT_EQ(dl->reversed, 1);
  EXPECT_EQ(dl->circleSlide, 1);
  EXPECT_EQ(dl->beatTicks, 1);
  EXPECT_EQ(dl->optimiseMoves, 1);
  EXPECT_EQ(dl->bends, 0);
  EXPECT_EQ(dl->overNotes, 1);
  EXPECT_EQ(dl->markUnplayable, 0);
  EXPECT_EQ(dl->lines, 0);
  EXPECT_STREQ(dl->custom.nameEN, "Low tremolo");
  EXPECT_EQ(dl->custom.holeCount, 16);
  EXPECT_EQ(dl->custom.primeCount, 5);
  EXPECT_EQ(dl->custom.chromatic, 1);
  EXPECT_EQ(std::memcmp(dl->custom.blow, sauve.custom.blow, sizeof sauve.custom.blow), 0);
  EXPECT_EQ(std::memcmp(dl->custom.drawSlide, sauve.custom.drawSlide, sizeof sauve.custom.drawSlide), 0);
  EXPECT_NE((*rl)->ops.slots[OpTabDessineEvenement], nullptr) << "the operations are installed on reading";
  EXPECT_EQ(Trou(Ev(s)[1]), trou);
  EXPECT_EQ(Rangee(Ev(s)[1]), rangee);
  testsupport::LiberePartitionGravee(lu);
}

// Harmonica.def: without it a new part keeps the defaults; saved, a new part takes its settings
// (a part's own band offset kept); a damaged file changes nothing.
TEST_F(PorteeHarmonica, HarmonicaDefGivesNewPartsTheSavedSettings) {
  TablatureRecord neuf = **r;
  EXPECT_FALSE(LitHarmonicaDef(r));
  EXPECT_EQ(std::memcmp(DonneesHarmonicaPartie(*r), DonneesHarmonicaPartie(&neuf), sizeof(DonneesHarmonica)), 0);
  D().modelId = 1;
  D().baseNote = 67;
  D().notationStyle = 2;
  D().layout = 0;
  D().bends = 0;
  ASSERT_TRUE(EcritHarmonicaDef(*r));
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  TablatureRecord** n = GetStaffTable(autre, PartieHarmonica);
  ASSERT_NE(n, nullptr);
  (*n)->extraSpace = 21;
  ReinitPartie(n);
  const DonneesHarmonica& d = *DonneesHarmonicaPartie(*n);
  EXPECT_EQ(d.modelId, 1);
  EXPECT_EQ(d.baseNote, 67);
  EXPECT_EQ(d.notationStyle, 2);
  EXPECT_EQ(d.layout, 0);
  EXPECT_EQ(d.bends, 0);
  EXPECT_EQ((*n)->extraSpace, 21);
  EXPECT_EQ((*n)->partKind, PartieHarmonica);

  const std::string chemin = dossier.Fichier("Harmonica.def");
  FILE* f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite("\x99\x60\x01", 1, 3, f);
  std::fclose(f);
  const TablatureRecord avantLecture = **n;
  EXPECT_FALSE(LitHarmonicaDef(n));
  EXPECT_EQ(std::memcmp(DonneesHarmonicaPartie(*n), DonneesHarmonicaPartie(const_cast<TablatureRecord*>(&avantLecture)),
                        sizeof(DonneesHarmonica)),
            0);
  std::remove(chemin.c_str());
}

// ---- The settings dialog

ModeleHarmonica gModeleEdite{};
bool gModeleConfirme = false;
bool EditeModele(ModeleHarmonica* m) {
  if (!gModeleConfirme) return false;
  gModeleEdite = *m;
  m->primeCount = 3;
  return true;
}

class DialogueHarmonicaTest : public PorteeHarmonica {
 protected:
  RessourcesApplication res;
  testsupport::ScriptDialogue script;
  DialogHooks hooks{};
  void SetUp() override {
    PorteeHarmonica::SetUp();
    ASSERT_GT(res.ref, 0);
    hooks = GetDialogHooks();
    DialogHooks h = hooks;
    h.modeleHarmonica = EditeModele;
    InstallDialogHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(hooks);
    ResetServicesDialogues();
    gModeleConfirme = false;
    PorteeHarmonica::TearDown();
  }
  bool Lance(std::vector<testsupport::PasDialogue> pas) {
    script = testsupport::ScriptDialogue{};
    script.pas = std::move(pas);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return DialogueHarmonica(doc, staff, false);
  }
};

// OK takes the style, layout and options; an unreadable base note warns and keeps the dialog
// open; Cancel keeps only the bends option toggled at once.
TEST_F(DialogueHarmonicaTest, OkTakesTheItemsAndABadBaseNoteKeepsTheDialogOpen) {
  const int32_t avertissements = GetNbAvertissements();
  EXPECT_TRUE(Lance({{10, nullptr},
                     {19, nullptr},
                     {30, nullptr},
                     {1, [](DialogPtr d) { SetTexteItem(d, 7, "zz"); }},
                     {1, [](DialogPtr d) { SetTexteItem(d, 7, "G3"); }}}));
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Bad base note");
  EXPECT_EQ(D().notationStyle, 2);
  EXPECT_EQ(D().layout, 1);
  EXPECT_EQ(D().reversed, 1);
  EXPECT_EQ(D().baseNote, 55);

  const DonneesHarmonica avant = D();
  EXPECT_FALSE(Lance({{21, nullptr}, {8, nullptr}, {2, nullptr}}));
  EXPECT_EQ(D().bends, avant.bends ? 0 : 1) << "bends toggled at once";
  EXPECT_EQ(D().notationStyle, 2) << "the style is taken only by OK";
}

// Style 4 forces the layout to the blow and draw lines; with the circle option the one line, and
// the layout items are disabled.
TEST_F(DialogueHarmonicaTest, StyleFourAndTheCircleOptionForceTheLayout) {
  bool actif18 = true, actif20 = false;
  int32_t disposition = -1;
  EXPECT_TRUE(Lance({{12, [&](DialogPtr) {}},
                     {18, [&](DialogPtr d) {
                        actif18 = IsItemActif(d, 18);
                        actif20 = IsItemActif(d, 20);
                        disposition = GetValItem(d, 20);
                      }},
                     {31, nullptr},
                     {1, [&](DialogPtr d) {
                        actif20 = IsItemActif(d, 20);
                        disposition = GetValItem(d, 18);
                      }}}));
  EXPECT_FALSE(actif18);
  EXPECT_EQ(disposition, 1) << "the circle option: one line";
  EXPECT_FALSE(actif20);
  EXPECT_EQ(D().layout, 0);
  EXPECT_EQ(D().notationStyle, 4);
  EXPECT_EQ(D().circleSlide, 1);
}

// Removing the tablature takes the part away and gives the staff the height it had before.
TEST_F(DialogueHarmonicaTest, RemovingTheTablatureGivesTheStaffItsHeightBack) {
  PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(p, nullptr);
  const int16_t avantTab = (*p)->staffHeight;
  ASSERT_NE(GetStaffTable(p, PartieHarmonica), nullptr);
  AjusteHauteurPortee(p);
  EXPECT_GT((*p)->staffHeight, avantTab);
  script = testsupport::ScriptDialogue{};
  script.pas = {{3, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueHarmonica(doc, p, false));
  EXPECT_EQ((*p)->partRecord, nullptr);
  EXPECT_EQ((*p)->staffHeight, avantTab);
}

// "Tablature staff" checked makes the staff a tablature staff; "Normal notes" decides whether
// its notes are still shown beside the tab (the switch alone would show them).
TEST_F(DialogueHarmonicaTest, ATablatureStaffShowsTheNotesOnlyWhenAsked) {
  for (const bool notes : {false, true}) {
    SCOPED_TRACE(notes);
    PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(GetStaffTable(p, PartieHarmonica), nullptr);
    (*GetPartStaffRecord(p))->flags &= static_cast<uint8_t>(~DrapeauTablatureNotation);
    std::vector<testsupport::PasDialogue> pas{{28, nullptr}};
    if (notes) pas.push_back({29, nullptr});
    pas.push_back({1, nullptr});
    script = testsupport::ScriptDialogue{};
    script.pas = std::move(pas);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_TRUE(DialogueHarmonica(doc, p, false));
    EXPECT_EQ((*p)->kind, TypePorteeTablature);
    EXPECT_EQ(((*GetPartStaffRecord(p))->flags & DrapeauTablatureNotation) != 0, notes);
  }
}

// The custom model editor: confirmed, the selection becomes the custom model (the base note
// field hidden); the editor starts from the selected model transposed.
TEST_F(DialogueHarmonicaTest, TheCustomModelReplacesTheSelectionAndHidesTheBaseNote) {
  gModeleConfirme = true;
  bool noteVisible = true;
  EXPECT_TRUE(Lance({{5, nullptr}, {1, [&](DialogPtr d) { noteVisible = IsItemVisible(d, 7); }}}));
  EXPECT_FALSE(noteVisible);
  EXPECT_EQ(D().modelId, -1);
  EXPECT_EQ(D().custom.primeCount, 3);
  EXPECT_EQ(gModeleEdite.blow[0], 60) << "the major model at the staff's base note";
  EXPECT_EQ(gModeleEdite.holeCount, 10);
}

// A model chosen in the pop-up puts its base note in the field: 48 for the 16-hole chromatic,
// 60 for any other.
TEST_F(DialogueHarmonicaTest, AChosenModelsBaseNote) {
  EXPECT_EQ(NoteBaseChoixHarmonica(5), 48);
  for (int32_t id : {0, 1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(NoteBaseChoixHarmonica(id), 60) << id;
}

// "Save as default" asks first; confirmed, the dialog's settings become the user's defaults,
// which a new harmonica part takes.
TEST_F(DialogueHarmonicaTest, SavingTheDefaultsAsksAndANewPartTakesThem) {
  const std::string chemin = dossier.Fichier("Harmonica.def");
  SetReponseConfirmation(false);
  EXPECT_FALSE(Lance({{11, nullptr}, {32, nullptr}, {2, nullptr}}));
  EXPECT_EQ(GetDernierMessageConfirme(), 570);
  FILE* f = std::fopen(chemin.c_str(), "rb");
  EXPECT_EQ(f, nullptr);
  if (f != nullptr) std::fclose(f);
  SetReponseConfirmation(true);
  EXPECT_FALSE(Lance({{11, nullptr}, {33, nullptr}, {32, nullptr}, {2, nullptr}}));
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  TablatureRecord** n = GetStaffTable(autre, PartieHarmonica);
  ASSERT_NE(n, nullptr);
  ReinitPartie(n);
  EXPECT_EQ(DonneesHarmonicaPartie(*n)->notationStyle, 3);
  EXPECT_EQ(DonneesHarmonicaPartie(*n)->beatTicks, 1);
  EXPECT_EQ(DonneesHarmonicaPartie(*n)->baseNote, 60);
  std::remove(chemin.c_str());
}

// The model's name follows the interface language.
TEST_F(DialogueHarmonicaTest, TheModelNameFollowsTheInterfaceLanguage) {
  const int16_t langue = LangueProgramme;
  LangueProgramme = 0;
  EXPECT_STREQ(NomModeleHarmonicaLangue(0), "Diatonique Majeur");
  LangueProgramme = 1;
  EXPECT_STREQ(NomModeleHarmonicaLangue(0), "Diatonic Major");
  EXPECT_EQ(NomModeleHarmonicaLangue(-1), nullptr);
  LangueProgramme = langue;
}

// ---- Drawing

// The start of a line: with the row labels switched on, layout 2 writes the blow and draw words
// at their lines and the hole word at the number line; a tablature staff without its notes gets
// its time signature between the row lines, one with them does not.
TEST_F(PorteeHarmonica, TheStartOfALineWritesTheRowLabelsAndTheTimeSignature) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  CableSymbolesPortee();
  CableDessinPortee();
  SetTypePortee(staff, TypePorteeTablature);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  MetriquesHarmonica(staff);
  float l[4];
  GetLignesHarmonica(staff, false, -1, l);
  const Rect entete{0, 0, 300, 60};
  // Draws into the current port (the white port last made).
  auto dessine = [&](drawingtest::WhitePort&, bool capo, uint8_t flags) {
    (*r)->affichage.capo = capo ? 1 : 0;
    (*r)->flags = flags;
    return (*r)->ops.slots[OpTabEntete](reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(&entete), 0,
                                        static_cast<intptr_t>(l[0]), 1, 0, 0);
  };
  const int16_t haut = static_cast<int16_t>(l[1]), bas = static_cast<int16_t>(l[2]);
  drawingtest::WhitePort rien(60, 300);
  dessine(rien, false, DrapeauTablatureNotation);
  EXPECT_EQ(rien.Ink(Rect{0, 0, 300, 60}), 0) << "no labels, notes shown: nothing";
  drawingtest::WhitePort chiffrage(60, 300);
  dessine(chiffrage, false, 0);
  Rect encre{};
  EXPECT_GT(chiffrage.Ink(Rect{0, 0, 300, 60}, &encre), 10);
  EXPECT_LE(encre.top, (haut + bas) / 2);
  EXPECT_GE(encre.bottom, (haut + bas) / 2) << "the time signature between the row lines";
  drawingtest::WhitePort libelles(60, 300);
  dessine(libelles, true, DrapeauTablatureNotation);
  EXPECT_GT(libelles.Ink(Rect{static_cast<int16_t>(haut - (*r)->screenScale), 0, haut, 60}), 5) << "the blow word";
  EXPECT_GT(libelles.Ink(Rect{static_cast<int16_t>(bas - (*r)->screenScale), 0, bas, 60}), 5) << "the draw word";
  EXPECT_GT(libelles.Ink(Rect{static_cast<int16_t>(l[3] - (*r)->screenScale), 0, static_cast<int16_t>(l[3]), 60}), 5)
      << "the hole word";
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
}

// A tablature staff without its notes writes the time signature of each measure that shows
// one: a line starting at a 3/4 bar gets 3/4 (it got bar 1's 4/4), a 3/4 change in the line
// gets its signature there, and a bar without a change gets none.
TEST_F(PorteeHarmonica, ATabOnlyStaffWritesEachMeasuresOwnTimeSignature) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  CableSymbolesPortee();
  CableDessinPortee();
  SetSignatureMesure(score, 0, 4, 4);
  SetSignatureMesure(score, 2, 3, 4);
  SetTypePortee(staff, TypePorteeTablature);
  r = GetPartStaffRecord(staff);
  (*r)->flags = 0;
  ArmureRecord cle{};
  InitArmure(0, 0, &cle);
  SetReglagePorteeMesure(staff, 0, &cle, nullptr, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  SetReglagePorteeMesure(staff, 2, &cle, nullptr, ReglageSignature, 0, -1);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  MetriquesHarmonica(staff);
  float l[4];
  GetLignesHarmonica(staff, false, -1, l);
  // The line's start, as the staff drawing asks for it: measure + 1 in the sixth argument.
  const Rect entete{0, 0, 300, 60};
  auto debut = [&](intptr_t mesure) {
    drawingtest::WhitePort port(60, 300);
    (*r)->ops.slots[OpTabEntete](reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(&entete), 0,
                                 static_cast<intptr_t>(l[0]), 1, mesure, 0);
    return testsupport::ImageOf32(port->drawBase, 60, 300, port->rowBytes).pixels;
  };
  EXPECT_TRUE(debut(3) != debut(1)) << "a line starting at bar 3 writes 3/4, not bar 1's 4/4";
  // The whole view: ink between the row lines in the header zone of bar 3, none in bar 2's.
  constexpr int16_t kLargeur = 900, kHauteur = 220;
  testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
  drawingtest::WhitePort port(kLargeur, kHauteur);
  const Rect tout{0, 0, kHauteur, kLargeur};
  DrawScoreView(doc, port.get(), &tout);
  GetLignesHarmonica(staff, false, -1, l);
  const int16_t haut = static_cast<int16_t>(l[1] + 2), bas = static_cast<int16_t>(l[2] - 1);
  auto encre = [&](int32_t m) {
    const int16_t gauche = static_cast<int16_t>(GetXDebutMesureVue(doc, m) + 3);
    const int16_t droite = static_cast<int16_t>(GetXDebutNotesMesureVue(doc, m) - 1);
    return droite > gauche ? port.Ink(Rect{haut, gauche, bas, droite}) : 0;
  };
  EXPECT_GT(encre(2), 10) << "bar 3's 3/4";
  EXPECT_EQ(encre(1), 0) << "bar 2 shows no signature";
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
}

// The five notation styles of a melody and a chord on a staff with notes: hole numbers on the
// number line, the breath marks of single notes and of a chord's last note on the blow and draw
// lines (a bent note with its stroke), against their goldens.
TEST_F(PorteeHarmonica, TheFiveNotationStylesMatchTheirGoldens) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  CableSymbolesPortee();
  CableLigatures();
  CableDessinPortee();
  D().modelId = 0;
  D().baseNote = 60;
  D().bends = 1;
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}, {73, kNoire}, {60, kNoire, EvtChaine},
                                          {64, kNoire, EvtChaine}, {67, kNoire}});
  ReprendCalculs(score);
  // Room between the notes and the tab for a chord stacked upward in style 4.
  SetMargePortee(staff, static_cast<int16_t>((*r)->screenExtra + 24));
  for (int32_t style = 0; style < 5; ++style) {
    D().notationStyle = style;
    D().fingeringDone = 0;
    AjusteHauteurPortee(staff);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, 420, 220);
    drawingtest::WhitePort port(420, 220);
    const Rect tout{0, 0, 220, 420};
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 420, 220, port->rowBytes);
    EXPECT_TRUE(testsupport::MatchesGolden("harmonica_style_" + std::to_string(style), image, 40, 60)) << style;
  }
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
  InstalleRappelsLigatures(RappelsLigatures{});
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
}

}  // namespace portee_harmonica

namespace portee_harmonica {

// Measure repeats on a harmonica staff: the one-measure sign is a character of the music font,
// the two-measure sign the cached picture; neither draws a hole number (before, a repeat was
// taken for a rest and drew nothing).
TEST_F(PorteeHarmonica, MeasureRepeatsDrawTheirSignsOnTheRepeatLine) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  CableSymbolesPortee();
  testsupport::CurrentDrawingPort port(800, 300);
  for (int8_t p : {int8_t{-3}, int8_t{-4}}) {
    EvenementRecord e{};
    InitSymbole(&e, 60, 4 * 40320);
    e.pitch = p;
    IxelDrawLogClear();
    (*r)->ops.slots[OpTabDessineEvenement](reinterpret_cast<intptr_t>(staff), 100, 100, 0, reinterpret_cast<intptr_t>(&e),
                                            0, 0);
    const std::string log = IxelDrawLogText();
    EXPECT_FALSE(log.empty()) << static_cast<int>(p);
    EXPECT_EQ(log.find("DrawText \"1"), std::string::npos) << "no hole number";
    if (p == -3) {
      EXPECT_NE(log.find("DrawText"), std::string::npos) << log;  // the music font's sign
    }
  }
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
}

// A chord's holes stacked under its first reach below the tab area: the staff's band takes
// them, so that a staff placed below starts under the deepest number.
TEST_F(PorteeHarmonica, TheBandHoldsAChordsStackedNumbers) {
  D().layout = 2;
  testsupport::AjouteNotesGravees(staff, {{60, kNoire, EvtChaine}, {64, kNoire, EvtChaine}, {67, kNoire}, {62, kNoire}});
  CalculeDoigtesHarmonica(staff);
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  AjusteHauteurPortee(staff);
  RecalculePartition(score, RecalculHorizontal);
  LongRect premier{}, seul{};
  ASSERT_TRUE(RectNumeroHarmonica(staff, 0, &premier));
  ASSERT_TRUE(RectNumeroHarmonica(staff, 3, &seul));
  ASSERT_GT(premier.bottom, seul.bottom) << "the chord's first hole is the deepest";
  const int32_t bande = static_cast<int32_t>(PointsToViewUnits(score, (*staff)->staffHeight));
  EXPECT_GE((*staff)->metriquesVue.bande.top + bande, premier.bottom);
}

}  // namespace

namespace portee_harmonica {

// With the first label option the shown marks of a note are stacked away from its number: each
// below the one before, anchored below the number (origin 64), from 4 points downward and from
// the number's height upward; a mark 55 goes 4 points further; hidden and placed marks keep
// their place. Without the option nothing moves.
TEST_F(PorteeHarmonica, TheFirstLabelOptionStacksTheMarksAwayFromTheNumber) {
  testsupport::AjouteNotesGravees(staff, {{64, kNoire}});
  CalculeDoigtesHarmonica(staff);
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 0), 0);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  for (int16_t kind : {int16_t{23}, int16_t{24}, int16_t{55}, int16_t{25}, int16_t{26}}) ASSERT_GE(AjouteMarqueSlot(o, kind), 0);
  GetMarqueListe(o->marques, 1)->IsInvisible = 1;
  GetMarqueListe(o->marques, 4)->LockedPosition = 1;
  GetMarqueListe(o->marques, 4)->Origin = 128;
  auto dessine = [&] {
    testsupport::CurrentDrawingPort port(800, 300);
    (*r)->ops.slots[OpTabDessineEvenement](reinterpret_cast<intptr_t>(staff), 100, 100, 0, reinterpret_cast<intptr_t>(Ev(staff)),
                                            0, 0);
  };
  auto m = [&](int i) { return *GetMarqueListe(GetObjetSymbole(staff, 0)->marques, i); };
  (*r)->affichage.ornaments = 0;
  dessine();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m(i).YOffsetTablature, 0) << i;
  (*r)->affichage.ornaments = 1;
  dessine();
  EXPECT_EQ(m(0).Origin, 64);
  EXPECT_EQ(m(0).YOffsetTablature, 4);
  EXPECT_EQ(m(1).YOffsetTablature, 0) << "hidden";
  EXPECT_EQ(m(1).Origin, 0);
  const int h0 = m(2).YOffsetTablature - 4 - 4;  // the first mark's height, 55's extra 4
  EXPECT_GT(h0, 0);
  EXPECT_EQ(m(2).Origin, 64);
  EXPECT_GT(m(3).YOffsetTablature, m(2).YOffsetTablature + 2) << "moved on by mark 55's height";
  EXPECT_EQ(m(4).YOffsetTablature, 0) << "placed by the user";
  EXPECT_EQ(m(4).Origin, 128);
  // Upward (reversed): above the number, each further up.
  D().reversed = 1;
  dessine();
  EXPECT_LT(m(0).YOffsetTablature, -4);
  EXPECT_LT(m(2).YOffsetTablature, m(0).YOffsetTablature);
  EXPECT_LT(m(3).YOffsetTablature, m(2).YOffsetTablature);
}

// A note's grace notes with the slot's grace slur and the second label option are joined to the
// number by a curve; without either, only the labels are drawn.
TEST_F(PorteeHarmonica, TheGlideJoinsTheExtraNotesToTheNoteWithTheSecondLabelOption) {
  testsupport::AjouteNotesGravees(staff, {{64, kNoire}});
  CalculeDoigtesHarmonica(staff);
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 0), 0);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  AppogiaturesEcrites(o)[0].used = 1;
  AppogiaturesEcrites(o)[0].PitchOffset = 3;
  auto encre = [&](uint8_t glisse, uint8_t option) {
    GetObjetSymbole(staff, 0)->IsGraceNoteSlur = glisse;
    (*r)->affichage.slurs = option;
    drawingtest::WhitePort port(300, 200);
    (*r)->ops.slots[OpTabDessineEvenement](reinterpret_cast<intptr_t>(staff), 150, 150, 0, reinterpret_cast<intptr_t>(Ev(staff)),
                                            0, 0);
    return port.Ink(Rect{0, 0, 200, 300});
  };
  const int seul = encre(0, 1);
  EXPECT_EQ(encre(1, 0), seul) << "no curve without the second label option";
  EXPECT_GT(encre(1, 1), seul + 10) << "the curve adds ink";
}

}  // namespace portee_harmonica
