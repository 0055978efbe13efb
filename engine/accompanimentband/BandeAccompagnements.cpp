/*
 * Ties the accompaniment ranges of a score view to the band code that works on a BandeDocument:
 * the hit tests, the click, the grip drag and the column menu pass on kBande, some with callbacks
 * defined here. The ranges live in the score's rangeList0, and a range refers to its accompaniment
 * by key, which AccompagnementPartition turns into a record or null. Dialogs are reached through
 * gRappels, which answers as cancelled until real ones are installed. Listening to one measure
 * stands apart: it borrows the score's selection and loop settings, plays, then puts them back.
 */
#include "engine/accompanimentband/BandeAccompagnements.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/BandesDocument.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/accompanimentband/GenerationAccompagnement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/layout/BandesPage.h"
#include "engine/score/Document.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/themes/IxelAppearance.h"

namespace {

constexpr int16_t kListeMenuBande = 1024;
constexpr int16_t kListeMenuCase = 1045;
constexpr int16_t kMessageNouveau = 595;
constexpr int16_t kEtapeAccompagnement = 6;
constexpr int16_t kEtapeCase = 83;

// Unwired, every dialog is cancelled.
const RappelsBandeAccompagnements kDefauts = {
    [](PartitionHandle, Handle) { return false; },
    [](PartitionHandle, int16_t) { return false; },
    [](PartitionHandle, int16_t) { return false; },
    [](PartitionHandle, int16_t) -> int16_t { return 0; },
};
// Starts as a copy of the defaults, so a dialog can be asked for before any installation; the call
// sites also test for a null member.
RappelsBandeAccompagnements gRappels = kDefauts;
void ResetRappelsBande() { gRappels = kDefauts; }
// Exists for its side effect: the initialisation registers the reset, and the value itself is not
// read.
[[maybe_unused]] const bool kResetRappels = RegisterStateReset(StateLayer::kEngine, ResetRappelsBande);

// Null when there is no document or no open score, so callers can test the result alone.
Handle Bande(DocumentPartition* doc) {
  return doc != nullptr && doc->currentScore != nullptr ? (*doc->currentScore)->rangeList0 : nullptr;
}

bool BandeAffichee(DocumentPartition* doc) {
  return doc != nullptr && doc->fichier.IsAccompaniementsMatrixDisplayed && Bande(doc) != nullptr;
}

// Goes through the handle at each call; callers keep the Handle rather than this address.
ListePlages* Entete(Handle list) { return reinterpret_cast<ListePlages*>(*list); }

// Saturates instead of wrapping: a coordinate of 32760 plus 12 gives 32767, where a plain cast
// would give -32764 and turn the rectangle inside out.
int16_t Court(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

const BandeDocument kBande{Bande, BandeAffichee, RectMatriceAccompagnements, RectColonneAccompagnements, 0,
                           PointDansPoigneeAccompagnements, PointDansIconeAccompagnements};

void PlaceBande(DocumentPartition* doc) { PlaceBandeDocument(doc, kBande); }

void Annulation(DocumentPartition* doc, int16_t label) {
  EngineRememberUndoStep(doc, kEtapeAccompagnement, label, 1);
  EngineActiveDocument(doc, nullptr);
}

// 0 removes the range being edited: a new range left without an accompaniment, or one given
// none. A cancelled dialog gives a range its accompaniment back, and that range stays.
int16_t ChoisitAccompagnement(PartitionHandle score, Handle list) {
  if (gRappels.choisitAccompagnement != nullptr && gRappels.choisitAccompagnement(score, list)) return 1;
  const int16_t n = Entete(list)->selected;
  // The key is looked up after the dialog has closed, since a range that had an accompaniment
  // before a cancelled dialog must answer 1. The index is checked first because nothing may be
  // selected.
  return n >= 0 && n < NbPlages(list) && AccompagnementPartition(score, PlagesDe(list)[n].key) != nullptr ? 1 : 0;
}

void GenereAccompagnements(DocumentPartition* doc, PartitionHandle score) {
  // The negative constant becomes 0xFFFBFFF7 as unsigned: every bit set except bits 3 and 18.
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 92, 0);
  // Updates stay held while the staves are generated, and playback is refreshed after the release.
  DebutBlocageMaj(score);
  GenereAccompagnement(score, 1, 1);
  FinBlocageMaj(score);
  RafraichitLecture(score);
}

// The instrument of accompaniment n chosen in the instrument dialog, on a hidden staff that
// stands for it; the accompaniment keeps its instrument when cancelled.
void ChoisitInstrumentAccompagnement(PartitionHandle score, int16_t n) {
  AccompagnementRecord* a = AccompagnementPartition(score, n);
  DocumentPartition* doc = (*score)->document;
  if (a == nullptr || doc == nullptr) return;
  DebutBlocageMaj(score);
  PorteeHandle temp = AjoutePorteeAvecClef(score, 0, 1);
  // The hold taken above has to be released on this path too, or it would outlast the call.
  if (temp == nullptr) {
    FinBlocageMaj(score);
    return;
  }
  (*temp)->shown = 0;
  (*temp)->instrumentIndex = a->instrument;
  char nom[sizeof a->name];
  std::snprintf(nom, sizeof nom, "%s", a->name);
  SetNomPortee(temp, nom);
  if (InstrumentDialog(doc, temp, 0, true, nullptr)) {
    // The record is looked up again because the pointer taken before the dialog may no longer be
    // valid; null means the accompaniment has gone and there is nothing to write to.
    if ((a = AccompagnementPartition(score, n)) != nullptr) a->instrument = (*temp)->instrumentIndex;
  } else {
    ActualiseSonPorteeEnLecture(score, temp);
  }
  SupprimePortee(score, (*temp)->index, 0);
  FinBlocageMaj(score);
}

}  // namespace

void InstalleRappelsBandeAccompagnements(const RappelsBandeAccompagnements& r) { InstalleTableHooks(gRappels, r, kDefauts); }
TableHooks TableRappelsBandeAccompagnements() {
  return {"RappelsBandeAccompagnements", &gRappels, &kDefauts, sizeof(RappelsBandeAccompagnements)};
}

// ---- Hit tests ----

bool EstSurLignesBandeAccompagnements(DocumentPartition* doc, int32_t point) {
  return EstSurLignesBandeDocument(doc, kBande, point);
}

bool EstSurPoigneeBandeAccompagnements(DocumentPartition* doc, int32_t point) {
  return EstSurPoigneeBandeDocument(doc, kBande, point);
}

bool EstSurEtiquetteBandeAccompagnements(DocumentPartition* doc, int32_t point) {
  return EstSurEtiquetteBandeDocument(doc, kBande, point);
}

int16_t CurseurMatriceAccompagnements(DocumentPartition* doc, int32_t point) {
  return GetCurseurBandeDocument(doc, kBande, point);
}

void InvalideMatriceAccompagnements(DocumentPartition* doc) {
  if (!BandeAffichee(doc)) return;
  Rect r{};
  RectMatriceAccompagnements(doc, &r);
  InvalideRectDocument(doc, &r);
}

// ---- Drawing ----

int16_t DessineMatriceAccompagnements(DocumentPartition* doc, bool header, int32_t from, int32_t to,
                                      const Rect* update) {
  if (!BandeAffichee(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  Handle list = Bande(doc);
  PlaceBande(doc);
  Rect band{}, colonne{};
  RectMatriceAccompagnements(doc, &band);
  RectColonneAccompagnements(doc, &colonne);
  if (header) {
    const int16_t m = MargeBandeDocument();
    Rect commun{};
    const Rect marge{colonne.top, colonne.left, colonne.bottom, Court(colonne.left + m)};
    // A null update rectangle means draw everything; otherwise a part is redrawn only when it
    // meets the update area. The intersection itself is not used.
    if (update == nullptr || SectRect(&marge, update, &commun)) {
      IxelSetThemeBackground(1, 32, true);
      EraseRect(&marge);
      const Rect icone{marge.top, marge.left, Court(marge.top + 12), Court(marge.left + 12)};
      DessinePicture(&icone, 117, true);
      // The frame takes what is left under the 12 pixel icon, and is skipped when the column is 12
      // pixels high or less.
      const Rect cadre{Court(marge.top + 12), marge.left, marge.bottom, marge.right};
      if (cadre.bottom > cadre.top) DrawThemePrimaryGroup(&cadre, 1);
    }
    // With the column at 10, the label starts at 25, or at 37 when the zoom icon is shown. It runs
    // to the left edge of the band, so erasing it does not touch the cells.
    const Rect libelle{Court(colonne.top + 2), Court(colonne.left + (IsIconeZoomAffichee() ? 27 : 15)),
                       Court(colonne.bottom - 1), band.left};
    if (update == nullptr || SectRect(&libelle, update, &commun)) {
      IxelSetThemeBackground(1, 32, true);
      EraseRect(&libelle);
      DessineLibelleBande(libelle.left, Court(libelle.top + 9), "Acc.");
    }
    DessineBoutonsPlages(doc, list, &band, update);
  }
  // Drawn with or without the header, and bounded by the two times rather than by the update
  // rectangle.
  DessinePlages(score, list, &band, from, to, false);
  return GetHauteurPlages(list);
}

// ---- Mouse ----

void ClicMatriceAccompagnements(DocumentPartition* doc, int32_t point) {
  ClicBandeDocument(doc, kBande, point, EcouteMesureAccompagnement, ChoisitAccompagnement, MenuCaseAccompagnement,
                    Annulation, RelanceLectureImmediate);
}

void RedimensionneMatriceAccompagnements(DocumentPartition* doc, int32_t point) {
  RedimensionneBandeDocument(doc, kBande, point);
}

void MenuColonneAccompagnements(DocumentPartition* doc, int32_t point) {
  PopupBandeDocument(doc, kBande, point, {kListeMenuBande, GenereAccompagnements, RelanceLectureImmediate, true});
}

int16_t MenuCaseAccompagnement(PartitionHandle score, int32_t point, int32_t range) {
  if (score == nullptr || (*score)->rangeList0 == nullptr) return 0;
  Handle list = (*score)->rangeList0;
  if (range < 0 || range >= NbPlages(list)) return 0;
  DocumentPartition* doc = (*score)->document;
  Entete(list)->selected = static_cast<int16_t>(range);
  // A copy, so the tests and the key used below keep the values from before any change to the
  // list.
  const Plage plage = PlagesDe(list)[range];
  const AccompagnementRecord* a = AccompagnementPartition(score, plage.key);
  if (a == nullptr) {
    // The range that covers the measure before this cell, when its accompaniment has a name.
    int32_t precedente = -1;
    // For a cell starting at measure 5 this looks for measure 4 in the same row: a range 2 to 4
    // matches, a range 2 to 3 does not. If several match, the last in the list wins.
    for (int32_t i = 0; i < NbPlages(list); ++i) {
      const Plage q = PlagesDe(list)[i];
      const AccompagnementRecord* b = AccompagnementPartition(score, q.key);
      if (i != range && q.row == plage.row && q.first <= plage.first - 1 && q.last >= plage.first - 1 &&
          b != nullptr && b->name[0] != 0)
        precedente = i;
    }
    const int16_t nb = (*score)->accompanimentCount;
    std::vector<std::string> noms;
    for (int16_t i = 0; i < nb; ++i) {
      char nom[sizeof AccompagnementRecord::name];
      std::snprintf(nom, sizeof nom, "%s", AccompagnementPartition(score, i)->name);
      noms.emplace_back(nom);
    }
    // Needs no null test on the record: the loop above kept only ranges whose accompaniment
    // exists.
    const char* nomPrecedente =
        precedente >= 0 ? AccompagnementPartition(score, PlagesDe(list)[precedente].key)->name : nullptr;
    const int16_t choix = PopupCaseVideBande(doc, point, GetChaineMessage(kMessageNouveau), nomPrecedente, noms);
    if (choix <= 0) return 0;
    // Comes after the cancel test, so a dismissed popup leaves no undo step, and before the first
    // change, so the step holds the earlier state.
    Annulation(doc, kEtapeCase);
    // Popup position of the first existing accompaniment, which moves by one when the previous
    // range is offered as item 2. With two accompaniments, choice 4 gives key 0 when there is a
    // previous range and key 1 when there is none. The item just before the first name matches no
    // branch and changes nothing.
    const int16_t premier = precedente >= 0 ? 4 : 3;
    bool change = false;
    if (choix == 1) {
      const int16_t n = AjouteAccompagnement(score);
      if (n >= 0) {
        NommeAccompagnement(score, n, "");
        AccompagnementPartition(score, n)->instrument = CreeInstrumentAccompagnement(score, n);
        // The range receives the key only once the settings are accepted. On a cancel, or with no
        // dialog installed, the new accompaniment is deleted and the range keeps its old key.
        if (gRappels.regleAccompagnement != nullptr && gRappels.regleAccompagnement(score, n)) {
          PlagesDe(list)[range].key = n;
          change = true;
        } else {
          SupprimeAccompagnement(score, n);
        }
      }
    } else if (choix == 2 && precedente >= 0) {
      // The indexes of both ranges are not used again after this call, which may alter the list.
      EtendPlagePrecedente(list, precedente, range);
      change = true;
    } else if (choix >= premier && choix - premier < nb) {
      PlagesDe(list)[range].key = static_cast<int16_t>(choix - premier);
      change = true;
    }
    ActualiseBandeDocument(doc);
    return change ? 1 : 0;
  }
  // Item 3 edits a pattern: only an accompaniment in the pattern mode has one.
  if (a->mode != 3) AjouteItemMenuInactif(3);
  const int16_t n = plage.key;
  bool change = false;
  switch (PopupListeChaines(kListeMenuCase, 0)) {
    case 1:
      ChoisitInstrumentAccompagnement(score, n);
      change = true;
      break;
    case 2:
      Annulation(doc, kEtapeCase);
      change = gRappels.regleAccompagnement != nullptr && gRappels.regleAccompagnement(score, n);
      break;
    case 3:
      Annulation(doc, kEtapeCase);
      change = gRappels.editeMotif != nullptr && gRappels.editeMotif(score, n);
      break;
    case 4:
      // No undo step is taken here, because the rename callback records its own.
      if (gRappels.renomme != nullptr && gRappels.renomme(score, n) != 0) {
        InvalideZonePartition(doc, 4);
        change = true;
      }
      break;
    case 5:
      if (doc != nullptr) change = EffaceEffetAuPoint(doc, list, point, Annulation);
      break;
    default:
      break;
  }
  // The inactive items belong to a shared list, so the cases above leave by break and not by
  // return: skipping this would leave item 3 disabled for a later menu.
  VideListeItemsInactifs();
  if (change) ActualiseBandeDocument(doc);
  return change ? 1 : 0;
}

void EcouteMesureAccompagnement(PartitionHandle score, int16_t line, int16_t measure, const Rect* rect) {
  if (score == nullptr || GetModeJoue() != 0 || line < 0 || line >= (*score)->accompanimentCount) return;
  CalculeGrilleAccords(score);
  // Failing here needs no restoring, as nothing in the score's settings has been altered yet.
  if (CreePorteeAccompagnement(score, line, false, true) == nullptr) return;
  // This reference serves only until playback starts. The loop and the final restoring go through
  // the handle again, so they still reach the record if it has moved meanwhile.
  PartitionRecord& p = **score;
  const int32_t selection[2] = {p.selectionStart, p.selectionEnd};
  const uint8_t options[2] = {p.playbackOptions[OptionModePlageLecture], p.playbackOptions[OptionBoucleLecture]};
  const bool boucle = GetBoucleLecture();
  const int16_t m = std::max<int16_t>(measure, 0);
  p.selectionStart = GetTempsDebutMesure(score, m);
  // The end is the start of the next measure: for measure 2, the selection runs from the start of
  // 2 to the start of 3. A negative measure was raised to 0 above.
  p.selectionEnd = GetTempsDebutMesure(score, m + 1);
  p.playbackOptions[OptionModePlageLecture] = 1;
  p.playbackOptions[OptionBoucleLecture] = 1;
  // Looping is kept in two places, the score's option and the player's own flag; both are set
  // here, cleared together when the mouse leaves, and restored at the end.
  SetBoucleLecture(true);
  SetCurseurNum(6);
  if (DemarreLecturePartition(score, 1)) {
    StoppeLectureAuCurseur();
    Point souris{};
    while (StillDownWait(&souris)) {
      // Out of the cell the measure plays to its end once more.
      if (rect != nullptr && !PtInRect(souris, rect) && GetBoucleLecture()) {
        // Happens once, as the test above requires the loop to be still on; coming back into the
        // cell does not start it again.
        SetBoucleLecture(false);
        (*score)->playbackOptions[OptionBoucleLecture] = 0;
        MajBoucleLecture(score);
      }
      EngineRedessinePalettes();
      // The play's idle turn steps the jukebox too.
      IdleLecture();
    }
    StoppeLecture(1, 0);
  }
  (*score)->selectionStart = selection[0];
  (*score)->selectionEnd = selection[1];
  (*score)->playbackOptions[OptionModePlageLecture] = options[0];
  (*score)->playbackOptions[OptionBoucleLecture] = options[1];
  // Reached also when playback could not start, so the borrowed settings come back either way.
  SetBoucleLecture(boucle);
  SetCurseurNum(5);
  // Last, after playback has stopped, since the generated staff is what was being played.
  SupprimePorteesGenerees(score);
}
