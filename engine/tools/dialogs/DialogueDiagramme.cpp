#include "engine/tools/dialogs/DialogueDiagramme.h"

#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/dialoghelpers/dialogs/DialoguesCommuns.h"
#include "engine/score/Score.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/sound/IxelBeep.h"

// Least form: the one-line question on the chord's name; the diagram's size, scale, colours and
//   name display are not offered, and a chord outside the lists is not added to the staff's own
//   list.
bool DialogueDiagrammePortee(DocumentPartition*, PorteeHandle staff, DiagrammePortee* diagram) {
  if (diagram == nullptr) return false;
  char texte[kTailleNomAccord * 3] = {};
  std::memcpy(texte, diagram->chord.name, strnlen(diagram->chord.name, sizeof diagram->chord.name - 1));
  MacRomanToUTF8InPlace(texte);
  if (!AskTextById(kMessageAccordDiagramme, texte, static_cast<int32_t>(sizeof texte))) return false;
  UTF8ToMacRomanInPlace(texte);
  std::string nom(texte);
  const size_t debut = nom.find_first_not_of(' ');
  nom = debut == std::string::npos ? std::string() : nom.substr(debut, nom.find_last_not_of(' ') - debut + 1);
  if (nom.empty() || nom.size() >= sizeof diagram->chord.name) return false;
  int32_t neck = staff != nullptr ? (*staff)->fichier.ChordDiagramNeck : diagram->chord.neck;
  if (neck == 0) neck = kNeckDefaut;
  int32_t numero = ChercheAccordNomNeck(GetListeAccords(), nom.c_str(), neck);
  int32_t decalage = 0;
  const AccordRecord* a = numero >= 0 ? GetAccord(nullptr, numero) : nullptr;
  PartieAccord accord{};
  if (a == nullptr) {
    ArmureRecord cle{};
    InitArmureDefaut(&cle);
    const int16_t style = staff != nullptr && (*staff)->score != nullptr
                              ? static_cast<int16_t>((*(*staff)->score)->chordNaming.style)
                              : 0;
    if (ParseNomAccord(nom.c_str(), &cle, style, &accord) != 1) {
      SysBeep(1);
      return false;
    }
    accord.neck = neck;
    numero = FindAccordDocument(staff, &accord, &decalage, false);
    a = GetAccord(staff, numero);
    if (a == nullptr) {
      SysBeep(1);
      return false;
    }
  }
  DecompacteAccord(*a, diagram);
  if (accord.RootNote <= 6) diagram->chord = accord;
  std::memset(diagram->chord.name, 0, sizeof diagram->chord.name);
  std::memcpy(diagram->chord.name, nom.data(), nom.size());
  diagram->ChordNumber = static_cast<int16_t>(numero);
  diagram->DecalageCase = static_cast<int16_t>(decalage);
  return true;
}
