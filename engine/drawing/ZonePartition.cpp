#include "engine/drawing/ZonePartition.h"

#include <algorithm>
#include <vector>

#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/BoutonsEntete.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/Offscreens.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/BandesPage.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/VuePage.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "engine/drawing/JeuPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

int16_t Add16(int32_t a, int32_t b) { return static_cast<int16_t>(a + b); }
int16_t Sat16(int32_t a, int32_t b) { return static_cast<int16_t>(std::clamp<int32_t>(a + b, -32767, 32767)); }

int32_t DefilementVertical(DocumentPartition* doc) {
  return doc->barreDefilementV != nullptr ? GetControlValue(doc->barreDefilementV) : 0;
}

// Walks the staves from y with the band-lending rule, giving each its rectangle; `draw`
// gets every staff placed in sight (lent: it shares an earlier staff's band).
template <typename Draw>
void ParcourtPortees(DocumentPartition* doc, int32_t y, int32_t bands, Draw draw) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr || (*score)->staves == nullptr) return;
  const Rect& vue = doc->rectVue;
  int32_t left = vue.left + MargePartition(), right = vue.right;
  PorteeHandle lender = nullptr;
  for (int32_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    PorteeRecord* s = *staff;
    if (!s->shown) {
      s->frame = Rect{Add16(y, 0), Add16(left, 0), Add16(y, 0), Add16(right, 0)};
      // A hidden last member still ends its group's band.
      if (lender != nullptr && !PartageBande(s)) {
        y += (*lender)->hauteurPortee;
        lender = nullptr;
      }
      continue;
    }
    if (lender != nullptr) {
      CopieMetriquesPortee(lender, staff);
      draw(staff, true);
      if (!PartageBande(*staff)) {
        y += (*lender)->hauteurPortee;
        lender = nullptr;
      }
      continue;
    }
    int32_t h = s->hauteurPortee;
    if (y + h < vue.top + bands || y >= vue.bottom) {
      s->frame = Rect{Add16(y, 0), Add16(left, 0), Add16(y, 0), Add16(right, 0)};
      if (!PartageBande(s)) y += h;
      continue;
    }
    s->frame = Rect{Add16(y, 0), Add16(left, 0), Add16(y, h), Add16(right, 0)};
    draw(staff, false);
    if (PartageBande(s))
      lender = staff;
    else
      y += h;
  }
}

// The staff's header column: its buttons (in the window's own drawing) and band icons; a
// staff drawn over a shared band gets its lyrics and chord-name icons only.
void DessineColonneEntete(DocumentPartition* doc, PorteeHandle staff, bool lent, const Rect* update) {
  Rect colonne{}, commun{};
  GetRectEntetePortee(doc, staff, false, &colonne);
  const bool vue = SectRect(&colonne, update, &commun);
  if (lent) {
    if (vue) DessineIconeChantEntete(staff, 0);
    return;
  }
  if (vue && doc->portDessin == nullptr) DessineBoutonsEntete(doc, staff, 0, 0);
  DessineIconesEntete(staff, 0);
}

}  // namespace

int16_t MargePartition() { return IsIconeZoomAffichee() ? 24 : 12; }

// The ruler is a fixed strip; the rhythm band is the height of the score's rhythm range list.
int16_t HauteurRegle(DocumentPartition* doc) { return doc != nullptr && doc->fichier.IsRulerDisplayed ? 19 : 0; }

void GetRectRegle(DocumentPartition* doc, Rect* out, bool shortened) {
  if (out == nullptr) return;
  *out = Rect{};
  if (doc == nullptr) return;
  const int16_t entetes = doc->currentScore != nullptr ? (*doc->currentScore)->widestHeader : 0;
  *out = Rect{doc->rectVue.top, Add16(doc->rectVue.left, static_cast<int16_t>(entetes + MargePartition())),
              Add16(doc->rectVue.top, 18), doc->rectVue.right};
  if (shortened) out->right = Add16(out->right, -4);
}

bool PtDansRegle(DocumentPartition* doc, Point where, int32_t* bar) {
  if (bar != nullptr) *bar = -1;
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  if (IsVueMode1(doc->currentScore)) {
    int32_t m = -1;
    const bool dedans = TrouveMesureBandeRegle(doc, PackePointFenetre(where.h, where.v), &m);
    if (dedans && bar != nullptr) *bar = m;
    return dedans;
  }
  if (HauteurRegle(doc) == 0) return false;
  Rect r{};
  GetRectRegle(doc, &r, true);
  return PtInRect(where, &r);
}

bool PtDansBoutonRegle(DocumentPartition* doc, Point where) {
  if (doc == nullptr || HauteurRegle(doc) == 0) return false;
  if (doc->currentScore != nullptr && IsVueMode1(doc->currentScore))
    return PointDansIconeRegle(doc, PackePointFenetre(where.h, where.v));
  const Rect r{doc->rectVue.top, doc->rectVue.left, Add16(doc->rectVue.top, 18), Add16(doc->rectVue.left, 12)};
  return PtInRect(where, &r);
}

int16_t BordMesureSousPoint(DocumentPartition* doc, Point where, int32_t* x, int32_t* distance, int32_t* bar) {
  return TestePoigneeRegle(doc, where, x, distance, bar);
}

int16_t HauteurMatriceRythmes(DocumentPartition* doc) {
  if (doc == nullptr || !doc->fichier.IsRythmMatrixDisplayed || doc->currentScore == nullptr) return 0;
  return GetHauteurPlages((*doc->currentScore)->rangeList1);
}

int16_t HauteurBandeaux(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  int32_t h = HauteurRegle(doc) + HauteurGrilleAccords(doc) + HauteurMatriceRythmes(doc) +
              HauteurMatriceAccompagnements(doc);
  return static_cast<int16_t>(h);
}

void ZonePartition(DocumentPartition* doc, uint16_t flags, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  if (doc == nullptr) return;
  *out = doc->rectVue;
  PartitionHandle score = doc->currentScore;
  if (IsPartitionVueModePage(score)) {
    *out = Rect{0, 0, 32767, 32767};
    return;
  }
  if (IsVueMode1(score)) return;
  if (!(flags & 8) && score != nullptr) out->left = Add16(out->left, (*score)->widestHeader);
  if (!(flags & 2)) out->left = Add16(out->left, MargePartition());
  if (!(flags & 4)) out->top = Add16(out->top, HauteurBandeaux(doc));
}

int16_t InvalideZonePartition(DocumentPartition* doc, uint16_t flags) {
  if (doc == nullptr) return 0;
  IxelDrawLogAppend("InvalideZonePartition %d", flags);
  PartitionHandle score = doc->currentScore;
  if (flags == 1 && score != nullptr) OublieNotesJouees(doc);
  Rect zone;
  ZonePartition(doc, flags, &zone);
  doc->copieFenetreValide = 0;
  InvalideRectDocument(doc, &zone);
  return 0;
}

void InvalideRectDocument(DocumentPartition* doc, const Rect* r) {
  if (doc == nullptr || r == nullptr) return;
  IxelDrawLogAppend("InvalideRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
  DocumentPartition* head = doc->groupHead != nullptr ? doc->groupHead : doc;
  if (head->window != nullptr) InvalPortRect(&head->window->window.port, r);
}

RgnHandle ClipZonePartition(DocumentPartition* doc, uint16_t flags) {
  RgnHandle saved = NewRgn();
  if (saved != nullptr) GetClip(saved);
  Rect zone;
  ZonePartition(doc, flags, &zone);
  ClipRect(&zone);
  return saved;
}

RgnHandle ClipZonePartitionStd(DocumentPartition* doc) { return ClipZonePartition(doc, 0); }

void RestaureClip(RgnHandle saved) {
  if (saved == nullptr) return;
  SetClip(saved);
  DisposeRgn(saved);
}

void ResetDocFlag(DocumentPartition* doc) {
  if (doc != nullptr) doc->copieFenetreValide = 0;
}

void LibereCopieFenetre(DocumentPartition* doc) {
  if (doc == nullptr) return;
  DocumentPartition* head = doc->groupHead != nullptr ? doc->groupHead : doc;
  if (head->portCopieFenetre != nullptr) {
    DisposePort(head->portCopieFenetre);
    head->portCopieFenetre = nullptr;
  }
  for (DocumentPartition* d = head; d != nullptr; d = d->nextInGroup) d->copieFenetreValide = 0;
}

void PlacePorteesVueDefilee(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  SetViewScale(score, 1.0f);
  int32_t savedZoom = GetZoomResolution();
  SetZoomFromView(score);
  int32_t bands = HauteurBandeaux(doc);
  ParcourtPortees(doc, bands - DefilementVertical(doc), bands, [](PorteeHandle, bool) {});
  SetZoomResolution(savedZoom);
}

void PlacePorteesMasquees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staves == nullptr) return;
  int32_t y = HauteurBandeaux(doc) - DefilementVertical(doc);
  int16_t left = Add16(doc->rectVue.left, MargePartition()), right = doc->rectVue.right;
  for (int32_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    if (!(*staff)->shown)
      (*staff)->frame = Rect{Add16(y, 0), left, Add16(y, 0), right};
    else
      y += (*staff)->hauteurPortee;
  }
}

int16_t DefilementAutomatique(DocumentPartition* doc, int32_t point, uint8_t horizontal, uint8_t vertical) {
  if (doc == nullptr) return 0;
  int16_t v = static_cast<int16_t>(static_cast<uint32_t>(point) >> 16);
  int16_t h = static_cast<int16_t>(point & 0xFFFF);
  RgnHandle saved = NewRgn();
  if (saved != nullptr) GetClip(saved);
  Rect zone;
  ZonePartition(doc, 0, &zone);
  zone.left = Add16(zone.left, 5);
  zone.top = Add16(zone.top, 5);
  zone.right = Add16(zone.right, -5);
  zone.bottom = Add16(zone.bottom, -5);
  if (PortRecord* port = CurrentPort(); port != nullptr) ClipRect(&port->portRect);
  bool scrolled = false;
  auto defile = [&](void (*hook)(DocumentPartition*, int32_t), int32_t step) {
    hook(doc, step);
    scrolled = true;
  };
  if (horizontal) {
    int32_t step = IsVueMode1(doc->currentScore) ? 16 : 20160;
    if (zone.left > h) defile(EngineDefileHorizontal, step);
    if (h >= zone.right) defile(EngineDefileHorizontal, -step);
  }
  if (vertical) {
    if (zone.top > v) defile(EngineDefileVertical, 16);
    if (v >= zone.bottom) defile(EngineDefileVertical, -16);
  }
  RestaureClip(saved);
  return scrolled ? 1 : 0;
}

void EncadreDansZonePartition(DocumentPartition* doc, const Rect* r, int16_t angle) {
  if (doc == nullptr || r == nullptr) return;
  bool ancien = false;
  const int16_t somme = SelectMiroirAuPoint(doc->currentScore, r->left, r->top, &ancien);
  RgnHandle clip = ClipZonePartition(doc, 0);
  PaletteForeColor(CouleurSelectionDiscontinue());
  Rect cadre = *r;
  RectMiroir(&cadre);
  FrameRectAngle(&cadre, angle);
  PaletteForeColor(1);
  RestaureClip(clip);
  RestaureMiroir(somme, ancien);
}

void TraceLigneRepere(const Rect* r, int16_t y) {
  if (r == nullptr) return;
  int16_t marge = MargePartition();
  PenPat(gPatBlack);
  PenSize(2, 2);
  RGBColor rouge{0xFFFF, 0, 0};
  RGBForeColor(&rouge);
  MoveTo(Add16(r->left, -marge), y);
  Line(marge, 0);
  PenPat(gPatGray);
  LineTo(r->right, y);
  PenNormal();
  PaletteForeColor(1);
}

// Least form: the flag does not lend the part record's second-position callback (the staff's own
//   is used).
int32_t PointAncrageEvenement(DocumentPartition* pane, PorteeHandle staff, int32_t index, bool, Point* out) {
  if (pane == nullptr || staff == nullptr || out == nullptr || (*staff)->ops.rectSymbole == nullptr) return 0;
  if (index < 0 || index >= (*staff)->eventCount) return 0;
  LongRect r{};
  (*staff)->ops.rectSymbole(staff, index, &r, 0);
  // The middle of the head: half a head width from the symbol's left, halfway down; the symbol's
  // heights are its staff's, which sits at its band's top in the stack of staves.
  const PointPartition centre{r.left + static_cast<int32_t>((*staff)->metriquesVue.largeurTete / 2),
                              (*staff)->metriquesVue.bande.top + (r.top + r.bottom) / 2};
  ScoreToWindowPoint(pane, staff, 0, centre, out);
  return 1;
}

void FlashPictureFinMesure(DocumentPartition* pane, Point point) {
  if (pane == nullptr || pane->currentScore == nullptr) return;
  PartitionHandle score = pane->currentScore;
  PositionPortee position{};
  if (!PointToStaffTime(pane, point.h, point.v, &position, nullptr)) return;
  if (position.staff < 0 || position.staff >= (*score)->staffCount) return;
  PorteeHandle staff = (*score)->staves[position.staff];
  if (staff == nullptr) return;
  // The window x of the next bar's start on the staff's line, less one.
  const int32_t suivante = GetTempsDebutMesure(score, GetMesureAtTemps(score, position.time) + 1);
  Point fin{};
  ScoreToWindowPoint(pane, staff, 0, PointPartition{GetXOfTemps(score, suivante), position.y}, &fin);
  const int16_t x = static_cast<int16_t>(fin.h - 1);
  const Rect carre{point.v, static_cast<int16_t>(x - 32), static_cast<int16_t>(point.v + 32), x};
  DessinePicture(&carre, 304, true);
  Delay(20, nullptr);
  InvalideRectDocument(pane, &carre);
}

void TraceLienSouris(DocumentPartition* pane, PorteeHandle staff, int32_t index, bool flag) {
  Point ancre{};
  if (!PointAncrageEvenement(pane, staff, index, flag, &ancre)) return;
  Point souris{};
  GetMouse(&souris);
  RgnHandle garde = ClipZonePartition(pane, 1);
  PaletteForeColor(32);
  MoveTo(souris.h, souris.v);
  LineTo(ancre.h, ancre.v);
  ForeColor(kBlackColor);
  RestaureClip(garde);
}

// Least form: the scrolled view erases the update rectangle in white, draws the margin line, walks
//   the staves with `DessinePortee` and the band lending and draws the staves groups' signs; page
//   views draw the pages without the score overlays and the frame; of the bands only the rhythm and
//   accompaniment bands, no background picture, staff colours or background, overlays, start texts
//   or frame; only the rectangle redraw takes the insertion preview off and back; the pane's port
//   is its `portDessin` or the current port; `RedessinePartition` polls no event.
//   `PlacePorteesVueDefilee` and the redraw place staves the same way, the first from the bands'
//   height, the second from the view top. `DefilementAutomatique` scrolls through
//   `SetDefilementHooks` (none installed).
int16_t DrawScoreView(DocumentPartition* doc, PortRecord* port, const Rect* update) {
  if (doc == nullptr || port == nullptr || update == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  RecalculePartition(score, 7);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  Rect r = doc->rectVue;
  PaletteForeColor(1);
  if (IsVueMode1(score) || IsPartitionVueModePage(score)) {
    Rect zone{};
    SectRect(&r, update, &zone);
    RgnHandle avant = NewRgn();
    GetClip(avant);
    ClipRect(&zone);
    DessineVuePage(doc);
    RestaureClip(avant);
    // The page view's overlay: the frames of the selected dynamics.
    if (IsVueMode1(score)) EngineDessineSelection(doc);
    SetPort(saved);
    return 0;
  }
  SetLissageTexte(1);
  SetZoomFromView(score);
  RGBColor page{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&page);
  EraseRect(update);
  int32_t a = HauteurBandeaux(doc);
  Rect area = r;
  area.top = Add16(area.top, a);
  SectRect(&area, update, &area);
  RgnHandle before = NewRgn();
  GetClip(before);
  ClipRect(&area);
  if (doc->portDessin == nullptr) {
    int16_t x = Add16(r.left, MargePartition() - 1);
    MoveTo(x, r.top);
    LineTo(x, r.bottom);
  }
  // Each staff from the time at the scroll position to the time at the view's right edge.
  const int32_t xDefile = EngineXDefilement(doc);
  const int32_t debut = std::max(0, GetTempsOfX(score, xDefile));
  const int32_t fin = GetTempsOfX(score, xDefile + std::max(0, r.right - r.left)) + 1;
  bool premiere = true;
  // The notes' left edge once past the score's start, as each staff clips its content: the
  // header column holds the reminder there.
  int32_t gaucheMusique = area.left;
  ParcourtPortees(doc, a + r.top - DefilementVertical(doc), a, [&](PorteeHandle staff, bool lent) {
    if (!lent) CalculeLiensGroupePortee(staff);
    if (!lent && debut > 0) {
      Rect s = (*staff)->frame;
      RectMiroir(&s);
      gaucheMusique = std::max<int32_t>(gaucheMusique, s.left + (*score)->widestHeader);
    }
    // A staff far from the update draws nothing in it: one whose band, grown by its own height
    // on each side (for the notes and texts that stand out of it), misses the update is left.
    const Rect& f = (*staff)->frame;
    const int32_t marge = std::max<int32_t>(f.bottom - f.top, 32);
    if (f.top - marge < update->bottom && f.bottom + marge > update->top) {
      // A member of a shared band draws its content over the band's first staff, without a frame.
      if (lent)
        DessinePorteePage(staff, update, debut, std::max(fin, debut + 1), 0, 1, 1, 1);
      else
        DessinePortee(staff, update, debut, std::max(fin, debut + 1), 0, 1, 1, 1, premiere ? 0 : 1);
    }
    DessineColonneEntete(doc, staff, lent, update);
    premiere = false;
  });
  // The links still waiting for their other end, now that every staff is drawn, kept to the
  // notes' area as the staves' own marks are.
  Rect musique = area;
  musique.left = static_cast<int16_t>(std::min<int32_t>(gaucheMusique, area.right));
  ClipRect(&musique);
  RappelsPage().liaisonsEnAttente(score);
  ClipRect(&area);
  // The staves groups' signs and titles in the header column.
  DessineGroupesPortees(doc, nullptr);
  RestaureClip(before);
  if (a > 0) {
    // The bands above the staves.
    Rect bandes = r;
    bandes.bottom = Add16(r.top, static_cast<int16_t>(a));
    SectRect(&bandes, update, &bandes);
    RgnHandle avantBandes = NewRgn();
    GetClip(avantBandes);
    ClipRect(&bandes);
    EngineDessineBandes(doc, update, debut, std::max(fin, debut + 1));
    RestaureClip(avantBandes);
  }
  EngineDessineSelection(doc);
  SetPort(saved);
  return 0;
}

// Least form: the scrolled view erases the update rectangle in white, draws the margin line, walks
//   the staves with `DessinePortee` and the band lending and draws the staves groups' signs; page
//   views draw the pages without the score overlays and the frame; of the bands only the rhythm and
//   accompaniment bands, no background picture, staff colours or background, overlays, start texts
//   or frame; only the rectangle redraw takes the insertion preview off and back; the pane's port
//   is its `portDessin` or the current port; `RedessinePartition` polls no event.
//   `PlacePorteesVueDefilee` and the redraw place staves the same way, the first from the bands'
//   height, the second from the view top. `DefilementAutomatique` scrolls through
//   `SetDefilementHooks` (none installed).
void RedessineZonePartition(DocumentPartition* doc, const Rect* r) {
  if (doc == nullptr || r == nullptr || EmptyRect(r)) return;
  // The preview is taken off first and comes back under the mouse over the new drawing.
  const bool apercu = ApercuInsertionVisible();
  if (apercu) UpdateEditCursor(doc);
  PortRecord* port = doc->portDessin != nullptr ? doc->portDessin : CurrentPort();
  DrawScoreView(doc, port, r);
  if (apercu) UpdateCurseurSouris(1);
}

bool DrawSymbolInPage(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t option, int32_t) {
  if (doc == nullptr || staff == nullptr || n < 0 || n >= (*staff)->eventCount) return false;
  LongRect score{};
  const auto rect = (*staff)->ops.rectSymbole != nullptr ? (*staff)->ops.rectSymbole : CalculeRectSymbolePortee;
  if (rect(staff, n, &score, option) == 0) return false;
  // The head's box grown by a stem's reach above and below, and a head's width aside (its
  // accidental, dots and flag).
  const int32_t espace = static_cast<int32_t>((*staff)->metriquesVue.echelle);
  const int32_t tete = static_cast<int32_t>((*staff)->metriquesVue.largeurTete);
  score.left -= 2 * tete, score.right += 2 * tete, score.top -= 4 * espace, score.bottom += 4 * espace;
  Rect window{};
  if (!GetSymbolRectOnStaff(doc, staff, &score, &window)) return false;
  Rect visible{};
  if (!SectRect(&window, &doc->rectVue, &visible)) return false;
  RedessineZonePartition(doc, &visible);
  return true;
}

// Least form: the scrolled view erases the update rectangle in white, draws the margin line, walks
//   the staves with `DessinePortee` and the band lending and draws the staves groups' signs; page
//   views draw the pages without the score overlays and the frame; of the bands only the rhythm and
//   accompaniment bands, no background picture, staff colours or background, overlays, start texts
//   or frame; only the rectangle redraw takes the insertion preview off and back; the pane's port
//   is its `portDessin` or the current port; `RedessinePartition` polls no event.
//   `PlacePorteesVueDefilee` and the redraw place staves the same way, the first from the bands'
//   height, the second from the view top. `DefilementAutomatique` scrolls through
//   `SetDefilementHooks` (none installed).
void RedrawScoreArea(DocumentPartition* doc, const Rect* r) {
  // The window-copy slot is never filled: the area is always drawn in full.
  RedessineZonePartition(doc, r);
}

// Least form: the scrolled view erases the update rectangle in white, draws the margin line, walks
//   the staves with `DessinePortee` and the band lending and draws the staves groups' signs; page
//   views draw the pages without the score overlays and the frame; of the bands only the rhythm and
//   accompaniment bands, no background picture, staff colours or background, overlays, start texts
//   or frame; only the rectangle redraw takes the insertion preview off and back; the pane's port
//   is its `portDessin` or the current port; `RedessinePartition` polls no event.
//   `PlacePorteesVueDefilee` and the redraw place staves the same way, the first from the bands'
//   height, the second from the view top. `DefilementAutomatique` scrolls through
//   `SetDefilementHooks` (none installed).
void RedessinePartition(DocumentPartition* doc, uint16_t flags) {
  if (doc == nullptr) return;
  if (doc->currentScore != nullptr) RecalculePortees(doc->currentScore);
  doc->peindreFondBureau = 1;
  Rect zone;
  ZonePartition(doc, flags, &zone);
  RedessineZonePartition(doc, &zone);
  RedessineCurseurApresMaj(doc);
}

namespace {

// A page of the page view as the last drawing placed it: the fields of its items and of the
// staff lines of its systems.
struct PageDessinee {
  int32_t page;
  Rect papier;
  std::vector<uint8_t> octets;
};

// The fields one by one: the padding between them holds whatever its memory held.
template <class T>
void Pousse(std::vector<uint8_t>* v, const T& champ) {
  const auto* o = reinterpret_cast<const uint8_t*>(&champ);
  v->insert(v->end(), o, o + sizeof champ);
}

void AjouteLigne(std::vector<uint8_t>* v, const LignePorteeMiseEnPage& l) {
  Pousse(v, l.sharesLine), Pousse(v, l.groupHead), Pousse(v, l.staff), Pousse(v, l.height);
  Pousse(v, l.baseLine), Pousse(v, l.chordLine), Pousse(v, l.tablatureOffset), Pousse(v, l.lyricsLine);
  Pousse(v, l.barNumbersLine), Pousse(v, l.headerValue), Pousse(v, l.joiningCodes), Pousse(v, l.area);
  Pousse(v, l.displayArea), Pousse(v, l.nameArea), Pousse(v, l.nameAttribute), Pousse(v, l.dollarOnly);
  Pousse(v, l.nameChoice), Pousse(v, l.nameHandlesOnly);
}

void AjouteItem(std::vector<uint8_t>* v, const ItemMiseEnPage& it) {
  Pousse(v, it.kind), Pousse(v, it.frame), Pousse(v, it.displayFrame), Pousse(v, it.unmirroredFrame);
  Pousse(v, it.textAttribute), Pousse(v, it.firstMeasure), Pousse(v, it.endMeasure), Pousse(v, it.index);
  Pousse(v, it.pageCount), Pousse(v, it.firstSystem), Pousse(v, it.lastSystem), Pousse(v, it.firstOnPage);
  Pousse(v, it.layoutNumber);
  for (int32_t k = 0, n = NbLignesItem(&it); k < n; ++k)
    if (const LignePorteeMiseEnPage* l = GetLigneItem(&it, k)) AjouteLigne(v, *l);
}

std::vector<PageDessinee> PagesMontrees(PartitionHandle score) {
  std::vector<PageDessinee> pages;
  const int32_t n = NbEntreesTablePages(score);
  for (int32_t p = 0; p < n; ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown) continue;
    PageDessinee d{p, e->drawnPage, {}};
    for (int32_t i = 0, k = NbItemsPage(score, p); i < k; ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr) continue;
      AjouteItem(&d.octets, *it);
    }
    pages.push_back(std::move(d));
  }
  return pages;
}

// The rectangles to draw again, those that meet joined (pages side by side do not make one
// rectangle of the desk between them).
void Ajoute(std::vector<Rect>* tous, Rect r) {
  if (EmptyRect(&r)) return;
  for (bool joint = true; joint;) {
    joint = false;
    for (size_t i = 0; i < tous->size(); ++i) {
      Rect x{};
      if (!SectRect(&(*tous)[i], &r, &x)) continue;
      UnionRect(&(*tous)[i], &r, &r);
      tous->erase(tous->begin() + static_cast<ptrdiff_t>(i));
      joint = true;
      break;
    }
  }
  tous->push_back(r);
}

// Whether what staff `portee` draws on one side of tick `barre` may reach the other side: a tie,
// slur or beam link with one end on each side, a link with another staff ending on this one in
// [debut, fin) (the other end's place is not looked up), a beam from the last chord before the
// bar line, or, when that chord is the edited one (starting at debut or a tick after), notes
// shorter than a quarter on both sides (its beam on was made again and may have gone). The
// staff as it stands after the edit: an insertion only adds to the links that cross, and the
// beams made again before the edited chord are in the edited range.
bool TraverseBarre(PartitionHandle score, int16_t portee, int32_t barre, int32_t debut, int32_t fin) {
  if (portee < 0 || portee >= (*score)->staffCount || (*score)->staves[portee] == nullptr) return true;
  PorteeHandle staff = (*score)->staves[portee];
  const int32_t n = (*staff)->eventCount;
  // Ids of the links going out before the bar line and not yet ended (sets apart).
  std::vector<int32_t> ouverts[2];
  // The chord last started before the bar line: a note of it beamed on, a note shorter than a
  // quarter; the first chord after it: its start, a note shorter than a quarter.
  int32_t debutAccord = -1, debutSuivant = -1;
  bool ligature = false, courtAvant = false, courtApres = false;
  auto edite = [&] { return debutAccord == debut || debutAccord == debut + 1; };
  for (int32_t i = 0; i < n; ++i) {
    const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    const int32_t t = GetDebutEvenement(staff, i);
    const bool avant = t < barre;
    const bool court = ev.pitch >= 0 && ev.duration < 40320;
    if (avant) {
      if (t != debutAccord) debutAccord = t, ligature = false, courtAvant = false;
      ligature = ligature || (ev.flags & EvtLigature) != 0;
      courtAvant = courtAvant || court;
    } else {
      if (ligature) return true;
      if (debutSuivant < 0) debutSuivant = t;
      if (t == debutSuivant) courtApres = courtApres || court;
      else if (edite() && courtAvant && courtApres) return true;
    }
    if (!avant && t != debutSuivant && ouverts[0].empty() && ouverts[1].empty() && t >= fin) break;
    const ObjetPortee* o = ev.objectSlot >= 0 ? GetSlotPortee(staff, ev.objectSlot) : nullptr;
    if (o == nullptr || o->libre) continue;
    const struct {
      int32_t sortant, entrant;
      int16_t porteeSortante, porteeEntrante;
    } liens[2] = {{o->liaison.lienSortant, o->liaison.lienEntrant, o->liaison.porteeSortante, o->liaison.porteeEntrante},
                  {o->ligature.lienSortant, o->ligature.lienEntrant, o->ligature.porteeSortante, o->ligature.porteeEntrante}};
    for (int k = 0; k < 2; ++k) {
      const auto& l = liens[k];
      const bool ici = t >= debut && t < fin;
      if (l.entrant > 0) {
        auto& v = ouverts[k];
        const auto it = std::find(v.begin(), v.end(), l.entrant);
        if (it != v.end()) {
          if (!avant) return true;
          v.erase(it);
        } else if (l.porteeEntrante != portee && ici) {
          return true;
        }
      }
      if (l.sortant > 0) {
        if (l.porteeSortante != portee && l.porteeSortante >= 0) {
          if (ici) return true;
        } else if (avant) {
          ouverts[k].push_back(l.sortant);
        }
      }
    }
  }
  // A link going out before the bar line whose end is not on this staff before it.
  return (edite() && courtAvant && courtApres) || !ouverts[0].empty() || !ouverts[1].empty();
}

// The page view after an edit of staff `portee` (-1: any) between ticks `debut` and `fin`: a
// page in sight whose items come out of the layout as they were keeps its drawing but for the
// edited staff's lines in its systems that hold an edited measure (or one next to it); a page
// whose items changed is drawn again whole. False when the whole area must be drawn again.
bool RedessinePagesEditees(DocumentPartition* doc, PartitionHandle score, int16_t portee, int32_t debut, int32_t fin) {
  const int32_t nbAvant = NbEntreesTablePages(score);
  const int16_t mesuresAvant = (*score)->measureCount;
  const std::vector<PageDessinee> avant = PagesMontrees(score);
  RecalculePartition(score, 7);
  RecalculePortees(score);
  RafraichitPlacementPages(doc);
  if (avant.empty()) return false;
  // A new page count shows in the headers, footers and graphic texts that read otherwise with
  // it (drawn again), and in the text blocks that read it (the whole area then).
  const bool compte = NbEntreesTablePages(score) != nbAvant;
  if (compte && RappelsPage().blocsSelonNombrePages(doc)) return false;
  const std::vector<PageDessinee> apres = PagesMontrees(score);
  // The edited measures (the measure holding tick x is GetMesureAtTemps(x - 1)): the range
  // starts a tick before the edit (a chord joined a tick early), so the measure of its first
  // tick counts only when an event of the staff starts there.
  const int32_t t0 = std::max(0, debut);
  int32_t mDebut = GetMesureAtTemps(score, t0);
  if (portee >= 0 && portee < (*score)->staffCount && (*score)->staves[portee] != nullptr &&
      GetMesureAtTemps(score, t0 - 1) != mDebut) {
    PorteeHandle staff = (*score)->staves[portee];
    const int32_t e = GetEvenementAtTemps(staff, t0);
    if (e < (*staff)->eventCount && GetDebutEvenement(staff, e) == t0) mDebut = GetMesureAtTemps(score, t0 - 1);
  }
  const int32_t mFin = fin == INT32_MAX || (*score)->measureCount != mesuresAvant
                           ? INT32_MAX
                           : std::max(mDebut, GetMesureAtTemps(score, fin - 2));
  // A system ending just before the edited measures, or starting just after them, is drawn
  // again only when something of the staff crosses the bar line between (an edit of every
  // staff: always).
  auto voisin = [&](const ItemMiseEnPage* it) {
    if (it->endMeasure == mDebut && mDebut > 0)
      return portee < 0 || TraverseBarre(score, portee, GetTempsDebutMesure(score, mDebut), t0, fin);
    if (mFin != INT32_MAX && it->firstMeasure == mFin + 1)
      return portee < 0 || TraverseBarre(score, portee, GetTempsDebutMesure(score, mFin + 1), t0, fin);
    return false;
  };
  // The paper, its frame and its shadow (twice 8 points below and right of it); what stands
  // out of a system's staves.
  const int32_t ombre = 2 * DocToScreen(8) + 2;
  const int32_t marge = std::max<int32_t>(32, DocToScreen(48));
  auto papier = [&](Rect r) {
    r.left = Sat16(r.left, -2);
    r.top = Sat16(r.top, -2);
    r.right = Sat16(r.right, ombre);
    r.bottom = Sat16(r.bottom, ombre);
    return r;
  };
  auto grandi = [&](Rect r) {
    r.left = Sat16(r.left, -marge);
    r.top = Sat16(r.top, -marge);
    r.right = Sat16(r.right, marge);
    r.bottom = Sat16(r.bottom, marge);
    return r;
  };
  PageSetup principal{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
  Rect zone;
  ZonePartition(doc, 15, &zone);
  std::vector<Rect> refaire;
  // Both lists go by page number: a page in sight before or after only is drawn whole (a
  // page added, or the desk where one was).
  size_t i = 0, j = 0;
  while (i < avant.size() || j < apres.size()) {
    if (j == apres.size() || (i < avant.size() && avant[i].page < apres[j].page)) {
      Ajoute(&refaire, papier(avant[i++].papier));
      continue;
    }
    if (i == avant.size() || apres[j].page < avant[i].page) {
      Ajoute(&refaire, papier(apres[j++].papier));
      continue;
    }
    const PageDessinee& a = avant[i++];
    const PageDessinee& b = apres[j++];
    if (!EqualRect(&a.papier, &b.papier)) return false;
    if (a.octets != b.octets) {
      Ajoute(&refaire, papier(b.papier));
      continue;
    }
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, b.page);
    for (int32_t k = 0, n = NbItemsPage(score, b.page); k < n; ++k) {
      const ItemMiseEnPage* it = GetItemPage(score, b.page, k);
      if (it == nullptr) continue;
      if (compte && (it->kind == ItemBandeHaut || it->kind == ItemBandeBas)) {
        const PageSetup* ps = e != nullptr && e->pageSetup != nullptr ? e->pageSetup : &principal;
        if (RappelsPage().enteteSelonNombrePages(doc, it->kind == ItemBandeHaut ? &ps->TopPageHeader : &ps->BottomPageHeader,
                                                 principal.ReservedPages, Sat16(b.page + 1, 0), Sat16(nbAvant, 0),
                                                 Sat16(NbEntreesTablePages(score), 0)))
          Ajoute(&refaire, grandi(it->displayFrame));
        continue;
      }
      // A graphic text may turn or run past its frame: its page is drawn again.
      if (compte && it->kind == ItemObjetGraphique &&
          RappelsPage().objetSelonNombrePages(doc, it->index, Sat16(b.page + 1, 0), Sat16(nbAvant, 0),
                                              Sat16(NbEntreesTablePages(score), 0))) {
        Ajoute(&refaire, papier(b.papier));
        continue;
      }
      if (it->kind != ItemSysteme) continue;
      if ((it->endMeasure <= mDebut || it->firstMeasure > mFin) && !voisin(it)) continue;
      // The edited staff's lines of the system, grown by their height (what stands out of
      // them); nothing of a part of a system cut across pages without them; the whole system
      // for an edit of every staff.
      bool ligne = portee >= 0;
      for (int32_t m = 0, lignes = NbLignesItem(it); m < lignes && portee >= 0; ++m) {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, m);
        if (l == nullptr || l->staff != portee || l->dollarOnly) continue;
        const int32_t h = std::max<int32_t>(marge, l->displayArea.bottom - l->displayArea.top);
        Ajoute(&refaire, Rect{Sat16(l->displayArea.top, -h),
                              Sat16(it->displayFrame.left, -marge),
                              Sat16(l->displayArea.bottom, h),
                              Sat16(it->displayFrame.right, marge)});
      }
      if (!ligne) Ajoute(&refaire, grandi(it->displayFrame));
    }
  }
  Rect tout{};
  for (const Rect& r : refaire) {
    if (EmptyRect(&tout)) tout = r;
    else UnionRect(&tout, &r, &tout);
  }
  IxelDrawLogAppend("RedessinePagesEditees %d %d %d %d", tout.top, tout.left, tout.bottom, tout.right);
  for (Rect r : refaire) {
    if (!SectRect(&zone, &r, &r)) continue;
    doc->peindreFondBureau = 1;
    RedessineZonePartition(doc, &r);
  }
  RedessineCurseurApresMaj(doc);
  return true;
}

}  // namespace

void RedessinePorteeEditee(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (score != nullptr && staff != nullptr && (*staff)->score == score && IsVueMode1(score) &&
      !IsPartitionVueModePage(score) && (*score)->measureTables[0] != nullptr) {
    const CalculsEnAttente attente = CalculsAvantEdition(score);
    if (attente.range != 0 && (attente.pending & (RecalculHorizontal | RecalculPages)) &&
        RedessinePagesEditees(doc, score, GetIndexPortee(score, staff), attente.first, attente.last))
      return;
    RedessinePartition(doc, 15);
    return;
  }
  if (score == nullptr || staff == nullptr || (*staff)->score != score || IsVueMode1(score) ||
      IsPartitionVueModePage(score) || (*score)->staves == nullptr || (*score)->measureTables[0] == nullptr) {
    RedessinePartition(doc, 15);
    return;
  }
  // The layout as the last drawing left it: the measures' entries and the staves' heights.
  const Handle table = (*score)->measureTables[0];
  const auto* debutTable = reinterpret_cast<const uint8_t*>(*table);
  const std::vector<uint8_t> mesures(debutTable, debutTable + IxelGetHandleSize(table));
  std::vector<int32_t> hauteurs;
  for (int32_t i = 0; i < (*score)->staffCount; ++i)
    hauteurs.push_back((*score)->staves[i] != nullptr && (*(*score)->staves[i])->shown
                           ? (*(*score)->staves[i])->hauteurPortee : -1);
  RecalculePartition(score, 7);
  RecalculePortees(score);
  bool memes = (*score)->measureTables[0] != nullptr && static_cast<int32_t>(hauteurs.size()) == (*score)->staffCount;
  for (int32_t i = 0; memes && i < (*score)->staffCount; ++i)
    memes = hauteurs[i] == ((*score)->staves[i] != nullptr && (*(*score)->staves[i])->shown
                                ? (*(*score)->staves[i])->hauteurPortee : -1);
  // The first measure in sight (or one on either side) that moved, came or went: from it on
  // every staff is drawn again (a measure added at the end as a note is typed there).
  int32_t changee = -1;
  if (memes) {
    const int32_t xDefile = EngineXDefilement(doc);
    const int32_t largeur = std::max(0, doc->rectVue.right - doc->rectVue.left);
    constexpr int32_t kTaille = static_cast<int32_t>(sizeof(MesureRecord));
    const int32_t nAvant = static_cast<int32_t>(mesures.size()) / kTaille;
    const int32_t nApres = IxelGetHandleSize((*score)->measureTables[0]) / kTaille;
    const int32_t n = std::max(nAvant, nApres);
    const int32_t m0 = std::clamp(GetMesureAtTemps(score, std::max(0, GetTempsOfX(score, xDefile))) - 1, 0, n);
    const int32_t m1 = std::clamp(GetMesureAtTemps(score, GetTempsOfX(score, xDefile + largeur)) + 2, m0, n);
    const auto* apres = reinterpret_cast<const uint8_t*>(*(*score)->measureTables[0]);
    for (int32_t m = m0; m < m1 && changee < 0; ++m)
      if (m >= nAvant || m >= nApres ||
          !std::equal(mesures.begin() + m * kTaille, mesures.begin() + (m + 1) * kTaille, apres + m * kTaille))
        changee = m;
    // Nothing before the measure before the view changed place: the view itself has not moved.
    memes = changee < 0 || changee > m0;
  }
  if (memes) {
    // The staves placed as the drawing places them.
    const int32_t zoom = GetZoomResolution();
    SetZoomFromView(score);
    const int32_t a = HauteurBandeaux(doc);
    ParcourtPortees(doc, a + doc->rectVue.top - DefilementVertical(doc), a, [](PorteeHandle, bool) {});
    SetZoomResolution(zoom);
  }
  const Rect f = (*staff)->frame;
  if (!memes || !(*staff)->shown || f.bottom <= f.top) {
    RedessinePartition(doc, 15);
    return;
  }
  // Only the staff changed: its band, grown by its height on each side for what stands out;
  // and from a measure that changed on, every staff, from the measure before it (for what
  // stands out of it to the left).
  doc->peindreFondBureau = 1;
  const int32_t marge = std::max<int32_t>(f.bottom - f.top, 32);
  Rect zone;
  ZonePartition(doc, 15, &zone);
  const Rect bande{Add16(f.top, -marge), zone.left, Add16(f.bottom, marge), zone.right};
  IxelDrawLogAppend("RedessinePorteeEditee %d %d", bande.top, bande.bottom);
  Rect queue = zone;
  if (changee > 0) {
    Rect notes{};
    ZonePartition(doc, 0, &notes);
    const int32_t x = ConvertitXVueFenetre(doc, BarStartX(score, changee - 1));
    queue.left = static_cast<int16_t>(std::clamp<int32_t>(x, notes.left, zone.right));
    IxelDrawLogAppend("RedessinePorteeEditee depuis %d %d", changee, queue.left);
  }
  Rect r = zone;
  if (SectRect(&zone, &bande, &r)) RedessineZonePartition(doc, &r);
  if (changee > 0 && queue.left < queue.right) RedessineZonePartition(doc, &queue);
  RedessineCurseurApresMaj(doc);
}

// The pane's own drawing port, else its window's, else the shared offscreen.
void SetPortDocument(DocumentPartition* doc) {
  DocumentPartition* head = doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
  if (doc != nullptr && doc->portDessin != nullptr) SetPort(doc->portDessin);
  else if (head != nullptr && head->window != nullptr) SetPort(&head->window->window.port);
  else GetOffscreenPartage();
}

void HiliteStaffSelection(DocumentPartition* doc, int16_t staff, int32_t time) {
  IxelDrawLogAppend("HiliteStaffSelection %d %d", staff, time);
  DocumentPartition* head = doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
  if (head == nullptr || head->window == nullptr) return;
  // The staff's band in every pane whose shown selection holds it.
  for (DocumentPartition* p = head; p != nullptr; p = p->nextInGroup) {
    PartitionHandle score = p->currentScore;
    if (score == nullptr || (*score)->staves == nullptr || staff < 0 || staff >= (*score)->staffCount) continue;
    const PartitionRecord* r = *score;
    const int32_t a = std::min(r->firstSelectedStaff, r->lastSelectedStaff);
    const int32_t b = std::max(r->firstSelectedStaff, r->lastSelectedStaff);
    if (!r->selectionShown || staff < a || staff > b) continue;
    const Rect& f = (*r->staves[staff])->frame;
    if (f.bottom <= f.top) continue;
    Rect bande{f.top, p->rectVue.left, f.bottom, p->rectVue.right};
    InvalPortRect(&head->window->window.port, &bande);
  }
}
