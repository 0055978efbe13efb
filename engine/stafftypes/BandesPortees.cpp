/*
 * Places the parts of a staff's band: base line, chord-name line, lyric line, bar numbers and
 * tablature, and keeps the band high enough for them. Screen values are converted to document
 * units, and the small storing helpers then derive the screen and view forms from the document
 * value so that the three agree. These conversions depend on the global zoom, which must match the
 * zoom the screen value was measured at. After a change, the score is marked for page
 * recalculation and the minimum height is applied where the contents may need more room. The
 * initial layout chains these steps, each using positions set by the one before.
 */
#include "engine/stafftypes/BandesPortees.h"

#include <algorithm>
#include <cmath>

#include "engine/chords/Chords.h"
#include "engine/layout/Zoom.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"

namespace {

// The screen line spacing; before the staff's metrics are first computed, the 6 points of
// the default music size at the current zoom.
float Interligne(PorteeHandle staff) {
  float ls = InterlignePortee(*staff);
  // At a resolution of 144 the fallback is 12 pixels.
  return ls > 0 ? ls : static_cast<float>(GetZoomResolution()) * 6.0f / 72.0f;
}

// Saturates instead of wrapping: 40000 is stored as 32767, not as a negative position.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

// A screen value as document units, negative values as 0.
int16_t VersDoc(int32_t v) { return v <= 0 ? 0 : S16(ScreenToDoc(v)); }

// Both results derive from the document value, not from the screen value the user gave, so
// rounding cannot make the stored forms disagree.
void Formes(PorteeHandle staff, int16_t doc, int16_t* ecran, int16_t* vue) {
  *ecran = S16(DocToScreen(doc));
  *vue = S16(PointsToViewUnits((*staff)->score, doc));
}

// A staff not yet attached to a score has no page layout to mark.
void Invalide(PorteeHandle staff) {
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, RecalculPages);
}

// Stores without marking the score or checking the minimum; that is left to the callers, which
// often store several positions first.
void PoseHauteur(PorteeHandle staff, int16_t doc) {
  (*staff)->staffHeight = doc;
  Formes(staff, doc, &(*staff)->formesBande.hauteurEcran, &(*staff)->formesBande.hauteurVue);
}

void PoseLigneBase(PorteeHandle staff, int16_t doc) {
  (*staff)->baseLine = doc;
  Formes(staff, doc, &(*staff)->formesBande.ligneBaseEcran, &(*staff)->formesBande.ligneBaseVue);
}

void PoseYAccords(PorteeHandle staff, int16_t doc) {
  (*staff)->fichier.ChordYPosition = doc;
  Formes(staff, doc, &(*staff)->formesBande.yAccordsEcran, &(*staff)->formesBande.yAccordsVue);
}

void PoseYParoles(PorteeHandle staff, int16_t doc) {
  (*staff)->fichier.LyricsYPosition = doc;
  Formes(staff, doc, &(*staff)->formesBande.yParolesEcran, &(*staff)->formesBande.yParolesVue);
}

TablatureRecord** Tablature(PorteeHandle staff) { return GetPartStaffRecord(staff); }

void MetAJourTablature(TablatureRecord** tab, PorteeHandle staff) {
  // A tablature without this operation is simply left as it is.
  if (tab != nullptr && (*tab)->ops.slots[OpTabMiseEnPage] != nullptr)
    (*tab)->ops.slots[OpTabMiseEnPage](reinterpret_cast<intptr_t>(staff), 0, 0, 0, 0, 0, 0);
}

// The tablature's height in screen units, 0 without one.
int32_t HauteurTablatureEcran(TablatureRecord** tab, PorteeHandle staff) {
  if (tab == nullptr || (*tab)->ops.slots[OpTabHauteurEcran] == nullptr) return 0;
  return static_cast<int32_t>(
      (*tab)->ops.slots[OpTabHauteurEcran](reinterpret_cast<intptr_t>(staff), 1, 0, 0, 0, 0, 0));
}

int32_t HauteurParoles(PorteeHandle staff) {
  const LigneTextePortee& l = (*staff)->lignesTexte[0];
  return l.hauteurLigne * std::max<int32_t>(l.nbLignes, 1);
}

// Works in document units and takes the largest need. With a base line of 60 the ordinary minimum
// is 64; lyrics at 72 with two lines of 12 raise it to 96.
int32_t HauteurMinimale(PorteeHandle staff) {
  TablatureRecord** tab = Tablature(staff);
  // The tablature is laid out first because its height is read just below.
  MetAJourTablature(tab, staff);
  const PorteeRecord* s = *staff;
  // extraSpace is already in document units while the tablature reports screen units, hence the
  // conversion before the sum.
  int32_t sousTab = tab != nullptr ? (*tab)->extraSpace + ScreenToDoc(HauteurTablatureEcran(tab, staff)) : 0;
  int32_t h;
  switch (s->kind) {
    case TypePorteeBatterie: h = s->baseLine + 2; break;
    case TypePorteeType3: h = 24; break;
    case TypePorteeTempo: h = 32; break;
    // Without a tablature record this gives 0, and only the text lines below can raise it.
    case TypePorteeTablature: h = sousTab; break;
    case TypePorteeAudio: h = 2; break;
    case TypePorteePianoRoll: h = 16; break;
    default:
      h = s->baseLine + 4;
      if (tab != nullptr) h = std::max(h, sousTab);
      break;
  }
  if (s->lyricsFlag) h = std::max(h, s->fichier.LyricsYPosition + HauteurParoles(staff));
  if (s->fichier.IsChord) {
    const LigneTextePortee& l = s->lignesTexte[1];
    h = std::max(h, l.hauteurLigne * l.nbLignes + s->fichier.ChordYPosition);
  }
  if (s->barNumbering.type != 0)
    h = std::max(h, s->barNumbering.style.size + s->barNumbering.yPosition);
  return h;
}

// The position is stored before the chord line is updated, so that the update works from the new
// place.
void StockeYAccordsEcran(PorteeHandle staff, int32_t v) {
  PoseYAccords(staff, VersDoc(v));
  Invalide(staff);
  MajLigneAccordsPortee(staff);
}

void StockeYParolesEcran(PorteeHandle staff, int32_t v) {
  PoseYParoles(staff, VersDoc(v));
  Invalide(staff);
}

// Stores a screen value read at the zoom of the score's current view.
void AuZoomDeVue(PorteeHandle staff, int32_t v, void (*stocke)(PorteeHandle, int32_t)) {
  if (staff == nullptr) return;
  // The zoom is global: it is saved here and restored after the store, or later drawing would go
  // on at the view's zoom.
  int32_t zoom = GetZoomResolution();
  SetZoomFromView((*staff)->score);
  stocke(staff, v);
  SetZoomResolution(zoom);
}

}  // namespace

// A value of 0 or less is stored as 0 and then raised to the minimum, so the band ends no lower
// than its contents need.
void SetHauteurPortee(PorteeHandle staff, int32_t v) {
  if (staff == nullptr) return;
  PoseHauteur(staff, VersDoc(v));
  Invalide(staff);
  AjusteHauteurPortee(staff);
}

void SetLigneBasePortee(PorteeHandle staff, int32_t v) {
  if (staff == nullptr) return;
  PoseLigneBase(staff, VersDoc(v));
  Invalide(staff);
}

void SetYLigneAccords(PorteeHandle staff, int32_t v) { AuZoomDeVue(staff, v, StockeYAccordsEcran); }

void SetYParoles(PorteeHandle staff, int32_t v) { AuZoomDeVue(staff, v, StockeYParolesEcran); }

void SetYNumerotationMesures(PorteeHandle staff, int32_t v) {
  if (staff == nullptr) return;
  (*staff)->barNumbering.yPosition = VersDoc(v);
  Invalide(staff);
}

void SetMargePortee(PorteeHandle staff, int16_t v) {
  if (staff == nullptr) return;
  TablatureRecord** tab = Tablature(staff);
  if (tab == nullptr) return;
  int16_t doc = VersDoc(v);
  (*tab)->extraSpace = doc;
  (*tab)->screenExtra = S16(DocToScreen(doc));
  // The view form needs a score for its scale; without one the former pointExtra stays.
  if ((*staff)->score != nullptr) (*tab)->pointExtra = S16(PointsToViewUnits((*staff)->score, doc));
  Invalide(staff);
}

void SetCadrePortee(PorteeHandle staff, const Rect* cadre) {
  if (staff == nullptr || cadre == nullptr) return;
  (*staff)->frame = *cadre;
  AjusteHauteurPortee(staff);
}

// Only raises the height. It does not mark the score for recalculation; the result tells the
// caller that the height changed.
int16_t AjusteHauteurPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return 0;
  int32_t h = HauteurMinimale(staff);
  if ((*staff)->staffHeight >= h) return 0;
  PoseHauteur(staff, S16(h));
  return 1;
}

int16_t RetablitHauteurPortee(PorteeHandle staff, int16_t height) {
  if (staff == nullptr || *staff == nullptr) return 0;
  // Unlike AjusteHauteurPortee this can also lower the band; an unknown height of 0 yields the
  // bare minimum.
  const int32_t h = std::max<int32_t>(height, HauteurMinimale(staff));
  if ((*staff)->staffHeight == h) return 0;
  PoseHauteur(staff, S16(h));
  return 1;
}

void RetablitYLigneAccords(PorteeHandle staff, int16_t y) {
  if (staff == nullptr || *staff == nullptr || (*staff)->fichier.ChordYPosition == y) return;
  PoseYAccords(staff, y);
  Invalide(staff);
  MajLigneAccordsPortee(staff);
}

void AjusteYLigneAccords(PorteeHandle staff) {
  if (staff == nullptr) return;
  TablatureRecord** tab = Tablature(staff);
  int32_t y;
  if ((*staff)->kind == TypePorteeTablature && tab != nullptr) {
    // On a tablature staff the names go below the tablature, whose offset must therefore be set
    // beforehand.
    y = std::max((*tab)->screenExtra + HauteurTablatureEcran(tab, staff), 0);
  } else {
    // With the base line at 60 pixels, a spacing of 6 and a zoom of 72, the names go to 60 - 36 -
    // 4 = 20. A negative result falls back to 4 points below the band's top.
    y = static_cast<int32_t>(DocToScreen((*staff)->baseLine) - 6 * Interligne(staff) - DocToScreen(4));
    if (y < 0) y = DocToScreen(4);
  }
  // Stored directly, not through SetYLigneAccords: y was computed at the current zoom and must be
  // converted back at that same zoom.
  StockeYAccordsEcran(staff, y);
}

namespace {
constexpr int32_t kHautLigneAccordsMin = 2;  // points
}  // namespace

void FaitPlaceLigneAccords(PorteeHandle staff, int16_t dessus, int16_t dessous) {
  if (staff == nullptr || *staff == nullptr || (dessus <= 0 && dessous <= 0)) return;
  if ((*staff)->kind == TypePorteeTablature) return;
  const int32_t zoom = std::max<int32_t>(GetZoomResolution(), 1);
  // The spacing comes in pixels and is brought back to points, the unit of the positions below.
  const int32_t interligne = static_cast<int32_t>(std::lround(Interligne(staff) * 72.0f / static_cast<float>(zoom)));
  const LigneTextePortee& l = (*staff)->lignesTexte[1];
  const int32_t rangee = l.hauteurLigne * std::max<int32_t>(l.nbLignes, 1);
  int32_t base = (*staff)->baseLine;
  int32_t y = (*staff)->fichier.ChordYPosition;
  int32_t paroles = (*staff)->fichier.LyricsYPosition;
  // Below the names: the line rises to leave the room over the top staff line.
  const int32_t hautPortee = base - 4 * interligne;
  // With a base line of 60 and a spacing of 6 the top staff line is at 36. A name line at 24, 12
  // high, with 4 wanted below reaches 40, so it rises to 20.
  if (dessous > 0 && y + rangee + dessous > hautPortee) y = hautPortee - rangee - dessous;
  // Above the names, or when the line had to rise past the band's top: the staff moves down.
  // The line stays below the band's top: an offset of 0 would hang the names from the
  // frame's bottom, over the staff below.
  const int32_t manque = std::max<int32_t>(dessus, kHautLigneAccordsMin) - y;
  // If the line is at 20 and 25 is wanted above it, manque is 5: the line goes to 25 and a base
  // line of 60 to 65, which keeps the distance between them.
  if (manque > 0) {
    y += manque;
    base += manque;
    if ((*staff)->lyricsFlag) paroles += manque;
  }
  // Nothing moved, so the score is not marked for a needless recalculation.
  if (base == (*staff)->baseLine && y == (*staff)->fichier.ChordYPosition) return;
  // The band grows by what the staff moved down.
  if (manque > 0) PoseHauteur(staff, S16((*staff)->staffHeight + manque));
  PoseLigneBase(staff, S16(base));
  PoseYAccords(staff, S16(y));
  PoseYParoles(staff, S16(paroles));
  Invalide(staff);
  // Comes last because the minimum depends on the base line and text positions just stored.
  AjusteHauteurPortee(staff);
}

void DescendPorteeDansBande(PorteeHandle staff, int16_t points) {
  if (staff == nullptr || *staff == nullptr || points <= 0) return;
  // Height and positions grow by the same amount, so the space under the staff is unchanged.
  PoseHauteur(staff, S16((*staff)->staffHeight + points));
  PoseLigneBase(staff, S16((*staff)->baseLine + points));
  PoseYAccords(staff, S16((*staff)->fichier.ChordYPosition + points));
  // The lyric line keeps its place under the staff for lyrics added later too.
  PoseYParoles(staff, S16((*staff)->fichier.LyricsYPosition + points));
  Invalide(staff);
  AjusteHauteurPortee(staff);
}

void AjusteYParoles(PorteeHandle staff) {
  if (staff == nullptr) return;
  int32_t kind = (*staff)->kind;
  TablatureRecord** tab = Tablature(staff);
  float y = 0;
  if (kind == TypePorteeType3 || kind == TypePorteeAudio)
    y = 0;
  else if (tab != nullptr)
    y = static_cast<float>((*tab)->screenExtra + HauteurTablatureEcran(tab, staff)) + 3 * Interligne(staff);
  else
    y = static_cast<float>(DocToScreen((*staff)->baseLine)) + 2 * Interligne(staff);
  // With a base line at 60 pixels and a spacing of 6, an ordinary staff gets its lyrics at 72. The
  // value is stored at the current zoom, the one it was computed at.
  StockeYParolesEcran(staff, std::max(static_cast<int32_t>(y), 0));
}

int32_t HauteurDefautPortee(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  const PorteeRecord* s = *staff;
  float ls = Interligne(staff);
  int32_t extra = 0;
  // Each kind of text adds four times its own height, not one, so lyrics and names have generous
  // room.
  if (s->lyricsFlag) extra += 4 * DocToScreen(HauteurParoles(staff));
  if (s->fichier.IsChord) extra += 4 * DocToScreen(s->lignesTexte[1].hauteurLigne);
  TablatureRecord** tab = Tablature(staff);
  float h;
  switch (s->kind) {
    case TypePorteeBatterie: h = 2 * ls + static_cast<float>(extra + DocToScreen(2)); break;
    case TypePorteeType3: h = static_cast<float>(extra + DocToScreen(24)); break;
    // The tablature is the whole band here; the text allowance in extra is not added.
    case TypePorteeTablature: h = static_cast<float>(HauteurTablatureEcran(tab, staff)); break;
    case TypePorteeAudio: h = static_cast<float>(extra + DocToScreen(64)); break;
    case TypePorteePianoRoll: h = static_cast<float>(extra + DocToScreen(256)); break;
    case TypePorteePlainChant: h = 8 * ls + static_cast<float>(extra); break;
    default: h = 12 * ls + static_cast<float>(extra); break;
  }
  // The other kinds stand above their tablature, so its height comes on top: 72 pixels of staff
  // and 50 of tablature give 122.
  if (tab != nullptr && s->kind != TypePorteeBatterie && s->kind != TypePorteeType3 &&
      s->kind != TypePorteeTablature && s->kind != TypePorteeAudio && s->kind != TypePorteePianoRoll)
    h += static_cast<float>(HauteurTablatureEcran(tab, staff));
  return static_cast<int32_t>(h);
}

int32_t HauteurCorpsPortee(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  float ls = Interligne(staff);
  switch ((*staff)->kind) {
    case TypePorteeBatterie: return static_cast<int32_t>(static_cast<float>(PointsToViewUnits(score, 2)) + 2 * ls);
    case TypePorteeType3: return PointsToViewUnits(score, 24);
    case TypePorteeTablature: {
      TablatureRecord** tab = Tablature(staff);
      // The tablature reports screen units, which pass through document units to reach view units.
      return tab != nullptr ? PointsToViewUnits(score, ScreenToDoc(HauteurTablatureEcran(tab, staff))) : 0;
    }
    case TypePorteePlainChant: return static_cast<int32_t>(5 * ls);
    case TypePorteeAudio: return PointsToViewUnits(score, 64);
    case TypePorteePianoRoll: return PointsToViewUnits(score, 256);
    default: return static_cast<int32_t>(6 * ls);
  }
}

int16_t InitMiseEnPagePortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return 0;
  int32_t defaut = HauteurDefautPortee(staff);
  PoseHauteur(staff, VersDoc(defaut));
  // This first minimum still rests on the base line and text positions held before the call; the
  // last line repeats it with the new ones.
  AjusteHauteurPortee(staff);

  float ls = Interligne(staff);
  float base;
  switch ((*staff)->kind) {
    case TypePorteeBatterie: base = 2 * ls; break;
    case TypePorteeType3:
    case TypePorteeAudio: base = 16; break;
    case TypePorteeTempo: base = 0; break;
    case TypePorteePlainChant: base = 8 * ls; break;
    case TypePorteePianoRoll: base = 32 * ls; break;
    // With a spacing of 6 at a zoom of 72 this is 60 - 11 = 49. If the minimum raised a band of 72
    // to 92, the centring below adds 10 more.
    default: base = 10 * ls - static_cast<float>(DocToScreen(11)); break;
  }
  // Centred in any height above the default.
  base += static_cast<float>(DocToScreen((*staff)->staffHeight) - defaut) / 2;
  SetLigneBasePortee(staff, std::max(static_cast<int32_t>(base), 0));

  TablatureRecord** tab = Tablature(staff);
  if ((*staff)->kind == TypePorteeTablature) {
    SetMargePortee(staff, S16(DocToScreen((*staff)->baseLine) + DocToScreen(16)));
  } else if (tab != nullptr) {
    // Places the tablature from the bottom of the band, so the height has to be settled by now.
    float marge = static_cast<float>(DocToScreen((*staff)->staffHeight)) + (*tab)->screenScale;
    SetMargePortee(staff, S16(std::max(static_cast<int32_t>(marge), 0)));
  }

  // Both lines are derived from the base line and the tablature offset, which is why they follow
  // them.
  AjusteYLigneAccords(staff);
  AjusteYParoles(staff);
  return AjusteHauteurPortee(staff);
}
