// Opening the sheet plan from the cabinet window: the plan is made from the stored cabinets,
// so pending edits are applied, discarded or kept (and the plan not opened) first.
#include <QMenu>

#include "cabinet_edit_test_support.h"

namespace bw::test {
namespace {

// Records the stored width of the cabinet each time the sheet plan would open.
class RecordingInput : public Tfm_Input {
 public:
  using Tfm_Input::Tfm_Input;
  std::vector<float> storedWidths;

 protected:
  void OpenSheetPlanWindow() override {
    RecordFile file(kPrjRecordSize);
    file.Open(PathOf());
    storedWidths.push_back(DecodePrj(file.Read()).OVWIDE);
    file.Close();
  }
  std::string PathOf() const { return path; }

 public:
  std::string path;
};

class CabinetSheetPlanTest : public CabinetEditTest {
 protected:
  RecordingInput* OpenRecording() {
    WriteProject({Cabinet("Sink Base", 24)});
    auto recording = std::make_unique<RecordingInput>(ctx);
    recording->path = ProjectPath();
    RecordingInput* raw = recording.get();
    window = std::move(recording);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return raw;
  }
};

TEST_F(CabinetSheetPlanTest, PendingEditsAreSettledBeforeThePlanOpens) {
  const struct {
    int answer;  // Apply, Discard, Cancel
    std::vector<float> planned;
    float stored;
    bool stillPending;
  } cases[] = {
      {0, {30}, 30, false},
      {1, {24}, 24, false},
      {2, {}, 24, true},
  };
  for (const auto& c : cases) {
    RecordingInput* input = OpenRecording();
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
    EXPECT_EQ(input->storedWidths, c.planned) << c.answer;
    EXPECT_EQ(ReadProject().front().OVWIDE, c.stored) << c.answer;
    EXPECT_EQ(window->ChangesPending(), c.stillPending) << c.answer;
    dialogs.strict = false;
    window->hide();
    window.reset();
    dialogs.strict = true;
  }
}

TEST_F(CabinetSheetPlanTest, WithoutPendingEditsThePlanOpensAtOnceFromButtonOrMenu) {
  RecordingInput* input = OpenRecording();
  ClickButton(Find<QPushButton>("btnSheetPlan"));
  Find<QAction>("SheetPlan1")->trigger();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(input->storedWidths, (std::vector<float>{24, 24}));
  EXPECT_EQ(Find<QPushButton>("btnSheetPlan")->accessibleName(), "Sheet Plan...");
}

}  // namespace
}  // namespace bw::test
