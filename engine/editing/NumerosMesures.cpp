/*
 * Draws the number of a measure above a staff and runs the dialog that edits the numbering
 * settings. Drawing goes from deciding whether the measure shows a number, through building the
 * text, to placing the box and moving it clear of marks. The dialog works on local copies of the
 * group head's settings and writes them back only on OK, optionally to every staff of the score.
 * The style button reaches those copies through gDialogue, which is valid only while the dialog is
 * open.
 */
#include "engine/editing/NumerosMesures.h"

#include <cstdio>
#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Miroir.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Groupes.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
enum : int16_t {
  // Item numbers of dialog 1113. The three radio buttons must keep consecutive numbers, because
  // SetRadioGroupe is given only the first and the last of them.
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemSans = 3,
  kItemChiffres = 4,
  kItemLettres = 5,
  kItemStyle = 7,
  kItemCadre = 8,
  kItemDebutSysteme = 9,
  kItemIntervalle = 10,
  kItemPremiere = 11,
  kItemDecalage = 12,
  kItemPrefixe = 13,
  kItemToutes = 14,
  kItemApresArmure = 15,
  kItemPremiereDuGroupe = 16,
};

// The count comes from the size of the handle, so an index outside the table gives null. The
// result points into the handle's memory and must not be kept across a call that can move it.
const MesureRecord* Mesure(Handle table, int32_t b) {
  if (table == nullptr || *table == nullptr) return nullptr;
  int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  if (b < 0 || b >= n) return nullptr;
  return reinterpret_cast<const MesureRecord*>(*table) + b;
}

struct DialogueNumeros {
  ReglagesNumerotationMesures* reglages;
  StyleTexte style;
};
// Points to a local variable of DialogueNumerotationMesures, which sets it back to null before
// returning.
DialogueNumeros* gDialogue = nullptr;
// The record is the open dialog's: only forgotten.
void ResetDialogueNumeros() { gDialogue = nullptr; }
[[maybe_unused]] const bool kDialogueNumerosReset = RegisterStateReset(StateLayer::kEngine, ResetDialogueNumeros);

void CliqueStyle(DialogPtr, int16_t) {
  if (gDialogue == nullptr) return;
  ImportTextFileDialog("", &gDialogue->style, -1, 0, 1, 1, 1, 1, nullptr, 0, -1, "ffffff");
}

// Copies what the dialog edits from one staff's settings to another's.
void CopieReglagesEdites(const ReglagesNumerotationMesures& de, ReglagesNumerotationMesures* vers) {
  // The vertical position is the target staff's own and survives the copy; the dialog has no field
  // for it.
  int16_t y = vers->yPosition;
  *vers = de;
  vers->yPosition = y;
}
}  // namespace

void TexteNumeroMesure(int32_t style, int32_t n, uint8_t prefix, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char nombre[24];
  if (style == 1) {
    std::snprintf(nombre, sizeof nombre, "%d", n);
  } else {
    char inverse[24];
    int32_t len = 0;
    // Letters count without a zero digit, hence the -1 here and after each division. For 28, m is
    // 27: 27 % 26 gives B, then 27 / 26 - 1 = 0 gives A, and the reversed text is "AB". A number
    // below 1 gives an empty text. The 64-bit type keeps the subtraction from overflowing.
    int64_t m = static_cast<int64_t>(n) - 1;
    while (m >= 0 && len < 23) {
      inverse[len++] = static_cast<char>('A' + m % 26);
      m = m / 26 - 1;
    }
    for (int32_t i = 0; i < len; i++) nombre[i] = inverse[len - 1 - i];
    nombre[len] = 0;
  }
  if (prefix != 0)
    std::snprintf(out, static_cast<size_t>(size), "%c%s", prefix, nombre);
  else
    std::snprintf(out, static_cast<size_t>(size), "%s", nombre);
}

void DessineNumeroMesure(PorteeHandle staff, int32_t x, int32_t b) {
  if (staff == nullptr || b < 0) return;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || b >= (*score)->measureCount) return;
  const MesureRecord* mesure = Mesure((*score)->measureTables[0], b);
  if (mesure == nullptr) return;
  int32_t n = mesure->DisplayedBarNumber;
  // A measure with forced display skips the first-bar and interval tests; it still needs a number
  // of at least 1 once the offset is added.
  bool garde = mesure->IsForcedDisplay != 0;
  ReglagesNumerotationMesures* r = &(*staff)->barNumbering;
  if (garde) {
    n += r->offset;
    if (n < 1) return;
  } else {
    // The first bar and the interval are tested on the number before the offset. With first bar 1,
    // interval 4 and offset 10, bars 1, 5 and 9 pass and are shown as 11, 15 and 19.
    if (n < r->firstBar) return;
    bool passe;
    if (r->startPage) {
      const MesureRecord* vue = Mesure(GetMiseEnPageVue(score), b);
      r = &(*staff)->barNumbering;  // the layout may have moved memory
      passe = vue != nullptr && vue->IsFirstOfLine != 0;
    } else if (r->placeToPlace < 1) {
      // An interval below 1 is corrected in the staff's own settings, which also keeps the modulo
      // below from dividing by zero.
      r->placeToPlace = 1;
      passe = true;
    } else {
      passe = (n - r->firstBar) % r->placeToPlace == 0;
    }
    n += r->offset;
    if (n < 1 || !passe) return;
  }
  // Settings and frame are copied because r points into the staff record, and the calls below can
  // move memory.
  ReglagesNumerotationMesures reglages = *r;
  Rect cadre = (*staff)->frame;

  ForeColor(kBlackColor);
  SetTextStyleScaled(nullptr, &reglages.style);
  FontInfo fi;
  GetFontInfo(&fi);

  char texte[32];
  TexteNumeroMesure(reglages.type, n, reglages.prefix, texte, sizeof texte);
  int16_t len = static_cast<int16_t>(std::strlen(texte));

  if (reglages.afterKey) {
    const MesureRecord* vue = Mesure(GetMiseEnPageVue(score), b);
    // The width of the bar's opening zone is taken from the page layout, or from the first measure
    // table when the layout has no such bar.
    if (vue == nullptr) vue = Mesure((*score)->measureTables[0], b);
    if (vue != nullptr) x += vue->largeurZoneDebut;
  }

  int32_t w = x + DocToScreen(1);
  Rect boite;
  boite.top = static_cast<int16_t>(cadre.top + DocToScreen(reglages.yPosition));
  boite.left = static_cast<int16_t>(w + DocToScreen(1));
  boite.right = static_cast<int16_t>(w + TextWidth(texte, 0, len) + DocToScreen(4));
  boite.bottom = static_cast<int16_t>(boite.top + fi.ascent + fi.descent);
  // Marks over the bar's first note that reach the number's height (a trill, a fermata): the
  // number stands above them.
  const int32_t premier = GetEvenementDebutMesure(score, staff, b);
  int32_t hautMarques = 0;
  if (premier >= 0 && premier < (*staff)->eventCount && HautMarquesEcran(staff, premier, &hautMarques) &&
      hautMarques < boite.bottom && hautMarques > boite.top - (boite.bottom - boite.top)) {
    // For a box from 100 to 112 and marks reaching up to 105, with a unit of 1 pixel, d is 8 and
    // the box moves to 92..104. Marks whose top is at 88 or higher, a full box height above it,
    // leave the number where it is.
    const int16_t d = static_cast<int16_t>(boite.bottom - hautMarques + DocToScreen(1));
    boite.top = static_cast<int16_t>(boite.top - d);
    boite.bottom = static_cast<int16_t>(boite.bottom - d);
  }
  if (reglages.frame) {
    // The framed number first clears its box, so whatever was drawn there does not show through
    // the text.
    BackColor(kWhiteColor);
    EraseRectMiroir(&boite);
    DessineTexteRectMiroir(texte, len, &boite, 1, 0);
    SetPenSizeScaled(288, 4, 4);
    FrameRectMiroir(&boite);
  } else {
    MoveToMiroirPlume(static_cast<int16_t>(w + DocToScreen(2)),
                      static_cast<int16_t>(boite.top + fi.ascent + DocToScreen(1)));
    DrawTextMiroir(texte, 0, len);
  }
}

bool DialogueNumerotationMesures(DocumentPartition* doc, PorteeHandle staff, bool allAllowed) {
  // Settings are read from and written to the group head; a staff without one is edited itself.
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  if (tete == nullptr) return false;
  DialogPtr d = OuvreDialog(1113);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  AjouteTexteAuTitre(d, (*tete)->name);

  ReglagesNumerotationMesures r = (*tete)->barNumbering;
  // The style is edited in a copy apart from r and joins it only on OK, so cancelling drops a
  // style choice too.
  DialogueNumeros etat{&r, r.style};
  gDialogue = &etat;
  int16_t radio = r.type == 0 ? kItemSans : r.type == 2 ? kItemLettres : kItemChiffres;
  SetRadioGroupe(d, kItemSans, kItemLettres, radio);
  DefAfficheItemClic(d, kItemStyle, nullptr, CliqueStyle);
  SetValItem(d, kItemCadre, r.frame);
  SetValItem(d, kItemApresArmure, r.afterKey);
  SetValItem(d, kItemDebutSysteme, r.startPage);
  SetValItem(d, kItemPremiereDuGroupe, r.onlyFirstOfGroup);
  SetValTexteItem(d, kItemIntervalle, r.placeToPlace);
  SetValTexteItem(d, kItemPremiere, r.firstBar);
  SetValTexteItem(d, kItemDecalage, r.offset);
  char prefixe[4] = "";
  if (r.prefix != 0) std::snprintf(prefixe, sizeof prefixe, "%c", r.prefix);
  SetTexteItem(d, kItemPrefixe, prefixe);
  SetValItem(d, kItemToutes, 0);
  if (!allAllowed) MontreItem(d, kItemToutes, false);

  int16_t item;
  do {
    item = DialogueModal(d);
    switch (item) {
      case kItemCadre:
      case kItemDebutSysteme:
      case kItemToutes:
      case kItemApresArmure:
      case kItemPremiereDuGroupe:
        InverseValItem(d, item);
        break;
      case kItemSans:
      case kItemChiffres:
      case kItemLettres:
        SetRadioGroupe(d, kItemSans, kItemLettres, item);
        break;
      case kItemStyle:
        CliqueStyle(d, item);
        break;
      default:
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item != 0);

  bool ok = item == kItemOK;
  if (ok) {
    // The undo step is taken before the first write to a staff, so that it holds the old settings.
    EngineRememberUndoStep(doc, 512, 0, 1);
    r.type = GetValItem(d, kItemSans) ? 0 : GetValItem(d, kItemLettres) ? 2 : 1;
    r.frame = GetValItem(d, kItemCadre) ? 1 : 0;
    r.afterKey = GetValItem(d, kItemApresArmure) ? 1 : 0;
    r.startPage = GetValItem(d, kItemDebutSysteme) ? 1 : 0;
    r.onlyFirstOfGroup = GetValItem(d, kItemPremiereDuGroupe) ? 1 : 0;
    r.placeToPlace = GetValTexteItem(d, kItemIntervalle);
    r.firstBar = GetValTexteItem(d, kItemPremiere);
    r.offset = GetValTexteItem(d, kItemDecalage);
    // Zero and negative entries become 1, which keeps the interval usable as a divisor when
    // drawing.
    if (r.placeToPlace <= 0) r.placeToPlace = 1;
    if (r.firstBar <= 0) r.firstBar = 1;
    r.style = etat.style;
    char texte[256];
    GetTexteItem(d, kItemPrefixe, texte, sizeof texte);
    // Only the first character is kept; a zero byte there means no prefix.
    r.prefix = static_cast<uint8_t>(texte[0]);
    (*tete)->barNumbering = r;
    PartitionHandle score = (*tete)->score;
    if (allAllowed && GetValItem(d, kItemToutes) && score != nullptr) {
      for (int16_t i = 0; i < (*score)->staffCount; i++) {
        PorteeHandle p = (*score)->staves[i];
        if (p != nullptr && p != tete) CopieReglagesEdites(r, &(*p)->barNumbering);
      }
    }
    EngineActiveDocument(doc, nullptr);
    InvalideZonePartition(doc, 15);
  }
  gDialogue = nullptr;
  FermeDialog(d);
  return ok;
}

void SetDecalageNumeroMesure(PorteeHandle staff, int32_t length) {
  // A negative length is stored as 0, so the box never starts above the frame top through this
  // setting.
  if (staff == nullptr) return;
  (*staff)->barNumbering.yPosition = static_cast<int16_t>(length < 0 ? 0 : ScreenToDoc(length));
}
