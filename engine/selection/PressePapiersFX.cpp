// The effect objects of the selection on the clipboard ('FXPR'): times from the selection's
// start, staves as offsets counted in shown staves, read back one object at a time.
#include <algorithm>
#include <cstdint>

#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/PorteeQueries.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr OSType kTypeFX = FourCC("FXPR");
constexpr int32_t kSignatureFX = static_cast<int32_t>(FourCC("SFXS"));
constexpr int32_t kEnteteFX = 10;  // count, signature, version
// The least an object takes: its staff offset, the two icon blocks, its area and its
// shown and selected bytes.
constexpr int32_t kEntreeMinFX = 2 + 2 * kTailleIconeFX + 16 + 1 + 1;

// The one reading in progress. It owns the clipboard's handle and remembers the version, the place
// reached and the number of objects read.
presse_papiers_flux::LecteurEntrees gLecteurFX;

int32_t Borne32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Leaves an empty reader, and serves both as the normal end of a reading and as the state reset.
void FermeLecteurFX() {
  gLecteurFX.data = IxelDisposeHandle(gLecteurFX.data);
  gLecteurFX = presse_papiers_flux::LecteurEntrees{};
}
[[maybe_unused]] const bool kLecteurFXReset = RegisterStateReset(StateLayer::kEngine, FermeLecteurFX);

}  // namespace

// True in all cases, also when there was nothing to copy.
bool CopieFXPressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return true;
  int16_t origine = 0;
  int32_t debut = 0;
  GetDebutSelectionObjets(score, &origine, &debut);
  presse_papiers_flux::CopieVersPressePapiers(
      kTypeFX,
      [] {
        WriteLong(kSignatureFX);
        WriteShort(static_cast<int16_t>(GetWriteVersion()));
      },
      [&] {
        int32_t n = 0;
        for (int16_t k = 0; k < (*score)->staffCount; ++k) {
          PorteeHandle staff = (*score)->staves[k];
          for (int16_t i = 0; i < NbFX(staff); ++i) {
            const ObjetFX* fx = GetFX(staff, i);
            if (!FXDansSelection(score, k, fx)) continue;
            ObjetFX copie = *fx;
            // The area's edges are already times, so no conversion is needed. The difference is
            // widened to 64 bits and held to the 32-bit range.
            copie.AreaLeft = Borne32(int64_t{copie.AreaLeft} - debut);
            copie.AreaRight = Borne32(int64_t{copie.AreaRight} - debut);
            // A staff above the selection's first one gets offset 0, as a negative offset would
            // find no staff when pasted.
            WriteShort(k >= origine ? NbPorteesAffichees(score, origine, k) : 0);
            WriteObjetFX(&copie);
            WriteCar(copie.IsSelected);
            ++n;
          }
        }
        // The number of records written, which CopieVersPressePapiers needs for the count at the
        // head of the data.
        return n;
      });
  return true;
}

// Drops any earlier reading first. The result is the number of objects to read, and 0 when the
// data is refused.
int32_t DebutLectureFXPressePapiers() {
  FermeLecteurFX();
  if (presse_papiers_flux::OuvreLecteurEntrees(&gLecteurFX, kTypeFX, kEnteteFX + kEntreeMinFX, kEnteteFX, kEntreeMinFX,
                                               kSignatureFX, true) == 0)
    FermeLecteurFX();
  return gLecteurFX.count;
}

// The flag has no effect: LitFXPressePapiers restores the stream before it returns, so no stream
// is open between two calls.
void FinLectureFXPressePapiers(bool) { FermeLecteurFX(); }

// Gives the next object and moves on, or returns false and closes the reader. The caller's record
// and offset are written only on success.
bool LitFXPressePapiers(int16_t* staffOffset, ObjetFX* record) {
  if (gLecteurFX.data == nullptr || record == nullptr) return false;
  if (gLecteurFX.lus >= gLecteurFX.count || gLecteurFX.position >= gLecteurFX.taille) {
    FermeLecteurFX();
    return false;
  }
  const int32_t versionAvant = GetReadVersion();
  SetReadVersion(gLecteurFX.version);
  OuvreFluxTampon(*gLecteurFX.data + gLecteurFX.position, gLecteurFX.taille - gLecteurFX.position);
  const int16_t portee = ReadShort();
  ObjetFX* r = reinterpret_cast<ObjetFX*>(IxelNewPtrClear(sizeof(ObjetFX), FourCC("T176")));
  // The tests run in order and stop at the first failure, so nothing is read without memory for
  // it. The last one asks for the selected byte that follows the object.
  bool complet = r != nullptr && ReadObjetFX(r) && !ErreurFlux() && OctetsRestantsFlux() >= 1;
  const int c = complet ? ReadCar() : 0;
  // Has to be read while this stream is still open. It is the length of the entry just taken and
  // is added to position below.
  const int32_t lu = GetPos();
  RestaureFlux();
  SetReadVersion(versionAvant);
  // A record cut short, or one whose area is not a span, ends the reading.
  complet = complet && r->AreaLeft <= r->AreaRight;
  if (!complet) {
    IxelDisposePtr(reinterpret_cast<Ptr>(r));
    FermeLecteurFX();
    return false;
  }
  r->IsSelected = c != 0 ? 1 : 0;
  // A working mark of the copied object is not carried over.
  r->pris = 0;
  *record = *r;
  IxelDisposePtr(reinterpret_cast<Ptr>(r));
  if (staffOffset != nullptr) *staffOffset = portee;
  gLecteurFX.position += lu;
  ++gLecteurFX.lus;
  return true;
}

// Uses the shared reader, so a reading in progress is ended by the count.
int32_t NbFXPressePapiers() {
  const int32_t n = DebutLectureFXPressePapiers();
  FermeLecteurFX();
  return n;
}

bool ColleFXPressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return true;
  if (DebutLectureFXPressePapiers() <= 0) return true;
  int16_t portee = 0;
  int32_t temps = 0;
  GetPositionDepart(score, &portee, &temps);
  int16_t decalage = 0;
  // One record serves for the whole loop. If it cannot be had the loop is not entered, and the
  // cleanup below still runs.
  ObjetFX* r = reinterpret_cast<ObjetFX*>(IxelNewPtrClear(sizeof(ObjetFX), FourCC("T176")));
  bool colle = false;
  while (r != nullptr && LitFXPressePapiers(&decalage, r)) {
    // An object whose offset is negative or leads past the shown staves is skipped, and the
    // reading goes on with the next.
    const int16_t k = decalage >= 0 ? GetIndexNiemePorteeAffichee(score, portee, decalage) : -1;
    if (k < 0 || k >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[k];
    r->AreaLeft = Borne32(std::max<int64_t>(int64_t{r->AreaLeft} + temps, 0));
    // Relies on AreaLeft having been shifted just above. An area of -40 to 10 pasted at 30 becomes
    // 0 to 40, and one of -90 to -50 becomes 0 to 0, so left never passes right.
    r->AreaRight = Borne32(std::max<int64_t>(int64_t{r->AreaRight} + temps, r->AreaLeft));
    const int16_t n = AjouteFX(staff);
    // Leaves the loop and not the function, so the record and the reader are still released and
    // the objects already added are redrawn.
    if (n < 0) break;
    *GetFX(staff, n) = *r;
    colle = true;
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(r));
  FermeLecteurFX();
  if (colle && (*score)->document != nullptr) InvalideZonePartition((*score)->document, 15);
  return true;
}
