/*
 * Turns the time a key is held into the length of a note. A press records the key, its staff and
 * the current tick count in a shared list. The release converts the elapsed ticks into music at
 * the score's tempo, rounds the result, inserts the note and drops the key from the list. Between
 * the two, the drawing pass shows the notes growing from the same records. The shared state also
 * remembers the current run of insertions, which decides whether a note starts a new event or
 * joins the last chord, and whether an undo step is needed.
 */
#include "app/editing/ToucheSensitive.h"

#include <algorithm>

#include "app/palettes/PalettesSaisie.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/FenetresDocuments.h"
#include "app/editing/SaisieClavier.h"
#include "app/editing/SaisieNotes.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "workspace/Workspace.h"

namespace {

constexpr int32_t kUndoToucheTenue = 35;
// In music ticks: half of 2520, the shortest value ArrondiDureeTenue returns.
constexpr int32_t kTolerance = 1260;
constexpr int16_t kMasqueToucheEnfoncee = 8;

// debutRun and curseurRun outlive the list: Vide leaves them alone, so a run goes on after its
// last held key is released.
struct EtatToucheSensitive {
  Handle touches = nullptr;           // ToucheTenue entries; null when none is held
  // The result of GetDocumentOfWindow, not the document passed in; compare it only with another
  // such result.
  DocumentPartition* document = nullptr;
  int32_t debutRun = -1;              // latest start inserted in the run, -1 no run
  int32_t curseurRun = 0;             // caret start after the last insertion
  // Times the presses and the drawing. Releases bring their own tick count, which must come from
  // the same clock.
  uint32_t (*horloge)() = TickCount;
};
EtatToucheSensitive gSensitif;

// The count comes from the block's size, so the block must hold exactly one entry per held key.
int32_t Nb() {
  return gSensitif.touches == nullptr ? 0 : IxelGetHandleSize(gSensitif.touches) / int32_t{sizeof(ToucheTenue)};
}
// Needs a non-null list. The pointer is stale once the block is resized or disposed, so fetch it
// again after Ajoute, Retire or Vide.
ToucheTenue* Touches() { return reinterpret_cast<ToucheTenue*>(*gSensitif.touches); }

void Vide() {
  gSensitif.touches = IxelDisposeHandle(gSensitif.touches);
  gSensitif.document = nullptr;
}

// The held keys belong to one window group: keys of another one empty the list first.
void LieDocument(DocumentPartition* doc) {
  DocumentPartition* racine = GetDocumentOfWindow(doc);
  if (gSensitif.document != nullptr && gSensitif.document != racine) Vide();
  gSensitif.document = racine;
}

int32_t Cherche(int16_t pitch) {
  for (int32_t i = 0; i < Nb(); ++i)
    if (Touches()[i].pitch == pitch) return i;
  return -1;
}

void Ajoute(const ToucheTenue& t) {
  const int32_t n = Nb();
  if (gSensitif.touches == nullptr) gSensitif.touches = IxelNewHandle(int32_t{sizeof(ToucheTenue)}, FourCC("sens"));
  else IxelSetHandleSize(gSensitif.touches, (n + 1) * int32_t{sizeof(ToucheTenue)});
  if (gSensitif.touches == nullptr) return;
  Touches()[n] = t;
}

void Retire(int32_t i) {
  const int32_t n = Nb();
  std::copy(Touches() + i + 1, Touches() + n, Touches() + i);
  // Removing the last key frees the block instead of leaving an empty one, and unbinds the
  // document too.
  if (n == 1) Vide();
  else IxelSetHandleSize(gSensitif.touches, (n - 1) * int32_t{sizeof(ToucheTenue)});
}

// Ticks of music held at the tempo of `time`.
int32_t TicksTenus(PartitionHandle score, int32_t time, int64_t duree) {
  // Clock ticks run at 60 a second, 3600 a minute: at tempo 120, 30 ticks give 120 * 30 / 3600 = 1
  // times kTicksNoire. A negative elapsed time becomes 0 and a huge one stops at the int32_t
  // maximum.
  const double a = GetTempoAtTemps(score, time) * double{kTicksNoire} * static_cast<double>(duree) / 3600.0;
  return static_cast<int32_t>(std::clamp(a, 0.0, 2147483647.0));
}

// Plays all the held pitches as one chord, skipping rests. The caller checks that the list is not
// empty, since the first entry supplies the time.
void Ecoute(DocumentPartition* doc, PorteeHandle staff) {
  if ((*staff)->instrument == nullptr) return;
  EvenementRecord notes[kSymbolesEcouteMax];
  int16_t n = 0;
  // One slot stays free for the closing symbol of pitch -1 added after the loop.
  for (int32_t i = 0; i < Nb() && n < kSymbolesEcouteMax - 1; ++i) {
    const ToucheTenue& t = Touches()[i];
    if (t.pitch < 0) continue;
    InitSymbole(&notes[n], t.pitch, kTicksNoire);
    notes[n].velocity = static_cast<uint8_t>(t.velocity);
    notes[n].cachedStart = t.time;
    ++n;
  }
  InitSymbole(&notes[n], -1, kTicksNoire);
  EcouteSymbolesInstrument(doc->currentScore, staff, (*staff)->instrument, notes, static_cast<int16_t>(n + 1),
                           Touches()[0].time);
}

bool RectVide(const int16_t r[4]) { return r[2] <= r[0] || r[3] <= r[1]; }

}  // namespace

// Picks the nearest of v and its dotted form v * 3/2, with v doubling from 2520. The limits are
// the midpoints, 5/4 and 7/4 of v: for v = 5040, lengths under 6300 give 5040, those under 8820
// give 7560, and 8820 moves on to 10080. Zero or negative input gives 2520.
int32_t ArrondiDureeTenue(int32_t ticks) {
  if (ticks < 3150) return 2520;
  if (ticks < 4410) return 3780;
  // 64 bits keep the products and the doubling from overflowing near the int32_t maximum.
  const int64_t a = ticks;
  for (int64_t v = 5040;; v *= 2) {
    if (4 * a < 5 * v) return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
    if (4 * a < 7 * v) return static_cast<int32_t>(std::min<int64_t>(v * 3 / 2, INT32_MAX));
  }
}

std::vector<int32_t> ValeursNotesTenues(int32_t ticks, bool pianoRoll) {
  std::vector<int32_t> v;
  // Rounding up may take the remainder below zero, which ends the loop: 12000 gives 10080, then
  // the 1920 left gives 2520. A length of 0 gives no value.
  for (int64_t a = ticks; a > 0;) {
    const int32_t d = a > 161279 ? 161280 : pianoRoll ? static_cast<int32_t>(a) : ArrondiDureeTenue(static_cast<int32_t>(a));
    v.push_back(d);
    a -= d;
  }
  return v;
}

void EnfonceToucheSensitive(DocumentPartition* doc, PorteeHandle staff, int16_t pitch, int16_t velocity,
                            int32_t time, bool listen) {
  if (doc == nullptr || staff == nullptr) return;
  const int16_t accidental = GetAlterationSaisie();
  // value8b: set on every new staff; a staff without it takes no held keys.
  if ((*staff)->value8b == 0) return;
  LieDocument(doc);
  const uint32_t now = gSensitif.horloge();
  for (;;) {
    // A key already held keeps its first press time, so a repeated press does not restart its
    // length.
    if (Cherche(pitch) < 0) {
      ToucheTenue t{};
      t.document = doc;
      t.staff = (*staff)->id;
      t.time = time;
      t.pressedAt = static_cast<int32_t>(now);
      t.pitch = pitch;
      t.velocity = velocity;
      t.accidental = accidental;
      Ajoute(t);
    }
    // Notes already queued with their modifiers join the held chord. The next key is looked at
    // in place and taken only when it joins: any other stays where it is, ahead of the events
    // behind it and behind the releases before it.
    EventRecord e{};
    if (!EventAvail(kMasqueToucheEnfoncee, &e)) break;
    const ToucheClavier* entree =
        e.modifiers == 0
            ? nullptr
            : GetRaccourci(ChercheRaccourciTouche(static_cast<int16_t>((e.message >> 8) & 0xFF),
                                                  static_cast<int16_t>(e.modifiers & kModifiersRaccourci), true));
    if (entree == nullptr || entree->commande < kCodePremiereNote) break;
    GetNextEvent(kMasqueToucheEnfoncee, &e, 0);
    // A joining key changes the pitch alone: staff, time, velocity, accidental and press tick stay
    // those of the first key, so the chord starts together.
    pitch = static_cast<int16_t>(entree->commande + 12 * EtatSaisieCourant().decalageOctave);
  }
  if (listen && Nb() > 0) Ecoute(doc, staff);
}

void RelacheToucheSensitive(DocumentPartition* doc, uint32_t ticks, int16_t pitch) {
  if (ReglagesGeneraux().ClavierSensitif == 0 || doc == nullptr || doc->currentScore == nullptr) return;
  // Keys released in another window group were never held here.
  if (GetDocumentOfWindow(doc) != gSensitif.document) return;
  const int32_t i = Cherche(pitch);
  if (i < 0) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDocument(doc);
  PartitionHandle score = doc->currentScore;
  // A caret that is no longer where the last insertion left it ends the run: the next note makes a
  // new event and a new undo step.
  if ((*score)->selectionStart != gSensitif.curseurRun) gSensitif.debutRun = -1;
  // Copied, because the insertion can free the list this entry lives in.
  const ToucheTenue t = Touches()[i];
  if (PorteeHandle staff = TrouvePorteeParId(doc, t.staff); staff != nullptr) {
    const int32_t duree =
        ArrondiDureeTenue(TicksTenus(score, t.time, int64_t{ticks} - static_cast<uint32_t>(t.pressedAt)));
    const int32_t index = InsereNoteTenue(staff, duree, t.pitch, t.velocity, t.accidental, t.time);
    if (index >= 0) {
      const int32_t debut = GetDebutEvenement(staff, index);
      // The caret moves to the note's end unless the note starts more than 1260 ticks before it.
      // In a chord at 0, a first note of 5040 puts the caret at 5040; the second, also at 0,
      // leaves it there.
      if (debut + kTolerance >= (*score)->selectionStart)
        SelectStaffRange(doc, debut + duree, GetIndexPortee(score, staff), 1, 1);
      gSensitif.curseurRun = (*score)->selectionStart;
      gSensitif.debutRun = std::max(gSensitif.debutRun, debut);
    }
  }
  // The insertion may have emptied the list (another document took the keys).
  if (const int32_t j = Cherche(pitch); j >= 0) Retire(j);
  SetPort(saved);
}

int32_t InsereNoteTenue(PorteeHandle staff, int32_t duration, int16_t pitch, int16_t velocity, int16_t accidental,
                        int32_t time) {
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr) return -1;
  // Held notes change the document like every other entered note: the protection is asked.
  if (IsEditionProtegee(doc, true)) return -1;
  LieDocument(doc);
  // One step covers a whole run. debutRun is updated by RelacheToucheSensitive, not here.
  if (gSensitif.debutRun == -1) RememberUndoStepForPart(staff, kUndoToucheTenue);
  DebutBlocageMaj(score);
  // Never below 0, so with no run (-1) the test below always picks a new event.
  const int32_t t = std::max(time, 0);
  EvenementRecord ev{};
  MarqueRecord marks[4];
  const bool hampeAuto =
      PrepareNoteSaisie(staff, pitch, duration, velocity, static_cast<uint8_t>(accidental), t, &ev, marks);
  int32_t index = -1;
  // Later than the run's latest start means a new event; otherwise a note joins the chord at t,
  // while a rest, which cannot join one, is inserted by itself. With debutRun at 5040, a note at
  // 5040 joins and one at 7560 does not.
  if (t > gSensitif.debutRun) index = InsereSymboleAuTemps(staff, &ev, t - 1, hampeAuto, true, 1);
  else if (pitch < 0) index = InsereSymboleAuTemps(staff, &ev, t, hampeAuto, true, 1);
  else index = AjouteNoteAuTemps(staff, &ev, t, false);
  if (index >= 0) ConclutNoteSaisie(staff, index, t, marks, false, false, hampeAuto);
  else SignaleNoteRefusee(staff);
  FinBlocageMaj(score);
  AjusteDefilementVertical(score);
  ActiveDocument(doc, nullptr);
  return index;
}

void DessineNotesTenues() {
  // Drawn in the front score only, so that the held keys' document is never read once closed.
  DocumentPartition* doc = DocumentDevant();
  if (Nb() == 0 || doc == nullptr || GetDocumentOfWindow(doc) != gSensitif.document || doc->currentScore == nullptr)
    return;
  PartitionHandle score = doc->currentScore;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDocument(doc);
  const uint32_t now = gSensitif.horloge();
  for (int32_t i = 0; i < Nb(); ++i) {
    ToucheTenue& t = Touches()[i];
    PorteeHandle staff = TrouvePorteeParId(doc, t.staff);
    if (staff == nullptr) continue;
    // The previous drawing is erased first, and its rectangle emptied so that it is not erased
    // twice if nothing is drawn this time.
    if (!RectVide(t.feedback)) {
      const Rect r{t.feedback[0], t.feedback[1], t.feedback[2], t.feedback[3]};
      RedessineZonePartition(doc, &r);
      std::fill(t.feedback, t.feedback + 4, int16_t{0});
    }
    if ((*staff)->ops.dessineSymboles == nullptr) continue;
    RgnHandle clip = ClipZonePartitionStd(doc);
    const bool pianoRoll = (*staff)->kind == TypePorteePianoRoll;
    const int32_t measure = GetMesureAtTemps(score, t.time);
    const Rect frame = (*staff)->frame;
    int32_t x = ConvertitXVueFenetre(doc, GetXOfTemps(score, t.time));
    const int32_t x0 = x;
    const int32_t pas = DocToScreen(48);
    const int32_t y = (frame.top + frame.bottom) / 2;
    for (const int32_t valeur : ValeursNotesTenues(TicksTenus(score, t.time, int64_t{now} - t.pressedAt), pianoRoll)) {
      EvenementRecord ev{};
      InitSymboleNote(staff, &ev, t.pitch, valeur);
      ev.notation = static_cast<int8_t>(t.accidental);
      if (IsVueMode1(score)) {
        DessineSymboleFantomePage(doc, staff, static_cast<int32_t>(static_cast<uint16_t>(y)), t.time, measure, &ev, -1);
      } else {
        (*staff)->ops.dessineSymboles(staff, x, -32768, &ev, t.time, 0, 1, measure, -1, 0, 0);
      }
      if (pianoRoll) break;
      // From the second value on, a tie links the symbol to the one a step to its left.
      if (x != x0) DessineCourbeLiaison(0, x - pas, y, x, y, (2 * x - pas) / 2, 0.0f, y - 6, 10);
      x += pas;
    }
    RestaureClip(clip);
    // The area to erase at the next pass: the staff frame's height, from 16 left of the first
    // symbol to 32 past the final x, clamped to fit 16-bit fields.
    t.feedback[0] = frame.top;
    t.feedback[1] = static_cast<int16_t>(std::clamp<int32_t>(x0 - 16, INT16_MIN, INT16_MAX));
    t.feedback[2] = frame.bottom;
    t.feedback[3] = static_cast<int16_t>(std::clamp<int32_t>(x + 32, INT16_MIN, INT16_MAX));
  }
  SetPort(saved);
}

void RazClavierSensitif(DocumentPartition* doc) {
  if (ReglagesGeneraux().ClavierSensitif == 0) return;
  if (doc != nullptr && GetDocumentOfWindow(doc) != gSensitif.document) return;
  Vide();
  gSensitif.debutRun = -1;
}

// Unlike RazClavierSensitif, works whatever the setting and keeps the run.
void LibereTouchesTenues() { Vide(); }

int32_t NbTouchesTenues() { return Nb(); }

void SetHorlogeToucheSensitive(uint32_t (*ticks)()) { gSensitif.horloge = ticks != nullptr ? ticks : TickCount; }

void ResetToucheSensitive() {
  // The block must be freed before the state is overwritten, or its handle would be lost. The
  // clock returns to TickCount.
  Vide();
  gSensitif = EtatToucheSensitive{};
}
