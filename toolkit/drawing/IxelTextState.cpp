/*
 * Sets and reads the text settings of the current port; the font, size, face and mode setters also
 * write an opcode while a classic picture is being recorded. Without a current port those four
 * settings live in a loose record, which the getters then read, and they are not carried over to a
 * port that becomes current later. The horizontal scale and the system font numbers are shared by
 * all ports. SaveTextState and RestoreTextState form a pair: the first takes the port's open
 * picture or makes a temporary port, and the second undoes that.
 */
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/drawing/IxelTextState.h"

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelBitmapFonts.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/platform/IxelFontBackend.h"

int16_t CachedTextFont = -1;

namespace {
float gTextHScale = 0;
// The text state of calls made without a current port.
struct LooseTextState {
  int16_t font = 0;
  float size = 12;
  uint8_t face = 0;
  int16_t mode = 0;
} gLoose;
uint16_t gSystemFont[2] = {0, 0};  // theme font 1, theme font 100

// Stores the low 16 bits, low byte first, whatever the machine's own order: 1000 (0x03E8) becomes
// E8 03.
void PutLE16(unsigned char* p, int32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Does nothing unless a classic picture is being recorded, so setters can call it without a test
// of their own.
void RecordWord(int16_t op, int32_t value) {
  if (!IsRecordingClassicPicture()) return;
  unsigned char b[2];
  PutLE16(b, value);
  RecordPictOp(op, b, 2);
}
}  // namespace

// Least form: releases the loaded 'FONT' resources and forgets the cached font number; the cached
//   size, face and metrics are missing.
void ResetTextStateCaches() {
  ReleaseBitmapFonts();
  CachedTextFont = -1;
}

int16_t RecordedTextSize(float size) {
  auto v = SaturateInt16(size + (size < 0 ? -0.49999997f : 0.49999997f));
  if (v == 0 && size > 0) v = 1;
  return v;
}

void TextFont(int16_t font) {
  // Replaced before anything is stored or recorded, so the port, the loose record and the picture
  // agree on the number.
  if (font == 1) font = 3;
  PortRecord* p = CurrentPort();
  if (p == nullptr) {
    gLoose.font = font;
    return;
  }
  if (IsRecordingClassicPicture()) {
    char name[256] = {0};
    GetFontName(font, name);
    // Limited to 255 so that the length fits the single count byte below. A font without a name is
    // recorded by its number alone.
    size_t n = strnlen(name, 255);
    if (n > 0) {
      unsigned char head[2], data[3];
      // The length covers the two-byte font number, the count byte and the name: 9 for a
      // six-letter name.
      PutLE16(head, static_cast<int32_t>(n + 3));
      PutLE16(data, font);
      data[2] = static_cast<unsigned char>(n);
      RecordPictOp(0x2C, head, 2);
      RecordPictOp(0, data, 3);
      RecordPictOp(0, name, static_cast<uint32_t>(n));
    }
    RecordWord(0x03, font);
  }
  p->txFont = font;
}

void TextSize(float size) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) {
    gLoose.size = size;
    return;
  }
  RecordWord(0x0D, RecordedTextSize(size));
  p->txSize = size;
}

void IxelTextSizeF(float size) { TextSize(size); }

// The face is cut to eight bits in the port and the loose record alike, and its opcode carries one
// byte where the other settings use a word.
void TextFace(int16_t face) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) {
    gLoose.face = static_cast<uint8_t>(face);
    return;
  }
  if (IsRecordingClassicPicture()) {
    unsigned char b = static_cast<unsigned char>(face);
    RecordPictOp(0x04, &b, 1);
  }
  p->txFace = static_cast<uint8_t>(face);
}

void TextMode(int16_t mode) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) {
    gLoose.mode = mode;
    return;
  }
  RecordWord(0x05, mode);
  p->txMode = mode;
}

// Without a current port the value is dropped, as the loose record has no field for it.
void SpaceExtra(int32_t extra) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) return;
  if (IsRecordingClassicPicture()) {
    unsigned char b[4];
    // Low byte first: an extra of 1.0, 0x00010000, is recorded as 00 00 01 00.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(static_cast<uint32_t>(extra) >> (8 * i));
    RecordPictOp(0x06, b, 4);
  }
  p->spExtra = extra;
}

void SetTextEditState(uint16_t word) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) return;
  RecordWord(0x1C, word);
  p->txEditState = word;
}

// Goes to the port alone; a picture being recorded gets no opcode for it.
void SetPortCharByCharText(uint8_t flag) {
  if (PortRecord* p = CurrentPort()) p->textRenderFlag = flag;
}

float TextHorizontalScale(float scale) {
  gTextHScale = scale == 1.0f ? 0.0f : scale;
  if (IsRecordingClassicPicture()) {
    // The operand is a numerator pair and a denominator pair, vertical before horizontal, in
    // thousandths. A scale of 0.75 gives 1000, 750 over 1000, 1000, so the height is unchanged.
    // The caller's scale is used, not the stored one, so 1.0 is recorded as 1000 over 1000 rather
    // than as 0.
    unsigned char b[8];
    PutLE16(b, 1000);
    PutLE16(b + 2, static_cast<int32_t>(scale * 1000));
    PutLE16(b + 4, 1000);
    PutLE16(b + 6, 1000);
    RecordPictOp(0x10, b, 8);
  }
  return gTextHScale;
}

float GetTextHScale() { return gTextHScale; }
// Stores the value as given: unlike TextHorizontalScale it does not turn 1.0 into 0, and it
// records nothing.
void SetTextHScale(float scale) { gTextHScale = scale; }

int16_t GetPortTextFont() {
  PortRecord* p = CurrentPort();
  return p ? p->txFont : gLoose.font;
}

int16_t GetPortTextSize() {
  return SaturateInt16(GetPortTextSizeF());
}

float GetPortTextSizeF() {
  PortRecord* p = CurrentPort();
  return p ? p->txSize : gLoose.size;
}

int16_t GetPortTextFace() {
  PortRecord* p = CurrentPort();
  return p ? p->txFace : gLoose.face;
}

int16_t GetPortTextMode() {
  PortRecord* p = CurrentPort();
  return p ? p->txMode : gLoose.mode;
}

void GetFontInfo(FontInfo* info) {
  if (info == nullptr) return;
  PortRecord* p = CurrentPort();
  // The font table needs a port as well as a ready backend; in either other case the estimates
  // below are used.
  if (p != nullptr && IsFontBackendReady()) {
    float m[4];
    GetFontMetrics(p->txFont, m, p->txSize);
    info->ascent = SaturateInt16(m[0]);
    info->descent = SaturateInt16(m[1]);
    info->widMax = SaturateInt16(m[2] + 0.5f);
    info->leading = SaturateInt16(m[3]);
    return;
  }
  int16_t size = GetPortTextSize();
  // A size of zero or less would give useless metrics, so 12 stands in for it.
  if (size <= 0) size = 12;
  // About three quarters of the size above the baseline and one quarter below, both rounded up: 12
  // gives 9, 3 and a leading of 1, while 10 gives 8, 3 and 0.
  info->ascent = static_cast<int16_t>((size * 3 + 3) / 4);
  info->descent = static_cast<int16_t>((size + 3) / 4);
  info->widMax = size;
  info->leading = static_cast<int16_t>(size / 12);
}

uint16_t IxelGetThemeFontNumber(uint16_t themeFontId) {
  char name[256] = "";
  int16_t size = 0, number = 0;
  uint8_t style = 0;
  if (IxelGetThemeFont(static_cast<int16_t>(themeFontId), 0, name, &size, &style) != noErr) {
    std::printf("IxelGetThemeFontNumber err\n");
    return 0;
  }
  GetFNum(name, &number);
  return static_cast<uint16_t>(number);
}

uint16_t GetSystemFontNum() {
  // Each of the two choices has its own slot, so a change of language picks the other number
  // without a reset.
  int slot = IxelGetLanguage() == 5 ? 1 : 0;
  // Zero marks an empty slot, so a lookup that failed with 0 is tried again on the next call.
  if (gSystemFont[slot] == 0) gSystemFont[slot] = IxelGetThemeFontNumber(slot ? 100 : 1);
  return gSystemFont[slot];
}

void ResetSystemFontNum() { gSystemFont[0] = gSystemFont[1] = 0; }

// The settings held in ports stay untouched, and so do the loaded bitmap fonts, which
// ResetTextStateCaches releases.
void ResetTextStateSettings() {
  gTextHScale = 0;
  gLoose = LooseTextState{};
  ResetSystemFontNum();
  CachedTextFont = -1;
}

void SaveTextState(TextStateRecord* out) {
  if (out == nullptr) return;
  // Clearing first leaves tempPort null, which is how RestoreTextState tells the two kinds of
  // snapshot apart.
  std::memset(out, 0, sizeof *out);
  PortRecord* p = CurrentPort();
  if (p != nullptr) {
    out->font = p->txFont;
    out->size = SaturateInt16(p->txSize);
    out->face = p->txFace;
    out->mode = p->txMode;
    out->spaceExtra = p->spExtra;
    // The picture moves into the snapshot and the port holds none until the restore. A snapshot
    // that is thrown away would lose it.
    out->picture = p->picSave;
    p->picSave = nullptr;
    return;
  }
  // If the temporary port cannot be allocated, the negative font makes RestoreTextState leave the
  // current port alone.
  out->font = out->size = -1;
  auto* temp = reinterpret_cast<PortRecord*>(IxelNewPtrClear(sizeof(PortRecord), FourCC("afm1")));
  if (temp == nullptr) return;
  OpenPort(temp);
  // Made current so that text calls between save and restore have a port to work on.
  SetPort(temp);
  out->tempPort = temp;
}

void RestoreTextState(TextStateRecord* state) {
  if (state == nullptr) return;
  if (state->tempPort != nullptr) {
    ClosePort(state->tempPort);
    IxelDisposePtr(reinterpret_cast<Ptr>(state->tempPort));
    // Cleared so that a second restore does not close the port again; the negative font then ends
    // that call.
    state->tempPort = nullptr;
    return;
  }
  // The settings go to whichever port is current now, so the port that was saved must be current
  // again.
  PortRecord* p = CurrentPort();
  if (p == nullptr || state->font < 0) return;
  TextFont(state->font);
  TextSize(state->size);
  TextFace(static_cast<int16_t>(state->face));
  TextMode(state->mode);
  SpaceExtra(state->spaceExtra);
  // The picture goes back after the setters, because they write opcodes while a classic picture is
  // being recorded. The snapshot gives it up here, so each snapshot is for one restore.
  p->picSave = state->picture;
  state->picture = nullptr;
}

// Filter, reference and options are ignored. The count stays 0 over an empty handle, so the first
// FMGetNextFontFamily already reports completion.
OSErr FMCreateFontFamilyIterator(const void*, void*, uint32_t, FMFontFamilyIterator* it) {
  if (it == nullptr) return -50;
  std::memset(it, 0, sizeof *it);
  it->families = IxelNewHandle(0, FourCC("Afm1"));
  return 0;
}

OSErr FMGetNextFontFamily(FMFontFamilyIterator* it, uint16_t* family) {
  // The handle is tested too, since the creation reports success even when it got none.
  if (it == nullptr || it->next >= it->count || it->families == nullptr) return kFMIterationCompleted;
  if (family) *family = reinterpret_cast<const uint16_t*>(*it->families)[it->next];
  ++it->next;
  return 0;
}

OSErr FMDisposeFontFamilyIterator(FMFontFamilyIterator* it) {
  if (it == nullptr) return 0;
  IxelDisposeHandle(it->families);
  // A cleared iterator counts as finished, so a later FMGetNextFontFamily returns
  // kFMIterationCompleted instead of reading the disposed handle.
  std::memset(it, 0, sizeof *it);
  return 0;
}

OSErr FMGetFontFamilyName(int16_t family, char* name) {
  if (name) GetFontName(family, name);
  return 0;
}

int16_t FMGetFontFamilyFromName(const char* name) {
  int16_t n = 0;
  if (name) GetFNum(name, &n);
  // Font number 0 is taken as not found, so a name that resolves to 0 also gives -1.
  return n == 0 ? -1 : n;
}

OSErr FMGetFontFamilyWord(int16_t, uint32_t* out) {
  if (out) *out = 0x0600B400;
  return 0;
}

OSErr FMCreateFontFamilyInstanceIterator(int16_t family, FMFontFamilyInstanceIterator* it) {
  if (it == nullptr) return -50;
  it->family = family;
  it->step = 0;
  return 0;
}

// Gives one instance, the family's own number in plain style at size 12, then reports completion.
// The step field remembers that it was delivered, and null outputs are skipped.
OSErr FMGetNextFontFamilyInstance(FMFontFamilyInstanceIterator* it, int16_t* font, int16_t* style, int16_t* size) {
  if (it == nullptr || it->step != 0) return kFMIterationCompleted;
  it->step = 1;
  if (font) *font = static_cast<int16_t>(it->family);
  if (style) *style = 0;
  if (size) *size = 12;
  return 0;
}

// The iterator owns no memory, so there is nothing to free.
OSErr FMDisposeFontFamilyInstanceIterator(FMFontFamilyInstanceIterator*) { return 0; }
