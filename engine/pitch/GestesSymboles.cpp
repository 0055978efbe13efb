#include "engine/pitch/GestesSymboles.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {
bool Valide(PorteeHandle staff, int32_t n) { return staff != nullptr && n >= 0 && n < Nb(staff); }
int8_t Octet(int32_t v, int32_t lo, int32_t hi) { return static_cast<int8_t>(std::clamp(v, lo, hi)); }
}  // namespace

void HampeDepuisLongueur(int32_t length, uint8_t* height, bool* down) {
  bool bas = true;
  int32_t h = 1;
  if (length >= 128) {
    h = 127;
  } else if (length < -127) {
    bas = false;
    h = 127;
  } else if (length < 0) {
    bas = false;
    h = -length;
  } else if (length > 0) {
    h = length;
  }
  if (height) *height = static_cast<uint8_t>(h);
  if (down) *down = bas;
}

int8_t BorneDecalageAlteration(int32_t v) { return Octet(v, -20, 20); }
int8_t BorneDecalagePoint(int32_t v) { return Octet(v, -32, 32); }
int16_t BorneDecalageAppoggiatures(int32_t v) { return static_cast<int16_t>(std::clamp(v, -100, 100)); }

int32_t SetHauteurHampe(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || Evts(staff)[n].pitch < 0) return 0;
  Evts(staff)[n].rest[champs_evenement::kHauteurHampe] =
      static_cast<uint8_t>(std::clamp(*static_cast<int32_t*>(value), 0, 127));
  if (changed) *changed = 1;
  return 1;
}

int32_t SetDecalageAlterationSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || Evts(staff)[n].pitch < 0) return 0;
  SetDecalageAlteration(Evts(staff)[n], BorneDecalageAlteration(*static_cast<int32_t*>(value)));
  if (changed) *changed = 1;
  return 1;
}

int32_t SetDecalagePoints(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr) return 0;
  const int32_t* d = static_cast<int32_t*>(value);
  Evts(staff)[n].rest[champs_evenement::kPointDecalageX] = static_cast<uint8_t>(BorneDecalagePoint(d[0]));
  Evts(staff)[n].rest[champs_evenement::kPointDecalageY] = static_cast<uint8_t>(BorneDecalagePoint(d[1]));
  if (changed) *changed = 1;
  return 1;
}

int32_t SetTypeHampe(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr) return 0;
  const int16_t type = *static_cast<int16_t*>(value);
  EvenementRecord& e = Evts(staff)[n];
  e.stemOverride = static_cast<uint8_t>(type);
  if (type != 0) {
    const bool bas = type == 1;
    e.flags = static_cast<uint8_t>(bas ? e.flags | EvtHampeBas : e.flags & ~EvtHampeBas);
    SetSensLiaison(staff, n, !bas);
  }
  if (changed) *changed = 1;
  return 1;
}

void ChangeTypeHampeSelection(DocumentPartition* doc, int16_t type) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  EngineRememberUndoStep(doc, 512, 143, 0);
  int16_t t = type;
  ForEachSelectedSymbol(doc->currentScore, SetTypeHampe, nullptr, &t, 0, nullptr);
  EngineActiveDocument(doc, nullptr);
}

namespace {

struct SymboleChoisi {
  PorteeHandle staff;
  int32_t n;
  bool operator==(const SymboleChoisi&) const = default;
};

int32_t NoteSymboleChoisi(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  static_cast<std::vector<SymboleChoisi>*>(value)->push_back({staff, n});
  return 0;
}

}  // namespace

void ChangeSensLiaisonsSelection(DocumentPartition* doc, bool dessus) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  EngineRememberUndoStep(doc, 512, 146, 0);
  std::vector<SymboleChoisi> choisis;
  ForEachSelectedSymbol(doc->currentScore, NoteSymboleChoisi, nullptr, &choisis, 0, nullptr);
  for (const SymboleChoisi& c : choisis) {
    PorteeHandle fin = nullptr;
    const int32_t id = GetLiaisonDebut(c.staff, c.n, &fin, JeuLiaisons);
    if (id == 0 || fin == nullptr) continue;
    const SymboleChoisi bout{fin, ChercheLiaisonFin(fin, id, c.staff, JeuLiaisons)};
    if (std::find(choisis.begin(), choisis.end(), bout) != choisis.end()) SetSensLiaison(c.staff, c.n, dessus);
  }
  EngineActiveDocument(doc, nullptr);
}

uint16_t ItemsCochesAlteration(uint8_t accidental) {
  static constexpr int16_t kItemDuCode[6] = {6, 4, 3, 5, 7, 8};
  uint16_t items = 0;
  const uint8_t code = accidental & 7;
  if (code < 6) items |= static_cast<uint16_t>(1u << kItemDuCode[code]);
  for (int bit = 3; bit <= 5; ++bit)
    if (accidental & (1u << bit)) items |= static_cast<uint16_t>(1u << (bit + 7));
  return items;
}

uint8_t AppliqueChoixAlteration(uint8_t accidental, int16_t choice) {
  static constexpr uint8_t kCodeDuChoix[6] = {2, 1, 3, 0, 4, 5};
  if (choice >= 3 && choice <= 8) return static_cast<uint8_t>((accidental & ~7u) | kCodeDuChoix[choice - 3]);
  if (choice >= 10 && choice <= 12) return static_cast<uint8_t>(accidental ^ (1u << (choice - 7)));
  return accidental;
}

namespace {

// The mouse's travel from the first position seen while the button is down.
struct Trajet {
  Point depart{};
  bool commence = false;
  bool Suivant(Point* m, int32_t* dh, int32_t* dv) {
    if (!StillDownWait(m)) return false;
    if (!commence) {
      depart = *m;
      commence = true;
    }
    *dh = m->h - depart.h;
    *dv = m->v - depart.v;
    return true;
  }
};

bool SurSelection(PorteeHandle staff, int32_t n, bool orInRange) {
  if (!IsShiftDown()) return false;
  if (Evts(staff)[n].marks & MarqueSelection) return true;
  if (!orInRange) return false;
  int32_t first = 0, end = 0;
  GetPlageSelectionPortee(staff, &first, &end);
  return n >= first && n < end;
}

int32_t Points(PorteeHandle staff, int32_t units) { return ViewUnitsToPoints((*staff)->score, units); }

void Termine(DocumentPartition* doc) {
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 1);
}

// Signed stem length, positive for a stem down.
int32_t LongueurSignee(PorteeHandle staff, int32_t n) {
  const EvenementRecord& e = Evts(staff)[n];
  const int32_t l = GetLongueurHampeUnites(staff, &e, n, false);
  return (e.flags & EvtHampeBas) ? l : -l;
}

bool BordLigature(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  return o != nullptr && (o->ligature.lienSortant != 0 || o->ligature.lienEntrant != 0);
}

}  // namespace

void TireHampe(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point) {
  if (doc == nullptr || !Valide(staff, index) || Evts(staff)[index].pitch < 0) return;
  EngineRememberUndoStep(doc, 512, 23, 0);
  const bool selection = SurSelection(staff, index, true);
  const int32_t depart = LongueurSignee(staff, index);
  Trajet t;
  Point m{};
  int32_t dh = 0, dv = 0;
  while (t.Suivant(&m, &dh, &dv)) {
    uint8_t hauteur = 0;
    bool bas = true;
    HampeDepuisLongueur(depart + Points(staff, dv), &hauteur, &bas);
    if (selection) {
      int32_t v = hauteur;
      ForEachSelectedSymbol((*staff)->score, SetHauteurHampe, nullptr, &v, 0, nullptr);
    } else if (Valide(staff, index)) {
      EvenementRecord& e = Evts(staff)[index];
      e.rest[champs_evenement::kHauteurHampe] = hauteur;
      e.flags = static_cast<uint8_t>(bas ? e.flags | EvtHampeBas : e.flags & ~EvtHampeBas);
      AjusteLiaisonsPlage(staff, index, index, false);
    }
    InvalideZonePartition(doc, 1);
  }
  Termine(doc);
}

void TireLigature(DocumentPartition* doc, PorteeHandle staff, int32_t first, int32_t last, Point) {
  if (doc == nullptr || !Valide(staff, first) || !Valide(staff, last) || last < first) return;
  EngineRememberUndoStepForPart(staff, 23);
  struct Hampe {
    int32_t longueur;  // negative for a stem down
    bool suit;
  };
  std::vector<Hampe> table;
  const bool basPremier = (Evts(staff)[first].flags & EvtHampeBas) != 0;
  for (int32_t n = first; n <= last; ++n) {
    const EvenementRecord& e = Evts(staff)[n];
    const bool bas = (e.flags & EvtHampeBas) != 0;
    table.push_back({-LongueurSignee(staff, n), e.pitch >= 0 && bas == basPremier && !BordLigature(staff, n)});
  }
  Trajet t;
  Point m{};
  int32_t dh = 0, dv = 0;
  while (t.Suivant(&m, &dh, &dv)) {
    for (int32_t n = first; n <= last && Valide(staff, n); ++n) {
      const Hampe& h = table[static_cast<size_t>(n - first)];
      if (!h.suit) continue;
      const int32_t v = h.longueur - Points(staff, dv);
      EvenementRecord& e = Evts(staff)[n];
      e.flags = static_cast<uint8_t>(v < 0 ? e.flags | EvtHampeBas : e.flags & ~EvtHampeBas);
      e.rest[champs_evenement::kHauteurHampe] = static_cast<uint8_t>(std::clamp(std::abs(v), 16, 127));
    }
    AjusteLiaisonsPlage(staff, first, last, false);
    InvalideZonePartition(doc, 1);
  }
  Termine(doc);
}

void TireDecalageAlteration(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point) {
  if (doc == nullptr || !Valide(staff, index) || Evts(staff)[index].pitch < 0) return;
  EngineRememberUndoStepForPart(staff, 23);
  const bool selection = SurSelection(staff, index, false);
  const int32_t depart = GetDecalageAlteration(Evts(staff)[index]);
  Trajet t;
  Point m{};
  int32_t dh = 0, dv = 0;
  while (t.Suivant(&m, &dh, &dv)) {
    int32_t v = depart - Points(staff, dh);
    if (selection)
      ForEachSelectedSymbol((*staff)->score, SetDecalageAlterationSymbole, nullptr, &v, 0, nullptr);
    else
      SetDecalageAlterationSymbole(staff, index, &v, nullptr);
    InvalideZonePartition(doc, 1);
  }
  Termine(doc);
}

void TireDecalagePoint(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point) {
  if (doc == nullptr || !Valide(staff, index)) return;
  EngineRememberUndoStepForPart(staff, 23);
  const bool selection = SurSelection(staff, index, false);
  const EvenementRecord& e = Evts(staff)[index];
  const int32_t x0 = static_cast<int8_t>(e.rest[champs_evenement::kPointDecalageX]);
  const int32_t y0 = static_cast<int8_t>(e.rest[champs_evenement::kPointDecalageY]);
  Trajet t;
  Point m{};
  int32_t dh = 0, dv = 0;
  while (t.Suivant(&m, &dh, &dv)) {
    int32_t v[2] = {x0 + Points(staff, dh), y0 + Points(staff, dv)};
    if (selection)
      ForEachSelectedSymbol((*staff)->score, SetDecalagePoints, nullptr, v, 0, nullptr);
    else
      SetDecalagePoints(staff, index, v, nullptr);
    InvalideZonePartition(doc, 1);
  }
  Termine(doc);
}

int32_t TireAppoggiature(DocumentPartition* doc, PorteeHandle staff, int32_t index, int16_t entry, Point,
                         bool redrawSymbol, bool withUndo) {
  if (doc == nullptr || !Valide(staff, index) || entry < 0 || entry >= 16) return -1;
  ObjetPortee* o = GetObjetSymbole(staff, index);
  if (o == nullptr || !AppogiaturesLues(o)[entry].used) return -1;
  if (withUndo) EngineRememberUndoStepForPart(staff, 223);
  const int32_t principale = Evts(staff)[index].pitch;
  const int32_t temps = GetDebutEvenement(staff, index);
  const int16_t decalage0 = o->GraceNotesHorizontalShift;
  // The grace note's own place, from which the mouse moves it.
  EvenementRecord grace = Evts(staff)[index];
  grace.pitch = static_cast<int8_t>(std::clamp(principale + AppogiaturesLues(o)[entry].PitchOffset, 0, 127));
  int32_t octet = 0;
  const int32_t y0 = (*staff)->ops.positionPoints != nullptr
                         ? (*staff)->ops.positionPoints(staff, temps, index, &grace, &octet)
                         : 0;
  int32_t derniere = grace.pitch;
  Trajet t;
  Point m{};
  int32_t dh = 0, dv = 0;
  while (t.Suivant(&m, &dh, &dv)) {
    o = GetObjetSymbole(staff, index);
    if (o == nullptr) break;
    EvenementRecord copie = grace;
    if ((*staff)->ops.hauteurDepuisY != nullptr &&
        (*staff)->ops.hauteurDepuisY(staff, y0 + dv, temps, 2, &copie, false) >= 0 && copie.pitch >= 0) {
      derniere = copie.pitch;
      if (Appogiature* g = AppogiaturesEcrites(o))
        g[entry].PitchOffset = static_cast<int8_t>(std::clamp(derniere - principale, -128, 127));
    }
    o->GraceNotesHorizontalShift = BorneDecalageAppoggiatures(decalage0 + Points(staff, dh));
    InvalideZonePartition(doc, redrawSymbol ? 15 : 1);
  }
  EngineMarkPartSungDirty(staff);
  Termine(doc);
  return derniere;
}

int16_t MenuAlteration(DocumentPartition* doc, PorteeHandle staff, int32_t index) {
  if (doc == nullptr || !Valide(staff, index) || Evts(staff)[index].pitch < 0) return 0;
  const uint8_t avant = static_cast<uint8_t>(Evts(staff)[index].notation);
  const int16_t choix = PopupListeChainesCoches(1112, ItemsCochesAlteration(avant) >> 1);
  const uint8_t apres = AppliqueChoixAlteration(avant, choix);
  if (apres != avant && Valide(staff, index)) {
    EngineRememberUndoStepForPart(staff, 31);
    Evts(staff)[index].notation = static_cast<int8_t>(apres);
    Evts(staff)[index].changed = 1;
    ClearDisplayFlag(staff, index);
    Termine(doc);
  }
  return choix;
}
