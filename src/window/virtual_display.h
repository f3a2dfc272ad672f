#pragma once
// "Virtuelles Display": the simulated module's 102 x 64 picture, magnified with
// sharp pixels, repainted after every write that reaches it.

#include <QWidget>

#include "display/controller_model.h"

namespace dogs {

class VirtualDisplay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kScale = 6;
  static constexpr int kMargin = 18;

  // A separate top-level window owned by parent; closing it does not end the program.
  VirtualDisplay(const ControllerModel& model, QWidget* parent);

  // The picture as the module would show it, one image pixel per display pixel.
  QImage picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ControllerModel& model_;
};

}  // namespace dogs
