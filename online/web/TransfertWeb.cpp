/*
 * Runs web requests and the progress window that follows them, through one shared record,
 * gTransfert. BeginTransfer arms it, the hooks given to the HTTP client feed it byte counts and
 * status texts while a request runs, and EndTransfer closes the window and marks the record
 * inactive. MontreEtSonde alone opens the window, once the deadline has passed, and its result of
 * 1 reports that the user asked to stop. Times are in ticks, counted as 60 to the second.
 */
#include "online/web/TransfertWeb.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/Interruption.h"
#include "engine/utils/Formatage.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

struct EtatTransfert {
  // Tick that must be passed before MontreEtSonde does anything: first the opening delay, then the
  // gap between two polls.
  uint32_t deadline = 0;
  // Start of the span used for the speed and the remaining time; SetTransferTotal moves it to the
  // moment the total is known.
  uint32_t start = 0;
  int32_t done = 0;
  int32_t total = 0;
  std::string status;
  // Tells "no status yet" from an empty status, so that a first empty text is still written.
  bool hasStatus = false;
  DialogPtr window = nullptr;
  bool active = false;
  // Keeps one window across several requests: while set, BeginTransfer restarts no counters and
  // EndTransfer does nothing.
  bool held = false;
  char server[256] = {};
  // Length of the row of question marks shown when no remaining time can be given; it goes from 0
  // to 8 and starts again.
  int16_t marks = 0;
  int32_t opened = 0;
};
EtatTransfert gTransfert;
uint32_t (*gHorloge)() = nullptr;
void (*gMessageWeb)(const char*) = nullptr;

void FermeFenetre() {
  if (gTransfert.window) FermeDialog(gTransfert.window);
  gTransfert.window = nullptr;
}

void ResetTransfert() {
  // The window must be closed first, since overwriting the record would lose the only pointer to
  // it.
  FermeFenetre();
  gTransfert = EtatTransfert{};
  gHorloge = nullptr;
  gMessageWeb = nullptr;
}
[[maybe_unused]] const bool kTransfertReset = RegisterStateReset(StateLayer::kUpper, ResetTransfert);

uint32_t Maintenant() { return gHorloge ? gHorloge() : static_cast<uint32_t>(TickCount()); }

const char* Chaine(int16_t n) { return GetChaineListe1004(n); }

void Taille(float bytes, char* out, size_t size) {
  char number[32], unit[16];
  FormatByteSize(number, sizeof number, unit, sizeof unit, bytes);
  std::snprintf(out, size, "%s %s", number, unit);
}

std::string Flottant(double x) {
  char t[64];
  std::snprintf(t, sizeof t, "%.2f", x);
  return t;
}

void DessineBarre() {
  DialogPtr d = gTransfert.window;
  if (d == nullptr) return;
  Rect r{};
  GetItemRect(d, 4, &r);
  // The current port is put back at the end, so drawing the bar does not redirect the drawing of
  // whoever is polling.
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&d->window));
  PenNormal();
  if (gTransfert.total > 0) {
    RGBColor noir{0, 0, 0}, bleu{0, 0, 0xFFFF}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&blanc);
    PaintRect(&r);
    RGBForeColor(&noir);
    FrameRect(&r);
    InsetRect(&r, 2, 2);
    // Counting in KB with a minimum of 1 avoids a division by zero for totals under 1024. For an
    // inner width of 200, a total of 102400 and 51200 done, fill is 200 * 50 / 100 = 100 pixels.
    const int32_t kb = gTransfert.total / 1024 > 0 ? gTransfert.total / 1024 : 1;
    const int64_t fill = static_cast<int64_t>(r.right - r.left) * (gTransfert.done / 1024) / kb;
    // Clamped to the inner width, so more bytes than announced cannot push the bar outside its
    // frame.
    r.right = static_cast<int16_t>(r.left + (fill < r.right - r.left ? fill : r.right - r.left));
    RGBForeColor(&bleu);
    PaintRect(&r);
    RGBForeColor(&noir);
  } else {
    EraseRect(&r);
  }
  SetPort(avant);
}

void OuvreFenetre() {
  DialogPtr d = OuvreDialog(kDialogueTransfert);
  if (d == nullptr) return;
  // Stored before the items are filled, because ShowTransferProgress, Item and DessineBarre do
  // nothing while it is null.
  gTransfert.window = d;
  gTransfert.opened++;
  // Item 1 is Stop, the value EtapeFenetre looks for, so cancelling the dialog counts as a stop
  // too.
  d->cancelItem = 1;
  if (gTransfert.hasStatus) SetTexteItemUTFCoupe(d, 3, gTransfert.status.c_str());
  SetTexteItemUTFCoupe(d, 2, gTransfert.server);
  ShowTransferProgress(gTransfert.done);
  IxelShowWindow(&d->window);
  IxelSelectWindow(&d->window);
  DrawControls(&d->window);
  DessineBarre();
}

// Runs the window's pending clicks and keys: true when Stop was hit.
bool EtapeFenetre() {
  if (gTransfert.window == nullptr) return false;
  EventRecord e{};
  bool stop = false;
  // At most 16 steps per call, so that a steady flow of events cannot hold up the transfer.
  for (int i = 0; i < 16 && EventAvail(EventKindMask(mouseDown) | EventKindMask(keyDown) | EventKindMask(updateEvt), &e);
       i++) {
    if (IxelModalDialogStep(gTransfert.window) == 1) stop = true;
  }
  return stop;
}

// The show-and-poll step.
uint8_t MontreEtSonde() {
  const uint32_t now = Maintenant();
  if (!gTransfert.active || now <= gTransfert.deadline) return 0;
  // Moved on before the window opens, since opening can lead back here through
  // ShowTransferProgress and TransferStatus. With a deadline of 1000, a call at 1000 returns at
  // once, and one at 1001 works and sets 1031.
  gTransfert.deadline = now + 30;
  if (gTransfert.window == nullptr) OuvreFenetre();
  bool stop = EtapeFenetre();
  // Tested even if the window could not be opened, so the user can still interrupt. The request is
  // consumed so that it does not also stop what comes next.
  if (UserAbortRequested()) {
    ConsumeUserAbort();
    stop = true;
  }
  DessineBarre();
  return stop ? 1 : 0;
}

void Item(int16_t item, const char* text) {
  if (gTransfert.window) SetTexteItemUTFCoupe(gTransfert.window, item, text);
}

void FormatTransferSize(char* number, char* unit, float bytes) { FormatByteSize(number, 32, unit, 8, bytes); }

}  // namespace

void BeginTransfer(const char* server, int16_t delaySeconds) {
  gTransfert.active = true;
  if (!gTransfert.held) {
    gTransfert.start = Maintenant();
    gTransfert.total = 0;
    gTransfert.done = 0;
    DessineBarre();
    // The delay is turned into ticks, so 2 seconds put the deadline 120 ticks ahead; a negative
    // delay counts as 0.
    gTransfert.deadline = Maintenant() + static_cast<uint32_t>(delaySeconds > 0 ? delaySeconds : 0) * 60;
  }
  MontreEtSonde();
  std::snprintf(gTransfert.server, sizeof gTransfert.server, "%s", server ? server : "");
  // Written after the poll, which may have opened the window with the previous server name.
  Item(2, gTransfert.server);
}

void EndTransfer() {
  if (!gTransfert.active || gTransfert.held) return;
  gTransfert.status.clear();
  gTransfert.hasStatus = false;
  FermeFenetre();
  gTransfert.active = false;
}

void HoldTransferWindow(uint8_t hold) {
  gTransfert.held = hold != 0;
  // A deadline of 0 lets the poll below open the window without a delay. On release the clean-up
  // is done here directly, whether or not a request had ended meanwhile.
  gTransfert.deadline = 0;
  gTransfert.active = true;
  if (hold) {
    MontreEtSonde();
    return;
  }
  gTransfert.status.clear();
  gTransfert.hasStatus = false;
  FermeFenetre();
  gTransfert.active = false;
}

void SetTransferTotal(int32_t total) {
  // While the window is held, the total, count and start time of single requests are ignored.
  if (gTransfert.held) return;
  gTransfert.start = Maintenant();
  gTransfert.done = 0;
  gTransfert.total = total;
  DessineBarre();
}

void ShowTransferProgress(int32_t done) {
  // Kept even without a window, so that OuvreFenetre can show the right count when it opens later.
  gTransfert.done = done;
  if (gTransfert.window == nullptr) return;
  DessineBarre();
  char a[48], b[48];
  Taille(static_cast<float>(done), a, sizeof a);
  Taille(static_cast<float>(gTransfert.total), b, sizeof b);
  Item(5, RemplitTexteRessource(Chaine(17), {a, b}).c_str());
  if (done == gTransfert.total) TransferStatus("%s", Chaine(4));
  // The estimate below divides by done.
  if (done == 0) return;
  const uint32_t now = Maintenant();
  // Remaining bytes times the elapsed time per byte: with 100000 of 300000 done in 600 ticks,
  // 200000 * 600 / (100000 * 60) = 20 seconds.
  const double reste = static_cast<double>(gTransfert.total - done) * (now - gTransfert.start) / (done * 60.0);
  const int64_t secondes = static_cast<int64_t>(reste);
  // An unknown total of 0 makes the estimate zero or negative, so it falls through to the question
  // marks, as does one too long to show.
  if (secondes >= 1 && secondes <= 32767) {
    char duree[128];
    FormatDuration(static_cast<uint32_t>(secondes), duree, sizeof duree);
    Item(6, RemplitTexteRessource(Chaine(5), {duree}).c_str());
  } else {
    const int16_t k = gTransfert.marks;
    Item(6, std::string(static_cast<size_t>(k), '?').c_str());
    gTransfert.marks = static_cast<int16_t>(k >= 8 ? 0 : k + 1);
  }
  if (now != gTransfert.start) {
    // Elapsed seconds scaled by 1024, so the division gives KB per second: 600 ticks make 10240,
    // and 1048576 bytes give 102.40.
    const int64_t unites = static_cast<int64_t>(now - gTransfert.start) * 1024 / 60;
    const double vitesse = unites > 0 ? done / static_cast<double>(unites) : 0.0;
    Item(7, RemplitTexteRessource(Chaine(16), {Flottant(vitesse)}).c_str());
  }
}

uint8_t TransferStatus(const char* format, ...) {
  if (format == nullptr) return MontreEtSonde();
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // An unchanged text is not written again, which spares the window a redraw; the poll runs in
  // both cases.
  if (!gTransfert.hasStatus || gTransfert.status != text) {
    gTransfert.status = text;
    gTransfert.hasStatus = true;
    Item(3, text);
  }
  return MontreEtSonde();
}

uint8_t PollTransferWindow() { return MontreEtSonde(); }

uint8_t TransferProgressHook(int64_t bytes) {
  // The count is capped at the int32_t maximum instead of wrapping to a negative one. While held,
  // the counts stay as they are but Stop is still polled.
  if (!gTransfert.held) ShowTransferProgress(static_cast<int32_t>(bytes > 0x7FFFFFFF ? 0x7FFFFFFF : bytes));
  return PollTransferWindow();
}

const char* TransferStatusText(int16_t kind) {
  switch (kind) {
    case 1: return Chaine(18);
    case 2: return Chaine(2);
    case 3: return Chaine(3);
    case 4: return Chaine(9);
    default: return "Unknown status";
  }
}

void InstalleHooksTransfert() {
  HttpSetHooks(TransferProgressHook, TransferStatusText, TransferStatus, FormatTransferSize);
}

void SetMessageWeb(void (*message)(const char* text)) { gMessageWeb = message; }
void MessageWeb(const char* text) {
  if (gMessageWeb) gMessageWeb(text);
  else Avertissement(nullptr, 0, text);
}

DialogPtr GetFenetreTransfert() { return gTransfert.window; }
int32_t GetNbFenetresTransfert() { return gTransfert.opened; }
bool IsTransfertActif() { return gTransfert.active; }
void SetHorlogeTransfert(uint32_t (*ticks)()) { gHorloge = ticks; }

std::string RemplitTexteRessource(const char* format, std::initializer_list<std::string> values) {
  std::string out;
  auto v = values.begin();
  for (const char* p = format ? format : ""; *p; p++) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p++;
      continue;
    }
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0123456789.hlL", *q)) q++;
    // A conversion cut off by the end of the text is dropped. With too few values the extra
    // conversions give nothing: "%s of %s" with only "1" yields "1 of ".
    if (*q == 0) break;
    if (v != values.end()) out += *v++;
    p = q;
  }
  return out;
}

// ---- The requests

int16_t TelechargeVersFichier(const char* host, const char* path, const char* file, const char* cookie,
                              Handle cookieSink) {
  BeginTransfer(host, 2);
  const int16_t r = HttpGetToFile(host, path, 1, file, cookie, cookieSink);
  EndTransfer();
  return r;
}

Handle WebGet(const char* host, const char* path, uint8_t terminate, const char* cookie, Handle cookieSink,
              int64_t maxBytes) {
  BeginTransfer(host, 2);
  Handle h = HttpGet(host, path, 1, 0, terminate, cookie, cookieSink, maxBytes > 0 ? maxBytes : kHttpReplyMax);
  EndTransfer();
  return h;
}

Handle WebPost(const char* host, const char* path, const char* text) {
  BeginTransfer(host, 5);
  EventRecord e{};
  EventAvail(everyEvent, &e);
  const size_t n = text ? std::strlen(text) : 0;
  // The bar's total is the size of the posted text, not of the reply.
  SetTransferTotal(static_cast<int32_t>(n));
  TransferStatus("%s", Chaine(7));
  Handle body = IxelNewHandle(static_cast<int32_t>(n), FourCC("psth"));
  Handle reply = nullptr;
  if (body) {
    if (n) std::memcpy(*body, text, n);
    reply = HttpPost(host, path, body, 1, 0, 1, nullptr, nullptr);
    DisposeHandle(body);
  }
  EndTransfer();
  return reply;
}

int16_t WebPostChecked(const char* host, const char* path, Handle body, uint8_t interactive, int16_t ownTransfer,
                       char* replyLine) {
  if (replyLine) replyLine[0] = 0;
  // A negative ownTransfer leaves the begin and end to the caller, so each EndTransfer below has
  // the same test.
  if (ownTransfer >= 0) BeginTransfer(host, interactive ? 0 : 20);
  Handle reply = HttpPost(host, path, body, 1, 0, 1, nullptr, nullptr);
  if (reply == nullptr) {
    if (ownTransfer >= 0) EndTransfer();
    return -1;
  }
  const std::string texte(*reply, std::strlen(*reply));
  DisposeHandle(reply);
  const size_t hash = texte.find('#');
  // 255 characters at most, to fit the caller's 256-byte buffer with its zero.
  const std::string ligne = hash == std::string::npos ? std::string() : texte.substr(hash, 255);
  if (replyLine) std::snprintf(replyLine, 256, "%s", ligne.c_str());
  int16_t verdict = 0;
  if (hash != std::string::npos && ligne.compare(1, 5, "00 OK") == 0) {
    if (ligne.compare(0, 23, "#00 OK FORCED : checked") != 0 && interactive) MessageWeb(Chaine(10));
  } else {
    std::string erreur = "unknown";
    if (hash != std::string::npos) {
      erreur.clear();
      // The message is the printable ASCII after the "#": "#12 Refused\r\n" gives "12 Refused". A
      // reply with no "#" keeps "unknown".
      for (size_t i = 1; i < ligne.size(); i++) {
        const unsigned char c = static_cast<unsigned char>(ligne[i]);
        if (c < 0x20 || c >= 0x80) break;
        erreur += static_cast<char>(c);
      }
    }
    Avertissement(nullptr, 0, RemplitTexteRessource(Chaine(11), {erreur}).c_str());
    Avertissement(nullptr, 0, Chaine(12));
    verdict = 11;
  }
  TransferStatus("%s", Chaine(9));
  if (ownTransfer >= 0) EndTransfer();
  return verdict;
}
