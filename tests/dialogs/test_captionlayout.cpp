#include "dialogs/ColorComboBox.h"
#include "dialogs/Unit_Settings.h"
#include "i18n/Zovududerudavo.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Every UTF-16 unit 10 units wide, unless the test says otherwise; the
// platform's label width is the test's to choose too.
class TFakeMeasurer final : public TCaptionMeasurer
{
public:
    std::function<float(const QString&)> Width = [](const QString& text) {
        return 10.0f * float(text.size());
    };
    std::function<float(const QLabel&)> LabelWidth = [this](const QLabel& label) {
        return Width(label.text());
    };

    float CanvasWidth(const QString& text) const override { return Width(text); }
    float PlatformLabelWidth(const QLabel& label) const override { return LabelWidth(label); }
};

// A dialog measured by a fake whose rules the test can change afterwards.
struct TMeasuredDialog
{
    TMeasuredDialog()
    {
        auto owned = std::make_unique<TFakeMeasurer>();
        Measurer = owned.get();
        Form = std::make_unique<TSettingsForm>(nullptr, std::move(owned));
    }
    TTestEnvironment Env;
    TFakeMeasurer* Measurer = nullptr;
    std::unique_ptr<TSettingsForm> Form;
};

QRect Geometry(const QWidget* w)
{
    return w->geometry();
}

// Where every control of the dialog is, for comparing whole layouts.
QList<QRect> AllGeometries(const TSettingsForm& form)
{
    QList<QRect> all;
    for (const QWidget* w : form.findChildren<QWidget*>())
        all << w->geometry();
    return all;
}

// The room a control gives its caption, as the style draws it.
int CaptionRoom(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    return control->contentsRect().width();
}

} // namespace

class TestCaptionLayout : public QObject
{
    Q_OBJECT

private slots:
    void init() { SwitchLanguage(LangEnglish); }
    void cleanup() { SwitchLanguage(LangEnglish); }

    void englishRowsFromCaptionWidths();
    void buttonsShareOneWidth_data();
    void buttonsShareOneWidth();
    void checkBoxesFollowTheirCaptions_data();
    void checkBoxesFollowTheirCaptions();
    void labelLeavingNoRoomGetsMinimumField();
    void languageListKeepsItsWidth();
    void calibration_data();
    void calibration();
    void switchingBackGivesSameLayout();
    void everyLanguageFits_data();
    void everyLanguageFits();
};

// English captions at ten units a character, on a dialog designed for
// Chinese ones: each row's numbers follow from its captions.
void TestCaptionLayout::englishRowsFromCaptionWidths()
{
    TMeasuredDialog d;
    const TSettingsForm& f = *d.Form;
    // "Taiji speed:" is 120 wide, more than the label's 74.
    QCOMPARE(Geometry(f.Label1), QRect(16, 16, 120, 16));
    QCOMPARE(Geometry(f.ComboBox_FMoveSpeed), QRect(144, 13, 434 - 144, 22));
    // "Fixed" against "固定": 49 + (50 - 20).
    QCOMPARE(Geometry(f.fixed_CheckBox), QRect(434 - 79, 53, 79, 19));
    QCOMPARE(Geometry(f.ComboBox_TaijiStyle), QRect(144, 52, 355 - 8 - 144, 22));
    // "Particle speed:" (150) and "Animation" against "动画": 49 + (90 - 20).
    QCOMPARE(Geometry(f.CheckBox_Animation), QRect(434 - 119, 94, 119, 19));
    QCOMPARE(Geometry(f.ComboBox_AnimationSpeed), QRect(174, 92, 315 - 8 - 174, 22));
    // "Select" against "选择": 33 + (60 - 20); the edit fills up to it.
    QCOMPARE(Geometry(f.music_Button), QRect(434 - 73, 171, 73, 22));
    QCOMPARE(f.music_Edit->x(), 16 + 170 + 8);
    QCOMPARE(f.music_Edit->width(), 361 - 8 - 194);
    // In the caption group, whose right margin is also 16.
    QCOMPARE(Geometry(f.Font_Button), QRect(434 - 53, 21, 53, 22));
    QCOMPARE(Geometry(f.Tile_Edit), QRect(16 + 130 + 8, 22, 381 - 8 - 154, 80));
    // Check boxes flow from 16 with gaps of 12: "Show" 49 + (40 - 20),
    // "LED display" 70 + (110 - 50).
    QCOMPARE(Geometry(f.CheckBox_Duilian), QRect(16, 109, 69, 19));
    QCOMPARE(Geometry(f.CheckBox_LED), QRect(16 + 69 + 12, 109, 130, 19));
    // The direction list: design 236 against "Bottom to top" 130 + 34.
    QCOMPARE(f.ComboBox_LEDStyle->x(), 16 + 170 + 8);
    QCOMPARE(f.ComboBox_LEDStyle->width(), 236);
    QCOMPARE(Geometry(f.CheckBox_Pingbao), QRect(16, 8, 78 + 170 - 40, 19));
    QCOMPARE(f.CheckBox_UpDown->x(), 16 + 208 + 12);
}

void TestCaptionLayout::buttonsShareOneWidth_data()
{
    QTest::addColumn<float>("captionWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("short captions keep 79") << 20.0f << 79;
    QTest::newRow("59 + 20 still fits 79") << 59.0f << 79;
    QTest::newRow("60 + 20 takes 80") << 60.0f << 80;
    QTest::newRow("never wider than the panel less 32") << 300.0f << 112;
}

// Every right-hand button gets the width the widest caption needs, 79 at
// least and the panel less 32 at most, centred in the panel.
void TestCaptionLayout::buttonsShareOneWidth()
{
    QFETCH(float, captionWidth);
    QFETCH(int, width);
    TMeasuredDialog d;
    d.Measurer->Width = [captionWidth](const QString& text) {
        return text == CatalogueText(TxtAbout) ? captionWidth : 20.0f;
    };
    d.Form->LocalizeDlg();
    for (const QPushButton* button :
         {d.Form->btnOK, d.Form->btnCancel, d.Form->btnApply, d.Form->btnHelp, d.Form->btnAbout}) {
        QCOMPARE(button->width(), width);
        QCOMPARE(button->x(), int(std::lround((144 - width) / 2.0)));
    }
}

void TestCaptionLayout::checkBoxesFollowTheirCaptions_data()
{
    QTest::addColumn<float>("captionWidth");
    QTest::addColumn<int>("width");
    // fixed_CheckBox: design 49 with a design caption 20 wide.
    QTest::newRow("same width as designed") << 20.0f << 49;
    QTest::newRow("grows by the difference") << 95.0f << 124;
    QTest::newRow("shrinks by the difference") << 5.0f << 34;
    QTest::newRow("never below 20") << 0.0f << 29;
}

void TestCaptionLayout::checkBoxesFollowTheirCaptions()
{
    QFETCH(float, captionWidth);
    QFETCH(int, width);
    TMeasuredDialog d;
    d.Measurer->Width = [captionWidth](const QString& text) {
        return text == CatalogueText(TxtFixed) ? captionWidth : 10.0f * float(text.size());
    };
    d.Form->LocalizeDlg();
    QCOMPARE(d.Form->fixed_CheckBox->width(), width);
    QCOMPARE(d.Form->CheckBox_AutoChangeFillColor->width(), width + 2); // designed 51

    // A caption so much narrower than its design caption still leaves 20.
    d.Measurer->Width = [](const QString& text) {
        return text == CatalogueText(TxtLedDisplay) ? 0.0f : 10.0f * float(text.size());
    };
    d.Form->CheckBox_LED->setText(CatalogueText(TxtLedDisplay));
    d.Form->LocalizeDlg();
    QCOMPARE(d.Form->CheckBox_LED->width(), 20); // 70 + (0 - 50)
    QCOMPARE(d.Form->CheckBox_LED->x(), 16 + d.Form->CheckBox_Duilian->width() + 12);
}

// A label that leaves less than 20 gets a field of 20 anyway, which then
// reaches past the right margin; labels never shrink below their design.
void TestCaptionLayout::labelLeavingNoRoomGetsMinimumField()
{
    TMeasuredDialog d;
    d.Measurer->Width = [](const QString& text) {
        return text == CatalogueText(TxtTaijiSpeed)      ? 600.0f
               : text == CatalogueText(TxtParticleSpeed) ? 10.0f
                                                         : 10.0f * float(text.size());
    };
    d.Form->LocalizeDlg();
    QCOMPARE(d.Form->Label1->width(), 600);
    QCOMPARE(d.Form->ComboBox_FMoveSpeed->x(), 16 + 600 + 8);
    QCOMPARE(d.Form->ComboBox_FMoveSpeed->width(), 20);
    QCOMPARE(d.Form->Label3->width(), 65); // its design width, not the caption's 10
    QCOMPARE(d.Form->ComboBox_AnimationSpeed->x(), 16 + 65 + 8);
}

// The language list fills exactly the room up to the group's right margin.
void TestCaptionLayout::languageListKeepsItsWidth()
{
    TMeasuredDialog d;
    QCOMPARE(Geometry(d.Form->CBLange), QRect(103, 19, 272, 22));
    d.Measurer->Width = [](const QString&) { return 1.0f; };
    d.Form->LocalizeDlg();
    QCOMPARE(d.Form->CBLange->width(), 272);
    d.Measurer->Width = [](const QString& text) { return 100.0f * float(text.size()); };
    d.Form->LocalizeDlg();
    QCOMPARE(d.Form->CBLange->width(), 391 - 103 - 16);
}

void TestCaptionLayout::calibration_data()
{
    QTest::addColumn<float>("labelWidth");
    QTest::addColumn<float>("scale");
    // "Taiji speed:" measures 120 on the canvas.
    QTest::newRow("platform twice as wide") << 240.0f << 2.0f;
    QTest::newRow("a little narrower") << 108.0f << 0.9f;
    QTest::newRow("ratio exactly 0.5 is ignored") << 60.0f << 1.0f;
    QTest::newRow("ratio exactly 3 is ignored") << 360.0f << 1.0f;
    QTest::newRow("label of width 0 is ignored") << 0.0f << 1.0f;
}

// Each show compares the platform's label with the canvas and lays the
// captions out again with the ratio, within reason.
void TestCaptionLayout::calibration()
{
    QFETCH(float, labelWidth);
    QFETCH(float, scale);
    TMeasuredDialog d;
    d.Measurer->LabelWidth = [labelWidth](const QLabel&) { return labelWidth; };
    d.Form->show();
    QCOMPARE(d.Form->MeasureScale(), scale);
    QCOMPARE(d.Form->Label1->width(), std::max(74, int(std::lround(120 * scale))));
    QCOMPARE(d.Form->fixed_CheckBox->width(), int(std::lround(49 + 30 * scale)));
}

// Every translation is measured against the same design captions, so
// coming back to a language gives back its layout.
void TestCaptionLayout::switchingBackGivesSameLayout()
{
    TTestEnvironment env;
    TSettingsForm form;
    form.show();
    const QList<QRect> english = AllGeometries(form);
    for (const int language : {5, 11, 1, 0, 6}) {
        SwitchLanguage(language);
        form.LocalizeDlg();
    }
    SwitchLanguage(LangEnglish);
    form.LocalizeDlg();
    QCOMPARE(AllGeometries(form), english);
}

void TestCaptionLayout::everyLanguageFits_data()
{
    QTest::addColumn<int>("language");
    for (int i = 0; i < LanguageCount; ++i)
        QTest::addRow("%d", i) << i;
}

// With the fonts on the machine: every caption fits its control, no two
// controls of one panel overlap, and nothing leaves its panel.
void TestCaptionLayout::everyLanguageFits()
{
    QFETCH(int, language);
    TTestEnvironment env;
    SwitchLanguage(language);
    TSettingsForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (control->isHidden() || control->parentWidget()->inherits("QComboBox"))
            continue;
        const QString caption = ControlCaption(control);
        if (caption.isEmpty())
            continue;
        const int needed = control->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(needed <= CaptionRoom(control),
                 qPrintable(QStringLiteral("%1 \"%2\" needs %3, has %4")
                                .arg(control->objectName(), caption)
                                .arg(needed)
                                .arg(CaptionRoom(control))));
    }
    for (QGroupBox* group : {form.GroupBox1, form.GroupBox2}) {
        const int needed = group->fontMetrics().horizontalAdvance(group->title());
        QVERIFY2(needed < group->width(), qPrintable(group->title()));
    }

    for (QWidget* panel : {form.Panel1, form.Panel2, static_cast<QWidget*>(form.GroupBox1),
                           form.Panel3, static_cast<QWidget*>(form.GroupBox2)}) {
        QList<QWidget*> children;
        for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && !child->isWindow())
                children << child;
        for (qsizetype i = 0; i < children.size(); ++i) {
            QVERIFY2(panel->rect().contains(children[i]->geometry()),
                     qPrintable(ControlCaption(children[i]) + u' ' +
                                children[i]->metaObject()->className()));
            for (qsizetype j = i + 1; j < children.size(); ++j)
                QVERIFY2(!children[i]->geometry().intersects(children[j]->geometry()),
                         qPrintable(ControlCaption(children[i]) + QStringLiteral(" / ") +
                                    ControlCaption(children[j])));
        }
    }
}

QTEST_MAIN(TestCaptionLayout)
#include "test_captionlayout.moc"
