#include "engine/stafftypes/DessinPortees.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const RappelsDessinPortee kDefauts = {
    .finLiaison = [](PorteeHandle, int32_t, int16_t, PorteeHandle* partner) -> int32_t {
      if (partner != nullptr) *partner = nullptr;
      return -1;
    },
    .blocsTexte = [](PorteeHandle, const Rect*, int32_t, int32_t, bool, int32_t) {},
    .pisteAudio = [](PartitionHandle, PorteeHandle, int32_t, int32_t, int32_t) {},
    .couche = [](PorteeHandle, int16_t, const Rect*, int32_t, int32_t, int32_t, int32_t) {},
    .interpretation = [](PartitionHandle, PorteeHandle, const Rect*, int32_t, int32_t) {},
    .courbe = [](PartitionHandle, PorteeHandle, const Rect*, int32_t, int32_t, int32_t) {},
};
// Stays across resets: installed once by the shell.
RappelsDessinPortee gRappels = kDefauts;

MesuresDessinees gMesuresDessinees;
void ResetMesuresDessinees() { gMesuresDessinees = MesuresDessinees{}; }
[[maybe_unused]] const bool kMesuresDessineesReset = RegisterStateReset(StateLayer::kEngine, ResetMesuresDessinees);

// The view's measure layout table.
struct TableVue {
  const MesureRecord* t = nullptr;
  int32_t c = 0;
};

TableVue LitTableVue(PartitionHandle score) {
  TableVue v;
  Handle h = GetMiseEnPageVue(score);
  if (h == nullptr || *h == nullptr) return v;
  v.t = reinterpret_cast<const MesureRecord*>(*h);
  v.c = static_cast<int32_t>(IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MesureRecord)));
  return v;
}

// Multi-measure state of measure m: 0 normal, 1 folded into the block before it, other
// values open a block. Measures outside the table are normal.
int32_t EtatMulti(const TableVue& v, int32_t m) {
  if (m < 0 || m >= v.c) return 0;
  return v.t[m].invisible;
}

int32_t EtatMultiBorne(const TableVue& v, int32_t m) {
  if (v.c == 0) return 0;
  return v.t[std::clamp(m, 0, v.c - 1)].invisible;
}

EvenementRecord* Evenements(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

// End time of event k of a staff (its start plus its duration).
int32_t FinEvenement(PorteeHandle staff, int32_t k) {
  if (staff == nullptr || *staff == nullptr || k < 0 || k >= (*staff)->eventCount) return -1;
  EvenementRecord* ev = Evenements(staff);
  return ev == nullptr ? -1 : GetDebutEvenement(staff, k) + ev[k].duration;
}

// Whether event n, which ends at or before t0, reaches into the range through a tie, a slur
// or a beam.
bool EntreDansPlage(PorteeHandle staff, const EvenementRecord* ev, int32_t n, int32_t count, int32_t t,
                    int32_t t0) {
  // Ties, slurs and beams start from the event's object slot: without one, only the beam flag.
  const bool slot = ev[n].objectSlot >= 0 && ev[n].objectSlot < (*staff)->objectSlotCount;
  PorteeHandle autre = nullptr;
  const int32_t fin = slot ? gRappels.finLiaison(staff, n, 0, &autre) : -1;
  if (fin >= 0) {
    if (FinEvenement(autre != nullptr ? autre : staff, fin) > t0) return true;
  } else if ((ev[n].flags & EvtLigature) && n + 1 < count && ev[n + 1].pitch >= 0) {
    const int32_t debutSuivant = EvtAvanceTemps(ev[n]) ? t + ev[n].duration : t;
    if (debutSuivant + ev[n + 1].duration > t0) return true;
  }
  autre = nullptr;
  const int32_t finLigature = slot ? gRappels.finLiaison(staff, n, 1, &autre) : -1;
  if (finLigature >= 0) {
    PorteeHandle p = autre != nullptr ? autre : staff;
    if (GetDebutEvenement(p, finLigature) >= t0) return true;
  }
  return false;
}

struct Contexte {
  PorteeHandle staff;
  PartitionHandle score;
  TableVue vue;
  int16_t lineStartMeasure;
  uint8_t firstMeasureFlag;
  uint8_t continuation;
  int16_t top;
  int32_t dernierDebut = -1;  // the last measure whose start was drawn (the first one, then the walk's)
  // Past the score's start the header column holds the reminder: events that start before
  // this time (0: none) lie scrolled under it and are drawn right of the column only.
  int32_t debutRappel = 0;
};

// Slot 8 for measure m at x; the first measure of the line opens a system.
void DebutMesure(Contexte& c, int32_t m, int32_t x) {
  PorteeOps& ops = (*c.staff)->ops;
  if (ops.debutMesure != nullptr)
    ops.debutMesure(c.staff, m, x, c.top, m == c.lineStartMeasure ? 0 : c.firstMeasureFlag, c.continuation);
  c.firstMeasureFlag = 1;
}

bool VisibleMesure(PorteeHandle staff, int32_t m) {
  return IsPorteeVisibleMesure(staff, static_cast<int16_t>(std::clamp<int32_t>(m, 0, 32767)));
}

// Cuts the measures of [startTime, endTime) where the staff is hidden out of the clip; the
// clip saved before, or null when nothing was cut.
RgnHandle CoupeMesuresCachees(PorteeHandle staff, PartitionHandle score, const Rect& r, int32_t startTime,
                              int32_t endTime) {
  DocumentPartition* doc = (*score)->document;
  const int32_t m0 = GetMesureAtTemps(score, startTime);
  const int32_t m1 = GetMesureAtTemps(score, endTime);
  RgnHandle garde = nullptr;
  for (int32_t i = m0; i < m1; i++) {
    if (VisibleMesure(staff, i)) continue;
    if (garde == nullptr) {
      garde = NewRgn();
      if (garde == nullptr) return nullptr;
      GetClip(garde);
    }
    const LongRect bande = (*staff)->metriquesVue.bande;
    const LongRect vue{BarStartX(score, i), BarStartX(score, i + 1) + 1, bande.top, bande.bottom};
    Rect coupe{};
    if (doc == nullptr || !GetSymbolRect(doc, &vue, &coupe)) continue;
    if (i == m0) coupe.left = r.left;
    if (i == m1 - 1) coupe.right = static_cast<int16_t>(std::min(32767, r.right + 1));
    RgnHandle clip = NewRgn(), trou = NewRgn();
    if (clip != nullptr && trou != nullptr) {
      GetClip(clip);
      RectRgn(trou, &coupe);
      DiffRgn(clip, trou, clip);
      SetClip(clip);
    }
    if (clip != nullptr) DisposeRgn(clip);
    if (trou != nullptr) DisposeRgn(trou);
  }
  return garde;
}

// The frame and the line-start header; L, the notes' left edge.
int16_t DessineCadre(PorteeHandle staff, PartitionHandle score, const Rect& s, const Rect& r, int32_t startTime,
                     uint8_t headerOption, uint8_t headerMode) {
  PorteeOps& ops = (*staff)->ops;
  const int16_t h = (*score)->widestHeader;
  auto cadre = [&](const Rect& a, int16_t x, int32_t debutPartition) {
    if (ops.dessine != nullptr) ops.dessine(staff, &a, x, &r, startTime, debutPartition);
  };
  if (!headerMode) {
    cadre(s, s.left, 0);
    return s.left;
  }
  const int16_t l = static_cast<int16_t>(s.left + h);
  const Rect entete{s.top, s.left, s.bottom, l};
  Rect sansEntete = s;
  sansEntete.left = l;
  Rect inter;
  if (SectRect(&entete, &r, &inter)) {
    if (startTime > 0 || (*staff)->kind == TypePorteePianoRoll) {
      cadre(s, l, 0);
      if (ops.dessineExtra != nullptr) {
        // The reminder stays in the header column, left of the notes.
        RgnHandle avant = PushClipRect(&inter);
        PaletteForeColor(250);
        ops.dessineExtra(staff, &s, &r, startTime - 2, headerOption);
        PaletteForeColor(1);
        PopClip(avant);
      }
      DessineNomPortee(staff, &r, false, (*staff)->frame.left, l);
    } else {
      cadre(sansEntete, l, 1);
      DessineNomPortee(staff, &r, true, (*staff)->frame.left, l);
    }
  } else if (startTime < 1) {
    cadre(sansEntete, l, 1);
  } else {
    cadre(s, l, 0);
  }
  return l;
}

// The frameless header edge: L, and S's left moved to it once past the score's start.
int16_t BordSansCadre(PartitionHandle score, Rect* s, int32_t startTime, uint8_t headerMode) {
  if (!headerMode) return s->left;
  const int16_t l = static_cast<int16_t>(s->left + (*score)->widestHeader);
  if (startTime > 0) s->left = l;
  return l;
}

// Slot 7 for every event that reaches into [t0, t1), with the measure starts crossed on the
// way. m and the first-measure flag of c follow the walk.
void DessineSymboles(Contexte& c, int32_t t0, int32_t t1, int32_t d, int32_t x0, int16_t l, uint8_t framelessMode,
                     int32_t* mesure) {
  PorteeHandle staff = c.staff;
  PartitionHandle score = c.score;
  const int32_t count = (*staff)->eventCount;
  TablatureRecord** part = GetPartStaffRecord(staff);
  const bool tablature = part != nullptr && *part != nullptr;
  const int32_t nbTable = NbEntreesTableMesures(score);
  int32_t t = 0;
  int32_t n = 0;
  while (n < count && t < t1) {
    EvenementRecord* ev = Evenements(staff);
    if (ev == nullptr) return;
    const bool dessine = t + ev[n].duration > t0 || EntreDansPlage(staff, ev, n, count, t, t0);
    if (!dessine) {
      if (EvtAvanceTemps(ev[n])) t += ev[n].duration;
      n++;
      continue;
    }
    int32_t m = GetMesureAtTemps(score, t);
    int32_t lm = GetDureeMesure(score, m);
    int32_t tm = t - GetTempsDebutMesure(score, m);
    const int32_t xmeas = GetXDebutMesure(score, m) + d;
    const int32_t x = XEvenementDessin(staff, ev[n], t) + d;
    // The staff's last event never belongs to a chord after it.
    if (ev[count - 1].flags & EvtChaine) ev[count - 1].flags &= static_cast<uint8_t>(~EvtChaine);
    int32_t suivant = n + 1;
    const Rect apresEntete{-32767, l, 32767, 32767};
    RgnHandle avantRappel = t < c.debutRappel ? PushClipRect(&apresEntete) : nullptr;
    if (m < nbTable && EtatMulti(c.vue, m) == 0 && (*staff)->ops.dessineSymboles != nullptr)
      suivant = std::max((*staff)->ops.dessineSymboles(staff, x, xmeas, ev, t, n, count, m, ev[n].objectSlot, 0, 0),
                         n + 1);
    ev = Evenements(staff);
    if (ev == nullptr) return;
    if (tablature && ((*part)->flags & 0x01) && (*staff)->kind != TypePorteeTablature)
      DessineSymbolesPortee(staff, static_cast<float>(x), xmeas, ev, n, count, m, false);
    if (avantRappel != nullptr) PopClip(avantRappel);
    suivant = std::min(suivant, count);
    for (int32_t k = n; k < suivant; k++) {
      ev = Evenements(staff);
      if (ev == nullptr) return;
      if (tablature && (*part)->ops.slots[OpTabDessineEvenement] != nullptr) {
        const int32_t xk = GetXOfTemps(score, t) + GetDecalageXSymbole(nullptr, staff, k) + d;
        (*part)->ops.slots[OpTabDessineEvenement](reinterpret_cast<intptr_t>(staff), xk, xmeas, k,
                                                  reinterpret_cast<intptr_t>(&ev[k]), ev[k].objectSlot, 0);
      }
      if (!EvtAvanceTemps(ev[k])) continue;
      t += ev[k].duration;
      tm += ev[k].duration;
      while (tm >= lm && lm > 0) {
        m++;
        const int32_t k0 = l + GetXDebutNotesMesure(score, m) - GetDecalageNotesMesure(score, m) - x0;
        if (k0 >= 0 && !framelessMode) {
          if (EtatMultiBorne(c.vue, m) != 1) {
            DebutMesure(c, m, k0);
            c.dernierDebut = m;
          } else {
            c.firstMeasureFlag = 1;
          }
        } else {
          c.firstMeasureFlag = 1;
        }
        tm -= lm;
        lm = GetDureeMesure(score, m);
      }
      *mesure = m;
    }
    n = suivant;
  }
}

// The measure starts from measure m to the right edge, then the closing one.
void DessineDebutsRestants(Contexte& c, int32_t m, int32_t o, const Rect& s, uint8_t framelessMode) {
  PartitionHandle score = c.score;
  const int32_t nb = (*score)->measureCount;
  while (o < s.right) {
    // The measure the symbol walk ended in already has its start: it is not drawn twice.
    if (m == c.dernierDebut) {
    } else if (m < nb) {
      if (o >= 0 && !framelessMode) {
        const bool plie = m > 0 ? EtatMulti(c.vue, m - 1) == 1 && EtatMulti(c.vue, m) == 1 : EtatMulti(c.vue, m) == 1;
        if (!plie) DebutMesure(c, m, o);
      }
    } else if (m > 0 && VisibleMesure(c.staff, m - 1)) {
      DebutMesure(c, m, o);
    } else {
      c.firstMeasureFlag = 1;
    }
    const int32_t largeur = GetLargeurMesure(score, m);
    if (largeur <= 0) break;
    o += largeur;
    m++;
  }
  if (m == c.dernierDebut) {
  } else if (m > nb) {
    DebutMesure(c, m, o);
  } else if (o >= 0 && !framelessMode) {
    const bool ouvre = m == 0 ? nb > 0 && EtatMulti(c.vue, m) != 1
                              : EtatMulti(c.vue, m - 1) != 1 || (m < nb && EtatMulti(c.vue, m) != 1);
    if (ouvre) DebutMesure(c, m, o);
  }
}

void Couche(PorteeHandle staff, int16_t couche, const Rect& s, int32_t x0, int32_t t0, int32_t t1, int32_t valeur) {
  gRappels.couche(staff, couche, &s, x0, t0, t1, valeur);
}

}  // namespace

// Least form: the shell installs the link ends, the text blocks and the audio-track drawing; the
//   staff drawing draws no marker lines, accordion marks or staff boundary line and leaves the tablature
//   layout as it is.
void InstalleRappelsDessinPortee(const RappelsDessinPortee& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsDessinPortee() {
  return {"RappelsDessinPortee", &gRappels, &kDefauts, sizeof(RappelsDessinPortee)};
}

MesuresDessinees GetMesuresDessinees() { return gMesuresDessinees; }

MesuresDessinees SetMesuresDessinees(MesuresDessinees mesures) {
  const MesuresDessinees avant = gMesuresDessinees;
  gMesuresDessinees = mesures;
  return avant;
}

int32_t XNotesMesureDessin(PorteeHandle staff, int32_t measure) {
  PartitionHandle score = (*staff)->score;
  if (IsEngraverActif(score, staff)) return GetXDebutMesure(score, measure) + GetDecalageNotesMesure(score, measure);
  return GetXOfTemps(score, GetTempsDebutMesure(score, measure));
}

int32_t XEvenementDessin(PorteeHandle staff, const EvenementRecord& event, int32_t time) {
  PartitionHandle score = (*staff)->score;
  if (!IsEngraverActif(score, staff)) return GetXOfTemps(score, time);
  const int32_t m = GetMesureAtTemps(score, time);
  const TableVue vue = LitTableVue(score);
  const int32_t largeur = m >= 0 && m < vue.c ? vue.t[m].largeurGravee : 0;
  int32_t x = XNotesMesureDessin(staff, m);
  if (largeur > 0)
    x += static_cast<int32_t>(static_cast<float>(GetXGrave(event)) *
                              static_cast<float>(GetLargeurNotesMesure(score, m)) / static_cast<float>(largeur));
  return x;
}

uint16_t DessineContenuPortee(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                              int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                              uint8_t headerMode, uint8_t framelessMode, uint8_t continuation) {
  if (staff == nullptr || *staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, 7);
  // An automatic chord-name line out of date is made again from the notes before it is drawn.
  if ((*staff)->fichier.IsChord && (*staff)->fichier.IsAutoChord) GenereLigneAccords(score, staff);
  Contexte c{staff, score, LitTableVue(score), lineStartMeasure, firstMeasureFlag, continuation, 0};
  const ReglagesFichierPortee& f = (*staff)->fichier;

  Rect r = clip != nullptr ? *clip : (*staff)->frame;
  Rect s = (*staff)->frame;
  RectMiroir(&s);
  int32_t x0 = GetXOfTempsEx(score, startTime);
  if (!f.IsHideGraphic) {
    // Behind the lines, with the view's x taken to the drawn one as the later layers take it
    // (the content's left edge, known before the frame is drawn).
    Rect bord = s;
    const int16_t gauche = BordSansCadre(score, &bord, startTime, headerMode);
    Couche(staff, CouchePorteeGraphiquesDessous, s, x0, startTime, endTime, gauche - x0);
  }

  // Hidden measures take the frame away, nothing else.
  RgnHandle avantCaches = CoupeMesuresCachees(staff, score, r, startTime, endTime);
  int16_t l = s.left;
  if (!framelessMode) l = DessineCadre(staff, score, s, r, startTime, headerOption, headerMode);
  else l = BordSansCadre(score, &s, startTime, headerMode);
  if (avantCaches != nullptr) {
    SetClip(avantCaches);
    DisposeRgn(avantCaches);
  }

  // The content's clip; past the score's start the header column holds the reminder, and what
  // lies scrolled under it (the first bar's start and number, marks, texts) stays right of it.
  s.top = r.top;
  s.bottom = r.bottom;
  RectMiroir(&s);
  RectMiroir(&r);
  Rect contenu = s;
  if (!framelessMode && headerMode && startTime > 0) contenu.left = std::max(contenu.left, l);
  RgnHandle avantContenu = PushClipRect(&contenu);
  SectRect(&r, &s, &s);
  c.top = s.top;

  const int32_t m0 = GetMesureAtTemps(score, startTime);
  const int32_t t0 = GetTempsDebutMesure(score, m0);
  const int32_t t1 = GetTempsDebutMesure(score, GetMesureAtTemps(score, endTime - 3) + 1) - 1;
  x0 = GetXOfTempsEx(score, startTime);

  // Graphic objects take the view's x to the drawn one as the diagrams do.
  if (!f.IsHideGraphic) Couche(staff, CouchePorteeGraphiques, s, x0, t0, t1, l - x0);
  // The dynamics take the view's x to the drawn one as the symbols do.
  if (!f.IsHideDynamic) Couche(staff, CouchePorteeNuances, s, x0, t0, t1, l - x0);
  DessineObjetsPorteesCachees(staff, &s, x0, t0, t1);
  if (!f.IsHideFXProcessor) Couche(staff, CouchePorteeEffets, s, x0, t0, t1, l - x0);
  if (!f.IsHideLyric || !f.IsHideChord) Couche(staff, CouchePorteeLignesGuide, (*staff)->frame, x0, t0, t1, 0);
  if ((*staff)->kind != TypePorteeType3) {
    const bool page = IsVueMode1(score) || IsPartitionVueModePage(score);
    Couche(staff, CouchePorteeCrochetsReprise, s, x0, t0, t1, page ? 0 : (*score)->widestHeader);
  }

  const int32_t d = l - x0;
  int32_t xm = GetXDebutMesure(score, m0) + d;
  if (m0 == 0 && (*score)->fichier.IsAmbitusEnabled) {
    const int32_t largeur = DocToScreen((*score)->ambitusWidth);
    if (!framelessMode) DessineAmbitusGroupe(score, staff, static_cast<int16_t>(xm + largeur / 2));
    xm += largeur;
  }
  if (!framelessMode && (XMiroir(xm) >= 0 || XMiroir(xm + GetLargeurMesure(score, m0)) >= 0)) {
    DebutMesure(c, m0, xm);
    c.dernierDebut = m0;
  }

  // A clip narrower than the staff draws the symbols of its measures and of one on each side
  // (for what stands out of its notes); the links from before still reach in.
  int32_t t0c = t0, t1c = t1;
  if (clip != nullptr) {
    const int32_t gauche = GetMesureAtX(score, s.left - d) - 1;
    const int32_t droite = GetMesureAtX(score, s.right - d) + 1;
    if (gauche > m0) t0c = std::max(t0, GetTempsDebutMesure(score, gauche));
    if (droite >= gauche && droite >= 0) t1c = std::min(t1, GetTempsDebutMesure(score, droite + 1) - 1);
  }
  int32_t m = m0;
  if (!framelessMode && headerMode && startTime > 0) c.debutRappel = startTime;
  if (t1c > 0 && t1c >= t0c && (*staff)->eventCount > 0 && (*staff)->events != nullptr) {
    const int32_t derniere = std::max(m0, GetMesureAtTemps(score, endTime - 3));
    const MesuresDessinees avant = SetMesuresDessinees(MesuresDessinees{m0, derniere});
    DessineSymboles(c, t0c, t1c, d, x0, l, framelessMode, &m);
    SetMesuresDessinees(avant);
  }
  if ((*staff)->kind == TypePorteeAudio) gRappels.pisteAudio(score, staff, d, t0, t1);

  DessineDebutsRestants(c, m, l + GetXDebutMesure(score, m) - x0, s, framelessMode);

  // Past the score's start the header column holds the reminder: the words of the notes
  // before the view start stay right of it.
  Rect textes = s;
  if (!framelessMode && headerMode && startTime > 0) textes.left = std::max(textes.left, l);
  if (!f.IsHideLyric || !f.IsHideChord || !f.IsHideText) {
    RgnHandle avantTextes = textes.left != s.left ? PushClipRect(&textes) : nullptr;
    if (!f.IsHideLyric) gRappels.blocsTexte(staff, &s, t0, t1, true, d);
    if (!f.IsHideChord || !f.IsHideText) gRappels.blocsTexte(staff, &s, t0, t1, false, d);
    if (avantTextes != nullptr) PopClip(avantTextes);
  }
  if (!f.IsHideChordDiagram) Couche(staff, CouchePorteeDiagrammes, s, x0, t0, t1, l - x0);
  if (!f.IsHideGraphic) Couche(staff, CouchePorteeGraphiquesDessus, s, x0, t0, t1, l - x0);

  PaletteForeColor(1);
  PopClip(avantContenu);
  if ((*staff)->outputMode == 1 || (*staff)->outputMode == 2)
    gRappels.interpretation(score, staff, &(*staff)->frame, 0, startTime);
  else if ((*staff)->currentEffect != 0)
    gRappels.courbe(score, staff, &(*staff)->frame, 0, startTime, endTime);
  return static_cast<uint16_t>(std::max<int16_t>((*staff)->formesBande.hauteurEcran, 0));
}

void DessinePortee(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                   int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                   uint8_t headerMode, uint8_t continuation) {
  DessineContenuPortee(staff, clip, startTime, endTime, lineStartMeasure, headerOption, firstMeasureFlag,
                       headerMode, 0, continuation);
}

void DessinePorteePage(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                       int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                       uint8_t headerMode) {
  DessineContenuPortee(staff, clip, startTime, endTime, lineStartMeasure, headerOption, firstMeasureFlag,
                       headerMode, 1, 0);
}

void DessinePorteeSansSymboles(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                               int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                               uint8_t headerMode, uint8_t continuation) {
  if (staff == nullptr || *staff == nullptr) return;
  auto symboles = (*staff)->ops.dessineSymboles;
  (*staff)->ops.dessineSymboles = [](PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t n, int32_t,
                                     int32_t, int16_t, int32_t, int32_t) { return n + 1; };
  TablatureRecord** part = GetPartStaffRecord(staff);
  OpTablature tablature = nullptr;
  if (part != nullptr && *part != nullptr) {
    tablature = (*part)->ops.slots[OpTabDessineEvenement];
    (*part)->ops.slots[OpTabDessineEvenement] = [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                                   intptr_t) -> intptr_t { return 0; };
  }
  DessinePortee(staff, clip, startTime, endTime, lineStartMeasure, headerOption, firstMeasureFlag, headerMode,
                continuation);
  (*staff)->ops.dessineSymboles = symboles;
  part = GetPartStaffRecord(staff);
  if (part != nullptr && *part != nullptr) (*part)->ops.slots[OpTabDessineEvenement] = tablature;
}

void SetLigneVisiblePortee(PorteeHandle staff, int16_t line, bool visible) {
  if (staff == nullptr || line < -5 || line > 10) return;
  (*staff)->lineVisible[line + 5] = visible ? 1 : 0;
}
