/*
 * Inserts and appends measures, jumps to a measure, and sets or drags the view of a score. An
 * insertion goes from the dialog, which gives an index and a length in ticks, through a time
 * signature built for that length, to the score edit, with the undo step remembered before the
 * score changes. Measure indexes are zero-based in the code and one-based in what the user reads
 * or types. The zoom and hand-drag code follow one pattern: note which point of the score lies
 * under a window point, change the zoom or the mouse position, then set the scroll bars so that it
 * lies there again. The page view holds canvas coordinates for this, the scroll view a time and a
 * height.
 */
#include "app/shell/CommandesMesures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteModePage.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/dialogs/common/DialoguesCommuns.h"
#include "engine/editing/Editing.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/playback/Lecteur.h"
#include "engine/utils/EngineUtils.h"
#include "engine/selection/Selection.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/Panes.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "script/MenusScripts.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/events/IxelEvents.h"

const float kFacteursZoomMenu[kNbFacteursZoomMenu] = {0.0f, 8.0f, 5.0f, 3.0f, 2.0f, 1.5f, 1.15f,
                                                      1.0f, 0.88f, 0.65f, 0.5f, 0.33f, 0.2f};

namespace {

// A sixteenth note in ticks; the other note values are built from it, so a quarter note is 40320
// and a whole note 161280.
constexpr int32_t kSeizieme = 10080;
constexpr int16_t kDialogueMesure = 1148;
constexpr int16_t kListeNomsValeurs = 1148;
constexpr int16_t kMessageAllerMesure = 312;
constexpr uint32_t kAnnulMesures = static_cast<uint32_t>(-0x40009);

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemNumero = 3,
  kItemValeur = 4,
  kItemLongueurs = 5,
  kItemEtiquetteNumero = 6,
};

// Zero-based index of the last measure. A score without measures gives 0 and not -1, because the
// callers use the result as the upper bound of std::clamp with 0 as the lower one, and a bound
// below 0 there is undefined behaviour.
int16_t DerniereMesure(PartitionHandle score) {
  return static_cast<int16_t>(std::max<int32_t>(0, (*score)->measureCount - 1));
}

// The dialog's state while it runs: the lengths of the pop-up and the one chosen.
struct EtatDialogueMesure {
  int32_t longueurs[kMaxLongueursMesure];
  int32_t nb = 0;
  // An index into longueurs, not a length. It must stay below nb, since the drawing and the OK
  // button read longueurs[choisi] directly.
  int32_t choisi = 0;
};
// Points at the local record of the running DialogueMesureAInserer and owns nothing. The item
// drawing procedure receives just the dialog and the item number, so this is how it reaches the
// lengths.
EtatDialogueMesure* gDialogue = nullptr;
// The record is the open dialog's: only forgotten.
void ResetDialogueMesure() { gDialogue = nullptr; }
[[maybe_unused]] const bool kDialogueMesureReset = RegisterStateReset(StateLayer::kUpper, ResetDialogueMesure);

// Draws the chosen length in the pop-up's rectangle. Without a running dialog's record the text
// stays empty, so a draw call after a reset does not go through a null pointer.
void DessineLongueurs(DialogPtr d, int16_t item) {
  char texte[64] = "";
  if (gDialogue != nullptr && gDialogue->nb > 0) TexteLongueurMesure(gDialogue->longueurs[gDialogue->choisi], texte, sizeof texte);
  Rect r;
  GetItemRect(d, item, &r);
  DessineTexteItem(&r, texte, IsItemActif(d, item) ? 1 : 0, false);
}

// Writes the chosen length in the text item and has the pop-up item redrawn, so both show the same
// choice. It needs gDialogue set and at least one length in the list.
void MontreValeur(DialogPtr d) {
  char texte[64];
  TexteLongueurMesure(gDialogue->longueurs[gDialogue->choisi], texte, sizeof texte);
  SetTexteItem(d, kItemValeur, texte);
  InvalItem(d, kItemLongueurs);
}

void ChoisitLongueur(DialogPtr d) {
  EtatDialogueMesure& e = *gDialogue;
  // A release of the opening click already queued would close the popup at once.
  FlushEvents(EventKindMask(mouseUp), 0);
  PopupMenuBegin();
  for (int32_t i = 0; i < e.nb; ++i) {
    char texte[64];
    TexteLongueurMesure(e.longueurs[i], texte, sizeof texte);
    PopupMenuAppend(texte, i == e.choisi);
  }
  // Menu entries count from 1 and the list from 0, hence the + 1 going in and the - 1 coming out.
  // A result outside 1 to nb, as when nothing is picked, keeps the earlier choice.
  const int32_t choix = PopupMenuTrackAndEnd(static_cast<int16_t>(e.choisi + 1));
  if (choix >= 1 && choix <= e.nb) e.choisi = choix - 1;
  MontreValeur(d);
}

// The one-number question: dialog 1009 on the value as text, prompt n of list 1000.
bool DialogueNombre(int16_t prompt, int16_t* value) { return AskShortValueText(GetChaineMessage(prompt), value); }

}  // namespace

// Reads the current hook table, replaces one entry and installs the whole table again, so that the
// hooks set by other modules are kept.
void InstalleDialogueNombre() {
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = DialogueNombre;
  InstallDialogHooks(h);
}

// Length of a measure in ticks. The actual signature counts first, then the displayed one when the
// actual pair has a term below 1, and a whole note when neither is usable, so the division never
// meets a zero. For 6/8 this gives 161280 * 6 / 8 = 120960. The product is taken in 64 bits
// because a large numerator would overflow 32.
int32_t LongueurSignature(const SignatureMesure& s) {
  int32_t n = s.ActualTimeSignatureNumerator, d = s.ActualTimeSignatureDenominator;
  if (n < 1 || d < 1) {
    n = s.DisplayedTimeSignatureNumerator;
    d = s.DisplayedTimeSignatureDenominator;
  }
  if (n < 1 || d < 1) return kTicksRonde;
  return static_cast<int32_t>(int64_t{kTicksRonde} * n / d);
}

// Fills out, which must hold kMaxLongueursMesure entries, and returns how many were written, at
// least one. For a 4/4 measure of 161280 ticks with its own length offered, the list is 1/1, 7/8,
// 3/4, 1/2, 7/16, 3/8, 1/4, 7/32, 3/16, 1/8 and 1/16: eleven entries.
int32_t ListeLongueursMesure(int32_t L, bool offerMeasureLength, int32_t* out) {
  int32_t n = 0;
  // Each length once: the measure's own length is not offered again as a note value.
  auto ajoute = [&](int32_t v) {
    for (int32_t i = 0; i < n; ++i)
      if (out[i] == v) return;
    out[n++] = v;
  };
  if (offerMeasureLength) ajoute(L);
  int32_t g = kSeizieme;
  while (g * 2 <= L && g < (1 << 29)) g *= 2;
  // Starts from the largest plain note value that fits in L and halves down to the eighth. A round
  // adds at most three entries, so the test n + 3 < kMaxLongueursMesure leaves a place free for
  // the sixteenth added after the loop.
  for (; g >= 2 * kSeizieme && n + 3 < kMaxLongueursMesure; g /= 2) {
    // Dotted and double-dotted values enter only when shorter than L. Under a 4/4 measure the
    // dotted whole note is left out, while the dotted half, 120960, is kept.
    if (7 * g / 4 < L) ajoute(7 * g / 4);
    if (3 * g / 2 < L) ajoute(3 * g / 2);
    ajoute(g);
  }
  // The sixteenth is added outside the loop, without dotted forms, so even a measure shorter than
  // an eighth gets an entry.
  ajoute(kSeizieme);
  return n;
}

// Gives a copy of current whose signature lasts length ticks. The denominator is kept when its
// unit divides the length: in 4/4 a half note becomes 2/4. Otherwise it doubles until the unit
// fits or it reaches 32: a dotted eighth, 30240 ticks, fails at 4 and 8 and becomes 3/16, and a
// double-dotted eighth becomes 7/32.
SignatureMesure SignaturePourLongueur(const SignatureMesure& current, int32_t length) {
  SignatureMesure s = current;
  int32_t d = std::max<int32_t>(1, current.ActualTimeSignatureDenominator);
  if (length % (kTicksRonde / d) == 0) {
    s.ActualTimeSignatureNumerator = static_cast<int16_t>(length / (kTicksRonde / d));
  } else {
    while (d < 32 && length % (kTicksRonde / d) != 0) d *= 2;
    s.ActualTimeSignatureDenominator = static_cast<int16_t>(d);
    // A length shorter than one unit would give a numerator of 0, so at least one beat is kept.
    s.ActualTimeSignatureNumerator = static_cast<int16_t>(std::max<int32_t>(1, length / (kTicksRonde / d)));
    // The record is packed: the mask is worked on aligned.
    uint16_t masque[8];
    std::memcpy(masque, s.BeamMask, sizeof masque);
    CalculeMasqueGroupement(s.ActualTimeSignatureNumerator, masque);
    std::memcpy(s.BeamMask, masque, sizeof masque);
  }
  // The displayed pair follows the actual one, and the second displayed numerator is cleared so
  // that no part of the former signature stays on show.
  s.DisplayedTimeSignatureNumerator = s.ActualTimeSignatureNumerator;
  s.DisplayedTimeSignatureNumerator2 = 0;
  s.DisplayedTimeSignatureDenominator = s.ActualTimeSignatureDenominator;
  return s;
}

// Writes the length as a reduced fraction, followed by the note's name when there is one. 30240
// ticks are 12 sixty-fourths, halved twice to 3/16. Lengths under a sixty-fourth read 1/64, and
// snprintf cuts the text to size.
void TexteLongueurMesure(int32_t length, char* out, int32_t size) {
  if (size <= 0) return;
  // In 64ths, so that a double-dotted eighth reads 7/32 and not as the dotted one's 3/16.
  int32_t n = std::max<int32_t>(1, length / (kTicksRonde / 64)), d = 64;
  while (n % 2 == 0 && d > 1) n /= 2, d /= 2;
  // Whole, half, quarter, eighth and sixteenth notes, plain, dotted and double-dotted.
  int16_t nom = 0;
  // The names of the list stand in three groups of five: 1 to 5 plain, 6 to 10 dotted, 11 to 15
  // double-dotted, each from whole note to sixteenth. 120960 ticks match the dotted half at k = 1,
  // hence entry 7. The list must keep this order.
  for (int16_t k = 0, g = 16; k < 5; ++k, g /= 2) {
    const int32_t base = g * kSeizieme;
    if (length == base) nom = static_cast<int16_t>(k + 1);
    else if (length == 3 * base / 2) nom = static_cast<int16_t>(k + 6);
    else if (length == 7 * base / 4) nom = static_cast<int16_t>(k + 11);
  }
  const char* libelle = nom > 0 ? GetChaineListe(kListeNomsValeurs, nom) : "";
  if (libelle[0] != 0) std::snprintf(out, static_cast<size_t>(size), "%d/%d (%s)", n, d, libelle);
  else std::snprintf(out, static_cast<size_t>(size), "%d/%d", n, d);
}

// Asks for a measure number and a length, and returns true on OK only. With a null index the
// number field and its label are hidden and the lengths come from the first measure. Both outputs
// are written before the dialog opens, index clamped to the score and length set to the measure's
// own, so after a cancel they may differ from what the caller passed.
bool DialogueMesureAInserer(DocumentPartition* doc, int16_t* index, int32_t* length, bool offerMeasureLength) {
  if (doc == nullptr || doc->currentScore == nullptr || length == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  int16_t mesure = 0;
  if (index != nullptr) {
    *index = std::clamp<int16_t>(*index, 0, DerniereMesure(score));
    mesure = *index;
  }
  SignatureMesure s{};
  GetSignatureMesure(score, mesure, &s);
  const int32_t L = LongueurSignature(s);
  *length = L;
  EtatDialogueMesure etat;
  etat.nb = ListeLongueursMesure(L, offerMeasureLength, etat.longueurs);
  // The pop-up starts at the length of the measure's actual pair.
  const int32_t depart = s.ActualTimeSignatureDenominator >= 1
                             ? static_cast<int32_t>(int64_t{kTicksRonde} * s.ActualTimeSignatureNumerator /
                                                    s.ActualTimeSignatureDenominator)
                             : L;
  // When no entry equals the measure's length, the choice stays on the first one.
  for (int32_t i = 0; i < etat.nb; ++i)
    if (etat.longueurs[i] == depart) {
      etat.choisi = i;
      break;
    }

  DialogPtr d = OuvreDialog(kDialogueMesure);
  if (d == nullptr) return false;
  // The earlier record is kept and put back at the end, so a dialog opened over another does not
  // leave it without its state.
  EtatDialogueMesure* avant = gDialogue;
  gDialogue = &etat;
  SetDialogCancelItem(d, kItemAnnuler);
  if (index != nullptr) {
    SetValTexteItem(d, kItemNumero, *index + 1);
    SelectTexteItem(d, kItemNumero);
  } else {
    MontreItem(d, kItemNumero, false);
    MontreItem(d, kItemEtiquetteNumero, false);
  }
  DefAfficheItem(d, kItemLongueurs, DessineLongueurs);
  MontreValeur(d);
  bool ok = false;
  // Only OK, Cancel or a result of 0 or less leaves the loop; other items, such as typing in the
  // number field, just go round again.
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == kItemAnnuler) break;
    if (item == kItemLongueurs) ChoisitLongueur(d);
    if (item == kItemOK) {
      ok = true;
      break;
    }
  }
  if (ok) {
    if (index != nullptr)
      *index = std::clamp<int16_t>(static_cast<int16_t>(GetValTexteItem(d, kItemNumero) - 1), 0, DerniereMesure(score));
    *length = etat.longueurs[etat.choisi];
  }
  // The record is a local of this function, so the pointer must be put back on every way out once
  // it has been set.
  gDialogue = avant;
  FermeDialog(d);
  return ok;
}

// Inserts one measure of the given length before the measure at index. It remembers no undo step
// and does not block updates: CommandeInsereMesures does both around it.
void InsereMesuresSignature(DocumentPartition* doc, int16_t index, int32_t length) {
  if (doc == nullptr || doc->currentScore == nullptr || length <= 0) return;
  PartitionHandle score = doc->currentScore;
  const int16_t avant = (*score)->measureCount;
  index = std::clamp<int16_t>(index, 0, DerniereMesure(score));
  // Nothing before the new measure changes.
  const RafraichissementsLimites limites(score);
  // The pending calculations and the start time are read before the edit, because both are needed
  // afterwards to restrict the recalculation to what follows, and the insertion moves the
  // measures.
  const CalculsEnAttente attente = CalculsAvantEdition(score);
  const int32_t depuis = GetTempsDebutMesure(score, index) - 2;
  SignatureMesure garde{};
  GetSignatureMesure(score, index, &garde);
  const SignatureMesure nouvelle = SignaturePourLongueur(garde, length);
  if (InsereMesures(score, index, 1, false, nullptr, true, true, InsertionTout, true) <= 0) return;
  // The new measure now stands at index and the one that was there at index + 1. The second call
  // gives that one its saved signature back; without it the new signature would carry on into the
  // measures that follow.
  ChangeSignatureMesure(score, index, &nouvelle, 1, true);
  ChangeSignatureMesure(score, static_cast<int16_t>(index + 1), &garde, 1, true);
  // Exactly one measure more must remain. If the signature changes left extra ones, they are
  // deleted from the end: with 10 measures before and 13 now, two go, starting at index 11.
  if ((*score)->measureCount > avant + 1)
    SupprimeMesures(score, static_cast<int16_t>(avant + 1), static_cast<int16_t>((*score)->measureCount - avant - 1), true,
                    true, SuppressionTout, true);
  // The order counts: the calculations are first marked as needed, then limited to the part from
  // depuis on, and only then run.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  LimiteCalculsDepuis(score, attente, depuis);
  RecalculeDocument(doc);
}

bool CommandeInsereMesures(DocumentPartition* doc, int16_t index) {
  int32_t longueur = 0;
  if (!DialogueMesureAInserer(doc, &index, &longueur, false)) return false;
  // The undo step is remembered after the dialog, so a cancel leaves none, and before the edit, so
  // that it holds the old score.
  const bool etape = RememberUndoStep(doc, kAnnulMesures, 113, 1);
  PartitionHandle score = doc->currentScore;
  const int32_t depuis = GetTempsDebutMesure(score, std::clamp<int16_t>(index, 0, DerniereMesure(score))) - 2;
  DebutBlocageMaj(score);
  InsereMesuresSignature(doc, index, longueur);
  FinBlocageMaj(score);
  // Only when this command really recorded a step; otherwise the last step belongs to an earlier
  // edit and must not be narrowed.
  if (etape) LimiteDerniereEtape(doc, depuis);
  ActiveDocument(doc, nullptr);
  MetAJourPalettes();
  InvalideZonePartition(doc, 15);
  return true;
}

void AjouteMesureFin(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const bool etape = RememberUndoStep(doc, kAnnulMesures, 29, 1);
  // Nothing before the old last measure changes.
  const RafraichissementsLimites limites(score);
  const CalculsEnAttente attente = CalculsAvantEdition(score);
  // Read while the old last measure is still the last. In a score of 12 measures this is the start
  // of index 11, whereas debut below, read after the insertion, is that of index 12.
  const int32_t depuis = GetTempsDebutMesure(score, DerniereMesure(score)) - 2;
  DebutBlocageMaj(score);
  InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  FinBlocageMaj(score);
  // The cursor goes to the start of the new last measure, over the selected staves, shown
  // and in view.
  const int32_t debut = GetTempsDebutMesure(score, DerniereMesure(score));
  // A selection outside the staves of the score falls back to the first staff, so that the cursor
  // has a valid one to stand on.
  if ((*score)->firstSelectedStaff < 0 || (*score)->firstSelectedStaff >= (*score)->staffCount)
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  MoveSelectionToTime(doc, debut, 1, 1);
  InvalideZonePartition(doc, 15);
  LimiteCalculsDepuis(score, attente, depuis);
  if (etape) LimiteDerniereEtape(doc, depuis);
  RecalculeDocument(doc);
  ActiveDocument(doc, nullptr);
}

// Proposes the measure now in view, the first of the visible page or the one at the left edge in
// the scroll view, and goes to the one typed. Numbers out of range are brought back to the first
// or last measure, and a cancelled question changes nothing.
void AllerAMesure(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (IsVueMode1(score)) {
    const int32_t page = GetEntreeMiseEnPageVisible(doc);
    if (page < 0) return;
    int16_t n = static_cast<int16_t>(PremiereMesureEntree(score, page) + 1);
    if (!AskShortValue(kMessageAllerMesure, &n)) return;
    const int16_t m = std::clamp<int16_t>(static_cast<int16_t>(n - 1), 0, DerniereMesure(score));
    const ItemMiseEnPage* systeme = TrouveItemEntreeMiseEnPage(score, page, ItemSysteme);
    PorteeHandle staff = nullptr;
    if (systeme != nullptr)
      if (const LignePorteeMiseEnPage* l = GetLigneItem(systeme, 0))
        if (l->staff >= 0 && l->staff < (*score)->staffCount) staff = (*score)->staves[l->staff];
    // A measure on a page out of sight: its page first, then the system within it.
    const int32_t pageMesure = EntreeDeMesure(score, m);
    if (pageMesure >= 0 && pageMesure != page) MontrePage(doc, pageMesure);
    DefileVersTemps(doc, staff, GetTempsDebutMesure(score, m), 0, 1);
    InvalideBarreNavigation(doc);
    return;
  }
  int16_t n = static_cast<int16_t>(GetMesureAtTemps(score, GetTempsDefilement(score)) + 1);
  if (!AskShortValue(kMessageAllerMesure, &n)) return;
  AllerMesure(doc, std::clamp<int16_t>(static_cast<int16_t>(n - 1), 0, DerniereMesure(score)));
}

// Sets the zoom so that the first page fits the window, by width alone or by width and height,
// between low and high per cent. At a view resolution of 72, a 1000 by 600 window and an 800 by
// 1000 page give 1.25 and 0.6: the whole page takes 0.6, a zoom of 43.2, and the width alone 1.25,
// a zoom of 90.
void AjusteZoomFenetre(DocumentPartition* doc, bool fitBoth, int16_t low, int16_t high) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (NbEntreesMiseEnPage(score) <= 0) return;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  // An empty rectangle means the pages have not been placed yet. The entry is fetched again after
  // placing them, as the earlier pointer may no longer hold.
  if (e != nullptr && e->canvasPage[1] <= e->canvasPage[0]) {
    PlacePagesMiseEnPage(doc);
    e = GetEntreeMiseEnPage(score, 0);
  }
  if (e == nullptr) return;
  const float largeurPage = static_cast<float>(e->canvasPage[1] - e->canvasPage[0]);
  const float hauteurPage = static_cast<float>(e->canvasPage[3] - e->canvasPage[2]);
  if (largeurPage <= 0.0f || hauteurPage <= 0.0f) return;
  // The page scale: canvas units to the window at zoom 72.
  const float s = std::max(GetResolutionVue(score), 1.0f);
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  const float h = (static_cast<float>(zone.right - zone.left) * 72.0f / s) / largeurPage;
  const float v = (static_cast<float>(zone.bottom - zone.top) * 72.0f / s) / hauteurPage;
  float facteur = fitBoth ? std::min(h, v) : h;
  facteur = std::clamp(facteur, static_cast<float>(low) / 100.0f, static_cast<float>(high) / 100.0f);
  SetViewZoom(score, facteur * 72.0f);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  ResetDocFlag(doc);
  AjusteDefilementPartition(doc);
  const int32_t page = GetEntreeMiseEnPageVisible(doc);
  MontrePage(doc, page >= 0 ? page : 0);
}

// Changes the zoom while keeping the score point under window point h, v where it is. What must be
// kept is read before SetViewZoom, as the same calls answer for the new zoom afterwards. Without
// both scroll bars the zoom changes but nothing is held in place.
void SetZoomAutourPoint(DocumentPartition* doc, int16_t zoom, int16_t h, int16_t v) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  const float dx = static_cast<float>(h - zone.left), dy = static_cast<float>(v - zone.top);
  const bool barres = doc->barreDefilementH != nullptr && doc->barreDefilementV != nullptr;
  const bool page = IsVueMode1(score) && barres;
  float cx = 0.0f, cy = 0.0f;
  if (page) {
    const float e = std::max(doc->metriquesPages.echelleDefilement, 1.0f), s = EchelleCanevasPages(doc);
    // The canvas point under the mouse: the bar's position plus the distance from the window edge,
    // brought to canvas units. With e = 1, a bar at 100, dx = 200 and a scale of 1 it is 300; at a
    // scale of 2 the bar is later set to 300 - 200 / 2 = 200.
    cx = static_cast<float>(GetControlValue(doc->barreDefilementH)) * e + (s > 0.0f ? dx / s : 0.0f);
    cy = static_cast<float>(GetControlValue(doc->barreDefilementV)) + (s > 0.0f ? dy / s : 0.0f);
  }
  // The scroll view: the time under the point (the bar holds the time at the left edge) and
  // the point's height in the stack of staves, which grows with the zoom.
  const bool defile = !IsVueMode1(score) && !IsPartitionVueModePage(score) && barres;
  const int32_t zoomAvant = (*score)->resolutionH;
  int32_t xAvant = 0, temps = 0, yAvant = 0;
  if (defile) {
    xAvant = h - XFenetreDeXScore(doc, 0);
    temps = GetTempsOfX(score, xAvant);
    yAvant = GetControlValue(doc->barreDefilementV) + (v - zone.top);
  }
  // The point stays in place when it lies on a system; on empty paper the start of the first
  // system seen stays in view (the first system when none was).
  const int32_t enVue = page ? PremiereMesureEnVue(doc) : -1;
  const int32_t debutVu = page ? PremiereMesureEnVue(doc, true) : -1;
  const bool surSysteme = page && SystemeAuPoint(doc, h, v);
  SetViewZoom(score, static_cast<float>(zoom));
  ResetDocFlag(doc);
  AjusteDefilementPartition(doc);
  if (defile && zoomAvant > 0) {
    // The horizontal layout must be worked out at the new zoom before the time is turned back into
    // an x, or the left edge would be computed from the old positions.
    RecalculePartition(score, RecalculHorizontal);
    // The same time comes under the point: the left edge moves as far as the point's x did.
    // The window x of score x is x - left + c, c the headers' width after the zoom.
    const int32_t c = XFenetreDeXScore(doc, 0) + GetXDefilement(doc);
    const int32_t gauche = std::max(0, GetXOfTempsEx(score, temps) - h + c);
    SetPositionDefilementH(doc, std::max(0, GetTempsOfX(score, gauche)));
    // The height in the stack grows in the ratio of the resolutions. With the bar at 50 and the
    // point 100 below the top, yAvant is 150; from resolution 72 to 144 it becomes 300 and the bar
    // goes to 200.
    const int32_t yApres = static_cast<int32_t>(int64_t{yAvant} * (*score)->resolutionH / zoomAvant);
    SetControlValue(doc->barreDefilementV, std::clamp(yApres - (v - zone.top), GetControl32BitMinimum(doc->barreDefilementV),
                                                      GetControl32BitMaximum(doc->barreDefilementV)));
  }
  if (page) {
    // Both scales are read again here, since they may have changed with the zoom.
    const float e = std::max(doc->metriquesPages.echelleDefilement, 1.0f), s = EchelleCanevasPages(doc);
    if (s > 0.0f) {
      SetControlValue(doc->barreDefilementH, std::max(0, static_cast<int32_t>(std::lround((cx - dx / s) / e))));
      SetControlValue(doc->barreDefilementV, std::max(0, static_cast<int32_t>(std::lround(cy - dy / s))));
    }
    if (!surSysteme && (debutVu < 0 || PremiereMesureEnVue(doc, true) != debutVu))
      GardeSystemeEnVue(doc, debutVu >= 0 ? debutVu : std::max(enVue, 0), debutVu < 0);
    else
      GardeSystemeEnVue(doc, std::max(enVue, 0), true);
  }
  InvalideZonePartition(doc, 15);
  RedessineZoomEdite();
  UpdateModePagePalette();
  InvalidePalettesMicroIconesDocument(doc);
}

namespace {

// What keeps the score under a window point while the hand drags: the scroll view's time and
// height under it, or the page canvas point under it.
struct AncreMain {
  bool page = false;
  float cx = 0.0f, cy = 0.0f;
  int32_t temps = 0, y = 0;
};

// Notes what lies under p with the present bars and scale. Only the fields of the current view are
// filled, so the anchor has to be used in the view it was taken in.
AncreMain PrendAncreMain(DocumentPartition* doc, const Rect& zone, Point p) {
  AncreMain a;
  a.page = IsVueMode1(doc->currentScore);
  if (a.page) {
    const float e = std::max(doc->metriquesPages.echelleDefilement, 1.0f), s = EchelleCanevasPages(doc);
    a.cx = static_cast<float>(GetControlValue(doc->barreDefilementH)) * e + (s > 0.0f ? (p.h - zone.left) / s : 0.0f);
    a.cy = static_cast<float>(GetControlValue(doc->barreDefilementV)) + (s > 0.0f ? (p.v - zone.top) / s : 0.0f);
  } else {
    a.temps = GetTempsOfX(doc->currentScore, p.h - XFenetreDeXScore(doc, 0));
    a.y = GetControlValue(doc->barreDefilementV) + (p.v - zone.top);
  }
  return a;
}

// The bars set so that the anchor lies under p again; true when a bar moved.
bool PoseAncreMain(DocumentPartition* doc, const Rect& zone, const AncreMain& a, Point p) {
  ControlHandle bh = doc->barreDefilementH, bv = doc->barreDefilementV;
  // The bars clamp what they are given, so movement is judged by comparing their values before and
  // after. At the end of the range the result is false and the caller saves a redraw.
  const int32_t h0 = GetControlValue(bh), v0 = GetControlValue(bv);
  int32_t v = a.y - (p.v - zone.top);
  if (a.page) {
    const float e = std::max(doc->metriquesPages.echelleDefilement, 1.0f), s = EchelleCanevasPages(doc);
    if (s <= 0.0f) return false;
    SetControlValue(bh, std::clamp(static_cast<int32_t>(std::lround((a.cx - (p.h - zone.left) / s) / e)),
                                   GetControl32BitMinimum(bh), GetControl32BitMaximum(bh)));
    v = static_cast<int32_t>(std::lround(a.cy - (p.v - zone.top) / s));
  } else {
    const int32_t c = XFenetreDeXScore(doc, 0) + GetXDefilement(doc);
    const int32_t gauche = std::max(0, GetXOfTempsEx(doc->currentScore, a.temps) - p.h + c);
    SetPositionDefilementH(doc, std::max(0, GetTempsOfX(doc->currentScore, gauche)));
  }
  SetControlValue(bv, std::clamp(v, GetControl32BitMinimum(bv), GetControl32BitMaximum(bv)));
  return GetControlValue(bh) != h0 || GetControlValue(bv) != v0;
}

}  // namespace

// Follows the mouse until the button is released. The anchor is kept through the moves inside the
// area instead of being taken again at each one, so the rounding of the bar values does not add up
// along the drag.
void DefileAvecMain(DocumentPartition* doc, int32_t start) {
  if (doc == nullptr || doc->currentScore == nullptr || doc->barreDefilementH == nullptr ||
      doc->barreDefilementV == nullptr)
    return;
  Rect zone{};
  ZonePartition(doc, 5, &zone);
  Point p = UnpackPoint(start);
  AncreMain ancre = PrendAncreMain(doc, zone, p);
  Point mouse = p;
  while (StillDownWait(&mouse)) {
    // The loop holds control until the release, so playback is given its time at each turn.
    IdleLecture();
    if (!PtInRect(mouse, &zone)) {
      // Outside the area the view scrolls by itself; the hand takes hold again where it comes back.
      if (DefilementAutomatique(doc, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(mouse.v)) << 16 |
                                                           static_cast<uint16_t>(mouse.h)),
                                1, 1) != 0)
        RedessinePartition(doc, 15);
      ancre = PrendAncreMain(doc, zone, p);
      continue;
    }
    SetCurseurNum(7);
    if ((mouse.h != p.h || mouse.v != p.v) && PoseAncreMain(doc, zone, ancre, mouse)) {
      RedessinePartition(doc, 15);
      if (ancre.page) UpdateModePagePalette();
    }
    p = mouse;
  }
  SetCurseurNum(5);
}

// Items 1 to 12 are fixed zooms read from kFacteursZoomMenu, whose slot 0 is never reached: item 5
// is 1.5, hence 150 per cent, and item 7 is 100. Item 14 fits the whole page and item 15 its
// width; all other numbers go to the script items of menu 134.
void CommandeMenuZoom(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (item >= 1 && item <= 12) {
    ComputeZoomSteps(score);
    const int16_t pas = ZoomStepForPercent(static_cast<int16_t>(std::lround(100.0f * kFacteursZoomMenu[item])));
    Rect zone{};
    ZonePartition(doc, 15, &zone);
    // In the scroll view, a view that shows the first staff keeps it shown: the centre of the
    // window may be the empty paper under the staves.
    ControlHandle v = doc->barreDefilementV;
    const bool enHaut = v != nullptr && !IsVueMode1(score) && !IsPartitionVueModePage(score) &&
                        GetControlValue(v) <= GetControl32BitMinimum(v);
    SetZoomAutourPoint(doc, pas, static_cast<int16_t>((zone.left + zone.right) / 2),
                       static_cast<int16_t>((zone.top + zone.bottom) / 2));
    // Zooming around the centre may have moved the vertical bar away from its minimum; a view that
    // was at the top is put back there and redrawn.
    if (enHaut && GetControlValue(v) != GetControl32BitMinimum(v)) {
      SetControlValue(v, GetControl32BitMinimum(v));
      InvalideZonePartition(doc, 15);
    }
  } else if (item == 14 || item == 15) {
    AjusteZoomFenetre(doc, item == 14, 0, 8000);
    InvalideZonePartition(doc, 15);
  } else {
    CommandeItemScript(134, item);
  }
}
