// Fuzz entry point of the user's default accordion part ("Accordeon.def"): the bytes as that
// file, read into the part of a staff of notes, whose buttons are then chosen and whose figures
// are placed. A refused file leaves the part as it was; a taken one is an accordion part whose
// positions stay within its definition's columns and rows and whose figures fall on its lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/ObservateursMoteur.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/paths/Dossiers.h"
#include "engine/tablature/TablatureAccordeon.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/folders/IxelFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_CHECK(fuzzsupport::WriteUserFile("Accordeon.def", data, size));

  fuzzsupport::FuzzScore f(4);
  PorteeHandle staff = f.AddStaff(TypePorteeNotation, {{60, 40320}, {62, 20160}, {-1, 20160}, {67, 40320},
                                                      {64, 40320}, {71, 80640}, {55, 161280}});
  reinterpret_cast<EvenementRecord*>(*(*staff)->events)[3].flags |= EvtChaine;
  TablatureRecord** part = GetStaffTable(staff, PartieAccordeon);
  FUZZ_CHECK(part != nullptr);
  const TablatureRecord avant = **part;
  if (LitDefautsAccordeon(part)) {
    FUZZ_CHECK((*part)->partKind == PartieAccordeon);
    const DonneesAccordeon* a = DonneesAccordeonPartie(*part);
    FUZZ_CHECK(a != nullptr && a->PushPullChange >= 0 && a->PushPullChange <= 32);
    FUZZ_CHECK(a->definition.NbRangeesMainDroite >= 0 && a->definition.NbRangeesMainDroite <= 3);
    InstallePartieAccordeon(staff);
    AssigneBoutonsPortee(staff);
    const int32_t lignes = LignesAccordeon(part);
    for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
      const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
      if (e.pitch < 0) continue;
      const uint8_t bouton = BoutonEvenement(e), rangee = RangeeEvenement(e);
      if (bouton != 255) {
        FUZZ_CHECK(NoteDePosition(staff, rangee, bouton) == e.pitch);
        FUZZ_CHECK((rangee & 0x0F) < a->definition.NbRangeesMainDroite);
      }
      const int32_t ligne = LigneEvenementAccordeon(part, e);
      FUZZ_CHECK(ligne >= 0 && ligne < lignes);
      char texte[16];
      TexteFigureAccordeon(part, e, texte);
      FUZZ_CHECK(std::strlen(texte) > 0 && std::strlen(texte) < 16);
    }
  } else {
    FUZZ_CHECK(std::memcmp(&avant, *part, sizeof avant) == 0);
  }
  LibereTablaturePortee(staff);
  return 0;
}
