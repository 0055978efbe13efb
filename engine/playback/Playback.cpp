#include "engine/playback/Playback.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void LibereCartesTempo(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->tempoMapPlayed = IxelDisposeHandle((*score)->tempoMapPlayed);
  (*score)->tempoMap = IxelDisposeHandle((*score)->tempoMap);
}

Handle CopieCourbesPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->effectCurves, FourCC("dcfx")) : nullptr;
}

void LibereCourbesPortee(PorteeHandle staff) {
  if (staff) (*staff)->effectCurves = IxelDisposeHandle((*staff)->effectCurves);
}

Handle DupliqueFX(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->effects, FourCC("dfx1")) : nullptr;
}

void LibereFX(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->effects = IxelDisposeHandle((*staff)->effects);
  (*staff)->effectCount = 0;
}
