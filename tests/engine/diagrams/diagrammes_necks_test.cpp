// The library filled neck by neck: a neck's chord file from the install's "Chords/", else its
// 161 generated diagrams behind the progress display (cancellable), accguit.dat rewritten for
// the library alone; the shipped chord files; diagrams of chords played on a staff, named
// apart in its own list and purged when unused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/ChampsFlux.h"
#include "support/FluxBytes.h"
#include "support/DossierUtilisateur.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace necks_generes {

constexpr int32_t kLuth = 1798675200;  // an ID made from a date: beyond 16 bits

struct Progression {
  int32_t debuts = 0, fins = 0, avances = 0;
  int32_t annuleA = -1;  // the advance value that answers "cancel"
  std::vector<int32_t> valeurs;
};
Progression* gProgression = nullptr;

NeckRecord NeckDe(int32_t id, const char* name, std::vector<int16_t> pitches) {
  NeckRecord n{};
  n.ID = id;
  std::snprintf(n.Name, sizeof n.Name, "%s", name);
  std::snprintf(n.NameFR, sizeof n.NameFR, "%s", name);
  n.stringCount = static_cast<int16_t>(pitches.size());
  for (size_t i = 0; i < pitches.size(); ++i) n.strings[i] = CordeNeck{pitches[i], 24, 0};
  return n;
}

AccordRecord& Rec(Handle list, int32_t i) { return reinterpret_cast<AccordRecord*>(*list)[i]; }

int32_t CompteNeck(Handle list, int32_t neck) {
  int32_t n = 0;
  for (int32_t i = 0; i < GetNbAccords(list); ++i) n += Rec(list, i).chord.neck == neck ? 1 : 0;
  return n;
}

std::string Forme(const AccordRecord& r) {
  char t[8];
  DiagrammeVersTexte(DoigteDe(&r), 6, t);
  return t;
}

class DiagrammesNecks : public ::testing::Test {
 protected:
  testsupport::DossierUtilisateur dossier;
  Progression progression;
  uint8_t americaine = 1;
  void SetUp() override {
    americaine = ReglagesGeneraux().NoteAmericaine;
    ReglagesGeneraux().NoteAmericaine = 1;
    LibereNecks();
    dossier.Installe();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's data
    gProgression = &progression;
    RappelsProgressionDiagrammes r{};
    r.debut = [](int32_t maximum, int32_t owner) {
      EXPECT_EQ(maximum, 161);
      EXPECT_EQ(owner, 35);
      ++gProgression->debuts;
    };
    r.avance = [](int32_t value, int32_t) {
      ++gProgression->avances;
      gProgression->valeurs.push_back(value);
      return value == gProgression->annuleA;
    };
    r.fin = [](int32_t) { ++gProgression->fins; };
    InstalleRappelsProgressionDiagrammes(r);
    ASSERT_TRUE(AjouteNeck(&(luth = NeckDe(kLuth, "Lute", {64, 59, 55, 50, 45, 40}))));
    NeckRecord basse = NeckDe(1002, "Bass", {43, 38, 33, 28});
    ASSERT_TRUE(AjouteNeck(&basse));
  }
  void TearDown() override {
    InstalleRappelsProgressionDiagrammes(RappelsProgressionDiagrammes{});
    gProgression = nullptr;
    SetListeAccords(nullptr);
    dossier.Retire();
    LibereNecks();
    ReglagesGeneraux().NoteAmericaine = americaine;
  }
  NeckRecord luth{};
  bool AccguitEcrit() const {
    struct stat st{};
    return stat(dossier.Fichier("accguit.dat").c_str(), &st) == 0;
  }
};

// A neck without a chord file: 161 chords fingered in pattern order behind the progress display.
TEST_F(DiagrammesNecks, ANeckWithoutAChordFileGetsItsDiagramsGenerated) {
  SetListeAccords(IxelNewHandle(0, FourCC("test")));
  Handle liste = GetListeAccords();
  ChargeDiagrammesNeck(&liste, kLuth);
  EXPECT_EQ(progression.debuts, 1);
  EXPECT_EQ(progression.fins, 1);
  ASSERT_EQ(progression.valeurs.size(), 161u);
  EXPECT_EQ(progression.valeurs[24], 24);
  ASSERT_EQ(GetNbAccords(liste), 161);
  EXPECT_TRUE(NeckDiagrammesCharges(kLuth));
  // Pattern order: A, A#, A#+5 ... then B; names in letters.
  EXPECT_STREQ(Rec(liste, 0).chord.name, "A");
  EXPECT_STREQ(Rec(liste, 1).chord.name, "A#");
  EXPECT_STREQ(Rec(liste, 18).chord.name, "Am");
  EXPECT_STREQ(Rec(liste, 23).chord.name, "B");
  EXPECT_EQ(Rec(liste, 18).chord.RootNote, 5);
  EXPECT_EQ(Rec(liste, 18).chord.Third, -1);
  for (int32_t i = 0; i < 161; ++i) {
    EXPECT_EQ(Rec(liste, i).chord.neck, kLuth);
    EXPECT_EQ(Rec(liste, i).key, SignatureAccord(&Rec(liste, i))) << i;
  }
  // Well-known open shapes.
  auto forme = [&](const char* nom) {
    const int32_t k = ChercheAccordNomNeck(liste, nom, kLuth);
    return k < 0 ? std::string("none") : Forme(Rec(liste, k));
  };
  // The open low E sounds the fifth once more, which the scoring rewards.
  EXPECT_EQ(forme("Am"), "002210");
  EXPECT_EQ(forme("E"), "022100");
  EXPECT_EQ(forme("G"), "320003");
  // No two diagrams of the neck finger alike: each search saw the shapes chosen before it.
  for (int32_t i = 0; i < 161; ++i)
    for (int32_t j = i + 1; j < 161; ++j)
      if (Rec(liste, i).NumberOfFingers > 0) {
        EXPECT_FALSE(MemeDoigte(&Rec(liste, i), &Rec(liste, j))) << i << " " << j;
      }
  // The library is written back.
  EXPECT_TRUE(AccguitEcrit());
  Handle lu = LitFichierAccordsUtilisateur("accguit.dat");
  EXPECT_EQ(GetNbAccords(lu), 161);
  IxelDisposeHandle(lu);
  // Known and loaded: nothing more.
  VerifieDiagrammesNeck(&liste, kLuth);
  EXPECT_EQ(progression.debuts, 1);
  EXPECT_EQ(GetNbAccords(liste), 161);
}

TEST_F(DiagrammesNecks, CancellingRemovesTheNecksRecordsAndAStaffListNeverReplacesTheLibrary) {
  // A list that is not the library: accguit.dat stays unwritten.
  Handle propre = IxelNewHandle(0, FourCC("test"));
  const int32_t n = GetNbAccordsAlloue(&propre);
  Rec(propre, n).chord.neck = 1001;
  Rec(propre, n).chord.neck = kLuth;  // one of the neck's read before
  const int32_t m = GetNbAccordsAlloue(&propre);
  Rec(propre, m).chord.neck = 1002;
  progression.annuleA = 0;  // cancelled at the first chord
  ChargeDiagrammesNeck(&propre, kLuth);
  EXPECT_EQ(progression.debuts, 1);
  EXPECT_EQ(progression.fins, 1);
  EXPECT_EQ(progression.avances, 1);  // the generation stops after that pattern
  EXPECT_EQ(CompteNeck(propre, kLuth), 0);
  EXPECT_EQ(CompteNeck(propre, 1002), 1);
  EXPECT_FALSE(NeckDiagrammesCharges(kLuth));
  EXPECT_FALSE(AccguitEcrit());
  // The next use tries again; an unknown neck gets nothing.
  progression.annuleA = -1;
  VerifieDiagrammesNeck(&propre, kLuth);
  EXPECT_EQ(CompteNeck(propre, kLuth), 161);
  EXPECT_TRUE(NeckDiagrammesCharges(kLuth));
  VerifieDiagrammesNeck(&propre, 77);
  EXPECT_EQ(GetNbAccords(propre), 162);
  EXPECT_EQ(progression.debuts, 2);
  RazDiagrammesNeck(propre, kLuth);
  EXPECT_EQ(GetNbAccords(propre), 1);
  EXPECT_FALSE(NeckDiagrammesCharges(kLuth));
  IxelDisposeHandle(propre);
}

// The bass's chord file ships in "Chords/": merged, never generated, without duplicates.
TEST_F(DiagrammesNecks, TheShippedChordFilesHoldTheGeneratedDiagrams) {
  SetListeAccords(IxelNewHandle(0, FourCC("test")));
  Handle liste = GetListeAccords();
  ChargeDiagrammesNeck(&liste, 1002);
  EXPECT_EQ(progression.debuts, 0);
  EXPECT_TRUE(NeckDiagrammesCharges(1002));
  EXPECT_EQ(CompteNeck(liste, 1002), 161);
  SetNeckDiagrammesCharges(1002, false);
  ChargeDiagrammesNeck(&liste, 1002);
  EXPECT_EQ(GetNbAccords(liste), 161);
  EXPECT_TRUE(AccguitEcrit());
  // The factory library: the guitar's 161.
  Handle usine = LitFichierAccords((testsupport::BinaryDir() + "/resources/Data/accguit.dat").c_str());
  ASSERT_NE(usine, nullptr);
  EXPECT_EQ(GetNbAccords(usine), 161);
  EXPECT_EQ(CompteNeck(usine, 1001), 161);
  IxelDisposeHandle(usine);
}

TEST_F(DiagrammesNecks, PlayedNotesFindTheirDiagramOnTheNeckOfAllThirtyTwoBits) {
  Handle liste = IxelNewHandle(0, FourCC("test"));
  AccordRecord am{};
  am.chord.neck = kLuth;
  TexteVersDiagramme("X02210", &am);
  AccordRecord autre = am;
  autre.chord.neck = kLuth & 0xFFFF;  // the same low 16 bits
  for (const AccordRecord* r : {&autre, &am}) {
    const int32_t k = GetNbAccordsAlloue(&liste);
    Rec(liste, k) = *r;
  }
  // Neck strings: 0 the first tab line (E4). A on string 4 open, E on 3 at fret 2, C on 1 at 1.
  const NoteDiagramme quelques[] = {{45, 0, 4}, {52, 2, 3}, {60, 1, 1}, {-1, 0, 0}};
  EXPECT_EQ(ChercheDiagrammeJoue(liste, kLuth, quelques), &Rec(liste, 1));
  const NoteDiagramme muette[] = {{40, 0, 5}, {-1, 0, 0}};  // the muted sixth string
  EXPECT_EQ(ChercheDiagrammeJoue(liste, kLuth, muette), nullptr);
  const NoteDiagramme couverte[] = {{50, 0, 2}, {-1, 0, 0}};  // D open under a finger
  EXPECT_EQ(ChercheDiagrammeJoue(liste, kLuth, couverte), nullptr);
  const NoteDiagramme faux[] = {{53, 3, 3}, {-1, 0, 0}};
  EXPECT_EQ(ChercheDiagrammeJoue(liste, kLuth, faux), nullptr);
  const NoteDiagramme aucune[] = {{-1, 0, 0}};
  EXPECT_EQ(ChercheDiagrammeJoue(liste, kLuth, aucune), &Rec(liste, 1));
  // A diagram without fingers never matches a fretted note.
  AccordRecord vide{};
  vide.chord.neck = 1002;
  const int32_t k = GetNbAccordsAlloue(&liste);
  Rec(liste, k) = vide;
  const NoteDiagramme fretee[] = {{45, 2, 2}, {-1, 0, 0}};
  EXPECT_EQ(ChercheDiagrammeJoue(liste, 1002, fretee), nullptr);
  const NoteDiagramme ouverte[] = {{33, 0, 2}, {-1, 0, 0}};
  EXPECT_EQ(ChercheDiagrammeJoue(liste, 1002, ouverte), &Rec(liste, 2));
  IxelDisposeHandle(liste);
}

TEST_F(DiagrammesNecks, AStaffNamesItsNewDiagramsApartAndPurgesTheUnused) {
  SetListeAccords(IxelNewHandle(0, FourCC("test")));
  PartitionHandle score = NouvellePartition(nullptr);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  (*staff)->fichier.ChordDiagramNeck = kLuth;
  // E minor twice, on other strings: both recognised as "Em".
  const NoteDiagramme em[] = {{40, 0, 5}, {47, 2, 4}, {52, 2, 3}, {55, 0, 2}, {-1, 0, 0}};
  const NoteDiagramme em2[] = {{52, 2, 3}, {55, 0, 2}, {59, 0, 1}, {-1, 0, 0}};
  AccordRecord* a = GetDiagrammePortee(staff, em, true, true);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->chord.name, "Em");
  EXPECT_EQ(a->autoAdded, 1);
  EXPECT_EQ(a->inUse, 1);
  EXPECT_EQ(Forme(*a), "0220XX");
  AccordRecord* b = GetDiagrammePortee(staff, em2, true, false);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->chord.name, "Em(1)");
  ASSERT_EQ(GetNbAccords((*staff)->staffChords), 2);
  // Found again, not created.
  EXPECT_EQ(GetDiagrammePortee(staff, em, true, true), &Rec((*staff)->staffChords, 0));
  EXPECT_EQ(GetNbAccords((*staff)->staffChords), 2);
  // Unused automatic diagrams go, two in a row included; a hand-made one stays.
  const int32_t k = GetNbAccordsAlloue(&(*staff)->staffChords);
  Rec((*staff)->staffChords, k).chord.neck = kLuth;
  (*staff)->fichier.IsAutoChordFromTablature = 1;
  RazUtilisationDiagrammesPortee(staff);  // no fretted part: nothing cleared
  EXPECT_EQ(Rec((*staff)->staffChords, 0).inUse, 1);
  for (int32_t i = 0; i < 2; ++i) Rec((*staff)->staffChords, i).inUse = 0;
  PurgeDiagrammesPortee(staff);
  ASSERT_EQ(GetNbAccords((*staff)->staffChords), 1);
  EXPECT_EQ(Rec((*staff)->staffChords, 0).autoAdded, 0);
  // Not in the staff's list but in the library: the library's record, nothing created.
  Handle bibliotheque = GetListeAccords();
  AccordRecord am{};
  am.chord.neck = kLuth;
  TexteVersDiagramme("X02210", &am);
  Rec(bibliotheque, GetNbAccordsAlloue(&bibliotheque)) = am;
  const NoteDiagramme la[] = {{45, 0, 4}, {52, 2, 3}, {-1, 0, 0}};
  AccordRecord* trouve = GetDiagrammePortee(staff, la, true, false);
  EXPECT_EQ(trouve, &Rec(bibliotheque, 0));
  EXPECT_EQ(trouve->inUse, 1);
  EXPECT_EQ(GetNbAccords((*staff)->staffChords), 1);
  // Notes no diagram plays, without creating: none.
  const NoteDiagramme rien[] = {{46, 1, 4}, {-1, 0, 0}};
  EXPECT_EQ(GetDiagrammePortee(staff, rien, false, false), nullptr);
  LiberePartition(score);
}

// A staff diagram of a file older than 2336 keeps no fingering: the library's diagram of its
// chord gives it, a movable barre moved to the chord's root.
TEST_F(DiagrammesNecks, AnOldFilesStaffDiagramTakesItsFingeringFromTheLibrary) {
  NeckRecord guitare = NeckDe(1001, "Guitar", {64, 59, 55, 50, 45, 40});
  ASSERT_TRUE(AjouteNeck(&guitare));
  AccordRecord cm{};
  cm.chord.neck = 1001;
  cm.chord.RootNote = 0;
  cm.chord.Accidental = 2;
  cm.chord.Third = -1;
  cm.chord.Seventh = 2;
  cm.chord.Ninth = 2;
  std::snprintf(cm.chord.name, sizeof cm.chord.name, "Cm");
  TexteVersDiagramme("x35543", &cm);
  cm.fullyFingered = 1;
  cm.key = SignatureAccord(&cm);
  Handle l = IxelNewHandle(0, FourCC("test"));
  Rec(l, GetNbAccordsAlloue(&l)) = cm;
  SetListeAccords(l);
  DiagrammePortee d{};
  d.chord = cm.chord;
  d.chord.Accidental = 1;  // C sharp minor
  std::snprintf(d.chord.name, sizeof d.chord.name, "C#m");
  d.AreaRight = 100;
  d.AreaBottom = 60;
  for (int32_t version : {2300, 2336}) {
    SCOPED_TRACE(version);
    auto octets = testsupport::BytesEcrits([&] { WriteAccordPortee(&d); }, version);
    // Before 2336 the neck was a 16-bit number, not a reference.
    ASSERT_EQ(octets[4], 0);
    if (version < 2336) {
      octets.erase(octets.begin() + 4);
      octets.erase(octets.begin(), octets.begin() + 2);
    }
    DiagrammePortee lu{};
    const int32_t avant = SetReadVersion(version);
    EXPECT_EQ(testsupport::LitOctets(octets, [&] { ReadAccordPortee(&lu); }), 0);
    SetReadVersion(avant);
    if (version < 2336) {
      EXPECT_EQ(lu.firstCase, cm.firstFret + 1);
      EXPECT_EQ(lu.NumberOfFingers, cm.NumberOfFingers);
      EXPECT_EQ(std::memcmp(lu.fingers, cm.fingers, sizeof lu.fingers), 0);
      EXPECT_EQ(lu.strings[0], 'X');
      EXPECT_EQ(lu.key, cm.key);
    } else {
      EXPECT_EQ(lu.NumberOfFingers, 0);  // its own, as written
    }
  }
}

// The fret each diagram string sounds ('X' not played), from the record's marks and fingers.
std::string Sons(const AccordRecord& r) {
  std::string t;
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t c = GetCaseCordeAccord(&r, j);
    t += c < 0 ? 'X' : static_cast<char>('0' + c);
  }
  return t;
}

// Played notes (pitch, fret, neck string; diagram string 5 - string) make a diagram: the frets
// on their strings, a barre at the lowest fret over a run of three or more fretted strings
// that reaches the last one, one finger for every other fretted note; refused when a string
// lies beyond the neck, a string takes two frets, the frets span more than 5 or six fingers
// would be needed.
TEST_F(DiagrammesNecks, PlayedNotesMakeTheirDiagramWithItsBarreAndFingers) {
  PartitionHandle score = NouvellePartition(nullptr);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  (*staff)->fichier.ChordDiagramNeck = kLuth;
  struct Cas {
    const char* nom;
    std::vector<NoteDiagramme> notes;
    bool ok;
    const char* sons;
    int32_t premiereCase, doigts;
    bool barre;  // finger 0 covers diagram strings 0 to 5 at case 0
  };
  const Cas cas[] = {
      {"C", {{48, 3, 4}, {52, 2, 3}, {55, 0, 2}, {60, 1, 1}, {64, 0, 0}}, true, "X32010", 1, 3, false},
      {"F", {{41, 1, 5}, {48, 3, 4}, {53, 3, 3}, {57, 2, 2}, {60, 1, 1}, {65, 1, 0}}, true, "133211", 1, 4, true},
      {"A at 5", {{45, 5, 5}, {52, 7, 4}, {57, 7, 3}, {61, 6, 2}, {64, 5, 1}, {69, 5, 0}}, true, "577655", 5, 4, true},
      {"a run short of the last string", {{48, 3, 4}, {55, 5, 3}, {60, 5, 2}, {64, 5, 1}}, true, "X3555X", 3, 4, false},
      {"one string twice at one fret", {{45, 0, 4}, {52, 2, 3}, {52, 2, 3}, {57, 2, 2}}, true, "X022XX", 1, 2, false},
      {"frets 3 and 9", {{48, 3, 4}, {59, 9, 2}}, false, "", 0, 0, false},
      {"one string at two frets", {{52, 2, 3}, {53, 3, 3}}, false, "", 0, 0, false},
      {"a string beyond the neck", {{40, 0, 6}}, false, "", 0, 0, false},
      {"six fingers", {{41, 1, 5}, {47, 2, 4}, {53, 3, 3}, {59, 4, 2}, {64, 5, 1}, {70, 6, 0}}, false, "", 0, 0, false},
  };
  for (const Cas& c : cas) {
    std::vector<NoteDiagramme> notes = c.notes;
    notes.push_back({-1, 0, 0});
    AccordRecord r{};
    ASSERT_EQ(ConstruitDiagrammeJoue(staff, notes.data(), true, &r), c.ok) << c.nom;
    if (!c.ok) continue;
    EXPECT_EQ(Sons(r), c.sons) << c.nom;
    EXPECT_EQ(r.firstFret, c.premiereCase) << c.nom;
    EXPECT_EQ(r.NumberOfFingers, c.doigts) << c.nom;
    const bool barre = r.NumberOfFingers > 0 && r.fingers[0].bytes[1] == 0 && r.fingers[0].bytes[2] == 5 &&
                       r.fingers[0].bytes[0] == 0;
    EXPECT_EQ(barre, c.barre) << c.nom;
    EXPECT_EQ(r.chord.neck, kLuth) << c.nom;
  }
  // The name is the chord the notes make; without the muted flag unplayed strings stay unmarked.
  const NoteDiagramme do_[] = {{48, 3, 4}, {52, 2, 3}, {55, 0, 2}, {60, 1, 1}, {64, 0, 0}, {-1, 0, 0}};
  AccordRecord r{};
  ASSERT_TRUE(ConstruitDiagrammeJoue(staff, do_, false, &r));
  EXPECT_STREQ(r.chord.name, "C");
  EXPECT_EQ(r.frets[0], ' ');
  LiberePartition(score);
}

}  // namespace necks_generes

namespace necks_generes {

// A loaded document gets the diagrams of its chord grid's neck too.
TEST_F(DiagrammesNecks, ALoadedDocumentLoadsItsChordGridsNeck) {
  SetListeAccords(IxelNewHandle(0, FourCC("test")));
  DocumentUnePartition d;
  ASSERT_NE(d.score, nullptr);
  (*d.score)->fichier.ChordGridDiagramNeck = kLuth;
  ChargeDiagrammesDocument(d.doc);
  EXPECT_EQ(CompteNeck(GetListeAccords(), kLuth), 161);
  EXPECT_TRUE(NeckDiagrammesCharges(kLuth));
}

}  // namespace necks_generes
