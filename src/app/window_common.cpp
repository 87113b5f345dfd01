/*
 * Shared window pieces: a three-cell status bar, an application-wide switch for tooltips, window
 * placement on screen and in the settings, and opening the user guide. The status bar lays its
 * cells out by hand on every resize, and AdjustStatusBar keeps a window wide enough for all three.
 * The hint switch is one event filter kept on the application object and created on first use.
 * RestoreWindowPlace and SaveWindowPlace share one "x,y,w,h" entry per key under "Windows".
 */
#include "window_common.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <QTextEdit>
#include <QToolTip>
#include <algorithm>
#include <exception>

#include "project/app_state.h"
#include "settings_store.h"
#include "shell.h"

namespace bw {

StatusCell::StatusCell(const QString& objectName, const QString& text, const QString& hint,
                       QWidget* parent)
    : QLabel(text, parent) {
  setObjectName(objectName);
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setToolTip(hint);
  setAccessibleName(text);
  setAccessibleDescription(hint);
}

void StatusCell::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A click counts only when the left button is released inside the cell, so pressing and dragging
  // out of it does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

StatusBar::StatusBar(const QString& objectName, const QString& versionHint, QWidget* parent)
    : QFrame(parent) {
  setObjectName(objectName);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Status bar"));
  status0_ = new StatusCell(QStringLiteral("Status0"), QStringLiteral("License"),
                            QString::fromUtf8(COM_HINT_EULA), this);
  status1_ = new StatusCell(QStringLiteral("Status1"), QString::fromUtf8(COM_COPYRIGHT),
                            QString::fromUtf8(COM_HINT_COPYRIGHT), this);
  status2_ =
      new StatusCell(QStringLiteral("Status2"), QStringLiteral("Version"), versionHint, this);
  status0_->setCursor(Qt::PointingHandCursor);
  status1_->setCursor(Qt::PointingHandCursor);
  connect(status0_, &StatusCell::clicked, this, &StatusBar::licenceClicked);
  connect(status1_, &StatusCell::clicked, this, &StatusBar::copyrightClicked);
  // The bar takes its hinted height before the first layout, since LayOutCells uses height().
  resize(width(), sizeHint().height());
  LayOutCells(width());
}

// The outer cells are COM_VERBAR wide and the middle one takes the rest. With COM_VERBAR 100 and
// width 500: 0 to 100, 100 wide 300, and 400 to 500. At width 150 the middle cell gets 0 and the
// right cell starts at 100.
void StatusBar::LayOutCells(int width) {
  const int cell = COM_VERBAR;
  const int high = height();
  status0_->setGeometry(0, 0, cell, high);
  status1_->setGeometry(cell, 0, std::max(0, width - 2 * cell), high);
  status2_->setGeometry(std::max(cell, width - cell), 0, cell, high);
}

QSize StatusBar::sizeHint() const {
  // Wide enough for the middle text plus both outer cells; at least kHeight high.
  return {2 * COM_VERBAR + status1_->sizeHint().width(),
          std::max({kHeight, status0_->sizeHint().height(), status1_->sizeHint().height()})};
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOutCells(event->size().width());
}

void AdjustStatusBar(QWidget* window, StatusBar* bar) {
  // Three cells wide, so the middle cell is never narrower than an outer one.
  const int least = 3 * COM_VERBAR;
  if (window->width() < least) window->resize(least, window->height());
  bar->LayOutCells(window->width());
}

namespace {

constexpr char kHintSwitchName[] = "bwHintSwitch";

// Swallows every tooltip event of the application while hints are off.
class HintSwitch : public QObject {
 public:
  explicit HintSwitch(QObject* parent) : QObject(parent) {
    setObjectName(QString::fromLatin1(kHintSwitchName));
  }
  bool shown = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true stops the tooltip event before it reaches any object.
    if (!shown && event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
  }
};

// The switch lives with the application object, so every window (and every test's
// application) shares one.
HintSwitch* TheHintSwitch() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  // Looked up by object name among the application's direct children, so any number of calls share
  // one switch.
  auto* found =
      app->findChild<QObject*>(QString::fromLatin1(kHintSwitchName), Qt::FindDirectChildrenOnly);
  if (found) return static_cast<HintSwitch*>(found);
  auto* hints = new HintSwitch(app);
  // Filtering on the application object sees the events of every object.
  app->installEventFilter(hints);
  return hints;
}

}  // namespace

bool HintsShown() {
  HintSwitch* hints = TheHintSwitch();
  // Without an application hints read as shown, and SetHintsShown does nothing.
  return hints ? hints->shown : true;
}

void SetHintsShown(bool state) {
  HintSwitch* hints = TheHintSwitch();
  if (!hints) return;
  hints->shown = state;
  // Hides a tooltip that is already on screen; the filter only stops new ones.
  if (!state) QToolTip::hideText();
}

// Both menu actions become checkable and show opposite states; either may be null.
void SetHints(QAction* show, QAction* hide, bool state) {
  SetHintsShown(state);
  if (show) {
    show->setCheckable(true);
    show->setChecked(state);
  }
  if (hide) {
    hide->setCheckable(true);
    hide->setChecked(!state);
  }
}

// Example: on a 1920 by 1080 screen at 0,0, a 400 by 300 frame at 1800,900 moves left to 1520 and
// up to 1080 - 300 - 30 = 750.
QPoint FitPosition(const QRect& frame, const QRect& screen) {
  int left = frame.left();
  int top = frame.top();
  // Right and bottom first, then the left and top edges win, so a window larger than the
  // screen rests at the left or top edge instead of swinging between both.
  if (left + frame.width() > screen.left() + screen.width())
    left = screen.left() + screen.width() - frame.width();
  if (left < screen.left()) left = screen.left();
  if (top + frame.height() > screen.top() + screen.height())
    top = screen.top() + screen.height() - frame.height() - 30;
  if (top < screen.top()) top = screen.top();
  return {left, top};
}

void FitForm(QWidget* window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Only the primary screen is considered.
  if (!window || !screen) return;
  const QRect frame = window->frameGeometry();
  const QPoint place = FitPosition(frame, screen->geometry());
  if (place != frame.topLeft()) window->move(place);
}

// Takes the field out of focus and, for the three kinds of text edit, makes it read-only; other
// widgets only lose the focus.
void MakeDisplayOnly(QWidget* field) {
  if (!field) return;
  field->setFocusPolicy(Qt::NoFocus);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setReadOnly(true);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) memo->setReadOnly(true);
  if (auto* memo = qobject_cast<QTextEdit*>(field)) memo->setReadOnly(true);
}

// A saved place is kept when its top strip, at most 30 high, overlaps some screen by at least 60
// wide, or the whole width when the window is narrower. Otherwise the saved size, or the default
// one, is cut to the first screen and centred on it. With no screens the saved place is kept, or
// the default size at the origin.
QRect PlaceRemembered(const QRect& saved, const QSize& defaultSize, const QList<QRect>& screens) {
  if (screens.isEmpty()) return saved.isValid() ? saved : QRect(QPoint(0, 0), defaultSize);
  if (saved.isValid()) {
    const QRect titleStrip(saved.topLeft(), QSize(saved.width(), std::min(30, saved.height())));
    for (const QRect& screen : screens)
      if (screen.intersected(titleStrip).width() >= std::min(60, saved.width())) return saved;
  }
  const QRect& first = screens.front();
  QRect place(QPoint(0, 0), (saved.isValid() ? saved.size() : defaultSize).boundedTo(first.size()));
  place.moveCenter(first.center());
  return place;
}

void RestoreWindowPlace(QWidget* window, const SettingsStore& settings, const QString& key) {
  QList<QRect> screens;
  // The primary screen goes first, so it is the one a lost window is centred on.
  if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
  // A missing or unreadable entry leaves `saved` empty: the default place.
  QRect saved;
  const QStringList parts = settings.PeekS(QStringLiteral("Windows"), key).split(QLatin1Char(','));
  bool ok = parts.size() == 4;
  int numbers[4] = {0, 0, 0, 0};
  // Parsing stops at the first part that is not a number, leaving `saved` empty; a zero or
  // negative width or height also makes it invalid.
  for (int i = 0; ok && i < 4; ++i) numbers[i] = parts[i].trimmed().toInt(&ok);
  if (ok) saved = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
  // The frame around the client area is only known once the window is on the screen; until
  // then size and position are of the client area, which is close enough to keep it on screen.
  if (saved.isValid()) saved.setSize(saved.size().expandedTo(window->minimumSize()));
  const QRect place = PlaceRemembered(saved, window->size(), screens);
  window->resize(place.size());
  window->move(place.topLeft());
}

void SaveWindowPlace(const QWidget* window, const SettingsStore& settings, const QString& key) {
  // Written in the same "x,y,w,h" order that RestoreWindowPlace reads.
  const QRect frame(window->pos(), window->size());
  try {
    settings.SetRegS(QStringLiteral("Windows"), key,
                     QStringLiteral("%1,%2,%3,%4")
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(frame.width())
                         .arg(frame.height()));
  } catch (const std::exception&) {
    // Keeps the old place; see the header.
  }
}

bool OpenUserGuideFrom(Shell& shell, const QString& programFolder, const QString& workingFolder) {
  // Beside the program in a build folder or on Windows; the shared data folder of a Linux
  // installation (documents do not belong in bin/); a copy in the working folder also serves.
  const QString folders[] = {programFolder,
                             QDir(programFolder).filePath(QStringLiteral("../share/boxwright")),
                             workingFolder};
  // The first folder whose guide opens wins; a guide that is found but fails to open passes on to
  // the next folder. Returns false when none opens.
  for (const QString& folder : folders) {
    const QFileInfo guide(QDir(folder), QStringLiteral("UserGuide.pdf"));
    if (guide.isFile() && shell.OpenDocument(QDir::cleanPath(guide.absoluteFilePath())))
      return true;
  }
  return false;
}

bool OpenUserGuide(Shell& shell) {
  // Looks beside the executable and in the current working folder.
  return OpenUserGuideFrom(shell, QCoreApplication::applicationDirPath(), QDir::currentPath());
}

}  // namespace bw
