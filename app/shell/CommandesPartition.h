// The handlers of the staves (1003), score and playback (1004), instruments (1007), display
// options (151) and audio-track (144) menus on the front score document.
#pragma once

#include <cstdint>

#include "app/shell/TableCommandes.h"

// Staves menu: runs the command on the front score after stopping a script that edits it.
void CadrePortees(const ContexteCommande& c, ExecuteurCommande execute);
void CommandeNouvellePortee(const ContexteCommande& c);
void CommandeReglagesPortee(const ContexteCommande& c);
void CommandeNumerotationMesures(const ContexteCommande& c);
void CommandeParoles(const ContexteCommande& c);
void CommandeListeObjets(const ContexteCommande& c);
void CommandeInstrumentPortee(const ContexteCommande& c);
void CommandeTranspositionStaff(const ContexteCommande& c);
void CommandeAccordsPortee(const ContexteCommande& c);
void CommandeTypePortee(const ContexteCommande& c);
void CommandeTypeTablature(const ContexteCommande& c);
void CommandeLoisPortee(const ContexteCommande& c);
void CommandeDupliquePortee(const ContexteCommande& c);
// Staves of a file the user picks, chosen among its staves, appended to the score.
void CommandeImportePortees(const ContexteCommande& c);
void CommandeScindeHampes(const ContexteCommande& c);
void CommandeScindeAuPitch(const ContexteCommande& c);
void CommandeLigaturesPortees(const ContexteCommande& c);
void CommandeSilencesMesure(const ContexteCommande& c);
void CommandePorteeTempo(const ContexteCommande& c);

// Score menu: the commands need a score.
void CadrePartition(const ContexteCommande& c, ExecuteurCommande execute);
void CommandeVuePage(const ContexteCommande& c);
// The key and time signature of the whole score: the dialog of that kind (3: key and time) on
// the first measure's concert key and time signature, with the choice of how the notes follow
// when offered; when confirmed the key changes over every normal staff from the old key to the
// new one and the time signature goes to every measure. An undo step first when asked.
void ChangeArmurePartition(int16_t kind, DocumentPartition* doc, bool offerTransposition, bool undo);
void CommandeGraveur(const ContexteCommande& c);
void CommandeReglagesGraveur(const ContexteCommande& c);
void CommandeGraphicSetup(const ContexteCommande& c);
void CommandeActionsMesure(const ContexteCommande& c);
void CommandeReglagesPartition(const ContexteCommande& c);
void CommandeGrilleAccords(const ContexteCommande& c);
// Play, follow playback, play or stop and karaoke.
void CommandeLecture(const ContexteCommande& c);
// New, delete, next and previous score (the script item without several scores a document).
void CommandePartitions(const ContexteCommande& c);
// The item of the score, staves, instruments or audio-track menu for the document (the table's
// message when there is none).
void CommandeMenuPartition(DocumentPartition* doc, int16_t item);
void CommandeMenuPortees(DocumentPartition* doc, int16_t item);
void CommandeMenuInstruments(DocumentPartition* doc, int16_t item);
void CommandeMenuAudio(DocumentPartition* doc, int16_t item);
// Menu 151 (page display) on the document, through its command frame.
void CommandeMenuAffichage(DocumentPartition* doc, int16_t item);

// Instruments menu: the commands need a document.
void CadreInstruments(const ContexteCommande& c, ExecuteurCommande execute);
// Item 8: the instrument dialog on the chosen staff.
void CommandeDialogueInstruments(const ContexteCommande& c);
void CommandeSortiesMidi(const ContexteCommande& c);
// Every note off on every open MIDI output.
void CommandePaniqueMidi(const ContexteCommande& c);
// Instruments > Assign the instruments...: the assignment dialog (1031).
void CommandeAssignationInstruments(const ContexteCommande& c);
// Instruments > Import instruments...: instruments (and, when asked, a staff each) taken from
// the instruments chosen in another score file.
void CommandeImporteInstruments(const ContexteCommande& c);
// Instruments > Remove unused instruments: the purge, telling the names removed (message 228).
void CommandePurgeInstruments(const ContexteCommande& c);
void CommandeNettoieInstruments(const ContexteCommande& c);
// Score > Metronome...: the metronome dialog (1030).
void CommandeMetronome(const ContexteCommande& c);
void CommandeTempo(const ContexteCommande& c);
void CommandePostTraitement(const ContexteCommande& c);

// Display menu: the commands show the page view first.
void CadreAffichage(const ContexteCommande& c, ExecuteurCommande execute);
void CommandeFormatPage(const ContexteCommande& c);
// Items 1, 2 and 5 to 25: one display flag of the document or of its page-view settings
// (the main page setup) switched; other items do nothing.
void CommandeBasculeAffichage(const ContexteCommande& c);
// The flag that item of menu 151 switches is on; false for an item without one.
bool IsAffichageCoche(DocumentPartition* doc, int16_t item);
// The page header or footer.
void CommandeEntetePage(const ContexteCommande& c);
void CommandeMesuresParSysteme(const ContexteCommande& c);
void CommandeAjusteSystemes(const ContexteCommande& c);
// Score > Page display > Fit to pages...: the page-count dialog on the front score.
void CommandeAjustePages(const ContexteCommande& c);
// Menu 151's last item: the dialog that clears kinds of the staves' layout adjustments.
void CommandeEffaceMetriquesLocales(const ContexteCommande& c);

// Audio-track menu: add a marker, go to the next one, remove them (the script item when no
// audio track is selected).
void CommandeMarqueurs(const ContexteCommande& c);
// Edit the audio range...: the selected audio in the audio-track editor.
void CommandeEditeurAudio(const ContexteCommande& c);
// Record audio: starts recording the sound input into the document's audio track (playing the
// score), or stops the recording that runs.
void CommandeEnregistreAudio(const ContexteCommande& c);
// Items 10 to 16 of the audio-track menu: the edits of the selected tracks' audio range.
void CommandeEditionAudio(const ContexteCommande& c);

// Staves menu item 1: a new staff after the current one.
void AjoutePorteeCommande(DocumentPartition* doc);
