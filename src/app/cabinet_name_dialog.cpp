/*
 * Asks for a cabinet name in a small fixed-size dialog whose title comes from COM_CABMAINT and
 * whose edit is refilled from COM_NEWCABNAME each time it is shown. The event filter refuses typed
 * keys with a beep once the field's UTF-8 text reaches kNameBytes, while deletion and navigation
 * keys still work. Two raised frames stand in for OK and Cancel buttons: the same filter turns a
 * left-button release inside any of their parts, or Space or Enter on a focused frame, into
 * OKClick or CancelClick. OKClick writes the trimmed name back to COM_NEWCABNAME and accepts only
 * when it holds no control characters; Cancel rejects and leaves the shared name untouched.
 */
#include "cabinet_name_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app_context.h"
#include "project/app_state.h"
#include "dialogs.h"
#include "text/messages.h"
#include "project/records.h"
#include "shell.h"
#include "text/visible_text.h"
#include "widget_helpers.h"
#include "window_common.h"

namespace bw {
namespace {

// A panel that works as a button: the icon and the caption side by side, at least 80 x 30.
QFrame* MakePanel(QWidget* parent, const char* name, const char* labelName, const char* iconName,
                  const QString& caption, QStyle::StandardPixmap icon, QLabel*& label,
                  QLabel*& image) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setCursor(Qt::PointingHandCursor);
  // Reachable from the keyboard; Space or Enter on the focused panel clicks it. A frame draws
  // no focus mark of its own, so the focused panel is outlined.
  panel->setFocusPolicy(Qt::TabFocus);
  panel->setStyleSheet(QStringLiteral("QFrame#%1:focus { border: 2px solid palette(highlight); }")
                           .arg(QLatin1String(name)));
  panel->setAccessibleName(caption);
  panel->setMinimumSize(80, 30);
  image = new QLabel(panel);
  image->setObjectName(iconName);
  image->setFixedSize(22, 22);
  // The icon is drawn at 22 x 22 to match the label's fixed size set just above.
  image->setPixmap(parent->style()->standardIcon(icon).pixmap(22, 22));
  image->setAccessibleName(caption);
  label = new QLabel(caption, panel);
  label->setObjectName(labelName);
  label->setAccessibleName(caption);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(5, 3, 8, 3);
  row->setSpacing(4);
  row->addWidget(image);
  row->addWidget(label, 1);
  return panel;
}

}  // namespace

Tfm_Cabinet::Tfm_Cabinet(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  FormCreate();
}

void Tfm_Cabinet::FormCreate() {
  setObjectName("Tfm_Cabinet");
  setWindowTitle("Boxwright - Cabinet Maintenance");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  // The title line says what the name is for: "New Cabinet" or "Rename Cabinet".
  stCabinet = new ValueLabel("stCabinet", QString(), this);
  // The title is read once here, at construction; a later change to COM_CABMAINT does not reach an
  // existing dialog.
  stCabinet->SetValue(QString::fromStdString(ctx_.state.COM_CABMAINT));
  stCabinet->setAlignment(Qt::AlignCenter);
  QFont title = stCabinet->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.4);
  stCabinet->setFont(title);

  lbCabinetName = new QLabel("Cabinet Name", this);
  lbCabinetName->setObjectName("lbCabinetName");
  edCabinetName = new QLineEdit(this);
  edCabinetName->setObjectName("edCabinetName");
  edCabinetName->setAccessibleName("Cabinet Name");
  lbCabinetName->setBuddy(edCabinetName);
  // This filter is where the byte limit on the name is enforced, before the edit sees the key.
  edCabinetName->installEventFilter(this);

  pnOK = MakePanel(this, "pnOK", "lbOK", "imOK", "OK", QStyle::SP_DialogOkButton, lbOK, imOK);
  pnCancel = MakePanel(this, "pnCancel", "lbCancel", "imCancel", "Cancel",
                       QStyle::SP_DialogCancelButton, lbCancel, imCancel);
  // The caption and icon get the filter too, because a click on either is delivered to that label
  // rather than to the frame beneath it.
  for (QWidget* part : {static_cast<QWidget*>(pnOK), static_cast<QWidget*>(lbOK),
                        static_cast<QWidget*>(imOK), static_cast<QWidget*>(pnCancel),
                        static_cast<QWidget*>(lbCancel), static_cast<QWidget*>(imCancel)})
    part->installEventFilter(this);

  auto* panels = new QHBoxLayout;
  panels->addStretch(3);
  panels->addWidget(pnOK);
  panels->addStretch(2);
  panels->addWidget(pnCancel);
  panels->addStretch(3);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(15, 6, 15, 10);
  column->setSpacing(2);
  column->addWidget(stCabinet);
  column->addSpacing(4);
  column->addWidget(lbCabinetName);
  column->addWidget(edCabinetName);
  column->addStretch(1);
  column->addLayout(panels);
  // The dialog keeps its size; a large system font may make it bigger than the usual one.
  column->setSizeConstraint(QLayout::SetNoConstraint);
  // Whichever is larger wins in each direction: a hint wider than kWidth but shorter than kHeight
  // gives the hint's width with kHeight.
  setFixedSize(QSize(kWidth, kHeight).expandedTo(column->sizeHint()));
}

void Tfm_Cabinet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void Tfm_Cabinet::FormActivate() {
  // Runs on every show, so text typed in an earlier, cancelled opening is replaced by the current
  // shared name.
  edCabinetName->setText(QString::fromStdString(ctx_.state.COM_NEWCABNAME));
  edCabinetName->setFocus();
}

void Tfm_Cabinet::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FitForm(this);
}

// Enter on a focused Cancel panel never gets here: the event filter consumes it first and cancels.
void Tfm_Cabinet::keyPressEvent(QKeyEvent* event) {
  // OK is the default: Enter anywhere in the dialog confirms; Escape cancels.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OKClick();
      return;
    case Qt::Key_Escape:
      CancelClick();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Returns true when the key must be refused. Deletion and navigation keys always pass so a full
// field can still be shortened; with the text at exactly kNameBytes bytes, typing a letter is
// refused while Backspace goes through.
bool Tfm_Cabinet::edCabinetNameKeyDown(int key) {
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      return false;
    default:
      break;
  }
  return edCabinetName->text().toUtf8().size() >= kNameBytes;
}

bool Tfm_Cabinet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edCabinetName && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Modifier keys alone, Tab, Enter and Escape type nothing; everything else is refused at
    // the limit.
    const bool typesNothing =
        key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt ||
        key->key() == Qt::Key_Meta || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
    if (!typesNothing && edCabinetNameKeyDown(key->key())) {
      ctx_.shell.Beep();
      return true;
    }
    return false;
  }
  const bool okPart = watched == pnOK || watched == lbOK || watched == imOK;
  const bool cancelPart = watched == pnCancel || watched == lbCancel || watched == imCancel;
  if (okPart || cancelPart) {
    bool click = false;
    // A release, not a press, counts as the click, and the position is checked in the watched
    // part's own coordinates, so a press dragged off the part before release does nothing.
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      auto* widget = static_cast<QWidget*>(watched);
      click = mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->pos());
    } else if (event->type() == QEvent::KeyPress && (watched == pnOK || watched == pnCancel)) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      click = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (click) {
      if (okPart)
        OKClick();
      else
        CancelClick();
      return true;
    }
  }
  // Events that were not turned into a click carry on to the base filter.
  return QDialog::eventFilter(watched, event);
}

void Tfm_Cabinet::OKClick() {
  // The control-character check below runs on the trimmed text.
  const std::string name = TrimBlanksAndControls(edCabinetName->text().toStdString());
  // A line break or tab inside a name would break the lines of the printed cut lists.
  if (HasControlCharacters(name)) {
    // On failure the dialog stays open, focus returns to the field and COM_NEWCABNAME keeps its
    // old value.
    ctx_.dialogs.Warning(this, QString::fromStdString(CusErrTitle(9202)),
                         QString::fromStdString(CusErrText(9202)) +
                             "\nA cabinet name cannot contain control characters such as a "
                             "line break or a tab. Remove them and try again.");
    edCabinetName->setFocus();
    return;
  }
  // Only this path writes the shared name; Cancel leaves it as it was.
  ctx_.state.COM_NEWCABNAME = name;
  accept();
}

void Tfm_Cabinet::CancelClick() {
  reject();
}

}  // namespace bw
