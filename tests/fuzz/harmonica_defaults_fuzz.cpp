// Fuzz entry point of the user's default harmonica part ("Harmonica.def"): the bytes as that
// file, read into the harmonica part of a staff of notes and chords, whose holes are then
// assigned and whose numbers and lines are placed. A refused file leaves the part as it was; a
// taken one is a harmonica part whose counts stay within the model's rows and whose every note
// has a hole below 20 that plays its pitch, or none.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/ObservateursMoteur.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/paths/Dossiers.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/folders/IxelFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_CHECK(fuzzsupport::WriteUserFile("Harmonica.def", data, size));

  fuzzsupport::FuzzScore f(4);
  PorteeHandle staff = f.AddStaff(TypePorteeNotation, {{60, 40320}, {62, 20160}, {-1, 20160}, {67, 40320},
                                                      {64, 40320}, {71, 80640}, {55, 161280}, {96, 40320}});
  reinterpret_cast<EvenementRecord*>(*(*staff)->events)[3].flags |= EvtChaine;
  reinterpret_cast<EvenementRecord*>(*(*staff)->events)[4].flags |= EvtChaine;
  TablatureRecord** part = GetStaffTable(staff, PartieHarmonica);
  FUZZ_CHECK(part != nullptr);
  const TablatureRecord avant = **part;
  if (LitHarmonicaDef(part)) {
    FUZZ_CHECK((*part)->partKind == PartieHarmonica);
    const DonneesHarmonica* d = DonneesHarmonicaPartie(*part);
    FUZZ_CHECK(d != nullptr && d->layout >= 0 && d->layout <= 2 && d->notationStyle >= 0 && d->notationStyle <= 4);
    if (d->modelId == -1) {
      FUZZ_CHECK(d->custom.holeCount >= 1 && d->custom.holeCount <= kTrousHarmonicaMax);
      FUZZ_CHECK(d->custom.primeCount <= kTrousHarmonicaMax);
    }
    InstallePartieHarmonica(staff);
    CalculeDoigtesHarmonica(staff);
    float lignes[4];
    GetLignesHarmonica(staff, true, -1, lignes);
    for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
      const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
      if (e.pitch < 0) continue;
      const int32_t trou = static_cast<uint16_t>(e.secondLink) & 0xFF;
      const int32_t rangee = static_cast<uint16_t>(e.secondLink) >> 8;
      FUZZ_CHECK(trou < kTrousHarmonicaMax || trou == 255);
      if (trou != 255) FUZZ_CHECK(HauteurTrouHarmonica(staff, rangee & 0x0F, trou) == e.pitch);
      char texte[8];
      LibelleTrouHarmonica(part, trou, texte);
      FUZZ_CHECK(std::strlen(texte) > 0 && std::strlen(texte) < 8);
      GetYTabSymboleHarmonica(staff, &e, true);
    }
  } else {
    FUZZ_CHECK(std::memcmp(&avant, *part, sizeof avant) == 0);
  }
  LibereTablaturePortee(staff);
  return 0;
}
