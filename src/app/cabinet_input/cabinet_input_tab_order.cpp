// The cabinet input window's Tab order: the shown page's fields (and the notes beside the cut
// list), then the page tabs, then the top panel's controls in reading order, then the pending
// panel's buttons while it shows, and round to the first field; Shift+Tab goes back.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <initializer_list>

#include "cabinet_input_window.h"

namespace bw {
namespace {

// Showing a page puts the focus on it; after an arrow key on the tabs it goes back to the
// tabs, so the next arrow key moves on to the next page.
class ArrowsStayOnTabs : public QObject {
 public:
  explicit ArrowsStayOnTabs(QTabBar* tabs) : QObject(tabs), tabs_(tabs) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (forwarding_ || watched != tabs_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) return false;
    forwarding_ = true;
    QCoreApplication::sendEvent(tabs_, event);
    forwarding_ = false;
    if (!tabs_->hasFocus()) tabs_->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  QTabBar* tabs_;
  bool forwarding_ = false;
};

}  // namespace

void Tfm_Input::SetTabOrder() {
  // The tabs take no focus from a click: the page guard moves it there first when a field is
  // being left, so the field's rule runs once before the page changes (and can keep the page).
  CabDesign->tabBar()->setFocusPolicy(Qt::TabFocus);
  CabDesign->tabBar()->installEventFilter(new ArrowsStayOnTabs(CabDesign->tabBar()));
  // A click takes the focus too, so the field being left runs its rule before the selector or
  // the button acts.
  ddCabinets->setFocusPolicy(Qt::StrongFocus);
  for (QPushButton* button : findChildren<QPushButton*>()) button->setFocusPolicy(Qt::StrongFocus);
  // The tab widget hands the focus to its tabs, which would put them before the pages as well.
  CabDesign->setFocusProxy(nullptr);
  // The notes hold no tab characters; Tab moves on as from any other field.
  CabMemo->setTabChangesFocus(true);

  // The pages' fields are in the order they were created, the notes after them; what follows
  // the notes is put behind them one by one.
  QWidget* previous = CabMemo;
  const QList<QWidget*> following =
      QList<QWidget*>{CabDesign->tabBar()} + pCabTop->TabStops() + pChanges->TabStops();
  for (QWidget* next : following) {
    setTabOrder(previous, next);
    previous = next;
  }
}

}  // namespace bw
