/*
 * Maintains the list of jump targets of a score and runs the two popups that act on it.
 * PopupCibles builds its menu from the target list and the selection's first measure, then hands
 * the choice to the functions that add, rename, delete, jump or play. Measures are stored from 0
 * and shown from 1. Changes to the list record an undo step first, and automatic text marks are
 * renumbered after a change that can affect them. SauteCible needs the targets in measure order,
 * which is why NouvelleCible sorts after adding one.
 */
#include "app/shell/MenuCibles.h"

#include <cstdio>
#include <cstring>

#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/dialogs/common/DialoguesCommuns.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/dialogs/text/DialogueMarquesTexte.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "engine/text/MarquesTexte.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// String list with the menu texts, the first name of a new target (entry 1) and the rename prompt
// (entry 2).
constexpr int16_t kListeCibles = 1097;
constexpr uint32_t kAnnulCibles = 512;
// The commands of the targets pop-up, counted after its targets (item 1 is the separator).
constexpr int16_t kCmdTargetsAdd = 2;
constexpr int16_t kCmdTargetsPlayFrom = 3;
constexpr int16_t kCmdTargetsNext = 4;
constexpr int16_t kCmdTargetsPrevious = 5;
constexpr int16_t kCmdTargetsRename = 6;
constexpr int16_t kCmdTargetsDelete = 7;
constexpr int16_t kCmdTargetsDeleteAll = 8;
constexpr int16_t kCmdTargetsMarkThis = 9;
constexpr int16_t kCmdTargetsMarks = 10;  // create or rebuild the marks
constexpr int16_t kCmdTargetsMarksSettings = 11;

PartitionHandle Score(DocumentPartition* doc) { return doc ? doc->currentScore : nullptr; }

// First measure of the selection, counted from 0; the popup and the jumps take it as the current
// place.
int16_t MesureCourante(PartitionHandle score) {
  int16_t premiere = 0, derniere = 0;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  return premiere;
}

// The target at index is left out of the comparison, so confirming a rename without changing the
// name is no clash.
bool NomPris(PartitionHandle score, int32_t index, const char* name) {
  for (int32_t i = 0; i < NbCibles(score); ++i)
    if (i != index && std::strcmp(CiblesSaut(score)[i].nom, name) == 0) return true;
  return false;
}

// "<name> - <n>" within 255 bytes: the name gives way at a character boundary, the number stays.
void NomNumerote(const char* name, int32_t n, char* out) {
  // Sixteen bytes hold " - ", the longest 32-bit number (11 characters) and the terminator. k is
  // the suffix length, used below to reserve its room.
  char suffixe[16];
  const int k = std::snprintf(suffixe, sizeof suffixe, " - %d", n);
  char debut[256];
  std::snprintf(debut, sizeof debut, "%s", name);
  // For n = 12 the suffix " - 12" takes 5 bytes, so the name may keep 250. If byte 250 is a UTF-8
  // continuation byte, place moves back to the first byte of that character and the whole
  // character is dropped. out needs 256 bytes.
  size_t place = 255 - static_cast<size_t>(k);
  if (std::strlen(debut) > place) {
    while (place > 0 && (static_cast<unsigned char>(debut[place]) & 0xC0) == 0x80) --place;
    debut[place] = 0;
  }
  const size_t d = std::strlen(debut);
  std::memcpy(out, debut, d);
  std::memcpy(out + d, suffixe, static_cast<size_t>(k) + 1);
}

// The texts of the first staff hold automatic marks.
bool ExisteMarquesTexte(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return false;
  PorteeHandle s = (*score)->staves[0];
  for (int16_t i = 0; i < (*s)->textBlockCount; ++i)
    if (EstBlocMarque(s, i)) return true;
  return false;
}

// The text goes after the last item, so the new item is the last one when DesactiveDernierItemMenu
// acts on it.
void AjouteTexte(MenuRef menu, const char* text, bool actif) {
  SetTexteItemMenuCF(menu, text, CountMenuItems(menu));
  if (!actif) DesactiveDernierItemMenu(menu);
}

// Unpacks a point with h in the high 16 bits and v in the low 16. 0x00640032 gives h = 100 and v =
// 50, hence a rectangle of no height at 50, from 100 to 180 across.
Rect AncrePopup(int32_t point) {
  const int16_t h = static_cast<int16_t>(point >> 16), v = static_cast<int16_t>(point & 0xFFFF);
  return Rect{v, h, v, static_cast<int16_t>(h + 80)};
}

// out must hold 300 bytes. The stored measure counts from 0, so a target on measure 11 reads
// "(12)".
void TexteCible(int16_t entry, const CibleSaut& c, char* out) {
  // Resource texts are formats only with the conversions passed here.
  std::snprintf(out, 300, FormatListe(kListeCibles, entry, "sd", "%s (%d)"), c.nom, c.mesure + 1);
}

// Scrolls to the start of the measure, then selects one time unit there over the staves already
// selected. The score must not be null.
void VaALaMesure(DocumentPartition* doc, int16_t measure) {
  PartitionHandle score = Score(doc);
  const int32_t debut = GetTempsDebutMesure(score, measure);
  DefileParSauts(doc, debut);
  SetScoreSelection(doc, (*score)->firstSelectedStaff, debut, debut + 1, (*score)->lastSelectedStaff, 0);
  InvalideZonePartition(doc, 15);
}

}  // namespace

// Records no undo step and does not sort: the callers do what they need around it. An index
// outside the list, such as the -1 of a failed search, returns false before any dialog opens.
bool RenommeCible(DocumentPartition* doc, int32_t index) {
  PartitionHandle score = Score(doc);
  if (index < 0 || index >= NbCibles(score)) return false;
  char invite[300];
  std::snprintf(invite, sizeof invite, FormatListe(kListeCibles, 2, "d", "%d:"), CiblesSaut(score)[index].mesure + 1);
  // The dialog edits a copy, so the stored name is untouched until the user confirms.
  char nom[256];
  std::memcpy(nom, CiblesSaut(score)[index].nom, sizeof nom);
  nom[255] = 0;
  const bool ok = AskText(invite, nom, sizeof nom);
  if (ok) {
    char candidat[256];
    CopieNomCible(candidat, nom);
    // Each try starts again from the typed name, not from the last candidate: with "Coda" and
    // "Coda - 2" taken, the result is "Coda - 3" and not "Coda - 2 - 3". The loop ends because the
    // list is finite and each number gives another name.
    for (int32_t n = 2; NomPris(score, index, candidat); ++n) NomNumerote(nom, n, candidat);
    std::memcpy(CiblesSaut(score)[index].nom, candidat, sizeof candidat);
  }
  InvalideZonePartition(doc, 15);
  return ok;
}

void NouvelleCible(DocumentPartition* doc, int16_t measure) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  // The undo step comes before the target is added, so that it can hold the list without it.
  RememberUndoStep(doc, kAnnulCibles, 175, 0);
  const int32_t i = AjouteCible(score, measure, GetChaineListe(kListeCibles, 1));
  if (i < 0) return;
  if (RenommeCible(doc, i)) {
    // Sorting waits until the rename is over because i is a position in the list and may point to
    // another target afterwards. The cancelled branch can still delete by i, since nothing has
    // moved.
    TrieCibles(score);
    (*score)->targetsChanged = 1;
    InvalideZonePartition(doc, 15);
    ActiveDocument(doc, nullptr);
    RenumeroteMarquesTexte(doc);
  } else {
    SupprimeCibleIndex(score, i);
    (*score)->targetsChanged = 1;
  }
}

void SupprimeCible(DocumentPartition* doc, int16_t measure) {
  PartitionHandle score = Score(doc);
  const int32_t i = IndexCibleMesure(score, measure);
  // Without a target on the measure, nothing changes and no undo step is recorded.
  if (i < 0) return;
  RememberUndoStep(doc, kAnnulCibles, 176, 0);
  ActiveDocument(doc, nullptr);
  SupprimeCibleIndex(score, i);
  (*score)->targetsChanged = 1;
  // The mark is found by its measure, so it can be removed after the target has gone; the
  // remaining marks are then renumbered.
  SupprimeMarqueTexteMesure(doc, measure);
  InvalideZonePartition(doc, 15);
  RenumeroteMarquesTexte(doc);
}

void SauteCible(DocumentPartition* doc, int32_t direction) {
  PartitionHandle score = Score(doc);
  const int32_t n = NbCibles(score);
  if (n == 0) return;
  const int16_t courante = MesureCourante(score);
  int32_t trouvee = -1;
  // The list is in measure order, so the first target after the current measure is the nearest one
  // forward, and the last one before it is the nearest backward. With targets on 3, 8 and 12 and
  // the current measure 8, direction 1 finds 12 and -1 finds 3. The current measure's own target
  // is skipped, and there is no wrap at either end.
  for (int32_t i = 0; i < n; ++i) {
    const int16_t m = CiblesSaut(score)[i].mesure;
    if (direction == 1 && m > courante) {
      trouvee = i;
      break;
    }
    if (direction != 1 && m < courante) trouvee = i;
  }
  if (trouvee >= 0) VaALaMesure(doc, CiblesSaut(score)[trouvee].mesure);
}

void CibleSuivante(DocumentPartition* doc) { SauteCible(doc, 1); }
void CiblePrecedente(DocumentPartition* doc) { SauteCible(doc, -1); }

void JoueDepuisCible(DocumentPartition* doc, int32_t index) {
  PartitionHandle score = Score(doc);
  if (index < 0 || index >= NbCibles(score)) return;
  // The start measure and range option are changed in the score only around the start call, then
  // put back, so the user's own settings survive.
  const int16_t debut = (*score)->playStartMeasure;
  const uint8_t option = (*score)->playbackOptions[OptionModePlageLecture];
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  (*score)->playStartMeasure = CiblesSaut(score)[index].mesure;
  DemarreLecturePartition(score, 0);
  (*score)->playStartMeasure = debut;
  (*score)->playbackOptions[OptionModePlageLecture] = option;
}

void PopupJouerCible(DocumentPartition* doc, int32_t point) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const Rect ancre = AncrePopup(point);
  MenuRef menu = NewPopupTemp(&ancre, 0);
  if (menu == nullptr) return;
  // Item i + 1 stands for target i, hence the - 1 on the choice below; a choice of 0 plays
  // nothing.
  for (int32_t i = 0; i < NbCibles(score); ++i) {
    char texte[300];
    TexteCible(8, CiblesSaut(score)[i], texte);
    AjouteTexte(menu, texte, true);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix > 0) JoueDepuisCible(doc, choix - 1);
}

// The menu holds the t targets, a separator at t + 1, then the commands from t + 2. With 3
// targets, "add" is item 5 and "delete" item 10, which the switch gets back as 2 and 7.
void PopupCibles(DocumentPartition* doc, int32_t point) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int32_t t = NbCibles(score);
  const int16_t courante = MesureCourante(score);
  const int32_t ici = IndexCibleMesure(score, courante);
  const Rect ancre = AncrePopup(point);
  MenuRef menu = NewPopupTemp(&ancre, 0);
  if (menu == nullptr) return;
  char texte[300];
  for (int32_t i = 0; i < t; ++i) {
    TexteCible(3, CiblesSaut(score)[i], texte);
    AjouteTexte(menu, texte, true);
  }
  InsertMenuItem(menu, "-", CountMenuItems(menu));
  DesactiveDernierItemMenu(menu);
  std::snprintf(texte, sizeof texte, FormatListe(kListeCibles, 4, "d", "+ %d"), courante + 1);
  // Adding is offered only while the current measure has no target.
  AjouteTexte(menu, texte, ici < 0);
  const bool marques = ExisteMarquesTexte(score);
  // The order of these rows must follow the kCmdTargets constants from 3 to 11, because the switch
  // knows a command only by its position. The entry numbers pick the texts and need not be in
  // order.
  const struct {
    int16_t entry;
    bool actif;
  } commandes[] = {{5, ici >= 0},  {14, t > 0}, {15, t > 0}, {6, ici >= 0}, {7, ici >= 0},
                   {9, t > 0},     {12, ici >= 0},
                   {static_cast<int16_t>((*score)->textMarks.automatique ? 13 : 10), marques},
                   {11, t > 0}};
  for (const auto& c : commandes) AjouteTexte(menu, GetChaineListe(kListeCibles, c.entry), c.actif);
  if (ici >= 0 && CiblesSaut(score)[ici].nonNumerotee == 0)
    CheckItem(menu, static_cast<int16_t>(t + kCmdTargetsMarkThis), true);
  // The popup opens on the current measure's target when there is one.
  const int16_t choix = TrackPopupTemp(menu, static_cast<int16_t>(ici >= 0 ? ici + 1 : 0));
  DisposePopupTemp(menu);
  if (choix <= 0) return;
  if (choix <= t) {
    VaALaMesure(doc, CiblesSaut(score)[choix - 1].mesure);
    return;
  }
  // ici may be -1 here: JoueDepuisCible and RenommeCible refuse it themselves, and SupprimeCible
  // searches again from the measure.
  switch (choix - t) {
    case kCmdTargetsAdd: NouvelleCible(doc, courante); break;
    case kCmdTargetsPlayFrom: JoueDepuisCible(doc, ici); break;
    case kCmdTargetsNext: SauteCible(doc, 1); break;
    case kCmdTargetsPrevious: SauteCible(doc, -1); break;
    case kCmdTargetsRename:
      // The step is recorded here because RenommeCible records none.
      RememberUndoStep(doc, kAnnulCibles, 177, 0);
      ActiveDocument(doc, nullptr);
      RenommeCible(doc, ici);
      RenumeroteMarquesTexte(doc);
      break;
    case kCmdTargetsDelete: SupprimeCible(doc, courante); break;
    case kCmdTargetsDeleteAll:
      // The question comes before the undo step, so a refusal leaves the undo history alone.
      if (!ConfirmeMessage(580)) break;
      RememberUndoStep(doc, kAnnulCibles, 178, 0);
      ActiveDocument(doc, nullptr);
      LibereCibles(score);
      (*score)->targetsChanged = 1;
      InvalideZonePartition(doc, 15);
      SupprimeMarquesTexte(doc);
      break;
    case kCmdTargetsMarkThis:
      if (ici < 0) break;
      RememberUndoStep(doc, kAnnulCibles, 183, 0);
      // Flips the flag between 0 and 1; the item is checked while it is 0, that is, while the
      // target is numbered.
      CiblesSaut(score)[ici].nonNumerotee ^= 1;
      RenumeroteMarquesTexte(doc);
      InvalideZonePartition(doc, 15);
      break;
    case kCmdTargetsMarks:
      // The undo text follows the same flag as the menu text: 184 goes with entry 13 and 181 with
      // entry 10.
      RememberUndoStep(doc, kAnnulCibles, static_cast<int16_t>((*score)->textMarks.automatique ? 184 : 181), 0);
      ActiveDocument(doc, nullptr);
      SupprimeMarquesTexte(doc);
      InvalideZonePartition(doc, 15);
      RenumeroteMarquesTexte(doc);
      break;
    case kCmdTargetsMarksSettings:
      RememberUndoStep(doc, kAnnulCibles, 182, 0);
      ActiveDocument(doc, nullptr);
      DialogueMarquesTexte(doc);
      InvalideZonePartition(doc, 15);
      break;
    default: break;
  }
}
