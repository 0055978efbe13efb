/*
 * Builds a support message as one MIME text and posts it to the support server's mail request, or
 * hands a plainer form to a mailto: address. EnvoieCourrierSupport turns the text field into
 * lines, adds the marker line and the report, and lets ConstruitCourrierMIME wrap them with
 * headers and an optional base64 attachment. EnvoieRapportCrash takes its text from a form body
 * and joins the same path at ConstruitCourrierMIME. Both posting paths end in PosteCourrier, which
 * settles the recipient and the request. Text is held as std::string while it is assembled and as
 * a handle between steps; the function that obtains a handle disposes of it.
 */
#include "app/shell/MessageCourrier.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/shell/Alertes.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/RapportDiagnostic.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "online/web/RequeteWeb.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// A multiple of 4, so a full line holds 18 whole base64 groups, the form of 54 file bytes.
constexpr int32_t kLongueurLigneBase64 = 72;
// An encoded word is at most 75 characters and a header line at most 76.
constexpr size_t kMotMax = 75;
constexpr size_t kLigneMax = 76;
constexpr size_t kEnveloppeMot = 12;  // "=?UTF-8?Q?" and "?="

const char kHex[] = "0123456789ABCDEF";

// Copies the handle's bytes by its size, not up to a zero byte; a null or emptied handle gives an
// empty string.
std::string TexteHandle(Handle h) {
  if (h == nullptr || *h == nullptr) return std::string();
  return std::string(*h, static_cast<size_t>(GetHandleSize(h)));
}

// The new handle holds just the text's bytes, with no terminating zero. Null when the allocation
// fails; otherwise the caller disposes of it.
Handle HandleTexte(const std::string& text, OSType tag) {
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), tag);
  if (h && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

// The Q form of one byte.
std::string OctetQ(unsigned char c) {
  // A space becomes "_", which is why a real underscore has to be escaped below, as "=5F".
  if (c == ' ') return "_";
  if (c > ' ' && c < 127 && c != '=' && c != '?' && c != '_') return std::string(1, static_cast<char>(c));
  return std::string{'=', kHex[c >> 4], kHex[c & 15]};
}

// The Q forms of the text's characters: the bytes of one UTF-8 character stay together.
std::vector<std::string> CaracteresQ(const char* text) {
  // Each entry is one whole character, so a caller that breaks between entries cannot split a
  // UTF-8 sequence: "é" (C3 A9) gives the single entry "=C3=A9". The inner loop takes continuation
  // bytes (10xxxxxx) and stops at the final zero, which is not one.
  std::vector<std::string> out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p;) {
    std::string c = OctetQ(*p++);
    while ((*p & 0xC0) == 0x80) c += OctetQ(*p++);
    out.push_back(c);
  }
  return out;
}

std::string MotQ(const char* text) {
  std::string out = "=?UTF-8?Q?";
  for (const std::string& c : CaracteresQ(text)) out += c;
  return out + "?=";
}

// RFC 5322 date with its zone, in English whatever the locale.
std::string DateCourrier() {
  static const char* const kJours[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // Minutes east of UTC. The sign is taken apart from the digits because a zone such as -30
  // minutes has 0 whole hours and would lose it: -210 minutes gives az 210 and prints "-0330".
  const long zone = local.tm_gmtoff / 60;
  const long az = zone < 0 ? -zone : zone;
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kJours[local.tm_wday % 7],
                local.tm_mday, kMois[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                local.tm_sec, zone < 0 ? '-' : '+', az / 60, az % 60);
  return out;
}

// The text field's lines as laid out, each ended by a line feed.
std::string LignesTexte(TEHandle te) {
  std::string out;
  if (te == nullptr || *te == nullptr) return out;
  // Cut to the record's own length, so that bytes of the text handle beyond it are not sent.
  const std::string text = TexteHandle(TEGetText(te)).substr(0, static_cast<size_t>((*te)->length));
  const int32_t lines = (*te)->nLines;
  if (lines <= 0) {
    out = text;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
  }
  // Line i runs from its start to the start of the next one, the last to the end of the text. A
  // line wrapped by the layout has no line feed of its own and gets one, so the message keeps the
  // breaks seen on screen.
  for (int32_t i = 0; i < lines; i++) {
    const int32_t a = TEGetLineStart(te, i);
    const int32_t b = i + 1 < lines ? TEGetLineStart(te, i + 1) : static_cast<int32_t>(text.size());
    // Offsets that run backwards or past the text end the loop; the lines gathered so far are
    // kept.
    if (a < 0 || b < a || static_cast<size_t>(b) > text.size()) break;
    std::string line = text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    // A text ending in a line feed has an empty last line; adding it would double that line feed.
    if (line.empty() && i + 1 == lines) break;
    if (line.empty() || line.back() != '\n') line += '\n';
    out += line;
  }
  return out;
}

void ValeurSupport(const char* key, const char* defaut, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  GetPrefString("Support", key, defaut, out, size);
}

// An empty recipient is replaced by the configured support name when forced, by "automail"
// otherwise. The result is the web layer's status, 0 meaning success to the callers here.
int16_t PosteCourrier(Handle mime, const char* recipient, bool forced, bool checkBase, bool immediate,
                      int16_t progress, char* reply) {
  std::string valeur = recipient ? recipient : "";
  if (valeur.empty()) {
    if (forced) {
      char defaut[256];
      GetDestinataireSupport(defaut, sizeof defaut);
      valeur = defaut;
    } else {
      valeur = "automail";
    }
  }
  // The name is encoded so that it cannot add parameters of its own.
  std::string chemin = std::string("cgi-bin/mailer3.pl?") + (forced ? "FORCED" : "MAIL") + "=" + EncodePourcent(valeur);
  if (checkBase) chemin += "&checkbase=1";
  char serveur[512];
  GetServeurWeb(serveur, sizeof serveur);
  return PosteRequeteWeb(serveur, chemin.c_str(), mime, immediate, progress, reply);
}

std::string DecodeFormulaire(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '+') {
      // Both digits must be present and hexadecimal: "%41" becomes "A", while "%4" at the end is
      // copied as it stands. The digit test also keeps std::stoi from throwing.
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Gives the decoded value of the first field with this key, or an empty string. The key is
// compared at the start of each field, so "lang" does not match inside "xlang=fr". Decoding comes
// after the split, so an escaped "&" (%26) stays part of its value.
std::string ChampFormulaire(const std::string& body, const char* key) {
  const std::string k = std::string(key) + "=";
  for (size_t p = 0; p < body.size();) {
    size_t e = body.find('&', p);
    if (e == std::string::npos) e = body.size();
    if (body.compare(p, k.size(), k) == 0) return DecodeFormulaire(body.substr(p + k.size(), e - p - k.size()));
    p = e + 1;
  }
  return std::string();
}

}  // namespace

void EncodeSujetCourrier(const char* subject, char* out, int32_t size) {
  std::string result;
  std::string mot;
  // The first line already carries the header name, 9 characters, which leaves 76 - 9 - 12 = 55
  // for the first word's encoded text.
  size_t ligne = std::strlen("Subject: ");
  auto ferme = [&]() {
    result += "=?UTF-8?Q?" + mot + "?=";
    mot.clear();
  };
  for (const std::string& c : CaracteresQ(subject)) {
    // On a folded line, which starts with one space, both limits agree: 1 + 12 + 63 = 76 and 12 +
    // 63 = 75, so a word holds up to 63 encoded characters. The test runs before c is added, so a
    // character moves whole to the next word.
    if (ligne + kEnveloppeMot + mot.size() + c.size() > kLigneMax || kEnveloppeMot + mot.size() + c.size() > kMotMax) {
      ferme();
      result += "\n ";
      ligne = 1;
    }
    mot += c;
  }
  ferme();
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", result.c_str());
}

bool AjouteFichierBase64(const char* path, Handle h, int32_t limit) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  FILE* f = path ? OpenFileExact(path, "rb") : nullptr;
  std::string bytes;
  bool lu = false;
  if (f != nullptr) {
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
    // and a partly read file counts as not read.
    lu = !std::ferror(f);
    std::fclose(f);
  }
  if (!lu) {
    char text[1200];
    std::snprintf(text, sizeof text, "File '%s' not found", path ? path : "");
    Avertissement(nullptr, 1, text);
    return false;
  }
  if (limit > 0 && bytes.size() > static_cast<size_t>(limit)) {
    char text[800];
    // The translated string serves as the format only if it takes one integer as "%d" does;
    // otherwise the built-in format is used.
    std::snprintf(text, sizeof text, FormatConforme(GetChaineListe1004(13), "d") ? GetChaineListe1004(13) : "%d KB",
                  static_cast<int>(limit / 1024));
    Avertissement(nullptr, 1, text);
    return false;
  }
  std::string out;
  // Four characters per three bytes, one line feed per 54 bytes, and 8 spare for the padding and
  // the last line feed.
  out.reserve(bytes.size() * 4 / 3 + bytes.size() / 54 + 8);
  int32_t colonne = 0;
  auto put = [&](char c) {
    out += c;
    if (++colonne == kLongueurLigneBase64) {
      out += '\n';
      colonne = 0;
    }
  };
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; i += 3) {
    // Bytes past the end count as zero here and show as "=" below: the single byte "M" (4D) gives
    // the indexes 19 and 16, hence "TQ==".
    const uint32_t v = (uint32_t{b[i]} << 16) | (i + 1 < n ? uint32_t{b[i + 1]} << 8 : 0) | (i + 2 < n ? b[i + 2] : 0);
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
    put(i + 2 < n ? kAlphabet[v & 63] : '=');
  }
  // After a full last line put has already written the line feed, so none is added; either way the
  // next boundary starts on its own line.
  if (colonne != 0) out += '\n';
  return h != nullptr && PtrAndHand(out.data(), h, static_cast<int32_t>(out.size())) == noErr;
}

// Copies text without disposing of it and returns a new handle that the caller owns. With an
// attachment the body becomes the first part of a multipart message, and the file's path and a
// marker line are added to it.
Handle ConstruitCourrierMIME(const char* sender, const char* subject, Handle text, const char* attachFolder,
                             const char* attachName) {
  const bool joint = attachName && attachName[0];
  std::string dossier = attachFolder ? attachFolder : "";
  if (joint && (dossier.empty() || dossier.back() != '/')) dossier += '/';
  char sujet[4096];
  EncodeSujetCourrier(subject, sujet, sizeof sujet);
  std::string m = std::string("From: <") + (sender ? sender : "") + ">\n";
  m += std::string("Subject: ") + sujet + "\n";
  m += "Date: " + DateCourrier() + "\n";
  m += "MIME-Version: 1.0\n";
  std::string corps = TexteHandle(text);
  if (joint) {
    m += std::string("Content-Type: multipart/mixed; boundary=\"") + kFrontiereCourrier + "\"\n";
    m += "Status:\n\n";
    m += "This is a multi-part message in MIME format.\n";
    m += std::string("--") + kFrontiereCourrier + "\n";
    corps += "\nAttachment : '" + dossier + attachName + "'\n!!ATTACH\n";
  }
  m += "Content-Type: text/plain; charset=\"UTF-8\"; x-mac-type=\"54455854\"; x-mac-creator=\"4D4F5353\"\n";
  m += "Content-Transfer-Encoding: 8bit\n\n";
  m += corps + "\n\n";
  Handle h = HandleTexte(m, FourCC("mail"));
  if (h == nullptr) return nullptr;
  if (joint) {
    std::string tete = std::string("--") + kFrontiereCourrier + "\n";
    tete += "Content-Type: application/octet-stream; x-mac-type=\"44544553\"; x-mac-creator=\"54657373\"; name=\"" +
            MotQ(attachName) + "\"\n";
    tete += "Content-Transfer-Encoding: base64\n";
    tete += "Content-Description: Unknown Document\n";
    tete += std::string("Content-Disposition: attachment; filename=\"") + attachName + "\"\n\n";
    PtrAndHand(tete.data(), h, static_cast<int32_t>(tete.size()));
    // A limit of 0 accepts a file of whatever size. On failure the half-built message is disposed
    // of here and null tells the caller to give up.
    if (!AjouteFichierBase64((dossier + attachName).c_str(), h, 0)) {
      DisposeHandle(h);
      return nullptr;
    }
    const std::string fin = std::string("--") + kFrontiereCourrier + "--\n\n\n-- End --\n";
    PtrAndHand(fin.data(), h, static_cast<int32_t>(fin.size()));
  }
  PtrAndHand("\n\n", h, 2);
  return h;
}

int16_t EnvoieRequeteCourrier(Handle mime, const char* recipient, bool forced, bool checkBase, bool immediate,
                              char* reply) {
  return PosteCourrier(mime, recipient, forced, checkBase, immediate, 0, reply);
}

int16_t EnvoieCourrierSupport(const char* sender, const char* recipient, const char* subject, TEHandle text,
                              const char* attachFolder, const char* attachName, bool copyToSelf, bool forced,
                              bool useMailto, bool addReport, bool checkBase, bool immediate, char* reply,
                              const char* context) {
  std::string corps = LignesTexte(text);
  if (copyToSelf) corps += "\n!!COPY_TO_SELF";
  // The mail program gets only the recipient, the subject and the text with its marker; the
  // sender, attachment, report and reply play no part on this path.
  if (useMailto) {
    const std::string adresse = "mailto:" + EncodePourcent(recipient ? recipient : "") +
                                "?Subject=" + EncodePourcent(subject ? subject : "") + "&body=" + EncodePourcent(corps);
    if (!OpenURL(adresse.c_str())) {
      ErreurGrave("Error : can't send mail");
      return 1;
    }
    return 0;
  }
  Handle h = HandleTexte(corps, FourCC("mai3"));
  if (h == nullptr) return 1;
  // Added to the handle before the MIME text is built, because ConstruitCourrierMIME copies what
  // the handle holds at that moment.
  if (addReport) AjouteRapportDiagnostic(h, context ? context : "");
  Handle mime = ConstruitCourrierMIME(sender, subject, h, attachFolder, attachName);
  DisposeHandle(h);
  if (mime == nullptr) return 1;
  const int16_t r = EnvoieRequeteCourrier(mime, recipient, forced, checkBase, immediate, reply);
  DisposeHandle(mime);
  return r;
}

void GetDestinataireSupport(char* out, int32_t size) { ValeurSupport("Recipient", "support", out, size); }
void GetDomaineSupport(char* out, int32_t size) { ValeurSupport("MailDomain", "tessaro.invalid", out, size); }

// The url is ignored: an empty recipient with forced set makes PosteCourrier use the configured
// support name. body is a form such as "lang=fr&data=...", whose data field becomes the message.
bool EnvoieRapportCrash(const char*, const char* body) {
  const std::string formulaire = body ? body : "";
  const std::string rapport = ChampFormulaire(formulaire, "data");
  const std::string sujet = "Crash report (" + ChampFormulaire(formulaire, "lang") + ")";
  LitReglagesInternet();
  Handle h = HandleTexte(rapport + "\n", FourCC("mai3"));
  if (h == nullptr) return false;
  Handle mime = ConstruitCourrierMIME(GetAdresseCourrier(), sujet.c_str(), h, "", "");
  DisposeHandle(h);
  if (mime == nullptr) return false;
  const int16_t r = PosteCourrier(mime, "", true, false, false, kRequeteSilencieuse, nullptr);
  DisposeHandle(mime);
  return r == 0;
}
