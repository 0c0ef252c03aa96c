/*
 * Tests the settings dialog TSettingsForm against a settings file kept in a test environment. It
 * checks what the controls show on opening, and what Apply and OK write to the file and to the
 * global AppSettings. It also covers what Cancel, a failed write and a language switch do.
 * TTestEnvironment supplies the file paths and collects error and message text, and small helpers
 * read back single keys, raw bytes and key order. The font button's tests act inside the real
 * TFontDialogWindow through timers, and other tests cover the scene window, the music file dialog,
 * filter-string conversion and the colour combo box.
 */
#include "base/IniFile.h"
#include "dialogs/ColorComboBox.h"
#include "dialogs/FontDialog.h"
#include "dialogs/Unit_Settings.h"
#include "i18n/Zovududerudavo.h"
#include "scene/BackgroundColors.h"
#include "scene/ImageView.h"
#include "scene/Unit_Main.h"
#include "store/SettingsStore.h"
#include "support/FileFaults.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Section used for every lookup in the settings file.
const QString Section = QStringLiteral("Settings");

// Reads one key back from the file on disk; the default "(none)" tells a missing key apart from an
// empty value.
QString StoredText(const char* key)
{
    return TIniFile(SettingsIniPath())
        .ReadString(Section, QString::fromLatin1(key), QStringLiteral("(none)"));
}

// An absent or unreadable file gives an empty array, which differs from any written content.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of the settings file in the order they stand in it.
QStringList KeysInFile()
{
    QStringList keys;
    for (const QByteArray& line : FileBytes(SettingsIniPath()).split('\n')) {
        // A line counts as key=value when = comes after its first character; the [Settings] header
        // and blank lines have none and are skipped.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys << QString::fromUtf8(line.left(equals));
    }
    return keys;
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestSettingsForm : public QObject
{
    Q_OBJECT

private slots:
    // Both hooks select English, so each test starts in English even after one that switches
    // language.
    void init() { SwitchLanguage(LangEnglish); }
    void cleanup() { SwitchLanguage(LangEnglish); }

    void freshSystemShowsDefaults();
    void storedValuesLoad_data();
    void storedValuesLoad();
    void malformedColourStopsCreation();
    void saveWritesTheControls_data();
    void saveWritesTheControls();
    void okClosesApplyStaysCancelSavesNothing();
    void failedSaveKeepsDialogAndSettings();
    void languageSwitchSavesAppliesAndRelabels();
    void appliesToTheSceneWindow();
    void fontButtonHandsOverTheCaptionFont_data();
    void fontButtonHandsOverTheCaptionFont();
    void chosenFontLivesUntilSaved();
    void helpMessage();
    void musicFileDialog();
    void nameFilters_data();
    void nameFilters();
    void colourPicker();
};

// Without a settings file every control shows the dialog's own defaults.
void TestSettingsForm::freshSystemShowsDefaults()
{
    // A fresh environment has no settings file, so every control shows the form's default.
    TTestEnvironment env;
    TSettingsForm form;
    QCOMPARE(form.ComboBox_FMoveSpeed->currentText(), QStringLiteral("0.08"));
    QCOMPARE(form.ComboBox_TaijiStyle->currentIndex(), 0);
    QCOMPARE(form.ComboBox_TaijiStyle->currentText(), QStringLiteral("Black & White"));
    QCOMPARE(form.ComboBox_AnimationSpeed->currentText(), QStringLiteral("0.02"));
    // The navy entry is the default fill, stored elsewhere in these tests as FF000080.
    QCOMPARE(form.ColorComboBox_FillColor->currentIndex(), NavyColorIndex);
    for (QCheckBox* on : {form.CheckBox_Duilian, form.CheckBox_Pingbao, form.CheckBox_UpDown,
                          form.music_CheckBox, form.CheckBox_Animation, form.CheckBox_Jingwen})
        QVERIFY2(on->isChecked(), qPrintable(on->text()));
    for (QCheckBox* off :
         {form.CheckBox_LED, form.fixed_CheckBox, form.CheckBox_AutoChangeFillColor})
        QVERIFY2(!off->isChecked(), qPrintable(off->text()));
    QCOMPARE(form.ComboBox_LEDStyle->currentText(), QStringLiteral("Left to right"));
    QCOMPARE(form.CBLange->currentText(), QStringLiteral("English"));
    QVERIFY(form.Tile_Edit->toPlainText().isEmpty());
    QVERIFY(form.music_Edit->text().isEmpty());
    // The scripture box is checked by default yet hidden; saveWritesTheControls shows that its
    // state is still saved.
    QVERIFY(form.CheckBox_Jingwen->isHidden());
    QCOMPARE(form.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(form.size(), QSize(594, 490));
    // The caption font fields come from the file's defaults too.
    QCOMPARE(AppSettings.TitleFontName, QStringLiteral("Microsoft YaHei"));
    QCOMPARE(AppSettings.TitleFontColor, 0xFFFFD700u);
    QVERIFY(env.Errors.isEmpty());
}

void TestSettingsForm::storedValuesLoad_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("fillIndex");
    // Out-of-range indexes such as 7, 20 and -1 fall back to the first direction and English; a
    // colour with no list entry keeps navy selected.
    QTest::newRow("direction 7, language 20")
        << QByteArray("LEDStyle=7\nLang=20\n") << "Left to right"
        << "English" << NavyColorIndex;
    QTest::newRow("direction -1, language -1")
        << QByteArray("LEDStyle=-1\nLang=-1\n") << "Left to right"
        << "English" << NavyColorIndex;
    QTest::newRow("bottom to top, German, red")
        << QByteArray("LEDStyle=2\nLang=5\nFillColor=FFFF0000\n") << "Bottom to top"
        << "German" << BackgroundColorIndexOf(0xFFFF0000);
    QTest::newRow("unmatched colour keeps navy")
        << QByteArray("FillColor=FF123456\n") << "Left to right"
        << "English" << NavyColorIndex;
}

void TestSettingsForm::storedValuesLoad()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, direction);
    QFETCH(QString, language);
    QFETCH(int, fillIndex);
    TTestEnvironment env;
    env.writeIni("[Settings]\n" + ini);
    TSettingsForm form;
    QCOMPARE(form.ComboBox_LEDStyle->currentText(), direction);
    QCOMPARE(form.CBLange->currentText(), language);
    QCOMPARE(form.ColorComboBox_FillColor->currentIndex(), fillIndex);
    // The stored colour reaches the settings even when no entry shows it.
    const QRgb stored = ParseStoredColor(
        TIniFile(env.iniPath())
            .ReadString(Section, QStringLiteral("FillColor"), QStringLiteral("FF000080")),
        QString());
    // For the unmatched row, FF123456 has no entry, yet AppSettings.FillColor takes it; a file
    // with no FillColor key parses the default FF000080.
    QCOMPARE(AppSettings.FillColor, stored);
}

void TestSettingsForm::malformedColourStopsCreation()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nTitleFontColor=gold\n");
    // Building the form with a colour that is not hex throws EConvertError, and the message must
    // name both the bad value and its key.
    const QString message = thrownMessage<EConvertError>([] { TSettingsForm form; });
    QVERIFY2(message.contains(QStringLiteral("gold")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("TitleFontColor")), qPrintable(message));
}

// What a user sets in the controls is what the file and the settings get.
void TestSettingsForm::saveWritesTheControls_data()
{
    QTest::addColumn<int>("moveSpeed");
    QTest::addColumn<int>("animationSpeed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("storedFill");
    QTest::addColumn<bool>("scripture");
    QTest::addColumn<QString>("expectedMoveSpeed");
    QTest::addColumn<double>("expectedStep");
    QTest::addColumn<double>("expectedParticleStep");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedFill");

    // Move-speed index 0, 1 and 2 give TaijiStep 0.02, 0.08 and 0.16. Animation index 0, 1 and 2
    // give ParticleStep 0.01, 0.02 and 0.03. Index -1 writes -1 and keeps the preset 0.05 and
    // 0.02.
    QTest::newRow("first speed item steps 0.02 at once")
        << 0 << 2 << "one line" << QByteArray("FF000080") << true << "0" << 0.02 << 0.03
        << "one line"
        << "FF000080";
    // Both kinds of line break are removed, not replaced, so "one", "two" and "three" become
    // onetwothree.
    QTest::newRow("three-line caption is joined")
        << 2 << 0 << "one\ntwo\r\nthree" << QByteArray("FF000080") << true << "2" << 0.16 << 0.01
        << "onetwothree"
        << "FF000080";
    QTest::newRow("nothing selected writes -1 and keeps the steps")
        << -1 << -1 << "" << QByteArray("FF000080") << true << "-1" << 0.05 << 0.02 << ""
        << "FF000080";
    // A stored colour with no list entry is saved as navy, though loading had kept it in
    // AppSettings.
    QTest::newRow("unmatched colour saves navy")
        << 1 << 1 << "x" << QByteArray("FF123456") << true << "1" << 0.08 << 0.02 << "x"
        << "FF000080";
    // The hidden box's unchecked state is still written, as 0.
    QTest::newRow("hidden scripture box saved")
        << 1 << 1 << "x" << QByteArray("FFFF0000") << false << "1" << 0.08 << 0.02 << "x"
        << "FFFF0000";
}

void TestSettingsForm::saveWritesTheControls()
{
    QFETCH(int, moveSpeed);
    QFETCH(int, animationSpeed);
    QFETCH(QString, caption);
    QFETCH(QByteArray, storedFill);
    QFETCH(bool, scripture);
    QFETCH(QString, expectedMoveSpeed);
    QFETCH(double, expectedStep);
    QFETCH(double, expectedParticleStep);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedFill);
    TTestEnvironment env;
    // Writing FillColor and Jingwen first fixes the file's first two keys, which the key-order
    // checks rely on.
    env.writeIni("[Settings]\nFillColor=" + storedFill + "\nJingwen=1\n");
    TSettingsForm form;
    QVERIFY(form.CheckBox_Jingwen->isChecked());
    form.ComboBox_FMoveSpeed->setCurrentIndex(moveSpeed);
    form.ComboBox_AnimationSpeed->setCurrentIndex(animationSpeed);
    form.Tile_Edit->setPlainText(caption);
    form.CheckBox_Jingwen->setChecked(scripture);
    form.CheckBox_LED->setChecked(true);
    form.ComboBox_LEDStyle->setCurrentIndex(1);
    form.music_Edit->setText(QStringLiteral("/music/song.mp3"));
    // Preset steps that the -1 row expects to survive the save.
    AppSettings.TaijiStep = 0.05;
    AppSettings.ParticleStep = 0.02;

    Click(form.btnApply);

    QVERIFY2(env.Errors.isEmpty(), qPrintable(env.Errors.join(u'\n')));
    QCOMPARE(StoredText("MoveSpeed"), expectedMoveSpeed);
    QCOMPARE(StoredText("AnimationSpeed"), QString::number(animationSpeed));
    QCOMPARE(StoredText("Jingwen"), scripture ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(StoredText("LED"), QStringLiteral("1"));
    QCOMPARE(StoredText("LEDStyle"), QStringLiteral("1"));
    // The English catalogue selected by init is written as Lang 3.
    QCOMPARE(StoredText("Lang"), QStringLiteral("3"));
    QCOMPARE(StoredText("FillColor"), expectedFill);
    QCOMPARE(StoredText("TitleFontColor"), QStringLiteral("FFFFD700"));
    QCOMPARE(StoredText("Title"), QStringLiteral("(none)")); // the caption has its own file
    // The caption file holds the UTF-8 byte order mark followed by the joined caption in UTF-8.
    QCOMPARE(FileBytes(SettingsTitlePath()), "\xEF\xBB\xBF" + expectedTitle.toUtf8());
    QCOMPARE(KeysInFile().constFirst(), QStringLiteral("FillColor")); // was there before
    // Keys already in the file keep their places, and new keys follow in the order the form writes
    // them, starting at index 2.
    QCOMPARE(KeysInFile().mid(2, 3), (QStringList{"MoveSpeed", "TaijiStyle", "AnimationSpeed"}));

    QCOMPARE(AppSettings.TaijiStep, expectedStep);
    QCOMPARE(AppSettings.ParticleStep, expectedParticleStep);
    QCOMPARE(AppSettings.Title, expectedTitle);
    QCOMPARE(AppSettings.Jingwen, scripture);
    QVERIFY(AppSettings.LED);
    QCOMPARE(AppSettings.LEDStyle, 1);
    QCOMPARE(AppSettings.MusicFile, QStringLiteral("/music/song.mp3"));
    // The fill setting follows what was saved, not the unmatched value that was loaded.
    QCOMPARE(AppSettings.FillColor, ParseStoredColor(expectedFill, QString()));
}

void TestSettingsForm::okClosesApplyStaysCancelSavesNothing()
{
    TTestEnvironment env;
    {
        TSettingsForm form;
        form.show();
        form.CheckBox_LED->setChecked(true);
        // Cancel hides the dialog as Rejected, writes no file and leaves AppSettings.LED false.
        Click(form.btnCancel);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(SettingsIniPath()));
        QVERIFY(!AppSettings.LED);
    }
    {
        TSettingsForm form;
        form.show();
        form.CheckBox_LED->setChecked(true);
        // Apply writes and applies but keeps the dialog open; OK then saves the newer, unchecked
        // state and closes.
        Click(form.btnApply);
        QVERIFY(form.isVisible());
        QCOMPARE(StoredText("LED"), QStringLiteral("1"));
        QVERIFY(AppSettings.LED);
        form.CheckBox_LED->setChecked(false);
        Click(form.btnOK);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(StoredText("LED"), QStringLiteral("0"));
        QVERIFY(!AppSettings.LED);
    }
    QVERIFY(env.Errors.isEmpty());
}

// A save that cannot be written says so, changes no setting and keeps the
// dialog open, so nothing the user typed is lost.
void TestSettingsForm::failedSaveKeepsDialogAndSettings()
{
#ifdef Q_OS_UNIX
    TTestEnvironment env;
    TSettingsForm form;
    form.show();
    form.CheckBox_LED->setChecked(true);
    form.Tile_Edit->setPlainText(QStringLiteral("caption"));
    const TAppSettings before = AppSettings;
    {
        // The limit is confined to these braces, so only the OK click meets the failing write.
        const FileSizeLimit limit(0);
        QVERIFY(limit.active());
        Click(form.btnOK);
    }
    // Exactly one error, naming the settings file path.
    QCOMPARE(env.Errors, QStringList{QStringLiteral("Unable to write to ") + SettingsIniPath()});
    QVERIFY(form.isVisible());
    // The settings are compared with the copy taken before the click, so a failed save must apply
    // nothing.
    QCOMPARE(AppSettings.LED, before.LED);
    QCOMPARE(AppSettings.Title, before.Title);
    QCOMPARE(form.Tile_Edit->toPlainText(), QStringLiteral("caption"));
#else
    QSKIP("needs a file-size limit");
#endif
}

// Picking a language switches the catalogue, saves and applies every other
// edit as well, and relabels the dialog and the scene window.
void TestSettingsForm::languageSwitchSavesAppliesAndRelabels()
{
    TTestEnvironment env;
    // The scene window exists so that the switch can be seen relabelling it.
    TForm_Main scene(nullptr, QSize(640, 480));
    TSettingsForm form;
    form.CheckBox_LED->setChecked(true);
    form.Tile_Edit->setPlainText(QStringLiteral("Hallo"));
    QCOMPARE(scene.windowTitle(), QStringLiteral("Swirlmond ScreenSaver"));

    // Changing the index alone triggers the save; no OK or Apply is clicked.
    form.CBLange->setCurrentIndex(5); // German

    QVERIFY2(env.Errors.isEmpty(), qPrintable(env.Errors.join(u'\n')));
    QCOMPARE(CatalogueText(TxtSettings), QStringLiteral("Einstellungen"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(form.btnCancel->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(form.CBLange->currentIndex(), 5);
    QCOMPARE(form.CBLange->currentText(), CatalogueText(TxtLangGerman));
    QCOMPARE(scene.windowTitle(), QStringLiteral("Swirlmond Bildschirmschoner"));
    QCOMPARE(StoredText("Lang"), QStringLiteral("5"));
    QCOMPARE(StoredText("LED"), QStringLiteral("1"));
    QVERIFY(AppSettings.LED);
    QCOMPARE(AppSettings.Title, QStringLiteral("Hallo"));
    // The banner's last title holding the caption shows that the scene was given the new settings.
    QCOMPARE(scene.banner().State().FLastTitleText, QStringLiteral("Hallo")); // applied

    // The dialog's own relabelling of the list does not count as a pick.
    QCOMPARE(KeysInFile().count(QStringLiteral("Lang")), 1);
}

// OK and Apply re-apply the settings to the scene window when it exists.
void TestSettingsForm::appliesToTheSceneWindow()
{
    TTestEnvironment env;
    TForm_Main scene(nullptr, QSize(640, 480));
    // The top image starts visible; with Duilian unchecked, Apply must hide it.
    QVERIFY(scene.imageTop()->isVisibleTo(&scene));
    TSettingsForm form;
    form.CheckBox_Duilian->setChecked(false);
    form.CheckBox_AutoChangeFillColor->setChecked(true);
    // Picks the red entry by value; the scene must then use it as its fill.
    form.ColorComboBox_FillColor->SelectColorValue(0xFFFF0000);
    Click(form.btnApply);
    QVERIFY(!scene.imageTop()->isVisibleTo(&scene));
    QCOMPARE(scene.backgroundFill(), 0xFFFF0000u);
}

// Runs action on the font dialog's window once it is open; a window still
// open after ten seconds is closed, so a failed check cannot hang the run.
void OnFontDialogWindow(const std::function<void(TFontDialogWindow&)>& action)
{
    // The zero-delay timer runs inside the modal loop that the following click starts; a failed
    // QVERIFY returns from the lambda and leaves the window to the closer.
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<TFontDialogWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        action(*window);
    });
    QTimer::singleShot(10000, [] {
        if (QWidget* open = QApplication::activeModalWidget())
            open->close();
    });
}

void TestSettingsForm::fontButtonHandsOverTheCaptionFont_data()
{
    QTest::addColumn<QByteArray>("storedSize");
    QTest::addColumn<int>("shownSize");
    // Stored sizes are floats and the window takes a whole size. Halves go to the even neighbour,
    // so 10.5 gives 10 and 11.5 gives 12; 0 and negative sizes become -1, Automatic.
    QTest::newRow("whole size") << QByteArray("14") << 14;
    QTest::newRow("a half goes down to the even size") << QByteArray("10.5") << 10;
    QTest::newRow("a half goes up to the even size") << QByteArray("11.5") << 12;
    QTest::newRow("automatic") << QByteArray("0") << -1;
    QTest::newRow("negative is automatic too") << QByteArray("-3") << -1;
}

// The font dialog opens on the caption font as the settings hold it.
void TestSettingsForm::fontButtonHandsOverTheCaptionFont()
{
    QFETCH(QByteArray, storedSize);
    QFETCH(int, shownSize);
    TTestEnvironment env;
    env.writeIni("[Settings]\nTitleFontName=DejaVu Sans\nTitleFontSize=" + storedSize +
                 "\nTitleFontBold=0\nTitleFontItalic=1\nTitleFontColor=FF102030\n");
    TSettingsForm form;
    // Two lines in the caption; the preview must show them joined as YinYang.
    form.Tile_Edit->setPlainText(QStringLiteral("Yin\nYang"));
    TFontChoice shown;
    QString preview;
    OnFontDialogWindow([&](TFontDialogWindow& window) {
        shown = window.choice();
        preview = window.preview->text();
        // Rejecting leaves the settings as they were.
        window.reject();
    });
    Click(form.Font_Button);
    QCOMPARE(shown.Family, QStringLiteral("DejaVu Sans"));
    QCOMPARE(shown.Size, shownSize);
    QVERIFY(!shown.Bold);
    QVERIFY(shown.Italic);
    QCOMPARE(shown.Color, 0xFF102030u);
    QCOMPARE(preview, QStringLiteral("YinYang"));
}

// A font chosen with OK is the caption's at once, before any save; Cancel
// on the settings dialog then keeps it in the settings but not in the file.
void TestSettingsForm::chosenFontLivesUntilSaved()
{
    TTestEnvironment env;
    // The bytes are kept to show that Cancel leaves the file as it was.
    env.writeIni("[Settings]\nTitleFontName=DejaVu Sans\nTitleFontSize=12\n");
    const QByteArray fileBefore = FileBytes(env.iniPath());
    TSettingsForm form;
    form.show();
    OnFontDialogWindow([](TFontDialogWindow& window) {
        TFontChoice choice = window.choice();
        choice.Family = QStringLiteral("DejaVu Serif");
        choice.Size = 30;
        choice.Bold = false;
        choice.Underline = true;
        // The window's controls are set through setChoice and setColor, and OK confirms them.
        window.setChoice(choice);
        window.setColor(0xFF336699);
        QTest::mouseClick(window.okButton, Qt::LeftButton);
    });
    Click(form.Font_Button);
    QCOMPARE(AppSettings.TitleFontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(AppSettings.TitleFontSize, 30.0f);
    QVERIFY(!AppSettings.TitleFontBold);
    QVERIFY(AppSettings.TitleFontUnderline);
    QCOMPARE(AppSettings.TitleFontColor, 0xFF336699u);
    // The caption edit takes the new font at once.
    QCOMPARE(form.Tile_Edit->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(form.Tile_Edit->font().underline());

    // The font dialog cancelled changes nothing.
    OnFontDialogWindow([](TFontDialogWindow& window) { window.reject(); });
    Click(form.Font_Button);
    QCOMPARE(AppSettings.TitleFontName, QStringLiteral("DejaVu Serif"));

    // Cancel on the settings dialog writes nothing, yet AppSettings keeps the font chosen before
    // it.
    Click(form.btnCancel);
    QCOMPARE(AppSettings.TitleFontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(FileBytes(env.iniPath()), fileBefore);
    // The next opening reads the file's font again.
    TSettingsForm next;
    // Building another form reads the font from the file again.
    QCOMPARE(AppSettings.TitleFontName, QStringLiteral("DejaVu Sans"));
}

void TestSettingsForm::helpMessage()
{
    TTestEnvironment env;
    SwitchLanguage(1);
    TSettingsForm form;
    Click(form.btnHelp);
    // The message is the catalogue's heading and key help joined by CR LF, in language 1.
    QCOMPARE(env.Messages, QStringList{CatalogueText(TxtHelpHeading) + QStringLiteral("\r\n") +
                                       CatalogueText(TxtKeyHelp)});
}

// The music button asks for an existing file with the catalogue's title and
// filters; a confirmed file fills the path field and nothing is saved yet.
void TestSettingsForm::musicFileDialog()
{
    TTestEnvironment env;
    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    // An empty file is enough, since the dialog asks for an existing file.
    QFile(song).open(QIODevice::WriteOnly);
    TSettingsForm form;
    form.show();

    bool checked = false;
    QTimer::singleShot(0, [&] {
        // Looked up as a child of the form while its modal loop runs.
        auto* dialog = form.findChild<QFileDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select background music file"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(
            dialog->nameFilters(),
            (QStringList{"Audio files (*.mp3 *.wav *.wma *.flac *.m4a *.aac)", "All files (*.*)"}));
        dialog->selectFile(song);
        checked = true;
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Click(form.music_Button);
    QVERIFY(checked);
    // The field holds the path with native separators.
    QCOMPARE(form.music_Edit->text(), QDir::toNativeSeparators(song));
    // Picking a file saves nothing.
    QVERIFY(!QFile::exists(SettingsIniPath()));

    // Cancelled: the field keeps its text.
    QTimer::singleShot(0, [&] { form.findChild<QFileDialog*>()->reject(); });
    // The second opening is rejected, and the field keeps the earlier path.
    Click(form.music_Button);
    QCOMPARE(form.music_Edit->text(), QDir::toNativeSeparators(song));
}

void TestSettingsForm::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Each description|patterns pair becomes "description (patterns)" with semicolons turned into
    // spaces. A description that already ends in its pattern list does not get it twice, while
    // other parentheses stay.
    QTest::newRow("two pairs") << "Audio (*.mp3;*.wav)|*.mp3;*.wav|All (*.*)|*.*"
                               << QStringList{"Audio (*.mp3 *.wav)", "All (*.*)"};
    QTest::newRow("description without patterns")
        << "Music|*.flac" << QStringList{"Music (*.flac)"};
    QTest::newRow("parentheses inside a translated description")
        << "Fichiers (audio) (*.mp3)|*.mp3" << QStringList{"Fichiers (audio) (*.mp3)"};
    // A trailing description with no patterns after it is dropped.
    QTest::newRow("dangling description is dropped")
        << "Audio|*.mp3|Alone" << QStringList{"Audio (*.mp3)"};
}

void TestSettingsForm::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(NameFiltersFrom(filter), expected);
}

void TestSettingsForm::colourPicker()
{
    TColorComboBox picker;
    // count and ColorCount both equal the size of the background colour table.
    QCOMPARE(picker.count(), BackgroundColorCount);
    QCOMPARE(picker.ColorCount(), BackgroundColorCount);
    QCOMPARE(picker.itemText(NavyColorIndex), QStringLiteral("Navy"));
    QVERIFY(!picker.itemIcon(0).isNull());
    // Cyan and Aqua share a value: the first entry wins.
    QVERIFY(picker.SelectColorValue(0xFF00FFFF));
    QCOMPARE(picker.currentText(), QStringLiteral("Aqua"));
    // A value with no entry returns false and leaves the selection as it was.
    QVERIFY(!picker.SelectColorValue(0xFF00FFFE));
    QCOMPARE(picker.currentText(), QStringLiteral("Aqua"));
    // SelectColor returns the entry's colour; the transparent entry has alpha 0, navy full alpha.
    QCOMPARE(picker.SelectColor(TransparentColorIndex), 0x00000000u);
    QCOMPARE(picker.SelectColor(NavyColorIndex), 0xFF000080u);
    picker.setCurrentIndex(-1);
    // With no entry selected, SelectedColor gives 0.
    QCOMPARE(picker.SelectedColor(), 0u);
}

QTEST_MAIN(TestSettingsForm)
#include "test_settingsform.moc"
