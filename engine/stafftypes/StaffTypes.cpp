#include "engine/stafftypes/StaffTypes.h"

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

void InstalleOpsNotation(PorteeHandle staff) { Installe(staff, TypePorteeNotation); }
void InstalleOpsBatterie(PorteeHandle staff) { Installe(staff, TypePorteeBatterie); }
void InstalleOpsType3(PorteeHandle staff) { Installe(staff, TypePorteeType3); }
void InstalleOpsTempo(PorteeHandle staff) { Installe(staff, TypePorteeTempo); }
void InstalleOpsTablature(PorteeHandle staff) { Installe(staff, TypePorteeTablature); }
void InstalleOpsSansArmure(PorteeHandle staff) { Installe(staff, TypePorteeSansArmure); }
void InstalleOpsPlainChant(PorteeHandle staff) { Installe(staff, TypePorteePlainChant); }
void InitPorteeAudio(PorteeHandle staff, int32_t, int32_t) { Installe(staff, TypePorteeAudio); }
void InstalleOpsPianoRoll(PorteeHandle staff) { Installe(staff, TypePorteePianoRoll); }

void AjusteHauteurPortee(PorteeHandle) {}
void MajMetriquesEcranPortee(PorteeHandle) {}
void InitMiseEnPagePortee(PorteeHandle) {}
void PorteesGenereesStub() {}

int32_t PositionVerticaleSymbole(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t*) {
  return 0;
}

int32_t PositionVerticaleSymbole2(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t*) {
  return 0;
}

int32_t CalculeRectSymbolePortee(PorteeHandle, int32_t, Rect*, int32_t) { return 0; }

void SetMargePortee(PorteeHandle staff, int16_t value) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr) return;
  (*part)->extraSpace = value;
  (*part)->screenExtra = value;
  (*part)->pointExtra = value;
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, RecalculPages);
}

int16_t GetCouleurPorteeIndex(PartitionHandle, int16_t) { return 0; }
bool PartitionColoriePortees(PartitionHandle) { return false; }

namespace {
bool MembreInactif(PorteeHandle staff) {
  return staff != nullptr && (*staff)->groupRole == 1;
}
}  // namespace

void SetCouleurDessinPortee(PorteeHandle staff, int16_t paletteIndex) {
  PaletteForeColor(MembreInactif(staff) ? 247 : paletteIndex);
}

void SetCouleurGroupeOuRGB(PorteeHandle staff, const RGBColor* color) {
  if (MembreInactif(staff) || color == nullptr)
    PaletteForeColor(247);
  else
    RGBForeColor(color);
}

void SetCouleurPortee(PorteeHandle staff) {
  if (MembreInactif(staff)) {
    PaletteForeColor(247);
    return;
  }
  RGBColor black = {0, 0, 0};
  RGBForeColor(&black);
}

bool PreparePorteePourMesure(PorteeHandle, int16_t, int16_t, int32_t* offset) {
  if (offset != nullptr) *offset = 0;
  return true;
}
