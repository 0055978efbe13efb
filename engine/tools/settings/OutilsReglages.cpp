/*
 * Runs the click tools, popups and deletions for the clef, key and time signature of a measure.
 * The dialog tools read the measure's values into locals, lend the dialog pointers to them, and
 * write to the score once it returns true. The popups work on a copy of the entry shown at the
 * measure: they call the dialog tool, toggle a bit or set the clef type, first giving the staff
 * its own entry where it merely inherits one. Deletions write the previous measure's value over
 * the measure, then merge the two measures. The modes and scopes picked in the dialogs live in one
 * static state shared by the tools.
 */
#include "engine/tools/settings/OutilsReglages.h"

#include <algorithm>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/Transposition.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/Voix.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"

namespace {

// Dialogs get pointers straight into this state, so a mode or scope picked in one is the starting
// value of the next. The key tool and the combined key and time tool share porteeArmure.
EtatOutilsReglages gEtat;
void ResetEtat() { gEtat = EtatOutilsReglages{}; }
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kEngine, ResetEtat);

constexpr uint32_t kMasqueAnnulation = 0xFFFBFFF7u;
constexpr int16_t kLabelReglage = 21;
constexpr int16_t kLabelSignature = 113;
constexpr int16_t kListeClef = 1109, kListeArmure = 1110, kListeSignature = 1111;

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// Points into the block behind the settings handle, not to a copy. Fetch it again after a call
// that may add or remove entries instead of keeping it.
PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

bool AvecReglages(PorteeHandle staff) {
  return staff != nullptr && (*staff)->settings != nullptr && (*staff)->settingsCount > 0;
}

// Clamped before narrowing, since a large 32-bit index would wrap in 16 bits. A negative index
// becomes measure 0; the upper limit is kMaxMesuresPartition, not the score's own measureCount.
int16_t Mesure16(int32_t m) { return static_cast<int16_t>(std::clamp<int32_t>(m, 0, kMaxMesuresPartition)); }

int16_t BarreAuX(PartitionHandle score, int32_t x) { return Mesure16(PixelToBarIndex(score, x)); }

PorteeHandle PorteeNumero(PartitionHandle score, int32_t i) {
  if ((*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

// The system-start options are offered at a measure that starts a system while clefs are not
// drawn at the end of the previous line.
bool ParametreOffert(DocumentPartition* doc, int16_t m) {
  // Zeroed first, and the field counts only when the call succeeds: without a page setup, the
  // options are offered at any measure that starts a system.
  PageSetup ps{};
  const bool precedente = GetPageSetupDocument(doc, 0, &ps) && ps.ClefOnPreviousLine != 0;
  return EstMesureDebutLigne(doc->currentScore, m) && !precedente;
}

void Rafraichit(DocumentPartition* doc) {
  EngineMarkAllPartsSungDirty(doc->currentScore);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

// The tools test this before adding a measure action, so a measure that already has one doesn't
// get another.
bool SansActionMesure(PartitionHandle score, int16_t m) { return ChercheActionMesure(score, 0, m) < 0; }

// The staves a clef or key change goes to: the clicked staff's group, every normal staff, or
// the selected staff range (normal staves only).
template <typename F>
void PourPortees(PartitionHandle score, PorteeHandle cliquee, int16_t quelles, F f) {
  // The full range is the default, so any code but 0 and 3 means every normal staff.
  int32_t debut = 0, fin = (*score)->staffCount - 1;
  if (quelles == 0) {
    const int16_t i = (*cliquee)->index;
    debut = GetIndexTeteGroupe(score, i);
    fin = GetIndexFinGroupe(score, i);
  } else if (quelles == 3) {
    // Bounds are held to existing staves. With no selection stored as -1 and -1, debut is 0 and
    // fin is -1, so the loop visits no staff.
    debut = std::max<int32_t>((*score)->firstSelectedStaff, 0);
    fin = std::min<int32_t>((*score)->lastSelectedStaff, (*score)->staffCount - 1);
  }
  for (int32_t i = debut; i <= fin; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (IsPorteeNormale(s)) f(s);
  }
}

// The entry shown at m (own or in effect) and whether it is the measure's own; false when the
// staff has none there.
bool EntreeAffichee(PorteeHandle staff, int16_t m, PorteeDescription* e, bool* propre) {
  if (!AvecReglages(staff)) return false;
  int16_t i = GetIndexReglagePorteeMesure(staff, m);
  *propre = i >= 0;
  // No entry of its own at m: fall back to the one in effect there. The caller gets a copy, so its
  // flags and parameter still hold the values from before the popup, even once the measure has
  // been given its own entry.
  if (i < 0) i = GetIndexReglageAtMesure(staff, m);
  if (i < 0 || i >= (*staff)->settingsCount) return false;
  *e = Entrees(staff)[i];
  return true;
}

// Gives the toggled bit alone, to be written through a mask of the same bit. With bit 4, a value
// of 5 gives 0 and a value of 1 gives 4; the other bits of the value are dropped.
int32_t Inverse(int32_t valeur, int32_t bit) { return (valeur & bit) ? 0 : bit; }

// What every dialog tool gives the dialog; the parameter word only where it is offered.
ParamsReglageMesure Params(DocumentPartition* doc, PorteeHandle staff, int16_t m, int16_t title, int32_t* flags,
                           int32_t* parametre, uint16_t* option) {
  ParamsReglageMesure p;
  p.score = doc->currentScore;
  p.staff = staff;
  p.measure = m;
  p.title = title;
  p.flags = flags;
  // With a null pointer the dialog can't reach the caller's word, so the value read before the
  // dialog is written back as it was. The pointers in p refer to the caller's locals, which must
  // outlive the dialog.
  p.parameter = ParametreOffert(doc, m) ? parametre : nullptr;
  p.option = option;
  return p;
}

}  // namespace

EtatOutilsReglages& OutilsReglages() { return gEtat; }

void OutilClef(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr) return;
  int16_t m = BarreAuX(score, x);
  // Where the measure has no entry of its own, the flags start at 1 and the parameter at 0 instead
  // of being taken from the entry in effect.
  const bool propre = GetIndexReglagePorteeMesure(staff, m) >= 0;
  int32_t flags = propre ? GetFlagsPortee(staff, m) : 1;
  int32_t parametre = propre ? GetParamReglageMesure(staff, m) : 0;
  bool nouveau = !propre;
  ClefRecord clef;
  GetClefPortee(staff, m, &clef);
  uint16_t option = GetOptionReglageMesure(staff, m);

  const int32_t t = PixelToTime(score, x);
  const int32_t e = GetEvenementAtTemps(staff, t);
  const int32_t debut = GetTempsDebutMesure(score, m);
  // The clef goes inside the measure only if both the click and the event found there lie after
  // the measure's start. With a start of 1000, a click at 1500 on an event starting at 1480 splits
  // the measure; a click at 1200 on an event starting at 1000 puts the clef at the measure's
  // start.
  const bool milieu = e > 0 && e < (*staff)->eventCount && debut < t && GetDebutEvenement(staff, e) > debut;
  if (milieu) {
    clef.scale = 75;
    flags = 1;
    nouveau = true;
  } else {
    // A clef inside the measure is set to 75 and a new one at the start to 100; an entry the
    // measure already owns keeps its scale.
    if (nouveau) clef.scale = 100;
    flags |= ReglageClef;
  }

  ParamsReglageMesure p = Params(doc, staff, m, 391, &flags, &parametre, &option);
  p.clef = &clef;
  p.noteMode = &gEtat.modeClef;
  p.scope = &gEtat.porteeClef;
  if (!DialogueReglageMesure(&p)) return;

  // The undo step must come before the first edit. Its result is kept because the step is narrowed
  // at the end, which makes sense only if one was recorded.
  const bool etape = EngineRememberUndoStep(doc, kMasqueAnnulation, kLabelReglage, 1);
  // A clef from measure m on, in it when it splits it: nothing before the measure changes.
  const RafraichissementsLimites limites(score);
  const CalculsEnAttente attente = CalculsAvantEdition(score);
  DebutBlocageMaj(score);
  int16_t seconde = m;
  // If the split fails, control falls to the else branch and the clef goes to the start of the
  // unsplit measure. On success m becomes the second half, while debut keeps the start of the
  // clicked measure, so the limits set at the end still take in both halves.
  if (milieu && CoupeMesureAuTemps(doc, staff, t, &seconde)) {
    m = seconde;
    MarquePorteeModifiee(staff);
    // The barline's spacing, which would lay the score out for it, is set again just below.
    SuspendCalculs(score);
    AjouteActionMesureATemps(score, 5, GetTempsDebutMesure(score, m), false);
    ReprendCalculs(score);
    SetEspaceFinMesure(score, static_cast<int16_t>(m - 1), 0);
    SetDecalageNotesMesure(score, m, 0);
    ChangeClefPortee(score, staff, m, &clef, gEtat.modeClef);
    // The second half takes all three low flag bits from flags. The other branch uses mask 1, so
    // there the remaining bits of each staff's entry stay as they were.
    AppliqueAuxPortees(score, staff, m, flags, 7);
    SetParamReglageMesure(score, staff, m, parametre, 1);
    SetOptionReglageMesure(score, staff, m, option);
  } else {
    const int16_t quelles = gEtat.porteeClef != 0 ? 1 : 0;
    PourPortees(score, staff, quelles, [&](PorteeHandle s) {
      MarquePorteeModifiee(s);
      // ChangeClefPortee takes a non-const pointer; a fresh copy for each staff keeps one call
      // from altering the clef given to the next. When the scope is every staff, tablature staves
      // get mode 0 instead of the chosen one.
      ClefRecord c = clef;
      const int16_t mode = quelles != 0 && IsPorteeTablature(s) ? int16_t{0} : gEtat.modeClef;
      ChangeClefPortee(score, s, m, &c, mode);
      AppliqueAuxPortees(score, s, m, flags, 1);
      SetParamReglageMesure(score, s, m, parametre, 1);
      SetOptionReglageMesure(score, s, m, option);
    });
    // Needed only for a clef that wasn't there before, inside a system. The first measure, a
    // measure starting a line and one that already has an action are left alone.
    if (nouveau && m > 0 && !EstMesureDebutLigne(score, m) && SansActionMesure(score, m))
      AjouteActionMesureATemps(score, 21, GetTempsDebutMesure(score, m) + 2, false);
  }
  FinBlocageMaj(score);
  // attente was taken before the edits and is used after the update block has closed. The limit is
  // two time units before the clicked measure, so earlier measures stay outside it.
  LimiteCalculsDepuis(score, attente, debut - 2);
  if (etape) EngineLimiteDerniereEtape(doc, debut - 2);
  Rafraichit(doc);
}

namespace {

// Whether a key change at m stands at the measure's start (time t, the staff's event e there).
bool ArmureAuDebut(PartitionHandle score, PorteeHandle staff, int16_t m, int32_t t) {
  const int32_t e = GetEvenementAtTemps(staff, t);
  const int32_t debut = GetTempsDebutMesure(score, m);
  // Besides a click at or before the measure's start, this accepts event 0 when the staff is empty
  // or its first event begins no later than the measure. The result decides whether the other
  // flags are kept and whether a measure action may be added.
  return t <= debut || (e == 0 && ((*staff)->eventCount == 0 || GetDebutEvenement(staff, 0) <= debut));
}

// The key tool's work after its dialog: the key stored from m on the staves of the scope.
void AppliqueArmure(DocumentPartition* doc, PorteeHandle staff, int16_t m, bool auDebut, const ArmureRecord& cle,
                    int16_t mode, int32_t flags, int32_t parametre, uint16_t option) {
  PartitionHandle score = Score(doc);
  EngineRememberUndoStep(doc, kMasqueAnnulation, kLabelReglage, 1);
  DebutBlocageMaj(score);
  ArmureRecord ancienne;
  // The clicked staff's old key has to be read before anything changes: scopes 2 and 4 measure the
  // interval for the other staves from it.
  GetArmurePortee(staff, m, &ancienne);
  // The scope word packs two choices: bit 0x80 extends the change to the end of the score, the low
  // seven bits say which staves. 0x81 gives fin = measureCount and portee = 1; 0x02 gives fin = m
  // + 1, the single measure, and portee = 2.
  const int16_t fin = (gEtat.porteeArmure & 0x80) ? static_cast<int16_t>((*score)->measureCount) : static_cast<int16_t>(m + 1);
  const int16_t portee = static_cast<int16_t>(gEtat.porteeArmure & 0x7F);
  bool compacte = false;
  // exact: the new key as it stands; else each entry moves by the interval from `depuis`.
  auto applique = [&](PorteeHandle s, const ArmureRecord& depuis, bool exact) {
    ChangeArmurePlage(score, s, &depuis, &cle, m, fin, mode, flags, parametre, exact);
    SetOptionReglageMesure(score, s, m, option);
    // The call stands to the left of || on purpose: the other way round, once one staff had
    // reported a compaction, the following staves would no longer be compacted.
    compacte = CompacteReglagesPortee(s) || compacte;
    if (portee != 0) MarquePorteeModifiee(s);
  };
  // Scopes 1 and 3 give the same key to every normal staff or to the selected ones, each starting
  // from its own old key. Scopes 2 and 4 cover the same two sets but move the staves by interval,
  // the clicked staff alone taking the key exactly. Scopes 1 and 2 also change the concert key; 0
  // stays within the clicked staff's group.
  switch (portee) {
    case 0:
      PourPortees(score, staff, 0, [&](PorteeHandle s) { applique(s, ancienne, true); });
      MarquePorteeModifiee(staff);
      break;
    case 1:
    case 3:
      if (portee == 1) ChangeArmureConcertPlageMode(score, &ancienne, &cle, m, fin, mode, true);
      PourPortees(score, staff, portee, [&](PorteeHandle s) {
        ArmureRecord propre;
        GetArmurePortee(s, m, &propre);
        applique(s, propre, true);
      });
      break;
    case 2:
    case 4:
      if (portee == 2) ChangeArmureConcertPlageMode(score, &ancienne, &cle, m, fin, mode, false);
      // PourPortees knows only codes 0, 1 and 3, so 2 is passed as 1 (every staff) and 4 as 3 (the
      // selection).
      PourPortees(score, staff, portee == 2 ? 1 : 3, [&](PorteeHandle s) { applique(s, ancienne, s == staff); });
      break;
    default:
      break;
  }
  const int32_t debut = GetTempsDebutMesure(score, m);
  // No action is added once a compaction has been reported on any staff, nor for a key placed away
  // from the measure's start.
  if (m > 0 && auDebut && !compacte && !EstMesureDebutLigne(score, m) && SansActionMesure(score, m))
    AjouteActionMesureATemps(score, 6, debut - 4, false);
  FinBlocageMaj(score);
}

// The time-signature tool's work after its dialog.
void AppliqueSignature(DocumentPartition* doc, PorteeHandle staff, int16_t m, const SignatureMesure& signature,
                       int32_t flags, int32_t parametre, uint16_t option, bool toutes) {
  PartitionHandle score = Score(doc);
  EngineRememberUndoStep(doc, kMasqueAnnulation, kLabelSignature, 1);
  DebutBlocageMaj(score);
  // The signature belongs to the measure of the whole score and takes no staff. The flags,
  // parameter and option belong to staves: with `toutes` a null staff is passed so that they go to
  // all of them, otherwise just the clicked one gets them.
  ChangeSignatureMesure(score, m, &signature, 1, true);
  PorteeHandle cible = toutes ? nullptr : staff;
  AppliqueAuxPortees(score, cible, m, flags, ReglageSignature);
  SetParamReglageMesure(score, cible, m, parametre, ReglageSignature);
  SetOptionReglageMesure(score, cible, m, option);
  FinBlocageMaj(score);
  if (AccrocheAuto()) ActualiseVoixPartition(score, 1);
}

bool MemesSignatures(const SignatureMesure& a, const SignatureMesure& b) {
  // Guards AppliqueSignature in the combined tool. A change to the beam mask alone, with the same
  // numbers, counts as a different signature.
  return a.ActualTimeSignatureNumerator == b.ActualTimeSignatureNumerator &&
         a.ActualTimeSignatureDenominator == b.ActualTimeSignatureDenominator &&
         a.DisplayedTimeSignatureNumerator == b.DisplayedTimeSignatureNumerator &&
         a.DisplayedTimeSignatureNumerator2 == b.DisplayedTimeSignatureNumerator2 &&
         a.DisplayedTimeSignatureDenominator == b.DisplayedTimeSignatureDenominator &&
         std::memcmp(a.BeamMask, b.BeamMask, sizeof a.BeamMask) == 0;  // packed: compared as bytes
}

}  // namespace

void OutilArmure(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr) return;
  const int16_t m = BarreAuX(score, x);
  const bool auDebut = ArmureAuDebut(score, staff, m, PixelToTime(score, x));
  // At the measure's start the key bit stands alone, dropping the entry's other flags; elsewhere
  // it is added to them.
  int32_t flags = auDebut ? ReglageArmure : (GetFlagsPortee(staff, m) | ReglageArmure);
  int32_t parametre = GetParamReglageMesure(staff, m);
  ArmureRecord cle, precedente;
  GetArmurePortee(staff, m, &cle);
  // Measure 0 has no predecessor, so its own key serves as the previous one.
  GetArmurePortee(staff, static_cast<int16_t>(m > 0 ? m - 1 : 0), &precedente);
  uint16_t option = GetOptionReglageMesure(staff, m);

  ParamsReglageMesure p = Params(doc, staff, m, 392, &flags, &parametre, &option);
  p.previousKey = &precedente;
  p.key = &cle;
  p.noteMode = &gEtat.modeArmure;
  p.scope = &gEtat.porteeArmure;
  if (!DialogueReglageMesure(&p)) return;
  AppliqueArmure(doc, staff, m, auDebut, cle, gEtat.modeArmure, flags, parametre, option);
  Rafraichit(doc);
}

void OutilSignature(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr) return;
  const int16_t m = BarreAuX(score, x);
  SignatureMesure signature;
  GetSignatureMesure(score, m, &signature);
  int32_t flags = GetFlagsPortee(staff, m) | ReglageSignature;
  int32_t parametre = GetParamReglageMesure(staff, m);
  uint16_t option = GetOptionReglageMesure(staff, m);
  // Starts at 1 on each call: unlike the clef and key scopes, this choice isn't remembered between
  // dialogs.
  int16_t toutes = 1;

  ParamsReglageMesure p = Params(doc, staff, m, 393, &flags, &parametre, &option);
  p.signature = &signature;
  p.allStaves = &toutes;
  if (!DialogueReglageMesure(&p)) return;
  AppliqueSignature(doc, staff, m, signature, flags, parametre, option, toutes != 0);
  Rafraichit(doc);
}

void OutilArmureSignatureMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr || m < 0 || m >= (*score)->measureCount) return;
  const bool auDebut = ArmureAuDebut(score, staff, m, GetTempsDebutMesure(score, m));
  int32_t flags = auDebut ? ReglageArmure : (GetFlagsPortee(staff, m) | ReglageArmure);
  // Kept apart from flags, which the dialog may edit for the key. AppliqueSignature writes it
  // through the ReglageSignature mask, so the key bit just set by AppliqueArmure isn't
  // overwritten.
  const int32_t flagsSignature = GetFlagsPortee(staff, m) | ReglageSignature;
  int32_t parametre = GetParamReglageMesure(staff, m);
  uint16_t option = GetOptionReglageMesure(staff, m);
  ArmureRecord cle, precedente;
  GetArmurePortee(staff, m, &cle);
  GetArmurePortee(staff, static_cast<int16_t>(m > 0 ? m - 1 : 0), &precedente);
  // The dialog edits cle and signature in place, so these copies are the only way to tell
  // afterwards which of the two changed.
  const ArmureRecord avant = cle;
  SignatureMesure signature;
  GetSignatureMesure(score, m, &signature);
  const SignatureMesure signatureAvant = signature;
  int16_t toutes = 1;

  ParamsReglageMesure p = Params(doc, staff, m, 390, &flags, &parametre, &option);
  p.previousKey = &precedente;
  p.key = &cle;
  p.scope = &gEtat.porteeArmure;
  p.signature = &signature;
  p.allStaves = &toutes;
  if (!DialogueReglageMesure(&p)) return;
  // As the score's key command: the notes keep their pitches.
  if (!EgaliteArmures(&avant, &cle)) AppliqueArmure(doc, staff, m, auDebut, cle, TranspositionAucune, flags, parametre, option);
  // Key and time are applied separately, each with its own undo step: changing both takes two
  // undos, and confirming with neither changed records none.
  if (!MemesSignatures(signatureAvant, signature))
    AppliqueSignature(doc, staff, m, signature, flagsSignature, parametre, option, toutes != 0);
  Rafraichit(doc);
}

void MenuClef(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int16_t m = BarreAuX(score, x);
  PorteeDescription e;
  bool propre = false;
  if (!EntreeAffichee(staff, m, &e, &propre)) return;
  ClefRecord clef;
  GetClefPortee(staff, m, &clef);
  // Ticks and disabled items are set up for the next popup, so all of these calls must come before
  // PopupListeChaines.
  if (e.flags & ReglageClef) CochePopupSuivant(3);
  if (e.clef.staffHidden & 1) CochePopupSuivant(4);
  if (e.parameter & 1) CochePopupSuivant(5);
  if (!ParametreOffert(doc, m)) AjouteItemMenuInactif(5);
  // Items 7 to 9 stand for clef types 1 to 3: type 2 ticks item 8, and picking item 8 gives back 8
  // - 6 = 2.
  if (clef.type >= ClefSol && clef.type <= ClefUt) CochePopupSuivant(static_cast<int16_t>(6 + clef.type));
  const int16_t item = PopupListeChaines(kListeClef, 0);
  ApresMenu();
  if (item <= 0) return;
  // Leaves before the undo step below, because the dialog tool records its own.
  if (item == 1) {
    OutilClef(doc, staff, x);
    return;
  }
  EngineRememberUndoStep(doc, kMasqueAnnulation, kLabelReglage, 1);
  if (item == 11) {
    EngineOuvrePageAide("clef.htm");
    return;
  }
  // Turns an inherited entry into the measure's own by storing the clef already in effect there,
  // so the clef itself doesn't change. Does nothing if the measure has an entry.
  auto cree = [&] {
    if (GetIndexReglagePorteeMesure(staff, m) >= 0) return;
    ClefRecord c = clef;
    ChangeClefPortee(score, staff, m, &c, 0);
  };
  if (item == 3) {
    cree();
    AppliqueAuxPortees(score, staff, m, Inverse(e.flags, ReglageClef), ReglageClef);
  } else if (item == 4) {
    cree();
    // The index is looked up only after cree, which may just have made the entry. The XOR flips
    // the lowest bit of staffHidden and keeps the others.
    const int16_t i = GetIndexReglagePorteeMesure(staff, m);
    if (i >= 0) Entrees(staff)[i].clef.staffHidden = static_cast<int16_t>(Entrees(staff)[i].clef.staffHidden ^ 1);
  } else if (item == 5) {
    cree();
    SetParamReglageMesure(score, staff, m, Inverse(e.parameter, 1), 1);
  } else if (item >= 7 && item <= 9) {
    // Picking the type already in place changes no clef.
    if (clef.type != item - 6) {
      ClefRecord c = clef;
      c.type = item - 6;
      ChangeClefPortee(score, staff, m, &c, 3);
    }
  }
  // An inherited entry made the measure's own shows its clef.
  if (!propre) AppliqueAuxPortees(score, staff, m, ReglageClef, ReglageClef);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

namespace {

// The key and time popups: item 1 runs the dialog tool, items 3 and 4 toggle the entry's
// flags bit and parameter bit (the measure's own entry made first), `aide` opens the page.
struct PopupBit {
  int16_t liste;
  // The same bit is tested and toggled in two words of the entry: flags for item 3, parameter for
  // item 4.
  int32_t bit;
  int16_t label;
  int16_t aide;
  const char* page;
  void (*outil)(DocumentPartition*, PorteeHandle, int32_t);
  // Called only where the measure has no entry of its own; it must store the value in effect,
  // leaving the music unchanged.
  void (*cree)(PartitionHandle, PorteeHandle, int16_t);
};

void MenuBit(DocumentPartition* doc, PorteeHandle staff, int32_t x, const PopupBit& p) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int16_t m = BarreAuX(score, x);
  PorteeDescription e;
  bool propre = false;
  if (!EntreeAffichee(staff, m, &e, &propre)) return;
  if (e.flags & p.bit) CochePopupSuivant(3);
  if (e.parameter & p.bit) CochePopupSuivant(4);
  if (!ParametreOffert(doc, m)) AjouteItemMenuInactif(4);
  const int16_t item = PopupListeChaines(p.liste, 0);
  ApresMenu();
  if (item <= 0) return;
  if (item == 1) {
    p.outil(doc, staff, x);
    return;
  }
  EngineRememberUndoStep(doc, kMasqueAnnulation, p.label, 1);
  if (item == p.aide) {
    EngineOuvrePageAide(p.page);
    return;
  }
  if (item == 3 || item == 4) {
    // The entry is created first, then the toggle is worked out from e, copied before the popup.
    // If the inherited flags had the bit set, item 3 leaves this measure with its own entry and
    // the bit cleared, while the measures before keep theirs.
    if (!propre) p.cree(score, staff, m);
    if (item == 3)
      AppliqueAuxPortees(score, staff, m, Inverse(e.flags, p.bit), p.bit);
    else
      SetParamReglageMesure(score, staff, m, Inverse(e.parameter, p.bit), p.bit);
  }
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

void CreeArmure(PartitionHandle score, PorteeHandle staff, int16_t m) {
  ArmureRecord cle;
  GetArmurePortee(staff, m, &cle);
  // The same key is passed as old and new, so nothing is transposed; over the one-measure range m
  // to m + 1, the call just stores the key, flags and parameter in effect as the measure's own.
  ChangeArmurePlage(score, staff, &cle, &cle, m, static_cast<int16_t>(m + 1), 0, GetFlagsPortee(staff, m),
                    GetParamReglageMesure(staff, m), true);
}

void CreeSignature(PartitionHandle score, PorteeHandle, int16_t m) {
  SignatureMesure s;
  GetSignatureMesure(score, m, &s);
  // Writes the measure's signature back unchanged. The staff is unused since the signature is the
  // score's; the staff's bit is written by MenuBit right after.
  ChangeSignatureMesure(score, m, &s, 0, true);
}

}  // namespace

void MenuArmure(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  MenuBit(doc, staff, x, PopupBit{kListeArmure, ReglageArmure, kLabelReglage, 11, "clef.htm", OutilArmure, CreeArmure});
}

void MenuSignature(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  MenuBit(doc, staff, x,
          PopupBit{kListeSignature, ReglageSignature, kLabelSignature, 6, "time.htm", OutilSignature, CreeSignature});
}

void SupprimeChangementClefMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr || m <= 0) return;
  ClefRecord clef;
  GetClefPortee(staff, static_cast<int16_t>(m - 1), &clef);
  // The order matters: the measure first takes the clef of the one before and loses its clef bit,
  // which lets the compaction drop an entry that no longer differs. The merge comes last, since an
  // entry left behind would keep the two measures apart.
  ChangeClefPortee(score, staff, m, &clef, 0);
  AppliqueAuxPortees(score, staff, m, GetFlagsPortee(staff, m) & ~ReglageClef, 7);
  CompacteReglagesPortee(staff);
  FusionneMesureAvecPrecedente(doc, m);
}

void SupprimeChangementArmureMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr || m <= 0) return;
  // Read before the key is changed, so the flags written back are those the entry had at the
  // start, less the key bit.
  const int32_t flags = GetFlagsPortee(staff, m);
  ArmureRecord cle;
  GetArmurePortee(staff, static_cast<int16_t>(m - 1), &cle);
  ChangeArmurePortee(score, staff, m, &cle, 0);
  AppliqueAuxPortees(score, staff, m, flags & ~ReglageArmure, 7);
  CompacteReglagesPortee(staff);
  FusionneMesureAvecPrecedente(doc, m);
}

void SupprimeChangementSignatureMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr || m <= 0) return;
  SignatureMesure s;
  GetSignatureMesure(score, static_cast<int16_t>(m - 1), &s);
  ChangeSignatureMesure(score, m, &s, 0, true);
  // Only an entry of the staff's own loses its bit: writing one where there was none would
  // leave an empty entry that keeps the halves of a split measure apart.
  if (GetIndexReglagePorteeMesure(staff, m) >= 0)
    AppliqueAuxPortees(score, staff, m, GetFlagsPortee(staff, m) & ~ReglageSignature, 7);
  FusionneMesureAvecPrecedente(doc, m);
}

namespace {

void SupprimeAuX(DocumentPartition* doc, PorteeHandle staff, int32_t x,
                 void (*parMesure)(DocumentPartition*, PorteeHandle, int16_t)) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  // The lower bound is -1 rather than the 0 of BarreAuX, so a point before the first measure isn't
  // taken for measure 0. Both are refused next: measure 0 has nothing before it to merge with.
  const int16_t m = static_cast<int16_t>(std::clamp<int32_t>(PixelToBarIndex(score, x), -1, kMaxMesuresPartition));
  if (m <= 0) return;
  if (staff != nullptr) {
    parMesure(doc, staff, m);
    return;
  }
  // Without a clicked staff, the deletion runs on each standard notation staff in turn; staves of
  // other kinds are skipped.
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (IsPorteeNotesStandard(s)) parMesure(doc, s, m);
  }
}

}  // namespace

void OutilSupprimeClef(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  SupprimeAuX(doc, staff, x, SupprimeChangementClefMesure);
}

void OutilSupprimeArmure(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  SupprimeAuX(doc, staff, x, SupprimeChangementArmureMesure);
}

void OutilSupprimeSignature(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  SupprimeAuX(doc, staff, x, SupprimeChangementSignatureMesure);
}

void DialogueGraphismeReglage(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr) return;
  const int16_t m = BarreAuX(score, x);
  // The dialog works on an entry by index, so a measure that merely inherits its settings is given
  // an entry first. The index is then looked up again, and if there is still none the dialog isn't
  // opened.
  if (GetIndexReglagePorteeMesure(staff, m) < 0) SetReglagePorteeMesure(staff, m, nullptr, nullptr, 0, 0, -1);
  const int16_t i = GetIndexReglagePorteeMesure(staff, m);
  if (i >= 0) GetDialogHooks().reglagesGraphiquesEntree(doc, (*staff)->index, i, 3, -1);
}
