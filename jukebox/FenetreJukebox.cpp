/*
 * Runs the jukebox window: it draws the items, turns clicks, keys and menu choices into commands
 * on the list that GetListeJukebox returns, and opens, saves and closes list files. Events come in
 * through ClicContenuJukebox or ToucheJukebox and meet in ClicItemJukebox, which calls the command
 * and then refreshes the title, totals and display. All functions share gFenJ, whose dialog
 * pointer is null while the window is closed. DoOuvreJukeBox must build the list view and its
 * hooks before a list is loaded, and FermeJukeBox takes them down before the dialog goes. File
 * panels and the save question go through replaceable services.
 */
#include "jukebox/FenetreJukebox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ExportHtmlJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/PortJukebox.h"
#include "jukebox/ReglagesJukebox.h"
#include "jukebox/TraitementLotJukebox.h"
#include "jukebox/TriJukebox.h"
#include "jukebox/VueListeJukebox.h"
#include "jukebox/VuePartitionJukebox.h"
#include "player/EmbeddedPlayer.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

bool DemandeSauvegardeRefusee(const char*, char*, size_t) { return false; }
bool OuvertureRefusee(const char*, const char*, char*, size_t) { return false; }
bool FichiersRefuses(const char*, std::vector<std::string>*) { return false; }
bool OuvreRien(const char*) { return false; }
// Callers of the save question take 1 as save and 3 as discard; 2 falls in the cancel branch, so
// without an installed service a modified list is kept and the window stays open.
int16_t QuestionAnnulee(WindowPtr, const char*) { return 2; }
void SansMenus() {}

// demandeDossier borrows the save-panel refusal because the two have the same signature.
// InstalleServicesFenetreJukebox also takes its replacements for null members from here.
constexpr ServicesFenetreJukebox kServicesDefaut{
    .demandeSauvegarde = DemandeSauvegardeRefusee,
    .demandeOuverture = OuvertureRefusee,
    .demandeFichiers = FichiersRefuses,
    .demandeDossier = DemandeSauvegardeRefusee,
    .ouvrePartition = OuvreRien,
    .ouvreAvecApplication = OuvreRien,
    .questionSauvegarde = QuestionAnnulee,
    .metAJourMenus = SansMenus,
};

// The state of the one jukebox window. The list itself is not here but behind GetListeJukebox, so
// the fields can be reset without touching its entries.
struct EtatFenetreJuke {
  DialogPtr dialog = nullptr;
  Rect aire{};         // the window's content rectangle, empty for none
  Rect aireZoom{};     // the area to restore after a zoom, empty when not zoomed
  bool demarrage = false;  // the start-up list was loaded
  bool siAbsent = false;   // the web export skips written pages
  // The tick at which the Tab key asked for a search, 0 for none. ToucheJukebox sets it and
  // IdleFenetreJukebox runs the search and clears it.
  uint32_t rechercheEnAttente = 0;
  // Room for 16 characters and the final zero. EditeRechercheJuke uses a buffer of the same size,
  // so the copies between the two lose nothing.
  char recherche[17] = "";
  // The value 2 equals neither 0 nor 1, so the first comparison with the list's state fails and
  // the title is drawn at least once for a new window.
  uint8_t modifieMontre = 2;  // the modified state the title shows (2: none yet)
  ServicesFenetreJukebox services = kServicesDefaut;
};
EtatFenetreJuke gFenJ;

// Looks for the address in the toolkit's window list and reads nothing through d itself, so it can
// be asked about a dialog that has already been disposed.
bool FenetreVivanteJuke(DialogPtr d) {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (w == &d->window) return true;
  return false;
}

// Brings the window back to its first state. The live check comes first because the dialog pointer
// may be stale here; the services are carried over by hand, since assigning a fresh
// EtatFenetreJuke would put the refusing defaults back.
void ResetFenetreJuke() {
  // A window disposed with all the others took its list's controls with it.
  if (gFenJ.dialog != nullptr && FenetreVivanteJuke(gFenJ.dialog)) {
    // The list goes before the dialog, the same order as in FermeJukeBox, because its controls
    // belong to the window that FermeDialog destroys.
    DisposeListeJukebox();
    FermeDialog(gFenJ.dialog);
  }
  OublieVueListeJukebox();
  const ServicesFenetreJukebox services = gFenJ.services;
  gFenJ = EtatFenetreJuke{};
  gFenJ.services = services;  // Stays across resets: installed by the shell at start-up.
}
// The variable exists for its initializer, which registers the reset during static initialization;
// nothing reads its value, hence maybe_unused.
[[maybe_unused]] const bool kFenetreJukeReset = RegisterStateReset(StateLayer::kUpper, ResetFenetreJuke);

// Shared by all the picture buttons. The item is first filled with the window's background colour,
// 0x303020, so that a new picture does not show over the remains of the old one.
void DessineBoutonJuke(DialogPtr d, int16_t item, int16_t pict) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0x303020);
  PaintRect(&r);
  DessinePicture(&r, pict, true);
}

// The picture depends on whether a document is playing at the moment of drawing. Code that starts
// or stops a tune must therefore invalidate kItemJukeJoue, or the button keeps the former picture.
void DessineJoueJuke(DialogPtr d, int16_t item) {
  DessineBoutonJuke(d, item, GetDocumentJoueJukebox() != nullptr ? 633 : 630);
}
void DessinePrecedentJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 632); }
void DessineSuivantJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 631); }
void DessineNouvelleJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 217); }
void DessineOuvreJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 218); }
void DessineSauveJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 220); }
void DessineAjouteJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 252); }
void DessineRetireJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 253); }
void DessineAideJuke(DialogPtr d, int16_t item) { DessineBoutonJuke(d, item, 383); }

void DessineMenuTexteJuke(DialogPtr d, int16_t item, int16_t n) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  DessineTexteItem(&r, GetChaineJukebox(n), 0, true);
}
void DessineOptionsJuke(DialogPtr d, int16_t item) { DessineMenuTexteJuke(d, item, 2); }
void DessineMenuListeJuke(DialogPtr d, int16_t item) { DessineMenuTexteJuke(d, item, 1); }

// The box is 18 pixels high and centred in the item whatever the item's height: for top 100 and
// bottom 130 the middle is 115, so the box runs from 106 to 124. EditeRechercheJuke repeats this
// calculation to lay its field over the box, so change both together.
void DessineRechercheJuke(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  r.top = static_cast<int16_t>((r.top + r.bottom) / 2 - 9);
  r.bottom = static_cast<int16_t>(r.top + 18);
  ForeColorRGB24(0xFFFFFF);
  PaintRoundRect(&r, 8, 8);
  ForeColorRGB24(0x707070);
  FrameRoundRect(&r, 8, 8);
  ForeColorRGB24(0x000000);
  TextSize(10);
  MoveToDrawCString(static_cast<int16_t>(r.left + 6), static_cast<int16_t>(r.bottom - 5), gFenJ.recherche);
}

// Draws parallel diagonals in the bottom right corner, each from the bottom edge to the right
// edge. The offsets go 2, 5, 8 and so on below the item's width, so an item 16 pixels wide gets
// five lines, the last at offset 14.
void DessinePoigneeJukebox(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0x909080);
  for (int16_t i = 2; i < r.right - r.left; i += 3) {
    MoveTo(static_cast<int16_t>(r.right - i), static_cast<int16_t>(r.bottom - 1));
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - i));
  }
}

// The background is drawn last among the items: only what no visible item covers.
void DessineFondJuke(DialogPtr d, int16_t item) { PeintFondSousItemsJuke(d, item, 0x303020); }

// Binds each item to its drawing procedure. The display and totals items are bound in
// DoOuvreJukeBox instead, after the list view has been created.
void InstalleDessinsJuke(DialogPtr d) {
  DefAfficheItem(d, kItemJukeFond, DessineFondJuke);
  DefAfficheItem(d, kItemJukeJoue, DessineJoueJuke);
  DefAfficheItem(d, kItemJukePrecedent, DessinePrecedentJuke);
  DefAfficheItem(d, kItemJukeSuivant, DessineSuivantJuke);
  DefAfficheItem(d, kItemJukeNouvelle, DessineNouvelleJuke);
  DefAfficheItem(d, kItemJukeOuvre, DessineOuvreJuke);
  DefAfficheItem(d, kItemJukeSauve, DessineSauveJuke);
  DefAfficheItem(d, kItemJukeAjoute, DessineAjouteJuke);
  DefAfficheItem(d, kItemJukeRetire, DessineRetireJuke);
  DefAfficheItem(d, kItemJukeOptions, DessineOptionsJuke);
  DefAfficheItem(d, kItemJukeMenuListe, DessineMenuListeJuke);
  DefAfficheItem(d, kItemJukeAide, DessineAideJuke);
  DefAfficheItem(d, kItemJukeRecherche, DessineRechercheJuke);
  DefAfficheItem(d, kItemJukePoignee, DessinePoigneeJukebox);
  DefAfficheItem(d, kItemJukeVuePartition, DessineVuePartitionJuke);
}

// The list view's rows follow the list's changes.
// The score view is drawn again, showing the selected entry, after every change of the rows.
void InvalideVuePartitionJuke() {
  // Nothing is invalidated while the score view is folded away, nor when the window is closed, so
  // the row hooks can call this without checking either.
  if (gFenJ.dialog != nullptr && GetListeJukebox()->scoreViewShown) InvalItem(gFenJ.dialog, kItemJukeVuePartition);
}
// The row must be in the view before the redraw, which shows the rows as they then stand;
// VueRetireLigneJuke keeps the same order.
void VueAjouteLigneJuke(int16_t position) {
  AjouteLignesListeJuke(1, position);
  RedessineListeJukebox();
  InvalideVuePartitionJuke();
}
void VueRetireLigneJuke(int16_t index) {
  SupprimeLignesListeJuke(1, index);
  RedessineListeJukebox();
  InvalideVuePartitionJuke();
}
// With an empty list the selection becomes -1, whatever row was asked for, so the view never marks
// a row that has no entry.
void VueSelectionneJuke(int16_t row) {
  SelectLigneJuke(GetListeJukebox()->count > 0 ? row : -1);
  if (gFenJ.dialog != nullptr) InvalItem(gFenJ.dialog, kItemJukeAfficheur);
  InvalideVuePartitionJuke();
}

// Builds the list's full path. An absolute name, or a name without a known folder, is returned as
// it is; otherwise the last component is put behind the folder. With folder "/Musique" and name
// "Fetes/Bal.box" the result is "/Musique/Bal.box".
std::string CheminListeJuke(const JukeboxList* list) {
  const char* nom = list->fileName;
  if (nom[0] == '/' || list->folder[0] == 0) return nom;
  std::string p = list->folder;
  if (p.back() != '/') p += '/';
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  return p + nom;
}

// Splits the list's location into folder and bare file name, as ChargeListeJukeboxDemarrage joins
// them again at the next start. An unnamed list gives an empty nomFile, which makes that start
// fall back on the demonstration list.
ReglagesJukebox ReglagesDeLaListe(const JukeboxList* list) {
  ReglagesJukebox r{};
  r.aire = gFenJ.aire;
  r.refNum = list->volume;
  r.idPath = list->folderId;
  std::snprintf(r.libPath, sizeof r.libPath, "%s", list->folder);
  const char* nom = list->fileName;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  std::snprintf(r.nomFile, sizeof r.nomFile, "%s", nom);
  return r;
}

// The area is read from the window while it exists, otherwise the last known one is written.
// FermeJukeBox must therefore call this before it clears the dialog pointer.
void EcritReglagesJuke() {
  if (gFenJ.dialog != nullptr) GetWindowContentBounds(&gFenJ.dialog->window, &gFenJ.aire);
  EcritJukeboxCfg(ReglagesDeLaListe(GetListeJukebox()));
}

// The list read and shown; false (with the report) when the file is not a list.
bool ChargeFichierListeJuke(const char* path, bool report) {
  JukeboxList* list = GetListeJukebox();
  const bool ok = LitListeJukebox(gFenJ.dialog != nullptr ? &gFenJ.dialog->window : nullptr, path, list);
  if (!ok) {
    // A failed read may have filled part of the list, so it is emptied before the view is
    // refilled. The failure is still returned to the caller when report is false.
    ReinitListeJukebox(list);
    if (report) {
      std::string texte = FormatListe(kChainesJukebox, 36, "s", "Can't load '%s' : this is not a valid JukeBox file.");
      texte.replace(texte.find("%s"), 2, path);
      Avertissement(nullptr, 0, texte.c_str());
    }
  }
  // Reading a file is not an edit: the flag is cleared on success and on failure, so that closing
  // straight afterwards asks no question.
  list->modified = 0;
  RemplitVueListeJukebox();
  return ok;
}

// The last list of Jukebox.cfg, else DEMOS.BOX of the demonstration folder, unnamed.
void ChargeListeJukeboxDemarrage() {
  // Runs once until the next reset. The flag is set before any loading, so reopening the window
  // later keeps the list in memory, even when the first attempt found nothing.
  if (gFenJ.demarrage) return;
  gFenJ.demarrage = true;
  ReglagesJukebox r{};
  const bool cfg = LitJukeboxCfg(&r);
  if (cfg && r.nomFile[0] != 0 && r.libPath[0] != 0) {
    std::string p = r.libPath;
    if (p.back() != '/') p += '/';
    p += r.nomFile;
    // The remembered file may have been moved or deleted; this is tried without a report, and the
    // demonstration list takes its place.
    if (ChargeFichierListeJuke(p.c_str(), false)) return;
  }
  JukeboxList* list = GetListeJukebox();
  char dossier[kTailleCheminJukebox] = "";
  if (VaDossierDemos() == 0 && GetCurrentDirPath(dossier, sizeof dossier) != nullptr) {
    std::string p = dossier;
    if (!p.empty() && p.back() != '/') p += '/';
    ChargeFichierListeJuke((p + "DEMOS.BOX").c_str(), false);
    std::snprintf(list->folder, sizeof list->folder, "%s", dossier);
  }
  // Without a name, a later save has to ask for one, so the demonstration file is not overwritten
  // by a plain Save.
  list->fileName[0] = 0;
  list->modified = 0;
}

// The area of Jukebox.cfg on screen, else the default one.
void PlaceFenetreJuke(DialogPtr d) {
  Rect aire = gFenJ.aire;
  // An empty area, as after a reset or without settings, fails this test too and gives the default
  // of 400 by 400 pixels.
  if (aire.right - aire.left < 100 || aire.bottom - aire.top < 60) aire = Rect{20, 20, 420, 420};
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  // What counts is a point 4 pixels inside the top left corner. If it is off the screen the window
  // is moved, with its size unchanged, to 20 pixels from the screen's corner: an area saved at
  // left 3000 comes back to ecran.left + 20.
  if (!PtInRect(Point{static_cast<int16_t>(aire.top + 4), static_cast<int16_t>(aire.left + 4)}, &ecran))
    OffsetRect(&aire, static_cast<int16_t>(ecran.left + 20 - aire.left), static_cast<int16_t>(ecran.top + 20 - aire.top));
  ExclutDocksDuRect(&aire);
  SetWindowContentBounds(&d->window, &aire);
}

void RafraichitApresCommandeJuke() {
  MetAJourTitreJukebox();
  MetAJourTotauxFenetreJukebox();
  if (gFenJ.dialog != nullptr) InvalItem(gFenJ.dialog, kItemJukeAfficheur);
}

// Bit n - 1 ticks item n, and the item numbers are those OptionJukebox switches on: karaoke and
// shuffle together give 1 + 4 = 5, which ticks items 1 and 3. A cancelled menu gives no positive
// choice and changes nothing.
void PopupOptionsJuke() {
  const JukeboxList* list = GetListeJukebox();
  const uint32_t coches = (list->karaoke ? 1u : 0u) | (list->repeat ? 2u : 0u) | (list->shuffle ? 4u : 0u) | (list->intro ? 8u : 0u);
  const int16_t choix = PopupListeChainesCoches(kMenuOptionsJukebox, coches);
  if (choix > 0) OptionJukebox(choix);
}

}  // namespace

void MenuListeJukebox() {
  // Shift opens the whole menu; without it the last two strings are left out. Item 14, the switch
  // for skipping written pages, shows its tick through bit 13. The dimmed items have to be
  // registered before either popup is opened.
  const bool shift = (GetCurrentKeyModifiers() & shiftKey) != 0;
  // The template's edit and reset and the archive are not built: their items are dimmed.
  for (int16_t n : {5, 6, 10}) AjouteItemMenuInactif(n);
  const int16_t n = shift ? NbChainesListe(kMenuListeJukebox) : static_cast<int16_t>(NbChainesListe(kMenuListeJukebox) - 2);
  const int16_t choix = shift ? PopupListeChainesCoches(kMenuListeJukebox, gFenJ.siAbsent ? 1u << 13 : 0u)
                              : PopupListeChainesPremieres(kMenuListeJukebox, 0, n);
  if (choix > 0) CommandeListeJukebox(choix);
}

// Starts from the item's rectangle as a region, subtracts each visible item with a lower number
// and paints what is left. The buttons are thus not painted over, while the place of a hidden item
// is filled. Items numbered above the background are not subtracted, so the background has to stay
// after those it surrounds.
void PeintFondSousItemsJuke(DialogPtr d, int16_t item, uint32_t rgb) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  RgnHandle fond = NewRgn(), piece = NewRgn();
  RectRgn(fond, &r);
  for (int16_t i = 1; i < item; ++i) {
    if (!IsItemVisible(d, i)) continue;
    Rect ri{};
    GetItemRect(d, i, &ri);
    RectRgn(piece, &ri);
    DiffRgn(fond, piece, fond);
  }
  ForeColorRGB24(rgb);
  PaintRgn(fond);
  // Regions are allocated by NewRgn and owned here; both must be released on every drawing, or
  // each redraw would leak two handles.
  DisposeRgn(piece);
  DisposeRgn(fond);
}

bool DemandeFichierJukebox(const char* prompt, const char* extensions, char* path, size_t size) {
  return gFenJ.services.demandeOuverture(prompt, extensions, path, size);
}

// An unnamed list has no file, hence no path to show, and the click does nothing.
void MenuCheminListeJukebox() {
  const JukeboxList* list = GetListeJukebox();
  if (list->fileName[0] == 0) return;
  char nom[kTailleCheminJukebox];
  GetNomListeJukebox(nom, sizeof nom);
  MenuCheminFichier(CheminListeJuke(list).c_str(), nom);
}

namespace {

// Edits a copy of the search text in place over the drawn box. The text is kept however the field
// was left; the search runs if it changed, or if the field ended with code 13, 3 or 9, which lets
// the user repeat the same search.
void EditeRechercheJuke() {
  DialogPtr d = gFenJ.dialog;
  Rect r{};
  GetItemRect(d, kItemJukeRecherche, &r);
  r.top = static_cast<int16_t>((r.top + r.bottom) / 2 - 9);
  r.bottom = static_cast<int16_t>(r.top + 18);
  InsetRect(&r, 4, 2);
  char texte[17];
  std::snprintf(texte, sizeof texte, "%s", gFenJ.recherche);
  Point clic{};
  PortDialogueJukebox port(d);
  const int16_t fin = RunEditFieldDialog(&r, false, texte, &clic, static_cast<int32_t>(sizeof texte));
  const bool change = std::strcmp(texte, gFenJ.recherche) != 0;
  std::snprintf(gFenJ.recherche, sizeof gFenJ.recherche, "%s", texte);
  SetTexteRechercheJukebox(gFenJ.recherche);
  if (change || fin == 13 || fin == 3 || fin == 9) ChercheDansJukebox();
  InvalItem(d, kItemJukeRecherche);
}

}  // namespace

// Each null member is replaced by its refusing default, so the rest of the code can call any
// service without testing the pointer.
void InstalleServicesFenetreJukebox(const ServicesFenetreJukebox& s) {
  gFenJ.services = s;
  if (gFenJ.services.demandeSauvegarde == nullptr) gFenJ.services.demandeSauvegarde = kServicesDefaut.demandeSauvegarde;
  if (gFenJ.services.demandeOuverture == nullptr) gFenJ.services.demandeOuverture = kServicesDefaut.demandeOuverture;
  if (gFenJ.services.demandeFichiers == nullptr) gFenJ.services.demandeFichiers = kServicesDefaut.demandeFichiers;
  if (gFenJ.services.demandeDossier == nullptr) gFenJ.services.demandeDossier = kServicesDefaut.demandeDossier;
  if (gFenJ.services.ouvrePartition == nullptr) gFenJ.services.ouvrePartition = kServicesDefaut.ouvrePartition;
  if (gFenJ.services.ouvreAvecApplication == nullptr) gFenJ.services.ouvreAvecApplication = kServicesDefaut.ouvreAvecApplication;
  if (gFenJ.services.questionSauvegarde == nullptr) gFenJ.services.questionSauvegarde = kServicesDefaut.questionSauvegarde;
  if (gFenJ.services.metAJourMenus == nullptr) gFenJ.services.metAJourMenus = kServicesDefaut.metAJourMenus;
}

const char* GetChaineJukebox(int16_t n) { return GetChaineListe(kChainesJukebox, n); }
const char* GetChaineJukeboxBrute(int16_t n) { return GetChaineListeBrute(kChainesJukebox, n); }

// Installed as the linear callback while the window is open. It can also be reached with no
// window, or with the size box hidden, and then does nothing.
void RafraichitItemJukebox() {
  DialogPtr d = gFenJ.dialog;
  if (d != nullptr && IsItemVisible(d, kItemJukePoignee)) InvalItem(d, kItemJukePoignee);
}

namespace {

// The player's mixer changed the tune shown in this window: the list keeps its mix.
void MixeurChangeJukebox() {
  DialogPtr d = gFenJ.dialog;
  if (d != nullptr && GetEmbeddedPlayer()->window == &d->window) MarqueJukeboxModifie(true);
}

}  // namespace

// Opens the window if needed, or reuses the open one, then loads the path when there is one. With
// no path and the window already open, the list is kept and the window comes to the front with its
// first row selected. When the file cannot be read the window is shown all the same, with an empty
// list, and the result is false.
bool DoOuvreJukeBox(const char* path, bool clearModified) {
  // With the mark cleared, NouvelleListeJukebox sees an unmodified list and replaces it without
  // asking to save.
  if (clearModified && IsJukeboxModifie()) SetJukeboxModifieFlag(false);
  const bool etaitOuvert = gFenJ.dialog != nullptr;
  if (!etaitOuvert) {
    DialogPtr d = OuvreDialog(kDialogueJukebox);
    if (d == nullptr) {
      Avertissement(nullptr, 0, "DoOuvreJukeBox = bad ressource");
      return false;
    }
    gFenJ.dialog = d;
    gFenJ.modifieMontre = 2;
    InstalleDessinsJuke(d);
    CreeListeJukebox(d);
    // The hooks go in once the view exists and before any list is loaded, so changes to the list
    // find rows to act on.
    InstalleVueListeJukebox(VueListeJukeboxHooks{VueAjouteLigneJuke, VueRetireLigneJuke, VueSelectionneJuke});
    DefAfficheItem(d, kItemJukeAfficheur, DessineAfficheurJukebox);
    DefAfficheItem(d, kItemJukeTotaux, DessineTotauxJukebox);
    ReglagesJukebox r{};
    if (LitJukeboxCfg(&r)) gFenJ.aire = r.aire;
    PlaceFenetreJuke(d);
    SetRappelLineaireJukebox(RafraichitItemJukebox);
    SetRappelMixeurJukebox(MixeurChangeJukebox);
  }
  bool ok = true;
  if (path != nullptr && path[0] != 0) {
    // This asks about unsaved changes; if the user cancels, the file is not loaded.
    if (!NouvelleListeJukebox()) return false;
    ok = ChargeFichierListeJuke(path, true);
  } else if (!etaitOuvert) {
    ChargeListeJukeboxDemarrage();
    RemplitVueListeJukebox();
  }
  // Any widening for the score view is done before ShowWindow, so the window does not appear at
  // one size and then jump to another.
  ElargitPourVuePartitionJuke();
  ShowWindow(&gFenJ.dialog->window);
  SelectWindow(&gFenJ.dialog->window);
  DisposeJukebox();
  SelectionneLigneJukebox(0);
  MetAJourTitreJukebox();
  MetAJourTotauxFenetreJukebox();
  EngineMetAJourPalettes();
  RedessineJukebox();
  gFenJ.services.metAJourMenus();
  return ok;
}

// Returns true when no window is left, including when there was none. It returns false when the
// user cancels the question or the save fails; the window then stays open, though the tune has
// already been stopped.
bool FermeJukeBox() {
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr) return true;
  StoppeJukebox();
  JukeboxList* list = GetListeJukebox();
  if (list->modified) {
    char nom[kTailleCheminJukebox];
    GetNomListeJukebox(nom, sizeof nom);
    const int16_t reponse = gFenJ.services.questionSauvegarde(&d->window, nom[0] ? nom : GetChaineMessage(60));
    if (reponse == 1) {
      if (!SauveListeJukebox(false)) return false;
    } else if (reponse == 3) {
      SetJukeboxModifieFlag(false);
    } else {
      return false;
    }
  }
  EcritReglagesJuke();
  // The embedded player may be showing a document in some other window, and is then left alone.
  // When it is in this one it must let go before the dialog is destroyed, or it would keep a
  // pointer to a dead window.
  if (GetEmbeddedPlayer()->window == &d->window) {
    StopPlayer(true);
    ClosePlayerDocument();
    GetEmbeddedPlayer()->window = nullptr;
    OublieEntreeVuePartitionJuke();
  }
  // Empty hooks replace the three view functions before the list view is disposed, so a later
  // change to the list cannot reach rows that are gone.
  InstalleVueListeJukebox(VueListeJukeboxHooks{});
  DisposeListeJukebox();
  SetRappelLineaireJukebox(nullptr);
  SetRappelMixeurJukebox(nullptr);
  // The pointer is cleared before the dialog is closed: anything called back during FermeDialog
  // then finds the window closed instead of half destroyed.
  gFenJ.dialog = nullptr;
  FermeDialog(d);
  EngineMetAJourPalettes();
  gFenJ.services.metAJourMenus();
  return true;
}

bool IsJukeboxOuvert() { return gFenJ.dialog != nullptr; }
bool IsFenetreJukebox(WindowPtr window) { return window != nullptr && gFenJ.dialog != nullptr && window == &gFenJ.dialog->window; }
DialogPtr GetFenetreJukebox() { return gFenJ.dialog; }

void ActiveFenetreJukebox() {
  if (gFenJ.dialog != nullptr) SelectWindow(&gFenJ.dialog->window);
}

void RedessineJukebox() {
  if (gFenJ.dialog == nullptr) return;
  MetAJourTitreJukebox();
  InvalItem(gFenJ.dialog, kItemJukeFond);
}

int16_t GetEntreeSelectionneeJukebox() { return gFenJ.dialog != nullptr ? GetListeJukebox()->selected : -1; }

// Gives the name without its folder, cut to the buffer, and an empty string for an unnamed list.
// Callers test the first character to put message 60 in its place.
void GetNomListeJukebox(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const char* nom = GetListeJukebox()->fileName;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  std::snprintf(out, size, "%s", nom);
}

// Sets the title and the window's modified mark together and records the state shown, which
// SetJukeboxModifieFlag and IdleFenetreJukebox compare with the list to see whether the title is
// out of date.
void MetAJourTitreJukebox() {
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr) return;
  char titre[2 * kTailleCheminJukebox];
  TitreJukebox(titre, sizeof titre);
  SetWTitle(&d->window, titre);
  gFenJ.modifieMontre = GetListeJukebox()->modified ? 1 : 0;
  IxelSetWindowModified(&d->window, gFenJ.modifieMontre != 0);
}

void SetJukeboxModifieFlag(bool modified) {
  // Returns early when both the list and the title already have this state. The title is tested as
  // well because the list's flag can be changed directly, as ChargeFichierListeJuke does.
  if ((GetListeJukebox()->modified != 0) == modified && gFenJ.modifieMontre == (modified ? 1 : 0)) return;
  MarqueJukeboxModifie(modified);
}

void MarqueJukeboxModifie(bool modified) {
  SetJukeboxModifie(modified);
  MetAJourTitreJukebox();
}

// Empties the list after offering to save it. Answer 1 saves and goes on if the save succeeds, 3
// drops the changes, and anything else returns false with the entries untouched. Callers that load
// a file depend on that result and must stop on false.
bool NouvelleListeJukebox() {
  StoppeJukebox();
  JukeboxList* list = GetListeJukebox();
  if (list->modified) {
    char nom[kTailleCheminJukebox];
    GetNomListeJukebox(nom, sizeof nom);
    const int16_t reponse = gFenJ.services.questionSauvegarde(gFenJ.dialog != nullptr ? &gFenJ.dialog->window : nullptr,
                                                              nom[0] ? nom : GetChaineMessage(60));
    if (reponse == 1) {
      if (!SauveListeJukebox(false)) return false;
    } else if (reponse != 3) {
      return false;
    }
  }
  ReinitListeJukebox(list);
  // A new list starts with karaoke and repeat on; this has to follow ReinitListeJukebox, which
  // resets the list. A file loaded afterwards is read into the same list.
  list->karaoke = 1;
  list->repeat = 1;
  RemplitVueListeJukebox();
  DisposeJukebox();
  RafraichitApresCommandeJuke();
  RedessineJukebox();
  return true;
}

bool OuvreListeJukebox() {
  char chemin[kTailleCheminJukebox] = "";
  // The file is chosen before the present list is given up, so cancelling the panel costs nothing;
  // the question about unsaved changes comes afterwards.
  if (!gFenJ.services.demandeOuverture(GetChaineJukebox(33), "box", chemin, sizeof chemin)) return false;
  if (!NouvelleListeJukebox()) return false;
  const bool ok = ChargeFichierListeJuke(chemin, true);
  SelectionneLigneJukebox(0);
  DisposeJukebox();
  RafraichitApresCommandeJuke();
  RedessineJukebox();
  return ok;
}

// Writes the list under its known path, or asks for one when it has none or askName is true.
// Cancelling the panel or failing to write returns false, and the modified mark is cleared on
// success alone, so FermeJukeBox and NouvelleListeJukebox can rely on the result before they
// discard anything.
bool SauveListeJukebox(bool askName) {
  JukeboxList* list = GetListeJukebox();
  std::string chemin = list->fileName[0] != 0 ? CheminListeJuke(list) : "";
  if (chemin.empty() || askName) {
    char nom[kTailleCheminJukebox];
    // The buffer serves both ways: it carries the proposed name into the panel and the chosen path
    // out of it.
    std::snprintf(nom, sizeof nom, "%s", chemin.empty() ? "anonyme.box" : chemin.c_str());
    if (!gFenJ.services.demandeSauvegarde(GetChaineJukebox(34), nom, sizeof nom)) {
      if (chemin.empty()) list->fileName[0] = 0;
      return false;
    }
    chemin = nom;
    const size_t slash = chemin.rfind('/');
    const size_t point = chemin.rfind('.');
    // A point counts as an extension only after the last slash. "/a.b/fete" becomes
    // "/a.b/fete.box", its point belonging to the folder, and "/a/fete.txt" becomes "/a/fete.box".
    if (point == std::string::npos || (slash != std::string::npos && point < slash)) chemin += ".box";
    else chemin = chemin.substr(0, point) + ".box";
  }
  const size_t slash = chemin.rfind('/');
  if (slash != std::string::npos) std::snprintf(list->folder, sizeof list->folder, "%s", chemin.substr(0, slash).c_str());
  std::snprintf(list->fileName, sizeof list->fileName, "%s", chemin.c_str());
  const bool ok = EcritListeJukebox(gFenJ.dialog != nullptr ? &gFenJ.dialog->window : nullptr, chemin.c_str(), list);
  if (!ok) return false;
  MarqueJukeboxModifie(false);
  EcritReglagesJuke();
  MetAJourTotauxFenetreJukebox();
  return true;
}

void AjouteFichiersJukebox() {
  std::vector<std::string> chemins;
  // The panel comes back after each batch until the user cancels or chooses nothing, so files from
  // several folders can be added in one go. Sorting and refilling the view are done once per
  // batch, not for each file.
  while (gFenJ.services.demandeFichiers("mus,vor,mu3,voa,mid,kar,abc,xml,musicxml,mxl", &chemins) && !chemins.empty()) {
    for (const std::string& c : chemins) {
      const size_t slash = c.rfind('/');
      if (slash == std::string::npos) continue;
      // The folder is set first because the next call receives the bare name: "/Partitions/a.mus"
      // is added as "a.mus" with "/Partitions" as the current folder. A path without a slash is
      // skipped.
      SetDossierCourantJukebox(c.substr(0, slash).c_str());
      AjouteFichierJukeboxListe(c.c_str() + slash + 1, false);
    }
    RetrieJukebox();
    RemplitVueListeJukebox();
    chemins.clear();
  }
  RafraichitApresCommandeJuke();
}

// Trailing slashes are removed, but a path made of a single one is kept, so "/Musique//" gives
// "/Musique" and "/" stays "/". A null or empty folder is refused.
bool AjouteDossierJukeboxChemin(const char* folder) {
  if (folder == nullptr || folder[0] == 0) return false;
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  SetDossierCourantJukebox(f.c_str());
  const bool ok = AjouteDossierJukebox();
  RemplitVueListeJukebox();
  RafraichitApresCommandeJuke();
  return ok;
}

void OuvreEntreeJukebox() {
  JukeboxList* list = GetListeJukebox();
  JukeboxEntry* e = EntreeJukebox(list, list->selected);
  // TrouveFichierEntree has to succeed before the path is built from the entry's folder and name;
  // with no selected entry or no file found, nothing is opened.
  if (e == nullptr || !TrouveFichierEntree(e, list)) return;
  std::string p = e->folder;
  if (!p.empty() && p.back() != '/') p += '/';
  gFenJ.services.ouvrePartition((p + e->fileName).c_str());
}

void OuvreEntreeAvecApplicationJukebox(int16_t index) {
  JukeboxList* list = GetListeJukebox();
  JukeboxEntry* e = EntreeJukebox(list, index);
  if (e == nullptr || !TrouveFichierEntree(e, list)) return;
  std::string p = e->folder;
  if (!p.empty() && p.back() != '/') p += '/';
  gFenJ.services.ouvreAvecApplication((p + e->fileName).c_str());
}

// The numbers follow the options menu of PopupOptionsJuke. A cancelled pause dialog and an unknown
// item return early, so they do not mark the list as modified.
void OptionJukebox(int16_t item) {
  JukeboxList* list = GetListeJukebox();
  switch (item) {
    case 1: list->karaoke = list->karaoke ? 0 : 1; RedessineListeJukebox(); break;
    case 2: list->repeat = list->repeat ? 0 : 1; break;
    case 3: list->shuffle = list->shuffle ? 0 : 1; break;
    case 4: list->intro = list->intro ? 0 : 1; break;
    case 5: {
      int16_t pause = list->pause;
      if (!AskShortValueText(GetChaineJukebox(35), &pause)) return;
      list->pause = pause;
      break;
    }
    default: return;
  }
  MarqueJukeboxModifie(true);
  MetAJourTotauxFenetreJukebox();
}

bool GetSiAbsentJukebox() { return gFenJ.siAbsent; }

// Gives one line a folder: name, number of files, seconds and kilobytes. The list itself is sorted
// first, because totals are gathered over runs of neighbouring entries; a folder met in two
// separate runs would give two lines. The new order stays in the list and in the view.
std::vector<std::string> StatistiquesDossiersJuke() {
  TrieJukeboxColonne(1, 1);
  RemplitVueListeJukebox();
  const JukeboxList* list = GetListeJukebox();
  std::vector<std::string> lignes;
  std::string dossier;
  long fichiers = 0, secondes = 0, octets = 0;
  auto termine = [&]() {
    // Closes the current group, called at each change of folder and once more after the loop for
    // the last one. Entries with an empty relative folder give no line. Three files of 200 seconds
    // and 1,000,000 bytes each give "3 600 2929", the division dropping the remainder.
    if (fichiers == 0 || dossier.empty()) return;
    char ligne[kTailleCheminJukebox + 64];
    std::snprintf(ligne, sizeof ligne, "%s %ld %ld %ld", dossier.c_str(), fichiers, secondes, octets / 1024);
    EcritJournal("%s", ligne);
    lignes.emplace_back(ligne);
  };
  for (int16_t i = 0; i < list->count; ++i) {
    const JukeboxEntry* e = EntreeJukebox(list, i);
    // Entries without a known duration are left out altogether: they add neither to the number of
    // files nor to the size.
    if (e->duration >= kDureeInconnueJukebox) continue;
    if (fichiers == 0 || dossier != e->relativeFolder) {
      termine();
      dossier = e->relativeFolder;
      fichiers = secondes = octets = 0;
    }
    ++fichiers;
    secondes += e->duration;
    octets += std::max<int32_t>(0, e->size);
  }
  termine();
  return lignes;
}

void CommandeListeJukebox(int16_t item) {
  JukeboxList* list = GetListeJukebox();
  switch (item) {
    case 1: ActualiseListeJukebox(); break;
    case 3:
      StoppeJukebox();
      ReconstruitListeJukebox();
      break;
    case 2:
      // Relative paths need a place to be relative to, so an unnamed list is saved first; if that
      // is cancelled the paths are left as they are.
      if (list->fileName[0] == 0 && !SauveListeJukebox(false)) break;
      RelativiseCheminsJukebox(true);
      break;
    case 7: {
      if (list->count == 0) {
        Avertissement(nullptr, 0, GetChaineJukebox(37));
        break;
      }
      char dossier[kTailleCheminJukebox] = "";
      if (!gFenJ.services.demandeDossier(GetChaineJukebox(38), dossier, sizeof dossier)) break;
      std::string cible = dossier;
      if (!cible.empty() && cible.back() != '/') cible += '/';
      if (ExporteJukeboxHtml(cible.c_str(), 30, gFenJ.siAbsent)) gFenJ.services.ouvreAvecApplication((cible + "index.html").c_str());
      break;
    }
    case 11: {
      char nom[kTailleCheminJukebox];
      GetNomListeJukebox(nom, sizeof nom);
      std::string n = nom[0] ? nom : GetChaineMessage(60);
      // The extension is replaced for the proposed name: "Bal.box" gives "Bal.txt", and a name
      // without a point just gets ".txt" added.
      const size_t point = n.rfind('.');
      if (point != std::string::npos) n.resize(point);
      n += ".txt";
      char chemin[kTailleCheminJukebox];
      std::snprintf(chemin, sizeof chemin, "%s", n.c_str());
      if (gFenJ.services.demandeSauvegarde(GetChaineJukebox(39), chemin, sizeof chemin)) ExporteTexteJukebox(list, chemin);
      break;
    }
    case 9:
      StoppeJukebox();
      TraitementParLotJuke();
      break;
    case 12:
      if (DialogueOptionsJuke(list)) MarqueJukeboxModifie(true);
      break;
    case 14: gFenJ.siAbsent = !gFenJ.siAbsent; break;
    default: break;
  }
  // The rows are filled again after every command, even a cancelled one, since several of them
  // reorder or change the entries.
  RemplitVueListeJukebox();
  RafraichitApresCommandeJuke();
}

// The meeting point of mouse and keyboard. The position is in the window's local coordinates;
// ToucheJukebox passes 0,0, which suits the items its keys can give, as none of them reads it.
void ClicItemJukebox(int16_t item, int16_t modifiers, Point where) {
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr) return;
  JukeboxList* list = GetListeJukebox();
  switch (item) {
    case kItemJukeJoue:
      // One button does both: if StoppeJukebox reports that it stopped something the click ends
      // there, otherwise play starts.
      if (!StoppeJukebox()) JukeboxJoue();
      InvalItem(d, kItemJukeJoue);
      break;
    case kItemJukePrecedent: JukeboxPrecedent(); break;
    case kItemJukeSuivant: JukeboxSuivant(); break;
    case kItemJukeEntete: ClicEnteteJukebox(where, modifiers); break;
    case kItemJukeListe: ClicListeJukebox(where, modifiers); break;
    case kItemJukeNouvelle: NouvelleListeJukebox(); break;
    case kItemJukeOuvre:
      StoppeJukebox();
      OuvreListeJukebox();
      break;
    case kItemJukeSauve: SauveListeJukebox(false); break;
    case kItemJukeAjoute: AjouteFichiersJukebox(); break;
    case kItemJukeRetire:
      if (list->count > 0) SupprimeEntreeJukebox(list->selected, true);
      break;
    case kItemJukeOptions: PopupOptionsJuke(); break;
    case kItemJukeMenuListe: MenuListeJukebox(); break;
    case kItemJukeAide: EngineOuvrePageAide("jukebox.htm"); break;
    case kItemJukeRecherche: EditeRechercheJuke(); break;
    case kItemJukePoignee: {
      // RedimensionneFenetreJuke hands the point to GrowWindow, which works in global coordinates,
      // so the local one is converted back.
      Point global = where;
      LocalToGlobal(&global);
      RedimensionneFenetreJuke(global);
      break;
    }
    case kItemJukeAscenseurH: ClicAscenseurHJuke(where); break;
    case kItemJukeCompact: BasculeVuePartitionJuke(); break;
    case kItemJukeSeparateur: GlisseSeparateurJuke(); break;
    default: break;
  }
  InvalItem(d, kItemJukeAfficheur);
  InvalItem(d, kItemJukeJoue);
  RafraichitApresCommandeJuke();
}

void ClicContenuJukebox(const EventRecord* event) {
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr || event == nullptr) return;
  SelectWindow(&d->window);
  Point local = event->where;
  {
    PortDialogueJukebox port(d);
    GlobalToLocal(&local);
  }
  // The first visible item holding the point wins, in order of number. The background is left out
  // of the loop, so a click between the items brings the window forward and does nothing else.
  for (int16_t item = 1; item < kItemJukeFond; ++item) {
    Rect r{};
    GetItemRect(d, item, &r);
    if (!IsItemVisible(d, item) || !PtInRect(local, &r)) continue;
    PortDialogueJukebox port(d);
    ClicItemJukebox(item, static_cast<int16_t>(event->modifiers), local);
    return;
  }
}

// Turns a key into an item to click. A positive result is that item, 0 means the key was dealt
// with here, and -1 that it is not one of the jukebox's keys. A new key must keep to these three,
// since ToucheJukebox decides from them whether the event was used.
int16_t ClavierJukebox(const EventRecord* event) {
  if (gFenJ.dialog == nullptr || event == nullptr) return 0;
  JukeboxList* list = GetListeJukebox();
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  // Read before the selection moves, because the arrows return the play item only if a tune was
  // playing when the key was pressed.
  const bool jouait = GetDocumentJoueJukebox() != nullptr;
  switch (c) {
    case 8:
    case 127: return kItemJukeRetire;
    case 30:
    case 31:
      SelectionneEntreeJukebox(static_cast<int16_t>(list->selected + (c == 30 ? -1 : 1)));
      return jouait ? kItemJukeJoue : 0;
    case ' ': return kItemJukeJoue;
    case 'a':
    case 'A': return kItemJukeAjoute;
    case 'f':
    case 'F': ZoomFenetreJuke(); return 0;
    case 'v':
    case 'V': return kItemJukeCompact;
    case 'l':
    case 'L': ReplieListeJuke(); return 0;
    case 1:
    case 4: GoToPlayerPage(c == 1 ? 0 : 9999); return 0;
    case '+':
    case '-': ZoomPlayer(c == '+'); return 0;
    case '?': StatistiquesDossiersJuke(); return 0;
    default: return -1;
  }
}

// Returns true when the key was used. Command combinations, codes from 128 up and all keys on an
// empty list are left to the caller, so 'a' does not add files until the list has an entry.
bool ToucheJukebox(const EventRecord* event) {
  if (gFenJ.dialog == nullptr || event == nullptr || (event->modifiers & cmdKey)) return false;
  if (GetListeJukebox()->count == 0) return false;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  if (c >= 128) return false;
  if (c == 9) {
    // The search is not run from the key itself: the tick is noted, and the next idle call finds
    // it reached and does the search.
    gFenJ.rechercheEnAttente = TickCount();
    return true;
  }
  const int16_t item = ClavierJukebox(event);
  if (item < 0) return false;
  if (item > 0) {
    PortDialogueJukebox port(gFenJ.dialog);
    ClicItemJukebox(item, static_cast<int16_t>(event->modifiers), Point{0, 0});
  }
  InvalItem(gFenJ.dialog, kItemJukeAfficheur);
  return true;
}

void RedimensionneFenetreJuke(Point where) {
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr) return;
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  // For GrowWindow the rectangle holds sizes, not a place: top and left are the smallest height
  // and width, here 200 each, bottom and right the largest, those of the usable screen.
  const Rect limites{200, 200, static_cast<int16_t>(ecran.bottom - ecran.top), static_cast<int16_t>(ecran.right - ecran.left)};
  const int32_t taille = GrowWindow(&d->window, where, &limites);
  if (taille == 0) return;
  // GrowWindow packs the new size in one number, width in the low half and height in the high
  // half; 0 means the size did not change and was handled above.
  SizeWindow(&d->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  DisposeJukebox();
  RedessineJukebox();
  MarqueJukeboxModifie(true);
}

// Switches between the usable screen and the former area. aireZoom is both the memory and the
// state: empty means not zoomed, so it has to be filled before the window is enlarged and emptied
// once the area is restored.
void ZoomFenetreJuke() {
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr) return;
  if (EmptyRect(&gFenJ.aireZoom)) {
    GetWindowContentBounds(&d->window, &gFenJ.aireZoom);
    Rect ecran{};
    RectEcranPrincipalUtile(&ecran);
    ecran.top = static_cast<int16_t>(ecran.top + 32);
    ExclutDocksDuRect(&ecran);
    SetWindowContentBounds(&d->window, &ecran);
  } else {
    SetWindowContentBounds(&d->window, &gFenJ.aireZoom);
    gFenJ.aireZoom = Rect{};
  }
  DisposeJukebox();
  RedessineJukebox();
}

// Called regularly. IdleJukeBox comes before the window test, so it runs even with the window
// closed; everything after it needs the dialog.
void IdleFenetreJukebox() {
  IdleJukeBox();
  DialogPtr d = gFenJ.dialog;
  if (d == nullptr) return;
  if (gFenJ.rechercheEnAttente != 0 && gFenJ.rechercheEnAttente <= TickCount()) {
    gFenJ.rechercheEnAttente = 0;
    if (gFenJ.recherche[0] != 0) {
      SetTexteRechercheJukebox(gFenJ.recherche);
      ChercheDansJukebox();
    }
    InvalItem(d, kItemJukeRecherche);
  }
  // Catches changes made to the list's flag without going through MarqueJukeboxModifie, and the
  // value 2 of a window whose title has not been set yet.
  if (gFenJ.modifieMontre != (GetListeJukebox()->modified ? 1 : 0)) RafraichitApresCommandeJuke();
  EtapeAfficheurJukebox();
  // The cursor is adjusted only while this is the front window, floating ones aside, so as not to
  // disturb the cursor of another window.
  if (FrontNonFloatingWindow() == &d->window) AjusteCurseurEnteteJuke();
}
