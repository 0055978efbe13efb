#include "jukebox/ExportVorWeb.h"

#include <cstdio>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebSettings.h"
#include "toolkit/core/StateResets.h"

namespace {

ReglagesVorWeb gReglages{};
// The settings are read again when next asked.
void ResetReglagesVorWeb() { gReglages = ReglagesVorWeb{}; }
[[maybe_unused]] const bool kReglagesVorWebReset =
    RegisterStateReset(StateLayer::kUpper, ResetReglagesVorWeb);

ReglagesVorWeb* Reglages() { return &gReglages; }
bool LitReglages(ReglagesVorWeb* r, const char* setupFile) { return LitReglagesVorWeb(setupFile, r); }
// The settings file read at the first export.
bool Dialogue(ReglagesVorWeb* r, const char*, const char* setupFile, DocumentPartition*, bool) {
  if (r != nullptr && !r->charge) LitReglagesVorWeb(setupFile, r);
  return true;
}

// Writes only the path it is given: the page (kind 30) or the data file.
bool Ecrit(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb* settings, const char* path) {
  ReglagesVorWeb r = settings && settings->charge ? *settings : ReglagesVorWebSansFichier();
  return kind == 30 ? ExportVorWebPage(&r, doc, path) : ExportVorWebData(&r, doc, path);
}

}  // namespace

// Least form: the settings dialog confirms without showing and "VorWebTessaro.setup" is not read
//   (the defaults of an export without settings are used).
void InstalleExportVorWeb() {
  RappelsVorWeb r{};
  r.reglages = Reglages;
  r.litReglages = LitReglages;
  r.dialogue = Dialogue;
  r.ecrit = Ecrit;
  InstalleRappelsVorWeb(r);
}
