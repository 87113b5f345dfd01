// The about box, and the small pieces that present the product: its version text, the maker's
// web site and the licence page.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;

namespace bw {

struct AppContext;
class Shell;
class ValueLabel;

// The application title every caption starts with.
QString AppTitle();
// The running program's version text (1.2.0003.0045), "Version unknown" when the build
// embedded none.
QString GetAppVersion();
// The maker's web site address, ending in "/" (a build setting).
QString MakerWebsite();
// Opens the licence page (web site + title + "-eula") in the browser; true when it opened.
// The caller reports a failure (message 9506).
bool ShowEula(Shell& shell);

// The marker line of the about text that the product description replaces.
inline constexpr const char* kAppDescMarker = "** APP_DESC **";

class Tfm_About : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 600;
  static constexpr int kMinHeight = 450;

  // `replacementData` is the product description put where the marker line stands,
  // `thisCopyright` the copyright line of the status bar; by default the product's own
  // (COM_APP_DESC, COM_COPYRIGHT).
  Tfm_About(AppContext& ctx, QWidget* parent = nullptr, QString replacementData = {},
            QString thisCopyright = {});

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormActivate();
  void WebLink();

  AppContext& ctx_;
  QString replacementData_;
  QLabel* Logo_;
  QLabel* lbLink_;
  QPlainTextEdit* Memo1_;
  QFrame* StatusBar1_;
  QLabel* panel0_;
  ValueLabel* panel1_;
  ValueLabel* panel2_;
};

}  // namespace bw
