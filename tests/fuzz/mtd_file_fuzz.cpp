// Fuzz entry point of the ".mtd" key files: the bytes as a stored key read into the list. What
// is listed has steps the record knows and kinds of the list; written and read again it gives
// the same key; moved onto every tonic and matched against the list it stays within them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/instruments/ArmuresMtd.h"
#include "engine/score/Microtons.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Takes one key through a load from disk, a write and re-read, transposition and a lookup on a
// staff, checking the result after each stage. VerifieCle holds the ranges a loaded key must keep;
// the entry point then works from that same loaded copy, lue. The stored-key list outlives a call,
// so it is emptied before the load and again at the end.
void VerifieCle(const ArmureRecord& k) {
  FUZZ_CHECK(k.toniqueDegre <= 6);
  FUZZ_CHECK(k.toniqueAlteration == 0 || k.toniqueAlteration == 1 || k.toniqueAlteration == 2 ||
             k.toniqueAlteration == 3);
  for (int d = 0; d < 7; ++d) {
    const uint8_t g = k.degres[d];
    FUZZ_CHECK(g == DegreSansSigne || g == DegreDiese || g == DegreBemol || g == DegreExplicite);
    // Symbol 0 is accepted without a lookup; any other symbol must be one IndexAlteration finds.
    if (g == DegreExplicite) FUZZ_CHECK(k.explicites[d].symbole == 0 || IndexAlteration(k.explicites[d].symbole) >= 0);
  }
  FUZZ_CHECK(std::memchr(k.nom, 0, sizeof k.nom) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  // The checks below expect index 0 and a count of 1, which hold only if no key is left from an
  // earlier input.
  LibereListeModes();
  const std::string chemin = fuzzsupport::HomeFile("3-Key.mtd");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  int32_t index = -1, ordre = 0;
  // The result must be 1 for any bytes, even an empty file, so damaged content still has to yield
  // a listed key.
  FUZZ_CHECK(FiltreFichierMtd(chemin.c_str(), true, &index, &ordre) == 1);
  FUZZ_CHECK(index == 0 && ordre == 997 && NbArmuresStockees() == 1);
  const ArmureRecord lue = ArmureStockeeNumero(0)->armure;
  VerifieCle(lue);
  // The name must be "Key" whatever the bytes are, so it follows the file name "3-Key.mtd" and not
  // the content.
  FUZZ_CHECK(std::strcmp(lue.nom, "Key") == 0);

  const std::string copie = fuzzsupport::HomeFile("3-Key-copy.mtd");
  FUZZ_CHECK(EcritArmureMtd(copie.c_str(), &lue));
  ArmureRecord relue;
  FUZZ_CHECK(LitArmureMtd(copie.c_str(), &relue));
  FUZZ_CHECK(relue.toniqueDegre == lue.toniqueDegre);
  // Values 0 and 2 count as equal here: a 2 that comes back as 0 passes, while a 1 that comes back
  // as 3 fails.
  FUZZ_CHECK((relue.toniqueAlteration == 1 || relue.toniqueAlteration == 3 ? relue.toniqueAlteration : 0) ==
             (lue.toniqueAlteration == 1 || lue.toniqueAlteration == 3 ? lue.toniqueAlteration : 0));
  for (int d = 0; d < 7; ++d) {
    FUZZ_CHECK(relue.degres[d] == lue.degres[d]);
    if (lue.degres[d] == DegreExplicite) {
      FUZZ_CHECK(relue.explicites[d].symbole == lue.explicites[d].symbole);
      FUZZ_CHECK(relue.explicites[d].cents == lue.explicites[d].cents);
    }
  }

  for (int16_t tonique = 0; tonique < 7; ++tonique)
    for (int16_t alteration : {int16_t{1}, int16_t{2}, int16_t{3}}) {
      ArmureRecord t;
      TransposeArmureMicrotonale(&lue, tonique, alteration, &t);
      FUZZ_CHECK(t.toniqueDegre == tonique);
      for (int d = 0; d < 7; ++d)
        if (t.degres[d] == DegreExplicite)
          FUZZ_CHECK(t.explicites[d].symbole == 0 || IndexAlteration(t.explicites[d].symbole) >= 0);
      // With one key stored, a match can only be index 0; -1 means none matched.
      const int32_t trouve = TrouveArmureStockee(&t);
      FUZZ_CHECK(trouve == -1 || trouve == 0);
      ArmureRecord applique = t;
      FUZZ_CHECK(AppliqueArmureStockee(0, false, false, &applique));
      FUZZ_CHECK(applique.toniqueDegre <= 6);
    }

  // The key in force on a staff from measure 1: its notes take their steps' deviations.
  fuzzsupport::FuzzScore f(3);
  PorteeHandle staff = f.AddStaff(TypePorteeNotation, {{60, 40320}});
  SetReglagePorteeMesure(staff, 1, &lue, nullptr, 7, 0, -1);
  const int32_t t1 = GetTempsDebutMesure(f.score, 1);
  bool micro = false;
  for (int d = 0; d < 7; ++d) micro = micro || lue.degres[d] == DegreExplicite;
  FUZZ_CHECK(ArmureMicrotonale(f.score, staff, t1) == micro);
  // Maps a pitch's place in the octave to a step from 0 to 6. Pitch 70 gives 70 % 12 = 10, so step
  // 6, and the expected microtone is that step's cents if it is explicit, otherwise 0.
  static constexpr int kPas[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
  for (int16_t pitch = 0; pitch < 128; ++pitch) {
    ObjetPortee slot;
    // Zeroed for each pitch, so no deviation carries over from the previous one.
    std::memset(&slot, 0, sizeof slot);
    DeviationPasArmure(f.score, staff, pitch, 2, t1, &slot);
    const int d = kPas[pitch % 12];
    FUZZ_CHECK(slot.microtone == (lue.degres[d] == DegreExplicite ? lue.explicites[d].cents : 0));
  }
  IxelDisposeHandle((*staff)->settings);
  (*staff)->settings = nullptr;
  LibereListeModes();
  return 0;
}
