// Opening the sheet plan from the cabinet window: the plan is made from the stored cabinets,
// so pending edits are applied, discarded or kept (and the plan not opened) first.
#include <QMenu>

#include "cabinet_edit_test_support.h"

namespace bw::test {
namespace {

// Records the stored width of the cabinet each time the sheet plan opens.
class CabinetSheetPlanTest : public CabinetEditTest {
 protected:
  void OpenRecording() {
    WriteProject({Cabinet("Sink Base", 24)});
    storedWidths.clear();
    window = std::make_unique<Tfm_Input>(ctx);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The scripted sheet plan reads the stored width while it is open.
  void RecordWidthWhenThePlanOpens() {
    windows.whileOpen = [this] { storedWidths.push_back(ReadProject().front().OVWIDE); };
  }

  std::vector<float> storedWidths;
};

TEST_F(CabinetSheetPlanTest, PendingEditsAreSettledBeforeThePlanOpens) {
  const struct {
    Answer answer;
    std::vector<float> planned;
    float stored;
    bool stillPending;
  } cases[] = {
      {Answer::Yes, {30}, 30, false},  // Apply
      {Answer::No, {24}, 24, false},   // Discard
      {Answer::Cancel, {}, 24, true},
  };
  for (const auto& c : cases) {
    OpenRecording();
    RecordWidthWhenThePlanOpens();
    dialogs.shown.clear();
    Enter(Find<QLineEdit>("edOdWide"), "30");
    ASSERT_TRUE(window->ChangesPending());
    dialogs.questionAnswers = {c.answer};
    ClickButton(Find<QPushButton>("btnSheetPlan"));
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.answer;
    EXPECT_EQ(dialogs.shown[0].title, "Pending Changes");
    EXPECT_TRUE(dialogs.shown[0].text.contains("before planning the sheets?"));
    EXPECT_EQ(dialogs.shown[0].buttons, (QStringList{"Apply", "Discard", "Cancel"}));
    EXPECT_TRUE(dialogs.shown[0].text.contains("Sink Base")) << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(storedWidths, c.planned) << c.answer;
    EXPECT_EQ(windows.count("sheet plan"), static_cast<int>(c.planned.size())) << c.answer;
    windows.opened.clear();
    EXPECT_EQ(ReadProject().front().OVWIDE, c.stored) << c.answer;
    EXPECT_EQ(window->ChangesPending(), c.stillPending) << c.answer;
    dialogs.strict = false;
    window->hide();
    window.reset();
    dialogs.strict = true;
  }
}

TEST_F(CabinetSheetPlanTest, WithoutPendingEditsThePlanOpensAtOnceFromButtonOrMenu) {
  OpenRecording();
  RecordWidthWhenThePlanOpens();
  ClickButton(Find<QPushButton>("btnSheetPlan"));
  RecordWidthWhenThePlanOpens();
  Find<QAction>("SheetPlan1")->trigger();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(storedWidths, (std::vector<float>{24, 24}));
  ASSERT_EQ(windows.count("sheet plan"), 2);
  EXPECT_EQ(windows.opened[0].parent, window.get());
  Find<QAction>("Materials1")->trigger();
  EXPECT_EQ(windows.count("materials"), 1);
  EXPECT_EQ(Find<QPushButton>("btnSheetPlan")->accessibleName(), "Sheet Plan...");
}

}  // namespace
}  // namespace bw::test
