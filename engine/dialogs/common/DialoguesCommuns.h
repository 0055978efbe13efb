// Dialogs shared by many callers: the parameter dialog of marks and of a mark kind, the
// one-field text dialog, the styled text editor with its find and replace and angle dials,
// the dialogs of the interface language, the sample recording dialog, the font replacements, the velocity dialog, an Ogg file decoded
// into a temporary file, and the file browser (a tree of files in a list item) with its editing.
//
// Public headers of engine/dialogs/common/:
//   ChoixLangue.h DemandeTexte.h DialoguesCommuns.h DialogueVelocite.h EditeurTexte.h
//   EditionNavigateur.h EnregistrementSample.h FichierOgg.h NavigateurFichiers.h
//   ParametresMarques.h RemplacementPolices.h
#pragma once
