// The menu update: every item's enabled and checked state recomputed from the front window,
// its document and the preferences, and the dynamic items filled.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "script/tools/ScriptWindows.h"
#include "app/palettes/Dock.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "app/shell/EditionAccordeon.h"
#include "app/shell/EtatMenus.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/Commandes.h"
#include "app/shell/CommandesPartition.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/shell/Menus.h"
#include "app/shell/Reconnaissance.h"
#include "app/shell/RechercheAide.h"
#include "app/editing/SaisieClavier.h"
#include "app/shell/TableCommandes.h"
#include "jukebox/FenetreAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "toolkit/folders/IxelFolders.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/selection/Selection.h"
#include "engine/editing/Panes.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/selection/TextesPressePapiers.h"
#include "engine/dialogs/tools/ListeObjets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "online/search/FenetreRecherche.h"
#include "player/FenetreTutoriels.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Takes the item before the state, the reverse of ActiveItemMenu. Item 0 addresses the menu as a
// whole, as MetAJourMenus does with Active(1001, 0, ...) for the File commands.
void Active(int16_t menu, int16_t item, bool on) { ActiveItemMenu(menu, on, item); }

void Actives(int16_t menu, bool on, std::initializer_list<int16_t> items) {
  for (int16_t item : items) ActiveItemMenu(menu, on, item);
}

void Coche(int16_t menu, int16_t item, bool on) { CocheItemMenu(menu, item, on); }

// The null destination asks about the type without fetching its data. offset starts at -1, so a
// type that is present but empty, with size 0 and an offset filled in, still counts.
bool ScrapContient(OSType type) {
  int32_t offset = -1;
  return GetScrap(nullptr, type, &offset) > 0 || offset >= 0;
}

// The kinds of score content paste takes, and a sound.
constexpr OSType kTypesCollables[] = {FourCC("Note"), FourCC("TXTS"), FourCC("IMAG"), FourCC("DIAG"),
                                      FourCC("DYNA"), FourCC("FXPR"), FourCC("GRIL"), FourCC("RYTH"),
                                      FourCC("ACCO"), FourCC("Curv"), FourCC("Rupt"), FourCC("Arma"),
                                      FourCC("Metr"), FourCC("Fbar"), FourCC("snd ")};

// One type of the table is enough; MetAJourEdition enables items 13 and 14 of menu 1002 by it.
bool ScrapContientPartition() {
  for (OSType type : kTypesCollables)
    if (ScrapContient(type)) return true;
  return false;
}

// Zoom factors of items 1 to 11 of menu 134.
constexpr float kFacteursZoom[11] = {8.0f, 5.0f, 3.0f, 2.0f, 1.5f, 1.15f, 1.0f, 0.88f, 0.65f, 0.5f, 0.33f};

void MetAJourZoom(PartitionHandle score) {
  // The factor is the score's horizontal resolution over 72: 144 gives 2.0 and marks item 4.
  // Without a score it is 0, further than 0.1 from even the smallest factor, so no item is marked.
  const float facteur = score != nullptr ? static_cast<float>((*score)->resolutionH) / 72.0f : 0.0f;
  bool marque = false;
  // Runs through all 11 items even after a match, since the marks left by an earlier update have
  // to be cleared.
  for (int16_t i = 0; i < 11; i++) {
    // Neighbouring factors can both lie within 0.1: a resolution of 68 gives 0.944, near 1.0 and
    // near 0.88. marque lets only the first, item 7, be checked.
    const bool proche = !marque && std::fabs(kFacteursZoom[i] - facteur) < 0.1f;
    Coche(134, static_cast<int16_t>(i + 1), proche);
    marque = marque || proche;
  }
  Actives(134, score != nullptr && IsVueMode1(score), {14, 15});
}

// The Undo and Redo items: the history's text when it has one, the resource's otherwise.
void MetAJourAnnulation(DocumentPartition* doc) {
  MenuRef edition = GetMenuHandle(1002);
  if (edition == nullptr) return;
  char texte[256] = "";
  // A script window in front takes over Undo and Redo and returns before doc is used;
  // MetAJourSansDocument relies on this when it passes a null doc.
  if (const ScriptWindowRecord* script = FrontScriptWindow()) {
    Active(1002, 1, UndoMenuText(script, texte, sizeof texte));
    SetMenuItemTextUTF8(edition, 1, texte);
    Active(1002, 2, RedoMenuText(script, texte, sizeof texte));
    SetMenuItemTextUTF8(edition, 2, texte);
    return;
  }
  bool possible = GetUndoMenuText(doc, texte);
  if (texte[0] != 0) SetMenuItemTextUTF8(edition, 1, texte);
  Active(1002, 1, possible);
  // Emptied between the two calls, so that the Undo text cannot end up in the Redo item when the
  // history gives no Redo text.
  texte[0] = 0;
  possible = GetRedoMenuText(doc, texte);
  if (texte[0] != 0) SetMenuItemTextUTF8(edition, 2, texte);
  Active(1002, 2, possible);
  if (GetDerniereCommande().texte[0] != 0) SetMenuItemTextUTF8(edition, 3, GetDerniereCommande().texte);
}

// What the selection lets the commands do: symbol commands, note commands, cut and copy.
struct DroitsSelection {
  bool symboles, notes, couper;
};

// Reads the score record directly, so score must not be null. The rights start out false, and
// notes stays false unless there is a real selection or a measure selection.
DroitsSelection DroitsDeSelection(PartitionHandle score) {
  DroitsSelection d{};
  const bool mesures = (*score)->measureSelection != 0;
  d.symboles = SelectionContientSymboles(score) || mesures;
  if (SelectionNonVide(score) || mesures) {
    d.notes = d.couper = true;
    return d;
  }
  const uint32_t mode = GetModeCopierColler();
  // With nothing selected in the score, cutting can still be allowed by the copy mode, by selected
  // texts when the mode includes them, or by an audio selection.
  d.couper = (mode & 0xE00u) != 0 || ((mode & 0x2u) != 0 && SelectionContientTextes(score)) ||
             (*score)->audioSelection != 0;
  // An audio track in the selected staff range can be cut and copied.
  const PartitionRecord& p = **score;
  // The selection may run upwards, so the bounds are sorted first: first 5 and last 2 examines
  // staves 2 to 5. The loop stops once couper is true, otherwise the next staff would overwrite
  // the result.
  for (int32_t i = std::min(p.firstSelectedStaff, p.lastSelectedStaff);
       !d.couper && i <= std::max(p.firstSelectedStaff, p.lastSelectedStaff); i++)
    if (i >= 0 && i < p.staffCount && p.staves[i] != nullptr) d.couper = (*p.staves[i])->kind == 10;
  return d;
}

// Sets the items that depend on the selection, the clipboard and the kinds of staves. Called only
// with a score and an unprotected document; selStaves is 0 when no selection is shown.
void MetAJourEdition(DocumentPartition* doc, PartitionHandle score, bool isScore, int16_t selStaves) {
  MetAJourAnnulation(doc);
  const DroitsSelection d = DroitsDeSelection(score);
  const bool coller = ScrapContientPartition();
  Actives(1002, coller, {13, 14});
  Actives(1002, d.couper, {11, 12, 15});
  Actives(1002, true, {5, 7, 8, 17, 18, 19, 20, 21, 22, 23, 10});

  const uint32_t mode = GetModeCopierColler();
  // Items 1 to 3 act as one choice: exactly one is checked, the third standing for each mode other
  // than 1 and 0xffff.
  Coche(159, 1, mode == 1);
  Coche(159, 2, mode == 0xffff);
  Coche(159, 3, mode != 1 && mode != 0xffff);
  Coche(159, 5, CollerTientCompteDesLois());

  const bool audio = (*score)->audioSelection != 0;
  Actives(144, audio, {1, 2, 3, 7, 11, 13, 12, 14, 15, 16});

  Active(130, 1, d.couper);
  Actives(130, d.symboles, {11, 12});
  Actives(130, d.notes, {3, 4, 5, 6, 7, 8, 9, 10});
  Actives(129, d.notes, {1, 2, 3, 4, 5, 6, 8});
  Actives(132, d.notes, {1, 2, 3, 4, 5, 6, 7, 9, 12});
  Actives(133, d.symboles, {1, 2});
  Actives(131, d.symboles, {2, 3, 4, 10});
  Actives(128, true, {1, 2});

  Actives(1004, true, {0, 7, 8, 17, 9});
  Active(1004, 20, selStaves >= 1);
  Active(135, 4, selStaves >= 1);
  Actives(1004, isScore, {3, 4, 13, 23, 5});
  Active(1003, 7, isScore);
  // The several-scores items are touched only when that feature is on; three of them also need a
  // document that holds at least two scores.
  if (PartitionMultiple()) {
    Active(1004, 25, isScore);
    Actives(1004, isScore && doc->scoreCount >= 2, {27, 28, 26});
  }

  // Staves menu: items by the kinds of the shown staves.
  Active(1003, 0, doc->kind == 0 || doc->kind == 2);
  Active(1003, 30, !IsVueMode1(score));
  // Each flag becomes true as soon as one shown staff qualifies, so a single suitable staff
  // enables the item even among unsuitable ones. Hidden staves do not count.
  bool visibles = false, notes = false, normales = false, kind11 = false;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->hidden) continue;
    const int32_t kind = (*staff)->kind;
    // A staff of kind 4 alone does not enable item 2 of menu 1003.
    if (kind != 4) visibles = true;
    notes = notes || IsPorteeNotesStandard(staff);
    normales = normales || IsPorteeNormale(staff);
    kind11 = kind11 || kind == 0 || kind == 2 || kind == 7 || kind == 8 || kind == 9 || kind == 11;
  }
  Active(1003, 2, visibles);
  Active(1003, 11, kind11);
  Actives(1003, notes, {13, 22, 23, 24, 26, 27});
  Active(1003, 12, normales);
  Active(1003, 8, PartitionAObjetsListables(score));
  Active(1003, 15, true);

  CocheItemsLecture();

  Active(1007, 0, true);
  Active(1007, 1, (*score)->staffCount > 0);
  Active(1007, 6, isScore);
}

// Sets the plain state for no document first, then lets the jukebox, the album or a script window
// in front turn some items back on. The exceptions have to stay after the general rules, which
// would otherwise switch them off again.
void MetAJourSansDocument(WindowPtr front) {
  Actives(1001, true, {1, 2, 20});
  Actives(1001, false, {13, 17, 18, 22, 21});
  // Only windows of kinds the program does not make yet close without a document.
  Active(1001, 4, false);
  Active(1001, 8, true);
  Active(1001, 16, false);
  Actives(1005, false, {7, 8, 9, 10, 15, 6, 1, 2, 3, 4});
  Active(1004, 0, false);
  Active(1002, 0, false);
  for (int16_t menu : {1003, 1012, 1007, 135, 136, 161, 149}) Active(menu, 0, false);
  Active(1006, 2, false);
  Actives(1005, false, {12, 13});
  // The jukebox in front: close, save its changed list, save it under another name.
  if (IsFenetreJukebox(front)) {
    Actives(1001, true, {4, 7});
    Active(1001, 6, IsJukeboxModifie());
  }
  // The album in front: Cut, Copy and Clear of its clip, Paste of the clipboard.
  if (IsAlbumWindow(front)) {
    // The Edit menu was switched off as a whole above, so it must come back before its items
    // matter. All items are then disabled and only the four the album handles are set again.
    Active(1002, 0, true);
    if (MenuRef edition = GetMenuHandle(1002))
      for (int16_t item = 1; item <= CountMenuItems(edition); item++) Active(1002, item, false);
    for (ItemMenu c : {kCmdEditCut, kCmdEditCopy, kCmdEditClear}) Active(1002, c.item, !IsAlbumVide());
    Active(1002, kCmdEditPaste.item, PressePapiersPourAlbum());
  }
  // A script window in front: the Edit menu's Undo and Redo act on its text.
  if (front != nullptr && ScriptWindowOfDialog(GetDialogFromWindow(front)) != nullptr) {
    // Items from 3 on are disabled here; 1 and 2 are left to MetAJourAnnulation, which takes them
    // from the script's own history.
    Active(1002, 0, true);
    if (MenuRef edition = GetMenuHandle(1002))
      for (int16_t item = 3; item <= CountMenuItems(edition); item++) Active(1002, item, false);
    MetAJourAnnulation(nullptr);
  }
}

// score may be null although doc is not, so each use of it is guarded. Some items are set twice on
// the way down, and the last setting counts.
void MetAJourAvecDocument(DocumentPartition* doc, bool isScore) {
  PartitionHandle score = doc->currentScore;
  Actives(1001, isScore, {22, 21, 13, 17, 18, 4});
  Active(1001, 16, true);
  for (int16_t menu : {1002, 135, 136, 161, 149}) Active(menu, 0, true);
  Actives(136, true, {3, 4, 5});
  Active(1005, 12, true);
  Active(1005, 13, doc->fichier.backgroundPicture != nullptr);
  const char* images = MediaPeut("MediaCanManageImages");
  Active(136, 7, images != nullptr && std::strcmp(images, "Yes") == 0);

  // Linked scrolling needs at least two panes to be offered, but its mark follows the document's
  // flag even while the item is disabled.
  Active(1005, 15, NombrePanneaux(doc) >= 2);
  Coche(1005, 15, doc->defilementLie != 0);

  MajMenuVues(doc);
  const bool modePage = score != nullptr && IsVueMode1(score);
  Active(135, 2, CountViews(doc) > 0);
  Coche(1004, 1, modePage);
  Active(1004, 2, modePage);
  // Becomes true at the first staff visible in the current view. Together with page mode it
  // decides whether menu 1012 is available.
  bool porteeVue = false;
  if (score != nullptr)
    for (int16_t i = 0; i < (*score)->staffCount && !porteeVue; i++)
      porteeVue = (*score)->staves[i] != nullptr && IsPorteeVisibleDansVue(score, (*score)->staves[i]);
  if (modePage && porteeVue) {
    Active(1012, 0, true);
    Actives(1012, CountViews(doc) > 0, {3, 4, 5});
  } else {
    Active(1012, 0, false);
  }
  // Items from 7 to the menu's end follow page mode. They are counted here, after MajMenuVues has
  // run, because their number is not fixed.
  if (MenuRef vues = GetMenuHandle(1012))
    for (int16_t item = 7; item <= CountMenuItems(vues); item++) Active(1012, item, modePage);
  for (int16_t item : {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 23, 24, 25})
    Coche(151, item, IsAffichageCoche(doc, item));

  Coche(1004, 3, score != nullptr && IsEngraverActif(score, nullptr));
  Active(136, 21, false);
  Active(137, 23, false);

  // A protected document skips MetAJourEdition. Menus 1002, 1003 and 1007 go off as a whole, which
  // undoes the enabling of 1002 above; the items of 1002 set further down do not bring the menu
  // back.
  if (IsEditionProtegee(doc, false)) {
    Actives(1004, true, {17, 18, 20});
    Actives(1004, false, {7, 8, 3, 4, 13, 23, 5});
    Active(162, 0, true);
    if (PartitionMultiple()) Active(1004, 25, false);
    for (int16_t menu : {1002, 1003, 1007}) Active(menu, 0, false);
    Actives(142, true, {12, 13, 14, 15, 17, 18});
  } else if (score != nullptr) {
    int16_t selStaves = 0;
    // Both ends count and either may be the larger: first 4 and last 2 gives 3 staves, a single
    // staff gives 1.
    if ((*score)->selectionShown && isScore)
      selStaves = static_cast<int16_t>(std::abs((*score)->lastSelectedStaff - (*score)->firstSelectedStaff) + 1);
    MetAJourEdition(doc, score, isScore, selStaves);
  }

  Coche(1005, 1, EditeMesureStrict());
  Coche(1005, 2, EditePositionnementAuto());
  Coche(1005, 3, AccrocheAuto());
  Coche(1005, 4, GetAjusteCouleAutomatiques());
  // Bands map to consecutive items, item = 6 + band, so the order of the band constants and that
  // of the menu have to change together.
  for (int16_t band = kBandeRegle; band <= kBandeAccompagnements; ++band)
    Coche(1005, static_cast<int16_t>(6 + band), IsBandeAffichee(doc, band));
  Actives(1005, isScore, {7, 8, 9, 10, 1, 6, 2, 3, 4});
  // Replaces the unconditional enabling of the same item above: it stays on only with a picture id
  // of at least 1.
  Active(1005, 12, IdPictFondDocument() >= 1);
  Active(1006, 2, true);

  MetAJourZoom(score);
  Actives(1002, true, {3, 24, 25, 26});
  // Fills the history submenu and enables its parent item by the result in one step.
  Active(1002, 4, FillUndoHistoryMenu(GetMenuHandle(163), doc));
}

// The windows listed from item 44 (18 with the dock); items after the last are deleted.
void MetAJourListeFenetres(WindowPtr front) {
  MenuRef menu = GetMenuHandle(1006);
  if (menu == nullptr) return;
  const int16_t premier = IsDockActive() ? 18 : 44;
  const bool frontListe = front != nullptr && IsDocumentFenetre(front);
  int16_t item = premier;
  char texte[256];
  for (int16_t n = 0;; n++) {
    WindowPtr w = FenetreListeeNumero(n);
    if (w == nullptr) break;
    DocumentPartition* doc = nullptr;
    // A window without a menu title uses up no item, so n and item may drift apart.
    if (!TitreFenetrePourMenu(w, texte, &doc)) continue;
    RemplaceCaracteresSpeciaux(texte);
    if (item <= CountMenuItems(menu))
      SetMenuItemTextUTF8(menu, item, texte);
    else
      AppendMenuItemTextUTF8(menu, texte);
    if (doc != nullptr) {
      // Document windows can be chosen only while a document window is in front; the other listed
      // windows are always enabled.
      Active(1006, item, frontListe);
      // A key below 1 means no shortcut. Writing 0 also clears the key of a window that held this
      // item before.
      SetItemCmd(menu, item, static_cast<uint8_t>(doc->toucheFenetre >= 1 ? doc->toucheFenetre : 0));
    } else {
      Active(1006, item, true);
      SetItemCmd(menu, item, 0);
    }
    item++;
  }
  while (CountMenuItems(menu) >= item && CountMenuItems(menu) >= premier) DeleteMenuItem(menu, CountMenuItems(menu));
}

// The part that does not depend on whether a document is open: marks of open windows, languages,
// palettes and the window list.
void MetAJourChaqueFois(WindowPtr front) {
  Actives(160, false, {1, 2});
  Coche(1006, 7, IsJukeboxOuvert());
  Coche(1006, 6, FenetreTutorielsOuverte());
  Coche(1006, 5, IsAlbumOuvert());
  Coche(142, 1, EstFenetreRechercheOuverte());
  Coche(1011, 2, IsRechercheAideOuverte());
  CocheMenuAide();
  Active(1009, 8, true);
  Active(137, 3, false);
  if (MenuRef langues = GetMenuHandle(127))
    for (int16_t j = 1; j <= CountMenuItems(langues); j++) {
      // Languages count from 0 and menu items from 1, so item 1 stands for language 0.
      Active(127, j, IsLangueDisponible(static_cast<int16_t>(j - 1)));
      Coche(127, j, j - 1 == LangueProgramme);
    }
  Active(1006, 0, true);
  // With the dock active, the palette loop below is skipped. It covers items 1 to 43, those before
  // the window list at 44, and leaves alone the items for which PaletteDuMenu gives no positive
  // id.
  Coche(1006, 1, IsDockActive());
  // The palettes' items are checked while their palette is open.
  if (!IsDockActive())
    for (int16_t item = 1; item < 44; item++)
      if (const int16_t id = PaletteDuMenu(item); id > 0) Coche(1006, item, IsPaletteOuverte(id));
  Active(141, 2, PalettesMasquees());
  Coche(143, 1, IsPaletteOuverte(6008));
  Coche(143, 2, IsPaletteOuverte(6022));
  MetAJourMenusPalettesUtilisateur();
  MetAJourListeFenetres(front);
  DrawMenuBar();
}

}  // namespace

// Can be called on its own to refresh these two marks. The full update reaches it through
// MetAJourEdition, so not for a protected document or without a score.
void CocheItemsLecture() {
  CocheItemMenu(1004, 18, GetEtatDefilement());
  CocheItemMenu(1004, 19, GetModeJoue() == 1);
}

void CocheMenuAide() {
  CocheItemMenu(1011, 5, ReglagesGeneraux().IsLigneAide != 0);
  CocheItemMenu(1011, 6, ReglagesGeneraux().BulleAideActive != 0);
}

// Least form: menus 150, 152 and 162 have no resources and the documents carry no display style,
//   layout choice or score option word, so menus 150, 152, 162 and items 4 and 5 of menu 139 keep
//   their marks; staff items 10, 16 and 29 of menu 1003, menu 1007 item 9 and menu 1003 item 8 are
//   left as they are.
void MetAJourMenus() {
  // Without menu 1000 the update does nothing. Both early returns stand before PushPath, so they
  // leave no path behind for PopPath.
  if (GetMenuHandle(1000) == nullptr) return;
  // A modal dialog's bar stays disabled until the dialog gives it back.
  if (IsMenuBarHeldByDialog()) return;
  PushPath("");
  WindowPtr front = FrontNonFloatingWindow();
  DocumentPartition* doc = GetDocumentOfWindow(front);
  // A document in a group is replaced by the group's head, so the states below, including those of
  // the command table, are computed from the head and not from the window's own document.
  if (doc != nullptr && doc->groupHead != nullptr) doc = doc->groupHead;
  // Says only that a document is in front; its currentScore may still be null.
  const bool isScore = doc != nullptr;

  // The commands whose rows carry their own enabled test.
  int32_t nbLignes = 0;
  // The table comes first, so where a rule below sets the same item, that rule wins. Rows without
  // a test are skipped and keep the state the rest of the update gives them.
  const LigneCommande* lignes = LignesCommandes(&nbLignes);
  const ContexteMenus contexte{front, doc};
  for (int32_t i = 0; i < nbLignes; i++)
    if (lignes[i].actif != nullptr) Active(lignes[i].commande.menu, lignes[i].commande.item, lignes[i].actif(contexte));
  if (doc == nullptr)
    MetAJourSansDocument(front);
  else
    MetAJourAvecDocument(doc, isScore);
  // Placed after the document rules, which would otherwise enable again what this call turns off.
  DesactiveCommandesEnAttente();
  // The File commands would open, save or close documents under the pattern window.
  Active(1001, 0, !EditionMotifEnCours());
  // An accompaniment's pattern edited from the score keeps the editing and playing commands.
  if (EditionAccordeonEnCours()) DesactiveMenusModal(true, false, true);
  // Runs after the modal restrictions, so what it sets, such as enabling menu 1006 as a whole,
  // holds whatever they did to it.
  MetAJourChaqueFois(front);
  MetAJourMenuRecents();
  AfficheRaccourcisMenus();
  PopPath("");
}
