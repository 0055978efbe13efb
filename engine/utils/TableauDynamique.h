// Growable arrays of fixed-size records kept in a small descriptor, and their copy.
#pragma once

#include <cstdint>

struct Darray {
  void* storage;        // pointer block of capacity x elementSize bytes; null while none
  int32_t count;        // elements in use
  int32_t capacity;     // elements the storage has room for
  uint16_t elementSize;
  uint16_t growth;      // elements added past an index asked beyond the capacity (0 counts as 1)
};

// The destination gets the source's fields and storage of its own ('DAcp') holding the
// source's elements; a null source gives all zeros. When the storage cannot be had the
// destination claims no elements (count 0, capacity 0, null storage). The destination's
// former storage is not released.
void DarrayCopy(const Darray* source, Darray* destination);
