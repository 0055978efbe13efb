#include "app/shell/CommandesPartition.h"

#include <algorithm>
#include <cstring>

#include "app/prefs/DialogueGraphicSetup.h"
#include "app/prefs/DialogueModelesPortees.h"
#include "app/shell/Alertes.h"
#include "app/shell/DialogueGraveur.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/HistoriqueAnnulation.h"
#include "dialogs/printing/FormatPage.h"
#include "engine/drawing/LignesTexte.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DialogueActionsMesure.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/EditeurGrilleAccords.h"
#include "engine/editing/Editing.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/editing/PartieTablature.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Graveur.h"
#include "engine/samples/Markers.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/editing/EntetesPages.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/EditeurLois.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/BlocageMaj.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/language/Messages.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/text/EditionParoles.h"
#include "engine/tools/dialogs/Dialogues.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "script/MenusScripts.h"

namespace {

constexpr uint32_t kAnnulTout = 0xFFFFFFFFu;
constexpr uint32_t kAnnulPortees = static_cast<uint32_t>(-0x40001);

bool Kind(PorteeHandle s, std::initializer_list<int32_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), (*s)->kind) != kinds.end();
}
bool FiltreReglages(PorteeHandle s) { return Kind(s, {0, 2, 3, 7, 8, 9, 11}); }
bool FiltreLigatures(PorteeHandle s) { return Kind(s, {0, 2, 7, 8, 9, 11}); }
bool FiltreNormale(PorteeHandle s) { return IsPorteeNormale(s); }
bool FiltreNotes(PorteeHandle s) { return IsPorteeNotesStandard(s); }

// The staff a command works on: the staff choice over the filter; null when cancelled.
PorteeHandle ChoisitPortee(DocumentPartition* doc, FiltrePortee filter, bool several = false) {
  PorteeHandle staff = nullptr;
  return ChooseStavesDialog(doc, several, filter, nullptr, &staff) ? staff : nullptr;
}

// The score's current staff: the first selected one, else the last staff; -1 without staves.
int16_t PorteeCourante(PartitionHandle score) {
  const int32_t n = (*score)->staffCount, s = (*score)->firstSelectedStaff;
  return static_cast<int16_t>(s >= 0 && s < n ? s : n - 1);
}

void Redessine(DocumentPartition* doc) {
  RedessineDocument(doc);
  InvalideZonePartition(doc, 15);
}

void CommandeLecture(DocumentPartition* doc, int16_t item) {
  if (GetModeJoue() == 1) {
    switch (item) {
      case 18: BasculeEtatDefilement(); return;
      case 19: StoppeLecture(1, 0); return;
      default: CommandeItemScript(1004, item); return;
    }
  }
  int16_t karaoke = 0, a = 0, b = 0;
  switch (item) {
    case 17: b = 1; break;
    case 18: a = 1; break;
    case 19:
      karaoke = ReglagesGeneraux().AutoKaraoke;
      GetOptionsPaletteJeu(&a, &b);
      break;
    default: karaoke = 1; break;
  }
  const int16_t r = LanceLecture(doc, karaoke, a, b, ReglagesGeneraux().nbMesuresMetronome, CouleurNoteJouee());
  if (item == 19 && r == 0) StoppeLecture(1, 0);
}

// Menu 1004 items 25 to 28 on the document's scores.
void CommandePartitions(DocumentPartition* doc, int16_t item) {
  const int16_t n = doc->scoreCount;
  switch (item) {
    case 25: {
      PartitionHandle courante = doc->currentScore;
      PartitionHandle nouvelle = NouvellePartition(doc);
      if (nouvelle == nullptr) return;
      CreePorteeAvecClef(nouvelle, 0, 1, false);
      CreePorteeAvecClef(nouvelle, 0, 2, true);
      if (courante != nullptr) {
        SignatureMesure s{};
        GetSignatureMesure(courante, 0, &s);
        AppliqueSignaturePartition(nouvelle, &s);
      }
      SelectPartitionDocument(doc, static_cast<int16_t>(doc->scoreCount - 1));
      RecalculePortees(nouvelle);
      MajTitreFenetre(doc);
      RecalculeDocument(doc);
      ActiveDocument(doc, nullptr);
      return;
    }
    case 26:
      if (n < 2 || !DemandeConfirmation(nullptr, false, GetChaineMessage(253))) return;
      SupprimePartitionDuDocument(doc, doc->currentScore);
      SelectPartitionDocument(doc, std::min<int16_t>(doc->currentIndex, static_cast<int16_t>(doc->scoreCount - 1)));
      break;
    case 27:
      if (n < 1) return;
      SelectPartitionDocument(doc, static_cast<int16_t>((doc->currentIndex + 1) % n));
      break;
    case 28:
      if (n < 1) return;
      SelectPartitionDocument(doc, static_cast<int16_t>((doc->currentIndex + n - 1) % n));
      break;
    default: return;
  }
  Redessine(doc);
  MajTitreFenetre(doc);
  ActiveDocument(doc, nullptr);
}

}  // namespace

// Least form: the items whose operations exist run (staves 1, 4, 5, 7, 11, 12, 15, 19, 22, 28 and
//   30; score 1, 3, 4, 5, 11, 12, 13, 17 to 20 and 25 to 28; instruments 1 and 2; display 3, 27, 28, 30 and
//   31); the others wait for their subsystems' dialogs and go to the script items of their menu,
//   and a new staff gets no instrument.
void AjoutePorteeCommande(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (doc->kind != 1 && doc->kind != 2 && !ReglagesGeneraux().IsCreationRapidePortee) {
    RememberUndoStep(doc, kAnnulTout, 32, 1);
    DialogueModelesPortees(doc, 0);
    InvalideZonePartition(doc, 15);
    ActiveDocument(doc, nullptr);
    return;
  }
  const int16_t courante = PorteeCourante(score);
  DebutBlocageMaj(score);
  PorteeHandle nouvelle = nullptr;
  if (doc->kind == 1 || doc->kind == 2) {
    nouvelle = CreePorteeAvecClef(score, 2, 1, true);
    if (nouvelle != nullptr) MontreNouvellePortee(doc);
  } else {
    RememberUndoStep(doc, kAnnulTout, 32, 1);
    nouvelle = CreePorteeAvecClef(score, 0, 1, true);
  }
  if (nouvelle != nullptr) {
    if (courante >= 0 && courante < (*score)->staffCount - 2)
      DeplacePortee(score, nouvelle, static_cast<int16_t>(courante + 1));
    (*nouvelle)->hidden = 0;
    InvalideZonePartition(doc, 15);
  }
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal);
  FinBlocageMaj(score);
  ActiveDocument(doc, nouvelle);
}

// Least form: the items whose operations exist run (staves 1, 4, 5, 7, 11, 12, 15, 19, 22, 28 and
//   30; score 1, 3, 4, 5, 11, 12, 13, 17 to 20 and 25 to 28; instruments 1 and 2; display 3, 27, 28, 30 and
//   31); the others wait for their subsystems' dialogs and go to the script items of their menu,
//   and a new staff gets no instrument.
void CommandeMenuPortees(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  KillScriptOnScoreChange();
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = nullptr;
  switch (item) {
    case 1:
      AjoutePorteeCommande(doc);
      return;
    case 4:
      if ((staff = ChoisitPortee(doc, FiltreReglages)) != nullptr && EditeReglagesPortee(doc, staff) != 0)
        MetEnPageDocument(doc, true, false);
      return;
    case 5:
      if ((staff = ChoisitPortee(doc, nullptr)) != nullptr) DialogueNumerotationMesures(doc, staff, true);
      return;
    case 7: {
      const int32_t s = (*score)->firstSelectedStaff;
      if (s >= 0 && s < (*score)->staffCount) {
        staff = (*score)->staves[s];
      } else if ((*score)->staffCount > 0) {
        staff = (*score)->staves[0];
        if ((*staff)->lyricsFlag == 0) BasculeChantPortee(staff, true);
      }
      if (staff != nullptr && EditeParolesPortee(staff, 1, -1)) {
        ReconstruitLigneParoles(staff, 1);
        Redessine(doc);
        ActiveDocument(doc, staff);
      }
      return;
    }
    case 8:
      DialogueListeObjets(doc);
      return;
    case 11:
      if ((staff = ChoisitPortee(doc, FiltreLigatures)) != nullptr && DialogueInstrumentPortee(staff))
        ActiveDocument(doc, staff);
      return;
    case 12:
      if ((staff = ChoisitPortee(doc, FiltreNormale)) != nullptr) {
        ChoisitTypeTablature(doc, staff);
        ActiveDocument(doc, staff);
        InvalideZonePartition(doc, 1);
      }
      return;
    case 15:
      if ((staff = ChoisitPortee(doc, FiltreNotes)) != nullptr) DialogueLoisPortee(doc, staff);
      return;
    case 19:
      if ((staff = ChoisitPortee(doc, nullptr)) != nullptr) DupliquePorteeDansDocument(doc, staff, 1, 1, 140);
      return;
    case 22:
      if (ChoisitPortee(doc, FiltreLigatures, true) != nullptr) LigatureAutoPorteesSelection(doc);
      return;
    case 28:
      if (ChoisitPortee(doc, FiltreNotes, true) != nullptr) ConvertitSilencesMesureSelection(doc);
      return;
    case 30: {
      bool montree = false;
      for (int16_t i = 0; i < (*score)->staffCount; ++i)
        montree = montree || ((*(*score)->staves[i])->kind == 4 && !(*(*score)->staves[i])->hidden);
      AffichePorteeTempo(doc, !montree);
      RecalculeDocument(doc);
      return;
    }
    default:
      CommandeItemScript(1003, item);
      return;
  }
}

// Least form: the items whose operations exist run (staves 1, 4, 5, 7, 11, 12, 15, 19, 22, 28 and
//   30; score 1, 3, 4, 5, 11, 12, 13, 17 to 20 and 25 to 28; instruments 1 and 2; display 3, 27, 28, 30 and
//   31); the others wait for their subsystems' dialogs and go to the script items of their menu,
//   and a new staff gets no instrument.
void CommandeMenuPartition(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  switch (item) {
    case 1:
      BasculeVueMode1(doc);
      return;
    case 3: {
      PartitionHandle score = doc->currentScore;
      RememberUndoStep(doc, kAnnulPortees, 149, 1);
      ReglagesGraveur& g = (*score)->engraverSettings;
      g.actif = g.actif ? 0 : 1;
      if (g.actif) RecalculeEspacementGraveurPartition(score);
      else LibereCacheGraveur(score);
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
      RecalculeDocument(doc);
      MajTitreFenetre(doc);
      InvalideZonePartition(doc, 15);
      ActiveDocument(doc, nullptr);
      return;
    }
    case 4:
      EditeReglagesGraveurDocument(doc);
      return;
    case 5:
      DialogueGraphicSetupDocument(doc);
      return;
    case 11:
      DialogueActionsMesure(doc, 0);
      return;
    case 12:
      ScoreSettingsDialog(doc, 0, false);
      return;
    case 13:
      if (EditeGrilleAccords(doc, -1, true)) {
        ActiveDocument(doc, nullptr);
        InvalideZonePartition(doc, 15);
      }
      return;
    case 17:
    case 18:
    case 19:
    case 20:
      CommandeLecture(doc, item);
      return;
    case 25:
    case 26:
    case 27:
    case 28:
      if (PartitionMultiple()) CommandePartitions(doc, item);
      else CommandeItemScript(1004, item);
      return;
    default:
      CommandeItemScript(1004, item);
      return;
  }
}

// Least form: the items whose operations exist run (staves 1, 4, 5, 7, 11, 12, 15, 19, 22, 28 and
//   30; score 1, 3, 4, 5, 11, 12, 13, 17 to 20 and 25 to 28; instruments 1 and 2; display 3, 27, 28, 30 and
//   31); the others wait for their subsystems' dialogs and go to the script items of their menu,
//   and a new staff gets no instrument.
void CommandeMenuInstruments(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr) return;
  switch (item) {
    case 1:
      DialogueSortiesMidiPortees(doc);
      return;
    case 2:
      RememberUndoStep(doc, kAnnulPortees, 34, 1);
      DialogueAssignationSorties(doc);
      ActiveDocument(doc, nullptr);
      return;
    default:
      CommandeItemScript(1007, item);
      return;
  }
}

// Least form: the items whose operations exist run (staves 1, 4, 5, 7, 11, 12, 15, 19, 22, 28 and
//   30; score 1, 3, 4, 5, 11, 12, 13, 17 to 20 and 25 to 28; instruments 1 and 2; display 3, 27, 28, 30 and
//   31); the others wait for their subsystems' dialogs and go to the script items of their menu,
//   and a new staff gets no instrument.
void CommandeMenuAffichage(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (!IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
  switch (item) {
    case 3:
      if (DialogueFormatPage(doc, 1)) {
        Redessine(doc);
        ActiveDocument(doc, nullptr);
      }
      return;
    case 27:
    case 28: {
      // The document stores its setups in their file form, not as PageSetup records: the
      // header is edited in a decoded copy and stored back.
      PageSetup page{};
      if (!GetPageSetupDocument(doc, 0, &page)) break;
      if (DialogueEnteteBasPage(doc, item == 27 ? &page.TopPageHeader : &page.BottomPageHeader, item == 28))
        SetPageSetupDocument(doc, 0, &page);
      break;
    }
    case 30: {
      int16_t n = 0;
      if (!AskShortValue(480, &n)) return;
      RememberUndoStep(doc, 1024, 155, 1);
      FixeMesuresParSysteme(doc->currentScore, n, true);
      Redessine(doc);
      ActiveDocument(doc, nullptr);
      break;
    }
    case 31:
      FixeSystemesPremierePage(doc->currentScore);
      break;
    default:
      CommandeItemScript(151, item);
      return;
  }
  MajTitreFenetre(doc);
}

// Least form: the marker items 1 to 3 run; the audio export, the recording palette and the audio
//   edits wait for their subsystems and go to the script items of the menu.
void CommandeMenuAudio(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // The first audio track of the selected staves.
  PorteeHandle piste = nullptr;
  const int32_t a = std::min((*score)->firstSelectedStaff, (*score)->lastSelectedStaff);
  const int32_t b = std::max((*score)->firstSelectedStaff, (*score)->lastSelectedStaff);
  for (int32_t i = std::max(a, 0); i <= b && i < (*score)->staffCount && piste == nullptr; ++i)
    if ((*(*score)->staves[i])->kind == 10) piste = (*score)->staves[i];
  if (piste == nullptr || item < 1 || item > 3) {
    CommandeItemScript(144, item);
    return;
  }
  const int32_t position = (*score)->selectionStart;
  const int16_t n = (*piste)->markerCount;
  const int32_t* marques = n > 0 && (*piste)->markers != nullptr ? reinterpret_cast<int32_t*>(*(*piste)->markers) : nullptr;
  switch (item) {
    case 1: {
      int16_t i = 0;
      while (i < n && marques[i] < position) ++i;
      if (i < n && marques[i] == position) return;
      RememberUndoStepForPart(piste, 123);
      if ((*piste)->markers == nullptr) (*piste)->markers = IxelNewHandle(0, FourCC("mark"));
      IxelSetHandleSize((*piste)->markers, static_cast<int32_t>((n + 1) * sizeof(int32_t)));
      if (IxelGetHandleSize((*piste)->markers) < static_cast<int32_t>((n + 1) * sizeof(int32_t))) return;
      int32_t* m = reinterpret_cast<int32_t*>(*(*piste)->markers);
      std::memmove(m + i + 1, m + i, static_cast<size_t>(n - i) * sizeof(int32_t));
      m[i] = position;
      (*piste)->markerCount = static_cast<int16_t>(n + 1);
      break;
    }
    case 2: {
      int32_t cible = GetDebutEvenement(piste, (*piste)->eventCount);
      for (int16_t i = 0; i < n; ++i)
        if (marques[i] > position) {
          cible = marques[i];
          break;
        }
      if (doc->barreDefilementH != nullptr)
        SetControlValue(doc->barreDefilementH, std::max<int32_t>(0, GetXPositionMusicale(score, cible, false)));
      InvalideZonePartition(doc, 15);
      return;
    }
    case 3:
      RememberUndoStepForPart(piste, 125);
      LibereMarqueursPiste(piste);
      break;
  }
  InvalideZonePartition(doc, 15);
  ActiveDocument(doc, piste);
}
