#include "dialogs/Unit_About.h"
#include "i18n/Zovududerudavo.h"
#include "scene/ProgramIcon.h"
#include "support/LanguageRows.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int Unbounded = 10000;

// The controls' places in the group box as designed.
constexpr int LabelLeft = 24;
constexpr int Label3Top = 24;
constexpr int Label1Top = 61;
constexpr int Label2Top = 98;
constexpr QPoint ButtonDesignPos(136, 153);
constexpr QSize ButtonDesignSize(80, 22);

// The space the text takes when laid out as a word-wrapping label lays it
// out: wrapped at the label's width.
QSize WrappedTextSize(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    return metrics
        .boundingRect(QRect(0, 0, label->width(), Unbounded), Qt::TextWordWrap, label->text())
        .size();
}

// The part of the button its style leaves for the text.
QRect ButtonTextArea(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// Where the style puts the group box's title.
QRect GroupBoxTitleArea(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        box);
}

// A point of the group box that lies on none of its controls.
QPoint EmptyPointOf(const TForm_About& box)
{
    const QRect area = box.GroupBox1->contentsRect();
    return {area.left() + 6, area.bottom() - 6};
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SwitchLanguage(LangEnglish); }

    void windowAndControls();
    void picture();
    void texts_data();
    void texts();
    void versionLineInEnglish();
    void textsSetEachTimeShown();
    void groupBoxClickSetsTextsAgain();
    void clickOnLabelIsNotAGroupBoxClick();
    void okClosesWithAccepted();
    void returnKeyPressesOk();
    void closeBoxCloses();
    void centredOverOwner();
    void startupInstance();
};

void TestAboutBox::windowAndControls()
{
    TForm_About box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const Qt::WindowFlags flags = box.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    QCOMPARE(box.size(), QSize(328, 184));
    QCOMPARE(box.minimumSize(), box.maximumSize());

    QCOMPARE(box.Panel1->parentWidget(), &box);
    QCOMPARE(box.Panel1->geometry(), QRect(0, 0, 89, 184));
    QCOMPARE(box.Image1->parentWidget(), box.Panel1);
    QCOMPARE(box.Image1->geometry(), QRect(0, 0, 89, 89));
    QCOMPARE(box.GroupBox1->parentWidget(), &box);
    QCOMPARE(box.GroupBox1->geometry(), QRect(89, 0, 239, 184));

    const QString segoe = QStringLiteral("Segoe UI");
    QCOMPARE(box.GroupBox1->font().family(), segoe);
    for (QWidget* control :
         {static_cast<QWidget*>(box.Label3), static_cast<QWidget*>(box.Label1),
          static_cast<QWidget*>(box.Label2), static_cast<QWidget*>(box.OK_Button)}) {
        QCOMPARE(control->parentWidget(), box.GroupBox1);
        QCOMPARE(control->font().family(), segoe);
    }
    // Only the family is fixed; the size stays the platform's.
    QCOMPARE(box.GroupBox1->font().pointSizeF(), QApplication::font(box.GroupBox1).pointSizeF());
    QCOMPARE(box.Label3->objectName(), QStringLiteral("Label3"));
    QCOMPARE(box.OK_Button->objectName(), QStringLiteral("OK_Button"));
}

// Image1 shows the 512-pixel program picture scaled smoothly to its size.
void TestAboutBox::picture()
{
    TForm_About box;
    box.show();
    const QPixmap shown = box.Image1->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(89, 89));
    const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = ProgramIcon(512)
                                .scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(image, expected);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 12), ProgramIconPink);
}

void TestAboutBox::texts_data()
{
    AddRowPerLanguage();
}

// In every language each control shows its catalogue text whole, nothing
// overlaps, and everything stays inside the group box.
void TestAboutBox::texts()
{
    QFETCH(int, language);
    SwitchLanguage(language);
    TForm_About box;
    box.show();
    QApplication::processEvents();

    QCOMPARE(box.windowTitle(), CatalogueText(TxtAboutCaption));
    QCOMPARE(box.GroupBox1->title(), CatalogueText(TxtProductTitle));
    QCOMPARE(box.Label3->text(), CatalogueText(TxtAboutMakerLine));
    QCOMPARE(box.Label1->text(), CatalogueText(TxtAboutDeveloper));
    QCOMPARE(box.Label2->text(), CatalogueText(TxtVersion));
    QCOMPARE(box.OK_Button->text(), CatalogueText(TxtOK));

    const QRect area = box.GroupBox1->contentsRect();
    const QList<QLabel*> labels = {box.Label3, box.Label1, box.Label2};
    const int designTops[] = {Label3Top, Label1Top, Label2Top};
    int previousBottom = area.top();
    for (int i = 0; i < labels.size(); ++i) {
        const QLabel* label = labels[i];
        const QByteArray name = label->objectName().toLatin1();
        QVERIFY2(label->wordWrap(), name);
        const QSize text = WrappedTextSize(label);
        QVERIFY2(text.width() <= label->width() && text.height() <= label->height(),
                 name + " is " + QByteArray::number(label->width()) + " x " +
                     QByteArray::number(label->height()) + ", its text needs " +
                     QByteArray::number(text.width()) + " x " + QByteArray::number(text.height()));
        QVERIFY2(area.contains(label->geometry()), name);
        // Design position, moved down only to keep clear of the label above.
        QCOMPARE(label->x(), LabelLeft);
        QVERIFY2(label->y() >= designTops[i], name);
        if (label->y() > designTops[i])
            QVERIFY2(label->y() - previousBottom <= 8, name);
        previousBottom = label->geometry().bottom() + 1;
    }

    const QPushButton* button = box.OK_Button;
    QVERIFY(area.contains(button->geometry()));
    QVERIFY(button->width() >= ButtonDesignSize.width());
    QVERIFY(button->height() >= ButtonDesignSize.height());
    QVERIFY(button->y() >= ButtonDesignPos.y() || button->geometry().bottom() == area.bottom());
    const QRect buttonText = ButtonTextArea(button);
    const QFontMetrics buttonMetrics(button->font());
    QVERIFY(buttonMetrics.horizontalAdvance(button->text()) <= buttonText.width());
    QVERIFY(buttonMetrics.height() <= buttonText.height());

    const QList<const QWidget*> controls = {box.Label3, box.Label1, box.Label2, button};
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + QStringLiteral(" overlaps ") +
                                controls[j]->objectName()));

    const QRect title = GroupBoxTitleArea(box.GroupBox1);
    QVERIFY(box.GroupBox1->rect().contains(title));
    QVERIFY(QFontMetrics(box.GroupBox1->font()).horizontalAdvance(box.GroupBox1->title()) <=
            title.width());

    SaveScreenshot(&box, QStringLiteral("about-%1").arg(QLatin1String(LanguageNames[language])));
}

void TestAboutBox::versionLineInEnglish()
{
    SwitchLanguage(LangEnglish);
    const QString version = CatalogueText(TxtVersion);
    QVERIFY(version.startsWith(QStringLiteral("Version: ")));
    QVERIFY(std::any_of(version.begin(), version.end(), [](QChar c) { return c.isDigit(); }));
    TForm_About box;
    box.show();
    QCOMPARE(box.Label2->text(), version);
}

// The texts come from the catalogue as it is when the box is shown, not as
// it was when the box was made.
void TestAboutBox::textsSetEachTimeShown()
{
    SwitchLanguage(LangEnglish);
    TForm_About box;
    box.show();
    QCOMPARE(box.OK_Button->text(), QStringLiteral("OK"));
    box.hide();
    const int german = 5;
    SwitchLanguage(german);
    box.show();
    QApplication::processEvents();
    QCOMPARE(box.windowTitle(), LanguageText(german, TxtAboutCaption, WebsiteAddress()));
    QCOMPARE(box.GroupBox1->title(), LanguageText(german, TxtProductTitle, WebsiteAddress()));
    QCOMPARE(box.Label1->text(), LanguageText(german, TxtAboutDeveloper, WebsiteAddress()));
    QVERIFY(box.GroupBox1->title() != LanguageText(LangEnglish, TxtProductTitle, QString()));
}

// A click on the group box's empty area sets every text again.
void TestAboutBox::groupBoxClickSetsTextsAgain()
{
    TForm_About box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint empty = EmptyPointOf(box);
    QCOMPARE(box.GroupBox1->childAt(empty), nullptr);

    box.setWindowTitle(QStringLiteral("caption"));
    box.GroupBox1->setTitle(QStringLiteral("title"));
    box.Label3->setText(QStringLiteral("maker"));
    box.Label1->setText(QStringLiteral("developer"));
    box.Label2->setText(QStringLiteral("version"));
    box.OK_Button->setText(QStringLiteral("button"));
    QTest::mouseClick(box.GroupBox1, Qt::LeftButton, {}, empty);

    QCOMPARE(box.windowTitle(), CatalogueText(TxtAboutCaption));
    QCOMPARE(box.GroupBox1->title(), CatalogueText(TxtProductTitle));
    QCOMPARE(box.Label3->text(), CatalogueText(TxtAboutMakerLine));
    QCOMPARE(box.Label1->text(), CatalogueText(TxtAboutDeveloper));
    QCOMPARE(box.Label2->text(), CatalogueText(TxtVersion));
    QCOMPARE(box.OK_Button->text(), CatalogueText(TxtOK));
    QVERIFY(box.isVisible());
}

// A label hands its clicks on to the group box, but a click on a label is
// not a click on the box's empty area; nor is the right button.
void TestAboutBox::clickOnLabelIsNotAGroupBoxClick()
{
    TForm_About box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.Label3->setText(QStringLiteral("maker"));
    QTest::mouseClick(box.Label1, Qt::LeftButton, {}, box.Label1->rect().center());
    QCOMPARE(box.Label3->text(), QStringLiteral("maker"));
    QTest::mouseClick(box.GroupBox1, Qt::RightButton, {}, EmptyPointOf(box));
    QCOMPARE(box.Label3->text(), QStringLiteral("maker"));
    // Pressed on a label, released on the empty area: no click either.
    QTest::mousePress(box.Label1, Qt::LeftButton, {}, box.Label1->rect().center());
    QTest::mouseRelease(box.GroupBox1, Qt::LeftButton, {}, EmptyPointOf(box));
    QCOMPARE(box.Label3->text(), QStringLiteral("maker"));
    QTest::mouseClick(box.GroupBox1, Qt::LeftButton, {}, EmptyPointOf(box));
    QCOMPARE(box.Label3->text(), CatalogueText(TxtAboutMakerLine));
}

// Shown modally as the settings dialog shows it; OK ends it with result 1.
void TestAboutBox::okClosesWithAccepted()
{
    TForm_About box;
    bool clicked = false;
    QTimer::singleShot(0, &box, [&] {
        QVERIFY(box.isVisible());
        QTest::mouseClick(box.OK_Button, Qt::LeftButton);
        clicked = true;
    });
    // Should the click not close it, end the loop anyway so the test fails
    // instead of hanging.
    QTimer::singleShot(5000, &box, [&] { box.done(-1); });
    const int result = box.exec();
    QVERIFY(clicked);
    QCOMPARE(result, 1);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
}

void TestAboutBox::returnKeyPressesOk()
{
    TForm_About box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestAboutBox::closeBoxCloses()
{
    TForm_About box;
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

void TestAboutBox::centredOverOwner()
{
    QWidget owner;
    owner.setGeometry(120, 90, 560, 420);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TForm_About box(&owner);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.isWindow());
    const QPoint offset = box.frameGeometry().center() - owner.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
}

// The instance made at start-up is never shown; it holds its texts all the
// same and clears the global pointer when it goes.
void TestAboutBox::startupInstance()
{
    Form_About = new TForm_About();
    QVERIFY(!Form_About->isVisible());
    QCOMPARE(Form_About->Label1->text(), CatalogueText(TxtAboutDeveloper));
    delete Form_About;
    QCOMPARE(Form_About, nullptr);
}

QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
