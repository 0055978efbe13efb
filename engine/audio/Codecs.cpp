/*
 * Converts between 16-bit samples and MPEG or Ogg Vorbis bytes, leaving the coding itself to
 * mpg123, lame and libvorbis. The decoders push: a loop pulls frames or pages and hands blocks of
 * samples to a callback along with the caller's own pointer. DecodeOgg takes both its input and
 * its output as callbacks, and DecodeOggMemoire runs it over a byte range and a bounded vector.
 * The encoders gather their output in a vector and copy it into a new handle at the end. MPEG
 * decoding is guarded by one shared busy flag, so it cannot be nested.
 */
#include "engine/audio/Codecs.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstring>
#include <vector>

#include <lame/lame.h>
#include <mpg123.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include "engine/audio/BlocsVorbis.h"
#include "engine/hooks/Hooks.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The export quality (0 to 4) as a bit rate in kbit/s.
int32_t KbitsQualite(int32_t quality) {
  static const int32_t kKbits[] = {64, 96, 128, 160, 192};
  // Out-of-range settings take the nearest end: -1 gives 64 and 9 gives 192.
  return kKbits[std::clamp(quality, 0, 4)];
}

// Copies finished bytes into a new handle. Empty input gives null, which is how an encoder that
// cleared its output after an error reports failure. The upper limit keeps the size positive once
// it is cast to a signed 32-bit count.
Handle HandleDepuis(const std::vector<uint8_t>& bytes, OSType tag) {
  if (bytes.empty() || bytes.size() > 0x7FFFFF00u) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), tag);
  if (h != nullptr) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A read cursor over bytes it does not own. The reader keeps at <= size, so size - at cannot wrap
// around.
struct LectureMemoire {
  const uint8_t* data;
  size_t size, at;
};


}  // namespace

namespace {

// Set once a decoder handle exists and cleared after that handle is deleted. A block callback that
// calls the decoder again gets -1.
bool gDecodageMpeg = false;  // one decoding at a time

// Where the first frame header of the stream starts, past an ID3 version 2 tag, searched byte
// by byte: 0 and its offset for an MPEG-1 or MPEG-2 header, 2 for an MPEG 2.5 one (not
// decoded), 1 when none is found.
int32_t PremiereEnteteMpeg(const uint8_t* data, size_t length, size_t* at) {
  size_t i = 0;
  if (length >= 10 && std::memcmp(data, "ID3", 3) == 0) {
    // The tag size is four bytes of 7 bits each, high part first: 00 00 02 01 is 2 * 128 + 1 =
    // 257, so the search starts at 10 + 257 = 267. Flag 0x10 announces a 10-byte footer that the
    // size leaves out. The min keeps a size larger than the data from moving the start past the
    // end.
    const size_t n = static_cast<size_t>(data[6] & 0x7F) << 21 | static_cast<size_t>(data[7] & 0x7F) << 14 |
                     static_cast<size_t>(data[8] & 0x7F) << 7 | (data[9] & 0x7F);
    i = std::min(length, 10 + n + ((data[5] & 0x10) ? 10 : 0));
  }
  // The bound i + 4 <= length keeps the four-byte read inside the data; shorter input skips the
  // loop and returns 1.
  for (; i + 4 <= length; ++i) {
    const uint32_t h = static_cast<uint32_t>(data[i]) << 24 | static_cast<uint32_t>(data[i + 1]) << 16 |
                       static_cast<uint32_t>(data[i + 2]) << 8 | data[i + 3];
    // For the bytes FF FB 90 00 this gives synchro 0xFFF, id 1, layer 1 (the code of Layer III),
    // protection 1, debit 9 and frequence 0, which passes the test below.
    const uint32_t synchro = h >> 20, id = (h >> 19) & 1, layer = (h >> 17) & 3, protection = (h >> 16) & 1;
    const uint32_t debit = (h >> 12) & 15, frequence = (h >> 10) & 3;
    // A run of set bits (Layer I code with ID 1 and no CRC) is no header.
    const bool valide = debit != 15 && layer != 0 && frequence != 3 && !(layer == 3 && id == 1 && protection == 1);
    if (!valide) continue;
    // The eleven sync bits are set but the twelfth is clear, which marks MPEG 2.5. The search ends
    // here instead of looking for a later header.
    if ((h >> 21) == 0x7FF && synchro == 0xFFE) return 2;
    if (synchro == 0xFFF) {
      *at = i;
      return 0;
    }
  }
  return 1;
}

}  // namespace

// Least form: the frames are decoded by Debian's MPEG audio decoder library (libmpg123), not by a
//   decoder of the program's own; Layer I frames are decoded too and a 32 kHz Layer II stream
//   asks no question.
int32_t DecodeMpegMemoire(const uint8_t* data, int32_t length, BlocMp3Decode block, void* user, int32_t* rate,
                          bool* stereo) {
  *rate = 0;
  *stereo = false;
  // The outputs are already cleared at this point, so a refused call still leaves a rate of 0 and
  // mono.
  if (data == nullptr || length <= 0 || gDecodageMpeg) return -1;
  size_t debut = 0;
  if (PremiereEnteteMpeg(data, static_cast<size_t>(length), &debut) != 0) return -1;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (mh == nullptr) return -1;
  // The refusals above return before the flag is set. From here on there is a single way out,
  // through the lines that delete the handle and clear the flag; a new early return would block
  // later decoding.
  gDecodageMpeg = true;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // The lead-in stays: the caller drops it.
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  // Drops the default formats so that only the ones listed next are accepted. All are signed
  // 16-bit, which is what the int16_t buffer and the done / 2 below rely on.
  mpg123_format_none(mh);
  for (long r : {16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  int32_t result = -1;
  // The whole input is fed at once, so there is nothing to add when the decoder later asks for
  // more.
  if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, data, static_cast<size_t>(length)) == MPG123_OK) {
    // Room for 576 stereo frames, 1152 values. Each read asks for 576 * channels * 2 bytes: 1152
    // in mono and 2304 in stereo, the full buffer.
    std::vector<int16_t> buffer(576 * 2);
    int channels = 1;
    bool format = false;
    for (;;) {
      size_t done = 0;
      const int err = mpg123_read(mh, buffer.data(), 576 * static_cast<size_t>(channels) * 2, &done);
      // The format is announced before the samples it applies to, so rate and stereo are set by
      // the time the callback gets its first block, and the next read uses the right channel
      // count.
      if (err == MPG123_NEW_FORMAT) {
        long r = 0;
        int enc = 0;
        mpg123_getformat(mh, &r, &channels, &enc);
        *rate = static_cast<int32_t>(r);
        *stereo = channels == 2;
        format = true;
      }
      // The count passed on is in values, not frames: 2304 bytes of stereo are 1152 values. The
      // last block may be shorter.
      if (done > 0) block(buffer.data(), static_cast<int32_t>(done / 2), user);
      // With all the data already fed, needing more means the end. That is a success only if a
      // format was seen, so bytes without a decodable frame still give -1.
      if (err == MPG123_NEED_MORE || err == MPG123_DONE) {
        result = format ? 0 : -1;
        break;
      }
      // Any other code stops with -1, though blocks may already have reached the callback.
      if (err != MPG123_OK && err != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(mh);
  gDecodageMpeg = false;
  return result;
}

Handle EncodeMp3Memoire(const int16_t* samples, int32_t byteCount, int32_t rate, int32_t quality) {
  // Counts whole samples: a trailing odd byte is dropped.
  const int32_t n = byteCount / 2;
  if (samples == nullptr || n <= 0) return nullptr;
  lame_global_flags* gf = lame_init();
  if (gf == nullptr) return nullptr;
  lame_set_in_samplerate(gf, rate);
  // The same rate on both sides keeps lame from choosing an output rate of its own and resampling.
  lame_set_out_samplerate(gf, rate);
  lame_set_num_channels(gf, 1);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, KbitsQualite(quality));
  // Otherwise lame would begin the stream with an information frame that has to be filled in after
  // the flush.
  lame_set_bWriteVbrTag(gf, 0);
  std::vector<uint8_t> out;
  if (lame_init_params(gf) >= 0) {
    // Lame's stated worst case of 1.25 bytes per sample plus 7200: 1152 samples reserve 1152 + 288
    // + 7200 = 8640 bytes.
    out.resize(static_cast<size_t>(n) + n / 4 + 7200);
    const int w = lame_encode_buffer(gf, samples, samples, n, out.data(), static_cast<int>(out.size()));
    // The flush emits the frames lame still holds, right after the w bytes written so far. It is
    // skipped when encoding failed, as w would then be a negative offset.
    const int f = w >= 0 ? lame_encode_flush(gf, out.data() + w, static_cast<int>(out.size()) - w) : -1;
    // Shrinks to the bytes really produced, or to nothing on an error, which becomes a null handle
    // below.
    out.resize(w >= 0 && f >= 0 ? static_cast<size_t>(w + f) : 0);
  }
  lame_close(gf);
  return HandleDepuis(out, FourCC("mp3d"));
}

namespace {
constexpr const char* kMessageChaineOgg =
    "The Ogg stream goes on with other channels or another rate: only its first part is decoded.";
constexpr int32_t kLectureOgg = 8192;

// Reads once into the sync buffer; the count read (0 at the end, negative on an error).
int32_t RemplitSync(ogg_sync_state* sync, void* source, LectureOgg lire) {
  char* tampon = ogg_sync_buffer(sync, kLectureOgg);
  if (tampon == nullptr) return -1;
  const int32_t n = lire(source, reinterpret_cast<uint8_t*>(tampon), kLectureOgg);
  // The library owns the buffer and must be told how many bytes were filled; a short read passes
  // its real count, and nothing is reported at the end or on an error.
  if (n > 0) ogg_sync_wrote(sync, n);
  return n;
}

// One float sample as 16 bits: times 32767, toward zero, within the 16-bit range.
int16_t Echantillon16(float v) {
  // 0.5 gives 16383.5 and then 16383; -1.0 gives -32767. A decoded peak of 1.2 gives 39320 and is
  // held at 32767, since converting an out-of-range float to an integer is undefined.
  const float x = std::trunc(v * 32767.0f);
  return static_cast<int16_t>(std::clamp(x, -32768.0f, 32767.0f));
}

// The decoder state of one logical Ogg stream. The three flags record which parts were
// initialised, so Ferme can be called from any stage and clears just those. There is no
// destructor: every path that leaves the stream has to call Ferme.
struct FluxLecture {
  ogg_stream_state os{};
  vorbis_info vi{};
  vorbis_comment vc{};
  vorbis_dsp_state vd{};
  vorbis_block vb{};
  bool flux = false, infos = false, synthese = false;
  void Ferme() {
    // Reverse order of creation: the block refers to the synthesis state, which refers to the
    // stream information, so the information goes last.
    if (synthese) {
      vorbis_block_clear(&vb);
      vorbis_dsp_clear(&vd);
    }
    if (infos) {
      vorbis_comment_clear(&vc);
      vorbis_info_clear(&vi);
    }
    if (flux) ogg_stream_clear(&os);
    flux = infos = synthese = false;
  }
};

}  // namespace

// Decodes the logical streams of an Ogg source one after another. Each pass of the outer loop
// reads three Vorbis headers, checks the layout, then decodes until the end-of-stream page or the
// end of the input. It returns true only if at least one stream started decoding, no error
// occurred and ecrire did not ask to stop.
bool DecodeOgg(void* source, LectureOgg lire, void* arg, EcritureOgg ecrire, int32_t* rate, bool* stereo, int16_t* bits,
               bool* sign) {
  if (lire == nullptr || ecrire == nullptr) return false;
  std::vector<int16_t> conversion(16384 / 2);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  bool decode = false, arret = false, ok = true;
  int canaux = 0;
  long frequence = 0;
  while (!arret && ok) {
    // The first page of the next logical stream.
    ogg_page og;
    const int32_t lu = RemplitSync(&sync, source, lire);
    if (ogg_sync_pageout(&sync, &og) != 1) {
      // A full read without a page at its start is not Ogg data. A short one is taken as the end
      // of the input, which is the normal way out after the last stream and gives no warning.
      if (lu >= kLectureOgg) {
        Avertissement(nullptr, 0, "Input does not appear to be an Ogg bitstream.\n");
        ok = false;
      }
      break;
    }
    FluxLecture f;
    ogg_stream_init(&f.os, ogg_page_serialno(&og));
    f.flux = true;
    vorbis_info_init(&f.vi);
    vorbis_comment_init(&f.vc);
    f.infos = true;
    ogg_packet op;
    if (ogg_stream_pagein(&f.os, &og) < 0) {
      Avertissement(nullptr, 0, "Error reading first page of Ogg bitstream data.\n");
      ok = false;
    } else if (ogg_stream_packetout(&f.os, &op) != 1) {
      Avertissement(nullptr, 0, "Error reading initial header packet.\n");
      ok = false;
    } else if (vorbis_synthesis_headerin(&f.vi, &f.vc, &op) < 0) {
      Avertissement(nullptr, 0, "This Ogg bitstream does not contain Vorbis audio data.\n");
      ok = false;
    }
    // The comment and codebook headers.
    for (int entetes = 0; ok && entetes < 2;) {
      int r = 0;
      while (entetes < 2 && (r = ogg_sync_pageout(&sync, &og)) == 1) {
        ogg_stream_pagein(&f.os, &og);
        while (entetes < 2) {
          const int p = ogg_stream_packetout(&f.os, &op);
          // The packet continues on a page not yet read.
          if (p == 0) break;
          if (p < 0 || vorbis_synthesis_headerin(&f.vi, &f.vc, &op) < 0) {
            IxelCollapse("%s", "Corrupt secondary Ogg header.  Exiting.\n");
            ok = false;
            break;
          }
          ++entetes;
        }
        if (!ok) break;
      }
      if (!ok || entetes >= 2) break;
      if (RemplitSync(&sync, source, lire) <= 0) {
        Avertissement(nullptr, 0, "End of file before finding all Vorbis Ogg headers!\n");
        ok = false;
      }
    }
    if (!ok) {
      f.Ferme();
      break;
    }
    // A chained stream of another layout would mix its samples into the first one's.
    if (decode && (f.vi.channels != canaux || f.vi.rate != frequence)) {
      // This leaves ok set, so what was decoded before the change still counts as a success.
      Avertissement(nullptr, 0, kMessageChaineOgg);
      f.Ferme();
      break;
    }
    if (f.vi.channels <= 0 || f.vi.channels > 2) {
      f.Ferme();
      ok = false;
      break;
    }
    canaux = f.vi.channels;
    frequence = f.vi.rate;
    // Set before any block is written, which lets a caller whose output stops early know that the
    // headers were good.
    if (rate != nullptr) *rate = static_cast<int32_t>(f.vi.rate);
    if (stereo != nullptr) *stereo = f.vi.channels > 1;
    if (bits != nullptr) *bits = 16;
    if (sign != nullptr) *sign = true;
    if (vorbis_synthesis_init(&f.vd, &f.vi) != 0) {
      f.Ferme();
      ok = false;
      break;
    }
    vorbis_block_init(&f.vd, &f.vb);
    f.synthese = true;
    decode = true;
    // The room in frames: 8192 values hold 8192 mono or 4096 stereo frames.
    const int32_t taille = static_cast<int32_t>(conversion.size()) / canaux;
    bool fin = false;
    while (!fin && !arret) {
      int r = ogg_sync_pageout(&sync, &og);
      if (r == 0) {
        // Input that stops without an end-of-stream page ends the stream normally and keeps what
        // was decoded.
        if (RemplitSync(&sync, source, lire) <= 0) fin = true;
        continue;
      }
      if (r < 0) continue;  // a gap in the data
      ogg_stream_pagein(&f.os, &og);
      for (;;) {
        const int p = ogg_stream_packetout(&f.os, &op);
        if (p == 0) break;
        // A negative result marks lost packets; decoding resumes with the next one.
        if (p < 0) continue;
        // A packet that cannot be decoded is skipped. The first audio packet yields no samples,
        // because Vorbis overlaps each block with the one before.
        if (vorbis_synthesis(&f.vb, &op) == 0) vorbis_synthesis_blockin(&f.vd, &f.vb);
        float** pcm = nullptr;
        int n = 0;
        while (!arret && (n = vorbis_synthesis_pcmout(&f.vd, &pcm)) > 0) {
          // Takes no more than the buffer holds. vorbis_synthesis_read then reports the k frames
          // as used, and any others come back on the next pass.
          const int32_t k = std::min<int32_t>(n, taille);
          for (int32_t i = 0; i < k; ++i)
            for (int c = 0; c < canaux; ++c) conversion[static_cast<size_t>(i * canaux + c)] = Echantillon16(pcm[c][i]);
          if (!ecrire(arg, conversion.data(), k * canaux * 2)) arret = true;
          vorbis_synthesis_read(&f.vd, k);
        }
        if (arret) break;
      }
      if (ogg_page_eos(&og)) fin = true;
    }
    f.Ferme();
  }
  ogg_sync_clear(&sync);
  // A stop asked for by ecrire also returns false, so a caller that stops on purpose must remember
  // that it did.
  return decode && ok && !arret;
}

namespace {

// The bounded output of a decode. octets never grows past maximum, and plein tells a deliberate
// stop from a failed decode.
struct SortieMemoire {
  std::vector<uint8_t> octets;
  size_t maximum;
  bool plein = false;
};

int32_t LitOggMemoire(void* source, uint8_t* out, int32_t count) {
  auto* m = static_cast<LectureMemoire*>(source);
  // Returns 0 once the cursor reaches the end, which DecodeOgg takes as the end of the input.
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), m->size - m->at);
  std::memcpy(out, m->data + m->at, n);
  m->at += n;
  return static_cast<int32_t>(n);
}

bool EcritOggMemoire(void* arg, const int16_t* samples, int32_t bytes) {
  auto* s = static_cast<SortieMemoire*>(arg);
  // With a maximum of 20000 and blocks of 16384 bytes, the first fits whole, the second gives 3616
  // and decoding stops. Filling the room exactly stops it too.
  const size_t place = s->maximum - s->octets.size();
  const size_t n = std::min(place, static_cast<size_t>(bytes));
  const auto* b = reinterpret_cast<const uint8_t*>(samples);
  s->octets.insert(s->octets.end(), b, b + n);
  // Full: the rest is not wanted.
  if (s->octets.size() >= s->maximum) s->plein = true;
  return !s->plein;
}

}  // namespace

Handle DecodeOggMemoire(const uint8_t* data, int32_t length, int32_t maximumBytes, int32_t* rate, bool* stereo) {
  *rate = 0;
  *stereo = false;
  if (data == nullptr || length <= 0 || maximumBytes < 0) return nullptr;
  LectureMemoire m{data, static_cast<size_t>(length), 0};
  SortieMemoire s{{}, static_cast<size_t>(maximumBytes)};
  int16_t bits = 0;
  bool sign = false;
  const bool ok = DecodeOgg(&m, LitOggMemoire, &s, EcritOggMemoire, rate, stereo, &bits, &sign);
  // Reaching the maximum makes DecodeOgg return false, yet it is the expected result here; the
  // positive rate confirms that the headers were read.
  if (!ok && !(s.plein && *rate > 0)) return nullptr;
  // A valid stream without samples asks for a handle of 0 bytes instead of returning null.
  Handle h = IxelNewHandle(static_cast<int32_t>(s.octets.size()), FourCC("oggd"));
  if (h != nullptr && !s.octets.empty()) std::memcpy(*h, s.octets.data(), s.octets.size());
  return h;
}

Handle EncodeOggMemoire(const int16_t* samples, int32_t byteCount, int32_t channels, int32_t rate, int32_t quality) {
  channels = channels == 2 ? 2 : 1;
  // Whole frames only: 10 bytes of stereo are 2 frames, and the last 2 bytes are dropped.
  const int32_t frames = byteCount / (2 * channels);
  if (samples == nullptr || frames <= 0) return nullptr;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Low rates have no mode at the bit rate asked: the encoder's quality scale takes them.
  if (vorbis_encode_init(&vi, channels, rate, -1, std::max<int32_t>(KbitsQualite(quality), 48) * 1000, -1) != 0) {
    // The failed setup may have left the structure partly filled, so it is cleared and initialised
    // again before the second attempt.
    vorbis_info_clear(&vi);
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f * static_cast<float>(std::clamp<int32_t>(quality, 0, 10))) != 0) {
      vorbis_info_clear(&vi);
      return nullptr;
    }
  }
  FluxVorbis v;
  OuvreFluxVorbis(&v, &vi);
  std::vector<uint8_t> out;
  // A page is its header followed at once by its body; the sink keeps pages in the order they are
  // produced.
  auto page = [&out](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  // The header pages must precede the audio pages, as a decoder cannot start without them.
  EcritEntetesVorbis(&v, page);
  bool fin = false;
  for (int32_t at = 0; !fin;) {
    const int32_t n = std::min<int32_t>(frames - at, 16384);
    // Writing 0 frames tells the encoder that the input is over, so that it releases its last
    // blocks. 40000 frames go in as 16384, 16384 and 7232, then this final 0.
    if (n <= 0) {
      vorbis_analysis_wrote(&v.vd, 0);
    } else {
      // The encoder wants one float array per channel, so the interleaved samples are split here;
      // -32768 becomes -1.0.
      float** buffer = vorbis_analysis_buffer(&v.vd, n);
      for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channels; ++c)
          buffer[c][i] = static_cast<float>(samples[static_cast<int64_t>(at + i) * channels + c]) / 32768.0f;
      vorbis_analysis_wrote(&v.vd, n);
      at += n;
    }
    EcritBlocsVorbis(&v, page, &fin);
    if (n <= 0) fin = true;
  }
  FermeFluxVorbis(&v, &vi);
  return HandleDepuis(out, FourCC("oggd"));
}
