// Notes added to the selected notes as chords.
#include "engine/pitch/NotesAjoutees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/DictionnaireAccords.h"
#include "engine/language/Messages.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "support/FenetreDefilee.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Runs the added-notes code on staff 0 of a score window. A test writes and selects a chord with
// Accord, may fill the shared settings record with Lignes, calls the function under test, then
// reads the staff back with AuDebut.
class NotesAjoutees : public FenetreDefilee {
 protected:
  // One chord of the given pitches at time t of staff 0, selected alone.
  void Accord(std::vector<int> pitches, int32_t t = 0) {
    for (size_t i = 0; i < pitches.size(); ++i) {
      EvenementRecord r{};
      InitSymbole(&r, pitches[i], 40320);
      // The first pitch creates the event at t and the others join it there. ASSERT_GE returns
      // without a value from the function it stands in, so this helper has to be void.
      if (i == 0)
        ASSERT_GE(InsereSymboleAuTemps(S(0), &r, t, false, true, 0), 0);
      else
        ASSERT_GE(AjouteNoteAuTemps(S(0), &r, t, false), 0);
    }
    Place();
    // The selection ends where the chord does, 40320 after t, so chords written earlier at other
    // times stay out of the next edit.
    SetScoreSelection(doc, 0, t, t + 40320, 0, 0);
  }
  // Pitches of the notes starting at t, sorted so that a comparison doesn't depend on the order of
  // events. Events with a negative pitch are not notes and are left out.
  std::vector<int> AuDebut(int32_t t = 0) {
    std::vector<int> v;
    for (int32_t n = 0; n < (*S(0))->eventCount; ++n) {
      const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*S(0))->events)[n];
      if (e.pitch >= 0 && GetDebutEvenement(S(0), n) == t) v.push_back(e.pitch);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
  void Lignes(int16_t mode, std::vector<LigneNoteAjoutee> rows) {
    ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
    r->mode = mode;
    // Rows not given get interval 0, which adds no note. This also clears what an earlier case
    // left in the shared record.
    for (int j = 0; j < kLignesNotesAjoutees; ++j) r->rows[j] = j < static_cast<int>(rows.size()) ? rows[j] : LigneNoteAjoutee{1, 0};
  }
};

TEST_F(NotesAjoutees, TheFirstSettingsAddTheTriadOfTheKey) {
  Accord({60});
  const ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  // Mode 1 counts intervals in degrees of the key, mode 0 in semitones. Both count the written
  // note as 1, so a row of 5 is a fifth here, and the row of -1 adds nothing.
  EXPECT_EQ(r->mode, 1);
  EXPECT_EQ(r->rows[2].interval, 5);
  EXPECT_EQ(r->rows[3].interval, -1);
  EXPECT_TRUE(AjouteNotesAccord(doc, r->mode, -1, -1, false));
  EXPECT_EQ(AuDebut(), (std::vector<int>{60, 64, 67}));
}

TEST_F(NotesAjoutees, RowsReplaceKeepOrSkipNotes) {
  struct Cas {
    std::vector<int> accord;
    int16_t mode;
    std::vector<LigneNoteAjoutee> rows;
    std::vector<int> attendu;
  } cas[] = {
      // Without a row of interval 1 the written note goes.
      {{60}, 1, {{1, 3}, {1, 5}}, {64, 67}},
      // A chord keeps its lowest note and gets no duplicate.
      {{60, 64}, 1, {{1, 1}, {1, 3}, {1, 5}}, {60, 64, 67}},
      // Below, in degrees: C down a third is A.
      {{60}, 1, {{1, 1}, {0, 3}}, {57, 60}},
      // Semitones stop at 127.
      {{125}, 0, {{1, 1}, {1, 9}}, {125, 127}},
  };
  // Each case gets its own time, four chord lengths after the previous one, so the cases share a
  // staff without mixing.
  int32_t t = 0;
  for (const Cas& c : cas) {
    Accord(c.accord, t);
    Lignes(c.mode, c.rows);
    // In the last case interval 9 is 8 semitones up: 125 + 8 = 133, held to 127. In the second,
    // the third above 60 is the 64 already there, so only 67 is new.
    EXPECT_TRUE(AjouteNotesAccord(doc, c.mode, -1, -1, false));
    EXPECT_EQ(AuDebut(t), c.attendu) << c.accord[0];
    t += 161280;
  }
}

TEST_F(NotesAjoutees, AddedNotesTakeTheReplacedNotesSlotTheTieStartOnlyOnce) {
  Accord({60});
  // The note needs an object of its own before a tag and a link can be written to it.
  ASSERT_GE(GetOuCreeObjetSymbole(S(0), 0), 0);
  std::snprintf(TagObjetEcrit(GetObjetSymbole(S(0), 0)), kTailleTagObjet, "%s", "marque");
  GetObjetSymbole(S(0), 0)->liaison.lienSortant = 5;
  Lignes(1, {{1, 3}, {1, 5}});
  EXPECT_TRUE(AjouteNotesAccord(doc, 1, -1, -1, false));
  ASSERT_EQ(AuDebut(), (std::vector<int>{64, 67}));
  int liens = 0;
  for (int32_t n = 0; n < (*S(0))->eventCount; ++n) {
    const ObjetPortee* o = GetObjetSymbole(S(0), n);
    if (reinterpret_cast<EvenementRecord*>(*(*S(0))->events)[n].pitch < 0) continue;
    ASSERT_NE(o, nullptr) << n;
    EXPECT_STREQ(TagObjet(o), "marque");
    // The tag is repeated on both new notes, but the owner must be each note's own index, not the
    // one copied from the replaced note.
    EXPECT_EQ(o->proprietaire, n);
    liens += o->liaison.lienSortant == 5 ? 1 : 0;
  }
  // Two notes replace one, yet the outgoing link may leave from only one of them.
  EXPECT_EQ(liens, 1);
}

TEST_F(NotesAjoutees, TypeZeroRowsFollowTheInversion) {
  ReglagesNotesAjoutees r{};
  r.chordType = 0;
  struct Cas {
    int16_t inversion;
    LigneNoteAjoutee un, deux;
  } cas[] = {{0, {1, 3}, {1, 5}}, {1, {0, 6}, {0, 4}}, {2, {1, 3}, {0, 4}}};
  // From C, inversion 1 goes down a sixth to E and down a fourth to G, giving E G C. Inversion 2
  // goes up to E and down to G, giving G C E.
  for (const Cas& c : cas) {
    r.inversion = c.inversion;
    LignesDepuisTypeAccord(&r);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.rows[0].interval, 1);
    EXPECT_EQ(r.rows[1].above, c.un.above);
    EXPECT_EQ(r.rows[1].interval, c.un.interval);
    EXPECT_EQ(r.rows[2].above, c.deux.above);
    EXPECT_EQ(r.rows[2].interval, c.deux.interval);
    EXPECT_EQ(r.rows[3].interval, -1);
  }
}


// Finds a type's index by its table name, so the tests don't depend on the table's order. The loop
// stops before NbTypesAccords(), whose name is null and can't go to strcmp. An unknown name gives
// -1.
int16_t TypeNomme(const char* nom) {
  for (int16_t t = 0; t < NbTypesAccords(); ++t)
    if (std::strcmp(GetNomTypeAccord(t), nom) == 0) return t;
  return -1;
}

// Rows from a chord type: semitones from the written note, the inverted notes an octave below
// it unless the chord is built on its own root.
TEST_F(NotesAjoutees, ChordTypeRowsFollowTheChordAndItsInversion) {
  struct Cas {
    const char* type;
    int16_t inversion;
    uint8_t absolute;
    std::vector<LigneNoteAjoutee> rows;
  } cas[] = {
      {"*m", 0, 0, {{1, 1}, {1, 4}, {1, 8}}},
      {"*7", 0, 0, {{1, 1}, {1, 5}, {1, 8}, {1, 11}}},
      {"*7", 1, 0, {{1, 1}, {0, 9}, {0, 6}, {0, 3}}},
      {"*7", 1, 1, {{1, 1}, {1, 4}, {1, 7}, {1, 9}}},
      {"*sus4", 2, 0, {{1, 1}, {1, 6}, {0, 6}}},
  };
  // For "*7" in inversion 1 on 60, the rows go down 8, 5 and 2 semitones to 52, 55 and 58, under
  // the root. With absolute set, the written note is the lowest and the others lie 3, 6 and 8
  // above it.
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.type) + " inversion " + std::to_string(c.inversion) + (c.absolute ? " absolute" : ""));
    ReglagesNotesAjoutees r{};
    r.chordType = TypeNomme(c.type);
    // Rules out both -1, a name not found, and 0, the type whose rows are in degrees.
    ASSERT_GT(r.chordType, 0);
    r.inversion = c.inversion;
    r.absolute = c.absolute;
    LignesDepuisTypeAccord(&r);
    EXPECT_EQ(r.mode, 0);
    for (int j = 0; j < kLignesNotesAjoutees; ++j) {
      const LigneNoteAjoutee attendu = j < static_cast<int>(c.rows.size()) ? c.rows[j] : LigneNoteAjoutee{1, 0};
      EXPECT_EQ(r.rows[j].interval, attendu.interval) << "row " << j;
      // Direction means nothing for a unison or an unused row, so it is compared only above 1.
      if (attendu.interval > 1) {
        EXPECT_EQ(r.rows[j].above, attendu.above) << "row " << j;
      }
    }
  }
}

TEST_F(NotesAjoutees, TypeLabelsNameTheRootBeforeTheType) {
  char t[64];
  NomTypeAccord(60, TypeNomme("*m"), t, sizeof t);
  EXPECT_STREQ(t, "C m");
  NomTypeAccord(62 + 12, TypeNomme("*7"), t, sizeof t);
  EXPECT_STREQ(t, "D 7") << "the root's octave is not named";
  // A root of -1 puts message 744 where the note name would stand.
  NomTypeAccord(-1, TypeNomme("*m"), t, sizeof t);
  EXPECT_EQ(std::string(t), std::string(GetChaineMessage(744)) + " m");
  // Type 0 and the index just past the table have labels of their own, with no root in front.
  NomTypeAccord(60, 0, t, sizeof t);
  EXPECT_STREQ(t, GetChaineMessage(745));
  NomTypeAccord(60, NbTypesAccords(), t, sizeof t);
  EXPECT_STREQ(t, GetChaineMessage(742));
  EXPECT_EQ(GetNomTypeAccord(NbTypesAccords()), nullptr);
  EXPECT_STREQ(GetNomTypeAccord(0), "-");
}

TEST_F(NotesAjoutees, AChordTypeBuildsItsChordOnTheNote) {
  Accord({62});
  EXPECT_FALSE(AjouteNotesTypeAccord(NbTypesAccords(), 0, doc, -1, -1, false)) << "past the table";
  EXPECT_EQ(AuDebut(), (std::vector<int>{62}));
  // A minor seventh chord adds 3, 7 and 10 semitones: 62 gives 65, 69 and 72.
  EXPECT_TRUE(AjouteNotesTypeAccord(TypeNomme("*m7"), 0, doc, -1, -1, false));
  EXPECT_EQ(AuDebut(), (std::vector<int>{62, 65, 69, 72}));
}

// Shared by a test and its menu script: the test sets choix before opening the menu, and the
// script refills the two lists each time.
struct ScriptTypes {
  std::vector<std::string> items;
  std::vector<bool> checked;
  std::string choix;
};

// Plays the user in the popup: records every entry and its tick, then answers the first one whose
// text is choix. Menu items count from 1, so 0 means nothing was chosen.
int16_t RepondTypes(MenuRef menu, void* user) {
  auto* s = static_cast<ScriptTypes*>(user);
  s->items.clear();
  s->checked.clear();
  int16_t answer = 0;
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char t[256];
    GetMenuItemTextUTF8(menu, i, t, sizeof t);
    s->items.push_back(t);
    s->checked.push_back(IsItemChecked(menu, i));
    if (answer == 0 && s->choix == t) answer = i;
  }
  return answer;
}

// The types' popup: labelled on the root with the current one ticked; the "other" entry
// answers past the table; an inversion is stored and answers no type.
TEST_F(NotesAjoutees, TheTypeMenuOffersTypesOtherAndInversions) {
  ScriptTypes script;
  SetPopUpMenuScript(RepondTypes, &script);
  const int16_t mineur = TypeNomme("*m");
  script.choix = "E m";
  EXPECT_EQ(MenuTypeAccord(64, 3, false, false), mineur);
  ASSERT_EQ(script.items.size(), static_cast<size_t>(NbTypesAccords()));
  EXPECT_EQ(script.items[0], GetChaineMessage(745));
  // The lists count from 0 like the types, so entry 3 is the current type passed in.
  EXPECT_TRUE(script.checked[3]);
  script.choix = GetChaineMessage(258);
  EXPECT_EQ(MenuTypeAccord(64, -1, true, false), NbTypesAccords());
  EXPECT_TRUE(script.checked.back()) << "hand-edited rows tick the other entry";
  // The type is stored first, as the rows checked below are those of this type once inverted.
  GetReglagesNotesAjoutees()->chordType = mineur;
  script.choix = GetChaineListe(1027, 6);
  EXPECT_EQ(MenuTypeAccord(64, mineur, true, true), -1);
  EXPECT_EQ(GetRenversementCourant(), 1);
  EXPECT_EQ(GetReglagesNotesAjoutees()->rows[1].above, 0) << "the rows follow the inversion";
  script.choix = "";
  EXPECT_EQ(MenuTypeAccord(64, mineur, true, true), -1);
  SetPopUpMenuScript(nullptr, nullptr);
}

}  // namespace
