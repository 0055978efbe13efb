// Necks of fretted instruments and their chord diagrams.
//
// Public headers of engine/diagrams/:
//   BandeGrille.h DessinDiagrammes.h Diagrammes.h DiagrammesNecks.h DiagrammesPortee.h DoigtesDiagrammes.h FeuilleDiagrammes.h FichiersAccords.h GrilleCalcul.h Manches.h PagesGrille.h
#pragma once
