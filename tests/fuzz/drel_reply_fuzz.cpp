// Fuzz entry point of the user space's replies: the bytes as a reply reaches DrelExchange
// (opened, checked, parsed into a keyed table), its status, and its param read as a user
// description. The record's texts end inside their fields; a reply that fails its check
// reads as the transmission error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "online/userspace/BrouilleurDrel.h"
#include "online/userspace/Drel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  MDTable* t = DrelReplyTable(bytes, size);
  if (t == nullptr) return 0;
  std::string plain;
  if (!OuvreDrel(bytes, size, SensDrel::kReponse, &plain)) {
    FUZZ_CHECK(std::strcmp(MDTableGet(t, "reason"), "DATA TRANSMISSION ERROR") == 0);
  }
  const int16_t status = DrelStatusOf(t);
  FUZZ_CHECK(status == kDrelOui || status == kDrelNon || status == kDrelErreur || status == kDrelMaintenance ||
             status == kDrelRefus);
  if (const char* param = MDTableGet(t, "param")) {
    auto* d = new DrelUserDescription{};
    DrelClearUserDescription(d, 0);
    DrelReadUserDescription(param, d);
    FUZZ_CHECK(std::memchr(d->name, 0, sizeof d->name) != nullptr);
    FUZZ_CHECK(std::memchr(d->text, 0, sizeof d->text) != nullptr);
    FUZZ_CHECK(std::memchr(d->drelUrl, 0, sizeof d->drelUrl) != nullptr);
    FUZZ_CHECK(d->thumbnailSize != 0);
    DrelDisposeUserDescription(d);
    delete d;
  }
  MDTableDispose(t);
  // A plain text sealed and opened again comes back whole.
  const std::string again(bytes, size);
  std::string back;
  const std::string sealed = ScelleDrel(again, SensDrel::kReponse);
  if (again.find('\0') == std::string::npos && (again.empty() || static_cast<unsigned char>(again[0]) >= '!'))
    FUZZ_CHECK(OuvreDrel(sealed.data(), sealed.size(), SensDrel::kReponse, &back) && back == again);
  return 0;
}
