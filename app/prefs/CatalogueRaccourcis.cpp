// The catalogue of the commands a shortcut can be given: section titles, editing commands,
// drum symbols and colours in listing order, their names and how a name is drawn.
#include <cstdio>
#include <cstring>

#include "app/prefs/RaccourcisClavier.h"
#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/language/Language.h"
#include "engine/layout/Layout.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/strings/StringLists.h"

namespace {

constexpr int16_t kListeTitres = 1058;
constexpr int16_t kListeNomsAffiches = 1038;

// Title n of list 1058 as a code.
constexpr int16_t T(int16_t n) { return static_cast<int16_t>(n - 745); }

// Every command code of -1000 to -792 but the rest (-933, listed after the notes) and -887
// (no command), under the titles of list 1058; the drum symbols and the colours after the
// commands of title 20.
constexpr int16_t kCommandes[] = {
    T(1), -995, -994, -993, -992, -991, -890, -889, -915, -801,
    T(2), -999, -998, -997, -996, -888, -886, -885, -884, -883, -882, -825,
    T(21), -868, -867, -866,
    T(3), -988, -987, -986, -985, -984, -1000, -831, -983, -792, -823, -822, -821, -820,
    T(4), -973, -972, -971, -970, -969, -968, -967, -966, -965, -964, -918, -812, -811,
    -865, -864, -863, -862, -861, -860, -859, -858, -857, -856, -851,
    T(5), -957, -956, -955, -954, -953, -952, -951, -961, -960, -959, -958, -947,
    T(6), -950, -949, -948,
    T(7), -963, -962,
    T(16), -946, -945, -944, -943, -942, -941, -940, -939, -938, -937, -936, -935,
    -903, -902, -901, -900, -899, -898, -897, -896, -895, -894,
    T(8), -934, -906, -932, -912, -893, -796, -795, -794, -793, -873, -872, -871, -814, -813, -808, -807,
    T(9), -931, -930, -929, -928, -927, -926, -870, -869, -877, -876, -875, -874, -921, -920,
    T(10), -925, -923, -842, -924, -922, -919,
    T(20), -830, -829, -828, -827, -826,
    -791, -790, -789, -788, -787, -786, -785, -784, -783, -782, -781, -780, -779, -778,
    -769, -768, -767, -766, -765,
    -764, -763, -762, -761, -760, -759, -758, -757, -756, -755, -754, -753, -752, -751, -750, -749, -748, -747, -746,
    T(18), -852, -841, -855, -854, -853, -819, -818, -817, -815, -816, -839, -838, -837, -840,
    T(11), -914, -913, -850, -849, -810, -809,
    T(17), -911, -910, -909, -908, -907,
    T(13), -980, -979, -835, -834, -917, -916, -879, -878, -845, -982, -978, -977, -976, -892, -891, -836, -981,
    -881, -880, -833, -832, -848, -847, -846, -905, -904,
    T(15), -806, -805, -804, -803, -802,
    T(12), -975, -974, -990, -989, -844, -843, -824, -800, -799, -798, -797,
};
constexpr int16_t kNbCommandes = static_cast<int16_t>(sizeof kCommandes / sizeof kCommandes[0]);
static_assert(kNbCommandes == 264);

constexpr int32_t kTitreMin = -744, kTitreMax = -724;
constexpr int32_t kBatterieMin = -791, kBatterieMax = -765;
constexpr int32_t kCouleurMin = -764, kCouleurMax = -746;

// The drum-symbol letter of a code, 0 when the code has none (the letters O to V are unused).
char LettreBatterie(int32_t code) {
  if (code < kBatterieMin || code > kBatterieMax) return 0;
  const char c = static_cast<char>(code + 856);
  return (c <= 'N' || c >= 'W') ? c : 0;
}

const ToucheClavier* PremiereEntree(int32_t command) {
  for (int16_t i = 0; i < NbRaccourcis(); ++i)
    if (GetRaccourci(i)->commande == command) return GetRaccourci(i);
  return nullptr;
}

}  // namespace

const int16_t* ListeCommandesRaccourcis(int16_t* count) {
  if (count != nullptr) *count = kNbCommandes;
  return kCommandes;
}

void NomCommandeTouche(int32_t command, char* name, char* keyText) {
  name[0] = keyText[0] = 0;
  char item[kTailleTamponChaine] = "";
  if (command >= kTitreMin && command <= kTitreMax) {
    const char* titre = GetChaineListe(kListeTitres, static_cast<int16_t>(command + 745));
    if (titre[0] != 0) std::snprintf(name, 256, "@%.254s", titre);
    return;
  }
  if (command >= 0 && command <= 127) {
    NomDeNoteUTF8(static_cast<int16_t>(command), 2, -2, name);
  } else if (const char lettre = LettreBatterie(command); lettre != 0) {
    std::snprintf(name, 256, "%%F%c", lettre);
  } else if (command >= kCouleurMin && command <= kCouleurMax) {
    std::snprintf(name, 256, "%%C%c", static_cast<char>(command + 829));
  } else if (command > -2000 && command < 0 && (command < kBatterieMin || command > kCouleurMax)) {
    const int16_t index = static_cast<int16_t>(command < -745 ? command + 1001 : command + 956);
    if (GetIndStringUTF8(item, kListeNomsAffiches, index) && item[0] != 0)
      std::snprintf(name, 256, "%.255s", item);
    else if (command >= -1000 && command <= -745 && GetIndStringUTF8(item, kListeNomsCommandes, index) && item[0] != 0)
      std::snprintf(name, 256, "%.255s", item);
  }
  if (const ToucheClavier* t = PremiereEntree(command)) TexteToucheRaccourci(*t, keyText);
}

void DessineNomCommande(const char* name, const Rect* cell, int16_t indent) {
  if (name == nullptr || cell == nullptr) return;
  if (name[0] == '%' && name[1] == 'F' && name[2] >= 'A') {
    // The drum symbol as a quarter note, 40 pixels in and 8 above the cell's bottom.
    RGBColor avant{};
    GetForeColor(&avant);
    ForeColor(33);
    const int16_t zoom = GetZoomResolution();
    SetZoomResolution(72);
    PoliceSymboles(nullptr, 72);
    DessineSymbolePercussion(nullptr, static_cast<uint8_t>(name[2] - 'A'), 40320, false, 100,
                             static_cast<int16_t>(cell->left + 40), static_cast<int16_t>(cell->bottom - 8));
    SetZoomResolution(zoom);
    RGBForeColor(&avant);
    return;
  }
  if (name[0] == '%' && name[1] == 'C' && name[2] >= 'A') {
    // A framed box of the colour, from 16 to 40 pixels in.
    const int16_t i = static_cast<int16_t>(name[2] - 'A');
    Rect r{static_cast<int16_t>(cell->top + 2), static_cast<int16_t>(cell->left + 16), static_cast<int16_t>(cell->bottom - 2),
           static_cast<int16_t>(cell->left + 40)};
    RGBColor avant{};
    GetForeColor(&avant);
    PaletteForeColor(GetCouleurListePalette(i));
    PaintRect(&r);
    ForeColor(33);
    FrameRect(&r);
    RGBForeColor(&avant);
    return;
  }
  Rect r = *cell;
  r.left = static_cast<int16_t>(r.left + indent);
  DessineTexteCoupe(name, &r);
}
