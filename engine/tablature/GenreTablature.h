// What the tablature kinds (fretted, harmonica, accordion) share: the operations that differ only
// by the kind's record, tab area, figure height and settings dialog, and the drawing of their
// lines, bar lines and texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/score/Tablature.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct GenreTablature {
  TablatureRecord** (*record)(PorteeHandle staff);  // the staff's part record when of the kind, else null
  // The tab area, in view units or drawing units.
  void (*zone)(PorteeHandle staff, bool view, int32_t* l, int32_t* rt, int32_t* t, int32_t* b);
  int32_t (*y)(PorteeHandle staff, const EvenementRecord* ev, bool view);  // an event's figure
  bool (*dialogue)(DocumentPartition* doc, PorteeHandle staff, bool recordUndo);
};

inline PorteeHandle PorteeOpTablature(intptr_t a) { return reinterpret_cast<PorteeHandle>(a); }

namespace genre_tablature {

// Slot 11 (staff, 0, n, event, int8_t* out): the figure's y in drawing units.
template <const GenreTablature& G>
intptr_t OpYDessin(intptr_t a0, intptr_t, intptr_t, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  if (a4 != 0) *reinterpret_cast<int8_t*>(a4) = 2;
  return G.y(PorteeOpTablature(a0), reinterpret_cast<const EvenementRecord*>(a3), false);
}

// Slot 12 (staff, 0, n, event, int32_t* out): the figure's y in view units.
template <const GenreTablature& G>
intptr_t OpYVue(intptr_t a0, intptr_t, intptr_t, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  if (a4 != 0) *reinterpret_cast<int32_t*>(a4) = 2;
  return G.y(PorteeOpTablature(a0), reinterpret_cast<const EvenementRecord*>(a3), true);
}

// Slot 13: the figures' x offset, none.
inline intptr_t OpDecalageX(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

// Slot 15 (document, staff, part existed before, int32_t* accepted, int32_t* value).
template <const GenreTablature& G>
intptr_t OpDialogue(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  const bool ok = G.dialogue(reinterpret_cast<DocumentPartition*>(a0), PorteeOpTablature(a1), a2 != 0);
  if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = ok ? 1 : 0;
  if (a4 != 0) *reinterpret_cast<int32_t*>(a4) = 0;
  return ok ? 1 : 0;
}

// Slot 21 (staff, int32_t[4] out): the tab area in view units (left, right, top, bottom).
template <const GenreTablature& G>
intptr_t OpZoneVue(intptr_t a0, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  if (a1 == 0 || G.record(PorteeOpTablature(a0)) == nullptr) return 0;
  int32_t* z = reinterpret_cast<int32_t*>(a1);
  G.zone(PorteeOpTablature(a0), true, &z[0], &z[1], &z[2], &z[3]);
  return 1;
}

// Slot 22 (staff, Rect* out): the tab area in drawing units.
template <const GenreTablature& G>
intptr_t OpZoneDessin(intptr_t a0, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  if (a1 == 0 || G.record(PorteeOpTablature(a0)) == nullptr) return 0;
  int32_t l, rt, t, b;
  G.zone(PorteeOpTablature(a0), false, &l, &rt, &t, &b);
  auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  *reinterpret_cast<Rect*>(a1) = Rect{c(t), c(l), c(b), c(rt)};
  return 1;
}

}  // namespace genre_tablature

// The slots the kind's functions fill the same way in every kind: 11 to 13, 15, 21 and 22.
template <const GenreTablature& G>
void InstalleSlotsGenre(OpTablature* s) {
  s[OpTabPosition] = genre_tablature::OpYDessin<G>;
  s[OpTabPosition2] = genre_tablature::OpYVue<G>;
  s[OpTabDecalageX] = genre_tablature::OpDecalageX;
  s[OpTabDialogue] = genre_tablature::OpDialogue<G>;
  s[OpTabZone] = genre_tablature::OpZoneVue<G>;
  s[OpTabZone16] = genre_tablature::OpZoneDessin<G>;
}

// The tab's lines in the record's line colour, else the staff's, else black.
void CouleurLignesTablature(PorteeHandle staff, TablatureRecord** r);
// A text with its baseline at y.
void TexteTablature(float x, float y, const char* text);
// A bar line from `haut` to `bas` at x, w wide, in `couleur`, else in the tab's line colour;
// the pen's colour is kept.
void PeintBarreTablature(PorteeHandle staff, TablatureRecord** r, const RGBColor* couleur, float x, float haut, float bas,
                         float w);

// The user's defaults of a kind: the part read from `fichier` in the user folder into the
// record when its kind is from `premier` to before `fin` (-1: no end; its extra space kept), or written by
// `ecrit` after the file's version; `chemin` names the step in the error path.
bool LitDefautsGenreTablature(TablatureRecord** record, const char* fichier, const char* chemin, int32_t partKind,
                              int32_t premier, int32_t fin);
bool EcritDefautsGenreTablature(const char* fichier, const char* chemin, const std::function<void()>& ecrit);

// A kind's settings dialog opened with its OK and Cancel items, the staff's name after its title.
DialogPtr OuvreDialogueGenreTablature(int16_t id, PorteeHandle staff, int16_t ok, int16_t annuler);
