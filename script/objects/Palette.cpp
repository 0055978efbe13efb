// The Palette script type: the floating palettes named by identifier (the object's value), their
// order, names, windows, scale, clicks, resets and the virtual keyboard, through the services
// the shell installs.
#include <lua5.1/lua.hpp>

#include <strings.h>

#include <cstdint>
#include <cstdlib>

#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPalettes.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {
// The tag is 0 until RegisterTypePalette stores the one NewScriptType gives, and ResetPaletteType
// puts it back to 0. PlPush stamps it on each palette object handed to a script.
struct PaletteTypeState {
  int32_t tag = 0;
};
PaletteTypeState gPaletteType;
// Stays across resets: the shell installs it once at start.
ScriptPaletteServices gPaletteServices;

// Pairs a fixed palette identifier with its script name. The user palettes have no rows here, as
// ScriptPaletteName makes their names from the identifier.
struct PaletteName {
  int16_t id;
  const char* name;
};
// Searched from the top in both directions, identifier to name and name to identifier. The
// numbering has gaps: 6016, 6021, 6030 and 6031 have no row.
const PaletteName kPaletteNames[] = {
    {6000, "Edit"},           {6001, "Play"},          {6002, "Note"},
    {6003, "Accidental"},     {6004, "Rest"},          {6005, "BarLine"},
    {6006, "Miscellaneous"},  {6007, "Help"},          {6008, "Simplified Mixer"},
    {6009, "Menu"},           {6010, "MidiMeters"},    {6011, "Virtual KeyBoard"},
    {6012, "Appearance"},     {6013, "Ornaments 1"},   {6014, "Ornaments 2"},
    {6015, "Ornaments 3"},    {6017, "Dynamic"},       {6018, "Clef"},
    {6019, "Gregorian"},      {6020, "Ottava"},        {6022, "Complete Mixer"},
    {6023, "Record"},         {6024, "Master"},        {6025, "Vocalith"},
    {6026, "Jump&Target"},    {6027, "Page Mode"},     {6028, "Time Slider"},
    {6029, "Style"},          {6032, "Tablature"},     {6033, "Vorlane HQ"},
    {6034, "Microtonal accidentals"},
};
// Eight identifiers, one for each entry of kUserNames in ScriptPaletteName. Widening the range
// means adding names there too, since the name is picked by id - kFirstUserPalette.
constexpr int16_t kFirstUserPalette = 7016, kLastUserPalette = 7023;

// The next identifier in the order of Next; 0 past the last.
int16_t PlNext(int16_t id) {
  // An identifier of 0 or less, or the last user palette, ends the chain, and a script reading
  // Next then gets nothing.
  if (id <= 0 || id >= kLastUserPalette) return 0;
  // The step from the fixed palettes to the user ones: 6034 gives 7016, then 7016 gives 7017, up
  // to 7023.
  if (id >= 6034) return id < kFirstUserPalette ? kFirstUserPalette : static_cast<int16_t>(id + 1);
  int16_t next = static_cast<int16_t>(id < 6000 ? 6000 : id + 1);
  // One increment is enough because no two skipped identifiers are neighbours: 6015 leads to 6016
  // and so to 6017, 6020 to 6022.
  if (next == 6016 || next == 6021 || next == 6030) ++next;
  return next;
}

// The object's pointer value is the identifier itself and is not an address, so it must not be
// dereferenced. A null value reads as 0.
int16_t PlId(ScriptState* L, int index) {
  return static_cast<int16_t>(reinterpret_cast<intptr_t>(VSToPointer(L, index)));
}

// The reverse of PlId: the identifier is widened to pointer size and stored as the object's value.
// An id of 0 still makes an object, one that names no palette.
void PlPush(ScriptState* L, int16_t id) {
  PushTaggedObject(L, gPaletteType.tag, reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
}

// Without the isShown service every palette counts as hidden, which turns off the methods that
// test for a shown palette.
bool PlShown(int16_t id) { return gPaletteServices.isShown != nullptr && gPaletteServices.isShown(id); }

// The palette a method works on: its own, or the one named by argument 2.
int16_t PlTarget(ScriptState* L) {
  // The object itself is argument 1, so a count of 2 means a name was passed. A name that is not
  // found gives 0 and does not fall back to the object's own palette.
  return lua_gettop(L) >= 2 ? ScriptPaletteIdOfName(GetStringArg(L, 2)) : PlId(L, 1);
}

int PlFirstPalette(ScriptState* L) {
  // 6000 is the start of the chain that Next follows, so a script can walk the palettes from here.
  PlPush(L, 6000);
  return 1;
}

int PlGetPaletteByName(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  // An unknown name still returns an object, holding 0: its Name is empty and its Next gives
  // nothing. Calling without a name returns nothing at all.
  PlPush(L, ScriptPaletteIdOfName(GetStringArg(L, 2)));
  return 1;
}

int PlOpen(ScriptState* L) {
  const int16_t id = PlTarget(L);
  // The identifier must pass the exists test before open is called, and the script gets an object
  // back only after that test.
  if (id == 0 || gPaletteServices.exists == nullptr || !gPaletteServices.exists(id)) return 0;
  if (gPaletteServices.open != nullptr) gPaletteServices.open(id);
  PlPush(L, id);
  return 1;
}

int PlClose(ScriptState* L) {
  const int16_t id = PlTarget(L);
  // A palette that is already hidden is left alone, so closing twice does no harm.
  if (PlShown(id) && gPaletteServices.close != nullptr) gPaletteServices.close(id);
  return 0;
}

int PlHideAll(ScriptState*) {
  if (gPaletteServices.hideAll != nullptr) gPaletteServices.hideAll();
  return 0;
}

int PlShowAll(ScriptState*) {
  if (gPaletteServices.showAll != nullptr) gPaletteServices.showAll();
  return 0;
}

// The own palette when shown and the call has exactly count script arguments; 0 otherwise.
int16_t PlShownWith(ScriptState* L, int count) {
  const int16_t id = PlId(L, 1);
  // Subtracting 1 leaves out the object: SetPosition with two numbers has a top of 3 and matches a
  // count of 2. One argument too many refuses the call just as one too few does.
  return lua_gettop(L) - 1 == count && PlShown(id) ? id : 0;
}

int PlInvertOrientation(ScriptState* L) {
  if (const int16_t id = PlShownWith(L, 0); id != 0 && gPaletteServices.invertOrientation != nullptr)
    gPaletteServices.invertOrientation(id);
  return 0;
}

int PlSetPosition(ScriptState* L) {
  if (const int16_t id = PlShownWith(L, 2); id != 0 && gPaletteServices.setPosition != nullptr)
    gPaletteServices.setPosition(id, static_cast<int16_t>(GetIntArg(L, 2)), static_cast<int16_t>(GetIntArg(L, 3)));
  return 0;
}

// GetPosition (left, top) and GetSize (width, height) of the window's structure.
int PlBounds(ScriptState* L, bool size) {
  const int16_t id = PlShownWith(L, 0);
  // No results are pushed for a hidden palette or a call with arguments, so the script sees nil
  // and not a zero position or size.
  if (id == 0 || gPaletteServices.getBounds == nullptr) return 0;
  int16_t left = 0, top = 0, width = 0, height = 0;
  gPaletteServices.getBounds(id, &left, &top, &width, &height);
  lua_pushinteger(L, size ? width : left);
  lua_pushinteger(L, size ? height : top);
  return 2;
}
int PlGetPosition(ScriptState* L) { return PlBounds(L, false); }
int PlGetSize(ScriptState* L) { return PlBounds(L, true); }

int PlSetSize(ScriptState* L) {
  const int16_t id = PlShownWith(L, 2);
  // The palettes whose size a script may set; for others the call does nothing. The 0 that
  // PlShownWith returns on refusal matches none of these tests, so it needs no check of its own.
  const bool sizable = id == 6007 || id == 6016 || id == 6022 || id == 6027 || id == 6028 || id == 6029 ||
                       (id >= kFirstUserPalette && id <= kLastUserPalette);
  if (sizable && gPaletteServices.setSize != nullptr)
    gPaletteServices.setSize(id, static_cast<int16_t>(GetIntArg(L, 2)), static_cast<int16_t>(GetIntArg(L, 3)));
  return 0;
}

bool PlScalable(int16_t id) { return gPaletteServices.isScalable != nullptr && gPaletteServices.isScalable(id); }

int PlSetScale(ScriptState* L) {
  const int16_t id = PlShownWith(L, 1);
  if (id == 0 || !PlScalable(id) || gPaletteServices.setScale == nullptr) return 0;
  const int32_t percent = GetIntArg(L, 2);
  // The percentage is limited before it is narrowed to 16 bits, so a huge value cannot wrap: 10
  // becomes 25, 1000 becomes 400.
  gPaletteServices.setScale(id, static_cast<int16_t>(percent < 25 ? 25 : percent > 400 ? 400 : percent));
  return 0;
}

int PlGetScale(ScriptState* L) {
  const int16_t id = PlId(L, 1);
  // A hidden or unscalable palette reports 100, so the script gets a number in each case.
  const bool zoomed = PlShown(id) && PlScalable(id) && gPaletteServices.getScale != nullptr;
  lua_pushinteger(L, zoomed ? gPaletteServices.getScale(id) : 100);
  return 1;
}

int PlMagnetize(ScriptState* L) {
  if (const int16_t id = PlShownWith(L, 0); id != 0 && gPaletteServices.magnetize != nullptr)
    gPaletteServices.magnetize(id);
  return 0;
}

int PlPseudoClick(ScriptState* L) {
  // Exactly the object, a number and a value. The palette is not tested for being shown; that is
  // left to the service.
  if (lua_gettop(L) != 3 || gPaletteServices.pseudoClick == nullptr) return 0;
  // lua_tonumber gives 0 for a value that is not a number or a numeric string.
  const double value = lua_tonumber(L, 3);
  gPaletteServices.pseudoClick(PlId(L, 1), static_cast<int16_t>(GetIntArg(L, 2)), value);
  return 0;
}

int PlReset(ScriptState* L) {
  if (lua_gettop(L) == 1 && gPaletteServices.reset != nullptr) gPaletteServices.reset(PlId(L, 1));
  return 0;
}

int PlResetAll(ScriptState*) {
  if (gPaletteServices.resetAll != nullptr) gPaletteServices.resetAll();
  return 0;
}

int PlSendHelpMessage(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 2 || gPaletteServices.sendHelp == nullptr) return 0;
  // The flag is true when argument 3 is absent, and a passed 0 makes it false.
  gPaletteServices.sendHelp(GetRawStringArg(L, 2), top < 3 || GetIntArg(L, 3) != 0);
  return 0;
}

int PlKeyPressed(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 2 || gPaletteServices.keyPressed == nullptr) return 0;
  const auto value = static_cast<int16_t>(top >= 3 ? GetIntArg(L, 3) : 0);
  // The colour is hexadecimal text cut to 24 bits: "FF8000" gives 16744448. Text that does not
  // start as a hexadecimal number gives 0, as does a missing argument.
  const int32_t rgb = top >= 4 ? static_cast<int32_t>(std::strtol(GetStringArg(L, 4), nullptr, 16) & 0xFFFFFF) : 0;
  gPaletteServices.keyPressed(static_cast<int16_t>(GetIntArg(L, 2)), value, rgb);
  return 0;
}

int PlKeyReleased(ScriptState* L) {
  if (lua_gettop(L) >= 2 && gPaletteServices.keyReleased != nullptr)
    gPaletteServices.keyReleased(static_cast<int16_t>(GetIntArg(L, 2)));
  return 0;
}

int PlResetKeyboard(ScriptState*) {
  if (gPaletteServices.resetKeyboard != nullptr) gPaletteServices.resetKeyboard();
  return 0;
}

// The names scripts call, matched by VXGetValuePalette once the key is not a member. The row with
// the empty name and null function closes the table.
ScriptMethodRecord gPaletteMethods[] = {
    {"FirstPalette", PlFirstPalette, 0},
    {"GetPaletteByName", PlGetPaletteByName, 0},
    {"Open", PlOpen, 0},
    {"Close", PlClose, 0},
    {"HideAll", PlHideAll, 0},
    {"ShowAll", PlShowAll, 0},
    {"InvertOrientation", PlInvertOrientation, 0},
    {"SetPosition", PlSetPosition, 0},
    {"GetPosition", PlGetPosition, 0},
    {"SetSize", PlSetSize, 0},
    {"GetSize", PlGetSize, 0},
    {"SetScale", PlSetScale, 0},
    {"GetScale", PlGetScale, 0},
    {"Magnetize", PlMagnetize, 0},
    {"PseudoClick", PlPseudoClick, 0},
    {"Reset", PlReset, 0},
    {"ResetAll", PlResetAll, 0},
    {"SendHelpMessage", PlSendHelpMessage, 0},
    {"KeyPressed", PlKeyPressed, 0},
    {"KeyReleased", PlKeyReleased, 0},
    {"ResetKeyboard", PlResetKeyboard, 0},
    {"", nullptr, 0},
};

// The position of a name is the case number in PlRead, so the two must change together.
const char* const kPaletteMembers[] = {"Name", "IsOpen", "IsVertical", "Next", nullptr};

void ResetPaletteType() {
  gPaletteType = PaletteTypeState{};
  ResetScriptMethodTags(gPaletteMethods);
}
// The initialiser is there for its side effect: it registers the reset during static
// initialisation.
[[maybe_unused]] const bool kPaletteTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPaletteType);

// Returns the number of values pushed. IsOpen gives 0 or 1 in each case, while IsVertical gives
// nothing for a hidden palette and Next gives nothing at the end of the chain.
int PlRead(ScriptState* L, int16_t id, int member) {
  switch (member) {
    case 0: lua_pushstring(L, ScriptPaletteName(id)); return 1;
    case 1: lua_pushinteger(L, gPaletteServices.isOpen != nullptr && gPaletteServices.isOpen(id) ? 1 : 0); return 1;
    case 2:
      if (!PlShown(id) || gPaletteServices.orientation == nullptr) return 0;
      lua_pushinteger(L, gPaletteServices.orientation(id));
      return 1;
    default: {
      const int16_t next = PlNext(id);
      if (next == 0) return 0;
      PlPush(L, next);
      return 1;
    }
  }
}
}  // namespace

// The whole set is copied, so a later call replaces each entry. An entry left null turns off the
// work that depends on it.
void InstallScriptPaletteServices(const ScriptPaletteServices& services) { gPaletteServices = services; }

const char* ScriptPaletteName(int16_t id) {
  static const char* const kUserNames[] = {"User 1", "User 2", "User 3", "User 4",
                                            "User 5", "User 6", "User 7", "User 8"};
  // The offset picks the name: 7018 - 7016 is 2, which is "User 3".
  if (id >= kFirstUserPalette && id <= kLastUserPalette) return kUserNames[id - kFirstUserPalette];
  // 6016 shares the name "User 1" with 7016. The search by name returns 7016 for it.
  if (id == 6016) return kUserNames[0];
  for (const PaletteName& p : kPaletteNames)
    if (p.id == id) return p.name;
  // An unknown identifier gives an empty string and not null, so callers can pass the result
  // straight to string functions.
  return "";
}

int16_t ScriptPaletteIdOfName(const char* name) {
  if (name == nullptr || name[0] == 0) return 0;
  // User palettes are tried before the fixed ones, and case is ignored: "user 3" gives 7018 and
  // "REST" gives 6004.
  for (int16_t id = kFirstUserPalette; id <= kLastUserPalette; ++id)
    if (strcasecmp(name, ScriptPaletteName(id)) == 0) return id;
  for (const PaletteName& p : kPaletteNames)
    if (strcasecmp(name, p.name) == 0) return p.id;
  return 0;
}

int VXGetValuePalette(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValuePalette");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Members are looked up before methods, so a member name would hide a method of the same name.
  const int member = ScriptFindMember(kPaletteMembers, key);
  if (member >= 0) return PlRead(L, PlId(L, 1), member);
  if (PushMethodByName(L, VSToPointer(L, 1), key, gPaletteMethods)) return 1;
  ScriptError("Method '%s' is not part of object Palette", key);
  return 0;
}

int VXSetValuePalette(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValuePalette");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // No palette member can be written, so a well-formed assignment ends in this error whatever the
  // key.
  ScriptError("SetValue : Field '%s' unknown in Palette", key);
  return 0;
}

void RegisterTypePalette(ScriptState* state) {
  // The tag must be stored first, as the global Palette on the next line is created with it.
  gPaletteType.tag = NewScriptType(state, VXGetValuePalette, VXSetValuePalette);
  SetScriptNullGlobal(state, gPaletteType.tag, "Palette");
  RegisterMethodTable(state, gPaletteMethods);
}

int32_t ScriptTagPalette() { return gPaletteType.tag; }

void CollectKeywordsPalette(ScriptState*) {
  AddKeyword("Palette", kKeywordKindName);
  // The empty list agrees with VXSetValuePalette, which accepts no field.
  CollectScriptTypeKeywords({gPaletteType.tag, {kPaletteMembers}, {}, gPaletteMethods, nullptr});
}
