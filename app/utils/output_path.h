#pragma once
// Where an exported photo goes: the export folder (or the source's own
// folder) and a file name made from the template. Shared by the export runner
// and the command-line tool so that both name their files alike.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/export_config.h"

namespace brumelin::app {

// The source's file name without its last extension; a name without a dot
// stays whole.
QString exportBaseName(const QString& sourcePath);

// Where the subject cut out of a photo goes: beside the photo, named after
// it without its last extension plus "_subject.png". Backslashes count as
// folder separators.
QString subjectPngPath(const QString& photoPath);

// ".jpeg", ".tiff" or ".png".
QString exportExtension(ExportFormat format);

// {name}, {date} (yyyy-MM-dd) and {index} (index + 1, at least four digits)
// replaced in the template, in that order, then the format's extension.
QString exportFileName(const ExportConfig& config, const QString& sourcePath, int index,
                       const QDate& today = QDate::currentDate());

// The export folder when one is set, else the source's folder, joined with
// the file name. No check for an existing file: the writer replaces it.
QString buildOutputPath(const ExportConfig& config, const QString& sourcePath, int index,
                        const QDate& today = QDate::currentDate());

// The outputs of one batch, in batch order, made distinct, so that no file
// of the batch overwrites another's: the first file that wants a path keeps
// it, every later one gets the first of "<name>_2.<ext>", "<name>_3.<ext>", …
// that no file of the batch wants or was given. Paths meet when they are
// the same once cleaned ("./a/x.jpeg" is "a/x.jpeg"); nothing on disk is
// looked at, so a file of an earlier run is replaced as before.
QStringList uniqueOutputPaths(const QStringList& wanted);

// Why `outputPath` must not be written: it is the very photo it is made from
// (a "{name}" template in the source's own format and folder), and the
// original would be lost. Nothing when it may be written.
std::optional<QString> replacesSource(const QString& sourcePath, const QString& outputPath);

// Makes the output's folder with its missing parents; why not, when it
// cannot be made.
std::optional<QString> makeOutputFolder(const QString& outputPath);

}  // namespace brumelin::app
