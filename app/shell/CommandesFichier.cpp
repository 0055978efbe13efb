#include "app/shell/CommandesFichier.h"

#include "app/prefs/ChoixModeles.h"
#include "script/tools/ScriptWindows.h"
#include "app/shell/DispositionFenetres.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/palettes/PaletteDurees.h"
#include "app/shell/Alertes.h"
#include "app/shell/Commandes.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/Demarrage.h"
#include "app/shell/Evenements.h"
#include "app/shell/EvenementsHautNiveau.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "app/shell/Sortie.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/editing/Panes.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/Chargement.h"
#include "engine/files/FenetresAutoload.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/tablature/MotifsRythme.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "jukebox/AlbumDat.h"
#include "jukebox/DescriptionAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "script/SymbolesScript.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/sound/IxelBeep.h"
#include "workspace/Workspace.h"

namespace {

constexpr uint32_t kOptionsEdition = static_cast<uint32_t>(-0x40009);
constexpr int16_t kAlerteDossierDisparu = 280;

// The root document of a score window: the first pane of its group.
DocumentPartition* DocumentRacine(WindowPtr window) {
  DocumentPartition* doc = DocumentDeFenetre(window);
  if (doc != nullptr && doc->groupHead != nullptr) doc = doc->groupHead;
  return doc;
}

// The end of an edit: scroll ranges, redraw, the document marked changed.
void FinEdition(DocumentPartition* doc) {
  AjusteDefilementPartition(doc);
  RecalculeDocument(doc);
  RedessineVues(doc);
  ActiveDocument(doc, nullptr);
}

// The single symbol at a selection of one or two ticks is deleted; the insertion point that
// remains is one tick long.
void EffaceCommande(PartitionHandle score) {
  PartitionRecord* p = *score;
  if (p->objectSelection || !p->selectionShown || p->selectionEnd - p->selectionStart > 2) {
    EffaceSelection(score, 0);
    return;
  }
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  DebutBlocageMaj(score);
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    PorteeHandle staff = k >= 0 && k < (*score)->staffCount ? (*score)->staves[k] : nullptr;
    if (staff == nullptr || !IsPorteeAffichee(score, static_cast<int16_t>(k))) continue;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const int32_t debut = GetDebutEvenement(staff, i);
      if (debut > s.debut) break;
      if (debut == s.debut) {
        MarqueSymboleASupprimer(staff, i);
        break;
      }
    }
  }
  SupprimeSymbolesMarquesPartition(score);
  FinBlocageMaj(score);
  (*score)->selectionEnd = (*score)->selectionStart + 1;
}

// The folder of a recent entry made current: by its path (volume and folder ids name no
// folder on this platform).
bool VaDossierRecent(const char* folder) { return folder[0] != 0 && ChangeToFolderPath(folder); }

}  // namespace

bool QuitRequest() {
  StoppeLecture(1, 0);
  // A modal dialog or a nested editing window holds the program while the File menu is off.
  MenuRef fichier = GetMenuHandle(kMenuFile);
  if (fichier != nullptr && !IsMenuItemEnabled(fichier, 0)) return false;
  // So does the pattern window, which shows the menus: it is closed with its own buttons first.
  if (EditionMotifRythmeOuverte()) {
    SysBeep(1);
    return false;
  }
  if (!IsKioskModeOn()) SaveAutoloadWindows();
  if (!FermeToutesFenetres()) return false;
  VaDossierDepart();
  return true;
}

bool ActiveDocumentDeChemin(const char* path) {
  if (path == nullptr || path[0] == 0) return false;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    DocumentPartition* doc = DocumentDeFenetre(w);
    if (doc == nullptr || !w->visible || strcasecmp(doc->path, path) != 0) continue;
    SelectFenetreEtPalettes(w);
    return true;
  }
  return false;
}

bool OuvreFichierNouvelleFenetre(const char* path) {
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) {
    EcritJournal("Impossible de creer un nouveau document");
    return false;
  }
  if (!OuvreDocumentFichier(doc, path)) {
    DemandeFermeture(doc);
    return false;
  }
  MarqueDocumentSauve(doc);
  return true;
}

bool SauveDocumentCommande(DocumentPartition* doc, bool saveAs) {
  if (doc == nullptr) return false;
  if (!SauveDocument(doc, saveAs, true, 1, nullptr, true, true, nullptr, true)) return false;
  MarqueDocumentSauve(doc);
  ConstruitTitreDocument(doc);
  return true;
}

void OuvreDocumentCommande() {
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) {
    EcritJournal("Impossible de creer un nouveau document");
    MetAJourMenus();
    return;
  }
  char nom[kIxelPathBufferSize] = "";
  if (AskScoreFileName(nom, sizeof nom, FourCC("DREL"))) {
    char dossier[kIxelPathBufferSize] = "";
    GetCurrentFolderPath(dossier);
    const size_t n = std::strlen(dossier);
    const std::string chemin = std::string(dossier) + (n > 0 && dossier[n - 1] != '/' ? "/" : "") + nom;
    // A file already open comes to the front in its own window; a script opens in its editor.
    if (HasExtension(nom, "vos")) {
      FermeDocument(doc);
      OpenScriptEditorWindow(chemin.c_str(), kScriptWindowEditor, true);
    } else if (HasExtension(nom, "vxa")) {
      FermeDocument(doc);
      OpenProjectArchive(chemin.c_str());
    } else if (HasExtension(nom, "box")) {
      FermeDocument(doc);
      DoOuvreJukeBox(chemin.c_str(), false);
    } else if (HasExtension(nom, "voc") || HasExtension(nom, "vof")) {
      FermeDocument(doc);
      OpenScriptEditorWindow(chemin.c_str(), kScriptWindowInterface, true);
    } else if (ActiveDocumentDeChemin(chemin.c_str()))
      FermeDocument(doc);
    else if (OuvreDocumentFichier(doc, chemin.c_str()))
      MarqueDocumentSauve(doc);
    else
      DemandeFermeture(doc);
    VaDossierDepart();
  } else {
    FermeDocument(doc);
  }
  MetAJourMenus();
}

DocumentPartition* NouveauDocumentDepuisModele() {
  char chemin[1024] = "";
  if (!DialogueNouveauModele(chemin, true)) return nullptr;
  DocumentPartition* nouveau = CreeFenetreDocument(0);
  if (nouveau == nullptr) return nullptr;
  // Staves edited in the chooser replace the model's: the window is fitted to them.
  const bool portees = GetReglagesNouveauModele().portees != nullptr;
  if (!ChargeModele(nouveau, chemin, false, kModeleReglagesChoisis)) {
    OublieReglagesModele();
    FermeDocument(nouveau);
    return nullptr;
  }
  if (portees) AjusteFenetreAuContenu(nouveau);
  AfficheDocumentModele(nouveau, true);
  return nouveau;
}

bool NouveauDocumentModele() { return NouveauDocumentDepuisModele() != nullptr; }

// New: the model chooser, then a new score from the chosen model.
void CommandeNouveauDocument(const ContexteCommande&) {
  NouveauDocumentModele();
  MetAJourMenus();
}

void CommandeOuvreDocument(const ContexteCommande&) { OuvreDocumentCommande(); }

void CommandeFermeDocument(const ContexteCommande& c) {
  if (IsFenetreJukebox(c.front)) FermeJukeBox();
  else if (DocumentPartition* doc = GetDocumentOfWindow(c.front)) DemandeFermeture(doc);
  MetAJourMenus();
}

void CommandeSauveDocument(const ContexteCommande& c) {
  if (IsFenetreJukebox(c.front)) SauveListeJukebox(c.choix == kCmdFileSaveAs);
  else if (DocumentPartition* doc = GetDocumentOfWindow(c.front)) SauveDocumentCommande(doc, c.choix == kCmdFileSaveAs);
  MetAJourMenus();
}

void CommandeMenuFichier(WindowPtr front, int16_t item) {
  LanceCommande(front, GetDocumentOfWindow(front), ItemMenu{kMenuFile, item});
}

void CadreEdition(const ContexteCommande& c, ExecuteurCommande execute) {
  if (c.choix == kCmdEditRepeat) {
    execute(c);
    return;
  }
  // Cut empties the clipboard first; when it cannot, nothing else happens.
  if (c.choix == kCmdEditCut && ZeroScrap() != noErr) return;
  DocumentPartition* doc = DocumentRacine(c.front);
  if (doc == nullptr) return;
  PortRecord* saved = CurrentPort();
  if (doc->window != nullptr) SetPort(&doc->window->window.port);
  if (doc->currentScore != nullptr) {
    ContexteCommande d = c;
    d.doc = doc;
    execute(d);
  }
  SetPort(saved);
  MetAJourPalettes();
}

void CommandeRepete(const ContexteCommande&) { RepeteDerniereCommande(); }

void CommandeAnnule(const ContexteCommande& c) {
  char texte[256] = "";
  if (!GetUndoMenuText(c.doc, texte)) return;
  KillScriptOnScoreChange();
  UndoLastStep(c.doc, 1);
  ScoreRebuiltForScripts(c.doc);
}

void CommandeRetablit(const ContexteCommande& c) {
  KillScriptOnScoreChange();
  RedoNextStep(c.doc);
  ScoreRebuiltForScripts(c.doc);
}

void CommandeSelectionneTout(const ContexteCommande& c) {
  SelectionneToutePartition(c.doc);
  RedessineVues(c.doc);
}

void CommandeProprietesSymbole(const ContexteCommande&) {
  ExecuteItemMenu(kCmdNotesSymbolProperties);
}

// The tick where a staff's content ends.
int32_t FinContenuPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->eventCount <= 0) return 0;
  const int32_t i = (*staff)->eventCount - 1;
  return GetDebutEvenement(staff, i) + reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].duration;
}

// A cut or a paste over a range of time changes nothing before the range: the layout is made
// again from there, to the end unless every staff ends where it did (nothing after the range
// moved). Symbols selected one by one may lie anywhere.
// The undo step the command recorded, when it did, is undone from the same tick.
struct EditionPlage {
  RafraichissementsLimites limites;
  DocumentPartition* doc;
  bool etape;
  PartitionHandle score;
  bool plage;
  int32_t debut, fin;
  int16_t mesures;
  std::vector<int32_t> fins;
  CalculsEnAttente avant;
  EditionPlage(DocumentPartition* d, bool etapeEnregistree)
      : limites(d->currentScore), doc(d), etape(etapeEnregistree), score(d->currentScore), plage(!EstSelectionEvenements(score)), debut((*score)->selectionStart), fin((*score)->selectionEnd),
        mesures((*score)->measureCount), avant(CalculsAvantEdition(score)) {
    for (int16_t k = 0; k < (*score)->staffCount; ++k) fins.push_back(FinContenuPortee((*score)->staves[k]));
  }
  void Fin() const {
    if (!plage) return;
    const PartitionRecord* p = *score;
    bool memes = p->measureCount == mesures && p->staffCount == static_cast<int16_t>(fins.size());
    for (int16_t k = 0; memes && k < p->staffCount; ++k) memes = FinContenuPortee(p->staves[k]) == fins[k];
    const int32_t premier = std::min(debut, p->selectionStart) - 2;
    LimiteCalculs(score, avant, premier, memes ? std::max(fin, p->selectionEnd) + 1 : INT32_MAX);
    if (etape) LimiteDerniereEtape(doc, premier);
  }
};

void CommandeCoupe(const ContexteCommande& c) {
  PartitionHandle score = c.doc->currentScore;
  const bool etape = RememberUndoStep(c.doc, kOptionsEdition, 4, 0);
  const EditionPlage edition(c.doc, etape);
  DebutBlocageMaj(score);
  // The description is of the selection before its symbols go.
  DescriptionAlbu album{};
  const bool decrit = DecritSelectionAlbu(c.doc, &album);
  CoupeSelection(score);
  if (decrit) PoseDescriptionAlbu(album);
  FinBlocageMaj(score);
  edition.Fin();
  FinEdition(c.doc);
}

void CommandeCopie(const ContexteCommande& c) {
  CopieSelectionPressePapiers(c.doc->currentScore);
  EcritAlbuPressePapiers(c.doc);
}

void CommandeColle(const ContexteCommande& c) {
  PartitionHandle score = c.doc->currentScore;
  const bool etape = RememberUndoStep(c.doc, kOptionsEdition, 5, 0);
  DebutBlocageMaj(score);
  CaleSelectionSurEvenement(score);
  const EditionPlage edition(c.doc, etape);
  EffaceSelection(score, 1);
  CollePressePapiers(score);
  FinBlocageMaj(score);
  edition.Fin();
  FinEdition(c.doc);
}

void CommandeCollageSpecial(const ContexteCommande& c) {
  PartitionHandle score = c.doc->currentScore;
  const bool etape = RememberUndoStep(c.doc, kOptionsEdition, 35, 0);
  DebutBlocageMaj(score);
  CaleSelectionSurEvenement(score);
  const EditionPlage edition(c.doc, etape);
  AjoutePressePapiers(score);
  FinBlocageMaj(score);
  InvalideCalculsPartition(score, 1);
  edition.Fin();
  FinEdition(c.doc);
}

void CommandeEfface(const ContexteCommande& c) {
  const bool etape = RememberUndoStep(c.doc, kOptionsEdition, 6, 0);
  CaleSelectionSurEvenement(c.doc->currentScore);
  const EditionPlage edition(c.doc, etape);
  EffaceCommande(c.doc->currentScore);
  edition.Fin();
  FinEdition(c.doc);
}

void CommandeMenuEdition(WindowPtr front, int16_t item) {
  LanceCommande(front, DocumentRacine(front), ItemMenu{kMenuEdit, item});
}

void MetAJourMenuRecents() { RemplitMenuRecents(kCleRecents, GetMenuHandle(kMenuFichiersRecents)); }

void OuvreFichierRecent(int16_t item) {
  MenuRef menu = GetMenuHandle(kMenuFichiersRecents);
  const int16_t count = menu != nullptr ? CountMenuItems(menu) : 0;
  if (menu != nullptr && item == count) {
    VideRecents(kCleRecents);
    MetAJourMenuRecents();
    MetAJourMenus();
    return;
  }
  char nom[kTailleCheminRecent], dossier[kTailleCheminRecent];
  if (item < 1 || !GetRecent(kCleRecents, item - 1, nom, nullptr, nullptr, dossier)) return;
  PushPath("OuvreFichierRecent");
  if (!VaDossierRecent(dossier)) {
    PopPath("OuvreFichierRecent");
    AlerteRessource(kAlerteDossierDisparu);
    RetireRecent(kCleRecents, nom);
    MetAJourMenuRecents();
    MetAJourMenus();
    return;
  }
  const std::string chemin = std::string(dossier) + nom;
  PopPath("OuvreFichierRecent");
  // Departs from running a script file at once: scripts, script interfaces and archives wait
  // for their subsystems and are refused with a message, so no code a file holds runs without
  // the user asking. A jukebox list opens in the jukebox.
  if (HasExtension(nom, "vos")) {
    OpenScriptEditorWindow(chemin.c_str(), kScriptWindowEditor, true);
  } else if (HasExtension(nom, "vxa")) {
    OpenProjectArchive(chemin.c_str());
  } else if (HasExtension(nom, "box")) {
    DoOuvreJukeBox(chemin.c_str(), false);
  } else if (HasExtension(nom, "voc") || HasExtension(nom, "vof")) {
    OpenScriptEditorWindow(chemin.c_str(), kScriptWindowInterface, true);
  } else if (EstGenreRefuse(nom)) {
    RefuseFichier(chemin.c_str());
  } else if (!ActiveDocumentDeChemin(chemin.c_str())) {
    // The load takes an entry that fails to open off the list.
    OuvreFichierNouvelleFenetre(chemin.c_str());
  }
  VaDossierDepart();
  MetAJourMenuRecents();
  MetAJourMenus();
}

void ZoomPageDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore)) return;
  if (doc->fileKind != kFichierPartition) {
    AjusteZoomFenetre(doc, true, 80, 150);
  } else if (ReglagesGeneraux().ForcerEchelleModePage == 1) {
    AjusteZoomFenetre(doc, true, 80, 150);
  } else if (ReglagesGeneraux().ForcerEchelleModePage == 2) {
    AjusteZoomFenetre(doc, false, 80, 3000);
  }
}

void InstalleRappelsCommandesFichier() {
  RappelsFichiers r = Rappels();
  r.fichierRecent = [](const char* path, bool add) {
    if (add) {
      if (GetMemoriseDocumentsRecents()) AjouteCheminRecent(path);
    } else {
      RetireCheminRecent(path);
    }
  };
  r.finaliseOuverture = [](DocumentPartition* doc, bool autoSize) {
    // The window takes the size of its content; a place stored in the file keeps its corner,
    // a window without one opens beside the window it would lie exactly over.
    const bool placee = PrendPlaceDuFichier(doc);
    if (autoSize) {
      if (placee)
        AjusteTailleFenetreAuContenu(doc);
      else
        AjusteFenetreAuContenu(doc);
    }
    if (!placee) DecaleNouvelleFenetre(doc);
    AfficheNouveauDocument(doc);
    ZoomPageDocument(doc);
    MetAJourMenus();
  };
  r.descriptionModele = DialogueDescriptionModele;
  InstalleRappelsFichiers(r);
}
