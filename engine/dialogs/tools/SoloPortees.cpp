/*
 * Lists the staves of the playing score, turns clicks and letter keys into one chosen byte per
 * staff, and writes the resulting playback switches into the score. The steps share one state
 * object, which the drawing procedures and the key filter reach directly, so a second dialog is
 * refused while one is open. A change of choice or of solo mode goes into that state first, then
 * through AppliqueEnLecture, which cuts and restarts the sounding notes around it. The transport
 * converts between measures, time and ticks. Updates held by a stop are released by the next play
 * or on closing.
 */
#include "engine/dialogs/tools/SoloPortees.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/NomsLecture.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kFermer = 1, kListe = 2, kSolo = 3, kRecule = 4, kStop = 5, kJoue = 6, kAvance = 7,
  kParMesure = 8, kMesure = 9, kTemps = 10, kParTemps = 11, kMinutes = 12, kSecondes = 13, kTaille = 17,
};
constexpr int16_t kDialogueSolo = 1033;
constexpr int16_t kIconeJoue = 630, kIconeAvance = 631, kIconeRecule = 632, kIconeStop = 633, kIconeSolo = 634;
constexpr int16_t kIconeActivite = 502;
// The terminating zero is not counted, which leaves 26 letters.
constexpr int kNbLettres = static_cast<int>(sizeof kLettresSolo - 1);

// The dialog's state while it is open.
struct EtatSolo {
  bool ouvert = false;
  bool joue = false;            // the dialog plays the score
  // While this is true one DebutBlocageMaj is outstanding. It has to be matched exactly once, by
  // Joue or at the end of DialogueSoloPortees.
  bool bloque = false;          // stopped from the dialog: the updates are held
  uint8_t solo = 0;
  PartitionHandle score = nullptr;
  ListHandle liste = nullptr;
  std::vector<int16_t> lignes;   // staff of each row ('T251')
  // Indexed by staff, not by row: lignes translates between the two. With staves 0, 1 and 2 where
  // 1 follows 0, lignes is {0, 2} and choosing row 1 sets byte 2.
  std::vector<uint8_t> choisies;  // chosen byte of each staff ('T252')
  int16_t minutes = 0, secondes = 0;  // the last time typed
};
EtatSolo gSolo;
void ResetSolo() { gSolo = EtatSolo{}; }
[[maybe_unused]] const bool kSoloReset = RegisterStateReset(StateLayer::kEngine, ResetSolo);

// Used twice: such a staff gets no row, and AppliqueSoloPortees copies its switch from the staff
// it follows.
bool Suiveuse(PorteeHandle staff) {
  const int32_t lien = (*staff)->lienPortee;
  return lien == 4 || lien == 6 || lien == 8;
}

bool OrdreEcrit() { return GetTypeLecture() == 1; }

// An index out of range counts as not chosen. With the dialog closed the vector is empty, so the
// answer is false for any staff.
bool Choisie(int16_t staff) {
  return staff >= 0 && static_cast<size_t>(staff) < gSolo.choisies.size() && gSolo.choisies[static_cast<size_t>(staff)] != 0;
}

void DessineListeSolo(DialogPtr d, int16_t) {
  DessineListe(d, gSolo.liste);
}

void DessineBoutonsSolo(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  // Both conditions are needed: after Arrete the play mode may still be set while joue is already
  // false, and the buttons must then show the stopped state.
  const bool lecture = GetModeJoue() != 0 && gSolo.joue;
  switch (item) {
    case kSolo: DessineBouton(&r, kIconeSolo, gSolo.solo != 0, true); break;
    case kRecule: DessineBouton(&r, kIconeRecule, false, true); break;
    case kStop: DessineBouton(&r, kIconeStop, !lecture, true); break;
    case kJoue: DessineBouton(&r, kIconeJoue, lecture, true); break;
    case kAvance: DessineBouton(&r, kIconeAvance, false, true); break;
    default: break;
  }
}

// Icon 502 at the right end of each row whose staff sounds now.
void DessineActiviteSolo(PartitionHandle score, ListHandle liste) {
  if (score == nullptr || liste == nullptr) return;
  for (size_t i = 0; i < gSolo.lignes.size(); ++i) {
    const int16_t j = gSolo.lignes[i];
    if (j < 0 || j >= (*score)->staffCount) continue;
    Rect ligne{};
    GetListeLigneRect(liste, static_cast<int16_t>(i), &ligne);
    // An empty rectangle means there is nowhere to draw for this row.
    if (ligne.bottom <= ligne.top) continue;
    int32_t niveaux[4] = {0, 0, 0, 0};
    GetPositionJeuCourante((*score)->staves[j], niveaux);
    // One positive level of the four is enough to show the icon. Otherwise the row's background is
    // drawn again, which wipes an icon left from an earlier pass.
    if (niveaux[0] > 0 || niveaux[1] > 0 || niveaux[2] > 0 || niveaux[3] > 0)
      DessineIcone32(kIconeActivite, static_cast<int16_t>(ligne.right - 16), ligne.top);
    else
      FondLigneListe(liste, static_cast<int16_t>(i));
  }
}

void ActiveChampsTempsSolo(DialogPtr d) {
  // During play the dialog loop keeps rewriting these fields with the current position, so typing
  // is allowed only when stopped.
  const uint8_t actif = gSolo.joue ? 0 : 1;
  ActiveItem(d, kMesure, actif);
  ActiveItem(d, kMinutes, actif);
  ActiveItem(d, kSecondes, actif);
}

void RedessineBoutons(DialogPtr d) {
  for (const int16_t i : {kJoue, kStop, kSolo}) InvalItem(d, i);
}

// The row of staff j's label: "[letter] name (instrument)".
void TexteLigne(PartitionHandle score, PorteeHandle staff, size_t rang, char* out, size_t size) {
  // The rank is the row number, not the staff index, so the letters follow the list without gaps.
  // From rank 26 on the brackets hold a space.
  const char lettre = rang < static_cast<size_t>(kNbLettres) ? kLettresSolo[rang] : ' ';
  const char* instrument = (*staff)->instrumentIndex >= 0 ? GetNomInstrument(score, (*staff)->instrumentIndex) : "";
  std::snprintf(out, size, "[%c] %s (%s)", lettre, GetNomPortee(staff), instrument != nullptr ? instrument : "");
}

// Appends to the list without emptying it, so it expects a list with no rows yet. Row i of the
// list and lignes[i] must stay in step, because clicks, keys and the activity icons all go through
// that pairing.
void RemplitListe(DialogPtr d) {
  PartitionHandle score = gSolo.score;
  gSolo.lignes.clear();
  LSetDrawingMode(false, gSolo.liste);
  for (int16_t j = 0; j < (*score)->staffCount; ++j) {
    PorteeHandle p = (*score)->staves[j];
    if (!EstPorteeListeeSolo(p)) continue;
    char ligne[256];
    // The size before push_back is the number of the row being added.
    TexteLigne(score, p, gSolo.lignes.size(), ligne, sizeof ligne);
    AjouteListeLigne(gSolo.liste, ligne);
    gSolo.lignes.push_back(j);
  }
  LSetDrawingMode(true, gSolo.liste);
  InvalItem(d, kListe);
}

// The selection bytes from the list's rows after a click.
void LitSelectionListe() {
  // Everything is cleared first, so a row deselected by the click loses its byte as well.
  std::fill(gSolo.choisies.begin(), gSolo.choisies.end(), 0);
  for (size_t i = 0; i < gSolo.lignes.size(); ++i) {
    Cell c{static_cast<int16_t>(i), 0};
    const int16_t j = gSolo.lignes[i];
    if (LGetSelect(false, &c, gSolo.liste) && j >= 0 && static_cast<size_t>(j) < gSolo.choisies.size())
      gSolo.choisies[static_cast<size_t>(j)] = 1;
  }
}

// The solo state changed while the score plays: the sounding notes stop and start again with it.
void AppliqueEnLecture() {
  // The notes are cut before the switches change and started again after, so that the restart
  // follows the new switches. When nothing plays, the switches are still set and only the restart
  // is skipped.
  PartitionHandle score = gSolo.score;
  DebutBlocageMaj(score);
  CoupeNotesJouees();
  AppliqueSoloPortees(score, gSolo.solo);
  if (GetModeJoue() != 0) RelanceNotesJouees();
  FinBlocageMaj(score);
}

// The position the play starts at: the measure typed in item 9, or the time of items 12 and 13.
int32_t PositionDepart(DialogPtr d) {
  PartitionHandle score = gSolo.score;
  if (GetValItem(d, kParMesure) > 0) {
    const int16_t m = std::max<int16_t>(GetValTexteItem(d, kMesure), 1);
    // PositionMesureSolo steps one measure back from the number it gets, hence the plus one. A
    // typed 5 is passed as 6 and gives index 4, the start of the fifth measure.
    return PositionMesureSolo(score, static_cast<int16_t>(m + 1), false);
  }
  gSolo.minutes = std::max<int16_t>(GetValTexteItem(d, kMinutes), 0);
  gSolo.secondes = std::max<int16_t>(GetValTexteItem(d, kSecondes), 0);
  // The product fits 32 bits even at the largest values: 32767 minutes and 32767 seconds make
  // 1,998,787,000 ms.
  const int32_t ms = gSolo.minutes * 60000 + gSolo.secondes * 1000;
  return MillisecondesEnTicks(score, ms, OrdreEcrit() ? 0 : 1);
}

void Joue(DialogPtr d, DocumentPartition* doc) {
  // After a stop joue is false, so the button works again even if the play mode is still set.
  if (GetModeJoue() != 0 && gSolo.joue) return;
  gSolo.joue = true;
  ActiveChampsTempsSolo(d);
  // Read before StoppeLecture, from the fields as they stand, because AfficheTempsSolo overwrites
  // them further down.
  const int32_t position = PositionDepart(d);
  const uint8_t suivi = GetEtatDefilement();
  // Releases the hold taken by Arrete before playback is stopped and started again.
  if (gSolo.bloque) FinBlocageMaj(gSolo.score);
  gSolo.bloque = false;
  StoppeLecture(1, 0);
  // If the start fails, joue stays true. The loop of DialogueSoloPortees then finds no play mode,
  // clears joue and opens the time fields again.
  if (DemarreLecturePartition(gSolo.score, 1)) {
    SetPositionSiLecture(position);
    StoppeLectureAuCurseur();
    AppliqueEnLecture();
  }
  AfficheTempsSolo(d, gSolo.score, GetPositionJeuPartition());
  RedessineBoutons(d);
  if (doc != nullptr) SetEtatDefilement(doc, suivi);
}

// Silences the notes and holds the updates without calling StoppeLecture. The test on bloque keeps
// a second click from taking a second hold that nothing would release.
void Arrete(DialogPtr d) {
  if (!gSolo.joue || gSolo.bloque) return;
  DebutBlocageMaj(gSolo.score);
  gSolo.bloque = true;
  CoupeNotesJouees();
  // Must change before the two calls below, since the field states and the button drawing are both
  // derived from it.
  gSolo.joue = false;
  RedessineBoutons(d);
  ActiveChampsTempsSolo(d);
}

// Rewind or forward while the button is held, faster the longer it is held.
void Deplace(DialogPtr d, DocumentPartition* doc, bool avance) {
  PartitionHandle score = gSolo.score;
  const uint8_t suivi = GetEtatDefilement();
  const bool parMesure = GetValItem(d, kParMesure) > 0;
  const bool jouait = GetModeJoue() != 0;
  if (jouait) StoppeLecture(1, 0);
  if (doc != nullptr) SetEtatDefilement(doc, 1);
  Rect r{};
  GetItemRect(d, avance ? kAvance : kRecule, &r);
  DessineBouton(&r, avance ? kIconeAvance : kIconeRecule, true, true);
  int32_t position = 0;
  // In ticks of a sixtieth of a second. The wait shrinks by one at each step, so after 10 + 9 +
  // ... + 1 = 55 ticks, a little under a second, the steps follow each other without a pause.
  uint32_t delai = 10;
  Point souris{};
  // The step comes before the test of the button, so a short click still moves by one.
  do {
    if (parMesure) {
      // The field holds the measure that AfficheTempsSolo wrote at the previous turn, so each step
      // continues from the last one.
      position = PositionMesureSolo(score, GetValTexteItem(d, kMesure), avance);
    } else {
      gSolo.minutes = GetValTexteItem(d, kMinutes);
      gSolo.secondes = GetValTexteItem(d, kSecondes);
      PasTempsSolo(&gSolo.minutes, &gSolo.secondes, avance);
      position = MillisecondesEnTicks(score, gSolo.minutes * 60000 + gSolo.secondes * 1000, OrdreEcrit() ? 0 : 1);
    }
    AfficheTempsSolo(d, score, position);
    // AfficheTempsSolo has just shown a time converted to ticks and back, which rounding can
    // shift. Writing the counted values over it makes the next turn start from the exact second.
    if (!parMesure) {
      SetValTexteItem(d, kMinutes, gSolo.minutes);
      SetValTexteItem(d, kSecondes, gSolo.secondes);
    }
    const uint32_t depart = TickCount();
    bool tenu = true;
    while ((tenu = StillDownWait(&souris)) && TickCount() - depart < delai) {
    }
    if (delai > 0) --delai;
    if (!tenu) break;
  } while (true);
  DessineBouton(&r, avance ? kIconeAvance : kIconeRecule, false, true);
  // Playback resumes only if it was on when the button was pressed. The switches are applied again
  // because this is a new start.
  if (jouait && doc != nullptr && DemarreLecture(doc)) {
    SetPositionSiLecture(position);
    AppliqueEnLecture();
  }
  if (doc != nullptr) SetEtatDefilement(doc, suivi);
}

void Retaille(DialogPtr d) {
  const Rect* ecran = IxelGetDesktopRect();
  const Rect avant = d->window.port.portRect;
  Point p{}, premier{};
  bool debut = true;
  int16_t hauteur = static_cast<int16_t>(avant.bottom - avant.top), largeur = static_cast<int16_t>(avant.right - avant.left);
  const int16_t h0 = hauteur, l0 = largeur;
  while (StillDownWait(&p)) {
    // The drag is measured from the first point reported, so pressing anywhere in the grow box
    // does not make the size jump.
    if (debut) premier = p;
    debut = false;
    // With a starting height of 300, a drag 150 pixels up would give 150 and is held at 200. The
    // window itself is resized only after the button is released.
    hauteur = static_cast<int16_t>(std::clamp<int32_t>(h0 + p.v - premier.v, 200, ecran->bottom - ecran->top - 40));
    largeur = static_cast<int16_t>(std::clamp<int32_t>(l0 + p.h - premier.h, 240, ecran->right - ecran->left));
  }
  if (hauteur == h0 && largeur == l0) return;
  SizeWindow(&d->window, largeur, hauteur, true);
  Rect fermer{};
  GetItemRect(d, kFermer, &fermer);
  // The shift that puts the bottom of the close button 8 pixels above the window's bottom: with a
  // window 400 high and the button ending at 352 it is 40. It depends on where the button is, not
  // on the size change.
  const int16_t dv = static_cast<int16_t>(d->window.port.portRect.bottom - (fermer.bottom + 8));
  DecaleItem(d, kFermer, 0, dv);
  // The close button is outside this range and is moved on its own above. The list stays at its
  // top and is stretched by the same dv further down.
  DecaleItemsPlage(d, 0, dv, kSolo, kTaille);
  Rect taille{};
  // Read again after the range shift, so that the move into the corner does not count dv twice.
  GetItemRect(d, kTaille, &taille);
  DecaleItem(d, kTaille, static_cast<int16_t>(d->window.port.portRect.right - 16 - taille.left),
             static_cast<int16_t>(d->window.port.portRect.bottom - 16 - taille.top));
  Rect liste{};
  GetItemRect(d, kListe, &liste);
  RetailleItem(d, kListe, -1, static_cast<int16_t>(liste.bottom - liste.top + dv));
  GetItemRect(d, kListe, &liste);
  if (gSolo.liste != nullptr)
    LSize(static_cast<int16_t>(liste.right - liste.left - 15), static_cast<int16_t>(liste.bottom - liste.top), gSolo.liste);
  InvalRect(&d->window.port.portRect);
}

Boolean FiltreSolo(DialogPtr d, EventRecord* event, int16_t*) {
  // Only key presses and repeats are examined, so a letter held down toggles its row again at each
  // repeat.
  if (event == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  return FiltreClavierSolo(d, event);
}

}  // namespace

bool EstSoloOuvert() { return gSolo.ouvert; }
bool EstPorteeChoisieSolo(int16_t staff) { return Choisie(staff); }

bool EstPorteeListeeSolo(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const int32_t kind = (*staff)->kind;
  return kind != 3 && kind != 4 && !Suiveuse(staff);
}

void AppliqueSoloPortees(PartitionHandle score, uint8_t solo) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int16_t n = (*score)->staffCount;
  // In solo mode a score other than the one in the open dialog has no choices, so its listed
  // staves are all switched off.
  const bool ceDialogue = gSolo.ouvert && gSolo.score == score;
  for (int16_t j = 0; j < n; ++j) {
    PorteeHandle p = (*score)->staves[j];
    if (!EstPorteeListeeSolo(p)) continue;
    // The staff's own play setting is its stored one (the sequencer asks it too).
    (*p)->playbackSwitch2 = solo != 0 ? (ceDialogue && Choisie(j) ? 1 : 0) : ((*p)->fichier.IsPlayed != 0 ? 1 : 0);
  }
  // A second pass, because the followed staff may come later in the array and its switch must be
  // settled first. Staves of kind 3 or 4 without a following link are touched by neither pass and
  // keep their switch.
  for (int16_t j = 0; j < n; ++j) {
    PorteeHandle p = (*score)->staves[j];
    const int16_t suivie = (*p)->indexLienPortee;
    if (Suiveuse(p) && suivie >= 0 && suivie < n && suivie != j) (*p)->playbackSwitch2 = (*(*score)->staves[suivie])->playbackSwitch2;
  }
}

void ActualiseSoloSiOuvert(PartitionHandle score) {
  if (gSolo.ouvert && score != nullptr && score == gSolo.score) AppliqueSoloPortees(score, gSolo.solo);
}

bool FiltreClavierSolo(DialogPtr, const EventRecord* event) {
  // A command key is the menus', not a row's.
  if (event == nullptr || !gSolo.ouvert || (event->modifiers & cmdKey) != 0) return false;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  // The range also takes the six signs between Z and a. None of them matches a row, but they are
  // consumed like letters. Digits lie below it and pass on to the number fields.
  if (c >= 'A' && c <= 'z') {
    // Clearing bit 0x20 gives the capital: 'q' (0x71) becomes 'Q' (0x51), the letter of row 10,
    // counted from 0.
    const char haute = static_cast<char>(c & 0xDF);
    for (size_t i = 0; i < gSolo.lignes.size() && i < static_cast<size_t>(kNbLettres); ++i) {
      if (kLettresSolo[i] != haute) continue;
      const int16_t j = gSolo.lignes[i];
      if (j >= 0 && static_cast<size_t>(j) < gSolo.choisies.size()) {
        uint8_t& choisie = gSolo.choisies[static_cast<size_t>(j)];
        choisie = choisie != 0 ? 0 : 1;
        if (gSolo.liste != nullptr) LSetSelect(choisie != 0, static_cast<uint32_t>(i) << 0, gSolo.liste);
      }
      AppliqueEnLecture();
      break;
    }
    return true;
  }
  if (c == ' ') {
    std::fill(gSolo.choisies.begin(), gSolo.choisies.end(), 0);
    if (gSolo.liste != nullptr) DeselectTouteListe(gSolo.liste);
    AppliqueEnLecture();
    return true;
  }
  return false;
}

int32_t GetTempsMesureOrdreJeu(PartitionHandle score, int32_t measure) {
  if (score == nullptr) return 0;
  // The larger count bounds the walk whether the play order is longer or shorter than the written
  // score. A negative measure ends it earlier.
  const int32_t n = std::max<int32_t>((*score)->measureCount, (*score)->playOrderCount);
  int64_t t = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t m = GetMesureOrdreJeu(score, i);
    if (m < 0) break;
    if (m == measure) return static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
    // Adds up the measures played before the first match. With the play order 0, 1, 0, 1, 2 and
    // measures of 1000 ticks, measure 2 is reached at 4000. The 64-bit sum cannot wrap before it
    // is capped on return.
    t += GetDureeMesure(score, m);
  }
  return 0;
}

void PasTempsSolo(int16_t* minutes, int16_t* seconds, bool forward) {
  if (minutes == nullptr || seconds == nullptr) return;
  // Out-of-range input is brought into range before the step. From 1:59 forward, 119 + 1 = 120
  // gives 2:00; from 0:00 back, -1 is raised to 0.
  int32_t total = std::max<int32_t>(*minutes, 0) * 60 + std::clamp<int32_t>(*seconds, 0, 59) + (forward ? 1 : -1);
  // The ceiling is 32767:59, the last value whose minutes fit 16 bits.
  total = std::clamp<int32_t>(total, 0, INT16_MAX * 60 + 59);
  *minutes = static_cast<int16_t>(total / 60);
  *seconds = static_cast<int16_t>(total % 60);
}

int32_t PositionMesureSolo(PartitionHandle score, int16_t shownMeasure, bool forward) {
  if (score == nullptr) return 2;
  // The shown number counts from 1 and the index from 0, so 5 forward gives index 5, the sixth
  // measure. The inner maximum keeps the upper bound at 0 for a score without measures, as
  // std::clamp needs bounds in order.
  const int32_t cible = std::clamp<int32_t>(shownMeasure - 1 + (forward ? 1 : -1), 0, std::max<int32_t>((*score)->measureCount - 1, 0));
  const int32_t debut = OrdreEcrit() ? GetTempsDebutMesure(score, cible) : GetTempsMesureOrdreJeu(score, cible);
  return debut + 2;
}

void AfficheTempsSolo(DialogPtr d, PartitionHandle score, int32_t tick) {
  if (d == nullptr || score == nullptr) return;
  if (tick < 0) {
    for (const int16_t i : {kMesure, kTemps, kMinutes, kSecondes}) SetTexteItemUTF(d, i, "--");
    return;
  }
  const bool ecrit = OrdreEcrit();
  // The measure and beat are looked up in written time, so a tick in play order is mapped first.
  // The minutes and seconds below use the unmapped tick, so repeats count as elapsed time.
  const int32_t s = ecrit ? tick : MapTemps(score, tick);
  const int32_t m = std::max<int32_t>(GetMesureAtTemps(score, s), 0);
  const int32_t debut = GetTempsDebutMesure(score, m);
  const int32_t groupes = std::max<int32_t>(GetGroupementTemps(score, m), 1);
  // Both minimums of 1 prevent a division by zero. For a measure of 4000 ticks in 4 groups a beat
  // is 1000, and 2500 ticks in gives 2, shown as beat 3.
  const int32_t longueur = std::max<int32_t>(GetDureeMesure(score, m) / groupes, 1);
  const int32_t temps = (s - debut) / longueur;
  // Rounded to the nearest second: 1499 ms shows 1 and 1500 ms shows 2.
  const int32_t secondes = (TicksEnMillisecondes(score, tick, ecrit ? 0 : 1) + 500) / 1000;
  const int32_t valeurs[4][2] = {{kMesure, m + 1}, {kTemps, temps + 1}, {kMinutes, secondes / 60}, {kSecondes, secondes % 60}};
  for (const auto& [item, valeur] : valeurs) {
    char texte[256] = "";
    GetTexteItem(d, static_cast<int16_t>(item), texte, sizeof texte);
    char nouveau[16];
    std::snprintf(nouveau, sizeof nouveau, "%d", valeur);
    // The dialog loop calls this at every turn during play, so a field is written only when its
    // text changes.
    if (std::strcmp(texte, nouveau) != 0) SetValTexteItem(d, static_cast<int16_t>(item), valeur);
  }
}

int16_t DialogueSoloPortees() {
  if (gSolo.ouvert || !PrepareLectureDevant()) return 0;
  DocumentPartition* doc = GetPartitionCourante();
  PartitionHandle score = doc != nullptr ? doc->currentScore : GetPartitionJouee();
  if (score == nullptr) return 0;
  gSolo = EtatSolo{};
  gSolo.ouvert = true;
  gSolo.score = score;
  // Updates are held until the dialog is set up. The failure path below has to release them too.
  DebutBlocageMaj(score);
  DialogPtr d = OuvreDialog(kDialogueSolo);
  if (d == nullptr) {
    FinBlocageMaj(score);
    gSolo = EtatSolo{};
    return 0;
  }
  SetDialogCancelItem(d, kFermer);
  DefFiltreTouchesDialogue(d, FiltreSolo);
  gSolo.liste = CreeListeItem(d, kListe, DessineListeSolo, nullptr, nullptr, nullptr, nullptr);
  if (gSolo.liste != nullptr) (*gSolo.liste)->selectionFlags = 0x44;
  gSolo.choisies.assign(static_cast<size_t>(std::max<int16_t>((*score)->staffCount, 0)), 0);
  if (gSolo.liste != nullptr) RemplitListe(d);
  // The dialog takes over the playback already prepared, so its buttons and fields start in the
  // playing state.
  gSolo.joue = true;
  AfficheTempsSolo(d, score, GetPositionJeuPartition());
  for (int16_t i = kSolo; i <= kAvance; ++i) DefAfficheItemClic(d, i, DessineBoutonsSolo, nullptr);
  DefAfficheItem(d, kTaille, ProcItemGrowBox);
  SetValItem(d, kParMesure, 1);
  SetValItem(d, kParTemps, 0);
  ActiveChampsTempsSolo(d);
  // The mode comes from the score, but the choices start empty: with solo already on, no listed
  // staff sounds until a row is chosen.
  gSolo.solo = (*score)->modeSolo;
  AppliqueSoloPortees(score, gSolo.solo);
  FinBlocageMaj(score);

  int16_t item = 0;
  for (;;) {
    if (GetModeJoue() != 0 && gSolo.joue) {
      AfficheTempsSolo(d, score, GetPositionJeuPartition());
      DessineActiviteSolo(score, gSolo.liste);
    } else if (GetModeJoue() == 0 && gSolo.joue) {
      DebutBlocageMaj(score);
      gSolo.joue = false;
      ActiveChampsTempsSolo(d);
      RedessineBoutons(d);
      DessineActiviteSolo(score, gSolo.liste);
      FinBlocageMaj(score);
    }
    item = EtapeDialogue(d);
    if (item == 0 || item == kFermer) break;
    switch (item) {
      case kListe: {
        if (gSolo.liste == nullptr) break;
        Point ou{};
        GetMouse(&ou);
        ClicListe(gSolo.liste, kListe, false, ou);
        // The bytes must be read from the list before they are applied.
        LitSelectionListe();
        AppliqueEnLecture();
        break;
      }
      case kJoue: Joue(d, doc); break;
      case kStop: Arrete(d); break;
      case kRecule:
      case kAvance: Deplace(d, doc, item == kAvance); break;
      case kSolo:
        gSolo.solo = gSolo.solo != 0 ? 0 : 1;
        AppliqueEnLecture();
        RedessineBoutons(d);
        break;
      // Using a measure or beat item selects positioning by measure, and the time items below
      // select the other mode. The two buttons are kept opposite by hand.
      case kParMesure:
      case kMesure:
      case kTemps:
        SetValItem(d, kParMesure, 1);
        SetValItem(d, kParTemps, 0);
        break;
      case kParTemps:
      case kMinutes:
      case kSecondes:
        SetValItem(d, kParMesure, 0);
        SetValItem(d, kParTemps, 1);
        break;
      case kTaille: Retaille(d); break;
      default: break;
    }
  }

  // Has to run while the state is still filled: once gSolo is reset, a solo mode would find no
  // chosen staff.
  AppliqueSoloPortees(score, gSolo.solo);
  (*score)->modeSolo = gSolo.solo;
  // Closing after a stop: the silenced notes resume if the play mode is still on, and the hold is
  // given back.
  if (gSolo.bloque) {
    if (GetModeJoue() != 0) RelanceNotesJouees();
    FinBlocageMaj(score);
  }
  DisposeListe(&gSolo.liste);
  FermeDialog(d);
  SetEventMask(0xFFFF);
  gSolo = EtatSolo{};
  return 1;
}
