// The browser's list: rows from the folder tree, their drawing and the clicks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/dialogs/common/EditionNavigateur.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "engine/dialogs/common/NavigateurInterne.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Picture numbers passed to Icone. DessineDossier picks between the closed and open ones from the
// folder's flag.
constexpr int16_t kIconeUtilisateur = 82;
constexpr int16_t kIconeFerme = 92;
constexpr int16_t kIconeOuvert = 93;
// Pixels of indent for one depth level. The guides and the row contents both use it, which keeps
// them aligned.
constexpr int16_t kRetraitNiveau = 16;

// Multiplying a byte by 0x101 repeats it in both halves of a 16-bit channel, so 0x99 becomes
// 0x9999 and 0xFF reaches the full 0xFFFF.
RGBColor Rgb24(uint32_t packed) {
  auto w = [](uint32_t b) { return static_cast<uint16_t>((b & 0xFF) * 0x101); };
  return RGBColor{w(packed >> 16), w(packed >> 8), w(packed)};
}

// The row count is read before the row is added, so it is the number the new row gets. Only ids
// below kIdLigneDossier index the entry table; folder ids start there and have no entry to update.
void AjouteLigne(NavigateurFichiers* b, int16_t id) {
  if (id < kIdLigneDossier) EntreesNav(b)[id].ligne = NbLignesListe(b->liste);
  AjouteIdListe(b->liste, id);
}

// Takes the direct entries of one folder in table order, so the last TrieNavigateur decides their
// order on screen.
void LignesEntrees(NavigateurFichiers* b, int16_t dossier) {
  for (int16_t i = 0; i < b->nbEntrees; ++i)
    if (EntreesNav(b)[i].dossier == dossier) AjouteLigne(b, i);
}

// The children of an open folder: a row each, then, when open, their entries and children.
void LignesSousDossiers(NavigateurFichiers* b, int16_t parent, int niveau) {
  // A chain of distinct folders cannot be longer than the folder count, so a deeper level means
  // the parent links loop and the recursion must end.
  if (niveau > b->nbDossiers) return;
  for (int16_t i = 0; i < b->nbDossiers; ++i) {
    // A copy, so the fields read after the list calls do not depend on the table staying at the
    // same address.
    const DossierNavigateur d = DossiersNav(b)[i];
    if (d.parent != parent || d.id == parent) continue;
    AjouteLigne(b, static_cast<int16_t>(kIdLigneDossier + d.id));
    if (!d.ouvert) continue;
    LignesEntrees(b, d.id);
    LignesSousDossiers(b, d.id, niveau + 1);
  }
}

// Counts whole rows only: a view 100 pixels high with 16-pixel rows gives 6. A zero row height
// gives 0 instead of a division by zero.
int16_t LignesVisibles(ListHandle list) {
  const int16_t h = (*list)->cellSize.v;
  return h > 0 ? static_cast<int16_t>(((*list)->viewRect.bottom - (*list)->viewRect.top) / h) : 0;
}

// The list's user handle is taken as colours only when it is large enough to hold them. The
// pointer leads into the handle's block, so use it at once and do not keep it.
const CouleursListe* Couleurs(ListHandle list) {
  Handle h = GetListUserHandle(list);
  return h != nullptr && IxelGetHandleSize(h) >= static_cast<int32_t>(sizeof(CouleursListe))
             ? reinterpret_cast<const CouleursListe*>(*h)
             : nullptr;
}

// Draws one dotted vertical guide per level, a dot every second pixel, in the middle of each
// indent step. Two levels put guides at left + 8 and left + 24.
void Reperes(const Rect& r, int16_t niveaux) {
  const RGBColor gris = Rgb24(0x999999);
  RGBForeColor(&gris);
  for (int16_t n = 0; n < niveaux; ++n) {
    const int16_t x = static_cast<int16_t>(r.left + 8 + kRetraitNiveau * n);
    for (int16_t y = r.top; y < r.bottom; y = static_cast<int16_t>(y + 2)) {
      MoveTo(x, y);
      LineTo(x, y);
    }
  }
}

// At its own size; the 12-pixel user mark is centred in the 16-pixel row.
void Icone(int16_t id, int16_t x, int16_t top) {
  if (id == kIconeUtilisateur) top = static_cast<int16_t>(top + 2);
  const Rect r{top, x, static_cast<int16_t>(top + 16), static_cast<int16_t>(x + 16)};
  DessinePicture(&r, id, false);
}

// Size and style are changed only when the list sets a positive value. DessineLigneNavigateur
// saves the font state before this and restores it after the row.
void CouleurTexte(ListHandle list) {
  if (const CouleursListe* c = Couleurs(list)) {
    RGBForeColor(&c->texte);
    if (c->taille > 0) TextSize(static_cast<float>(c->taille));
    if (c->style > 0) TextFace(static_cast<int16_t>(c->style));
  } else {
    ForeColor(kBlackColor);
  }
}

void DessineEntree(const NavigateurFichiers* b, const EntreeNavigateur& e, const Rect& rect, uint32_t cell,
                   bool selected) {
  // The cell is drawn first because the guides, icon and text go on top of it.
  DessineCelluleListe(b->liste, cell, selected);
  int16_t profondeur = ProfondeurEntreeNavigateur(b, e.index);
  if (profondeur < 0) profondeur = 0;
  Reperes(rect, profondeur);
  Rect r = rect;
  // An entry sits one step deeper than its folder's row: in a first-level folder its depth is 1,
  // so it starts at left + 18. The user mark moves the name 14 pixels further, to left + 32.
  r.left = static_cast<int16_t>(rect.left + 2 + profondeur * kRetraitNiveau);
  if (e.utilisateur) {
    Icone(kIconeUtilisateur, r.left, rect.top);
    r.left = static_cast<int16_t>(r.left + 14);
  }
  CouleurTexte(b->liste);
  // Without a nomEntree callback the name and suffix are fitted to the row as one string. With
  // one, only the name is drawn here and the callback receives the suffix.
  if (b->nomEntree == nullptr) {
    std::string texte = e.nom;
    texte += e.suffixe;
    DessineTexteAjuste(0, texte.c_str(), &r, true);
  } else {
    DessineTexteAjuste(0, e.nom, &r, true);
    b->nomEntree(&r, e.suffixe);
  }
  if (b->extraEntree != nullptr) {
    Rect apres = r;
    // The callback's rectangle starts 2 pixels after the measured end of the name.
    apres.left = static_cast<int16_t>(r.left + 2 + LargeurTexteInterface(e.nom));
    b->extraEntree(&e, &apres);
  }
}

void DessineDossier(const NavigateurFichiers* b, const DossierNavigateur& d, const Rect& rect, uint32_t cell) {
  const bool impaire = UnpackCell(cell).v % 2 != 0;
  const bool sombre = IsDarkMode();
  const RGBColor fond = Rgb24(impaire ? (sombre ? 0x606060 : 0xFFC060) : (sombre ? 0x404040 : 0xFFCC90));
  // Painted: an erase would take a themed port's background brush over the colour.
  RGBForeColor(&fond);
  PaintRect(&rect);
  // Root folders have no row of their own, so first-level folders, depth 1, start at the left edge
  // with no guide. A folder of depth 3 gets two guides and starts at left + 34.
  const int16_t niveaux = d.profondeur > 1 ? static_cast<int16_t>(d.profondeur - 1) : 0;
  Reperes(rect, niveaux);
  Rect r = rect;
  r.left = static_cast<int16_t>(rect.left + 2 + niveaux * kRetraitNiveau);
  CouleurTexte(b->liste);
  // Set after CouleurTexte, which may have applied the list's own style.
  TextFace(1);
  // A ligneDossier callback replaces the icon, name and extra drawing, but still gets the painted
  // background, the guides and the text state set above.
  if (b->ligneDossier != nullptr) {
    b->ligneDossier(&d, d.ouvert != 0, &r);
    return;
  }
  if (!d.sansIcone) Icone(d.ouvert ? kIconeOuvert : kIconeFerme, r.left, rect.top);
  // The 24 pixels are kept even when the folder has no icon, so folder names of one depth line up.
  r.left = static_cast<int16_t>(r.left + 24);
  if (d.utilisateur) {
    Icone(kIconeUtilisateur, r.left, rect.top);
    r.left = static_cast<int16_t>(r.left + 14);
  }
  DessineTexteAjuste(0, d.nom, &r, true);
  if (b->extraDossier != nullptr) {
    Rect apres = r;
    apres.left = static_cast<int16_t>(r.left + 2 + LargeurTexteInterface(d.nom));
    b->extraDossier(&d, &apres);
  }
}

// The opening or closing animation: the rows below the first changed one uncovered downwards
// (rows added) or slid up (rows removed) from an image of every row, a step per tick.
void AnimeLignes(NavigateurFichiers* b, int16_t premiere, int16_t avant, int16_t apres) {
  ListHandle list = b->liste;
  PortRecord* port = (*list)->port;
  const int16_t h = (*list)->cellSize.v;
  const Rect vue = (*list)->viewRect;
  const int16_t largeur = static_cast<int16_t>(vue.right - vue.left);
  const int32_t hauteur = static_cast<int32_t>(apres) * h;
  const int16_t haut = (*list)->visible.top;
  // Where the first changed row stands in the window, given the row now at the top of the view.
  const int16_t y0 = static_cast<int16_t>(vue.top + (premiere - haut) * h);
  // Gives up when the changed rows start outside the view or the image would be taller than 8000
  // pixels. The caller redraws the list afterwards in any case, so only the movement is lost.
  if (port == nullptr || h <= 0 || largeur <= 0 || hauteur <= 0 || hauteur > 8000 || y0 >= vue.bottom || y0 < vue.top)
    return;
  PortRecord* image = NewOffscreenPort(largeur, static_cast<int16_t>(hauteur), 32, 1);
  if (image == nullptr) return;
  PortRecord* garde = CurrentPort();
  // The list laid over the image for the drawing: every row in view from the top.
  const Rect visible = (*list)->visible;
  (*list)->port = image;
  (*list)->viewRect = Rect{0, 0, static_cast<int16_t>(hauteur), largeur};
  (*list)->visible = Rect{0, 0, apres, 1};
  // While the list points at the image, LRect yields image coordinates and DessineLigneNavigateur
  // draws there. Port, view and visible range must all be put back before the window is drawn
  // again.
  SetPort(image);
  for (int16_t r = 0; r < apres; ++r) {
    const uint32_t cellule = PackCell(Cell{r, 0});
    Rect ligne{};
    LRect(&ligne, cellule, list);
    DessineLigneNavigateur(kListDraw, r == GetListeSelection(list), &ligne, cellule, 0, 0, list);
  }
  (*list)->port = port;
  (*list)->viewRect = vue;
  (*list)->visible = visible;
  SetPort(port);
  const int32_t distance = static_cast<int32_t>(std::abs(apres - avant)) * h;
  const int32_t bas = vue.bottom;
  // About fifteen steps, at least 2 pixels each. Going from 5 to 8 rows of 16 pixels gives a
  // distance of 48, a step of 3 and 16 frames.
  int32_t pas = std::max<int32_t>(2, distance / 15);
  uint32_t tick = TickCount();
  // The limit lies one step past the distance, and fait is clamped, so the last frame lands
  // exactly on the final position. With a distance of 100 and a step of 6, u ends at 102 and fait
  // at 100.
  for (int32_t u = pas; u < distance + pas; u += pas) {
    const int32_t fait = std::min(u, distance);
    // Rows from the changed one, placed as they stand at this step.
    const int32_t decale = apres > avant ? 0 : distance - fait;
    const int32_t fin = apres > avant ? std::min<int32_t>(y0 + fait, bas) : bas;
    const int32_t srcHaut = static_cast<int32_t>(premiere) * h;
    // Cut off at the end of the image, since there may be fewer rows left than the view has room
    // for. It is zero when the removed rows were the last ones.
    const int32_t n = std::min<int32_t>(fin - (y0 + decale), hauteur - srcHaut);
    if (n > 0) {
      const Rect src{static_cast<int16_t>(srcHaut), 0, static_cast<int16_t>(srcHaut + n), largeur};
      const Rect dst{static_cast<int16_t>(y0 + decale), vue.left, static_cast<int16_t>(y0 + decale + n), vue.right};
      CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(port), &src, &dst, 0, nullptr);
    }
    // What lies under the copied rows is cleared, or remains of the earlier frame would stay
    // visible.
    const int32_t reste = y0 + decale + std::max<int32_t>(n, 0);
    if (reste < bas) {
      const Rect vide{static_cast<int16_t>(reste), vue.left, static_cast<int16_t>(bas), vue.right};
      EraseRect(&vide);
    }
    Delay(1, nullptr);
    const uint32_t maintenant = TickCount();
    // A frame that took more than one tick lengthens the next steps, by 1 pixel up to 9 and by a
    // fifth above that, so slow drawing does not stretch the animation as much.
    if (maintenant - tick > 1) pas = pas <= 9 ? pas + 1 : pas + pas / 5;
    tick = maintenant;
  }
  DisposeOffscreenPort(image);
  SetPort(garde);
}

bool LigneDossier(const NavigateurFichiers* b, int16_t* id) {
  *id = GetSelectionNavigateur(b);
  return *id >= kIdLigneDossier;
}

// Only the flag changes. The rows are then rebuilt in mode 1, which allows the animation.
void BasculeDossier(NavigateurFichiers* b, int16_t id) {
  const int16_t i = IndexDossierNavigateur(b, id);
  if (i < 0) return;
  DossiersNav(b)[i].ouvert = DossiersNav(b)[i].ouvert ? 0 : 1;
  AfficheLignesNavigateur(b, 1);
}

}  // namespace

// Creates the list on the first call with a dialog, and later only fits it to the dialog item.
// Sorting comes before the rows because a row stores an entry's index, which a sort changes. The
// result is null while no list exists.
ListHandle RemplitListeNavigateur(NavigateurFichiers* b, int16_t mode, bool sortByDate) {
  if (b == nullptr) return nullptr;
  if (b->liste == nullptr && b->dialog != nullptr) {
    // The browser itself is the list's data, which DessineLigneNavigateur reads back, so it must
    // stay at the same address while the list exists.
    b->liste = CreeListeItem(b->dialog, b->item, nullptr, DessineLigneNavigateur, nullptr, nullptr, b);
  } else if (b->liste != nullptr && b->dialog != nullptr) {
    Rect r;
    GetItemRect(b->dialog, b->item, &r);
    // One pixel of frame on each side and 16 pixels at the right are left out: an item 202 pixels
    // wide gives a view of 184.
    InsetRect(&r, 1, 1);
    r.right = static_cast<int16_t>(r.right - 16);
    const Rect& vue = (*b->liste)->viewRect;
    if (vue.right - vue.left != r.right - r.left || vue.bottom - vue.top != r.bottom - r.top)
      LSize(static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top), b->liste);
  }
  TrieNavigateur(b, sortByDate);
  AfficheLignesNavigateur(b, mode);
  return b->liste;
}

// Rebuilds the rows from the open flags and keeps the selection and scroll position where
// possible. Mode 0 leaves the window undrawn, mode 1 may animate before the redraw, and other
// modes only redraw.
void AfficheLignesNavigateur(NavigateurFichiers* b, int16_t mode) {
  if (b == nullptr || b->liste == nullptr) return;
  ListHandle list = b->liste;
  const int16_t haut = (*list)->visible.top;
  const int16_t avant = NbLignesListe(list);
  std::vector<int16_t> ids(static_cast<size_t>(std::max<int16_t>(avant, 0)));
  // The old row ids are saved before the rows go, to find the first row that differs afterwards.
  for (int16_t r = 0; r < avant; ++r) ids[static_cast<size_t>(r)] = IdLigneNavigateur(b, r);
  LSetDrawingMode(false, list);
  // A count of 0 deletes all the rows.
  LDelRow(0, 0, list);
  // Entries inside closed folders get no row and keep this -1, which ChoisitEntree tests.
  for (int16_t i = 0; i < b->nbEntrees; ++i) EntreesNav(b)[i].ligne = -1;
  if (b->entrees != nullptr) LignesEntrees(b, -1);
  for (int16_t i = 0; i < b->nbDossiers; ++i) {
    const DossierNavigateur racine = DossiersNav(b)[i];
    // A root has no row; its contents are listed directly, and only while it is open.
    if (racine.parent >= 0 || !racine.ouvert) continue;
    LignesEntrees(b, racine.id);
    LignesSousDossiers(b, racine.id, 0);
  }
  const int16_t lignes = NbLignesListe(list);
  // When the selected item is hidden, no row is selected but b->selection keeps it, so a later
  // rebuild can select it again.
  for (int16_t r = 0; r < lignes && b->selection >= 0; ++r)
    if (IdLigneNavigateur(b, r) == b->selection) {
      SelectListeCellule(list, r);
      break;
    }
  LScroll(0, static_cast<int16_t>(-(*list)->visible.top), list);
  int16_t descente = haut;
  // The old top row is kept unless the list became too short: with 10 rows, 6 of them visible, an
  // old top of 7 becomes 4.
  const int16_t max = static_cast<int16_t>(lignes - LignesVisibles(list));
  if (descente > max) descente = max;
  if (descente > 0) LScroll(0, descente, list);
  LSetDrawingMode(true, list);
  if (mode == 0) return;
  // The animation compares rows before and after in place, so it needs an unmoved top row, a list
  // that was not empty and a changed row count.
  if (mode == 1 && b->dialog != nullptr && (*list)->visible.top == haut && avant != 0 && lignes != avant) {
    int16_t premiere = 0;
    while (premiere < avant && premiere < lignes && ids[static_cast<size_t>(premiere)] == IdLigneNavigateur(b, premiere)) ++premiere;
    AnimeLignes(b, premiere, avant, lignes);
  }
  if (b->dialog != nullptr) DessineListe(b->dialog, list);
}

// The list calls this for drawing and for highlighting, and both redraw the whole row. Port and
// font state are saved first and restored at the end, since the row code changes both.
void DessineLigneNavigateur(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                            ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || list == nullptr || rect == nullptr) return;
  const NavigateurFichiers* b = static_cast<const NavigateurFichiers*>(GetDonneesListe(list));
  if (b == nullptr) return;
  PortRecord* garde = CurrentPort();
  if ((*list)->port != nullptr) SetPort((*list)->port);
  PoliceSauvee police;
  SauvePoliceInterface(&police);
  const int16_t id = GetIdCelluleListe(list, cell);
  if (id < kIdLigneDossier) {
    if (id < b->nbEntrees) DessineEntree(b, EntreesNav(b)[id], *rect, cell, selected);
  } else {
    // Folder rows hold an id, not a position, because sorting moves the folder records.
    const int16_t i = IndexDossierNavigateur(b, id);
    if (i >= 0) DessineDossier(b, DossiersNav(b)[i], *rect, cell);
  }
  TextFace(0);
  RestaurePoliceInterface(&police);
  SetPort(garde);
}

// Returns the index of a clicked entry, or -1 for a folder, a drag, a context click or no
// selection. Folders are opened or closed here, so the caller handles entries only.
int16_t ClicNavigateur(NavigateurFichiers* b, int16_t item, Point where, bool* doubleClick) {
  if (doubleClick != nullptr) *doubleClick = false;
  if (b == nullptr || b->liste == nullptr) return -1;
  uint32_t cellule = 0;
  const bool surLigne = TrouveCelluleListe(b->liste, where, &cellule);
  const int16_t ligne = surLigne ? UnpackCell(cellule).v : static_cast<int16_t>(-1);
  if ((QueryMouseButtons() & 6) != 0 || (GetCurrentKeyModifiers() & 0x2200) != 0) {
    // This branch ends before ClicListe, with or without a row under the pointer.
    if (surLigne) MenuContextuelNavigateur(b, IdLigneNavigateur(b, ligne), ligne, where);
    return -1;
  }
  // A row dragged with the button held: nothing is selected by it.
  if (b->glisse && surLigne && (QueryMouseButtons() & 1) != 0 && where.h < (*b->liste)->viewRect.right - 16) {
    const int16_t avant = NbLignesListe(b->liste);
    int16_t source = -1, destination = -1;
    bool above = false;
    if (GlisseLigneListe(b->liste, where, &source, &destination, &above, nullptr, 0)) {
      DeposeLigneNavigateur(b, source, destination, above);
      return -1;
    }
    // If the row count changed during a drag that was not completed, the point may now lie on
    // another row, so the click is dropped.
    if (NbLignesListe(b->liste) != avant) return -1;
  }
  const bool double_ = ClicListe(b->liste, item, false, where);
  const int16_t id = GetSelectionNavigateur(b);
  int16_t resultat = -1;
  // Stored before a folder is toggled, because the rebuild selects the row that matches
  // b->selection.
  if (id >= 0) b->selection = id;
  if (id >= 0 && id < kIdLigneDossier) {
    if (doubleClick != nullptr) *doubleClick = double_;
    resultat = id;
  }
  Rect vue = (*b->liste)->viewRect;
  // The 16 pixels at the right edge of the view do not toggle a folder.
  vue.right = static_cast<int16_t>(vue.right - 16);
  if (id >= kIdLigneDossier && PtInRect(where, &vue)) BasculeDossier(b, id);
  return resultat;
}

// With a list, the answer is what the selected row holds, so an entry hidden in a closed folder
// gives -1 even though b->selection keeps it. Without a list, the stored value is returned.
int16_t GetSelectionNavigateur(const NavigateurFichiers* b) {
  if (b == nullptr) return -1;
  if (b->liste == nullptr) return b->selection;
  const int16_t row = GetListeSelection(b->liste);
  return row >= 0 ? IdLigneNavigateur(b, row) : static_cast<int16_t>(-1);
}

int16_t IdLigneNavigateur(const NavigateurFichiers* b, int16_t row) {
  if (b == nullptr || b->liste == nullptr || row < 0 || row >= NbLignesListe(b->liste)) return -1;
  return GetIdCelluleListe(b->liste, PackCell(Cell{row, 0}));
}

ListHandle BasculeDossierSelectionNavigateur(NavigateurFichiers* b) {
  if (b == nullptr) return nullptr;
  int16_t id = -1;
  if (LigneDossier(b, &id)) BasculeDossier(b, id);
  return b->liste;
}

namespace {
// The selection is stored even when the entry has no row, so that opening its folder later shows
// it selected. The row number comes from the last rebuild.
void ChoisitEntree(NavigateurFichiers* b, int16_t index) {
  b->selection = index;
  if (b->liste == nullptr) return;
  const int16_t ligne = EntreesNav(b)[index].ligne;
  if (ligne >= 0) SetListeSelection(b->liste, ligne);
}
}  // namespace

void SelectionneEntreeNavigateur(NavigateurFichiers* b, const EntreeNavigateur* entry) {
  if (b == nullptr || entry == nullptr) return;
  // Copied first because the pointer may lead into the entry table, which the refill below sorts.
  // The entry is then found again by folder and shown name, as its index may have changed.
  const EntreeNavigateur cherchee = *entry;
  RemplitListeNavigateur(b, 2, b->triDate);
  for (int16_t i = 0; i < b->nbEntrees; ++i) {
    const EntreeNavigateur& e = EntreesNav(b)[i];
    if (e.dossier == cherchee.dossier && std::strcmp(e.nom, cherchee.nom) == 0) {
      ChoisitEntree(b, i);
      return;
    }
  }
}

// Compares file names exactly, case included, and takes the first match in table order. The rows
// are not rebuilt.
void SelectionneEntreeParNomNavigateur(NavigateurFichiers* b, const char* fileName) {
  if (b == nullptr || fileName == nullptr) return;
  for (int16_t i = 0; i < b->nbEntrees; ++i)
    if (std::strcmp(EntreesNav(b)[i].nomFichier, fileName) == 0) {
      ChoisitEntree(b, i);
      return;
    }
}

bool MontreEntreeParCleNavigateur(NavigateurFichiers* b, int32_t key) {
  const int16_t i = IndexEntreeParCleNavigateur(b, key);
  if (i < 0) return false;
  const EntreeNavigateur e = EntreesNav(b)[i];
  // The parents are opened before the selection, whose rebuild then gives the entry a row.
  OuvreParentsDossierNavigateur(b, e.dossier);
  SelectionneEntreeNavigateur(b, &e);
  return true;
}

void RescanneNavigateur(NavigateurFichiers* b) {
  if (b == nullptr) return;
  const NavigateurFichiers p = *b;
  // The list stays: the owner's dialog keeps showing it.
  ListHandle liste = b->liste;
  // Detached so that LibereNavigateur does not dispose of it; it is attached again once the new
  // scan is done.
  b->liste = nullptr;
  LibereNavigateur(b);
  // No drawing procedure is passed, so the dialog item is not set up again. The selection and the
  // open folders start afresh.
  InitNavigateurFichiers(p.dialog, p.item, b, nullptr, p.volumeApplication, p.dossierApplication, p.volumeUtilisateur,
                         p.dossierUtilisateur, p.filtre, p.traducteur, p.extraEntree, p.renommage != 0, p.recursif != 0,
                         p.triDate != 0, p.dossiersVides != 0);
  // Init clears the whole record and takes none of these as a usable argument, so they are copied
  // back by hand. A new field that must survive a rescan has to be added here.
  b->dessinItem = p.dessinItem;
  b->extraDossier = p.extraDossier;
  b->ligneDossier = p.ligneDossier;
  b->nomEntree = p.nomEntree;
  b->revisionBase = p.revisionBase;
  b->nbSauvegardes = p.nbSauvegardes;
  b->aire = p.aire;
  b->liste = liste;
  RemplitListeNavigateur(b, 2, b->triDate);
}
