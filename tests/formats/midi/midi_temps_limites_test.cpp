/*
 * Exercises the MIDI reader at its numeric edges and the store of controller streams it fills. The
 * limit tests build track bytes in memory, read them either as a whole file or as one bare track,
 * and then walk the resulting score to check that times and tempos stay in range. The controller
 * tests record values in a store shared by the whole process, take spans back out, analyse their
 * shape under a note and turn them into staff curves. That store, the MIDI division, the
 * MidiEffets setting and the installed observers are all global, so tests clear or restore what
 * they touch. A bare track is read between PrepareLecture and TermineLecture, with the division
 * set beforehand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/Playback.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/stream/Courbes.h"
#include "engine/score/Observateurs.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"
#include "support/OctetsMidi.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using OctetsMidi = std::vector<uint8_t>;

// Half of INT32_MAX, 1073741823: two times within the limit can be added without overflowing an
// int32_t.
constexpr int64_t kLimiteTemps = INT32_MAX / 2;

// One event after a delta.
struct EvenementBrut {
  // Ticks since the previous event, not since the start of the track, so far deltas add up.
  uint32_t delta;
  // The whole message with its status byte; the tests do not use running status.
  OctetsMidi octets;
};

// Gives the track's content without its "MTrk" header: FichierUnePiste wraps it for a full file,
// while tests that call LitPistesOctets pass it bare.
OctetsMidi CorpsPiste(const std::vector<EvenementBrut>& ev) {
  OctetsMidi corps;
  for (const EvenementBrut& e : ev) {
    testsupport::octetsmidi::Variable(&corps, e.delta);
    corps.insert(corps.end(), e.octets.begin(), e.octets.end());
  }
  // A delta of 0 and the end-of-track meta event, which the MIDI file format requires as the last
  // event of a track.
  corps.insert(corps.end(), {0x00, 0xFF, 0x2F, 0x00});
  return corps;
}

// A format-0 file at one tick a quarter: 0x0FFFFFFF quarters are far past any score's end.
OctetsMidi FichierUnePiste(const std::vector<EvenementBrut>& ev) {
  // Format 0, one track, division 1: with one tick a quarter, a delta of 4 is already four
  // quarters.
  OctetsMidi o = testsupport::octetsmidi::Entete(0, 1, 1);
  testsupport::octetsmidi::Bloc(&o, "MTrk", CorpsPiste(ev));
  return o;
}

// Builds a meta event of the given type. The length is written as one byte, so t must stay under
// 128 characters: from 128 on, the high bit would mark a longer variable-length number.
OctetsMidi Texte(uint8_t type, const std::string& t) {
  OctetsMidi o = {0xFF, type, static_cast<uint8_t>(t.size())};
  o.insert(o.end(), t.begin(), t.end());
  return o;
}

// Tempo meta event: three bytes, highest first. 500000 is 0x07A120 and gives 07 A1 20. Bits above
// the 24th are dropped, so 0xFFFFFF is the slowest tempo it can write.
OctetsMidi Tempo(uint32_t microsecondes) {
  return {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsecondes >> 16), static_cast<uint8_t>(microsecondes >> 8),
          static_cast<uint8_t>(microsecondes)};
}

// Middle C on the first channel from tick 0 to tick 1. It gives the score a real, very short end,
// and events appended after it count their delta from tick 1.
const std::vector<EvenementBrut> kNoteDebut = {{0, {0x90, 60, 100}}, {1, {0x80, 60, 0}}};

// Gives each test a document holding one empty score, with the engine's observers installed.
class TempsMidiLimites : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition* doc = nullptr;
  // The observers found at the start, put back by TearDown so that the next test sees the same
  // global state.
  ObservateursModele observateurs{};

  // The current table is saved before a copy of it is filled with the engine's entries. Installing
  // that copy comes before the document and its score are made, so both are created under the
  // engine's observers.
  void SetUp() override {
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(NouvellePartition(doc), nullptr);
  }
  // Goes from the inside out: scores, then what the file fields own, then the record that holds
  // them. The observers go back last, so removing the scores still runs under the engine's.
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    InstalleObservateurs(observateurs);
  }
  // Reads b as if it were a file called nom. The path is set in the document but nothing is
  // written to the folder; the bytes come from the memory stream. The stream is restored whether
  // the reading succeeds or not, so a failed import does not leave b as the input of the next one.
  bool Importe(const OctetsMidi& b, const char* nom) {
    std::snprintf(doc->path, sizeof doc->path, "%s/%s", dir.path.c_str(), nom);
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    const bool ok = LitFichierMidi(doc, false, nullptr, true, true);
    RestaureFlux();
    return ok;
  }
};

// Every mark and text block of the score lies within the score's time range, and every tempo
// within what a score holds.
void VerifieLimites(PartitionHandle s, const std::string& cas) {
  // The base tempo is checked apart from the marks, because it is a field of the score and not a
  // record on a staff.
  EXPECT_GE((*s)->tempo, 1) << cas;
  EXPECT_LE((*s)->tempo, 5000) << cas;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    PorteeHandle staff = (*s)->staves[i];
    for (int32_t k = 0; k < (*staff)->dynamicsCount; ++k) {
      const NuanceRecord* r = GetNuance(staff, k);
      EXPECT_GE(r->AreaLeft, 0) << cas;
      // Equal ends are accepted: a mark may have no length.
      EXPECT_LE(r->AreaLeft, r->AreaRight) << cas;
      EXPECT_LE(r->AreaRight, kLimiteTemps) << cas;
      // Type 22 is the tempo mark, the one kind whose tempo is read here.
      if (r->Type == 22) {
        EXPECT_GE(GetTempoCentiemes(r), 1.0f) << cas;
        EXPECT_LE(GetTempoCentiemes(r), 5000.0f) << cas;
      }
    }
    for (int16_t k = 0; k < (*staff)->textBlockCount; ++k) {
      const BlocTexte* b = GetBlocTexte(staff, k);
      EXPECT_GE(b->debut, 0) << cas;
      EXPECT_LE(b->debut, b->fin) << cas;
      EXPECT_LE(b->fin, kLimiteTemps) << cas;
    }
  }
}

// Events 0x0FFFFFFF quarters out, past the score's time limit, make no mark there; the tempo
// of a few microseconds a quarter is held to the score's fastest.
TEST_F(TempsMidiLimites, EventsPastTheScoresTimeLimitMakeNoMarkThere) {
  // 268435455, the largest delta a MIDI file can hold. Added to the note's one tick it makes
  // 268435456 quarters, which passes kLimiteTemps in a score of 4 or more ticks a quarter.
  constexpr uint32_t kLoin = 0x0FFFFFFF;
  struct Cas {
    const char* nom;
    const char* fichier;
    std::vector<EvenementBrut> evenements;
  } cas[] = {
      {"far tempo", "a.mid", {{0, Tempo(500000)}, {kLoin, Tempo(400000)}}},
      {"far marker", "b.mid", {{0, Texte(0x06, "Intro")}, {kLoin, Texte(0x06, "Coda")}}},
      {"far syllables", "c.kar",
       {{0, Texte(0x01, "@KMIDI KARAOKE FILE")}, {0, Texte(0x01, "la")}, {kLoin, Texte(0x01, "lo")}, {4, Texte(0x01, "li")}}},
      {"far lyric events", "d.mid", {{0, Texte(0x05, "Hey")}, {kLoin, Texte(0x05, "Ho")}}},
      {"far time and key", "e.mid", {{kLoin, {0xFF, 0x58, 0x04, 3, 2, 24, 8}}, {0, {0xFF, 0x59, 0x02, 2, 0}}}},
      {"tempo of one microsecond", "f.mid", {{0, Tempo(1)}, {kLoin, Tempo(3)}}},
  };
  for (const Cas& c : cas) {
    // The note comes first, so every far event lies beyond the end of the music. In the syllables
    // case "li" falls at 1 + 268435455 + 4, so an event following a far one is covered too.
    std::vector<EvenementBrut> ev = kNoteDebut;
    ev.insert(ev.end(), c.evenements.begin(), c.evenements.end());
    ASSERT_TRUE(Importe(FichierUnePiste(ev), c.fichier)) << c.nom;
    // The current score is fetched again after each import, since a reading may have put another
    // one in its place.
    VerifieLimites(doc->currentScore, c.nom);
  }
}

// The tempo is 60000000 divided by the microseconds a quarter, then held to at most 5000.
TEST_F(TempsMidiLimites, TemposFromFilesAreHeldToTheScoresRange) {
  struct Cas {
    uint32_t microsecondes;
    // 12000 gives exactly 5000, while 7 gives over eight million and is held. 0xFFFFFF gives 3.58
    // and is expected as 3: the fraction is cut, not rounded.
    int16_t tempo;
  } cas[] = {{1, 5000}, {7, 5000}, {12000, 5000}, {500000, 120}, {600000, 100}, {0xFFFFFF, 3}};
  for (const Cas& c : cas) {
    // Placed at time 0 ahead of the note, the tempo is expected in the score's own tempo field.
    std::vector<EvenementBrut> ev = {{0, Tempo(c.microsecondes)}};
    ev.insert(ev.end(), kNoteDebut.begin(), kNoteDebut.end());
    ASSERT_TRUE(Importe(FichierUnePiste(ev), "t.mid")) << c.microsecondes;
    EXPECT_EQ((*doc->currentScore)->tempo, c.tempo) << c.microsecondes;
    VerifieLimites(doc->currentScore, std::to_string(c.microsecondes));
  }
}

// The single-track reading that other formats' readers use: a far marker and tempo.
TEST_F(TempsMidiLimites, TheSingleTrackReadingKeepsFarEventsWithinTheLimit) {
  // The far deltas add up: "Far" is at tick 268435456 and "Farther" at 536870911, with a tempo of
  // 2 microseconds between them at the time of the first.
  const OctetsMidi corps = CorpsPiste({{0, {0x90, 60, 100}},
                                       {1, {0x80, 60, 0}},
                                       {0x0FFFFFFF, Texte(0x06, "Far")},
                                       {0, Tempo(2)},
                                       {0x0FFFFFFF, Texte(0x06, "Farther")}});
  PartitionHandle s = doc->currentScore;
  // A bare track has no file header to give the division, so it is set by hand and put back after
  // the reading; otherwise later readings would inherit one tick a quarter.
  SetDivisionMidi(1);
  midifichier::PrepareLecture(s, nullptr);
  EXPECT_EQ(midifichier::LitPistesOctets(s, corps.data(), corps.size(), nullptr, kParolesMidi, nullptr), 0);
  // The reading is closed before the score is checked, so whatever is completed at that point is
  // covered as well.
  midifichier::TermineLecture();
  SetDivisionMidi(midifichier::kDivisionDefaut);
  VerifieLimites(s, "single track");
}

}  // namespace

namespace {

using midifichier::EnregistreControleurMidi;
using midifichier::ExtraitValeursControleur;
using midifichier::kControleurMidi;
using midifichier::kParametreMidi;
using midifichier::kPitchBendMidi;
using midifichier::kSansDefautControleur;
using midifichier::PointControleur;

// The points of a handle, which is freed.
std::vector<PointControleur> Points(Handle h) {
  // Takes ownership of h: the points are copied out before the handle is freed. Null gives an
  // empty list, so a test that expects null must compare the handle itself.
  std::vector<PointControleur> v;
  if (h == nullptr) return v;
  const auto* p = reinterpret_cast<const PointControleur*>(*h);
  // The handle carries no count; the number of points is its size divided by the size of one.
  v.assign(p, p + IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PointControleur)));
  IxelDisposeHandle(h);
  return v;
}

// Pairs have the comparison and printing that EXPECT_EQ needs, which keeps the expected lists
// short.
std::vector<std::pair<int32_t, int16_t>> Paires(const std::vector<PointControleur>& v) {
  std::vector<std::pair<int32_t, int16_t>> out;
  for (const PointControleur& p : v) out.emplace_back(p.temps, p.valeur);
  return out;
}

TEST(ControleursMidi, VolumeAndExpressionShareOneStreamAndTheSpanStartsWithTheValueInForce) {
  // The store outlives a test, so it is emptied at both ends.
  midifichier::OublieControleursMidi();
  // The arguments are kind, time, channel, number and value. No volume is known yet, so it counts
  // as 127 and the merged value at time 0 is 127 x 64 = 8128, as the third extraction shows.
  EnregistreControleurMidi(kControleurMidi, 0, 2, 11, 64);
  EnregistreControleurMidi(kControleurMidi, 10, 2, 7, 100);   // 100 x 64
  EnregistreControleurMidi(kControleurMidi, 20, 2, 11, 127);  // 127 x 100
  EnregistreControleurMidi(kControleurMidi, 20, 2, 11, 120);  // the same time: replaced
  EnregistreControleurMidi(kControleurMidi, 40, 2, 7, 50);
  int32_t n = 0;
  // At 15 the value in force is the 6400 set at 10, so the span opens with it; 120 x 100 follows
  // at 20. The change at 40 is left out: the end of the span is exclusive.
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kControleurMidi, 7, 15, 40, 2, kSansDefautControleur, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{15, 6400}, {20, 12000}}));
  // Expression reads the merged stream; a span after the last point keeps its value.
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kControleurMidi, 11, 50, 60, 2, 0, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{50, 6000}}));
  // Before the first point: the default, or nothing without one.
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kControleurMidi, 7, -5, 5, 2, 16129, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{-5, 16129}, {0, 127 * 64}}));
  // A stream that does not exist: the default alone, or null.
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kControleurMidi, 1, 0, 10, 2, 0, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{0, 0}}));
  // Compared directly, because Points would turn null into an empty list and hide the difference.
  EXPECT_EQ(ExtraitValeursControleur(kControleurMidi, 1, 0, 10, 2, kSansDefautControleur, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ExtraitValeursControleur(kControleurMidi, 7, 0, 10, 3, kSansDefautControleur, &n), nullptr)
      << "another channel";
  midifichier::OublieControleursMidi();
}

// The shape of a stream under a note: settled bends, flattened and straightened volume, the
// period of an expression that swings.
TEST(ControleursMidi, TheShapeOfAStreamDuringANote) {
  using midifichier::FormeControleur;
  using midifichier::kPlateauJusquALaFin;
  struct Cas {
    const char* nom;
    // The kind chooses the rules: the bend cases expect small departures from 0 and from the peak
    // to be settled, the controller cases keep their levels.
    int16_t kind, number;
    std::vector<PointControleur> points;
    // Filled by position, so the order must match the struct. In these cases delai + montee is the
    // time from the note's start at 100 to tempsPic: in the settled bend, 50 counts as 0 until
    // 110, hence 10 + 10 = 20. In the swell the peak is the later of the two points at 12000, 130,
    // so montee is 30. In the swing the peaks at 110, 130 and 150 give the period of 20.
    FormeControleur attendu;  // debutChangement, finChangement, tempsPic, plateau, descente, delai, montee, pic, minimum, maximum, periode, premier, dernier
  } cas[] = {
      {"a bend that rises and stays", kPitchBendMidi, 0, {{100, 0}, {110, 2000}, {120, 4096}},
       {110, 120, 120, kPlateauJusquALaFin, 0, 0, 20, 4096, 0, 4096, -1, 0, 4096}},
      {"a bend settled near its peak and near 0", kPitchBendMidi, 0, {{100, 0}, {110, 50}, {120, 4096}, {130, 4000}, {150, 0}},
       {120, 130, 120, 30, 0, 10, 10, 4096, 0, 4096, -1, 0, 0}},
      {"a volume swell", kControleurMidi, 7, {{100, 8000}, {110, 8200}, {120, 12000}, {130, 12000}, {140, 9000}, {150, 6000}},
       {100, 150, 130, 10, 10, 0, 30, 12000, 6000, 12000, -1, 8000, 6000}},
      {"an expression that swings", kControleurMidi, 11, {{100, 8000}, {110, 12000}, {120, 8000}, {130, 12000}, {140, 8000}, {150, 12000}},
       {100, 150, 110, 10, 0, 0, 10, 12000, 8000, 12000, 20, 8000, 12000}},
  };
  for (const Cas& c : cas) {
    FormeControleur f;
    // The 100 is the start of the note, the origin of the delay and the rise.
    ASSERT_TRUE(midifichier::FormeDesPoints(c.kind, c.number, c.points, 100, &f)) << c.nom;
    const FormeControleur& e = c.attendu;
    EXPECT_EQ(f.debutChangement, e.debutChangement) << c.nom;
    EXPECT_EQ(f.finChangement, e.finChangement) << c.nom;
    EXPECT_EQ(f.tempsPic, e.tempsPic) << c.nom;
    EXPECT_EQ(f.plateau, e.plateau) << c.nom;
    EXPECT_EQ(f.descente, e.descente) << c.nom;
    EXPECT_EQ(f.delai, e.delai) << c.nom;
    EXPECT_EQ(f.montee, e.montee) << c.nom;
    EXPECT_EQ(f.pic, e.pic) << c.nom;
    EXPECT_EQ(f.minimum, e.minimum) << c.nom;
    EXPECT_EQ(f.maximum, e.maximum) << c.nom;
    EXPECT_EQ(f.periode, e.periode) << c.nom;
    EXPECT_EQ(f.premier, e.premier) << c.nom;
    EXPECT_EQ(f.dernier, e.dernier) << c.nom;
  }
  // Through the kept streams: the value in force at the note's start comes first.
  midifichier::OublieControleursMidi();
  // Bends are recorded raw, with 8192 as the centre, and analysed as signed distances from it:
  // 8192 + 4096 becomes a peak of 4096. The value set at time 0 is carried to the note's start at
  // 100, so the rise to 120 lasts 20.
  EnregistreControleurMidi(kPitchBendMidi, 0, 4, 0, 8192);
  EnregistreControleurMidi(kPitchBendMidi, 110, 4, 0, 8192 + 2000);
  EnregistreControleurMidi(kPitchBendMidi, 120, 4, 0, 8192 + 4096);
  FormeControleur f;
  ASSERT_TRUE(midifichier::AnalyseControleurNote(kPitchBendMidi, 0, 4, 100, 200, 0, &f));
  EXPECT_EQ(f.pic, 4096);
  EXPECT_EQ(f.montee, 20);
  EXPECT_EQ(f.plateau, kPlateauJusquALaFin);
  EXPECT_FALSE(midifichier::AnalyseControleurNote(kControleurMidi, 1, 4, 100, 200, kSansDefautControleur, &f))
      << "no stream and no default";
  midifichier::OublieControleursMidi();
}

// A pan stream becomes the 'Ster' curve of the channel's staves: a jump holds the old value
// until the tick before it, the last value lasts to the end, the 0..1000 scale spans the
// curve's range; other channels' staves get none.
TEST_F(TempsMidiLimites, APanStreamBecomesTheCurveOfTheChannelsStaves) {
  PartitionHandle s = doc->currentScore;
  PorteeHandle staff = CreePorteeAvecClef(s, TypePorteeNotation, 1, false);
  ASSERT_NE(staff, nullptr);
  // Staves reach their channel through their instrument, so the channel is set on the instrument
  // record.
  const int16_t ins = (*staff)->instrumentIndex;
  ASSERT_GE(ins, 0);
  ASSERT_LT(ins, (*s)->instrumentCount);
  (*s)->instruments[ins].canal = 5;
  midifichier::OublieControleursMidi();
  // The first conversion runs while the store holds channel 6 alone, which shows that the staff on
  // channel 5 is left without a curve.
  EnregistreControleurMidi(kControleurMidi, 0, 6, 10, 127);
  EnregistreControleurMidi(kControleurMidi, 50, 6, 10, 0);
  midifichier::CreeCourbesControleur(s, FourCC("Ster"), 0, 127, kControleurMidi, 10, 480);
  EXPECT_EQ(FindParamEffet(staff, FourCC("Ster")), -1) << "another channel";
  EnregistreControleurMidi(kControleurMidi, 0, 5, 10, 0);
  // At 480 ticks a quarter this jump lands on kTicksNoire, with the old value repeated one tick
  // earlier.
  EnregistreControleurMidi(kControleurMidi, 480, 5, 10, 127);
  EnregistreControleurMidi(kControleurMidi, 485, 5, 10, 120);  // within the gap: one point
  midifichier::CreeCourbesControleur(s, FourCC("Ster"), 0, 127, kControleurMidi, 10, 480);
  const int32_t n = FindParamEffet(staff, FourCC("Ster"));
  ASSERT_GE(n, 0);
  const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
  ASSERT_NE(c.points, nullptr);
  const auto* p = reinterpret_cast<const PointCourbe*>(*c.points);
  std::vector<std::pair<int32_t, int16_t>> points;
  for (int32_t k = 0; k < c.NumberOfValues; ++k) points.emplace_back(p[k].temps, p[k].valeur);
  const int16_t bas = c.MinValue, haut = c.MaxValue;
  // Scaled in two cutting steps: 120 of 127 becomes 944 of 1000, then a share of the curve's
  // range. For a range of 0 to 127 that gives 119, where a direct scaling would give 120.
  const int16_t presque = static_cast<int16_t>(bas + static_cast<int64_t>(120 * 1000 / 127) * (haut - bas) / 1000);
  ASSERT_EQ((*s)->measureCount, 0) << "a score without measures: no end to hold the last value to";
  EXPECT_EQ(points, (std::vector<std::pair<int32_t, int16_t>>{
                        {0, bas}, {kTicksNoire - 1, bas}, {kTicksNoire, haut}, {kTicksNoire + kTicksNoire * 5 / 480, presque}}));
  // The points have been copied by now; c and p refer to blocks that this call may free.
  LibereCourbesPortee(staff);
  midifichier::OublieControleursMidi();
}

// With MidiEffets on the reader keeps bends, controllers and registered parameters; the
// parameter selections and the data entries themselves are not streams.
TEST_F(TempsMidiLimites, TheReaderKeepsTheControllerStreams) {
  // The setting is global, so its value is kept and put back at the end.
  const uint8_t avant = ReglagesGeneraux().MidiEffets;
  ReglagesGeneraux().MidiEffets = 1;
  // On channel 1, controllers 101 and 100 select registered parameter 0 and controller 6 sets its
  // upper part to 12, expected as 12 x 128 = 1536. The bend sends its low byte first: 0x60 x 128 -
  // 8192 = 4096.
  const OctetsMidi corps = CorpsPiste({{0, {0xB1, 101, 0}},
                                       {0, {0xB1, 100, 0}},
                                       {0, {0xB1, 6, 12}},
                                       {0, {0xE1, 0x00, 0x60}},
                                       {0, {0x91, 60, 100}},
                                       {4, {0xB1, 1, 90}},
                                       {4, {0x81, 60, 0}}});
  PartitionHandle s = doc->currentScore;
  SetDivisionMidi(1);
  midifichier::PrepareLecture(s, nullptr);
  EXPECT_EQ(midifichier::LitPistesOctets(s, corps.data(), corps.size(), nullptr, kParolesMidi, nullptr), 0);
  int32_t n = 0;
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kPitchBendMidi, 0, 0, 100, 1, kSansDefautControleur, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{0, 0x60 * 128 - 8192}}));
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kParametreMidi, 0, 0, 100, 1, kSansDefautControleur, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{0, 12 * 128}}));
  EXPECT_EQ(Paires(Points(ExtraitValeursControleur(kControleurMidi, 1, 0, 100, 1, kSansDefautControleur, &n))),
            (std::vector<std::pair<int32_t, int16_t>>{{4, 90}}));
  // Controllers 101 and 6 did arrive, but they served to build the parameter and must not appear
  // as streams of their own.
  EXPECT_EQ(ExtraitValeursControleur(kControleurMidi, 101, 0, 100, 1, kSansDefautControleur, &n), nullptr);
  EXPECT_EQ(ExtraitValeursControleur(kControleurMidi, 6, 0, 100, 1, kSansDefautControleur, &n), nullptr);
  midifichier::TermineLecture();
  SetDivisionMidi(midifichier::kDivisionDefaut);
  // Off: nothing is kept.
  ReglagesGeneraux().MidiEffets = 0;
  // The same bytes are read again with the setting off. The null expected below also shows that
  // the bends of the first reading do not survive into this one.
  midifichier::PrepareLecture(s, nullptr);
  midifichier::LitPistesOctets(s, corps.data(), corps.size(), nullptr, kParolesMidi, nullptr);
  EXPECT_EQ(ExtraitValeursControleur(kPitchBendMidi, 0, 0, 100, 1, kSansDefautControleur, &n), nullptr);
  midifichier::TermineLecture();
  ReglagesGeneraux().MidiEffets = avant;
}

}  // namespace
