// The byte form of the graphic setup: what a read gives back, the parts that depend on the
// version, the corrections of zero values, and files that end early.
#include "engine/files/GraphicSetupFichier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/FluxBytes.h"

namespace {

using Octets = std::vector<unsigned char>;

// Version 0 behaves like the newest one: the first round trip below is made at 0 and gets back the
// ambitus fields and a hairpin width of 0, which older versions lose.
Octets Ecrit(const GraphicSetup& r, int32_t version = 0) {
  return testsupport::BytesEcrits([&] { WriteGraphicSetup(&r); }, version);
}

// Read at the version over the defaults; the bytes left unread go in `reste`.
GraphicSetup Lit(const Octets& b, int32_t version = 0, int32_t* reste = nullptr, int32_t* resultat = nullptr) {
  // The record starts from the defaults, so a part that the version leaves out shows its default
  // afterwards. The read version is shared state, hence saved here and put back before returning.
  GraphicSetup r;
  InitGraphicSetup(&r);
  const int32_t avant = SetReadVersion(version);
  int32_t lu = 0;
  const int32_t n = testsupport::LitOctets(b, [&] { lu = ReadGraphicSetup(&r); });
  SetReadVersion(avant);
  if (reste != nullptr) *reste = n;
  if (resultat != nullptr) *resultat = lu;
  return r;
}

// Where the byte forms of two records first differ, -1 when they are the same.
int64_t Difference(const GraphicSetup& a, const GraphicSetup& b) {
  // Comparing the written bytes keeps padding in memory out of the result. When one form is the
  // start of the other, the shorter length is returned: 10 and 12 bytes that agree on the first 10
  // give 10.
  const Octets x = Ecrit(a), y = Ecrit(b);
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (x[i] != y[i]) return static_cast<int64_t>(i);
  return x.size() == y.size() ? -1 : static_cast<int64_t>(std::min(x.size(), y.size()));
}

// Every field differs from its default.
GraphicSetup Change() {
  GraphicSetup r;
  InitGraphicSetup(&r);
  r.DisplayGhostRests = 1;
  r.AccidentalAppliesToAllOctaves = 1;
  r.OldQuarterRest = 1;
  r.OldAccidentalCancellation = 1;
  r.HorizontalMirror = 1;
  r.JoinParts = 0;
  r.ExtendParts = 0;
  r.DrumAsRect = 0;
  r.IsAmbitusEnabled = 1;
  r.IsHairPinAfterText = 0;
  // The negative values, here and in UpwardTieDeltaYCurve and AmbitusLineStyle, check that the
  // sign survives the byte form.
  r.SpaceBetweenAccidentalAndNote = -7;
  r.StaffLineThickNess = 300;
  r.StaffEndingLineThickNess = 255;
  r.StaffRightLineThickNess = 200;
  r.DownwardTieTension = 250;
  r.UpwardTieWidth = 1;
  r.UpwardTieDeltaYCurve = -40;
  r.BreakSymbolBracket = 2;
  r.GraceNoteGap = 9;
  r.SlurBendModerator = 70;
  r.DrumGridTriangleLineSize = 11;
  r.DrumGridCellBarLineSize = 12;
  r.AmbitusLineStyle = -3;
  r.AmbitusLineThickness = 20;
  r.HairPinWidth = 0;
  r.ReminderScale = 90;
  // The first member is the font and the third the size, here 20 and 16. The font must not be 0,
  // or the style would be left out of the bytes.
  r.MultiRestTextStyle = TextStyleRecord{20, 1, 16, 1, 2, 3, 0};
  r.ChordDiagramFont.size = 10;
  r.MultiBarTextStyle = TextStyleRecord{3, 2, 14, 0, 0, 0, 0};
  r.EventGridTextStyle.size = 9;
  // The colours run from 250 down to 243. The version test looks at the last one, which would be
  // wrong if an optional part before it were misread.
  for (int i = 0; i < 8; ++i) r.VoiceColors[i] = static_cast<int16_t>(250 - i);
  return r;
}

TEST(GraphicSetupFichier, ReadsBackWhatWasWrittenWithTheZeroCorrections) {
  GraphicSetup r = Change();
  // These four zeros come back as 100, 2, 6 and 12, so the expected record is changed to those
  // values before the final comparison.
  r.DotScale = 0;
  r.TupletLineThickNess = 0;
  r.SlurGraceThickNess = 0;
  r.MultiRestTextStyle.size = 0;
  const Octets b = Ecrit(r);
  int32_t reste = -1, lu = 0;
  GraphicSetup l = Lit(b, 0, &reste, &lu);
  EXPECT_EQ(reste, 0);
  EXPECT_EQ(lu, 1);
  EXPECT_EQ(l.IsInitialised, 1);
  EXPECT_EQ(l.DotScale, 100);
  EXPECT_EQ(l.TupletLineThickNess, 2);
  EXPECT_EQ(l.SlurGraceThickNess, 6);
  EXPECT_EQ(l.MultiRestTextStyle.size, 12);
  EXPECT_EQ(l.AmbitusLineStyle, -3);
  EXPECT_EQ(l.VoiceColors[0], 250);
  EXPECT_EQ(l.IsHairPinAfterText, 0);
  EXPECT_EQ(l.StaffRightLineThickNess, 200);
  EXPECT_EQ(l.DownwardTieTension, 250);
  // Everything else as written: the two records give the same bytes.
  r.DotScale = 100;
  r.TupletLineThickNess = 2;
  r.SlurGraceThickNess = 6;
  r.MultiRestTextStyle.size = 12;
  EXPECT_EQ(Difference(l, r), -1);
}

TEST(GraphicSetupFichier, VersionsDecideWhichPartsAreThere) {
  const GraphicSetup r = Change();
  GraphicSetup defaut;
  InitGraphicSetup(&defaut);
  // The versions come in pairs around each limit: the drum grid lines start at 2403, the event
  // grid style at 38449 and the ambitus at 38657.
  struct Cas {
    int32_t version;
    bool batterie, grille, ambitus;
  } cas[] = {{2402, false, false, false}, {2403, true, false, false}, {38448, true, false, false},
             {38449, true, true, false},  {38656, true, true, false},  {38657, true, true, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version);
    int32_t reste = -1;
    const GraphicSetup l = Lit(Ecrit(r, c.version), c.version, &reste);
    // No byte left over means that reader and writer leave out the same parts at this version.
    EXPECT_EQ(reste, 0);
    EXPECT_EQ(l.DrumGridTriangleLineSize, c.batterie ? 11 : defaut.DrumGridTriangleLineSize);
    EXPECT_EQ(l.DrumGridCellBarLineSize, c.batterie ? 12 : defaut.DrumGridCellBarLineSize);
    EXPECT_EQ(l.EventGridTextStyle.size, c.grille ? 9 : 12);
    EXPECT_EQ(l.AmbitusLineThickness, c.ambitus ? 20 : defaut.AmbitusLineThickness);
    EXPECT_EQ(l.AmbitusLineStyle, c.ambitus ? -3 : 0);
    // A zero hairpin width counts only from 39216; the fields after the optional parts are read.
    EXPECT_EQ(l.HairPinWidth, 3);
    EXPECT_EQ(l.VoiceColors[7], 243);
  }
  EXPECT_EQ(Lit(Ecrit(r, 39216), 39216).HairPinWidth, 0);
}

TEST(GraphicSetupFichier, AStyleWithoutFontIsOneZeroByteAndLeavesTheEarlierStyle) {
  GraphicSetup r = Change();
  const size_t avec = Ecrit(r).size();
  const size_t style = testsupport::BytesEcrits([&] { WriteTextStyle(&r.MultiRestTextStyle); }).size();
  r.MultiRestTextStyle.font = 0;
  // The record shrinks by the style's own bytes only, because the byte telling whether a style
  // follows is written in both cases.
  EXPECT_EQ(Ecrit(r).size(), avec - style);
  GraphicSetup l;
  InitGraphicSetup(&l);
  // Lit would reset the record to its defaults, so this one is filled by hand and read into
  // directly. Size 30 differs from the 16 in Change, which shows that the old style stays.
  l.MultiRestTextStyle = TextStyleRecord{4, 1, 30, 0, 0, 0, 0};
  testsupport::LitOctets(Ecrit(r), [&] { ReadGraphicSetup(&l); });
  EXPECT_EQ(l.MultiRestTextStyle.font, 4);
  EXPECT_EQ(l.MultiRestTextStyle.size, 30);
}

TEST(GraphicSetupFichier, FlatSlursTakeTheDefaultBends) {
  GraphicSetup r = Change();
  // Only when both bends are 0 are all three values replaced, the moderator going from 70 to 50.
  // With a maximal bend of 5, further down, the 70 is kept.
  r.SlurMinimalBend = 0;
  r.SlurMaximalBend = 0;
  const GraphicSetup l = Lit(Ecrit(r));
  EXPECT_EQ(l.SlurMinimalBend, 25);
  EXPECT_EQ(l.SlurMaximalBend, 40);
  EXPECT_EQ(l.SlurBendModerator, 50);
  r.SlurMinimalBend = 0;
  r.SlurMaximalBend = 5;
  EXPECT_EQ(Lit(Ecrit(r)).SlurBendModerator, 70);
}

// GraphicSetup.cfg: a version word and the record.
TEST(GraphicSetupFichier, ConfigFileBytesAndTheirEnds) {
  GraphicSetup r = Change();
  Handle h = OctetsGraphicSetupCfg(&r);
  ASSERT_NE(h, nullptr);
  // The bytes are copied out before the handle is disposed of, since the pointers lead into its
  // block.
  const Octets b(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  ASSERT_GT(b.size(), 2u);
  EXPECT_EQ((b[0] << 8) | b[1], kVersionCourante);
  GraphicSetup l;
  EXPECT_EQ(LitOctetsGraphicSetupCfg(b.data(), static_cast<int32_t>(b.size()), &l), kGraphicSetupCfgLu);
  EXPECT_EQ(Difference(l, r), -1);
  GraphicSetup defaut;
  InitGraphicSetup(&defaut);
  // Every cut is seen; what precedes it is kept, what follows keeps the defaults.
  for (size_t n = 0; n < b.size(); ++n) {
    SCOPED_TRACE(n);
    // The record still holds the previous read, the complete one at first, so finding defaults
    // below shows that each call resets it.
    const int32_t resultat = LitOctetsGraphicSetupCfg(b.data(), static_cast<int32_t>(n), &l);
    EXPECT_EQ(resultat, n < 2 ? kGraphicSetupCfgRefuse : kGraphicSetupCfgTronque);
    if (n < 2) {
      EXPECT_EQ(Difference(l, defaut), -1);
    }
    EXPECT_EQ(l.DisplayGhostRests, n >= 3 ? 1 : 0);
    // The first colour ends 21 bytes before the end of the file. A cut that removes 21 bytes or
    // fewer still gives 250, one more byte gives the default 235.
    EXPECT_EQ(l.VoiceColors[0], n + 21 >= b.size() ? 250 : 235);
  }
  // Cut in the middle of a word: the word is not taken.
  LitOctetsGraphicSetupCfg(b.data(), 2 + 3 + 1, &l);
  EXPECT_EQ(l.JoinParts, 0);
  EXPECT_EQ(l.SpaceBetweenAccidentalAndNote, 0);
  // Seven bytes hold the version word, three single bytes and the whole spacing word. With six,
  // only half of that word was there and it stayed 0.
  LitOctetsGraphicSetupCfg(b.data(), 2 + 3 + 2, &l);
  EXPECT_EQ(l.SpaceBetweenAccidentalAndNote, -7);
}

}  // namespace
