// Fuzz target of the native-file sub-record readers: a version byte, then records each
// announced by a selector byte, read until the data ends or a reader finds a damaged
// count. No reader may crash or read out of bounds, and texts stay terminated.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "support/ScoreRecords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/ScoreFiles.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/links/OstLois.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/memory/IxelMemory.h"

namespace fuzz {

// The first input byte picks the read version modulo the length of this table, so with eight
// entries byte 9 gives entry 1, version 1500. The readers then run under layouts of several ages.
constexpr int32_t kVersionsEnregistrements[] = {799, 1500, 2047, 2130, 2400, 38448, 39232, kVersionCourante};
// Selectors are reduced modulo this count: 0 to 14 have a case of their own, and 15 falls to the
// default. Selector 0x2F is 47, so it also ends there.
constexpr int kSortesEnregistrements = 16;

template <size_t N>
inline void Termine(const char (&texte)[N]) {
  // strnlen gives N when no zero lies within the array, so the check itself stays inside the
  // bounds it tests.
  if (strnlen(texte, N) >= N) __builtin_trap();
}

inline void LibereSlots(Handle table, int16_t count) {
  if (table != nullptr) LibereTableObjets(table, count);
}

inline void LecteurEnregistrements(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t nv = sizeof kVersionsEnregistrements / sizeof kVersionsEnregistrements[0];
  // Byte 0 is used up here, so the stream starts at the second byte, and an input of one byte
  // gives an empty stream. The previous version is kept to be put back at the end.
  int32_t ancienne = SetReadVersion(kVersionsEnregistrements[data[0] % nv]);
  SetLectureEndommagee(false);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  PorteeHandle staff = testsupport::NewBareStaff();
  while (!EstFinFlux() && !EstLectureEndommagee()) {
    int c = ReadCar();
    switch (c % kSortesEnregistrements) {
      case 0: {
        int32_t n = LitNombreSymboles();
        Handle table = nullptr;
        int16_t slots = 0;
        // The count comes from the data and may be huge; the end-of-data test is what bounds the
        // loop.
        for (int32_t i = 0; i < n && !EstFinFlux(); ++i) {
          EvenementRecord e;
          ReadSymbolePortee(nullptr, i, &e, &table, &slots);
          // The reader grows the table and its slot count through the pointers, so a slot number
          // it hands out must lie below the count as it stands now.
          if (e.objectSlot >= slots) __builtin_trap();
        }
        LibereSlots(table, slots);
        break;
      }
      case 1: {
        BlocTexte b;
        Handle t = ReadBlocTexte(&b);
        // The handle's own size is the bound, so the zero must lie inside the block. A block of
        // size 0 traps too.
        if (t != nullptr && strnlen(*t, static_cast<size_t>(IxelGetHandleSize(t))) >= static_cast<size_t>(IxelGetHandleSize(t)))
          __builtin_trap();
        IxelDisposeHandle(t);
        break;
      }
      case 2: {
        Handle h = ReadListeMarques(ReadShort());
        // The number of records is taken from the handle's size, not from the count in the data,
        // so the checks stay within what was allocated.
        int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MarqueRecord)) : 0;
        for (int32_t i = 0; i < n; ++i) Termine(reinterpret_cast<MarqueRecord*>(*h)[i].Tag);
        IxelDisposeHandle(h);
        break;
      }
      case 3: IxelDisposeHandle(ReadListeDiagrammes()); break;
      case 4: {
        DiagrammePortee d;
        ReadAccordPortee(&d);
        Termine(d.chord.name);
        if (d.NumberOfFingers > kDoigtsDiagramme) __builtin_trap();
        break;
      }
      case 5: {
        ObjetGraphique o;
        ReadObjetGraphique(&o);
        IxelDisposeHandle(o.donnees);
        break;
      }
      case 6: {
        auto t = std::make_unique<CorpsTablature>();
        InitCorpsTablature(t.get());
        ReadPartieTablature(t.get());
        if (t->NumberOfStrings > kCordesTablature) __builtin_trap();
        break;
      }
      case 7: {
        auto l = std::make_unique<LoiRecord>();
        ReadLoi(l.get());
        Termine(l->Title);
        // The unique_ptr frees only the record, so the data hanging from it is released first.
        LibereDonneesLoi(l.get());
        break;
      }
      case 8: {
        auto d = std::make_unique<NuanceRecord>();
        ReadNuance(d.get());
        if (strnlen(TitreNuance(d.get()), kTailleTitreNuance) >= static_cast<size_t>(kTailleTitreNuance)) __builtin_trap();
        break;
      }
      case 9: {
        ActionMesure a;
        ReadActionMesure(&a);
        Termine(a.Text);
        break;
      }
      // One selector reads three records in a row, each starting where the one before it stopped.
      case 10: {
        ClefRecord k;
        ReadClef(&k);
        ArmureRecord a;
        ReadArmure(&a);
        Termine(a.nom);
        SignatureMesure s;
        ReadSignatureMesure(&s);
        break;
      }
      case 11: {
        Handle motifs = nullptr;
        LitMotifsRythme(&motifs);
        LibereMotifsRythme(motifs);
        break;
      }
      case 12: {
        auto t = std::make_unique<TroisTextes>();
        ReadTroisTextes(t.get());
        for (const auto& texte : t->texts) Termine(texte);
        break;
      }
      case 13: {
        ObjetPortee o;
        ReadParamEffet(nullptr, &o);
        if (strnlen(TagObjet(&o), kTailleTagObjet) >= kTailleTagObjet) __builtin_trap();
        LibereObjetData(&o);
        break;
      }
      case 14: {
        PartieAccord p;
        ReadPartieAccord(&p);
        Termine(p.name);
        break;
      }
      default:
        // The same staff serves the whole run, so these settings may be read over ones already
        // there.
        ReadReglagesPortee(staff);
        break;
    }
  }
  // Settings and objects are reached through the staff, so they go before its handle.
  LibereReglagesPortee(staff);
  LibereObjetsPortee(staff);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
  // Stream, damage flag and version outlive this call; they are reset so that the next input
  // starts from the same state.
  RestaureFlux();
  SetLectureEndommagee(false);
  SetReadVersion(ancienne);
}

}  // namespace fuzz
