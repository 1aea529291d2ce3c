#pragma once
// A small letter-spaced caption that groups sliders inside a section
// ("Sharpening", "Noise Reduction", "Vignette", "Grain").

#include <QLabel>

namespace brumelin::app {

class SubLabel : public QLabel {
  Q_OBJECT

 public:
  explicit SubLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
