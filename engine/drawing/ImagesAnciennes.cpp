#include "engine/drawing/ImagesAnciennes.h"

void ConvertPictureFromOldFormat(Handle) {}
