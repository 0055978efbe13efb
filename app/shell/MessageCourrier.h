// The support message: the text, its marker lines, the diagnostic report and one attachment
// as a MIME text posted to the support service's mail request, or a "mailto:" address handed
// to the desktop's mail program.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

// The fixed multipart boundary.
constexpr const char* kFrontiereCourrier = "------------870D1FAF6AAF07AE23B2F317";

// Assembles and sends one message; text is the text field's record (its lines as laid out).
// attachFolder and attachName are empty when there is no attachment; reply (256 bytes, may be
// null) gets the service's answer. 0 when the message was accepted.
int16_t EnvoieCourrierSupport(const char* sender, const char* recipient, const char* subject, TEHandle text,
                              const char* attachFolder, const char* attachName, bool copyToSelf, bool forced,
                              bool useMailto, bool addReport, bool checkBase, bool immediate, char* reply,
                              const char* context);
// The MIME text (tag 'mail') of a message; null when the attachment cannot be read.
Handle ConstruitCourrierMIME(const char* sender, const char* subject, Handle text, const char* attachFolder,
                             const char* attachName);
// Appends the file's base64 form (lines of 72 characters) to h; a non-zero limit refuses a
// larger file. False after a warning when the file is missing or too large.
bool AjouteFichierBase64(const char* path, Handle h, int32_t limit);
// Posts the MIME text to the mail request of the support server; the web layer's status.
int16_t EnvoieRequeteCourrier(Handle mime, const char* recipient, bool forced, bool checkBase, bool immediate,
                              char* reply);

// The subject as RFC 2047 encoded words of at most 75 characters, folded with "\n ".
void EncodeSujetCourrier(const char* subject, char* out, int32_t size);
// The settings of the support service: the default recipient name ("Support|Recipient") and
// the service's own mail domain ("Support|MailDomain"), refused as the sender's.
void GetDestinataireSupport(char* out, int32_t size);
void GetDomaineSupport(char* out, int32_t size);

// Sends a crash report through the mail request (the crash handler's sender).
bool EnvoieRapportCrash(const char* url, const char* body);
