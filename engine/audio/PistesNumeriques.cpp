/*
 * Edits, imports, saves and loads the sample stream attached to an audio-track staff. The editing
 * functions resolve the staff to its stream number, move or write samples through the stream layer
 * and mark the staff modified. Saving writes a header, the markers and a series of chunks, either
 * silence or audio that is raw or coded according to the mode; loading walks the same layout and
 * appends the chunks to a fresh stream. Header fields and chunk forms depend on the file version,
 * so the writing and reading halves must change together.
 */
#include "engine/audio/PistesNumeriques.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/TempsLecture.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/audio/DecodageMpegFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

bool EncodeOgg(void* arg, int32_t (*read)(void* arg, int16_t* out, int32_t frames), int32_t channels, int32_t rate,
               int32_t quality) {
  return EncodeOggVers(arg, read, [](const void* bytes, int32_t n) { return WriteBlock(bytes, n); }, channels, rate,
                       quality);
}

namespace {

int16_t FluxDe(PorteeHandle staff) { return staff != nullptr ? (*staff)->streamNumber : 0; }

// The packed coder of the score files, installed from above.
RappelsEchantillonsPackes CodecPacke() {
  return MembresInstalles<RappelsEchantillonsPackes>(TableRappelsEchantillonsPackes());
}

bool LargeurValide(int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Whole samples of the window a work buffer of the digital buffer size holds.
int32_t EchantillonsFenetre() { return std::max<int32_t>(1024, GetTailleBlocCopie() / 4); }

}  // namespace

int32_t FrequencePisteNumerique(PorteeHandle staff) { return staff != nullptr ? (*staff)->sampleRate : 0; }

int16_t BitsPisteNumerique(PorteeHandle staff) { return staff != nullptr ? (*staff)->sampleBits : 0; }

int16_t SetLongueurPiste(PorteeHandle staff, int32_t length) {
  SetLongueurFlux(FluxDe(staff), std::max(length, 0));
  return 1;
}

// Puts the stream position at a sample, the step several writers here take first. Past the end it
// fails unless extend is set; then the gap is filled: with 1000 samples and position 1500, it goes
// to 1000 and adds 500 silent ones. The writes that follow rely on that silence having moved the
// position on.
int16_t SetPosPiste(PorteeHandle staff, int32_t position, bool extend) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || position < 0) return 0;
  const int32_t longueur = LongueurFlux(flux);
  if (position <= longueur) return SetPosFlux(flux, position) == 0 ? 1 : 0;
  if (!extend) return 0;
  if (SetPosFlux(flux, longueur) != 0 || AjouteSilenceFlux(flux, position - longueur) == 0) return 0;
  return 1;
}

int16_t EcritSilencePiste(PorteeHandle staff, int32_t position, int32_t count) {
  if (count <= 0) return 1;
  if (SetPosPiste(staff, position, true) == 0) return 0;
  return AjouteSilenceFlux(FluxDe(staff), count);
}

int16_t LitPisteNatif(PorteeHandle staff, int32_t position, void* buffer, int32_t count) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || buffer == nullptr || count < 0 || position < 0) return 0;
  const int32_t bps = std::max<int32_t>(1, OctetsParEchantillonFlux(flux));
  const int32_t longueur = LongueurFlux(flux);
  // With 1000 samples held, position 900 and count 300, 100 are read and 200 filled. Silence is
  // 128 in 8-bit streams and 0 in wider ones.
  const int32_t presents = std::clamp(longueur - position, 0, count);
  if (presents > 0) ReadFluxPos(flux, position, buffer, presents);
  if (presents < count)
    std::memset(static_cast<uint8_t*>(buffer) + static_cast<int64_t>(presents) * bps, BitsFlux(flux) == 8 ? 128 : 0,
                static_cast<size_t>(count - presents) * static_cast<size_t>(bps));
  return 1;
}

int16_t LitPiste32(PorteeHandle staff, int32_t position, int32_t* buffer, int32_t count) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || buffer == nullptr || count < 0 || position < 0) return 0;
  const int32_t presents = std::clamp(LongueurFlux(flux) - position, 0, count);
  if (presents > 0) ReadFlux32Pos(flux, position, buffer, presents);
  // In 32-bit values silence is 0 whatever the stream's width, 8-bit streams included.
  std::fill(buffer + presents, buffer + count, 0);
  return 1;
}

int16_t WriteData32bPisteNumerique(PorteeHandle staff, int32_t position, const int32_t* data, int32_t count) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || data == nullptr || count < 0 || SetPosPiste(staff, position, true) == 0) return 0;
  if (count > 0 && WriteFlux32b(data, count, flux) != count) return 0;
  (*staff)->modified = 1;
  return 1;
}

bool WriteDataNatifPisteNumerique(PorteeHandle staff, int32_t position, const void* data, int32_t count) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || data == nullptr || count < 0 || SetPosPiste(staff, position, true) == 0) return false;
  if (count > 0 && WriteFluxNatif(data, count, flux) != count) return false;
  (*staff)->modified = 1;
  return true;
}

int16_t EraseDataPisteNumerique(PorteeHandle staff, int32_t position, int32_t count) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || position < 0 || count < 0) return 0;
  const int32_t longueur = LongueurFlux(flux);
  // The sum is taken in 64 bits. A range reaching the end shortens the stream to position rather
  // than writing silence: erasing 300 samples at 800 of 1000 leaves 800.
  if (static_cast<int64_t>(position) + count >= longueur) {
    if (position < longueur) SetLongueurFlux(flux, position);
    (*staff)->modified = 1;
    return 0;
  }
  if (EcritSilenceFluxPos(flux, position, count) == 0) return 0;
  (*staff)->modified = 1;
  return 1;
}

// Makes room for count silent samples; returns 0 once done, 1 when the request is refused or the
// stream cannot grow. Bounded, the stretch between position and the next marker absorbs the shift,
// so the audio from that marker on and the length stay put; with no marker before the end, the
// stream grows.
int16_t InserePiste(PorteeHandle staff, int32_t position, int32_t count, bool bounded) {
  const int16_t flux = FluxDe(staff);
  const int32_t longueur = LongueurFlux(flux);
  if (flux == 0 || position < 0 || position >= longueur || count <= 0) return 1;
  int32_t borne = longueur + count;
  const int32_t marqueur = bounded ? MarqueurSuivant(staff, position) : longueur;
  if (bounded && marqueur < longueur) {
    // Only the audio up to the marker moves; what passes it is lost.
    borne = marqueur;
    // With a marker at 400, position 100 and count 50, samples 100 to 349 move to 150 to 399 and
    // the last 50 before the marker are overwritten. A count larger than the stretch moves nothing
    // and just silences up to the marker.
    const int32_t deplaces = std::max(0, marqueur - position - count);
    if (deplaces > 0) DeplaceBlocFlux(flux, position, position + count, deplaces);
  } else {
    if (InsereSilenceFlux(flux, position, count) == 0) return 1;
    DecaleMarqueurs(staff, position, count);
  }
  const int32_t silence = std::min(count, borne - position);
  if (silence > 0) EcritSilenceFluxPos(flux, position, silence);
  (*staff)->modified = 1;
  return 0;
}

// Removes samples, clipped to the stream's end. Bounded, the search for the marker starts at the
// end of the range, so markers inside it do not stop the shift; they are dropped afterwards. An
// empty or out-of-range request also answers 1.
int16_t SupprimePiste(PorteeHandle staff, int32_t position, int32_t count, bool bounded) {
  const int16_t flux = FluxDe(staff);
  const int32_t longueur = LongueurFlux(flux);
  if (flux == 0 || position < 0 || position >= longueur || count <= 0) return 1;
  count = std::min(count, longueur - position);
  const int32_t fin = position + count;
  const int32_t marqueur = bounded ? MarqueurSuivant(staff, fin) : longueur;
  bool ok;
  if (bounded && marqueur < longueur) {
    // Marker 400, position 100, count 50: samples 150 to 399 move to 100 to 349, and 350 to 399
    // become silent, so the audio from the marker on stays in place.
    const int32_t deplaces = marqueur - fin;
    ok = deplaces <= 0 || DeplaceBlocFlux(flux, fin, position, deplaces) != 0;
    if (ok) ok = EcritSilenceFluxPos(flux, marqueur - count, count) != 0;
  } else {
    ok = SupprimeBlocFlux(flux, position, count) != 0;
  }
  SupprimeMarqueursZone(staff, position, count);
  (*staff)->modified = 1;
  return ok ? 1 : 0;
}

bool MelangeDansPiste(PorteeHandle staff, int32_t position, const void* data, int32_t rate, int16_t bits,
                      int32_t count) {
  const int16_t flux = FluxDe(staff);
  if (flux == 0 || !MelangeDansFlux(flux, position, data, rate, bits, count)) return false;
  (*staff)->modified = 1;
  return true;
}

// Brings a range of another stream into the track: kind 0 overwrites, 1 makes room first, 2 adds
// to what is there. start and end count in the source's samples. Reading goes through the
// converted copy, so a source that is the track's own stream is not read while it changes.
int16_t ImportePiste(PartitionHandle, PorteeHandle staff, int16_t source, int32_t destination, int16_t kind,
                     bool limited, int32_t start, int32_t end, int32_t limit) {
  const int16_t piste = FluxDe(staff);
  if (piste == 0 || source == 0 || kind < 0 || kind > 2) return 0;
  const int32_t rate = FrequencePisteNumerique(staff);
  const int32_t rateSource = FrequenceFlux(source);
  // The source at the track's rate and width (a plain copy when they match).
  const int16_t copie = CvtFluxSR(source, rate, BitsPisteNumerique(staff));
  if (copie == 0) return 0;
  if (rateSource > 0 && rateSource != rate) {
    // From a 22050 Hz source to a 44100 Hz track, start 1000 becomes 2000, because the copy is
    // read at the track's rate.
    start = MulDivRound(start, rate, rateSource);
    end = MulDivRound(end, rate, rateSource);
  }
  const int32_t octets = std::max<int32_t>(GetTailleBlocCopie(), 4);
  Ptr tampon = IxelNewPtr(octets, FourCC("bufi"));
  if (tampon == nullptr) {
    Rappels().alerte(405, nullptr);
    LibereFlux(copie);
    return 0;
  }
  int32_t count = end - start;
  if (limited && limit >= 0 && limit - destination < count) count = limit - start;
  count = std::max<int32_t>(count, 0);
  DebutProgressionFlux(14, count);
  // Room is made before the destination's marker is put: a marker at the destination would
  // bound the insertion to nothing.
  if (kind == 1 && count > 0 && destination >= 0) InserePiste(staff, destination, count, true);
  if (destination != 0) AjouteMarqueur(staff, destination);
  auto* valeurs = reinterpret_cast<int32_t*>(tampon);
  const int32_t morceau = std::max<int32_t>(1, std::min(count, octets / 4));
  bool ok = true;
  for (int32_t fait = 0, vers = destination; ok && fait < count;) {
    const int32_t k = std::min(morceau, count - fait);
    ReadFlux32Pos(copie, start + fait, valeurs, k);
    // Samples before the track's first are dropped.
    const int32_t saute = vers < 0 ? std::min(k, -vers) : 0;
    if (k > saute && kind == 2) {
      ok = MelangeDansFlux(piste, vers + saute, valeurs + saute, rate, 32, k - saute);
    } else if (k > saute) {
      if (SetPosPiste(staff, vers + saute, true) == 0) {
        IxelCollapse("WriteData32bPisteNumerique: TempSeek file %d", static_cast<int>(piste));
        ok = false;
      } else {
        ok = WriteFlux32b(valeurs + saute, k - saute, piste) == k - saute;
      }
    }
    vers += k;
    fait += k;
    // A stop request ends the loop with a result of 0; the pieces already written stay in the
    // track.
    if (ok && AvanceProgressionFlux(fait)) ok = false;
  }
  FinProgressionFlux();
  IxelDisposePtr(tampon);
  LibereFlux(copie);
  (*staff)->modified = 1;
  return ok ? 1 : 0;
}

// Copies in pieces of at most the copy block size. A short read or write makes the result false,
// but the loop goes on with what was read until a read gives nothing, so as much as possible is
// copied.
bool TransfereBlockFichier(int16_t source, int16_t destination, int32_t bytes) {
  if (bytes <= 0) return true;
  const int32_t morceau = GetTailleBlocCopie();
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(morceau, bytes)));
  bool ok = true;
  for (int32_t fait = 0; fait < bytes;) {
    const int32_t n = std::min<int32_t>(bytes - fait, static_cast<int32_t>(tampon.size()));
    const int32_t lus = LitFichierTemporaire(tampon.data(), 1, n, source);
    if (lus != n) {
      IxelCollapse("TransfereBlockFichier : read error");
      ok = false;
    }
    if (lus > 0 && EcritFichierTemporaire(tampon.data(), 1, lus, destination) != lus) {
      IxelCollapse("TransfereBlockFichier : write error");
      ok = false;
    }
    if (lus <= 0) break;
    fait += lus;
  }
  return ok;
}

// ---- The native block -----------------------------------------------------------------

namespace {

using enregistrements::EcritOctet;
using enregistrements::Octet;

// A stretch of the track of count samples from first, as 32-bit values.
std::vector<int32_t> Valeurs32(int16_t flux, int32_t first, int32_t count) {
  std::vector<int32_t> v(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) ReadFlux32Pos(flux, first, v.data(), count);
  return v;
}

std::vector<int16_t> Valeurs16(int16_t flux, int32_t first, int32_t count) {
  const std::vector<int32_t> v = Valeurs32(flux, first, count);
  std::vector<int16_t> out(v.size());
  // Keeps the top half: 0x12345678 gives 0x1234. Ecrit16VersFlux multiplies by 65536 to go back.
  for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(v[i] >> 16);
  return out;
}

void EcritSilenceMorceau(int32_t n) {
  EcritOctet(0);
  WriteLong(n);
}

// A raw audio chunk: the top bytes of each value, least significant first (version <= 2403:
// 16-bit big-endian).
bool EcritAudioBrut(const int32_t* v, int32_t n, int32_t octets, bool ancien) {
  EcritOctet(1);
  WriteLong(n);
  // The old form puts out two bytes per value, so it needs octets = 2 for the buffer to have the
  // right size; EcritPisteNumerique passes that.
  std::vector<uint8_t> b(static_cast<size_t>(n) * static_cast<size_t>(octets));
  uint8_t* p = b.data();
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t x = static_cast<uint32_t>(v[i]);
    if (ancien) {
      *p++ = static_cast<uint8_t>(x >> 24);
      *p++ = static_cast<uint8_t>(x >> 16);
    } else {
      // For 0x12345678, two bytes give 34 12, three give 56 34 12, and one gives 12. A one-byte
      // sample is thus signed here while 8-bit streams are unsigned; LitBrut flips the top bit on
      // the way back.
      for (int32_t k = 0; k < octets; ++k) *p++ = static_cast<uint8_t>(x >> (8 * (4 - octets + k)));
    }
  }
  return b.empty() || WriteBlock(b.data(), static_cast<int32_t>(b.size()));
}

// Splits the stream, window by window, into silence chunks and raw audio. Runs are measured inside
// one window, so a silence crossing a window edge is counted in two parts, and a part shorter than
// kSilenceBrutMin is stored as audio. Errors leave the loop through ok rather than by returning,
// so that DeverrouilleSon2 still runs.
bool EcritBrut(int16_t flux, int32_t octets, bool ancien) {
  const int32_t longueur = LongueurFlux(flux);
  const int32_t fenetre = EchantillonsFenetre();
  bool ok = true;
  VerrouilleSon2();
  for (int32_t debut = 0; ok && debut < longueur; debut += fenetre) {
    const int32_t k = std::min(fenetre, longueur - debut);
    const std::vector<int32_t> v = Valeurs32(flux, debut, k);
    int32_t audio = 0;
    for (int32_t i = 0; ok && i < k;) {
      if (v[static_cast<size_t>(i)] != 0) {
        ++i;
        continue;
      }
      int32_t j = i;
      while (j < k && v[static_cast<size_t>(j)] == 0) ++j;
      if (j - i >= kSilenceBrutMin) {
        if (i > audio) ok = EcritAudioBrut(v.data() + audio, i - audio, octets, ancien);
        EcritSilenceMorceau(j - i);
        audio = j;
      }
      i = j;
    }
    if (ok && k > audio) ok = EcritAudioBrut(v.data() + audio, k - audio, octets, ancien);
    // The results of the single byte and long writes are not looked at, so their failure shows up
    // through the error flag.
    ok = ok && !GetErreurFlux();
  }
  DeverrouilleSon2();
  return ok;
}

// n samples of the stream from first as a mono 44100 Hz Ogg Vorbis stream; null on failure.
Handle OggDeFlux(int16_t flux, int32_t first, int32_t n, int32_t quality) {
  // No rate conversion takes place: 44100 is what the encoder is told, and for versions above 2403
  // the track's own rate is in the block header.
  const std::vector<int16_t> s = Valeurs16(flux, first, n);
  return n > 0 ? EncodeOggMemoire(s.data(), n * 2, 1, 44100, quality) : nullptr;
}

// One coded audio chunk of n samples from first.
bool EcritAudioCode(int16_t flux, int32_t mode, int32_t first, int32_t n, int32_t quality) {
  std::vector<uint8_t> octets;
  Handle h = nullptr;
  if (mode == kStockagePisteMp3) {
    // The encoder also gets the quiet samples that follow, so that its last frames hold the
    // chunk's end.
    const std::vector<int16_t> s = Valeurs16(flux, first, n + kSilenceCodeMin);
    octets = EncodeMP3Mono44100(s.data(), static_cast<int32_t>(s.size()), quality);
    if (octets.empty()) return false;
  } else if (mode == kStockagePisteOgg) {
    h = OggDeFlux(flux, first, n, quality);
    if (h == nullptr) return false;
  } else {
    // Native samples are read straight into 16-bit storage, which works only for 16-bit streams;
    // EcritPisteNumerique falls back to raw mode for other widths.
    std::vector<int16_t> s(static_cast<size_t>(n));
    ReadFluxPos(flux, first, s.data(), n);
    // The packed codec takes big-endian samples.
    std::vector<uint8_t> be(static_cast<size_t>(n) * 2);
    for (int32_t i = 0; i < n; ++i) {
      const uint16_t x = static_cast<uint16_t>(s[static_cast<size_t>(i)]);
      be[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(x >> 8);
      be[static_cast<size_t>(i) * 2 + 1] = static_cast<uint8_t>(x);
    }
    h = CodecPacke().compresse(be.data(), n * 2);
    if (h == nullptr) return false;
  }
  const uint8_t* data = h != nullptr ? reinterpret_cast<const uint8_t*>(*h) : octets.data();
  const int32_t taille = h != nullptr ? IxelGetHandleSize(h) : static_cast<int32_t>(octets.size());
  // Coded chunk: a 1 byte, the sample count, the byte size, then the data. The size lets LitCode
  // pass over the chunk without decoding it.
  EcritOctet(1);
  WriteLong(n);
  WriteLong(taille);
  const bool ok = taille == 0 || WriteBlock(data, taille);
  if (h != nullptr) IxelDisposeHandle(h);
  return ok && !GetErreurFlux();
}

// The coded modes: quiet runs of 2000 samples or more become silence chunks, the audio
// between them coded chunks.
bool EcritCode(int16_t flux, int32_t mode, int32_t quality) {
  const int32_t longueur = LongueurFlux(flux);
  const int32_t fenetre = 65536;
  const bool packe = mode == kStockagePistePacke;
  // Packed mode takes exact zeros as quiet; the other two accept values within 4 of zero on the
  // 32-bit scale, far below one 16-bit step of 65536.
  auto calme = [packe](int32_t x) { return packe ? x == 0 : x >= -4 && x <= 4; };
  // Both marks are stream positions kept across windows, so a quiet run may span a window edge,
  // unlike in EcritBrut.
  int32_t audio = 0;       // start of the audio not yet written
  int32_t debutCalme = -1;  // start of the current quiet run
  bool ok = true;
  for (int32_t debut = 0; ok && debut < longueur; debut += fenetre) {
    const int32_t k = std::min(fenetre, longueur - debut);
    const std::vector<int32_t> v = Valeurs32(flux, debut, k);
    for (int32_t i = 0; ok && i < k; ++i) {
      const int32_t p = debut + i;
      if (calme(v[static_cast<size_t>(i)])) {
        if (debutCalme < 0) debutCalme = p;
        continue;
      }
      // With sound up to 999, quiet from 1000 and sound again at 4000, a coded chunk of 1000
      // samples and a silence of 3000 are written. Had the sound returned at 2500, the 1500 quiet
      // samples would stay in the audio.
      if (debutCalme >= 0 && p - debutCalme >= kSilenceCodeMin) {
        if (debutCalme > audio) ok = EcritAudioCode(flux, mode, audio, debutCalme - audio, quality);
        if (ok) EcritSilenceMorceau(p - debutCalme);
        audio = p;
      }
      debutCalme = -1;
    }
  }
  // A quiet run still open at the end is settled here by the same limit: long enough, it becomes
  // the last silence chunk; otherwise it is coded with the audio.
  const int32_t finAudio = debutCalme >= 0 && longueur - debutCalme >= kSilenceCodeMin ? debutCalme : longueur;
  if (ok && finAudio > audio) ok = EcritAudioCode(flux, mode, audio, finAudio - audio, quality);
  if (ok && finAudio < longueur) EcritSilenceMorceau(longueur - finAudio);
  return ok && !GetErreurFlux();
}

}  // namespace

bool EcritPisteNumerique(PorteeHandle staff, int32_t mode) {
  if (staff == nullptr) return false;
  const ServicesLecture& lecture = GetServicesLecture();
  if (lecture.partitionJouee != nullptr && (*staff)->score != nullptr && lecture.partitionJouee() == (*staff)->score)
    lecture.stoppeLecture(1, 0);
  const int32_t v = GetWriteVersion();
  const bool ancien = v <= 2403;
  int16_t flux = FluxDe(staff);
  int16_t copie = 0;
  // Versions up to 2403 have no rate or width fields, so other formats are written from a
  // temporary 44100 Hz 16-bit copy; the track keeps its own stream.
  if (flux != 0 && ancien && (FrequenceFlux(flux) != 44100 || BitsFlux(flux) != 16)) {
    copie = CvtFluxSR(flux, 44100, 16);
    if (copie == 0) return false;
    flux = copie;
  }
  PorteeRecord* s = *staff;
  if (!ancien) {
    WriteLong(s->sampleRate);
    WriteShort(s->sampleBits);
  }
  WriteShort(s->volume);
  WriteShort(s->pan);
  WriteLong(flux != 0 ? LongueurFlux(flux) : 0);
  const AffichagePisteAudio& a = s->audioDisplay;
  const int32_t affichage[6] = {a.frame, a.frameColour, a.fillColour, a.waveform, a.waveformColour, a.timeLabel};
  for (int32_t x : affichage) EcritOctet(x & 0xFF);
  TextStyleRecord style{};
  enregistrements::StyleVersTexte(a.timeLabelStyle, &style);
  WriteTextStyle(&style);
  const int32_t marqueurs = NombreMarqueurs(staff);
  WriteShort(static_cast<int16_t>(marqueurs));
  for (int32_t i = 0; i < marqueurs; ++i) WriteLong(GetMarqueur(staff, i));

  // LZW is turned off for the mode fields and the audio and put back afterwards if it was on; the
  // reader does the same at the same place.
  const bool lzw = SetLZW(false);
  const int32_t bits = flux != 0 ? BitsFlux(flux) : (*staff)->sampleBits;
  if (mode == kStockagePistePacke && bits != 16) mode = kStockagePisteBrut;
  if (mode < kStockagePisteBrut || mode > kStockagePistePacke) mode = kStockagePisteBrut;
  const int32_t quality = std::clamp<int32_t>(ReglagesGeneraux().QualiteExportNumerique, 0, 4);
  int32_t valeurMode = 0;
  if (mode == kStockagePisteMp3) {
    InfosQualiteAudio infos{};
    // For MP3 the extra field carries the encoder's delay, which the decoder needs in order to
    // drop those samples; the other modes write 0.
    valeurMode = InfosQualiteMP3(quality, 44100, 16, 1, &infos) ? infos.Retard : 0;
  }
  if (v > 2047) EcritOctet(mode);
  if (v > 38449) WriteLong(valeurMode);
  bool ok = true;
  if (flux != 0 && LongueurFlux(flux) > 0) {
    if (mode == kStockagePisteBrut) {
      const int32_t octets = LargeurValide(bits) ? bits / 8 : 2;
      ok = EcritBrut(flux, ancien ? 2 : octets, ancien);
    } else {
      ok = EcritCode(flux, mode, quality);
    }
  }
  if (!ok) IxelCollapse("%s", kMessageErreurEcriturePiste);
  if (lzw) SetLZW(true);
  if (copie != 0) LibereFlux(copie);
  return ok;
}

namespace {

void EchangeOctets16(uint8_t* p, int32_t n) {
  for (int32_t i = 0; i + 1 < n; i += 2) std::swap(p[i], p[i + 1]);
}

// Exactly n samples of 16-bit values from `from` on; silence past what the decoder gave.
bool Ecrit16VersFlux(int16_t flux, const int16_t* values, int32_t available, int32_t n) {
  std::vector<int32_t> v(static_cast<size_t>(n), 0);
  // A decoder that gave 900 of 1000 samples leaves 100 zeros, so the position still advances by n
  // and the later chunks stay aligned.
  const int32_t k = std::clamp(available, 0, n);
  for (int32_t i = 0; i < k; ++i) v[static_cast<size_t>(i)] = static_cast<int32_t>(values[i]) * 65536;
  return n == 0 || WriteFlux32b(v.data(), n, flux) == n;
}

// A coded audio chunk of b bytes decoded into n samples at the stream's position.
bool DecodeMorceau(int16_t flux, int32_t mode, int32_t retard, const uint8_t* data, int32_t b, int32_t n) {
  // The decoder drops the coder's delay and fades the chunk in.
  if (mode == kStockagePisteMp3) return b > 0 && DecodeMpegFluxMemoire(flux, data, b, n, retard) == 0;
  if (mode == kStockagePisteOgg) {
    int32_t rate = 0;
    bool stereo = false;
    Handle h = b > 0 ? DecodeOggMemoire(data, b, n * 2, &rate, &stereo) : nullptr;
    if (h == nullptr) return false;
    const int32_t k = IxelGetHandleSize(h) / 2;
    const bool ok = Ecrit16VersFlux(flux, reinterpret_cast<const int16_t*>(*h), k, n);
    IxelDisposeHandle(h);
    return ok;
  }
  Handle h = CodecPacke().decompresse(data, b);
  if (h == nullptr) return false;
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  // Surplus samples are cut to n and reported, and a shortfall is made up with silence, so the
  // chunk fills exactly n samples.
  const int32_t k = std::min(IxelGetHandleSize(h) / 2, n);
  EchangeOctets16(p, k * 2);
  bool ok = k == 0 || WriteFluxNatif(p, k, flux) == k;
  if (IxelGetHandleSize(h) / 2 > n) IxelCollapse("%s", kMessageTropDeDonnees);
  IxelDisposeHandle(h);
  if (ok && k < n) ok = AjouteSilenceFlux(flux, n - k) != 0;
  return ok;
}

bool Refuse(const char* message) {
  IxelCollapse("%s", message);
  return false;
}

// The chunks of a raw block; the stream at 0 (null stream: skipping).
bool LitBrut(int16_t flux, int32_t total, int32_t octets, bool ancien) {
  // Rounded down to whole samples: a block of 65536 with 3-byte samples gives 65535.
  const int32_t piece = std::max<int32_t>(octets, GetTailleBlocCopie() / octets * octets);
  std::vector<uint8_t> tampon;
  int32_t reste = total;
  while (reste >= 1) {
    const uint8_t type = Octet();
    if (type > 1 || EstLectureCourte()) return Refuse(kMessageMauvaisMorceau);
    const int32_t n = ReadLong();
    if (n < 0 || EstLectureCourte()) return Refuse(kMessageMauvaisMorceau);
    const int32_t pris = std::min(n, reste);
    if (type == 0) {
      if (flux != 0 && AjouteSilenceFlux(flux, pris) == 0) return false;
    } else {
      const int64_t octetsMorceau = static_cast<int64_t>(n) * octets;
      // The claimed count is checked in 64 bits against the bytes left before any data is read or
      // skipped for it.
      if (octetsMorceau > OctetsRestantsFlux()) return Refuse(kMessageMauvaisMorceau);
      int64_t aLire = static_cast<int64_t>(pris) * octets;
      if (flux == 0) {
        SkipBlock(static_cast<int32_t>(aLire));
      } else {
        tampon.resize(static_cast<size_t>(std::min<int64_t>(piece, aLire)));
        while (aLire > 0) {
          const int32_t k = static_cast<int32_t>(std::min<int64_t>(piece, aLire));
          if (!ReadBlock(tampon.data(), k) || EstLectureCourte()) return Refuse(kMessageMauvaisMorceau);
          if (ancien) EchangeOctets16(tampon.data(), k);
          // The file holds 8-bit samples signed, the stream unsigned: 0 in the file becomes 128,
          // which is silence.
          if (octets == 1)
            for (int32_t i = 0; i < k; ++i) tampon[static_cast<size_t>(i)] ^= 0x80;
          if (WriteFluxNatif(tampon.data(), k / octets, flux) != k / octets) return false;
          aLire -= k;
        }
      }
      // With 100 samples left and a chunk of 150, 100 are stored and the data of the other 50 is
      // passed over; the block is then taken as complete, with a report.
      if (n > pris) SkipBlock(static_cast<int32_t>(octetsMorceau - static_cast<int64_t>(pris) * octets));
    }
    if (n > reste) {
      IxelCollapse("%s", kMessageTropDeDonnees);
      return true;
    }
    reste -= pris;
  }
  return true;
}

bool LitCode(int16_t flux, int32_t mode, int32_t retard, int32_t total) {
  int32_t lus = 0;
  std::vector<uint8_t> donnees;
  while (lus < total) {
    const uint8_t type = Octet();
    if (type > 1 || EstLectureCourte()) return Refuse(kMessageMauvaisMorceau);
    const int32_t n = ReadLong();
    if (n < 0 || EstLectureCourte()) return Refuse(kMessageMauvaisMorceau);
    const int32_t pris = std::min(n, total - lus);
    if (type == 0) {
      if (flux != 0 && AjouteSilenceFlux(flux, pris) == 0) return false;
    } else {
      const int32_t b = ReadLong();
      // The byte size is checked before the buffer is sized, so a false one cannot ask for more
      // than the data left.
      if (b < 0 || b > OctetsRestantsFlux() || EstLectureCourte()) return Refuse(kMessageMauvaisMorceau);
      if (flux == 0) {
        SkipBlock(b);
      } else {
        donnees.resize(static_cast<size_t>(b));
        if (b > 0 && (!ReadBlock(donnees.data(), b) || EstLectureCourte())) return Refuse(kMessageMauvaisMorceau);
        if (!DecodeMorceau(flux, mode, retard, donnees.data(), b, pris)) return false;
      }
    }
    if (n > pris) {
      IxelCollapse("%s", kMessageTropDeDonnees);
      return true;
    }
    lus += pris;
  }
  return true;
}

// The markers read into the staff's handle; false when the count is refused.
bool LitMarqueurs(PorteeHandle staff) {
  const int16_t n = ReadShort();
  if (!enregistrements::CompteAccepte(n, 0x7FFF, 4, "LitPisteNumerique")) return false;
  EffaceMarqueurs(staff);
  if (n == 0) return true;
  Handle h = IxelNewHandle(n * static_cast<int32_t>(sizeof(int32_t)), FourCC("mrk1"));
  if (h == nullptr) {
    // The positions are passed over so that the input stands after the list even on this failure.
    SkipBlock(n * 4);
    return false;
  }
  int32_t* m = HandleData<int32_t>(h);
  for (int16_t i = 0; i < n; ++i) m[i] = ReadLong();
  // The searches in Marqueurs.cpp need ascending order, so it is established here rather than
  // assumed of the file.
  std::sort(m, m + n);
  (*staff)->markers = h;
  (*staff)->markerCount = n;
  return !EstLectureCourte();
}

}  // namespace

// Loads the block into a new stream and attaches it to the staff. Header values stay in locals
// until they pass the range check. The old stream is freed before the chunks are read, so a
// failure in the chunks leaves the staff with no stream and flags the reading as damaged. With
// skip the chunks are walked without storing and the staff gets an empty stream.
bool LitPisteNumerique(PorteeHandle staff, bool skip) {
  if (staff == nullptr) return false;
  const int32_t v = GetReadVersion();
  const bool ancien = v <= 2403;
  const int32_t rate = ancien ? 44100 : ReadLong();
  const int16_t bits = ancien ? 16 : ReadShort();
  const int16_t volume = ReadShort();
  const int16_t pan = ReadShort();
  const int32_t total = ReadLong();
  uint8_t affichage[6];
  for (uint8_t& x : affichage) x = Octet();
  TextStyleRecord style{};
  ReadTextStyle(&style);
  // The product is tested in 64 bits so that later byte sizes fit 32 bits: at 16 bits the longest
  // accepted track is 1,073,741,823 samples.
  if (!LargeurValide(bits) || rate <= 0 || rate > 1000000 || total < 0 ||
      static_cast<int64_t>(total) * (bits / 8) > INT32_MAX) {
    SetLectureEndommagee(true);
    return Refuse(kMessageMauvaisMorceau);
  }
  if (!LitMarqueurs(staff)) return false;
  PorteeRecord* s = *staff;
  s->sampleRate = rate;
  s->sampleBits = bits;
  s->volume = volume;
  s->pan = pan;
  AffichagePisteAudio& a = s->audioDisplay;
  a.frame = affichage[0];
  a.frameColour = affichage[1];
  a.fillColour = affichage[2];
  a.waveform = affichage[3];
  a.waveformColour = affichage[4];
  a.timeLabel = affichage[5];
  enregistrements::TexteVersStyle(style, &a.timeLabelStyle);
  LibereFlux(s->streamNumber);
  (*staff)->streamNumber = 0;

  const bool lzw = SetLZW(false);
  int32_t mode = kStockagePisteBrut;
  int32_t valeurMode = 0;
  // Versions up to 2047 carry no mode byte and are read as raw.
  if (v > 2047) mode = Octet();
  if (v > 38449) valeurMode = ReadLong();
  // Up to version 38449 the encoder's delay is not in the file, so a fixed one is used.
  const int32_t retard = v > 38449 ? valeurMode : kRetardMp3Ancien;
  bool ok = mode >= kStockagePisteBrut && mode <= kStockagePistePacke && !EstLectureCourte();
  if (!ok) IxelCollapse("%s", kMessageMauvaisMorceau);
  if (ok && mode == kStockagePistePacke && bits != 16) ok = Refuse(kMessageMauvaisMorceau);
  // Empty, grown by the chunks.
  const int16_t flux = ok ? CreeFlux("FlxRead", 0, 1, ancien ? 44100 : rate, ancien ? 16 : bits) : 0;
  if (ok && flux == 0) ok = false;
  if (ok) {
    SetPosFlux(flux, 0);
    // Stream 0 tells the chunk readers to pass over the data.
    const int16_t cible = skip ? 0 : flux;
    if (mode == kStockagePisteBrut)
      ok = LitBrut(cible, total, ancien ? 2 : bits / 8, ancien);
    else
      ok = LitCode(cible, mode, retard, total);
  }
  if (ok && !skip && LongueurFlux(flux) > total) SetLongueurFlux(flux, total);
  if (lzw) SetLZW(true);
  if (!ok) {
    LibereFlux(flux);
    SetLectureEndommagee(true);
    return false;
  }
  (*staff)->streamNumber = flux;
  // The appended chunks left the position at their end, so it goes back to the start.
  SetPosFlux(flux, 0);
  return true;
}

// Answers 0 on success and 1 on failure. The input is read in full before decoding, so byteCount
// bytes are consumed even if the decoding then fails.
int32_t DecodeOggPiste(int16_t stream, int32_t byteCount, int32_t sampleCount) {
  if (byteCount <= 0 || sampleCount < 0 || byteCount > OctetsRestantsFlux()) return 1;
  std::vector<uint8_t> octets(static_cast<size_t>(byteCount));
  if (!ReadBlock(octets.data(), byteCount) || EstLectureCourte()) return 1;
  return DecodeMorceau(stream, kStockagePisteOgg, 0, octets.data(), byteCount, sampleCount) ? 0 : 1;
}

bool EncodeOggPiste(int16_t stream, int32_t sampleCount, int32_t quality) {
  if (sampleCount <= 0) return false;
  struct Lecture {
    int16_t flux;
    int32_t position, reste;
  } l{stream, PositionFlux(stream), sampleCount};
  // Hands the encoder at most frames values at a time from its own running position; once reste is
  // 0 it returns 0.
  auto lit = [](void* arg, int16_t* out, int32_t frames) -> int32_t {
    auto* e = static_cast<Lecture*>(arg);
    const int32_t n = std::min(frames, e->reste);
    const std::vector<int16_t> v = Valeurs16(e->flux, e->position, n);
    std::copy(v.begin(), v.end(), out);
    e->position += n;
    e->reste -= n;
    return n;
  };
  return EncodeOgg(&l, lit, 1, 44100, quality) && !GetErreurFlux();
}

bool EncodeFluxMP3(int16_t stream, int32_t sampleCount, int32_t quality) {
  if (sampleCount <= 0) return false;
  // All the samples are taken at once from the stream position as 16-bit values; only the encoded
  // bytes are written, with no size before them.
  const std::vector<int16_t> s = Valeurs16(stream, PositionFlux(stream), sampleCount);
  Handle h = CompresseMP3(s.data(), sampleCount * 2, FrequenceFlux(stream), quality);
  if (h == nullptr) return false;
  const bool ok = WriteBlock(*h, IxelGetHandleSize(h)) && !GetErreurFlux();
  IxelDisposeHandle(h);
  return ok;
}
