// Shared between the Dialog type's files: the dialog of a method call and the item creators.
#pragma once

#include "script/objects/ScriptDialog.h"

// The dialog of the method value at argument 1; null for the null object. A disposed
// dialog raises the stale-object message.
ScriptDialog* DialogOfMethod(ScriptState* state);

struct ScriptTypeFrame;
struct EntreeNavigateur;
// A member read (object, key) whose key names no member or method of the frame: the pending
// call of the item's method of that name is prepared and its value pushed (1); -1 otherwise.
int PushPendingItemMethod(ScriptState* state, const ScriptTypeFrame& frame, ScriptDialog* dialog, int32_t index);

// The item of a DialogItem method value (argument 1): its dialog, null when it designates no
// item; a disposed dialog raises the stale-object message.
ScriptDialog* DialogItemOfMethod(ScriptState* state, int32_t* index);

// The DialogItem methods on extra values (popup entries, durations) and the durations' store:
// entry n (1-based) set to v, the no-value marker removing it.
int VSGetExtraValue(ScriptState* state);
int VSSetExtraValue(ScriptState* state);
int VSDeleteExtraValues(ScriptState* state);
void SetItemExtraValue(ScriptDialog* dialog, int32_t index, int32_t n, int32_t v);
// A TabView's tab n (from 1): its name and 1 when it is the selected one (2 values pushed); 0
// pushed outside the control's range.
int GetTabViewExtraValue(ScriptState* state, ControlHandle control, int32_t n);

// The DialogItem methods Duplicate, Update, Scroll, DrawRawTable and FillFromFolder.
int VSDuplicateItem(ScriptState* state);
int VSUpdateItem(ScriptState* state);
int VSScrollItem(ScriptState* state);
int VSDrawRawTable(ScriptState* state);
int VSFillFromFolder(ScriptState* state);
// DrawRawTable's part of the table (start, count) and range (low, high) from the arguments
// given (null when absent), and the row of each column of the rectangle for it (rows holds one
// per column): their count.
struct RawTableSpan {
  int32_t start;
  int32_t n;
  double low;
  double high;
};
RawTableSpan ResolveRawTableSpan(const void* values, int16_t type, int32_t count, const double* n, const double* start,
                                 const double* low, const double* high);
int32_t RawTableCurveRows(const void* values, int16_t type, const RawTableSpan& span, const Rect& r, int16_t* rows);
// A List item's rows become the files of the folder (native path) whose names end with
// ".extension" in any case, shown without it, sorted by name; every file for an empty
// extension. False, the rows kept, when the folder does not resolve or may not be read.
// FillFromFolder's file filter: files of the recorded extension (any case), shown without it.
bool FolderFileFilter(const char* fileName, EntreeNavigateur* entry, char* shownName);
bool FillItemFromFolder(ScriptDialog* dialog, int32_t index, const char* folder, const char* extension);

// The DialogItem members of the item's enabling, its list's look, its scroll bars, the mouse
// hovering, its Text and Graph objects and its method text: the k-th readable member from
// IsActive (pushed: 1; 0 for nil), the k-th writable member from IsActive.
int ReadDialogItemAppearance(ScriptState* state, ScriptDialog* dialog, int32_t index, int k);
void WriteDialogItemAppearance(ScriptState* state, ScriptDialog* dialog, int32_t index, int k);

// The item creators of the Dialog method table.
int VSNewPushButton(ScriptState* state);
int VSNewCheckBox(ScriptState* state);
int VSNewStaticText(ScriptState* state);
int VSNewMediumStaticText(ScriptState* state);
int VSNewBigStaticText(ScriptState* state);
int VSNewEditText(ScriptState* state);
int VSNewText(ScriptState* state);
int VSNewColorSelector(ScriptState* state);
int VSNewRadioButtons(ScriptState* state);
int VSNewMenu(ScriptState* state);
int VSNewList(ScriptState* state);
int VSNewTabView(ScriptState* state);
int VSNewFrameRect(ScriptState* state);
int VSNewStyle(ScriptState* state);
int VSNewHeadShapeSelector(ScriptState* state);
int VSNewDurationSelector(ScriptState* state);
int VSNewScrollBar(ScriptState* state);
int VSNewSlider(ScriptState* state);
int VSNewKnob(ScriptState* state);
int VSNewUserItem(ScriptState* state);
