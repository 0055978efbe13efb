// Sorting the jukebox's list: each key's order in both directions, the selected entry kept
// selected, and the column kinds that do not sort.
#include "jukebox/TriJukebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "jukebox/ListeJukebox.h"

namespace {

// Fixture for the one list that GetListeJukebox gives to the whole program. It is reset before and
// after each test, so neither entries, selection nor sort settings pass from one test to the next.
class TriJukeboxTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetListeJukebox(); }
  void TearDown() override { ResetListeJukebox(); }
  // Entries named "0", "1" ... each set by fill.
  static void Remplit(int n, const std::function<void(JukeboxEntry*, int)>& fill) {
    // Entries are inserted at rows 0 to n-1, so the list must be empty beforehand. The name is
    // written before fill runs, which lets a case replace it, as the extensions case does.
    for (int i = 0; i < n; ++i) {
      JukeboxEntry e{};
      std::snprintf(e.fileName, sizeof e.fileName, "%d", i);
      fill(&e, i);
      ASSERT_TRUE(InsereEntreeJukebox(static_cast<int16_t>(i), &e));
    }
  }
  // Joins the file names in row order. With the one-digit names, the character at position r names
  // the entry now in row r, so "210" means the rows are reversed.
  static std::string Ordre() {
    std::string s;
    JukeboxList* l = GetListeJukebox();
    for (int16_t i = 0; i < l->count; ++i) s += EntreeJukebox(l, i)->fileName;
    return s;
  }
};

// Three entries are enough to show a tie broken by a second field. Every case is sorted in one
// direction and then the other, so the second sort starts from an already sorted list.
TEST_F(TriJukeboxTest, EachKeyOrdersItsField) {
  struct Cas {
    const char* what;
    int16_t key;
    std::function<void(JukeboxEntry*, int)> fill;
    // The expected strings also settle signs. Entry 0 holds the extreme value: date 0xFFFFFFFF and
    // version 0x9960 come last ascending, so they are unsigned, while size -1 comes first, so
    // sizes are signed.
    std::string ascending, descending;
  } cas[] = {
      {"natural names", 0,
       [](JukeboxEntry* e, int i) {
         // Numbers inside names compare by value and case is ignored, giving 1, 2, 10, that is
         // entries 2, 1, 0. Comparing character by character would put "Track 10" before "track
         // 2". The file names stay digits, so with member set it is memberName that decides.
         const char* n[] = {"Track 10.mus", "track 2.mus", "Track 1.mus"};
         e->member = 1;
         std::snprintf(e->memberName, sizeof e->memberName, "%s", n[i]);
       },
       "210", "012"},
      {"case-only differences are equal", 0,
       [](JukeboxEntry* e, int i) {
         const char* n[] = {"b.mus", "B.mus", "a.mus"};
         e->member = 1;
         std::snprintf(e->memberName, sizeof e->memberName, "%s", n[i]);
       },
       "2", "2"},
      {"folder then name", 1,
       [](JukeboxEntry* e, int i) {
         // "rock" and "Rock" are the same folder, so the name decides between them: "a" of entry 2
         // comes before "b" of entry 0. Jazz, entry 1, comes before both.
         const char* d[] = {"rock", "Jazz", "Rock"};
         std::snprintf(e->relativeFolder, sizeof e->relativeFolder, "%s", d[i]);
         e->member = 1;
         std::snprintf(e->memberName, sizeof e->memberName, "%s", i == 0 ? "b" : "a");
       },
       "120", "021"},
      {"style levels", 2,
       [](JukeboxEntry* e, int i) {
         // Entries 1 and 2 share the top byte 0x01; in the next byte 0xFF goes before 0x02, and -1
         // goes last. Comparing the values as signed numbers would give the opposite order, 0, 2,
         // 1.
         const int32_t s[] = {-1, 0x01FFFFFF, 0x0102FFFF};
         e->styles[0] = s[i];
       },
       "120", "021"},
      {"unsigned dates", 3, [](JukeboxEntry* e, int i) { e->date = i == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(i); }, "120",
       "021"},
      {"signed sizes", 9, [](JukeboxEntry* e, int i) { e->size = i == 0 ? -1 : i; }, "012", "210"},
      {"titles without case", 10,
       [](JukeboxEntry* e, int i) { std::snprintf(e->title, sizeof e->title, "%s", i == 0 ? "b" : i == 1 ? "C" : "a"); },
       "201", "102"},
      {"marks: kind then count", 15,
       [](JukeboxEntry* e, int i) {
         // Ascending puts the entry of kind 2 ahead of the two of kind 1, and counts 1 and 3 then
         // order those two.
         const uint8_t k[] = {2, 1, 1}, c[] = {0, 1, 3};
         e->markKind = k[i];
         e->markCount = c[i];
       },
       "012", "210"},
      {"extensions", 19,
       [](JukeboxEntry* e, int i) {
         // Extensions compare without case, so abc, box, MID is ascending; by character code MID
         // would come first. The full names replace the digits, hence the longer expected strings.
         const char* n[] = {"0.MID", "1.abc", "2.box"};
         std::snprintf(e->fileName, sizeof e->fileName, "%s", n[i]);
       },
       "1.abc2.box0.MID", "0.MID2.box1.abc"},
      {"version words", 20, [](JukeboxEntry* e, int i) { e->version = i == 0 ? 0x9960 : static_cast<uint16_t>(i); }, "120",
       "021"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // The list is emptied for each case because Remplit would otherwise insert in front of the
    // previous case's entries.
    ResetListeJukebox();
    Remplit(3, c.fill);
    // The case-only pair may end in either order: only the other entry's place is checked.
    const size_t n = c.ascending.size();
    TrieJukebox(c.key, 1);
    EXPECT_EQ(n == 1 ? Ordre().substr(0, 1) : Ordre(), c.ascending);
    TrieJukebox(c.key, 0);
    // In descending order the lone "a.mus" is last, so row 2 is read here where the ascending
    // check reads row 0.
    EXPECT_EQ(n == 1 ? Ordre().substr(2, 1) : Ordre(), c.descending);
  }
}

TEST_F(TriJukeboxTest, TheSelectedEntryStaysSelected) {
  // Durations fall from 100 to 96 as the row grows, so the ascending sort reverses the list. Entry
  // "1" moves from row 1 to row 3, and the selected row number must follow it.
  Remplit(5, [](JukeboxEntry* e, int i) { e->duration = 100 - i; });
  SelectionneLigneJukebox(1);  // "1"
  TrieJukebox(5, 1);
  EXPECT_EQ(Ordre(), "43210");
  EXPECT_EQ(GetListeJukebox()->selected, 3);
  EXPECT_STREQ(EntreeJukebox(GetListeJukebox(), 3)->fileName, "1");
  // A key above 20 leaves the order and the selection.
  TrieJukebox(21, 1);
  EXPECT_EQ(Ordre(), "43210");
  EXPECT_EQ(GetListeJukebox()->selected, 3);
}

TEST_F(TriJukeboxTest, ColumnsWithoutAKeyMarkTheListOnly) {
  // The column kind is not the sort key. Some kinds map to the number below, as 8 to 7, others to
  // themselves, and 21 fills in with 8. A key of -1 means that the column does not sort.
  const struct {
    int32_t kind;
    int16_t key;
  } map[] = {{0, -1}, {1, 0}, {2, 1}, {8, 7}, {21, 8}, {9, 9}, {17, 17}, {18, -1}, {19, 19}, {20, 20}};
  for (const auto& m : map) EXPECT_EQ(CleTriColonneJukebox(m.kind), m.key) << m.kind;
  // The play orders run 3, 2, 1 against the rows, so a sort on them would give "210" and be
  // noticed.
  Remplit(3, [](JukeboxEntry* e, int i) { std::snprintf(e->playOrder, sizeof e->playOrder, "%d", 3 - i); });
  for (int16_t kind : {18, 0}) {
    GetListeJukebox()->sortKind = kind;
    // The flag is cleared in each round, so finding it set proves that this very call marked the
    // list, even though no entry moved.
    GetListeJukebox()->modified = 0;
    RetrieJukebox();
    EXPECT_EQ(Ordre(), "012");
    EXPECT_TRUE(GetListeJukebox()->modified);
  }
  GetListeJukebox()->sortKind = 6;  // duration, descending
  GetListeJukebox()->sortAscending = 0;
  // Only entry 1 has a duration; the two others tie at zero. Their order is left open, so just the
  // first row is checked.
  EntreeJukebox(GetListeJukebox(), 1)->duration = 9;
  RetrieJukebox();
  EXPECT_EQ(Ordre().substr(0, 1), "1");
  // An empty list selects row 0.
  ResetListeJukebox();
  // Row 4 does not exist in the empty list; the sort must replace it rather than keep a stale row.
  GetListeJukebox()->selected = 4;
  TrieJukebox(0, 1);
  EXPECT_EQ(GetListeJukebox()->selected, 0);
}

}  // namespace
