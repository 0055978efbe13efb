/*
 * Lights, animates and draws the keys of the player's keyboard strip, and handles clicks on its
 * channel box, arrows and resize handle. NoteOnClavierPlayer and NoteOffClavierPlayer only write
 * into the player's keyboardKeys slots; AnimeClavierPlayer later steps each slot through its
 * states, draws it and frees it. Every walk over the slots holds gClvVerrou. The key regions and
 * the strip's height sit in gClv, one copy for all player instances, and ClvRegions must succeed
 * before a key is drawn. A change of channel or octaves clears the slots first, then redraws.
 */
#include "player/GluePlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/drawing/ClavierVirtuel.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// End position of a note still held: the playback position does not reach it, so the key stays in
// state 2 until a note-off writes a real end.
constexpr int32_t kClvSonne = 0x7FFFFFFF;
constexpr int16_t kClvHauteurDefaut = 128;

struct EtatClv {
  int16_t hauteur = kClvHauteurDefaut;
  Clavier clavier{};             // the key regions, made for `fait`
  // Rectangle and octave settings the current regions were made for; ClvRegions compares them with
  // the player's to decide on a rebuild.
  Rect fait{};
  int16_t premiere = -1, octaves = -1;
};
EtatClv gClv;
// The slots are written by the notes' thread and read and freed by the idle task.
// Stays across resets: a lock, held by no one between tests.
std::mutex gClvVerrou;

void ResetClvState() {
  // The regions are released before the struct is overwritten, since the assignment would lose the
  // only pointer to them.
  LibereRegionsClavier(&gClv.clavier);
  gClv = EtatClv{};
}
[[maybe_unused]] const bool kClvEnregistre = RegisterStateReset(StateLayer::kUpper, ResetClvState);

// Saturates instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
int16_t Clv16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

int16_t ClvNbTouches(const PlayerInstance* p) {
  // At least one octave is counted, and the top is cut at 115 less the keys below the strip: 5
  // octaves from first octave 6 give min(60, 115 - 72) = 43 keys.
  const int32_t n = std::clamp<int32_t>(12 * std::max<int16_t>(p->keyboardOctaves, 1), 0, kMaxTouchesClavier);
  return Clv16(std::min<int32_t>(n, 115 - 12 * p->keyboardFirstOctave));
}

int32_t ClvHorloge() { return GetPositionLecture(); }

// The strip's key of a note, -1 off the strip.
int32_t ClvTouche(const PlayerInstance* p, int16_t pitch) {
  // Key 0 is the first octave's lowest note after transposition: with first octave 3 and no
  // transposition, pitch 60 is key 60 - 36 = 24.
  const int32_t touche = pitch - (p->keyboardFirstOctave * 12 + p->instrumentTransposeRequest);
  return touche >= 0 && touche < ClvNbTouches(p) ? touche : -1;
}

bool ClvDansPort(PlayerInstance* p) {
  // The window list is consulted only when the port is a window; an offscreen port counts as
  // usable as soon as it is not null.
  return p->port != nullptr && !(p->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(p->port)));
}

// The regions for the keys' area and octaves, made again when either changed.
bool ClvRegions(PlayerInstance* p) {
  const Rect r = RectTouches(p);
  if (EmptyRect(&r)) return false;
  Clavier& c = gClv.clavier;
  // Two players of different size or octaves take turns with the one cache, so each rebuilds the
  // regions the other left.
  if (c.regions != nullptr && (std::memcmp(&gClv.fait, &r, sizeof r) != 0 || gClv.premiere != p->keyboardFirstOctave ||
                               gClv.octaves != p->keyboardOctaves))
    LibereRegionsClavier(&c);
  if (c.regions == nullptr) {
    c.premiereOctave = p->keyboardFirstOctave;
    c.nbOctaves = p->keyboardOctaves;
    c.etiquettesTouches = 0;
    c.nomsNotes = 0;
    if (!CreeRegionsClavier(&r, 0, &c)) return false;
    // The cache's key is written only after the creation succeeded, so it describes regions that
    // exist.
    gClv.fait = r;
    gClv.premiere = p->keyboardFirstOctave;
    gClv.octaves = p->keyboardOctaves;
  }
  return true;
}

// Draws one key from its slot in the current port. The caller must have set the port and had true
// from ClvRegions, as the shared regions are used unchecked.
void ClvDessineTouche(PlayerInstance* p, const ToucheClavierPlayer& t) {
  EtatToucheClavier e{};
  e.touche = t.key;
  e.debut = t.start;
  e.fin = t.end;
  e.etat = t.state;
  e.debutPhase = t.stamp;
  e.dureePhase = t.duration;
  e.doigt = -1;
  const Rect r = RectTouches(p);
  DessineClavierVirtuel(gClv.clavier.regions, gClv.clavier.etiquettes, false, &r, &e, 0, 0, t.velocity, 0, 0, false, nullptr);
}

}  // namespace

int16_t GetHauteurClavierPlayer() { return gClv.hauteur; }

int16_t LimiteHauteurClavier(const PlayerInstance* p, int32_t h) {
  int32_t haut = 1 << 14;
  if (p != nullptr) haut = p->frame.bottom - p->frame.top - HauteurTitre(p) - HauteurEntete(p) - 64;
  // The floor is applied last and wins: in a frame 600 high with 60 of title and header the limit
  // is 476, but a frame too small for 80 still gets 80.
  return Clv16(std::max<int32_t>(std::min(h, haut), 80));
}

void SetHauteurClavierPlayer(const PlayerInstance* p, int32_t h) { gClv.hauteur = LimiteHauteurClavier(p, h); }

int16_t NoteOnClavierPlayer(PlayerInstance* p, int16_t canal, int16_t pitch, int16_t velocite, int32_t data) {
  // A keyboardChannel of -1 accepts notes of every channel; otherwise notes of the other channels
  // are refused with -1.
  if (p == nullptr || !p->keyboardShown || (p->keyboardChannel != -1 && p->keyboardChannel != canal)) return -1;
  const int32_t touche = ClvTouche(p, pitch);
  if (touche < 0) return -1;
  // One unit back, so the note already counts as started when the idle pass compares it with the
  // same position.
  const int32_t debut = ClvHorloge() - 1;
  std::lock_guard<std::mutex> verrou(gClvVerrou);
  for (ToucheClavierPlayer& t : p->keyboardKeys) {
    // A key of -1 marks a free slot. The same key may take a second slot while its old one is
    // still fading; AnimeClavierPlayer sorts that out. With no free slot the note is simply not
    // shown.
    if (t.key != -1) continue;
    t = ToucheClavierPlayer{Clv16(touche), debut, kClvSonne, 0, 0, 0, 0, static_cast<uint8_t>(std::clamp<int16_t>(velocite, 0, 127)),
                            data, canal};
    return t.key;
  }
  return -1;
}

void NoteOffClavierPlayer(PlayerInstance* p, int16_t canal, int16_t pitch, bool toutes) {
  // Note-offs are ignored while the player is paused, so the keys lit at that moment stay lit.
  if (p == nullptr || p->pausedPosition != 0 || !p->keyboardShown ||
      (p->keyboardChannel != -1 && p->keyboardChannel != canal))
    return;
  const int32_t touche = ClvTouche(p, pitch);
  if (touche < 0) return;
  const int32_t fin = ClvHorloge() - 1;
  std::lock_guard<std::mutex> verrou(gClvVerrou);
  for (ToucheClavierPlayer& t : p->keyboardKeys) {
    if (t.key != touche) continue;
    // With toutes, every slot of the key jumps straight to the fading state. Otherwise only slots
    // still held get an end, and the animation lets them go when the position reaches it; an end
    // set earlier is kept.
    if (toutes) {
      t.state = 3;
      t.end = fin;
    } else if (t.end == kClvSonne) {
      t.end = fin;
    }
  }
}

// One idle pass over the slots. A slot goes 0 (new), 1 (struck), 2 (held), 3 (fading), then back
// to 0 to be drawn at rest and freed. It moves at most one state per pass, so even a very short
// note ended through state 2 is seen struck and held.
void AnimeClavierPlayer(PlayerInstance* p) {
  if (p == nullptr || !p->keyboardShown || !ClvDansPort(p)) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  // A failure here suppresses only the drawing; the states still advance, so slots are freed even
  // when the strip has no area.
  const bool regions = ClvRegions(p);
  const int32_t position = ClvHorloge();
  const int32_t maintenant = static_cast<int32_t>(TickCount());
  std::lock_guard<std::mutex> verrou(gClvVerrou);
  for (ToucheClavierPlayer& t : p->keyboardKeys) {
    // Free slots are skipped, and so are notes whose start lies ahead of the playback position;
    // these wait for a later pass.
    if (t.key < 0 || t.start > position) continue;
    switch (t.state) {
      case 0:
        // A struck key takes over from older slots of the same key. Left alone, the old slot would
        // finish its fade and draw the key at rest while the new note still sounds.
        for (ToucheClavierPlayer& autre : p->keyboardKeys)
          if (&autre != &t && autre.key == t.key && autre.state != 0) autre.key = -1;
        t.state = 1, t.duration = 1, t.stamp = maintenant;
        break;
      case 1:
        t.state = 2, t.duration = 30, t.stamp = maintenant;
        break;
      case 2:
        if (position >= t.end) t.state = 3, t.duration = 10, t.stamp = maintenant;
        break;
      default:
        // Stamps are in ticks, unlike start and end, which are playback positions. A fade begun at
        // tick 1000 with duration 10 ends on the first pass after tick 1010.
        if (t.stamp + t.duration < maintenant) t.state = 0, t.start = -1;
        break;
    }
    if (regions) ClvDessineTouche(p, t);
    // Freed only after the drawing above, which has just put the key back to its resting look. The
    // start of -1 tells a finished slot from a new one, also in state 0.
    if (t.state == 0 && t.start == -1) t.key = -1;
  }
  SetPort(avant);
}

void RazClavierPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  std::lock_guard<std::mutex> verrou(gClvVerrou);
  // Clearing the key is enough, because NoteOnClavierPlayer rewrites the whole slot when it takes
  // it. Nothing is redrawn here, so callers follow with RefaitClavierPlayer.
  for (ToucheClavierPlayer& t : p->keyboardKeys) t.key = -1;
}

void DessineClavierPlayer(PlayerInstance* p) {
  if (p == nullptr || !p->keyboardShown || !ClvDansPort(p)) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  const Rect r = RectTouches(p);
  if (ClvRegions(p)) {
    // Colour components have 16 bits; the high byte of each is packed into one 0xRRGGBB value.
    EraseRectRGBValue(&r, ((p->colours.keyboardBk.red >> 8) << 16) | ((p->colours.keyboardBk.green >> 8) << 8) |
                              (p->colours.keyboardBk.blue >> 8));
    // Every key is first drawn at rest from a temporary slot, which needs no lock, and the lit
    // ones go over them. Slots in state 0 are left for the next idle pass.
    for (int16_t k = 0; k < gClv.clavier.nbTouches; ++k) ClvDessineTouche(p, ToucheClavierPlayer{k, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::lock_guard<std::mutex> verrou(gClvVerrou);
    for (const ToucheClavierPlayer& t : p->keyboardKeys)
      if (t.key >= 0 && t.state != 0) ClvDessineTouche(p, t);
  }
  SetPort(avant);
}

void TexteOctaveClavier(const PlayerInstance* p, char* texte, size_t taille) {
  if (texte == nullptr || taille == 0) return;
  // The label is one below the stored octave: first octave 3 reads "C2".
  std::snprintf(texte, taille, "C%d", p != nullptr ? p->keyboardFirstOctave - 1 : 0);
}

Rect RectFlecheClavier(const PlayerInstance* p, int16_t fleche) {
  const Rect s = RectClavier(p);
  if (EmptyRect(&s)) return Rect{0, 0, 0, 0};
  // Offsets from the strip's right edge and top, as horizontal then vertical. With right 800 and
  // top 500, arrow 0 starts at 780, 504 and is 12 on a side.
  static constexpr int16_t kPos[4][2] = {{-20, 4}, {-20, 20}, {-10, 12}, {-32, 12}};
  const int16_t f = std::clamp<int16_t>(fleche, 0, 3);
  const int16_t h = Clv16(s.right + kPos[f][0]), v = Clv16(s.top + kPos[f][1]);
  return Rect{v, h, Clv16(v + 12), Clv16(h + 12)};
}

// Each arrow has two icons, the second for a setting already at its limit. The limits repeat the
// tests in ClicClavierPlayer, so change both together or an arrow will look live and do nothing.
int16_t IconeFlecheClavier(const PlayerInstance* p, int16_t fleche) {
  if (p == nullptr) return -1;
  switch (fleche) {
    case 0: return p->keyboardOctaves < 9 ? 3002 : 3006;
    case 1: return p->keyboardOctaves >= 2 ? 3003 : 3007;
    case 2: return p->keyboardFirstOctave < 6 ? 3001 : 3005;
    case 3: return p->keyboardFirstOctave >= 2 ? 3000 : 3004;
    default: return -1;
  }
}

Rect RectChoixCanal(const PlayerInstance* p) {
  const Rect s = RectClavier(p);
  if (EmptyRect(&s)) return Rect{0, 0, 0, 0};
  Rect r{Clv16(s.top + 10), Clv16(s.left + 26), Clv16(s.top + 26), Clv16(s.left + 210)};
  // A narrow strip shortens the box, stopping 36 before the right edge, since the leftmost arrow
  // starts at 32.
  if (r.right > s.right - 36) r.right = Clv16(s.right - 36);
  return r;
}

void DessineCommandesClavier(PlayerInstance* p) {
  if (p == nullptr || !p->keyboardShown || !ClvDansPort(p)) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  const Rect s = RectClavier(p);
  const Rect rang{s.top, s.left, Clv16(s.top + 32), s.right};
  const RGBColor& fond = p->colours.keyboardBk;
  EraseRectRGBValue(&rang, ((fond.red >> 8) << 16) | ((fond.green >> 8) << 8) | (fond.blue >> 8));
  char canal[128] = "All";
  if (p->keyboardChannel >= 0) {
    canal[0] = 0;
    if (p->document != nullptr && p->document->currentScore != nullptr) {
      const char* nom = GetNomInstrument(p->document->currentScore, p->keyboardChannel);
      std::snprintf(canal, sizeof canal, "%s", nom != nullptr && nom[0] != 0 ? nom : "???");
    }
  }
  const Rect boite = RectChoixCanal(p);
  EraseRectRGBValue(&boite, 0xFFFFFF);
  RGBForeColor24(0xC0C0C0);
  FrameRect(&boite);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(12);
  RGBForeColor24(0x000000);
  MoveTo(Clv16(boite.left + 4), Clv16(boite.bottom - 4));
  IxelDrawText(canal, 0, static_cast<int16_t>(std::strlen(canal)));
  char etiquette[16];
  TexteOctaveClavier(p, etiquette, sizeof etiquette);
  TextFont(3);
  TextSize(9);
  RGBForeColor24(0xE0E0E0);
  MoveTo(Clv16(s.left + 3), Clv16(s.top + 28));
  IxelDrawText(etiquette, 0, static_cast<int16_t>(std::strlen(etiquette)));
  for (int16_t f = 0; f < 4; ++f) {
    const Rect r = RectFlecheClavier(p, f);
    // At the icon's own size from the rectangle's corner, within the strip.
    const int16_t gauche = std::min<int16_t>(r.left, Clv16(s.right - 14));
    DessineIconePlayer(IconeFlecheClavier(p, f), Rect{r.top, gauche, Clv16(r.top + 14), Clv16(gauche + 14)});
  }
  const Rect poignee = RectPoigneeClavier(p);
  RGBForeColor24(0xA0A0A0);
  PaintRect(&poignee);
  RGBForeColor24(0x000000);
  SetPort(avant);
}

void RefaitClavierPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  // Dropping the regions forces ClvRegions to build new ones even when rectangle and octaves are
  // unchanged.
  LibereRegionsClavier(&gClv.clavier);
  DessineClavierSiVisible(p);
  DessineCommandesClavier(p);
}

void DessineClavierSiVisible(PlayerInstance* p) {
  if (p != nullptr && p->keyboardShown) DessineClavierPlayer(p);
}

bool ClicChoixCanal(PlayerInstance* p, Point where) {
  if (p == nullptr) return false;
  const Rect boite = RectChoixCanal(p);
  if (!PtInRect(where, &boite)) return false;
  // From here on the click is inside the box and counts as taken, even if no menu can be shown.
  if (!EnsureDocument(p) || p->document->currentScore == nullptr) return true;
  PartitionHandle score = p->document->currentScore;
  const Rect ancre{boite.top, boite.left, static_cast<int16_t>(boite.bottom + 96), boite.right};
  MenuRef menu = NewPopupTemp(&ancre, 310);
  if (menu == nullptr) return true;
  AppendMenu(menu, "All");
  int16_t canaux[256];
  int16_t n = 0, courant = 1;
  for (int16_t i = 0; i < (*score)->instrumentCount && n < 256; ++i) {
    if (!EstInstrumentUtilise(score, i)) continue;
    // Item 1 is "All", so the instrument stored at index n - 1 is item n + 1. With instruments 0,
    // 2 and 5 in use, item 3 reads canaux[1], instrument 2.
    canaux[n++] = i;
    const char* nom = GetNomInstrumentBrut(score, i);
    // The name set as plain text: no menu metacharacters.
    AppendMenu(menu, "x");
    SetMenuItemTextUTF8(menu, static_cast<int16_t>(n + 1), nom != nullptr && nom[0] != 0 ? nom : "???");
    if (i == p->keyboardChannel) courant = static_cast<int16_t>(n + 1);
  }
  const int16_t choix = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  if (choix >= 1 && choix <= n + 1) {
    p->keyboardChannel = choix == 1 ? -1 : canaux[choix - 2];
    // The lit keys belong to the channel just left, and their note-offs would now be filtered out,
    // so they are cleared before the redraw.
    RazClavierPlayer(p);
    RefaitClavierPlayer(p);
  }
  return true;
}

bool ClicClavierPlayer(PlayerInstance* p, Point where) {
  if (p == nullptr || !p->keyboardShown) return false;
  const Rect s = RectClavier(p);
  if (!PtInRect(where, &s)) return false;
  if (ClicChoixCanal(p, where)) return true;
  const Rect poignee = RectPoigneeClavier(p);
  if (PtInRect(where, &poignee)) {
    const int16_t depart = gClv.hauteur;
    Point souris = where;
    while (Button()) {
      Point m{};
      GetMouse(&m);
      if (m.v != souris.v) {
        souris = m;
        // Measured from the height and point at the press, so steps do not add up errors. Pressing
        // at 400 with height 128 and moving up to 380 asks for 148.
        SetHauteurClavierPlayer(p, depart + where.v - m.v);
        LiberePagesPlayer(p);
        PlugInRedraw(p);
      }
      uint32_t fin = 0;
      // Waits one tick between polls, so the drag does not spin the processor.
      Delay(1, &fin);
    }
    return true;
  }
  for (int16_t f = 0; f < 4; ++f) {
    const Rect r = RectFlecheClavier(p, f);
    // The arrows' rectangles overlap slightly; the first match in index order takes the click.
    if (!PtInRect(where, &r)) continue;
    if (f == 0 && p->keyboardOctaves <= 8) ++p->keyboardOctaves;
    if (f == 1 && p->keyboardOctaves > 1) --p->keyboardOctaves;
    if (f == 2 && p->keyboardFirstOctave <= 5) ++p->keyboardFirstOctave;
    if (f == 3 && p->keyboardFirstOctave > 1) --p->keyboardFirstOctave;
    // Key numbers count from the first octave, so slots filled under the old setting would light
    // the wrong keys. This also runs when the arrow was at its limit and changed nothing.
    RazClavierPlayer(p);
    RefaitClavierPlayer(p);
    return true;
  }
  return false;
}
