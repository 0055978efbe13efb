/*
 * Computes horizontal stem offsets per notehead shape, spreads accidentals over columns so that
 * they do not crowd each other, and gathers the extra notes drawn around a main note. The three
 * jobs do not call each other. Column placing works in place on the caller's list, while gathering
 * fills arrays supplied by the caller and reports their counts.
 */
#include "engine/stafftypes/HampesAlterations.h"

#include <cmath>

#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Ornements.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

int16_t EcartAlteration = 2;

namespace {
void ResetEcartAlteration() { EcartAlteration = 2; }
// The constant exists for its initializer, which registers the reset at program start. The default
// 2 appears both in the definition and in the reset, so change the two together.
[[maybe_unused]] const bool kEcartAlterationReset =
    RegisterStateReset(StateLayer::kEngine, ResetEcartAlteration);
}  // namespace

float DecalageHampeForme(uint8_t shape, bool stemDown, bool inverted) {
  float v = 0.0f;
  switch (shape) {
    // Only shape 0 looks at the inversion: stem down gives 1, stem down and inverted gives -1.
    case 0: v = stemDown != inverted ? 1.0f : -1.0f; break;
    case 1: v = 3.0f; break;
    case 3: case 8: case 11: case 20: case 23: v = stemDown ? 3.0f : -3.0f; break;
    case 6: v = stemDown ? 1.0f : -1.0f; break;
    case 10: v = -1.0f; break;
    case 14: v = -3.0f; break;
    case 22: v = stemDown ? 4.0f : -4.0f; break;
    default: break;
  }
  return DocToScreenF(v);
}

// Fills one column from the smallest y to the largest, then opens the next one further left. The y
// values are used up: a placed entry gets kSansAlteration, so copy them beforehand if they are
// needed later. With a minimum of 10, a step of 20 and a first column at x = 100, the y values 0,
// 6, 12 and 18 put 0 and 12 at 100, then 6 and 18 at 80.
void PlaceColonnesAlterations(PositionAlteration* list, int32_t count, float spacing) {
  if (list == nullptr || count <= 0) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const float minimum = g->MinimumVerticalSpacingBetweenAccidental * spacing / 16.0f;
  const float pas = spacing * g->SpaceBetweenAccidentalOnNotes / 16.0f + spacing;
  float colonne = list[0].x;
  int32_t places = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Entries without an accidental also count towards the leftmost x, but they are already placed
    // and are not moved.
    colonne = std::fmin(colonne, list[i].x);
    if (list[i].y == kSansAlteration) ++places;
  }
  bool colonneVide = true;
  float dernier = -32767.0f;
  while (places < count) {
    int32_t choisi = -1;
    float meilleur = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
      if (list[i].y == kSansAlteration || !(list[i].x >= colonne)) continue;
      const float d = list[i].y - dernier;
      if (!(d > minimum)) continue;
      if (choisi < 0 || d < meilleur) {
        choisi = i;
        // The truncation keeps the earlier entry on near ties: after a distance of 5.8, one of 5.3
        // does not replace it.
        meilleur = std::trunc(d);
      }
    }
    if (choisi >= 0) {
      list[choisi].x = colonne;
      dernier = std::trunc(list[choisi].y);
      list[choisi].y = kSansAlteration;
      ++places;
      colonneVide = false;
      continue;
    }
    // An entry that fits no fresh column (NaN, or above the first top) ends the placing
    // instead of looping for ever.
    if (colonneVide) break;
    colonne -= pas;
    dernier = -32767.0f;
    colonneVide = true;
  }
}

// The output arrays and counters may each be null, so a call can simply count. The step counts
// cover only grace notes outside a chord; trill and mordant notes do not add to them.
bool CollecteNotesSupplementaires(PorteeHandle staff, int32_t n, int32_t time, bool withOrnaments,
                                  int16_t* countBefore, int16_t* countAfter,
                                  NoteSupplementaire* before, NoteSupplementaire* after,
                                  int16_t* stepsBefore, int16_t* stepsAfter) {
  int16_t nbAvant = 0, nbApres = 0, pasAvant = 0, pasApres = 0;
  bool trouve = false;
  // A null staff or an index out of range leaves no object: the counters receive 0 and the result
  // is false.
  ObjetPortee* o = staff != nullptr && *staff != nullptr && n >= 0 && n < (*staff)->eventCount
                       ? GetObjetSymbole(staff, n)
                       : nullptr;
  if (o != nullptr && !o->libre) {
    const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
    int16_t couleur = GetCouleurEvenement(ev);
    if (!o->appogiaturesCachees) {
      const Appogiature* graces = AppogiaturesLues(o);
      // The first unused slot ends the list, so grace notes must be stored without gaps.
      for (int32_t i = 0; i < 16 && graces[i].used; ++i) {
        const Appogiature& a = graces[i];
        NoteSupplementaire note{static_cast<int16_t>(i), a.PitchOffset, a.Divider, a.Accidental,
                                a.IsInChord, a.IsParenthesis, couleur};
        if (a.IsAfter) {
          if (after != nullptr) after[nbApres] = note;
          ++nbApres;
          if (!a.IsInChord) ++pasApres;
        } else {
          if (before != nullptr) before[nbAvant] = note;
          ++nbAvant;
          if (!a.IsInChord) ++pasAvant;
        }
        trouve = true;
      }
    }
    if (withOrnaments && (o->trille || o->mordant)) {
      if (o->marques != nullptr) {
        const int32_t nb = static_cast<int32_t>(IxelGetHandleSize(o->marques) / sizeof(MarqueRecord));
        const auto* m = reinterpret_cast<const MarqueRecord*>(*o->marques);
        for (int32_t i = 0; i < nb; ++i) {
          const int16_t t = m[i].Type;
          // The last matching mark with a positive colour wins. It affects only ornament notes, as
          // the grace notes were stored above with the event's colour.
          if (((t >= 29 && t <= 34) || (t >= 36 && t <= 39)) && m[i].Color > 0) couleur = m[i].Color;
        }
      }
      (void)time;
      ActualiseOrnementsNote((*staff)->score, staff, &ev, n);
      // Fetched again so that the intervals below are read after the ornament update, not through
      // the earlier pointer.
      o = GetObjetSymbole(staff, n);
      auto ajoute = [&](NoteSupplementaire* list, int16_t* nb, int16_t offset) {
        if (*nb >= 16) return;
        // The first field is the grace note's slot; -1 tells an ornament note apart.
        if (list != nullptr) list[*nb] = NoteSupplementaire{-1, offset, 0, 2, 0, 0, couleur};
        ++*nb;
        trouve = true;
      };
      // A trill adds three notes: interval, main pitch, interval. Each append checks the limit of
      // 16, so with 14 grace notes after the main note only the first two fit.
      if (o != nullptr && o->trille && nbApres <= 15) {
        ajoute(after, &nbApres, o->intervalleTrille);
        ajoute(after, &nbApres, 0);
        ajoute(after, &nbApres, o->intervalleTrille);
      }
      if (o != nullptr && o->mordant) {
        for (int16_t v : o->intervallesMordant)
          if (v != 127) ajoute(before, &nbAvant, v);
      }
    }
  }
  if (countBefore != nullptr) *countBefore = nbAvant;
  if (countAfter != nullptr) *countAfter = nbApres;
  if (stepsBefore != nullptr) *stepsBefore = pasAvant;
  if (stepsAfter != nullptr) *stepsAfter = pasApres;
  return trouve;
}
