/*
 * Takes a player's score out of the player in three ways: a copy saved to a file the user picks,
 * an HTML page written beside the cached document and opened in a browser window, and printed
 * pages. Saving and full screen share the archive helpers, which load an archive index that has to
 * be released before the operation ends. The HTML page carries the player's settings twice, as
 * param elements and as embed attributes, both gathered by one collector. Printing draws through a
 * callback that finds its instance in a file-level pointer, set just around the print call.
 */
#include "player/SortiesPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/printing/Impression.h"
#include "engine/files/ArchivePartitions.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesPage.h"
#include "player/EmbeddedPlayer.h"
#include "player/GluePlayer.h"
#include "player/HotePlayer.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The instance being printed, for the page drawing.
PlayerInstance* gImpressionPlayer = nullptr;
// The initializer runs at program start and registers the reset; the constant itself is never
// read, hence maybe_unused.
[[maybe_unused]] const bool kResetSortiesPlayer = RegisterStateReset(StateLayer::kUpper, [] { gImpressionPlayer = nullptr; });

// Decides by the document's name alone, ignoring case: "Songs.VOA" counts, "songs.voa.mus" does
// not because the last dot is the one tested. The bytes are read from localFileName, which may be
// named quite differently.
bool EstArchivePlayer(const PlayerInstance* p) {
  const char* point = std::strrchr(p->documentName, '.');
  return point != nullptr && strcasecmp(point, ".voa") == 0;
}

const char* NomDeBase(const char* path) {
  const char* barre = std::strrchr(path, '/');
  return barre != nullptr ? barre + 1 : path;
}

// The archive's current member header; false when the local file is no archive.
bool MembreCourant(PlayerInstance* p, MembreArchive* m) {
  // On true the archive index stays loaded, and the caller must call LibereIndexArchive once it
  // has finished extracting. On false there is nothing to release: either loading gave no members,
  // or the failed read has released the index here. A memberNumber below 1 is read as member 1.
  if (p->localFileName[0] == 0 || ChargeIndexArchive(p->localFileName) <= 0) return false;
  const bool ok = LitMembreArchive(std::max<int16_t>(1, p->memberNumber), m);
  if (!ok) LibereIndexArchive();
  return ok;
}

// A name the user or a page may give, kept to a base name.
std::string NomSur(const std::string& name) {
  // "../x/tune.mus" becomes "tune.mus", while "..", "." and "x/" all become empty. Callers
  // therefore have to handle an empty result.
  std::string s = NomDeBase(name.c_str());
  if (s == "." || s == "..") s.clear();
  return s;
}

// Works in one pass over the input, so the ampersands it inserts are not escaped again: "a<b"
// gives "a&lt;b". Both quote characters are covered, which lets the result stand inside a quoted
// attribute.
std::string EchappeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A file:// address of the path, every byte but the unreserved ones and "/" percent-encoded.
std::string AdresseFichier(const std::string& path) { return std::string("file://").append(EncodeUrlPlayer(path, "/")); }

// Keeps the high byte of each component, so 0x8000 becomes "80". The buffer holds six digits and
// the terminator.
std::string Couleur(const RGBColor& c) {
  char s[8];
  std::snprintf(s, sizeof s, "%02x%02x%02x", c.red >> 8, c.green >> 8, c.blue >> 8);
  return s;
}

// Collects each setting in two forms at once: lignes goes inside the OBJECT element, attributs
// into the embed tag. Adding through Ajoute keeps the two in step.
struct Parametres {
  std::string lignes, attributs;
  // The value is escaped and quoted, but the attribute is written bare, so it must be a single
  // token without spaces or quotes. The two are separate arguments because some settings spell
  // them differently, such as "true" and "1" for KBD_ENABLED.
  void Ajoute(const char* name, const std::string& value, const std::string& attribute) {
    lignes.append("<param name=\"").append(name).append("\" value=\"").append(EchappeHtml(value)).append("\">\n");
    attributs.append(" ").append(name).append("=").append(attribute);
  }
  void Si(bool when, const char* name, const char* value, const char* attribute) {
    if (when) Ajoute(name, value, attribute);
  }
  void Nombre(bool when, const char* name, int value) {
    if (when) Ajoute(name, std::to_string(value), std::to_string(value));
  }
  // Writes nothing when the colour equals the default. The comparison ignores case because Couleur
  // gives lowercase digits while many of the defaults are in capitals.
  void Teinte(const char* name, const RGBColor& c, const char* defaut) {
    const std::string v = Couleur(c);
    if (strcasecmp(v.c_str(), defaut) != 0) Ajoute(name, v, v);
  }
};

// Settings in their ordinary state add nothing, which keeps the page short. With titleHeight2 at
// 20 there is no TITLEHEIGHT, and a quality other than 0 or 1 leaves QUALITY out.
void ParametresBoutons(const PlayerInstance* p, Parametres* s) {
  s->Si(!p->playAllowed, "PLAY", "0", "0");
  s->Si(!p->stopButton, "STOP", "0", "0");
  s->Si(!p->volumeButton, "CHANGE_VOLUME", "0", "0");
  s->Si(!p->forwardButton, "FORWARD", "0", "0");
  s->Si(!p->backwardButton, "BACKWARD", "0", "0");
  s->Nombre(p->titleHeight2 != 20, "TITLEHEIGHT", p->titleHeight2);
  s->Si(!p->titleShown, "TITLE", "0", "0");
  s->Si(!p->toolbarShown, "MENU", "0", "0");
  s->Si(!p->timeSliderShown, "TIMESLIDER", "0", "0");
  s->Si(!p->keepRatio, "RATIO", "0", "0");
  s->Si(!p->showSize, "DISPLAYSIZE", "0", "0");
  s->Si(p->quality == 0, "QUALITY", "LOW", "LOW");
  s->Si(p->quality == 1, "QUALITY", "MEDIUM", "MEDIUM");
  s->Si(p->antialias == 0, "ANTIALIAS", "OFF", "OFF");
  s->Si(p->antialias == 2, "ANTIALIAS", "HIGH", "HIGH");
  s->Si(p->displayName, "DISPLAYNAME", "on", "ON");
  s->Si(!p->showTime, "DISPLAYTIME", "0", "0");
  s->Si(!p->docInfoButton, "DOCINFO", "0", "0");
  s->Si(!p->showDuration, "DURATION", "0", "0");
  s->Si(p->singDisabled == 1, "SING", "0", "0");
  s->Si(p->singingOff == 1, "SING", "INACTIVE", "INACTIVE");
  s->Si(p->lyricsDisabled == 1, "LYRICS", "0", "0");
}

void ParametresVue(const PlayerInstance* p, Parametres* s) {
  // The scale is written as a percentage, and only when it lies more than about 0.1 from 1.2: 1.25
  // writes nothing, 1.5 writes 150.
  s->Nombre(p->lyricsScale > 1.2f + 0.1f || p->lyricsScale < 1.2f - 0.1f, "LYRICSSCALE", static_cast<int>(p->lyricsScale * 100));
  s->Nombre(p->paperMargin != 16, "PAPERMARGIN", p->paperMargin);
  const CouleursPlayer& c = p->colours;
  s->Teinte("IMGBKCOLOR", c.imgBk, "FFFFEE");
  s->Teinte("TITLEFRCOLOR", c.titleFr, "000000");
  s->Teinte("TITLEBKCOLOR", c.titleBk, "E0E0E0");
  s->Teinte("SCROLLBKCOLOR", c.scrollBk, "E0E0E0");
  s->Teinte("SCROLLTHUMBCOLOR", c.scrollThumb, "A0A0A0");
  s->Teinte("TITLEBKCOLPLAY", c.titleBkPlay, "a0a0a0");
  s->Teinte("TITLEFRCOLPLAY", c.titleFrPlay, "0000FF");
  s->Teinte("MENUBKCOLOR1", c.menuBk1, "D0D0D0");
  s->Teinte("MENUBKCOLOR2", c.menuBk2, "E0E0E0");
  s->Teinte("TIMESLIDERBKCOLOR1", c.timeSliderBk1, "D0D0D0");
  s->Teinte("TIMESLIDERBKCOLOR2", c.timeSliderBk2, "E0E0E0");
  s->Teinte("DESKTOPCOLOR", c.desktop, "808080");
  s->Teinte("TEXTSELECTCOLOR", c.textSelect, "00ff80");
  // Indexed by p->language, with the range checked before the lookup. Positions 1 and 5 are null
  // and write no LANG, as does a number outside 0 to 7; 2 writes "it".
  static constexpr const char* kLangues[] = {"fr", nullptr, "it", "dl", "es", nullptr, "pt", "nl"};
  if (p->language >= 0 && p->language < 8 && kLangues[p->language] != nullptr)
    s->Ajoute("LANG", kLangues[p->language], kLangues[p->language]);
  // METRONOME_BARS and DISPLAY_METRONOME exclude each other, so one of them is always written.
  // TWO_PAGES and ALLOW_TWO_PAGES below follow the same pattern.
  s->Nombre(p->metronomeShown, "METRONOME_BARS", p->metronomeBars);
  s->Si(!p->metronomeShown, "DISPLAY_METRONOME", "0", "0");
  s->Si(!p->viewsAllowed, "ALLOW_VIEWS", "0", "0");
  s->Nombre(p->twoPagesAllowed, "TWO_PAGES", p->twoPages ? 1 : 0);
  s->Si(!p->twoPagesAllowed, "ALLOW_TWO_PAGES", "0", "0");
  s->Si(p->keyboardAllowed, "KBD_ENABLED", "true", "1");
  s->Si(p->keyboardShown, "KBD_DISPLAYED", "true", "1");
  s->Nombre(p->keyboardFirstOctave != 3, "KBD_FIRST_OCTAVE", p->keyboardFirstOctave);
  s->Nombre(p->keyboardOctaves != 7, "KBD_NB_OCTAVES", p->keyboardOctaves);
}

// The player's page n into the printer's page, its proportions kept.
int32_t DessinePagePlayerImprimee(DocumentPartition* doc, PageSetup*, void*, int16_t index, int16_t, int16_t,
                                  const InfoPapier* paper) {
  // Outside a print run started by ImprimePagesPlayer the pointer is null, and the callback
  // returns 0 without drawing.
  PlayerInstance* p = gImpressionPlayer;
  if (p == nullptr || doc == nullptr || paper == nullptr) return 0;
  const int16_t pages = std::max<int16_t>(1, p->pageCount);
  // Index 9999 is a query: it returns the page count negated and draws nothing. This test must
  // precede the range check, which would otherwise answer 0.
  if (index == 9999) return -pages;
  if (index < 1 || index > pages) return 0;
  Rect cadre{};
  Handle image = PlugInCreatePictPage(p, doc, index, &cadre);
  if (image == nullptr) return 0;
  Rect page = paper->paper;
  const int32_t hi = cadre.bottom - cadre.top, wi = cadre.right - cadre.left;
  if (hi > 0 && wi > 0) {
    // The smaller of the two ratios is used so that neither side overflows the paper. A picture
    // 400 wide and 500 high on a page 600 by 1000 gets min(2, 1.5) = 1.5 and is drawn 600 by 750
    // from the top left corner. An empty frame skips this, avoiding a division by zero, and fills
    // the whole paper rectangle.
    const double f = std::min(static_cast<double>(page.bottom - page.top) / hi, static_cast<double>(page.right - page.left) / wi);
    page.bottom = static_cast<int16_t>(page.top + static_cast<int32_t>(hi * f));
    page.right = static_cast<int16_t>(page.left + static_cast<int32_t>(wi * f));
  }
  ForeColor(33);
  BackColor(30);
  DrawPicture(reinterpret_cast<PicHandle>(image), &page);
  // The picture was created for this page alone, so it is freed here once drawn.
  KillPicture(reinterpret_cast<PicHandle>(image));
  // With three pages, page 1 returns 2, page 2 returns 3 and page 3 returns -3.
  return index < pages ? index + 1 : -pages;
}

}  // namespace

// Prefers the name of the current archive member, reduced to a base name. If the member can't be
// read or its name reduces to nothing, the document's own base name is used, so an archive may be
// proposed under its ".voa" name.
std::string NomProposePlayer(PlayerInstance* p) {
  if (p == nullptr) return std::string();
  MembreArchive m{};
  if (EstArchivePlayer(p) && MembreCourant(p, &m)) {
    LibereIndexArchive();
    const std::string nom = NomSur(std::string(m.nom, strnlen(m.nom, sizeof m.nom)));
    if (!nom.empty()) return nom;
  }
  return NomDeBase(p->documentName);
}

bool CopieDocumentPlayer(PlayerInstance* p, const char* path) {
  if (p == nullptr || path == nullptr || p->localFileName[0] == 0) return false;
  const bool archive = EstArchivePlayer(p);
  MembreArchive m{};
  FILE* source = nullptr;
  // The source is opened first: a source that cannot be read leaves the chosen file alone.
  if (archive) {
    // From here the archive index is loaded, and each later way out of this function has to
    // release it.
    if (!MembreCourant(p, &m)) return false;
  } else {
    source = OpenFileExact(p->localFileName, "rb");
    if (source == nullptr) {
      Avertissement(nullptr, 0, "Can't open source file for reading");
      return false;
    }
  }
  SafeReplace s{};
  if (!BeginSafeReplace(&s, path)) {
    if (source != nullptr) std::fclose(source);
    if (archive) LibereIndexArchive();
    Avertissement(nullptr, 0, "Can't open destination file for writing");
    return false;
  }
  bool ok = true;
  if (archive) {
    ok = ExtraitMembreArchive(std::max<int16_t>(1, p->memberNumber), s.file);
    LibereIndexArchive();
  } else {
    char tampon[8192];
    size_t n = 0;
    while (ok && (n = std::fread(tampon, 1, sizeof tampon, source)) > 0) ok = std::fwrite(tampon, 1, n, s.file) == n;
    // fread returns 0 both at the end of the file and on an error. Without this check a read error
    // would pass a truncated copy off as complete.
    ok = ok && !std::ferror(source);
    std::fclose(source);
  }
  // FinishSafeReplace comes first in the expression so that it runs even after a failed copy; with
  // the operands swapped, a false ok would skip it and leave the replacement unfinished.
  return FinishSafeReplace(&s, ok) && ok;
}

void PlugInSave(PlayerInstance* p) {
  if (p == nullptr) return;
  PushPath("player save");
  // The text after the bar is the proposed file name, as in "File name|tune.mus".
  const std::string invite = std::string("File name|").append(NomProposePlayer(p));
  StandardFileReply reply{};
  char chemin[1024];
  // The conditions run in order, so a cancelled dialog or a reply that yields no path copies
  // nothing, and chemin is read only once it has been filled.
  if (StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reply, false, nullptr, nullptr) && reply.good &&
      CheminReponse(reply, chemin, sizeof chemin))
    CopieDocumentPlayer(p, chemin);
  PopPath("player save");
}

// Builds the page as a string and writes no file, but it does stop the instance if it is playing.
// The folder and file name are joined as they are, so folder must end with "/".
std::string PageEcranPleinPlayer(PlayerInstance* p, const char* folder, const char* fileName) {
  if (p == nullptr || folder == nullptr || fileName == nullptr) return std::string();
  Parametres s;
  s.lignes = std::string("<param name=\"FILENAME\" value=\"").append(EchappeHtml(p->documentName)).append("\">\n");
  s.Si(p->printDisabled, "PRINT", "0", "0");
  s.Si(p->saveDisabled, "SAVE", "0", "0");
  s.Si(p->transposeDisabled, "TRANSP", "0", "0");
  s.Si(p->tempoDisabled, "TEMPO", "0", "0");
  // Read before PlugInStop, since stopping may change the very state being tested. The value then
  // turns on AUTOPLAY, so music that was playing here starts in the new window.
  const bool joue = p->playing || GetPlayerJouant() == p;
  if (joue) PlugInStop(p, 1);
  s.Si(p->autoPlay || joue, "AUTOPLAY", "1", "1");
  ParametresBoutons(p, &s);
  ParametresVue(p, &s);
  // Goes into the page without EchappeHtml, because percent-encoding leaves no quote, ampersand or
  // angle bracket: "tune 1.mus" ends as "tune%201.mus".
  const std::string document = AdresseFichier(std::string(folder) + fileName);
  const std::string info = EchappeHtml(AdresseInfoPlayer());
  const std::string titre = EchappeHtml(std::string(p->title, strnlen(p->title, 254)));
  std::string page;
  page += "<!DOCTYPE html PUBLIC \"-//w3c//dtd html 4.0 transitional//en\">\n";
  page += "<html><head>\n";
  page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
  page += "<title>" + titre + "</title>\n";
  page += "<meta name=\"GENERATOR\" content=\"Vorlane Music Plugin\">\n";
  page += "</head>\n";
  page += "<script language=\"javascript\" type=\"text/javascript\">\n";
  page += "function FullScreen()\n{\nself.moveTo(0,0);\nself.resizeTo(screen.availWidth,screen.availHeight);\n}\n";
  page += "</script>\n";
  page += "<body onLoad=\"FullScreen();\">\n";
  page += "<OBJECT CLASSID=\"CLSID:3F1A9C42-7B0E-4D18-A6C5-E29B04D7C813\" border=\"0\" width=\"100%\" height=\"100%\">\n";
  page += "<param name=\"type\" value=\"application/x-vorlane-music\"/>\n";
  page += "<param name=\"pluginspage\" value=\"" + info + "\"/>\n";
  page += "<param name=\"src\" value=\"" + document + "\"/>\n";
  page += "<param name=\"width\" value=\"100%\"/>\n<param name=\"height\" value=\"100%\"/>\n";
  page += "<param name=\"fullscreen\" value=\"off\"/>\n";
  page += s.lignes;
  // The embed sits inside the OBJECT element as the fallback for browsers that can't use the class
  // id, which is why it repeats the address, size and settings.
  page += "<embed type=\"application/x-vorlane-music\" pluginspage=\"" + info + "\" FULLSCREEN=off SOUNDBASELOGO=off src=\"" +
          document + "\" filename=\"" + EchappeHtml(p->documentName) + "\" width=\"100%\" height=\"100%\"" + s.attributs +
          " />\n";
  page += "</OBJECT>\n</body>\n</html>\n";
  return page;
}

void PlugInFullScreen(PlayerInstance* p) {
  if (p == nullptr || p->localFileName[0] == 0) return;
  PushPath("player full screen");
  if (!UseCacheFolder()) {
    PopPath("player full screen");
    return;
  }
  std::string dossier = CacheFolderPath();
  // PageEcranPleinPlayer and the path of the page both append a name directly, so the separator is
  // ensured here.
  if (dossier.empty() || dossier.back() != '/') dossier += '/';
  std::string base = NomDeBase(p->localFileName);
  MembreArchive m{};
  if (EstArchivePlayer(p) && MembreCourant(p, &m)) {
    // The tune alone, under a new cache name of its own extension.
    const char* point = std::strrchr(NomDeBase(m.nom), '.');
    const std::string ext = point != nullptr ? NomSur(point + 1) : "mus";
    char nom[64];
    NewCacheFileName(nom, sizeof nom, ext.c_str());
    FILE* f = CreateFileExclusive((dossier + nom).c_str());
    // Extraction needs the index that MembreCourant left loaded, so the release comes after it.
    const bool ok = f != nullptr && ExtraitMembreArchive(std::max<int16_t>(1, p->memberNumber), f);
    if (f != nullptr) std::fclose(f);
    LibereIndexArchive();
    // Only a complete extraction changes the base name. Otherwise the page points at the local
    // file itself, the whole archive.
    if (ok) base = nom;
  }
  const std::string page = PageEcranPleinPlayer(p, dossier.c_str(), base.c_str());
  // The page lies beside its document and keeps the full name: "x.mus" gives "x.mus.htm".
  const std::string chemin = dossier + base + ".htm";
  SafeReplace s{};
  // If the replacement can't begin, the second operand is skipped and s.file is never touched. A
  // short write passes false to FinishSafeReplace.
  const bool ecrit = BeginSafeReplace(&s, chemin.c_str()) &&
                     FinishSafeReplace(&s, std::fwrite(page.data(), 1, page.size(), s.file) == page.size());
  PopPath("player full screen");
  if (!ecrit) return;
  const std::string adresse = AdresseFichier(chemin);
  if (HostGetURL(p->hostInstance, adresse.c_str(), "_blank") != 0) OpenURL(chemin.c_str());
  char agent[256];
  if (HostUserAgent(p->hostInstance, agent, sizeof agent) == 0)
    HostGetURL(p->hostInstance, adresse.c_str(), "_blank");
  else if (std::strstr(agent, "Firefox") != nullptr)
    HostOpenFirefox(p->hostInstance, chemin.c_str());
  else
    OpenURL(chemin.c_str());
}

void PlugInMiseEnPage() { DialogueFormatImpression(); }

bool PlugInPrint(PlayerInstance* p) { return ImprimePagesPlayer(p, 1); }

bool ImprimePagesPlayer(PlayerInstance* p, int32_t job) {
  if (p == nullptr || !EnsureDocument(p)) return false;
  // A successful EnsureDocument is still checked for a null document, and its hold is given up
  // before leaving.
  if (p->document == nullptr) {
    ReleaseDocumentIfIdle(p);
    return false;
  }
  GrafPtr port = nullptr;
  GetPort(&port);
  // Remembered before the switch, because the same call is made again after printing to restore
  // the view. Pages are thus drawn outside the linear view.
  const bool lineaire = p->linearView != 0;
  if (lineaire) BasculeVueLineaire(p);
  p->printing = 1;
  // Set just before DoPrint and cleared right after, so the callback can't find a stale instance
  // later.
  gImpressionPlayer = p;
  const bool imprime = DoPrint(p->document, nullptr, DessinePagePlayerImprimee, nullptr, nullptr, nullptr, nullptr, job);
  gImpressionPlayer = nullptr;
  p->printing = 0;
  if (lineaire) BasculeVueLineaire(p);
  SetPort(port);
  // Comes last because DoPrint and the view switch may still need the document.
  ReleaseDocumentIfIdle(p);
  return imprime;
}
