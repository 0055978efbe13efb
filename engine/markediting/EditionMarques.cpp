/*
 * Handles the mouse on marks: finding the mark under a point, showing its frame, then moving,
 * resizing or turning it. The search yields the event, the mark's index, a handle code and whether
 * the tablature copy was hit, and the click handler takes these to choose between menu, resizing
 * and moving. Marks are addressed by staff, event and index, and are looked up again during a drag
 * instead of being held by pointer. The editing routines record an undo step before they change
 * the mark. A drag computes each new value from the state at the click, so rounding does not build
 * up.
 */
#include "engine/markediting/EditionMarques.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/links/ScoreLinks.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

bool EstTexteOuImage(int16_t kind) { return EstMarqueTexteOuGraphique(kind); }
bool EstTrille(int16_t kind) { return kind >= 31 && kind <= 34; }

PartitionHandle ScoreDe(PorteeHandle staff) { return staff != nullptr && *staff != nullptr ? (*staff)->score : nullptr; }

int32_t P(PorteeHandle staff, int32_t points) { return PointsToViewUnits(ScoreDe(staff), points); }

// All four edges count as inside, so even an empty rectangle contains its own anchor point.
bool DansRect(const LongRect& r, PointPartition p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The single bounds check for event indexes here: a missing staff, a missing event block or an
// index out of range gives null.
const EvenementRecord* EvtEdition(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount)
    return nullptr;
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + n;
}

// Gives null when the event, its object or the mark is gone, or when the object is marked free.
// Callers test this on each use, since a mark may disappear while the mouse is tracked.
MarqueRecord* MarqueEdition(PorteeHandle staff, int32_t n, int16_t m) {
  ObjetPortee* o = EvtEdition(staff, n) != nullptr ? GetObjetSymbole(staff, n) : nullptr;
  return o != nullptr && !o->libre ? GetMarqueListe(o->marques, m) : nullptr;
}

// The note point of the event in view units: its x and the y the marks are placed from.
void PointEvenement(PorteeHandle staff, int32_t n, int32_t* x, int32_t* y) {
  *x = GetXEvenement(staff, n);
  *y = GetYSymboleEcran(staff, n);
}

// The anchor of mark m of event n in view units; false when the mark is not shown there.
bool AncreMarque(PorteeHandle staff, int32_t n, int16_t m, bool onTablature, int32_t* ax, int32_t* ay) {
  const EvenementRecord* ev = EvtEdition(staff, n);
  if (ev == nullptr) return false;
  int32_t x = 0, y = 0;
  PointEvenement(staff, n, &x, &y);
  // The note point goes in as the starting position and is replaced by the mark's own. The outputs
  // are written only when the mark is shown.
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (!PositionMarqueEvenement(kUnitesVue, staff, ev, n, m, fx, fy, onTablature, &fx, &fy, ev->objectSlot))
    return false;
  *ax = static_cast<int32_t>(fx);
  *ay = static_cast<int32_t>(fy);
  return true;
}

// In the page view, the window anchor of mark m of event n as its line of the system draws it.
bool AncreMarquePage(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m, bool onTablature,
                     int32_t* ax, int32_t* ay) {
  const EvenementRecord* ev = EvtEdition(staff, n);
  if (ev == nullptr) return false;
  const int32_t x = GetXEvenement(staff, n), haut = (*staff)->metriquesVue.bande.top;
  Point w{}, base{};
  // Both points are converted before the staff is touched, so a failure here returns with its
  // frame unchanged.
  if (!StaffPointToWindow(doc, staff, PointPartition{x, haut + GetYSymbolePoints(staff, n)}, &w, nullptr) ||
      !StaffPointToWindow(doc, staff, PointPartition{x, haut + (*staff)->formesBande.ligneBaseVue}, &base, nullptr))
    return false;
  // The staff's frame on that line while the anchor is taken (marks kept to the staff read it).
  const Rect garde = (*staff)->frame;
  // Distance from the staff's stored base line to where this system draws it. With a base at 300
  // in the window and 120 stored, the frame moves down by 180 while the anchor is computed.
  const int32_t d = base.v - YBasePortee(staff);
  (*staff)->frame.top = static_cast<int16_t>(std::clamp(garde.top + d, -32768, 32767));
  (*staff)->frame.bottom = static_cast<int16_t>(std::clamp(garde.bottom + d, -32768, 32767));
  float fx = w.h, fy = w.v;
  // The result is kept in a variable so that the frame can be restored on success and on failure
  // alike.
  const bool vu =
      PositionMarqueEvenement(kUnitesDessin, staff, ev, n, m, fx, fy, onTablature, &fx, &fy, ev->objectSlot);
  (*staff)->frame = garde;
  if (!vu) return false;
  *ax = static_cast<int32_t>(fx);
  *ay = static_cast<int32_t>(fy);
  return true;
}

// Passed as raw bytes with its size to the frame display, so it holds a plain window point and no
// pointers.
struct LienCadre {
  Point note;
};

// The frame of a selected mark and a line from its centre to its note.
void DessineLienCadreMarque(const Rect* r, void* data) {
  if (r == nullptr) return;
  FrameRect(r);
  // Without data only the frame is drawn, which is the case when the note has no position in the
  // window.
  if (data == nullptr) return;
  const LienCadre* lien = static_cast<const LienCadre*>(data);
  MoveTo(static_cast<int16_t>((r->left + r->right) / 2), static_cast<int16_t>((r->top + r->bottom) / 2));
  LineTo(lien->note.h, lien->note.v);
}

// Offsets are stored in 8 bits. The value is rounded, then held between -127 and 127, so a drag to
// 130.4 stores 127 instead of wrapping to a negative offset.
int8_t Borne(float v) { return static_cast<int8_t>(std::clamp(std::lround(v), -127L, 127L)); }

// `ligne`: a line mark's three points as drawn (the page view's), else null for its offsets.
bool TesteClicMarquePoints(DocumentPartition* doc, PorteeHandle staff, int32_t n, PointPartition point,
                           const ObjetPortee* slot, const MarqueRecord* mark, int32_t x, int32_t y, const int32_t* ligne,
                           LongRect* outRect, uint8_t* outOption, int16_t* outHandle) {
  if (staff == nullptr || mark == nullptr) return false;
  LongRect r{};
  if (mark->Type == 110 && ligne != nullptr) RectPointsLigneMarque(ligne, P(staff, 4), &r);
  else GetRectMarque(staff, mark, x, y, &r, slot);
  // The rectangle is tested first, so handles only refine a hit and cannot extend the area that
  // reacts.
  if (!DansRect(r, point)) return false;
  // The body is the default code. The tests below replace it near the edge or corner that resizes
  // the mark: the bottom for type 98, the right for trills, the lower right corner for pictures.
  int16_t code = PoigneeCorps;
  if (mark->Type == 98) {
    if (point.y >= r.bottom - P(staff, 4)) code = PoigneeBas;
  } else if (EstTrille(mark->Type)) {
    if (point.x >= r.right - P(staff, 16)) code = PoigneeDroite;
  } else if (mark->Type == 106) {
    const int32_t quatre = P(staff, 4);
    if (point.x >= r.right - quatre && point.y >= r.bottom - quatre) code = PoigneeCoin;
  } else if (mark->Type == 110) {
    // Three x and y pairs: start, control and end. The page view supplies them as drawn, otherwise
    // they are derived from the anchor and the mark's offsets.
    int32_t pts[6];
    if (ligne != nullptr) std::copy(ligne, ligne + 6, pts);
    else GetPointsLigneMarque(ScoreDe(staff), x, y, mark, pts);
    const PointLiaison debut{pts[0], pts[1]}, controle{pts[2], pts[3]}, fin{pts[4], pts[5]};
    if (doc != nullptr) InversePoigneesCourbe(PackPoint(pts[0], pts[1]), PackPoint(pts[2], pts[3]), PackPoint(pts[4], pts[5]));
    // A square of 5 units each way around a point. The start is tested first, so when points
    // coincide the start handle wins over the control, and the control over the end.
    auto pres = [&](PointLiaison a) { return std::abs(a.x - point.x) <= 5 && std::abs(a.y - point.y) <= 5; };
    if (pres(debut)) code = PoigneeDebutCourbe;
    else if (pres(controle)) code = PoigneeControleCourbe;
    else if (pres(fin)) code = PoigneeFinCourbe;
    else {
      const PointLiaison q{point.x, point.y};
      const float marge = static_cast<float>(P(staff, 2) + 2);
      // Away from its handles a line mark is hit only near one of the two segments joining its
      // points. If 2 points convert to 4 units, the margin is 6. The rest of the rectangle is not
      // a hit.
      if (DistancePointSegment(q, debut, controle) > marge && DistancePointSegment(q, controle, fin) > marge) return false;
    }
  }
  // Results are written only after a hit is certain, and each output may be null.
  if (outRect != nullptr) *outRect = r;
  if (outOption != nullptr) *outOption = EstTexteOuImage(mark->Type) && IsOptionDownIfEnabled() ? 1 : 0;
  if (outHandle != nullptr) *outHandle = code;
  // Without a document the function only tests and shows no frame.
  if (doc != nullptr) {
    // A turned text or picture gets a rotated frame in 16-bit coordinates, hence the clamping.
    // Other marks get a plain frame with a line to their note.
    if (EstTexteOuImage(mark->Type) && mark->Rotation != 0) {
      const Rect cadre{static_cast<int16_t>(std::clamp(r.top, -32767, 32767)), static_cast<int16_t>(std::clamp(r.left, -32767, 32767)),
                       static_cast<int16_t>(std::clamp(r.bottom, -32767, 32767)), static_cast<int16_t>(std::clamp(r.right, -32767, 32767))};
      AfficheCadreSelection(doc, &cadre, mark->Rotation);
    } else {
      int32_t nx = 0, ny = 0;
      PointEvenement(staff, n, &nx, &ny);
      LienCadre lien{};
      int16_t entree = -1;
      if (ScorePointToWindow(doc, PointPartition{nx, ny}, &lien.note, &entree))
        AfficheCadreObjet(doc, &r, DessineLienCadreMarque, &lien, sizeof lien, 0);
      else
        AfficheCadreObjet(doc, &r, nullptr, nullptr, 0, 0);
    }
  }
  return true;
}

}  // namespace

bool TesteClicMarque(DocumentPartition* doc, PorteeHandle staff, int32_t n, bool, PointPartition point,
                     const ObjetPortee* slot, const MarqueRecord* mark, int32_t x, int32_t y, LongRect* outRect,
                     uint8_t* outOption, int16_t* outHandle) {
  // Passing no drawn points makes a line mark use its stored offsets. The unnamed flag has no
  // effect.
  return TesteClicMarquePoints(doc, staff, n, point, slot, mark, x, y, nullptr, outRect, outOption, outHandle);
}

// Returns the index of the event whose mark was hit, or -1. The first hit in event order ends the
// search, then mark order, then the normal position before the tablature one.
int32_t TrouveMarqueAuPoint(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int32_t measure,
                            int16_t* outMark, LongRect* outRect, uint8_t* outOption, int16_t* outHandle,
                            bool* outOnTablature) {
  if (staff == nullptr || *staff == nullptr || !(*staff)->shown || (*staff)->eventCount <= 0) return -1;
  PartitionHandle score = ScoreDe(staff);
  int32_t premier = 0, fin = 0;
  GetPlageEvenementsMesures(score, staff, measure, 1, &premier, &fin);
  const bool cachees = MontreMarquesInvisibles(score);
  TablatureRecord** tab = GetPartStaffRecord(staff);
  const bool avecTab = tab != nullptr && *tab != nullptr;
  // A tablature staff tests its notes' marks only while it shows them (display flag 0x02).
  const bool normale = (*staff)->kind != TypePorteeTablature || !avecTab || ((*tab)->flags & 0x02) != 0;
  const bool surTab = avecTab;
  // The page view parks the staves' frames between drawings: there the test is in the window.
  const bool page = doc != nullptr && IsVueMode1(score);
  if (page) {
    Point w{};
    if (!StaffPointToWindow(doc, staff, point, &w, nullptr)) return -1;
    // From here the point is in window units, so anchors and rectangles must be computed in the
    // same units.
    point = PointPartition{w.h, w.v};
  }
  // All events are visited, not only those of the measure, because some marks can reach well
  // beyond the note that carries them.
  for (int32_t j = 0; j < (*staff)->eventCount; ++j) {
    const EvenementRecord* ev = EvtEdition(staff, j);
    if (ev == nullptr || ev->objectSlot < 0) continue;
    const ObjetPortee* o = GetSlotPortee(staff, ev->objectSlot);
    if (o == nullptr || o->libre) continue;
    const int32_t nb = NbMarques(o->marques);
    for (int16_t k = 0; k < nb; ++k) {
      // The slot and the mark are looked up again for each index, so neither pointer is carried
      // over from the previous mark's test.
      o = GetSlotPortee(staff, ev->objectSlot);
      const MarqueRecord* m = o != nullptr ? GetMarqueListe(o->marques, k) : nullptr;
      // A type of 0 ends the list for this event, even if more marks are counted.
      if (m == nullptr || m->Type == 0) break;
      // Trills, arpeggios, pictures and line marks are tested whatever their measure. Other marks
      // must belong to an event of the measure clicked.
      const bool partout = EstTrille(m->Type) || m->Type == 98 || m->Type == 106 || m->Type == 110;
      if (!partout && (j < premier || j >= fin)) continue;
      if (m->IsInvisible && !cachees) continue;
      for (bool tablature : {false, true}) {
        // The same mark may be drawn twice, once on the staff and once on the tablature, and each
        // place has its own anchor.
        if (tablature ? !surTab : !normale) continue;
        int32_t ax = 0, ay = 0;
        if (!(page ? AncreMarquePage(doc, staff, j, k, tablature, &ax, &ay) : AncreMarque(staff, j, k, tablature, &ax, &ay)))
          continue;
        // The rectangles count in the window's units too, those the page is drawn at.
        const int16_t zoom = (*score)->resolutionH;
        int32_t ligne[6];
        const bool lignePage = page && m->Type == 110 && GetPointsLigneMarquePage(staff, m, ax, ay, zoom, ligne);
        // The conversion from points reads the score's resolution, so it is swapped for the page's
        // during this one test. It is put back before the result is examined, so that every way
        // out leaves the score as it was.
        if (page) (*score)->resolutionH = GetZoomResolution();
        const bool touche = TesteClicMarquePoints(doc, staff, j, point, o, m, ax, ay, lignePage ? ligne : nullptr, outRect,
                                                  outOption, outHandle);
        (*score)->resolutionH = zoom;
        if (!touche) continue;
        if (outMark != nullptr) *outMark = k;
        if (outOnTablature != nullptr) *outOnTablature = tablature;
        return j;
      }
    }
  }
  return -1;
}

namespace {

// Names the mark by position rather than by pointer, so the callback can look it up afresh each
// time.
struct RotationMarque {
  PorteeHandle staff;
  int32_t n;
  int16_t m;
};

// Called while the handle is dragged. Does nothing if the mark no longer exists.
void EcritRotationMarque(void* data, int16_t angle) {
  const RotationMarque* r = static_cast<const RotationMarque*>(data);
  if (MarqueRecord* mk = MarqueEdition(r->staff, r->n, r->m)) mk->Rotation = angle;
}

}  // namespace

void TourneMarque(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m, bool onTablature) {
  if (doc == nullptr || MarqueEdition(staff, n, m) == nullptr) return;
  EngineRememberUndoStepForPart(staff, 31);
  // A copy, so the rectangle and the starting angle do not depend on the mark's storage during the
  // drag.
  const MarqueRecord depart = *MarqueEdition(staff, n, m);
  int32_t ax = 0, ay = 0;
  // A mark with no anchor of its own here is turned around a rectangle placed at its note.
  if (!AncreMarque(staff, n, m, onTablature, &ax, &ay)) PointEvenement(staff, n, &ax, &ay);
  LongRect r{};
  GetRectMarque(staff, &depart, ax, ay, &r, GetObjetSymbole(staff, n));
  Rect cadre{};
  if (!GetSymbolRect(doc, &r, &cadre)) return;
  int16_t angle = depart.Rotation;
  RotationMarque cible{staff, n, m};
  if (DeplacePoignee(doc, &cadre, &angle, EcritRotationMarque, &cible, 360)) {
    // The final angle is written once more when the drag reports success, and only then is the
    // document marked active.
    if (MarqueRecord* mk = MarqueEdition(staff, n, m)) mk->Rotation = angle;
    EngineActiveDocument(doc, nullptr);
  }
  InvalideZonePartition(doc, 15);
}

// Returns false for an item it does not handle, which lets the caller go on to the drag. Items 3
// to 6 set a fixed angle, so item 5 gives 180, and items 8 to 10 toggle a flag.
bool AppliqueMenuMarque(PorteeHandle staff, int32_t n, int16_t m, int16_t item) {
  MarqueRecord* mk = MarqueEdition(staff, n, m);
  if (mk == nullptr) return false;
  static constexpr int16_t kRotations[4] = {0, 90, 180, -90};
  if (item >= 3 && item <= 6) mk->Rotation = kRotations[item - 3];
  else if (item == 8) mk->IsInvisible = mk->IsInvisible ? 0 : 1;
  else if (item == 9) mk->AlongStemDirection = mk->AlongStemDirection ? 0 : 1;
  else if (item == 10) mk->IsPlayed = mk->IsPlayed ? 0 : 1;
  else return false;
  return true;
}

// Inverse of the 7 points per unit used for the rectangle. The fraction is dropped, so 20 points
// give 2, and the clamp keeps the result within a byte.
uint8_t LongueurArpegeGlissee(float fromTop) { return static_cast<uint8_t>(std::clamp(fromTop / 7.0f, 0.0f, 255.0f)); }

// Same principle with 6.5 points per unit: 30 points give 4. Dragging left of the reference gives
// 0.
uint8_t ExtensionTrilleGlissee(float fromLeft) { return static_cast<uint8_t>(std::clamp(fromLeft / 6.5f, 0.0f, 255.0f)); }

float EchelleImageGlissee(float fromTop, float pictureHeight, float scale) {
  // Written as a negation so that a height that is not a number also keeps the current scale.
  if (!(pictureHeight > 0.0f)) return scale;
  // A picture 50 high dragged to 75 gets a scale of 1.5. The tiny lower bound keeps the scale
  // above zero, because the rectangle code reads zero as full size.
  return std::clamp(fromTop / pictureHeight, 1e-8f, 2.0f);
}

void ClicMarque(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m, PointPartition point, int16_t handle,
                bool onTablature) {
  if (doc == nullptr || MarqueEdition(staff, n, m) == nullptr) return;
  SetCurseurNum(24);
  EngineRememberUndoStepForPart(staff, 31);
  // State at the click. Each step of a drag starts from this copy, never from the value written by
  // the previous step.
  const MarqueRecord depart = *MarqueEdition(staff, n, m);
  const int32_t x0 = onTablature ? depart.XOffset + depart.XOffsetTablature : depart.XOffset;
  const int32_t y0 = onTablature ? depart.YOffset + depart.YOffsetTablature : depart.YOffset;
  Rect zone{};
  ZonePartition(doc, 0, &zone);

  if (EstTexteOuImage(depart.Type)) {
    // Texts and pictures go through the menu before any drag. Choices 1 and 2 open the settings, a
    // handled item ends the click, and any other answer falls through to the move.
    const int16_t choix = AskYesNoPopup(kMenuMarque);
    if (choix == 1 || choix == 2) {
      if (GetDialogHooks().reglagesGraphiques(doc, (*staff)->index, static_cast<int16_t>(n), 3, m))
        FinModificationPortee(staff);
      InvalideZonePartition(doc, 15);
      return;
    }
    if (AppliqueMenuMarque(staff, n, m, choix)) {
      EngineActiveDocument(doc, nullptr);
      InvalideZonePartition(doc, 15);
      return;
    }
  }

  Point origine{};
  int16_t entree = -1;
  // When the point has no place in the window, the current mouse position serves as the origin.
  if (!ScorePointToWindow(doc, point, &origine, &entree)) GetMouse(&origine);

  // The size drags of trills, arpeggios and pictures.
  if ((EstTrille(depart.Type) || depart.Type == 98 || depart.Type == 106) && handle != PoigneeCorps) {
    // If no anchor can be found, the block is skipped and the click becomes a move.
    int32_t ax = 0, ay = 0;
    if (AncreMarque(staff, n, m, onTablature, &ax, &ay)) {
      LongRect r{};
      GetRectMarque(staff, &depart, ax, ay, &r, GetObjetSymbole(staff, n));
      const ObjetGraphique* g = depart.Type == 106 ? ChercheGraphiqueParId(staff, depart.zone.p.idObjet) : nullptr;
      const float hauteur = g != nullptr ? static_cast<float>(g->bottom - g->top) : 0.0f;
      // A picture whose object is gone cannot be resized.
      if (depart.Type != 106 || hauteur > 0.0f) {
        SetCurseurNum(depart.Type == 98 ? 42 : depart.Type == 106 ? 13 : 15);
        Point coin{};
        // The drag is measured from the rectangle's top left corner. For trills it starts 14
        // points further right, past the part that is there at any length, so the distance
        // converts directly into an extension.
        const PointPartition reference{EstTrille(depart.Type) ? r.left + P(staff, 14) : r.left, r.top};
        if (!ScorePointToWindow(doc, reference, &coin, &entree)) coin = origine;
        Point souris{}, avant = origine;
        auto suit = [&]() {
          // Redraws only when the pointer has moved. Starting from the click position means that a
          // press without movement changes nothing.
          if (souris.h == avant.h && souris.v == avant.v) return true;
          avant = souris;
          ObjetPortee* o = GetObjetSymbole(staff, n);
          MarqueRecord* mk = MarqueEdition(staff, n, m);
          // Returning false ends the tracking loop, and the release is then ignored too.
          if (o == nullptr || mk == nullptr) return false;
          const float dx = ScreenToDocF(static_cast<float>(souris.h - coin.h));
          const float dy = ScreenToDocF(static_cast<float>(souris.v - coin.v));
          // The arpeggio length and the trill extension belong to the event's object, while the
          // picture scale belongs to the mark itself.
          if (depart.Type == 98) o->longueurArpege = LongueurArpegeGlissee(dy);
          else if (EstTrille(depart.Type)) o->extensionTrille = ExtensionTrilleGlissee(dx);
          else mk->zone.p.GraphicScale = EchelleImageGlissee(dy, hauteur, mk->zone.p.GraphicScale);
          RedrawScoreArea(doc, &zone);
          return true;
        };
        bool suivi = true;
        while (suivi && StillDownWait(&souris)) suivi = suit();
        // The release point may differ from the last one tracked, so it is applied as a final
        // step.
        if (suivi && PositionRelachement(&souris)) suit();
        EngineActiveDocument(doc, nullptr);
        InvalideZonePartition(doc, 15);
        return;
      }
    }
  }

  // The move: the offsets follow the pointer.
  const EvenementRecord* ev = EvtEdition(staff, n);
  // Such a mark is mirrored when the stem points down, so the pointer's movement has to be
  // reversed before it is stored.
  const bool retourne = depart.AlongStemDirection && ev != nullptr && (ev->flags & EvtHampeBas) != 0;
  Point souris{}, avant = origine;
  auto suit = [&]() {
    if (souris.h == avant.h && souris.v == avant.v) return true;
    avant = souris;
    float dx = ScreenToDocF(static_cast<float>(souris.h - origine.h));
    float dy = ScreenToDocF(static_cast<float>(souris.v - origine.v));
    MarqueRecord* mk = MarqueEdition(staff, n, m);
    if (mk == nullptr) return false;
    // A movement that rounds to zero both ways is ignored, so a simple click does not lock the
    // position.
    if (std::lround(dx) == 0 && std::lround(dy) == 0) return true;
    mk->LockedPosition = 1;
    // This range test relies on the start, control and end codes being consecutive, in that order.
    if (depart.Type == 110 && handle >= PoigneeDebutCourbe && handle <= PoigneeFinCourbe) {
      const int16_t ix = static_cast<int16_t>(std::clamp(std::lround(dx), -32767L, 32767L));
      const int16_t iy = static_cast<int16_t>(std::clamp(std::lround(dy), -32767L, 32767L));
      if (handle == PoigneeControleCourbe) {
        // The control and end points are stored relative to the mark, so moving one of them leaves
        // the offsets alone.
        mk->zone.p.paire[0] = static_cast<int16_t>(depart.zone.p.paire[0] + ix);
        mk->zone.p.paire[1] = static_cast<int16_t>(depart.zone.p.paire[1] + iy);
      } else if (handle == PoigneeFinCourbe) {
        mk->zone.p.valeurs[0] = static_cast<int16_t>(depart.zone.p.valeurs[0] + ix);
        mk->zone.p.valeurs[1] = static_cast<int16_t>(depart.zone.p.valeurs[1] + iy);
      } else {
        mk->XOffset = Borne(retourne ? depart.XOffset - dx : depart.XOffset + dx);
        mk->YOffset = Borne(retourne ? depart.YOffset + dy : depart.YOffset - dy);
        // The control and end points stay where they were on the page.
        mk->zone.p.paire[0] = static_cast<int16_t>(depart.zone.p.paire[0] - ix);
        // The start carries the other points with it, so the same movement is subtracted from
        // them. Dragging it 10 to the right takes 10 from their x values.
        mk->zone.p.paire[1] = static_cast<int16_t>(depart.zone.p.paire[1] - iy);
        mk->zone.p.valeurs[0] = static_cast<int16_t>(depart.zone.p.valeurs[0] - ix);
        mk->zone.p.valeurs[1] = static_cast<int16_t>(depart.zone.p.valeurs[1] - iy);
      }
    } else if (onTablature) {
      mk->XOffsetTablature = Borne(static_cast<float>(x0) + dx);
      mk->YOffsetTablature = Borne(static_cast<float>(y0) + dy);
    } else {
      // Both directions are reversed together, before the usual signs are applied.
      if (retourne) {
        dx = -dx;
        dy = -dy;
      }
      mk->XOffset = Borne(static_cast<float>(x0) + dx);
      // YOffset grows upwards while window y grows downwards. From an offset of 10, dragging up by
      // 6 gives dy = -6 and stores 16, or 4 when the mark is mirrored.
      mk->YOffset = Borne(static_cast<float>(y0) - dy);
    }
    // Runs after the new offsets are stored and before the redraw, so that the drawing shows both
    // changes at once.
    AjusteLiaisonsSymbole(staff, n);
    RedrawScoreArea(doc, &zone);
    return true;
  };
  bool suivi = true;
  while (suivi && StillDownWait(&souris)) suivi = suit();
  if (suivi && PositionRelachement(&souris)) suit();
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 15);
}
