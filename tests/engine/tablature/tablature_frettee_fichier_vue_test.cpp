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
#include "engine/diagrams/Diagrams.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/Stream.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/layout/Layout.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Score.h"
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
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/menus/IxelMenus.h"
#include "engine/tablature/TablatureFretteeFixture.h"
#include "engine/stafftypes/SymbolesPortee.h"

namespace {

using namespace tablaturefrettee;

// A native score file written from `doc` and read back into a new document (null on failure).
DocumentPartition* EcritEtRelit(DocumentPartition* doc, const char* nom) {
  const std::string chemin = testing::TempDir() + "/" + nom;
  if (!OuvreFichier(chemin.c_str(), "wb")) return nullptr;
  const bool ecrit = WriteNativeScore(doc, false, 0, 0, false, false);
  CloseFile();
  if (!ecrit) return nullptr;
  DocumentPartition* lu = NouvelEnregistrementDocument();
  NouvellePartition(lu);
  const bool ouvert = OuvreFichier(chemin.c_str(), "rb");
  const bool ok = ouvert && LitFichierPartition(lu, true, false, false);
  if (ouvert) CloseFile();
  std::remove(chemin.c_str());
  if (!ok) {
    testsupport::LiberePartitionGravee(lu);
    return nullptr;
  }
  return lu;
}

int16_t PositionTab(int fret, int string) {
  return static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
}

}  // namespace

TEST(TablatureFretteeFichier, TheTabAndItsNotesPositionsComeBackFromTheFile) {
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  for (const int16_t genre : {TypePorteeTablature, TypePorteeNotation}) {
    SCOPED_TRACE(genre);
    PartitionHandle score = nullptr;
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(doc, nullptr);
    PorteeHandle staff = CreePorteeAvecClef(score, genre, ClefSol, false);
    ASSERT_NE(GetStaffTable(staff, 0), nullptr);
    TablatureRecord** r = GetPartStaffRecord(staff);
    DonneesFrettees* d = Frettees(r);
    ASSERT_NE(d, nullptr);
    // A five-string banjo: the short fifth string starts at fret 5; capo 2, labelled frets.
    const CordeFrettee cordes[5] = {{62, 22, 0}, {59, 22, 0}, {55, 22, 0}, {50, 22, 0}, {67, 22, 5}};
    (*r)->stringCount = 5;
    (*r)->notationKind = ModeTabEtiquettes;
    for (int i = 0; i < 5; ++i) d->strings[i] = cordes[i];
    d->capo = 2;
    d->transposition = 12;
    const int16_t doigte[6] = {4, 30, -10, 2, 150, 16};
    std::copy(std::begin(doigte), std::end(doigte), d->fingering);
    d->showTuningNames = 0;
    d->showTAB = 1;
    d->harmonicsPresent = 1;
    // A neck ID made from a date, above 16 bits and above the fretted kinds.
    d->tuningId = 1735689600;
    // 64 on the B string at fret 3 above the capo (the lowest string that plays it would be
    // the open D string), then 69 at fret 5 of the D string.
    testsupport::AjouteNotesGravees(staff, {{64, testsupport::kNoire}, {69, testsupport::kNoire}});
    auto ev = [](PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); };
    ev(staff)[0].secondLink = PositionTab(3, 1);
    ev(staff)[1].secondLink = PositionTab(5, 0);
    // Fixed by the user, so that the fingering of the notation staff keeps them.
    for (int i = 0; i < 2; ++i) ev(staff)[i].flags |= 0x20;
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    char avantTexte[24];
    LibelleTabSymbole(staff, &ev(staff)[0], avantTexte, nullptr);
    const int16_t marge = (*r)->extraSpace;
    ASSERT_GT(marge, 0);

    DocumentPartition* lu = EcritEtRelit(doc, "tab_frettee.mus");
    ASSERT_NE(lu, nullptr);
    PorteeHandle s = (*lu->currentScore)->staves[0];
    EXPECT_EQ((*s)->kind, genre);
    TablatureRecord** rl = GetPartStaffRecord(s);
    const DonneesFrettees* dl = Frettees(rl);
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ((*rl)->stringCount, 5);
    EXPECT_EQ((*rl)->notationKind, ModeTabEtiquettes);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(dl->strings[i].pitch, cordes[i].pitch) << i;
      EXPECT_EQ(dl->strings[i].fretCount, cordes[i].fretCount) << i;
      EXPECT_EQ(dl->strings[i].firstFret, cordes[i].firstFret) << i;
    }
    EXPECT_EQ(dl->strings[5].pitch, 0);
    EXPECT_EQ(dl->capo, 2);
    EXPECT_EQ(dl->transposition, 12);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dl->fingering[i], doigte[i]) << i;
    EXPECT_EQ(dl->showTuningNames, 0);
    EXPECT_EQ(dl->showTAB, 1);
    EXPECT_EQ(dl->harmonicsPresent, 1);
    EXPECT_EQ(dl->tuningId, 1735689600) << "the part's neck";
    EXPECT_EQ((*rl)->partKind, 0) << "the body's kind stays a fretted one for every reader";
    EXPECT_NE((*rl)->ops.slots[OpTabLignes], nullptr);
    // The tab starts below the notes again, not at the top of the staff's band.
    EXPECT_EQ((*rl)->extraSpace, marge);
    RecalculePartition(lu->currentScore, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(lu, 72, 700, 400);
    rl = GetPartStaffRecord(s);
    EXPECT_GT((*rl)->pointExtra, 0);
    EXPECT_LE((*s)->metriquesVue.bande.top + (*rl)->pointExtra + (*rl)->pointValue, (*s)->metriquesVue.bande.bottom);
    // The positions are read, and the fingering after reading keeps them (fixed; both play
    // their pitch with the capo).
    CalculeDoigtesTablature(s);
    ASSERT_EQ((*s)->eventCount, 2);
    EXPECT_EQ(ev(s)[0].secondLink, PositionTab(3, 1));
    EXPECT_EQ(ev(s)[1].secondLink, PositionTab(5, 0));
    EXPECT_EQ(HauteurCordeCase(rl, 1, 3), 64);
    char texte[24];
    LibelleTabSymbole(s, &ev(s)[0], texte, nullptr);
    EXPECT_STREQ(texte, avantTexte);
    testsupport::LiberePartitionGravee(lu);
    testsupport::LiberePartitionGravee(doc);
  }
  InstalleObservateurs(avant);
}

// A file whose tab body holds no frets (written before the strings were kept) opens with a
// new tab's guitar, not with strings that play nothing.
TEST(TablatureFretteeFichier, ABodyWithoutFretsOpensAsANewGuitar) {
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  TablatureRecord record{};
  CorpsTablature corps;
  InitCorpsTablature(&corps);
  corps.TablatureOption1 = 1;
  CorpsTablatureVersPartie(&corps, &record);
  EXPECT_EQ(record.stringCount, 0);
  // A body of six fretted strings written before the neck was kept: neck 0, whatever its
  // tuning record's numbers hold.
  for (int i = 0; i < 6; ++i) corps.cordes[i].CordeValeur2 = 24;
  corps.accordage.AccordageValeur1 = 3;
  corps.accordage.AccordageValeur2 = 9;
  CorpsTablatureVersPartie(&corps, &record);
  EXPECT_EQ(record.stringCount, 6);
  EXPECT_EQ(DonneesFretteesPartie(&record)->tuningId, 0);
  // The body written for a part keeps its tuning undescribed.
  DonneesFretteesPartie(&record)->tuningId = -5;
  CorpsTablature ecrit;
  CorpsTablatureDePartie(&record, &ecrit);
  EXPECT_EQ(ecrit.accordage.NumeroAccordage, 0);
  EXPECT_EQ(ecrit.kind, 0);
  CorpsTablatureVersPartie(&ecrit, &record);
  EXPECT_EQ(DonneesFretteesPartie(&record)->tuningId, -5);
  record = TablatureRecord{};
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTablature, ClefSol, false);
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  // The body the writer gave every fretted tab before: six open strings without frets.
  (*GetPartStaffRecord(staff))->stringCount = 0;
  std::memset(Frettees(GetPartStaffRecord(staff))->strings, 0, sizeof(DonneesFrettees::strings));
  ReprendCalculs(score);
  DocumentPartition* lu = EcritEtRelit(doc, "tab_ancienne.mus");
  ASSERT_NE(lu, nullptr);
  TablatureRecord** rl = GetPartStaffRecord((*lu->currentScore)->staves[0]);
  const DonneesFrettees* dl = Frettees(rl);
  ASSERT_NE(dl, nullptr);
  EXPECT_EQ((*rl)->stringCount, 6);
  EXPECT_EQ(dl->strings[0].pitch, 64);
  EXPECT_EQ(dl->strings[0].fretCount, 24);
  EXPECT_EQ(dl->fingering[4], 200);
  EXPECT_EQ(HauteurCaseTab(rl, 3, 5), 43);
  testsupport::LiberePartitionGravee(lu);
  testsupport::LiberePartitionGravee(doc);
  InstalleObservateurs(avant);
}

namespace {

// The automatic fingering on a treble staff with a standard guitar tab below it.
class DoigteAutomatique : public ::testing::Test {
 protected:
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  TablatureRecord** r = nullptr;
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(GetStaffTable(staff, 0), nullptr);
    r = GetPartStaffRecord(staff);
    ASSERT_NE(Frettees(r), nullptr);
    (*r)->stringCount = 6;
    const int16_t accord[6] = {64, 59, 55, 50, 45, 40};
    for (int i = 0; i < 6; ++i) Frettees(r)->strings[i] = CordeFrettee{accord[i], 24, 0};
    Frettees(r)->capo = 0;
  }
  void TearDown() override {
    if (score != nullptr) LiberePartition(score);
  }
  // Each note's string * 100 + fret (-1 none) after the fingering.
  std::vector<int> Doigte(const std::vector<testsupport::NoteGravee>& notes) {
    while ((*staff)->eventCount > 0) SupprimeEvenement(staff, 0);
    testsupport::AjouteNotesGravees(staff, notes);
    CalculeDoigte(staff);
    std::vector<int> v;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord* e = EvenementPartie(staff, i);
      if (e->pitch < 0) continue;
      const int corde = static_cast<int8_t>(static_cast<uint16_t>(e->secondLink) >> 8);
      const int fret = static_cast<int8_t>(static_cast<uint16_t>(e->secondLink) & 0xFF);
      v.push_back(corde < 0 ? -1 : corde * 100 + fret);
    }
    return v;
  }
};

TEST_F(DoigteAutomatique, NotesGoWhereTheHandMovesLeast) {
  using testsupport::kNoire;
  const int16_t defaut[6] = {5, 20, 0, 1, 200, 8};
  std::copy(std::begin(defaut), std::end(defaut), Frettees(r)->fingering);
  (*r)->upToDate = 0;
  EXPECT_TRUE(DoigteAJour(staff));
  struct Cas {
    const char* what;
    std::vector<testsupport::NoteGravee> notes;
    std::vector<int> positions;
  } cas[] = {
      // 67 is fret 3 of the high E string, 8 of B, 12 of G: within the hand at fret 0.
      {"one note", {{67, kNoire}}, {3}},
      // After B at fret 7 (high E) the hand stays up the neck: 62 on B at fret 3 would move it.
      {"the hand stays", {{71, kNoire}, {69, kNoire}}, {7, 5}},
      // A rest puts the hand back at fret 0.
      {"a rest resets", {{71, kNoire}, {-1, kNoire}, {62, kNoire}}, {7, 103}},
      // Two notes of one pitch in a chord take two strings.
      {"unison chord", {{64, kNoire, EvtChaine}, {64, kNoire}}, {0, 105}},
      {"open chord", {{64, kNoire, EvtChaine}, {60, kNoire, EvtChaine}, {55, kNoire, EvtChaine}, {52, kNoire, EvtChaine}, {48, kNoire}},
       {0, 101, 200, 302, 403}},
      {"out of reach", {{30, kNoire}}, {-1}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Doigte(c.notes), c.positions);
  }
  EXPECT_FALSE(DoigteAJour(staff));
  // A note fixed by the user keeps its string.
  while ((*staff)->eventCount > 0) SupprimeEvenement(staff, 0);
  testsupport::AjouteNotesGravees(staff, {{64, kNoire}, {66, kNoire}});
  EvenementPartie(staff, 0)->secondLink = static_cast<int16_t>(5 | (1 << 8));
  EvenementPartie(staff, 0)->flags |= 0x20;
  CalculeDoigte(staff);
  EXPECT_EQ(EvenementPartie(staff, 0)->secondLink, static_cast<int16_t>(5 | (1 << 8)));
  EXPECT_EQ(EvenementPartie(staff, 1)->secondLink, static_cast<int16_t>(2));
}

TEST_F(DoigteAutomatique, TheWindowLengthAndTheMoveWeightDecide) {
  using testsupport::kNoire;
  // 76 (fret 12 of high E), then 64, 59, 55 whose open strings would need no hand at all: with a
  // window of one note each is placed alone, the hand moving as it must.
  const int16_t glouton[6] = {5, 20, 0, 1, 200, 1};
  std::copy(std::begin(glouton), std::end(glouton), Frettees(r)->fingering);
  EXPECT_EQ(Doigte({{76, kNoire}, {71, kNoire}}), (std::vector<int>{12, 7}));
  // Open strings cost much: fretted places are taken instead.
  const int16_t ouvertes[6] = {5, 1, 500, 1, 200, 8};
  std::copy(std::begin(ouvertes), std::end(ouvertes), Frettees(r)->fingering);
  EXPECT_EQ(Doigte({{64, kNoire}}), (std::vector<int>{105}));
}

TEST_F(DoigteAutomatique, AHarmonicNineteenSemitonesUpIsAtFretSeven) {
  using testsupport::kNoire;
  const int16_t defaut[6] = {5, 20, 0, 1, 200, 8};
  std::copy(std::begin(defaut), std::end(defaut), Frettees(r)->fingering);
  Frettees(r)->harmonicsPresent = 1;
  // One low E string: 59 sounds only as its harmonic at fret 7.
  (*r)->stringCount = 1;
  Frettees(r)->strings[0] = CordeFrettee{40, 24, 0};
  while ((*staff)->eventCount > 0) SupprimeEvenement(staff, 0);
  testsupport::AjouteNotesGravees(staff, {{59, kNoire}, {52, kNoire}});
  EvenementPartie(staff, 0)->style = 13;  // a natural harmonic
  CalculeDoigte(staff);
  EXPECT_EQ(EvenementPartie(staff, 0)->secondLink, static_cast<int16_t>(7));
  EXPECT_EQ(EvenementPartie(staff, 1)->secondLink, static_cast<int16_t>(12));
}

}  // namespace

// Where a new tab goes: below a notation staff one spacing under the staff's band, which leaves
// the notes' ledger lines their room (a written E3, the guitar's low E, reaches 24 points below
// the bottom line); a tablature staff keeps its tab 16 points under its base line.
TEST(TablatureFretteePlace, ANewTabLeavesTheNotesTheirLedgerLines) {
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  const struct {
    const char* what;
    bool seule;
    int32_t kind;
  } cas[] = {{"tab below the notes", false, TypePorteeNotation}, {"tablature staff", true, TypePorteeTablature}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.what);
    PartitionHandle score = nullptr;
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(doc, nullptr);
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    const int16_t bande = (*staff)->staffHeight, base = (*staff)->baseLine;
    ASSERT_TRUE(AppliqueTypePortee(doc, staff, ChoixDepuisItems(10, c.seule, true)));
    EXPECT_EQ((*staff)->kind, c.kind);
    TablatureRecord** r = GetPartStaffRecord(staff);
    ASSERT_NE(Frettees(r), nullptr);
    if (c.kind == TypePorteeTablature) {
      EXPECT_EQ((*r)->extraSpace, base + 16);
    } else {
      EXPECT_EQ((*r)->extraSpace, bande + 13);
      EXPECT_GE((*r)->extraSpace - base, 24 + 6) << "a written E3 and its ledger lines clear the first tab line";
    }
    EXPECT_GE((*staff)->staffHeight, (*r)->extraSpace + static_cast<int16_t>(5 * 13)) << "the band holds the tab";
    testsupport::LiberePartitionGravee(doc);
  }
  InstalleObservateurs(avant);
}

// The fretted settings' "tablature staff" box makes a staff with its tab below the notes a
// tablature staff: the tab goes to a tablature staff's place under the base line, the band
// back to what the staff had.
TEST(TablatureFretteePlace, ATabMadeATablatureStaffTakesATablatureStaffsPlace) {
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  const int16_t bande = (*staff)->staffHeight, base = (*staff)->baseLine;
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  TablatureRecord** r = GetPartStaffRecord(staff);
  ASSERT_EQ((*r)->extraSpace, bande + 13) << "below the notes";
  ChangeAffichageTablature(staff, true);
  EXPECT_EQ((*staff)->kind, TypePorteeTablature);
  r = GetPartStaffRecord(staff);
  EXPECT_EQ((*r)->extraSpace, base + 16);
  EXPECT_NE((*r)->flags & DrapeauTablatureNotation, 0) << "its notes still shown";
  EXPECT_GE((*staff)->staffHeight, (*r)->extraSpace + static_cast<int16_t>(5 * 13)) << "the band holds the tab";
  EXPECT_LT((*staff)->staffHeight, bande + 13 + 5 * 13) << "and no more than it needs";
  testsupport::LiberePartitionGravee(doc);
  InstalleObservateurs(avant);
}

// A tablature staff switched back to notes, by the settings' box or by the staff kind dialog,
// puts its tab below the notes again where a new tab goes, not 16 points under the base line
// over the notes, and its band holds the tab as before.
TEST(TablatureFretteePlace, ATablatureStaffSwitchedBackToNotesPutsItsTabBelowThem) {
  ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  for (const bool dialogue : {false, true}) {
    SCOPED_TRACE(dialogue ? "staff kind dialog" : "tablature staff box");
    PartitionHandle score = nullptr;
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(doc, nullptr);
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    const int16_t bande = (*staff)->staffHeight;
    ASSERT_NE(GetStaffTable(staff, 0), nullptr);
    TablatureRecord** r = GetPartStaffRecord(staff);
    const int16_t sousNotes = (*r)->extraSpace, bandeAvecTab = (*staff)->staffHeight;
    ASSERT_EQ(sousNotes, bande + 13);
    if (dialogue)
      ASSERT_TRUE(AppliqueTypePortee(doc, staff, ChoixDepuisItems(10, true, true)));
    else
      ChangeAffichageTablature(staff, true);
    ASSERT_EQ((*staff)->kind, TypePorteeTablature);
    if (dialogue)
      ASSERT_TRUE(AppliqueTypePortee(doc, staff, ChoixDepuisItems(10, false, true)));
    else
      ChangeAffichageTablature(staff, false);
    EXPECT_EQ((*staff)->kind, TypePorteeNotation);
    r = GetPartStaffRecord(staff);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((*r)->extraSpace, sousNotes);
    EXPECT_EQ((*staff)->staffHeight, bandeAvecTab);
    testsupport::LiberePartitionGravee(doc);
  }
  InstalleObservateurs(avant);
}

// A treble staff with a guitar tab below, and the same notes as a lute tab in letters: frets 0,
// 3, 7 and 12 on each string, a chord, a harmonic and a dead note, against their goldens. Each bar
// line runs unbroken from the staff's top line down to the tab's last line.
TEST(TablatureFretteeVue, AGuitarAndALuteTabMatchTheirGoldens) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  const CablageDessin cablage;
  constexpr int16_t kLargeur = 900, kHauteur = 260;
  const int16_t ouverte[6] = {64, 59, 55, 50, 45, 40};
  for (const int16_t mode : {ModeTabChiffres, ModeTabLettres}) {
    SCOPED_TRACE(mode);
    PartitionHandle score = nullptr;
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(doc, nullptr);
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    // A guitar is written an octave above its sound: the treble clef with an 8 below.
    ClefRecord octave{};
    CalcPositionClef(ClefSol, &octave);
    octave.octaveOffset = -1;
    octave.baseNote = GetHauteurClef(&octave);
    ChangeClefPorteeEntiere(score, staff, &octave);
    ASSERT_NE(GetStaffTable(staff, 0), nullptr);
    TablatureRecord** r = GetPartStaffRecord(staff);
    (*r)->notationKind = mode;
    Frettees(r)->harmonicsPresent = 1;
    struct Place {
      int fret, string;
      uint8_t flags, style;
    };
    std::vector<Place> places;
    for (int s = 0; s < 6; ++s)
      for (int f : {0, 3, 7, 12}) places.push_back({f, s, 0, 0});
    places.push_back({3, 4, EvtChaine, 0});  // C, E, G
    places.push_back({2, 3, EvtChaine, 0});
    places.push_back({0, 2, 0, 0});
    places.push_back({12, 5, 0, 2});  // a harmonic
    places.push_back({5, 2, 0, 3});   // a dead note
    places.push_back({5, 1, 0, 0});   // a circled label
    places.push_back({7, 3, 0, 0});   // a hammer-on above the tab
    places.push_back({2, 4, 0, 0});   // a palm mute below it
    std::vector<testsupport::NoteGravee> notes;
    for (const Place& p : places)
      notes.push_back({ouverte[p.string] + p.fret, testsupport::kCroche, p.flags});
    testsupport::AjouteNotesGravees(staff, notes);
    auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    for (size_t i = 0; i < places.size(); ++i) {
      ev[i].secondLink = PositionTab(places[i].fret, places[i].string);
      ev[i].flags |= 0x20;
      ev[i].style = places[i].style;
    }
    // The marks as note entry makes them: their defaults, then their places.
    const int32_t n = static_cast<int32_t>(places.size());
    const struct {
      int32_t event;
      int16_t kind;
      uint8_t origin;
    } marques[] = {{n - 3, 6, 0}, {n - 2, 1, 128}, {n - 1, 12, 192}};
    for (const auto& m : marques) {
      const int32_t i = AjouteMarqueEvenement(staff, m.event, m.kind, 0, 0, m.origin, false);
      ASSERT_GE(i, 0);
      InitMarque(staff, EvenementPartie(staff, m.event), m.event, GetMarqueListe(GetObjetSymbole(staff, m.event)->marques, i));
    }
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
    drawingtest::WhitePort port(kLargeur, kHauteur);
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, kLargeur, kHauteur, port->rowBytes);
    EXPECT_TRUE(testsupport::MatchesGolden(mode == ModeTabChiffres ? "guitar_tab_72" : "lute_tab_72", image, 40, 40));
    r = GetPartStaffRecord(staff);
    const int32_t hautTab = (*staff)->metriquesVue.bande.top + (*r)->pointExtra;
    const int32_t basTab = hautTab + GetHauteurTablaturePartie(r);
    const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(image);
    ASSERT_FALSE(portees.empty());
    const int haut = static_cast<int>(portees[0].Top() + 0.5);
    ASSERT_LT(haut, hautTab);
    int barres = 0;
    for (int x = static_cast<int>(GetXDebutNotesMesureVue(doc, 0)); x < kLargeur; ++x) {
      bool pleine = true;
      for (int y = haut; y <= basTab && pleine; ++y) pleine = testsupport::IsDarkPixel(image.At(x, y));
      barres += pleine ? 1 : 0;
    }
    EXPECT_GE(barres, 3) << "bar lines from the staff's top line to the tab's last line";
    testsupport::LiberePartitionGravee(doc);
  }
}

// A tablature staff without its notes writes the time signatures on its tab: the first one after
// the letters and the strings' names, clear of the first note, and the change of bar 3 at that
// bar's start; with its notes shown the staff above writes them and the tab does not.
TEST(TablatureFretteeVue, ATablatureStaffWithoutItsNotesShowsItsTimeSignatures) {
  const CablageDessin cablage;
  constexpr int16_t kLargeur = 1200, kHauteur = 260;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(6, &score);
  ASSERT_NE(doc, nullptr);
  SetSignatureMesure(score, 0, 4, 4);
  SetSignatureMesure(score, 2, 3, 4);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTablature, ClefSol, false);
  ArmureRecord cle{};
  InitArmure(0, 0, &cle);
  SetReglagePorteeMesure(staff, 0, &cle, nullptr, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  SetReglagePorteeMesure(staff, 2, &cle, nullptr, ReglageSignature, 0, -1);
  // The notes on the two first strings, above the signature's place in the middle of the tab.
  using testsupport::kBlanche, testsupport::kNoire, testsupport::kRonde;
  testsupport::AjouteNotesGravees(staff, {{64, kRonde}, {59, kRonde}, {64, kBlanche + kNoire}, {59, kBlanche + kNoire}});
  for (int32_t i = 0; i < 4; ++i) {
    EvenementPartie(staff, i)->secondLink = PositionTab(0, static_cast<int>(i % 2));
    EvenementPartie(staff, i)->flags |= 0x20;
  }
  struct Cas {
    uint8_t flags;
    bool surTab;
  } cas[] = {{0x00, true}, {DrapeauTablatureNotation, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(int(c.flags));
    (*GetPartStaffRecord(staff))->flags = c.flags;
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
    drawingtest::WhitePort port(kLargeur, kHauteur);
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port.get(), &tout);
    TablatureRecord** r = GetPartStaffRecord(staff);
    const int32_t premiere = (*staff)->metriquesVue.bande.top + (*r)->pointExtra;
    const int32_t e = static_cast<int32_t>((*r)->pointScale);
    ASSERT_EQ(e, 13);
    // Ink between the third and the last string, off the string lines, from x0 to x1.
    auto encre = [&](int32_t x0, int32_t x1, int32_t* droite) {
      int32_t n = 0;
      *droite = -1;
      for (int32_t y = premiere + 2 * e - 4; y < premiere + 5 * e - 1; ++y) {
        const int32_t k = (y - premiere) % e;
        if (k <= 1 || k == e - 1) continue;
        for (int32_t x = std::max(x0, 0); x < std::min<int32_t>(x1, kLargeur); ++x)
          if (port.Ink(Rect{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + 1),
                            static_cast<int16_t>(x + 1)}) > 0) {
            ++n;
            *droite = std::max(*droite, x);
          }
      }
      return n;
    };
    // The strings' names end where the last name, which reaches below the last line, ends.
    Rect noms{};
    ASSERT_GT(port.Ink(Rect{static_cast<int16_t>(premiere + 5 * e + 2), 0, static_cast<int16_t>(premiere + 5 * e + 5),
                            static_cast<int16_t>(GetXDebutNotesMesureVue(doc, 0))}, &noms), 3);
    int32_t droite = -1;
    for (int32_t m = 0; m < 4; ++m) {
      SCOPED_TRACE(m);
      const int32_t debut = m == 0 ? noms.right + 3 : GetXDebutMesureVue(doc, m) + 3, notes = GetXDebutNotesMesureVue(doc, m);
      const int32_t n = encre(debut, GetXFinMesureVue(doc, m) - 2, &droite);
      if (c.surTab && (m == 0 || m == 2)) {
        EXPECT_GT(n, 15) << "the time signature on the tab";
        EXPECT_LT(droite, notes) << "left of the bar's first note";
      } else {
        EXPECT_EQ(n, 0);
      }
    }
    SuspendCalculs(score);
  }
  ReprendCalculs(score);
  testsupport::LiberePartitionGravee(doc);
}

// The tab writes a note's grace-note frets beside its label, at its string's height: those
// before it to its left, those after it to its right.
TEST(TablatureFretteeVue, ANotesGraceNotesAreWrittenBesideItsLabel) {
  const CablageDessin cablage;
  constexpr int16_t kLargeur = 600, kHauteur = 260;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  testsupport::AjouteNotesGravees(staff, {{64, testsupport::kRonde}});
  EvenementPartie(staff, 0)->secondLink = PositionTab(5, 1);
  EvenementPartie(staff, 0)->flags |= 0x20;
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
  auto dessine = [&](drawingtest::WhitePort& port) {
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port.get(), &tout);
  };
  drawingtest::WhitePort sans(kLargeur, kHauteur);
  dessine(sans);
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 0), 0);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  AppogiaturesEcrites(o)[0] = Appogiature{};
  AppogiaturesEcrites(o)[0].used = 1;
  AppogiaturesEcrites(o)[0].PitchOffset = -2;
  AppogiaturesEcrites(o)[1] = Appogiature{};
  AppogiaturesEcrites(o)[1].used = 1;
  AppogiaturesEcrites(o)[1].IsAfter = 1;
  AppogiaturesEcrites(o)[1].PitchOffset = 2;
  drawingtest::WhitePort avec(kLargeur, kHauteur);
  dessine(avec);
  TablatureRecord** r = GetPartStaffRecord(staff);
  const int32_t ligne = (*staff)->metriquesVue.bande.top + (*r)->pointExtra + static_cast<int32_t>((*r)->pointScale);
  // The label's figure: the ink between the B string's neighbours, off its line.
  Rect label{};
  ASSERT_GT(sans.Ink(Rect{static_cast<int16_t>(ligne - 6), static_cast<int16_t>(GetXDebutNotesMesureVue(doc, 0) - 4),
                         static_cast<int16_t>(ligne - 1), static_cast<int16_t>(GetXFinMesureVue(doc, 0) - 2)}, &label), 3);
  // The new ink within the tab's B string band, left of the label and right of it.
  int32_t gauche = 0, droite = 0;
  for (int32_t y = ligne - 8; y < ligne + 8; ++y)
    for (int32_t x = 0; x < kLargeur; ++x) {
      auto px = [&](drawingtest::WhitePort& p) {
        return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
      };
      if (px(avec) == px(sans)) continue;
      if (x < label.left) ++gauche;
      else if (x >= label.right) ++droite;
    }
  EXPECT_GT(gauche, 5) << "the fret before the note";
  EXPECT_GT(droite, 5) << "the fret after it";
  testsupport::LiberePartitionGravee(doc);
}

namespace {
// A tablature staff without its notes draws its rhythm without the hidden staff's heads and
// ledger lines: a low E, far below the hidden treble staff, leaves no ink between the strings
// over its label, with durations shown or not.
TEST(TablatureFretteeVue, ATabOnlyStaffDrawsNoHeadsOrLedgerLines) {
  const CablageDessin cablage;
  constexpr int16_t kLargeur = 700, kHauteur = 260;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTablature, ClefSol, false);
  using testsupport::kBlanche, testsupport::kNoire;
  testsupport::AjouteNotesGravees(staff, {{40, kNoire}, {84, kNoire}, {64, kBlanche}});
  for (uint8_t flags : {uint8_t{0x01}, uint8_t{0x05}, uint8_t{0x0D}}) {
    SCOPED_TRACE(int(flags));
    (*GetPartStaffRecord(staff))->flags = flags;
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
    drawingtest::WhitePort port(kLargeur, kHauteur);
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port.get(), &tout);
    TablatureRecord** r = GetPartStaffRecord(staff);
    const int32_t premiere = (*staff)->frame.top + (*r)->screenExtra;
    const int32_t e = static_cast<int32_t>((*r)->screenScale);
    const int32_t debut = GetXDebutNotesMesureVue(doc, 0);
    int32_t encre = 0;
    for (int32_t y = premiere + 2; y < premiere + 4 * e - 2; ++y) {  // above the label
      const int32_t k = (y - premiere) % e;
      if (k <= 1 || k == e - 1) continue;  // the string lines
      encre += port.Ink(Rect{static_cast<int16_t>(y), static_cast<int16_t>(debut - 4), static_cast<int16_t>(y + 1),
                             static_cast<int16_t>(debut + 16)});
    }
    EXPECT_EQ(encre, 0) << "between the strings over the low E's label";
    SuspendCalculs(score);
  }
  ReprendCalculs(score);
  testsupport::LiberePartitionGravee(doc);
}
}  // namespace

namespace {
// The rhythm of a tablature staff without its notes: no stems unless they are aligned (durations
// alone show by the figures' dots); aligned, the stems and the eighths' beams stand in a band of
// their own above the tab, or below it with the downward flag, clear of the figures on the outer
// lines.
TEST(TablatureFretteeVue, ATabOnlyStaffDrawsItsRhythmStemsInTheirBandOrNone) {
  const CablageDessin cablage;
  constexpr int16_t kLargeur = 700, kHauteur = 260;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTablature, ClefSol, false);
  using testsupport::kBlanche, testsupport::kCroche, testsupport::kNoire;
  const uint8_t L = EvtLigature;
  testsupport::AjouteNotesGravees(staff, {{40, kNoire},
                                          {84, kNoire},
                                          {64, kBlanche},
                                          {60, kCroche, L},
                                          {62, kCroche},
                                          {64, kCroche, L},
                                          {65, kCroche},
                                          {67, kBlanche}});
  const struct {
    uint8_t flags;
    bool above, below, band;  // stems above the tab, below it, in their band
  } cases[] = {{0x00, false, false, false}, {0x01, false, false, false}, {0x05, true, false, true},
               {0x0D, false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.flags));
    (*GetPartStaffRecord(staff))->flags = c.flags;
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
    drawingtest::WhitePort port(kLargeur, kHauteur);
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port.get(), &tout);
    TablatureRecord** r = GetPartStaffRecord(staff);
    const int32_t marge = static_cast<int32_t>((*r)->screenScale / 2);
    const int32_t haut = (*staff)->frame.top + (*r)->screenExtra - marge;
    const int32_t bas = (*staff)->frame.top + (*r)->screenExtra + GetHauteurTablaturePartie(r) + marge;
    const int32_t ls = static_cast<int32_t>(InterligneEcranPortee(staff));
    const int16_t gauche = static_cast<int16_t>(GetXDebutNotesMesureVue(doc, 0) - 4);
    auto encre = [&](int32_t y0, int32_t y1) {
      return port.Ink(Rect{static_cast<int16_t>(std::max(y0, 0)), gauche,
                           static_cast<int16_t>(std::min<int32_t>(y1, kHauteur)), kLargeur});
    };
    // Stems: one per chord (eight), the two beamed pairs joined at their far ends.
    EXPECT_EQ(encre(0, haut) > 8 * 2 * ls, c.above) << "above the tab";
    EXPECT_EQ(encre(bas, kHauteur) > 8 * 2 * ls, c.below) << "below the tab";
    if (c.above && c.band) {
      EXPECT_EQ(encre(0, haut - 4 * ls - 1), 0) << "above the band";
      EXPECT_EQ(encre(haut - ls + 1, haut), 0) << "between the band and the figures";
    }
    if (c.below && c.band) {
      EXPECT_EQ(encre(bas, bas + ls - 1), 0) << "between the figures and the band";
      EXPECT_EQ(encre(bas + 4 * ls + 2, kHauteur), 0) << "below the band";
    }
    SuspendCalculs(score);
  }
  ReprendCalculs(score);
  testsupport::LiberePartitionGravee(doc);
}
}  // namespace

namespace {
// A staff with its notes and a tab below them that shows durations: every rhythm stem stands on
// its own figure, single quarters as beamed eighths, stems up (between the staff and the tab)
// or down, and the notes above keep their stems alone.
TEST(TablatureFretteeVue, RhythmStemsOfATabBelowTheNotesStandOnTheirFigures) {
  const CablageDessin cablage;
  constexpr int16_t kLargeur = 700, kHauteur = 300;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(GetStaffTable(staff, 0), nullptr);
  using testsupport::kCroche, testsupport::kNoire;
  const uint8_t L = EvtLigature;
  // Stems up on the staff, figures on the first string (E4, F4, G4) and the third (C4, D4).
  const std::vector<testsupport::NoteGravee> notes = {{64, kNoire},     {67, kNoire},  {60, kCroche, L},
                                                      {62, kCroche},    {65, kCroche, L}, {67, kCroche},
                                                      {64, kNoire},     {65, kNoire}};
  testsupport::AjouteNotesGravees(staff, notes);
  const int32_t frettes[] = {0, 3, 5, 7, 1, 3, 0, 1}, cordes[] = {0, 0, 2, 2, 0, 0, 0, 0};
  for (int32_t n = 0; n < static_cast<int32_t>(notes.size()); ++n) {
    EvenementPartie(staff, n)->secondLink = PositionTab(frettes[n], cordes[n]);
    EvenementPartie(staff, n)->flags |= 0x20;
  }
  auto dessine = [&](uint8_t flags, drawingtest::WhitePort& port) {
    TablatureRecord** r = GetPartStaffRecord(staff);
    (*r)->flags = static_cast<uint8_t>(((*r)->flags & ~0x0D) | flags);
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, kLargeur, kHauteur);
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port.get(), &tout);
    SuspendCalculs(score);
  };
  for (const bool bas : {false, true}) {
    SCOPED_TRACE(bas ? "stems down" : "stems up");
    for (int32_t n = 0; n < static_cast<int32_t>(notes.size()); ++n) {
      uint8_t& f = EvenementPartie(staff, n)->flags;
      f = static_cast<uint8_t>(bas ? (f | EvtHampeBas) : (f & ~EvtHampeBas));
    }
    drawingtest::WhitePort sans(kLargeur, kHauteur), avec(kLargeur, kHauteur);
    dessine(0x00, sans);
    dessine(0x01, avec);
    ReprendCalculs(score);
    TablatureRecord** r = GetPartStaffRecord(staff);
    const float e = (*r)->screenScale;
    const float premiere = static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
    const float ls = InterligneEcranPortee(staff);
    const float tete = LargeurTeteEcranPortee(staff);
    const float basPortee = static_cast<float>(YBasePortee(staff));
    ASSERT_GT(premiere - basPortee, 4 * ls) << "the tab stands below the staff";
    auto px = [](drawingtest::WhitePort& p, int32_t x, int32_t y) {
      return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
    };
    auto encre = [&](int32_t x, int32_t y) { return y >= 0 && y < kHauteur && testsupport::IsDarkPixel(px(avec, x, y)); };
    auto rythme = [&](int32_t x, int32_t y) { return encre(x, y) && px(avec, x, y) != px(sans, x, y); };
    // Only the rhythm is new: nothing on or above the staff.
    for (int32_t y = 0; y < static_cast<int32_t>(basPortee) + 2; ++y)
      for (int32_t x = 0; x < kLargeur; ++x) ASSERT_FALSE(rythme(x, y)) << "rhythm ink at " << x << "," << y;
    const int32_t sens = bas ? 1 : -1;
    for (int32_t n = 0; n < static_cast<int32_t>(notes.size()); ++n) {
      SCOPED_TRACE(n);
      // The stem's foot: half a string spacing above the figure's string (below it, stem down);
      // its column within the note's head width.
      const int32_t pied = static_cast<int32_t>(premiere + (static_cast<float>(cordes[n]) + 0.5f * sens) * e);
      const int32_t x0 = ConvertitXVueFenetre(doc, GetXEvenementVue(staff, n));
      int32_t colonne = -1, longueur = 0;
      for (int32_t x = x0 - 2; x <= x0 + static_cast<int32_t>(tete) + 3; ++x) {
        int32_t y = pied;  // the stem starts within its head's edge, 3 pixels
        while (!rythme(x, y) && std::abs(y - pied) < 3) y += sens;
        if (!rythme(x, y)) continue;
        while (encre(x, y + sens)) y += sens;  // through the strings it crosses
        if (std::abs(y - pied) > longueur) {
          colonne = x;
          longueur = std::abs(y - pied);
        }
      }
      ASSERT_GE(colonne, 0) << "a stem on the figure at x " << x0 << ".." << x0 + tete;
      EXPECT_GE(longueur, static_cast<int32_t>(2 * ls)) << "the stem leaves its figure";
      EXPECT_LE(longueur, static_cast<int32_t>(6 * e + 5 * ls)) << "and ends as a stem does";
      if (!bas) {
        EXPECT_GT(pied - longueur, static_cast<int32_t>(basPortee)) << "below the staff";
      }
    }
  }
  testsupport::LiberePartitionGravee(doc);
}
}  // namespace
