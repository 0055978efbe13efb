/*
 * Runs the modal dialog for the digital sound output settings and offers its pop-up choosers and
 * its apply step to other dialogs. The dialog edits the copy in gDigit.travail; after a change
 * AppliqueReglagesDigit carries the copy into the live record returned by GetReglagesDigit, so the
 * output already follows the new settings while the dialog is open. OK writes the settings out,
 * while another ending puts back the record saved at the opening. The choosers just edit the
 * record they receive, or the live one when given null, and leave applying it to their caller.
 */
#include "formats/audio/RenduAudio.h"

#include <algorithm>
#include <cstdio>

#include "engine/playback/Playback.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/devices/SortiePcm.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/dialogs/tools/DispositionHautParleurs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"

namespace {

constexpr int16_t kDialogueDigit = 1068;
constexpr int16_t kListeFrequences = 108;
constexpr int16_t kListeTailles = 1167;
constexpr int16_t kListeQualitesSynthe = 1096;
constexpr int16_t kListeDispositions = 1147;
constexpr int16_t kMessageAucunFormat = 285;

enum : int16_t {
  kDigOK = 1, kDigAnnuler = 2, kDigFrequence = 3, kDigTaille = 8, kDigDisposition = 10,
  kDigQualite = 13, kDigNomQualite = 14, kDigCadreSynthe = 15, kDigListe = 16, kDigFX = 17, kDigDiapason = 18,
  kDigVoix = 19, kDigPreset0 = 20, kDigPreset2 = 22, kDigDureeTampons = 23, kDigNbTampons = 24,
  kDigDecalage = 25, kDigDebordement = 26, kDigCadreFormat = 27,
};

// Speaker masks in the order of list 1147: index i is shown by entry i + 1. The table holds 17
// masks, so entry 18 is the one past it, used for a mask chosen speaker by speaker. Table and list
// must change together.
constexpr uint32_t kDispositions[] = {4, 3, 11, 7, 15, 267, 51, 59, 271, 55, 63, 1551, 311, 319, 1807, 1591, 1599};
constexpr int16_t kNbDispositions = static_cast<int16_t>(sizeof kDispositions / sizeof kDispositions[0]);
// Same order as list 108, since a choice n is read back as element n - 1.
constexpr int32_t kFrequences[] = {11025, 22050, 44100, 48000, 96000};

struct EtatDigitDialogue {
  bool modeRendu = false;
  ReglagesDigit travail{};  // the working copy while the dialog is open
  Rect cadres[2] = {};      // the frames of items 27 and 15, drawn with item 3
};
EtatDigitDialogue gDigit;
void ResetDialogueDigit() { gDigit = EtatDigitDialogue{}; }
[[maybe_unused]] const bool kDigitReset = RegisterStateReset(StateLayer::kUpper, ResetDialogueDigit);

// A null record stands for the live settings, so the choosers then edit these in place.
ReglagesDigit* Record(ReglagesDigit* r) { return r != nullptr ? r : GetReglagesDigit(); }

// OverflowVoix is not compared: a change of that flag alone does not count as a change, and the
// dialog stores it by hand.
bool MemesReglages(const ReglagesDigit& a, const ReglagesDigit& b) {
  return a.sampleRate == b.sampleRate && a.bits == b.bits && a.stereo == b.stereo && a.NbVoix == b.NbVoix &&
         a.Qualite == b.Qualite && a.DeltaTime == b.DeltaTime && a.NbTampons == b.NbTampons &&
         a.TailleTampons == b.TailleTampons && a.MasterTune == b.MasterTune && a.FX == b.FX &&
         a.SpeakerMask == b.SpeakerMask;
}

// The entry of list 108 that a rate shows: 1 to 5.
int16_t EntreeFrequence(uint32_t code) {
  const int32_t hz = FrequenceDepuisCode(code);
  for (int16_t i = 0; i < 5; ++i)
    if (kFrequences[i] == hz) return static_cast<int16_t>(i + 1);
  // A rate outside the table shows as entry 3, 44100.
  return 3;
}

// The release of the click that opened a pop-up would close it.
int16_t PopupDialogue(int16_t list, int16_t current, uint32_t mask) {
  FlushEvents(EventKindMask(mouseUp), 0);
  return PopupListeChainesMasque(list, current, mask);
}

// Rates below 61440 (0xF000) sit in the upper 16 bits, so their codes stay below 0xF0000000; a
// higher rate is added to that base instead. 44100 gives 0xAC440000 and 96000 gives 0xF0017700.
// FrequenceDepuisCode turns a code back into hertz.
uint32_t CodeFrequence(int32_t hz) { return hz < 61440 ? static_cast<uint32_t>(hz) << 16 : 0xF0000000u + hz; }

void DessineFrequence(DialogPtr d, int16_t item) {
  for (const Rect& r : gDigit.cadres) DessineCadreCreux(&r);
  DessineItemPopup(d, item, GetChaineListe(kListeFrequences, EntreeFrequence(gDigit.travail.sampleRate)));
}
void DessineTaille(DialogPtr d, int16_t item) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", gDigit.travail.bits);
  DessineItemPopup(d, item, texte);
}
void DessineDisposition(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeDispositions, IndexDispositionHP(gDigit.travail.SpeakerMask) + 1));
}

void MontreNomQualite(DialogPtr d, int32_t qualite) {
  SetTexteItemUTF(d, kDigNomQualite, GetChaineListe(kListeQualitesSynthe, static_cast<int16_t>(qualite + 1)));
}

void ActionQualite(DialogPtr d, int16_t item) { MontreNomQualite(d, GetShortPotardItem(d, item)); }

// The knobs of the buffers after a preset or a change of them.
void MontreTampons(DialogPtr d) {
  SetValeurControleItem(d, kDigDureeTampons, gDigit.travail.TailleTampons);
  SetValeurControleItem(d, kDigNbTampons, gDigit.travail.NbTampons);
  SetValeurControleItem(d, kDigDecalage, gDigit.travail.DeltaTime);
}

// The twelve standard formats: the output converts any of them to what the device plays.
int16_t NbFormatsDisponibles() { return 12; }

}  // namespace

// Returns the former mode, so that a caller can put it back when done.
bool SetModeRendu(bool on) {
  const bool avant = gDigit.modeRendu;
  gDigit.modeRendu = on;
  return avant;
}
bool GetModeRendu() { return gDigit.modeRendu; }

// A mask missing from the table gives 17, and the callers' + 1 then lands on entry 18 of the list.
int16_t IndexDispositionHP(uint32_t mask) {
  for (int16_t i = 0; i < kNbDispositions; ++i)
    if (kDispositions[i] == mask) return i;
  return kNbDispositions;
}

// Least form: the score's sounds are not released and loaded again (their samples do not depend
//   on the output format: the voices step through them at the output's rate); sung parts are
//   not marked for rendering again.
bool AppliqueReglagesDigit(ReglagesDigit* record) {
  // Nothing happens, and false is returned, for a null record, for the live record itself or for
  // equal settings; the sound is therefore not interrupted without need.
  ReglagesDigit* g = GetReglagesDigit();
  if (record == nullptr || record == g) return false;
  if (MemesReglages(*record, *g)) return false;
  // The output stops before the record it plays from is changed.
  ArreteSortieSonDirect(true);
  // Noted before the copy overwrites it, to tell below whether the voice table must be resized.
  const int16_t voix = g->NbVoix;
  *g = *record;
  // The channel fields follow from the speaker mask and the output format is computed after them,
  // so this order matters.
  CanauxSelonMasque(g);
  CalculeFormatSortie(g);
  // The voice table is reallocated just when the number of voices changed and a table already
  // exists. The record then receives the computed fields back, which keeps the caller's copy in
  // step with the live one.
  if (g->NbVoix != voix && GetEtatSynthe().tableVoix != nullptr) AlloueTableVoix(g);
  *record = *g;
  return true;
}

// Presets 0, 1 and 2 give 4 buffers of 1500, 3 of 800 and 2 of 400; another n does nothing. The
// offset comes from the live settings, not from the record.
void AppliqueTamponsPredefinis(ReglagesDigit* record, int16_t n) {
  static const int16_t kNb[3] = {4, 3, 2}, kTaille[3] = {1500, 800, 400};
  if (n < 0 || n > 2) return;
  ReglagesDigit copie = *Record(record);
  copie.NbTampons = kNb[n];
  copie.TailleTampons = kTaille[n];
  copie.DeltaTime = GetReglagesDigit()->DeltaTime;
  // A caller's own record gets the preset too. The apply then works on the local copy, so fields
  // computed there reach the live record but not the caller's.
  if (record != nullptr && record != GetReglagesDigit()) *record = copie;
  AppliqueReglagesDigit(&copie);
}

void ChoisitFrequence(ReglagesDigit* record) {
  ReglagesDigit* r = Record(record);
  const int32_t hz = FrequenceDepuisCode(r->sampleRate);
  const int16_t courante = static_cast<int16_t>(hz == 11025 ? 1 : hz == 22050 ? 2 : 3);
  const int16_t choix = PopupDialogue(kListeFrequences, courante, 0x7);
  // A closed pop-up or an entry out of range leaves the rate as it was.
  if (choix >= 1 && choix <= 5) r->sampleRate = CodeFrequence(kFrequences[choix - 1]);
}

void ChoisitNbBits(ReglagesDigit* record) {
  ReglagesDigit* r = Record(record);
  const int16_t choix = PopupDialogue(kListeTailles, static_cast<int16_t>(r->bits == 8 ? 1 : 2), 0x3);
  // Entry 1 gives 8 bits and entry 2 gives 16.
  if (choix == 1 || choix == 2) r->bits = static_cast<int16_t>(choix * 8);
}

void ChoisitDispositionHP(ReglagesDigit* record) {
  ReglagesDigit* r = Record(record);
  const int16_t courante = static_cast<int16_t>(r->stereo == 0 ? 1 : 2);
  // The entry past the table edits the mask speaker by speaker.
  const int16_t choix = PopupDialogue(kListeDispositions, courante, 0x3 | (1u << kNbDispositions));
  if (choix == kNbDispositions + 1) {
    // No speaker at all is no layout: the mask stays.
    const uint32_t masque = SpeakerLayoutDialog(r->SpeakerMask);
    if (masque == 0) return;
    r->SpeakerMask = masque;
  } else if (choix >= 1 && choix <= kNbDispositions) {
    r->SpeakerMask = kDispositions[choix - 1];
  } else {
    return;
  }
  // Reached after a change of mask; without it the channel fields would still describe the former
  // layout.
  CanauxSelonMasque(r);
}

// Least form: the format list of the standard formats (item 16) never shows: the output converts
//   every standard format to what the device plays, so the three pop-ups always serve.
bool DialogueReglagesDigit() {
  if (NbFormatsDisponibles() == 0) {
    AvertissementStr(kMessageAucunFormat);
    return false;
  }
  ReglagesDigit* g = GetReglagesDigit();
  // Taken before the overflow flag is cleared, so that it holds the user's value: the check box
  // starts from it and Cancel restores it.
  const ReglagesDigit sauve = *g;
  g->OverflowVoix = 0;
  gDigit.travail = *g;
  DialogPtr d = OuvreDialog(kDialogueDigit);
  if (d == nullptr) {
    *g = sauve;
    return false;
  }
  SetDialogDefaultItem(d, kDigOK);
  SetDialogCancelItem(d, kDigAnnuler);
  MontreItem(d, kDigListe, false);
  DefAfficheItem(d, kDigFrequence, DessineFrequence);
  DefAfficheItem(d, kDigTaille, DessineTaille);
  DefAfficheItem(d, kDigDisposition, DessineDisposition);
  // The frames enclose other items: hidden, so that clicks reach those, and drawn with item 3.
  GetItemRect(d, kDigCadreFormat, &gDigit.cadres[0]);
  GetItemRect(d, kDigCadreSynthe, &gDigit.cadres[1]);
  MontreItem(d, kDigCadreFormat, false);
  MontreItem(d, kDigCadreSynthe, false);
  // An alias of gDigit.travail, because the drawing procedures of the pop-ups read the values
  // there.
  ReglagesDigit& w = gDigit.travail;
  CreePotardItemBornes(d, kDigQualite, static_cast<int32_t>(w.Qualite), 0, 3);
  SetActionItem(d, kDigQualite, ActionQualite);
  CreePotardItemBornes(d, kDigDiapason, w.MasterTune, 4150, 4650);
  CreePotardItemBornes(d, kDigVoix, w.NbVoix, 8, 256);
  CreePotardItemBornes(d, kDigDureeTampons, w.TailleTampons, 10, 2000);
  CreePotardItemBornes(d, kDigNbTampons, w.NbTampons, 2, 8);
  CreePotardItemBornes(d, kDigDecalage, w.DeltaTime, -500, 500);
  SetValItem(d, kDigFX, w.FX ? 1 : 0);
  SetValItem(d, kDigDebordement, sauve.OverflowVoix ? 1 : 0);
  MontreNomQualite(d, static_cast<int32_t>(w.Qualite));
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of 0 or less ends the loop as Cancel does.
    if (item <= 0 || item == kDigOK || item == kDigAnnuler) break;
    switch (item) {
      case kDigFrequence: ChoisitFrequence(&w); break;
      case kDigTaille: ChoisitNbBits(&w); break;
      case kDigDisposition: ChoisitDispositionHP(&w); break;
      case kDigQualite: w.Qualite = static_cast<uint32_t>(std::clamp<int16_t>(GetShortPotardItem(d, item), 0, 3)); break;
      case kDigFX: w.FX = static_cast<uint8_t>(InverseValItem(d, item) ? 1 : 0); break;
      case kDigDiapason: w.MasterTune = GetShortPotardItem(d, item); break;
      case kDigVoix: w.NbVoix = GetShortPotardItem(d, item); break;
      case kDigDecalage: w.DeltaTime = GetShortPotardItem(d, item); break;
      case kDigDureeTampons:
      case kDigNbTampons:
        if (item == kDigDureeTampons) w.TailleTampons = GetShortPotardItem(d, item);
        else w.NbTampons = GetShortPotardItem(d, item);
        // A new buffer length or count takes the offset back from the live record, and its knob
        // must follow.
        w.DeltaTime = g->DeltaTime;
        SetValeurControleItem(d, kDigDecalage, w.DeltaTime);
        break;
      // The box just toggles here; its state is read on OK.
      case kDigDebordement: InverseValItem(d, item); break;
      default:
        if (item >= kDigPreset0 && item <= kDigPreset2) {
          w.DeltaTime = g->DeltaTime;
          if (item == kDigPreset0) {
            // Set before the preset is applied, so that the quality travels with the buffers in
            // the same apply.
            w.Qualite = 1;
            SetValeurControleItem(d, kDigQualite, 1);
            MontreNomQualite(d, 1);
          }
          AppliqueTamponsPredefinis(&w, static_cast<int16_t>(item - kDigPreset0));
          // The preset was applied through a copy of its own, so the computed fields are fetched
          // from the live record. The continue then skips the common apply, which has nothing left
          // to do.
          w = *g;
          MontreTampons(d);
          continue;
        }
        continue;
    }
    AppliqueReglagesDigit(&w);
    // These pop-ups draw their text from the working copy and must be redrawn to show the choice.
    if (item == kDigFrequence || item == kDigTaille || item == kDigDisposition) {
      InvalItem(d, item);
        }
  }
  const bool ok = item == kDigOK;
  if (ok) {
    AppliqueReglagesDigit(&w);
    // Stored after the apply, which may have copied the working copy's cleared flag over the live
    // one, and before the settings are written.
    g->OverflowVoix = static_cast<uint8_t>(GetValItem(d, kDigDebordement) != 0 ? 1 : 0);
    EcritReglagesDigit();
  } else {
    // A copy is passed because AppliqueReglagesDigit writes into the record it is given. The plain
    // assignment that follows restores the fields the comparison ignores and the computed ones.
    ReglagesDigit retour = sauve;
    AppliqueReglagesDigit(&retour);
    const int16_t voix = g->NbVoix;
    *g = sauve;
    if (g->NbVoix != voix && GetEtatSynthe().tableVoix != nullptr) AlloueTableVoix(g);
  }
  FermeDialog(d);
  return ok;
}
