#include "engine/dynamics/Dynamics.h"

#include "engine/drawing/PorteesAuPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int16_t kAnnulDeplaceNuance = 217;
constexpr int16_t kAnnulNouvelleNuance = 216;
constexpr int16_t kAnnulMenuNuance = 77;
constexpr int16_t kMenuMarqueNuance = 1115;
constexpr int16_t kMenuEtendueNuance = 1117;
constexpr int16_t kMenuObjet = 1029;

struct EtatOutilNuance {
  int32_t typePalette = 0;
  int16_t couleurPalette = 1;
  bool modele = false;
  NuanceRecord gabarit{};
  int32_t porteeEtendues = 2;  // the scope remembered for kinds 23 and 24
  int32_t porteeAutres = 1;    // and for the others
} gOutil;

void ResetOutilNuances() { gOutil = EtatOutilNuance{}; }
[[maybe_unused]] const bool kOutilNuancesReset = RegisterStateReset(StateLayer::kEngine, ResetOutilNuances);

int32_t Borne32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void SelectionneObjet(PorteeHandle staff, int32_t i, bool v) { SetSelectionNuance(staff, i, v); }
// The drag takes the mouse through the score's own bar table (the page view's x goes back
// through it, as the pictures' does); on a page an object's x is the page layout's: its
// rectangle goes to the score's table for the drag and comes back to the page's.
bool SurPage(PorteeHandle staff) { return (*staff)->score != nullptr && IsVueMode1((*staff)->score); }
void RectObjet(PorteeHandle staff, int32_t i, LongRect* out) {
  GetRectNuance(nullptr, staff, i, out);
  if (!SurPage(staff)) return;
  out->left = PageModeX((*staff)->score, out->left);
  out->right = PageModeX((*staff)->score, out->right);
}
int32_t DeplaceObjet(PorteeHandle staff, PorteeHandle target, int32_t i, const LongRect* r) {
  if (r == nullptr || !SurPage(staff)) return DeplaceNuance(staff, target, i, r);
  LongRect page = *r;
  page.left = ScoreXToPageX((*staff)->score, r->left);
  page.right = ScoreXToPageX((*staff)->score, r->right);
  return DeplaceNuance(staff, target, i, &page);
}
bool ObjetChoisi(PorteeHandle staff, int32_t i, bool* selected) {
  if (GetNuance(staff, i) == nullptr) return false;
  *selected = NuanceSelectionnee((*staff)->score, staff, i);
  return true;
}
const OpsObjetsSuivis kOpsNuances{SelectionneObjet, RectObjet, DeplaceObjet, nullptr, ObjetChoisi, NbNuances};

// The end raised to the time under left + 8 points, then to start + 10080.
void AjusteFin(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr) return;
  LongRect r{};
  GetRectNuance(doc, staff, n, &r);
  PartitionHandle score = (*staff)->score;
  const int32_t t = GetTempsOfX(score, Borne32(int64_t{r.left} + PointsToViewUnits(score, 8)));
  if (d->AreaRight < t) d->AreaRight = t;
  if (int64_t{d->AreaRight} < int64_t{d->AreaLeft} + kDureeMinNuance) d->AreaRight = Borne32(int64_t{d->AreaLeft} + kDureeMinNuance);
}

// The dialog on a copy of object n; stored when accepted.
bool EditeCopie(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (GetNuance(staff, n) == nullptr) return false;
  if (!EditeNuance(doc->currentScore, staff, n, 1)) return false;
  EngineMarkPartSungDirty(staff);
  AjusteFin(doc, staff, n);
  return true;
}

// The top of the nearest object of the same category starting before `time`, or `top`.
int32_t HautAligne(PorteeHandle staff, int32_t kind, int32_t time, int32_t top) {
  int32_t meilleur = INT32_MIN;
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    const NuanceRecord* d = GetNuance(staff, i);
    if (CategorieNuance(d->Type) != CategorieNuance(kind) || d->AreaLeft >= time || d->AreaLeft < meilleur) continue;
    meilleur = d->AreaLeft;
    top = d->AreaTop;
  }
  return top;
}

// An object placed between the two staves of a brace (below the middle of its first staff,
// above the middle of its last, or on a middle staff) takes the brace's staves: scope 2.
bool EntrePorteesAccolade(PorteeHandle staff, int32_t y) {
  if (!EstDansAccolade(staff)) return false;
  const bool debut = EstDebutAccolade(staff), fin = EstFinAccolade(staff);
  if (!debut && !fin) return true;
  const float milieu = static_cast<float>(OrigineNuances(staff)) -
                       static_cast<float>(std::max<int16_t>((*staff)->lineCount - 1, 0)) / 2.0f * InterlignePortee(*staff);
  if (debut && !fin) return static_cast<float>(y) > milieu;
  if (fin && !debut) return static_cast<float>(y) < milieu;
  return false;
}

// Whether the staff sings a text under the time range.
bool ParolesEntre(PorteeHandle staff, int32_t debut, int32_t fin) {
  if (!(*staff)->lyricsFlag) return false;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b->type == BlocTexteParoles && b->texte != nullptr && b->debut < fin && b->fin >= debut) return true;
  }
  return false;
}

// The top of the lyric line's text, in points below the base line.
int32_t HautParoles(PorteeHandle staff) { return (*staff)->fichier.LyricsYPosition - (*staff)->baseLine + 2; }

}  // namespace

void DemandeDoigteNuance(PorteeHandle staff, int32_t kind) {
  if (staff != nullptr && kind >= 18 && kind <= 21) UpdatePartStaffRecord(staff);
}

// The dynamics palettes' kind in force (0 none).
int32_t GetChoixPaletteNuances() { return gOutil.typePalette; }
void SetChoixPaletteNuances(int32_t kind) { gOutil.typePalette = std::max(kind, 0); }
// Least form: a stored value (no palette chooses a colour for dynamics yet).
int16_t GetCouleurPaletteNuances() { return gOutil.couleurPalette; }

void MemoriseModeleNuance(const NuanceRecord* record) {
  if (record == nullptr) return;
  gOutil.gabarit = *record;
  gOutil.modele = true;
  if (record->Type == 23 || record->Type == 24) gOutil.porteeEtendues = record->AppliedTo;
  else gOutil.porteeAutres = record->AppliedTo;
}

void PlaceSousNotes(PorteeHandle staff, NuanceRecord* r) {
  const int32_t categorie = CategorieNuance(r->Type);
  if (staff == nullptr || r == nullptr || (categorie != 1 && categorie != 2)) return;
  const int32_t espace = std::max<int32_t>(ViewUnitsToPoints((*staff)->score,
                                                             static_cast<int32_t>(std::lround(InterlignePortee(*staff)))), 1);
  const int32_t lignes = std::max<int16_t>((*staff)->lineCount - 1, 0);
  // Put above the staff it stays there (between the staves of a brace, say).
  if (r->AreaTop + r->AreaBottom < -2 * lignes * espace) return;
  int32_t hautNotes = 0, basNotes = 0;
  EtendueNotesEntre(staff, r->AreaLeft, r->AreaRight, &hautNotes, &basNotes);
  const int32_t plancher = std::max(basNotes, 0) + espace;
  if (r->AreaTop >= plancher) return;
  const int32_t hauteur = r->AreaBottom - r->AreaTop;
  r->AreaTop = plancher;
  r->AreaBottom = plancher + hauteur;
}

namespace {

// The lyric line moves down clear of a box (points below the base line) over its text; true
// when it moved.
bool DegageParolesDe(PorteeHandle staff, int32_t dessus, int32_t dessous) {
  const int32_t haut = HautParoles(staff);
  // Below the line of the text the box does not meet it.
  if (dessus >= haut + (*staff)->lignesTexte[0].hauteurLigne) return false;
  const int32_t manque = dessous + 2 - haut;
  if (manque <= 0) return false;
  SetYParoles(staff, DocToScreen((*staff)->fichier.LyricsYPosition + manque));
  AjusteHauteurPortee(staff);
  return true;
}

}  // namespace

bool LibereParolesSous(PorteeHandle staff, const NuanceRecord* r) {
  if (staff == nullptr || r == nullptr || !ParolesEntre(staff, r->AreaLeft, r->AreaRight)) return false;
  return DegageParolesDe(staff, r->AreaTop, r->AreaBottom);
}

bool LibereParolesPortee(PorteeHandle staff) {
  if (staff == nullptr || !(*staff)->lyricsFlag) return false;
  bool bouge = false;
  // The heads and down stems over the syllables: a head's height above their lowest point.
  const int32_t espace = std::max<int32_t>(ViewUnitsToPoints((*staff)->score,
                                                             static_cast<int32_t>(std::lround(InterlignePortee(*staff)))), 1);
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b->type != BlocTexteParoles || b->texte == nullptr) continue;
    int32_t haut = 0, bas = 0;
    EtendueNotesEntre(staff, b->debut, std::max(b->fin, b->debut) + 1, &haut, &bas);
    if (bas > 0 && DegageParolesDe(staff, bas - espace, bas)) bouge = true;
  }
  // The marks and hairpins under the staff.
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    const NuanceRecord* r = GetNuance(staff, i);
    const int32_t categorie = CategorieNuance(r->Type);
    if ((categorie == 1 || categorie == 2) && r->AreaBottom > 0 && LibereParolesSous(staff, r)) bouge = true;
  }
  return bouge;
}

namespace {

bool NuanceDeTypeAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, bool shift, int32_t kind,
                         NuanceRecord* out) {
  if (doc == nullptr || staff == nullptr || out == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  if (kind <= 0) return false;
  if (!gOutil.modele || gOutil.gabarit.Type != kind) {
    InitNuance(&gOutil.gabarit, kind);
    gOutil.modele = true;
  }
  NuanceRecord r = gOutil.gabarit;
  r.IsSelected = 0;
  r.Etat = 0;
  Rect taille{};
  TailleNuance(staff, &r, &taille);
  // The click's score x, and its height and the staff band's from the staff's base line.
  int32_t x = click.h, dessus = click.v - OrigineNuances(staff);
  int32_t bandeHaut = (*staff)->frame.top - OrigineNuances(staff), bandeBas = (*staff)->frame.bottom - OrigineNuances(staff);
  if (IsVueMode1(score)) {
    // The page view parks the staves' frames: the point is the window's, on the staff's line.
    PointPartition p{};
    WindowPointToStaffPoint(doc, staff, PackePointFenetre(click.h, click.v), &p, 2);
    if (p.x < 0 && p.y < 0) return false;
    const LongRect& bande = (*staff)->metriquesVue.bande;
    const int32_t base = Borne32(int64_t{bande.top} + (*staff)->formesBande.ligneBaseVue);
    x = p.x;
    dessus = Borne32(int64_t{p.y} - base);
    bandeHaut = Borne32(int64_t{bande.top} - base);
    bandeBas = Borne32(int64_t{bande.bottom} - base);
  }
  const int32_t xClic = x;
  // The mark is centred on the click: its top-left corner is half its size up and left.
  Point coin{};
  coin.h = static_cast<int16_t>(std::clamp<int32_t>(x, -32768, 32767));
  coin.v = static_cast<int16_t>(std::clamp<int32_t>(dessus, -32768, 32767));
  CentreInsertionNuance(staff, kind, &coin);
  x = coin.h;
  dessus = coin.v;
  // The time under x: the page view's x is that of the page layout.
  const bool page = IsVueMode1(score);
  auto temps = [&](int32_t vx) { return page ? PixelToTime(score, vx) : GetTempsOfX(score, vx); };
  int32_t debut = std::max(temps(x), 0);
  // Centred, it starts no earlier than the bar clicked.
  const int32_t tempsClic = std::max(temps(xClic), 0);
  debut = std::max(debut, GetTempsDebutMesure(score, GetMesureAtTemps(score, tempsClic)));
  r.AreaLeft = debut;
  const int32_t hauteur = std::max<int32_t>(taille.bottom - taille.top, kHauteurMinNuance);
  int32_t haut = ViewUnitsToPoints(score, dessus);
  if (!shift) haut = HautAligne(staff, kind, debut, haut);
  // Within the staff's band: from its top to its bottom.
  haut = std::clamp(haut, ViewUnitsToPoints(score, bandeHaut), ViewUnitsToPoints(score, bandeBas) - hauteur);
  r.AreaTop = haut;
  r.AreaBottom = haut + hauteur;
  r.AppliedTo = (kind == 23 || kind == 24) ? gOutil.porteeEtendues : gOutil.porteeAutres;
  if (EntrePorteesAccolade(staff, OrigineNuances(staff) + PointsToViewUnits(score, (haut + haut + hauteur) / 2)))
    r.AppliedTo = 2;
  if (kind == 1 || kind == 2) NiveauxSouffletApres(&r, NiveauEnVigueur(staff, debut));
  if (kind == 22) SetTempoCentiemes(&r, GetTempoAtTemps(score, debut));
  const int16_t tailleMusique = (*staff)->fichier.SymbolDefaultSize > 0 ? (*staff)->fichier.SymbolDefaultSize : int16_t{72};
  const float facteur = static_cast<float>(tailleMusique) / 72.0f * ((*staff)->kind == 11 ? 0.3f : 1.0f);
  const int32_t duree = std::max<int32_t>(kDureeMinNuance, static_cast<int32_t>(std::lround(kDureeMinNuance * facteur)));
  const int32_t largeur = temps(x + std::max<int32_t>(taille.right - taille.left, 1)) - debut;
  r.AreaRight = Borne32(int64_t{debut} + std::max(duree, largeur));
  if (!shift) PlaceSousNotes(staff, &r);
  *out = r;
  return true;
}

EvenementRecord* EvenementsPortee(PorteeHandle staff) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

// A dashed line (period 6, pen 2) in palette colour 225 to the note's point and a disc of
// radius 4 there; the bounds drawn, inset by -4, go into out.
void DessineConnecteurNuance(Point from, Point to, Rect* out) {
  PenState plume{};
  GetPenState(&plume);
  PenSize(2, 2);
  PaletteForeColor(225);
  const int32_t dx = to.h - from.h, dy = to.v - from.v;
  const int32_t longueur = static_cast<int32_t>(std::lround(std::sqrt(double(dx) * dx + double(dy) * dy)));
  for (int32_t a = 0; a < longueur; a += 6) {
    const int32_t b = std::min(a + 3, longueur);
    MoveTo(static_cast<int16_t>(from.h + dx * a / longueur), static_cast<int16_t>(from.v + dy * a / longueur));
    LineTo(static_cast<int16_t>(from.h + dx * b / longueur), static_cast<int16_t>(from.v + dy * b / longueur));
  }
  const Rect disque{static_cast<int16_t>(to.v - 4), static_cast<int16_t>(to.h - 4), static_cast<int16_t>(to.v + 4),
                    static_cast<int16_t>(to.h + 4)};
  PaintOval(&disque);
  SetPenState(&plume);
  PaletteForeColor(1);
  if (out != nullptr) {
    Rect r{std::min(from.v, to.v), std::min(from.h, to.h), std::max(from.v, to.v), std::max(from.h, to.h)};
    InsetRect(&r, -4, -4);
    UnionRect(&r, out, out);
  }
}

}  // namespace

bool NouvelleNuanceAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, bool shift, NuanceRecord* out) {
  return NuanceDeTypeAuPoint(doc, staff, click, shift, gOutil.typePalette, out);
}

int32_t TrouveEvenementProche(PorteeHandle staff, int32_t time, bool after, bool notesOnly) {
  if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr) return -1;
  const EvenementRecord* e = EvenementsPortee(staff);
  int32_t trouve = -1;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    if (notesOnly && e[i].pitch < 0) continue;
    const int32_t t = GetDebutEvenement(staff, i);
    if (after && t >= time) return i;
    if (!after && t <= time) trouve = i;
    if (!after && t > time) break;
  }
  return trouve;
}

bool NuanceLieeAuxDeuxBouts(const NuanceRecord* mark) {
  const int32_t k = mark->Type;
  return k == 1 || k == 2 || (k >= 18 && k <= 21) || (k == 22 && mark->IsTempoSoftChange != 0);
}

// Least form: the notes are the mark's own staff's, not its group's or all staves' by the scope.
void DessineLiensNuance(PorteeHandle staff, const PositionPortee* positions, const Rect* r,
                        const NuanceRecord* mark, Rect* out) {
  if (staff == nullptr || *staff == nullptr || mark == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr) return;
  // The two anchors: the pair given, the rectangle's top corners, or the mark's own ticks.
  Point bouts[2]{};
  if (r != nullptr) {
    bouts[0] = Point{r->top, r->left};
    bouts[1] = Point{r->top, static_cast<int16_t>(r->right - 1)};
  } else {
    LongRect lr{};
    RectVueNuance(staff, mark, &lr);
    Rect w{};
    PointsToTimeRangeRect(doc, staff, 0, &lr, &w);
    const int16_t milieu = static_cast<int16_t>((w.top + w.bottom) / 2);
    bouts[0] = Point{milieu, w.left};
    bouts[1] = Point{milieu, static_cast<int16_t>(w.right - 1)};
  }
  const int32_t nBouts = NuanceLieeAuxDeuxBouts(mark) ? 2 : 1;
  for (int32_t i = 0; i < nBouts; ++i) {
    PositionPortee p{};
    if (positions != nullptr) {
      p = positions[i];
    } else {
      // Its time counts even where no staff's band holds the point; off the score, the mark's own.
      PointToStaffTime(doc, bouts[i].h, bouts[i].v, &p, nullptr);
      if (p.x < 0 && p.y < 0) p.time = i == 0 ? mark->AreaLeft : mark->AreaRight;
    }
    // The notes are the mark's staff's; the anchor gives the time.
    const int32_t n = TrouveEvenementProche(staff, p.time, i == 0, true);
    Point note{};
    if (n < 0 || !PointAncrageEvenement(doc, staff, n, false, &note)) continue;
    DessineConnecteurNuance(bouts[i], note, out);
  }
}

bool ApercuNuance(PorteeHandle staff, int32_t kind, int32_t point, int32_t, Rect* out) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr) return false;
  DocumentPartition* doc = (*(*staff)->score)->document;
  const Point clic = UnpackPoint(point);
  NuanceRecord mark{};
  if (!NuanceDeTypeAuPoint(doc, staff, clic, IsShiftDownOrForced(), kind, &mark)) return false;
  LongRect lr{};
  RectVueNuance(staff, &mark, &lr);
  Rect r{};
  PointsToTimeRangeRect(doc, staff, 0, &lr, &r);
  if (EmptyRect(&r)) return false;
  DessineNuance(staff, &mark, &r);
  Rect couvert = r;
  DessineLiensNuance(staff, nullptr, &r, &mark, &couvert);
  if (out != nullptr) *out = couvert;
  return true;
}

bool OutilNuance(DocumentPartition* doc, PorteeHandle staff, Point click, bool secondButton, bool hitsOnly) {
  if (doc == nullptr || staff == nullptr || doc->currentScore == nullptr) return false;
  int32_t bords = 0;
  const int32_t n = NuanceAuPoint(doc, staff, click.h, click.v, &bords);
  if (n >= 0) {
    (*staff)->fichier.IsHideDynamic = 0;
    bool glisse = GetExtraClicks() == 0;
    if (secondButton) glisse = PopupListeChaines(kMenuObjet, 0) == 2;
    if (!glisse) {
      EngineRememberUndoStepForPart(staff, kAnnulDeplaceNuance);
      const bool ok = EditeCopie(doc, staff, n);
      InvalideZonePartition(doc, 15);
      return ok;
    }
    for (int32_t i = 0; i < NbNuances(staff); ++i) SetSelectionNuance(staff, i, i == n);
    DemandeDoigteNuance(staff, GetNuance(staff, n)->Type);
    const bool bouge =
        SuitDeplacementObjets(doc, bords, GetNuance(staff, n)->Rotation, staff, n, kAnnulDeplaceNuance, kOpsNuances);
    // The new selection's frame, also after a click that moved nothing.
    InvalideZonePartition(doc, 15);
    return bouge;
  }
  if (hitsOnly) return false;
  NuanceRecord r{};
  if (!NouvelleNuanceAuPoint(doc, staff, click, IsShiftDown(), &r)) return false;
  (*staff)->fichier.IsHideDynamic = 0;
  EngineRememberUndoStepForPart(staff, kAnnulNouvelleNuance);
  const int32_t k = AjouteNuance(staff);
  if (k < 0) return false;
  *GetNuance(staff, k) = r;
  if (!IsShiftDown() && LibereParolesSous(staff, &r)) {
    // The staff grew to hold its lower lyrics: the staves below move down with it.
    Observateurs().metriquesPortees(doc->currentScore);
    if (!IsVueMode1(doc->currentScore)) PlacePorteesVueDefilee(doc);
    InvalideZonePartition(doc, 15);
  }
  if (r.Type == 22 && !EditeNuance(doc->currentScore, staff, k, 1)) {
    SupprimeNuance(staff, k, false);
    return false;
  }
  DemandeDoigteNuance(staff, r.Type);
  EngineMarkPartSungDirty(staff);
  MemoriseModeleNuance(GetNuance(staff, k));
  if (r.Type == 22) MajCartesTempo(doc->currentScore);
  RectsNuance(doc, staff, k, -1, true, nullptr);
  EngineActiveDocument(doc, staff);
  return true;
}

bool AppliqueMenuNuance(PartitionHandle score, PorteeHandle staff, int32_t n, int16_t item) {
  NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr || item <= 0) return false;
  const int32_t categorie = CategorieNuance(d->Type);
  const bool marque = categorie == 1 || categorie == 2 || d->Type > 24;
  auto etat = [&](int32_t e) { d->Etat = d->Etat == e ? 0 : e; };
  if (item == 3) {
    d->IsPlayed = d->IsPlayed ? 0 : 1;
  } else if (item == 4 && marque) {
    d->IsCumulative = d->IsCumulative ? 0 : 1;
  } else if (item == 4) {
    d->IsPrinted = d->IsPrinted ? 0 : 1;
  } else if (marque && item >= 5 && item <= 7) {
    etat(8 - item);
  } else {
    return false;
  }
  if (score != nullptr) EngineMarkPartSungDirty(staff);
  return true;
}

bool MenuNuance(DocumentPartition* doc, PorteeHandle staff, Point click) {
  if (doc == nullptr || staff == nullptr) return false;
  const int32_t n = NuanceAuPoint(doc, staff, click.h, click.v, nullptr);
  const NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr) return false;
  const int32_t categorie = CategorieNuance(d->Type);
  int16_t item = 1;
  if (categorie == 1 || categorie == 2 || d->Type > 24) item = PopupListeChaines(kMenuMarqueNuance, 0);
  else if (categorie == 3 || categorie == 5) item = PopupListeChaines(kMenuEtendueNuance, 0);
  if (item <= 0) return false;
  if (item == 9 && (categorie == 1 || categorie == 2 || d->Type > 24)) {
    EngineOuvrePageAide("dynamics.htm");
    return false;
  }
  EngineRememberUndoStepForPart(staff, kAnnulMenuNuance);
  bool change = false;
  if (item == 1) change = EditeCopie(doc, staff, n);
  else change = AppliqueMenuNuance(doc->currentScore, staff, n, item);
  if (change) InvalideZonePartition(doc, 15);
  return change;
}

bool TourneNuanceAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click) {
  const int32_t n = NuanceAuPoint(doc, staff, click.h, click.v, nullptr);
  if (n < 0) return false;
  LongRect r{};
  GetRectNuance(doc, staff, n, &r);
  const double cx = (static_cast<double>(r.left) + r.right) / 2.0, cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
  const double depart = std::atan2(click.v - cy, click.h - cx);
  const int16_t angle0 = GetNuance(staff, n)->Rotation;
  EngineRememberUndoStepForPart(staff, kAnnulDeplaceNuance);
  Point p{};
  bool tourne = false;
  for (bool fin = false; StillDownOuRelachement(&p, &fin);) {
    const double a = std::atan2(p.v - cy, p.h - cx);
    int32_t deg = static_cast<int32_t>(std::lround(angle0 + (a - depart) * 180.0 / 3.14159265358979323846)) % 360;
    if (deg < 0) deg += 360;
    NuanceRecord* d = GetNuance(staff, n);
    if (d == nullptr || d->Rotation == deg) continue;
    d->Rotation = static_cast<int16_t>(deg);
    tourne = true;
    InvalideZonePartition(doc, 15);
    RedessinePartition(doc, 15);
  }
  if (tourne) EngineActiveDocument(doc, staff);
  return tourne;
}
