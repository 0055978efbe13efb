#include "app/editing/SaisieNotes.h"

#include <algorithm>

#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/FenetresDocuments.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "app/editing/OutilsPartition.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/prefs/OptionsSaisie.h"
#include "engine/score/Partition.h"
#include "script/EvenementsScript.h"
#include "script/SymbolesScript.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "workspace/Workspace.h"

namespace {
EtatSaisieNotes gSaisie;

bool PorteeSansNotes(PorteeHandle staff) {
  const int32_t kind = (*staff)->kind;
  return kind == TypePorteeType3 || kind == TypePorteeTablature || kind == 10;
}
}  // namespace

EtatSaisieNotes& SaisieNotes() { return gSaisie; }
void ResetSaisieNotes() { gSaisie = EtatSaisieNotes{}; }

bool PrepareNoteSaisie(PorteeHandle staff, int16_t pitch, int32_t duration, int16_t velocity,
                       uint8_t accidental, int32_t time, EvenementRecord* ev, MarqueRecord marks[4]) {
  *ev = EvenementRecord{};
  InitSymboleNote(staff, ev, static_cast<int8_t>(pitch), duration);
  ev->velocity = static_cast<uint8_t>(velocity);
  ev->notation = static_cast<int8_t>(accidental);
  const bool hampeAuto = AppliqueReglagesPaletteNote(staff, ev, -1, marks);
  if (hampeAuto && (*staff)->ops.positionEcran != nullptr) {
    int8_t code = static_cast<int8_t>(ev->notation);
    (*staff)->ops.positionEcran(staff, time, 0, ev, &code);
    ev->flags = static_cast<uint8_t>((ev->flags & ~0x04) | ((static_cast<uint8_t>(code) & 0x80) ? 0x04 : 0));
  }
  return hampeAuto;
}

namespace {

// Where a note asked at `time` starts: there when an event starts there, else after the event
// that covers it.
int32_t DebutVise(PorteeHandle staff, int32_t time) {
  const int32_t f = GetEvenementAtTemps(staff, time);
  if (f < 0 || f >= (*staff)->eventCount) return time;
  const int32_t s = GetDebutEvenementTrouve();
  if (s >= time) return s;
  int32_t l = f;
  while (l + 1 < (*staff)->eventCount && (Evts(staff)[l].flags & EvtChaine)) ++l;
  return GetDebutEvenement(staff, l + 1);
}

// As a click in a bar's rest does: the rest takes the note at `debut`, and a longer note
// pushes what follows.
int32_t InsereDansSilence(PorteeHandle staff, const EvenementRecord* ev, int32_t debut) {
  constexpr int8_t kSuivi = -128;
  EvenementRecord c = *ev;
  c.shift = kSuivi;
  if (InsereEvenementAuTemps(staff, &c, debut, false, GetOptionSilencesAuto() ? 1 : 0) < 0) return -1;
  SupprimeSymbolesMarques(staff);
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (Evts(staff)[i].shift == kSuivi) {
      Evts(staff)[i].shift = ev->shift;
      return i;
    }
  return -1;
}

}  // namespace

int32_t InsereDansSilenceMesure(PorteeHandle staff, const EvenementRecord* ev, int32_t time, bool refusee,
                                bool remplace) {
  if ((*staff)->kind == TypePorteeBatterie || (*staff)->kind == TypePorteePianoRoll) return -1;
  time = std::max(time, 0);
  const int32_t n = (*staff)->eventCount;
  int32_t e = GetEvenementAtTemps(staff, time);
  if (e < 0 || e >= n) return -1;
  int32_t s = GetDebutEvenementTrouve();
  int32_t debut = -1;
  if (Evts(staff)[e].pitch == HauteurSilenceMesure && s < time) {
    // The caret at the rest's end (the bar commands leave it two ticks before the bar line):
    // the note goes into the next bar. Elsewhere in the rest it follows the notes before.
    const int32_t fin = s + Evts(staff)[e].duration;
    if (fin - (time + 1) > 2) return -1;
    debut = fin;
  } else if (refusee) {
    debut = DebutVise(staff, time);
  } else {
    return -1;
  }
  // The rest ends the staff: the note follows it.
  if (!refusee && debut >= GetDebutEvenement(staff, n)) return InsereSymboleAuTemps(staff, ev, debut, remplace, true, 1);
  e = GetEvenementAtTemps(staff, debut);
  if (e < 0 || e >= n || GetDebutEvenementTrouve() != debut) return -1;
  // A refused note also takes the place of a plain rest that starts there.
  const int8_t p = Evts(staff)[e].pitch;
  if (p != HauteurSilenceMesure && !(refusee && p == HauteurSilence)) return -1;
  return InsereDansSilence(staff, ev, debut);
}

uint32_t HeureSaisie() {
  const uint32_t t = gSaisie.heureTouche;
  return t != 0 ? t : TickCount();
}

void ConclutNoteSaisie(PorteeHandle staff, int32_t index, int32_t time, const MarqueRecord marks[4], bool listen,
                       bool select, bool automaticStem) {
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  for (int k = 0; k < 4 && marks[k].Type != 0; ++k) BasculeMarqueSymbole(staff, index, &marks[k], false);
  // The palettes' marks were given their defaults before the note had its place: they are placed
  // now that it has one.
  if (marks[0].Type != 0) PlaceMarquesEvenement(staff, index);
  if (listen) EcouteAccord(staff, index);
  if (select && doc != nullptr)
    SelectStaffRange(doc, GetDebutEvenement(staff, index) + 1, GetIndexPortee(score, staff), 1, 1);
  CallScriptEvent(doc, "OnInsertSymbol", kTypeScriptSymbole, static_cast<int32_t>(GetSymbolScriptId(staff, index)), 0,
                  0, 0, 0, 0, 0);
  // The note took its time from rests or joined a chord at `time` (a tick before it at the
  // most): only its measures changed. Its start is not read here: a start read now would be
  // kept, and the beams made again below take the notes whose start is unknown.
  const int32_t duree = Evts(staff)[index].duration;
  // The beams made again below start from the first note chained or beamed on to this one, as
  // they stand before it: the measures of that run change with the note (a beam made by hand
  // across a bar line goes). Those notes come before it, so their starts are as they were.
  int32_t debut = time - 1;
  if (ReglagesGeneraux().AccrocheAuto != 0) {
    int32_t premier = index, fin = index + 1;
    ElargitPlageAuxGroupes(staff, &premier, &fin);
    if (premier < index) debut = std::min(debut, GetDebutEvenement(staff, premier) - 1);
  }
  InvalideCalculsTemps(score, RecalculHorizontal | RecalculTemps, debut, time + std::max<int32_t>(duree, 0));
  if (ReglagesGeneraux().AccrocheAuto != 0) ActualiseVoixPortee(staff, automaticStem ? 1 : 0);
  if (doc != nullptr) RedessinePorteeEditee(doc, staff);
}

void SignaleNoteRefusee(PorteeHandle staff) {
  constexpr int16_t kAideNoteRefusee = 326;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr) return;
  // The picture at the caret, 16 below the staff's top; the help line says why.
  const int32_t caret = (*score)->selectionStart;
  const int32_t x = GetXOfTempsDocument(doc, caret);
  SignaleInsertionImpossible(doc, Point{static_cast<int16_t>((*staff)->frame.top + 16), static_cast<int16_t>(x)});
  OublieDernierItemAide();
  AfficheAideItem(kAideNoteRefusee);
}

int32_t InsereNoteAuTemps(PorteeHandle staff, int16_t pitch, int16_t velocity, uint8_t accidental,
                          int32_t time, bool select, bool listen) {
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  int32_t duration = GetDureeBrute();
  if (duration < 1) {
    SetDureeBrute(20160);
    duration = GetDureeBrute();
  }
  // The dots (the full stop key cycles them) and the tuplet the duration palette holds.
  EvenementRecord tuplet{};
  tuplet.ratio = kRatioSansNolet;
  duration = DureeSaisiePalettes(duration, &tuplet);
  RememberUndoStepForPart(staff, 2);
  DebutBlocageMaj(score);
  EvenementRecord ev{};
  MarqueRecord marks[4];
  const bool hampeAuto = PrepareNoteSaisie(staff, pitch, duration, velocity, accidental, time, &ev, marks);
  if (tuplet.ratio != kRatioSansNolet) {
    ev.ratio = tuplet.ratio;
    ev.ratio2 = tuplet.ratio2;
  }
  int32_t index = InsereDansSilenceMesure(staff, &ev, time, false, hampeAuto);
  if (index < 0) index = InsereSymboleAuTemps(staff, &ev, time, hampeAuto, true, 1);
  if (index < 0) index = InsereDansSilenceMesure(staff, &ev, time, true, hampeAuto);
  // Only a note that went in joins the pending chord: a refused one must not move the cursor.
  if (index >= 0 && duration > gSaisie.dureeMaxEnAttente) gSaisie.dureeMaxEnAttente = duration;
  if (index >= 0) ConclutNoteSaisie(staff, index, time, marks, listen, select, hampeAuto);
  else SignaleNoteRefusee(staff);
  FinBlocageMaj(score);
  AjusteDefilementVertical(score);
  if (doc != nullptr) ActiveDocument(doc, nullptr);
  return index;
}

int16_t HauteurToucheTapee(int16_t pitch, uint8_t accidental) {
  static constexpr bool kNaturelle[12] = {true, false, true, false, true, true,
                                          false, true, false, true, false, true};
  if (pitch < 0 || pitch > 127 || !kNaturelle[pitch % 12] || accidental > 0x1F) return pitch;
  const int32_t altere = pitch + ValeurAlteration(accidental & 0x07);
  return altere >= 0 && altere <= 127 ? static_cast<int16_t>(altere) : pitch;
}

namespace {

int32_t DivInf(int32_t a, int32_t b) { return a >= 0 ? a / b : -((b - 1 - a) / b); }

// The written step of the staff's last note starting at `time` at the latest; false when none.
bool PasNotePrecedente(PorteeHandle staff, int32_t time, int32_t* step) {
  const int32_t n = (*staff)->eventCount;
  int32_t i = GetEvenementAtTemps(staff, time);
  if (i < 0 || i >= n) i = n - 1;
  while (i + 1 < n && GetDebutEvenement(staff, i + 1) <= time) ++i;
  for (; i >= 0; --i) {
    const EvenementRecord& ev = Evts(staff)[i];
    const int32_t debut = GetDebutEvenement(staff, i);
    if (ev.pitch < 0 || debut > time) continue;
    int16_t pas = 0;
    uint8_t kind = 0;
    GetDegreNoteEcrite(staff, &ev, debut, &pas, &kind);
    *step = pas;
    return true;
  }
  return false;
}

}  // namespace

int16_t HauteurLettreTapee(PorteeHandle staff, int16_t code, int32_t time, uint8_t accidental, int16_t octaves) {
  static constexpr int8_t kLettre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  static constexpr int8_t kNaturel[7] = {0, 2, 4, 5, 7, 9, 11};
  if (code < 0 || code > 127) return code;
  const int32_t lettre = kLettre[code % 12];
  const int32_t chromatique = code % 12 - kNaturel[lettre];
  int32_t pas = 0;
  if (!PasNotePrecedente(staff, time, &pas)) {
    // A first note: nearest the clef's middle line (four steps above the bottom line).
    const int16_t base = GetNoteRefPortee(staff, time);
    pas = 7 * DivInf(base, 12) + kLettre[((base % 12) + 12) % 12] + 4;
  }
  // The letter's step nearest the reference: at most three steps up or down.
  const int32_t ecart = ((lettre - pas) % 7 + 7) % 7;
  pas += (ecart <= 3 ? ecart : ecart - 7) + 7 * octaves;
  int32_t pitch;
  if (chromatique != 0 || accidental > 0x1F) {
    // A black key or a rest chosen: the pitch as keyed, in that octave.
    pitch = kNaturel[lettre] + chromatique + 12 * DivInf(pas, 7);
  } else {
    // The chosen accidental, or with none what the key and the bar's accidentals give.
    EvenementRecord note{};
    CalculeHauteurMidi(staff, pas, time, accidental & 0x07, nullptr, &note);
    pitch = note.pitch;
  }
  return static_cast<int16_t>(std::clamp(pitch, 0, 127));
}

namespace {

int16_t InsereNoteClavierDe(DocumentPartition* doc, int16_t pitch, int16_t velocity, bool listen, bool autoRepeat,
                            bool lettre) {
  // Diverted to the recording: the note-on would go to the MIDI input, which takes nothing here.
  if (IsMidiRecording() && EnregistreClavier()) return 0;
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  // Notes change the document: from keys and MIDI alike the protection is asked first.
  if (IsEditionProtegee(doc, true)) return 0;
  PartitionHandle score = doc->currentScore;
  int32_t staffIndex = (*score)->firstSelectedStaff;
  if (staffIndex < 0) staffIndex = 0;
  if (staffIndex >= (*score)->staffCount) return 0;
  PorteeHandle staff = (*score)->staves[staffIndex];
  if (PorteeSansNotes(staff)) return 0;
  const int32_t cursor = (*score)->selectionStart;
  // One tick back finds the event the cursor follows; past the staff's end there is none, and
  // the note goes at the cursor itself (after a measure appended to an empty staff, say).
  const int32_t fin = GetDebutEvenement(staff, (*staff)->eventCount);
  int32_t time = gSaisie.derniereSaisie == 0 && cursor <= fin ? cursor - 1 : cursor;
  if (time > fin) {
    // Past the staff's end, a caret left up to two ticks before a bar line (by the bar
    // commands and the cursor's advance) stands at the bar line.
    const int32_t barre = GetTempsDebutMesure(score, GetMesureAtTemps(score, time + 2));
    if (barre > time && barre - time <= 2) time = barre;
  }
  if (lettre && pitch >= 0) {
    // The octave keys move the letters by the shift changed since the last typed letter.
    const int16_t octaves = static_cast<int16_t>(EtatSaisieCourant().decalageOctave - gSaisie.decalageLettre);
    pitch = HauteurLettreTapee(staff, pitch, std::max(cursor, 0), GetAlterationSaisie(), octaves);
  }
  if (ReglagesGeneraux().ClavierSensitif != 0) {
    if (!autoRepeat) EnfonceToucheSensitive(doc, staff, pitch, velocity, cursor, listen);
    return 0;
  }
  const int32_t index = InsereNoteAuTemps(staff, pitch, velocity, GetAlterationSaisie(), time, false, listen);
  if (index < 0) return 0;
  if (lettre) gSaisie.decalageLettre = EtatSaisieCourant().decalageOctave;
  // Volatile accidentals last one note, as with the mouse.
  if (pitch >= 0 && ReglagesGeneraux().AlterationVolatile != 0) SetAlterationSaisie(2);
  const int32_t start = GetDebutEvenement(staff, index);
  if (start != time) SelectStaffRange(doc, start, static_cast<int16_t>(staffIndex), 1, 1);
  return 1;
}

}  // namespace

int16_t InsereNoteClavier(DocumentPartition* doc, int16_t pitch, int16_t velocity, bool listen,
                          bool autoRepeat) {
  return InsereNoteClavierDe(doc, pitch, velocity, listen, autoRepeat, false);
}

int16_t InsereLettreClavier(DocumentPartition* doc, int16_t code, bool listen, bool autoRepeat) {
  return InsereNoteClavierDe(doc, code, 64, listen, autoRepeat, true);
}

int16_t InsereNoteClavierVirtuel(int16_t pitch) {
  if (ReglagesGeneraux().EvtOrginAutorise == 0) return 0;
  DocumentPartition* doc = GetDocumentOfWindow(FrontNonFloatingWindow());
  if (doc == nullptr) return 0;
  gSaisie.documentClavier = doc;
  gSaisie.derniereSaisie = TickCount();
  if (IsEditionProtegee(doc, true) || GetModeEditionCourant() == 0) return 0;
  InsereNoteClavier(doc, pitch, 64, ReglagesGeneraux().EchoNotePosee != 0, false);
  return 1;
}

void RelacheNoteClavierVirtuel(int16_t pitch) {
  if (ReglagesGeneraux().EvtOrginAutorise == 0 || ReglagesGeneraux().ClavierSensitif == 0) return;
  DocumentPartition* doc = GetDocumentOfWindow(FrontNonFloatingWindow());
  if (doc == nullptr) return;
  gSaisie.documentClavier = doc;
  RelacheToucheSensitive(doc, TickCount(), pitch);
}

bool IsMidiThruActifSaisie() { return IsMidiThruActif(); }
