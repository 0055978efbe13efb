// Automatic fingering of chord diagrams: the scoring of candidates, the search with its
// duplicates list, the x32010 text form both ways and the pitches a diagram sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/Manches.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// C major: root, third, fifth; no seventh or ninth.
const int16_t kDoMajeur[5] = {0, 4, 7, -1, -1};
const int16_t kGuitare[6] = {40, 45, 50, 55, 59, 64};  // diagram order: the lowest string first

class Doigtes : public ::testing::Test {
 protected:
  void SetUp() override {
    LibereNecks();
    NeckRecord n{};
    n.ID = 1001;
    n.stringCount = 6;
    const int16_t neck[6] = {64, 59, 55, 50, 45, 40};
    for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{neck[i], 24, 0};
    ASSERT_TRUE(AjouteNeck(&n));
  }
  void TearDown() override { LibereNecks(); }
  // Third 0 major, -1 minor; seventh 2 none.
  static AccordRecord Accord(int root, int third, int seventh) {
    AccordRecord r{};
    r.chord.neck = 1001;
    r.chord.RootNote = static_cast<uint8_t>(root);
    r.chord.Accidental = 2;
    r.chord.Third = static_cast<int16_t>(third);
    r.chord.Seventh = static_cast<int16_t>(seventh);
    r.chord.Ninth = 2;
    r.chord.Octave = 4;
    r.firstFret = 1;
    return r;
  }
  static std::string Texte(const AccordRecord& r) {
    char t[8];
    DiagrammeVersTexte(DoigteDe(&r), 6, t);
    return t;
  }
};

TEST_F(Doigtes, CandidatesAreScoredByTheNotesTheySound) {
  struct Cas {
    const char* what;
    std::vector<int8_t> candidate;
    int32_t score;
  } cas[] = {
      {"x32010", {-1, 3, 2, 0, 1, 0}, 305},
      {"a muted string between played ones", {-1, 3, 2, -1, 1, 0}, 200},
      {"the last string muted", {-1, 3, 2, 0, 1, -1}, 270},
      {"the two lowest muted", {-1, -1, 2, 0, 1, 0}, 285},
      {"an A outside the chord, a fourth finger", {-1, 3, 2, 2, 1, 0}, 180},
      {"nothing played", {-1, -1, -1, -1, -1, -1}, -20},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NoteDoigte(kDoMajeur, kGuitare, 6, 0, c.candidate.data()), c.score);
  }
  // The same sounding shape under a barre one fret up costs 20.
  const int8_t ouvert[6] = {0, 3, 2, 0, 1, 0};
  const int16_t baisse[6] = {39, 44, 49, 54, 58, 63};
  EXPECT_EQ(NoteDoigte(kDoMajeur, kGuitare, 6, 0, ouvert) - NoteDoigte(kDoMajeur, baisse, 6, 1, ouvert), 20);
}

TEST_F(Doigtes, TheSearchFindsTheOpenChordAndTheNextShape) {
  AccordRecord c = Accord(0, 0, 2);  // C major
  ASSERT_TRUE(CalculeDoigteAccord(nullptr, &c, -1, false));
  // The open low E adds the third once more (320 against x32010's 305).
  EXPECT_EQ(Texte(c), "032010");
  EXPECT_EQ(c.firstFret, 1);
  EXPECT_EQ(c.key, SignatureAccord(&c));
  // With that shape among the duplicates, another one.
  Handle doublons = IxelNewHandle(static_cast<int32_t>(sizeof(AccordRecord)), FourCC("test"));
  *reinterpret_cast<AccordRecord*>(*doublons) = c;
  AccordRecord d = Accord(0, 0, 2);
  ASSERT_TRUE(CalculeDoigteAccord(doublons, &d, -1, false));
  // x32010 has the same fingers (muted and open strings are not compared): passed over too.
  EXPECT_EQ(Texte(d), "032013");
  EXPECT_FALSE(MemeDoigte(&c, &d) && c.firstFret == d.firstFret);
  IxelDisposeHandle(doublons);
  // Only from position 3 on: a barred shape.
  AccordRecord e = Accord(0, 0, 2);
  ASSERT_TRUE(CalculeDoigteAccord(nullptr, &e, 3, true));
  EXPECT_GE(e.firstFret, 3);
  EXPECT_EQ(e.fingers[0].bytes[1], 0);
  EXPECT_EQ(e.fingers[0].bytes[2], 5);
  // No root: nothing scores above 0; the record keeps its fingering, its key is recomputed.
  AccordRecord f = Accord(255, 0, 2);
  ASSERT_TRUE(TexteVersDiagramme("x32010", &f));
  f.key = 0;
  EXPECT_FALSE(CalculeDoigteAccord(nullptr, &f, -1, false));
  EXPECT_EQ(Texte(f), "X32010");
  EXPECT_EQ(f.key, SignatureAccord(&f));
  // An unknown neck.
  AccordRecord g = Accord(0, 0, 2);
  g.chord.neck = 77;
  EXPECT_FALSE(CalculeDoigteAccord(nullptr, &g, -1, false));
}

TEST_F(Doigtes, TextFormsOfAFingering) {
  AccordRecord r{};
  ASSERT_TRUE(TexteVersDiagramme("x32010", &r));
  EXPECT_EQ(r.frets[0], 'X');
  ASSERT_EQ(r.NumberOfFingers, 3);
  const uint8_t attendus[3][3] = {{2, 1, 1}, {1, 2, 2}, {0, 4, 4}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(r.fingers[i].bytes, attendus[i], 3), 0) << i;
  ASSERT_TRUE(TexteVersDiagramme("133211", &r));
  ASSERT_EQ(r.NumberOfFingers, 4);
  const uint8_t barre[4][3] = {{0, 0, 5}, {2, 1, 1}, {2, 2, 2}, {1, 3, 3}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(r.fingers[i].bytes, barre[i], 3), 0) << i;
  EXPECT_EQ(Texte(r), "133211");
  // A fret above 5 moves the window up; the frets stay.
  ASSERT_TRUE(TexteVersDiagramme("x79997", &r));
  EXPECT_EQ(r.firstFret, 4);
  EXPECT_EQ(Texte(r), "X79997");
  // Six single fingers are one too many; fret 10 and above read '?'.
  EXPECT_FALSE(TexteVersDiagramme("234567", &r));
  AccordRecord haut{};
  haut.firstFret = 10;
  AjouteDoigt(&haut, 0, 0, 5);
  EXPECT_EQ(Texte(haut), "??????");
}

TEST_F(Doigtes, ThePitchesADiagramSounds) {
  AccordRecord r = Accord(0, 0, 2);
  ASSERT_TRUE(TexteVersDiagramme("x32010", &r));
  int16_t out[17];
  CalcNotesDiagramme(&r, 0, nullptr, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 6), (std::vector<int16_t>{48, 52, 55, 60, 64, -1}));
  // Neck strings 0 (high E) and 4 (A), raised by 12.
  const int16_t cordes[3] = {0, 4, -1};
  CalcNotesDiagramme(&r, 12, cordes, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{76, 60, -1}));
  r.chord.neck = 0;
  CalcNotesDiagramme(&r, 0, nullptr, out);
  EXPECT_EQ(out[0], -1);
  r.chord.neck = kMancheClavier;
  CalcNotesDiagramme(&r, 0, nullptr, out);
  int16_t accord[6];
  CalcNotesAccord(&r.chord, accord);
  EXPECT_EQ(out[0], accord[0]);
  EXPECT_GE(out[0], 0);
}

// Every candidate of the twelve positions built, checked against the list, then scored by
// NoteDoigte, in the order strings and values are tried: the search must choose the same.
bool Exhaustive(Handle liste, AccordRecord* r, const int16_t open[6], const int16_t first[6]) {
  PartieAccord c = r->chord;
  c.Octave = 0;
  int16_t notes[5];
  CalcNotesDefAccord(&c, notes, false);
  int8_t cand[6] = {}, best[6] = {};
  int32_t bestScore = 0, bestPos = -1;
  AccordRecord essai = *r;
  for (int32_t pos = 0; pos < 12; ++pos)
    for (int32_t code = 0; code < 15625; ++code) {
      int32_t k = code;
      bool permis = true;
      for (int32_t s = 5; s >= 0; --s) {
        cand[s] = static_cast<int8_t>(k % 5 - 1);
        k /= 5;
        permis = permis && !(cand[s] >= 0 && first[s] > cand[s]);
      }
      if (!permis) continue;
      essai.NumberOfFingers = 0;
      std::memset(essai.frets, 0, 6);
      if (!ConstruitDoigtesDiagramme(6, pos, cand, &essai)) continue;
      bool doublon = false;
      for (int32_t i = 0; i < GetNbAccords(liste) && !doublon; ++i) {
        const AccordRecord& d = reinterpret_cast<const AccordRecord*>(*liste)[i];
        doublon = d.chord.neck == essai.chord.neck && d.NumberOfFingers == essai.NumberOfFingers;
        for (int32_t f = 0; f < essai.NumberOfFingers && doublon; ++f) {
          bool vu = false;
          for (int32_t g = 0; g < d.NumberOfFingers && !vu; ++g) vu = std::memcmp(d.fingers[g].bytes, essai.fingers[f].bytes, 3) == 0;
          doublon = vu;
        }
      }
      const int32_t note = NoteDoigte(notes, open, 6, pos, cand);
      if (note > bestScore && !doublon) {
        bestScore = note;
        bestPos = pos;
        std::memcpy(best, cand, 6);
      }
    }
  if (bestScore < 1) return false;
  std::memset(r->frets, 0, 6);
  return ConstruitDoigtesDiagramme(6, bestPos, best, r);
}

// The search leaves branches that cannot beat the best: the same shapes as trying them all,
// each chord against those chosen before it, on a neck with a short string too.
TEST_F(Doigtes, TheSearchChoosesWhatTryingEveryCandidateChooses) {
  const int16_t court[6] = {0, 0, 0, 0, 0, 5};  // diagram order: the last string starts at fret 5
  for (bool banjo : {false, true}) {
    SCOPED_TRACE(banjo);
    if (banjo) {
      LibereNecks();
      NeckRecord n{};
      n.ID = 1001;
      n.stringCount = 6;
      const int16_t neck[6] = {64, 59, 55, 50, 45, 40};
      for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{neck[i], 24, static_cast<int16_t>(i == 0 ? 5 : 0)};
      ASSERT_TRUE(AjouteNeck(&n));
    }
    const int16_t zero[6] = {};
    Handle liste = nullptr, reference = nullptr;
    const int kinds[][2] = {{0, 2}, {-1, 2}, {0, 0}, {-1, 0}, {0, 2}, {0, 2}, {-2, 2}};  // third, seventh
    const int roots[] = {0, 5, 4, 1, 0, 0, 6};
    for (size_t k = 0; k < std::size(roots); ++k) {
      SCOPED_TRACE(k);
      AccordRecord a = Accord(roots[k], kinds[k][0], kinds[k][1]);
      AccordRecord b = a;
      const bool trouve = CalculeDoigteAccord(liste, &a, -1, false);
      EXPECT_EQ(Exhaustive(reference, &b, kGuitare, banjo ? court : zero), trouve);
      EXPECT_EQ(Texte(a), Texte(b));
      EXPECT_EQ(a.firstFret, b.firstFret);
      EXPECT_EQ(a.NumberOfFingers, b.NumberOfFingers);
      for (Handle* l : {&liste, &reference}) {
        const int32_t n = GetNbAccordsAlloue(l);
        reinterpret_cast<AccordRecord*>(**l)[n] = l == &liste ? a : b;
      }
    }
    LibereListeAccords(&liste);
    LibereListeAccords(&reference);
  }
}

// A chord played on a tablature as a library diagram: named from its pitches, one slot per
// string in reverse, a barre when the fretted strings run to the last slot over three or more.
TEST_F(Doigtes, PlayedPositionsMakeADiagramOrFail) {
  struct Cas {
    const char* what;
    std::vector<PositionFrettee> positions;  // pitch, fret, string (0 the highest)
    bool muted, ok;
    const char* marques;  // 'X' muted, '0' open, ' ' fretted, '.' unmarked
    const char* texte;    // the x32010 form, null: not checked
    uint8_t premiere;
    int fingers;
  } cas[] = {
      {"C open", {{48, 3, 4}, {52, 2, 3}, {55, 0, 2}, {60, 1, 1}, {64, 0, 0}}, true, true, "X  0 0", "X32010", 1, 3},
      {"unmarked strings stay unmarked", {{48, 3, 4}, {52, 2, 3}, {55, 0, 2}}, false, true, ".  0..", nullptr, 1, 2},
      {"A barred at 5", {{45, 5, 5}, {52, 7, 4}, {57, 7, 3}, {61, 6, 2}, {64, 5, 1}, {69, 5, 0}}, false, true, "      ", "577655", 5, 4},
      {"frets 3 and 9 span 6", {{43, 3, 5}, {54, 9, 4}}, false, false, "", nullptr, 0, 0},
      {"two frets on one string", {{48, 3, 4}, {49, 4, 4}}, false, false, "", nullptr, 0, 0},
      {"one fret twice on a string", {{48, 3, 4}, {48, 3, 4}, {52, 2, 3}}, true, true, "X  XXX", nullptr, 1, 2},
      {"a string past the neck's", {{48, 3, 6}}, false, false, "", nullptr, 0, 0},
      {"no position", {}, true, true, "XXXXXX", nullptr, 1, 0},
  };
  for (const Cas& c : cas) {
    std::vector<PositionFrettee> p = c.positions;
    p.push_back(PositionFrettee{-1, 0, 0});
    AccordRecord r{};
    r.NumberOfFingers = 9;
    const bool ok = DiagrammeDepuisPositions(p.data(), 0, c.muted, &r);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (!ok || !c.ok) continue;
    std::string marques(reinterpret_cast<const char*>(r.frets), 6);
    for (char& ch : marques)
      if (ch == 0) ch = '.';
    EXPECT_EQ(marques, c.marques) << c.what;
    if (c.texte != nullptr) {
      EXPECT_EQ(Texte(r), c.texte) << c.what;
    }
    EXPECT_EQ(r.firstFret, c.premiere) << c.what;
    EXPECT_EQ(r.NumberOfFingers, c.fingers) << c.what;
    EXPECT_EQ(r.chord.neck, 1001) << c.what;
  }
  // The barre: one bar at the base across the six slots, single fingers above it only.
  const PositionFrettee barre[] = {{45, 5, 5}, {52, 7, 4}, {57, 7, 3}, {61, 6, 2}, {64, 5, 1}, {69, 5, 0}, {-1, 0, 0}};
  AccordRecord r{};
  ASSERT_TRUE(DiagrammeDepuisPositions(barre, 0, false, &r));
  EXPECT_STREQ(r.chord.name, "A");
  EXPECT_EQ(r.chord.RootNote, 5) << "A";
  ASSERT_EQ(r.NumberOfFingers, 4);
  const uint8_t attendus[4][3] = {{0, 0, 5}, {2, 1, 1}, {2, 2, 2}, {1, 3, 3}};
  for (int f = 0; f < 4; ++f)
    EXPECT_EQ(std::vector<uint8_t>(r.fingers[f].bytes, r.fingers[f].bytes + 3),
              std::vector<uint8_t>(attendus[f], attendus[f] + 3)) << f;
  const PositionFrettee doMajeur[] = {{48, 3, 4}, {52, 2, 3}, {55, 0, 2}, {60, 1, 1}, {64, 0, 0}, {-1, 0, 0}};
  ASSERT_TRUE(DiagrammeDepuisPositions(doMajeur, 0, true, &r));
  EXPECT_STREQ(r.chord.name, "C");
  // An unknown neck, or no record, fails.
  EXPECT_FALSE(DiagrammeDepuisPositions(doMajeur, 3, true, &r));
  EXPECT_FALSE(DiagrammeDepuisPositions(doMajeur, 0, true, nullptr));
  // Compacted into a staff's entry and back: the chord and the diagram come back.
  DiagrammePortee d{};
  DecompacteAccord(r, &d);
  const AccordRecord retour = CompacteAccord(d);
  EXPECT_EQ(std::memcmp(&retour.chord, &r.chord, sizeof r.chord), 0);
  EXPECT_EQ(std::memcmp(retour.frets, r.frets, sizeof r.frets), 0);
  EXPECT_EQ(retour.firstFret, r.firstFret);
  EXPECT_EQ(retour.NumberOfFingers, r.NumberOfFingers);
  EXPECT_EQ(std::memcmp(retour.fingers, r.fingers, sizeof r.fingers), 0);
}

}  // namespace
