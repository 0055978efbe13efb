/*
 * Runs ABC text through the importer and the exporter and checks the resulting scores as plain
 * lists of notes. The first tests call the readers of lines, keys, meters, tempos and lengths
 * directly. The fixture's tests load a tune from a memory stream into a document, read its current
 * score back as NoteVue records, and often export it and import the result again. Times are in
 * ticks, 40320 to a quarter note. Most cases that import again delete the document's scores first,
 * to start from an empty document. The comparisons with abc2midi are skipped where that program is
 * not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Observateurs.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/OSTTEXT.h"
#include "engine/files/OrdreLecture.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/Metrique.h"
#include "engine/links/OstLiaison.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/abc/FichiersAbc.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace abc_test {

namespace fs = std::filesystem;

// One sounding note reduced to what the tests compare: the staff's index, the MIDI pitch, and the
// start and duration in ticks. Stems, beams and ties are left out, so two scores that are notated
// differently but sound the same give equal lists.
struct NoteVue {
  int staff, pitch, start, duration;
  bool operator==(const NoteVue&) const = default;
  // Start comes first, then staff, so sorted lists run through time and notes that begin together
  // go from the first staff down. Expected lists in the tests must be written in this order: in a
  // two-voice tune the staves alternate 0, 1, 0, 1.
  bool operator<(const NoteVue& o) const {
    return std::tie(start, staff, pitch, duration) < std::tie(o.start, o.staff, o.pitch, o.duration);
  }
};

// Lets a failed comparison print the notes as {staff,pitch,start,duration} instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const NoteVue& n) {
  return o << "{" << n.staff << "," << n.pitch << "," << n.start << "," << n.duration << "}";
}

// Goes through the handle afresh on each call. After a new import the tests take the staff from
// the current score again before they use this, since a staff of a deleted score is gone.
EvenementRecord* Evts(PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); }

// The notes of every staff with their start times, tied notes joined.
std::vector<NoteVue> NotesDe(PartitionHandle score, bool joinTies = true) {
  std::vector<NoteVue> r;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->events == nullptr) continue;
    std::map<int, size_t> ouvertes;  // pitch -> note waiting for its tie's end
    for (int32_t k = 0; k < (*s)->eventCount; ++k) {
      const EvenementRecord& e = Evts(s)[k];
      // Events with a negative pitch are not notes, and the lists leave them out.
      if (e.pitch < 0) continue;
      const int32_t t = GetDebutEvenement(s, k);
      auto it = ouvertes.find(e.pitch);
      // A note continues the waiting one only if it starts exactly where that one ends. With
      // "a2-a2-a2" at L:1/8 the events at 0, 40320 and 80640 become one note: 40320 grows to
      // 80640, then to 120960. A gap, such as a rest, makes a new note.
      if (joinTies && it != ouvertes.end() && r[it->second].start + r[it->second].duration == t) {
        r[it->second].duration += e.duration;
      } else {
        r.push_back(NoteVue{i, e.pitch, t, e.duration});
        // A waiting note of this pitch may exist without meeting this one. Dropping the iterator
        // makes the index below point to the note just added and not to that older one.
        it = ouvertes.end();
      }
      BlocLiaison b{};
      // Link type 2 is the one counted as a tie; an event with another kind of link ends its note
      // here.
      const bool tenue = GetDonneesLiaison(s, k, &b) && b.typeLien == 2;
      const size_t ici = it != ouvertes.end() ? it->second : r.size() - 1;
      // The map holds positions in the result, so a chain of ties keeps extending its first note.
      // Without a tie the entry must go, or a later note of the same pitch that happens to touch
      // it would be joined.
      if (tenue) ouvertes[e.pitch] = ici;
      else ouvertes.erase(e.pitch);
    }
  }
  // Sorting has to wait until here, because the open ties refer to notes by their position in the
  // list.
  std::sort(r.begin(), r.end());
  return r;
}

// The notes abc2midi plays for the file, in our ticks (its tracks as staves in order): its
// playing style left out (rhythm-given swing, MIDI directives, accompaniment, graces and
// fermatas).
std::vector<NoteVue> NotesAbc2midi(const testsupport::TempFolder& dir, const std::string& abc, int tune) {
  const std::string in = dir.Sub("oracle.abc"), out = dir.Sub("oracle.mid");
  std::string sans;
  std::istringstream source(abc);
  for (std::string l; std::getline(source, l);)
    if (l.rfind("R:", 0) != 0 && l.rfind("%%MIDI", 0) != 0) sans += l + "\n";
  testsupport::WriteFileText(in, sans);
  // Removes the result of an earlier call, so that a run that writes nothing cannot hand the
  // previous tune's notes to this comparison.
  std::filesystem::remove(out);
  if (testsupport::RunProgram({"abc2midi", in, std::to_string(tune), "-NGUI", "-NGRA", "-NFER", "-o", out}, dir.Sub("abc2midi.out"),
                              dir.Sub("abc2midi.err")) != 0)
    return {};
  const std::string csv = testsupport::CsvDepuisMidi(dir, out);
  std::istringstream lignes(csv);
  std::string l;
  // Ticks per quarter note, until the Header record gives the file's own number.
  int division = 480;
  // Notes still sounding, keyed by track and pitch, with the tick they began at. The channel is
  // not part of the key.
  std::map<std::pair<int, int>, std::pair<int64_t, int>> ouvertes;
  std::vector<NoteVue> r;
  std::map<int, int> pistes;
  while (std::getline(lignes, l)) {
    std::vector<std::string> c;
    std::stringstream ss(l);
    for (std::string x; std::getline(ss, x, ',');) c.push_back(x.substr(x.find_first_not_of(' ')));
    if (c.size() >= 6 && c[2] == "Header") division = std::stoi(c[5]);
    if (c.size() < 6 || (c[2] != "Note_on_c" && c[2] != "Note_off_c")) continue;
    const int piste = std::stoi(c[0]);
    const int64_t t = std::stoll(c[1]);
    const int pitch = std::stoi(c[4]), vel = std::stoi(c[5]);
    const auto cle = std::make_pair(piste, pitch);
    // A note-on with velocity 0 is a note-off in MIDI, so it falls to the branch that closes the
    // note. An end without a sounding note is ignored.
    if (c[2] == "Note_on_c" && vel > 0) {
      ouvertes[cle] = {t, piste};
    } else if (ouvertes.count(cle)) {
      const int64_t d = ouvertes[cle].first;
      ouvertes.erase(cle);
      // The right side of the assignment is evaluated first, so size() does not yet count the new
      // entry: the first track with a finished note becomes staff 0, the next staff 1. Tracks
      // without notes, such as one that holds only the tempo, take no number.
      if (!pistes.count(piste)) pistes[piste] = static_cast<int>(pistes.size());
      // Scales the file's ticks to 40320 a quarter: with a division of 480, tick 240 becomes
      // 20160, an eighth note. The product is taken in 64 bits before the division.
      r.push_back(NoteVue{pistes[piste], pitch, static_cast<int>(d * 40320 / division),
                          static_cast<int>((t - d) * 40320 / division)});
    }
  }
  std::sort(r.begin(), r.end());
  return r;
}

// The notes in play order: every measure as often as the play order plays it.
std::vector<NoteVue> NotesJouees(PartitionHandle score) {
  const std::vector<NoteVue> notes = NotesDe(score);
  // A score without a play order is played as written.
  if ((*score)->playOrder == nullptr || (*score)->playOrderCount <= 0) return notes;
  std::vector<NoteVue> r;
  const auto* o = reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
  for (int32_t k = 0; k < (*score)->playOrderCount; ++k) {
    // A note belongs to the measure it starts in and keeps its full length, even when a tie
    // carries it over the bar. It moves by the distance between the written and the played start:
    // in a measure written at 161280 and played at 322560, a note at 201600 is placed at 362880.
    const int32_t debut = o[k].debutMesure, fin = debut + GetDureeMesure(score, o[k].mesure);
    for (const NoteVue& n : notes)
      if (n.start >= debut && n.start < fin) r.push_back(NoteVue{n.staff, n.pitch, n.start - debut + o[k].debutJeu, n.duration});
  }
  std::sort(r.begin(), r.end());
  return r;
}

// The same notes within the small offsets abc2midi plays them with (a late start, a short
// end, chord notes one after the other).
::testing::AssertionResult MemesNotes(const std::vector<NoteVue>& a, const std::vector<NoteVue>& b) {
  // Marks the notes of b already matched, so two equal notes in a need two in b.
  std::vector<bool> pris(b.size(), false);
  for (size_t k = 0; k < a.size(); ++k) {
    const NoteVue& x = a[k];
    bool trouve = false;
    for (size_t j = 0; j < b.size() && !trouve; ++j) {
      const NoteVue& y = b[j];
      // Starts and ends are compared, not durations, each within 2000 ticks. That is about a tenth
      // of an eighth note (20160), enough for the player's offsets but too little to take one
      // written length for another.
      if (pris[j] || x.staff != y.staff || x.pitch != y.pitch || std::abs(x.start - y.start) > 2000 ||
          std::abs((x.start + x.duration) - (y.start + y.duration)) > 2000)
        continue;
      pris[j] = trouve = true;
    }
    if (!trouve) return ::testing::AssertionFailure() << "note " << k << " " << x << " is missing (" << a.size() << " and " << b.size() << " notes)";
  }
  // With every note of a matched to its own note of b, a different size means that b has notes
  // left over.
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " notes";
  return ::testing::AssertionSuccess();
}

// Gives each test an empty document and a scratch folder, with the engine's observers installed.
// The general settings and the observers are global, so they are kept at the start and put back at
// the end; otherwise a preference set by one test would reach the next.
class Abc : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition* doc = nullptr;
  ReglagesGenerauxRecord garde{};
  ObservateursModele observateurs{};

  void SetUp() override {
    garde = ReglagesGeneraux();
    observateurs = Observateurs();
    // Works on a copy, so the engine's observers are added to those installed and the saved set
    // stays as it was.
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    ResetServicesDialogues();
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    SetChoixMorceauAbc(nullptr);
  }
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    // The scores go first, then the fields and views the document holds, and the record itself
    // last, since the earlier steps still read it. The saved observers return only after that, so
    // the deletions run with the engine's observers installed.
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    ReglagesGeneraux() = garde;
    InstalleObservateurs(observateurs);
    SetChoixMorceauAbc(nullptr);
    ResetServicesDialogues();
  }
  // Imports the text into the document as if read from a file. The argument tune is an index from
  // 0 in file order, and -1 leaves the choice to the importer; number, when given, receives the
  // number of the tune taken.
  bool Importe(const std::string& text, int16_t tune = -1, int16_t* number = nullptr) {
    // Set again on each import, because choosing a tune in the dialog renames the document after
    // its title.
    std::snprintf(doc->path, sizeof doc->path, "%s/tune.abc", dir.path.c_str());
    OuvreFluxTampon(text.data(), static_cast<int32_t>(text.size()));
    const bool ok = LibereDataPartie(doc, tune, number);
    // Runs on failure too, which is why the result is kept first: a stream left open on this text
    // would serve the next reader.
    RestaureFlux();
    return ok;
  }
  PartitionHandle Score() const { return doc->currentScore; }
  std::vector<NoteVue> Notes() const { return NotesDe(Score()); }
  // Exports the document to a string. The number of bytes written is the stream position, which
  // has to be read before the previous stream is restored.
  std::string Exporte() {
    std::vector<char> tampon(1 << 20);
    OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
    const bool ok = ExporteAbc(doc);
    const int32_t n = PositionFlux();
    RestaureFlux();
    EXPECT_TRUE(ok);
    return std::string(tampon.data(), static_cast<size_t>(std::max(n, 0)));
  }
};

// Wraps header fields and music in a one-tune file. The header must end with its K: line and a
// newline, since the music follows it directly.
std::string Morceau(const std::string& header, const std::string& music) {
  return "X:1\nT:Test\n" + header + music + "\n";
}

// The lines the reader gives for the bytes.
std::vector<std::string> Lignes(const std::string& bytes) {
  std::vector<std::string> r;
  OuvreFluxTampon(bytes.data(), static_cast<int32_t>(bytes.size()));
  std::string l;
  while (!EstFinFlux()) {
    LitLigneAbc(&l);
    r.push_back(l);
  }
  RestaureFlux();
  return r;
}

// A line feed ends a line and is dropped, while a carriage return ends it and stays as its last
// character. The pair "\r\n" is one ending, so it gives "ab\r" with no empty line after it.
// Carriage returns are what the system-break test further down relies on.
TEST(LigneAbc, LineEndsGiveTheSameLinesAndCarriageReturnsStayInTheirLine) {
  EXPECT_EQ(Lignes("ab\ncd\n"), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(Lignes("ab\r\ncd\r\n"), (std::vector<std::string>{"ab\r", "cd\r"}));
  EXPECT_EQ(Lignes("ab\rcd\r"), (std::vector<std::string>{"ab\r", "cd\r"}));
  // Two line feeds give an empty line, two carriage returns a line of one carriage return.
  EXPECT_EQ(Lignes("ab\n\ncd"), (std::vector<std::string>{"ab", "", "cd"}));
  EXPECT_EQ(Lignes("ab\r\rcd"), (std::vector<std::string>{"ab\r", "\r", "cd"}));
}

TEST(LigneAbc, CommentsEscapesAndPercentPairs) {
  // A line that is all comment comes back as the single byte 0xFF, which keeps it apart from an
  // empty line. A comment after text is cut off but leaves the blank before it; "%%" loses one
  // percent sign and "%!" its exclamation mark.
  EXPECT_EQ(Lignes("% a comment\n"), (std::vector<std::string>{"\xFF"}));
  EXPECT_EQ(Lignes("abc % tail\n"), (std::vector<std::string>{"abc "}));
  EXPECT_EQ(Lignes("%%abc-charset utf-8\n"), (std::vector<std::string>{"%abc-charset utf-8"}));
  EXPECT_EQ(Lignes("  %!STAVE\n"), (std::vector<std::string>{"  %STAVE"}));
  // Escapes give the letters of the file's 8-bit text.
  EXPECT_EQ(Lignes("T:\\'ecole \\\"u \\cc \\ss \\251\n"), (std::vector<std::string>{"T:\xE9" "cole \xFC \xE7 \xDF \xA9"}));
  // A backslash at the end of a line is removed, but the two lines are not joined by this reader.
  EXPECT_EQ(Lignes("abc \\\ndef\n"), (std::vector<std::string>{"abc ", "def"}));
  EXPECT_EQ(Lignes("a\tb\n"), (std::vector<std::string>{"a b"}));
}

TEST(CleAbc, TheKeyTableModesClefsAndExplicitAccidentals) {
  struct Cas {
    const char* texte;
    int numero, mode;
  };
  // The key number is the count of sharps, or 7 plus the count of flats: "F#m" has three sharps
  // and gives 3, "Bbm" has five flats and gives 12. Mode is 0 for minor and Aeolian, 1 for the
  // rest. Modes reduce to their signature, so "F# dorian" has the four sharps of E major; an
  // unknown name such as "Zorg" counts as C major.
  const Cas cas[] = {{"F#m", 3, 0},  {"F#min", 3, 0}, {"Gmix", 0, 1}, {"DDor", 0, 1}, {"Bbm", 12, 0},
                     {"Zorg", 0, 1}, {"A", 3, 1},     {"Eb", 10, 1},  {"D min", 8, 0}, {"AMaj", 3, 1},
                     // Modes: case-insensitive, the first three letters, attached or apart.
                     {"E Dorian", 2, 1}, {"E dor", 2, 1}, {"EDORIAN", 2, 1}, {"A Mixolydian", 2, 1},
                     {"E Phrygian", 0, 1}, {"F Lydian", 0, 1}, {"B Locrian", 0, 1}, {"C Ionian", 0, 1},
                     {"A Aeolian", 0, 0}, {"D major", 2, 1}, {"G minor", 9, 0}, {"c minor", 10, 0},
                     {"F# dorian", 4, 1}, {"Bb mix", 10, 1}, {"eb lydian", 9, 1}, {"Gm", 9, 0},
                     {"G Lyd", 2, 1}, {"Abm", 14, 0}};
  for (const Cas& c : cas) {
    ArmureRecord k{};
    ClefRecord cl{};
    bool chant = true;
    // False means that the text names no clef. The chant flag starts as true to show that the call
    // resets it.
    EXPECT_FALSE(LitCleAbc(c.texte, &k, &cl, &chant)) << c.texte;
    EXPECT_EQ(GetNumeroArmure(&k), c.numero) << c.texte;
    EXPECT_EQ(k.mode, c.mode) << c.texte;
    EXPECT_FALSE(chant);
  }
  ArmureRecord k{};
  ClefRecord cl{};
  bool chant = false;
  EXPECT_TRUE(LitCleAbc("C clef=bass", &k, &cl, &chant));
  EXPECT_EQ(cl.type, ClefFa);
  EXPECT_FALSE(chant);
  // The sung clef names "Doh" and "Fa" also set the chant flag, which "clef=bass" leaves off.
  EXPECT_TRUE(LitCleAbc("C Doh3", &k, &cl, &chant));
  EXPECT_EQ(cl.type, ClefUt);
  EXPECT_EQ(cl.lineOffset, 0);
  EXPECT_TRUE(chant);
  EXPECT_TRUE(LitCleAbc("C Fa4", &k, &cl, &chant));
  EXPECT_EQ(cl.type, ClefFa);
  EXPECT_TRUE(chant);
  EXPECT_FALSE(LitCleAbc("C ^f _B", &k, &cl, &chant));
  // Degrees count from C, so index 3 is F and index 6 is B. A sharp is stored as 1 and a flat as
  // 3.
  EXPECT_EQ(k.degres[3], 1);
  EXPECT_EQ(k.degres[6], 3);
}

TEST(SignatureAbc, MetersAndTheirUnits) {
  struct Cas {
    const char* texte;
    int num, den, unite;
    bool symbole;
  };
  // The result is the default note length for the meter. Below three quarters of a whole note it
  // is a sixteenth: 2/4 is 0.5 and gives 10080. From 0.75 up it is an eighth: 3/4 and 6/8 give
  // 20160. "None" is read as common time with its symbol.
  const Cas cas[] = {{"C|", 2, 2, 20160, true}, {"C", 4, 4, 20160, true},   {"None", 4, 4, 20160, true},
                     {"6/8", 6, 8, 20160, false}, {"2/4", 2, 4, 10080, false}, {"3/4", 3, 4, 20160, false}};
  for (const Cas& c : cas) {
    SignatureMesure s{};
    EXPECT_EQ(LitSignatureAbc(c.texte, &s), c.unite) << c.texte;
    EXPECT_EQ(s.ActualTimeSignatureNumerator, c.num) << c.texte;
    EXPECT_EQ(s.ActualTimeSignatureDenominator, c.den) << c.texte;
    EXPECT_EQ(s.IsAbbreviatedTimeSignature != 0, c.symbole) << c.texte;
  }
}

// The arguments are the unit length, the tempo in force and the text; the result is in quarter
// notes a minute. A bare number counts units, so 120 eighths give 60, and "3/8=60" gives 60 * 3/2
// = 90. "C2=C60" scales the tempo in force: 100 * 60 / 2 = 3000. A zero denominator leaves that
// tempo as it was.
TEST(TempoAbc, TheTempoForms) {
  EXPECT_EQ(LitTempoAbc(20160, 100, "C=120"), 60);
  EXPECT_EQ(LitTempoAbc(20160, 100, "C2=C60"), 3000);
  EXPECT_EQ(LitTempoAbc(20160, 100, "1/4=100"), 100);
  EXPECT_EQ(LitTempoAbc(20160, 100, "3/8=60"), 90);
  EXPECT_EQ(LitTempoAbc(20160, 100, "120"), 60);
  EXPECT_EQ(LitTempoAbc(20160, 100, "1/0=90"), 100);
}

// The text is the duration over the unit as a reduced fraction, with 1 left out: 13440 / 20160 is
// "2/3" and an equal length is empty. A half is "/" and a quarter "//", but an eighth is written
// "/8".
TEST(DureeAbcTexte, LengthsAgainstTheUnit) {
  EXPECT_EQ(DureeAbc(40320, 20160), "2");
  EXPECT_EQ(DureeAbc(10080, 20160), "/");
  EXPECT_EQ(DureeAbc(5040, 20160), "//");
  EXPECT_EQ(DureeAbc(30240, 20160), "3/2");
  EXPECT_EQ(DureeAbc(2520, 20160), "/8");
  EXPECT_EQ(DureeAbc(20160, 20160), "");
  EXPECT_EQ(DureeAbc(13440, 20160), "2/3");
}

TEST_F(Abc, LengthsBrokenRhythmAndTuplets) {
  struct Cas {
    const char* musique;
    std::vector<int> durees;
  };
  // With an eighth of 20160, "(3" makes each of three notes 2/3 of it, 13440, while "(3:2:2" does
  // so for two notes and leaves the third whole. "(2" stretches to 3/2, 30240. One ">" moves half
  // a unit to the first note (30240 and 10080); "<<" moves three quarters to the second (5040 and
  // 35280).
  const Cas cas[] = {
      {"(3CDE F|", {13440, 13440, 13440, 20160}},
      {"(3:2:2CDE|", {13440, 13440, 20160}},
      {"A>B|", {30240, 10080}},
      {"A<<B|", {5040, 35280}},
      {"C2 D/ E// F3/2|", {40320, 10080, 5040, 30240}},
      {"(2CD E|", {30240, 30240, 20160}},
      // Where no default ratio exists the notes keep their lengths.
      {"(1C D|", {20160, 20160}},
      {"(12CD|", {20160, 20160}},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", c.musique))) << c.musique;
    std::vector<int> d;
    for (const NoteVue& n : Notes()) d.push_back(n.duration);
    EXPECT_EQ(d, c.durees) << c.musique;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  }
}

TEST_F(Abc, ShortMeasuresGetTheirOwnMeterOrARest) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", "CDEF|CDE|CDEFGABc|")));
  SignatureMesure s{};
  GetSignatureMesure(Score(), 0, &s);
  // Four eighths make this bar 2/4 and the three of the next make it 3/8. The actual meter carries
  // the bar's length, while the displayed one stays 4/4, so both have to be kept when a measure is
  // changed.
  EXPECT_EQ(s.ActualTimeSignatureNumerator, 2);
  EXPECT_EQ(s.ActualTimeSignatureDenominator, 4);
  GetSignatureMesure(Score(), 1, &s);
  EXPECT_EQ(s.ActualTimeSignatureNumerator, 3);
  EXPECT_EQ(s.ActualTimeSignatureDenominator, 8);
  GetSignatureMesure(Score(), 2, &s);
  EXPECT_EQ(s.ActualTimeSignatureNumerator, 4);
  EXPECT_EQ(s.ActualTimeSignatureDenominator, 4);
  // The short bars show the meter in force: 4/4 drawn at the start only.
  for (int32_t m = 0; m < 3; ++m) {
    GetSignatureMesure(Score(), m, &s);
    EXPECT_EQ(s.DisplayedTimeSignatureNumerator, 4) << m;
    EXPECT_EQ(s.DisplayedTimeSignatureDenominator, 4) << m;
    EXPECT_EQ(EstSignatureAfficheeMesure(Score(), m), m == 0 ? 1 : 0) << m;
  }
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  // 2520 ticks: no denominator from 2 to 15 divides them, a rest fills the measure.
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/64\nK:C\n", "C|D8|")));
  const std::vector<NoteVue> n = Notes();
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].duration, 2520);
  // The second note starts after a full 4/4 bar, 4 * 40320, although the first lasts only 2520
  // ticks.
  EXPECT_EQ(n[1].start, 161280);
}

// A tune ends on its last bar, short or full, with or without a pickup.
TEST_F(Abc, TheScoreEndsWithTheTunesLastBar) {
  struct Cas {
    const char* header;
    const char* music;
    int measures;
  };
  // A pickup counts as a measure of its own: "D|" and four bars make five. The last bars of the
  // two 6/8 tunes hold five eighths, and that of the tune with the pickup "A" seven, so a measure
  // padded to the full meter would show here.
  const Cas cas[] = {
      {"M:4/4\nL:1/8\nK:D\n", "DFAF dFAF|GBdB gBdB|Acec aece|dfed d4|]", 4},
      {"M:4/4\nL:1/8\nK:D\n", "|:DFAF dFAF|GBdB gBdB:|\n|:Acec aece|dfed d4:|\n\n", 4},
      {"M:6/8\nL:1/8\nK:G\n", "D|GAB AGE|DEG G2A|BAG AGE|G3 G2:|", 5},
      {"M:6/8\nL:1/8\nK:G\n", "GAB AGE|DEG G2A|BAG AGE|G3 G2|]", 4},
      {"M:4/4\nL:1/8\nK:D\n", "A|DFAF dFAF|GBdB gBdB|Acec aece|dfed d3|]", 5},
  };
  for (const Cas& c : cas) {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    ASSERT_TRUE(Importe(Morceau(c.header, c.music))) << c.music;
    EXPECT_EQ((*Score())->measureCount, c.measures) << c.music;
    EXPECT_EQ((*Score())->measureTableCount, c.measures) << c.music;
    const std::vector<NoteVue> n = Notes();
    ASSERT_FALSE(n.empty());
    const int32_t dernier = c.measures - 1;
    // In a single voice the last note of the sorted list is also the last to end, so its end must
    // be the end of the last measure, with no empty measure or rest after it.
    EXPECT_EQ(GetTempsDebutMesure(Score(), dernier) + GetDureeMesure(Score(), dernier), n.back().start + n.back().duration) << c.music;
  }
}

TEST_F(Abc, AccidentalsLastTheMeasureInEveryOctave) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", "^f F f2 c4|f8|")));
  std::vector<int> p;
  for (const NoteVue& n : Notes()) p.push_back(n.pitch);
  // The sharp on f (78) also raises the F an octave lower (66) and lasts to the bar line; the next
  // bar's f is natural again, 77.
  EXPECT_EQ(p, (std::vector<int>{78, 66, 78, 72, 77}));
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  // The key's sharps, a natural, and octave marks.
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:D\n", "F =F C, c'|")));
  p.clear();
  for (const NoteVue& n : Notes()) p.push_back(n.pitch);
  // D major raises F to 66 and both Cs, C, to 49 and c' to 85, while the natural sign brings the
  // second F to 65.
  EXPECT_EQ(p, (std::vector<int>{66, 65, 49, 85}));
}

// A key field between two music lines changes the key from its bar on: the notes take its
// accidentals and the staff shows it there.
TEST_F(Abc, AKeyLineInTheBodyChangesTheKeyAtItsBar) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "B c B c|\nK:F\nB c B c|B4|]")));
  std::vector<int> p;
  for (const NoteVue& n : Notes()) p.push_back(n.pitch);
  // B is 71 in the first bar and 70 once F major's flat applies.
  EXPECT_EQ(p, (std::vector<int>{71, 72, 71, 72, 70, 72, 70, 72, 70}));
  PorteeHandle staff = (*Score())->staves[0];
  EXPECT_EQ(GetNumeroArmurePortee(staff, 0), 0);
  // Number 8 is one flat, 7 + 1.
  EXPECT_EQ(GetNumeroArmurePortee(staff, 1), 8);
  EXPECT_EQ(GetNumeroArmurePortee(staff, 2), 8);
  EXPECT_NE(GetFlagsPortee(staff, 1) & ReglageArmure, 0) << "the flat at bar 2 is not drawn";
  EXPECT_EQ(GetFlagsPortee(staff, 2) & ReglageArmure, 0);
  // A double bar line before the new key.
  std::vector<std::pair<int, int>> actions;
  for (int32_t j = 0; j < (*Score())->barActionCount; ++j) {
    const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*Score())->barActions)[j];
    // Leaves out the closing bar line of the last measure, so the remaining action is the one at
    // the key change.
    if (a.Bar < 2) actions.emplace_back(a.Bar, TypeActionMesure(&a));
  }
  EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{1, 6}}));
}

// The pitch each tie of the staff starts on and the pitch and start of the note it ends on.
std::vector<std::pair<int, std::pair<int, int>>> Tenues(PorteeHandle s) {
  std::vector<std::pair<int, std::pair<int, int>>> r;
  for (int32_t k = 0; k < (*s)->eventCount; ++k) {
    BlocLiaison b{};
    // The loop looks at tie starts only; links of other types and events without a link are passed
    // over.
    if (!GetDonneesLiaison(s, k, &b) || b.typeLien != 2) continue;
    PorteeHandle autre = nullptr;
    const int32_t id = GetLiaisonDebut(s, k, &autre, JeuLiaisons);
    // Finds the event that ends the link with this identifier. If there is none the result holds
    // -1 for both pitch and start, so a tie left hanging shows up in the comparison instead of
    // vanishing.
    const int32_t fin = ChercheLiaisonFin(s, id, nullptr, JeuLiaisons);
    r.push_back({Evts(s)[k].pitch, {fin >= 0 ? Evts(s)[fin].pitch : -1, fin >= 0 ? GetDebutEvenement(s, fin) : -1}});
  }
  std::sort(r.begin(), r.end());
  return r;
}

// A tie after a chord ties each of its notes to the next note of the same pitch; a chord
// note that the next note does not continue stays untied.
TEST_F(Abc, ATieAfterAChordTiesTheNotesTheNextNoteContinues) {
  struct Cas {
    const char* musique;
    std::vector<std::pair<int, std::pair<int, int>>> tenues;
  };
  // Only the note right after the chord counts. In "[DF]-D2 F2" D is tied to the note at 40320,
  // and F stays untied because D comes between. Two bars of two quarters put the second chord of
  // "[DF]-D|[DF]-F|" at 80640 and the end of its tie at 120960. A rest breaks the tie, so "D-z D"
  // has none.
  const Cas cas[] = {
      {"[DF]-D2 F2|", {{62, {62, 40320}}}},
      {"[DF]-F2 D2|", {{65, {65, 40320}}}},
      {"[DF]2-[DF]2|", {{62, {62, 80640}}, {65, {65, 80640}}}},
      {"[DF]2-[FA]2|", {{65, {65, 80640}}}},
      {"[FD]-D2 F|", {{62, {62, 40320}}}},
      {"[DF]- D3|", {{62, {62, 40320}}}},
      {"[D2F2]-D2|", {{62, {62, 80640}}}},
      {"[DF]-D|[DF]-F|", {{62, {62, 40320}}, {65, {65, 120960}}}},
      {"D-z D|", {}},
      {"[DF]-D2 z2|F4|", {{62, {62, 40320}}}},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", c.musique))) << c.musique;
    EXPECT_EQ(Tenues((*Score())->staves[0]), c.tenues) << c.musique;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  }
}

TEST_F(Abc, TiesChainAndChordsAdvanceByTheShortest) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", "a2-a2-a2 z2|[CEG]2 [C2E4] D|")));
  PorteeHandle s = (*Score())->staves[0];
  int liees = 0;
  for (int32_t k = 0; k < (*s)->eventCount; ++k) {
    BlocLiaison b{};
    if (Evts(s)[k].pitch == 81 && GetDonneesLiaison(s, k, &b) && b.typeLien == 2) ++liees;
  }
  EXPECT_EQ(liees, 2);
  const std::vector<NoteVue> n = Notes();
  // The tied a's join into one note of 120960. In "[C2E4]" the C lasts 40320 and the E 80640, and
  // the next note comes in after the shorter one, at 201600 + 40320 = 241920, while E still
  // sounds.
  const std::vector<NoteVue> attendu = {{0, 81, 0, 120960},     {0, 60, 161280, 40320}, {0, 64, 161280, 40320},
                                        {0, 67, 161280, 40320}, {0, 60, 201600, 40320}, {0, 64, 201600, 80640},
                                        {0, 62, 241920, 20160}};
  EXPECT_EQ(n, attendu);
}

// Notes written together are beamed together: a space or a bar line ends the group before it,
// and the group after it starts whole, even at the tune's start, after a repeat sign or a
// space after a bar line ('b' a note beamed to the next, '-' one that is not).
TEST_F(Abc, SpacesAndBarLinesEndTheBeamGroupBeforeThem) {
  struct Cas {
    const char* musique;
    const char* poutres;
  };
  // There is one letter per note, so a chord gives one for each of its notes: "[CE][DF]" is "bb"
  // for the first chord, which is beamed to the next, and "--" for the second, where the space
  // ends the group. The final '-' of a group is its last note.
  const Cas cas[] = {
      {"GABc dedB|", "bbb-bbb-"},
      {"|:GABc dedB:|", "bbb-bbb-"},
      {"| GABc dedB |", "bbb-bbb-"},
      {"[CE][DF] [EG]A B2|", "bb--bb--"},
      {"GA  Bc d4|", "b-b--"},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", c.musique))) << c.musique;
    PorteeHandle s = (*Score())->staves[0];
    std::string p;
    for (int32_t k = 0; k < (*s)->eventCount; ++k)
      if (Evts(s)[k].pitch >= 0) p += (Evts(s)[k].flags & EvtLigature) ? 'b' : '-';
    EXPECT_EQ(p, c.poutres) << c.musique;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  }
}

// Stems point down from the middle line up and up below it; a beam group keeps one direction.
TEST_F(Abc, StemsFollowTheNotesPlacesAndBeamGroupsShareOne) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "C E G B|c e g b|D/c/ A/B/ C2|")));
  PorteeHandle s = (*Score())->staves[0];
  std::vector<std::pair<int, bool>> sens;
  for (int32_t k = 0; k < (*s)->eventCount; ++k)
    if (Evts(s)[k].pitch >= 0) sens.emplace_back(Evts(s)[k].pitch, (Evts(s)[k].flags & EvtHampeBas) != 0);
  // Alone, B on the middle line (71) points down. In the group "A/B/" it points up with A, and c
  // (72) points up with the low D of its group.
  const std::vector<std::pair<int, bool>> attendu = {
      {60, false}, {64, false}, {67, false}, {71, true}, {72, true}, {76, true}, {79, true}, {83, true},
      {62, false}, {72, false}, {69, false}, {71, false}, {60, false}};
  EXPECT_EQ(sens, attendu);
}

// A staff's band grows to hold high notes and their chord names: the room above the top line
// is larger than a plain tune's.
TEST_F(Abc, TheStaffBandHoldsHighNotesAndTheirChordNames) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "C D E F|")));
  // Kept as a number because the score it comes from is deleted before the second import.
  const int16_t basse = (*(*Score())->staves[0])->baseLine;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "\"C\"c' e' g' c''|\"G7\"b a g f|")));
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_GT((*s)->baseLine, basse + 30) << "no room above the staff for c''";
}

// Bars widen to their syllables at the import, as typed lyrics widen them: a bar of short
// notes under long words is wider than the same bar without words, and no bar is left that
// still needs room for its syllables.
TEST_F(Abc, BarsWidenToTheirImportedSyllables) {
  const char* musique = "G/ A/ B/ c/ B/ A/ G/ A/|G2 B2|";
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:G\n", musique)));
  // The width of the bar without words, read before its score is deleted; the same notes with
  // words must need more than half as much again.
  const int16_t nue = GetLargeurMesureStockee(Score(), 0);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:G\n", std::string(musique) +
                              "\nw: twenty thirty forty fifty sixty seventy eighty ninety hundred thousand\n")));
  EXPECT_GT(GetLargeurMesureStockee(Score(), 0), nue + nue / 2) << "the words of bar 1 overlap";
  // The same widening step run once more reports no change, which shows that the import has
  // already done it for all the bars.
  EXPECT_FALSE(ElargitMesuresParolesPartition(Score(), false)) << "a bar still needs room for its syllables";
}

TEST_F(Abc, PitchesStayInTheMidiRange) {
  // Ten octave marks would lead to 72 + 120 = 192 and 60 - 120 = -60, both outside the MIDI range.
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "c'''''''''' C,,,,,,,,,, c2|")));
  for (const NoteVue& n : Notes()) {
    EXPECT_GE(n.pitch, 0);
    EXPECT_LE(n.pitch, 127);
  }
}

TEST_F(Abc, PartsPlayInTheOrderTheTuneGives) {
  struct Cas {
    const char* ordre;
    std::vector<int> hauteurs;
  };
  // Repeated parts are written out as further measures, which is why they appear in Notes(), a
  // list that ignores the play order. "A2B" gives C C D, a count of 0 leaves a part out, and
  // "(AB)" with no count after it gives no notes at all.
  const Cas cas[] = {{"(AB)", {}}, {"A2B", {60, 60, 62}}, {"A0B", {62}}, {"(AB)2", {60, 62, 60, 62}}};
  for (const Cas& c : cas) {
    const std::string texte = std::string("X:1\nT:Parts\nM:4/4\nL:1/1\nP:") + c.ordre + "\nK:C\nP:A\nC|\nP:B\nD|\n";
    Importe(texte);
    std::vector<int> p;
    for (const NoteVue& n : Notes()) p.push_back(n.pitch);
    EXPECT_EQ(p, c.hauteurs) << c.ordre;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  }
}

TEST_F(Abc, SeveralTunesAskTheDialogUnlessTheFileIsOurs) {
  const std::string trois = "X:1\nT:One\nK:C\nC4|\n\nX:2\nT:Two\nK:C\nD4|\n\nX:3\nT:Th/../ree\nK:C\nE4|\n";
  // Static, so the chooser's lambda can fill it without a capture; cleared because it keeps its
  // content if the test runs again in the same process.
  static std::vector<std::string> vus;
  vus.clear();
  SetChoixMorceauAbc([](const std::vector<std::string>& titres) {
    vus = titres;
    // The chooser returns an index from 0, so 2 takes the third tune and the number handed back is
    // 3.
    return 2;
  });
  int16_t numero = 0;
  ASSERT_TRUE(Importe(trois, -1, &numero));
  EXPECT_EQ(vus, (std::vector<std::string>{"One", "Two", "Th/../ree"}));
  EXPECT_EQ(numero, 3);
  EXPECT_EQ(Notes(), (std::vector<NoteVue>{{0, 64, 0, 80640}}));
  // The chosen title names the document, as one file-name component.
  EXPECT_EQ(std::string(doc->path), dir.path + "/Th_.._ree.abc");
  // A slash in a title becomes an underscore and a name of two dots gets one in front, so a title
  // cannot lead to another folder.
  EXPECT_EQ(NomFichierDeTitre(".."), "_..");
  // Cancel builds nothing.
  SetChoixMorceauAbc([](const std::vector<std::string>&) { return -1; });
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  EXPECT_FALSE(Importe(trois));
  // Our marker: all three, one after the other.
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  // The chooser installed above still answers -1. Success here therefore means that it was not
  // asked.
  ASSERT_TRUE(Importe("     %%TESSARO\n" + trois));
  std::vector<int> p;
  for (const NoteVue& n : Notes()) p.push_back(n.pitch);
  EXPECT_EQ(p, (std::vector<int>{60, 62, 64}));
}

TEST_F(Abc, OneTuneByIndexTitlesAndMissingTunes) {
  const std::string deux = "X:1\nT:One\nT:Again\nK:C\nC4|\n\nX:2\nT: Two \nK:D\nF4|\n";
  ASSERT_TRUE(Importe(deux, 1));
  // Index 1 is the second tune: its F is sharp in D major (66), and four eighths, the default unit
  // without a meter, last 80640.
  EXPECT_EQ(Notes(), (std::vector<NoteVue>{{0, 66, 0, 80640}}));
  EXPECT_STREQ(doc->fichier.titles[0].text, "Two");
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(deux, 0));
  // Several T: lines are kept as one title, separated by carriage returns.
  EXPECT_STREQ(doc->fichier.titles[0].text, "One\rAgain");
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  const int32_t avant = GetNbAvertissements();
  EXPECT_FALSE(Importe(deux, 5));
  // An index past the last tune fails without a warning, whereas text that holds no tune at all
  // gives one.
  EXPECT_EQ(GetNbAvertissements(), avant);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  EXPECT_FALSE(Importe("Just some text.\nNothing else.\n"));
  EXPECT_STREQ(GetDernierAvertissement(), "This file doesn't include ABC music.");
  // A title that would pass 1021 bytes is dropped whole.
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe("X:1\nT:First\nT:" + std::string(1016, 'x') + "\nK:C\nC|\n"));
  // "First", the separator and 1016 letters would make 5 + 1 + 1016 = 1022 bytes, one too many.
  EXPECT_STREQ(doc->fichier.titles[0].text, "First");
  // The header texts' presentation: the title bold and centred, the composer italic on the
  // right, the comments italic on the left.
  const TitreDocument* t = doc->fichier.titles;
  EXPECT_EQ(t[0].style.size, 24);
  // The mask ignores the top bit of the face; of the rest, 1 is bold and 2 italic.
  EXPECT_EQ(t[0].style.face & 0x7F, 1);
  EXPECT_EQ(static_cast<uint8_t>(t[0].placement), 1);
  EXPECT_EQ(t[1].style.size, 12);
  EXPECT_EQ(t[1].style.face & 0x7F, 2);
  // The cast compares the byte whatever its sign, so a placement stored as -1 reads as 255.
  EXPECT_EQ(static_cast<uint8_t>(t[1].placement), 255);
  EXPECT_EQ(t[2].style.face & 0x7F, 2);
  EXPECT_EQ(static_cast<uint8_t>(t[2].placement), 0);
}

TEST_F(Abc, TheCharsetLineSwitchesToUtf8InEitherForm) {
  for (const char* ligne : {"%%abc-charset utf-8\n", "     %%abc-charset utf-8\n"}) {
    ASSERT_TRUE(Importe(std::string(ligne) + "X:1\nT:\xC3\xA9t\xC3\xA9\nK:C\nC|\n")) << ligne;
    EXPECT_STREQ(doc->fichier.titles[0].text, "\xC3\xA9t\xC3\xA9") << ligne;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  }
  // Without it the text is Windows-1252.
  ASSERT_TRUE(Importe("X:1\nT:\xE9t\xE9\nK:C\nC|\n"));
  // The document's text is UTF-8 in both cases: the single byte E9 becomes C3 A9, while bytes that
  // the charset line declares as UTF-8 stay as they are.
  EXPECT_STREQ(doc->fichier.titles[0].text, "\xC3\xA9t\xC3\xA9");
}

TEST_F(Abc, SearchFindsATuneByItsTrimmedTitle) {
  const std::string chemin = dir.Sub("search.abc");
  testsupport::WriteFileText(chemin, "X:1\nT:Other\nK:C\nC|\n\nX:2\nT: Reel \nK:C\nD|\n");
  // The result is the tune's index in the file, from 0. A title that is not found and a file that
  // does not exist both give -1.
  EXPECT_EQ(ChercheMorceauAbc(chemin.c_str(), "Reel"), 1);
  EXPECT_EQ(ChercheMorceauAbc(chemin.c_str(), "None"), -1);
  EXPECT_EQ(ChercheMorceauAbc(dir.Sub("missing.abc").c_str(), "Reel"), -1);
}

TEST_F(Abc, CarriageReturnLinesBreakSystemsAndLineFeedsDoNot) {
  const std::string musique = "CDEF|GABc|\ncBAG|FEDC|\nCDEF|GABc|\n";
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", musique)));
  // Counts the measures of the first measure table that end a system. It reads the current score
  // at each call, so it serves both imports.
  auto breaks = [&]() {
    int n = 0;
    Handle t = (*Score())->measureTables[0];
    for (int16_t m = 0; t != nullptr && m < (*Score())->measureCount; ++m) n += reinterpret_cast<MesureRecord*>(*t)[m].IsEndOfLine;
    return n;
  };
  EXPECT_EQ(breaks(), 0);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  std::string cr = Morceau("M:4/4\nL:1/8\nK:C\n", musique);
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  ASSERT_TRUE(Importe(cr));
  EXPECT_GT(breaks(), 0);
  // Six bars of four notes: the carriage returns change the layout and lose no music.
  EXPECT_EQ(Notes().size(), 24u);
}

TEST_F(Abc, VoicesGetTheirStavesAndLyricsTheirMeasures) {
  const std::string texte =
      "X:1\nT:Voices\nM:4/4\nL:1/4\nK:C\nV:1\nC D E F|\nw:one two three four\nV:2\nC, D, E, F,|\nV:1\nG4|\n";
  ASSERT_TRUE(Importe(texte));
  ASSERT_EQ((*Score())->staffCount, 2);
  const std::vector<NoteVue> n = Notes();
  // Coming back to V:1 continues that voice where it stopped, so G4 starts the second measure at
  // 161280 on staff 0, although voice 2 was read in between. Notes that start together are listed
  // staff by staff.
  const std::vector<NoteVue> attendu = {{0, 60, 0, 40320},      {1, 48, 0, 40320},      {0, 62, 40320, 40320},
                                        {1, 50, 40320, 40320},  {0, 64, 80640, 40320},  {1, 52, 80640, 40320},
                                        {0, 65, 120960, 40320}, {1, 53, 120960, 40320}, {0, 67, 161280, 161280}};
  EXPECT_EQ(n, attendu);
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_TRUE((*s)->lyricsFlag);
  char paroles[2048] = {};
  GetTextBlockPlain(s, BlocTexteParoles, 0, 0, paroles, nullptr);
  EXPECT_STREQ(paroles, "one two three four");
}

// A clef named in a voice's field after its name is the voice staff's clef from the start; a
// voice without one keeps the treble clef.
TEST_F(Abc, AVoiceFieldNamesItsStaffsClef) {
  ASSERT_TRUE(Importe("X:1\nT:Duo\nM:4/4\nL:1/4\nK:C\nV:1\nC D E F|\nV:2 clef=bass\nC, G,, C, G,,|\nV:3 name=\"Viola\" clef=alto\nC4|\n"));
  ASSERT_EQ((*Score())->staffCount, 3);
  std::vector<int> cles;
  for (int16_t i = 0; i < 3; ++i) {
    ClefRecord c{};
    GetClefPortee((*Score())->staves[i], 0, &c);
    cles.push_back(c.type);
  }
  // Alto is read as the C clef. Voice 3 also shows that a name field before the clef does not hide
  // it.
  EXPECT_EQ(cles, (std::vector<int>{ClefSol, ClefFa, ClefUt}));
}

TEST_F(Abc, ChordSymbolsStandInTheirNotesColumnsOfTheChordLine) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "\"Am\"A B \"E7 sus\"c d|e4|\"C\"c4|")));
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_TRUE((*s)->fichier.IsChord);
  char ligne[2048] = {};
  GetTextBlockPlain(s, BlocTexteAccords, 0, 0, ligne, nullptr);
  // The chord line has one column per note, divided by blanks. An underscore fills the column of a
  // note without a symbol, and the blank inside "E7 sus" turns into a dot, since it would
  // otherwise split the symbol over two columns. A bar without any symbol stays empty, without
  // underscores.
  EXPECT_STREQ(ligne, "Am _ E7.sus _");
  ligne[0] = 0;
  GetTextBlockPlain(s, BlocTexteAccords, 1, 0, ligne, nullptr);
  EXPECT_STREQ(ligne, "");
  GetTextBlockPlain(s, BlocTexteAccords, 2, 0, ligne, nullptr);
  EXPECT_STREQ(ligne, "C");
  // The export writes each symbol before its note; read back, the line is the same.
  const std::string abc = Exporte();
  EXPECT_NE(abc.find("\"Am\"A"), std::string::npos) << abc;
  EXPECT_NE(abc.find("\"E7.sus\"c"), std::string::npos) << abc;
  EXPECT_NE(abc.find("\"C\"c"), std::string::npos) << abc;
  // The underscores are placeholders of the chord line and must not reach the file as symbols.
  EXPECT_EQ(abc.find("\"_\""), std::string::npos) << abc;
  ASSERT_TRUE(Importe(abc));
  s = (*Score())->staves[0];
  GetTextBlockPlain(s, BlocTexteAccords, 0, 0, ligne, nullptr);
  EXPECT_STREQ(ligne, "Am _ E7.sus _");
}

TEST_F(Abc, OnlyTheFirstVoiceSetsMetersAndBarLines) {
  auto repetitions = [&]() {
    std::vector<int> r;
    for (int k = 0; k < (*Score())->barActionCount; ++k) {
      const ActionMesure& x = reinterpret_cast<ActionMesure*>(*(*Score())->barActions)[k];
      // Collects one parameter for each repeat action of the current score, so the same repeats in
      // two imports give equal lists.
      if (x.Action == 14) r.push_back(x.TriggerParameter);
    }
    return r;
  };
  ASSERT_TRUE(Importe("X:1\nT:One\nM:4/4\nL:1/4\nK:C\n|:C D E F:|G4|\n"));
  const std::vector<int> seule = repetitions();
  ASSERT_EQ(seule.size(), 1u);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe("X:1\nT:Two\nM:4/4\nL:1/4\nK:C\nV:1\n|:C D E F:|G4|\nV:2\n|:z2:|C,2 D,2|\n"));
  // Voice 2 has its repeat signs around a half bar, yet the list is the same as with one voice.
  // Its short z2 does not turn the first measure into 2/4 either, as the meter checked next shows.
  EXPECT_EQ(repetitions(), seule);
  SignatureMesure sig{};
  GetSignatureMesure(Score(), 0, &sig);
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 4);
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
}

// Measures that only a later voice reaches take that voice's meter; where the first voice
// plays, its meter stands.
TEST_F(Abc, MeasuresPastTheFirstVoicesEndTakeTheLaterVoicesMeter) {
  struct Cas {
    const char* voix;
    std::vector<std::string> metres;
  };
  // In the second case the two 2/4 bars of voice 2 fill the first voice's single 4/4 measure, and
  // its third bar opens a new measure in 2/4. In the fourth, voice 2 does not pass the first
  // voice's end, so its 3/4 changes nothing.
  const Cas cas[] = {
      {"V:1\nC D E F|\nV:2\nC D E F|\nM:3/4\nC D E|C D E|\n", {"4/4", "3/4", "3/4"}},
      {"V:1\nC D E F|\nV:2\nM:2/4\nC D|E F|G A|\n", {"4/4", "2/4"}},
      {"V:1\nC D E F|C D E F|\nV:2\nC D E F|C D E F|\nV:3\nC D E F|C D E F|\nM:6/8\nC3/2 D3/2|C3/2 D3/2|\n",
       {"4/4", "4/4", "6/8", "6/8"}},
      {"V:1\nC D E F|C D E F|\nV:2\nM:3/4\nC D E|\n", {"4/4", "4/4"}},
      {"V:1\nC D E F|\nM:3/4\nC D E|\nV:2\nC D E F|C D E|C D E|\n", {"4/4", "3/4", "3/4"}},
  };
  for (const Cas& c : cas) {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    ASSERT_TRUE(Importe(std::string("X:1\nT:Two\nM:4/4\nL:1/4\nK:C\n") + c.voix)) << c.voix;
    std::vector<std::string> metres;
    // Sums the measure lengths, to check that each measure starts where the one before it ends and
    // that the total is where the longest voice stops.
    int32_t debut = 0;
    for (int32_t m = 0; m < (*Score())->measureCount; ++m) {
      SignatureMesure s{};
      GetSignatureMesure(Score(), m, &s);
      metres.push_back(std::to_string(s.ActualTimeSignatureNumerator) + "/" + std::to_string(s.ActualTimeSignatureDenominator));
      // The meter drawn is the one played.
      EXPECT_EQ(s.DisplayedTimeSignatureNumerator, s.ActualTimeSignatureNumerator) << c.voix << " measure " << m;
      EXPECT_EQ(s.DisplayedTimeSignatureDenominator, s.ActualTimeSignatureDenominator) << c.voix << " measure " << m;
      EXPECT_EQ(GetTempsDebutMesure(Score(), m), debut) << c.voix << " measure " << m;
      debut += GetDureeMesure(Score(), m);
    }
    EXPECT_EQ(metres, c.metres) << c.voix;
    // The longest voice's last note ends the last measure.
    int32_t fin = 0;
    for (const NoteVue& n : Notes()) fin = std::max(fin, n.start + n.duration);
    EXPECT_EQ(fin, debut) << c.voix;
  }
}

TEST_F(Abc, IllegalCharacterAsksOnceAndARefusalEndsTheParse) {
  ReglagesGeneraux().AfficheErreursAbc = 1;
  SetReponseConfirmeTexte(1);
  const int32_t avant = GetNbQuestionsConfirmees();
  ASSERT_TRUE(Importe(Morceau("K:C\n", "C ` D ` E|")));
  // There are two bad characters but one question, and the tune goes on past both with its three
  // notes.
  EXPECT_EQ(GetNbQuestionsConfirmees(), avant + 1);
  EXPECT_EQ(Notes().size(), 3u);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  SetReponseConfirmeTexte(0);
  // The refusal makes the import fail, but what was read before the bad character stays in the
  // score: the single note C.
  EXPECT_FALSE(Importe(Morceau("K:C\n", "C ` D E|")));
  EXPECT_EQ(Notes().size(), 1u);
  // Without the preference nothing is asked.
  ReglagesGeneraux().AfficheErreursAbc = 0;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  const int32_t n = GetNbQuestionsConfirmees();
  ASSERT_TRUE(Importe(Morceau("K:C\n", "C ` D|")));
  EXPECT_EQ(GetNbQuestionsConfirmees(), n);
}

// The staff a new document starts with loses its default name and takes the chosen import
// sound; the title names no staff.
TEST_F(Abc, TheFirstStaffIsUnnamedAndSoundsTheChosenImportSound) {
  PartitionHandle score = NouvellePartition(doc);
  ASSERT_NE(score, nullptr);
  if ((*score)->staffCount == 0) CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle s = (*score)->staves[0];
  std::snprintf((*s)->name, sizeof (*s)->name, "Staff 1");
  // A negative index means that the staff has no instrument yet. Giving it a slot lets the test
  // see that the import replaces a sound already there.
  if ((*s)->instrumentIndex < 0) (*s)->instrumentIndex = AllocInstrumentSlot(score);
  ReglagesGeneraux().idInstrumentAbc = 7300;
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "C D E F|")));
  s = (*Score())->staves[0];
  EXPECT_STREQ((*s)->name, "");
  const int16_t i = (*s)->instrumentIndex;
  ASSERT_GE(i, 0);
  EXPECT_EQ((*Score())->instruments[i].numero, 7300);
}

TEST_F(Abc, StaveAndInstrumentCommentsSetTheStaff) {
  // These lines look like comments, but after leading blanks "%!STAVE" and "%!INSTR" are read as
  // settings. The staff takes its name from the first, and the instrument's name, channel and
  // sound number come from the second.
  ASSERT_TRUE(Importe(Morceau("K:C\n", "     %!STAVE 0 'Guitar' @\n     %!INSTR 'Flute' 3 7300 @\nC D E F|")));
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_STREQ((*s)->name, "Guitar");
  const int16_t i = (*s)->instrumentIndex;
  ASSERT_GE(i, 0);
  EXPECT_STREQ((*Score())->instruments[i].nom, "Flute");
  EXPECT_EQ((*Score())->instruments[i].canal, 3);
  EXPECT_EQ((*Score())->instruments[i].numero, 7300);
}

// A score typed by the tests: one staff of the notes (pitch, duration) from time 0.
void Ecrit(DocumentPartition* doc, const std::vector<std::pair<int, int>>& notes, int num = 4, int den = 4) {
  PartitionHandle score = NouvellePartition(doc);
  ASSERT_NE(score, nullptr);
  if ((*score)->staffCount == 0) CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  SetSignaturePartition(score, num, den);
  PorteeHandle s = (*score)->staves[0];
  int32_t t = 0;
  for (auto [p, d] : notes) {
    EvenementRecord e;
    InitSymbole(&e, p, d);
    // Clears the beam bit, so the notes stand alone and the export puts a space after each.
    e.flags &= static_cast<uint8_t>(~EvtLigature);
    InsereSymboleAuTemps(s, &e, t, false, true, 0);
    t += d;
  }
  // Called once all the notes are in, so that the measures match them before the export reads the
  // score.
  RecalculeMesures(score);
}

TEST_F(Abc, ExportWritesTheHeaderVoiceAndNotes) {
  Ecrit(doc, {{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "Scale");
  const std::string t = Exporte();
  EXPECT_EQ(t.rfind("     %%TESSARO\r\n", 0), 0u) << t;
  EXPECT_NE(t.find("X:1     %Music\r\nT:Scale     %Tune name\r\nC:     %Tune composer\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("V:1     %\r\n     %!STAVE 0 '"), std::string::npos) << t;
  // The quarter notes come out as "C2" because 4/4 sets the unit to an eighth. The field order
  // matters as well: K: ends the header, and the notes follow it.
  EXPECT_NE(t.find("M:4/4     %Meter\r\nL:1/8     %\r\nK:C\r\nC2 D2 E2 F2 |\r\n"), std::string::npos) << t;
  // No empty line inside the tune; one at its end.
  EXPECT_EQ(t.find("\r\n\r\n"), t.size() - 4) << t;
}

TEST_F(Abc, ExportWritesTiesAcrossBarsAndOctaves) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", "C2 D2 E2 c2-|c2 C,2 c'2 z2|")));
  const std::string t = Exporte();
  // The tie sign comes right after its note, before the space, and the tied c2 is written again
  // after the bar line.
  EXPECT_NE(t.find("C2 D2 E2 c2- |c2 C,2 c'2 z2 |\r\n"), std::string::npos) << t;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  Ecrit(doc, {{60, 40320}, {62, 40320}}, 2, 4);
  // The written unit follows the meter by the same rule as on import: a sixteenth for 2/4, an
  // eighth for 6/8.
  EXPECT_NE(Exporte().find("L:1/16"), std::string::npos);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  Ecrit(doc, {{60, 20160 * 6}}, 6, 8);
  EXPECT_NE(Exporte().find("L:1/8"), std::string::npos);
}

TEST_F(Abc, ExportWritesKeysByName) {
  Ecrit(doc, {{66, 161280}});
  ArmureRecord k{};
  // Three sharps in mode 0, minor, so the name must be F sharp minor and not A major.
  InitArmure(3, 0, &k);
  SetArmurePartition(Score(), &k, 7);
  EXPECT_NE(Exporte().find("K:F#m\r\n"), std::string::npos);
}

TEST_F(Abc, ExportWritesRepeatsEndingsAndLongLines) {
  std::string musique = "|:C4|[1,2D4:|[3E4|]";
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", musique)));
  // The order played is C D, C D, C E: the ending marked 1,2 serves two passes and the one marked
  // 3 the last. Comparing it after the round trip checks the repeats and endings, which the
  // written notes alone would not show.
  const std::vector<NoteVue> jouees = NotesJouees(Score());
  std::string t = Exporte();
  EXPECT_NE(t.find("|:C8 |[1,2 D8 :|[3 E8 |]"), std::string::npos) << t;
  // The header ends at K: before any bar line.
  EXPECT_LT(t.find("K:C"), t.find("|:")) << t;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(t)) << t;
  EXPECT_EQ(NotesJouees(Score()), jouees) << t;
  // Past 130 characters a bar inside a system is followed by a continued line end.
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  musique.clear();
  for (int m = 0; m < 40; ++m) musique += "C/D/E/F/ G/A/B/c/ d/e/f/g/ a/b/c'/b/|";
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", musique)));
  t = Exporte();
  EXPECT_NE(t.find("|\\\r\n"), std::string::npos) << t;
  size_t longest = 0;
  // Finds the longest line between two line ends. The break waits for a bar line, so a line may
  // pass 130 characters by the length of a bar but must stay under 200.
  for (size_t a = 0, b; (b = t.find("\r\n", a)) != std::string::npos; a = b + 2) longest = std::max(longest, b - a);
  EXPECT_LT(longest, 200u);
}

TEST_F(Abc, ExportWritesLyricsThatReadBackOnTheirMeasures) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n",
                              "C D E F|G A B c|c B A G|F E D C|C2 E2|G4|\nw:one two three four five six se-ven "
                              "e-le-ven twelve a b c d thir-teen fin")));
  // The text of each of the six measures without its trailing blanks, so that padding makes no
  // difference when the lists are compared.
  auto paroles = [&]() {
    std::vector<std::string> r;
    PorteeHandle s = (*Score())->staves[0];
    for (int16_t m = 0; m < 6; ++m) {
      char ligne[600] = {};
      GetTextBlockPlain(s, BlocTexteParoles, m, 0, ligne, nullptr);
      std::string t = ligne;
      while (!t.empty() && t.back() == ' ') t.pop_back();
      r.push_back(t);
    }
    return r;
  };
  const std::vector<std::string> avant = paroles();
  // Syllables are spread over the notes across the bar lines: "se-ven" takes two of the second
  // bar's four notes, and "e-le-ven" three of the third bar's.
  EXPECT_EQ(avant[1], "five six se-ven");
  EXPECT_EQ(avant[2], "e-le-ven twelve");
  const std::string t = Exporte();
  // The first w: line of the export ends with the fourth bar. The words of the last two bars are
  // checked by reading the file back.
  EXPECT_NE(t.find("\r\nw:one two three four five six se-ven e-le-ven twelve a b c d\r\n"), std::string::npos) << t;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(t)) << t;
  EXPECT_EQ(paroles(), avant) << t;
}

// The measures that carry a final bar line at their end.
std::vector<int> BarresFinales(PartitionHandle score) {
  std::vector<int> r;
  for (int k = 0; k < (*score)->barActionCount; ++k) {
    const ActionMesure& x = reinterpret_cast<ActionMesure*>(*(*score)->barActions)[k];
    if (x.Action == 10 && x.BarlinePosition == 3) r.push_back(x.Bar);
  }
  return r;
}

TEST_F(Abc, AVoiceEndsWithAFinalBarOnlyWhereTheScoreHasOne) {
  // A shorter first voice closed with "|]" read back as a final bar for the whole score.
  ASSERT_TRUE(Importe("X:1\nT:Two\nM:4/4\nL:1/4\nK:C\nV:1\nC D E F|\nV:2\nC, D, E, F,|G, A, B, C|c B A G|\n"));
  const std::vector<NoteVue> avant = Notes();
  const int16_t mesures = (*Score())->measureCount;
  ASSERT_TRUE(BarresFinales(Score()).empty());
  std::string t = Exporte();
  // The first voice stops two measures before the score does, and still closes with a plain bar
  // line.
  EXPECT_NE(t.find("C2 D2 E2 F2 |\r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("|]"), std::string::npos) << t;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(t)) << t;
  EXPECT_EQ(Notes(), avant) << t;
  EXPECT_EQ((*Score())->measureCount, mesures) << t;
  EXPECT_TRUE(BarresFinales(Score()).empty()) << t;
  // A final bar after the first voice's last measure is written there, in every voice.
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe("X:1\nT:Two\nM:4/4\nL:1/4\nK:C\nV:1\nC D E F|G4|]\nV:2\nC, D, E, F,|G,4|\n"));
  ASSERT_EQ(BarresFinales(Score()), std::vector<int>{1});
  // Voice 2 ends with a plain bar in the source but with "|]" in the export, because bar lines
  // belong to the score and not to a voice.
  t = Exporte();
  EXPECT_NE(t.find("C2 D2 E2 F2 |G8 |]\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("C,2 D,2 E,2 F,2 |G,8 |]\r\n"), std::string::npos) << t;
}

TEST_F(Abc, DecorationsBecomeMarksAndComeBackInTheExport) {
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", ".C ~D HE uF|")));
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_EQ(NbMarquesTypeSymbole(s, 0, 60), 1);
  EXPECT_EQ(NbMarquesTypeSymbole(s, 1, 30), 1);
  EXPECT_EQ(NbMarquesTypeSymbole(s, 2, 49), 1);
  const std::string t = Exporte();
  // The decorations come back as the same letters before their notes. For 'u' this text is the
  // only check, since no mark was counted for it above.
  EXPECT_NE(t.find(".C2 ~D2 HE2 uF2 |\r\n"), std::string::npos) << t;
}

// The grace notes of event i as (pitch offset, after) pairs.
std::vector<int> GracesDe(PorteeHandle s, int32_t i) {
  std::vector<int> r;
  ObjetPortee* o = GetObjetSymbole(s, i);
  if (o == nullptr) return r;
  for (const Appogiature& a : std::span(AppogiaturesLues(o), kAppogiaturesObjet)) {
    // The list is filled from the front, so the first unused entry ends it.
    if (!a.used) break;
    // Adding 1000 sets a grace after the note apart from one before it, so that a grace on the
    // wrong side fails the comparison.
    r.push_back(a.IsAfter ? 1000 + a.PitchOffset : a.PitchOffset);
  }
  return r;
}

TEST_F(Abc, GraceNotesGoToTheNoteAfterThemAndComeBackInTheExport) {
  // {^f g} before B: the sharp lasts the measure (the grace's f and the main F a bar later
  // differ); {c} before a chord goes to its first note; graces take no time.
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/4\nK:C\n", "{g}A {^fg}B {c}[CE] f|{=f}F {Bcdefgabc'd'e'f'g'a'b'c''d''}G z2|]")));
  PorteeHandle s = (*Score())->staves[0];
  const std::vector<NoteVue> avant = Notes();
  ASSERT_EQ(avant.size(), 7u);
  EXPECT_EQ(avant[4].pitch, 78);  // f sharp after the grace's sharp
  EXPECT_EQ(avant[5].pitch, 65);
  EXPECT_EQ(avant[5].start, 4 * 40320);
  EXPECT_EQ(GracesDe(s, 0), (std::vector<int>{79 - 69}));
  EXPECT_EQ(GracesDe(s, 1), (std::vector<int>{78 - 71, 79 - 71}));
  // The two notes of the chord may be stored in either order. They are events 2 and 3, so if one
  // is c the other is 5 - c, and only the C may have the grace.
  const int32_t c = Evts(s)[2].pitch == 60 ? 2 : 3;
  EXPECT_EQ(GracesDe(s, c), (std::vector<int>{72 - 60}));
  EXPECT_TRUE(GracesDe(s, 5 - c).empty());
  EXPECT_EQ(GracesDe(s, 5), (std::vector<int>{77 - 65}));
  // Seventeen graces: the sixteenth is the last kept.
  const std::vector<int> g = GracesDe(s, 6);
  ASSERT_EQ(g.size(), 16u);
  EXPECT_EQ(g.front(), 71 - 67);
  // Grace pitches are kept relative to their main note: the sixteenth, c'' (96), stands 29 above G
  // (67). The d'' after it is dropped.
  EXPECT_EQ(g.back(), 96 - 67);
  const std::string t = Exporte();
  // No sharp is written before f2, since the grace's sharp still holds in that bar, and none is
  // needed to cancel it in the next. A chord is written from its highest note down.
  EXPECT_NE(t.find("{g}A2 {^fg}B2 {c}[E2C2] f2 |{f}F2 {Bcdefgabc'd'e'f'g'a'b'c''}G2 z4 |]"), std::string::npos) << t;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(t)) << t;
  EXPECT_EQ(Notes(), avant) << t;
  s = (*Score())->staves[0];
  EXPECT_EQ(GracesDe(s, 1), (std::vector<int>{7, 8}));
  EXPECT_EQ(GracesDe(s, 6).size(), 16u);
}

TEST_F(Abc, TheNotesOfAChordShareOneStem) {
  // Chord notes were inserted out of their order on the staff and each took its own stem
  // direction: a chord drew a stem up and one down.
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:C\n", "[Bd]2 [CE]2 [Gd']2 D [dB]|]")));
  PorteeHandle s = (*Score())->staves[0];
  // Collects the stem directions found at each start time. A chord drawn with one stem up and one
  // down would leave two values in its set.
  std::map<int32_t, std::set<bool>> sens;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Evts(s)[i].pitch >= 0) sens[GetDebutEvenement(s, i)].insert((Evts(s)[i].flags & EvtHampeBas) != 0);
  ASSERT_EQ(sens.size(), 5u);
  for (const auto& [t, v] : sens) EXPECT_EQ(v.size(), 1u) << t;
  EXPECT_EQ(sens[0], std::set<bool>{true});           // B4 and d5: down
  EXPECT_EQ(sens[2 * 20160], std::set<bool>{false});  // C4 and E4: up
  EXPECT_EQ(sens[4 * 20160], std::set<bool>{true});   // G4 and d6: the higher one is farther
  EXPECT_EQ(sens[7 * 20160], std::set<bool>{true});   // written from the top
}

TEST_F(Abc, ExportReadBackGivesTheSameNotes) {
  ASSERT_TRUE(Importe(Morceau("M:3/4\nL:1/8\nK:Eb\n",
                              "(3EFG A2 B2|c4 =B2|[EG]2 _d2 c>B|A6-|A2 B,2 z2|(5cdefg a2|]")));
  // The A tied over the bar line is one joined note here, so a tie lost in the export would show
  // as two notes and fail.
  const std::vector<NoteVue> avant = Notes();
  const std::string t = Exporte();
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  ASSERT_TRUE(Importe(t)) << t;
  EXPECT_EQ(Notes(), avant) << t;
}

// Accepts either a clean run of the version option or the program at its usual place, in case the
// option returns another status.
bool Abc2midiPresent() { return testsupport::RunProgram({"abc2midi", "-ver"}, "/dev/null", "/dev/null") == 0 || fs::exists("/usr/bin/abc2midi"); }

TEST_F(Abc, TheImportPlaysTheNotesAbc2midiPlays) {
  if (!Abc2midiPresent()) GTEST_SKIP() << "abc2midi is not installed";
  const std::vector<std::string> fixtures = {
      Morceau("M:4/4\nL:1/8\nK:G\n", "GABc d2e2|(3def g2 f>e d<B|[GB]4 [Ac]2 z2|d2-d2 ^c2 =c2|]"),
      Morceau("M:6/8\nL:1/8\nK:Dm\n", "A|:d2e f2g|a3 a2 ^c|[1d3 d2A:|[2d3 d3|]"),
      "X:1\nT:Two voices\nM:2/4\nL:1/8\nK:F\nV:1\nc2 B2|A4|\nV:2\nF,2 G,2|C4|\n",
  };
  for (const std::string& f : fixtures) {
    ASSERT_TRUE(Importe(f)) << f;
    // The program plays the repeats, so the played notes are compared and not the written ones: in
    // the second tune the part between the repeat signs counts twice, with a different ending each
    // time.
    EXPECT_TRUE(MemesNotes(NotesJouees(Score()), NotesAbc2midi(dir, f, 1))) << f;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  }
}

TEST_F(Abc, Abc2midiReadsOurExportWithTheSameNotes) {
  if (!Abc2midiPresent()) GTEST_SKIP() << "abc2midi is not installed";
  ASSERT_TRUE(Importe(Morceau("M:4/4\nL:1/8\nK:A\n", "AB{d}cd e2f2|(3efg a4 z2|{Bc}[Ace]4 =g2 f>e|a8-|a4 A4|]")));
  // The written notes are enough here because the tune has no repeats. Graces are in neither list:
  // they take no time in the score, and the program is told to leave them out. The text is
  // searched for them instead.
  const std::vector<NoteVue> nos = Notes();
  const std::string t = Exporte();
  EXPECT_NE(t.find("{d}c"), std::string::npos) << t;
  EXPECT_NE(t.find("{Bc}["), std::string::npos) << t;
  EXPECT_TRUE(MemesNotes(NotesAbc2midi(dir, t, 1), nos)) << t;
  const std::string chemin = dir.Sub("ours.abc");
  testsupport::WriteFileText(chemin, t);
  EXPECT_EQ(testsupport::RunProgram({"abc2abc", chemin}, dir.Sub("abc2abc.out"), dir.Sub("abc2abc.err")), 0);
  // Matches both "Error" and "error".
  EXPECT_EQ(testsupport::ReadFileText(dir.Sub("abc2abc.err")).find("rror"), std::string::npos)
      << testsupport::ReadFileText(dir.Sub("abc2abc.out"));
}

}  // namespace abc_test

namespace abc_test {

// The tunes of an example file: their X: numbers in file order.
std::vector<int> NumerosMorceaux(const std::string& texte) {
  std::vector<int> r;
  std::istringstream lignes(texte);
  for (std::string l; std::getline(lignes, l);)
    if (l.rfind("X:", 0) == 0) r.push_back(std::atoi(l.c_str() + 2));
  return r;
}

TEST_F(Abc, TheExampleTunesGiveTheNotesAbc2midiPlays) {
  const fs::path dossier = "/usr/share/doc/abcmidi/examples";
  if (!fs::exists(dossier) || !Abc2midiPresent()) GTEST_SKIP() << "the abcmidi examples are not installed";
  // The tunes in plain notation; the others lean on the oracle's own directives (drones, drum
  // voices, microtones, temperaments, MIDI transposition) and are only read.
  const std::set<std::string> plaines = {"demo.abc 1", "demo.abc 2",  "demo.abc 3",  "demo.abc 4",   "demo.abc 6",
                                         "demo.abc 8", "demo.abc 11", "demo.abc 12", "detune.abc 1", "detune.abc 2"};
  int compares = 0;
  for (const auto& f : fs::directory_iterator(dossier)) {
    if (f.path().extension() != ".abc") continue;
    const std::string texte = testsupport::ReadFileText(f.path().string());
    const std::vector<int> numeros = NumerosMorceaux(texte);
    for (size_t k = 0; k < numeros.size(); ++k) {
      while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
      // The importer takes the tune's place in the file, from 0, while abc2midi takes the number
      // after X:, and the two need not agree. The result is not asserted; the line after this one
      // requires that a score exists.
      Importe(texte, static_cast<int16_t>(k));
      ASSERT_NE(Score(), nullptr);
      const std::vector<NoteVue> oracle = NotesAbc2midi(dir, texte, numeros[k]);
      // Without any notes from the program there is nothing to compare with, so the tune is passed
      // over.
      if (oracle.empty()) continue;
      EXPECT_FALSE(NotesDe(Score()).empty()) << f.path() << " tune " << numeros[k];
      const std::string nom = f.path().filename().string() + " " + std::to_string(numeros[k]);
      if (!plaines.count(nom)) continue;
      EXPECT_TRUE(MemesNotes(NotesJouees(Score()), oracle)) << nom;
      ++compares;
    }
  }
  // Each plain tune must really have been compared. If an example were absent or the program gave
  // no notes for it, the loop would skip it silently, and this count is what fails.
  EXPECT_EQ(compares, static_cast<int>(plaines.size()));
}

}  // namespace abc_test
