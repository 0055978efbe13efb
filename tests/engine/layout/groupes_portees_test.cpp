/*
 * Checks staff groups, the inclusive ranges of staves that carry a brace, bracket or line.
 * DocPortees builds a small document and tears it down; the tests add groups by staff index, edit
 * the staves or the groups, and compare the result with the text Bornes makes of it. Other cases
 * check what is derived from a group: sign width, bar-line ends, brace queries and titles. Further
 * tests take groups through their file forms, where the read version is shared state, set before a
 * read and put back after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/files/GroupesFichier.h"
#include "engine/files/PartitionFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/stream/FluxMemoire.h"
#include "support/FluxBytes.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ModelObservers.h"
#include "support/ScoreGroups.h"
#include "support/ScoreHelpers.h"

namespace {

// A document whose current score has `count` plain staves.
struct DocPortees {
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  explicit DocPortees(int count) {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    for (int i = 0; i < count; ++i) CreePortee(score, 0);
  }
  ~DocPortees() {
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  DocPortees(const DocPortees&) = delete;
  DocPortees& operator=(const DocPortees&) = delete;
  PorteeHandle Staff(int i) const { return (*score)->staves[i]; }
};

// "[begin, end]" of every group of the score.
std::string Bornes(PartitionHandle score) {
  // Both ends are inclusive and the groups come in block order, not sorted by staff. No groups
  // gives the empty string, the sign of a dropped group.
  std::string out;
  for (int16_t i = 0; i < NbGroupesPortees((*score)->staffGroups); ++i) {
    const GroupePortees* g = GetGroupePortees(score, i);
    out += "[" + std::to_string(g->StaffBegin) + ", " + std::to_string(g->StaffEnd) + "]";
  }
  return out;
}

// Each case starts from 7 staves with one group over 2 to 5. The ends follow their staves, not
// their numbers: moving 4 to 1 puts old staff 2 at 3 and leaves old 5 at 5, hence [3, 5]. Removing
// end staff 2 closes the range on its inner neighbour, old 3, now at index 2. Moving 2 to 6 would
// give begin 6 and end 4.
TEST(GroupesPortees, FollowTheStavesRemovedInsertedAndMoved) {
  struct Cas {
    const char* name;
    void (*edit)(DocPortees& d);
    const char* expected;
  };
  const Cas cas[] = {
      {"remove 2", [](DocPortees& d) { SupprimePortee(d.score, 2, 0); }, "[2, 4]"},
      {"remove 1", [](DocPortees& d) { SupprimePortee(d.score, 1, 0); }, "[1, 4]"},
      {"remove 0", [](DocPortees& d) { SupprimePortee(d.score, 0, 0); }, "[1, 4]"},
      {"remove 5", [](DocPortees& d) { SupprimePortee(d.score, 5, 0); }, "[2, 4]"},
      {"remove 6", [](DocPortees& d) { SupprimePortee(d.score, 6, 0); }, "[2, 5]"},
      {"move 4 to 1", [](DocPortees& d) { DeplacePortee(d.score, d.Staff(4), 1); }, "[3, 5]"},
      // Inverted by the move: dropped at once.
      {"move 2 to 6", [](DocPortees& d) { DeplacePortee(d.score, d.Staff(2), 6); }, ""},
      {"insert at 3", [](DocPortees& d) {
         // The duplicate joins the staff list only through InserePortee. Index 3 lies inside the
         // group and pushes just the end, 5 to 6; index 2, the group's first staff, pushes both
         // ends.
         PorteeHandle s = DupliquePortee(d.score, d.Staff(0), 0);
         InserePortee(d.score, s, 3);
       }, "[2, 6]"},
      {"insert at 2", [](DocPortees& d) {
         PorteeHandle s = DupliquePortee(d.score, d.Staff(0), 0);
         InserePortee(d.score, s, 2);
       }, "[3, 6]"},
      {"append", [](DocPortees& d) { CreePortee(d.score, 0); }, "[2, 5]"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    DocPortees d(7);
    ASSERT_EQ(AjouteGroupePorteesSansTitre(d.score, SigneCrochet, 1, 2, 5, 0), 0);
    c.edit(d);
    EXPECT_EQ(Bornes(d.score), c.expected);
  }
}

// Adding does not filter: the [3, 3] brace still holds place 0, so place 1 is the [1, 1] line that
// gets the flag. The upkeep then drops the brace and the others close up in order.
TEST(GroupesPortees, UpkeepDropsSingleStaffGroupsUnlessAllowed) {
  DocPortees d(5);
  AjouteGroupePorteesSansTitre(d.score, SigneAccolade, 0, 3, 3, 0);
  AjouteGroupePorteesSansTitre(d.score, SigneTrait, 0, 1, 1, 0);
  GetGroupePortees(d.score, 1)->AllowOnSingleStaff = 1;
  AjouteGroupePorteesSansTitre(d.score, SigneCrochet, 0, 0, 4, 0);
  MajGroupesPortees(d.score);
  EXPECT_EQ(Bornes(d.score), "[1, 1][0, 4]");
  SupprimeGroupePortees(d.score, 7);  // past the end: the last one
  EXPECT_EQ(Bornes(d.score), "[1, 1]");
}

// Staves that share lines count as one unit when ends are settled. The bracket's end falls back
// from 4 to 2, the first staff of the shared set, and AjusteFinGroupesDegroupement carries it out
// again to the last one, 4.
TEST(GroupesPortees, SnapToMultiStaffGroupsAndReachTheirEndWhenSplit) {
  DocPortees d(5);
  testsupport::JoinStaves(d.score, 2, {2, 2, 2});  // staves 2, 3 and 4 share lines
  AjouteGroupePorteesSansTitre(d.score, SigneCrochet, 1, 0, 4, 0);
  AjouteGroupePorteesSansTitre(d.score, SigneAccolade, 1, 3, 4, 0);
  MajGroupesPortees(d.score);
  // The brace now lies inside one multi-staff group: it goes.
  EXPECT_EQ(Bornes(d.score), "[0, 2]");
  AjusteFinGroupesDegroupement(d.score, 2);
  EXPECT_EQ(Bornes(d.score), "[0, 4]");
}

// With no sign to show, the width is 2. Needs are not added up: the brace alone asks for 12, the
// bracket at offset 8 for 14, and both together give 14.
TEST(GroupesPortees, SignWidthTakesTheWidestNeedOfTheShownGroups) {
  DocPortees d(6);
  EXPECT_EQ(LargeurSignesGroupes(d.score, nullptr, 0, 0, 5), 2);
  AjouteGroupePorteesSansTitre(d.score, SigneAccolade, 0, 2, 5, 0);
  AjouteGroupePorteesSansTitre(d.score, SigneCrochet, 0, 2, 5, 8);
  EXPECT_EQ(LargeurSignesGroupes(d.score, nullptr, 0, 0, 5), 14);
  EXPECT_EQ(LargeurSignesGroupes(d.score, nullptr, 0, 0, 1), 2);  // no overlap
  // A range of one staff still counts the groups that cross it. The single-staff rule looks at the
  // list of shown staves instead: with 0, 1 and 3 shown, each group keeps just staff 3 and is
  // skipped, until the brace is allowed on a single staff.
  EXPECT_EQ(LargeurSignesGroupes(d.score, nullptr, 0, 3, 3), 14);
  const int16_t one[] = {0, 1, 3};
  EXPECT_EQ(LargeurSignesGroupes(d.score, one, 3, 0, 5), 2);
  GetGroupePortees(d.score, 0)->AllowOnSingleStaff = 1;
  EXPECT_EQ(LargeurSignesGroupes(d.score, one, 3, 0, 5), 12);
  const int16_t two[] = {3, 5};
  EXPECT_EQ(LargeurSignesGroupes(d.score, two, 2, 0, 5), 14);
}

// A limit of n lies at frame top + 60 - 10 * n. For staff 1, limit 4 is 100 + 60 - 40 = 120 and
// limit -1 is 170, inside a frame from 100 to 180. The stored values would put staff 0's upper
// limit at 30 - 4 * 5 = 10 instead of 20, so a mix-up shows.
TEST(GroupesPortees, BarLineJoinsOfStavesAndSystemLines) {
  DocPortees d(4);
  for (int i = 0; i < 4; ++i) {
    PorteeRecord* s = *d.Staff(i);
    s->frame = Rect{static_cast<int16_t>(100 * i), 0, static_cast<int16_t>(100 * i + 80), 500};
    // The drawn forms count (bottom line 60, spacing 10 at this zoom), not the stored points.
    s->formesBande.ligneBaseEcran = 60;
    s->layoutValues[1] = 10;
    s->baseLine = 30;
    s->lineSpacing = 5;
    s->fichier.UpperBarlineLimit = 4;
    s->fichier.LowerBarlineLimit = -1;
  }
  // Bar lines go to the frame edge on a side that faces another member and stop at the staff's own
  // limit elsewhere: staff 0 starts at 20, staff 2 ends at 270, and staff 3 keeps both limits.
  AjouteGroupePorteesSansTitre(d.score, SigneCrochet, 1, 0, 2, 0);
  // Codes 0 top, 1 upper limit, 2 lower limit, 3 bottom, 4 previous staff's bottom line.
  const float attendu[4][4] = {{20, 80, 20, 80}, {100, 180, 100, 180}, {200, 270, 200, 270}, {320, 370, 320, 370}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(CalculeLiensGroupePortee(d.Staff(i)), attendu[i][3]);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ((*d.Staff(i))->liensBarres[k], attendu[i][k]);
  }
  const int16_t lignes[] = {0, 1, 2, 3};
  LiensLigneSysteme codes[4];
  LiensLignesSysteme(d.score, lignes, 4, codes);
  // Columns are plain top, plain bottom, styled bottom, styled top, as checked below; the styled
  // pair is not in top-to-bottom order.
  const int32_t enLigne[4][4] = {{1, 3, 3, 1}, {0, 3, 3, 0}, {0, 2, 2, 0}, {1, 2, 2, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(codes[i].barreHaut, enLigne[i][0]);
    EXPECT_EQ(codes[i].barreBas, enLigne[i][1]);
    EXPECT_EQ(codes[i].barreStyleeBas, enLigne[i][2]);
    EXPECT_EQ(codes[i].barreStyleeHaut, enLigne[i][3]);
  }
  // Join mode 2: plain bar lines only in the gaps; the second staff reaches back to the
  // first one's bottom line.
  GetGroupePortees(d.score, 0)->JoinMode = 2;
  CalculeLiensGroupePortee(d.Staff(1));
  // The plain line of staff 1 starts at staff 0's bottom line, 0 + 60, and stops at its own upper
  // limit, 100 + 60 - 40 = 120.
  EXPECT_FLOAT_EQ((*d.Staff(1))->liensBarres[0], 60);
  EXPECT_FLOAT_EQ((*d.Staff(1))->liensBarres[1], 120);
  // Limits never set (both 0): the staff's own top and bottom lines, four spaces apart (three
  // on a plainchant staff).
  (*d.Staff(3))->fichier.UpperBarlineLimit = (*d.Staff(3))->fichier.LowerBarlineLimit = 0;
  CalculeLiensGroupePortee(d.Staff(3));
  EXPECT_FLOAT_EQ((*d.Staff(3))->liensBarres[0], 320);
  EXPECT_FLOAT_EQ((*d.Staff(3))->liensBarres[1], 360);
  (*d.Staff(3))->kind = TypePorteePlainChant;
  CalculeLiensGroupePortee(d.Staff(3));
  EXPECT_FLOAT_EQ((*d.Staff(3))->liensBarres[0], 330);
  LiensLignesSysteme(d.score, lignes, 4, codes);
  // Staff 0 has no member above, so its plain line covers just the stretch from its lower limit to
  // the frame's bottom. Staff 2, the last, covers the gap above it.
  EXPECT_EQ(codes[0].barreHaut, 2);
  EXPECT_EQ(codes[0].barreBas, 3);
  EXPECT_EQ(codes[2].barreHaut, 4);
  EXPECT_EQ(codes[2].barreBas, 1);
}

// A staff carrying a tablature: its bar lines reach over the tab below (or above) the notes; a
// tab staff showing only the tab starts them at its first line, one showing the notes too ends
// them at its last line.
TEST(GroupesPortees, BarLinesReachOverTheStaffsTablature) {
  // The tab starts at the frame top plus screenExtra, 100 + 80 = 180, and in mode 0 is screenValue
  // high, so it ends at 230. On a notation staff the outermost edge wins: with screenExtra 5 the
  // tab spans 105 to 155, so the top is 105 and the bottom stays 160. A lower limit of -10 lies at
  // 260 and wins too, except with flags 3, where the line stops at the tab.
  DocPortees d(1);
  PorteeRecord* s = *d.Staff(0);
  // Bottom line 160, spacing 10: the limits 4 and 0 lie at 120 and 160.
  s->frame = Rect{100, 0, 400, 500};
  s->formesBande.ligneBaseEcran = 60;
  s->layoutValues[1] = 10;
  s->fichier.UpperBarlineLimit = 4;
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  ASSERT_NE(h, nullptr);
  (*d.Staff(0))->partRecord = h;
  TablatureRecord** tab = reinterpret_cast<TablatureRecord**>(h);
  // In modes 1 and 4 the height comes from screenScale, 8 a step: five steps for six drawn
  // courses, one for the single line.
  struct Cas {
    int32_t kind;
    uint8_t flags;
    int16_t offset, lower, mode, strings;
    float top, bottom;
  } cas[] = {
      {TypePorteeNotation, 0x01, 80, 0, 0, 6, 120, 230},             // tab below: 180 .. 230
      {TypePorteeNotation, 0x01, 5, 0, 0, 6, 105, 160},              // a band above the notes
      {TypePorteeNotation, 0x01, 80, -10, 0, 6, 120, 260},           // a lower limit past the tab
      {TypePorteeTablature, 0x01, 80, 0, 0, 6, 180, 230},            // the tab alone
      {TypePorteeTablature, 0x01, 80, -10, 0, 6, 180, 260},
      {TypePorteeTablature, 0x03, 80, -10, 0, 6, 120, 230},          // notes and tab
      {TypePorteeNotation, 0x01, 80, 0, 1, 12, 120, 180 + 5 * 8},    // six of twelve courses drawn
      {TypePorteeNotation, 0x01, 80, 0, 4, 6, 120, 180 + 8},         // a single line
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << int(c.flags) << " " << c.offset << " " << c.lower << " mode "
                                    << c.mode);
    (*d.Staff(0))->kind = c.kind;
    (*d.Staff(0))->fichier.LowerBarlineLimit = c.lower;
    (*tab)->flags = c.flags;
    (*tab)->screenExtra = c.offset;
    (*tab)->screenScale = 8;
    (*tab)->screenValue = 50;
    (*tab)->notationKind = c.mode;
    (*tab)->stringCount = c.strings;
    EXPECT_FLOAT_EQ(PositionLienPortee(d.Staff(0), LienLimiteHaute), c.top);
    EXPECT_FLOAT_EQ(PositionLienPortee(d.Staff(0), LienLimiteBasse), c.bottom);
    // The frame's own codes stay the frame's.
    EXPECT_FLOAT_EQ(PositionLienPortee(d.Staff(0), LienHautCadre), 100);
    EXPECT_FLOAT_EQ(PositionLienPortee(d.Staff(0), LienBasCadre), 400);
  }
  // Relies on what the last case left behind: mode 4, with the tab ending 8 below 180.
  CalculeLiensGroupePortee(d.Staff(0));
  EXPECT_FLOAT_EQ((*d.Staff(0))->liensBarres[0], 120);
  EXPECT_FLOAT_EQ((*d.Staff(0))->liensBarres[1], 180 + 8);
}

TEST(GroupesPortees, BraceQueriesAndTitle) {
  DocPortees d(5);
  // Staves 3 and 4 share lines while the brace stops at 3. The end query therefore answers for 4,
  // the last of the pair, and not for 3; the membership query refuses 4, which lies past the
  // stored range.
  testsupport::JoinStaves(d.score, 3, {2, 2});
  AjouteGroupePortees(d.score, SigneAccolade, 0, 1, 3, 0, "Piano", nullptr);
  EXPECT_FALSE(EstDebutAccolade(d.Staff(0)));
  EXPECT_TRUE(EstDebutAccolade(d.Staff(1)));
  EXPECT_TRUE(EstFinAccolade(d.Staff(4)));  // the last staff of the end's multi-staff group
  EXPECT_FALSE(EstFinAccolade(d.Staff(3)));
  EXPECT_TRUE(EstDansAccolade(d.Staff(2)));
  EXPECT_FALSE(EstDansAccolade(d.Staff(4)));
  EXPECT_EQ(NbUnitesAccolade(d.Staff(2)), 2);  // staves 1 and 2; 3 joins 4
  EXPECT_EQ(NbUnitesAccolade(d.Staff(0)), 0);
  char titre[256] = {};
  EXPECT_TRUE(GetTitreGroupePortee(d.Staff(3), titre));
  EXPECT_STREQ(titre, "Piano");
  EXPECT_FALSE(GetTitreGroupePortee(d.Staff(0), titre));
}

// A group as its writer puts it before version 2336: no short-title style, no rotations.
std::vector<unsigned char> Groupe2335(int16_t begin, int16_t end, int16_t offset, uint8_t allow) {
  // The leading 1 is the number of groups. Fields are read by position, so their order matters: -4
  // must come back as the bottom offset and 8 as the short title's vertical offset.
  return testsupport::BytesEcrits([&] {
    WriteShort(1);
    for (int16_t x : {int16_t{1}, int16_t{1}, begin, end, offset, int16_t{3}, int16_t{-4}}) WriteShort(x);
    WriteString("Bois");
    WriteShort(5);
    WriteShort(6);
    WriteString("B.");
    WriteShort(7);
    WriteShort(8);
    TextStyleRecord t{3, 1, 14, 1, 2, 3, 0};
    WriteTextStyle(&t);
    WriteCar(allow);
    WriteZeros(15);
  }, 2335);
}

TEST(GroupesPortees, FileFormOfVersion2335) {
  DocPortees d(4);
  // SetReadVersion returns the version it replaces. It is put back right after the read, before a
  // failing ASSERT can leave the test.
  const int32_t avant = SetReadVersion(2335);
  Handle h = nullptr;
  EXPECT_EQ(testsupport::LitOctets(Groupe2335(0, 2, 9, 0), [&] { h = LitGroupesPortees(d.score); }), 0);
  SetReadVersion(avant);
  ASSERT_EQ(NbGroupesPortees(h), 1);
  const GroupePortees g = *reinterpret_cast<GroupePortees*>(*h);
  EXPECT_EQ(g.StaffEnd, 2);
  EXPECT_EQ(g.VerticalBottomOffset, -4);
  EXPECT_STREQ(g.Title, "Bois");
  EXPECT_STREQ(g.ShortTitle, "B.");
  EXPECT_EQ(g.ShortTitleYOffset, 8);
  EXPECT_EQ(g.TitleStyle.size, 14);
  // This form has no short-title style, so its bytes must be zero, not a copy of the title's style
  // with size 14.
  const StyleTexte vide{};
  EXPECT_EQ(std::memcmp(&g.ShortTitleStyle, &vide, sizeof vide), 0);
  EXPECT_EQ(g.TitleRotation, 0);
  EXPECT_EQ(g.ShortTitleRotation, 0);
  IxelDisposeHandle(h);
}

TEST(GroupesPortees, ReaderKeepsBothEndsInTheStaffList) {
  // With 4 staves the ends are first clamped to 0 to 3, then the single-staff rule applies: 7 to 9
  // becomes [3, 3], kept with the flag and dropped without. The flag also spares the inverted 3 to
  // 1, which is not reordered. The negative offset -6 reads as 0.
  struct Cas {
    int16_t begin, end, offset;
    uint8_t allow;
    const char* expected;
    int16_t offsetRead;
  };
  const Cas cas[] = {
      {1, 9, 0, 0, "[1, 3]", 0},   {-3, 2, 0, 0, "[0, 2]", 0}, {7, 9, 0, 1, "[3, 3]", 0},
      {7, 9, 0, 0, "", 0},         {3, 1, 0, 0, "", 0},        {3, 1, 0, 1, "[3, 1]", 0},
      {-5, -1, 0, 1, "[0, 0]", 0}, {0, 1, -6, 0, "[0, 1]", 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.begin) + " " + std::to_string(c.end));
    DocPortees d(4);
    const int32_t avant = SetReadVersion(2335);
    testsupport::LitOctets(Groupe2335(c.begin, c.end, c.offset, c.allow),
                           [&] { (*d.score)->staffGroups = LitGroupesPortees(d.score); });
    SetReadVersion(avant);
    EXPECT_EQ(Bornes(d.score), c.expected);
    if (GetGroupePortees(d.score, 0) != nullptr) {
      EXPECT_EQ(GetGroupePortees(d.score, 0)->HorizontalOffset, c.offsetRead);
    }
  }
}

TEST(GroupesPortees, BlockRoundTripsThroughTheScoreRecord) {
  DocPortees d(3);
  AjouteGroupePortees(d.score, SigneCrochetHaut, 2, 0, 2, 4, "Cordes", "Cd.");
  AjouteGroupePortees(d.score, SigneAccolade, 1, 1, 2, 0, nullptr, nullptr);
  GroupePortees* g = GetGroupePortees(d.score, 0);
  g->TitleRotation = 90;
  g->ShortTitleRotation = -90;
  g->TitleXOffset = -3;
  g->ShortTitleStyle.size = 9;
  g->ShortTitleStyle.red = 0x8000;
  g->AllowOnSingleStaff = 1;
  g->VerticalTopOffset = 12;
  const auto bytes = testsupport::BytesEcrits([&] { WritePartition(d.score, false, 0); });

  DocPortees lu(0);
  bool ok = false;
  const int32_t avant = SetReadVersion(0);
  EXPECT_EQ(testsupport::LitOctets(bytes, [&] { ok = ReadPartition(lu.doc, lu.score, true); }), 0);
  SetReadVersion(avant);
  EXPECT_TRUE(ok);
  // The byte comparison spans two records, so the count is checked first. It covers whole records,
  // so the bytes behind a title's end must match too.
  ASSERT_EQ(NbGroupesPortees((*lu.score)->staffGroups), 2);
  EXPECT_EQ(std::memcmp(*(*lu.score)->staffGroups, *(*d.score)->staffGroups, 2 * sizeof(GroupePortees)), 0);
}

TEST(GroupesPortees, OldFilesRebuildGroupsFromTheStaffMarks) {
  // Brackets over staves 0-2 and 3; braces over 0-2 and 1-2, and one from 3 never closed.
  const uint8_t crochets[] = {1, 0, 2, 3}, accolades[] = {1, 1, 2, 1};
  DocPortees d(4);
  // Mark 1 opens a sign, 2 closes, 3 does both on one staff. Two braces are open when staff 2
  // closes, so both end there; the one opened on staff 3 gives no group.
  for (int i = 0; i < 4; ++i) {
    (*d.Staff(i))->fichier.ReglageQuartetBas = crochets[i];
    (*d.Staff(i))->fichier.ReglageQuartetHaut = accolades[i];
  }
  ConvertitGroupesAnciens(d.score);
  ASSERT_EQ(Bornes(d.score), "[0, 2][3, 3][0, 2][1, 2]");
  // Each sign stands left of the ones already over its staves.
  EXPECT_EQ(GetGroupePortees(d.score, 0)->Symbol, SigneCrochet);
  EXPECT_EQ(GetGroupePortees(d.score, 0)->HorizontalOffset, 2);
  EXPECT_EQ(GetGroupePortees(d.score, 1)->HorizontalOffset, 2);
  EXPECT_EQ(GetGroupePortees(d.score, 2)->Symbol, SigneAccolade);
  EXPECT_GT(GetGroupePortees(d.score, 2)->HorizontalOffset, 2);
  EXPECT_GT(GetGroupePortees(d.score, 3)->HorizontalOffset, GetGroupePortees(d.score, 2)->HorizontalOffset);
}

TEST(GroupesPortees, CopyOfOneStaffJoinsTheSourceGroup) {
  // Each pair of digits is one staff: joined to the next, then its role. The copy lands after the
  // whole joined set: with 0 and 1 joined, a copy of 0 gets index 2, with role 1 although its
  // source has 2. Without joined staves it goes right behind its source.
  struct Cas {
    std::vector<int32_t> roles;
    int source;
    const char* expected;
  };
  const Cas cas[] = {
      {{2, 2}, 0, "12 12 01 00 "},  // an active member's copy is a silent member
      {{2, 1}, 1, "12 11 01 00 "},  // the last member joins its copy
      {{}, 0, "00 00 00 00 "},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.expected);
    DocPortees d(3);
    if (!c.roles.empty()) testsupport::JoinStaves(d.score, 0, c.roles);
    AjouteGroupePorteesSansTitre(d.score, SigneCrochet, 1, 0, 2, 0);
    PorteeHandle copy = DupliquePorteeDansDocument(d.doc, d.Staff(c.source), 0, 0, 220);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ((*copy)->index, c.roles.empty() ? 1 : 2);
    EXPECT_EQ(testsupport::GroupState(d.score), c.expected);
    EXPECT_EQ(Bornes(d.score), "[0, 3]");
  }
}

}  // namespace
