#include "engine/click/OutilGraphique.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/playback/SelectionFX.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/RectsPortees.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kAnnulNouvelObjet = 213, kAnnulObjet = 214, kAnnulPoignee = 73;
constexpr int16_t kListeCouches = 2154;  // "Settings...", then the three layers
constexpr int32_t kToleranceBord = 3;
constexpr int16_t kRessourceLigne = 999;
constexpr int32_t kLargeurLigne = 120, kHauteurLigne = 8;  // a graphic line's natural size, points
constexpr int32_t kLargeurImageMax = 200, kHauteurImageMax = 100;  // a new picture's largest size, points

// The object the next new one starts from: cleared, at fixed scale.
struct ModeleGraphique {
  bool cree = false;
  ObjetGraphique objet{};
} gModele;
[[maybe_unused]] const bool kModeleGraphiqueReset =
    RegisterStateReset(StateLayer::kEngine, [] { gModele = ModeleGraphique{}; });

ObjetGraphique& Modele() {
  if (!gModele.cree) {
    gModele.objet = ObjetGraphique{};
    gModele.objet.fixedScale = 1;
    gModele.cree = true;
  }
  return gModele.objet;
}

// The template becomes the object handled, without its data or cache.
void PrendModele(const ObjetGraphique& o) {
  Modele() = o;
  Modele().donnees = nullptr;
  Modele().dessinCache = OffscreenSlot{};
  Modele().selected = 0;
}

// An object's rectangle as a click finds it: at least 2 pixels wide and 4 high on the screen
// (a flat line's is 3 or 4 points, fewer pixels below 100 % or on a reduced page), grown about
// its middle. On a page the view's units differ from the window's pixels by the page's scale.
void RectClic(DocumentPartition* doc, PorteeHandle staff, LongRect* r) {
  const bool page = doc != nullptr && doc->currentScore != nullptr && IsVueMode1(doc->currentScore);
  // Units for hundredths of pixels, rounded up: never fewer pixels than asked.
  auto unites = [&](int32_t pixels) { return page ? (PixelsPageEnUnites(doc, staff, pixels * 100) + 99) / 100 : pixels; };
  const int32_t largeur = unites(2), hauteur = unites(4);
  auto agrandit = [](int32_t* a, int32_t* b, int32_t taille) {
    if (int64_t{*b} - *a >= taille) return;
    const int64_t milieu = (int64_t{*a} + *b) / 2;
    *a = static_cast<int32_t>(milieu - taille / 2);
    *b = *a + taille;
  };
  agrandit(&r->left, &r->right, largeur);
  agrandit(&r->top, &r->bottom, hauteur);
}

// The first object (list order) whose rectangle holds the point; -1 when none. *bord gets
// the edges within 3 units of the point (none for a graphic line, whose handles resize it).
int32_t ObjetAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, int32_t* bord = nullptr) {
  if (bord != nullptr) *bord = 0;
  for (int32_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
    LongRect r{};
    if (!RectGraphique(doc, staff, i, &r)) continue;
    RectClic(doc, staff, &r);
    if (!PtInLongRect(LongPoint{click.h, click.v}, &r)) continue;
    if (bord != nullptr && GetGraphiquePortee(staff, i)->resource != kRessourceLigne) {
      if (r.right - click.h <= kToleranceBord) *bord |= kBordDroit;
      if (r.bottom - click.v <= kToleranceBord) *bord |= kBordBas;
      if (click.h - r.left <= kToleranceBord) *bord |= kBordGauche;
      if (click.v - r.top <= kToleranceBord) *bord |= kBordHaut;
    }
    return i;
  }
  return -1;
}

// The click's choice: with the second button the popup of "Settings..." and the three layers,
// the layer's entry checked (1 the settings, 2 to 4 the layers -1 to 1, -1 none); otherwise 1
// for a double click and 0 for a single one.
int16_t ChoixCouche(int32_t layer) {
  if (!IsSecondButtonDown()) return AskChoiceOrDefault(0);
  uint8_t coches[4] = {0, 0, 0, 0};
  if (layer >= -1 && layer <= 1) coches[layer + 2] = 1;
  return PopupChaines(kListeCouches, Point{0, 0}, coches, 4);
}

// The drag protocol's operations on graphic objects.
void SelectionneObjet(PorteeHandle staff, int32_t i, bool v) { SetEtatSelectGraphique(staff, i, v ? 1 : 0); }
void RectObjet(PorteeHandle staff, int32_t i, LongRect* out) {
  if (!RectGraphique(nullptr, staff, i, out)) *out = LongRect{};
}
int32_t DeplaceObjet(PorteeHandle staff, PorteeHandle target, int32_t i, const LongRect* r);
bool ObjetChoisi(PorteeHandle staff, int32_t i, bool* selected) {
  const ObjetGraphique* o = GetGraphiquePortee(staff, i);
  if (o == nullptr) return false;
  *selected = o->selected != 0;
  return true;
}
int32_t NombreObjets(PorteeHandle staff) { return NbGraphiquesPortee(staff); }
const OpsObjetsSuivis kOpsGraphiques{SelectionneObjet, RectObjet, DeplaceObjet, nullptr, ObjetChoisi, NombreObjets};

void Termine(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (const ObjetGraphique* o = GetGraphiquePortee(staff, n)) PrendModele(*o);
  TrieGraphiquesPortee(staff);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, staff);
  EngineMetAJourPalettes();
}

// A new line at the click: the dialog on it (none when a layer was chosen from the popup), then
// one undo step; nothing when cancelled.
int16_t NouvelleLigne(DocumentPartition* doc, PorteeHandle staff, Point click, int16_t choix) {
  PartitionHandle score = doc->currentScore;
  ObjetGraphique copie = Modele();
  copie.resource = kRessourceLigne;
  copie.kind = 0;
  copie.beginY = copie.endY = 0;
  copie.top = 0;
  copie.bottom = kHauteurLigne;
  copie.selected = 1;
  int16_t n = -1;
  if (choix >= 2) {
    copie.layer = choix - 3;
  } else {
    n = AjouteGraphiquePortee(staff);
    if (n < 0) return 1;
    *GetGraphiquePortee(staff, n) = copie;
    const bool ok = GetDialogHooks().objetLigne(score, staff, n);
    if (const ObjetGraphique* o = GetGraphiquePortee(staff, n)) copie = *o;
    copie.dessinCache = OffscreenSlot{};
    // The step is taken without the object, which is appended again after it.
    DeleteObjetGraphique(staff, n);
    if (!ok) return 1;
  }
  EngineRememberUndoStepForPart(staff, kAnnulNouvelObjet);
  n = AjouteGraphiquePortee(staff);
  if (n < 0) return 1;
  *GetGraphiquePortee(staff, n) = copie;
  const int32_t w = PointsToViewUnits(score, kLargeurLigne), h = PointsToViewUnits(score, kHauteurLigne);
  const LongRect vue{click.h, click.h + w, click.v - h / 2, click.v - h / 2 + h};
  SetRectGraphique(staff, n, &vue);
  // Kept inside the staff's band.
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  const int32_t hauteur = o->bottom - o->top;
  o->top = std::clamp<int32_t>(o->top, 0, std::max<int32_t>((*staff)->staffHeight - hauteur, 0));
  o->bottom = o->top + hauteur;
  AjusteLigneGraphique(o);
  Termine(doc, staff, n);
  return 1;
}

// Runs the picture dialog on a working copy appended to the staff for its time; the copy
// comes back with its own data (none when the dialog could not run). False when cancelled.
bool DialogueCopie(PartitionHandle score, PorteeHandle staff, ObjetGraphique* copie, float* h, float* v) {
  const int16_t n = AjouteGraphiquePortee(staff);
  if (n < 0) return false;
  *GetGraphiquePortee(staff, n) = *copie;
  const bool ok = GetDialogHooks().imageObjet(score, staff, n, h, v);
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  *copie = *o;
  // The record leaves the list without its data, which the copy keeps.
  o->donnees = nullptr;
  o->dessinCache = OffscreenSlot{};
  DeleteObjetGraphique(staff, n);
  return ok;
}

void LibereCopie(ObjetGraphique* copie) {
  copie->donnees = IxelDisposeHandle(copie->donnees);
  LibereOffscreen(&copie->dessinCache);
}

int32_t Arrondi(double v) { return static_cast<int32_t>(std::lround(v)); }

// A new picture at the click, from the template (or from the dialog's copy); one undo step.
int16_t NouvelleImage(DocumentPartition* doc, PorteeHandle staff, Point click, int16_t choix) {
  PartitionHandle score = doc->currentScore;
  ObjetGraphique copie = Modele();
  copie.resource = 0;
  copie.kind = 0;
  copie.donnees = nullptr;
  copie.dessinCache = OffscreenSlot{};
  copie.selected = 1;
  float eh = 100, ev = 100;
  if (choix >= 2) {
    copie.layer = choix - 3;
  } else if (!DialogueCopie(score, staff, &copie, &eh, &ev)) {
    LibereCopie(&copie);
    return 1;
  }
  EngineRememberUndoStepForPart(staff, kAnnulNouvelObjet);
  const int16_t n = AjouteGraphiquePortee(staff);
  if (n < 0) {
    LibereCopie(&copie);
    return 1;
  }
  Rect nature{};
  GetImageObjetGraphique(&copie, &nature);
  const int32_t w = std::clamp(Arrondi((nature.right - nature.left) * eh / 100.0), 1, kLargeurImageMax);
  const int32_t h = std::clamp(Arrondi((nature.bottom - nature.top) * ev / 100.0), 1, kHauteurImageMax);
  const int32_t x = click.h;
  if (copie.fixedScale) {
    copie.left = ViewUnitsToPoints(score, x) * 32;
    copie.right = (ViewUnitsToPoints(score, x) + w) * 32;
  } else {
    // The new object starts as wide as the picture at the document's zoom.
    copie.left = PixelToTime(score, x - PointsToViewUnits(score, copie.leftOffset));
    copie.right = PixelToTime(score, x + PointsToViewUnits(score, w) - PointsToViewUnits(score, copie.rightOffset));
  }
  const int32_t haut = ViewUnitsToPoints(score, click.v - (*staff)->frame.top - PointsToViewUnits(score, h) / 2);
  copie.top = std::clamp<int32_t>(haut, 0, std::max<int32_t>((*staff)->staffHeight - h, 0));
  copie.bottom = copie.top + h;
  *GetGraphiquePortee(staff, n) = copie;
  Termine(doc, staff, n);
  return 1;
}

// The current scales of object h: the view width against the natural width at the view, the
// height in points against the natural height.
void EchellesObjet(DocumentPartition* doc, PorteeHandle staff, int32_t i, float* eh, float* ev) {
  PartitionHandle score = doc->currentScore;
  const ObjetGraphique* o = GetGraphiquePortee(staff, i);
  Rect nature{};
  GetImageObjetGraphique(o, &nature);
  const int32_t nw = std::max(1, nature.right - nature.left), nh = std::max(1, nature.bottom - nature.top);
  LongRect r{};
  RectGraphique(doc, staff, i, &r);
  o = GetGraphiquePortee(staff, i);
  if (o->fixedScale)
    *eh = static_cast<float>((o->right - o->left) * 3.125 / nw);
  else
    *eh = static_cast<float>((r.right - r.left) * 100.0 / std::max(1, PointsToViewUnits(score, nw)));
  *ev = static_cast<float>((o->bottom - o->top) * 100.0 / nh);
}

// The picture dialog on existing object i; one undo step when confirmed.
bool EditeImage(DocumentPartition* doc, PorteeHandle staff, int32_t i) {
  PartitionHandle score = doc->currentScore;
  float eh = 100, ev = 100;
  EchellesObjet(doc, staff, i, &eh, &ev);
  ObjetGraphique copie{};
  if (!CopieObjetGraphique(GetGraphiquePortee(staff, i), &copie)) return false;
  copie.selected = 1;
  if (!DialogueCopie(score, staff, &copie, &eh, &ev)) {
    LibereCopie(&copie);
    return false;
  }
  EngineRememberUndoStepForPart(staff, kAnnulObjet);
  ObjetGraphique* o = GetGraphiquePortee(staff, i);
  if (o->fixedScale != copie.fixedScale) InvalideZonePartition(doc, 15);
  LongRect r{};
  RectGraphique(doc, staff, i, &r);
  Rect nature{};
  GetImageObjetGraphique(&copie, &nature);
  r.right = r.left + PointsToViewUnits(score, std::max(8, Arrondi((nature.right - nature.left) * eh / 100.0)));
  r.bottom = r.top + PointsToViewUnits(score, std::max(8, Arrondi((nature.bottom - nature.top) * ev / 100.0)));
  o = GetGraphiquePortee(staff, i);
  IxelDisposeHandle(o->donnees);
  LibereOffscreen(&o->dessinCache);
  *o = copie;
  SetRectGraphique(staff, i, &r);
  AjusteLigneGraphique(GetGraphiquePortee(staff, i));
  return true;
}

// Moves object i to the rectangle: in place on its own staff, else copied onto the target and
// taken off its staff. The template follows the moved object; its new index.
int32_t DeplaceObjet(PorteeHandle staff, PorteeHandle target, int32_t i, const LongRect* r) {
  ObjetGraphique* o = GetGraphiquePortee(staff, i);
  if (o == nullptr || r == nullptr) return i;
  int32_t k = i;
  if (target != staff && target != nullptr) {
    ObjetGraphique copie{};
    if (!CopieObjetGraphique(o, &copie)) return i;
    const int16_t n = AjouteGraphiquePortee(target);
    if (n < 0) {
      if (copie.donnees != nullptr) IxelDisposeHandle(copie.donnees);
      return i;
    }
    DeleteObjetGraphique(staff, i);
    *GetGraphiquePortee(target, n) = copie;
    k = n;
  } else {
    target = staff;
  }
  SetRectGraphique(target, k, r);
  if (ObjetGraphique* m = GetGraphiquePortee(target, k)) {
    AjusteLigneGraphique(m);
    PrendModele(*m);
  }
  return k;
}

// The handle of a graphic line under the point (selected or not: the click's object gesture
// has cleared the selection before the tool runs): its object, -1 when none. On a page the
// handles stand on the window's lines: the point goes there too.
int32_t PoigneeAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, int16_t* handle) {
  if (doc != nullptr && doc->currentScore != nullptr && IsVueMode1(doc->currentScore))
    click = FenetreDePointGraphique(doc, staff, click);
  for (int32_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
    const ObjetGraphique* o = GetGraphiquePortee(staff, i);
    if (o->resource != kRessourceLigne) continue;
    Rect poignees[5];
    PoigneesGraphique(doc, staff, i, poignees);
    for (int16_t k = 0; k < 5; ++k) {
      const Rect& r = poignees[k];
      if (r.right > r.left && PtInRect(click, &r)) {
        *handle = k;
        return i;
      }
    }
  }
  return -1;
}

// The mouse as a score position (the window point itself off the score).
bool PositionSouris(DocumentPartition* doc, Point souris, Point* p) {
  PointPartition s{};
  *p = souris;
  if (PointToScorePosition32(doc, PackePointFenetre(souris.h, souris.v), &s, false))
    *p = Point{static_cast<int16_t>(std::clamp(s.y, -32768, 32767)), static_cast<int16_t>(std::clamp(s.x, -32768, 32767))};
  return true;
}

}  // namespace

int16_t DeplacePoigneeGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t handle) {
  ObjetGraphique* o = staff != nullptr ? GetGraphiquePortee(staff, n) : nullptr;
  if (doc == nullptr || o == nullptr || o->resource != kRessourceLigne) return 1;
  EngineRememberUndoStepForPart(staff, kAnnulPoignee);
  PartitionHandle score = doc->currentScore;
  const int16_t debutY = o->beginY, finY = o->endY;
  const int16_t courbeL = o->curveWidth, courbeH = o->curveHeight;
  InvalideZonePartition(doc, 15);
  LongRect r0{};
  RectGraphique(doc, staff, n, &r0);
  const LongRect origine = r0;
  int16_t baseDebut = debutY, baseFin = finY;
  Point souris{};
  GetMouse(&souris);
  Point depart{};
  if (!PositionSouris(doc, souris, &depart)) return 1;
  const Point departFenetre = souris;
  // On a page the travel is in the view's units, which the page's lines scale.
  const bool page = score != nullptr && IsVueMode1(score);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  while (StillDownWait(&souris)) {
    Point p{};
    if (!PositionSouris(doc, souris, &p)) continue;
    o = GetGraphiquePortee(staff, n);
    if (o == nullptr) break;
    const int32_t dx = p.h - depart.h, dy = p.v - depart.v;
    LongRect r = r0;
    o->beginY = baseDebut;
    o->endY = baseFin;
    if (handle == 0) {
      r.left += dx;
      o->beginY = static_cast<int16_t>(baseDebut + ViewUnitsToPoints(score, dy));
    } else if (handle == 1) {
      r.right += dx;
      o->endY = static_cast<int16_t>(baseFin + ViewUnitsToPoints(score, dy));
    } else if (handle == 2) {
      // The distance in pixels; on a page the travel's, in points at the page's scale.
      const double h = page ? dx : souris.h - departFenetre.h, v = page ? dy : souris.v - departFenetre.v;
      const long d = std::max<long>(1, std::lround(std::sqrt(h * h + v * v)));
      o->bracketSize = static_cast<int16_t>(std::max<long>(1, page ? ViewUnitsToPoints(score, static_cast<int32_t>(d)) : d));
    } else if (handle == 4) {
      o->curveWidth = static_cast<int16_t>(courbeL + (page ? ViewUnitsToPoints(score, dx) : ScreenToDoc(dx)));
      o->curveHeight = static_cast<int16_t>(courbeH + (page ? ViewUnitsToPoints(score, dy) : ScreenToDoc(dy)));
    }
    if (r.right < r.left) {
      // Past the other end: the ends change places and the drag goes on with the other handle.
      std::swap(r.left, r.right);
      std::swap(o->beginY, o->endY);
      if (handle == 0 || handle == 1) handle = static_cast<int16_t>(1 - handle);
      r0 = r;
      depart = p;
      baseDebut = o->beginY;
      baseFin = o->endY;
    }
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    SetRectGraphique(staff, n, &r);
    RedrawScoreArea(doc, &zone);
  }
  o = GetGraphiquePortee(staff, n);
  if (o == nullptr) return 1;
  AjusteLigneGraphique(o);
  // Let go wholly off its staff: back where it was.
  LongRect vue{}, portee{};
  RectGraphique(doc, staff, n, &vue);
  GetRectPorteeOuVoisine(doc, (*staff)->index, &portee);
  if (page) {
    // The page view parks the staves' frames: the heights in the staff's band.
    const LongRect& bande = (*staff)->metriquesVue.bande;
    const int32_t d = bande.top - (*staff)->frame.top;
    vue.top += d;
    vue.bottom += d;
    portee.top = bande.top;
    portee.bottom = bande.bottom;
  }
  if (vue.right < portee.left || vue.left > portee.right || vue.bottom < portee.top || vue.top > portee.bottom) {
    o->beginY = debutY;
    o->endY = finY;
    SetRectGraphique(staff, n, &origine);
    AjusteLigneGraphique(o);
  }
  PrendModele(*o);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, staff);
  return 1;
}

int32_t TrouveGraphiqueAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, int32_t* part) {
  if (part != nullptr) *part = 0;
  if (doc == nullptr || staff == nullptr || (*staff)->fichier.IsHideGraphic) return -1;
  int16_t poignee = -1;
  const int32_t p = PoigneeAuPoint(doc, staff, click, &poignee);
  if (p >= 0) {
    if (part != nullptr) *part = poignee + 1;
    return p;
  }
  return ObjetAuPoint(doc, staff, click, part);
}

Point PointGraphiqueClic(DocumentPartition* doc, PorteeHandle staff, int32_t windowPoint, Point staffPoint) {
  const Point local = UnpackPoint(windowPoint);
  Point p{local.v, staffPoint.h};
  if (doc == nullptr || staff == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore)) return p;
  // On a page the staff point's height in the band, hung from the staff's frame as the
  // rectangles are.
  p.v = static_cast<int16_t>(std::clamp<int32_t>(
      (*staff)->frame.top + staffPoint.v - static_cast<int32_t>((*staff)->metriquesVue.bande.top), -32768, 32767));
  return p;
}

bool EditeImageGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t i) {
  if (doc == nullptr || doc->currentScore == nullptr || GetGraphiquePortee(staff, i) == nullptr ||
      GetGraphiquePortee(staff, i)->resource == kRessourceLigne)
    return false;
  if (!EditeImage(doc, staff, i)) return false;
  Termine(doc, staff, i);
  return true;
}

int16_t OutilRotationGraphique(DocumentPartition* doc, int16_t staffIndex, Point click) {
  if (doc == nullptr || doc->currentScore == nullptr || staffIndex < 0) return 1;
  PartitionHandle score = doc->currentScore;
  if (staffIndex >= (*score)->staffCount || (*score)->staves == nullptr) return 1;
  PorteeHandle staff = (*score)->staves[staffIndex];
  const int32_t i = TrouveGraphiqueAuPoint(doc, staff, click);
  if (i < 0) return 1;
  ObjetGraphique* o = GetGraphiquePortee(staff, i);
  const int16_t avant = o->rotation;
  int16_t angle = static_cast<int16_t>(((avant % 360) + 360) % 360);
  SetRotationGraphique(o, angle);
  // Turned about its centre in the window.
  Rect cadre{};
  if (!RectGraphiqueFenetre(doc, staff, i, &cadre)) return 1;
  struct Suivi {
    DocumentPartition* doc;
    PorteeHandle staff;
    int32_t i;
  } suivi{doc, staff, i};
  // Each new angle is written and the image made again at the next drawing.
  auto rappel = [](void* data, int16_t a) {
    auto* s = static_cast<Suivi*>(data);
    if (ObjetGraphique* g = GetGraphiquePortee(s->staff, s->i)) SetRotationGraphique(g, a);
    InvalideZonePartition(s->doc, 15);
  };
  const bool change = DeplacePoignee(doc, &cadre, &angle, rappel, &suivi, 360);
  o = GetGraphiquePortee(staff, i);
  if (o == nullptr) return 1;
  if (change && angle != avant) {
    // The step keeps the angle from before the turn.
    SetRotationGraphique(o, avant);
    EngineRememberUndoStepForPart(staff, kAnnulObjet);
    SetRotationGraphique(GetGraphiquePortee(staff, i), angle);
  } else if (o->rotation != angle) {
    SetRotationGraphique(o, angle);
  }
  Termine(doc, staff, i);
  return 1;
}

int16_t OutilGraphique(DocumentPartition* doc, int16_t staffIndex, Point click, bool graphicLine) {
  if (doc == nullptr || doc->currentScore == nullptr || staffIndex < 0) return 0;
  PartitionHandle score = doc->currentScore;
  if (staffIndex >= (*score)->staffCount || (*score)->staves == nullptr) return 0;
  PorteeHandle staff = (*score)->staves[staffIndex];
  if (staff == nullptr) return 0;
  if ((*staff)->fichier.IsHideGraphic) {
    (*staff)->fichier.IsHideGraphic = 0;
    InvalideZonePartition(doc, 15);
  }
  int32_t bord = 0;
  const int32_t h = ObjetAuPoint(doc, staff, click, &bord);
  const int16_t choix = ChoixCouche(h >= 0 ? GetGraphiquePortee(staff, h)->layer : Modele().layer);
  if (choix < 0) return 1;
  int16_t poignee = -1;
  const int32_t p = choix == 0 ? PoigneeAuPoint(doc, staff, click, &poignee) : -1;
  if (p >= 0) {
    // The line's handles stay shown as its selection frame.
    SetEtatSelectGraphique(staff, p, 1);
    return DeplacePoigneeGraphique(doc, staff, p, poignee);
  }
  if (h < 0) return graphicLine ? NouvelleLigne(doc, staff, click, choix) : NouvelleImage(doc, staff, click, choix);
  ObjetGraphique* o = GetGraphiquePortee(staff, h);
  if (choix == 0) {
    // Selected, then dragged (by an edge near one) while the button is held.
    SetEtatSelectGraphique(staff, h, 1);
    SuitDeplacementObjets(doc, bord, o->rotation, staff, h, kAnnulObjet, kOpsGraphiques);
    TrieGraphiquesPortee(staff);
    InvalideZonePartition(doc, 15);
    EngineMetAJourPalettes();
    return 1;
  }
  if (choix >= 2) {
    EngineRememberUndoStepForPart(staff, kAnnulObjet);
    GetGraphiquePortee(staff, h)->layer = choix - 3;
    Termine(doc, staff, h);
    return 1;
  }
  if (o->resource != kRessourceLigne) {
    SetEtatSelectGraphique(staff, h, 1);
    EditeImage(doc, staff, h);
    Termine(doc, staff, h);
    return 1;
  }
  // The dialog edits the object in place: the step is taken from its state before, after OK.
  const ObjetGraphique avant = *o;
  if (!GetDialogHooks().objetLigne(score, staff, static_cast<int16_t>(h))) return 1;
  ObjetGraphique apres = *GetGraphiquePortee(staff, h);
  *GetGraphiquePortee(staff, h) = avant;
  EngineRememberUndoStepForPart(staff, kAnnulObjet);
  if (ObjetGraphique* e = GetGraphiquePortee(staff, h)) {
    *e = apres;
    AjusteLigneGraphique(e);
  }
  Termine(doc, staff, h);
  return 1;
}
