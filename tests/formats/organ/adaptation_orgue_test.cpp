// Adapting a score to the organ: the pipe each note gets in exact and octave modes, the staff
// rebuilt of its playable notes at their times, the colouring and its log, the doubled notes of
// two staves and the transposition that suits the organ best.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "formats/organ/FichiersOrgue.h"
#include "support/PartitionGravee.h"

namespace adaptation_orgue_test {

using testsupport::kBlanche;
using testsupport::kCroche;
using testsupport::kNoire;

struct Note {
  int pitch;
  int32_t debut, duree;
  bool operator==(const Note&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Note& n) { return o << "{" << n.pitch << "," << n.debut << "," << n.duree << "}"; }

class AdaptationOrgue : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  DefinitionOrgue garde{};

  void SetUp() override {
    garde = *DefinitionOrgueCourante();
    VideJournalAdaptationOrgue();
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
  }
  void TearDown() override {
    ReprendCalculs(score);
    testsupport::LiberePartitionGravee(doc);
    *DefinitionOrgueCourante() = garde;
  }
  static void Tuyaux(std::initializer_list<int> notes) {
    DefinitionOrgue& d = *DefinitionOrgueCourante();
    InitDefinitionOrgue(&d, false);
    int i = 0;
    for (int n : notes) d.tuyaux[i++].note = static_cast<uint8_t>(n);
  }
  PorteeHandle Portee(const std::vector<testsupport::NoteGravee>& notes, const char* nom = "Flute") {
    PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    EXPECT_NE(s, nullptr);
    testsupport::AjouteNotesGravees(s, notes);
    SetNomPortee(s, nom);
    ReprendCalculs(score);
    return s;
  }
  static std::vector<Note> Notes(PorteeHandle s) {
    std::vector<Note> r;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i];
      if (e.pitch > 0) r.push_back(Note{e.pitch, GetDebutEvenement(s, i), e.duration});
    }
    return r;
  }
  static int32_t Symboles(PorteeHandle s) {
    int32_t n = 0;
    for (int32_t i = 0; i < (*s)->eventCount; ++i)
      if (reinterpret_cast<EvenementRecord*>(*(*s)->events)[i].pitch < -2) ++n;
    return n;
  }
};

TEST_F(AdaptationOrgue, ExactPitchesOrTheNearestPipeOfTheSameName) {
  DefinitionOrgue& d = *DefinitionOrgueCourante();
  Tuyaux({60, 76});  // C4 and E5
  const struct {
    int pitch;
    bool exact;
    int piste;
  } cas[] = {
      {60, true, 0}, {72, true, -1}, {72, false, 0}, {64, false, 1}, {88, false, 1}, {61, false, -1}, {0, false, -1},
  };
  for (const auto& c : cas) EXPECT_EQ(TuyauPourNote(d, c.pitch, c.exact), c.piste) << c.pitch << " " << c.exact;
  // C5 equally near C4 and C6: the one listed first.
  Tuyaux({84, 60});
  EXPECT_EQ(TuyauPourNote(d, 72, false), 0);
  Tuyaux({60, 84});
  EXPECT_EQ(TuyauPourNote(d, 72, false), 0);
  // The exact pitch wins over a nearer octave.
  Tuyaux({71, 72, 60});
  EXPECT_EQ(TuyauPourNote(d, 60, false), 2);
}

TEST_F(AdaptationOrgue, AdaptingRebuildsTheStaffOfItsNotesOnTheirPipesAtTheirTimes) {
  Tuyaux({60, 64, 67});
  // C5 (octave of C4), a rest, D4 (no pipe), E4 with a staccato-like symbol before it, G5.
  PorteeHandle s = Portee({{72, kNoire}, {-1, kNoire}, {62, kCroche}, {-5, 0}, {64, kCroche}, {79, kNoire}});
  ASSERT_EQ(Symboles(s), 1);
  // Exact: C5, D4 and G5 have none; nothing changes while counting.
  EXPECT_EQ(AdaptePorteeOrgue(score, s, false, -1, true), 3);
  EXPECT_EQ(AdaptePorteeOrgue(score, s, false, -1, false), 1);
  EXPECT_EQ(Notes(s).size(), 4u);
  // Octaves allowed: C5 to C4, G5 to G4, the D4 dropped; rests and symbols go.
  EXPECT_EQ(AdaptePorteeOrgue(score, s, true, -1, false), 1);
  const std::vector<Note> attendues = {{60, 0, kNoire}, {64, 2 * kNoire + kCroche, kCroche}, {67, 3 * kNoire, kNoire}};
  EXPECT_EQ(Notes(s), attendues);
  EXPECT_EQ(Symboles(s), 0);
}

TEST_F(AdaptationOrgue, ColouringMarksOnlyTheNotesWithoutPipeAndLogsEach) {
  Tuyaux({60, 64});
  PorteeHandle s = Portee({{60, kNoire}, {62, kNoire}, {64, kNoire}, {66, kNoire}, {62, kBlanche}}, "Organ");
  EXPECT_EQ(AdaptePorteeOrgue(score, s, true, 35, true), 0);
  std::vector<int16_t> couleurs;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    couleurs.push_back(GetCouleurEvenement(reinterpret_cast<EvenementRecord*>(*(*s)->events)[i]));
  EXPECT_EQ(couleurs, (std::vector<int16_t>{0, 35, 0, 35, 35}));
  EXPECT_EQ(Notes(s).size(), 5u);
  const std::string& journal = JournalAdaptationOrgue();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 3);
  EXPECT_NE(journal.find("Organ, measure 1: "), std::string::npos) << journal;
  EXPECT_NE(journal.find("Organ, measure 2: "), std::string::npos) << journal;
}

TEST_F(AdaptationOrgue, DoubledNotesOfTwoStavesAndTheBestTransposition) {
  Tuyaux({60, 62, 64, 65, 67});
  // The second staff holds a C4 that sounds with the first one's, then a D4 after its D4.
  PorteeHandle a = Portee({{60, kBlanche}, {62, kNoire}, {-1, kNoire}}, "Upper");
  PorteeHandle b = Portee({{-1, kNoire}, {60, kNoire}, {-1, kNoire}, {62, kNoire}}, "Lower");
  (void)a;
  (void)b;
  EXPECT_EQ(RapportNotesSuperposees(score), 1);
  const std::string& journal = JournalAdaptationOrgue();
  EXPECT_NE(journal.find("Measure 1: "), std::string::npos) << journal;
  EXPECT_NE(journal.find("Upper and Lower"), std::string::npos) << journal;
  // A tune a whole tone too high: down by 2 every note has a pipe.
  Tuyaux({60, 62, 64, 65, 67});
  PorteeHandle c = Portee({{62, kNoire}, {64, kNoire}, {66, kNoire}, {69, kNoire}});
  int32_t reste = -1;
  EXPECT_EQ(TranspositionOrgue(score, c, true, &reste), -2);
  EXPECT_EQ(reste, 0);
  EXPECT_EQ(AdaptePorteeOrgue(score, c, false, -1, true), 2);
}

}  // namespace adaptation_orgue_test
