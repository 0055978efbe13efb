// The linear view: every staff stacked in one band, the music running left to right, scrolled
// by the player's bars and, while playing, kept under a green bar in the middle of the area.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/DessinLiaisons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/DessinPortees.h"
#include "player/EmbeddedPlayer.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// One state for the whole view, outside PlayerInstance. The zoom of 0 and the time of -1 match no
// real value, so the first drawing sets the zoom and the first follow step draws.
struct EtatVueLineaire {
  float zoomApplique = 0.0f;   // the zoom last given to the score
  int32_t tempsSuivi = -1;     // the time of the last follow step
  PortRecord* offscreen = nullptr;
  Rect rectOffscreen{};
};
EtatVueLineaire gLin;
// Stays across resets: a hook the jukebox installs while its window is open.
void (*gLinRappelJukebox)() = nullptr;

void RazVueLineaire() {
  // The port must go before the state is overwritten, or its only pointer would be lost.
  if (gLin.offscreen != nullptr) DisposePort(gLin.offscreen);
  gLin = EtatVueLineaire{};
}
// The constant exists only so that its initialisation registers the reset at program start.
[[maybe_unused]] const bool kLinEnregistre = RegisterStateReset(StateLayer::kUpper, RazVueLineaire);

int32_t LargeurLin(const Rect& r) { return r.right - r.left; }
int32_t HauteurLin(const Rect& r) { return r.bottom - r.top; }

// Rect holds 16-bit coordinates, and a long score runs past them. A plain cast would turn 40000
// into -25536; this gives 32000.
int16_t L16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32000, 32000)); }

PartitionHandle ScoreLineaire(const PlayerInstance* p) {
  return p != nullptr && p->document != nullptr ? p->document->currentScore : nullptr;
}

void RemplitRGB(const Rect& r, uint32_t rgb) {
  RGBForeColor24(rgb);
  PaintRect(&r);
  ForeColor(kBlackColor);
}

// Every staff from t0 to t1, stacked from y; a multi-staff group draws over its first staff.
void DessinePorteesLineaires(PartitionHandle score, const Rect& area, int32_t origineX, int32_t y, int32_t t0, int32_t t1,
                             uint8_t plusieurs) {
  // P is the head of the group being drawn, null between groups. L is the group's staff of role 2,
  // kept back so that ferme draws it last, over the others.
  PorteeHandle P = nullptr, L = nullptr;
  auto place = [&](PorteeHandle s, int32_t haut, int32_t bas) {
    (*s)->frame = Rect{L16(haut), L16(origineX), L16(bas), area.right};
  };
  // Ends the open group: draws X over it, moves y down once by the head's height and clears both
  // pointers. A group of three staves whose head is 60 high therefore takes y from 100 to 160, not
  // to 280.
  auto ferme = [&](PorteeHandle X) {
    if (GetPartStaffRecord(X) != nullptr && GetPartStaffRecord(P) == nullptr)
      DessinePorteeSansSymboles(X, &area, t0, t1, 0, 1, 1, 1, plusieurs);
    DessinePorteePage(X, &area, t0, t1, 0, 1, 1, 1);
    y += (*P)->hauteurPortee;
    P = L = nullptr;
  };
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr) continue;
    const int32_t h = (*s)->hauteurPortee;
    const bool joint = (*s)->joinToNext != 0;
    if (!(*s)->shown || (*s)->hidden || (*s)->kind == 4) {
      // A staff that is not shown gets a frame of no height and leaves y alone, so it takes no
      // room in the band.
      place(s, y, y);
      continue;
    }
    if (P == nullptr) {
      // A staff outside the area is skipped but must still count in the stacking. y moves only
      // when the staff is not joined to the next, since joined staves share one height.
      if (y + h < area.top || y >= area.bottom) {
        place(s, y, y);
        if (!joint) y += h;
        continue;
      }
      place(s, y, y + h);
      CalculeLiensGroupePortee(s);
      const int32_t role = (*s)->groupRole;
      if (role == 0) {
        DessinePortee(s, &area, t0, t1, 0, 1, 1, 1, plusieurs);
        y += h;
      } else if (role == 2) {
        // A head that is itself of role 2 is drawn without symbols now and fully by ferme, once
        // the other members are down.
        DessinePorteeSansSymboles(s, &area, t0, t1, 0, 1, 1, 1, plusieurs);
        P = L = s;
      } else {
        DessinePortee(s, &area, t0, t1, 0, 1, 1, 1, plusieurs);
        P = s;
      }
      if (P != nullptr && !joint) {
        // A group head not joined to the next closes at once.
        if (L != nullptr) ferme(L);
        else y += h, P = nullptr;
      }
      continue;
    }
    CopieMetriquesPortee(P, s);
    if ((*s)->groupRole == 2 && L == nullptr) {
      L = s;
      if (!joint) ferme(s);
      continue;
    }
    TablatureRecord** tl = L != nullptr ? GetPartStaffRecord(L) : nullptr;
    // When the kept-back staff is of kind 7 with this flag bit clear, the remaining members are
    // not drawn; the last one only closes the group.
    if (tl != nullptr && (*L)->kind == 7 && ((*tl)->flags & 2) == 0) {
      if (!joint) ferme(L);
      continue;
    }
    if (GetPartStaffRecord(s) != nullptr && GetPartStaffRecord(P) == nullptr)
      DessinePorteeSansSymboles(s, &area, t0, t1, 0, 1, 1, 1, plusieurs);
    DessinePorteePage(s, &area, t0, t1, 0, 1, 1, 1);
    if (joint) continue;
    if (L != nullptr) {
      ferme(L);
    } else {
      y += (*P)->hauteurPortee;
      P = nullptr;
    }
  }
}

}  // namespace

void BasculeVueLineaire(PlayerInstance* p) {
  if (p == nullptr) return;
  // Clearing the ready flag makes the next drawing set the view mode and measure the content
  // again. The scroll goes back to 0 because an offset in the pages means nothing in the band.
  p->linearViewReady = 0;
  p->linearView ^= 1;
  if (!p->linearView && ScoreLineaire(p) != nullptr) SetVueMode(ScoreLineaire(p), 2);
  p->scrollH = p->scrollV = 0;
  MajBornesDefilement(p, true);
  LiberePagesPlayer(p);
  RedessinePlayer(p);
  // The band or the pages took the whole area: the host draws what it puts over it again.
  SetPlayerNeedsRedraw();
}

// Measures the whole band and derives the scroll limits from it. It depends on the current zoom
// and view mode, so it is run again after either changes.
void CalculeEtendueLineaire(PlayerInstance* p) {
  PartitionHandle score = ScoreLineaire(p);
  if (score == nullptr) return;
  int32_t hauteur = 0;
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // Only a staff not joined to the next adds its height, so a group counts once, through its
    // last staff.
    if (s != nullptr && (*s)->shown && !(*s)->hidden && (*s)->joinToNext == 0) hauteur += (*s)->hauteurPortee;
  }
  p->linearHeight = hauteur;
  const int32_t largeur = GetXDebutNotesMesure(score, (*score)->measureCount + 1);
  p->contentRect = Rect{0, 0, L16(hauteur), L16(largeur)};
  // A limit of -1 means that everything fits. A height of 500 on a track of 400 gives 100, and a
  // height of 300 gives -1, with the scroll put back to 0.
  p->scrollVMax = std::max(hauteur - LongueurPisteDefil(p, false), -1);
  p->scrollHMax = std::max(largeur - LongueurPisteDefil(p, true), -1);
  if (p->scrollVMax < 0) p->scrollV = 0;
  if (p->scrollHMax < 0) p->scrollH = 0;
  p->scrollH = std::clamp(p->scrollH, 0, std::max(p->scrollHMax, 0));
  p->scrollV = std::clamp(p->scrollV, 0, std::max(p->scrollVMax, 0));
}

void CalculeEtendueLineaireSiChargee(PlayerInstance* p) {
  if (p != nullptr && p->documentReady && ScoreLineaire(p) != nullptr) CalculeEtendueLineaire(p);
}

void DessineNumerosMesures(PlayerInstance* p, const Rect& area, int32_t t0, int32_t t1) {
  PartitionHandle score = ScoreLineaire(p);
  if (score == nullptr) return;
  TextFont(13);
  const int32_t entete = (*score)->widestHeader;
  int32_t t = t0;
  // The count of steps bounds the loop should the times stop advancing.
  for (int32_t pas = 0; t < t1 && pas < 8000; ++pas) {
    const int32_t m = GetMesureAtTemps(score, t);
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d", m + 1);
    const int32_t largeurMesure = GetLargeurMesure(score, m);
    int16_t taille = 100;
    SetTextSizeScaled(score, taille);
    // The number shrinks until it fills at most half the measure: 100, 75, 56, 42 and so on, down
    // to 9 after eight tries, where it stays even if still too wide.
    for (int32_t k = 0; k < 8 && TextWidth(texte, 0, static_cast<int16_t>(std::strlen(texte))) > largeurMesure / 2; ++k) {
      taille = static_cast<int16_t>(k == 0 ? 75 : taille * 3 / 4);
      SetTextSizeScaled(score, taille);
    }
    const int32_t w = TextWidth(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    const int32_t x = area.left - p->scrollH + entete + GetXDebutNotesMesure(score, m) - GetDecalageNotesMesure(score, m) +
                      (largeurMesure - w) / 2;
    FontInfo fi{};
    GetFontInfo(&fi);
    // Centred in the visible area when the band is taller than it, otherwise in the band itself.
    // Half the ascent is added because text is placed by its baseline.
    const int32_t y = (p->scrollVMax > 0 ? (area.top + area.bottom) / 2 : area.top + p->linearHeight / 2) + fi.ascent / 2;
    const int32_t d = DocToScreen(3);
    // The offset copy is drawn first, as a shadow, so that the second lies over it.
    RGBForeColor24(0x909090);
    MoveTo(L16(x + d), L16(y + d));
    IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    RGBForeColor24(0xC4E0D0);
    MoveTo(L16(x), L16(y));
    IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    const int32_t duree = GetDureeMesure(score, m);
    // With no duration, t would not get past this measure and the same number would be drawn again
    // and again.
    if (duree <= 0) break;
    t = GetTempsDebutMesure(score, m) + duree;
  }
  ForeColor(kBlackColor);
}

void DessineVueLineaire(PlayerInstance* p, const Rect& area) {
  PartitionHandle score = ScoreLineaire(p);
  if (score == nullptr || EmptyRect(&area)) return;
  // No page-end marks or staff limits in the band.
  ReglagesGenerauxRecord& reglages = ReglagesGeneraux();
  // These settings are global, so they are saved here and restored at the end. The one early
  // return comes before the change, and a new one added below would leave them off for the page
  // view.
  const uint8_t marqueur = reglages.IsMarqueurFinPage, limite = reglages.IsMaterialiseLimitePortee;
  reglages.IsMarqueurFinPage = reglages.IsMaterialiseLimitePortee = 0;
  RecalculePartition(score, 7);
  ForeColor(kBlackColor);
  SetLissageTexte(1);
  // The zoom is applied only when it changes, as that costs another recalculation and a new
  // measure of the content. A zoom of 1.5 is passed on as 108.
  if (p->zoom != gLin.zoomApplique) {
    gLin.zoomApplique = p->zoom;
    SetViewZoom(score, p->zoom * 72.0f);
    RecalculePartition(score, 3);
    if (p->documentReady) CalculeEtendueLineaire(p);
  }
  SetZoomFromView(score);
  const int32_t t0 = std::max(0, GetTempsOfX(score, p->scrollH));
  // At least one unit after t0, so the span to draw is never empty.
  const int32_t t1 = std::max(t0 + 1, GetTempsOfX(score, LargeurLin(area) + p->scrollH));
  RgnHandle avant = NewRgn();
  GetClip(avant);
  RemplitRGB(area, 0xF8F7E4);
  ClipRect(&area);
  if (p->measureNumbersShown) DessineNumerosMesures(p, area, t0, t1);
  const int32_t entete = (*score)->widestHeader;
  // Painted before the staves so that the music stays visible over it. It ends where the measure
  // after loopEnd begins: a loop from 3 to 5 runs up to measure 6.
  if (p->loopStart >= 0) {
    const int32_t x0 = area.left - p->scrollH + entete;
    const Rect boucle{area.top, L16(x0 + GetXDebutNotesMesure(score, p->loopStart)), area.bottom,
                      L16(x0 + GetXDebutNotesMesure(score, p->loopEnd + 1))};
    RemplitRGB(boucle, 0xDEF8C3);
  }
  int32_t kind0 = 0;
  for (int32_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] != nullptr && (*(*score)->staves[i])->kind == 0) ++kind0;
  DessinePorteesLineaires(score, area, area.left - p->scrollH, area.top - p->scrollV, t0, t1, kind0 > 1 ? 1 : 0);
  DessineLiaisonsEnAttente(score);
  // At the score's start, the names of the staves groups.
  if (t0 == 0) DessineNomsGroupes(p->document, nullptr);
  reglages.IsMarqueurFinPage = marqueur;
  reglages.IsMaterialiseLimitePortee = limite;
  SetClip(avant);
  DisposeRgn(avant);
}

void DessineVueLineaireSiActive(PlayerInstance* p) {
  if (p == nullptr || !p->linearView || ScoreLineaire(p) == nullptr) return;
  // The set-up is left to the first drawing after a switch to this view; SuitLectureLineaire does
  // nothing until it has been done.
  if (!p->linearViewReady) {
    p->linearViewReady = 1;
    SetVueMode(ScoreLineaire(p), 0);
    if (p->documentReady) CalculeEtendueLineaire(p);
  }
  DessineVueLineaire(p, RectZonePageVisible(p));
}

// Returns false only when the linear view is not in use or has no score. True means the step
// belongs to this view, even if nothing had to be drawn.
bool SuitLectureLineaire(PlayerInstance* p, int32_t t) {
  if (p == nullptr || !p->linearViewReady || !p->linearView) return false;
  PartitionHandle score = ScoreLineaire(p);
  if (score == nullptr) return false;
  if (t < 0 || t == gLin.tempsSuivi) return true;
  gLin.tempsSuivi = t;
  const Rect a = RectZonePageVisible(p);
  if (EmptyRect(&a) || p->port == nullptr) return true;
  GrafPtr appelant = nullptr;
  GetPort(&appelant);
  SetPort(p->port);
  const int32_t moitie = LargeurLin(a) / 2;
  const int32_t entete = (*score)->widestHeader;
  const int32_t xp = GetXPositionMusicale(score, t, true);
  // The scroll that would put the played position in the middle. With an area 800 wide, a header
  // of 100 and a position of 200, it is -100: the band stays at its start and the bar moves, here
  // to 300. At 700 it is 400, so the bar stays at 400 and the music moves.
  const int32_t s = xp - moitie + entete;
  int32_t curseur = moitie;
  if (s <= 0) {
    p->scrollH = 0;
    DessineBarresDefil(p);
    DessineVueLineaire(p, a);
    curseur = entete + xp;
  } else {
    const int32_t m = GetMesureAtTemps(score, GetTempsOfX(score, s));
    // The drawing starts on a measure boundary; the remainder inside the measure becomes decalage,
    // by which the copy below shifts the music.
    p->scrollH = GetXDebutMesure(score, m);
    DessineBarresDefil(p);
    // If the measure starts at 350 with the figures above, the middle falls on 650, so a position
    // of 700 leaves a shift of 50. The offscreen picture is made that much wider, 850, to fill the
    // right edge after the shift.
    const int32_t decalage =
        std::max(0, xp - GetXOfTemps(score, GetTempsOfX(score, GetXDebutMesure(score, m) + moitie - entete)));
    const Rect voulu{0, 0, L16(HauteurLin(a)), L16(LargeurLin(a) + decalage)};
    // The port is kept from step to step while the size needed stays the same.
    if (gLin.offscreen == nullptr || !EqualRect(&voulu, &gLin.rectOffscreen)) {
      if (gLin.offscreen != nullptr) DisposePort(gLin.offscreen);
      gLin.offscreen = NewOffscreenPort(voulu.right, voulu.bottom, 32, 1);
      gLin.rectOffscreen = voulu;
    }
    GrafPtr ecran = nullptr;
    GetPort(&ecran);
    // Without an offscreen port the band is drawn straight to the screen, aligned on the measure
    // and without the finer shift.
    if (gLin.offscreen == nullptr || ecran == nullptr) {
      DessineVueLineaire(p, a);
    } else {
      SetPort(gLin.offscreen);
      DessineVueLineaire(p, voulu);
      SetPort(ecran);
      // In QuickDraw, CopyBits tints the copy with the port's colours unless they are black on
      // white.
      ForeColor(kBlackColor);
      BackColor(kWhiteColor);
      // The copy is made in two parts so that the header stays at the left while the music slides.
      // With a header of 100 and a shift of 50, the music is taken from 150 to 850 and lands at
      // 100 to 800.
      const int16_t hw = L16(std::min<int32_t>(entete, LargeurLin(a)));
      const Rect srcEntete{0, 0, voulu.bottom, hw};
      const Rect dstEntete{a.top, a.left, a.bottom, L16(a.left + hw)};
      CopyBits(GetPortBitMapForCopyBits(gLin.offscreen), GetPortBitMapForCopyBits(ecran), &srcEntete, &dstEntete, 0, nullptr);
      const Rect srcMusique{0, L16(hw + decalage), voulu.bottom, voulu.right};
      const Rect dstMusique{a.top, L16(a.left + hw), a.bottom, L16(a.left + hw + LargeurLin(srcMusique))};
      CopyBits(GetPortBitMapForCopyBits(gLin.offscreen), GetPortBitMapForCopyBits(ecran), &srcMusique, &dstMusique, 0, nullptr);
    }
  }
  const Rect barre{a.top, L16(a.left + curseur + 4), a.bottom, L16(a.left + curseur + 12)};
  const RGBColor vert{0, 0xFFFF, 0};
  PaintRectBlend(&barre, &vert);
  // The caller's port is put back before the hook runs, so the hook starts from that port and not
  // the player's.
  SetPort(appelant);
  if (gLinRappelJukebox != nullptr) gLinRappelJukebox();
  return true;
}

// Passing null removes the hook. As a state reset leaves it in place, its owner has to take it off
// before the function stops being valid to call.
void SetRappelLineaireJukebox(void (*refresh)()) { gLinRappelJukebox = refresh; }
