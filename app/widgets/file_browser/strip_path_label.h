#pragma once
// The current photo's full path on one line, cut at its start so that the
// file name stays readable, with a small copy glyph; a click copies the path.

#include <QWidget>

namespace brumelin::app {

// The path cut at its start to fit `width` pixels of the font.
QString pathCutAtStart(const QString& path, const QFontMetrics& metrics, int width);

class StripPathLabel : public QWidget {
  Q_OBJECT

 public:
  explicit StripPathLabel(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  void setPath(const QString& path);
  // The text as drawn at the current width.
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // After the path went to the clipboard.
  void copied(const QString& path);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect textArea() const;

  QString path_;
};

}  // namespace brumelin::app
