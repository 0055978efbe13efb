// Mail to the maker's support through its web mailer ("cgi-bin/mailer.pl?FORCED=..." on the
// "Server" of the "Support" settings), without a mail program.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

// The mail body: "From: <sender>\n" (sender not empty), "Subject: subject" (not empty),
// "\n\n", the text, "\n!!COPY_TO_SELF" (asked, sender not empty). A new handle (tag 'mail').
Handle ConstruitCorpsCourrier(const char* sender, const char* subject, const char* text, bool copyToSelf);

// What opens the support mail form (the shell installs it): the FORCED value, the subject,
// the text, the five options and the reply-line buffer.
struct RappelsCourrierWeb {
  void (*formulaire)(const char* forced, const char* subject, const char* text, const uint8_t options[5],
                     char* replyLine);
  const char* (*adresseUtilisateur)();
};
void InstalleRappelsCourrierWeb(const RappelsCourrierWeb& rappels);

// Sends the mail: false with an empty FORCED value; with formFlag or an empty text the form
// opens instead (false); otherwise the body is posted interactively with WebPostChecked and
// the answer is true when the mailer accepted it.
bool EnvoieCourrier(uint8_t formFlag, const char* forced, const char* subject, const char* sender, const char* text,
                    uint8_t copyToSelf, const uint8_t options[5], char* replyLine);
// The user's e-mail address of the internet settings ("" without the shell).
const char* GetUserMailAddress();
