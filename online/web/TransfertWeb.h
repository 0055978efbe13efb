// Web requests of the program: downloads into a file or memory, posts checked against the
// servers' one-line verdict, and the transfer window (dialog 1116: server, status line, bar,
// byte counts, remaining time, speed and a Stop button) shown when a transfer lasts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueTransfert = 1116;

// Every request below runs one transfer: the window shows after the delay (2 s for downloads,
// 5 s for WebPost, 0 or 20 s for WebPostChecked) and Stop ends it.
// 0 written; -3 nothing received (or a failure); -43 the file cannot be made.
int16_t TelechargeVersFichier(const char* host, const char* path, const char* file, const char* cookie,
                              Handle cookieSink);
// The reply (tag 'http'), a zero byte appended with terminate; null on failure. maxBytes bounds
// the reply (0: the client's bound).
Handle WebGet(const char* host, const char* path, uint8_t terminate, const char* cookie, Handle cookieSink,
              int64_t maxBytes = 0);
// Posts the body: 0 when the reply's "#" line says "00 OK" (confirmed to the user when
// interactive, unless "#00 OK FORCED : checked"), 11 when refused (two warnings), -1 without a
// reply. ownTransfer negative: inside a transfer begun by the caller. replyLine (256 bytes, may
// be null) gets the reply from its first "#".
int16_t WebPostChecked(const char* host, const char* path, Handle body, uint8_t interactive, int16_t ownTransfer,
                       char* replyLine);
// Posts the text; the zero-terminated reply or null.
Handle WebPost(const char* host, const char* path, const char* text);

void BeginTransfer(const char* server, int16_t delaySeconds);
void EndTransfer();
void HoldTransferWindow(uint8_t hold);
void SetTransferTotal(int32_t total);
void ShowTransferProgress(int32_t done);
uint8_t TransferStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
uint8_t PollTransferWindow();
uint8_t TransferProgressHook(int64_t bytes);
const char* TransferStatusText(int16_t kind);
// Installs the hooks above in the HTTP client (the shell does at start-up).
void InstalleHooksTransfert();

// For inspection: the open transfer window (null when none), how many times it was opened and
// whether a transfer runs.
DialogPtr GetFenetreTransfert();
int32_t GetNbFenetresTransfert();
bool IsTransfertActif();
// For tests: the tick source (null: TickCount).
void SetHorlogeTransfert(uint32_t (*ticks)());

// A message alert of the online services (the shell installs its own; default: a warning).
void SetMessageWeb(void (*message)(const char* text));
void MessageWeb(const char* text);

// The resource text with its conversions ("%s", "%d", "%.2f"...) replaced in order by the
// values, which are never read as formats ("%%" gives "%").
std::string RemplitTexteRessource(const char* format, std::initializer_list<std::string> values);
