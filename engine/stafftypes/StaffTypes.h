// Per-kind staff operation installers and staff-type services.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

void InstalleOpsNotation(PorteeHandle staff);
void InstalleOpsBatterie(PorteeHandle staff);
void InstalleOpsType3(PorteeHandle staff);
void InstalleOpsTempo(PorteeHandle staff);
void InstalleOpsTablature(PorteeHandle staff);
void InstalleOpsSansArmure(PorteeHandle staff);
void InstalleOpsPlainChant(PorteeHandle staff);
void InitPorteeAudio(PorteeHandle staff, int32_t rate, int32_t format);
void InstalleOpsPianoRoll(PorteeHandle staff);

void AjusteHauteurPortee(PorteeHandle staff);
void InitMiseEnPagePortee(PorteeHandle staff);
void PorteesGenereesStub();
