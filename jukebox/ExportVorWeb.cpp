#include "jukebox/ExportVorWeb.h"

#include <cstdio>
#include <string>

#include "engine/files/ScoreFiles.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

ReglagesVorWeb gReglages{};
// The settings are read again when next asked.
void ResetReglagesVorWeb() { gReglages = ReglagesVorWeb{}; }
[[maybe_unused]] const bool kReglagesVorWebReset =
    RegisterStateReset(StateLayer::kUpper, ResetReglagesVorWeb);

ReglagesVorWeb* Reglages() { return &gReglages; }
bool LitReglages(ReglagesVorWeb* r, const char*) {
  r->charge = true;
  return true;
}
bool Dialogue(ReglagesVorWeb*, const char*, const char*, DocumentPartition*, bool) { return true; }

// The native score of the document, in memory.
std::string DonneesPartition(DocumentPartition* doc) {
  Handle h = IxelNewHandle(0, FourCC("vweb"));
  if (h == nullptr) return std::string();
  OuvreFluxMemoire(h);
  bool ok = WriteNativeScore(doc, true, 0, 0, false, true);
  int32_t n = FermeFluxMemoire();
  std::string s = ok && n > 0 ? std::string(*h, static_cast<size_t>(n)) : std::string();
  IxelDisposeHandle(h);
  return s;
}

std::string Base64(const std::string& in) {
  Handle h = Base64EncodeToHandle(in.data(), static_cast<long>(in.size()));
  std::string out = h ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : std::string();
  if (h) IxelDisposeHandle(h);
  return out;
}

// Writes only the path it is given.
bool Ecrit(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb*, const char* path) {
  std::string data = DonneesPartition(doc);
  if (data.empty()) return false;
  if (kind == 30)
    data = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>VorWeb</title></head><body>\n"
           "<script type=\"application/octet-stream\" id=\"vorweb-data\">" +
           Base64(data) + "</script>\n</body></html>\n";
  FILE* f = OpenFileExact(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Least form: the settings dialog confirms without showing, "VorWebTessaro.setup" is not read, the
//   page carries the native score in base64 and the views and drawing callback are not used.
void InstalleExportVorWeb() {
  RappelsVorWeb r{};
  r.reglages = Reglages;
  r.litReglages = LitReglages;
  r.dialogue = Dialogue;
  r.ecrit = Ecrit;
  InstalleRappelsVorWeb(r);
}
