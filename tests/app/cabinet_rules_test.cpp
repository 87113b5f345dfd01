// The rule of every field of the cabinet input window, driven through real focus changes:
// typed keys, Tab, clicks on other fields, tabs, options and the pending panel.
#include <QFrame>
#include <QGroupBox>
#include <optional>

#include "cabinet_edit_test_support.h"

namespace bw::test {
namespace {

using RulesTest = CabinetEditTest;

// Each case opens the window on a record whose width is 24, types into the width field and leaves
// it. The field shows the normalised form, and pending changes compare that value with the record.
// For example, "34.5" becomes "34 1/2" and differs from 24, so an edit is pending. "48/2" and
// "024" both come out as "24", equal to the record, so nothing is pending.
TEST_F(RulesTest, Measurement_NormalisedAndComparedWithTheRecord) {
  const struct {
    const char* typed;
    const char* shown;
    bool changed;
  } cases[] = {
      {"34.5", "34 1/2", true}, {"30 1/2", "30 1/2", true}, {".75", " 3/4", true},
      {"48/2", "24", false},    {"024", "24", false},       {"24", "24", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Every pass ends with window.reset() before the next OpenWith, so no case starts with an
    // earlier case's edit.
    OpenWith(Cabinet("One", 24));
    Enter(Find<QLineEdit>("edOdWide"), c.typed);
    EXPECT_EQ(Text("edOdWide"), c.shown);
    EXPECT_EQ(window->ChangesPending(), c.changed);
    // Accepted input must raise no dialog and must leave COM_TAPEERROR clear. The rejection cases
    // below expect it set.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(state.COM_TAPEERROR);
    window.reset();
  }
}

// A rejected measurement raises one message box, not a warning. The field gets its default and
// keeps the focus, and COM_TAPEERROR is set. EditRefused stays false, so this path differs from
// the refused edits behind the numbered errors.
TEST_F(RulesTest, RejectedMeasurement_ReportedAndReplacedByTheFieldsDefault) {
  // Wall and base sizes apart, so the default shows which one was taken.
  state.DEFDATA.WALLW = 15;
  // With the defaults set apart, the expected text shows which set was used. On the base unit the
  // record starts with, "34.1" in width gives 36 (BASEW) and "1/128" in height gives "34 1/2"
  // (BASEH 34.5). After clicking unit type 0, "0" in width gives 15 (WALLW).
  state.DEFDATA.WALLH = 30;
  state.DEFDATA.WALLD = 11;
  state.DEFDATA.BASEW = 36;
  state.DEFDATA.BASEH = 34.5f;
  state.DEFDATA.BASED = 23;
  const struct {
    const char* field;
    int unit;  // unit type clicked first, -1 none
    const char* typed;
    const char* fallback;
  } cases[] = {
      {"edOdWide", -1, "34.1", "36"},      {"edOdWide", 0, "0", "15"},
      {"edOdHigh", -1, "1/128", "34 1/2"}, {"edOdHigh", 0, "3/0", "30"},
      {"edOdDeep", 1, "..", "23"},         {"edOdDeep", 0, "0.0078125", "11"},
      {"edToeHigh", -1, "0", "4"},         {"edRcLeft", -1, "34.1", "0"},
      {"edRcBack", -1, "0", " 1/4"},       {"edCpanBack", -1, "0", " 3/4"},
      {"edFlstile", -1, "0", "2"},         {"edFbrail", -1, "34.1", "2"},
      {"edFthick", -1, "0", " 3/4"},       {"edDoorGap", -1, "0", "1/8"},
      {"edTframeW", -1, "1/128", "1 1/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    OpenWith(Cabinet("One", 30));
    // The option is clicked only when it is not already checked. A later test shows that clicking
    // the selected unit type changes nothing.
    if (c.unit >= 0 && Find<QButtonGroup>("rgUnitTypeGroup")->checkedId() != c.unit)
      ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), c.unit);
    // The list is cleared after the optional click, so the comparison below counts only what
    // entering the text produced.
    dialogs.shown.clear();
    QLineEdit* field = Find(c.field);
    Enter(field, c.typed);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{InvalidMeasurement(c.typed)});
    EXPECT_TRUE(dialogs.warningTitles().isEmpty());
    EXPECT_EQ(field->text(), c.fallback);
    EXPECT_EQ(Focused(), field);
    EXPECT_TRUE(state.COM_TAPEERROR);
    EXPECT_FALSE(window->EditRefused());
    window.reset();
  }
}

// An empty back recess stays empty on screen, still counts as an edit and is stored as 0. An empty
// top frame width is refilled with "1 1/2" and stored as 1.5.
TEST_F(RulesTest, EmptyMeasurement_IsZeroExceptTheTopFrameWidth) {
  OpenWith(Cabinet("One"));
  Enter(Find<QLineEdit>("edRcBack"), "");
  EXPECT_EQ(Text("edRcBack"), "");
  EXPECT_TRUE(window->ChangesPending());
  Enter(Find<QLineEdit>("edTframeW"), "");
  EXPECT_EQ(Text("edTframeW"), "1 1/2");
  EXPECT_TRUE(dialogs.shown.empty());

  ClickButton(Find<QPushButton>("btnSaveChanges"));
  // No question may appear on save for these values. Questions() counts only the question boxes.
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(Stored().RCBACK, 0.0f);
  EXPECT_EQ(Stored().TFRAMEW, 1.5f);
}

// With a door overlay of 3/4, a thickness of 5/8 in any of the three panel fields gives Error 9210
// when the page is left. The tab stays on 1 and the focus returns to the field. The normalised "
// 5/8" is kept but not counted as pending.
TEST_F(RulesTest, PanelThickness_BelowOverlay_9210KeepsThePageUntilCorrected) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.DOOVL = 0.75f;
  for (const char* name : {"edCpanSide", "edCpanTop", "edCpanBot"}) {
    SCOPED_TRACE(name);
    OpenWith(cabinet);
    QLineEdit* field = Find(name);
    // Type only fills the field. The tab click that follows is what leaves it and triggers the
    // check.
    Type(field, "5/8");
    ClickTab(0);
    EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9210"});
    EXPECT_TRUE(window->EditRefused());
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 1);
    EXPECT_EQ(Focused(), field);
    EXPECT_EQ(field->text(), " 5/8");
    EXPECT_FALSE(window->ChangesPending());

    // A second try to leave runs the check again and warns again; the refusal is not remembered.
    ClickTab(3);  // leaving again checks again
    EXPECT_EQ(dialogs.warningTitles(), (QStringList{"Error 9210", "Error 9210"}));
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 1);

    // 7/8 is not below the 3/4 overlay, so the tab change goes through, no warning is added and
    // the edit becomes pending.
    Type(field, "7/8");
    ClickTab(3);
    EXPECT_EQ(dialogs.warningTitles().size(), 2);
    EXPECT_FALSE(window->EditRefused());
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 3);
    EXPECT_TRUE(window->ChangesPending());
    dialogs.shown.clear();
    window.reset();
  }
}

// Clicking from a failing field into a field that would fail too must give a single 9210. The
// focus must go back to the first field, and the second field's own exit must not fire a second
// warning that pulls the focus away again.
TEST_F(RulesTest, TwoFailingFields_FocusGoesBackOnceWithoutBouncing) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.DOOVL = 0.75f;
  cabinet.PTTOP = 0.5f;  // already below the overlay: its own exit would fail too
  OpenWith(cabinet);
  Type(Find<QLineEdit>("edCpanSide"), "5/8");
  QTest::mouseClick(Find<QLineEdit>("edCpanTop"), Qt::LeftButton);
  // Lets any queued focus handling run before the checks.
  QApplication::processEvents();
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9210"});
  EXPECT_EQ(Focused(), Find<QLineEdit>("edCpanSide"));

  // The same with a rejected measurement, moving on into the failing field.
  window.reset();
  dialogs.shown.clear();
  OpenWith(cabinet);
  Type(Find<QLineEdit>("edCpanBack"), "0");
  // Here the focus moves by a Tab reason rather than a click. The rejected "0" must still give
  // just its one message, with no 9210 from the top panel it moved into.
  Find<QLineEdit>("edCpanTop")->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{InvalidMeasurement("0")});
  EXPECT_TRUE(dialogs.warningTitles().isEmpty());
  EXPECT_EQ(Focused(), Find<QLineEdit>("edCpanBack"));
}

// Each way of leaving the width field must run the same rule: the normalised "30 1/2" is shown and
// the edit is pending. The last two ways need the pending panel, so a joinery change is made
// first.
TEST_F(RulesTest, Exit_RunsOnEveryWayOfLeavingTheField) {
  enum Way { kTab, kOtherField, kPageTab, kPendingPanel, kApplyButton };
  for (Way way : {kTab, kOtherField, kPageTab, kPendingPanel, kApplyButton}) {
    // The enum prints as its integer value in the trace.
    SCOPED_TRACE(way);
    OpenWith(Cabinet("One", 24));
    if (way == kPendingPanel || way == kApplyButton) {
      ClickOption(Find<QButtonGroup>("rgJoineryGroup"),
                  1);  // the panel shows only while edits are pending
      ASSERT_TRUE(window->ChangesPending());
    }
    Type(Find<QLineEdit>("edOdWide"), "30.5");
    switch (way) {
      case kTab:
        Leave();
        break;
      case kOtherField:
        QTest::mouseClick(Find<QLineEdit>("edCpanBack"), Qt::LeftButton);
        break;
      case kPageTab:
        ClickTab(3);
        break;
      case kPendingPanel:
        // Only moving the mouse over the panel is expected to put the focus on the save button,
        // and that already leaves the width field.
        QTest::mouseMove(Find<QFrame>("pChanges"), QPoint(20, 20));
        QApplication::processEvents();
        EXPECT_EQ(Focused(), Find<QPushButton>("btnSaveChanges"));
        break;
      case kApplyButton:
        // The rule runs before the click is handled, so Apply stores the normalised value.
        ClickButton(Find<QPushButton>("btnSaveChanges"));
        // Apply stores 30.5 and clears the pending state, so the value typed as "30.5" has been
        // taken.
        EXPECT_EQ(Stored().OVWIDE, 30.5f);
        EXPECT_FALSE(window->ChangesPending());
        window.reset();
        // The window is already reset, so continue skips the shared checks below that read from
        // it.
        continue;
    }
    EXPECT_EQ(Text("edOdWide"), "30 1/2");
    EXPECT_TRUE(window->ChangesPending());
    window.reset();
  }
}

// On a frameless cabinet, an overlay of 1/2 raises a question offering the calculated 11/16. Yes
// puts " 11/16" in the field; No or closing the box keeps " 1/2". Typing 11/16 itself asks
// nothing, and a framed cabinet never asks.
TEST_F(RulesTest, DoorOverlay_FramelessAsksAndCanSetTheCalculatedOverlay) {
  const struct {
    bool frameless;
    const char* typed;
    std::optional<Answer> answer;  // none: no question expected
    const char* shown;
  } cases[] = {
      {true, "1/2", Answer::Yes, " 11/16"},     {true, "1/2", Answer::No, " 1/2"},
      {true, "1/2", Answer::Closed, " 1/2"},    {true, "11/16", std::nullopt, " 11/16"},
      {false, "1/2", std::nullopt, " 1/2"},     {false, "5/8", std::nullopt, " 5/8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.frameless ? "frameless " : "framed ") + c.typed);
    OpenWith(c.frameless ? Frameless("One") : Cabinet("One"));
    if (c.answer) dialogs.questionAnswers = {*c.answer};
    Enter(Find<QLineEdit>("edDoorOverlay"), c.typed);
    EXPECT_EQ(Text("edDoorOverlay"), c.shown);
    if (!c.answer) {
      EXPECT_EQ(Questions(), 0);
    } else {
      ASSERT_EQ(Questions(), 1);
      const ShownBox* box = LastQuestion();
      EXPECT_EQ(box->title, "Door Overlay seems incorrect?");
      // Values under 1 are formatted with a leading space, as in " 11/16", which puts two spaces
      // after "be".
      EXPECT_EQ(box->text, "I calculate Door Overlay to be  11/16\r\nHow should this be resolved?");
      EXPECT_EQ(box->buttons, (QStringList{"Set as calculated", "Leave as entered"}));
      EXPECT_EQ(box->defaultAnswer, Answer::Yes);
    }
    // Pending is expected only when the text differs from " 1/2", which is what both fixtures'
    // stored overlay shows.
    EXPECT_EQ(window->ChangesPending(), QString(c.shown) != " 1/2");
    dialogs.shown.clear();
    window.reset();
  }
}

// An overlay of 7/8 is checked against the top panel, then the bottom, then the side, and only the
// first panel it exceeds is reported. With all three at 3/4, only 9211 for the top appears.
// Raising the top to 1 gives 9212, and raising the bottom too gives 9213.
TEST_F(RulesTest, DoorOverlay_AboveAPanel_ReportsTheFirstPanelExceeded) {
  const struct {
    float top, bottom, side;
    const char* code;
  } cases[] = {
      {0.75f, 0.75f, 0.75f, "Error 9211"},  // above top and side: only the top is reported
      {1, 0.75f, 0.75f, "Error 9212"},
      {1, 1, 0.75f, "Error 9213"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PRJ738 cabinet = Cabinet("One");
    cabinet.PTTOP = c.top;
    cabinet.PTBOT = c.bottom;
    cabinet.PTSIDE = c.side;
    OpenWith(cabinet);
    Enter(Find<QLineEdit>("edDoorOverlay"), "7/8");
    EXPECT_EQ(dialogs.warningTitles(), QStringList{c.code});
    // Like the other numbered errors, this one refuses the edit, keeps the focus in the field and
    // leaves nothing pending.
    EXPECT_TRUE(window->EditRefused());
    EXPECT_EQ(Focused(), Find<QLineEdit>("edDoorOverlay"));
    EXPECT_FALSE(window->ChangesPending());
    dialogs.shown.clear();
    window.reset();
  }
}

// With one door or none, any gap goes back to the default " 1/8". With two doors, an empty (zero)
// gap also gets " 1/8", while 3/16 is kept.
TEST_F(RulesTest, DoorGap_ReturnsToTheDefaultWithOneDoorOrAZeroGap) {
  const struct {
    std::int16_t doors;
    const char* typed;
    const char* shown;
  } cases[] = {
      {1, "3/16", " 1/8"}, {1, "0", " 1/8"},     {0, "1/4", " 1/8"},
      {2, "", " 1/8"},     {2, "3/16", " 3/16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.doors) + " doors, gap " + c.typed);
    PRJ738 cabinet = Cabinet("One");
    cabinet.DOQTY = c.doors;
    OpenWith(cabinet);
    Enter(Find<QLineEdit>("edDoorGap"), c.typed);
    EXPECT_EQ(Text("edDoorGap"), c.shown);
    window.reset();
  }
}

TEST_F(RulesTest, DoorCount_ZeroClearsOverlayAndPanelAndTwoRestoresDefaults) {
  PRJ738 cabinet = Cabinet("One");
  // DOBUY 1 is the build choice. With it, page 3 shows the pDIY construction panel while there are
  // doors.
  cabinet.DOBUY = 1;  // Build: the construction panel shows with doors
  OpenWith(cabinet);
  ClickTab(3);
  EXPECT_TRUE(Find<QFrame>("pDIY")->isVisible());

  // Zero doors hide pDIY at once and mark an edit. The overlay is cleared to "0" only when that
  // field is left, and the gap falls back to " 1/8".
  Enter(Find<QLineEdit>("edDoors"), "0");
  EXPECT_FALSE(Find<QFrame>("pDIY")->isVisible());
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Text("edDoorOverlay"), " 1/2");  // until the overlay itself is left
  Enter(Find<QLineEdit>("edDoorOverlay"), "1/2");
  EXPECT_EQ(Text("edDoorOverlay"), "0");
  Enter(Find<QLineEdit>("edDoorGap"), "1/4");
  EXPECT_EQ(Text("edDoorGap"), " 1/8");

  // A cabinet stored without doors shows "0" for both; two doors bring the defaults back.
  window.reset();
  // DOBUY is still 1 from above, so bringing doors back makes pDIY visible again.
  cabinet.DOQTY = 0;
  cabinet.DOOVL = 0;
  cabinet.DOGAP = 0;
  OpenWith(cabinet);
  EXPECT_EQ(Text("edDoorOverlay"), "0");
  EXPECT_EQ(Text("edDoorGap"), "0");
  // Going from zero to two doors restores the overlay " 1/2" and gap " 1/8" defaults without any
  // dialog.
  Enter(Find<QLineEdit>("edDoors"), "2");
  EXPECT_EQ(Text("edDoorOverlay"), " 1/2");
  EXPECT_EQ(Text("edDoorGap"), " 1/8");
  EXPECT_TRUE(Find<QFrame>("pDIY")->isVisible());
  EXPECT_TRUE(dialogs.shown.empty());
}

// Counts above 32767, the largest int16, give Error 9106. The field resets to the record's count:
// 2 doors, 1 shelf or 0 drawers in this fixture. The focus stays and nothing becomes pending.
TEST_F(RulesTest, Counts_NotAWholeNumber_9106ResetsTheField) {
  // Digits only, after trimming, and no more than a 16-bit count holds.
  const struct {
    const char* field;
    const char* typed;
    const char* reset;
  } cases[] = {
      {"edDoors", "99999", "2"},
      {"edDoors", "32768", "2"},
      {"edShelves", "40000", "1"},
      {"edDrawers", "70000", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    OpenWith(Cabinet("One"));
    QLineEdit* field = Find(c.field);
    Enter(field, c.typed);
    EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9106"});
    EXPECT_EQ(field->text(), c.reset);
    EXPECT_TRUE(window->EditRefused());
    EXPECT_EQ(Focused(), field);
    EXPECT_FALSE(window->ChangesPending());

    // Leaving it with the value put back clears the error.
    Leave();
    // Once the stored value is back in place, leaving the field clears the refusal.
    EXPECT_FALSE(window->EditRefused());
    dialogs.shown.clear();
    window.reset();
  }

  OpenWith(Cabinet("One"));
  // An empty shelf count becomes "0" and counts as an edit. 48, the largest count allowed to be
  // typed, passes without a dialog.
  Enter(Find<QLineEdit>("edShelves"), "");
  EXPECT_EQ(Text("edShelves"), "0");
  EXPECT_TRUE(window->ChangesPending());
  Enter(Find<QLineEdit>("edShelves"), "48");
  EXPECT_TRUE(dialogs.shown.empty());
}

// Counts nobody builds are refused as typed; a stored larger count still loads and applies.
TEST_F(RulesTest, Counts_AboveTheirLimitAreRefusedUnlessStored) {
  // Each count has a typed limit: 48 shelves, 20 drawers and 10 doors. One more gives its own
  // numbered error, refuses the edit, restores the stored count and keeps the focus. The limit
  // itself passes.
  struct Case {
    const char* field;
    const char* tooMany;
    const char* most;
    const char* title;
  };
  const Case cases[] = {{"edShelves", "49", "48", "Error 9405"},
                        {"edDrawers", "21", "20", "Error 9406"},
                        {"edDoors", "11", "10", "Error 9407"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    PRJ738 cabinet = Cabinet("One");
    OpenWith(cabinet);
    Enter(Find<QLineEdit>(c.field), c.tooMany);
    EXPECT_EQ(dialogs.warningTitles(), QStringList{c.title});
    EXPECT_TRUE(window->EditRefused());
    EXPECT_EQ(Focused(), Find<QLineEdit>(c.field));
    EXPECT_NE(Text(c.field), c.tooMany);  // the stored count is back
    Leave();
    EXPECT_FALSE(window->EditRefused());
    dialogs.shown.clear();
    Enter(Find<QLineEdit>(c.field), c.most);
    EXPECT_TRUE(dialogs.warningTitles().isEmpty());
    window.reset();
  }
  // 32767 shelves stored by an older program: shown, and other edits still apply.
  PRJ738 stored = Cabinet("Many");
  stored.SHQTY = 32767;
  OpenWith(stored);
  EXPECT_EQ(Text("edShelves"), "32767");
  Enter(Find<QLineEdit>("edOdWide"), "30");
  dialogs.questionAnswers = {Answer::Yes};  // "Accept 32767 shelves"
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Stored().SHQTY, 32767);
  EXPECT_EQ(Stored().OVWIDE, 30);
}

// A drawer count with no distance yet sends the focus to edDrawerH instead of the clicked field,
// without a dialog. Setting the count back to 0 clears the distance to "0" when the field is left.
TEST_F(RulesTest, Drawers_CountLeadsToTheDistanceAndNoDrawersClearIt) {
  OpenWith(Cabinet("One"));
  Type(Find<QLineEdit>("edDrawers"), "2");
  QTest::mouseClick(Find<QLineEdit>("edShelves"), Qt::LeftButton);
  EXPECT_EQ(Focused(), Find<QLineEdit>("edDrawerH"));  // no distance yet: the user is led to it
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_TRUE(dialogs.shown.empty());

  Type(Find<QLineEdit>("edDrawerH"), "12");
  Type(Find<QLineEdit>("edDrawers"), "0");
  Leave();
  EXPECT_EQ(Text("edDrawerH"), "0");

  // With a stored distance, drawers again bring it back where the field shows "0".
  window.reset();
  // The record's 20.25 distance is formatted as "20 1/4" when drawers come back. Because a
  // distance is known, the focus goes to the clicked shelves field.
  PRJ738 cabinet = Cabinet("Two");
  cabinet.DWALLHIGH = 20.25f;
  OpenWith(cabinet);
  Enter(Find<QLineEdit>("edDrawers"), "0");
  EXPECT_EQ(Text("edDrawerH"), "0");
  Type(Find<QLineEdit>("edDrawers"), "3");
  QTest::mouseClick(Find<QLineEdit>("edShelves"), Qt::LeftButton);
  EXPECT_EQ(Text("edDrawerH"), "20 1/4");
  EXPECT_EQ(Focused(), Find<QLineEdit>("edShelves"));
}

// Each case types a distance, leaves it by clicking the toe height field and records which dialogs
// appeared, what is shown and where the focus ends. A null focus means the clicked field keeps it.
// 9404 warns but lets the focus move on and refuses nothing. 9403 and a rejected measurement hold
// the focus and refuse the edit.
TEST_F(RulesTest, DrawerDistance_Checks) {
  const struct {
    std::int16_t drawers;
    const char* typed;
    QStringList warnings;
    QStringList messages;
    const char* shown;
    const char* focus;  // where the focus is after leaving
    bool editError;
  } cases[] = {
      // Without drawers: reported, cleared, focus to the count; no failed check left.
      {0, "5", {"Error 9402"}, {}, "0", "edDrawers", false},
      // Passing through the field without a distance says nothing.
      {0, "0", {}, {}, "0", nullptr, false},
      {1, "2 1/2", {"Error 9404"}, {}, "2 1/2", nullptr, false},
      {1, "2.5", {"Error 9404"}, {}, "2 1/2", nullptr, false},
      // Stored height 34 1/2 less than the distance plus the stored gap of 1/8.
      {1, "34 1/2", {"Error 9403"}, {}, "34 1/2", "edDrawerH", true},
      // A refused distance: one box, not a warning and a refusal in a row.
      {1, "2", {"Error 9403"}, {}, "2", "edDrawerH", true},
      {1, "1/128", {}, {InvalidMeasurement("1/128")}, "1/128", "edDrawerH", true},
      {1, "20", {}, {}, "20", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.drawers) + " drawers, distance " + c.typed);
    PRJ738 cabinet = Cabinet("One");
    cabinet.DWQTY = c.drawers;
    cabinet.DWALLHIGH = 10;
    // Only for the "2" case is the height lowered to 2, so 2 plus the 1/8 gap exceeds it and 9403
    // follows.
    if (QString(c.typed) == "2") cabinet.OVHIGH = 2;
    OpenWith(cabinet);
    Type(Find<QLineEdit>("edDrawerH"), c.typed);
    QTest::mouseClick(Find<QLineEdit>("edToeHigh"), Qt::LeftButton);
    EXPECT_EQ(dialogs.warningTitles(), c.warnings);
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    EXPECT_EQ(Text("edDrawerH"), c.shown);
    EXPECT_EQ(Focused(), c.focus ? Find<QLineEdit>(c.focus) : Find<QLineEdit>("edToeHigh"));
    EXPECT_EQ(window->EditRefused(), c.editError);
    dialogs.shown.clear();
    window.reset();
  }
}

// Error 9400 refuses a stretcher of 1 and keeps it out of the pending edits. 1 1/4, exactly twice
// the 5/8 overhang, passes with no new warning.
TEST_F(RulesTest, FrontStretcher_FramelessMustCoverTwiceTheOverhang) {
  OpenWith(Frameless("One"));  // overhang 5/8: at least 1 1/4
  ASSERT_TRUE(Find<QGroupBox>("gbStretch")->isEnabled());
  Enter(Find<QLineEdit>("edFSpacerH"), "1");
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9400"});
  EXPECT_TRUE(window->EditRefused());
  EXPECT_EQ(Focused(), Find<QLineEdit>("edFSpacerH"));
  EXPECT_FALSE(window->ChangesPending());

  Enter(Find<QLineEdit>("edFSpacerH"), "1 1/4");
  EXPECT_EQ(dialogs.warningTitles().size(), 1);
  EXPECT_FALSE(window->EditRefused());
  EXPECT_TRUE(window->ChangesPending());
}

// The top rail is compared with the stretcher height of 3. 2 1/2 is refused with 9400, 3 is
// accepted and marked pending, and an empty rail warns again.
TEST_F(RulesTest, TopRail_MayNotBeNarrowerThanTheStretcher) {
  // A framed wall unit keeps its stored stretcher height on show.
  PRJ738 cabinet = Cabinet("One");
  cabinet.UNITTYPE = 0;
  cabinet.FSPACERH = 3;
  OpenWith(cabinet);
  ASSERT_EQ(Text("edFSpacerH"), "3");
  Enter(Find<QLineEdit>("edFtrail"), "2 1/2");
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9400"});
  EXPECT_TRUE(window->EditRefused());
  EXPECT_EQ(Focused(), Find<QLineEdit>("edFtrail"));
  Enter(Find<QLineEdit>("edFtrail"), "3");
  EXPECT_FALSE(window->EditRefused());
  EXPECT_TRUE(window->ChangesPending());
  Enter(Find<QLineEdit>("edFtrail"), "");  // an empty rail is 0 wide, below the stretcher
  EXPECT_EQ(dialogs.warningTitles(), (QStringList{"Error 9400", "Error 9400"}));
}

// Switching a frameless cabinet to wall (0) loads wall sizes, two shelves and empty toe kick and
// stretcher fields, and disables both groups. Switching back to base loads base sizes, one shelf,
// toe 4 by 3 and a 1 1/4 by 3/4 stretcher, and enables both groups.
TEST_F(RulesTest, UnitType_WallAndBaseSwitchTheirFieldsAndGroups) {
  OpenWith(Frameless("One"));
  ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), 0);
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Text("edOdDeep"), "12");
  EXPECT_EQ(Text("edOdHigh"), "32");
  EXPECT_EQ(Text("edOdWide"), "24");
  EXPECT_EQ(Text("edShelves"), "2");
  for (const char* name : {"edToeHigh", "edToeDeep", "edFSpacerH", "edFSpacerT"})
    EXPECT_EQ(Text(name), "") << name;
  EXPECT_FALSE(Find<QGroupBox>("gbStretch")->isEnabled());
  EXPECT_FALSE(Find<QGroupBox>("gbToeKick")->isEnabled());

  ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), 1);
  EXPECT_EQ(Text("edOdDeep"), "24");
  EXPECT_EQ(Text("edOdHigh"), "34 1/2");
  EXPECT_EQ(Text("edShelves"), "1");
  EXPECT_EQ(Text("edToeHigh"), "4");
  EXPECT_EQ(Text("edToeDeep"), "3");
  EXPECT_EQ(Text("edFSpacerH"), "1 1/4");  // twice the overhang
  EXPECT_EQ(Text("edFSpacerT"), " 3/4");
  EXPECT_TRUE(Find<QGroupBox>("gbStretch")->isEnabled());
  EXPECT_TRUE(Find<QGroupBox>("gbToeKick")->isEnabled());

  // A framed base gets no stretcher; the toe kick typed meanwhile stays.
  window.reset();
  // On a framed cabinet the stretcher stays empty and disabled after the round trip. The toe kick
  // group is enabled, and a toe height typed afterwards survives a click on the option already
  // selected.
  OpenWith(Cabinet("Two"));
  ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), 0);
  ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), 1);
  EXPECT_EQ(Text("edFSpacerH"), "");
  EXPECT_FALSE(Find<QGroupBox>("gbStretch")->isEnabled());
  EXPECT_TRUE(Find<QGroupBox>("gbToeKick")->isEnabled());
  Enter(Find<QLineEdit>("edToeHigh"), "5");
  ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), 1);  // already selected: nothing happens
  EXPECT_EQ(Text("edToeHigh"), "5");
}

// Choosing framed on a frameless cabinet fills the face frame with 3/4 thickness and 1 1/2 stiles
// and rails. It enables gbFace, hides lbFrameless, moves to page index 2 with the focus on
// edFthick, and empties and disables the stretcher.
TEST_F(RulesTest, FrontStyle_FramelessToFramedFillsTheFrameAndLeadsToPage3) {
  OpenWith(Frameless("One"));
  EXPECT_FALSE(Find<QGroupBox>("gbFace")->isEnabled());
  ClickOption(Find<QButtonGroup>("rgFrameGroup"), 1);
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 2);
  EXPECT_EQ(Focused(), Find<QLineEdit>("edFthick"));
  EXPECT_EQ(Text("edFthick"), " 3/4");
  for (const char* name : {"edFlstile", "edFrstile", "edFtrail", "edFbrail"})
    EXPECT_EQ(Text(name), "1 1/2") << name;
  EXPECT_TRUE(Find<QGroupBox>("gbFace")->isEnabled());
  EXPECT_TRUE(Find<QLabel>("lbFrameless")->isHidden());
  EXPECT_EQ(Text("edFSpacerH"), "");
  EXPECT_FALSE(Find<QGroupBox>("gbStretch")->isEnabled());

  // Back to frameless, the frame fields are emptied. The stretcher returns as "2" by " 3/4", not
  // the 1 1/4 the unit type switch gave.
  ClickOption(Find<QButtonGroup>("rgFrameGroup"), 0);
  for (const char* name : {"edFthick", "edFlstile", "edFrstile", "edFtrail", "edFbrail"})
    EXPECT_EQ(Text(name), "") << name;
  EXPECT_FALSE(Find<QGroupBox>("gbFace")->isEnabled());
  EXPECT_FALSE(Find<QLabel>("lbFrameless")->isHidden());
  EXPECT_EQ(Text("edFSpacerH"), "2");
  EXPECT_EQ(Text("edFSpacerT"), " 3/4");
  EXPECT_TRUE(Find<QGroupBox>("gbStretch")->isEnabled());

  // A stored frame is shown again; only its missing sizes lead to page 3.
  window.reset();
  // With a right stile of 0 and a top rail of 1.75 stored, opening stays on page 0 with nothing
  // pending. Toggling frameless and back keeps the stored rail, fills only the missing stile with
  // 1 1/2 and puts the focus on that stile.
  PRJ738 cabinet = Cabinet("Two");
  cabinet.FFRSTILE = 0;
  cabinet.FFTRAIL = 1.75f;
  OpenWith(cabinet);
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 0);  // showing the cabinet leads nowhere
  EXPECT_FALSE(window->ChangesPending());
  ClickOption(Find<QButtonGroup>("rgFrameGroup"), 0);
  ClickOption(Find<QButtonGroup>("rgFrameGroup"), 1);
  EXPECT_EQ(Text("edFtrail"), "1 3/4");
  EXPECT_EQ(Text("edFrstile"), "1 1/2");
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 2);
  EXPECT_EQ(Focused(), Find<QLineEdit>("edFrstile"));
}

// After each click of six mixed orders, every group's state must follow only the currently checked
// options. gbStretch is enabled only for a frameless base, and edTframeW only for top option 1.
TEST_F(RulesTest, States_FollowTheChoicesWhateverTheOrderOfClicks) {
  // Clicks: unit (0 wall, 1 base), front (2 frameless, 3 framed), top (4..6).
  const std::vector<std::vector<int>> orders = {
      {0, 2, 4, 1, 3, 5}, {3, 1, 2, 0, 6, 5}, {2, 0, 1, 3, 2, 4},
      {1, 2, 3, 2, 0, 1}, {5, 0, 2, 6, 1, 3}, {0, 3, 1, 2, 5, 4},
  };
  for (const auto& order : orders) {
    OpenWith(Cabinet("One"));
    for (int click : order) {
      SCOPED_TRACE(click);
      if (click < 2)
        ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), click);
      else if (click < 4)
        ClickOption(Find<QButtonGroup>("rgFrameGroup"), click - 2);
      else
        ClickOption(Find<QButtonGroup>("rgCabTopGroup"), click - 4);
      const bool base = Find<QButtonGroup>("rgUnitTypeGroup")->checkedId() == 1;
      const bool framed = Find<QButtonGroup>("rgFrameGroup")->checkedId() == 1;
      EXPECT_EQ(Find<QGroupBox>("gbFace")->isEnabled(), framed);
      EXPECT_EQ(Find<QLabel>("lbFrameless")->isHidden(), framed);
      EXPECT_EQ(Find<QGroupBox>("gbToeKick")->isEnabled(), base);
      EXPECT_EQ(Find<QGroupBox>("gbStretch")->isEnabled(), base && !framed);
      EXPECT_EQ(Find<QLineEdit>("edTframeW")->isEnabled(),
                Find<QButtonGroup>("rgCabTopGroup")->checkedId() == 1);
    }
    window.reset();
  }
}

// Top option 2 disables and empties the frame width and marks an edit. Option 1 brings back the
// stored 3.25 as "3 1/4". With no stored width, option 1 shows the default "1 1/2".
TEST_F(RulesTest, TopType_FrameOnlyShowsTheStoredOrDefaultWidth) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.TFRAMEW = 3.25f;
  OpenWith(cabinet);
  ClickOption(Find<QButtonGroup>("rgCabTopGroup"), 2);
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_FALSE(Find<QLineEdit>("edTframeW")->isEnabled());
  EXPECT_EQ(Text("edTframeW"), "");
  ClickOption(Find<QButtonGroup>("rgCabTopGroup"), 1);
  EXPECT_TRUE(Find<QLineEdit>("edTframeW")->isEnabled());
  EXPECT_EQ(Text("edTframeW"), "3 1/4");

  window.reset();
  cabinet.TFRAMEW = 0;
  cabinet.CABTOPFRAME = 0;
  OpenWith(cabinet);
  ClickOption(Find<QButtonGroup>("rgCabTopGroup"), 1);
  EXPECT_EQ(Text("edTframeW"), "1 1/2");
}

// Clicking an option marks an edit only when it differs from the record. Clicking the stored index
// 0 leaves nothing pending.
TEST_F(RulesTest, Choices_MarkChangedOnlyWhenTheyDifferFromTheRecord) {
  const struct {
    const char* name;
    const char* group;
    int index;
    bool changed;
  } cases[] = {
      {"joinery other", "rgJoineryGroup", 1, true},
      {"door source build", "rgDoorSrcGroup", 1, true},
      {"joinery as stored", "rgJoineryGroup", 0, false},
      {"door source as stored", "rgDoorSrcGroup", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith(Cabinet("One"));
    ClickOption(Find<QButtonGroup>(c.group), c.index);
    EXPECT_EQ(window->ChangesPending(), c.changed);
    window.reset();
  }

  OpenWith(Cabinet("One"));
  ClickOption(Find<QButtonGroup>("rgDoorSrcGroup"), 1);
  // pDIY follows the door source choice. Changing back to the stored choice hides it again, but
  // the edit mark stays.
  EXPECT_TRUE(Find<QFrame>("pDIY")->isVisible());
  ClickOption(Find<QButtonGroup>("rgDoorSrcGroup"), 0);
  EXPECT_FALSE(Find<QFrame>("pDIY")->isVisible());
  EXPECT_TRUE(window->ChangesPending());  // changing back does not undo the mark
}

// Begin with defaults marks an edit even when the construction sizes already equal the defaults.
TEST_F(RulesTest, BeginWithDefaults_FillsConstructionAndMarksChanged) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.DOBUY = 1;
  OpenWith(cabinet);  // its construction sizes already are the defaults
  ClickTab(3);
  ClickButton(Find<QPushButton>("btnDIYbegin"));
  EXPECT_TRUE(window->ChangesPending());

  window.reset();
  // Thickness 1 and left 3 differ from the defaults. After the button, every construction field
  // shows its default, which the loop below checks field by field.
  cabinet.DIYTHICK = 1;
  cabinet.DIYLEFT = 3;
  OpenWith(cabinet);
  ClickTab(3);
  ClickButton(Find<QPushButton>("btnDIYbegin"));
  const std::pair<const char*, const char*> expected[] = {
      {"edDIYthick", " 3/4"}, {"edDIYpanel", " 1/4"}, {"edDIYgroove", " 1/2"}, {"edDIYtop", "2"},
      {"edDIYbot", "2"},      {"edDIYleft", "2"},     {"edDIYright", "2"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(Text(name), text) << name;
}

}  // namespace
}  // namespace bw::test
