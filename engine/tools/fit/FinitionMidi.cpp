/*
 * Finishes a score built from a MIDI import and provides the staff splits that the import shares
 * with editing commands. The finishing pass orders the staves, converts drum staves, quantizes if
 * durations call for it, then beams, chooses clefs and lays out, and last splits a piano staff and
 * marks tuplets. A split always works on two emptied copies of the staff: notes are shared out
 * between them, then the copies replace the original or are thrown away. Staves, events and
 * instruments sit in blocks that can move or grow, so pointers and staff indexes are looked up
 * again after calls that change them. Undo steps are recorded by the command functions, not by the
 * split functions they call.
 */
#include "engine/tools/fit/FinitionMidi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/Chords.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/Recording.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/DeuxMains.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/tools/settings/Nolets.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kDureeBatterie = 2520;  // a sixty-fourth
constexpr int16_t kMessageProgression = 36;
constexpr int32_t kActionFinale = 2;

// Points into a handle's block, so callers index it afresh instead of keeping it across calls that
// add events.
EvenementRecord* Evenements(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

// Gives null for an index out of range, which lets loops run while staves are being added or
// removed.
PorteeHandle Portee(PartitionHandle score, int16_t i) {
  return (*score)->staves != nullptr && i >= 0 && i < (*score)->staffCount ? (*score)->staves[i] : nullptr;
}

// Works from the staff's index, not its stored pointer, so it stays right when the instrument
// array has moved.
InstrumentRecord* InstrumentDe(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr || (*score)->instruments == nullptr) return nullptr;
  const int16_t n = (*staff)->instrumentIndex;
  return n >= 0 && n < (*score)->instrumentCount ? &(*score)->instruments[n] : nullptr;
}

// Staves keep a pointer into the instrument array: point them at it again after it grew.
void RattacheInstruments(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle s = Portee(score, i)) (*s)->instrument = InstrumentDe(score, s);
}

void OrdonnePortees(PartitionHandle score) {
  // Tempo staves get the key 99, which sorts them after staves with smaller keys.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle s = Portee(score, i); s != nullptr && (*s)->kind == TypePorteeTempo) (*s)->cleImport = 99;
  for (int16_t i = 1; i < (*score)->staffCount; ++i) {
    PorteeHandle s = Portee(score, i);
    for (int16_t j = 0; j < i; ++j) {
      // An insertion sort: the staff moves in front of the first earlier one with a larger key.
      // Keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. The strict comparison leaves staves with
      // equal keys in their order.
      PorteeHandle avant = Portee(score, j);
      if (avant != nullptr && (*avant)->cleImport > (*s)->cleImport) {
        DeplacePortee(score, s, j);
        break;
      }
    }
  }
}

// A copy of the source staff's instrument playing the drum sound of the note; the staff
// becomes a drum staff.
bool SetInstrumentBatterieNote(PartitionHandle score, PorteeHandle staff, PorteeHandle source, int16_t note) {
  const InstrumentRecord* src = InstrumentDe(score, source);
  const int16_t kit = src != nullptr ? src->programme : 0;
  // Copied by value because creating an instrument may grow the array and leave src pointing at
  // old memory. After the creation, src is only tested for null.
  InstrumentRecord copie{};
  if (src != nullptr) copie = *src;
  const int16_t n = CreeInstrumentNumero(score, NumeroInstrumentPercussion(kit, note), copie.nom, copie.source);
  if (n < 0) return false;
  InstrumentRecord& r = (*score)->instruments[n];
  // The new number is kept aside, since copying the source record over the new one overwrites it.
  const int32_t numero = r.numero;
  if (src != nullptr) r = copie;
  r.numero = numero;
  r.batterie = 1;
  r.noteBatterie = note;
  (*staff)->instrumentIndex = n;
  RattacheInstruments(score);
  return SetTypePortee(staff, TypePorteeBatterie);
}

// One drum staff per drum sound; the mixed staff is deleted once emptied.
void SeparePorteeBatterie(PartitionHandle score, PorteeHandle batterie) {
  // Each round takes the first pitch still sounding, creates a staff for it and moves all its
  // notes there. The loop ends when a round finds only rests, and the emptied staff is then
  // deleted.
  for (;;) {
    int16_t hauteur = -1;
    PorteeHandle cible = nullptr;
    int32_t temps = 0;
    for (int32_t i = 0; i < (*batterie)->eventCount; ++i) {
      // A copy, so it stays valid while the calls below change staves, and it still holds the
      // original pitch and flags after the source event is silenced.
      EvenementRecord ev = Evenements(batterie)[i];
      if (ev.pitch >= 0 && hauteur < 0) {
        hauteur = ev.pitch;
        cible = CreePortee(score, TypePorteeNotation);
        // The mixed staff is kept when no new staff can be made; ConvertitBatteries recognises
        // this case and moves on.
        if (cible == nullptr) return;
        if ((*batterie)->effectCurves != nullptr) (*cible)->effectCurves = CopieCourbesPortee(batterie);
        SetInstrumentBatterieNote(score, cible, batterie, hauteur);
        if (const InstrumentRecord* r = InstrumentDe(score, cible)) SetNomPortee(cible, r->nom);
        CalculeNomAbregePortee(cible);
      }
      if (ev.pitch >= 0 && ev.pitch == hauteur) {
        EvenementRecord note = ev;
        // The drum sound now comes from the new staff's instrument, so the note's own pitch is set
        // to 0.
        note.pitch = 0;
        note.flags &= static_cast<uint8_t>(~0x03);
        note.duration = kDureeBatterie;
        note.objectSlot = -1;
        AjouteNoteAuTemps(cible, &note, temps, false);
        // The event becomes a rest instead of being removed, so its duration still counts and
        // later rounds find the same times.
        Evenements(batterie)[i].pitch = HauteurSilence;
      }
      // Chained events share one start time, so time advances only on an event without the flag.
      // Two chord notes of 2520, the first one chained, move the time by 2520, not 5040.
      if (!(ev.flags & EvtChaine)) temps += ev.duration;
    }
    if (cible == nullptr) break;
    (*cible)->gridSubdivision = 24;
    ReconstruitEvenements(cible, 0);
    // The grid is computed from the rebuilt events, and the events are then rebuilt once more on
    // that grid.
    CalculeSubdivisionPortee(cible, 4);
    ReconstruitEvenements(cible, 0);
  }
  SupprimePortee(score, GetIndexPortee(score, batterie), 0);
}

void ConvertitBatteries(PartitionHandle score, int16_t canal) {
  // A channel outside 0 to 15 turns the drum conversion off.
  if ((*score)->instruments == nullptr || (*score)->instrumentCount <= 0 || canal < 0 || canal > 15) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = Portee(score, i);
    const InstrumentRecord* r = InstrumentDe(score, s);
    if (s == nullptr || (*s)->kind != TypePorteeNotation || r == nullptr || r->canal != canal) continue;
    const int16_t avant = (*score)->staffCount;
    if (ReglagesGeneraux().MidiBatterieStandard) {
      ConvertitPorteeBatterieStandard(score, s);
      // A kind that did not change would be found again: go on after it.
      if ((*s)->kind == TypePorteeNotation) continue;
    } else {
      SeparePorteeBatterie(score, s);
      // A staff that could not be created leaves the drum staff: go on after it.
      if (Portee(score, i) == s && (*s)->kind == TypePorteeNotation && (*score)->staffCount == avant) continue;
    }
    // Staves may have been added and removed, so the indexes no longer hold and the scan starts
    // again from the first staff. Converted staves are no longer of the notation kind, so they are
    // not picked again.
    i = -1;
  }
}

void MarqueNolets(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = Portee(score, i);
    if (s == nullptr || Evenements(s) == nullptr) continue;
    for (int32_t e = 0; e < (*s)->eventCount; ++e) {
      EvenementRecord& ev = Evenements(s)[e];
      ChampsNolet t{};
      LitChampsNolet(ev, &t);
      // Events that already carry a tuplet ratio keep it.
      if (TupletMult(t) > 1 || TupletDiv(t) > 1) continue;
      const int32_t mult = NoletDepuisDuree(ev.duration);
      if (mult == 0) continue;
      // The low four bits hold the tuplet number and the high four bits hold 2, so a triplet is
      // stored as 3 | 32 = 35.
      t.ratio = static_cast<uint8_t>(mult | (2 << 4));
      t.flags |= IsTupletBracket;
      EcritChampsNolet(ev, t);
    }
  }
}

// Handles at most one staff, the first notation staff with events and an instrument number below
// 800, then returns even if the split did not take place.
void AjoutePianoSepare(DocumentPartition* doc, PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = Portee(score, i);
    const InstrumentRecord* r = InstrumentDe(score, s);
    if (s == nullptr || (*s)->kind != TypePorteeNotation || (*s)->eventCount <= 0 || r == nullptr ||
        r->numero >= 800)
      continue;
    // The count before the split is the only sign of success used here, because SeparePortee
    // returns nothing.
    const int16_t avant = (*score)->staffCount;
    SeparePortee(doc, s);
    // A split frees the staff: its two hands stand at its place.
    const bool scinde = (*score)->staffCount > avant;
    // Marks both hands with the key -1, or just the staff itself when it was not split.
    for (int16_t k = i; k <= (scinde ? i + 1 : i) && k < (*score)->staffCount; ++k)
      if (PorteeHandle main = Portee(score, k)) (*main)->cleImport = -1;
    if (scinde) AjouteGroupePortees(score, 0, 1, i, static_cast<int16_t>(i + 1), 0, "", "");
    return;
  }
}

}  // namespace

// A sixty-fourth is 2520, which is 8 times 315, so plain binary values down to 315 divide by 315
// and give 0. A triplet eighth is 13440: its gcd with 315 is 105, and 315 / 105 gives 3. A
// quintuplet sixteenth of 8064 has gcd 63 and gives 5. The modulo keeps the result within the four
// bits that MarqueNolets packs.
int32_t NoletDepuisDuree(int32_t duration) {
  if (duration <= 0) return 0;
  const int32_t n = 315 / std::gcd(duration, 315);
  return n > 1 ? n % 16 : 0;
}

// Tells whether quantizing is needed: true as soon as one event, note or rest, has a duration that
// is not a plain, dotted or double-dotted value, or a simple tuplet of one.
bool DureesIrregulieres(PartitionHandle score) {
  if (score == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = Portee(score, i);
    if (s == nullptr || Evenements(s) == nullptr) continue;
    for (int32_t e = 0; e < (*s)->eventCount; ++e) {
      int64_t d = Evenements(s)[e].duration;
      if (d <= 0) return true;  // the doubling below would not end
      // Undoes one tuplet factor at most: a triplet eighth of 13440 is not a multiple of 9, so it
      // becomes 40320, a quarter. What still does not divide by 315 is irregular.
      if (d % 9 != 0) d *= 3;
      else if (d % 5 != 0) d *= 5;
      else if (d % 7 != 0) d *= 7;
      if (d % 315 != 0) return true;
      // Doubling brings the value's top bit up to bit 15, so that all note values can be compared
      // by the bits below it.
      int64_t q = d / 315;
      while (q <= 32767) q *= 2;
      // With bit 14 clear, no lower bit may be set: a plain value. With it set, bit 13 is allowed
      // too: one or two dots. A dotted quarter gives 192, then 0xC000, and passes. A quarter tied
      // to a sixteenth gives 160, then 0xA000, whose bit 13 makes it irregular.
      const int64_t bas = (q & (1 << 14)) ? 0x1FFF : 0x7FFF;
      if (q & bas) return true;
    }
  }
  return false;
}

bool ConvertitPorteeBatterieStandard(PartitionHandle score, PorteeHandle staff) {
  // The type changes before the rules are made. The result is always true, so ConvertitBatteries
  // checks the staff's kind instead.
  SetTypePortee(staff, TypePorteeSansArmure);
  InstrumentRecord* r = InstrumentDe(score, staff);
  const int16_t kit = r != nullptr ? r->programme : 0;
  const OSType source = r != nullptr ? r->source : 0;
  CreeLoisPercussionDefaut(staff, source, kit);
  RattacheInstruments(score);
  r = InstrumentDe(score, staff);  // making the rules may grow the instrument array
  if (r != nullptr) {
    r->batterie = 1;
    r->noteBatterie = 36;
    r->numero = NumeroInstrumentPercussion(kit, 36);
  }
  if (Evenements(staff) != nullptr) {
    // The block is locked because ev points into it during calls that may move memory. The former
    // state is put back afterwards, in case the block was already locked.
    const int8_t etat = HGetState((*staff)->events);
    HLock((*staff)->events);
    for (int32_t e = 0; e < (*staff)->eventCount; ++e) {
      EvenementRecord* ev = &Evenements(staff)[e];
      // Rests and pitches above 123 are left as they are.
      if (ev->pitch < 0 || ev->pitch > 123) continue;
      int16_t loi = ChercheLoiNotePercussion(score, staff, ev->pitch);
      // A pitch without a rule gets a new one. If that fails too, the error is reported and the
      // note stays unchanged.
      if (loi < 0) loi = AjouteLoiSon(staff, NumeroInstrumentPercussion(kit, ev->pitch), source);
      if (loi < 0) {
        IxelCollapse("Can't find a rule for note %d", ev->pitch);
        continue;
      }
      AppliqueLoiSymbole(staff, ev, nullptr, loi, 0);
    }
    HSetState((*staff)->events, etat);
  }
  // Done last: before the notes have been given their rules, the default ones in use could not be
  // told from the others.
  SupprimeLoisInutilisees(staff);
  AfficheNomsLoisPortee(staff);
  return true;
}

// Acts on notation staves with events. It turns a single-sound drum staff into a drum staff, or
// else chooses a bass or treble clef, or leaves the clef alone when neither clearly fits.
void ChoisitClefPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->kind != TypePorteeNotation || (*staff)->eventCount <= 0) return;
  PartitionHandle score = (*staff)->score;
  int32_t compte[128] = {};
  int32_t bas = 127, haut = 0, nb = 0;
  int64_t somme = 0;
  for (int32_t e = 0; e < (*staff)->eventCount; ++e) {
    const int8_t p = Evenements(staff)[e].pitch;
    if (p < 0) continue;
    ++compte[p];
    ++nb;
    somme += p;
    if (p < bas) bas = p;
    if (p > haut) haut = p;
  }
  const int32_t moyenne = nb > 0 ? static_cast<int32_t>(somme / nb) : 0;
  const InstrumentRecord* r = InstrumentDe(score, staff);
  // The count at the lowest pitch equals the total only when all notes have the same pitch.
  if (nb > 0 && r != nullptr && r->batterie && compte[bas] == nb) {
    SetTypePortee(staff, TypePorteeBatterie);
    NettoieObjetsPortee(staff);
    AjusteHauteurPortee(staff);
    return;
  }
  ClefRecord clef{};
  // The mean is compared with 48 and 69, so the limit lies between 58 and 59: 58 is 10 from 48 and
  // 11 from 69, and takes the bass clef.
  if (std::abs(moyenne - 48) < std::abs(moyenne - 69)) {
    CalcPositionClef(ClefFa, &clef);
  } else if (nb > 0 && bas > 60) {
    // Reached with a higher mean; the treble clef is set only if no note goes down to 60 or below.
    // Otherwise the staff keeps its clef.
    CalcPositionClef(ClefSol, &clef);
    // A lowest note of 86 shifts the clef by two octaves. A range of 70 to 90 shifts it by one,
    // and 70 to 84 not at all.
    clef.octaveOffset = static_cast<int8_t>(bas > 84 ? 2 : haut > 84 ? 1 : 0);
  } else {
    return;
  }
  ChangeClefPortee(score, staff, 0, &clef, TranspositionAucune);
  LigatureAutoPorteeSure(staff);
}

namespace {

// Beams the whole score, every staff over its whole length, whatever the selection was before
// (it is put back).
void LigatureAutoPartition(DocumentPartition* doc, PartitionHandle score) {
  const SelectionSauvee avant = SauveSelection(score);
  // Measures count from 0, so the start of measure measureCount is the end of the last one.
  SetScoreSelection(doc, 0, 0, GetTempsDebutMesure(score, (*score)->measureCount),
                    static_cast<int16_t>((*score)->staffCount - 1), 0);
  LigatureAutoSelection(score, 1);
  RestaureSelection(score, avant);
}

}  // namespace

// Returns false without a score, when quantizing fails or when the progress is stopped. In the
// last two cases the score stays, and the piano split, tuplets and name widths are still done, but
// not the final measure action.
bool FinaliseImportMidi(DocumentPartition* doc, bool separePiano, bool ornements) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  ReglagesGenerauxRecord& g = ReglagesGeneraux();
  OrdonnePortees(score);

  // The setting counts channels from 1: 10 becomes 9, and 0 becomes -1, which switches the drum
  // conversion off.
  int16_t canal = static_cast<int16_t>(g.CanalMIDIBatterie - 1);
  bool quantifie = false;
  // Value 1 uses the stored settings and 0 the defaults. With other values no settings are applied
  // and quantifie stays false.
  if (g.IsOpenMIDIQuantizeBox == 0 || g.IsOpenMIDIQuantizeBox == 1) {
    if (g.IsOpenMIDIQuantizeBox == 1) {
      AppliqueReglagesQuantification();
    } else {
      ReglagesQuantification defaut{};
      ReglagesQuantificationDefaut(&defaut);
      SetReglagesQuantification(&defaut);
    }
    // Read before the drum conversion, which gives drum notes a fixed duration.
    quantifie = DureesIrregulieres(score);
  }

  GrafPtr port = nullptr;
  // The current port is saved here and put back at the end; there is no return in between.
  GetPort(&port);
  SetPortDocument(doc);
  AjusteNbMesures(score, true);
  // Done before beaming, clefs and layout, because it replaces staves and changes their kinds.
  ConvertitBatteries(score, canal);

  bool resultat = true;
  // This mode only beams: no quantizing, clef choice, velocity marks or measure widths.
  if (g.IsOpenMIDIQuantizeBox == 3) {
    LigatureAutoPartition(doc, score);
  } else {
    bool suite = true;
    if (quantifie) {
      AjusteNbMesures(score, false);
      SetScoreSelection(doc, 0, 0, GetTempsDebutMesure(score, (*score)->measureCount),
                        static_cast<int16_t>((*score)->staffCount - 1), 0);
      suite = QuantifieSelection(doc);
      SetSelectionVisible(doc, 0);
      if (!suite) resultat = false;
    }
    if (suite) {
      DebutProgression(kMessageProgression, (*score)->staffCount, 0);
      LigatureAutoPartition(doc, score);
      bool complet = true;
      for (int16_t i = 0; i < (*score)->staffCount; ++i) {
        PorteeHandle s = Portee(score, i);
        if (s == nullptr) continue;
        ChoisitClefPortee(s);
        if ((*s)->kind == TypePorteeNotation && g.MidiVelociteMidi) GenereNuancesDepuisVelocites(score, s);
        EcarteNuancesDesNotes(score, s);
        ActualiseVoixPortee(s, 1);
        AjusteHauteurPorteeAuContenu(s, true, true);
        // A true result means stop: the remaining staves are left as they are and the measure
        // widths are not adjusted.
        if (AvanceProgression(i + 1, 0)) {
          complet = false;
          resultat = false;
          break;
        }
      }
      if (complet && !IsEngraverActif(score, nullptr)) AjusteLargeursMesures(score, g.EchelleMidiMin, g.EchelleMidiMax);
      FinProgression(0);
    }
  }

  // Comes after the loop over the staves, since it changes their number, and before the tuplet
  // marks, so that both hands receive them.
  if (separePiano) AjoutePianoSepare(doc, score);
  MarqueNolets(score);
  if (ornements) CalculeOrnementsPartition(score);
  CalculeLargeurNomsPortees(doc);
  if (resultat) {
    AjouteActionMesureATemps(score, kActionFinale, GetTempsDebutMesure(score, (*score)->measureCount), true);
    RecalculeMesures(score);
  }
  SetPort(port);
  return resultat;
}

namespace {

// The group fields of a staff and its two neighbours, put back when a split changes nothing.
struct GroupeAvantScission {
  // Slot 1 is the staff itself, 0 and 2 its neighbours; a slot stays null where there is no
  // neighbour.
  PorteeHandle staves[3] = {nullptr, nullptr, nullptr};
  uint8_t join[3] = {0, 0, 0};
  int32_t role[3] = {0, 0, 0};
};

// Must run before PrepareScission, which can take the staff out of its group. A staff not found in
// the score leaves all slots null, and restoring then does nothing.
GroupeAvantScission MemoriseGroupe(PartitionHandle score, PorteeHandle staff) {
  GroupeAvantScission g;
  const int16_t i = GetIndexPortee(score, staff);
  for (int16_t k = 0; k < 3 && i >= 0; ++k) {
    PorteeHandle s = Portee(score, static_cast<int16_t>(i - 1 + k));
    if (s == nullptr) continue;
    g.staves[k] = s;
    g.join[k] = (*s)->joinToNext;
    g.role[k] = (*s)->groupRole;
  }
  return g;
}

void RestaureGroupe(const GroupeAvantScission& g) {
  for (int k = 0; k < 3; ++k) {
    PorteeHandle s = g.staves[k];
    // Staves whose fields did not change are skipped, which spares them the new metrics and
    // height.
    if (s == nullptr || ((*s)->joinToNext == g.join[k] && (*s)->groupRole == g.role[k])) continue;
    (*s)->joinToNext = g.join[k];
    (*s)->groupRole = g.role[k];
    MajMetriquesEcranPortee(s);
    AjusteHauteurPortee(s);
  }
}

// The copies of the split staff: upper u keeps the name, lower l is "<name>-2" (an unnamed
// staff's lower one is named as a new staff there); both empty.
// Outside a piano-roll group they become plain staves, the lower one in the bass clef. The
// staff's other contents stay on the upper copy when `objetsEnHaut`, else on the lower one.
bool PrepareScission(PartitionHandle score, PorteeHandle staff, bool objetsEnHaut, PorteeHandle* u, PorteeHandle* l) {
  const bool groupe = (*staff)->kind == TypePorteePianoRoll;
  // The staff leaves its group before it is duplicated, so the copies are made from a staff
  // outside it.
  if (!groupe) SortPorteeDuGroupe(staff);
  *l = DupliquePortee(score, staff, 0);
  *u = DupliquePortee(score, staff, 0);
  // Either copy may have failed, so the one that exists is freed. The callers then restore the
  // group.
  if (*l == nullptr || *u == nullptr) {
    if (*l != nullptr) LiberePortee(*l);
    if (*u != nullptr) LiberePortee(*u);
    return false;
  }
  char nom[300];
  const char* nomSource = StyledTextPlainPart((*staff)->name);
  if (nomSource[0] != 0) {
    std::snprintf(nom, sizeof nom, "%s-2", nomSource);
  } else {
    // An unnamed staff: the lower one is named as a new staff at its place (after the upper).
    const char* format = GetChaineMessage(59);
    const char* d = format != nullptr ? std::strstr(format, "%d") : nullptr;
    // The message is cut around its "%d" and inserted as plain text, never used as a format
    // itself. With "Staff %d" and index 2 the name is "Staff 4", since indexes start at 0 and the
    // lower copy comes one place after the upper. A message with no "%d", or with a second "%",
    // gives the bare number.
    if (d != nullptr && std::strstr(d + 2, "%") == nullptr)
      std::snprintf(nom, sizeof nom, "%.*s%d%s", static_cast<int>(d - format), format, (*staff)->index + 2, d + 2);
    else
      std::snprintf(nom, sizeof nom, "%d", (*staff)->index + 2);
  }
  SetNomPortee(*l, nom);
  if (!groupe) {
    SetTypePortee(*u, TypePorteeNotation);
    SetTypePortee(*l, TypePorteeNotation);
    ClefRecord fa{};
    CalcPositionClef(ClefFa, &fa);
    ChangeClefPortee(score, *l, 0, &fa, 0);
  }
  VideContenuPortee(*u);
  VideContenuPortee(*l);
  // One copy loses its chords, texts, diagrams, graphics, dynamics and effects, so they are not
  // doubled in the score.
  PorteeHandle sans = objetsEnHaut ? *l : *u;
  LibereListeAccordsPortee(sans);
  DisposeTextBlocks(sans);
  LibereDiagrammes(sans);
  LibereGraphiquesPortee(sans);
  LibereNuances(sans);
  LibereFXPortee(sans);
  return true;
}

// The copies take the staff's place, the upper one first; the piano-roll group is made again.
void TermineScission(DocumentPartition* doc, PartitionHandle score, PorteeHandle staff, PorteeHandle u, PorteeHandle l,
                     bool garde) {
  RelieLiaisons(score);
  // Index, group head and kind are read now, because the staff may be deleted below.
  const int16_t i = GetIndexPortee(score, staff);
  const int16_t tete = GetIndexTeteGroupe(score, i);
  const bool groupe = (*staff)->kind == TypePorteePianoRoll;
  DebutBlocageMaj(score);
  // When the split is not kept, the copies were never inserted, so freeing them leaves the score's
  // staves as they were.
  if (!garde || i < 0) {
    LiberePortee(u);
    LiberePortee(l);
  } else {
    SupprimePortee(score, i, 0);
    // Both go in at the same index, the lower copy first: with i = 2, the upper one then pushes it
    // down to 3.
    InserePortee(score, l, i);
    InserePortee(score, u, i);
    if (groupe) {
      (*score)->firstSelectedStaff = tete;
      (*score)->lastSelectedStaff = i + 1;
      GroupePorteesSelection(doc, false);
      AttribueCouleursGroupe(u);
    }
    for (PorteeHandle p : {u, l}) {
      ActualiseVoixPortee(p, 1);
      AjusteHauteurPortee(p);
      EngineMarkPartSungDirty(p);
    }
  }
  FinBlocageMaj(score);
  RecalculeDocument(doc);
  // Activation and the change notice are sent only when the staves were really replaced.
  if (garde && i >= 0) {
    EngineActiveDocument(doc, nullptr);
    RappelsGestesCourants().signaleChangementPartition(doc);
  }
}

}  // namespace

// Shares the notes between two hands and keeps the result only if both received events. The value
// returned is that of RepartitDeuxMains even when the split is dropped. No undo step is recorded
// here, so the import can use it through SeparePortee.
int16_t ScindePorteeAuto(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  PorteeHandle u = nullptr, l = nullptr;
  const GroupeAvantScission groupe = MemoriseGroupe(score, staff);
  if (!PrepareScission(score, staff, true, &u, &l)) {
    RestaureGroupe(groupe);
    return 0;
  }
  const int16_t r = static_cast<int16_t>(RepartitDeuxMains(staff, u, l));
  // A hand left empty: the staff stays as it was, in its group too.
  const bool garde = (*u)->eventCount > 0 && (*l)->eventCount > 0;
  // Put back before TermineScission, which recomputes the document with the original staff still
  // in it.
  if (!garde) RestaureGroupe(groupe);
  TermineScission(doc, score, staff, u, l, garde);
  return r;
}

int16_t ScindePorteeAutoAnnulable(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr) return 0;
  // Recorded before the split, while the staff is still unchanged.
  EngineRememberUndoStep(doc, 512, kLibelleScissionHauteur, 1);
  return ScindePorteeAuto(doc, staff);
}

// Notes below the pitch go to the lower staff and the others to the upper: with 60, a 59 goes down
// and a 60 goes up. A negative pitch splits by flag bit 4 instead, which is how
// ScindePorteeParHampes calls it.
int16_t ScindePortee(DocumentPartition* doc, PorteeHandle staff, int16_t pitch) {
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  PorteeHandle u = nullptr, l = nullptr;
  const GroupeAvantScission groupe = MemoriseGroupe(score, staff);
  if (!PrepareScission(score, staff, false, &u, &l)) {
    RestaureGroupe(groupe);
    return 0;
  }
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    // A copy, so the flags and object slot can change without touching the source staff.
    EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    if (e.pitch < 0) continue;
    e.flags &= static_cast<uint8_t>(~1u);
    const bool bas = pitch < 0 ? (e.flags & 4) != 0 : e.pitch < pitch;
    PorteeHandle cible = bas ? l : u;
    // Slot numbers belong to one staff, so the object is copied into a new slot of the target. If
    // that fails, the note is kept without its object.
    if (e.objectSlot >= 0) {
      ObjetPortee o{};
      const int16_t place = AjouteObjetPortee(cible);
      if (place >= 0 && GetObjetPortee(staff, e.objectSlot, &o) >= 0) {
        SetObjetPortee(cible, place, &o);
        LibereObjetData(&o);
        e.objectSlot = place;
      } else {
        e.objectSlot = -1;
      }
    }
    // The start time is taken from the source staff, whose events do not change during the loop.
    const int32_t n = AjouteNoteAuTemps(cible, &e, GetDebutEvenement(staff, i), true);
    if (n > 0 && n < (*cible)->eventCount) {
      EvenementRecord* t = reinterpret_cast<EvenementRecord*>(*(*cible)->events);
      // The event before the note is now a rest, so flag bit 2 is cleared on the note.
      if (t[n - 1].pitch < 0) t[n].flags &= static_cast<uint8_t>(~2u);
    }
  }
  // Always kept, even if one staff received no notes, unlike the automatic split; so the group is
  // not restored here.
  TermineScission(doc, score, staff, u, l, true);
  return 0;
}

void SeparePortee(DocumentPartition* doc, PorteeHandle staff) { ScindePorteeAuto(doc, staff); }

namespace {

// The pitch the note dialog offers: the last one confirmed.
struct HauteurScission {
  int16_t pitch = 60;
};
HauteurScission gHauteurScission;
void ResetHauteurScission() { gHauteurScission = HauteurScission{}; }
// The registration runs when the program's statics are initialised; a state reset then brings the
// offered pitch back to 60.
[[maybe_unused]] const bool kHauteurScissionReset = RegisterStateReset(StateLayer::kEngine, ResetHauteurScission);

bool DemandeHauteur(int16_t* pitch) {
  int16_t p = gHauteurScission.pitch;
  // Cancelling leaves both the remembered pitch and the caller's variable unchanged.
  if (!DialogueHauteurNote(&p)) return false;
  gHauteurScission.pitch = p;
  *pitch = p;
  return true;
}

}  // namespace

int16_t ScindePorteeParHampes(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr) return 0;
  EngineRememberUndoStep(doc, 512, kLibelleScissionHampes, 1);
  return ScindePortee(doc, staff, -1);
}

int16_t ScindePorteeParHauteur(DocumentPartition* doc, PorteeHandle staff) {
  int16_t pitch = 0;
  // The pitch is asked for before the undo step is recorded, so a cancelled dialog leaves no empty
  // step.
  if (doc == nullptr || staff == nullptr || !DemandeHauteur(&pitch)) return 0;
  EngineRememberUndoStep(doc, 512, kLibelleScissionHauteur, 1);
  return ScindePortee(doc, staff, pitch);
}

// Separates voices inside the same staff, so there are no copies to insert; the score only needs
// redrawing and the staff activating.
void SepareVoixParHauteur(DocumentPartition* doc, PorteeHandle staff) {
  int16_t pitch = 0;
  if (doc == nullptr || staff == nullptr || !DemandeHauteur(&pitch)) return;
  EngineRememberUndoStep(doc, ContenuPortees, kLibelleSeparationVoix, 1);
  SepareVoixAuPitch(doc, staff, pitch);
  InvalideZonePartition(doc, 0);
  EngineActiveDocument(doc, staff);
}

// Least form: recognises no ornament.
void CalculeOrnementsPartition(PartitionHandle) {}
