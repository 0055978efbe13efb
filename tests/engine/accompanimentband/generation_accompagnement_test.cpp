// The accompaniment lines turned into staves: the pitch map of a chord, the replacement
// string of a fretted pattern, the chord segments of a measure, the three chord sources, plain
// chords and patterns, switched-off rows, the chord sources following a moved staff, and a
// played score that hears its generated notes and keeps no generated staff after the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/files/MotifsFichier.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NomsAccords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/accompanimentband/GenerationAccompagnement.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/CaptureMidi.h"
#include "support/HooksSauves.h"
#include "support/SortiesLecture.h"
#include "support/PartitionGravee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::CaptureMidi;

std::vector<int> Carte(std::initializer_list<int16_t> tons, int16_t shift, int16_t low, int16_t high,
                       std::initializer_list<int> pitches) {
  int16_t t[5] = {-1, -1, -1, -1, -1};
  int k = 0;
  for (int16_t v : tons) t[k++] = v;
  uint8_t map[128];
  CalculeTableTranspositionAccord(t, shift, low, high, map);
  std::vector<int> v;
  for (int p : pitches) v.push_back(map[p]);
  return v;
}

TEST(TableTransposition, APatternOverCLandsOnTheChordWithinItsWindow) {
  // C major: the degrees of C stay, the seventh slot without a seventh is the octave.
  EXPECT_EQ(Carte({48, 52, 55}, 0, 0, 0, {60, 64, 70, 62, 67, 61, 127}),
            (std::vector<int>{60, 64, 72, 62, 67, 61, 115}));
  // Nothing below 12: the low pitches are raised into the window.
  for (int p = 0; p < 12; ++p) EXPECT_GE(Carte({48, 52, 55}, 0, 0, 0, {p})[0], 12) << p;
  // D minor: the third and fifth follow the chord, another degree only the root.
  EXPECT_EQ(Carte({50, 53, 57}, 0, 0, 0, {64, 67, 65, 60}), (std::vector<int>{65, 69, 67, 62}));
  // An octave up by the shift; a window of 60..72 folds 84 down to 72 and 48 up to 60.
  EXPECT_EQ(Carte({48, 52, 55}, 1, 0, 0, {60})[0], 72);
  EXPECT_EQ(Carte({48, 52, 55}, 0, 60, 72, {84, 48, 67}), (std::vector<int>{72, 60, 67}));
  // A window narrower than an octave is widened to one: 60..65 becomes 60..72.
  EXPECT_EQ(Carte({48, 52, 55}, 0, 60, 65, {71})[0], 71);
  // Without a root no pattern pitch sounds.
  for (int v : Carte({}, 0, 0, 0, {0, 48, 60, 127})) EXPECT_EQ(v, 255);
}

TEST(CordesFrettees, AMutedStringGivesItsNoteToTheNearestOpenStringNearTheMiddle) {
  const int8_t unEtTrois[6] = {-1, 0, -1, 0, -1, -1};
  EXPECT_EQ(CordeRemplacement(unEtTrois, 2), 3);  // 506 against 504
  const int8_t zeroEtQuatre[6] = {0, -1, -1, -1, 0, -1};
  EXPECT_EQ(CordeRemplacement(zeroEtQuatre, 2), 4);  // 405 against 403
  EXPECT_EQ(CordeRemplacement(zeroEtQuatre, 0), 0);   // an open string keeps its note
  const int8_t aucune[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(CordeRemplacement(aucune, 2), -1);
  EXPECT_EQ(CordeRemplacement(zeroEtQuatre, -1), -1);
}

TEST(CordesFrettees, ADiagramsFingersAndMutedStringsMakeTheFretTable) {
  // Six strings, base fret 3: a barre on case 0 over every string, case 2 on diagram strings
  // 3 and 4, the first diagram string muted.
  AccordRecord d{};
  d.firstFret = 3;
  d.NumberOfFingers = 2;
  d.fingers[0].bytes[0] = 0, d.fingers[0].bytes[1] = 0, d.fingers[0].bytes[2] = 5;
  d.fingers[1].bytes[0] = 2, d.fingers[1].bytes[1] = 3, d.fingers[1].bytes[2] = 4;
  d.frets[0] = 'x';
  int8_t f[6];
  TableCasesDiagramme(&d, 6, f);
  // Tablature string k is diagram string 5 - k.
  EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{3, 5, 5, 3, 3, -1}));
  TableCasesDiagramme(nullptr, 6, f);
  EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

// (start, pitch, duration) of the notes of a staff.
struct Note {
  int32_t start, pitch, duration;
  bool operator==(const Note& o) const { return start == o.start && pitch == o.pitch && duration == o.duration; }
};

std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.start << ", " << n.pitch << ", " << n.duration << "}";
}

class Generation : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle melodie = nullptr;

  void SetUp() override {
    InstalleHooksMoteur();
    doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(score, nullptr);
    melodie = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(melodie, nullptr);
    ReprendCalculs(score);
    ASSERT_GE(CreeInstrumentNumero(score, 1, "Piano", 0), 0);
    if ((*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlagesAccompagnements();
    ASSERT_NE((*score)->rangeList0, nullptr);
    SetNbCasesGrille(score, 4);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // A line (source, mode) playing over measures first..last of matrix row `row`.
  int16_t Ligne(int16_t source, int16_t mode, int16_t first, int16_t last, int16_t row = 0) {
    const int16_t n = AjouteAccompagnement(score);
    EXPECT_GE(n, 0);
    NommeAccompagnement(score, n, "Bass line");
    AccompagnementRecord& l = Acc(n);
    l.staff = source;
    l.mode = mode;
    l.instrument = 0;
    EXPECT_GE(AjoutePlage((*score)->rangeList0, -1, row, first, last, n), 0);
    return n;
  }
  AccompagnementRecord& Acc(int16_t n) { return reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)[n]; }
  void Accords(int16_t measure, std::initializer_list<const char*> names) {
    CaseGrille* c = GetCaseGrille(score, measure);
    ASSERT_NE(c, nullptr);
    c->count = 0;
    for (const char* name : names) {
      PartieAccord& a = c->chords[c->count++];
      InitAccordGrille(&a);
      ASSERT_EQ(ParseNomAccord(name, nullptr, 0, &a), 1) << name;
    }
  }
  PorteeHandle Generee(int16_t line) {
    const int16_t s = Acc(line).generatedStaff;
    if (s < 0 || s >= (*score)->staffCount) return nullptr;
    return (*score)->staves[s];
  }
  // In time, then pitch order.
  static std::vector<Note> Notes(PorteeHandle staff) {
    std::vector<Note> v;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
      if (e.pitch >= 0) v.push_back({GetDebutEvenement(staff, i), e.pitch, e.duration});
    }
    std::stable_sort(v.begin(), v.end(), [](const Note& a, const Note& b) {
      return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
    });
    return v;
  }
  int NbOrigine(int32_t origin) {
    int n = 0;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) n += (*(*score)->staves[i])->origin == origin;
    return n;
  }
};

TEST_F(Generation, ThreeChordsShareAMeasureAndEachPlainChordLastsItsSegment) {
  const int16_t l = Ligne(-1, 0, 0, 0);
  Accords(0, {"C", "F", "G"});
  GenereAccompagnement(score, 0, 1);
  PorteeHandle g = Generee(l);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((*g)->origin, 2);
  EXPECT_EQ((*g)->value16a, l);
  EXPECT_EQ((*g)->shown, 0);
  EXPECT_STREQ((*g)->name, "Bass line");
  EXPECT_EQ(Notes(g), (std::vector<Note>{{0, 48, 53760}, {0, 52, 53760}, {0, 55, 53760},
                                         {53760, 53, 53760}, {53760, 57, 53760}, {53760, 60, 53760},
                                         {107520, 55, 53760}, {107520, 59, 53760}, {107520, 62, 53760}}));
  // A second generation replaces the staff rather than adding one.
  SupprimePorteesAccompagnement(score);
  GenereAccompagnement(score, 0, 1);
  EXPECT_EQ(NbOrigine(2), 1);
  EXPECT_EQ((*score)->staffCount, 2);
}

TEST_F(Generation, FixedChordsAreDominantSeventhsOnTheirRoot) {
  const int16_t a = Ligne(-2, 1, 0, 0);
  const int16_t b = Ligne(-5, 1, 1, 1);
  Accords(0, {"C"});
  Accords(1, {"C"});
  GenereAccompagnement(score, 0, 1);
  ASSERT_NE(Generee(a), nullptr);
  ASSERT_NE(Generee(b), nullptr);
  EXPECT_EQ(Notes(Generee(a)), (std::vector<Note>{{0, 48, 161280}, {0, 52, 161280}, {0, 55, 161280}, {0, 58, 161280}}));
  EXPECT_EQ(Notes(Generee(b)),
            (std::vector<Note>{{161280, 51, 161280}, {161280, 55, 161280}, {161280, 58, 161280}, {161280, 61, 161280}}));
}

TEST_F(Generation, ASourceStaffGivesItsChordOnlyWhereANoteStarts) {
  // The melody: a C major chord for the whole first measure, then a D minor chord in the
  // second half of measure 2.
  testsupport::AjouteNotesGravees(melodie, {{60, 161280, EvtChaine}, {64, 161280, EvtChaine}, {67, 161280},
                                            {-1, 80640}, {62, 80640, EvtChaine}, {65, 80640, EvtChaine}, {69, 80640}});
  RecalculeDebutsEvenements(melodie);
  const int16_t l = Ligne(0, 0, 0, 1);
  Accords(0, {"F", "F"});
  Accords(1, {"F", "F"});
  GenereAccompagnement(score, 0, 1);
  PorteeHandle g = Generee(l);
  ASSERT_NE(g, nullptr);
  // In the notes' register. Measure 0's second half: the chord still sounds but started
  // before it, so it is silent.
  EXPECT_EQ(Notes(g), (std::vector<Note>{{0, 60, 80640}, {0, 64, 80640}, {0, 67, 80640},
                                         {241920, 62, 80640}, {241920, 65, 80640}, {241920, 69, 80640}}));
}

TEST_F(Generation, ALineThatPlaysOnlyInSwitchedOffRowsGetsNoStaff) {
  const int16_t off = Ligne(-2, 0, 0, 1, 3);
  const int16_t on = Ligne(-2, 0, 0, 1, 1);
  Accords(0, {"C"});
  reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->rowMuted[3] = 1;
  GenereAccompagnement(score, 0, 1);
  EXPECT_EQ(Acc(off).generatedStaff, -1);
  EXPECT_NE(Generee(on), nullptr);
  EXPECT_EQ(NbOrigine(2), 1);
  // A fixed chord takes only the cells' chord counts: measure 1's empty cell ("...") still
  // holds one segment.
  EXPECT_EQ(Notes(Generee(on)).size(), 6u);
}

// The shell's answer is asked before each staff: refused, no line gets one.
TEST_F(Generation, NoStaffIsGeneratedWhileTheShellRefusesAccompaniments) {
  const int16_t line = Ligne(-2, 0, 0, 1, 1);
  Accords(0, {"C"});
  const RappelsAccompagnement avant = MembresInstalles<RappelsAccompagnement>(TableRappelsAccompagnement());
  RappelsAccompagnement refus = avant;
  refus.disponible = [] { return false; };
  InstalleRappelsAccompagnement(refus);
  GenereAccompagnement(score, 0, 1);
  InstalleRappelsAccompagnement(avant);
  EXPECT_EQ(Acc(line).generatedStaff, -1);
  EXPECT_EQ(NbOrigine(2), 0);
  GenereAccompagnement(score, 0, 1);
  EXPECT_NE(Generee(line), nullptr);
}

TEST_F(Generation, APatternRepeatsOverItsSegmentsBentOntoEachChord) {
  // A two-quarter pattern over C: C4 then E4, the first note starting a slur to the second.
  PartitionHandle s2 = nullptr;
  DocumentPartition* d2 = testsupport::NouveauDocumentMesures(1, &s2);
  SetSignatureMesure(s2, 0, 2, 4);
  PorteeHandle p = CreePorteeAvecClef(s2, TypePorteeNotation, ClefSol, false);
  testsupport::AjouteNotesGravees(p, {{60, 40320}, {64, 40320}});
  MotifAccompagnement* m = NouveauMotif();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(CaptureMotifPortee(s2, p, m));
  while (d2->scoreCount > 0) SupprimePartitionDuDocument(d2, d2->scores[0]);
  LibereChampsFichierDocument(&d2->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(d2));
  ASSERT_EQ(m->length, 80640);
  ASSERT_NE(m->staff, nullptr);
  const int16_t a = GetOuCreeObjetSymbole(m->staff, 0), b = GetOuCreeObjetSymbole(m->staff, 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  GetSlotPortee(m->staff, a)->liaison.lienSortant = -1;
  GetSlotPortee(m->staff, b)->liaison.lienEntrant = -1;
  AppogiaturesEcrites(GetSlotPortee(m->staff, a))[0] = Appogiature{1, 0, 1, 2, 0, -1, 0, 0};

  const int16_t l = Ligne(-1, 3, 0, 1);
  Acc(l).pattern = m;
  Accords(0, {"C"});
  Accords(1, {"Dm", "G"});
  GenereAccompagnement(score, 0, 1);
  PorteeHandle g = Generee(l);
  ASSERT_NE(g, nullptr);
  // Measure 0 on C twice; measure 1: D minor over its first half, G over the second.
  EXPECT_EQ(Notes(g), (std::vector<Note>{{0, 60, 40320}, {40320, 64, 40320}, {80640, 60, 40320}, {120960, 64, 40320},
                                         {161280, 62, 40320}, {201600, 65, 40320}, {241920, 67, 40320}, {282240, 71, 40320}}));
  // Every repetition's slur got an id of its own, out of its first note into its second.
  std::vector<int32_t> ids;
  for (int32_t i = 0; i + 1 < (*g)->eventCount; i += 2) {
    const ObjetPortee* o1 = GetObjetSymbole(g, i);
    const ObjetPortee* o2 = GetObjetSymbole(g, i + 1);
    ASSERT_NE(o1, nullptr) << i;
    ASSERT_NE(o2, nullptr) << i;
    EXPECT_GT(o1->liaison.lienSortant, 0) << i;
    EXPECT_EQ(o1->liaison.lienSortant, o2->liaison.lienEntrant) << i;
    EXPECT_EQ(o1->liaison.porteeSortante, (*g)->index) << i;
    EXPECT_EQ(+AppogiaturesLues(o1)[0].used, 1) << i;  // each copy of the first note keeps its grace note
    EXPECT_NE(o1->suite, GetSlotPortee(m->staff, a)->suite) << i;
    ids.push_back(o1->liaison.lienSortant);
  }
  ASSERT_EQ(ids.size(), 4u);
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]);

  // A range starting at the pattern's second bar, with bars of a quarter: its first note is
  // the pattern's second.
  PlagesDe((*score)->rangeList0)[0].patternOffset = 1;
  m->measureDuration = 40320;
  SupprimePorteesAccompagnement(score);
  GenereAccompagnement(score, 0, 1);
  g = Generee(l);
  ASSERT_NE(g, nullptr);
  ASSERT_FALSE(Notes(g).empty());
  EXPECT_EQ(Notes(g)[0], (Note{0, 64, 40320}));
}

TEST(SourcesAccompagnement, AMovedStaffTakesItsLinesAlongAndTheOthersCloseUp) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(1, &score);
  ASSERT_NE(score, nullptr);
  auto sources = [&](std::initializer_list<int16_t> v, int16_t from, int16_t to) {
    while ((*score)->accompanimentCount > 0) SupprimeAccompagnement(score, 0);
    for (int16_t s : v) {
      const int16_t n = AjouteAccompagnement(score);
      reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)[n].staff = s;
    }
    MajSourcesApresDeplacement(score, from, to);
    std::vector<int> out;
    for (int16_t i = 0; i < (*score)->accompanimentCount; ++i)
      out.push_back(reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)[i].staff);
    return out;
  };
  EXPECT_EQ(sources({2, 3, 4, 5, 6}, 2, 5), (std::vector<int>{5, 2, 3, 4, 6}));
  EXPECT_EQ(sources({2, 3, 5, 6}, 5, 2), (std::vector<int>{3, 4, 2, 6}));
  // The chord grid and fixed chords are no staves.
  EXPECT_EQ(sources({-1, -2, -7}, 0, 3), (std::vector<int>{-1, -2, -7}));
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

std::vector<int16_t> gReponses134;
int gAlertes134 = 0;

TEST_F(Generation, DeletingASourceStaffAsksForEachOfItsLinesAndTheLaterSourcesFollow) {
  CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  // Lines on staves 1, 1, 2 and the chord grid.
  Ligne(1, 0, 0, 0);
  Ligne(1, 0, 0, 0);
  Ligne(2, 0, 0, 0);
  Ligne(-1, 0, 0, 0);
  EngineHooks hooks{};
  hooks.alerteRessource = [](int16_t id, const char*) -> int16_t {
    if (id != 134) return 0;
    ++gAlertes134;
    const int16_t r = gReponses134.empty() ? 2 : gReponses134.front();
    if (!gReponses134.empty()) gReponses134.erase(gReponses134.begin());
    return r;
  };
  InstallEngineHooks(hooks);
  // Item 1 abandons at the first line: nothing changes.
  gReponses134 = {1};
  gAlertes134 = 0;
  EXPECT_FALSE(PrepareSuppressionPortee(score, 1, false));
  EXPECT_EQ(gAlertes134, 1);
  EXPECT_EQ(Acc(2).staff, 2);
  // Keep the first line, delete the second: two questions, then the staff after moves up.
  gReponses134 = {2, 3};
  gAlertes134 = 0;
  EXPECT_TRUE(PrepareSuppressionPortee(score, 1, false));
  EXPECT_EQ(gAlertes134, 2);
  ASSERT_EQ((*score)->accompanimentCount, 3);
  SupprimePortee(score, 1, 0);
  // The kept line takes the staff now at 1 (the one that was at 2), as does the line on it.
  EXPECT_EQ(Acc(0).staff, 1);
  EXPECT_EQ(Acc(1).staff, 1);
  EXPECT_EQ(Acc(2).staff, -1);
  InstallEngineHooks(EngineHooks{});
}

TEST_F(Generation, APlayedScoreSoundsItsAccompanimentAndKeepsNoGeneratedStaffAfterTheStop) {
  InstrumentRecord& ins = (*score)->instruments[0];
  ins.source = FourCC("midi");
  ins.port = 0;
  ins.canal = 3;
  (*score)->tempo = 120;
  (*score)->playbackOptions[OptionAccompagnementsActifs] = 1;
  (*melodie)->fichier.IsPlayed = 1;
  (*melodie)->playbackSwitch2 = 1;
  (*melodie)->instrumentIndex = 0;
  testsupport::AjouteNotesGravees(melodie, {{72, 161280}, {72, 161280}});
  Ligne(-2, 0, 0, 1);
  Accords(0, {"C"});
  Accords(1, {"C", "C"});
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EXPECT_EQ(NbOrigine(2), 1);
  for (int k = 0; k < 4000 && !GetEtatLecture().finAtteinte.load(); ++k) {
    capture.maintenantMs = k * 5;
    PlaySequencerStep();
    AdvancePlayClock();
  }
  std::vector<int> notes;
  for (const auto& msg : capture.DeStatut(0x93))
    if (msg.octets.size() >= 3 && msg.octets[2] > 0) notes.push_back(msg.octets[1]);
  // Two bars of C7's triad from the fixed chord: once in bar 1, twice in bar 2, beside the melody.
  int c = 0, e = 0, g = 0, haut = 0;
  for (int n : notes) {
    c += n == 48;
    e += n == 52;
    g += n == 55;
    haut += n == 72;
  }
  EXPECT_EQ(c, 3);
  EXPECT_EQ(e, 3);
  EXPECT_EQ(g, 3);
  EXPECT_EQ(haut, 2);
  StoppeLecture(0, 0);
  EXPECT_EQ(NbOrigine(2), 0);
  EXPECT_EQ(Acc(0).generatedStaff, -1);
}

// The band's preview of one measure plays that measure of the line alone, then the staff made
// for it goes and the score's selection and play settings are as before; nothing while the
// score plays.
TEST_F(Generation, TheBandsPreviewPlaysOneMeasureOfTheLineAndLeavesTheScoreAsItWas) {
  Ligne(-2, 0, 0, 3);
  for (int16_t m = 0; m < 4; ++m) Accords(m, {"C"});
  (*score)->selectionStart = 7;
  (*score)->selectionEnd = 9;
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  (*score)->playbackOptions[OptionBoucleLecture] = 0;
  const int16_t portees = (*score)->staffCount;
  VideJournalLecteur();
  // Held in the cell, then out of it.
  const Rect cellule{0, 0, 20, 40};
  const Point souris[] = {{5, 5}, {5, 80}};
  SetSuiviSouris(souris, 2);
  EcouteMesureAccompagnement(score, 0, 2, &cellule);
  SetSuiviSouris(nullptr, 0);
  const std::string journal = GetJournalLecteur();
  EXPECT_NE(journal.find("DemarreLecturePartition"), std::string::npos) << journal;
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  EXPECT_EQ((*score)->staffCount, portees);
  EXPECT_EQ(NbOrigine(2), 0);
  EXPECT_EQ(Acc(0).generatedStaff, -1);
  EXPECT_EQ((*score)->selectionStart, 7);
  EXPECT_EQ((*score)->selectionEnd, 9);
  EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture], 0);
  EXPECT_EQ((*score)->playbackOptions[OptionBoucleLecture], 0);
  EXPECT_FALSE(GetBoucleLecture());

  // A line that does not exist, or a play going on: nothing starts.
  VideJournalLecteur();
  EcouteMesureAccompagnement(score, 5, 0, nullptr);
  SetModeJoue(1);
  EcouteMesureAccompagnement(score, 0, 0, nullptr);
  SetModeJoue(0);
  EXPECT_EQ(std::string(GetJournalLecteur()).find("DemarreLecturePartition"), std::string::npos);
  EXPECT_EQ((*score)->staffCount, portees);
}

}  // namespace

// While the button is held the preview keeps the palettes drawn and the jukebox idle, once a turn.
TEST_F(Generation, EachTurnOfTheBandsPreviewDrawsThePalettesAndIdlesTheJukebox) {
  Ligne(-2, 0, 0, 3);
  for (int16_t m = 0; m < 4; ++m) Accords(m, {"C"});
  testsupport::SortiesLecture sorties;
  testsupport::HooksSauves hooks;
  hooks.Sauve();
  static int dessins = 0, juke = 0;
  dessins = juke = 0;
  EngineHooks h = *static_cast<const EngineHooks*>(TableEngineHooks().courante);
  h.redessinePalettes = [] { ++dessins; };
  h.idleJukeBox = [] { ++juke; };
  InstallEngineHooks(h);
  const Point souris[] = {{5, 5}, {5, 6}, {5, 7}};
  SetSuiviSouris(souris, 3);
  VideJournalLecteur();
  EcouteMesureAccompagnement(score, 0, 2, nullptr);
  SetSuiviSouris(nullptr, 0);
  hooks.Restaure();
  const std::string journal = GetJournalLecteur();
  EXPECT_NE(journal.find("DemarreLecturePartition"), std::string::npos) << journal;
  EXPECT_EQ(dessins, 3);
  EXPECT_EQ(juke, 3);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
}
