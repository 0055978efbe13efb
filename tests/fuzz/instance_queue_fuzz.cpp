// The single-instance queue's payloads: the input, cut at zero bytes, is the messages a
// second start would send (each cut to the queue's message size). They are sent to this
// process's own queue, drained by PollInstanceQueue and dispatched to an open-documents
// handler that reads the file list as the application's does; every record
// it gets fits its buffer, and at most one path arrives per message.
#include "FuzzSupport.h"

#include <mqueue.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "toolkit/core/IxelIdentity.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelHighLevelEvents.h"

namespace {

int gOpened = 0;

OSErr OpenDocuments(const AppleEvent* event, AppleEvent*, long) {
  AEDescList list;
  if (AEGetParamDesc(event, FourCC("----"), FourCC("list"), &list) != noErr) return -1;
  int32_t count = 0;
  AECountItems(&list, &count);
  for (int32_t i = 1; i <= count; i++) {
    AEFileRecord record;
    int32_t got = 0;
    if (AEGetNthPtr(&list, i, FourCC("fss "), nullptr, nullptr, &record, sizeof record, &got) != noErr) continue;
    FUZZ_CHECK(got >= 0 && got <= static_cast<int32_t>(sizeof record));
    char path[kIxelPathBufferSize];
    if (AEFileRecordPath(&record, path, sizeof path)) {
      FUZZ_CHECK(strlen(path) < sizeof path);
      gOpened++;
    }
  }
  AEDisposeDesc(&list);
  FUZZ_CHECK(list.dataHandle == nullptr);
  return 0;
}

// Drains the queue and dispatches what it posted.
void Drain() {
  PollInstanceQueue();
  EventRecord event;
  while (GetNextEvent(EventKindMask(kHighLevelEvent), &event, 0)) {
    if (event.what != kHighLevelEvent) break;
    AEProcessEvent(&event);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mqd_t queue = [] {
    // A queue of this process alone: another running program of the same name would
    // count as the running instance.
    static std::string name = "Tessaro fuzz queue " + std::to_string(getpid());
    PlatformIdentity identity;
    identity.applicationName = name.c_str();
    identity.singleInstance = 0;
    SetPlatformIdentity(identity);
    char exe[kIxelPathBufferSize];
    char* args[] = {const_cast<char*>("fuzz")};
    StartSingleInstance(1, args, exe);
    FUZZ_CHECK(exe[0] != 0);
    char session[3 * kIxelPathBufferSize];
    InstanceSession(session, sizeof session);
    char queueName[256];
    FUZZ_CHECK(InstanceQueueName(name.c_str(), getuid(), session, queueName, sizeof queueName));
    mqd_t q = mq_open(queueName, O_WRONLY | O_NONBLOCK);
    FUZZ_CHECK(q != static_cast<mqd_t>(-1));
    AEInstallEventHandler(FourCC("aevt"), 1, OpenDocuments, 0, false);
    return q;
  }();
  mq_attr attr;
  FUZZ_CHECK(mq_getattr(queue, &attr) == 0);
  fuzzsupport::Input in{data, size};
  gOpened = 0;
  int sent = 0;
  while (in.size > 0 || sent == 0) {
    std::string message = in.Part();
    if (static_cast<long>(message.size()) > attr.mq_msgsize) message.resize(static_cast<size_t>(attr.mq_msgsize));
    if (mq_send(queue, message.data(), message.size(), 0) != 0) {
      FUZZ_CHECK(errno == EAGAIN);
      Drain();
      FUZZ_CHECK(mq_send(queue, message.data(), message.size(), 0) == 0);
    }
    sent++;
    if (in.size == 0) break;
  }
  Drain();
  FUZZ_CHECK(gOpened <= sent);
  return 0;
}
