/*
 * Saves a staff's rules to a file and reads them back in place of those the staff holds. An
 * instrument is stored by its number, not its index in the score, so reading looks the number up
 * and creates an instrument that is missing. The stream is global: its version setting is changed
 * around the records and put back afterwards. Import opens and closes the file around the reader,
 * which works on the current stream.
 */
#include "engine/links/FichiersLois.h"

#include <cstring>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/links/OstLois.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/Portee.h"

namespace {

constexpr int32_t kVersionLex1 = 1856;
constexpr const char* kPasFichierLois = "This is not a valid rules file";

InstrumentRecord* Instrument(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0 || n >= (*score)->instrumentCount || (*score)->instruments == nullptr)
    return nullptr;
  return &(*score)->instruments[n];
}

}  // namespace

bool ExporteLoisFichier(PorteeHandle staff, const char* path) {
  if (staff == nullptr || path == nullptr) return false;
  if (!OuvreFichier(path, "wb")) return false;
  SetLZW(false);
  int32_t ancienne = SetWriteVersion(kVersionCourante);
  int16_t n = (*staff)->ruleCount;
  WriteBlock("Lex2", 4);
  WriteShort(static_cast<int16_t>(kVersionCourante));
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) {
    const LoiRecord* loi = GetLoiPortee(staff, i);
    if (loi == nullptr) break;
    WriteLoi(loi);
    loi = GetLoiPortee(staff, i);
    const InstrumentRecord* ins = Instrument((*staff)->score, loi->AppliedInstrument);
    // -1 marks a rule tied to no instrument; the reader turns it back into an index of -1.
    WriteLong(ins ? ins->numero : -1);
  }
  // The error flag is read before closing, and a failed close also makes the export fail.
  bool ok = !GetErreurFlux();
  SetWriteVersion(ancienne);
  return CloseFile() == 0 && ok;
}

int16_t LitLoisFluxCourant(PorteeHandle staff) {
  if (staff == nullptr) return kLoisFichierInvalide;
  char magie[4] = {};
  int32_t version = 0;
  // A short read clears the first byte, so neither magic can match.
  if (!ReadBlock(magie, 4)) magie[0] = 0;
  if (std::memcmp(magie, "Lex1", 4) == 0) {
    version = kVersionLex1;
  } else if (std::memcmp(magie, "Lex2", 4) == 0) {
    version = static_cast<uint16_t>(ReadShort());
    if (version == 0) version = kVersionCourante;
  } else {
    Rappels().avertissement(kPasFichierLois);
    return kLoisFichierInvalide;
  }
  int32_t n = ReadShort();
  // Every rule ends with its 4-byte instrument number: a count past the bytes left is refused.
  if (n < 0 || EstFinFlux() || static_cast<int64_t>(n) * 4 > OctetsRestantsFlux()) {
    Rappels().avertissement(kPasFichierLois);
    return kLoisFichierInvalide;
  }
  // The old rules go only after the magic and the count have passed, so a refused file leaves the
  // staff as it was.
  LibereLoisPortee(staff);
  int32_t ancienne = SetReadVersion(version);
  std::vector<int32_t> numeros;
  for (int32_t i = 0; i < n && !EstFinFlux(); ++i) {
    int16_t avant = (*staff)->ruleCount;
    ReadEtAjouteLoi(staff);
    int32_t numero = ReadLong();
    // The number is read even when no rule was added, to stay aligned with the stream, but kept
    // only for an added rule: numeros[i] then belongs to rule i.
    if ((*staff)->ruleCount > avant) numeros.push_back(numero);
  }
  SetReadVersion(ancienne);
  PartitionHandle score = (*staff)->score;
  for (size_t i = 0; i < numeros.size(); ++i) {
    LoiRecord* loi = GetLoiPortee(staff, static_cast<int16_t>(i));
    if (loi == nullptr) break;
    if (numeros[i] == -1 || score == nullptr) {
      loi->AppliedInstrument = -1;
      continue;
    }
    int16_t k = ChercheInstrumentNumero(score, numeros[i]);
    if (k < 0) {
      char titre[256];
      // The title is copied out first, and the rule looked up again after the creation, so no
      // pointer into the rules is relied on across it.
      std::memcpy(titre, loi->Title, sizeof titre);
      titre[sizeof titre - 1] = 0;
      k = CreeInstrumentNumero(score, numeros[i], titre, 0);
    }
    loi = GetLoiPortee(staff, static_cast<int16_t>(i));
    if (loi) loi->AppliedInstrument = k < 0 ? -1 : k;
  }
  return kLoisImportees;
}

int16_t ImporteLoisFichier(PorteeHandle staff, const char* path) {
  if (staff == nullptr || path == nullptr || !OuvreFichier(path, "rb")) return kLoisFichierIllisible;
  SetLZW(false);
  int16_t r = LitLoisFluxCourant(staff);
  CloseFile();
  return r;
}
