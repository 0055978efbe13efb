// The score's instrument list: the slot array, naming, deletion and purge, the MIDI channel
// choice and the binding of a played staff to its instrument and output.
#include "engine/instruments/Instruments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/Peripheriques.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/EvenementRecord.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// The slot array is created with 16 slots and grows by 16, so most additions reuse a free slot
// without moving the array.
constexpr int16_t kBlocInstruments = 16;
constexpr char kUnite[] = "SINSTRUM";

struct EtatListeInstruments {
  int64_t sortieDefaut = -1;  // the default device code of new instruments, -1 none
  int32_t nbMetronome = 0;
  int32_t nbNettoyages = 0;
  char nom[96] = {0};         // GetNomInstrument's shared buffer
};
EtatListeInstruments gListe;
void ResetListeInstruments() { gListe = EtatListeInstruments{}; }
// The initializer registers the reset during static initialization; the constant itself is not
// read.
[[maybe_unused]] const bool kListeInstrumentsReset =
    RegisterStateReset(StateLayer::kEngine, ResetListeInstruments);

// Stays across resets: installed at start-up.
// Unwired, no rule applies an instrument and no staff is generated.
const RappelsListeInstruments kDefauts = {
    [](PorteeHandle, int16_t, bool) -> int32_t { return 0; },
    [](PorteeHandle, int16_t, int16_t) {},
    [](PartitionHandle) -> int32_t { return 0; },
};
RappelsListeInstruments gRappels = kDefauts;

// Gives any slot within the array, in use or free, and null otherwise. The pointer goes stale when
// AllocInstrumentSlot moves the array, so it must not be kept across that call.
InstrumentRecord* Slot(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount)
    return nullptr;
  return &(*score)->instruments[n];
}

InstrumentRecord* SlotUtilise(PartitionHandle score, int16_t n) {
  InstrumentRecord* r = Slot(score, n);
  return r != nullptr && r->enService ? r : nullptr;
}

int16_t NbPortees(PartitionHandle score) {
  return (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

// The count handed back is the smaller of the stored count and what the handle can hold. A stored
// count of 5 with room for 3 records gives 3, so loops over the result stay inside the block.
AccompagnementRecord* Accompagnements(PartitionHandle score, int16_t* count) {
  *count = 0;
  if ((*score)->accompaniments == nullptr) return nullptr;
  const int32_t taille = IxelGetHandleSize((*score)->accompaniments) / static_cast<int32_t>(sizeof(AccompagnementRecord));
  *count = (*score)->accompanimentCount < taille ? (*score)->accompanimentCount : static_cast<int16_t>(taille);
  return reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
}

// The setting counts channels from 1 and the records from 0, so 10 becomes 9. A setting outside 1
// to 16 also gives 9, the General MIDI drum channel.
int16_t CanalBatterie() {
  const int16_t pref = ReglagesGeneraux().CanalMIDIBatterie;
  return pref > 0 && pref <= 16 ? static_cast<int16_t>(pref - 1) : 9;
}

// Rebinds the played score's staves after the array may have moved.
void RelieParties(PartitionHandle score) {
  // Staves point straight at instrument records, but only the score being played needs its outputs
  // chosen again. Without the playback hook there is nothing to rebind.
  const ServicesLecture& lecture = GetServicesLecture();
  if (lecture.partitionJouee == nullptr || lecture.partitionJouee() != score) return;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->instrumentIndex >= 0) ChoisitSortiePortee(score, staff);
  }
}

typedef bool (*ReleaseSortie)(PorteeHandle staff, PorteeRecord* bloc);

}  // namespace

void InstalleRappelsListeInstruments(const RappelsListeInstruments& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsListeInstruments() {
  return {"RappelsListeInstruments", &gRappels, &kDefauts, sizeof(RappelsListeInstruments)};
}

// InitInstrument reads this for each record it sets up later. A negative value makes it ask
// ValideSortieSon for a device instead.
void SetSortieParDefaut(int64_t device) { gListe.sortieDefaut = device; }
int64_t GetSortieParDefaut() { return gListe.sortieDefaut; }

// Sets the starting values but leaves the name, slot index and channel alone, so the record must
// already be cleared. It also marks the record as in service, which a caller preparing free slots
// has to undo.
void InitInstrument(InstrumentRecord* r) {
  if (r == nullptr) return;
  r->enService = 1;
  r->IsCustomInstrument = 0;
  r->VelocityDepth = 127;
  r->IsVolume = 1;
  r->Volume = 127;
  r->Panning = 64;
  if (gListe.sortieDefaut >= 0) {
    r->source = static_cast<OSType>(gListe.sortieDefaut);
    r->port = 0;
  } else {
    r->source = 0;
    r->port = 0;
    ValideSortieSon(&r->source, &r->port);
  }
}

// Returns the index of a slot ready for use, or -1 on failure. It takes the lowest free slot, and
// otherwise grows the array. Growth moves all records, so InstrumentRecord pointers taken before
// the call must be fetched again.
int16_t AllocInstrumentSlot(PartitionHandle score) {
  if (score == nullptr) return -1;
  // Every path from here runs down to the single return, which keeps this call paired with
  // FinBlocageMaj.
  DebutBlocageMaj(score);
  InstrumentRecord* ancien = (*score)->instruments;
  const int16_t count = ancien != nullptr ? (*score)->instrumentCount : 0;
  int16_t n = -1;
  InstrumentRecord* aLiberer = nullptr;
  if (ancien == nullptr) {
    auto* slots = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)) * kBlocInstruments, FourCC("T152")));
    if (slots != nullptr) {
      for (int16_t i = 0; i < kBlocInstruments; ++i) {
        slots[i].indexSlot = i;
        InitInstrument(&slots[i]);
        // InitInstrument has just put the slot in service; clearing the flag makes it free again.
        slots[i].enService = 0;
      }
      (*score)->instruments = slots;
      (*score)->instrumentCount = kBlocInstruments;
      n = 0;
    }
  } else {
    for (int16_t i = 0; i < count && n < 0; ++i)
      if (!ancien[i].enService) n = i;
    // The instrument count is an int16_t. The largest count that may still grow is 32751, which
    // becomes exactly 32767.
    if (n < 0 && count <= INT16_MAX - kBlocInstruments) {
      const int32_t total = count + kBlocInstruments;
      auto* slots = reinterpret_cast<InstrumentRecord*>(
          IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)) * total, FourCC("T153")));
      if (slots != nullptr) {
        // This is a byte copy, so handles and pointers held by the records pass to the new block.
        // That is why the old block is later disposed alone, without freeing what its records
        // refer to.
        std::memcpy(slots, ancien, sizeof(InstrumentRecord) * static_cast<size_t>(count));
        // The staves of other scores are not bound here; the played score's are rebound below,
        // and the staves still pointing into the old block are moved before it is freed.
        for (int16_t i = 0; i < NbPortees(score); ++i) {
          PorteeHandle staff = (*score)->staves[i];
          if (staff == nullptr) continue;
          InstrumentRecord* lie = (*staff)->instrument;
          // The offset in the old block is carried over: a staff bound to old slot 3 now points at
          // new slot 3. Pointers outside the old block, null included, are left alone.
          if (lie >= ancien && lie < ancien + count) (*staff)->instrument = slots + (lie - ancien);
        }
        (*score)->instruments = slots;
        (*score)->instrumentCount = static_cast<int16_t>(total);
        // The first added slot is the one used. The other 15 stay free because the new block was
        // allocated cleared.
        n = count;
        aLiberer = ancien;
      }
    }
  }
  if (n >= 0) {
    InstrumentRecord* r = &(*score)->instruments[n];
    // A reused slot still holds the deleted instrument's data, name included, so it is wiped
    // before the defaults go in.
    std::memset(r, 0, sizeof(*r));
    r->indexSlot = n;
    InitInstrument(r);
    // This runs after the slot is complete, because rebinding reads the records to choose each
    // staff's output.
    RelieParties(score);
  }
  // Freed only once the played staves are bound into the new block.
  IxelDisposePtr(reinterpret_cast<Ptr>(aLiberer));
  FinBlocageMaj(score);
  return n;
}

// The slot must be in service, which AllocInstrumentSlot ensures for a new one; otherwise an error
// is raised and no name is written.
void SetNomInstrument(PartitionHandle score, int16_t n, const char* name) {
  InstrumentRecord* r = SlotUtilise(score, n);
  if (r == nullptr) {
    EngineBigBadError(kUnite, 18);
    return;
  }
  // At most 79 bytes are kept. The name is passed as an argument and not as the format, so a
  // percent sign in it is plain text.
  std::snprintf(r->nom, sizeof(r->nom), "%.79s", name != nullptr ? name : "");
}

const char* GetNomInstrumentBrut(PartitionHandle score, int16_t n) {
  // The result lives in one buffer shared by all calls, so a second call overwrites the first
  // name. A caller comparing two names must copy one of them.
  InstrumentRecord* r = SlotUtilise(score, n);
  std::snprintf(gListe.nom, sizeof(gListe.nom), "%s", r != nullptr ? r->nom : "<unknown>");
  return gListe.nom;
}

const char* GetNomInstrument(PartitionHandle score, int16_t n) { return GetNomInstrumentBrut(score, n); }

// Free slots are passed over, so a deleted instrument's leftover name cannot match. The skip index
// leaves out one slot, usually the one being named; -1 leaves out none.
int16_t FindInstrumentByName(PartitionHandle score, const char* name, int16_t skip) {
  if (score == nullptr || name == nullptr) return -1;
  for (int16_t i = 0; i < (*score)->instrumentCount && (*score)->instruments != nullptr; ++i)
    if (i != skip && (*score)->instruments[i].enService && StrEqualNoCaseASCII((*score)->instruments[i].nom, name))
      return i;
  return -1;
}

int16_t CreeInstrumentNumero(PartitionHandle score, int32_t number, const char* name, OSType source) {
  const int16_t n = AllocInstrumentSlot(score);
  if (n < 0) return -1;
  InstrumentRecord& r = (*score)->instruments[n];
  r.numero = number;
  // Numbers from 20000 up are percussion, so 20035 gets the drum flag and channel 9 whatever the
  // drum channel setting says.
  if (number > 19999) {
    r.batterie = 1;
    r.canal = 9;
  }
  // A zero source keeps the device InitInstrument chose. The source is settled before the program
  // is computed, since the program depends on the device.
  if (source != 0) r.source = source;
  CalculeProgrammeMidi(&r);
  SetNomInstrument(score, n, name);
  return n;
}

int16_t ChercheInstrumentNumero(PartitionHandle score, int32_t number) {
  if (score == nullptr || (*score)->instruments == nullptr) return -1;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i)
    if ((*score)->instruments[i].enService && (*score)->instruments[i].numero == number) return i;
  return -1;
}

// Finds the lowest slot in service other than n, or -1 when n is the last one. DeleteInstrument
// uses it as the replacement for references to n.
int16_t PremierAutreInstrument(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->instruments == nullptr) return -1;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i)
    if (i != n && (*score)->instruments[i].enService) return i;
  return -1;
}

void RenumeroteInstrumentMotifs(PartitionHandle score, int16_t n) {
  RemplaceInstrumentMotifs(score, n, PremierAutreInstrument(score, n));
}

int16_t CompteInstrumentsUtilises(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return 0;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) n += (*score)->instruments[i].enService ? 1 : 0;
  return n;
}

// Gives the staff a new instrument of its own. The result is a success flag, 1 or 0, and not the
// slot index, which is stored in the staff.
int16_t NouvelInstrument(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const int16_t n = AllocInstrumentSlot(score);
  if (n < 0) return 0;
  (*staff)->instrumentIndex = n;
  const char* nomPortee = GetNomPortee(staff);
  char nom[80];
  // If an instrument in service already has the staff's name, the slot number counted from one is
  // used instead, so slot 4 becomes "Instr 5".
  std::snprintf(nom, sizeof(nom), "%.79s", nomPortee != nullptr ? nomPortee : "");
  // The new slot (still without a name) counts too: an unnamed staff gets "Instr n".
  if (FindInstrumentByName(score, nom, -1) >= 0) std::snprintf(nom, sizeof(nom), "Instr %d", n + 1);
  SetNomInstrument(score, n, nom);
  DebutBlocageMaj(score);
  // The record is reached through the score again, because the allocation above may have replaced
  // the array.
  ChoisitCanalMidi(score, static_cast<int16_t>((*staff)->kind), 0, &(*score)->instruments[n]);
  FinBlocageMaj(score);
  return 1;
}

// Kind 2 makes a drum instrument and kind 0 a melodic one with a channel of its own where
// possible. For any other kind the record is left as it is.
void ChoisitCanalMidi(PartitionHandle score, int16_t kind, int16_t, InstrumentRecord* r) {
  if (score == nullptr || r == nullptr) return;
  if (kind == 2) {
    r->numero = 20035;
    r->batterie = 1;
    r->noteBatterie = 35;
    r->canal = CanalBatterie();
  } else if (kind == 0) {
    r->numero = 0;
    bool pris[16] = {};
    for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
      const InstrumentRecord& o = (*score)->instruments[i];
      // The record being set up is excluded, or its current channel would count as taken by
      // another instrument.
      if (&o != r && o.enService && o.canal >= 0 && o.canal < 16) pris[o.canal] = true;
    }
    // Channel 0 is the fallback, as the search starts at 1. With the others on 0, 1, 2 and 4 the
    // result is 3; with 1 to 15 all taken it stays 0 and the channel is shared.
    r->canal = 0;
    for (int16_t c = 1; c < 16; ++c) {
      if (!pris[c]) {
        r->canal = c;
        break;
      }
    }
  }
}

// Looks for a channel no instrument in service uses on the given port, or on any port when port is
// -1. A null score has no channels in use.
int16_t CanalMidiLibre(PartitionHandle score, int32_t port, int16_t start, bool drumAllowed) {
  bool pris[16] = {};
  for (int16_t i = 0; score != nullptr && (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& o = (*score)->instruments[i];
    if (!o.enService || o.canal < 0 || o.canal > 15) continue;
    if (port == -1 || MidiPortFromTag(o.source, o.port) == port) pris[o.canal] = true;
  }
  const int16_t pref = ReglagesGeneraux().CanalMIDIBatterie;
  // The setting counts from 1. Marking the drum channel as taken keeps melodic parts off it unless
  // the caller allows it.
  if (!drumAllowed && pref > 0 && pref <= 16) pris[pref - 1] = true;
  if (start < 0) start = 0;
  if (start > 15) start = 15;
  for (int16_t k = 1; k <= 16; ++k) {
    // The search begins just after start, wraps round and tries start itself last. From 14 the
    // order is 15, 0, 1 and so on up to 14.
    const int16_t c = static_cast<int16_t>((start + k) % 16);
    if (!pris[c]) return c;
  }
  // All 16 channels are taken, so channel 0 is shared.
  return 0;
}

bool ChoisitSortiePortee(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr) return false;
  PorteeRecord* bloc = *staff;
  // The old binding is dropped first, so a staff that fails the checks below is left without an
  // instrument instead of a stale pointer.
  bloc->instrument = nullptr;
  const ServicesLecture& lecture = GetServicesLecture();
  // A staff of kind 4 gets the silent output and needs no instrument, so its index is not checked.
  // Without a hook this counts as success.
  if (bloc->kind == 4)
    return lecture.installeSortieSilence != nullptr ? lecture.installeSortieSilence(bloc) : true;
  const int16_t n = bloc->instrumentIndex;
  if (n < 0 || (*score)->instruments == nullptr || n >= (*score)->instrumentCount) {
    EngineBigBadError(kUnite, 16);
    return false;
  }
  InstrumentRecord* r = &(*score)->instruments[n];
  if (!r->enService) {
    EngineBigBadError(kUnite, 17);
    return false;
  }
  return ConnecteInstrumentSortie(r, staff);
}

// Binds the staff, then hands it to the synthesizer or MIDI output according to the instrument's
// source.
bool ConnecteInstrumentSortie(InstrumentRecord* r, PorteeHandle staff) {
  if (r == nullptr || staff == nullptr) return false;
  PorteeRecord* bloc = *staff;
  // The pointer and the use count are set before the output hook runs, so the hook sees a staff
  // already bound.
  bloc->instrument = r;
  ++r->nbUtilisations;
  const ServicesLecture& lecture = GetServicesLecture();
  // These three sources are recognised by their code and go to the synthesizer before any MIDI
  // port is looked up.
  if (r->source == FourCC("exmo") || r->source == FourCC("vors") || r->source == FourCC("obsn"))
    return lecture.installeSortieSynthe != nullptr ? lecture.installeSortieSynthe(*staff) : false;
  if (MidiPortFromTag(r->source, r->port) >= 0)
    return lecture.installeSortieMidi != nullptr ? lecture.installeSortieMidi(*staff) : false;
  // The source is neither a synthesizer nor a known MIDI port, so the binding and the count made
  // above are undone.
  EngineBigBadError(kUnite, 3);
  --r->nbUtilisations;
  (*staff)->instrument = nullptr;
  return false;
}

void LibereSortiePortee(PartitionHandle, PorteeHandle staff) {
  if (staff == nullptr) return;
  PorteeRecord* bloc = *staff;
  auto release = reinterpret_cast<ReleaseSortie>(bloc->sortieSon.ops[4]);
  InstrumentRecord* r = bloc->instrument;
  // Without a release operation or a bound instrument there is nothing to give back. The zero test
  // keeps the count from being lowered below zero.
  if (release == nullptr || r == nullptr || r->nbUtilisations == 0) return;
  // The output is released when the last user leaves. With two staves on one instrument, the first
  // call lowers the count to 1 and the second runs the release.
  if (--r->nbUtilisations == 0) {
    release(staff, *staff);
    (*staff)->instrument = nullptr;
  }
}

// Tells whether every instrument in service has a use count of zero. It also repairs the counts:
// from the first one found in use, that slot and all later ones are set to zero, so a second call
// returns true.
bool VerifieInstrumentsLiberes(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return true;
  bool libres = true;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    InstrumentRecord& r = (*score)->instruments[i];
    if (r.enService && r.nbUtilisations != 0) libres = false;
    if (!libres) r.nbUtilisations = 0;
  }
  return libres;
}

// Looks for an instrument in service that has the same settings as a. Name, source, port and
// channel are not compared, so a match may differ in those.
int16_t ChercheInstrumentEgal(PartitionHandle score, const InstrumentRecord* a, int16_t skip) {
  if (score == nullptr || a == nullptr || (*score)->instruments == nullptr) return -1;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& b = (*score)->instruments[i];
    if (i == skip || !b.enService) continue;
    if (a->IsCustomInstrument != b.IsCustomInstrument || a->batterie != b.batterie || a->numero != b.numero ||
        a->transposition != b.transposition || a->VelocityOffset != b.VelocityOffset ||
        a->VelocityDepth != b.VelocityDepth)
      continue;
    // A value matters only when its flag is set on both sides. Two instruments with IsVolume off
    // match even with volumes of 100 and 80; the settings below follow the same rule.
    if (a->IsVolume != b.IsVolume || (a->IsVolume && a->Volume != b.Volume)) continue;
    if (a->IsPanning != b.IsPanning || (a->IsPanning && a->Panning != b.Panning)) continue;
    if (a->IsReverberation != b.IsReverberation || (a->IsReverberation && a->Reverberation != b.Reverberation))
      continue;
    if (a->IsChorus != b.IsChorus || (a->IsChorus && a->Chorus != b.Chorus)) continue;
    if (a->IsCustomVibrato != b.IsCustomVibrato ||
        (a->IsCustomVibrato && (a->VibratoDelay != b.VibratoDelay || a->VibratoRaiseDuration != b.VibratoRaiseDuration ||
                                a->VibratoPeriod != b.VibratoPeriod || a->VibratoDepth != b.VibratoDepth)))
      continue;
    if (a->IsCustomTremolo != b.IsCustomTremolo ||
        (a->IsCustomTremolo && (a->TremoloDelay != b.TremoloDelay || a->TremoloRaiseDuration != b.TremoloRaiseDuration ||
                                a->TremoloPeriod != b.TremoloPeriod || a->TremoloDepth != b.TremoloDepth)))
      continue;
    // The effect settings are compared byte by byte, so a single differing byte anywhere in
    // ParamFx makes the instruments different.
    if (a->IsCustomFXProcessor != b.IsCustomFXProcessor ||
        (a->IsCustomFXProcessor && std::memcmp(&a->FXProcessor, &b.FXProcessor, sizeof(ParamFx)) != 0))
      continue;
    return i;
  }
  return -1;
}

// Looks for any reference to slot n: the metronome, staves, their rules, accompaniments and
// patterns. PurgeInstruments deletes on a false result, so a new kind of reference to an
// instrument has to be added here.
bool EstInstrumentUtilise(PartitionHandle score, int16_t n) {
  if (score == nullptr) return false;
  if (EstInstrumentMetronome(score, n)) return true;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    if ((*staff)->instrumentIndex == n) return true;
    if (gRappels.compteLois != nullptr && gRappels.compteLois(staff, n, false) > 0) return true;
  }
  int16_t count = 0;
  const AccompagnementRecord* acc = Accompagnements(score, &count);
  for (int16_t i = 0; i < count; ++i)
    if (acc[i].instrument == n) return true;
  return InstrumentDansMotifs(score, n);
}

// Counts fewer things than EstInstrumentUtilise looks at: staves must be shown and have origin 0,
// and patterns are left out. A total of zero therefore does not mean the instrument can be
// deleted.
int32_t CompteUtilisationsInstrument(PartitionHandle score, int16_t n) {
  if (score == nullptr) return 0;
  int32_t total = EstInstrumentMetronome(score, n) ? 1 : 0;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    if ((*staff)->instrumentIndex == n && (*staff)->origin == 0 && (*staff)->shown) ++total;
    if (gRappels.compteLois != nullptr) total += gRappels.compteLois(staff, n, true);
  }
  int16_t count = 0;
  const AccompagnementRecord* acc = Accompagnements(score, &count);
  for (int16_t i = 0; i < count; ++i)
    if (acc[i].instrument == n) ++total;
  return total;
}

// Moves each reference from n to another instrument, then frees what the record owns. The slot
// itself remains, so the indexes of the other instruments do not change.
void DeleteInstrument(PartitionHandle score, int16_t n) {
  if (score == nullptr) return;
  if (n < 0 || (*score)->instruments == nullptr || n >= (*score)->instrumentCount) {
    IxelCollapse("%s", "DeleteInstrument:Mauvais index d'instrument");
    return;
  }
  InstrumentRecord* r = &(*score)->instruments[n];
  if (!r->enService) {
    IxelCollapse("%s", "DeleteInstrument:Instrument non alloue");
    return;
  }
  std::snprintf(r->nom, sizeof(r->nom), "DELETE");
  // When n is the last instrument in service the replacement is -1, and the staves and
  // accompaniments that used n end up with none.
  const int16_t remplace = PremierAutreInstrument(score, n);
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    if ((*staff)->instrumentIndex == n) (*staff)->instrumentIndex = remplace;
    if (gRappels.remplaceLois != nullptr) gRappels.remplaceLois(staff, n, remplace);
  }
  int16_t count = 0;
  AccompagnementRecord* acc = Accompagnements(score, &count);
  for (int16_t i = 0; i < count; ++i)
    if (acc[i].instrument == n) acc[i].instrument = remplace;
  // The replacement is worked out again inside and comes to the same slot, since n is excluded and
  // the others are still in service.
  RenumeroteInstrumentMotifs(score, n);
  RemplaceInstrumentMetronome(score, n);
  // The record is fetched again in case the calls above moved the array.
  r = &(*score)->instruments[n];
  r->son = IxelDisposeHandle(r->son);
  LibereEchantillonsInstrument(r);
  // The flag is cleared last, so the slot cannot be handed out again while its data is still being
  // released.
  r->enService = 0;
}

// Deletes the instruments nothing uses and returns how many went. If text is given, it receives
// their names as "(Piano, Harp.)" and must have room for 203 bytes.
int16_t PurgeInstruments(PartitionHandle score, char* text) {
  if (score == nullptr) return 0;
  ++gListe.nbNettoyages;
  constexpr size_t kTexteMax = 200;
  if (text != nullptr) std::snprintf(text, kTexteMax, "(");
  int16_t supprimes = 0;
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    // The number in service is taken again on each turn, so the purge stops in time to leave one
    // instrument even when none is used.
    if (CompteInstrumentsUtilises(score) <= 1) break;
    if (!(*score)->instruments[i].enService || EstInstrumentUtilise(score, i)) continue;
    if (text != nullptr) {
      // The name is read before DeleteInstrument overwrites it with "DELETE".
      const char* nom = (*score)->instruments[i].nom;
      const size_t longueur = std::strlen(text);
      // The 2 stands for the comma and space. With 150 characters written, a 48-character name
      // makes 200 and is left out of the text, though the instrument is still deleted and counted.
      const size_t ajout = std::strlen(nom) + (supprimes > 0 ? 2 : 0);
      if (longueur + ajout < kTexteMax)
        std::snprintf(text + longueur, kTexteMax - longueur, "%s%s", supprimes > 0 ? ", " : "", nom);
    }
    DeleteInstrument(score, i);
    ++supprimes;
  }
  if (text != nullptr) {
    const size_t longueur = std::strlen(text);
    // The names stop at 199 characters, so the three bytes beyond kTexteMax are there for the
    // closing ".)" and its terminator. With no deletion the text is "(.)".
    std::snprintf(text + longueur, kTexteMax + 3 - longueur, ".)");
  }
  return supprimes;
}

void RemoveUnusedInstruments(PartitionHandle score) { PurgeInstruments(score, nullptr); }
int32_t GetNbNettoyagesInstruments() { return gListe.nbNettoyages; }

void CompteMetronome() { ++gListe.nbMetronome; }
int32_t GetNbPreparationsMetronome() { return gListe.nbMetronome; }

namespace {
// A message with its first "%d" replaced by the number (the text is never a format).
std::string MessageNombre(int16_t message, int32_t n) {
  std::string t = GetChaineMessage(message);
  const size_t at = t.find("%d");
  if (at != std::string::npos) t.replace(at, 2, std::to_string(n));
  return t;
}
}  // namespace

// Gives melodic instruments on the same port separate channels while there are enough, and returns
// how many were moved. Channels are tracked for 12 ports, each with 16.
int16_t ReattribueCanauxMidi(DocumentPartition* doc, bool quiet) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  const int16_t pref = ReglagesGeneraux().CanalMIDIBatterie;
  bool pris[12][16] = {};
  auto marqueBatterie = [&](int32_t port) {
    if (pref > 0 && pref <= 16) pris[port][pref - 1] = true;
  };
  for (int32_t p = 0; p < 12; ++p) marqueBatterie(p);
  int16_t changes = 0;
  DebutBlocageMaj(score);
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    InstrumentRecord& r = (*score)->instruments[i];
    if (!r.enService) continue;
    // Drum instruments share the drum channel, so they neither take a place in the table nor count
    // as changes.
    if (r.batterie) {
      r.canal = CanalBatterie();
      continue;
    }
    int32_t port = MidiPortFromTag(r.source, r.port);
    // Instruments without a port in the table are grouped with port 0, which also keeps the index
    // in range.
    if (port < 0 || port > 11) port = 0;
    // The first instrument to claim a channel keeps it and later ones move to the lowest free one.
    // On one port, channels 3, 3, 0 become 3, 0, 1, which makes two changes.
    if (r.canal >= 0 && r.canal < 16 && !pris[port][r.canal]) {
      pris[port][r.canal] = true;
      continue;
    }
    int16_t c = 0;
    while (c < 16 && pris[port][c]) ++c;
    // The port is full, so its table starts over with only the drum channel marked and channels
    // are shared from here on.
    if (c == 16) {
      for (bool& b : pris[port]) b = false;
      marqueBatterie(port);
      c = 0;
    }
    r.canal = c;
    pris[port][c] = true;
    ++changes;
  }
  FinBlocageMaj(score);
  if (!quiet) {
    if (changes > 0) Avertissement(nullptr, 1, MessageNombre(439, changes).c_str());
    else Avertissement(nullptr, 1, GetChaineMessage(440));
  }
  // A quiet pass (the MIDI export's) that moved nothing leaves the document unchanged.
  if (!quiet || changes > 0) EngineActiveDocument(doc, nullptr);
  return changes;
}

namespace {

// Moves instruments to an available device. Mode 2 puts them all on the device from the settings;
// the other modes replace only a source that ValideSortieSon changes. Returns the number changed,
// or -1 if the user refuses.
int16_t AdapteInstruments(DocumentPartition* doc, bool doNotAsk, int32_t mode) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  bool accepte = false;
  int16_t changes = 0;
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    InstrumentRecord* r = &(*score)->instruments[i];
    if (!r->enService) continue;
    OSType device = static_cast<OSType>(ReglagesGeneraux().organeAdaptationTessaroV2);
    if (mode != 2) {
      device = r->source;
      int32_t port = 0;
      ValideSortieSon(&device, &port);
      // The device came back unchanged, so the instrument keeps it.
      if (device == r->source) continue;
      // The question is asked once, at the first instrument that needs a change. Nothing has been
      // modified yet at that point, so a refusal leaves the score as it was.
      if (mode == 0 && !doNotAsk && !accepte) {
        if (!ConfirmeMessage(174)) return -1;
        accepte = true;
      }
    }
    // In mode 2 the instrument may already be on the chosen device, and then it is not counted.
    if (r->source != device) ++changes;
    r->source = device;
    // The program depends on the device, so it is computed again after the source changes. A
    // custom instrument keeps the program it was given.
    if (!r->IsCustomInstrument && MidiPortFromTag(r->source, r->port) >= 0) CalculeProgrammeMidi(r);
    // New instruments will start on the same device; with several adapted, the last one decides.
    SetSortieParDefaut(device);
  }
  const ServicesLecture& lecture = GetServicesLecture();
  // Generated and metronome staves are removed once instruments have been adapted, but not from a
  // score that is being played, whose staves are in use.
  if (lecture.partitionJouee == nullptr || lecture.partitionJouee() != score) {
    if (gRappels.supprimePorteesGenerees != nullptr) gRappels.supprimePorteesGenerees(score);
    SupprimePorteesMetronome(score);
  }
  return changes;
}

}  // namespace

int16_t AppliqueInstruments(DocumentPartition* doc, bool doNotAsk) {
  return AdapteInstruments(doc, doNotAsk, ReglagesGeneraux().ModeAdaptationInstrument);
}

// Mode 1 with no question: only instruments whose device does not validate are moved, whatever the
// adaptation setting says.
int16_t AdapteInstrumentsAbsents(DocumentPartition* doc) { return AdapteInstruments(doc, true, 1); }

bool ConfirmeSuppressionInstrument(PartitionHandle score, int16_t n) {
  // An unused instrument needs no confirmation; the question appears only when something still
  // refers to it.
  return !EstInstrumentUtilise(score, n) || ConfirmeMessage(114);
}

namespace {

// Playable ranges: the 128 programs, then alternative ranges (120 to 128) that the next links
// lead to: low pitch, high pitch, next row (-1 none).
struct RangeeAmbitus {
  int8_t bas, haut;
  int16_t suivante;
};
// Rows 0 to 119 are reached by program number and the later ones by their row number in a link, so
// inserting or moving a row breaks both. Each chain must end in -1, or the walk in
// GetAmbitusInstrument might not stop.
constexpr RangeeAmbitus kAmbitus[129] = {
    // 0-7 pianos
    {21, 108, -1}, {21, 108, -1}, {21, 108, -1}, {21, 108, -1}, {28, 103, -1}, {28, 103, -1}, {29, 89, -1}, {36, 96, -1},
    // 8-15 chromatic percussion
    {60, 108, -1}, {79, 108, -1}, {60, 96, -1}, {53, 89, -1}, {45, 96, -1}, {65, 108, -1}, {60, 77, -1}, {48, 84, -1},
    // 16-23 organs, accordions, harmonica
    {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {24, 108, -1}, {36, 96, -1}, {41, 89, -1}, {60, 84, -1}, {41, 89, -1},
    // 24-31 guitars
    {40, 83, -1}, {40, 83, -1}, {40, 86, -1}, {40, 86, -1}, {40, 83, -1}, {40, 86, -1}, {40, 86, -1}, {52, 88, -1},
    // 32-39 basses
    {28, 55, -1}, {28, 60, -1}, {28, 60, -1}, {28, 60, -1}, {28, 60, -1}, {28, 60, -1}, {24, 60, -1}, {24, 60, -1},
    // 40-47 strings, harp, timpani
    {55, 105, -1}, {48, 88, -1}, {36, 76, -1}, {28, 60, -1}, {28, 96, -1}, {28, 96, -1}, {23, 103, -1}, {40, 57, -1},
    // 48-55 ensembles, choirs (52 to 54 lead to the voice ranges)
    {28, 96, -1}, {28, 96, -1}, {36, 96, -1}, {36, 96, -1}, {48, 76, 124}, {48, 76, 124}, {48, 84, 124}, {48, 72, -1},
    // 56-63 brass (58, the tuba, leads to its low range)
    {54, 82, -1}, {40, 72, -1}, {28, 58, 123}, {54, 82, -1}, {34, 77, -1}, {36, 84, -1}, {36, 84, -1}, {36, 84, -1},
    // 64-71 reeds (67 and 71 lead to their wide ranges)
    {56, 88, -1}, {49, 81, -1}, {44, 76, -1}, {36, 69, 122}, {58, 91, -1}, {52, 81, -1}, {34, 72, -1}, {50, 91, 121},
    // 72-79 pipes (73, the flute, leads to its wide range)
    {74, 108, -1}, {60, 96, 120}, {60, 96, -1}, {60, 96, -1}, {60, 96, -1}, {55, 84, -1}, {60, 96, -1}, {60, 84, -1},
    // 80-103 synthesizer leads, pads and effects
    {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1},
    {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1},
    {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1}, {36, 96, -1},
    // 104-111 ethnic
    {48, 77, -1}, {48, 84, -1}, {50, 79, -1}, {55, 90, -1}, {48, 79, -1}, {55, 77, -1}, {55, 96, -1}, {48, 72, -1},
    // 112-119 percussive
    {72, 96, -1}, {60, 72, -1}, {52, 76, -1}, {36, 96, -1}, {36, 60, -1}, {36, 60, -1}, {36, 60, -1}, {36, 96, -1},
    // 120-123 wide ranges of the flute, clarinet, baritone saxophone and tuba
    {59, 98, -1}, {50, 94, -1}, {33, 69, -1}, {26, 65, -1},
    // 124-128 voices, from one to the next
    {53, 77, 125}, {45, 69, 126}, {57, 84, 127}, {60, 88, 128}, {36, 64, -1},
};

// Counts the staff's events that fall outside the range once transposed. A pitch of 60 with a
// shift of -12 is tested as 48, which is below a range starting at 55.
int32_t NotesHors(PorteeHandle staff, const RangeeAmbitus& r, int16_t shift) {
  const auto* e = (*staff)->events != nullptr ? reinterpret_cast<const EvenementRecord*>(*(*staff)->events) : nullptr;
  int32_t hors = 0;
  for (int32_t k = 0; e != nullptr && k < (*staff)->eventCount; ++k) {
    // Events with a negative pitch are not counted as notes.
    if (e[k].pitch < 0) continue;
    const int32_t p = e[k].pitch + shift;
    if (p < r.bas || p > r.haut) ++hors;
  }
  return hors;
}

}  // namespace

// Gives the range that best fits the notes of the staff. On false, low and high are left
// untouched.
bool GetAmbitusInstrument(PorteeHandle staff, int16_t* low, int16_t* high) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int16_t n = (*staff)->instrumentIndex;
  if (n < 0 || n >= (*score)->instrumentCount || (*score)->instruments == nullptr) return false;
  const InstrumentRecord& r = (*score)->instruments[n];
  int32_t programme = r.programme;
  // A custom instrument has its program stored; for the others it is worked out from the device
  // and the instrument number.
  if (!r.IsCustomInstrument) programme = CalculeProgrammeMidiNumero(MidiPortFromTag(r.source, r.port), r.numero).programme;
  // Rows from 120 up hold alternative ranges, so a program above 119 has no range of its own here.
  if (programme < 0 || programme > 119) return false;
  int32_t rangee = programme, choisie = programme;
  int32_t moins = NotesHors(staff, kAmbitus[rangee], r.transposition);
  int32_t hors = moins;
  // Linked rows are tried while some note is still outside. A flute part going down to 59 misses
  // 60 to 96 by one note, then fits row 120, so 59 to 98 is returned.
  while (hors > 0 && kAmbitus[rangee].suivante >= 0) {
    rangee = kAmbitus[rangee].suivante;
    hors = NotesHors(staff, kAmbitus[rangee], r.transposition);
    // Only a strictly better row is taken, so a tie keeps the earlier one: a clarinet part whose
    // one stray note is 40 misses both rows and keeps 50 to 91.
    if (hors < moins) {
      moins = hors;
      choisie = rangee;
    }
  }
  // Either pointer may be null when the caller needs just one end of the range.
  if (low != nullptr) *low = kAmbitus[choisie].bas;
  if (high != nullptr) *high = kAmbitus[choisie].haut;
  return true;
}

// Without a usable document or index the answer is 64, the centre value InitInstrument also sets.
// The slot is not required to be in service.
int16_t GetPanoramiqueInstrument(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || doc->currentScore == nullptr || n < 0) return 64;
  PartitionHandle score = doc->currentScore;
  if (n >= (*score)->instrumentCount || (*score)->instruments == nullptr) return 64;
  return (*score)->instruments[n].Panning;
}
