/*
 * Applies a model score's settings to the scores listed in the jukebox. The dialog loop collects
 * the model and the ticks, then ExecuteLotJukebox loads each entry as a temporary document, copies
 * the ticked groups into it, saves, exports or prints it as asked, and closes it. The ticks are
 * indexed by dialog item number throughout, so renumbering an item means changing the loop, the OK
 * test and the copying together. The model stays open for the whole run and is closed by
 * TraitementParLotJuke.
 */
#include "jukebox/TraitementLotJukebox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Impression.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/OSTTEXT.h"
#include "formats/export/ExportGraphique.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/PortJukebox.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

std::string NomDocumentLot(const DocumentPartition* doc) {
  const char* nom = doc->path;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  return nom;
}

// The name replaces the first "%s" as plain text; a format without one is shown unchanged.
void AvertitLot(const char* format, const DocumentPartition* doc) {
  const std::string nom = NomDocumentLot(doc);
  std::string texte = format;
  const size_t p = texte.find("%s");
  if (p != std::string::npos) texte.replace(p, 2, nom);
  Avertissement(nullptr, 0, texte.c_str());
}

// Slots in the staff array can be null, so the first one in use need not be slot 0. Null comes
// back for a missing document, score or staff alike.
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
  // The loader wants a jukebox entry, so one is built here outside the list: "/a/b/c.mus" becomes
  // folder "/a/b" and file "c.mus". A path without a slash is refused. The caller has to close the
  // document it gets.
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
  // Of the three outputs, print alone is refused; print together with save or export is accepted,
  // and so is none of the three.
  return model && (o.groups[21] || o.groups[22] || !o.groups[23]);
}

namespace {

// The staff's first free text, null when it has none.
const BlocTexte* PremierTexteLibre(PorteeHandle staff) {
  for (int16_t n = 0; n < NbBlocsTexte(staff); ++n) {
    const BlocTexte* b = GetBlocTexte(staff, n);
    if (b != nullptr && b->type == BlocTexteLibre) return b;
  }
  return nullptr;
}

// Font, size and face of the model's first free text into every free text of the target;
// each text keeps its colour, spacing and transparency (face bit 7).
void CopieStyleTextesLibres(PorteeHandle source, const PartitionRecord& p) {
  const BlocTexte* modele = PremierTexteLibre(source);
  if (modele == nullptr) return;
  // Taken by value, so the loop no longer depends on the model's text block.
  const TextStyleRecord style = modele->style;
  for (int16_t i = 0; p.staves != nullptr && i < p.staffCount; ++i) {
    PorteeHandle s = p.staves[i];
    if (s == nullptr) continue;
    // Only staves that hold at least one free text are marked as modified.
    bool change = false;
    for (int16_t n = 0; n < NbBlocsTexte(s); ++n) {
      BlocTexte* b = GetBlocTexte(s, n);
      if (b == nullptr || b->type != BlocTexteLibre) continue;
      b->style.font = style.font;
      b->style.size = style.size;
      // The low seven bits come from the model and bit 7 from the target: a model face of 0x83
      // over a target face of 0x04 gives 0x03, and over 0x84 gives 0x83.
      b->style.face = static_cast<uint8_t>((style.face & 0x7F) | (b->style.face & 0x80));
      change = true;
    }
    if (change) MarquePorteeModifiee(s);
  }
}

}  // namespace

// Works on the current score of each document only. A model without a staff in use leaves the
// target untouched, and so does a kind other than 0, 1 or 2.
void CopieReglagesPortees(DocumentPartition* model, DocumentPartition* target, int16_t kind) {
  PorteeHandle source = PremierePorteeUtilisee(model);
  if (source == nullptr || target == nullptr || target->currentScore == nullptr) return;
  const PartitionRecord& p = **target->currentScore;
  if (kind == 0) {
    CopieStyleTextesLibres(source, p);
    return;
  }
  if (kind != 1 && kind != 2) return;
  // Kinds 1 and 2 sit at indexes 0 and 1 of lignesTexte, hence the kind - 1;
  // ReconstruitLigneParoles takes the kind itself.
  const StyleTexte style = (*source)->lignesTexte[kind - 1].style;
  for (int16_t i = 0; p.staves != nullptr && i < p.staffCount; ++i) {
    PorteeHandle s = p.staves[i];
    if (s == nullptr) continue;
    (*s)->lignesTexte[kind - 1].style = style;
    // The line is rebuilt after its style is set, so that it is laid out with the new one.
    ReconstruitLigneParoles(s, kind);
  }
}

namespace {

// The mix of the model's first instrument in use into every instrument in use of each score.
void CopieMixageLot(DocumentPartition* model, DocumentPartition* target) {
  // The model side reads the current score only, whereas the target side goes through all the
  // document's scores.
  if (model->currentScore == nullptr) return;
  const PartitionRecord& pm = **model->currentScore;
  const InstrumentRecord* source = nullptr;
  for (int16_t i = 0; pm.instruments != nullptr && i < pm.instrumentCount && source == nullptr; ++i)
    if (pm.instruments[i].enService) source = &pm.instruments[i];
  if (source == nullptr) return;
  // A copy of the whole record, of which only the four mixer values and their Is flags are used;
  // the target's other instrument fields stay as they were.
  const InstrumentRecord m = *source;
  for (int16_t k = 0; target->scores != nullptr && k < target->scoreCount; ++k) {
    PartitionHandle score = target->scores[k];
    if (score == nullptr) continue;
    PartitionRecord& p = **score;
    for (int16_t i = 0; p.instruments != nullptr && i < p.instrumentCount; ++i) {
      InstrumentRecord& in = p.instruments[i];
      if (!in.enService) continue;
      in.IsVolume = m.IsVolume, in.IsPanning = m.IsPanning, in.IsReverberation = m.IsReverberation;
      in.IsChorus = m.IsChorus;
      in.Volume = m.Volume, in.Panning = m.Panning, in.Reverberation = m.Reverberation, in.Chorus = m.Chorus;
    }
    // Set for each score present, even one where no instrument was in use.
    p.mixerChanged = 1;
  }
}

// The name styles and print mode of the model's first standard staff into every staff.
void CopieNomsPorteesLot(DocumentPartition* model, DocumentPartition* target) {
  if (model->currentScore == nullptr || target->currentScore == nullptr) return;
  const PartitionRecord& pm = **model->currentScore;
  PorteeHandle source = nullptr;
  // The loop stops at the first match because its condition also tests source. Staves of another
  // kind are passed over as a source, yet they still receive the settings below.
  for (int16_t i = 0; pm.staves != nullptr && i < pm.staffCount && source == nullptr; ++i)
    if (pm.staves[i] != nullptr && (*pm.staves[i])->kind == TypePorteeNotation) source = pm.staves[i];
  if (source == nullptr) return;
  const ReglagesFichierPortee m = (*source)->fichier;
  const PartitionRecord& p = **target->currentScore;
  for (int16_t i = 0; p.staves != nullptr && i < p.staffCount; ++i) {
    PorteeHandle s = p.staves[i];
    if (s == nullptr) continue;
    ReglagesFichierPortee& f = (*s)->fichier;
    // Styles, print mode and alignment only: the staff names themselves are not copied.
    f.titleStyle = m.titleStyle;
    f.shortTitleStyle = m.shortTitleStyle;
    f.TitlePrintMode = m.TitlePrintMode;
    f.TitleAlignment = m.TitleAlignment;
  }
}

// A page setup's margins and the spacing of its systems.
void CopieMargesLot(ReglagesPageDocument& t, const ReglagesPageDocument& m) {
  t.FirstGroupOffset = m.FirstGroupOffset;
  t.DistanceBetweenGroup = m.DistanceBetweenGroup;
  t.LeftMargin = m.LeftMargin, t.TopMargin = m.TopMargin, t.RightMargin = m.RightMargin;
  t.BottomMargin = m.BottomMargin;
}

// Groups 16 and 17 each carry the margins of one page setup, 0 and 1, while group 15 carries the
// header and footer positions of every setup. Any of the three can be ticked without the others.
void CopiePagesLot(DocumentPartition* model, DocumentPartition* target, const OptionsLotJukebox& o) {
  if (!o.groups[15] && !o.groups[16] && !o.groups[17]) return;
  ReglagesPageDocument* m = GetReglagesPageDocument(model);
  ReglagesPageDocument* t = GetReglagesPageDocument(target);
  if (m == nullptr || t == nullptr) return;
  if (o.groups[15])
    for (int i = 0; i < kNbReglagesPage; ++i) {
      t[i].TopPageHeader = m[i].TopPageHeader;
      t[i].BottomPageHeader = m[i].BottomPageHeader;
    }
  if (o.groups[16]) CopieMargesLot(t[0], m[0]);
  if (o.groups[17]) CopieMargesLot(t[1], m[1]);
}

}  // namespace

// Model and target must be two different documents, because group 20 frees the target's graphic
// objects before it copies the model's.
void CopieGroupesLotJukebox(DocumentPartition* model, DocumentPartition* target, const OptionsLotJukebox& o) {
  if (model == nullptr || target == nullptr) return;
  TitreDocument* m = model->fichier.titles;
  TitreDocument* t = target->fichier.titles;
  // Text and style are separate groups, so a score can take the look of a title and keep its own
  // words. For title 0 only the style can be copied; its text always stays the score's own.
  if (o.groups[5]) t[0].style = m[0].style;
  if (o.groups[6]) t[1].style = m[1].style;
  // Copies the whole fixed-size array, so text has to remain an array: with a pointer, sizeof
  // would cover only the pointer.
  if (o.groups[7]) std::memcpy(t[1].text, m[1].text, sizeof t[1].text);
  if (o.groups[8]) CopieMixageLot(model, target);
  if (o.groups[9]) CopieReglagesPortees(model, target, 0);
  if (o.groups[10]) CopieReglagesPortees(model, target, 1);
  if (o.groups[11]) CopieReglagesPortees(model, target, 2);
  if (o.groups[12]) std::memcpy(t[2].text, m[2].text, sizeof t[2].text);
  if (o.groups[13]) t[2].style = m[2].style;
  if (o.groups[14]) CopieNomsPorteesLot(model, target);
  CopiePagesLot(model, target, o);
  // The document's own paper, which the graphic export draws its pages on.
  if (o.groups[18]) {
    target->fichier.PaperMode = model->fichier.PaperMode;
    target->fichier.paper[0] = model->fichier.paper[0];
    target->fichier.paper[1] = model->fichier.paper[1];
  }
  if (o.groups[19] && model->currentScore != nullptr && target->currentScore != nullptr)
    (*target->currentScore)->graphicSetup = (*model->currentScore)->graphicSetup;
  // The pages' graphic objects: the target's replaced by a copy of the model's.
  if (o.groups[20] && model->currentScore != nullptr && target->currentScore != nullptr) {
    // Freed first, as the assignment below overwrites the only reference used here. The copy gives
    // the target its own objects, so closing it after its turn does not take the model's with it.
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
  // The last dot counts as an extension only when it comes after the last slash. "/x/valse.mus" is
  // cut to "/x/valse", but "/a.b/valse" is left whole, since its dot belongs to a folder.
  const size_t barre = chemin.find_last_of('/'), point = chemin.find_last_of('.');
  if (point != std::string::npos && (barre == std::string::npos || point > barre)) chemin.resize(point);
  chemin += std::string(".") + ExtensionExport(r.dernierType);
  // Uses >= to keep room for the terminating null. A path that is too long exports nothing, and
  // one that passes cannot be cut short by the snprintf below.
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
    // An entry whose file is not found, or does not load, is skipped without ending the run. Both
    // exits come before a document is open, so nothing is left to close.
    if (e == nullptr || !TrouveFichierEntree(e, list)) continue;
    DocumentPartition* doc = ChargePartitionEntree(e, true);
    if (doc == nullptr) continue;
    // Must come before the three outputs, which all work from this document in memory: an export
    // or print shows the model's settings even if the score is not saved.
    CopieGroupesLotJukebox(model, doc, o);
    if (o.groups[22]) {
      // Each output has its own protection test, so a score that may not be saved can still be
      // exported or printed in the same turn.
      if (IsSauvegardeProtegee(doc, false)) {
        AvertitLot("Can't save the file '%s' because it is password protected", doc);
      } else {
        char chemin[782] = "";
        // The type follows the extension of the score's own path, so the file keeps its format.
        // Only a save that reports success is counted.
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
    // Closed before the next entry is loaded, so only the model and one score are held by this run
    // at a time.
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
    // Worked out again on each turn, because both a tick and a change of model can alter the
    // answer.
    ActiveItem(d, 1, OKPermisLotJukebox(modele != nullptr, o) ? 1 : 0);
    item = DialogueModal(d);
    // OK is tested again here, so an item 1 returned while it is not permitted keeps the dialog
    // open. Leaving by 0, a negative item or 2 skips the processing.
    if (item <= 0 || item == 2 || (item == 1 && OKPermisLotJukebox(modele != nullptr, o))) break;
    if (item == 3) {
      char chemin[1024] = "";
      // Giving up the file choice keeps the model already loaded.
      if (!DemandeFichierJukebox(GetChaineJukebox(33), "mus,vor,mu3,mid,xml,abc", chemin, sizeof chemin)) continue;
      // The previous model is closed before its pointer is overwritten. If the new file then fails
      // to load, there is no model left and OK is disabled on the next turn.
      if (modele != nullptr) FermePartitionTemporaire(modele);
      modele = ChargeModeleLot(chemin);
      // The temporary string lives until the end of this full statement, so the pointer from
      // c_str() is valid during the call only.
      SetTexteItem(d, 4, modele != nullptr ? NomDocumentLot(modele).c_str() : "[????]");
    } else if (item >= 5 && item <= 23) {
      // Items 5 to 23 index groups directly, which is why the array has 24 places and its first
      // five stay unused.
      o.groups[item] = InverseValItem(d, item) != 0;
    }
  }
  // The dialog goes away before the run starts; the ticks and the model are locals and outlive it.
  FermeDialog(d);
  // Item 1 can only get here with a model loaded, as the loop lets it out on no other terms.
  if (item == 1 && GetListeJukebox()->count > 0) ExecuteLotJukebox(modele, o);
  // Reached after a cancel as well as after a run, so the model is released either way.
  if (modele != nullptr) FermePartitionTemporaire(modele);
  // The scores loaded, exported and printed meanwhile drew over the window: all of it again.
  if (DialogPtr j = GetFenetreJukebox()) {
    // InvalRect acts on the current port, so the jukebox window's port has to be set first.
    PortDialogueJukebox port(j);
    InvalRect(&j->window.port.portRect);
  }
}
