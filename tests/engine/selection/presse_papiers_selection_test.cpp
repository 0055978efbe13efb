/*
 * Drives the selection's copy, cut, paste and add commands on small scores and checks both the
 * clipboard bytes and the staves that result. The usual path is to build staves with Shown, choose
 * staves and times with Select, copy, move the selection to the target and paste. Results are read
 * back as strings of pitch@time or as lists of records. A copy writes its extent to 'Selc' and its
 * records to 'Note', with further entries when whole measures are selected. Several tests change
 * settings or hooks that do not belong to the score, and put them back before they end.
 */
#include "tests/engine/selection/selection_fixture.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/selection/PressePapiersSelection.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/links/OstLois.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PorteeKinds.h"
#include "engine/selection/Selection.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/stafftypes/Batterie.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Evenements.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/score/SlotsObjets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class PressePapiersSelection : public SelectionFixture {
 protected:
  // Returns the entry's bytes as a copy of their own, which stays valid after ZeroScrap or another
  // copy. An absent entry gives an empty vector.
  static std::vector<uint8_t> Scrap(OSType type) {
    std::vector<uint8_t> v;
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t offset = 0;
    int32_t n = GetScrap(h, type, &offset);
    if (n > 0) v.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
    IxelDisposeHandle(h);
    return v;
  }
  static int32_t Long(const std::vector<uint8_t>& v, size_t at) {
    // The first byte is made unsigned before the shift by 24, since a byte of 0x80 or more would
    // not fit a signed int there. Nothing checks the length, so callers assert the entry's size
    // first.
    return static_cast<int32_t>(static_cast<uint32_t>(v[at]) << 24 | v[at + 1] << 16 | v[at + 2] << 8 | v[at + 3]);
  }
  // Relative staff, pitch, duration and offset of every record of the clipboard.
  static std::vector<std::tuple<int, int, int, int>> Notes() {
    // The loop allows one read more than the announced count, so a reader that went past its last
    // record would show up as an extra tuple. A count larger than the data does no harm, because
    // the first failed read ends the loop. The unary plus passes plain int values to emplace_back
    // instead of references to the record's fields.
    std::vector<std::tuple<int, int, int, int>> v;
    int32_t n = OuvreLectureNotesPressePapiers();
    NotePressePapiers note;
    for (int32_t i = 0; i <= n && LitNoteSuivante(nullptr, &note, nullptr, nullptr); ++i)
      v.emplace_back(+note.porteeRelative, +note.symbole.pitch, +note.symbole.duration, +note.decalage);
    return v;
  }
  // The paste command: the selection's content replaced.
  void Colle() {
    // The erase makes the paste a replacement: CollePressePapiers alone pushes the notes after the
    // paste point back, as the cut test shows.
    EffaceSelection(score, 1);
    CollePressePapiers(score);
  }
  // Lists the notes in event order and leaves out rests, whose pitch is negative. Each item ends
  // with a space, the last one too, so expected strings must end with one: a single note at the
  // start gives "60@0 ".
  static std::string Pitches(PorteeHandle staff) {
    std::string s;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (Ev(staff, i).pitch >= 0) s += std::to_string(Ev(staff, i).pitch) + "@" + std::to_string(GetDebutEvenement(staff, i)) + " ";
    return s;
  }
};

TEST_F(PressePapiersSelection, CopyWritesTheExtentAndTheNoteList) {
  Shown({{60, kQ, EvtLigature}, {62, kQ, EvtLigature}, {64, kQ}});
  Shown({{67, kW}});
  Select(0, 1, 0, 2 * kQ);
  EXPECT_EQ(CopieSelectionPressePapiers(score), 1);
  std::vector<uint8_t> selc = Scrap(FourCC("Selc"));
  ASSERT_EQ(selc.size(), 8u);
  // The extent is the selected length plus 2, followed by the number of staves.
  EXPECT_EQ(Long(selc, 0), 2 * kQ + 2);
  EXPECT_EQ(Long(selc, 4), 2);
  std::vector<uint8_t> note = Scrap(FourCC("Note"));
  ASSERT_GE(note.size(), 10u);
  // The 'Note' header takes 10 bytes: the record count, the signature and a two-byte version.
  EXPECT_EQ(Long(note, 0), 3);
  EXPECT_EQ(Long(note, 4), FourCC("Not3"));
  EXPECT_EQ(note[8] << 8 | note[9], kVersionCourante);
  // Starting inside the selection is enough: the whole note 67 is copied with its full length
  // although the selection ends at 2 * kQ, while 64, which starts exactly there, is left out.
  EXPECT_EQ(Notes(), (std::vector<std::tuple<int, int, int, int>>{{0, 60, kQ, 0}, {0, 62, kQ, kQ}, {1, 67, kW, 0}}));
  // The beam from the last copied note to one outside the selection stays behind.
  int32_t n = OuvreLectureNotesPressePapiers();
  ASSERT_EQ(n, 3);
  NotePressePapiers r;
  ASSERT_TRUE(LitNoteSuivante(nullptr, &r, nullptr, nullptr));
  // The first note keeps its beam because the note it leads to is copied too.
  EXPECT_TRUE(r.symbole.flags & EvtLigature);
  ASSERT_TRUE(LitNoteSuivante(nullptr, &r, nullptr, nullptr));
  EXPECT_FALSE(r.symbole.flags & EvtLigature);
  // The reading stopped before the third record, so it has to be closed here.
  FermeLectureNotes(true);
}

TEST_F(PressePapiersSelection, HiddenStavesGiveNoNoteList) {
  PorteeHandle s = Shown({{60, kQ}});
  (*s)->shown = 0;
  Select(0, 0, 0, kQ);
  CopieSelectionPressePapiers(score);
  // The extent is written even when no staff gives notes, so 'Selc' alone does not prove that
  // there is something to paste.
  EXPECT_EQ(Scrap(FourCC("Selc")).size(), 8u);
  EXPECT_TRUE(Scrap(FourCC("Note")).empty());
}

TEST_F(PressePapiersSelection, DrumCopyBeginsAndEndsWithFillerRests) {
  PorteeHandle d = Shown({{36, kQ}, {38, kQ}, {36, kQ}, {38, kQ}}, TypePorteeBatterie);
  (*d)->gridSubdivision = 1;
  Select(0, 0, kQ / 2, 3 * kW);
  CopieSelectionPressePapiers(score);
  // Offsets count from the selection's start at kQ / 2, so a hit at time t is stored at t + o: the
  // one at kQ gets kQ / 2.
  const int o = -kQ / 2;
  // The hit at 0 starts before the selection and is left out. The opening rest shares the offset
  // of the first copied hit. The two closing rests stand for the bars from kW to 3 * kW, yet both
  // carry the offset kW + o: the second does not advance by the length of the first.
  EXPECT_EQ(Notes(), (std::vector<std::tuple<int, int, int, int>>{{0, -1, kQ, kQ + o},
                                                                  {0, 38, kQ, kQ + o},
                                                                  {0, 36, kQ, 2 * kQ + o},
                                                                  {0, 38, kQ, 3 * kQ + o},
                                                                  {0, -1, kW, kW + o},
                                                                  {0, -1, kW, kW + o}}));
}

TEST_F(PressePapiersSelection, PasteSkipsAHiddenTargetStaff) {
  Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}});
  Shown({{67, kQ}, {69, kQ}, {71, kQ}, {72, kQ}});
  PorteeHandle t0 = Shown({{-2, kW}, {-2, kW}, {-2, kW}});
  PorteeHandle hidden = Shown({{-2, kW}, {-2, kW}, {-2, kW}});
  PorteeHandle t1 = Shown({{-2, kW}, {-2, kW}, {-2, kW}});
  (*hidden)->shown = 0;
  Select(0, 1, 0, kW);
  CopieSelectionPressePapiers(score);
  // Staves 2 to 4 are selected and 3 is hidden, so relative staff 0 goes to staff 2 and relative
  // staff 1 to staff 4. The range is only kQ long, but the whole copied bar is pasted.
  Select(2, 4, kW, kW + kQ);
  EXPECT_EQ(CollePressePapiers(score), 1);
  const std::string at = std::to_string(kW) + " ", q1 = std::to_string(kW + kQ) + " ",
                    q2 = std::to_string(kW + 2 * kQ) + " ", q3 = std::to_string(kW + 3 * kQ) + " ";
  EXPECT_EQ(Pitches(t0), "60@" + at + "62@" + q1 + "64@" + q2 + "65@" + q3);
  EXPECT_EQ(Pitches(hidden), "");
  EXPECT_EQ(Pitches(t1), "67@" + at + "69@" + q1 + "71@" + q2 + "72@" + q3);
}

TEST_F(PressePapiersSelection, PasteOverMostStavesInsertsMeasures) {
  PorteeHandle a = Shown({{60, kW}, {62, kW}, {-2, kW}});
  PorteeHandle b = Shown({{67, kW}, {69, kW}, {-2, kW}});
  Select(0, 1, 0, kW);
  CopieSelectionPressePapiers(score);
  const int16_t before = (*score)->measureCount;
  // A range of one tick is a caret: it marks a place and holds no content to replace.
  Select(0, 1, kW, kW + 1);
  CollePressePapiers(score);
  // One bar was copied, so one is inserted on both staves, and the old second bar with 62 and 69
  // moves from kW to 2 * kW.
  EXPECT_EQ((*score)->measureCount, before + 1);
  EXPECT_EQ(Pitches(a), "60@0 60@" + std::to_string(kW) + " 62@" + std::to_string(2 * kW) + " ");
  EXPECT_EQ(Pitches(b), "67@0 67@" + std::to_string(kW) + " 69@" + std::to_string(2 * kW) + " ");
}

TEST_F(PressePapiersSelection, SymbolsSelectedOneByOnePasteSelected) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {-2, kQ}, {-2, kW}});
  // A selection of single symbols is set up by hand in three places that must agree: the mark on
  // each event, the staff's selectedSymbols and the score's selectionKind.
  Ev(s, 0).marks |= MarqueSelection;
  Ev(s, 2).marks |= MarqueSelection;
  (*s)->selectedSymbols = 1;
  (*score)->selectionKind = SelectionEvenements;
  CopieSelectionPressePapiers(score);
  // The unselected 62 gives no record, but its room remains: 64 keeps the offset 2 * kQ.
  EXPECT_EQ(Notes(), (std::vector<std::tuple<int, int, int, int>>{{0, 60, kQ, 0}, {0, 64, kQ, 2 * kQ}}));
  // Paste at the measure rest that is selected now: the pasted notes are the selection.
  for (int32_t i = 0; i < (*s)->eventCount; ++i) Ev(s, i).marks &= static_cast<uint8_t>(~MarqueSelection);
  // Event 4 is the measure rest at kW, after four quarters. It is the only marked event, so it
  // decides where the paste goes.
  Ev(s, 4).marks |= MarqueSelection;
  CollePressePapiers(score);
  std::string selected;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Ev(s, i).marks & MarqueSelection) selected += std::to_string(+Ev(s, i).pitch) + "@" + std::to_string(GetDebutEvenement(s, i)) + " ";
  // Unlike Pitches, this loop does not filter on pitch, so a rest left selected by the paste would
  // appear here with its negative pitch.
  EXPECT_EQ(selected, "60@" + std::to_string(kW) + " 64@" + std::to_string(kW + 2 * kQ) + " ");
  EXPECT_TRUE(EstSelectionEvenements(score));
}

TEST_F(PressePapiersSelection, APastedSoundGetsARuleThatPlaysIt) {
  Shown({{60, kW}});
  PorteeHandle t = Shown({{-2, kW}}, TypePorteeSansArmure);
  Handle h = IxelNewHandle(0, FourCC("test"));
  // The entry is written by hand, in the order a reader takes it: count, signature, version, then
  // the record with its rule. The count of 1 must match the single record that follows.
  OuvreFluxMemoire(h);
  WriteLong(1);
  WriteLong(FourCC("Not3"));
  WriteShort(static_cast<int16_t>(kVersionCourante));
  NotePressePapiers note{};
  note.instrument = 41;
  note.loi = 0;
  InitSymbole(&note.symbole, 64, kQ);
  auto rule = std::make_unique<LoiRecord>();
  std::memset(rule.get(), 0, sizeof(LoiRecord));
  EcritNotePressePapiers(nullptr, &note, rule.get());
  // The stream is closed before the handle's size is taken for PutScrap below.
  FermeFluxMemoire();
  const uint8_t selc[] = {0, 0, 0x9D, 0x82, 0, 0, 0, 1};
  PutScrap(sizeof selc, FourCC("Selc"), selc);
  PutScrap(IxelGetHandleSize(h), FourCC("Note"), *h);
  IxelDisposeHandle(h);
  Select(1, 1, 0, 1);
  CollePressePapiers(score);
  ASSERT_EQ(Pitches(t), "64@0 ");
  // The paste leaves the staff with one rule, and the pasted note resolves to instrument 41, the
  // number stored in the record.
  EXPECT_EQ((*t)->ruleCount, 1);
  EvenementRecord e = Ev(t, 0);
  EXPECT_EQ(GetNumeroInstrumentSymbole(t, &e, GetObjetSymbole(t, 0), 0), 41);
}

TEST_F(PressePapiersSelection, PasteIntoARestShortensIt) {
  Shown({{60, kQ}});
  PorteeHandle t = Shown({{-1, kW}});
  Select(0, 0, 0, kQ);
  CopieSelectionPressePapiers(score);
  Select(1, 1, kQ, kQ + 1);
  CollePressePapiers(score);
  EXPECT_EQ(+Ev(t, 0).pitch, -1);
  // The rest covered 0 to kW and now ends at the paste point kQ, where the note begins.
  EXPECT_EQ(+Ev(t, 0).duration, kQ);
  EXPECT_EQ(Pitches(t), "60@" + std::to_string(kQ) + " ");
}

// Pasted inside a whole note, the note sounds on: a rest up to the paste point closes its
// chord, the pasted notes follow in the same bar and the bars after keep their times.
TEST_F(PressePapiersSelection, PasteInsideANoteLetsItSoundOn) {
  Shown({{62, kQ}, {64, kQ}});
  PorteeHandle t = Shown({{60, kW}, {-2, kW}, {67, kW}});
  Select(0, 0, 0, 2 * kQ);
  CopieSelectionPressePapiers(score);
  // The setter returns the earlier value. It is put back before the checks, so that a failing one
  // cannot leave the changed mode to later tests.
  const bool strict = SetEditeMesureStrict(false);
  Select(1, 1, kQ, kQ + 1);
  CollePressePapiers(score);
  SetEditeMesureStrict(strict);
  // The whole note keeps its length kW, but the rest of kQ chained to it decides where the next
  // event starts. So 62 stands at kQ and 64 at 2 * kQ, and a rest from 3 * kQ completes the bar.
  // The second bar is again filled by two rests of 2 * kQ, which keeps 67 at 2 * kW.
  EXPECT_EQ(Placed(t), (Placements{{60, kW, 0},
                                   {-1, kQ, 0},
                                   {62, kQ, kQ},
                                   {64, kQ, 2 * kQ},
                                   {-1, kQ, 3 * kQ},
                                   {-1, 2 * kQ, kW},
                                   {-2, 2 * kQ, kW + 2 * kQ},
                                   {67, kW, 2 * kW},
                                   {-2, kW, 3 * kW}}));
  // The chain flag ties the note to the event after it, here the closing rest.
  EXPECT_TRUE(Ev(t, 0).flags & EvtChaine);
}

// Full bars leave no room, with strict editing or without: the paste stops and says so
// once, except during a silent load, and the staff keeps its notes, the half note the paste
// point fell in whole again; a paste that fits says nothing.
TEST_F(PressePapiersSelection, ARefusedSymbolEndsThePasteWithAWarning) {
  Shown({{60, kQ}, {62, kQ}});
  PorteeHandle plein = Shown({{64, kH}, {65, kH}, {67, kW}});
  PorteeHandle vide = Shown({});
  Select(0, 0, 0, 2 * kQ);
  CopieSelectionPressePapiers(score);
  // The first three cases use the same staff one after the other, so a refused paste that changed
  // anything would also disturb the next case. The silent case gives no warning although its paste
  // is refused as well.
  const struct {
    PorteeHandle staff;
    bool strict, silencieux;
    int avertissements;
  } cas[] = {{plein, true, false, 1}, {plein, true, true, 0}, {plein, false, false, 1}, {vide, false, false, 0}};
  for (const auto& c : cas) {
    // The warning count runs on from case to case, so only its difference is compared.
    const int32_t avant = GetNbAvertissements();
    const bool strict = SetEditeMesureStrict(c.strict);
    const bool silence = SetChargementSilencieux(c.silencieux);
    Select((*c.staff)->index, (*c.staff)->index, kQ, kQ + 1);
    CollePressePapiers(score);
    SetChargementSilencieux(silence);
    SetEditeMesureStrict(strict);
    EXPECT_EQ(GetNbAvertissements() - avant, c.avertissements) << c.strict << c.silencieux << Pitches(c.staff);
    if (c.avertissements > 0) {
      EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(527));
    }
  }
  EXPECT_EQ(Pitches(vide), "60@" + std::to_string(kQ) + " 62@" + std::to_string(kH) + " ");
  // The paste point kQ lies inside the first half note, which must be back at its length kH after
  // three refused pastes.
  EXPECT_EQ(Placed(plein), (Placements{{64, kH, 0}, {65, kH, kH}, {67, kW, kW}}));
  // No chain flag may remain from an attempt to split the note, as the accepted paste in the test
  // before sets one.
  EXPECT_FALSE(Ev(plein, 0).flags & EvtChaine);
}

TEST_F(PressePapiersSelection, PastePastTheEndFillsWithGhostRests) {
  Shown({{60, kQ}});
  PorteeHandle t = Shown({{62, kW}});
  Select(0, 0, 0, kQ);
  CopieSelectionPressePapiers(score);
  Select(1, 1, 3 * kW, 3 * kW + 1);
  CollePressePapiers(score);
  // The staff must hold 62, two filler rests and the pasted note before events 1 and 2 can be
  // read.
  ASSERT_GE((*t)->eventCount, 4);
  // The staff's only bar ends at kW and the paste begins at 3 * kW, so the two bars between get
  // one rest each.
  EXPECT_EQ(+Ev(t, 1).pitch, HauteurSilenceMesure);
  EXPECT_EQ(+Ev(t, 2).pitch, HauteurSilenceMesure);
  EXPECT_EQ(Pitches(t), "62@0 60@" + std::to_string(3 * kW) + " ");
}

TEST_F(PressePapiersSelection, DrumNotesPastedIntoANormalStaffSoundMiddleC) {
  PorteeHandle d = Shown({{36, kQ}, {38, kQ}, {36, kQ}, {38, kQ}}, TypePorteeBatterie);
  (*d)->gridSubdivision = 1;
  PorteeHandle t = Shown({{-2, kW}});
  Select(0, 0, 0, kW);
  CopieSelectionPressePapiers(score);
  Select(1, 1, 0, 1);
  CollePressePapiers(score);
  // The hits' own pitches 36 and 38 are not carried over: all four notes become 60, at their
  // copied times.
  EXPECT_EQ(Pitches(t), "60@0 60@" + std::to_string(kQ) + " 60@" + std::to_string(2 * kQ) + " 60@" +
                            std::to_string(3 * kQ) + " ");
}

// Pasted into a drum staff, notes become hits at their copied places on the grid, rests leave
// their room, and the staff's subdivision becomes the finest the hits need.
TEST_F(PressePapiersSelection, NotesPastedIntoADrumStaffBecomeHitsOnItsGrid) {
  // The whole set of observers is saved and only one hook is changed in the copy, so the others
  // keep working during the test. The saved set is installed again at the end.
  const ObservateursModele avant = Observateurs();
  ObservateursModele o = avant;
  o.insereSymboleTypePortee = [](PorteeHandle staff, const EvenementRecord* rec, int32_t t, int32_t) {
    return AjouteEvenementBatterie(staff, rec, t);
  };
  InstalleObservateurs(o);
  struct Cas {
    const char* name;
    std::initializer_list<Evt> source;
    std::vector<int32_t> hits;  // from the paste position
    int16_t division;
  } cas[] = {
      {"quarters and a rest", {{60, kQ}, {-1, kQ}, {62, kQ}, {64, kQ}}, {0, 2 * kQ, 3 * kQ}, 1},
      {"triplet eighths", {{60, kQ / 3}, {62, kQ / 3}, {64, kQ / 3}, {-1, 3 * kQ}}, {0, kQ / 3, 2 * kQ / 3}, 3},
  };
  for (const Cas& c : cas) {
    // Each case starts from an empty score, so the source is staff 0 and the drum staff is staff
    // 1, as the Select calls expect.
    Reset();
    Shown(c.source);
    PorteeHandle d = Shown({{-2, kW}, {-2, kW}, {-2, kW}}, TypePorteeBatterie);
    (*d)->fichier.DefaultDrumDivision = 1;
    (*d)->gridSubdivision = 1;
    Select(0, 0, 0, kW);
    CopieSelectionPressePapiers(score);
    Select(1, 1, kW + 5, kW + 6);  // the paste position snaps back to the grid
    CollePressePapiers(score);
    std::string attendu;
    // Hits have pitch 0 on the drum staff, whatever the source pitch was. For the first case the
    // times are kW, kW + 2 * kQ and kW + 3 * kQ; the rest leaves a gap at kW + kQ.
    for (int32_t h : c.hits) attendu += "0@" + std::to_string(kW + h) + " ";
    EXPECT_EQ(Pitches(d), attendu) << c.name;
    // Both cases begin with a division of 1. Quarters fit it, while hits at thirds of a quarter
    // need 3.
    EXPECT_EQ((*d)->fichier.DefaultDrumDivision, c.division) << c.name;
  }
  InstalleObservateurs(avant);
}

TEST_F(PressePapiersSelection, CutBecomesACaretAndPastesBack) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}});
  Select(0, 0, kQ, 2 * kQ);
  EXPECT_EQ(CoupeSelection(score), 1);
  // The cut closes the gap: 64 and 65 move forward by kQ, the length removed.
  EXPECT_EQ(Pitches(s), "60@0 64@" + std::to_string(kQ) + " 65@" + std::to_string(2 * kQ) + " ");
  EXPECT_EQ((*score)->selectionStart, kQ);
  EXPECT_EQ((*score)->selectionEnd, kQ + 1);
  // No new selection is made: the caret left by the cut is the paste position. The paste pushes 64
  // and 65 back again and restores the staff as it was.
  CollePressePapiers(score);
  EXPECT_EQ(Pitches(s), "60@0 62@" + std::to_string(kQ) + " 64@" + std::to_string(2 * kQ) + " 65@" +
                            std::to_string(3 * kQ) + " ");
}

// A text under the copied notes travels with them: pasted on the paste's staff at the paste's
// time, and added with an add; with the texts left out of the copy mode it stays behind.
TEST_F(PressePapiersSelection, TextsUnderTheSelectionFollowTheCopiedNotes) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}});
  PorteeHandle t = Shown({{-1, kW}, {-1, kW}});
  ASSERT_GE(AjouteBlocTexteDefaut(s, BlocTexteLibre, 10, kQ, 2 * kQ, "two"), 0);
  // The content filter is a global that both the copy and the paste see, so it is saved here and
  // restored after the loop. Clearing the bits 0x000E leaves the texts out.
  const uint16_t mode = FiltreContenuPressePapiers;
  struct Cas {
    uint16_t masque;
    bool ajout;
    int16_t blocs;
  } const cas[] = {{0xFFFF, false, 1}, {0xFFFF, true, 1}, {static_cast<uint16_t>(0xFFFF & ~0x000E), false, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.masque) + (c.ajout ? " add" : " paste"));
    while ((*t)->textBlockCount > 0) DeleteTextBlock(t, 0);
    FiltreContenuPressePapiers = c.masque;
    Select(0, 0, 0, 2 * kQ);
    CopieSelectionPressePapiers(score);
    Select(1, 1, kW, kW + 1);
    if (c.ajout) AjoutePressePapiers(score);
    else CollePressePapiers(score);
    // The texts of the case before were deleted at the top of the loop, so this count is due to
    // this case alone.
    ASSERT_EQ((*t)->textBlockCount, c.blocs);
    if (c.blocs == 0) continue;
    const BlocTexte* b = GetBlocTexte(t, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(StyledTextPlainPart(*b->texte), "two");
    // The text began kQ after the start of the copied range and keeps that distance from the paste
    // position kW.
    EXPECT_EQ(b->debut, kW + kQ);
  }
  FiltreContenuPressePapiers = mode;
  EXPECT_EQ((*s)->textBlockCount, 1);
}

TEST_F(PressePapiersSelection, AddMergesIntoTheSelectedStaff) {
  Shown({{60, kQ}, {62, kQ}});
  PorteeHandle t = Shown({{64, kQ}, {65, kQ}});
  SelectionnePorteeEntiere(score, 0);
  CopieSelectionPressePapiers(score);
  SelectionnePorteeEntiere(score, 1);
  AjoutePressePapiers(score);
  // Notes that start together form a chord, and their order inside it is left open, so each one is
  // searched for instead of comparing the whole string.
  std::string p = Pitches(t);
  EXPECT_NE(p.find("60@0"), std::string::npos) << p;
  EXPECT_NE(p.find("64@0"), std::string::npos) << p;
  EXPECT_NE(p.find("62@" + std::to_string(kQ)), std::string::npos) << p;
  EXPECT_NE(p.find("65@" + std::to_string(kQ)), std::string::npos) << p;
}

TEST_F(PressePapiersSelection, DamagedListsAreRefusedWhole) {
  PorteeHandle t = Shown({{64, kQ}, {65, kQ}});
  Shown({{60, kQ}, {62, kQ}});
  Select(1, 1, 0, 2 * kQ);
  CopieSelectionPressePapiers(score);
  std::vector<uint8_t> good = Scrap(FourCC("Note"));
  ASSERT_FALSE(good.empty());
  const std::string before = Pitches(t);
  std::vector<uint8_t> badSignature = good, cut(good.begin(), good.end() - 5), hugeCount = good;
  // Byte 7 is the last character of the signature, which turns 'Not3' into 'Not4'.
  badSignature[7] = '4';
  hugeCount[0] = 0x7F;
  // The first record's duration (after the 10-byte header, 18 bytes of fields and 5 of the
  // symbol) beyond any note, and its offset before any score.
  std::vector<uint8_t> tooLong = good, farBefore = good;
  tooLong[33] = 0x7F;
  // This is the top byte of a big-endian value, so 0x80 makes the offset negative.
  farBefore[24] = 0x80;
  for (const auto& bytes : {badSignature, cut, tooLong, farBefore}) {
    ZeroScrap();
    std::vector<uint8_t> selc = {0, 0, 0, 9, 0, 0, 0, 1};
    PutScrap(8, FourCC("Selc"), selc.data());
    PutScrap(static_cast<int32_t>(bytes.size()), FourCC("Note"), bytes.data());
    Select(0, 0, 0, 1);
    CollePressePapiers(score);
    // The cut takes only the end of the last record, and the two changed fields are in the first.
    // Still no record of the list may be pasted.
    EXPECT_EQ((*t)->eventCount, 2);
    EXPECT_EQ(Pitches(t), before);
  }
  // A count beyond what the bytes hold reads only the records present.
  ZeroScrap();
  PutScrap(static_cast<int32_t>(hugeCount.size()), FourCC("Note"), hugeCount.data());
  // Too high a count is not treated as damage: the reader gives the two records and stops at the
  // end of the bytes.
  EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(PressePapiersSelection, SnappingGoesToTheNearestSymbolStart) {
  Shown({{60, kQ}, {62, kQ}, {64, kH}});
  Select(0, 0, kQ + 100, kQ + 200);
  CaleSelectionSurEvenement(score);
  // The selection becomes a caret of one tick at the start of the symbol it lay in.
  EXPECT_EQ((*score)->selectionStart, kQ);
  EXPECT_EQ((*score)->selectionEnd, kQ + 1);
  EXPECT_EQ(CaleTempsSurEvenement(score, 2 * kQ + 10, 1), 2 * kQ);
  // Past the symbols, a caret two ticks before a bar line (where the bar commands leave it)
  // stands at the bar line; one inside the bar stays.
  for (const auto& [caret, start] : {std::pair{3 * kW - 2, 3 * kW}, std::pair{3 * kW + kQ, 3 * kW + kQ}}) {
    Select(0, 0, caret, caret + 1);
    CaleSelectionSurEvenement(score);
    EXPECT_EQ((*score)->selectionStart, start) << caret;
  }
}

}  // namespace

// A track pasted into a piano-roll staff: its notes one after the other from the paste
// position on the grid, the rests leaving their room and none left at the end.
TEST_F(PressePapiersSelection, TrackPastedIntoAPianoRollStaff) {
  // Only this hook is set, the others stay empty. The paste needs it to take away the rests at the
  // end of the staff.
  RappelsPianoRoll r{};
  r.supprimeSilencesFinaux = [](PorteeHandle staff) { SupprimeSilencesFinaux(staff); };
  InstalleRappelsPianoRoll(r);
  Shown({{60, kQ}, {-1, kQ}, {62, kQ}, {-1, kQ}});
  PorteeHandle roll = Shown({}, TypePorteePianoRoll);
  (*roll)->gridSubdivision = 4;
  (*roll)->pitchLow = 48, (*roll)->pitchHigh = 71;
  Select(0, 0, 0, kW);
  CopieSelectionPressePapiers(score);
  Select(1, 1, kW + 5, kW + 6);  // back to the grid
  // CollePistePianoRoll reads from the list opened here. The call uses the records up, so the list
  // is opened again before the next one.
  OuvreLectureNotesPressePapiers();
  // The two bounds start on the wrong sides of the pasted notes, so the call has to lower debut
  // and raise fin.
  int32_t debut = 3 * kW, fin = -1;
  CollePistePianoRoll(score, roll, 0, 0, &debut, &fin);
  EXPECT_EQ(debut, kW);
  // The last note starts at kW + 2 * kQ and lasts kQ. The final rest of the copied bar does not
  // extend the range.
  EXPECT_EQ(fin, kW + 3 * kQ);
  EXPECT_EQ(Pitches(roll), "60@" + std::to_string(kW) + " 62@" + std::to_string(kW + 2 * kQ) + " ");
  // The last event is a note, so the copied rest after it is gone.
  EXPECT_EQ(+Ev(roll, (*roll)->eventCount - 1).pitch, 62);
  // An earlier start and a later end already given stay.
  OuvreLectureNotesPressePapiers();
  debut = 0, fin = 4 * kW;
  CollePistePianoRoll(score, roll, 0, 0, &debut, &fin);
  EXPECT_EQ(debut, 0);
  EXPECT_EQ(fin, 4 * kW);
  // The paste command takes the same way for a piano-roll target.
  PorteeHandle autre = Shown({}, TypePorteePianoRoll);
  (*autre)->gridSubdivision = 4;
  (*autre)->pitchLow = 48, (*autre)->pitchHigh = 71;
  Select(2, 2, 2 * kW, 2 * kW + 1);
  CollePressePapiers(score);
  EXPECT_EQ(Pitches(autre), "60@" + std::to_string(2 * kW) + " 62@" + std::to_string(2 * kW + 2 * kQ) + " ");
  EXPECT_EQ(+Ev(autre, (*autre)->eventCount - 1).pitch, 62);
  InstalleRappelsPianoRoll(RappelsPianoRoll{});
}

TEST_F(PressePapiersSelection, TransposingInstrumentsMovePitchesOnlyBetweenStaves) {
  (*score)->instrumentCount = 2;
  (*score)->instruments = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(2 * sizeof(InstrumentRecord), FourCC("test")));
  (*score)->instruments[0].transposition = 5;
  // A note moves by the source's transposition less the target's. From here to the other staff
  // that is 5 - 0, so 60 becomes 65; on the way back it is 0 - 5; within one staff it is 0.
  PorteeHandle transposant = Shown({{60, kQ}, {62, kQ}});
  PorteeHandle ut = Shown({{-1, kQ}, {-1, kQ}});
  (*transposant)->instrumentIndex = 0;
  (*ut)->instrumentIndex = 1;
  // This setting is shared by the whole program, so it is saved here and restored at the end.
  const uint8_t avant = ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle;
  ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle = 1;
  // From the transposing staff to the other one: its sounding pitches.
  Select(0, 0, 0, 2 * kQ);
  CopieSelectionPressePapiers(score);
  Select(1, 1, 0, 2 * kQ);
  Colle();
  EXPECT_EQ(Pitches(ut), "65@0 67@" + std::to_string(kQ) + " ");
  // Back into the transposing staff, and into itself: the written pitches come back.
  Select(1, 1, 0, 2 * kQ);
  CopieSelectionPressePapiers(score);
  Select(0, 0, 0, 2 * kQ);
  Colle();
  EXPECT_EQ(Pitches(transposant), "60@0 62@" + std::to_string(kQ) + " ");
  CopieSelectionPressePapiers(score);
  Colle();
  EXPECT_EQ(Pitches(transposant), "60@0 62@" + std::to_string(kQ) + " ");
  // With the option off the pitches go as written.
  ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle = 0;
  CopieSelectionPressePapiers(score);
  Select(1, 1, 0, 2 * kQ);
  Colle();
  // Colle erased the earlier 65 and 67, so only the notes as written are left.
  EXPECT_EQ(Pitches(ut), "60@0 62@" + std::to_string(kQ) + " ");
  ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle = avant;
}

TEST_F(PressePapiersSelection, MeasureCopyCarriesTheChordGridAndGraphicObjects) {
  (*score)->document = &doc;
  PorteeHandle s = Shown({{60, kW}, {62, kW}, {64, kW}, {65, kW}});
  (*s)->staffHeight = 72;
  SetNbCasesGrille(score, 4);
  CaseGrille* c = GetCaseGrille(score, 0);
  c->count = 1;
  std::strcpy(c->chords[0].name, "Dm7");
  c->chords[0].User = 1;
  ObjetGraphique* o = GetGraphiquePortee(s, AjouteGraphiquePortee(s));
  o->left = kQ;
  o->right = 2 * kQ;
  o->top = 4;
  o->bottom = 30;
  Select(0, 0, 0, kW);
  (*score)->measureSelection = 1;
  // With whole measures selected, the copy adds entries for instruments, chord grid and graphic
  // objects to the note list.
  CopieSelectionPressePapiers(score);
  for (OSType type : {FourCC("INST"), FourCC("GRIL"), FourCC("IMAG")})
    EXPECT_FALSE(Scrap(type).empty()) << type;
  Select(0, 0, 2 * kW, 3 * kW);
  (*score)->measureSelection = 1;
  CollePressePapiers(score);
  // The chord goes from cell 0 to cell 2 because the paste begins at 2 * kW, the third bar. The
  // cell between stays untouched.
  EXPECT_STREQ(GetCaseGrille(score, 2)->chords[0].name, "Dm7");
  EXPECT_STRNE(GetCaseGrille(score, 1)->chords[0].name, "Dm7");
  ASSERT_EQ(NbGraphiquesPortee(s), 2);
  // The picture keeps its distance kQ from the start of the copied range.
  EXPECT_EQ(GetGraphiquePortee(s, 1)->left, 2 * kW + kQ);
  // A masked kind stays behind.
  FiltreContenuPressePapiers = static_cast<uint16_t>(0xFFFF & ~0x1000);
  // The mask was set after the copy, so the clipboard still holds the chord grid and it is the
  // paste that leaves it out.
  Select(0, 0, 3 * kW, 4 * kW);
  (*score)->measureSelection = 1;
  CollePressePapiers(score);
  EXPECT_STRNE(GetCaseGrille(score, 3)->chords[0].name, "Dm7");
  LibereGraphiquesPortee(s);
  LibereCasesGrille(score);
}

TEST_F(PressePapiersSelection, PicturesNamedByANoteFollowItToItsOwnTargetStaff) {
  PorteeHandle source[2] = {Shown({{60, kQ}}), Shown({{62, kQ}})};
  PorteeHandle cible[2] = {Shown({{-1, kQ}}), Shown({{-1, kQ}})};
  const char* tags[2] = {"first", "second"};
  for (int k = 0; k < 2; ++k) {
    ObjetGraphique* o = GetGraphiquePortee(source[k], AjouteGraphiquePortee(source[k]));
    o->kind = 3;
    o->donnees = IxelNewHandle(3, FourCC("test"));
    std::strcpy(o->tag, tags[k]);
    // Both source pictures get the same link number on purpose: a paste that looked them up by
    // number alone, without the staff, could give both targets the same picture. The different
    // tags would reveal it.
    o->linkId = 7;
    const int32_t i = AjouteMarqueEvenement(source[k], 0, kMarqueGraphique, 0, 0, 0, false);
    // The mark on the note names its picture by this number, which must equal the picture's
    // linkId.
    GetMarqueListe(GetSlotPortee(source[k], Ev(source[k], 0).objectSlot)->marques, i)->zone.p.idObjet = 7;
  }
  Select(0, 1, 0, kQ);
  CopieSelectionPressePapiers(score);
  Select(2, 3, 0, kQ);
  Colle();
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(NbGraphiquesPortee(cible[k]), 1) << k;
    const ObjetGraphique* o = GetGraphiquePortee(cible[k], 0);
    EXPECT_STREQ(o->tag, tags[k]);
    ASSERT_NE(o->donnees, nullptr);
    // The pasted picture has a data handle of its own, so freeing one picture leaves the other's
    // data alone.
    EXPECT_NE(o->donnees, GetGraphiquePortee(source[k], 0)->donnees);
    int32_t n = 0;
    while (n < (*cible[k])->eventCount && Ev(cible[k], n).pitch < 0) ++n;
    // The loop above passes over rests in front of the pasted note. Without a note it would end at
    // eventCount, which is no valid index.
    ASSERT_LT(n, (*cible[k])->eventCount);
    const ObjetPortee* slot = GetSlotPortee(cible[k], Ev(cible[k], n).objectSlot);
    ASSERT_NE(slot, nullptr);
    // The number itself may change in the paste. What counts is that the pasted note's mark and
    // the pasted picture still agree, and that it is not 0.
    EXPECT_EQ(GetMarqueListe(slot->marques, 0)->zone.p.idObjet, o->linkId);
    EXPECT_NE(o->linkId, 0);
    EXPECT_EQ(NbGraphiquesPortee(source[k]), 1);
  }
  for (PorteeHandle s : {source[0], source[1], cible[0], cible[1]}) LibereGraphiquesPortee(s);
}
