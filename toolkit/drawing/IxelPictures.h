// Pictures: recording drawing calls into a picture on the current port, the
// procedure hooks of a port, drawing a picture into a rectangle, picture facts and
// picture files.
//
// A classic port (classicDrawing set) records the native opcode stream: a 42-byte
// header (little-endian size word and frame, then 00 11 CA FE once closed), opcode
// words big-endian at even offsets, operands little-endian, ended by 00 FF. A float
// port records, for now, the text of its drawing calls after a 10-byte big-endian
// header (size word, frame).
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;
typedef Handle PicHandle;

// ---- Recording --------------------------------------------------------------------

// Opens a picture of that frame on the current port; null when memory is short.
PicHandle StartPicture(const Rect* frame);
// Closes the picture open on the current port; the handle stays with the caller.
void EndPictureRecording();
PicHandle OpenPicture(const Rect* frame);  // StartPicture
void ClosePicture();                       // EndPictureRecording
void KillPicture(PicHandle picture);

// Opcodes the recorder understands beyond the written ones: a pending pen move.
constexpr int16_t kPictPenMove = 0x0AFE;

// True when the current port records a classic picture.
Boolean IsRecordingClassicPicture();
// Appends an opcode and its operands (raw bytes when opcode is 0) to the classic
// picture of the current port; the caller has checked that one is open. State
// opcodes equal to the state last written are dropped.
void RecordPictOp(int16_t opcode, const void* data, uint32_t length);
void RecordPictOpNoCheck(int16_t opcode, const void* data, uint32_t length);
// A comment: through the port's comment procedure when it has one.
void RecordPictComment(int16_t kind, int16_t size, Handle data);
// Comment 5478: the angle and the UTF-16 units of the text drawn next.
void RecordUnicodeTextComment(const uint16_t* units, uint16_t count, int16_t angle);
// Writes the rectangle (top, left, bottom, right) as 8 little-endian bytes.
void PutPictRect(unsigned char* out, const Rect* r);

// Procedure hooks of a port, in this order.
struct GrafProcs {
  void (*textProc)(int16_t count, const char* text, Point numer, Point denom);
  void (*lineProc)(int32_t packedPoint);
  void* rectProc;
  void* rRectProc;
  void* ovalProc;
  void* arcProc;
  void* polyProc;
  void* rgnProc;
  void* bitsProc;
  void (*commentProc)(int16_t kind, int16_t size, Handle data);
  void* txMeasProc;
  void* getPicProc;
  void* putPicProc;
};
void StdCommentProc(int16_t kind, int16_t size, Handle data);
void StdTextProc(int16_t count, const char* text, Point numer, Point denom);
void StdLineProc(int32_t packedPoint);
void SetDefaultGrafProcs(GrafProcs* procs);
void SetPortGrafProcs(PortRecord* port, GrafProcs* procs);
GrafProcs* GetPortGrafProcs(const PortRecord* port);
GrafProcs* GetPortGrafProcsPtr(const PortRecord* port);
// Sets the current port's classic-drawing flag; returns the previous one.
uint8_t SetPortClassicDrawing(uint8_t flag);
// A native copy ('Apc2'; the second form 'Apc3') of picture bytes whose words are
// big-endian; null when the size word is larger than the bytes given.
Handle SwapPictureToNative(const void* data, int32_t available);
Handle SwapPictureToNative2(const void* data, int32_t available);
void LockPictures();
void UnlockPictures();

// ---- Facts and drawing ------------------------------------------------------------------

// Null or FPCT float picture data is not classic; everything else is.
Boolean IsClassicPicture(PicHandle picture);
// The frame of a picture of any kind; (0,0,0,0) for null or short data.
void GetPictureFrame(PicHandle picture, Rect* out);
// The recorded calls of a float picture ("" for none).
void GetPictureTexte(PicHandle picture, char* out, int32_t size);

struct PictInfoRecord {
  Rect frame;
  int32_t hRes;  // 16.16 dots per inch
  int32_t vRes;
};
// 0, or -11005 when the data is not a picture.
int32_t GetPictureInfo(PicHandle picture, PictInfoRecord* info);

// Draws the picture scaled into r of the current port; the port's pen, colours,
// text state and clip are left as they were.
void DrawPicture(PicHandle picture, const Rect* r);
void DrawPictureRotated(PicHandle picture, const Rect* r, float angle);
void DrawPictureInPort(PicHandle picture, const Rect* r, float angle);

// Rewrites a native classic picture as a standard version-2 picture in place: 1 when
// it is standard afterwards (or is not classic), 0 on failure.
int32_t ConvertPictToStandardV2(PicHandle picture, uint8_t translateText);
// A 512-byte file header, then the picture (classic ones as standard version 2).
// True when every byte was written.
Boolean WritePictureFile(FILE* file, PicHandle picture, Boolean convert);
