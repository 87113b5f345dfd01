// The support request: three forward-only steps that explain what is collected, take the
// user's description of the error, show a report on the computer, and then open a support
// ticket in the browser with the error log saved and its path on the clipboard.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "services/support_report.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace bw {

struct AppContext;

class TFmSupport : public QDialog {
  Q_OBJECT
 public:
  explicit TFmSupport(AppContext& ctx, QWidget* parent = nullptr);

  // Where the report's time and the ticket id come from (tests pin it).
  void SetClock(ReportClock clock) { clock_ = std::move(clock); }
  // The address opened by the last successful ticket, empty before.
  const QString& TicketUrl() const { return ticketUrl_; }

  // The window's result is Accepted exactly when the browser was opened.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormActivate();
  void btnContinueClick();
  void btnDetailClick();
  void btnTicketClick();
  void GetData();
  SupportReportInput ReportInput() const;

  AppContext& ctx_;
  ReportClock clock_;
  QString ERR_APPVERSION;
  bool GOODRUN = false;
  QString ticketUrl_;

  QStackedWidget* views_;
  QStackedWidget* buttons_;
  QPlainTextEdit* meInstructions_;
  QWidget* pnDetail_;
  QPlainTextEdit* mePlatform_;
  QPushButton* btnContinue_;
  QPushButton* btnDetail_;
  QPushButton* btnTicket_;
  QLineEdit* edError_;
  QCheckBox* cbDuplicate_;
  QLineEdit* edForm_;
  QPlainTextEdit* meError_;
};

// Shows the support window modally. True when a ticket was sent (the browser opened); the
// caller then clears the in-memory error log.
bool RunSupportRequest(AppContext& ctx, QWidget* parent = nullptr);

}  // namespace bw
