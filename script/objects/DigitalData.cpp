// The DigitalData script type (element objects: slot 0 the embedding type's tag, DigitalSound's or
// DigitalTrack's, slot 1 -1, slot 2 the normalized flag; a digital sound's slots 3 to 5 its index,
// the document and the instrument's index, a track's slot 3 its staff): the samples one by one,
// the sample format and the range edits.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/Flux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "script/objects/RawTables.h"
#include "script/objects/DigitalAudio.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Gives Lua scripts the samples of a digital sound or an audio-track staff, one by one, in blocks
// and through range edits. The get and set entry points and the methods turn an object's slots
// into a DataRef through ResolveData, which checks document, score, instrument and sound again.
// Values travel as full-range 32-bit integers between the storage and the native or normalized
// numbers scripts see. Changing a sound's length or sample size builds a new block and swaps it
// in, while track edits go to the track functions. After lengthening or cutting data, a caller
// resolves the object again before it continues.
constexpr int64_t kDefaultSampleLimit = int64_t{1} << 28;
// Added to the sample bytes of each new block: 100 samples of 16 bits take 100 * 2 + 24 = 224
// bytes.
constexpr int32_t kBlockExtra = 24;  // the header and two spare bytes

// The tag stays 0 until RegisterTypeDigitalData runs. The limit holds for every DigitalData
// object, and a state reset brings back its default.
struct DigitalDataTypeState {
  int32_t tag = 0;
  int64_t sampleLimit = kDefaultSampleLimit;
};
DigitalDataTypeState gDigitalDataType;

// The order matters: DigitalDataRead switches on the position of the name in this list.
const char* const kDigitalDataReadable[] = {"SampleSize", "SampleRate", "NumberOfSamples", "EmbeddingDigitalSound",
                                            nullptr};
// Ordered differently from the readable list: VXSetValueDigitalData takes position 0 as the rate
// and the other one as the size.
const char* const kDigitalDataWritable[] = {"SampleRate", "SampleSize", nullptr};

// What the object's slots name, resolved again at every access.
struct DataRef {
  // Chooses which fields count: a track fills doc and staff and leaves instrument null, a digital
  // sound fills doc, instrument, both indexes and no staff.
  bool track;
  bool normalized;
  DocumentPartition* doc;
  int32_t instrumentIndex;
  // Borrowed from the instrument array of the document's current score, so it is looked up by
  // index at each access and not kept between them.
  InstrumentRecord* instrument;
  int32_t sound;
  PorteeHandle staff;
};
// kOtherType means the object is not built on a known embedding type and has its own message; kBad
// means the type is right but what it names is gone, out of range or unreadable.
enum class DataFound { kOk, kBad, kOtherType };

// The size is tested before the header is read. Passing this test guarantees at least one byte per
// sample, which BlockCount relies on when it divides.
bool PlainSampleBlock(Handle h) {
  if (h == nullptr || IxelGetHandleSize(h) < static_cast<int32_t>(sizeof(EnteteEchantillon))) return false;
  const auto* e = reinterpret_cast<const EnteteEchantillon*>(*h);
  return (e->flags == 0 || e->flags == kDugitMsbFirst) && (e->bits == 8 || e->bits == 16 || e->bits == 24 || e->bits == 32);
}

// A coded block made plain (the standard form) before its bytes are read; false when it cannot.
bool MakeBlockPlain(InstrumentRecord* ins, int32_t sound) {
  Handle h = ins->sons.echantillons[sound];
  if (h == nullptr) return false;
  if (PlainSampleBlock(h)) return true;
  Handle fresh = CvtBuffDugit(h, 0, 0, kDugitMsbFirst);
  if (fresh == nullptr) return false;
  // The converted block must pass the same test before it is stored; otherwise it is freed and the
  // sound keeps the block it had.
  if (!PlainSampleBlock(fresh)) {
    IxelDisposeHandle(fresh);
    return false;
  }
  // RemplaceEchantillonStocke hands back the block it took out, and the caller frees it. Every
  // swap in this code follows that pattern.
  IxelDisposeHandle(RemplaceEchantillonStocke(ins, sound, fresh));
  return true;
}

// Fills r from the slots at index, clearing it first so that a failed lookup leaves no stale
// pointers. For a digital sound it may also replace a coded block by a plain one, so even a read
// can change which handle is stored.
DataFound ResolveData(ScriptState* L, int index, DataRef* r) {
  *r = DataRef{false, false, nullptr, 0, nullptr, 0, nullptr};
  if (!IsScriptElementObject(L, index)) return DataFound::kOtherType;
  const auto tag = static_cast<int32_t>(GetObjectSlot(L, index, 0));
  r->normalized = GetObjectSlot(L, index, 2) != 0;
  // Tags are 0 before their types are registered, hence the test for 0: an empty slot must not
  // match an unregistered type.
  if (tag != 0 && tag == ScriptTagDigitalTrack()) {
    r->track = true;
    r->staff = static_cast<PorteeHandle>(GetObjectArg(L, index, 3));
    // The staff is looked up among the documents before it is dereferenced on the next line, since
    // the slot may name a staff that is no longer there.
    r->doc = r->staff != nullptr ? FindScriptStaffDocument(r->staff) : nullptr;
    return r->doc != nullptr && (*r->staff)->score != nullptr ? DataFound::kOk : DataFound::kBad;
  }
  if (tag == 0 || tag != ScriptTagDigitalSound()) return DataFound::kOtherType;
  r->sound = static_cast<int32_t>(GetObjectSlot(L, index, 3));
  r->doc = static_cast<DocumentPartition*>(GetObjectArg(L, index, 4));
  r->instrumentIndex = static_cast<int32_t>(GetObjectSlot(L, index, 5));
  // The order counts: the document is tested for null, then for being closed, and only then is its
  // current score read.
  if (r->doc == nullptr || IsScoreDocumentClosed(r->doc) || r->doc->currentScore == nullptr) return DataFound::kBad;
  const PartitionRecord* score = *r->doc->currentScore;
  if (r->instrumentIndex < 0 || r->instrumentIndex >= score->instrumentCount || score->instruments == nullptr)
    return DataFound::kBad;
  r->instrument = &score->instruments[r->instrumentIndex];
  const SonsNumeriques& sons = r->instrument->sons;
  if (r->instrument->enService == 0 || sons.IsCustomDigitalSounds == 0) return DataFound::kBad;
  // The smaller of the stored count and kZonesSonsMax bounds the index, so a count larger than the
  // zone array cannot lead past its end.
  if (r->sound < 0 || r->sound >= std::min<int32_t>(sons.modele.NumberOfDigitalSounds, kZonesSonsMax))
    return DataFound::kBad;
  // Done last, once the index is known to be good, because it reads the sound's entry in the block
  // array. After kOk the helpers below may assume a plain block.
  return MakeBlockPlain(r->instrument, r->sound) ? DataFound::kOk : DataFound::kBad;
}

// Reads the handle from the instrument at each call, so the same DataRef finds the new block after
// ReplaceBlock has swapped it in.
Handle BlockOf(const DataRef& r) { return r.instrument->sons.echantillons[r.sound]; }
// The reference points into the block's own memory and must not be used once that block has been
// replaced.
EnteteEchantillon& HeaderOf(Handle h) { return *reinterpret_cast<EnteteEchantillon*>(*h); }
int32_t BytesPerSample(Handle h) { return HeaderOf(h).bits / 8; }
// Gives 1 for most significant byte first and 0 otherwise; a plain block has no other flag set.
int16_t ByteOrderOf(Handle h) { return HeaderOf(h).flags == kDugitMsbFirst ? 1 : 0; }
uint8_t* SamplesOf(Handle h) { return reinterpret_cast<uint8_t*>(*h) + sizeof(EnteteEchantillon); }

// The block's samples: its count, never more than its bytes hold.
int32_t BlockCount(Handle h) {
  // A 224-byte block of 16-bit samples has room for (224 - 22) / 2 = 101, so a stored count of 100
  // stands while one of 500 is cut to 101. A negative count becomes 0.
  const int64_t room = (IxelGetHandleSize(h) - static_cast<int32_t>(sizeof(EnteteEchantillon))) / BytesPerSample(h);
  return static_cast<int32_t>(std::clamp<int64_t>(HeaderOf(h).valeurs[2], 0, room));
}

int32_t DataCount(const DataRef& r) { return r.track ? LongueurFluxPiste(r.staff) : BlockCount(BlockOf(r)); }
// Tracks are handled as 16-bit data whatever the script writes; a sound's size comes from its
// header.
int32_t DataBits(const DataRef& r) { return r.track ? 16 : HeaderOf(BlockOf(r)).bits; }

// Returns the sample scaled to the full 32-bit range whatever its stored size. i counts from 0 and
// must lie below DataCount, which the callers check.
int32_t ReadFullRange(const DataRef& r, int32_t i) {
  if (r.track) {
    int32_t v = 0;
    LitPiste32(r.staff, i, &v, 1);
    return v;
  }
  Handle h = BlockOf(r);
  return LitEchantillon32(SamplesOf(h) + static_cast<int64_t>(i) * BytesPerSample(h), HeaderOf(h).bits, ByteOrderOf(h));
}

// Overwrites one sample in place, with the same index rule as ReadFullRange. It does not refresh
// the synthesizer's copies, so for a digital sound the caller must do so when its writes are done.
void WriteFullRange(const DataRef& r, int32_t i, int32_t v) {
  if (r.track) {
    WriteData32bPisteNumerique(r.staff, i, &v, 1);
    return;
  }
  Handle h = BlockOf(r);
  EcritEchantillon32(v, HeaderOf(h).bits, SamplesOf(h) + static_cast<int64_t>(i) * BytesPerSample(h), ByteOrderOf(h));
}

// Eight-bit samples are unsigned around 128, wider ones signed. The full-range value 1073741824
// gives 64 + 128 = 192 at 8 bits and 16384 at 16 bits.
int32_t NativeValue(int32_t v, int32_t bits) { return bits == 8 ? (v >> 24) + 128 : v >> (32 - bits); }
// Divides by 2^31, so 1073741824 reads as 0.5 and the lowest integer as -1; the highest stays just
// below 1.
double NormalizedValue(int32_t v) { return std::ldexp(static_cast<double>(v), -31); }

// Converting NaN or an out-of-range double to an integer is undefined in C++, so both are caught
// before the cast. NaN becomes 0, and the results stay within plus or minus 2147483647.
int32_t ClampFullRange(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647;
  return static_cast<int32_t>(v);
}

// A new block of `count` samples with the old one's header, `copy` filling it; false when
// memory is short (the old block stays).
bool ReplaceBlock(const DataRef& r, int64_t count, void (*copy)(Handle from, Handle to, int64_t a, int64_t b),
                  int64_t a, int64_t b, int32_t bits = 0) {
  Handle old = BlockOf(r);
  // When bits is given, it sets the sample width of the new block; otherwise the old width is
  // kept. The sum is done in 64 bits so that the comparison with INT32_MAX comes before any
  // narrowing.
  const int64_t size = count * (bits > 0 ? bits / 8 : BytesPerSample(old)) + kBlockExtra;
  if (count < 0 || size > INT32_MAX) return false;
  Handle fresh = IxelNewHandleClear(static_cast<int32_t>(size), FourCC("T020"));
  if (fresh == nullptr) return false;
  // The header goes in before copy runs, because the copy functions take the sample size of the
  // new block from it.
  std::memcpy(*fresh, *old, sizeof(EnteteEchantillon));
  copy(old, fresh, a, b);
  // Written after the copy, since the header brought over from the old block still holds the old
  // count.
  HeaderOf(fresh).valeurs[2] = static_cast<int32_t>(count);
  IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.sound, fresh));
  return true;
}

void FillSilence(Handle h, int64_t from, int64_t count) {
  const int32_t bytes = BytesPerSample(h);
  // Silence is the midpoint 128 for unsigned 8-bit samples and zero for the signed sizes.
  std::memset(SamplesOf(h) + from * bytes, HeaderOf(h).bits == 8 ? 128 : 0, static_cast<size_t>(count * bytes));
}

// Silence of b samples at a (at the end when a is past it).
void CopyWithSilence(Handle from, Handle to, int64_t a, int64_t b) {
  const int32_t bytes = BytesPerSample(from);
  const int64_t n = BlockCount(from);
  // With 10 samples, a = 4 and b = 3, samples 0 to 3 are copied, 4 to 6 silenced, and the
  // remaining six land at 7. With a = 15, it becomes 10 and the silence follows the data.
  a = std::min(a, n);
  std::memcpy(SamplesOf(to), SamplesOf(from), static_cast<size_t>(a * bytes));
  FillSilence(to, a, b);
  std::memcpy(SamplesOf(to) + (a + b) * bytes, SamplesOf(from) + a * bytes, static_cast<size_t>((n - a) * bytes));
}

// The b samples from a left out.
void CopyWithout(Handle from, Handle to, int64_t a, int64_t b) {
  // The range must lie inside the data, which DigitalDataDeleteRange ensures by cutting b. With 10
  // samples, a = 2 and b = 3, two samples are kept in front and the five from index 5 move to
  // index 2.
  const int32_t bytes = BytesPerSample(from);
  const int64_t n = BlockCount(from);
  std::memcpy(SamplesOf(to), SamplesOf(from), static_cast<size_t>(a * bytes));
  std::memcpy(SamplesOf(to) + a * bytes, SamplesOf(from) + (a + b) * bytes, static_cast<size_t>((n - a - b) * bytes));
}

// The same samples at another size (b bits).
void CopyResized(Handle from, Handle to, int64_t, int64_t b) {
  const int32_t inBytes = BytesPerSample(from);
  const int16_t inBits = HeaderOf(from).bits;
  const int16_t order = ByteOrderOf(from);
  const int64_t n = BlockCount(from);
  // Set before the loop so that the new header agrees with the bytes written. Each sample passes
  // through the full 32-bit range, and the byte order is that of the old block.
  HeaderOf(to).bits = static_cast<uint16_t>(b);
  const int32_t outBytes = static_cast<int32_t>(b / 8);
  for (int64_t i = 0; i < n; ++i)
    EcritEchantillon32(LitEchantillon32(SamplesOf(from) + i * inBytes, inBits, order), static_cast<int16_t>(b),
                       SamplesOf(to) + i * outBytes, order);
}

// The editing primitives the setter and the methods share (a >= 0).
bool DigitalDataInsertSilence(const DataRef& r, int64_t a, int64_t b, bool bounded) {
  // Nothing is inserted for an empty range or when ScriptChangeScore refuses the change. The count
  // is read only after that call.
  if (b <= 0 || a < 0 || !ScriptChangeScore(r.doc)) return false;
  const int64_t n = DataCount(r);
  // The limit applies to the resulting length, not to the inserted part: with a limit of 1000, 900
  // samples accept 100 more but not 101.
  if (n + b > gDigitalDataType.sampleLimit) return false;
  if (r.track) {
    // InserePiste reports success as 0, unlike the other two track calls used for edits, hence the
    // different comparisons. At or past the end, silence is written at position a instead of being
    // inserted.
    if (a < n) return InserePiste(r.staff, static_cast<int32_t>(a), static_cast<int32_t>(b), bounded) == 0;
    return EcritSilencePiste(r.staff, static_cast<int32_t>(a), static_cast<int32_t>(b)) != 0;
  }
  return ReplaceBlock(r, n + b, CopyWithSilence, a, b);
}

bool DigitalDataDeleteRange(const DataRef& r, int64_t a, int64_t b, bool bounded) {
  if (a < 0 || !ScriptChangeScore(r.doc)) return false;
  const int64_t n = DataCount(r);
  if (a >= n || b <= 0) return false;
  // A range running past the end is shortened: with 10 samples, a = 8 and b = 5, only two are
  // removed. A start at or past the end has already been refused above.
  b = std::min(b, n - a);
  if (r.track) return SupprimePiste(r.staff, static_cast<int32_t>(a), static_cast<int32_t>(b), bounded) != 0;
  return ReplaceBlock(r, n - b, CopyWithout, a, b);
}

int DigitalDataRead(ScriptState* L, const DataRef& r, int member) {
  switch (member) {
    // Normalized objects report 0 as their sample size, since their values do not depend on it.
    case 0: lua_pushnumber(L, r.normalized ? 0 : DataBits(r)); return 1;
    case 1: lua_pushnumber(L, r.track ? FrequencePisteNumerique(r.staff) : DecodeSoundRef(HeaderOf(BlockOf(r)).rate)); return 1;
    case 2: lua_pushnumber(L, DataCount(r)); return 1;
    default:
      if (r.track) return 0;
      // Builds a DigitalSound object from the same index, document and instrument; a track has no
      // such sound and returns no value.
      PushObjectTable(L, ScriptTagDigitalSound(), r.sound, r.doc, r.instrumentIndex);
      return 1;
  }
}

void WriteSample(ScriptState* L, const DataRef& found) {
  DataRef r = found;
  const double key = lua_tonumber(L, 2);
  // Script indexes count from 1 and lose their fraction: 3.7 becomes index 2. The negated
  // comparison also refuses NaN.
  const double i = std::trunc(key) - 1;
  if (!(i >= 0) || i >= static_cast<double>(gDigitalDataType.sampleLimit)) {
    ScriptError("DigitalData : index out of range");
    return;
  }
  if (!ScriptChangeScore(r.doc)) return;
  const auto index = static_cast<int64_t>(i);
  const int64_t n = DataCount(r);
  if (index >= n) {
    // Writing past the end first fills the gap: with 10 samples, script index 13 is index 12, so 3
    // samples of silence are added.
    DigitalDataInsertSilence(r, n, index - n + 1, false);
    // The insertion can fail through the limit or lack of memory, so the object is resolved again
    // and the index tested against the real length.
    if (ResolveData(L, 1, &r) != DataFound::kOk || index >= DataCount(r)) {
      ScriptError("DigitalData : index out of range");
      return;
    }
  }
  const double v = lua_tonumber(L, 3);
  const int32_t bits = DataBits(r);
  // Brings the value to full range, the inverse of what reading does: normalized 0.5, 192 at 8
  // bits and 16384 at 16 bits all become 1073741824.
  const double full = r.normalized ? std::ldexp(v, 31) : bits == 8 ? std::ldexp(v - 128, 24) : std::ldexp(v, 32 - bits);
  WriteFullRange(r, static_cast<int32_t>(index), ClampFullRange(full));
  // No new block is passed: the samples changed in place, and this call has the synthesizer's
  // copies made again.
  if (!r.track) IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.sound, nullptr));
}

void ChangeFormat(ScriptState* L, const DataRef& r, bool rate) {
  int32_t value = 0;
  if (rate) {
    value = GetIntArgInRange(L, 11025, 96000);
  } else {
    value = GetIntArgInRange(L, 7, 33);
    // Between 7 and 33 only 8, 16, 24 and 32 pass this test.
    if (value % 8 != 0) {
      ScriptError("SampleSize must be a multiple of 8");
      return;
    }
  }
  if (!ScriptChangeScore(r.doc)) return;
  if (r.track) {
    // The value that is not being changed is passed as 0.
    if (!ChangeFormatPisteAudio(r.staff, rate ? value : 0, static_cast<int16_t>(rate ? 0 : value)))
      ScriptError("DigitalData : the sample conversion failed");
    return;
  }
  Handle old = BlockOf(r);
  const EnteteEchantillon e = HeaderOf(old);
  if (!rate) {
    if (value == e.bits) return;
    // The size is passed twice: as b it tells CopyResized the new width, as bits it lets
    // ReplaceBlock compute the length. Going from 16 to 24 bits, 1000 samples need 3024 bytes.
    if (!ReplaceBlock(r, BlockCount(old), CopyResized, 0, value, value)) ScriptError("DigitalData : the sample conversion failed");
    return;
  }
  const uint32_t code = EncodeSoundRef(value);
  if (code == e.rate) return;
  Handle fresh = CvtBuffDugit(old, static_cast<int16_t>(e.bits), code, e.flags);
  // The result must be a plain block before it replaces the old one, so a failed conversion leaves
  // the sound as it was.
  if (fresh == nullptr || !PlainSampleBlock(fresh)) {
    IxelDisposeHandle(fresh);
    ScriptError("DigitalData : the sample conversion failed");
    return;
  }
  HeaderOf(fresh).valeurs[0] = e.valeurs[0];
  HeaderOf(fresh).valeurs[1] = e.valeurs[1];
  IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.sound, fresh));
}

// A method's object resolved; an embedder of another type raises its message.
DataFound ResolveMethodData(ScriptState* L, DataRef* r) {
  const DataFound found = ResolveData(L, 1, r);
  if (found == DataFound::kOtherType) ScriptError("Digital data for such object type is not available at present.");
  return found;
}

// Insert(first, count [, flag]) and Delete(first, count [, flag]).
int DigitalDataEdit(ScriptState* L, bool insert) {
  DataRef r;
  const DataFound found = ResolveMethodData(L, &r);
  if (found == DataFound::kOtherType) return 0;
  // Too few arguments leave 0 here, so they fail the same test as a first or count below 1.
  const int32_t first = lua_gettop(L) >= 3 ? GetIntArg(L, 2) : 0;
  const int32_t count = lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0;
  if (first < 1 || count < 1) {
    ScriptError(insert ? "DigitalData.Insert: bad parameter" : "DigitalData.Delete: bad parameter");
    return 0;
  }
  // Bad parameters are reported before this point; an object whose data cannot be reached then
  // ends quietly.
  if (found != DataFound::kOk) return 0;
  const bool bounded = lua_gettop(L) >= 4 && (GetIntArg(L, 4) & 0xFF) != 0;
  if (insert) DigitalDataInsertSilence(r, first - 1, count, bounded);
  else DigitalDataDeleteRange(r, first - 1, count, bounded);
  return 0;
}
int DigitalDataInsert(ScriptState* L) { return DigitalDataEdit(L, true); }
int DigitalDataDelete(ScriptState* L) { return DigitalDataEdit(L, false); }

int DigitalDataCrop(ScriptState* L) {
  DataRef r;
  const DataFound found = ResolveMethodData(L, &r);
  if (found == DataFound::kOtherType) return 0;
  const int32_t first = lua_gettop(L) == 3 ? GetIntArg(L, 2) : 0;
  const int32_t count = lua_gettop(L) == 3 ? GetIntArg(L, 3) : -1;
  if (first < 1 || count < 0) {
    ScriptError("DigitalData.Crop: bad parameter");
    return 0;
  }
  if (found != DataFound::kOk) return 0;
  // The tail goes before the head, so that first still counts from the original start. Cropping 10
  // samples to first = 3, count = 4 gives end = 6: four are cut from index 6, then two from index
  // 0, leaving samples 3 to 6.
  const int64_t end = int64_t{first} - 1 + count;
  DigitalDataDeleteRange(r, end, DataCount(r) - end, false);
  // Resolved again because the first cut may have replaced the block. A crop that starts at 1 asks
  // for zero samples here, which DigitalDataDeleteRange ignores.
  if (ResolveData(L, 1, &r) == DataFound::kOk) DigitalDataDeleteRange(r, 0, first - 1, false);
  return 0;
}

int DigitalDataErase(ScriptState* L) {
  DataRef r;
  const DataFound found = ResolveMethodData(L, &r);
  if (found == DataFound::kOtherType) return 0;
  if (lua_gettop(L) != 3) {
    ScriptError("DigitalData.Erase: bad parameter");
    return 0;
  }
  const int32_t first = GetIntArg(L, 2);
  const int32_t count = GetIntArg(L, 3);
  if (found != DataFound::kOk || first < 1 || count < 1) return 0;
  // Cuts the range and puts silence of the same length in its place. With 10 samples, first = 3
  // and count = 3, the data shrinks to 7 and returns to 10, so the later samples keep their
  // positions.
  DigitalDataDeleteRange(r, first - 1, count, false);
  if (ResolveData(L, 1, &r) == DataFound::kOk) DigitalDataInsertSilence(r, first - 1, count, false);
  return 0;
}

// GetBlock(first, count, table [, tableStart]): the samples first .. first + count - 1 (0
// outside the data) into the table from tableStart on.
int DigitalDataGetBlock(ScriptState* L) {
  DataRef r;
  const DataFound found = ResolveMethodData(L, &r);
  if (found == DataFound::kOtherType) return 0;
  if (lua_gettop(L) < 4 || found != DataFound::kOk) {
    ScriptError("DigitalData.GetBlock : Bad number of parameters");
    return 0;
  }
  void* values = nullptr;
  int32_t n = 0;
  int16_t kind = 0;
  GetRawTableArg(L, 4, &values, &n, &kind);
  if (values == nullptr) {
    ScriptError("DigitalData.GetBlock :bad RawTable");
    return 0;
  }
  const int32_t first = GetIntArg(L, 2), count = GetIntArg(L, 3);
  const int32_t start = lua_gettop(L) >= 5 && lua_isnumber(L, 5) ? GetIntArg(L, 5) : 0;
  // The start in the table counts from 0, unlike first. Comparing with n - start avoids an
  // overflowing sum: a table of 100 with start 90 takes at most 10 values.
  if (count < 1 || start < 0 || count > n - start) {
    ScriptError("DigitalData.GetBlock : impossible to store data in RawTable");
    return 0;
  }
  const int32_t total = DataCount(r), bits = DataBits(r);
  for (int32_t k = 0; k < count; ++k) {
    const int64_t at = static_cast<int64_t>(first) - 1 + k;
    // Positions outside the data yield full-range 0, which is silence: first = 0 and count = 3
    // give one silent value, then samples 1 and 2. As an 8-bit native value that silence is stored
    // as 128.
    const int32_t v = at >= 0 && at < total ? ReadFullRange(r, static_cast<int32_t>(at)) : 0;
    // An integer table receives native values even from a normalized object; the normalized flag
    // only affects float tables.
    if (kind == 1) static_cast<int32_t*>(values)[start + k] = NativeValue(v, bits);
    else static_cast<float*>(values)[start + k] =
        static_cast<float>(r.normalized ? NormalizedValue(v) : static_cast<double>(NativeValue(v, bits)));
  }
  return 0;
}

// SetBlock(table, first [, count]): the table's values written from sample first on, the data
// lengthened with silence to hold them.
int DigitalDataSetBlock(ScriptState* L) {
  DataRef r;
  if (lua_gettop(L) < 3) return 0;
  const DataFound found = ResolveData(L, 1, &r);
  if (found == DataFound::kOtherType) {
    ScriptError("Digital data for such object type is not available at present.");
    return 0;
  }
  if (found != DataFound::kOk) return 0;
  RawTableRecord* table = GetLiveRawTableArg(L, 2);
  if (table == nullptr || !ScriptChangeScore(r.doc)) return 0;
  const int32_t first = GetIntArg(L, 3);
  int64_t d = table->count;
  // The optional count can only shorten the transfer, and a negative one counts as 0.
  if (lua_gettop(L) >= 4) d = std::min<int64_t>(d, std::max<int64_t>(GetIntArg(L, 4), 0));
  const int64_t last = static_cast<int64_t>(first) + d - 1;
  if (last <= 0) return 0;
  const int64_t total = DataCount(r);
  // Lengthened once before the loop, so that every index written below exists; if the data is
  // still too short, nothing is written.
  if (total < last) {
    DigitalDataInsertSilence(r, total, last - total, false);
    if (ResolveData(L, 1, &r) != DataFound::kOk || DataCount(r) < last) return 0;
  }
  // The table is fetched again after the score change and the lengthening, so the loop does not
  // use the earlier pointer.
  table = GetLiveRawTableArg(L, 2);
  if (table == nullptr) return 0;
  const int32_t bits = DataBits(r);
  // Values that would land before sample 1 are skipped. With first = -1 and five values, last is 3
  // and saute is 2, so table entries 2 to 4 go to sample indexes 0 to 2.
  const int64_t saute = first < 1 ? 1 - static_cast<int64_t>(first) : 0;
  const int64_t debut = first < 1 ? 1 : first;
  const double haut = bits == 8 ? 255 : std::ldexp(1.0, bits - 1) - 1, bas = bits == 8 ? 0 : -std::ldexp(1.0, bits - 1);
  for (int64_t j = saute; j < d; ++j) {
    double x = 0;
    if (table->contentType == 1) {
      x = static_cast<const int32_t*>(GetRawTableData(table))[j];
    } else {
      const double e = static_cast<const float*>(GetRawTableData(table))[j];
      x = !r.normalized ? e : bits == 8 ? (e + 1) * 128 : e * (std::ldexp(1.0, bits - 1) - 1) + 1;
    }
    // Limits the value to the native range, 0 to 255 at 8 bits or -32768 to 32767 at 16, so that
    // the scaled result below fits 32 bits. NaN becomes 0 first.
    x = std::trunc(std::isnan(x) ? 0 : std::clamp(x, bas, haut));
    const int32_t plein = bits == 8 ? static_cast<int32_t>((x - 128) * 16777216.0)
                                    : static_cast<int32_t>(std::ldexp(x, 32 - bits));
    WriteFullRange(r, static_cast<int32_t>(debut + j - saute - 1), plein);
  }
  // Done once after the loop instead of after each sample, because every call has the copies made
  // again.
  if (!r.track) IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.sound, nullptr));
  return 0;
}

ScriptMethodRecord gDigitalDataMethods[] = {{"Insert", DigitalDataInsert, 0},     {"Delete", DigitalDataDelete, 0},
                                            {"Crop", DigitalDataCrop, 0},         {"Erase", DigitalDataErase, 0},
                                            {"GetBlock", DigitalDataGetBlock, 0}, {"SetBlock", DigitalDataSetBlock, 0},
                                            {"", nullptr, 0}};
// Clears the tag and restores the default limit, so the type must be registered again before its
// objects can be pushed.
void ResetDigitalDataType() {
  gDigitalDataType = DigitalDataTypeState{};
  ResetScriptMethodTags(gDigitalDataMethods);
}
[[maybe_unused]] const bool kDigitalDataTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDigitalDataType);

int PushDigitalDataMethod(ScriptState* L, const char* key) {
  intptr_t slots[kScriptMaxSlots];
  const int count = ScriptObjectSlotCount(L, 1);
  // The object's slots are copied into the method, so that when called it resolves the same data
  // as the object it came from.
  for (int i = 0; i < count; ++i) slots[i] = GetSelfSlot(L, i);
  return PushMethodFromSlots(L, key, gDigitalDataMethods, slots, count);
}

}  // namespace

int VXGetValueDigitalData(ScriptState* state) {
  if (lua_gettop(state) != 2) {
    ScriptError("VXGetValueDigitalData bad parameter");
    return 0;
  }
  DataRef r;
  const DataFound found = ResolveData(state, 1, &r);
  if (found == DataFound::kOtherType) {
    ScriptError("Digital data for such object type is not available at present.");
    return 0;
  }
  if (found != DataFound::kOk) {
    ScriptError("VXGetValueDigitalData bad parameter");
    return 0;
  }
  if (IsNumberArg(state, 2)) {
    // Only an object with -1 in slot 1 can be indexed by number, as both push functions create it.
    if (GetSelfSlot(state, 1) != -1) {
      ScriptError("Impossible to index Digital data this way. Bad parameter");
      return 0;
    }
    const double i = std::trunc(lua_tonumber(state, 2)) - 1;
    // An index outside the data, or NaN, returns no value and raises no error, whereas writing
    // past the end lengthens the data.
    if (!(i >= 0) || i >= DataCount(r)) return 0;
    const int32_t v = ReadFullRange(r, static_cast<int32_t>(i));
    lua_pushnumber(state, r.normalized ? NormalizedValue(v) : NativeValue(v, DataBits(r)));
    return 1;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  const int member = ScriptFindMember(kDigitalDataReadable, key);
  if (member >= 0) return DigitalDataRead(state, r, member);
  if (PushDigitalDataMethod(state, key) != 0) return 1;
  ScriptError("Member '%s' is not part of 'DigitalData' object type", key);
  return 0;
}

int VXSetValueDigitalData(ScriptState* state) {
  DataRef r;
  // A wrong argument count is treated as kBad, so that it gets the parameter message and the slots
  // are not read.
  const DataFound found = lua_gettop(state) == 3 ? ResolveData(state, 1, &r) : DataFound::kBad;
  if (found == DataFound::kOtherType) {
    ScriptError("Digital data for such object type is not available at present.");
    return 0;
  }
  if (found != DataFound::kOk) {
    ScriptError("VXSetValueDigitalData : bad parameters");
    return 0;
  }
  // A number key on an object whose slot 1 is not -1 falls through to the member names and is
  // refused there.
  if (IsNumberArg(state, 2) && GetSelfSlot(state, 1) == -1) {
    WriteSample(state, r);
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  const int member = ScriptFindMember(kDigitalDataWritable, key);
  if (member >= 0) {
    ChangeFormat(state, r, member == 0);
    return 0;
  }
  ScriptError("Impossible to set %s field on a DigitalData object", key);
  return 0;
}

void RegisterTypeDigitalData(ScriptState* state) {
  gDigitalDataType.tag = NewScriptType(state, VXGetValueDigitalData, VXSetValueDigitalData);
  RegisterMethodTable(state, gDigitalDataMethods);
}

int32_t ScriptTagDigitalData() { return gDigitalDataType.tag; }

void CollectKeywordsDigitalData(ScriptState*) {
  CollectScriptTypeKeywords(
      {gDigitalDataType.tag, {kDigitalDataReadable}, {kDigitalDataWritable}, gDigitalDataMethods, nullptr});
}

void ScriptPushSoundData(ScriptState* state, DocumentPartition* doc, int32_t instrument, int32_t sound, bool normalized) {
  // The slot order must match what ResolveData reads: embedding tag, -1, normalized flag, sound,
  // document, instrument.
  PushObjectTable(state, gDigitalDataType.tag, ScriptTagDigitalSound(), -1, normalized ? 1 : 0, sound, doc, instrument);
}

void ScriptPushTrackData(ScriptState* state, PorteeHandle staff, bool normalized) {
  // Only the staff is stored; ResolveData finds its document again at each access.
  PushObjectTable(state, gDigitalDataType.tag, ScriptTagDigitalTrack(), -1, normalized ? 1 : 0, staff);
}

void SetScriptSampleLimit(int64_t samples) {
  gDigitalDataType.sampleLimit = samples > 0 ? samples : kDefaultSampleLimit;
}
int64_t ScriptSampleLimit() { return gDigitalDataType.sampleLimit; }
