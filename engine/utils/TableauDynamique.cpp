/*
 * Copies an array descriptor and gives the copy a block sized by capacity, not count, so it keeps
 * the source's room to grow.
 */
#include "engine/utils/TableauDynamique.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

void DarrayCopy(const Darray* source, Darray* destination) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    *destination = Darray{};
    return;
  }
  *destination = *source;
  // Cleared first, so a failed allocation cannot leave two descriptors sharing one block.
  destination->storage = nullptr;
  // Computed in 64 bits: 70000 elements of 40000 bytes exceed INT32_MAX and take the failure path.
  const int64_t taille = static_cast<int64_t>(source->capacity) * source->elementSize;
  Ptr bloc = taille > 0 && taille <= INT32_MAX ? IxelNewPtr(static_cast<int32_t>(taille), FourCC("DAcp")) : nullptr;
  if (bloc == nullptr) {
    // No element is claimed over missing storage.
    destination->count = 0;
    destination->capacity = 0;
    return;
  }
  destination->storage = bloc;
  int32_t n = source->count < 0 ? 0 : source->count;
  if (n > source->capacity) n = source->capacity;
  if (n > 0 && source->storage != nullptr)
    std::memcpy(bloc, source->storage, static_cast<size_t>(n) * source->elementSize);
  else if (source->storage == nullptr)
    destination->count = 0;
}
