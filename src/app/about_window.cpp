#include "about_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <optional>

#include "app_context.h"
#include "project/app_state.h"
#include "shell.h"
#include "services/version.h"
#include "widget_helpers.h"
#include "window_common.h"

#ifndef BOXWRIGHT_WEBSITE
// The address used when the build defines no website of its own.
#define BOXWRIGHT_WEBSITE "https://boxwright.example/"
#endif

namespace bw {
namespace {

constexpr int kPanel0Width = 50;

// The maker's own words around the product description.
const char* const kAboutText[] = {
    "Larchmoor Workshop Software",
    "12 Mill Road",
    "Larchmoor, VT 05000, USA",
    "",
    kAppDescMarker,
    "",
    "About Me:",
    "I write software that does one specific job and does it well. Every program comes with a "
    "user manual, and its windows carry built-in hints that you can switch on and off as you "
    "learn your way around.",
    "",
    "Support:",
    "Support is provided for all Larchmoor software through the support portal; choose "
    "Help -> Support in the program to reach it.",
    "",
    "Happy building,",
    "The Larchmoor team",
};

}  // namespace

QString AppTitle() {
  return QStringLiteral("Boxwright");
}

// With BOXWRIGHT_VERSION defined at build time its text is formatted; otherwise FormatAppVersion
// receives nullopt and decides what to show.
QString GetAppVersion() {
#ifdef BOXWRIGHT_VERSION
  return QString::fromStdString(FormatAppVersion(std::string_view(BOXWRIGHT_VERSION)));
#else
  return QString::fromStdString(FormatAppVersion(std::nullopt));
#endif
}

QString MakerWebsite() {
  return QStringLiteral(BOXWRIGHT_WEBSITE);
}

// The licence page is the website address with the title and "-eula" appended, so with the default
// site it ends in "Boxwright-eula"; the result is whatever the shell reports for opening it.
bool ShowEula(Shell& shell) {
  return shell.OpenAddress(MakerWebsite() + AppTitle() + "-eula");
}

// A null replacementData or thisCopyright falls back to COM_APP_DESC or COM_COPYRIGHT; an empty
// but non-null string is kept as given and shows as blank.
Tfm_About::Tfm_About(AppContext& ctx, QWidget* parent, QString replacementData,
                     QString thisCopyright)
    : QDialog(parent),
      ctx_(ctx),
      replacementData_(replacementData.isNull() ? QString::fromUtf8(COM_APP_DESC)
                                                : std::move(replacementData)) {
  if (thisCopyright.isNull()) thisCopyright = QString::fromUtf8(COM_COPYRIGHT);
  setObjectName("Tfm_About");
  setWindowTitle(AppTitle() + " - About");

  Logo_ = new QLabel("Larchmoor", this);
  Logo_->setObjectName("Logo");
  Logo_->setFixedSize(200, 55);
  Logo_->setAlignment(Qt::AlignCenter);
  Logo_->setStyleSheet(
      "background-color: #2f5d3a; color: white; font-weight: bold; font-size: 20pt;");
  Logo_->setToolTip(MakerWebsite());
  Logo_->setAccessibleName("Larchmoor logo");
  Logo_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so the dialog filters the label's events and acts on them in
  // eventFilter.
  Logo_->installEventFilter(this);

  lbLink_ = new QLabel("Go to Larchmoor WebSite", this);
  lbLink_->setObjectName("lbLink");
  lbLink_->setStyleSheet(
      "color: blue; font-weight: bold; font-style: italic; text-decoration: underline;");
  lbLink_->setToolTip(MakerWebsite());
  lbLink_->setAccessibleName(lbLink_->text());
  lbLink_->setCursor(Qt::PointingHandCursor);
  lbLink_->installEventFilter(this);

  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName("Memo1");
  Memo1_->setAccessibleName("About");
  Memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QStringList lines;
  for (const char* line : kAboutText) lines << QString::fromUtf8(line);
  Memo1_->setPlainText(lines.join('\n'));
  MakeDisplayOnly(Memo1_);
  // A click into the text selects nothing and places no caret.
  Memo1_->setTextInteractionFlags(Qt::NoTextInteraction);

  StatusBar1_ = new QFrame(this);
  StatusBar1_->setObjectName("StatusBar1");
  StatusBar1_->setMinimumHeight(StatusBar::kHeight);
  panel0_ = new QLabel(StatusBar1_);
  panel0_->setObjectName("Panel0");
  panel0_->setFixedWidth(kPanel0Width);
  panel1_ = new ValueLabel("Panel1", "Copyright", StatusBar1_);
  panel1_->SetValue(thisCopyright);
  panel1_->setAlignment(Qt::AlignCenter);
  panel2_ = new ValueLabel("Panel2", "Version", StatusBar1_);
  panel2_->SetValue(GetAppVersion());
  // Gives each of the three cells its own frame, so they read as separate status bar panels.
  for (QLabel* panel : {panel0_, static_cast<QLabel*>(panel1_), static_cast<QLabel*>(panel2_)})
    panel->setFrameShape(QFrame::StyledPanel);
  auto* cells = new QHBoxLayout(StatusBar1_);
  cells->setContentsMargins(0, 0, 0, 0);
  cells->setSpacing(0);
  cells->addWidget(panel0_);
  cells->addWidget(panel1_, 1);
  cells->addWidget(panel2_);

  auto* top = new QHBoxLayout;
  top->addWidget(Logo_);
  top->addStretch();
  top->addWidget(lbLink_, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(top);
  layout->addWidget(Memo1_, 1);
  layout->addWidget(StatusBar1_);
  // The usual size, or what a large font needs; it may grow.
  setMinimumSize(QSize(kMinWidth, kMinHeight).expandedTo(layout->minimumSize()));
  resize(minimumSize());
}

// The base handler runs first, then the marker swap, on every show.
void Tfm_About::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

// Only a left-button release on the logo or the link opens the site, and that event is consumed;
// presses and other buttons go to QDialog as usual.
bool Tfm_About::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Logo_ || watched == lbLink_) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    WebLink();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Puts the title on a line of its own above the description, where the marker stands. Once
// done no marker is left, so later activations change nothing.
void Tfm_About::FormActivate() {
  // A line holding the marker anywhere is replaced whole, with any other text on it. The new entry
  // carries its own line break, so after the join the title and the description sit on separate
  // lines.
  QStringList lines = Memo1_->toPlainText().split('\n');
  bool replaced = false;
  for (QString& line : lines) {
    if (line.contains(kAppDescMarker)) {
      line = AppTitle() + ":\n" + replacementData_;
      replaced = true;
    }
  }
  // The text is set again only when a marker was found, so later shows leave the text as it is.
  if (replaced) Memo1_->setPlainText(lines.join('\n'));
}

// The web links ignore a failure to open the browser.
void Tfm_About::WebLink() {
  // The shell's result is discarded.
  ctx_.shell.OpenAddress(MakerWebsite());
}

}  // namespace bw
