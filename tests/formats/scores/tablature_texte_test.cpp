/*
 * Checks, character by character, the text that tablature export makes of a fretted staff. The
 * fixture builds a document with one tablature staff, the tests add measures, notes at chosen
 * strings and frets or repeat signs, and the text is cut into systems whose lines are compared
 * with literal strings. Times count 40320 units to a quarter note, so a 4/4 measure is 161280. The
 * engine's observers are installed before the score is made, and the earlier table returns once
 * the document is freed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Score.h"
#include "engine/tablature/TablatureFrettee.h"
#include "formats/scores/FichiersTablature.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace tablature_texte_test {

std::vector<std::string> Lignes(const std::string& t) {
  std::vector<std::string> r;
  std::stringstream ss(t);
  for (std::string l; std::getline(ss, l);) r.push_back(l);
  return r;
}

// The lines of the first system: those after the header's closing box that begin a string.
std::vector<std::string> Systeme(const std::string& t, size_t n = 0) {
  const std::vector<std::string> l = Lignes(t);
  size_t k = 0;
  while (k < l.size() && l[k].rfind("#Neck", 0) != 0) ++k;
  // The count starts on the #Neck line itself, so 4 lands on the first string; a header with more
  // lines after #Neck would need another number here.
  k += 4;  // the box line and two empty lines
  // One empty line parts two systems: each round runs up to it and steps past it, so n counts from
  // 0.
  for (size_t s = 0; s < n; ++s) {
    while (k < l.size() && !l[k].empty()) ++k;
    ++k;
  }
  std::vector<std::string> r;
  while (k < l.size() && !l[k].empty()) r.push_back(l[k++]);
  return r;
}

class TablatureTexte : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition* doc = nullptr;
  ObservateursModele observateurs{};
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;

  void SetUp() override {
    // The table in force is kept unchanged for TearDown; the engine's entries go into a copy of
    // it.
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    score = NouvellePartition(doc);
    doc->currentScore = score;
    staff = CreePorteeAvecClef(score, TypePorteeTablature, 1, false);
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(Frettees(GetPartStaffRecord(staff)), nullptr);
    // The header's File line shows only the last part of this path, song.vor.
    std::snprintf(doc->path, sizeof doc->path, "%s/song.vor", dir.path.c_str());
  }
  // The scores go first, while the engine's observers are still installed, and the record that
  // holds the other fields goes last.
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    InstalleObservateurs(observateurs);
  }
  // Only lengthens the score: a count at or below the present one changes nothing.
  void Mesures(int n) {
    if ((*score)->measureCount < n) AjouteMesuresFin(score, static_cast<int16_t>(n - (*score)->measureCount));
  }
  // A note at its string and fret.
  int32_t Note(int pitch, int start, int duration, int string, int fret) {
    EvenementRecord e;
    InitSymbole(&e, pitch, duration);
    // The string goes in the high byte and the fret in the low one: string 3, fret 7 gives 0x0307.
    // String 0 is the top line of the text.
    e.secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
    const int32_t k = AjouteNoteAuTemps(staff, &e, start, true);
    EXPECT_GE(k, 0);
    // The position stays as given.
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      // The event is found by pitch and start, not by k, so two notes alike in both but on
      // different strings would end with the later one's position.
      EvenementRecord& x = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
      if (x.pitch == pitch && GetDebutEvenement(staff, i) == start) x.secondLink = e.secondLink;
    }
    return k;
  }
  std::string Texte() { return TexteTablatureAscii(doc, staff); }
};

TEST_F(TablatureTexte, NamesAndLineAlignment) {
  EXPECT_TRUE(EstFichierTablature("a/b.TAB"));
  EXPECT_TRUE(EstFichierTablature("b.btab"));
  EXPECT_TRUE(EstFichierTablature("b.txt"));
  EXPECT_FALSE(EstFichierTablature("b.tabs"));
  std::vector<std::string> l = {"ab", "abcd", ""};
  AligneLignesTablature(&l, 2);
  // The longest line has 4 characters and the gap is 2, so each line, even the empty one, is
  // filled to 6.
  EXPECT_EQ(l, (std::vector<std::string>{"ab----", "abcd--", "------"}));
  AligneLignesTablature(&l, 0);  // held to 1
  EXPECT_EQ(l[0], "ab-----");
  AligneLignesTablature(&l, 500);  // held to 64
  EXPECT_EQ(l[2].size(), 7u + 64u);
  l.assign(2, std::string(1000, '-'));
  AligneLignesTablature(&l, 30);  // would pass 1022
  // 1000 + 30 is over 1022, and the lines then stay as they were instead of being filled part of
  // the way.
  EXPECT_EQ(l[0].size(), 1000u);
}

// An empty staff: the header, the open strings, two dashes and a bar a measure, the end line.
TEST_F(TablatureTexte, AnEmptyStaffGivesHeaderDashMeasuresAndEnd) {
  // Another staff's note makes the score three measures long.
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  EvenementRecord e;
  InitSymbole(&e, 60, 40320);
  // 2 * 161280 is the start of the third measure; the tablature staff itself stays without a note.
  ASSERT_GE(AjouteNoteAuTemps(autre, &e, 2 * 161280, true), 0);
  Mesures(3);
  const std::string t = Texte();
  const std::vector<std::string> l = Lignes(t);
  ASSERT_GT(l.size(), 20u);
  EXPECT_EQ(l[0], "#" + std::string(78, '-') + "#");
  EXPECT_EQ(l[1].size(), 80u);
  EXPECT_EQ(l[2].size(), 80u);
  EXPECT_EQ(l[4], "# h  hammer on    | p  pull off       | b  bend string up");
  EXPECT_NE(t.find("#Neck          : Custom\n"), std::string::npos);
  EXPECT_NE(t.find("#Time Division : 4/4\n"), std::string::npos);
  EXPECT_NE(t.find("#File          : song.vor\n"), std::string::npos);
  EXPECT_EQ(l.back(), "#End of file.");
  const std::vector<std::string> s = Systeme(t);
  ASSERT_EQ(s.size(), 6u);
  // Eight eighth-note columns a measure, after the first dash.
  const std::string mesure = std::string(9, '-') + "|";
  // The name takes two characters before the bar, so a one-letter name is followed by a space.
  EXPECT_EQ(s[0], "E |" + mesure + mesure + mesure);
  EXPECT_EQ(s[1], "B |" + mesure + mesure + mesure);
  EXPECT_EQ(s[5], "E |" + mesure + mesure + mesure);
  // A sharp string names itself in two characters.
  Frettees(GetPartStaffRecord(staff))->strings[1].pitch = 58;
  Frettees(GetPartStaffRecord(staff))->strings[2].pitch = 54;
  // 58 lies 10 semitones above a C and is spelled with a flat, while 54, 6 above one, is spelled
  // with a sharp.
  EXPECT_EQ(Systeme(Texte())[1].substr(0, 3), "Bb|");
  EXPECT_EQ(Systeme(Texte())[2].substr(0, 3), "F#|");
}

TEST_F(TablatureTexte, NotesStandInTheirColumns) {
  Mesures(1);
  Note(64, 0, 20160, 0, 0);
  Note(59, 0, 20160, 1, 0);
  Note(67, 40320, 40320, 0, 3);
  Note(57, 80640, 80640, 3, 7);
  const std::vector<std::string> s = Systeme(Texte());
  ASSERT_EQ(s.size(), 6u);
  // Each later time first pads every line to the longest, then adds its columns.
  EXPECT_EQ(s[0], "E |-0--3-------|");
  // Width follows the time to the next start, not the note's length. The starts cover 2, 2 and 4
  // eighths, each with one more dash, after the leading dash: 1 + 3 + 3 + 5 = 12 characters.
  EXPECT_EQ(s[1], "B |-0----------|");
  EXPECT_EQ(s[2], "G |------------|");
  EXPECT_EQ(s[3], "D |-------7----|");
}

TEST_F(TablatureTexte, ATripletLowersTheColumnUnit) {
  Mesures(1);
  for (int k = 0; k < 3; ++k) Note(64 + k, k * 26880, 26880, 0, k);
  Note(60, 80640, 80640, 1, 1);
  const std::vector<std::string> s = Systeme(Texte());
  // Unit 13440: each triplet note two columns, the half note six.
  EXPECT_EQ(s[0], "E |-0--1--2---------|");
  // An eighth of 20160 does not divide 26880, but 13440 does, twice. The width is then 1 + 3 + 3 +
  // 3 + 7 = 17 characters.
  EXPECT_EQ(s[1], "B |----------1------|");
}

TEST_F(TablatureTexte, RepeatSignsAndThePlayCount) {
  Mesures(2);
  const int32_t debut = AjouteActionMesureType(score, 3, 0, true, false);
  const int32_t fin = AjouteActionMesureType(score, 4, 1, false, false);
  ASSERT_GE(debut, 0);
  ASSERT_GE(fin, 0);
  // A parameter of 2 is printed as 3, one more than the stored value.
  reinterpret_cast<ActionMesure*>(*(*score)->barActions)[fin].TriggerParameter = 2;
  const std::vector<std::string> s = Systeme(Texte());
  ASSERT_EQ(s.size(), 6u);
  const std::string mesure = std::string(9, '-') + "|";
  EXPECT_EQ(s[0], "E ||" + mesure + std::string(9, '-') + "-||");
  // The star takes the place of the leading dash, so lines with and without one stay equally long.
  // The count reads downwards, x on the G line and 3 on the D line.
  EXPECT_EQ(s[2], "G ||*" + std::string(8, '-') + "|" + std::string(9, '-') + "*x|");
  EXPECT_EQ(s[3], "D ||*" + std::string(8, '-') + "|" + std::string(9, '-') + "*3|");
  EXPECT_EQ(s[4], "A ||" + mesure + std::string(9, '-') + "-||");
}

TEST_F(TablatureTexte, WideScoresWrapAndTheFileIsWritten) {
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  EvenementRecord e;
  InitSymbole(&e, 60, 40320);
  ASSERT_GE(AjouteNoteAuTemps(autre, &e, 11 * 161280, true), 0);
  Mesures(12);
  Note(64, 11 * 161280, 161280, 0, 12);
  const std::string t = Texte();
  const std::vector<std::string> a = Systeme(t), b = Systeme(t, 1);
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(b.size(), 6u);
  // Twelve measures of at least ten characters come to 120 or more, so the text has to break into
  // a second system.
  EXPECT_LT(a[0].size(), 80u);
  EXPECT_EQ(b[0].substr(0, 2), "|-");  // later systems have no string names
  const std::string path = dir.path + "/out.tab";
  EXPECT_EQ(ExporteTablatureAscii(doc, staff, path.c_str(), 0), 1);
  EXPECT_EQ(testsupport::ReadFileText(path), t);
  // The folder does not exist, so the file cannot be created and the result is 0.
  EXPECT_EQ(ExporteTablatureAscii(doc, staff, (dir.path + "/missing/out.tab").c_str(), 0), 0);
}

}  // namespace tablature_texte_test
