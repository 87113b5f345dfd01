// The cabinet window's panels above the pages: the top panel (the project, the cabinet
// selector, the buttons that change the list or print the project, the outside dimensions and
// the cut list's warning) and the pending panel that covers the selector while the shown
// cabinet has edits not applied yet.
#pragma once

#include <QFrame>
#include <QList>
#include <span>

class QComboBox;
class QLabel;
class QPushButton;

namespace bw {

class ValueLabel;

class TopPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TopPanel(QWidget* parent);

  // The cabinet selector (ddCabinets): the window fills it and follows the choice.
  QComboBox* Selector() const { return selector_; }
  QPushButton* SheetPlanButton() const { return sheetPlan_; }
  void ShowProject(const QString& name);
  void ShowDimensions(const QString& dimensions);
  // How many parts have impossible sizes, or why there is no cut list; empty when all is well.
  void ShowWarning(const QString& warning);
  // Its controls in reading order, for the Tab key.
  QList<QWidget*> TabStops() const;

 signals:
  void newClicked();
  void duplicateClicked();
  void renameClicked();
  void deleteClicked();
  void defaultsClicked();
  void printClicked();
  void sheetPlanClicked();

 private:
  // A button: its member, object name, caption, hint and the signal its click gives.
  struct ButtonRow {
    QPushButton* TopPanel::*member;
    const char* name;
    const char* caption;
    const char* hint;
    void (TopPanel::*clicked)();
  };
  static std::span<const ButtonRow> Buttons();
  void Arrange();

  ValueLabel* project_ = nullptr;  // lbProj
  QComboBox* selector_ = nullptr;  // ddCabinets
  QPushButton* new_ = nullptr;
  QPushButton* duplicate_ = nullptr;
  QPushButton* rename_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* defaults_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* sheetPlan_ = nullptr;
  ValueLabel* dimensions_ = nullptr;  // lbDims
  QLabel* warning_ = nullptr;         // lbPartsWarning
};

class PendingPanel : public QFrame {
  Q_OBJECT

 public:
  explicit PendingPanel(QWidget* parent);

  // Shows the panel over the selector, naming the cabinet with pending edits.
  void ShowFor(const QString& cabinet);
  // The marker that edits are pending (lbSaveTrigger).
  void MarkPending(bool pending);
  // A refused close: the panel flashes once.
  void Flash();
  QList<QWidget*> TabStops() const;

 signals:
  void applyClicked();
  void discardClicked();

 protected:
  // The mouse reaching the panel leaves the field being edited, so its rule runs first.
  void enterEvent(QEnterEvent* event) override;

 private:
  QLabel* cabinet_ = nullptr;  // lbChgCab
  QPushButton* apply_ = nullptr;
  QPushButton* discard_ = nullptr;
  QLabel* marker_ = nullptr;  // lbSaveTrigger
  bool showing_ = false;      // being shown, not reached by the mouse
};

}  // namespace bw
