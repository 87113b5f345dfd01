// Page 6 "Drawers & More" of the cabinet window: settings edited, applied and discarded like the
// other fields, the cabinets' settings file kept in step with the records, a damaged file never
// overwritten, and the grids that grow and shrink with the cut list.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include "cabinet_edit_test_support.h"
#include "cabinet/cabinet_extras.h"

namespace bw::test {
namespace {

class ExtrasWindowTest : public CabinetEditTest {
 protected:
  ProjectExtras Settings() const { return ExtrasFromJson(SettingsBytes().toStdString()); }

  // The worked example: frameless 18 wide, no doors, three drawers in 28 3/4.
  PRJ738 DrawerBase(const std::string& name) const {
    PRJ738 c = Frameless(name);
    c.OVWIDE = 18;
    c.PTBACK = 0.25f;
    c.RCBACK = 0.25f;
    c.DOQTY = 0;
    c.DOOVL = 0.5f;
    c.DOGAP = 0.125f;
    c.SHQTY = 0;
    c.DWQTY = 3;
    c.DWALLHIGH = 28.75f;
    return c;
  }

  void Tick(const char* box) {
    if (Find<QTabWidget>("CabDesign")->currentIndex() != Tfm_Input::kExtrasPage)
      ClickTab(Tfm_Input::kExtrasPage);
    QCheckBox* check = Find<QCheckBox>(box);
    // On the box itself: the widget may be wider than its caption.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->height() / 2, check->height() / 2));
  }

  QStringList GridRow(const char* grid, int row) const {
    QStringList cells;
    for (int column = 0; column < 5; ++column) cells << Cell(Find<QTableWidget>(grid), row, column);
    return cells;
  }
};

TEST_F(ExtrasWindowTest, DrawerFrontsAppliedToTheSettingsFileAndShownInTheGrids) {
  OpenWith(DrawerBase("Drawers"));
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->tabText(Tfm_Input::kExtrasPage), "6 Drawers && More");
  EXPECT_EQ(Find<QTableWidget>("sgCarcass")->rowCount(), kCarcassRows);
  Tick("cbDrawerFronts");
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_TRUE(Find<QCheckBox>("cbDrawerBoxes")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("edFrontHeights")->isEnabled());  // equal fronts
  EXPECT_FALSE(Find<QLineEdit>("edRailWidth")->isEnabled());     // frameless: no mid rails
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();

  ASSERT_NE(Settings().Find("Drawers"), nullptr);
  EXPECT_EQ(Settings().Find("Drawers")->drawers, DrawerExtras{});
  EXPECT_EQ(Stored(), DrawerBase("Drawers"));  // the record is as it was
  EXPECT_EQ(GridRow("sgCarcass", 11), (QStringList{"C-Drawer Face (3)", "", "N/A", "N/A", "N/A"}));
  EXPECT_EQ(GridRow("sgCarcass", 15), (QStringList{"DR-Front", "3", "9 1/2", "17 1/2", " 3/4"}));
  EXPECT_EQ(GridRow("sgCarcass", 18), (QStringList{"DR-Box Bottom", "3", "15", "21 1/2", " 1/4"}));
  EXPECT_EQ(Find<QLabel>("lbHardware")->text(), "3 pairs of 22 in slides, 3 pulls");
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), Tfm_Input::kExtrasPage);

  // Typed heights, then Discard: the page and the file are as stored.
  const QByteArray stored = SettingsBytes();
  ClickOption(Find<QButtonGroup>("rgFrontSizesGroup"), 1);
  EXPECT_TRUE(Find<QLineEdit>("edFrontHeights")->isEnabled());
  Enter(Find<QLineEdit>("edFrontHeights"), "6;9-1/2");
  EXPECT_EQ(Text("edFrontHeights"), "6, 9 1/2");
  ClickButton(Find<QPushButton>("btnIgnoreChanges"));
  EXPECT_EQ(Find<QButtonGroup>("rgFrontSizesGroup")->checkedId(), 0);
  EXPECT_EQ(Text("edFrontHeights"), "");
  EXPECT_EQ(SettingsBytes(), stored);

  // A height that is not a length is refused as a measurement is.
  ClickOption(Find<QButtonGroup>("rgFrontSizesGroup"), 1);
  Enter(Find<QLineEdit>("edFrontHeights"), "6, nine");
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_TRUE(dialogs.shown.back().text.startsWith("Invalid Measurement nine"));
  EXPECT_TRUE(window->EditRefused());
  Type(Find<QLineEdit>("edFrontHeights"), "6, 9, 12");  // three for three drawers: said
  Leave();
  EXPECT_EQ(dialogs.warningTitles().last(), "Front Heights");
  EXPECT_FALSE(window->EditRefused());
}

TEST_F(ExtrasWindowTest, ThicknessOfNothingOrAboveTwoInchesIsRefusedAndTheUsualOneTaken) {
  OpenWith(DrawerBase("Drawers"));
  Tick("cbDrawerFronts");
  const struct {
    const char* field;
    const char* typed;
    const char* message;
    const char* kept;
  } cases[] = {
      {"edFrontThick", "8999", "Front Thickness must be more than 0 and at most 2 inches, not 8999.", "3/4"},
      {"edBoxSide", "2 1/64", "Box Sides must be more than 0 and at most 2 inches, not 2 1/64.", "1/2"},
      {"edBoxBottom", "3", "Box Bottom must be more than 0 and at most 2 inches, not 3.", "1/4"},
      {"edFrontThick", "2", nullptr, "2"},
  };
  for (const auto& c : cases) {
    dialogs.shown.clear();
    Enter(Find<QLineEdit>(c.field), c.typed);
    EXPECT_EQ(dialogs.messageTexts(), c.message ? QStringList{c.message} : QStringList{}) << c.typed;
    EXPECT_EQ(Text(c.field).trimmed(), c.kept) << c.typed;
  }
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  ASSERT_NE(Settings().Find("Drawers"), nullptr);
  EXPECT_EQ(Settings().Find("Drawers")->drawers->frontThickness, 2 * 64);  // what the file reads back
}

TEST_F(ExtrasWindowTest, TallUnitTakesAFullTopWithoutTheCounterQuestion) {
  PRJ738 pantry = Cabinet("Pantry");
  pantry.OVHIGH = 84;
  OpenWith(pantry);
  EXPECT_EQ(Find<QButtonGroup>("rgCabTopGroup")->checkedId(), 1);  // frame only, as a base
  Tick("cbTall");
  EXPECT_EQ(Find<QButtonGroup>("rgCabTopGroup")->checkedId(), 0);
  EXPECT_TRUE(Find<QLineEdit>("edTallSplit")->isEnabled());
  EXPECT_EQ(Text("edTallSplit"), "36");
  Enter(Find<QLineEdit>("edTallSplit"), "");  // a split is never left out
  EXPECT_EQ(Text("edTallSplit"), "36");
  ClickButton(Find<QPushButton>("btnSaveChanges"));  // the scripted boxes refuse any question
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Stored().CABTOPFRAME, 0);
  EXPECT_EQ(Settings().Find("Pantry")->tall, TallExtras{});
  EXPECT_EQ(GridRow("sgDoors", 1), (QStringList{"D-Door Assy", "2", "10 7/16", "30 7/16", "N/A"}));
  EXPECT_EQ(GridRow("sgDoors", 7),
            (QStringList{"D-Upper Door Assy", "2", "10 7/16", "46 7/16", "N/A"}));
  EXPECT_EQ(GridRow("sgFaceFrame", 5), (QStringList{"F-Mid Rail", "1", "1 1/8", "20", " 3/4"}));

  // A wall unit cannot be tall; the setting stays and the page says it is not used.
  ClickOption(Find<QButtonGroup>("rgUnitTypeGroup"), 0);
  EXPECT_FALSE(Find<QCheckBox>("cbTall")->isEnabled());
}

TEST_F(ExtrasWindowTest, OpeningsAndToeKickStockAreAppliedAndShown) {
  PRJ738 base = Cabinet("Base 40");
  base.OVWIDE = 40;
  base.DOQTY = 3;
  base.PTBACK = 0.25f;
  OpenWith(base);
  ClickTab(Tfm_Input::kExtrasPage);
  EXPECT_TRUE(Find<QGroupBox>("gbOpenings")->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>("edDividerWidth")->isEnabled());  // framed: a centre stile
  EXPECT_TRUE(Find<QLabel>("lbOpenings")->text().startsWith("Openings from the left: "));
  EXPECT_EQ(GridRow("sgCarcass", 5), (QStringList{"C-ToeKick", "1", "4", "40", " 1/4"}));
  ClickOption(Find<QButtonGroup>("rgSingleSide"), 0);
  Enter(Find<QLineEdit>("edDividerWidth"), "1-1/2");
  EXPECT_EQ(Text("edDividerWidth"), "1 1/2");
  QComboBox* toeKick = Find<QComboBox>("cbToeKickStock");
  toeKick->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(toeKick, Qt::Key_Down);  // the sides' stock
  EXPECT_TRUE(window->ChangesPending());
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  ASSERT_FALSE(window->ChangesPending());
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();

  const ProjectExtras settings = Settings();
  const CabinetExtras* stored = settings.Find("Base 40");
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(stored->openings.has_value());
  EXPECT_TRUE(stored->openings->singleOnLeft);
  EXPECT_EQ(stored->openings->dividerWidth, 96);
  EXPECT_EQ(stored->toeKickStock, PanelStock::Sides);
  // Frame opening 36: doors (36 - 1 1/2 + 2 - 1/8) / 3 = 12 1/8, the single left.
  EXPECT_EQ(Find<QLabel>("lbOpenings")->text(),
            "Openings from the left: 11 1/8 (1 door), 23 3/8 (2 doors); a 1 1/2 centre stile between each two");
  EXPECT_EQ(GridRow("sgDoors", 1), (QStringList{"D-Door Assy", "3", "12 1/8", "27 1/2", "N/A"}));
  EXPECT_EQ(GridRow("sgFaceFrame", 5), (QStringList{"F-Centre Stile", "1", "1 1/2", "26 1/2", " 3/4"}));
  EXPECT_EQ(GridRow("sgCarcass", 5), (QStringList{"C-ToeKick", "1", "4", "40", " 3/4"}));

  // Two doors hang in one opening: nothing to set, nothing shown.
  Enter(Find<QLineEdit>("edDoors"), "2");
  ClickTab(Tfm_Input::kExtrasPage);
  EXPECT_FALSE(Find<QGroupBox>("gbOpenings")->isEnabled());
}

TEST_F(ExtrasWindowTest, ADrawerStackHigherThanItsOpeningIsShownRed) {
  OpenWith(DrawerBase("Drawers"));
  Tick("cbDrawerFronts");
  // Boxes of 8 1/2 with 1 each for their slides: 28 1/2 in the opening of 34 1/2 - 3/4 - 4 - 2.
  Enter(Find<QLineEdit>("edStackClear"), "1");
  dialogs.questionAnswers = {Answer::Yes};  // apply the impossible parts all the same
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  ASSERT_FALSE(window->ChangesPending());
  EXPECT_EQ(LastQuestion()->title, "Impossible Part Sizes");
  EXPECT_EQ(Settings().Find("Drawers")->drawers->stackClearance, 64);
  // The frameless stack on side-mounted slides keeps only the top's stretcher.
  EXPECT_EQ(GridRow("sgCarcass", 7), (QStringList{"C-FrontStretcher", "1", "2", "16 1/2", " 3/4"}));
  QTableWidget* carcass = Find<QTableWidget>("sgCarcass");
  ASSERT_EQ(Cell(carcass, 16, 0), "DR-Box Sides");
  const QString why = "Impossible size: the drawer stack is 28 1/2 high (boxes, their slide clearance) in a "
                      "drawer opening of 27 3/4";
  for (int row : {16, 17}) {
    EXPECT_EQ(carcass->item(row, 2)->background().color(), QColor(0xFF, 0x6B, 0x6B)) << row;
    EXPECT_EQ(carcass->item(row, 2)->toolTip(), why) << row;
  }
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(), "2 parts of this cabinet have impossible sizes");
}

TEST_F(ExtrasWindowTest, RenameDeleteAndNewKeepTheFileInStep) {
  WriteProject({DrawerBase("A"), Cabinet("B")});
  WriteSettings(R"({"version": 1, "note": "kept",
                    "cabinets": {"A": {"drawers": {"fronts": "equal"}, "colour": "red"},
                                 "Orphan": {"tall": {}}}})");
  Open();
  ASSERT_EQ(window->Cabinets().front().name, "A");
  // What the program does not use is said once, by file, place and key; the rest is used.
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Drawers & More"});
  const QString path = SettingsPath();
  for (const QString& line : {path + ": unknown key \"note\" is not used",
                              path + ": cabinets.\"A\": unknown key \"colour\" is not used",
                              path + ": cabinets.\"Orphan\": no cabinet of the project has this name"})
    EXPECT_TRUE(dialogs.shown[0].text.contains(line)) << dialogs.shown[0].text.toStdString();
  dialogs.shown.clear();

  AnswerName("C");
  ClickButton(Find<QPushButton>("btnCabRename"));
  ASSERT_EQ(SelectorNames(), (QStringList{"B", "C"}));
  ProjectExtras now = Settings();
  EXPECT_EQ(now.Find("A"), nullptr);
  ASSERT_NE(now.Find("C"), nullptr);
  EXPECT_EQ(now.Find("C")->otherKeys.at("colour"), R"("red")");
  EXPECT_EQ(now.otherKeys.at("note"), R"("kept")");
  EXPECT_TRUE(Find<QCheckBox>("cbDrawerFronts")->isChecked());  // C shown with its settings

  dialogs.questionAnswers = {Answer::Yes};  // "Yes, Delete it"
  ClickButton(Find<QPushButton>("btnCabDelete"));
  EXPECT_EQ(SelectorNames(), QStringList{"B"});
  EXPECT_EQ(Settings().Find("C"), nullptr);

  // A new cabinet named like an old entry starts without it.
  AnswerName("Orphan");
  ClickButton(Find<QPushButton>("btnCabNew"));
  EXPECT_EQ(SelectorNames(), (QStringList{"B", "Orphan"}));
  EXPECT_EQ(Settings().Find("Orphan"), nullptr);
  EXPECT_FALSE(Find<QCheckBox>("cbTall")->isChecked());
  EXPECT_TRUE(dialogs.warningTitles().isEmpty());
}

// Another program changes the settings file while the window is open: a cabinet shows the file
// as it is when it is shown, and Discard shows it again, so Apply is refused only until then.
TEST_F(ExtrasWindowTest, AnotherProgramsChangeShownWhenTheCabinetIsShownAndAfterDiscard) {
  const auto withBoxes = [](bool boxes) {
    return QByteArray(R"({"version": 1, "cabinets": {"Three Drawers": {"drawers": {"boxes": )") +
           (boxes ? "true" : "false") + R"(, "fronts": "equal"}}}})";
  };
  WriteProject({Cabinet("Base"), DrawerBase("Three Drawers")});
  WriteSettings(withBoxes(true));
  Open();
  ASSERT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Base");

  WriteSettings(withBoxes(false));
  ChooseCabinet("Three Drawers");
  EXPECT_TRUE(Find<QCheckBox>("cbDrawerFronts")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cbDrawerBoxes")->isChecked());
  Enter(Find<QLineEdit>("edOdWide"), "21");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_TRUE(dialogs.warningTitles().isEmpty());
  EXPECT_FALSE(Settings().Find("Three Drawers")->drawers->boxes);

  // Changed again behind the shown cabinet: Apply is refused, Discard shows the file as it is
  // now and the retry is applied.
  WriteSettings(withBoxes(true));
  Tick("cbDrawerBoxes");  // ticked: a change from what the window shows
  ASSERT_TRUE(window->ChangesPending());
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Drawers & More"});
  EXPECT_TRUE(window->ChangesPending());
  ClickButton(Find<QPushButton>("btnIgnoreChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_TRUE(Find<QCheckBox>("cbDrawerBoxes")->isChecked());
  Tick("cbDrawerBoxes");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Drawers & More"});  // no second refusal
  EXPECT_FALSE(Settings().Find("Three Drawers")->drawers->boxes);
}

TEST_F(ExtrasWindowTest, DamagedFileIsSaidUnusedNeverOverwrittenAndCanBeSetAside) {
  WriteProject({DrawerBase("A"), Cabinet("B")});
  const QByteArray damaged = R"({"cabinets": {"A": {"drawers": {"slideClearance": "1/3"}}}})";
  WriteSettings(damaged);
  Open();
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Drawers & More Unavailable"});
  EXPECT_TRUE(dialogs.shown.front().text.contains(QDir::toNativeSeparators(SettingsPath())) ||
              dialogs.shown.front().text.contains(SettingsPath()));
  EXPECT_TRUE(dialogs.shown.front().text.contains("slideClearance"));
  ClickTab(Tfm_Input::kExtrasPage);
  EXPECT_FALSE(Find<QCheckBox>("cbDrawerFronts")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("cbTall")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("btnExtrasAside")->isVisible());
  EXPECT_TRUE(Find<QLabel>("lbExtrasNotes")->text().contains("is damaged"));
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(),
            "Drawer and tall-unit settings unavailable: see page 6");
  dialogs.shown.clear();

  // Records still apply; rename, delete and printing wait for the file.
  Enter(Find<QLineEdit>("edOdWide"), "20");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(ReadProject()[0].OVWIDE, 20);
  AnswerName("Z");
  ClickButton(Find<QPushButton>("btnCabRename"));
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Drawers & More Unavailable"});
  EXPECT_EQ(SelectorNames(), (QStringList{"A", "B"}));
  dialogs.questionAnswers = {Answer::Yes};  // the notes question
  ClickButton(Find<QPushButton>("btnCutAll"));
  EXPECT_EQ(dialogs.warningTitles().last(), "Print Project Cut List");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("CutListByCabinet.txt")));
  EXPECT_EQ(SettingsBytes(), damaged);

  // Set aside on the user's word: kept beside, and the page works again.
  dialogs.shown.clear();
  dialogs.questionAnswers = {Answer::Yes};
  ClickButton(Find<QPushButton>("btnExtrasAside"));
  EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
  QFile aside(SettingsPath() + ".damaged");
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  EXPECT_EQ(aside.readAll(), damaged);
  EXPECT_TRUE(Find<QCheckBox>("cbDrawerFronts")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("btnExtrasAside")->isVisible());
  EXPECT_EQ(dialogs.shown.back().kind, ShownBox::Kind::Message);
}

TEST_F(ExtrasWindowTest, GridsShrinkBackAndFlagsBeyondSixteenRowsAreKept) {
  WriteProject({DrawerBase("A"), Cabinet("B")});
  WriteSettings(R"({"cabinets": {"A": {"drawers": {}}}})");
  Open();
  QTableWidget* carcass = Find<QTableWidget>("sgCarcass");
  ASSERT_EQ(carcass->rowCount(), kCarcassRows + 4);
  ClickTab(Tfm_Input::kCutListPage);
  carcass->scrollToItem(carcass->item(18, 0));
  ClickRow(carcass, 18);  // DR-Box Bottom: beyond what the record's flags hold
  ClickRow(carcass, 15);
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Settings().Find("A")->rowFlags[0], std::vector<int>{18});
  EXPECT_EQ(ReadProject()[0].NOTEFLAGS[0], FlagBit(15));

  // Another cabinet: its own rows only, nothing left of the longer list.
  ChooseCabinet("B");
  ASSERT_EQ(carcass->rowCount(), kCarcassRows);
  EXPECT_EQ(Find<QTableWidget>("sgDoors")->rowCount(), kDoorRows);
  EXPECT_EQ(RowColour(carcass, 14), QColor(Qt::white));
  ChooseCabinet("A");
  EXPECT_TRUE(window->RowFlagged(CAR, 18));
  EXPECT_EQ(RowColour(carcass, 18), QColor(Qt::yellow));
}

}  // namespace
}  // namespace bw::test
