/*
 * Drives the font dialog through its widgets the way a user would, then checks what comes back.
 * TFontDialog carries the properties: family, size, styles and colour. Its Execute opens a
 * TFontDialogWindow in a modal loop, and a zero-delay timer acts inside that window through real
 * mouse and key events. Some tests build a TFontDialogWindow directly and use setChoice, choice
 * and setColor without the modal loop. Every test needs at least two public font families, which
 * initTestCase checks once, and cleanup restores English after the language rows.
 */
#include "dialogs/FontDialog.h"
#include "i18n/Zovududerudavo.h"
#include "support/LanguageRows.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Leaves out private families, so that FFamilies holds exactly the names the family list is
// expected to show, as filterNarrowsTheList compares.
QStringList PublicFamilies()
{
    QStringList families;
    const QStringList all = QFontDatabase::families();
    for (const QString& family : all)
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    return families;
}

// Properties and the result event as the settings dialog sees them.
struct TRecordedResult
{
    // Counts how often OnDialogResult fired; every Execute in these tests expects exactly one
    // call.
    int Calls = 0;
    QObject* Sender = nullptr;
    int ModalResult = 0;
};

// The handler captures recorded by reference, so recorded must outlive every Execute of dialog
// that may fire it.
void Record(TFontDialog& dialog, TRecordedResult& recorded)
{
    dialog.OnDialogResult = [&recorded](QObject* sender, int modalResult) {
        ++recorded.Calls;
        recorded.Sender = sender;
        recorded.ModalResult = modalResult;
    };
}

// Gathers the seven properties into one TFontChoice so that a whole state can be compared with ==
// in a single check, as cancelKeepsTheProperties does.
TFontChoice PropertiesOf(const TFontDialog& dialog)
{
    TFontChoice choice;
    choice.Family = dialog.FontName;
    choice.Size = dialog.FontSize;
    choice.Bold = dialog.BoldSelected;
    choice.Italic = dialog.ItalicSelected;
    choice.Underline = dialog.UnderlineSelected;
    choice.Strikeout = dialog.StrikethroughSelected;
    choice.Color = dialog.FontColor;
    return choice;
}

// Mirror of PropertiesOf. In the tests' brace lists the four flags run bold, italic, underline,
// strikeout; okStoresTheChoices' window checks bear this out, where {initial, 14, true, false,
// false, true, ...} shows bold and strikeout ticked.
void SetProperties(TFontDialog& dialog, const TFontChoice& choice)
{
    dialog.FontName = choice.Family;
    dialog.FontSize = choice.Size;
    dialog.BoldSelected = choice.Bold;
    dialog.ItalicSelected = choice.Italic;
    dialog.UnderlineSelected = choice.Underline;
    dialog.StrikethroughSelected = choice.Strikeout;
    dialog.FontColor = choice.Color;
}

// Runs the dialog with the user's part played by act, once the window is
// up. Should act leave the window open (a check inside it failed), a
// watchdog closes every modal window so the test fails instead of hanging.
bool ExecuteWith(TFontDialog& dialog, const std::function<void(TFontDialogWindow*)>& act)
{
    // A zero-delay timer fires only once an event loop runs, here the modal loop inside Execute,
    // so the active modal widget is the dialog's window; a failing QVERIFY returns from this
    // lambda alone and act is skipped.
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<TFontDialogWindow*>(QApplication::activeModalWidget());
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        act(window);
    });
    // The watchdog lives in this stack frame, so it stops when Execute returns and cannot close a
    // window in a later test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // Loops because closing one modal window can leave another beneath it active.
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    watchdog.start(10000);
    return dialog.Execute();
}

void ClickItem(QListWidget* list, QListWidgetItem* item)
{
    // Scrolls first: for a row outside the viewport visualItemRect lies beyond the visible area
    // and the click would hit nothing.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// A click on the box's indicator: a check box stretched by its layout does
// not take clicks beyond its text.
void ClickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    // The indicator rectangle comes from the style for the option just filled from the box, in the
    // box's own coordinates.
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void TypeSize(TFontDialogWindow* window, const QString& size)
{
    QLineEdit* edit = window->sizeBox->lineEdit();
    // Ctrl+A selects the whole edit text, so typed digits replace the old size instead of being
    // appended; for an empty size, Backspace deletes that selection and leaves the Automatic
    // state.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (size.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, size);
}

// Keeps list order, so the result can be compared with FFamilies as a whole.
QStringList ShownFamilies(const QListWidget* list)
{
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        if (!list->item(row)->isHidden())
            shown << list->item(row)->text();
    return shown;
}

// A piece of a family's name that some other family's name lacks, so that
// filtering by it leaves some families out.
QString NarrowingFilter(const QStringList& families)
{
    // Tries each family's prefixes from three characters up and returns the first piece some
    // family lacks, ignoring case. With families "Sans" and "Serif", the piece "San" is not in
    // "Serif" and is returned. Names shorter than three characters yield no piece, and an empty
    // string comes back only when no piece qualifies.
    for (const QString& family : families)
        for (int length = 3; length <= family.size(); ++length) {
            QString piece = family.left(length);
            for (const QString& other : families)
                if (!other.contains(piece, Qt::CaseInsensitive))
                    return piece;
        }
    return {};
}

} // namespace

// QtTest runs each private slot as a test; each _data slot feeds rows to the slot of the same
// name, and cleanup runs after every test.
class TestFontDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() { SwitchLanguage(LangEnglish); }

    void okStoresTheChoices();
    void cancelKeepsTheProperties_data();
    void cancelKeepsTheProperties();
    void automaticSize_data();
    void automaticSize();
    void typedSizeIsNotCompleted();
    void chosenFamilyInView();
    void colourIsOpaque();
    void filterNarrowsTheList();
    void filterWithoutMatchKeepsTheFamily();
    void missingFamilyStaysChosen();
    void previewFollowsTheControls();
    void colourDialogGivesOpaqueColour();
    void colourDialogCancelled();
    void texts_data();
    void texts();

private:
    // Filled once by initTestCase; the tests use its first and last entries as two different
    // families.
    QStringList FFamilies;
};

void TestFontDialog::initTestCase()
{
    FFamilies = PublicFamilies();
    // Two are needed because several tests move the choice from one end of the list to the other.
    QVERIFY2(FFamilies.size() >= 2, "the tests need two installed font families");
}

// The user narrows the list, picks another family, types a size, toggles
// two styles and presses OK.
void TestFontDialog::okStoresTheChoices()
{
    // initial and target differ, so a pass shows that the click on the list set FontName, not the
    // starting value.
    const QString initial = FFamilies.last();
    const QString target = FFamilies.first();
    TFontDialog dialog;
    SetProperties(dialog, {initial, 14, true, false, false, true, 0xFF112233});
    TRecordedResult recorded;
    Record(dialog, recorded);

    const bool ok = ExecuteWith(dialog, [&](TFontDialogWindow* window) {
        // The window opens with the properties' values, the family in view.
        QListWidgetItem* current = window->familyList->currentItem();
        QVERIFY(current != nullptr);
        QCOMPARE(current->text(), initial);
        QVERIFY(window->familyList->viewport()->rect().intersects(
            window->familyList->visualItemRect(current)));
        QCOMPARE(window->sizeBox->currentText(), QStringLiteral("14"));
        QVERIFY(window->boldBox->isChecked());
        QVERIFY(!window->italicBox->isChecked());
        QVERIFY(!window->underlineBox->isChecked());
        QVERIFY(window->strikeoutBox->isChecked());

        // Typed in upper case because the filter ignores case; findItems with MatchFixedString
        // also compares without case and must find one row.
        QTest::keyClicks(window->familyFilter, target.toUpper());
        const QList<QListWidgetItem*> matches =
            window->familyList->findItems(target, Qt::MatchFixedString);
        QCOMPARE(matches.size(), 1);
        QVERIFY(!matches.first()->isHidden());
        ClickItem(window->familyList, matches.first());
        TypeSize(window, QStringLiteral("17"));
        ClickCheckBox(window->italicBox);
        ClickCheckBox(window->strikeoutBox);
        // Net change: italic off to on, strikeout on to off, bold and underline untouched, as the
        // checks after Execute expect.
        QTest::mouseClick(window->okButton, Qt::LeftButton);
    });

    QVERIFY(ok);
    QCOMPARE(recorded.Calls, 1);
    QCOMPARE(recorded.ModalResult, int(mrOk));
    // Checking the number 1 as well as mrOk pins the raw value that OnDialogResult hands on.
    QCOMPARE(recorded.ModalResult, 1);
    QCOMPARE(recorded.Sender, &dialog);
    QCOMPARE(dialog.FontName, target);
    QCOMPARE(dialog.FontSize, 17);
    QVERIFY(dialog.BoldSelected);
    QVERIFY(dialog.ItalicSelected);
    QVERIFY(!dialog.UnderlineSelected);
    QVERIFY(!dialog.StrikethroughSelected);
    QCOMPARE(dialog.FontColor, QRgb(0xFF112233));
}

void TestFontDialog::cancelKeepsTheProperties_data()
{
    // Three ways to leave without OK; each must report mrCancel and leave all properties as they
    // were set.
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << QStringLiteral("button");
    QTest::newRow("Escape key") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestFontDialog::cancelKeepsTheProperties()
{
    QFETCH(QString, how);
    TFontDialog dialog;
    const TFontChoice before{FFamilies.first(), 11, false, true, true, false, 0xFF00A0FF};
    SetProperties(dialog, before);
    TRecordedResult recorded;
    Record(dialog, recorded);

    const bool ok = ExecuteWith(dialog, [&](TFontDialogWindow* window) {
        // Changes every part of the choice, and choice() then confirms that the window's state
        // differs; an unchanged result after closing therefore shows the cancel path discarded it.
        ClickItem(window->familyList, window->familyList->item(window->familyList->count() - 1));
        TypeSize(window, QStringLiteral("30"));
        ClickCheckBox(window->boldBox);
        ClickCheckBox(window->underlineBox);
        window->setColor(0xFF123456);
        QVERIFY(window->choice() != before);
        if (how == QStringLiteral("button"))
            QTest::mouseClick(window->cancelButton, Qt::LeftButton);
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
    });

    QVERIFY(!ok);
    QCOMPARE(recorded.Calls, 1);
    QCOMPARE(recorded.ModalResult, int(mrCancel));
    // mrCancel is pinned to 2 the same way mrOk is pinned to 1.
    QCOMPARE(recorded.ModalResult, 2);
    QCOMPARE(recorded.Sender, &dialog);
    QVERIFY(PropertiesOf(dialog) == before);
}

void TestFontDialog::automaticSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("action"); // what the user does to the size
    // Three routes to Automatic: starting at -1, clearing a shown 12, and moving up from 6 to the
    // list's first entry.
    QTest::newRow("automatic, untouched") << -1 << QStringLiteral("none");
    QTest::newRow("12, cleared") << 12 << QStringLiteral("clear");
    QTest::newRow("6, Automatic picked from the list") << 6 << QStringLiteral("up");
}

// -1 shows as the empty "Automatic" size and comes back as -1.
void TestFontDialog::automaticSize()
{
    QFETCH(int, size);
    QFETCH(QString, action);
    TFontDialog dialog;
    SetProperties(dialog, {FFamilies.first(), size, false, false, false, false, 0xFFFFD700});

    const bool ok = ExecuteWith(dialog, [&](TFontDialogWindow* window) {
        QLineEdit* edit = window->sizeBox->lineEdit();
        // -1 shows an empty edit under the Automatic placeholder; any other size shows its digits
        // and sets the sample's point size.
        if (size < 0) {
            QVERIFY(window->sizeBox->currentText().isEmpty());
            QCOMPARE(edit->placeholderText(), QStringLiteral("Automatic"));
        } else {
            QCOMPARE(window->sizeBox->currentText(), QString::number(size));
            QCOMPARE(window->preview->font().pointSize(), size);
        }
        if (action == QStringLiteral("clear")) {
            TypeSize(window, QString());
        } else if (action == QStringLiteral("up")) {
            // The first entry of the list is "Automatic"; picking it empties
            // the size.
            QTest::keyClick(window->sizeBox, Qt::Key_Up);
            QVERIFY(window->sizeBox->currentText().isEmpty());
        }
        QCOMPARE(window->choice().Size, -1);
        // The choice keeps -1 while the sample is drawn at the window's AutomaticPreviewSize.
        QCOMPARE(window->preview->font().pointSize(), TFontDialogWindow::AutomaticPreviewSize);
        QTest::mouseClick(window->okButton, Qt::LeftButton);
    });

    QVERIFY(ok);
    QCOMPARE(dialog.FontSize, -1);
}

// A size typed digit by digit stays what was typed, though longer sizes in
// the list begin with it.
void TestFontDialog::typedSizeIsNotCompleted()
{
    // Uses the window without the modal loop, so keys go straight to a shown widget.
    TFontDialogWindow window;
    window.setChoice({FFamilies.first(), -1, false, false, false, false, 0xFF000000});
    window.show();
    // Precondition: some list entry starts with 2, so completion would have a longer size to
    // offer.
    QVERIFY(window.sizeBox->findText(QStringLiteral("2"), Qt::MatchStartsWith) >= 0);
    // Completion acts only on the focused edit.
    window.activateWindow();
    window.sizeBox->lineEdit()->setFocus();
    // QTRY_VERIFY keeps the event loop running until focus arrives, since activation may not be
    // immediate.
    QTRY_VERIFY(window.sizeBox->lineEdit()->hasFocus());
    QTest::keyClicks(window.sizeBox->lineEdit(), QStringLiteral("2"));
    QCOMPARE(window.sizeBox->currentText(), QStringLiteral("2"));
    QCOMPARE(window.choice().Size, 2);
    QTest::keyClicks(window.sizeBox->lineEdit(), QStringLiteral("5"));
    QCOMPARE(window.choice().Size, 25);
    QTest::keyClicks(window.sizeBox->lineEdit(), QStringLiteral("x"));
    QCOMPARE(window.choice().Size, 25); // not a digit: refused
}

// In a list too short to show every family, the chosen one is scrolled
// into view when the window opens.
void TestFontDialog::chosenFamilyInView()
{
    TFontDialogWindow window;
    const int rowHeight = window.familyList->fontMetrics().height();
    // Limits the list to three rows' height so that the last family can start out of view; the
    // scroll bar check below confirms that premise.
    window.familyList->setFixedHeight(3 * rowHeight);
    window.setChoice({FFamilies.last(), 12, false, false, false, false, 0xFF000000});
    window.show();
    // Waits for the window to be exposed so that item geometry and the opening scroll exist before
    // measuring.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(window.familyList->verticalScrollBar()->maximum() > 0, "the list must scroll");
    const QListWidgetItem* current = window.familyList->currentItem();
    QVERIFY(current != nullptr);
    QCOMPARE(current->text(), FFamilies.last());
    // contains, unlike intersects in okStoresTheChoices, demands the whole row be visible.
    QVERIFY(
        window.familyList->viewport()->rect().contains(window.familyList->visualItemRect(current)));
}

// Whatever alpha the colour comes with, the dialog's colour is opaque.
void TestFontDialog::colourIsOpaque()
{
    TFontDialog dialog;
    // Alpha 00 goes in; the sample's text colour and the returned FontColor must both come out as
    // 0xFFFFD700.
    SetProperties(dialog, {FFamilies.first(), 12, false, false, false, false, 0x00FFD700});
    const bool ok = ExecuteWith(dialog, [&](TFontDialogWindow* window) {
        QCOMPARE(window->preview->palette().color(QPalette::WindowText).rgba(), QRgb(0xFFFFD700));
        QTest::mouseClick(window->okButton, Qt::LeftButton);
    });
    QVERIFY(ok);
    QCOMPARE(dialog.FontColor, QRgb(0xFFFFD700));

    TFontDialogWindow window;
    // 0x80123456 becomes 0xFF123456: only the alpha byte changes.
    window.setColor(0x80123456);
    QCOMPARE(window.choice().Color, QRgb(0xFF123456));
}

void TestFontDialog::filterNarrowsTheList()
{
    TFontDialogWindow window;
    window.setChoice({FFamilies.first(), 12, false, false, false, false, 0xFF000000});
    window.show();
    // With no filter every public family is shown, in FFamilies order.
    QCOMPARE(ShownFamilies(window.familyList), FFamilies);

    const QString filter = NarrowingFilter(FFamilies);
    QVERIFY2(!filter.isEmpty(), "every installed family has the same name");
    // Typed in the other case: the filter ignores case.
    const QString typed = filter == filter.toUpper() ? filter.toLower() : filter.toUpper();
    QTest::keyClicks(window.familyFilter, typed);
    QCOMPARE(window.familyFilter->text(), typed);

    const QStringList shown = ShownFamilies(window.familyList);
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.size() < FFamilies.size());
    // A family is shown exactly when it contains the filter, case ignored.
    for (const QString& family : FFamilies)
        QCOMPARE(shown.contains(family), family.contains(filter, Qt::CaseInsensitive));
    // The chosen family is one of those shown.
    QVERIFY(window.familyList->currentItem() != nullptr);
    QVERIFY(shown.contains(window.familyList->currentItem()->text()));
    QCOMPARE(window.choice().Family, window.familyList->currentItem()->text());

    // Clearing the filter brings every family back.
    window.familyFilter->clear();
    QCOMPARE(ShownFamilies(window.familyList), FFamilies);
}

void TestFontDialog::filterWithoutMatchKeepsTheFamily()
{
    TFontDialogWindow window;
    const QString family = FFamilies.last();
    window.setChoice({family, 12, false, false, false, false, 0xFF000000});
    window.show();
    // A filter that hides every row must not clear the choice made before showing.
    QTest::keyClicks(window.familyFilter, QStringLiteral("#no family is called this#"));
    QVERIFY(ShownFamilies(window.familyList).isEmpty());
    QCOMPARE(window.choice().Family, family);
}

// A family that is not installed stays the choice unless the user picks
// another.
void TestFontDialog::missingFamilyStaysChosen()
{
    // The check below guards that this name really is absent from the installed families.
    const QString missing = QStringLiteral("Swirlmond Missing Family");
    QVERIFY(!FFamilies.contains(missing));
    TFontDialog dialog;
    SetProperties(dialog, {missing, 20, true, false, false, false, 0xFFFFD700});
    const bool ok = ExecuteWith(dialog, [&](TFontDialogWindow* window) {
        QVERIFY(window->familyList->currentItem() != nullptr);
        // The list holds a row with the missing name, and that row is current.
        QCOMPARE(window->familyList->currentItem()->text(), missing);
        QTest::mouseClick(window->okButton, Qt::LeftButton);
    });
    QVERIFY(ok);
    QCOMPARE(dialog.FontName, missing);
    QCOMPARE(dialog.FontSize, 20);
}

// Each change of a control shows at once in the sample.
void TestFontDialog::previewFollowsTheControls()
{
    TFontDialogWindow window;
    // The preview text is set before setChoice and shows verbatim.
    window.setPreviewText(QStringLiteral("Swirlmond caption"));
    window.setChoice({FFamilies.first(), 12, false, false, false, false, 0xFFFFD700});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QLabel* preview = window.preview;
    QCOMPARE(preview->text(), QStringLiteral("Swirlmond caption"));
    QCOMPARE(preview->font().family(), FFamilies.first());
    QCOMPARE(preview->font().pointSize(), 12);
    QCOMPARE(preview->palette().color(QPalette::WindowText).rgba(), QRgb(0xFFFFD700));

    ClickItem(window.familyList, window.familyList->item(window.familyList->count() - 1));
    QCOMPARE(preview->font().family(), FFamilies.last());
    TypeSize(&window, QStringLiteral("26"));
    QCOMPARE(preview->font().pointSize(), 26);

    // Pairs each style box with the QFont query it should turn on; the box's objectName labels any
    // failure.
    const struct
    {
        QCheckBox* box;
        std::function<bool(const QFont&)> shows;
    } styles[] = {
        {window.boldBox, [](const QFont& f) { return f.bold(); }},
        {window.italicBox, [](const QFont& f) { return f.italic(); }},
        {window.underlineBox, [](const QFont& f) { return f.underline(); }},
        {window.strikeoutBox, [](const QFont& f) { return f.strikeOut(); }},
    };
    // Each box starts off, since the choice had no styles, and one click must show in the sample's
    // font at once.
    for (const auto& style : styles) {
        const QByteArray name = style.box->objectName().toLatin1();
        QVERIFY2(!style.shows(preview->font()), name);
        ClickCheckBox(style.box);
        QVERIFY2(style.shows(preview->font()), name);
    }
    // After the loop all four styles are on; clicking italic again must turn off italic alone.
    ClickCheckBox(window.italicBox);
    QVERIFY(!preview->font().italic());
    QVERIFY(preview->font().bold());

    window.setColor(0xFF2040C0);
    QCOMPARE(preview->palette().color(QPalette::WindowText).rgba(), QRgb(0xFF2040C0));
    // The sample's background lets dark and light text both be read.
    const QColor darkBackground = preview->palette().color(QPalette::Window);
    window.setColor(0xFFFFFFFF);
    // Only the order of the two lightness values is checked: with white text the background is
    // darker than it was with 0xFF2040C0.
    QVERIFY(preview->palette().color(QPalette::Window).lightness() < darkBackground.lightness());
    // Gold is set back before the screenshot, so the saved image has a fixed colour.
    window.setColor(0xFFFFD700);

    SaveScreenshot(&window, QStringLiteral("fontdialog-English"));
}

// The colour dialog's alpha does not reach the result.
void TestFontDialog::colourDialogGivesOpaqueColour()
{
    TFontDialogWindow window;
    window.setChoice({FFamilies.first(), 12, false, false, false, false, 0xFFFFD700});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool seen = false;
    // Runs inside the colour dialog's modal loop, which the click below starts; a failed check
    // skips setting seen, and the check after the click catches that.
    QTimer::singleShot(0, &window, [&] {
        auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(colours != nullptr);
        QCOMPARE(colours->currentColor().rgba(), QRgb(0xFFFFD700));
        seen = true;
        // Alpha 128 is offered. Since 10, 20 and 30 are 0x0A, 0x14 and 0x1E, the expected
        // 0xFF0A141E differs from this input only by full alpha.
        colours->setCurrentColor(QColor(10, 20, 30, 128));
        colours->accept();
    });
    // Bound to window, which is destroyed at the end of the test, so this closer cannot fire into
    // a later test.
    QTimer::singleShot(10000, &window, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(window.colorButton, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(window.choice().Color, QRgb(0xFF0A141E));
    QCOMPARE(window.preview->palette().color(QPalette::WindowText).rgba(), QRgb(0xFF0A141E));
    // The button's swatch shows the colour.
    const QImage swatch =
        window.colorButton->icon().pixmap(window.colorButton->iconSize()).toImage();
    // Reads the centre pixel of the icon rendered at the button's icon size.
    QCOMPARE(swatch.pixel(swatch.rect().center()), QRgb(0xFF0A141E));
}

void TestFontDialog::colourDialogCancelled()
{
    TFontDialogWindow window;
    window.setChoice({FFamilies.first(), 12, false, false, false, false, 0xFFFFD700});
    window.show();
    QTimer::singleShot(0, &window, [] {
        auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(colours != nullptr);
        // Red is picked and then rejected, so the choice must keep its gold.
        colours->setCurrentColor(Qt::red);
        colours->reject();
    });
    QTimer::singleShot(10000, &window, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(window.colorButton, Qt::LeftButton);
    QCOMPARE(window.choice().Color, QRgb(0xFFFFD700));
}

void TestFontDialog::texts_data()
{
    // One row per language; texts switches to each in turn.
    AddRowPerLanguage();
}

// The title and the buttons come from the catalogue; the other words are
// those of Qt's font dialog and of Qt's other windows, as the platform
// translates them, and English where Qt has no translation (Hindi, Swahili).
void TestFontDialog::texts()
{
    QFETCH(int, language);
    SwitchLanguage(language);
    TFontDialogWindow window;
    QCOMPARE(window.windowTitle(), CatalogueText(TxtFont));
    QCOMPARE(window.okButton->text(), CatalogueText(TxtOK));
    QCOMPARE(window.cancelButton->text(), CatalogueText(TxtCancel));

    // Five texts in a fixed order, matched with english by index; itemText(0) is the size list's
    // Automatic entry.
    const QStringList words = {window.familyFilter->placeholderText(), window.sizeBox->itemText(0),
                               window.boldBox->text(), window.italicBox->text(),
                               window.colorButton->text()};
    const QStringList english = {QStringLiteral("Search"), QStringLiteral("Automatic"),
                                 QStringLiteral("&Bold"), QStringLiteral("&Italic"),
                                 QStringLiteral("&Colour...")};
    // Compares with the language's English name in LanguageNames, indexed by the row's language
    // number.
    const auto is = [language](const char* name) {
        return QLatin1String(LanguageNames[language]) == QLatin1String(name);
    };
    if (is("English"))
        QCOMPARE(words, english);
    else
        QVERIFY(words[1] != english[1]);
    if (is("Hindi") || is("Swahili"))
        QCOMPARE(words.mid(2), english.mid(2));
    for (qsizetype i = 0; i < words.size(); ++i)
        QVERIFY2(!words[i].isEmpty(), qPrintable(english[i]));
    if (is("German")) {
        QCOMPARE(words, QStringList({QStringLiteral("Suchen"), QStringLiteral("Automatisch"),
                                     QStringLiteral("Fett"), QStringLiteral("Kursiv"),
                                     QStringLiteral("Farbauswahl...")}));
        QCOMPARE(window.underlineBox->text(), QStringLiteral("&Unterstrichen"));
    }
    if (is("French"))
        QCOMPARE(window.sizeBox->itemText(0), QStringLiteral("Automatique"));

    // Looks up Qt's own translation in the QFontDialog context for the current language.
    const auto qtText = [](const char* source) {
        return QCoreApplication::translate("QFontDialog", source);
    };
    QCOMPARE(window.underlineBox->text(), qtText("&Underline"));
    QCOMPARE(window.strikeoutBox->text(), qtText("Stri&keout"));
    QStringList labels;
    QList<QLabel*> found = window.findChildren<QLabel*>();
    for (const QLabel* label : found) {
        // Only labels with a buddy are counted; exactly two are expected, those of the family
        // filter and the size box.
        if (label->buddy() == window.familyFilter)
            QCOMPARE(label->text(), qtText("&Font"));
        if (label->buddy() == window.sizeBox)
            QCOMPARE(label->text(), qtText("&Size"));
        if (label->buddy())
            labels << label->text();
    }
    QCOMPARE(labels.size(), 2);
}

QTEST_MAIN(TestFontDialog)
#include "test_fontdialog.moc"
