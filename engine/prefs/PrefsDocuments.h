// Settings of the score document windows, fields of the general preferences: the reminder
// of unsaved changes ("IsPreviensModif", off), the automatic save ("AutoSave", off), the
// delay after the first change ("TempsPreviensModif", 54000 ticks, 15 minutes), the window
// title with the folder ("TitreCompletDocument", off) and the page view keeping its width
// when the window is resized ("ZoomAutoLargeur", off).
#pragma once

#include <cstdint>

bool IsPreviensModif();
void SetPreviensModif(bool on);
bool IsAutoSave();
void SetAutoSave(bool on);
uint32_t GetTempsPreviensModif();
bool IsTitreCompletDocument();
void SetTitreCompletDocument(bool on);
bool IsZoomAutoLargeur();
void SetZoomAutoLargeur(bool on);
