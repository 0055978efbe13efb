// The chord diagrams of the selection on the clipboard ('DIAG', big-endian): count, marker
// 0xCAFEDECA, the records' version word, then per diagram its staff offset in shown staves,
// the record as the score file writes it with its edges as times from the selection's start,
// and its selected byte.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/selection/Selection.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DiagrammesObjets.h"
#include "engine/layout/BarGeometry.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/score/Document.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr OSType kTypeDiagrammes = FourCC("DIAG");
constexpr int32_t kMarqueurDiagrammes = static_cast<int32_t>(0xCAFEDECAu);
constexpr int32_t kEnteteDiagrammes = 10;  // count, marker, version
// The least a diagram takes: its staff offset, the chord's name and codes, four edges, the
// shift and the name byte, then the selected byte.
constexpr int32_t kEntreeMinDiagramme = 2 + 16 + 16 + 2 + 1 + 1;

// State of the one reading in progress, shared by the open, read and close functions; opening
// again drops the earlier reading.
presse_papiers_flux::LecteurEntrees gLecteur;

// Holds a 64-bit result to the 32-bit range, so sums with edges from the clipboard stop at the
// limit instead of wrapping.
int32_t Borne32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Also registered as the state reset. It puts back an empty reader, so a later read call finds no
// data and returns false.
void FermeLecteur() {
  gLecteur.data = IxelDisposeHandle(gLecteur.data);
  gLecteur = presse_papiers_flux::LecteurEntrees{};
}
[[maybe_unused]] const bool kLecteurReset = RegisterStateReset(StateLayer::kEngine, FermeLecteur);

// A fixed-scale edge (1/32 point) as a time, and back.
int32_t PositionVersTemps(PartitionHandle score, int32_t position) {
  // The division comes first and drops part points: position 95 counts as 2 points.
  return PixelToTime(score, PointsToViewUnits(score, position / 32));
}
int32_t TempsVersPosition(PartitionHandle score, int32_t temps) {
  return Borne32(int64_t{ViewUnitsToPoints(score, TimeToPixel(score, temps))} * 32);
}

// The diagram's chord found again for the target staff: its own list, the library, else a new
// record of the staff's list made from the diagram itself.
void RelieDiagrammeColle(PorteeHandle staff, DiagrammePortee* d) {
  // ChordNumber tells the two lists apart by an offset: entry i of the staff's own list is
  // kNumeroListePropre + i, while a library entry keeps its plain index. The own list is searched
  // first, so a chord found in both is tied to the staff's copy.
  const int32_t propre = ChercheAccordListe((*staff)->staffChords, &d->chord);
  if (propre >= 0) {
    d->ChordNumber = static_cast<int16_t>(std::min<int32_t>(kNumeroListePropre + propre, INT16_MAX));
    return;
  }
  const int32_t global = ChercheAccordListe(GetListeAccords(), &d->chord);
  if (global >= 0) {
    d->ChordNumber = static_cast<int16_t>(std::min<int32_t>(global, INT16_MAX));
    return;
  }
  AccordRecord a = CompacteAccord(*d);
  // The signature is computed from the compacted record and stored in both, so the diagram and its
  // new list entry carry the same key.
  a.key = SignatureAccord(&a);
  d->key = a.key;
  if ((*staff)->staffChords == nullptr) (*staff)->staffChords = IxelNewHandle(0, FourCC("dpac"));
  AjouteAccordListe((*staff)->staffChords, &a);
  int32_t decalage = 0;
  // The number is asked for again after the append, because this search also gives the
  // DecalageCase that goes with it. A chord still not found leaves -1.
  const int32_t n = FindAccordDocument(staff, &d->chord, &decalage, false);
  d->ChordNumber = static_cast<int16_t>(std::clamp<int32_t>(n, -1, INT16_MAX));
  d->DecalageCase = static_cast<int16_t>(std::clamp<int32_t>(decalage, INT16_MIN, INT16_MAX));
}

}  // namespace

// The rectangle is counted in times across and staff numbers down, so fixed-scale edges are
// converted before they extend it.
void UnionSelectionDiagrammes(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < NbDiagrammes(s); ++i) {
      const DiagrammePortee d = *GetDiagrammePorteeObjet(s, i);
      if (!d.Selectionne || d.EtatDiagramme == 1) continue;
      const int32_t debut = d.IsFixedScale ? PositionVersTemps(score, d.AreaLeft) : d.AreaLeft;
      const int32_t fin = d.IsFixedScale ? PositionVersTemps(score, d.AreaRight) : d.AreaRight;
      EtendRectLignes(rect, debut, fin, k);
    }
  }
}

// Copies through two callbacks: the first writes the marker and version, the second the records,
// returning how many it wrote. The result is 1 in all cases.
int32_t CopieDiagrammesPresse(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  int16_t origine = 0;
  int32_t debut = 0;
  GetDebutSelectionObjets(score, &origine, &debut);
  presse_papiers_flux::CopieVersPressePapiers(
      kTypeDiagrammes,
      [] {
        WriteLong(kMarqueurDiagrammes);
        WriteShort(static_cast<int16_t>(GetWriteVersion()));
      },
      [&] {
        int32_t n = 0;
        for (int16_t k = 0; k < (*score)->staffCount; ++k) {
          PorteeHandle staff = (*score)->staves[k];
          for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
            bool pris = false;
            // Both the call's result and pris must be true for the diagram to be taken.
            if (!EstDiagrammeSelectionne(staff, i, &pris, nullptr) || !pris) continue;
            // The edges are changed in a copy, so the score's own diagram keeps its place.
            DiagrammePortee copie = *GetDiagrammePorteeObjet(staff, i);
            int64_t gauche = copie.AreaLeft, droite = copie.AreaRight;
            if (copie.IsFixedScale != 0) {
              gauche = PositionVersTemps(score, copie.AreaLeft);
              droite = PositionVersTemps(score, copie.AreaRight);
            }
            // The difference is made in 64 bits: an edge far to the left less a large start could
            // pass the 32-bit range. Edges before the selection's start come out negative, which
            // pasting allows for.
            copie.AreaLeft = Borne32(gauche - debut);
            copie.AreaRight = Borne32(droite - debut);
            // A staff above the first one of the selection is written as offset 0, since a
            // negative offset would be dropped when pasting.
            WriteShort(k >= origine ? NbPorteesAffichees(score, origine, k) : 0);
            WriteAccordPortee(&copie);
            WriteCar(copie.Selectionne);
            ++n;
          }
        }
        return n;
      });
  return 1;
}

// The number of diagrams ready to be read, 0 when the data is refused. The reader then holds the
// clipboard's handle until the last read or FermeLecturePresseDiagrammes.
int32_t OuvreLecturePresseDiagrammes() {
  FermeLecteur();
  const int32_t n = presse_papiers_flux::OuvreLecteurEntrees(&gLecteur, kTypeDiagrammes,
                                                            kEnteteDiagrammes + kEntreeMinDiagramme, kEnteteDiagrammes,
                                                            kEntreeMinDiagramme, kMarqueurDiagrammes, true);
  // Records of a version this program does not know are not read.
  if (n <= 0 || gLecteur.version <= 0 || gLecteur.version > kVersionCourante) FermeLecteur();
  return gLecteur.count;
}

void FermeLecturePresseDiagrammes() { FermeLecteur(); }

// Reads one diagram and leaves the global stream as it found it. The place reached is kept in
// gLecteur and not in an open stream, so callers may use the stream between two calls. False
// closes the reader.
bool LitDiagrammePresse(int16_t* staffOffset, DiagrammePortee* diagram) {
  if (gLecteur.data == nullptr || diagram == nullptr) return false;
  if (gLecteur.lus >= gLecteur.count || gLecteur.position >= gLecteur.taille) {
    FermeLecteur();
    return false;
  }
  // Version and damage flag belong to whoever was reading before; they are put back below whether
  // the record is good or not, so a bad clipboard does not mark a score as damaged.
  const int32_t versionAvant = GetReadVersion();
  SetReadVersion(gLecteur.version);
  OuvreFluxTampon(*gLecteur.data + gLecteur.position, gLecteur.taille - gLecteur.position);
  const bool endommagee = EstLectureEndommagee();
  SetLectureEndommagee(false);
  EffaceLectureCourte();
  const int16_t portee = ReadShort();
  auto* r = reinterpret_cast<DiagrammePortee*>(IxelNewPtrClear(sizeof(DiagrammePortee), FourCC("T176")));
  bool complet = r != nullptr;
  if (complet) ReadAccordPortee(r);
  // One byte must be left after the record for the selected byte; without it the entry counts as
  // cut short.
  complet = complet && !ErreurFlux() && !EstLectureCourte() && OctetsRestantsFlux() >= 1;
  const int c = complet ? ReadCar() : 0;
  // Must be taken before the stream is restored. It counts from the start of this record: at
  // position 10, an entry of 60 bytes moves the reader to 70.
  const int32_t lu = GetPos();
  SetLectureEndommagee(endommagee);
  RestaureFlux();
  SetReadVersion(versionAvant);
  // A record cut short ends the reading.
  if (!complet) {
    IxelDisposePtr(reinterpret_cast<Ptr>(r));
    FermeLecteur();
    return false;
  }
  // Any byte but zero becomes 1, so the flag holds only the two values.
  r->Selectionne = c != 0 ? 1 : 0;
  // The chord number and the anchor point into the score that was copied. They are cleared here,
  // and RelieDiagrammeColle finds the number again for the target staff.
  r->ChordNumber = -1;
  r->anchor = -1;
  r->anchorOffset = 0;
  r->EtatDiagramme = 0;
  *diagram = *r;
  IxelDisposePtr(reinterpret_cast<Ptr>(r));
  if (staffOffset != nullptr) *staffOffset = portee;
  // Reached only after a complete record, so position always stands at the start of an entry.
  gLecteur.position += lu;
  ++gLecteur.lus;
  return true;
}

// Opens and closes the shared reader, so it also ends a reading in progress.
int32_t NbDiagrammesPresse() {
  const int32_t n = OuvreLecturePresseDiagrammes();
  FermeLecteur();
  return n;
}

// The result is 1 in all cases, also when nothing was pasted.
int32_t ColleDiagrammesPresse(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  if (OuvreLecturePresseDiagrammes() <= 0) return 1;
  int16_t portee = 0;
  int32_t temps = 0;
  GetPositionDepart(score, &portee, &temps);
  int16_t decalage = 0;
  DiagrammePortee d{};
  bool colle = false;
  while (LitDiagrammePresse(&decalage, &d)) {
    // The offset comes from the clipboard and may be anything: a negative one is refused before
    // the search, and a diagram without a target staff is skipped.
    const int16_t k = decalage >= 0 ? GetIndexNiemePorteeAffichee(score, portee, decalage) : -1;
    if (k < 0 || k >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[k];
    RelieDiagrammeColle(staff, &d);
    // The left edge stops at time 0 and the right edge at the left one. Edges -50 and 30 pasted at
    // 20 give 0 and 50, so the diagram gets shorter but does not turn over.
    int32_t gauche = Borne32(std::max<int64_t>(int64_t{d.AreaLeft} + temps, 0));
    int32_t droite = Borne32(std::max<int64_t>(int64_t{d.AreaRight} + temps, gauche));
    if (d.IsFixedScale != 0) {
      gauche = TempsVersPosition(score, gauche);
      // The order is enforced once more after the conversion, on the points themselves.
      droite = std::max(TempsVersPosition(score, droite), gauche);
    }
    d.AreaLeft = gauche;
    d.AreaRight = droite;
    const int16_t n = AjouteDiagramme(staff);
    // When no diagram can be added the rest is given up, but those already pasted stay and are
    // redrawn.
    if (n < 0) break;
    *GetDiagrammePorteeObjet(staff, n) = d;
    colle = true;
  }
  FermeLecteur();
  // One redraw after the loop covers all the pasted diagrams.
  if (colle && (*score)->document != nullptr) InvalideZonePartition((*score)->document, 15);
  return 1;
}

namespace {

// The score's time-range selection [debut, fin] over its selected staves; false without one.
bool PlageSelection(PartitionHandle score, int64_t* debut, int64_t* fin) {
  // The two ends may be stored in either order. A span of 1 or less is no range: 100 to 101 gives
  // false, 100 to 102 true. The sorted ends are written for any score that is not null, even when
  // the result is false.
  if (score == nullptr) return false;
  const PartitionRecord& s = **score;
  *debut = std::min(s.selectionStart, s.selectionEnd);
  *fin = std::max(s.selectionStart, s.selectionEnd);
  return *fin - *debut > 1;
}

// The diagram meets [debut, fin]: its left edge inside, or its right edge at or after the start
// while it starts at or before the start or ends by the end (fixed-scale edges as times).
bool RencontrePlage(PartitionHandle score, const DiagrammePortee& d, int64_t debut, int64_t fin) {
  int64_t gauche = d.AreaLeft, droite = d.AreaRight;
  if (d.IsFixedScale != 0) {
    gauche = PositionVersTemps(score, d.AreaLeft);
    droite = PositionVersTemps(score, d.AreaRight);
  }
  // For the range 100 to 200, a diagram over 150 to 300 meets it by its left edge and one over 50
  // to 250 by covering it; 20 to 90 and 201 to 300 do not.
  return (gauche >= debut && gauche <= fin) || (droite >= debut && (gauche <= debut || droite <= fin));
}

// Diagram n of the staff is one of the selection's: within the range on a selected staff, or
// (no range) selected itself.
bool DiagrammeDeSelection(PartitionHandle score, PorteeHandle staff, int16_t n) {
  int64_t debut = 0, fin = 0;
  // While there is a range, the diagram's own selected flag is not looked at.
  if (PlageSelection(score, &debut, &fin)) return DiagrammeDansSelection(score, staff, n);
  const DiagrammePortee* d = GetDiagrammePorteeObjet(staff, n);
  return d != nullptr && d->Selectionne != 0;
}

}  // namespace

// Without a time range this is false even for a diagram that is selected itself;
// DiagrammeDeSelection handles that case.
bool DiagrammeDansSelection(PartitionHandle score, PorteeHandle staff, int16_t n) {
  const DiagrammePortee* p = GetDiagrammePorteeObjet(staff, n);
  int64_t debut = 0, fin = 0;
  if (p == nullptr || !PlageSelection(score, &debut, &fin)) return false;
  const DiagrammePortee d = *p;
  // The staff's own index is compared, and both ends of the selected staves are included.
  const int32_t index = (*staff)->index;
  return index >= (*score)->firstSelectedStaff && index <= (*score)->lastSelectedStaff &&
         RencontrePlage(score, d, debut, fin);
}

bool ExisteDiagrammeSelectionne(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    for (int16_t i = 0; i < NbDiagrammes((*score)->staves[k]); ++i)
      if (DiagrammeDeSelection(score, (*score)->staves[k], i)) return true;
  return false;
}

void InvalideDiagramme(DocumentPartition* doc, PorteeHandle staff, int16_t n) {
  Rect r{};
  // Nothing is redrawn when the diagram has no rectangle in the view.
  if (doc != nullptr && GetRectDiagrammeVue(doc, staff, n, &r)) InvalideRectDocument(doc, &r);
}

void EffaceDiagrammesSelectionnes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    // The index moves on only past a diagram that is kept. After a deletion the next one takes the
    // same number: with 2 of five removed, the old 3 is now 2 and would be skipped by a plain
    // count. The number of diagrams is therefore read again on each pass.
    for (int16_t i = 0; i < NbDiagrammes(staff);) {
      if (!DiagrammeDeSelection(score, staff, i)) {
        ++i;
        continue;
      }
      // Comes before the deletion, because the rectangle is worked out from the diagram itself.
      InvalideDiagramme((*score)->document, staff, i);
      SupprimeDiagramme(staff, i);
    }
  }
}

// Sets lines, fingers and text to one colour. Hidden staves are not left out, unlike in
// SelectionneDiagrammes.
void SetCouleurDiagrammesSelectionnes(PartitionHandle score, uint8_t colour) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
      if (!DiagrammeDeSelection(score, staff, i)) continue;
      DiagrammePortee* d = GetDiagrammePorteeObjet(staff, i);
      d->LineColor = d->FingerColor = d->TextColor = colour;
      InvalideDiagramme((*score)->document, staff, i);
    }
  }
}

// Sets or clears the selected flag on the diagrams of shown staves. With useBounds the time range
// limits the choice, but the selected staves do not: diagrams of other shown staves are reached
// too.
void SelectionneDiagrammes(DocumentPartition* doc, bool select, bool useBounds) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  int64_t debut = 0, fin = 0;
  // If bounds are asked for but there is no range, there is no limit and all diagrams of the shown
  // staves are taken. The bounds are read before SetSelectionVisible is called.
  const bool bornes = useBounds && PlageSelection(score, &debut, &fin);
  if (select) SetSelectionVisible(doc, 0);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || (*staff)->hidden || (*staff)->fichier.IsHideChordDiagram) continue;
    for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
      const DiagrammePortee d = *GetDiagrammePorteeObjet(staff, i);
      // Diagrams already in the wanted state are passed over, so only those that change are
      // redrawn.
      if ((d.Selectionne != 0) == select || (bornes && !RencontrePlage(score, d, debut, fin))) continue;
      // d is a copy, so the flag has to be set through a fresh pointer into the staff.
      GetDiagrammePorteeObjet(staff, i)->Selectionne = select ? 1 : 0;
      InvalideDiagramme(doc, staff, i);
    }
  }
}
