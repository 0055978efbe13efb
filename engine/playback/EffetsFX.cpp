#include "engine/playback/EffetsFX.h"

#include <cstring>

#include "engine/files/EnregistrementsNatifs.h"
#include "engine/files/FluxMemoire.h"
#include "engine/score/Portee.h"
#include "engine/utils/EngineUtils.h"

// Least form: a kind and sixteen values; the effect processor's own record is missing.
void WriteProcesseurFX(const ProcesseurFX* record) {
  WriteLong(record->kind);
  for (int16_t v : record->valeurs) WriteShort(v);
}

// Least form: a kind and sixteen values; the effect processor's own record is missing.
void ReadProcesseurFX(ProcesseurFX* record) {
  std::memset(record, 0, sizeof *record);
  record->kind = ReadLong();
  for (int16_t& v : record->valeurs) v = ReadShort();
}

int16_t AjouteFXListe(int16_t* count, Handle* list) {
  return AjouteEntreeListe(list, count, static_cast<int32_t>(sizeof(ObjetFX)), FourCC("TFx1"));
}

int16_t AjouteFX(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteFXListe(&(*staff)->effectCount, &(*staff)->effects);
}

// Least form: names, style, time and row rectangle, values and blocks of an effect object; its
//   parameter block is 44 raw bytes.
void WriteObjetFX(const ObjetFX* fx) {
  WriteString(fx->nom);
  WriteString(fx->texte);
  WriteTextStyle(&fx->style);
  LongRect zone = fx->zone;
  zone.left = fx->debut;
  zone.right = fx->fin;
  zone.top = fx->ligne;
  zone.bottom = fx->ligne2;
  WriteRectLong(&zone);
  WriteShort(fx->valeurA);
  WriteShort(fx->valeurB);
  WriteCar(fx->option);
  WriteBlock(fx->blocA, sizeof fx->blocA);
  WriteBlock(fx->blocB, sizeof fx->blocB);
  WriteBlock(fx->parametres, sizeof fx->parametres);
}

// Least form: names, style, time and row rectangle, values and blocks of an effect object; its
//   parameter block is 44 raw bytes.
bool ReadObjetFX(ObjetFX* fx) {
  std::memset(static_cast<void*>(fx), 0, sizeof *fx);
  ReadString(fx->nom, sizeof fx->nom);
  ReadString(fx->texte, sizeof fx->texte);
  ReadTextStyle(&fx->style);
  ReadRectLong(&fx->zone);
  fx->debut = fx->zone.left;
  fx->fin = fx->zone.right;
  fx->ligne = fx->zone.top;
  fx->ligne2 = fx->zone.bottom;
  fx->valeurA = ReadShort();
  fx->valeurB = ReadShort();
  fx->option = static_cast<uint8_t>(ReadCar());
  bool ok = ReadBlock(fx->blocA, sizeof fx->blocA);
  ok = ReadBlock(fx->blocB, sizeof fx->blocB) && ok;
  return ReadBlock(fx->parametres, sizeof fx->parametres) && ok;
}
