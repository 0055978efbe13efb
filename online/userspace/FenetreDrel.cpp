/*
 * Runs the tabbed dialog through which a user manages a public or private space: files, identity,
 * messages, look and options. OuvreFenetreDrel checks the account and password, loads the
 * description into gFenDrel and hands the page callbacks to DialogueOnglets. ValidePageDrel copies
 * the dialog items into the description, and InitPageDrel or the close then sends it to the
 * service if it differs from the last snapshot. The pages share one file navigator, so it must be
 * freed before another page loads its own tree. On a cancelled dialog the user may choose to have
 * the session undone instead of saved.
 */
#include "online/userspace/FenetreDrel.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebSettings.h"
#include "online/userspace/ComptesDrel.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/DrelSauvegarde.h"
#include "online/userspace/LignesDrel.h"
#include "online/userspace/MenuDrel.h"
#include "online/userspace/MDTable.h"
#include "online/userspace/PagesDrel.h"
#include "online/userspace/TransfertsDrel.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogueDrel = 8200, kOngletsDrel = 1007;
constexpr int16_t kMsgAnnuleSession = 609, kMsgImageTropGrande = 615, kMsgPasDeTexte = 618, kMsgRestaure = 621;
constexpr int16_t kMsgRefaitVignettes = 616;
constexpr int32_t kMaxImageDrel = 512000;
constexpr int16_t kIconeSansImage = 2000, kCoteIconeSansImage = 64;
constexpr const char* kReglagesDrel = "VorWebDrel.setup";

// State of the single window, shared by the page callbacks and the public functions. user is the
// live description and owns its picture; instantane is a byte copy of it, so its pictureIcon
// merely repeats a pointer and must not be disposed or read through. The picture's bytes are kept
// apart in imageInstantane for comparison.
struct EtatFenetreDrel {
  bool ouverte = false;
  bool prive = false;
  DrelUserDescription* user = nullptr;
  DrelUserDescription* instantane = nullptr;
  std::string imageInstantane;
  bool imageInstantanePresente = false;
  std::string modeleDebut;
  std::vector<ModeleDrel> modeles;
  bool modelesCharges = false;
  NavigateurFichiers navigateur{};
  ControlHandle barreModeles = nullptr;  // the Look page's item 15 while it is shown
  ReglagesVorWeb* reglages = nullptr;
  ServicesFenetreDrel services{};
};
EtatFenetreDrel gFenDrel;

// Clearing modelesCharges makes the next user of the list fetch it again, which PublieModeleDrel
// relies on after a publication.
void LibereModelesDrel() {
  for (ModeleDrel& m : gFenDrel.modeles)
    if (m.picture) IxelDisposeHandle(m.picture);
  gFenDrel.modeles.clear();
  gFenDrel.modelesCharges = false;
}

// Can run at any stage of opening, or twice in a row, since each pointer is tested or may be null
// and is cleared once freed. The installed services stay, because they belong to the program and
// not to one window.
void LibereFenetreDrel() {
  LibereModelesDrel();
  LibereNavigateur(&gFenDrel.navigateur);
  for (DrelUserDescription** u : {&gFenDrel.user, &gFenDrel.instantane}) {
    if (*u == nullptr) continue;
    // The snapshot holds the same inner pointers as user, so disposing both would free the picture
    // twice; for the snapshot only the block itself is freed.
    if (*u == gFenDrel.user) DrelDisposeUserDescription(*u);
    std::free(*u);
    *u = nullptr;
  }
  delete gFenDrel.reglages;
  gFenDrel.reglages = nullptr;
  gFenDrel.ouverte = false;
}

// Frees before assigning, as the fresh state would otherwise overwrite the owning pointers. Unlike
// LibereFenetreDrel this also drops the installed services.
void ResetFenetreDrel() {
  LibereFenetreDrel();
  gFenDrel = EtatFenetreDrel{};
}
[[maybe_unused]] const bool kFenetreDrelReset = RegisterStateReset(StateLayer::kUpper, ResetFenetreDrel);

uint8_t TildeDrel() { return gFenDrel.prive ? 1 : 0; }

std::string OctetsImageDrel(Handle h) {
  if (h == nullptr || *h == nullptr) return {};
  return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h)));
}

// Marks the present description as the saved one. The image bytes are copied out because the
// handle may later be disposed or replaced while the snapshot still has to be compared.
void PrendInstantaneDrel() {
  if (gFenDrel.user == nullptr || gFenDrel.instantane == nullptr) return;
  std::memcpy(gFenDrel.instantane, gFenDrel.user, sizeof(DrelUserDescription));
  gFenDrel.imageInstantanePresente = gFenDrel.user->pictureIcon != nullptr;
  gFenDrel.imageInstantane = OctetsImageDrel(gFenDrel.user->pictureIcon);
}

// Compares contents and not handles: choosing an identical picture again gives a new handle but no
// change. Without a picture on both sides the answer is false.
bool ImageChangeeDrel() {
  const bool presente = gFenDrel.user->pictureIcon != nullptr;
  if (presente != gFenDrel.imageInstantanePresente) return true;
  return presente && OctetsImageDrel(gFenDrel.user->pictureIcon) != gFenDrel.imageInstantane;
}

// Compares the whole structure byte by byte after giving the copy the snapshot's picture pointer,
// so a new handle alone does not count; ImageChangeeDrel judges the picture. Without memory for
// the copy it answers true, which costs one needless save where false could lose an edit.
bool DescriptionChangeeDrel() {
  DrelUserDescription* copie = static_cast<DrelUserDescription*>(std::malloc(sizeof(DrelUserDescription)));
  if (copie == nullptr) return true;
  std::memcpy(copie, gFenDrel.user, sizeof(DrelUserDescription));
  copie->pictureIcon = gFenDrel.instantane->pictureIcon;
  const bool change = std::memcmp(copie, gFenDrel.instantane, sizeof(DrelUserDescription)) != 0;
  std::free(copie);
  return change;
}

// Copies at most size - 1 bytes and ends the field with a zero, so a 65-byte buffer keeps 64
// characters. A null text empties the field, and memmove allows text to lie inside out.
void CopieChampDrel(char* out, size_t size, const char* text) {
  if (size == 0) return;
  const size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memmove(out, text, n);
  out[n] = 0;
}

// The text item drawn as marked-up text in a framed box; message 618 when empty.
void DessineTexteDrel(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  const char* texte = gFenDrel.user ? gFenDrel.user->text : "";
  Rect dedans = r;
  InsetRect(&dedans, 4, 4);
  if (texte[0]) {
    DessineTexteBalise(texte, &dedans);
    return;
  }
  DessineMessageBoiteDrel(kMsgPasDeTexte, &dedans, 0);
}

// A picture (an image file's bytes) fitted into the framed item with its proportions; the
// placeholder icon centred there when there is none or it does not decode.
void DessineImageCadreDrel(DialogPtr d, int16_t item, Handle image) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  Rect dedans = r;
  InsetRect(&dedans, 2, 2);
  if (image != nullptr && DrawImageDataInRect(image, &dedans, true, nullptr)) return;
  // The icon shrinks when the box is smaller than 64. In an inner area of 96 by 76 it stays 64
  // wide, 16 from the left and 6 from the top.
  const int16_t cote = static_cast<int16_t>(std::min<int>(kCoteIconeSansImage, std::min(dedans.right - dedans.left, dedans.bottom - dedans.top)));
  const int16_t gauche = static_cast<int16_t>((dedans.left + dedans.right - cote) / 2),
                haut = static_cast<int16_t>((dedans.top + dedans.bottom - cote) / 2);
  const Rect icone{haut, gauche, static_cast<int16_t>(haut + cote), static_cast<int16_t>(gauche + cote)};
  DessinePicture(&icone, kIconeSansImage, true);
}

void DessineImageDrel(DialogPtr d, int16_t item) {
  DessineImageCadreDrel(d, item, gFenDrel.user ? gFenDrel.user->pictureIcon : nullptr);
}

// The template delta places from the current one, or null past either end. When the current name
// matches no template the index is -1, so delta 0 gives null and delta 1 gives the first template.
const ModeleDrel* ModeleDecaleDrel(int32_t delta) {
  const int32_t i = IndexModeleCourantDrel() + delta;
  return i >= 0 && i < NombreModelesDrel() ? &gFenDrel.modeles[static_cast<size_t>(i)] : nullptr;
}

// Items 12, 13 and 14: the pictures of the templates before, at and after the current one.
void DessineModeleDrel(DialogPtr d, int16_t item) {
  // The item number gives the offset: 12 is -1, 13 is 0 and 14 is 1.
  const ModeleDrel* m = ModeleDecaleDrel(item - 13);
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  // Already erased, so a neighbour that does not exist leaves an empty area without a frame.
  if (m == nullptr) return;
  FrameRect(&r);
  InsetRect(&r, 2, 2);
  if (m->picture != nullptr) DrawImageDataInRect(m->picture, &r, true, nullptr);
}

// Brings the scroll bar, name, text and three pictures in line with templateName, so call it after
// that field changes. Five templates give the bar a range of 0 to 4; an empty list, or a name not
// in the list, puts it at 0.
void MontreModeleDrel(DialogPtr d) {
  if (gFenDrel.barreModeles != nullptr) {
    SetControl32BitMaximum(gFenDrel.barreModeles, std::max(0, NombreModelesDrel() - 1));
    SetControlValue(gFenDrel.barreModeles, std::max(0, IndexModeleCourantDrel()));
  }
  const ModeleDrel* m = ModeleDecaleDrel(0);
  // A template without a name shows its key. A current name that is not in the list, such as
  // "custom", is shown as it stands.
  SetTexteItem(d, 16, m ? (m->name.empty() ? m->key.c_str() : m->name.c_str()) : gFenDrel.user->templateName);
  char plat[512];
  RetireCrochets(m ? m->text.c_str() : "", plat, sizeof plat);
  SetTexteItem(d, 17, plat);
  for (int16_t i : {12, 13, 14, 15}) InvalItem(d, i);
}

// The template at the scroll bar's position becomes the current one.
void ModeleDeLaBarreDrel(ContexteOnglets* ctx, DialogPtr d, int16_t page) {
  // Without a bar the position is -1, which ModeleDrelNumero turns into null, so nothing changes.
  const ModeleDrel* m = ModeleDrelNumero(gFenDrel.barreModeles ? GetControlValue(gFenDrel.barreModeles) : -1);
  if (m == nullptr) return;
  ValidePageDrel(ctx, page, true);
  CopieChampDrel(gFenDrel.user->templateName, sizeof gFenDrel.user->templateName, m->key.c_str());
  MontreModeleDrel(d);
}

void DessineLangueDrel(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  std::string noms[32];
  const int32_t n = LanguesDrel(gFenDrel.user->languageList, gFenDrel.user->language, noms, 32);
  DessineItemPopup(d, item, n >= 0 ? noms[n].c_str() : "");
}

// Menu items are numbered from 1 and languages from 0, hence the + 1 for the current one and the -
// 1 for the choice. A current language that is not found gives -1, so item 0, which is no item.
// The names end at the first empty string or at 32.
void PopupLangueDrel(DialogPtr d) {
  std::string noms[32];
  const int32_t courant = LanguesDrel(gFenDrel.user->languageList, gFenDrel.user->language, noms, 32);
  MenuRef menu = NewMenu(250, "");
  if (menu == nullptr) return;
  int32_t n = 0;
  for (; n < 32 && !noms[n].empty(); n++) AjouteItemMenu(menu, noms[n].c_str(), n == courant);
  Rect r{};
  GetItemRect(d, 14, &r);
  Point p{r.top, r.left};
  LocalToGlobal(&p);
  // The low 16 bits of the result hold the item chosen, 0 when the menu was left without a choice.
  const int32_t choix = PopUpMenuSelect(menu, p.v, p.h, static_cast<int16_t>(courant + 1)) & 0xFFFF;
  DisposeMenu(menu);
  if (choix >= 1 && choix <= n) {
    ChoisitLangueDrel(choix - 1);
    InvalItem(d, 14);
  }
}

// The password is wiped from the stack whether or not it was accepted. d is null when the caller
// wants the password changed but the box of item 9 and its flag left alone.
void NouveauMotDePasseDrel(DialogPtr d) {
  char mot[kMaxMotDePasseDrel + 1] = "";
  const bool ok = DemandeNouveauMotDePasse(mot) && DrelSetPassword(mot);
  std::memset(mot, 0, sizeof mot);
  if (ok && d) {
    gFenDrel.user->adminPasswordEnabled = 1;
    SetValItem(d, 9, 1);
  }
}

void SauvegardeDrel() {
  if (gFenDrel.services.demandeEnregistrement == nullptr) return;
  const std::time_t t = std::time(nullptr);
  std::tm jour{};
  localtime_r(&t, &jour);
  char nom[1024];
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 gives "name 2024-03-05.tar". The
  // same buffer then serves as the proposed name and receives the path chosen.
  std::snprintf(nom, sizeof nom, "%s %d-%02d-%02d.tar", gFenDrel.user->user, jour.tm_year + 1900, jour.tm_mon + 1,
                jour.tm_mday);
  if (!gFenDrel.services.demandeEnregistrement(nom, nom, sizeof nom)) return;
  // The extension matters later: DrelRestoreUserSpace picks its way of sending by it. The bound
  // leaves room for the final zero.
  if (!HasFileExtension(nom, "tar")) std::strncat(nom, ".tar", sizeof nom - std::strlen(nom) - 1);
  DownloadSiteUserSpace(TildeDrel(), nom);
}

void RestaureDrel(ContexteOnglets* ctx) {
  char chemin[1024] = "";
  if (gFenDrel.services.demandeOuverture == nullptr || !gFenDrel.services.demandeOuverture("tar,tgz", chemin, sizeof chemin))
    return;
  if (!ConfirmeMessage(kMsgRestaure)) return;
  if (!DrelRestoreUserSpace(TildeDrel(), chemin)) return;
  // The restore may have changed the description on the service, so the local one is dropped and
  // read again before the Options page is refilled from it.
  DrelDisposeUserDescription(gFenDrel.user);
  DrelGetUserDescription(gFenDrel.user, TildeDrel());
  InitPageDrel(ctx, kPageDrelOptions, nullptr);
}

// Files and Messages pages' list: Shift or another button opens the page's menu, a row
// dragged on the Files page is moved on the space, a click selects and shows the text box.
// The Files page's drop target: a file or folder dropped goes to the row under the mouse.
int16_t DepotFenetreDrel(WindowPtr, Point where, int32_t, const char* path, Boolean checkOnly) {
  if (!gFenDrel.ouverte || path == nullptr || path[0] == 0) return -1;
  // A check only asks whether a drop would be taken, so it must answer without sending anything.
  if (checkOnly) return 0;
  NavigateurFichiers* b = &gFenDrel.navigateur;
  uint32_t cellule = 0;
  // -1 stands for no row, when the drop falls outside the rows or the list does not exist.
  int16_t id = -1;
  if (b->liste && TrouveCelluleListe(b->liste, where, &cellule)) id = IdLigneNavigateur(b, UnpackCell(cellule).v);
  DeposeFenetreDrel(path, id);
  return 0;
}

// One click takes one of three paths: the page's menu, a drag that moves a row, or a plain
// selection. A drag that GlisseLigneListe does not confirm falls through to the selection.
void ClicFichiersDrel(DialogPtr d, Point where, bool messages) {
  NavigateurFichiers* b = &gFenDrel.navigateur;
  if (b->liste == nullptr) return;
  uint32_t cellule = 0;
  const bool surLigne = TrouveCelluleListe(b->liste, where, &cellule);
  const int16_t ligne = surLigne ? UnpackCell(cellule).v : static_cast<int16_t>(-1);
  const int16_t id = surLigne ? IdLigneNavigateur(b, ligne) : static_cast<int16_t>(-1);
  // Bits 1 and 2 of the button mask are the buttons other than the main one, which is bit 0 and
  // starts the drag below.
  if ((QueryMouseButtons() & 6) != 0 || (GetCurrentKeyModifiers() & shiftKey) != 0) {
    // The list lends its last row the space below it; the menu is for no row there.
    Rect rangee{};
    if (surLigne) LRect(&rangee, cellule, b->liste);
    const bool dessous = surLigne && where.v >= rangee.bottom;
    const int16_t idMenu = dessous ? static_cast<int16_t>(-1) : id, ligneMenu = dessous ? static_cast<int16_t>(-1) : ligne;
    if (messages) MenuMessagesDrel(b, TildeDrel(), idMenu, where);
    else MenuFichiersDrel(b, gFenDrel.user, idMenu, ligneMenu, where);
    return;
  }
  // Dragging exists on the Files page alone, with the main button still down. The rightmost 16
  // pixels of the list are left out, so a press there goes to ClicNavigateur.
  if (!messages && surLigne && (QueryMouseButtons() & 1) != 0 && where.h < (*b->liste)->viewRect.right - 16) {
    int16_t source = -1, destination = -1;
    bool above = false;
    if (GlisseLigneListe(b->liste, where, &source, &destination, &above, nullptr, 0)) {
      // With above set there is no destination row, so -1 is passed along with the flag.
      DeposeLigneDrel(b, TildeDrel(), IdLigneNavigateur(b, source), above ? static_cast<int16_t>(-1) : IdLigneNavigateur(b, destination), above);
      AfficheEspaceDrel(d, 8, b, gFenDrel.user->spaceMaxSize);
      return;
    }
  }
  bool double_ = false;
  ClicNavigateur(b, 7, where, &double_);
  const int16_t boite = messages ? 8 : 9;
  // The text box is shown while a row is selected and hidden otherwise; it is item 8 on the
  // Messages page and 9 on the Files page.
  MontreItems(d, GetSelectionNavigateur(b) >= 0, boite, -1);
  InvalItem(d, boite);
}

}  // namespace

void InstalleServicesFenetreDrel(const ServicesFenetreDrel& services) { gFenDrel.services = services; }

// False when no file dialog has been installed as well as when it returns false, so callers need
// not test the service themselves.
bool DemandeFichierLocalDrel(const char* extensions, char* path, size_t size) {
  return gFenDrel.services.demandeOuverture && gFenDrel.services.demandeOuverture(extensions, path, size);
}

bool DemandeDossierLocalDrel(char* path, size_t size) {
  return gFenDrel.services.demandeDossier && gFenDrel.services.demandeDossier(path, size);
}

ReglagesVorWeb* ReglagesFenetreDrel() { return gFenDrel.ouverte ? gFenDrel.reglages : nullptr; }

bool EstFenetreDrelOuverte() { return gFenDrel.ouverte; }
DrelUserDescription* DescriptionFenetreDrel() { return gFenDrel.user; }
NavigateurFichiers* NavigateurFenetreDrel() { return gFenDrel.user ? &gFenDrel.navigateur : nullptr; }
int32_t NombreModelesDrel() { return static_cast<int32_t>(gFenDrel.modeles.size()); }
const ModeleDrel* ModeleDrelNumero(int32_t i) {
  return i >= 0 && i < NombreModelesDrel() ? &gFenDrel.modeles[static_cast<size_t>(i)] : nullptr;
}

// Keys are compared without regard to case. -1 means no description, or a current name absent from
// the loaded list.
int32_t IndexModeleCourantDrel() {
  if (gFenDrel.user == nullptr) return -1;
  for (size_t i = 0; i < gFenDrel.modeles.size(); i++)
    if (strcasecmp(gFenDrel.modeles[i].key.c_str(), gFenDrel.user->templateName) == 0) return static_cast<int32_t>(i);
  return -1;
}

// Each table entry maps a template key to a text that is itself a table with name, text and icon.
// This function appends, so a reload must go through LibereModelesDrel first, as PublieModeleDrel
// does.
void ChargeModelesDrel() {
  MDTable* t = DrelGetTemplateList();
  // Set before the result is known, so a failed fetch is not repeated at each visit of the Look
  // page.
  gFenDrel.modelesCharges = true;
  if (t == nullptr) return;
  const char* cle = nullptr;
  const char* valeur = nullptr;
  for (int32_t i = MDTableNext(t, -1, &cle, &valeur); i >= 0; i = MDTableNext(t, i, &cle, &valeur)) {
    ModeleDrel m{cle, "", "", nullptr};
    MDTable* v = MDTableNew();
    if (v) {
      MDTableFromText(valeur, v);
      const char* nom = MDTableGet(v, "name");
      const char* texte = MDTableGet(v, "text");
      const char* icone = MDTableGet(v, "icon");
      m.name = nom ? nom : "";
      m.text = texte && texte[0] ? texte : " ";
      if (icone && icone[0]) {
        m.picture = IxelNewHandle(0, FourCC("pict"));
        // The icon arrives as Base64 and is kept as the bytes of an image file. The list entry
        // then owns the handle until LibereModelesDrel.
        if (m.picture) Base64DecodeToHandle(icone, m.picture);
      }
      // nom, texte and icone were read from this table, so it goes only after their contents have
      // been taken into m.
      MDTableDispose(v);
    }
    gFenDrel.modeles.push_back(m);
  }
  MDTableDispose(t);
}

// Sends the description only when it differs from the snapshot, and has the pages generated again
// only when the language or template changed. It ends with a new snapshot, so a second call
// without edits sends nothing.
void EnregistreDescriptionDrel() {
  if (gFenDrel.user == nullptr || gFenDrel.instantane == nullptr) return;
  if (DescriptionChangeeDrel() || ImageChangeeDrel()) {
    DrelSetUserDescription(gFenDrel.user);
    if (std::strcmp(gFenDrel.user->language, gFenDrel.instantane->language) != 0 ||
        std::strcmp(gFenDrel.user->templateName, gFenDrel.instantane->templateName) != 0)
      DrelGeneratePages(TildeDrel());
  }
  PrendInstantaneDrel();
}

// Splits a list such as "English/en,Deutsch/de" into names and returns the index of the entry
// whose code matches, or -1. With code "DE" the names are English and Deutsch and the result is 1,
// as case is ignored. Empty entries are skipped and take no index; an entry without a slash has an
// empty code. At most max names are written, and the first match wins.
int32_t LanguesDrel(const char* list, const char* code, std::string* names, int32_t max) {
  int32_t n = 0, trouve = -1;
  std::string liste = list ? list : "";
  size_t debut = 0;
  while (debut <= liste.size() && n < max) {
    size_t fin = liste.find(',', debut);
    if (fin == std::string::npos) fin = liste.size();
    const std::string entree = liste.substr(debut, fin - debut);
    const size_t barre = entree.find('/');
    const std::string codeEntree = barre == std::string::npos ? "" : entree.substr(barre + 1);
    if (!entree.empty()) {
      names[n] = entree.substr(0, barre);
      if (code && trouve < 0 && strcasecmp(codeEntree.c_str(), code) == 0) trouve = n;
      n++;
    }
    debut = fin + 1;
  }
  return trouve;
}

// Counts entries as LanguesDrel does, so an index from its names designates the same entry here.
// For "English/en,,Deutsch/de" and k = 1 the empty entry is passed over and "de" is stored. A k
// past the end changes nothing.
void ChoisitLangueDrel(int32_t k) {
  if (gFenDrel.user == nullptr) return;
  std::string liste = gFenDrel.user->languageList;
  int32_t i = 0;
  size_t debut = 0;
  while (debut <= liste.size()) {
    size_t fin = liste.find(',', debut);
    if (fin == std::string::npos) fin = liste.size();
    const std::string entree = liste.substr(debut, fin - debut);
    // The && leaves i untouched for an empty entry, which keeps the two counts equal.
    if (!entree.empty() && i++ == k) {
      const size_t barre = entree.find('/');
      CopieChampDrel(gFenDrel.user->language, sizeof gFenDrel.user->language,
                     barre == std::string::npos ? "" : entree.substr(barre + 1).c_str());
      return;
    }
    debut = fin + 1;
  }
}

bool ChoisitImageDrel(const char* path) {
  if (gFenDrel.user == nullptr || path == nullptr) return false;
  // A file of exactly 512000 bytes passes. The message gives the limit as 512000 / 1024 = 500.
  if (GetFileSizeByPath(path) > kMaxImageDrel) {
    const std::string texte = RemplitTexteRessource(GetChaineMessage(kMsgImageTropGrande), {std::to_string(kMaxImageDrel / 1024)});
    Avertissement(nullptr, 1, texte.c_str());
    return false;
  }
  // Converted before the old picture is disposed, so a failure leaves the description as it was.
  // The new handle then belongs to the description.
  Handle image = DrelConvertImage(TildeDrel(), path);
  if (image == nullptr) return false;
  if (gFenDrel.user->pictureIcon) IxelDisposeHandle(gFenDrel.user->pictureIcon);
  gFenDrel.user->pictureIcon = image;
  return true;
}

// Publishes the space's present template under a name, then makes that name the current one and
// reloads the list. False means a refused name, an unconfirmed replacement or a failed
// publication, and the names in the description are then unchanged.
bool PublieModeleDrel(const char* name) {
  if (gFenDrel.user == nullptr || name == nullptr || name[0] == 0) return false;
  // "custom" marks the user's own edited template in templateName, so a published template of that
  // name could not be told from it.
  if (strcasecmp(name, "custom") == 0) {
    IxelCollapse("%s", "'Custom' is a reserved name");
    return false;
  }
  if (!gFenDrel.modelesCharges) ChargeModelesDrel();
  // Publishing again under currentTemplateName needs no question; any other name already in the
  // list must be confirmed. The list is loaded above because this test depends on it.
  if (strcasecmp(name, gFenDrel.user->currentTemplateName) != 0) {
    for (const ModeleDrel& m : gFenDrel.modeles)
      if (strcasecmp(m.key.c_str(), name) == 0) {
        if ((ConfirmeTexte(nullptr, 0, "Ce modele existe deja, confirmez vous ?") & 0xFF) == 0) return false;
        break;
      }
  }
  if (!DrelPublish(TildeDrel(), name)) return false;
  CopieChampDrel(gFenDrel.user->templateName, sizeof gFenDrel.user->templateName, name);
  CopieChampDrel(gFenDrel.user->currentTemplateName, sizeof gFenDrel.user->currentTemplateName, name);
  LibereModelesDrel();
  ChargeModelesDrel();
  return true;
}

void DeposeFenetreDrel(const char* localPath, int16_t rowId) {
  if (!gFenDrel.ouverte || gFenDrel.user == nullptr) return;
  DeposeFichierDrel(&gFenDrel.navigateur, gFenDrel.user, localPath, rowId);
  if (gFenDrel.navigateur.dialog) AfficheEspaceDrel(gFenDrel.navigateur.dialog, 8, &gFenDrel.navigateur, gFenDrel.user->spaceMaxSize);
}

// Called on each page change, after ValidePageDrel has copied the old page's items, so this is
// where those edits are sent. It then clears what belonged to the old page, namely the drop
// handler, scroll bar and navigator, fills the new one and takes a snapshot.
void InitPageDrel(ContexteOnglets* ctx, int16_t page, OngletRecord*) {
  DrelUserDescription* u = gFenDrel.user;
  if (u == nullptr) return;
  DialogPtr d = ctx ? ctx->dialog : nullptr;
  EnregistreDescriptionDrel();
  char adresse[512];
  DrelUserSpaceAddress(u->user, gFenDrel.prive, adresse);
  if (d) SetWTitleUTF8(&d->window, adresse);
  if (d) SetWindowFileDropHandler(&d->window, nullptr);
  gFenDrel.barreModeles = nullptr;
  // The folder states are read from the navigator, so they are sent before it is freed.
  EnvoieEtatsDossiersDrel(&gFenDrel.navigateur, TildeDrel());
  LibereNavigateur(&gFenDrel.navigateur);
  if (d == nullptr) return;
  switch (page) {
    case kPageDrelFichiers:
      // The handler was removed above for all pages, so files can be dropped on the window on this
      // page only.
      SetWindowFileDropHandler(&d->window, DepotFenetreDrel);
      ChargeArbreDrel(&gFenDrel.navigateur, d, 7, false, TildeDrel());
      RemplitListeNavigateur(&gFenDrel.navigateur, 1, false);
      DefAfficheItem(d, 9, DessineBoiteTexteDrel);
      MontreItems(d, false, 9, 10, -1);
      AfficheEspaceDrel(d, 8, &gFenDrel.navigateur, u->spaceMaxSize);
      ProposeConversionDrel(&gFenDrel.navigateur, u, (GetCurrentKeyModifiers() & shiftKey) != 0);
      break;
    case kPageDrelIdentite:
      SetTexteItemUTF(d, 10, u->name);
      // Sex 1 selects item 11, 2 selects 12 and any other value 13; ValidePageDrel maps 13 back to
      // 0.
      SetRadioGroupe(d, 11, 13, static_cast<int16_t>(u->sex == 1 ? 11 : u->sex == 2 ? 12 : 13));
      SetTexteItem(d, 15, u->birthDate);
      SetTexteItemUTF(d, 16, u->country);
      SetTexteItem(d, 17, u->url);
      DefAfficheItem(d, 18, DessineTexteDrel);
      DefAfficheItem(d, 7, DessineImageDrel);
      break;
    case kPageDrelMessages:
      ChargeArbreDrel(&gFenDrel.navigateur, d, 7, true, TildeDrel());
      RemplitListeNavigateur(&gFenDrel.navigateur, 1, false);
      DefAfficheItem(d, 8, DessineBoiteTexteDrel);
      MontreItems(d, false, 8, -1);
      break;
    case kPageDrelAspect:
      // The value is held to 0 to 2 before it picks one of the radio buttons 7 to 9, so a stored 5
      // selects item 9.
      SetRadioGroupe(d, 7, 9, static_cast<int16_t>(7 + std::min<int16_t>(2, std::max<int16_t>(0, u->nbPagesThumbnail))));
      MontreItems(d, false, 21, 22, -1);
      SetValTexteItem(d, 11, u->thumbnailSize);
      if (!gFenDrel.modelesCharges) ChargeModelesDrel();
      for (int16_t i : {12, 13, 14}) DefAfficheItem(d, i, DessineModeleDrel);
      // Created with an empty range; MontreModeleDrel sets the real one, so the bar must exist
      // before that call.
      gFenDrel.barreModeles = CreateScrollBarInItem(d, 15, 0, 0, 0);
      MontreItems(d, false, 19, -1);
      MontreModeleDrel(d);
      break;
    case kPageDrelOptions:
      SetValItem(d, 7, u->logConsole ? 1 : 0);
      // The box says published while the field says not published, so the value is inverted here
      // and again in ValidePageDrel.
      SetValItem(d, 8, u->notPublishedInDirectory ? 0 : 1);
      ActiveItem(d, 8, gFenDrel.prive ? 0 : 1);
      SetValItem(d, 9, u->adminPasswordEnabled == 1 ? 1 : 0);
      SetTexteItem(d, 11, u->email);
      SetValItem(d, 12, u->allowMessages ? 1 : 0);
      SetValItem(d, 13, u->sendCopy ? 1 : 0);
      DefAfficheItem(d, 14, DessineLangueDrel);
      break;
    default:
      break;
  }
  PrendInstantaneDrel();
}

// Copies the page's items into the description without sending anything. The Files and Messages
// pages have no fields to read. It returns true on all paths, so it does not hold back a page
// change.
bool ValidePageDrel(ContexteOnglets* ctx, int16_t page, bool) {
  DrelUserDescription* u = gFenDrel.user;
  DialogPtr d = ctx ? ctx->dialog : nullptr;
  if (u == nullptr || d == nullptr) return true;
  char texte[1024];
  switch (page) {
    case kPageDrelIdentite: {
      GetTexteItemUTF8(d, 10, texte);
      CopieChampDrel(u->name, sizeof u->name, texte);
      const int16_t r = GetRadioGroupe(d, 11, 13);
      u->sex = r == 11 ? 1 : r == 12 ? 2 : 0;
      GetTexteItem(d, 15, texte, sizeof texte);
      CopieChampDrel(u->birthDate, sizeof u->birthDate, texte);
      GetTexteItemUTF8(d, 16, texte);
      CopieChampDrel(u->country, sizeof u->country, texte);
      GetTexteItem(d, 17, texte, sizeof texte);
      CopieChampDrel(u->url, sizeof u->url, texte);
      break;
    }
    case kPageDrelAspect:
      // The counterpart of the clamp in InitPageDrel: items 7, 8 and 9 give 0, 1 and 2, and a
      // result below 7 gives 0.
      u->nbPagesThumbnail = static_cast<int16_t>(std::max<int16_t>(0, static_cast<int16_t>(GetRadioGroupe(d, 7, 9) - 7)));
      u->thumbnailSize = GetValTexteItem(d, 11);
      break;
    case kPageDrelOptions:
      // The log box of item 7 and the language are not read here, since their clicks write the
      // description at once.
      u->notPublishedInDirectory = GetValItem(d, 8) == 1 ? 0 : 1;
      u->adminPasswordEnabled = GetValItem(d, 9) == 1 ? 1 : 0;
      u->allowMessages = GetValItem(d, 12) == 1 ? 1 : 0;
      u->sendCopy = GetValItem(d, 13) == 1 ? 1 : 0;
      GetTexteItem(d, 11, texte, sizeof texte);
      CopieChampDrel(u->email, sizeof u->email, texte);
      break;
    default:
      break;
  }
  return true;
}

// Handles a click on an item. Item 6 is common to the pages and comes first; the other numbers
// mean different things on each page.
void ActionPageDrel(ContexteOnglets* ctx, int16_t page, int16_t item, Point where) {
  DrelUserDescription* u = gFenDrel.user;
  DialogPtr d = ctx ? ctx->dialog : nullptr;
  if (u == nullptr || d == nullptr) return;
  if (item == 6) {
    // Edits still in the dialog are copied and sent before the space is opened, so that what opens
    // reflects them.
    ValidePageDrel(ctx, page, true);
    EnregistreDescriptionDrel();
    DrelOpenUserSpace(gFenDrel.prive);
    return;
  }
  switch (page) {
    case kPageDrelFichiers:
    case kPageDrelMessages: {
      const bool messages = page == kPageDrelMessages;
      if (item == 7) ClicFichiersDrel(d, where, messages);
      // Read after the click on the list has been handled, because that click may have changed the
      // selection.
      const int16_t choisi = GetSelectionNavigateur(&gFenDrel.navigateur);
      if (item == 9 && !messages && choisi >= 0) EditeCommentaireDrel(&gFenDrel.navigateur, TildeDrel(), choisi);
      if (item == 8 && messages && choisi >= 0 && choisi < kIdLigneDossier)
        CommandeMessagesDrel(&gFenDrel.navigateur, TildeDrel(), choisi, 2);
      if ((item == 9 && !messages) || (item == 8 && messages)) InvalItem(d, item);
      break;
    }
    case kPageDrelIdentite:
      if (item == 8 && gFenDrel.services.demandeOuverture) {
        char chemin[1024] = "";
        if (gFenDrel.services.demandeOuverture("jpg,jpeg,png,bmp,tif,tiff,gif", chemin, sizeof chemin))
          ChoisitImageDrel(chemin);
        InvalItem(d, 7);
      } else if (item == 9) {
        if (u->pictureIcon) IxelDisposeHandle(u->pictureIcon);
        // Cleared at once, since the redraw, the comparison and the final dispose all take a
        // non-null handle as valid.
        u->pictureIcon = nullptr;
        InvalItem(d, 7);
      } else if (item == 18 || item == 19) {
        EditeTexteBalise(GetChaineMessage(kMsgPasDeTexte), u->text, static_cast<int32_t>(sizeof u->text));
        InvalItem(d, 18);
      } else if (item >= 11 && item <= 13) {
        SetRadioGroupe(d, 11, 13, item);
      }
      break;
    case kPageDrelAspect:
      if (item >= 7 && item <= 9) {
        SetRadioGroupe(d, 7, 9, item);
      } else if ((item == 12 || item == 14) && gFenDrel.barreModeles != nullptr) {
        SetControlValue(gFenDrel.barreModeles, GetControlValue(gFenDrel.barreModeles) + (item == 12 ? -1 : 1));
        ModeleDeLaBarreDrel(ctx, d, page);
      } else if (item == 15 && gFenDrel.barreModeles != nullptr) {
        TraiteClicControle(d, 15, where);
        ModeleDeLaBarreDrel(ctx, d, page);
      } else if (item == 18 || (item == 13 && strcasecmp(u->templateName, "custom") == 0)) {
        // Item 18 on a published template first retrieves it and turns it into "custom", keeping
        // its name in currentTemplateName as the default for a later publication. The test that
        // follows then finds "custom" and opens the editor in the same click; if the retrieval
        // fails the name is unchanged and no editor opens.
        if (item == 18 && strcasecmp(u->templateName, "custom") != 0 && DrelRetrieve(TildeDrel(), u->templateName)) {
          CopieChampDrel(u->currentTemplateName, sizeof u->currentTemplateName, u->templateName);
          CopieChampDrel(u->templateName, sizeof u->templateName, "custom");
          MontreModeleDrel(d);
        }
        // The pages are generated again only when the editor returns true.
        if (strcasecmp(u->templateName, "custom") == 0 && gFenDrel.services.editeModelePersonnel &&
            gFenDrel.services.editeModelePersonnel(u))
          DrelGeneratePages(TildeDrel());
      } else if (item == 20 && ConfirmeMessage(kMsgRefaitVignettes)) {
        // The thumbnail size and page count on screen are saved first, as the work that follows is
        // done from the description. Items 21 and 22 take the place of button 20 while it runs.
        ValidePageDrel(ctx, page, true);
        EnregistreDescriptionDrel();
        MontreItems(d, true, 21, 22, -1);
        MontreItems(d, false, 20, -1);
        RefaitVignettesDrel(u, d, 22, 21);
        MontreItems(d, false, 21, 22, -1);
        MontreItems(d, true, 20, -1);
      } else if (item == 19) {
        // 64 characters and the final zero, matching the limit given to AskText.
        char nom[65];
        CopieChampDrel(nom, sizeof nom, u->currentTemplateName);
        if (AskText("Nom du modele", nom, 64) && PublieModeleDrel(nom)) MontreModeleDrel(d);
      }
      break;
    case kPageDrelOptions:
      if (item == 7) {
        // Takes effect immediately and not at validation, so the description, the box and the
        // logging change together.
        u->logConsole = u->logConsole ? 0 : 1;
        SetValItem(d, 7, u->logConsole);
        SetDrelLogging(u->logConsole != 0);
      } else if (item == 8 || item == 12 || item == 13) {
        // Only the box changes here; ValidePageDrel carries it into the description.
        InverseValItem(d, item);
      } else if (item == 9) {
        InverseValItem(d, 9);
        // If the empty password is accepted, the space has none yet. The box is cleared again, and
        // NouveauMotDePasseDrel checks it only once a password has been set, so the option cannot
        // be on without one.
        if (GetValItem(d, 9) == 1 && DrelCheckPassword("")) {
          SetValItem(d, 9, 0);
          NouveauMotDePasseDrel(d);
        }
      } else if (item == 10) {
        // Null leaves the box of item 9 as it is: this button changes the password, not whether it
        // is asked for.
        NouveauMotDePasseDrel(nullptr);
      } else if (item == 14) {
        PopupLangueDrel(d);
      } else if (item == 15) {
        SauvegardeDrel();
      } else if (item == 16) {
        RestaureDrel(ctx);
      } else if (item == 17 && gFenDrel.reglages) {
        if (ReglagesVorWebBibliotheque(gFenDrel.reglages, (GetCurrentKeyModifiers() & shiftKey) != 0))
          gFenDrel.reglages->embedOriginal = 1;
      }
      break;
    default:
      break;
  }
}

// Undoes what the last page installed, in the order InitPageDrel uses: folder states sent, then
// navigator freed. The description is left for OuvreFenetreDrel to save or undo.
void FermePageDrel(ContexteOnglets* ctx) {
  if (ctx && ctx->dialog) SetWindowFileDropHandler(&ctx->dialog->window, nullptr);
  gFenDrel.barreModeles = nullptr;
  EnvoieEtatsDossiersDrel(&gFenDrel.navigateur, TildeDrel());
  LibereNavigateur(&gFenDrel.navigateur);
}

// Runs the whole life of the window and returns what DialogueOnglets answered, or false when the
// space could not be opened. Account, session, description and password are checked in that order,
// and a failure skips the steps after it.
bool OuvreFenetreDrel(WindowPtr parent, bool privateSpace) {
  LibereFenetreDrel();
  gFenDrel.prive = privateSpace;
  const uint8_t tilde = TildeDrel();
  gFenDrel.reglages = new ReglagesVorWeb{};
  if (!LitReglagesVorWeb(kReglagesDrel, gFenDrel.reglages)) InitReglagesVorWeb(gFenDrel.reglages);
  // Zeroed memory lets LibereFenetreDrel dispose the description even if it was never filled.
  gFenDrel.user = static_cast<DrelUserDescription*>(std::calloc(1, sizeof(DrelUserDescription)));
  gFenDrel.instantane = static_cast<DrelUserDescription*>(std::calloc(1, sizeof(DrelUserDescription)));
  char compte[256];
  DrelUserId(compte, 0);
  bool pret = gFenDrel.user && gFenDrel.instantane && DrelCheckUser(compte, tilde);
  if (pret && !DrelStartSession(tilde)) {
    IxelCollapse("%s", "Can't connect to server");
    pret = false;
  }
  pret = pret && DrelGetUserDescription(gFenDrel.user, tilde);
  if (pret) {
    // A space with a password opens only after it, whatever the description says.
    const bool motDePasse = gFenDrel.user->adminPasswordEnabled == 1 || !DrelCheckPassword("");
    if (motDePasse) {
      pret = DemandeMotDePasseEspace();
    } else if (privateSpace) {
      char mot[kMaxMotDePasseDrel + 1] = "";
      pret = DemandeNouveauMotDePasse(mot) && DrelSetPassword(mot);
      std::memset(mot, 0, sizeof mot);
    }
  }
  if (!pret) {
    LibereFenetreDrel();
    return false;
  }
  gFenDrel.modeleDebut = gFenDrel.user->templateName;
  gFenDrel.ouverte = true;
  PrendInstantaneDrel();
  RappelsOnglets rappels{};
  rappels.affiche = InitPageDrel;
  rappels.quitte = ValidePageDrel;
  rappels.item = ActionPageDrel;
  rappels.ferme = FermePageDrel;
  int16_t courant = 0;
  const bool ok = DialogueOnglets(parent, kDialogueDrel, kOngletsDrel, 0, &courant, rappels, false, nullptr);
  // Cleared as soon as the dialog ends, so a drop arriving during the question below is refused.
  gFenDrel.ouverte = false;
  bool annule = false;
  // The question comes only after a cancel, and only if the session can be undone or the template
  // differs from the one at opening. Otherwise the description is saved, even after a cancel.
  if (!ok && (DrelCanUndoSession(tilde) || gFenDrel.modeleDebut != gFenDrel.user->templateName))
    annule = ConfirmeMessage(kMsgAnnuleSession);
  if (annule) {
    CopieChampDrel(gFenDrel.user->templateName, sizeof gFenDrel.user->templateName, gFenDrel.modeleDebut.c_str());
    DrelEndSession(tilde, true);
  } else {
    // Saved while the session is still open, then the session is ended without undoing.
    EnregistreDescriptionDrel();
    DrelEndSession(tilde, false);
  }
  LibereFenetreDrel();
  return ok;
}
