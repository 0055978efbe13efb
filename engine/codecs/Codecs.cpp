#include "engine/codecs/Codecs.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include <lame/lame.h>
#include <mpg123.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include "engine/codecs/BlocsVorbis.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/Hooks.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The export quality (0 to 4) as a bit rate in kbit/s.
int32_t KbitsQualite(int32_t quality) {
  static const int32_t kKbits[] = {64, 96, 128, 160, 192};
  return kKbits[std::clamp(quality, 0, 4)];
}

Handle HandleDepuis(const std::vector<uint8_t>& bytes, OSType tag) {
  if (bytes.empty() || bytes.size() > 0x7FFFFF00u) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), tag);
  if (h != nullptr) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

struct LectureMemoire {
  const uint8_t* data;
  size_t size, at;
};

}  // namespace

namespace {

// The fields of a frame header, in the order of the standard.
struct EnteteMpeg {
  uint32_t ID, layer, protection_bit, bitrate_index, sampling_frequency, padding_bit, private_bit, mode, mode_extension;
};

// A frame of the stream: its bytes (header included) and its header.
struct TrameMpeg {
  size_t debut, fin;
  EnteteMpeg entete;
};

// The decoder fed frame by frame, the frame it is at and where its samples go.
struct DecodageTrames {
  mpg123_handle* mh;
  const uint8_t* trame;
  size_t longueur;
  BlocMp3Decode block;
  void* user;
  int channels;
  bool format;
  bool erreur;
};

bool gDecodageMpeg = false;            // one decoding at a time
DecodageTrames* gTrames = nullptr;     // the running decoding's, set by DecodeTramesMpeg
[[maybe_unused]] const bool kCodecsDecodageMpegReset = RegisterStateReset(StateLayer::kEngine, [] {
  gDecodageMpeg = false;
  gTrames = nullptr;
});

// Bit rates in kbit/s by ID (0 LSF, 1 MPEG-1), layer code (3 = I, 2 = II, 1 = III) and index.
constexpr int16_t kDebitsMpeg[2][4][15] = {
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}}};
constexpr int32_t kFrequencesMpeg[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};

EnteteMpeg ChampsEntete(uint32_t h) {
  EnteteMpeg e{};
  e.ID = (h >> 19) & 1;
  e.layer = (h >> 17) & 3;
  e.protection_bit = (h >> 16) & 1;
  e.bitrate_index = (h >> 12) & 15;
  e.sampling_frequency = (h >> 10) & 3;
  e.padding_bit = (h >> 9) & 1;
  e.private_bit = (h >> 8) & 1;
  e.mode = (h >> 6) & 3;
  e.mode_extension = e.mode == 0 ? 0 : (h >> 4) & 3;
  return e;
}

// 0 for an MPEG-1 or MPEG-2 header, 2 for a valid MPEG 2.5 one, 1 for no header.
int32_t StatutEntete(uint32_t h) {
  const EnteteMpeg e = ChampsEntete(h);
  // A run of set bits (Layer I code with ID 1 and no CRC) is no header.
  const bool valide = e.bitrate_index != 15 && e.layer != 0 && e.sampling_frequency != 3 &&
                      !(e.layer == 3 && e.ID == 1 && e.protection_bit == 1);
  if (!valide) return 1;
  if ((h >> 20) == 0xFFF) return 0;
  if ((h >> 20) == 0xFFE) return 2;
  return 1;
}

uint32_t MotEntete(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The next frame header at or after *at, searched byte by byte: its status as StatutEntete
// gives it (1 at the end of the data), *at on its first byte.
int32_t ChercheEnteteMpeg(const uint8_t* data, size_t length, size_t* at) {
  for (size_t i = *at; i + 4 <= length; ++i) {
    const int32_t s = StatutEntete(MotEntete(data + i));
    if (s == 1) continue;
    *at = i;
    return s;
  }
  *at = length;
  return 1;
}

// The frame's length in bytes, header included (0 for free format).
size_t LongueurTrame(const EnteteMpeg& e) {
  const int32_t debit = kDebitsMpeg[e.ID][e.layer][e.bitrate_index];
  const int32_t f = kFrequencesMpeg[e.ID][e.sampling_frequency];
  if (debit == 0) return 0;
  if (e.layer == 3) return static_cast<size_t>((12000 * debit / f + static_cast<int32_t>(e.padding_bit)) * 4);
  const int32_t k = e.layer == 1 && e.ID == 0 ? 72000 : 144000;
  return static_cast<size_t>(k * debit / f + static_cast<int32_t>(e.padding_bit));
}

// The Layer II allocation table of the frame: 'a', 'b', 'c' (the MPEG-1 tables), 'l' (the LSF
// table), 0 when the rate per channel has none.
char TableCoucheII(const EnteteMpeg& e) {
  if (e.ID == 0) return 'l';
  const int32_t debit = kDebitsMpeg[1][2][e.bitrate_index] / (e.mode == 3 ? 1 : 2);
  const int32_t f = kFrequencesMpeg[1][e.sampling_frequency];
  if (debit == 32 || debit == 48) return f == 32000 ? 0 : 'c';
  for (int32_t d : {56, 64, 80})
    if (debit == d) return f == 32000 ? 0 : 'a';
  for (int32_t d : {96, 112, 128, 160, 192})
    if (debit == d) return f == 48000 ? 'a' : f == 44100 ? 'b' : 0;
  return 0;
}

bool DebitDesListes(const EnteteMpeg& e) {
  const int32_t debit = kDebitsMpeg[1][2][e.bitrate_index] / (e.mode == 3 ? 1 : 2);
  for (int32_t d : {32, 48, 56, 64, 80, 96, 112, 128, 160, 192})
    if (debit == d) return true;
  return false;
}

// Asks whether the Layer II frame that has no allocation table is skipped.
bool SauteTrameRefusee(const EnteteMpeg& e, bool* signale) {
  const int32_t f = kFrequencesMpeg[1][e.sampling_frequency];
  const char* question = "Impossible to process this frame (unknown bitrate#1). Skip ?";
  if (f == 48000) question = "Impossible to process this frame  (unknown bitrate#2). Skip ?";
  if (f == 32000) {
    question = "Impossible to process this frame  (unknown bitrate#3). Skip ?";
    if (DebitDesListes(e)) {
      question = "Impossible to process this frame  (unknown sample rate). Skip ?";
      // Said once a decoding: the question follows for every frame.
      if (!*signale) IxelErreur("sampling freq. not ok\n");
      *signale = true;
    }
  }
  return (ConfirmeTexte(nullptr, 0, question) & 0xFF) != 0;
}

// The frames the decoder takes, from the first header on: Layer I frames, frames of free
// format and Layer II frames skipped at the question are left out. 0 with the rate and the
// stereo flag of the last header, -1 without a first header, for an MPEG 2.5 one, or when
// a question was declined.
int32_t TramesDecodees(const uint8_t* data, size_t length, std::vector<TrameMpeg>* trames, int32_t* rate, bool* stereo) {
  size_t i = 0;
  if (length >= 10 && std::memcmp(data, "ID3", 3) == 0) {
    const size_t n = static_cast<size_t>(data[6] & 0x7F) << 21 | static_cast<size_t>(data[7] & 0x7F) << 14 |
                     static_cast<size_t>(data[8] & 0x7F) << 7 | (data[9] & 0x7F);
    i = std::min(length, 10 + n + ((data[5] & 0x10) ? 10 : 0));
  }
  bool premiere = true, signale = false;
  for (;;) {
    const int32_t s = ChercheEnteteMpeg(data, length, &i);
    if (s != 0) return premiere ? -1 : 0;
    premiere = false;
    const EnteteMpeg e = ChampsEntete(MotEntete(data + i));
    *rate = kFrequencesMpeg[e.ID][e.sampling_frequency];
    *stereo = e.mode != 3;
    const size_t n = LongueurTrame(e);
    if (e.layer == 3 || n == 0) {
      // Passed over by the search.
      i += e.protection_bit == 0 ? 6 : 4;
      continue;
    }
    const size_t fin = std::min(length, i + n);
    if (e.layer == 2 && TableCoucheII(e) == 0) {
      if (!SauteTrameRefusee(e, &signale)) return -1;
    } else {
      trames->push_back(TrameMpeg{i, fin, e});
    }
    i = fin;
  }
}

// Hands the current frame to the decoder; false when it refuses it.
bool AlimenteDecodeur(DecodageTrames* d) {
  if (mpg123_feed(d->mh, d->trame, d->longueur) == MPG123_OK) return true;
  d->erreur = true;
  return false;
}

// The blocks of samples the decoder has ready, each to the output callback.
void SortiesDecodeur(DecodageTrames* d) {
  std::vector<int16_t> buffer(576 * 2);
  for (;;) {
    size_t done = 0;
    const int err = mpg123_read(d->mh, buffer.data(), 576 * static_cast<size_t>(d->channels) * 2, &done);
    if (err == MPG123_NEW_FORMAT) {
      long r = 0;
      int enc = 0;
      mpg123_getformat(d->mh, &r, &d->channels, &enc);
      d->channels = std::clamp(d->channels, 1, 2);
      d->format = true;
    }
    if (done > 0) d->block(buffer.data(), static_cast<int32_t>(done / 2), d->user);
    if (err == MPG123_NEED_MORE || err == MPG123_DONE) return;
    if (err != MPG123_OK && err != MPG123_NEW_FORMAT) {
      d->erreur = true;
      return;
    }
  }
}

}  // namespace

// The Layer III frame whose header was just read: its bytes go to the decoder, which keeps
// the main data of the bit reservoir, and the granules it completes go out. 0 (the output
// callback cannot ask to stop).
int32_t DecodeTrameCoucheIII(const EnteteMpeg& header) {
  DecodageTrames* d = gTrames;
  if (d == nullptr || header.layer != 1 || d->erreur) return 0;
  if (AlimenteDecodeur(d)) SortiesDecodeur(d);
  return 0;
}

namespace {

// The frame loop: each frame taken goes through its layer's step, each block of samples to
// block; 0 when a format was found and the frames ran out, -1 on an error.
int32_t DecodeTramesMpeg(const uint8_t* data, const std::vector<TrameMpeg>& trames, BlocMp3Decode block, void* user) {
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (mh == nullptr) return -1;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // The lead-in stays: the caller drops it.
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  mpg123_format_none(mh);
  for (long r : {16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  DecodageTrames d{mh, nullptr, 0, block, user, 1, false, mpg123_open_feed(mh) != MPG123_OK};
  gTrames = &d;
  for (size_t k = 0; k < trames.size() && !d.erreur; ++k) {
    d.trame = data + trames[k].debut;
    d.longueur = trames[k].fin - trames[k].debut;
    if (trames[k].entete.layer == 1) {
      if (DecodeTrameCoucheIII(trames[k].entete) != 0) break;
    } else if (AlimenteDecodeur(&d)) {
      SortiesDecodeur(&d);
    }
  }
  gTrames = nullptr;
  mpg123_delete(mh);
  return d.format && !d.erreur ? 0 : -1;
}

}  // namespace

char TableAllocationCoucheII(const uint8_t header[4]) {
  if (StatutEntete(MotEntete(header)) != 0) return 0;
  const EnteteMpeg e = ChampsEntete(MotEntete(header));
  return e.layer == 2 ? TableCoucheII(e) : 0;
}

// Least form: the frames the program's own frame walk takes are decoded, one by one, by Debian's
//   MPEG audio decoder library (libmpg123) fed through its feed interface, not by a decoder of
//   the program's own.
int32_t DecodeMpegMemoire(const uint8_t* data, int32_t length, BlocMp3Decode block, void* user, int32_t* rate,
                          bool* stereo) {
  *rate = 0;
  *stereo = false;
  if (data == nullptr || length <= 0 || gDecodageMpeg) return -1;
  gDecodageMpeg = true;
  std::vector<TrameMpeg> trames;
  int32_t frequence = 0;
  bool deux = false;
  if (TramesDecodees(data, static_cast<size_t>(length), &trames, &frequence, &deux) != 0) {
    gDecodageMpeg = false;
    return -1;
  }
  if (trames.empty()) {
    *rate = frequence;
    *stereo = deux;
    gDecodageMpeg = false;
    return 0;
  }
  const int32_t result = DecodeTramesMpeg(data, trames, block, user);
  if (result == 0) {
    *rate = frequence;
    *stereo = deux;
  }
  gDecodageMpeg = false;
  return result;
}

int32_t DecodeMpegFichier(FILE* file, BlocMp3Decode block, void* user, int32_t* rate, bool* stereo) {
  *rate = 0;
  *stereo = false;
  if (file == nullptr) return -1;
  std::vector<uint8_t> octets;
  uint8_t tampon[65536];
  for (;;) {
    const size_t n = std::fread(tampon, 1, sizeof tampon, file);
    octets.insert(octets.end(), tampon, tampon + n);
    if (n < sizeof tampon) break;
    if (octets.size() > 0x7FFF0000u) return -1;
  }
  // A read error ends the data there, as the end of the file does.
  if (octets.empty()) return -1;
  return DecodeMpegMemoire(octets.data(), static_cast<int32_t>(octets.size()), block, user, rate, stereo);
}

bool PremierEnteteMpegStereo(const uint8_t* data, int32_t length) {
  size_t at = 0;
  return data != nullptr && length > 0 && ChercheEnteteMpeg(data, static_cast<size_t>(length), &at) == 0 &&
         ChampsEntete(MotEntete(data + at)).mode != 3;
}

Handle CompresseMP3(const int16_t* samples, int32_t byteCount, int32_t rate, int32_t quality) {
  const int32_t n = byteCount / 2;
  if (samples == nullptr || n <= 0) return nullptr;
  lame_global_flags* gf = lame_init();
  if (gf == nullptr) return nullptr;
  lame_set_in_samplerate(gf, rate);
  lame_set_out_samplerate(gf, rate);
  lame_set_num_channels(gf, 1);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, KbitsQualite(quality));
  lame_set_bWriteVbrTag(gf, 0);
  std::vector<uint8_t> out;
  if (lame_init_params(gf) >= 0) {
    out.resize(static_cast<size_t>(n) + n / 4 + 7200);
    const int w = lame_encode_buffer(gf, samples, samples, n, out.data(), static_cast<int>(out.size()));
    const int f = w >= 0 ? lame_encode_flush(gf, out.data() + w, static_cast<int>(out.size()) - w) : -1;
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
  if (n > 0) ogg_sync_wrote(sync, n);
  return n;
}

// One float sample as 16 bits: times 32767, toward zero, within the 16-bit range.
int16_t Echantillon16(float v) {
  const float x = std::trunc(v * 32767.0f);
  return static_cast<int16_t>(std::clamp(x, -32768.0f, 32767.0f));
}

struct FluxLecture {
  ogg_stream_state os{};
  vorbis_info vi{};
  vorbis_comment vc{};
  vorbis_dsp_state vd{};
  vorbis_block vb{};
  bool flux = false, infos = false, synthese = false;
  void Ferme() {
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
    const int32_t taille = static_cast<int32_t>(conversion.size()) / canaux;
    bool fin = false;
    while (!fin && !arret) {
      int r = ogg_sync_pageout(&sync, &og);
      if (r == 0) {
        if (RemplitSync(&sync, source, lire) <= 0) fin = true;
        continue;
      }
      if (r < 0) continue;  // a gap in the data
      ogg_stream_pagein(&f.os, &og);
      for (;;) {
        const int p = ogg_stream_packetout(&f.os, &op);
        if (p == 0) break;
        if (p < 0) continue;
        if (vorbis_synthesis(&f.vb, &op) == 0) vorbis_synthesis_blockin(&f.vd, &f.vb);
        float** pcm = nullptr;
        int n = 0;
        while (!arret && (n = vorbis_synthesis_pcmout(&f.vd, &pcm)) > 0) {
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
  return decode && ok && !arret;
}

namespace {

struct SortieMemoire {
  std::vector<uint8_t> octets;
  size_t maximum;
  bool plein = false;
};

int32_t LitOggMemoire(void* source, uint8_t* out, int32_t count) {
  auto* m = static_cast<LectureMemoire*>(source);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), m->size - m->at);
  std::memcpy(out, m->data + m->at, n);
  m->at += n;
  return static_cast<int32_t>(n);
}

bool EcritOggMemoire(void* arg, const int16_t* samples, int32_t bytes) {
  auto* s = static_cast<SortieMemoire*>(arg);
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
  if (!ok && !(s.plein && *rate > 0)) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(s.octets.size()), FourCC("oggd"));
  if (h != nullptr && !s.octets.empty()) std::memcpy(*h, s.octets.data(), s.octets.size());
  return h;
}

namespace {

// The Ogg Vorbis stream of the frames `lit` gives (into a buffer of up to `max` frames; 0 at the
// end, negative to stop), its pages handed to `page`; false when the encoder refuses the format
// or the reader stopped.
template <class Lecture, class Page>
bool EncodeOggPages(Lecture&& lit, int32_t channels, int32_t rate, int32_t quality, Page&& page) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Low rates have no mode at the bit rate asked: the encoder's quality scale takes them.
  if (vorbis_encode_init(&vi, channels, rate, -1, std::max<int32_t>(KbitsQualite(quality), 48) * 1000, -1) != 0) {
    vorbis_info_clear(&vi);
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f * static_cast<float>(std::clamp<int32_t>(quality, 0, 10))) != 0) {
      vorbis_info_clear(&vi);
      return false;
    }
  }
  FluxVorbis v;
  OuvreFluxVorbis(&v, &vi);
  EcritEntetesVorbis(&v, page);
  constexpr int32_t kTrames = 16384;
  std::vector<int16_t> tampon(static_cast<size_t>(kTrames * channels));
  bool ok = true, fin = false;
  while (!fin) {
    const int32_t n = ok ? lit(tampon.data(), kTrames) : 0;
    if (n < 0) ok = false;
    if (n <= 0) {
      vorbis_analysis_wrote(&v.vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&v.vd, n);
      for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channels; ++c)
          buffer[c][i] = static_cast<float>(tampon[static_cast<size_t>(i * channels + c)]) / 32768.0f;
      vorbis_analysis_wrote(&v.vd, n);
    }
    EcritBlocsVorbis(&v, page, &fin);
    if (n <= 0) fin = true;
  }
  FermeFluxVorbis(&v, &vi);
  return ok;
}

}  // namespace

Handle EncodeOggMemoire(const int16_t* samples, int32_t byteCount, int32_t channels, int32_t rate, int32_t quality) {
  channels = channels == 2 ? 2 : 1;
  const int32_t frames = byteCount / (2 * channels);
  if (samples == nullptr || frames <= 0) return nullptr;
  int32_t at = 0;
  auto lit = [&](int16_t* out, int32_t max) {
    const int32_t n = std::min(frames - at, max);
    std::memcpy(out, samples + static_cast<int64_t>(at) * channels, static_cast<size_t>(n) * channels * 2);
    at += n;
    return n;
  };
  std::vector<uint8_t> out;
  auto page = [&out](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  if (!EncodeOggPages(lit, channels, rate, quality, page)) return nullptr;
  return HandleDepuis(out, FourCC("oggd"));
}

bool EncodeOggVers(void* arg, LectureEncodageOgg read, EcritureEncodageOgg write, int32_t channels, int32_t rate,
                   int32_t quality) {
  if (read == nullptr || write == nullptr) return false;
  channels = channels == 2 ? 2 : 1;
  bool ecrit = true;
  auto lit = [&](int16_t* out, int32_t max) { return read(arg, out, max); };
  auto page = [&ecrit, write](const ogg_page& og) {
    ecrit = ecrit && write(og.header, static_cast<int32_t>(og.header_len)) &&
            write(og.body, static_cast<int32_t>(og.body_len));
  };
  return EncodeOggPages(lit, channels, rate, quality, page) && ecrit;
}
