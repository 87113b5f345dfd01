/*
 * Tests the About and Disclaimer windows: their titles and text, read-only memos, size limits, and
 * the web-site actions. Each test points the home directory at a fresh temporary folder. Dialogs,
 * the shell and window opening are replaced by scripted or recording doubles, so tests can check
 * what would have been shown or opened.
 */
#include "about_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app_context.h"
#include "project/app_state.h"
#include "disclaimer_window.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "temp_home.h"
#include "services/version.h"

namespace bw {
namespace {

class AboutWindowTest : public ::testing::Test {
 protected:
  // A failed temporary directory stops the test before the home directory is pointed anywhere.
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    environment.PointHomeAt(home.path());
  }

  QTemporaryDir home;
  test::ScopedEnvironment environment;
  AppState state;
  test::ScriptedDialogs dialogs;
  test::RecordingShell shell;
  test::ScriptedWindowOpener windows;
  // Declared after the objects it refers to, so those members are constructed before the context
  // that holds them.
  AppContext ctx{state, dialogs, shell, windows};
};

// Finds the memo by its object name, "Memo1", which both windows use.
QString MemoText(QWidget* window) {
  return window->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
}

TEST_F(AboutWindowTest, ShowsCaptionCopyrightAndVersion) {
  Tfm_About about(ctx);
  EXPECT_EQ(about.windowTitle(), "Boxwright - About");
  EXPECT_EQ(about.findChild<QLabel*>("Panel1")->text(), QString::fromUtf8(COM_COPYRIGHT));
  EXPECT_EQ(about.findChild<QLabel*>("Panel2")->text(), GetAppVersion());
}

// The marker is still present before the first showing; after show, hide and show again, it is
// replaced and the description appears exactly once.
TEST_F(AboutWindowTest, DescriptionReplacesTheMarkerOnceAcrossShowings) {
  const QString expected = "Boxwright:\n" + QString::fromUtf8(COM_APP_DESC);
  Tfm_About about(ctx, nullptr, "Cuts boards.");
  EXPECT_TRUE(MemoText(&about).contains(kAppDescMarker));
  about.show();
  about.hide();
  about.show();
  QString text = MemoText(&about);
  EXPECT_FALSE(text.contains(kAppDescMarker));
  EXPECT_EQ(text.count("Boxwright:\nCuts boards.\n"), 1) << text.toStdString();
  EXPECT_TRUE(text.contains("\nAbout Me:\n"));

  // A second about box in the same run shows the same text.
  Tfm_About first(ctx);
  first.show();
  Tfm_About second(ctx);
  second.show();
  EXPECT_EQ(MemoText(&first), MemoText(&second));
  EXPECT_EQ(MemoText(&second).count(expected), 1);
}

TEST_F(AboutWindowTest, TextCannotBeEditedOrFocused) {
  Tfm_About about(ctx);
  about.show();
  auto* memo = about.findChild<QPlainTextEdit*>("Memo1");
  const QString before = memo->toPlainText();
  // Neither clicking nor typing may change the text, give the memo focus or select anything.
  QTest::mouseClick(memo->viewport(), Qt::LeftButton);
  QTest::keyClicks(memo, "typed");
  EXPECT_EQ(memo->toPlainText(), before);
  EXPECT_FALSE(memo->hasFocus());
  EXPECT_TRUE(memo->textCursor().selectedText().isEmpty());
}

TEST_F(AboutWindowTest, DoesNotShrinkBelowItsMinimum) {
  Tfm_About about(ctx);
  about.show();
  // Resizing below the minimum is clamped to it, while a larger size is taken exactly.
  about.resize(300, 200);
  EXPECT_GE(about.width(), Tfm_About::kMinWidth);
  EXPECT_GE(about.height(), Tfm_About::kMinHeight);
  about.resize(800, 600);
  EXPECT_EQ(about.size(), QSize(800, 600));
}

TEST_F(AboutWindowTest, LogoAndLinkOpenTheMakersWebSite) {
  Tfm_About about(ctx);
  about.show();
  QTest::mouseClick(about.findChild<QLabel*>("Logo"), Qt::LeftButton);
  // The second click sees the shell report failure; it must still be recorded and show no dialog.
  shell.openAddressResult = false;  // a failure is ignored: no box
  QTest::mouseClick(about.findChild<QLabel*>("lbLink"), Qt::LeftButton);
  ASSERT_EQ(shell.actions.size(), 2u);
  for (const auto& action : shell.actions) {
    EXPECT_EQ(action.verb, "address");
    EXPECT_EQ(action.first, MakerWebsite());
  }
  EXPECT_TRUE(dialogs.shown.empty());
  // The trailing slash lets page names such as "Boxwright-eula" be appended directly.
  EXPECT_TRUE(MakerWebsite().endsWith('/'));
}

TEST_F(AboutWindowTest, ShowEulaOpensTheLicencePageAndReportsTheOutcome) {
  EXPECT_TRUE(ShowEula(shell));
  shell.openAddressResult = false;
  EXPECT_FALSE(ShowEula(shell));
  ASSERT_EQ(shell.count("address"), 2);
  EXPECT_EQ(shell.actions[0].first, MakerWebsite() + "Boxwright-eula");
}

TEST_F(AboutWindowTest, VersionTextIsTheEmbeddedVersionFormatted) {
  EXPECT_EQ(GetAppVersion().toStdString(), FormatAppVersion(std::string_view(BOXWRIGHT_VERSION)));
  // The version has four dot-separated numbers, the last two of exactly four digits each.
  EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d{4}\.\d{4}$)").match(GetAppVersion()).hasMatch());
}

TEST_F(AboutWindowTest, DisclaimerCannotBeResized) {
  Tfm_Disclaimer disclaimer(ctx);
  disclaimer.show();
  const QSize created = disclaimer.size();
  EXPECT_EQ(created, QSize(Tfm_Disclaimer::kWidth, Tfm_Disclaimer::kHeight));
  // Sizes both larger and smaller than the window are refused, and it keeps the size it was
  // created with.
  disclaimer.resize(900, 900);
  EXPECT_EQ(disclaimer.size(), created);
  disclaimer.resize(100, 100);
  EXPECT_EQ(disclaimer.size(), created);
  EXPECT_EQ(disclaimer.windowTitle(), "Disclaimer");
}

TEST_F(AboutWindowTest, DisclaimerTextIsReadOnly) {
  Tfm_Disclaimer disclaimer(ctx);
  disclaimer.show();
  auto* memo = disclaimer.findChild<QPlainTextEdit*>("Memo1");
  const QString before = memo->toPlainText();
  EXPECT_TRUE(before.contains("License"));
  QTest::mouseClick(memo->viewport(), Qt::LeftButton);
  QTest::keyClicks(memo, "x");
  EXPECT_EQ(memo->toPlainText(), before);
  EXPECT_FALSE(memo->hasFocus());
}

}  // namespace
}  // namespace bw
