#include "jukebox/TraitementLotJukebox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Impression.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "formats/export/ExportGraphique.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"

namespace {

std::string NomDocumentLot(const DocumentPartition* doc) {
  const char* nom = doc->path;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  return nom;
}

void AvertitLot(const char* format, const DocumentPartition* doc) {
  const std::string nom = NomDocumentLot(doc);
  std::string texte = format;
  const size_t p = texte.find("%s");
  if (p != std::string::npos) texte.replace(p, 2, nom);
  Avertissement(nullptr, 0, texte.c_str());
}

PorteeHandle PremierePorteeUtilisee(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  const PartitionRecord& p = **doc->currentScore;
  for (int16_t i = 0; p.staves != nullptr && i < p.staffCount; ++i) {
    if (p.staves[i] != nullptr) return p.staves[i];
  }
  return nullptr;
}

// A hidden document of the model's file, null when it does not load.
DocumentPartition* ChargeModeleLot(const char* path) {
  JukeboxEntry e{};
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return nullptr;
  std::snprintf(e.folder, sizeof e.folder, "%.*s", static_cast<int>(slash - path), path);
  std::snprintf(e.fileName, sizeof e.fileName, "%s", slash + 1);
  e.found = 1;
  return ChargePartitionEntree(&e, true);
}

}  // namespace

bool OKPermisLotJukebox(bool model, const OptionsLotJukebox& o) {
  return model && (o.groups[21] || o.groups[22] || !o.groups[23]);
}

// Least form: kind 0 (the style of the staves' text-line entries) copies nothing.
void CopieReglagesPortees(DocumentPartition* model, DocumentPartition* target, int16_t kind) {
  PorteeHandle source = PremierePorteeUtilisee(model);
  if (source == nullptr || target == nullptr || target->currentScore == nullptr || (kind != 1 && kind != 2)) return;
  const StyleTexte style = (*source)->lignesTexte[kind - 1].style;
  const PartitionRecord& p = **target->currentScore;
  for (int16_t i = 0; p.staves != nullptr && i < p.staffCount; ++i) {
    PorteeHandle s = p.staves[i];
    if (s == nullptr) continue;
    (*s)->lignesTexte[kind - 1].style = style;
    ReconstruitLigneParoles(s, kind);
  }
}

// Least form: the groups of the table of entries, the staff settings, the page text blocks, the
//   two value tables, the graphic-export settings and the setting tables (items 8 and 14 to 19)
//   copy nothing.
void CopieGroupesLotJukebox(DocumentPartition* model, DocumentPartition* target, const OptionsLotJukebox& o) {
  if (model == nullptr || target == nullptr) return;
  TitreDocument* m = model->fichier.titles;
  TitreDocument* t = target->fichier.titles;
  if (o.groups[5]) t[0].style = m[0].style;
  if (o.groups[6]) t[1].style = m[1].style;
  if (o.groups[7]) std::memcpy(t[1].text, m[1].text, sizeof t[1].text);
  if (o.groups[9]) CopieReglagesPortees(model, target, 0);
  if (o.groups[10]) CopieReglagesPortees(model, target, 1);
  if (o.groups[11]) CopieReglagesPortees(model, target, 2);
  if (o.groups[12]) std::memcpy(t[2].text, m[2].text, sizeof t[2].text);
  if (o.groups[13]) t[2].style = m[2].style;
  // The pages' graphic objects: the target's replaced by a copy of the model's.
  if (o.groups[20] && model->currentScore != nullptr && target->currentScore != nullptr) {
    LibereObjetsGraphiques(target->currentScore);
    (*target->currentScore)->graphicObjects = DupliqueObjetsGraphiques(model->currentScore);
  }
}

namespace {

// The score's pages in the session's export kind, size and resolution, beside the score under
// its name with the kind's extension (never over a listed score: the kinds are picture kinds).
void ExporteLot(DocumentPartition* doc) {
  const ReglagesExportGraphique& r = GetReglagesExportGraphique();
  std::string chemin = doc->path;
  const size_t barre = chemin.find_last_of('/'), point = chemin.find_last_of('.');
  if (point != std::string::npos && (barre == std::string::npos || point > barre)) chemin.resize(point);
  chemin += std::string(".") + ExtensionExport(r.dernierType);
  if (chemin.size() >= static_cast<size_t>(kTailleCheminExport)) return;
  char path[kTailleCheminExport];
  std::snprintf(path, sizeof path, "%s", chemin.c_str());
  DoExportGraphiqueCustom(doc, r.dernierType, r.largeur, r.hauteur, r.dpi, path, 1, INT16_MAX, 100, false);
}

}  // namespace

int16_t ExecuteLotJukebox(DocumentPartition* model, const OptionsLotJukebox& o) {
  JukeboxList* list = GetListeJukebox();
  if (model == nullptr) return 0;
  int16_t sauves = 0;
  for (int16_t i = 0; i < list->count; ++i) {
    SelectionneEntreeJukebox(i);
    JukeboxEntry* e = EntreeJukebox(list, i);
    if (e == nullptr || !TrouveFichierEntree(e, list)) continue;
    DocumentPartition* doc = ChargePartitionEntree(e, true);
    if (doc == nullptr) continue;
    CopieGroupesLotJukebox(model, doc, o);
    if (o.groups[22]) {
      if (IsSauvegardeProtegee(doc, false)) {
        AvertitLot("Can't save the file '%s' because it is password protected", doc);
      } else {
        char chemin[782] = "";
        if (SauveDocument(doc, false, true, TypeSelonExtension(doc->path, 1), nullptr, false, false, chemin, false)) ++sauves;
      }
    }
    if (o.groups[21]) {
      if (IsExportGraphiqueProtege(doc, false))
        AvertitLot("Can't export the file '%s' because it is password protected", doc);
      else
        ExporteLot(doc);
    }
    if (o.groups[23]) {
      if (IsImpressionProtegee(doc, false))
        AvertitLot("Can't print the file '%s' because it is password protected", doc);
      else
        ImprimeDocument(doc, ReglagesGeneraux().ModeAppercu != 0, false, 1, false);
    }
    FermePartitionTemporaire(doc);
  }
  return sauves;
}

void TraitementParLotJuke() {
  DialogPtr d = OuvreDialog(kDialogueLotJukebox);
  if (d == nullptr) return;
  OptionsLotJukebox o{};
  DocumentPartition* modele = nullptr;
  int16_t item = 0;
  for (;;) {
    ActiveItem(d, 1, OKPermisLotJukebox(modele != nullptr, o) ? 1 : 0);
    item = DialogueModal(d);
    if (item <= 0 || item == 2 || (item == 1 && OKPermisLotJukebox(modele != nullptr, o))) break;
    if (item == 3) {
      char chemin[1024] = "";
      if (!DemandeFichierJukebox(GetChaineJukebox(33), "mus,vor,mu3,mid,xml,abc", chemin, sizeof chemin)) continue;
      if (modele != nullptr) FermePartitionTemporaire(modele);
      modele = ChargeModeleLot(chemin);
      SetTexteItem(d, 4, modele != nullptr ? NomDocumentLot(modele).c_str() : "[????]");
    } else if (item >= 5 && item <= 23) {
      o.groups[item] = InverseValItem(d, item) != 0;
    }
  }
  FermeDialog(d);
  if (item == 1 && GetListeJukebox()->count > 0) ExecuteLotJukebox(modele, o);
  if (modele != nullptr) FermePartitionTemporaire(modele);
}
