// The small dialog that asks for a cabinet's name, for a new cabinet or a rename. The name is
// handed in and out through COM_NEWCABNAME, the title line through COM_CABMAINT.
#pragma once

#include <QDialog>

#include "widget_helpers.h"

class QFrame;
class QLabel;
class QLineEdit;

namespace bw {

struct AppContext;

class Tfm_Cabinet : public QDialog {
  Q_OBJECT

 public:
  // The usual size; fixed, but a large system font may need more.
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 155;
  // A name holds at most this many bytes of UTF-8 text.
  static constexpr int kNameBytes = 30;

  explicit Tfm_Cabinet(AppContext& ctx, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Named controls: objectName = member name.
  ValueLabel* stCabinet = nullptr;
  QLabel* lbCabinetName = nullptr;
  QLineEdit* edCabinetName = nullptr;
  QFrame* pnOK = nullptr;
  QLabel* lbOK = nullptr;
  QLabel* imOK = nullptr;
  QFrame* pnCancel = nullptr;
  QLabel* lbCancel = nullptr;
  QLabel* imCancel = nullptr;

  void FormCreate();
  void FormActivate();
  bool edCabinetNameKeyDown(int key);
  void OKClick();
  void CancelClick();

  AppContext& ctx_;
};

}  // namespace bw
