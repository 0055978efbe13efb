#include "app/shell/Commandes.h"
#include "app/shell/InfosDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/palettes/Dock.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/shell/APropos.h"
#include "app/shell/Alertes.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/CommandesPartition.h"
#include "app/shell/CommandesReglages.h"
#include "app/shell/DialogueCouleurs.h"
#include "app/shell/DialogueTitres.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/HistoriqueAnnulation.h"
#include "app/shell/Menus.h"
#include "app/shell/PagesAide.h"
#include "app/shell/Panneaux.h"
#include "app/shell/Reconnaissance.h"
#include "app/shell/RechercheAide.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Editing.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/editing/Panes.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/editing/Transposition.h"
#include "engine/editing/pitch/GestesSymboles.h"
#include "engine/editing/pitch/HauteursSelection.h"
#include "engine/editing/pitch/NotesAjoutees.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/files/ExportWeb.h"
#include "engine/files/FichiersApplication.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/playback/BlocageMaj.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/AjusteMesures.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/InsertionMesures.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "script/MenusScripts.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Undo option masks of the commands (the score-content bits and the document's blocks).
constexpr uint32_t kAnnulNotes = 512;
constexpr uint32_t kAnnulHauteurs = 528;
constexpr uint32_t kAnnulMesures = static_cast<uint32_t>(-0x40009);

struct EtatCommandes {
  DerniereCommande derniere{};
  int32_t executee = 0;  // the last pair run, repeated or not
};
EtatCommandes gCommandes;

DocumentPartition* Racine(DocumentPartition* doc) {
  return doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
}

PartitionHandle Partition(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

void EtapeCommande(DocumentPartition* doc, uint32_t options, int16_t nom) {
  RememberUndoStep(doc, options, nom, 1);
}

// The pitch menu: semitones and octaves of the selected notes.
void CommandeMenuHauteur(DocumentPartition* doc, int16_t item) {
  PartitionHandle score = Partition(doc);
  int16_t demi = 0;
  switch (item) {
    case 1:
    case 2:
      demi = item == 1 ? 1 : -1;
      // Repeated steps of one semitone make one undo step.
      if (GetLastUndoStepKind(doc) != static_cast<uint16_t>(item == 1 ? 7 : 8))
        EtapeCommande(doc, kAnnulHauteurs, item == 1 ? 7 : 8);
      break;
    case 3:
    case 4:
      if (GetLastUndoStepKind(doc) != static_cast<uint16_t>(item == 3 ? 165 : 166))
        EtapeCommande(doc, kAnnulHauteurs, item == 3 ? 165 : 166);
      break;
    case 5:
    case 6:
      demi = item == 5 ? 12 : -12;
      EtapeCommande(doc, kAnnulHauteurs, item == 5 ? 10 : 11);
      break;
    case 8:
      DialogueChoixAccord(doc, -1, -1, ReglagesGeneraux().EchoNotePosee != 0);
      MetAJourPalettes();
      return;
    default:
      CommandeItemScript(129, item);
      return;
  }
  DebutBlocageMaj(score);
  InvalideZonePartition(doc, 1);
  if (item == 3 || item == 4)
    DeplaceSelectionDegres(score, item == 3 ? 1 : -1, 0);
  else
    TransposeSelection(score, demi, 1);
  InvalideZonePartition(doc, 1);
  FinBlocageMaj(score);
  ActiveDocument(doc, nullptr);
}

// Menu 147: item n transposes the whole score by (n + 1) / 2 semitones, up for odd n.
void CommandeMenuTransposition(DocumentPartition* doc, int16_t item) {
  if (item < 1) return;
  const int16_t demi = static_cast<int16_t>(item % 2 == 1 ? (item + 1) / 2 : -(item / 2));
  EtapeCommande(doc, kAnnulMesures, 142);
  DebutBlocageMaj(Partition(doc));
  TransposePartition(doc, demi);
  FinBlocageMaj(Partition(doc));
  InvalideZonePartition(doc, 15);
  ActiveDocument(doc, nullptr);
}

void CommandeMenuNotes(DocumentPartition* doc, int16_t item) {
  switch (item) {
    case 1:
      if (!IsEditionProtegee(doc, true)) DialogueCouleurs(doc);
      return;
    case 3:
    case 4:
      EtapeCommande(doc, kAnnulNotes, 26);
      LigatureAutoSelection(Partition(doc), static_cast<int16_t>(item - 3));
      break;
    case 5:
    case 6:
    case 7: {
      static constexpr int16_t kTypes[3] = {2, 0, 1};
      ChangeTypeHampeSelection(doc, kTypes[item - 5]);
      break;
    }
    default:
      CommandeItemScript(130, item);
      return;
  }
  ActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 1);
  MetAJourPalettes();
}

void CommandeMenuValeurs(DocumentPartition* doc, int16_t item) {
  if (item != 6) {
    CommandeItemScript(132, item);
    return;
  }
  // Notes to rests, with strict measures off meanwhile.
  EtapeCommande(doc, kAnnulNotes, 138);
  const bool strict = SetEditeMesureStrict(false);
  TransformeSelectionEnSilences(Partition(doc));
  SetEditeMesureStrict(strict);
  RecalculeDocument(doc);
  ActiveDocument(doc, nullptr);
}

void CommandeMenuMesures(DocumentPartition* doc, int16_t item) {
  switch (item) {
    case 1: DialogueInsereMesures(doc); return;
    case 3: DialogueFusionMesures(doc); return;
    case 4: DialogueAjusteMesures(doc); return;
    case 5: AllerAMesure(doc); return;
    case 6: AjouteMesureFin(doc); return;
    case 7: {
      PartitionHandle score = Partition(doc);
      CommandeInsereMesures(doc, static_cast<int16_t>(GetMesureAtTemps(score, (*score)->selectionStart + 2)));
      return;
    }
    default: CommandeItemScript(128, item); return;
  }
}

void CommandeMenuOptions(DocumentPartition* doc, int16_t item) {
  switch (item) {
    case 1:
      SetEditeMesureStrict(!EditeMesureStrict());
      break;
    case 2:
      SetEditePositionnementAuto(!EditePositionnementAuto());
      break;
    case 3:
      SetAccrocheAuto(!AccrocheAuto());
      if (doc != nullptr) EffaceEtatSymboles(Partition(doc));
      break;
    case 4:
      SetAjusteCouleAutomatiques(!GetAjusteCouleAutomatiques());
      break;
    case 15:
      if (DocumentPartition* pane = GetDocumentRacine(doc)) SetDefilementLie(pane, pane->defilementLie == 0);
      return;
    default:
      CommandeItemScript(1005, item);
      return;
  }
  WriteSetupTheme();
  MetAJourPalettes();
}

void CommandeMenuCopie(int16_t item) {
  const uint32_t avant = GetModeCopierColler();
  switch (item) {
    case 1:
    case 2:
      SetModeCopierColler(item == 1 ? 1u : 0xffffu);
      if (avant != GetModeCopierColler()) SetModeCopierCollerBak(avant);
      break;
    case 5:
      SetCollerTientCompteDesLois(!CollerTientCompteDesLois());
      break;
    default:
      CommandeItemScript(159, item);
      return;
  }
  WriteSetupTheme();
}

// The export menu: items 1 to 5 and 8 to 14 save under an export kind (0: none without its
// options dialog).
constexpr int32_t kFormatsExport[15] = {0, 26, 28, 2, 0, 22, 0, 0, 4, 5, 6, 7, 8, 9, 10};

void CommandeMenuExport(DocumentPartition* doc, int16_t item) {
  PartitionHandle score = Partition(doc);
  // An unrolled play order this long is refused; the question offers the note properties.
  if (score != nullptr && (*score)->playOrderCount >= 9001) {
    AlerteQuestion(GetChaineMessage(478));
    return;
  }
  if (item >= 1 && item < 15 && kFormatsExport[item] != 0) {
    SauveDocument(doc, true, false, kFormatsExport[item], nullptr, true, true, nullptr, false);
  } else if (item == 6) {
    if (!IsExportProtege(doc, true)) ExporteArchiveWeb(doc, 30);
  } else if (item == 15) {
    SauveDocument(doc, true, false, 31, nullptr, true, true, nullptr, true);
  } else {
    CommandeItemScript(136, item);
  }
}

// Menu 1001: the file commands of several calls go to the file command handler.
void CommandeFichierDocument(WindowPtr front, DocumentPartition* doc, int16_t item) {
  switch (item) {
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
      CommandeMenuFichier(front, item);
      break;
    case 8:
      SupprimeFichierChoisi();
      break;
    case 14:
      LanceReconnaissance();
      MetAJourMenus();
      break;
    case 16:
      if (doc != nullptr && DialogueProtectionDocument(doc)) ActiveDocument(doc, nullptr);
      break;
    case 17:
      if (doc != nullptr && DialogueTitresDocument(doc, true)) ActiveDocument(doc, nullptr);
      break;
    case 21:
      if (doc != nullptr && DialogueMiseEnPageDocument(doc, 0)) RedessineDocument(doc);
      break;
    case 24:
      if (QuitRequest()) std::exit(0);
      break;
    default:
      CommandeItemScript(1001, item);
      break;
  }
}

// Menus whose commands need a document report message 573 without one (print's item 7,
// the shortcut list, does not).
bool DemandeDocument(int16_t menuId, int16_t item) {
  switch (menuId) {
    case 1003:
    case 1004:
    case 1007:
      return true;
    case 135:
      return item != 7;
    default:
      return false;
  }
}

// Menus whose every command works on the front document and does nothing without one.
bool CommandeDeDocument(int16_t menuId) {
  switch (menuId) {
    case 128:
    case 129:
    case 130:
    case 132:
    case 134:
    case 136:
    case 139:
    case 144:
    case 145:
    case 146:
    case 147:
    case 149:
    case 151:
    case 163:
    case 1012:
      return true;
    default:
      return false;
  }
}

void ExecuteCommande(WindowPtr front, DocumentPartition* doc, int16_t menuId, int16_t item) {
  if (menuId == 1010 || (menuId >= 20000 && menuId <= 20099)) {
    CommandeMenuScript(menuId, item);
    return;
  }
  if (doc == nullptr && DemandeDocument(menuId, item)) {
    CollapseStr(573);
    return;
  }
  if (doc == nullptr && CommandeDeDocument(menuId)) return;
  switch (menuId) {
    case 1000:
      if (item == 1) {
        DialogueAPropos();
      } else {
        CommandeItemScript(1000, item);
      }
      return;
    case 1001: CommandeFichierDocument(front, doc, item); return;
    case 1002: CommandeMenuEdition(front, item); return;
    case 1003: CommandeMenuPortees(doc, item); return;
    case 1004: CommandeMenuPartition(doc, item); return;
    case 1005: CommandeMenuOptions(doc, item); return;
    case 1007: CommandeMenuInstruments(doc, item); return;
    case 1006: {
      // The listed windows (no dock: the palettes take the items before 44).
      const int16_t premier = IsDockActive() ? 18 : 44;
      if (item >= premier)
        ActiveFenetreMenu(doc, static_cast<int16_t>(item - premier));
      else
        CommandeItemScript(1006, item);
      return;
    }
    case 1012: CommandeMenuVues(doc, item); return;
    case 1009: CommandeMenuConfiguration(item); return;
    case 1011: CommandeMenuAide(item); return;
    case 142: CommandeMenuInternet(item); return;
    case 127:
      if (item >= 1) SwitchLanguage(static_cast<int16_t>(item - 1));
      MetAJourPalettes();
      return;
    case 128: CommandeMenuMesures(doc, item); return;
    case 129: CommandeMenuHauteur(doc, item); return;
    case 130: CommandeMenuNotes(doc, item); return;
    case 132: CommandeMenuValeurs(doc, item); return;
    case 134: CommandeMenuZoom(doc, item); return;
    case 135:
      if (item == 1 || item == 2) {
        if (doc != nullptr) ImprimeDocument(doc, true, false, 1, item == 2);
      } else {
        CommandeItemScript(135, item);
      }
      return;
    case 136: CommandeMenuExport(doc, item); return;
    case 139:
      if (item == 1) {
        GroupePorteesSelection(doc, true);
      } else if (item == 2) {
        const PartitionRecord& p = **Partition(doc);
        DegroupePortees(doc, static_cast<int16_t>(std::min(p.firstSelectedStaff, p.lastSelectedStaff)),
                        static_cast<int16_t>(std::max(p.firstSelectedStaff, p.lastSelectedStaff)), true);
      } else {
        CommandeItemScript(139, item);
      }
      return;
    case 144: CommandeMenuAudio(doc, item); return;
    case 145:
      if (item == 1 || item == 2) {
        MontreNoteExtreme(doc, item == 1);
      } else {
        CommandeItemScript(145, item);
      }
      return;
    case 146:
      if (item >= 1 && item <= 6) {
        EtapeCommande(doc, kAnnulNotes, 137);
        AligneObjetsSelection(doc, static_cast<int16_t>(item - 1));
        ActiveDocument(doc, nullptr);
      }
      return;
    case 147: CommandeMenuTransposition(doc, item); return;
    case 149: CommandeMenuInfos(doc, item); return;
    case 151: CommandeMenuAffichage(doc, item); return;
    case 154: OuvreFichierRecent(item); return;
    case 159: CommandeMenuCopie(item); return;
    case 163:
      ChooseUndoHistoryItem(doc, GetMenuHandle(163), item);
      return;
    default:
      CommandeItemScript(menuId, item);
      return;
  }
}

// Negative edit codes of the key dispatcher and the pairs they stand for.
struct CodeEdition {
  int16_t code, menu, item;
};
constexpr CodeEdition kCodesEdition[] = {
    {-995, 1001, 1},  {-994, 1001, 2},  {-993, 1001, 4},  {-992, 1001, 6},  {-991, 135, 1},
    {-990, 1004, 7},  {-989, 1004, 9},  {-988, 1002, 1},  {-987, 1002, 11}, {-986, 1002, 12},
    {-985, 1002, 13}, {-984, 1002, 14}, {-983, 130, 1},   {-982, 132, 1},   {-981, 130, 3},
    {-980, 129, 1},   {-979, 129, 2},   {-978, 132, 2},   {-977, 132, 3},   {-976, 132, 4},
    {-975, 1003, 1},  {-974, 1005, 1},  {-917, 129, 5},   {-916, 129, 6},   {-905, 145, 1},
    {-904, 145, 2},   {-892, 132, 5},   {-891, 132, 6},   {-890, 1001, 20}, {-889, 1001, 21},
    {-886, 141, 4},   {-885, 141, 5},   {-884, 141, 7},   {-883, 141, 8},   {-882, 141, 9},
    {-881, 130, 5},   {-880, 130, 7},   {-879, 147, 1},   {-878, 147, 2},   {-848, 131, 2},
    {-847, 131, 3},   {-846, 131, 4},   {-845, 129, 8},   {-844, 139, 1},   {-843, 139, 2},
    {-836, 132, 10},  {-835, 129, 3},   {-834, 129, 4},   {-833, 130, 8},   {-832, 130, 9},
    {-825, 1005, 15}, {-824, 139, 5},   {-799, 162, 1},   {-798, 162, 2},   {-797, 153, 8},
    {-1000, 1002, 15}, {-831, 1002, 15},
};

}  // namespace

// Least form: runs the commands whose operations exist: the file items 1, 2, 4, 6, 7, 8, 16, 17 and
//   24, the edit menu, options 1 to 4 and 15, views, languages, measures items 1 and 3 to 7, zoom
//   items 1 to 12, 14 and 15, pitch items 1, 2, 5 and 6, notes items 3 and 4, note values item 6, print
//   items 1 and 2, export items but 4 and 7, staff groups items 1 and 2, find items 1 and 2,
//   alignment, transposition, recent files, copy modes 1, 2 and 5, the undo history and the listed
//   windows of menu 1006; the other items go to the script items of their menu (most of menus 1000,
//   1005, 1006 and 128 to 162 wait for their operations), and no item is tested against the
//   preferences command.
void ExecuteCommandeMenu(int16_t menuId, int16_t item) {
  gCommandes.executee = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(menuId)) << 16) |
                                             static_cast<uint16_t>(item));
  AnnuleLiaisonEnCours();
  FermeBulleAide();
  WindowPtr front = FrontNonFloatingWindow();
  DocumentPartition* doc = Racine(DocumentDevant());
  if (doc != nullptr) UpdateEditCursor(doc);
  ExecuteCommande(front, doc, menuId, item);
  ApresMenu();
  HiliteMenu(0);
  DrawMenuBar();
  MetAJourPalettes();
  MetAJourMenus();
}

void ChoixMenu(int32_t choice) {
  int16_t menuId = 0, item = 0;
  DecomposeChoixMenu(choice, &menuId, &item);
  ExecuteCommandeMenu(menuId, item);
  if (menuId == 0 || menuId == 163 || (menuId == 1002 && item >= 1 && item <= 3)) return;
  DerniereCommande& d = gCommandes.derniere;
  d.menu = menuId;
  d.item = item;
  char titre[256], texte[256];
  TitreMenu(menuId, titre);
  TexteItemMenu(menuId, item, texte);
  // Cut to the record's 255 bytes, not inside a character.
  char complet[2 * 256 + 2];
  std::snprintf(complet, sizeof complet, "%s>%s", titre, texte);
  size_t n = std::strlen(complet);
  if (n >= sizeof d.texte) {
    n = sizeof d.texte - 1;
    while (n > 0 && (static_cast<uint8_t>(complet[n]) & 0xC0) == 0x80) n--;
  }
  std::memcpy(d.texte, complet, n);
  d.texte[n] = 0;
}

void RappelChoixMenu(int32_t choice) {
  FermeBulleAide();
  if (choice != 0) ChoixMenu(choice);
}

void MenuSurgissantCommande(int16_t menuId) {
  MenuRef menu = GetMenuHandle(menuId);
  if (menu == nullptr) return;
  Point where{};
  GetMouse(&where);
  LocalToGlobal(&where);
  const int32_t choice = PopUpMenuSelect(menu, where.v, where.h, 0);
  const int16_t item = static_cast<int16_t>(choice & 0xFFFF);
  if (choice != 0 && item > 0) ExecuteCommandeMenu(menuId, item);
}

void EffaceCommande() { ExecuteCommandeMenu(1002, 15); }

bool CommandeDeCodeEdition(int16_t code, int16_t* menuId, int16_t* item) {
  if (code == -888) {
    *menuId = 141;
    *item = PalettesMasquees() ? 1 : 2;
    return true;
  }
  for (const CodeEdition& c : kCodesEdition)
    if (c.code == code) {
      *menuId = c.menu;
      *item = c.item;
      return true;
    }
  return false;
}

bool ExecuteCodeEdition(int16_t code) {
  int16_t menuId = 0, item = 0;
  if (!CommandeDeCodeEdition(code, &menuId, &item)) return false;
  ExecuteCommandeMenu(menuId, item);
  return true;
}

const DerniereCommande& GetDerniereCommande() { return gCommandes.derniere; }

void RepeteDerniereCommande() {
  const DerniereCommande d = gCommandes.derniere;
  if (d.menu != 0) ExecuteCommandeMenu(d.menu, d.item);
}

int32_t GetDerniereCommandeExecutee() { return gCommandes.executee; }

void ResetCommandes() { gCommandes = EtatCommandes{}; }
