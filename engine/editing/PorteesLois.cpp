/*
 * Splits a staff by its rules: each note is copied to the staves of the rules that take it, or to
 * a standard staff when none claims it. EclatePorteeParLois does the work, either replacing the
 * staff or adding hidden generated staves beside it; GenerePorteesLois and
 * EclatePorteesLoisLecture choose the staves to split. A note passes through ChercheLoiApplicable,
 * AppliqueLoiNote and InsereCopie, which gives its ties, slurs and beams new ids on the target
 * staff. The eclateeParLois mark on a source staff records that it was split, and
 * RazMarquesEclatement must clear it before GenerePorteesLois will split that staff again.
 */
#include "engine/editing/PorteesLois.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/playback/KitLecture.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stream/Courbes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
namespace porteeslois {

// Ticks in a quarter note. A startDelay unit is 1/256 of it, or 157.5 ticks, so a delay of 64 is
// 10080 ticks.
constexpr int32_t kNoireTicks = 40320;

// The pointer is good only until the event block moves, so callers fetch it again after an
// insertion instead of keeping it.
EvenementRecord* Evenements(PorteeHandle s) {
  return (*s)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*s)->events) : nullptr;
}

// A negative pitch marks an event that is not a note; a staff holding nothing else has nothing to
// split.
bool AUnNote(PorteeHandle s) {
  const EvenementRecord* e = Evenements(s);
  for (int32_t i = 0; e != nullptr && i < (*s)->eventCount; ++i)
    if (e[i].pitch >= 0) return true;
  return false;
}

// The dynamics, effects and curves of the source, copied onto a new staff.
void CopieListes(PorteeHandle source, PorteeHandle cible) {
  (*cible)->dynamics = DupliqueNuances(source);
  (*cible)->dynamicsCount = (*cible)->dynamics != nullptr ? (*source)->dynamicsCount : 0;
  (*cible)->effects = DupliqueFX(source);
  (*cible)->effectCount = (*cible)->effects != nullptr ? (*source)->effectCount : 0;
  (*cible)->effectCurves = DupliqueCourbes((*source)->effectCurves);
}

// The first staff of a chain of generated staves.
int16_t OrigineDe(PartitionHandle score, PorteeHandle staff) {
  int16_t i = GetIndexPortee(score, staff);
  // garde limits the walk to as many steps as there are staves, so source indexes that form a loop
  // still end it.
  for (int32_t garde = 0; garde < (*score)->staffCount && i >= 0; ++garde) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->origin == 0 || (*s)->sourceIndex < 0 || (*s)->sourceIndex >= (*score)->staffCount) break;
    i = (*s)->sourceIndex;
  }
  return i;
}

// origine is the first staff of the chain, while the playback switches come from the staff being
// split. They are copied as they stand now, so a caller that silences the source must do it
// afterwards.
void MarqueGeneree(PorteeHandle cible, PorteeHandle source, int16_t origine, int16_t loi, bool melange) {
  (*cible)->origin = kOrigineLois;
  (*cible)->sourceIndex = origine;
  (*cible)->shown = 0;
  (*cible)->hidden = 1;
  (*cible)->playbackSwitch1 = (*source)->playbackSwitch1;
  (*cible)->playbackSwitch2 = (*source)->playbackSwitch2;
  (*cible)->loiGeneree = loi;
  (*cible)->melangeSource = melange ? 1 : 0;
}

// A format with a single %s leaves b unused, which snprintf allows. The name is cut at 255
// characters, or sooner if the staff's field is shorter.
void Nomme(PorteeHandle cible, const char* format, const char* a, const char* b) {
  char nom[512];
  std::snprintf(nom, sizeof nom, format, a, b);
  std::snprintf((*cible)->name, sizeof (*cible)->name, "%.255s", nom);
}

// Null when the rule names no instrument or an index outside the score's table.
InstrumentRecord* InstrumentLoi(PartitionHandle score, const LoiRecord& loi) {
  const int16_t n = loi.AppliedInstrument;
  return n >= 0 && n < (*score)->instrumentCount ? &(*score)->instruments[n] : nullptr;
}

// An index outside the table is still stored, but with a null instrument pointer, so the pointer
// is the one to test.
void DonneInstrument(PartitionHandle score, PorteeHandle cible, int16_t slot) {
  (*cible)->instrumentIndex = slot;
  (*cible)->instrument = slot >= 0 && slot < (*score)->instrumentCount ? &(*score)->instruments[slot] : nullptr;
}

// An id of 0 means no link; one end of a tie, slur or beam is enough.
bool AUnLien(const ObjetPortee& o) {
  return o.liaison.lienSortant != 0 || o.liaison.lienEntrant != 0 || o.ligature.lienSortant != 0 ||
         o.ligature.lienEntrant != 0;
}

// The object record a copied note takes: one with marks, grace notes or links, or one a rule's
// template changed.
const ObjetPortee* ObjetACopier(const ObjetPortee* object, bool templateApplied) {
  // A null result makes the note go in without a record. This undoes the working record that
  // EclatePorteeParLois gives to a bare note when no template ended up changing it.
  if (object == nullptr) return nullptr;
  if (templateApplied || NbMarquesObjet(object) > 0 || AUnLien(*object)) return object;
  if (AppogiaturesLues(object)[0].used) return object;
  return nullptr;
}

// The link ids of one split: each id of the source staff gets a new id per staff its copies go
// to, so that the copies' ties, slurs and beams join their own notes and not the source's.
struct IdsCopies {
  // One entry per old id and target staff. Both ends of a link must find the same entry, or the
  // copied notes would not be joined.
  struct Paire {
    int32_t ancien;
    PorteeHandle cible;
    int32_t nouveau;
  };
  std::vector<Paire> paires;
  // 0 means that the score has not been scanned yet; the scan waits for the first link to be
  // copied and is done once per split.
  int32_t dernier = 0;
};

// Above every id of the score and its link counter.
int32_t PlusGrandIdLien(PartitionHandle score) {
  // Ids are compared by magnitude since they may be negative. INT32_MIN has no positive
  // counterpart in 32 bits, so it counts as INT32_MAX.
  int32_t plus = std::max<int32_t>((*score)->linkCounter, 0);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int32_t i = 0; s != nullptr && i < (*s)->objectSlotCount; ++i) {
      const ObjetPortee* o = GetSlotPortee(s, i);
      if (o == nullptr || o->libre) continue;
      for (int32_t id : {o->liaison.lienSortant, o->liaison.lienEntrant, o->ligature.lienSortant, o->ligature.lienEntrant})
        plus = std::max(plus, id == INT32_MIN ? INT32_MAX : (id < 0 ? -id : id));
    }
  }
  return plus;
}

// Returns the id already given for this pair, or the next free one. With 41 as the highest id,
// source id 7 becomes 42 on one staff and 43 on another, and its second end on the first staff
// finds 42 again. The score's counter follows, so that later links start above these.
int32_t IdCopie(PartitionHandle score, IdsCopies& ids, int32_t ancien, PorteeHandle cible) {
  for (const IdsCopies::Paire& p : ids.paires)
    if (p.ancien == ancien && p.cible == cible) return p.nouveau;
  if (ids.dernier == 0) ids.dernier = PlusGrandIdLien(score);
  // No id is left above the highest: 0 is returned and the caller writes it as no link.
  if (ids.dernier == INT32_MAX) return 0;
  const int32_t nouveau = ++ids.dernier;
  (*score)->linkCounter = nouveau;
  ids.paires.push_back({ancien, cible, nouveau});
  return nouveau;
}

// The four link references of a copied note's record: a link within the source staff joins the
// copies on the target staff; a link to another staff is dropped.
void RedirigeLiens(PartitionHandle score, IdsCopies& ids, ObjetPortee* o, PorteeHandle source, PorteeHandle cible) {
  // A link counts as internal when it names either the index stored in the staff or the staff's
  // present position in the score.
  const int16_t indexSource = (*source)->index, positionSource = GetIndexPortee(score, source);
  // The record is packed: its fields are read and written by value.
  auto redirige = [&](int32_t id, int16_t portee, auto ecrit) {
    if (id == 0) return;
    if (portee == indexSource || portee == positionSource) {
      // The sign is dropped before the lookup, so that 7 and -7 share one new id.
      id = IdCopie(score, ids, id < 0 ? -id : id, cible);
      ecrit(id, id != 0 ? (*cible)->index : static_cast<int16_t>(-1));
    } else {
      ecrit(0, static_cast<int16_t>(-1));
    }
  };
  redirige(o->liaison.lienSortant, o->liaison.porteeSortante, [o](int32_t id, int16_t p) {
    o->liaison.lienSortant = id;
    o->liaison.porteeSortante = p;
  });
  redirige(o->liaison.lienEntrant, o->liaison.porteeEntrante, [o](int32_t id, int16_t p) {
    o->liaison.lienEntrant = id;
    o->liaison.porteeEntrante = p;
  });
  redirige(o->ligature.lienSortant, o->ligature.porteeSortante, [o](int32_t id, int16_t p) {
    o->ligature.lienSortant = id;
    o->ligature.porteeSortante = p;
  });
  redirige(o->ligature.lienEntrant, o->ligature.porteeEntrante, [o](int32_t id, int16_t p) {
    o->ligature.lienEntrant = id;
    o->ligature.porteeEntrante = p;
  });
}

// The note inserted with its record's links moved onto the target staff.
void InsereCopie(PartitionHandle score, IdsCopies& ids, const EvenementRecord* note, const ObjetPortee* object,
                 PorteeHandle source, PorteeHandle cible, int32_t time) {
  if (object == nullptr || !AUnLien(*object)) {
    InsereNoteGeneree(note, object, cible, time);
    return;
  }
  // The links are rewritten in a local record, because the same note may go to several staves and
  // each needs its own ids from the untouched originals.
  ObjetPortee o = *object;
  RedirigeLiens(score, ids, &o, source, cible);
  InsereNoteGeneree(note, &o, cible, time);
}

}  // namespace porteeslois
}  // namespace

using namespace porteeslois;

// Changes the copy field by field wherever the rule sets a value, then merges the rule's template
// into object. The result speaks of the template only: false can still mean that the copy's
// velocity, style or stem was changed. Successive calls on one copy add up.
bool AppliqueLoiNote(const LoiRecord* rule, ObjetPortee* object, EvenementRecord* copy, const EvenementRecord* note) {
  if (rule == nullptr || copy == nullptr || note == nullptr) return false;
  const LoiRecord& r = *rule;
  const EvenementRecord& a = r.applique;
  if (r.IsVelocityCriterion) {
    // An empty criterion range would divide by zero, so the middle of the applied range is used
    // instead.
    const int32_t plage = r.MaxVelocityCriterion - r.MinVelocityCriterion;
    int32_t v;
    if (plage == 0) {
      v = (r.AppliedMinVelocity + r.AppliedMaxVelocity) / 2;
    } else {
      // Maps the criterion range linearly onto the applied one, from the original note's velocity
      // and not the copy's. With criterion 40 to 80, applied 60 to 100 and velocity 50, it gives
      // 60 + 40 * 10 / 40 = 70.
      v = static_cast<int16_t>(r.AppliedMinVelocity + static_cast<int16_t>((r.AppliedMaxVelocity - r.AppliedMinVelocity) *
                                                                          (note->velocity - r.MinVelocityCriterion)) /
                                                          plage);
    }
    copy->velocity = static_cast<uint8_t>(std::clamp(v, 0, 127));
  } else if (a.velocity != 255) {
    copy->velocity = a.velocity;
  }
  // Unset values differ by field: negative for the played length, 32767 for the delay, 255 for the
  // velocity above. Zero is therefore a real setting for these three.
  if (a.playedLength >= 0) copy->playedLength = a.playedLength;
  if (a.startDelay != 32767.0f) copy->startDelay = a.startDelay;
  if (GetCouleurEvenement(a) > 0) SetCouleurEvenement(*copy, GetCouleurEvenement(a));
  // A split point is taken only when it falls strictly inside the note's duration.
  if (a.splitOffset > 0 && a.splitOffset < copy->duration) copy->splitOffset = a.splitOffset;
  const uint8_t hampe = a.rest[champs_evenement::kHauteurHampe];
  if (hampe != 0) copy->rest[champs_evenement::kHauteurHampe] = hampe;
  if (GetDecalageAlteration(a) != 0) SetDecalageAlteration(*copy, GetDecalageAlteration(a));
  if (a.shift != 0) copy->shift = a.shift;
  // Style has no unset value here: the rule's style always replaces the note's.
  copy->style = a.style;
  // Just the EvtTeteDecalee bit comes from the rule; the copy keeps its other flags.
  copy->flags = static_cast<uint8_t>((copy->flags & ~EvtTeteDecalee) | (a.flags & EvtTeteDecalee));
  // The override and the direction flag are changed together, 1 for stem down and 2 for stem up;
  // another value leaves both alone.
  if (a.stemOverride == 1) {
    copy->stemOverride = 1;
    copy->flags |= EvtHampeBas;
  } else if (a.stemOverride == 2) {
    copy->stemOverride = 2;
    copy->flags = static_cast<uint8_t>(copy->flags & ~EvtHampeBas);
  }
  const ObjetPortee& t = r.objetApplique;
  if (object == nullptr || !ModeleObjetApplicable(t)) return false;
  // Each set group of the template replaces the object's.
  if (t.famille8_10) {
    object->famille8_10 = t.famille8_10;
    std::memcpy(object->param8_10, t.param8_10, sizeof t.param8_10);
  }
  if (t.famille13_35) {
    object->famille13_35 = t.famille13_35;
    std::memcpy(object->param13_35, t.param13_35, sizeof t.param13_35);
  }
  if (t.famille21) {
    object->famille21 = t.famille21;
    std::memcpy(object->param21, t.param21, sizeof t.param21);
  }
  if (t.trille) {
    object->trille = t.trille;
    object->typeTrille = t.typeTrille;
    std::memcpy(object->paramTrille, t.paramTrille, sizeof t.paramTrille);
  }
  if (t.mordant) {
    object->mordant = t.mordant;
    object->typeMordant = t.typeMordant;
    object->vitesseMordant = t.vitesseMordant;
    std::memcpy(object->intervallesMordant, t.intervallesMordant, sizeof t.intervallesMordant);
  }
  if (t.famille51_54) {
    object->famille51_54 = t.famille51_54;
    object->valeur51_54 = t.valeur51_54;
  }
  if (t.famille1_2) object->famille1_2 = t.famille1_2;
  if (t.famille59_74) object->famille59_74 = t.famille59_74;
  if (t.famille43_57_58) {
    object->famille43_57_58 = t.famille43_57_58;
    std::memcpy(object->param43_57_58, t.param43_57_58, sizeof t.param43_57_58);
  }
  // The template's marks are added to the note's own.
  const int32_t n = NbMarquesObjet(&t);
  // Stops at the first mark that cannot be read or added; those already added stay.
  for (int32_t i = 0; i < n; ++i) {
    const MarqueRecord* m = GetMarqueListe(t.marques, i);
    if (m == nullptr || AjouteMarqueObjet(object, m) < 0) break;
  }
  // Each grace note of the template takes the first free place; none left, it is dropped.
  bool graces = false;
  const Appogiature* modele = AppogiaturesLues(&t);
  for (int k = 0; k < kAppogiaturesObjet; ++k) {
    const Appogiature& g = modele[k];
    if (!g.used) continue;
    // Writable places are asked for only when the template really has a grace note to put there.
    Appogiature* places = AppogiaturesEcrites(object);
    if (places == nullptr) break;
    graces = true;
    for (int j = 0; j < kAppogiaturesObjet; ++j)
      if (!places[j].used) {
        places[j] = g;
        break;
      }
  }
  // The shared settings come along as soon as the template has a grace note and the object has
  // places, even if those were all taken. A duration of 0 keeps the object's own.
  if (graces) {
    if (t.GraceNoteStdPlayDuration != 0) object->GraceNoteStdPlayDuration = t.GraceNoteStdPlayDuration;
    if (t.GraceNoteStdDisplayDuration != 0) object->GraceNoteStdDisplayDuration = t.GraceNoteStdDisplayDuration;
    object->IsGraceNoteBeamHorizontal = t.IsGraceNoteBeamHorizontal;
    object->IsGraceNoteSlur = t.IsGraceNoteSlur;
    object->IsGraceNoteCrossAlone = t.IsGraceNoteCrossAlone;
  }
  // Must come last, since the flags are worked out from the groups, marks and grace notes merged
  // above.
  RecalculeFlagsObjet(object);
  return true;
}

// Tests the same groups, marks and grace notes that AppliqueLoiNote merges. A group added there
// must be added here too, or a template holding only that group would be ignored.
bool ModeleObjetApplicable(const ObjetPortee& t) {
  if (NbMarquesObjet(&t) > 0) return true;
  if (t.famille8_10 || t.famille13_35 || t.famille21 || t.trille || t.mordant || t.famille51_54 || t.famille1_2 ||
      t.famille59_74 || t.famille43_57_58)
    return true;
  const Appogiature* g = AppogiaturesLues(&t);
  for (int k = 0; k < kAppogiaturesObjet; ++k)
    if (g[k].used) return true;
  return false;
}

bool InsereNoteGeneree(const EvenementRecord* note, const ObjetPortee* object, PorteeHandle target, int32_t time) {
  if (note == nullptr || target == nullptr) return false;
  EvenementRecord c = *note;
  // The slot number belongs to the source staff and would point at an unrelated record on the
  // target; the record is merged separately once the note is in.
  c.objectSlot = -1;
  int32_t t = time;
  if ((*target)->kind == TypePorteeBatterie) {
    // The delay (1/256 of a quarter) moves the note; what is left of it stays as its delay.
    t = time + static_cast<int32_t>(c.startDelay * kNoireTicks / 256.0f);
  }
  // Only a drum staff takes the shifted time t; elsewhere t equals time and the delay stays in the
  // event.
  const int32_t index = (*target)->kind == TypePorteeBatterie ? InsereSymboleAuTemps(target, &c, t, false, true, 0)
                                                              : AjouteNoteAuTemps(target, &c, t, false);
  if (index < 0) return false;
  EvenementRecord* e = Evenements(target);
  if ((*target)->kind == TypePorteeBatterie && e != nullptr && index < (*target)->eventCount) {
    int32_t debut = 0;
    for (int32_t i = 0; i < index; ++i)
      if (EvtAvanceTemps(e[i])) debut += e[i].duration;
    e[index].startDelay = static_cast<float>(time - debut) * 256.0f / kNoireTicks;
  }
  if (object != nullptr) FusionneObjetSymbole(target, index, object);
  return true;
}

// Least form: the origin-6 generator is not run (none exists); a template mark does not set the
//   object's playing value, and the editing command has no menu item. At play start
//   (EclatePorteesLoisLecture) a staff whose bar repeats are written out plays its copy unsplit.
bool EclatePorteeParLois(PartitionHandle score, PorteeHandle staff, bool generated) {
  if (score == nullptr || staff == nullptr) return false;
  const int16_t source = GetIndexPortee(score, staff);
  if (source < 0) return false;
  const int16_t origine = OrigineDe(score, staff);
  (*staff)->eclateeParLois = 1;

  // The standard staff.
  PorteeHandle standard = CreePorteeAvecClef(score, (*staff)->kind, 1, false);
  if (standard == nullptr) {
    IxelCollapse("No more mem");
    return false;
  }
  CopieListes(staff, standard);
  Nomme(standard, "%s-StdInstr", (*staff)->name, "");
  DonneInstrument(score, standard, (*staff)->instrumentIndex);
  if (generated) {
    MarqueGeneree(standard, staff, origine, kLoiStandard, true);
  } else {
    // In a lasting split the standard staff takes the source's position, and the rule staves are
    // then lined up behind it.
    DeplacePortee(score, standard, source);
    if ((*staff)->kind == TypePorteeSansArmure) {
      (*standard)->rules = DupliqueLoisPortee(staff);
      (*standard)->ruleCount = (*standard)->rules != nullptr ? (*staff)->ruleCount : 0;
    }
  }

  // One staff per rule with its own instrument.
  const int16_t nbLois = (*staff)->ruleCount;
  // Indexed like the rules. A null entry means that the rule has no staff of its own, though it
  // can still change the notes it takes. The max keeps a negative count from turning into a huge
  // size.
  std::vector<PorteeHandle> portees(static_cast<size_t>(std::max<int16_t>(nbLois, 0)), nullptr);
  PorteeHandle precedente = standard;
  for (int16_t i = 0; i < nbLois; ++i) {
    const LoiRecord loi = *GetLoiPortee(staff, i);
    if (loi.IsDefaultInstrument || loi.AppliedInstrument < 0) continue;
    // A generated split leaves out rules that no note uses; a lasting one gives them a staff all
    // the same.
    if (generated && !LoiUtiliseeDansPortee(staff, i)) continue;
    const InstrumentRecord* ins = InstrumentLoi(score, loi);
    // In a lasting split, instrument number 20000 gives a drum staff and 19999 a notation staff.
    // Generated rule staves are always notation staves.
    const int32_t kind = !generated && ins != nullptr && ins->numero > 19999 ? TypePorteeBatterie : TypePorteeNotation;
    PorteeHandle p = CreePorteeAvecClef(score, kind, 1, false);
    if (p == nullptr) {
      IxelCollapse("No more mem");
      return false;
    }
    CopieListes(staff, p);
    Nomme(p, "%s-%s", (*staff)->name, loi.Title);
    DonneInstrument(score, p, loi.AppliedInstrument);
    if (generated) {
      MarqueGeneree(p, staff, origine, i, !loi.IsSeparateBuffer);
    } else {
      // The position is looked up again each time because every insertion shifts the staves behind
      // it.
      DeplacePortee(score, p, static_cast<int16_t>(GetIndexPortee(score, precedente) + 1));
    }
    portees[static_cast<size_t>(i)] = p;
    precedente = p;
  }

  // The notes, each to the staves of the rules that take it, else to the standard staff. A note
  // without an object record gets one only when a rule's template changes something.
  bool modeleMarques = false;
  // One template with content is enough to give every note a working record, since the rules that
  // will take it are not known yet.
  for (int16_t i = 0; i < nbLois; ++i) modeleMarques |= ModeleObjetApplicable(GetLoiPortee(staff, i)->objetApplique);
  IdsCopies ids;
  int32_t temps = 0;
  for (int32_t k = 0; k < (*staff)->eventCount; ++k) {
    const EvenementRecord note = Evenements(staff)[k];
    const int32_t debut = temps;
    // Time moves on before rests are skipped, so a note after a quarter rest starts at 40320. An
    // event that does not advance time shares its start with the next one.
    if (EvtAvanceTemps(note)) temps += note.duration;
    if (note.pitch < 0) continue;
    ObjetPortee objet;
    const ObjetPortee* o = GetObjetSymbole(staff, k);
    const bool avecObjet = o != nullptr || modeleMarques;
    if (o != nullptr) {
      objet = *o;
      // The structure copy alone would share its attached data with the source note, and the
      // changes below would reach it. LibereObjetData at the end of the turn is the counterpart,
      // so any new early exit must call it too.
      CopieDonneesPropres(&objet);
    } else if (modeleMarques) {
      InitObjetPortee(staff, &objet);
    }
    ObjetPortee* objetNote = avecObjet ? &objet : nullptr;
    // Gathers the changes of all rules applied to this note. The search below keeps using the
    // original note and record, so one rule's changes never decide whether a later rule applies.
    EvenementRecord copie = note;
    copie.objectSlot = -1;
    bool versStandard = true, modele = false;
    int16_t depuis = 0;
    while (depuis < nbLois) {
      const int16_t n = ChercheLoiApplicable(staff, depuis, &note, o, debut);
      if (n < 0) break;
      const LoiRecord& loi = *GetLoiPortee(staff, n);
      if (objetNote != nullptr && loi.IsOrnamentCriterion && loi.IsOrnamentCriterionNotPlayed) {
        // The ornament that selected the rule is not to be played, so its marks leave the copy.
        // Going backwards keeps the indexes still to visit valid.
        for (int32_t m = NbMarquesObjet(objetNote) - 1; m >= 0; --m) {
          const MarqueRecord* r = GetMarqueListe(objetNote->marques, m);
          if (r != nullptr && r->Type == loi.OrnamentCriterion) {
            SupprimeMarqueListe(staff, objetNote->marques, m);
            RecalculeFlagsObjet(objetNote);
          }
        }
      }
      modele |= AppliqueLoiNote(&loi, objetNote, &copie, &note);
      const bool continue_ = loi.IsContinueProcessing != 0;
      // A rule with a staff takes the note away from the standard staff. One that names an
      // instrument but has no staff sends it back there, and one without an instrument leaves the
      // earlier choice. So a continuing rule with its own staff, followed by a default-instrument
      // rule with an index of 0 or more, puts the note on both staves.
      if (PorteeHandle p = portees[static_cast<size_t>(n)]; p != nullptr) {
        InsereCopie(score, ids, &copie, ObjetACopier(objetNote, modele), staff, p, debut);
        versStandard = false;
      } else if (loi.AppliedInstrument >= 0) {
        versStandard = true;
      }
      if (!continue_) break;
      // The next search starts after the rule just applied, so each rule acts at most once per
      // note and the loop ends.
      depuis = static_cast<int16_t>(n + 1);
    }
    if (versStandard) InsereCopie(score, ids, &copie, ObjetACopier(objetNote, modele), staff, standard, debut);
    if (objetNote != nullptr) LibereObjetData(&objet);
  }

  for (PorteeHandle p : portees)
    if (p != nullptr) RecalculeArpegesPortee(p);
  // The source goes only after its last note is copied, and its index is asked for again since the
  // new staves moved it. For a generated split the callers recompute the links once for all
  // staves.
  if (!generated) {
    SupprimePortee(score, GetIndexPortee(score, staff), 0);
    RecalculePorteesLiaisons(score);
  }
  return true;
}

// Least form: the origin-6 generator is not run (none exists); a template mark does not set the
//   object's playing value, and the editing command has no menu item. At play start
//   (EclatePorteesLoisLecture) a staff whose bar repeats are written out plays its copy unsplit.
bool GenerePorteesLois(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return score != nullptr;
  // Only the staves there before the split are split: the new ones come after them.
  const int16_t n = (*score)->staffCount;
  bool eclate = false;
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // Generated staves, staves without rules or notes, and those already marked as split are
    // passed over; the mark prevents a second set of copies.
    if ((*s)->origin != 0 || (*s)->ruleCount <= 0 || (*s)->eclateeParLois || !AUnNote(s)) continue;
    if (!EclatePorteeParLois(score, s, true)) return false;
    eclate = true;
  }
  if (eclate) {
    RecalculePorteesLiaisons(score);
    InvalideCalculsPartition(score, RecalculHorizontal);
    CalculeExclusionsJeu(score);
  }
  return true;
}

// Starts afresh each time by removing the earlier rule staves and clearing the marks, then splits
// only staves that are switched on for playback and have a rule with its own instrument.
bool EclatePorteesLoisLecture(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return score != nullptr;
  SupprimePorteesParOrigine(score, kOrigineLois);
  RazMarquesEclatement(score);
  // Counted after the removal, so every staff from n on was made by this call.
  const int16_t n = (*score)->staffCount;
  bool ok = true, eclate = false;
  for (int16_t i = 0; i < n && ok; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->origin != 0 || (*s)->ruleCount <= 0 || (*s)->playbackSwitch2 == 0 || !AUnNote(s)) continue;
    bool instrument = false;
    for (int16_t k = 0; k < (*s)->ruleCount && !instrument; ++k) {
      const LoiRecord* loi = GetLoiPortee(s, k);
      instrument = loi != nullptr && !loi->IsDefaultInstrument && loi->AppliedInstrument >= 0;
    }
    if (!instrument) continue;
    ok = EclatePorteeParLois(score, s, true);
    eclate = true;
  }
  // All or nothing: a split that failed partway also withdraws the staves made for the others.
  if (!ok) SupprimePorteesParOrigine(score, kOrigineLois);
  // The split staves are heard through their generated staves only.
  for (int16_t i = n; ok && i < (*score)->staffCount; ++i) {
    // With n = 5, a generated staff at 5 whose sourceIndex is 1 silences staff 1. This waits until
    // the splits are done because MarqueGeneree copies the switch to the new staves.
    const PorteeRecord& p = **(*score)->staves[i];
    if (p.origin == kOrigineLois && p.sourceIndex >= 0 && p.sourceIndex < n) (*(*score)->staves[p.sourceIndex])->playbackSwitch2 = 0;
  }
  if (eclate) {
    RecalculePorteesLiaisons(score);
    InvalideCalculsPartition(score, RecalculHorizontal);
    CalculeExclusionsJeu(score);
  }
  return ok;
}

// Removes origin 6 as well as the rule staves; the eclateeParLois marks are left for
// RazMarquesEclatement.
void SupprimePorteesLois(PartitionHandle score) {
  if (score == nullptr) return;
  SupprimePorteesParOrigine(score, 6);
  SupprimePorteesParOrigine(score, kOrigineLois);
}

void RazMarquesEclatement(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->eclateeParLois = 0;
}
