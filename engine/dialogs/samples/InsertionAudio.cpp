/*
 * Turns the interleaved frames of an import's temporary file into audio-track content. With an
 * audio track as destination, the channels are split into working streams, mixed into one,
 * converted to the track's rate and width and written there; otherwise each channel goes straight
 * into the stream of a new staff. Both paths share one deinterleaving step, and the temporary file
 * is given up after either. The closing recalculation of the score runs only on success, once the
 * streams hold their data.
 */
#include "engine/dialogs/samples/InsertionAudio.h"

#include <algorithm>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Vues.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/Partition.h"

// The staff is created first, then whatever stream it came with is replaced by an empty one in the
// import's own rate and width. Streams are known by number and 0 means none, so a 0 from CreeFlux
// makes the result null.
PorteeHandle NouvellePisteAudio(PartitionHandle score, int32_t rate, int16_t bits, int16_t pan) {
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeAudio, 1, false);
  if (staff == nullptr) return nullptr;
  // A new track is hidden in the current view until shown: the page view would leave it out.
  SetPorteeAffichee(staff, 1);
  if ((*staff)->streamNumber == 0) InitPorteeAudio(staff, 0, 0);
  LibereFlux((*staff)->streamNumber);
  (*staff)->streamNumber = 0;
  const int16_t flux = CreeFlux("FlxStaff", 0, 1, rate, bits);
  PorteeRecord* s = *staff;
  if (s->id == 0 && score != nullptr && (*score)->document != nullptr) s->id = NouvelIdDocument((*score)->document);
  // The record is reached again through its handle, so the stores below do not use a pointer taken
  // before the id was drawn.
  s = *staff;
  s->streamNumber = flux;
  s->sampleRate = rate;
  s->sampleBits = bits;
  s->pan = pan;
  s->volume = 127;
  return flux != 0 ? staff : nullptr;
}

void FinaliseAjoutPistes(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  AddMetronomeInstrument(score);
  RecalculePortees(score);
  AjusteNbMesures(score, true);
  // The score is marked invalid with the same mask that the recalculation then receives, and only
  // after the number of measures has been settled.
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  // The general view lists staves by id: the new tracks join it.
  if (NbEntreesPorteesVue(&doc->generalView) > 0) ConstruitEntreesPorteesVue(doc, -1);
}

namespace {

// Splits the temporary file's frames into the streams (one per channel); false on failure.
bool CopieCanaux(int16_t slot, int32_t octets, const std::vector<int16_t>& flux) {
  const int32_t canaux = static_cast<int32_t>(flux.size());
  // A frame holds one sample of each channel: 16-bit stereo gives 2 * 2 = 4 bytes. The division
  // below drops an incomplete last frame, so 1003 bytes count as 250 frames.
  const int32_t trame = octets * canaux;
  const int32_t taille = TailleFichierTemporaire(slot);
  if (taille < 0 || SetPosFichierTemporaire(slot, 0) != 0) return false;
  // At least one frame per block, even if the copy block is smaller than a frame; with 0 the loop
  // would never advance.
  const int32_t parBloc = std::max<int32_t>(1, GetTailleBlocCopie() / trame);
  std::vector<uint8_t> entree(static_cast<size_t>(parBloc) * static_cast<size_t>(trame));
  std::vector<uint8_t> canal(static_cast<size_t>(parBloc) * static_cast<size_t>(octets));
  for (int32_t reste = taille / trame; reste > 0;) {
    const int32_t n = std::min(reste, parBloc);
    if (LitFichierTemporaire(entree.data(), trame, n, slot) != n) return false;
    for (int32_t c = 0; c < canaux; ++c) {
      // Sample i of channel c starts at i * trame + c * octets: in 16-bit stereo, frame 3 of
      // channel 1 is read at byte 14 and stored at byte 6 of the channel's buffer.
      for (int32_t i = 0; i < n; ++i)
        std::copy_n(entree.data() + static_cast<size_t>(i) * trame + static_cast<size_t>(c) * octets, octets,
                    canal.data() + static_cast<size_t>(i) * octets);
      if (WriteFluxNatif(canal.data(), n, flux[static_cast<size_t>(c)]) != n) return false;
    }
    reste -= n;
  }
  return true;
}

// Mixing and conversion work on whole streams, so the file is first split into one working stream
// per channel. Nothing reaches the track before the mix has been converted.
bool DansPiste(int16_t slot, int32_t octets, int32_t canaux, int32_t rate, int16_t bits, PorteeHandle piste,
               int32_t position) {
  const int16_t source = CreeFlux("Import", 0, 1, rate, bits);
  if (source == 0) return false;
  std::vector<int16_t> flux(static_cast<size_t>(canaux), 0);
  bool ok = true;
  for (int16_t& f : flux) {
    f = CreeFlux("Import", 0, 1, rate, bits);
    ok = ok && f != 0;
  }
  ok = ok && CopieCanaux(slot, octets, flux);
  // The channels mixed into the source.
  const int32_t longueur = ok ? LongueurFlux(flux[0]) : 0;
  std::vector<int32_t> a(4096), b(4096);
  for (int32_t at = 0; ok && at < longueur; at += 4096) {
    const int32_t n = std::min(4096, longueur - at);
    ReadFlux32Pos(flux[0], at, a.data(), n);
    for (size_t c = 1; c < flux.size(); ++c) {
      ReadFlux32Pos(flux[c], at, b.data(), n);
      // The sum is made in 64 bits because two loud samples overflow 32: 2,000,000,000 +
      // 1,000,000,000 does not fit, while its half, 1,500,000,000, does.
      for (int32_t i = 0; i < n; ++i) a[static_cast<size_t>(i)] = static_cast<int32_t>((static_cast<int64_t>(a[static_cast<size_t>(i)]) + b[static_cast<size_t>(i)]) / 2);
    }
    ok = WriteFlux32b(a.data(), n, source) == n;
  }
  for (int16_t f : flux) LibereFlux(f);
  const int16_t converti = ok ? CvtFluxSR(source, FrequencePisteNumerique(piste), BitsPisteNumerique(piste)) : 0;
  LibereFlux(source);
  if (converti == 0) return false;
  // The length is taken from the converted stream, since a new rate changes the count: one second
  // at 22050 Hz becomes about 44100 samples in a 44100 Hz track.
  const int32_t n = LongueurFlux(converti);
  for (int32_t at = 0; ok && at < n; at += 4096) {
    const int32_t k = std::min(4096, n - at);
    ReadFlux32Pos(converti, at, a.data(), k);
    ok = WriteData32bPisteNumerique(piste, position + at, a.data(), k) == 1;
  }
  LibereFlux(converti);
  return ok;
}

}  // namespace

bool InsereAudioImporte(DocumentPartition* doc, int16_t slot, const char* path, PorteeHandle destination,
                        int32_t position, int32_t rate, bool stereo, int16_t bits, bool sign, int16_t flag) {
  (void)path;
  (void)sign;
  (void)flag;
  const bool largeur = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  const int32_t canaux = stereo ? 2 : 1;
  bool ok = slot > 0 && largeur && rate > 0 && score != nullptr;
  // A destination of another kind is not refused: it falls through to the branch that makes new
  // tracks.
  if (ok && destination != nullptr && (*destination)->kind == TypePorteeAudio) {
    ok = DansPiste(slot, bits / 8, canaux, rate, bits, destination, std::max(position, 0));
  } else if (ok) {
    std::vector<PorteeHandle> pistes;
    std::vector<int16_t> flux;
    for (int32_t c = 0; ok && c < canaux; ++c) {
      PorteeHandle p = NouvellePisteAudio(score, rate, bits, static_cast<int16_t>(stereo ? (c == 0 ? 0 : 127) : 64));
      ok = p != nullptr;
      if (ok) {
        pistes.push_back(p);
        flux.push_back((*p)->streamNumber);
      }
    }
    ok = ok && CopieCanaux(slot, bits / 8, flux);
    if (!ok) {
      // The staves made for the import go again.
      for (auto it = pistes.rbegin(); it != pistes.rend(); ++it) {
        // The index is searched afresh for each staff, because removing one shifts the staves
        // behind it.
        for (int16_t i = 0; i < (*score)->staffCount; ++i)
          if ((*score)->staves[i] == *it) {
            SupprimePortee(score, i, 0);
            break;
          }
      }
    }
  }
  if (slot > 0) TempDispose(slot);
  if (ok) FinaliseAjoutPistes(doc);
  return ok;
}
