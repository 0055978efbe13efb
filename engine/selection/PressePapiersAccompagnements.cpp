/*
 * Carries a span of bars of the score's rangeList0 through the clipboard, together with the
 * accompaniment lines its ranges refer to. Copying renumbers the ranges from the first copied bar
 * and writes them with the score's lines. Pasting parses the data into a DonneesAccompagnements,
 * then has PoseCopiesPlages lay the ranges down, with CopieLigneAccompagnement turning a line's
 * clipboard index into one of the target score. Parsing borrows the global reader, so its version,
 * damage flag and stream are saved first and put back afterwards.
 */
#include "engine/selection/PressePapiersAccompagnements.h"

#include <algorithm>
#include <cstring>

#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/files/PartitionFichier.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/stream/PressePapiersFlux.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr OSType kTypeAccompagnements = 0x4143434F;  // 'ACCO'
// What CopieLigneAccompagnement needs, handed through PoseCopiesPlages as an untyped pointer; it
// lives only for that call.
struct ContexteCollage {
  PartitionHandle score;
  Handle lines;  // the clipboard's lines
};

// The clipboard line's index in the score: a line of the same name, or a copy appended.
int32_t CopieLigneAccompagnement(void* data, int32_t key) {
  auto* c = static_cast<ContexteCollage*>(data);
  const AccompagnementRecord* a = LigneAccompagnement(c->lines, key);
  if (a == nullptr) return -1;
  // One byte longer than the field and zeroed, so a name that fills the whole field still ends in
  // a zero for the search.
  char name[sizeof a->name + 1] = {0};
  std::memcpy(name, a->name, sizeof a->name);
  const int16_t found = ChercheAccompagnement(c->score, name);
  if (found >= 0) return found;
  AccompagnementRecord copy = *a;
  // The staff number held in the record refers to the score it was copied from, so the appended
  // line starts without one.
  copy.generatedStaff = -1;
  return AjouteCopieAccompagnement(c->score, copy);
}

}  // namespace

void LibereDonneesAccompagnements(DonneesAccompagnements* d) {
  LibereListePlages(&d->ranges);
  LibereListeAccompagnements(d->lines);
  d->lines = nullptr;
}

// On true the lists in out belong to the caller, who releases them with
// LibereDonneesAccompagnements.
bool LitDonneesAccompagnements(const void* data, int32_t size, DonneesAccompagnements* out) {
  *out = {};
  // Eight bytes are the marker (4), the version (2) and the number of bars (2).
  if (data == nullptr || size < 8) return false;
  OuvreFluxTampon(data, size);
  const auto magic = static_cast<uint32_t>(ReadLong());
  const int32_t version = static_cast<uint16_t>(ReadShort());
  bool ok = magic == kMagicAccompagnements;
  const int32_t savedVersion = GetReadVersion();
  const bool wasDamaged = EstLectureEndommagee();
  if (ok) {
    SetReadVersion(version);
    out->measures = ReadShort();
    // The order follows the writer: bars, ranges, lines. The lines are read only if the ranges
    // were, since the stream's position is meaningless after a failure.
    ok = out->measures >= 0 && LitListePlages(&out->ranges, 0);
    int16_t count = 0;
    if (ok) out->lines = LitListeAccompagnements(nullptr, &count);
    ok = ok && !EstLectureEndommagee();
  }
  // Clipboard data is not a file load: its faults leave the load state as it was.
  SetLectureEndommagee(wasDamaged);
  SetReadVersion(savedVersion);
  RestaureFlux();
  if (!ok) LibereDonneesAccompagnements(out);
  return ok;
}

// The result is true in all cases, also when nothing was put on the clipboard.
bool CopieAccompagnements(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr || (*score)->accompaniments == nullptr || (*score)->accompanimentCount <= 0) return true;
  Handle ranges = CopiePlagesEntre((*score)->rangeList0, first, last);
  if (ranges == nullptr) return true;
  for (int32_t i = 0; i < NbPlages(ranges); ++i) {
    Plage& p = PlagesDe(ranges)[i];
    // With first at 8, a range over bars 10 to 12 becomes 2 to 4, so it can be laid down from
    // another bar.
    p.first = static_cast<int16_t>(p.first - first);
    p.last = static_cast<int16_t>(p.last - first);
  }
  ListePlages* l = reinterpret_cast<ListePlages*>(*ranges);
  l->effects = IxelDisposeHandle(l->effects);  // copied without its effect entries
  l->effectCount = 0;
  Handle h = IxelNewHandle(0, FourCC("T328"));
  if (h != nullptr) {
    OuvreFluxMemoire(h);
    WriteLong(static_cast<int32_t>(kMagicAccompagnements));
    WriteShort(static_cast<int16_t>(GetWriteVersion()));
    // Bars 8 to 11 give 4. The limits keep the value in a signed word, as the reader refuses a
    // negative one.
    WriteShort(static_cast<int16_t>(std::clamp(last - first + 1, 0, 0x7FFF)));
    EcritListePlages(ranges);
    // The ranges keep their line numbers, so the score's lines are written with them for the paste
    // to look up.
    EcritAccompagnements(score);
    const bool erreur = ErreurFlux();
    FermeFluxMemoire();
    if (!erreur) PoseScrapData(h, kTypeAccompagnements);
    IxelDisposeHandle(h);
  }
  LibereListePlages(&ranges);
  return true;
}

// Least form: the clipboard instruments ('INST') are not read: pasted lines are matched by name or
//   appended with their stored instrument value.
bool ColleAccompagnements(PartitionHandle score, int32_t first, int32_t last, bool keepExisting) {
  if (score == nullptr || last < first) return false;
  int32_t size = 0;
  Handle h = presse_papiers_flux::LitPressePapiers(kTypeAccompagnements, &size);
  if (h == nullptr) return false;
  DonneesAccompagnements d{};
  const bool ok = LitDonneesAccompagnements(*h, size, &d);
  IxelDisposeHandle(h);
  if (!ok) return false;
  // A score without ranges yet gets an empty list to paste into.
  if ((*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlages(0);
  if ((*score)->rangeList0 != nullptr) {
    if (!keepExisting) EffaceIntervallePlages((*score)->rangeList0, first, last);
    ContexteCollage c{score, d.lines};
    PoseCopiesPlages(d.ranges, (*score)->rangeList0, first, last, d.measures, CopieLigneAccompagnement, &c);
  }
  LibereDonneesAccompagnements(&d);
  RelanceLectureSiJouee(score);
  return true;
}
