// For tests of XMP sidecars: exiftool as the other photo tool that writes
// and reads them, hand-made sidecar texts, and read-only folders.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include "qt_test_support.h"

namespace brumelin::app::testing {

// Runs exiftool, overwriting in place (no "_original" copies); its output.
inline QByteArray exiftool(QStringList arguments) {
  arguments.prepend(QStringLiteral("-overwrite_original"));
  arguments.prepend(QStringLiteral("-q"));
  QProcess tool;
  tool.start(QStringLiteral("exiftool"), arguments);
  EXPECT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  return tool.readAllStandardOutput();
}

// Every XMP tag exiftool finds in the file, by name.
inline QJsonObject exiftoolTags(const QString& path) {
  const QByteArray json = exiftool({"-j", "-XMP:all", "-x", "XMPToolkit", path});
  QJsonObject tags = QJsonDocument::fromJson(json).array().first().toObject();
  tags.remove(QStringLiteral("SourceFile"));
  return tags;
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sidecar holding the given properties of our namespace.
inline QByteArray sidecarText(const QByteArray& ourProperties) {
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:brumelin=\"http://brumelin.app/ns/develop/1.0/\">" +
         ourProperties + "</rdf:Description></rdf:RDF></x:xmpmeta>\n";
}

// Adds properties in a namespace no library knows, as a tool of its own
// would write them.
inline void addUnknownNamespace(const QString& sidecar) {
  QByteArray text = readFile(sidecar);
  const QByteArray extra =
      " <rdf:Description rdf:about=''\n  xmlns:acme='http://acme.example/ns/develop/2.0/'>\n"
      "  <acme:Look>Faded film</acme:Look>\n  <acme:Strength>0.35</acme:Strength>\n"
      " </rdf:Description>\n</rdf:RDF>";
  text.replace("</rdf:RDF>", extra);
  writeFile(sidecar, text);
}

// Nobody may write into the folder. The sidecar writer honours the mode bits
// even where the system would let the user through (root).
inline void makeReadOnly(const QString& folder) {
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

inline void makeWritable(const QString& folder) {
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace brumelin::app::testing
