// The compact mixer ("Mixage", 6008): one 13-pixel row per mixer staff of the front score
// (name, volume and pan knobs, two 16-LED meters), a header with the measure played and the
// general-volume bar.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Shows and edits the volume and pan of the front score's mixer staves and animates their level
// meters. DisposeMixage builds the rows in gMixage from the document and sizes the window; the
// refresh callback then compares that state with the present one and redraws what differs. Clicks,
// drags and the wheel find a row through LigneMixageSousPoint, write the new value, then redraw
// the affected knobs and notify the other mixer views. The drawing helpers paint in the current
// port, so their callers set it to the palette's window and restore it afterwards.
constexpr int16_t kLargeur = 178;
// RectsLigneMixage also writes this height as 13 in its rectangles, so the two have to change
// together.
constexpr int16_t kHauteurLigne = 13;
// LEDs are 3 pixels apart, so the sixteenth starts 45 pixels from the first: the left meter
// reaches down to x 77, just clear of the pan knob's edge at 74, and the right one ends at 175 of
// 178.
constexpr int16_t kLeds = 16;

// portees, vumetres and ledsDessinees run in parallel, one entry per row, and lignes is their
// common length. DisposeMixage replaces them together; changing one alone would break the row
// indexing.
struct EtatMixage {
  DialogPtr fenetre = nullptr;
  DocumentPartition* doc = nullptr;
  // The staff count of the whole score, including staves the mixer does not show; -1 stands for no
  // document or no score.
  int16_t portesVues = -1;
  int16_t lignes = 0;
  int16_t hauteurEntete = 14;
  // The general volume as last painted. The value -1 lies outside the 0 to 127 this palette
  // writes, so it marks the bar as not drawn.
  int16_t volumeDessine = -1;
  // The 1-based measure in the counter; 0 means the counter has been blanked, and -1 that its
  // content is unknown and must be drawn or erased.
  int16_t mesureMontree = -1;
  Rect compteur{};
  std::vector<PorteeHandle> portees;
  std::vector<VumetresMixage> vumetres;
  // The lit LEDs of each row's two meters as they stand in the window; -1 not drawn.
  std::vector<std::array<int16_t, 2>> ledsDessinees;
  // The wheel handler's reference, kept so that FermeMixage can detach it; null when the
  // installation failed.
  void* molette = nullptr;
};
EtatMixage gMixage;
void ResetMixage() { gMixage = EtatMixage{}; }
[[maybe_unused]] const bool kMixageReset = RegisterStateReset(StateLayer::kUpper, ResetMixage);

int16_t Borne127(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 127)); }

// The staff's own copy is in force: an audio-track staff, or a sung one while singing is on.
bool CopieEnVigueur(PorteeHandle staff) {
  return (*staff)->kind == 10 || ((*staff)->sung != 0 && ReglagesGeneraux().VocalithActivate != 0);
}

PartitionHandle ScoreMontre() { return gMixage.doc != nullptr ? gMixage.doc->currentScore : nullptr; }

// Returning -1 without a score keeps that case distinct from a score that has no staves, which
// gives 0.
int16_t NbPortees(DocumentPartition* doc) {
  return doc != nullptr && doc->currentScore != nullptr ? (*doc->currentScore)->staffCount : -1;
}

Rect ItemRect(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  return r;
}

void CouleurFond() {
  const RGBColor gris{20000, 20000, 20000};
  RGBForeColor(&gris);
}

// Rounding to a position and back makes nearby values look the same: 64 gives position 17, which
// is passed on as 61. The background is painted first to erase the knob's former picture.
void DessineKnobLigne(const Rect* k, int16_t valeur) {
  CouleurFond();
  PaintRect(k);
  // The knob shows one of 36 positions.
  const int32_t image = valeur * 35 / 127;
  DessineImageRotatif(k, image * 127 / 35, 0, 127, true);
}

// The LEDs of a row's meters: only those whose state changed since they were last drawn
// (all of them when tout is set or they were never drawn).
void DessineLeds(DialogPtr d, int16_t ligne, const int16_t allumees[2], bool tout) {
  if (ligne < 0 || ligne >= static_cast<int16_t>(gMixage.ledsDessinees.size())) return;
  // A reference, so that the count stored at the end of each pass becomes the starting point of
  // the next drawing.
  std::array<int16_t, 2>& avant = gMixage.ledsDessinees[static_cast<size_t>(ligne)];
  const Rect item = ItemRect(d, 2);
  const LigneMixage l = RectsLigneMixage(&item, ligne);
  for (int16_t m = 0; m < 2; ++m) {
    const int16_t n = std::clamp<int16_t>(allumees[m], 0, kLeds);
    const bool toutes = tout || avant[m] < 0;
    // Only the LEDs between the old and the new count change. Going from 5 lit to 9, the loop
    // colours indexes 5 to 8; going from 9 back to 5, it paints the same four black.
    const int16_t de = toutes ? int16_t{0} : std::min(avant[m], n), a = toutes ? kLeds : std::max(avant[m], n);
    for (int16_t i = de; i < a; ++i) {
      Rect led = m == 0 ? l.gauche : l.droite;
      // The rectangles describe LED 0, nearest the middle; the left meter grows leftwards and the
      // right one rightwards.
      OffsetRect(&led, static_cast<int16_t>(m == 0 ? -3 * i : 3 * i), 0);
      if (i < n) {
        const RGBColor c = CouleurLedMixage(i);
        RGBForeColor(&c);
      } else {
        ForeColor(kBlackColor);
      }
      PaintRect(&led);
    }
    avant[m] = n;
  }
  ForeColor(kBlackColor);
}

// Draws only when the meter model reports movement, since allumees is not filled in otherwise.
void DessineVumetresLigne(DialogPtr d, int16_t ligne, const int32_t niveaux[4]) {
  if (ligne < 0 || ligne >= static_cast<int16_t>(gMixage.vumetres.size())) return;
  int16_t allumees[2] = {0, 0};
  if (MetAJourVumetresMixage(&gMixage.vumetres[static_cast<size_t>(ligne)], niveaux, static_cast<int32_t>(TickCount()),
                             allumees))
    DessineLeds(d, ligne, allumees, false);
}

// Repaints a whole row, background first. The row must exist in gMixage, so it is called after
// DisposeMixage has filled the lists.
void DessineLigne(DialogPtr d, int16_t ligne) {
  if (ligne < 0 || ligne >= gMixage.lignes) return;
  PorteeHandle staff = gMixage.portees[static_cast<size_t>(ligne)];
  const Rect item = ItemRect(d, 2);
  const LigneMixage l = RectsLigneMixage(&item, ligne);
  const Rect rangee{l.nom.top, item.left, l.nom.bottom, item.right};
  CouleurFond();
  PaintRect(&rangee);
  char nom[256] = "";
  CopieNomPortee(staff, nom);
  // Control characters become spaces so that the name stays on one line. The cast to unsigned
  // matters: accented bytes above 127 could otherwise compare as negative and be blanked.
  for (char* q = nom; *q != 0; ++q)
    if (static_cast<unsigned char>(*q) < 32) *q = ' ';
  RgnHandle ancien = NewRgn();
  GetClip(ancien);
  // A long name is cut at its 48-pixel cell and cannot run over the knobs.
  ClipRect(&l.nom);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  ForeColor(kWhiteColor);
  MoveToDrawCString(l.nom.left, static_cast<int16_t>(l.nom.top + 10), nom);
  SetClip(ancien);
  DisposeRgn(ancien);
  ForeColor(kBlackColor);
  DessineKnobLigne(&l.volume, ValeurKnobMixage(staff, kMixageVolume));
  DessineKnobLigne(&l.pan, ValeurKnobMixage(staff, kMixagePan));
  // The meters again from their stored levels.
  const VumetresMixage& vu = gMixage.vumetres[static_cast<size_t>(ligne)];
  // The background has just covered the LEDs, so all sixteen are drawn again whatever was
  // recorded. The levels are read as stored and do not fall here.
  const int16_t allumees[2] = {LedsAllumeesMixage(vu.niveaux[0]), LedsAllumeesMixage(vu.niveaux[1])};
  DessineLeds(d, ligne, allumees, true);
}

// Paints the whole bar black and then the green part. With no document it stays black and
// volumeDessine goes back to -1.
void DessineBarreVolume(DialogPtr d) {
  const Rect item = ItemRect(d, 2);
  const Rect barre = BarreVolumeMixage(&item);
  ForeColor(kBlackColor);
  PaintRect(&barre);
  if (gMixage.doc == nullptr) {
    gMixage.volumeDessine = -1;
    return;
  }
  const int16_t v = GetVolumeGeneral(gMixage.doc);
  // Dividing by 128 leaves the end dark: on a bar 170 pixels wide, volume 64 fills 85 pixels and
  // 127 fills 168.
  const Rect plein{barre.top, barre.left, barre.bottom, static_cast<int16_t>(barre.left + (barre.right - barre.left) * v / 128)};
  const RGBColor vert{0, 0xe000, 0};
  RGBForeColor(&vert);
  PaintRect(&plein);
  ForeColor(kBlackColor);
  gMixage.volumeDessine = v;
}

void EffaceCompteur() {
  CouleurFond();
  PaintRect(&gMixage.compteur);
  ForeColor(kBlackColor);
}

// Converts the playback position to score time and then to a measure number. Returning early when
// the measure is unchanged avoids repainting the counter at each refresh.
void AfficheMesureMixage(DialogPtr d) {
  PartitionHandle score = ScoreMontre();
  if (d == nullptr || score == nullptr) return;
  const int32_t t = MapTemps(score, GetPositionLecture());
  // The measure index starts at 0 and the display at 1; a negative index is shown as measure 1.
  const int16_t m = static_cast<int16_t>(std::max(0, GetMesureAtTemps(score, t)) + 1);
  if (m == gMixage.mesureMontree) return;
  gMixage.mesureMontree = m;
  char texte[32];
  TexteCompteurMixage(m, (*score)->measureCount, texte, sizeof texte);
  EffaceCompteur();
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  const RGBColor vert{0, 0xffff, 0x8000};
  RGBForeColor(&vert);
  const Rect& r = gMixage.compteur;
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(texte)) / 2), static_cast<int16_t>(r.bottom - 3), texte);
  ForeColor(kBlackColor);
}

// Erases the counter once and then remembers 0, so repeated calls while playback is stopped paint
// nothing.
void EffaceMesureMixage() {
  if (gMixage.mesureMontree != 0) EffaceCompteur();
  gMixage.mesureMontree = 0;
}

void DessineEntete(DialogPtr d) {
  const Rect r = ItemRect(d, 3);
  CouleurFond();
  PaintRect(&r);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  ForeColor(kWhiteColor);
  const int16_t y = static_cast<int16_t>(r.bottom - 2);
  MoveToDrawCString(static_cast<int16_t>(r.left + 44), y, "V");
  MoveToDrawCString(static_cast<int16_t>(r.left + 62), y, "P");
  MoveToDrawCString(static_cast<int16_t>(r.left + 82), y, "L");
  MoveToDrawCString(static_cast<int16_t>(r.left + 166), y, "R");
  ForeColor(kBlackColor);
  // The header background has just wiped the counter. Setting the stored measure to -1 gets past
  // the early return in AfficheMesureMixage; when no measure was shown, the former 0 or -1 is put
  // back.
  const int16_t m = gMixage.mesureMontree;
  gMixage.mesureMontree = -1;
  if (m > 0) AfficheMesureMixage(d);
  else gMixage.mesureMontree = m;
}

void DessineLignes(DialogPtr d) {
  const Rect item = ItemRect(d, 2);
  if (gMixage.doc != nullptr) {
    // The bottom 16 pixels are kept for the volume bar; they are painted first, and the bar goes
    // on top at the end.
    const Rect bande{static_cast<int16_t>(item.bottom - 16), item.left, item.bottom, item.right};
    CouleurFond();
    PaintRect(&bande);
    for (int16_t r = 0; r < gMixage.lignes; ++r) DessineLigne(d, r);
    // Below the rows and above the bar.
    const Rect reste{static_cast<int16_t>(item.top + kHauteurLigne * gMixage.lignes), item.left,
                     static_cast<int16_t>(item.bottom - 16), item.right};
    if (reste.bottom > reste.top) {
      CouleurFond();
      PaintRect(&reste);
    }
  } else {
    CouleurFond();
    PaintRect(&item);
  }
  ForeColor(kBlackColor);
  gMixage.volumeDessine = -1;
  DessineBarreVolume(d);
}

void DessineItemsMixage(DialogPtr d, int16_t item) {
  if (item == 2) DessineLignes(d);
  if (item == 3) DessineEntete(d);
}

// The mixer staves of the document's current score in staff order.
std::vector<PorteeHandle> PorteesMixage(DocumentPartition* doc) {
  std::vector<PorteeHandle> out;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score != nullptr)
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle p = (*score)->staves[i];
      if (p != nullptr && EstPorteeDansMixeur(p)) out.push_back(p);
    }
  return out;
}

// Binds the palette to doc, which may be null, and rebuilds the rows with meters at rest. Given a
// window, it also fits the window to the row count and invalidates it. Anything that holds a row
// number or a staff taken from portees must fetch it again afterwards.
void DisposeMixage(DocumentPartition* doc, DialogPtr d) {
  gMixage.volumeDessine = -1;
  gMixage.doc = doc;
  gMixage.portees = PorteesMixage(doc);
  gMixage.portesVues = NbPortees(doc);
  gMixage.lignes = static_cast<int16_t>(gMixage.portees.size());
  gMixage.vumetres.assign(gMixage.portees.size(), VumetresMixage{});
  // Marks the LEDs as not drawn, so that the first drawing paints all of them even when the count
  // is 0.
  gMixage.ledsDessinees.assign(gMixage.portees.size(), std::array<int16_t, 2>{-1, -1});
  if (d == nullptr) return;
  const bool titre = IsItemVisible(d, 1);
  const DispositionMixage place = CalculeDispositionMixage(gMixage.lignes, gMixage.hauteurEntete, titre);
  WindowPtr w = &d->window;
  const Rect& port = w->port.portRect;
  if (port.right - port.left != place.largeur || port.bottom - port.top != place.hauteur) {
    const Rect items[4] = {Rect{}, place.titre, place.lignes, place.entete};
    for (int16_t i = 1; i <= 3 && i <= CountDialogItems(d); ++i) {
      // Without a title the computed title rectangle is empty, so item 1 keeps the one it has.
      if (i == 1 && !titre) continue;
      int16_t kind = 0;
      Handle h = nullptr;
      Rect ancien{};
      GetDialogItem(d, i, &kind, &h, &ancien);
      SetDialogItem(d, i, kind, h, &items[i]);
    }
    IxelSizeWindow(w, place.largeur, place.hauteur, true);
    Rect contenu{};
    GetWindowContentRect(w, &contenu);
    Rect ecran{};
    EcranDuPoint(&contenu, &ecran);
    // A window that grew past the edge of its screen, or lies partly outside it, is moved near the
    // top right; one that still fits stays where the user put it.
    if (!(contenu.left >= ecran.left && contenu.top >= ecran.top && contenu.right <= ecran.right && contenu.bottom <= ecran.bottom))
      IxelMoveWindow(w, static_cast<int16_t>(ecran.right - kLargeur), static_cast<int16_t>(ecran.top + 20), false);
    // The palette record must follow the new size and place, so the rectangle is read back from
    // the window after both changes.
    if (PaletteRecord* p = GetPaletteDeFenetre(w)) GetWindowContentRect(w, &p->Position);
  }
  const Rect entete = ItemRect(d, 3);
  // Computed again because the header item may have moved. The counter takes 43 pixels and ends
  // just before the V label, drawn at 44.
  gMixage.compteur = Rect{entete.top, entete.left, entete.bottom, static_cast<int16_t>(entete.left + 43)};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&w->port);
  InvalRect(&w->port.portRect);
  SetPort(saved);
}

// The shown staves are those of the score now (the staves may be replaced with the same
// count); else the mixer is laid out again and redrawn. True when it was.
bool VerifiePortees(DialogPtr d) {
  if (gMixage.doc == nullptr || d == nullptr) return false;
  // The count is the quick test; comparing the handles also catches staves replaced one for one,
  // or a staff that entered or left the mixer. Clicks and the wheel go through this first so that
  // a row does not act on a former staff.
  if (NbPortees(gMixage.doc) == gMixage.portesVues && PorteesMixage(gMixage.doc) == gMixage.portees) return false;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DisposeMixage(gMixage.doc, d);
  DessineLignes(d);
  SetPort(saved);
  return true;
}

// The meters of every row follow their staves' levels while the score plays, else fall.
void RafraichitNiveaux(DialogPtr d) {
  PartitionHandle score = ScoreMontre();
  if (score == nullptr) return;
  // A score without staves has no meters to move, so only the measure counter is kept up to date.
  if ((*score)->staffCount == 0) {
    if (GetPartitionJouee() == score) AfficheMesureMixage(d);
    else EffaceMesureMixage();
    return;
  }
  const bool joue = GetPartitionJouee() == score;
  for (int16_t r = 0; r < gMixage.lignes; ++r) {
    // Zeros are the target for a score that is not playing, so its meters sink gradually and do
    // not go dark at once.
    int32_t n[4] = {0, 0, 0, 0};
    if (joue) {
      PorteeHandle staff = gMixage.portees[static_cast<size_t>(r)];
      // The MIDI levels stand in when the output gives none for this staff; they fill the first
      // two entries, which are the two that light LEDs.
      if (!GetNiveauxSortie(score, staff, &n[0], &n[1], &n[2], &n[3])) GetNiveauxMidiPortee(staff, &n[0], &n[1]);
    }
    DessineVumetresLigne(d, r, n);
  }
  if (joue) AfficheMesureMixage(d);
  else EffaceMesureMixage();
}

void RafraichitMixage(DialogPtr d) {
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DocumentPartition* devant = GetDocumentDevant();
  // A front document still loading is left alone and the palette keeps its present rows; a later
  // refresh takes it up once loading has ended.
  if (devant != nullptr && devant->loading == 0 && (devant != gMixage.doc || NbPortees(devant) != gMixage.portesVues)) {
    DisposeMixage(devant, d);
    DessineLignes(d);
    DessineEntete(d);
  }
  if (gMixage.doc != nullptr) {
    VerifiePortees(d);
    RafraichitNiveaux(d);
  }
  if (gMixage.doc == nullptr || GetVolumeGeneral(gMixage.doc) != gMixage.volumeDessine) DessineBarreVolume(d);
  SetPort(saved);
}

// Follows a change of front document, including to none, but paints nothing itself: DisposeMixage
// invalidates the window and the redraw comes through the item procedure.
void MetAJourMixage(DialogPtr d) {
  if (d == nullptr) return;
  DocumentPartition* devant = GetDocumentDevant();
  if (devant != nullptr && devant->loading != 0) return;
  if (devant == gMixage.doc && NbPortees(devant) == gMixage.portesVues) return;
  if (devant == nullptr && gMixage.doc == nullptr) return;
  DisposeMixage(devant, d);
  // Treats the counter as blank, so the header is redrawn without the former document's measure
  // until a refresh shows a new one.
  gMixage.mesureMontree = 0;
}

OSStatus MoletteMixage(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr d = static_cast<DialogPtr>(user);
  Point ou{};
  const int32_t delta = LitMoletteDialogue(d, parameters, &ou);
  MoletteMixagePoint(&d->window, ou, delta);
  // Reports the event as not handled even after using it, so the Carbon event chain carries on to
  // the next handler.
  return static_cast<OSStatus>(eventNotHandledErr);
}

const EventTypeSpec kMoletteMixage{kEventClassMouse, kEventMouseWheelMoved};

void OuvreMixage(DialogPtr d) {
  if (d == nullptr) return;
  PrepareImagesRotatifs();
  gMixage.fenetre = d;
  InstalleDessinItemsPalette(d, 2, 3, DessineItemsMixage);
  const Rect entete = ItemRect(d, 3);
  // Read before the layout, which needs it. An empty header item leaves the height already held:
  // 14 at first, or the one kept from the last time the palette was open.
  if (entete.bottom > entete.top) gMixage.hauteurEntete = static_cast<int16_t>(entete.bottom - entete.top);
  gMixage.compteur = Rect{entete.top, entete.left, entete.bottom, static_cast<int16_t>(entete.left + 43)};
  gMixage.mesureMontree = -1;
  EventTargetRef ref = nullptr;
  if (InstallEventHandler(GetWindowEventTarget(&d->window), MoletteMixage, 1, &kMoletteMixage, d, &ref) == noErr)
    gMixage.molette = ref;
  DocumentPartition* devant = GetDocumentDevant();
  // A document that is still loading opens as an empty mixer, and RafraichitMixage fills it in
  // later.
  DisposeMixage(devant != nullptr && devant->loading == 0 ? devant : nullptr, d);
}

// Detaches the wheel handler before the state holding its reference is cleared. The header height
// survives for the next opening; the cleared fenetre makes later calls from other views do
// nothing.
void FermeMixage(DialogPtr) {
  if (gMixage.molette != nullptr)
    RemoveEventTypesFromHandler(static_cast<EventTargetRef>(gMixage.molette), 1, &kMoletteMixage);
  const int16_t entete = gMixage.hauteurEntete;
  gMixage = EtatMixage{};
  gMixage.hauteurEntete = entete;
}

// The value the knob shows, redrawn in every row it stands for.
void RedessineKnobs(PorteeHandle staff, int16_t kind) {
  DialogPtr d = gMixage.fenetre;
  if (d == nullptr || staff == nullptr || kind > kMixagePan) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  const Rect item = ItemRect(d, 2);
  const bool propre = (*staff)->sung != 0 && ReglagesGeneraux().VocalithActivate != 0;
  for (int16_t r = 0; r < gMixage.lignes; ++r) {
    PorteeHandle p = gMixage.portees[static_cast<size_t>(r)];
    if (propre ? p != staff : (p != staff && (*p)->instrumentIndex != (*staff)->instrumentIndex)) continue;
    const LigneMixage l = RectsLigneMixage(&item, r);
    DessineKnobLigne(kind == kMixagePan ? &l.pan : &l.volume, ValeurKnobMixage(p, kind));
  }
  SetPort(saved);
}

// Publishes a value already written: first this palette's knobs, then the mixer strips, then the
// Vocalith side. The knobs read the value back from the staff, so calling this before the write
// would show the old one.
void Signale(PorteeHandle staff, int16_t kind, int16_t value) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : ScoreMontre();
  if (staff != nullptr) RedessineKnobs(staff, kind);
  UpdateMixerStrips(score, staff, kind, value);
  SignaleValeurMixageVocalith(score, staff);
}

// A knob followed while the button is held, with the end stops of the console's knobs.
void SuitKnobMixage(DialogPtr d, const Rect* k, PorteeHandle staff, int16_t kind) {
  int16_t quart = -1;
  int16_t precedente = ValeurKnobMixage(staff, kind);
  // The start point lies outside any real mouse position, so the press itself is evaluated without
  // waiting for a move.
  Point p{}, avant{-32768, -32768};
  while (StillDownWait(&p)) {
    if (p.h == avant.h && p.v == avant.v) {
      // While the mouse rests, the time goes to the other palettes, so that meters and counters
      // keep moving during the drag.
      RedessinePalettes();
      continue;
    }
    avant = p;
    const int16_t v = ValeurKnobSouris(k, p, 45, &quart);
    // Many mouse points give the same value; skipping them avoids marking the staff as modified
    // and notifying the other views for nothing.
    if (v == precedente) continue;
    EcritKnobMixage(staff, kind, v);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    Signale(staff, kind, v);
    SetPort(saved);
    precedente = v;
  }
  ActiveDocument(gMixage.doc, staff);
}

void SuitBarreVolume(DialogPtr d) {
  const Rect item = ItemRect(d, 2);
  const Rect barre = BarreVolumeMixage(&item);
  // At least 1, because it divides the mouse offset below.
  const int16_t largeur = static_cast<int16_t>(std::max(1, barre.right - barre.left));
  Point p{};
  while (StillDownWait(&p)) {
    RedessinePalettes();
    // Tested again at each turn, since the palette redraw just before may have changed the
    // document shown.
    if (gMixage.doc == nullptr) return;
    // On a bar 170 pixels wide, an offset of 85 gives 64. Points left of the bar come out negative
    // and become 0; those at or past its right end give 128 or more and become 127.
    const int16_t v = Borne127((p.h - barre.left) * 128 / largeur);
    if (v == GetVolumeGeneral(gMixage.doc)) continue;
    AppliqueVolumeBouton(gMixage.doc, v);
    UpdateMixerStrips(ScoreMontre(), nullptr, kMixageVolume, v);
    ActiveDocument(gMixage.doc, nullptr);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    DessineBarreVolume(d);
    SetPort(saved);
  }
}

// Brings the rows up to date, then acts on what lies under the mouse: a knob is followed, the
// volume bar is dragged, and any other place moves the palette window.
void ClicMixage(DialogPtr d, int16_t) {
  if (d == nullptr) return;
  VerifiePortees(d);
  Point souris{};
  GetMouse(&souris);
  PorteeHandle staff = nullptr;
  const int16_t ligne = LigneMixageSousPoint(&d->window, souris, &staff);
  if (ligne >= 0) {
    const Rect item = ItemRect(d, 2);
    const LigneMixage l = RectsLigneMixage(&item, ligne);
    if (PtInRect(souris, &l.volume)) {
      SuitKnobMixage(d, &l.volume, staff, kMixageVolume);
    } else if (PtInRect(souris, &l.pan)) {
      SuitKnobMixage(d, &l.pan, staff, kMixagePan);
    } else if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) {
      DeplacePalette(p);
    }
    return;
  }
  const Rect item = ItemRect(d, 2);
  const Rect barre = BarreVolumeMixage(&item);
  if (gMixage.doc != nullptr && PtInRect(souris, &barre)) {
    SuitBarreVolume(d);
    return;
  }
  if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DeplacePalette(p);
}

void AideMixage(DialogPtr d, int16_t) {
  if (d == nullptr) return;
  Point souris{};
  GetMouse(&souris);
  PorteeHandle staff = nullptr;
  const int16_t ligne = LigneMixageSousPoint(&d->window, souris, &staff);
  // Help 70 covers everything outside the rows; inside one, 71 is the volume knob, 72 the pan knob
  // and 73 the rest.
  if (ligne < 0) {
    AfficheAideItem(70);
    return;
  }
  const Rect item = ItemRect(d, 2);
  const LigneMixage l = RectsLigneMixage(&item, ligne);
  AfficheAideItem(PtInRect(souris, &l.volume) ? 71 : PtInRect(souris, &l.pan) ? 72 : 73);
}

int16_t SurvolMixage(DialogPtr d, int16_t, Point souris) {
  if (d == nullptr) return 0;
  // Goes from the last item to the first, so where items overlap the higher number wins; 0 means
  // no item.
  for (int16_t i = CountDialogItems(d); i >= 1; --i) {
    const Rect r = ItemRect(d, i);
    if (PtInRect(souris, &r)) return i;
  }
  return 0;
}

}  // namespace

void InstallePaletteMixage() {
  PaletteRecord* p = CreePalette(kPalMixage, "Mixage", 0, 0, 0, 0, 0, OuvreMixage, RafraichitMixage, FermeMixage,
                                 MetAJourMixage, ClicMixage, AideMixage, nullptr, nullptr, nullptr, nullptr);
  // The hover procedure is not among the arguments of CreePalette and is set on the record,
  // provided one was returned.
  if (p != nullptr) p->ProcSurvol = SurvolMixage;
}

// With 4 rows, a header of 14 and a title, the height is 52 + 14 + 26 + 10 = 102: rows from 24 to
// 76, 10 free pixels, then the 16-pixel band of the volume bar. Without the title it is 82 and the
// band follows the rows directly. A negative row count is taken as 0.
DispositionMixage CalculeDispositionMixage(int16_t rows, int16_t header, bool title) {
  DispositionMixage m{};
  rows = std::max<int16_t>(rows, 0);
  m.largeur = kLargeur;
  m.hauteur = static_cast<int16_t>(kHauteurLigne * rows + header + 26 - (title ? 0 : 10));
  const int16_t haut = title ? int16_t{10} : int16_t{0};
  if (title) {
    m.titre = Rect{0, 0, 10, kLargeur};
    m.hauteur = static_cast<int16_t>(m.hauteur + 10);
  }
  m.entete = Rect{haut, 0, static_cast<int16_t>(haut + header), kLargeur};
  m.lignes = Rect{static_cast<int16_t>(haut + header), 0, m.hauteur, kLargeur};
  return m;
}

LigneMixage RectsLigneMixage(const Rect* item, int16_t row) {
  const int16_t x = item->left, y = static_cast<int16_t>(item->top + kHauteurLigne * row);
  // Takes left, top, right, bottom and reorders them for Rect, whose fields run top, left, bottom,
  // right.
  auto R = [](int a, int b, int c, int d) {
    return Rect{static_cast<int16_t>(b), static_cast<int16_t>(a), static_cast<int16_t>(d), static_cast<int16_t>(c)};
  };
  LigneMixage l{};
  l.nom = R(x, y, x + 48, y + 13);
  l.volume = R(x + 48, y, x + 61, y + 13);
  l.pan = R(x + 61, y, x + 74, y + 13);
  // This and the next rectangle are LED 0 of each meter; DessineLeds shifts them to reach the
  // others.
  l.gauche = R(x + 122, y + 1, x + 124, y + 12);
  l.droite = R(x + 128, y + 1, x + 130, y + 12);
  return l;
}

Rect BarreVolumeMixage(const Rect* item) {
  return Rect{static_cast<int16_t>(item->bottom - 8), static_cast<int16_t>(item->left + 4), static_cast<int16_t>(item->bottom - 4),
              static_cast<int16_t>(item->right - 4)};
}

// Red grows by 5000 per LED, from pure green at 0 to yellow at 12, where it reaches 60000; then
// green drops in three steps towards red at 15. Higher indexes keep the last colour.
RGBColor CouleurLedMixage(int16_t i) {
  if (i <= 12) return RGBColor{static_cast<uint16_t>(std::min(5000 * i, 60000)), 65535, 0};
  const uint16_t verts[3] = {45535, 25535, 5535};
  return RGBColor{60000, verts[std::clamp(i - 13, 0, 2)], 0};
}

// Level 15 lights none, 16 lights one, 128 lights eight and 241 or more lights all sixteen.
int16_t LedsAllumeesMixage(int32_t level) { return static_cast<int16_t>(std::clamp(level * kLeds / 241, 0, static_cast<int32_t>(kLeds))); }

void DessineVumetresMixage(WindowPtr window, int16_t row, int32_t level1, int32_t level2, int32_t level3, int32_t level4) {
  // Calls for another window, or made while the palette is closed, are ignored; the row number is
  // checked further down.
  if (gMixage.fenetre == nullptr || window != &gMixage.fenetre->window) return;
  const int32_t niveaux[4] = {level1, level2, level3, level4};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  DessineVumetresLigne(gMixage.fenetre, row, niveaux);
  SetPort(saved);
}

// Rises at once and falls by 4 per tick. A stored level of 200 with a target of 0 is 188 after 3
// ticks, taking the meter from 13 LEDs to 12. The result is false, with allumees untouched, when
// the four levels already equal their targets.
bool MetAJourVumetresMixage(VumetresMixage* m, const int32_t niveaux[4], int32_t now, int16_t allumees[2]) {
  bool pareil = true;
  for (int k = 0; k < 4; ++k) pareil = pareil && niveaux[k] == m->niveaux[k];
  if (pareil) {
    // The time is noted even at rest; otherwise the next fall would count the whole idle period
    // and drop in one step.
    m->tick = now;
    return false;
  }
  // If the clock has gone back, one tick is assumed, which keeps the fall positive.
  if (now < m->tick) m->tick = now - 1;
  const int64_t chute = 4 * static_cast<int64_t>(now - m->tick);
  for (int k = 0; k < 4; ++k) {
    const int32_t v = niveaux[k];
    // The larger of the two stops the fall at the target. The 64-bit difference keeps a very long
    // gap from overflowing.
    if (v < m->niveaux[k]) m->niveaux[k] = static_cast<int16_t>(std::max<int64_t>(v, m->niveaux[k] - chute));
    else m->niveaux[k] = static_cast<int16_t>(std::min<int32_t>(v, 32767));
  }
  for (int k = 0; k < 2; ++k) allumees[k] = LedsAllumeesMixage(m->niveaux[k]);
  m->tick = now;
  return true;
}

// Reads the staff's own copy when that is in force, else the instrument. A missing setting gives
// the defaults: 64, the centre, for pan and 127 for volume. With no staff or no instrument table
// the result is 64 for either knob.
int16_t ValeurKnobMixage(PorteeHandle staff, int16_t kind) {
  if (staff == nullptr) return 64;
  PartitionHandle score = (*staff)->score;
  if (score != nullptr && (*score)->instruments == nullptr) return 64;
  if (CopieEnVigueur(staff)) return Borne127(kind == kMixagePan ? (*staff)->pan : (*staff)->volume);
  const InstrumentRecord* i = InstrumentMixePortee(staff);
  if (kind == kMixagePan) return i != nullptr && i->IsPanning ? Borne127(i->Panning) : int16_t{64};
  return i != nullptr && i->IsVolume ? Borne127(i->Volume) : int16_t{127};
}

// Writes the instrument and the staff's own copy alike, so the knob shows the same value whichever
// of them ValeurKnobMixage reads, also after singing is switched on or off.
void EcritKnobMixage(PorteeHandle staff, int16_t kind, int16_t value) {
  if (staff == nullptr || kind > kMixagePan) return;
  value = Borne127(value);
  EcritMixageInstrument(InstrumentMixePortee(staff), kind, value);
  if (kind == kMixageVolume) (*staff)->volume = value;
  else (*staff)->pan = value;
  MarquePorteeModifiee(staff);
}

int16_t LigneMixageSousPoint(WindowPtr window, Point p, PorteeHandle* staff) {
  // Cleared first, so the caller never keeps a stale staff when the result is -1.
  if (staff != nullptr) *staff = nullptr;
  if (gMixage.fenetre == nullptr || window != &gMixage.fenetre->window) return -1;
  const Rect item = ItemRect(gMixage.fenetre, 2);
  // Points above the rows must be refused here: an offset of -5 divided by 13 truncates to 0 and
  // would pass for the first row.
  if (p.h < item.left || p.h >= item.right || p.v < item.top) return -1;
  const int16_t r = static_cast<int16_t>((p.v - item.top) / kHauteurLigne);
  if (r >= gMixage.lignes) return -1;
  if (staff != nullptr) *staff = gMixage.portees[static_cast<size_t>(r)];
  return r;
}

// Over a knob the wheel changes that staff, outside the rows it changes the general volume, and
// over another part of a row it does nothing and returns false.
bool MoletteMixagePoint(WindowPtr window, Point local, int32_t delta) {
  if (delta == 0 || gMixage.doc == nullptr || gMixage.fenetre == nullptr || window != &gMixage.fenetre->window) return false;
  VerifiePortees(gMixage.fenetre);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  PorteeHandle staff = nullptr;
  const int16_t ligne = LigneMixageSousPoint(window, local, &staff);
  bool pris = false;
  if (ligne < 0) {
    AppliqueVolumeBouton(gMixage.doc, Borne127(GetVolumeGeneral(gMixage.doc) + delta));
    SignaleValeurMixageVocalith(ScoreMontre(), nullptr);
    ActiveDocument(gMixage.doc, nullptr);
    DessineBarreVolume(gMixage.fenetre);
    pris = true;
  } else {
    const Rect item = ItemRect(gMixage.fenetre, 2);
    const LigneMixage l = RectsLigneMixage(&item, ligne);
    const int16_t kind = PtInRect(local, &l.volume) ? kMixageVolume : PtInRect(local, &l.pan) ? kMixagePan : int16_t{-1};
    if (kind >= 0) {
      if (InstrumentRecord* i = InstrumentMixePortee(staff))
        EcritMixageInstrument(i, kind, Borne127((kind == kMixageVolume ? i->Volume : i->Panning) + delta));
      int16_t& propre = kind == kMixageVolume ? (*staff)->volume : (*staff)->pan;
      propre = Borne127(propre + delta);
      MarquePorteeModifiee(staff);
      Signale(staff, kind, propre);
      ActiveDocument(gMixage.doc, staff);
      pris = true;
    }
  }
  SetPort(saved);
  return pris;
}

void TexteCompteurMixage(int32_t mesure, int32_t total, char* out, int32_t size) {
  // A size of 0 or less leaves out untouched; a text that is too long is cut and still terminated.
  // Measure 12 of 96 reads 12/96.
  if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%d/%d", static_cast<int>(mesure), static_cast<int>(total));
}

// Ignores scores other than the one shown. The value argument is unused, because the knob is drawn
// from what the staff or its instrument holds.
void RedessineKnobMixage(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t) {
  if (score == nullptr || score != ScoreMontre()) return;
  RedessineKnobs(staff, kind);
}

void RedessineKnobMixageSiOuvert(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value) {
  if (IsPaletteOuverte(kPalMixage) && gMixage.fenetre != nullptr) RedessineKnobMixage(score, staff, kind, value);
}

DocumentPartition* GetDocumentMixage() { return gMixage.doc; }
int16_t GetLignesMixage() { return gMixage.lignes; }
// May be 0 or -1 when no measure is on display, so test for a positive number before using it as a
// measure.
int16_t GetMesureMontreeMixage() { return gMixage.mesureMontree; }
