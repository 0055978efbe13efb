/*
 * Keeps a track's markers as an ascending array in a handle on the staff, beside a 16-bit count.
 * Adding refuses a position already present and sorts the list again, and removals close the gap
 * in place, so the searches can take the first or last match in a single walk. Readers go through
 * the clamped count, which stays within the handle's size even when the stored count is larger.
 */
#include "engine/audio/Marqueurs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/Flux.h"
#include "engine/hooks/EngineHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kSourceMarqueurs = "OstMarqueursPisteNumerique";

int32_t* PositionsMarqueurs(PorteeHandle staff) {
  return (*staff)->markers != nullptr ? HandleData<int32_t>((*staff)->markers) : nullptr;
}

void SetNombreMarqueurs(PorteeHandle staff, int32_t n) {
  (*staff)->markerCount = static_cast<int16_t>(n);
  if ((*staff)->markers != nullptr) IxelSetHandleSize((*staff)->markers, n * static_cast<int32_t>(sizeof(int32_t)));
}

// Compares instead of subtracting, as the difference of two far-apart positions can overflow 32
// bits.
int ComparePositionsMarqueurs(const void* a, const void* b) {
  const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

int32_t NombreMarqueurs(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->markers == nullptr || (*staff)->markerCount <= 0) return 0;
  const int32_t place = IxelGetHandleSize((*staff)->markers) / static_cast<int32_t>(sizeof(int32_t));
  return std::min<int32_t>((*staff)->markerCount, place);
}

int32_t GetMarqueur(PorteeHandle staff, int32_t index) {
  return index >= 0 && index < NombreMarqueurs(staff) ? PositionsMarqueurs(staff)[index] : 0;
}

int32_t AjouteMarqueur(PorteeHandle staff, int32_t position) {
  if (staff == nullptr) return -1;
  const int32_t n = NombreMarqueurs(staff);
  for (int32_t i = 0; i < n; ++i)
    if (PositionsMarqueurs(staff)[i] == position) return -1;
  // The count is stored in 16 signed bits, so 32767 is the largest it can hold.
  if (n >= 32767) return -1;
  if ((*staff)->markers == nullptr) {
    (*staff)->markers = IxelNewHandle(0, FourCC("Mrk1"));
    if ((*staff)->markers == nullptr) return -1;
  }
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(int32_t));
  IxelSetHandleSize((*staff)->markers, taille);
  // The resize is judged by the size the handle really has; when it did not grow, count and size
  // go back to n.
  if (IxelGetHandleSize((*staff)->markers) < taille) {
    SetNombreMarqueurs(staff, n);
    return -1;
  }
  int32_t* m = PositionsMarqueurs(staff);
  m[n] = position;
  std::qsort(m, static_cast<size_t>(n + 1), sizeof(int32_t), ComparePositionsMarqueurs);
  (*staff)->markerCount = static_cast<int16_t>(n + 1);
  for (int32_t i = n; i >= 0; --i)
    if (m[i] == position) return i;
  return -1;
}

bool SupprimeMarqueur(PorteeHandle staff, int32_t index) {
  if (staff == nullptr) return false;
  const int32_t n = NombreMarqueurs(staff);
  if (index < 0 || index >= n) {
    EngineBigBadError(kSourceMarqueurs, 1);
    return false;
  }
  int32_t* m = PositionsMarqueurs(staff);
  // With 5 markers and index 1, the 3 values after it move down one place.
  std::memmove(m + index, m + index + 1, static_cast<size_t>(n - index - 1) * sizeof(int32_t));
  SetNombreMarqueurs(staff, n - 1);
  return true;
}

void EffaceMarqueurs(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->markerCount = 0;
  (*staff)->markers = IxelDisposeHandle((*staff)->markers);
}

int16_t SupprimeMarqueursZone(PorteeHandle staff, int32_t start, int32_t length) {
  const int32_t n = NombreMarqueurs(staff);
  if (n == 0) return 1;
  // The end is computed in 64 bits so that a zone reaching past the 32-bit range still compares
  // correctly.
  const int64_t fin = static_cast<int64_t>(start) + length;
  int32_t* m = PositionsMarqueurs(staff);
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i)
    if (!(m[i] >= start && m[i] < fin)) m[k++] = m[i];
  SetNombreMarqueurs(staff, k);
  return 1;
}

// InserePiste calls this after making room: with 100 samples put in at 200, a marker at 500 stays
// at 500.
void DecaleMarqueurs(PorteeHandle, int32_t, int32_t) {}

int32_t MarqueurSuivant(PorteeHandle staff, int32_t position) {
  const int32_t n = NombreMarqueurs(staff);
  for (int32_t i = 0; i < n; ++i)
    if (PositionsMarqueurs(staff)[i] >= position) return PositionsMarqueurs(staff)[i];
  return staff != nullptr ? LongueurFluxPiste(staff) : 0;
}

// The last assignment wins, so the result is the nearest earlier marker only while the list is
// sorted; one exactly at the position does not count.
int32_t MarqueurPrecedent(PorteeHandle staff, int32_t position) {
  const int32_t n = NombreMarqueurs(staff);
  int32_t r = 0;
  for (int32_t i = 0; i < n; ++i)
    if (PositionsMarqueurs(staff)[i] < position) r = PositionsMarqueurs(staff)[i];
  return r;
}
