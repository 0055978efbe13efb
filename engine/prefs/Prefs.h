// Preferences and settings.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/prefs/:
//   EtatOutils.h FormatDate.h GraphicSetup.h Interruption.h MargesPage.h OptionsSaisie.h
//   PositionMusicale.h Prefs.h PrefsDocuments.h PrefsFichiers.h PrefsGenerales.h PrefsMarques.h
//   ReglagesMarquesUtilisateur.h UnitesLongueur.h
#pragma once
