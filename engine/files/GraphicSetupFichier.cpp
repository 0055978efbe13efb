/*
 * Converts a GraphicSetup record to and from a flat run of bytes, and wraps that run in a block
 * that starts with a two-byte version. The writer and the reader go through the same fields in the
 * same order and width with no tags between them, so a change on one side needs the same change on
 * the other. Some fields exist only above certain versions, and both sides test the same limits.
 * The reader works through Lecteur, which notices data that ends early. The two Cfg functions set
 * the version and open the stream around these calls, then put both back.
 */
#include "engine/files/GraphicSetupFichier.h"

#include <initializer_list>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Reads fields while the data lasts: a field the stream cannot hold whole is not taken, and
// neither is any field after it.
struct Lecteur {
  // Once true it stays true, and ReadGraphicSetup then reports 0.
  bool fin = false;

  // Checks without consuming anything. With one byte left, a request for two sets fin, and a later
  // one-byte field is refused as well, because it would otherwise take a byte that belongs to the
  // field before it.
  bool Reste(int32_t n) {
    if (!fin && OctetsRestantsFlux() < n) fin = true;
    return !fin;
  }
  // The -1 for missing data lets callers tell it from a byte of value 0.
  int Car() { return Reste(1) ? ReadCar() : -1; }
  void Octet(uint8_t& f) {
    const int c = Car();
    if (c >= 0) f = static_cast<uint8_t>(c);
  }
  void Octet(int16_t& f) {
    const int c = Car();
    if (c >= 0) f = static_cast<int16_t>(c);
  }
  void Mot(int16_t& f) {
    if (Reste(2)) f = ReadShort();
  }
  // A style is followed by more fields in a whole record: one that reaches the end of the
  // data ran past it.
  void Style(TextStyleRecord& f) {
    // Two bytes is only a first check, as the style's full length is not known here. The test
    // after the read settles it.
    if (!Reste(2)) return;
    // Reading into a local copy leaves the caller's style untouched when the data runs out.
    TextStyleRecord t;
    ReadTextStyle(&t);
    if (OctetsRestantsFlux() <= 0) {
      fin = true;
      return;
    }
    f = t;
  }
  void StyleOptionnel(TextStyleRecord& f) {
    // Any value other than 1, including the -1 of ended data, means that no style follows, and the
    // field keeps its earlier value.
    if (Car() == 1) Style(f);
  }
  void Saute(int32_t n) {
    if (Reste(n)) SkipBytes(n);
  }
};

// Only the low byte is kept: 300 is written as 44, and -1 as 255.
void EcritOctetChamp(int32_t v) { WriteCar(static_cast<int16_t>(v & 0xFF)); }

void EcritMots(std::initializer_list<int16_t> mots) {
  for (int16_t m : mots) WriteShort(m);
}

void EcritStyleOptionnel(const TextStyleRecord& s) {
  // A font of 0 stands for no style: a single 0 byte is written and the style's other settings are
  // not stored.
  EcritOctetChamp(s.font != 0 ? 1 : 0);
  if (s.font != 0) WriteTextStyle(&s);
}

}  // namespace

// Returns 1 whatever happens to the stream, so a caller has to ask the stream itself about write
// errors. Field widths differ even between neighbours, and the reader relies on each of them.
int32_t WriteGraphicSetup(const GraphicSetup* r) {
  const int32_t v = GetWriteVersion();
  EcritOctetChamp(r->DisplayGhostRests);
  EcritOctetChamp(r->AccidentalAppliesToAllOctaves);
  EcritOctetChamp(r->JoinParts);
  EcritMots({r->SpaceBetweenAccidentalAndNote, r->SpaceBetweenAccidentalOnNotes,
             r->MinimumVerticalSpacingBetweenAccidental, r->SpaceBetweenDotAndNote, r->SpaceBetweenDotAndRest,
             r->SpaceBetweenDotAndDot, r->HorizontalDotAdjustementForUpstemFlag, r->VerticalDotOffset});
  EcritMots({r->BreakSymbolHeavyLineThickNess, r->BreakSymbolThinLineThickNess,
             r->BreakSymbolSpaceBetweenDoubleBarlines, r->BreakSymbolSpaceBetweenHeavyLineAndThinLine,
             r->BreakSymbolDashLineLength, r->BreakSymbolDashSpaceLength});
  EcritMots({r->SpaceBeforeClef, r->SpaceBeforeKeySignature, r->SpaceAfterKeySignature, r->SpaceBeforeTimeSignature,
             r->SpaceAfterTimeSignature, r->SpaceBetweenKeySignatureAccidentals});
  EcritMots({r->GraceNoteSize, r->StemLineThickNess});
  EcritMots({r->SpaceBeforeMultiRest, r->VerticalOffsetMultiRest, r->VerticalOffsetMultiRestNumber,
             r->MultiRestLineWidth, r->MultiRestEdgeLineHeight, r->MultiRestTextSize});
  EcritMots({r->SpaceBeforeMultiBar, r->VerticalOffsetMultiBar, r->VerticalOffsetMultiBarNumber, r->MultiBarTextSize,
             r->MultiBarSymbolScale});
  // Two bytes here, but one byte for each of the next two thicknesses.
  WriteShort(r->StaffLineThickNess);
  EcritOctetChamp(r->StaffRightLineThickNess);
  EcritOctetChamp(r->StaffEndingLineThickNess);
  EcritMots({r->LedgerLineThickNess, r->LyricDashLineThickNess, r->LyricUnderLineThickNess, r->LyricDashLineLength,
             r->LyricSpaceBetweenDashLineAndLetter, r->LyricSpaceBetweenMelismaAndLetter,
             r->LyricMinimalSpaceBetweenSyllable, r->LyricMaximalSpaceBetweenDashLine, r->StaffTabLineThickNess,
             r->TabAccordionPushPullLineThickNess, r->TabHarmonicaTriangleLineThickNess,
             r->TabHarmonicaArrowLineThickNess});
  EcritOctetChamp(r->DownwardTieTension);
  EcritOctetChamp(r->DownwardTieWidth);
  EcritMots({r->DownwardTieDeltaXStart, r->DownwardTieDeltaYStart, r->DownwardTieDeltaXEnd, r->DownwardTieDeltaYEnd,
             r->DownwardTieDeltaXCurve, r->DownwardTieDeltaYCurve});
  EcritOctetChamp(r->UpwardTieTension);
  EcritOctetChamp(r->UpwardTieWidth);
  EcritMots({r->UpwardTieDeltaXStart, r->UpwardTieDeltaYStart, r->UpwardTieDeltaXEnd, r->UpwardTieDeltaYEnd,
             r->UpwardTieDeltaXCurve, r->UpwardTieDeltaYCurve});
  EcritMots({r->EffectWidth, r->StaccatoWidth});
  EcritMots({r->ChordDiagramLineThickNess, r->ChordDiagramNutSize, r->ChordDiagramFingerTextScale,
             r->ChordDiagramFingerCircleScale, r->ChordDiagramFingerBarreScale, r->ChordDiagramBarreFretNumberTextScale,
             r->ChordDiagramNameTextScale});
  // Written without a leading flag byte, unlike the two optional styles further on.
  WriteTextStyle(&r->ChordDiagramFont);
  EcritMots({r->TextFrameThickness, r->TextFrameMargin, r->BraceWidth, r->BraceCenterOffset, r->BracketWidth,
             r->BracketEdgeOffset});
  EcritMots({r->DotScale, r->StemOffsetLength, r->SpaceAfterCancelledKey, r->BeamSplitOnHalfBeat, r->SlurMinimalBend,
             r->SlurMaximalBend, r->SlurBendModerator});
  EcritStyleOptionnel(r->MultiRestTextStyle);
  EcritStyleOptionnel(r->MultiBarTextStyle);
  EcritMots({r->TupletLineThickNess, r->SlurGraceThickNess});
  EcritOctetChamp(r->OldQuarterRest);
  WriteShort(r->BreakSymbolBracket);
  // For a version of 2402 or less these eight bytes are left out altogether, and the reader does
  // not look for them either.
  if (v > 2402)
    EcritMots({r->DrumGridTriangleLineSize, r->DrumGridTimeBarLineSize, r->DrumGridBarLineSize,
               r->DrumGridCellBarLineSize});
  EcritOctetChamp(r->OldAccidentalCancellation);
  WriteShort(r->HairPinWidth);
  if (v > 38448) WriteTextStyle(&r->EventGridTextStyle);
  EcritOctetChamp(r->ExtendParts);
  if (v > 38656)
    EcritMots({static_cast<int16_t>(r->AmbitusLineStyle), r->AmbitusHorizontalSize, r->AmbitusHorizontalOffset,
               r->AmbitusLineThickness});
  WriteShort(r->GraceNoteGap);
  EcritOctetChamp(r->HorizontalMirror);
  EcritOctetChamp(r->IsAmbitusEnabled);
  EcritOctetChamp(r->DrumAsRect);
  WriteShort(r->ReminderScale);
  // This 1 tells the reader that voice colours follow. The reader allows eight bytes for them, one
  // per entry, so the size of VoiceColors and that count must change together.
  EcritOctetChamp(1);
  for (int16_t c : r->VoiceColors) EcritOctetChamp(c);
  // Stored inverted and inverted back when read: a field of 1 is written as 0 and returns as 1.
  EcritOctetChamp(1 - r->IsHairPinAfterText);
  // The reader skips these 20 bytes and reports data without them as cut short, so they must stay
  // even though they carry nothing.
  WriteZeros(20);
  return 1;
}

// Departs from the plain form in one way: data that ends early is detected and the fields
// past the end keep their earlier values instead of the end-of-data bytes.
int32_t ReadGraphicSetup(GraphicSetup* r) {
  // The version decides which fields are expected, so it must be set before this call.
  const int32_t v = GetReadVersion();
  Lecteur l;
  r->IsInitialised = 1;
  l.Octet(r->DisplayGhostRests);
  l.Octet(r->AccidentalAppliesToAllOctaves);
  l.Octet(r->JoinParts);
  // Pointers let one loop fill fields in stream order; this list must match the writer's calls one
  // for one, as a swapped pair would exchange two settings without any error.
  for (int16_t* f : {&r->SpaceBetweenAccidentalAndNote, &r->SpaceBetweenAccidentalOnNotes,
                     &r->MinimumVerticalSpacingBetweenAccidental, &r->SpaceBetweenDotAndNote,
                     &r->SpaceBetweenDotAndRest, &r->SpaceBetweenDotAndDot, &r->HorizontalDotAdjustementForUpstemFlag,
                     &r->VerticalDotOffset, &r->BreakSymbolHeavyLineThickNess, &r->BreakSymbolThinLineThickNess,
                     &r->BreakSymbolSpaceBetweenDoubleBarlines, &r->BreakSymbolSpaceBetweenHeavyLineAndThinLine,
                     &r->BreakSymbolDashLineLength, &r->BreakSymbolDashSpaceLength, &r->SpaceBeforeClef,
                     &r->SpaceBeforeKeySignature, &r->SpaceAfterKeySignature, &r->SpaceBeforeTimeSignature,
                     &r->SpaceAfterTimeSignature, &r->SpaceBetweenKeySignatureAccidentals, &r->GraceNoteSize,
                     &r->StemLineThickNess, &r->SpaceBeforeMultiRest, &r->VerticalOffsetMultiRest,
                     &r->VerticalOffsetMultiRestNumber, &r->MultiRestLineWidth, &r->MultiRestEdgeLineHeight,
                     &r->MultiRestTextSize, &r->SpaceBeforeMultiBar, &r->VerticalOffsetMultiBar,
                     &r->VerticalOffsetMultiBarNumber, &r->MultiBarTextSize, &r->MultiBarSymbolScale,
                     &r->StaffLineThickNess})
    l.Mot(*f);
  l.Octet(r->StaffRightLineThickNess);
  l.Octet(r->StaffEndingLineThickNess);
  for (int16_t* f : {&r->LedgerLineThickNess, &r->LyricDashLineThickNess, &r->LyricUnderLineThickNess,
                     &r->LyricDashLineLength, &r->LyricSpaceBetweenDashLineAndLetter,
                     &r->LyricSpaceBetweenMelismaAndLetter, &r->LyricMinimalSpaceBetweenSyllable,
                     &r->LyricMaximalSpaceBetweenDashLine, &r->StaffTabLineThickNess,
                     &r->TabAccordionPushPullLineThickNess, &r->TabHarmonicaTriangleLineThickNess,
                     &r->TabHarmonicaArrowLineThickNess})
    l.Mot(*f);
  l.Octet(r->DownwardTieTension);
  l.Octet(r->DownwardTieWidth);
  for (int16_t* f : {&r->DownwardTieDeltaXStart, &r->DownwardTieDeltaYStart, &r->DownwardTieDeltaXEnd,
                     &r->DownwardTieDeltaYEnd, &r->DownwardTieDeltaXCurve, &r->DownwardTieDeltaYCurve})
    l.Mot(*f);
  l.Octet(r->UpwardTieTension);
  l.Octet(r->UpwardTieWidth);
  for (int16_t* f : {&r->UpwardTieDeltaXStart, &r->UpwardTieDeltaYStart, &r->UpwardTieDeltaXEnd,
                     &r->UpwardTieDeltaYEnd, &r->UpwardTieDeltaXCurve, &r->UpwardTieDeltaYCurve, &r->EffectWidth,
                     &r->StaccatoWidth, &r->ChordDiagramLineThickNess, &r->ChordDiagramNutSize,
                     &r->ChordDiagramFingerTextScale, &r->ChordDiagramFingerCircleScale,
                     &r->ChordDiagramFingerBarreScale, &r->ChordDiagramBarreFretNumberTextScale,
                     &r->ChordDiagramNameTextScale})
    l.Mot(*f);
  // The fields after this style also guard it: a style that uses up the data exactly is taken as
  // cut short.
  l.Style(r->ChordDiagramFont);
  for (int16_t* f : {&r->TextFrameThickness, &r->TextFrameMargin, &r->BraceWidth, &r->BraceCenterOffset,
                     &r->BracketWidth, &r->BracketEdgeOffset})
    l.Mot(*f);
  if (l.Reste(2)) {
    r->DotScale = ReadShort();
    // A stored 0 is replaced by 100. A missing field skips this block and keeps what the record
    // already held.
    if (r->DotScale == 0) r->DotScale = 100;
  }
  for (int16_t* f : {&r->StemOffsetLength, &r->SpaceAfterCancelledKey, &r->BeamSplitOnHalfBeat}) l.Mot(*f);
  // The three values are taken together or not at all, so the test on the pair below never mixes
  // old and new values.
  if (l.Reste(6)) {
    r->SlurMinimalBend = ReadShort();
    r->SlurMaximalBend = ReadShort();
    r->SlurBendModerator = ReadShort();
    // Both bends must be 0 for the defaults to apply, and the moderator is then replaced too. With
    // 0 and 30 stored, the three values stay as read.
    if (r->SlurMinimalBend == 0 && r->SlurMaximalBend == 0) {
      r->SlurMinimalBend = 25;
      r->SlurMaximalBend = 40;
      r->SlurBendModerator = 50;
    }
  }
  l.StyleOptionnel(r->MultiRestTextStyle);
  l.StyleOptionnel(r->MultiBarTextStyle);
  if (l.Reste(2)) {
    r->TupletLineThickNess = ReadShort();
    // A stored 0 becomes 2 here, and 6 for the grace slur below.
    if (r->TupletLineThickNess == 0) r->TupletLineThickNess = 2;
  }
  if (l.Reste(2)) {
    r->SlurGraceThickNess = ReadShort();
    if (r->SlurGraceThickNess == 0) r->SlurGraceThickNess = 6;
  }
  l.Octet(r->OldQuarterRest);
  l.Mot(r->BreakSymbolBracket);
  if (v > 2402)
    for (int16_t* f : {&r->DrumGridTriangleLineSize, &r->DrumGridTimeBarLineSize, &r->DrumGridBarLineSize,
                       &r->DrumGridCellBarLineSize})
      l.Mot(*f);
  l.Octet(r->OldAccidentalCancellation);
  if (l.Reste(2)) {
    const int16_t h = ReadShort();
    // A width of 0 counts only above version 39215. A 0 stored under version 39000 leaves the
    // earlier width in place, while under 39264 it is taken. Negative widths are ignored.
    if (h > 0 || (h == 0 && v > 39215)) r->HairPinWidth = h;
  }
  if (v > 38448) l.Style(r->EventGridTextStyle);
  l.Octet(r->ExtendParts);
  // The version is tested first, so that older data lacking these four two-byte values is not
  // marked as ended by the size check.
  if (v > 38656 && l.Reste(8)) {
    r->AmbitusLineStyle = ReadShort();
    r->AmbitusHorizontalSize = ReadShort();
    r->AmbitusHorizontalOffset = ReadShort();
    r->AmbitusLineThickness = ReadShort();
  }
  l.Mot(r->GraceNoteGap);
  l.Octet(r->HorizontalMirror);
  l.Octet(r->IsAmbitusEnabled);
  l.Octet(r->DrumAsRect);
  if (l.Reste(2)) {
    const int16_t s = ReadShort();
    // Zero or a negative scale is read, to keep the position right, but does not replace the
    // earlier one.
    if (s > 0) r->ReminderScale = s;
  }
  const int couleurs = l.Car();
  if (couleurs == 1) {
    if (l.Reste(8))
      for (int16_t& c : r->VoiceColors) c = static_cast<int16_t>(ReadCar());
  } else {
    // The eight colour bytes are there even when the flag is not 1, so they are skipped to keep
    // the next fields aligned. After ended data this does nothing.
    l.Saute(8);
  }
  const int inverse = l.Car();
  // Missing data gives -1 and must not reach the subtraction, which would store 2.
  if (inverse >= 0) r->IsHairPinAfterText = static_cast<uint8_t>(1 - inverse);
  l.Saute(20);
  // With 0, the fields read before the end are kept in the record and the later ones hold their
  // earlier values.
  return l.fin ? 0 : 1;
}

int32_t LitOctetsGraphicSetupCfg(const void* data, int32_t size, GraphicSetup* r) {
  // Defaults come first, so the record is filled even when the data is refused or cut short, and
  // fields missing from the data keep their default.
  InitGraphicSetup(r);
  if (data == nullptr || size < 2) return kGraphicSetupCfgRefuse;
  const auto* octets = static_cast<const uint8_t*>(data);
  // Built from unsigned bytes because versions go above 32767: 0x99 0x60 gives 39264, where a
  // signed 16-bit value would be -26272 and fail every version test.
  const int32_t version = (octets[0] << 8) | octets[1];
  const int32_t avant = SetReadVersion(version);
  // The two version bytes are left out of the stream. With a size of exactly 2 nothing remains,
  // and the result is kGraphicSetupCfgTronque with the defaults in place.
  OuvreFluxTampon(octets + 2, size - 2);
  const int32_t lu = ReadGraphicSetup(r);
  RestaureFlux();
  // The read version is global, so the earlier one is put back for whoever was reading before;
  // this happens for cut data too.
  SetReadVersion(avant);
  return lu == 1 ? kGraphicSetupCfgLu : kGraphicSetupCfgTronque;
}

// Returns a new handle that the caller must dispose of.
Handle OctetsGraphicSetupCfg(const GraphicSetup* r) {
  Handle h = IxelNewHandle(0, FourCC("gset"));
  if (h == nullptr) return nullptr;
  const int32_t avant = SetWriteVersion(0);
  OuvreFluxMemoire(h);
  // The version goes first, as LitOctetsGraphicSetupCfg expects, and it is the same value that
  // WriteGraphicSetup tests for its optional fields.
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  WriteGraphicSetup(r);
  // Asked while this stream is still the current one, before closing it brings back the previous
  // stream.
  const bool erreur = GetErreurFlux();
  FermeFluxMemoire();
  SetWriteVersion(avant);
  // The handle is released only after the stream is closed and the write version is back, so a
  // failure leaves neither changed.
  if (erreur) return IxelDisposeHandle(h);
  return h;
}
