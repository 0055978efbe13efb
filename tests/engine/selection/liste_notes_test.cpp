// Symbols selected one by one: toggling, flags and extents, and the note list they make.
#include "tests/engine/selection/selection_fixture.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ListeNotes : public SelectionFixture {
 protected:
  // Adds to the marks already set. The update is needed because the staff and score flags don't
  // follow the marks by themselves.
  void Choisit(PorteeHandle s, std::initializer_list<int> indices) {
    for (int i : indices) Ev(s, i).marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
  }
  // Staff key, pitch, duration, start and the does-not-advance bit of each record.
  using Lu = std::vector<std::tuple<int, int, int, int, int>>;
  // Reads a copy, so the caller's list stays whole and still has to be disposed of by the caller.
  static Lu Lit(Handle list) {
    Lu v;
    Handle copie = IxelHandToHand(list, FourCC("test"));
    const int32_t n = OuvreLectureNotes(copie);
    NotePressePapiers note;
    // Stops at the stated count or at the first record that can't be read, whichever comes first,
    // so a count that is too high gives only the records present.
    for (int32_t i = 0; i < n && LitNoteSuivante(nullptr, &note, nullptr, nullptr); ++i)
      v.emplace_back(note.porteeRelative, note.symbole.pitch, note.symbole.duration, note.decalage,
                     note.symbole.flags & EvtChaine);
    FermeLectureNotes(true);
    return v;
  }
  // Reads four bytes, highest first, whatever the machine's byte order. The first byte is widened
  // to unsigned before the shift, since 0xFF << 24 would not fit in an int.
  static int32_t Long(Handle h, int at) {
    const auto* b = reinterpret_cast<const uint8_t*>(*h) + at;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
  }
};

// Staff keys count from the first staff with a selected symbol, so staves 1 and 2 become 0 and 1.
// Starts count from the earliest selected symbol.
TEST_F(ListeNotes, RecordsWithChordsGapsAndStaffKeys) {
  Shown({{48, kW}});  // staff 0 takes no part
  PorteeHandle a = Shown({{60, kQ}, {64, kQ}, {62, kQ}, {65, kQ}});
  Ev(a, 0).flags |= EvtChaine;  // 60 and 64 start together
  PorteeHandle b = Shown({{-1, kQ}, {67, kQ}});
  // With the chord, the events of a start at 0, 0, kQ and 2 * kQ. Leaving out the 62 opens a gap
  // of kQ that a rest must fill.
  Choisit(a, {0, 1, 3});
  Choisit(b, {1});
  Handle h = BuildNoteList(score, 1);
  ASSERT_NE(h, nullptr);
  // Four selected symbols and two filling rests. The count comes first, then the four-character
  // signature at byte 4 and the two-byte version at byte 8.
  EXPECT_EQ(Long(h, 0), 6);
  EXPECT_EQ(Long(h, 4), FourCC("Not3"));
  EXPECT_EQ(static_cast<uint8_t>((*h)[8]) << 8 | static_cast<uint8_t>((*h)[9]), 0x9960);
  EXPECT_EQ(Lit(h), (Lu{
                        {0, 60, kQ, 0, 1},       // chord member: the next starts with it
                        {0, 64, kQ, 0, 0},
                        {0, -1, kQ, kQ, 0},      // the unselected 62
                        {0, 65, kQ, 2 * kQ, 0},
                        {1, -1, kQ, 0, 0},       // staff 2 starts later than the selection
                        {1, 67, kQ, kQ, 0},
                    }));
  DisposeNoteList(h);
  // Without rests only the symbols.
  h = BuildNoteList(score, 0);
  EXPECT_EQ(Long(h, 0), 4);
  DisposeNoteList(h);
  // An empty selection: count 0, no records.
  DeselectionneSymboles(score);
  UpdateSymbolSelectionFlags(score);
  // The two builders differ on an empty selection: this one returns null, while BuildNoteList
  // returns a list holding just the header, 4 + 4 + 2 = 10 bytes.
  EXPECT_EQ(BuildNoteListOfSelection(score), nullptr);
  h = BuildNoteList(score, 1);
  EXPECT_EQ(Long(h, 0), 0);
  EXPECT_EQ(IxelGetHandleSize(h), 10);
  DisposeNoteList(h);
}

TEST_F(ListeNotes, TransposedPitchesStayInRange) {
  (*score)->instrumentCount = 1;
  (*score)->instruments = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("test")));
  (*score)->instruments[0].transposition = 5;
  PorteeHandle s = Shown({{125, kQ}, {60, kQ}, {-1, kQ}});
  (*s)->instrumentIndex = 0;
  Choisit(s, {0, 1, 2});
  // The setting is shared by the whole program, so it is put back right after the list is built,
  // before a check can fail.
  const uint8_t avant = ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle;
  ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle = 1;
  Handle h = BuildNoteList(score, 1);
  ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle = avant;
  // 125 + 5 = 130 is held at 127 and 60 becomes 65. The rest's -1 is a marker, not a pitch, and
  // must not be transposed.
  EXPECT_EQ(Lit(h), (Lu{{0, 127, kQ, 0, 0}, {0, 65, kQ, kQ, 0}, {0, -1, kQ, 2 * kQ, 0}}));
  EXPECT_EQ(+Ev(s, 0).pitch, 125);  // the score keeps its pitch
  DisposeNoteList(h);
}

TEST_F(ListeNotes, DamagedOrForeignListsYieldNoRecords) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}});
  Choisit(s, {0, 1});
  Handle bon = BuildNoteList(score, 0);
  ASSERT_EQ(Lit(bon).size(), 2u);
  // Overwrites a few bytes in a fresh copy of the good list, so each case has exactly one kind of
  // damage.
  auto Modifie = [&](int at, std::initializer_list<uint8_t> octets) {
    Handle h = IxelHandToHand(bon, FourCC("test"));
    int i = 0;
    for (uint8_t o : octets) (*h)[at + i++] = static_cast<char>(o);
    return h;
  };
  // A bad header or staff key rejects the whole list, even when the second record is intact. A
  // count that is too high is milder: both real records still come through.
  struct Cas {
    const char* quoi;
    int at;
    std::initializer_list<uint8_t> octets;
    size_t records;
  } cas[] = {
      {"signature 'Not2'", 7, {'2'}, 0},
      {"a version above this program's", 8, {0x99, 0x61}, 0},
      {"version 0", 8, {0, 0}, 0},
      {"a count past the data", 0, {0x7F, 0xFF, 0xFF, 0xFF}, 2},
      {"a staff key past any score", 12, {0x7F, 0x00}, 0},
      {"a negative staff key", 12, {0xFF, 0xFF}, 0},
  };
  for (const Cas& c : cas) {
    Handle h = Modifie(c.at, c.octets);
    EXPECT_EQ(Lit(h).size(), c.records) << c.quoi;
    IxelDisposeHandle(h);
  }
  DisposeNoteList(bon);
}

TEST_F(ListeNotes, TogglingFlagsAndExtents) {
  PorteeHandle a = Shown({{60, kQ}, {62, kH}, {64, kQ}});
  PorteeHandle audio = Shown({{-1, kW}}, TypePorteeAudio);
  PorteeHandle c = Shown({{-1, kQ}, {67, kW}});
  SetScoreSelection(&doc, 0, 0, kQ, 0, 0);
  // An audio track takes no part: nothing changes and the range stays shown.
  ToggleSymbolSelection(&doc, audio, 0);
  EXPECT_EQ(Ev(audio, 0).marks & MarqueSelection, 0);
  EXPECT_EQ((*score)->selectionShown, 1);
  EXPECT_FALSE(EstSelectionEvenements(score));
  // The first symbol toggled ends the range selection: the two kinds are never active together
  // here.
  ToggleSymbolSelection(&doc, a, 1);
  ToggleSymbolSelection(&doc, c, 1);
  EXPECT_EQ((*score)->selectionShown, 0);
  EXPECT_TRUE(EstSelectionEvenements(score));
  EXPECT_EQ(CountSelectedSymbols(a), 1);
  int16_t f = 0, l = 0;
  int32_t d = 0, e = 0;
  // The extent runs from the first to the last staff with a selected symbol, across the audio
  // track between them. Both symbols start at kQ; the whole note ends last, at kQ + kW.
  GetSelectionExtent(score, &f, &l, &d, &e);
  EXPECT_EQ(std::tie(f, l, d, e), std::make_tuple(int16_t{0}, int16_t{2}, kQ, kQ + kW));
  // Values the call can't return, so outputs left unwritten would be noticed.
  int32_t first = -5, end = -5;
  EXPECT_TRUE(GetSelectedSymbolRange(a, &first, &end));
  // The end is exclusive: event 1 alone gives 1 and 2.
  EXPECT_EQ(std::tie(first, end), std::make_tuple(1, 2));
  // Snapshot and restore around a change of the selection.
  Handle snap = SaveSymbolSelection(score);
  // These two toggles deselect event 1 and select event 2; restoring must undo both, so it has to
  // clear marks as well as set them.
  ToggleSymbolSelection(&doc, a, 1);
  ToggleSymbolSelection(&doc, a, 2);
  RestoreSymbolSelection(score, snap);
  DisposeSymbolSelection(snap);
  EXPECT_EQ(Ev(a, 1).marks & MarqueSelection, MarqueSelection);
  EXPECT_EQ(Ev(a, 2).marks & MarqueSelection, 0);
  // Deleting the selected symbols ends the symbol selection.
  DeleteSelectedSymbols(score);
  EXPECT_FALSE(EstSelectionEvenements(score));
  for (int32_t i = 0; i < (*a)->eventCount; ++i) EXPECT_NE(+Ev(a, i).pitch, 62);
  ToggleSymbolSelection(&doc, a, 0);
  ClearSymbolSelection(&doc);
  EXPECT_FALSE(EstSelectionEvenements(score));
  EXPECT_EQ(CountSelectedSymbols(a), 0);
  GetSymbolSelectionExtent(score, &f, &l, &d, &e);
  // For an empty selection the last staff is below the first, so a loop from first to last does
  // not run.
  EXPECT_EQ(std::tie(f, l, d, e), std::make_tuple(int16_t{-1}, int16_t{-2}, -1, -1));
}


// Symbol n of every staff spans x 100n to 100n + 50, at the staff's index x 100 in y.
int32_t RectSymboleTest(PorteeHandle staff, int32_t n, LongRect* out, int32_t) {
  const int32_t y = (*staff)->index * 100;
  *out = LongRect{100 * n, 100 * n + 50, y, y + 80};
  return 1;
}

// Toggling by rectangle flips each symbol that the band meets, and the result tells whether any
// was met.
TEST_F(ListeNotes, RectanglesFlipTheEligibleSymbolsTheyMeet) {
  PorteeHandle a = Shown({{60, kQ}, {62, kQ}, {-2, kH}});
  PorteeHandle membre = Shown({{60, kW}});
  PorteeHandle audio = Shown({{-1, kW}}, TypePorteeAudio);
  (*membre)->groupRole = 1;
  // Replaces the real symbol layout, so the bands below can be worked out by hand. The fake uses
  // each staff's index for y, hence the fixed indices.
  for (PorteeHandle s : {a, membre, audio}) (*s)->ops.rectSymbole = RectSymboleTest;
  (*a)->index = 0, (*membre)->index = 1, (*audio)->index = 2;
  const LongRect tout{0, 1000, 0, 1000};
  EXPECT_TRUE(ToggleSymbolsInRect(score, &tout));
  // The bar rest, the inactive member and the audio track are left alone.
  EXPECT_EQ(CountSelectedSymbols(a), 2);
  EXPECT_EQ(Ev(a, 2).marks & MarqueSelection, 0);
  EXPECT_EQ(Ev(membre, 0).marks & MarqueSelection, 0);
  EXPECT_EQ(Ev(audio, 0).marks & MarqueSelection, 0);
  // Over selected symbols the band deselects them; the flags stay until recomputed.
  const LongRect premier{0, 60, 0, 50};
  // The band from x 0 to 60 meets symbol 0, which spans 0 to 50, but stops short of symbol 1 at
  // 100.
  EXPECT_TRUE(ToggleSymbolsInRect(score, &premier));
  EXPECT_EQ(Ev(a, 0).marks & MarqueSelection, 0);
  // Two flips in a row cancel out, so symbol 0 ends up deselected again.
  EXPECT_TRUE(ToggleSymbolsInRect(score, &premier));
  EXPECT_TRUE(ToggleSymbolsInRect(score, &premier));
  const LongRect second{100, 160, 0, 50};
  ToggleSymbolsInRect(score, &second);
  EXPECT_EQ(CountSelectedSymbols(a), 0);
  // No mark is left, yet the score still reports an event selection: callers have to run
  // UpdateSymbolSelectionFlags once the band is finished.
  EXPECT_TRUE(EstSelectionEvenements(score));
  UpdateSymbolSelectionFlags(score);
  EXPECT_FALSE(EstSelectionEvenements(score));
  const LongRect rien{2000, 3000, 0, 50};
  EXPECT_FALSE(ToggleSymbolsInRect(score, &rien));
}

}  // namespace
