/*
 * Shows a score's staves with their name, instrument, sound and output in a four-column list, and
 * lets the user listen, change or rename instruments and assign sounds. The dialog function drives
 * a loop: it refreshes the buttons and the playing marks, takes one dialog step, acts on the item,
 * and rebuilds rows and list after a change. The rows live in shared state, because the list's
 * drawing callback finds its text there by row number. Rows and list must therefore be rebuilt
 * together, rows first. Outside playback, generated staves are recreated for the dialog and
 * removed when it closes.
 */
#include "engine/editing/Editing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialogs/editing/ChampsNomPortee.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLois.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/resources/IxelResources.h"

namespace {

enum : int16_t {
  kItemFermer = 1, kItemListe = 2, kItemEcouter = 3, kItemInstrument = 4, kItemEditer = 5,
  kItemAssignation = 6, kItemAttribuer = 7, kItemGenerees = 8, kItemTaille = 9,
};

constexpr int16_t kHauteurCellule = 14;
constexpr int16_t kHauteurMin = 280;

// One row of the list: the four shown columns, then the staff index and the row's code.
struct LigneSortie {
  std::string colonnes[4];
  int16_t portee;
  // Zero or more is the index of the source staff of a generated one; negative values mark the
  // other rows and choose their icon.
  int16_t code;
};

// The dialog's state; the generated-staves option and the dialog's height survive it.
struct EtatSorties {
  bool generees = false;
  // Zero until a first resize, which leaves the dialog at its resource height.
  int16_t hauteur = 0;
  PartitionHandle score = nullptr;
  std::vector<LigneSortie> lignes;
  ListHandle liste = nullptr;  // the open dialog's list, for its item's drawing
};
EtatSorties gSorties;

void DessineListeSorties(DialogPtr d, int16_t) { DessineListe(d, gSorties.liste); }

// Message 258 stands in for every case without a standard sound to name: no valid instrument, an
// instrument with its own sounds, a negative number, or no entry found in the sound base.
std::string TexteSon(PartitionHandle score, PorteeHandle staff) {
  const int16_t n = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount)
    return GetChaineMessage(258);
  const InstrumentRecord& ins = (*score)->instruments[n];
  if (ins.sons.present || ins.numero < 0) return GetChaineMessage(258);
  char nom[256] = "";
  if (!FindNearestSoundBaseEntry(ins.numero, nom)) return GetChaineMessage(258);
  return std::string("Std - ") + nom;
}

void RemplitLignes() {
  gSorties.lignes.clear();
  PartitionHandle score = gSorties.score;
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    const int16_t code = CodeLigneSortie(p, gSorties.generees);
    // Hidden staves take no row, so a row number is not a staff index. If staff 1 of 0, 1 and 2 is
    // hidden, row 1 holds staff 2, which is why each row keeps its staff index.
    if (code == -2) continue;
    LigneSortie l;
    l.portee = i;
    l.code = code;
    l.colonnes[0] = GetNomPortee(p);
    const int16_t n = (*p)->instrumentIndex;
    // Without a valid instrument the second column stays blank.
    if ((*score)->instruments != nullptr && n >= 0 && n < (*score)->instrumentCount)
      l.colonnes[1] = (*score)->instruments[n].nom;
    l.colonnes[2] = TexteSon(score, p);
    char sortie[256];
    TexteSortiePortee(p, sortie, sizeof sortie);
    l.colonnes[3] = sortie;
    gSorties.lignes.push_back(l);
  }
}

// Returns a PICT resource number, or 0 for a row without an icon.
int16_t IconeLigne(int16_t code) {
  switch (code) {
    case -1: return 0;
    case -3: return 90;
    case -4: return 89;
    case -5: return 509;
    default: return code >= 0 ? 508 : 0;
  }
}

// The score must not be null. The result decides whether the generated-staves item is enabled.
bool UtiliseLois(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->ruleCount > 0) return true;
  return false;
}

// While the score plays: picture 502 at the right end of each sounding visible row.
void MarqueLignesSonnantes(ListHandle liste) {
  const Rect vue = (*liste)->viewRect;
  const int16_t choisie = GetListeSelection(liste);
  for (size_t i = 0; i < gSorties.lignes.size(); ++i) {
    Rect ligne{};
    GetListeLigneRect(liste, static_cast<int16_t>(i), &ligne);
    // A row scrolled out of the list would draw over the dialog's other items.
    if (ligne.top < vue.top || ligne.bottom > vue.bottom) continue;
    const LigneSortie& r = gSorties.lignes[i];
    int32_t pos[4];
    GetPositionJeuCourante((*gSorties.score)->staves[r.portee], pos);
    const bool sonne = pos[0] > 0 || pos[1] > 0 || pos[2] > 0 || pos[3] > 0;
    IxelDrawLogAppend("Sonne %d %d", r.portee, sonne ? 1 : 0);
    Rect coin{ligne.top, static_cast<int16_t>(ligne.right - 14), ligne.bottom, ligne.right};
    // Erasing on each pass removes the mark of a staff that has fallen silent. With a right edge
    // at 400, the strip runs from 386 to 400.
    EraseRect(&coin);
    if (sonne) DessineIcone32(502, coin.left, coin.top);
    // The erased strip has lost the selection's inversion, so it is inverted again to match the
    // rest of the row.
    if (choisie == static_cast<int16_t>(i)) InvertRect(&coin);
  }
}

// Builds the list from the current rows, so they must be filled beforehand and the previous list
// disposed of by the caller. The shared pointer follows the new list, and is null if creation
// fails.
ListHandle NouvelleListe(DialogPtr d) {
  ListHandle liste = CreeListeItem(d, kItemListe, DessineListeSorties, DessineLigneSorties, nullptr, nullptr, nullptr);
  gSorties.liste = liste;
  if (liste == nullptr) return nullptr;
  LCellSize(Point{kHauteurCellule, (*liste)->cellSize.h}, liste);
  // The list stores only the name; the drawing callback takes all four columns from the rows.
  for (const LigneSortie& r : gSorties.lignes) AjouteListeLigne(liste, r.colonnes[0].c_str());
  LSetDrawingMode(true, liste);
  return liste;
}

int16_t HauteurDialogue(DialogPtr d) {
  return static_cast<int16_t>(d->window.port.portRect.bottom - d->window.port.portRect.top);
}

// The dialog's new height, kept between kHauteurMin and the main screen's useful height:
// the buttons and the grow box move down with the bottom and the list grows.
void RetailleSorties(DialogPtr d, int16_t hauteur) {
  const Rect* ecran = IxelGetDesktopRect();
  const int16_t maxi = static_cast<int16_t>(ecran->bottom - ecran->top - 40);
  if (hauteur > maxi) hauteur = maxi;
  // Tested after the maximum, so the minimum wins on a small screen: a height of 300 gives a
  // maximum of 260, but the dialog gets 280.
  if (hauteur < kHauteurMin) hauteur = kHauteurMin;
  const int16_t dv = static_cast<int16_t>(hauteur - HauteurDialogue(d));
  if (dv == 0) return;
  const int16_t largeur = static_cast<int16_t>(d->window.port.portRect.right - d->window.port.portRect.left);
  SizeWindow(&d->window, largeur, hauteur, true);
  DecaleItem(d, kItemFermer, 0, dv);
  DecaleItemsPlage(d, 0, dv, kItemEcouter, static_cast<int16_t>(kItemTaille + 1));
  Rect r;
  // Only the list's item is resized here. The list itself must be created afterwards, as the
  // callers do, to take the new rectangle.
  GetItemRect(d, kItemListe, &r);
  RetailleItem(d, kItemListe, -1, static_cast<int16_t>(r.bottom - r.top + dv));
  gSorties.hauteur = hauteur;
}

}  // namespace

void ResetSortiesPortees() { gSorties = EtatSorties{}; }

// Decides whether a staff has a row and which code it carries; -2 means no row. A staff with rules
// is never listed itself, whatever the option says.
int16_t CodeLigneSortie(PorteeHandle staff, bool showGenerated) {
  if (staff == nullptr) return -2;
  const int32_t kind = (*staff)->kind;
  if (kind == -1 || kind == 3 || kind == 4 || kind == 10 || (*staff)->ruleCount > 0) return -2;
  const int32_t origine = (*staff)->origin;
  // A staff with a source is shown if the option is on or its origin is 5. With source 3 and
  // origin 1, the result is 3 when the option is on and -2 when it is off.
  if ((*staff)->sourceIndex != -1) {
    if (!showGenerated && origine != 5) return -2;
    return (*staff)->sourceIndex;
  }
  switch (origine) {
    case 1: return -3;
    case 2: return -4;
    case 5: return -5;
    default: return -1;
  }
}

void TexteSortiePortee(PorteeHandle staff, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  // The text is emptied first, so a missing staff, score or instrument leaves an empty string
  // rather than old contents.
  out[0] = 0;
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int16_t n = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return;
  const InstrumentRecord& ins = (*score)->instruments[n];
  char port[128];
  NomPortSortie(port, sizeof port, ins.source, ins.port);
  std::string t = port;
  if (ins.source == FourCC("midi")) {
    char part[32];
    // Channels are stored from 0 and shown from 1, while the program is shown as stored: channel 0
    // with program 12 adds " Ch:1 (Prg:12)" to the port name.
    std::snprintf(part, sizeof part, " Ch:%d", ins.canal + 1);
    t += part;
    std::snprintf(part, sizeof part, " (Prg:%d", ins.programme);
    t += part;
    if (ins.IsMidiBankChange) {
      std::snprintf(part, sizeof part, " Bnk:%d", ins.MidiBankChange);
      t += part;
    }
    if (ins.noteBatterie != 0) {
      std::snprintf(part, sizeof part, " Key:%d", ins.noteBatterie);
      t += part;
    }
    t += ")";
  }
  // A text longer than the caller's buffer is cut and still terminated.
  std::snprintf(out, static_cast<size_t>(size), "%s", t.c_str());
}

// Draws a row's four columns, the icon before the name.
void DessineLigneSorties(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                         ListHandle) {
  if (message != kListDraw || rect == nullptr) return;
  // The row number is the low 16 bits of the cell; 0xFFFF becomes -1 and is refused below.
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  if (row < 0 || row >= static_cast<int16_t>(gSorties.lignes.size())) return;
  const LigneSortie& l = gSorties.lignes[static_cast<size_t>(row)];
  EraseRect(rect);
  // The clip is saved to be restored after each column. If no region can be allocated, the row is
  // drawn without column clipping.
  RgnHandle ancien = NewRgn();
  if (ancien != nullptr) GetClip(ancien);
  // The division drops the remainder: a row 402 pixels wide gives columns of 100 and leaves 2
  // pixels unused at the right.
  const int16_t largeur = static_cast<int16_t>((rect->right - rect->left) / 4);
  for (int16_t c = 0; c < 4; ++c) {
    const int16_t gauche = static_cast<int16_t>(rect->left + c * largeur);
    Rect r{rect->top, gauche, rect->bottom, static_cast<int16_t>(gauche + largeur)};
    if (c == 0) {
      if (const int16_t icone = IconeLigne(l.code)) {
        if (PicHandle pict = reinterpret_cast<PicHandle>(GetResource(FourCC("PICT"), icone))) {
          Rect ri{r.top, r.left, static_cast<int16_t>(r.top + 14), static_cast<int16_t>(r.left + 14)};
          DrawPicture(pict, &ri);
        }
      }
    }
    // The first column's text starts 16 pixels in, clear of the 14-pixel icon, even on rows that
    // have none.
    MoveTo(static_cast<int16_t>(r.left + (c == 0 ? 16 : 4)), static_cast<int16_t>(r.bottom - 3));
    const std::string& t = l.colonnes[c];
    // A long text stops at its column's edge.
    Rect coupe = r;
    coupe.right = static_cast<int16_t>(coupe.right - 2);
    if (ancien != nullptr) {
      ClipRect(&coupe);
      // ClipRect replaces the whole clip, so it is intersected with the saved one; otherwise text
      // could be drawn outside the area allowed before the call.
      SectRgn(ancien, CurrentPort()->clipRgn, CurrentPort()->clipRgn);
    }
    IxelDrawText(t.c_str(), 0, static_cast<int16_t>(t.size()));
    if (ancien != nullptr) SetClip(ancien);
  }
  if (ancien != nullptr) DisposeRgn(ancien);
  // Inversion comes last so that it covers the icon and the text of the selected row.
  if (selected) InvertRect(rect);
}

void DialogueSortiesMidiPortees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) {
    EngineBigBadError("SEDPORTE", 1);
    return;
  }
  DialogPtr d = OuvreDialog(1069);
  if (d == nullptr) return;
  // Set before the helpers below, which read the score from the shared state.
  gSorties.score = doc->currentScore;
  // Escape closes the dialog, as its Close button does.
  SetDialogCancelItem(d, kItemFermer);
  SetValItem(d, kItemGenerees, gSorties.generees);
  ActiveItem(d, kItemGenerees, UtiliseLois(gSorties.score) ? 1 : 0);
  DefAfficheItem(d, kItemTaille, ProcItemGrowBox);
  if (!EstPartitionCourante(doc)) RegenerePorteesGenerees(doc);
  // The remembered height is applied before the list is created, so the list is built at its final
  // size.
  if (gSorties.hauteur > 0) RetailleSorties(d, gSorties.hauteur);
  RemplitLignes();
  ListHandle liste = NouvelleListe(d);

  int16_t item = 0;
  // Kept from one pass to the next, because the Edit button is pressed after the click that chose
  // the column.
  int16_t colonne = 0;  // column of the last click in the list
  do {
    const int16_t sel = liste != nullptr ? GetListeSelection(liste) : -1;
    // Points into the row vector, so it is invalid once the rows are refilled; it is looked up
    // again on each pass.
    const LigneSortie* l = sel >= 0 && sel < static_cast<int16_t>(gSorties.lignes.size())
                               ? &gSorties.lignes[static_cast<size_t>(sel)] : nullptr;
    ActiveItem(d, kItemEcouter, l != nullptr ? 1 : 0);
    ActiveItem(d, kItemInstrument, l != nullptr ? 1 : 0);
    // Rows with a code of zero or more come from a source staff and cannot be edited here.
    ActiveItem(d, kItemEditer, l != nullptr && l->code < 0 ? 1 : 0);
    ActiveItem(d, kItemAttribuer, InstrumentsASonAttribuer(gSorties.score) ? 1 : 0);
    if (EstPartitionCourante(doc) && liste != nullptr) MarqueLignesSonnantes(liste);
    // One step: the marks follow the playback between clicks.
    item = EtapeDialogue(d);
    if (item == kItemListe && liste != nullptr) {
      // A double click acts as Rename on the name column, as Instrument elsewhere.
      Point ou{};
      GetMouse(&ou);
      Rect r;
      GetItemRect(d, kItemListe, &r);
      const bool double_ = ClicListe(liste, kItemListe, false, ou);
      const int16_t s2 = GetListeSelection(liste);
      // The click may have moved the selection, so the row is read again before the action below
      // uses it.
      l = s2 >= 0 && s2 < static_cast<int16_t>(gSorties.lignes.size()) ? &gSorties.lignes[static_cast<size_t>(s2)] : nullptr;
      // For an item 416 pixels wide a column is 100, so a click 250 pixels from the left falls in
      // column 2.
      const int16_t quart = static_cast<int16_t>((r.right - r.left - 16) / 4);
      colonne = quart > 0 ? static_cast<int16_t>((ou.h - r.left) / quart) : 0;
      if (double_) item = colonne == 0 ? kItemEditer : kItemInstrument;
    }
    PorteeHandle p = l != nullptr ? (*gSorties.score)->staves[l->portee] : nullptr;
    bool change = false;
    switch (item) {
      case kItemEcouter:
        if (p == nullptr) break;
        // During playback the button acts on the running playback; otherwise it plays a single
        // note of the staff's instrument.
        if (EstPartitionCourante(doc)) ActualiseSonPorteeEnLecture(gSorties.score, p);
        else EcouteNoteInstrument(gSorties.score, (*p)->instrumentIndex, 48, true);
        break;
      case kItemInstrument:
        // The code is tested again because a double click reaches this case without going through
        // the button's enabled state.
        if (p != nullptr && l->code < 0 && InstrumentDialog(doc, p, 0, 0, nullptr)) change = true;
        break;
      case kItemEditer:
        // Column 0 would open the staff's name dialog, which this layer cannot reach.
        if (p != nullptr && colonne == 1) {
          char nom[256] = "";
          const int16_t n = (*p)->instrumentIndex;
          if (n >= 0 && n < (*gSorties.score)->instrumentCount)
            std::snprintf(nom, 81, "%s", (*gSorties.score)->instruments[n].nom);
          if (DemandeNomInstrument(gSorties.score, nom)) {
            SetNomInstrument(gSorties.score, n, nom);
            change = true;
          }
        }
        break;
      case kItemAssignation:
        DialogueAssignationInstruments(doc);
        change = true;
        break;
      case kItemAttribuer:
        AttribueSonsInstruments(doc);
        change = true;
        break;
      case kItemTaille: {
        // The height follows the mouse while the grow box is held; the width stays.
        const int16_t depart = HauteurDialogue(d);
        Point p{}, premier{};
        bool debut = true;
        int16_t hauteur = depart;
        // The loop only tracks the height; the window is resized once, on release. The first point
        // read is the reference: from 300, a drag from 310 to 350 gives 340. With no point read,
        // the height stays unchanged.
        while (StillDownWait(&p)) {
          if (debut) premier = p;
          debut = false;
          hauteur = static_cast<int16_t>(depart + p.v - premier.v);
        }
        RetailleSorties(d, hauteur);
        DisposeListe(&liste);
        liste = NouvelleListe(d);
        break;
      }
      case kItemGenerees:
        gSorties.generees = !gSorties.generees;
        SetValItem(d, kItemGenerees, gSorties.generees);
        change = true;
        break;
      default:
        break;
    }
    if (change) {
      // Only an instrument choice or a rename marks the document modified here; the other three
      // items just refresh the display.
      if (item != kItemGenerees && item != kItemAssignation && item != kItemAttribuer) doc->modified = 1;
      // Regeneration comes before the rows are refilled, because they hold staff indexes into the
      // score.
      if (!EstPartitionCourante(doc)) RegenerePorteesGenerees(doc);
      RemplitLignes();
      DisposeListe(&liste);
      liste = NouvelleListe(d);
    }
  } while (item != kItemFermer && item != 0);

  // The update block spans closing the dialog, removing the generated staves and invalidating the
  // score area. The shared score pointer is needed until the block ends.
  DebutBlocageMaj(gSorties.score);
  DisposeListe(&liste);
  FermeDialog(d);
  // Matches the regeneration done on opening; staves are left in place while this score is
  // playing.
  if (!EstPartitionCourante(doc)) SupprimePorteesGenerees(gSorties.score);
  InvalideZonePartition(doc, 15);
  FinBlocageMaj(gSorties.score);
  // Only the per-opening state is cleared; the generated-staves option and the height are kept for
  // the next opening.
  gSorties.score = nullptr;
  gSorties.liste = nullptr;
  gSorties.lignes.clear();
}
