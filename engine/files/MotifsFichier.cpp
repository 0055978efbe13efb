/*
 * Reads, writes, copies and compares accompaniment patterns, each made of a name, timing, clef and
 * key values, and one staff that the pattern owns. WriteMotif and ReadMotif keep the fields in the
 * same order and leave the staff to WritePortee and ReadPortee; files before 2128 go through a
 * reader of their own. Reading fills a local pattern first, so the caller's is replaced only when
 * all went well. The comparisons look at musical content and take their bounds from the real
 * handle sizes.
 */
#include "engine/files/MotifsFichier.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/files/PartitionFichier.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/Courbes.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

using enregistrements::CompteAccepte;

namespace {

const char* const kLecteur = "ReadMotif";

// The smaller of the staff's event count and the number of records its handle can hold, so loops
// bounded by it stay inside the block.
int32_t NbEvenements(PorteeHandle s) {
  if (s == nullptr || (*s)->events == nullptr) return 0;
  const int32_t place = IxelGetHandleSize((*s)->events) / static_cast<int32_t>(sizeof(EvenementRecord));
  return (*s)->eventCount < place ? (*s)->eventCount : place;
}

// Gives null for an event without an object (negative slot) and for a slot beyond either the count
// or the handle's real size. The pointer goes into an unlocked handle, so use it before anything
// can move memory.
const ObjetPortee* ObjetDe(PorteeHandle s, const EvenementRecord& e) {
  if (e.objectSlot < 0 || (*s)->objectSlots == nullptr || e.objectSlot >= (*s)->objectSlotCount) return nullptr;
  if ((e.objectSlot + 1) * static_cast<int32_t>(sizeof(ObjetPortee)) > IxelGetHandleSize((*s)->objectSlots))
    return nullptr;
  return reinterpret_cast<const ObjetPortee*>(*(*s)->objectSlots) + e.objectSlot;
}

int32_t NbParams(PorteeHandle s) {
  if (s == nullptr || (*s)->effectCurves == nullptr) return 0;
  // The curves have no count of their own here; the handle's size gives it.
  return IxelGetHandleSize((*s)->effectCurves) / static_cast<int32_t>(sizeof(ParamEffetRecord));
}

// The staff of files before 2128: a plain staff with the pattern's clef and its events.
PorteeHandle LitPorteeAncienne(int32_t clefKind) {
  PorteeHandle staff = NouvelEnregistrementPortee();
  if (staff == nullptr) return nullptr;
  InitPorteeDefauts(nullptr, staff, TypePorteeNotation, static_cast<int16_t>(clefKind));
  SetTypePortee(staff, TypePorteeNotation);
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, 0x7FFF, 1, kLecteur)) {
    LiberePortee(staff);
    return nullptr;
  }
  // No events: the staff is returned with its defaults.
  if (n == 0) return staff;
  Handle events = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(EvenementRecord)), FourCC("T018"));
  if (events == nullptr) {
    LiberePortee(staff);
    return nullptr;
  }
  IxelDisposeHandle((*staff)->events);
  (*staff)->events = events;
  (*staff)->eventCount = 0;
  int64_t debut = 0;
  // The block stays locked while ReadSymbolePortee runs in the loop, and is unlocked before either
  // way out below.
  HLock(events);
  for (int16_t i = 0; i < n && !EstLectureEndommagee(); ++i) {
    EvenementRecord e;
    // The object table and its count are passed as local copies and stored back after the call, as
    // reading an event may change them.
    Handle table = (*staff)->objectSlots;
    int16_t compte = (*staff)->objectSlotCount;
    ReadSymbolePortee(staff, i, &e, &table, &compte);
    (*staff)->objectSlots = table;
    (*staff)->objectSlotCount = compte;
    // Summed in 64 bits: durations from the file can pass any 32-bit time.
    e.cachedStart = static_cast<int32_t>(std::clamp<int64_t>(debut, INT32_MIN, INT32_MAX));
    // An event with bit 0 set does not advance the time, so the next one starts with it. Three
    // events of 420 with the first flagged start at 0, 0 and 420.
    if (!(e.flags & 1)) debut += e.duration;
    reinterpret_cast<EvenementRecord*>(*events)[i] = e;
    (*staff)->eventCount = i + 1;
  }
  HUnlock(events);
  (*staff)->cachedEndTime = -1;
  if (EstLectureEndommagee() || EstFinFlux()) {
    CompteAccepte(-1, 0, 0, kLecteur);
    LiberePortee(staff);
    return nullptr;
  }
  return staff;
}

}  // namespace

MotifAccompagnement* NouveauMotif() {
  // The record is cleared, so its staff is null; CopieMotif and ReadMotif free any non-null staff
  // they find in their target.
  return reinterpret_cast<MotifAccompagnement*>(IxelNewPtrClear(sizeof(MotifAccompagnement), FourCC("T260")));
}

void LibereMotif(MotifAccompagnement* pattern) { LibereMotifAccompagnement(pattern); }

// Replaces the target, freeing its former staff. Null arguments or a copy onto itself change
// nothing and count as success.
bool CopieMotif(PartitionHandle score, const MotifAccompagnement* source, MotifAccompagnement* target) {
  if (source == nullptr || target == nullptr || source == target) return true;
  if (target->staff != nullptr) LiberePortee(target->staff);
  *target = *source;
  // The plain copy above made both patterns point to one staff. It is detached before duplication,
  // so that even after a failure the source's staff has a single owner.
  target->staff = nullptr;
  if (source->staff == nullptr) return true;
  target->staff = DupliquePortee(score, source->staff, 0);
  return target->staff != nullptr;
}

MotifAccompagnement* DupliqueMotif(const MotifAccompagnement* source) { return DupliqueMotifAccompagnement(source); }

// The indexes are not checked: both must be below the NbEvenements of their staff, as MotifsEgaux
// ensures.
bool EvenementsEgaux(PorteeHandle a, int32_t i, PorteeHandle b, int32_t j) {
  const EvenementRecord& x = reinterpret_cast<const EvenementRecord*>(*(*a)->events)[i];
  const EvenementRecord& y = reinterpret_cast<const EvenementRecord*>(*(*b)->events)[j];
  // Start caches, edit marks and ids are not content.
  if (x.pitch != y.pitch || x.velocity != y.velocity || x.flags != y.flags || x.notation != y.notation ||
      x.duration != y.duration || x.playedLength != y.playedLength || x.startDelay != y.startDelay ||
      x.style != y.style || x.splitOffset != y.splitOffset || x.secondLink != y.secondLink ||
      x.stemOverride != y.stemOverride || x.shift != y.shift || x.ratio != y.ratio || x.ratio2 != y.ratio2 ||
      x.volume != y.volume)
    return false;
  // Objects are compared by content, since equal events may use different slot numbers in the two
  // staves.
  return EgaliteObjetsPortee(ObjetDe(a, x), ObjetDe(b, y)) != 0;
}

bool ParamEffetsEgaux(PorteeHandle a, PorteeHandle b) {
  const int32_t n = NbParams(a);
  if (n != NbParams(b)) return false;
  for (int32_t k = 0; k < n; ++k) {
    const ParamEffetRecord& x = reinterpret_cast<const ParamEffetRecord*>(*(*a)->effectCurves)[k];
    const ParamEffetRecord& y = reinterpret_cast<const ParamEffetRecord*>(*(*b)->effectCurves)[k];
    if (x.Type != y.Type || x.MinValue != y.MinValue || x.MaxValue != y.MaxValue || x.Color != y.Color ||
        x.IsDiscrete != y.IsDiscrete || x.IsGlobal != y.IsGlobal || x.desactive != y.desactive ||
        std::strncmp(x.MidiCommand, y.MidiCommand, sizeof x.MidiCommand) != 0 || x.NumberOfValues != y.NumberOfValues)
      return false;
    // A curve without points equals one with an empty handle; otherwise sizes and bytes must
    // match.
    const int32_t tx = x.points ? IxelGetHandleSize(x.points) : 0;
    const int32_t ty = y.points ? IxelGetHandleSize(y.points) : 0;
    if (tx != ty || (tx > 0 && std::memcmp(*x.points, *y.points, static_cast<size_t>(tx)) != 0)) return false;
  }
  return true;
}

// Name, clef and key are not compared, so patterns that differ only in these are equal. A missing
// staff equals only another missing staff.
bool MotifsEgaux(const MotifAccompagnement* a, const MotifAccompagnement* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->length != b->length || a->measureDuration != b->measureDuration || a->numerator != b->numerator ||
      a->denominator != b->denominator)
    return false;
  if (a->staff == nullptr || b->staff == nullptr) return a->staff == b->staff;
  const int32_t n = NbEvenements(a->staff);
  if (n != NbEvenements(b->staff)) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!EvenementsEgaux(a->staff, i, b->staff, i)) return false;
  return ParamEffetsEgaux(a->staff, b->staff);
}

int32_t GetNbParamEffetMotif(const MotifAccompagnement* pattern) {
  return pattern != nullptr ? NbParams(pattern->staff) : 0;
}

bool WriteMotif(const MotifAccompagnement* pattern) {
  if (pattern == nullptr) return false;
  char name[sizeof pattern->name + 1];
  enregistrements::CopieTexte(name, sizeof name, pattern->name);
  bool ok = WriteString(name);
  WriteLong(pattern->length);
  WriteLong(pattern->measureDuration);
  WriteShort(static_cast<int16_t>(pattern->clefKind));
  WriteShort(pattern->numerator);
  WriteShort(pattern->denominator);
  WriteShort(static_cast<int16_t>(pattern->keyNumber));
  // A pattern block always holds a staff: an empty one stands for none.
  PorteeHandle vide = nullptr;
  PorteeHandle staff = pattern->staff;
  if (staff == nullptr) {
    vide = NouvelEnregistrementPortee();
    if (vide == nullptr) return false;
    InitPorteeDefauts(nullptr, vide, TypePorteeNotation, static_cast<int16_t>(pattern->clefKind));
    SetTypePortee(vide, TypePorteeNotation);
    staff = vide;
  }
  // The staff is written even when the name failed; the earlier failure is kept in ok.
  ok = WritePortee(staff, 0) && ok;
  if (vide != nullptr) LiberePortee(vide);
  return ok && !ErreurFlux();
}

bool ReadMotif(MotifAccompagnement* pattern) {
  if (pattern == nullptr) return false;
  const int32_t v = GetReadVersion();
  MotifAccompagnement lu{};
  // Cleared first, so that the short-read test after the staff concerns this block alone.
  EffaceLectureCourte();
  if (!ReadString(lu.name, sizeof lu.name)) return CompteAccepte(-1, 0, 0, kLecteur);
  if (v < 2336) enregistrements::MacRomanVersUTF8(lu.name, sizeof lu.name);
  // Bytes of the fixed fields after the name: two longs and four shorts make 16 from version 800,
  // six shorts make 12 before.
  const int32_t fixes = (v >= 800 ? 8 : 4) + 8;
  if (!CompteAccepte(1, 1, fixes, kLecteur)) return false;
  if (v >= 800) {
    lu.length = ReadLong();
    lu.measureDuration = ReadLong();
  } else {
    // Older files count in units of 420 ticks: a stored 4 becomes 1680.
    lu.length = ReadShort() * 420;
    lu.measureDuration = ReadShort() * 420;
  }
  // A zero length means one measure.
  if (lu.length == 0) lu.length = lu.measureDuration;
  const int16_t clef = ReadShort();
  // Before 1552 a stored clef of 1 becomes 2, and any other value becomes 1.
  lu.clefKind = v >= 1552 ? clef : (clef == 1 ? 2 : 1);
  lu.numerator = ReadShort();
  lu.denominator = ReadShort();
  lu.keyNumber = ReadShort();
  lu.staff = v >= 2128 ? ReadPortee(nullptr, true, kTicksRonde) : LitPorteeAncienne(lu.clefKind);
  // A block cut short reads as 0xFF bytes: refused.
  if (lu.staff == nullptr || EstLectureEndommagee() || EstLectureCourte()) {
    if (lu.staff != nullptr) LiberePortee(lu.staff);
    return false;
  }
  (*lu.staff)->score = nullptr;
  // The old staff is freed only now that the new one is complete; the assignment below then hands
  // the new staff to the pattern.
  if (pattern->staff != nullptr) LiberePortee(pattern->staff);
  *pattern = lu;
  return true;
}

bool NomFichierMotif(const char* name, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return false;
  // Emptied first, so that a refusal leaves an empty string.
  out[0] = 0;
  if (name == nullptr) return false;
  char nom[256];
  int32_t k = 0;
  // Drops control characters and keeps bytes above 0x7F; without the unsigned cast these could
  // count as negative and be lost. Names are cut at 255 bytes.
  for (const char* p = name; *p && k < static_cast<int32_t>(sizeof nom) - 1; ++p)
    if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) nom[k++] = *p;
  nom[k] = 0;
  SanitizeFileName(nom);
  TrimWhitespace(nom);
  // The 5 covers the dot, the three letters and the final zero: a name of 4 bytes needs a size of
  // at least 9.
  if (nom[0] == 0 || static_cast<int32_t>(std::strlen(nom)) + 5 > size) return false;
  std::strcpy(out, nom);
  ChangeExtension(out, "vor");
  return true;
}
