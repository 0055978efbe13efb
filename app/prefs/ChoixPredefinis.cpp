/*
 * Runs the modal choosers for preset effects, accordions, drum patterns and files of a given
 * extension, each handing back the chosen file's path. They share one browser state, so one
 * chooser can be open at a time: opening releases the previous state, a loop runs the dialog until
 * a path is taken or the user cancels, and closing frees the browser. Filter functions decide
 * which files are listed and under what title. The drum pattern chooser can also load and play the
 * selected file while its dialog is open. The last function plugs some of this into the dialog
 * hooks.
 */
#include "app/prefs/ChoixPredefinis.h"

#include "app/prefs/DialoguePreferences.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/PorteesLois.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/DialogHooks.h"
#include "app/prefs/ChoixModeles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Accordeon.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/score/PorteeList.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
namespace choixpredefinis {

enum : int16_t { kOK = 1, kAnnuler = 2, kListe = 3 };
constexpr const char* kIndexEffets = "PredefFx.cfg";
constexpr const char* kIndexAccordeons = "PredefAccordeon.cfg";

// `pret` tells whether `navigateur` has been initialised, and so whether it has something to
// release. It lets Ferme run before any chooser was opened, or twice in a row.
struct EtatChoix {
  NavigateurFichiers navigateur{};
  bool pret = false;
};
EtatChoix gChoix;

void Ferme() {
  if (gChoix.pret) LibereNavigateur(&gChoix.navigateur);
  gChoix = EtatChoix{};
}
// The constant has no reader; its initialiser is there to register Ferme with the state resets at
// program start.
[[maybe_unused]] const bool kChoixPredefinisReset = RegisterStateReset(StateLayer::kUpper, Ferme);

// The inner call is the overload taking a list, not a recursion: the list does not convert to the
// int16_t of this one. The browser gets this function as its drawing callback.
void DessineListe(DialogPtr d, int16_t) {
  if (gChoix.navigateur.liste != nullptr) DessineListe(d, gChoix.navigateur.liste);
}

// False when nothing is selected (negative row) or when the row is a folder, whose ids start at
// kIdLigneDossier. `path` has no size argument here: callers in this file pass 1024 bytes.
bool CheminChoisi(char* path) {
  if (!gChoix.pret) return false;
  const int16_t n = GetSelectionNavigateur(&gChoix.navigateur);
  return n >= 0 && n < kIdLigneDossier && CheminEntreeNavigateur(&gChoix.navigateur, n, path, nullptr);
}

// OK follows the selection: active on a file, inactive on a folder or an empty list. The path
// itself is dropped, just the success counts.
void ActiveOK(DialogPtr d) {
  char chemin[1024];
  ActiveItem(d, kOK, CheminChoisi(chemin) ? 1 : 0);
}

// The arrows move the selection; Return or Enter opens or closes a folder, and does nothing on
// a file.
Boolean FiltreTouches(DialogPtr d, EventRecord* event, int16_t*) {
  if (event == nullptr || gChoix.navigateur.liste == nullptr) return false;
  // The low byte of the message is the character code; below, 3 is Enter, as opposed to Return.
  const char c = static_cast<char>(event->message & 0xFF);
  bool pris = false;
  if (c == '\r' || c == 3) {
    if (GetSelectionNavigateur(&gChoix.navigateur) >= kIdLigneDossier) BasculeDossierSelectionNavigateur(&gChoix.navigateur);
    // Claimed even when the row is a file, so the key is reported as handled and not left for the
    // dialog to act on.
    pris = true;
  } else {
    pris = GereFlechesListe(gChoix.navigateur.liste, event);
  }
  if (pris) {
    // The selection may have moved between a file and a folder, so the list is redrawn and OK
    // worked out again.
    InvalItem(d, kListe);
    ActiveOK(d);
  }
  return pris;
}

// The folders are cut before the dot is looked for, so that a dot in a folder name does not count.
// "Salles.v2/Grande.claire.fx" gives "Grande.claire"; "Salles.v2/Grande" gives "Grande"; ".fx"
// gives an empty string.
std::string NomSansExtension(const char* fileName) {
  std::string nom = fileName;
  if (const size_t barre = nom.find_last_of('/'); barre != std::string::npos) nom.erase(0, barre + 1);
  if (const size_t point = nom.find_last_of('.'); point != std::string::npos) nom.erase(point);
  return nom;
}

}  // namespace choixpredefinis
}  // namespace

// Admits a file by its ".fx" ending in either case, then by actually reading it: a preset that
// does not read is not listed. `title` may be null, else it must hold 256 bytes; it is emptied
// first, so a refused file leaves no stale title.
bool FiltreEffetPredefini(const char* fileName, EntreeNavigateur*, char* title) {
  if (title != nullptr) title[0] = 0;
  if (fileName == nullptr) return false;
  const size_t n = std::strlen(fileName);
  if (n < 3 || strcasecmp(fileName + n - 3, ".fx") != 0) return false;
  ObjetFX fx{};
  if (!LitPresetFx(fileName, &fx)) return false;
  // The length is bounded by the field, which need not end with a zero when the title fills it.
  const size_t longueur = strnlen(fx.Title, sizeof fx.Title);
  const std::string nom = longueur > 0 ? std::string(fx.Title, longueur) : choixpredefinis::NomSansExtension(fileName);
  if (title != nullptr) StrCopyN(title, nom.c_str(), 256);
  return true;
}

namespace {
namespace choixpredefinis {

// Dialog `dialogId` opened on the browser over the folder `va` reaches, listing the files
// `filtre` admits, arranged as `index` says, its first row selected; null when it cannot open.
DialogPtr OuvreChoix(int16_t dialogId, OSErr (*va)(), FiltreNavigateurProc filtre, const char* index) {
  DialogPtr d = OuvreDialog(dialogId);
  if (d == nullptr) return nullptr;
  // Drops whatever browser an earlier chooser left before the shared state is initialised again.
  Ferme();
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  int16_t volume = 0;
  int32_t dossier = 0;
  // `va` changes the current folder; the push and pop around it give the caller's folder back. If
  // `va` fails, volume and folder stay 0 and the dialog still opens.
  PushPath("ChoisitPredefini");
  if (va() == noErr) GetCurrentVolAndDir(&volume, &dossier);
  PopPath("ChoisitPredefini");
  InitNavigateurFichiers(d, kListe, &gChoix.navigateur, DessineListe, volume, dossier, 0, 0, filtre,
                         nullptr, nullptr, false, true, false, false);
  gChoix.pret = true;
  // The arrangement is read before the list is filled, so that the rows are built from it.
  LitIndexNavigateur(&gChoix.navigateur, index);
  RemplitListeNavigateur(&gChoix.navigateur, 0, false);
  if (gChoix.navigateur.liste != nullptr && NbLignesListe(gChoix.navigateur.liste) > 0)
    SetListeSelection(gChoix.navigateur.liste, 0);
  DefFiltreTouchesDialogue(d, FiltreTouches);
  return d;
}

// The arrangement written to `index`, the browser and the dialog closed.
void FermeChoix(DialogPtr d, const char* index) {
  // Order matters: writing the index needs both the browser and the dialog's window, so it comes
  // before either is closed.
  EcritIndexNavigateur(&gChoix.navigateur, &d->window, index);
  Ferme();
  FermeDialog(d);
}

// The chooser's loop: OK, or a double click on a row, takes the chosen path into `choisi`
// (true); Cancel ends it (false). `autre`, when given, sees every other item, a single click in
// the list included.
bool BoucleChoix(DialogPtr d, char* choisi, void (*autre)(DialogPtr, int16_t)) {
  ActiveOK(d);
  for (;;) {
    const int16_t item = DialogueModal(d);
    // An item of 0 or less is taken as a cancel, so the loop cannot spin on a dialog that returns
    // no item.
    if (item == kAnnuler || item <= 0) return false;
    // OK without a file under the selection does not end the loop; it goes on to refresh the
    // button.
    if (item == kOK && CheminChoisi(choisi)) return true;
    if (item == kListe) {
      Point ou{};
      GetMouse(&ou);
      bool double_ = false;
      ClicNavigateur(&gChoix.navigateur, kListe, ou, &double_);
      // A double click on a folder yields no path, so the dialog stays open.
      if (double_ && CheminChoisi(choisi)) return true;
    }
    if (autre != nullptr) autre(d, item);
    ActiveOK(d);
  }
}

// The common chooser: dialog `dialogId` on the browser over the folder `va` reaches, listing
// the files `filtre` admits; the arrangement read from and written to `index`.
bool Choisit(int16_t dialogId, OSErr (*va)(), FiltreNavigateurProc filtre, const char* index, char* path, int32_t size) {
  if (path == nullptr || size <= 0) return false;
  // Emptied at once, so a cancel or a failed opening leaves an empty string and not the caller's
  // old content.
  path[0] = 0;
  DialogPtr d = OuvreChoix(dialogId, va, filtre, index);
  if (d == nullptr) return false;
  // The browser writes into a full 1024-byte buffer; the caller's may be smaller, so its own
  // `size` governs the final copy.
  char choisi[1024] = "";
  const bool accepte = BoucleChoix(d, choisi, nullptr);
  if (accepte) StrCopyN(path, choisi, size);
  FermeChoix(d, index);
  return accepte;
}

}  // namespace choixpredefinis
}  // namespace

namespace {
namespace choixpredefinis {

// The extension the two-folder chooser lists, without its dot.
std::string gExtension;
[[maybe_unused]] const bool kChoixPredefinisExtensionReset =
    RegisterStateReset(StateLayer::kUpper, [] { gExtension.clear(); });

// The filter signature has no room for the extension, hence the shared `gExtension`; while it is
// empty every file is refused. With "mus", "Intro.MUS" is listed as "Intro", while ".mus" is
// refused because its only dot comes first.
bool FiltreExtension(const char* fileName, EntreeNavigateur*, char* title) {
  if (title != nullptr) title[0] = 0;
  if (fileName == nullptr || gExtension.empty()) return false;
  std::string fichier = fileName;
  if (const size_t barre = fichier.find_last_of('/'); barre != std::string::npos) fichier.erase(0, barre + 1);
  const size_t point = fichier.find_last_of('.');
  if (point == std::string::npos || point == 0 || strcasecmp(fichier.c_str() + point + 1, gExtension.c_str()) != 0)
    return false;
  if (title != nullptr) StrCopyN(title, fichier.substr(0, point).c_str(), 256);
  return true;
}

}  // namespace choixpredefinis
}  // namespace

// Like the common chooser, but over two folders, with the window title taken from a message and an
// optional `index`. `extension` comes without its dot and must not be empty.
bool ChoisitFichierDeuxDossiers(const char* extension, OSErr (*first)(), OSErr (*second)(), const char* index,
                                int16_t titleMessage, char* path, int32_t size) {
  using namespace choixpredefinis;
  if (path == nullptr || size <= 0 || extension == nullptr || extension[0] == 0) return false;
  path[0] = 0;
  DialogPtr d = OuvreDialog(kDialogueDeuxDossiers);
  if (d == nullptr) return false;
  Ferme();
  SetWTitleUTF8(&d->window, GetChaineMessage(titleMessage));
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // Must be set before the list is filled, since the filter refuses everything without it.
  gExtension = extension;
  int16_t volumes[2] = {0, 0};
  int32_t dossiers[2] = {0, 0};
  OSErr (*va[2])() = {first, second};
  for (int k = 0; k < 2; ++k) {
    // Pushed and popped on each turn, so `second` starts from the same current folder as `first`.
    // A null or failing procedure leaves its folder at 0.
    PushPath("ChoisitFichierDeuxDossiers");
    if (va[k] != nullptr && va[k]() == noErr) GetCurrentVolAndDir(&volumes[k], &dossiers[k]);
    PopPath("ChoisitFichierDeuxDossiers");
  }
  // One folder reached twice is listed once.
  if (dossiers[1] == dossiers[0]) dossiers[1] = 0;
  InitNavigateurFichiers(d, kListe, &gChoix.navigateur, DessineListe, volumes[0], dossiers[0], volumes[1], dossiers[1],
                         FiltreExtension, nullptr, nullptr, false, false, false, false);
  gChoix.pret = true;
  if (index != nullptr) LitIndexNavigateur(&gChoix.navigateur, index);
  RemplitListeNavigateur(&gChoix.navigateur, 0, false);
  if (gChoix.navigateur.liste != nullptr && NbLignesListe(gChoix.navigateur.liste) > 0)
    SetListeSelection(gChoix.navigateur.liste, 0);
  DefFiltreTouchesDialogue(d, FiltreTouches);
  char choisi[1024] = "";
  const bool accepte = BoucleChoix(d, choisi, nullptr);
  if (accepte) StrCopyN(path, choisi, size);
  // Without an index no arrangement was read and none is written; the browser and dialog are then
  // closed directly.
  if (index != nullptr) {
    FermeChoix(d, index);
  } else {
    Ferme();
    FermeDialog(d);
  }
  gExtension.clear();
  return accepte;
}

bool ChoisitEffetPredefini(char* path, int32_t size) {
  return choixpredefinis::Choisit(kDialogueEffetPredefini, VaDossierFXs, FiltreEffetPredefini,
                                  choixpredefinis::kIndexEffets, path, size);
}

// The file must end in ".acc" and read as an accordion definition. `title` follows the same rules
// as in the effect filter.
bool FiltreAccordeonPredefini(const char* fileName, EntreeNavigateur*, char* title) {
  if (title != nullptr) title[0] = 0;
  if (fileName == nullptr) return false;
  const size_t n = std::strlen(fileName);
  if (n < 4 || strcasecmp(fileName + n - 4, ".acc") != 0) return false;
  DefinitionAccordeon d{};
  if (!LitFichierAccordeon(fileName, &d)) return false;
  // Language 0 takes the French name, 1 the English one; any other language leaves `nom` empty and
  // falls to the file name.
  const int16_t langue = LangueProgramme;
  char nom[256] = "";
  if (langue == 0) StrCopyN(nom, d.NomFr, sizeof d.NomFr);
  else if (langue == 1) StrCopyN(nom, d.NomGb, sizeof d.NomGb);
  // Just the names stored in the definition are converted from MacRoman; the file name is used as
  // it is.
  if (nom[0] == 0) StrCopyN(nom, choixpredefinis::NomSansExtension(fileName).c_str(), sizeof nom);
  else enregistrements::MacRomanVersUTF8(nom, sizeof nom);
  if (title != nullptr) StrCopyN(title, nom, 256);
  return true;
}

bool ChoisitAccordeonPredefini(char* path, int32_t size) {
  return choixpredefinis::Choisit(kDialogueAccordeonPredefini, VaDossierAccordeons, FiltreAccordeonPredefini,
                                  choixpredefinis::kIndexAccordeons, path, size);
}

// Judges by name alone, without opening the file, so a listed pattern may still fail to load. The
// default pattern is left out, as is a name with nothing before its extension.
bool FiltrePatternBatterie(const char* fileName, EntreeNavigateur*, char* title) {
  if (title != nullptr) title[0] = 0;
  if (fileName == nullptr) return false;
  const std::string nom = choixpredefinis::NomSansExtension(fileName);
  std::string fichier = fileName;
  if (const size_t barre = fichier.find_last_of('/'); barre != std::string::npos) fichier.erase(0, barre + 1);
  const size_t point = fichier.find_last_of('.');
  if (nom.empty() || point == std::string::npos || strcasecmp(fichier.c_str(), kPatternBatterieDefaut) == 0) return false;
  const char* extension = fichier.c_str() + point + 1;
  if (strcasecmp(extension, "mus") != 0 && strcasecmp(extension, "vor") != 0 && strcasecmp(extension, "mid") != 0)
    return false;
  if (title != nullptr) StrCopyN(title, nom.c_str(), 256);
  return true;
}

// The caller owns the returned document and must close it with FermeDocumentCache. A non-null
// result always has a current score, so callers use it untested.
DocumentPartition* ChargePatternBatterie(const char* path) {
  if (path == nullptr || path[0] == 0) return nullptr;
  PushPath("ChargePatternBatterie");
  DocumentPartition* doc = CreeDocumentCache();
  bool ok = doc != nullptr && OnLoadSimple(doc, path, false, kFichierInconnu, nullptr, false) &&
            doc->currentScore != nullptr;
  if (ok) {
    PartitionHandle score = doc->currentScore;
    // Staves of rules become the real staves of their instruments; only the drum staves and
    // the piano-roll staves are heard.
    for (int16_t i = static_cast<int16_t>((*score)->staffCount - 1); i >= 0; --i) {
      PorteeHandle s = (*score)->staves[i];
      // This pass must come before the next one, which deletes staves of this kind: the drum
      // staves held in rules would be lost with them.
      if (s != nullptr && (*s)->kind == TypePorteeSansArmure && (*s)->ruleCount > 0) EclatePorteeParLois(score, s, false);
    }
    for (int16_t i = static_cast<int16_t>((*score)->staffCount - 1); i >= 0; --i) {
      PorteeHandle s = (*score)->staves[i];
      // Going down from the last staff keeps the indexes still to visit valid. With four staves,
      // removing 2 moves 3 to 2, and the next one looked at is 1.
      if (s != nullptr && (*s)->kind != TypePorteeBatterie && (*s)->kind != TypePorteePianoRoll) SupprimePortee(score, i, 0);
    }
    // Done once the set of staves is final, after the splits and removals.
    RecalculePorteesLiaisons(score);
  }
  PopPath("ChargePatternBatterie");
  // A document created but not read, or read without a score, is closed here, so failure leaves
  // nothing for the caller to free.
  if (!ok && doc != nullptr) {
    FermeDocumentCache(doc);
    doc = nullptr;
  }
  return doc;
}

namespace {
namespace choixpredefinis {

constexpr int16_t kEcoute = 4;
constexpr const char* kIndexBatteries = "PredefModeleBatt.cfg";

// The listening switch (program-wide, not saved) and the document loaded for it.
bool gEcoute = false;
// Owned by the listening code, and closed by FermeEcoute.
DocumentPartition* gEcoutee = nullptr;
std::string gCheminEcoute;

// Playback is stopped before the document is closed, as the player would otherwise still be on its
// score; another score being played is left alone. The switch `gEcoute` is untouched, so this can
// run between two files.
void FermeEcoute() {
  if (gEcoutee != nullptr) {
    if (GetPartitionJouee() == gEcoutee->currentScore) StoppeLecture(0, 0);
    FermeDocumentCache(gEcoutee);
  }
  gEcoutee = nullptr;
  gCheminEcoute.clear();
}
void ResetEcoute() {
  FermeEcoute();
  gEcoute = false;
}
[[maybe_unused]] const bool kEcouteReset = RegisterStateReset(StateLayer::kUpper, ResetEcoute);

// `path` must not point into `gCheminEcoute`, which is cleared before `path` is read. When loading
// fails that string stays empty, so a new click on the same file tries again.
void Ecoute(const char* path) {
  FermeEcoute();
  gEcoutee = ChargePatternBatterie(path);
  if (gEcoutee == nullptr) return;
  gCheminEcoute = path;
  DemarreLecturePartition(gEcoutee->currentScore, 0);
}

// A click on the list: another file is heard while listening; the one heard is played again
// only once it has stopped.
void ClicEcoute() {
  char chemin[1024] = "";
  if (!gEcoute || !CheminChoisi(chemin)) return;
  // Both tests are needed: the document stays loaded after its playback ends, and a click on the
  // same file must then restart it.
  const bool joue = gEcoutee != nullptr && GetPartitionJouee() == gEcoutee->currentScore;
  if (gCheminEcoute == chemin && joue) return;
  Ecoute(chemin);
}

}  // namespace choixpredefinis
}  // namespace

bool EstEcoutePatternBatterie() { return choixpredefinis::gEcoute; }
// Null when nothing is loaded. The pointer holds until the next file is heard or the chooser
// closes, so it should not be kept.
DocumentPartition* GetDocumentEcoutePatternBatterie() { return choixpredefinis::gEcoutee; }

bool ChoisitPatternBatterie(char* path, int32_t size) {
  using namespace choixpredefinis;
  if (path == nullptr || size <= 0) return false;
  path[0] = 0;
  DialogPtr d = OuvreChoix(kDialoguePatternBatterie, VaDossierBatteries, FiltrePatternBatterie, kIndexBatteries);
  if (d == nullptr) return false;
  // The switch keeps its value from the previous chooser. Even when it is on, nothing plays on
  // opening: the first click on the list starts it.
  SetValItem(d, kEcoute, gEcoute ? 1 : 0);
  char choisi[1024] = "";
  // The lambda captures nothing, as BoucleChoix takes a plain function pointer; it works on the
  // shared state instead.
  const bool accepte = BoucleChoix(d, choisi, [](DialogPtr dialogue, int16_t item) {
    if (item == kEcoute) {
      gEcoute = !gEcoute;
      SetValItem(dialogue, kEcoute, gEcoute ? 1 : 0);
      // Stops whatever score is playing, not just the pattern, and on switching off as well as on.
      if (GetPartitionJouee() != nullptr) StoppeLecture(0, 0);
      FermeEcoute();
      char chemin[1024] = "";
      // Switching on plays the selected file at once, without waiting for a click in the list.
      if (gEcoute && CheminChoisi(chemin)) Ecoute(chemin);
    }
    if (item == kListe) ClicEcoute();
  });
  // Closed on OK and on Cancel alike, so no pattern goes on playing after the dialog.
  FermeEcoute();
  if (accepte) StrCopyN(path, choisi, size);
  FermeChoix(d, kIndexBatteries);
  return accepte;
}

void InstalleChoixPredefinis() {
  // The current hooks are copied, four are replaced and the whole is installed again, so hooks set
  // elsewhere survive.
  DialogHooks h = GetDialogHooks();
  h.choisitEffetPredefini = ChoisitEffetPredefini;
  h.choisitAccordeonPredefini = ChoisitAccordeonPredefini;
  h.pagePreferences = [](const char* page) { DialoguePreferencesOnglet(page); };
  h.modeleAccompagnement = [](PartitionHandle score) {
    char chemin[1024];
    // `chemin` is uninitialised until the dialog accepts; the && keeps it from being read after a
    // cancel. The `false` asks for a model for an existing score.
    return DialogueNouveauModele(chemin, false) && AppliqueModeleAccompagnement(chemin, score);
  };
  InstallDialogHooks(h);
}
