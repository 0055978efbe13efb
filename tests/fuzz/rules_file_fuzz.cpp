// Fuzz entry point of the rules-file reader: the bytes as a .lex file read into a staff
// that has one rule; a refused file leaves that rule.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/FichiersLois.h"
#include "engine/links/OstLois.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"

namespace {
void Silence(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RappelsFichiers r{};
  r.avertissement = Silence;
  InstalleRappelsFichiers(r);
  {
    fuzzsupport::FuzzScore fs(2);
    PorteeHandle staff = fs.AddStaff(0, {{60, 40320}});
    NouvelleLoi(staff);
    std::strcpy(GetLoiPortee(staff, 0)->Title, "kept");
    OuvreFluxTampon(data, static_cast<int32_t>(size));
    int16_t res = LitLoisFluxCourant(staff);
    RestaureFlux();
    if (res != kLoisImportees)
      FUZZ_CHECK((*staff)->ruleCount == 1 && std::strcmp(GetLoiPortee(staff, 0)->Title, "kept") == 0);
    for (int16_t i = 0; res == kLoisImportees && i < (*staff)->ruleCount; ++i) {
      const LoiRecord* loi = GetLoiPortee(staff, i);
      FUZZ_CHECK(loi->AppliedInstrument < (*fs.score)->instrumentCount);
    }
    LibereLoisPortee(staff);
    LibereInstrumentsSon(fs.score);
    if ((*fs.score)->instruments) IxelDisposePtr(reinterpret_cast<Ptr>((*fs.score)->instruments));
    (*fs.score)->instruments = nullptr;
  }
  InstalleRappelsFichiers(RappelsFichiers{});
  return 0;
}
