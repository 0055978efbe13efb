// The byte form of a score's graphic setup, inside native score files and in the user's
// GraphicSetup.cfg (a version word, then the record).
#pragma once

#include <cstdint>

#include "engine/score/GraphicSetupPartition.h"
#include "toolkit/core/IxelTypes.h"

// The record on the current stream under its write version; 1.
int32_t WriteGraphicSetup(const GraphicSetup* r);
// Reads the record from the current stream under its read version over the values it holds;
// 1, or 0 when the data ended early (the fields read before the end are kept, the others
// keep their earlier values).
int32_t ReadGraphicSetup(GraphicSetup* r);

enum : int32_t {
  kGraphicSetupCfgRefuse = -1,  // too short to hold a version: the defaults
  kGraphicSetupCfgTronque = 0,  // ended early: what was read before the end, defaults for the rest
  kGraphicSetupCfgLu = 1,
};
// GraphicSetup.cfg's bytes read over the defaults into r; the read version is restored.
int32_t LitOctetsGraphicSetupCfg(const void* data, int32_t size, GraphicSetup* r);
// GraphicSetup.cfg's bytes for r under the current version; null when memory runs out.
Handle OctetsGraphicSetupCfg(const GraphicSetup* r);
