#include "engine/audio/Codecs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include <lame/lame.h>
#include <mpg123.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include "engine/audio/BlocsVorbis.h"
#include "engine/hooks/Hooks.h"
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

size_t LitMemoire(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<LectureMemoire*>(source);
  const size_t n = std::min(size * count, m->size - m->at);
  std::memcpy(out, m->data + m->at, n);
  m->at += n;
  return size ? n / size : 0;
}

}  // namespace

int32_t DecodeMp3Memoire(const uint8_t* data, int32_t length, BlocMp3Decode block, void* user, int32_t* rate,
                         bool* stereo) {
  *rate = 0;
  *stereo = false;
  if (data == nullptr || length <= 0) return 1;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (mh == nullptr) return 1;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // The lead-in stays: the caller drops it.
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  mpg123_format_none(mh);
  for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  int32_t result = 1;
  if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, data, static_cast<size_t>(length)) == MPG123_OK) {
    std::vector<int16_t> buffer(576 * 2);
    int channels = 1;
    bool format = false;
    for (;;) {
      size_t done = 0;
      const int err = mpg123_read(mh, buffer.data(), 576 * static_cast<size_t>(channels) * 2, &done);
      if (err == MPG123_NEW_FORMAT) {
        long r = 0;
        int enc = 0;
        mpg123_getformat(mh, &r, &channels, &enc);
        *rate = static_cast<int32_t>(r);
        *stereo = channels == 2;
        format = true;
      }
      if (done > 0) block(buffer.data(), static_cast<int32_t>(done / 2), user);
      if (err == MPG123_NEED_MORE || err == MPG123_DONE) {
        result = format ? 0 : 1;
        break;
      }
      if (err != MPG123_OK && err != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(mh);
  return result;
}

Handle EncodeMp3Memoire(const int16_t* samples, int32_t byteCount, int32_t rate, int32_t quality) {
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
}  // namespace

Handle DecodeOggMemoire(const uint8_t* data, int32_t length, int32_t maximumBytes, int32_t* rate, bool* stereo) {
  *rate = 0;
  *stereo = false;
  if (data == nullptr || length <= 0 || maximumBytes < 0) return nullptr;
  LectureMemoire m{data, static_cast<size_t>(length), 0};
  ov_callbacks cb{LitMemoire, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return nullptr;
  vorbis_info* vi = ov_info(&vf, -1);
  if (vi != nullptr) {
    *rate = static_cast<int32_t>(vi->rate);
    *stereo = vi->channels > 1;
  }
  std::vector<uint8_t> out;
  std::vector<char> buffer(8192);
  bool ok = vi != nullptr && vi->channels <= 2;
  // The first stream's layout (the record is the current stream's: unseekable data has one).
  const int canaux = vi != nullptr ? vi->channels : 0;
  const long frequence = vi != nullptr ? vi->rate : 0;
  int courante = -1;
  while (ok && static_cast<int64_t>(out.size()) < maximumBytes) {
    int section = 0;
    const long got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()),
                             std::endian::native == std::endian::big ? 1 : 0, 2, 1, &section);
    if (got == 0) break;
    // A chained stream of another layout ends the decoding: what came before it is kept.
    if (got > 0 && section != courante) {
      const vorbis_info* autre = ov_info(&vf, section);
      if (autre == nullptr || autre->channels != canaux || autre->rate != frequence) {
        Avertissement(nullptr, 0, kMessageChaineOgg);
        break;
      }
      courante = section;
    }
    if (got < 0) {
      if (got == OV_HOLE) continue;
      ok = false;
      break;
    }
    const size_t take = std::min<size_t>(static_cast<size_t>(got), static_cast<size_t>(maximumBytes) - out.size());
    out.insert(out.end(), buffer.data(), buffer.data() + take);
  }
  ov_clear(&vf);
  if (!ok) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(out.size()), FourCC("oggd"));
  if (h != nullptr && !out.empty()) std::memcpy(*h, out.data(), out.size());
  return h;
}

Handle EncodeOggMemoire(const int16_t* samples, int32_t byteCount, int32_t channels, int32_t rate, int32_t quality) {
  channels = channels == 2 ? 2 : 1;
  const int32_t frames = byteCount / (2 * channels);
  if (samples == nullptr || frames <= 0) return nullptr;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Low rates have no mode at the bit rate asked: the encoder's quality scale takes them.
  if (vorbis_encode_init(&vi, channels, rate, -1, std::max<int32_t>(KbitsQualite(quality), 48) * 1000, -1) != 0) {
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
  auto page = [&out](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  EcritEntetesVorbis(&v, page);
  bool fin = false;
  for (int32_t at = 0; !fin;) {
    const int32_t n = std::min<int32_t>(frames - at, 16384);
    if (n <= 0) {
      vorbis_analysis_wrote(&v.vd, 0);
    } else {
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
