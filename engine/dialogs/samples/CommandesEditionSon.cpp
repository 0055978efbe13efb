/*
 * Carries out the sound editor's Edit menu on the current sample, a handle holding a header
 * followed by the frames. ItemEditionActif tells which items apply, and ExecuteMenuEdition runs
 * one: it edits the block in place or puts a converted one in its place, then calls
 * EnregistreMarqueursZone when frames or markers may have changed. Selection, loop and attack live
 * in the shared editing state, so an edit that moves frames must move them too. The clipboard
 * carries a clip as two items, 'SAMP' for the header and 'DATA' for the frames.
 */
#include "engine/dialogs/samples/CommandesEditionSon.h"

#include <algorithm>
#include <cstring>

#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/FichierSonEdite.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/dialogs/samples/VueOnde.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/Curseurs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr int16_t kMessageConversion = 225;
// Bytes of 'SAMP' put on the clipboard. LitClipCmd refuses an item shorter than the header, so
// this must not fall below kTailleEnteteEchantillon.
constexpr int32_t kTailleSamp = 24;

bool gFantome = false;
void ResetCommandesEditionSon() { gFantome = false; }
[[maybe_unused]] const bool kFantomeReset = RegisterStateReset(StateLayer::kEngine, ResetCommandesEditionSon);

// This pointer and the one from DonneesCmd go into the handle's block; take them again after a
// resize, which can move it.
EnteteEchantillon* EnteteCmd(Handle h) { return reinterpret_cast<EnteteEchantillon*>(*h); }
uint8_t* DonneesCmd(Handle h) { return reinterpret_cast<uint8_t*>(*h) + kTailleEnteteEchantillon; }
// Bytes of one frame: 1 at 8 bits, 2 at 16.
int32_t OctetsCmd(Handle h) { return EnteteCmd(h)->bits / 8; }

// The selection kept inside the sample, start before end.
RegionSon SelectionCmd(Handle h) {
  EtatEditionSon& e = GetEtatEditionSon();
  const int32_t n = NombreTramesSon(h);
  RegionSon r;
  // A selection dragged backwards from 900 to 200 in a sample of 600 frames gives 200 to 600.
  r.debut = std::clamp(std::min(e.selectionDebut, e.selectionFin), 0, n);
  r.fin = std::clamp(std::max(e.selectionDebut, e.selectionFin), 0, n);
  return r;
}

// A caret is a selection whose two ends are equal.
void CaretCmd(int32_t p) {
  EtatEditionSon& e = GetEtatEditionSon();
  e.selectionDebut = e.selectionFin = p;
}

// The clipboard's clip: the 'SAMP' header and the 'DATA' samples; null when either is
// missing, empty or not plain 8- or 16-bit samples.
Handle LitClipCmd() {
  Handle entete = IxelNewHandle(0, FourCC("SAMP"));
  Handle donnees = IxelNewHandle(0, FourCC("DATA"));
  Handle clip = nullptr;
  int32_t offset = 0;
  if (entete != nullptr && donnees != nullptr && GetScrapData(entete, FourCC("SAMP"), &offset) >= kTailleEnteteEchantillon &&
      GetScrapData(donnees, FourCC("DATA"), &offset) > 0) {
    EnteteEchantillon h;
    std::memcpy(&h, *entete, sizeof h);
    const int32_t taille = IxelGetHandleSize(donnees);
    // A rate under 1000 Hz is foreign too: converting it would multiply the clip's length.
    if (h.flags == 0 && (h.bits == 8 || h.bits == 16) && HertzFrequenceEchantillon(h.rate) >= 1000 && taille >= h.bits / 8) {
      // Bytes that do not fill a last frame are dropped: 7 bytes at 16 bits make 3 frames.
      const int32_t n = taille / (h.bits / 8);
      // The header was copied from the whole source sample while 'DATA' holds just the selected
      // part. The loop marks are therefore cleared and the frame count is taken from the data.
      h.valeurs[0] = h.valeurs[1] = 0;
      h.valeurs[2] = n;
      clip = IxelNewHandle(kTailleEnteteEchantillon + n * (h.bits / 8), FourCC("clip"));
      if (clip != nullptr) {
        std::memcpy(*clip, &h, sizeof h);
        std::memcpy(DonneesCmd(clip), *donnees, static_cast<size_t>(n) * (h.bits / 8));
      }
    }
  }
  // The two scrap handles are released on every path; the clip belongs to the caller.
  IxelDisposeHandle(entete);
  IxelDisposeHandle(donnees);
  return clip;
}

void CopieCmd(Handle h) {
  const RegionSon r = SelectionCmd(h);
  // An empty selection leaves the clipboard as it was.
  if (r.fin <= r.debut) return;
  uint8_t samp[kTailleSamp] = {};
  std::memcpy(samp, *h, static_cast<size_t>(std::min<int32_t>(kTailleSamp, IxelGetHandleSize(h))));
  // Cleared once, before both items are put, so that the header and the frames always belong to
  // the same copy.
  ZeroScrap();
  PutScrap(kTailleSamp, FourCC("SAMP"), samp);
  PutScrap((r.fin - r.debut) * OctetsCmd(h), FourCC("DATA"), DonneesCmd(h) + static_cast<size_t>(r.debut) * OctetsCmd(h));
}

// Moves the loop ends and the attack that lie at or after from, never below floor. Cutting 100 to
// 300 passes (100, -200, 100): a marker at 400 goes to 200, one at 250 would go to 50 and stops at
// 100, one at 50 stays. This changes the editing state only; the caller's EnregistreMarqueursZone
// follows.
void DeplaceMarqueursCmd(int32_t from, int32_t delta, int32_t floor) {
  EtatEditionSon& e = GetEtatEditionSon();
  for (int32_t* m : {&e.debutBoucle, &e.finBoucle, &e.attaque})
    if (*m >= from) *m = std::max(floor, *m + delta);
}

void CollerInsertionCmd(Handle h) {
  // The paste replaces the selection. Deleting it first leaves a caret, and the next line reads
  // the insertion point from there.
  SupprimeSelectionEchantillon(h);
  const int32_t s = SelectionCmd(h).debut;
  Handle clip = LitClipCmd();
  if (clip == nullptr) return;
  if (EnteteCmd(clip)->rate != EnteteCmd(h)->rate || EnteteCmd(clip)->bits != EnteteCmd(h)->bits) {
    // The frames are copied byte for byte below, so the clip must first have the sample's rate and
    // depth. The conversion returns a new handle and the old clip is released.
    Handle converti = CvtBuffDugit(clip, static_cast<int16_t>(EnteteCmd(h)->bits), EnteteCmd(h)->rate, 0);
    IxelDisposeHandle(clip);
    clip = converti;
    if (clip == nullptr) return;
  }
  const int32_t g = NombreTramesSon(clip), n = NombreTramesSon(h), b = OctetsCmd(h);
  // Computed in 64 bits so that two long sounds cannot wrap round; the limit below guarantees that
  // the result fits the 32-bit size.
  const int64_t taille = static_cast<int64_t>(n + static_cast<int64_t>(g)) * b + kTailleEnteteEchantillon;
  if (taille > 0x7FFFFFF0) {
    IxelDisposeHandle(clip);
    IxelCollapse("Pas assez de place memoire");
    return;
  }
  IxelSetHandleSize(h, static_cast<int32_t>(taille));
  // A failed resize shows as a size other than the one asked for. The old size is then set again
  // and the frame count has not been touched yet.
  if (IxelGetHandleSize(h) != static_cast<int32_t>(taille)) {
    IxelSetHandleSize(h, kTailleEnteteEchantillon + n * b);
    IxelDisposeHandle(clip);
    IxelCollapse("Pas assez de place memoire");
    return;
  }
  EnteteCmd(h)->valeurs[2] = n + g;
  // The tail moves before the clip is written, or its first frames would be overwritten. With 1000
  // frames, the caret at 400 and a clip of 50, the 600 frames from 400 move to 450; the areas
  // overlap, hence memmove.
  std::memmove(DonneesCmd(h) + static_cast<size_t>(s + g) * b, DonneesCmd(h) + static_cast<size_t>(s) * b,
               static_cast<size_t>(n - s) * b);
  std::memcpy(DonneesCmd(h) + static_cast<size_t>(s) * b, DonneesCmd(clip), static_cast<size_t>(g) * b);
  IxelDisposeHandle(clip);
  // A marker exactly at the caret moves along with the tail.
  DeplaceMarqueursCmd(s, g, 0);
  CaretCmd(s + g);
}

// Keeps the selection and drops the rest, shifting the markers to match. The frames are brought to
// the front before the block shrinks, since shrinking first would cut off the very end being kept.
void RecadreCmd(Handle h) {
  const RegionSon r = SelectionCmd(h);
  if (r.fin <= r.debut) return;
  const int32_t b = OctetsCmd(h), longueur = r.fin - r.debut;
  std::memmove(DonneesCmd(h), DonneesCmd(h) + static_cast<size_t>(r.debut) * b, static_cast<size_t>(longueur) * b);
  EnteteCmd(h)->valeurs[2] = longueur;
  EtatEditionSon& e = GetEtatEditionSon();
  for (int32_t* m : {&e.debutBoucle, &e.finBoucle, &e.attaque}) {
    *m -= r.debut;
    // With 200 to 500 kept, a marker at 350 becomes 150, one at 100 becomes 0 and one at 600
    // becomes 299. One at 500 stays at 300, as a loop may end just after the last frame.
    if (*m < 0) *m = 0;
    if (*m > longueur) *m = longueur - 1;
  }
  // A loop that lay wholly outside the kept part has both ends on one frame by now and is cleared.
  if (e.debutBoucle >= e.finBoucle) e.debutBoucle = e.finBoucle = 0;
  e.fractionPourMille = 0;
  EnteteCmd(h)->valeurs[0] = e.debutBoucle;
  EnteteCmd(h)->valeurs[1] = e.finBoucle;
  IxelSetHandleSize(h, kTailleEnteteEchantillon + longueur * b);
  e.selectionDebut = 0;
  e.selectionFin = longueur;
}

// The plain sample resampled to exactly n frames by linear interpolation (null when short of memory).
Handle AjusteLongueurCmd(Handle clip, int32_t n) {
  const int32_t c = NombreTramesSon(clip), b = OctetsCmd(clip);
  Handle out = IxelNewHandle(kTailleEnteteEchantillon + n * b, FourCC("clip"));
  if (out == nullptr) return nullptr;
  std::memcpy(*out, *clip, kTailleEnteteEchantillon);
  EnteteCmd(out)->valeurs[2] = n;
  // Reads 8-bit frames as unsigned and 16-bit ones as signed; memcpy does not need the address to
  // be aligned.
  auto lit = [&](int32_t i) -> double {
    if (b == 1) return DonneesCmd(clip)[i];
    int16_t v;
    std::memcpy(&v, DonneesCmd(clip) + 2 * static_cast<size_t>(i), 2);
    return v;
  };
  for (int32_t i = 0; i < n; ++i) {
    // Maps the first frame to the first and the last to the last. From 3 frames to 5, frame 1
    // reads position 1 * 2 / 4 = 0.5, halfway between frames 0 and 1. A length of 1 would divide
    // by zero, so it takes frame 0.
    const double x = n > 1 ? static_cast<double>(i) * (c - 1) / (n - 1) : 0.0;
    const int32_t a = static_cast<int32_t>(x);
    // The last frame has no neighbour and is taken as it is, which keeps the read inside the clip.
    const double f = x - a, v = a + 1 < c ? lit(a) + (lit(a + 1) - lit(a)) * f : lit(a);
    if (b == 1) {
      DonneesCmd(out)[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    } else {
      const int16_t w = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
      std::memcpy(DonneesCmd(out) + 2 * static_cast<size_t>(i), &w, 2);
    }
  }
  return out;
}

}  // namespace

bool GetOptionFantome() { return gFantome; }

void SupprimeSelectionEchantillon(Handle h) {
  // Nothing to delete: the caret goes to 0, the one position that is valid in an empty sample.
  if (h == nullptr || NombreTramesSon(h) <= 0) {
    CaretCmd(0);
    return;
  }
  const RegionSon r = SelectionCmd(h);
  const int32_t n = NombreTramesSon(h), b = OctetsCmd(h), k = r.fin - r.debut;
  if (k > 0) {
    // The tail closes the gap before the block shrinks, otherwise its end would be lost.
    std::memmove(DonneesCmd(h) + static_cast<size_t>(r.debut) * b, DonneesCmd(h) + static_cast<size_t>(r.fin) * b,
                 static_cast<size_t>(n - r.fin) * b);
    EnteteCmd(h)->valeurs[2] = n - k;
    IxelSetHandleSize(h, kTailleEnteteEchantillon + (n - k) * b);
    // The cut's start is the floor, so a marker inside the deleted part lands where the cut was
    // made.
    DeplaceMarqueursCmd(r.debut, -k, r.debut);
  }
  // Reached with an empty selection too, which leaves a caret at its place.
  CaretCmd(r.debut);
}

// Writes the clipboard over the selection, or averages the two when mix is set. The sample keeps
// its length and its markers, because the clip is stretched or shrunk to fit.
void ColleSurSelection(Handle h, bool mix) {
  const RegionSon r = SelectionCmd(h);
  const int32_t k = r.fin - r.debut;
  if (k <= 0) return;
  Handle clip = LitClipCmd();
  if (clip == nullptr) return;
  // The clip at the sample's depth, then fitted to the selection's length.
  Handle ajuste = clip;
  if (EnteteCmd(clip)->bits != EnteteCmd(h)->bits) {
    // The clip's own rate is passed, so only the depth changes here; the fitting to k frames
    // settles the length whatever the rate. Each step releases the handle it replaces, so one
    // remains to dispose of at the end.
    ajuste = CvtBuffDugit(clip, static_cast<int16_t>(EnteteCmd(h)->bits), EnteteCmd(clip)->rate, 0);
    IxelDisposeHandle(clip);
    if (ajuste == nullptr) return;
  }
  if (NombreTramesSon(ajuste) != k) {
    Handle a = AjusteLongueurCmd(ajuste, k);
    IxelDisposeHandle(ajuste);
    if (a == nullptr) return;
    ajuste = a;
  }
  const int32_t m = std::min(k, NombreTramesSon(ajuste));
  const bool seize = EnteteCmd(h)->bits == 16;
  for (int32_t i = 0; i < m; ++i) {
    if (seize) {
      int16_t a, x;
      std::memcpy(&a, DonneesCmd(h) + 2 * static_cast<size_t>(r.debut + i), 2);
      std::memcpy(&x, DonneesCmd(ajuste) + 2 * static_cast<size_t>(i), 2);
      // The sum is an int, so it cannot overflow: 30000 and 20000 give 25000.
      const int16_t v = mix ? static_cast<int16_t>((a + x) / 2) : x;
      std::memcpy(DonneesCmd(h) + 2 * static_cast<size_t>(r.debut + i), &v, 2);
    } else {
      uint8_t& a = DonneesCmd(h)[r.debut + i];
      const uint8_t x = DonneesCmd(ajuste)[i];
      // 8-bit silence is 128, and averaging keeps it there: (128 + 128) >> 1 is 128.
      a = mix ? static_cast<uint8_t>((a + x) >> 1) : x;
    }
  }
  IxelDisposeHandle(ajuste);
}

// Replaces the current sample by a converted copy. The menu passes rate 0 when it changes the
// depth and bits 0 when it changes the rate. On a failed conversion the sample and its markers
// stay as they are.
bool ConvertitFormatEchantillon(DialogPtr dialog, uint32_t rate, int16_t bits) {
  EtatEditionSon& e = GetEtatEditionSon();
  Handle h = SonCourant();
  if (h == nullptr) return false;
  SauveAnnulationSon(h);
  const uint32_t avant = EnteteCmd(h)->rate;
  Handle converti = CvtBuffDugit(h, bits, rate, 0);
  if (converti == nullptr) return false;
  // The rate is read from the result, since the one asked for may be 0.
  const uint32_t apres = EnteteCmd(converti)->rate;
  if (apres != avant) {
    int32_t reste = 0;
    // A frame number means another moment once the rate differs, so selection, loop and attack are
    // all recomputed; a change of depth alone leaves them.
    for (int32_t* p : {&e.selectionDebut, &e.selectionFin, &e.debutBoucle, &e.finBoucle, &e.attaque})
      PositionSelonFrequence(*p, avant, apres, p, &reste);
  }
  SonsNumeriques& s = e.instrument->sons;
  // From here h refers to a released block and must not be used again.
  IxelDisposeHandle(s.travail[e.zoneCourante]);
  s.travail[e.zoneCourante] = converti;
  // The two derived samples came from the old sound, so they are released before
  // ActualiseEchantillonsTraites runs on the new one.
  s.derives[0][e.zoneCourante] = IxelDisposeHandle(s.derives[0][e.zoneCourante]);
  s.derives[1][e.zoneCourante] = IxelDisposeHandle(s.derives[1][e.zoneCourante]);
  e.instrument->sonPrepare = e.instrument->numero;
  ActualiseEchantillonsTraites(e.instrument, true);
  EnregistreMarqueursZone(dialog);
  return true;
}

bool ItemEditionActif(int16_t item) {
  Handle h = SonCourant();
  if (h == nullptr) return false;
  const RegionSon r = SelectionCmd(h);
  const bool selection = r.fin > r.debut;
  int32_t offset = 0;
  // With a null handle this only asks for the size. Finding 'DATA' enables the paste items, while
  // LitClipCmd still checks the header and may turn the clip down.
  const bool data = GetScrap(nullptr, FourCC("DATA"), &offset) > 0;
  switch (item) {
    case kEditionAnnule: return HasAnnulationSon();
    case kEditionCopie:
    case kEditionCoupe:
    case kEditionSilence:
    case kEditionRecadre:
    case kEditionZoomSelection: return selection;
    case kEditionColle: return data;
    case kEditionColleSurSelection:
    case kEditionMixe: return selection && data;
    // Equal ends mean that there is no loop.
    case kEditionSelectionneBoucle: return GetEtatEditionSon().debutBoucle != GetEtatEditionSon().finBoucle;
    case 15: case 18: case 19: case 20: case 24: case 25: case 26: case 29: case 31: return false;
    default: return true;
  }
}

// Runs one menu item; without an instrument or a sample it does nothing. r is the ordered, clamped
// selection from before the item runs, so it is out of date once a case has changed the frames.
void ExecuteMenuEdition(DialogPtr dialog, int16_t item) {
  EtatEditionSon& e = GetEtatEditionSon();
  Handle h = SonCourant();
  if (e.instrument == nullptr || h == nullptr) return;
  const RegionSon r = SelectionCmd(h);
  switch (item) {
    case kEditionAnnule: AnnuleDerniereActionSon(); break;
    case kEditionCopie: CopieCmd(h); break;
    case kEditionCoupe:
      SauveAnnulationSon(h);
      // The copy must come before the deletion, which removes the frames and collapses the
      // selection.
      CopieCmd(h);
      SupprimeSelectionEchantillon(h);
      EnregistreMarqueursZone(dialog);
      break;
    case kEditionColle:
      SauveAnnulationSon(h);
      SetCurseurNum(39);
      CollerInsertionCmd(h);
      SetCurseurNum(40);
      EnregistreMarqueursZone(dialog);
      break;
    case kEditionColleSurSelection:
    case kEditionMixe:
      ColleSurSelection(h, item == kEditionMixe);
      EnregistreMarqueursZone(dialog);
      break;
    case kEditionSilence:
      SauveAnnulationSon(h);
      // Silence is 0 for signed 16-bit frames and 128, the middle value, for unsigned 8-bit ones.
      std::memset(DonneesCmd(h) + static_cast<size_t>(r.debut) * OctetsCmd(h), OctetsCmd(h) == 2 ? 0 : 128,
                  static_cast<size_t>(r.fin - r.debut) * OctetsCmd(h));
      EnregistreMarqueursZone(dialog);
      break;
    case kEditionToutSelectionner:
      e.selectionDebut = 0;
      e.selectionFin = NombreTramesSon(h);
      break;
    case kEditionSelectionneBoucle:
      e.selectionDebut = e.debutBoucle;
      e.selectionFin = e.finBoucle;
      break;
    case kEditionBoucleSelection:
      // Uses the ordered ends, so a selection dragged backwards still makes a proper loop. An
      // empty one gives equal ends and so removes the loop. The header gets the same two values as
      // the editing state.
      e.debutBoucle = r.debut;
      e.finBoucle = r.fin;
      e.fractionPourMille = 0;
      EnteteCmd(h)->valeurs[0] = r.debut;
      EnteteCmd(h)->valeurs[1] = r.fin;
      EnregistreMarqueursZone(dialog);
      break;
    case kEditionRecadre:
      if (r.fin > r.debut) {
        SauveAnnulationSon(h);
        RecadreCmd(h);
        EnregistreMarqueursZone(dialog);
      }
      break;
    case kEditionZoomSelection:
      if (r.fin > r.debut) ZoomSurPlage(r.debut, r.fin);
      break;
    case kEditionZoomBoucle:
      if (e.finBoucle > e.debutBoucle) ZoomSurPlage(e.debutBoucle, e.finBoucle);
      break;
    case kEditionFantome: gFantome = !gFantome; break;
    case kEditionImporte: ImporteFichierSon(dialog); break;
    case kEditionExporte: ExporteFichierSon(); break;
    case kEditionChargeFichier: ChargeFichierSon(dialog); break;
    case kEditionSauveFichier: SauveFichierSon(dialog); break;
    case kEdition8Bits:
      // Asks only when the sample is not 8-bit yet, as the conversion drops the finer steps of a
      // 16-bit sound.
      if (EnteteCmd(h)->bits != 8 && ConfirmeMessageFenetreDevant(kMessageConversion))
        ConvertitFormatEchantillon(dialog, 0, 8);
      break;
    case kEdition16Bits: ConvertitFormatEchantillon(dialog, 0, 16); break;
    case kEdition11025:
    case kEdition22050: {
      const uint32_t hz = item == kEdition11025 ? 11025 : 22050;
      // These two items only lower the rate. A 44100 Hz sample is converted after the question,
      // while an 11025 Hz one is left alone when 22050 is chosen.
      if (static_cast<uint32_t>(HertzFrequenceEchantillon(EnteteCmd(h)->rate)) > hz && ConfirmeMessageFenetreDevant(kMessageConversion))
        ConvertitFormatEchantillon(dialog, CodeFrequenceEchantillon(static_cast<int32_t>(hz)), 0);
      break;
    }
    case kEdition44100: ConvertitFormatEchantillon(dialog, CodeFrequenceEchantillon(44100), 0); break;
    // Starts a new sound set: plain settings, an empty sound in each slot and a short silent one
    // in slot 0.
    case kEditionNouveauSon: {
      SonsNumeriques& s = e.instrument->sons;
      ZoneTemplate& z = s.modele.zones[0];
      z.AttackSpeed = 9999;
      z.DecaySpeed = 0;
      z.ReleaseSpeed = 9999;
      z.IsInfiniteLoop = 0;
      // The set's group, volume and value 29, no velocity filtering; vibrato and tremolo of
      // the instrument's own at 0, no effect processor.
      s.reglages[0] = 0;
      s.reglages[1] = 0;
      s.reglages[2] = 1000;
      s.IsVelocityFiltering = 0;
      InstrumentRecord& ins = *e.instrument;
      ins.IsCustomVibrato = 1;
      ins.VibratoDelay = ins.VibratoRaiseDuration = ins.VibratoPeriod = ins.VibratoDepth = 0;
      ins.IsCustomTremolo = 1;
      ins.TremoloDelay = ins.TremoloRaiseDuration = ins.TremoloPeriod = ins.TremoloDepth = 0;
      ins.IsCustomFXProcessor = 0;
      ins.FXProcessor = ParamFx{};
      SauveAnnulationSon(nullptr);
      for (int32_t i = 0; i < kZonesSonsMax; ++i) {
        // h was one of these handles, so it is not used after this loop.
        IxelDisposeHandle(s.travail[i]);
        s.travail[i] = NouveauSonVide(FourCC("Svid"));
      }
      Handle zero = s.travail[0];
      if (zero != nullptr) {
        IxelSetHandleSize(zero, kTailleEnteteEchantillon + 20);
        // Filled only if the block really grew; otherwise slot 0 keeps its empty sound. The 20
        // bytes make the 10 frames set below, two bytes each.
        if (IxelGetHandleSize(zero) == kTailleEnteteEchantillon + 20) {
          std::memset(DonneesCmd(zero), 0, 20);
          EnteteCmd(zero)->valeurs[2] = 10;
          EnteteCmd(zero)->octetB = 127;
        }
      }
      s.modele.NumberOfDigitalSounds = 1;
      // Zone and layer are set before AfficheZoneCourante, which shows the current zone.
      e.zoneCourante = 0;
      e.coucheCourante = 0;
      AfficheZoneCourante(dialog);
      e.debutBoucle = e.finBoucle = e.attaque = 0;
      EnregistreMarqueursZone(dialog);
      break;
    }
    default: break;
  }
}
