#include "engine/layout/DessinPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {

const RappelsDessinPage kDefauts = {
    [](PorteeHandle, const Rect*, int32_t, int32_t, int16_t, bool, int16_t) {},
    [](PorteeHandle, const Rect*) {},
    [](PorteeHandle, int32_t, int16_t, int16_t, bool) {},
    [](PartitionHandle) {},
    [](PartitionHandle, int16_t) -> int16_t { return 0; },
    [](PorteeHandle, const char*, const Rect*, bool, int16_t) {},
    [](DocumentPartition*, int32_t, const PageSetup*, const Rect*, int16_t) {},
    [](DocumentPartition*, PorteeHandle, int16_t, const Rect*) {},
    [](DocumentPartition*, const Rect*, const PageSetup*) {},
    [](DocumentPartition*, PorteeHandle, int16_t, int16_t, const Rect*) {},
    [](DocumentPartition*, PorteeHandle, const Rect*, const PageSetup*) {},
    [](DocumentPartition*, int16_t) -> int16_t { return 0; },
    [](DocumentPartition*, int16_t, const Rect*, int32_t, int32_t) {},
    [](DocumentPartition*, const PageHeader*, int16_t, int16_t, int16_t, int16_t, int16_t, const Rect*) {},
    [](DocumentPartition*, const ItemMiseEnPage*) {},
    [](int16_t, const RGBColor* colour, int16_t, int16_t, const Rect* r) {
      RGBForeColor(colour);
      PaintRect(r);
    },
    [](DocumentPartition*, const Rect* r) {
      RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
      RGBForeColor(&blanc);
      PaintRect(r);
    },
    [](DocumentPartition*, int32_t) {},
    [](DocumentPartition*, int32_t) {},
    [](DocumentPartition*) { return false; },
    [](DocumentPartition*) { return CurrentPort(); },
    [](int16_t, const Rect*) {},
    [](DocumentPartition*, int32_t, Rect*, Rect*) { return false; },
    [](DocumentPartition*, const PageHeader*, int16_t, int16_t, int16_t, int16_t) { return true; },
    [](DocumentPartition*) { return true; },
    [](DocumentPartition*, int32_t, int16_t, int16_t, int16_t) { return true; },
};
// Stays across resets: installed once by the shell.
RappelsDessinPage gRappels = kDefauts;

struct EtatDessinPages {
  bool option = true;
  std::vector<int16_t> pagesVues;  // index view + 1
};
EtatDessinPages gEtat;

int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

// Pen width in screen units of a graphic setting in 1/288 inch, at least 1.
int16_t Plume(int32_t quarts) {
  return static_cast<int16_t>(std::max<int32_t>(1, quarts * GetZoomResolution() / 288));
}

// The layout's own measure table (display states, uncounted flags).
MesureRecord* MesureMiseEnPage(PartitionHandle score, int32_t m) {
  Handle t = (*score)->measureTables[3] != nullptr ? (*score)->measureTables[3] : (*score)->measureTables[0];
  if (t == nullptr || m < 0) return nullptr;
  const int32_t n = IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord));
  return m < n ? reinterpret_cast<MesureRecord*>(*t) + m : nullptr;
}

// What one staff's drawing changes in its record.
struct MetriquesSauvees {
  Rect frame;
  FormesBandePortee formes;
  float liens[4];
  int32_t groupRole;
};

MetriquesSauvees Sauve(PorteeHandle staff) {
  MetriquesSauvees m{};
  m.frame = (*staff)->frame;
  m.formes = (*staff)->formesBande;
  std::memcpy(m.liens, (*staff)->liensBarres, sizeof m.liens);
  m.groupRole = (*staff)->groupRole;
  return m;
}

void Restaure(PorteeHandle staff, const MetriquesSauvees& m) {
  (*staff)->frame = m.frame;
  (*staff)->formesBande = m.formes;
  std::memcpy((*staff)->liensBarres, m.liens, sizeof m.liens);
  (*staff)->groupRole = m.groupRole;
}

// Multi-measure rests of the system on the staff: a run starts at a measure of display state
// 2 (bar form) or 3 (symbol form) followed by hidden measures.
void DessineSilencesMultiples(PartitionHandle score, PorteeHandle staff, const PageSetup* ps,
                              const ItemMiseEnPage* it) {
  if (ps == nullptr || (ps->multiRest & (MultiRestBar | MultiRepeatBar)) == 0 || (*staff)->kind == 3) return;
  const int32_t x0 = GetXDebutMesure(score, it->firstMeasure);
  for (int32_t m = it->firstMeasure; m < it->endMeasure;) {
    const MesureRecord* r = MesureMiseEnPage(score, m);
    if (r == nullptr) break;
    int32_t n = 1;
    while (m + n < it->endMeasure) {
      const MesureRecord* suite = MesureMiseEnPage(score, m + n);
      if (suite == nullptr || suite->invisible != 1) break;
      ++n;
    }
    const bool barre = r->invisible == 2 && (ps->multiRest & MultiRestBar);
    const bool symbole = r->invisible == 3 && (ps->multiRest & MultiRepeatBar);
    if (n > 1 && (barre || symbole)) {
      const int16_t gauche = (*staff)->frame.left;
      const int16_t x1 = C16(gauche + GetXDebutNotesMesure(score, m) - x0);
      const int16_t x2 = C16(gauche + GetXDebutMesure(score, m + n) - x0);
      int32_t comptees = 0;  // the run's measures but its last that count in the numbering
      for (int32_t k = m; k < m + n - 1; ++k) {
        const MesureRecord* c = MesureMiseEnPage(score, k);
        if (c != nullptr && c->IsIgnoredForNumbering == 0) ++comptees;
      }
      gRappels.silenceMultiMesures(staff, barre ? comptees : n - 1, x1, x2, symbole);
    }
    m += n;
  }
}

// The courtesy signature of the system's end measure in the reserve after the system's end:
// the staff's body extends over the reserve and the measure's start draws there, clipped to it.
void DessineRappelFin(PartitionHandle score, PorteeHandle staff, const ItemMiseEnPage* it, int32_t start) {
  if (it->endMeasure >= (*score)->measureCount) return;
  const int32_t vue = (*score)->viewKind;
  Handle t = vue >= 0 && vue <= 3 && (*score)->measureTables[vue] != nullptr ? (*score)->measureTables[vue]
                                                                             : (*score)->measureTables[0];
  if (t == nullptr || it->endMeasure >= IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord))) return;
  const int32_t reserve = reinterpret_cast<const MesureRecord*>(*t)[it->endMeasure].reserve;
  if (reserve <= 0) return;
  PorteeOps& ops = (*staff)->ops;
  const Rect& f = (*staff)->frame;
  Rect r{f.top, it->unmirroredFrame.right, f.bottom, C16(it->unmirroredFrame.right + reserve)};
  RectMiroir(&r);
  RgnHandle avant = NewRgn();
  if (avant == nullptr) return;
  GetClip(avant);
  ClipRect(&r);
  if (ops.dessine != nullptr) ops.dessine(staff, &r, r.left, &r, start, 0);
  if (ops.debutMesure != nullptr) ops.debutMesure(staff, it->endMeasure, r.left, r.top, 1, 0);
  SetClip(avant);
  DisposeRgn(avant);
}

// The staff's drawing values from its line of the system.
void ChargeLigne(PorteeHandle staff, const LignePorteeMiseEnPage* l, PorteeHandle tete) {
  (*staff)->frame = l->displayArea;
  (*staff)->formesBande.yAccordsEcran = C16(DocToScreen(l->chordLine));
  (*staff)->formesBande.yParolesEcran = C16(DocToScreen(l->lyricsLine));
  if (tete == nullptr) {
    (*staff)->formesBande.ligneBaseEcran = C16(DocToScreen(l->baseLine));
    for (int i = 0; i < 4; ++i) (*staff)->liensBarres[i] = PositionLienPortee(staff, l->joiningCodes[i]);
  } else {
    CopieMetriquesPortee(tete, staff);
    (*staff)->frame = l->displayArea;
  }
}

void DessineNom(PorteeHandle staff, const ItemMiseEnPage* it, LignePorteeMiseEnPage* l, DocumentPartition* doc) {
  // A layout placed with nothing to measure with (an output's layout made before its page's
  // port) gets its name areas now.
  if (l->nameArea.right <= l->nameArea.left && !l->dollarOnly) PlaceNomLignePortee(doc, it, l);
  if (l->dollarOnly || l->nameHandlesOnly || l->nameArea.right <= l->nameArea.left ||
      l->nameArea.bottom <= l->nameArea.top)
    return;
  const char* nom = (*staff)->name;
  if (!it->firstSystem && (*staff)->shortName[0] != 0) nom = (*staff)->shortName;
  if (nom[0] == 0) return;
  // With edit icons in the page view, only a name inside the visible part of the port.
  if (!IsVueModePage(doc) && doc->fichier.IsDisplayControlHandles) {
    PortRecord* port = CurrentPort();
    Rect borne{};
    if (port != nullptr && port->visRgn != nullptr && *port->visRgn != nullptr) {
      borne = (*port->visRgn)->rgnBBox;
      Rect x{};
      if (!SectRect(&l->nameArea, &borne, &x)) return;
    }
  }
  gRappels.nomPortee(staff, nom, &l->nameArea, l->nameChoice != 0, l->nameAttribute);
}

// The start and end lines of a system, from the top of its first staff line to the bottom
// of its last, half a staff line further at both ends.
void DessineLignesSysteme(DocumentPartition* doc, const ItemMiseEnPage* it) {
  const int32_t n = NbLignesItem(it);
  if (n <= 0) return;
  const LignePorteeMiseEnPage* haut = nullptr;
  const LignePorteeMiseEnPage* bas = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const LignePorteeMiseEnPage* l = GetLigneItem(it, i);
    if (l == nullptr) continue;
    if (haut == nullptr) haut = l;
    bas = l;
  }
  if (haut == nullptr) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int32_t demi = Plume(g->StaffLineThickNess) / 2;
  // The top line lies four line spacings above the bottom line (the staff's music size / 12
  // in points; / 9 on plainchant staves).
  PartitionHandle score = doc->currentScore;
  float interligne = 0;
  if (haut->staff >= 0 && haut->staff < (*score)->staffCount && (*score)->staves[haut->staff] != nullptr) {
    const PorteeRecord& p = **(*score)->staves[haut->staff];
    interligne = DocToScreenF(p.fichier.SymbolDefaultSize / (p.kind == TypePorteePlainChant ? 9.0f : 12.0f));
  }
  int32_t top =
      haut->displayArea.top + DocToScreen(haut->baseLine) - static_cast<int32_t>(std::lround(4 * interligne)) - demi;
  int32_t bottom = bas->displayArea.top + DocToScreen(bas->baseLine) + demi;
  // A tablature staff without its notes shows its tab's lines alone: the line joins those.
  auto tab = [&](const LignePorteeMiseEnPage* l) -> TablatureRecord** {
    if (l->staff < 0 || l->staff >= (*score)->staffCount || (*score)->staves[l->staff] == nullptr) return nullptr;
    PorteeHandle staff = (*score)->staves[l->staff];
    TablatureRecord** part = (*staff)->kind == TypePorteeTablature ? GetPartStaffRecord(staff) : nullptr;
    return part != nullptr && *part != nullptr && ((*part)->flags & DrapeauTablatureNotation) == 0 ? part : nullptr;
  };
  if (TablatureRecord** part = tab(haut)) top = haut->displayArea.top + DocToScreen((*part)->extraSpace) - demi;
  if (TablatureRecord** part = tab(bas))
    bottom = bas->displayArea.top + DocToScreen((*part)->extraSpace) + GetHauteurTablaturePartie(part) + demi;
  const Rect& f = it->displayFrame;
  const bool miroir = IsDessinMiroir();
  auto ligne = [&](int32_t x, int32_t w) {
    Rect r{C16(top), C16(x), C16(std::max(bottom, top + 1)), C16(x + w)};
    PaintRect(&r);
  };
  if (g->StaffEndingLineThickNess != 0) {
    const int32_t w = std::max<int32_t>(1, DocToScreen(g->StaffEndingLineThickNess) / 4);
    ligne(miroir ? f.right + w / 2 - w : f.left - w / 2, w);
  }
  if (g->StaffRightLineThickNess != 0) {
    const int32_t w = std::max<int32_t>(1, DocToScreen(g->StaffRightLineThickNess) / 4);
    ligne(miroir ? f.left + w / 2 : f.right - w, w);
  }
}

// The bands above a system, from its display top down; the top of the staves. With the edit
// icons, each band has its icon 12 units left of the system (the matrices a short line of
// colour 205 under theirs).
void DessineBandes(DocumentPartition* doc, const PageSetup* ps, const ItemMiseEnPage* it, int32_t debut, int32_t fin) {
  int32_t haut = it->displayFrame.top;
  const uint8_t montre[4] = {ps->PrintRuler, ps->PrintChordGrid, ps->PrintRythmsMatrix, ps->PrintAccompanimentsMatrix};
  static const int16_t kIcones[4] = {121, 115, 117, 117};
  for (int16_t b = 1; b <= 4; ++b) {
    if (!montre[b - 1]) continue;
    const int16_t h = b == 1 ? 20 : gRappels.hauteurBande(doc, b);
    if (h <= 0) continue;
    Rect r{C16(haut), it->displayFrame.left, C16(haut + DocToScreen(h)), it->displayFrame.right};
    if (b == 1) DessineRegleMesures(doc, &r, false, debut, fin, nullptr, true, false);
    else gRappels.bande(doc, b, &r, debut, fin);
    if (doc->pageEditIcons) {
      const int32_t x = it->displayFrame.left - DocToScreen(12);
      const Rect icone{r.top, C16(x), C16(r.top + 12), C16(x + 12)};
      gRappels.iconeBande(kIcones[b - 1], &icone);
      if (b >= 3) {
        PaletteForeColor(205);
        PenSize(2, 2);
        MoveTo(icone.left, C16(icone.bottom + 2));
        LineTo(icone.right, C16(icone.bottom + 2));
        ForeColor(33);
        const int16_t plume = Plume(GetGraphicSetupCourant()->StaffLineThickNess);
        PenSize(plume, plume);
      }
    }
    haut = r.bottom;
  }
}

void DessineSysteme(DocumentPartition* doc, int32_t page, const EntreeMiseEnPage* e, const ItemMiseEnPage* it) {
  PartitionHandle score = doc->currentScore;
  PageSetup principal{};
  const PageSetup* ps = e->pageSetup;
  if (ps == nullptr) {
    if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
    ps = &principal;
  }
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int16_t plume = Plume(g->StaffLineThickNess);
  PenSize(plume, plume);
  const int32_t debut = GetTempsDebutMesure(score, it->firstMeasure);
  const int32_t fin = GetTempsDebutMesure(score, it->endMeasure);
  DessineBandes(doc, ps, it, debut, fin);
  if (doc->pageMeasureNumbers) DessineNumerosMesures(doc, it, debut, fin);

  Rect clip = e->drawnPrintable;
  clip.left = std::max(clip.left, it->unmirroredFrame.left);
  clip.right = std::min(clip.right, it->unmirroredFrame.right);
  const bool impression = (*score)->printing != 0;
  // On the screen a line far from the clip draws nothing in it: what stands out of a line
  // stays within its height of it (32 pixels at least).
  Rect bornes{-32767, -32767, 32767, 32767};
  if (!impression && CurrentPort() != nullptr) {
    if (RgnHandle r = NewRgn()) {
      GetClip(r);
      if (!EmptyRect(&(*r)->rgnBBox)) bornes = (*r)->rgnBBox;
      DisposeRgn(r);
    }
  }
  auto loin = [&](const LignePorteeMiseEnPage* l) {
    const Rect& a = l->displayArea;
    const int32_t marge = std::max<int32_t>(a.bottom - a.top, 32);
    return !l->dollarOnly && (a.top - marge >= bornes.bottom || a.bottom + marge <= bornes.top);
  };
  const int32_t n = NbLignesItem(it);
  PorteeHandle tete = nullptr;             // head of the linked group being drawn
  // Staves of role 2 inside the group, drawn at its end; a negative entry -(i + 1) is a head of
  // role 2, drawn first without its symbols and held back for them.
  std::vector<int32_t> retenues;
  // The staff lines drawn, with the group head each was drawn on: the links queued while they
  // were drawn (beam links, ties to other staves) are drawn at the end on the same lines.
  struct LigneDessinee {
    PorteeHandle staff;
    const LignePorteeMiseEnPage* ligne;
    PorteeHandle tete;
  };
  std::vector<LigneDessinee> dessinees;
  auto symbolesTete = [&](int32_t i) {
    LignePorteeMiseEnPage* l = GetLigneItem(it, i);
    if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) return;
    PorteeHandle staff = (*score)->staves[l->staff];
    if (staff == nullptr || loin(l) || l->dollarOnly) return;
    const MetriquesSauvees avant = Sauve(staff);
    ChargeLigne(staff, l, nullptr);
    const int16_t couleur = (*score)->couleursSuperposees != 0 && (*staff)->kind != TypePorteePianoRoll
                                ? gRappels.couleurPortee(score, 0)
                                : 0;
    if (couleur != 0) PaletteForeColor(couleur);
    gRappels.portee(staff, &clip, debut, fin, it->firstMeasure, it->firstSystem != 0, 1);
    Restaure(staff, avant);
    dessinees.push_back({staff, l, nullptr});
    if (couleur != 0) ForeColor(33);
  };
  auto dessine = [&](int32_t i) {
    if (i < 0) {
      symbolesTete(-i - 1);
      return;
    }
    LignePorteeMiseEnPage* l = GetLigneItem(it, i);
    if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) return;
    PorteeHandle staff = (*score)->staves[l->staff];
    if (staff == nullptr || loin(l)) return;
    const MetriquesSauvees avant = Sauve(staff);
    if (impression && (*staff)->groupRole == 1) (*staff)->groupRole = 2;
    const bool premiere = l->groupHead || tete == nullptr;
    ChargeLigne(staff, l, premiere ? nullptr : tete);
    // A score that colours its staves draws a group's staves in the colour of their place.
    const int16_t place = tete != nullptr && !premiere ? static_cast<int16_t>((*staff)->index - (*tete)->index) : 0;
    const int16_t couleur = (*score)->couleursSuperposees != 0 && (*staff)->groupRole != 0 &&
                                    (*staff)->kind != TypePorteePianoRoll
                                ? gRappels.couleurPortee(score, place)
                                : 0;
    if (couleur != 0) PaletteForeColor(couleur);
    const bool selection = (*score)->selectionShown && !l->dollarOnly && GetPorteeReferenceGroupe(score, staff) == staff;
    if (selection && doc->selectionBeforeStaves) DessineSelectionSysteme(score, staff, it->firstMeasure, debut, fin);
    if (l->dollarOnly) {
      gRappels.blocsTexte(staff, &clip);
    } else if (premiere) {
      gRappels.portee(staff, &clip, debut, fin, it->firstMeasure, it->firstSystem != 0,
                      (*staff)->groupRole == 2 ? 2 : 0);
    } else {
      gRappels.portee(staff, &clip, debut, fin, it->firstMeasure, it->firstSystem != 0, 1);
    }
    if (!l->dollarOnly) DessineRappelFin(score, staff, it, fin);
    if (!l->dollarOnly) DessineSilencesMultiples(score, staff, ps, it);
    if (selection && !doc->selectionBeforeStaves) DessineSelectionSysteme(score, staff, it->firstMeasure, debut, fin);
    Restaure(staff, avant);
    if (!l->dollarOnly) dessinees.push_back({staff, l, premiere ? nullptr : tete});
    if (couleur != 0) ForeColor(33);
    // A staff drawn on the lines of its group's head (a chained voice) has no name of its own
    // there: it would cover the head's.
    if (premiere) DessineNom(staff, it, l, doc);
  };
  for (int32_t i = 0; i < n; ++i) {
    const LignePorteeMiseEnPage* l = GetLigneItem(it, i);
    if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[l->staff];
    if (l->groupHead || tete == nullptr) {
      for (int32_t r : retenues) dessine(r);
      retenues.clear();
      tete = nullptr;
      dessine(i);
      tete = l->sharesLine ? staff : nullptr;
      // A head of role 2 is drawn without its symbols: they come with the group's other
      // members of role 2, at its end.
      if (staff != nullptr && ((*staff)->groupRole == 2 || (impression && (*staff)->groupRole == 1)))
        retenues.push_back(-i - 1);
      continue;
    }
    if (staff != nullptr && (*staff)->groupRole == 2) retenues.push_back(i);
    else dessine(i);
    if (!l->sharesLine) {
      for (int32_t r : retenues) dessine(r);
      retenues.clear();
      tete = nullptr;
    }
  }
  for (int32_t r : retenues) dessine(r);
  std::vector<std::pair<PorteeHandle, MetriquesSauvees>> remises;
  for (const LigneDessinee& d : dessinees) {
    remises.emplace_back(d.staff, Sauve(d.staff));
    ChargeLigne(d.staff, d.ligne, d.tete);
  }
  gRappels.liaisonsEnAttente(score);
  for (auto r = remises.rbegin(); r != remises.rend(); ++r) Restaure(r->first, r->second);
  ForeColor(33);
  DessineLignesSysteme(doc, it);
  gRappels.groupesPortees(doc, it);
  PenNormal();
  (void)page;
}

void LignesTexte(const char* text, std::vector<std::pair<const char*, int16_t>>* out) {
  const char* p = text;
  while (true) {
    const char* q = p;
    while (*q != 0 && *q != '\r' && *q != '\n') ++q;
    out->push_back({p, static_cast<int16_t>(std::min<ptrdiff_t>(q - p, 32767))});
    if (*q == 0) break;
    p = q + 1;
  }
}

}  // namespace

void InstalleRappelsDessinPage(const RappelsDessinPage& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsDessinPage() {
  return {"RappelsDessinPage", &gRappels, &kDefauts, sizeof(RappelsDessinPage)};
}
const RappelsDessinPage& RappelsPage() { return gRappels; }

namespace {

// The lines of the text no wider than `width` in the current font: broken at the last blank
// that fits, a word wider than the line cut where it stops fitting; no limit when `width` < 1.
void LignesTexteLargeur(const char* text, int32_t width, std::vector<std::pair<const char*, int16_t>>* out) {
  std::vector<std::pair<const char*, int16_t>> lignes;
  LignesTexte(text, &lignes);
  for (auto [debut, longueur] : lignes) {
    while (width > 0 && longueur > 1 && TextWidth(debut, 0, longueur) > width) {
      int16_t tient = 1;
      while (tient < longueur && TextWidth(debut, 0, static_cast<int16_t>(tient + 1)) <= width) ++tient;
      int16_t coupe = tient;
      for (int16_t k = tient; k > 0; --k)
        if (debut[k] == ' ') {
          coupe = k;
          break;
        }
      out->push_back({debut, coupe});
      while (coupe < longueur && debut[coupe] == ' ') ++coupe;
      debut += coupe;
      longueur = static_cast<int16_t>(longueur - coupe);
    }
    out->push_back({debut, longueur});
  }
}

void StyleTexteInfo(const TitreDocument* title) {
  const TextStyleRecord& st = title->style;
  TextFont(st.font);
  TextFace(st.face & 0x7F);
  TextSize(DocToScreenF(static_cast<float>(st.size > 0 ? st.size : 12)));
}

}  // namespace

int16_t NbLignesTexteInfo(const TitreDocument* title, int32_t width) {
  if (title == nullptr || title->text[0] == 0) return 0;
  StyleTexteInfo(title);
  std::vector<std::pair<const char*, int16_t>> lignes;
  LignesTexteLargeur(title->text, width, &lignes);
  return static_cast<int16_t>(std::min<size_t>(lignes.size(), 32767));
}

int16_t DessineTexteInfo(int16_t mode, const Rect* page, int16_t top, const TitreDocument* title, Rect* box) {
  if (title == nullptr || box == nullptr || title->text[0] == 0) return 0;
  const TextStyleRecord& st = title->style;
  StyleTexteInfo(title);
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t interligne = static_cast<int16_t>(std::max(1, fi.ascent + fi.descent + fi.leading));
  // A line wider than the page (or the box it is drawn in) goes on to the next one.
  const int32_t largeur = mode == 0 ? (page != nullptr ? page->right - page->left : 0) : box->right - box->left;
  std::vector<std::pair<const char*, int16_t>> lignes;
  LignesTexteLargeur(title->text, largeur, &lignes);
  const int16_t hauteur = C16(interligne * static_cast<int32_t>(lignes.size()));
  const uint8_t placement = static_cast<uint8_t>(title->placement);
  if (mode == 0) {
    if (page == nullptr) return hauteur;
    int16_t large = 0;
    for (const auto& l : lignes) large = std::max(large, TextWidth(l.first, 0, l.second));
    Rect r{top, page->left, C16(top + hauteur), C16(page->left + large)};
    if (placement == 255) OffsetRect(&r, C16(page->right - r.right), 0);
    else if (placement != 0) OffsetRect(&r, C16((page->right - page->left - large) / 2), 0);
    *box = r;
    return hauteur;
  }
  RGBColor c{st.red, st.green, st.blue};
  RGBForeColor(&c);
  int32_t y = box->top + fi.ascent;
  for (const auto& l : lignes) {
    const int16_t w = TextWidth(l.first, 0, l.second);
    int32_t x = box->left;
    if (placement == 255) x = box->right - w;
    else if (placement != 0) x = box->left + (box->right - box->left - w) / 2;
    MoveToMiroir(C16(x + (IsDessinMiroir() ? w : 0)), C16(y));
    IxelDrawText(l.first, 0, l.second);
    y += interligne;
  }
  ForeColor(33);
  return hauteur;
}

void DessineSelectionSysteme(PartitionHandle score, PorteeHandle staff, int16_t firstMeasure, int32_t start,
                             int32_t end) {
  if (score == nullptr || staff == nullptr || !(*score)->selectionShown) return;
  // Outputs (printing, exports, previews) show no selection, as a recorded picture does not.
  if ((*score)->printing || IsPortPictureBeingDefined(CurrentPort())) return;
  const int16_t index = (*staff)->index;
  if (index < (*score)->firstSelectedStaff || index > (*score)->lastSelectedStaff) return;
  const int32_t debut = std::max((*score)->selectionStart, start);
  const int32_t fin = std::min((*score)->selectionEnd, end);
  if (fin < debut) return;
  const int32_t x0 = GetXDebutMesure(score, firstMeasure);
  // An edge two ticks before a measure start is drawn at that start; so is an end on a measure
  // start or up to two ticks before it (a selection of the whole score ends one tick before its
  // end): the system's end stops at its last bar line, not at the next measure's notes.
  auto x = [&](int32_t t, bool bout) {
    const int32_t m = GetMesureAtTemps(score, t + 2);
    // The measure after the one holding the end's last ticks (past the score's last measure too;
    // a time one tick before a measure start already counts in that measure).
    const int32_t apres = GetMesureAtTemps(score, t - 2) + 1;
    int32_t u;
    if (GetTempsDebutMesure(score, m) == t + 2) u = GetXDebutMesure(score, m);
    else if (bout && GetTempsDebutMesure(score, apres) - t >= 0 && GetTempsDebutMesure(score, apres) - t <= 2)
      u = GetXDebutMesure(score, apres);
    else u = GetXOfTemps(score, t);
    return (*staff)->frame.left + u - x0;
  };
  int32_t gauche = x(debut, false), droite = fin - debut <= 1 ? gauche + 1 : x(fin, true);
  if (IsDessinMiroir()) {
    gauche = XMiroir(gauche);
    droite = XMiroir(droite);
    if (gauche > droite) std::swap(gauche, droite);
  }
  Rect r{(*staff)->frame.top, C16(gauche), (*staff)->frame.bottom, C16(std::max(droite, gauche + 1))};
  if (fin == debut) {
    // The insertion mark: a line across the staff with short bars across its top and bottom.
    InvertRect(&r);
    Rect haut{r.top, C16(gauche - 2), C16(r.top + 2), C16(gauche + 3)};
    Rect bas{C16(r.bottom - 2), C16(gauche - 2), r.bottom, C16(gauche + 3)};
    InvertRect(&haut);
    InvertRect(&bas);
    return;
  }
  // A range is tinted with the selection colour, as in the score view: the notes stay readable.
  const RGBColor c = ReglagesGeneraux().CouleurSelectionRGB;
  const RGBColor complement{static_cast<uint16_t>(65535 - c.red), static_cast<uint16_t>(65535 - c.green),
                            static_cast<uint16_t>(65535 - c.blue)};
  DrawingState etat;
  SaveDrawingState(&etat);
  OpColor(&complement);
  RGBForeColor(&c);
  PenMode(kModeBlend);
  PenPat(gPatBlack);
  PaintRect(&r);
  RestoreDrawingState(&etat);
}

void DessineNumerosMesures(DocumentPartition* doc, const ItemMiseEnPage* system, int32_t start, int32_t end) {
  if (doc == nullptr || doc->currentScore == nullptr || system == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const int32_t premiere = GetMesureAtTemps(score, start);
  const int32_t derniere = std::max(premiere, GetMesureAtTemps(score, std::max(start, end - 1)));
  const int32_t x0 = GetXDebutMesure(score, system->firstMeasure);
  TextFont(13);
  TextFace(1);
  char texte[16];
  int32_t taille = 100;
  // One size for the system: smaller while a number is wider than half its measure.
  while (taille >= 8) {
    TextSize(static_cast<float>(taille));
    bool large = false;
    for (int32_t m = premiere; m <= derniere && !large; ++m) {
      const int n = std::snprintf(texte, sizeof texte, "%d", m + 1);
      large = TextWidth(texte, 0, static_cast<int16_t>(n)) > GetLargeurMesure(score, m) / 2;
    }
    if (!large) break;
    taille = taille * 3 / 4;
  }
  if (taille < 8) return;
  FontInfo fi{};
  GetFontInfo(&fi);
  const int32_t y = (system->displayFrame.top + system->displayFrame.bottom) / 2 + fi.ascent / 2;
  const int32_t ombre = DocToScreen(3);
  for (int32_t m = premiere; m <= derniere; ++m) {
    const int n = std::snprintf(texte, sizeof texte, "%d", m + 1);
    const int16_t w = TextWidth(texte, 0, static_cast<int16_t>(n));
    const int32_t x = system->displayFrame.left + GetXDebutMesure(score, m) - x0 + (GetLargeurMesure(score, m) - w) / 2;
    for (int pas = 0; pas < 2; ++pas) {
      RGBForeColor24(pas == 0 ? 0x909090 : 0xC4E0D0);
      const int32_t d = pas == 0 ? ombre : 0;
      MoveToMiroir(C16(x + d + (IsDessinMiroir() ? w : 0)), C16(y + d));
      IxelDrawText(texte, 0, static_cast<int16_t>(n));
    }
  }
  ForeColor(33);
}

void DessinePageGrilleAccords(DocumentPartition* doc, const Rect* drawn, const ItemMiseEnPage* item,
                              const PageSetup* setup) {
  if (doc == nullptr || doc->currentScore == nullptr || item == nullptr) return;
  const PartitionHandle score = doc->currentScore;
  const LignePorteeMiseEnPage* l = GetLigneItem(item, 0);
  if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) return;
  gRappels.grillePortee(doc, (*score)->staves[l->staff], drawn, setup);
}

int32_t DessinePage(DocumentPartition* doc, int16_t n, int16_t a, int16_t b) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  const int32_t pages = NbEntreesTablePages(score);
  const int32_t index = n - 1;
  if (index < 0 || index >= pages) return -pages;
  // Every output renders its pages in view mode 2 or for output: a protected document gives
  // none of them (the print command alone asked before; exports and later outputs did not).
  if ((GetVueMode(score) == 2 || (*score)->printing) && gRappels.impressionProtegee(doc)) return -pages;
  if (IsVueModePage(doc)) {
    for (int32_t p = 0; p < pages; ++p) GetEntreeMiseEnPage(score, p)->shown = p == index ? 1 : 0;
  }
  PageSetup principal{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
  doc->metriquesPages.echellePage = principal.Scale;
  const uint16_t enAttente = (*score)->recalcPending;
  (*score)->recalcPending = 0;
  bool miroirAvant = false;
  const int16_t sommeAvant = SelectMiroirEntree(score, index, &miroirAvant);
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, index);
  const int32_t items = NbItemsPage(score, index);
  const Rect page = e->drawnPage;
  for (int32_t i = 0; i < items; ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, index, i);
    if (it == nullptr) continue;
    switch (it->kind) {
      case ItemSysteme: DessineSysteme(doc, index, e, it); break;
      case ItemTitre:
      case ItemCompositeur:
      case ItemRemarques: {
        Rect box = it->displayFrame;
        DessineTexteInfo(1, &page, box.top, &doc->fichier.titles[it->kind - ItemTitre], &box);
        break;
      }
      case ItemPageParoles:
      case ItemPageDiagrammes:
      case ItemGrillePortee: {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, 0);
        if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) break;
        PorteeHandle staff = (*score)->staves[l->staff];
        if (it->kind == ItemPageParoles) gRappels.pageParoles(doc, staff, it->index, &page);
        else if (it->kind == ItemPageDiagrammes) gRappels.pageDiagrammes(doc, staff, it->index, it->pageCount, &page);
        else DessinePageGrilleAccords(doc, &it->displayFrame, it, e->pageSetup);
        break;
      }
      case ItemGrilleAccords: gRappels.grilleAccords(doc, &it->displayFrame, e->pageSetup); break;
      case ItemBandeHaut:
      case ItemBandeBas: {
        const PageSetup* ps = e->pageSetup != nullptr ? e->pageSetup : &principal;
        gRappels.entetePied(doc, it->kind == ItemBandeHaut ? &ps->TopPageHeader : &ps->BottomPageHeader,
                            principal.ReservedPages, a, b, n, C16(pages), &it->displayFrame);
        break;
      }
      case ItemObjetGraphique: gRappels.objetPage(doc, index, e->pageSetup, &page, it->index); break;
      default: break;
    }
  }
  if (items > 0) RestaureMiroir(sommeAvant, miroirAvant);
  (*score)->recalcPending = enAttente;
  return index + 1 < pages ? n + 1 : -pages;
}

int32_t DessinePageRendu(DocumentPartition* doc, PageSetup* setup, void*, int16_t, int16_t number, int16_t count,
                         const InfoPapier* paper) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // The shared output path refuses a protected document whatever output calls it.
  if (gRappels.impressionProtegee(doc)) return -NbEntreesTablePages(score);
  if ((*score)->pageList == nullptr && NbEntreesTablePages(score) == 0 && setup != nullptr && paper != nullptr) {
    CalculeMiseEnPage(doc, setup, paper);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  }
  const uint8_t affichage = (*score)->displayFlags;
  const uint8_t marques[2] = {doc->markerFlags[0], doc->markerFlags[1]};
  (*score)->displayFlags &= 0x02;
  (*score)->printing = 1;
  const bool figees = SetMaterialiserNotesFigees(false);
  doc->markerFlags[0] = doc->markerFlags[1] = 0;
  const uint8_t icones = doc->pageEditIcons;
  doc->pageEditIcons = 0;
  const int32_t r = DessinePage(doc, number, number, count);
  doc->pageEditIcons = icones;
  score = doc->currentScore;
  (*score)->displayFlags = affichage;
  (*score)->printing = 0;
  SetMaterialiserNotesFigees(figees);
  doc->markerFlags[0] = marques[0];
  doc->markerFlags[1] = marques[1];
  return r;
}

bool GetOptionDessinGlobale() { return gEtat.option; }
void SetOptionDessinGlobale(bool on) { gEtat.option = on; }

void SetNbPagesVue(int16_t view, int16_t pages) {
  if (view < -1 || view > 32766) return;
  const size_t i = static_cast<size_t>(view + 1);
  if (gEtat.pagesVues.size() <= i) gEtat.pagesVues.resize(i + 1, 0);
  gEtat.pagesVues[i] = pages;
}

int16_t GetNbPagesVue(int16_t view) {
  const size_t i = static_cast<size_t>(view + 1);
  return view >= -1 && i < gEtat.pagesVues.size() ? gEtat.pagesVues[i] : 0;
}

void ResetDessinPages() {
  gEtat = EtatDessinPages{};
}
