// Settings of the score document windows: the reminder of unsaved changes, the automatic
// save, the window title and the page-view zoom on resizing.
#pragma once

#include <cstdint>

struct PrefsDocuments {
  bool previensModif;        // remind of unsaved changes; default off
  bool autoSave;             // save named documents without asking; default off
  uint32_t tempsPreviensModif;  // ticks after the first change; default 54000 (15 minutes)
  bool titreComplet;         // the window title shows the folder; default off
  bool zoomAutoLargeur;      // a page view keeps its width when the window is resized; default on
};

// The settings in force (the defaults until the settings file is read).
PrefsDocuments& GetPrefsDocuments();
void ResetPrefsDocuments();

bool IsPreviensModif();
bool IsAutoSave();
uint32_t GetTempsPreviensModif();
bool IsTitreCompletDocument();
bool IsZoomAutoLargeur();
void SetZoomAutoLargeur(bool on);
