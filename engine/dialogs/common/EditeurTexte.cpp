/*
 * Runs a modal editor for a styled text record, together with its find and replace, text file
 * import and export, zoom and angle dial. DialogueEditeurTexte copies the caller's text into a
 * field of its own, loops over the dialog's items, and writes the text and options back only on
 * OK. On each turn ItemEditeur carries out the item, then SuitChangement compares the text with
 * the last accepted snapshot and records or refuses the change. Drawing procedures, key filter and
 * wheel handlers reach the open editor through gEditeur, so one editor runs at a time. Zoom,
 * window bounds and search settings outlive the dialog in globals.
 */
#include "engine/dialogs/common/EditeurTexte.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/editing/Editing.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Vues.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/sound/IxelBeep.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// ---- Angle dials ----

void CouleurPaletteCadran(int16_t n) {
  // An entry the palette lacks may leave c as it was set here, so it starts out as black.
  RGBColor c{};
  GetPaletteColor(n, &c);
  RGBForeColor(&c);
}

// ---- Find and replace ----

struct EtatRecherche {
  char cherche[256] = "";
  char remplace[256] = "";
  uint8_t ignoreCasse = 1;
  uint8_t toutes = 0;
  // 0 until a search has been confirmed, 1 after a find, 2 after a replace. Command 26 reads it to
  // repeat the same kind of search, and the editor enables that button only when it is not 0.
  int16_t etat = 0;
};
EtatRecherche gRecherche;
void ResetRecherche() { gRecherche = EtatRecherche{}; }
// The constant exists for the side effect of its initializer, which registers the reset before the
// program's own code runs. The other reset constants below work the same way.
[[maybe_unused]] const bool kRechercheReset = RegisterStateReset(StateLayer::kEngine, ResetRecherche);

// The text cut to size - 1 bytes.
void CopieBornee(char* out, size_t size, const char* text) {
  // size must be at least 1: it is unsigned, so size - 1 on zero would wrap to a huge limit.
  const size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

enum : int16_t {
  kRechercheOK = 1,
  kRechercheAnnuler = 2,
  kRechercheTexte = 4,
  kRechercheEtiquette = 5,
  kRechercheRemplace = 6,
  kRechercheCasse = 7,
  kRechercheToutes = 8,
};
constexpr int16_t kDialogueRecherche = 1084;

// ---- The editor ----

enum : int16_t {
  // Several blocks depend on these values being consecutive. 16 to 29 index the icon and letter
  // tables, 3 to 6 and 12 to 14 are hidden as ranges, and 24 to 26 are passed on unchanged as the
  // commands of CommandeRechercheTexte.
  kEtOK = 1,
  kEtAnnuler = 2,
  kEtPolice = 3,
  kEtTaille = 4,
  kEtStyle = 5,
  kEtCouleur = 6,
  kEtAlignement = 7,
  kEtSegments = 8,
  kEtTexte = 9,
  kEtBarreV = 10,
  kEtBarreH = 11,
  kEtEtiquettePolice = 12,
  kEtEtiquetteTaille = 13,
  kEtEtiquetteCouleur = 14,
  kEtGrow = 15,
  kEtImporte = 16,
  kEtExporte = 17,
  kEtImprime = 18,
  kEtAnnule = 19,
  kEtCoupe = 20,
  kEtCopie = 21,
  kEtColle = 22,
  kEtEfface = 23,
  kEtCherche = 24,
  kEtRemplace = 25,
  kEtChercheEncore = 26,
  kEtCrochets = 27,
  kEtVariable = 28,
  kEtSimple = 29,
  kEtAngle = 30,
  kEtBascule = 31,
  kEtZoom = 32,
  kEtRetour = 33,
  kEtVue = 34,
  kEtAppelant = 35,
};
constexpr int16_t kDialogueEditeur = 1036;
constexpr int16_t kMessageSegment = 563;  // "Segment %d: measure %d"
constexpr int16_t kListeStyles = 1016;
// Menu entry i + 1 stands for kTaillesMenu[i], and the entry after the last one asks for a free
// value. A size added here therefore needs no other change in ChoisitTaille.
constexpr int16_t kTaillesMenu[] = {6, 8, 9, 10, 11, 12, 14, 16, 24, 48};
constexpr int16_t kNbTailles = static_cast<int16_t>(sizeof kTaillesMenu / sizeof kTaillesMenu[0]);
// The icons of the tool buttons 16 to 29, and the letters drawn when the pictures lack them.
constexpr int16_t kIconesOutils[] = {218, 220, 221, 222, 223, 224, 225, 228, 264, 265, 266, 811, 271, 859};
// Parallel to kIconesOutils, with 14 entries each, both indexed by item - kEtImporte. A tool added
// to one table must be added to the other at the same place.
constexpr const char* kLettresOutils[] = {"In", "Ex", "Pr", "Un", "Cu", "Co", "Pa",
                                          "De", "F",  "R",  "G",  "[]", "$",  "P"};

// A copy of a record's content: the bytes of the text, the bytes of its style scrap and the
// selection. It owns its data, so it stays valid when the record is changed or disposed. An empty
// styles string makes Pose insert plain text.
struct Instantane {
  std::string texte;
  std::string styles;
  int32_t debut = 0, fin = 0;
};

// Lives on the stack of DialogueEditeurTexte for as long as the dialog is open. Here te is the
// dialog's own field, not the caller's record, which is read at opening and written on OK.
struct EtatEditeur {
  DialogPtr d = nullptr;
  TEHandle te = nullptr;
  const ParamsEditeurTexte* p = nullptr;
  // The style the popups show. An attribute that varies across the selection keeps the value read
  // before, as LitStyle overwrites only what is uniform.
  TextStyle style{};
  int16_t alignement = 0, angle = 0;
  uint8_t bascule = 0;
  // 0 down to -3 stand for entries 1 to 4 of string list 1114. Other values are named by GetNomVue
  // from the document.
  int32_t vue = 0;
  ControlHandle barreV = nullptr, barreH = nullptr;
  // courant is the text as the last turn left it, and serves to detect changes. annulation is the
  // text the undo item brings back.
  Instantane courant, annulation;
  bool annulationExiste = false;
  int32_t selection = -1;  // the caret's place at the last turn
  bool survolAppelant = false;  // the pointer was over the caller's item
};
// Null while no editor is open. The callbacks get only a dialog or an event, so they find the
// state here, and several check that its dialog is theirs before touching it.
EtatEditeur* gEditeur = nullptr;
[[maybe_unused]] const bool kEditeurTexteEditeurReset =
    RegisterStateReset(StateLayer::kEngine, [] { gEditeur = nullptr; });

// Kept from one opening of the editor to the next. The empty bounds of the first opening make
// PlaceEditeur fall back on its default size.
struct Memoire {
  Rect bornes{0, 0, 0, 0};
  float zoom = 1.0f;
};
Memoire gMemoire;
void ResetMemoire() { gMemoire = Memoire{}; }
[[maybe_unused]] const bool kMemoireReset = RegisterStateReset(StateLayer::kEngine, ResetMemoire);

int32_t Longueur(TEHandle te) { return te != nullptr ? (*te)->length : 0; }
// The pointer leads into the record's own block, which an insertion or deletion may move, so it
// has to be fetched again after each change. The bytes are to be read together with Longueur, not
// up to a terminator.
const char* Octets(TEHandle te) {
  return te != nullptr && (*te)->hText != nullptr ? reinterpret_cast<const char*>(*(*te)->hText) : "";
}

// The style scrap covers only the selection, so the whole text is selected for a moment and the
// real selection put back afterwards. The quiet variant is used for both steps.
Instantane Prend(TEHandle te) {
  Instantane s;
  if (te == nullptr) return s;
  s.texte.assign(Octets(te), static_cast<size_t>(Longueur(te)));
  s.debut = (*te)->selStart;
  s.fin = (*te)->selEnd;
  if ((*te)->hStyle != nullptr) {
    TESetSelectionQuiet(te, 0, Longueur(te));
    if (Handle h = TEGetStyleScrap(te)) {
      s.styles.assign(reinterpret_cast<const char*>(*h), static_cast<size_t>(IxelGetHandleSize(h)));
      // The scrap handle belongs to the caller of TEGetStyleScrap. Its bytes have been copied, so
      // it is released here.
      IxelDisposeHandle(h);
    }
    TESetSelectionQuiet(te, s.debut, s.fin);
  }
  return s;
}

// Without drawing: the caller's record may belong to another port; the field is redrawn by its
// item afterwards.
void Pose(TEHandle te, const Instantane& s) {
  if (te == nullptr) return;
  // The earlier flag is saved rather than assumed to be 0, so a record that was already silent
  // stays so on return.
  const uint8_t sansDessin = (*te)->noRedraw;
  (*te)->noRedraw = 1;
  // Stays null when the snapshot has no styles or the allocation fails. The text is then inserted
  // without styles instead of being lost.
  Handle h = nullptr;
  if (!s.styles.empty()) {
    h = IxelNewHandle(static_cast<int32_t>(s.styles.size()), FourCC("styl"));
    if (h != nullptr) std::memcpy(*h, s.styles.data(), s.styles.size());
  }
  TESetSelect(0, Longueur(te), te);
  TEDelete(te);
  if (h != nullptr && (*te)->hStyle != nullptr) TEStyleInsert(s.texte.data(), static_cast<int32_t>(s.texte.size()), h, te);
  else TEInsert(s.texte.data(), static_cast<int32_t>(s.texte.size()), te);
  if (h != nullptr) IxelDisposeHandle(h);
  const int32_t n = Longueur(te);
  // The selection is limited to the length really inserted, so a snapshot whose bounds lie past
  // the end puts the caret at the end.
  TESetSelect(std::min(s.debut, n), std::min(s.fin, n), te);
  (*te)->noRedraw = sansDessin;
}

// The selection is left out on purpose: moving the caret must not count as a change of the text,
// or it would replace the undo copy.
bool Egaux(const Instantane& a, const Instantane& b) { return a.texte == b.texte && a.styles == b.styles; }

void Redessine(DialogPtr d, int16_t item) {
  if (d != nullptr && IsItemVisible(d, item)) InvalItem(d, item);
}

// Zoom: the working record's sizes are the text's times the zoom; every style read or change
// is done at zoom 1.
void Echelle(TEHandle te, float f) {
  if (te == nullptr || (*te)->hStyle == nullptr || f == 1.0f) return;
  TEScaleStyles(te, f);
}
// Brings the record back to its true sizes before styles are read, changed, printed or returned.
// AvecZoom must follow if the field stays on screen. Dividing by the zoom can leave a size
// slightly off a whole number, and the rounding keeps repeated trips through the zoom from
// drifting.
void SansZoom(TEHandle te) {
  if (gMemoire.zoom == 1.0f || te == nullptr || (*te)->hStyle == nullptr) return;
  TEScaleStyles(te, 1.0f / gMemoire.zoom);
  TEStyleRecordHandle st = reinterpret_cast<TEStyleRecordHandle>((*te)->hStyle);
  for (int16_t i = 0; i < (*st)->nStyles; ++i) TEStyleEntries(st)[i].size = std::round(TEStyleEntries(st)[i].size);
}
void AvecZoom(TEHandle te) { Echelle(te, gMemoire.zoom); }

void LitStyle(EtatEditeur* e) {
  if (e->te == nullptr) return;
  SansZoom(e->te);
  int16_t mode = kTEStyleAll;
  TextStyle s{};
  // On return mode keeps only the bits of the attributes that are the same over the whole
  // selection. With 12 and 14 point text in one font, the font is updated and e->style.size keeps
  // its former value.
  TEContinuousStyle(&mode, &s, e->te);
  if (mode & kTEStyleFont) e->style.font = s.font;
  if (mode & kTEStyleFace) e->style.face = s.face;
  if (mode & kTEStyleSize) e->style.size = s.size;
  if (mode & kTEStyleColor) e->style.color = s.color;
  AvecZoom(e->te);
}

// Measures each line from its start to the start of the next one, and gives 0 for a record without
// lines. The cost grows with the number of lines, and MajBarresTexte asks for it on each turn of
// the dialog.
int32_t LigneLaPlusLarge(TEHandle te) {
  int32_t largeur = 0;
  for (int32_t l = 0; l < (*te)->nLines; ++l) {
    const int32_t a = TEGetLineStart(te, l), b = TEGetLineStart(te, l + 1);
    largeur = std::max(largeur, static_cast<int32_t>(TEEstimateWidth(te, l, a, b - a, true)));
  }
  return largeur;
}

// Without wrapping, a centred or right-aligned text is aligned within its widest line (or the
// view when narrower), its scroll kept within that width; true when the layout changed.
bool AjusteLargeurLignes(EtatEditeur* e) {
  TERec* r = *e->te;
  // just is 1 for centred and -1 for right-aligned text. Left-aligned text needs no fitting, as
  // its lines start at the same edge however wide the destination is.
  if (GetOptionEditeurTexte() != 0 || (r->just != 1 && r->just != -1)) return false;
  const int32_t vueL = r->viewRect.right - r->viewRect.left;
  const int32_t largeur = std::max(vueL, LigneLaPlusLarge(e->te));
  // The 16 extra pixels leave room after the widest line. With a view 400 wide and a line of 600,
  // the destination is 600 wide and the scroll runs from 0 to 216.
  const int32_t defileMax = std::max(0, largeur + 16 - vueL);
  const int32_t defileH = std::clamp<int32_t>(r->viewRect.left - r->destRect.left, 0, defileMax);
  // Leaving early when nothing moved matters, because this runs on each turn: otherwise the lines
  // would be recalculated and the text redrawn without end.
  if (r->destRect.right - r->destRect.left == largeur && r->viewRect.left - r->destRect.left == defileH) return false;
  r->destRect.left = static_cast<int16_t>(r->viewRect.left - defileH);
  r->destRect.right = static_cast<int16_t>(r->destRect.left + largeur);
  TECalText(e->te);
  return true;
}

// Brings both scroll bars in line with the text: their ranges from its measured size, their values
// from the offset between the view and the destination. Defile works the other way, from the bars
// to the text.
void MajBarresTexte(DialogPtr d) {
  EtatEditeur* e = gEditeur;
  if (e == nullptr || e->d != d || e->te == nullptr) return;
  if (AjusteLargeurLignes(e)) InvalItem(e->d, kEtTexte);
  TERec* r = *e->te;
  const int32_t vueH = r->viewRect.bottom - r->viewRect.top, vueL = r->viewRect.right - r->viewRect.left;
  const int32_t hauteur = static_cast<int32_t>(TEGetHeight(0, std::max<int32_t>(0, r->nLines - 1), e->te));
  const int32_t defileV = r->viewRect.top - r->destRect.top, defileH = r->viewRect.left - r->destRect.left;
  if (e->barreV != nullptr) {
    // The maximum is set before the value because a control holds its value within its range. A
    // text 900 high in a view of 300 gives a range of 0 to 600, and a text that fits gives 0.
    SetControl32BitMaximum(e->barreV, std::max(0, hauteur - vueH));
    SetControlValue(e->barreV, defileV);
  }
  if (e->barreH != nullptr) {
    SetControl32BitMaximum(e->barreH, std::max(0, LigneLaPlusLarge(e->te) + 16 - vueL));
    SetControlValue(e->barreH, defileH);
  }
}

// Scrolls the text until the selection shows, then updates the bars. The line width is settled
// first, since the scroll is worked out on that layout.
void Vue(EtatEditeur* e) {
  if (e == nullptr || e->te == nullptr) return;
  AjusteLargeurLignes(e);
  TESelView(e->te);
  MajBarresTexte(e->d);
}

// There is a single level of undo: each call replaces the previous copy. It has to run before the
// change it protects.
void PrendAnnulation(EtatEditeur* e) {
  e->annulation = Prend(e->te);
  e->annulationExiste = true;
}

// The text's destination: the view's width while wrapping, else wide enough for any line.
void PoseDestination(EtatEditeur* e) {
  if (e->te == nullptr) return;
  TERec* r = *e->te;
  const bool retour = GetOptionEditeurTexte() != 0;
  const int32_t decalV = r->viewRect.top - r->destRect.top;
  // Wrapped lines fit the view, so a horizontal scroll left over from the unwrapped layout is
  // dropped. The vertical scroll is kept in both cases.
  const int32_t decalH = retour ? 0 : r->viewRect.left - r->destRect.left;
  r->destRect.top = r->viewRect.top - decalV;
  r->destRect.left = r->viewRect.left - decalH;
  r->destRect.right = retour ? r->destRect.left + (r->viewRect.right - r->viewRect.left) : r->destRect.left + 30000;
  r->destRect.bottom = r->destRect.top + 30000;
  TESetWordWrap(retour ? 1 : 0, e->te);
  // The line starts depend on both the destination's width and the wrap setting, so they are
  // recalculated once both are in place.
  TECalText(e->te);
}

// Lays out the dialog from the window's current size. It runs at opening, after a resize and when
// wrapping is switched. The buttons are placed from the bottom up, the style row from the top
// down, and the text takes the space that remains.
void DisposeTexteDialogue(DialogPtr d) {
  EtatEditeur* e = gEditeur;
  if (e == nullptr || e->d != d) return;
  Rect port = d->window.port.portRect;
  const int16_t w = static_cast<int16_t>(port.right - port.left), h = static_cast<int16_t>(port.bottom - port.top);
  auto place = [d](int16_t item, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const Rect r{top, left, bottom, right};
    SetRectItem(d, item, &r);
  };
  const int16_t bouton = static_cast<int16_t>(h - 28);
  // Both buttons are 80 wide and placed around the thirds of the window. At a width of 600, Cancel
  // spans 155 to 235 and OK 355 to 435.
  place(kEtAnnuler, static_cast<int16_t>(w / 3 - 45), bouton, static_cast<int16_t>(w / 3 + 35), static_cast<int16_t>(bouton + 20));
  place(kEtOK, static_cast<int16_t>(2 * w / 3 - 45), bouton, static_cast<int16_t>(2 * w / 3 + 35), static_cast<int16_t>(bouton + 20));
  place(kEtGrow, static_cast<int16_t>(w - 15), static_cast<int16_t>(h - 15), w, h);
  for (int16_t i = kEtImporte; i <= kEtSimple; ++i) {
    // The tools are 20 pixels wide at a step of 22, so item 16 starts at 4 and item 29 at 290.
    // They use the same row as the style popups, which palette mode replaces with them.
    const int16_t x = static_cast<int16_t>(4 + 22 * (i - kEtImporte));
    place(i, x, 4, static_cast<int16_t>(x + 20), 24);
  }
  // The style popups and the alignment in one row.
  place(kEtEtiquettePolice, 6, 6, 46, 22);
  place(kEtPolice, 48, 4, 188, 24);
  place(kEtEtiquetteTaille, 194, 6, 234, 22);
  place(kEtTaille, 236, 4, 290, 24);
  place(kEtStyle, 296, 4, 396, 24);
  place(kEtAlignement, 402, 4, static_cast<int16_t>(std::min<int>(w - 8, 522)), 24);
  place(kEtEtiquetteCouleur, 6, 30, 46, 46);
  place(kEtCouleur, 48, 28, 88, 46);
  // Above OK and Cancel: the view, the dial, the toggle, the zoom slider and the wrap button.
  const int16_t rang = static_cast<int16_t>(bouton - 26);
  // Placing an item shows it: the ones the caller did not ask for stay hidden.
  const bool vue = e->p->vue != nullptr, angle = e->p->angle != nullptr && IsUnicodeTextMode(),
             bascule = e->p->bascule != nullptr;
  if (vue) place(kEtVue, 8, rang, 160, static_cast<int16_t>(rang + 20));
  if (angle) place(kEtAngle, 166, rang, 236, static_cast<int16_t>(rang + 20));
  if (bascule) place(kEtBascule, 240, rang, 260, static_cast<int16_t>(rang + 20));
  place(kEtZoom, static_cast<int16_t>(w - 176), static_cast<int16_t>(rang + 4), static_cast<int16_t>(w - 56), static_cast<int16_t>(rang + 16));
  place(kEtRetour, static_cast<int16_t>(w - 48), rang, static_cast<int16_t>(w - 28), static_cast<int16_t>(rang + 20));
  // The caller's item, after the view, the dial and the toggle when they are shown.
  if (e->p->rappelItem != nullptr) {
    // 266 lies just after the toggle's right edge at 260. Without the view, the dial and the
    // toggle, the item moves to the left margin.
    const int16_t gauche = vue || angle || bascule ? 266 : 8;
    // The item is 170 wide when there is room, ends 8 pixels before the zoom slider, and is never
    // narrower than 60. At a window width of 600 it runs from 266 to 416.
    place(kEtAppelant, gauche, rang, static_cast<int16_t>(std::max<int>(gauche + 60, std::min<int>(gauche + 170, w - 184))),
          static_cast<int16_t>(rang + 20));
  }
  const bool rangMontre = IsItemVisible(d, kEtVue) || IsItemVisible(d, kEtAngle) || IsItemVisible(d, kEtBascule) || true;
  int16_t bas = static_cast<int16_t>(rangMontre ? rang - 6 : bouton - 6);
  // The segment line takes 20 pixels off the bottom of the text area, and only when it is shown.
  if (IsItemVisible(d, kEtSegments)) {
    place(kEtSegments, 8, static_cast<int16_t>(bas - 18), static_cast<int16_t>(w - 20), static_cast<int16_t>(bas - 2));
    bas = static_cast<int16_t>(bas - 20);
  }
  // The text starts below the row of tools or popups at 28, or at 8 when that row is empty. The
  // colour item adds a second row of 24.
  int16_t haut = static_cast<int16_t>(e->p->modePalette || IsItemVisible(d, kEtPolice) || IsItemVisible(d, kEtTaille) ||
                                              IsItemVisible(d, kEtStyle) || IsItemVisible(d, kEtAlignement)
                                          ? 28
                                          : 8);
  if (IsItemVisible(d, kEtCouleur)) haut = static_cast<int16_t>(haut + 24);
  const bool retour = GetOptionEditeurTexte() != 0;
  // Without wrapping, 16 pixels are kept below the text for the horizontal bar. For a window 400
  // high without a segment line, the buttons are at 372, the row above them at 346 and the text
  // ends at 324.
  const int16_t basTexte = static_cast<int16_t>(retour ? bas : bas - 16);
  place(kEtTexte, 4, haut, static_cast<int16_t>(w - 20), basTexte);
  place(kEtBarreV, static_cast<int16_t>(w - 20), haut, static_cast<int16_t>(w - 4), basTexte);
  place(kEtBarreH, 4, basTexte, static_cast<int16_t>(w - 20), static_cast<int16_t>(basTexte + 16));
  const Rect texte{haut, 4, basTexte, static_cast<int16_t>(w - 20)};
  // place sets only the items' rectangles, so the text field and the two scroll bar controls are
  // moved as well.
  DeplaceChampTexteStyle(d, kEtTexte, &texte);
  if (e->barreV != nullptr) {
    MoveControl(e->barreV, static_cast<int16_t>(w - 20), haut);
    SizeControl(e->barreV, 16, static_cast<int16_t>(basTexte - haut));
  }
  if (e->barreH != nullptr) {
    MoveControl(e->barreH, 4, basTexte);
    SizeControl(e->barreH, static_cast<int16_t>(w - 24), 16);
    if (retour) HideControl(e->barreH);
    else ShowControl(e->barreH);
  }
  // The destination is derived from the text's view and the bars from both, so these two calls
  // come in this order and after the field has been moved.
  PoseDestination(e);
  MajBarresTexte(e->d);
  InvalRect(&port);
}

// The text record's erase: its background colour painted, over the dialog's theme pattern.
void PeintFondTexte(void*, const Rect* r, const RGBColor* couleur) {
  // The pen state does not hold the foreground colour, so the two are saved separately. Both are
  // restored because this runs in the middle of the record's own drawing, whose text must keep its
  // colour.
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  RGBColor encre{};
  GetForeColor(&encre);
  RGBForeColor(couleur);
  PaintRect(r);
  RGBForeColor(&encre);
  SetPenState(&pen);
}

// Draws in three layers: the field, then for an empty text the background that no line would
// paint, and last the hollow frame, which the field's erase would otherwise wipe out.
void DessineZoneTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr || gEditeur->te == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  // The field erases its whole item: the frame comes after, around the text's view.
  DessineChampTexteStyle(d, item);
  // An empty text draws no line, so nothing painted its area over the theme's erase.
  TEHandle te = gEditeur->te;
  if ((*te)->length == 0) {
    const Rect vue = (*te)->viewRect;
    RGBColor fond{};
    TEGetBackColor(te, &fond);
    PeintFondTexte(nullptr, &vue, &fond);
    TEUpdate(&vue, te);
  }
  DessineCadreCreux(&r);
}

void DessineZoom(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  EraseRect(&r);
  const int16_t milieu = static_cast<int16_t>((r.top + r.bottom) / 2);
  CouleurPaletteCadran(247);
  MoveTo(r.left, milieu);
  LineTo(static_cast<int16_t>(r.right - 1), milieu);
  // The track stands for zooms 0.75 to 2.0, a span of 1.25. On an item 120 wide, zoom 1.0 gives
  // 0.25 / 1.25 * 119, so the cursor sits 24 pixels from the left. ZoomCurseurTexte does the
  // reverse, and the two must keep the same bounds.
  const int16_t x = static_cast<int16_t>(r.left + std::lround((gMemoire.zoom - 0.75f) / 1.25f * (r.right - r.left - 1)));
  const Rect curseur{static_cast<int16_t>(r.top), static_cast<int16_t>(x - 3), r.bottom, static_cast<int16_t>(x + 4)};
  CouleurPaletteCadran(249);
  PaintRect(&curseur);
  ForeColor(kBlackColor);
}

// The button's picture inside its frame; false when the pictures lack it.
bool IconeBouton(const Rect& r, int16_t icone) {
  if (IndexPicture(icone, 1) < 0) return false;
  Rect dedans = r;
  InsetRect(&dedans, 2, 2);
  DessinePicture(&dedans, icone, true);
  return true;
}

// The wrap button: icon 338 while lines wrap, 337 otherwise.
void DessineBoutonRetour(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  const bool retour = GetOptionEditeurTexte() != 0;
  DessineBoutonIcone(&r, retour);
  if (IconeBouton(r, retour ? 338 : 337)) return;
  ForeColor(kBlackColor);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 6), retour ? "\xE2\x86\xB5" : "\xE2\x86\x92");
}

// The toggle: icon 392 when on, 393 when off.
void DessineBoutonBascule(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineBoutonIcone(&r, gEditeur->bascule != 0);
  IconeBouton(r, gEditeur->bascule != 0 ? 392 : 393);
}

// The caller's item (its current message): a button with the label its callback names.
void DessineMessageTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr || gEditeur->p->rappelItem == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineBoutonIcone(&r, false);
  // The second argument tells the callback what is wanted: 0 asks for the number of the label's
  // message, 1 runs the item on the text, and 2 reports that the pointer has just entered it. A
  // result of 0 or less draws an empty label.
  const int32_t message = gEditeur->p->rappelItem(gEditeur->p->donneesRappel, 0, nullptr);
  const char* t = message > 0 ? GetChaineMessage(static_cast<int16_t>(message)) : "";
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  // The label is centred, but one too wide for the button starts 4 pixels from the left edge so
  // that its beginning stays readable.
  MoveToDrawCString(static_cast<int16_t>(std::max<int>(r.left + 4, (r.left + r.right - CStringWidth(t)) / 2)),
                    static_cast<int16_t>(r.bottom - 6), t);
}

void DessineAngle(DialogPtr d, int16_t item) {
  if (gEditeur != nullptr) DessineApercuPoliceItem(d, item, gEditeur->angle, false);
}

// A tool button 16 to 29 with its icon (its letters when the pictures lack it), dimmed when
// the item is.
void DessineIconeStyle(DialogPtr d, int16_t item) {
  // The two tables have entries for items 16 to 29 only, so this test keeps the index below within
  // them.
  if (item < kEtImporte || item > kEtSimple) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineBoutonIcone(&r, false);
  if (!IconeBouton(r, kIconesOutils[item - kEtImporte])) {
    ForeColor(kBlackColor);
    TextFont(GetInterfaceFontNum());
    TextSize(9);
    const char* t = kLettresOutils[item - kEtImporte];
    MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(t)) / 2), static_cast<int16_t>(r.bottom - 6), t);
  }
  // The dimming comes last because it works over the finished button.
  if (!IsItemActif(d, item)) GriseItem(d, item);
}

void DessineTexteBouton(DialogPtr d, int16_t item, const char* texte) { DessineItemPopup(d, item, texte); }

void DessinePoliceTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  char nom[256] = "";
  GetFontName(gEditeur->style.font, nom);
  DessineTexteBouton(d, item, nom);
}

void DessineTailleTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  char t[16];
  // A size of 0 is shown as 12, the same value CreeChampEditeur gives to a field whose first style
  // has no size.
  std::snprintf(t, sizeof t, "%d", gEditeur->style.size != 0 ? gEditeur->style.size : 12);
  DessineTexteBouton(d, item, t);
}

void DessineStyleTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemPopup(d, item, "");
  ForeColor(kBlackColor);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  // The label is drawn in the selection's own face as a sample. The face is set back to 0
  // afterwards, or the items drawn next would inherit it.
  TextFace(gEditeur->style.face);
  MoveToDrawCString(static_cast<int16_t>(r.left + 6), static_cast<int16_t>(r.bottom - 6), GetChaineMessage(23));
  TextFace(0);
}

void DessineCouleurTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineCadreCreux(&r);
  InsetRect(&r, 2, 2);
  RGBForeColor(&gEditeur->style.color);
  PaintRect(&r);
  ForeColor(kBlackColor);
}

void DessineChoixListe(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  const int16_t liste = gEditeur->p->listeAlignement != 0 ? gEditeur->p->listeAlignement : 1041;
  // Alignments -1, 0 and 1 are entries 1, 2 and 3 of the list, hence the shift by 2. ItemEditeur
  // takes the 2 off again when an entry is chosen.
  DessineTexteBouton(d, item, GetChaineListe(liste, static_cast<int16_t>(gEditeur->alignement + 2)));
}

void DessineVue(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  char nom[256] = "";
  DocumentPartition* doc = gEditeur->p->proprietaire != nullptr ? (*gEditeur->p->proprietaire)->document : nullptr;
  // Values 0 to -3 become entries 1 to 4. For another value the name comes from the document, and
  // without a document the popup stays empty.
  if (gEditeur->vue <= 0 && gEditeur->vue >= -3) std::snprintf(nom, sizeof nom, "%s", GetChaineListe(1114, static_cast<int16_t>(1 - gEditeur->vue)));
  else if (doc != nullptr) GetNomVue(doc, gEditeur->vue, nom, sizeof nom);
  DessineTexteBouton(d, item, nom);
}

}  // namespace

void DessineNomLangue(DialogPtr d, int16_t item) {
  ListHandle list = GetListeDialogue(d);
  const int16_t row = GetListeSelection(list);
  // With no line selected the function leaves before erasing, so the item keeps what it showed.
  if (row < 0) return;
  char nom[256] = "";
  GetListeLigneTexte(list, row, nom);
  Rect r{};
  GetDialogItemRect(d, item, &r);
  EraseRect(&r);
  DrawThemeTextBoxUTF8(nom, 0, 0, false, &r, 0);
  if (!IsItemActif(d, item)) GriseItem(d, item);
}

// Tells which segment the caret is in and, when a score is given, which measure that segment falls
// on. The count starts at 0 inside and is shown from 1: in "a/b/c" with the caret at 4, two
// slashes lie before it, so n is 2 and segment 3 is shown.
void TexteLigneSegments(TEHandle te, PartitionHandle owner, int16_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (te == nullptr) return;
  // The caret's segment: the "/" before it count the ones ended.
  int32_t n = 0;
  const char* t = Octets(te);
  for (int32_t i = 0; i < (*te)->selStart && i < Longueur(te); ++i)
    if (t[i] == '/') ++n;
  // Lyrics go to the measures in play order, chord names one to a measure.
  int32_t mesure = -1;
  if (owner != nullptr && *owner != nullptr) {
    if (kind == 1) mesure = GetMesureOrdreJeu(owner, n);
    else if (n < (*owner)->measureCount) mesure = n;
    // A segment past the last measure has no measure to name, so only its number is written.
    if (mesure >= (*owner)->measureCount) mesure = -1;
  }
  if (mesure < 0) {
    std::snprintf(out, static_cast<size_t>(size), "%d", n + 1);
    return;
  }
  int l = std::snprintf(out, static_cast<size_t>(size), GetChaineMessage(kMessageSegment), n + 1, mesure + 1);
  const int32_t cible = IndexCibleMesure(owner, mesure);
  // snprintf returns the length it wanted to write. Testing it against size keeps the second call
  // within the buffer when the first one was cut, and drops the name in that case.
  if (cible >= 0 && l >= 0 && l < size && CiblesSaut(owner)[cible].nom[0] != 0)
    std::snprintf(out + l, static_cast<size_t>(size - l), " (%s)", CiblesSaut(owner)[cible].nom);
}

namespace {

void InfoPartieTexte(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr || gEditeur->te == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  EraseRect(&r);
  char texte[384];
  TexteLigneSegments(gEditeur->te, gEditeur->p->proprietaire, gEditeur->p->ligneSegments, texte, sizeof texte);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  MoveToDrawCString(r.left, static_cast<int16_t>(r.bottom - 4), texte);
}

// Applies a style change to the selection, or to the whole text without selection styles.
void Applique(EtatEditeur* e, int16_t mode, const TextStyle& s, bool toutLeTexte = false) {
  // The common path of the style changes: the undo copy first, then the change at true sizes, then
  // the zoom and a new line layout. Setting a size of 12 while the record is still zoomed to 2.0
  // would come out as 6 once the zoom is divided out.
  if (e->te == nullptr) return;
  PrendAnnulation(e);
  SansZoom(e->te);
  if (e->p->stylesSelection && !toutLeTexte) {
    TESetStyle(mode, &s, true, e->te);
  } else {
    // Styles are set on a selection, so the whole text is selected for the change and the user's
    // own selection is put back.
    const int32_t a = (*e->te)->selStart, b = (*e->te)->selEnd;
    TESetSelect(0, Longueur(e->te), e->te);
    TESetStyle(mode, &s, true, e->te);
    TESetSelect(a, b, e->te);
  }
  AvecZoom(e->te);
  TECalText(e->te);
  // The style is read again because the selection may now be uniform where it was mixed.
  LitStyle(e);
  InvalItem(e->d, kEtTexte);
}

void ChoisitTaille(EtatEditeur* e) {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  int16_t courant = 0;
  char t[16];
  for (int16_t i = 0; i < kNbTailles; ++i) {
    std::snprintf(t, sizeof t, "%d", kTaillesMenu[i]);
    AppendMenuItemTextUTF8(menu, t);
    if (kTaillesMenu[i] == e->style.size) courant = static_cast<int16_t>(i + 1);
  }
  // This entry, number kNbTailles + 1, opens the dialog for a size outside the list.
  AppendMenuItemTextUTF8(menu, GetChaineMessage(22));
  if (courant > 0) CheckItem(menu, courant, true);
  const int16_t choix = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  TextStyle s = e->style;
  if (choix >= 1 && choix <= kNbTailles) {
    s.size = kTaillesMenu[choix - 1];
  } else if (choix == kNbTailles + 1) {
    int16_t v = e->style.size;
    // Cancelling the dialog and a size of 0 or less both leave the text as it was, with no undo
    // copy taken.
    if (!AskShortValue(24, &v) || v <= 0) return;
    s.size = v;
  } else {
    return;
  }
  Applique(e, kTEStyleSize, s);
}

void ChoisitStyle(EtatEditeur* e) {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  for (int16_t i = 1; i <= 9; ++i) {
    AppendMenuItemTextUTF8(menu, GetChaineListe(kListeStyles, i));
    // Entry 1 is the plain face and entry i stands for bit i - 2, so entry 2 is bit 0 and entry 9
    // is bit 7.
    const uint8_t bit = static_cast<uint8_t>(i == 1 ? 0 : 1 << (i - 2));
    if ((i == 1 && e->style.face == 0) || (i > 1 && (e->style.face & bit))) CheckItem(menu, i, true);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix < 1 || choix > 9) return;
  TextStyle s = e->style;
  // The chosen bit is toggled and the others are kept: with face 1, entry 3 gives 3, and choosing
  // it again gives 1. Entry 9 is applied to the whole text even when styles normally follow the
  // selection.
  s.face = choix == 1 ? 0 : static_cast<uint8_t>(e->style.face ^ (1 << (choix - 2)));
  Applique(e, kTEStyleFace, s, choix == 9);
}

void ChoisitPolice(EtatEditeur* e) {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  AppendResMenu(menu, FourCC("FONT"));
  const int16_t n = CountMenuItems(menu);
  int16_t courant = 0;
  char nom[256] = "", t[256] = "";
  GetFontName(e->style.font, nom);
  for (int16_t i = 1; i <= n; ++i) {
    GetMenuItemText(menu, i, t, sizeof t);
    // The menu holds names, not font numbers, so the current font is found by comparing names. A
    // font missing from the menu leaves no entry checked.
    if (std::strcmp(t, nom) == 0) courant = i;
  }
  if (courant > 0) CheckItem(menu, courant, true);
  const int16_t choix = TrackPopupTemp(menu, courant);
  // The name has to be read before the menu is disposed, since GetFNum needs it afterwards.
  if (choix >= 1 && choix <= n) GetMenuItemText(menu, choix, t, sizeof t);
  DisposePopupTemp(menu);
  if (choix < 1 || choix > n) return;
  TextStyle s = e->style;
  int16_t numero = 0;
  GetFNum(t, &numero);
  s.font = numero;
  Applique(e, kTEStyleFont, s);
}

void Zoom(EtatEditeur* e) {
  Rect r{};
  GetDialogItemRect(e->d, kEtZoom, &r);
  Point p{};
  GetMouse(&p);
  // The body runs once before the button is tested, so a plain click sets the zoom as well as a
  // drag.
  do {
    const float z = ZoomCurseurTexte(p.h, r);
    if (z != gMemoire.zoom) {
      // The record already carries the old zoom, so it is scaled by the ratio of the two: from 1.5
      // to 2.0 the sizes are multiplied by about 1.33. The new zoom is stored right after, as the
      // next step divides by it.
      Echelle(e->te, z / gMemoire.zoom);
      gMemoire.zoom = z;
      if (e->te != nullptr) TECalText(e->te);
      DessineItemDialogue(e->d, kEtZoom);
      InvalItem(e->d, kEtTexte);
      MajBarresTexte(e->d);
    }
  } while (StillDownWait(&p));
}

void Defile(EtatEditeur* e) {
  if (e->te == nullptr) return;
  TERec* r = *e->te;
  const int32_t v = e->barreV != nullptr ? GetControlValue(e->barreV) : 0;
  const int32_t h = e->barreH != nullptr ? GetControlValue(e->barreH) : 0;
  // The shift is the current scroll minus the one the bar asks for. With the text scrolled by 100
  // and the bar at 140, dv is -40 and the text moves up by 40.
  const int32_t dv = (r->viewRect.top - r->destRect.top) - v, dh = (r->viewRect.left - r->destRect.left) - h;
  if (dv != 0 || dh != 0) TEScroll(dh, dv, e->te);
  InvalItem(e->d, kEtTexte);
}

// A wheel notch scrolls the bar 8 pixels and the text with it.
OSStatus DefileBarreMolette(EtatEditeur* e, ControlHandle barre, int32_t delta) {
  if (barre == nullptr) return eventNotHandledErr;
  const int32_t avant = GetControlValue(barre);
  SetControlValue(barre, avant - 8 * delta);
  // The bar limits its own value, so at either end it does not change and the text is left alone.
  // The event still counts as handled, which keeps it from being passed on.
  if (GetControlValue(barre) != avant) Defile(e);
  return 0;
}

// A hidden item keeps its rectangle, so the visibility test stops it from catching the wheel.
bool SurItem(DialogPtr d, int16_t item, Point local) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  return IsItemVisible(d, item) && PtInRect(local, &r);
}

// The wheel over the text (item 9): the vertical bar and the text.
OSStatus MoletteTexte(DialogPtr d, Point local, int32_t delta) {
  EtatEditeur* e = gEditeur;
  if (e == nullptr || e->d != d || delta == 0 || !SurItem(d, kEtTexte, local)) return eventNotHandledErr;
  return DefileBarreMolette(e, e->barreV, delta);
}

// The wheel over the editor (user: its dialog): over a scroll bar that bar scrolls (the
// horizontal one only without wrapping), over the text the vertical one; elsewhere it is
// passed on.
const EventTypeSpec kMoletteTexte{kEventClassMouse, kEventMouseWheelMoved};
OSStatus MoletteBarresTexte(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr d = static_cast<DialogPtr>(user);
  EtatEditeur* e = gEditeur;
  if (d == nullptr || e == nullptr || e->d != d) return eventNotHandledErr;
  Point local{};
  const int32_t delta = LitMoletteDialogue(d, parameters, &local);
  if (delta == 0) return eventNotHandledErr;
  if (SurItem(d, kEtBarreV, local)) return DefileBarreMolette(e, e->barreV, delta);
  if (SurItem(d, kEtBarreH, local) && GetOptionEditeurTexte() == 0) return DefileBarreMolette(e, e->barreH, delta);
  return MoletteTexte(d, local, delta);
}

// Turns the dial of item 30 by the wheel's delta, within 0..359.
bool TourneAngleMolette(DialogPtr d, int16_t item, int32_t delta) {
  EtatEditeur* e = gEditeur;
  if (e == nullptr || e->d != d || item != kEtAngle || !IsItemVisible(d, kEtAngle)) return false;
  // The remainder of a negative number is negative in C++, hence the added turn and the second
  // remainder: angle 5 with delta -10 gives -5, then 355.
  e->angle = static_cast<int16_t>(((e->angle + delta) % 360 + 360) % 360);
  DessineApercuPoliceItem(d, kEtAngle, e->angle, false);
  return true;
}

void Importe(EtatEditeur* e) {
  // Paired with the RestorePath at the end, which is reached whether the user picks a file,
  // cancels or the import fails.
  PreservePath();
  StandardFileReply reponse{};
  char invite[300];
  std::snprintf(invite, sizeof invite, "%s|Text|*.txt", GetChaineMessage(350));
  char chemin[kIxelPathBufferSize + 300];
  if (StandardOpenFile(Point{-1, -1}, invite, &reponse, false, nullptr, nullptr, nullptr, 0) && reponse.good &&
      CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin))) {
    PrendAnnulation(e);
    if (!ImporteFichierTexte(chemin, e->te)) AvertissementStr(710);
    InvalItem(e->d, kEtTexte);
  }
  RestorePath();
}

void Exporte(EtatEditeur* e) {
  char nom[64];
  // The suggested name is built from the caller's export name or from the text, and goes into the
  // prompt after the bar.
  NomExportTexte(e->te, e->p->nomExport, nom, sizeof nom);
  char invite[400];
  std::snprintf(invite, sizeof invite, "%s|%s", GetChaineMessage(350), nom);
  StandardFileReply reponse{};
  char chemin[kIxelPathBufferSize + 300];
  if (StandardPutFileDialog(Point{-1, -1}, invite, &reponse, false, nullptr, nullptr) && reponse.good &&
      CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin)))
    ExporteFichierTexte(chemin, e->te);
}

// A string list popped up under the item with entry `courant` checked: the entry, -1 for none.
int16_t PopupItemListe(DialogPtr d, int16_t item, int16_t liste, int16_t courant) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  // One mark for each of 32 possible entries. A courant of 0 or less, as for a view outside the
  // list, checks none.
  uint8_t coches[32] = {};
  if (courant >= 1 && courant <= 32) coches[courant - 1] = 1;
  return PopupChaines(liste, Point{r.bottom, r.left}, coches, 32);
}

// Turns command keys into dialog items: returning true ends the event with the item set here, and
// false leaves the key to the dialog.
Boolean FiltreEditeur(DialogPtr d, EventRecord* event, int16_t* item) {
  if (gEditeur == nullptr || gEditeur->d != d || event == nullptr || !(event->modifiers & cmdKey)) return false;
  // Setting bit 0x20 makes capital letters lowercase, so the shortcuts work with Shift or Caps
  // Lock: 'F' is 0x46 and becomes 0x66, 'f'.
  const int16_t c = static_cast<int16_t>(event->message & 0xFF) | 0x20;
  switch (c) {
    case 'f': *item = kEtCherche; return true;
    case 'r': *item = kEtRemplace; return true;
    case 'g':
      // Before any search the key is taken without choosing an item, so it does not reach the text
      // either.
      if (gRecherche.etat == 0) return true;
      *item = kEtChercheEncore;
      return true;
    case 'z': *item = kEtAnnule; return true;
    case 'p': *item = kEtImprime; return true;
    default: return false;
  }
}

}  // namespace

// ---- Angle dials ----

namespace {
const EventTypeSpec kMoletteDialogue{kEventClassMouse, kEventMouseWheelMoved};
// The installed handler: its dialog, callback and reference.
struct MoletteInstallee {
  DialogPtr dialog = nullptr;
  RappelMoletteDialogue rappel = nullptr;
  EventTargetRef reference = nullptr;
};
// One wheel callback is installed at a time, so installing a second one replaces the first.
MoletteInstallee gMolette;
void OublieMolette() { gMolette = MoletteInstallee{}; }
[[maybe_unused]] const bool kMoletteReset = RegisterStateReset(StateLayer::kEngine, OublieMolette);
}  // namespace

namespace {
// The handler of the installed dialog (the shell's list handler is another).
OSStatus MoletteDialogueCadran(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr d = static_cast<DialogPtr>(user);
  // The event is refused unless it comes from the dialog now installed, so a handler called late
  // does not reach a callback that has been forgotten.
  if (d == nullptr || d != gMolette.dialog || gMolette.rappel == nullptr) return eventNotHandledErr;
  Point local{};
  const int32_t delta = LitMoletteDialogue(d, parameters, &local);
  if (delta == 0) return eventNotHandledErr;
  // FindDialogItem counts from 0 and is negative outside the items, so after adding 1 a result of
  // 0 or less means that no item is under the pointer.
  const int16_t item = static_cast<int16_t>(FindDialogItem(d, local) + 1);
  if (item <= 0) return eventNotHandledErr;
  return gMolette.rappel(d, item, delta) ? 0 : eventNotHandledErr;
}
}  // namespace

// A null dialog or callback amounts to a plain removal, since the previous handler is withdrawn
// first. The dialog's address is kept, so RetireMoletteDialogue must be called before the dialog
// is closed.
void InstalleMoletteDialogue(DialogPtr dialog, RappelMoletteDialogue rappel) {
  RetireMoletteDialogue();
  if (dialog == nullptr || rappel == nullptr) return;
  gMolette.dialog = dialog;
  gMolette.rappel = rappel;
  InstallEventHandler(GetWindowEventTarget(&dialog->window), MoletteDialogueCadran, 1, &kMoletteDialogue, dialog,
                      &gMolette.reference);
}

// Can be called when nothing is installed, or twice in a row, as the forgotten state holds a null
// reference.
void RetireMoletteDialogue() {
  if (gMolette.reference != nullptr) RemoveEventTypesFromHandler(gMolette.reference, 1, &kMoletteDialogue);
  OublieMolette();
}

// Brings an angle into 0 to 359, then limits it to half of range on each side of 0. With a range
// of 180, 120 becomes 90 and 200 becomes 270, while 360 limits nothing. Only one turn is corrected
// here, so AngleTape takes the remainder before calling it.
void NormaliseAngleCadran(int16_t* angle, int16_t range) {
  if (angle == nullptr) return;
  int32_t a = *angle;
  if (a < 0) a += 360;
  else if (a >= 360) a -= 360;
  a = std::clamp<int32_t>(a, 0, 359);
  const int32_t demi = range / 2;
  if (a < 180 && a > demi) a = demi;
  else if (a > 180 && 360 - a > demi) a = 360 - demi;
  *angle = static_cast<int16_t>(a);
}

int16_t AngleVersPoint(Point centre, Point p) {
  // Screen ordinates grow downwards, so the vertical difference is reversed to make angles run
  // counter-clockwise from the right. A point straight above the centre gives 90, one straight
  // below gives 270.
  const double a = std::atan2(static_cast<double>(centre.v - p.v), static_cast<double>(p.h - centre.h)) * 180.0 / M_PI;
  int32_t n = static_cast<int32_t>(a);
  if (n < 0) n += 360;
  if (n >= 360) n -= 360;
  return static_cast<int16_t>(n);
}

int16_t AngleTape(int32_t value, int16_t range) {
  // The remainder removes whole turns before the value is narrowed to 16 bits: 725 gives 5 and -30
  // gives 330.
  int32_t a = value % 360;
  if (a < 0) a += 360;
  int16_t r = static_cast<int16_t>(a);
  NormaliseAngleCadran(&r, range);
  return r;
}

// The area of the number at the right of the dial, 20 pixels wide and 12 high around the item's
// middle. A click here opens the typing field instead of turning the dial.
Rect ZoneNombreCadran(const Rect& item) {
  const int16_t milieu = static_cast<int16_t>((item.top + item.bottom) / 2);
  return Rect{static_cast<int16_t>(milieu - 6), static_cast<int16_t>(item.right - 28), static_cast<int16_t>(milieu + 6),
              static_cast<int16_t>(item.right - 8)};
}

void DessineCadranAngle(DialogPtr dialog, int16_t item, int16_t angle, bool pressed) {
  if (dialog == nullptr) return;
  Rect r{};
  GetDialogItemRect(dialog, item, &r);
  const int16_t cote = static_cast<int16_t>(r.bottom - r.top);
  // The dial is a square as high as the item, at its left edge. The number takes what is left on
  // the right.
  Rect carre{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + cote)};
  EraseRect(&r);
  PenNormal();
  ForeColor(kWhiteColor);
  PaintOval(&carre);
  CouleurPaletteCadran(249);
  FrameOval(&carre);
  Rect interieur = carre;
  InsetRect(&interieur, 1, 1);
  CouleurPaletteCadran(247);
  FrameOval(&interieur);
  char t[16];
  std::snprintf(t, sizeof t, "%d", angle);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  const int16_t milieu = static_cast<int16_t>((r.top + r.bottom) / 2);
  const RGBColor gris{0xC000, 0xC000, 0xC000}, bleu{0x4000, 0x4000, 0x6000};
  // The grey copy, one pixel lower and to the right, is drawn first so that it appears as a shadow
  // under the blue number.
  RGBForeColor(&gris);
  MoveToDrawCString(static_cast<int16_t>(carre.right + 5), static_cast<int16_t>(milieu + 5), t);
  RGBForeColor(&bleu);
  MoveToDrawCString(static_cast<int16_t>(carre.right + 4), static_cast<int16_t>(milieu + 4), t);
  const float rayon = static_cast<float>(cote) / 3.0f;
  const double rad = angle * (M_PI / 180.0);
  const double cx = (carre.left + carre.right) / 2.0 + std::cos(rad) * rayon;
  // The sine is subtracted because ordinates grow downwards, which places the mark where
  // AngleVersPoint reads the same angle. It sits at a third of the dial's side from the centre.
  const double cy = (carre.top + carre.bottom) / 2.0 - std::sin(rad) * rayon;
  const Rect marque{static_cast<int16_t>(cy - 2), static_cast<int16_t>(cx - 2), static_cast<int16_t>(cy + 2),
                    static_cast<int16_t>(cx + 2)};
  CouleurPaletteCadran(pressed ? 239 : 249);
  PaintOval(&marque);
  ForeColor(kBlackColor);
}

void DessineApercuPoliceItem(DialogPtr dialog, int16_t item, int16_t angle, bool pressed) {
  // Outside Unicode text mode nothing is drawn. SuitCadranAngle makes the same test, so the dial
  // can then neither be seen nor turned.
  if (IsUnicodeTextMode()) DessineCadranAngle(dialog, item, angle, pressed);
}

// Handles a click in the dial's item, either typed or dragged. The angle is updated during the
// drag, not only at its end, so the caller finds the last value there on return.
void SuitCadranAngle(DialogPtr dialog, int16_t item, Point point, int16_t* angle, int16_t range) {
  if (dialog == nullptr || angle == nullptr || !IsUnicodeTextMode()) return;
  Rect r{};
  GetDialogItemRect(dialog, item, &r);
  const Rect zone = ZoneNombreCadran(r);
  if (PtInRect(point, &zone)) {
    char t[16];
    std::snprintf(t, sizeof t, "%d", *angle);
    // 27 is the code of the Escape key: the typing was abandoned and the angle stays as it was.
    // Other ways out accept the number, brought into range by AngleTape.
    if (RunEditFieldDialog(&zone, true, t, nullptr, 7, true, kFiltreEntiers) == 27) return;
    *angle = AngleTape(std::atoi(t), range);
    DessineCadranAngle(dialog, item, *angle, false);
    return;
  }
  const int16_t cote = static_cast<int16_t>(r.bottom - r.top);
  const Point centre{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + cote / 2)};
  Point p = point;
  for (;;) {
    // The first pass uses the click's own position, so a click without a drag turns the dial at
    // once.
    int16_t a = AngleVersPoint(centre, p);
    NormaliseAngleCadran(&a, range);
    *angle = a;
    DessineCadranAngle(dialog, item, *angle, true);
    if (!StillDownWait(&p)) break;
  }
  DessineCadranAngle(dialog, item, *angle, false);
}

// ---- Find and replace ----

int16_t EtatRechercheTexte() { return gRecherche.etat; }

// Shows the kept search texts and options and stores them again when OK is chosen. The result is
// true only with OK and a text to look for, so an empty search still remembers its options but
// starts nothing.
bool DialogueRechercheTexte(bool replace, bool utf8) {
  DialogPtr d = OuvreDialog(kDialogueRecherche);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kRechercheOK);
  SetDialogCancelItem(d, kRechercheAnnuler);
  // The kept texts are in the record's encoding; the fields show UTF-8.
  char t[768];
  // The 768 bytes leave room for the conversion: 255 MacRoman characters take up to three bytes
  // each in UTF-8, which makes 765 and the terminator.
  std::snprintf(t, sizeof t, "%s", gRecherche.cherche);
  if (!utf8) MacRomanToUTF8InPlace(t);
  SetTexteItemUTF(d, kRechercheTexte, t);
  std::snprintf(t, sizeof t, "%s", gRecherche.remplace);
  if (!utf8) MacRomanToUTF8InPlace(t);
  SetTexteItemUTF(d, kRechercheRemplace, t);
  // A plain find uses the same dialog with the replacement's label and field hidden.
  if (!replace) MontreItems(d, 0, kRechercheEtiquette, kRechercheRemplace, -1);
  SetValItem(d, kRechercheCasse, gRecherche.ignoreCasse);
  SetValItem(d, kRechercheToutes, gRecherche.toutes);
  SelectTexteItem(d, kRechercheTexte);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kRechercheCasse || item == kRechercheToutes) InverseValItem(d, item);
    if (item == kRechercheOK || item == kRechercheAnnuler || item == 0) break;
  }
  if (item == kRechercheOK) {
    char lu[768] = "";
    GetTexteItemUTF8(d, kRechercheTexte, lu);
    if (!utf8) UTF8ToMacRomanInPlace(lu);
    CopieBornee(gRecherche.cherche, sizeof gRecherche.cherche, lu);
    lu[0] = 0;
    // After a plain find the replacement kept from an earlier use stays untouched.
    if (replace) {
      GetTexteItemUTF8(d, kRechercheRemplace, lu);
      if (!utf8) UTF8ToMacRomanInPlace(lu);
      CopieBornee(gRecherche.remplace, sizeof gRecherche.remplace, lu);
    }
    gRecherche.ignoreCasse = static_cast<uint8_t>(GetValItem(d, kRechercheCasse) > 0 ? 1 : 0);
    gRecherche.toutes = static_cast<uint8_t>(GetValItem(d, kRechercheToutes) > 0 ? 1 : 0);
  }
  FermeDialog(d);
  return item == kRechercheOK && gRecherche.cherche[0] != 0;
}

// Walks through the text byte by byte and selects each match, replacing it when asked. Without all
// it stops at the first match; with all it goes on to the end and leaves the last one selected.
// The search does not start over from the beginning.
void ChercheRemplaceTexte(DialogPtr dialog, TEHandle te, bool replace, bool ignoreCase, bool all) {
  if (te == nullptr || Longueur(te) == 0) return;
  const int32_t n = static_cast<int32_t>(std::strlen(gRecherche.cherche));
  if (n == 0) return;
  const int32_t nr = static_cast<int32_t>(std::strlen(gRecherche.remplace));
  bool premier = true;
  // A single search starts one byte after the start of the selection, so that repeating it moves
  // on from the match it selected last time.
  int32_t i = all ? 0 : (*te)->selStart + 1;
  while (i < Longueur(te)) {
    // The pointer is fetched on each pass because a replacement changes the record's text block.
    const uint8_t* t = reinterpret_cast<const uint8_t*>(Octets(te));
    bool egal = i + n <= Longueur(te);
    for (int32_t k = 0; egal && k < n; ++k) {
      const uint8_t a = t[i + k], b = static_cast<uint8_t>(gRecherche.cherche[k]);
      // Capital and small ASCII letters differ only in bit 0x20: 'A' is 0x41 and 'a' is 0x61, so
      // the exclusive or gives 0x20.
      egal = a == b || (ignoreCase && (a ^ b) == 0x20);
    }
    if (!egal) {
      ++i;
      continue;
    }
    TESetSelect(i, i + n, te);
    int32_t suite = i + 1;
    if (replace) {
      // One copy is taken before the first replacement, so a single undo brings back all of them.
      // It is taken only when the record is the open editor's.
      if (premier && gEditeur != nullptr && gEditeur->te == te) PrendAnnulation(gEditeur);
      premier = false;
      TEDelete(te);
      TEInsert(gRecherche.remplace, nr, te);
      // The walk resumes after the inserted text. Without that, replacing "a" by "aa" would keep
      // finding its own result and never end.
      suite = i + nr;
    }
    if (gEditeur != nullptr && gEditeur->d == dialog && dialog != nullptr) Vue(gEditeur);
    else TESelView(te);
    if (!all) break;
    i = suite;
  }
}

// Runs commands 24, 25 and 26, which are also the editor's items for find, replace and find again.
// When the dialog is cancelled the state keeps its value, so a later repeat still follows the last
// confirmed search.
void CommandeRechercheTexte(DialogPtr dialog, int16_t command, TEHandle te, bool utf8) {
  const int16_t avant = gRecherche.etat;
  switch (command) {
    case 24:
      if (!DialogueRechercheTexte(false, utf8)) return;
      ChercheRemplaceTexte(dialog, te, false, gRecherche.ignoreCasse != 0, gRecherche.toutes != 0);
      gRecherche.etat = 1;
      break;
    case 25:
      if (!DialogueRechercheTexte(true, utf8)) return;
      ChercheRemplaceTexte(dialog, te, true, gRecherche.ignoreCasse != 0, gRecherche.toutes != 0);
      gRecherche.etat = 2;
      break;
    case 26:
      if (gRecherche.etat == 0) return;
      // The repeat opens no dialog: the texts and options are the kept ones, and the state tells
      // whether to replace.
      ChercheRemplaceTexte(dialog, te, gRecherche.etat == 2, gRecherche.ignoreCasse != 0, gRecherche.toutes != 0);
      break;
    default: return;
  }
  // The repeat button is enabled once, when the first search has left state 0.
  if (avant == 0 && dialog != nullptr) ActiveItem(dialog, kEtChercheEncore, 1);
}

// ---- Helpers of the editor ----

bool VerifieLongueurTexte(TEHandle te, int32_t, int32_t limit) { return limit < 0 || Longueur(te) < limit; }

// Checked after the change: a limit of n leaves room for n - 1 characters.
bool LimiteTexte(TEHandle te, int32_t, int32_t limit) {
  // A negative limit means no limit. With a limit of 10 and nothing selected, 9 characters pass
  // and 10 are refused.
  if (limit < 0 || te == nullptr) return true;
  return Longueur(te) - ((*te)->selEnd - (*te)->selStart) < limit;
}

// Removes bracketed passages with their brackets, working from the end: it takes the last ']' and
// the nearest '[' before it, so "a[b]c" becomes "ac". It stops at the first ']' without a '['
// before it. Each pass shortens the text, so the loop ends.
void RetireTextesCrochets(TEHandle te) {
  if (te == nullptr) return;
  for (;;) {
    const char* t = Octets(te);
    int32_t fin = Longueur(te) - 1;
    while (fin >= 0 && t[fin] != ']') --fin;
    if (fin < 0) return;
    int32_t debut = fin - 1;
    while (debut >= 0 && t[debut] != '[') --debut;
    if (debut < 0) return;
    TESetSelect(debut, fin + 1, te);
    TEDelete(te);
  }
}

void NomExportTexte(TEHandle te, const char* exportName, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  std::string nom;
  // The caller's name is used as it stands. Otherwise the name comes from the selection, or from
  // the whole text when nothing is selected, and if no character remains it is "text".
  if (exportName != nullptr && exportName[0] != 0) {
    nom = exportName;
  } else if (te != nullptr) {
    int32_t a = (*te)->selStart, b = (*te)->selEnd;
    if (a >= b) {
      a = 0;
      b = Longueur(te);
    }
    const char* t = Octets(te);
    // Bytes below '0' other than the space are left out, which removes slashes and dots: "a/b.c"
    // gives "abc.txt". The name stops at 27 bytes before the extension.
    for (int32_t i = a; i < b && nom.size() < 27; ++i)
      if (static_cast<uint8_t>(t[i]) >= '0' || t[i] == ' ') nom.push_back(t[i]);
  }
  if (nom.empty()) nom = "text";
  std::snprintf(out, static_cast<size_t>(size), "%s.txt", nom.c_str());
}

float ZoomCurseurTexte(int16_t x, const Rect& item) {
  // The width is at least 1, so an empty item does not divide by zero.
  const int32_t w = std::max(1, item.right - item.left);
  // The item's left edge gives 0.75 and its right edge 2.0. At 24 pixels into a width of 120 the
  // result is 0.75 + 1.25 * 0.2, or 1.0. Positions outside the item are held at the nearest bound.
  return std::clamp(0.75f + 1.25f * static_cast<float>(x - item.left) / static_cast<float>(w), 0.75f, 2.0f);
}

bool CouleurFondTexte(const char* text, RGBColor* out) {
  if (out == nullptr) return false;
  *out = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  // out is already white at this point, so the caller has a usable colour even when the result is
  // false.
  if (text == nullptr || text[0] == 0) return false;
  char* fin = nullptr;
  const unsigned long v = std::strtoul(text, &fin, 16);
  if (fin == text || v > 0xFFFFFF) return false;
  // Each byte becomes the high half of a 16-bit component: "FF8000" gives red 0xFF00, green 0x8000
  // and blue 0.
  out->red = static_cast<uint16_t>(((v >> 16) & 0xFF) << 8);
  out->green = static_cast<uint16_t>(((v >> 8) & 0xFF) << 8);
  out->blue = static_cast<uint16_t>((v & 0xFF) << 8);
  return true;
}

bool ImporteFichierTexte(const char* path, TEHandle te) {
  if (path == nullptr || te == nullptr) return false;
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return false;
  int32_t n = 0;
  // The file is converted to the encoding of the record it goes into, so the inserted bytes match
  // the text already handled there.
  const int16_t cible = TEIsUTF8(te) ? kCharsetUTF8 : kCharsetMacRoman;
  void* texte = ReadTextFileConverted(f, -1, cible, &n);
  std::fclose(f);
  if (texte == nullptr) return false;
  // The converted text ends with its converted terminator.
  const char* t = static_cast<const char*>(texte);
  int32_t longueur = n;
  while (longueur > 0 && t[longueur - 1] == 0) --longueur;
  // The old text is deleted only now that the file has been read and converted. A failure before
  // this point leaves the record as it was.
  TESetSelect(0, Longueur(te), te);
  TEDelete(te);
  TEInsert(t, longueur, te);
  ReleaseConvertedString(texte);
  TESetSelect(0, 0, te);
  return true;
}

bool ExporteFichierTexte(const char* path, TEHandle te) {
  if (path == nullptr || te == nullptr) return false;
  // The first code is the encoding of the record and the second that of the file, so exports are
  // written in UTF-8 whatever the record holds.
  return EcritTexteFichier(path, te, static_cast<TextEncodingCode>(TEIsUTF8(te) ? kCharsetUTF8 : kCharsetMacRoman),
                           static_cast<TextEncodingCode>(kCharsetUTF8));
}

const char* CodeVariableTexte(int16_t kind, int16_t item) {
  static const char* const kEntetes[] = {"$P", "$N", "$O", "$H", "$D", "$A", "$U", "$M", "$F", "$L",
                                         "$T", "$C", "$R", "$VT", "$VP", "$VN", "$$", "$Y", "$Q"};
  static const char* const kTextes[] = {"$F", "$T", "$D", "$H", "$P", "$N", "$B", "$S", "$M",
                                        "$V", "$!N", "$!A", "$!#", "$W", "$U", "$A", "$Y", "$Q"};
  // The bounds 19 and 18 are the sizes of the two tables and must change with them. A cancelled
  // popup or an unknown kind gives the empty string, not null.
  if (kind == 0 && item >= 1 && item <= 19) return kEntetes[item - 1];
  if (kind == 1 && item >= 1 && item <= 18) return kTextes[item - 1];
  return "";
}

bool ChoisitVariableTexte(int16_t kind, char* code) {
  if (code == nullptr) return false;
  code[0] = 0;
  const int16_t choix = PopupListeChaines(kind == 0 ? 1122 : 1119, 0);
  // 4 is the room for the longest codes, such as "$VT" or "$!N", with their terminator. The
  // caller's buffer must be at least that large, as in ItemEditeur.
  std::snprintf(code, 4, "%s", CodeVariableTexte(kind, choix));
  return code[0] != 0;
}

float GetZoomEditeurTexte() { return gMemoire.zoom; }

bool EstFenetreEditionTexte(WindowPtr window) { return window != nullptr && gEditeur != nullptr && &gEditeur->d->window == window; }

// ---- The editor ----

namespace {

// The remembered bounds, else 600 x 400.
void PlaceEditeur(DialogPtr d) {
  const Rect& m = gMemoire.bornes;
  // The remembered bounds are taken only from 300 by 250 upwards, the same least size that the
  // grow box allows. The zero rectangle of the first opening fails this test.
  if (m.right - m.left >= 300 && m.bottom - m.top >= 250) {
    MoveWindow(&d->window, m.left, m.top, false);
    SizeWindow(&d->window, static_cast<int16_t>(m.right - m.left), static_cast<int16_t>(m.bottom - m.top), true);
  } else {
    SizeWindow(&d->window, 600, 400, true);
  }
}

// The items the caller's parameters show, and their drawing procedures.
void MontreItemsEditeur(DialogPtr d, const ParamsEditeurTexte& params) {
  if (params.modePalette) {
    // The end of these ranges is excluded, hence the + 1 after the last item to hide.
    MontreItemsPlage(d, false, kEtPolice, kEtCouleur + 1);
    MontreItemsPlage(d, false, kEtEtiquettePolice, kEtEtiquetteCouleur + 1);
    for (int16_t i = kEtImporte; i <= kEtSimple; ++i) DefAfficheItem(d, i, DessineIconeStyle);
    if (params.variables < 0) MontreItem(d, kEtVariable, false);
  } else {
    MontreItemsPlage(d, false, kEtImporte, kEtSimple + 1);
    MontreItems(d, params.police ? 1 : 0, kEtPolice, kEtEtiquettePolice, -1);
    MontreItems(d, params.taille ? 1 : 0, kEtTaille, kEtEtiquetteTaille, -1);
    MontreItem(d, kEtStyle, params.style);
    MontreItems(d, params.couleur ? 1 : 0, kEtCouleur, kEtEtiquetteCouleur, -1);
  }
  MontreItem(d, kEtAlignement, params.alignement != nullptr);
  MontreItem(d, kEtAngle, params.angle != nullptr && IsUnicodeTextMode());
  MontreItem(d, kEtBascule, params.bascule != nullptr);
  MontreItem(d, kEtVue, params.vue != nullptr);
  MontreItem(d, kEtSegments, params.ligneSegments != 0);
  MontreItem(d, kEtAppelant, params.rappelItem != nullptr);
  // The search state outlives the dialog, so a search made in an earlier editor can be repeated in
  // this one straight away.
  ActiveItem(d, kEtChercheEncore, gRecherche.etat != 0 ? 1 : 0);
  DefAfficheItem(d, kEtPolice, DessinePoliceTexte);
  DefAfficheItem(d, kEtTaille, DessineTailleTexte);
  DefAfficheItem(d, kEtStyle, DessineStyleTexte);
  DefAfficheItem(d, kEtCouleur, DessineCouleurTexte);
  DefAfficheItem(d, kEtAlignement, DessineChoixListe);
  DefAfficheItem(d, kEtSegments, InfoPartieTexte);
  DefAfficheItem(d, kEtAngle, DessineAngle);
  DefAfficheItem(d, kEtBascule, DessineBoutonBascule);
  DefAfficheItem(d, kEtZoom, DessineZoom);
  DefAfficheItem(d, kEtRetour, DessineBoutonRetour);
  DefAfficheItem(d, kEtVue, DessineVue);
  DefAfficheItem(d, kEtAppelant, DessineMessageTexte);
  DefAfficheItem(d, kEtGrow, ProcItemGrowBox);
}

// The text area: a styled field with the caller's text and styles, its scroll bars and zoom;
// false when the field could not be made.
bool CreeChampEditeur(EtatEditeur& etat, TEHandle te) {
  DialogPtr d = etat.d;
  const ParamsEditeurTexte& params = *etat.p;
  TextStyle s0{};
  // The style at the start of the caller's text becomes the field's base style, with 12 in place
  // of a missing size.
  TEGetStyle(0, &s0, nullptr, nullptr, te);
  const StyleChampTexte style{s0.font, s0.size > 0 ? s0.size : int16_t(12)};
  CreeTexteStyleItem(d, kEtTexte, "", &style, 0, params.utf8, params.modePalette, 0, 0);
  DefJointuresTexteStyleItem(d, kEtTexte, true);
  etat.te = TrouveTexteStyleItem(d, kEtTexte);
  if (etat.te == nullptr) return false;
  // Its background in its own colour, never in the dialog's theme pattern.
  (*etat.te)->hooks.eraseRect = PeintFondTexte;
  DefAfficheItem(d, kEtTexte, DessineZoneTexte);
  Instantane entree = Prend(te);
  // The caller's selection is not taken over. SelectionInitiale decides on it once the field is
  // complete.
  entree.debut = entree.fin = 0;
  Pose(etat.te, entree);
  etat.barreV = CreateScrollBarInItem(d, kEtBarreV, 0, 0, 0);
  etat.barreH = CreateScrollBarInItem(d, kEtBarreH, 0, 0, 0);
  if (params.fond != nullptr) {
    RGBColor fond{};
    if (CouleurFondTexte(params.fond, &fond)) TESetBackColor(etat.te, &fond);
  }
  if (!params.modePalette && params.alignement != nullptr) TESetAlignment(etat.alignement, etat.te);
  // The caller's text comes in at its true sizes, so the remembered zoom is applied after it is
  // inserted. It comes before the layout, because the scroll bars measure the zoomed lines.
  AvecZoom(etat.te);
  DisposeTexteDialogue(etat.d);
  return true;
}

// The caller's first segment (text between '/') selected, else the caret at the start.
void SelectionInitiale(EtatEditeur& etat) {
  const int32_t segment = etat.p->segmentInitial;
  if (segment < 0) {
    TESetSelect(0, 0, etat.te);
    return;
  }
  const char* t = Octets(etat.te);
  int32_t a = 0, k = 0;
  const int32_t n = Longueur(etat.te);
  // Stops just after the slash that opens the wanted segment. In "ab/cd/ef", segment 1 starts at 3
  // and ends at 5, so "cd" is selected. A segment number beyond the last one leaves the caret at
  // the end of the text.
  while (k < segment && a < n) {
    if (t[a] == '/') ++k;
    ++a;
  }
  int32_t b = a;
  while (b < n && t[b] != '/') ++b;
  TESetSelect(a, b, etat.te);
}

// What one item does.
void ItemEditeur(EtatEditeur& etat, int16_t item, Point souris) {
  DialogPtr d = etat.d;
  const ParamsEditeurTexte& params = *etat.p;
  switch (item) {
    case kEtPolice: ChoisitPolice(&etat); break;
    case kEtTaille: ChoisitTaille(&etat); break;
    case kEtStyle: ChoisitStyle(&etat); break;
    case kEtCouleur: {
      RGBColor c = etat.style.color;
      uint8_t aucune = 0;
      if (ChoisitCouleurPalette(&c, &aucune)) {
        TextStyle s = etat.style;
        s.color = c;
        Applique(&etat, kTEStyleColor, s);
      }
      break;
    }
    case kEtAlignement: {
      const int16_t liste = params.listeAlignement != 0 ? params.listeAlignement : 1041;
      const int16_t choix = PopupItemListe(d, kEtAlignement, liste, static_cast<int16_t>(etat.alignement + 2));
      if (choix > 0) {
        etat.alignement = static_cast<int16_t>(choix - 2);
        if (!params.modePalette) {
          TESetAlignment(etat.alignement, etat.te);
          InvalItem(d, kEtTexte);
        }
      }
      break;
    }
    case kEtBarreV:
    case kEtBarreH:
      // The control takes the click first and changes its value, and only then can Defile read
      // that value and move the text.
      TraiteClicControle(d, item, souris);
      Defile(&etat);
      break;
    case kEtImporte: Importe(&etat); break;
    case kEtExporte: Exporte(&etat); break;
    case kEtImprime:
      // The text prints at its own sizes, not the view's zoom.
      SansZoom(etat.te);
      // On the text page setup of the score the text belongs to.
      GetDialogHooks().imprimeTexte(etat.p->proprietaire != nullptr ? (*etat.p->proprietaire)->document : nullptr,
                                    etat.te);
      AvecZoom(etat.te);
      break;
    case kEtAnnule:
      if (etat.annulationExiste) {
        // The present text is kept before the old one is put back and then becomes the undo copy,
        // so undoing a second time restores what the first undo removed.
        const Instantane refait = Prend(etat.te);
        Pose(etat.te, etat.annulation);
        etat.annulation = refait;
        InvalItem(d, kEtTexte);
      }
      break;
    // The tools that change the text take the undo copy first, as every change does.
    case kEtCoupe:
      PrendAnnulation(&etat);
      TECut(etat.te);
      break;
    case kEtCopie: TECopy(etat.te); break;
    case kEtColle:
      PrendAnnulation(&etat);
      TEStylePaste(etat.te, true);
      break;
    case kEtEfface:
      PrendAnnulation(&etat);
      // 8 is the backspace character: it deletes the selection, or the character before the caret
      // when nothing is selected.
      TEKey(8, etat.te, &d->window);
      break;
    case kEtCherche:
    case kEtRemplace:
    case kEtChercheEncore:
      PrendAnnulation(&etat);
      CommandeRechercheTexte(d, item, etat.te, params.utf8);
      break;
    case kEtCrochets:
      PrendAnnulation(&etat);
      RetireTextesCrochets(etat.te);
      break;
    case kEtVariable: {
      char code[4] = "";
      if (ChoisitVariableTexte(params.variables, code)) {
        PrendAnnulation(&etat);
        TEInsert(code, static_cast<int32_t>(std::strlen(code)), etat.te);
      }
      break;
    }
    case kEtSimple: {
      // Resets font, face, size and colour in one step, so a single undo restores them together.
      TextStyle s{0, 0, 12, {0, 0, 0}, 0};
      Applique(&etat, kTEStyleAll, s);
      break;
    }
    case kEtAngle: SuitCadranAngle(d, kEtAngle, souris, &etat.angle, 360); break;
    case kEtBascule:
      etat.bascule = static_cast<uint8_t>(etat.bascule ? 0 : 1);
      DessineItemDialogue(d, kEtBascule);
      break;
    case kEtZoom: Zoom(&etat); break;
    case kEtAppelant:
      if (params.rappelItem != nullptr) {
        PrendAnnulation(&etat);
        params.rappelItem(params.donneesRappel, 1, etat.te);
        InvalItem(d, kEtTexte);
        Vue(&etat);
      }
      break;
    case kEtRetour:
      SetOptionEditeurTexte(GetOptionEditeurTexte() ? 0 : 1);
      DisposeTexteDialogue(etat.d);
      break;
    case kEtVue: {
      // A positive view has no entry in this list, so 0 is passed and none is checked. Choices 1
      // to 4 are stored back as 0 to -3.
      const int16_t choix = PopupItemListe(d, kEtVue, 1114, static_cast<int16_t>(etat.vue <= 0 ? 1 - etat.vue : 0));
      if (choix >= 1 && choix <= 4) etat.vue = 1 - choix;
      break;
    }
    case kEtGrow: {
      // The rectangle gives the least height and width, 250 and 300, then the greatest, 2000 and
      // 3000.
      Rect limites{250, 300, 2000, 3000};
      const int32_t taille = GrowWindow(&d->window, Point{0, 0}, &limites);
      if (taille != 0) {
        // The new size comes packed in one number, width in the low 16 bits and height in the high
        // 16. 0 means that the size did not change.
        SizeWindow(&d->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
        DisposeTexteDialogue(etat.d);
      }
      break;
    }
    default: break;
  }
}

// After an item: a change the check refuses is taken back; the style popups show the
// selection's style.
void SuitChangement(EtatEditeur& etat, int16_t item, VerifieTexteProc verifie) {
  DialogPtr d = etat.d;
  const ParamsEditeurTexte& params = *etat.p;
  const Instantane apres = Prend(etat.te);
  if (!Egaux(apres, etat.courant)) {
    // Typing goes through no tool, so nobody has taken an undo copy and the text of the previous
    // turn becomes it. The tools have taken their own before the change, and it must not be
    // overwritten here.
    if (item < 0 || item == kEtTexte) {
      etat.annulation = etat.courant;
      etat.annulationExiste = true;
    }
    if (!verifie(etat.te, 0, params.limite)) {
      SysBeep(60);
      // Works for typing and tools alike, since at this point annulation holds the text from
      // before the change in both cases.
      Pose(etat.te, etat.annulation);
      InvalItem(d, kEtTexte);
    }
    // Read again rather than taken from apres, because a refused change has just been put back.
    etat.courant = Prend(etat.te);
  }
  // The popups are drawn again when what they show changed.
  const TextStyle avant = etat.style;
  const int16_t alignementAvant = etat.alignement;
  LitStyle(&etat);
  const TextStyle& n = etat.style;
  const bool autre = avant.font != n.font || avant.face != n.face || avant.size != n.size ||
                     avant.color.red != n.color.red || avant.color.green != n.color.green ||
                     avant.color.blue != n.color.blue || alignementAvant != etat.alignement ||
                     item > 0 || etat.selection != (*etat.te)->selStart;
  etat.selection = (*etat.te)->selStart;
  if (autre)
    for (int16_t i : {kEtPolice, kEtTaille, kEtStyle, kEtCouleur, kEtAlignement, kEtSegments}) Redessine(d, i);
}

}  // namespace

// Least form: no window zoom box or help key (the caller's item gives no help page); the size
//   popup does not outline the bitmap sizes.
bool DialogueEditeurTexte(TEHandle te, const ParamsEditeurTexte& params) {
  // A second editor is refused while one is open, because gEditeur can point to only one state.
  if (te == nullptr || gEditeur != nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueEditeur);
  if (d == nullptr) return false;
  EtatEditeur etat;
  etat.d = d;
  // Only the address is kept, so the caller's parameters must stay valid until this function
  // returns, which holds as the dialog is modal.
  etat.p = &params;
  etat.alignement = params.alignement != nullptr ? *params.alignement : 0;
  etat.angle = params.angle != nullptr ? *params.angle : 0;
  etat.bascule = params.bascule != nullptr ? *params.bascule : 0;
  etat.vue = params.vue != nullptr ? *params.vue : 0;
  gEditeur = &etat;
  SetDialogDefaultItem(d, kEtOK);
  SetDialogCancelItem(d, kEtAnnuler);
  if (params.titre != nullptr && params.titre[0] != 0) SetWTitleUTF8(&d->window, params.titre);
  PlaceEditeur(d);
  MontreItemsEditeur(d, params);
  if (!CreeChampEditeur(etat, te)) {
    // etat is about to go out of scope, so the global pointer is cleared before the dialog closes.
    gEditeur = nullptr;
    FermeDialog(d);
    return false;
  }
  SelectionInitiale(etat);
  LitStyle(&etat);
  if (params.modePalette) UpdateTextStylePalette(&etat.style, 79);
  Vue(&etat);
  DefFiltreTouchesDialogue(d, FiltreEditeur);
  EventTargetRef molette = nullptr;
  InstallEventHandler(GetWindowEventTarget(&d->window), MoletteBarresTexte, 1, &kMoletteTexte, d, &molette);
  if (params.angle != nullptr) InstalleMoletteDialogue(d, TourneAngleMolette);
  ShowWindow(&d->window);
  // The starting text is recorded before the loop. Otherwise the first turn would take the whole
  // text for a change.
  etat.courant = Prend(etat.te);
  VerifieTexteProc verifie = params.verifie != nullptr ? params.verifie : LimiteTexte;

  int16_t item = 0;
  for (;;) {
    item = EtapeDialogue(d);
    if (item == kEtOK || item == kEtAnnuler || item == 0) break;
    // The palette's style: the field's own change is taken back and the style applied as the
    // editor applies its styles (unzoomed, to the selection or the whole text).
    TextStyle stylePalette{};
    int16_t modePalette = 0;
    if (params.modePalette && PrendStylePaletteApplique(d, &stylePalette, &modePalette)) {
      // The undo copy is taken by Applique, so the text of the previous turn is put back first and
      // the palette's change is undone in a single step.
      Pose(etat.te, etat.courant);
      Applique(&etat, modePalette, stylePalette);
    }
    Point souris{};
    GetMouse(&souris);
    if (params.rappelItem != nullptr) {
      Rect r{};
      GetDialogItemRect(d, kEtAppelant, &r);
      const bool dessus = PtInRect(souris, &r);
      // Called once when the pointer comes in, not on each turn it stays there. survolAppelant
      // remembers the previous turn for this.
      if (dessus && !etat.survolAppelant) params.rappelItem(params.donneesRappel, 2, nullptr);
      etat.survolAppelant = dessus;
    }
    ItemEditeur(etat, item, souris);
    SuitChangement(etat, item, verifie);
    MajBarresTexte(etat.d);
  }
  if (item == kEtOK) {
    // The caller must get the true sizes. The zoom is not put back, because the field is closed
    // right after.
    SansZoom(etat.te);
    Instantane sortie = Prend(etat.te);
    // The caller's record gets its caret at the start, as the editor's selection has no meaning
    // for it. With Cancel, neither the record nor the parameters are touched.
    sortie.debut = sortie.fin = 0;
    Pose(te, sortie);
    if (params.alignement != nullptr) *params.alignement = etat.alignement;
    if (params.angle != nullptr) *params.angle = etat.angle;
    if (params.bascule != nullptr) *params.bascule = etat.bascule;
    if (params.vue != nullptr) *params.vue = etat.vue;
  }
  // The bounds are remembered after Cancel as well as after OK, and must be read while the window
  // still exists.
  GetWindowContentBounds(&d->window, &gMemoire.bornes);
  DefFiltreTouchesDialogue(d, nullptr);
  // The filter and wheel handlers hold the dialog's address, so they are removed before
  // FermeDialog, and gEditeur is cleared before it too.
  if (molette != nullptr) RemoveEventTypesFromHandler(molette, 1, &kMoletteTexte);
  if (params.angle != nullptr) RetireMoletteDialogue();
  gEditeur = nullptr;
  FermeDialog(d);
  return item == kEtOK;
}
