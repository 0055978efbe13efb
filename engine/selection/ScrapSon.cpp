/*
 * Copies the sound of selected audio tracks into a temporary file as consecutive blocks, and
 * inserts or mixes those blocks back into streams. The position in that file is the state the
 * functions share: LitEntete consumes a header at the current place, PrepareBloc converts the
 * samples if the target differs, and the reader then puts the position after the block for the
 * next track. The selection commands therefore rewind first and walk the staves in the same order
 * as the copy did. Selected times are kept in 1/100000 s and turned into samples separately for
 * each track, since streams may differ in rate.
 */
#include "engine/selection/ScrapSon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/NomsFlux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kAlerteMemoire = 405;
constexpr int16_t kCurseurAttente = 39;
// Three 4-byte fields: rate at offset 0, bits at 4, count at 8. EcritBlocScrapSon and
// LitEnteteBlocSon must agree on this layout.
constexpr int32_t kEntete = 12;
constexpr const char* kErreurInsertion = "InsereDataScrapPisteNumerique: read scrap error";
constexpr const char* kErreurMixage = "AjouteDataScrapPisteNumerique: read scrap error";

struct EtatScrapSon {
  int16_t fichier = 0;  // temporary-file slot, 0 none
};
EtatScrapSon gScrap;
// The slot itself goes with the temporary files' own reset.
void ResetScrapSon() { gScrap = EtatScrapSon{}; }
[[maybe_unused]] const bool kScrapSonReset = RegisterStateReset(StateLayer::kEngine, ResetScrapSon);

// These widths are whole bytes, so bits / 8 is exact and at least 1. Functions that divide a
// buffer size by that result test the width here first.
bool LargeurConnue(int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

void AlerteMemoire() { Rappels().alerte(kAlerteMemoire, nullptr); }

// A plain pointer block freed on leaving.
struct Tampon {
  // A size of zero or less allocates nothing and leaves p null, which the users of this type treat
  // like a refused allocation.
  Ptr p = nullptr;
  Tampon(int32_t size, const char (&tag)[5]) : p(size > 0 ? IxelNewPtr(size, FourCC(tag)) : nullptr) {}
  ~Tampon() {
    if (p != nullptr) IxelDisposePtr(p);
  }
  // A copy would hold the same pointer and dispose of it a second time.
  Tampon(const Tampon&) = delete;
  Tampon& operator=(const Tampon&) = delete;
};

// The next block's header, the scrap left just after it; false when refused.
bool LitEntete(EnteteBlocSon* h, int64_t* debutDonnees) {
  const int16_t f = gScrap.fichier;
  if (f == 0 || !AssureFichierTemporaireOuvert(f)) return false;
  const int32_t pos = GetPosFichierTemporaire(f);
  const int32_t taille = TailleFichierTemporaire(f);
  if (pos < 0 || taille < 0) return false;
  uint8_t octets[kEntete] = {};
  // Counted from the header's first byte, so it includes the 12 header bytes; LitEnteteBlocSon
  // subtracts them itself.
  const int64_t disponible = static_cast<int64_t>(taille) - pos;
  if (disponible < kEntete || LitFichierTemporaire(octets, 1, kEntete, f) != kEntete) return false;
  if (!LitEnteteBlocSon(octets, disponible, h)) {
    // A header that was read but refused is put back: the next attempt sees the same bytes instead
    // of taking samples for a header.
    SetPosFichierTemporaire(f, pos);
    return false;
  }
  *debutDonnees = static_cast<int64_t>(pos) + kEntete;
  return true;
}

// The target is computed from the start of the data, not from the current position, so it is right
// however much of the block has been read. With data at 12 and 1000 samples of 16 bits, the next
// header is at 12 + 2000 = 2012.
void SauteBloc(const EnteteBlocSon& h, int64_t debutDonnees) {
  SetPosFichierTemporaire(gScrap.fichier, static_cast<int32_t>(debutDonnees + static_cast<int64_t>(h.count) * (h.bits / 8)));
}

// The block's samples at another rate and width, into a new "CvtScrapSR" file sought to its
// start; the scrap ends just after the block. Reads never go past the block's last sample.
bool ConvertitBloc(const EnteteBlocSon& h, int64_t debutDonnees, int32_t rate, int32_t bits, int16_t* cvt,
                   int32_t* outCount) {
  *cvt = 0;
  *outCount = 0;
  if (rate <= 0 || !LargeurConnue(bits)) return false;
  // The new length is rounded to the nearest sample: 3 samples going from 44100 to 22050 Hz give
  // (66150 + 22050) / 44100 = 2. The header check keeps h.rate at 1 or more, so the divisor is not
  // zero.
  const int64_t n2 = (static_cast<int64_t>(h.count) * rate + h.rate / 2) / h.rate;
  // The temporary-file calls take 32-bit sizes, so a result over INT32_MAX bytes is refused before
  // anything is created.
  if (n2 < 0 || n2 * (bits / 8) > INT32_MAX) return false;
  const int32_t oe = h.bits / 8, os = bits / 8;
  // Sized by the wider of the two formats so that both buffers fit the copy size. The minimum is 2
  // because interpolation needs samples i and i + 1 in the same window.
  const int32_t bloc = std::max<int32_t>(GetTailleBlocCopie() / std::max(oe, os), 2);
  Tampon entree(bloc * oe, "scra"), sortie(bloc * os, "scra");
  if (entree.p == nullptr || sortie.p == nullptr) {
    AlerteMemoire();
    return false;
  }
  const int16_t f = CreeFichierTemporaire("CvtScrapSR", static_cast<int32_t>(n2 * os));
  if (f == 0) return false;
  // Input window [base, base + tenus) of the block's samples.
  int64_t base = 0, tenus = 0;
  // Loads the window beginning at sample depuis, shortened near the end of the block so that it
  // cannot run into the next header. base and tenus change after a full read, so a failure leaves
  // the old window described.
  auto Charge = [&](int64_t depuis) {
    const int64_t k = std::min<int64_t>(bloc, h.count - depuis);
    SetPosFichierTemporaire(gScrap.fichier, static_cast<int32_t>(debutDonnees + depuis * oe));
    if (k <= 0 || LitFichierTemporaire(entree.p, oe, static_cast<int32_t>(k), gScrap.fichier) != k) return false;
    base = depuis;
    tenus = k;
    return true;
  };
  // Sample i is widened to the 32-bit form whatever its stored width; i is an index in the block
  // and must lie inside the loaded window.
  auto S = [&](int64_t i) { return static_cast<double>(LitEchantillon32(entree.p + (i - base) * oe, static_cast<int16_t>(h.bits), -1)); };
  // Source samples advanced per output sample: 2.0 from 44100 to 22050 Hz, 0.5 from 22050 to 44100
  // Hz. Each position is j * pas rather than a running sum, so rounding errors do not accumulate.
  const double pas = (1.0 / rate) * h.rate;
  bool ok = true;
  int32_t remplis = 0;
  for (int64_t j = 0; j < n2 && ok; ++j) {
    const double p = static_cast<double>(j) * pas;
    int64_t i = static_cast<int64_t>(std::floor(p));
    double fr = 0.0;
    // From the last source sample on there is no right-hand neighbour, so that sample is held.
    // Doubling the rate of 3 samples gives positions 0, 0.5, 1, 1.5, 2 and 2.5, and the last two
    // both yield sample 2.
    if (i < h.count - 1) {
      fr = p - static_cast<double>(i);
    } else {
      i = h.count - 1;
    }
    const int64_t besoin = fr != 0.0 ? i + 1 : i;
    // tenus starts at 0, which forces the first load. Reloading from i, not from the end of the
    // old window, keeps i and i + 1 together when i was the last sample held.
    if (i < base || besoin >= base + tenus) ok = Charge(i);
    if (!ok) break;
    // Linear interpolation: at position 1.5 the result is half of sample 1 plus half of sample 2.
    // A whole position takes the sample as it is.
    const double v = fr != 0.0 ? S(i) * (1.0 - fr) + S(i + 1) * fr : S(i);
    EcritEchantillon32(static_cast<int32_t>(std::trunc(v)), static_cast<int16_t>(bits), sortie.p + static_cast<int64_t>(remplis) * os, -1);
    // Output is written when the buffer is full and again at the final sample, which may leave it
    // partly filled.
    if (++remplis == bloc || j == n2 - 1) {
      ok = EcritFichierTemporaire(sortie.p, os, remplis, f) == remplis;
      remplis = 0;
    }
  }
  // Charge moved the scrap's position back and forth, so it is set after the block here, whether
  // or not the conversion succeeded.
  SauteBloc(h, debutDonnees);
  if (!ok) {
    // The partial file is disposed of and *cvt is still 0, so the caller has nothing to release.
    TempDispose(f);
    return false;
  }
  // Writing left the position at the end; the caller reads the converted samples from the
  // beginning.
  SetPosFichierTemporaire(f, 0);
  *cvt = f;
  *outCount = static_cast<int32_t>(n2);
  return true;
}

// The block whose header was read, ready to be read at the target's rate and width: from the
// conversion file (cvt) or straight from the scrap. False when it cannot be converted.
bool PrepareBloc(int32_t rate, int32_t bits, const EnteteBlocSon& h, int64_t debutDonnees, int16_t* source,
                 int16_t* cvt, int32_t* count) {
  *cvt = 0;
  // An empty block skips conversion whatever its format: it has no last sample for the
  // interpolation to hold, and a count of 0 is valid in any format.
  if ((h.rate != rate || h.bits != bits) && h.count > 0) {
    if (!ConvertitBloc(h, debutDonnees, rate, bits, cvt, count)) return false;
    *source = *cvt;
  } else {
    *count = h.count;
    *source = gScrap.fichier;
  }
  return true;
}

// How a block went: no header to read, handled whole, or stopped by a failure.
enum class Bloc { Absent, Fait, Echec };

// The block inserted at the position through the two writers; the samples inserted. A short
// read stops: the room not filled is taken out again.
template <typename Place, typename Ecrit, typename Retire>
int32_t InsereBloc(int32_t rate, int32_t bits, Bloc* etat, Place place, Ecrit ecrit, Retire retire) {
  *etat = Bloc::Absent;
  // With an unusable target width the header is not read, so the block stays available and the
  // state remains Absent.
  if (!LargeurConnue(bits)) return 0;
  EnteteBlocSon h{};
  int64_t debut = 0;
  int16_t source = 0, cvt = 0;
  int32_t n = 0;
  // Absent tells the caller that no block was consumed, which a returned count of 0 alone could
  // not distinguish from a failure.
  if (!LitEntete(&h, &debut)) return 0;
  *etat = Bloc::Echec;
  if (!PrepareBloc(rate, bits, h, debut, &source, &cvt, &n)) return 0;
  const int32_t octets = bits / 8;
  const int32_t bloc = std::max<int32_t>(GetTailleBlocCopie() / octets, 1);
  int32_t faits = 0;
  {
    // The room for all n samples is opened first by place and then filled piece by piece. If the
    // buffer or the room is refused, the state stays Echec and nothing is inserted.
    Tampon t(bloc * octets, "scra");
    if (t.p == nullptr) {
      AlerteMemoire();
    } else if (place(n)) {
      *etat = Bloc::Fait;
      while (faits < n) {
        const int32_t k = std::min(bloc, n - faits);
        const bool lu = LitFichierTemporaire(t.p, octets, k, source) == k;
        // Room the scrap did not fill is taken out again rather than left as silence.
        if (!lu) IxelCollapse("%s", kErreurInsertion);
        if (!lu || !ecrit(faits, t.p, k)) {
          // With n = 1000 and pieces of 400, a failure on the second piece keeps samples 0 to 399
          // and takes out the 600 from offset 400. The function then returns 400 with the state
          // Echec.
          retire(faits, n - faits);
          *etat = Bloc::Echec;
          break;
        }
        faits += k;
      }
    }
  }
  // A conversion has already placed the scrap after the block. A direct read may have stopped
  // early or not begun, so the rest is passed over here.
  if (cvt != 0) TempDispose(cvt);
  else SauteBloc(h, debut);
  return faits;
}

// Works on the stream itself. The writer and the remover receive offsets from the insertion point,
// so position is added to each.
int32_t InsereDansFlux(int16_t stream, int32_t position, Bloc* etat) {
  return InsereBloc(
      FrequenceFlux(stream), BitsFlux(stream), etat, [&](int32_t n) { return InsereEchantillonsFlux(stream, position, n); },
      [&](int32_t at, const void* d, int32_t k) { return EcritEchantillonsFlux(stream, position + at, d, k); },
      [&](int32_t at, int32_t k) { SupprimeEchantillonsFlux(stream, position + at, k); });
}

// Same path as InsereDansFlux, but room, writing and removal go through the staff's own track
// functions, while rate and width still come from its stream.
int32_t InsereDansPiste(PorteeHandle staff, int32_t position, Bloc* etat) {
  const int16_t stream = (*staff)->streamNumber;
  return InsereBloc(
      FrequenceFlux(stream), BitsFlux(stream), etat,
      [&](int32_t n) { return InsereEspacePisteNumerique(staff, position, n, 1); },
      [&](int32_t at, const void* d, int32_t k) { return WriteDataNatifPisteNumerique(staff, position + at, d, k); },
      [&](int32_t at, int32_t k) { SupprimeDataPisteNumerique(staff, position + at, k); });
}

// Accepts any index, including negative ones and those past the last staff, so loops over stored
// selection bounds can call it directly.
bool EstPiste(PartitionHandle score, int32_t k) {
  return k >= 0 && k < (*score)->staffCount && (*score)->staves != nullptr && (*(*score)->staves[k])->kind == TypePorteeAudio;
}

// The first audio-track staff of the selection and its index.
PorteeHandle PremierePiste(PartitionHandle score, int32_t* index) {
  if (score == nullptr) return nullptr;
  const PartitionRecord* p = *score;
  // A shown selection takes precedence and its staves are searched in order. Without one, an audio
  // selection is considered, and then its first staff alone; a hidden selection with no audio
  // selection gives null.
  if (p->selectionShown) {
    for (int32_t k = std::max(p->firstSelectedStaff, 0); k <= p->lastSelectedStaff && k < p->staffCount; ++k)
      if (EstPiste(score, k)) {
        if (index) *index = k;
        return p->staves[k];
      }
    return nullptr;
  }
  if (p->audioSelection && EstPiste(score, p->firstSelectedStaff)) {
    if (index) *index = p->firstSelectedStaff;
    return p->staves[p->firstSelectedStaff];
  }
  return nullptr;
}

const EntreeOrdreJeu* TableOrdre(PartitionHandle score, int32_t* count) {
  *count = 0;
  // The count returned is the smaller of the declared one and what the handle can hold, so the
  // scans in PlageAudio stay inside the block.
  if ((*score)->playOrder == nullptr || *(*score)->playOrder == nullptr || (*score)->playOrderCount <= 0) return nullptr;
  *count = std::min<int32_t>((*score)->playOrderCount,
                             IxelGetHandleSize((*score)->playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  return reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
}

// The selected time range on the staff, in 1/100000 s; *entiere when it stands for the whole track.
bool PlageAudio(PartitionHandle score, PorteeHandle staff, int32_t* start, int32_t* end, bool* entiere = nullptr) {
  // An audio selection already holds its times. A score selection goes through the play order when
  // there is one, because a measure can sound at another time than its written place, or more than
  // once; without a table, ticks are converted directly.
  const PartitionRecord* p = *score;
  int32_t a = 0, b = 0;
  int32_t count = 0;
  const EntreeOrdreJeu* e = p->audioSelection ? nullptr : TableOrdre(score, &count);
  if (p->audioSelection) {
    a = p->audioSelectionPos[0];
    b = p->audioSelectionPos[1];
  } else if (e != nullptr && count > 0) {
    const int32_t selStart = p->selectionStart, selEnd = p->selectionEnd;
    // A selection may begin two ticks before a bar line and still belong to the measure that
    // follows, so the lookup is made at start + 2. The offset from the measure's start is then -2
    // ticks.
    const int32_t m = GetMesureAtTemps(score, selStart + 2);
    int32_t j = -1, g = -1;
    // The start uses the first time its measure is played and the end, below, the last. If
    // measures 0 and 1 are played as 0, 1, 0, 1, a selection across both runs from entry 0 to
    // entry 3 and covers both passes.
    for (int32_t i = 0; i < count && j < 0; ++i)
      if (e[i].mesure == m) j = i;
    // A start measure that is absent from the play order has no time in the sound, so there is no
    // range. An absent end measure instead extends the range to the end of the track.
    if (j < 0) return false;
    a = TempsDebutMesureCentMillieme(score, j) + TicksEnCentMillieme(score, selStart - GetTempsDebutMesure(score, m));
    const int32_t m2 = GetMesureAtTemps(score, selEnd);
    for (int32_t i = 0; i < count; ++i)
      if (e[i].mesure == m2) g = i;
    b = g < 0 ? DureePisteAudio(staff)
              : TempsDebutMesureCentMillieme(score, g) + TicksEnCentMillieme(score, selEnd - GetTempsDebutMesure(score, m2));
  } else {
    a = TicksEnCentMillieme(score, p->selectionStart);
    b = TicksEnCentMillieme(score, p->selectionEnd);
  }
  // An end before the start stands for the whole track: 300000 and 200000 become 0 and the track's
  // duration. The flag is taken before the two values are replaced.
  if (entiere) *entiere = b < a;
  if (b < a) {
    a = 0;
    b = DureePisteAudio(staff);
  }
  *start = a;
  *end = b;
  return true;
}

// The conversion depends on the staff, so a sample position obtained for one track must not be
// reused for another.
int32_t Echantillon(PorteeHandle staff, int32_t t) { return MulCoef1e5(staff, t, nullptr); }

void InvalideSon(PartitionHandle score) {
  if ((*score)->document != nullptr) InvalideZonePartition((*score)->document, 9);
}

}  // namespace

// The fields are copied byte by byte because the source need not be aligned. On refusal *out is
// left untouched.
bool LitEnteteBlocSon(const uint8_t* bytes, int64_t available, EnteteBlocSon* out) {
  if (bytes == nullptr || available < kEntete) return false;
  EnteteBlocSon h{};
  std::memcpy(&h.rate, bytes, 4);
  std::memcpy(&h.bits, bytes + 4, 4);
  std::memcpy(&h.count, bytes + 8, 4);
  if (h.rate < 1 || h.rate > 768000 || !LargeurConnue(h.bits) || h.count < 0) return false;
  // The product is made in 64 bits: 2147483647 samples of 4 bytes would overflow 32. With 20 bytes
  // available, 8 follow the header, so 4 samples of 16 bits are accepted and 5 are refused.
  if (static_cast<int64_t>(h.count) * (h.bits / 8) > available - kEntete) return false;
  if (out) *out = h;
  return true;
}

// True as soon as the file exists, even if it holds no block yet.
bool HasScrapSound() { return gScrap.fichier != 0; }
int16_t GetFichierScrapSon() { return gScrap.fichier; }

// The old scrap is gone before the new one is attempted, so a failure leaves slot 0 and no scrap.
// Check what is to be copied before calling.
bool NouveauScrapSon() {
  if (gScrap.fichier != 0) TempDispose(gScrap.fichier);
  gScrap.fichier = CreeFichierTemporaire("Scrap964", 0);
  return gScrap.fichier != 0;
}

// Reads continue from the current position, so a paste that did not rewind would begin wherever
// the last operation stopped.
void RembobineScrapSon() {
  if (gScrap.fichier != 0 && AssureFichierTemporaireOuvert(gScrap.fichier)) SetPosFichierTemporaire(gScrap.fichier, 0);
}

bool EcritBlocScrapSon(int16_t stream, int32_t from, int32_t to) {
  const int16_t f = gScrap.fichier;
  const int32_t bits = BitsFlux(stream);
  if (f == 0 || !LargeurConnue(bits) || !AssureFichierTemporaireOuvert(f)) return false;
  // A reversed range still writes a header, with a count of 0. The track keeps its place in the
  // sequence of blocks.
  const int32_t n = to < from ? 0 : to - from;
  const int32_t octets = bits / 8;
  const int32_t bloc = std::max<int32_t>(GetTailleBlocCopie() / octets, 1);
  Tampon t(bloc * octets, "scra");
  if (t.p == nullptr) {
    AlerteMemoire();
    return false;
  }
  // The sound lock covers the rate, the header and the samples. Failures leave the loop through ok
  // rather than by a return, so the release below is reached.
  VerrouilleSon2();
  const int32_t entete[3] = {FrequenceFlux(stream), bits, n};
  bool ok = EcritFichierTemporaire(entete, 4, 3, f) == 3;
  for (int32_t fait = 0; ok && fait < n;) {
    const int32_t k = std::min(bloc, n - fait);
    ok = LitEchantillonsFlux(stream, from + fait, t.p, k) == k && EcritFichierTemporaire(t.p, octets, k, f) == k;
    fait += k;
  }
  DeverrouilleSon2();
  return ok;
}

// The state is dropped here: 0 may mean no block, an empty block or a failure. Code that must tell
// them apart uses InsereDansPiste.
int32_t InsereDataScrapPisteNumerique(int16_t stream, int32_t position) {
  Bloc etat = Bloc::Absent;
  return InsereDansFlux(stream, position, &etat);
}

namespace {

Bloc MixeBloc(int16_t stream, int32_t from, int32_t to) {
  const int32_t rate = FrequenceFlux(stream), bits = BitsFlux(stream);
  if (!LargeurConnue(bits)) return Bloc::Absent;
  EnteteBlocSon h{};
  int64_t debut = 0;
  int16_t source = 0, cvt = 0;
  int32_t n = 0;
  if (!LitEntete(&h, &debut)) return Bloc::Absent;
  if (!PrepareBloc(rate, bits, h, debut, &source, &cvt, &n)) return Bloc::Echec;
  const int32_t octets = bits / 8;
  const int32_t bloc = std::max<int32_t>((GetTailleBlocCopie() / 2) / octets, 1);
  bool ok = true;
  {
    Tampon t(bloc * octets, "bfa1");
    if (t.p == nullptr) {
      AlerteMemoire();
      ok = false;
    } else {
      // A real range limits the mix: 1000 to 1600 takes at most 600 samples of a longer block. An
      // empty or reversed range takes the whole block, from the smaller bound.
      const int32_t cible = from < to ? std::min(to - from, n) : n;
      int32_t position = std::min(from, to);
      for (int32_t fait = 0; ok && fait < cible;) {
        const int32_t k = std::min(bloc, cible - fait);
        if (LitFichierTemporaire(t.p, octets, k, source) != k) {
          IxelCollapse("%s", kErreurMixage);
          ok = false;
          break;
        }
        ok = MixeDataPisteNumerique(stream, position, t.p, rate, bits, k);
        position += k;
        fait += k;
      }
    }
  }
  // The rest of a block longer than the target is passed over.
  if (cvt != 0) TempDispose(cvt);
  else SauteBloc(h, debut);
  return ok ? Bloc::Fait : Bloc::Echec;
}

}  // namespace

// Both an absent block and a failed one give false; MixeScrapSonSelection calls MixeBloc itself to
// tell them apart.
bool AjouteDataScrapPisteNumerique(int16_t stream, int32_t from, int32_t to) {
  return MixeBloc(stream, from, to) == Bloc::Fait;
}

bool MixeDataPisteNumerique(int16_t stream, int32_t position, const void* data, int32_t rate, int32_t bits,
                            int32_t count) {
  // Adding zero samples counts as success even without data; null data with a nonzero count, or a
  // negative count, is a failure.
  if (data == nullptr || count <= 0 || !LargeurConnue(bits)) return count == 0;
  int32_t c = 0;
  // The added sound is brought to the stream's rate and to 32 bits, so c, not count, is the length
  // used from here on. The block returned belongs to this function and is disposed of on each way
  // out.
  Ptr converti = ReechantillonneSon(data, count, rate, static_cast<int16_t>(bits), true, FrequenceFlux(stream), 32, &c);
  if (converti == nullptr) {
    AlerteMemoire();
    return false;
  }
  // At least one element is requested because a zero-sized Tampon holds null, which would be
  // reported as a lack of memory.
  Tampon sommes(std::max(c, 1) * 4, "mxdf");
  if (sommes.p == nullptr) {
    IxelDisposePtr(converti);
    AlerteMemoire();
    return false;
  }
  int32_t* s = reinterpret_cast<int32_t*>(sommes.p);
  const int32_t* v = reinterpret_cast<const int32_t*>(converti);
  // Reading, adding and writing back form one operation under the sound lock; a change made to the
  // stream in between would be overwritten.
  VerrouilleSon2();
  LitEchantillons32Flux(stream, position, s, c);
  for (int32_t i = 0; i < c; ++i) {
    // The sum is made in double because two int32 values can exceed their type: 2000000000 twice
    // gives 4000000000, which is stored as 2147418112, that is 32767 * 65536.
    const double x = static_cast<double>(s[i]) + static_cast<double>(v[i]);
    s[i] = x < -2147483648.0 ? INT32_MIN : x > 2147418112.0 ? 2147418112 : static_cast<int32_t>(std::trunc(x));
  }
  const bool ok = EcritEchantillons32Flux(stream, position, s, c);
  DeverrouilleSon2();
  IxelDisposePtr(converti);
  return ok;
}

// Any of the outputs may be null, and none is written when the function returns false.
bool GetSelectedAudioRange(PartitionHandle score, PorteeHandle* staff, int32_t* start, int32_t* end) {
  PorteeHandle s = PremierePiste(score, nullptr);
  int32_t a = 0, b = 0;
  if (s == nullptr || !PlageAudio(score, s, &a, &b)) return false;
  if (staff) *staff = s;
  if (start) *start = a;
  if (end) *end = b;
  return true;
}

PorteeHandle GetPremierePisteAudioSelection(PartitionHandle score) { return PremierePiste(score, nullptr); }
bool SelectionContientPisteAudio(PartitionHandle score) { return PremierePiste(score, nullptr) != nullptr; }

bool GetPositionAudioSelection(DocumentPartition* pane, PorteeHandle* staff, int32_t* sample) {
  PartitionHandle score = pane != nullptr ? pane->currentScore : nullptr;
  PorteeHandle s = PremierePiste(score, nullptr);
  // PremierePiste refuses a null score, so a staff found here also guarantees that the score can
  // be dereferenced below.
  if (s == nullptr) return false;
  // The start of the selected time, an audio selection's or the score selection's.
  int32_t a = (*score)->audioSelectionPos[0], b = 0;
  if (!PlageAudio(score, s, &a, &b)) a = (*score)->audioSelectionPos[0];
  if (staff) *staff = s;
  if (sample) *sample = Echantillon(s, a);
  return true;
}

bool CopieSelectionScrapSon(PartitionHandle score) {
  int32_t premiere = 0, a = 0, b = 0;
  bool entiere = false;
  PorteeHandle s = PremierePiste(score, &premiere);
  // The selection is checked before NouveauScrapSon, so a copy with nothing to take keeps the
  // previous scrap.
  if (s == nullptr || !PlageAudio(score, s, &a, &b, &entiere)) return false;
  SetCurseurNum(kCurseurAttente);
  if (!NouveauScrapSon()) return false;
  bool ok = true;
  for (int32_t k = premiere; k <= (*score)->lastSelectedStaff && k < (*score)->staffCount; ++k) {
    if (!EstPiste(score, k)) continue;
    PorteeHandle p = (*score)->staves[k];
    // The whole track by its length: its duration truncated and turned back into samples
    // would leave the last sample out.
    const int32_t fin = entiere ? LongueurFluxPiste(p) : Echantillon(p, b);
    // The write comes before && ok, so a failed track does not stop the following ones from being
    // attempted, yet the result remains false.
    ok = EcritBlocScrapSon((*p)->streamNumber, Echantillon(p, a), fin) && ok;
  }
  FermeFichierTemporaire(gScrap.fichier);
  return ok;
}

bool SupprimeSonSelection(PartitionHandle score) {
  if (score == nullptr) return false;
  const bool audio = (*score)->audioSelection != 0;
  // A score selection of at most one tick, such as 100 to 101, is an insertion mark and has
  // nothing to delete. An audio selection is exempt because its own times decide.
  if ((*score)->selectionStart + 1 >= (*score)->selectionEnd && !audio) return false;
  int32_t premiere = 0, a = 0, b = 0;
  PorteeHandle s = PremierePiste(score, &premiere);
  if (s == nullptr || !PlageAudio(score, s, &a, &b)) return false;
  DebutProgression(11, 0, 0);
  SetCurseurNum(kCurseurAttente);
  bool ok = true;
  for (int32_t k = premiere; k <= (*score)->lastSelectedStaff && k < (*score)->staffCount; ++k) {
    if (!EstPiste(score, k)) continue;
    PorteeHandle p = (*score)->staves[k];
    const int32_t x = Echantillon(p, a), y = Echantillon(p, b);
    // Bounds are converted separately for this track; a range too short to hold a sample at its
    // rate is skipped without counting as a failure.
    if (y > x) ok = SupprimeDataPisteNumerique(p, x, y - x) && ok;
  }
  if (audio) {
    (*score)->audioSelectionPos[1] = (*score)->audioSelectionPos[0];
    InvalideSon(score);
  }
  FinProgression(0);
  return ok;
}

// Unlike SupprimeSonSelection, this silences samples in place and does not shorten the tracks, so
// the selection keeps its bounds. The result is 0 on every path.
int16_t EffaceSelectionAudio(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  int32_t premiere = 0, a = 0, b = 0;
  if (score == nullptr || !GetSelectedAudioRange(score, nullptr, &a, &b) || PremierePiste(score, &premiere) == nullptr)
    return 0;
  DebutProgression(11, 0, 0);
  SetCurseurNum(kCurseurAttente);
  for (int32_t k = premiere; k <= (*score)->lastSelectedStaff && k < (*score)->staffCount; ++k) {
    if (!EstPiste(score, k)) continue;
    PorteeHandle p = (*score)->staves[k];
    const int32_t x = Echantillon(p, std::min(a, b)), y = Echantillon(p, std::max(a, b));
    if (y > x) EraseDataPisteNumerique(p, x, y - x);
  }
  FinProgression(0);
  EngineActiveDocument(doc, nullptr);
  InvalideSon(score);
  return 0;
}

bool InsereScrapSonSelection(PartitionHandle score, int32_t* endTicks) {
  if (!HasScrapSound() || score == nullptr) return false;
  int32_t premiere = 0, a = 0, b = 0;
  PorteeHandle s = PremierePiste(score, &premiere);
  if (s == nullptr) return false;
  const bool audio = (*score)->audioSelection != 0;
  int32_t t = 0;
  if (audio) {
    // A reversed audio selection stands for the whole track, as in PlageAudio, so insertion begins
    // at 0.
    t = (*score)->audioSelectionPos[1] < (*score)->audioSelectionPos[0] ? 0 : (*score)->audioSelectionPos[0];
  } else {
    if (!PlageAudio(score, s, &a, &b)) return false;
    t = a;
  }
  DebutProgression(12, 0, 0);
  SetCurseurNum(kCurseurAttente);
  RembobineScrapSon();
  bool ok = true, fait = false;
  // Blocks pair with audio tracks in staff order. Other staves are skipped before a header is read
  // and so do not use up a block.
  for (int32_t k = premiere; k <= (*score)->lastSelectedStaff && k < (*score)->staffCount; ++k) {
    if (!EstPiste(score, k)) continue;
    PorteeHandle p = (*score)->staves[k];
    const int32_t position = Echantillon(p, t);
    Bloc etat = Bloc::Absent;
    const int32_t n = InsereDansPiste(p, position, &etat);
    if (etat == Bloc::Absent) continue;  // no block left for this track
    fait = true;
    ok = etat == Bloc::Fait && ok;
    // Measured from the samples actually inserted, so a partly inserted block gives the end of
    // what is really there.
    const int32_t duree = DureeEchantillons(p, n, nullptr);
    // Overwritten for each track that had a block, so the last one decides. t does not move: the
    // tracks are all filled from the same time.
    if (endTicks) *endTicks = CentMilliemeVersTicks(score, t + duree);
    // The audio selection collapses just after the new sound: inserting 1.5 s at 200000 puts both
    // ends at 350000.
    if (audio) {
      (*score)->audioSelectionPos[0] = (*score)->audioSelectionPos[1] = t + duree;
      InvalideSon(score);
    }
  }
  FinProgression(0);
  // Tracks that found no block do not make the result false, but at least one block must have been
  // handled.
  return ok && fait;
}

bool MixeScrapSonSelection(PartitionHandle score) {
  if (!HasScrapSound() || score == nullptr) return false;
  int32_t a = 0, b = 0;
  PorteeHandle s = PremierePiste(score, nullptr);
  if (s == nullptr || !PlageAudio(score, s, &a, &b)) return false;
  SetCurseurNum(kCurseurAttente);
  RembobineScrapSon();
  bool ok = true, fait = false;
  for (int32_t k = std::max((*score)->firstSelectedStaff, 0); k <= (*score)->lastSelectedStaff && k < (*score)->staffCount;
       ++k) {
    if (!EstPiste(score, k)) continue;
    PorteeHandle p = (*score)->staves[k];
    // When both times fall on the same sample, as with an insertion mark, MixeBloc gets an empty
    // range and mixes the whole block from there.
    const int32_t x = Echantillon(p, a), y = Echantillon(p, b);
    // A track past the last block finds no header: it is left alone.
    const Bloc etat = MixeBloc((*p)->streamNumber, x, y);
    if (etat == Bloc::Absent) continue;
    fait = true;
    ok = etat == Bloc::Fait && ok;
  }
  return ok && fait;
}
