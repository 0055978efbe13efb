// Events with their object slots, rhythm patterns and bar actions in the native score file.
#include <cmath>
#include <cstring>

#include "engine/files/ChainesFichier.h"
#include "engine/chords/Chords.h"
#include "engine/chords/DefinitionsAccords.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Ornements.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

using namespace enregistrements;
namespace ce = champs_evenement;

namespace {

constexpr int32_t kVersionFlottants = 39216;  // pressure time and delay as float bits; 16 grace notes
constexpr int32_t kVersionEtendue = 38448;    // tuplet tension, dot offsets, slot tags, 8-byte grace notes
constexpr int32_t kOctetsSymboleMin = 8;      // smallest event of any version
// Size of a slot's grace-note array in memory. Files before 39216 hold 10 entries, so the last six
// read from them stay zero, and writing such a version drops them.
constexpr int kAppogiatures = 16;

// Fields without a member of their own live in the event's rest bytes, at the offsets of
// champs_evenement. The reference form is for the readers and the const form for WriteSymbole.
uint8_t& Champ(EvenementRecord* e, int o) { return e->rest[o]; }
uint8_t Champ(const EvenementRecord* e, int o) { return e->rest[o]; }

// Truncates toward zero; the negated test also sends NaN to 0. The range goes up to 65535 so that
// the mark for a playedLength of -1 survives: 65535.0 becomes the short -1, which ReadSymbole
// takes as unsigned 65535 and turns back into -1.
int16_t EnCourt(float f) {
  if (!(f > -32769.0f && f < 65536.0f)) return 0;
  return static_cast<int16_t>(static_cast<int32_t>(f));
}

// Brings a value of an older file to the present scale, computed in 32 bits and then held to the
// short range: 100 gives 400, 8192 gives 32767 instead of wrapping to -32768.
int16_t Fois4(int16_t v) {
  int32_t r = v * 4;
  return static_cast<int16_t>(r > 32767 ? 32767 : (r < -32768 ? -32768 : r));
}

// Big-endian fields of an event read or written as one block.
uint32_t Lu32(const uint8_t* b) {
  // The bytes are widened to unsigned before the shift, as a byte of 0x80 or more shifted by 24 as
  // an int would reach the sign bit.
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
void Pose32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v >> 24);
  b[1] = static_cast<uint8_t>(v >> 16);
  b[2] = static_cast<uint8_t>(v >> 8);
  b[3] = static_cast<uint8_t>(v);
}
float LuFloat(const uint8_t* b) {
  const uint32_t u = Lu32(b);
  float f;
  // The bits are copied, not converted, and memcpy does it without breaking the aliasing rules.
  std::memcpy(&f, &u, sizeof f);
  return f;
}
void PoseFloat(uint8_t* b, float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  Pose32(b, u);
}

// From kVersionFlottants on, an event is 37 bytes up to its slot flag, then the slot's
// parameters when it has one, then 4 bytes.
constexpr int32_t kOctetsTete = 37;
// The tail holds the volume, the two dot offsets and a byte of two flag bits. It comes after the
// slot's parameters, whose length varies, so it cannot be read together with the head.
constexpr int32_t kOctetsQueue = 4;

// ---- Beam values of a slot, kept in the reserved bytes after the beam link ----
void GetValeursPoutre(const ObjetPortee* o, int16_t v[4]) { std::memcpy(v, o->reserveLigature, 8); }
// The four values stay in memory order here; the stream's byte order is applied when
// WriteParamEffet and ReadParamEffet pass them through WriteShort and ReadShort.
void SetValeursPoutre(ObjetPortee* o, const int16_t v[4]) { std::memcpy(o->reserveLigature, v, 8); }

// Files before 1904 do not store the beam values. ReadParamEffet adds up these amounts over the
// slot's marks for the first one: marks 77 and 80 give 25 + 120 = 145. Other marks count for
// nothing.
int16_t ValeurMarquePoutre(int16_t kind) {
  switch (kind) {
    case 77: case 1353: return 25;
    case 78: case 1354: return -20;
    case 79: case 1355: return -80;
    case 80: case 1351: return 120;
    case 81: case 1350: return 180;
    case 82: case 1357: return -175;
    default: return 0;
  }
}

// The count comes from the handle's size, so a slot without a handle has none. It is capped
// because the file stores it as a short.
int32_t NbMarques(const ObjetPortee* o) {
  if (o->marques == nullptr) return 0;
  int32_t n = IxelGetHandleSize(o->marques) / static_cast<int32_t>(sizeof(MarqueRecord));
  return n > 32767 ? 32767 : n;
}

// Before 2128 a link id is a short that is unique within its staff; the staff's index goes into
// the high word to make it unique in the score. Id 5 on staff 2 becomes 2 * 65536 + 5 = 131077.
// Zero and negative ids pass unchanged, as do the ids of events read without a staff.
int32_t LitIdLien(PorteeHandle staff, int32_t r) {
  if (r >= 2128) return ReadLong();
  int32_t id = ReadShort();
  if (id > 0 && staff != nullptr) id += (*staff)->index * 65536;
  return id;
}

// Start of event `index` of a staff being read, from the events before it; consecutive
// calls on one staff add one event each.
// The last staff DebutSymboleLu was asked about, how far it counted and the time there.
struct EtatDebutLu {
  PorteeHandle dernier = nullptr;
  int32_t indexDernier = 0;
  int64_t temps = 0;
};
// Shared by successive DebutSymboleLu calls, so that reading a staff of n events costs n additions
// and not a sum from the first event at each call.
EtatDebutLu gDebutLu;
void ResetDebutLu() { gDebutLu = EtatDebutLu{}; }
[[maybe_unused]] const bool kDebutLuReset = RegisterStateReset(StateLayer::kEngine, ResetDebutLu);

// The events before index must already be stored in the staff's handle, since their durations are
// summed from there. Another staff, or an index lower than the last one, restarts the sum from 0.
// After a call for event 10, a call for event 12 adds just events 10 and 11. An index outside the
// handle is brought to its nearest end.
int32_t DebutSymboleLu(PorteeHandle staff, int32_t index) {
  PorteeHandle& dernier = gDebutLu.dernier;
  int32_t& indexDernier = gDebutLu.indexDernier;
  int64_t& temps = gDebutLu.temps;
  // The reader sizes the event handle before reading into it: its size bounds the events.
  Handle h = (*staff)->events;
  int32_t n = h != nullptr && *h != nullptr ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
  if (index > n) index = n;
  if (index < 0) index = 0;
  const EvenementRecord* ev = n > 0 ? reinterpret_cast<const EvenementRecord*>(*h) : nullptr;
  if (staff != dernier || index < indexDernier) {
    dernier = staff;
    indexDernier = 0;
    temps = 0;
  }
  // Event index itself is not counted, as the result is its start. Events for which EvtAvanceTemps
  // is false add nothing, so those after them start at the same time.
  for (; indexDernier < index; ++indexDernier)
    if (EvtAvanceTemps(ev[indexDernier])) temps += ev[indexDernier].duration;
  // The sum is kept in 64 bits and is held to the 32-bit range on return, while the stored total
  // stays exact for the next call.
  return temps > INT32_MAX ? INT32_MAX : (temps < INT32_MIN ? INT32_MIN : static_cast<int32_t>(temps));
}

void LitSymboleBloc(PorteeHandle staff, EvenementRecord* e, ObjetPortee* slot, bool pret);

// Reads one event and places its slot in the table.
bool LitSymboleDansTable(PorteeHandle staff, int32_t index, EvenementRecord* ev, Handle* table,
                         int16_t* count) {
  // Deliberately without values at first: the current layout fills it only when the event's flag
  // asks for it, while the older layouts start from InitObjetPortee.
  ObjetPortee slot;
  bool ok = true;
  if (GetReadVersion() >= kVersionFlottants) {
    // Most events have no slot: the slot's defaults are laid only for one that has.
    // Stays across resets: a constant, built once.
    static const EvenementRecord kVierge = [] {
      EvenementRecord e;
      InitSymbole(&e, 0, 0);
      e.objectSlot = -1;
      return e;
    }();
    *ev = kVierge;
    LitSymboleBloc(staff, ev, &slot, false);
    // Flags 0 and 2 leave objectSlot at -1 or -2 and the slot uninitialised. Leaving here keeps
    // LibereObjetData below from working on handles that were never set.
    if (ev->objectSlot < 0) return true;
  } else {
    InitObjetPortee(staff, &slot);
    ok = ReadSymbole(staff, index, ev, &slot);
  }
  // In files before 1872, a length of 400 on an event that carries mark 49 or 50 becomes 100. The
  // marks belong to the slot, so this has to wait until the slot is read. The version test comes
  // first, and these versions have had their slot initialised even when the event has none.
  if (GetReadVersion() < 1872 && ev->playedLength == 400.0f) {
    for (int32_t i = 0; i < NbMarques(&slot); ++i) {
      int16_t k = reinterpret_cast<const MarqueRecord*>(*slot.marques)[i].Type;
      if (k == 49 || k == 50) {
        ev->playedLength = 100.0f;
        break;
      }
    }
  }
  if (ev->objectSlot >= 0) {
    // The slot number set by the reader merely tells that there is a slot; the real index is given
    // here. When no place can be added, the event keeps the negative result and so has no slot.
    int16_t i = AjouteSlotObjetFin(table, count);
    ev->objectSlot = i;
    if (i >= 0) {
      // An entry marked free would make WriteParamEffet stop the program. The copy below hands the
      // slot's handles over to the table, so this path returns without releasing them. The table
      // is dereferenced after the addition, which may have created or enlarged it.
      slot.libre = 0;
      reinterpret_cast<ObjetPortee*>(**table)[i] = slot;
      return ok;
    }
  }
  // Reached when no table entry took the slot: what it holds would otherwise leak.
  LibereObjetData(&slot);
  return ok;
}

}  // namespace

// ---- Event ----

bool WriteSymbole(const EvenementRecord* e, const ObjetPortee* table, int32_t count) {
  // From 39216 on, the event goes out as a 37-byte head, the slot's parameters if any, and a
  // 4-byte tail; earlier versions are written field by field further down. A change of the field
  // order must be made in both paths and in both readers.
  int32_t v = GetWriteVersion();
  const ObjetPortee* porte = nullptr;
  // An index outside the table counts as no slot, and flag 0 is written for it.
  if (table != nullptr && e->objectSlot >= 0 && e->objectSlot < count) porte = &table[e->objectSlot];
  if (v >= kVersionFlottants) {
    // Straight into the stream's buffer when it has room.
    uint8_t tete[kOctetsTete];
    // The place returned belongs to the stream's buffer, so the head is filled completely before
    // WriteParamEffet writes anything more. Without a place, the local array is filled and sent in
    // one call.
    uint8_t* place = PrendPlaceFlux(kOctetsTete);
    uint8_t* b = place != nullptr ? place : tete;
    b[0] = static_cast<uint8_t>(e->pitch);
    b[1] = static_cast<uint8_t>(e->velocity);
    b[2] = static_cast<uint8_t>(GetCouleurEvenement(*e));
    b[3] = e->flags;
    b[4] = static_cast<uint8_t>(e->notation);
    Pose32(b + 5, static_cast<uint32_t>(e->duration));
    // The ratio byte holds the multiplier in its low half and the divider in its high half, and
    // the file gives them a byte each: 0x23 is written as 3, then 2.
    b[9] = static_cast<uint8_t>(e->ratio & 0x0F);
    b[10] = static_cast<uint8_t>(e->ratio >> 4);
    b[11] = static_cast<uint8_t>(Champ(e, ce::kTupletDrapeaux) & 0x3F);
    b[12] = Champ(e, ce::kTupletDecalageH);
    b[13] = Champ(e, ce::kTupletDecalageV);
    b[14] = static_cast<uint8_t>(e->ratio2);
    b[15] = Champ(e, ce::kTupletTension);
    b[16] = Champ(e, ce::kTupletValeurV);
    // A playedLength of -1 is stored as 65535, in the float form too, and both readers turn
    // exactly that value back into -1.
    PoseFloat(b + 17, e->playedLength == -1.0f ? 65535.0f : e->playedLength);
    b[21] = static_cast<uint8_t>(e->secondLink & 0xFF);
    b[22] = static_cast<uint8_t>((e->secondLink >> 8) & 0xFF);
    // The stem height and the accidental change places when the pitch is negative. The readers
    // make the same choice from the pitch, which is why it has to come earlier in the file.
    const bool silence = e->pitch < 0;
    b[23] = silence ? Champ(e, ce::kAlteration) : Champ(e, ce::kHauteurHampe);
    b[24] = static_cast<uint8_t>(e->stemOverride);
    b[25] = silence ? Champ(e, ce::kHauteurHampe) : Champ(e, ce::kAlteration);
    b[26] = static_cast<uint8_t>(e->shift);
    b[27] = static_cast<uint8_t>(e->style);
    Pose32(b + 28, static_cast<uint32_t>(e->splitOffset));
    PoseFloat(b + 32, e->startDelay);
    // Low byte first, unlike the big-endian fields around it: 0x0102 is written as 02, 01.
    b[36] = static_cast<uint8_t>(porte != nullptr ? 1 : (e->objectSlot == -2 ? 2 : 0));
    if (place == nullptr) EcritBlocFlux(b, kOctetsTete);
    if (porte != nullptr) WriteParamEffet(porte);
    // The last byte gathers two flags: bit 5 of marks goes to bit 0, and a nonzero kTenueLibre to
    // bit 1.
    const uint8_t q[kOctetsQueue] = {static_cast<uint8_t>(e->volume), Champ(e, ce::kPointDecalageX),
                                     Champ(e, ce::kPointDecalageY),
                                     static_cast<uint8_t>(((e->marks >> 5) & 1) | (e->rest[ce::kTenueLibre] != 0 ? 2 : 0))};
    if (uint8_t* queue = PrendPlaceFlux(kOctetsQueue))
      std::memcpy(queue, q, kOctetsQueue);
    else
      EcritBlocFlux(q, kOctetsQueue);
    return true;
  }
  EcritOctet(e->pitch);
  EcritOctet(e->velocity);
  EcritOctet(GetCouleurEvenement(*e));
  EcritOctet(e->flags);
  EcritOctet(e->notation);
  WriteLong(e->duration);
  EcritOctet(e->ratio & 0x0F);
  EcritOctet(e->ratio >> 4);
  EcritOctet(Champ(e, ce::kTupletDrapeaux) & 0x3F);
  EcritOctet(Champ(e, ce::kTupletDecalageH));
  EcritOctet(Champ(e, ce::kTupletDecalageV));
  EcritOctet(e->ratio2);
  if (v >= kVersionEtendue) EcritOctet(Champ(e, ce::kTupletTension));
  EcritOctet(Champ(e, ce::kTupletValeurV));
  float pression = e->playedLength == -1.0f ? 65535.0f : e->playedLength;
  if (v >= kVersionFlottants)
    WriteFloat(pression);
  else
    WriteShort(EnCourt(pression));
  EcritOctet(e->secondLink & 0xFF);
  EcritOctet((e->secondLink >> 8) & 0xFF);
  if (e->pitch < 0) {
    EcritOctet(Champ(e, ce::kAlteration));
    EcritOctet(e->stemOverride);
    EcritOctet(Champ(e, ce::kHauteurHampe));
  } else {
    EcritOctet(Champ(e, ce::kHauteurHampe));
    EcritOctet(e->stemOverride);
    EcritOctet(Champ(e, ce::kAlteration));
  }
  EcritOctet(e->shift);
  EcritOctet(e->style);
  WriteLong(e->splitOffset);
  if (v >= kVersionFlottants)
    WriteFloat(e->startDelay);
  else
    WriteShort(EnCourt(e->startDelay));
  const ObjetPortee* slot = nullptr;
  if (table != nullptr && e->objectSlot >= 0 && e->objectSlot < count) slot = &table[e->objectSlot];
  if (slot != nullptr) {
    EcritOctet(1);
    WriteParamEffet(slot);
  } else {
    // The -2 state has no table entry behind it, so it needs a flag value of its own to come back
    // from the file.
    EcritOctet(e->objectSlot == -2 ? 2 : 0);
  }
  EcritOctet(e->volume);
  if (v >= kVersionEtendue) {
    EcritOctet(Champ(e, ce::kPointDecalageX));
    EcritOctet(Champ(e, ce::kPointDecalageY));
    EcritOctet(((e->marks >> 5) & 1) | (e->rest[ce::kTenueLibre] != 0 ? 2 : 0));
  }
  return true;
}

namespace {

// The next n bytes of the stream: in place in its buffer when it holds them, else read into
// spare.
const uint8_t* BlocLu(uint8_t* spare, int32_t n) {
  // The pointer is good only until the next read from the stream, which may refill the buffer.
  // Spare must have room for n bytes.
  if (const uint8_t* b = PrendBlocFlux(n)) return b;
  LitBlocFlux(spare, n);
  return spare;
}

// The slot flag of an event read, and the slot's parameters when it has one.
void LitDrapeauSlot(PorteeHandle staff, EvenementRecord* e, ObjetPortee* slot, uint8_t drapeau) {
  if (drapeau == 1) {
    // ReadParamEffet lays the slot's defaults before filling it, so nothing set in the slot
    // earlier survives.
    ReadParamEffet(staff, slot);
    // Events of pitch -1 and -2 carry no grace notes, even when the file has some. The entries are
    // still read first, to keep the position in the stream.
    if (e->pitch == -1 || e->pitch == -2) EffaceAppogiaturesObjet(slot);
    if (staff != nullptr) {
      // A staff of -1 at either end of the slur or tie means the event's own staff. Events read
      // without a staff, such as those of rhythm patterns, keep the -1.
      if (slot->liaison.porteeSortante == -1) slot->liaison.porteeSortante = (*staff)->index;
      if (slot->liaison.porteeEntrante == -1) slot->liaison.porteeEntrante = (*staff)->index;
    }
    // Any number from 0 up tells the caller that there is a slot to place; LitSymboleDansTable
    // replaces it with the table index.
    e->objectSlot = 0;
  } else if (drapeau == 2) {
    e->objectSlot = -2;
  } else if (drapeau != 0) {
    // Other flag values have no parameters in the file. The slot keeps its defaults and is still
    // placed in the table.
    e->objectSlot = drapeau;
  }
}

// An event of the current layout, its fixed parts read as two blocks. A slot that is not
// `pret` gets its defaults only when the event has one.
void LitSymboleBloc(PorteeHandle staff, EvenementRecord* e, ObjetPortee* slot, bool pret) {
  // b is read before the slot's bytes, which may refill the stream's buffer.
  uint8_t lu[kOctetsTete];
  const uint8_t* b = BlocLu(lu, kOctetsTete);
  e->pitch = static_cast<int8_t>(b[0]);
  e->velocity = static_cast<decltype(e->velocity)>(b[1]);
  SetCouleurEvenement(*e, b[2]);
  e->flags = b[3];
  e->notation = static_cast<int8_t>(b[4]);
  e->duration = static_cast<int32_t>(Lu32(b + 5));
  // Both halves are masked to 4 bits so that a stray high bit in one cannot spill into the other:
  // 3 and 2 give 0x23.
  e->ratio = static_cast<uint8_t>((b[9] & 0x0F) | ((b[10] & 0x0F) << 4));
  Champ(e, ce::kTupletDrapeaux) = static_cast<uint8_t>(b[11] & 0x3F);
  Champ(e, ce::kTupletDecalageH) = b[12];
  Champ(e, ce::kTupletDecalageV) = b[13];
  e->ratio2 = static_cast<decltype(e->ratio2)>(b[14]);
  Champ(e, ce::kTupletTension) = b[15];
  Champ(e, ce::kTupletValeurV) = b[16];
  const float pression = LuFloat(b + 17);
  e->playedLength = pression == 65535.0f ? -1.0f : pression;
  e->secondLink = static_cast<int16_t>(b[21] | (b[22] << 8));
  e->stemOverride = static_cast<decltype(e->stemOverride)>(b[24]);
  // The pitch read above decides which of bytes 23 and 25 is the accidental and which the stem
  // height, mirroring WriteSymbole.
  if (e->pitch < 0) {
    Champ(e, ce::kAlteration) = b[23];
    Champ(e, ce::kHauteurHampe) = b[25];
  } else {
    Champ(e, ce::kHauteurHampe) = b[23];
    Champ(e, ce::kAlteration) = b[25];
  }
  e->shift = static_cast<int8_t>(b[26]);
  e->style = static_cast<decltype(e->style)>(b[27]);
  e->splitOffset = static_cast<int32_t>(Lu32(b + 28));
  e->startDelay = LuFloat(b + 32);
  // Flags 0 and 2 leave a slot that is not ready untouched, so the caller may use or release it
  // only when objectSlot is 0 or more.
  if (!pret && b[36] != 0 && b[36] != 2) InitObjetPortee(staff, slot);
  LitDrapeauSlot(staff, e, slot, b[36]);
  uint8_t luQueue[kOctetsQueue];
  const uint8_t* q = BlocLu(luQueue, kOctetsQueue);
  e->volume = static_cast<decltype(e->volume)>(q[0]);
  Champ(e, ce::kPointDecalageX) = q[1];
  Champ(e, ce::kPointDecalageY) = q[2];
  // These two flags are set but not cleared here: the caller must have laid the event's defaults
  // beforehand.
  if (q[3] & 1) e->marks |= 0x20;
  if (q[3] & 2) e->rest[ce::kTenueLibre] = 1;
  // For files of such a writer, the split offset may not pass the event's end: a duration of 420
  // with an offset of 600 gives 420.
  if (EstEcrivainAncien() && e->splitOffset > e->duration) e->splitOffset = e->duration;
}

}  // namespace

// Least form: the attached symbols, grace notes and links of events before 1280 are skipped
//   (`AjouteSymbolePortee`, `AjouteNoteAccord` are missing); the score has no `DrapeauDecalageAuto`
//   field to clear for shifted accidentals before 2336.
bool ReadSymbole(PorteeHandle staff, int32_t index, EvenementRecord* e, ObjetPortee* slot) {
  int32_t r = GetReadVersion();
  // Older versions lack many fields and some return early, so the defaults must be in place before
  // the first byte is read.
  InitSymbole(e, 0, 0);
  e->objectSlot = -1;
  if (r >= kVersionFlottants) {
    LitSymboleBloc(staff, e, slot, true);
    return true;
  }
  e->pitch = OctetSigne();
  if (r < 2048 && e->pitch < -2) e->pitch = -1;
  e->velocity = Octet();
  uint8_t couleur = Octet();
  // Before 515 the colour byte exists but its value is dropped; it is read all the same so that
  // the next field starts in the right place.
  SetCouleurEvenement(*e, r < 515 ? 0 : couleur);
  if (r >= 2128) {
    e->flags = Octet();
  } else if (r >= 800) {
    // From 800 to 2127 the first three flags have a byte each; any nonzero value sets the bit of
    // that rank.
    for (int b = 0; b < 3; ++b)
      if (Octet() != 0) e->flags = static_cast<uint8_t>(e->flags | (1 << b));
  }
  if (r >= 800) {
    e->notation = static_cast<int8_t>(Octet());
    e->duration = ReadLong();
  } else {
    // Before 800 one byte holds it all: bits 0 and 1 are kept as flags, bit 3 becomes flag 0x04,
    // bit 2 becomes mark 0x02 and the high half is the notation. So 0x2D gives flags 0x05, marks
    // 0x02 and notation 2. The duration is a short in units of 420.
    uint8_t b = Octet();
    e->flags = static_cast<uint8_t>((b & 0x03) | ((b & 0x08) ? 0x04 : 0));
    e->marks = static_cast<uint8_t>((b & 0x04) ? 0x02 : 0);
    e->notation = static_cast<int8_t>(b >> 4);
    e->duration = ReadShort() * 420;
  }
  if (r >= 800) {
    uint8_t mult = Octet() & 0x0F;
    uint8_t div = Octet() & 0x0F;
    e->ratio = static_cast<uint8_t>(mult | (div << 4));
    if (r >= 2048) {
      uint8_t f = Octet();
      // Bits 4 and 5 are accepted from 2368 on; in earlier files they are cleared.
      Champ(e, ce::kTupletDrapeaux) = static_cast<uint8_t>(f & (r < 2368 ? 0x0F : 0x3F));
    } else {
      Champ(e, ce::kTupletDrapeaux) = 0x02;
    }
    if (r >= 2368) {
      Champ(e, ce::kTupletDecalageH) = Octet();
      Champ(e, ce::kTupletDecalageV) = Octet();
      e->ratio2 = Octet();
      if (r >= kVersionEtendue) Champ(e, ce::kTupletTension) = Octet();
      Champ(e, ce::kTupletValeurV) = Octet();
      uint8_t& f = Champ(e, ce::kTupletDrapeaux);
      // Up to 38943, bit 0x20 stays only on an event that has EvtLigature set and bit 0x10 clear;
      // otherwise it is removed.
      if (r <= 38943 && !((e->flags & EvtLigature) && !(f & 0x10))) f = static_cast<uint8_t>(f & ~0x20);
    } else if (r >= 2048) {
      e->ratio2 = 5;
    }
  }
  // The short is taken as unsigned, so that lengths above 32767 stay positive and a stored -1
  // becomes the 65535 tested on the next line.
  float pression = r >= kVersionFlottants ? ReadFloat() : static_cast<float>(static_cast<uint16_t>(ReadShort()));
  e->playedLength = pression == 65535.0f ? -1.0f : pression;
  // The event ends here in the oldest layouts, with 4 more bytes to pass over before 768. The
  // remaining fields keep their defaults, and there is no slot.
  if (r <= 768) {
    if (r < 768) SkipBytes(4);
    return true;
  }
  // The two bytes are read in separate statements because C++ does not fix which of two calls in
  // one expression runs first.
  uint16_t tab = Octet();
  tab = static_cast<uint16_t>(tab | (Octet() << 8));
  e->secondLink = static_cast<int16_t>(tab);
  // In these versions a byte of its own decides the shifted head, overriding what the flags read
  // earlier said.
  if (r >= 800 && r <= 2127) {
    if (Octet() != 0)
      e->flags |= EvtTeteDecalee;
    else
      e->flags = static_cast<uint8_t>(e->flags & ~EvtTeteDecalee);
  }
  // Two bytes before 1536, three after, with the stem override in the middle. The first and last
  // depend on the sign of the pitch, and a negative pitch before 2336 takes 0 as its stem height.
  uint8_t a = Octet();
  uint8_t milieu = r >= 1536 ? Octet() : 0;
  uint8_t c = Octet();
  e->stemOverride = milieu;
  if (e->pitch < 0) {
    Champ(e, ce::kAlteration) = a;
    Champ(e, ce::kHauteurHampe) = r < 2336 ? 0 : c;
  } else {
    Champ(e, ce::kHauteurHampe) = a;
    Champ(e, ce::kAlteration) = c;
  }
  e->shift = OctetSigne();
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  // Up to 38943, an event of pitch -1 that fills its bar exactly loses its shift. With a bar from
  // 1680 to 3360, it must start at 1680 and last 1680. The start is summed from the earlier events
  // of the staff, hence the need to read them in order; the bar length is computed in 64 bits to
  // avoid overflow.
  if (score != nullptr && r <= 38943 && e->pitch == -1) {
    int32_t debut = DebutSymboleLu(staff, index);
    int32_t m = GetMesureAtTemps(score, debut);
    int32_t d = GetTempsDebutMesure(score, m);
    if (m >= 0 && d == debut && static_cast<int64_t>(GetTempsDebutMesure(score, m + 1)) - d == e->duration)
      e->shift = 0;
  }
  e->style = Octet();
  if (r < 1280) {
    // Attached symbols, grace notes and links of the oldest files are not kept.
    uint8_t n = Octet();
    // Three variable parts are passed over: n entries of 7 bytes, then a counted run of bytes,
    // then 10 bytes if a short is nonzero. Each length must be followed exactly, or the next event
    // would be read from the wrong place.
    SkipBytes(n * 7);
    SkipBytes(Octet());
    Octet();
    e->splitOffset = ReadLong();
    if (ReadShort() != 0) SkipBytes(10);
    ReadShort();
    return true;
  }
  e->splitOffset = ReadLong();
  if (r >= kVersionFlottants) {
    e->startDelay = ReadFloat();
  } else {
    int32_t d = r >= 1904 ? ReadShort() : Octet();
    // Before 2128 the delay is stored in quarters of the present scale, with 255 standing for the
    // largest value: 100 gives 400, and 255 gives 32767 rather than 1020. This holds for the
    // one-byte form before 1904 and for the short after it.
    if (r < 2128) d = d == 255 ? 32767 : d * 4;
    e->startDelay = static_cast<float>(d);
  }
  LitDrapeauSlot(staff, e, slot, Octet());
  if (r >= 2048) e->volume = Octet();
  if (r >= 2403) {
    Champ(e, ce::kPointDecalageX) = Octet();
    Champ(e, ce::kPointDecalageY) = Octet();
    const uint8_t bits = Octet();
    if (bits & 1) e->marks |= 0x20;
    // Bit 1: an open tie; readers before it ignore the bit.
    if (bits & 2) e->rest[ce::kTenueLibre] = 1;
  }
  if (EstEcrivainAncien() && e->splitOffset > e->duration) e->splitOffset = e->duration;
  return true;
}

// The staff gives old links their high word and slurs their default staff, and lets ReadSymbole
// find the event's start. The slot goes to the caller's table.
bool ReadSymbolePortee(PorteeHandle staff, int32_t index, EvenementRecord* ev, Handle* table,
                       int16_t* count) {
  return LitSymboleDansTable(staff, index, ev, table, count);
}

// Without a staff, old link ids stay as stored, slur ends of -1 stay -1 and the full-bar test is
// left out.
bool ReadSymboleLoi(int32_t index, EvenementRecord* ev, Handle* table, int16_t* count) {
  return LitSymboleDansTable(nullptr, index, ev, table, count);
}

// A count above 32767 is announced by a short of -1 and follows as a long: 40000 takes 6 bytes,
// 32767 takes 2. Negative counts are written as 0.
void WriteNombreSymboles(int32_t count) {
  if (count < 0) count = 0;
  if (count > 32767) {
    WriteShort(-1);
    WriteLong(count);
  } else {
    WriteShort(static_cast<int16_t>(count));
  }
}

// The short is read as unsigned, so 0xFFFF announces a long and other values stand for themselves.
// The upper limit keeps the size of the event array within 32 bits. A refused count gives -1,
// which the caller must tell apart from an empty staff.
int32_t LitNombreSymboles() {
  int32_t n = static_cast<uint16_t>(ReadShort());
  if (n == 0xFFFF) n = ReadLong();
  if (!CompteAccepte(n, INT32_MAX / static_cast<int32_t>(sizeof(EvenementRecord)), kOctetsSymboleMin,
                     "ReadPortee"))
    return -1;
  return n;
}

// ---- Object slot ----
// Where the slot's file items live in ObjetPortee: EffetA famille8_10 and param8_10,
// EffetB famille13_35 and param13_35, OctetSlot1 famille21, the flag and ValeurSlot1
// param21[0], ValeurSlot2 to 4 param21[1..3], ValeurSlot5 typeTrille, ValeurSlot6
// typeMordant, ValeurSlot7 vitesseMordant, ValeurSlot8 parametre107, ValeurSlot9 to 11
// intervalleTrille, valeur51_54 and valeur49_50, OctetSlot2 to 5 trille, mordant,
// famille51_54 and famille1_2, EffetC famille43_57_58 and param43_57_58, EffetD
// famille59_74 and paramTrille, the four beam values the reserved bytes of the beam link.

void WriteParamEffet(const ObjetPortee* o) {
  // The order of the writes is the file layout, which ReadParamEffet follows field by field; a
  // field added or moved here needs the same change there, under a version test.
  int32_t v = GetWriteVersion();
  // A freed entry should not be reachable from an event, so meeting one is treated as fatal
  // instead of writing its leftovers.
  if (o->libre) IxelCollapse("WriteParamEffet: no garbage");
  EcritOctet(o->famille8_10);
  for (int i = 0; i < 5; ++i) WriteShort(o->param8_10[i]);
  EcritOctet(o->famille13_35);
  for (int i = 0; i < 4; ++i) WriteShort(o->param13_35[i]);
  EcritOctet(o->famille21);
  WriteShort(o->param21[0]);
  WriteShort(o->param21[1]);
  WriteShort(o->param21[2]);
  EcritOctet(o->trille);
  // The fourth value of param21 is separated from the other three by the trille byte.
  WriteShort(o->param21[3]);
  WriteShort(o->typeTrille);
  EcritOctet(o->mordant);
  WriteShort(o->typeMordant);
  EcritOctet(o->famille51_54);
  EcritOctet(o->famille1_2);
  EcritOctet(o->famille43_57_58);
  for (int i = 0; i < 5; ++i) WriteShort(o->param43_57_58[i]);
  EcritOctet(o->famille59_74);
  for (int i = 0; i < 4; ++i) WriteShort(o->paramTrille[i]);
  WriteShort(o->vitesseMordant);
  EcritOctet(0);
  EcritOctet(0);
  int32_t nm = NbMarques(o);
  WriteListeMarques(nm ? reinterpret_cast<const MarqueRecord*>(*o->marques) : nullptr,
                    static_cast<int16_t>(nm));
  int na = v >= kVersionFlottants ? kAppogiatures : 10;
  // Used entries are written as raw bytes, so the member order of Appogiature is part of the file
  // format. At 7 bytes the last member is left out.
  int32_t taille = v >= kVersionEtendue ? 8 : 7;
  // An unused entry reads back as zeros whatever it holds: it is written so.
  const Appogiature* graces = AppogiaturesLues(o);
  for (int i = 0; i < na; ++i) {
    if (graces[i].used)
      WriteBlock(&graces[i], taille);
    else
      WriteZeros(taille);
  }
  EcritOctet(o->appogiaturesCachees ? 1 : 0);
  WriteShort(o->GraceNoteStdPlayDuration);
  EcritOctet(o->GraceNoteStdDisplayDuration);
  EcritOctet(o->IsGraceNoteBeamHorizontal);
  EcritOctet(o->IsGraceNoteSlur);
  EcritOctet(o->IsGraceNoteCrossAlone);
  const BlocLiaison& l = o->liaison;
  WriteLong(l.lienSortant);
  EcritOctet(l.debutDx);
  EcritOctet(l.debutDy);
  WriteShort(l.positionControle);
  WriteShort(l.hauteur);
  EcritOctet(l.epaisseur);
  EcritOctet(l.couleur);
  EcritOctet(l.finDx);
  EcritOctet(l.finDy);
  WriteLong(l.lienEntrant);
  // Packed as type in bits 0 and 1, manual in bit 2 and style in bits 4 to 7: type 2, manual,
  // style 3 gives 0x36.
  EcritOctet((l.typeLien & 3) | (l.manuel ? 4 : 0) | ((l.style & 0x0F) << 4));
  WriteShort(l.valeur);
  WriteShort(l.porteeSortante);
  WriteShort(l.porteeEntrante);
  WriteShort(l.parametreCourbe);
  const BlocLigature& g = o->ligature;
  WriteLong(g.lienSortant);
  WriteShort(g.porteeSortante);
  WriteLong(g.lienEntrant);
  WriteShort(g.porteeEntrante);
  WriteShort(g.positionCoupure);
  WriteShort(g.ligaturesDebut);
  WriteShort(g.ligaturesFin);
  WriteShort(g.BeamThickness);
  WriteShort(g.BeamGap);
  EcritOctet(g.decale);
  EcritOctet((g.coupureTriolet ? 1 : 0) | (g.marque ? 2 : 0));
  WriteShort(g.retrait);
  int16_t poutre[4];
  GetValeursPoutre(o, poutre);
  for (int16_t x : poutre) WriteShort(x);
  EcritOctet(o->IsGraceNoteStemsDown ? 1 : 0);
  WriteShort(o->GraceNotesHorizontalShift);
  WriteShort(o->parametre107);
  // The marks' wave counts in the first two of the slot's eleven reserved bytes.
  EcritOctet(o->extensionTrille);
  EcritOctet(o->longueurArpege);
  WriteZeros(9);
  WriteShort(o->intervalleTrille);
  WriteShort(o->valeur51_54);
  WriteShort(o->valeur49_50);
  if (v >= kVersionEtendue) EcritChaine(TagObjet(o), kTailleTagObjet);
}

void ReadParamEffet(PorteeHandle staff, ObjetPortee* o) {
  int32_t r = GetReadVersion();
  // Fields that the file's version does not hold keep these defaults.
  InitObjetPortee(staff, o);
  o->famille8_10 = Octet();
  for (int i = 0; i < 5; ++i) {
    int16_t x = ReadShort();
    // The values at 1 and 3 do not accept a negative, which becomes 32767. Up to 2303 they are
    // also multiplied by 4: 8191 gives 32764, and from 8192 on the result is held at 32767.
    if (i == 1 || i == 3) {
      if (x < 0)
        x = 32767;
      else if (r <= 2303)
        x = x < 8192 ? static_cast<int16_t>(x * 4) : 32767;
    }
    o->param8_10[i] = x;
  }
  o->famille13_35 = Octet();
  for (int i = 0; i < 4; ++i) o->param13_35[i] = ReadShort();
  o->famille21 = Octet();
  o->param21[0] = ReadShort();
  o->param21[1] = ReadShort();
  if (r <= 2303) o->param21[1] = Fois4(o->param21[1]);
  o->param21[2] = r >= 2128 ? ReadShort() : 100;
  o->trille = Octet();
  o->param21[3] = ReadShort();
  o->typeTrille = ReadShort();
  if (r <= 2303) o->typeTrille = Fois4(o->typeTrille);
  o->mordant = Octet();
  o->typeMordant = ReadShort();
  if (r <= 2303) o->typeMordant = Fois4(o->typeMordant);
  o->famille51_54 = Octet();
  o->famille1_2 = Octet();
  o->famille43_57_58 = Octet();
  // Before 1552 the file has two of these five values; the other three keep their defaults.
  for (int i = 0; i < (r < 1552 ? 2 : 5); ++i) o->param43_57_58[i] = ReadShort();
  o->famille59_74 = Octet();
  for (int i = 0; i < 4; ++i) o->paramTrille[i] = ReadShort();
  o->vitesseMordant = r >= 1872 ? ReadShort() : 200;
  Octet();
  Octet();
  // Before 1936 there is no count and the list has ten marks.
  int16_t nm = r >= 1936 ? ReadShort() : 10;
  o->marques = ReadListeMarques(nm);
  int na = r >= kVersionFlottants ? kAppogiatures : 10;
  Appogiature lues[kAppogiatures] = {};
  bool graces = false;
  for (int i = 0; i < na; ++i) {
    Appogiature a = {};
    a.used = Octet();
    a.IsAfter = Octet();
    a.PitchOffset = OctetSigne();
    a.Accidental = Octet();
    // A member missing from the file's version stays 0, except the velocity, which is -1 before
    // 2324.
    if (r >= 1536) a.Divider = Octet();
    a.Velocity = r >= 2324 ? OctetSigne() : -1;
    if (r >= 2368) a.IsInChord = Octet();
    if (r >= 2403) a.IsParenthesis = Octet();
    // The whole entry is consumed before it is cleared, so leftovers in an unused entry neither
    // show up nor shift the reading.
    if (a.used == 0) a = Appogiature{};
    lues[i] = a;
    graces = graces || a.used != 0;
  }
  // Only a slot with grace notes holds entries of its own; the others read as unused.
  if (graces)
    if (Appogiature* g = AppogiaturesEcrites(o)) std::memcpy(g, lues, sizeof lues);
  // Before 2128 the play duration is one byte in quarters of the present scale, 50 giving 200, and
  // no hidden flag comes before it.
  if (r < 2128) {
    o->GraceNoteStdPlayDuration = static_cast<int16_t>(Octet() * 4);
    if (r >= 1536) {
      o->appogiaturesCachees = 0;
      o->IsGraceNoteStemsDown = 0;
    }
  } else {
    o->appogiaturesCachees = Octet() ? 1 : 0;
    o->GraceNoteStdPlayDuration = ReadShort();
  }
  if (r >= 1536) {
    o->GraceNoteStdDisplayDuration = Octet();
    o->IsGraceNoteBeamHorizontal = Octet();
    o->IsGraceNoteSlur = Octet();
    o->IsGraceNoteCrossAlone = Octet();
  }
  BlocLiaison& l = o->liaison;
  l.lienSortant = LitIdLien(staff, r);
  l.debutDx = OctetSigne();
  l.debutDy = OctetSigne();
  l.positionControle = ReadShort();
  l.hauteur = ReadShort();
  l.epaisseur = OctetSigne();
  l.couleur = Octet();
  l.finDx = OctetSigne();
  l.finDy = OctetSigne();
  l.lienEntrant = LitIdLien(staff, r);
  uint8_t b = Octet();
  l.typeLien = b & 3;
  // Before 2368 the file does not tell whether the curve was set by hand, and it is taken as
  // manual.
  l.manuel = r < 2368 ? 1 : ((b >> 2) & 1);
  l.style = b >> 4;
  l.valeur = ReadShort();
  if (r <= 2127) l.valeur = Fois4(l.valeur);
  BlocLigature& g = o->ligature;
  // Older files have neither staff numbers nor beam links. A slur end left at -1 gets its staff in
  // LitDrapeauSlot.
  if (r >= 2128) {
    l.porteeSortante = ReadShort();
    l.porteeEntrante = ReadShort();
    if (r >= 2400) l.parametreCourbe = ReadShort();
    g.lienSortant = ReadLong();
    g.porteeSortante = ReadShort();
    g.lienEntrant = ReadLong();
    g.porteeEntrante = ReadShort();
    g.positionCoupure = ReadShort();
    g.ligaturesDebut = ReadShort();
    g.ligaturesFin = ReadShort();
    g.BeamThickness = ReadShort();
    g.BeamGap = ReadShort();
    g.decale = Octet();
    uint8_t c = Octet();
    g.coupureTriolet = c & 1;
    g.marque = (c >> 1) & 1;
  }
  if (r >= 2320) g.retrait = ReadShort();
  int16_t poutre[4] = {};
  if (r >= 1904) {
    for (int16_t& x : poutre) x = ReadShort();
    // Only the two middle values change scale; the first and last are taken as stored.
    if (r <= 2127) {
      poutre[1] = Fois4(poutre[1]);
      poutre[2] = Fois4(poutre[2]);
    }
  } else {
    // The marks were read above, so their sum can stand in for the first value; the other three
    // stay 0.
    int32_t somme = 0;
    for (int32_t i = 0; i < NbMarques(o); ++i)
      somme += ValeurMarquePoutre(reinterpret_cast<const MarqueRecord*>(*o->marques)[i].Type);
    poutre[0] = static_cast<int16_t>(somme);
  }
  SetValeursPoutre(o, poutre);
  if (r >= 2128) {
    o->IsGraceNoteStemsDown = Octet() ? 1 : 0;
    o->GraceNotesHorizontalShift = ReadShort();
    o->parametre107 = ReadShort();
    o->extensionTrille = Octet();
    o->longueurArpege = Octet();
    SkipBytes(9);
  }
  if (r >= 2336) {
    o->intervalleTrille = ReadShort();
    o->valeur51_54 = ReadShort();
    o->valeur49_50 = ReadShort();
  }
  if (r >= 2403) {
    char tag[kTailleTagObjet] = {};
    ReadStringNormalisee(tag, sizeof tag);
    // An empty tag takes no storage, and when storage cannot be had the tag is dropped and the
    // slot is kept.
    if (tag[0] != 0)
      if (char* t = TagObjetEcrit(o)) std::memcpy(t, tag, sizeof tag);
  }
}

// ---- Rhythm patterns ----

void WriteMotifsRythme(Handle list) {
  // The count comes from the handle's size, so a null list is written as 0 patterns.
  int32_t n = list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(MotifRythme)) : 0;
  if (n > 32767) n = 32767;
  WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const MotifRythme& m = reinterpret_cast<const MotifRythme*>(*list)[i];
    EcritOctet(m.octet);
    EcritChaine(m.name);
    for (int i = 0; i < 3; ++i) WriteShort(m.values[i]);
    // The smaller of the handle's capacity and variantCount is written, so neither a spare line
    // nor a count that is too high gets into the file. The events below follow the same rule.
    int32_t nv = m.variants ? IxelGetHandleSize(m.variants) / static_cast<int32_t>(sizeof(VarianteMotif)) : 0;
    if (nv > m.variantCount) nv = m.variantCount;
    if (nv < 0) nv = 0;
    WriteShort(static_cast<int16_t>(nv));
    for (int32_t j = 0; j < nv; ++j) {
      const VarianteMotif& va = reinterpret_cast<const VarianteMotif*>(*m.variants)[j];
      EcritChaine(va.name);
      WriteShort(va.value);
      EcritOctet(0);
      EcritOctet(0);
      int32_t ne = va.events ? IxelGetHandleSize(va.events) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
      if (ne > va.eventCount) ne = va.eventCount;
      if (ne > 32767) ne = 32767;
      if (ne < 0) ne = 0;
      WriteShort(static_cast<int16_t>(ne));
      // Slot numbers in a variant's events refer to that variant's own table, and are resolved
      // with its own count.
      const ObjetPortee* slots = va.slots ? reinterpret_cast<const ObjetPortee*>(*va.slots) : nullptr;
      for (int32_t k = 0; k < ne; ++k)
        WriteSymbole(&reinterpret_cast<const EvenementRecord*>(*va.events)[k], slots, va.slotCount);
    }
  }
}

bool LitMotifRythme(Handle list, int16_t index) {
  int32_t r = GetReadVersion();
  MotifRythme m = {};
  if (r >= 2128) m.octet = Octet();
  ReadStringNormalisee(m.name, sizeof m.name);
  for (int i = 0; i < 3; ++i) m.values[i] = ReadShort();
  // A stored 0 in the second or third value is replaced with 4; the first may be 0.
  for (int i = 1; i < 3; ++i)
    if (m.values[i] == 0) m.values[i] = 4;
  // The pattern must be in the list before its variants are read, as AjouteLigneMotif adds lines
  // to the record at this index.
  reinterpret_cast<MotifRythme*>(*list)[index] = m;
  int16_t nv = ReadShort();
  if (!CompteAccepte(nv, 32767, 7, "LitMotifRythme")) return false;
  for (int16_t j = 0; j < nv; ++j) {
    int16_t k = AjouteLigneMotif(list, index);
    if (k < 0) return false;
    VarianteMotif va = {};
    ReadStringNormalisee(va.name, sizeof va.name);
    va.value = ReadShort();
    Octet();
    Octet();
    int16_t ne = ReadShort();
    if (!CompteAccepte(ne, 32767, kOctetsSymboleMin, "LitMotifRythme")) return false;
    if (ne > 0) {
      // Cleared memory keeps the events not yet read at zero if the reading stops partway.
      va.events = IxelNewHandleClear(ne * static_cast<int32_t>(sizeof(EvenementRecord)), FourCC("T021"));
      if (va.events == nullptr) return false;
    }
    for (int16_t e = 0; e < ne; ++e) {
      // Read into a local and stored afterwards, so that no pointer into the events is held while
      // reading allocates slots. The count then advances with what is stored.
      EvenementRecord ev;
      LitSymboleDansTable(nullptr, e, &ev, &va.slots, &va.slotCount);
      reinterpret_cast<EvenementRecord*>(*va.events)[e] = ev;
      va.eventCount = e + 1;
    }
    // The address is taken again after the allocations above. The copy passes the events and slots
    // to the list, and the damage test comes after it so that LibereMotifsRythme can still release
    // them.
    MotifRythme* p = reinterpret_cast<MotifRythme*>(*list) + index;
    reinterpret_cast<VarianteMotif*>(*p->variants)[k] = va;
    if (EstLectureEndommagee()) return false;
  }
  return true;
}

bool LitMotifsRythme(Handle* list) {
  *list = nullptr;
  int16_t n = ReadShort();
  if (!CompteAccepte(n, 32767, 10, "LitMotifsRythme")) return false;
  // An empty list is a success with a null handle; a false return may leave a null or a partial
  // list, which the caller still owns.
  if (n == 0) return true;
  *list = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(MotifRythme)), FourCC("T149"));
  if (*list == nullptr) return false;
  // A failure on the third of five patterns leaves three entries: the failing one is included
  // because it may already own variants.
  for (int16_t i = 0; i < n; ++i)
    if (!LitMotifRythme(*list, i)) {
      // The list stays as far as it was read.
      IxelSetHandleSize(*list, (i + 1) * static_cast<int32_t>(sizeof(MotifRythme)));
      return false;
    }
  return true;
}

// Releases from the inside out, since the inner handles can be reached only through the outer
// ones. Variants are counted by handle size, so a line added but not filled is visited too; slots
// are released with their count.
void LibereMotifsRythme(Handle list) {
  if (list == nullptr) return;
  int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(MotifRythme));
  for (int32_t i = 0; i < n; ++i) {
    MotifRythme& m = reinterpret_cast<MotifRythme*>(*list)[i];
    int32_t nv = m.variants ? IxelGetHandleSize(m.variants) / static_cast<int32_t>(sizeof(VarianteMotif)) : 0;
    for (int32_t j = 0; j < nv; ++j) {
      VarianteMotif& va = reinterpret_cast<VarianteMotif*>(*m.variants)[j];
      IxelDisposeHandle(va.events);
      if (va.slots) LibereTableObjets(va.slots, va.slotCount);
    }
    IxelDisposeHandle(m.variants);
  }
  IxelDisposeHandle(list);
}

// ---- Bar action ----

void WriteActionMesure(const ActionMesure* a) {
  WriteShort(a->Bar);
  WriteShort(static_cast<int16_t>(a->BarlinePosition));
  WriteShort(static_cast<int16_t>(a->Type));
  // The search for the end stops at 128 bytes, so a text without a terminator is cut there. The
  // zero byte written after it is what the reader looks for.
  size_t n = strnlen(a->Text, 128);
  WriteBlock(a->Text, static_cast<int32_t>(n));
  EcritOctet(0);
  WriteTextStyle(&a->TextStyle);
  WriteShort(a->TextYOffset);
  WriteShort(a->TextXOffset);
  WriteShort(static_cast<int16_t>(a->Action));
  WriteShort(a->ActionParameter);
  WriteShort(static_cast<int16_t>(a->ActionActivation));
  WriteShort(static_cast<int16_t>(a->TriggerType));
  WriteShort(a->TriggerParameter);
  // The mask is written as 0 or 1 whatever nonzero value it holds, and read back the same way.
  for (uint8_t x : a->TriggerMask) EcritOctet(x ? 1 : 0);
  EcritOctet(a->BarlineColorIndex);
}

void ReadActionMesure(ActionMesure* a) {
  int32_t r = GetReadVersion();
  std::memset(a, 0, sizeof *a);
  a->Bar = ReadShort();
  // A negative bar is brought to the first one, 0.
  if (a->Bar < 0) a->Bar = 0;
  a->BarlinePosition = ReadShort();
  a->Type = ReadShort();
  ReadChaineZero(a->Text, sizeof a->Text);
  if (std::strlen(a->Text) == sizeof a->Text - 1)
    while (true) {
      // The rest of a text longer than the buffer is consumed up to its zero byte, so that the
      // text style starts in the right place. A negative result also ends the loop.
      int c = ReadCar();
      if (c <= 0) break;
    }
  ReadTextStyle(&a->TextStyle);
  a->TextYOffset = ReadShort();
  a->TextXOffset = ReadShort();
  a->Action = ReadShort();
  a->ActionParameter = ReadShort();
  a->ActionActivation = ReadShort();
  a->TriggerType = ReadShort();
  a->TriggerParameter = ReadShort();
  for (uint8_t& x : a->TriggerMask) x = Octet() ? 1 : 0;
  if (r >= 1936) a->BarlineColorIndex = Octet();
  // Texts before 2336 are in Mac Roman and are converted in place. Accented letters take more
  // bytes in UTF-8, hence the buffer size in the call.
  if (r < 2336) MacRomanVersUTF8(a->Text, sizeof a->Text);
  // Before 2128, action 3 becomes action 2 with parameter 0, whatever parameter was stored.
  if (r < 2128 && a->Action == 3) {
    a->Action = 2;
    a->ActionParameter = 0;
  }
  // Up to 2369, action 12 needs an offset of -2 or less: 0 becomes -2, while -5 is kept.
  if (r <= 2369 && a->Action == 12 && a->TextXOffset >= -1) a->TextXOffset = -2;
}
