/*
 * Keeps a score's list of rhythm patterns, and the chord, diagram and dynamics blocks of its
 * staves. A pattern record owns a block of lines, and each line owns its events and object table,
 * so copying and freeing go down through all three levels. Counts are stored apart from the blocks
 * and are cut to what the block can hold before a pattern or its lines are walked. Blocks may move
 * when memory is allocated, so records are looked up again by index after an allocation, and new
 * content is built in full before the old is released.
 */
#include "engine/chords/Chords.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "engine/utils/EngineUtils.h"

#include "engine/hooks/EngineHooks.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleRythme = static_cast<int32_t>(sizeof(MotifRythme));
constexpr int32_t kTaillePiste = static_cast<int32_t>(sizeof(VarianteMotif));

// Limits the stored count to whole records in the block: a count of 5 over room for 3 gives 3, and
// a negative count gives 0.
int32_t NbPistes(const MotifRythme& r) {
  if (r.variants == nullptr) return 0;
  return std::clamp<int32_t>(int32_t{r.variantCount}, 0, IxelGetHandleSize(r.variants) / kTaillePiste);
}

}  // namespace

int16_t NbRythmes(PartitionHandle score) {
  if (score == nullptr || (*score)->rhythmMatrix == nullptr) return 0;
  return static_cast<int16_t>(
      std::clamp<int32_t>((*score)->rhythmCount, 0, IxelGetHandleSize((*score)->rhythmMatrix) / kTailleRythme));
}

// The pointer leads into the matrix block, so it is good only until that block is resized or
// moved; callers keep the index and ask again. A null score has no patterns and gives null for any
// n.
MotifRythme* GetRythme(PartitionHandle score, int32_t n) {
  if (n < 0 || n >= NbRythmes(score)) return nullptr;
  return reinterpret_cast<MotifRythme*>(*(*score)->rhythmMatrix) + n;
}

int16_t AjouteRythme(PartitionHandle score, int16_t) {
  if (score == nullptr) return -1;
  const int16_t n = NbRythmes(score);
  // Index and count are 16 bits wide: with 32767 patterns the new count of 32768 would not fit.
  if (n >= INT16_MAX) return -1;
  Handle& m = (*score)->rhythmMatrix;
  if (m == nullptr) {
    m = IxelNewHandleClear(kTailleRythme, FourCC("Ryth"));
    if (m == nullptr) return -1;
  } else {
    // Sized from the counted patterns, not from the block's present size. An empty block, as
    // DupliqueListeMotifs makes for a list without patterns, grows here from 0 records to 1.
    IxelSetHandleSize(m, (n + 1) * kTailleRythme);
    if (MemError() != noErr) return -1;
  }
  // The address is worked out after the resize, which may have moved the block. The count goes up
  // last, so a failed allocation leaves it as it was.
  MotifRythme* r = reinterpret_cast<MotifRythme*>(*m) + n;
  *r = MotifRythme{};
  r->values[0] = 1;  // one bar of 4/4
  r->values[1] = 4;
  r->values[2] = 4;
  (*score)->rhythmCount = static_cast<int16_t>(n + 1);
  return n;
}

// Least form: the entry holds one track, a copy of the staff's events without their attached
//   objects, and its bars and time signature; the pattern's variants and track instruments are not
//   made.
int16_t AjouteMotifRythme(PartitionHandle score, const char* name) {
  const int16_t n = AjouteRythme(score, 0);
  if (n >= 0) std::snprintf(GetRythme(score, n)->name, sizeof MotifRythme::name, "%s", name != nullptr ? name : "");
  return n;
}

// Least form: the entry holds one track, a copy of the staff's events without their attached
//   objects, and its bars and time signature; the pattern's variants and track instruments are not
//   made.
bool RemplitMotifRythme(PartitionHandle score, int16_t n, PorteeHandle staff, int16_t measures, int16_t num,
                        int16_t den) {
  // Both blocks are allocated before entry n is touched, so every false return leaves its former
  // lines in place. A staff without events is accepted and gives one empty line.
  if (GetRythme(score, n) == nullptr || staff == nullptr) return false;
  Handle evenements = nullptr;
  if ((*staff)->events != nullptr && (*staff)->eventCount > 0) {
    evenements = IxelHandToHand((*staff)->events, FourCC("T021"));
    if (evenements == nullptr) return false;
  }
  Handle pistes = IxelNewHandleClear(static_cast<int32_t>(sizeof(VarianteMotif)), FourCC("Vari"));
  if (pistes == nullptr) {
    IxelDisposeHandle(evenements);
    return false;
  }
  VarianteMotif& v = *reinterpret_cast<VarianteMotif*>(*pistes);
  // Looked up after the last allocation, as an earlier pointer could be out of date if the matrix
  // had moved.
  MotifRythme* r = GetRythme(score, n);
  std::snprintf(v.name, sizeof v.name, "%.*s", static_cast<int>(sizeof v.name - 1), r->name);
  v.eventCount = evenements != nullptr ? (*staff)->eventCount : 0;
  v.events = evenements;
  // The staff's object table stays with the staff: the copies name no slot of it.
  for (int32_t i = 0; i < v.eventCount; ++i) reinterpret_cast<EvenementRecord*>(*evenements)[i].objectSlot = -1;
  // Frees the old lines only now that the new ones are complete. The name stays, since
  // LibereRythme clears nothing but the lines.
  LibereRythme(r);
  r->variants = pistes;
  r->variantCount = 1;
  r->values[0] = measures;
  r->values[1] = num;
  r->values[2] = den;
  return true;
}

bool RemplitMotifRythmeLignes(PartitionHandle score, int16_t n, const PorteeHandle* staves, const int16_t* instruments,
                              int16_t count, int16_t measures, int16_t num, int16_t den) {
  // All lines are built in a separate block and handed over at the end, so a failure on any of
  // them leaves entry n unchanged.
  if (GetRythme(score, n) == nullptr || staves == nullptr || instruments == nullptr || count <= 0) return false;
  Handle pistes = IxelNewHandleClear(count * kTaillePiste, FourCC("Vari"));
  if (pistes == nullptr) return false;
  for (int16_t k = 0; k < count; ++k) {
    PorteeHandle staff = staves[k];
    Handle evenements = nullptr;
    if (staff != nullptr && (*staff)->events != nullptr && (*staff)->eventCount > 0) {
      evenements = IxelHandToHand((*staff)->events, FourCC("T021"));
      if (evenements == nullptr) {
        for (int16_t j = 0; j < k; ++j) IxelDisposeHandle(reinterpret_cast<VarianteMotif*>(*pistes)[j].events);
        IxelDisposeHandle(pistes);
        return false;
      }
      for (int32_t i = 0; i < (*staff)->eventCount; ++i)
        reinterpret_cast<EvenementRecord*>(*evenements)[i].objectSlot = -1;
    }
    // Taken after the event copy, because that allocation may move the block of lines. A null
    // staff still fills its place with an instrument and no events, so line k keeps matching
    // staves[k].
    VarianteMotif& v = reinterpret_cast<VarianteMotif*>(*pistes)[k];
    if (staff != nullptr)
      std::snprintf(v.name, sizeof v.name, "%.*s", static_cast<int>(sizeof v.name - 1), StyledTextPlainPart((*staff)->name));
    v.value = instruments[k];
    v.eventCount = evenements != nullptr ? (*staff)->eventCount : 0;
    v.events = evenements;
  }
  MotifRythme* r = GetRythme(score, n);
  LibereRythme(r);
  r->variants = pistes;
  r->variantCount = count;
  r->values[0] = measures;
  r->values[1] = num;
  r->values[2] = den;
  return true;
}

// Returns the first match in list order. A text longer than the name field is compared on the
// field's length only, and an empty text finds the first pattern without a name.
int16_t ChercheMotifRythme(PartitionHandle score, const char* name) {
  if (name == nullptr) return -1;
  for (int16_t i = 0; i < NbRythmes(score); ++i)
    if (strncasecmp(GetRythme(score, i)->name, name, sizeof MotifRythme::name - 1) == 0) return i;
  return -1;
}

void NommeMotifRythme(PartitionHandle score, int16_t n, const char* text) {
  if (GetRythme(score, n) == nullptr) return;
  char nom[sizeof MotifRythme::name] = "";
  if (text != nullptr && text[0] != 0) {
    // The cut steps back over UTF-8 continuation bytes. If the limit falls between the bytes C3
    // and A9 of an "é", text[longueur] is A9; one step back reaches C3 and the name ends before
    // it.
    size_t longueur = strnlen(text, sizeof nom - 1);
    // A character cut in the middle goes whole.
    if (text[longueur] != 0)
      while (longueur > 0 && (static_cast<uint8_t>(text[longueur]) & 0xC0) == 0x80) --longueur;
    std::memcpy(nom, text, longueur);
    nom[longueur] = 0;
  } else {
    // With 3 patterns the first try is "Ryt 3", then "Ryt 4" if another pattern has that name.
    // Finding n itself ends the search too, so a pattern may keep its own automatic name.
    for (int32_t k = NbRythmes(score);; ++k) {
      std::snprintf(nom, sizeof nom, "Ryt %d", static_cast<int>(k));
      const int16_t autre = ChercheMotifRythme(score, nom);
      if (autre < 0 || autre == n) break;
    }
  }
  // The name is built in a local buffer first, so text may point to the entry's own name.
  std::memcpy(GetRythme(score, n)->name, nom, sizeof nom);
}

// The target is overwritten without freeing what it held, so pass one without lines. It is written
// after the allocations, so it should not lie in a block that can move; the callers here pass a
// local record and store it afterwards.
bool CopieMotifRythme(const MotifRythme* source, MotifRythme* target) {
  if (source == nullptr || target == nullptr) return false;
  // Copied to the stack because the source usually lies in the matrix block, which the allocations
  // below may move.
  const MotifRythme s = *source;
  MotifRythme copie = s;
  copie.name[sizeof copie.name - 1] = 0;
  copie.variants = nullptr;
  copie.variantCount = 0;
  const int32_t n = NbPistes(s);
  bool ok = true;
  if (n > 0) {
    copie.variants = IxelNewHandleClear(n * kTaillePiste, FourCC("Ryth"));
    ok = copie.variants != nullptr;
  }
  for (int32_t i = 0; ok && i < n; ++i) {
    // Taking the whole line by value carries over its name and instrument; only the two handles
    // and the event count are then replaced.
    VarianteMotif v = reinterpret_cast<const VarianteMotif*>(*s.variants)[i];
    const int32_t ne = v.events ? std::clamp<int32_t>(int32_t{v.eventCount}, 0, IxelGetHandleSize(v.events) /
                                                                            static_cast<int32_t>(sizeof(EvenementRecord)))
                                : 0;
    Handle events = v.events ? IxelHandToHand(v.events, FourCC("eur1")) : nullptr;
    Handle slots = v.slots ? DupliqueTableObjets(v.slots, v.slotCount) : nullptr;
    // Copies made for this line are not yet in copie, so they are released here; LibereRythme
    // below could not reach them.
    if ((v.events && events == nullptr) || (v.slots && slots == nullptr)) {
      IxelDisposeHandle(events);
      if (slots) LibereTableObjets(slots, v.slotCount);
      ok = false;
      break;
    }
    v.events = events;
    v.eventCount = ne;
    v.slots = slots;
    reinterpret_cast<VarianteMotif*>(*copie.variants)[i] = v;
    copie.variantCount = static_cast<int16_t>(i + 1);
  }
  if (!ok) {
    LibereRythme(&copie);
    *target = MotifRythme{};
    return false;
  }
  *target = copie;
  return true;
}

// Releases the lines but keeps the record's name and bar values, which lets a pattern be refilled
// under the same name.
void LibereRythme(MotifRythme* r) {
  if (r == nullptr) return;
  for (int32_t i = 0; i < NbPistes(*r); ++i) {
    VarianteMotif& v = reinterpret_cast<VarianteMotif*>(*r->variants)[i];
    v.events = IxelDisposeHandle(v.events);
    if (v.slots) LibereTableObjets(v.slots, v.slotCount);
    v.slots = nullptr;
  }
  r->variants = IxelDisposeHandle(r->variants);
  r->variantCount = 0;
}

// Frees the block but does not touch the score that refers to it; LibereMotifsPartition clears
// those fields afterwards. A partly built list can be freed by passing the number of finished
// records.
void LibereListeMotifs(Handle block, int16_t count) {
  if (block == nullptr) return;
  const int32_t n = std::clamp<int32_t>(count, 0, IxelGetHandleSize(block) / kTailleRythme);
  for (int32_t i = 0; i < n; ++i) LibereRythme(reinterpret_cast<MotifRythme*>(*block) + i);
  IxelDisposeHandle(block);
}

// Least form: the rhythms are marked changed; there is no rhythm palette to refresh.
void MajPaletteRythmes(PartitionHandle score) {
  if (score != nullptr) (*score)->rhythmChanged = 1;
}

// The entry stays in the list without lines, so the indices of later patterns do not shift. An n
// out of range does nothing.
void VideMotifRythme(PartitionHandle score, int16_t n) { LibereRythme(GetRythme(score, n)); }

Handle DupliqueListeMotifs(PartitionHandle score) {
  const int16_t n = NbRythmes(score);
  if (score == nullptr || (*score)->rhythmMatrix == nullptr) return nullptr;
  // Room for at least one record is requested and then trimmed to n. A list with no patterns thus
  // gives an empty block, while null is kept for no list or a failure.
  Handle copy = IxelNewHandleClear(std::max<int32_t>(n, 1) * kTailleRythme, FourCC("dprt"));
  if (copy == nullptr) return nullptr;
  for (int16_t i = 0; i < n; ++i) {
    // Copied into a local record first, since copying allocates and may move the new block while
    // it is being filled.
    MotifRythme r{};
    if (!CopieMotifRythme(GetRythme(score, i), &r)) {
      LibereListeMotifs(copy, i);
      return nullptr;
    }
    reinterpret_cast<MotifRythme*>(*copy)[i] = r;
  }
  IxelSetHandleSize(copy, n * kTailleRythme);
  return copy;
}

int16_t DupliqueMotifRythme(PartitionHandle source, PartitionHandle target, int16_t n) {
  MotifRythme copie{};
  // The copy is finished before the target's list grows. A failed copy therefore adds no entry,
  // and source and target may be the same score.
  if (target == nullptr || !CopieMotifRythme(GetRythme(source, n), &copie)) return -1;
  const int16_t k = AjouteRythme(target, 0);
  if (k < 0) {
    LibereRythme(&copie);
    return -1;
  }
  *GetRythme(target, k) = copie;
  return k;
}

// The target's former list is dropped without being freed, which suits a target record that still
// carries the source's handle. The two scores must differ, as the target is cleared before the
// source is read. A source without a list counts as success.
bool DupliqueMatriceRythmes(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  (*dst)->rhythmMatrix = nullptr;
  (*dst)->rhythmCount = 0;
  if ((*src)->rhythmMatrix == nullptr) return true;
  Handle copy = DupliqueListeMotifs(src);
  if (copy == nullptr) return false;
  (*dst)->rhythmMatrix = copy;
  (*dst)->rhythmCount = NbRythmes(src);
  return true;
}

// Clears the fields and frees nothing: for a list that has been freed already or belongs to
// another owner.
void OublieListeMotifs(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->rhythmMatrix = nullptr;
  (*score)->rhythmCount = 0;
}

void LibereMotifsPartition(PartitionHandle score) {
  if (score == nullptr) return;
  LibereListeMotifs((*score)->rhythmMatrix, NbRythmes(score));
  OublieListeMotifs(score);
}

// The staves generated from chord symbols (origin 5).
void SupprimePorteesDiagrammes(PartitionHandle score) { SupprimePorteesParOrigine(score, 5); }

// Least form: plain block copies and frees; generation and refresh do nothing.
Handle DupliqueAccordsPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->staffChords, FourCC("dpac")) : nullptr;
}

// Least form: plain block copies and frees; generation and refresh do nothing.
void LibereAccordsPortee(PorteeHandle staff) {
  if (staff) (*staff)->staffChords = IxelDisposeHandle((*staff)->staffChords);
}

Handle DupliqueListeAccordsPortee(Handle cache) { return IxelHandToHand(cache, FourCC("ccal")); }

void LibereListeAccordsPortee(PorteeHandle staff) {
  // Once the cache is gone, the next CellulesAccords call on a chord-line staff has it built
  // again.
  if (staff) (*staff)->chordCache = IxelDisposeHandle((*staff)->chordCache);
}

// Least form: plain block copies and frees; generation and refresh do nothing.
Handle DupliqueDiagrammes(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->chordDiagrams, FourCC("dpD1")) : nullptr;
}

// Least form: plain block copies and frees; generation and refresh do nothing.
void LibereDiagrammes(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->chordDiagrams = IxelDisposeHandle((*staff)->chordDiagrams);
  (*staff)->chordDiagramCount = 0;
}

// The index is a position in the list, so it may name another diagram after TrieDiagrammes has
// run.
int16_t AjouteDiagramme(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteEntreeListe(&(*staff)->chordDiagrams, &(*staff)->chordDiagramCount,
                           static_cast<int32_t>(sizeof(DiagrammePortee)), FourCC("T167"));
}

void TrieDiagrammes(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->chordDiagrams == nullptr) return;
  const int32_t n = std::clamp<int32_t>((*staff)->chordDiagramCount, 0,
                                        IxelGetHandleSize((*staff)->chordDiagrams) / static_cast<int32_t>(sizeof(DiagrammePortee)));
  auto* d = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams);
  // Diagrams equal in all three values keep their present order. With the same AreaLeft, one with
  // AreaTop 2 goes before one with AreaTop 5, whatever their AreaBottom.
  std::stable_sort(d, d + n, [](const DiagrammePortee& a, const DiagrammePortee& b) {
    if (a.AreaLeft != b.AreaLeft) return a.AreaLeft < b.AreaLeft;
    if (a.AreaTop != b.AreaTop) return a.AreaTop < b.AreaTop;
    return a.AreaBottom < b.AreaBottom;
  });
}

int16_t AjouteNuance(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteEntreeListe(&(*staff)->dynamics, &(*staff)->dynamicsCount,
                           static_cast<int32_t>(sizeof(NuanceRecord)), FourCC("T172"));
}

void MajLigneAccordsPortee(PorteeHandle staff) { EngineMajLigneAccordsPortee(staff); }

Handle DupliqueNuances(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->dynamics, FourCC("ddyn")) : nullptr;
}

void LibereNuances(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->dynamics = IxelDisposeHandle((*staff)->dynamics);
  (*staff)->dynamicsCount = 0;
}

uint8_t SurlignageTablature = 0;

namespace {
void ResetSurlignage() { SurlignageTablature = 0; }
// The constant exists for its initialiser, which registers the reset during static initialisation;
// its value is not read here.
[[maybe_unused]] const bool kSurlignageReset =
    RegisterStateReset(StateLayer::kEngine, ResetSurlignage);
}  // namespace

int16_t NbDiagrammes(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->chordDiagrams == nullptr) return 0;
  const int32_t tenus = IxelGetHandleSize((*staff)->chordDiagrams) / static_cast<int32_t>(sizeof(DiagrammePortee));
  return static_cast<int16_t>(std::clamp<int32_t>((*staff)->chordDiagramCount, 0, tenus));
}

namespace {
// The lines of pattern n, their count out.
VarianteMotif* LignesRythme(PartitionHandle score, int16_t n, int32_t* count) {
  // The count is set to 0 before any early return, so callers can loop on it without testing the
  // pointer.
  const MotifRythme* r = GetRythme(score, n);
  *count = 0;
  if (r == nullptr || r->variants == nullptr) return nullptr;
  *count = std::clamp<int32_t>(r->variantCount, 0, IxelGetHandleSize(r->variants) / kTaillePiste);
  return reinterpret_cast<VarianteMotif*>(*r->variants);
}
}  // namespace

// Compares the value that RemplitMotifRythmeLignes stores for each line. Lines made by
// RemplitMotifRythme keep the 0 of their cleared block and so match n = 0.
bool InstrumentDansMotifs(PartitionHandle score, int16_t n) {
  for (int16_t m = 0; m < NbRythmes(score); ++m) {
    int32_t count = 0;
    const VarianteMotif* lignes = LignesRythme(score, m, &count);
    for (int32_t i = 0; i < count; ++i)
      if (lignes[i].value == n) return true;
  }
  return false;
}

// Each line is tested once, so one call does not chain, but successive calls do: 2 to 3 and then 3
// to 4 leaves both on 4. Renumbering upwards should therefore start from the highest number.
void RemplaceInstrumentMotifs(PartitionHandle score, int16_t old, int16_t replacement) {
  for (int16_t m = 0; m < NbRythmes(score); ++m) {
    int32_t count = 0;
    VarianteMotif* lignes = LignesRythme(score, m, &count);
    for (int32_t i = 0; i < count; ++i)
      if (lignes[i].value == old) lignes[i].value = replacement;
  }
}
