/*
 * Builds a support mail as plain text and posts it to the configured server, or hands over to a
 * form callback when the text is still to be written. EnvoieCourrier picks the way: the form path
 * returns before a server is looked up, while the direct path needs one. The two callbacks sit in
 * one file-wide record that a state reset empties, so each is tested for null before its call.
 */
#include "online/web/CourrierWeb.h"

#include <cstring>
#include <string>

#include "online/web/RequeteWeb.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

RappelsCourrierWeb gRappelsCourrier{};

void ResetRappelsCourrier() { gRappelsCourrier = RappelsCourrierWeb{}; }
// The shell installs the form at start-up; tests put theirs.
[[maybe_unused]] const bool kCourrierReset = RegisterStateReset(StateLayer::kUpper, ResetRappelsCourrier);

bool Vide(const char* s) { return s == nullptr || s[0] == 0; }

}  // namespace

void InstalleRappelsCourrierWeb(const RappelsCourrierWeb& rappels) { gRappelsCourrier = rappels; }

Handle ConstruitCorpsCourrier(const char* sender, const char* subject, const char* text, bool copyToSelf) {
  std::string body;
  if (!Vide(sender)) body += std::string("From: <") + sender + ">\n";
  if (!Vide(subject)) body += std::string("Subject: ") + subject;
  // Added even with neither header, so the text is set off by a blank line: sender a@b, subject Hi
  // and text T give "From: <a@b>\nSubject: Hi\n\nT".
  body += "\n\n";
  if (!Vide(text)) body += text;
  if (copyToSelf && !Vide(sender)) body += "\n!!COPY_TO_SELF";
  Handle h = IxelNewHandle(static_cast<int32_t>(body.size()), FourCC("mail"));
  if (h) std::memcpy(*h, body.data(), body.size());
  return h;
}

bool EnvoieCourrier(uint8_t formFlag, const char* forced, const char* subject, const char* sender, const char* text,
                    uint8_t copyToSelf, const uint8_t options[5], char* replyLine) {
  if (Vide(forced)) return false;
  if (formFlag || Vide(text)) {
    const uint8_t none[5] = {0, 0, 0, 0, 0};
    if (gRappelsCourrier.formulaire) gRappelsCourrier.formulaire(forced, subject, text, options ? options : none, replyLine);
    return false;
  }
  char serveur[1024];
  GetServeurWeb(serveur, sizeof serveur);
  if (serveur[0] == 0) return false;
  // The value is encoded so that it cannot add parameters of its own.
  const std::string chemin = "cgi-bin/mailer.pl?FORCED=" + EncodePourcent(forced);
  Handle corps = ConstruitCorpsCourrier(sender, subject, text, copyToSelf != 0);
  if (corps == nullptr) return false;
  // With 0 for ownTransfer, WebPostChecked begins and ends the transfer itself. The body stays
  // owned here and is disposed of whatever the verdict.
  const int16_t verdict = WebPostChecked(serveur, chemin.c_str(), corps, 1, 0, replyLine);
  DisposeHandle(corps);
  return verdict == 0;
}

const char* GetUserMailAddress() {
  return gRappelsCourrier.adresseUtilisateur ? gRappelsCourrier.adresseUtilisateur() : "";
}
