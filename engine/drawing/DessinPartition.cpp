#include "engine/drawing/DessinPartition.h"

#include <cstring>
#include <string>

#include "engine/drawing/BoutonsDialogue.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/drawing/IxelPenText.h"

void InvalideZonePartition(DocumentPartition* doc, int16_t flags) {
  if (doc != nullptr) IxelDrawLogAppend("InvalideZonePartition %d", flags);
}

