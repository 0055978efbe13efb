#include "toolkit/drawing/IxelPolygonEdges.h"

int16_t FindPreviousEdge(const int16_t* edges, int16_t count, int16_t start) {
  if (!edges || count <= 0 || start < 0 || start >= count) return -1;
  int16_t startX2 = edges[4 * start + 2];
  int16_t wantX = edges[4 * start];
  int16_t wantY = edges[4 * start + 1];
  int16_t i = start;
  for (;;) {
    i = static_cast<int16_t>(i == 0 ? count - 1 : i - 1);
    if (i == start) return -1;
    const int16_t* e = edges + 4 * i;
    if (e[2] != wantX || e[3] != wantY) continue;
    if (e[0] != e[2]) return i;
    if (e[2] == startX2) return -1;
    // A vertical edge: look on for the edge that ends where it begins.
    wantX = e[0];
    wantY = e[1];
  }
}
