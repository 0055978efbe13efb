/*
 * Shows a modal mail dialog, checks what the user typed, packs the attachments into a zip and
 * hands the mail to EnvoieCourrierSupport. DialogueCourrierSupport sets up gCourrier, the state of
 * the one open dialog, and its event loop calls helpers that read the dialog and the attachment
 * rows from there, so gCourrier.dialog must be set before they run. The sender's address and the
 * copy choice live in gInternet, read from the settings file before the fields are made and
 * written back on closing. Envoie returns non-zero for a refused or failed mail, which keeps the
 * dialog open with its text.
 */
#include "app/shell/CourrierSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/Alertes.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/MessageCourrier.h"
#include "app/shell/RapportDiagnostic.h"
#include "app/shell/Shell.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "formats/archives/ArchivesZip.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelScreen.h"
#include "workspace/Workspace.h"

namespace {

constexpr const char* kFichierInternet = "Internet.cfg";

// Item numbers of the dialog. Sender, subject and text must stay consecutive (3, 4, 5), because
// PasseRetours moves the keyboard to item + 1.
enum : int16_t {
  kEnvoyer = 1,
  kAnnuler = 2,
  kExpediteur = 3,
  kSujet = 4,
  kTexte = 5,
  kDefilement = 6,
  kAjouteFichier = 7,
  kListe = 8,
  kCopieAMoi = 9,
  kStyle = 10,
  kRetire = 11,
  kAjoutePartition = 12,
  kAjouteCapture = 13,
  kLibelleJoints = 15,
  kInstallation = 17,
  kNoteArchive = 18,
  kNiveau = 20,
};

// Serves both as the string list DessineNiveau reads and as the popup's menu, so string n and menu
// item n must name the same level.
constexpr int16_t kListeNiveaux = 1162;
constexpr int16_t kQuestionSauver = 697;
constexpr int16_t kMessageArchive = 698;
constexpr int16_t kMessageNiveau = 746;
// Applies to the user's own file (slot 3) alone; shown in the message as 512000 / 1024 = 500 KB.
constexpr int32_t kTailleFichierMax = 512000;
// One byte under 20 MiB (20 * 1048576 = 20971520). It limits each archive file by itself, not
// their sum.
constexpr int32_t kTailleArchiveMax = 20971519;
constexpr size_t kFichiersArchiveMax = 20;
constexpr int16_t kHauteurLigne = 16;

struct ReglagesInternet {
  char adresse[256] = "";
  bool copieAMoi = false;
};
ReglagesInternet gInternet;

// One row of the attachment list: a slot (0 score, 1 capture, 2 logs, 3 the user's file) or a
// file of the archive folder (slot -1).
struct PieceJointe {
  // At most one row per slot from 0 up, kept by PoseSlot; -1 may be shared by several rows, so it
  // can't be looked up with Slot().
  int16_t slot;
  // The file's full path, except in slot 2, where it is only the text to show; Envoie puts the
  // path of the written logs file in its place.
  std::string chemin;
};

struct EtatCourrier {
  DialogPtr dialog = nullptr;
  std::vector<PieceJointe> pieces;
  // Index into pieces, -1 for none; it goes stale when rows are added or removed, so
  // MajListePiecesJointes must follow such a change.
  int16_t selection = -1;  // row
  DocumentPartition* document = nullptr;
  // Path of the temporary screenshot. It stays here when its row is removed, so that the row can
  // be added again, and the file is deleted on closing.
  std::string capture;
  // Above 0 the chosen level, 0 no choice yet, -1 a send was tried without a choice, which
  // DessineNiveau shows with a red frame.
  int16_t niveau = 0;
  // The bar's value when the text was last matched to it; Defile scrolls by the difference.
  int32_t defilement = 0;
};
EtatCourrier gCourrier;

void ResetCourrier() {
  gInternet = ReglagesInternet{};
  gCourrier = EtatCourrier{};
}
[[maybe_unused]] const bool kCourrierReset = RegisterStateReset(StateLayer::kUpper, ResetCourrier);

// Called back for the words found in the settings section; an unknown word changes nothing and
// gets the same answer as a known one.
bool LitCleInternet(const char* mot) {
  if (std::strcmp(mot, "EMail") == 0) CfgLitChaine(gInternet.adresse, sizeof gInternet.adresse);
  else if (std::strcmp(mot, "CopyToSelf") == 0) gInternet.copieAMoi = CfgLitEntier() != 0;
  return true;
}

// "/a" and "/a/" both give "/a/nom"; an empty folder gives the bare name, which is then relative
// to the current folder.
std::string Joint(std::string dossier, const std::string& nom) {
  if (!dossier.empty() && dossier.back() != '/') dossier += '/';
  return dossier + nom;
}

std::string NomDe(const std::string& chemin) {
  const size_t p = chemin.find_last_of('/');
  return p == std::string::npos ? chemin : chemin.substr(p + 1);
}

// Keeps the final slash, "/a/b.zip" giving "/a/", so that this and NomDe split a path without
// losing anything.
std::string DossierDe(const std::string& chemin) {
  const size_t p = chemin.find_last_of('/');
  return p == std::string::npos ? std::string() : chemin.substr(0, p + 1);
}

// The local time for use in file names. tm_mon counts from 0 and tm_year from 1900, hence the
// additions. Day and month aren't padded: 5 March at 9:07:02 gives "5_3_", the year, then
// "_09_07_02".
std::string Horodatage() {
  std::time_t t = std::time(nullptr);
  std::tm m{};
  localtime_r(&t, &m);
  char out[64];
  std::snprintf(out, sizeof out, "%d_%d_%d_%02d_%02d_%02d", m.tm_mday, m.tm_mon + 1, m.tm_year + 1900, m.tm_hour,
                m.tm_min, m.tm_sec);
  return out;
}

std::string DossierTemporaire() {
  char dossier[kIxelPathBufferSize] = "";
  GetTemporaryFolderPath(dossier, sizeof dossier);
  return dossier;
}

// A new folder of this user alone in the temporary-files folder; empty when none could be
// made. Departs from the fixed names in the shared folder, which others could take or read.
std::string DossierPrive() {
  const std::string base = DossierTemporaire();
  if (base.empty()) return std::string();
  // A name counts only when both calls succeed. Each further try makes a new one from the ticks
  // and 16 random bits, since the ticks alone may not have moved. The caller removes the folder
  // with SupprimeDossier.
  for (int essai = 0; essai < 20; essai++) {
    char nom[64];
    std::snprintf(nom, sizeof nom, "mail_%08x_%04x", static_cast<unsigned>(TickCount()),
                  static_cast<unsigned>(std::rand() & 0xFFFF));
    const std::string chemin = Joint(base, nom);
    if (MakeNewFolder(chemin.c_str()) == 0 && MakePrivateFolder(chemin.c_str())) return chemin;
  }
  return std::string();
}

// The plain files of a folder, links left out when asked.
std::vector<std::string> NomsFichiers(const std::string& dossier, bool sansLiens) {
  // Holds bare names in the order the search gives them; a search that finds nothing returns an
  // empty list.
  std::vector<std::string> noms;
  FindFileRec rec{};
  rec.recordSize = sizeof rec;
  if (IxelFindFirstFile(Joint(dossier, "*").c_str(), &rec)) {
    do {
      if (rec.attribute == 0 && !(sansLiens && rec.linked)) noms.push_back(rec.name);
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  return noms;
}

void SupprimeDossier(const std::string& dossier) {
  // Needed because Joint would turn an empty folder into the pattern "*", and the files of the
  // current folder would be deleted. Envoie does pass an empty name when DossierPrive failed.
  if (dossier.empty()) return;
  // Goes one level deep: plain files, links included, then the folder itself.
  for (const std::string& n : NomsFichiers(dossier, false)) DeleteFileByPath(Joint(dossier, n).c_str());
  RemoveFolder(dossier.c_str());
}

// The program's log file and its backup, when they exist.
std::vector<std::string> FichiersJournal() {
  std::vector<std::string> out;
  char nom[256], copie[256];
  NomsFichiersJournal(nom, sizeof nom, copie, sizeof copie);
  // The user folder becomes the current one so that its path can be read back below. On failure
  // the list is empty and the dialog gets no logs row.
  if (VaDossierUtilisateur() != noErr) return out;
  char dossier[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(dossier);
  for (const char* n : {nom, copie}) {
    const std::string chemin = Joint(dossier, n);
    if (IsRegularFile(chemin.c_str())) out.push_back(chemin);
  }
  return out;
}

// "logs.txt" in the folder: "LOGS ****** ", then each log's name on a line and its bytes.
std::string EcritJournaux(const std::string& dossier) {
  const std::string chemin = Joint(dossier, "logs.txt");
  FILE* f = CreateFileExclusive(chemin.c_str());
  if (f == nullptr) return std::string();
  // In this function each write stands before "&& ok", so it is still carried out after an earlier
  // failure while the failure is remembered.
  bool ok = std::fputs("LOGS ****** \n", f) >= 0;
  for (const std::string& journal : FichiersJournal()) {
    ok = std::fprintf(f, "%s\n", NomDe(journal).c_str()) > 0 && ok;
    // A log that can't be opened leaves just its name in the output and doesn't count as a
    // failure.
    if (FILE* j = OpenFileExact(journal.c_str(), "rb")) {
      char tampon[65536];
      for (size_t n; (n = std::fread(tampon, 1, sizeof tampon, j)) > 0;) ok = std::fwrite(tampon, 1, n, f) == n && ok;
      std::fclose(j);
    }
  }
  // Buffered bytes may reach the disk only here, so the result of closing counts as much as the
  // writes.
  ok = std::fclose(f) == 0 && ok;
  return ok ? chemin : std::string();
}

// The item's handle is cast without a look at its kind, so pass only items that are controls.
ControlHandle Controle(int16_t item) {
  int16_t genre = 0;
  Handle h = nullptr;
  Rect r;
  GetDialogItem(gCourrier.dialog, item, &genre, &h, &r);
  return reinterpret_cast<ControlHandle>(h);
}

TEHandle Champ(int16_t item) { return TrouveTexteStyleItem(gCourrier.dialog, item); }

std::string TexteChamp(int16_t item) {
  TEHandle te = Champ(item);
  if (te == nullptr) return std::string();
  Handle h = TEGetText(te);
  // The length comes from the text record, not from a terminating zero.
  return h && *h ? std::string(*h, static_cast<size_t>((*te)->length)) : std::string();
}

void DonneClavier(int16_t item, bool toutSelectionner) {
  TEHandle te = Champ(item);
  if (te == nullptr) return;
  ActiveChampTexteStyle(gCourrier.dialog, te);
  // An empty selection at the text's length puts the caret at the end; otherwise the selection
  // stays as ActiveChampTexteStyle leaves it.
  if (!toutSelectionner) TESetSelect((*te)->length, (*te)->length, te);
  InvalItem(gCourrier.dialog, item);
}

// With champ 0 the keyboard stays where it is.
void Avertit(const char* text, int16_t champ) {
  Avertissement(&gCourrier.dialog->window, 1, text);
  if (champ > 0) DonneClavier(champ, champ == kExpediteur);
}

// The row that holds the slot, or -1. The row number is valid only until pieces next changes.
int16_t Slot(int16_t slot) {
  for (size_t i = 0; i < gCourrier.pieces.size(); i++)
    if (gCourrier.pieces[i].slot == slot) return static_cast<int16_t>(i);
  return -1;
}

// Replaces the slot's row by erasing the old one and inserting anew; an empty path therefore just
// removes it. With rows of slots 0, 3, -1, posing slot 2 passes the 0, stops at the 3 and gives 0,
// 2, 3, -1.
void PoseSlot(int16_t slot, const std::string& chemin) {
  const int16_t i = Slot(slot);
  if (i >= 0) gCourrier.pieces.erase(gCourrier.pieces.begin() + i);
  if (chemin.empty()) return;
  // Slots in their order, before the archive folder's files.
  size_t at = 0;
  while (at < gCourrier.pieces.size() && gCourrier.pieces[at].slot >= 0 && gCourrier.pieces[at].slot < slot) at++;
  gCourrier.pieces.insert(gCourrier.pieces.begin() + static_cast<std::ptrdiff_t>(at), PieceJointe{slot, chemin});
}

// A score that has no path yet can't be attached.
bool PartitionAvecFichier() { return gCourrier.document != nullptr && gCourrier.document->path[0] != 0; }

// Takes a slot, not a row, and selects its row; -1 or a slot without a row clears the selection.
// Call it after every change of pieces: the add buttons are active only while their slot is free.
void MajListePiecesJointes(int16_t slot) {
  DialogPtr d = gCourrier.dialog;
  gCourrier.selection = slot >= 0 ? Slot(slot) : -1;
  if (gCourrier.selection >= static_cast<int16_t>(gCourrier.pieces.size())) gCourrier.selection = -1;
  ActiveItem(d, kRetire, gCourrier.selection >= 0);
  ActiveItem(d, kAjouteCapture, Slot(1) < 0 && !gCourrier.capture.empty());
  ActiveItem(d, kAjouteFichier, Slot(3) < 0);
  ActiveItem(d, kAjoutePartition, PartitionAvecFichier() && Slot(0) < 0);
  InvalItem(d, kListe);
}

void DessineListe(DialogPtr d, int16_t item) {
  Rect r;
  if (!GetDialogItemRect(d, item, &r)) return;
  EraseRect(&r);
  DessineCadreCreux(&r);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  TextFace(0);
  for (size_t i = 0; i < gCourrier.pieces.size(); i++) {
    Rect ligne{static_cast<int16_t>(r.top + 2 + i * kHauteurLigne), static_cast<int16_t>(r.left + 2),
               static_cast<int16_t>(r.top + 2 + (i + 1) * kHauteurLigne), static_cast<int16_t>(r.right - 2)};
    // The list doesn't scroll: a row that wouldn't fit whole is left out, with those after it. Row
    // 2 spans 34 to 50 pixels below the top (2 + 2 * 16 to 2 + 3 * 16).
    if (ligne.bottom > r.bottom - 1) break;
    if (static_cast<int16_t>(i) == gCourrier.selection) {
      ForeColor(kBlueColor);
      PaintRect(&ligne);
      ForeColor(kWhiteColor);
    }
    Rect texte = ligne;
    texte.left = static_cast<int16_t>(texte.left + 3);
    DessineTexteFondDialogue(gCourrier.pieces[i].chemin.c_str(), static_cast<int16_t>(gCourrier.pieces[i].chemin.size()),
                             &texte, 0);
    // Puts back the black that the selected row changed to white, or the next rows would be drawn
    // in white.
    ForeColor(kBlackColor);
  }
}

void DessineChamp(DialogPtr d, int16_t item) {
  Rect r;
  if (GetDialogItemRect(d, item, &r)) DessineCadreCreux(&r);
  DessineChampTexteStyle(d, item);
}

void DessineNiveau(DialogPtr d, int16_t item) {
  Rect r;
  if (!GetDialogItemRect(d, item, &r)) return;
  EraseRect(&r);
  const char* texte = gCourrier.niveau > 0 ? GetChaineListe(kListeNiveaux, gCourrier.niveau) : GetChaineMessage(kMessageNiveau);
  DessineCadreCreux(&r);
  Rect dedans = r;
  InsetRect(&dedans, 4, 2);
  DessineTexteFondDialogue(texte, static_cast<int16_t>(std::strlen(texte)), &dedans, 0);
  // The frame goes away once a level is chosen, as niveau is then above 0. Pen and colour are
  // restored for the items drawn next.
  if (gCourrier.niveau == -1) {
    ForeColor(kRedColor);
    PenSize(2, 2);
    FrameRoundRect(&r, 2, 2);
    PenNormal();
    ForeColor(kBlackColor);
  }
}

void ClicListe(Point p) {
  Rect r;
  if (!GetDialogItemRect(gCourrier.dialog, kListe, &r)) return;
  // Must use the same 2-pixel margin and row height as DessineListe. A click 35 pixels below the
  // top gives (35 - 2) / 16 = 2, the third row; one past the last row clears the selection.
  const int16_t ligne = static_cast<int16_t>((p.v - r.top - 2) / kHauteurLigne);
  gCourrier.selection = ligne >= 0 && ligne < static_cast<int16_t>(gCourrier.pieces.size()) ? ligne : -1;
  ActiveItem(gCourrier.dialog, kRetire, gCourrier.selection >= 0);
  InvalItem(gCourrier.dialog, kListe);
}

// The scroll bar follows the text: its maximum the text's height less the visible height.
void SynchroniseDefilement() {
  TEHandle te = Champ(kTexte);
  ControlHandle barre = Controle(kDefilement);
  if (te == nullptr || barre == nullptr) return;
  const int32_t lignes = (*te)->nLines;
  const int32_t hauteur = lignes > 0 ? static_cast<int32_t>(TEGetHeight(lignes - 1, 0, te)) : 0;
  const int32_t visible = (*te)->viewRect.bottom - (*te)->viewRect.top;
  const int32_t maximum = std::max<int32_t>(0, hauteur - visible);
  // Scrolling moves destRect up while viewRect stays, so their difference is the offset. A text
  // 320 high in a view of 200 has a maximum of 120; with destRect.top 50 above viewRect.top the
  // bar stands at 50.
  gCourrier.defilement = std::clamp<int32_t>((*te)->viewRect.top - static_cast<int32_t>((*te)->destRect.top), 0, maximum);
  SetControl32BitMaximum(barre, maximum);
  SetControlValue(barre, gCourrier.defilement);
}

void Defile() {
  TEHandle te = Champ(kTexte);
  ControlHandle barre = Controle(kDefilement);
  if (te == nullptr || barre == nullptr) return;
  const int32_t valeur = GetControlValue(barre);
  // TEScroll moves the text down for positive values, hence old minus new: the bar going from 20
  // to 60 scrolls by -40, and the text moves up.
  TEScroll(0, gCourrier.defilement - valeur, te);
  gCourrier.defilement = valeur;
}

// Tracking the bar: the arrows step 4 pixels, the page parts the text's visible height.
void DefileParPartie(ControlHandle barre, int16_t partie) {
  TEHandle te = Champ(kTexte);
  if (te == nullptr || barre == nullptr) return;
  const int32_t page = (*te)->viewRect.bottom - (*te)->viewRect.top;
  int32_t pas = 0;
  switch (partie) {
    case kControlUpButtonPart: pas = -4; break;
    case kControlDownButtonPart: pas = 4; break;
    case kControlPageUpPart: pas = -page; break;
    case kControlPageDownPart: pas = page; break;
    // Other parts, the thumb among them, are left to the dialog loop, which calls Defile for the
    // item.
    default: return;
  }
  const int32_t valeur = std::clamp<int32_t>(GetControlValue(barre) + pas, GetControl32BitMinimum(barre),
                                             GetControl32BitMaximum(barre));
  // Already at an end of the bar, so there is nothing to redraw.
  if (valeur == GetControlValue(barre)) return;
  SetControlValue(barre, valeur);
  Defile();
}

// Return, Tab and line feed in the sender and subject fields pass the keyboard on.
void PasseRetours() {
  // The characters have already entered the text when this runs, so they are taken out again and
  // the next item gets the keyboard. Pasted lines are joined the same way, "a", return, "b"
  // becoming "ab".
  for (int16_t item : {kExpediteur, kSujet}) {
    TEHandle te = Champ(item);
    if (te == nullptr) continue;
    const std::string t = TexteChamp(item);
    const size_t p = t.find_first_of("\r\n\t");
    if (p == std::string::npos) continue;
    std::string propre;
    for (char c : t)
      if (c != '\r' && c != '\n' && c != '\t') propre += c;
    SetTexteStyleItem(gCourrier.dialog, item, propre.c_str());
    DonneClavier(static_cast<int16_t>(item + 1), false);
  }
}

// Returns 0 when the mail went through and the dialog may close. Each refused check warns and
// returns 1 before any temporary file is made.
int16_t Envoie(const DemandeCourrier& demande, bool piecesAutorisees) {
  DialogPtr d = gCourrier.dialog;
  if (demande.levelWanted && gCourrier.niveau <= 0) {
    Avertit(GetChaineMessage(kMessageNiveau), 0);
    // Still counts as no choice in the test above, so Send is refused until the user picks a
    // level.
    gCourrier.niveau = -1;
    InvalItem(d, kNiveau);
    return 1;
  }
  const int16_t fichier = Slot(3);
  // Measured at sending, since the file may have grown after it was chosen. Exactly 512000 bytes
  // still passes.
  if (fichier >= 0 && GetFileSizeByPath(gCourrier.pieces[fichier].chemin.c_str()) > kTailleFichierMax) {
    char texte[512];
    // The listed string serves as the format, so it is used only if it takes the single integer
    // given here; otherwise the text is "500 KB".
    std::snprintf(texte, sizeof texte, FormatConforme(GetChaineListe1004(13), "d") ? GetChaineListe1004(13) : "%d KB",
                  kTailleFichierMax / 1024);
    Avertit(texte, 0);
    return 1;
  }
  const std::string expediteur = TexteChamp(kExpediteur), sujet = TexteChamp(kSujet), texte = TexteChamp(kTexte);
  if (expediteur.empty()) return Avertit(GetChaineListe1004(25), kExpediteur), 1;
  if (sujet.empty()) return Avertit(GetChaineListe1004(26), kSujet), 1;
  // Counts bytes, not characters: "abc" is refused, "abcd" passes.
  if (texte.size() < 4) return Avertit(GetChaineListe1004(29), kTexte), 1;
  if (expediteur.size() > 254 || sujet.size() > 254) return Avertit("String too long in header", 0), 1;
  // From here the address is remembered whatever becomes of this mail: the dialog writes it to the
  // settings on closing, even after a cancel.
  SetAdresseCourrier(expediteur.c_str());
  char domaine[256];
  GetDomaineSupport(domaine, sizeof domaine);
  const size_t arobase = expediteur.find('@');
  const bool domaineSupport = domaine[0] && arobase != std::string::npos &&
                              expediteur.find(std::string("@") + domaine) != std::string::npos;
  if (arobase == std::string::npos || expediteur.find('.') == std::string::npos || domaineSupport)
    return Avertit(GetChaineListe1004(25), kExpediteur), 1;
  std::string sujetFinal = sujet;
  // Added after the length check, with no space between: level 2 and "Crash" give "[Level
  // 2]Crash".
  if (demande.levelWanted) sujetFinal = "[Level " + std::to_string(gCourrier.niveau) + "]" + sujetFinal;
  TEHandle corps = Champ(kTexte);
  // Without attachments no folder or archive is made, and the empty folder and name stand for
  // none. The report is asked for only when the mail doesn't go through mailto.
  if (!piecesAutorisees) {
    return EnvoieCourrierSupport(expediteur.c_str(), demande.recipient, sujetFinal.c_str(), corps, "", "",
                                 GetCopieAMoi(), demande.forced, demande.useMailto, demande.addReport && !demande.useMailto,
                                 demande.checkBase, true, demande.reply, demande.context);
  }
  // The archive and logs.txt both go in here, so the single SupprimeDossier below clears them. A
  // failed folder leaves archive empty and zip null, which ends in the error message.
  const std::string prive = DossierPrive();
  const std::string archive = prive.empty() ? std::string() : Joint(prive, "archive_" + Horodatage() + ".zip");
  ArchiveZip* zip = archive.empty() ? nullptr : CreeArchiveZip(archive.c_str());
  bool ok = zip != nullptr;
  for (const PieceJointe& p : gCourrier.pieces) {
    if (!ok) break;
    std::string chemin = p.chemin;
    // This row holds display text, not a path; the logs are written now, so they include what was
    // logged while the dialog was open.
    if (p.slot == 2) chemin = EcritJournaux(prive);
    ok = !chemin.empty() && AjouteFichierArchiveZip(zip, chemin.c_str(), NomDe(chemin).c_str());
  }
  // The archive is closed even when adding a file failed, hence the call before "&& ok".
  if (zip != nullptr) ok = FermeArchiveZip(zip) && ok;
  int16_t resultat = 1;
  if (!ok) {
    // Departs from closing the dialog: the typed text stays for another try.
    Collapse("Error creating zip archive");
  } else {
    // The mailto argument is a plain false because piecesAutorisees is true only when the request
    // doesn't use mailto.
    resultat = EnvoieCourrierSupport(expediteur.c_str(), demande.recipient, sujetFinal.c_str(), corps,
                                     DossierDe(archive).c_str(), NomDe(archive).c_str(), GetCopieAMoi(), demande.forced,
                                     false, demande.addReport, demande.checkBase, true, demande.reply, demande.context);
  }
  // EnvoieCourrierSupport must be done with the archive when it returns, as its folder goes now.
  SupprimeDossier(prive);
  return resultat;
}

}  // namespace

// Full paths of at most 20 files, links left out. Sorting makes the choice independent of the
// search order. A file that is too large or whose size can't be read is skipped without using one
// of the 20 places.
std::vector<std::string> FichiersArchiveCourrier(const char* folder) {
  if (folder == nullptr || folder[0] == 0) return {};
  std::vector<std::string> noms = NomsFichiers(folder, true);
  std::sort(noms.begin(), noms.end());
  std::vector<std::string> out;
  for (const std::string& n : noms) {
    if (out.size() >= kFichiersArchiveMax) break;
    const std::string chemin = Joint(folder, n);
    const int32_t taille = GetFileSizeByPath(chemin.c_str());
    if (taille >= 0 && taille <= kTailleArchiveMax) out.push_back(chemin);
  }
  return out;
}

// Returns an empty string unless the image was saved and the file is really there. The file
// belongs to the caller, who must delete it.
std::string CaptureEcranTemporaire() {
  const std::string dossier = DossierTemporaire();
  if (dossier.empty()) return std::string();
  const std::string chemin = Joint(dossier, "Screen_Capture_" + Horodatage() + ".png");
  if (!SaveScreenImage(chemin.c_str()) || !FileExists(chemin.c_str())) return std::string();
  return chemin;
}

void DialogueCourrierSupport(const DemandeCourrier& demande) {
  const bool piecesAutorisees = demande.attachmentsAllowed && !demande.useMailto;
  gCourrier = EtatCourrier{};
  // Taken before the dialog opens so that the dialog isn't in the picture; the front document is
  // noted before it for the same reason of order.
  gCourrier.capture = CaptureEcranTemporaire();
  gCourrier.document = DocumentDevant();
  // Must come before the fields are created, since the address is the sender field's first text.
  LitReglagesInternet();
  ContexteDialogue ctx;
  DialogPtr d = OuvreDialog(kDialogueCourrier, 2, 0, 0, 1, &ctx);
  if (d == nullptr) {
    // The cleanup at the end isn't reached on this path, so the screenshot is deleted here.
    if (!gCourrier.capture.empty()) DeleteFileByPath(gCourrier.capture.c_str());
    gCourrier = EtatCourrier{};
    return;
  }
  gCourrier.dialog = d;
  StyleChampTexte style{14, 12};
  CreeTexteStyleItem(d, kExpediteur, gInternet.adresse, &style, 0, true, false, 0, 0);
  CreeTexteStyleItem(d, kSujet, demande.subject ? demande.subject : "", &style, 0, true, false, 0, 0);
  CreeTexteStyleItem(d, kTexte, demande.text ? demande.text : "", &style, 0, true, false, 0, 0);
  for (int16_t item : {kExpediteur, kSujet, kTexte}) DefAfficheItem(d, item, DessineChamp);
  DefAfficheItem(d, kListe, DessineListe);
  SetControlAction(Controle(kDefilement), DefileParPartie);
  const bool archive = demande.archiveFolder && demande.archiveFolder[0];
  if (piecesAutorisees) {
    if (demande.attachScore && PartitionAvecFichier()) PoseSlot(0, gCourrier.document->path);
    if (demande.attachCapture) PoseSlot(1, gCourrier.capture);
    std::string journaux;
    for (const std::string& j : FichiersJournal()) journaux += (journaux.empty() ? "" : ", ") + j;
    // Shows for example "logs.txt (/u/a.log, /u/b.log)"; the file itself is made in Envoie.
    if (!journaux.empty()) PoseSlot(2, "logs.txt (" + journaux + ")");
    if (archive) {
      SetValItem(d, kCopieAMoi, 0);
      // The 0 hides the items listed up to the closing -1. The subject is among them, yet Envoie
      // still refuses an empty one, so a request with an archive folder must bring its own
      // subject.
      MontreItems(d, 0, kCopieAMoi, kAjoutePartition, kAjouteCapture, kSujet, -1);
      SetTexteItem(d, kNoteArchive, GetChaineMessage(kMessageArchive));
      for (const std::string& f : FichiersArchiveCourrier(demande.archiveFolder)) gCourrier.pieces.push_back({-1, f});
    } else {
      SetValItem(d, kCopieAMoi, GetCopieAMoi() ? 1 : 0);
    }
  } else {
    MontreItems(d, 0, kRetire, kAjouteFichier, kAjoutePartition, kAjouteCapture, kListe, kLibelleJoints, -1);
    SetValItem(d, kCopieAMoi, GetCopieAMoi() ? 1 : 0);
  }
  if (demande.extraFolder && demande.extraName) PoseSlot(3, Joint(demande.extraFolder, demande.extraName));
  MontreItem(d, kStyle, false);
  if (demande.levelWanted) DefAfficheItem(d, kNiveau, DessineNiveau);
  else MontreItem(d, kNiveau, false);
  char installation[512];
  std::snprintf(installation, sizeof installation, "ID: %s", GetIdentifiantInstallation());
  SetTexteItem(d, kInstallation, installation);
  // The keyboard goes to the sender while no address is known, then to the subject, or to the text
  // when the archive form has hidden the subject.
  DonneClavier(gInternet.adresse[0] ? (archive ? kTexte : kSujet) : kExpediteur, false);
  MajListePiecesJointes(-1);
  ShowWindow(&d->window);
  SelectWindow(&d->window);
  int16_t item = kDialogueRien;
  for (;;) {
    Point p{0, 0};
    DialogueModal(&ctx, &item, &p, nullptr);
    PasseRetours();
    if (item == kEnvoyer) {
      if (Envoie(demande, piecesAutorisees) == 0) break;
    } else if (item == kAnnuler || item == kDialogueAnnule) {
      break;
    } else if (item == kAjoutePartition && PartitionAvecFichier()) {
      // An unchanged score is attached at once. A changed one is attached after a successful save,
      // or as it stands on disk when the user declines to save; a failed save attaches nothing.
      if (!gCourrier.document->modified || !ConfirmeMessage(kQuestionSauver) ||
          SauveDocumentCommande(gCourrier.document, false))
        PoseSlot(0, gCourrier.document->path);
      MajListePiecesJointes(0);
    } else if (item == kAjouteFichier) {
      char nom[1024] = "";
      if (AskOpenFileName(nom, sizeof nom, "", nullptr, FourCC("DREL"))) {
        char dossier[kIxelPathBufferSize] = "";
        GetCurrentFolderPath(dossier);
        // A name without a leading slash is taken as relative to the current folder, read just
        // after the file dialog.
        PoseSlot(3, nom[0] == '/' ? std::string(nom) : Joint(dossier, nom));
      }
      MajListePiecesJointes(3);
    } else if (item == kAjouteCapture) {
      // Puts back the picture taken at opening; no new one is made.
      PoseSlot(1, gCourrier.capture);
      MajListePiecesJointes(1);
    } else if (item == kRetire && gCourrier.selection >= 0) {
      gCourrier.pieces.erase(gCourrier.pieces.begin() + gCourrier.selection);
      MajListePiecesJointes(-1);
    } else if (item == kListe) {
      ClicListe(p);
    } else if (item == kCopieAMoi) {
      SetCopieAMoi(!GetCopieAMoi());
      SetValItem(d, kCopieAMoi, GetCopieAMoi() ? 1 : 0);
    } else if (item == kDefilement) {
      // After an arrow or page part the text has already moved and the difference is zero; a moved
      // thumb takes effect here.
      Defile();
    } else if (item == kNiveau && demande.levelWanted) {
      Rect r;
      GetDialogItemRect(d, kNiveau, &r);
      MenuRef menu = NewPopupTemp(&r, kListeNiveaux);
      // The menu opens on the current level, or on the first when there is none. A result of 0
      // leaves niveau as it was, red frame included.
      const int16_t choix = menu ? TrackPopupTemp(menu, gCourrier.niveau > 0 ? gCourrier.niveau : 1) : 0;
      if (menu) DisposePopupTemp(menu);
      if (choix > 0) gCourrier.niveau = choix;
      InvalItem(d, kNiveau);
    } else if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) {
      // Without this way out the loop would turn for ever on a dialog that can't be answered.
      break;
    }
    // Run after every turn, because typing or pasting may have changed the text's height or
    // scrolled it.
    SynchroniseDefilement();
  }
  // Reached by sending and cancelling alike. The styled texts are released while the dialog still
  // exists, and gCourrier is cleared last because it holds the path of the screenshot to delete.
  EcritReglagesInternet();
  LibereTextesStyleDialogue(d);
  FermeDialog(&ctx);
  if (!gCourrier.capture.empty()) DeleteFileByPath(gCourrier.capture.c_str());
  gCourrier = EtatCourrier{};
}

// Without attach, score and capture aren't put in at the start, but the user can still add them
// and the logs row still appears.
void EnvoieRapport(bool attach, const char* context) {
  DemandeCourrier demande;
  demande.attachScore = attach;
  demande.attachCapture = attach;
  demande.addReport = true;
  demande.attachmentsAllowed = true;
  demande.context = context ? context : "";
  DialogueCourrierSupport(demande);
}

void InstalleRappelsRapportShell() {
  RappelsRapport r{};
  r.texte = []() -> const char* {
    // Stays across resets: the text the question shows, remade at each call.
    static std::string texte;
    Handle h = IxelNewHandle(0, FourCC("rapp"));
    if (h == nullptr) return nullptr;
    AjouteRapportDiagnostic(h, "F2");
    texte.assign(*h, static_cast<size_t>(GetHandleSize(h)));
    DisposeHandle(h);
    // The pointer stays good until the next call, which rewrites the string.
    return texte.c_str();
  };
  r.confirme = [](const char* text) { return (ConfirmeTexte(nullptr, 1, text) & 0xFF) != 0; };
  r.envoie = [](int16_t kind, const char* text) { EnvoieRapport(kind != 0, text); };
  InstalleRappelsRapport(r);
}

void LitReglagesInternet() {
  // A missing file thus gives an empty address, while the copy choice keeps the value it has in
  // memory.
  gInternet.adresse[0] = 0;
  FILE* f = OuvreFichierApplication(kFichierInternet, "rb");
  if (f == nullptr) return;
  // The Cfg calls work on one current file; the earlier one is kept and put back before this one
  // is closed.
  FILE* avant = CfgOuvreFichier(f);
  // The first search moves to the start of the section, the second hands its words to
  // LitCleInternet up to the end mark.
  if (CfgChercheCle("DebutInternet", nullptr)) CfgChercheCle("FinInternet", LitCleInternet);
  CfgOuvreFichier(avant);
  std::fclose(f);
}

bool EcritReglagesInternet() {
  FILE* f = OuvreFichierApplication(kFichierInternet, "wb");
  if (f == nullptr) return false;
  FILE* avant = CfgOuvreFichier(f);
  // Every step is carried out even after a failed one, and the file is closed in all cases; true
  // means that all of it succeeded.
  bool ok = CfgDebutSection("DebutInternet");
  ok = CfgEcritChaine("EMail", gInternet.adresse) && ok;
  ok = CfgEcritEntier("CopyToSelf", gInternet.copieAMoi ? 1 : 0) && ok;
  ok = CfgFinSection("FinInternet") && ok;
  CfgOuvreFichier(avant);
  return std::fclose(f) == 0 && ok;
}

const char* GetAdresseCourrier() { return gInternet.adresse; }
// Null empties the address; a longer one is cut at 255 bytes. Like SetCopieAMoi it changes memory
// only, until EcritReglagesInternet runs.
void SetAdresseCourrier(const char* address) {
  std::snprintf(gInternet.adresse, sizeof gInternet.adresse, "%s", address ? address : "");
}
bool GetCopieAMoi() { return gInternet.copieAMoi; }
void SetCopieAMoi(bool on) { gInternet.copieAMoi = on; }

int16_t NbPiecesJointesCourrier() { return static_cast<int16_t>(gCourrier.pieces.size()); }
// A row out of range gives an empty string; the logs row gives its display text.
std::string GetPieceJointeCourrier(int16_t row) {
  return row >= 0 && row < NbPiecesJointesCourrier() ? gCourrier.pieces[row].chemin : std::string();
}
// The item number of the text field that has the keyboard, or 0 when no dialog is open or none of
// the three is active.
int16_t GetChampClavierCourrier() {
  if (gCourrier.dialog == nullptr) return 0;
  TEHandle actif = GetTexteStyleActif(gCourrier.dialog);
  for (int16_t item : {kExpediteur, kSujet, kTexte})
    if (actif != nullptr && actif == Champ(item)) return item;
  return 0;
}
