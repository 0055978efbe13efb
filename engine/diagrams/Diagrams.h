// Necks of fretted instruments and their chord diagrams.
//
// Public headers of engine/diagrams/:
//   DessinDiagrammes.h Diagrammes.h DiagrammesNecks.h DiagrammesPortee.h DoigtesDiagrammes.h FichiersAccords.h Manches.h
#pragma once

#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
