/*
 * Maps microtonal accidental kinds to a place in a fixed list, a deviation in cents and a drawn
 * width. The list's order defines the index, and the width is asked of the observers only for
 * listed kinds.
 */
#include "engine/score/Microtons.h"

#include "engine/score/Observateurs.h"

const int16_t kListeAlterations[] = {
    50,  51,  52,  53,  100, 101, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,
    213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 250, 251,
    252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270,
    271, 272, 273, 274, 275, 276, 277, 278, 279, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309,
    310, 311, 312, 313, 314, 315, 350, 351, 352, 353, 354, 355, 356, 357, -1};

namespace {
// Leaves out the closing -1.
constexpr int32_t kNb = static_cast<int32_t>(sizeof kListeAlterations / sizeof kListeAlterations[0]) - 1;
}  // namespace

int32_t NbAlterations() { return kNb; }

int32_t IndexAlteration(int32_t kind) {
  for (int32_t i = 0; i < kNb; ++i)
    if (kListeAlterations[i] == kind) return i;
  return -1;
}

// A plain range test: 1000 passes although kind 0 is not in the list.
bool IsIdMicrotonal(int32_t id) { return id >= 1000 && id <= 1357; }

int16_t CentsAlteration(int32_t k) {
  // 250 to 279 share the cents of 200 to 229, so 265 reads as 215.
  if (k >= 250 && k <= 279) k -= 50;
  switch (k) {
    case 50: return 150;
    case 51: case 100: return 50;
    case 52: case 101: return -50;
    case 53: return -150;
    default: break;
  }
  // Integer division truncates: 200 gives 250, 207 gives 250 - 116 = 134 and 214 gives 17.
  if (k >= 200 && k <= 214) return static_cast<int16_t>(250 - (k - 200) * 250 / 15);
  // Continues below zero, from 233 - 250 = -17 at 215 to 233 - 483 = -250 at 229.
  if (k >= 215 && k <= 229) return static_cast<int16_t>(233 - (k - 200) * 250 / 15);
  static constexpr int16_t k300[] = {177, 155, 133, 111, 88, 66, 44, 22, -22, -44, -66, -88, -111, -133, -155, -177};
  if (k >= 300 && k <= 315) return k300[k - 300];
  static constexpr int16_t k350[] = {180, 120, 100, 25, -20, -80, -100, -175};
  if (k >= 350 && k <= 357) return k350[k - 350];
  return 0;
}

float LargeurAlteration(int32_t kind) {
  if (IndexAlteration(kind) < 0) return 0.0f;
  return Observateurs().largeurAlteration(kind);
}
