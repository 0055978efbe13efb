/*
 * Runs one edit at a time on an instrument's sample set, on working handles in travail, while the
 * stored bank stays in echantillons. DebuteEditionSon fills the working bank and records the
 * instrument in gEdition. ValideEditionSon carries the dialog's values over and sorts the bank,
 * and its ending pass rebuilds the stored bank and clears gEdition. Loop markers pass between the
 * sample header and gEdition through AfficheZoneCourante and EnregistreMarqueursZone. A top pitch
 * of 0 marks a free zone, so free slots can hold an empty sample instead of null. One undo copy
 * waits beside the edit in gAnnulation.
 */
#include "engine/dialogs/samples/EditionSon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/dialogs/samples/PageEchantillons.h"
#include "engine/dialogs/samples/VueOnde.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The undo copy and what goes with it.
struct AnnulationSonEd {
  // Owned by this record until AnnuleDerniereActionSon moves it into the working bank; null means
  // there is nothing to undo.
  Handle son = nullptr;
  int32_t selectionDebut = 0, selectionFin = 0;
  int32_t debutBoucle = 0, finBoucle = 0, attaque = 0;
  int16_t fractionPourMille = 0;
  uint8_t custom = 0;
};

EtatEditionSon gEdition;
AnnulationSonEd gAnnulation;

EnteteEchantillon* EnteteEd(Handle h) { return reinterpret_cast<EnteteEchantillon*>(*h); }
// A handle too small for a header is treated like a null one, so HautEd and TramesEd give 0 for
// both and their callers need no test first.
bool AvecEnteteEd(Handle h) { return h != nullptr && IxelGetHandleSize(h) >= kTailleEnteteEchantillon; }
int8_t HautEd(Handle h) { return AvecEnteteEd(h) ? EnteteEd(h)->octetB : 0; }
int32_t TramesEd(Handle h) { return AvecEnteteEd(h) ? EnteteEd(h)->valeurs[2] : 0; }

// Both derived handles of a zone go together, whenever its working sample is replaced or freed.
void LibereDerivesEd(SonsNumeriques& s, int32_t zone) {
  s.derives[0][zone] = IxelDisposeHandle(s.derives[0][zone]);
  s.derives[1][zone] = IxelDisposeHandle(s.derives[1][zone]);
}

void LibereTravailEd(SonsNumeriques& s) {
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    s.travail[i] = IxelDisposeHandle(s.travail[i]);
    LibereDerivesEd(s, i);
  }
}

// The working bank hangs off the instrument record, so it is freed before gEdition forgets the
// pointer. The instrument must still exist when this runs.
void ResetEditionEd() {
  if (gEdition.instrument != nullptr) LibereTravailEd(gEdition.instrument->sons);
  gEdition = EtatEditionSon{};
  gAnnulation.son = IxelDisposeHandle(gAnnulation.son);
  gAnnulation = AnnulationSonEd{};
}
[[maybe_unused]] const bool kEditionReset = RegisterStateReset(StateLayer::kEngine, ResetEditionEd);

}  // namespace

EtatEditionSon& GetEtatEditionSon() { return gEdition; }
void ResetEditionSon() { ResetEditionEd(); }

// 8192 / 125 is 65536 / 1000 reduced, so 500 gives 32768. 1000 would give 65536, one more than 16
// bits hold, so it is capped at 65470, the value of 999. Negative input gives 0.
int32_t FractionDepuisPourMille(int16_t permille) {
  if (permille >= 1000) return 65470;
  return std::max<int32_t>(0, permille) * 8192 / 125;
}

// Keeps the upper 8 of the 16 fraction bits: 500 gives 32768, stored as 128.
uint8_t OctetFraction(int16_t permille) {
  if (permille >= 1000) return 255;
  return static_cast<uint8_t>(FractionDepuisPourMille(permille) >> 8);
}

// Undoes OctetFraction except for the bits it dropped, rounding to the nearest: 128 gives 500, and
// since 501 is stored as 128 too, it is shown again as 500.
int16_t PourMilleDepuisOctet(uint8_t byte) {
  return static_cast<int16_t>(std::lround(byte * 256 * 1000.0 / 65536.0));
}

Handle NouveauSonVide(OSType tag) {
  Handle h = IxelNewHandleClear(kTailleEnteteEchantillon, tag);
  if (h == nullptr) return nullptr;
  // The zeroed frame count and top pitch matter: ChoisitCoucheNumero takes such a slot as free,
  // and the cleaning loops at the start and end of an edit drop it.
  EnteteEchantillon e{};
  e.bits = 16;
  e.rate = GetFrequenceSortieNumerique();
  e.octetA = 60;
  std::memcpy(*h, &e, sizeof e);
  return h;
}

int16_t TrieZonesTravail(SonsNumeriques* s, int16_t tracked, bool* removed) {
  if (removed != nullptr) *removed = false;
  if (s == nullptr) return tracked;
  // The stored-bank sort runs on the working bank in its place.
  Handle stockes[kZonesSonsMax];
  // TrieZones works on echantillons, so the stored handles are parked here while the working ones
  // take their place. Only handles move, not sample data. Nothing may return between this line and
  // the copy back, or the stored bank would be lost.
  std::copy(std::begin(s->echantillons), std::end(s->echantillons), stockes);
  std::copy(std::begin(s->travail), std::end(s->travail), s->echantillons);
  tracked = TrieZones(s, tracked, removed);
  std::copy(std::begin(s->echantillons), std::end(s->echantillons), s->travail);
  std::copy(stockes, stockes + kZonesSonsMax, s->echantillons);
  // A slot left null gets an empty sample again, so that SonCourant finds a header there when the
  // zone is chosen.
  for (Handle& w : s->travail)
    if (w == nullptr) w = NouveauSonVide(FourCC("Svid"));
  return tracked;
}

int16_t NombreCouchesSon(const SonsNumeriques& s) { return CompteCouchesSon(s); }

// Null covers no edit, a zone number out of range and a handle without a full header, so one test
// is enough before EnteteEd is used on the result.
Handle SonCourant() {
  if (gEdition.instrument == nullptr || gEdition.zoneCourante < 0 || gEdition.zoneCourante >= kZonesSonsMax)
    return nullptr;
  Handle h = gEdition.instrument->sons.travail[gEdition.zoneCourante];
  return AvecEnteteEd(h) ? h : nullptr;
}

void EnregistreMarqueursZone(DialogPtr) {
  if (gEdition.instrument == nullptr) return;
  SonsNumeriques& s = gEdition.instrument->sons;
  // Set before the sample is looked up, so the set becomes custom even when the current zone has
  // none.
  s.IsCustomDigitalSounds = 1;
  Handle h = SonCourant();
  if (h == nullptr) return;
  EnteteEd(h)->valeurs[0] = gEdition.debutBoucle;
  // Loop end and fraction share one 32-bit word, the fraction byte above the 24 bits of the end:
  // 4096 with 500 per mille is stored as 0x80001000. The mask keeps a larger or negative end from
  // spilling into the fraction, and the shift is unsigned because the byte can reach the sign bit.
  EnteteEd(h)->valeurs[1] = static_cast<int32_t>(static_cast<uint32_t>(OctetFraction(gEdition.fractionPourMille)) << 24 |
                                               (static_cast<uint32_t>(gEdition.finBoucle) & 0x00FFFFFFu));
  s.modele.zones[gEdition.zoneCourante].AttackSize = gEdition.attaque;
}

void AfficheZoneCourante(DialogPtr dialog) {
  Handle h = SonCourant();
  // Cleared before the test, so that a zone without a sample does not inherit the last zone's
  // selection.
  gEdition.selectionDebut = gEdition.selectionFin = 0;
  if (!AvecEnteteEd(h)) return;
  // The scroll step and maximum for the sample, then the markers and the zoom that fits it whole.
  const int32_t trames = std::max(0, TramesEd(h));
  InitDefilementOnde(trames);
  gEdition.debutBoucle = EnteteEd(h)->valeurs[0];
  gEdition.finBoucle = static_cast<int32_t>(static_cast<uint32_t>(EnteteEd(h)->valeurs[1]) & 0x00FFFFFFu);
  gEdition.attaque = gEdition.instrument->sons.modele.zones[gEdition.zoneCourante].AttackSize;
  // The top byte of the same word: 0x80001000 gives byte 128 and so 500 per mille, while its low
  // 24 bits gave the loop end 4096.
  gEdition.fractionPourMille = PourMilleDepuisOctet(static_cast<uint8_t>(static_cast<uint32_t>(EnteteEd(h)->valeurs[1]) >> 24));
  ZoomSurPlage(0, trames);
  // Without a dialog the state above is loaded all the same, and the display alone is skipped.
  if (dialog == nullptr) return;
  AfficheToucheZone(dialog, h);
  EcritChampsZone(dialog);
  DefinitSelection(0, 0);
  for (int16_t item : {int16_t{kItemVueOnde}, int16_t{kItemPositionsOnde}, int16_t{kItemFormatOnde}}) InvalItem(dialog, item);
}

int16_t DebuteEditionSon(DialogPtr dialog, InstrumentRecord* ins) {
  if (ins == nullptr) return 0;
  SonsNumeriques& s = ins->sons;
  if (!s.IsCustomDigitalSounds && !ChargeEchantillonsInstrument(ins)) return 0;
  // Checks both places an edit leaves its mark: a working bank on this instrument, and gEdition,
  // which can describe a single edit and may belong to another instrument.
  if (s.travail[0] != nullptr || gEdition.instrument != nullptr) {
    IxelCollapse("Deja en cours d'edition");
    return 0;
  }
  // Undoes a half-made start. The placeholders added to the stored bank are known by their zero
  // frames or top pitch and are freed along with the working copies made so far.
  auto echec = [&s]() -> int16_t {
    for (int32_t i = 0; i < kZonesSonsMax; ++i) {
      if (s.echantillons[i] != nullptr && (TramesEd(s.echantillons[i]) == 0 || HautEd(s.echantillons[i]) <= 0))
        s.echantillons[i] = IxelDisposeHandle(s.echantillons[i]);
      s.travail[i] = IxelDisposeHandle(s.travail[i]);
    }
    return 0;
  };
  // Empty stored slots get a placeholder, so that the conversion below has a source for every
  // zone.
  for (Handle& stocke : s.echantillons)
    if (stocke == nullptr && (stocke = NouveauSonVide(FourCC("Samp"))) == nullptr) return echec();
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    s.travail[i] = CvtBuffDugit(s.echantillons[i], 0, 0, 0);
    if (s.travail[i] == nullptr) return echec();
    LibereDerivesEd(s, i);
  }
  // Must come before the calls below: SonCourant and EnregistreMarqueursZone give up while no
  // instrument is recorded.
  gEdition.instrument = ins;
  ActualiseEchantillonsTraites(ins, true);
  if (ins->nbUtilisations == 0) {
    gEdition.zoneCourante = 0;
    gEdition.coucheCourante = 0;
  }
  AfficheZoneCourante(dialog);
  AfficheToucheZone(dialog, SonCourant());
  EcritChampsZone(dialog);
  ArreteEcouteZone();
  // Stores the markers just loaded and also marks the set custom, the flag that makes the ending
  // pass write the working samples back.
  EnregistreMarqueursZone(dialog);
  ActiveItemsCouches(dialog);
  return 1;
}

int16_t EditeSon(DialogPtr dialog, InstrumentRecord* ins) {
  if (DebuteEditionSon(dialog, ins) != 0) return 1;
  IxelCollapse("Can't edit this sound.");
  return 0;
}

// Works in two stages, the current zone first and then, with ending, the whole set. A 0 from the
// first stage, such as a refused field, leaves the edit open with its working bank.
int16_t ValideEditionSon(DialogPtr dialog, InstrumentRecord* ins, bool ending) {
  if (ins == nullptr) return 0;
  SonsNumeriques& s = ins->sons;
  const bool edite = gEdition.instrument == ins;
  int16_t haut = 0;
  if (dialog != nullptr && edite) {
    gEdition.fractionPourMille = GetValTexteItem(dialog, kItemFractionBoucle);
    if (!LitToucheHaute(dialog, &haut)) return 0;
  }
  bool removed = false;
  if (edite && SonCourant() != nullptr) {
    const uint8_t octet = static_cast<uint8_t>(static_cast<uint32_t>(EnteteEd(SonCourant())->valeurs[1]) >> 24);
    // The fraction is compared as its stored byte, since the per mille shown is rounded: 500 and
    // 501 both give 128 and count as no change.
    if (dialog != nullptr && (haut != HautEd(SonCourant()) || octet != OctetFraction(gEdition.fractionPourMille))) {
      EnteteEd(SonCourant())->octetB = static_cast<int8_t>(haut);
      EnregistreMarqueursZone(dialog);
    }
    gEdition.zoneCourante = TrieZonesTravail(&s, gEdition.zoneCourante, &removed);
    if (gEdition.zoneCourante < 0) return 0;
    // The sort may have moved the zone, so its layer is read at the new index. When the zone was
    // removed, the index means another one, whose values are loaded; LitChampsZone is then skipped
    // below, as the dialog no longer shows what was typed for the old zone.
    if (!removed) gEdition.coucheCourante = s.modele.zones[gEdition.zoneCourante].Layer;
    else AfficheZoneCourante(dialog);
    ActiveItemsCouches(dialog);
  } else {
    gEdition.zoneCourante = 0;
  }
  if (dialog != nullptr && edite && !removed && !LitChampsZone(dialog)) return 0;
  if (!ending) return 1;
  if (gEdition.instrument != ins || s.travail[0] == nullptr) {
    IxelCollapse("Pas en cours d'edition");
    return 0;
  }
  ArreteEcouteZone();
  int32_t derniere = -1;
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    // Empty placeholders and zones without a top pitch are dropped here, so they never reach the
    // stored bank.
    if (s.travail[i] != nullptr && (TramesEd(s.travail[i]) == 0 || HautEd(s.travail[i]) < 1)) {
      s.travail[i] = IxelDisposeHandle(s.travail[i]);
      LibereDerivesEd(s, i);
    }
    if (s.travail[i] != nullptr) derniere = i;
  }
  // The last zone left is stretched to 127, the highest MIDI key, so that its range runs to the
  // end of the keyboard.
  if (derniere >= 0) EnteteEd(s.travail[derniere])->octetB = 127;
  for (Handle& stocke : s.echantillons) stocke = IxelDisposeHandle(stocke);
  if (s.IsCustomDigitalSounds) {
    int16_t stockes = 0;
    for (int32_t i = 0; i < kZonesSonsMax; ++i) {
      if (s.travail[i] == nullptr) continue;
      Handle h = CvtBuffDugit(s.travail[i], 0, 0, kDugitMsbFirst);
      if (h == nullptr) break;
      // Closes the gaps left by dropped zones. With working slots 0 and 2 left, slot 2 becomes
      // stored sample 1 and its template moves to zone 1. As stockes is never above i, no template
      // is overwritten before it is read.
      s.modele.zones[stockes] = s.modele.zones[i];
      s.modele.zones[stockes].sampleId = stockes;
      s.echantillons[stockes++] = h;
    }
    for (int32_t i = stockes; i < kZonesSonsMax; ++i) s.modele.zones[i] = ZoneTemplateVide();
    s.modele.NumberOfDigitalSounds = stockes;
  }
  // The set's own samples go with the instrument (a score saves them); a bank sound's do not.
  s.present = s.IsCustomDigitalSounds ? 1 : 0;
  LibereTravailEd(s);
  ins->sonPrepare = 0;  // the synthesizer prepares the set again before it plays
  gEdition = EtatEditionSon{};
  return 1;
}

bool RecopieSonsStockes(InstrumentRecord* ins) {
  if (ins == nullptr || gEdition.instrument != ins) return false;
  SonsNumeriques& s = ins->sons;
  if (!s.IsCustomDigitalSounds) return true;
  // The count also bounds the loop over the fixed arrays, hence the clamp.
  const int32_t n = std::clamp<int32_t>(s.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  Handle copies[kZonesSonsMax] = {};
  for (int32_t i = 0; i < n; ++i) {
    // Every copy is made before a stored sample is freed, so a failed conversion only has to drop
    // the copies. Slots from n on stay null and empty the stored slot below.
    copies[i] = s.travail[i] != nullptr ? CvtBuffDugit(s.travail[i], 0, 0, kDugitMsbFirst) : nullptr;
    if (s.travail[i] != nullptr && copies[i] == nullptr) {
      for (Handle& c : copies) c = IxelDisposeHandle(c);
      return false;
    }
  }
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    IxelDisposeHandle(s.echantillons[i]);
    s.echantillons[i] = copies[i];
  }
  s.present = 1;
  return true;
}

void AbandonneEditionSon(InstrumentRecord* ins) {
  if (ins == nullptr || gEdition.instrument != ins) return;
  ArreteEcouteZone();
  LibereTravailEd(ins->sons);
  LibereAnnulationSon();
  // Without its samples the set is no longer the instrument's own: the next edit or play takes
  // the sound base's sound again.
  ins->sons.IsCustomDigitalSounds = 0;
  ins->sons.present = 0;
  ins->sonPrepare = 0;
  gEdition = EtatEditionSon{};
}

int16_t TermineEditionSon(DialogPtr dialog, InstrumentRecord* ins) { return ValideEditionSon(dialog, ins, true); }

void QuitteEditeurSon(DialogPtr) { LibereAnnulationSon(); }

bool ChoisitCoucheNumero(DialogPtr dialog, int16_t layer) {
  // Validation comes first because it can sort the bank; zone numbers found before it could point
  // elsewhere afterwards.
  if (gEdition.instrument == nullptr || ValideEditionSon(dialog, gEdition.instrument, false) == 0) return false;
  SonsNumeriques& s = gEdition.instrument->sons;
  // A number equal to the layer count opens a new layer: with layers 0 and 1 in use, 2 is accepted
  // and 3 refused.
  if (layer < 0 || layer > 3 || layer > NombreCouchesSon(s)) return false;
  int32_t zone = -1;
  for (int32_t i = 0; i < kZonesSonsMax && zone < 0; ++i)
    if (HautEd(s.travail[i]) > 0 && s.modele.zones[i].Layer == layer) zone = i;
  if (zone < 0) {
    for (int32_t i = 0; i < kZonesSonsMax && zone < 0; ++i)
      if (s.travail[i] == nullptr || HautEd(s.travail[i]) <= 0) zone = i;
    if (zone < 0) {
      IxelCollapse("Plus de samples disponibles");
      return false;
    }
    s.modele.zones[zone].Layer = static_cast<uint8_t>(layer);
  }
  gEdition.coucheCourante = layer;
  gEdition.zoneCourante = static_cast<int16_t>(zone);
  AfficheZoneCourante(dialog);
  return true;
}

void SauveAnnulationSon(Handle sample) {
  // The previous copy goes first, which limits the undo to one step; a null sample just clears it.
  gAnnulation.son = IxelDisposeHandle(gAnnulation.son);
  if (sample == nullptr) return;
  gAnnulation.son = IxelHandToHand(sample, FourCC("psm1"));
  gAnnulation.selectionDebut = gEdition.selectionDebut;
  gAnnulation.selectionFin = gEdition.selectionFin;
  gAnnulation.debutBoucle = gEdition.debutBoucle;
  gAnnulation.finBoucle = gEdition.finBoucle;
  gAnnulation.attaque = gEdition.attaque;
  gAnnulation.fractionPourMille = gEdition.fractionPourMille;
  gAnnulation.custom = gEdition.instrument != nullptr ? gEdition.instrument->sons.IsCustomDigitalSounds : 0;
}

int16_t AnnuleDerniereActionSon() {
  if (gAnnulation.son == nullptr || gEdition.instrument == nullptr) return 0;
  SonsNumeriques& s = gEdition.instrument->sons;
  const int16_t z = gEdition.zoneCourante;
  IxelDisposeHandle(s.travail[z]);
  // The handle changes owner here. The undo record is set to null below so that the sample is not
  // freed twice, and a second undo returns 0.
  s.travail[z] = gAnnulation.son;
  // These were made from the sample just replaced; ActualiseEchantillonsTraites is called once the
  // markers are back.
  LibereDerivesEd(s, z);
  gAnnulation.son = nullptr;
  gEdition.selectionDebut = gAnnulation.selectionDebut;
  gEdition.selectionFin = gAnnulation.selectionFin;
  gEdition.debutBoucle = gAnnulation.debutBoucle;
  gEdition.finBoucle = gAnnulation.finBoucle;
  gEdition.attaque = gAnnulation.attaque;
  gEdition.fractionPourMille = gAnnulation.fractionPourMille;
  s.IsCustomDigitalSounds = gAnnulation.custom;
  DefinitSelection(gEdition.selectionDebut, gEdition.selectionFin);
  ActualiseEchantillonsTraites(gEdition.instrument, true);
  return 1;
}

void LibereAnnulationSon() { gAnnulation.son = IxelDisposeHandle(gAnnulation.son); }
bool HasAnnulationSon() { return gAnnulation.son != nullptr; }

void GardeEchantillonCentral(DialogPtr dialog, InstrumentRecord* ins) {
  if (ins == nullptr || gEdition.instrument != ins) return;
  SonsNumeriques& s = ins->sons;
  int32_t n = 0;
  for (int32_t i = 0; i < kZonesSonsMax; ++i)
    if (s.modele.zones[i].Layer == 0 && s.travail[i] != nullptr && HautEd(s.travail[i]) != 0) ++n;
  if (n <= 1) return;
  // Takes the lower middle: 5 zones give index 2, 4 give index 1. The index counts from slot 0, so
  // layer 0's zones must stand first in the bank.
  const int32_t m = (n - 1) / 2;
  Handle garde = s.travail[m];
  const ZoneTemplate zone = s.modele.zones[m];
  // Taken out of the bank so that LibereTravailEd does not free the sample being kept; its
  // template was copied for the same reason, before the zones are rewritten.
  s.travail[m] = nullptr;
  LibereTravailEd(s);
  s.travail[0] = garde;
  s.modele.zones[0] = zone;
  s.modele.zones[0].Layer = 0;
  s.modele.zones[0].sampleId = 0;
  for (int32_t i = 1; i < kZonesSonsMax; ++i) {
    s.travail[i] = NouveauSonVide(FourCC("Svid"));
    s.modele.zones[i] = ZoneTemplateVide();
  }
  // As the only zone left, it has to reach the top key.
  EnteteEd(garde)->octetB = 127;
  s.modele.NumberOfDigitalSounds = 1;
  gEdition.coucheCourante = 0;
  gEdition.zoneCourante = 0;
  s.IsCustomDigitalSounds = 1;
  ins->sonPrepare = ins->numero;
  ActualiseEchantillonsTraites(ins, true);
  AfficheZoneCourante(dialog);
}
