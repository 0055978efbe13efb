#include <gtest/gtest.h>
#include <algorithm>

#include <cmath>
#include <map>
#include <span>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/Chargement.h"
#include "engine/layout/Vues.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/SlotsObjets.h"
#include "engine/files/CompressionBlocs.h"
#include "toolkit/images/IxelImageCodec.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/MesureRecord.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/LigneTextePortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/drawing/Nuances.h"
#include "engine/editing/EnveloppesNuances.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/XMLTree.h"
#include "support/ModelObservers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A note of the one-part scores below: step, octave, duration in divisions (2 a quarter), more.
std::string N(const char* step, int octave, int duration, const std::string& more = "", int staff = 1) {
  return "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave) +
         "</octave></pitch><duration>" + std::to_string(duration) + "</duration><voice>1</voice><staff>" +
         std::to_string(staff) + "</staff>" + more + "</note>";
}
std::string G(const char* step, int octave, const std::string& more = "", const std::string& grace = "<grace/>",
              int staff = 1) {
  return "<note>" + grace + "<pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave) +
         "</octave></pitch><voice>1</voice><staff>" + std::to_string(staff) + "</staff>" + more + "</note>";
}
std::string Tied(const char* type) {
  return "<notations><tied type=\"" + std::string(type) + "\"/></notations>";
}
std::string Slur(const char* type, const char* number = "1", const std::string& attrs = "") {
  return "<notations><slur type=\"" + std::string(type) + "\" number=\"" + number + "\"" + attrs + "/></notations>";
}

// (start event, end staff, end event) of every link of a set leaving a staff's events.
using Lien = std::tuple<int, int, int>;

class ImportSpansXml : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    SetDossierTemporairePrefere(temp.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
  }
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  // One part of that many staves; each string is one measure's content.
  bool Import(const std::vector<std::string>& measures, int staves = 1) {
    std::string t =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
        "<part id=\"P1\">";
    for (size_t m = 0; m < measures.size(); ++m) {
      t += "<measure number=\"" + std::to_string(m + 1) + "\">";
      if (m == 0)
        t += "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>" +
             std::to_string(staves) + "</staves></attributes>";
      t += measures[m] + "</measure>";
    }
    t += "</part></score-partwise>";
    return ImportMusicXML(doc, t.data(), t.size());
  }
  PorteeHandle Staff(int s) const { return (*doc->currentScore)->staves[s]; }
  static const EvenementRecord* Ev(PorteeHandle staff) {
    return reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  }
  std::vector<Lien> Liens(int s, int16_t set = JeuLiaisons) const {
    std::vector<Lien> v;
    PorteeHandle staff = Staff(s);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      PorteeHandle fin = nullptr;
      const int32_t id = GetLiaisonDebut(staff, i, &fin, set);
      if (id == 0 || fin == nullptr) continue;
      v.emplace_back(i, (*fin)->index, ChercheLiaisonFin(fin, id, staff, set));
    }
    return v;
  }
  // Index of the note starting at tick t (the first of its chord).
  int At(int s, int32_t t) const {
    PorteeHandle staff = Staff(s);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (GetDebutEvenement(staff, i) == t && Ev(staff)[i].pitch >= 0) return i;
    return -1;
  }
  bool Warned(const char* message) const {
    for (const std::string& w : XMLWarnings())
      if (w == message) return true;
    return false;
  }
};

constexpr int32_t Q = 40320;

TEST_F(ImportSpansXml, ATieChainLinksItsNotesPairwiseWithTheTieShape) {
  ASSERT_TRUE(Import({N("G", 4, 2, Tied("start")) + N("G", 4, 2, Tied("continue")) + N("G", 4, 2, Tied("continue")) +
                      N("G", 4, 2, Tied("stop"))}));
  const int a = At(0, 0), b = At(0, Q), c = At(0, 2 * Q), d = At(0, 3 * Q);
  EXPECT_EQ(Liens(0), (std::vector<Lien>{{a, 0, b}, {b, 0, c}, {c, 0, d}}));
  BlocLiaison bloc;
  ASSERT_TRUE(GetDonneesLiaison(Staff(0), a, &bloc));
  EXPECT_EQ(bloc.typeLien, 2);
  EXPECT_EQ(bloc.manuel, 0);
  EXPECT_EQ(bloc.positionControle, 500);
  // G4 on a treble staff stands low: under the notes, with the stem up.
  EXPECT_EQ(bloc.debutDy, 5);
  EXPECT_EQ(bloc.finDy, 5);
  EXPECT_EQ(bloc.debutDx, 4);
  // The height is the automatic tie shape's, left unscaled by the staves' line spacing (6
  // points here, against which the appearance step scales the link sizes).
  EXPECT_EQ(bloc.hauteur, 490);
  EXPECT_LT((*Staff(0))->metriquesVue.echelle, 7.6f);
  EXPECT_TRUE(XMLWarnings().empty());
}

TEST_F(ImportSpansXml, TieShapesByPlacementStemsDotsAndStep) {
  struct Case {
    bool over;
    int dots;
    bool startDown, endDown, chord;
    int16_t step;
    int8_t b1, b2;
    int16_t w2;
    int8_t b3, b4;
  };
  const Case cases[] = {
      {true, 0, false, false, false, -4, 8, -4, -700, 2, -4},  {true, 1, false, false, false, -3, 15, -4, -460, 2, -4},
      {true, 2, false, false, false, -12, 19, -4, -460, 2, -4}, {true, 0, true, true, true, -2, 9, -4, -700, -2, -4},
      {false, 0, false, false, false, 2, 4, 5, 750, 3, 5},       {false, 1, true, true, false, -5, 12, 5, 490, -2, 5},
      {false, 2, true, false, true, -4, 20, 5, 750, -1, 5},      {false, 0, false, false, true, 3, 8, 5, 490, -1, 5},
  };
  for (const Case& c : cases) {
    BlocLiaison b{};
    b.manuel = 1;
    XMLSetTieShape(&b, c.over, c.dots, c.startDown, c.endDown, c.chord, c.step);
    EXPECT_EQ(std::make_tuple(b.typeLien, b.manuel, b.debutDx, b.debutDy, b.positionControle, b.hauteur, b.finDx, b.finDy),
              std::make_tuple(2, 0, c.b1, c.b2, int16_t{500}, c.w2, c.b3, c.b4))
        << c.over << c.dots << c.startDown << c.endDown << c.chord << " " << c.step;
  }
}

// One pitch a staff tied on through three measures of a two-staff part: B#4 then C5 above, C#4
// then Db4 below, the lower staff in the bass clef and then the treble, the key of seven sharps
// and then seven flats. Each note's staff step, shown by its stem length and its tie's side,
// follows its own staff's clef and its own measure's key.
TEST_F(ImportSpansXml, EachNotesStaffStepFollowsItsStaffsClefAndItsMeasuresKey) {
  const auto note = [](const char* step, int alter, int octave, int staff, const std::string& tie) {
    return "<note><pitch><step>" + std::string(step) + "</step><alter>" + std::to_string(alter) + "</alter><octave>" +
           std::to_string(octave) + "</octave></pitch><duration>8</duration><voice>1</voice><staff>" +
           std::to_string(staff) + "</staff><stem default-y=\"10\">up</stem>" + tie + "</note>";
  };
  const std::string retour = "<backup><duration>8</duration></backup>";
  const std::string debut = "<notations><tied type=\"start\"/></notations>";
  const std::string suite = "<notations><tied type=\"stop\"/><tied type=\"start\"/></notations>";
  const std::string fin = "<notations><tied type=\"stop\"/></notations>";
  const std::string dieses = note("B", 1, 4, 1, debut) + retour + note("C", 1, 4, 2, debut);
  const auto bemols = [&](const std::string& tie) { return note("C", 0, 5, 1, tie) + retour + note("D", -1, 4, 2, tie); };
  ASSERT_TRUE(Import({"<attributes><key><fifths>7</fifths></key><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                      "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                          dieses,
                      "<attributes><key><fifths>-7</fifths></key><clef number=\"2\"><sign>G</sign><line>2</line>"
                      "</clef></attributes>" +
                          bemols(suite),
                      bemols(fin)},
                     2));
  const int32_t M = 4 * Q;
  // Stem length 6 - 3 x step. In the treble B#4 is step -4, C5 -3 (a tie over from -3 up), D4 -9;
  // C#4 in the bass is 2.
  struct Cas {
    int staff;
    int32_t tick;
    int pitch, longueur;
    bool dessus;  // the tie leaving it
  } const cas[] = {{0, 0, 72, 18, false}, {1, 0, 61, 0, true},   {0, M, 72, 15, true},
                   {1, M, 61, 33, false}, {0, 2 * M, 72, 15, false}, {1, 2 * M, 61, 33, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.staff) + " " + std::to_string(c.tick / M));
    const int i = At(c.staff, c.tick);
    ASSERT_GE(i, 0);
    EXPECT_EQ(Ev(Staff(c.staff))[i].pitch, c.pitch);
    EXPECT_EQ(static_cast<int8_t>(Ev(Staff(c.staff))[i].rest[champs_evenement::kHauteurHampe]), c.longueur);
    BlocLiaison bloc;
    if (c.tick == 2 * M) continue;
    ASSERT_TRUE(GetDonneesLiaison(Staff(c.staff), i, &bloc));
    EXPECT_EQ(bloc.hauteur < 0, c.dessus) << bloc.hauteur;
  }
}

TEST_F(ImportSpansXml, AStopOnANoteThatAlreadyEndsATieGetsASilentTwin) {
  // Two ties from one note to the next: the second finds both ends taken.
  ASSERT_TRUE(Import({N("C", 5, 2, Tied("start") + Tied("start")) + N("C", 5, 2, Tied("stop") + Tied("stop")) + N("D", 5, 4)}));
  PorteeHandle staff = Staff(0);
  const std::vector<Lien> liens = Liens(0);
  ASSERT_EQ(liens.size(), 2u);
  const auto [a1, s1, b1] = liens[0];
  const auto [a2, s2, b2] = liens[1];
  EXPECT_EQ(GetDebutEvenement(staff, a1), 0);
  EXPECT_EQ(GetDebutEvenement(staff, a2), 0);
  EXPECT_EQ(GetDebutEvenement(staff, b1), Q);
  EXPECT_EQ(GetDebutEvenement(staff, b2), Q);
  EXPECT_NE(a1, a2);
  EXPECT_NE(b1, b2);
  // The twins sound nothing; the notes keep their volume.
  EXPECT_EQ(Ev(staff)[a1].volume, 100);
  EXPECT_EQ(Ev(staff)[b1].volume, 100);
  EXPECT_EQ(Ev(staff)[a2].volume, 0);
  EXPECT_EQ(Ev(staff)[b2].volume, 0);
  EXPECT_EQ(Ev(staff)[a2].pitch, 72);
}

// A chord's later members are sorted in among the earlier ones (the E4 moves when the G4
// comes), and a note holding a tie and a slur takes a silent twin: each link still joins
// the notes of its own pitch.
TEST_F(ImportSpansXml, TiesAndSlursOnChordNotesKeepTheirPitches) {
  const auto chord = [](const char* step, int octave, const std::string& more) {
    std::string n = N(step, octave, 2, more);
    return n.insert(6, "<chord/>");
  };
  const std::string slurTie = "<notations><tied type=\"start\"/><slur type=\"start\" number=\"1\"/></notations>";
  ASSERT_TRUE(Import({N("C", 5, 2, slurTie) + chord("E", 4, Tied("start")) + chord("G", 4, "") +
                      N("C", 5, 2, Tied("stop")) + chord("E", 4, Tied("stop")) + N("A", 4, 2) +
                      chord("F", 5, Slur("stop")) + N("B", 4, 2)}));
  PorteeHandle staff = Staff(0);
  const std::vector<Lien> liens = Liens(0);
  ASSERT_EQ(liens.size(), 3u);
  std::vector<std::tuple<int, int32_t, int, int32_t>> vus;
  for (const auto& [a, s, b] : liens) {
    ASSERT_EQ(s, 0);
    vus.emplace_back(Ev(staff)[a].pitch, GetDebutEvenement(staff, a), Ev(staff)[b].pitch, GetDebutEvenement(staff, b));
  }
  std::sort(vus.begin(), vus.end());
  using V = std::tuple<int, int32_t, int, int32_t>;
  EXPECT_EQ(vus, (std::vector<V>{V{64, 0, 64, Q}, V{72, 0, 72, Q}, V{72, 0, 77, 2 * Q}}));
}

TEST_F(ImportSpansXml, UnclosedTiesEndOnTheNextNoteOfTheirPitchOrNowhere) {
  // stop + start on one note: one record, tied on to the next note at the end of the part.
  const std::string both = "<notations><tied type=\"stop\"/><tied type=\"start\"/></notations>";
  ASSERT_TRUE(Import({N("D", 5, 2, Tied("start")) + N("D", 5, 2, both) + N("D", 5, 2) + N("E", 5, 2, Tied("start")),
                      N("F", 5, 8)}));
  const int a = At(0, 0), b = At(0, Q), c = At(0, 2 * Q);
  // The E's start has no stop and the next note is an F: no link from it.
  EXPECT_EQ(Liens(0), (std::vector<Lien>{{a, 0, b}, {b, 0, c}}));
}

// A tie whose stop lies in another voice of its staff links the two voices' staves; a stop
// finds its own voice's start first when both voices hold the pitch.
TEST_F(ImportSpansXml, ATieFromOneVoiceIntoAnotherOfItsStaffLinksThem) {
  const auto voix2 = [](std::string n) { return n.replace(n.find("<voice>1</voice>"), 16, "<voice>2</voice>"); };
  const std::string retour = "<backup><duration>8</duration></backup>";
  ASSERT_TRUE(Import({N("C", 5, 8, Tied("start")) + retour + voix2(N("E", 4, 8)),
                      N("E", 5, 8) + retour + voix2(N("C", 5, 8, Tied("stop"))),
                      N("G", 4, 8, Tied("start")) + retour + voix2(N("G", 4, 8, Tied("start"))),
                      N("G", 4, 8, Tied("stop")) + retour + voix2(N("G", 4, 8, Tied("stop")))}));
  ASSERT_EQ((*doc->currentScore)->staffCount, 2);
  EXPECT_EQ(Liens(0), (std::vector<Lien>{{At(0, 0), 1, At(1, 4 * Q)}, {At(0, 8 * Q), 0, At(0, 12 * Q)}}));
  EXPECT_EQ(Liens(1), (std::vector<Lien>{{At(1, 8 * Q), 1, At(1, 12 * Q)}}));
}

TEST_F(ImportSpansXml, SlursResolveByNumberAndANestedStartClosesTheOpenOne) {
  ASSERT_TRUE(Import({N("C", 5, 2, Slur("start", "1")) + N("E", 5, 2, Slur("start", "2")) +
                          N("G", 5, 2, Slur("stop", "1")) + N("A", 5, 2, Slur("stop", "2")),
                      N("C", 5, 2, Slur("start", "1")) + N("D", 5, 2) + N("E", 5, 2, Slur("start", "1")) +
                          N("F", 5, 2, Slur("stop", "1"))}));
  const int32_t M = 4 * Q;
  EXPECT_EQ(Liens(0), (std::vector<Lien>{{At(0, 0), 0, At(0, 2 * Q)},
                                         {At(0, Q), 0, At(0, 3 * Q)},
                                         {At(0, M), 0, At(0, M + 2 * Q)},
                                         {At(0, M + 2 * Q), 0, At(0, M + 3 * Q)}}));
  EXPECT_TRUE(Warned("Malformed/nested slur"));
  BlocLiaison bloc;
  ASSERT_TRUE(GetDonneesLiaison(Staff(0), At(0, 0), &bloc));
  EXPECT_EQ(bloc.typeLien, 0);
}

TEST_F(ImportSpansXml, ASlurBetweenContiguousNotesOfOnePitchTakesTheTieShape) {
  ASSERT_TRUE(Import({N("A", 4, 2, Slur("start", "1", " placement=\"above\"")) + N("A", 4, 2, Slur("stop")) +
                          N("C", 5, 2, Slur("start", "1", " orientation=\"under\"")) + N("E", 5, 2, Slur("stop")),
                      N("C", 5, 2, Slur("start", "1", " placement=\"above\"")) + N("D", 5, 2) + N("E", 5, 2) +
                          N("G", 5, 2, Slur("stop"))}));
  // A slur placed above curves above (a negative height) once the import's shaping has run.
  BlocLiaison dessus;
  ASSERT_TRUE(GetDonneesLiaison(Staff(0), At(0, 4 * Q), &dessus));
  EXPECT_EQ(dessus.typeLien, 0);
  EXPECT_LT(dessus.hauteur, 0);
  BlocLiaison bloc;
  ASSERT_TRUE(GetDonneesLiaison(Staff(0), At(0, 0), &bloc));
  EXPECT_EQ(bloc.typeLien, 2);
  EXPECT_EQ(bloc.debutDy, -4);
  EXPECT_EQ(bloc.positionControle, 500);
  EXPECT_TRUE(bloc.hauteur == -700 || bloc.hauteur == -460) << bloc.hauteur;
  // Different pitches stay a slur; "under" gives a positive height.
  ASSERT_TRUE(GetDonneesLiaison(Staff(0), At(0, 2 * Q), &bloc));
  EXPECT_EQ(bloc.typeLien, 0);
  EXPECT_GE(bloc.hauteur, 0);
}

TEST_F(ImportSpansXml, OrphanSpansAreReportedAndChangeNothing) {
  // Stems at given heights keep the file's beams from the automatic beaming.
  ASSERT_TRUE(Import({N("C", 5, 2, Tied("stop") + "<stem default-y=\"10\">up</stem>") + N("D", 5, 2, Slur("stop")) + N("E", 5, 1, "<beam number=\"1\">end</beam>") +
                      N("F", 5, 1) + N("G", 5, 4)}));
  EXPECT_TRUE(Warned("Orphan tie"));
  EXPECT_TRUE(Warned("Orphan slur"));
  EXPECT_TRUE(Warned("Orphan beam"));
  EXPECT_TRUE(Liens(0).empty());
  EXPECT_TRUE(Liens(0, JeuLigatures).empty());
  PorteeHandle staff = Staff(0);
  EXPECT_FALSE(Ev(staff)[At(0, 2 * Q)].flags & EvtLigature);
}

TEST_F(ImportSpansXml, BeamsJoinNotesOnOneStaffAndLinkThemAcrossStaves) {
  const auto beam = [](const char* t) { return std::string("<beam number=\"1\">") + t + "</beam>"; };
  ASSERT_TRUE(Import({N("C", 5, 1, "<stem default-y=\"10\">up</stem>" + beam("begin")) + N("D", 5, 1, beam("continue")) + N("E", 5, 1, beam("end")) +
                          N("F", 5, 1, "<beam number=\"1\"></beam>") + N("G", 5, 1, beam("end")) + N("A", 5, 3),
                      N("C", 5, 1, beam("begin"), 1) + "<backup><duration>1</duration></backup>" +
                          "<forward><duration>1</duration></forward>" + N("C", 3, 1, beam("continue"), 2) +
                          "<backup><duration>2</duration></backup><forward><duration>2</duration></forward>" +
                          N("E", 5, 1, beam("end"), 1) + "<forward><duration>5</duration></forward>"},
                     2));
  PorteeHandle staff = Staff(0);
  const int32_t E = Q / 2;
  EXPECT_TRUE(Ev(staff)[At(0, 0)].flags & EvtLigature);
  EXPECT_TRUE(Ev(staff)[At(0, E)].flags & EvtLigature);
  EXPECT_FALSE(Ev(staff)[At(0, 2 * E)].flags & EvtLigature);
  // A beam element without text begins a beam.
  EXPECT_TRUE(Ev(staff)[At(0, 3 * E)].flags & EvtLigature);
  EXPECT_FALSE(Ev(staff)[At(0, 4 * E)].flags & EvtLigature);
  // Across the staves of the second bar: second link set, upper to lower to upper.
  const int32_t M = 4 * Q;
  const std::vector<Lien> haut = Liens(0, JeuLigatures), bas = Liens(1, JeuLigatures);
  EXPECT_EQ(haut, (std::vector<Lien>{{At(0, M), 1, At(1, M + E)}}));
  EXPECT_EQ(bas, (std::vector<Lien>{{At(1, M + E), 0, At(0, M + 2 * E)}}));
  EXPECT_FALSE(Ev(staff)[At(0, M)].flags & EvtLigature);
}

TEST_F(ImportSpansXml, FileBeamsAreRedoneByTheMeterAndFourFourBeamsEighthsByFour) {
  // Beams without stem heights: the import beams again by each bar's time signature.
  const auto eighths = [](int n, int per) {
    std::string m;
    for (int k = 0; k < n; ++k) {
      const char* t = k % per == 0 ? "begin" : k % per == per - 1 ? "end" : "continue";
      m += N("E", 5, 1, std::string("<stem>up</stem><beam number=\"1\">") + t + "</beam>");
    }
    return m;
  };
  const std::string troisQuatre = "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>";
  const std::string quatreQuatre = "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
  ASSERT_TRUE(Import({eighths(8, 8), troisQuatre + eighths(6, 6), quatreQuatre + eighths(8, 4)}));
  PorteeHandle staff = Staff(0);
  const int32_t E = Q / 2;
  const auto beamed = [&](int32_t debut, int n) {
    std::string b;
    for (int k = 0; k < n; ++k) b += (Ev(staff)[At(0, debut + k * E)].flags & EvtLigature) ? '=' : '.';
    return b;
  };
  // 4/4: one beam of four on beats 1-2 and one on beats 3-4, whatever the file's groups.
  EXPECT_EQ(beamed(0, 8), "===.===.");
  EXPECT_EQ(beamed(14 * E, 8), "===.===.");
  // 3/4: eighths in pairs, one beam per beat.
  EXPECT_EQ(beamed(8 * E, 6), "=.=.=.");
  for (int16_t m = 0; m < 3; ++m) {
    SignatureMesure s;
    GetSignatureMesure(doc->currentScore, m, &s);
    EXPECT_EQ(s.IsBeamEighthsByFour, m == 1 ? 0 : 1) << m;
    EXPECT_EQ(s.IsBeamedTuplets, 1) << m;
  }
}

TEST_F(ImportSpansXml, GraceNotesBeforeANoteTakeTheirShareOfTime) {
  const std::string g8 = "<type>eighth</type>";
  ASSERT_TRUE(Import({G("D", 5, g8) + G("E", 5, "<type>16th</type><accidental>flat</accidental>") + G("F", 5, g8) +
                      N("C", 5, 2) + N("A", 4, 2) + G("G", 4, g8, "<grace steal-time-previous=\"50\"/>") + N("B", 4, 4)}));
  PorteeHandle staff = Staff(0);
  const ObjetPortee* o = GetObjetSymbole(staff, At(0, 0));
  ASSERT_NE(o, nullptr);
  int used = 0;
  for (const Appogiature& a : std::span(AppogiaturesLues(o), kAppogiaturesObjet)) used += a.used;
  EXPECT_EQ(used, 3);
  EXPECT_EQ(AppogiaturesLues(o)[0].PitchOffset, 2);
  EXPECT_EQ(AppogiaturesLues(o)[1].Divider, 1);
  EXPECT_EQ(AppogiaturesLues(o)[1].Accidental, 3);
  EXPECT_EQ(AppogiaturesLues(o)[0].IsAfter, 0);
  // 3 x 2520 taken from 3 eighths (the sixteenth's nominal is half).
  EXPECT_EQ(o->GraceNoteStdPlayDuration, MulDivRound(3 * 2520, 512, 40320 + 20160 + 40320));
  EXPECT_EQ(o->GraceNoteStdDisplayDuration, 32);
  // Half the quarter before the half note: 20160 of an eighth's nominal 40320.
  const ObjetPortee* h = GetObjetSymbole(staff, At(0, 2 * Q));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GraceNoteStdPlayDuration, MulDivRound(20160, 512, 40320));
}

TEST_F(ImportSpansXml, ThreeEighthGracesGiveGraceTime32) {
  const std::string g8 = "<type>eighth</type>";
  ASSERT_TRUE(Import({G("D", 5, g8) + G("E", 5, g8) + G("F", 5, g8) + N("C", 5, 8)}));
  const ObjetPortee* o = GetObjetSymbole(Staff(0), At(0, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GraceNoteStdPlayDuration, 32);
}

TEST_F(ImportSpansXml, GraceGroupsAfterANoteInChordsOnTwoStavesAndTheSeventeenth) {
  std::string bar1 = N("C", 5, 4, Slur("start")) + G("D", 5, "<type>16th</type>") + G("E", 5, "<type>16th</type>" + Slur("stop")) +
                     N("G", 5, 4);
  std::string bar2 = G("C", 5, "<type>eighth</type><stem>down</stem>", "<grace slash=\"yes\"/>") +
                     G("E", 5, "<chord/><type>eighth</type>") + N("G", 5, 8) + "<backup><duration>8</duration></backup>" +
                     G("C", 3, "", "<grace/>", 2) + N("C", 3, 8, "", 2);
  std::string bar3;
  for (int k = 0; k < 17; ++k) bar3 += G(k % 2 ? "D" : "E", 5);
  bar3 += N("C", 5, 8);
  ASSERT_TRUE(Import({bar1, bar2, bar3}, 2));
  PorteeHandle staff = Staff(0);
  // After-group on the slur's first note; its slot carries the slur.
  const ObjetPortee* a = GetObjetSymbole(staff, At(0, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(AppogiaturesLues(a)[0].used && AppogiaturesLues(a)[1].used && !AppogiaturesLues(a)[2].used);
  EXPECT_EQ(AppogiaturesLues(a)[0].IsAfter, 1);
  EXPECT_EQ(a->IsGraceNoteSlur, 1);
  EXPECT_EQ(GetObjetSymbole(staff, At(0, 2 * Q)), nullptr);
  // The chord of two graces on the upper staff, one grace on the lower.
  const int32_t M = 4 * Q;
  const ObjetPortee* c = GetObjetSymbole(staff, At(0, M));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(AppogiaturesLues(c)[0].IsInChord, 1);
  EXPECT_EQ(AppogiaturesLues(c)[1].IsInChord, 0);
  EXPECT_EQ(c->IsGraceNoteCrossAlone, 1);
  EXPECT_EQ(c->IsGraceNoteStemsDown, 1);
  const ObjetPortee* l = GetObjetSymbole(Staff(1), At(1, M));
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(AppogiaturesLues(l)[0].used && !AppogiaturesLues(l)[1].used);
  EXPECT_EQ(l->IsGraceNoteCrossAlone, 0);
  // Sixteen of seventeen are kept, the sixteenth unchanged by the seventeenth.
  const ObjetPortee* d = GetObjetSymbole(staff, At(0, 2 * M));
  ASSERT_NE(d, nullptr);
  int used = 0;
  for (const Appogiature& g : std::span(AppogiaturesLues(d), kAppogiaturesObjet)) used += g.used;
  EXPECT_EQ(used, 16);
  EXPECT_EQ(AppogiaturesLues(d)[15].PitchOffset, 2);  // the sixteenth is a D over C
}

TEST_F(ImportSpansXml, TheSpanFixtureLinksWhatTheIndependentReaderFinds) {
  const std::string path = testsupport::SourceDir() + "/tests/corpus/musicxml/spans_graces.musicxml";
  ASSERT_TRUE(ImportMusicXML(doc, testsupport::ReadFileText(path).data(), testsupport::ReadFileText(path).size()));
  const std::string list = temp.Sub("marks.txt");
  ASSERT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", "--marks", path}, list),
            0);
  std::set<std::pair<std::string, int>> starts;  // (tied or slur, tick)
  std::istringstream in(testsupport::ReadFileText(list));
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string kind, type;
    int part, tick;
    if (!(l >> kind) || (kind != "tied" && kind != "slur")) continue;
    l >> part >> tick >> type;
    if (type == "start") starts.insert({kind, tick});
  }
  // (kind, start tick, end staff, end tick) of every link the import made.
  std::set<std::tuple<std::string, int, int, int>> got;
  for (int s = 0; s < (*doc->currentScore)->staffCount; ++s)
    for (const auto& [a, fs, b] : Liens(s)) {
      BlocLiaison bloc;
      ASSERT_TRUE(GetDonneesLiaison(Staff(s), a, &bloc));
      const std::string kind = bloc.typeLien == 2 ? "tied" : "slur";
      const int t = GetDebutEvenement(Staff(s), a);
      EXPECT_TRUE(starts.count({kind, t})) << kind << " " << t;
      got.insert({kind, t, fs, GetDebutEvenement(Staff(fs), b)});
    }
  const int32_t M = 4 * Q;
  // The unterminated tie of bar 4 meets another pitch; the slur ending on a grace note is the
  // grace group's.
  const std::set<std::tuple<std::string, int, int, int>> expected = {
      {"tied", 0, 0, Q}, {"tied", Q, 0, 2 * Q}, {"tied", 3 * Q, 0, M}, {"slur", 0, 0, M},
      {"slur", M + Q, 0, M + 5 * Q / 2}, {"slur", 3 * M, 0, 3 * M + 2 * Q}, {"slur", 3 * M + Q, 0, 3 * M + 3 * Q}};
  EXPECT_EQ(got, expected);
  const ObjetPortee* o = GetObjetSymbole(Staff(0), At(0, 2 * M));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->IsGraceNoteSlur, 1);
  EXPECT_EQ(AppogiaturesLues(o)[2].IsAfter, 1);
  EXPECT_EQ(AppogiaturesLues(o)[0].IsInChord, 1);
}

// (kind, placement byte, text) of the marks of event n.
std::vector<std::tuple<int, int, std::string>> Marques(PorteeHandle staff, int32_t n) {
  std::vector<std::tuple<int, int, std::string>> v;
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return v;
  for (int32_t i = 0; i < NbMarques(o->marques); ++i) {
    const MarqueRecord* m = GetMarqueListe(o->marques, i);
    const bool texte = m->Type == 99 || m->Type == 112;
    v.emplace_back(m->Type, m->Origin, texte ? std::string(m->zone.texte) : "");
  }
  return v;
}

TEST_F(ImportSpansXml, NotationsBecomeMarksOnTheirNotes) {
  struct Case {
    const char* notations;
    std::vector<std::tuple<int, int, std::string>> marks;
  };
  const Case cases[] = {
      {"<ornaments><trill-mark/><accidental-mark>flat</accidental-mark></ornaments><ornaments><trill-mark/></ornaments>",
       {{32, 0, ""}, {31, 0, ""}}},
      {"<ornaments><trill-mark/><accidental-mark>sharp</accidental-mark><turn/><delayed-turn/><mordent long=\"YES\"/>"
       "<inverted-mordent/><tremolo>3</tremolo><shake/></ornaments>",
       {{33, 0, ""}, {29, 0, ""}, {30, 0, ""}, {39, 0, ""}, {36, 0, ""}, {53, 0, ""}}},
      {"<technical><fingering>0</fingering><open-string/><fingering>7</fingering><fingering>3</fingering>"
       "<string>3</string><string>10</string><string>8</string><pluck>p</pluck></technical>",
       {{22, 0, ""}, {22, 0, ""}, {25, 0, ""}, {90, 0, ""}, {112, 0, "8"}}},
      {"<articulations><accent/><strong-accent type=\"down\"/><staccato placement=\"below\"/><tenuto/>"
       "<detached-legato/><staccatissimo/><breath-mark/><caesura/><scoop/></articulations>",
       {{94, 0, ""}, {56, 0, ""}, {60, 64, ""}, {59, 0, ""}, {62, 0, ""}, {101, 0, ""}, {95, 0, ""}, {96, 0, ""}}},
      {"<fermata type=\"inverted\" placement=\"above\"/><fermata/>", {{50, 0, ""}, {49, 0, ""}}},
      {"<accidental-mark>natural</accidental-mark><accidental-mark>double-sharp</accidental-mark>"
       "<other-notation type=\"single\">sim.</other-notation>",
       {{99, 0, "n"}, {99, 0, ""}, {99, 0, "sim."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notations);
    TearDown();
    SetUp();
    ASSERT_TRUE(Import({N("C", 5, 8, std::string("<notations>") + c.notations + "</notations>")}));
    EXPECT_EQ(Marques(Staff(0), At(0, 0)), c.marks);
  }
}

// A note's children of one name are all read, in their order, wherever they stand among the others.
TEST_F(ImportSpansXml, EveryNotationsElementOfANoteIsRead) {
  ASSERT_TRUE(Import({N("C", 5, 8,
                        "<notations><fermata/></notations><lyric number=\"1\"><text>la</text></lyric>"
                        "<beam number=\"1\">begin</beam><notations><articulations><accent/></articulations></notations>"
                        "<lyric number=\"2\"><text>lo</text></lyric><notations><tied type=\"start\"/></notations>") +
                      N("C", 5, 8, Tied("stop"))}));
  PorteeHandle staff = Staff(0);
  EXPECT_EQ(Marques(staff, At(0, 0)), (std::vector<std::tuple<int, int, std::string>>{{49, 0, ""}, {94, 0, ""}}));
  EXPECT_EQ(Liens(0).size(), 1u);
}

TEST_F(ImportSpansXml, ABendAmountTheArpeggioDirectionAndTheTupletBracket) {
  ASSERT_TRUE(Import({N("C", 5, 8,
                        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                        "</time-modification><notations><technical><bend><bend-alter>1.5</bend-alter></bend><up-bow/>"
                        "</technical><arpeggiate direction=\"down\"/><tuplet bracket=\"no\" type=\"start\"/>"
                        "</notations>")}));
  PorteeHandle staff = Staff(0);
  const int n = At(0, 0);
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(Marques(staff, n), (std::vector<std::tuple<int, int, std::string>>{{8, 0, ""}, {15, 0, ""}, {98, 0, ""}}));
  EXPECT_EQ(o->param8_10[0], 150);
  EXPECT_EQ(o->arpegeSensDonne, 1);
  EXPECT_EQ(o->arpegeDescendant, 1);
  EXPECT_EQ(Ev(staff)[n].rest[champs_evenement::kTupletDrapeaux] & 0x06, 0);
}

// A chord whose first note gives a downward arpeggio is spread over all its notes, the highest
// first, once the chord is whole; the chord without one is left unspread.
TEST_F(ImportSpansXml, AnArpeggioSpreadsItsWholeChordInItsDirection) {
  const auto chord = [](const char* step, int octave) {
    std::string n = N(step, octave, 4);
    return n.insert(6, "<chord/>");
  };
  ASSERT_TRUE(Import({N("C", 4, 4, "<notations><arpeggiate direction=\"down\"/></notations>") + chord("E", 4) +
                      chord("G", 4) + N("C", 4, 4) + chord("E", 4) + chord("G", 4)}));
  PorteeHandle staff = Staff(0);
  std::map<std::pair<int32_t, int>, float> retards;  // (start, pitch) -> delay
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (Ev(staff)[i].pitch >= 0) retards[{GetDebutEvenement(staff, i), Ev(staff)[i].pitch}] = Ev(staff)[i].startDelay;
  ASSERT_EQ(retards.size(), 6u);
  const auto retard = [&](int32_t debut, int pitch) { return retards[std::make_pair(debut, pitch)]; };
  EXPECT_GT(retard(0, 60), retard(0, 64));
  EXPECT_GT(retard(0, 64), retard(0, 67));
  for (int p : {60, 64, 67}) EXPECT_EQ(retard(2 * Q, p), 0.0f);
}

TEST_F(ImportSpansXml, TextFormatsAndColours) {
  struct Case {
    const char* attrs;
    uint16_t font;
    int16_t size;
    uint16_t style;
    int16_t justify, halign, valign;
    RGBColor color;
    float rotation;
  };
  const RGBColor gris{1, 2, 3};
  const Case cases[] = {
      {"", 20, 8, 128, 0, 0, 0, gris, 0},
      {"font-family=\"Foo, sans-serif\" font-size=\"10.5\" justify=\"right\"", 13, 10, 128, -1, -1, 0, gris, 0},
      {"font-family=\"SERIF\" font-size=\"large\" font-weight=\"bold\" font-style=\"italic\" halign=\"center\" "
       "valign=\"baseline\"",
       20, 9, 131, 0, 1, 3, gris, 0},
      {"font-family=\"Foo,,sans-serif\" color=\"#80FF0000\" rotation=\"-90\" valign=\"up\"", 20, 8, 128, 0, 0, 2,
       RGBColor{65535, 0, 0}, 270},
      {"color=\"#F00\"", 20, 8, 128, 0, 0, 0, gris, 0},
      {"color=\"#00ff7F\"", 20, 8, 128, 0, 0, 0, RGBColor{0, 65535, 0x7F * 257}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    const std::string t = std::string("<words ") + c.attrs + ">x</words>";
    XMLTree* tree = XMLParseTree(t.data(), t.size(), nullptr, nullptr, 0, false);
    ASSERT_NE(tree, nullptr);
    FormatTexteXML f;
    RGBColor col = gris;
    float rotation = -1;
    XMLReadTextFormatEx(XMLGetNode(tree, 0), nullptr, &f, &col, &rotation);
    EXPECT_EQ(std::make_tuple(f.font, f.size, f.style, f.justify, f.halign, f.valign),
              std::make_tuple(c.font, c.size, c.style, c.justify, c.halign, c.valign));
    EXPECT_EQ(std::make_tuple(col.red, col.green, col.blue), std::make_tuple(c.color.red, c.color.green, c.color.blue));
    EXPECT_FLOAT_EQ(rotation, c.rotation);
    XMLFreeTree(tree);
  }
  // Without attributes the default style gives the font, size and its bold and italic bits.
  const std::string t = "<words font-style=\"normal\">x</words>";
  XMLTree* tree = XMLParseTree(t.data(), t.size(), nullptr, nullptr, 0, false);
  ASSERT_NE(tree, nullptr);
  const PoliceXML defaut{7, 128 + 3, 14};
  FormatTexteXML f;
  XMLReadTextFormatEx(XMLGetNode(tree, 0), &defaut, &f, nullptr, nullptr);
  EXPECT_EQ(std::make_tuple(f.font, f.size, f.style), std::make_tuple(uint16_t{7}, int16_t{14}, uint16_t{129}));
  XMLFreeTree(tree);
}

TEST_F(ImportSpansXml, FiguredBassBecomesTextMarksOnItsNotes) {
  const std::string fb2 = "<figured-bass><figure><figure-number>6</figure-number></figure></figured-bass>";
  const std::string fb3 = "<figured-bass placement=\"above\"><figure><figure-number>7</figure-number></figure><figure>"
                          "<figure-number>5</figure-number></figure><figure><figure-number>3</figure-number></figure>"
                          "</figured-bass>";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Import({fb2 + fb2 + N("C", 3, 4) + fb3 + N("D", 3, 4)}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  PorteeHandle staff = Staff(0);
  const ObjetPortee* o = GetObjetSymbole(staff, At(0, 0));
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(NbMarques(o->marques), 2);
  EXPECT_EQ(GetMarqueListe(o->marques, 0)->XOffset, -8);
  EXPECT_EQ(GetMarqueListe(o->marques, 1)->XOffset, 4);
  EXPECT_EQ(GetMarqueListe(o->marques, 0)->YOffset, -12);
  EXPECT_EQ(GetMarqueListe(o->marques, 0)->Origin, 192);
  EXPECT_STREQ(GetMarqueListe(o->marques, 0)->zone.texte, "6");
  const ObjetPortee* h = GetObjetSymbole(staff, At(0, 2 * Q));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(NbMarques(h->marques), 1);
  EXPECT_EQ(GetMarqueListe(h->marques, 0)->YOffset, 24);
  EXPECT_EQ(GetMarqueListe(h->marques, 0)->Origin, 128);
  EXPECT_EQ(GetBasseChiffreePortee(staff), 1);
}

std::string Lyric(const char* text, const char* syllabic = nullptr, const std::string& attrs = "",
                  const std::string& more = "") {
  std::string l = "<lyric" + attrs + ">";
  if (syllabic != nullptr) l += std::string("<syllabic>") + syllabic + "</syllabic>";
  return l + "<text>" + text + "</text>" + more + "</lyric>";
}

TEST_F(ImportSpansXml, LyricsBecomeTheSungStavesSyllablesInTheProgramsSyntax) {
  ASSERT_TRUE(Import({N("C", 5, 2, Lyric("Hal", "begin")) + N("D", 5, 2, Lyric("le", "middle")) +
                          N("E", 5, 2, Lyric("lu", "middle")) + N("F", 5, 2, Lyric("jah", "end", "", "<end-line/>")),
                      N("C", 5, 2, Lyric("a b")) + N("D", 5, 2, Lyric("well-known", "single")) +
                          N("E", 5, 2, Lyric("_", "middle")) + N("F", 5, 2, Lyric("x", "end"))}));
  PorteeHandle staff = Staff(0);
  EXPECT_EQ((*staff)->lyricsFlag, 1);
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, 0, 0, nullptr)), "Hal-le-lu-jah\r ");
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, 1, 0, nullptr)), "a^b well=known -x ");
  EXPECT_EQ(XMLLyricSyntax("le", "middle", false, true), "le-\r\r");
  // A note without a syllable keeps its place in the line.
  TearDown();
  SetUp();
  ASSERT_TRUE(Import({N("C", 5, 2, Lyric("sing", "begin")) + N("D", 5, 2) + N("E", 5, 2, Lyric("ing", "end")) +
                      N("F", 5, 2) + N("G", 5, 8)}));
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(Staff(0), BlocTexteParoles, 0, 0, nullptr)), "sing--ing ");
  staff = Staff(0);
  EXPECT_EQ(XMLLyricSyntax(" - ", "middle", false, false), "-");
  EXPECT_EQ(GetSousRecordPortee(staff, 1)->alignement, 1);
}

// The file's lyric format becomes the staff's lyric style; without a format the staff keeps its own.
TEST_F(ImportSpansXml, TheLyricsTakeTheFormatTheFileGives) {
  ASSERT_TRUE(Import({N("C", 5, 2, "<lyric color=\"#FF0000\"><text font-family=\"Foo, sans-serif\" font-size=\"14.5\" "
                                   "font-weight=\"bold\">la</text></lyric>") +
                      N("D", 5, 2, Lyric("li")) + N("E", 5, 4)}));
  const StyleTexte& s = GetSousRecordPortee(Staff(0), 1)->style;
  EXPECT_EQ(s.font, 13);
  EXPECT_EQ(s.size, 14);
  EXPECT_EQ(s.face, 1);
  EXPECT_EQ(std::make_tuple(s.red, s.green, s.blue), std::make_tuple(65535, 0, 0));
  // Without a format the sung staff keeps its own style, not the 8 points of an empty lyric font.
  TearDown();
  SetUp();
  ASSERT_TRUE(Import({N("C", 5, 2, Lyric("la")) + N("D", 5, 6)}));
  EXPECT_NE(GetSousRecordPortee(Staff(0), 1)->style.size, 8);
  EXPECT_EQ(GetSousRecordPortee(Staff(0), 1)->style.red, 0);
}

// A part long enough for its elements to be given back before the lyrics are placed keeps
// every verse's syllables, the first syllable's format and the first justification given.
TEST_F(ImportSpansXml, ALongPartKeepsItsLyricsOnceItsElementsAreGivenBack) {
  std::vector<std::string> mesures;
  for (int m = 0; m < 80; ++m) {
    std::string mesure;
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(m * 4 + i);
      std::string paroles = m == 0 && i == 0 ? "<lyric number=\"1\" default-y=\"-80\"><syllabic>begin</syllabic>"
                                               "<text font-size=\"14.5\" color=\"#FF0000\">w0</text></lyric>"
                                             : Lyric(("w" + n).c_str(), i == 0 ? "begin" : i == 3 ? "end" : "middle",
                                                     std::string(" number=\"1\" default-y=\"-80\"") +
                                                         (m == 40 && i == 0 ? " justify=\"left\"" : ""));
      paroles += Lyric(("v" + n).c_str(), "single", " number=\"2\" default-y=\"-100\"");
      mesure += N("C", 5, 2, paroles);
    }
    mesures.push_back(mesure);
  }
  ASSERT_TRUE(Import(mesures));
  PorteeHandle staff = Staff(0);
  for (int m : {0, 41, 79}) {
    SCOPED_TRACE(m);
    const std::string k = std::to_string(m * 4);
    std::string v1 = "w" + k, v2;
    for (int i = 1; i < 4; ++i) v1 += "-w" + std::to_string(m * 4 + i);
    for (int i = 0; i < 4; ++i) v2 += "v" + std::to_string(m * 4 + i) + " ";
    EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, static_cast<int16_t>(m), 0, nullptr)),
                 (v1 + " ").c_str());
    EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, static_cast<int16_t>(m), 1, nullptr)),
                 v2.c_str());
  }
  const LigneTextePortee* ligne = GetSousRecordPortee(staff, 1);
  EXPECT_EQ(ligne->style.size, 14);
  EXPECT_EQ(std::make_tuple(ligne->style.red, ligne->style.green, ligne->style.blue), std::make_tuple(65535, 0, 0));
  EXPECT_EQ(ligne->alignement, 0);
}

TEST_F(ImportSpansXml, VersesFindTheirLinesByNumberAndHeight) {
  const auto verse = [](const char* t, int number, int y) {
    return Lyric(t, nullptr, " number=\"" + std::to_string(number) + "\" default-y=\"" + std::to_string(y) + "\"" +
                                 (number == 2 ? " justify=\"left\"" : ""));
  };
  // Verses are sung over the passes of a repeat.
  ASSERT_TRUE(Import({"<barline location=\"left\"><repeat direction=\"forward\"/></barline>" +
                      N("C", 5, 4, verse("one", 1, -80) + verse("two", 2, -100)) +
                      N("D", 5, 4, verse("three", 1, -80) + verse("five", 5, -80)) +
                      "<barline location=\"right\"><repeat direction=\"backward\"/></barline>"}));
  PorteeHandle staff = Staff(0);
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, 0, 0, nullptr)), "one three ");
  // The fifth verse at the first verse's height goes to the first line free at its note.
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, 0, 1, nullptr)), "two five ");
  EXPECT_EQ(GetSousRecordPortee(staff, 1)->alignement, 0);
}

// A file that lays out its systems keeps the lyric line where its lowest verse stands: 3.5
// points a staff space under the base line, from four spaces below the top line.
TEST_F(ImportSpansXml, TheLowestVersesHeightPlacesTheLyricLine) {
  const std::string systemes = "<print><system-layout><system-distance>100</system-distance></system-layout></print>";
  const auto verse = [](const char* t, int number, const char* y) {
    return Lyric(t, nullptr, std::string(" number=\"") + std::to_string(number) + "\"" + (y ? std::string(" default-y=\"") + y + "\"" : ""));
  };
  struct Cas {
    const char *y1, *y2;
    int sous;  // points under the base line; -1 the sung staff's own place
  } cas[] = {{"-80", nullptr, 14}, {"-80", "-100", 21}, {"-60", nullptr, 7}, {nullptr, nullptr, -1}};
  int propre = -1;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.y1 ? c.y1 : "none");
    TearDown();
    SetUp();
    std::string note = verse("la", 1, c.y1);
    if (c.y2 != nullptr) note += verse("lo", 2, c.y2);
    ASSERT_TRUE(Import({systemes + N("C", 5, 4, note) + N("D", 5, 4, verse("li", 1, c.y1))}));
    PorteeHandle staff = Staff(0);
    ASSERT_EQ((*staff)->lyricsFlag, 1);
    const int ecart = (*staff)->fichier.LyricsYPosition - (*staff)->baseLine;
    if (c.sous >= 0) EXPECT_EQ(ecart, c.sous);
    else propre = ecart;
  }
  // Without a height the sung staff's own place, two spaces under the base line.
  EXPECT_EQ(propre, 12);
}

std::string Direction(const std::string& types, const std::string& more = "") {
  return "<direction><direction-type>" + types + "</direction-type>" + more + "</direction>";
}

TEST_F(ImportSpansXml, DynamicsBecomeMarksOfTheirKindOrSpelledTexts) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"<f/><p/>", 13, ""}, {"<other-dynamics>sfzp</other-dynamics>", 7, ""}, {"<p/><f/>", 7, "$p$f"},
      {"<ppp/>", 3, ""},    {"<rfz/>", 33, ""},                                 {"<sfp/>", 25, ""},
  };
  for (const auto& [names, kind, text] : cases) {
    SCOPED_TRACE(names);
    TearDown();
    SetUp();
    ASSERT_TRUE(Import({Direction(std::string("<dynamics>") + names + "</dynamics>") + N("C", 5, 8)}));
    PorteeHandle staff = Staff(0);
    ASSERT_EQ(NbNuances(staff), 1);
    const NuanceRecord* m = GetNuance(staff, 0);
    EXPECT_EQ(m->Type, kind);
    EXPECT_STREQ(TitreNuance(m), text);
    EXPECT_EQ(m->IsPlayed, 1);
    EXPECT_EQ(m->IsPrinted, 1);
    EXPECT_EQ(m->ValeurNuance32, 0x3FFFFFFF);
    EXPECT_EQ(m->AreaRight - m->AreaLeft, 20160);
  }
  // A dynamics of a note's notations stands at the note.
  TearDown();
  SetUp();
  ASSERT_TRUE(Import({N("C", 5, 4) + N("D", 5, 4, "<notations><dynamics><mf/></dynamics></notations>")}));
  ASSERT_EQ(NbNuances(Staff(0)), 1);
  EXPECT_EQ(GetNuance(Staff(0), 0)->Type, 7);
  EXPECT_EQ(GetNuance(Staff(0), 0)->AreaLeft, 2 * Q);
}

// A dynamics' relative-x moves it by 0.6 times the staff's scale, its height in millimetres over
// 5.08: 40 tenths are 6 mm at the reader's 0.15 mm a tenth without scaling and 7 mm at 7 mm for
// 40 tenths (before, the height in tenths was taken for millimetres: a shift of 47 in both).
TEST_F(ImportSpansXml, ADynamicsShiftFollowsTheStaffsHeightInMillimetres) {
  const std::pair<const char*, int> cases[] = {
      {"", 7}, {"<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling></defaults>", 8}};
  for (const auto& [defaults, shift] : cases) {
    SCOPED_TRACE(defaults);
    TearDown();
    SetUp();
    const std::string t = std::string("<score-partwise>") + defaults +
                          "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                          "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions></attributes>" +
                          Direction("<dynamics relative-x=\"10\"><f/></dynamics>") + N("C", 5, 8) +
                          "</measure></part></score-partwise>";
    ASSERT_TRUE(ImportMusicXML(doc, t.data(), t.size()));
    ASSERT_EQ(NbNuances(Staff(0)), 1);
    EXPECT_EQ(GetNuance(Staff(0), 0)->LeftPixelOffset, shift);
    EXPECT_EQ(GetNuance(Staff(0), 0)->RightPixelOffset, shift);
  }
}

TEST_F(ImportSpansXml, WedgesSpanFromStartToStopWithTheLevelInForce) {
  ASSERT_TRUE(Import({Direction("<dynamics><mf/></dynamics>") + Direction("<wedge type=\"crescendo\" number=\"1\"/>") +
                          N("C", 5, 4) + Direction("<wedge type=\"stop\" number=\"1\"/>") +
                          Direction("<wedge type=\"diminuendo\"/>") + N("D", 5, 4),
                      Direction("<wedge type=\"stop\" number=\"2\"/>") + N("E", 5, 4) +
                          Direction("<wedge type=\"stop\"/>") + N("F", 5, 4)}));
  PorteeHandle staff = Staff(0);
  std::vector<const NuanceRecord*> coins;
  for (int32_t k = 0; k < NbNuances(staff); ++k)
    if (GetNuance(staff, k)->Type <= 2) coins.push_back(GetNuance(staff, k));
  ASSERT_EQ(coins.size(), 2u);
  const int v = NiveauTypeNuance(7);
  EXPECT_EQ(coins[0]->Type, 1);
  EXPECT_EQ(coins[0]->AreaLeft, 0);
  EXPECT_EQ(coins[0]->AreaRight, 2 * Q);
  EXPECT_EQ(coins[0]->StartValue, v);
  EXPECT_EQ(coins[0]->EndValue, static_cast<int>(v * 1.25));
  EXPECT_EQ(coins[1]->Type, 2);
  EXPECT_EQ(coins[1]->AreaLeft, 2 * Q);
  EXPECT_EQ(coins[1]->AreaRight, 4 * Q + 2 * Q);
  EXPECT_TRUE(Warned("Wedge inconsistency"));
}

// A stop closes the latest open wedge of its staff and number, whatever other staves' wedges
// open and close between.
TEST_F(ImportSpansXml, AWedgeStopClosesTheLatestOfItsStaffAmongOtherStaves) {
  const std::string bas = "<staff>2</staff>", retour = "<backup><duration>8</duration></backup>";
  ASSERT_TRUE(Import({Direction("<wedge type=\"diminuendo\"/>", bas) + Direction("<wedge type=\"crescendo\" number=\"1\"/>") +
                          N("C", 5, 2) + Direction("<wedge type=\"diminuendo\" number=\"1\"/>") + N("D", 5, 2) +
                          Direction("<wedge type=\"stop\"/>", bas) + N("E", 5, 2) +
                          Direction("<wedge type=\"stop\" number=\"1\"/>") + N("F", 5, 2) + retour + N("C", 3, 8, "", 2),
                      N("G", 5, 2) + Direction("<wedge type=\"stop\" number=\"1\"/>") + N("A", 5, 6) + retour +
                          N("C", 3, 8, "", 2)},
                     2));
  auto coins = [](PorteeHandle staff) {
    std::vector<std::tuple<int, int32_t, int32_t>> v;
    for (int32_t k = 0; k < NbNuances(staff); ++k)
      if (GetNuance(staff, k)->Type <= 2) v.emplace_back(GetNuance(staff, k)->Type, GetNuance(staff, k)->AreaLeft, GetNuance(staff, k)->AreaRight);
    std::sort(v.begin(), v.end());
    return v;
  };
  using C = std::vector<std::tuple<int, int32_t, int32_t>>;
  EXPECT_EQ(coins(Staff(0)), (C{{1, 0, 5 * Q}, {2, Q, 3 * Q}}));
  EXPECT_EQ(coins(Staff(1)), (C{{2, 0, 2 * Q}}));
  EXPECT_FALSE(Warned("Wedge inconsistency"));
}

// A hairpin opens as one placed by hand (12 points on a staff of 6-point spaces) or by its
// spread (0.6 point a tenth), and stands on its line as the dynamic beside it does (below the
// staff it stays over the lyrics under the dynamics), after a dynamic that starts with it.
TEST_F(ImportSpansXml, AHairpinOpensByItsSpreadAndFollowsTheDynamicOnItsLine) {
  const std::string dessous = " placement=\"below\"";
  const std::tuple<std::string, int> cases[] = {{"", 12}, {" spread=\"15\"", 9}, {" spread=\"30\"", 18}};
  for (const auto& [spread, ouverture] : cases) {
    SCOPED_TRACE(spread);
    TearDown();
    SetUp();
    ASSERT_TRUE(Import({"<direction" + dessous + "><direction-type><dynamics><f/></dynamics></direction-type></direction>" +
                        "<direction" + dessous + "><direction-type><wedge type=\"crescendo\"" + spread +
                        "/></direction-type></direction>" + N("C", 5, 8) +
                        "<direction" + dessous + "><direction-type><wedge type=\"stop\"/></direction-type></direction>"}));
    PorteeHandle staff = Staff(0);
    ASSERT_EQ((*staff)->lineSpacing, 6);
    const NuanceRecord *f = nullptr, *coin = nullptr;
    for (int32_t k = 0; k < NbNuances(staff); ++k) (GetNuance(staff, k)->Type == 1 ? coin : f) = GetNuance(staff, k);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->AreaBottom - coin->AreaTop, ouverture);
    EXPECT_NEAR((coin->AreaTop + coin->AreaBottom) / 2.0, (f->AreaTop + f->AreaBottom) / 2.0, 0.5);
    // Below the staff's bottom line (the base line), clear of it.
    EXPECT_GT(coin->AreaTop, 6);
    // It begins after the f that starts with it.
    EXPECT_GE(coin->LeftPixelOffset, LargeurGlyphesNuance(staff, 8) + 2);
  }
  // Alone, it begins at its tick.
  TearDown();
  SetUp();
  ASSERT_TRUE(Import({Direction("<wedge type=\"diminuendo\"/>") + N("C", 5, 8) + Direction("<wedge type=\"stop\"/>")}));
  ASSERT_EQ(NbNuances(Staff(0)), 1);
  EXPECT_EQ(GetNuance(Staff(0), 0)->LeftPixelOffset, 0);
}

// Each wedge starts at the level in force where it begins, including dynamics and wedges
// read after an earlier wedge of the staff had taken its own.
TEST_F(ImportSpansXml, EachWedgeStartsAtTheLevelInForceAtItsStart) {
  const std::string cresc = Direction("<wedge type=\"crescendo\"/>"), dim = Direction("<wedge type=\"diminuendo\"/>"),
                    stop = Direction("<wedge type=\"stop\"/>");
  ASSERT_TRUE(Import({Direction("<dynamics><p/></dynamics>") + N("C", 5, 4) + cresc + N("D", 5, 4) + stop,
                      Direction("<dynamics><ff/></dynamics>") + N("E", 5, 4) + dim + N("F", 5, 4) + stop,
                      cresc + N("G", 5, 4) + stop + N("A", 5, 4)}));
  PorteeHandle staff = Staff(0);
  std::vector<const NuanceRecord*> marques, coins;
  for (int32_t k = 0; k < NbNuances(staff); ++k)
    (GetNuance(staff, k)->Type <= 2 ? coins : marques).push_back(GetNuance(staff, k));
  ASSERT_EQ(marques.size(), 2u);
  ASSERT_EQ(coins.size(), 3u);
  EXPECT_NE(marques[0]->StartValue, marques[1]->StartValue);
  EXPECT_EQ(coins[0]->StartValue, marques[0]->StartValue);
  EXPECT_EQ(coins[1]->StartValue, marques[1]->StartValue);
  // The third starts after the second wedge, whose level in force is where it leads.
  const int niveau = CategorieNuance(coins[1]->Type) == 2 ? coins[1]->EndValue : coins[1]->StartValue;
  EXPECT_EQ(coins[2]->StartValue, niveau);
  for (const NuanceRecord* c : coins) EXPECT_EQ(c->StartValue, NiveauNuanceAuTemps(staff, c->AreaLeft - 1));
}

// A dynamic read after a later one (that one is moved on by its offset) still gives the
// level in force after it.
TEST_F(ImportSpansXml, AWedgeTakesTheLevelOfADynamicReadAfterALaterOne) {
  ASSERT_TRUE(Import({Direction("<dynamics><p/></dynamics>") + N("C", 5, 1) +
                      Direction("<dynamics><ff/></dynamics>", "<offset>3</offset>") + N("D", 5, 1) +
                      Direction("<dynamics><mf/></dynamics>") + N("E", 5, 1) + Direction("<wedge type=\"crescendo\"/>") +
                      N("F", 5, 1) + N("G", 5, 4) + Direction("<wedge type=\"stop\"/>")}));
  PorteeHandle staff = Staff(0);
  std::map<int32_t, const NuanceRecord*> marques;  // by their start
  const NuanceRecord* coin = nullptr;
  for (int32_t k = 0; k < NbNuances(staff); ++k) {
    const NuanceRecord* m = GetNuance(staff, k);
    if (m->Type <= 2) coin = m;
    else marques[m->AreaLeft] = m;
  }
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->AreaLeft, 3 * Q / 2);
  ASSERT_EQ(marques.size(), 3u);
  ASSERT_EQ(marques.count(Q), 1u);
  ASSERT_EQ(marques.count(2 * Q), 1u);
  EXPECT_NE(marques[0]->StartValue, marques[Q]->StartValue);
  EXPECT_EQ(coin->StartValue, marques[Q]->StartValue);
}

TEST_F(ImportSpansXml, OctaveShiftsMoveTheNotesUnderThemAndPedalsMark) {
  struct Case {
    const char* start;
    int kind, semitones;
  };
  const Case cases[] = {{"<octave-shift type=\"down\" size=\"8\"/>", 18, -12},
                        {"<octave-shift type=\"down\" size=\"15\"/>", 20, -24},
                        {"<octave-shift type=\"up\" size=\"8\"/>", 19, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TearDown();
    SetUp();
    ASSERT_TRUE(Import({Direction(c.start) + N("C", 6, 1) + N("D", 6, 1) + N("E", 6, 1) + N("F", 6, 1) +
                        Direction("<octave-shift type=\"stop\" size=\"8\"/>") + N("G", 6, 4)}));
    PorteeHandle staff = Staff(0);
    ASSERT_EQ(NbNuances(staff), 1);
    EXPECT_EQ(GetNuance(staff, 0)->Type, c.kind);
    const int pitches[] = {84, 86, 88, 89};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Ev(staff)[At(0, k * Q / 2)].pitch, pitches[k] + c.semitones) << k;
    EXPECT_EQ(Ev(staff)[At(0, 2 * Q)].pitch, 91);
  }
  TearDown();
  SetUp();
  ASSERT_TRUE(Import({Direction("<pedal type=\"start\"/>") + N("C", 3, 4) + Direction("<pedal type=\"change\"/>") +
                      N("D", 3, 4) + Direction("<octave-shift type=\"stop\"/>")}));
  ASSERT_EQ(NbNuances(Staff(0)), 2);
  EXPECT_EQ(GetNuance(Staff(0), 0)->Type, 23);
  EXPECT_EQ(GetNuance(Staff(0), 1)->Type, 24);
  EXPECT_TRUE(Warned("Octave-shift inconsistency"));
}

// An octave line the file does not place stands above the staff and the notes under it (it
// landed on the top line); one with a default-y keeps the file's height.
TEST_F(ImportSpansXml, AnUnplacedOctaveLineStandsClearOfTheStaffAndItsNotes) {
  struct Case {
    const char* start;
    const char* high;  // the highest note, before the shift
    int octave;
    double bottomAtMost, topExactly;  // line spacings from the base line; topExactly 99: not fixed
  };
  const Case cases[] = {
      {"<octave-shift type=\"down\" size=\"8\"/>", "F", 6, -5.0, 99},          // top line: clear of the staff
      {"<octave-shift type=\"down\" size=\"8\"/>", "C", 7, -6.5, 99},          // two ledger lines
      {"<octave-shift type=\"down\" size=\"8\" default-y=\"-20\"/>", "C", 7, 99, 0},  // the file's place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + c.high);
    TearDown();
    SetUp();
    const std::string start = "<direction placement=\"above\"><direction-type>" + std::string(c.start) +
                              "</direction-type></direction>";
    ASSERT_TRUE(Import({start + N("C", 6, 1) + N("D", 6, 1) + N(c.high, c.octave, 1) + N("E", 6, 1) +
                        Direction("<octave-shift type=\"stop\" size=\"8\"/>") + N("G", 5, 4)}));
    PorteeHandle staff = Staff(0);
    ASSERT_EQ(NbNuances(staff), 1);
    const NuanceRecord* m = GetNuance(staff, 0);
    const double sp = (*staff)->lineSpacing;
    EXPECT_NEAR(m->AreaBottom - m->AreaTop, 1.25 * sp, 1.0) << "its height is kept";
    if (c.topExactly != 99) {
      EXPECT_EQ(m->AreaTop, std::lround(c.topExactly * sp));
    } else {
      EXPECT_LE(m->AreaBottom, c.bottomAtMost * sp + 1);
      EXPECT_LT(m->AreaTop, -4 * sp) << "above the top line";
    }
  }
}

// Among other marks an unplaced octave line still stands above the staff, and an unplaced
// dynamic or hairpin under a low note with its stem down goes under the stem; a placed one
// stays.
TEST_F(ImportSpansXml, UnplacedMarksAmongOthersStandClearOfTheNotes) {
  const std::string below = "<direction placement=\"below\"><direction-type>";
  const std::string fin = "</direction-type></direction>";
  // The line closes after the marks within it: the list, kept in time order, moves it first.
  ASSERT_TRUE(Import({"<direction placement=\"above\"><direction-type><octave-shift type=\"down\" size=\"8\"/>" +
                          fin + N("F", 6, 2) + below + "<dynamics><mf/></dynamics>" + fin + below +
                          "<wedge type=\"crescendo\"/>" + fin + N("G", 6, 2) + below + "<wedge type=\"stop\"/>" + fin +
                          below + "<dynamics><f/></dynamics>" + fin + N("E", 6, 4),
                      Direction("<octave-shift type=\"stop\" size=\"8\"/>") + below + "<dynamics><p/></dynamics>" +
                          fin + below + "<wedge type=\"diminuendo\"/>" + fin + N("E", 4, 2, "<stem>down</stem>") + below +
                          "<wedge type=\"stop\"/>" + fin + below + "<dynamics default-y=\"-20\"><pp/></dynamics>" + fin +
                          N("E", 4, 2, "<stem>down</stem>")}));
  PorteeHandle staff = Staff(0);
  const double sp = (*staff)->lineSpacing;
  const NuanceRecord *octave = nullptr, *p = nullptr, *pp = nullptr, *dim = nullptr;
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    const NuanceRecord* m = GetNuance(staff, i);
    if (m->Type == 18) octave = m;
    if (m->Type == 2) dim = m;
    if (m->Type == 5) p = m;
    if (m->Type == 4) pp = m;
  }
  ASSERT_NE(octave, nullptr);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(pp, nullptr);
  ASSERT_NE(dim, nullptr);
  EXPECT_LT(octave->AreaTop, -4 * sp) << "above the top line";
  EXPECT_LE(octave->AreaBottom, -5 * sp + 1);
  // E4 stands on the bottom line; its stem reaches three spaces and a half under it.
  EXPECT_GE(p->AreaTop, std::lround(3.5 * sp)) << "on the stem";
  EXPECT_NEAR(p->AreaBottom - p->AreaTop, 2 * sp, 1.0) << "its height is kept";
  EXPECT_GE(dim->AreaTop, std::lround(3.5 * sp)) << "the hairpin on the stem";
  EXPECT_EQ(pp->AreaTop, std::lround((-2.0 - 1.0 + 4.0 - 2.0) * sp)) << "the file's place";
}

TEST_F(ImportSpansXml, WordsBecomeStaffTextsAndWordsWithATempoPartOfTheMark) {
  ASSERT_TRUE(Import({Direction("<words font-size=\"14\" font-weight=\"bold\">dolce</words>") + N("C", 5, 4) +
                      Direction("<words>Allegro</words>", "<sound tempo=\"120\"/>") + N("D", 5, 4)}));
  PorteeHandle staff = Staff(0);
  int textes = 0;
  for (int16_t k = 0; k < (*staff)->textBlockCount; ++k) {
    const BlocTexte* b = GetBlocTexte(staff, k);
    if (b->type != 0) continue;
    ++textes;
    EXPECT_EQ(b->debut, 0);
    EXPECT_EQ(b->style.size, 14);
    EXPECT_TRUE(b->style.face & 1);
  }
  EXPECT_EQ(textes, 1);
  ASSERT_EQ(NbNuances(staff), 1);
  EXPECT_STREQ(TitreNuance(GetNuance(staff, 0)), "Allegro ");
}

// Words stand above or below the staff as placed, and show in a document whose general view
// listed the staff it had before the import.
TEST_F(ImportSpansXml, WordsShowAboveOrBelowTheStaffAsPlaced) {
  CreePorteeAvecClef(doc->currentScore, TypePorteeNotation, ClefSol, false);
  ConstruitEntreesPorteesVue(doc, -1);
  ASSERT_EQ(NbEntreesPorteesVue(&doc->generalView), 1);
  ASSERT_TRUE(Import({"<direction placement=\"above\"><direction-type><words>Allegro</words></direction-type></direction>" +
                          N("C", 5, 4) +
                          "<direction placement=\"below\"><direction-type><words default-y=\"-70\">dolce</words>"
                          "</direction-type></direction>" +
                          N("D", 5, 4),
                      N("E", 5, 8)},
                     2));
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(IsIdVueVisible(doc, (*score)->staves[i], -2, true));
  }
  PorteeHandle staff = Staff(0);
  std::vector<int32_t> baselines;
  for (int16_t k = 0; k < (*staff)->textBlockCount; ++k) {
    const BlocTexte* b = GetBlocTexte(staff, k);
    if (b->type != 0) continue;
    EXPECT_TRUE(IsIdVueVisible(doc, staff, b->vue, true));
    baselines.push_back(b->bas - 4);  // the block holds the ascent and a margin of 4
  }
  ASSERT_EQ(baselines.size(), 2u);
  // Above: on the top line; below: 7 spaces under it (default-y -70), 9 spaces lower.
  EXPECT_EQ(baselines[1] - baselines[0], 9 * (*staff)->lineSpacing);
}

TEST_F(ImportSpansXml, ThePagesPaperAndMarginsBecomeTheDocumentsPageFormat) {
  // Tenths of 0.15 mm: 1400 x 1980 is 210 x 297 mm, 133.33 is 20 mm.
  const std::string defaults =
      "<defaults><scaling><millimeters>6</millimeters><tenths>40</tenths></scaling><page-layout>"
      "<page-height>1980</page-height><page-width>1400</page-width><page-margins type=\"both\">"
      "<left-margin>133.3334</left-margin><right-margin>133.3334</right-margin><top-margin>133.3334</top-margin>"
      "<bottom-margin>133.3334</bottom-margin></page-margins></page-layout></defaults>";
  const auto score = [&](const std::string& head, const std::string& prints) {
    std::string t = "<score-partwise>" + head +
                    "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">";
    for (int m = 1; m <= 6; ++m) {
      t += "<measure number=\"" + std::to_string(m) + "\">";
      if (m == 1) t += "<attributes><divisions>1</divisions></attributes>";
      if (m == 3 || m == 5) t += prints;
      t += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration></note></measure>";
    }
    return t + "</part></score-partwise>";
  };
  const std::string a = score(defaults, "<print new-page=\"yes\"/>");
  ASSERT_TRUE(ImportMusicXML(doc, a.data(), a.size()));
  EXPECT_NE(doc->fichier.PaperMode, 0);
  const Rect& r = doc->fichier.paper[0];
  EXPECT_EQ(std::make_tuple(r.left, r.top, r.right, r.bottom), std::make_tuple(0, 0, 595, 841));
  const ReglagesPageDocument* p = GetReglagesPageDocument(doc);
  EXPECT_EQ(std::make_tuple(p->LeftMargin, p->TopMargin, p->RightMargin, p->BottomMargin),
            std::make_tuple(200, 200, 200, 200));
  // Without a layout: the default A4 with 5 mm margins.
  TearDown();
  SetUp();
  const std::string b = score("", "");
  ASSERT_TRUE(ImportMusicXML(doc, b.data(), b.size()));
  EXPECT_NE(doc->fichier.PaperMode, 0);
  EXPECT_EQ(doc->fichier.paper[0].right, 595);
  EXPECT_EQ(doc->fichier.paper[0].bottom, 841);
  EXPECT_EQ(GetReglagesPageDocument(doc)->LeftMargin, 50);
}

TEST_F(ImportSpansXml, CreditsBecomePageTextsAndTheFirstPagesTitlesTheDocumentsHeaders) {
  const std::string t =
      "<score-partwise><work><work-title>Sonata</work-title></work><defaults><scaling><millimeters>6</millimeters>"
      "<tenths>40</tenths></scaling><page-layout><page-height>1980</page-height><page-width>1400</page-width>"
      "</page-layout></defaults>"
      "<credit page=\"1\"><credit-type>title</credit-type><credit-words default-x=\"700\" default-y=\"1800\" "
      "justify=\"center\" valign=\"top\" font-size=\"24\">Sonata</credit-words></credit>"
      "<credit page=\"1\"><credit-type>composer</credit-type><credit-words default-x=\"1300\" default-y=\"1700\" "
      "justify=\"right\">A. Composer</credit-words></credit>"
      "<credit page=\"2\"><credit-type>composer</credit-type><credit-words default-x=\"100\" default-y=\"100\">"
      "A. Composer</credit-words></credit>"
      "<credit><credit-words default-x=\"700\" default-y=\"1000\" justify=\"center\" valign=\"bottom\">Sonata"
      "</credit-words></credit>"
      "<credit page=\"1\"><credit-words default-x=\"100\" default-y=\"900\" font-family=\"serif\">One </credit-words>"
      "<credit-words font-family=\"sans-serif\">two </credit-words><credit-words font-weight=\"bold\">three"
      "</credit-words></credit>"
      "<credit page=\"1\"><credit-words></credit-words><credit-words/></credit>"
      "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">"
      "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><note><pitch><step>C</step>"
      "<octave>5</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(ImportMusicXML(doc, t.data(), t.size()));
  EXPECT_STREQ(doc->fichier.titles[0].text, "Sonata");
  EXPECT_STREQ(doc->fichier.titles[1].text, "A. Composer");
  // Left on the pages: the second page's composer and the three-run text; the untyped credit
  // equal to the title became the title too.
  PartitionHandle score = doc->currentScore;
  std::vector<const ObjetGraphiquePage*> textes;
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i)
    if (GetObjetGraphique(score, i)->kind == 0) textes.push_back(GetObjetGraphique(score, i));
  ASSERT_EQ(textes.size(), 2u);
  EXPECT_EQ(textes[0]->pageNumber, 1);
  EXPECT_STREQ(textes[0]->name, "composer");
  EXPECT_EQ(textes[1]->pageNumber, 0);
  const char* runs = reinterpret_cast<const char*>(*textes[1]->data);
  EXPECT_STREQ(StyledTextPlainPart(runs), "One two three");
  EXPECT_NE(runs, StyledTextPlainPart(runs));  // a style block leads the text
  // Left-aligned at default-x 100 tenths (15 mm), the top at 297 - 900 x 0.15 = 162 mm.
  EXPECT_EQ(textes[1]->frame.left, 150);
  EXPECT_EQ(textes[1]->frame.top, 1620);
}

// A title and the subtitle under it, both centred: one under the other as in the file, the
// subtitle clear of the title.
TEST_F(ImportSpansXml, TheTitleBlocksKeepTheFilesDistancesAndDoNotOverlap) {
  const std::string t =
      "<score-partwise><defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>"
      "<page-height>1697</page-height><page-width>1200</page-width><page-margins type=\"both\"><left-margin>85"
      "</left-margin><right-margin>85</right-margin><top-margin>85</top-margin><bottom-margin>85</bottom-margin>"
      "</page-margins></page-layout></defaults>"
      "<credit page=\"1\"><credit-type>title</credit-type><credit-words default-x=\"600\" default-y=\"1600\" "
      "justify=\"center\" valign=\"top\" font-size=\"22\">Morning Song</credit-words></credit>"
      "<credit page=\"1\"><credit-type>subtitle</credit-type><credit-words default-x=\"600\" default-y=\"1500\" "
      "justify=\"center\" valign=\"top\" font-size=\"14\">for violin and piano</credit-words></credit>"
      "<credit page=\"1\"><credit-type>composer</credit-type><credit-words default-x=\"1115\" default-y=\"1450\" "
      "justify=\"right\" valign=\"bottom\" font-size=\"11\">Ada Example</credit-words></credit>"
      "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">"
      "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><note><pitch><step>C</step>"
      "<octave>5</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(ImportMusicXML(doc, t.data(), t.size()));
  const TitreDocument* titles = doc->fichier.titles;
  EXPECT_STREQ(titles[0].text, "Morning Song");
  EXPECT_STREQ(StyledTextPlainPart(titles[2].text), "for violin and piano");
  // The title 97 tenths below the file's top, 149 under the top margin: the highest block keeps
  // its own offset (at most 50); the subtitle, 100 file tenths (17.5 mm) lower, stays 175 below it.
  EXPECT_LE(titles[0].layout[1], 50);
  EXPECT_EQ(titles[2].layout[1] - titles[0].layout[1], 175);
  EXPECT_EQ(titles[2].layout[3], titles[2].layout[1]);
  EXPECT_GT(titles[1].layout[1], titles[2].layout[1]);
  // The layout gives the title block 5/4 of its size in height: 27.5 points, 97 tenths.
  EXPECT_GE(titles[2].layout[1] - titles[0].layout[1], 97);
}

TEST_F(ImportSpansXml, LongTextsAreCutAtACharacterBoundary) {
  char out[6];
  XMLCopyUtf8(out, sizeof out, "abcd\xC3\xA9" "f");  // "abcdéf": the é would be split
  EXPECT_STREQ(out, "abcd");
  XMLCopyUtf8(out, sizeof out, "ab\xC3\xA9");
  EXPECT_STREQ(out, "ab\xC3\xA9");
  XMLCopyUtf8(out, sizeof out, "abcdefgh");
  EXPECT_STREQ(out, "abcde");
}

TEST_F(ImportSpansXml, ACreditBoxIsCentredOnItsAnchorAndStandsOnItsBottom) {
  TextStyleRecord st{};
  st.font = 20;
  st.size = 12;
  float x = 100, y = 50, w = 0, h = 0;
  XMLCreditAlign("Sonata", st, 1, 2, &x, &y, &w, &h);
  ASSERT_GT(w, 5.0f);
  ASSERT_GT(h, 2.0f);
  EXPECT_FLOAT_EQ(x + w / 2, 100);
  EXPECT_FLOAT_EQ(y + h, 50);
  x = 100, y = 50;
  XMLCreditAlign("Sonata", st, -1, 0, &x, &y, &w, &h);
  EXPECT_FLOAT_EQ(x + w, 100);
  EXPECT_FLOAT_EQ(y, 50);
}

TEST_F(ImportSpansXml, PackedDataDecodesWithinItsDeclaredSizes) {
  const auto unpack = [](std::vector<uint8_t> in, const char* packing, int32_t size) {
    std::vector<uint8_t> out(static_cast<size_t>(size), 0xEE);
    const bool ok = XMLUnpackData(in.data(), static_cast<int32_t>(in.size()), out.data(), size, packing);
    return std::make_pair(ok, out);
  };
  EXPECT_EQ(unpack({0xFF, 0xFF, 0x05, 0x41, 0x42, 0xFF, 0x00}, "rle1", 7),
            std::make_pair(true, std::vector<uint8_t>{0x41, 0x41, 0x41, 0x41, 0x41, 0x42, 0xFF}));
  // A run never writes past its destination; a trailing marker is itself, marker + count copies the marker.
  EXPECT_EQ(unpack({0x00, 0x00, 0xC8, 0x07}, "RLE1", 3), std::make_pair(true, std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(unpack({0x00, 0x09, 0x00}, "rle1", 3), std::make_pair(true, std::vector<uint8_t>{9, 0, 0xEE}));
  EXPECT_EQ(unpack({0x00, 0x09, 0x00, 0x02}, "rle1", 3), std::make_pair(true, std::vector<uint8_t>{9, 0, 0}));
  EXPECT_EQ(unpack({1, 2, 3}, "Unpacked", 2), std::make_pair(true, std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(unpack({1, 2, 3}, "lzw", 2).first);
  EXPECT_FALSE(XMLUnpackData(nullptr, 0, nullptr, 0, "unpacked"));
  std::vector<uint8_t> texte(300);
  for (size_t i = 0; i < texte.size(); ++i) texte[i] = static_cast<uint8_t>(i % 7);
  Handle z = CompresseBlocLZH(texte.data(), static_cast<int32_t>(texte.size()));
  ASSERT_NE(z, nullptr);
  std::vector<uint8_t> zip(reinterpret_cast<uint8_t*>(*z), reinterpret_cast<uint8_t*>(*z) + IxelGetHandleSize(z));
  IxelDisposeHandle(z);
  const auto [ok, out] = unpack(zip, "zip", 100);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out, std::vector<uint8_t>(texte.begin(), texte.begin() + 100));
  zip.resize(zip.size() / 2);
  EXPECT_FALSE(unpack(zip, "zip", 100).first);
  // Base64: "TWFu" is "Man"; a short text leaves zeros; other characters are skipped.
  Handle b = XMLDecodeBase64("TW\nF=u", 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*b), reinterpret_cast<uint8_t*>(*b) + 5),
            (std::vector<uint8_t>{'M', 'a', 'n', 0, 0}));
  IxelDisposeHandle(b);
  EXPECT_EQ(XMLDecodeBase64("TWFu", kMaxDonneesXML + 1), nullptr);
}

TEST_F(ImportSpansXml, PicturesAndPageGraphicsBecomePageObjects) {
  const std::string t =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<picture page=\"1\" source-width=\"3\" source-height=\"2\" colorbits=\"bitmap\" x-size=\"30\" "
      "y-size=\"20\" default-x=\"100\" default-y=\"1000\" packing=\"unpacked\" packedsize=\"2\">oEA=</picture>"
      "<picture source-width=\"3\" source-height=\"2\" colorbits=\"bitmap\" packing=\"unpacked\" "
      "packedsize=\"900\">oEA=</picture>"
      "<picture source-width=\"100000\" source-height=\"100000\" colorbits=\"rgb\" packing=\"unpacked\" "
      "packedsize=\"2\">oEA=</picture>"
      "<graphic-line page=\"1\" x-start=\"100\" y-start=\"50\" x-end=\"100\" y-end=\"200\" width=\"2\"/>"
      "<graphic-line x-start=\"100\" y-start=\"50\" x-end=\"300\" y-end=\"50\" color=\"#ff0000\"/>"
      "<graphic-line x-start=\"100\" y-start=\"50\" x-end=\"300\" y-end=\"60\"/>"
      "<graphic-frame x-start=\"0\" y-start=\"0\" x-end=\"10\" y-end=\"10\"/>"
      "<graphic-frame mode=\"FILL\" x-start=\"0\" y-start=\"0\" x-end=\"10\" y-end=\"10\"/>"
      "<part id=\"P1\"><measure number=\"1\"><note><rest/><duration>4</duration></note></measure></part>"
      "</score-partwise>";
  ASSERT_TRUE(ImportMusicXML(doc, t.data(), t.size()));
  PartitionHandle score = doc->currentScore;
  std::vector<int> kinds;
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i) kinds.push_back(GetObjetGraphique(score, i)->kind);
  // The pictures whose sizes the text or the limits refuse stay empty picture objects.
  EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 10, 9, 11, 3, 4}));
  const ObjetGraphiquePage* p = GetObjetGraphique(score, 0);
  ASSERT_EQ(p->pictureFormat, 3);
  ASSERT_NE(p->data, nullptr);
  int32_t w = 0, h = 0;
  uint8_t* rgba = DecodeImageFile(*p->data, static_cast<size_t>(IxelGetHandleSize(p->data)), "png", &w, &h);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(3, 2));
  std::vector<int> rouge;
  for (int k = 0; k < 6; ++k) rouge.push_back(rgba[4 * k]);
  std::free(rgba);
  EXPECT_EQ(rouge, (std::vector<int>{0, 255, 0, 255, 0, 255}));
  // 30 x 20 tenths of 0.15 mm at 15 mm from the left.
  EXPECT_EQ(p->frame.left, 150);
  EXPECT_EQ(p->frame.right - p->frame.left, 45);
  EXPECT_EQ(p->frame.bottom - p->frame.top, 30);
  EXPECT_NE(GetObjetGraphique(score, 1)->pictureFormat, 3);
  EXPECT_NE(GetObjetGraphique(score, 2)->pictureFormat, 3);
  const ObjetGraphiquePage* l = GetObjetGraphique(score, 3);
  EXPECT_EQ(l->frame.left, 150);
  EXPECT_EQ(l->frame.right, 150);
  EXPECT_EQ(l->frame.bottom - l->frame.top, -225);  // y grows down the page
  EXPECT_EQ(l->thickness, static_cast<int16_t>(2 * 16 * 0.15f));
}

}  // namespace

namespace {

// One part of 400 measures: two verses on every note, a tie across each bar line, a slur over
// each bar and a grace note before each bar's second note (the lyrics and grace notes are read
// after every part's notes).
std::string PartieRiche(const char* id) {
  std::string t = std::string("<part id=\"") + id + "\">";
  for (int m = 0; m < 400; ++m) {
    t += "<measure number=\"" + std::to_string(m + 1) + "\">";
    if (m == 0) t += "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
    const char* steps[] = {"C", "D", "E", "F"};
    for (int k = 0; k < 4; ++k) {
      std::string more;
      for (int v = 1; v <= 2; ++v)
        more += "<lyric number=\"" + std::to_string(v) + "\" default-y=\"" + std::to_string(-80 - 25 * v) +
                "\"><syllabic>single</syllabic><text>v" + std::to_string(v) + "b" + std::to_string(m) + "n" +
                std::to_string(k) + "</text></lyric>";
      std::string n;
      if (k == 0 && m > 0) n += "<tied type=\"stop\"/>";
      if (k == 0) n += "<slur type=\"start\" number=\"1\"/>";
      if (k == 3) n += "<slur type=\"stop\" number=\"1\"/><tied type=\"start\"/>";
      if (k == 1) t += G("G", 5, "<type>eighth</type>");
      t += N(k == 3 ? "C" : steps[k], 5, 2, "<type>quarter</type><notations>" + n + "</notations>" + more);
    }
    t += "</measure>";
  }
  return t + "</part>";
}

}  // namespace

// A large file's parts are given back as their notes are read: a rich part read after a plain
// one, into the third staff, comes out as the same rich part read first (events, links, grace
// notes, both verses of every bar).
TEST_F(ImportSpansXml, AReadPartGivenBackLeavesTheLaterPartsAndItsLyricsWhole) {
  std::string plain = "<part id=\"P2\">";
  for (int m = 0; m < 400; ++m)
    plain += "<measure number=\"" + std::to_string(m + 1) + "\">" +
             (m == 0 ? "<attributes><divisions>2</divisions></attributes>" : "") + N("A", 4, 8) + "</measure>";
  plain += "</part>";
  std::string t = "<score-partwise><part-list>";
  for (const char* p : {"P1", "P2", "P3"}) t += std::string("<score-part id=\"") + p + "\"><part-name>A</part-name></score-part>";
  t += "</part-list>" + PartieRiche("P1") + plain + PartieRiche("P3") + "</score-partwise>";
  ASSERT_TRUE(ImportMusicXML(doc, t.data(), t.size()));
  ASSERT_EQ((*doc->currentScore)->staffCount, 3);
  auto resume = [&](int s) {
    PorteeHandle staff = Staff(s);
    std::ostringstream o;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord& e = Ev(staff)[i];
      o << GetDebutEvenement(staff, i) << ':' << int{e.pitch} << ':' << e.duration << ':' << int{e.flags};
      if (const ObjetPortee* g = GetObjetSymbole(staff, i))
        for (const Appogiature& a : std::span(AppogiaturesLues(g), kAppogiaturesObjet)) o << (a.used ? "g" : "");
      o << ' ';
    }
    o << '\n';
    for (const Lien& l : Liens(s)) o << std::get<0>(l) << '>' << std::get<2>(l) << ' ';
    o << '\n';
    for (int16_t m = 0; m < 400; ++m)
      for (int16_t v = 0; v < 2; ++v) o << StyledTextPlainPart(GetTextBlockData(staff, BlocTexteParoles, m, v, nullptr)) << '|';
    return o.str();
  };
  const std::string premier = resume(0);
  EXPECT_NE(premier.find("v1b0n0"), std::string::npos);
  EXPECT_NE(premier.find("v2b399n3"), std::string::npos);
  EXPECT_NE(premier.find("g"), std::string::npos);
  EXPECT_EQ(resume(2), premier);
}
