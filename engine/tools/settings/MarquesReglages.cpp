/*
 * Finds, moves, alters and deletes the marks attached to settings entries of a staff. An entry
 * names a measure and, through objectSlot, an object that holds a list of marks. Place turns a
 * mark's stored offsets into view coordinates, and the hit test and the drag both start from it.
 * TrouveMarqueReglage returns the measure, mark index and handle code that SuitMarqueReglage
 * takes. Entries and marks are looked up again by measure and index instead of being held across
 * edits.
 */
#include "engine/tools/settings/MarquesReglages.h"

#include <algorithm>
#include <cmath>

#include "engine/links/ScoreLinks.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Vues.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

struct EtatMarques {
  // Points added to the horizontal place of all marks. It goes back to 0 with the engine's state
  // reset, which the registration below arranges at start-up.
  int16_t decalageGlobal = 0;
};
EtatMarques gEtat;
void ResetEtat() { gEtat = EtatMarques{}; }
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kEngine, ResetEtat);

constexpr int16_t kListePopup = 1133;

// The address lies inside the block behind the settings handle, so it holds only while that block
// stays put. Fetch it at each use rather than keeping it.
PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

MarqueRecord* Marques(ObjetPortee* o) {
  return o != nullptr && o->marques != nullptr ? reinterpret_cast<MarqueRecord*>(*o->marques) : nullptr;
}

// Marks of these kinds get the rotated frame, the Option flag and the popup menu; other kinds go
// straight to dragging.
bool EstImage(int16_t kind) { return kind == 99 || kind == 100 || kind == 106; }

// The clamp comes first because rounding a float outside the integer's range has no defined
// result.
int32_t Arrondi(float v) { return static_cast<int32_t>(std::lround(std::clamp(v, -2e9f, 2e9f))); }

bool MarquesCacheesMontrees(PartitionHandle score) { return MontreMarquesInvisibles(score); }

// Where a mark of the entry sits in the view, and its three curve points (kind 110).
struct Placement {
  int32_t x = 0, y = 0;
  PointLiaison debut{}, controle{}, fin{};
};

Placement Place(PartitionHandle score, PorteeHandle staff, int16_t measure, const MarqueRecord& m) {
  Placement p;
  p.x = BarStartX(score, measure) + PointsToViewUnits(score, m.XOffset + gEtat.decalageGlobal);
  // YOffset counts upward in tenths of the staff scale, while view y grows downward, hence the
  // minus: an offset of 20 at a scale of 5 lifts the mark 10 units.
  p.y = (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue -
        Arrondi(m.YOffset * (*staff)->metriquesVue.echelle * 0.1f);
  p.debut = PointLiaison{p.x, p.y};
  // The control and end points are stored as offsets from the curve's start, so moving the start
  // carries the whole curve along.
  p.controle = PointLiaison{p.x + PointsToViewUnits(score, m.zone.p.paire[0]),
                            p.y + PointsToViewUnits(score, m.zone.p.paire[1])};
  p.fin = PointLiaison{p.x + PointsToViewUnits(score, m.zone.p.valeurs[0]),
                       p.y + PointsToViewUnits(score, m.zone.p.valeurs[1])};
  return p;
}

// A curve's rectangle holds its three points; the other marks take the mark drawing's rectangle.
LongRect RectMarque(PartitionHandle, PorteeHandle staff, const MarqueRecord& m, const Placement& p) {
  if (m.Type == 110) {
    // LongRect is filled as left, right, top, bottom, unlike the Carbon Rect used further down,
    // which begins with top, left. The minimum and maximum are needed as a curve may run in any
    // direction.
    return LongRect{std::min({p.debut.x, p.controle.x, p.fin.x}), std::max({p.debut.x, p.controle.x, p.fin.x}),
                    std::min({p.debut.y, p.controle.y, p.fin.y}), std::max({p.debut.y, p.controle.y, p.fin.y})};
  }
  LongRect r{};
  GetRectMarque(staff, &m, p.x, p.y, &r, nullptr);
  return r;
}

bool Dans(const LongRect& r, PointPartition q) { return q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom; }

// The reach is 5 view units each way and doesn't follow the zoom, so handles are equally easy to
// seize at any size.
bool Pres(PointLiaison a, PointPartition q) { return std::abs(a.x - q.x) <= 5 && std::abs(a.y - q.y) <= 5; }

}  // namespace

int16_t& DecalageGlobalMarques() { return gEtat.decalageGlobal; }

// Returns the measure of the entry, not its index, or -1. The first mark hit in entry order wins.
// The output pointers may be null and are written on a hit alone; the hit mark also gets its frame
// drawn.
int16_t TrouveMarqueReglage(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int16_t* mark,
                            LongRect* rect, uint8_t* option, int16_t* handle) {
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr) return -1;
  PartitionHandle score = doc->currentScore;
  if (!ShouldRedrawView(doc, staff) || (*staff)->settings == nullptr || (*staff)->settingsCount <= 0) return -1;
  const bool cachees = MarquesCacheesMontrees(score);
  for (int16_t i = 0; i < (*staff)->settingsCount; ++i) {
    // A copy, so the measure and the slot stay valid whatever the calls in the loop do to the
    // settings block.
    const PorteeDescription e = Entrees(staff)[i];
    ObjetPortee* slot = e.objectSlot >= 0 ? GetSlotPortee(staff, e.objectSlot) : nullptr;
    MarqueRecord* marques = Marques(slot);
    for (int32_t k = 0, n = NbMarquesObjet(slot); marques != nullptr && k < n; ++k) {
      const MarqueRecord& m = marques[k];
      if (m.IsInvisible && !cachees) continue;
      const Placement p = Place(score, staff, e.measure, m);
      const LongRect r = RectMarque(score, staff, m, p);
      if (!Dans(r, point)) continue;
      // The body is the answer unless the point falls in a zone that changes the mark's size or
      // shape.
      int16_t code = PoigneeCorps;
      if (m.Type == 110) {
        InversePoigneesCourbe(PackPoint(p.debut.x, p.debut.y), PackPoint(p.controle.x, p.controle.y),
                              PackPoint(p.fin.x, p.fin.y));
        const PointLiaison q{point.x, point.y};
        // The reach around a curve is 2 points plus 2 view units, so it can't shrink to nothing at
        // a small zoom. Distance is taken to the two straight segments through the control point,
        // and a miss goes on to the next mark.
        const float marge = static_cast<float>(PointsToViewUnits(score, 2) + 2);
        // The start is tested first: on a curve so short that its points coincide, the start is
        // what gets seized.
        if (Pres(p.debut, point)) code = PoigneeDebutCourbe;
        else if (Pres(p.controle, point)) code = PoigneeControleCourbe;
        else if (Pres(p.fin, point)) code = PoigneeFinCourbe;
        else if (DistancePointSegment(q, p.debut, p.controle) > marge && DistancePointSegment(q, p.controle, p.fin) > marge)
          continue;  // inside the box but away from the curve
      } else if (m.Type == 98) {
        // The lowest 16 points stretch the mark; the rest of it moves the mark.
        if (point.y >= r.bottom - PointsToViewUnits(score, 16)) code = PoigneeBas;
      } else if (m.Type == 106) {
        const int32_t quatre = PointsToViewUnits(score, 4);
        if (point.y >= r.bottom - quatre && point.x >= r.right - quatre) code = PoigneeCoin;
      } else if (m.Type >= 31 && m.Type <= 34) {
        if (point.x >= r.right - PointsToViewUnits(score, 16)) code = PoigneeDroite;
      }
      if (mark != nullptr) *mark = static_cast<int16_t>(k);
      if (rect != nullptr) *rect = r;
      if (option != nullptr) *option = EstImage(m.Type) && IsOptionDownIfEnabled() ? 1 : 0;
      if (handle != nullptr) *handle = code;
      if (EstImage(m.Type)) {
        Rect cadre{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
        AfficheCadreSelection(doc, &cadre, m.Rotation);
      } else {
        AfficheCadreObjet(doc, &r, nullptr, nullptr, 0, 0);
      }
      return e.measure;
    }
  }
  return -1;
}

void SuitMarqueReglage(DocumentPartition* doc, PorteeHandle staff, int16_t measure, int16_t entry, int16_t mark,
                       PointPartition click, int16_t handle) {
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // Both lookups run again at each use, because redrawing and editing during the drag may move or
  // remove what they return.
  auto objet = [&]() -> ObjetPortee* {
    const int16_t i = GetIndexReglagePorteeMesure(staff, measure);
    return i >= 0 ? GetSlotPortee(staff, Entrees(staff)[i].objectSlot) : nullptr;
  };
  auto courante = [&]() -> MarqueRecord* {
    ObjetPortee* o = objet();
    return o != nullptr ? GetMarqueListe(o->marques, mark) : nullptr;
  };
  if (courante() == nullptr) return;
  SetCurseurNum(24);
  EngineRememberUndoStepForPart(staff, 31);
  // The mark as it was before the drag. Steps are added to these values and not to the current
  // ones, so they don't accumulate.
  const MarqueRecord depart = *courante();
  Rect zone;
  ZonePartition(doc, 0, &zone);

  if (EstImage(depart.Type)) {
    // Choices 1 and 2 open the graphic settings, the other positive ones act at once, and without
    // a choice the code goes on to the drag.
    const int16_t choix = AskYesNoPopup(kListePopup);
    if (choix == 1 || choix == 2) {
      GetDialogHooks().reglagesGraphiquesEntree(doc, (*staff)->index, entry, 3, mark);
      InvalideZonePartition(doc, 15);
      return;
    }
    if (choix > 0) {
      MarqueRecord* m = courante();
      static constexpr int16_t kRotations[4] = {0, 90, 180, -90};
      // The rows follow the table: choice 3 gives 0 degrees, 5 gives 180 and 6 gives -90.
      if (choix >= 3 && choix <= 6) m->Rotation = kRotations[choix - 3];
      if (choix == 8) m->IsInvisible = m->IsInvisible ? 0 : 1;
      if (choix == 9) m->AlongStemDirection = m->AlongStemDirection ? 0 : 1;
      if (choix == 10) m->IsPlayed = m->IsPlayed ? 0 : 1;
      EngineActiveDocument(doc, nullptr);
      InvalideZonePartition(doc, 15);
      return;
    }
  }

  const Placement p = Place(score, staff, measure, depart);
  const bool poignee = handle != PoigneeCorps || depart.Type == 110;
  const bool avecPoignee = (depart.Type >= 31 && depart.Type <= 34) || depart.Type == 98 || depart.Type == 106 ||
                           depart.Type == 110;
  Point origine{};
  int16_t entree = -1;
  // A handle drag is measured from the mark's own anchor and not from the click, so the distance
  // to the mouse is directly the new length, scale or point. If the anchor has no place in the
  // window, the mouse position stands in.
  if (poignee && avecPoignee) {
    SetCurseurNum(depart.Type == 106 || depart.Type == 110 ? 13 : 15);
    int32_t rx = p.x;
    if (depart.Type >= 31 && depart.Type <= 34) rx = RectMarque(score, staff, depart, p).left + PointsToViewUnits(score, 14);
    if (!ScorePointToWindow(doc, PointPartition{rx, p.y}, &origine, &entree)) GetMouse(&origine);
  } else if (!ScorePointToWindow(doc, click, &origine, &entree)) {
    GetMouse(&origine);
  }
  // Replaces a scale of zero, which the division in the curve branch could not take.
  const float echelle = (*staff)->metriquesVue.echelle > 0 ? (*staff)->metriquesVue.echelle : 1.0f;
  Point souris{}, avant = origine;
  while (StillDownWait(&souris)) {
    if (souris.h == avant.h && souris.v == avant.v) continue;
    avant = souris;
    const float dx = ScreenToDocF(static_cast<float>(souris.h - origine.h));
    const float dy = ScreenToDocF(static_cast<float>(souris.v - origine.v));
    MarqueRecord* m = courante();
    if (m == nullptr) break;
    if (poignee && avecPoignee) {
      ObjetPortee* o = objet();
      if (depart.Type == 98 && o != nullptr) {
        // One unit for each 7 of height, held to a byte: 70 gives 10, and a mouse above the anchor
        // gives 0.
        o->longueurArpege = static_cast<uint8_t>(std::clamp(dy / 7, 0.0f, 255.0f));
      } else if (depart.Type >= 31 && depart.Type <= 34 && o != nullptr) {
        // Two units for each 13 of width, so 65 gives 10; left of the anchor it stays at 0.
        o->extensionTrille = static_cast<uint8_t>(std::clamp(dx * 2 / 13, 0.0f, 255.0f));
      } else if (depart.Type == 106) {
        const ObjetGraphique* g = ChercheGraphiqueParId(staff, m->zone.p.idObjet);
        // A graphic that is missing or has no height leaves the scale alone, which also avoids
        // dividing by zero. Otherwise the scale is the dragged height over the natural one, above
        // zero and at most 2.
        const float hauteur = g != nullptr ? static_cast<float>(g->bottom - g->top) : 0;
        if (hauteur > 0) m->zone.p.GraphicScale = std::clamp(dy / hauteur, 1e-8f, 2.0f);
      } else if (depart.Type == 110) {
        const int16_t ix = static_cast<int16_t>(std::clamp(dx, -32767.0f, 32767.0f));
        const int16_t iy = static_cast<int16_t>(std::clamp(dy, -32767.0f, 32767.0f));
        if (handle == PoigneeControleCourbe) {
          m->zone.p.paire[0] = ix, m->zone.p.paire[1] = iy;
        } else if (handle == PoigneeFinCourbe) {
          m->zone.p.valeurs[0] = ix, m->zone.p.valeurs[1] = iy;
        } else {
          m->XOffset = static_cast<int8_t>(std::clamp(depart.XOffset + dx, -127.0f, 127.0f));
          // The factor 10 / echelle undoes the echelle * 0.1 of Place, so the curve follows the
          // mouse at any staff size. The offsets are held to 127 either way to fit their signed
          // bytes.
          m->YOffset = static_cast<int8_t>(std::clamp(depart.YOffset - dy * 10 / echelle, -127.0f, 127.0f));
          if (handle == PoigneeDebutCourbe) {
            // The other points stay where they were.
            m->zone.p.paire[0] = static_cast<int16_t>(depart.zone.p.paire[0] - ix);
            // As these offsets count from the start, they lose what the start gains: a control
            // point 30 away, with the start moved by 10, is stored as 20.
            m->zone.p.paire[1] = static_cast<int16_t>(depart.zone.p.paire[1] - iy);
            m->zone.p.valeurs[0] = static_cast<int16_t>(depart.zone.p.valeurs[0] - ix);
            m->zone.p.valeurs[1] = static_cast<int16_t>(depart.zone.p.valeurs[1] - iy);
          }
        }
      }
    } else {
      m->XOffset = static_cast<int8_t>(std::clamp(depart.XOffset + dx, -127.0f, 127.0f));
      m->YOffset = static_cast<int8_t>(std::clamp(depart.YOffset - dy, -127.0f, 127.0f));
    }
    RedrawScoreArea(doc, &zone);
  }
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 15);
}

// Returns 1 when a mark was removed, otherwise 0, with nothing changed for a missing entry, object
// or mark.
int16_t SupprimeMarqueReglage(PorteeHandle staff, int16_t measure, int16_t mark) {
  if (staff == nullptr) return 0;
  const int16_t i = GetIndexReglagePorteeMesure(staff, measure);
  if (i < 0) return 0;
  const int16_t s = Entrees(staff)[i].objectSlot;
  ObjetPortee* slot = s >= 0 ? GetSlotPortee(staff, s) : nullptr;
  if (slot == nullptr || SupprimeMarqueListe(staff, slot->marques, mark) == 0) return 0;
  // The slot is fetched again, since removing a mark may have moved its object. An object left
  // without marks is released and the entry's slot set to -1, the value that means no object; the
  // entry itself stays.
  if (NbMarquesObjet(GetSlotPortee(staff, s)) == 0) {
    MarqueObjetLibre(staff, s);
    Entrees(staff)[i].objectSlot = -1;
  }
  return 1;
}
