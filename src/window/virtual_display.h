#pragma once
// "Virtuelles Display": the simulated module's 102 x 64 picture, magnified with
// sharp pixels, repainted after every write that reaches it. The writes run
// on the window's bridge thread: each one renders the picture there and hands
// it over, so that painting never reads the model while it changes.

#include <QWidget>

#include "display/controller_model.h"

namespace dogs {

class VirtualDisplay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kScale = 6;  // display pixels are kScale screen pixels wide at first
  static constexpr int kSmallestScale = 3;
  static constexpr int kMargin = 18;

  // A separate top-level window owned by parent; closing it does not end the program.
  VirtualDisplay(const ControllerModel& model, QWidget* parent);

  // The picture as the module would show it, one image pixel per display pixel:
  // the last one handed over.
  QImage picture() const { return picture_; }
  // Renders the model's picture; for the thread that writes to the model.
  static QImage render(const ControllerModel& model);
  void setPicture(const QImage& picture);
  // Screen pixels per display pixel: smaller where the screen has no room beside the main window.
  void setScale(int scale);
  int scale() const { return scale_; }

 signals:
  void pictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  int scale_ = kScale;
};

}  // namespace dogs
