#include "app/shell/FenetresDocuments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteModePage.h"
#include "app/shell/Alertes.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/Evenements.h"
#include "app/shell/EvenementsHautNiveau.h"
#include "app/shell/Panneaux.h"
#include "app/shell/Menus.h"
#include "app/shell/ShellServices.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/Panes.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/tablature/MotifsRythme.h"
#include "player/FenetreTutoriels.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/sound/IxelBeep.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kDlogPrincipal = 1003;
constexpr int16_t kDlogAuxiliaire = 1026;
constexpr int16_t kMessageSansTitre = 60;
constexpr int16_t kAlerteRappelModif = 202;
constexpr uint16_t kVersionNouveauDocument = 0x9960;
constexpr size_t kLongueurTitreMax = 250;

struct EtatFenetresDocuments {
  uint32_t prochaineVerifModif = 0;  // earliest tick of the next unsaved-changes check
  uint32_t (*ticks)() = nullptr;
};
EtatFenetresDocuments gEtat;

uint32_t Maintenant() { return gEtat.ticks != nullptr ? gEtat.ticks() : TickCount(); }

// The document of a window of the list, whatever its kind of record.
// The window a new score window goes behind: the last floating palette, else the front.
WindowPtr DerrierePalettes() {
  WindowPtr behind = kInFront;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (w->windowClass == kFloatingClass) behind = w;
  return behind;
}

// The first non-floating window of the list, visible or not.
WindowPtr PremiereFenetreNonFlottante() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (w->windowClass != kFloatingClass) return w;
  return nullptr;
}

const char* NomFichier(const DocumentPartition* doc) {
  const char* slash = std::strrchr(doc->path, '/');
  return slash != nullptr ? slash + 1 : doc->path;
}

// The name of a document with no file: "Untitled", then "Untitled 2", "Untitled 3"...
void NomSansTitre(const DocumentPartition* doc, char* out, size_t size) {
  if (doc->numeroSansTitre > 1)
    std::snprintf(out, size, "%s %d", GetChaineMessage(kMessageSansTitre), doc->numeroSansTitre);
  else
    std::snprintf(out, size, "%s", GetChaineMessage(kMessageSansTitre));
}

// The smallest number no other open main document without a file carries.
int16_t NumeroSansTitreLibre() {
  for (int16_t n = 1;; n++) {
    bool pris = false;
    for (WindowPtr w = GetWindowListHead(); w != nullptr && !pris; w = w->nextWindow) {
      const DocumentPartition* doc = GetDocumentOfWindow(w);
      pris = doc != nullptr && doc->kind == 0 && doc->path[0] == 0 && std::max<int16_t>(doc->numeroSansTitre, 1) == n;
    }
    if (!pris) return n;
  }
}

// The name a person sees for the document: its file's, or its untitled name before its first save.
void NomMontre(const DocumentPartition* doc, char* out, size_t size) {
  if (doc->path[0] != 0)
    StrCopyN(out, NomFichier(doc), static_cast<int32_t>(size));
  else
    NomSansTitre(doc, out, size);
}

// Appends text to out (size bytes) as far as it fits.
void Ajoute(char* out, size_t size, const char* text) {
  const size_t n = std::strlen(out);
  if (n + 1 < size) std::snprintf(out + n, size - n, "%s", text);
}

// A plain save of the document to its own file.
bool SauveSonFichier(DocumentPartition* doc) {
  return SauveDocument(doc, false, true, 1, nullptr, true, false, nullptr, false);
}

void LibereEnregistrement(DocumentPartition* doc) { LiberePane(doc); }

// Frees what NouvelleFenetreDocument made so far.
DocumentPartition* Abandonne(DocumentPartition* doc, PortRecord* saved) {
  if (doc->window != nullptr) {
    IxelSetWRefCon(&doc->window->window, nullptr);
    DisposeDialog(doc->window);
    doc->window = nullptr;
  }
  LibereEnregistrement(doc);
  SetPort(saved);
  return nullptr;
}

// The common close: the views, caches and panes of the window's group are freed and the
// window disposed.
void FermeCommun(DocumentPartition* doc) {
  DocumentPartition* head = doc->groupHead != nullptr ? doc->groupHead : doc;
  DialogPtr window = head->window;
  AvantFermetureDocumentMotif(head);
  RazClavierSensitif(head);
  // The history goes with the window: left behind it leaked and stayed listed with the freed record.
  ClearUndoHistory(head);
  LibereCopieFenetre(head);
  for (DocumentPartition* d = head; d != nullptr;) {
    DocumentPartition* next = d->nextInGroup;
    // Each pane goes on its own: the group's links would lead to the panes freed before it.
    d->groupHead = d->nextInGroup = nullptr;
    LibereVuesDocument(d);
    d->currentView = -2;
    OublieDocumentClavier(d);
    // The page-mode palette's map draws the front document: it forgets one that goes.
    if (GetDocumentModePage() == d) ResetModePageDoc();
    LiberePane(d);
    d = next;
  }
  if (window != nullptr) {
    IxelSetWRefCon(&window->window, nullptr);
    DisposeDialog(window);
  }
}

// The first choice of the save question: 1 save, 3 discard, anything else cancel.
int16_t ReponseSauvegarde(DocumentPartition* doc) {
  // A copy: the message texts share the buffer the alert fills again with its own texts.
  char nom[kTailleTamponChaine];
  NomMontre(doc, nom, sizeof nom);
  return DemandeSauvegarde(doc->window != nullptr ? &doc->window->window : nullptr, nom);
}

// The document must be asked about before a close: modified, whatever its window's state.
bool ADemander(DocumentPartition* doc) { return doc->modified != 0; }

// A document with unsaved changes is never closed silently: a hidden window is shown and a
// protected one asked about too.
void PrepareQuestion(DocumentPartition* doc) {
  if (doc->window != nullptr && !doc->window->window.visible) IxelShowWindow(&doc->window->window);
}

}  // namespace

void SetHorlogeDocuments(uint32_t (*ticks)()) { gEtat.ticks = ticks; }
void ResetFenetresDocuments() { gEtat = EtatFenetresDocuments{}; }
namespace {
[[maybe_unused]] const bool kFenetresDocumentsReset = RegisterStateReset(StateLayer::kUpper, ResetFenetresDocuments);
}  // namespace

DocumentPartition* NouvelleFenetreDocument(int16_t kind) {
  RestaureMiroir(0, false);
  PortRecord* saved = CurrentPort();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  doc->kind = kind;
  if (kind == 0) doc->numeroSansTitre = NumeroSansTitreLibre();
  doc->creationTick = Maintenant();
  const int16_t id = kind == 0 ? kDlogPrincipal : kDlogAuxiliaire;
  const int16_t toucheLibre = RaccourciFenetreLibre();
  doc->window = GetNewDialog(id, nullptr, DerrierePalettes());
  if (doc->window == nullptr) return Abandonne(doc, saved);
  doc->magic = kMagicFenetreDocument;
  IxelSetWRefCon(&doc->window->window, doc);
  doc->windowResourceId = id;
  SetPortDocument(doc);
  PartitionHandle score = NouvellePartition(doc);
  InitReglagesPageDocument(doc);
  // The first staff carries a treble clef: one without a clef places no note.
  if (score == nullptr || CreePorteeAvecClef(score, 0, ClefSol, true) == nullptr) return Abandonne(doc, saved);
  doc->toucheFenetre = toucheLibre;
  doc->writerVersion = kVersionNouveauDocument;
  doc->fichier.IsRulerDisplayed = 1;
  doc->fichier.IsChordGridDisplayed = kind == 0;
  doc->fichier.IsRythmMatrixDisplayed = 0;
  doc->fichier.IsAccompaniementsMatrixDisplayed = kind == 0;
  doc->fichier.IsDisplayControlHandles = 0;
  doc->fichier.IsKeepFirstPageAside = 1;
  doc->fichier.IsRelatePageTwoByTwo = 1;
  doc->itemBase = 0;
  doc->saved = 1;
  InstalleItemsPane(doc);
  if (doc->barreDefilementH == nullptr || doc->barreDefilementV == nullptr) return Abandonne(doc, saved);
  if (kind == 0)
    MontreItemsPlage(doc->window, false, static_cast<int16_t>(doc->itemBase + 8),
                     static_cast<int16_t>(CountDialogItems(doc->window) + 1));
  doc->currentView = -1;
  uint32_t now = 0;
  GetDateTime(&now);
  doc->fichier.CreationDate = doc->fichier.ModificationDate = now;
  (*score)->viewKind = kind == 0 ? 1 : 0;
  RecalculePortees(score);
  InvalideCalculsPartition(score, 7);
  InitVueGenerale(doc);
  doc->window->window.transitionsOff = 1;
  if (kind == 0) InstalleDepotFenetreDocument(&doc->window->window);
  SetPort(saved);
  ConstruitTitreDocument(doc);
  return doc;
}

void AfficheNouveauDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  AjusteFenetreDocument(doc);
  IxelShowWindow(&doc->window->window);
  SelectFenetreEtPalettes(&doc->window->window);
  ConstruitTitreDocument(doc);
  MetAJourPalettes();
}

void ActiveFenetreMenu(DocumentPartition* doc, int16_t n) {
  if (doc != nullptr && (doc->kind == 1 || doc->kind == 2)) return;
  WindowPtr window = FenetreListeeNumero(n);
  if (window != nullptr && EstFenetreTutoriel(window))
    SelectionneFenetreTutoriel();
  else if (window != nullptr && GetDocumentOfWindow(window) != nullptr)
    SelectFenetreEtPalettes(window);
}

void TexteTitreDocument(DocumentPartition* doc, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (doc == nullptr) return;
  char t[1024] = "";
  if (doc->path[0] == 0)
    NomSansTitre(doc, t, sizeof t);
  else
    Ajoute(t, sizeof t, IsTitreCompletDocument() ? doc->path : NomFichier(doc));
  if (doc->modified) Ajoute(t, sizeof t, "  \xE2\x9C\x93");
  if (doc->scoreCount > 1) {
    char n[32];
    std::snprintf(n, sizeof n, " [%d/%d]", doc->currentIndex + 1, doc->scoreCount);
    Ajoute(t, sizeof t, n);
  }
  size_t len = std::strlen(t);
  if (len > kLongueurTitreMax) {
    len = kLongueurTitreMax;
    // Never in the middle of a UTF-8 character.
    while (len > 0 && (static_cast<unsigned char>(t[len]) & 0xC0) == 0x80) --len;
    std::memcpy(t + len, "...", 4);
  }
  std::snprintf(out, static_cast<size_t>(size), "%s", t);
}

void ConstruitTitreDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  char t[256];
  TexteTitreDocument(doc, t, sizeof t);
  SetWTitle(&doc->window->window, t);
}

void MajTitreFenetre(DocumentPartition* doc) {
  if (doc != nullptr && doc->kind == 0) ConstruitTitreDocument(doc);
}

namespace {

uint8_t* FlagBandeDocument(DocumentPartition* doc, int16_t band) {
  switch (band) {
    case kBandeRegle: return &doc->fichier.IsRulerDisplayed;
    case kBandeGrilleAccords: return &doc->fichier.IsChordGridDisplayed;
    case kBandeRythmes: return &doc->fichier.IsRythmMatrixDisplayed;
    case kBandeAccompagnements: return &doc->fichier.IsAccompaniementsMatrixDisplayed;
    default: return nullptr;
  }
}

uint8_t* FlagBandePage(PageSetup* ps, int16_t band) {
  switch (band) {
    case kBandeRegle: return &ps->PrintRuler;
    case kBandeGrilleAccords: return &ps->PrintChordGrid;
    case kBandeRythmes: return &ps->PrintRythmsMatrix;
    case kBandeAccompagnements: return &ps->PrintAccompanimentsMatrix;
    default: return nullptr;
  }
}

}  // namespace

bool IsBandeAffichee(DocumentPartition* doc, int16_t band) {
  if (doc == nullptr) return false;
  if (IsDocVueMode1(doc)) {
    PageSetup ps{};
    if (!GetPageSetupDocument(doc, 0, &ps)) return false;
    const uint8_t* f = FlagBandePage(&ps, band);
    return f != nullptr && *f != 0;
  }
  const uint8_t* f = FlagBandeDocument(doc, band);
  return f != nullptr && *f != 0;
}

void SetBandeAffichee(DocumentPartition* doc, int16_t band, bool on) {
  if (doc == nullptr || FlagBandeDocument(doc, band) == nullptr) return;
  if (IsDocVueMode1(doc)) {
    PageSetup ps{};
    if (!GetPageSetupDocument(doc, 0, &ps)) return;
    *FlagBandePage(&ps, band) = on ? 1 : 0;
    SetPageSetupDocument(doc, 0, &ps);
    InvalideZonePartition(doc, 15);
    SetVueMode(doc->currentScore, GetVueMode(doc->currentScore));  // the pages are laid out again
    RedessineDocument(doc);
  } else {
    *FlagBandeDocument(doc, band) = on ? 1 : 0;
    if (band == kBandeGrilleAccords) CalculeHauteurGrilleAccords(doc->currentScore);
    AjusteDefilementVertical(doc->currentScore);
    RedessineDocument(doc);
  }
  ActiveDocument(doc, nullptr);
}

void ActiveDocument(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr) {
    if (staff != nullptr) MarquePorteeModifiee(staff);
    return;
  }
  if (!doc->modified) {
    doc->modified = 1;
    doc->saved = 0;
    doc->firstChangeTick = Maintenant();
    MajTitreFenetre(doc);
    if (doc->window != nullptr) IxelSetWindowModified(&doc->window->window, true);
  }
  if (staff != nullptr) MarquePorteeModifiee(staff);
  doc->lastChangeTick = Maintenant();
  if (NombrePanneaux(doc) > 1) SynchronisePanneaux(doc);
}

void EffaceEtatModifie(DocumentPartition* doc) {
  if (doc == nullptr) return;
  doc->modified = 0;
  doc->saved = 1;
  doc->firstChangeTick = doc->lastChangeTick = 0;
  MajTitreFenetre(doc);
  if (doc->window != nullptr) IxelSetWindowModified(&doc->window->window, false);
}

void MarqueEtatModifie(DocumentPartition* doc, bool modified) {
  if (doc == nullptr) return;
  if (modified) ActiveDocument(doc, nullptr);
  else EffaceEtatModifie(doc);
}

void MarqueDocumentSauve(DocumentPartition* doc) {
  if (doc != nullptr && doc->modified) EffaceEtatModifie(doc);
}

bool ActiveDocumentDeNom(const char* name) {
  DocumentPartition* doc = DocumentDeNomFichier(name);
  if (doc == nullptr) return false;
  SelectFenetreEtPalettes(&FenetreDocument(doc)->window);
  return true;
}

bool DocumentVisibleDeNom(const char* name, bool front) {
  DocumentPartition* doc = DocumentVisibleDeNomFichier(name);
  if (doc == nullptr) return false;
  if (front) SelectFenetreEtPalettes(&FenetreDocument(doc)->window);
  return true;
}

void RedessineVues(DocumentPartition* doc) {
  DialogPtr w = FenetreDocument(doc);
  if (w == nullptr) return;
  for (DocumentPartition* d = GetDocumentOfWindow(&w->window); d != nullptr; d = d->nextInGroup) {
    RedessineDocument(d);
    RedessinePartition(d, 15);
  }
}

void ClicCheminFenetre(WindowPtr window, const EventRecord* event) {
  DocumentPartition* doc = GetDocumentOfWindow(window);
  if (doc == nullptr || !IsWindowPathSelectClick(window, event)) return;
  char chosen[sizeof doc->path];
  if (WindowPathSelect(window, nullptr, chosen, static_cast<int32_t>(sizeof chosen)) && chosen[0])
    std::snprintf(doc->path, sizeof doc->path, "%s", chosen);
}

void RafraichitToutesFenetres() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    DocumentPartition* doc = GetDocumentOfWindow(w);
    if (doc == nullptr) continue;
    MajTitreFenetre(doc);
    RedessineVues(doc);
  }
}

DialogPtr FenetreDocument(DocumentPartition* doc) {
  if (doc == nullptr) return nullptr;
  return doc->groupHead != nullptr ? doc->groupHead->window : doc->window;
}

PortRecord* PortDocument(DocumentPartition* doc) {
  DialogPtr w = FenetreDocument(doc);
  return w != nullptr ? &w->window.port : nullptr;
}

PortRecord* GetPortDocument(DocumentPartition* doc) {
  if (doc != nullptr && doc->portDessin != nullptr) return doc->portDessin;
  return PortDocument(doc);
}

void GetRectPortDocument(DocumentPartition* doc, Rect* out) {
  if (out == nullptr) return;
  DialogPtr w = FenetreDocument(doc);
  if (w != nullptr) GetWindowPortBounds(&w->window, out);
}

BitMap* GetBitMapDocument(DocumentPartition* doc) {
  DialogPtr w = FenetreDocument(doc);
  return w != nullptr ? GetWindowPortBitMap(&w->window) : nullptr;
}

void FermeDocument(DocumentPartition* doc) {
  if (doc != nullptr) FermeCommun(doc);
}

int16_t DemandeFermeture(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  // The pattern window holds its score's instruments until its own loop ends: it is asked to end
  // as Cancel, and the score it edits stays while it is open.
  if (DocumentEditionMotif(doc)) {
    if (EstFenetreEditionMotif(doc)) FermeEditionMotifRythme();
    else SysBeep(1);
    return 0;
  }
  StoppeEcouteNotes(true);
  if (EstPartitionCourante(doc)) StoppeLecture(1, 0);
  // Departs from a silent close of a hidden or protected window: unsaved changes are never
  // lost without a question.
  if (ADemander(doc)) {
    PrepareQuestion(doc);
    const int16_t reponse = ReponseSauvegarde(doc);
    if (reponse == 1) {
      if (!SauveSonFichier(doc)) return 0;
      MarqueDocumentSauve(doc);
    } else if (reponse == 3) {
      EffaceEtatModifie(doc);
    } else {
      return reponse;
    }
  }
  AnnuleGesteLiaisonDocument(doc);
  FermeCommun(doc);
  MetAJourPalettes();
  return 1;
}

bool AutoriseFermetureDocument(DocumentPartition* doc) {
  if (doc == nullptr || !ADemander(doc)) return true;
  PrepareQuestion(doc);
  const int16_t reponse = ReponseSauvegarde(doc);
  if (reponse == 1) {
    if (!SauveSonFichier(doc)) return false;
    MarqueDocumentSauve(doc);
    return true;
  }
  if (reponse == 3) {
    EffaceEtatModifie(doc);
    return true;
  }
  return false;
}

void VerifieModificationsDocuments() {
  if (!IsPreviensModif() && !IsAutoSave()) return;
  if (Maintenant() <= gEtat.prochaineVerifModif) return;
  for (WindowPtr w = PremiereFenetreNonFlottante(); w != nullptr; w = w->nextWindow) {
    if (!w->visible) continue;
    DocumentPartition* doc = GetDocumentOfWindow(w);
    if (doc == nullptr || !doc->modified || doc->firstChangeTick == 0) continue;
    if (doc->firstChangeTick + GetTempsPreviensModif() > Maintenant()) continue;
    bool sauve = false;
    if (IsAutoSave() && doc->path[0] != 0) {
      sauve = true;
    } else if (IsPreviensModif()) {
      char nom[kTailleTamponChaine];
      NomMontre(doc, nom, sizeof nom);
      UTF8ToMacRomanInPlace(nom);
      sauve = AlerteRessourceTexte(kAlerteRappelModif, nom) == 1;
    }
    if (sauve && SauveSonFichier(doc) && doc->modified) EffaceEtatModifie(doc);
    if (doc->modified) doc->firstChangeTick = Maintenant();
  }
  gEtat.prochaineVerifModif = Maintenant() + 900;
}

// ---- Hidden documents ------------------------------------------------------------------

namespace {

// The printable page of the document, else an A4 page at 72 dpi.
Rect PageDocument(const DocumentPartition* doc) {
  if (doc != nullptr && !EmptyRect(&doc->printablePage)) return doc->printablePage;
  return Rect{0, 0, 842, 595};
}

}  // namespace

DocumentPartition* NouveauDocumentCache() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  doc->magic = FourCC("dlog");
  const Rect bounds{0, 0, 600, 800};
  doc->window = NewDialog(nullptr, &bounds, "", false, 0, nullptr, false, doc, nullptr);
  if (doc->window == nullptr || NouvellePartition(doc) == nullptr) {
    if (doc->window != nullptr) DisposeDialog(doc->window);
    doc->window = nullptr;
    LiberePane(doc);
    return nullptr;
  }
  // The page setups of a new document, as a score window's: a file read from its bytes
  // replaces them, an imported one keeps them (else its systems would be cut across pages).
  InitReglagesPageDocument(doc);
  doc->rectVue = bounds;
  doc->currentView = -1;
  // Dated now, as a new window: a footer's "$Y" of an imported file shows this year, not 1904.
  uint32_t now = 0;
  GetDateTime(&now);
  doc->fichier.CreationDate = doc->fichier.ModificationDate = now;
  InitVueGenerale(doc);
  return doc;
}

void PrepareDocumentCache(DocumentPartition* doc, Rect* page, int16_t* pageCount) {
  if (page != nullptr) *page = PageDocument(doc);
  if (pageCount != nullptr) *pageCount = 0;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  SetPortDocument(doc);
  (*score)->document = doc;
  SetViewZoom(score, 72.0f);
  (*score)->viewKind = 2;
  SetZoomResolution(72);
  InvalideCalculsPartition(score, 2);
  RecalculePartition(score, 7);
  if (pageCount != nullptr) *pageCount = NbEntreesMiseEnPage(score);
}

PicHandle DessinePageDocumentCache(DocumentPartition* doc, int16_t page, int16_t option, const Rect* rect) {
  (void)option;
  if (doc == nullptr || rect == nullptr || doc->currentScore == nullptr) return nullptr;
  // Recorded as printing records a page: laid out on the page, drawn without the screen's marks.
  // The preview is given the page divided by the page setup's scale, which the drawing takes
  // back: the page stays the same from one page's picture to the next.
  const InfoPapier papier{0, 72, 72, *rect};
  const int16_t count = static_cast<int16_t>(std::clamp<int32_t>(NbEntreesMiseEnPage(doc->currentScore), 1, 9999));
  // The page laid out is the one given, not rounded through the scale and back.
  const Rect pageDonnee = *rect;
  CreatePagePreview(doc, nullptr, &papier, DessinePageVueImprimee, ReglagesPrincipaux, page, count);
  doc->printablePage = pageDonnee;
  // The recorded picture is the engine's until the next preview: the caller gets a copy.
  Handle recorded = GetPagePreviewPicture();
  PicHandle picture = recorded != nullptr ? IxelHandToHand(recorded, FourCC("Apc4")) : nullptr;
  FreePagePreview();
  return picture;
}

void LibereDocumentCache(DocumentPartition* doc) {
  if (doc == nullptr) return;
  AvantFermetureDocumentMotif(doc);
  // A hidden document read from a file (a preview) has the history its file held, as a window's has.
  ClearUndoHistory(doc);
  DialogPtr window = doc->window;
  doc->window = nullptr;
  if (window != nullptr) {
    IxelSetWRefCon(&window->window, nullptr);
    DisposeDialog(window);
  }
  // Its views (the general view's page setup and staff entries) go with it.
  LibereVuesDocument(doc);
  LiberePane(doc);
}

void InstalleServicesFenetresDocuments() {
  ServicesDocuments t = GetServicesDocuments();
  t.creeDocumentCache = NouveauDocumentCache;
  t.creeFenetreDocument = NouvelleFenetreDocument;
  t.fermeDocumentCache = LibereDocumentCache;
  // The page alone: the document's view and zoom stay as they are.
  t.getRectPageDocumentCache = [](DocumentPartition* doc, Rect* page, int16_t* kind) {
    if (page != nullptr) *page = PageDocument(doc);
    if (kind != nullptr) *kind = 0;
  };
  t.rendPageDocumentCache = [](DocumentPartition* doc, int16_t page, int32_t) -> PicHandle {
    Rect r;
    GetRectPageDocumentCache(doc, &r, nullptr);
    return DessinePageDocumentCache(doc, page, 0, &r);
  };
  t.recalculeDocument = [](DocumentPartition* doc) {
    if (doc == nullptr || doc->currentScore == nullptr) return;
    InvalideCalculsApresEdition(doc->currentScore, 5);
    RecalculePartition(doc->currentScore, 1);
    RecalculePortees(doc->currentScore);
    InvalideZonePartition(doc, 15);
  };
  InstalleServicesDocuments(t);
}
