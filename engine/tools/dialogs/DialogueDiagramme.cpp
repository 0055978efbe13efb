#include "engine/tools/dialogs/DialogueDiagramme.h"

#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/hooks/Hooks.h"
#include "engine/score/Score.h"
#include "engine/tools/dialogs/DialogueAccord.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

// The number of the staff's own list entry holding a fingering of the chord, appended when
// the automatic fingering finds one; -1 when none.
int32_t AjouteAccordPortee(PorteeHandle staff, const PartieAccord& chord) {
  AccordRecord r{};
  r.chord = chord;
  r.firstFret = 1;
  if (!CalculeDoigteAccord(nullptr, &r, -1, true)) return -1;
  Handle liste = (*staff)->staffChords;
  const int32_t n = GetNbAccordsAlloue(&liste);
  (*staff)->staffChords = liste;
  if (n < 0 || n >= GetNbAccords(liste)) return -1;
  reinterpret_cast<AccordRecord*>(*liste)[n] = r;
  return kNumeroListePropre + n;
}

}  // namespace

// Least form: the diagram's size, scale, colours and name display are not offered: the dialog
//   is the chord dialog on the diagram's chord.
bool DialogueDiagrammePortee(DocumentPartition* doc, PorteeHandle staff, DiagrammePortee* diagram) {
  if (diagram == nullptr) return false;
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  PartieAccord accord = diagram->chord;
  int32_t neck = staff != nullptr ? (*staff)->fichier.ChordDiagramNeck : diagram->chord.neck;
  if (neck == 0) neck = kNeckDefaut;
  accord.neck = neck;
  if (accord.RootNote > 6) {
    accord.RootNote = 0;
    accord.Accidental = 2;
  }
  if (accord.Octave == 0) accord.Octave = 4;
  ArmureRecord cle{};
  InitArmureDefaut(&cle);
  if (score != nullptr) {
    const int32_t t = diagram->IsFixedScale ? 0 : diagram->AreaLeft;
    GetArmureConcertMesure(score, static_cast<int16_t>(GetMesureAtTemps(score, t)), &cle);
  }
  const int32_t style = score != nullptr ? (*score)->chordNaming.style : 0;
  if (!GetDialogHooks().accord(doc, &accord, true, &cle, style)) return false;
  accord.neck = neck;
  if (accord.name[0] == 0) NomAccord(&accord, style, &cle, accord.name);
  int32_t numero = ChercheAccordNomNeck(GetListeAccords(), accord.name, neck);
  int32_t decalage = 0;
  const AccordRecord* a = numero >= 0 ? GetAccord(nullptr, numero) : nullptr;
  if (a == nullptr && accord.RootNote <= 6) {
    numero = FindAccordDocument(staff, &accord, &decalage, false);
    a = GetAccord(staff, numero);
    if (a == nullptr && staff != nullptr) {
      // A chord in neither list gets a fingering of its own in the staff's list.
      decalage = 0;
      numero = AjouteAccordPortee(staff, accord);
      a = GetAccord(staff, numero);
    }
  }
  if (a == nullptr) {
    SysBeep(1);
    return false;
  }
  DecompacteAccord(*a, diagram);
  diagram->chord = accord;
  diagram->ChordNumber = static_cast<int16_t>(numero);
  diagram->DecalageCase = static_cast<int16_t>(decalage);
  return true;
}
