#include "jukebox/ExportVorWeb.h"

#include <cstdio>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/Document.h"
#include "jukebox/VorWebDialogue.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebSettings.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

ReglagesVorWeb gReglages{};
// The settings are read again when next asked.
void ResetReglagesVorWeb() { gReglages = ReglagesVorWeb{}; }
[[maybe_unused]] const bool kReglagesVorWebReset =
    RegisterStateReset(StateLayer::kUpper, ResetReglagesVorWeb);

ReglagesVorWeb* Reglages() { return &gReglages; }
// The settings file read at the first export (the defaults when it is missing).
bool LitReglages(ReglagesVorWeb* r, const char* setupFile) {
  const bool lu = LitReglagesVorWeb(setupFile, r);
  r->charge = true;
  return lu;
}
bool Dialogue(ReglagesVorWeb* r, const char* kindName, const char* setupFile, DocumentPartition* doc, bool shift) {
  if (r == nullptr) return false;
  if (!r->charge) LitReglages(r, setupFile);
  return VorWebSettingsDialog(r, shift, kindName, setupFile, doc);
}
void LibereTemporaire(ReglagesVorWeb* r) {
  if (r == nullptr) return;
  if (r->setAsidePicture != nullptr) IxelDisposeHandle(r->setAsidePicture);
  r->setAsidePicture = nullptr;
  r->cachedViewPictureSize = 0;
}

// Writes only the path it is given: the page (kind 30) or the data file.
bool Ecrit(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb* settings, const char* path) {
  ReglagesVorWeb r = ReglagesDocumentVorWeb(settings && settings->charge ? *settings : ReglagesVorWebSansFichier(), doc);
  r.setAsidePicture = nullptr;  // stays the record's, freed with it
  return kind == 30 ? ExportVorWebPage(&r, doc, path) : ExportVorWebData(&r, doc, path);
}

}  // namespace

void InstalleExportVorWeb() {
  RappelsVorWeb r{};
  r.reglages = Reglages;
  r.litReglages = LitReglages;
  r.dialogue = Dialogue;
  r.ecrit = Ecrit;
  r.libereTemporaire = LibereTemporaire;
  InstalleRappelsVorWeb(r);
}
