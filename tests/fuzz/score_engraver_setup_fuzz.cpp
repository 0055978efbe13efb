// Fuzz entry point of the Score's LoadEngraverSetup: the input as an engraver file of the user's
// engraver folder, loaded by a script into a hidden score by its bare name, saved again with
// SaveEngraverSetup and loaded back; what was saved reads as the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/files/FichiersGraveur.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "fuzz/FuzzScriptInputs.h"

namespace {
const char kEngraverSetupFuzzScript[] =
    "local s = FrontScore()\n"
    "s.LoadEngraverSetup('fuzz-input.eng')\n"
    "if s.SaveEngraverSetup('fuzz-output.eng') ~= 1 then error('not saved') end\n"
    "if s.LoadEngraverSetup('fuzz-output.eng') ~= 1 then error('not read back') end\n"
    "s.LoadEngraverSetup('')\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The shell and the folders come with the first document.
  static DocumentPartition* first = fuzzsupport::NewScriptFuzzDocument();
  if (first != nullptr) {
    FermeDocument(first);
    first = nullptr;
    // The user's folders, the engraver folder among them, in the home of the run.
    InitDossiersUtilisateur();
  }
  char folder[kIxelPathBufferSize];
  FUZZ_CHECK(CheminDossierGraveur(true, folder, sizeof folder));
  FUZZ_CHECK(fuzzsupport::WriteFile(std::string(folder) + "fuzz-input.eng", data, size));
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  fuzzsupport::RunScriptFuzz(kEngraverSetupFuzzScript, sizeof kEngraverSetupFuzzScript - 1, data, size);
  ReglagesGraveur a{}, b{};
  FUZZ_CHECK(LitFichierGraveur((std::string(folder) + "fuzz-output.eng").c_str(), &a));
  FUZZ_CHECK(ChargeReglagesGraveur("fuzz-output.eng", &b) == 1);
  FUZZ_CHECK(CleReglagesGraveur(&a) == CleReglagesGraveur(&b));
  return 0;
}
