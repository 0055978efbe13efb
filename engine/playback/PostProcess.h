// The post-processing settings: the default copy read from and written to PostProcess.cfg in
// the user data folder, and a document's settings applied to the master chain.
#pragma once

#include <cstdint>

#include "engine/synth/Synthe.h"

struct DocumentPartition;

// The default copy at the defaults, then with withFile every "DebutProcess" section of
// PostProcess.cfg over it (the equalizer levels derived when the file gives none). False when
// the file does not open (with withFile).
bool LitPostProcessCfg(bool withFile);
// The settings text of PostProcess.cfg into the default copy (the reader's work, on a text).
void LitTextePostProcess(const char* text, int32_t size);
// The key callback of a section: stores the value of a known key in the default copy.
bool LitClePostProcess(const char* key);
// The default copy as the file's text / written into PostProcess.cfg of the user data folder
// through a crash-safe replacement; false when it could not be written.
bool EcritPostProcessCfg(const ReglagesPostTraitement* r);
bool SauvePostProcessCfg();
// The default copy into the document's settings.
void CopieReglagesPostTraitement(DocumentPartition* doc);
// The document's settings heard at once when it plays.
void ActualisePostTraitement(DocumentPartition* doc);
// After a change of the document's master volume: the mixer's master control redrawn, the volume
// heard at once when the document plays.
void ChangeVolumeDocument(DocumentPartition* doc);
// The edit commands on the document's post-processing: volume up (0) and down (1) by 4 within
// 0..127, then the switches of the echo (2), surround (3), noise reduction (4), bass boost (5) and
// gain control (6); each heard at once and the document made current. False for another number.
bool CommandeReglagePostTraitement(DocumentPartition* doc, int16_t commande);
// Dialog 1080 on the document's settings: every change is heard at once while it plays; Cancel
// puts back the settings it opened with. True on OK.
bool DialoguePostTraitement(DocumentPartition* doc);
