/*
 * Lets the user pick a chord diagram from a list filtered by neck, with a preview, colours,
 * listening and access to the neck editor. ChoisitDiagrammeAccord builds a working list, the
 * library's records followed by the staff's own, and hands it to DialogueDiagrammesManche, which
 * runs the dialog and fills the diagram on OK. The callbacks share their state through gB, set up
 * before the dialog's items are installed and emptied at the end. Choices are held as record
 * indices in the list shown, so whatever rebuilds that list must choose again and refill the rows.
 */
#include "engine/dialogs/tools/DialogueDiagramme.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/Document.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/Manches.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The three colour items must stay consecutive and in this order: item - kBibCouleurLignes is the
// index into gB.couleurs.
enum : int16_t {
  kBibOK = 1, kBibAnnuler = 2, kBibApercu = 3, kBibListe = 4, kBibEcoute = 6, kBibNom = 7, kBibTemps = 8,
  kBibCouleurLignes = 9, kBibCouleurDoigts = 10, kBibCouleurTexte = 11, kBibManche = 12,
};
constexpr int16_t kBibDialogue = 1040, kBibMessageVide = 118, kBibMessageArret = 119;
constexpr int32_t kBibTaille = static_cast<int32_t>(sizeof(AccordRecord));

// While the dialog runs.
struct EtatBibliotheque {
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  Handle travail = nullptr;     // the library's records, then the staff's own
  // The border inside travail: a lower index is a library record, an index from here on is one of
  // the staff's own.
  int32_t nbBibliotheque = 0;
  int32_t neck = kNeckDefaut;
  ListHandle liste = nullptr;
  std::vector<int32_t> lignes;  // the record of each row, in the list shown
  int32_t choisi = -1;          // the record chosen, in the list shown
  // The name flag follows its box during the dialog; the fixed-scale flag is just the opening
  // value, and box 8 is read on OK.
  uint8_t nom = 1, fixe = 0;
  // Lines, fingers, text, in that order; 0 means no colour of its own.
  int16_t couleurs[3] = {0, 0, 0};
} gB;

// The list is disposed of before the state is cleared, as clearing would lose its handle.
[[maybe_unused]] const bool kBibliothequeReset = RegisterStateReset(StateLayer::kEngine, [] {
  DisposeListe(&gB.liste);
  gB = EtatBibliotheque{};
});

// Points into the handle's block, so take it again after anything that may resize or replace the
// handle.
AccordRecord* RecsBib(Handle h) { return reinterpret_cast<AccordRecord*>(*h); }

// The records the list shows: the piano's for the piano neck, else the working list.
Handle SourceBib() { return gB.neck == kNeckPiano ? GetListeDiagrammesPiano() : gB.travail; }

// Null when nothing is chosen or the index is past the end of the list shown; callers test for it.
const AccordRecord* ChoisiBib() {
  Handle s = SourceBib();
  return gB.choisi >= 0 && gB.choisi < GetNbAccords(s) ? &RecsBib(s)[gB.choisi] : nullptr;
}

// The library's records followed by the staff's own (tag 'diag'); the count of the first.
Handle ConstruitTravailBib(PorteeHandle staff, int32_t* nbBibliotheque) {
  Handle h = IxelNewHandle(0, FourCC("diag"));
  if (h == nullptr) return nullptr;
  Handle lib = GetListeAccords();
  const int32_t n = GetNbAccords(lib);
  if (n > 0) IxelPtrAndHand(*lib, h, n * kBibTaille);
  *nbBibliotheque = GetNbAccords(h);
  if (staff != nullptr) {
    Handle propre = (*staff)->staffChords;
    const int32_t m = GetNbAccords(propre);
    if (m > 0) IxelPtrAndHand(*propre, h, m * kBibTaille);
  }
  return h;
}

// The diagram's chord in the list: the same name on its neck, else on any neck, the preferred
// record first; -1 when absent.
int32_t TrouveAccordDiagrammeBib(Handle list, const DiagrammePortee& d) {
  const int32_t i = ChercheAccordNomNeck(list, d.chord.name, d.chord.neck);
  if (i >= 0) return i;
  int32_t premier = -1;
  for (int32_t k = 0, n = GetNbAccords(list); k < n; ++k) {
    // The comparison is bounded by the field's size because a name may fill it without a
    // terminator.
    if (std::strncmp(RecsBib(list)[k].chord.name, d.chord.name, sizeof d.chord.name) != 0) continue;
    if (RecsBib(list)[k].preferred) return k;
    if (premier < 0) premier = k;
  }
  return premier;
}

// The list item: the chords of the current neck, the chosen one selected.
void RemplitListeBib(DialogPtr d) {
  gB.lignes.clear();
  if (gB.liste == nullptr) return;
  LSetDrawingMode(false, gB.liste);
  // A count of 0 deletes every row; drawing is off meanwhile to avoid flicker.
  LDelRow(0, 0, gB.liste);
  Handle s = SourceBib();
  int16_t choisie = -1;
  for (int32_t i = 0, n = GetNbAccords(s); i < n; ++i) {
    const AccordRecord& r = RecsBib(s)[i];
    // The piano has a list of its own, so its records are not filtered by neck.
    if (gB.neck != kNeckPiano && r.chord.neck != gB.neck) continue;
    // The size before the push is the row this record is about to get.
    if (i == gB.choisi) choisie = static_cast<int16_t>(gB.lignes.size());
    gB.lignes.push_back(i);
    AjouteListeLigneConv(gB.liste, r.chord.name);
  }
  LSetDrawingMode(true, gB.liste);
  DeselectTouteListe(gB.liste);
  if (choisie >= 0) {
    SetListeSelection(gB.liste, choisie);
    AutoScrollListe(gB.liste);
  } else {
    // The chosen record is not among the rows, so the choice is dropped and the preview and OK
    // cannot use a chord the list does not show.
    gB.choisi = -1;
  }
  InvalItem(d, kBibListe);
}

// Turns the selected row back into a record index through gB.lignes. The preview is redrawn only
// when the record changed, so a click on the same row does not flicker.
void PrendLigneBib(DialogPtr d) {
  const int16_t row = gB.liste != nullptr ? GetListeSelection(gB.liste) : -1;
  const int32_t avant = gB.choisi;
  gB.choisi = row >= 0 && row < static_cast<int16_t>(gB.lignes.size()) ? gB.lignes[static_cast<size_t>(row)] : -1;
  if (gB.choisi != avant) InvalItem(d, kBibApercu);
}

void DessineListeAccordsBib(DialogPtr d, int16_t) {
  if (gB.liste != nullptr) DessineListe(d, gB.liste);
}

void DessineApercuBib(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  PenNormal();
  EraseRect(&r);
  FrameRect(&r);
  const AccordRecord* a = ChoisiBib();
  if (a == nullptr) return;
  // Colours of 0 fall back as the score draws them: the staff's, then the one before.
  const int16_t ligne = gB.couleurs[0] != 0 ? gB.couleurs[0] : gB.staff != nullptr ? (*gB.staff)->fichier.DiagramColor : 0;
  const int16_t doigt = gB.couleurs[1] != 0 ? gB.couleurs[1] : ligne;
  const int16_t texte = gB.couleurs[2] != 0 ? gB.couleurs[2] : doigt;
  // Drawing is done at a fixed 72 resolution whatever the score's zoom, and the former zoom is put
  // back below; a return in between would leave it changed.
  const int16_t zoom = SetZoomResolution(72);
  Rect zone = r;
  if (gB.neck == kNeckPiano) {
    // The name goes under the keyboard, inside the item.
    InsetRect(&zone, 8, 8);
    if (gB.nom) zone.bottom = static_cast<int16_t>(zone.bottom - 24);
    DessineDiagrammePiano(&a->chord, &zone, gB.nom != 0, false, ligne, doigt, texte);
  } else {
    // Lengthening the zone by 24 moves its centre down by 12. With top 100 and bottom 220, the
    // centre is 160 - 16 = 144 without the name and 172 - 16 = 156 with it, for a box 100 high
    // around it.
    if (gB.nom) zone.bottom = static_cast<int16_t>(zone.bottom + 24);
    const int16_t cx = static_cast<int16_t>((zone.left + zone.right) / 2);
    const int16_t cy = static_cast<int16_t>((zone.top + zone.bottom) / 2 - 16);
    const Rect boite{static_cast<int16_t>(cy - 50), static_cast<int16_t>(cx - 50), static_cast<int16_t>(cy + 50),
                     static_cast<int16_t>(cx + 50)};
    DessineDiagrammeAccord(a, nullptr, 0, &boite, gB.nom != 0, ligne, doigt, texte, 8);
  }
  SetZoomResolution(zoom);
}

// Index 0 is the staff's colour, not a palette entry: the swatch says so as every swatch does.
void DessineCouleurBib(DialogPtr d, int16_t item) { DessineCadreItem(d, item, gB.couleurs[item - kBibCouleurLignes]); }

void DessineMancheBib(DialogPtr d, int16_t item) {
  char nom[160] = "???";
  if (gB.neck == kNeckPiano) {
    std::strcpy(nom, "Piano");
  } else if (const int32_t i = GetIndexNeck(gB.neck); i >= 0) {
    GetNomNeck(i, nom, sizeof nom);
  }
  DessineItemPopup(d, item, nom);
}

// Keys the list uses move the selection and are consumed; command keys and the rest return false
// and go on to the dialog.
Boolean FiltreBibliothequeBib(DialogPtr d, EventRecord* event, int16_t*) {
  if (gB.liste == nullptr || event == nullptr || (event->modifiers & cmdKey)) return false;
  if (!GereClavierListe(gB.liste, event)) return false;
  PrendLigneBib(d);
  return true;
}

// The first chord of the neck, in the list shown.
int32_t PremierAccordNeckBib() {
  Handle s = SourceBib();
  for (int32_t i = 0, n = GetNbAccords(s); i < n; ++i)
    if (gB.neck == kNeckPiano || RecsBib(s)[i].chord.neck == gB.neck) return i;
  return -1;
}

void ChangeMancheBib(DialogPtr d, int32_t neck) {
  // A negative value means no neck to take; the current neck again would needlessly lose the
  // chosen chord.
  if (neck < 0 || neck == gB.neck) return;
  gB.neck = neck;
  if (neck != kNeckPiano) {
    // The library gains the neck's diagrams, and the working list with it.
    Handle lib = GetListeAccords();
    // The check receives the handle's address and may change it, so the result is stored as the
    // library at once. This is not undone by Cancel.
    VerifieDiagrammesNeck(&lib, neck);
    SetListeAccords(lib);
    IxelDisposeHandle(gB.travail);
    // Added library records shift the staff's own ones, so the list and its border are rebuilt
    // together.
    gB.travail = ConstruitTravailBib(gB.staff, &gB.nbBibliotheque);
  }
  // The old index may now be another record, or belong to the other list, so the neck's first
  // chord is chosen.
  gB.choisi = PremierAccordNeckBib();
  RemplitListeBib(d);
  InvalItem(d, kBibApercu);
  InvalItem(d, kBibManche);
}

// Shows the stop text on the button while the chord sounds, then puts the former title back.
void EcouteBib(DialogPtr d) {
  const AccordRecord* a = ChoisiBib();
  if (a == nullptr || gB.score == nullptr || gB.staff == nullptr) return;
  char titre[256] = "";
  GetTexteItem(d, kBibEcoute, titre, sizeof titre);
  SetTexteItem(d, kBibEcoute, GetChaineMessage(kBibMessageArret));
  // The record lies in a handle's block that may move during the call, so a copy on the stack is
  // passed.
  const AccordRecord copie = *a;
  if (gB.neck == kNeckPiano) EcouteAccordNom(gB.score, (*gB.staff)->instrumentIndex, &copie.chord);
  else EcouteDiagrammeAccord(gB.score, (*gB.staff)->instrumentIndex, &copie);
  SetTexteItem(d, kBibEcoute, titre);
}

// A click on the preview: the neck editor on the library for a neck other than the piano; the
// chord it returns is taken and the working list rebuilt from the library it edited.
void EditeNeckBib(DialogPtr d) {
  if (gB.neck == kNeckPiano) return;
  Handle lib = GetListeAccords();
  // The editor works on library indices, so one of the staff's own records cannot be its starting
  // point; the neck's entry 0 is used instead.
  const int32_t depart = gB.choisi >= 0 && gB.choisi < gB.nbBibliotheque && gB.choisi < GetNbAccords(lib)
                             ? gB.choisi
                             : GetIndexAccordNeck(lib, gB.neck, 0);
  const int32_t r = EditeBibliothequeNeck(gB.neck, depart, nullptr, false);
  if (r < 0) return;
  // The new list is built before the old one is disposed of, so a failed allocation leaves the
  // dialog with a valid list.
  Handle travail = ConstruitTravailBib(gB.staff, &gB.nbBibliotheque);
  if (travail == nullptr) return;
  IxelDisposeHandle(gB.travail);
  gB.travail = travail;
  // The editor returns a library index, which is also valid in the working list because the
  // library comes first.
  gB.choisi = r < gB.nbBibliotheque ? r : PremierAccordNeckBib();
  RemplitListeBib(d);
  for (int16_t i : {kBibApercu, kBibListe, kBibManche}) InvalItem(d, i);
}

}  // namespace

// Returns 1 for OK with a chord, 0 for Cancel, -1 when the dialog could not run or OK found no
// chord. The handle in *list may be replaced during the dialog, so the caller must dispose of the
// one it finds there afterwards. The diagram is written only for a result of 1.
int32_t DialogueDiagrammesManche(PartitionHandle score, PorteeHandle staff, Handle* list, DiagrammePortee* diagram) {
  if (list == nullptr || diagram == nullptr) return -1;
  gB.score = score;
  gB.staff = staff;
  gB.travail = *list;
  gB.nbBibliotheque = std::min(GetNbAccords(GetListeAccords()), GetNbAccords(*list));  // the list starts with it
  // The neck is the diagram's own, else the staff's, else the default; 0 means unset in both.
  gB.neck = diagram->chord.neck != 0 ? diagram->chord.neck
            : staff != nullptr && (*staff)->fichier.ChordDiagramNeck != 0 ? (*staff)->fichier.ChordDiagramNeck
                                                                          : kNeckDefaut;
  if (GetNbAccords(SourceBib()) == 0) {
    AvertissementStr(kBibMessageVide);
    return -1;
  }
  DialogPtr d = OuvreDialog(kBibDialogue);
  if (d == nullptr) return -1;
  SetDialogDefaultItem(d, kBibOK);
  SetDialogCancelItem(d, kBibAnnuler);
  gB.nom = diagram->AfficheNom;
  gB.fixe = diagram->IsFixedScale;
  gB.couleurs[0] = diagram->LineColor;
  gB.couleurs[1] = diagram->FingerColor;
  gB.couleurs[2] = diagram->TextColor;
  gB.choisi = -1;
  Handle s = SourceBib();
  // A nonzero key identifies the very diagram, so it is tried before the name, which several
  // diagrams may share. The neck must match too, or the record would have no row.
  for (int32_t i = 0, n = GetNbAccords(s); i < n && gB.choisi < 0; ++i)
    if (RecsBib(s)[i].key == diagram->key && diagram->key != 0 && (gB.neck == kNeckPiano || RecsBib(s)[i].chord.neck == gB.neck))
      gB.choisi = i;
  if (gB.choisi < 0 && diagram->chord.name[0] != 0) {
    DiagrammePortee cherche = *diagram;
    cherche.chord.neck = gB.neck;
    // The piano list is shown whole, so a match by name on any neck will do there; elsewhere the
    // match must be on the neck shown.
    const int32_t i = gB.neck == kNeckPiano ? TrouveAccordDiagrammeBib(s, cherche) : ChercheAccordNomNeck(s, cherche.chord.name, gB.neck);
    gB.choisi = i;
  }
  gB.liste = CreeListeItem(d, kBibListe, DessineListeAccordsBib, nullptr, nullptr, nullptr, nullptr);
  DefAfficheItem(d, kBibApercu, DessineApercuBib);
  for (int16_t i : {kBibCouleurLignes, kBibCouleurDoigts, kBibCouleurTexte}) DefAfficheItem(d, i, DessineCouleurBib);
  DefAfficheItem(d, kBibManche, DessineMancheBib);
  DefFiltreTouchesDialogue(d, FiltreBibliothequeBib);
  SetValItem(d, kBibNom, gB.nom ? 1 : 0);
  // The box is the reverse of the fixed-scale flag, here and when it is read on OK.
  SetValItem(d, kBibTemps, gB.fixe ? 0 : 1);
  RemplitListeBib(d);
  InitCursor();
  int16_t item = 0;
  for (;;) {
    // Done before each wait, because the playback mode may have changed since the last item.
    ActiveItem(d, kBibEcoute, score != nullptr && staff != nullptr && RappelsSuiviLecture().modeJoue() == 0 ? 1 : 0);
    item = DialogueModal(d);
    if (item <= 0 || item == kBibOK || item == kBibAnnuler) break;
    switch (item) {
      case kBibListe: {
        Point ou{};
        GetMouse(&ou);
        const bool double_ = ClicListe(gB.liste, kBibListe, false, ou);
        PrendLigneBib(d);
        // The row is taken first, so a double click edits the chord just clicked and not the one
        // before.
        if (double_) EditeNeckBib(d);
        break;
      }
      case kBibApercu: EditeNeckBib(d); break;
      case kBibNom:
        gB.nom = gB.nom ? 0 : 1;
        SetValItem(d, kBibNom, gB.nom);
        InvalItem(d, kBibApercu);
        break;
      case kBibTemps: InverseValItem(d, kBibTemps); break;
      case kBibEcoute: EcouteBib(d); break;
      case kBibCouleurLignes:
      case kBibCouleurDoigts:
      case kBibCouleurTexte: {
        int16_t& c = gB.couleurs[item - kBibCouleurLignes];
        // The grid works on a copy, so closing it without a choice keeps the colour. A negative
        // choice is stored as 0, which falls back on the staff's colour.
        int16_t v = c;
        if (PopupGrilleChoix(kGrillePalette, &v)) {
          c = v < 0 ? 0 : v;
          InvalItem(d, item);
          InvalItem(d, kBibApercu);
        }
        break;
      }
      case kBibManche: ChangeMancheBib(d, ChoisitNeckMenu(d, kBibManche, gB.neck, true)); break;
      default: break;
    }
  }
  DefFiltreTouchesDialogue(d, nullptr);
  int32_t resultat = item == kBibOK ? 1 : 0;
  if (resultat == 1) {
    const AccordRecord* a = ChoisiBib();
    if (a == nullptr) {
      resultat = -1;
    } else {
      // Copied out of the list before the diagram is filled, so no pointer into the handle is held
      // across the call.
      const AccordRecord copie = *a;
      DecompacteAccord(copie, diagram);
      diagram->chord = copie.chord;
      diagram->key = copie.key;
      diagram->DecalageCase = 0;
      if (gB.neck == kNeckPiano) {
        diagram->chord.neck = kNeckPiano;
        diagram->ChordNumber = -1;
      } else {
        // A library record keeps its index; one of the staff's own is numbered from
        // kNumeroListePropre. With a border of 120, index 7 gives 7 and index 122 gives
        // kNumeroListePropre + 2.
        diagram->ChordNumber = static_cast<int16_t>(
            gB.choisi < gB.nbBibliotheque ? gB.choisi : kNumeroListePropre + (gB.choisi - gB.nbBibliotheque));
      }
      diagram->AfficheNom = gB.nom;
      diagram->LineColor = static_cast<uint8_t>(gB.couleurs[0]);
      diagram->FingerColor = static_cast<uint8_t>(gB.couleurs[1]);
      diagram->TextColor = static_cast<uint8_t>(gB.couleurs[2]);
      diagram->IsFixedScale = GetValItem(d, kBibTemps) != 0 ? 0 : 1;
    }
  }
  *list = gB.travail;
  // The list goes before the dialog that shows it, and gB is emptied last, so no later callback
  // finds the handle returned to the caller.
  DisposeListe(&gB.liste);
  FermeDialog(d);
  gB = EtatBibliotheque{};
  return resultat;
}

// Owns the working list from building to disposal, and passes on the result of
// DialogueDiagrammesManche, or -1 when there is no diagram or no memory for the list.
int32_t ChoisitDiagrammeAccord(PartitionHandle score, PorteeHandle staff, DiagrammePortee* diagram) {
  if (diagram == nullptr) return -1;
  int32_t nbBibliotheque = 0;
  Handle travail = ConstruitTravailBib(staff, &nbBibliotheque);
  if (travail == nullptr) return -1;
  // Only a named chord of a neck other than the piano's can be missing here, as piano chords come
  // from their own list.
  if (diagram->chord.name[0] != 0 && diagram->chord.neck != kNeckPiano && TrouveAccordDiagrammeBib(travail, *diagram) < 0) {
    IxelDisposeHandle(travail);
    if (staff != nullptr) {
      // The diagram's own chord joins the staff's list, so that the dialog can show it.
      Handle propre = (*staff)->staffChords;
      // The call may replace the handle, so it is stored back in the staff before the count is
      // tested. The count is the index at which the new record is written.
      const int32_t n = GetNbAccordsAlloue(&propre);
      (*staff)->staffChords = propre;
      if (n >= 0) {
        AccordRecord r = CompacteAccord(*diagram);
        // The stored record gets a first fret of at least 1 and a nonzero key, computed from its
        // content, since a key of 0 is ignored by the search by key.
        if (r.firstFret == 0) r.firstFret = 1;
        if (r.key == 0) r.key = SignatureAccord(&r);
        RecsBib(propre)[n] = r;
      }
    }
    // Rebuilt so that the chord just added appears after the library's. It stays in the staff's
    // list even if the dialog is cancelled.
    travail = ConstruitTravailBib(staff, &nbBibliotheque);
    if (travail == nullptr) return -1;
  }
  const int32_t resultat = DialogueDiagrammesManche(score, staff, &travail, diagram);
  IxelDisposeHandle(travail);
  return resultat;
}

// The staff's own score comes before the document's current one; with neither, the dialog still
// runs but cannot play. Cancel and failure both give false.
bool DialogueDiagrammePortee(DocumentPartition* doc, PorteeHandle staff, DiagrammePortee* diagram) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : doc != nullptr ? doc->currentScore : nullptr;
  return ChoisitDiagrammeAccord(score, staff, diagram) == 1;
}
