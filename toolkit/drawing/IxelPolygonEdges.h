// Edges of polygons.
#pragma once

#include <cstdint>

// Polygon edges of four int16 values (x1, y1, x2, y2): the edge before start
// that ends where the start edge begins, or -1.
int16_t FindPreviousEdge(const int16_t* edges, int16_t count, int16_t start);
