#include "engine/tools/fit/AjustementContenu.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/fit/FigeNuances.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using acces_evenements::Evts;

constexpr int32_t kTrenteDeuxieme = 5040;

// A dynamic's rectangle: its times across, its extent from the base line down.
struct Boite {
  int32_t gauche, droite, haut, bas;
};

bool Chevauchent(const Boite& a, const Boite& b) {
  return a.gauche < b.droite && b.gauche < a.droite && a.haut < b.bas && b.haut < a.bas;
}

// The vertical extent of the note band the dynamic spans, base-line relative: from five line
// spacings above the base line down to it, grown by each spanned note and its stem.
void BandeNotes(PorteeHandle staff, const NuanceRecord& d, int32_t* haut, int32_t* bas) {
  const float s = (*staff)->metriquesVue.echelle;
  const int32_t base = (*staff)->formesBande.ligneBaseVue;
  *haut = -static_cast<int32_t>(5 * s);
  *bas = 0;
  const int32_t n = (*staff)->eventCount;
  int32_t premier = GetEvenementAtTemps(staff, std::max(0, d.AreaLeft - kTrenteDeuxieme));
  int32_t fin = GetEvenementAtTemps(staff, d.AreaRight + kTrenteDeuxieme);
  if (premier < 0) premier = 0;
  if (fin < 0 || fin > n) fin = n;
  const int32_t quatre = DocToScreen(4);
  for (int32_t i = premier; i < fin; ++i) {
    const EvenementRecord& e = Evts(staff)[i];
    if (e.pitch < 0) continue;
    LongRect r{};
    int32_t h, b;
    if ((*staff)->ops.rectSymbole != nullptr && (*staff)->ops.rectSymbole(staff, i, &r, 0)) {
      h = r.top - base;
      b = r.bottom - base;
    } else {
      const int32_t y = GetYSymbolePoints(staff, i) - base;
      h = y - static_cast<int32_t>(s / 2);
      b = y + static_cast<int32_t>(s / 2);
    }
    const int32_t hampe = GetLongueurHampeVue(staff, &e, i);
    if (e.flags & EvtHampeBas) {
      b += hampe;
      h -= quatre;
    } else {
      h -= hampe;
      b += quatre;
    }
    *haut = std::min(*haut, h);
    *bas = std::max(*bas, b);
  }
}

// The marks' time spans sorted by their left end, with a tree of the largest right end under
// each node, so that the spans crossing a time range are found without walking the others.
struct SpansTemps {
  std::vector<int32_t> ordre;   // mark indices by left end
  std::vector<int32_t> gauche;  // their left ends, in that order
  std::vector<int32_t> maxDroite;  // node k covers a run of `ordre`; leaves from `feuilles`
  size_t feuilles = 1;
};

SpansTemps TrieSpans(const NuanceRecord* d, int32_t n) {
  SpansTemps t;
  t.ordre.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) t.ordre[static_cast<size_t>(i)] = i;
  std::stable_sort(t.ordre.begin(), t.ordre.end(), [d](int32_t a, int32_t b) { return d[a].AreaLeft < d[b].AreaLeft; });
  t.gauche.reserve(t.ordre.size());
  for (const int32_t k : t.ordre) {
    const int32_t g = d[k].AreaLeft;  // the record is packed
    t.gauche.push_back(g);
  }
  while (t.feuilles < t.ordre.size()) t.feuilles *= 2;
  t.maxDroite.assign(2 * t.feuilles, INT32_MIN);
  for (size_t k = 0; k < t.ordre.size(); ++k) {
    const int32_t droite = d[t.ordre[k]].AreaRight;
    t.maxDroite[t.feuilles + k] = droite;
  }
  for (size_t k = t.feuilles - 1; k >= 1; --k) t.maxDroite[k] = std::max(t.maxDroite[2 * k], t.maxDroite[2 * k + 1]);
  return t;
}

// Appends the marks before `avant` whose span crosses [gauche, droite) (left end before droite,
// right end after gauche: the horizontal half of `Chevauchent`).
void SpansCroisees(const SpansTemps& t, int32_t gauche, int32_t droite, int32_t avant, std::vector<int32_t>* out) {
  const size_t fin = static_cast<size_t>(std::lower_bound(t.gauche.begin(), t.gauche.end(), droite) - t.gauche.begin());
  if (fin == 0) return;
  // Node k covers leaves [debut, debut + largeur); only those below `fin` count.
  struct Noeud {
    size_t k, debut, largeur;
  };
  std::vector<Noeud> pile = {{1, 0, t.feuilles}};
  while (!pile.empty()) {
    const Noeud nd = pile.back();
    pile.pop_back();
    if (nd.debut >= fin || t.maxDroite[nd.k] <= gauche) continue;
    if (nd.largeur == 1) {
      if (t.ordre[nd.debut] < avant) out->push_back(t.ordre[nd.debut]);
      continue;
    }
    const size_t moitie = nd.largeur / 2;
    pile.push_back({2 * nd.k + 1, nd.debut + moitie, moitie});
    pile.push_back({2 * nd.k, nd.debut, moitie});
  }
}

// Moves the box up so that its bottom is `bord`, or down so that its top is, its height kept.
void Deplace(Boite* b, bool versLeHaut, int32_t bord) {
  const int32_t hauteur = b->bas - b->haut;
  if (versLeHaut) {
    b->bas = bord;
    b->haut = bord - hauteur;
  } else {
    b->haut = bord;
    b->bas = bord + hauteur;
  }
}

// A chord-name row that reaches into the content rises into the room kept above it, in
// points from the band's top; it stays below that top (an offset of 0 hangs it from the
// frame's bottom).
void LeveLigneAccords(PorteeHandle staff, int32_t hautContenu) {
  const LigneTextePortee& l = (*staff)->lignesTexte[1];
  const int32_t rangee = l.hauteurLigne * std::max<int32_t>(l.nbLignes, 1);
  const int32_t y = (*staff)->fichier.ChordYPosition;
  if (y + rangee <= hautContenu) return;
  // The setter reads screen units at the view's zoom.
  const int16_t zoom = GetZoomResolution();
  SetZoomFromView((*staff)->score);
  const int32_t ecran = DocToScreen(std::max(hautContenu - rangee, 2));
  SetZoomResolution(zoom);
  SetYLigneAccords(staff, ecran);
}

struct Etendue {
  int32_t haut = 0, bas = 0, paroles = 0, accords = 0;
  int32_t symboles = 0;  // above the base line, from the notes and marks alone (no default room)
};

// One staff's extents above and below its base line, in view units.
Etendue EtendueContenu(PartitionHandle score, PorteeHandle staff, bool withDynamics, bool withStems) {
  Etendue e;
  const float s = (*staff)->metriquesVue.echelle;
  const int32_t base = (*staff)->formesBande.ligneBaseVue;
  auto prend = [&](int32_t y) {
    if (y - s < 0) e.haut = std::max(e.haut, static_cast<int32_t>(s - y));
    e.bas = std::max(e.bas, static_cast<int32_t>(y + s));
  };
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const EvenementRecord& ev = Evts(staff)[i];
    const int32_t y = GetYSymbolePoints(staff, i) - base;
    prend(y);
    if (withStems && ev.pitch >= 0) {
      const int32_t hampe = GetLongueurHampeVue(staff, &ev, i);
      prend((ev.flags & EvtHampeBas) ? y + hampe : y - hampe);
    }
    // A tie or slur ending on this staff: its curve passes through the control point.
    const ObjetPortee* o = ev.objectSlot >= 0 ? GetSlotPortee(staff, ev.objectSlot) : nullptr;
    if (o == nullptr || o->libre || o->liaison.lienSortant <= 0) continue;
    int32_t controle = 0;
    PorteeHandle autre = nullptr;
    if (!CalculeYControleLiaison(staff, i, ev.objectSlot, &controle, &autre) || autre != staff) continue;
    prend(controle - base);
  }
  if (withDynamics) {
    if (NuanceRecord* d = NuancesPortee(staff)) {
      for (int16_t k = 0; k < (*staff)->dynamicsCount; ++k) {
        // The record keeps points from the base line; the extents are in view units.
        const int32_t haut = PointsToViewUnits(score, d[k].AreaTop), bas = PointsToViewUnits(score, d[k].AreaBottom);
        e.haut = std::max(e.haut, -haut);
        e.bas = std::max(e.bas, bas);
      }
    }
  }
  // Texts and diagrams placed by their own positions need not push the chord-name row.
  e.symboles = e.haut;
  if (withDynamics) {
    // Free texts keep points from the staff's top: their place from the base line is held too.
    for (int16_t k = 0; k < (*staff)->textBlockCount; ++k) {
      const BlocTexte* b = GetBlocTexte(staff, k);
      if (b == nullptr || b->type != BlocTexteLibre) continue;
      e.haut = std::max(e.haut, -PointsToViewUnits(score, b->haut - (*staff)->baseLine));
      e.bas = std::max(e.bas, PointsToViewUnits(score, b->bas - (*staff)->baseLine));
    }
  }
  if (withDynamics) {
    // Chord diagrams keep points from the base line too.
    for (int16_t k = 0; k < NbDiagrammes(staff); ++k) {
      const DiagrammePortee* d = GetDiagrammePorteeObjet(staff, k);
      if (d == nullptr) continue;
      const int32_t haut = d->AreaTop, bas = d->AreaBottom;  // the record is packed
      e.haut = std::max(e.haut, -PointsToViewUnits(score, haut));
      e.bas = std::max(e.bas, PointsToViewUnits(score, bas));
    }
  }
  e.haut = std::max(e.haut, GetEspaceHautDefautPortee(staff));
  if ((*staff)->lyricsFlag) {
    const int32_t lignes = std::min<int32_t>((*staff)->fichier.LyricsNumberOfLines, 8);
    e.paroles = PointsToViewUnits(score, (*staff)->lignesTexte[0].hauteurLigne * lignes);
    if (withStems) e.paroles += static_cast<int32_t>(3 * s);
  }
  if ((*staff)->secondTextLine) e.accords = PointsToViewUnits(score, (*staff)->lignesTexte[1].hauteurLigne);
  return e;
}

}  // namespace

int32_t GetEspaceHautDefautPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const float s = (*staff)->metriquesVue.echelle;
  switch ((*staff)->kind) {
    case TypePorteeBatterie: return PointsToViewUnits(score, 2) + static_cast<int32_t>(2 * s);
    case 3: return PointsToViewUnits(score, 24);
    case TypePorteePlainChant: return static_cast<int32_t>(5 * s);
    case TypePorteeAudio: return PointsToViewUnits(score, 64);
    case TypePorteePianoRoll: return PointsToViewUnits(score, 256);
    default: return static_cast<int32_t>(6 * s);
  }
}

void EcarteNuancesDesNotes(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr || *staff == nullptr) return;
  RecalculePartition(score, 5);
  NuanceRecord* d = NuancesPortee(staff);
  if (d == nullptr) return;
  const int16_t n = (*staff)->dynamicsCount;
  std::vector<Boite> boites(static_cast<size_t>(n));
  // Only the marks before this one that share some of its time can meet it: those are found
  // among the marks sorted by their left time, and taken in their own order.
  const SpansTemps spans = TrieSpans(d, n);
  std::vector<int32_t> voisins;
  for (int16_t i = 0; i < n; ++i) {
    d = NuancesPortee(staff);
    Boite b{d[i].AreaLeft, d[i].AreaRight, d[i].AreaTop, d[i].AreaBottom};
    bool bouge = false;
    int32_t haut = 0, bas = 0;
    BandeNotes(staff, d[i], &haut, &bas);
    // The band is in view units, the mark in points.
    haut = ViewUnitsToPoints(score, haut);
    bas = ViewUnitsToPoints(score, bas);
    if (b.haut < bas && haut < b.bas) {
      // At or below the base line it goes under the notes, else above them.
      Deplace(&b, b.haut < 0, b.haut >= 0 ? bas : haut);
      bouge = true;
    }
    voisins.clear();
    SpansCroisees(spans, b.gauche, b.droite, i, &voisins);
    std::sort(voisins.begin(), voisins.end());
    for (const int32_t j : voisins) {
      if (!Chevauchent(b, boites[static_cast<size_t>(j)])) continue;
      Deplace(&b, b.haut < 0, b.haut < 0 ? boites[static_cast<size_t>(j)].haut : boites[static_cast<size_t>(j)].bas);
      bouge = true;
    }
    if (bouge) {
      d = NuancesPortee(staff);
      d[i].AreaTop = b.haut;
      d[i].AreaBottom = b.bas;
    }
    boites[static_cast<size_t>(i)] = b;
  }
}

void EcarteNuanceDesNotes(PartitionHandle score, PorteeHandle staff, int32_t index) {
  if (score == nullptr || staff == nullptr || *staff == nullptr || index < 0 || index >= (*staff)->dynamicsCount) return;
  RecalculePartition(score, 5);
  const NuanceRecord m = NuancesPortee(staff)[index];
  int32_t haut = 0, bas = 0;
  BandeNotes(staff, m, &haut, &bas);
  // The band is in view units, the mark in points.
  haut = ViewUnitsToPoints(score, haut);
  bas = ViewUnitsToPoints(score, bas);
  Boite b{m.AreaLeft, m.AreaRight, m.AreaTop, m.AreaBottom};
  if (!(b.haut < bas && haut < b.bas)) return;
  Deplace(&b, b.haut < 0, b.haut >= 0 ? bas : haut);
  NuanceRecord* d = NuancesPortee(staff);
  d[index].AreaTop = b.haut;
  d[index].AreaBottom = b.bas;
}

void AjusteHauteurPorteeAuContenu(PorteeHandle staff, bool withDynamics, bool withStems) {
  if (staff == nullptr || *staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int16_t kind = (*staff)->kind;
  if (kind == TypePorteeBatterie) {
    NettoieObjetsPortee(staff);
    SetLigneBasePortee(staff, DocToScreen(12));
    if ((*staff)->ops.calculeMetriques != nullptr) (*staff)->ops.calculeMetriques(staff);
    AjusteHauteurPortee(staff);
    return;
  }
  if (kind != TypePorteeNotation && kind != TypePorteePianoRoll) return;
  if (GetTeteGroupePortee(staff) != staff || score == nullptr) return;
  const int16_t premier = (*staff)->index;
  // The staves joined to it share its band, whatever the head's group role.
  const int16_t dernier = GetIndexFinGroupeDepuis(score, premier, GetIndexDernierGroupe(score, premier));
  Etendue groupe;
  // A staff whose lyric lines stand below the head's (a further voice sung on the same band)
  // keeps them there: its distance from the head's lines, in points.
  const int32_t parolesTete = (*staff)->lyricsFlag ? (*staff)->fichier.LyricsYPosition : INT32_MAX;
  std::vector<int32_t> ecarts;
  for (int16_t i = premier; i <= dernier && i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    const Etendue e = EtendueContenu(score, p, withDynamics, withStems);
    const int32_t ecart = (*p)->lyricsFlag && (*p)->fichier.LyricsYPosition > parolesTete
                              ? (*p)->fichier.LyricsYPosition - parolesTete : 0;
    ecarts.push_back(ecart);
    groupe.haut = std::max(groupe.haut, e.haut);
    groupe.bas = std::max(groupe.bas, e.bas);
    groupe.paroles = std::max(groupe.paroles, e.paroles + (e.paroles > 0 ? PointsToViewUnits(score, ecart) : 0));
    groupe.accords = std::max(groupe.accords, e.accords);
    groupe.symboles = std::max(groupe.symboles, e.symboles);
  }
  auto ecran = [&](int32_t vue) { return DocToScreen(ViewUnitsToPoints(score, vue)); };
  for (int16_t i = premier; i <= dernier && i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    const int32_t avant = (*p)->baseLine;
    SetLigneBasePortee(p, ecran(groupe.haut + groupe.accords));
    // The free texts keep their place against the staff's lines as the base line moves.
    const int32_t decalage = (*p)->baseLine - avant;
    for (int16_t k = 0; k < (*p)->textBlockCount && decalage != 0; ++k) {
      BlocTexte* b = GetBlocTexte(p, k);
      if (b == nullptr || b->type != BlocTexteLibre) continue;
      b->haut += decalage;
      b->bas += decalage;
    }
    SetYParoles(p, ecran(groupe.haut + groupe.accords + groupe.bas) + DocToScreen(ecarts[static_cast<size_t>(i - premier)]));
    SetYNumerotationMesures(p, ecran(groupe.accords));
    SetHauteurPortee(p, ecran(groupe.haut + groupe.accords + groupe.bas + groupe.paroles));
    if ((*p)->secondTextLine) LeveLigneAccords(p, ViewUnitsToPoints(score, groupe.haut + groupe.accords - groupe.symboles));
    if ((*p)->ops.calculeMetriques != nullptr) (*p)->ops.calculeMetriques(p);
  }
}

void AjusteLargeursMesures(PartitionHandle score, int32_t minimum, int32_t maximum) {
  if (score == nullptr || *score == nullptr) return;
  SauveAncresObjets(score);
  const int16_t zoom = SetZoomResolution(72);
  InvalideCalculsPartition(score, 4);
  RecalculePartition(score, 4);
  AjusteNbMesures(score, true);
  const int32_t nb = (*score)->measureCount;
  std::vector<int32_t> largeurs(static_cast<size_t>(std::max(nb, 0)), minimum);
  InvalideCalculsPartition(score, 1);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    const int16_t kind = (*staff)->kind;
    if (kind == 2 || kind == 3 || kind == 4 || kind == 10 || kind == 11) continue;
    int64_t debut = 0;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord& e = Evts(staff)[i];
      const int32_t temps = static_cast<int32_t>(std::min<int64_t>(debut, INT32_MAX));
      if (!(e.flags & EvtChaine)) debut += e.duration;
      if (e.pitch == HauteurSilenceMesure) continue;
      int32_t l = TempsToUnitesX(score, e.duration - 1);
      if (e.objectSlot >= 0) l += 16;
      if (e.notation != 2) l -= static_cast<int32_t>(2 * (*staff)->metriquesVue.echelle);
      if (l <= 0) l = 1;
      if (l >= 32) continue;
      const int32_t w = std::min<int32_t>(16000 / l, maximum);
      const int32_t m = GetMesureAtTemps(score, temps);
      if (m >= 0 && m < nb && w > largeurs[static_cast<size_t>(m)]) largeurs[static_cast<size_t>(m)] = w;
    }
  }
  for (int32_t m = 0; m < nb; ++m)
    SetLargeurMesure(score, static_cast<int16_t>(m), static_cast<int16_t>(std::clamp(largeurs[static_cast<size_t>(m)], -32768, 32767)));
  RecalculePartition(score, 3);
  SetZoomResolution(zoom);
  SetZoomFromView(score);
  RestaureAncresObjets(score);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff != nullptr && (*staff)->lyricsFlag) ElargitMesuresParoles(false, staff, 1);
  }
}

// Least form: the width is answered; the page setup record's layout (`PageSetup`, 3244 bytes as
//   stored) has no staff-name width field to keep it in.
int16_t CalculeLargeurNomsPortees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  int32_t plusLarge = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if (!IsPorteeAffichee(score, i)) continue;
    PorteeHandle staff = (*score)->staves[i];
    const TextStyleRecord& titre = (*staff)->fichier.titleStyle;
    SetTextFontSizeFace(score, titre.font, titre.size, titre.face);
    plusLarge = std::max<int32_t>(plusLarge, CStringWidth((*staff)->name));
  }
  const ReglagesPageDocument* page = GetReglagesPageDocument(doc);
  const double echelle = page != nullptr ? page->Scale : 1.0;
  const int16_t resolution = std::max<int16_t>(GetZoomResolution(), 1);
  return static_cast<int16_t>(std::clamp<double>(plusLarge * echelle * 254.0 / resolution, 0, 32767));
}
