// The staff headers of the scrolled view: selecting and moving staves from their headers, and
// dragging the height and the guide lines of staves. Points are in the pane's coordinates.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Guide-line codes of a staff, in the order they are tested.
enum : int16_t {
  kPoigneeTablatureEntete = 2,
  kPoigneeLigneBaseEntete = 3,
  kPoigneeParolesEntete = 4,
  kPoigneeNumerosEntete = 5,
};

// A click on a staff header: double click selects the staff, Shift extends the staff range,
// otherwise the staves from it to the one under the mouse are selected while it is held.
// 1 when a staff was hit.
int16_t SelectionnePorteesEntete(DocumentPartition* doc, Point where, Point global);
// Drags the height of the staff (with Shift of every shown staff, else of the selected staff
// range holding it) while the mouse is held.
void DeplaceHauteurPortees(DocumentPartition* doc, int16_t index, int32_t measure, Point where);
// The code of the first guide line of the staff within 4 pixels of v, or -1.
int16_t GetPoigneePortee(PorteeHandle staff, int32_t v);
// Drags the guide line under v; 1 when a line was dragged, 0 when none was under the point.
int16_t DeplacePoigneePortee(DocumentPartition* doc, PorteeHandle staff, int32_t v);
// Drags a staff (with its group) by its header to another place; 0.
int16_t DeplacePorteeEntete(DocumentPartition* doc, int16_t index, int32_t v);
// A press in a staff header: with Command the staff is moved, on its bottom edge its height
// dragged, on a guide line that line dragged, else staves selected. 1 when the press was on
// a header.
int16_t OutilsEnteteSouris(DocumentPartition* doc, Point where, Point global);
// Command is down and the point lies on a staff header.
bool IsClicCommandeEntete(DocumentPartition* doc, Point where, Point global);
// The staff under the point in the icon strip, respectively in the header; line 0.
bool GetPorteeIconesEntete(DocumentPartition* doc, Point where, Point global, int16_t* staffOut,
                           int16_t* lineOut);
bool GetPorteeEntete(DocumentPartition* doc, Point where, Point global, int16_t* staffOut, int16_t* lineOut);
