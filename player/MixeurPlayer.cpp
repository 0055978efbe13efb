// The player's mixer panel: one channel row per staff (volume, pan, mute, level meters), moved by
// its title, resized by its corner, scrolled, reset; every change written into the played score.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/StylesTexte.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

// The panel, shared by the instances for the process.
struct PanneauMixeur {
  // PlaceMixeur sets the panel's rectangle and DessinePanneauMixeur the OK button's; clicks are
  // tested against what was last placed and drawn.
  Rect panelRect{}, okRect{};
  // `firstRow` counts shown entries, not table entries, and `rowCount` is the number of slots that
  // fit in the panel.
  int16_t firstRow = 0, rowCount = 0;
  // Both stay 0 until the corner is dragged, which means the size follows the number of rows.
  int16_t storedHeight = 0, storedWidth = 0;
  // Distance from the centred place, added up by the title drag.
  int16_t offsetV = 0, offsetH = 0;
  // The mouse at the last drag step; size and move drags work from the difference.
  Point anchor{};
  // The mute value that a drag gives to each row it crosses, taken from the first row clicked.
  uint8_t paintMute = 0;
};
PanneauMixeur gMix;

// Told that the current tune's mixer changed.
// Stays across resets: a hook the jukebox installs once.
void (*gMixRappelJukebox)() = nullptr;

void ResetMixState() { gMix = PanneauMixeur{}; }
[[maybe_unused]] const bool kMixEnregistre = RegisterStateReset(StateLayer::kUpper, ResetMixState);

constexpr uint32_t kMixFond = 0xFFFFC0;

int16_t Mix16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The pointer goes into the handle's block and is good until entries are added or freed, so
// functions fetch it anew.
EntreeMixeur* MixEntrees(const PlayerInstance* p) {
  return p->mixerEntries != nullptr ? reinterpret_cast<EntreeMixeur*>(*p->mixerEntries) : nullptr;
}

PartitionHandle MixPartition(const PlayerInstance* p) {
  return p->document != nullptr ? p->document->currentScore : nullptr;
}

// Entries hold a staff identifier instead of a handle, so they can outlive the document and find
// their staves again once it is back. Null when there is no document.
PorteeHandle MixPortee(const PlayerInstance* p, const EntreeMixeur& e) {
  return p->document != nullptr ? TrouvePorteeParId(p->document, e.staffId) : nullptr;
}

// A staff whose instrument index is out of range is treated as having none.
InstrumentRecord* MixInstrument(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr || (*score)->instruments == nullptr) return nullptr;
  const int16_t i = (*staff)->instrumentIndex;
  return i >= 0 && i < (*score)->instrumentCount ? &(*score)->instruments[i] : nullptr;
}

// Listed differs from shown: a listed row may belong to a staff that is absent from the view.
bool MixListee(const PlayerInstance* p, const EntreeMixeur& e) { return !e.hidden || p->mixerShowAll; }

bool MixDiffere(const EntreeMixeur& e) {
  return e.volume != e.defaultVolume || e.pan != e.defaultPan || e.muted != e.defaultMuted;
}

// The name of the staves group that starts at staff `index` and joins exactly two of its staves;
// false when none qualifies.
bool MixNomGroupe(PartitionHandle score, int16_t index, char* out, size_t size) {
  // For staves 3 to 5 with the first two joined to the next, the count is 2: staff 3 gets the
  // group's title, while 4 and 5 get false and keep their own names.
  const int16_t n = NbGroupesPortees((*score)->staffGroups);
  for (int16_t g = 0; g < n; ++g) {
    const GroupePortees* gr = GetGroupePortees(score, g);
    if (gr == nullptr || gr->Symbol != 0 || gr->StaffBegin < 0 || gr->StaffEnd < gr->StaffBegin) continue;
    if (index < gr->StaffBegin || index > gr->StaffEnd) continue;
    int32_t jointes = 0;
    for (int16_t s = gr->StaffBegin; s <= gr->StaffEnd && s < (*score)->staffCount; ++s)
      jointes += (*(*score)->staves[s])->joinToNext != 0 ? 1 : 0;
    if (jointes != 2) continue;
    if (gr->StaffBegin != index) return false;
    std::snprintf(out, size, "%s", gr->Title);
    return true;
  }
  return false;
}

void MixBatit(PlayerInstance* p) {
  PartitionHandle score = MixPartition(p);
  p->mixerHasJoinedStaves = 0;
  if (score == nullptr) return;
  uint8_t precedenteJointe = 0;
  int32_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    // A skipped staff takes no entry and no index, and the join mark of the last staff kept
    // carries over it to the next one.
    if (staff == nullptr || (*staff)->origin != 0 || (*staff)->kind == 4) continue;
    const PorteeRecord& s = **staff;
    EntreeMixeur e{};
    e.present = ShouldRedrawView(p->document, staff) ? 1 : 0;
    e.index = Mix16(n);
    e.staffId = static_cast<int16_t>(s.id & 0xFFFF);
    const InstrumentRecord* ins = MixInstrument(score, staff);
    // This kind of staff holds its own levels; the others take their instrument's. A level the
    // instrument does not set becomes 127 for the volume and 64, the middle, for the pan.
    if (s.kind == 10) {
      e.volume = Mix16(std::clamp<int32_t>(s.volume, 0, 127));
      e.pan = Mix16(std::clamp<int32_t>(s.pan, 0, 127));
    } else {
      e.volume = Mix16(ins != nullptr && ins->IsVolume ? std::clamp<int32_t>(ins->Volume, 0, 127) : 127);
      e.pan = Mix16(ins != nullptr && ins->IsPanning ? std::clamp<int32_t>(ins->Panning, 0, 127) : 64);
    }
    e.muted = s.playbackSwitch1 ? 0 : 1;
    // What the score held when the rows were built is what the reset goes back to and what
    // "modified" is measured against.
    e.defaultVolume = e.volume;
    e.defaultPan = e.pan;
    e.defaultMuted = e.muted;
    // A staff joined to the one before is hidden behind that one's row: of two joined staves, only
    // the first has a row until all are shown.
    e.hidden = precedenteJointe;
    std::snprintf(e.staffName, sizeof e.staffName, "%s", s.name);
    if (!MixNomGroupe(score, i, e.channelName, sizeof e.channelName))
      std::snprintf(e.channelName, sizeof e.channelName, "%s", e.staffName);
    if (p->mixerEntries == nullptr) p->mixerEntries = IxelNewHandle(0, FourCC("mixe"));
    if (p->mixerEntries == nullptr) return;
    // Appends the entry, and the handle's size serves as the entry count. If memory runs out, the
    // rows added so far stay.
    if (IxelPtrAndHand(&e, p->mixerEntries, sizeof e) != noErr) return;
    ++n;
    precedenteJointe = s.joinToNext != 0 ? 1 : 0;
    if (s.joinToNext) p->mixerHasJoinedStaves = 1;
  }
}

// Rows: slot i of the panel, and the entry of slot i (null when none).
Rect MixRangee(int16_t i) {
  // Slots are 28 pixels apart and 26 high: slot 2 runs from 87 to 113 below the panel's top. The 2
  // pixels between two slots belong to none.
  const Rect& r = gMix.panelRect;
  return Rect{Mix16(r.top + 31 + 28 * i), Mix16(r.left + 16), Mix16(r.top + 57 + 28 * i), Mix16(r.right - 1)};
}

EntreeMixeur* MixEntreeDeRangee(PlayerInstance* p, int16_t i) {
  EntreeMixeur* e = MixEntrees(p);
  // Counts down over the shown entries: with `firstRow` 2, slot 1 is the fourth shown entry.
  int32_t rang = gMix.firstRow + i;
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k) {
    if (!e[k].shown) continue;
    if (rang-- == 0) return &e[k];
  }
  return nullptr;
}

// The slot under the point, -1 when none.
int16_t MixRangeeSous(Point where) {
  for (int16_t i = 0; i < gMix.rowCount; ++i) {
    const Rect r = MixRangee(i);
    if (PtInRect(where, &r)) return i;
  }
  return -1;
}

// The volume track. MixSuitValeur works out the same left and right limits from the row, so both
// must change together.
Rect MixPiste(const Rect& row) { return Rect{Mix16(row.top + 12), Mix16(row.left + 4), Mix16(row.top + 20), Mix16(row.right - 22)}; }
Rect MixBoiteRetablir() {
  const Rect& r = gMix.panelRect;
  return Rect{Mix16(r.bottom - 16), Mix16(r.left + 2), Mix16(r.bottom - 2), Mix16(r.left + 16)};
}
Rect MixBoiteTaille() {
  const Rect& r = gMix.panelRect;
  return Rect{Mix16(r.bottom - 16), Mix16(r.right - 16), r.bottom, r.right};
}
Rect MixBoiteTout() {
  const Rect& r = gMix.panelRect;
  return Rect{Mix16(r.top + 14), Mix16(r.right - 20), Mix16(r.top + 30), Mix16(r.right - 4)};
}
Rect MixTitre() {
  const Rect& r = gMix.panelRect;
  return Rect{r.top, r.left, Mix16(r.top + 14), r.right};
}

// A window may have been closed since the player kept its port, so it must still be in the window
// list before anything is drawn in it. Other ports only need to be set.
bool MixDansPort(PlayerInstance* p) {
  return p->port != nullptr && !(p->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(p->port)));
}

void MixIcone(int16_t id, int32_t h, int32_t v, int16_t w, int16_t ht) {
  DessineIconePlayer(id, Rect{Mix16(v), Mix16(h), Mix16(v + ht), Mix16(h + w)});
}

void MixDessineVumetres(PlayerInstance* p, const EntreeMixeur& e, int16_t slot) {
  EntreeMixeur* tab = MixEntrees(p);
  const int32_t n = NbEntreesMixeur(p);
  int32_t gauche = 0, droite = 0;
  // One row's meters show the loudest of its own staff and the hidden ones after it, up to the
  // next shown or absent entry. `index` works as the table position because rows are numbered as
  // they are appended.
  for (int32_t k = e.index; k < n; ++k) {
    if (k > e.index && (tab[k].shown || !tab[k].present)) break;
    PorteeHandle staff = MixPortee(p, tab[k]);
    if (staff == nullptr) continue;
    int32_t niveaux[4] = {0, 0, 0, 0};
    GetPositionJeuCourante(staff, niveaux);
    gauche = std::max(gauche, niveaux[0]);
    droite = std::max(droite, niveaux[1]);
  }
  const Rect row = MixRangee(slot);
  const int16_t l = gMix.panelRect.left;
  const Rect metres[2] = {Rect{Mix16(row.top + 2), Mix16(l + 4), Mix16(row.bottom - 2), Mix16(l + 8)},
                          Rect{Mix16(row.top + 2), Mix16(l + 10), Mix16(row.bottom - 2), Mix16(l + 14)}};
  const int32_t niveaux[2] = {gauche, droite};
  for (int k = 0; k < 2; ++k) {
    Rect m = metres[k];
    EraseRectRGBValue(&m, 0xC0C0C0);
    const int32_t h = m.bottom - m.top;
    // Full height stands for 200: the bar is 22 pixels high, so a level of 50 fills 5. Louder
    // levels fill it all and turn it red.
    m.top = Mix16(m.bottom - std::min<int32_t>(niveaux[k], 200) * h / 200);
    RGBForeColor24(niveaux[k] <= 200 ? 0x00C000 : 0xE00000);
    PaintRect(&m);
  }
  RGBForeColor24(0x000000);
}

void MixDessineVoie(PlayerInstance* p, const EntreeMixeur& e, int16_t slot) {
  const Rect row = MixRangee(slot);
  EraseRectRGBValue(&row, kMixFond);
  const Rect nom{row.top, Mix16(row.left + 4), Mix16(row.top + 12), Mix16(row.right - 22)};
  // The saved clip is restored after the name and again after the knob, and is freed only then.
  // Clipping the name keeps a long one off the mute icon.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&nom);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  RGBForeColor24(0x000000);
  MoveTo(Mix16(row.left + 4), Mix16(row.top + 10));
  // With all staves shown, each row needs its own staff's name; otherwise the channel name may be
  // the title of the group.
  const char* texte = p->mixerShowAll ? e.staffName : e.channelName;
  IxelDrawText(texte, 0, Mix16(static_cast<int32_t>(std::strlen(texte))));
  SetClip(clip);
  const Rect piste = MixPiste(row);
  EraseRectRGBValue(&piste, 0xFFFFFF);
  RGBForeColor24(0x000000);
  FrameRect(&piste);
  const int32_t largeur = piste.right - piste.left;
  RGBForeColor24(0xC0C0C0);
  MoveTo(Mix16(piste.left + largeur / 2), piste.bottom);
  LineTo(Mix16(piste.left + largeur / 2), Mix16(piste.bottom + 5));
  // The knob within its row.
  ClipRect(&row);
  // The knob is 8 wide, so its left edge travels over the width less 8: on a track of 136, pan 64
  // puts it at 64 and its middle at 68, the centre mark.
  MixIcone(1860, piste.left + (largeur - 8) * e.pan / 128, piste.bottom, 8, 16);
  SetClip(clip);
  DisposeRgn(clip);
  Rect volume = piste;
  volume.right = Mix16(piste.left + largeur * e.volume / 127);
  InsetRect(&volume, 2, 2);
  RGBForeColor24(0x000000);
  // The inset of 2 on each side can leave nothing at low volumes, in which case there is no bar to
  // paint.
  if (!EmptyRect(&volume)) PaintRect(&volume);
  MixIcone(e.muted ? 1950 : 1949, row.right - 20, row.top + 6, 16, 14);
  if (p->document != nullptr && e.shown) MixDessineVumetres(p, e, slot);
}

void MixDessineIconeRetablir(PlayerInstance* p) {
  const Rect b = MixBoiteRetablir();
  EraseRectRGBValue(&b, kMixFond);
  MixIcone(IconeRetablirMixeur(p), b.left, b.top, 14, 14);
}

// Runs a drawing in the player's port, when it is still there.
template <typename F>
void MixDansLePort(PlayerInstance* p, F dessin) {
  // An empty panel or a port that is gone means no drawing at all. The port current before is put
  // back afterwards, so callers need not care.
  if (!MixDansPort(p) || EmptyRect(&gMix.panelRect)) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  dessin();
  SetPort(avant);
}

void MixRedessineVoie(PlayerInstance* p, EntreeMixeur* e, int16_t slot) {
  MixDansLePort(p, [&] { MixDessineVoie(p, *e, slot); });
}

void MixRedessinePanneau(PlayerInstance* p) {
  MixDansLePort(p, [&] { DessinePanneauMixeur(p); });
}

void MixMarqueJukebox() {
  if (gMixRappelJukebox != nullptr) gMixRappelJukebox();
}

// Drags. The row under the mouse and its entry (both, or false).
bool MixVoieSouris(PlayerInstance* p, Point m, int16_t* slot, EntreeMixeur** e) {
  *slot = MixRangeeSous(m);
  // The row is looked up at each step, so a drag that moves onto another row goes on with that
  // one.
  if (*slot < 0) return false;
  *e = MixEntreeDeRangee(p, *slot);
  return *e != nullptr;
}

enum class MixPas { kVolume, kPan, kMuet };

void MixSuitValeur(PlayerInstance* p, Point m, MixPas pas) {
  int16_t slot = -1;
  EntreeMixeur* e = nullptr;
  if (!MixVoieSouris(p, m, &slot, &e)) return;
  // The reset icon depends on whether anything is modified, so the whole panel is redrawn only
  // when this answer changes.
  const bool avant = MixeurModifie(p);
  const Rect row = MixRangee(slot);
  const int32_t tl = row.left + 4, tr = row.right - 22;
  bool tout = false;
  if (pas == MixPas::kVolume) {
    // On a track 254 wide, a mouse 100 pixels in gives 100 * 127 / 254 = 50. The divisor is at
    // least 1 for a very narrow panel.
    const int16_t v = Mix16(std::clamp<int32_t>((m.h - tl) * 127 / std::max<int32_t>(tr - tl, 1), 0, 127));
    // With Shift down, the listed rows all take the same volume, including those scrolled out of
    // sight.
    if (IsKeyCodeDown(kShiftKeyCode)) {
      tout = true;
      EntreeMixeur* tab = MixEntrees(p);
      for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k)
        if (MixListee(p, tab[k])) tab[k].volume = v;
    } else {
      e->volume = v;
    }
  } else if (pas == MixPas::kPan) {
    // The 8 is the knob's width, as in its drawing, so the knob's left edge comes back under the
    // mouse.
    e->pan = Mix16(std::clamp<int32_t>((m.h - tl) * 128 / std::max<int32_t>(tr - tl - 8, 1), 0, 128));
  } else {
    e->muted = gMix.paintMute;
  }
  if (tout) MixRedessinePanneau(p);
  else MixRedessineVoie(p, e, slot);
  AppliqueMixeur(p);
  if (avant != MixeurModifie(p)) MixRedessinePanneau(p);
}

// Like the other trackers, it acts while the button is down; the last call, on release, changes
// nothing.
void SuitVolumeMixeur(PlayerInstance* p, bool bas, Point m) {
  if (bas) MixSuitValeur(p, m, MixPas::kVolume);
}
void SuitPanoramiqueMixeur(PlayerInstance* p, bool bas, Point m) {
  if (bas) MixSuitValeur(p, m, MixPas::kPan);
}
void SuitMuetMixeur(PlayerInstance* p, bool bas, Point m) {
  if (bas) MixSuitValeur(p, m, MixPas::kMuet);
}

void MixRedessineTout(PlayerInstance* p) {
  // With no page to cover the place the panel leaves, the background is painted first, or the old
  // image would stay.
  if (p->pageHidden || !p->documentReady) MixDansLePort(p, [&] { DessineFondPlayer(p); });
  DessinePagesSiVisibles(p);
  if (p->mixerShown) RedessineMixeur(p);
}

void SuitRedimMixeur(PlayerInstance* p, bool bas, Point m) {
  if (!bas || (m.h == gMix.anchor.h && m.v == gMix.anchor.v)) return;
  int32_t h = gMix.panelRect.bottom - gMix.panelRect.top, w = gMix.panelRect.right - gMix.panelRect.left;
  // The first step only records the size on screen; from then on each step adds the mouse's move
  // to the stored size.
  if (gMix.storedHeight != 0 || gMix.storedWidth != 0) {
    h = gMix.storedHeight + m.v - gMix.anchor.v;
    w = gMix.storedWidth + m.h - gMix.anchor.h;
  }
  // Smallest size: 112 wide and 116 high, the height that PlaceMixeur also keeps.
  w = std::max<int32_t>(w, 112);
  if (h <= 115) h = 116;
  gMix.storedHeight = Mix16(h);
  gMix.storedWidth = Mix16(w);
  gMix.anchor = m;
  DessinePagesSiVisibles(p);
  if (p->mixerShown) RedessineMixeur(p);
}

void SuitDeplaceMixeur(PlayerInstance* p, bool bas, Point m) {
  if (!bas || (m.h == gMix.anchor.h && m.v == gMix.anchor.v)) return;
  // The offset is not limited here: PlaceMixeur holds the resulting rectangle within the page
  // area.
  gMix.offsetV = Mix16(gMix.offsetV + m.v - gMix.anchor.v);
  gMix.offsetH = Mix16(gMix.offsetH + m.h - gMix.anchor.h);
  gMix.anchor = m;
  MixRedessineTout(p);
}

// A click in row slot i.
void MixClicVoie(PlayerInstance* p, Point where, int16_t slot) {
  EntreeMixeur* e = MixEntreeDeRangee(p, slot);
  if (e == nullptr) return;
  LogPlayerMessage("PlugClickMixer : mixer %d", e->index);
  // The row's right end is the mute button; the rest of the row sets volume or pan.
  if (where.h >= gMix.panelRect.right - 21) {
    if (IsKeyCodeDown(kShiftKeyCode)) {
      // Solo when the row sounds, unsolo when it is muted.
      EntreeMixeur* tab = MixEntrees(p);
      const uint8_t autres = e->muted ? 0 : 1;
      for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k)
        if (&tab[k] != e && MixListee(p, tab[k])) tab[k].muted = autres;
    } else {
      // The clicked row at once, the rows the drag crosses after it.
      gMix.paintMute = e->muted ? 0 : 1;
      e->muted = gMix.paintMute;
      p->trackingCallback = SuitMuetMixeur;
    }
    AppliqueMixeur(p);
    MixRedessinePanneau(p);
  } else {
    const Rect piste = MixPiste(MixRangee(slot));
    // On the track the drag moves the volume, elsewhere in the row the pan. The click sets no
    // value itself: the tracking calls do, from the mouse's place.
    p->trackingCallback = PtInRect(where, &piste) ? SuitVolumeMixeur : SuitPanoramiqueMixeur;
    AppliqueMixeur(p);
    MixDansLePort(p, [&] { MixDessineIconeRetablir(p); });
  }
  MixMarqueJukebox();
}

}  // namespace

// Gives 0 for a null player or table, and the loops over the entries rely on it: their entry
// pointer may be null, but then they do not run.
int32_t NbEntreesMixeur(const PlayerInstance* p) {
  if (p == nullptr || p->mixerEntries == nullptr) return 0;
  return IxelGetHandleSize(p->mixerEntries) / static_cast<int32_t>(sizeof(EntreeMixeur));
}

EntreeMixeur* EntreeMixeurAt(PlayerInstance* p, int32_t i) {
  return i >= 0 && i < NbEntreesMixeur(p) ? &MixEntrees(p)[i] : nullptr;
}

int32_t NbVoiesListees(const PlayerInstance* p) {
  int32_t n = 0;
  const EntreeMixeur* e = p != nullptr ? MixEntrees(p) : nullptr;
  for (int32_t k = 0, c = NbEntreesMixeur(p); k < c; ++k) n += MixListee(p, e[k]) ? 1 : 0;
  return n;
}

// Row count used for the panel's height and the scroll limit. Under a view filter, rows whose
// staves are out of the view are not counted.
int32_t NbVoiesNecessaires(const PlayerInstance* p) {
  if (p == nullptr || !p->viewFilter) return NbVoiesListees(p);
  int32_t n = 0;
  const EntreeMixeur* e = MixEntrees(p);
  for (int32_t k = 0, c = NbEntreesMixeur(p); k < c; ++k) n += e[k].shown ? 1 : 0;
  return n;
}

void ActualisePresenceMixeur(PlayerInstance* p) {
  // A released document keeps the flags of its last load.
  if (p == nullptr || p->document == nullptr) return;
  EntreeMixeur* e = MixEntrees(p);
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k) {
    PorteeHandle staff = MixPortee(p, e[k]);
    // Found in the document and, when a filter is on, part of the view.
    e[k].present = staff != nullptr && (!p->viewFilter || ShouldRedrawView(p->document, staff)) ? 1 : 0;
    // Absent entries are never shown. As this depends on `mixerShowAll`, the function has to run
    // after that flag changes.
    e[k].shown = p->mixerShowAll || !e[k].hidden ? e[k].present : 0;
  }
}

void VerifiePorteesJointes(PlayerInstance* p) {
  if (p == nullptr) return;
  // Looks at all staves, including the kinds that get no row in MixBatit.
  p->mixerHasJoinedStaves = 0;
  PartitionHandle score = MixPartition(p);
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] != nullptr && (*(*score)->staves[i])->joinToNext) p->mixerHasJoinedStaves = 1;
}

int32_t ConstruitMixeur(PlayerInstance* p) {
  if (p == nullptr) return 1;
  // The rows name their staves by identifier: a score read without them gets them (in staff
  // order, the same at each load of the file).
  if (p->document != nullptr) RenumeroteIdsPortees(p->document);
  // Existing rows are kept, so the user's settings last through a reload and only their presence
  // is refreshed. A full rebuild needs LibereMixeur first.
  if (p->mixerEntries == nullptr) MixBatit(p);
  ActualisePresenceMixeur(p);
  return 1;
}

int32_t AppliqueMixeur(PlayerInstance* p) {
  PartitionHandle score = p != nullptr ? MixPartition(p) : nullptr;
  if (score == nullptr) return 1;
  EntreeMixeur* e = MixEntrees(p);
  const EntreeMixeur* ref = nullptr;
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k) {
    // `ref` is the last shown entry, and the hidden ones after it take its values: if the first of
    // two joined staves is at 90, the second plays at 90 too. An absent entry ends the chain, so
    // it and hidden ones after it are left alone.
    if (e[k].shown) ref = &e[k];
    else if (!e[k].present) ref = nullptr;
    PorteeHandle staff = MixPortee(p, e[k]);
    if (staff == nullptr || ref == nullptr) continue;
    InstrumentRecord* ins = MixInstrument(score, staff);
    if (ins != nullptr) ins->IsVolume = ins->IsPanning = 1;
    // A muted staff keeps the levels it had in the score; the row's levels are written once it
    // sounds again.
    if (ref->muted) {
      (*staff)->playbackSwitch1 = (*staff)->playbackSwitch2 = 0;
    } else {
      (*staff)->playbackSwitch1 = (*staff)->playbackSwitch2 = 1;
      (*staff)->volume = ref->volume;
      (*staff)->pan = ref->pan;
      if (ins != nullptr) {
        ins->Volume = ref->volume;
        ins->Panning = ref->pan;
      }
    }
    // Comes last, once the staff's switches and levels are final.
    PropageEtatLecturePortee(score, staff);
  }
  return 1;
}

// Hidden rows are left out: they follow a shown one and their own values are not what plays.
bool MixeurModifie(const PlayerInstance* p) {
  const EntreeMixeur* e = p != nullptr ? MixEntrees(p) : nullptr;
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k)
    if (MixListee(p, e[k]) && MixDiffere(e[k])) return true;
  return false;
}

int16_t IconeRetablirMixeur(const PlayerInstance* p) { return MixeurModifie(p) ? 3000 : 3004; }

int32_t RetablitMixeur(PlayerInstance* p) {
  EntreeMixeur* e = p != nullptr ? MixEntrees(p) : nullptr;
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k) {
    // Unlisted rows keep their own values; their staves still change, through the row that
    // AppliqueMixeur makes them follow.
    if (!MixListee(p, e[k])) continue;
    e[k].volume = e[k].defaultVolume;
    e[k].pan = e[k].defaultPan;
    e[k].muted = e[k].defaultMuted;
  }
  return AppliqueMixeur(p);
}

int32_t OuvreMixeur(PlayerInstance* p) {
  if (p == nullptr) return 1;
  // Building the rows reads the staves, so the document has to be there first. It may go again
  // afterwards, since the rows hold copies of names and levels.
  EnsureDocument(p);
  ConstruitMixeur(p);
  p->mixerShown = 1;
  ReleaseDocumentIfIdle(p);
  PlugInRedraw(p);
  return 1;
}

// Only turns the display on or off: unlike OuvreMixeur it builds no rows.
int32_t BasculeMixeur(PlayerInstance* p) {
  if (p == nullptr) return 1;
  p->mixerShown = p->mixerShown ? 0 : 1;
  PlugInRedraw(p);
  return 1;
}

void RouvreMixeur(PlayerInstance* p) {
  if (p != nullptr && p->mixerShown) OuvreMixeur(p);
}

void RedessineMixeur(PlayerInstance* p) {
  if (p != nullptr && p->mixerShown) PlaceMixeur(p);
}

void PlaceMixeur(PlayerInstance* p) {
  EffaceCurseurJeu(p);
  // Each placing goes back to the first row, because the number of slots may change below.
  gMix.firstRow = 0;
  Rect zone = RectZonePage(p);
  zone.right = Mix16(zone.right - 14);
  // With no room at all the rectangle is emptied, and MixDansLePort then draws nothing.
  if (EmptyRect(&zone)) {
    gMix.panelRect = Rect{0, 0, 0, 0};
    return;
  }
  const int32_t besoin = NbVoiesNecessaires(p);
  int32_t w = 0, h = 0;
  if (gMix.storedHeight == 0 && gMix.storedWidth == 0) {
    w = std::min<int32_t>(200, zone.right - zone.left);
    // Automatic size: 5 rows need 28 * 5 + 60 = 200. If the area is only 180 high, the panel takes
    // 180 and (180 - 60) / 28 = 4 rows fit.
    h = 28 * besoin + 60;
    if (h > zone.bottom - zone.top) {
      h = zone.bottom - zone.top;
      gMix.rowCount = Mix16((h - 60) / 28);
    } else {
      gMix.rowCount = Mix16(besoin);
    }
  } else {
    w = gMix.storedWidth;
    h = gMix.storedHeight;
    // A size set by hand keeps more room around the rows: at 200 high, (200 - 87) / 28 = 4. Never
    // fewer than 0.
    gMix.rowCount = Mix16(std::max<int32_t>(std::min<int32_t>(besoin, (h - 87) / 28), 0));
  }
  const int32_t cv = (zone.top + zone.bottom) / 2, ch = (zone.left + zone.right) / 2;
  int32_t top = cv - h / 2 + gMix.offsetV, left = ch - w / 2 + gMix.offsetH;
  if (left < zone.left) left = zone.left;
  if (top < zone.top) top = zone.top;
  // Tested after the left edge, so a panel wider than the area ends at its right edge and sticks
  // out on the left.
  if (left + w > zone.right) left = zone.right - w;
  int32_t bottom = std::min<int32_t>(top + h, zone.bottom);
  // The bottom is held at the area's end, so the minimum height is regained by raising the top.
  if (bottom - top <= 115) top = bottom - 116;
  gMix.panelRect = Rect{Mix16(top), Mix16(left), Mix16(bottom), Mix16(left + w)};
  MixDansLePort(p, [&] {
    Rect ombre = gMix.panelRect;
    OffsetRect(&ombre, 4, 4);
    RGBForeColor24(0x808080);
    PaintRect(&ombre);
    DessinePanneauMixeur(p);
  });
}

void DessinePanneauMixeur(PlayerInstance* p) {
  // Draws in the current port and does not choose one, so callers go through MixDansLePort.
  const Rect& r = gMix.panelRect;
  if (p == nullptr || EmptyRect(&r)) return;
  EraseRectRGBValue(&r, kMixFond);
  RGBForeColor24(0x909090);
  FrameRect(&r);
  Rect dedans = r;
  InsetRect(&dedans, 8, 8);
  const int16_t cx = Mix16((dedans.left + dedans.right) / 2);
  // Stored for PlugClickMixer, which tests the button where it was last drawn.
  gMix.okRect = Rect{Mix16(dedans.bottom - 16), Mix16(cx - 40), dedans.bottom, Mix16(cx + 40)};
  Rect ombre = gMix.okRect;
  OffsetRect(&ombre, 2, 2);
  RGBForeColor24(0xA0A0A0);
  PaintRect(&ombre);
  DessineDegrade(gMix.okRect, RGBColor{0xE000, 0xE000, 0xE000});
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  RGBForeColor24(0x000000);
  MoveTo(Mix16(cx - CStringWidth("OK") / 2), Mix16(gMix.okRect.bottom - 4));
  IxelDrawText("OK", 0, 2);
  for (int16_t i = 0; i < gMix.rowCount; ++i) {
    EntreeMixeur* e = MixEntreeDeRangee(p, i);
    if (e != nullptr) MixDessineVoie(p, *e, i);
  }
  if (gMix.firstRow > 0) MixIcone(3010, r.right - 16, r.top + 22, 14, 14);
  // The arrows only show that rows remain above or below; they have no boxes of their own, and
  // PlugClickMixer scrolls on any click that hits nothing else.
  if (gMix.firstRow + gMix.rowCount < NbVoiesNecessaires(p)) MixIcone(3011, r.right - 16, r.bottom - 22, 14, 14);
  MixDessineIconeRetablir(p);
  if (p->mixerHasJoinedStaves) {
    const Rect b = MixBoiteTout();
    MixIcone(p->mixerShowAll ? 1953 : 1952, b.left, b.top, 16, 16);
  }
  RGBForeColor24(0xC0C0C0);
  MoveTo(r.left, Mix16(r.top + 14));
  LineTo(Mix16(r.right - 1), Mix16(r.top + 14));
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  RGBForeColor24(0x404040);
  MoveTo(Mix16((r.left + r.right) / 2 - CStringWidth("Mixer") / 2), Mix16(r.top + 10));
  IxelDrawText("Mixer", 0, 5);
  MixIcone(1856, r.right - 16, r.bottom - 16, 16, 16);
  RGBForeColor24(0x000000);
}

void DessineVumetresMixeur(PlayerInstance* p) {
  // The levels come from the document's staves, so there is nothing to refresh without one. The
  // rest of each row is left as drawn.
  if (p == nullptr || !p->mixerShown || p->document == nullptr) return;
  MixDansLePort(p, [&] {
    for (int16_t i = 0; i < gMix.rowCount; ++i) {
      EntreeMixeur* e = MixEntreeDeRangee(p, i);
      if (e != nullptr) MixDessineVumetres(p, *e, i);
    }
  });
}

// Returns 1 when the click was used. Rows are tested before the boxes, and a click in the panel
// that matches nothing still counts as used.
int32_t PlugClickMixer(PlayerInstance* p, Point where) {
  if (p == nullptr) return 0;
  if (PtInRect(where, &gMix.okRect)) {
    p->mixerShown = 0;
    PlugInRedraw(p);
    return 1;
  }
  if (!PtInRect(where, &gMix.panelRect)) return 0;
  const int16_t slot = MixRangeeSous(where);
  const Rect titre = MixTitre(), taille = MixBoiteTaille(), retablir = MixBoiteRetablir(), tout = MixBoiteTout();
  if (slot >= 0) {
    MixClicVoie(p, where, slot);
  } else if (PtInRect(where, &titre)) {
    LogPlayerMessage("PlugClickMixer :Title");
    // The drag measures from the anchor, so it is set together with the callback; a stale one
    // would make the panel jump.
    gMix.anchor = where;
    p->trackingCallback = SuitDeplaceMixeur;
  } else if (PtInRect(where, &taille)) {
    gMix.anchor = where;
    p->trackingCallback = SuitRedimMixeur;
  } else if (PtInRect(where, &retablir) && MixeurModifie(p)) {
    RetablitMixeur(p);
    MixRedessinePanneau(p);
  } else if (PtInRect(where, &tout) && p->mixerHasJoinedStaves) {
    p->mixerShowAll = p->mixerShowAll ? 0 : 1;
    // The flags must follow the new mode before the redraw, which counts rows from them.
    ActualisePresenceMixeur(p);
    PlugInRedraw(p);
  } else {
    // Above the first slot scrolls up, anywhere else down, one row per click and within the rows
    // there are.
    if (where.v < MixRangee(0).top) {
      if (gMix.firstRow > 0) --gMix.firstRow;
    } else if (gMix.firstRow + gMix.rowCount < NbVoiesNecessaires(p)) {
      ++gMix.firstRow;
    }
    MixRedessinePanneau(p);
  }
  return 1;
}

void SuitSourisMixeur(PlayerInstance* p, bool bas, Point m) {
  if (p == nullptr || p->trackingCallback == nullptr) return;
  // The callback also gets the release, with `bas` false, and is removed only after that.
  p->trackingCallback(p, bas, m);
  if (!bas) p->trackingCallback = nullptr;
}

void RectMixeur(const PlayerInstance* p, Rect* r) {
  if (r == nullptr) return;
  *r = p != nullptr && p->mixerShown ? gMix.panelRect : Rect{0, 0, 0, 0};
}

// Takes the panel out of the clip so that drawing under it does not cover it. The earlier clip is
// returned and is the caller's to restore and free; null means the clip was not changed.
RgnHandle ExclutMixeurDuClip(PlayerInstance* p) {
  if (p == nullptr || !p->mixerShown || EmptyRect(&gMix.panelRect)) return nullptr;
  RgnHandle avant = NewRgn();
  RgnHandle panneau = NewRgn();
  RgnHandle reste = NewRgn();
  GetClip(avant);
  RectRgn(panneau, &gMix.panelRect);
  DiffRgn(avant, panneau, reste);
  SetClip(reste);
  DisposeRgn(panneau);
  DisposeRgn(reste);
  return avant;
}

Rect RectVoieMixeur(int16_t row) { return MixRangee(row); }
int16_t NbPlacesMixeur() { return gMix.rowCount; }
int16_t PremiereVoieMixeur() { return gMix.firstRow; }

void SetRappelMixeurJukebox(void (*changed)()) { gMixRappelJukebox = changed; }

// Gives 0 for both until the user has resized the panel.
void TailleMixeur(int16_t* h, int16_t* w) {
  if (h != nullptr) *h = gMix.storedHeight;
  if (w != nullptr) *w = gMix.storedWidth;
}

bool AideMixeur(PlayerInstance* p, Point where, char* text, size_t size) {
  if (p == nullptr || !p->mixerShown || !p->documentReady || !PtInRect(where, &gMix.panelRect)) return false;
  static const int16_t kListes[8] = {350, 351, 351, 352, 353, 351, 351, 354};
  // A language outside 0 to 7 uses list 351.
  const int16_t liste = p->language >= 0 && p->language < 8 ? kListes[p->language] : 351;
  const Rect retablir = MixBoiteRetablir(), titre = MixTitre(), taille = MixBoiteTaille(), tout = MixBoiteTout();
  int16_t item = 1;
  if (PtInRect(where, &retablir)) item = 2;
  else if (PtInRect(where, &titre)) item = 3;
  else if (PtInRect(where, &taille)) item = 4;
  else if (PtInRect(where, &tout) && p->mixerHasJoinedStaves) item = 5;
  char buffer[766] = "";
  // True is still returned when the string cannot be found, with an empty text: the mouse is over
  // the panel either way.
  const bool ok = ChaineRessourcePlayer(liste, item, buffer);
  if (text != nullptr && size > 0) std::snprintf(text, size, "%s", ok ? buffer : "");
  return true;
}

// The caller owns the copy, so later changes to the rows do not reach it.
Handle CopieMixeur(const PlayerInstance* p) {
  if (p == nullptr || p->mixerEntries == nullptr) return nullptr;
  return IxelHandToHand(p->mixerEntries, FourCC("dmi1"));
}

void LibereMixeur(PlayerInstance* p) {
  if (p != nullptr && p->mixerEntries != nullptr) p->mixerEntries = IxelDisposeHandle(p->mixerEntries);
  // The scroll position belongs to the shared panel, so it is reset even when the player is null
  // or has no rows.
  gMix.firstRow = 0;
}
