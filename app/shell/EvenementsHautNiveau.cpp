#include "app/shell/EvenementsHautNiveau.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/tools/ScriptWindows.h"
#include "app/shell/Alertes.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/Demarrage.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "jukebox/FenetreJukebox.h"
#include "engine/files/ScoreFiles.h"
#include "engine/drawing/Curseurs.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/language/PriseEnCompteRessource.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/ReglagesGeneraux.h"
#include "workspace/Workspace.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/windows/IxelHighLevelEvents.h"

namespace {

constexpr int16_t kMessageBanqueSons = 736;
constexpr int16_t kMessageGenreRefuse = 795;

struct EtatEvenements {
  bool documentOuvert = false;
  bool quitterAutorise = true;
  uint64_t dernier = 0;
};
EtatEvenements gEtat;
void ResetEtatEvenements() { gEtat = EtatEvenements{}; }
[[maybe_unused]] const bool kEtatEvenementsReset = RegisterStateReset(StateLayer::kUpper, ResetEtatEvenements);

// Each file path of the event's direct-object list, in order; false without a list.
template <class F>
bool PourChaqueFichierEvenement(const AppleEvent* event, F f) {
  AEDesc list{};
  if (AEGetParamDesc(event, FourCC("----"), FourCC("list"), &list) != noErr) return false;
  int32_t count = 0;
  AECountItems(&list, &count);
  for (int32_t i = 1; i <= count; ++i) {
    AEFileRecord record{};
    int32_t size = 0;
    if (AEGetNthPtr(&list, i, FourCC("fss "), nullptr, nullptr, &record, sizeof record, &size) != noErr) continue;
    char path[kIxelPathBufferSize];
    if (AEFileRecordPath(&record, path, sizeof path)) f(static_cast<const char*>(path));
  }
  AEDisposeDesc(&list);
  return true;
}

OSErr OuvertureApplicationEvenement(const AppleEvent*, AppleEvent*, long) { return noErr; }

bool EstFichierRessource(const char* path) { return HasExtension(path, "rsr") || HasExtension(path, "rsrc"); }

// One file of an open-documents event, sent to the part of the program that takes its kind.
void OuvreFichierEvenement(const char* path) {
  if (EstFichierRessource(path)) {
    PriseEnCompteFichierRessource(path, nullptr, 0, 0);
    return;
  }
  // A folder's playable files go into the open jukebox; without it a folder opens nothing.
  if (IsFolder(path)) {
    if (IsJukeboxOuvert()) AjouteDossierJukeboxChemin(path);
    return;
  }
  if (HasExtension(path, "bmp") || HasExtension(path, "pct")) {
    Point souris{0, 0};
    GetMousePosition(&souris);
    WindowPtr w = nullptr;
    if (FindWindow(souris, &w) == inContent && w != nullptr && DocumentDeFenetre(w) != nullptr) {
      GrafPtr saved = GetPort(nullptr);
      SetPort(&w->port);
      GlobalToLocal(&souris);
      SetPort(saved);
      InserePictureDeposee(w, souris, path, false);
    }
    return;
  }
  // Departs from opening script editors, script archives and interfaces at once (an
  // interface file runs its code): until scripts have their subsystem they are refused. A
  // jukebox list opens in the jukebox.
  if (HasExtension(path, "vos")) {
    OpenScriptEditorWindow(path, kScriptWindowEditor, true);
    return;
  }
  // A project archive unpacks into a folder of its own and opens its script's editor.
  if (HasExtension(path, "vxa")) {
    OpenProjectArchive(path);
    return;
  }
  if (HasExtension(path, "box")) {
    DoOuvreJukeBox(path, false);
    return;
  }
  // An interface opens in its composer, where none of its code runs.
  if (HasExtension(path, "voc") || HasExtension(path, "vof")) {
    OpenScriptEditorWindow(path, kScriptWindowInterface, true);
    return;
  }
  if (EstGenreRefuse(path)) {
    RefuseFichier(path);
    return;
  }
  if (HasExtension(path, "sf2")) {
    char texte[1200];
    ComposeTexteMessage(GetChaineMessage(kMessageBanqueSons), path, texte, sizeof texte);
    if (ConfirmeTexte(nullptr, 0, texte) != 0) RefuseFichier(path);
    return;
  }
  // The same file (by its whole path, not only its name) comes to the front in its window.
  if (ActiveDocumentDeChemin(path)) return;
  if (HasExtension(path, "mui")) {
    Message(nullptr, false, "%s", "To load a predefined instrument, open the edit instrument dialog box.");
  } else if (OuvreFichierNouvelleFenetre(path)) {
    gEtat.documentOuvert = true;
  }
  VaDossierDepart();
}

void OuvreDocumentsEvenement(const AppleEvent* event) {
  const bool liste = PourChaqueFichierEvenement(event, [](const char* path) {
    std::printf("[%s]\n", path);
    std::fflush(stdout);
    OuvreFichierEvenement(path);
  });
  if (liste) MetAJourMenus();
}

OSErr OuvreDocumentsEvenementFiltre(const AppleEvent* event, AppleEvent*, long) {
  if (!IsKioskModeOn()) OuvreDocumentsEvenement(event);
  return noErr;
}

// A file handed to print: an open score prints as it is and stays open; another is opened in a
// window of its own for the printing, which closes after.
void ImprimeFichierEvenement(const char* path) {
  const char* nom = std::strrchr(path, '/');
  nom = nom != nullptr ? nom + 1 : path;
  const bool apercu = ReglagesGeneraux().ModeAppercu != 0;
  if (DocumentPartition* ouvert = DocumentVisibleDeNomFichier(nom)) {
    ImprimeDocument(ouvert, apercu, false, 1, false);
    gEtat.documentOuvert = true;
    return;
  }
  if (OuvreFichierNouvelleFenetre(path)) {
    if (DocumentPartition* doc = DocumentVisibleDeNomFichier(nom)) {
      ImprimeDocument(doc, apercu, false, 1, false);
      DemandeFermeture(doc);
    }
  }
  VaDossierDepart();
}

OSErr ImprimeDocumentsEvenement(const AppleEvent* event, AppleEvent*, long) {
  if (PourChaqueFichierEvenement(event, [](const char* path) { ImprimeFichierEvenement(path); })) MetAJourMenus();
  return noErr;
}

OSErr QuitteApplicationEvenement(const AppleEvent*, AppleEvent*, long) {
  if (!gEtat.quitterAutorise) return -128;
  gEtat.quitterAutorise = false;
  if (QuitRequest()) std::exit(0);
  gEtat.quitterAutorise = true;
  return -128;
}

}  // namespace

bool EstGenreRefuse(const char* path) {
  static const char* const kGenres[] = {"vos", "bks", "voc", "vop", "bkc", "vxa", "vof"};
  for (const char* g : kGenres)
    if (HasExtension(path, g)) return true;
  return false;
}

void RefuseFichier(const char* path) {
  char texte[1200];
  ComposeTexteMessage(GetChaineMessage(kMessageGenreRefuse), path, texte, sizeof texte);
  Avertissement(nullptr, 0, texte);
}

bool InstalleEvenementsHautNiveau() {
  const OSType classe = FourCC("aevt");
  AEEventHandlerUPP handlers[kAEHandlerSlots] = {OuvertureApplicationEvenement, OuvreDocumentsEvenementFiltre,
                                                 ImprimeDocumentsEvenement, QuitteApplicationEvenement};
  for (int32_t slot = 0; slot < kAEHandlerSlots; ++slot)
    if (AEInstallEventHandler(classe, slot, NewAEEventHandlerUPP(handlers[slot]), 0, false) != noErr) return false;
  return true;
}

bool TraiteEvenementHautNiveau(const EventRecord* event) {
  gEtat.documentOuvert = false;
  gEtat.dernier = event ? event->message : 0;
  AEProcessEvent(event);
  return gEtat.documentOuvert;
}

// Only the events already queued: a wait here would hold back the first drawing of the
// windows, and a later one reaches the event loop.
void TraiteEvenementsEnAttente() {
  SetCurseurNum(39);
  EventRecord event;
  while (IxelWaitEventOrTimeout(EventKindMask(kHighLevelEvent), &event, 0, nullptr))
    if (event.what == kHighLevelEvent) TraiteEvenementHautNiveau(&event);
  SetCurseurNum(40);
}

uint64_t GetDernierEvenementHautNiveau() { return gEtat.dernier; }

void AutoriseQuitter(bool on) { gEtat.quitterAutorise = on; }
bool QuitterAutorise() { return gEtat.quitterAutorise; }

namespace {

// The picture kind code of a dropped file by its extension, 0 for none of them.
int32_t CodeImage(const char* path) {
  static const struct {
    const char* ext;
    int32_t code;
  } kCodes[] = {{"pct", 1}, {"bmp", 2}, {"png", 3}, {"jpg", 4}, {"fpct", 7}};
  for (const auto& c : kCodes)
    if (HasExtension(path, c.ext)) return c.code;
  return 0;
}

int16_t FichierDeposeFenetre(WindowPtr window, Point where, int32_t, const char* path, Boolean checkOnly) {
  if (path == nullptr || path[0] == 0) return -1;
  if (EstFichierRessource(path)) return 0;
  return InserePictureDeposee(window, where, path, checkOnly) ? 0 : -1;
}

}  // namespace

bool InserePictureDeposee(WindowPtr window, Point where, const char* path, bool test) {
  DocumentPartition* doc = DocumentDeFenetre(window);
  if (doc == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore)) return false;
  const int32_t code = CodeImage(path);
  if (code == 0) return false;
  GrafPtr saved = GetPort(nullptr);
  SetPort(&window->port);
  const int32_t point = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(where.h)) << 16) |
                                             static_cast<uint16_t>(where.v));
  PositionMiseEnPage position{};
  bool pris = GetPositionPage(doc, point, &position, 0);
  if (pris) {
    Point local{0, 0};
    PointDansEntreeMiseEnPage(doc, position.page, point, &local);
    if (!test) {
      pris = false;
      const int32_t n = AjouteObjetGraphique(doc, 1);
      if (ObjetGraphiquePage* objet = n >= 0 ? GetObjetGraphique(doc->currentScore, n) : nullptr) {
        objet->data = ChargeFichierEnMemoire(path);
        std::snprintf(objet->filePath, sizeof objet->filePath, "%s", path);
        objet->pictureFormat = code;
        const double s = std::max(1.0, static_cast<double>(GetEchelleVue(doc->currentScore)));
        const double k = s * 0.39370078740157477;
        objet->pageNumber = position.page;
        objet->frame.left = static_cast<int16_t>(static_cast<int32_t>(local.h * 100 / k));
        objet->frame.top = static_cast<int16_t>(static_cast<int32_t>(local.v * 100 / k));
        objet->frame.right = static_cast<int16_t>(objet->frame.left + 200);
        objet->frame.bottom = static_cast<int16_t>(objet->frame.top + 200);
        PrepareImageObjetGraphique(objet);
        RedessineDocument(doc);
        ActiveDocument(doc, nullptr);
        pris = true;
      }
    }
  }
  SetPort(saved);
  return pris;
}

void InstalleDepotFenetreDocument(WindowPtr window) { SetWindowFileDropHandler(window, FichierDeposeFenetre); }
void RetireDepotFenetreDocument(WindowPtr window) { SetWindowFileDropHandler(window, nullptr); }
