/*
 * Builds the addresses and texts a player passes to its host, shows the about box and fixes the
 * sound settings. An information request gets its query from the page address, must match the
 * configured server's address, then goes to a host service that refuses every address, so it ends
 * in a warning. The about box is measured before it is shown: text that fits the player's frame is
 * left to a redraw with aboutPending set, larger text goes to a modal dialog. Measuring and
 * drawing share one text, split and style, and must stay in step.
 */
#include "player/HotePlayer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/SortiePcm.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "engine/paths/VersionApplication.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/synth/Synthe.h"
#include "player/EmbeddedPlayer.h"
#include "player/GluePlayer.h"
#include "player/IndexTutoriels.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"

namespace {

// Borrowed pointer: it is stored and handed back as given, never freed here, and is null until
// set.
PlayerInstance* gPlayerCourant = nullptr;
// The constant exists only so that the registration runs during static initialisation; the reset
// forgets the instance without disposing of it.
[[maybe_unused]] const bool kResetHotePlayer = RegisterStateReset(StateLayer::kUpper, [] { gPlayerCourant = nullptr; });

// The carriage return makes this two lines once split. A sound base name that is null or empty
// reads "<Not inited>".
std::string VersionEtBase() {
  char version[64];
  GetVersionPlayer(version, sizeof version);
  const char* base = GetSoundBaseName();
  return std::string("Software version ").append(version).append("\rSound Base : ").append(base != nullptr && base[0] ? base : "<Not inited>");
}

// The text's lines (split at carriage returns).
std::vector<std::string> LignesAPropos(const std::string& text) {
  // Starting with one empty line means an empty text still counts as one line, and "A\r\rB" gives
  // three: "A", an empty one and "B".
  std::vector<std::string> lignes(1);
  for (char c : text) {
    if (c == '\r')
      lignes.emplace_back();
    else
      lignes.back() += c;
  }
  return lignes;
}

// Used for the box's height and for the drawing; changing it in one place only would push the text
// out of its box.
constexpr int16_t kInterligneAPropos = 12;

// Changes the current port's text state and does not restore it. Widths are right only if measured
// in the style used for drawing.
void StyleAPropos() {
  TextFont(3);
  TextSize(9);
  TextFace(0);
}

}  // namespace

std::string EncodeUrlPlayer(const std::string& s, const char* keep) {
  std::string out;
  // Unsigned, so that a byte above 127 prints as two hex digits: C3 becomes "%C3" and not a
  // sign-extended value.
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~", c) ||
        (c != 0 && std::strchr(keep, c))) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the terminating zero.
      char h[4];
      std::snprintf(h, sizeof h, "%%%02X", c);
      out += h;
    }
  }
  return out;
}

// The non-zero answer makes NPN_GetURL show its warning; PlugInMailAuteur ignores it.
int16_t HostGetURL(void*, const char*, const char*) { return -1; }
void HostStatus(void*, const char*) {}
int16_t HostUserAgent(void*, char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
  return 0;
}
int16_t HostOpenFirefox(void*, const char*) { return 0; }

void GetVersionPlayer(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = 0;
  GetVersionApplication(buffer, static_cast<int32_t>(size), false);
}

// The empty result is what makes NPN_GetURL give up silently when no server is set.
std::string AdresseInfoPlayer() {
  const std::string hote = ServeurTutorielsDefaut();
  return hote.empty() ? std::string() : "https://" + hote + "/cgi-bin/vmplug.pl";
}

std::string RequeteInfoPlayer(const char* pageAddress) {
  std::string q = "home=1";
  const char* point = pageAddress ? std::strchr(pageAddress, '?') : nullptr;
  // The kept characters preserve the query's separators and its existing escapes: after the "?",
  // "a=1&b=%20" gives "home=1&a=1&b=%20".
  if (point != nullptr) q.append("&").append(EncodeUrlPlayer(point + 1, "&=%+"));
  return q;
}

// The query is added as it stands, so it must already be encoded. The other two values keep no
// separator: "a/b&c" becomes "a%2Fb%26c" and cannot start a new parameter.
std::string RequeteEtenduePlayer(const char* query, const char* baseLocation, const char* version) {
  return std::string(query ? query : "")
      .append("&computer=linux&url=")
      .append(EncodeUrlPlayer(baseLocation ? baseLocation : "", ""))
      .append("&vers=")
      .append(EncodeUrlPlayer(version ? version : "", ""));
}

void NPN_GetURL(PlayerInstance* instance, const char* baseUrl, const char* query, bool newWindow) {
  if (instance == nullptr || baseUrl == nullptr) return;
  // Only the configured server over HTTPS is asked.
  const std::string info = AdresseInfoPlayer();
  // The empty test comes first because an empty baseUrl would otherwise equal an empty configured
  // address and pass.
  if (info.empty() || info != baseUrl) return;
  char version[64];
  GetVersionPlayer(version, sizeof version);
  const std::string adresse = std::string(baseUrl) + "?" + RequeteEtenduePlayer(query, instance->baseLocation, version);
  const int16_t reponse = HostGetURL(instance->hostInstance, adresse.c_str(), newWindow ? "_new" : "_self");
  if (reponse != 0) {
    char texte[64];
    std::snprintf(texte, sizeof texte, "NPN_GetURL : error %d", reponse);
    Avertissement(nullptr, 0, texte);
  }
}

void PlugInInfo(PlayerInstance* instance) {
  if (instance == nullptr || instance->hostInstance == nullptr) return;
  NPN_GetURL(instance, AdresseInfoPlayer().c_str(), RequeteInfoPlayer(instance->pageAddress).c_str(), true);
}

// The address keeps "@" and "+", the subject keeps neither: a document named "Reel" gives
// "About%20your%20tune%20%27Reel%27". Without a mail address nothing is requested.
void PlugInMailAuteur(PlayerInstance* instance) {
  if (instance == nullptr || instance->mailAddress[0] == 0) return;
  const std::string sujet = std::string("About your tune '").append(instance->documentName).append("'");
  const std::string adresse = std::string("mailto:")
                                  .append(EncodeUrlPlayer(instance->mailAddress, "@+"))
                                  .append("?Subject=")
                                  .append(EncodeUrlPlayer(sujet, ""));
  HostGetURL(instance->hostInstance, adresse.c_str(), "");
}

std::string LigneVersionPlayer() {
  char version[64];
  GetVersionPlayer(version, sizeof version);
  const char* base = GetSoundBaseName();
  char ligne[512];
  // The date and time are those of this source file's compilation, not of the whole program's
  // build. A longer line is cut to the buffer.
  std::snprintf(ligne, sizeof ligne, "Software version %s, Sound base %s,compiled %s %s", version,
                base != nullptr && base[0] != 0 ? base : "<Not inited>", __DATE__, __TIME__);
  return ligne;
}

void PlugInVersionStatus(PlayerInstance* instance) {
  if (instance == nullptr) return;
  HostStatus(instance->hostInstance, LigneVersionPlayer().c_str());
}

// Languages without a case of their own, unknown numbers included, share list 501.
int16_t ListeChainesPlayer(int16_t language) {
  switch (language) {
    case 0: return 500;
    case 3: return 502;
    case 4: return 503;
    case 7: return 504;
    default: return 501;
  }
}

const char* ChainePlayer(int16_t n) { return GetChaineListeBrute(ListeChainesPlayer(LangueProgramme), n); }

void LaissePasserEvenements() {
  PollPendingEvent();
  // Looked at without being taken: the drawing reaches the screen, no key or click is lost.
  EventRecord e{};
  EventAvail(0xFBFF, &e);
}

void GetMousePlayer(PlayerInstance*, Point* where) {
  if (where != nullptr) GetMouse(where);
}

void SetPlayerCourant(PlayerInstance* instance) { gPlayerCourant = instance; }
PlayerInstance* GetPlayerCourant() { return gPlayerCourant; }

// Empty fields keep their blank lines, so the text has at least eight lines: three fields, three
// blanks and the two version lines.
std::string TexteAProposPlayer(const PlayerInstance* p) {
  if (p == nullptr) return std::string();
  return std::string(p->title) + "\r\r" + p->subtitle + "\r\r" + p->comment + "\r\r" + VersionEtBase();
}

Point TailleAProposPlayer(const PlayerInstance* p) {
  const std::vector<std::string> lignes = LignesAPropos(TexteAProposPlayer(p));
  // The widths are taken at resolution 72 whatever the current zoom, and the previous resolution
  // is put back afterwards.
  const int16_t avant = SetZoomResolution(72);
  StyleAPropos();
  int32_t large = 0;
  for (const std::string& l : lignes) large = std::max<int32_t>(large, CStringWidth(l.c_str()));
  SetZoomResolution(avant);
  const int32_t haut = static_cast<int32_t>(lignes.size()) * kInterligneAPropos;
  // The vertical size comes first in a Point. Eight lines give 8 * 12 + 60 = 156; the 16 added to
  // the width is the 8-pixel inset on both sides. The cap keeps both values within 16 bits.
  return Point{static_cast<int16_t>(std::min<int32_t>(haut + 60, 30000)), static_cast<int16_t>(std::min<int32_t>(large + 16, 30000))};
}

void DessineAProposPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  const Point taille = TailleAProposPlayer(p);
  const Rect zone = RectZonePage(p);
  // Centred on the page area: a box 216 wide in an area from 0 to 400 starts at 92.
  const int16_t left = static_cast<int16_t>((zone.left + zone.right - taille.h) / 2);
  const int16_t top = static_cast<int16_t>((zone.top + zone.bottom - taille.v) / 2);
  Rect boite{top, left, static_cast<int16_t>(top + taille.v), static_cast<int16_t>(left + taille.h)};
  // The shadow comes before the fill, so that the box covers whatever part of it lies underneath.
  OmbreRect(&boite, 4, 4, 4, 50);
  RGBColor fond{0xFFFF, 0xFFFF, 0xC000}, gris{0x9000, 0x9000, 0x9000}, noir{0, 0, 0};
  // EraseRect fills with the background colour, which is why it is changed here and set to white
  // at the end.
  RGBBackColor(&fond);
  EraseRect(&boite);
  RGBForeColor(&gris);
  FrameRect(&boite);
  Rect dedans = boite;
  InsetRect(&dedans, 8, 8);
  RGBForeColor(&noir);
  StyleAPropos();
  // The y value is a text baseline, so the first line sits one line height below the inset top.
  int16_t y = static_cast<int16_t>(dedans.top + kInterligneAPropos);
  for (const std::string& l : LignesAPropos(TexteAProposPlayer(p))) {
    const int16_t w = CStringWidth(l.c_str());
    MoveToDrawCString(static_cast<int16_t>((dedans.left + dedans.right - w) / 2), y, l.c_str());
    y = static_cast<int16_t>(y + kInterligneAPropos);
  }
  const int16_t bl = static_cast<int16_t>((dedans.left + dedans.right - 80) / 2);
  // The button's top lies 18 pixels under the last baseline for any number of lines: with eight,
  // the baseline is at 104 and the button at 122 from the box's top. This relies on the 60 added
  // to the height.
  Rect ok{static_cast<int16_t>(dedans.bottom - 10 - 16), bl, static_cast<int16_t>(dedans.bottom - 10), static_cast<int16_t>(bl + 80)};
  OmbreRect(&ok, 2, 2, 2, 50);
  DessineDegrade(ok, RGBColor{0xE000, 0xE000, 0xE000});
  RGBForeColor(&noir);
  FrameRect(&ok);
  MoveToDrawCString(static_cast<int16_t>((ok.left + ok.right - CStringWidth("OK")) / 2), static_cast<int16_t>(ok.bottom - 4), "OK");
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
}

void PlugInAbout(PlayerInstance* p) {
  if (p == nullptr) return;
  const Point taille = TailleAProposPlayer(p);
  const int16_t large = static_cast<int16_t>(p->frame.right - p->frame.left);
  const int16_t haut = static_cast<int16_t>(p->frame.bottom - p->frame.top);
  // The comparison is with the whole frame, and a box of exactly that size is still drawn in
  // place.
  if (taille.h > large || taille.v > haut) {
    // Too large for the player: dialog 301, when it exists.
    DialogPtr d = OuvreDialog(301);
    if (d != nullptr) {
      // Both flags stay up while the modal dialog runs and are cleared after it, also when the
      // dialog could not be opened.
      p->aboutPending = p->aboutDialog = 1;
      SetTexteItem(d, 1, p->title[0] != 0 ? p->title : p->documentName);
      SetTexteItem(d, 2, p->subtitle);
      SetTexteItem(d, 3, p->comment);
      SetTexteItem(d, 5, VersionEtBase().c_str());
      DialogueModal(d);
      // Drops a pending mouse release, so that the click closing the dialog does not reach the
      // player.
      FlushEvents(1 << mouseUp, 0);
      FermeDialog(d);
    }
    p->aboutPending = 0;
    p->aboutDialog = 0;
    return;
  }
  // Raised before the redraw, which needs to find it set; it remains set on return.
  p->aboutPending = 1;
  p->aboutDialog = 0;
  RedessinePlayer(p);
}

void ReglagesSonPlayer() {
  ReglagesDigit* d = GetReglagesDigit();
  if (d != nullptr) {
    // The rate is 16.16 fixed point: 44100 * 65536 = 2890137600 exceeds a signed 32-bit integer,
    // hence the unsigned literal.
    d->sampleRate = 44100u << 16;
    d->bits = 16;
    d->stereo = 1;
    d->SpeakerMask = 3;
    d->NbVoix = 2048;
    d->Qualite = 2;
    d->FX = 1;
    // In tenths of a hertz.
    d->MasterTune = 4400;
    d->BoucleSample = 0;
    // Called after the fields above are filled in, as it works from this record.
    CalculeFormatSortie(d);
  }
  // These settings are applied even when there is no digital sound record.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.tailleBufferNumerique = 262144;
  r.dossierTmpStd = 1;
  r.MidiEffets = 1;
  r.ProcesseursEffetsMidi = 1;
  r.displayOverflowAllowed = 0;
}
