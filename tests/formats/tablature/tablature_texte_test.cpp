/*
 * Checks the text tablature export and import by comparing whole lines of dashes, note starts and
 * packed string positions. The base fixture builds a document with one fretted staff, and its
 * tests add notes and measures, export the text and read the first or second system back. The
 * derived fixture feeds text through an in-memory stream to the importer and then points the
 * shared staff handle at the new score content. Times are counted in units where a quarter is
 * 40320, so a 4/4 measure is 161280. The observers, dialog hooks, prompt answers, fixed clock and
 * neck table are shared by the whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "toolkit/clock/IxelClock.h"

#include <sstream>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/diagrams/Manches.h"
#include "formats/tablature/FichiersTablature.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace tablature_texte_test {

// A final newline adds no empty last entry, because getline stops at the end of the stream, so the
// back of the result is the last real line. A carriage return would stay in its line.
std::vector<std::string> Lignes(const std::string& t) {
  std::vector<std::string> r;
  std::stringstream ss(t);
  for (std::string l; std::getline(ss, l);) r.push_back(l);
  return r;
}

// The lines of the first system: those after the header's closing box that begin a string.
std::vector<std::string> Systeme(const std::string& t, size_t n = 0) {
  // The jump of four counts the #Neck line itself, so k lands on the first string line. To skip n
  // systems it runs to the empty line that closes each one and steps over it, which relies on a
  // single empty line between systems. Each loop checks k against the size, so a text with no
  // #Neck line or too few systems gives an empty vector, which the size assertions catch.
  const std::vector<std::string> l = Lignes(t);
  size_t k = 0;
  while (k < l.size() && l[k].rfind("#Neck", 0) != 0) ++k;
  k += 4;  // the box line and two empty lines
  for (size_t s = 0; s < n; ++s) {
    while (k < l.size() && !l[k].empty()) ++k;
    ++k;
  }
  std::vector<std::string> r;
  while (k < l.size() && !l[k].empty()) r.push_back(l[k++]);
  return r;
}

// Each test gets a fresh document whose score has one fretted staff, empty and with no measures
// added. The handles here stay valid until TearDown deletes the scores.
class TablatureTexte : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition* doc = nullptr;
  ObservateursModele observateurs{};
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;

  void SetUp() override {
    // The current observers are kept untouched for TearDown, and a copy is completed with the
    // engine's entries. Installing comes before the document is created, so the calls that build
    // the score already run with them.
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
    // The folder is part of the path on purpose: the header is later expected to show just
    // "song.vor".
    std::snprintf(doc->path, sizeof doc->path, "%s/song.vor", dir.path.c_str());
  }
  // Scores go first, while the document that lists them still exists. Deleting entry 0 until the
  // count is zero avoids indexing a list that shrinks. The file fields and views hang from the
  // document block, so they are released before the block itself, and the saved observers return
  // last, once nothing is left to delete.
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    InstalleObservateurs(observateurs);
  }
  // Adds just the missing measures and never removes one, so it can follow notes that have already
  // lengthened the score.
  void Mesures(int n) {
    if ((*score)->measureCount < n) AjouteMesuresFin(score, static_cast<int16_t>(n - (*score)->measureCount));
  }
  // A note at its string and fret.
  int32_t Note(int pitch, int start, int duration, int string, int fret) {
    // The position is packed into 16 bits, string in the high byte and fret in the low byte:
    // string 3, fret 7 gives 0x0307. The detour through an unsigned type keeps the bits intact for
    // any byte values.
    EvenementRecord e;
    InitSymbole(&e, pitch, duration);
    e.secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
    const int32_t k = AjouteNoteAuTemps(staff, &e, start, true);
    EXPECT_GE(k, 0);
    // The position stays as given.
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      // The event is found again by pitch and start, since inserting can shift the others. Two
      // notes with the same pitch and start would both take the latest position, so a test should
      // not place a unison on two strings at once.
      EvenementRecord& x = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
      if (x.pitch == pitch && GetDebutEvenement(staff, i) == start) x.secondLink = e.secondLink;
    }
    return k;
  }
  std::string Texte() { return TexteTablatureAscii(doc, staff); }
};

TEST_F(TablatureTexte, NamesAndLineAlignment) {
  // The extension is compared without regard to case and as a whole, so "tabs" is refused although
  // it begins with "tab".
  EXPECT_TRUE(EstFichierTablature("a/b.TAB"));
  EXPECT_TRUE(EstFichierTablature("b.btab"));
  EXPECT_TRUE(EstFichierTablature("b.txt"));
  EXPECT_FALSE(EstFichierTablature("b.tabs"));
  std::vector<std::string> l = {"ab", "abcd", ""};
  // Every line is brought to the longest length plus the requested dashes: 4 + 2 = 6 here, then 6
  // + 1 = 7 and 7 + 64 = 71 as the calls build on each other.
  AligneLignesTablature(&l, 2);
  EXPECT_EQ(l, (std::vector<std::string>{"ab----", "abcd--", "------"}));
  AligneLignesTablature(&l, 0);  // held to 1
  EXPECT_EQ(l[0], "ab-----");
  AligneLignesTablature(&l, 500);  // held to 64
  EXPECT_EQ(l[2].size(), 7u + 64u);
  l.assign(2, std::string(1000, '-'));
  // 1000 + 30 would make 1030, over the limit of 1022, so the lines are left as they are rather
  // than cut or partly padded.
  AligneLignesTablature(&l, 30);  // would pass 1022
  EXPECT_EQ(l[0].size(), 1000u);
}

// An empty staff: the header, the open strings, two dashes and a bar a measure, the end line.
TEST_F(TablatureTexte, AnEmptyStaffGivesHeaderDashMeasuresAndEnd) {
  // Another staff's note makes the score three measures long.
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  // The tested staff must stay empty while the score gets its length, so the note goes to another
  // staff. Its start, 2 * 161280, is the beginning of the third measure.
  EvenementRecord e;
  InitSymbole(&e, 60, 40320);
  ASSERT_GE(AjouteNoteAuTemps(autre, &e, 2 * 161280, true), 0);
  Mesures(3);
  // Tuesday 5 March 2024.
  DateTimeRec jour{2024, 3, 5, 9, 7, 3, 0};
  uint32_t secondes = 0;
  // The last field of the date, the weekday, is left at 0. Only the seconds are passed on, so the
  // "Tuesday" in the header has to be worked out from them.
  DateToSeconds(&jour, &secondes);
  // The clock is pinned just around the export that prints the date, so the header line can be
  // compared literally.
  SetFixedDateTime(secondes);
  const std::string t = Texte();
  SetFixedDateTime(0);
  EXPECT_NE(t.find("#Export date   : Tuesday, March 5, 2024\n"), std::string::npos) << t;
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
  // A measure of 161280 holds eight columns of 20160. With the leading dash that makes nine dashes
  // before each bar, the same on every string.
  EXPECT_EQ(s[0], "E |" + mesure + mesure + mesure);
  EXPECT_EQ(s[1], "B |" + mesure + mesure + mesure);
  EXPECT_EQ(s[5], "E |" + mesure + mesure + mesure);
  // A sharp string names itself in two characters.
  Frettees(GetPartStaffRecord(staff))->strings[1].pitch = 58;
  Frettees(GetPartStaffRecord(staff))->strings[2].pitch = 54;
  // The second letter takes the place of the space after a one-letter name, so the bar keeps its
  // column. The two cases show that 58 is spelled with a flat and 54 with a sharp.
  EXPECT_EQ(Systeme(Texte())[1].substr(0, 3), "Bb|");
  EXPECT_EQ(Systeme(Texte())[2].substr(0, 3), "F#|");
}

TEST_F(TablatureTexte, NotesStandInTheirColumns) {
  Mesures(1);
  Note(64, 0, 20160, 0, 0);
  Note(59, 0, 20160, 1, 0);
  Note(67, 40320, 40320, 0, 3);
  Note(57, 80640, 80640, 3, 7);
  // Offsets count from the character after the opening bar. The first notes stand at 1 and take
  // two columns of 20160, one padding dash follows, so the 3 lands at 1 + 2 + 1 = 4. The next
  // quarter moves on the same way, which puts the 7 at offset 7.
  const std::vector<std::string> s = Systeme(Texte());
  ASSERT_EQ(s.size(), 6u);
  // Each later time first pads every line to the longest, then adds its columns.
  EXPECT_EQ(s[0], "E |-0--3-------|");
  EXPECT_EQ(s[1], "B |-0----------|");
  EXPECT_EQ(s[2], "G |------------|");
  EXPECT_EQ(s[3], "D |-------7----|");
}

TEST_F(TablatureTexte, ATripletLowersTheColumnUnit) {
  Mesures(1);
  // 26880 is not a multiple of the usual 20160 column, so these three notes, which share the time
  // of a half note, force a finer unit.
  for (int k = 0; k < 3; ++k) Note(64 + k, k * 26880, 26880, 0, k);
  Note(60, 80640, 80640, 1, 1);
  const std::vector<std::string> s = Systeme(Texte());
  // Unit 13440: each triplet note two columns, the half note six.
  EXPECT_EQ(s[0], "E |-0--1--2---------|");
  // The half note begins after three triplet notes, each two columns plus one padding dash: 1 + 3
  // * (2 + 1) = 10.
  EXPECT_EQ(s[1], "B |----------1------|");
}

TEST_F(TablatureTexte, RepeatSignsAndThePlayCount) {
  Mesures(2);
  const int32_t debut = AjouteActionMesureType(score, 3, 0, true, false);
  const int32_t fin = AjouteActionMesureType(score, 4, 1, false, false);
  ASSERT_GE(debut, 0);
  ASSERT_GE(fin, 0);
  // The value returned on adding an action is its index in barActions. The parameter counts the
  // repeats after the first playing, so 2 is printed as 3.
  reinterpret_cast<ActionMesure*>(*(*score)->barActions)[fin].TriggerParameter = 2;
  const std::vector<std::string> s = Systeme(Texte());
  ASSERT_EQ(s.size(), 6u);
  const std::string mesure = std::string(9, '-') + "|";
  // The opening repeat doubles the first bar, and the closing one adds a column before the last
  // bar. Both happen on every string, so the lines stay equally long.
  EXPECT_EQ(s[0], "E ||" + mesure + std::string(9, '-') + "-||");
  // The two middle strings carry the dots. At the start the star replaces the first dash, leaving
  // eight. At the end the count is written downwards across them, "x" above "3", each in the place
  // of the first of the two closing bars.
  EXPECT_EQ(s[2], "G ||*" + std::string(8, '-') + "|" + std::string(9, '-') + "*x|");
  EXPECT_EQ(s[3], "D ||*" + std::string(8, '-') + "|" + std::string(9, '-') + "*3|");
  EXPECT_EQ(s[4], "A ||" + mesure + std::string(9, '-') + "-||");
}

TEST_F(TablatureTexte, WideScoresWrapAndTheFileIsWritten) {
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  EvenementRecord e;
  InitSymbole(&e, 60, 40320);
  ASSERT_GE(AjouteNoteAuTemps(autre, &e, 11 * 161280, true), 0);
  // Twelve measures of ten characters would need about 120 columns, so the text must break into at
  // least two systems to stay under 80.
  Mesures(12);
  Note(64, 11 * 161280, 161280, 0, 12);
  const std::string t = Texte();
  const std::vector<std::string> a = Systeme(t), b = Systeme(t, 1);
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(b.size(), 6u);
  EXPECT_LT(a[0].size(), 80u);
  EXPECT_EQ(b[0].substr(0, 2), "|-");  // later systems have no string names
  const std::string path = dir.path + "/out.tab";
  EXPECT_EQ(ExporteTablatureAscii(doc, staff, path.c_str(), 0), 1);
  EXPECT_EQ(testsupport::ReadFileText(path), t);
  // A folder that does not exist makes the file impossible to create, and the export reports this
  // with 0 instead of 1.
  EXPECT_EQ(ExporteTablatureAscii(doc, staff, (dir.path + "/missing/out.tab").c_str(), 0), 0);
}

}  // namespace tablature_texte_test

namespace tablature_texte_test {

// One imported note in comparable form. The defaulted equality lets whole vectors be compared in
// one expectation, and the stream operator below makes a mismatch readable in the test output.
struct NoteTab {
  int pitch, start, string, fret;
  bool operator==(const NoteTab&) const = default;
};
std::ostream& operator<<(std::ostream& o, const NoteTab& n) {
  return o << "{" << n.pitch << "," << n.start << "," << n.string << "," << n.fret << "}";
}

// The only fretted staff is taken at once; with several, the dialog's choice, null on Cancel.
TEST_F(TablatureTexte, SeveralFrettedStavesAreChosenInTheDialog) {
  // The counters are static so that the lambda can reach them without a capture. A static keeps
  // its value if the test runs again in the same process, which is why the call count is cleared
  // by hand.
  static int demandes = 0;
  static int reponse = 0;
  demandes = 0;
  const DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  h.choixPorteeTablature = [](DocumentPartition* d, bool (*filter)(PorteeHandle), PorteeHandle* chosen) {
    ++demandes;
    if (reponse < 0) return false;
    PartitionHandle s = d->currentScore;
    int n = 0;
    // The answer is an index among the staves that pass the filter, because n grows only when the
    // filter accepts. With a fretted, a notation and a second fretted staff, answer 1 therefore
    // picks the third staff of the score. A negative answer stands for Cancel.
    for (int16_t i = 0; i < (*s)->staffCount; ++i)
      if (filter((*s)->staves[i]) && n++ == reponse) *chosen = (*s)->staves[i];
    return true;
  };
  InstallDialogHooks(h);
  CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  EXPECT_EQ(ChoisitPorteeTablature(doc), staff);
  EXPECT_EQ(demandes, 0);
  PorteeHandle seconde = CreePorteeAvecClef(score, TypePorteeTablature, 1, false);
  ASSERT_NE(seconde, nullptr);
  PorteeHandle derniere = nullptr;
  EXPECT_EQ(ComptePorteesTablature(score, &derniere), 2);
  EXPECT_EQ(derniere, seconde);
  EXPECT_TRUE(IsPorteeTablatureManche(seconde));
  // A null score counts as no staves and also clears the output, so a handle left from an earlier
  // call cannot be mistaken for a result.
  EXPECT_EQ(ComptePorteesTablature(nullptr, &derniere), 0);
  EXPECT_EQ(derniere, nullptr);
  reponse = 1;
  EXPECT_EQ(ChoisitPorteeTablature(doc), seconde);
  EXPECT_EQ(demandes, 1) << "the notation staff is not offered";
  reponse = -1;
  EXPECT_EQ(ChoisitPorteeTablature(doc), nullptr);
  InstallDialogHooks(DialogHooks{});
  EXPECT_EQ(ChoisitPorteeTablature(doc), staff) << "without the shell: the first";
  InstallDialogHooks(avant);
}

class ImportTablature : public TablatureTexte {
 protected:
  // The file name matters as well as the text, since the importer treats a .btab name as bass. The
  // stream reads from the caller's string, so it is put back before returning, whatever the
  // result. Success replaces the staves, which makes the old staff handle stale, so it is taken
  // again from the score; after a refusal it is left alone.
  int32_t Importe(const std::string& text, const char* name = "song.tab") {
    std::snprintf(doc->path, sizeof doc->path, "%s/%s", dir.path.c_str(), name);
    OuvreFluxTampon(text.data(), static_cast<int32_t>(text.size()));
    const int32_t r = ImporteTablatureAscii(doc);
    RestaureFlux();
    if (r == 1) staff = (*score)->staves[0];
    return r;
  }
  // Walks the fretted staves in score order and their events in stored order, leaving out events
  // with a negative pitch. The position is made unsigned before the shift, so a high string byte
  // cannot come out negative.
  std::vector<NoteTab> Notes() {
    std::vector<NoteTab> r;
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle p = (*score)->staves[s];
      if ((*p)->kind != TypePorteeTablature || (*p)->events == nullptr) continue;
      const auto* e = reinterpret_cast<const EvenementRecord*>(*(*p)->events);
      for (int32_t k = 0; k < (*p)->eventCount; ++k)
        if (e[k].pitch >= 0)
          r.push_back(NoteTab{e[k].pitch, GetDebutEvenement(p, k), static_cast<uint16_t>(e[k].secondLink) >> 8,
                              static_cast<uint16_t>(e[k].secondLink) & 0xFF});
    }
    return r;
  }
  std::vector<int> Cordes() {
    std::vector<int> r;
    TablatureRecord** part = GetPartStaffRecord(staff);
    for (int i = 0; i < (*part)->stringCount; ++i) r.push_back(Frettees(part)->strings[i].pitch);
    return r;
  }
};

const char* const kSimple =
    "Song\n"
    "\n"
    "E|-0---3---|-------|\n"
    "B|-----0---|-1-----|\n"
    "G|---------|---2---|\n"
    "D|-2-------|-------|\n"
    "A|---------|-------|\n"
    "E|---------|-------|\n";

// The neck table gives the open strings: the neck the header names (with as many strings), else
// the one tuned as the block's string names are; a tuning no neck has stays "Custom".
TEST_F(ImportTablature, TheNeckComesFromTheHeaderOrTheTuning) {
  NeckRecord guitare{};
  guitare.ID = kNeckDefaut;
  std::snprintf(guitare.Name, sizeof guitare.Name, "Guitar");
  std::snprintf(guitare.NameFR, sizeof guitare.NameFR, "Guitare");
  guitare.stringCount = 6;
  const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) guitare.strings[i] = CordeNeck{cordes[i], 24, 0};
  // Copying the guitar keeps the string count and other string values equal, so the two necks
  // differ in ID, names and pitch alone, the second sounding twelve semitones lower.
  NeckRecord baryton = guitare;
  baryton.ID = 1010;
  std::snprintf(baryton.Name, sizeof baryton.Name, "Low guitar");
  std::snprintf(baryton.NameFR, sizeof baryton.NameFR, "Guitare grave");
  for (int i = 0; i < 6; ++i) baryton.strings[i].Pch = static_cast<int16_t>(cordes[i] - 12);
  // The neck table outlives the test, so it is emptied before these two necks go in and again at
  // the end.
  LibereNecks();
  ASSERT_TRUE(AjouteNeck(&guitare));
  ASSERT_TRUE(AjouteNeck(&baryton));
  struct Cas {
    std::string entete, premiere;
    int32_t cle;
    std::vector<int> hauteurs;
  };
  const std::string reste =
      "B|-----0---|-1-----|\nG|---------|---2---|\nD|-2-------|-------|\nA|---------|-------|\nE|---------|-------|\n";
  // The second case has the usual string letters, which would match the guitar, yet the header's
  // neck wins and its name matches despite the lower case. The Banjo is not in the table, so the
  // letters decide. In the last case an F string gives 65, a tuning neither neck has, and the
  // letters' own pitches are kept.
  const Cas cas[] = {
      {"", "E|-0---3---|-------|\n", kNeckDefaut, {64, 59, 55, 50, 45, 40}},
      {"#Neck : low guitar\n", "E|-0---3---|-------|\n", 1010, {52, 47, 43, 38, 33, 28}},
      {"#Neck : Banjo\n", "E|-0---3---|-------|\n", kNeckDefaut, {64, 59, 55, 50, 45, 40}},
      {"", "F|-0---3---|-------|\n", kAccordagePersonnalise, {65, 59, 55, 50, 45, 40}},
  };
  for (const Cas& c : cas) {
    ASSERT_EQ(Importe("Song\n" + c.entete + "\n" + c.premiere + reste), 1) << c.entete << c.premiere;
    EXPECT_EQ(Cordes(), c.hauteurs) << c.entete << c.premiere;
    EXPECT_EQ(Frettees(GetPartStaffRecord(staff))->tuningId, c.cle) << c.entete << c.premiere;
    const std::string nom = c.cle == 1010 ? "Low guitar" : c.premiere[0] == 'E' ? "Guitar" : "Custom";
    EXPECT_EQ(std::string(StyledTextPlainPart((*staff)->name)), nom) << c.entete << c.premiere;
  }
  LibereNecks();
}

TEST_F(ImportTablature, LineEndsBlocksAndStringNames) {
  std::string crlf, lfcr, cr;
  // The same text is rebuilt with the three other line endings. The first pass of the loop below
  // fills the reference and the later ones must equal it.
  for (char c : std::string(kSimple)) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    lfcr += c == '\n' ? std::string("\n\r") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  std::vector<NoteTab> premier;
  for (const std::string& t : {std::string(kSimple), crlf, lfcr, cr}) {
    ASSERT_EQ(Importe(t), 1);
    EXPECT_EQ(Cordes(), (std::vector<int>{64, 59, 55, 50, 45, 40}));
    const std::vector<NoteTab> n = Notes();
    if (premier.empty()) premier = n;
    EXPECT_EQ(n, premier);
  }
  // Without this count, four empty imports would agree with each other and pass.
  ASSERT_EQ(premier.size(), 6u);
  EXPECT_EQ(premier[0].pitch, 64);
  EXPECT_EQ((*staff)->kind, TypePorteeTablature);
  // Other names give other pitches.
  std::string drop(kSimple);
  // The last "E|" belongs to the lowest string. Renamed to D it goes down two semitones, from 40
  // to 38.
  drop[drop.rfind("E|")] = 'D';
  ASSERT_EQ(Importe(drop), 1);
  EXPECT_EQ(Cordes().back(), 38);
}

TEST_F(ImportTablature, TechniquesAndRepeats) {
  const std::string t =
      "|-5h7-----7b9---|------------*|\n"
      "|---------------|------------*x\n"
      "|*-----5po3-----|------------*3\n"
      "|*----------<12>|-------------|\n";
  ASSERT_EQ(Importe(t, "bass.btab"), 1);
  std::vector<NoteTab> n = Notes();
  ASSERT_GE(n.size(), 5u);
  // Collects the mark types of every event with this pitch, skipping events that have no object or
  // no mark list. Comparing with a one-element vector thus also proves that no second mark was
  // added.
  auto marques = [&](int pitch) {
    std::vector<int> r;
    for (int32_t k = 0; k < (*staff)->eventCount; ++k) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[k];
      if (e.pitch != pitch) continue;
      const ObjetPortee* o = GetObjetDeSymbole(staff, &e);
      if (o == nullptr || o->marques == nullptr) continue;
      for (int32_t i = 0; i < NbMarques(o->marques); ++i) r.push_back(GetMarqueListe(o->marques, i)->Type);
    }
    return r;
  };
  // Bass: G D A E strings, the bass instrument.
  EXPECT_EQ(Cordes(), (std::vector<int>{43, 38, 33, 28}));
  const int16_t ins = (*staff)->instrumentIndex;
  ASSERT_GE(ins, 0);
  EXPECT_EQ((*score)->instruments[ins].numero, 3200);
  // The hammer-on mark, 1, is expected on the fret before its letter, the 5 of 5h7. The bend, 8,
  // and the pull-off, 2, are expected on the fret after it, the 9 of 7b9 and the 3 of 5po3. Each
  // pitch is the open string plus the fret.
  EXPECT_EQ(marques(43 + 5), std::vector<int>{1});
  EXPECT_EQ(marques(43 + 9), std::vector<int>{8});
  EXPECT_EQ(marques(33 + 3), std::vector<int>{2});
  EXPECT_EQ(marques(28 + 12), std::vector<int>{19});
  // The repeat end of the second measure plays three times.
  bool trouve = false;
  for (int i = 0; i < (*score)->barActionCount; ++i) {
    const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i];
    // Measures are counted from 0, so Bar 1 is the second. The flag is needed because the
    // expectation inside the loop would not run at all if the action were absent.
    if (a.Type == 8 && a.Bar == 1) {
      EXPECT_EQ(a.TriggerParameter + 1, 3);
      trouve = true;
    }
  }
  EXPECT_TRUE(trouve);
  // A four-string tab file: no bass flag, instrument 10500 and no transposition.
  ASSERT_EQ(Importe(t, "four.tab"), 1);
  EXPECT_EQ((*score)->instruments[(*staff)->instrumentIndex].numero, 10500);
}

TEST_F(ImportTablature, MeterBusyMeasuresAndOddBlocks) {
  const std::string waltz =
      "e|-0-----3-----5-----|-0-----3-----5-----|\n"
      "B|-------------------|-------------------|\n"
      "G|-------------------|-------------------|\n"
      "D|-------------------|-------------------|\n"
      "A|-------------------|-------------------|\n"
      "E|-------------------|-------------------|\n";
  ASSERT_EQ(Importe(waltz), 1);
  SignatureMesure sig{};
  GetSignatureInitiale(score, &sig);
  // No meter is written in the text, so it has to come from the spacing: three notes six
  // characters apart give 3, and below, four notes five characters apart give 4.
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 3);
  const std::string straight =
      "e|-0----3----5----7---|-0----3----5----7---|\n"
      "B|--------------------|--------------------|\n"
      "G|--------------------|--------------------|\n"
      "D|--------------------|--------------------|\n"
      "A|--------------------|--------------------|\n"
      "E|--------------------|--------------------|\n";
  ASSERT_EQ(Importe(straight), 1);
  GetSignatureInitiale(score, &sig);
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 4);
  std::vector<NoteTab> n = Notes();
  ASSERT_EQ(n.size(), 8u);
  EXPECT_EQ(n[1].start - n[0].start, 40320);
  // 17 columns: plain eighths.
  std::string busy = "e|";
  // Each step adds a dash and one digit, 34 characters in all, and the closing dash makes 35, the
  // width of the empty strings. Taking k modulo 10 keeps every fret to one digit so the columns
  // stay even.
  for (int k = 0; k < 17; ++k) busy += "-" + std::to_string(k % 10);
  busy += "-|\n";
  std::string rest = "|" + std::string(35, '-') + "|\n";
  ASSERT_EQ(Importe(busy + "B" + rest + "G" + rest + "D" + rest + "A" + rest + "E" + rest), 1);
  n = Notes();
  ASSERT_EQ(n.size(), 17u);
  // The last start is 322560, the length of two 4/4 measures, so none of the 17 notes is dropped
  // or squeezed to fit.
  EXPECT_EQ(n[16].start, 16 * 20160);
  // A seven-line block after a six-line one is not read.
  std::string seven = std::string(kSimple) + "\n" + "E|-9--|\nB|----|\nG|----|\nD|----|\nA|----|\nE|----|\nB|----|\n";
  ASSERT_EQ(Importe(seven), 1);
  // The 9 of the second block would have been a seventh note.
  EXPECT_EQ(Notes().size(), 6u);
}

TEST_F(ImportTablature, RefusalsKeepTheScore) {
  PorteeHandle avant = staff;
  SetReponseConfirmeTexte(0);
  std::string seize;
  for (int k = 0; k < 16; ++k) seize += "|-1-|\n";
  EXPECT_EQ(Importe(seize), 0);
  // Comparing the handle shows that the staff was not replaced; its contents are not examined.
  EXPECT_EQ((*score)->staves[0], avant);
  SetReponseConfirmation(false);
  EXPECT_EQ(Importe("just words\nno tab here\n"), 0);
  EXPECT_EQ(GetDernierMessageConfirme(), 380);
  EXPECT_EQ((*score)->staves[0], avant);
  // The prepared answers stay in force after the test, so they are set back to accepting for the
  // tests that follow.
  SetReponseConfirmeTexte(1);
  SetReponseConfirmation(true);
}

TEST_F(ImportTablature, AnExportReadBackGivesTheSameStringsAndFrets) {
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  EvenementRecord e;
  // This whole note on the other staff begins in the second measure and lengthens the score
  // without appearing in the tablature.
  InitSymbole(&e, 60, 161280);
  AjouteNoteAuTemps(autre, &e, 161280, true);
  Note(64, 0, 40320, 0, 0);
  Note(59, 40320, 40320, 1, 0);
  Note(62, 80640, 40320, 2, 7);
  Note(57, 120960, 40320, 3, 7);
  Note(45, 161280, 80640, 4, 0);
  Note(52, 241920, 80640, 3, 2);
  Mesures(2);
  const std::string t = Texte();
  ASSERT_EQ(Importe(t), 1);
  std::vector<NoteTab> n = Notes();
  // Each pitch must again equal its open string plus the fret, for example 55 + 7 = 62 on string
  // 2. Durations are not compared.
  const std::vector<NoteTab> attendu = {{64, 0, 0, 0},       {59, 40320, 1, 0},  {62, 80640, 2, 7},
                                        {57, 120960, 3, 7}, {45, 161280, 4, 0}, {52, 241920, 3, 2}};
  EXPECT_EQ(n, attendu);
}

TEST_F(TablatureTexte, NotesWithoutFretsAreFingeredBeforeTheyAreWritten) {
  // A notation staff with its tab below, notes as another format gives them: no positions.
  PorteeHandle notes = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  // This call has to precede the part record lookup: in the group test below, the staff that does
  // not get it has no record.
  ASSERT_NE(GetStaffTable(notes, 0), nullptr);
  TablatureRecord** r = GetPartStaffRecord(notes);
  ASSERT_NE(Frettees(r), nullptr);
  (*r)->stringCount = 6;
  const int16_t accord[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) Frettees(r)->strings[i] = CordeFrettee{accord[i], 24, 0};
  for (int i = 0; i < 2; ++i) {
    EvenementRecord e;
    InitSymbole(&e, i == 0 ? 67 : 69, 40320);
    AjouteNoteAuTemps(notes, &e, i * 40320, true);
  }
  Mesures(1);
  (*r)->upToDate = 0;
  // The return value tells whether fingering was done. With upToDate cleared it is true, and the
  // same call at the end gives false because nothing has changed since.
  ASSERT_TRUE(DoigteAJour(notes));
  const std::vector<std::string> l = Systeme(TexteTablatureAscii(doc, notes));
  ASSERT_GE(l.size(), 1u);
  // G4 and A4 at frets 3 and 5 of the high E string.
  EXPECT_NE(l[0].find("3"), std::string::npos) << l[0];
  EXPECT_NE(l[0].find("5"), std::string::npos) << l[0];
  EXPECT_FALSE(DoigteAJour(notes));
}

TEST_F(TablatureTexte, APartServingItsGroupFingersAndWritesTheGroupsStaves) {
  // A notation staff with its tab below, heading a multi-staff group with a second staff.
  PorteeHandle haut = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, 2, false);
  ASSERT_NE(GetStaffTable(haut, 0), nullptr);
  TablatureRecord** r = GetPartStaffRecord(haut);
  ASSERT_NE(Frettees(r), nullptr);
  ASSERT_EQ(GetPartStaffRecord(bas), nullptr);
  (*r)->stringCount = 6;
  const int16_t accord[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) Frettees(r)->strings[i] = CordeFrettee{accord[i], 24, 0};
  // One multi-staff group of the two.
  (*haut)->joinToNext = 1;
  (*haut)->groupRole = RoleGroupeActif;
  (*bas)->groupRole = RoleGroupeActif;
  // The join flag on the first staff and the same role on both are what form the group. These
  // checks make sure of it, since otherwise the second pass below would fail for a reason
  // unrelated to fingering.
  ASSERT_EQ(NbPorteesGroupe(haut), 2);
  ASSERT_EQ(GetTeteGroupePortee(bas), haut);
  auto note = [](PorteeHandle p, int pitch, int start) {
    EvenementRecord e;
    InitSymbole(&e, pitch, 40320);
    AjouteNoteAuTemps(p, &e, start, true);
  };
  // G4 then A4 above, an open A2 and a D3 below, the second at the same time as the A4.
  note(haut, 67, 0);
  note(haut, 69, 40320);
  // The two low notes are added in reverse time order on purpose or not, without effect on the
  // result, because each is inserted at its own start.
  note(bas, 45, 80640);
  note(bas, 50, 40320);
  Mesures(1);
  // The same notes are exported twice, first for the head staff alone and then for the group.
  // Clearing upToDate each time makes the export finger again instead of reusing the positions of
  // the previous pass.
  for (const bool groupe : {false, true}) {
    SCOPED_TRACE(groupe);
    (*r)->servesGroup = groupe ? 1 : 0;
    (*r)->upToDate = 0;
    const std::vector<std::string> l = Systeme(TexteTablatureAscii(doc, haut));
    ASSERT_EQ(l.size(), 6u);
    // The high E string carries the melody either way.
    EXPECT_NE(l[0].find("3"), std::string::npos) << l[0];
    // The group's bass notes are written on the low strings only when the part serves it:
    // D3 open on the D string with the A4, A2 open on the A string after it.
    const size_t d = l[3].find('0'), a = l[4].find('0');
    EXPECT_EQ(d != std::string::npos, groupe) << l[3];
    EXPECT_EQ(a != std::string::npos, groupe) << l[4];
    if (groupe) {
      // Notes that start together must share a column even though they come from different staves,
      // so the 5 of the A4 stands exactly above the 0 of the D3.
      EXPECT_EQ(l[0].find('5'), d) << l[0] << "\n" << l[3];
      EXPECT_LT(d, a);
      // The second staff's notes got their positions: string 3 and 4, fret 0.
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*bas)->events);
      for (int32_t i = 0; i < (*bas)->eventCount; ++i) {
        if (ev[i].pitch != 50) continue;
        // String 3 in the high byte and fret 0 in the low byte give 768. The positions are thus
        // stored on the second staff's own events, not just in the printed text.
        EXPECT_EQ(static_cast<uint16_t>(ev[i].secondLink), 3u << 8);
      }
    }
  }
}

TEST_F(ImportTablature, TechniqueLettersTheExportWritesReadBackOnTheirNotes) {
  // One mark a note: each kind the export writes as a letter after its fret (11 and 12 as
  // 'x', which reads back as 12).
  const int kinds[] = {8, 2, 9, 16, 12, 17, 18, 1, 4, 35, 11};
  std::vector<int> pitches;
  for (int i = 0; i < 11; ++i) {
    const int pitch = 64 + i;
    // Pitch, fret and start rise together, so every pitch occurs once and can serve as a key when
    // marks are added and looked up again. The last note starts at 403200, in the third measure.
    Note(pitch, i * 40320, 40320, 0, i);
    pitches.push_back(pitch);
  }
  for (int i = 0; i < 11; ++i)
    for (int32_t k = 0; k < (*staff)->eventCount; ++k)
      if (reinterpret_cast<EvenementRecord*>(*(*staff)->events)[k].pitch == pitches[static_cast<size_t>(i)])
        AjouteMarqueEvenement(staff, k, static_cast<int16_t>(kinds[i]), 0, 0, 0, false);
  // The score has no measures: the export gives it those its frets stand in.
  ASSERT_EQ((*score)->measureCount, 0);
  const std::string t = Texte();
  EXPECT_NE(t.find("0b"), std::string::npos) << t;
  EXPECT_NE(t.find("#Time Division : 4/4"), std::string::npos) << t;
  ASSERT_EQ(Importe(t), 1);
  std::vector<NoteTab> n = Notes();
  ASSERT_EQ(n.size(), 11u) << t;
  for (int i = 0; i < 11; ++i) {
    const EvenementRecord* e = nullptr;
    int32_t k = 0;
    for (; k < (*staff)->eventCount; ++k) {
      e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + k;
      if (e->pitch == pitches[static_cast<size_t>(i)]) break;
    }
    // Stops the test if the pitch was not found; otherwise e would point at the last event and the
    // checks below would judge the wrong note.
    ASSERT_LT(k, (*staff)->eventCount);
    EXPECT_EQ(NbMarquesTypeSymbole(staff, k, static_cast<int16_t>(kinds[i] == 11 ? 12 : kinds[i])), 1) << "kind " << kinds[i] << "\n" << t;
    // Counting all marks, besides those of the expected kind, shows that no letter was also
    // applied to a neighbouring note.
    EXPECT_EQ(NbMarquesSymbole(staff, e), 1) << "kind " << kinds[i];
  }
}

}  // namespace tablature_texte_test

namespace {

// The key matches regardless of case and as a beginning, so "Neck" finds "#neckname". The first of
// two Tempo lines wins, and the spaces and carriage return around the value are removed. A
// matching line without a colon counts as not found.
TEST(EnteteTablature, TheFirstLineOfTheKeyGivesItsTrimmedValue) {
  const std::vector<std::string> lines = {"e|---0---|", "#neckname : Bass 5 ", "#Tempo:  96\r", "#Tempo: 120",
                                          "#Title no colon"};
  struct Cas {
    const char* key;
    int32_t found;
    const char* value;
  } const cas[] = {{"Neck", 1, "Bass 5"}, {"TEMPO", 1, "96"}, {"Title", 0, ""}, {"Capo", 0, ""}};
  for (const Cas& c : cas) {
    std::string value;
    EXPECT_EQ(LitEnteteTablature(lines, c.key, &value), c.found) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  // A failed lookup leaves the caller's string untouched, so a default set beforehand survives.
  std::string value = "kept";
  EXPECT_EQ(LitEnteteTablature({"#Tempo"}, "Tempo", &value), 0);
  EXPECT_EQ(value, "kept");
}

}  // namespace
