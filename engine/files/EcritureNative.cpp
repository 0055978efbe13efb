/*
 * Each call reports failure with false, leaving the document and stream untouched.
 */
#include "engine/files/EcritureNative.h"

bool WriteNativeScore(DocumentPartition* doc, bool, int16_t, int32_t, bool, bool) {
  (void)doc;
  return false;
}
