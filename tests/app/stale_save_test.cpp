// Another program changes the project file while the cabinet window shows it (a second copy
// on a shared folder, a sync tool). Every change the window would write from what it showed is
// refused with one message that offers a reload; the other program's bytes stay as they are.
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include "cabinet_edit_test_support.h"

namespace bw::test {
namespace {

using StaleSaveTest = CabinetEditTest;

const QString kTitle = "File Changed by Another Program";

TEST_F(StaleSaveTest, ChangeFromWhatWasShown_RefusedWithAReloadOffer) {
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"apply",
       [this] {
         Enter(Find("edOdWide"), "31");
         ClickButton(Find<QPushButton>("btnSaveChanges"));
       }},
      {"new cabinet",
       [this] {
         AnswerName("Island");
         ClickButton(Find<QPushButton>("btnCabNew"));
       }},
      {"rename",
       [this] {
         AnswerName("Bar sink");
         ClickButton(Find<QPushButton>("btnCabRename"));
       }},
      {"delete",
       [this] {
         dialogs.questionAnswers.push_front(Answer::Yes);  // "Yes, Delete it", asked first
         ClickButton(Find<QPushButton>("btnCabDelete"));
       }},
  };
  constexpr Answer kReload = Answer::Yes, kNotNow = Answer::No;
  for (const Change& change : changes) {
    for (const Answer answer : {kReload, kNotNow}) {
      SCOPED_TRACE(std::string(change.name) + (answer == kReload ? ", reload" : ", not now"));
      QFile::remove(QString::fromStdString(ProjectPath()));
      WriteProject({Cabinet("Pantry", 18), Cabinet("Sink", 30)});
      Open();
      ChooseCabinet("Sink");
      // Another copy renames Pantry and puts its file in place.
      WriteProject({Cabinet("Larder", 18), Cabinet("Sink", 30)});
      const QByteArray theirs = ProjectBytes();
      dialogs.shown.clear();
      dialogs.questionAnswers.push_back(answer);

      change.make();

      EXPECT_EQ(ProjectBytes(), theirs);
      const ShownBox* box = LastQuestion();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->title, kTitle);
      EXPECT_EQ(box->text,
                QDir::toNativeSeparators(QString::fromStdString(ProjectPath())) +
                    "\nwas changed by another program since it was shown here, so this change "
                    "was not saved.\n\nReload it? What you changed here is then dropped; make "
                    "the change again on what is shown.");
      EXPECT_EQ(box->buttons, (QStringList{"Reload", "Not Now"}));
      EXPECT_EQ(dialogs.warningTitles(), QStringList{});  // no second message, no error trap
      EXPECT_TRUE(dialogs.questionAnswers.empty());
      // Reload shows the file as it is now, on the cabinet shown before; otherwise the window
      // still shows what it showed.
      EXPECT_EQ(SelectorNames(), answer == kReload ? (QStringList{"Larder", "Sink"})
                                                   : (QStringList{"Pantry", "Sink"}));
      EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Sink");
      EXPECT_EQ(Text("edOdWide"), answer == kReload || change.name != std::string("apply")
                                      ? "30" : "31");
      if (answer == kReload) {
        EXPECT_FALSE(window->ChangesPending());
        // The change made again now goes through.
        dialogs.shown.clear();
        change.make();
        EXPECT_NE(ProjectBytes(), theirs);
        EXPECT_EQ(LastQuestion() == nullptr || LastQuestion()->title != kTitle, true);
      }
      window->hide();
      window.reset();
    }
  }
}

}  // namespace
}  // namespace bw::test
