/*
 * Routes a click in the page view to the popup, dialog or drag that belongs to what lies under it.
 * ClicElementPage finds the page item and switches on its kind, while ClicNomPortee and
 * TourneNomPortee look for a staff name label and need the score in view mode 1. Page settings are
 * read from the document into a local PageSetup under a kind number, and edits are stored under
 * that same number. Printing, staff text and the staff name dialog are reached through the
 * installed RappelsMiseEnPage table. The helpers keep no state between clicks: all they change
 * lives in the document and its staves.
 */
#include "engine/tools/page/ClicsElementsPage.h"

#include <algorithm>

#include "engine/editing/Editing.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/tools/page/ObjetsPages.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/NomsPorteesPage.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/EditionParoles.h"
#include "engine/editing/EntetesPages.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/PagesGrille.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

constexpr int16_t kListeGrilleAccords = 1103;
constexpr int16_t kListeNomPortee = 1113;
// Indexed by choice minus 3, so choice 4 gives 90. The range test 3 to 6 before each use is what
// keeps the index inside the four entries.
constexpr int16_t kAngles[] = {0, 90, 180, -90};  // menu items 3 to 6

// Shifting the unsigned value and then narrowing gives back the sign: 0xFFF60014 unpacks to h =
// -10 and v = 20.
int16_t H(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }
int16_t V(int32_t point) { return static_cast<int16_t>(point & 0xFFFF); }

// The drag sums its offsets in 32 bits, so 40000 becomes 32767 here instead of wrapping to a
// negative offset.
int16_t Borne16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

void Redessine(DocumentPartition* doc) {
  RedessineDocument(doc);
  InvalideZonePartition(doc, 15);
}

// The staff of a staff-bound page item, null when none.
PorteeHandle PorteeItem(PartitionHandle score, const ItemMiseEnPage* it) {
  const LignePorteeMiseEnPage* l = GetLigneItem(it, 0);
  if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) return nullptr;
  return (*score)->staves[l->staff];
}

// The page's setup as the document stores it (kind of the page's setup, else the print setup).
int32_t TypeReglages(const EntreeMiseEnPage* e) {
  return e != nullptr && e->pageSetup != nullptr ? static_cast<int32_t>(e->pageSetup->kind) : 0;
}

// n is the item kind itself, used as a 1-based title number. A positive choice counts as handled,
// even when it has no action here, as with 2.
bool ClicTitre(DocumentPartition* doc, int32_t n) {
  TitreDocument& t = doc->fichier.titles[n - 1];
  const int16_t choix = AskYesNoPopup(0);
  if (choix <= 0) return false;
  if (choix == 1) {
    // The stored record is unpacked for the dialog and packed again only when it is accepted. The
    // spacing value travels in the extra field of StyleTexte.
    StyleTexte style{t.style.font, t.style.face, t.style.size, t.style.red, t.style.green, t.style.blue, t.style.spacing};
    if (ImportTextFileDialog(t.text, &style, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff")) {
      t.style = TextStyleRecord{style.font, static_cast<uint8_t>(style.face), style.size, style.red, style.green,
                                style.blue, style.extra};
      Redessine(doc);
    }
  } else if (choix >= 3 && choix <= 6) {
    t.layout[4] = kAngles[choix - 3];  // the title's rotation
    Redessine(doc);
  }
  return true;
}

void ClicGrilleAccords(DocumentPartition* doc, const EntreeMiseEnPage* e, Rect cadre, int32_t point) {
  const int32_t type = TypeReglages(e);
  PageSetup page{};
  const bool lu = GetPageSetupDocument(doc, type, &page);
  int16_t choix = 1;
  // A double click skips the menu and keeps choice 1, the chord editor.
  if (GetExtraClicks() == 0) {
    // The mark has to be set before the popup runs. Item 3 is the JustifyGroup toggle below, so
    // the menu shows its present state.
    if (lu && page.JustifyGroup != 0) CochePopupSuivant(3);
    choix = PopupListeChaines(kListeGrilleAccords, 0);
  }
  switch (choix) {
    case 1: {
      // The editor opens on the bar of the box under the click.
      const int16_t cellule = CelluleGrillePartitionAt(doc->currentScore, &cadre, Point{V(point), H(point)});
      if (EditeGrilleAccordsInstalle(doc, cellule, false)) Redessine(doc);
      break;
    }
    case 2:
      RappelsMiseEnPageInstalles().imprime(doc);
      break;
    case 3:
      // When the read failed, page still holds zeros, and storing it would wipe the document's
      // setup.
      if (lu) {
        page.JustifyGroup = page.JustifyGroup != 0 ? 0 : 1;
        SetPageSetupDocument(doc, type, &page);
        Redessine(doc);
      }
      break;
    case 4:
      // With notLive at 0 the dialog stores the accepted setup itself, which leaves just the
      // redraw.
      if (lu && DialogueMiseEnPage(doc, &page, 0, 1)) Redessine(doc);
      break;
    case 5: {
      PageSetup grille{};
      if (!GetPageSetupDocument(doc, 3, &grille)) break;
      StyleTexte style{grille.TopPageHeader.MiddleTextStyle.font, grille.TopPageHeader.MiddleTextStyle.face,
                       grille.TopPageHeader.MiddleTextStyle.size, 0, 0, 0, 0};
      if (ImportTextFileDialog("", &style, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff")) {
        EngineActiveDocument(doc, nullptr);
        Redessine(doc);
      }
      break;
    }
    case 6: {
      // The column count belongs to kind 3, whatever the kind of the clicked page. The full setup
      // is loaded first so that its other fields survive the write.
      PageSetup grille{};
      if (!GetPageSetupDocument(doc, 3, &grille)) break;
      int16_t colonnes = grille.NumberOfColumns;
      if (AskShortValue(741, &colonnes)) {
        grille.NumberOfColumns = colonnes;
        SetPageSetupDocument(doc, 3, &grille);
        EngineActiveDocument(doc, nullptr);
        Redessine(doc);
      }
      break;
    }
    default:
      break;
  }
}

// Returns false when the choice is not 1. After that the click counts as handled, even if the
// setup can't be read or the dialog is cancelled.
bool ClicEntete(DocumentPartition* doc, const EntreeMiseEnPage* e, bool haut) {
  if (AskChoiceOrDefault(1) != 1) return false;
  const int32_t type = TypeReglages(e);
  PageSetup page{};
  if (!GetPageSetupDocument(doc, type, &page)) return true;
  // The dialog edits the band inside the local copy, so a cancel leaves the document untouched.
  if (DialogueEnteteBasPage(doc, haut ? &page.TopPageHeader : &page.BottomPageHeader, !haut)) {
    SetPageSetupDocument(doc, type, &page);
    Redessine(doc);
  }
  return true;
}

// The label block a system shows: the short name on later systems when there is one.
bool NomCourt(PorteeHandle staff, const ItemMiseEnPage* system) {
  // A null system, when no label matched the point, falls back to the long name, as does an empty
  // short name.
  return system != nullptr && !system->firstSystem && (*staff)->shortName[0] != 0;
}

// Pointers to the three placement values of one label, so the menu, the drag and the rotation
// handle treat long and short names alike. They point inside the block of a handle and are valid
// only while that block stays in place, so fetch them again with Bloc after calls that may move
// it.
struct BlocNom {
  int16_t* x;
  int16_t* y;
  int16_t* rotation;
};
BlocNom Bloc(PorteeHandle staff, bool court) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  return court ? BlocNom{&f.ShortTitleXOffset, &f.ShortTitleYOffset, &f.ShortTitleRotation}
               : BlocNom{&f.TitleXOffset, &f.TitleYOffset, &f.TitleRotation};
}

// The staff under the label at the point and the system showing it.
bool NomAuPoint(DocumentPartition* doc, int32_t point, PorteeHandle* staff, bool* court, Rect* frame) {
  PartitionHandle score = doc->currentScore;
  int16_t index = -1, item = -1;
  bool option = false;
  if (!TrouveNomPorteeAuPoint(doc, point, &index, &item, &option, frame)) return false;
  if (index < 0 || index >= (*score)->staffCount || (*score)->staves[index] == nullptr) return false;
  *staff = (*score)->staves[index];
  // The system of that item number on a shown page whose label of the staff holds the point.
  const ItemMiseEnPage* system = nullptr;
  // The hit test gives an item number without its page, and several pages can use the same number,
  // hence the search by point.
  for (int32_t p = 0; p < NbEntreesTablePages(score) && system == nullptr; ++p) {
    const ItemMiseEnPage* it = GetEntreeMiseEnPage(score, p)->shown ? GetItemPage(score, p, item) : nullptr;
    if (it == nullptr || it->kind != ItemSysteme) continue;
    for (int32_t l = 0; l < NbLignesItem(it); ++l) {
      const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
      const Rect& r = ligne->nameArea;
      // The right and bottom edges are excluded: an area from 10 to 50 holds h = 49 but not h =
      // 50.
      if (ligne->staff == index && H(point) >= r.left && H(point) < r.right && V(point) >= r.top && V(point) < r.bottom)
        system = it;
    }
  }
  *court = NomCourt(*staff, system);
  return true;
}

// Frames every label of the staff on the shown pages.
void EncadreNoms(DocumentPartition* doc, PorteeHandle staff) {
  PartitionHandle score = doc->currentScore;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    if (!GetEntreeMiseEnPage(score, p)->shown) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
        // An area emptied by OublieZonesNom has no width and gets no frame until a redraw has
        // placed it again.
        if (ligne->staff == (*staff)->index && ligne->nameArea.right > ligne->nameArea.left)
          AfficheCadreSelection(doc, &ligne->nameArea, 0);
      }
    }
  }
}

// The staff's name areas are placed again at the next drawing, with its moved offsets.
void OublieZonesNom(PartitionHandle score, PorteeHandle staff) {
  // Hidden pages are covered too, so none keeps an area computed from the old offsets.
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l)
        if (LignePorteeMiseEnPage* ligne = GetLigneItem(it, l); ligne->staff == (*staff)->index) ligne->nameArea = Rect{};
    }
}

// Moves the label by writing its offsets into the staff during the drag. The undo step comes
// before the first change, so that undo finds the starting offsets.
void GlisseNom(DocumentPartition* doc, int32_t point, PorteeHandle staff, bool court) {
  EngineRememberUndoStep(doc, 0x200, 101, 1);
  MarquePorteeModifiee(staff);
  BlocNom b = Bloc(staff, court);
  // Each position is computed from these start values and the click point, not from the previous
  // position, so rounding in ScreenToDoc can't add up over a long drag.
  const int16_t x0 = *b.x, y0 = *b.y;
  ReglagesFichierPortee& f = (*staff)->fichier;
  // Both styles are saved whole, because the long and the short name are both recoloured for the
  // drag and put back after it.
  const TextStyleRecord nom = f.titleStyle, nomCourt = f.shortTitleStyle;
  RGBColor rose{};
  GetPaletteColor(235, &rose);
  for (TextStyleRecord* s : {&f.titleStyle, &f.shortTitleStyle}) {
    s->red = rose.red;
    s->green = rose.green;
    s->blue = rose.blue;
  }
  RedessinePartition(doc, 1);
  Point m{};
  while (StillDownWait(&m)) {
    // Polling stays off while offsets, areas and frames are brought in line, and comes back on
    // before the next wait.
    SetEventPolling(false);
    b = Bloc(staff, court);
    *b.x = Borne16(x0 + ScreenToDoc(m.h - H(point)));
    *b.y = Borne16(y0 + ScreenToDoc(m.v - V(point)));
    // The order matters: clear the old areas, let the redraw place new ones from the moved
    // offsets, then frame those.
    OublieZonesNom(doc->currentScore, staff);
    RedessinePartition(doc, 1);
    EncadreNoms(doc, staff);
    SetEventPolling(true);
  }
  TrackUntilRelease();
  (*staff)->fichier.titleStyle = nom;
  (*staff)->fichier.shortTitleStyle = nomCourt;
  // A last pass after the release shows the labels in their own colours, without the drag frames.
  OublieZonesNom(doc->currentScore, staff);
  RedessinePartition(doc, 1);
}

}  // namespace

// Least form: graphic objects are never locked (the document has no lock flag yet), so a click on
//   one always goes to the graphic-object handling; the title text editor is the text-style dialog,
//   which edits the title's style only.
bool ClicElementPage(DocumentPartition* doc, int32_t point) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  int16_t page = -1, index = -1;
  if (!TrouveItemAuPoint(doc, point, &page, &index)) return false;
  const ItemMiseEnPage* it = GetItemPage(score, page, index);
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
  // Kinds numbered above ItemGrillePortee are turned away here, so a new clickable kind needs a
  // suitable number as well as a case.
  if (it == nullptr || it->kind > ItemGrillePortee) return false;
  switch (it->kind) {
    case ItemTitre:
    case ItemCompositeur:
    case ItemRemarques:
      // The enum value serves as title number, so these three kinds must stay in step with the
      // order of the titles array.
      return ClicTitre(doc, static_cast<int32_t>(it->kind));
    case ItemPageParoles:
      if (AskChoiceOrDefault(1) == 1) {
        PorteeHandle staff = PorteeItem(score, it);
        if (staff != nullptr && EditeParolesPortee(staff, 1, 0)) {
          ReconstruitLigneParoles(staff, 1);
          LibereParolesPortee(staff);
          Redessine(doc);
        }
      }
      return false;
    case ItemGrilleAccords:
      ClicGrilleAccords(doc, e, it->displayFrame, point);
      return true;
    case ItemBandeHaut:
    case ItemBandeBas:
      return ClicEntete(doc, e, it->kind == ItemBandeHaut);
    case ItemObjetGraphique:
      ClicObjetGraphique(doc, 0, it, Point{V(point), H(point)});
      return true;
    case ItemPageDiagrammes:
      if (AskChoiceOrDefault(1) == 1) {
        PorteeHandle staff = PorteeItem(score, it);
        if (staff != nullptr && DialogueInstrumentPortee(staff)) Redessine(doc);
      }
      return false;
    case ItemGrillePortee:
      if (AskChoiceOrDefault(1) == 1) {
        PorteeHandle staff = PorteeItem(score, it);
        if (staff != nullptr && RappelsMiseEnPageInstalles().editeTextePortee(doc, staff)) Redessine(doc);
      }
      return false;
    default:
      return false;
  }
}

bool ClicNomPortee(DocumentPartition* doc, int32_t point) {
  if (doc == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore)) return false;
  PorteeHandle staff = nullptr;
  bool court = false;
  Rect cadre{};
  if (!NomAuPoint(doc, point, &staff, &court, &cadre)) return false;
  // Audio staves get no list number. A negative result still returns true because a label was hit,
  // 0 starts the drag, and higher values are menu choices.
  const int16_t choix = AskYesNoPopup((*staff)->kind == TypePorteeAudio ? 0 : kListeNomPortee);
  if (choix < 0) return true;
  if (choix == 0) {
    GlisseNom(doc, point, staff, court);
  } else if (choix == 1) {
    // The dialog gets the head staff of the group, so the labels of all its members lead to the
    // same one.
    RappelsMiseEnPageInstalles().dialogueNomPortee(doc, GetTeteGroupePortee(staff));
  } else if (choix == 8) {
    if (InstrumentDialog(doc, staff, 1, 1, nullptr)) {
      MarquePorteeModifiee(staff);
      EngineActiveDocument(doc, nullptr);
    }
  } else if (choix == 9) {
    if (EditeReglagesPortee(doc, staff) != 0) {
      MarquePorteeModifiee(staff);
      MetEnPageDocument(doc, true, false);
    }
  } else {
    // Recorded before the angle is written, so undo brings the old one back. Choice 4, for
    // example, sets 90 on the long or short name, whichever was clicked.
    EngineRememberUndoStep(doc, 0x200, 101, 1);
    if (choix >= 3 && choix <= 6) *Bloc(staff, court).rotation = kAngles[choix - 3];
    MetEnPageDocument(doc, true, false);
    InvalideZonePartition(doc, 1);
    MarquePorteeModifiee(staff);
  }
  EngineActiveDocument(doc, nullptr);
  return true;
}

void TourneNomPortee(DocumentPartition* doc, int32_t point) {
  if (doc == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore)) return;
  PorteeHandle staff = nullptr;
  bool court = false;
  Rect cadre{};
  if (!NomAuPoint(doc, point, &staff, &court, &cadre)) return;
  EngineRememberUndoStep(doc, 0x200, 101, 1);
  // The handle turns a local copy of the angle. Bloc is called again afterwards rather than
  // holding a pointer into the staff across the drag.
  int16_t angle = *Bloc(staff, court).rotation;
  if (DeplacePoignee(doc, &cadre, &angle, nullptr, nullptr, 360)) {
    *Bloc(staff, court).rotation = angle;
    MarquePorteeModifiee(staff);
    InvalideZonePartition(doc, 1);
  }
}
