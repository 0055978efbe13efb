/*
 * Exercises the commands that act on the current selection: playing values, instrument copies,
 * range checks, nudging, voice splitting, beaming, joining and alignment. Most tests build staves
 * with Shown, pick staves and ticks with Select or set MarqueSelection by hand, run one command,
 * then read the events back through Ev. Some commands replace the range by a selection of single
 * events, so a test that needs the range again has to call Select again. Instrument and text tests
 * work on the score's own tables instead, and the last test drives the alignment routines through
 * callbacks alone.
 */
#include "tests/engine/selection/selection_fixture.h"

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/ScoreHelpers.h"
#include "support/DialogScript.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/text/DessinTextes.h"
#include "engine/selection/RappelsSelection.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class CommandesSelection : public SelectionFixture {};

// Rests are treated differently by the two values: reading skips them for both, while writing
// skips them for the played length but not for the start delay.
TEST_F(CommandesSelection, PlayingValuesOfTheSelection) {
  PorteeHandle s = Shown({{-1, kQ}, {60, kQ}, {62, kQ}});
  Ev(s, 0).startDelay = 7;
  Ev(s, 1).playedLength = 80;
  Ev(s, 1).startDelay = 5;
  // Only the rest is in range, so the length falls back to 100, and the rest's own delay of 7 is
  // not reported.
  Select(0, 0, 0, kQ);
  EXPECT_EQ(GetLongueurJoueeSelection(score), 100);  // only a rest
  EXPECT_EQ(GetDecalageDebutSelection(score), 0);    // a rest first
  Select(0, 0, 0, 3 * kQ);
  EXPECT_EQ(GetLongueurJoueeSelection(score), 80);
  SetLongueurJoueeSelection(score, 50);
  SetDecalageDebutSelection(score, 3);
  // The unary plus hands the macro a promoted copy, so no reference to the record's field is
  // bound.
  EXPECT_EQ(+Ev(s, 0).playedLength, 100.0f);  // rests keep their played length
  EXPECT_EQ(+Ev(s, 2).playedLength, 50.0f);
  EXPECT_EQ(+Ev(s, 0).startDelay, 3.0f);
  // Resetting means length 100 and delay 0, not the values the events had before the two setters
  // ran.
  RazJeuSelection(&doc);
  EXPECT_EQ(+Ev(s, 1).playedLength, 100.0f);
  EXPECT_EQ(+Ev(s, 1).startDelay, 0.0f);
}

TEST_F(CommandesSelection, InstrumentCopiesTakeTheNextFreeNumber) {
  (*score)->instrumentCount = 4;
  (*score)->instruments = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(4 * sizeof(InstrumentRecord), FourCC("test")));
  InstrumentRecord* ins = (*score)->instruments;
  const char* names[] = {"Violin 1", "Flute-2", "flute"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(ins[i].nom, names[i]);
    ins[i].enService = 1;
  }
  // The number at the end of "Violin 1" is replaced, not extended: the copy is "Violin-2" and
  // lands in slot 3, the one slot not in service.
  int16_t copy = CopieInstrumentCopie(score, 0);
  ASSERT_EQ(copy, 3);
  EXPECT_STREQ((*score)->instruments[3].nom, "Violin-2");
  (*score)->instruments[3].enService = 0;
  // Clearing enService is enough to make slot 3 free again. "Flute-2" is itself taken, so its copy
  // gets 3.
  EXPECT_EQ(CopieInstrumentCopie(score, 1), 3);
  EXPECT_STREQ((*score)->instruments[3].nom, "Flute-3");
  EXPECT_EQ(CopieInstrumentCopie(score, 0), -1);  // no free slot
}

TEST_F(CommandesSelection, AnInstrumentCopyHasSamplesOfItsOwnAndKeepsItsSlot) {
  (*score)->instrumentCount = 2;
  (*score)->instruments = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(2 * sizeof(InstrumentRecord), FourCC("test")));
  InstrumentRecord* ins = (*score)->instruments;
  ins[0].enService = 1;
  // The target's slot number differs from the source's 0, so a plain copy of the whole record
  // would overwrite it and be noticed.
  ins[1].indexSlot = 1;
  std::strcpy(ins[0].nom, "Harp");
  ins[0].sons.modele.NumberOfDigitalSounds = 1;
  ins[0].sons.echantillons[0] = IxelNewHandle(40, FourCC("T020"));
  std::memset(*ins[0].sons.echantillons[0], 9, 40);
  ASSERT_EQ(CopieInstrumentCopie(score, 0), 1);
  // Fetched again, so the checks hold even if the call replaced the array.
  ins = (*score)->instruments;
  EXPECT_EQ(ins[1].indexSlot, 1);
  ASSERT_NE(ins[1].sons.echantillons[0], nullptr);
  EXPECT_NE(ins[1].sons.echantillons[0], ins[0].sons.echantillons[0]);
  // The last of the 40 bytes shows that the whole sample was duplicated, not just its start.
  EXPECT_EQ((*ins[1].sons.echantillons[0])[39], 9);
  // Each slot frees its own samples (a shared handle would be freed twice).
  LibereEchantillonsInstrument(&ins[0]);
  LibereEchantillonsInstrument(&ins[1]);
}

TEST_F(CommandesSelection, InstrumentsTravelThroughTheClipboard) {
  (*score)->instrumentCount = 2;
  (*score)->instruments = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(2 * sizeof(InstrumentRecord), FourCC("test")));
  std::strcpy((*score)->instruments[0].nom, "Oboe");
  (*score)->instruments[0].enService = 1;
  (*score)->instruments[0].numero = 68;
  EXPECT_EQ(CopieInstrumentsPressePapiers(score), 1);
  EXPECT_TRUE(PressePapiersContientInstruments());
  // The caller owns the returned handle and must dispose of it. It holds bare records, so its size
  // is exactly that of the two slots, the unused one included.
  Handle h = LitInstrumentsPressePapiers();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(IxelGetHandleSize(h), static_cast<int32_t>(2 * sizeof(InstrumentRecord)));
  const auto* read = reinterpret_cast<const InstrumentRecord*>(*h);
  EXPECT_STREQ(read[0].nom, "Oboe");
  EXPECT_EQ(read[0].numero, 68);
  EXPECT_EQ(read[1].enService, 0);
  IxelDisposeHandle(h);
}

TEST_F(CommandesSelection, InstrumentsOnTheClipboardNeedTheirMark) {
  PutScrap(3, FourCC("TEXT"), "abc");
  EXPECT_FALSE(PressePapiersContientInstruments());
  EXPECT_EQ(LitInstrumentsPressePapiers(), nullptr);
  const uint8_t wrongMark[] = {0, 0, 0, 1, 0xCA, 0xFE, 0xDE, 0xCB, 0x99, 0x60};
  PutScrap(sizeof wrongMark, FourCC("INST"), wrongMark);
  // The presence test says yes to data of the right type whose contents the reader then refuses,
  // so callers must still check the handle for null.
  EXPECT_TRUE(PressePapiersContientInstruments());
  EXPECT_EQ(LitInstrumentsPressePapiers(), nullptr);
}

// The second argument picks the extreme: 1 for the highest note, 0 for the lowest. The search runs
// over all selected staves, and the result says whether a note was found.
TEST_F(CommandesSelection, ExtremeNotesAreSelectedAlone) {
  PorteeHandle a = Shown({{60, kQ}, {72, kQ}, {-1, kH}});
  PorteeHandle b = Shown({{48, kQ}, {72, kQ}});
  Select(0, 1, 0, kW);
  EXPECT_EQ(MontreNoteExtreme(&doc, 1), 1);
  EXPECT_EQ(+Ev(a, 1).marks & MarqueSelection, MarqueSelection);
  EXPECT_EQ(+Ev(b, 1).marks & MarqueSelection, 0);  // the first found wins a tie
  EXPECT_TRUE(EstSelectionEvenements(score));
  // The first call left an event selection behind, so the range is set again. Staff b's 48 must
  // then be the marked note, with the mark on a's 72 removed.
  Select(0, 1, 0, kW);
  EXPECT_EQ(MontreNoteExtreme(&doc, 0), 1);
  EXPECT_EQ(+Ev(b, 0).marks & MarqueSelection, MarqueSelection);
  EXPECT_EQ(+Ev(a, 1).marks & MarqueSelection, 0);
  Select(0, 0, 2 * kQ, kW);
  EXPECT_EQ(MontreNoteExtreme(&doc, 1), 0);  // rests only
}

// Two violin slots (55 to 105), the second sounding an octave down.
class Tessitures : public SelectionFixture {
 protected:
  PorteeHandle a = nullptr, b = nullptr, sans = nullptr;
  void SetUp() override {
    SelectionFixture::SetUp();
    (*score)->instrumentCount = 2;
    (*score)->instruments = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(2 * sizeof(InstrumentRecord), FourCC("test")));
    for (int i = 0; i < 2; ++i) {
      InstrumentRecord& r = (*score)->instruments[i];
      r.enService = 1;
      r.IsCustomInstrument = 1;
      r.programme = 40;
    }
    (*score)->instruments[1].transposition = -12;
    // Against 55 to 105, 50 is too low and 110 too high, while 60 fits and the rest does not
    // count.
    a = Shown({{50, kQ}, {60, kQ}, {110, kQ}, {-1, kQ}});
    // With the transposition of -12 these sound as 48, below the range, and 58, inside it: the
    // written pitch alone would let both pass.
    b = Shown({{60, kQ}, {70, kQ}});
    sans = Shown({{10, kQ}});  // no instrument: no range
    (*a)->instrumentIndex = 0;
    (*b)->instrumentIndex = 1;
    (*sans)->instrumentIndex = -1;
    // One staff has a full name and the other only a short one, to cover both ways of naming a
    // staff in the message.
    std::strcpy((*a)->name, "Violin");
    (*b)->name[0] = 0;
    std::strcpy((*b)->shortName, "Vn. 2");
  }
  // Script, mouse tracking and hooks outlive a test, and the script points at a local variable of
  // the test body, so all are cleared before the base fixture takes the score down.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    InstallEngineHooks(EngineHooks{});
    SelectionFixture::TearDown();
  }
};

// Kept at namespace scope so that the hook's lambda can count without a capture. It has to be
// zeroed before use.
int gEtapesTessitures = 0;

TEST_F(Tessitures, NotesOutsideTheirRangeAndTheirStaves) {
  // Each expected pair is a staff number and an event index, in staff order and then event order.
  struct { int first, last; int32_t start, end; std::vector<std::pair<int, int>> out; } cases[] = {
      {-1, -1, 0, 0, {{0, 0}, {0, 2}, {1, 0}}},  // no selection: every staff; b sounds an octave down
      {0, 0, 0, 2 * kQ, {{0, 0}}},             // the selected range only
      {1, 2, kQ, kW, {}},                       // 58 sounds inside; the staff without instrument is left
  };
  for (const auto& c : cases) {
    Select(c.first, c.last, c.start, c.end);
    // A negative first staff stands for "no selection": the range is hidden, and the search must
    // then cover the whole score.
    if (c.first < 0) (*score)->selectionShown = 0;
    std::vector<std::pair<int, int>> got;
    for (const NoteHorsTessiture& n : NotesHorsTessiture(score)) got.emplace_back(n.staff, n.index);
    EXPECT_EQ(got, c.out) << c.first << " " << c.start;
  }
  Select(0, 1, 0, kW);
  const std::string texte = TexteNotesHorsTessiture(score, NotesHorsTessiture(score));
  // The staff names come after the carriage return, each staff once even though a has two notes
  // outside.
  EXPECT_EQ(texte.substr(texte.find('\r')), "\r(Violin, Vn. 2)");  // the short name for an empty name
  EXPECT_EQ(texte.rfind('3', 0), 0u);  // the count first
}

TEST_F(Tessitures, TheDialogColoursOrSelectsTheNotesOutside) {
  const int32_t messages = GetNbMessagesTexte();
  // Only b's 70 is in this range. It sounds as 58, so there is nothing to report.
  Select(1, 1, kQ, kW);
  VerifieTessitures(&doc);  // nothing outside: a message, nothing changed
  EXPECT_EQ(GetNbMessagesTexte(), messages + 1);
  EXPECT_EQ(GetCouleurEvenement(Ev(b, 1)), 0);

  RessourcesApplication res;
  gEtapesTessitures = 0;
  EngineHooks h{};
  // Returning true lets the command go on. Only steps with label 160 count.
  h.rememberUndoStepForPart = [](PorteeHandle, int16_t label) {
    if (label == 160) gEtapesTessitures++;
    return true;
  };
  InstallEngineHooks(h);
  std::string texte;
  testsupport::ScriptDialogue s;
  // The callback copies the text of item 2 while the dialog is still open, because it can't be
  // read after VerifieTessitures returns.
  s.pas = {{3, [&](DialogPtr d) {
              char t[256];
              GetTexteItem(d, 2, t);
              texte = t;
            }}, {5, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  Select(0, 1, 0, kW);
  VerifieTessitures(&doc);
  // All three scripted steps must have been used; a smaller position would mean the dialog closed
  // early.
  EXPECT_EQ(s.pos, 3u);
  EXPECT_EQ(texte.rfind("3 notes", 0), 0u) << texte;
  // Staff a has two notes to change and b one, yet that makes two undo steps, not three.
  EXPECT_EQ(gEtapesTessitures, 2);  // one step per staff
  // Colour and selection mark must agree for each note: outside notes get both, inside notes
  // neither.
  for (auto [staff, i, outside] : {std::tuple{a, 0, true}, {a, 1, false}, {a, 2, true}, {b, 0, true}, {b, 1, false}}) {
    EXPECT_EQ(GetCouleurEvenement(Ev(staff, i)) == 205, outside) << i;
    EXPECT_EQ((Ev(staff, i).marks & MarqueSelection) != 0, outside) << i;
  }
  EXPECT_TRUE(EstSelectionEvenements(score));
}

TEST_F(CommandesSelection, NudgingKeepsHeadShiftAndRestOffsetInRange) {
  PorteeHandle s = Shown({{60, kQ}, {-1, kQ}});
  // Marks set by hand don't update the staff's selectedSymbols or the score's selectionKind, so
  // both are set here as well.
  Ev(s, 0).marks |= MarqueSelection;
  Ev(s, 1).marks |= MarqueSelection;
  (*s)->selectedSymbols = 1;
  (*score)->selectionKind = SelectionEvenements;
  // The second distance is vertical and positive downwards. For the rest it is stored with the
  // sign reversed, so 200 down would be -200 and stops at -127; the note's head shift stops at
  // 100.
  DeplaceObjetsSelection(&doc, 30, 200);
  EXPECT_EQ(+Ev(s, 0).shift, 100);
  EXPECT_EQ(+GetDecalageAlteration(Ev(s, 1)), -127);
}

TEST_F(CommandesSelection, SelectAllCoversTheShownStaves) {
  PorteeHandle hidden = Shown();
  (*hidden)->shown = 0;
  Shown();
  Shown();
  // Staff 0 is hidden, so the selection starts at staff 1. Its end lies one tick before the time
  // given for bar 8.
  EXPECT_EQ(SelectionneToutePartition(&doc), 3);
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  EXPECT_EQ((*score)->selectionStart, -2);
  EXPECT_EQ((*score)->selectionEnd, GetTempsDebutMesure(score, 8) - 1);
}

TEST_F(CommandesSelection, VoicesSplitAtAPitch) {
  PorteeHandle s = Shown({{72, kQ}, {60, kQ}, {64, kQ}, {-1, kQ}});
  // The split pitch itself belongs to the lower voice: 64 gets its stem down like 60, while 72
  // goes up. The rest keeps no forced stem.
  SepareVoixAuPitch(&doc, s, 64);
  struct Case {
    int i, down, stem;
  } cases[] = {{0, 0, 2}, {1, EvtHampeBas, 1}, {2, EvtHampeBas, 1}, {3, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ev(s, c.i).flags & EvtHampeBas, c.down) << c.i;
    EXPECT_EQ(+Ev(s, c.i).stemOverride, c.stem) << c.i;
  }
}

TEST_F(CommandesSelection, ZoneBeamingFollowsTurnedStemsOnly) {
  // Without a position rule the automatic stems go up. Stems down: turned and beamed again.
  PorteeHandle s = Shown({{60, kE}, {62, kE}, {60, kE}, {62, kE}});
  for (int i = 0; i < 4; ++i) Ev(s, i).flags |= EvtHampeBas;
  // Stems already right: the range is not beamed.
  PorteeHandle t = Shown({{60, kE}, {62, kE}});
  // A forced stem stays as it is.
  PorteeHandle u = Shown({{60, kE}, {62, kE}});
  // These stems point the wrong way too, but stemOverride fixes them, so neither their direction
  // nor their beaming may change.
  for (int i = 0; i < 2; ++i) {
    Ev(u, i).flags |= EvtHampeBas;
    Ev(u, i).stemOverride = 1;
  }
  Select(0, 2, 0, 2 * kQ);
  LigatureAutoZoneSelection(score);
  EXPECT_NE(Ev(s, 0).flags & EvtLigature, 0);
  EXPECT_EQ(Ev(t, 0).flags & EvtLigature, 0);
  // Masking both flags at once checks that the stem is still down and that no beam was added.
  EXPECT_EQ(Ev(u, 0).flags & (EvtHampeBas | EvtLigature), EvtHampeBas);
  // A null score must be accepted without a crash.
  LigatureAutoZoneSelection(nullptr);
}

TEST_F(CommandesSelection, JoinsNotesOrSplitsJoinedOnes) {
  PorteeHandle s = Shown({{60, kQ}, {60, kQ}, {62, kH}});
  Select(0, 0, 0, 2 * kQ);
  JointOuSepareSelection(score);
  EXPECT_EQ(Contenu(s), (Contenus{{60, kH}, {62, kH}}));
  Reset();
  PorteeHandle t = Shown({{60, kH}, {62, kH}});
  // The split offset decides the direction: with kQ set on a half note, the command cuts it into
  // two quarters instead of joining it to a neighbour.
  Ev(t, 0).splitOffset = kQ;
  Select(0, 0, 0, kQ);
  JointOuSepareSelection(score);
  EXPECT_EQ(Contenu(t), (Contenus{{60, kQ}, {60, kQ}, {62, kH}}));
}

TEST_F(CommandesSelection, TextBlocksAlignByStaffOrAcrossStaves) {
  PorteeHandle a = Shown({{60, kW}});
  PorteeHandle b = Shown({{60, kW}});
  struct Block {
    PorteeHandle staff;
    int32_t start, top, left;
  } blocks[] = {{a, 0, 10, 5}, {a, kQ, 30, 0}, {b, kH, 50, 12}};
  // Blocks are remembered by staff and number and looked up again for each check, so no pointer is
  // kept while further blocks are added.
  std::vector<std::pair<PorteeHandle, int16_t>> made;
  for (const Block& k : blocks) {
    int16_t n = AjouteBlocTexte(k.staff, "x");
    ASSERT_GE(n, 0);
    BlocTexte* t = GetBlocTexte(k.staff, n);
    t->type = BlocTexteLibre;
    t->debut = k.start;
    t->fin = k.start + kQ;
    t->haut = k.top;
    t->bas = k.top + 10;
    t->decalageGauche = static_cast<int16_t>(k.left);
    t->selectionne = 1;
    made.emplace_back(k.staff, n);
  }
  // Compares computed rectangles instead of stored offsets, because the blocks start at different
  // ticks and equal offsets would not mean equal left edges.
  auto rect = [&](int i) {
    LongRect r{};
    GetRectTextBlock(&doc, made[i].first, made[i].second, &r);
    return r;
  };
  // Block 2 is alone on its staff and so is its own reference: it stays at 50.
  AligneObjetsSelection(&doc, 2);  // tops, staff by staff
  EXPECT_EQ(rect(0).top, rect(1).top);
  EXPECT_NE(rect(0).top, rect(2).top);
  EXPECT_EQ(GetBlocTexte(b, made[2].second)->haut, 50);
  AligneObjetsSelection(&doc, 0);  // left edges, across staves
  EXPECT_EQ(rect(0).left, rect(1).left);
  EXPECT_EQ(rect(0).left, rect(2).left);
  DeplaceObjetsSelection(&doc, 0, 4);
  EXPECT_EQ(GetBlocTexte(b, made[2].second)->haut, 54);
}

TEST(AlignementObjets, ReferenceAndMoves) {
  struct Liste {
    std::vector<LongRect> r;
    std::vector<bool> sel;
  } l{{{10, 30, 5, 15}, {4, 20, 20, 24}, {7, 9, 1, 3}}, {true, true, false}};
  // Returning false ends the enumeration; the flag tells AligneObjets whether to move the object.
  auto enumere = [](void* p, int32_t i, bool* s) {
    auto* x = static_cast<Liste*>(p);
    if (i >= static_cast<int32_t>(x->r.size())) return false;
    *s = x->sel[i];
    return true;
  };
  auto get = [](void* p, int32_t i, LongRect* out) {
    *out = static_cast<Liste*>(p)->r[i];
    return true;
  };
  auto set = [](void* p, int32_t i, const LongRect* r) { static_cast<Liste*>(p)->r[i] = *r; };
  // Mode 0 looks for the smallest left edge, so the search starts from a very large value: 10,
  // then 4.
  int32_t ref = 0xfffffff;
  for (int32_t i = 0; i < 2; ++i) CalculeReferenceAlignement(nullptr, &l, 0, i, get, &ref);
  EXPECT_EQ(ref, 4);
  // Objects are moved, not resized: the first goes 6 to the left, from 10..30 to 4..24.
  AligneObjets(nullptr, &l, 0, enumere, get, set, ref);
  EXPECT_EQ(l.r[0].left, 4);
  EXPECT_EQ(l.r[0].right, 24);
  EXPECT_EQ(l.r[2].left, 7);  // not selected
  // Mode 5 works on vertical centres and starts from -1. The first object sets the reference, (5 +
  // 15) / 2 = 10, and the second, centred on 22, doesn't change it.
  ref = -1;
  for (int32_t i = 0; i < 2; ++i) CalculeReferenceAlignement(nullptr, &l, 5, i, get, &ref);
  EXPECT_EQ(ref, 10);
  // The second object is 4 high, so centring it on 10 gives 8 to 12.
  AligneObjets(nullptr, &l, 5, enumere, get, set, ref);
  EXPECT_EQ(l.r[1].top, 8);
  EXPECT_EQ(l.r[1].bottom, 12);
}

}  // namespace
