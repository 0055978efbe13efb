#include "toolkit/windows/IxelPortAccessors.h"

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"

// Least form: a picture is being defined when `picSave` is set or the drawing log has its recorder.
Boolean IxelIsPortPictureBeingDefined(const PortRecord* port) {
  // Pictures are recorded through the drawing log's recorder until picSave is filled.
  return port && (port->picSave != nullptr || (DrawLogHasRecorder() && DrawLogRecordingPort() == port));
}

// Least form: a picture is being defined when `picSave` is set or the drawing log has its recorder.
Boolean IsPortPictureBeingDefined(const PortRecord* port) { return IxelIsPortPictureBeingDefined(port); }

// Least form: a picture is being defined when `picSave` is set or the drawing log has its recorder.
int16_t GetPenSizeMax(Point* out) {
  PortRecord* p = CurrentPort();
  Point size = p ? p->pnSize : Point{1, 1};
  if (out) *out = size;
  return size.h > size.v ? size.h : size.v;
}
