// The rhythm band: range labels, the 'RYTH' scrap and its paste over a span, the band's
// place in the window and its hit test.
#include "engine/rhythmband/BandeRythmes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/LibellesRythmes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/links/Plages.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/hooks/EngineHooks.h"
#include "support/HooksSauves.h"
#include "support/ScoreFixture.h"
#include "support/SortiesLecture.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

using Plages = std::vector<std::pair<int, int>>;

// Builds small rhythms and ranges on a 20-measure score, then follows them through labels, copy
// and paste, measure edits, listening and the window's geometry. A range refers to its rhythm by
// index through its key, and -1 means no rhythm. Copying writes the covered ranges and their
// rhythms to the clipboard as 'RYTH', and a paste needs the 'INST' data there as well, so tests
// that paste copy the instruments too. The clipboard outlives a test, which is why it is emptied
// before and after.
class BandeRythmes : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(20);
    (*score)->rangeList1 = CreeBandeRythmes();
    ASSERT_NE((*score)->rangeList1, nullptr);
    ZeroScrap();
  }
  void TearDown() override {
    // What the tests hung on the score is released first, while `score` can still be dereferenced;
    // the base class's TearDown comes last.
    LibereMotifsPartition(score);
    LibereBandeRythmes(score);
    IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    ZeroScrap();
    ScoreFixture::TearDown();
  }
  // A rhythm of `bars` bars of num/den with one track of two notes on instrument `ins`.
  int16_t Rythme(PartitionHandle s, const char* name, int16_t bars, int16_t num, int16_t den, int16_t ins) {
    // The index given back here is what ranges use as their key. Tests that create no instrument
    // pass -1 for `ins`.
    const int16_t k = AjouteRythme(s, 0);
    EXPECT_GE(k, 0);
    MotifRythme* r = GetRythme(s, k);
    std::snprintf(r->name, sizeof r->name, "%s", name);
    r->values[0] = bars;
    r->values[1] = num;
    r->values[2] = den;
    Handle tracks = IxelNewHandleClear(sizeof(VarianteMotif), FourCC("test"));
    auto* t = reinterpret_cast<VarianteMotif*>(*tracks);
    t->value = ins;
    t->events = IxelNewHandleClear(2 * sizeof(EvenementRecord), FourCC("test"));
    t->eventCount = 2;
    // Pitches 36 and 38: two different notes, so a test can tell that the second one also came
    // through a copy.
    for (int i = 0; i < 2; ++i) {
      EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*t->events)[i];
      InitSymbole(&e, static_cast<int8_t>(36 + 2 * i), 80640);
    }
    // Looked up again after the new handles were made, so that nothing rests on the rhythm table
    // having kept its address meanwhile.
    r = GetRythme(s, k);
    // The rhythm takes over the track handle, and through it the events; neither is disposed here.
    r->variants = tracks;
    r->variantCount = 1;
    return k;
  }
  // The number 20036 is the same for each instrument made here, so "Kit" and "Congas" differ by
  // name and a match by number alone would confuse them.
  int16_t Instrument(PartitionHandle s, const char* name) { return CreeInstrumentNumero(s, 20036, name, 0); }
  Plages Ranges(Handle list) {
    Plages v;
    for (int32_t i = 0; i < NbPlages(list); ++i) v.emplace_back(PlagesDe(list)[i].first, PlagesDe(list)[i].last);
    // Sorted, so the expectations do not depend on the order in which the engine keeps its list.
    // Keys are left out and need a check of their own.
    std::sort(v.begin(), v.end());
    return v;
  }
  // The clipboard's 'RYTH' bytes.
  std::vector<uint8_t> Scrap() {
    // The handle starts empty and is filled by GetScrapData. A result of zero or below means no
    // such data and gives an empty vector.
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t offset = 0;
    const int32_t n = GetScrapData(h, FourCC("RYTH"), &offset);
    std::vector<uint8_t> v;
    if (n > 0) v.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
    IxelDisposeHandle(h);
    return v;
  }
};

TEST_F(BandeRythmes, LabelsCountTheRhythmsBarsFromTheRangesStart) {
  Rythme(score, "Rock", 2, 4, 4, -1);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 5, 9, 0), 0);
  auto labels = [&] {
    std::vector<std::string> v;
    char name[256], position[16];
    for (int m = 5; m <= 9; ++m) {
      EtiquetteRangeeRythme(score, (*score)->rangeList1, 0, m, name, position);
      v.emplace_back(position);
      EXPECT_STREQ(name, "Rock");
    }
    return v;
  };
  // A rhythm of two 4/4 bars over five measures starts again at measures 7 and 9.
  EXPECT_EQ(labels(), (std::vector<std::string>{"1", "2", "1", "2", "1"}));
  // A 3/4 measure 7 puts the measures after it off the rhythm's bars.
  Mesure(score, 7).signature.ActualTimeSignatureNumerator = 3;
  // The signature was written straight into the measure, so the computed times must be marked
  // stale before the labels are asked for again.
  InvalideCalculsPartition(score, RecalculTemps);
  // In quarters from measure 5, the measures start at 0, 4, 8, 11 and 15. The first three fall on
  // a bar line of the rhythm; 11 and 15 leave 3 when divided by 4 and get a dash.
  EXPECT_EQ(labels(), (std::vector<std::string>{"1", "2", "1", "-", "-"}));
  // A range without a rhythm has neither text.
  PlagesDe((*score)->rangeList1)[0].key = -1;
  // Both buffers start with text in them, so the empty strings below prove that the call wrote to
  // them.
  char name[256] = "x", position[16] = "x";
  EtiquetteRangeeRythme(score, (*score)->rangeList1, 0, 5, name, position);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(position, "");
}

TEST_F(BandeRythmes, TheScrapStartsWithItsHeaderAndReadsBack) {
  Rythme(score, "Rock", 2, 4, 4, -1);
  Rythme(score, "Valse", 1, 3, 4, -1);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 2, 5, 0), 0);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 1, 4, 4, 1), 0);
  ASSERT_TRUE(CopieRythmesPressePapiers(score, 3, 4));
  const std::vector<uint8_t> s = Scrap();
  ASSERT_GE(s.size(), 8u);
  // Four bytes of magic, then the version 0x9960 and the number of measures, 2, each in two bytes
  // with the high byte first.
  EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 8), (std::vector<uint8_t>{0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60, 0, 2}));
  DonneesRythmes d{};
  ASSERT_TRUE(LitDonneesRythmes(s.data(), static_cast<int32_t>(s.size()), &d));
  EXPECT_EQ(d.version, 0x9960);
  EXPECT_EQ(d.measures, 2);
  // The range 2-5 is cut to the copied measures 3-4 and becomes 0-1; the one on measure 4 becomes
  // 1-1.
  EXPECT_EQ(Ranges(d.ranges), (Plages{{0, 1}, {1, 1}}));  // the first copied measure is 0
  ASSERT_EQ(d.count, 2);
  const auto* r = reinterpret_cast<const MotifRythme*>(*d.rhythms);
  EXPECT_STREQ(r[0].name, "Rock");
  EXPECT_EQ(r[1].values[1], 3);
  ASSERT_EQ(r[0].variantCount, 1);
  const auto* t = reinterpret_cast<const VarianteMotif*>(*r[0].variants);
  ASSERT_EQ(t->eventCount, 2);
  // Pitch 36 + 2 for the second note: the events were read back through two levels of handles, not
  // just the rhythm's own fields.
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*t->events)[1].pitch, 38);
  // The handles that the read put into `d` belong to the caller.
  LibereDonneesRythmes(&d);
}

TEST_F(BandeRythmes, ACopyWithoutRhythmsPutsNothingOnTheClipboard) {
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 2, 5, -1), 0);
  // The copied span does meet the range 2-5, but its key is -1, so there is no rhythm to copy.
  EXPECT_FALSE(CopieRythmesPressePapiers(score, 0, 10));
  EXPECT_TRUE(Scrap().empty());
}

TEST_F(BandeRythmes, APasteRepeatsTheCopiedMeasuresOverTheSpan) {
  Instrument(score, "Kit");
  Rythme(score, "Rock", 2, 4, 4, 0);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 3, 4, 0), 0);
  // Without the instruments on the clipboard the paste below would be refused.
  CopieInstrumentsPressePapiers(score);
  ASSERT_TRUE(CopieRythmesPressePapiers(score, 3, 4));
  ASSERT_TRUE(ColleRythmesPressePapiers(score, 10, 15, false));
  // Two copied measures over the six of 10-15 give three repeats. They stay separate ranges even
  // though they touch and share a rhythm.
  EXPECT_EQ(Ranges((*score)->rangeList1), (Plages{{3, 4}, {10, 11}, {12, 13}, {14, 15}}));
  for (int32_t i = 0; i < NbPlages((*score)->rangeList1); ++i) EXPECT_EQ(PlagesDe((*score)->rangeList1)[i].key, 0);
  // The same name is the same rhythm: no rhythm and no instrument is added.
  EXPECT_EQ(NbRythmes(score), 1);
  EXPECT_EQ(CompteInstrumentsUtilises(score), 1);
  // Without inserting, the span is cleared first; inserting keeps what is there.
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 1, 16, 18, 0), 0);
  ASSERT_TRUE(ColleRythmesPressePapiers(score, 17, 17, false));
  // Clearing measure 17 splits 16-18 into 16 and 18. The copied range is two measures long but is
  // cut to the one-measure span.
  EXPECT_EQ(Ranges((*score)->rangeList1), (Plages{{3, 4}, {10, 11}, {12, 13}, {14, 15}, {16, 16}, {17, 17}, {18, 18}}));
}

TEST_F(BandeRythmes, APastedRhythmOfANewNameBringsItsInstrument) {
  Instrument(score, "Kit");
  Instrument(score, "Congas");
  Rythme(score, "Salsa", 1, 4, 4, 1);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 0, 0, 0), 0);
  CopieInstrumentsPressePapiers(score);
  ASSERT_TRUE(CopieRythmesPressePapiers(score, 0, 0));

  // A second score that has "Kit" and lacks "Congas", so the paste has to bring one instrument and
  // no more.
  PartitionHandle cible = testsupport::NewScoreOfMeasures(8);
  (*cible)->rangeList1 = CreeBandeRythmes();
  CreeInstrumentNumero(cible, 20036, "Kit", 0);
  ASSERT_TRUE(ColleRythmesPressePapiers(cible, 2, 3, false));
  ASSERT_EQ(NbRythmes(cible), 1);
  EXPECT_STREQ(GetRythme(cible, 0)->name, "Salsa");
  ASSERT_EQ(CompteInstrumentsUtilises(cible), 2);
  EXPECT_GE(FindInstrumentByName(cible, "Congas", -1), 0);
  const auto* t = reinterpret_cast<const VarianteMotif*>(*GetRythme(cible, 0)->variants);
  // "Congas" is added after "Kit" and gets index 1 in the target; the track must point there.
  EXPECT_EQ(t->value, 1);
  // The events are a copy with a handle of their own. If they were shared, releasing one score
  // would leave the other with a dead handle.
  EXPECT_NE(t->events, reinterpret_cast<const VarianteMotif*>(*GetRythme(score, 0)->variants)->events);
  EXPECT_EQ(Ranges((*cible)->rangeList1), (Plages{{2, 2}, {3, 3}}));
  // The congas now exist in the target: a second paste of a new name finds them by name.
  std::snprintf(GetRythme(cible, 0)->name, sizeof MotifRythme::name, "Other");
  ASSERT_TRUE(ColleRythmesPressePapiers(cible, 5, 5, false));
  EXPECT_EQ(NbRythmes(cible), 2);
  EXPECT_EQ(CompteInstrumentsUtilises(cible), 2);

  // The fixture does not know this score, so the test frees it: its contents first, the score
  // handle last.
  LibereMotifsPartition(cible);
  LibereBandeRythmes(cible);
  IxelDisposePtr(reinterpret_cast<Ptr>((*cible)->instruments));
  for (Handle h : (*cible)->measureTables) IxelDisposeHandle(h);
  IxelDisposeHandle(reinterpret_cast<Handle>(cible));
}

// Fault: a scrap of no measure (a foreign one) would repeat for ever; it is refused, as are
// unknown versions and data without the instruments.
TEST_F(BandeRythmes, APasteRefusesBadDataAndLeavesTheBand) {
  Rythme(score, "Rock", 2, 4, 4, -1);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 3, 4, 0), 0);
  ASSERT_TRUE(CopieRythmesPressePapiers(score, 3, 4));
  const std::vector<uint8_t> bon = Scrap();
  EXPECT_FALSE(ColleRythmesPressePapiers(score, 0, 10, false));  // no 'INST'
  // From here on the instruments are present, so a refusal below must come from the rhythm data
  // itself.
  CopieInstrumentsPressePapiers(score);
  struct Cas {
    // Offset of the bytes to overwrite in a good scrap: 0 is the magic, 4 the version, 6 the
    // number of measures. FF FF there is -1 as a signed 16-bit number.
    size_t at;
    std::vector<uint8_t> bytes;
    const char* what;
  } cas[] = {
      {6, {0, 0}, "no measure"},
      {6, {0xFF, 0xFF}, "negative count"},
      {4, {0xA0, 0x00}, "newer version"},
      {4, {0x01, 0x00}, "version without range lists"},
      {0, {0xCA, 0xFE, 0xDE, 0xCB}, "magic"},
  };
  for (const Cas& c : cas) {
    std::vector<uint8_t> s = bon;
    std::copy(c.bytes.begin(), c.bytes.end(), s.begin() + static_cast<long>(c.at));
    PutScrap(static_cast<int32_t>(s.size()), FourCC("RYTH"), s.data());
    EXPECT_FALSE(ColleRythmesPressePapiers(score, 0, 10, false)) << c.what;
    // A refusal must come before the first change: since these pastes do not insert, clearing 0-10
    // too early would lose the range 3-4.
    EXPECT_EQ(Ranges((*score)->rangeList1), (Plages{{3, 4}})) << c.what;
    EXPECT_EQ(NbRythmes(score), 1);
  }
  // 20 bytes keep the 8-byte header whole and break off in the data behind it.
  std::vector<uint8_t> court(bon.begin(), bon.begin() + 20);
  PutScrap(static_cast<int32_t>(court.size()), FourCC("RYTH"), court.data());
  EXPECT_FALSE(ColleRythmesPressePapiers(score, 0, 10, false));
}

TEST_F(BandeRythmes, MeasureEditsMoveAndCutTheRanges) {
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 4, 7, -1), 0);
  // Three measures go in before the range, which moves from 4-7 to 7-10 without changing its
  // length.
  InsereMesuresBandeRythmes(score, 2, 3, -1);
  EXPECT_EQ(Ranges((*score)->rangeList1), (Plages{{7, 10}}));
  EXPECT_EQ(GetFinBandeRythmes(score), 10);
  SupprimeMesuresInterieuresBandeRythmes(score, 7, 3);  // 8 and 9 go
  EXPECT_EQ(Ranges((*score)->rangeList1), (Plages{{7, 8}}));
  // The span runs past the end of the range; just the part they share, measure 8, is cut off.
  EffaceMesuresBandeRythmes(score, 8, 12);
  EXPECT_EQ(Ranges((*score)->rangeList1), (Plages{{7, 7}}));
}

TEST_F(BandeRythmes, ListeningMakesDrumStavesOfTheTracksAndTakesThemAway) {
  testsupport::SortiesLecture sorties;
  Instrument(score, "Kit");
  const int16_t k = Rythme(score, "Rock", 2, 4, 4, 0);
  (*score)->selectionStart = 7;
  (*score)->selectionEnd = 9;
  // Emptied first, so that what is found in the journal comes from the call that follows.
  VideJournalLecteur();
  EcouteRythme(score, k, 3, nullptr);
  EXPECT_NE(std::string(GetJournalLecteur()).find("StoppeLecture"), std::string::npos) << GetJournalLecteur();
  // The staves made for listening are gone again, and the selection 7-9 is back as it was set
  // above.
  EXPECT_EQ((*score)->staffCount, 0);
  EXPECT_EQ((*score)->selectionStart, 7);
  EXPECT_EQ((*score)->selectionEnd, 9);
  // A rhythm that does not exist plays nothing.
  VideJournalLecteur();
  EcouteRythme(score, 5, -1, nullptr);
  EXPECT_STREQ(GetJournalLecteur(), "");
}

// While a pattern plays, every turn of the loop draws the palettes again.
TEST_F(BandeRythmes, EachTurnOfTheListeningDrawsThePalettesAgainAndIdlesTheJukebox) {
  testsupport::SortiesLecture sorties;
  testsupport::HooksSauves hooks;
  hooks.Sauve();
  // Static because the hooks are lambdas without captures and cannot reach locals. For the same
  // reason the counts are set to zero again below, in case the test runs more than once in a
  // process.
  static int dessins = 0, juke = 0;
  dessins = juke = 0;
  EngineHooks h{};
  h.redessinePalettes = [] { ++dessins; };
  h.idleJukeBox = [] { ++juke; };
  InstallEngineHooks(h);
  Instrument(score, "Kit");
  const int16_t k = Rythme(score, "Rock", 2, 4, 4, 0);
  int tours = 0;
  // The callback counts its calls and allows three turns. The fourth call returns false and ends
  // the loop before anything is drawn, hence 4 calls against 3 draws.
  JoueMotifRythme(score, k, -1, [](void* data) { return ++*static_cast<int*>(data) <= 3; }, &tours);
  hooks.Restaure();
  EXPECT_EQ(tours, 4);
  EXPECT_EQ(dessins, 3);
  EXPECT_EQ(juke, 3);
  EXPECT_EQ((*score)->staffCount, 0);
}

TEST(BandeRythmesFenetre, TheBandLiesUnderTheBandsAboveItAndOnlyWhenShown) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(4);
  (*score)->rangeList1 = CreeBandeRythmes();
  (*score)->widestHeader = 50;
  DocumentPartition doc{};
  doc.currentScore = score;
  // Rect is top, left, bottom, right and Point is vertical first: the view starts at 40 down and
  // is 600 wide.
  doc.rectVue = Rect{40, 0, 400, 600};
  EXPECT_EQ(HauteurMatriceRythmes(&doc), 0);
  EXPECT_FALSE(EstSurLignesBandeRythmes(&doc, PackPoint(Point{45, 100})));
  EXPECT_FALSE(EstSurEtiquetteBandeRythmes(&doc, PackPoint(Point{45, 10})));
  doc.fichier.IsRythmMatrixDisplayed = 1;
  doc.fichier.IsRulerDisplayed = 1;
  EXPECT_EQ(HauteurMatriceRythmes(&doc), 14);
  // With widestHeader at 50 the band starts at 62, and 12 further right when the zoom icon is
  // shown.
  struct Cas {
    bool zoom;
    int16_t left;
  } cas[] = {{false, 62}, {true, 74}};
  for (const Cas& c : cas) {
    SetIconeZoomAffichee(c.zoom);
    Rect band{}, tete{};
    GetRectBandeRythmes(&doc, &band);
    GetRectTeteBandeRythmes(&doc, &tete);
    EXPECT_EQ(band.left, c.left);
    EXPECT_EQ(band.top, 40 + 19);  // under the ruler
    // The band's rectangle is 13 high, one less than the 14 that HauteurMatriceRythmes reports.
    EXPECT_EQ(band.bottom, 40 + 19 + 13);
    EXPECT_EQ(band.right, 600);
    EXPECT_EQ(tete.left, 0);
    EXPECT_EQ(tete.right, c.left);
    EXPECT_TRUE(EstSurLignesBandeRythmes(&doc, PackPoint(Point{65, 300})));
    EXPECT_TRUE(EstSurEtiquetteBandeRythmes(&doc, PackPoint(Point{65, 30})));
    // 75 lies below the band's bottom edge of 72, while 65 above lies inside 59-72.
    EXPECT_FALSE(EstSurLignesBandeRythmes(&doc, PackPoint(Point{75, 300})));
  }
  // The icon's state is not part of `doc`; it is switched off so that it does not carry over to
  // later tests.
  SetIconeZoomAffichee(false);
  LibereBandeRythmes(score);
  for (Handle h : (*score)->measureTables) IxelDisposeHandle(h);
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

}  // namespace
