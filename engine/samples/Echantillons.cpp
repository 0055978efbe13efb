/*
 * Converts sound samples between widths, rates and storage codings, keeps the zones of an
 * instrument in order, and loads its samples and templates from the sound base. A sample is one
 * handle holding a header followed by its data. CvtBuffDugit runs the conversion on a private
 * copy: decode to plain, widen, resample, narrow, code again, then adjust the loop. Loading starts
 * at ChargeEchantillonsInstrument, which reads the template, then the sample resources or the
 * records of a side file, whose positions are cached in gPositions. Resource lookups depend on the
 * current resource file, so a sound's file is opened before its resources are read. Headers are
 * big-endian on disk and are turned to host order as the last step of loading.
 */
#include "engine/samples/Echantillons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/samples/BaseSons.h"
#include "engine/hooks/Hooks.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/resources/IxelResources.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/ReglagesGeneraux.h"

#include "toolkit/memory/IxelMemory.h"

// A null handle, or one shorter than the header, counts as 0 bytes, so callers can compare the
// result with a needed size without meeting a negative number.
int32_t TailleDonneesEchantillon(Handle sample) {
  if (sample == nullptr) return 0;
  int32_t n = IxelGetHandleSize(sample) - static_cast<int32_t>(sizeof(EnteteEchantillon));
  return n > 0 ? n : 0;
}

namespace {

// The hertz of a rate code: 16.16 up to 0xF0000000, else the low 28 bits.
uint32_t HertzDuCode(uint32_t code) { return code > 0xF0000000u ? (code & 0x0FFFFFFFu) : (code >> 16); }

// The header is copied as given and the data starts zeroed. The count in the header is not matched
// to dataBytes, so that is the caller's task. The margin of 64 below the 32-bit maximum leaves
// room for the header in the total size.
Handle NouvelEchantillon(const EnteteEchantillon& h, int64_t dataBytes) {
  if (dataBytes < 0 || dataBytes > 0x7FFFFFFF - 64) return nullptr;
  Handle out = IxelNewHandleClear(static_cast<int32_t>(sizeof h + dataBytes), FourCC("T020"));
  if (out != nullptr) std::memcpy(*out, &h, sizeof h);
  return out;
}
// A copy by value: changes to it reach the sample when the caller copies it back, and it goes
// stale once another function rewrites the header. The handle must hold at least a whole header.
EnteteEchantillon EnteteDe(Handle h) {
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  return e;
}
// The address is good until the handle is resized or disposed of, since resizing may move the
// block. Take it again after IxelSetHandleSize.
uint8_t* DonneesDe(Handle h) { return reinterpret_cast<uint8_t*>(*h) + sizeof(EnteteEchantillon); }

// 16-bit samples with their two bytes exchanged.
void EchangeOctets(Handle h, int32_t count) {
  uint8_t* d = DonneesDe(h);
  for (int32_t i = 0; i < count; ++i) std::swap(d[2 * i], d[2 * i + 1]);
}

// The loop adjustment of every result: a loop end at the count (and past its start) is lowered
// by one with its start.
void AjusteBoucle(Handle h) {
  // With a count of 1000, a start of 200 and an end of 1000, the result is 199 and 999: the end
  // falls on the last sample and the loop keeps its length. A second pass then changes nothing, as
  // 999 is below the count.
  EnteteEchantillon e = EnteteDe(h);
  const int32_t fin = e.valeurs[1] & 0x00FFFFFF;
  if (fin > e.valeurs[0] && fin >= e.valeurs[2]) {
    // Only the low 24 bits are the position. The top byte, where CvtFreqDugit puts the fraction of
    // the loop length, has to survive.
    if (fin > 0) e.valeurs[1] = static_cast<int32_t>((static_cast<uint32_t>(e.valeurs[1]) & 0xFF000000u) | static_cast<uint32_t>(fin - 1));
    if (e.valeurs[0] > 0) e.valeurs[0]--;
  }
  std::memcpy(*h, &e, sizeof e);
}

}  // namespace

// Returns a new handle and leaves the source to the caller. The header's count must already fit
// the data, as it is not checked here. Loop points are counted in samples, so a change of width
// leaves them as they are.
Handle CvtBitsDugit(Handle sample, int16_t bits) {
  const EnteteEchantillon e = EnteteDe(sample);
  const int32_t n = e.valeurs[2] > 0 ? e.valeurs[2] : 0;
  EnteteEchantillon h = e;
  Handle out = NouvelEchantillon(h, static_cast<int64_t>(std::max<int16_t>(bits, 0)) * n / 8);
  if (out == nullptr) return nullptr;
  const uint8_t* in = DonneesDe(sample);
  uint8_t* o = DonneesDe(out);
  if (bits == e.bits) {
    std::memcpy(o, in, static_cast<size_t>(n) * (bits / 8));
  } else if (bits == 16 && e.bits == 8) {
    for (int32_t i = 0; i < n; ++i) {
      // 8-bit samples are unsigned around 128 and 16-bit ones signed around 0: 200 becomes (200 -
      // 128) * 256 = 18432, and silence at 128 becomes 0.
      const int16_t v = static_cast<int16_t>((in[i] - 128) * 256);
      std::memcpy(o + 2 * i, &v, 2);
    }
  } else if (bits == 8 && e.bits == 16) {
    for (int32_t i = 0; i < n; ++i) {
      int16_t v;
      std::memcpy(&v, in + 2 * i, 2);
      // Keeps the high byte without rounding, so 18432 gives 72 + 128 = 200 again. A sample
      // widened from 8 bits comes back unchanged.
      o[i] = static_cast<uint8_t>((v >> 8) + 128);
    }
  } else {
    EngineBigBadError("SCVTDGIT", 1);
  }
  h.bits = static_cast<uint16_t>(bits);
  std::memcpy(*out, &h, sizeof h);
  return out;
}

// Positions in 64 bits (24.8 fixed point): samples of 2^23 and more resample correctly.
Handle CvtFreqDugit(Handle sample, uint32_t rateCode) {
  // Resamples by linear interpolation. The step is the number of source samples per output sample,
  // times 256: from 22050 to 44100 Hz it is 128, so 1000 samples become 256000 / 128 = 2000. The
  // source handle is left to the caller.
  const EnteteEchantillon e = EnteteDe(sample);
  if (e.bits != 16) {
    EngineBigBadError("SCVTDGIT", 2);
    return nullptr;
  }
  const uint64_t oldHz = HertzDuCode(e.rate), newHz = HertzDuCode(rateCode);
  if (oldHz == 0 || newHz == 0) return nullptr;
  const uint64_t step = (oldHz << 8) / newHz;
  // A new rate more than 256 times the old one truncates the step to 0, which would divide by zero
  // just below.
  if (step == 0) return nullptr;
  const int64_t count = e.valeurs[2] > 0 ? e.valeurs[2] : 0;
  const int64_t n = (count << 8) / static_cast<int64_t>(step);
  EnteteEchantillon h = e;
  h.rate = rateCode;
  h.valeurs[2] = static_cast<int32_t>(std::min<int64_t>(n, 0x7FFFFFFF));
  Handle out = NouvelEchantillon(h, 2 * n);
  if (out == nullptr) return nullptr;
  const uint8_t* in = DonneesDe(sample);
  uint8_t* o = DonneesDe(out);
  auto lu = [&](int64_t p) {
    int16_t v = 0;
    if (p < count) std::memcpy(&v, in + 2 * p, 2);  // past the last sample: silence
    return static_cast<int64_t>(v);
  };
  uint64_t acc = 0;
  for (int64_t i = 0; i < n; ++i, acc += step) {
    const int64_t p = static_cast<int64_t>(acc >> 8), f = static_cast<int64_t>(acc & 255);
    // f is the weight of the next sample out of 256. At step 128, output 1 has p = 0 and f = 128,
    // so neighbours 100 and 200 give 150. The last outputs may ask for a sample past the end,
    // which lu answers with 0.
    const int16_t v = static_cast<int16_t>(((256 - f) * lu(p) + f * lu(p + 1)) >> 8);
    std::memcpy(o + 2 * i, &v, 2);
  }
  // The loop end is scaled first and the start is found by taking the scaled length from it, so
  // the length is what gets truncated, not two separate positions. At step 128, a loop from 200 to
  // 1000 gives an end of 2000, a length of 1600 and a start of 400.
  const int64_t L = e.valeurs[1] & 0x00FFFFFF, S = e.valeurs[0];
  const int64_t fin = (L << 8) / static_cast<int64_t>(step);
  h.valeurs[0] = static_cast<int32_t>(fin - ((L - S) << 8) / static_cast<int64_t>(step));
  // The loop length in 256ths of an output sample, from the exact ratio of the rates instead of
  // the truncated step. For 100 samples from 44100 to 32000 Hz it is 18575, that is 72 whole
  // samples and 143/256; the 143 goes into the top byte of the loop end.
  const int64_t fraction = static_cast<int64_t>(static_cast<double>((L - S) << 8) * static_cast<double>(newHz) /
                                                static_cast<double>(oldHz));
  h.valeurs[1] = static_cast<int32_t>((static_cast<uint32_t>(fin) & 0x00FFFFFFu) | (static_cast<uint32_t>(fraction & 255) << 24));
  std::memcpy(*out, &h, sizeof h);
  return out;
}

// Uses the same truncated step as CvtFreqDugit, so a position lands where the resampled data has
// it. From 44100 to 32000 Hz the step is 352, and position 100 gives 25600 / 352 = 72 with
// remainder 256. The remainder is in 256ths of a source sample. Both results are 0 when a rate is
// 0 or the step truncates to 0.
void PositionSelonFrequence(int32_t position, uint32_t fromRate, uint32_t toRate, int32_t* result, int32_t* remainder) {
  const uint32_t to = HertzDuCode(toRate);
  const uint32_t step = to ? static_cast<uint32_t>((static_cast<uint64_t>(HertzDuCode(fromRate)) * 256) / to) : 0;
  const int64_t p = static_cast<int64_t>(position) * 256;
  *result = step ? static_cast<int32_t>(p / step) : 0;
  *remainder = step ? static_cast<int32_t>(p % step) : 0;
}

namespace {

// With these defaults a packed sample fails to decode, and a request to pack leaves the data
// unpacked with the packed bit cleared.
const RappelsEchantillonsPackes kDefautsPackes = {
    .compresse = [](const void*, int32_t) -> Handle { return nullptr; },
    .decompresse = [](const void*, int32_t) -> Handle { return nullptr; },
};
// Stays across resets: installed once by the shell.
RappelsEchantillonsPackes gRappelsPackes = kDefautsPackes;

// The code tells which step failed: 0 the plain copy, 1 the widening before resampling, 2 or 3 the
// resampling of an 8-bit or a 16-bit source, 4 the final change of width. 6 covers the header
// checks, decoding and coding, so it does not always mean a lack of memory.
void ManqueMemoireDugit(int code) { IxelCollapse("Digital sound conversion : no more mem (%d).", code); }

// Bytes a plain sample of the header's count needs.
int64_t OctetsPlein(const EnteteEchantillon& e) { return static_cast<int64_t>(std::max(int32_t{e.valeurs[2]}, 0)) * (e.bits / 8); }

// The data replaced by count 16-bit host-order samples from pcm (mono, or the left channel of
// interleaved stereo); false when memory is short.
bool RemplaceParPcm(Handle work, const int16_t* pcm, int64_t values, bool stereo, int64_t skip) {
  // values counts both channels of a stereo buffer, while skip counts samples of one channel. With
  // 5000 stereo values and a skip of 1048, 2500 - 1048 = 1452 samples are kept and the first one
  // read is pcm[2096]. The header is not updated, and pcm must not point into work, which is
  // resized before the copy.
  const int64_t total = stereo ? values / 2 : values;
  const int64_t count = std::max<int64_t>(total - skip, 0);
  IxelSetHandleSize(work, static_cast<int32_t>(sizeof(EnteteEchantillon) + 2 * count));
  // The success of a resize is learned by reading the size back.
  if (IxelGetHandleSize(work) != static_cast<int32_t>(sizeof(EnteteEchantillon) + 2 * count)) return false;
  uint8_t* d = DonneesDe(work);
  for (int64_t i = 0; i < count; ++i) std::memcpy(d + 2 * i, pcm + (stereo ? 2 * (i + skip) : i + skip), 2);
  return true;
}

// The MPEG decoding: the first 1048 samples dropped, the loop points lowered with them and a
// fade-in over the first 104.
bool DecodeMp3Dugit(Handle work) {
  // The header is read before the data is replaced: its count limits what is decoded, and its loop
  // points are shifted afterwards. The header's rate stays, whatever rate the stream reports.
  EnteteEchantillon e = EnteteDe(work);
  const int64_t room = OctetsPlein(e);
  std::vector<int16_t> pcm;
  // Reserves at most 2^20 values up front, so that a huge count in the header does not cause a
  // huge allocation before anything is decoded. The vector grows if more arrive.
  pcm.reserve(static_cast<size_t>(std::min<int64_t>(room / 2, int64_t{1} << 20)));
  // Carries the output buffer and its limit through the callback's user pointer, as the lambda
  // captures nothing.
  struct Etat {
    std::vector<int16_t>* pcm;
    int64_t room;
  } etat{&pcm, room};
  int32_t rate = 0;
  bool stereo = false;
  auto bloc = [](const int16_t* samples, int32_t values, void* user) {
    auto* st = static_cast<Etat*>(user);
    // room is in bytes and the buffer holds 16-bit values, hence the division by 2. Once the room
    // is used up, later blocks add nothing and decoding goes on to its end.
    const int64_t left = st->room / 2 - static_cast<int64_t>(st->pcm->size());
    const int64_t take = std::min<int64_t>(values, std::max<int64_t>(left, 0));
    st->pcm->insert(st->pcm->end(), samples, samples + take);
  };
  if (DecodeMpegMemoire(DonneesDe(work), TailleDonneesEchantillon(work), bloc, &etat, &rate, &stereo) != 0) return false;
  const int64_t count = stereo ? static_cast<int64_t>(pcm.size()) / 2 : static_cast<int64_t>(pcm.size());
  if (count < 1048) return false;  // shorter than the coder's lead-in
  if (!RemplaceParPcm(work, pcm.data(), static_cast<int64_t>(pcm.size()), stereo, 1048)) return false;
  // The count follows what was really decoded, not what the header announced; DecodeDugit reads
  // the header again to see it.
  e.valeurs[2] = static_cast<int32_t>(count - 1048);
  // Moves a loop point by the samples dropped in front, so that it stays on the same sound: 5048
  // becomes 4000, and 500 stops at 0. The top byte is carried over unchanged.
  auto baisse = [](int32_t v) {
    const int32_t low = std::max((v & 0x00FFFFFF) - 1048, 0);
    return static_cast<int32_t>((static_cast<uint32_t>(v) & 0xFF000000u) | static_cast<uint32_t>(low));
  };
  e.valeurs[0] = baisse(e.valeurs[0]);
  e.valeurs[1] = baisse(e.valeurs[1]);
  e.flags = 0;
  std::memcpy(*work, &e, sizeof e);
  uint8_t* d = DonneesDe(work);
  // Dropping the first samples can leave the sound starting on any level, so the gain rises from 0
  // at sample 0 through one half at sample 52 to full at sample 104. A shorter sound stops the
  // ramp early.
  for (int32_t i = 0; i < 104 && i < e.valeurs[2]; ++i) {
    int16_t v;
    std::memcpy(&v, d + 2 * i, 2);
    v = static_cast<int16_t>(v * i / 104);
    std::memcpy(d + 2 * i, &v, 2);
  }
  return true;
}

// Leaves the header alone, including the count. DecodeDugit compares that count with the new data
// size afterwards, so a stream that decodes to fewer samples than announced is refused there.
bool DecodeOggDugit(Handle work) {
  const EnteteEchantillon e = EnteteDe(work);
  int32_t rate = 0;
  bool stereo = false;
  // Room for a stereo stream: its left channel fills the count.
  Handle pcm = DecodeOggMemoire(DonneesDe(work), TailleDonneesEchantillon(work),
                                static_cast<int32_t>(std::min<int64_t>(OctetsPlein(e) * 2, 0x7FFFFF00)), &rate, &stereo);
  if (pcm == nullptr) return false;
  // The samples are copied into work before pcm is disposed of, and pcm is released whether or not
  // the copy succeeded.
  const bool ok = RemplaceParPcm(work, reinterpret_cast<const int16_t*>(*pcm), IxelGetHandleSize(pcm) / 2, stereo, 0);
  IxelDisposeHandle(pcm);
  return ok;
}

// The packed form: the data becomes the first count samples of the unpacked stream, swapped
// back when they were stored most significant byte first.
bool DecodePackeDugit(Handle work) {
  const EnteteEchantillon e = EnteteDe(work);
  Handle plain = gRappelsPackes.decompresse(DonneesDe(work), TailleDonneesEchantillon(work));
  // Unpacked data longer than the count needs is accepted and trimmed; shorter data is refused,
  // since the copy below would read past its end.
  const bool ok = plain != nullptr && IxelGetHandleSize(plain) >= OctetsPlein(e);
  if (ok) {
    IxelSetHandleSize(work, static_cast<int32_t>(sizeof e + OctetsPlein(e)));
    if (IxelGetHandleSize(work) != static_cast<int32_t>(sizeof e + OctetsPlein(e))) {
      IxelDisposeHandle(plain);
      return false;
    }
    std::memcpy(DonneesDe(work), *plain, static_cast<size_t>(OctetsPlein(e)));
    // The unpacked stream is in the byte order its format word names, and plain samples must be in
    // host order.
    if (e.flags & kDugitMsbFirst) EchangeOctets(work, e.valeurs[2]);
  }
  IxelDisposeHandle(plain);
  return ok;
}

// Decodes the working copy to plain host-order samples (format word 0); false after the
// report when its data cannot be decoded.
bool DecodeDugit(Handle work) {
  // A lone kDugitMsbFirst on 16-bit data needs nothing but a byte swap. On 8-bit data it falls to
  // the last branch, where nothing is done because single bytes have no order. A false result may
  // leave work half decoded, and CvtBuffDugit then throws it away.
  EnteteEchantillon e = EnteteDe(work);
  const uint16_t f = e.flags;
  const bool seize = e.bits == 16;
  bool ok = true;
  if (f == kDugitMsbFirst && seize) {
    // The swap walks over the header's whole count, so the count has to fit the data before it
    // starts.
    if (OctetsPlein(e) > TailleDonneesEchantillon(work)) return false;
    EchangeOctets(work, e.valeurs[2]);
  } else if (f & (kDugitMp3 | kDugitOgg | kDugitPacke)) {
    // These streams hold 16-bit samples.
    ok = seize && (f & kDugitMp3 ? DecodeMp3Dugit(work) : f & kDugitOgg ? DecodeOggDugit(work) : DecodePackeDugit(work));
  } else {
    const int32_t limite = static_cast<int32_t>(std::min<int64_t>(OctetsPlein(e) + 512, 0x7FFFFF00));
    // The compact codings are undone in the reverse of the order in which CodeDugit applies them:
    // run lengths first, one word out of two last. Any other order would feed a decoder data still
    // coded by another.
    if (ok && (f & kDugitRle)) ok = DecompacteRLE(work, limite);
    if (ok && (f & kDugitFibo8Bits)) ok = DecompacteFibo8bits(work);
    if (ok && (f & kDugitUnSurDeux)) ok = Decompacte1MotSur2(work);
  }
  // Decoders may rewrite the header, as DecodeMp3Dugit does with the count and loop points, so it
  // is read again before the size test. That test applies to every coding and catches results too
  // short for their count.
  e = EnteteDe(work);
  if (!ok || OctetsPlein(e) > TailleDonneesEchantillon(work)) return false;
  e.flags = 0;
  std::memcpy(*work, &e, sizeof e);
  // The data past the count is dropped, so that the buffer is plain.
  IxelSetHandleSize(work, static_cast<int32_t>(sizeof e + OctetsPlein(e)));
  return true;
}

// Codes a plain buffer as the format word asks; false when a 16-bit stream is asked of an
// 8-bit sample. The stored format word names only the codings its data carries.
bool CodeDugit(Handle work, uint16_t r) {
  // work must hold plain host-order samples. A stream coder that fails does not make this function
  // fail: its bit is cleared and the data stays uncoded, so the caller learns the coding obtained
  // from the stored format word.
  EnteteEchantillon e = EnteteDe(work);
  // A request for the packed form alone also implies most significant byte first, and the format
  // word records both so that DecodePackeDugit knows to swap back.
  if (r == kDugitPacke) r = kDugitMsbFirst | kDugitPacke;
  // DecodeMp3Dugit throws away 1048 samples and refuses anything shorter, so a short sound is not
  // given that coding.
  if (e.valeurs[2] < 1200) r = static_cast<uint16_t>(r & ~kDugitMp3);
  constexpr uint16_t kFlux = kDugitMp3 | kDugitOgg | kDugitPacke;
  constexpr uint16_t kCompacts = kDugitUnSurDeux | kDugitFibo8Bits | kDugitRle;
  if ((r & kFlux) && e.bits != 16) return false;
  // Takes ownership of the coded handle and releases it on every path. A null or empty result
  // leaves work untouched. The header of work is kept, and its format word is written at the end
  // of the function.
  auto remplace = [&work](Handle coded) {
    bool ok = coded != nullptr && IxelGetHandleSize(coded) > 0;
    if (ok) {
      IxelSetHandleSize(work, static_cast<int32_t>(sizeof(EnteteEchantillon)) + IxelGetHandleSize(coded));
      ok = IxelGetHandleSize(work) == static_cast<int32_t>(sizeof(EnteteEchantillon)) + IxelGetHandleSize(coded);
      if (ok) std::memcpy(DonneesDe(work), *coded, static_cast<size_t>(IxelGetHandleSize(coded)));
    }
    IxelDisposeHandle(coded);
    return ok;
  };
  // This points into work itself, so it serves until remplace resizes the block. The coders read
  // it before that, as their call is evaluated as the argument of remplace.
  const auto* samples = reinterpret_cast<const int16_t*>(DonneesDe(work));
  const int32_t bytes = static_cast<int32_t>(OctetsPlein(e));
  const int32_t quality = ReglagesGeneraux().QualiteExportNumerique;
  // When several stream codings are asked for, one is tried, in the order MPEG, Ogg, packed, and
  // the bits of the ones after it are cleared. The compact codings are for requests that name no
  // stream.
  if (r & kDugitMp3) {
    if (!remplace(CompresseMP3(samples, bytes, 44100, quality))) r = static_cast<uint16_t>(r & ~kDugitMp3);
    r = static_cast<uint16_t>(r & ~(kDugitOgg | kDugitPacke | kCompacts));
  } else if (r & kDugitOgg) {
    if (!remplace(EncodeOggMemoire(samples, bytes, 1, 44100, quality))) r = static_cast<uint16_t>(r & ~kDugitOgg);
    r = static_cast<uint16_t>(r & ~(kDugitPacke | kCompacts));
  } else if (r & kDugitPacke) {
    // Swapped in place before packing, so that samples, which points at the same bytes, hands them
    // to the packer in the order the format word announces.
    if (r & kDugitMsbFirst) EchangeOctets(work, e.valeurs[2]);
    if (!remplace(gRappelsPackes.compresse(samples, bytes))) {
      // Left plain: in the order the format word names.
      r = static_cast<uint16_t>(r & ~kDugitPacke);
      if ((r & kDugitMsbFirst) && r != kDugitMsbFirst) EchangeOctets(work, e.valeurs[2]);
    }
    r = static_cast<uint16_t>(r & ~kCompacts);
    if (r == kDugitMsbFirst) {
      e = EnteteDe(work);
      e.flags = r;
      std::memcpy(*work, &e, sizeof e);
      return true;  // already most significant byte first
    }
  } else {
    // Each coder receives the format word by address and can change it, so the later tests and the
    // stored word use its current value.
    if (r & kDugitUnSurDeux) Compacte1MotSur2(work, &r);
    if (r & kDugitFibo8Bits) CompacteFibo8bits(work, &r);
    if (r & kDugitRle) CompacteRLE(work, &r);
  }
  e = EnteteDe(work);
  // The swap is made when byte order is the sole coding left. This mirrors DecodeDugit, which
  // swaps back on an exact match and ignores the bit beside the compact codings.
  if (r == kDugitMsbFirst && e.bits == 16) EchangeOctets(work, e.valeurs[2]);
  e.flags = r;
  std::memcpy(*work, &e, sizeof e);
  return true;
}

}  // namespace

// Returns a new handle that the caller owns and never alters the source. A width of 0 or less, or
// a rate of 0, keeps the sample's own. On failure the result is null and the working copy has been
// released.
Handle CvtBuffDugit(Handle sample, int16_t bits, uint32_t rate, uint16_t targetFlags) {
  if (sample == nullptr) {
    IxelCollapse("CvtBuffDugit: Sample NULL");
    return nullptr;
  }
  if (IxelGetHandleSize(sample) < static_cast<int32_t>(sizeof(EnteteEchantillon))) return nullptr;
  const EnteteEchantillon e = EnteteDe(sample);
  if (bits <= 0) bits = static_cast<int16_t>(e.bits);
  if (rate == 0) rate = e.rate;
  // The count must fit the data before anything is converted.
  if (e.valeurs[2] < 0 || (e.bits != 8 && e.bits != 16) ||
      (e.flags == 0 && OctetsPlein(e) > TailleDonneesEchantillon(sample))) {
    ManqueMemoireDugit(6);
    return nullptr;
  }
  // Nothing to convert: coded data is copied as it stands, without a lossy round of decoding and
  // coding. The loop adjustment touches the header alone, so it also works on coded data.
  if (rate == e.rate && bits == e.bits && e.flags == targetFlags) {
    Handle copy = IxelHandToHand(sample, FourCC("T020"));
    if (copy == nullptr) ManqueMemoireDugit(0);
    else AjusteBoucle(copy);
    return copy;
  }
  Handle work = IxelHandToHand(sample, FourCC("T020"));
  if (work == nullptr || (e.flags != 0 && !DecodeDugit(work))) {
    IxelDisposeHandle(work);
    ManqueMemoireDugit(6);
    return nullptr;
  }
  // The conversion passed as next has already run when this is called, so it could still read the
  // old work. The old buffer is released even when the conversion failed, which leaves nothing for
  // the caller to free.
  auto remplace = [&work](Handle next, int code) {
    IxelDisposeHandle(work);
    work = next;
    if (work == nullptr) ManqueMemoireDugit(code);
    return work != nullptr;
  };
  if (rate != e.rate) {
    // CvtFreqDugit accepts 16-bit samples alone. An 8-bit sound going to another rate is therefore
    // widened here, resampled, and narrowed again below if 8 bits were asked for.
    if (EnteteDe(work).bits != 16 && !remplace(CvtBitsDugit(work, 16), 1)) return nullptr;
    if (!remplace(CvtFreqDugit(work, rate), e.bits == 16 ? 3 : 2)) return nullptr;
  }
  if (EnteteDe(work).bits != static_cast<uint16_t>(bits) && !remplace(CvtBitsDugit(work, bits), 4)) return nullptr;
  if (targetFlags != 0 && !CodeDugit(work, targetFlags)) {
    IxelDisposeHandle(work);
    ManqueMemoireDugit(6);
    return nullptr;
  }
  // Done last, when the count and loop points are final. Adjusting before the resampling would
  // scale the shortened loop.
  AjusteBoucle(work);
  return work;
}

namespace {

// The upper bound of a zone, by which zones of one layer are sorted. A missing or truncated sample
// gives 0, and callers treat 0 or less as an empty zone.
int8_t HautZone(Handle sample) {
  if (sample == nullptr || IxelGetHandleSize(sample) < kTailleEnteteEchantillon) return 0;
  return reinterpret_cast<const EnteteEchantillon*>(*sample)->octetB;
}

}  // namespace

// Sorts the zones by layer and then by upper bound, moving sample and settings together because
// they share an index. Returns the new index of the tracked zone, so that a selection can follow
// its zone. It also rewrites the zone count, the layer numbers, the layer type and the input
// limits.
int16_t TrieZones(SonsNumeriques* s, int16_t tracked, bool* removed) {
  if (removed != nullptr) *removed = false;
  if (s == nullptr) return tracked;
  Handle* bank = s->echantillons;
  ZoneTemplate* zones = s->modele.zones;
  // Exchanges neighbours until a pass changes nothing. The comparisons are strict, so equal zones
  // keep their order and the loop ends. As layer/bound pairs, 1/60, empty, 0/80, 0/40 become 0/40,
  // 0/80, 1/60, empty.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < kZonesSonsMax; ++i) {
      if (HautZone(bank[i + 1]) <= 0) continue;
      // An empty zone goes after the used ones, so that it never stops the sort.
      const bool before = HautZone(bank[i]) <= 0 || zones[i + 1].Layer < zones[i].Layer ||
                          (zones[i + 1].Layer == zones[i].Layer && HautZone(bank[i + 1]) < HautZone(bank[i]));
      if (!before) continue;
      std::swap(bank[i], bank[i + 1]);
      std::swap(zones[i], zones[i + 1]);
      if (tracked == i) tracked = static_cast<int16_t>(i + 1);
      else if (tracked == i + 1) tracked = static_cast<int16_t>(i);
      swapped = true;
    }
  }
  int last = -1;
  bool layerSeen[256] = {};
  // Going down from the end, the first used zone met in a layer is its highest one. Its bound is
  // raised to 127 so that the layer has no gap at the top: with bounds 40 and 80, the 80 becomes
  // 127. This changes the sample's own header.
  for (int i = kZonesSonsMax - 1; i >= 0; --i) {
    if (HautZone(bank[i]) <= 0) continue;
    if (last < 0) last = i;
    if (!layerSeen[zones[i].Layer]) {
      layerSeen[zones[i].Layer] = true;
      reinterpret_cast<EnteteEchantillon*>(*bank[i])->octetB = 127;
    }
  }
  for (int i = 0; i <= last;) {
    if (HautZone(bank[i]) > 0) {
      ++i;
      continue;
    }
    IxelDisposeHandle(bank[i]);
    for (int k = i; k + 1 < kZonesSonsMax; ++k) {
      bank[k] = bank[k + 1];
      zones[k] = zones[k + 1];
    }
    bank[kZonesSonsMax - 1] = nullptr;
    zones[kZonesSonsMax - 1] = ZoneTemplateVide();
    if (tracked == i) {
      if (removed != nullptr) *removed = true;
      if (tracked > 0) --tracked;
    } else if (tracked > i) {
      --tracked;
    }
    --last;
  }
  // last is -1 when no zone is used, which gives a count of 0.
  s->modele.NumberOfDigitalSounds = static_cast<int16_t>(last + 1);
  // Layers numbered 0, 1, 2 ... in order of appearance.
  int16_t renumber[256];
  std::fill(std::begin(renumber), std::end(renumber), static_cast<int16_t>(-1));
  int16_t next = 0;
  // The zones are sorted by layer by now, so numbering by first appearance keeps their order and
  // closes the gaps: layers 3, 3, 7 become 0, 0, 1.
  for (int i = 0; i <= last; ++i) {
    int16_t& r = renumber[zones[i].Layer];
    if (r < 0) r = next++;
    zones[i].Layer = static_cast<uint8_t>(r);
  }
  const int highest = std::max(0, next - 1);
  // A single layer forces type 0. With several layers an unset type becomes 1, while a type
  // already chosen is kept.
  if (highest == 0) s->LayerType = 0;
  else if (s->LayerType == 0) s->LayerType = 1;
  int8_t* limits[] = {&s->Layer1MaxInputValue, &s->Layer2MinInputValue, &s->Layer2MaxInputValue,
                      &s->Layer3MinInputValue, &s->Layer3MaxInputValue, &s->Layer4MinInputValue};
  // The input limits that bound a layer above the highest are opened; the others kept in order.
  const int inUse = highest == 0 ? 0 : highest == 1 ? 2 : highest == 2 ? 4 : 6;
  // Each limit in use is raised to at least the one before it, so the bounds never run backwards.
  // With two layers, a Layer1MaxInputValue of 90 and a Layer2MinInputValue of 80 end as 90 and 90,
  // and the other four become 127.
  for (int k = 0; k < 6; ++k) {
    if (k >= inUse) *limits[k] = 127;
    else if (k > 0) *limits[k] = std::max(*limits[k], *limits[k - 1]);
  }
  return tracked;
}

void TrieEchantillonsInstrument(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  // Zones whose samples are not loaded are left as they are.
  const Handle* bank = instrument->sons.echantillons;
  // With no handle loaded every zone looks empty to TrieZones, which would then set the number of
  // sounds to 0 and lose the template's count.
  if (std::none_of(bank, bank + kZonesSonsMax, [](Handle h) { return h != nullptr; })) return;
  TrieZones(&instrument->sons, 0, nullptr);
}

namespace {
// Builds the value from single bytes, so it works on any host byte order and at odd offsets such
// as those of the template's fields.
uint16_t Be16Ech(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Be32Ech(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
void PutBe16Ech(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void PutBe32Ech(uint8_t* p, uint32_t v) {
  PutBe16Ech(p, static_cast<uint16_t>(v >> 16));
  PutBe16Ech(p + 2, static_cast<uint16_t>(v));
}
}  // namespace

// Reads the 22-byte disk header: format word at 0, width at 2, rate at 4, two single bytes at 8
// and 9, then loop start, loop end and count from 10. The caller must make sure that 22 bytes are
// there.
void EnteteDepuisGrosBoutiste(const uint8_t* b, EnteteEchantillon* h) {
  h->flags = Be16Ech(b);
  h->bits = Be16Ech(b + 2);
  h->rate = Be32Ech(b + 4);
  h->octetA = static_cast<int8_t>(b[8]);
  h->octetB = static_cast<int8_t>(b[9]);
  for (int i = 0; i < 3; ++i) h->valeurs[i] = static_cast<int32_t>(Be32Ech(b + 10 + 4 * i));
}

void EnteteVersGrosBoutiste(const EnteteEchantillon& h, uint8_t* b) {
  PutBe16Ech(b, h.flags);
  PutBe16Ech(b + 2, h.bits);
  PutBe32Ech(b + 4, h.rate);
  b[8] = static_cast<uint8_t>(h.octetA);
  b[9] = static_cast<uint8_t>(h.octetB);
  for (int i = 0; i < 3; ++i) PutBe32Ech(b + 10 + 4 * i, static_cast<uint32_t>(h.valeurs[i]));
}

// The sampleId of -1 is what marks the zone as empty: ChargeTout skips negative ids. A zeroed zone
// would name sample 0 instead.
ZoneTemplate ZoneTemplateVide() {
  ZoneTemplate z{};
  z.sampleId = -1;
  z.AttackSpeed = 9999;
  return z;
}

// Reads a 92-byte head followed by zones of 18 bytes. A block that is too short or has an
// impossible zone count is refused before t is touched.
bool TemplateDepuisDgig(const uint8_t* b, int32_t size, SampleTemplate* t) {
  if (b == nullptr || size < 92) return false;
  const int16_t n = static_cast<int16_t>(Be16Ech(b + 90));
  if (n < 0 || n > 256) return false;
  *t = SampleTemplate{};
  t->reference = static_cast<int16_t>(Be16Ech(b));
  for (int i = 0; i < 7; ++i) t->entete[i] = static_cast<int16_t>(Be16Ech(b + 2 + 2 * i));
  t->rendu = b[16];
  std::memcpy(t->parametres, b + 17, sizeof t->parametres);
  t->boucle = b[74];
  std::memcpy(t->parametres2, b + 75, sizeof t->parametres2);
  t->NumberOfDigitalSounds = n;
  for (int i = 0; i < 256; ++i) {
    ZoneTemplate& z = t->zones[i];
    // A resource may stop before zone 256. With 128 bytes, zones 0 and 1 are complete (92 + 36 =
    // 128), and zone 2, which would end at 146, is filled in as empty, like all that follow.
    const int32_t at = 92 + 18 * i;
    if (at + 18 > size) {
      z = ZoneTemplateVide();
      continue;
    }
    const uint8_t* p = b + at;
    z.sampleId = static_cast<int16_t>(Be16Ech(p));
    z.AttackSpeed = static_cast<int16_t>(Be16Ech(p + 2));
    z.DecaySpeed = static_cast<int16_t>(Be16Ech(p + 4));
    z.ReleaseSpeed = static_cast<int16_t>(Be16Ech(p + 6));
    z.IsInfiniteLoop = static_cast<int16_t>(Be16Ech(p + 8));
    z.AttackSize = static_cast<int32_t>(Be32Ech(p + 10));
    z.Layer = p[14];
    z.IsDecayWaitForLoop = p[15];
    z.LogDecayRatio = static_cast<int8_t>(p[16]);
    z.spare = p[17];
  }
  return true;
}

// The reverse of TemplateDepuisDgig. All 256 zones are written whatever the count, so b must have
// room up to byte 92 + 18 * 256 = 4700, and for the kTailleTemplate bytes cleared first.
void TemplateVersDgig(const SampleTemplate& t, uint8_t* b) {
  std::memset(b, 0, kTailleTemplate);
  PutBe16Ech(b, static_cast<uint16_t>(t.reference));
  for (int i = 0; i < 7; ++i) PutBe16Ech(b + 2 + 2 * i, static_cast<uint16_t>(t.entete[i]));
  b[16] = t.rendu;
  std::memcpy(b + 17, t.parametres, sizeof t.parametres);
  b[74] = t.boucle;
  std::memcpy(b + 75, t.parametres2, sizeof t.parametres2);
  PutBe16Ech(b + 90, static_cast<uint16_t>(t.NumberOfDigitalSounds));
  for (int i = 0; i < 256; ++i) {
    const ZoneTemplate& z = t.zones[i];
    uint8_t* p = b + 92 + 18 * i;
    PutBe16Ech(p, static_cast<uint16_t>(z.sampleId));
    PutBe16Ech(p + 2, static_cast<uint16_t>(z.AttackSpeed));
    PutBe16Ech(p + 4, static_cast<uint16_t>(z.DecaySpeed));
    PutBe16Ech(p + 6, static_cast<uint16_t>(z.ReleaseSpeed));
    PutBe16Ech(p + 8, static_cast<uint16_t>(z.IsInfiniteLoop));
    PutBe32Ech(p + 10, static_cast<uint32_t>(z.AttackSize));
    p[14] = z.Layer;
    p[15] = z.IsDecayWaitForLoop;
    p[16] = static_cast<uint8_t>(z.LogDecayRatio);
    p[17] = z.spare;
  }
}

// ---- Loading an instrument's samples from the sound base

namespace {

// The position cache of the "%05d.rsd" records: (sound << 16 | record) to (position, length);
// a position of -1 for a record that is not in the file.
std::map<uint32_t, std::pair<int64_t, uint32_t>> gPositions;
// The variable exists so that its initialiser registers the reset. Offsets kept after a reset
// could point into the wrong place of a different file.
[[maybe_unused]] const bool kEchantillonsPositionsReset =
    RegisterStateReset(StateLayer::kEngine, [] { gPositions.clear(); });

struct AncienTemplate {
  int zones;
  int idAt, decayAt, releaseAt, loopAt;  // byte offsets; a zone's value at + 2i ('Dgit')
  bool shared;                           // one decay, release and loop for every zone ('DGIT')
};

bool ConvertitAncienTemplate(const uint8_t* b, int32_t size, bool dgit, SampleTemplate* t) {
  const AncienTemplate a = dgit ? AncienTemplate{12, 76, 28, 52, 4, false} : AncienTemplate{6, 10, 6, 8, 4, true};
  // The sample ids come last in both layouts, so this one test also covers the tables before them:
  // 76 + 24 = 100 bytes for 'Dgit' and 10 + 12 = 22 for 'DGIT'.
  if (size < a.idAt + 2 * a.zones) return false;
  *t = SampleTemplate{};
  t->reference = -1;
  t->entete[0] = static_cast<int16_t>(Be16Ech(b));
  t->entete[1] = static_cast<int16_t>(Be16Ech(b + 2));
  t->entete[2] = 1000;
  int last = -1;
  // Zones start out empty, so fields that the old forms lack, such as AttackSpeed, keep the
  // defaults of ZoneTemplateVide.
  for (int i = 0; i < 256; ++i) t->zones[i] = ZoneTemplateVide();
  for (int i = 0; i < a.zones; ++i) {
    ZoneTemplate& z = t->zones[i];
    const int step = a.shared ? 0 : 2 * i;
    z.sampleId = static_cast<int16_t>(Be16Ech(b + a.idAt + 2 * i));
    z.DecaySpeed = static_cast<int16_t>(Be16Ech(b + a.decayAt + step));
    z.ReleaseSpeed = static_cast<int16_t>(Be16Ech(b + a.releaseAt + step));
    z.IsInfiniteLoop = static_cast<int16_t>(Be16Ech(b + a.loopAt + step));
    if (z.sampleId >= 0) last = i;
  }
  // For 'Dgit' the count reaches the last zone that has a sample, and is at least 1: ids in zones
  // 0 and 4 give 5, with the holes left at -1. 'DGIT' always counts its 6 zones.
  t->NumberOfDigitalSounds = static_cast<int16_t>(dgit ? std::max(last + 1, 1) : 6);
  return true;
}

// The template resource of a sound in the current file: 'Dgig', else 'Dgit' or 'DGIT'.
bool LitTemplate(int16_t sound, SampleTemplate* t) {
  // Get1Resource searches the current resource file alone, so the sound's file must have been
  // opened first. A 'Dgig' that exists but cannot be read ends the search; the older forms are not
  // tried.
  if (Handle h = Get1Resource(FourCC("Dgig"), sound))
    return TemplateDepuisDgig(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), t);
  if (Handle h = Get1Resource(FourCC("Dgit"), sound))
    return ConvertitAncienTemplate(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), true, t);
  if (Handle h = Get1Resource(FourCC("DGIT"), sound))
    return ConvertitAncienTemplate(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), false, t);
  return false;
}

void CopieTemplate(const SampleTemplate& t, InstrumentRecord* ins) {
  ins->sons.modele = t;
  // Zones past the count are emptied because ChargeTout walks through all kZonesSonsMax of them
  // and would load any id left there.
  for (int i = std::max<int>(t.NumberOfDigitalSounds, 0); i < kZonesSonsMax; ++i) ins->sons.modele.zones[i] = ZoneTemplateVide();
}

// A sample's header and data size agree: 8 or 16 bits, the count within the bytes.
bool EchantillonCoherent(const uint8_t* b, int64_t size) {
  // Expects the header still in big-endian order, as read from disk. It has to pass before the
  // data is used, since later steps trust the count. For coded data the count is that of the
  // decoded samples and cannot be compared with the bytes present.
  if (size < kTailleEnteteEchantillon) return false;
  EnteteEchantillon h;
  EnteteDepuisGrosBoutiste(b, &h);
  if (h.bits != 8 && h.bits != 16) return false;
  if (h.valeurs[2] < 0) return false;
  if ((h.flags & kEchantillonCodes) != 0) return true;  // coded data: its own length
  return static_cast<int64_t>(h.valeurs[2]) * (h.bits / 8) <= size - kTailleEnteteEchantillon;
}

// Native header order; a format word 0 becomes the plain form.
void EnteteEnOrdreNatif(Handle sample) {
  // Converts in place and must run once per sample, after EchantillonCoherent and
  // CorrigeEchantillon, which both read the big-endian form. The sample data itself is not
  // touched.
  EnteteEchantillon h;
  EnteteDepuisGrosBoutiste(reinterpret_cast<const uint8_t*>(*sample), &h);
  if (h.flags == 0) h.flags = kEchantillonPlain;
  std::memcpy(*sample, &h, sizeof h);
}

// Four big-endian 16-bit values of the sound's resource (0 where it is missing or short).
void ChargeReglage(int16_t sound, ResType type, std::initializer_list<int16_t*> values) {
  // A short resource still supplies the values it holds: with 6 bytes the first three are set and
  // the fourth becomes 0.
  Handle h = Get1Resource(type, sound);
  int i = 0;
  for (int16_t* v : values) {
    *v = h != nullptr && IxelGetHandleSize(h) >= 2 * (i + 1)
             ? static_cast<int16_t>(Be16Ech(reinterpret_cast<const uint8_t*>(*h) + 2 * i))
             : 0;
    ++i;
  }
}

bool ChargeTout(int16_t sound, InstrumentRecord* ins) {
  const int16_t ref = ChargeTemplateSon(sound, ins);
  // A negative value means the sound is unavailable. 0 means that no samples are to be read,
  // because the instrument has its own or the sound has no template; the settings below are still
  // loaded and the result is true.
  if (ref < 0) return false;
  const SampleTemplate& t = ins->sons.modele;
  bool ok = true;
  if (ref > 0) {
    const int16_t previous = CurResFile();
    UseResFile(ref);
    // A template that refers to another sound takes its zones from there, so records in the side
    // file are looked up under that sound's number as well.
    const int16_t fichier = t.reference >= 0 ? t.reference : sound;
    for (int i = 0; i < kZonesSonsMax && ok; ++i) {
      Handle& slot = ins->sons.echantillons[i];
      const int16_t id = t.zones[i].sampleId;
      slot = IxelDisposeHandle(slot);
      if (id < 0) continue;
      Handle h = Get1Resource(FourCC(" son"), id);
      if (h == nullptr || !EchantillonCoherent(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h))) {
        EcritJournal("Mauvaise definition de template DGIT %d (snd %d non trouve) Res error %d\n", sound, id,
                     ResError());
        ok = false;
        break;
      }
      // The slot needs a copy it owns, since the resource is released straight away.
      Handle own = IxelHandToHand(h, FourCC("T020"));
      ReleaseResource(h);
      if (own == nullptr) {
        ok = false;
        break;
      }
      EnteteEchantillon head;
      EnteteDepuisGrosBoutiste(reinterpret_cast<const uint8_t*>(*own), &head);
      // A count of 0 in the resource means that the real data is in the side file, under the same
      // id. That path makes its own call to CorrigeEchantillon. A record that cannot be read
      // leaves the slot empty without failing the load.
      if (head.valeurs[2] != 0) {
        CorrigeEchantillon(sound, static_cast<int16_t>(i), own);
      } else {
        IxelDisposeHandle(own);
        own = LitEchantillonFichier(fichier, id);
      }
      if (own != nullptr) EnteteEnOrdreNatif(own);
      slot = own;
    }
    if (previous > 0) UseResFile(previous);
  }
  ChargeVibratoSon(sound, ins, false);
  ChargeTremoloSon(sound, ins, false);
  ChargeEffetsSon(sound, ins, false);
  return ok;
}

// One setting block of the sound ('Vibr' or 'Trem'); see ChargeVibratoSon.
bool ChargeReglageSon(int16_t sound, InstrumentRecord* ins, bool check, bool tremolo) {
  // Settings customised on the instrument are kept and reported as success.
  if (ins == nullptr || (tremolo ? ins->IsCustomTremolo : ins->IsCustomVibrato)) return true;
  const int16_t previous = CurResFile();
  // Without check the result is true even when the sound's file does not open, and the values then
  // stay as they were. With check it is true if the file has the setting or at least a template
  // for the sound; with a template alone the four values become 0.
  bool ok = !check;
  if (OuvreFichierSon(sound) > 0) {
    const ResType type = FourCC(tremolo ? "Trem" : "Vibr");
    SampleTemplate t;
    if (!check || Get1Resource(type, sound) != nullptr || LitTemplate(sound, &t)) {
      ok = true;
      if (tremolo)
        ChargeReglage(sound, type,
                      {&ins->TremoloDelay, &ins->TremoloRaiseDuration, &ins->TremoloPeriod, &ins->TremoloDepth});
      else
        ChargeReglage(sound, type,
                      {&ins->VibratoDelay, &ins->VibratoRaiseDuration, &ins->VibratoPeriod, &ins->VibratoDepth});
    }
  }
  if (previous > 0) UseResFile(previous);
  return ok;
}

}  // namespace

// Returns the resource file in which the samples are to be sought, 0 when there is nothing to
// load, or -1 when the sound base or the sound's file is unavailable. The caller's current
// resource file is put back once the template has been copied.
int16_t ChargeTemplateSon(int16_t sound, InstrumentRecord* ins) {
  SampleTemplate lu;
  SampleTemplate* t = &lu;
  if (!BaseDeSonPrete()) return -1;
  if (ins->sons.IsCustomDigitalSounds) return 0;
  const int16_t previous = CurResFile();
  int16_t ref = OuvreFichierSon(sound);
  if (ref <= 0) return -1;
  if (!LitTemplate(sound, t)) {
    if (previous > 0) UseResFile(previous);
    return 0;
  }
  // A reference borrows the zones and their count from another sound, while the remaining
  // parameters stay this sound's own. One level is followed: a reference inside the borrowed
  // template is ignored, and it must be in the 'Dgig' form.
  if (t->reference >= 0) {
    SampleTemplate r;
    const int16_t rref = OuvreFichierSon(t->reference);
    if (rref > 0 && Get1Resource(FourCC("Dgig"), t->reference) != nullptr && LitTemplate(t->reference, &r)) {
      t->NumberOfDigitalSounds = r.NumberOfDigitalSounds;
      std::memcpy(t->zones, r.zones, sizeof t->zones);
    }
    // The borrowed ids belong to the other sound's file, so ChargeTout has to read the samples
    // there.
    if (rref > 0) ref = rref;
  }
  for (int i = std::max<int>(t->NumberOfDigitalSounds, 0); i < 256; ++i) t->zones[i] = ZoneTemplateVide();
  CopieTemplate(*t, ins);
  if (previous > 0) UseResFile(previous);
  return ref;
}

bool ChargeVibratoSon(int16_t sound, InstrumentRecord* ins, bool check) {
  return ChargeReglageSon(sound, ins, check, false);
}
bool ChargeTremoloSon(int16_t sound, InstrumentRecord* ins, bool check) {
  return ChargeReglageSon(sound, ins, check, true);
}

bool ChargeEffetsSon(int16_t sound, InstrumentRecord* ins, bool) {
  if (!BaseDeSonPrete()) return false;
  if (ins == nullptr || ins->IsCustomFXProcessor) return true;
  const int16_t previous = CurResFile();
  if (OuvreFichierSon(sound) > 0) {
    const RappelsBaseSons& r = GetRappelsBaseSons();
    // The block is initialised before the resource is looked for, so a sound without 'FXpr' does
    // not keep the effects of the previous one.
    r.initialiseBlocEffets(&ins->FXProcessor);
    if (Handle fx = Get1Resource(FourCC("FXpr"), sound)) r.litParamFx(fx, &ins->FXProcessor);
  }
  if (previous > 0) UseResFile(previous);
  return true;
}

// Adjusts particular sounds in their big-endian form, before EnteteEnOrdreNatif. It must be
// applied once per freshly read sample, as the subtraction for sound 2483 would add up if
// repeated.
void CorrigeEchantillon(int16_t sound, int16_t index, Handle sample) {
  if (sample == nullptr || IxelGetHandleSize(sample) < kTailleEnteteEchantillon) return;
  uint8_t* b = reinterpret_cast<uint8_t*>(*sample);
  // Matches the old first byte and the count as well as the sound, so another sample in the same
  // place is left alone.
  if (sound == 3 && index == 8 && b[8] == 47 && Be32Ech(b + 18) == 131830) b[8] = b[9] = 35;
  if (sound == 1610 && index >= 2 && index <= 11) {
    static const uint32_t kBoucles[10][2] = {{3020, 3623}, {2898, 3300}, {2937, 3205}, {2353, 3068}, {2956, 3552},
                                             {2492, 3844}, {3665, 4673}, {3190, 3367}, {3092, 3399}, {1463, 2235}};
    // Index 2 takes the first row, so its loop runs from 3020 to 3623; index 11 takes the last.
    // The bounds tested above keep the row within the table.
    PutBe32Ech(b + 10, kBoucles[index - 2][0]);
    PutBe32Ech(b + 14, kBoucles[index - 2][1]);
  }
  if (sound == 2483) {
    b[8] = static_cast<uint8_t>(b[8] - 12);
    // An upper bound of 127 means up to the top and stays, while the other values go down by 12,
    // for instance 60 to 48.
    if (b[9] != 127) b[9] = static_cast<uint8_t>(b[9] - 12);
  }
}

// Also forgets the records noted as missing, which would otherwise not be searched for again
// before a state reset.
void OubliePositionsEchantillons() { gPositions.clear(); }

Handle LitEchantillonFichier(int16_t sound, int16_t record) {
  const std::string path = CheminFichierRsd(sound);
  return path.empty() ? nullptr : LitEnregistrementRsd(path.c_str(), sound, record);
}

Handle LitEnregistrementRsd(const char* path, int16_t sound, int16_t record) {
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return nullptr;
  const int64_t size = TailleFichier(f);
  // Sound 3 and record 8 give 0x00030008. The casts to 16 bits keep a negative record from
  // spreading its sign into the sound's half. The path is not part of the key, so a sound is
  // expected to keep the same file while the cache lives.
  const uint32_t key = (static_cast<uint32_t>(static_cast<uint16_t>(sound)) << 16) | static_cast<uint16_t>(record);
  auto it = gPositions.find(key);
  int64_t position = -1;
  uint32_t length = 0;
  if (it != gPositions.end()) {
    position = it->second.first;
    length = it->second.second;
  } else {
    uint8_t head[6];
    int64_t at = 0;
    // Walks through the records: a 2-byte id, a 4-byte length, then the data. A record of 100
    // bytes at offset 0 puts the next one at 106. The first matching id wins.
    while (at + 6 <= size && std::fread(head, 1, 6, f) == 6) {
      const int16_t id = static_cast<int16_t>(Be16Ech(head));
      const uint32_t n = Be32Ech(head + 2);
      if (at + 6 + static_cast<int64_t>(n) > size) break;  // a record past the end
      if (id == record) {
        position = at + 6;
        length = n;
        break;
      }
      at += 6 + n;
      if (fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0) break;
    }
    // A failed search is stored too, with position -1, so that the file is not scanned again for
    // the same record.
    gPositions[key] = {position, length};
  }
  Handle h = nullptr;
  // The position may come from the cache while the file on disk has changed since, so it is
  // checked against the present size. Data shorter than a header is refused.
  if (position >= 0 && position + static_cast<int64_t>(length) <= size && length >= kTailleEnteteEchantillon &&
      fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0) {
    h = IxelNewHandle(static_cast<int32_t>(length), FourCC("T020"));
    if (h != nullptr && (std::fread(*h, 1, length, f) != length ||
                         !EchantillonCoherent(reinterpret_cast<const uint8_t*>(*h), length)))
      h = IxelDisposeHandle(h);
    if (h != nullptr) CorrigeEchantillon(sound, record, h);
  }
  std::fclose(f);
  return h;
}

// sonPrepare records the sound last attempted, even when the load fails. If the instrument's own
// sound cannot be loaded, the one proposed by ChoisitSonBase is tried, unless it is the same, and
// the failure is reported after that.
bool ChargeEchantillonsInstrument(InstrumentRecord* ins) {
  if (ins == nullptr) return false;
  const int16_t sound = static_cast<int16_t>(ins->numero);
  ins->sonPrepare = sound;
  if (!BaseDeSonPrete()) return false;
  if (ChargeTout(sound, ins)) return true;
  const int16_t other = ChoisitSonBase(sound, false);
  ins->sonPrepare = other;
  if (other != sound && ChargeTout(other, ins)) return true;
  IxelCollapse("Can't locate sound data # %d in the sound base.", other);
  return false;
}

// Unlike ChargeVibratoSon and ChargeTremoloSon, this ignores the custom flags and overwrites the
// instrument's values with those of the base. A sound without the resource sets them to 0. When no
// file opens, even for the substitute sound, the values are left alone and the result is false.
bool ChargeVibratoTremoloBase(InstrumentRecord* ins, bool tremolo) {
  if (ins == nullptr || !BaseDeSonPrete()) return false;
  int16_t sound = static_cast<int16_t>(ins->numero);
  const int16_t previous = CurResFile();
  bool ok = OuvreFichierSon(sound) > 0;
  if (!ok) {
    sound = ChoisitSonBase(sound, false);
    ok = OuvreFichierSon(sound) > 0;
  }
  if (ok) {
    if (tremolo)
      ChargeReglage(sound, FourCC("Trem"),
                    {&ins->TremoloDelay, &ins->TremoloRaiseDuration, &ins->TremoloPeriod, &ins->TremoloDepth});
    else
      ChargeReglage(sound, FourCC("Vibr"),
                    {&ins->VibratoDelay, &ins->VibratoRaiseDuration, &ins->VibratoPeriod, &ins->VibratoDepth});
  }
  if (previous > 0) UseResFile(previous);
  return ok;
}

void InstalleRappelsEchantillonsPackes(const RappelsEchantillonsPackes& table) {
  InstalleTableHooks(gRappelsPackes, table, kDefautsPackes);
}
// Gives the addresses of the live table and its defaults, not copies, so whoever holds the result
// sees later installations.
TableHooks TableRappelsEchantillonsPackes() {
  return {"RappelsEchantillonsPackes", &gRappelsPackes, &kDefautsPackes, sizeof(RappelsEchantillonsPackes)};
}
