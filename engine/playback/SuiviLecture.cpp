/*
 * Brings a running playback into line with edits of the score, its staves, instruments,
 * accompaniments, tempo or selection. Heavy changes stop the play and start it again from the same
 * position; lighter ones are made between the opening and closing of an update block, while the
 * play goes on. Most entry points first test that the score passed is the one being played and
 * otherwise do little or nothing. A sound is changed in a fixed order: pending updates flushed,
 * old sound released, output opened again.
 */
#include "engine/playback/SuiviLecture.h"

#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/KitLecture.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int16_t kCurseurAttenteSuivi = 39;
constexpr int16_t kCurseurNormalSuivi = 40;

// Stops and restarts the played score where it was. Position and scroll state are read before the
// stop and set again after a successful start; when the start fails, just the cursor is put back
// to normal.
void Relance() {
  PartitionHandle p = GetPartitionJouee();
  if (p == nullptr) return;
  int32_t position = GetPositionLecture();
  // The stop lets go of the following; the play that goes on keeps it.
  DocumentPartition* doc = GetPartitionCourante();
  const uint8_t suivi = GetEtatDefilement();
  SetCurseurNum(kCurseurAttenteSuivi);
  StoppeLecture(1, 0);
  if (DemarreLecturePartition(p, 1)) {
    SetPositionSiLecture(position);
    // The scroll state goes back only if the same document is still current after the restart.
    if (doc != nullptr && GetPartitionCourante() == doc) SetEtatDefilement(doc, suivi);
    StoppeLectureAuCurseur();
  }
  SetCurseurNum(kCurseurNormalSuivi);
}

void RelanceHorsBlocage() {
  // Nothing restarts while an update block is open, that is, at any level other than 0.
  if (GetNiveauBlocageMaj() == 0) Relance();
}

PartitionHandle PartitionJoueeOuNulle() {
  PartitionHandle p = GetPartitionJouee();
  return p;
}

// Flush, release and reopen the sound of one staff.
void RechargeSon(PorteeHandle staff) {
  // The flush comes first, while the staff still has its old sound; the output is then opened on
  // the instrument the staff names now.
  FlushMisesAJour(staff);
  LibereSonInstrumentPortee(staff);
  OpenStaffOutput(GetPartitionJouee(), staff);
}

// The result points into the block behind the accompaniments handle, so it holds only as long as
// that block is neither moved nor resized.
AccompagnementRecord* Entree(PartitionHandle score, int16_t entry) {
  if (score == nullptr || entry < 0 || entry >= (*score)->accompanimentCount ||
      (*score)->accompaniments == nullptr)
    return nullptr;
  return reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments) + entry;
}

// An entry may have no generated staff (a negative index); that, like an index past the staff
// count, gives null, which callers must test.
PorteeHandle PorteeEntree(PartitionHandle score, int16_t entry) {
  AccompagnementRecord* e = Entree(score, entry);
  if (e == nullptr || e->generatedStaff < 0 || e->generatedStaff >= (*score)->staffCount) return nullptr;
  return (*score)->staves[e->generatedStaff];
}

void LabelsEtVocalises(PorteeHandle staff) {
  AfficheNomsLoisPortee(staff);
  EngineMarqueVocalisesPortee(staff);
}
}  // namespace

void RelanceLecture(PartitionHandle score) {
  if (EstPartitionJouee(score)) RelanceHorsBlocage();
}

void RelanceLectureVue(PartitionHandle score) { RelanceLecture(score); }

// The accompaniment option is read from the score being played, and RelanceLecture then checks
// that the score passed is that one.
void RelanceLectureSiJouee(PartitionHandle score) {
  PartitionHandle p = PartitionJoueeOuNulle();
  if (p == nullptr || !(*p)->playbackOptions[OptionAccompagnementsActifs]) return;
  RelanceLecture(score);
}

void RelanceLectureSiOption(PartitionHandle score) {
  PartitionHandle p = PartitionJoueeOuNulle();
  if (score == nullptr || p == nullptr || !(*p)->playbackOptions[OptionRythmesActifs]) return;
  (*score)->rhythmChanged = 0;
  RelanceHorsBlocage();
}

void RelanceLectureImmediate(PartitionHandle score) {
  if (!EstPartitionJouee(score)) return;
  (*score)->accompanimentChanged = 0;
  RelanceHorsBlocage();
}

// The mixer is redrawn even when the score is not playing; the restart and the clearing of the
// flag need a playing score.
void RelanceLectureEtMixeur(PartitionHandle score) {
  if (score == nullptr) return;
  if (EstPartitionJouee(score)) {
    (*score)->mixerChanged = 0;
    RelanceHorsBlocage();
  }
  EngineRafraichitMixeur((*score)->document);
}

void RafraichitLecture(PartitionHandle score) {
  if (!EstPartitionJouee(score)) return;
  // The block is empty on purpose: its opening and closing are the whole refresh.
  DebutBlocageMaj(score);
  FinBlocageMaj(score);
}

// Departs from preparing the metronome in an update block while the timer thread steps the
// staves: the play starts again from where it is, and its start makes or takes off the
// metronome staves and opens their outputs before the thread reads them.
void ActualiseMetronomeEnLecture(PartitionHandle score) { RelanceLecture(score); }

void ActualiseSonPorteeEnLecture(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr || !EstPartitionJouee(score)) return;
  DebutBlocageMaj(score);
  if ((*staff)->kind == TypePorteeMixeur) {
    // the pseudo-staff of the mixer names its accompaniment entry in its 16-bit value
    int16_t entry = (*staff)->value16a;
    AccompagnementRecord* e = Entree(score, entry);
    PorteeHandle generee = PorteeEntree(score, entry);
    if (e != nullptr) {
      // A change made on the mixer's pseudo-staff is carried to the accompaniment entry and to the
      // staff generated from it. The sound is then reloaded on the generated staff; without one,
      // it is reloaded on the staff passed.
      e->instrument = (*staff)->instrumentIndex;
      if (generee != nullptr) {
        (*generee)->instrumentIndex = (*staff)->instrumentIndex;
        (*generee)->instrument = (*staff)->instrument;
        staff = generee;
      }
    }
  }
  RechargeSon(staff);
  FinBlocageMaj(score);
}

void RechargeSonInstrument(PartitionHandle score, int16_t instrument) {
  if (!EstPartitionJouee(score)) return;
  // One block spans the loop, so the staves that share the instrument change within a single
  // update.
  DebutBlocageMaj(score);
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->instrumentIndex == instrument) RechargeSon(staff);
  }
  FinBlocageMaj(score);
}

void ChangeSonPorteeEnLecture(PartitionHandle score, int16_t entry) {
  if (!EstPartitionJouee(score)) return;
  PorteeHandle staff = PorteeEntree(score, entry);
  if (staff == nullptr) return;
  SetCurseurNum(kCurseurAttenteSuivi);
  DebutBlocageMaj(score);
  // Sounding notes are cut before their instrument is released, and RelanceNotesEnCours brings
  // notes back once the new sound is open.
  CoupeNotesEnCours();
  AccompagnementRecord* e = Entree(score, entry);
  // The output is reopened only when the entry names another instrument than its staff does; the
  // accordion fill below runs in both cases.
  if (e->instrument != (*staff)->instrumentIndex) {
    int16_t instrument = e->instrument;
    FlushMisesAJour(staff);
    LibereSonInstrumentPortee(staff);
    (*staff)->instrumentIndex = instrument;
    if ((*score)->instruments != nullptr && instrument >= 0 && instrument < (*score)->instrumentCount)
      (*staff)->instrument = &(*score)->instruments[instrument];
    OpenStaffOutput(GetPartitionJouee(), staff);
  }
  if (RemplitPorteeAccordeon(score, entry)) {
    // The staff is looked up again after the fill, since the handle found earlier need not be the
    // entry's staff any more.
    staff = PorteeEntree(score, entry);
    if (staff != nullptr && (*staff)->playbackSwitch1 && (*staff)->playbackSwitch2)
      RejoueEvenementsPorteeDepuis(staff, GetPositionLecture());
  }
  RelanceNotesEnCours();
  FinBlocageMaj(score);
  SetCurseurNum(kCurseurNormalSuivi);
}

void MuteAccompagnementEnLecture(PartitionHandle score, int16_t entry, uint8_t value) {
  if (!EstPartitionJouee(score)) return;
  PorteeHandle staff = PorteeEntree(score, entry);
  if (staff == nullptr) return;
  (*staff)->playbackSwitch1 = value;
  (*staff)->playbackSwitch2 = value;
  ActualiseSortiesPortees(score);
}

void ActualiseLectureSelection(PartitionHandle score) {
  if (score == nullptr) return;
  if (EstPartitionJouee(score)) {
    int16_t mode = (*score)->playbackOptions[OptionModePlageLecture];
    // A change of range mode needs a full restart. In the same mode, a selection range (mode 1) is
    // moved under the running play, and any other mode needs nothing.
    if (mode != GetModePlageLecteur()) {
      SetCurseurNum(kCurseurAttenteSuivi);
      StoppeLecture(1, 0);
      if (DemarreLecturePartition(score, 1)) StoppeLectureAuCurseur();
      SetCurseurNum(kCurseurNormalSuivi);
    } else if (mode == 1) {
      DebutBlocageMaj(score);
      CalculePlageLectureSelection(score);
      int32_t debut, fin;
      GetPlageLecture(&debut, &fin);
      int32_t position = GetPositionLecture();
      // The range includes its start and excludes its end. Outside it the play jumps to the start.
      // Inside it the end is given on the range clock: with the clock at 5000, the position at
      // 1200 and the end at 2000, it becomes 5000 + 2000 - 1200 = 5800.
      if (position < debut || position >= fin)
        SauteDebutPlageLecture();
      else
        // The range clock runs on from the position: its end moves with the range's.
        SetFinPlageLecture(static_cast<int32_t>(GetEtatLecture().horlogePas.load()) + fin - position);
      FinBlocageMaj(score);
    }
  } else {
    ActualiseTransportEnregistrement(score);
  }
  EngineMetAJourPalettes();
}

void MajBoucleLecture(PartitionHandle score) {
  if (!EstPartitionJouee(score)) return;
  SetBoucleLecture((*score)->playbackOptions[OptionBoucleLecture] != 0);
}

void MajPartitionCourante(void* window) {
  DocumentPartition* doc = GetDocumentOfWindow(window);
  if (doc == nullptr || !EstPartitionCourante(doc)) return;
  SetPartitionJouee(doc->currentScore, doc);
}

void ActualisePorteeApresEdition(PorteeHandle staff) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // The tempo maps go first, so that a restart below cannot play on maps built before the edit.
  LibereCartesTempo(score);
  if ((*staff)->ruleCount > 0) RelanceLectureEtMixeur(score);
  if ((*staff)->kind == TypePorteeTempo) {
    EngineMarkAllPartsSungDirty(score);
    EngineRafraichitPaletteTemps();
  }
  LabelsEtVocalises(staff);
  (*staff)->metricsRequest2 = 0;
  (*staff)->ambitusCached = 0;
}

void FinModificationPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  FinEditionPortee(staff);
  PartitionHandle score = (*staff)->score;
  InvalideGrilleAccords(score);
  // The empty block is opened only when the score has accompaniments and they are switched on.
  if (EstPartitionJouee(score) && (*score)->accompanimentCount > 0 &&
      (*score)->playbackOptions[OptionAccompagnementsActifs]) {
    DebutBlocageMaj(score);
    FinBlocageMaj(score);
  }
  LabelsEtVocalises(staff);
}

void TempoPartitionModifie(PartitionHandle score) {
  if (score == nullptr) return;
  LibereCartesTempo(score);
  InvalideCalculsPartition(score, 5);
  // The answer is kept so that the closing call matches the opening one.
  bool joue = EstPartitionJouee(score);
  if (joue) DebutBlocageMaj(score);
  EngineMarkAllPartsSungDirty(score);
  if (joue) FinBlocageMaj(score);
  EngineRafraichitPaletteTemps();
  EngineRafraichitPaletteTransport((*score)->document);
}

void RecalculeAffichage(PartitionHandle) { EngineRafraichitPaletteTemps(); }
