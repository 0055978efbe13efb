// The SVG writer installed as the engine's page writer.
#include "engine/files/PagesSVG.h"
#include "engine/paths/Dossiers.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

void Commence(Handle result) { IxelSVGBeginDocument(result); }

void Place(Handle, Handle picture, const Rect* where) {
  IxelSVGAddPage(picture, where->left, where->top, where->right, where->bottom);
}

void Termine(Handle, const Rect*) { IxelSVGEndDocument(); }

// The hook returns nothing, so the bool result stops here.
void Polices() { ChargePolicesSVGInstallation(); }

}  // namespace

bool ChargePolicesSVGInstallation() {
  PushPath("svg fonts");
  const bool ok = VaDossierFonts() == noErr;
  // ChargeFichiersSVG reads the current folder, so it runs only after VaDossierFonts has answered
  // noErr and before PopPath. PopPath runs on failure too, to match the PushPath above.
  if (ok) ChargeFichiersSVG();
  PopPath("svg fonts");
  return ok;
}

void InstalleDocumentSVG() {
  EcrivainSVG e{};
  e.commence = Commence;
  e.place = Place;
  e.termine = Termine;
  e.chargePolices = Polices;
  InstalleEcrivainSVG(e);
}
