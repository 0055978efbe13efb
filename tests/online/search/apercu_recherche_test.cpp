// The note preview: a match's velocities, one note at a time, a second match only stopping.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/ObservateursShell.h"
#include "engine/ObservateursMoteur.h"
#include "engine/score/EvenementRecord.h"
#include "online/search/ApercuRecherche.h"
#include "support/CaptureMidi.h"

namespace apercu_recherche_test {

struct Note {
  int pitch, velocity, ticks;
  bool operator==(const Note&) const = default;
};

std::vector<Note> Notes() {
  std::vector<Note> out;
  for (int32_t i = 0; i < NbNotesApercu(); i++) {
    const EvenementRecord* e = NoteApercu(i);
    out.push_back({e->pitch, e->velocity, e->duration});
  }
  return out;
}

TEST(ApercuRecherche, MatchSequencesAndSingleNotes) {
  // The score model frees what its records hold through the observers the program installs.
  InstalleObservateursMoteur();
  InstalleObservateursModele();
  testsupport::CaptureMidi capture;
  JoueCorrespondance("3c10fe003e10fe00", 0);
  EXPECT_EQ(Notes(), (std::vector<Note>{{58, 20, 16 * 630}, {60, 64, 16 * 630}}));
  const bool joue = MelodieApercuJoue();
  // A second match while one plays only stops it.
  if (joue) {
    EXPECT_FALSE(JoueCorrespondance("4010", 0));
    EXPECT_FALSE(MelodieApercuJoue());
    EXPECT_EQ(NbNotesApercu(), 2);
  }
  JoueCorrespondance("3c104010", 0);
  EXPECT_EQ(Notes(), (std::vector<Note>{{58, 20, 16 * 630}, {62, 20, 16 * 630}}));
  StoppeApercu();
  // A fade after the match: 20 over the notes left.
  JoueCorrespondance("fe003e10fe0040104210", 0);
  const std::vector<Note> n = Notes();
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n[0].velocity, 64);
  EXPECT_EQ(n[1].velocity, 20);
  EXPECT_EQ(n[2].velocity, 15);
  StoppeApercu();
  JoueNoteApercu(0, 60, 40320);
  JoueNoteApercu(0, 62, 40320);
  EXPECT_EQ(Notes(), (std::vector<Note>{{62, 64, 40320}}));
  LibereLecteurApercu();
  EXPECT_EQ(NbNotesApercu(), 0);
}

}  // namespace apercu_recherche_test
