/*
 * Runs the product-support request as a three-step modal dialog: instructions, the user's account
 * of the error, then a computer report built from the environment, the system locale and those
 * entries. Two stacked widgets move in step, one holding the current view and one holding that
 * step's only button, and each button click advances both. The final step reads the report back
 * from its view, builds a ticket address, saves the error log and puts its path on the clipboard,
 * then opens the address through the Shell. GOODRUN alone decides whether the dialog ends
 * accepted, whatever closed it.
 */
#include "support_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QVBoxLayout>
#include <exception>

#include "about_window.h"
#include "app_context.h"
#include "application.h"
#include "services/error_log.h"
#include "shell.h"
#include "trapped.h"
#include "window_common.h"

namespace bw {
namespace {

// Minimum size of each step button; a longer caption may still make it wider.
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 23;

const char* const kInstructions =
    "When you click CONTINUE, information about your computer is collected. This information "
    "is used when diagnosing an issue.\n"
    "\n"
    "In addition, the  ATTACH A FILE option will append the APPLICATION ERROR LOG that assists "
    "investigation of the issue you are reporting.\n"
    "\n"
    "Your privacy matters to us. What you send is handled as the License Agreement, the "
    "Privacy Policy and the Terms of Use describe, and is used internally only, to resolve "
    "your issue; it is never passed on.\n"
    "\n"
    "Click CONTINUE when you are ready to proceed.";

// An unset variable gives an empty string rather than failing.
std::string Env(const char* name) {
  return qEnvironmentVariable(name).toStdString();
}

// The first character of a date or time pattern that is not part of a field.
std::string SeparatorOf(const QString& pattern, const char* fallback) {
  // Letters (field codes such as d, M, yyyy), spaces and the quote that opens literal text are
  // skipped. For example, "dd/MM/yyyy" gives "/" and "h:mm AP" gives ":". A pattern made only of
  // fields falls back.
  for (QChar c : pattern)
    if (!c.isLetter() && !c.isSpace() && c != '\'') return QString(c).toStdString();
  return fallback;
}

RegionalSettings SystemRegionalSettings() {
  const QLocale locale = QLocale::system();
  RegionalSettings r;
  // Formats 1 and -1 with a fixed "$" symbol and no decimals, so the code functions see only the
  // placement of symbol, sign and number.
  r.currencyFormat = CurrencyFormatCode(locale.toCurrencyString(1.0, "$", 0).toStdString());
  r.negCurrFormat = NegCurrFormatCode(locale.toCurrencyString(-1.0, "$", 0).toStdString());
  r.thousandsSeparator = locale.groupSeparator().toStdString();
  r.decimalSeparator = locale.decimalPoint().toStdString();
  // The decimal count comes from 1 formatted with the locale's own precision. For example, "$1.00"
  // with "." as decimal point finds it at index 2, and the two digits after it give 2. An amount
  // with no decimal point gives 0.
  const QString amount = locale.toCurrencyString(1.0);
  const qsizetype point = amount.lastIndexOf(locale.decimalPoint());
  int decimals = 0;
  if (point >= 0)
    for (qsizetype i = point + 1; i < amount.size() && amount[i].isDigit(); ++i) ++decimals;
  r.currencyDecimals = decimals;
  r.dateSeparator = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), "/");
  r.timeSeparator = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), ":");
  // The usual convention: a list is separated by ";" where "," is the decimal separator.
  r.listSeparator = std::string(r.decimalSeparator == "," ? ";" : ",");
  r.currencyString = locale.currencySymbol().toStdString();
  r.shortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
  r.longDateFormat = locale.dateFormat(QLocale::LongFormat).toStdString();
  r.timeAMString = locale.amText().toStdString();
  r.timePMString = locale.pmText().toStdString();
  r.shortTimeFormat = locale.timeFormat(QLocale::ShortFormat).toStdString();
  r.longTimeFormat = locale.timeFormat(QLocale::LongFormat).toStdString();
  // monthName takes 1 to 12; the arrays are filled from index 0.
  for (int month = 1; month <= 12; ++month) {
    r.shortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat).toStdString();
    r.longMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat).toStdString();
  }
  for (int i = 0; i < 7; ++i) {
    // QLocale numbers days 1 = Monday to 7 = Sunday, so index 0 takes day 7 and the arrays run
    // Sunday to Saturday.
    const int day = i == 0 ? 7 : i;  // Sunday first
    r.shortDayNames[i] = locale.dayName(day, QLocale::ShortFormat).toStdString();
    r.longDayNames[i] = locale.dayName(day, QLocale::LongFormat).toStdString();
  }
  return r;
}

// On Windows the name is derived from the major and minor version numbers; elsewhere it is Qt's
// descriptive product name.
std::string OperatingSystemName() {
#ifdef Q_OS_WIN
  const QOperatingSystemVersion os = QOperatingSystemVersion::current();
  return WindowsReleaseName(os.majorVersion(), os.minorVersion(), false);
#else
  return QSysInfo::prettyProductName().toStdString();
#endif
}

// The caption doubles as the accessible name, so the name stays in line with what is shown.
QPushButton* StepButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(caption);
  button->setMinimumSize(kButtonWidth, kButtonHeight);
  return button;
}

}  // namespace

// clock_ supplies every time stamp: the report's moment and the ticket id both read it at the
// moment they are needed.
TFmSupport::TFmSupport(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), clock_(SystemReportMoment) {
  setObjectName("TFmSupport");
  setWindowTitle("Request for Product Support");
  resize(523, 296);  // the usual size; the details need a little more and get it

  views_ = new QStackedWidget(this);

  meInstructions_ = new QPlainTextEdit(views_);
  meInstructions_->setObjectName("meInstructions");
  meInstructions_->setAccessibleName("Instructions");
  meInstructions_->setPlainText(QString::fromUtf8(kInstructions));
  MakeDisplayOnly(meInstructions_);

  pnDetail_ = new QWidget(views_);
  pnDetail_->setObjectName("pnDetail");
  auto* lbDetail = new QLabel("Describe what you were doing when an error occurred", pnDetail_);
  lbDetail->setObjectName("lbDetail");
  QFont headingFont = lbDetail->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
  lbDetail->setFont(headingFont);

  auto* gbError = new QGroupBox(pnDetail_);
  gbError->setObjectName("gbError");
  auto* lbError = new QLabel("Error Message", gbError);
  edError_ = new QLineEdit(gbError);
  edError_->setObjectName("edError");
  edError_->setAccessibleName(lbError->text());
  lbError->setBuddy(edError_);
  cbDuplicate_ = new QCheckBox("Error can be duplicated", gbError);
  cbDuplicate_->setObjectName("cbDuplicate");
  cbDuplicate_->setAccessibleName(cbDuplicate_->text());
  auto* errorLayout = new QVBoxLayout(gbError);
  errorLayout->addWidget(lbError);
  errorLayout->addWidget(edError_);
  errorLayout->addWidget(cbDuplicate_);

  auto* gbForm = new QGroupBox(pnDetail_);
  gbForm->setObjectName("gbForm");
  auto* lbForm = new QLabel("Form Name: (see top of Window)", gbForm);
  edForm_ = new QLineEdit(gbForm);
  edForm_->setObjectName("edForm");
  edForm_->setAccessibleName(lbForm->text());
  lbForm->setBuddy(edForm_);
  auto* formLayout = new QVBoxLayout(gbForm);
  formLayout->addWidget(lbForm);
  formLayout->addWidget(edForm_);

  auto* lbNotes = new QLabel("Describe what you were doing when the error occurred:", pnDetail_);
  meError_ = new QPlainTextEdit(pnDetail_);
  meError_->setObjectName("meError");
  meError_->setAccessibleName(lbNotes->text());
  // Tab moves on to the next control instead of typing a tab, so keyboard users can leave the
  // notes box.
  meError_->setTabChangesFocus(true);
  lbNotes->setBuddy(meError_);

  auto* detailLayout = new QVBoxLayout(pnDetail_);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(lbDetail);
  detailLayout->addWidget(gbError);
  detailLayout->addWidget(gbForm);
  detailLayout->addWidget(lbNotes);
  // Stretch 1 gives the notes box all the spare height of the detail view.
  detailLayout->addWidget(meError_, 1);

  mePlatform_ = new QPlainTextEdit(views_);
  mePlatform_->setObjectName("mePlatform");
  mePlatform_->setAccessibleName("Computer report");
  mePlatform_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Each report line stays on one screen line, with horizontal scrolling, rather than breaking
  // across several.
  mePlatform_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont reportFont = mePlatform_->font();
  reportFont.setPointSize(10);
  mePlatform_->setFont(reportFont);
  MakeDisplayOnly(mePlatform_);

  views_->addWidget(meInstructions_);
  views_->addWidget(pnDetail_);
  views_->addWidget(mePlatform_);

  // Runs parallel to views_: each step shows one button below its view.
  buttons_ = new QStackedWidget(this);
  btnContinue_ = StepButton("btnContinue", "Continue", buttons_);
  // Shares its caption with btnContinue_ but is a separate button, so each click handler belongs
  // to exactly one step.
  btnDetail_ = StepButton("btnDetail", "Continue", buttons_);
  btnTicket_ = StepButton("btnTicket", "Generate a Support Ticket", buttons_);
  buttons_->addWidget(btnContinue_);
  buttons_->addWidget(btnDetail_);
  buttons_->addWidget(btnTicket_);

  // The views take the room; the step button sits below them at the left.
  buttons_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 13, 10);
  layout->setSpacing(8);
  layout->addWidget(views_, 1);
  layout->addWidget(buttons_, 0, Qt::AlignLeft);

  connect(btnContinue_, &QPushButton::clicked, this, Trapped(this, &TFmSupport::btnContinueClick));
  connect(btnDetail_, &QPushButton::clicked, this, Trapped(this, &TFmSupport::btnDetailClick));
  connect(btnTicket_, &QPushButton::clicked, this, Trapped(this, &TFmSupport::btnTicketClick));

  // Refreshed again on every showing by FormActivate.
  ERR_APPVERSION = GetAppVersion();
}

void TFmSupport::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base class has handled the show, on every showing, including the one exec()
  // causes.
  FormActivate();
}

// Every showing starts again at the instructions; entries already made stay.
void TFmSupport::FormActivate() {
  ERR_APPVERSION = GetAppVersion();
  views_->setCurrentWidget(meInstructions_);
  buttons_->setCurrentWidget(btnContinue_);
  // Cleared on each showing, so closing without a new ticket rejects even after an earlier
  // successful run.
  GOODRUN = false;
  btnContinue_->setFocus();
}

void TFmSupport::btnContinueClick() {
  views_->setCurrentWidget(pnDetail_);
  buttons_->setCurrentWidget(btnDetail_);
  edError_->setFocus();
}

void TFmSupport::btnDetailClick() {
  views_->setCurrentWidget(mePlatform_);
  // The report is built as the user leaves the detail step, so it captures the entries as they
  // stand at that moment.
  GetData();
  buttons_->setCurrentWidget(btnTicket_);
  btnTicket_->setFocus();
}

SupportReportInput TFmSupport::ReportInput() const {
  SupportReportInput in;
  // Every value is read at call time; nothing is cached from construction.
  in.moment = clock_();
  in.appTitle = AppTitle().toStdString();
  in.appVersion = ERR_APPVERSION.toStdString();
  // These are Windows-style variable names; where a variable is unset, its report field is simply
  // empty.
  in.computerName = Env("COMPUTERNAME");
  in.userName = Env("USERNAME");
  in.osName = OperatingSystemName();
  in.numberOfProcessors = Env("NUMBER_OF_PROCESSORS");
  in.processorArchitecture = Env("PROCESSOR_ARCHITECTURE");
  in.processorIdentifier = Env("PROCESSOR_IDENTIFIER");
  in.processorLevel = Env("PROCESSOR_LEVEL");
  in.processorRevision = Env("PROCESSOR_REVISION");
  in.regional = SystemRegionalSettings();
  in.errorMessage = edError_->text().toStdString();
  in.canDuplicate = cbDuplicate_->isChecked();
  in.formName = edForm_->text().toStdString();
  const QString notes = meError_->toPlainText();
  // An empty notes box gives no lines, not one empty line, because splitting an empty string
  // yields one empty element.
  if (!notes.isEmpty())
    for (const QString& line : notes.split('\n')) in.notes.push_back(line.toStdString());
  return in;
}

void TFmSupport::GetData() {
  QStringList lines;
  for (const std::string& line : SupportReportLines(ReportInput()))
    lines << QString::fromStdString(line);
  mePlatform_->setPlainText(lines.join('\n'));
}

void TFmSupport::btnTicketClick() {
  std::vector<std::string> report;
  // The ticket carries the text of the report view, not a fresh report, so it matches what the
  // user saw. The second clock_ call may give the ticket id a later moment than the report's.
  for (const QString& line : mePlatform_->toPlainText().split('\n'))
    report.push_back(line.toStdString());
  const std::string address =
      TicketAddress(MakerWebsite().toStdString(), TicketId(clock_().local), report);

  // The log goes with the ticket: the user attaches the saved file on the portal.
  QString logPath;
  // Without a log in the context, the ticket still opens, with nothing placed on the clipboard.
  if (ErrorLog* log = ctx_.log) {
    if (!log->IsOpen()) log->OpenErrLog();
    // An empty log is reported through LogError, but the ticket still goes ahead.
    if (log->Lines().empty())
      LogError(ctx_.dialogs, this, log, "lms_support", "btnTicketClick", kLogFileEmpty, false);
    logPath = QString::fromStdString(log->FileName());
    // An empty file name skips both the save and the clipboard.
    if (!logPath.isEmpty()) {
      try {
        log->Save();
      } catch (const std::exception& error) {
        // Without the saved log the ticket would point at a file that is not there.
        LogError(ctx_.dialogs, this, log, "u_main", "CatchError",
                 QStringLiteral("CE-Trap: ") + QString::fromStdString(error.what()), true);
        return;
      }
      // Native separators let the user paste the path straight into the system's file chooser.
      ctx_.shell.SetClipboardText(QDir::toNativeSeparators(logPath));
    }
  }

  const QString url = QString::fromStdString(address);
  // On failure the dialog stays on the ticket step with GOODRUN still false.
  if (!ctx_.shell.OpenAddress(url)) return;  // the user may try again
  ticketUrl_ = url;
  GOODRUN = true;
  // Ends through done(), which reads GOODRUN.
  accept();
}

// Whatever result is asked for, whether by accept, reject, Escape or closing the window, only
// GOODRUN decides. Only an opened ticket address gives Accepted.
void TFmSupport::done(int) {
  QDialog::done(GOODRUN ? Accepted : Rejected);
}

// The dialog lives on the stack for the call alone. The result is true only when a ticket address
// was opened.
bool RunSupportRequest(AppContext& ctx, QWidget* parent) {
  TFmSupport support(ctx, parent);
  return support.exec() == QDialog::Accepted;
}

}  // namespace bw
