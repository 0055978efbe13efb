/*
 * Holds the services a kind of tablature can share: line colours, text and bar painting, a file of
 * default settings, a dialog opener and the redraw of one event. The defaults file is a version
 * word followed by a body; the writer puts the word and leaves the body to its callback, while the
 * reader checks both before it touches the record. Reader and writer each switch the current path
 * and stream versions, then put them back before returning.
 */
#include "engine/tablature/GenreTablature.h"

#include <cstdio>
#include <cstring>

#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelWindows.h"

// The colour is chosen in order: the tablature's own if enabled, then the staff's, then black. It
// changes the port's foreground colour and leaves restoring it to the caller.
void CouleurLignesTablature(PorteeHandle staff, TablatureRecord** r) {
  const CouleurOptionPortee& c = (*r)->affichage.lineColor;
  if (c.enabled) {
    RGBForeColor(&c.color);
    return;
  }
  const CouleurOptionPortee& s = (*staff)->fichier.LineColor;
  if (s.enabled) RGBForeColor(&s.color);
  else ForeColor(kBlackColor);
}

void TexteTablature(float x, float y, const char* text) {
  IxelMoveToF(x, y);
  IxelDrawText(text, 0, static_cast<int16_t>(std::strlen(text)));
}

// x is the left edge, so x = 100 and w = 2 fill 100 to 102. A null couleur means the line colour,
// and the previous foreground colour is put back.
void PeintBarreTablature(PorteeHandle staff, TablatureRecord** r, const RGBColor* couleur, float x, float haut, float bas,
                         float w) {
  RGBColor avant{};
  GetForeColor(&avant);
  if (couleur != nullptr) RGBForeColor(couleur);
  else CouleurLignesTablature(staff, r);
  const RectF l{x, haut, x + w, bas};
  IxelPaintRectF(&l);
  RGBForeColor(&avant);
}

// Accepts kinds from premier up to but not including fin: 3 and 5 admit 3 and 4. A negative fin
// removes the upper limit. On failure the record is unchanged.
bool LitDefautsGenreTablature(TablatureRecord** record, const char* fichier, const char* chemin, int32_t partKind,
                              int32_t premier, int32_t fin) {
  if (record == nullptr || *record == nullptr) return false;
  PushPath(chemin);
  CorpsTablature corps;
  InitCorpsTablature(&corps);
  bool ok = false;
  if (VaDossierUtilisateur() == noErr) {
    const bool avantEndommage = EstLectureEndommagee();
    // The damage flag is cleared so that the test below reflects this file alone; the earlier
    // value returns afterwards.
    SetLectureEndommagee(false);
    const int32_t versionAvant = GetReadVersion();
    ok = LitFichierAPart(fichier, [&corps, premier, fin]() {
      const int32_t version = static_cast<uint16_t>(ReadShort());
      if (EstLectureCourte() || version < 1872 || version > kVersionCourante) return false;
      SetReadVersion(version);
      const int16_t presence = ReadPartieTablature(&corps);
      return presence == 1 && !EstLectureCourte() && !EstLectureEndommagee() && !GetErreurFlux() &&
             corps.kind >= premier && (fin < 0 || corps.kind < fin);
    });
    SetReadVersion(versionAvant);
    SetLectureEndommagee(avantEndommage);
  }
  PopPath(chemin);
  if (!ok) return false;
  const int16_t extra = (*record)->extraSpace;
  TablatureRecord neuf = **record;
  neuf.partKind = partKind;
  CorpsTablatureVersPartie(&corps, &neuf);
  // Set again so that the caller's kind wins over whatever the conversion wrote.
  neuf.partKind = partKind;
  neuf.extraSpace = extra;
  neuf.upToDate = 0;
  **record = neuf;
  return true;
}

bool EcritDefautsGenreTablature(const char* fichier, const char* chemin, const std::function<void()>& ecrit) {
  PushPath(chemin);
  bool ok = false;
  SafeReplace remplace{};
  if (VaDossierUtilisateur() == noErr && BeginSafeReplace(&remplace, fichier)) {
    EtatFlux garde;
    FluxSurFichier(remplace.file, true, &garde);
    const int32_t versionAvant = SetWriteVersion(kVersionCourante);
    WriteShort(static_cast<int16_t>(kVersionCourante));
    ecrit();
    ok = !GetErreurFlux();
    SetWriteVersion(versionAvant);
    RetablitEtatFlux(&garde);
    // FinishSafeReplace stands first so that it runs even after a write error; swapping the
    // operands would skip it.
    ok = FinishSafeReplace(&remplace, ok) && ok;
  }
  PopPath(chemin);
  return ok;
}

DialogPtr OuvreDialogueGenreTablature(int16_t id, PorteeHandle staff, int16_t ok, int16_t annuler) {
  DialogPtr d = OuvreDialog(id);
  if (d == nullptr) return nullptr;
  SetDialogDefaultItem(d, ok);
  SetDialogCancelItem(d, annuler);
  char titre[512] = {};
  GetWTitleText(&d->window, titre);
  const size_t n = std::strlen(titre);
  if ((*staff)->name[0] != 0) {
    // Appends within the space left: a 20-character title leaves 492 of the 512 bytes.
    std::snprintf(titre + n, sizeof titre - n, " : %s", (*staff)->name);
    SetWTitleText(&d->window, titre);
  }
  return d;
}

void DessineTabEvenement(PorteeHandle staff, int32_t n) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || n < 0 || n >= (*staff)->eventCount || (*part)->ops.slots[OpTabDessineEvenement] == nullptr ||
      (*part)->ops.slots[OpTabGeometrie] == nullptr)
    return;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr || doc->window == nullptr) return;
  LongRect figure{};
  // The geometry operation fills figure through the pointer passed as an integer; a zero result or
  // an empty width ends the redraw.
  if ((*part)->ops.slots[OpTabGeometrie](reinterpret_cast<intptr_t>(staff), n, reinterpret_cast<intptr_t>(&figure), 0, 0,
                                         0, 0) == 0 ||
      figure.right <= figure.left)
    return;
  // Room for a circled label and the technique marks above and below it.
  const auto espace = static_cast<int32_t>((*staff)->metriquesVue.echelle);
  const auto tete = static_cast<int32_t>((*staff)->metriquesVue.largeurTete);
  // With echelle 8 and largeurTete 10, a box 100–130 by 50–70 grows to 90–140 by 34–86.
  figure.left -= tete, figure.right += tete, figure.top -= 2 * espace, figure.bottom += 2 * espace;
  Rect fenetre{}, visible{};
  if (GetSymbolRectOnStaff(doc, staff, &figure, &fenetre) && SectRect(&fenetre, &doc->rectVue, &visible))
    InvalideRectDocument(doc, &visible);
}
