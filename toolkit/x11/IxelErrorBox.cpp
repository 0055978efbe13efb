#include "toolkit/x11/IxelErrorBox.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

pthread_mutex_t gCaptureLock = PTHREAD_MUTEX_INITIALIZER;
std::string* gCapture = nullptr;  // never freed: reports may come during exit
int32_t gShown = 0;

}  // namespace

void ShowErrorBox(const char* text) {
  if (!text) text = "";
  std::fprintf(stderr, "IXEL ERROR: %s\n", text);
  pthread_mutex_lock(&gCaptureLock);
  if (!gCapture) gCapture = new std::string;
  gCapture->append(text);
  gCapture->push_back('\n');
  ++gShown;
  pthread_mutex_unlock(&gCaptureLock);
}

int32_t GetErrorBoxCapture(char* buffer, int32_t size) {
  pthread_mutex_lock(&gCaptureLock);
  if (buffer && size > 0) {
    size_t n = gCapture ? gCapture->size() : 0;
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    if (n) std::memcpy(buffer, gCapture->data(), n);
    buffer[n] = 0;
  }
  int32_t shown = gShown;
  pthread_mutex_unlock(&gCaptureLock);
  return shown;
}

void ClearErrorBoxCapture() {
  pthread_mutex_lock(&gCaptureLock);
  if (gCapture) gCapture->clear();
  gShown = 0;
  pthread_mutex_unlock(&gCaptureLock);
}
