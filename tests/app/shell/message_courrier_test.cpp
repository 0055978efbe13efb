// The support message: its MIME text as a mail reader parses it, the subject's encoded words,
// the attachment's base64, the mail request posted to a loopback HTTPS server, and the crash
// report sent through it.
#include "app/shell/MessageCourrier.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/shell/CourrierSupport.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ReadFileText;
using testsupport::RunProgram;
using testsupport::WriteFileText;

// The length comes from the handle's size, not from a final zero, so zero bytes inside the data
// are kept. A null handle gives an empty string.
std::string TexteDe(Handle h) {
  return h ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : std::string();
}

// The handle holds exactly the text's bytes, with no final zero. The caller owns it and must
// dispose of it.
Handle Texte(const std::string& s) {
  Handle h = IxelNewHandle(static_cast<int32_t>(s.size()), FourCC("test"));
  std::memcpy(*h, s.data(), s.size());
  return h;
}

// Leaving out dossier and nom builds a message without an attachment. A message that could not be
// built comes back as an empty string, so a caller sees a failed search, not a crash.
std::string Mime(const char* sujet, const std::string& corps, const std::string& dossier = "",
                 const std::string& nom = "") {
  Handle t = Texte(corps);
  Handle m = ConstruitCourrierMIME("me@example.org", sujet, t, dossier.c_str(), nom.c_str());
  // Building the message leaves the text handle with its caller, so both handles are released
  // here, the second only if it exists.
  IxelDisposeHandle(t);
  std::string s = TexteDe(m);
  if (m) IxelDisposeHandle(m);
  return s;
}

std::string Sujet(const char* s) {
  char out[4096];
  EncodeSujetCourrier(s, out, sizeof out);
  return out;
}

// Runs a python check on a file; its output when it fails.
std::string VerifiePython(const std::string& code, const std::string& fichier, const testsupport::TempFolder& d) {
  // The exit status decides. A check that succeeds gives an empty string, so comparing the result
  // with "" puts python's own output or traceback in the test's failure text.
  const int r = RunProgram({"python3", "-c", code, fichier}, d.File("py.out"), d.File("py.err"));
  return r == 0 ? std::string() : ReadFileText(d.File("py.out")) + ReadFileText(d.File("py.err"));
}

}  // namespace

// "_" stands for a space inside such a word, so a real underscore has to be written =5F. "=" and
// "?" are part of the word's syntax and become =3D and =3F; "é" gives one escape for each byte,
// =C3=A9.
TEST(MessageCourrier, TheSubjectIsOneEncodedWordWithSpacesAsUnderscores) {
  // a space, "_", "=", "?", a tab and "é" (two UTF-8 bytes).
  EXPECT_EQ(Sujet("a b_c=d?e\tf\xC3\xA9"), "=?UTF-8?Q?a_b=5Fc=3Dd=3Fe=09f=C3=A9?=");
  EXPECT_EQ(Sujet(""), "=?UTF-8?Q?" "?=");
}

// A long subject is folded into words of at most 75 characters on lines of at most 76, never
// splitting a character's bytes, and reads back whole.
TEST(MessageCourrier, LongSubjectsAreFoldedIntoShortWords) {
  std::string sujet;
  // Each "été " takes 14 characters once encoded (6 + 1 + 6 + 1), so 30 of them take 420. A word
  // of 75 has 12 for its marks and 63 for text, so at least 7 words are needed.
  for (int i = 0; i < 30; i++) sujet += "\xC3\xA9t\xC3\xA9 ";
  // The header name is put in front because its 9 characters count in the first line's length.
  const std::string h = "Subject: " + Sujet(sujet.c_str());
  size_t debut = 0;
  for (size_t fin; debut < h.size(); debut = fin + 1) {
    fin = h.find('\n', debut);
    // The last line has no newline after it. Its end is then the string's end, and the step to fin
    // + 1 stops the loop.
    if (fin == std::string::npos) fin = h.size();
    EXPECT_LE(fin - debut, 76u) << h.substr(debut, fin - debut);
  }
  std::smatch m;
  std::string reste = h;
  int mots = 0;
  while (std::regex_search(reste, m, std::regex("=\\?UTF-8\\?Q\\?([^?]*)\\?="))) {
    EXPECT_LE(m[0].length(), 75);
    // "é" is C3 A9, so a word that begins with =A9 would hold the second byte of a character begun
    // in the word before. Each word must decode by itself.
    EXPECT_EQ(m[1].str().rfind("=A9", 0), std::string::npos) << "a character cut in two";
    // The match refers to positions inside reste, so m[0] and m[1] have to be read before reste is
    // replaced.
    reste = m.suffix();
    mots++;
  }
  EXPECT_GT(mots, 2);

  testsupport::TempFolder d;
  WriteFileText(d.File("m.txt"), Mime(sujet.c_str(), "Hello"));
  // decode_header drops the folding between neighbouring encoded words, so the joined text must
  // equal the subject exactly, its last space included. On a difference print returns None, and
  // "or 1" makes the exit status 1.
  const std::string code =
      "import sys, email, email.header\n"
      "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
      "s = str(email.header.make_header(email.header.decode_header(m['Subject'])))\n"
      "want = ''.join(['\\u00e9t\\u00e9 '] * 30)\n"
      "sys.exit(0 if s == want else print(repr(s)) or 1)\n";
  EXPECT_EQ(VerifiePython(code, d.File("m.txt"), d), "");
}

// Files of 1, 2, 3 and 55 bytes: padding to four characters, lines of 72.
TEST(MessageCourrier, Base64PadsToFourCharactersInLinesOf72) {
  testsupport::TempFolder d;
  struct Cas {
    std::string octets, attendu;
  };
  // 55 bytes are 18 groups of three and one byte over: 18 x 4 = 72 characters fill the first line,
  // then 4 more make the second. The x's in that case only give the expected length.
  const std::vector<Cas> cas = {
      {"M", "TQ==\n"},
      {"Ma", "TWE=\n"},
      {"Man", "TWFu\n"},
      {std::string(55, 'a'), std::string(72, 'x') + "\n" + std::string(4, 'x') + "\n"},
  };
  for (const Cas& c : cas) {
    WriteFileText(d.File("f"), c.octets);
    // The function appends to the handle, so it starts empty and its whole content afterwards is
    // the encoded file.
    Handle h = IxelNewHandle(0, FourCC("test"));
    ASSERT_TRUE(AjouteFichierBase64(d.File("f").c_str(), h, 0));
    const std::string s = TexteDe(h);
    IxelDisposeHandle(h);
    if (c.octets.size() < 4) {
      EXPECT_EQ(s, c.attendu);
    } else {
      ASSERT_EQ(s.size(), c.attendu.size()) << s;
      EXPECT_EQ(s[72], '\n');
      // The byte left over is "a", 0x61: its bits give "Y" and "Q", and two "=" complete the group
      // of four.
      EXPECT_EQ(s.substr(s.size() - 5), "YQ==\n");
    }
  }
}

TEST(MessageCourrier, MissingOrTooLargeFilesFailAfterAWarning) {
  RessourcesApplication res;
  testsupport::TempFolder d;
  Handle h = IxelNewHandle(0, FourCC("test"));
  const std::string absent = d.File("absent.zip");
  // Warnings are counted from here, since earlier tests in the same process may have raised some.
  const int32_t avant = GetNbAvertissements();
  EXPECT_FALSE(AjouteFichierBase64(absent.c_str(), h, 0));
  EXPECT_EQ(GetDernierAvertissement(), "File '" + absent + "' not found");
  WriteFileText(d.File("gros"), std::string(3000, 'x'));
  // The limit is given in bytes and shown in KB: 3000 exceeds 2048, and 2048 / 1024 gives the 2 of
  // the message.
  EXPECT_FALSE(AjouteFichierBase64(d.File("gros").c_str(), h, 2048));
  EXPECT_STREQ(GetDernierAvertissement(), "The file is too large: the limit is 2 KB.");
  // A file that is refused must leave nothing behind in the handle, or a caller could send half an
  // attachment.
  EXPECT_EQ(IxelGetHandleSize(h), 0);
  IxelDisposeHandle(h);
  EXPECT_EQ(GetNbAvertissements(), avant + 2);

  // The message cannot be built, so nothing is sent.
  Handle t = Texte("Hello");
  // The folder and the name are passed apart and joined with "/", so the warning shows the same
  // path as d.File("absent.zip"). The failure of the attachment makes the whole result null.
  EXPECT_EQ(ConstruitCourrierMIME("me@example.org", "s", t, d.path.c_str(), "absent.zip"), nullptr);
  IxelDisposeHandle(t);
  EXPECT_EQ(GetDernierAvertissement(), "File '" + absent + "' not found");
}

// Without an attachment there is one plain part; the date carries its zone.
TEST(MessageCourrier, WithoutAttachmentThereIsNoBoundaryAndNoStatus) {
  const std::string m = Mime("Hi", "Body line\n");
  // rfind with position 0 only looks at the start, so this checks the order of the first three
  // headers and that nothing comes before them.
  EXPECT_EQ(m.rfind("From: <me@example.org>\nSubject: =?UTF-8?Q?Hi?=\nDate: ", 0), 0u) << m;
  EXPECT_TRUE(std::regex_search(m, std::regex("\nDate: [A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} "
                                              "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\nMIME-Version: 1.0\n")))
      << m;
  EXPECT_EQ(m.find(kFrontiereCourrier), std::string::npos);
  EXPECT_EQ(m.find("Status:"), std::string::npos);
  EXPECT_EQ(m.find("!!ATTACH"), std::string::npos);
  // The empty line after the last header begins the body. The text brings one newline of its own
  // and the builder adds the others.
  EXPECT_NE(m.find("Content-Transfer-Encoding: 8bit\n\nBody line\n\n\n\n\n"), std::string::npos) << m;
}

// With an attachment a mail reader finds the text, the attachment's name and its bytes.
TEST(MessageCourrier, AMailReaderParsesTheMessageAndItsAttachment) {
  testsupport::TempFolder d;
  std::string octets;
  // Since 7 is odd, i * 7 modulo 256 runs through all 256 byte values in the first 256 steps.
  // Zeros, line ends and bytes above 127 are thus all tested.
  for (int i = 0; i < 1000; i++) octets += static_cast<char>(i * 7);
  // The data begins with a zero byte, so it is written with an explicit size.
  testsupport::WriteFile(d.File("archive.zip"), octets.data(), octets.size());
  const std::string m = Mime("Caf\xC3\xA9 crash", "Text \xC3\xA9\n", d.path, "archive.zip");
  EXPECT_NE(m.find("Status:\n\nThis is a multi-part message in MIME format.\n"), std::string::npos);
  EXPECT_NE(m.find("\nAttachment : '" + d.path + "/archive.zip'\n!!ATTACH\n"), std::string::npos);
  EXPECT_NE(m.find("\n-- End --\n\n\n"), std::string::npos);
  WriteFileText(d.File("m.txt"), m);
  // The text part is compared by its start only, because the attachment's note and marker follow
  // the text in that same part. The attachment itself must match byte for byte once its base64 is
  // undone.
  const std::string code =
      "import sys, email, email.header, email.utils\n"
      "raw = open(sys.argv[1], 'rb').read()\n"
      "m = email.message_from_bytes(raw)\n"
      "assert m.is_multipart(), 'not multipart'\n"
      "s = str(email.header.make_header(email.header.decode_header(m['Subject'])))\n"
      "assert s == 'Caf\\u00e9 crash', repr(s)\n"
      "assert email.utils.parsedate_to_datetime(m['Date']).tzinfo is not None\n"
      "parts = m.get_payload()\n"
      "assert len(parts) == 2, len(parts)\n"
      "t = parts[0].get_payload(decode=True).decode('utf-8')\n"
      "assert t.startswith('Text \\u00e9\\n'), repr(t)\n"
      "assert parts[1].get_filename() == 'archive.zip', parts[1].get_filename()\n"
      "want = bytes((i * 7) % 256 for i in range(1000))\n"
      "assert parts[1].get_payload(decode=True) == want, 'attachment bytes'\n";
  EXPECT_EQ(VerifiePython(code, d.File("m.txt"), d), "");
}

// The request names the recipient: "FORCED" with the default name, else "MAIL" = "automail";
// the server receives the message whole over HTTPS.
TEST(MessageCourrier, TheMailRequestReachesTheServerWithItsRecipientKey) {
  RessourcesApplication res;
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  // The server's answer has a line before the status. Only the line that begins with "#" is
  // expected in reponse, without its newline.
  serveur.Reponse("ignored\n#00 OK FORCED : checked\n");
  char reponse[256] = "x";
  Handle t = Texte("Hello\n");
  Handle m = ConstruitCourrierMIME("me@example.org", "Sub", t, "", "");
  EXPECT_EQ(EnvoieRequeteCourrier(m, "", true, true, true, reponse), 0);
  EXPECT_STREQ(reponse, "#00 OK FORCED : checked");
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/mailer3.pl?FORCED=support&checkbase=1");
  // The message is posted as it stands, and the handle remains the caller's, which lets the next
  // requests send it again.
  EXPECT_EQ(serveur.Corps(1), TexteDe(m));

  serveur.Reponse("#00 OK\n", 2);
  const int32_t avertissements = GetNbAvertissements();
  // A null name counts as an empty one: both lead to the default recipient.
  EXPECT_EQ(EnvoieRequeteCourrier(m, nullptr, false, false, false, reponse), 0);
  EXPECT_EQ(serveur.Chemin(2), "/cgi-bin/mailer3.pl?MAIL=automail");
  EXPECT_EQ(GetNbAvertissements(), avertissements);

  // A name cannot add parameters of its own.
  EXPECT_EQ(EnvoieRequeteCourrier(m, "a&checkbase=1", false, false, false, reponse), 0);
  // "&" and "=" are escaped as %26 and %3D, so the whole name stays the value of MAIL.
  EXPECT_EQ(serveur.Chemin(3), "/cgi-bin/mailer3.pl?MAIL=a%26checkbase%3D1");

  // A refusal gives 11 after the warnings.
  serveur.Reponse("#12 Unknown user\n", 4);
  // The result is 11 whatever number the server gave, here 12; the server's own line is still
  // copied to reponse for the caller to show.
  EXPECT_EQ(EnvoieRequeteCourrier(m, "x", false, false, false, reponse), 11);
  EXPECT_STREQ(reponse, "#12 Unknown user");
  EXPECT_EQ(GetNbAvertissements(), avertissements + 2);
  IxelDisposeHandle(m);
  IxelDisposeHandle(t);
}

// A server whose certificate is not trusted gets nothing: -1 after the warning.
TEST(MessageCourrier, AnUntrustedCertificateSendsNothing) {
  RessourcesApplication res;
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  SetPrefString("Support", "CAFile", "");
  Handle m = Texte("x");
  char reponse[256];
  EXPECT_EQ(EnvoieRequeteCourrier(m, "", false, false, false, reponse), -1);
  // This shows that the call gave up before the server had any request, not merely that the answer
  // was lost.
  EXPECT_FALSE(serveur.Recue(1));
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineListe1004(12));
  IxelDisposeHandle(m);
}

// The whole road: the text's lines, the copy-to-self marker, the report and the attachment.
TEST(MessageCourrier, ASupportMessageIsPostedWithItsMarkers) {
  RessourcesApplication res;
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  testsupport::TempFolder d;
  WriteFileText(d.File("a.zip"), "PK");
  const Rect r{0, 0, 400, 600};
  TEHandle te = TENew(&r, &r);
  // The edit field separates its lines with a single CR. The posted text has CR LF in its place,
  // as the first search below expects.
  const std::string texte = "First line\rSecond line";
  TESetText(texte.data(), static_cast<int32_t>(texte.size()), te);
  char reponse[256];
  EXPECT_EQ(EnvoieCourrierSupport("me@example.org", "", "Help", te, d.path.c_str(), "a.zip", true, false, false,
                                  true, false, true, reponse, "Ctx"),
            0);
  // The send only reads the field, which its creator still has to dispose of.
  TEDispose(te);
  const std::string corps = serveur.Corps(1);
  EXPECT_NE(corps.find("\n\nFirst line\r\nSecond line\n\n!!COPY_TO_SELF\n!!INFO_BEGIN\n"), std::string::npos)
      << corps.substr(0, 900);
  EXPECT_NE(corps.find("!!INFO_END\n\n\nAttachment : '" + d.path + "/a.zip'\n!!ATTACH\n"), std::string::npos);
  // "PK" is 0x50 0x4B, two bytes, so it encodes as three characters and one "=": "UEs=".
  EXPECT_NE(corps.find("filename=\"a.zip\"\n\nUEs=\n"), std::string::npos);
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/mailer3.pl?MAIL=automail");

  // A missing attachment posts nothing.
  EXPECT_NE(EnvoieCourrierSupport("me@example.org", "", "Help", nullptr, d.path.c_str(), "gone.zip", false, false,
                                  false, false, false, true, reponse, ""),
            0);
  EXPECT_FALSE(serveur.Recue(2));
}

// The crash handler's form becomes a forced support message holding the report.
TEST(MessageCourrier, TheCrashReportGoesThroughTheMailRequest) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  SetAdresseCourrier("");
  // The address in the first argument is not the one contacted: the request arrives at the
  // loopback server's mail path. The form is decoded first, "+" to a space, %3A to ":" and %0D%0A
  // to CR LF, and lang goes into the subject.
  EXPECT_TRUE(EnvoieRapportCrash("https://crash.tessaro.invalid/cgi-bin/crash.pl",
                                 "lang=FR&data=TYPE%3A+00000008%0D%0ASTATE%3A+x"));
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/mailer3.pl?FORCED=support");
  const std::string corps = serveur.Corps(1);
  EXPECT_NE(corps.find("Subject: =?UTF-8?Q?Crash_report_(FR)?=\n"), std::string::npos) << corps;
  EXPECT_NE(corps.find("\n\nTYPE: 00000008\r\nSTATE: x\n"), std::string::npos) << corps;
  serveur.Reponse("#20 Busy\n", 2);
  // The report counts as sent only if the server accepts it; a "#20" answer gives false.
  EXPECT_FALSE(EnvoieRapportCrash("", "data=x"));
}

// The mailto form: recipient, subject and text percent-encoded in one address for the opener;
// an opener that fails gives 1.
TEST(MessageCourrier, TheMailtoAddressEncodesEveryPart) {
  // The handler is a plain function pointer, so its lambda cannot capture anything. Static
  // variables are reachable from it without a capture.
  static std::string adresse;
  static bool reussit = true;
  SetOpenURLHandler([](const char* url) {
    adresse = url;
    return reussit;
  });
  const Rect r{0, 0, 400, 600};
  TEHandle te = TENew(&r, &r);
  const std::string texte = "Line & more\r\xC3\xA9";
  TESetText(texte.data(), static_cast<int32_t>(texte.size()), te);
  EXPECT_EQ(EnvoieCourrierSupport("me@example.org", "help@example.org", "Hi there?", te, "", "", true, false, true,
                                  true, false, true, nullptr, ""),
            0);
  // Spaces become %20, not "+", which a mailto address would keep as a plus sign. The text's CR
  // becomes %0D%0A, while the two line ends before the marker are plain %0A.
  EXPECT_EQ(adresse, "mailto:help%40example.org?Subject=Hi%20there%3F&body=Line%20%26%20more%0D%0A%C3%A9%0A%0A%21%21COPY_TO_SELF");
  reussit = false;
  EXPECT_EQ(EnvoieCourrierSupport("me@example.org", "help@example.org", "Hi", te, "", "", false, false, true, false,
                                  false, true, nullptr, ""),
            1);
  // The handler is taken out so that no later test writes to this one's variables.
  SetOpenURLHandler(nullptr);
  TEDispose(te);
}
