// The sequencer table on the ALSA sequencer.
#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstring>

#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/sound/IxelSequencer.h"

namespace {
namespace seqalsa {

// The library's own messages on stderr stay quiet: failures reach the program as codes.
void Silencieux(const char*, int, const char*, int, const char*, ...) {}
void FaitTaireAlsa() { snd_lib_error_set_handler(Silencieux); }

// The one client; SeqClient* points at it.
struct ClientAlsa {
  // Null while no client is open; this is what Ouvre and Ferme go by.
  snd_seq_t* seq;
};
ClientAlsa gClient{nullptr};

// A null client, or one already closed, gives a null sequencer. Only Ferme tests for it; the other
// functions need an open client.
snd_seq_t* Seq(SeqClient* client) {
  return client != nullptr ? reinterpret_cast<ClientAlsa*>(client)->seq : nullptr;
}

// Just one client can exist at a time: a second open returns -EBUSY with *out null until Ferme has
// cleared gClient.
int32_t Ouvre(SeqClient** out) {
  *out = nullptr;
  if (gClient.seq != nullptr) return -EBUSY;
  FaitTaireAlsa();
  snd_seq_t* seq = nullptr;
  int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0);
  if (err < 0) return err;
  gClient.seq = seq;
  *out = reinterpret_cast<SeqClient*>(&gClient);
  return 0;
}

// Closing twice, or closing null, does nothing. Clearing seq is what lets Ouvre succeed again.
void Ferme(SeqClient* client) {
  if (Seq(client) == nullptr) return;
  snd_seq_close(Seq(client));
  gClient.seq = nullptr;
}

int32_t NommeClient(SeqClient* c, const char* name) { return snd_seq_set_client_name(Seq(c), name); }
int32_t NonBloquant(SeqClient* c, int32_t on) { return snd_seq_nonblock(Seq(c), on); }
// Sets the two pools and then the output room, stopping at the first refusal, whose code is
// returned. Settings made before it stay in force.
int32_t TailleReserves(SeqClient* c, int32_t output, int32_t input, int32_t room) {
  int err = snd_seq_set_client_pool_output(Seq(c), static_cast<size_t>(output));
  if (err >= 0) err = snd_seq_set_client_pool_input(Seq(c), static_cast<size_t>(input));
  if (err >= 0) err = snd_seq_set_client_pool_output_room(Seq(c), static_cast<size_t>(room));
  return err;
}
int32_t NumeroClient(SeqClient* c) { return snd_seq_client_id(Seq(c)); }

int32_t CreePort(SeqClient* c, const char* name, uint32_t caps, uint32_t type) {
  return snd_seq_create_simple_port(Seq(c), name, caps, type);
}

// Unlike CreePort, this has the sequencer stamp each arriving event with the time of the given
// queue. The real-time flag is left unset, so the stamps are ticks, which is what LitEntree reads
// from the event. The queue must therefore exist before the port.
int32_t CreePortEntree(SeqClient* c, const char* name, uint32_t caps, uint32_t type, int32_t queue) {
  snd_seq_port_info_t* info = nullptr;
  snd_seq_port_info_alloca(&info);
  snd_seq_port_info_set_name(info, name);
  snd_seq_port_info_set_capability(info, caps);
  snd_seq_port_info_set_type(info, type);
  snd_seq_port_info_set_midi_channels(info, 16);
  snd_seq_port_info_set_timestamping(info, 1);
  snd_seq_port_info_set_timestamp_queue(info, queue);
  int err = snd_seq_create_port(Seq(c), info);
  // snd_seq_create_port writes the number it chose back into info, so the port is read from there
  // and not from the return value.
  return err < 0 ? err : snd_seq_port_info_get_port(info);
}

int32_t SupprimePort(SeqClient* c, int32_t port) { return snd_seq_delete_simple_port(Seq(c), port); }

// Resolves a text such as 128:0, or a client name, against the running sequencer. *out is left
// untouched on failure.
int32_t AnalyseAdresse(SeqClient* c, SeqAdresse* out, const char* text) {
  snd_seq_addr_t addr{};
  int err = snd_seq_parse_address(Seq(c), &addr, text);
  if (err < 0) return err;
  out->client = addr.client;
  out->port = addr.port;
  return 0;
}

int32_t ConnecteDepuis(SeqClient* c, int32_t port, SeqAdresse s) {
  return snd_seq_connect_from(Seq(c), port, s.client, s.port);
}
int32_t ConnecteVers(SeqClient* c, int32_t port, SeqAdresse d) {
  return snd_seq_connect_to(Seq(c), port, d.client, d.port);
}
int32_t DeconnecteDepuis(SeqClient* c, int32_t port, SeqAdresse s) {
  return snd_seq_disconnect_from(Seq(c), port, s.client, s.port);
}
int32_t DeconnecteVers(SeqClient* c, int32_t port, SeqAdresse d) {
  return snd_seq_disconnect_to(Seq(c), port, d.client, d.port);
}

// Returns the queue number, or a negative code. A null name lets the library choose one.
int32_t AlloueQueue(SeqClient* c, const char* name) {
  return name != nullptr ? snd_seq_alloc_named_queue(Seq(c), name) : snd_seq_alloc_queue(Seq(c));
}
int32_t LibereQueue(SeqClient* c, int32_t queue) { return snd_seq_free_queue(Seq(c), queue); }

// The tempo is in microseconds per quarter note and ppq in ticks per quarter note: 500000 with 480
// is 120 beats a minute, and a tick lasts about 1.04 ms.
int32_t TempoQueue(SeqClient* c, int32_t queue, uint32_t us, int32_t ppq) {
  snd_seq_queue_tempo_t* tempo = nullptr;
  snd_seq_queue_tempo_alloca(&tempo);
  snd_seq_queue_tempo_set_tempo(tempo, us);
  snd_seq_queue_tempo_set_ppq(tempo, ppq);
  return snd_seq_set_queue_tempo(Seq(c), queue, tempo);
}

// With no event passed in, ALSA builds one for the start, stop or other control and puts it in the
// output buffer. It takes effect once Vide has sent the buffer.
int32_t ControleQueue(SeqClient* c, int32_t queue, int32_t kind) {
  return snd_seq_control_queue(Seq(c), queue, kind, 0, nullptr);
}

int32_t TickQueue(SeqClient* c, int32_t queue, uint32_t* tick) {
  snd_seq_queue_status_t* status = nullptr;
  snd_seq_queue_status_alloca(&status);
  int err = snd_seq_get_queue_status(Seq(c), queue, status);
  if (err < 0) return err;
  *tick = snd_seq_queue_status_get_tick_time(status);
  return 0;
}

// Puts one event in the client's output buffer; Vide sends it on and JetteSortie discards it. The
// library fills in the source client, so only the source port is taken from e.
int32_t Envoie(SeqClient* c, const SeqEvenement* e) {
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  snd_seq_ev_set_source(&ev, static_cast<unsigned char>(e->source.port));
  snd_seq_ev_set_dest(&ev, static_cast<unsigned char>(e->dest.client),
                      static_cast<unsigned char>(e->dest.port));
  // A negative queue number means no queue: the event is delivered as soon as it is sent.
  // Otherwise e->tick is an absolute position, as the 0 says not relative, and the event waits
  // until the queue reaches it.
  if (e->queue < 0) {
    snd_seq_ev_set_direct(&ev);
  } else {
    snd_seq_ev_schedule_tick(&ev, e->queue, 0, e->tick);
  }
  switch (e->genre) {
    case kSeqNoteOn: snd_seq_ev_set_noteon(&ev, e->canal, e->note, e->velocite); break;
    case kSeqNoteOff: snd_seq_ev_set_noteoff(&ev, e->canal, e->note, e->velocite); break;
    case kSeqPressionNote: snd_seq_ev_set_keypress(&ev, e->canal, e->note, e->velocite); break;
    case kSeqControleur: snd_seq_ev_set_controller(&ev, e->canal, e->parametre, e->valeur); break;
    case kSeqProgramme: snd_seq_ev_set_pgmchange(&ev, e->canal, e->valeur); break;
    case kSeqPressionCanal: snd_seq_ev_set_chanpress(&ev, e->canal, e->valeur); break;
    // ALSA centres the bend on 0, from -8192 to 8191, so valeur is not the raw 14-bit MIDI number,
    // whose centre is 8192.
    case kSeqPitchBend: snd_seq_ev_set_pitchbend(&ev, e->canal, e->valeur); break;
    default: ev.type = SND_SEQ_EVENT_SYSTEM; break;
  }
  return snd_seq_event_output(Seq(c), &ev);
}

int32_t Vide(SeqClient* c) { return snd_seq_drain_output(Seq(c)); }
int32_t JetteSortie(SeqClient* c) { return snd_seq_drop_output_buffer(Seq(c)); }

// Returns a positive number when input is ready, 0 when the time runs out and a negative errno on
// failure. A negative timeout waits without limit.
int32_t AttendEntree(SeqClient* c, int32_t timeoutMs) {
  snd_seq_t* seq = Seq(c);
  // Events the library has already fetched no longer show on the descriptors, so poll could sleep
  // while they wait. The 0 looks at that buffer alone, without reading from the kernel.
  if (snd_seq_event_input_pending(seq, 0) > 0) return 1;
  int n = snd_seq_poll_descriptors_count(seq, POLLIN);
  if (n <= 0) return 0;
  // Keeps the count within the fixed array below.
  if (n > 8) n = 8;
  struct pollfd fds[8];
  snd_seq_poll_descriptors(seq, fds, static_cast<unsigned>(n), POLLIN);
  int r = poll(fds, static_cast<nfds_t>(n), timeoutMs);
  return r < 0 ? -errno : r;
}

// Returns 1 with *out filled, 0 when there is nothing to read and a negative code on error.
// Whether it waits for an event depends on NonBloquant.
int32_t LitEntree(SeqClient* c, SeqEvenement* out) {
  snd_seq_event_t* ev = nullptr;
  int err = snd_seq_event_input(Seq(c), &ev);
  // An empty non-blocking input reports -EAGAIN, which is the normal end of a read loop and so
  // becomes 0. Other errors pass through.
  if (err == -EAGAIN || ev == nullptr) return err == -EAGAIN || err >= 0 ? 0 : err;
  if (err < 0) return err;
  // Clearing first leaves the fields that a kind of event does not use at 0.
  std::memset(out, 0, sizeof(*out));
  out->source = {ev->source.client, ev->source.port};
  out->dest = {ev->dest.client, ev->dest.port};
  out->queue = ev->queue;
  out->tick = ev->time.tick;
  switch (ev->type) {
    case SND_SEQ_EVENT_NOTEON: out->genre = kSeqNoteOn; break;
    case SND_SEQ_EVENT_NOTEOFF: out->genre = kSeqNoteOff; break;
    case SND_SEQ_EVENT_KEYPRESS: out->genre = kSeqPressionNote; break;
    case SND_SEQ_EVENT_CONTROLLER: out->genre = kSeqControleur; break;
    case SND_SEQ_EVENT_PGMCHANGE: out->genre = kSeqProgramme; break;
    case SND_SEQ_EVENT_CHANPRESS: out->genre = kSeqPressionCanal; break;
    case SND_SEQ_EVENT_PITCHBEND: out->genre = kSeqPitchBend; break;
    default: out->genre = kSeqSysteme; break;
  }
  // The event data is a union, so the kind decides which view is read: channel, note and velocity
  // here, channel, parameter and value for the others.
  if (out->genre == kSeqNoteOn || out->genre == kSeqNoteOff || out->genre == kSeqPressionNote ||
      out->genre == kSeqSysteme) {
    out->canal = ev->data.note.channel;
    out->note = ev->data.note.note;
    out->velocite = ev->data.note.velocity;
  } else {
    out->canal = ev->data.control.channel;
    out->parametre = ev->data.control.param;
    out->valeur = ev->data.control.value;
  }
  snd_seq_free_event(ev);
  return 1;
}

// Shared by the search, the making and the removal of a link, so all three describe it alike. With
// both time flags at 0 the events passing through are not restamped, and queue 0 is just a filler.
// A link that is not exclusive leaves the ports open to other links.
void Abonnement(snd_seq_port_subscribe_t* sub, SeqAdresse s, SeqAdresse d) {
  snd_seq_addr_t from{static_cast<unsigned char>(s.client), static_cast<unsigned char>(s.port)};
  snd_seq_addr_t to{static_cast<unsigned char>(d.client), static_cast<unsigned char>(d.port)};
  snd_seq_port_subscribe_set_sender(sub, &from);
  snd_seq_port_subscribe_set_dest(sub, &to);
  snd_seq_port_subscribe_set_queue(sub, 0);
  snd_seq_port_subscribe_set_exclusive(sub, 0);
  snd_seq_port_subscribe_set_time_update(sub, 0);
  snd_seq_port_subscribe_set_time_real(sub, 0);
}

// Asks whether the link from s to d exists: 0 or more if it does, a negative code if not. Neither
// port has to belong to this client.
int32_t ChercheAbonnement(SeqClient* c, SeqAdresse s, SeqAdresse d) {
  snd_seq_port_subscribe_t* sub = nullptr;
  snd_seq_port_subscribe_alloca(&sub);
  Abonnement(sub, s, d);
  return snd_seq_get_port_subscription(Seq(c), sub);
}
int32_t Abonne(SeqClient* c, SeqAdresse s, SeqAdresse d) {
  snd_seq_port_subscribe_t* sub = nullptr;
  snd_seq_port_subscribe_alloca(&sub);
  Abonnement(sub, s, d);
  return snd_seq_subscribe_port(Seq(c), sub);
}
int32_t Desabonne(SeqClient* c, SeqAdresse s, SeqAdresse d) {
  snd_seq_port_subscribe_t* sub = nullptr;
  snd_seq_port_subscribe_alloca(&sub);
  Abonnement(sub, s, d);
  return snd_seq_unsubscribe_port(Seq(c), sub);
}

// Fills out with up to max ports of the other clients and returns how many were written. A result
// equal to max may mean that the list was cut short.
int32_t ListePorts(SeqClient* c, SeqInfoPort* out, int32_t max) {
  snd_seq_t* seq = Seq(c);
  snd_seq_client_info_t* cinfo = nullptr;
  snd_seq_port_info_t* pinfo = nullptr;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  // The queries return the next number above the one held in the record, so -1 starts at the
  // first. The port is set back to -1 for each client for the same reason.
  snd_seq_client_info_set_client(cinfo, -1);
  const int self = snd_seq_client_id(seq);
  int32_t n = 0;
  while (n < max && snd_seq_query_next_client(seq, cinfo) >= 0) {
    const int client = snd_seq_client_info_get_client(cinfo);
    if (client == self) continue;
    snd_seq_port_info_set_client(pinfo, client);
    snd_seq_port_info_set_port(pinfo, -1);
    while (n < max && snd_seq_query_next_port(seq, pinfo) >= 0) {
      // Ports marked as not for export ask to be left out of connection lists. They take no slot,
      // as n moves only below.
      if (snd_seq_port_info_get_capability(pinfo) & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
      SeqInfoPort& p = out[n++];
      std::memset(&p, 0, sizeof(p));
      p.adresse = {client, snd_seq_port_info_get_port(pinfo)};
      p.capacites = snd_seq_port_info_get_capability(pinfo);
      p.type = snd_seq_port_info_get_type(pinfo);
      // snprintf cuts a long name to the field and always ends it with a zero.
      std::snprintf(p.nomClient, sizeof(p.nomClient), "%s", snd_seq_client_info_get_name(cinfo));
      std::snprintf(p.nomPort, sizeof(p.nomPort), "%s", snd_seq_port_info_get_name(pinfo));
    }
  }
  return n;
}

const char* TexteErreur(int32_t code) { return snd_strerror(code); }
// The count wraps to 0 after about 49.7 days, so compare two times by unsigned subtraction.
uint32_t Millisecondes() { return static_cast<uint32_t>(GetMilliseconds()); }

// Entries go by position in SeqApi. Pairs such as ConnecteDepuis and ConnecteVers share a
// signature, so a wrong order would compile unnoticed.
const SeqApi kAlsa = {
    Ouvre, Ferme, NommeClient, NonBloquant, TailleReserves, NumeroClient, CreePort, CreePortEntree,
    SupprimePort, AnalyseAdresse, ConnecteDepuis, ConnecteVers, DeconnecteDepuis, DeconnecteVers,
    AlloueQueue, LibereQueue, TempoQueue, ControleQueue, TickQueue, Envoie, Vide, JetteSortie,
    AttendEntree, LitEntree, ChercheAbonnement, Abonne, Desabonne, ListePorts, TexteErreur,
    Millisecondes,
};

}  // namespace seqalsa
}  // namespace

const SeqApi* AlsaSeqApi() { return &seqalsa::kAlsa; }
