#pragma once
// XMP sidecars: the develop settings and the rating of a photo in a small
// file beside it, "<photo file name>.xmp", where other photo tools look too.
// The photo itself is never written.
//
// Our settings live in a namespace of our own with a format version; the
// rating is kept twice: exactly (1 … 10) in our namespace, and as the
// standard xmp:Rating (0 … 5, ceil(r / 2)) that other tools show. Every
// write reads the file first and changes only our properties, so other
// tools' data survives. A sidecar we cannot parse, or one written by a newer
// format version, is never written.
//
// Every call here holds the Exiv2 lock (exiv2_access.h). None of these
// functions throws.

#include <QString>
#include <optional>

#include "models/edit_params.h"

namespace brumelin::app {

inline constexpr int kSidecarFormatVersion = 1;
inline const QString kSidecarNamespace = QStringLiteral("http://brumelin.app/ns/develop/1.0/");
inline const QString kSidecarPrefix = QStringLiteral("brumelin");

// "DSC0001.ARW" → "DSC0001.ARW.xmp", the name we read and write.
QString sidecarPathFor(const QString& photoPath);
// "DSC0001.ARW" → "DSC0001.xmp", the other naming in use: read for its
// rating when ours is absent, never written.
QString sharedNameSidecarPathFor(const QString& photoPath);

// 0 … 5 stars (−1 a reject) to our 1 … 10 scale; a reject or 0 is unrated.
int ratingFromStars(double stars);
// Our 1 … 10 to 1 … 5 stars: ceil(rating / 2); 0 for unrated.
int starsFromRating(int rating);

enum class SidecarCondition {
  absent,    // no sidecar by either name
  readable,  // parsed; written by our format version or an older one
  newer,     // parsed, but written by a newer format version: read only
  damaged,   // exists but cannot be read or parsed: left alone
};

struct SidecarContents {
  SidecarCondition condition = SidecarCondition::absent;
  EditParams params{};       // the defaults where the sidecar holds none of ours
  bool hasSettings = false;  // whether any setting of ours was there
  int rating = 0;            // 1 … 10, 0 unrated
  QString problem;           // why a damaged sidecar could not be read

  bool canBeWritten() const {
    return condition == SidecarCondition::absent || condition == SidecarCondition::readable;
  }
};

SidecarContents readSidecar(const QString& photoPath);

// What one write changes; an absent part leaves the file's value alone.
struct SidecarChange {
  std::optional<EditParams> params{};  // the defaults remove our settings
  std::optional<int> rating{};         // 0 removes both ratings

  // This change followed by `later`: the later value of each part wins.
  SidecarChange then(const SidecarChange& later) const {
    return {later.params ? later.params : params, later.rating ? later.rating : rating};
  }
  bool operator==(const SidecarChange&) const = default;
};

enum class SidecarWriteResult {
  written,
  unchanged,  // the file already said so (or there was nothing to say)
  leftAlone,  // damaged or from a newer format version: not ours to write
  failed,     // the folder or the file cannot be written
};

struct SidecarWriteOutcome {
  SidecarWriteResult result = SidecarWriteResult::unchanged;
  QString problem;  // for leftAlone and failed
};

// Read-modify-write through a temporary file in the same folder, renamed
// over the old one. A folder (or sidecar) that nobody may write to counts as
// read-only even for a user the system would let through.
SidecarWriteOutcome writeSidecar(const QString& photoPath, const SidecarChange& change);

// Sends the photo's own sidecar, if any, where a deleted photo goes: the
// trash, or for good where the volume has none. False if it stayed.
bool discardSidecar(const QString& photoPath);

}  // namespace brumelin::app
