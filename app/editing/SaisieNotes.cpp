#include "app/editing/SaisieNotes.h"

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/HistoriqueAnnulation.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/devices/Devices.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/marks/dessin/DessinMarques.h"
#include "engine/drawing/Drawing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"
#include "app/editing/OutilsPartition.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "script/EvenementsScript.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"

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
  CallScriptEvent(doc, "OnInsertSymbol", kTypeScriptSymbole, index, 0, 0, 0, 0, 0, 0);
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
  const int32_t index = InsereSymboleAuTemps(staff, &ev, time, hampeAuto, true, 1);
  // Only a note that went in joins the pending chord: a refused one must not move the cursor.
  if (index >= 0 && duration > gSaisie.dureeMaxEnAttente) gSaisie.dureeMaxEnAttente = duration;
  if (index >= 0) ConclutNoteSaisie(staff, index, time, marks, listen, select, hampeAuto);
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

int16_t InsereNoteClavier(DocumentPartition* doc, int16_t pitch, int16_t velocity, bool listen,
                          bool autoRepeat) {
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
  if (ReglagesGeneraux().ClavierSensitif != 0) {
    if (!autoRepeat) EnfonceToucheSensitive(doc, staff, pitch, velocity, cursor, listen);
    return 0;
  }
  // One tick back finds the event the cursor follows; past the staff's end there is none, and
  // the note goes at the cursor itself (after a measure appended to an empty staff, say).
  const int32_t fin = GetDebutEvenement(staff, (*staff)->eventCount);
  const int32_t time = gSaisie.derniereSaisie == 0 && cursor <= fin ? cursor - 1 : cursor;
  const int32_t index = InsereNoteAuTemps(staff, pitch, velocity, GetAlterationSaisie(), time, false, listen);
  if (index < 0) return 0;
  const int32_t start = GetDebutEvenement(staff, index);
  if (start != time) SelectStaffRange(doc, start, static_cast<int16_t>(staffIndex), 1, 1);
  return 1;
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
