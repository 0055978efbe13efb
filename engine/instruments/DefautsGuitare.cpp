// The user's default fretted part: "Guitare.def" in the user data folder, a big-endian file
// version word and the part as the native score file writes it.
#include "engine/instruments/Instruments.h"

#include "engine/score/Tablature.h"
#include "engine/paths/Dossiers.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr const char* kFichierDefautsGuitare = "Guitare.def";

}  // namespace

void LitDefautsGuitare(TablatureRecord** part) {
  if (part == nullptr || *part == nullptr) return;
  PushPath("LitDefautsGuitare");
  if (VaDossierUtilisateur() == noErr) {
    CorpsTablature body;
    InitCorpsTablature(&body);
    int16_t presence = 0;
    bool lu = false;
    const int32_t versionAvant = GetReadVersion();
    LitFichierAPart(kFichierDefautsGuitare, [&] {
      SetReadVersion(static_cast<uint16_t>(ReadShort()));
      presence = ReadPartieTablature(&body);
      lu = !GetErreurFlux();
      return lu;
    });
    SetReadVersion(versionAvant);
    // Only a whole fretted record replaces the part; the part keeps its own kind.
    if (lu && presence != 0 && body.kind >= 0 && body.kind < PartieHarmonica) {
      const int32_t kind = (*part)->partKind;
      CorpsTablatureVersPartie(&body, *part);
      (*part)->partKind = kind;
    }
  }
  PopPath("LitDefautsGuitare");
}

bool EcritDefGuitare(const TablatureRecord* part) {
  if (part == nullptr) return false;
  PushPath("EcritDefGuitare");
  bool ok = VaDossierUtilisateur() == noErr;
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  const int32_t versionAvant = GetWriteVersion();
  SetWriteVersion(kVersionCourante);
  ok = ok && OuvreFichier(kFichierDefautsGuitare, "wb");
  if (ok) {
    CorpsTablature body;
    CorpsTablatureDePartie(part, &body);
    WriteShort(static_cast<int16_t>(kVersionCourante));
    EcritTablature(&body);
    ok = !GetErreurFlux();
    ok = CloseFile() == 0 && ok;
  }
  SetWriteVersion(versionAvant);
  RetablitEtatFlux(&garde);
  PopPath("EcritDefGuitare");
  return ok;
}
