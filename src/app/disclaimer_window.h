// The disclaimer: a fixed-size window with the summary of the product's terms.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace bw {

struct AppContext;

class Tfm_Disclaimer : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 510;
  static constexpr int kHeight = 535;

  explicit Tfm_Disclaimer(AppContext& ctx, QWidget* parent = nullptr);

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  QPlainTextEdit* Memo1_;
};

}  // namespace bw
