// What the main windows share: the three-cell status bar, the application-wide hint switch
// with its Show / Hide ticks, keeping a window on the screen, and display-only fields.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QAction;
class QWidget;

namespace bw {

// One status cell: centred text, a frame, no place in the Tab order, never takes the focus
// (so it shows no caret and accepts no typing). Emits clicked() on a left-button click.
class StatusCell : public QLabel {
  Q_OBJECT
 public:
  StatusCell(const QString& objectName, const QString& text, const QString& hint, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The status bar along the bottom of a window, 23 pixels high (more for a large font), with
// the cells
//   Status0 "License"        left edge, COM_VERBAR wide, hint COM_HINT_EULA
//   Status1 COM_COPYRIGHT    from COM_VERBAR to COM_VERBAR before the right edge,
//                            hint COM_HINT_COPYRIGHT
//   Status2 "Version"        right edge, COM_VERBAR wide, hint: the version text
// Give it the window's own name for it ("myStatusBar" in the project manager, "Panel1" in
// the cabinet input and defaults windows). The cells keep their places whenever the bar is
// resized; put the bar in the window's layout along the bottom (full width).
class StatusBar : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kHeight = 23;

  StatusBar(const QString& objectName, const QString& versionHint, QWidget* parent);

  StatusCell* Status0() const { return status0_; }
  StatusCell* Status1() const { return status1_; }
  StatusCell* Status2() const { return status2_; }

  // Lays the cells out for a bar `width` pixels wide.
  void LayOutCells(int width);

  // Room for the three cells with the copyright line whole, in the current font.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void licenceClicked();    // Status0: the window opens the licence page
  void copyrightClicked();  // Status1: the window shows the disclaimer

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  StatusCell* status0_;
  StatusCell* status1_;
  StatusCell* status2_;
};

// Lays the status cells out for the window's current width; a window narrower than three
// cells (3 x COM_VERBAR) is first widened to that.
void AdjustStatusBar(QWidget* window, StatusBar* bar);

// The application-wide hint switch. While it is off no tooltip shows in any window of the
// application (an event filter on the application swallows tooltip events). Starts on.
bool HintsShown();
void SetHintsShown(bool state);

// Sets the hint switch to `state` and ticks `show` (unticks `hide`) when true, the reverse
// when false. Either action may be null. Call it on every activation of a window with its own
// Show / Hide items so the ticks follow changes made in other windows.
void SetHints(QAction* show, QAction* hide, bool state);

// Where a window with frame `frame` goes so that it lies on `screen`: pulled back inside from
// the left, top and right; a bottom edge below the screen ends 30 pixels above the screen's
// bottom. A window larger than the screen goes to the left or top edge. Applying the result
// twice changes nothing, so a move handler that calls FitForm always settles.
QPoint FitPosition(const QRect& frame, const QRect& screen);

// Keeps `window` on the primary screen (FitPosition); moves it only when it must. Call it
// from the window's move and resize events.
void FitForm(QWidget* window);

// Makes a field display-only: it shows its text, can be read by assistive tools, but never
// takes the focus and accepts no typing (used for the project manager's path field and
// read-only memos).
void MakeDisplayOnly(QWidget* field);

// Where a window with a remembered frame `saved` goes: there, when its title strip (the top
// 30 pixels) still lies on one of `screens`; otherwise its size, shrunk to fit, centred on the
// first screen. An empty `saved` (nothing remembered) is centred at `defaultSize`.
QRect PlaceRemembered(const QRect& saved, const QSize& defaultSize, const QList<QRect>& screens);

class SettingsStore;
// Each main window's size and position are kept in the settings under "Windows/<key>", as
// "left,top,width,height" (position of the frame, size of the client area). Restore before showing
// the window (a missing or unreadable entry leaves the default size, centred), save when it closes.
// A store that cannot be written keeps the old entry: a window's place is not worth an error box.
void RestoreWindowPlace(QWidget* window, const SettingsStore& settings, const QString& key);
void SaveWindowPlace(const QWidget* window, const SettingsStore& settings, const QString& key);

class Shell;
// Opens "UserGuide.pdf" from the program's folder, else from the shared data folder of an
// installation on Linux (../share/boxwright beside the program's bin folder), else from the
// working folder; false when none holds it or it could not be opened (the caller shows message
// 9504).
bool OpenUserGuide(Shell& shell);
// The same search from the given program and working folders.
bool OpenUserGuideFrom(Shell& shell, const QString& programFolder, const QString& workingFolder);

}  // namespace bw
