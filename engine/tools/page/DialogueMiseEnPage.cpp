/*
 * Runs the modal page setup dialog and holds the callback table through which page tools reach
 * other modules. DialogueMiseEnPage arranges and fills the items from a PageSetup, loops on item
 * hits, and reads the items back on Apply and on OK. The score, the staff list and the chosen
 * orientation sit in gMiseEnPage, where the drawing callbacks find them, so one such dialog can be
 * open at a time. Edits in the staff list change the score at once, which is why a duplicate of
 * its content is taken first and moved back on Cancel. The setup's kind decides what is shown,
 * filled and read, and these three steps must agree on it.
 */
#include "engine/tools/page/DialogueMiseEnPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Vues.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"

namespace {

enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kPremiereMesure = 3,
  kDerniereMesure = 4,
  kEchelle = 5,
  kPagesReservees = 6,
  kJustifieSystemes = 12,
  kDistanceSystemes = 15,
  kAjouteParoles = 20,
  kSilencesMultiples = 24,
  kMesuresRepetees = 25,
  kNbSilencesMultiples = 27,
  kSupprimePorteesVides = 28,
  kPorteesVidesPremier = 29,
  kPiedPage = 32,
  kEntetePage = 33,
  kMargeGauche = 34,
  kMargeDroite = 35,
  kMargeHaut = 36,
  kMargeBas = 37,
  kUnite = 39,
  kListePortees = 40,
  kFormatPage = 41,
  kRetraitPremier = 42,
  kInverseMarges = 43,
  kAppliquer = 44,
  kOrientation = 45,
};

constexpr int16_t kListeOrientations = 1121;
constexpr uint32_t kMasqueContenu = ContenuToutSansInstruments;  // every part but bits 3 and 18

// The option check boxes of kinds 0 and 1 and the byte each one holds.
struct CaseOption {
  int16_t item;
  uint8_t PageSetup::*champ;
};
// Serves both directions: RemplitDialogue ticks the boxes from these bytes and
// LitDialogueMiseEnPage writes them back. A new row also needs its item number in EstCaseACocher,
// or clicks on the box would not toggle it.
constexpr CaseOption kCases[] = {
    {7, &PageSetup::InfosOnFirstPage},
    {8, &PageSetup::RepeatClef},
    {9, &PageSetup::JumpAndTargetOnAllStaves},
    {10, &PageSetup::JustifyBars},
    {11, &PageSetup::DontCutStaffGroup},
    {13, &PageSetup::JustifyGroupButNotLastPage},
    {16, &PageSetup::PrintRuler},
    {17, &PageSetup::PrintChordGrid},
    {18, &PageSetup::PrintRythmsMatrix},
    {19, &PageSetup::PrintAccompanimentsMatrix},
    {20, &PageSetup::AddLyrics},
    {21, &PageSetup::AddChordDiagrams},
    {22, &PageSetup::AddStavesChordGrid},
    {23, &PageSetup::AddChordGrid},
    {28, &PageSetup::RemoveEmptyStaves},
    {29, &PageSetup::EmptyStavesOnFirstGroup},
    {30, &PageSetup::RemoveEmptyGroups},
    {31, &PageSetup::ClefOnPreviousLine},
    {38, &PageSetup::JustifyLastSystem},
};

// Wider than kCases: items 12, 24, 25 and 43 toggle the same way but are filled and read by lines
// of their own.
bool EstCaseACocher(int16_t item) {
  return (item >= 7 && item <= 13) || (item >= 16 && item <= 25) || (item >= 28 && item <= 31) || item == 38 ||
         item == kInverseMarges;
}

// Module state while the dialog is open.
struct EtatMiseEnPage {
  int16_t orientation = 0;  // index into list 1121
  PartitionHandle score = nullptr;
  DocumentPartition* doc = nullptr;
  ListHandle liste = nullptr;
};
EtatMiseEnPage gMiseEnPage;

// Entries that do nothing, so callers need no null test before a real table is installed. Those
// returning a bool answer false, which callers take as nothing done.
const RappelsMiseEnPage kDefauts = {
    .formatPage = [](DocumentPartition*, uint8_t) { return false; },
    .ouvrePaletteModePage = [](const Rect*) { return false; },
    .fermePaletteModePage = [] {},
    .majPaletteModePage = [] {},
    .redessineVues = [](DocumentPartition*) {},
    .titreVue = [](DocumentPartition*) {},
    .imprime = [](DocumentPartition*) {},
    .editeTextePortee = [](DocumentPartition*, PorteeHandle) { return false; },
    .dialogueNomPortee = [](DocumentPartition*, PorteeHandle) {},
};
// Stays across resets: installed once by the shell.
RappelsMiseEnPage gRappels = kDefauts;

// The list is disposed before the state is overwritten, since the state holds the handle to it.
[[maybe_unused]] const bool kMiseEnPageReset = RegisterStateReset(StateLayer::kEngine, [] {
  DisposeListe(&gMiseEnPage.liste);
  gMiseEnPage = EtatMiseEnPage{};
});

int16_t NbPortees(PartitionHandle score) { return score != nullptr ? (*score)->staffCount : 0; }

// Decides which staves have a row. Filling the list and turning rows into staves must both use
// this test, or a click would act on the wrong staff.
bool EstListee(PorteeHandle staff) {
  return staff != nullptr && (*staff)->kind != TypePorteeTempo && (*staff)->sourceIndex == -1;
}

// The staff index of listed row n, -1 when none.
int16_t IndexDeLigne(PartitionHandle score, int16_t row) {
  // Counts listed staves until the row is reached: if staff 1 of 0 to 3 is a tempo staff, row 1
  // gives index 2.
  if (row < 0) return -1;
  for (int16_t i = 0, n = 0; i < NbPortees(score); ++i) {
    if (!EstListee((*score)->staves[i])) continue;
    if (n++ == row) return i;
  }
  return -1;
}

void TexteLigne(PorteeHandle staff, char* out, size_t size) {
  const char* nom = StyledTextPlainPart(GetNomPortee(staff));
  if (nom == nullptr || nom[0] == 0) nom = "<...>";
  // At most 255 bytes are copied, which with the terminator fits the 256-byte buffers of the
  // callers.
  std::snprintf(out, size, "%.255s", nom);
}

void RemplitListe() {
  ListHandle l = gMiseEnPage.liste;
  PartitionHandle score = gMiseEnPage.score;
  if (l == nullptr) return;
  LSetDrawingMode(false, l);
  // A count of 0 makes the List Manager delete all rows. Drawing is off during the refill, so the
  // half-filled list is not shown.
  if ((*l)->dataBounds.bottom > 0) LDelRow(0, 0, l);
  if (score != nullptr) {
    char texte[256];
    for (int16_t i = 0; i < NbPortees(score); ++i) {
      PorteeHandle staff = (*score)->staves[i];
      if (!EstListee(staff)) continue;
      TexteLigne(staff, texte, sizeof texte);
      AjouteListeLigne(l, texte);
    }
  }
  LSetDrawingMode(true, l);
}

// A row: the shown or hidden picture, the name, and the group line of a grouped staff.
void DessineLignePortee(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                        ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr) return;
  DessineCelluleListe(list, cell, selected);
  PartitionHandle score = gMiseEnPage.score;
  // The row is the low half of the packed cell. A row without a staff gets its background and
  // nothing else.
  const int16_t index = IndexDeLigne(score, static_cast<int16_t>(cell & 0xFFFF));
  if (index < 0) return;
  PorteeHandle staff = (*score)->staves[index];
  // The icon covers pixels 2 to 15, the group line stands at 18 and the name starts at 20.
  // ClicListePortees takes the strip up to 19 as the icon, so these numbers change together.
  Rect icone{rect->top, static_cast<int16_t>(rect->left + 2), static_cast<int16_t>(rect->top + 10),
             static_cast<int16_t>(rect->left + 15)};
  DessinePicture(&icone, IsPorteeVisibleDansVue(score, staff) ? 94 : 122, true);
  char texte[256];
  TexteLigne(staff, texte, sizeof texte);
  Rect r = *rect;
  r.left = static_cast<int16_t>(r.left + 20);
  ForeColor(kBlackColor);
  DessineTexteCoupe(texte, &r);
  if ((*staff)->groupRole != RoleGroupeAucun) {
    PaletteForeColor(205);
    const int16_t x = static_cast<int16_t>(rect->left + 18);
    MoveTo(x, rect->top);
    // A staff joined to the next one draws its line over the full 12-pixel row, so that it meets
    // the line below; the last of a group stops at 8.
    LineTo(x, static_cast<int16_t>(rect->top + ((*staff)->joinToNext != 0 ? 12 : 8)));
    ForeColor(kBlackColor);
  }
}

void DessineOrientation(DialogPtr d, int16_t item) {
  char texte[256];  // the list's buffer is shared with the drawing's own texts
  std::snprintf(texte, sizeof texte, "%s", GetChaineListe(kListeOrientations, static_cast<int16_t>(gMiseEnPage.orientation + 1)));
  DessineItemTheme(d, item, texte);
}

void DessineListe(DialogPtr d, int16_t) { DessineListe(d, gMiseEnPage.liste); }

// Kind arrangement: hidden sections move the rest up and the window shrinks to its items.
void DisposeSelonType(DialogPtr d, uint32_t kind) {
  // Kinds 0 and 1 keep all sections. Kind 2 loses the options and item 12, kind 3 the options and
  // the staff list, and from 4 on the bar numbers go as well.
  const bool item12 = kind == 0 || kind == 1 || kind == 3;
  const bool options = kind == 0 || kind == 1;
  const bool liste = kind <= 2;
  if (!item12) MontreItem(d, kJustifieSystemes, false);
  if (!options) {
    // Covers items 6 to 57, so the margin items moved again below rise by 260 in all, 140 and then
    // 120. OK and Cancel lie outside the range and move once.
    DecaleItemsPlage(d, 0, -140, 6, 57);
    static const int16_t kCachees[] = {7,  20, 21, 23, 22, 16, 17, 18, 19, 11, 10, 38, 9,  8,  28, 29, 13, 30, 24,
                                       25, 26, 27, 14, 15, 31, 43, 56, 57, 6,  5,  54, 55, 41, 39, 42};
    for (int16_t item : kCachees) MontreItem(d, item, false);
    static const int16_t kMarges[] = {32, 33, 48, 49, 50, 51, 34, 35, 36, 37};
    for (int16_t item : {kOK, kAnnuler}) DecaleItem(d, item, -180, static_cast<int16_t>(liste ? -120 : -300));
    for (int16_t item : kMarges) DecaleItem(d, item, static_cast<int16_t>(liste ? 0 : -140), -120);
    if (!liste)
      for (int16_t item : {int16_t{kListePortees}, int16_t{52}, int16_t{53}}) MontreItem(d, item, false);
  }
  if (kind >= 4)
    for (int16_t item : {int16_t{kPremiereMesure}, int16_t{kDerniereMesure}, int16_t{kJustifieSystemes}, int16_t{46},
                         int16_t{47}})
      MontreItem(d, item, false);
  // The height follows the OK button, so this has to come after the button was moved. The width
  // stays as it is.
  Rect ok;
  GetItemRect(d, kOK, &ok);
  const Rect& port = d->window.port.portRect;
  SizeWindow(&d->window, static_cast<int16_t>(port.right - port.left), static_cast<int16_t>(ok.bottom + 8), true);
}

int16_t CompteParoles(PartitionHandle score) {
  int16_t n = 0;
  for (int16_t i = 0; i < NbPortees(score); ++i)
    if (PorteeHandle s = (*score)->staves[i]; s != nullptr && (*s)->lyricsFlag != 0) ++n;
  return n;
}

void RemplitDialogue(DialogPtr d, const PageSetup* s, bool live) {
  const uint32_t kind = s->kind;
  if (kind <= 1) {
    for (const CaseOption& c : kCases) SetValItem(d, c.item, s->*c.champ != 0);
    // Two flags of one byte feed two boxes, which kCases can't express with its one byte per box.
    SetValItem(d, kSilencesMultiples, (s->multiRest & MultiRestBar) != 0);
    SetValItem(d, kMesuresRepetees, (s->multiRest & MultiRepeatBar) != 0);
    // Without a score, or with no staff that has lyrics, the box to add lyrics is disabled.
    if (gMiseEnPage.score == nullptr || CompteParoles(gMiseEnPage.score) == 0) ActiveItem(d, kAjouteParoles, 0);
    SetValTexteItem(d, kNbSilencesMultiples, s->NumberOfMultiRestBar);
    SetLongueurItem(d, kDistanceSystemes, s->DistanceBetweenGroup);
    // The factor is shown as a rounded percentage, 0.75 as 75, and held between 10 and 400, the
    // limits LitDialogueMiseEnPage applies on the way back.
    int32_t pourcent = static_cast<int32_t>(s->Scale * 100.0f + 0.5f);
    if (s->Scale < 0.1f) pourcent = 10;
    SetValTexteItem(d, kEchelle, static_cast<int16_t>(std::min<int32_t>(pourcent, 400)));
    SetValItem(d, kInverseMarges, s->SwapLeftRightMargin != 0);
    SetValTexteItem(d, kPagesReservees, s->ReservedPages);
    DefAfficheItemClic(d, kOrientation, DessineOrientation, nullptr);
  }
  SetValItem(d, kJustifieSystemes, s->JustifyGroup != 0);
  // Apply remains for kind 0 on a live document and is hidden in the other cases.
  if (kind != 0 || !live) MontreItem(d, kAppliquer, false);
  if (kind >= 4) {
    // Both fields are hidden for these kinds but are still read back, which stores the range 1 to
    // 9999.
    SetValTexteItem(d, kPremiereMesure, 1);
    SetValTexteItem(d, kDerniereMesure, 9999);
  } else {
    SetValTexteItem(d, kPremiereMesure, s->FirstBar > 0 ? s->FirstBar : 1);
    SelectTexteItem(d, kPremiereMesure);
    SetValTexteItem(d, kDerniereMesure, s->LastBar > 0 ? s->LastBar : 9999);
    if (live && kind != 3) {
      gMiseEnPage.liste = CreeListeItem(d, kListePortees, DessineListe, DessineLignePortee, nullptr, nullptr, nullptr);
      if (gMiseEnPage.liste != nullptr) {
        Rect r;
        GetItemRect(d, kListePortees, &r);
        // The 12-pixel height is the one the group lines in DessineLignePortee count on.
        LCellSize(Point{12, static_cast<int16_t>(r.right - r.left - 16)}, gMiseEnPage.liste);
      }
      RemplitListe();
    }
  }
  SetLongueurItem(d, kMargeGauche, s->LeftMargin);
  SetLongueurItem(d, kMargeDroite, s->RightMargin);
  SetLongueurItem(d, kMargeHaut, s->TopMargin);
  SetLongueurItem(d, kMargeBas, s->BottomMargin);
  SetLongueurItem(d, kRetraitPremier, s->FirstGroupOffset);
  SetTexteItemUTF(d, kUnite, GetChaineMessage(IsCm() ? 262 : 263));
  // Item 29 has a meaning only while item 28 is ticked. This comes after the boxes are filled, and
  // the dialog loop repeats it when item 28 is toggled.
  ActiveItem(d, kPorteesVidesPremier, GetValItem(d, kSupprimePorteesVides) == 1 ? 1 : 0);
}

// The staff moved from row source to the drop row, a whole joined group at a time.
void DeplaceLigne(int16_t source, int16_t dest, bool above) {
  PartitionHandle score = gMiseEnPage.score;
  // Turns the drop position into the row the staff will have once taken out of its old place.
  // Source 1 dropped below row 3 gives 4, then 3, because the rows after the source move up by
  // one.
  if (!above) ++dest;
  if (dest > source) --dest;
  int16_t de = IndexDeLigne(score, source);
  int16_t vers = IndexDeLigne(score, dest);
  if (vers < 0) vers = IndexDeLigne(score, static_cast<int16_t>(NbLignesListe(gMiseEnPage.liste) - 1));
  if (de < 0 || vers < 0 || de == vers) return;
  // The move covers whole groups: it starts at the head of the source's group and aims at the last
  // staff of the target's, so no group is split.
  de = GetIndexTeteGroupe(score, de);
  vers = GetIndexFinGroupe(score, vers);
  const bool bas = vers > de;
  // Moving down, the next member slides into index de, so both indexes stay: A B C D E with A and
  // B going to 4 becomes B C D E A, then C D E A B. Moving up, the next member is one place
  // further and lands one place further, so both rise. garde ends the loop after as many passes as
  // there are staves.
  for (int16_t garde = 0; garde < NbPortees(score) && de >= 0 && de < NbPortees(score); ++garde) {
    PorteeHandle staff = (*score)->staves[de];
    if (staff == nullptr) break;
    const bool suite = (*staff)->joinToNext != 0;
    DeplacePortee(score, staff, vers);
    if (!suite) break;
    if (!bas) {
      ++de;
      ++vers;
    }
  }
  RemplitListe();
}

void ClicListePortees(DialogPtr d, DocumentPartition* doc) {
  ListHandle l = gMiseEnPage.liste;
  PartitionHandle score = gMiseEnPage.score;
  if (l == nullptr || score == nullptr) return;
  Point ou{};
  GetMouse(&ou);
  Rect r;
  GetItemRect(d, kListePortees, &r);
  const Rect vue = (*l)->viewRect;
  // A press that does not turn out to be a click drags the row. Presses beyond the view's right
  // edge, where the scroll bar sits, are left to ClicListe.
  if (ou.h < vue.right && !WaitClickOrDoubleClick()) {
    int16_t source = -1, dest = -1;
    bool above = false;
    if (GlisseLigneListe(l, ou, &source, &dest, &above, nullptr, 0)) DeplaceLigne(source, dest, above);
  } else if (ou.h > vue.left + 19) {
    ClicListe(l, kListePortees, false, ou);
    if (GetExtraClicks() != 0) {
      const int16_t row = GetListeSelection(l);
      const int16_t index = IndexDeLigne(score, row);
      if (index >= 0) {
        PorteeHandle staff = (*score)->staves[index];
        if (EditeReglagesPortee(doc, staff) != 0) MetEnPageDocument(doc, true, false);
        // The row is written again after the settings dialog, since the staff's name may have
        // changed there.
        char texte[256];
        TexteLigne(staff, texte, sizeof texte);
        SetListeLigneTexte(l, row, texte);
      }
    }
  } else {
    uint32_t cell = 0;
    if (TrouveCelluleListe(l, ou, &cell)) {
      const int16_t index = IndexDeLigne(score, static_cast<int16_t>(cell & 0xFFFF));
      if (index >= 0) {
        PorteeHandle staff = (*score)->staves[index];
        // The state wanted is the opposite of the clicked staff's. With Shift all listed staves
        // take it, so a mixed list becomes uniform; otherwise the staff's group does.
        const int16_t montre = IsPorteeVisibleDansVue(score, staff) ? 0 : 1;
        if (IsShiftDown()) {
          for (int16_t i = 0; i < NbPortees(score); ++i)
            if (EstListee((*score)->staves[i])) SetPorteeAffichee((*score)->staves[i], montre);
        } else {
          SetGroupePorteesAffiche(staff, montre);
        }
      }
    }
    DessineListe(d, l);
  }
  EngineActiveDocument(doc, nullptr);
}

// Used by Apply and by Cancel after Apply, so the palette and the views follow the document both
// ways.
void RedessineApplique(DocumentPartition* doc) {
  RedessineDocument(doc);
  ResetDocFlag(doc);
  gRappels.majPaletteModePage();
  gRappels.redessineVues(doc);
}

void ChoisitOrientation(DialogPtr d) {
  // Menu items count from 1 and orientations from 0, hence the shift both ways. A result of 0 or
  // less keeps the present orientation, and the setup itself changes when the dialog is read.
  CochePopupSuivant(static_cast<int16_t>(gMiseEnPage.orientation + 1));
  const int16_t choix = PopupListeChaines(kListeOrientations, 0);
  if (choix > 0) {
    gMiseEnPage.orientation = static_cast<int16_t>(choix - 1);
    DessineItemDialogue(d, kOrientation);
  }
}

}  // namespace

void InstalleRappelsMiseEnPage(const RappelsMiseEnPage& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
const RappelsMiseEnPage& RappelsMiseEnPageInstalles() { return gRappels; }
TableHooks TableRappelsMiseEnPage() { return {"RappelsMiseEnPage", &gRappels, &kDefauts, sizeof(RappelsMiseEnPage)}; }

// Counterpart of RemplitDialogue. For kinds above 1 the options, scale and system distance keep
// their values, while ReservedPages is set to 0. The orientation comes from gMiseEnPage, so call
// this before that state is cleared.
void LitDialogueMiseEnPage(DialogPtr d, PageSetup* s, bool* changed) {
  if (d == nullptr || s == nullptr) return;
  const uint32_t kind = s->kind;
  if (kind <= 1) {
    for (const CaseOption& c : kCases) s->*c.champ = GetValItem(d, c.item) == 1 ? 1 : 0;
    s->multiRest = static_cast<uint8_t>((GetValItem(d, kSilencesMultiples) == 1 ? MultiRestBar : 0) |
                                        (GetValItem(d, kMesuresRepetees) == 1 ? MultiRepeatBar : 0));
  }
  s->JustifyGroup = GetValItem(d, kJustifieSystemes) == 1 ? 1 : 0;
  if (kind <= 1) s->NumberOfMultiRestBar = std::max<int16_t>(GetValTexteItem(d, kNbSilencesMultiples), 2);
  int16_t premiere = GetValTexteItem(d, kPremiereMesure), derniere = GetValTexteItem(d, kDerniereMesure);
  // Bars typed in reverse are swapped, then raised to at least 1: 12 and 5 give 5 to 12, and -3
  // and 0 give 1 to 1.
  if (derniere < premiere) std::swap(premiere, derniere);
  if (premiere <= 0) premiere = 1;
  if (derniere < premiere) derniere = premiere;
  s->FirstBar = premiere;
  s->LastBar = derniere;
  if (kind <= 1) {
    // An entry of 5 becomes 0.1 and one of 900 becomes 4.0. changed may be null when the caller
    // has no use for it.
    float echelle = std::clamp(static_cast<float>(GetValTexteItem(d, kEchelle)) / 100.0f, 0.1f, 4.0f);
    if (echelle != s->Scale) {
      s->Scale = echelle;
      if (changed != nullptr) *changed = true;
    }
    s->DistanceBetweenGroup = GetLongueurItem(d, kDistanceSystemes);
  }
  s->LeftMargin = GetLongueurItem(d, kMargeGauche);
  s->RightMargin = GetLongueurItem(d, kMargeDroite);
  s->TopMargin = GetLongueurItem(d, kMargeHaut);
  s->BottomMargin = GetLongueurItem(d, kMargeBas);
  s->FirstGroupOffset = GetLongueurItem(d, kRetraitPremier);
  if (kind <= 1) {
    s->SwapLeftRightMargin = GetValItem(d, kInverseMarges) == 1 ? 1 : 0;
    s->ReservedPages = std::clamp<int16_t>(GetValTexteItem(d, kPagesReservees), 0, 99);
  } else {
    s->ReservedPages = 0;
  }
  s->PaperOrientation = gMiseEnPage.orientation;
}

bool DialogueMiseEnPage(DocumentPartition* doc, PageSetup* setup, int16_t notLive, int16_t offerPageFormat) {
  if (setup == nullptr) return false;
  // A document without a current score is treated as no document: the setup can still be edited,
  // but there is no staff list, undo step or store.
  if (doc != nullptr && doc->currentScore == nullptr) doc = nullptr;
  const bool vivant = doc != nullptr && notLive == 0;
  const PageSetup copie = *setup;  // Cancel after Apply puts every byte back
  // Taken before the dialog can change the score, and owned by this function: each way out passes
  // it to LiberePartition.
  PartitionHandle doublon = doc != nullptr ? DupliquePartition(doc->currentScore, kMasqueContenu) : nullptr;
  DialogPtr d = OuvreDialog(kDialogueMiseEnPage);
  if (d == nullptr) {
    LiberePartition(doublon);
    return false;
  }
  char titre[256];
  std::snprintf(titre, sizeof titre, "%s", d->window.title);
  if (doc != nullptr) {
    TitreAvecNomVue(titre, sizeof titre, doc, 2);
    SetWTitleUTF8(&d->window, titre);
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // Disposes a list that may remain from before, then starts from blank state. The score must be
  // in place before RemplitDialogue, which lists its staves and counts its lyrics.
  DisposeListe(&gMiseEnPage.liste);
  gMiseEnPage = EtatMiseEnPage{};
  gMiseEnPage.doc = doc;
  if (doc != nullptr) {
    gMiseEnPage.score = doc->currentScore;
    EngineRememberUndoStep(doc, 0x2200, 135, 1);
    gRappels.titreVue(doc);
  }
  if (doc == nullptr || offerPageFormat == 0) MontreItem(d, kFormatPage, false);
  const int32_t orientation = setup->PaperOrientation;  // packed: read by value
  // Held to 0 to 2, so DessineOrientation asks for strings 1 to 3 even if the stored value is out
  // of range.
  gMiseEnPage.orientation = static_cast<int16_t>(std::clamp<int32_t>(orientation, 0, 2));
  // Arranging comes first, because RemplitDialogue builds the staff list on an item whose position
  // must be final by then.
  DisposeSelonType(d, setup->kind);
  RemplitDialogue(d, setup, vivant);

  bool change = false, applique = false, paletteOuverte = false;
  int16_t item = 0;
  for (;;) {
    SetCursorById(40);
    item = DialogueModal(d);
    // A result of 0 or less leaves the loop and is then handled like Cancel.
    if (item == kOK || item == kAnnuler || item <= 0) break;
    if (EstCaseACocher(item)) {
      InverseValItem(d, item);
      change = true;
      if (item == kSupprimePorteesVides)
        ActiveItem(d, kPorteesVidesPremier, GetValItem(d, kSupprimePorteesVides) == 1 ? 1 : 0);
      continue;
    }
    switch (item) {
      case kPremiereMesure:
      case kDerniereMesure:
        change = true;
        break;
      case kPiedPage:
        change = true;
        // The header and footer dialogs edit setup directly; Apply or OK carries the result to the
        // document.
        DialogueEnteteBasPage(doc, &setup->BottomPageHeader, true);
        break;
      case kEntetePage:
        change = true;
        DialogueEnteteBasPage(doc, &setup->TopPageHeader, false);
        break;
      case kListePortees:
        if (doc != nullptr) ClicListePortees(d, doc);
        break;
      case kFormatPage:
        gRappels.formatPage(doc, 1);
        break;
      case kAppliquer: {
        if (!vivant) break;
        Rect bande = d->window.port.portRect;
        // The palette is offered a strip 64 pixels high just under the dialog. It is asked for at
        // each Apply until it opens, and paletteOuverte records that it must be closed at the end.
        bande.top = bande.bottom;
        bande.bottom = static_cast<int16_t>(bande.bottom + 64);
        if (!paletteOuverte) paletteOuverte = gRappels.ouvrePaletteModePage(&bande);
        if (!IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
        // Read the items, store the setup, then redraw: the redraw works from the document, so it
        // has to find the new values there.
        LitDialogueMiseEnPage(d, setup, &change);
        SetPageSetupDocument(doc, static_cast<int32_t>(setup->kind), setup);
        RedessineApplique(doc);
        applique = true;
        break;
      }
      case kOrientation:
        ChoisitOrientation(d);
        break;
      default:
        break;
    }
  }

  const bool ok = item == kOK;
  if (ok) {
    // The list edits are already in the score, so accepting them just means dropping the
    // duplicate.
    LiberePartition(doublon);
    LitDialogueMiseEnPage(d, setup, &change);
    // When not live, nothing is stored here and the caller finds the accepted values in setup.
    if (vivant) {
      SetPageSetupDocument(doc, static_cast<int32_t>(setup->kind), setup);
      InvalideZonePartition(doc, 15);
      SetVueMode(doc->currentScore, GetVueMode(doc->currentScore));
      SauveVue(doc, doc->currentView);
      RedessineDocument(doc);
      if (change) EngineActiveDocument(doc, nullptr);
    }
  } else {
    PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
    if (score != nullptr && doublon != nullptr) {
      // Updates are blocked while the score is emptied and refilled, since drawing in between
      // would meet missing content. The mask must be the one used for the duplicate, or parts
      // would be freed and not put back.
      DebutBlocageMaj(score);
      LibereContenuPartition(score, kMasqueContenu);
      TransfereContenuPartition(doublon, score, kMasqueContenu);
      MajPartitionCourante(doc->window);
      FinBlocageMaj(score);
    }
    LiberePartition(doublon);
    // Without Apply the document's stored setup was not written, so there is nothing to undo in
    // it.
    if (applique) {
      std::memcpy(static_cast<void*>(setup), &copie, sizeof copie);
      if (vivant) SetPageSetupDocument(doc, static_cast<int32_t>(setup->kind), setup);
      RedessineApplique(doc);
    }
  }
  // The list goes before the dialog it belongs to, and the state is cleared so that it keeps no
  // pointer to the score.
  DisposeListe(&gMiseEnPage.liste);
  gMiseEnPage = EtatMiseEnPage{};
  FermeDialog(d);
  if (paletteOuverte) gRappels.fermePaletteModePage();
  return ok;
}

bool DialogueMiseEnPageDocument(DocumentPartition* doc, int32_t kind) {
  PageSetup setup{};
  if (!GetPageSetupDocument(doc, kind, &setup)) return false;
  // The dialog works on the local copy and stores it in the document on OK. False means that the
  // setup could not be read, the dialog did not open, or it was cancelled.
  return DialogueMiseEnPage(doc, &setup, 0, 1);
}
