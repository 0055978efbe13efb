// Accordion tablatures: a new part with the installed model, the automatic buttons and bellows
// directions, the figures' texts and lines, the user's saved default part, and the part and its
// notes' positions through the score file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/ObservateursMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/layout/Zoom.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/instruments/Accordeon.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/tablature/TablatureAccordeon.h"
#include "engine/editing/PartieTablature.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "engine/text/OSTTEXT.h"
#include "engine/stream/FluxMemoire.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "toolkit/menus/IxelMenus.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

using testsupport::kNoire;

bool Existe(const std::string& chemin) {
  FILE* f = std::fopen(chemin.c_str(), "rb");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

EvenementRecord* Ev(PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); }

// Button and row byte of note n, as "12'" in push/pull display would give them.
std::pair<int, int> Position(PorteeHandle s, int n) { return {BoutonEvenement(Ev(s)[n]), RangeeEvenement(Ev(s)[n])}; }

class TablatureAccordeon : public ::testing::Test {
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
    ASSERT_NE(GetStaffTable(staff, PartieAccordeon), nullptr);
    r = GetPartStaffRecord(staff);
    ASSERT_NE(DonneesAccordeonPartie(*r), nullptr);
  }
  void TearDown() override {
    if (doc != nullptr) testsupport::LiberePartitionGravee(doc);
    dossier.Retire();
    InstalleObservateurs(avant);
    SetZoomResolution(72);
  }
  DonneesAccordeon& D() { return *DonneesAccordeonPartie(*r); }
  // A one-row definition: column c gives push[c] and pull[c] (0 none); rows 1 and 2 from the
  // other lists when given.
  void Definition(std::vector<std::vector<std::pair<int, int>>> rows) {
    DefinitionAccordeon& d = D().definition;
    std::memset(&d, 0, sizeof d);
    d.BaseNum = 1;
    d.NbRangeesMainDroite = static_cast<int16_t>(rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
      for (size_t c = 0; c < rows[row].size(); ++c) {
        d.mainDroite[c][row][0] = static_cast<uint8_t>(rows[row][c].first);
        d.mainDroite[c][row][1] = static_cast<uint8_t>(rows[row][c].second);
      }
    MetriquesAccordeon(staff);
  }
  std::string Figure(int n) {
    char t[16];
    TexteFigureAccordeon(r, Ev(staff)[n], t);
    return t;
  }
};

// A new accordion part takes the defaults and the installed model, and its staff the operations.
TEST_F(TablatureAccordeon, ANewPartTakesTheInstalledModelAndItsOperations) {
  EXPECT_EQ((*r)->partKind, PartieAccordeon);
  EXPECT_EQ(D().IsDisplayModePushPull, 0);
  EXPECT_EQ(D().PushPullChange, 1);
  EXPECT_EQ(D().LeftHandChordDuration, -1);
  EXPECT_STREQ(D().definition.NomGb, "G/C diatonic accordion");
  EXPECT_EQ(D().definition.NbRangeesMainDroite, 2);
  EXPECT_NE((*r)->ops.slots[OpTabLignes], nullptr);
  EXPECT_NE((*r)->ops.slots[OpTabDoigtes], nullptr);
  EXPECT_EQ(LignesAccordeon(r), 2);
  // Line spacing: text size + 4 points; two rows make the band two spacings high.
  EXPECT_FLOAT_EQ((*r)->screenScale, static_cast<float>((*r)->styles[0].size + 4));
  EXPECT_EQ((*r)->screenValue, 2 * ((*r)->styles[0].size + 4));
}

// The direction is kept within the change span, turns after it, stays for a tied note of the
// same pitch however long, and a chord's second note takes the first note's direction or none.
TEST_F(TablatureAccordeon, TheBellowsTurnsAfterItsSpanButNotForATieAndChordsShareTheirDirection) {
  // Column 0: 60 on both sides; column 1: 62 push, 64 pull; column 2: 67 push only.
  Definition({{{60, 60}, {62, 64}, {67, 0}}});
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {60, kNoire}, {60, kNoire}, {-1, kNoire},
                                          {60, 4 * kNoire}, {60, 4 * kNoire},
                                          {60, kNoire, EvtChaine}, {64, kNoire}});
  SetLiaisonDebut(staff, 4, 1, nullptr, JeuLiaisons);
  SetLiaisonFin(staff, 5, 1, nullptr, JeuLiaisons);
  D().PushPullChange = 1;
  AssigneBoutonsPortee(staff);
  const std::pair<int, int> pousse{1, 0}, tire{1, 0x10}, aucune{255, 255};
  EXPECT_EQ(Position(staff, 0), pousse) << "no preference: column 0 push comes first";
  EXPECT_EQ(Position(staff, 1), pousse) << "quarters within a whole note of the turn keep the preference";
  EXPECT_EQ(Position(staff, 2), pousse);
  EXPECT_EQ(Position(staff, 3), aucune) << "a rest has no position";
  EXPECT_EQ(Position(staff, 4), tire) << "a whole note after the span turns the bellows";
  EXPECT_EQ(Position(staff, 5), tire) << "the tied note keeps the direction, a whole note after the turn";
  EXPECT_EQ(Position(staff, 6), pousse) << "a short note well after the turn goes the other way";
  EXPECT_EQ(Position(staff, 7), aucune) << "64 only pulls: no position in a push chord";

  // A chord note placed by hand on the pull gives its chord that direction.
  Ev(staff)[6].flags |= DrapeauAffichageTablature;
  SetPositionEvenement(&Ev(staff)[6], 1, 0x10);
  AssigneBoutonsPortee(staff);
  EXPECT_EQ(Position(staff, 6), tire) << "a position set by hand stays";
  EXPECT_EQ(Position(staff, 7), (std::pair<int, int>{2, 0x10})) << "64 pulls with its chord";
  Ev(staff)[7].pitch = 67;
  AssigneBoutonsPortee(staff);
  EXPECT_EQ(Position(staff, 7), aucune) << "67 only pushes: no position in a pull chord";
}

// A pitch no button gives has no button and the row byte of a pushed note.
TEST_F(TablatureAccordeon, ANoteNoButtonGivesShowsAQuestionMarkOnTheLastLine) {
  Definition({{{60, 62}}, {{64, 65}}});
  testsupport::AjouteNotesGravees(staff, {{61, kNoire}, {65, kNoire}});
  AssigneBoutonsPortee(staff);
  EXPECT_EQ(Position(staff, 0), (std::pair<int, int>{255, 0}));
  EXPECT_EQ(Figure(0), "?");
  EXPECT_EQ(LigneEvenementAccordeon(r, Ev(staff)[0]), 1);
  EXPECT_EQ(Position(staff, 1), (std::pair<int, int>{1, 0x11}));
  EXPECT_EQ(LigneEvenementAccordeon(r, Ev(staff)[1]), 0) << "row 1 is the upper of two lines";
}

// In push and pull display a note shows its button and one apostrophe per row, on the push
// (upper) or pull (lower) line; with a line per row the row picks the line.
TEST_F(TablatureAccordeon, FiguresShowTheButtonTheirRowsAndTheirLine) {
  Definition({{}, {}, {}});
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}});
  SetPositionEvenement(&Ev(staff)[0], 12, 0x12);
  SetPositionEvenement(&Ev(staff)[1], 3, 0x00);
  struct Cas {
    int32_t mode;
    int n;
    const char* texte;
    int32_t ligne;
  } cas[] = {{1, 0, "12''", 1}, {1, 1, "3", 0}, {0, 0, "12", 0}, {0, 1, "3", 2}};
  for (const Cas& c : cas) {
    D().IsDisplayModePushPull = c.mode;
    EXPECT_EQ(Figure(c.n), c.texte) << c.mode << " " << c.n;
    EXPECT_EQ(LigneEvenementAccordeon(r, Ev(staff)[c.n]), c.ligne) << c.mode << " " << c.n;
  }
  D().IsDisplayModePushPull = 1;
  EXPECT_EQ(LignesAccordeon(r), 2);
  D().IsDisplayModePushPull = 0;
  EXPECT_EQ(LignesAccordeon(r), 3);
}

// The user's default part: saved, read back equal into a new part; a missing or damaged file
// leaves the part as it was.
TEST_F(TablatureAccordeon, TheSavedDefaultPartReadsBackAndADamagedOneIsRefused) {
  const std::string chemin = dossier.Fichier("Accordeon.def");
  TablatureRecord neuf = **r;
  EXPECT_FALSE(LitDefautsAccordeon(r)) << "no file";
  EXPECT_EQ(std::memcmp(DonneesAccordeonPartie(*r), DonneesAccordeonPartie(&neuf), sizeof(DonneesAccordeon)), 0);

  D().IsDisplayModePushPull = 1;
  D().PushPullChange = 3;
  D().LeftHandChordDuration = 20160;
  D().ComputeRightHandAlongLeftHand = 0;
  std::snprintf(D().definition.NomRangee[1], 32, "inner");
  D().definition.mainDroite[9][1][1] = 77;
  const DonneesAccordeon sauve = D();
  ASSERT_TRUE(EcritDefautsAccordeon(staff));
  FILE* f = std::fopen(chemin.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char tete[2] = {};
  ASSERT_EQ(std::fread(tete, 1, 2, f), 2u);
  std::fseek(f, 0, SEEK_END);
  const long taille = std::ftell(f);
  std::fclose(f);
  EXPECT_EQ(tete[0], 0x99);
  EXPECT_EQ(tete[1], 0x60);

  **r = neuf;
  (*r)->extraSpace = 33;
  ASSERT_TRUE(LitDefautsAccordeon(r));
  EXPECT_EQ(std::memcmp(&D(), &sauve, sizeof sauve), 0) << "fields and definition read back";
  EXPECT_EQ((*r)->extraSpace, 33) << "the part keeps its own band offset";
  EXPECT_EQ((*r)->partKind, PartieAccordeon);

  // Cut short, a version the reader does not know, a fretted part: each refused.
  std::vector<unsigned char> octets(static_cast<size_t>(taille));
  f = std::fopen(chemin.c_str(), "rb");
  ASSERT_EQ(std::fread(octets.data(), 1, octets.size(), f), octets.size());
  std::fclose(f);
  auto ecrit = [&](const std::vector<unsigned char>& b) {
    FILE* g = std::fopen(chemin.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), g);
    std::fclose(g);
  };
  std::vector<unsigned char> court(octets.begin(), octets.begin() + static_cast<long>(octets.size() / 2));
  std::vector<unsigned char> future = octets;
  future[0] = 0xA0;
  std::vector<unsigned char> rangees = octets;
  for (const auto& b : {court, future}) {
    ecrit(b);
    **r = neuf;
    EXPECT_FALSE(LitDefautsAccordeon(r));
    EXPECT_EQ(std::memcmp(DonneesAccordeonPartie(*r), DonneesAccordeonPartie(&neuf), sizeof(DonneesAccordeon)), 0);
  }
  std::remove(chemin.c_str());
}

// A new accordion staff names the left-hand buttons its notes fit, one per bar under the left
// hand's label; a typed line reads each name's notes, and names the accordion lacks are told once.
std::string gAlerte;
int16_t NoteAlerte(int16_t alerte, const char* texte) {
  gAlerte += std::to_string(alerte) + ":" + (texte != nullptr ? texte : "") + "|";
  return 1;
}

TEST_F(TablatureAccordeon, TheChordLineNamesTheLeftHandButtonsTheNotesFit) {
  const ReglagesFichierPortee& f = (*staff)->fichier;
  EXPECT_EQ(f.IsChord, 1);
  EXPECT_EQ(f.IsAutoChord, 1);
  EXPECT_EQ(f.IsAutoChordOnePerBar, 1);
  EXPECT_EQ(f.AutoChordNumberOfNotes, 5);
  EXPECT_EQ(f.AutoChordComputationMode, 2);
  EXPECT_EQ(f.ParamAccords5, (*staff)->instrumentIndex);
  EXPECT_STREQ(f.ChordTitle, "Bass");
  // The room above the staff: 40 points and the band's offset (the test's zoom is 72).
  TablatureRecord** part = GetPartStaffRecord(staff);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(f.ChordYPosition, 40 + (*part)->extraSpace);
  InstalleLigneAccordsPortee();
  (*staff)->secondTextLine = 1;
  // C E G C, G B D G, A C E A, then an empty bar: the bar's start is a bass beat, so the single
  // bass buttons of the shipped model compete ("C" and "G" push, "A" pull).
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {64, kNoire}, {67, kNoire}, {72, kNoire},
                                          {55, kNoire}, {59, kNoire}, {62, kNoire}, {67, kNoire},
                                          {57, kNoire}, {60, kNoire}, {64, kNoire}, {69, kNoire}});
  RazEditionPortee(staff);
  int32_t n = 0;
  const EntreeAccordPortee* e = CellulesAccords(staff, &n);
  ASSERT_GT(n, 0);
  auto texte = [&](int16_t m) {
    char t[512];
    GetTextBlockPlain(staff, 2, m, 0, t, nullptr);
    return std::string(t);
  };
  EXPECT_EQ(texte(0), "C ");
  EXPECT_EQ(texte(1), "G ");
  EXPECT_EQ(texte(2), "A ");
  EXPECT_EQ(texte(3), "");
  EXPECT_STREQ(e[0].accord.name, "C");
  EXPECT_EQ(e[0].hauteurs[0] % 12, 0);
  EXPECT_EQ(e[0].hauteurs[1], -1);
  // Typed: "C,Em" sounds C then E G B (distinct pitches, five at most); "Zz" and "Qq" give none.
  EngineHooks h{};
  h.alerteRessource = NoteAlerte;
  InstallEngineHooks(h);
  gAlerte.clear();
  (*staff)->fichier.IsAutoChord = 0;
  ASSERT_GE(InsertTextBlock(staff, 0, 0, 2, "C,Em Zz Qq,C", nullptr), 0);
  LibereListeAccordsPortee(staff);
  e = CellulesAccords(staff, &n);
  InstallEngineHooks(EngineHooks{});
  ASSERT_GT(n, 2);
  EXPECT_STREQ(e[0].accord.name, "C,Em");
  std::vector<int> classes;
  for (int k = 0; k < 7 && e[0].hauteurs[k] >= 0; ++k) classes.push_back(e[0].hauteurs[k] % 12);
  EXPECT_EQ(classes, (std::vector<int>{0, 4, 7, 11}));
  EXPECT_EQ(e[1].hauteurs[0], -1);
  EXPECT_EQ(e[2].hauteurs[0] % 12, 0);
  EXPECT_EQ(e[2].hauteurs[1], -1);
  // One report for the whole line, the names after the message.
  EXPECT_EQ(gAlerte.find('|'), gAlerte.size() - 1) << gAlerte;
  EXPECT_NE(gAlerte.find("128:"), std::string::npos) << gAlerte;
  EXPECT_NE(gAlerte.find(" Zz,Qq,|"), std::string::npos) << gAlerte;
}

// The part's fields, its definition and the notes' positions come back from the score file.
TEST_F(TablatureAccordeon, ThePartAndItsPositionsComeBackFromTheScoreFile) {
  D().IsDisplayModePushPull = 1;
  D().StackChords = 0;
  D().PushPullChange = 4;
  testsupport::AjouteNotesGravees(staff, {{62, kNoire}, {67, kNoire}, {57, kNoire}});
  AssigneBoutonsPortee(staff);
  Ev(staff)[1].flags |= DrapeauAffichageTablature;
  SetPositionEvenement(&Ev(staff)[1], 5, 0x01);
  const DonneesAccordeon sauve = D();
  std::vector<std::pair<int, int>> positions;
  for (int n = 0; n < 3; ++n) positions.push_back(Position(staff, n));
  EXPECT_NE(positions[0].first, 255);

  const std::string chemin = testing::TempDir() + "/accordeon_partie.mus";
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
  const DonneesAccordeon* dl = DonneesAccordeonPartie(*rl);
  ASSERT_NE(dl, nullptr);
  EXPECT_EQ(std::memcmp(dl, &sauve, sizeof sauve), 0);
  EXPECT_NE((*rl)->ops.slots[OpTabDessineEvenement], nullptr) << "the operations are installed on reading";
  for (int n = 0; n < 3; ++n) EXPECT_EQ(Position(s, n), positions[n]) << n;
  EXPECT_NE(Ev(s)[1].flags & DrapeauAffichageTablature, 0);
  testsupport::LiberePartitionGravee(lu);
}

// A click on a line of the band enters the note the palette's button gives there: with push and
// pull lines the lower line pulls; a palette button outside the definition starts at its first
// column. The entered note carries its pitch and position.
TEST_F(TablatureAccordeon, AClickOnALineEntersThePalettesButtonThere) {
  Definition({{{60, 62}, {64, 65}}, {{67, 69}}});
  D().IsDisplayModePushPull = 1;
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 600, 300);
  MetriquesAccordeon(staff);
  const int32_t haut = (*staff)->metriquesVue.bande.top + (*r)->pointExtra;
  const float e = (*r)->pointScale;
  auto clic = [&](float ligne, EvenementRecord* ev) {
    return (*r)->ops.slots[OpTabSaisie](reinterpret_cast<intptr_t>(staff),
                                        PointTablature(100, haut + static_cast<int32_t>(ligne * e)),
                                        reinterpret_cast<intptr_t>(ev), 0, 0, 0, 0);
  };
  SetPosCaseTablature(0);
  SetCordeCaseTablature(0);
  EvenementRecord note{};
  EXPECT_EQ(clic(1.5f, &note), 62) << "button 1 pulls 62";
  EXPECT_EQ(note.pitch, 62);
  EXPECT_EQ(BoutonEvenement(note), 1);
  EXPECT_EQ(RangeeEvenement(note), 0x10);
  EXPECT_EQ(GetPosCaseTablature(), 1);
  SetPosCaseTablature(2);
  SetCordeCaseTablature(1);
  EXPECT_EQ(clic(0.5f, &note), -1) << "row 1 has no second button";
  SetCordeCaseTablature(0);
  EXPECT_EQ(clic(0.5f, &note), 64);
  EXPECT_EQ(clic(2.5f, &note), -1) << "below the band's two lines";
  D().IsDisplayModePushPull = 0;
  MetriquesAccordeon(staff);
  SetPosCaseTablature(1);
  EXPECT_EQ(clic(0.5f, &note), 67) << "a line per row: the top line is row 1";
  EXPECT_EQ(GetPosCordeTablature() & 0x0F, 1);
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
}

// ---- The band drawn in the score view

// With push and pull lines, a pull on row 2 draws its button and two apostrophes in the lower
// cell and nothing in the upper one; with a line per row, a pull is underlined in its row's cell
// (lower ink than the same button pushed), and the header names the rows.
TEST_F(TablatureAccordeon, TheBandDrawsEachFigureInItsCellAndUnderlinesAPull) {
  CableSymbolesPortee();
  CableLigatures();
  CableDessinPortee();
  Definition({{}, {}, {}});
  testsupport::AjouteNotesGravees(staff, {{72, kNoire}});
  Ev(staff)[0].flags |= DrapeauAffichageTablature;
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 600, 300);
  auto dessine = [&](int32_t mode, uint8_t rangee, Rect* encre, Rect cellules[3]) {
    D().IsDisplayModePushPull = mode;
    SetPositionEvenement(&Ev(staff)[0], 12, rangee);
    MetriquesAccordeon(staff);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    drawingtest::WhitePort port(600, 300);
    const Rect tout{0, 0, 300, 600};
    DrawScoreView(doc, port.get(), &tout);
    const int32_t haut = (*staff)->metriquesVue.bande.top + (*r)->pointExtra;
    const int32_t e = static_cast<int32_t>((*r)->pointScale);
    // Right of the header column, so that only the note's figure counts.
    const int16_t gauche = static_cast<int16_t>(GetXDebutNotesMesureVue(doc, 0) - 2);
    for (int k = 0; k < 3; ++k) {
      const Rect cellule{static_cast<int16_t>(haut + k * e), gauche, static_cast<int16_t>(haut + (k + 1) * e), 600};
      cellules[k] = Rect{};
      port.Ink(cellule, &cellules[k]);
      if (k == 0) *encre = Rect{static_cast<int16_t>(haut), gauche, static_cast<int16_t>(haut + LignesAccordeon(r) * e), 600};
    }
    return port.Ink(*encre, encre);
  };
  Rect encre{}, cellules[3]{};
  ASSERT_GT(dessine(1, 0x12, &encre, cellules), 10);
  const Rect tire2 = encre;
  EXPECT_EQ(cellules[0].right, -32768) << "nothing in the push line";
  EXPECT_GT(cellules[1].right, cellules[1].left) << "the figure is in the pull line";
  ASSERT_GT(dessine(1, 0x10, &encre, cellules), 10);
  EXPECT_GT(tire2.right - tire2.left, encre.right - encre.left + 1) << "two apostrophes after 12";

  Rect pousse{}, tire{};
  ASSERT_GT(dessine(0, 0x00, &pousse, cellules), 10);
  EXPECT_GT(cellules[2].right, cellules[2].left) << "row 0 is the lowest of three lines";
  ASSERT_GT(dessine(0, 0x10, &tire, cellules), 10);
  EXPECT_GT(tire.bottom, pousse.bottom) << "the pull is underlined";
  EXPECT_GE(tire.right - tire.left, pousse.right - pousse.left);
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
  InstalleRappelsLigatures(RappelsLigatures{});
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
}

// A chord's figures on one line follow one another by button, each after a ","; a figure on
// another line starts at the chord's x; the layout gives each note's offset and frees the list.
TEST_F(TablatureAccordeon, AChordsFiguresOnOneLineFollowOneAnotherByButton) {
  Definition({{}, {}, {}});
  testsupport::AjouteNotesGravees(staff, {{60, kNoire, EvtChaine}, {62, kNoire, EvtChaine}, {64, kNoire}, {65, kNoire}});
  for (int n = 0; n < 4; ++n) Ev(staff)[n].flags |= DrapeauAffichageTablature;
  SetPositionEvenement(&Ev(staff)[0], 12, 0x00);  // row 0: the lowest line
  SetPositionEvenement(&Ev(staff)[1], 3, 0x00);
  SetPositionEvenement(&Ev(staff)[2], 7, 0x02);   // row 2: the top line
  SetPositionEvenement(&Ev(staff)[3], 4, 0x00);
  D().IsDisplayModePushPull = 0;
  (*r)->upToDate = 1;
  SetZoomResolution(72);
  drawingtest::WhitePort port(600, 300);
  SetPort(port.get());
  SetStyleDessinTablature(staff, &Ev(staff)[0]);
  TextSize(DocToScreenF((*r)->styles[0].size > 0 ? (*r)->styles[0].size : 12));
  const int32_t w3 = CStringWidth("3"), w12 = CStringWidth("12"), virgule = CStringWidth(",");

  auto place = [&](int32_t n, int32_t* largeur) {
    ResetFiguresAccordeon();
    for (int k = 0; k < 3; ++k) CollecteFiguresNote(staff, 100, k, &Ev(staff)[k], true);
    return DessineFiguresAccordeon(staff, n, largeur, false);
  };
  int32_t largeur = 0;
  EXPECT_EQ(place(1, &largeur), 0) << "button 3 comes first on its line";
  EXPECT_EQ(largeur, w3);
  EXPECT_EQ(place(0, &largeur), w3 + virgule) << "button 12 after 3 and a comma";
  EXPECT_EQ(largeur, w12);
  EXPECT_EQ(place(2, &largeur), 0) << "alone on the top line";
  EXPECT_EQ(DessineFiguresAccordeon(staff, 0, &largeur, false), 0) << "the layout freed the list";
  EXPECT_EQ(largeur, 0);

  // Slot 13 gives the same offset in view units, from the chord's own notes.
  const float echelle = static_cast<float>((*score)->resolutionH) / 72.0f;
  int32_t vue = 0;
  const intptr_t dx = (*r)->ops.slots[OpTabDecalageX](reinterpret_cast<intptr_t>(staff), 0,
                                                         reinterpret_cast<intptr_t>(&vue), 0, 0, 0, 0);
  EXPECT_NEAR(static_cast<float>(dx), static_cast<float>(w3 + virgule) * echelle, 1.0f);
  EXPECT_NEAR(static_cast<float>(vue), static_cast<float>(w12) * echelle, 1.0f);
  EXPECT_EQ((*r)->ops.slots[OpTabDecalageX](reinterpret_cast<intptr_t>(staff), 3, 0, 0, 0, 0, 0), 0)
      << "a note of no chord";

  // Drawing one note draws its figure only: the comma and 12, right of where 3 would be.
  const intptr_t s = reinterpret_cast<intptr_t>(staff);
  (*r)->ops.slots[OpTabDessineEvenement](s, 100, -32768, 0, reinterpret_cast<intptr_t>(&Ev(staff)[0]), -1, 0);
  Rect encre{};
  ASSERT_GT(port.Ink(Rect{0, 0, 300, 600}, &encre), 3);
  EXPECT_GE(encre.left, 100 + w3);
  EXPECT_LE(encre.right, 100 + w3 + virgule + w12 + 1);
}

// Main figures before chord entries' figures at one x, second-kind entries last; then by button
// and entry.
TEST(FiguresAccordeon, TheListsOrder) {
  auto f = [](float x, bool accord, bool second, int32_t bouton, int32_t entree) {
    FigureAccordeon g{};
    g.x = x, g.noteAccord = accord, g.secondGenre = second, g.bouton = bouton, g.entree = entree;
    return g;
  };
  struct Cas {
    FigureAccordeon a, b;
    bool avant;
  } cas[] = {
      {f(10, false, false, 9, -1), f(20, true, true, 1, 0), true},    // x first
      {f(10, false, true, 1, 0), f(10, false, false, 9, -1), false},  // second kind after
      {f(10, true, false, 9, 0), f(10, false, false, 1, -1), true},   // chord entries before main
      {f(10, false, false, 3, -1), f(10, false, false, 12, -1), true},
      {f(10, true, false, 3, 1), f(10, true, false, 3, 0), false},
      {f(10, false, false, 3, -1), f(10, false, false, 3, -1), false},
  };
  for (const Cas& c : cas) EXPECT_EQ(ComparFiguresAccordeon(c.a, c.b), c.avant) << c.a.bouton << " " << c.b.bouton;
}

// The entry's feedback draws the palette's button on the line under the pointer, underlined for
// a pull in a line per row, and nothing for a rest or below the band.
TEST_F(TablatureAccordeon, TheEntryFeedbackDrawsThePalettesButtonOnThePointersLine) {
  Definition({{{60, 62}}, {{67, 69}}});
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 600, 300);
  MetriquesAccordeon(staff);
  const int32_t haut = (*staff)->metriquesVue.bande.top + (*r)->pointExtra;
  const int32_t e = static_cast<int32_t>((*r)->pointScale);
  auto retour = [&](drawingtest::WhitePort& port, int32_t y, const EvenementRecord& ev) {
    SetPort(port.get());
    return (*r)->ops.slots[OpTabRetourSaisie](reinterpret_cast<intptr_t>(staff), PointTablature(300, y),
                                              reinterpret_cast<intptr_t>(&ev), 0, 0, 0, 0);
  };
  EvenementRecord note{};
  note.pitch = 60;
  SetPosCaseTablature(1);
  SetCordeCaseTablature(0x00);
  drawingtest::WhitePort pousse(600, 300), tire(600, 300), rien(600, 300);
  EXPECT_EQ(retour(pousse, haut + e + e / 2, note), 1) << "the lower of two lines";
  SetCordeCaseTablature(0x10);
  EXPECT_EQ(retour(tire, haut + e + e / 2, note), 1);
  Rect a{}, b{};
  const Rect zone{static_cast<int16_t>(haut), 290, static_cast<int16_t>(haut + 3 * e), 600};
  ASSERT_GT(pousse.Ink(zone, &a), 3);
  ASSERT_GT(tire.Ink(zone, &b), 3);
  EXPECT_GE(a.top, haut + e) << "inside the lower cell";
  EXPECT_LE(a.bottom, haut + 2 * e + 1);
  EXPECT_GT(b.bottom, a.bottom) << "the pull's line below the figure";
  EvenementRecord silence{};
  silence.pitch = -1;
  EXPECT_EQ(retour(rien, haut + e / 2, silence), -1);
  EXPECT_EQ(retour(rien, haut + 2 * e + e / 2, note), -1);
  EXPECT_EQ(rien.Ink(Rect{0, 0, 300, 600}), 0);
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
}

// ---- The position menu

struct ScriptPositions {
  std::vector<std::string> items;
  std::vector<bool> enabled, checked;
  std::string choix;  // answered by its text; "" dismisses
};

int32_t RepondPositions(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  auto* s = static_cast<ScriptPositions*>(user);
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

// On a note: the next position, the fixed switch, the direction items, the buttons of the
// palette's row and direction, and the note's own positions its chord can follow; a chosen
// position places the note there by hand and its chord the same way.
TEST_F(TablatureAccordeon, ThePositionMenuListsANotesPositionsAndPlacesItByHand) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  // 60 on button 1 push (row 0), button 3 pull (row 0) and button 2 push (row 1); 64 pushes on
  // button 2 row 0 and pulls on button 1 row 1.
  Definition({{{60, 62}, {64, 65}, {67, 60}}, {{55, 64}, {60, 59}}});
  std::snprintf(D().definition.NomRangee[0], 32, "G");
  std::snprintf(D().definition.NomRangee[1], 32, "C");
  std::snprintf(D().definition.LibPousse, 32, "Push");
  std::snprintf(D().definition.LibTire, 32, "Pull");
  testsupport::AjouteNotesGravees(staff, {{60, kNoire, EvtChaine}, {64, kNoire}});
  AssigneBoutonsPortee(staff);
  ASSERT_EQ(Position(staff, 0), (std::pair<int, int>{1, 0x00}));
  ASSERT_EQ(Position(staff, 1), (std::pair<int, int>{2, 0x00}));
  ScriptPositions script;
  SetPopupScript(RepondPositions, &script);
  auto menu = [&](const std::string& choix) {
    script.choix = choix;
    EvenementRecord copie = Ev(staff)[0];
    return MenuPositionNote(staff, 0, 0, 0, &copie);
  };
  EXPECT_EQ(menu(""), 0);
  ASSERT_GE(script.items.size(), 7u);
  EXPECT_EQ(script.items[0], "Next position");
  EXPECT_TRUE(script.enabled[0]);
  EXPECT_EQ(script.items[2], "Fixed position");
  EXPECT_EQ(script.items[3], "Push");
  EXPECT_TRUE(script.checked[3]) << "the palette took the note's push";
  EXPECT_EQ(script.items[4], "Pull");
  // The palette's row 0 on the push: buttons 1, 2 and 3.
  EXPECT_EQ(std::vector<std::string>(script.items.begin() + 6, script.items.begin() + 9),
            (std::vector<std::string>{"1", "2", "3"}));
  // 60's positions in cycle order from its own; the pull on button 3 is listed because 64, in its
  // chord, can pull too (on row C).
  const std::vector<std::string> autres(script.items.begin() + 10, script.items.end());
  EXPECT_EQ(autres, (std::vector<std::string>{"Row G, button 1, Push", "Row C, button 2, Push", "Row G, button 3, Pull"}));
  EXPECT_EQ(menu("Row G, button 3, Pull"), 0);
  EXPECT_EQ(Position(staff, 0), (std::pair<int, int>{3, 0x10}));
  EXPECT_NE(Ev(staff)[0].flags & DrapeauAffichageTablature, 0) << "placed by hand";
  EXPECT_EQ(Position(staff, 1), (std::pair<int, int>{1, 0x11})) << "the chord follows the pull";
  EXPECT_EQ(Ev(staff)[0].pitch, 60);
  // A button of the palette's row that gives another note changes the note's pitch.
  EXPECT_EQ(menu("1"), 0);
  EXPECT_EQ(Ev(staff)[0].pitch, 62) << "button 1 pulls 62";
  // The fixed switch takes the hand mark away.
  EXPECT_EQ(menu("Fixed position"), 0);
  EXPECT_EQ(Ev(staff)[0].flags & DrapeauAffichageTablature, 0);
  SetPopupScript(nullptr, nullptr);
  SetPosCaseTablature(0);
  SetCordeCaseTablature(-1);
}

// ---- The settings dialog

std::string gModeleChoisi;
bool ModeleChoisi(char* path, int32_t size) {
  std::snprintf(path, static_cast<size_t>(size), "%s", gModeleChoisi.c_str());
  return !gModeleChoisi.empty();
}

class ReglagesAccordeon : public TablatureAccordeon {
 protected:
  RessourcesApplication res;
  testsupport::ScriptDialogue script;
  DialogHooks hooks{};
  void SetUp() override {
    TablatureAccordeon::SetUp();
    ASSERT_GT(res.ref, 0);
    hooks = GetDialogHooks();
    DialogHooks h = hooks;
    h.choisitAccordeonPredefini = ModeleChoisi;
    InstallDialogHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(hooks);
    ResetServicesDialogues();
    gModeleChoisi.clear();
    TablatureAccordeon::TearDown();
  }
  bool Lance(std::vector<testsupport::PasDialogue> pas) {
    script = testsupport::ScriptDialogue{};
    script.pas = std::move(pas);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return DialogueReglagesAccordeon(doc, staff, false);
  }
};

// "Tablature staff" checked makes the staff a tablature staff; the notes box decides whether its
// notes are still shown beside the tab (the switch alone would show them).
TEST_F(ReglagesAccordeon, ATablatureStaffShowsTheNotesOnlyWhenAsked) {
  for (const bool notes : {false, true}) {
    SCOPED_TRACE(notes);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(GetStaffTable(staff, PartieAccordeon), nullptr);
    (*GetPartStaffRecord(staff))->flags &= static_cast<uint8_t>(~DrapeauTablatureNotation);
    std::vector<testsupport::PasDialogue> pas{{13, nullptr}};
    if (notes) pas.push_back({14, nullptr});
    pas.push_back({1, nullptr});
    EXPECT_TRUE(Lance(std::move(pas)));
    EXPECT_EQ((*staff)->kind, TypePorteeTablature);
    EXPECT_EQ(((*GetPartStaffRecord(staff))->flags & DrapeauTablatureNotation) != 0, notes);
  }
}

// OK takes the display mode, the bellows change, the chord options and the window; Cancel takes
// nothing, whatever was changed.
TEST_F(ReglagesAccordeon, OkTakesTheItemsAndCancelNothing) {
  const DonneesAccordeon avant = D();
  EXPECT_FALSE(Lance({{9, nullptr}, {16, [](DialogPtr d) { TournePotard(d, 11, 7); }}, {2, nullptr}}));
  EXPECT_EQ(std::memcmp(&D(), &avant, sizeof avant), 0);

  int32_t montre = -1;
  EXPECT_TRUE(Lance({{9, nullptr},
                     {16, [](DialogPtr d) { TournePotard(d, 11, 7); }},
                     {17, [&montre](DialogPtr d) { montre = IsItemVisible(d, 18) ? 1 : 0; }},
                     {1, [](DialogPtr d) { SetTexteItem(d, 18, "2.5"); }}}));
  EXPECT_EQ(montre, 1) << "the window shows while the right hand follows the chords";
  EXPECT_EQ(D().IsDisplayModePushPull, 1);
  EXPECT_EQ(D().PushPullChange, 7);
  EXPECT_EQ(D().StackChords, 0);
  EXPECT_EQ(D().LeftHandChordDuration, 100800) << "two and a half quarter notes";
  EXPECT_NE((*r)->ops.slots[OpTabDialogue], nullptr) << "the operations stay";

  // The window turned off again gives -1; the right hand off hides it.
  EXPECT_TRUE(Lance({{17, nullptr}, {15, nullptr}, {1, [&montre](DialogPtr d) { montre = IsItemVisible(d, 18) ? 1 : 0; }}}));
  EXPECT_EQ(montre, 0);
  EXPECT_EQ(D().LeftHandChordDuration, -1);
  EXPECT_EQ(D().ComputeRightHandAlongLeftHand, 0);
}

// The model button reads the chosen file into the part; Remove takes the tablature away.
TEST_F(ReglagesAccordeon, AChosenModelReplacesTheDefinitionAndRemoveTakesThePartAway) {
  DefinitionAccordeon modele{};
  std::snprintf(modele.NomGb, sizeof modele.NomGb, "One row");
  modele.BaseNum = 1;
  modele.NbRangeesMainDroite = 1;
  modele.mainDroite[0][0][0] = 72;
  gModeleChoisi = testing::TempDir() + "/un_rang.acc";
  ASSERT_TRUE(EcritFichierAccordeon(gModeleChoisi.c_str(), &modele));
  std::string nom;
  EXPECT_TRUE(Lance({{7, nullptr}, {1, [&nom](DialogPtr d) { nom = testsupport::DialogItemText(d, 5); }}}));
  EXPECT_EQ(nom, "One row");
  EXPECT_STREQ(D().definition.NomGb, "One row");
  EXPECT_EQ(LignesAccordeon(r), 1);
  std::remove(gModeleChoisi.c_str());

  EXPECT_TRUE(Lance({{3, nullptr}}));
  EXPECT_EQ(GetPartStaffRecord(staff), nullptr);
}

// "Save as default" asks first; confirmed, it writes the dialog's values as the user's default
// part, which a new part then takes.
TEST_F(ReglagesAccordeon, SavingTheDefaultsAsksAndANewPartTakesThem) {
  const std::string chemin = dossier.Fichier("Accordeon.def");
  SetReponseConfirmation(false);
  EXPECT_FALSE(Lance({{9, nullptr}, {21, nullptr}, {2, nullptr}}));
  EXPECT_EQ(GetDernierMessageConfirme(), 570);
  EXPECT_FALSE(Existe(chemin));
  SetReponseConfirmation(true);
  EXPECT_FALSE(Lance({{9, nullptr}, {21, nullptr}, {2, nullptr}}));
  EXPECT_EQ(D().IsDisplayModePushPull, 0) << "Cancel: the part itself stays as it was";
  ASSERT_TRUE(Existe(chemin));

  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  TablatureRecord** nouvelle = GetStaffTable(autre, PartieAccordeon);
  ASSERT_NE(nouvelle, nullptr);
  ReinitPartie(nouvelle);
  EXPECT_EQ(DonneesAccordeonPartie(*nouvelle)->IsDisplayModePushPull, 1);
  std::remove(chemin.c_str());
}

}  // namespace

namespace {

// Removing the accordion part from its settings dialog gives the staff the height it had
// before the part was made.
TEST_F(TablatureAccordeon, RemovingThePartGivesTheStaffItsHeightBack) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(p, nullptr);
  const int16_t avantTab = (*p)->staffHeight;
  const int16_t accordsAvant = (*p)->fichier.ChordYPosition;
  ASSERT_NE(GetStaffTable(p, PartieAccordeon), nullptr);
  AjusteHauteurPortee(p);
  EXPECT_GT((*p)->staffHeight, avantTab);
  EXPECT_NE((*p)->fichier.ChordYPosition, accordsAvant) << "the part makes room for its chord line";
  testsupport::ScriptDialogue script{{{3, nullptr}}, 0};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueReglagesAccordeon(doc, p, false));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ((*p)->partRecord, nullptr);
  EXPECT_EQ((*p)->staffHeight, avantTab);
  EXPECT_EQ((*p)->fichier.ChordYPosition, accordsAvant);
}

}  // namespace
