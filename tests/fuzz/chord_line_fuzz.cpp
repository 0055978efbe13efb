// Chord-name line text of a staff (tags, backslashes, underscores, any bytes), read into the
// staff's chord cache, rewritten by a transposition and a renaming, then by the voicing choice
// over part of the line and over all of it, made into the staff that plays it, and edited
// through the text editor's chord-line menu on a selection of the same bytes.
#include <string>

#include "FuzzScore.h"
#include "FuzzSupport.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/editing/Editing.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/editing/EditionParoles.h"
#include "engine/score/Armure.h"
#include "engine/score/PorteeKinds.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/text/IxelTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzsupport::FuzzScore s(3);
  PorteeHandle staff = s.AddStaff(0, {{60, 40320}, {64, 40320}, {67, 40320}, {72, 40320}, {62, 161280}});
  (*staff)->fichier.IsChord = 1;
  (*staff)->secondTextLine = 1;
  (*staff)->fichier.IsAutoTranspose = 1;
  // The first byte picks the measure of the text and the transposition.
  const int16_t mesure = static_cast<int16_t>(data[0] % 3);
  const int16_t demiTons = static_cast<int16_t>(static_cast<int8_t>(data[0]) % 12);
  const std::string texte(reinterpret_cast<const char*>(data + 1), size - 1);
  InsertTextBlock(staff, mesure, 0, 2, texte.c_str(), nullptr);
  InsertTextBlock(staff, static_cast<int16_t>((mesure + 1) % 3), 0, 2, texte.c_str(), nullptr);
  ConstruitListeAccordsPortee(staff);
  int32_t n = 0;
  const EntreeAccordPortee* e = CellulesAccords(staff, &n);
  for (int32_t i = 0; i < n; ++i) {
    FUZZ_CHECK(e[i].accord.name[sizeof e[i].accord.name - 1] == 0);
    FUZZ_CHECK(e[i].octave >= 0 && e[i].octave <= 9);
    FUZZ_CHECK(e[i].arpege >= -1000 && e[i].arpege <= 1000);
    FUZZ_CHECK(e[i].renversement >= -1 && e[i].renversement <= 8);
    for (int k = 0; k < 7 && e[i].hauteurs[k] >= 0; ++k) FUZZ_CHECK(e[i].hauteurs[k] <= 200);
  }
  ArmureRecord cle{};
  InitArmure(0, 1, &cle);
  TransposeAccordsPortees(s.score, 0, 0, -1, 0, demiTons, &cle);
  RenommeAccordsPartition(s.score);
  ConstruitListeAccordsPortee(staff);
  (*staff)->fichier.ParamAccords3 = static_cast<int16_t>(data[0] % 9);
  OptimiseVoicingsPortee(staff, 0, data[0] % 5, 2 + data[0] % 7);
  OptimiseVoicingsPortee(staff, static_cast<int16_t>(data[0] & 1), 0, 99999);
  ConstruitListeAccordsPortee(staff);
  (*staff)->fichier.IsPlayChord = 1;
  (*staff)->fichier.HeldChords = data[0] & 2;
  if (GenerePorteeAccords(staff, false) != nullptr) SupprimePorteesParOrigine(s.score, 5);
  // The editor's record: the bytes with a selection the first byte picks; the menu's items
  // other than the settings dialog.
  Rect r{0, 0, 300, 500};
  if (TEHandle te = TEStyleNew(&r, &r)) {
    TEInsert(texte.data(), static_cast<int32_t>(texte.size()), te);
    const int32_t longueur = (*te)->length;
    TESetSelect(data[0] % (longueur + 1), longueur - (data[0] >> 4) % (longueur + 1), te);
    int32_t premiere = 0, derniere = 0;
    bool basses = false, etiquettes = false;
    EtatMenuLigneAccords(staff, te, &premiere, &derniere, &basses, &etiquettes);
    FUZZ_CHECK(premiere >= 0 && premiere <= derniere);
    const int16_t item = static_cast<int16_t>(data[0] % 3 == 2 ? 4 : 1 + data[0] % 3);
    AppliqueMenuLigneAccords(staff, item, te);
    FUZZ_CHECK((*te)->selStart >= 0 && (*te)->selStart <= (*te)->selEnd && (*te)->selEnd <= (*te)->length);
    TEDispose(te);
  }
  DisposeTextBlocks(staff);
  (*staff)->chordCache = IxelDisposeHandle((*staff)->chordCache);
  return 0;
}
