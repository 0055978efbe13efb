#include "engine/stafftypes/StaffTypes.h"

#include <cstdio>

#include "engine/score/EvenementRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {

void CalculeMetriquesStandard(PorteeHandle) {}

// Every kind shares the least table for now; slot 13 only for piano rolls.
void Installe(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr) return;
  PorteeOps ops{};
  ops.calculeMetriques = CalculeMetriquesStandard;
  if (kind == TypePorteePianoRoll) ops.hookPianoRoll = [](PorteeHandle) {};
  (*staff)->ops = ops;
  (*staff)->kind = kind;
}

}  // namespace

// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsNotation(PorteeHandle staff) { Installe(staff, TypePorteeNotation); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsBatterie(PorteeHandle staff) { Installe(staff, TypePorteeBatterie); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsType3(PorteeHandle staff) { Installe(staff, TypePorteeType3); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsTempo(PorteeHandle staff) { Installe(staff, TypePorteeTempo); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsTablature(PorteeHandle staff) { Installe(staff, TypePorteeTablature); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsSansArmure(PorteeHandle staff) { Installe(staff, TypePorteeSansArmure); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsPlainChant(PorteeHandle staff) { Installe(staff, TypePorteePlainChant); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InitPorteeAudio(PorteeHandle staff, int32_t, int32_t) { Installe(staff, TypePorteeAudio); }
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void InstalleOpsPianoRoll(PorteeHandle staff) { Installe(staff, TypePorteePianoRoll); }

// Least form: do nothing (0).
void MajMetriquesEcranPortee(PorteeHandle) {}
// Least form: every kind gets an empty metrics operation (and the piano-roll hook) and its kind
//   number; drawing, positions and menus are missing.
void PorteesGenereesStub() {}

// Least form: do nothing (0).
int32_t PositionVerticaleSymbole(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t*) {
  return 0;
}

// Least form: do nothing (0).
int32_t PositionVerticaleSymbole2(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t*) {
  return 0;
}

// Least form: do nothing (0).
int32_t CalculeRectSymbolePortee(PorteeHandle, int32_t, LongRect*, int32_t) { return 0; }

// Least form: 0 and false.
int16_t GetCouleurPorteeIndex(PartitionHandle, int16_t) { return 0; }
// Least form: 0 and false.
bool PartitionColoriePortees(PartitionHandle) { return false; }

namespace {
bool MembreInactif(PorteeHandle staff) {
  return staff != nullptr && (*staff)->groupRole == 1;
}
}  // namespace

// Least form: palette colour 247 for an inactive member; a staff has no colour of its own yet
//   (black).
void SetCouleurDessinPortee(PorteeHandle staff, int16_t paletteIndex) {
  PaletteForeColor(MembreInactif(staff) ? 247 : paletteIndex);
}

// Least form: palette colour 247 for an inactive member; a staff has no colour of its own yet
//   (black).
void SetCouleurGroupeOuRGB(PorteeHandle staff, const RGBColor* color) {
  if (MembreInactif(staff) || color == nullptr)
    PaletteForeColor(247);
  else
    RGBForeColor(color);
}

// Least form: palette colour 247 for an inactive member; a staff has no colour of its own yet
//   (black).
void SetCouleurPortee(PorteeHandle staff) {
  if (MembreInactif(staff)) {
    PaletteForeColor(247);
    return;
  }
  RGBColor black = {0, 0, 0};
  RGBForeColor(&black);
}

// Least form: the shown numerator (with "+" and the second numerator) and denominator as decimal
//   texts.
void TexteChiffrage(const SignatureMesure* s, char* numerateur, char* denominateur, int32_t size) {
  if (size <= 0) return;
  if (numerateur) numerateur[0] = 0;
  if (denominateur) denominateur[0] = 0;
  if (s == nullptr) return;
  if (numerateur) {
    if (s->DisplayedTimeSignatureNumerator2 > 0) {
      std::snprintf(numerateur, static_cast<size_t>(size), "%d+%d", s->DisplayedTimeSignatureNumerator,
                    s->DisplayedTimeSignatureNumerator2);
    } else {
      std::snprintf(numerateur, static_cast<size_t>(size), "%d", s->DisplayedTimeSignatureNumerator);
    }
  }
  if (denominateur) {
    std::snprintf(denominateur, static_cast<size_t>(size), "%d", s->DisplayedTimeSignatureDenominator);
  }
}

bool EstMesure44(const SignatureMesure* s) {
  return s != nullptr && s->ActualTimeSignatureNumerator == 4 &&
         s->ActualTimeSignatureDenominator == 4 && s->DisplayedTimeSignatureNumerator == 4 &&
         s->DisplayedTimeSignatureNumerator2 == 0 && s->DisplayedTimeSignatureDenominator == 4 &&
         (s->BeamMask[0] & 7) == 7;
}

// The palette resource is not read yet: the list is empty.
// Least form: an empty list; palette resource 129 is not read.
int16_t NbCouleursListePalette() { return 0; }
// Least form: an empty list; palette resource 129 is not read.
int16_t GetCouleurListePalette(int16_t) { return 0; }
