// The FXProcessor script type (element objects: slot 0 the embedding type's tag, Instrument's or
// Staff's; slot 1 the document or the staff; slot 2 the instrument's index or the effect object's
// index in the staff's list, -1 for the collection): effect settings, effect boxes and icons.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/dialogs/editing/ChoixIcones.h"
#include "engine/dialogs/editing/EditeurIcones.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EditeurEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// The tag is 0 until RegisterTypeFXProcessor runs, and returns to 0 on a reset.
struct FXProcessorTypeState {
  int32_t tag = 0;
};
FXProcessorTypeState gFXProcessorType;

// One effect member: its field in the settings block, its width in bytes and its range.
struct FxField {
  const char* name;
  uint16_t offset;
  // ReadFxField and WriteFxField copy by this width, so it must equal the real size of the field.
  uint8_t width;
  // The limits are applied when a script writes the member; a read returns the stored value as it
  // is.
  int32_t low, high;
};
// The macros tie a script name to a field of ParamFx and fix its width. The two names may differ,
// as with "IsBouncedDelay" and DelayPingPong, and the 8-bit form is for flags, with the range 0 to
// 1.
#define FX16(name, field, low, high) {name, offsetof(ParamFx, field), 2, low, high}
#define FX32(name, field, low, high) {name, offsetof(ParamFx, field), 4, low, high}
#define FX8(name, field) {name, offsetof(ParamFx, field), 1, 0, 1}
const FxField kFxFields[] = {
    FX32("ResonatorType", ResonatorType, 0, 4),
    FX16("FixedResonatorFrequency", FixedResonatorFrequency, 50, 4000),
    FX8("IsSmoothFixedResonatorFrequency", FixedResonatorFrequencyFlag),
    FX16("FixedResonatorResonance", FixedResonatorResonance, 0, 100),
    FX8("IsSmoothFixedResonatorResonance", FixedResonatorResonanceFlag),
    FX16("FixedResonatorGain", FixedResonatorGain, 0, 200),
    FX16("LFOResonatorStartFrequency", LFOResonatorStartFrequency, 50, 4000),
    FX16("LFOResonatorMinFrequency", LFOResonatorMinFrequency, 50, 4000),
    FX16("LFOResonatorMaxFrequency", LFOResonatorMaxFrequency, 50, 4000),
    FX16("LFOResonatorResonance", LFOResonatorResonance, 0, 100),
    FX8("IsSmoothLFOResonatorResonance", LFOResonatorResonanceFlag),
    FX16("LFOResonatorGain", LFOResonatorGain, 0, 200), FX16("LFOResonatorPeriod", LFOResonatorPeriod, 1, 5000),
    FX8("LFOResonatorDirection", LFOResonatorDirection),
    FX16("WahResonatorMinFrequency", WahResonatorMinFrequency, 50, 4000),
    FX16("WahResonatorMaxFrequency", WahResonatorMaxFrequency, 50, 4000),
    FX16("WahResonatorMinVolume", WahResonatorMinVolume, 0, 100),
    FX16("WahResonatorMaxVolume", WahResonatorMaxVolume, 0, 100),
    FX16("WahResonatorResonance", WahResonatorResonance, 0, 100),
    FX8("IsSmoothWahResonatorResonance", WahResonatorResonanceFlag),
    FX16("WahResonatorGain", WahResonatorGain, 0, 200), FX32("DistortionType", DistortionType, 0, 3),
    FX16("DistortionPower", DistortionPower, 0, 100), FX16("DistortionGain", DistortionGain, 0, 100),
    FX16("DistortionTone", DistortionTone, 0, 100), FX16("OverdrivePower", OverdrivePower, 0, 100),
    FX16("OverdriveGain", OverdriveGain, 0, 100), FX16("OverdriveTone", OverdriveTone, 0, 100),
    FX32("FlangerType", FlangerType, 0, 3), FX16("FlangerMinDelay", FlangerMinDelay, 0, 11000),
    FX16("FlangerMaxDelay", FlangerMaxDelay, 0, 11000), FX16("FlangerPeriod", FlangerPeriod, 0, 5000),
    FX16("FlangerPower", FlangerPower, 0, 100), FX32("EqualizerType", EqualizerType, 0, 3),
    FX8("IsSmoothEqualizerBassTreble", EqualizerBassTrebleSmooth),
    FX8("IsSmoothEqualizerGain", EqualizerGainSmooth), FX16("EqualizerGain", EqualizerGain, 0, 200),
    FX16("EqualizerBass", EqualizerBass, 0, 100), FX16("EqualizerTreble", EqualizerTreble, 0, 100),
    FX16("EqualizerLimiter", EqualizerLimiter, 0, 200), FX16("MultibandEQGain", MultibandEQGain, -48, 48),
    FX32("PanningType", PanningType, 0, 3), FX16("FixedPanningValue", FixedPanningValue, -100, 100),
    FX16("FixedFadingValue", FixedFadingValue, -100, 100), FX8("IsSmoothFixedPanning", FixedPanningSmooth),
    FX16("LFOPanningStartValue", LFOPanningStartValue, -100, 100),
    FX16("LFOPanningMinValue", LFOPanningMinValue, -100, 100),
    FX16("LFOPanningMaxValue", LFOPanningMaxValue, -100, 100),
    FX16("LFOFaderMinValue", LFOFaderMinValue, -100, 100),
    FX16("LFOFaderMaxValue", LFOFaderMaxValue, -100, 100), FX16("LFOPanningPeriod", LFOPanningPeriod, 1, 5000),
    FX8("LFOPanningDirection", LFOPanningDirection), FX32("ReverbType", ReverbType, 0, 4),
    FX16("DelayTime", DelayTime, 10, 500), FX16("DelayPower", DelayPower, 0, 100),
    FX8("IsBouncedDelay", DelayPingPong), FX16("MultipleDelayTime", MultipleDelayTime, 10, 500),
    FX16("MultipleDelayPower", MultipleDelayPower, 0, 100),
    FX8("IsBouncedMultipleDelay", MultipleDelayPingPong), FX16("ReverbTime", ReverbTime, 200, 5000),
    FX16("ReverbPower", ReverbPower, 0, 100), FX8("IsBouncedReverb", ReverbPingPong),
};
#undef FX16
#undef FX32
#undef FX8
constexpr int kFxFieldCount = static_cast<int>(sizeof kFxFields / sizeof kFxFields[0]);

// The box members (effect objects on staves only), then the equalizer's arrays.
const char* const kFxBoxMembers[] = {"Next", "Previous", "Index", "Title", "Comments", "IsSelected", "AreaLeft",
                                     "AreaRight", "AreaTop", "AreaBottom", "AreaLeftAbsolutePixel",
                                     "AreaRightAbsolutePixel", "LeftPixelOffset", "RightPixelOffset", "RGBColor",
                                     "Font", "Face", "Size", "IsPrinted", nullptr};
// These values are the positions in kFxBoxMembers, because the result of ScriptFindMember is used
// directly as one of them: "Title" is found at 3, which is kBTitle. Names before kBTitle can only
// be read, so a new read-only name belongs ahead of it in both lists.
enum FxBox {
  kBNext, kBPrevious, kBIndex, kBTitle, kBComments, kBSelected, kBLeft, kBRight, kBTop, kBBottom, kBLeftPixel,
  kBRightPixel, kBLeftOffset, kBRightOffset, kBColor, kBFont, kBFace, kBSize, kBPrinted, kBoxCount
};
// The getter relies on this order: 0 is the band count, 1 the frequencies, 2 the levels.
const char* const kFxArrayMembers[] = {"MultibandEQNumberOfBands", "MultibandEQFrequencies", "MultibandEQLevels",
                                       nullptr};
// Every member name in the getter's order, and the writable ones (the keyword lists).
// Stays across resets: rebuilt whole by every keyword collection.
const char* gFxReadable[kBoxCount + kFxFieldCount + 4];
// The 4 extra places are the three array members and the closing null, which fill the readable
// list exactly. The writable one needs fewer.
const char* gFxWritable[kBoxCount + kFxFieldCount + 4];

// What an object stands for, worked out afresh on each access. The settings and box pointers aim
// inside the score's data, so code that opens a dialog must resolve again before it writes through
// them.
struct FxRef {
  bool staff;        // an effect object of a staff (else an instrument's settings)
  PorteeHandle owner;
  DocumentPartition* doc;
  int32_t index;
  ParamFx* settings;  // null for a collection
  ObjetFX* box;       // null for an instrument or a collection
};
// kUnknown means the object is not embedded in an instrument or a staff; kBadIndex means it is,
// but its document, staff or index no longer leads anywhere.
enum class FxFound { kOk, kUnknown, kBadIndex };

// Turns the slots of the object at stack index 1 into a reference, without raising a message, so
// that callers can choose their own wording or stay silent.
FxFound ResolveFx(ScriptState* L, FxRef* r) {
  *r = FxRef{false, nullptr, nullptr, static_cast<int32_t>(GetSelfSlot(L, 2)), nullptr, nullptr};
  const auto tag = static_cast<int32_t>(GetSelfSlot(L, 0));
  if (!IsScriptElementObject(L, 1) || tag == 0 || (tag != ScriptTagInstrument() && tag != ScriptTagStaff()))
    return FxFound::kUnknown;
  if (tag == ScriptTagInstrument()) {
    r->doc = static_cast<DocumentPartition*>(GetSelfObject(L, 1));
    PartitionHandle score = r->doc != nullptr && !IsScoreDocumentClosed(r->doc) ? r->doc->currentScore : nullptr;
    // The index must lie within the current score's instruments, and an instrument that is not in
    // use counts as a bad index.
    if (score == nullptr || r->index < 0 || r->index >= (*score)->instrumentCount || (*score)->instruments == nullptr ||
        (*score)->instruments[r->index].enService == 0)
      return FxFound::kBadIndex;
    r->settings = &(*score)->instruments[r->index].FXProcessor;
    return FxFound::kOk;
  }
  r->staff = true;
  r->owner = static_cast<PorteeHandle>(GetSelfObject(L, 1));
  r->doc = r->owner != nullptr ? FindScriptStaffDocument(r->owner) : nullptr;
  // With three effects on the staff, -1 to 2 pass.
  if (r->doc == nullptr || r->index < -1 || r->index >= NbFX(r->owner)) return FxFound::kBadIndex;
  // A collection is a success with null settings and a null box, so kOk alone does not allow a
  // caller to use either pointer.
  if (r->index == -1) return FxFound::kOk;
  r->box = GetFX(r->owner, static_cast<int16_t>(r->index));
  if (r->box == nullptr) return FxFound::kBadIndex;
  r->settings = &r->box->paramFx;
  return FxFound::kOk;
}

// Resolution with its messages; false after one.
bool ResolveFxOrRaise(ScriptState* L, FxRef* r) {
  const FxFound found = ResolveFx(L, r);
  if (found == FxFound::kUnknown) ScriptError("Unknown embedding object for 'FXProcessor'");
  else if (found == FxFound::kBadIndex) ScriptError("Wrong object index for 'FXProcessor'");
  return found == FxFound::kOk;
}

// Flags are read as unsigned bytes and 16-bit fields with their sign, so a panning of -100 comes
// back as -100. The copies avoid any demand on the field's alignment.
int32_t ReadFxField(const ParamFx* p, const FxField& f) {
  const auto* at = reinterpret_cast<const uint8_t*>(p) + f.offset;
  if (f.width == 1) return *at;
  if (f.width == 2) {
    int16_t v;
    std::memcpy(&v, at, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, at, 4);
  return static_cast<int32_t>(v);
}

void WriteFxField(ParamFx* p, const FxField& f, int32_t value) {
  auto* at = reinterpret_cast<uint8_t*>(p) + f.offset;
  if (f.width == 1) *at = static_cast<uint8_t>(value);
  else if (f.width == 2) {
    const auto v = static_cast<int16_t>(value);
    std::memcpy(at, &v, 2);
  } else {
    std::memcpy(at, &value, 4);
  }
}

// Builds an object for another effect of the same staff. It writes the staff tag, so it must not
// be used with an instrument's reference.
void PushFx(ScriptState* L, const FxRef& r, int32_t index) {
  PushObjectTable(L, gFXProcessorType.tag, ScriptTagStaff(), r.owner, index);
}

int PushFxNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// Returns the number of Lua results. An instrument has no box, so these names give it nothing and
// raise no error.
int ReadBox(ScriptState* L, const FxRef& r, int m) {
  if (r.box == nullptr) return 0;
  const ObjetFX& b = *r.box;
  char text[16];
  switch (m) {
    case kBNext:
      // The last effect has no next one: with 3 effects, index 2 stops here because 2 + 1 is not
      // below 3.
      if (r.index + 1 >= NbFX(r.owner)) return 0;
      PushFx(L, r, r.index + 1);
      return 1;
    case kBPrevious:
      if (r.index < 1) return 0;
      PushFx(L, r, r.index - 1);
      return 1;
    // Scripts count effects from 1, the staff's list from 0.
    case kBIndex: return PushFxNumber(L, r.index + 1);
    case kBTitle: PushStoredString(L, b.Title); return 1;
    case kBComments: PushStoredString(L, b.Comments); return 1;
    case kBSelected: return PushFxNumber(L, b.IsSelected != 0);
    case kBLeft: return PushFxNumber(L, b.AreaLeft);
    case kBRight: return PushFxNumber(L, b.AreaRight);
    case kBTop: return PushFxNumber(L, b.AreaTop);
    case kBBottom: return PushFxNumber(L, b.AreaBottom);
    case kBLeftOffset: return PushFxNumber(L, b.decalageGauche);
    case kBRightOffset: return PushFxNumber(L, b.decalageDroite);
    case kBColor: {
      const RGBColor c{b.style.red, b.style.green, b.style.blue};
      ColorToHexString(&c, text);
      lua_pushstring(L, text);
      return 1;
    }
    case kBFont: {
      char name[256] = "";
      GetFontName(b.style.font, name);
      lua_pushstring(L, name);
      return 1;
    }
    case kBFace: StyleToFaceLetters(b.style.face, text); lua_pushstring(L, text); return 1;
    case kBSize: return PushFxNumber(L, b.style.size);
    case kBPrinted: return PushFxNumber(L, b.shown != 0);
    case kBLeftPixel:
    case kBRightPixel: {
      // The pixel edges are not stored in the object; they come from the rectangle that GetRectFX
      // works out, converted through the score's view.
      LongRect box{};
      GetRectFX(r.doc, r.owner, static_cast<int16_t>(r.index), &box);
      return PushFxNumber(L, ViewUnitsToPoints((*r.owner)->score, m == kBLeftPixel ? box.left : box.right));
    }
    default: return 0;
  }
}

// The caller must have checked that the reference has a box, since it is used here at once.
void WriteBox(ScriptState* L, const FxRef& r, int m) {
  ObjetFX& b = *r.box;
  switch (m) {
    case kBTitle: CopyStoredStringArg(L, b.Title, sizeof b.Title); return;
    case kBComments: CopyStoredStringArg(L, b.Comments, sizeof b.Comments); return;
    case kBSelected: b.IsSelected = static_cast<uint8_t>(GetIntArgInRange(L, 0, 1)); return;
    case kBLeft: b.AreaLeft = GetIntArgInRange(L, 0, 1612638720); return;
    case kBRight: b.AreaRight = GetIntArgInRange(L, 0, 1612638720); return;
    case kBTop: b.AreaTop = GetIntArgInRange(L, -500, 500); return;
    case kBBottom: b.AreaBottom = GetIntArgInRange(L, -500, 500); return;
    case kBLeftOffset: b.decalageGauche = static_cast<int16_t>(GetIntArgInRange(L, -500, 500)); return;
    case kBRightOffset: b.decalageDroite = static_cast<int16_t>(GetIntArgInRange(L, -500, 500)); return;
    case kBColor:
      // A value that is not a string leaves the colour as it was; the font and face members below
      // follow the same rule.
      if (lua_type(L, 3) == LUA_TSTRING) {
        RGBColor c{};
        ParseHexColor(lua_tostring(L, 3), &c);
        b.style.red = c.red;
        b.style.green = c.green;
        b.style.blue = c.blue;
      }
      return;
    case kBFont:
      if (lua_type(L, 3) == LUA_TSTRING) {
        int16_t font = 0;
        GetFNum(GetPlainStringArg(L, 3), &font);
        b.style.font = font;
      }
      return;
    case kBFace:
      if (lua_type(L, 3) == LUA_TSTRING) b.style.face = FaceLettersToStyle(GetPlainStringArg(L, 3));
      return;
    case kBSize: b.style.size = static_cast<int16_t>(GetIntArgInRange(L, 0, 127)); return;
    case kBPrinted: b.shown = static_cast<uint8_t>(GetIntArgInRange(L, 0, 1)); return;
    case kBLeftPixel:
    case kBRightPixel: {
      LongRect box{};
      // The current rectangle is read first so that SetRectFX gets the three other sides unchanged
      // when one edge is moved.
      GetRectFX(r.doc, r.owner, static_cast<int16_t>(r.index), &box);
      const int32_t edge = PointsToViewUnits((*r.owner)->score, GetIntArgInRange(L, 0, 1612638720));
      (m == kBLeftPixel ? box.left : box.right) = edge;
      SetRectFX(r.owner, static_cast<int16_t>(r.index), &box);
      return;
    }
    default: return;
  }
}

// The table is a new one on each read, so changing one of its elements in a script does not touch
// the settings; the whole array must be assigned back.
int PushEqualizerTable(ScriptState* L, const ParamFx* p, bool frequencies) {
  lua_createtable(L, 11, 0);
  for (int i = 0; i < 11; ++i) {
    // The frequencies are computed and double from band to band: 32, 64, 128 and so on up to 32 <<
    // 10, which is 32768.
    lua_pushnumber(L, frequencies ? 32 << i : p->MultibandEQLevels[i]);
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

void WriteEqualizerLevels(ScriptState* L, ParamFx* p) {
  if (!lua_istable(L, 3)) {
    ScriptError("Field 'MultibandEQLevels' of 'FXProcessor' can only be set by affecting a complete array.");
    return;
  }
  // A table shorter than 11 changes only the first levels, and entries past the eleventh are
  // ignored.
  const int n = std::min(static_cast<int>(lua_objlen(L, 3)), 11);
  for (int i = 0; i < n; ++i) {
    lua_rawgeti(L, 3, i + 1);
    p->MultibandEQLevels[i] = static_cast<int16_t>(lua_tointeger(L, -1));
    // Popping each value keeps the Lua stack from growing through the loop.
    lua_pop(L, 1);
  }
}

int FindFxField(const char* key) {
  for (int i = 0; i < kFxFieldCount; ++i)
    if (ScriptMemberIs(key, kFxFields[i].name)) return i;
  return -1;
}

// The icon methods' object: an effect object with a valid index, or null (after the message for
// another embedding when `raise`).
ObjetFX* IconBox(ScriptState* L, int arguments, bool raise) {
  FxRef r;
  const FxFound found = ResolveFx(L, &r);
  if (found == FxFound::kUnknown || !r.staff) {
    if (raise) ScriptError("Impossible to manage icon of a non-indexed 'FXProcessor' object");
    return nullptr;
  }
  // The count excludes the object itself, hence the + 1: SetIconPixel passes 3 and needs 4 values
  // on the stack. A collection, a lost index or a wrong count gives null without a message.
  if (found != FxFound::kOk || r.box == nullptr || lua_gettop(L) != arguments + 1) return nullptr;
  return r.box;
}
// Callers go through IconBox first. It hands back only the box, so the object is resolved once
// more here to reach its document; when ScriptChangeScore refuses, the methods leave the icon
// alone.
bool MarkIconChange(ScriptState* L) {
  FxRef r;
  ResolveFx(L, &r);
  return ScriptChangeScore(r.doc);
}

int FxEraseIcon(ScriptState* L) {
  ObjetFX* b = IconBox(L, 0, true);
  if (b == nullptr || !MarkIconChange(L)) return PushFxNumber(L, 0);
  // Zeroed pixels all point to the first palette entry, which is then made white and marked as
  // set, so the erased icon is plain white with a single defined colour.
  std::memset(b->iconeCouleurs, 0, sizeof b->iconeCouleurs);
  std::memset(b->iconePixels, 0, sizeof b->iconePixels);
  b->iconeCouleurs[0] = b->iconeCouleurs[1] = b->iconeCouleurs[2] = 255;
  b->iconeCouleurs[3] = 1;
  return PushFxNumber(L, 1);
}

int FxSetIconPixel(ScriptState* L) {
  ObjetFX* b = IconBox(L, 3, true);
  if (b == nullptr) return PushFxNumber(L, 0);
  const int32_t x = GetIntArg(L, 2), y = GetIntArg(L, 3), colour = GetIntArg(L, 4);
  // The tests on the arguments come before MarkIconChange, so a call with a bad value does not
  // announce a change to the score.
  if (x < 1 || x > 32 || y < 1 || y > 32 || colour < 1 || colour > 256 || !MarkIconChange(L)) return PushFxNumber(L, 0);
  // Pixels are stored row by row, 32 to a row, with colours from 0: x = 1, y = 2, colour = 256
  // writes 255 at position 32.
  b->iconePixels[(y - 1) * 32 + (x - 1)] = static_cast<uint8_t>(colour - 1);
  return PushFxNumber(L, 1);
}

int FxGetIconPixel(ScriptState* L) {
  // The two icon getters pass false, so an unsuitable object gives no result instead of a script
  // error.
  ObjetFX* b = IconBox(L, 2, false);
  if (b == nullptr) return 0;
  const int32_t x = GetIntArg(L, 2), y = GetIntArg(L, 3);
  if (x < 1 || x > 32 || y < 1 || y > 32) return 0;
  return PushFxNumber(L, b->iconePixels[(y - 1) * 32 + (x - 1)] + 1);
}

int FxSetIconRGBColor(ScriptState* L) {
  const int n = lua_gettop(L);
  // The colour text is optional: two values on the stack mean an index alone, three an index and a
  // colour. With four or more, IconBox finds one too many and gives null.
  ObjetFX* b = IconBox(L, n >= 3 ? 2 : 1, true);
  if (b == nullptr || n > 3) return PushFxNumber(L, 0);
  const int32_t colour = GetIntArg(L, 2);
  if (colour < 1 || colour > 256 || !MarkIconChange(L)) return PushFxNumber(L, 0);
  // An entry takes four bytes, red, green, blue and a mark that it is set, so colour 3 starts at
  // byte 8.
  uint8_t* entry = b->iconeCouleurs + (colour - 1) * 4;
  if (n == 3 && lua_isstring(L, 3)) {
    RGBColor c{};
    ParseHexColor(lua_tostring(L, 3), &c);
    // The channels of RGBColor are 16 bits wide and the palette keeps their high byte: 0xFF00
    // becomes 0xFF.
    entry[0] = static_cast<uint8_t>(c.red >> 8);
    entry[1] = static_cast<uint8_t>(c.green >> 8);
    entry[2] = static_cast<uint8_t>(c.blue >> 8);
    entry[3] = 1;
  } else {
    // Without a colour text the entry is only marked as unset; its old channels stay but
    // GetIconRGBColor no longer reports them.
    entry[3] = 0;
  }
  return PushFxNumber(L, 1);
}

int FxGetIconRGBColor(ScriptState* L) {
  ObjetFX* b = IconBox(L, 1, false);
  if (b == nullptr) return 0;
  const int32_t colour = GetIntArg(L, 2);
  if (colour < 1 || colour > 256) return 0;
  const uint8_t* entry = b->iconeCouleurs + (colour - 1) * 4;
  if (entry[3] == 0) return 0;
  char text[8];
  // Six digits and the closing null fit in the 8 bytes; the channels 255, 128, 0 give "FF8000".
  std::snprintf(text, sizeof text, "%02X%02X%02X", entry[0], entry[1], entry[2]);
  lua_pushstring(L, text);
  return 1;
}

int FxDelete(ScriptState* L) {
  FxRef r;
  const FxFound found = ResolveFx(L, &r);
  if (found == FxFound::kUnknown || !r.staff) {
    ScriptError("Impossible to delete a non-indexed 'FXProcessor' object");
    return 0;
  }
  // The collection of a staff ends here too: it resolves, but has no box to delete.
  if (found != FxFound::kOk || r.box == nullptr || !ScriptChangeScore(r.doc)) return PushFxNumber(L, 0);
  SupprimeFX(r.owner, static_cast<int16_t>(r.index));
  return PushFxNumber(L, 1);
}

// A staff's effect object opens the effects dialog; an instrument in use opens the effects
// editor on its settings, which become its own when accepted changed.
int FxEdit(ScriptState* L) {
  FxRef r;
  const FxFound found = ResolveFx(L, &r);
  if (found == FxFound::kUnknown) ScriptError("Unknown embedding object for 'FXProcessor'");
  if (found != FxFound::kOk || r.settings == nullptr) return PushFxNumber(L, 0);
  if (r.staff) {
    // The staff's dialog is given the effect's index and no copy, so the change is announced
    // before it opens.
    if (r.box == nullptr || !ScriptChangeScore(r.doc)) return PushFxNumber(L, 0);
    return PushFxNumber(L, DialogueEffets(r.doc->currentScore, r.owner, static_cast<int16_t>(r.index)) ? 1 : 0);
  }
  InstrumentRecord& ins = (*r.doc->currentScore)->instruments[r.index];
  // The instrument's dialog works on a copy, and the untouched one shows afterwards whether
  // anything changed. Accepting without a change neither marks the score nor makes the settings
  // the instrument's own. The instrument is then reached again through the score's handle, not
  // through the earlier reference.
  const ParamFx before = ins.FXProcessor;
  ParamFx edited = before;
  if (DialogueParamFx(&edited, nullptr, nullptr) && std::memcmp(&before, &edited, sizeof before) != 0 &&
      ScriptChangeScore(r.doc)) {
    (*r.doc->currentScore)->instruments[r.index].FXProcessor = edited;
    (*r.doc->currentScore)->instruments[r.index].IsCustomFXProcessor = 1;
  }
  return PushFxNumber(L, 1);
}

// The icon chooser over the effects file's colour icons; the chosen one replaces the icon.
int FxSelectIcon(ScriptState* L) {
  if (IconBox(L, 0, true) == nullptr || !OuvreRessourcesEffetsEnSilence()) return 0;
  const int16_t id = BuildIconList(GetFichierRessourcesEffets(), kDialogueChoixIconeEffet, kPremiereIconeEffet,
                                   kFinIconesEffet, 32);
  // The icon is read while the effects file is still open.
  if (id >= 0 && MarkIconChange(L)) {
    // The object is resolved again after the chooser and the change, since the first IconBox call
    // served only as a check.
    if (ObjetFX* b = IconBox(L, 0, false)) ChargeIconeFX(id, b);
  }
  // Reached whether or not an icon was chosen, so the opening above is always matched by a
  // closing.
  FermeRessourcesEffets();
  return 0;
}

// The icon editor (a dialog of the effects files) on the object's pixels and palette; nothing
// when the effects files cannot be opened.
int FxEditIcon(ScriptState* L) {
  ObjetFX* b = IconBox(L, 0, true);
  if (b == nullptr || !OuvreRessourcesEffetsEnSilence()) return 0;
  // The editor gets local copies, so cancelling leaves the icon intact and no pointer into the
  // score is needed while the dialog is open.
  uint8_t table[sizeof b->iconeCouleurs];
  uint8_t pixels[sizeof b->iconePixels];
  std::memcpy(table, b->iconeCouleurs, sizeof table);
  std::memcpy(pixels, b->iconePixels, sizeof pixels);
  const bool edited = EditeIconeIndexee(kDialogueIconeEffet, 32, 32, table, pixels);
  FermeRessourcesEffets();
  if (!edited || !MarkIconChange(L)) return 0;
  b = IconBox(L, 0, false);  // the score may have moved its blocks meanwhile
  if (b == nullptr) return 0;
  std::memcpy(b->iconeCouleurs, table, sizeof table);
  std::memcpy(b->iconePixels, pixels, sizeof pixels);
  return 0;
}

// These functions receive the object as their first value, so a script's own arguments start at
// stack index 2. The entry with an empty name ends the table.
ScriptMethodRecord gFXProcessorMethods[] = {
    {"Delete", FxDelete, 0},           {"Edit", FxEdit, 0},           {"GetIconRGBColor", FxGetIconRGBColor, 0},
    {"SetIconRGBColor", FxSetIconRGBColor, 0}, {"GetIconPixel", FxGetIconPixel, 0}, {"SetIconPixel", FxSetIconPixel, 0},
    {"EraseIcon", FxEraseIcon, 0},     {"SelectIcon", FxSelectIcon, 0}, {"EditIcon", FxEditIcon, 0},
    {"", nullptr, 0}};
void ResetFXProcessorType() {
  gFXProcessorType = FXProcessorTypeState{};
  ResetScriptMethodTags(gFXProcessorMethods);
}
[[maybe_unused]] const bool kFXProcessorTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFXProcessorType);

// Copies the object's slots into the method that is pushed, so that the method, when called,
// resolves the same embedding, owner and index.
int PushFxMethod(ScriptState* L, const char* key) {
  intptr_t slots[kScriptMaxSlots];
  const int count = ScriptObjectSlotCount(L, 1);
  for (int i = 0; i < count; ++i) slots[i] = GetSelfSlot(L, i);
  return PushMethodFromSlots(L, key, gFXProcessorMethods, slots, count);
}
}  // namespace

int VXGetValueFXProcessor(ScriptState* state) {
  FxRef r;
  if (!ResolveFxOrRaise(state, &r)) return 0;
  if (lua_gettop(state) != 2) {
    ScriptError("VXGetValueFXProcessor bad param number");
    return 0;
  }
  // A number on a staff's collection picks an effect, counted from 1: with 3 effects, 3 pushes
  // index 2, while 0 and 4 give nothing.
  if (lua_type(state, 2) == LUA_TNUMBER && r.staff && r.index == -1) {
    const int32_t n = GetIntArg(state, 2);
    if (n < 1 || n > NbFX(r.owner)) return 0;
    PushFx(state, r, n - 1);
    return 1;
  }
  if (lua_type(state, 2) == LUA_TNUMBER && !r.staff) return 0;
  // A collection, or a key that is no name, gives the key back.
  if ((r.staff && r.index == -1) || lua_type(state, 2) != LUA_TSTRING) {
    lua_pushvalue(state, 2);
    return 1;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  // Names are tried as box members, settings, equalizer arrays and methods, in that order, and the
  // first match ends the search.
  const int box = ScriptFindMember(kFxBoxMembers, key);
  if (box >= 0) return ReadBox(state, r, box);
  const int field = FindFxField(key);
  if (field >= 0) return r.settings != nullptr ? PushFxNumber(state, ReadFxField(r.settings, kFxFields[field])) : 0;
  const int array = ScriptFindMember(kFxArrayMembers, key);
  // The band count is a constant that matches the 11 entries read and written for the levels.
  if (array == 0) return PushFxNumber(state, 11);
  if (array > 0) return r.settings != nullptr ? PushEqualizerTable(state, r.settings, array == 1) : 0;
  if (PushFxMethod(state, key) != 0) return 1;
  ScriptError("Member '%s' is not part of 'FXProcessor' object type", key);
  return 0;
}

int VXSetValueFXProcessor(ScriptState* state) {
  char key[kScriptMemberKeySize];
  // The key is copied before the checks because the messages below quote it.
  CopyScriptMemberKey(state, key);
  FxRef r;
  const FxFound found = ResolveFx(state, &r);
  if (found == FxFound::kUnknown) {
    ScriptError("Unknown embedding object for 'FXProcessor'");
    return 0;
  }
  if (found != FxFound::kOk || (r.staff && r.index == -1)) {
    ScriptError("Wrong object index for 'FXProcessor'");
    return 0;
  }
  if (lua_gettop(state) != 3 || r.settings == nullptr || lua_type(state, 2) != LUA_TSTRING) {
    ScriptError("Field '%s' : deprecated 'FXProcessor' object.", key);
    return 0;
  }
  // The change is announced before any field is written, and a refusal ends the assignment without
  // an error.
  if (!ScriptChangeScore(r.doc)) return 0;
  const int box = ScriptFindMember(kFxBoxMembers, key);
  // Next, Previous and Index lie below kBTitle; they fall through to the refusal at the end, which
  // is told that the name exists.
  if (box >= kBTitle) {
    if (r.box == nullptr) ScriptError("Impossible to use 'FXProcessor.%s' field on a non-displayable object", key);
    else WriteBox(state, r, box);
    return 0;
  }
  const int field = FindFxField(key);
  if (field >= 0) {
    const FxField& f = kFxFields[field];
    // The value passes through the field's own limits, 50 to 4000 for "FixedResonatorFrequency"
    // for example.
    WriteFxField(r.settings, f, GetIntArgInRange(state, f.low, f.high));
    return 0;
  }
  if (ScriptMemberIs(key, "MultibandEQLevels")) {
    WriteEqualizerLevels(state, r.settings);
    return 0;
  }
  ScriptRefuseMemberWrite(gFXProcessorType.tag, "FXProcessor", key,
                          box >= 0 || ScriptFindMember(kFxArrayMembers, key) >= 0);
  return 0;
}

void RegisterTypeFXProcessor(ScriptState* state) {
  gFXProcessorType.tag = NewScriptType(state, VXGetValueFXProcessor, VXSetValueFXProcessor);
  RegisterMethodTable(state, gFXProcessorMethods);
}

int32_t ScriptTagFXProcessor() { return gFXProcessorType.tag; }

// The lists are filled from the start each time, so repeated collections do not add up. Box names
// from kBTitle on and the settings go into both, matching what VXSetValueFXProcessor accepts.
void CollectKeywordsFXProcessor(ScriptState*) {
  int n = 0, w = 0;
  for (int i = 0; kFxBoxMembers[i] != nullptr; ++i) {
    gFxReadable[n++] = kFxBoxMembers[i];
    if (i >= kBTitle) gFxWritable[w++] = kFxBoxMembers[i];
  }
  for (const FxField& f : kFxFields) gFxReadable[n++] = gFxWritable[w++] = f.name;
  for (int i = 0; kFxArrayMembers[i] != nullptr; ++i) gFxReadable[n++] = kFxArrayMembers[i];
  // Of the three array members this is the only one the setter takes.
  gFxWritable[w++] = "MultibandEQLevels";
  // Both lists need their own closing null, because their lengths differ.
  gFxReadable[n] = gFxWritable[w] = nullptr;
  CollectScriptTypeKeywords({gFXProcessorType.tag, {gFxReadable}, {gFxWritable}, gFXProcessorMethods, nullptr});
}

// AddFXProcessor([start [, top]]): a new effect object on the staff, 100800 ticks long and 32
// points high; nothing when it cannot be made.
int ScriptStaffAddFXProcessor(ScriptState* state) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(state, 1));
  DocumentPartition* doc = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  // AjouteFX gives the index of the new effect, or a negative value on failure; the object is then
  // fetched by that index to set its area.
  const int16_t n = AjouteFX(staff);
  ObjetFX* fx = n >= 0 ? GetFX(staff, n) : nullptr;
  if (fx == nullptr) return 0;
  // A missing or negative start becomes 0, and a missing top is 0 as well. With start 5000 the
  // area runs from 5000 to 105800.
  const int32_t start = lua_gettop(state) >= 2 ? std::max(GetIntArg(state, 2), 0) : 0;
  const auto top = static_cast<int16_t>(lua_gettop(state) >= 3 ? GetIntArg(state, 3) : 0);
  fx->AreaLeft = start;
  fx->AreaRight = start + 100800;
  fx->AreaTop = top;
  fx->AreaBottom = top + 32;
  // The script gets an object already bound to the new effect, of the same kind as one read from
  // the staff's collection.
  PushObjectTable(state, gFXProcessorType.tag, ScriptTagStaff(), staff, n);
  return 1;
}
