#include "engine/tools/PianoRoll.h"

#include <algorithm>

#include "engine/layout/GeometrieMesures.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"

// Least form: answers as cancelled; the dialog is not shown.
bool DialogueReglagesPianoRoll(PorteeHandle) { return false; }
