// The support mail dialog.
#pragma once

// Sends a report with the subject and the files of the archive folder; true when sent.
bool DialogueCourrierSupport(const char* subject, const char* archiveFolder);
