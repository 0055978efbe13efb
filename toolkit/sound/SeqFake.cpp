/*
 * Implements the SeqApi table over plain memory, so code that plays through the sequencer can run
 * without a device and have its calls inspected. InstalleSeqFake clears the single EtatFake and
 * installs kFake through SetSeqApi; the table's functions then act on that state, while the
 * SeqFake functions prepare it (other clients' ports, input, failures, clock) and read back what
 * happened. Sent events pass through Envoie into envois; input comes from entrees or, when that is
 * empty, a polled source. One non-recursive mutex guards the state, so a function must release it
 * before calling another that locks.
 */
#include "toolkit/sound/IxelSeqFake.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "toolkit/events/IxelBackEndServices.h"

namespace {
namespace seqfake {

constexpr int32_t kNotreClient = 129;

// The port's number is its index in EtatFake::ports; a deleted port keeps its element with vivant
// false.
struct PortFake {
  int32_t numero;
  std::string nom;
  uint32_t capacites;
  bool vivant;
  std::vector<SeqAdresse> connexions;
};

// The tick field is what SeqFakeSetTick stored, and TickQueue reports it unless queuesSurHorloge
// is set; then the tick is worked out from debut. The queue's number is its index in the vector,
// and a freed queue keeps its place.
struct QueueFake {
  bool vivante;
  uint32_t tick;
  uint32_t tempo;
  int32_t demarrages;
  int32_t arrets;
  uint32_t debut;  // the clock when it last started, for the test runs' device
};

struct Abonnement {
  SeqAdresse source;
  SeqAdresse dest;
};

struct EtatFake {
  std::mutex verrou;
  int32_t client = kNotreClient;  // SeqClient* points at it
  bool ouvert = false;
  std::vector<SeqInfoPort> autres;
  std::vector<PortFake> ports;
  std::vector<QueueFake> queues;
  std::vector<Abonnement> abonnements;
  std::vector<SeqEnvoiEnregistre> envois;
  std::vector<SeqEvenement> entrees;
  bool (*sourceEntree)(SeqEvenement*, uint32_t*) = nullptr;
  std::vector<std::pair<std::string, int32_t>> echecs;
  bool horlogeFixe = false;
  uint32_t horloge = 0;
  // The test runs' device: queues count 5 ms ticks of the clock, and the source's events are
  // stamped with the tick they arrive at, as the ALSA input queue stamps them.
  bool queuesSurHorloge = false;
  int32_t queueHorodatage = -1;  // the queue input events are stamped on
  int32_t vidages = 0;
  std::string fichier;
};


// Follows the real millisecond clock until SeqFakeSetHorloge freezes it. It reads the state
// without locking, so the caller must already hold verrou.
uint32_t HeureFake(const EtatFake& e) { return e.horlogeFixe ? e.horloge : static_cast<uint32_t>(GetMilliseconds()); }
// 5 ms ticks since the queue started.
uint32_t TickHorloge(const EtatFake& e, const QueueFake& q) { return (HeureFake(e) - q.debut) / 5; }

// Allocated once and never deleted, so the SeqClient pointers from Ouvre, which point into it,
// stay valid until the process ends.
EtatFake& Etat() {
  // Stays across resets: the fake sequencer, cleared by each install.
  static EtatFake* etat = new EtatFake;
  return *etat;
}

// The first entry for an operation wins: a second SeqFakeEchec with the same name has no effect
// until InstalleSeqFake clears the list.
int32_t Echec(EtatFake& e, const char* operation) {
  for (const auto& [nom, code] : e.echecs)
    if (nom == operation) return code;
  return 0;
}

PortFake* Port(EtatFake& e, int32_t port) {
  for (PortFake& p : e.ports)
    if (p.numero == port && p.vivant) return &p;
  return nullptr;
}

// Gives null for a negative number, one never allocated and a freed queue alike, so callers need a
// single test.
QueueFake* Queue(EtatFake& e, int32_t queue) {
  if (queue < 0 || queue >= static_cast<int32_t>(e.queues.size())) return nullptr;
  QueueFake& q = e.queues[static_cast<size_t>(queue)];
  return q.vivante ? &q : nullptr;
}

bool MemeAdresse(SeqAdresse a, SeqAdresse b) { return a.client == b.client && a.port == b.port; }

// Declares e and garde in the caller's scope, so the lock is held until that scope ends and the
// macro fits only once per scope. Only a negative scripted code makes the operation return early;
// 0 or more lets it proceed.
#define ECHEC_SI(nom)                          \
  EtatFake& e = Etat();                        \
  std::lock_guard<std::mutex> garde(e.verrou); \
  if (int32_t code = Echec(e, nom); code < 0) return code

// Clears the result before testing for a scripted failure, so a failed open leaves null. The
// handle is merely the address of e.client: the functions here never read through it and all work
// on the one shared state.
int32_t Ouvre(SeqClient** out) {
  *out = nullptr;
  ECHEC_SI("ouvre");
  e.ouvert = true;
  *out = reinterpret_cast<SeqClient*>(&e.client);
  return 0;
}

// Only the flag changes; ports, queues and recorded sends remain for a test to examine after
// closing.
void Ferme(SeqClient*) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.ouvert = false;
}

int32_t NommeClient(SeqClient*, const char*) {
  ECHEC_SI("nommeClient");
  return 0;
}
int32_t NonBloquant(SeqClient*, int32_t) {
  ECHEC_SI("nonBloquant");
  return 0;
}
int32_t TailleReserves(SeqClient*, int32_t, int32_t, int32_t) {
  ECHEC_SI("tailleReserves");
  return 0;
}
// Takes no lock and cannot be scripted to fail, unlike its neighbours.
int32_t NumeroClient(SeqClient*) { return kNotreClient; }

int32_t CreePort(SeqClient*, const char* name, uint32_t caps, uint32_t) {
  ECHEC_SI("creePort");
  const int32_t numero = static_cast<int32_t>(e.ports.size());
  e.ports.push_back(PortFake{numero, name != nullptr ? name : "", caps, true, {}});
  return numero;
}

// The inner block releases the lock before CreePort takes it; otherwise one thread would lock the
// mutex twice. A failure scripted for "creePort" stops this call too, but by then queueHorodatage
// has been set.
int32_t CreePortEntree(SeqClient* c, const char* name, uint32_t caps, uint32_t type, int32_t queue) {
  {
    ECHEC_SI("creePortEntree");
    e.queueHorodatage = queue;
  }
  return CreePort(c, name, caps, type);
}

int32_t SupprimePort(SeqClient*, int32_t port) {
  ECHEC_SI("supprimePort");
  PortFake* p = Port(e, port);
  if (p == nullptr) return -ENOENT;
  // Marked dead, not erased, because CreePort numbers a port by the vector's size: with ports 0, 1
  // and 2, erasing 1 would give the next port number 2 again.
  p->vivant = false;
  p->connexions.clear();
  return 0;
}

// Splits at the last colon: "128:1" gives client 128, port 1, and "Tessaro Test:1" looks the
// client up by name. Without a colon the port is 0. A numeric client is accepted without checking
// that such a client or port was added.
int32_t AnalyseAdresse(SeqClient*, SeqAdresse* out, const char* text) {
  ECHEC_SI("analyseAdresse");
  if (text == nullptr || text[0] == 0) return -EINVAL;
  const char* colon = std::strrchr(text, ':');
  std::string client = colon != nullptr ? std::string(text, static_cast<size_t>(colon - text)) : text;
  int32_t port = 0;
  if (colon != nullptr) {
    char* end = nullptr;
    port = static_cast<int32_t>(std::strtol(colon + 1, &end, 10));
    if (end == colon + 1 || *end != 0) return -EINVAL;
  }
  char* end = nullptr;
  long numero = std::strtol(client.c_str(), &end, 10);
  // The emptiness test matters for ":1": strtol stops at the terminator at once, so *end alone
  // would let it through as client 0.
  if (!client.empty() && *end == 0) {
    *out = {static_cast<int32_t>(numero), port};
    return 0;
  }
  // Names must match exactly; the first port listed under the name supplies the client number.
  for (const SeqInfoPort& p : e.autres) {
    if (client == p.nomClient) {
      *out = {p.adresse.client, port};
      return 0;
    }
  }
  return -EINVAL;
}

// The other address is not checked against autres, and connecting twice stores it twice;
// Deconnecte then removes one copy per call.
int32_t Connecte(const char* operation, int32_t port, SeqAdresse autre) {
  ECHEC_SI(operation);
  PortFake* p = Port(e, port);
  if (p == nullptr) return -ENOENT;
  p->connexions.push_back(autre);
  return 0;
}
int32_t Deconnecte(const char* operation, int32_t port, SeqAdresse autre) {
  ECHEC_SI(operation);
  PortFake* p = Port(e, port);
  if (p == nullptr) return -ENOENT;
  for (size_t i = 0; i < p->connexions.size(); ++i) {
    if (MemeAdresse(p->connexions[i], autre)) {
      p->connexions.erase(p->connexions.begin() + static_cast<long>(i));
      return 0;
    }
  }
  return -ENOENT;
}
int32_t ConnecteDepuis(SeqClient*, int32_t port, SeqAdresse s) { return Connecte("connecteDepuis", port, s); }
int32_t ConnecteVers(SeqClient*, int32_t port, SeqAdresse d) { return Connecte("connecteVers", port, d); }
int32_t DeconnecteDepuis(SeqClient*, int32_t port, SeqAdresse s) {
  return Deconnecte("deconnecteDepuis", port, s);
}
int32_t DeconnecteVers(SeqClient*, int32_t port, SeqAdresse d) { return Deconnecte("deconnecteVers", port, d); }

int32_t AlloueQueue(SeqClient*, const char*) {
  ECHEC_SI("alloueQueue");
  // debut starts at the allocation time, so a clock-driven tick is already defined before the
  // first start command.
  e.queues.push_back(QueueFake{true, 0, 0, 0, 0, HeureFake(e)});
  return static_cast<int32_t>(e.queues.size()) - 1;
}
int32_t LibereQueue(SeqClient*, int32_t queue) {
  ECHEC_SI("libereQueue");
  QueueFake* q = Queue(e, queue);
  if (q == nullptr) return -EINVAL;
  q->vivante = false;
  return 0;
}
int32_t TempoQueue(SeqClient*, int32_t queue, uint32_t us, int32_t) {
  ECHEC_SI("tempoQueue");
  QueueFake* q = Queue(e, queue);
  if (q == nullptr) return -EINVAL;
  q->tempo = us;
  return 0;
}
// Starting moves debut to now, so a clock-driven tick counts from 0 again. Stopping is only
// counted and leaves debut alone. Other kinds succeed without being recorded.
int32_t ControleQueue(SeqClient*, int32_t queue, int32_t kind) {
  ECHEC_SI("controleQueue");
  QueueFake* q = Queue(e, queue);
  if (q == nullptr) return -EINVAL;
  if (kind == kSeqDemarreQueue) {
    ++q->demarrages;
    q->debut = HeureFake(e);
  }
  if (kind == kSeqArreteQueue) ++q->arrets;
  return 0;
}
// In clock mode a queue started at 1000 ms and read at 1023 ms reports tick 4, since 23 / 5 rounds
// down.
int32_t TickQueue(SeqClient*, int32_t queue, uint32_t* tick) {
  ECHEC_SI("tickQueue");
  QueueFake* q = Queue(e, queue);
  if (q == nullptr) return -EINVAL;
  *tick = e.queuesSurHorloge ? TickHorloge(e, *q) : q->tick;
  return 0;
}

// Derives the slot from the port's name: a name ending in " THROUGHOUT" gives 12, and one ending
// in " OUT 3" gives 2. Deleted ports still resolve because vivant is not tested; -1 means no such
// port or no slot in its name.
int32_t SlotDuPort(const EtatFake& e, int32_t port) {
  for (const PortFake& p : e.ports) {
    if (p.numero != port) continue;
    if (p.nom.size() >= 11 && p.nom.compare(p.nom.size() - 11, 11, " THROUGHOUT") == 0) return 12;
    const size_t at = p.nom.rfind(" OUT ");
    if (at == std::string::npos) return -1;
    return static_cast<int32_t>(std::strtol(p.nom.c_str() + at + 5, nullptr, 10)) - 1;
  }
  return -1;
}

// Appends one line per event, opening and closing the file each time so the line is written out
// before Envoie returns. Slot 2, tick 96, note on, channel 0, note 60, velocity 100 gives "2 96 90
// 3C 64"; a negative queue prints "direct" in place of the tick. A file that cannot be opened is
// silently skipped.
void AjouteAuFichier(const std::string& path, const SeqEnvoiEnregistre& envoi) {
  FILE* f = std::fopen(path.c_str(), "a");
  if (f == nullptr) return;
  char texte[64];
  if (envoi.evenement.queue < 0) {
    std::snprintf(texte, sizeof(texte), "%d direct", envoi.slot);
  } else {
    std::snprintf(texte, sizeof(texte), "%d %u", envoi.slot, envoi.evenement.tick);
  }
  std::fputs(texte, f);
  uint8_t octets[3];
  const int32_t n = SeqOctetsEvenement(envoi.evenement, octets);
  for (int32_t i = 0; i < n; ++i) std::fprintf(f, " %02X", octets[i]);
  std::fputc('\n', f);
  std::fclose(f);
}

int32_t Envoie(SeqClient*, const SeqEvenement* event) {
  ECHEC_SI("envoie");
  SeqEnvoiEnregistre envoi{*event, SlotDuPort(e, event->source.port)};
  // The stored copy always carries this client's number, whatever the caller left in the event;
  // the port is kept as given.
  envoi.evenement.source.client = kNotreClient;
  e.envois.push_back(envoi);
  if (!e.fichier.empty()) AjouteAuFichier(e.fichier, envoi);
  return 0;
}
// Counts the call and nothing more: Envoie has already recorded the events, so none wait for a
// flush.
int32_t Vide(SeqClient*) {
  ECHEC_SI("vide");
  ++e.vidages;
  return 0;
}
int32_t JetteSortie(SeqClient*) {
  ECHEC_SI("jetteSortie");
  return 0;
}

// The source is polled only when no input is queued, and for at most one event per call. It runs
// with verrou held, so it must not call functions here that take the lock. With prendre false the
// event stays queued and out is not touched, which is why AttendEntree may pass null.
bool ProchaineEntree(EtatFake& e, SeqEvenement* out, bool prendre) {
  if (e.entrees.empty() && e.sourceEntree != nullptr) {
    SeqEvenement event{};
    uint32_t retard = 0;
    if (e.sourceEntree(&event, &retard)) {
      // Only polled events are stamped, and only in clock mode with a live stamping queue;
      // otherwise the tick set by the source stands. Events from SeqFakeAjouteEntree keep their
      // own tick.
      if (const QueueFake* q = Queue(e, e.queueHorodatage); e.queuesSurHorloge && q != nullptr) {
        // Stamped at the moment it arrived, never before the queue started.
        const uint32_t depuisDebut = HeureFake(e) - q->debut;
        // With 1000 ms since the start and a delay of 30 ms the tick is 970 / 5 = 194. A delay
        // longer than the elapsed time is capped, giving 0 instead of an unsigned wrap.
        event.tick = (depuisDebut - std::min(retard, depuisDebut)) / 5;
      }
      e.entrees.push_back(event);
    }
  }
  if (e.entrees.empty()) return false;
  if (prendre) {
    *out = e.entrees.front();
    e.entrees.erase(e.entrees.begin());
  }
  return true;
}

// Returns at once whatever the timeout. An event fetched here stays in entrees, so the next
// LitEntree returns that same one.
int32_t AttendEntree(SeqClient*, int32_t) {
  ECHEC_SI("attendEntree");
  return ProchaineEntree(e, nullptr, false) ? 1 : 0;
}
int32_t LitEntree(SeqClient*, SeqEvenement* out) {
  ECHEC_SI("litEntree");
  return ProchaineEntree(e, out, true) ? 1 : 0;
}

int32_t ChercheAbonnement(SeqClient*, SeqAdresse s, SeqAdresse d) {
  ECHEC_SI("chercheAbonnement");
  for (const Abonnement& a : e.abonnements)
    if (MemeAdresse(a.source, s) && MemeAdresse(a.dest, d)) return 0;
  return -ENOENT;
}
// Duplicates are kept, and Desabonne removes only the first match: after two calls with one pair,
// a single Desabonne leaves the pair subscribed.
int32_t Abonne(SeqClient*, SeqAdresse s, SeqAdresse d) {
  ECHEC_SI("abonne");
  e.abonnements.push_back({s, d});
  return 0;
}
int32_t Desabonne(SeqClient*, SeqAdresse s, SeqAdresse d) {
  ECHEC_SI("desabonne");
  for (size_t i = 0; i < e.abonnements.size(); ++i) {
    if (MemeAdresse(e.abonnements[i].source, s) && MemeAdresse(e.abonnements[i].dest, d)) {
      e.abonnements.erase(e.abonnements.begin() + static_cast<long>(i));
      return 0;
    }
  }
  return -ENOENT;
}

// Lists only the ports added by SeqFakeAjoutePort, not those made by CreePort. The result is the
// number copied, so it never exceeds the list's size or a non-negative max.
int32_t ListePorts(SeqClient*, SeqInfoPort* out, int32_t max) {
  ECHEC_SI("listePorts");
  int32_t n = 0;
  for (const SeqInfoPort& p : e.autres) {
    if (n >= max) break;
    out[n++] = p;
  }
  return n;
}

// Accepts an errno value with either sign, so -ENOENT and ENOENT give the same text.
const char* TexteErreur(int32_t code) {
  if (code == 0) return "Success";
  return std::strerror(code < 0 ? -code : code);
}

uint32_t Millisecondes() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  return e.horlogeFixe ? e.horloge : static_cast<uint32_t>(GetMilliseconds());
}

#undef ECHEC_SI

// Initialised by position, so the order must follow SeqApi's fields. Swapping two entries of the
// same signature, such as ConnecteDepuis and ConnecteVers, would still compile.
const SeqApi kFake = {
    Ouvre, Ferme, NommeClient, NonBloquant, TailleReserves, NumeroClient, CreePort, CreePortEntree,
    SupprimePort, AnalyseAdresse, ConnecteDepuis, ConnecteVers, DeconnecteDepuis, DeconnecteVers,
    AlloueQueue, LibereQueue, TempoQueue, ControleQueue, TickQueue, Envoie, Vide, JetteSortie,
    AttendEntree, LitEntree, ChercheAbonnement, Abonne, Desabonne, ListePorts, TexteErreur,
    Millisecondes,
};

}  // namespace seqfake
}  // namespace

using namespace seqfake;

// The state is cleared before the table is installed, so a test starts with no ports, failures or
// sends from an earlier one. This also unfreezes the clock and drops the input source.
void InstalleSeqFake() {
  EtatFake& e = Etat();
  {
    std::lock_guard<std::mutex> garde(e.verrou);
    e.ouvert = false;
    e.autres.clear();
    e.ports.clear();
    e.queues.clear();
    e.abonnements.clear();
    e.envois.clear();
    e.entrees.clear();
    e.sourceEntree = nullptr;
    e.echecs.clear();
    e.horlogeFixe = false;
    e.horloge = 0;
    e.queuesSurHorloge = false;
    e.queueHorodatage = -1;
    e.vidages = 0;
    e.fichier.clear();
  }
  SetSeqApi(&kFake);
}

void RetireSeqFake() { SetSeqApi(nullptr); }

// Adds clock-driven queues and one other client with a writable port 0 and a readable port 1. The
// block ends the lock before SeqFakeAjoutePort, which takes it itself.
void InstalleSeqFakeTest() {
  InstalleSeqFake();
  {
    EtatFake& e = Etat();
    std::lock_guard<std::mutex> garde(e.verrou);
    e.queuesSurHorloge = true;
  }
  SeqFakeAjoutePort(128, 0, "Tessaro Test", "Port 0", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  SeqFakeAjoutePort(128, 1, "Tessaro Test", "Port 1", kSeqCapLecture | kSeqCapAbonnementLecture);
}

void SeqFakeAjoutePort(int32_t client, int32_t port, const char* nomClient, const char* nomPort,
                       uint32_t capacites) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  SeqInfoPort p{};
  p.adresse = {client, port};
  p.capacites = capacites;
  p.type = kSeqTypeMidiGenerique;
  // Names longer than the array are cut, and AnalyseAdresse compares against the cut form.
  std::snprintf(p.nomClient, sizeof(p.nomClient), "%s", nomClient != nullptr ? nomClient : "");
  std::snprintf(p.nomPort, sizeof(p.nomPort), "%s", nomPort != nullptr ? nomPort : "");
  e.autres.push_back(p);
}

// The operation must be spelled as in the ECHEC_SI calls, for example "envoie"; another spelling
// is stored but never matches.
void SeqFakeEchec(const char* operation, int32_t code) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.echecs.emplace_back(operation, code);
}

// Seen through TickQueue only while queuesSurHorloge is false; an unknown or freed queue is
// ignored.
void SeqFakeSetTick(int32_t queue, uint32_t tick) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  if (QueueFake* q = Queue(e, queue)) q->tick = tick;
}

// The clock then stands still until the next call or install. Set it before allocating or starting
// queues: debut comes from the same clock and the difference is unsigned, so a clock set below
// debut yields a huge tick.
void SeqFakeSetHorloge(uint32_t ms) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.horlogeFixe = true;
  e.horloge = ms;
}

void SeqFakeAjouteAbonnement(SeqAdresse source, SeqAdresse dest) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.abonnements.push_back({source, dest});
}

bool SeqFakeAbonnementExiste(SeqAdresse source, SeqAdresse dest) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  for (const Abonnement& a : e.abonnements)
    if (MemeAdresse(a.source, source) && MemeAdresse(a.dest, dest)) return true;
  return false;
}

void SeqFakeAjouteEntree(const SeqEvenement& event) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.entrees.push_back(event);
}

void SeqFakeSetSourceEntree(bool (*source)(SeqEvenement* out, uint32_t* retardMs)) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.sourceEntree = source;
}

// Affects later sends only, and existing content is kept because lines are appended.
void SeqFakeSetFichier(const char* path) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.fichier = path != nullptr ? path : "";
}

int32_t SeqFakeNbEnvois() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  return static_cast<int32_t>(e.envois.size());
}

// Copies the record out under the lock, so it stays usable after SeqFakeEffaceEnvois. An index
// outside the list returns false and leaves out alone.
bool SeqFakeEnvoi(int32_t n, SeqEnvoiEnregistre* out) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  if (n < 0 || n >= static_cast<int32_t>(e.envois.size())) return false;
  *out = e.envois[static_cast<size_t>(n)];
  return true;
}

void SeqFakeEffaceEnvois() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  e.envois.clear();
}

int32_t SeqFakeNbPorts() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  int32_t n = 0;
  for (const PortFake& p : e.ports) n += p.vivant ? 1 : 0;
  return n;
}

int32_t SeqFakeNbQueues() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  int32_t n = 0;
  for (const QueueFake& q : e.queues) n += q.vivante ? 1 : 0;
  return n;
}

// Includes freed queues, so comparing it with SeqFakeNbQueues shows how many were released.
int32_t SeqFakeNbQueuesAllouees() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  return static_cast<int32_t>(e.queues.size());
}

int32_t SeqFakePortNomme(const char* name) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  for (const PortFake& p : e.ports)
    if (p.vivant && name != nullptr && p.nom == name) return p.numero;
  return -1;
}

bool SeqFakeConnecte(int32_t port, SeqAdresse autre) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  PortFake* p = Port(e, port);
  if (p == nullptr) return false;
  for (const SeqAdresse& a : p->connexions)
    if (MemeAdresse(a, autre)) return true;
  return false;
}

// A result of 0 can mean an unknown queue, a freed one or a tempo never set.
uint32_t SeqFakeTempo(int32_t queue) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  QueueFake* q = Queue(e, queue);
  return q != nullptr ? q->tempo : 0;
}

int32_t SeqFakeNbControles(int32_t queue, int32_t kind) {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  QueueFake* q = Queue(e, queue);
  if (q == nullptr) return 0;
  return kind == kSeqDemarreQueue ? q->demarrages : kind == kSeqArreteQueue ? q->arrets : 0;
}

int32_t SeqFakeNbVidages() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  return e.vidages;
}

bool SeqFakeOuvert() {
  EtatFake& e = Etat();
  std::lock_guard<std::mutex> garde(e.verrou);
  return e.ouvert;
}

// Writes the event's MIDI bytes and returns their count, 0 for a kind with no byte form here. Data
// values are masked to 7 bits, not clamped: 130 becomes 2.
int32_t SeqOctetsEvenement(const SeqEvenement& ev, uint8_t out[3]) {
  const uint8_t canal = ev.canal & 0x0F;
  switch (ev.genre) {
    case kSeqNoteOn:
    case kSeqNoteOff:
    case kSeqPressionNote: {
      // Indexed by genre itself, so these entries must stay in step with the enum values of the
      // three note kinds.
      static constexpr uint8_t kStatut[] = {0, 0x90, 0x80, 0xA0};
      out[0] = static_cast<uint8_t>(kStatut[ev.genre] | canal);
      out[1] = ev.note & 0x7F;
      out[2] = ev.velocite & 0x7F;
      return 3;
    }
    case kSeqControleur:
      out[0] = static_cast<uint8_t>(0xB0 | canal);
      out[1] = static_cast<uint8_t>(ev.parametre & 0x7F);
      out[2] = static_cast<uint8_t>(ev.valeur & 0x7F);
      return 3;
    case kSeqProgramme:
    case kSeqPressionCanal:
      out[0] = static_cast<uint8_t>((ev.genre == kSeqProgramme ? 0xC0 : 0xD0) | canal);
      out[1] = static_cast<uint8_t>(ev.valeur & 0x7F);
      return 2;
    case kSeqPitchBend: {
      // Shifts the signed bend to 0..16383 and sends the low 7 bits first: 0 becomes 8192, bytes
      // 00 40, and -8192 becomes 00 00. The 64-bit sum cannot overflow.
      const int64_t v = static_cast<int64_t>(ev.valeur) + 8192;
      out[0] = static_cast<uint8_t>(0xE0 | canal);
      out[1] = static_cast<uint8_t>(v & 0x7F);
      out[2] = static_cast<uint8_t>((v >> 7) & 0x7F);
      return 3;
    }
    default:
      return 0;
  }
}
