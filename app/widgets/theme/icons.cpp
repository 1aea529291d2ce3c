/*
 * Draws icons as text: the glyph's name is written in the icon font, which shows it as one glyph.
 * iconOf paints through paintIcon, which takes its font from iconFont, and that loads the font
 * first, so callers need no loading step. The family name found while loading is shared through
 * one static string.
 */
#include "widgets/theme/icons.h"

#include <QDebug>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace brumelin::app {
namespace {

const char* const kFontPaths[] = {
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    "/usr/local/share/fonts/MaterialIcons-Regular.ttf",
};

QString& family() {
  static QString name;
  return name;
}

}  // namespace

bool loadIconFont() {
  // The static runs the search once and remembers a failure as well, so a font installed later is
  // not picked up until the next start.
  static const bool loaded = [] {
    for (const char* path : kFontPaths) {
      const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
      if (id < 0) continue;
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (families.isEmpty()) continue;
      family() = families.first();
      return true;
    }
    qDebug() << "Material icon font not found; icons are drawn as their names";
    return false;
  }();
  return loaded;
}

QFont iconFont(int pixelSize) {
  loadIconFont();
  // With no file loaded the font is asked for by name, and Qt substitutes another if it has none
  // of that name.
  QFont font(family().isEmpty() ? QStringLiteral("Material Icons") : family());
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void paintIcon(QPainter& painter, const QRectF& box, const QString& name, int pixelSize,
               const QColor& color) {
  painter.save();
  painter.setFont(iconFont(pixelSize));
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, name);
  painter.restore();
}

QIcon iconOf(const QString& name, int pixelSize, const QColor& color) {
  // Drawn at twice the size so that it stays sharp on high-density screens.
  const int side = pixelSize * 2;
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintIcon(painter, QRectF(0, 0, side, side), name, side, color);
  painter.end();
  // Set only after painting, so that the drawing above counts in real pixels: size 18 is painted
  // on 36 x 36, which then counts as 18 x 18.
  pixmap.setDevicePixelRatio(2.0);
  return QIcon(pixmap);
}

}  // namespace brumelin::app
