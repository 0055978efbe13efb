#include "engine/links/OstLiaisonCoule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/links/Hampes.h"
#include "engine/links/LiensLigatures.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Observateurs.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct ReglagesLiaisonCoule {
  bool ajusteAuto = true;
};
ReglagesLiaisonCoule gReglagesCoule;
void ResetReglagesLiaisonCoule() { gReglagesCoule = ReglagesLiaisonCoule{}; }
[[maybe_unused]] const bool kReglagesLiaisonCouleReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesLiaisonCoule);

// Stays across resets: models filled once.
bool gModelesRemplis = false;
BlocLiaison gModele{};
BlocLigature gModele2{};

// Events keep no size of their own yet: every symbol is drawn at 100 %.
constexpr int32_t kTailleSymbole = 100;

int32_t NbEvts(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->events == nullptr || *(*staff)->events == nullptr) return 0;
  return (*staff)->eventCount > 0 ? (*staff)->eventCount : 0;
}

EvenementRecord EvtDe(PorteeHandle staff, int32_t n) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
}

bool HampeBas(PorteeHandle staff, int32_t n) { return (EvtDe(staff, n).flags & EvtHampeBas) != 0; }

int8_t Octet(int64_t v) { return static_cast<int8_t>(std::clamp<int64_t>(v, -128, 127)); }
int16_t Mot(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

void RemplitModeles(PorteeHandle staff) {
  gModele = BlocLiaison{};
  gModele.debutDx = Octet(ScreenToDoc(6));
  gModele.debutDy = 8;
  gModele.finDy = 8;
  gModele.positionControle = 500;
  gModele.hauteur = 1000;
  gModele.epaisseur = 10;
  gModele2 = BlocLigature{};
  gModele2.porteeSortante = -1;
  gModele2.positionCoupure = 50;
  gModele2.ligaturesDebut = 1;
  gModele2.ligaturesFin = 1;
  gModele2.BeamThickness = static_cast<int16_t>(staff ? EpaisseurLigaturePortee(*staff) : 12);
  gModele2.BeamGap = static_cast<int16_t>(staff ? EcartLigaturePortee(*staff) : 6);
}

float DemiEspace(PorteeHandle staff) { return InterlignePortee(*staff) / 2; }

// Box of symbol n from the staff kind, or around its anchor when the kind gives none.
LongRect Boite(PorteeHandle staff, int32_t n) {
  LongRect r{};
  if ((*staff)->ops.rectSymbole != nullptr) {
    (*staff)->ops.rectSymbole(staff, n, &r, 0);
    return r;
  }
  int32_t x = GetXEvenement(staff, n), y = GetYSymbolePoints(staff, n);
  int32_t demi = static_cast<int32_t>(DemiEspace(staff));
  r.left = x;
  r.right = x + static_cast<int32_t>(LargeurTetePortee(*staff));
  r.top = y - demi;
  r.bottom = y + demi;
  return r;
}

// The score laid out for shaping at resolution 200, drawing held back; its layout at its own
// resolution put back in reverse: the measures by MesuresAResolution, the pages of the page
// view set aside meanwhile (a score with page objects, placed with the pages, is laid out again).
struct MiseEnPageCoulees {
  PorteeHandle staff = nullptr;
  MiseEnPageGardee gardee;
  Handle pages = nullptr;
  Handle tables[3] = {};
  bool pagesGardees = false;
  uint8_t garde = 0;
  bool active = false;
  PorteeHandle precedente = nullptr;  // the staff of the layout in force before this one
};

// The staff of the innermost shaping layout in force, null when none is.
PorteeHandle gPreparee = nullptr;
[[maybe_unused]] const bool kPrepareeReset =
    RegisterStateReset(StateLayer::kEngine, [] { gPreparee = nullptr; });

// The page view's last layout for shaping, kept to be laid out again from what changed since:
// its pages and page tables, its measure table, and the measure table at the view's own
// resolution it was made beside (the measures before a change must read as they did).
struct CouleesGardees {
  PartitionHandle score = nullptr;
  int32_t vue = -1;
  int16_t resolution = 0;
  Handle pages = nullptr;
  Handle tables[3] = {};
  std::vector<uint8_t> table, tableVue;
};
CouleesGardees gGardees;

void OublieCouleesGardees() {
  LibereTableMiseEnPage(gGardees.pages);
  for (Handle t : gGardees.tables) IxelDisposeHandle(t);
  gGardees = CouleesGardees{};
}
[[maybe_unused]] const bool kCouleesGardeesReset = RegisterStateReset(StateLayer::kEngine, OublieCouleesGardees);

// The measure from which the kept layout must be laid out again for the score as it is, and
// the last; false when it cannot serve (another score or view, a change from the start).
bool DepuisGardees(PartitionHandle score, int32_t* depuis, int32_t* jusqua) {
  const PartitionRecord* p = *score;
  const Handle table = p->measureTables[0];
  if (gGardees.score != score || gGardees.pages == nullptr || gGardees.vue != p->viewKind ||
      gGardees.resolution != p->resolutionH || table == nullptr ||
      static_cast<int32_t>(gGardees.tableVue.size()) != IxelGetHandleSize(table))
    return false;
  int32_t premiere = 0, derniere = 0;
  if (!LitSuiviMiseEnPage(score, &premiere, &derniere)) return false;
  constexpr uint16_t kMise = RecalculHorizontal | RecalculPages | RecalculTemps;
  if (p->recalcPending & kMise) {
    if (p->recalcRange != 1 && p->recalcRange != 3) return false;
    premiere = std::min(premiere, GetMesureAtTemps(score, p->recalcFirstTime));
    derniere = p->recalcLastTime == INT32_MAX ? INT32_MAX
                                               : std::max(derniere, GetMesureAtTemps(score, p->recalcLastTime));
  }
  if (premiere == INT32_MAX) premiere = derniere = std::max(NbEntreesTableMesures(score) - 1, 0);
  if (premiere <= 0) return false;
  const size_t avant = std::min(gGardees.tableVue.size(), static_cast<size_t>(premiere) * sizeof(MesureRecord));
  if (std::memcmp(gGardees.tableVue.data(), *table, avant) != 0) return false;
  *depuis = premiere;
  *jusqua = std::max(derniere, premiere);
  return true;
}

void Prepare(PorteeHandle staff, MiseEnPageCoulees* m) {
  PartitionHandle score = (*staff)->score;
  m->staff = staff;
  m->active = true;
  m->precedente = gPreparee;
  gPreparee = staff;
  if (score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr) {
    m->garde = doc->tiesAdjusting;
    doc->tiesAdjusting = 1;
  }
  PartitionRecord* p = *score;
  const int32_t vue = p->viewKind;
  m->pagesGardees = p->recalcCounter == 0 && doc != nullptr && vue >= 1 && vue <= 3 && p->pageList != nullptr &&
                    (p->graphicObjects == nullptr || IxelGetHandleSize(p->graphicObjects) == 0);
  int32_t depuis = 0, jusqua = 0;
  bool reprise = false;
  if (m->pagesGardees) {
    reprise = DepuisGardees(score, &depuis, &jusqua);
    m->pages = p->pageList;
    p->pageList = nullptr;
    for (int v = 1; v <= 3; ++v) {
      m->tables[v - 1] = p->measureTables[v];
      p->measureTables[v] = nullptr;
    }
    if (reprise) {
      // The kept layout goes back in place, to be laid out again from what changed.
      p->pageList = gGardees.pages;
      gGardees.pages = nullptr;
      for (int v = 1; v <= 3; ++v) {
        p->measureTables[v] = gGardees.tables[v - 1];
        gGardees.tables[v - 1] = nullptr;
      }
    }
  }
  if (reprise) {
    MesuresAResolution(score, 200, &m->gardee, &gGardees.table, depuis, jusqua);
  } else {
    OublieCouleesGardees();
    MesuresAResolution(score, 200, &m->gardee);
  }
  SetViewMusicFontSizes(staff);
}

void Defait(MiseEnPageCoulees* m) {
  if (!m->active) return;
  m->active = false;
  gPreparee = m->precedente;
  PartitionHandle score = (*m->staff)->score;
  if (score == nullptr) return;
  // The shaping's measure table, to keep with its pages.
  std::vector<uint8_t> table;
  if (m->pagesGardees && m->gardee.gardee && (*score)->measureTables[0] != nullptr) {
    const auto* octets = reinterpret_cast<const uint8_t*>(*(*score)->measureTables[0]);
    table.assign(octets, octets + IxelGetHandleSize((*score)->measureTables[0]));
  }
  const bool remise = RestaureMiseEnPage(&m->gardee);
  SetViewMusicFontSizes(m->staff);
  DocumentPartition* doc = (*score)->document;
  if (m->pagesGardees) {
    // The pages laid out for the shaping are kept for the next (while the score's own layout
    // is put back as it was); the ones set aside come back with their frames, or, when the
    // score is laid out again anyway, go too.
    OublieCouleesGardees();
    if (remise && !table.empty() && (*score)->pageList != nullptr) {
      gGardees.score = score;
      gGardees.vue = (*score)->viewKind;
      gGardees.resolution = (*score)->resolutionH;
      gGardees.pages = (*score)->pageList;
      (*score)->pageList = nullptr;
      for (int v = 1; v <= 3; ++v) {
        gGardees.tables[v - 1] = (*score)->measureTables[v];
        (*score)->measureTables[v] = nullptr;
      }
      gGardees.table = std::move(table);
      gGardees.tableVue = m->gardee.table;
      MarqueSuiviMiseEnPage(score);
    }
    LibereMiseEnPage(score);
    if (remise) {
      (*score)->pageList = m->pages;
      for (int v = 1; v <= 3; ++v) (*score)->measureTables[v] = m->tables[v - 1];
      // Their frames placed again without laying out what the edit left pending.
      if (doc != nullptr) {
        SuspendCalculs(score);
        Observateurs().cadresPages(doc);
        Observateurs().pageVue(doc, (*score)->viewKind == 1 ? 1 : 0);
        ReprendCalculs(score);
      }
    } else {
      LibereTableMiseEnPage(m->pages);
      for (Handle& t : m->tables) t = IxelDisposeHandle(t);
    }
    m->pages = nullptr;
  }
  if (doc != nullptr) doc->tiesAdjusting = m->garde;
}

// Obstacle y of a note passed over by a slur (layout units), r its box; its stem counts on the
// slur's side.
int64_t Obstacle(PorteeHandle staff, int32_t i, const LongRect& r, bool dessus) {
  int32_t haut = 0, bas = 0;
  GetEtendueMarquesSymbole(staff, i, &haut, &bas);
  bool versBas = HampeBas(staff, i);
  int64_t h = (static_cast<int64_t>(r.bottom) - r.top) / 2;
  if (dessus) return r.top - h + haut - (versBas ? 0 : static_cast<int64_t>(GetLongueurHampeVisible(staff, i)));
  return r.bottom + h + bas + (versBas ? 4 + static_cast<int64_t>(GetLongueurHampeVisible(staff, i)) : 0);
}

// The notes n..e under a slur as its bend reads them: each one's box and obstacle on the slur's
// side, read once for both passes (the shaping changes the slur's block, never a note). A slur
// over a few notes keeps them in place, a longer one beside.
struct NoteSousCoulee {
  LongRect boite;
  int64_t obstacle;
};

struct NotesSousCoulee {
  static constexpr size_t kEnPlace = 16;
  PorteeHandle staff = nullptr;
  int32_t n = 0;  // the first note
  bool dessus = false;
  std::array<uint8_t, kEnPlace> lus{};  // 1 box read, 2 obstacle too
  std::array<NoteSousCoulee, kEnPlace> enPlace;
  std::vector<uint8_t> lusAutres;
  std::vector<NoteSousCoulee> autres;
};

// The notes from n to e, whichever comes first.
void PrepareNotesSous(NotesSousCoulee* t, PorteeHandle staff, int32_t n, int32_t e, bool dessus) {
  t->staff = staff;
  t->n = std::min(n, e);
  t->dessus = dessus;
  const size_t nb = static_cast<size_t>(std::abs(e - n)) + 1;
  if (nb > NotesSousCoulee::kEnPlace) {
    t->lusAutres.assign(nb - NotesSousCoulee::kEnPlace, 0);
    t->autres.resize(nb - NotesSousCoulee::kEnPlace);
  }
}

NoteSousCoulee& NoteSous(NotesSousCoulee* t, int32_t i, uint8_t** lu) {
  const size_t k = static_cast<size_t>(i - t->n);
  if (k < NotesSousCoulee::kEnPlace) {
    *lu = &t->lus[k];
    return t->enPlace[k];
  }
  *lu = &t->lusAutres[k - NotesSousCoulee::kEnPlace];
  return t->autres[k - NotesSousCoulee::kEnPlace];
}

const LongRect& BoiteSous(NotesSousCoulee* t, int32_t i) {
  uint8_t* lu = nullptr;
  NoteSousCoulee& note = NoteSous(t, i, &lu);
  if (*lu == 0) {
    note.boite = Boite(t->staff, i);
    *lu = 1;
  }
  return note.boite;
}

int32_t MilieuX(NotesSousCoulee* t, int32_t i) {
  const LongRect& r = BoiteSous(t, i);
  return static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2);
}

int64_t ObstacleSous(NotesSousCoulee* t, int32_t i) {
  const LongRect& r = BoiteSous(t, i);
  uint8_t* lu = nullptr;
  NoteSousCoulee& note = NoteSous(t, i, &lu);
  if (*lu < 2) {
    note.obstacle = Obstacle(t->staff, i, r, t->dessus);
    *lu = 2;
  }
  return note.obstacle;
}

// `fin` is the tie's end, found by the caller.
void FormeTenue(PorteeHandle staff, int32_t n, int32_t fin, bool dessus, BlocLiaison* b) {
  bool debutHaut = !HampeBas(staff, n);
  bool finHaut = fin >= 0 && !HampeBas(staff, fin);
  EvenementRecord ev = EvtDe(staff, n);
  int16_t points = NbPointsSymbole(staff, &ev);
  static const int8_t kDessusHaut[3] = {8, 15, 19};
  static const int8_t kDessousBas[3] = {5, 12, 16};
  if (dessus) {
    b->debutDx = debutHaut ? kDessusHaut[points] : 5;
    b->finDx = 2;
    b->debutDy = b->finDy = -4;
    b->hauteur = -460;
  } else {
    b->debutDx = debutHaut ? 4 : kDessousBas[points];
    b->finDx = finHaut ? 3 : -2;
    b->debutDy = b->finDy = 5;
    b->hauteur = 490;
  }
  b->typeLien = 2;
  b->positionControle = 500;
  b->manuel = 0;
}

// The ends of the tie or slur leaving n: its end symbol and staff, its block and both anchors
// before the block's offsets.
struct AncresLiaison {
  PorteeHandle autre = nullptr;
  int32_t f = -1;
  BlocLiaison bloc{};
  PointLiaison S{}, E{};
};

// Both anchors of the link from n to a->f on a->autre; a tie to the next note ends at its piece.
bool PointsAccroche(bool dessin, PorteeHandle staff, int32_t n, bool tablature, bool tenue, AncresLiaison* a) {
  if (!GetPointAccrocheSymbole(staff, n, 1, tenue, false, tablature, dessin, &a->S.x, &a->S.y)) return false;
  return GetPointAccrocheSymbole(a->autre, a->f, 1, !tenue, false, tablature, dessin, &a->E.x, &a->E.y);
}

// Without `xs`, the anchors' ys alone (layout units, no tablature): their xs are left 0.
bool LitAncresLiaison(bool dessin, PorteeHandle staff, int32_t n, bool tablature, int32_t slot, AncresLiaison* a,
                      bool xs = true) {
  PorteeHandle autre = nullptr;
  int32_t id = slot >= 0 ? GetLiaisonDebutObjet(staff, slot, &autre, JeuLiaisons)
                         : GetLiaisonDebut(staff, n, &autre, JeuLiaisons);
  if (id <= 0 || autre == nullptr) return false;
  const ObjetPortee* o = slot >= 0 ? GetSlotPortee(staff, slot) : GetObjetSymbole(staff, n);
  if (o == nullptr) return false;
  a->bloc = o->liaison;
  if (const int32_t p = slot >= 0 ? ProprietaireObjet(staff, slot) : -1; p >= 0) n = p;
  a->f = ChercheLiaisonFin(autre, id, staff, JeuLiaisons);
  a->autre = autre;
  if (a->f < 0) return false;
  if (!xs && (*staff)->kind != TypePorteePianoRoll && (*autre)->kind != TypePorteePianoRoll) {
    // The ys that GetPointAccrocheSymbole gives.
    if (n < 0 || n >= NbEvts(staff) || a->f >= NbEvts(autre)) return false;
    a->S.y = GetYSymbolePoints(staff, n);
    a->E.y = GetYSymbolePoints(autre, a->f);
    return true;
  }
  return PointsAccroche(dessin, staff, n, tablature, EstTenueVersSuivante(staff, n), a);
}

// The control point's height between ends at sy and ey, bent by `hauteur` half-spaces / 1000.
int32_t YControle(float demi, int32_t sy, int32_t ey, int16_t hauteur) {
  return static_cast<int32_t>((static_cast<int64_t>(sy) + ey) / 2 +
                              static_cast<int64_t>(static_cast<int32_t>(demi)) * hauteur / 1000);
}

// The block's offsets on the anchors S and E, and the control point K.
void PlaceExtremitesLiaison(bool dessin, PorteeHandle staff, bool tablature, const AncresLiaison& a,
                            const BlocLiaison& b, PointLiaison* S, PointLiaison* K, PointLiaison* E) {
  PartitionHandle score = (*staff)->score;
  float demi = DemiEspace(staff);
  if (dessin) {
    S->x += DocToScreen(b.debutDx);
    E->x += DocToScreen(b.finDx);
    if (tablature && !IsPorteeTablature(staff)) {
      // No staff descriptions are kept yet: the anchors take no vertical offset.
      GetPointAccrocheSymbole(a.autre, a.f, 1, false, false, tablature, dessin, &E->x, &E->y);
      E->x += DocToScreen(b.finDx);
    } else {
      S->y += DocToScreen(b.debutDy);
      E->y += DocToScreen(b.finDy);
    }
  } else if ((*staff)->kind != TypePorteePianoRoll) {
    S->x += PointsToViewUnits(score, b.debutDx);
    S->y += PointsToViewUnits(score, b.debutDy);
    E->x += PointsToViewUnits(score, b.finDx);
    E->y += PointsToViewUnits(score, b.finDy);
  }
  if (!dessin && (*staff)->kind == TypePorteePianoRoll) {
    K->x = static_cast<int32_t>((static_cast<int64_t>(S->x) + E->x) / 2);
    K->y = static_cast<int32_t>((static_cast<int64_t>(S->y) + E->y) / 2);
  } else {
    K->x = static_cast<int32_t>(S->x + static_cast<int64_t>(b.positionControle) * (static_cast<int64_t>(E->x) - S->x) / 1000);
    K->y = YControle(demi, S->y, E->y, b.hauteur);
  }
}

// The control point's height alone, as PlaceExtremitesLiaison gives it out of drawing.
int32_t YControleLayout(PorteeHandle staff, const AncresLiaison& a) {
  if ((*staff)->kind == TypePorteePianoRoll)
    return static_cast<int32_t>((static_cast<int64_t>(a.S.y) + a.E.y) / 2);
  PartitionHandle score = (*staff)->score;
  const int32_t sy = a.S.y + PointsToViewUnits(score, a.bloc.debutDy);
  const int32_t ey = a.E.y + PointsToViewUnits(score, a.bloc.finDy);
  return YControle(DemiEspace(staff), sy, ey, a.bloc.hauteur);
}

// A slur's points while it is shaped: the shaping changes its block, never a note or a link, so
// the anchors read first serve each computation with the block in force. `fin` is the slur's
// end on its own staff (-1 when none), found by the shaping; the slur is no tie to the next note.
struct PointsCoulee {
  int32_t fin = -1;
  bool lues = false, valides = false;
  AncresLiaison ancres;
};

// The slur's slot once its anchors are read, null when it has no points.
const ObjetPortee* SlotCoulee(PorteeHandle staff, int32_t n, PointsCoulee* p) {
  if (!p->lues) {
    p->lues = true;
    p->ancres.autre = staff;
    p->ancres.f = p->fin;
    p->valides = staff != nullptr && p->fin >= 0 && PointsAccroche(false, staff, n, false, false, &p->ancres);
  }
  return p->valides ? GetObjetSymbole(staff, n) : nullptr;
}

// The start's y alone, as CalculePointsCoulee gives it.
bool YDebutCoulee(PorteeHandle staff, int32_t n, PointsCoulee* p, int32_t* y) {
  const ObjetPortee* o = SlotCoulee(staff, n, p);
  if (o == nullptr) return false;
  *y = p->ancres.S.y;
  if ((*staff)->kind != TypePorteePianoRoll) *y += PointsToViewUnits((*staff)->score, o->liaison.debutDy);
  return true;
}

bool CalculePointsCoulee(PorteeHandle staff, int32_t n, PointsCoulee* p, PointLiaison* S, PointLiaison* K,
                         PointLiaison* E) {
  const ObjetPortee* o = SlotCoulee(staff, n, p);
  if (o == nullptr) return false;
  *S = p->ancres.S;
  *E = p->ancres.E;
  PlaceExtremitesLiaison(false, staff, false, p->ancres, o->liaison, S, K, E);
  return true;
}

// A slur end's note. Its stem is read only where the slur meets it (a slur on the stem's side):
// a stem's length may compute its beam's line.
struct Note {
  PorteeHandle staff;
  int32_t n;
  LongRect boite;
  int32_t haut, bas;  // mark extents, points
  bool hampeBas;
};

// The visible stem of the note, points.
int32_t HampeNote(const Note& note) {
  if ((*note.staff)->kind == TypePorteeTablature) return 0;
  return ViewUnitsToPoints((*note.staff)->score, GetLongueurHampeVisible(note.staff, note.n));
}

// The box is read only `avecBoite` (the end's is not used).
Note LitNote(NotesSousCoulee* t, int32_t n, bool avecBoite) {
  PorteeHandle staff = t->staff;
  Note note{};
  note.staff = staff;
  note.n = n;
  if (avecBoite) note.boite = BoiteSous(t, n);
  GetEtendueMarquesSymbole(staff, n, &note.haut, &note.bas);
  note.hampeBas = HampeBas(staff, n);
  return note;
}

// Start and end offsets from the notes, their stems and marks.
void FormeExtremites(PorteeHandle staff, int32_t n, int32_t e, bool dessus, PointsCoulee* points,
                     NotesSousCoulee* sous) {
  int32_t sy = 0;
  if (!YDebutCoulee(staff, n, points, &sy)) {
    SetLiaisonCouleeDefaut(staff, n, JeuLiaisons);
    return;
  }
  BlocLiaison b;
  GetDonneesLiaison(staff, n, &b);
  Note a = LitNote(sous, n, true), z = LitNote(sous, e, false);
  double k = 0.08 * kTailleSymbole;
  // Cases: 0 stem up above, 1 stem up below, 2 stem down below, 3 stem down above.
  int cas;
  double dy;
  if (!a.hampeBas) {
    bool auDessus = sy < a.boite.top;
    cas = auDessus ? 0 : 1;
    dy = auDessus ? std::min<double>(a.haut - 2, -6 - HampeNote(a)) : std::max<double>(a.bas + 2, k);
  } else {
    bool auDessous = sy > a.boite.bottom;
    cas = auDessous ? 2 : 3;
    dy = auDessous ? std::max<double>(a.bas + 2, HampeNote(a) + 4) : std::min<double>(a.haut - 2, -k);
  }
  double finDy;
  if (cas == 0) finDy = !z.hampeBas ? std::min<double>(z.haut - 2, -6 - HampeNote(z)) : std::min<double>(z.haut - 2, -k);
  else if (cas == 3) finDy = !z.hampeBas ? std::min<double>(z.haut - 2, -7 - HampeNote(z)) : std::min<double>(z.haut - 2, -k);
  else finDy = !z.hampeBas ? std::max<double>(z.bas + 2, k) : std::max<double>(z.bas + 2, HampeNote(z) + 4);
  auto dx = [&](bool versBas) -> int8_t {
    if (versBas && !dessus) return 0;
    return versBas == dessus ? 4 : 7;
  };
  b.debutDy = Octet(static_cast<int64_t>(dy));
  b.finDy = Octet(static_cast<int64_t>(finDy));
  b.debutDx = dx(a.hampeBas);
  b.finDx = dx(z.hampeBas);
  SetDonneesLiaison(staff, n, &b);
}

int16_t HauteurDepuisY(PorteeHandle staff, int64_t y, const PointLiaison& S,
                       const PointLiaison& E, bool dessus) {
  double demi = DemiEspace(staff);
  int64_t h = static_cast<int64_t>(static_cast<double>(y - (static_cast<int64_t>(S.y) + E.y) / 2) * 1000 / demi);
  h = std::clamp<int64_t>(h, -32768, 32767);
  if (dessus) return static_cast<int16_t>(std::min<int64_t>(h, -1));
  return static_cast<int16_t>(std::max<int64_t>(h, 1));
}

// Bend of the slur over the notes between its ends.
void FormeHauteur(PorteeHandle staff, int32_t n, int32_t e, bool dessus, PointsCoulee* points,
                  NotesSousCoulee* sous) {
  PointLiaison S, K, E;
  if (!CalculePointsCoulee(staff, n, points, &S, &K, &E)) return;
  if ((*staff)->kind == TypePorteeTablature || e < 0) return;
  if (!(S.x + 4 < K.x && K.x < E.x - 4)) return;
  if (DemiEspace(staff) <= 0) return;
  EvenementRecord en = EvtDe(staff, n), ee = EvtDe(staff, e);
  if (en.pitch == ee.pitch &&
      static_cast<int64_t>(GetDebutEvenement(staff, e)) <=
          static_cast<int64_t>(GetDebutEvenement(staff, n)) + en.duration)
    return;
  auto obstacleNote = [&](int32_t i) { return EvtDe(staff, i).pitch >= 0; };
  int64_t extreme = dessus ? 99999 : -999999;
  for (int32_t i = n + 1; i < e; ++i) {
    if (!obstacleNote(i)) continue;
    int64_t obs = ObstacleSous(sous, i);
    int32_t mx = MilieuX(sous, i);
    const PointLiaison& P = mx < K.x ? S : E;
    if (mx == P.x) continue;
    int64_t cy = P.y + (static_cast<int64_t>(K.x) - P.x) * (obs - P.y) / (mx - P.x);
    extreme = dessus ? std::min(extreme, cy) : std::max(extreme, cy);
  }
  int64_t portee = static_cast<int64_t>(E.x) - S.x;
  int64_t R = (static_cast<int64_t>(K.x) - S.x) * (static_cast<int64_t>(E.y) - S.y) / portee;
  int64_t M = extreme - (S.y + R);
  if (dessus && M > 0) M = 0;
  if (!dessus && M < 0) M = 0;
  double r = std::fabs(static_cast<double>(M) / static_cast<double>(portee));
  ReglagesCoulees reg;
  GetReglagesCoulees((*staff)->score, &reg);
  double d = 100 - reg.SlurBendModerator;
  double w = 8 * d + static_cast<double>(portee);
  double minimum = w != 0 ? reg.SlurMinimalBend * 0.006 * d * 10 / w : 0;
  double maximum = w != 0 ? reg.SlurMaximalBend * 0.006 * d * 10 / w : 0;
  BlocLiaison b;
  GetDonneesLiaison(staff, n, &b);
  if (r >= minimum && r <= maximum) {
    b.hauteur = HauteurDepuisY(staff, extreme, S, E, dessus);
    SetDonneesLiaison(staff, n, &b);
    return;
  }
  double O = r > maximum ? static_cast<double>(portee) * maximum * (M > 0 ? 1 : -1)
                         : static_cast<double>(portee) * minimum * (dessus ? -1 : 1);
  int16_t y = Mot(static_cast<int64_t>(O + static_cast<double>(R) + S.y));
  b.hauteur = HauteurDepuisY(staff, y, S, E, dessus);
  SetDonneesLiaison(staff, n, &b);
  if (!CalculePointsCoulee(staff, n, points, &S, &K, &E)) return;
  int64_t degagement = 0;
  for (int32_t i = n; i <= e; ++i) {
    if (!obstacleNote(i)) continue;
    int32_t mx = MilieuX(sous, i);
    const PointLiaison& P = mx < K.x ? S : E;
    if (K.x == P.x) continue;
    int64_t cy = P.y + (static_cast<int64_t>(mx) - P.x) * (static_cast<int64_t>(K.y) - P.y) / (K.x - P.x);
    int64_t obs = ObstacleSous(sous, i);
    degagement = std::max(degagement, dessus ? cy - obs : obs - cy);
  }
  if (dessus) degagement = -degagement;
  if (degagement != 0) {
    int32_t pts = ViewUnitsToPoints((*staff)->score, static_cast<int32_t>(degagement));
    GetDonneesLiaison(staff, n, &b);
    b.debutDy = Octet(b.debutDy + pts);
    b.finDy = Octet(b.finDy + pts);
  }
  SetDonneesLiaison(staff, n, &b);
}

// The slot block of n for a setter; reports `numero` when n has none.
ObjetPortee* SlotPourReglage(PorteeHandle staff, int32_t n, int32_t numero) {
  ObjetPortee* o = staff ? GetObjetSymbole(staff, n) : nullptr;
  if (o == nullptr || o->libre) {
    EngineBigBadError("OstLiaisonCoule", numero);
    return nullptr;
  }
  return o;
}

// Symbol at the start of the tie or slur arriving at n, -1 when none; its staff in *debut.
int32_t DebutArrivant(PorteeHandle staff, int32_t n, PorteeHandle* debut) {
  int32_t id = GetLiaisonFin(staff, n, debut, JeuLiaisons);
  if (id <= 0 || *debut == nullptr) return -1;
  return ChercheLiaisonDebut(*debut, id, staff, JeuLiaisons);
}

// End index of the tie or slur leaving i when it ends on the same staff, else -1.
int32_t FinMemePortee(PorteeHandle staff, int32_t i) {
  PorteeHandle autre = nullptr;
  int32_t id = GetLiaisonDebut(staff, i, &autre, JeuLiaisons);
  if (id <= 0 || autre != staff) return -1;
  return ChercheLiaisonFin(staff, id, staff, JeuLiaisons);
}

// While a shaping pass runs the notes and measures stay as they are: a note's tied pieces
// follow from its start, duration, cut and tuplet and its staff's uncut setting alone, so the
// notes of that kind share one cutting (the staves share their times).
struct ClePieces {
  int32_t debut, duree, coupe;
  uint8_t ratio, ratio2, nonCoupees;
  bool operator==(const ClePieces&) const = default;
};
struct HachePieces {
  size_t operator()(const ClePieces& c) const {
    uint64_t h = static_cast<uint32_t>(c.debut);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(c.duree);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(c.coupe);
    h = h * 0x9E3779B97F4A7C15ull + (c.ratio | (c.ratio2 << 8) | (c.nonCoupees << 16));
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
struct PiecesGardees {
  int profondeur = 0;
  PartitionHandle score = nullptr;
  std::unordered_map<ClePieces, ApercuPieces, HachePieces> pieces;
};
PiecesGardees gPieces;
[[maybe_unused]] const bool kPiecesGardeesReset =
    RegisterStateReset(StateLayer::kEngine, [] { gPieces = PiecesGardees{}; });

struct PiecesFigees {
  PiecesFigees() { ++gPieces.profondeur; }
  ~PiecesFigees() {
    if (--gPieces.profondeur == 0) gPieces = PiecesGardees{};
  }
  PiecesFigees(const PiecesFigees&) = delete;
  PiecesFigees& operator=(const PiecesFigees&) = delete;
};

ApercuPieces PiecesNote(PorteeHandle staff, int32_t n) {
  const EvenementRecord e = EvtDe(staff, n);
  PartitionHandle score = (*staff)->score;
  if (gPieces.profondeur <= 0 || score == nullptr || e.pitch < -1 || e.duration <= 0)
    return ApercuDecoupe(staff, n);
  if (gPieces.score != score) {
    gPieces.pieces.clear();
    gPieces.score = score;
  }
  const ClePieces cle{GetDebutEvenement(staff, n), e.duration, e.splitOffset, e.ratio, e.ratio2,
                      (*staff)->fichier.IsUncutNotes};
  const auto [it, nouvelle] = gPieces.pieces.try_emplace(cle);
  if (nouvelle) it->second = ApercuDecoupe(staff, n);
  return it->second;
}

void Bords(PorteeHandle staff, int32_t n) {
  AjusteLiaisonsAutourSymbole(staff, n, false);
  for (int32_t i = 0; i < n && i < NbEvts(staff); ++i) {
    int32_t e = FinMemePortee(staff, i);
    if (e > n) AjusteLiaisonsAutourSymbole(staff, e, false);
  }
  RecalculePartition((*staff)->score, 1);
}

}  // namespace

// Least form: the chord flag is ignored (beam ends pick their chord note before asking); with the
//   tablature flag no vertical offset applies (staves keep no descriptions with a line distance).
bool GetPointAccrocheSymbole(PorteeHandle staff, int32_t n, int16_t a, bool piece, bool,
                             bool tablature, bool dessin, int32_t* x, int32_t* y) {
  if (staff == nullptr || n < 0 || n >= NbEvts(staff)) return false;
  PartitionHandle score = (*staff)->score;
  if ((*staff)->kind == TypePorteePianoRoll) {
    if ((*staff)->ops.rectSymbole == nullptr) return false;
    LongRect r{};
    (*staff)->ops.rectSymbole(staff, n, &r, 0);
    *y = static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2);
    *x = piece ? r.left : r.right;
    return true;
  }
  if (tablature && IsPorteeTablature(staff))
    *y = GetPositionTablatureSymbole(staff, n);
  else
    *y = dessin ? GetYSymboleEcran(staff, n) : GetYSymbolePoints(staff, n);
  *x = dessin ? GetXEvenementDocument(staff, n) : GetXEvenement(staff, n);
  float tete = LargeurTetePortee(*staff);
  if (piece) {
    const ApercuPieces pieces = PiecesNote(staff, n);
    if (pieces.nb >= 2) {
      const int32_t t = pieces.debutDerniere;
      *x = (dessin ? GetXOfTemps(score, t) : TimeToPixel(score, t)) +
           GetDecalageXSymbole(score, staff, n);
      if (!dessin && (MotDrapeaux(EvtDe(staff, n)) & 0x108) != 0)
        *x -= static_cast<int32_t>(tete);
    }
  }
  if (a == 0) {
    ReglagesCoulees reg;
    GetReglagesCoulees(score, &reg);
    int32_t s = dessin ? DocToScreen(reg.StemLineThickNess) : PointsToViewUnits(score, reg.StemLineThickNess);
    if (dessin) tete = tete * kTailleSymbole / 100;
    *x += static_cast<int32_t>(tete) - std::max(s / 4, 1);
  }
  return true;
}

// Least form: the chord flag is ignored (beam ends pick their chord note before asking); with the
//   tablature flag no vertical offset applies (staves keep no descriptions with a line distance).
bool CalculePointsLiaison(bool dessin, PorteeHandle staff, int32_t n, bool tablature,
                          int32_t slot, PointLiaison* debut, PointLiaison* controle,
                          PointLiaison* fin, int32_t* style, int16_t set,
                          PorteeHandle* finPortee, int32_t* finSymbole) {
  if (finPortee) *finPortee = nullptr;
  if (finSymbole) *finSymbole = -1;
  if (staff == nullptr) return false;
  if (set == JeuLigatures) {
    if (style) *style = 0;
    return CalculePointsLigature(dessin, staff, n, tablature, slot, debut, controle, fin);
  }
  if (set != JeuLiaisons) return false;
  AncresLiaison a;
  const bool lues = LitAncresLiaison(dessin, staff, n, tablature, slot, &a);
  if (finPortee) *finPortee = a.autre;
  if (finSymbole) *finSymbole = a.f;
  if (!lues) return false;
  PointLiaison S = a.S, K, E = a.E;
  PlaceExtremitesLiaison(dessin, staff, tablature, a, a.bloc, &S, &K, &E);
  if (debut) *debut = S;
  if (controle) *controle = K;
  if (fin) *fin = E;
  if (style) *style = a.bloc.style;
  return true;
}

bool CalculeYControleLiaison(PorteeHandle staff, int32_t n, int32_t slot, int32_t* y, PorteeHandle* finPortee) {
  if (finPortee) *finPortee = nullptr;
  if (staff == nullptr) return false;
  AncresLiaison a;
  const bool lues = LitAncresLiaison(false, staff, n, false, slot, &a, false);
  if (finPortee) *finPortee = a.autre;
  if (!lues) return false;
  *y = YControleLayout(staff, a);
  return true;
}

void SetLiaisonCouleeDefaut(PorteeHandle staff, int32_t n, int16_t set) {
  ObjetPortee* o = SlotPourReglage(staff, n, 257);
  if (o == nullptr) return;
  if (!gModelesRemplis) {
    RemplitModeles(staff);
    gModelesRemplis = true;
  }
  o = GetObjetSymbole(staff, n);
  if (set == JeuLigatures) {
    BlocLigature b = gModele2;
    b.lienSortant = o->ligature.lienSortant;
    b.porteeSortante = o->ligature.porteeSortante;
    b.lienEntrant = o->ligature.lienEntrant;
    b.porteeEntrante = o->ligature.porteeEntrante;
    o->ligature = b;
    return;
  }
  BlocLiaison b = gModele;
  b.lienSortant = o->liaison.lienSortant;
  b.porteeSortante = o->liaison.porteeSortante;
  b.lienEntrant = o->liaison.lienEntrant;
  b.porteeEntrante = o->liaison.porteeEntrante;
  int signe = HampeBas(staff, n) ? -1 : 1;
  b.debutDy = Octet(signe * std::abs(static_cast<int32_t>(gModele.debutDy)));
  b.finDy = Octet(signe * std::abs(static_cast<int32_t>(gModele.finDy)));
  b.hauteur = Mot(signe * std::abs(static_cast<int32_t>(gModele.hauteur)));
  o->liaison = b;
}

void CalculeFormeLiaison(PorteeHandle staff, int32_t n, bool dessus, bool force) {
  BlocLiaison b;
  if (staff == nullptr || !GetDonneesLiaison(staff, n, &b)) return;
  if (b.manuel && !force) return;
  // The end on the staff, once looked up (-2 until then).
  int32_t fin = -2;
  if (EstTenueVersSuivanteFin(staff, n, &fin)) {
    FormeTenue(staff, n, fin, dessus, &b);
    SetDonneesLiaison(staff, n, &b);
    return;
  }
  MiseEnPageCoulees m;
  // Within a shaping layout of the staff (a whole score or range shaped), that one serves.
  if (gPreparee != staff) Prepare(staff, &m);
  if (b.style == 0 || b.style == 4 || b.style == 6 || b.style == 7) {
    PorteeHandle autre = nullptr;
    int32_t id = GetLiaisonDebut(staff, n, &autre, JeuLiaisons);
    if (autre == staff) {
      const int32_t e = fin != -2 ? fin : ChercheLiaisonFin(staff, id, staff, JeuLiaisons);
      PointsCoulee points;
      points.fin = e;
      // Without an end on the staff the slur has no points to shape.
      if (e >= 0) {
        NotesSousCoulee sous;
        PrepareNotesSous(&sous, staff, n, e, dessus);
        FormeExtremites(staff, n, e, dessus, &points, &sous);
        FormeHauteur(staff, n, e, dessus, &points, &sous);
      }
    }
  }
  Defait(&m);
}

bool GetAjusteCouleAutomatiques() { return gReglagesCoule.ajusteAuto; }
void SetAjusteCouleAutomatiques(bool on) { gReglagesCoule.ajusteAuto = on; }

void AjusteLiaisonsAutourSymbole(PorteeHandle staff, int32_t n, bool force) {
  if (!gReglagesCoule.ajusteAuto || staff == nullptr || n < 0 || n >= NbEvts(staff)) return;
  BlocLiaison b;
  if (GetDonneesLiaison(staff, n, &b) && (!b.manuel || force))
    CalculeFormeLiaison(staff, n, b.hauteur < 0, force);
  PorteeHandle debut = nullptr;
  int32_t s = DebutArrivant(staff, n, &debut);
  if (s >= 0 && GetDonneesLiaison(debut, s, &b) && (!b.manuel || force))
    CalculeFormeLiaison(debut, s, b.hauteur < 0, force);
}

void AjusteLiaisonsSymbole(PorteeHandle staff, int32_t n) {
  if (!gReglagesCoule.ajusteAuto || staff == nullptr || (*staff)->kind == TypePorteePianoRoll)
    return;
  Bords(staff, n);
}

void AjusteLiaisonsSymbolesMarques(PorteeHandle staff, void (*avant)(PorteeHandle staff, int32_t n)) {
  if (staff == nullptr) return;
  const bool ajuste = gReglagesCoule.ajusteAuto && (*staff)->kind != TypePorteePianoRoll;
  // The staff's own ties and slurs, by start: shaping moves no end, so one scan serves every
  // event, as Bords' scan from the first event would find them.
  std::vector<std::pair<int32_t, int32_t>> liaisons;
  if (ajuste) {
    for (int32_t i = 0; i < NbEvts(staff); ++i) {
      const int32_t e = FinMemePortee(staff, i);
      if (e >= 0) liaisons.emplace_back(i, e);
    }
  }
  for (int32_t n = NbEvts(staff) - 1; n >= 0; --n) {
    if (!(EvtDe(staff, n).marks & MarqueASupprimer)) continue;
    if (avant != nullptr) avant(staff, n);
    if (!ajuste) continue;
    AjusteLiaisonsAutourSymbole(staff, n, false);
    for (const std::pair<int32_t, int32_t>& l : liaisons) {
      if (l.first >= n) break;
      if (l.second > n) AjusteLiaisonsAutourSymbole(staff, l.second, false);
    }
    RecalculePartition((*staff)->score, 1);
  }
}

void AjusteLiaisonsTousSymboles(PorteeHandle staff) {
  if (!gReglagesCoule.ajusteAuto || staff == nullptr || (*staff)->kind == TypePorteePianoRoll)
    return;
  // The ties spanning an event end on a later event of the staff, adjusted in its own turn.
  for (int32_t n = NbEvts(staff) - 1; n >= 0; --n) AjusteLiaisonsAutourSymbole(staff, n, false);
  RecalculePartition((*staff)->score, 1);
}

void AjusteLiaisonsPlage(PorteeHandle staff, int32_t a, int32_t b, bool force) {
  if (!gReglagesCoule.ajusteAuto || staff == nullptr) return;
  b = std::min(b, NbEvts(staff) - 1);
  int32_t i = std::min(a, b);
  if (i < 0) return;
  bool entrante = false;
  for (int32_t j = 0; j < i && !entrante; ++j) entrante = FinMemePortee(staff, j) >= i;
  MiseEnPageCoulees m;
  if (entrante) {
    Prepare(staff, &m);
    if ((*staff)->kind != TypePorteePianoRoll) {
      Bords(staff, i);
      Bords(staff, b - 1);
    }
  } else if (i >= b) {
    return;
  }
  // Shaping the slurs moves no note and changes no measure or key: each measure's key is
  // looked up once for the notes placed in it.
  const LignesLigaturesFigees lignes;
  const XEvenementsFiges xs;
  const PiecesFigees pieces;
  const LotArmures armures;
  for (int32_t k = i; k < b; ++k) {
    BlocLiaison bloc;
    if (!GetDonneesLiaison(staff, k, &bloc)) continue;
    if (!m.active) Prepare(staff, &m);
    CalculeFormeLiaison(staff, k, bloc.hauteur < 0, force);
  }
  Defait(&m);
}

void AjusteLiaisonsAutoSelection(PartitionHandle score) {
  if (!gReglagesCoule.ajusteAuto || score == nullptr || (*score)->staves == nullptr ||
      (*score)->staffCount <= 0)
    return;
  MiseEnPageCoulees m;
  Prepare((*score)->staves[0], &m);
  int32_t premiere = std::max<int32_t>((*score)->firstSelectedStaff, 0);
  int32_t derniere = std::min<int32_t>((*score)->lastSelectedStaff, (*score)->staffCount - 1);
  for (int32_t k = premiere; k <= derniere; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    int32_t first = 0, end = 0;
    GetPlageSelectionPortee(staff, &first, &end);
    if (first < 0 || end <= first) continue;
    if ((*staff)->kind != TypePorteePianoRoll) {
      Bords(staff, first);
      Bords(staff, end - 1);
    }
    for (int32_t i = first; i < end && i < NbEvts(staff); ++i) AjusteLiaisonsAutourSymbole(staff, i, false);
  }
  Defait(&m);
}

void AjusteLiaisonsAutomatiques(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return;
  MiseEnPageCoulees tout;
  Prepare((*score)->staves[0], &tout);
  // Shaping the slurs moves no note: both ends of a slur share their beam's line. It changes
  // no measure or key either.
  const LignesLigaturesFigees lignes;
  const XEvenementsFiges xs;
  const PiecesFigees pieces;
  const LotArmures armures;
  for (int16_t k = 0; k < (*score)->staffCount && gReglagesCoule.ajusteAuto; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    MiseEnPageCoulees m;
    for (int32_t i = 0; i + 1 < NbEvts(staff); ++i) {
      BlocLiaison b;
      if (!GetDonneesLiaison(staff, i, &b) || b.manuel) continue;
      if (!m.active) Prepare(staff, &m);
      CalculeFormeLiaison(staff, i, b.hauteur < 0, false);
    }
    Defait(&m);
  }
  Defait(&tout);
}

void SetSensLiaison(PorteeHandle staff, int32_t n, bool dessus) {
  BlocLiaison b;
  if (staff == nullptr || !GetDonneesLiaison(staff, n, &b)) return;
  b.debutDy = b.finDy = dessus ? -8 : 8;
  int32_t taille = std::abs(static_cast<int32_t>(b.hauteur));
  b.hauteur = Mot(dessus ? -taille : taille);
  SetDonneesLiaison(staff, n, &b);
  if (gReglagesCoule.ajusteAuto) AjusteLiaisonsAutourSymbole(staff, n, true);
}

void SetParamsLiaisonCoulee(PorteeHandle staff, int32_t n, int8_t debutDx, int8_t debutDy,
                            int16_t positionControle, int16_t hauteur, int8_t finDx,
                            int8_t finDy) {
  ObjetPortee* o = SlotPourReglage(staff, n, 256);
  if (o == nullptr) return;
  o->liaison.debutDx = debutDx;
  o->liaison.debutDy = debutDy;
  o->liaison.positionControle = positionControle;
  o->liaison.hauteur = hauteur;
  o->liaison.finDx = finDx;
  o->liaison.finDy = finDy;
}

void SetDecalageDebutLiaison(PorteeHandle staff, int32_t n, int8_t dx, int8_t dy) {
  if (ObjetPortee* o = SlotPourReglage(staff, n, 259)) {
    o->liaison.debutDx = dx;
    o->liaison.debutDy = dy;
  }
}

void SetDecalageFinLiaison(PorteeHandle staff, int32_t n, int8_t dx, int8_t dy) {
  if (ObjetPortee* o = SlotPourReglage(staff, n, 260)) {
    o->liaison.finDx = dx;
    o->liaison.finDy = dy;
  }
}

void SetTypeLiaison(PorteeHandle staff, int32_t n, int32_t type) {
  ObjetPortee* o = staff ? GetObjetSymbole(staff, n) : nullptr;
  if (o != nullptr && !o->libre) o->liaison.typeLien = type;
}

void SetValeurLiaisonCoulee(PorteeHandle staff, int32_t n, int8_t epaisseur) {
  if (ObjetPortee* o = SlotPourReglage(staff, n, 257)) o->liaison.epaisseur = epaisseur;
}

void SetParamCourbeLiaison(PorteeHandle staff, int32_t n, int16_t pourcent) {
  if (ObjetPortee* o = SlotPourReglage(staff, n, 257)) o->liaison.parametreCourbe = pourcent;
}

void SetCouleurLiaison(PorteeHandle staff, int32_t n, int16_t couleur) {
  if (ObjetPortee* o = SlotPourReglage(staff, n, 257)) o->liaison.couleur = couleur;
}

int8_t GetValeurLiaisonCoulee(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = staff ? GetObjetSymbole(staff, n) : nullptr;
  return o != nullptr && !o->libre ? o->liaison.epaisseur : 0;
}

int16_t GetHauteurLiaisonCoulee(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = SlotPourReglage(staff, n, 263);
  return o ? o->liaison.hauteur : 0;
}

void InitReglagesLiaisons(PorteeHandle staff) {
  RemplitModeles(staff);
  gModelesRemplis = true;
}

void SauveReglagesLiaisons(ReglagesLiaisons* out) {
  if (!gModelesRemplis) InitReglagesLiaisons(nullptr);
  if (out != nullptr) *out = ReglagesLiaisons{gModele, gModele2};
}

void RestaureReglagesLiaisons(const ReglagesLiaisons* in) {
  if (in == nullptr) return;
  gModele = in->liaison;
  gModele2 = in->ligature;
  gModelesRemplis = true;
}

void GetModeleLiaison(BlocLiaison* out) {
  if (!gModelesRemplis) RemplitModeles(nullptr);
  if (out) *out = gModele;
}

void SetModeleLiaison(const BlocLiaison* block) {
  if (gModelesRemplis && block) gModele = *block;
}

void SetModeleLiaisonCoulee(const BlocLiaison* block) {
  if (block == nullptr) return;
  gModele = *block;
  gModele.manuel = 0;
  gModele.debutDx = gModele.debutDx < 0 ? -8 : 8;
}

void InitModeleLiaison(PorteeHandle staff) { RemplitModeles(staff); }
