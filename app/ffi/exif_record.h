#pragma once
// The engine's EXIF record read into the application's photo metadata. It
// lives with the bridge so that the models never see the engine's header.

#include "brumelin.h"
#include "models/image_metadata.h"

namespace brumelin::app {

// Empty texts, non-positive numbers, an ISO below 1 and a NaN coordinate all
// read as absent; an orientation outside 1 … 8 reads as normal.
ImageMetadata metadataFromExif(const BrumelinExif& record);

}  // namespace brumelin::app
