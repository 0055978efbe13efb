// The script keyboard of the Graph type: one piano keyboard shared by every script, laid out on a
// surface, its keys lit from note lists or key by key, found under a point.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstring>

#include "engine/drawing/ClavierVirtuel.h"
#include "engine/playback/Lecteur.h"
#include "script/objects/GraphMethods.h"
#include "script/objects/ScriptMidi.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

// The rect is the keyboard's place on the port; clavier holds its regions, its range and the slots
// of lit keys. A slot's touche is a key index counted from the lowest key, and -1 marks a free
// slot.
struct GraphKeyboardState {
  Rect rect{};
  Clavier clavier{};
};
GraphKeyboardState gGraphKeyboard;

void ResetGraphKeyboard() {
  // The regions are freed before the assignment below overwrites the fields that refer to them.
  LibereRegionsClavier(&gGraphKeyboard.clavier);
  gGraphKeyboard = GraphKeyboardState{};
  // Index 0 is the lowest key, so slots left at zero would read as held.
  for (EtatToucheClavier& e : gGraphKeyboard.clavier.etats) e.touche = -1;
}
[[maybe_unused]] const bool kGraphKeyboardReset = RegisterStateReset(StateLayer::kUpper, ResetGraphKeyboard);

Clavier& Keys() { return gGraphKeyboard.clavier; }
// The absolute number of the lowest key, at 12 keys per octave: premiereOctave 5 gives 60.
int32_t FirstKey() { return 12 * Keys().premiereOctave; }

// The keyboard rect moved to the origin. The regions are built in this space, which is why
// GraphSearchKeyVirtualKeyboard subtracts the rect's left and top from the point.
Rect LocalRect() {
  Rect r{};
  SetRect(&r, 0, 0, static_cast<int16_t>(gGraphKeyboard.rect.right - gGraphKeyboard.rect.left),
          static_cast<int16_t>(gGraphKeyboard.rect.bottom - gGraphKeyboard.rect.top));
  return r;
}

// The note-name settings are fetched on each call, so a change to the Graph members shows at the
// next drawing.
void DrawKey(const EtatToucheClavier& e, int16_t dh, int16_t dv) {
  const Rect local = LocalRect();
  const char* keyName = "";
  const bool names = ScriptGraphKeyboardNames(&keyName);
  DessineClavierVirtuel(Keys().regions, Keys().etiquettes, false, &local, &e, Keys().couleurDouce, Keys().couleurForte, 64,
                        dh, dv, names, keyName);
}

// A slot holding the absolute key, lit in colour from `start` on; the slot, or -1 when the key is
// outside the keyboard or every slot is taken.
int32_t HoldKey(int32_t key, int32_t colour, int8_t finger, int32_t start, int32_t limit) {
  const int32_t index = key - FirstKey();
  if (Keys().regions == nullptr || index < 0 || index >= Keys().nbTouches) return -1;
  for (int32_t s = 0; s < kEtatsClavier; ++s) {
    EtatToucheClavier& e = Keys().etats[s];
    if (e.touche >= 0) continue;
    // The end 2147483647 is one more than PlayPosition returns while stopped, so position alone
    // does not end the key then. A limit of 0 means no deadline. State 1 marks a key the idle pass
    // has yet to take up.
    e = EtatToucheClavier{static_cast<int16_t>(index), start, 2147483647, limit, 1, 0, 0, finger, colour, -1, 0};
    return s;
  }
  return -1;
}

// Every slot of the key released now; the last one found, or -1.
int32_t ReleaseKey(int32_t key) {
  const int32_t index = key - FirstKey();
  int32_t found = -1;
  for (int32_t s = 0; s < kEtatsClavier; ++s) {
    EtatToucheClavier& e = Keys().etats[s];
    // Free slots hold -1, which the key just below the keyboard would match; the index test keeps
    // them out.
    if (e.touche != index || index < 0) continue;
    e.etat = 3;
    e.fin = 0;
    e.debutPhase = static_cast<int32_t>(TickCount());
    found = s;
  }
  return found;
}

// The number type is tested before lua_isstring, which also accepts numbers; otherwise the number
// 255 would be read as hexadecimal text.
int32_t ColourArg(ScriptState* L, int i, int32_t absent) {
  if (lua_gettop(L) < i || lua_isnil(L, i)) return absent;
  if (lua_type(L, i) == LUA_TNUMBER) return GetIntArg(L, i);
  return lua_isstring(L, i) ? static_cast<int32_t>(HexStringToRGB24(lua_tostring(L, i))) : absent;
}

// While stopped the position is later than any start used here and one short of the open end, so
// lit keys pass the start test and stay lit.
int32_t PlayPosition() { return EstEnLecture() ? GetPositionJeuPartition() : 2147483646; }

}  // namespace

int GraphInitVirtualKeyboard(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 5) {
    lua_pushnumber(L, 0);
    return 1;
  }
  const auto left = static_cast<int16_t>(GetIntArg(L, 2)), top = static_cast<int16_t>(GetIntArg(L, 3));
  const auto width = static_cast<int16_t>(GetIntArg(L, 4)), height = static_cast<int16_t>(GetIntArg(L, 5));
  ScriptGraphOnPort(L, [&] {
    // The old regions go before CreeRegionsClavier fills the same structure again.
    LibereRegionsClavier(&Keys());
    SetRect(&gGraphKeyboard.rect, left, top, static_cast<int16_t>(left + width), static_cast<int16_t>(top + height));
    Keys().couleursVelocite = 0;
    // Out-of-range values are pulled in rather than refused: octave 12 becomes 9. A missing
    // argument gives 0.
    Keys().premiereOctave = static_cast<int16_t>(n >= 6 ? std::clamp(GetIntArg(L, 6), 0, 9) : 0);
    Keys().nbOctaves = static_cast<int16_t>(n >= 7 ? std::clamp(GetIntArg(L, 7), 0, 10) : 0);
    const Rect local = LocalRect();
    CreeRegionsClavier(&local, 0, &Keys());
    // Slots hold indices into the former layout, so they are all freed.
    for (EtatToucheClavier& e : Keys().etats) e.touche = -1;
  });
  lua_pushnumber(L, 1);
  return 1;
}

int GraphDrawVirtualKeyboard(ScriptState* L) {
  if (Keys().regions == nullptr) return 0;
  ScriptGraphOnPort(L, [&] {
    for (int16_t k = 0; k < Keys().nbTouches; ++k) {
      // A temporary slot in state 0, not stored in etats: the whole keyboard is drawn at rest
      // while the lit slots stay as they are.
      const EtatToucheClavier rest{k, 0, 0, 0, 0, 0, 0, -1, 0, -1, 0};
      DrawKey(rest, 0, 0);
    }
  });
  if (lua_gettop(L) < 2 || !lua_istable(L, 2)) return 0;
  const int count = static_cast<int>(lua_objlen(L, 2));
  // An empty list returns before the slots are cleared, so keys lit earlier remain.
  if (count <= 0) return 0;
  const int32_t colour = ColourArg(L, 3, 0xFFFFFF);
  // Seconds become ticks at 60 per second, plus one: 1.5 gives 91, and the default 181 is three
  // seconds and a tick.
  const int32_t ticks = lua_gettop(L) >= 4 ? static_cast<int32_t>(lua_tonumber(L, 4) * 60) + 1 : 181;
  for (EtatToucheClavier& e : Keys().etats) e.touche = -1;
  // Shifts the list so that 48 lands on the first key of the middle octave. With premiereOctave 3
  // and 4 octaves, base is 36 + 24 - 48 = 12, and list key 48 becomes absolute key 60.
  const int32_t base = FirstKey() + 12 * (Keys().nbOctaves / 2) - 48;
  const int32_t start = EstEnLecture() ? GetPositionJeuPartition() : 0;
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, 2, i);
    const auto key = static_cast<int32_t>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    HoldKey(key + base, colour, -1, start, static_cast<int32_t>(TickCount()) + ticks);
  }
  return 0;
}

// Advances and redraws the lit keys, so a script has to call it repeatedly. State 1 becomes 2 on
// the first pass; states 2 and 3 end once the play position reaches fin or the tick deadline
// passes.
int GraphIdleVirtualKeyboard(ScriptState* L) {
  if (Keys().nbTouches == 0) return 0;
  const int32_t t = PlayPosition();
  const auto now = static_cast<int32_t>(TickCount());
  ScriptGraphOnPort(L, [&] {
    for (EtatToucheClavier& e : Keys().etats) {
      if (e.touche < 0 || (t >= 0 && e.debut > t)) continue;
      bool ended = false;
      if (e.etat == 1) {
        e.etat = 2;
        e.debutPhase = now;
        e.dureePhase = 50;
      } else if ((e.etat == 2 || e.etat == 3) && (t >= e.fin || (e.echeance != 0 && now >= e.echeance))) {
        e.etat = 0;
        e.debutPhase = -1;
        ended = true;
      }
      DrawKey(e, gGraphKeyboard.rect.left, gGraphKeyboard.rect.top);
      // Freed after the drawing, because DrawKey still needs the key index to draw it at rest.
      if (ended) e.touche = -1;
    }
  });
  return 0;
}

int GraphSetStatusKeyVirtualKeyboard(ScriptState* L) {
  if (lua_gettop(L) < 3 || Keys().nbTouches == 0) return 0;
  const int32_t status = GetIntArg(L, 2);
  const int32_t key = GetIntArg(L, 3);
  if (status == -1) {
    for (EtatToucheClavier& e : Keys().etats)
      if (e.touche >= 0) {
        e.etat = 3;
        // An end of 0 lets the next idle pass at position 0 or later finish the key.
        e.fin = 0;
      }
  } else if (status == 1) {
    // The start of -3 precedes any position the idle pass compares it with, so the key lights at
    // once; 0 sets no deadline.
    HoldKey(key, ColourArg(L, 4, 0), -1, -3, 0);
  } else if (status == 0) {
    ReleaseKey(key);
  }
  return 0;
}

int GraphSearchKeyVirtualKeyboard(ScriptState* L) {
  int32_t key = -1;
  if (lua_gettop(L) >= 3 && Keys().regions != nullptr) {
    // Point takes the vertical value first, hence argument 3 before argument 2.
    const Point p{static_cast<int16_t>(GetIntArg(L, 3) - gGraphKeyboard.rect.top),
                  static_cast<int16_t>(GetIntArg(L, 2) - gGraphKeyboard.rect.left)};
    const int16_t index = ChercheToucheClavier(&Keys(), p);
    if (index >= 0) key = index + FirstKey();
  }
  lua_pushnumber(L, key);
  return 1;
}

// The key is lit or released and its note sent on channel 0 (also for a key the keyboard
// lacks).
int GraphDoKeyVirtualKeyboard(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 3) return 0;
  // Just the low byte counts, so 256 means off.
  const bool on = (GetIntArg(L, 2) & 0xFF) != 0;
  const auto key = static_cast<int16_t>(GetIntArg(L, 3));
  const auto velocity = static_cast<int16_t>(n >= 4 ? GetIntArg(L, 4) : 64);
  if (on) {
    const auto finger = static_cast<int8_t>(n >= 5 ? GetIntArg(L, 5) : -1);
    const int32_t slot = HoldKey(key, ColourArg(L, 6, 0), finger, -3, 0);
    if (slot >= 0) {
      Keys().etats[slot].debutPhase = static_cast<int32_t>(TickCount());
      Keys().etats[slot].dureePhase = 60;
    }
  } else {
    const int32_t slot = ReleaseKey(key);
    // Moves the end from 0 to -3, so a play position from -3 on also finishes the key.
    if (slot >= 0) Keys().etats[slot].fin = -3;
  }
  constexpr int16_t kSortieMidi = 2;
  SendScriptMidiEvent(on ? 1 : 2, 0, key, velocity, kSortieMidi);
  return 0;
}

int GraphIsKeyPressedVirtualKeyboard(ScriptState* L) {
  int held = 0;
  if (lua_gettop(L) == 2 && Keys().nbTouches > 0) {
    const int32_t index = GetIntArg(L, 2) - FirstKey();
    // A released key still counts as held until the idle pass frees its slot. The test for 0 or
    // more keeps index -1 from matching free slots.
    for (const EtatToucheClavier& e : Keys().etats) held = held || (e.touche >= 0 && e.touche == index);
  }
  lua_pushnumber(L, held);
  return 1;
}

int GraphReleaseVirtualKeyboard(ScriptState*) {
  LibereRegionsClavier(&Keys());
  return 0;
}

// The key held by a lit slot (an absolute key number) and its colour, for the tests; false when
// the slot is free.
bool ScriptGraphKeyboardSlot(int32_t slot, int32_t* key, int32_t* colour, int32_t* state) {
  if (slot < 0 || slot >= kEtatsClavier || Keys().etats[slot].touche < 0) return false;
  *key = Keys().etats[slot].touche + FirstKey();
  *colour = Keys().etats[slot].couleur;
  *state = Keys().etats[slot].etat;
  return true;
}
