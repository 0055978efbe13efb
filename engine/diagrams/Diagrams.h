// Necks of fretted instruments and their chord diagrams.
//
// Public headers of engine/diagrams/:
//   BandeGrille.h DessinDiagrammes.h Diagrammes.h DiagrammesNecks.h DiagrammesPortee.h DoigtesDiagrammes.h FeuilleDiagrammes.h FichiersAccords.h GrilleCalcul.h Manches.h PagesGrille.h
#pragma once

#include "engine/diagrams/BandeGrille.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/FeuilleDiagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/diagrams/Manches.h"
#include "engine/diagrams/PagesGrille.h"
