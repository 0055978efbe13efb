/*
 * Runs a modal dialog that changes the staves of the document's current score in place: staff
 * models are added from a file browser, and staff groups are edited, deleted, duplicated or
 * dragged to another row. DialogueModelesPortees copies the score before the first change, then
 * sends each dialog item to a handler; Cancel moves the copy's contents back. Handlers and drawing
 * procedures share gEtat, whose lignes table links list rows to staves and whose scale, origin and
 * group rectangles link preview points to staves. After a change to the staves the list must be
 * refilled before a staff is looked up as a row.
 */
#include "app/prefs/DialogueModelesPortees.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/ModelesPortees.h"
#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/SonsReels.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/drawing/Offscreens.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Zoom.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Portee.h"
#include "engine/chords/ReglagesGravure.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kNavigateur = 3,
  kApercuModele = 4,
  kListe = 5,
  kApercuPage = 6,
  kAjoute = 7,
  kEdite = 8,
  kSupprime = 9,
  kDuplique = 10,
};

enum : int16_t { kMessageSupprimePortee = 556, kMessageAjouteModele = 574 };
constexpr int16_t kTextesModeles = 1170;  // 1: no model found
constexpr const char* kIndexModeles = "Staves.cfg";

// A staff group in the page preview: its rectangle on the page (points from the page's corner)
// and the staff that heads it.
struct RectGroupe {
  Rect rect;
  int16_t staff;
};

// State of the one open dialog, shared because the drawing procedures receive only the dialog and
// an item. FermeEtat puts it back to these defaults, so a null doc or liste means that no dialog
// is running.
struct EtatModelesPortees {
  DialogPtr dialog = nullptr;
  DocumentPartition* doc = nullptr;
  int16_t naming = 0;
  // Taken from the score when the dialog opens and passed to each model addition.
  std::vector<ArmureModele> armures;
  NavigateurFichiers navigateur{};
  // True once InitNavigateurFichiers has run; until then navigateur must be neither queried nor
  // released.
  bool navigateurPret = false;
  ListHandle liste = nullptr;
  std::vector<int16_t> lignes;  // the staff heading each row
  // Preview pixels per page unit, 0 while no page is drawn. Clicks in the preview are ignored at
  // 0.
  float echelle = 0;
  Point origine{};              // where the page's left edge and top lie in item 6
  std::vector<RectGroupe> groupes;
  // A click in the browser sets it and an attempt to add the model clears it. If it is still set
  // on OK, the user is asked whether to add the selected model.
  bool modeleEnAttente = false;
};
EtatModelesPortees gEtat;

// Releases the list and, if it was set up, the browser, then resets every field. It can run with
// nothing open, as it does at the start of each dialog and as a registered state reset.
void FermeEtat() {
  DisposeListe(&gEtat.liste);
  if (gEtat.navigateurPret) LibereNavigateur(&gEtat.navigateur);
  gEtat = EtatModelesPortees{};
}
[[maybe_unused]] const bool kEtatModelesReset = RegisterStateReset(StateLayer::kUpper, FermeEtat);

PartitionHandle Partition() { return gEtat.doc == nullptr ? nullptr : gEtat.doc->currentScore; }

// A missing score or staff table counts as 0 staves, so loops and range checks built on this need
// no null test of their own.
int16_t NbPortees(PartitionHandle score) {
  return score == nullptr || *score == nullptr || (*score)->staves == nullptr ? 0 : (*score)->staffCount;
}

// The staff heading the selected row, -1 when none.
int16_t PorteeSelectionnee() {
  // The row is checked against lignes as well as the list. With lignes {0, 2, 3}, row 1 gives
  // staff 2, and row 3 gives -1.
  const int16_t row = gEtat.liste != nullptr ? GetListeSelection(gEtat.liste) : int16_t{-1};
  return row >= 0 && row < static_cast<int16_t>(gEtat.lignes.size()) ? gEtat.lignes[static_cast<size_t>(row)]
                                                                     : int16_t{-1};
}

// Accepts any staff of a group, not just its head. With groups 0-1 and 2-3, lignes is {0, 2}:
// staff 3 has head 2 and gives row 1. The answer is right only if lignes was refilled since the
// last change to the staves.
int16_t LigneDePortee(PartitionHandle score, int16_t staff) {
  if (staff < 0 || staff >= NbPortees(score)) return -1;
  const int16_t tete = GetIndexTeteGroupe(score, staff);
  for (size_t r = 0; r < gEtat.lignes.size(); ++r)
    if (gEtat.lignes[r] == tete) return static_cast<int16_t>(r);
  return -1;
}

void SelectionneLigne(int16_t row) {
  if (gEtat.liste == nullptr) return;
  const int16_t n = NbLignesListe(gEtat.liste);
  if (n == 0) return;
  // Clamping lets callers pass a row just outside the list: -1 selects the first row, and a row
  // past the end selects the last one.
  SetListeSelection(gEtat.liste, std::clamp<int16_t>(row, 0, static_cast<int16_t>(n - 1)));
  AutoScrollListe(gEtat.liste);
}

void ActiveBoutons(DialogPtr d) {
  // Edit, delete and duplicate all act on the selected group, so they are active only with a
  // selected row. Adding stays available with an empty list.
  const bool ligne = PorteeSelectionnee() >= 0;
  for (int16_t item : {kEdite, kSupprime, kDuplique}) ActiveItem(d, item, ligne ? 1 : 0);
}

void DessineListePortees(DialogPtr d, int16_t) {
  if (gEtat.liste != nullptr) DessineListe(d, gEtat.liste);
}

void DessineListeNavigateur(DialogPtr d, int16_t) {
  if (gEtat.navigateur.liste != nullptr) DessineListe(d, gEtat.navigateur.liste);
}

bool FiltreNavigateur(const char* fileName, EntreeNavigateur* entry, char* shownName) {
  return FiltreFichierModele(fileName, entry, shownName);
}

// The model file selected in the browser; false when no file entry is.
bool CheminModeleChoisi(char* path) {
  if (!gEtat.navigateurPret) return false;
  const int16_t n = GetSelectionNavigateur(&gEtat.navigateur);
  return n >= 0 && n < kIdLigneDossier && CheminEntreeNavigateur(&gEtat.navigateur, n, path, nullptr);
}

// Adds the selected model after the group of the selected row.
void AjouteModeleChoisi(DialogPtr d) {
  char chemin[1024];
  if (!CheminModeleChoisi(chemin)) return;
  PartitionHandle score = Partition();
  // With no row selected the position passed is -1. The result is a staff index, negative on
  // failure, which is turned into a row below.
  const int16_t dernier =
      AjouteModelePorteesFichier(gEtat.doc, chemin, PorteeSelectionnee(), gEtat.naming, &gEtat.armures);
  // Cleared even if the addition failed, so that OK does not offer the same model again.
  gEtat.modeleEnAttente = false;
  if (dernier < 0) return;
  // The refill comes first because LigneDePortee searches the lignes table that it rebuilds.
  RemplitListePortees(d, score);
  SelectionneLigne(LigneDePortee(score, dernier));
  InvalItem(d, kApercuPage);
  InvalItem(d, kApercuModele);
}

void ClicNavigateurModeles(DialogPtr d, Point ou) {
  bool double_ = false;
  const int16_t avant = GetSelectionNavigateur(&gEtat.navigateur);
  ClicNavigateur(&gEtat.navigateur, kNavigateur, ou, &double_);
  // Must be set before the double-click case, since AjouteModeleChoisi clears it. A model added by
  // double click is therefore not offered again on OK, while one merely selected is.
  gEtat.modeleEnAttente = true;
  if (double_) AjouteModeleChoisi(d);
  if (GetSelectionNavigateur(&gEtat.navigateur) != avant) InvalItem(d, kApercuModele);
}

void ClicListePortees(DialogPtr d, Point ou) {
  PartitionHandle score = Partition();
  uint32_t cell = 0;
  const bool surLigne = TrouveCelluleListe(gEtat.liste, ou, &cell);
  // A press on a row that this call answers true for is followed as a drag; any other press is an
  // ordinary click, which may open the staff's settings.
  if (surLigne && WaitClickOrDoubleClick()) {
    int16_t source = -1, dest = -1;
    bool dessus = false;
    if (GlisseLigneListe(gEtat.liste, ou, &source, &dest, &dessus, nullptr, 0)) {
      // A negative row means the move was refused, and then neither the layout nor the list is
      // touched.
      const int16_t ligne = DeplaceGroupePortees(score, source, dest, dessus);
      if (ligne >= 0) {
        RecalculeDocument(gEtat.doc);
        // The new row is selected before the refill, because RemplitListePortees keeps the row it
        // finds selected.
        SetListeSelection(gEtat.liste, ligne);
        RemplitListePortees(d, score);
      }
    }
  } else {
    ClicListe(gEtat.liste, kListe, false, ou);
    if (surLigne && GetExtraClicks() != 0) EditePorteeModele(d, gEtat.doc);
  }
  // Needed even when no staff moved, because the blue frame in the page preview follows the
  // selected row.
  InvalItem(d, kApercuPage);
}

// A click in the page preview: the staff group under it is selected (edited on a double click).
void ClicApercuPage(DialogPtr d, Point ou) {
  Rect r{};
  GetItemRect(d, kApercuPage, &r);
  if (gEtat.echelle <= 0) return;
  // Inverse of the mapping used when drawing, where a pixel is origine + page position * echelle.
  // At scale 0.25 with origine.h 10, a click at 60 gives x = 200.
  const float x = static_cast<float>(ou.h - gEtat.origine.h) / gEtat.echelle;
  const float y = static_cast<float>(ou.v - gEtat.origine.v) / gEtat.echelle;
  for (const RectGroupe& g : gEtat.groupes) {
    // The right and bottom edges are outside the rectangle. The first rectangle holding the point
    // wins.
    if (x < g.rect.left || x >= g.rect.right || y < g.rect.top || y >= g.rect.bottom) continue;
    SelectionneLigne(LigneDePortee(Partition(), g.staff));
    InvalItem(d, kListe);  // the list draws its chosen row itself
    InvalItem(d, kApercuPage);
    if (GetExtraClicks() != 0) EditePorteeModele(d, gEtat.doc);
    return;
  }
}

// The first staff of the selected group goes, when empty or once the user agrees.
void SupprimePorteeChoisie(DialogPtr d) {
  PartitionHandle score = Partition();
  const int16_t staff = PorteeSelectionnee();
  if (staff < 0) return;
  if (!EstPorteeVide((*score)->staves[staff]) && !ConfirmeMessage(kMessageSupprimePortee)) return;
  // Read before the deletion, because the refill may move the selection.
  const int16_t row = GetListeSelection(gEtat.liste);
  SupprimePortee(score, staff, 0);
  RecalculeDocument(gEtat.doc);
  RemplitListePortees(d, score);
  // Selects the row above the old one; for row 0 this is -1, which SelectionneLigne turns into the
  // new first row.
  SelectionneLigne(static_cast<int16_t>(row - 1));
}

void DupliqueGroupeChoisi(DialogPtr d) {
  PartitionHandle score = Partition();
  const int16_t staff = PorteeSelectionnee();
  if (staff < 0) return;
  // A negative result means nothing was duplicated. Otherwise it is a staff index in the changed
  // score, so it becomes a row only after the refill.
  const int16_t copie = DupliqueGroupeModele(score, staff);
  if (copie < 0) return;
  RecalculeDocument(gEtat.doc);
  RemplitListePortees(d, score);
  SelectionneLigne(LigneDePortee(score, copie));
}

// Browser roots: the install folder's and the user's "Staves/".
bool RacinesModeles(int16_t* volumeApplication, int32_t* application, int16_t* volumeUtilisateur,
                    int32_t* utilisateur) {
  *application = *utilisateur = 0;
  // The two calls below change the current folder, which is put back before returning. A folder
  // that can't be reached leaves its identifier at 0 and its volume as the caller set it.
  PreservePath();
  if (VaDossierPortees() == noErr) GetCurrentVolAndDir(volumeApplication, application);
  if (VaDossierPorteesUtilisateur() == noErr) GetCurrentVolAndDir(volumeUtilisateur, utilisateur);
  RestorePath();
  return *application != 0 || *utilisateur != 0;
}

void OuvreNavigateur(DialogPtr d) {
  int16_t volumeApplication = 0, volumeUtilisateur = 0;
  int32_t application = 0, utilisateur = 0;
  RacinesModeles(&volumeApplication, &application, &volumeUtilisateur, &utilisateur);
  InitNavigateurFichiers(d, kNavigateur, &gEtat.navigateur, DessineListeNavigateur, volumeApplication, application,
                         volumeUtilisateur, utilisateur, FiltreNavigateur, nullptr, nullptr, false, true, false,
                         false);
  gEtat.navigateurPret = true;
  // The dialog still opens after this warning, since the existing staves can be edited without a
  // model.
  if (NombreEntreesNavigateur(&gEtat.navigateur) == 0) Avertissement(nullptr, 0, GetChaineListe(kTextesModeles, 1));
  // The same index file is written back by EcritIndexNavigateur when the dialog closes.
  LitIndexNavigateur(&gEtat.navigateur, kIndexModeles);
  RemplitListeNavigateur(&gEtat.navigateur, 0, false);
  // Selecting the first row gives the model preview something to show at once. It does not set
  // modeleEnAttente, so pressing OK straight away asks nothing.
  if (gEtat.navigateur.liste != nullptr && NbLignesListe(gEtat.navigateur.liste) > 0)
    SetListeSelection(gEtat.navigateur.liste, 0);
}

// The page of the document drawn from its left edge into the area, scaled to its height.
}  // namespace

// Fits the whole page into the area with its proportions kept, centred both ways. A page 600 wide
// and 800 high in an area 300 by 200 gets scale min(200/800, 300/600) = 0.25, so the sheet is 150
// by 200 and starts 75 from the left.
Rect RectPageApercu(const Rect& zone, const Rect& page) {
  const float h = static_cast<float>(page.bottom - page.top), w = static_cast<float>(page.right - page.left);
  const float zh = static_cast<float>(zone.bottom - zone.top), zw = static_cast<float>(zone.right - zone.left);
  // An empty page or area gives an empty rectangle at the area's corner, which also avoids
  // dividing by zero.
  if (h <= 0 || w <= 0 || zh <= 0 || zw <= 0) return Rect{zone.top, zone.left, zone.top, zone.left};
  const float s = std::min(zh / h, zw / w);
  const auto hauteur = static_cast<int16_t>(h * s), largeur = static_cast<int16_t>(w * s);
  const auto haut = static_cast<int16_t>(zone.top + (zone.bottom - zone.top - hauteur) / 2);
  const auto gauche = static_cast<int16_t>(zone.left + (zone.right - zone.left - largeur) / 2);
  return Rect{haut, gauche, static_cast<int16_t>(haut + hauteur), static_cast<int16_t>(gauche + largeur)};
}

namespace {

// Draws page numero, counted from 0, and measures where its staff groups lie. The document is
// altered meanwhile: hidden flags, printable page and print resolution are saved first and put
// back at the end, so an early return in between would leave them changed. The caller guarantees a
// score and a non-empty area. A non-null scale selects the cropped page view and also updates
// gEtat's click data.
void DessinePageReduite(DocumentPartition* doc, const Rect& zone, int16_t framed, float* scale, int16_t numero,
                        int16_t* pages) {
  PartitionHandle score = doc->currentScore;
  std::vector<uint8_t> caches;
  bool montrees = false;
  // All staves are shown in the preview, hidden ones included. The flags are kept in staff order
  // and restored by index, so staves must not be added, removed or moved before the restoring
  // loop.
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    caches.push_back((*(*score)->staves[i])->hidden);
    montrees |= (*(*score)->staves[i])->hidden != 0;
    (*(*score)->staves[i])->hidden = 0;
  }
  // The layout in place leaves out the staves the view hides.
  if (montrees) InvalideMiseEnPage(doc);
  // The page the document's own layout fills (divided by its page setup's scale), so that the
  // picture shows what the page view shows; the drawing lays the score out on it for the
  // output at 72 dpi and leaves that output's page in the document, which is put back below.
  const Rect pageImprimable = doc->printablePage;
  const int16_t resolutionImpression = doc->printResolution;
  InfoPapier papier{};
  GetPapierPagination(doc, ReglagesPrincipaux(doc, 1), &papier);
  numero = std::max<int16_t>(numero, 0);
  // numero counts from 0 but the preview is asked for page numero + 1.
  CreatePagePreview(doc, nullptr, &papier, DessinePageVueImprimee, nullptr, static_cast<int16_t>(numero + 1), 1);
  const auto nbPages = static_cast<int16_t>(std::min<int32_t>(NbEntreesMiseEnPage(score), INT16_MAX));
  // A page past the last (the layout got shorter): the last page.
  if (numero >= nbPages && nbPages > 0) {
    numero = static_cast<int16_t>(nbPages - 1);
    CreatePagePreview(doc, nullptr, &papier, DessinePageVueImprimee, nullptr, static_cast<int16_t>(numero + 1), 1);
  }
  if (pages != nullptr) *pages = nbPages;
  Handle image = GetPagePreviewPicture();
  // The staff groups of the page, from the page's corner.
  std::vector<RectGroupe> groupes;
  // The leftmost point of the systems' staves and of the staff-group signs left of them.
  int16_t gaucheSignes = INT16_MAX;
  // In the layout's units, as the picture is recorded: its frame is the page (the page drawn
  // on screen is at the view's scale and place).
  Rect page = papier.paper;
  // Reads the layout while it is still the one made for the preview; it is invalidated at the end
  // of the function.
  if (const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, numero)) {
    const int32_t n = e->items != nullptr ? IxelGetHandleSize(e->items) / static_cast<int32_t>(sizeof(ItemMiseEnPage)) : 0;
    for (int32_t k = 0; k < n; ++k) {
      const ItemMiseEnPage& item = reinterpret_cast<const ItemMiseEnPage*>(*e->items)[k];
      if (item.kind != ItemSysteme || item.staffLines == nullptr) continue;
      const int32_t m = IxelGetHandleSize(item.staffLines) / static_cast<int32_t>(sizeof(LignePorteeMiseEnPage));
      std::vector<int16_t> lignes;
      int16_t gaucheSysteme = INT16_MAX;
      for (int32_t j = 0; j < m; ++j) {
        const LignePorteeMiseEnPage& l = reinterpret_cast<const LignePorteeMiseEnPage*>(*item.staffLines)[j];
        // Skips lines without height or whose staff index is not in the score. The same test is
        // repeated in the second loop so that both consider the same staves.
        if (l.staff < 0 || l.staff >= NbPortees(score) || l.area.bottom <= l.area.top) continue;
        lignes.push_back(l.staff);
        gaucheSysteme = std::min<int16_t>(gaucheSysteme, static_cast<int16_t>(l.area.left - page.left));
      }
      if (!lignes.empty()) {
        // Smallest and largest staff index of the system, not positions on the page: lines for
        // staves 2, 0 and 1 give 0 and 2.
        const auto [bas, haut] = std::minmax_element(lignes.begin(), lignes.end());
        const int16_t signes = LargeurSignesGroupes(score, lignes.data(), static_cast<int16_t>(lignes.size()), *bas, *haut);
        gaucheSignes = std::min<int16_t>(gaucheSignes, static_cast<int16_t>(gaucheSysteme - signes));
      }
      for (int32_t j = 0; j < m; ++j) {
        const LignePorteeMiseEnPage& l = reinterpret_cast<const LignePorteeMiseEnPage*>(*item.staffLines)[j];
        if (l.staff < 0 || l.staff >= NbPortees(score) || l.area.bottom <= l.area.top) continue;
        Rect a = l.area;
        // Layout areas become relative to the page's corner, the coordinates in which
        // ClicApercuPage compares a click.
        OffsetRect(&a, static_cast<int16_t>(-page.left), static_cast<int16_t>(-page.top));
        const int16_t tete = GetIndexTeteGroupe(score, l.staff);
        auto g = std::find_if(groupes.begin(), groupes.end(), [&](const RectGroupe& x) {
          // Staves with the same head share a rectangle only when close together: one ending at
          // 100 takes in a staff starting at 140, but not one at 141. The same group in a system
          // further down therefore gets its own rectangle.
          return x.staff == tete && x.rect.bottom >= a.top - 40 && x.rect.top <= a.bottom;
        });
        if (g == groupes.end()) groupes.push_back(RectGroupe{a, tete});
        else UnionRect(&g->rect, &a, &g->rect);
      }
    }
  }
  OffsetRect(&page, static_cast<int16_t>(-page.left), static_cast<int16_t>(-page.top));
  // Without a scale to report (the model previews) the whole page shows, centred, as a sheet.
  const bool pageEntiere = scale == nullptr;
  // Looks for the left edge of the music so that the blank margin can be cropped in the page view.
  // Signs left of the staves count too; without any system gaucheSignes stays at INT16_MAX and has
  // no effect.
  int16_t gauche = page.right;
  for (const RectGroupe& g : groupes) gauche = std::min<int16_t>(gauche, g.rect.left);
  gauche = std::max<int16_t>(0, std::min(gauche, gaucheSignes));
  if (pageEntiere || groupes.empty() || gauche >= page.right) gauche = 0;
  const float hauteur = static_cast<float>(zone.bottom - zone.top), largeur = static_cast<float>(zone.right - zone.left);
  // The height decides the scale at first. The page is divided by at least 1, so an empty one
  // cannot cause a division by zero.
  float s = hauteur / static_cast<float>(std::max<int16_t>(page.bottom, 1));
  int16_t haut = zone.top;
  const float visible = static_cast<float>(page.right - gauche);
  // Too wide at that scale, so the width decides and the page is centred vertically. With 560
  // visible units, page height 800 and an area 100 wide and 200 high, 560 * 0.25 = 140 exceeds
  // 100; s becomes about 0.18 and the page about 143 high, some 28 below the top.
  if (visible * s > largeur) {
    s = largeur / visible;
    haut = static_cast<int16_t>(zone.top + (hauteur - static_cast<float>(page.bottom) * s) / 2);
  }
  // The origin is that of the whole page, so cropping moves it left of the area: a 40-unit margin
  // at scale 0.25 puts it 10 pixels before zone.left. Clipping to the area hides that part.
  Point origine{haut, static_cast<int16_t>(zone.left - static_cast<float>(gauche) * s)};
  if (pageEntiere) {
    const Rect feuille = RectPageApercu(zone, page);
    origine = Point{feuille.top, feuille.left};
    // Taken from the sheet's height after rounding to whole pixels, so that picture and sheet have
    // the same size.
    s = static_cast<float>(feuille.bottom - feuille.top) / static_cast<float>(std::max<int16_t>(page.bottom, 1));
  }
  if (image != nullptr) {
    const Rect dest{origine.v, origine.h, static_cast<int16_t>(origine.v + static_cast<float>(page.bottom) * s),
                    static_cast<int16_t>(origine.h + static_cast<float>(page.right) * s)};
    RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    if (pageEntiere) {
      RGBColor fond{0xD800, 0xD800, 0xD800};
      RGBForeColor(&fond);
      PaintRect(&zone);
      RGBForeColor(&blanc);
      PaintRect(&dest);
      RGBColor bord{0x8000, 0x8000, 0x8000};
      RGBForeColor(&bord);
      FrameRect(&dest);
      ForeColor(kBlackColor);
    } else {
      // Painted: an erase would take the dialog's theme brush, not the white of the paper.
      RGBForeColor(&blanc);
      PaintRect(&zone);
      ForeColor(kBlackColor);
    }
    ClipRect(&zone);
    // Drawn at three times the size into an offscreen, then reduced into the item: the lines
    // of a small page stay readable. No offscreen: no picture.
    const auto grandeLargeur = static_cast<int16_t>(std::min(3 * (dest.right - dest.left), 6000));
    const auto grandeHauteur = static_cast<int16_t>(std::min(3 * (dest.bottom - dest.top), 6000));
    PortRecord* grand = grandeLargeur > 0 && grandeHauteur > 0 ? NouvelOffscreen(grandeLargeur, grandeHauteur, 32) : nullptr;
    if (grand != nullptr) {
      // Zoom resolution and port are noted before drawing offscreen and put back before the copy,
      // which must go to the dialog's port.
      const int16_t resolution = GetZoomResolution();
      PortRecord* avant = CurrentPort();
      SetPort(grand);
      const Rect tout3{0, 0, grandeHauteur, grandeLargeur};
      RGBForeColor(&blanc);
      PaintRect(&tout3);
      ForeColor(kBlackColor);
      DrawPicture(image, &tout3);
      SetPort(avant);
      SetZoomResolution(resolution);
      CopieOffscreenDansRect(grand, &dest);
      DisposeOffscreenPort(grand);
    }
    for (const RectGroupe& g : groupes) {
      // framed is compared with group heads, so a staff inside a group frames nothing, nor does
      // -1. A group present in several systems is framed in each.
      if (g.staff != framed) continue;
      Rect f{static_cast<int16_t>(origine.v + static_cast<float>(g.rect.top) * s - 2),
             static_cast<int16_t>(origine.h + static_cast<float>(g.rect.left) * s - 2),
             static_cast<int16_t>(origine.v + static_cast<float>(g.rect.bottom) * s + 2),
             static_cast<int16_t>(origine.h + static_cast<float>(g.rect.right) * s + 2)};
      RGBColor bleu{0x2000, 0x4000, 0xE000};
      RGBForeColor(&bleu);
      FrameRect(&f);
      ForeColor(kBlackColor);
    }
    // Opens the clipping again, otherwise later drawing in this port would be cut to the preview
    // area.
    Rect tout{-32000, -32000, 32000, 32000};
    ClipRect(&tout);
  }
  // The picture obtained from the preview is no longer used from here on.
  FreePagePreview();
  for (int16_t i = 0; i < NbPortees(score) && static_cast<size_t>(i) < caches.size(); ++i)
    (*(*score)->staves[i])->hidden = caches[static_cast<size_t>(i)];
  // The document's page again, and its own layout (without the staves it hides) made on it
  // when next asked for.
  doc->printablePage = pageImprimable;
  doc->printResolution = resolutionImpression;
  InvalideMiseEnPage(doc);
  // Only the dialog's own page preview passes a scale. Model previews pass null and so leave the
  // click data of the page preview alone.
  if (scale != nullptr) {
    *scale = s;
    gEtat.groupes = groupes;
    gEtat.origine = origine;
  }
}

}  // namespace

ListHandle GetListeModelesPortees() { return gEtat.liste; }
NavigateurFichiers* GetNavigateurModelesPortees() { return gEtat.navigateurPret ? &gEtat.navigateur : nullptr; }

// Rebuilds the rows together with gEtat.lignes, so both always describe the same staves. It has to
// be called after each change to the staves, before any row is turned into a staff or back. The
// dialog may be null, in which case nothing is redrawn or activated.
void RemplitListePortees(DialogPtr dialog, PartitionHandle score) {
  if (gEtat.liste == nullptr) return;
  const int16_t garde = GetListeSelection(gEtat.liste);
  LSetDrawingMode(false, gEtat.liste);
  // A count of 0 deletes all the rows. The selection goes with them, which is why it was read just
  // before.
  LDelRow(0, 0, gEtat.liste);
  for (const std::string& ligne : LignesListePortees(score, &gEtat.lignes)) AjouteListeLigne(gEtat.liste, ligne.c_str());
  LSetDrawingMode(true, gEtat.liste);
  // The same row number is selected again, not the same staff: after a deletion it may stand for
  // another group, or be clamped to the last row.
  SelectionneLigne(garde < 0 ? int16_t{0} : garde);
  if (dialog != nullptr) {
    InvalItem(dialog, kListe);
    InvalItem(dialog, kApercuPage);
    ActiveBoutons(dialog);
  }
}

void DessineApercuModele(DialogPtr dialog, int16_t item, DocumentPartition* doc, int16_t framed, float* scale) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  DessineApercuDocument(r, doc, framed, scale);
}

// Draws the sunken frame, then the page 8 pixels inside it. The outputs are zeroed before any
// return, so pages and scale stay 0 when there is no score or no room, and clicks in the page
// preview are then ignored.
void DessineApercuDocument(const Rect& r, DocumentPartition* doc, int16_t framed, float* scale, int16_t page,
                           int16_t* pages) {
  if (pages != nullptr) *pages = 0;
  DessineCadreCreux(&r);
  Rect zone = r;
  InsetRect(&zone, 8, 8);
  if (scale != nullptr) {
    *scale = 0;
    gEtat.groupes.clear();
  }
  if (doc == nullptr || doc->currentScore == nullptr || zone.right <= zone.left || zone.bottom <= zone.top) return;
  DessinePageReduite(doc, zone, framed, scale, page, pages);
}

void DessineApercuPage(DialogPtr dialog, int16_t item) {
  if (gEtat.doc == nullptr) return;
  // Passing gEtat.echelle is what makes this preview clickable: its origin and group rectangles
  // are recorded during the same drawing.
  DessineApercuModele(dialog, item, gEtat.doc, PorteeSelectionnee(), &gEtat.echelle);
}

void DessineApercuModeleChoisi(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  char chemin[1024];
  if (!CheminModeleChoisi(chemin)) {
    DessineCadreCreux(&r);
    return;
  }
  DessineApercuFichierModele(chemin, Partition(), r);
}

// Shows a model by adding it to a temporary score that borrows the edited score's signature and
// key. Both the temporary document and the loaded model are closed before returning. A file that
// can't be loaded shows a page without the model's staves.
void DessineApercuFichierModele(const char* chemin, PartitionHandle edite, const Rect& r) {
  DocumentPartition* cache = chemin != nullptr ? NouvelEnregistrementDocument() : nullptr;
  PartitionHandle score = cache != nullptr ? NouvellePartition(cache) : nullptr;
  if (score == nullptr || edite == nullptr) {
    if (cache != nullptr) FermeModeleCache(cache);
    DessineCadreCreux(&r);
    return;
  }
  cache->currentScore = score;
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  (*score)->AffichageSonsReels = (*edite)->AffichageSonsReels;
  SignatureMesure signature{};
  // The first measure's signature is copied over, so that the model appears in the metre of the
  // score it would join.
  GetSignatureMesure(edite, 0, &signature);
  AppliqueSignaturePartition(score, &signature);
  while (NbPortees(score) > 0) SupprimePortee(score, 0, 0);
  DocumentPartition* modele = ChargeModeleCache(chemin);
  if (modele != nullptr) {
    // The staves the new score came with have been removed, so the model's are the only ones
    // shown. The concert key is set only once they have been added.
    if (AjouteModelePortees(score, modele->currentScore, NomModele(chemin).c_str(), -1, 1) >= 0) {
      ArmureRecord cle{};
      GetArmureConcertMesure(edite, 0, &cle);
      SetArmurePartition(score, &cle, 0);
    }
    FermeModeleCache(modele);
  }
  // No group is framed, and the null scale asks for the whole centred sheet.
  DessineApercuDocument(r, cache, -1, nullptr);
  FermeModeleCache(cache);
  // The edited score's setup is the current one again.
  ActiveReglagesPartition(edite);
}

// Edits the staff that heads the selected row, so for a group the other staves are not opened
// here. Nothing is changed or marked when the settings dialog answers 0.
void EditePorteeModele(DialogPtr dialog, DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  const int16_t staff = PorteeSelectionnee();
  if (score == nullptr || staff < 0 || staff >= NbPortees(score)) return;
  PorteeHandle p = (*score)->staves[staff];
  if (EditeReglagesPortee(doc, p) == 0) return;
  RemplitListePortees(dialog, score);
  MetEnPageDocument(doc, false, false);
  // Marks the staff as edited by the user with a one-word item in its collection, which is created
  // if the staff has none yet.
  const int16_t un = 1;
  if ((*p)->collection == nullptr) (*p)->collection = NewCollection();
  if ((*p)->collection != nullptr) AddCollectionItem((*p)->collection, FourCC("Usnm"), 0, sizeof un, &un);
}

// Moves a whole group, given by list rows, and returns the row where it ends up, or -1 when the
// rows are refused. It goes below row dest, or to the very top when above is true, and then dest
// may be -1. Dropping a group below itself is refused.
int16_t DeplaceGroupePortees(PartitionHandle score, int16_t source, int16_t dest, bool above) {
  std::vector<int16_t> tetes;
  LignesListePortees(score, &tetes);
  const int16_t n = static_cast<int16_t>(tetes.size());
  if (source < 0 || source >= n || dest < (above ? -1 : 0) || dest >= n || (source == dest && !above)) return -1;
  const int16_t a = tetes[static_cast<size_t>(source)];
  const int16_t e = GetIndexFinGroupe(score, a);
  const int16_t k = static_cast<int16_t>(e - a + 1);
  // Index the group's first staff will have after the move; it stays 0 when above is true.
  int16_t p = 0;
  // Moving down, the k staves leave their old place, so the target shifts up by k. With groups
  // 0-1, 2 and 3-4, moving the first below the last gives p = 4 - 2 + 1 = 3, and its staves end at
  // 3 and 4.
  if (!above && source < dest) p = static_cast<int16_t>(GetIndexFinGroupe(score, tetes[static_cast<size_t>(dest)]) - k + 1);
  else if (!above) p = static_cast<int16_t>(GetIndexFinGroupe(score, tetes[static_cast<size_t>(dest)]) + 1);
  // Already in place, for example row 1 dropped below row 0: its own row is returned, which the
  // caller treats as a success.
  if (p == a) return source;
  // The handles are kept because each move shifts the staves' indexes in the table.
  std::vector<PorteeHandle> groupe((*score)->staves + a, (*score)->staves + e + 1);
  // Each move relinks the staves around it: the joins are put back as they were afterwards.
  std::vector<std::pair<PorteeHandle, uint8_t>> joints;
  for (int16_t i = 0; i < NbPortees(score); ++i) joints.emplace_back((*score)->staves[i], (*(*score)->staves[i])->joinToNext);
  // Moving down, the last staff goes first so that the others keep their places meanwhile.
  if (p > a)
    for (int16_t i = static_cast<int16_t>(k - 1); i >= 0; --i) DeplacePortee(score, groupe[static_cast<size_t>(i)], static_cast<int16_t>(p + i));
  else
    for (int16_t i = 0; i < k; ++i) DeplacePortee(score, groupe[static_cast<size_t>(i)], static_cast<int16_t>(p + i));
  for (const auto& [staff, joint] : joints) (*staff)->joinToNext = joint;
  // The rows changed with the order, so the result is found by the present index of the group's
  // first staff.
  LignesListePortees(score, &tetes);
  for (size_t r = 0; r < tetes.size(); ++r)
    if (tetes[r] == (*groupe[0])->index) return static_cast<int16_t>(r);
  return -1;
}

// Returns true only on OK; closing the dialog any other way restores the score. The score handle
// itself stays the same in both cases, so references to it remain valid.
bool DialogueModelesPortees(DocumentPartition* doc, int16_t naming) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // Must precede every change, including those made while opening, since this copy is all that
  // Cancel has to go back to.
  PartitionHandle copie = DupliquePartition(score, ContenuTout);
  if (copie == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueModelesPortees);
  if (d == nullptr) {
    LiberePartition(copie);
    return false;
  }
  // Drops what an earlier dialog may have left before the shared state is filled for this one.
  FermeEtat();
  gEtat.dialog = d;
  gEtat.doc = doc;
  gEtat.naming = naming;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  OuvreNavigateur(d);
  // Generated staves go before the key table and the list are made, so neither includes them.
  // Cancel brings them back with the rest of the copy.
  RetirePorteesGenerees(score);
  gEtat.armures = TableArmuresModele(score);
  if (naming == 1) NommePorteesModele(score);
  RecalculeDocument(doc);
  gEtat.liste = CreeListeItem(d, kListe, DessineListePortees, nullptr, nullptr, nullptr, nullptr);
  RemplitListePortees(d, score);
  DefAfficheItem(d, kApercuPage, DessineApercuPage);
  DefAfficheItem(d, kApercuModele, DessineApercuModeleChoisi);
  ActiveBoutons(d);

  int16_t item = 0;
  for (;;) {
    const int16_t choixAvant = GetSelectionNavigateur(&gEtat.navigateur);
    item = DialogueModal(d);
    // An item of 0 or less ends the loop too and is treated like Cancel.
    if (item == kOK || item == kAnnuler || item <= 0) break;
    Point ou{};
    GetMouse(&ou);
    switch (item) {
      case kNavigateur: ClicNavigateurModeles(d, ou); break;
      case kApercuModele:
      case kAjoute: AjouteModeleChoisi(d); break;
      case kListe: ClicListePortees(d, ou); break;
      case kApercuPage: ClicApercuPage(d, ou); break;
      case kEdite: EditePorteeModele(d, doc); break;
      case kSupprime: SupprimePorteeChoisie(d); break;
      case kDuplique: DupliqueGroupeChoisi(d); break;
      default: break;
    }
    // Compared with the selection from before DialogueModal, so a change made while it was running
    // redraws the model preview as well.
    if (GetSelectionNavigateur(&gEtat.navigateur) != choixAvant) InvalItem(d, kApercuModele);
    ActiveBoutons(d);
  }
  const bool ok = item == kOK;
  if (ok) {
    char chemin[1024];
    if (gEtat.modeleEnAttente && CheminModeleChoisi(chemin) && ConfirmeMessage(kMessageAjouteModele))
      AjouteModeleChoisi(d);
    LiberePartition(copie);
  } else {
    // The contents are replaced rather than the handle, because doc->currentScore points to it.
    // The back reference to the document is set again after the transfer, and then the copy is
    // released.
    LibereContenuPartition(score, ContenuTout);
    TransfereContenuPartition(copie, score, ContenuTout);
    (*score)->document = doc;
    LiberePartition(copie);
  }
  // Has to come before FermeEtat, which releases the browser, and before FermeDialog, as it is
  // given the dialog's window. The index is written on Cancel too.
  EcritIndexNavigateur(&gEtat.navigateur, &d->window, kIndexModeles);
  FermeEtat();
  FermeDialog(d);
  // Done after OK and after Cancel alike, so the layout matches whichever score contents were
  // kept.
  NormaliseTranspositions(score, false);
  RecalculeDocument(doc);
  return ok;
}
