/*
 * Builds a page model of the score, has it written as text into a memory handle, then copies that
 * handle to the output stream. Saves arrive through a hook that takes kind 26 and hands other
 * kinds to the writer installed before it.
 */
#include "formats/musicxml/ExportMusicXML.h"

#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Stays across resets: the writer installed before this one, for the other kinds.
int32_t (*gAutreEcrivain)(DocumentPartition*, int32_t) = nullptr;

int32_t EcritFluxMusicXML(DocumentPartition* doc, int32_t kind) {
  if (kind == 26) return ExportMusicXML(doc, doc, false, nullptr) ? 1 : 0;
  // With no earlier writer the answer is -1, distinct from the 0 of a failed MusicXML export.
  return gAutreEcrivain != nullptr ? gAutreEcrivain(doc, kind) : -1;
}

}  // namespace

Handle ExportMusicXMLHandle(DocumentPartition* doc, bool imagesAsFiles, const char* imagesFolder) {
  ExportScore* model = BuildExportScore(doc);
  if (model == nullptr) return nullptr;
  const int32_t pages = CountPages(model->pages);
  model->firstPage = 0;
  model->lastPage = pages;
  model->pageCount = pages;
  model->measureLimit = 99999;
  Handle out = IxelNewHandle(0, FourCC("plxs"));
  const bool ok = out != nullptr &&
                  WriteMeasure(model, "", "Tessaro", out, 1, imagesAsFiles, imagesFolder, 1, 0) == 1;
  // The model is released on success and failure alike; the caller owns only the returned handle.
  DisposeExportScore(model);
  if (!ok) out = IxelDisposeHandle(out);
  if (doc != nullptr) InvalideZonePartition(doc, 15);
  return out;
}

bool ExportMusicXML(DocumentPartition* doc, DocumentPartition*, bool imagesAsFiles, const char* imagesFolder) {
  Handle text = ExportMusicXMLHandle(doc, imagesAsFiles, imagesFolder);
  if (text == nullptr) return false;
  // The text is complete before its first byte goes out, so a failed build writes nothing here.
  const bool ok = WriteBlock(*text, IxelGetHandleSize(text)) && !GetErreurFlux();
  IxelDisposeHandle(text);
  return ok;
}

void InstalleEcrivainMusicXML() {
  const TableHooks table = TableRappelsSauvegarde();
  const RappelsSauvegarde* current = static_cast<const RappelsSauvegarde*>(table.courante);
  // A second install must stop here: saving this function as its own predecessor would make other
  // kinds recurse endlessly.
  if (current->ecritFlux == EcritFluxMusicXML) return;
  gAutreEcrivain = current->ecritFlux;
  RappelsSauvegarde r{};
  r.ecritFlux = EcritFluxMusicXML;
  InstalleRappelsSauvegarde(r);
}
