/*
 * Exercises time signatures from the default beam masks and the stored signature block up to
 * changes in a score and the 'Metr' and 'Fbar' clipboard data. The score tests write a tick range
 * into the selection or name a measure, run one operation, then read the measure table back.
 * Measure starts depend on the signatures before them, so selections are computed after the
 * signature changes that precede them. The read version and the installed hooks are shared by the
 * whole program, and the tests that set them put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/ScoreFiles.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/PressePapiersMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/EvenementRecord.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr int W = kTicksRonde;
constexpr int Q = kTicksNoire;

// Lists the set bits in ascending order over the full 128-bit set, which is stored as eight 16-bit
// words.
std::vector<int> BitsPoses(const uint16_t* set) {
  std::vector<int> v;
  for (int i = 0; i < 128; i++) {
    if (TestBit128(i, set)) v.push_back(i);
  }
  return v;
}

// Selections are half-open tick ranges: Selectionne(3, 4) covers measure 3 up to the start of
// measure 4.
class Metrique : public ScoreFixture {
 protected:
  std::pair<int, int> Signature(int m) {
    const SignatureMesure s = Mesure(score, m).signature;
    return {+s.ActualTimeSignatureNumerator, +s.ActualTimeSignatureDenominator};
  }
  // A measure range; a single measure is a paste point: one tick on the first staff.
  void Selectionne(int premiere, int fin) {
    (*score)->selectionStart = GetTempsDebutMesure(score, premiere);
    (*score)->selectionEnd = fin == premiere ? (*score)->selectionStart + 1 : GetTempsDebutMesure(score, fin);
    (*score)->firstSelectedStaff = 0;
  }
  // An absent type gives a count of zero or less and so an empty vector. The bytes are copied out
  // before the handle is disposed.
  static std::vector<uint8_t> Scrap(OSType type) {
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t n = GetScrap(h, type, nullptr);
    std::vector<uint8_t> v;
    if (n > 0) v.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
    IxelDisposeHandle(h);
    return v;
  }
  // A failed ASSERT leaves this helper alone; the calling test goes on.
  static void PoseScrap(OSType type, const std::vector<uint8_t>& data) {
    ASSERT_EQ(PutScrap(static_cast<int32_t>(data.size()), type, data.data()), noErr);
  }
};

TEST(Masques, DefaultBeamingAndBitSets) {
  // A set bit i ends a beam group after unit i + 1, and the bit of the last unit is not written.
  // Numerator 6 groups by three and gives bit 2 without bit 5; 200 groups by forty and gives 39,
  // 79 and 119.
  struct Cas {
    int numerateur;
    std::vector<int> bits;
  } cas[] = {
      {4, {0, 1, 2}}, {6, {2}}, {5, {0, 1, 2, 3}}, {1, {}}, {200, {39, 79, 119}},
  };
  for (const Cas& c : cas) {
    uint16_t set[8] = {};
    CalculeMasqueGroupement(c.numerateur, set);
    EXPECT_EQ(BitsPoses(set), c.bits) << c.numerateur;
  }
  // Bits from numerator - 1 on (from 127 above 128) are left alone.
  uint16_t set[8] = {};
  // Bit 127 lies outside the range written for numerator 200 and must survive; bit 3 lies inside
  // it, ends no group of forty, and must be cleared.
  SetBit128(127, 1, set);
  SetBit128(3, 1, set);
  CalculeMasqueGroupement(200, set);
  EXPECT_EQ(TestBit128(127, set), 1);
  EXPECT_EQ(TestBit128(3, set), 0);
  uint16_t quatre[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  SetBit128(3, 1, quatre);
  // For numerator 4 the range written is bits 0 to 2, so the bit 3 set beforehand stays next to
  // them.
  CalculeMasqueGroupement(4, quatre);
  EXPECT_EQ(BitsPoses(quatre), (std::vector<int>{0, 1, 2, 3}));
  // Numerator 0 clears word 0 only.
  uint16_t zero[8] = {0xFFFF, 0x00F0};
  CalculeMasqueGroupement(0, zero);
  EXPECT_EQ(zero[0], 0);
  EXPECT_EQ(zero[1], 0x00F0);
  // Word indexes wrap modulo 8.
  uint16_t w[8] = {};
  SetBit128(2, 1, w);
  // 130 is 8 x 16 + 2, so it falls back to word 0, bit 2, for reading and for writing alike.
  EXPECT_EQ(TestBit128(130, w), 1);
  SetBit128(130, 0, w);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(TestBit128(-1, w), 0);
}

TEST(Masques, BuiltBlocks) {
  SignatureMesure s;
  ConstruitSignature(4, 4, &s);
  EXPECT_EQ(+s.IsBeamEighthsByFour, 1);
  EXPECT_EQ(+s.IsBeamedTuplets, 1);
  EXPECT_EQ(+s.BeamMask[0], 7);
  // Eighths are beamed by four in a built 4/4 but not in 2/2.
  ConstruitSignature(2, 2, &s);
  EXPECT_EQ(+s.IsBeamEighthsByFour, 0);
  EXPECT_EQ(+s.DisplayedTimeSignatureNumerator, 2);
  EXPECT_EQ(+s.DisplayedTimeSignatureDenominator, 2);
}

TEST(Masques, SignatureBlocksByReadVersion) {
  SignatureMesure s;
  ConstruitSignature(6, 8, &s);
  // A value in a later mask word shows that the round trip carries the words beyond the first.
  s.BeamMask[3] = 0x1234;
  uint8_t buf[44];
  OuvreFluxTamponEcriture(buf, sizeof buf);
  WriteSignatureMesure(&s);
  EXPECT_EQ(PositionFlux(), 44);
  RestaureFlux();
  // Values are stored high byte first: two numerators, two denominators, one more byte, the flags
  // byte 3, then the first mask word, 4, which is bit 2 for 6/8.
  const uint8_t debut[] = {0, 6, 0, 6, 0, 8, 0, 8, 0, 3, 0, 4};
  EXPECT_EQ(std::memcmp(buf, debut, sizeof debut), 0);

  SignatureMesure lu;
  OuvreFluxTampon(buf, sizeof buf);
  ReadSignatureMesure(&lu);
  EXPECT_EQ(PositionFlux(), 44);
  RestaureFlux();
  EXPECT_EQ(std::memcmp(&lu, &s, sizeof s), 0);

  // Before 1936: no flags byte, the default beaming of the numerator.
  const uint8_t ancien[] = {0, 4, 0, 4, 0, 4, 0, 4, 0};
  SetReadVersion(1900);
  OuvreFluxTampon(ancien, sizeof ancien);
  ReadSignatureMesure(&lu);
  // The old block ends after nine bytes, so the reader must stop there and derive the flags and
  // the mask from the numerator 4.
  EXPECT_EQ(PositionFlux(), 9);
  RestaureFlux();
  EXPECT_EQ(+lu.IsBeamedTuplets, 1);
  EXPECT_EQ(+lu.IsBeamEighthsByFour, 1);
  EXPECT_EQ(+lu.BeamMask[0], 7);
  // Before 2336: one mask word for all eight; eighths by four only for 4/4.
  const uint8_t moyen[] = {0, 3, 0, 3, 0, 4, 0, 4, 0, 3, 0x00, 0x05};
  // The read version is global and decides how many bytes are consumed; it returns to 0 once both
  // old layouts have been read.
  SetReadVersion(2000);
  OuvreFluxTampon(moyen, sizeof moyen);
  ReadSignatureMesure(&lu);
  RestaureFlux();
  SetReadVersion(0);
  EXPECT_EQ(+lu.IsBeamEighthsByFour, 0);
  // The single stored word 0x0005 is repeated in all eight words. The flags byte was 3, yet
  // eighths by four stays off because the signature is 3/4.
  for (int i = 0; i < 8; i++) EXPECT_EQ(+lu.BeamMask[i], 5) << i;
}

TEST_F(Metrique, ChangeSpreadsUntilAMeasureShowsItsOwnOrDiffers) {
  MakeScore(10);
  PorteeHandle st = AddStaff();
  for (int m = 0; m < 10; m++) Append(st, {HauteurSilenceMesure, W});
  Mesure(score, 7).IsDisplayedTimeSignature = 1;
  // Measure 7 shows its own signature, so the 3/4 written at measure 3 spreads through measure 6
  // and stops there.
  SetSignatureMesure(score, 3, 3, 4);
  // Measure rests take their measure's new length; events from measure 3 on are marked.
  EXPECT_EQ(+Ev(st, 3).duration, 3 * Q);
  EXPECT_EQ(+Ev(st, 7).duration, W);
  EXPECT_EQ(Ev(st, 2).changed, 0);
  EXPECT_EQ(Ev(st, 3).changed, 1);
  for (int m = 0; m < 10; m++) {
    std::pair<int, int> attendu = (m >= 3 && m <= 6) ? std::pair{3, 4} : std::pair{4, 4};
    EXPECT_EQ(Signature(m), attendu) << m;
  }
  EXPECT_EQ(+Mesure(score, 3).IsDisplayedTimeSignature, 1);
  // Three 4/4 measures and four 3/4 measures come before measure 7: 3 x 161280 + 4 x 120960 =
  // 967680 ticks.
  EXPECT_EQ(GetTempsDebutMesure(score, 7), 3 * W + 4 * 3 * Q);

  // A measure of another signature stops the spread without showing it.
  Mesure(score, 7).IsDisplayedTimeSignature = 0;
  SetSignatureMesure(score, 7, 2, 4);
  // Measures 3 to 6 share the old 3/4 and all turn to 5/4; measure 7 is in 2/4 by now and ends the
  // run.
  SetSignatureMesure(score, 3, 5, 4);
  EXPECT_EQ(Signature(6), (std::pair{5, 4}));
  EXPECT_EQ(Signature(7), (std::pair{2, 4}));
  EXPECT_EQ(Signature(8), (std::pair{2, 4}));
}

TEST_F(Metrique, ChangeGrowsTheTableAndRefusesBadBlocks) {
  MakeScore(10);
  SignatureMesure s;
  ConstruitSignature(3, 8, &s);
  // Index 12 on ten measures makes thirteen entries; the fillers 10 and 11 stay in 4/4.
  ChangeSignatureMesure(score, 12, &s, 1, true);
  EXPECT_EQ((*score)->measureTableCount, 13);
  EXPECT_EQ((*score)->measureCount, 13);
  EXPECT_EQ(Signature(12), (std::pair{3, 8}));
  EXPECT_EQ(Signature(11), (std::pair{4, 4}));

  // A numerator or denominator of zero or less leaves the measure as it was.
  for (auto [num, den] : {std::pair{0, 4}, std::pair{-3, 4}, std::pair{3, 0}, std::pair{3, -8}}) {
    SetSignatureMesure(score, 2, num, den);
    EXPECT_EQ(Signature(2), (std::pair{4, 4})) << num << "/" << den;
  }
  // The limit is a count, so the highest usable index is one below it and this call must change
  // nothing.
  SetSignatureMesure(score, kMaxMesuresPartition, 3, 4);
  EXPECT_EQ((*score)->measureTableCount, 13);
}

TEST_F(Metrique, ChangeReachesEveryView) {
  MakeScore(0);
  // The document is wired by hand with one view besides the current one, numbered -1, so a change
  // made through the score has a second table to reach.
  DocumentPartition* doc = NouvelEnregistrementDocument();
  doc->currentScore = score;
  doc->currentView = -1;
  (*score)->document = doc;
  doc->views = IxelNewHandleClear(sizeof(VueRecord), FourCC("test"));
  AjouteMesuresFin(score, 10);
  (*score)->measureCount = 10;
  Handle courante = (*score)->measureTables[0];

  testing::internal::CaptureStderr();
  SetSignatureMesure(score, 3, 3, 4);
  SetSignatureMesure(score, 12, 6, 8);
  CheckNbMesures(score);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("incoherence"), std::string::npos);
  EXPECT_EQ(doc->currentView, -1);
  EXPECT_NE((*score)->measureTables[0], nullptr);
  (void)courante;
  VueRecord* v = GetViewRecord(doc, 0);
  ASSERT_EQ(+v->barCount, 13);
  // The second view's own table is read directly: the 3/4 from measure 3 has spread to measure 9
  // in it, and the entry created at 12 holds the 6/8.
  const MesureRecord* autre = reinterpret_cast<const MesureRecord*>(*v->barTable);
  EXPECT_EQ(+autre[9].signature.ActualTimeSignatureNumerator, 3);
  EXPECT_EQ(+autre[12].signature.ActualTimeSignatureNumerator, 6);
  EXPECT_EQ(autre[12].IsDisplayedTimeSignature, 1);
  EXPECT_EQ(Signature(9), (std::pair{3, 4}));

  LibereVuesDocument(doc);
  (*score)->document = nullptr;
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST_F(Metrique, SubdivisionsOfDrumStavesFollowTheirNotes) {
  MakeScore(2);
  // T is 40320 / 3 = 13440 ticks. Four steps to a quarter are 10080 ticks apart and miss it;
  // twelve steps are 3360 apart and meet it at the fourth.
  constexpr int T = Q / 3;  // triplet eighth
  PorteeHandle a = AddStaff({{36, T}, {36, T}, {36, T}, {HauteurSilenceMesure, 3 * Q}}, TypePorteeBatterie);
  PorteeHandle b = AddStaff({{38, T}, {38, 2 * T}, {HauteurSilenceMesure, 3 * Q}}, TypePorteeBatterie);
  PorteeHandle c = AddStaff({{38, T}, {38, 2 * T}, {HauteurSilenceMesure, 3 * Q}}, TypePorteeBatterie);
  PorteeHandle d = AddStaff({{60, T}, {60, 2 * T}, {HauteurSilenceMesure, 3 * Q}});
  for (PorteeHandle st : {a, b, d}) (*st)->gridSubdivision = 4;
  (*c)->gridSubdivision = 24;
  // The shell's message, recorded.
  static std::vector<int16_t> messages;
  // The vector is static so that the captureless lambda below can reach it, and it is emptied
  // because it outlives the test body.
  messages.clear();
  EngineHooks shell{};
  shell.messageStr = [](int16_t n) { messages.push_back(n); };
  InstallEngineHooks(shell);
  // The change is made on measure 1 while the notes lie in measure 0, yet the staff grids are
  // revised. Staves a and b both change, but message 29 comes once.
  SetSignatureMesure(score, 1, 3, 4);
  EXPECT_EQ((*a)->gridSubdivision, 12);
  EXPECT_EQ((*b)->gridSubdivision, 12);
  EXPECT_EQ((*c)->gridSubdivision, 24) << "a multiple of the needed subdivision stays";
  EXPECT_EQ((*d)->gridSubdivision, 4) << "not a drum or piano-roll staff";
  EXPECT_EQ(messages, std::vector<int16_t>{29}) << "shown once";
  InstallEngineHooks(EngineHooks{});
}

TEST_F(Metrique, SignaturesThroughTheClipboard) {
  MakeScore(10);
  SetSignatureMesure(score, 3, 3, 4);
  // Restoring 4/4 at measure 4 keeps the 3/4 to measure 3 alone, so the copied range holds one
  // signature.
  SetSignatureMesure(score, 4, 4, 4);
  Selectionne(3, 4);
  CopieSignaturesPressePapiers(score);
  std::vector<uint8_t> d = Scrap(FourCC("Metr"));
  // The header takes 10 bytes: a 32-bit entry count, the 32-bit length of the range and one more
  // word. An entry takes 49: a 32-bit offset from the start of the range, the shown flag and the
  // 44-byte signature block.
  ASSERT_EQ(d.size(), 10u + 49u);
  const uint8_t entete[] = {0, 0, 0, 1, 0, 1, 0xD8, 0x80, 0x99, 0x60, 0, 0, 0, 0, 1, 0, 3, 0, 3};
  EXPECT_EQ(std::memcmp(d.data(), entete, sizeof entete), 0);  // 3 x 40320 = 0x1D880

  // Pasted 6 ticks after a measure start: the entry is that measure's.
  Selectionne(7, 7);
  (*score)->selectionStart += 6;
  (*score)->selectionEnd += 6;
  int32_t debut = (*score)->selectionStart;
  // The result counts from the selection itself, 6 ticks into the measure, and not from the
  // measure start: 120960 + 1 ticks later.
  EXPECT_EQ(ColleSignatures(score), debut + 3 * Q + 1);
  EXPECT_EQ(Signature(7), (std::pair{3, 4}));
  EXPECT_EQ(+Mesure(score, 7).IsDisplayedTimeSignature, 1);
  EXPECT_EQ(Signature(8), (std::pair{3, 4}));

  // An emptied clipboard makes the paste return 0.
  ZeroScrap();
  EXPECT_EQ(ColleSignatures(score), 0);
  // A selection inside a measure holds no measure start: nothing is copied.
  (*score)->selectionStart = GetTempsDebutMesure(score, 1) + Q;
  (*score)->selectionEnd = GetTempsDebutMesure(score, 1) + 2 * Q;
  CopieSignaturesPressePapiers(score);
  EXPECT_TRUE(Scrap(FourCC("Metr")).empty());
}

TEST_F(Metrique, MeasurePropertiesThroughTheClipboard) {
  MakeScore(10);
  MesureRecord& r = Mesure(score, 2);
  // The values all differ from the defaults, so a property lost on the way would show in the bytes
  // and after the paste.
  r.LeftMargin = 20;
  r.RightMargin = 5;
  r.Scale = 1200;
  r.IsEndOfLine = 1;
  r.notesNonCoupees = 1;
  Selectionne(2, 3);
  CopiePropMesuresPressePapiers(score);
  std::vector<uint8_t> d = Scrap(FourCC("Fbar"));
  // The layout is a 32-bit count of 1, one word, then the entry: margins 20 and 5, scale 0x04B0 =
  // 1200, and eight single bytes. The first of these is the end-of-line flag and the last is
  // notesNonCoupees.
  const std::vector<uint8_t> attendu = {0, 0, 0, 1, 0x99, 0x60, 0, 20, 0, 5, 0x04, 0xB0,
                                        1, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(d, attendu);

  Selectionne(8, 8);
  CollePropMesures(score);
  EXPECT_EQ(+Mesure(score, 8).LeftMargin, 20);
  EXPECT_EQ(+Mesure(score, 8).RightMargin, 5);
  EXPECT_EQ(+Mesure(score, 8).Scale, 1200);
  EXPECT_EQ(+Mesure(score, 8).IsEndOfLine, 1);
  EXPECT_EQ(+Mesure(score, 8).notesNonCoupees, 1);
  // One entry was copied, so the measure after the paste point keeps its scale of 1000.
  EXPECT_EQ(+Mesure(score, 9).Scale, 1000);

  Selectionne(8, 9);
  RetablitPropMesuresSelection(score);
  EXPECT_EQ(+Mesure(score, 8).Scale, 1000);
  EXPECT_EQ(+Mesure(score, 8).LeftMargin, 16);
  EXPECT_EQ(+Mesure(score, 8).RightMargin, 0);
  EXPECT_EQ(+Mesure(score, 8).IsEndOfLine, 0);
  EXPECT_EQ(+Mesure(score, 8).notesNonCoupees, 0);
}

TEST_F(Metrique, ForeignClipboardDataIsBounded) {
  MakeScore(10);
  Selectionne(5, 5);
  // 'Metr' announcing 1000 entries with room for two: a 0/4 block and a 2/4 block.
  std::vector<uint8_t> metr = {0, 0, 0x03, 0xE8, 0, 0, 0, 0, 0x99, 0x60};
  // Appends one 49-byte entry: the offset high byte first, the shown flag, the signature written
  // as both actual and displayed, the flags, then zeros as padding.
  auto entree = [&](int32_t decalage, int num, int den) {
    const uint8_t e[] = {uint8_t(decalage >> 24), uint8_t(decalage >> 16), uint8_t(decalage >> 8),
                         uint8_t(decalage), 1, 0, uint8_t(num), 0, uint8_t(num), 0, uint8_t(den),
                         0, uint8_t(den), 0, 3};
    metr.insert(metr.end(), e, e + sizeof e);
    metr.resize(metr.size() + 49 - sizeof e, 0);
  };
  // Offset 0 lands on measure 5, and offset W, one 4/4 measure later, on measure 6. A refused
  // first entry must not stop the second from being applied.
  entree(0, 0, 4);
  entree(W, 2, 4);
  PoseScrap(FourCC("Metr"), metr);
  ColleSignatures(score);
  EXPECT_EQ(Signature(5), (std::pair{4, 4})) << "a zero numerator is refused";
  EXPECT_EQ(Signature(6), (std::pair{2, 4}));
  EXPECT_EQ((*score)->measureTableCount, 10);

  // An entry far beyond the table's limit is refused.
  metr.resize(10);
  // The header still announces more than it holds: the bytes 0x03 and 0x01 give 769 entries, and
  // one follows.
  metr[3] = 1;
  // This offset is 15 below the largest 32-bit value, so adding the selection start, 5 x 161280 =
  // 806400, does not fit in 32 bits.
  entree(0x7FFFFFF0, 3, 4);
  PoseScrap(FourCC("Metr"), metr);
  ColleSignatures(score);
  EXPECT_EQ((*score)->measureTableCount, 10);

  // 'Fbar' announcing 0x7FFFFFFF entries with room for one; pasted at measure 7998.
  std::vector<uint8_t> fbar = {0x7F, 0xFF, 0xFF, 0xFF, 0x99, 0x60, 0, 30, 0, 0, 0x03, 0xE8,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
  // After the 6-byte header come one full 14-byte entry and two bytes of a second. Reading those
  // would give measure 5 a left margin of 7.
  PoseScrap(FourCC("Fbar"), fbar);
  Selectionne(4, 4);
  CollePropMesures(score);
  EXPECT_EQ(+Mesure(score, 4).LeftMargin, 30);
  EXPECT_EQ(+Mesure(score, 5).LeftMargin, 16) << "the partial second entry is not read";
  fbar[3] = 0xFF;
  fbar.insert(fbar.end(), fbar.begin() + 6, fbar.begin() + 20);
  PoseScrap(FourCC("Fbar"), fbar);
  (*score)->selectionStart = GetTempsDebutMesure(score, kMaxMesuresPartition - 1);
  (*score)->selectionEnd = (*score)->selectionStart + 1;
  // The paste starts in the last measure the limit allows, so the table may grow to the limit but
  // not past it.
  CollePropMesures(score);
  EXPECT_EQ((*score)->measureTableCount, kMaxMesuresPartition);
}

}  // namespace
