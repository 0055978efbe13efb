/*
 * Lists and edits the graphic objects laid on a score's pages (texts, pictures, excerpts of other
 * scores, shapes) and loads the files they link to. DialogueObjetsPage puts its state in a local
 * Ouvert reached through gOuvert, then hands each item hit to Item, which changes the object in
 * place and usually calls MontreObjet to refresh the controls. Pictures and excerpts are loaded by
 * ChargeImageObjet, which asks CheminLisible for the path. Because edits are direct, Cancel relies
 * on the undo step recorded at opening. Object pointers are fetched again after calls that run
 * dialogs or load files.
 */
#include "app/shell/DialogueObjetsPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/DialogueGraveur.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/files/Chargement.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kDialogue = 1145;
// Item numbers of the dialog resource. Their order matters: MontreObjet walks from kGenre to
// kDernierItem, including numbers that have no name here.
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kSuivi = 3,
  kListe = 4,
  kFichier = 5,
  kNouveau = 6,
  kDuplique = 7,
  kSupprime = 8,
  kSupprimePages = 9,
  kRecharge = 10,
  kGenre = 11,          // list 1072, entry kind + 1
  kLibelleVueSource = 12,
  kVueSource = 13,      // typed view + 2
  kLibellePageSource = 14,
  kPageSource = 15,     // typed page + 1
  kPage = 16,           // typed page + 1
  kModePages = 17,      // list 1073, entry mode + 1
  kMesure = 18,         // list 1190, entry anchors + 1
  kGauche = 19,
  kHaut = 20,
  kLargeur = 21,
  kHauteur = 22,
  kPlan = 23,           // list 1074: 1 behind the music, 2 in front
  kCouleur = 24,
  kEpaisseur = 25,      // knob
  kRotation = 26,       // knob
  kProportions = 27,
  kOption = 28,
  kVue = 29,            // list 1114
  kMasque = 30,         // hidden in previews
  kVerrou = 31,         // locked
  kSauveImage = 32,
  kLibellePage = 34,
  kDernierItem = 41,
};
constexpr int16_t kListeGenres = 1072, kListeModes = 1073, kListePlans = 1074, kListeMesures = 1190;
constexpr int16_t kMessageMosaique = 638, kMessagePages = 743, kMessageHorsDossier = 788;
constexpr int16_t kLabelAnnulation = 148;

// What the dialog keeps across openings, and the scores whose outside files the user agreed to read.
struct EtatDialogue {
  bool suivi = false;        // scroll the document to the selected object
  bool proportions = false;  // item 27
  // Consent is held per score, so agreeing once covers the score's other outside files until the
  // state is reset.
  std::set<PartitionHandle> dehorsAccepte;
};
EtatDialogue gEtat;
void ResetEtat() { gEtat = EtatDialogue{}; }
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kUpper, ResetEtat);

// The open dialog.
struct Ouvert {
  // The score is the document's current one at opening and stays the target for the whole session.
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  DialogPtr d = nullptr;
  ListHandle liste = nullptr;
  // Index of the selected object, which is also its list row; -1 when the score has none.
  int32_t courant = -1;
  // Width divided by height, as MontreObjet last measured it. Typing a size does not recompute it,
  // so rounding does not build up from one keystroke to the next.
  float ratio = 1;
  bool suivi = false;
};
// Points at a local of DialogueObjetsPage, so it must be null again before that function returns.
// Non-null also means that the dialog is open.
Ouvert* gOuvert = nullptr;
[[maybe_unused]] const bool kDialogueObjetsPageOuvertReset =
    RegisterStateReset(StateLayer::kUpper, [] { gOuvert = nullptr; });

// Gives the lower-case extension without its dot, or "" when there is none: "Photo.JPG" gives
// "jpg".
std::string Extension(const char* name) {
  const char* point = name != nullptr ? std::strrchr(name, '.') : nullptr;
  const char* barre = name != nullptr ? std::strrchr(name, '/') : nullptr;
  // A dot before the last slash belongs to a folder name: "/a.b/c" has no extension.
  if (point == nullptr || (barre != nullptr && point < barre)) return "";
  std::string e(point + 1);
  // The cast to unsigned char is needed because tolower is undefined for the negative values a
  // plain char may hold.
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// Returns the part before the last slash, without the slash: "/a/b.mus" gives "/a", and a bare
// name gives "".
std::string DossierDe(const char* path) {
  const char* barre = std::strrchr(path, '/');
  return barre == nullptr ? std::string() : std::string(path, static_cast<size_t>(barre - path));
}
// Returns a pointer into path itself, so the result lives no longer than its argument.
const char* NomDe(const char* path) {
  const char* barre = std::strrchr(path, '/');
  return barre == nullptr ? path : barre + 1;
}

// A path inside the folder (or one of its subfolders): no ".." component may leave it.
bool DansDossier(const std::string& path, const std::string& folder) {
  // The character after the prefix must be a slash: with folder "/a/b", the path "/a/bc/x" shares
  // the prefix but lies elsewhere. The size test also turns down the folder itself.
  if (folder.empty() || path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
      path[folder.size()] != '/')
    return false;
  return path.find("/../", folder.size()) == std::string::npos;
}

// Where the object's file is read from, "" when nowhere: its path when it lies in the score's
// folder, else its name in that folder, else its own path once the user agreed for the score.
std::string CheminLisible(PartitionHandle score, const ObjetGraphiquePage& o) {
  DocumentPartition* doc = (*score)->document;
  const std::string dossier = doc != nullptr ? DossierDe(doc->path) : std::string();
  // Works on a local copy of the path, since the confirmation below may run before the path is
  // returned.
  char chemin[kTailleCheminObjet + 1];
  std::snprintf(chemin, sizeof chemin, "%s", o.filePath);
  if (chemin[0] == 0) return "";
  if (DansDossier(chemin, dossier) && FileExists(chemin)) return chemin;
  if (!dossier.empty()) {
    // Finds files that travelled with the score: "/old/pic.png" linked from "/new/a.mus" is tried
    // as "/new/pic.png".
    const std::string voisin = dossier + "/" + NomDe(chemin);
    if (std::strcmp(NomDe(chemin), "..") != 0 && FileExists(voisin.c_str())) return voisin;
  }
  // Existence is tested before the question, so the user is not asked about a file that is missing
  // anyway.
  if (!FileExists(chemin)) return "";
  if (gEtat.dehorsAccepte.count(score) == 0) {
    // A refusal is not remembered, so the question comes back at the next load.
    if (!ConfirmeMessage(kMessageHorsDossier)) return "";
    gEtat.dehorsAccepte.insert(score);
  }
  return chemin;
}

bool EstImage(const ObjetGraphiquePage* o) { return o != nullptr && o->kind == ObjetImage; }

// The selected object, or null when the dialog is closed or the index names nothing. Callers use
// it again after popups and dialogs instead of keeping the old pointer.
ObjetGraphiquePage* Courant() {
  return gOuvert != nullptr ? GetObjetGraphique(gOuvert->score, gOuvert->courant) : nullptr;
}

// Counts the view's pages but stretches to the furthest object: with 3 pages and an object on page
// index 4, the result is 5. It is at least 1, even without a document.
int32_t NbPages(DocumentPartition* doc) {
  int32_t n = doc != nullptr ? GetNbPagesVue(doc->currentView) : 0;
  for (int32_t i = 0; doc != nullptr && i < NbObjetsGraphiques(doc->currentScore); ++i)
    n = std::max<int32_t>(n, GetObjetGraphique(doc->currentScore, i)->pageNumber + 1);
  return std::max<int32_t>(n, 1);
}

// The largest side accepted for an object is four times the longer side of the paper; the default
// rectangle gives 4 * 842 = 3368.
int32_t LimiteTaille(DocumentPartition* doc) {
  Rect papier{0, 0, 842, 595};
  if (doc != nullptr) GetRectPapier(doc, &papier);
  return 4 * std::max(papier.bottom - papier.top, papier.right - papier.left);
}

// ---- Drawing of the items ---------------------------------------------------------------

void Popup(DialogPtr d, int16_t item, int16_t liste, int32_t entree) {
  DessineItemPopup(d, item, GetChaineListe(liste, static_cast<int16_t>(entree)));
}
void DessineGenre(DialogPtr d, int16_t item) {
  if (const ObjetGraphiquePage* o = Courant()) Popup(d, item, kListeGenres, o->kind + 1);
}
void DessineModePages(DialogPtr d, int16_t item) {
  if (const ObjetGraphiquePage* o = Courant()) Popup(d, item, kListeModes, o->pageMode + 1);
}
void DessineMesure(DialogPtr d, int16_t item) {
  // The two low bits of anchors choose the entry, which keeps it between 1 and 4 whatever the
  // other bits hold.
  if (const ObjetGraphiquePage* o = Courant()) Popup(d, item, kListeMesures, (o->anchors & 3) + 1);
}
void DessinePlan(DialogPtr d, int16_t item) {
  if (const ObjetGraphiquePage* o = Courant()) Popup(d, item, kListePlans, o->behindMusic ? 1 : 2);
}
void DessineCouleur(DialogPtr d, int16_t item) {
  if (const ObjetGraphiquePage* o = Courant()) DessineCadreItem(d, item, o->colour);
}
void DessineVue(DialogPtr d, int16_t item) {
  const ObjetGraphiquePage* o = Courant();
  // gOuvert is tested as well because the view's name is looked up through its document.
  if (o == nullptr || gOuvert == nullptr) return;
  char nom[256] = "";
  GetNomVue(gOuvert->doc, o->viewId, nom, sizeof nom);
  DessineItemPopup(d, item, nom);
}
// The chain: closed while the proportions are kept.
void DessineChaine(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const int16_t x = static_cast<int16_t>((r.left + r.right) / 2);
  Rect haut{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(x - 4), static_cast<int16_t>(r.top + 9),
            static_cast<int16_t>(x + 4)};
  Rect bas{static_cast<int16_t>(r.bottom - 9), static_cast<int16_t>(x - 4), static_cast<int16_t>(r.bottom - 1),
           static_cast<int16_t>(x + 4)};
  FrameRect(&haut);
  FrameRect(&bas);
  // The bar joining the two links is the part that shows the locked state; the links themselves
  // are drawn either way.
  if (gEtat.proportions) {
    MoveTo(x, static_cast<int16_t>(haut.bottom - 2));
    LineTo(x, static_cast<int16_t>(bas.top + 1));
  }
}
void DessineListeObjets(DialogPtr d, int16_t) {
  if (gOuvert != nullptr) DessineListe(d, gOuvert->liste);
}

// ---- Filling ------------------------------------------------------------------------------

void RemplitListe() {
  // Rebuilds the list from nothing, so rows and object indexes match again after an addition, a
  // removal or a move. The selection is lost here and MontreObjet sets it again.
  Ouvert& o = *gOuvert;
  DisposeListe(&o.liste);
  o.liste = CreeListeItem(o.d, kListe, DessineListeObjets, nullptr, nullptr, nullptr, nullptr);
  for (int32_t i = 0; i < NbObjetsGraphiques(o.score); ++i) {
    // Called for its effect, not its result: it can correct the link state that TexteLigneObjet
    // turns into a mark just below.
    EtatFichierObjet(o.score, i);
    char texte[256];
    TexteLigneObjet(o.score, i, texte, sizeof texte);
    AjouteListeLigneConv(o.liste, texte);
  }
  if (o.liste != nullptr) LSetDrawingMode(true, o.liste);
}

// Brings the whole dialog in line with the selected object. Pass true for liste when a row's text
// or the number of rows has changed; false keeps the list and just moves its selection.
void MontreObjet(DialogPtr d, bool liste) {
  Ouvert& e = *gOuvert;
  if (liste || e.liste == nullptr) RemplitListe();
  if (e.liste != nullptr) SetListeSelection(e.liste, static_cast<int16_t>(e.courant));
  // Also marks the object as selected in the score; DialogueObjetsPage clears that with -1 at
  // closing.
  SelectionneObjetGraphique(e.score, e.courant);
  ObjetGraphiquePage* o = Courant();
  const bool avec = o != nullptr;
  // Each item is shown or hidden once: an edit field shown and hidden again leaves its frame.
  const int32_t mode = avec ? o->pageMode : 0;
  // The page modes for which a page number is shown; the other modes hide the field and its label.
  const bool page = mode == 0 || mode == 1 || mode == 5 || mode == 6 || mode == 7;
  // This test and those on kind further down rely on the numeric order of the kind constants.
  const bool forme = avec && (o->kind == ObjetTexte || o->kind >= ObjetForme);
  const bool tourne = avec && (o->kind == ObjetTexte || o->kind == ObjetImage);
  const bool extrait = avec && o->kind == ObjetExtrait;
  for (int16_t i = kGenre; i <= kDernierItem; ++i) {
    bool montre = avec;
    if (i == kPage || i == kLibellePage) montre = avec && page;
    else if (i == kEpaisseur) montre = forme;
    else if (i == kRotation) montre = tourne;
    else if (i == kCouleur) montre = avec && !extrait;
    else if (i == kSauveImage) montre = EstImage(o);
    else if (i == kLibelleVueSource || i == kVueSource || i == kLibellePageSource || i == kPageSource) montre = extrait;
    MontreItem(d, i, montre);
  }
  ActiveItem(d, kFichier, avec && o->kind <= ObjetImage);
  ActiveItem(d, kRecharge, avec && o->linkState != 0);
  InvalItem(d, kListe);
  // Without an object the items are already hidden, and there are no values to fill in.
  if (!avec) return;
  SetValTexteItem(d, kPage, o->pageNumber + 1);
  SetValTexteItem(d, kGauche, o->frame.left);
  SetValTexteItem(d, kHaut, o->frame.top);
  const int16_t l = static_cast<int16_t>(o->frame.right - o->frame.left), h = static_cast<int16_t>(o->frame.bottom - o->frame.top);
  // A width or height of 0 or less is shown as an empty field, which LitNombre then reads as no
  // number.
  if (l > 0) SetValTexteItem(d, kLargeur, l);
  else SetTexteItem(d, kLargeur, "");
  if (h > 0) SetValTexteItem(d, kHauteur, h);
  else SetTexteItem(d, kHauteur, "");
  // An object without a real size gets ratio 1, which also avoids a division by zero.
  e.ratio = l > 0 && h > 0 ? static_cast<float>(l) / static_cast<float>(h) : 1.0f;
  if (EstImage(o)) {
    ControlHandle c = nullptr;
    if (GetDialogItemAsControl(d, kOption, &c) == noErr && c != nullptr) SetControlTitle(c, GetChaineMessage(kMessageMosaique));
  }
  SetValItem(d, kOption, o->option != 0);
  ActiveItem(d, kOption, o->kind <= ObjetExtrait);
  SetValItem(d, kMasque, o->hiddenInPreviews != 0);
  SetValItem(d, kVerrou, o->locked != 0);
  if (forme) TournePotard(d, kEpaisseur, std::max<int16_t>(o->thickness, 1));
  // The knob shows angles from 0 up, so a stored -30 appears as 330.
  if (tourne) TournePotard(d, kRotation, o->rotation < 0 ? o->rotation + 360 : o->rotation);
  SetValTexteItem(d, kPageSource, o->excerptPage + 1);
  // The stored view starts at -1, shown as 1; view 0 is shown as 2.
  SetValTexteItem(d, kVueSource, o->excerptView + 2);
  for (int16_t i : {kGenre, kModePages, kMesure, kPlan, kCouleur, kVue, kProportions}) InvalItem(d, i);
}

// ---- Changes ------------------------------------------------------------------------------

// A typed number of an item, when it reads as one.
bool LitNombre(DialogPtr d, int16_t item, int32_t* out) {
  char texte[32] = "";
  GetTexteItem(d, item, texte, sizeof texte);
  char* fin = nullptr;
  const long v = std::strtol(texte, &fin, 10);
  // The limit keeps the value itself within the 16 bits of the frame and page fields.
  if (fin == texte || v < -32000 || v > 32000) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Applies a typed number to the object as the user types. Fields count from 1 or 2 while the
// object counts from 0 or -1, so the values are shifted and held at their lowest legal value: page
// 1 is stored as 0, and so is a typed 0.
void ItemNombre(DialogPtr d, int16_t item) {
  ObjetGraphiquePage* o = Courant();
  int32_t v = 0;
  if (o == nullptr || !LitNombre(d, item, &v)) return;
  Rect& f = o->frame;
  switch (item) {
    case kPage: o->pageNumber = static_cast<int16_t>(std::max<int32_t>(v - 1, 0)); break;
    case kPageSource: o->excerptPage = static_cast<int16_t>(std::max<int32_t>(v - 1, 0)); break;
    // A typed 1 gives -1, for which RendPageAutrePartition leaves the other score in the view it
    // was read with; 2 gives view 0.
    case kVueSource: o->excerptView = static_cast<int16_t>(std::max<int32_t>(v - 2, -1)); break;
    case kGauche: {
      // Moves the frame without resizing it: left 100 and right 300 with 150 typed give 150 and
      // 350.
      const int16_t l = static_cast<int16_t>(f.right - f.left);
      f.left = static_cast<int16_t>(v);
      f.right = static_cast<int16_t>(v + l);
      break;
    }
    case kHaut: {
      const int16_t h = static_cast<int16_t>(f.bottom - f.top);
      f.top = static_cast<int16_t>(v);
      f.bottom = static_cast<int16_t>(v + h);
      break;
    }
    case kLargeur:
    case kHauteur: {
      // Out-of-range sizes are clamped in the frame while the field still shows what was typed, so
      // a first digit such as 2 can be followed by more.
      ChangeTailleCadre(&f, item == kHauteur, v, LimiteTaille(gOuvert->doc), gEtat.proportions, gOuvert->ratio);
      // The other side shows what follows; the typed one keeps what is being typed unless held.
      if (gEtat.proportions) SetValTexteItem(d, item == kLargeur ? kHauteur : kLargeur,
                                             item == kLargeur ? f.bottom - f.top : f.right - f.left);
      break;
    }
    default: return;
  }
  // The excerpt is a stored picture of the source page, so a new page or view has to be rendered
  // again.
  if (item == kPageSource || item == kVueSource) ChargeImageObjet(gOuvert->score, gOuvert->courant);
  // The cached drawing was made for the previous values and must be dropped.
  LibereOffscreenObjetGraphique(o);
}

// Lets the user replace the object's content: a text is edited in the text dialog, a picture or an
// excerpt gets a new file. Returns false on cancel, on a failed load and for plain shapes. With
// ajuste, the frame is then fitted to the picture where AjusteTailleObjet can do so.
bool ChoisitFichierObjet(PartitionHandle score, int32_t n, bool ajuste) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return false;
  bool ok = false;
  if (o->kind == ObjetTexte) {
    OptionsTexteDialogue options{};
    options.style = o->textStyle;
    options.angle = o->rotation;
    options.montre = kTexteMontreAngle;
    const char* ancien = o->data != nullptr ? reinterpret_cast<const char*>(*o->data) : "";
    char* texte = EditeTexteDialogue("", score, ancien, &options);
    if (texte == nullptr) return false;
    o = GetObjetGraphique(score, n);
    // Limits the text to 32000 bytes, and the handle gets one more byte for the terminator.
    const size_t l = std::min<size_t>(std::strlen(texte), 32000);
    Handle h = IxelNewHandle(static_cast<int32_t>(l + 1), FourCC("dobl"));
    // The old text is released only once the new handle exists, so a failed allocation keeps the
    // former content.
    if (h != nullptr) {
      std::memcpy(*h, texte, l);
      (*h)[l] = 0;
      IxelDisposeHandle(o->data);
      o->data = h;
      // The top bit of face is carried over from the object; the dialog's style supplies the seven
      // others.
      const uint8_t bit = o->textStyle.face & 0x80;
      o->textStyle = options.style;
      o->textStyle.face = static_cast<uint8_t>((o->textStyle.face & 0x7F) | bit);
      o->rotation = options.angle;
      RGBColor c{options.style.red, options.style.green, options.style.blue};
      // The text colour is also stored as a palette index, since that is what the colour item
      // draws.
      o->colour = FindPaletteIndex(&c);
      ok = true;
    }
    // The edited string belongs to this function and is released whether or not the copy
    // succeeded.
    IxelDisposePtr(texte);
  } else if (o->kind == ObjetImage || o->kind == ObjetExtrait) {
    char nom[1024] = "";
    if (!AskOpenFileName(nom, sizeof nom, o->kind == ObjetExtrait ? "mus,vor" : "", nullptr, FourCC("NONE")))
      return false;
    char dossier[1024] = "";
    GetCurrentFolderPath(dossier);
    // A relative name is completed with the current folder, because the link is stored and
    // compared as a full path.
    const std::string chemin = nom[0] == '/' ? std::string(nom) : std::string(dossier) + "/" + nom;
    SetFichierObjet(score, chemin.c_str(), n);
    o = GetObjetGraphique(score, n);
    // The new file's format must replace the old one: ChargeImageObjet prefers a positive stored
    // format to the extension.
    if (o->kind == ObjetImage) o->pictureFormat = FormatSelonExtension(chemin.c_str());
    // A file the user chose is read wherever it lies.
    gEtat.dehorsAccepte.insert(score);
    // Comes after the consent above, otherwise CheminLisible could ask about the file that was
    // just picked.
    ok = ChargeImageObjet(score, n);
  }
  if (ok && ajuste) AjusteTailleObjet(score, n);
  return ok;
}

// Writes the bytes held in the object's data handle as they are, with no conversion, unless the
// document's protection forbids export.
void SauveImage(DialogPtr) {
  ObjetGraphiquePage* o = Courant();
  if (!EstImage(o) || o->data == nullptr || IsExportGraphiqueProtege(gOuvert->doc, true)) return;
  // Indexed by format - 1, so the order must follow the numbers FormatSelonExtension returns:
  // format 3 gives "png".
  static const char* const kExtensions[] = {"pct", "bmp", "png", "jpg", "gif", "tiff", "fpct", "svg"};
  char nom[1024];
  std::snprintf(nom, sizeof nom, "%s", NomDe(o->filePath));
  // The extension is added only when the linked name has none and the format is known.
  if (Extension(nom).empty() && o->pictureFormat >= 1 && o->pictureFormat <= 8)
    std::snprintf(nom + std::strlen(nom), sizeof nom - std::strlen(nom), ".%s", kExtensions[o->pictureFormat - 1]);
  if (!AskSaveFileName(nom, sizeof nom, FourCC("EXGR"))) return;
  o = Courant();
  FILE* f = OpenFileExact(nom, "wb");
  const size_t n = o != nullptr && o->data != nullptr ? static_cast<size_t>(IxelGetHandleSize(o->data)) : 0;
  const bool ok = f != nullptr && std::fwrite(*o->data, 1, n, f) == n;
  if (f != nullptr) std::fclose(f);
  if (!ok) Avertissement(nullptr, 0, "Write error.");
}

void SupprimeParPages(DialogPtr) {
  DocumentPartition* doc = gOuvert->doc;
  const int32_t pages = NbPages(doc);
  char initial[32];
  std::snprintf(initial, sizeof initial, "1-%d", static_cast<int>(pages));
  // The answer is a handle of 16-bit page numbers counted from 1. It is owned here, and null means
  // that the user gave up.
  Handle liste = AskNumberList(GetChaineMessage(kMessagePages), initial, static_cast<int16_t>(pages));
  if (liste == nullptr) return;
  const int32_t n = IxelGetHandleSize(liste) / static_cast<int32_t>(sizeof(int16_t));
  SupprimeObjetsDesPages(gOuvert->score, reinterpret_cast<const int16_t*>(*liste), n, pages);
  IxelDisposeHandle(liste);
  // Keeps the selection within the shorter list; when no object is left it becomes -1.
  gOuvert->courant = std::min(gOuvert->courant, NbObjetsGraphiques(gOuvert->score) - 1);
}

// Applies one item hit. Cases that break reach MontreObjet, which refreshes the controls; cases
// that return skip it because the item already shows its new value. liste is set when the rows
// must be rebuilt too.
void Item(DialogPtr d, int16_t item) {
  Ouvert& e = *gOuvert;
  ObjetGraphiquePage* o = Courant();
  bool liste = false;
  switch (item) {
    case kSuivi:
      e.suivi = InverseValItem(d, item);
      return;
    case kListe: {
      Point ou{};
      GetMouse(&ou);
      int16_t source = -1, dest = -1;
      bool dessus = false;
      const bool double_ = ClicListe(e.liste, kListe, false, ou);
      const int16_t ligne = GetListeSelection(e.liste);
      // A double click edits the row's content, a click on another row selects it, and a press on
      // the row already selected may start a drag.
      if (double_ && ligne >= 0) {
        e.courant = ligne;
        ChoisitFichierObjet(e.score, e.courant, false);
        liste = true;
      } else if (ligne >= 0 && ligne != e.courant) {
        e.courant = ligne;
      } else if (GlisseLigneListe(e.liste, ou, &source, &dest, &dessus, nullptr, 0) && source >= 0) {
        // The object moves to its new place in the list.
        const int32_t vers = dessus ? 0 : dest;
        ObjetGraphiquePage copie = *GetObjetGraphique(e.score, source);
        copie.data = nullptr;
        Handle data = GetObjetGraphique(e.score, source)->data;
        // The data handle is detached before the removal, so that it survives the old record and
        // can go to the copy.
        GetObjetGraphique(e.score, source)->data = nullptr;
        SupprimeObjetGraphique(e.score, source);
        copie.data = data;
        // The copy is appended, then swapped down to its place. With five objects, moving row 1 to
        // row 3 appends it at index 4, and one swap brings it to 3; the others keep their order.
        const int32_t n = AjouteCopieObjetGraphique(e.score, &copie);
        for (int32_t i = n; i > vers; --i) std::swap(*GetObjetGraphique(e.score, i), *GetObjetGraphique(e.score, i - 1));
        e.courant = vers;
        liste = true;
      }
      break;
    }
    case kFichier:
      if (o != nullptr) ChoisitFichierObjet(e.score, e.courant, false);
      liste = true;
      break;
    case kNouveau:
      e.courant = AjouteObjetGraphique(e.doc, ObjetForme);
      liste = true;
      break;
    case kDuplique:
      if (o != nullptr) e.courant = DupliqueObjetGraphique(e.score, e.courant);
      liste = true;
      break;
    case kSupprime:
      if (o != nullptr) {
        SupprimeObjetGraphique(e.score, e.courant);
        // Selects the object before the removed one: removing 3 of 5 selects 2, removing 0 of 3
        // selects the new 0, and removing the last one left gives -1.
        e.courant = std::min(std::max<int32_t>(e.courant - 1, 0), NbObjetsGraphiques(e.score) - 1);
      }
      liste = true;
      break;
    case kSupprimePages:
      SupprimeParPages(d);
      liste = true;
      break;
    case kRecharge:
      // Reloads every object; ChargeImageObjet returns false at once for texts and shapes.
      for (int32_t i = 0; i < NbObjetsGraphiques(e.score); ++i) ChargeImageObjet(e.score, i);
      liste = true;
      break;
    case kGenre: {
      if (o == nullptr) return;
      FlushEvents(1u << mouseUp, 0);
      const int16_t choix = PopupListeChaines(kListeGenres, static_cast<int16_t>(o->kind + 1));
      if (choix <= 0 || choix - 1 == o->kind) return;
      o->kind = choix - 1;
      IxelDisposeHandle(o->data);
      // The old bytes have no meaning for the new kind, so they make way for a single zero byte,
      // which reads as an empty text.
      o->data = IxelNewHandleClear(1, FourCC("dobl"));
      // Zero means unknown, so that the next load falls back on the file's extension.
      o->pictureFormat = 0;
      LibereOffscreenObjetGraphique(o);
      // Cancelling this choice does not bring the former kind back; the object stays with its new
      // kind and empty content.
      ChoisitFichierObjet(e.score, e.courant, true);
      liste = true;
      break;
    }
    case kVue: {
      // The four standard views and the document's own.
      if (o == nullptr) return;
      FlushEvents(1u << mouseUp, 0);
      const int32_t id = ChoisitVueMenu(e.doc, o->viewId);
      // The object is fetched again after the menu, and choosing the same view changes nothing.
      o = Courant();
      if (o == nullptr || id == o->viewId) return;
      o->viewId = id;
      liste = true;
      break;
    }
    case kModePages:
    case kMesure:
    case kPlan: {
      if (o == nullptr) return;
      FlushEvents(1u << mouseUp, 0);
      const int16_t id = item == kModePages ? kListeModes : item == kMesure ? kListeMesures : kListePlans;
      const int32_t actuel = item == kModePages ? o->pageMode + 1
                             : item == kMesure  ? (o->anchors & 3) + 1
                                                : (o->behindMusic ? 1 : 2);
      // A result of 0 or less means that the menu was left without a choice, and the object is
      // untouched.
      const int16_t choix = PopupListeChaines(id, static_cast<int16_t>(actuel));
      if (choix <= 0) return;
      o = Courant();
      if (item == kModePages) o->pageMode = choix - 1;
      else if (item == kMesure) o->anchors = choix - 1;
      else o->behindMusic = choix == 1 ? 1 : 0;
      liste = true;
      break;
    }
    case kCouleur: {
      if (o == nullptr) return;
      int16_t c = o->colour;
      FlushEvents(1u << mouseUp, 0);
      // The grid's result must be a palette index from 0 to 255; anything else is dropped.
      if (!PopupGrilleChoix(kGrillePalette, &c) || c < 0 || c > 255) return;
      o = Courant();
      o->colour = c;
      LibereOffscreenObjetGraphique(o);
      break;
    }
    case kEpaisseur:
      if (o != nullptr) o->thickness = GetShortPotardItem(d, kEpaisseur);
      return;
    case kRotation:
      if (o != nullptr) {
        // A full turn is stored as 0, since 360 % 360 is 0.
        o->rotation = static_cast<int16_t>(GetShortPotardItem(d, kRotation) % 360);
        LibereOffscreenObjetGraphique(o);
      }
      return;
    case kProportions:
      gEtat.proportions = !gEtat.proportions;
      InvalItem(d, kProportions);
      // Closing the chain applies the ratio at once, by treating the shown width as if it had just
      // been typed.
      if (gEtat.proportions) ItemNombre(d, kLargeur);
      break;
    case kOption:
      if (o != nullptr) o->option = InverseValItem(d, item) ? 1 : 0;
      return;
    case kMasque:
      if (o != nullptr) o->hiddenInPreviews = InverseValItem(d, item) ? 1 : 0;
      return;
    case kVerrou:
      if (o != nullptr) o->locked = InverseValItem(d, item) ? 1 : 0;
      return;
    case kSauveImage:
      SauveImage(d);
      return;
    case kPage:
    case kPageSource:
    case kVueSource:
    case kGauche:
    case kHaut:
    case kLargeur:
    case kHauteur:
      ItemNombre(d, item);
      // The row text contains the page number, so this field rebuilds the list; the other fields
      // return and leave the text being typed alone.
      if (item == kPage) liste = true;
      else return;
      break;
    default:
      return;
  }
  MontreObjet(d, liste);
}

// Must run before the first MontreObjet, which turns the two knobs created here.
void CreeBoutons(DialogPtr d) {
  DefAfficheItem(d, kGenre, DessineGenre);
  DefAfficheItem(d, kModePages, DessineModePages);
  DefAfficheItem(d, kMesure, DessineMesure);
  DefAfficheItem(d, kPlan, DessinePlan);
  DefAfficheItem(d, kCouleur, DessineCouleur);
  DefAfficheItem(d, kVue, DessineVue);
  DefAfficheItem(d, kProportions, DessineChaine);
  CreePotardItem(d, kEpaisseur, 1);
  CreePotardItem(d, kRotation, 0);
}

}  // namespace

// Numbers the formats from 1 to 8; an unknown or absent extension gives 7. SauveImage's table and
// SignatureImageValide use the same numbers.
int32_t FormatSelonExtension(const char* name) {
  const std::string e = Extension(name);
  if (e == "bmp") return 2;
  if (e == "png") return 3;
  if (e == "jpg" || e == "jpeg") return 4;
  if (e == "gif") return 5;
  if (e == "tif" || e == "tiff") return 6;
  if (e == "svg") return 8;
  if (e == "pct" || e == "pict") return 1;
  return 7;
}

// Tells whether the bytes begin as the given format does. Format 1 has no test and returns false;
// ChargeImageObjet deals with it before coming here.
bool SignatureImageValide(int32_t format, const uint8_t* b, size_t n) {
  if (b == nullptr) return false;
  // The length is passed explicitly because some signatures contain a zero byte, where a string
  // function would stop. Data shorter than the signature fails without being read.
  auto debut = [&](const char* s, size_t l) { return n >= l && std::memcmp(b, s, l) == 0; };
  switch (format) {
    case 2: return debut("BM", 2);
    case 3: return debut("\x89PNG\r\n\x1a\n", 8);
    case 4: return debut("\xFF\xD8\xFF", 3);
    case 5: return debut("GIF87a", 6) || debut("GIF89a", 6);
    case 6: return debut("II*\0", 4) || debut("MM\0*", 4);
    case 7: return debut("FPCT", 4);
    case 8: {
      // An SVG may open with a declaration or comments, so the tag is searched for in the first
      // 1024 bytes instead of at offset 0.
      const std::string tete(reinterpret_cast<const char*>(b), std::min<size_t>(n, 1024));
      return tete.find("<svg") != std::string::npos;
    }
    default: return false;
  }
}

// Records the link without loading anything. Paths longer than the fields are cut by snprintf, and
// a date that cannot be read leaves the former one.
void SetFichierObjet(PartitionHandle score, const char* path, int32_t n) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr || path == nullptr) return;
  std::snprintf(o->folderPath, sizeof o->folderPath, "%s", DossierDe(path).c_str());
  std::snprintf(o->filePath, sizeof o->filePath, "%s", path);
  const int64_t date = GetFileModDate(path);
  if (date > 0) o->linkedFileDate = static_cast<uint32_t>(date);
}

namespace {

// A page of another native score as a picture: the file read into a hidden document in its
// source view, the page rendered, the document closed. Null on any failure.
PicHandle RendPageAutrePartition(const char* path, int16_t view, int16_t page) {
  if (path == nullptr || page < 0) return nullptr;
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return nullptr;
  DocumentPartition* autre = CreeDocumentCache();
  const bool lu = autre != nullptr && LitFichierPartitionDepuis(autre, f, 1, 0);
  // The whole score has been read by now, so the file can be closed before the rendering, on
  // success and on failure alike.
  std::fclose(f);
  PicHandle image = nullptr;
  if (lu && autre->currentScore != nullptr) {
    // Layout comes first: the view change, the page rectangle and the drawing that follow work on
    // the recalculated document.
    RecalculeDocument(autre);
    if (view >= 0) OnViewChange(autre, view, 0);
    Rect r{};
    GetRectPageDocumentCache(autre, &r, nullptr);
    // Pages count from 0 in the object and from 1 in this call.
    image = DessinePageDocumentCache(autre, static_cast<int16_t>(page + 1), 0, &r);
  }
  // The hidden document is closed on failure too; the picture outlives it and passes to the
  // caller.
  if (autre != nullptr) FermeDocumentCache(autre);
  return image;
}

// A picture that the classic recorder wrote: "00 11" and its mark after the size and frame.
bool EstImageClassique(Handle h) {
  // Two bytes of size and eight of frame put the mark at offset 10; reading up to b[13] needs 14
  // bytes.
  if (h == nullptr || IxelGetHandleSize(h) < 14) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(*h);
  return b[10] == 0x00 && b[11] == 0x11 && b[12] == 0xCA && b[13] == 0xFE;
}

}  // namespace

// Reads the linked file into the object's data, and returns true when new content is in place. An
// excerpt is rendered from another score, a picture file of format 1 goes through the picture
// loader, and other formats keep the file's bytes after a signature check. Each success drops the
// cached drawing and records the file's date, with which EtatFichierObjet later detects a newer
// file.
bool ChargeImageObjet(PartitionHandle score, int32_t n) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o != nullptr && o->kind == ObjetExtrait) {
    const std::string chemin = CheminLisible(score, *o);
    if (chemin.empty()) return false;
    const int16_t vue = o->excerptView, page = o->excerptPage;
    PicHandle image = RendPageAutrePartition(chemin.c_str(), vue, page);
    // A failed rendering returns before the old picture is released, so the object keeps showing
    // it.
    if (image == nullptr) return false;
    // Rendering opened and closed a whole document, so the object is fetched again before it is
    // changed.
    o = GetObjetGraphique(score, n);
    IxelDisposeHandle(o->data);
    o->data = image;
    o->pictureFormat = EstImageClassique(image) ? 1 : 7;
    LibereOffscreenObjetGraphique(o);
    const int64_t date = GetFileModDate(chemin.c_str());
    if (date > 0) o->linkedFileDate = static_cast<uint32_t>(date);
    return true;
  }
  if (o == nullptr || o->kind != ObjetImage) return false;
  const std::string chemin = CheminLisible(score, *o);
  if (chemin.empty()) return false;
  // A PICT file is read as a picture; one that does not read leaves a plain shape.
  if ((o->pictureFormat > 0 ? o->pictureFormat : FormatSelonExtension(chemin.c_str())) == 1) {
    PicHandle image = ChargeFichierPicture(chemin.c_str());
    o = GetObjetGraphique(score, n);
    IxelDisposeHandle(o->data);
    o->data = image;
    LibereOffscreenObjetGraphique(o);
    // Here the old picture is already gone, so the object is turned into a shape, a kind that
    // needs no data.
    if (image == nullptr) {
      o->kind = ObjetForme;
      o->pictureFormat = 0;
      Avertissement(nullptr, 0, "Illegal file format, select a .bmp or .pct file !");
      return false;
    }
    o->pictureFormat = 1;
    const int64_t date = GetFileModDate(chemin.c_str());
    if (date > 0) o->linkedFileDate = static_cast<uint32_t>(date);
    return true;
  }
  Handle h = ChargeFichierEnMemoire(chemin.c_str());
  if (h == nullptr) return false;
  o = GetObjetGraphique(score, n);
  const size_t taille = static_cast<size_t>(IxelGetHandleSize(h));
  // First guess, to be confirmed by the bytes: the stored format, or else the one the extension
  // suggests.
  int32_t format = o->pictureFormat > 0 ? o->pictureFormat : FormatSelonExtension(chemin.c_str());
  // A file named after one format that holds another keeps what its bytes say.
  if (!SignatureImageValide(format, reinterpret_cast<const uint8_t*>(*h), taille)) {
    // Each known signature is tried in turn: a "logo.png" that holds a JPEG fails as 3, then
    // matches 4 and is stored as 4. Format 1 is absent because it has no signature test.
    format = 0;
    for (int32_t f : {3, 4, 2, 5, 6, 8, 7})
      if (SignatureImageValide(f, reinterpret_cast<const uint8_t*>(*h), taille)) {
        format = f;
        break;
      }
  }
  // Nothing matched: the loaded bytes are released and the object keeps its former data.
  if (format == 0) {
    IxelDisposeHandle(h);
    return false;
  }
  IxelDisposeHandle(o->data);
  // The handle now belongs to the object and must not be disposed of here.
  o->data = h;
  o->pictureFormat = format;
  LibereOffscreenObjetGraphique(o);
  const int64_t date = GetFileModDate(chemin.c_str());
  if (date > 0) o->linkedFileDate = static_cast<uint32_t>(date);
  return true;
}

// Sizes the frame from the picture's pixels, keeping its top left corner. It works for formats 2
// to 6, whose pixel size is read from the decoded image; for other formats and kinds it returns
// false and leaves the frame alone.
bool AjusteTailleObjet(PartitionHandle score, int32_t n) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr || o->data == nullptr || o->kind != ObjetImage) return false;
  int32_t l = 0, h = 0;
  if (o->pictureFormat >= 2 && o->pictureFormat <= 6) {
    // The offscreen image read below must be prepared first; when there is still none, the size is
    // unknown.
    PrepareImageObjetGraphique(o);
    Rect b{};
    if (o->offscreen == nullptr) return false;
    BornesOffscreen(static_cast<const PortRecord*>(o->offscreen), &b);
    l = b.right - b.left;
    h = b.bottom - b.top;
  } else {
    return false;
  }
  // 2835 pixels a metre: a pixel is 10000 / 2835 tenths of a millimetre.
  o->frame.right = static_cast<int16_t>(o->frame.left + l * 10000 / 2835);
  // The multiplication comes before the integer division to keep precision: 567 pixels give
  // 5670000 / 2835 = 2000.
  o->frame.bottom = static_cast<int16_t>(o->frame.top + h * 10000 / 2835);
  return true;
}

namespace {
// Where the object's file is found: its own path, else its name in the score's folder; "" when
// it is in neither.
std::string CheminTrouve(PartitionHandle score, const ObjetGraphiquePage& o) {
  char chemin[kTailleCheminObjet + 1];
  std::snprintf(chemin, sizeof chemin, "%s", o.filePath);
  if (chemin[0] == 0) return "";
  // Unlike CheminLisible, this search asks the user nothing, because it reports a file's presence
  // and date without loading its content.
  if (FileExists(chemin)) return chemin;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  const std::string dossier = doc != nullptr ? DossierDe(doc->path) : std::string();
  if (dossier.empty() || std::strcmp(NomDe(chemin), "..") == 0) return "";
  const std::string voisin = dossier + "/" + NomDe(chemin);
  return FileExists(voisin.c_str()) ? voisin : std::string();
}
}  // namespace

bool FichierObjetExiste(PartitionHandle score, int32_t n) {
  const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  return o != nullptr && !CheminTrouve(score, *o).empty();
}

// A file moved with its score is found beside it, and dated there.
bool EtatFichierObjet(PartitionHandle score, int32_t n) {
  int32_t etat = EtatLienObjetGraphique(score, n);
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  // A missing file gets a second search through CheminTrouve, and the corrected state is stored in
  // the object.
  if (etat == 3 && o != nullptr) {
    const std::string chemin = CheminTrouve(score, *o);
    if (!chemin.empty()) {
      const int64_t date = GetFileModDate(chemin.c_str());
      // With a recorded date of 1000, a file dated 1200 gives 2 and one dated 900 gives 1. Without
      // a recorded date there is nothing to compare, so the state is 1.
      etat = o->linkedFileDate != 0 && date > static_cast<int64_t>(o->linkedFileDate) ? 2 : 1;
      o->linkState = etat;
    }
  }
  return etat == 2;
}

int16_t PictureEtatFichier(int32_t state) {
  // State 1 gives picture 327 and state 3 gives 329; any other state gives 0, meaning no picture.
  return state >= 1 && state <= 3 ? static_cast<int16_t>(326 + state) : int16_t{0};
}

// Removes the objects that stand on the listed pages and returns how many went. The page numbers
// in the list count from 1.
int32_t SupprimeObjetsDesPages(PartitionHandle score, const int16_t* pages, int32_t count, int32_t pageCount) {
  if (score == nullptr || pages == nullptr) return 0;
  int32_t supprimes = 0;
  // Goes from last to first, so that a removal does not shift the indexes still to be visited.
  for (int32_t i = NbObjetsGraphiques(score) - 1; i >= 0; --i) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    // Only the objects of one page stand on a page; those of several pages are kept.
    if (o->pageMode != 0 && o->pageMode != 1 && o->pageMode != 7) continue;
    // The object's page counts from 0, and the + 1 brings it to the numbering of the list.
    const int32_t page = GetPageObjetGraphique(score, pageCount, i) + 1;
    if (std::find(pages, pages + count, page) == pages + count) continue;
    SupprimeObjetGraphique(score, i);
    ++supprimes;
  }
  return supprimes;
}

// Sets one side of the frame and, with keep, derives the other from ratio (width over height). The
// top left corner does not move.
void ChangeTailleCadre(Rect* f, bool height, int32_t value, int32_t limit, bool keep, float ratio) {
  if (f == nullptr) return;
  // The inner max keeps the upper bound from falling below 10, since clamp requires ordered
  // bounds. A typed 5 becomes 10.
  const int32_t v = std::clamp<int32_t>(value, 10, std::max<int32_t>(limit, 10));
  if (ratio <= 0) ratio = 1;
  if (!height) {
    f->right = static_cast<int16_t>(f->left + v);
    // Adding 0.5 rounds to the nearest unit: width 101 at ratio 2 gives 50.5, stored as 51.
    if (keep) f->bottom = static_cast<int16_t>(f->top + static_cast<int32_t>(static_cast<float>(v) / ratio + 0.5f));
  } else {
    f->bottom = static_cast<int16_t>(f->top + v);
    if (keep) f->right = static_cast<int16_t>(f->left + static_cast<int32_t>(static_cast<float>(v) * ratio + 0.5f));
  }
}

// Builds one list row: the link mark, the kind, the page, the plane, then the file name or the
// start of the text. out is left empty when the object does not exist.
void TexteLigneObjet(PartitionHandle score, int32_t n, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return;
  std::string t;
  // Indexed by link state; the test below lets 2 and 3 through, so the first two entries are
  // placeholders.
  static const char* const kMarques[] = {"", "", "(*) ", "(?) "};
  if (o->linkState >= 2 && o->linkState <= 3) t += kMarques[o->linkState];
  t += GetChaineListe(kListeGenres, static_cast<int16_t>(o->kind + 1));
  char tampon[1100];
  std::snprintf(tampon, sizeof tampon, " p %d ", o->pageNumber + 1);
  t += tampon;
  t += GetChaineListe(kListePlans, o->behindMusic ? 1 : 2);
  if (o->kind == ObjetExtrait) {
    std::snprintf(tampon, sizeof tampon, " '%s' (%d,%d)", NomDe(o->filePath), o->excerptView + 2, o->excerptPage + 1);
    t += tampon;
  } else if (o->kind == ObjetImage) {
    std::snprintf(tampon, sizeof tampon, " '%s'", NomDe(o->filePath));
    t += tampon;
  } else if (o->kind == ObjetTexte && o->data != nullptr) {
    // The first 20 bytes of the text, cut back to a whole character.
    const char* texte = reinterpret_cast<const char*>(*o->data);
    // The handle's size bounds the search, so text data without a terminator is not read past its
    // end.
    const size_t l = strnlen(texte, static_cast<size_t>(IxelGetHandleSize(o->data)));
    // If an accented letter takes bytes 19 and 20, the byte at 20 is a continuation byte, so the
    // cut moves back to 19 and the letter is left out whole.
    size_t k = std::min<size_t>(l, 20);
    while (k > 0 && k < l && (static_cast<unsigned char>(texte[k]) & 0xC0) == 0x80) --k;
    t += " \"";
    t.append(texte, k);
    if (k < l) t += "...";
    t += "\"";
  }
  // Line breaks and tabs from a text would upset a one-line row. The unsigned cast matters:
  // without it, bytes of accented letters could count as negative and become spaces.
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  std::snprintf(out, size, "%s", t.c_str());
}

// The arrow keys move the list's selection; the dialog then shows the object selected.
Boolean FiltreFleches(DialogPtr d, EventRecord* event, int16_t*) {
  if (gOuvert == nullptr || gOuvert->liste == nullptr || event == nullptr) return false;
  if (!GereFlechesListe(gOuvert->liste, event)) return false;
  const int16_t ligne = GetListeSelection(gOuvert->liste);
  if (ligne >= 0 && ligne != gOuvert->courant) {
    gOuvert->courant = ligne;
    // No row has changed, so the list is kept and the other items follow the new selection.
    MontreObjet(d, false);
  }
  return true;
}

// Least form: the list marks a newer file "(*)" and a missing one "(?)" in its rows (no pictures
//   327 to 329 in the resources); the follow switch does not scroll the document.
bool DialogueObjetsPage(DocumentPartition* doc, int32_t n, bool noUndo) {
  if (doc == nullptr || doc->currentScore == nullptr || gOuvert != nullptr) return false;
  // Recorded before the first change, since the items edit the objects directly and Cancel goes
  // back to this step.
  if (!noUndo) EngineRememberUndoStep(doc, 0x8000, kLabelAnnulation, 0);
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  Ouvert ouvert;
  ouvert.doc = doc;
  ouvert.score = doc->currentScore;
  ouvert.d = d;
  ouvert.suivi = gEtat.suivi;
  // An index out of range falls back on the first object, or on -1 when the score has none.
  ouvert.courant = n >= 0 && n < NbObjetsGraphiques(ouvert.score) ? n : NbObjetsGraphiques(ouvert.score) > 0 ? 0 : -1;
  // Must be set before the calls below, because MontreObjet and the drawing callbacks reach the
  // state through it.
  gOuvert = &ouvert;
  SetDialogCancelItem(d, kAnnuler);
  // The follow switch is offered in one view mode only; elsewhere it is hidden and off.
  if (!IsVueMode1(ouvert.score)) {
    ouvert.suivi = false;
    MontreItem(d, kSuivi, false);
  }
  SetValItem(d, kSuivi, ouvert.suivi);
  CreeBoutons(d);
  MontreObjet(d, true);
  DefFiltreTouchesDialogue(d, FiltreFleches);
  int16_t item = 0;
  for (;;) {
    // Refreshed on every turn, because the previous item may have removed the last object or
    // created the first.
    ActiveItem(d, kDuplique, Courant() != nullptr);
    ActiveItem(d, kSupprime, Courant() != nullptr);
    ActiveItem(d, kSupprimePages, NbObjetsGraphiques(ouvert.score) > 0);
    item = DialogueModal(d);
    if (item == kOK || item == kAnnuler || item <= 0) break;
    Item(d, item);
  }
  SelectionneObjetGraphique(ouvert.score, -1);
  // The list goes before the window that it was created for.
  DisposeListe(&ouvert.liste);
  FermeDialog(d);
  // ouvert is about to go out of scope, and a null pointer here also allows the next opening.
  gOuvert = nullptr;
  const bool ok = item == kOK;
  if (ok) EngineActiveDocument(doc, nullptr);
  else if (!noUndo) EngineUndoLastStep(doc, 0);
  RedessineDocument(doc);
  return ok;
}

void InstalleDialogueObjetsPage() {
  DialogHooks h = GetDialogHooks();
  // Callers through this hook get noUndo set, so the undo step is theirs to manage.
  h.objetGraphique = [](DocumentPartition* doc, int32_t n) { return DialogueObjetsPage(doc, n, true); };
  h.reglagesGraveur = [](ReglagesGraveur* settings) { return DialogueReglagesGraveur(nullptr, settings); };
  InstallDialogHooks(h);
  ServicesDocuments services{};
  // Gives the engine access to ChargeImageObjet without a direct dependency on this dialog.
  services.rechargeObjetGraphique = ChargeImageObjet;
  InstalleServicesDocuments(services);
}
