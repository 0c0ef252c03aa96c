/*
 * The settings dialog builds its controls at fixed design positions with design captions, loads
 * them from AppSettings, translates them from the catalogue and then resizes and moves them so the
 * translated captions fit. OK and Apply read every control into a TDialogValues, write the
 * settings file, apply the values to AppSettings and ask Form_Main to use them; a language choice
 * does the same after switching the language and then translates both windows again. Caption
 * layout measures text on a small image with a font copied from Label1, multiplied by a scale
 * calibrated against Label1 when the dialog is shown. The widths of the controls and their design
 * captions are captured once, before the first translation replaces the captions, and every later
 * width is derived as design width plus the growth of the caption. LocalizeDlg therefore captures
 * first and lays out last, and FSuppressLangChange keeps filling the language list from being
 * taken as a user's choice.
 */
#include "dialogs/Unit_Settings.h"

#include "base/AppError.h"
#include "base/Application.h"
#include "dialogs/ColorComboBox.h"
#include "dialogs/FontDialog.h"
#include "dialogs/Unit_About.h"
#include "i18n/Zovududerudavo.h"
#include "scene/Unit_Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// The dialog's instance; the destructor sets this back to null when the instance it names is
// destroyed.
TSettingsForm* SettingsForm = nullptr;

namespace {

constexpr int DesignClientWidth = 594;
constexpr int DesignClientHeight = 490;
constexpr int ButtonPanelWidth = 144;
// The button panel sits on the right and the settings panel takes the rest: 594 - 144 = 450.
constexpr int SettingsPanelWidth = DesignClientWidth - ButtonPanelWidth;

// Controls whose font family is fixed; the others take the style's font.
const QString FixedFamily = QStringLiteral("Segoe UI");
constexpr qreal MeasureFontSize = 10; // points, when the label font gives none

// Layout constants of the captions.
constexpr float RightMargin = 16;     // inside the settings panel and both group boxes
constexpr float FieldGap = 8;         // label to field, field to trailing control
constexpr float FlowGap = 12;         // between check boxes of a row
constexpr float FlowStart = 16;       // where such rows begin
constexpr float MinimumWidth = 20;    // fields, adapted controls, labels without base, combos
constexpr float ComboItemExtra = 34;  // arrow and frame around an item's text
constexpr float MinButtonWidth = 79;  // the right-hand buttons
constexpr float ButtonTextExtra = 20; // frame around a button's caption
// Buttons are never wider than the button panel minus this: 144 - 32 = 112.
constexpr float ButtonPanelSpare = 32;

// The automatic caption size of the memo's preview font, in logical units.
constexpr float PreviewDefaultSize = 12;
// Converts the caption's logical size to points with the memo's vertical DPI: at 96 DPI, 12 * 72 /
// 96 = 9 points.
constexpr qreal PointsPerInch = 72.0;

int Round(float value)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}

void SetX(QWidget* control, float x)
{
    // Only the horizontal position changes; captions are laid out along rows, so y stays as
    // designed.
    control->move(Round(x), control->y());
}

void SetWidth(QWidget* control, float width)
{
    // Only the width changes; the height stays as designed.
    control->resize(Round(width), control->height());
}

void SetFixedFamily(QWidget* control)
{
    QFont font = control->font();
    // Only the family changes; size and style stay the control's own.
    font.setFamily(FixedFamily);
    control->setFont(font);
}

// The text as the dialog was designed, before LocalizeDlg replaces it.
template <class Control>
Control* Designed(QWidget* parent, const QRect& geometry, const char* designText,
                  bool fixedFamily = true)
{
    auto* control = new Control(parent);
    control->setGeometry(geometry);
    // Resolved at compile time, so kinds without setText, such as a combo box, can use this too;
    // the design text is read as UTF-8.
    if constexpr (std::is_base_of_v<QAbstractButton, Control> || std::is_base_of_v<QLabel, Control>)
        control->setText(QString::fromUtf8(designText));
    if (fixedFamily)
        SetFixedFamily(control);
    return control;
}

QComboBox* Combo(QWidget* parent, const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->setGeometry(geometry);
    return box;
}

// Style and direction entries are exchanged with the settings by position, so an entry's place in
// its list is its stored value.
const QList<TextId> StyleItems = {TxtStyleBlackWhite, TxtStyleRedBlack, TxtStyleRedBlue};
const QList<TextId> DirectionItems = {TxtLeftToRight, TxtRightToLeft, TxtBottomToTop};

// The language names in language index order.
QList<TextId> LanguageItems()
{
    QList<TextId> items;
    // One entry per language index from 0 up, so a combo index equals the index SwitchLanguage
    // receives.
    for (int language = 0; language < LanguageCount; ++language)
        items << LanguageNameId(language);
    return items;
}

// Sets a flag for its own lifetime, however the scope is left.
class TSuppression
{
public:
    explicit TSuppression(bool& flag) : FFlag(flag) { FFlag = true; }
    // Sets false, not the value the flag held before construction.
    ~TSuppression() { FFlag = false; }
    // Not copyable, so exactly one object clears the flag when it ends.
    TSuppression(const TSuppression&) = delete;
    TSuppression& operator=(const TSuppression&) = delete;

private:
    // A reference: the flag must outlive this object.
    bool& FFlag;
};

// Measures with the font of the measuring canvas, as drawn on it.
class TFontCaptionMeasurer final : public TCaptionMeasurer
{
public:
    // Metrics of the font on the image, so widths come in the image's units rather than the
    // screen's.
    TFontCaptionMeasurer(const QFont& font, const QImage* canvas) : FMetrics(font, canvas) {}
    float CanvasWidth(const QString& text) const override
    {
        return float(FMetrics.horizontalAdvance(text));
    }
    float PlatformLabelWidth(const QLabel& label) const override
    {
        // The label's own size hint, margins included, is the reference the canvas width is scaled
        // to in CalibrateMeasureScale.
        return float(label.sizeHint().width());
    }

private:
    QFontMetricsF FMetrics;
};

} // namespace

QString ControlCaption(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // Controls without a caption, such as combo boxes and edits, measure as zero width.
    return {};
}

// Turns "Music (*.mp3;*.wav)|*.mp3;*.wav" into "Music (*.mp3 *.wav)": pairs of description and
// patterns become one Qt filter each.
QStringList NameFiltersFrom(const QString& barSeparatedFilter)
{
    const QStringList parts = barSeparatedFilter.split(u'|');
    QStringList filters;
    // Steps through pairs; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        // Qt lists the patterns itself, in parentheses at the end.
        if (const qsizetype open = description.lastIndexOf(u'(');
            open > 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        // Empty patterns are skipped, so ";*.mp3;" gives "*.mp3"; a part with none at all gives
        // "()".
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return filters;
}

// The measurer may be null; EnsureMeasureCanvas then supplies one that measures with Label1's
// font.
TSettingsForm::TSettingsForm(QWidget* owner, std::unique_ptr<TCaptionMeasurer> measurer)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FMeasurer(std::move(measurer))
{
    // A design text; LocalizeDlg replaces it with the catalogue's.
    setWindowTitle(QString::fromUtf8("设置..."));
    setFixedSize(DesignClientWidth, DesignClientHeight);
    // Over the full-screen scene window, which stays on top of the others.
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(SettingsPanelWidth, 0, ButtonPanelWidth, DesignClientHeight);
    // Design geometries; ApplyCaptionLayout later gives all five buttons one width and centres
    // them in the panel.
    btnApply = Designed<QPushButton>(Panel1, {7, 8, 79, 22}, "应用");
    btnOK = Designed<QPushButton>(Panel1, {7, 44, 79, 22}, "确定");
    btnCancel = Designed<QPushButton>(Panel1, {7, 81, 79, 22}, "取消");
    btnHelp = Designed<QPushButton>(Panel1, {7, 190, 79, 22}, "帮助");
    btnAbout = Designed<QPushButton>(Panel1, {7, 227, 79, 22}, "关于");
    btnOK->setDefault(true);

    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, 0, SettingsPanelWidth, DesignClientHeight);
    Label1 = Designed<QLabel>(Panel2, {16, 16, 74, 16}, "太极速度：");
    ComboBox_FMoveSpeed = Combo(Panel2, {80, 13, 255, 22});
    // Filled once and never relisted on a language change, unlike the style, direction and
    // language combos.
    for (const QString& item : TaijiSpeedItems)
        ComboBox_FMoveSpeed->addItem(item);
    // No selection until LoadControls sets the stored index.
    ComboBox_FMoveSpeed->setCurrentIndex(-1);
    Label2 = Designed<QLabel>(Panel2, {16, 55, 74, 16}, "太极样式：");
    ComboBox_TaijiStyle = Combo(Panel2, {80, 52, 201, 22});
    // Filled in the current language here; the index kept is -1, so the next line chooses the
    // first entry.
    RelistComboBox(ComboBox_TaijiStyle, StyleItems);
    ComboBox_TaijiStyle->setCurrentIndex(0);
    fixed_CheckBox = Designed<QCheckBox>(Panel2, {289, 53, 49, 19}, "固定");
    Label3 = Designed<QLabel>(Panel2, {16, 94, 65, 16}, "粒子速度：");
    ComboBox_AnimationSpeed = Combo(Panel2, {80, 92, 201, 22});
    for (const QString& item : ParticleSpeedItems)
        ComboBox_AnimationSpeed->addItem(item);
    ComboBox_AnimationSpeed->setCurrentIndex(1);
    CheckBox_Animation = Designed<QCheckBox>(Panel2, {289, 94, 49, 19}, "动画");
    Label4 = Designed<QLabel>(Panel2, {16, 134, 74, 16}, "背景颜色：");
    ColorComboBox_FillColor = new TColorComboBox(Panel2);
    ColorComboBox_FillColor->setGeometry(80, 132, 201, 22);
    // Shows the default fill colour until LoadControls selects the stored one.
    ColorComboBox_FillColor->SelectColorValue(SettingsKey::FillColor.DefaultColor());
    CheckBox_AutoChangeFillColor = Designed<QCheckBox>(Panel2, {289, 133, 51, 19}, "固定");
    music_Label = Designed<QLabel>(Panel2, {16, 173, 74, 16}, "背景音乐：");
    music_Edit = new QLineEdit(Panel2);
    music_Edit->setGeometry(80, 171, 214, 22);
    // false keeps the style's font family for this button.
    music_Button = Designed<QPushButton>(Panel2, {302, 171, 33, 22}, "选择", false);

    // Spans the whole settings panel, from y 211 to 373, where Panel3 begins.
    GroupBox1 = new QGroupBox(QString::fromUtf8("标题字幕"), Panel2);
    GroupBox1->setGeometry(0, 211, SettingsPanelWidth, 162);
    Label5 = Designed<QLabel>(GroupBox1, {16, 21, 74, 16}, "文本内容：");
    Tile_Edit = new QPlainTextEdit(GroupBox1);
    Tile_Edit->setGeometry(80, 22, 214, 80);
    Font_Button = Designed<QPushButton>(GroupBox1, {302, 21, 33, 22}, "字体", false);
    CheckBox_Duilian = Designed<QCheckBox>(GroupBox1, {16, 109, 49, 19}, "显示");
    // Its design x is replaced by FlowRow, which places it after CheckBox_Duilian.
    CheckBox_LED = Designed<QCheckBox>(GroupBox1, {98, 109, 70, 19}, "LED大屏");
    Label6 = Designed<QLabel>(GroupBox1, {16, 134, 84, 16}, "字幕滚动方向：", false);
    // Its x and width are derived in ApplyCaptionLayout from Label6's measured width.
    ComboBox_LEDStyle = Combo(GroupBox1, {155, 132, 236, 22});
    RelistComboBox(ComboBox_LEDStyle, DirectionItems);
    ComboBox_LEDStyle->setCurrentIndex(0);

    Panel3 = new QWidget(Panel2);
    Panel3->setGeometry(0, 373, SettingsPanelWidth, 117);
    CheckBox_Pingbao = Designed<QCheckBox>(Panel3, {16, 8, 78, 19}, "屏保模式");
    CheckBox_UpDown = Designed<QCheckBox>(Panel3, {110, 8, 85, 19}, "上下阴阳鱼");
    // Checked until LoadControls sets the stored value.
    CheckBox_UpDown->setChecked(true);
    music_CheckBox = Designed<QCheckBox>(Panel3, {16, 31, 85, 19}, "背景音乐");
    music_CheckBox->setChecked(true);
    CheckBox_Jingwen = Designed<QCheckBox>(Panel3, {110, 31, 45, 19}, "经文");
    GroupBox2 = new QGroupBox(QString::fromUtf8("语言"), Panel3);
    GroupBox2->setGeometry(0, 58, 391, 51);
    CBLange = Combo(GroupBox2, {103, 19, 272, 22});
    RelistComboBox(CBLange, LanguageItems());
    CBLange->setCurrentIndex(-1);
    // Parented to the dialog, so it is destroyed with it and reused by every Font_Button click.
    FontDialog1 = new TFontDialog(this);

    // Named as designed, so messages and tools can tell them apart.
    const std::initializer_list<std::pair<QWidget*, const char*>> names = {
        {Panel1, "Panel1"},
        {btnApply, "btnApply"},
        {btnOK, "btnOK"},
        {btnCancel, "btnCancel"},
        {btnHelp, "btnHelp"},
        {btnAbout, "btnAbout"},
        {Panel2, "Panel2"},
        {Label1, "Label1"},
        {ComboBox_FMoveSpeed, "ComboBox_FMoveSpeed"},
        {Label2, "Label2"},
        {ComboBox_TaijiStyle, "ComboBox_TaijiStyle"},
        {fixed_CheckBox, "fixed_CheckBox"},
        {Label3, "Label3"},
        {ComboBox_AnimationSpeed, "ComboBox_AnimationSpeed"},
        {CheckBox_Animation, "CheckBox_Animation"},
        {Label4, "Label4"},
        {ColorComboBox_FillColor, "ColorComboBox_FillColor"},
        {CheckBox_AutoChangeFillColor, "CheckBox_AutoChangeFillColor"},
        {music_Label, "music_Label"},
        {music_Edit, "music_Edit"},
        {music_Button, "music_Button"},
        {GroupBox1, "GroupBox1"},
        {Label5, "Label5"},
        {Tile_Edit, "Tile_Edit"},
        {Font_Button, "Font_Button"},
        {CheckBox_Duilian, "CheckBox_Duilian"},
        {CheckBox_LED, "CheckBox_LED"},
        {Label6, "Label6"},
        {ComboBox_LEDStyle, "ComboBox_LEDStyle"},
        {Panel3, "Panel3"},
        {CheckBox_Pingbao, "CheckBox_Pingbao"},
        {CheckBox_UpDown, "CheckBox_UpDown"},
        {music_CheckBox, "music_CheckBox"},
        {CheckBox_Jingwen, "CheckBox_Jingwen"},
        {GroupBox2, "GroupBox2"},
        {CBLange, "CBLange"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));

    // Every handler runs guarded: an error it raises is shown, as an
    // unhandled error would be, and the dialog stays as it was.
    const auto on = [this](QAbstractButton* button, void (TSettingsForm::*handler)()) {
        // The handler runs inside Application::Guarded, through a pointer to member chosen per
        // button.
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { Application::Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnOK, &TSettingsForm::btnOKClick);
    on(btnApply, &TSettingsForm::btnApplyClick);
    on(btnCancel, &TSettingsForm::btnCancelClick);
    on(btnHelp, &TSettingsForm::btnHelpClick);
    on(btnAbout, &TSettingsForm::btnAboutClick);
    on(music_Button, &TSettingsForm::music_ButtonClick);
    on(Font_Button, &TSettingsForm::Font_ButtonClick);
    // Qt emits this for changes made by code too, such as clearing and refilling the list;
    // CBLangeChange uses FSuppressLangChange to ignore those.
    connect(CBLange, &QComboBox::currentIndexChanged, this,
            [this] { Application::Guarded([this] { CBLangeChange(); }); });

    // Called last, since loading, translating and laying out touch every control created above.
    FormCreate();
}

TSettingsForm::~TSettingsForm()
{
    if (SettingsForm == this)
        SettingsForm = nullptr;
}

void TSettingsForm::FormCreate()
{
    // LocalizeDlg's first step records the design widths and captions into this map.
    FLayoutBase.clear();
    // Hidden, yet still loaded, saved and given a place by FlowRow.
    CheckBox_Jingwen->hide();
    // Loaded before LocalizeDlg, because relisting a translated combo keeps the index set here.
    LoadControls();
    LocalizeDlg();
}

void TSettingsForm::SetMusicFileChooser(MusicFileChooser chooser)
{
    FMusicFileChooser = std::move(chooser);
}

void TSettingsForm::LoadControls()
{
    const TDialogValues v = ReadDialogValues(AppSettings);
    // An index outside a list leaves it without a selection.
    ComboBox_FMoveSpeed->setCurrentIndex(v.MoveSpeedIndex);
    ComboBox_TaijiStyle->setCurrentIndex(v.TaijiStyleIndex);
    ComboBox_AnimationSpeed->setCurrentIndex(v.AnimationSpeedIndex);
    CheckBox_Duilian->setChecked(v.Duilian);
    CheckBox_Jingwen->setChecked(v.Jingwen);
    CheckBox_Pingbao->setChecked(v.Pingbao);
    CheckBox_AutoChangeFillColor->setChecked(v.AutoChangeFillColor);
    fixed_CheckBox->setChecked(v.FixedStyle);
    CheckBox_Animation->setChecked(v.Animation);
    CheckBox_LED->setChecked(v.LED);
    ComboBox_LEDStyle->setCurrentIndex(v.LEDStyleIndex);
    CheckBox_UpDown->setChecked(v.UpDown);
    music_Edit->setText(v.MusicFile);
    music_CheckBox->setChecked(v.MusicOn);
    {
        // Selecting the stored language must not switch the language and save, as a user's choice
        // would.
        const TSuppression suppress(FSuppressLangChange);
        CBLange->setCurrentIndex(v.LangIndex);
    }
    Tile_Edit->setPlainText(v.TitleText);
    // Reads the title font from AppSettings, not from the values read above.
    SetMemoPreviewFont();
    // Set last, after the memo's font has been changed.
    ColorComboBox_FillColor->SelectColorValue(v.FillColor);
}

// The memo shows the caption in the caption's font.
void TSettingsForm::SetMemoPreviewFont()
{
    QFont font = Tile_Edit->font();
    // An empty name keeps the memo's own family.
    if (!AppSettings.TitleFontName.isEmpty())
        font.setFamily(AppSettings.TitleFontName);
    // A size of 0 or less means automatic, shown at 12 logical units.
    const float size =
        AppSettings.TitleFontSize > 0 ? AppSettings.TitleFontSize : PreviewDefaultSize;
    // E.g. 16 logical units: 16 * 72 / 96 = 12 points at 96 DPI, 8 points at 144 DPI.
    font.setPointSizeF(qreal(size) * PointsPerInch / Tile_Edit->logicalDpiY());
    font.setBold(AppSettings.TitleFontBold);
    font.setItalic(AppSettings.TitleFontItalic);
    font.setUnderline(AppSettings.TitleFontUnderline);
    font.setStrikeOut(AppSettings.TitleFontStrikeout);
    Tile_Edit->setFont(font);
}

// Refills a translated list, keeping the selected entry.
void TSettingsForm::RelistComboBox(QComboBox* box, const QList<TextId>& items)
{
    const int selected = box->currentIndex();
    // Clearing moves the index to -1, which emits a change; the language combo's caller suppresses
    // it.
    box->clear();
    for (const TextId id : items)
        box->addItem(CatalogueText(id));
    box->setCurrentIndex(selected);
}

void TSettingsForm::LocalizeDlg()
{
    // Must precede the text changes below: the recorded widths belong to the design captions; only
    // the first call records them.
    CaptureLayoutBase();
    setWindowTitle(CatalogueText(TxtSettings));
    btnOK->setText(CatalogueText(TxtOK));
    btnCancel->setText(CatalogueText(TxtCancel));
    btnApply->setText(CatalogueText(TxtApply));
    btnHelp->setText(CatalogueText(TxtHelp));
    btnAbout->setText(CatalogueText(TxtAbout));
    Font_Button->setText(CatalogueText(TxtFont));
    music_Button->setText(CatalogueText(TxtSelect));
    Label1->setText(CatalogueText(TxtTaijiSpeed));
    Label3->setText(CatalogueText(TxtParticleSpeed));
    Label4->setText(CatalogueText(TxtBackgroundColor));
    Label2->setText(CatalogueText(TxtTaijiStyle));
    Label5->setText(CatalogueText(TxtTextContent));
    Label6->setText(CatalogueText(TxtScrollDirection));
    music_Label->setText(CatalogueText(TxtBackgroundMusicLabel));
    CheckBox_AutoChangeFillColor->setText(CatalogueText(TxtFixed));
    fixed_CheckBox->setText(CatalogueText(TxtFixed));
    CheckBox_Animation->setText(CatalogueText(TxtAnimation));
    CheckBox_Duilian->setText(CatalogueText(TxtShow));
    CheckBox_LED->setText(CatalogueText(TxtLedDisplay));
    CheckBox_Pingbao->setText(CatalogueText(TxtScreenSaverMode));
    CheckBox_Jingwen->setText(CatalogueText(TxtScripture));
    CheckBox_UpDown->setText(CatalogueText(TxtUpDownFish));
    music_CheckBox->setText(CatalogueText(TxtBackgroundMusic));
    GroupBox1->setTitle(CatalogueText(TxtTitleCaption));
    GroupBox2->setTitle(CatalogueText(TxtLanguage));
    RelistComboBox(ComboBox_TaijiStyle, StyleItems);
    RelistComboBox(ComboBox_LEDStyle, DirectionItems);
    {
        const TSuppression suppress(FSuppressLangChange);
        RelistComboBox(CBLange, LanguageItems());
    }
    // Laid out only after every caption and list has its new text.
    ApplyCaptionLayout();
}

TDialogValues TSettingsForm::DialogValues() const
{
    TDialogValues v;
    v.MoveSpeedIndex = ComboBox_FMoveSpeed->currentIndex();
    v.TaijiStyleIndex = ComboBox_TaijiStyle->currentIndex();
    v.AnimationSpeedIndex = ComboBox_AnimationSpeed->currentIndex();
    // The speed's text travels with its index, for the code that writes and applies the values.
    v.AnimationSpeedText = ComboBox_AnimationSpeed->currentText();
    v.Duilian = CheckBox_Duilian->isChecked();
    v.Jingwen = CheckBox_Jingwen->isChecked();
    v.Pingbao = CheckBox_Pingbao->isChecked();
    v.AutoChangeFillColor = CheckBox_AutoChangeFillColor->isChecked();
    v.FixedStyle = fixed_CheckBox->isChecked();
    v.Animation = CheckBox_Animation->isChecked();
    v.LED = CheckBox_LED->isChecked();
    v.UpDown = CheckBox_UpDown->isChecked();
    v.LEDStyleIndex = ComboBox_LEDStyle->currentIndex();
    v.LangIndex = CBLange->currentIndex();
    v.MusicFile = music_Edit->text();
    v.MusicOn = music_CheckBox->isChecked();
    v.TitleText = Tile_Edit->toPlainText();
    v.FillColor = ColorComboBox_FillColor->SelectedColor();
    return v;
}

// A write that fails stops here with its error: nothing is applied.
void TSettingsForm::SaveAndApply()
{
    const TDialogValues values = DialogValues();
    WriteSettingsFile(values, AppSettings);
    ApplyDialogValues(values, AppSettings);
    // With no main window, the settings are stored and applied but nothing is redrawn.
    if (Form_Main)
        Form_Main->ApplySettingsNow();
}

void TSettingsForm::btnOKClick()
{
    // If the write raises, accept is never reached and the dialog stays open.
    SaveAndApply();
    accept();
}

void TSettingsForm::btnApplyClick()
{
    SaveAndApply();
}

void TSettingsForm::btnCancelClick()
{
    // Only closes: anything already applied by Apply, a language choice or the font dialog stays
    // applied.
    reject();
}

void TSettingsForm::btnHelpClick()
{
    // The heading and the key help are joined on separate lines.
    Application::ShowMessage(this, CatalogueText(TxtHelpHeading) + QStringLiteral("\r\n") +
                                       CatalogueText(TxtKeyHelp));
}

void TSettingsForm::btnAboutClick()
{
    // A separate About box for this call, destroyed on return; Form_About is left untouched.
    TForm_About about(this);
    about.exec();
}

void TSettingsForm::music_ButtonClick()
{
    const QString title = CatalogueText(TxtMusicDialogTitle);
    const QStringList filters = NameFiltersFrom(CatalogueText(TxtMusicDialogFilter));
    QString chosen;
    if (FMusicFileChooser) {
        // An empty result means no file was chosen.
        chosen = FMusicFileChooser(this, title, filters);
    } else {
        QFileDialog dialog(this, title);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        // Only the first selected file is taken; the dialog allows one existing file.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen.isEmpty())
        music_Edit->setText(QDir::toNativeSeparators(chosen));
}

void TSettingsForm::Font_ButtonClick()
{
    FontDialog1->FontName = AppSettings.TitleFontName;
    // To the nearest whole size, a half to the even one; -1 asks for none.
    FontDialog1->FontSize =
        AppSettings.TitleFontSize > 0 ? int(std::nearbyint(double(AppSettings.TitleFontSize))) : -1;
    FontDialog1->BoldSelected = AppSettings.TitleFontBold;
    FontDialog1->ItalicSelected = AppSettings.TitleFontItalic;
    FontDialog1->UnderlineSelected = AppSettings.TitleFontUnderline;
    FontDialog1->StrikethroughSelected = AppSettings.TitleFontStrikeout;
    FontDialog1->FontColor = AppSettings.TitleFontColor;
    const QString caption = StripLineBreaks(Tile_Edit->toPlainText());
    // Line breaks are stripped so the sample is one line; a blank caption falls back to the
    // default sample.
    FontDialog1->PreviewText = IsBlankText(caption) ? TFontDialog::DefaultPreviewText() : caption;
    // Reassigned on each click, replacing the earlier callback.
    FontDialog1->OnDialogResult = [this](QObject* sender, int modalResult) {
        FontDialogResult(sender, modalResult);
    };
    // The return value is not needed: FontDialogResult receives the outcome.
    FontDialog1->Execute();
}

// The chosen font reaches the settings at once, before any save, so the
// banner shows it; the file gets it with the next save.
void TSettingsForm::FontDialogResult(QObject* /*Sender*/, int ModalResult)
{
    // Cancel and the close box change nothing.
    if (ModalResult != mrOk)
        return;
    AppSettings.TitleFontName = FontDialog1->FontName;
    // -1 stays negative, so SetMemoPreviewFont shows the automatic size.
    AppSettings.TitleFontSize = float(FontDialog1->FontSize);
    AppSettings.TitleFontBold = FontDialog1->BoldSelected;
    AppSettings.TitleFontItalic = FontDialog1->ItalicSelected;
    AppSettings.TitleFontUnderline = FontDialog1->UnderlineSelected;
    AppSettings.TitleFontStrikeout = FontDialog1->StrikethroughSelected;
    // Forced opaque here whatever the dialog returns.
    AppSettings.TitleFontColor = FontDialog1->FontColor | 0xFF000000u;
    SetMemoPreviewFont();
}

void TSettingsForm::CBLangeChange()
{
    // Set while LoadControls or LocalizeDlg selects or refills entries.
    if (FSuppressLangChange)
        return;
    // Switched first, so SaveAndApply stores the new index and LocalizeDlg reads the new
    // language's texts.
    SwitchLanguage(CBLange->currentIndex());
    SaveAndApply();
    LocalizeDlg();
    // The main window is translated after the settings are saved and this dialog relabelled.
    if (Form_Main)
        Form_Main->LocalizeDlg();
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Calibrated when shown, so Label1's size hint is the one the style gives its displayed text.
    CalibrateMeasureScale();
    ApplyCaptionLayout();
}

// ------------------------------------------------------------ Caption layout

void TSettingsForm::EnsureMeasureCanvas()
{
    // Created once; later calls keep the canvas, font, measurer and scale.
    if (FBmp)
        return;
    // A 4x4 image serves only as the paint device the metrics are taken for.
    FBmp = std::make_unique<QImage>(4, 4, QImage::Format_ARGB32_Premultiplied);
    FMeasureScale = 1;
    FBmpFont = QFont(FixedFamily);
    FBmpFont.setPointSizeF(MeasureFontSize);
    const QFont labelFont = Label1->font();
    FBmpFont.setFamily(labelFont.family());
    // The label's point size if it has one, else its pixel size, else 10 points.
    if (labelFont.pointSizeF() > 0)
        FBmpFont.setPointSizeF(labelFont.pointSizeF());
    else if (labelFont.pixelSize() > 0)
        FBmpFont.setPixelSize(labelFont.pixelSize());
    FBmpFont.setBold(labelFont.bold());
    FBmpFont.setItalic(labelFont.italic());
    if (FBmpFont.family().isEmpty())
        FBmpFont.setFamily(FixedFamily);
    // A measurer passed to the constructor is kept.
    if (!FMeasurer)
        FMeasurer = std::make_unique<TFontCaptionMeasurer>(FBmpFont, FBmp.get());
}

float TSettingsForm::CanvasTextWidth(const QString& text) const
{
    return FMeasurer ? FMeasurer->CanvasWidth(text) : 0;
}

float TSettingsForm::MeasureCaption(const QString& text) const
{
    // 0 before the canvas exists and for empty text, so such captions never widen a control.
    if (!FBmp || text.isEmpty())
        return 0;
    return CanvasTextWidth(text) * FMeasureScale;
}

void TSettingsForm::CalibrateMeasureScale()
{
    if (!FBmp || Label1->text().isEmpty())
        return;
    const float w = CanvasTextWidth(Label1->text());
    const float labelWidth = FMeasurer->PlatformLabelWidth(*Label1);
    if (w > 0 && labelWidth > 0) {
        // E.g. label 72 against canvas 60 gives 1.2; a ratio not between 0.5 and 3 keeps the
        // previous scale.
        const float s = labelWidth / w;
        if (s > 0.5f && s < 3.0f)
            FMeasureScale = s;
    }
}

void TSettingsForm::CaptureLayoutBase()
{
    if (FLayoutBaseReady)
        return;
    EnsureMeasureCanvas();
    // Stores each control's design width and the unscaled canvas width of its design caption.
    for (QWidget* control : std::initializer_list<QWidget*>{
             CheckBox_AutoChangeFillColor, fixed_CheckBox, CheckBox_Animation, CheckBox_Duilian,
             CheckBox_LED, CheckBox_Pingbao, CheckBox_Jingwen, CheckBox_UpDown, music_CheckBox,
             Font_Button, music_Button, Label1, Label2, Label3, Label4, Label5, Label6,
             music_Label})
        FLayoutBase.insert(control,
                           {float(control->width()), CanvasTextWidth(ControlCaption(control))});
    // Combos have no caption; their design width is the least ComboWidth returns.
    for (QWidget* combo : std::initializer_list<QWidget*>{ComboBox_LEDStyle, CBLange})
        FLayoutBase.insert(combo, {float(combo->width()), 0});
    FLayoutBaseReady = true;
}

float TSettingsForm::AdaptedWidth(QWidget* control) const
{
    // Controls without a recorded base keep their current width.
    const auto base = FLayoutBase.constFind(control);
    if (base == FLayoutBase.constEnd())
        return float(control->width());
    // Design width plus the scaled growth of the caption: 49 + (50 - 26) * 1.2 = 77.8.
    const float width =
        base->DesignW +
        (CanvasTextWidth(ControlCaption(control)) - base->DesignTextW) * FMeasureScale;
    return std::max(width, MinimumWidth);
}

float TSettingsForm::LabelWidth(QLabel* label) const
{
    const auto base = FLayoutBase.constFind(label);
    // Never narrower than the design width, or than 20 when none is recorded.
    const float start = base == FLayoutBase.constEnd() ? MinimumWidth : base->DesignW;
    return std::max(start, MeasureCaption(label->text()));
}

float TSettingsForm::ComboWidth(QComboBox* combo) const
{
    const auto base = FLayoutBase.constFind(combo);
    float width = base == FLayoutBase.constEnd() ? 0 : base->DesignW;
    for (int i = 0; i < combo->count(); ++i)
        width = std::max(width, MeasureCaption(combo->itemText(i)) + ComboItemExtra);
    return width;
}

// Label at its measured width; a trailing control right-aligned at right; the field fills the gap
// between, 8 from each.
void TSettingsForm::LayoutRow(QLabel* label, QWidget* field, QWidget* trailing, float right)
{
    const float lw = LabelWidth(label);
    SetWidth(label, lw);
    float r = right;
    if (trailing) {
        SetWidth(trailing, AdaptedWidth(trailing));
        // Uses the rounded width, so the right edge lands exactly on right.
        SetX(trailing, right - float(trailing->width()));
        r = float(trailing->x()) - FieldGap;
    }
    const float x = float(label->x()) + lw + FieldGap;
    SetX(field, x);
    // E.g. right 434, trailing 50 wide at 384: r = 376; label at 16, 74 wide: field at 98, 278
    // wide; never below 20, even past r.
    SetWidth(field, std::max(r - x, MinimumWidth));
}

void TSettingsForm::FlowRow(std::initializer_list<QWidget*> controls, float x)
{
    // Left to right from x with FlowGap between, each at its adapted width, without a right bound.
    for (QWidget* control : controls) {
        SetWidth(control, AdaptedWidth(control));
        SetX(control, x);
        x += float(control->width()) + FlowGap;
    }
}

void TSettingsForm::ApplyCaptionLayout()
{
    EnsureMeasureCanvas();

    float bw = MinButtonWidth;
    const std::initializer_list<QPushButton*> buttons = {btnOK, btnCancel, btnApply, btnHelp,
                                                         btnAbout};
    // One shared width: the widest caption plus 20, at least 79, at most 112.
    for (QPushButton* button : buttons)
        bw = std::max(bw, MeasureCaption(button->text()) + ButtonTextExtra);
    bw = std::min(bw, float(Panel1->width()) - ButtonPanelSpare);
    for (QPushButton* button : buttons) {
        SetWidth(button, bw);
        // Centred: (144 - 112) / 2 = 16 at the widest.
        SetX(button, (float(Panel1->width()) - float(button->width())) / 2);
    }

    // 450 - 16 = 434 for the design panel.
    const float right = float(Panel2->width()) - RightMargin;
    LayoutRow(Label1, ComboBox_FMoveSpeed, nullptr, right);
    LayoutRow(Label2, ComboBox_TaijiStyle, fixed_CheckBox, right);
    LayoutRow(Label3, ComboBox_AnimationSpeed, CheckBox_Animation, right);
    LayoutRow(Label4, ColorComboBox_FillColor, CheckBox_AutoChangeFillColor, right);
    LayoutRow(music_Label, music_Edit, music_Button, right);

    const float groupRight = float(GroupBox1->width()) - RightMargin;
    LayoutRow(Label5, Tile_Edit, Font_Button, groupRight);
    FlowRow({CheckBox_Duilian, CheckBox_LED}, FlowStart);

    // Label6 grows like the other labels, and the direction combo starts 8 after it.
    const float lw = LabelWidth(Label6);
    SetWidth(Label6, lw);
    SetX(ComboBox_LEDStyle, float(Label6->x()) + lw + FieldGap);
    const float available = groupRight - float(ComboBox_LEDStyle->x());
    // As wide as its widest item, cut to the room left in the box, never below 20.
    SetWidth(ComboBox_LEDStyle,
             std::max(std::min(ComboWidth(ComboBox_LEDStyle), available), MinimumWidth));

    // Hidden CheckBox_Jingwen is placed like the others, in the second row.
    FlowRow({CheckBox_Pingbao, CheckBox_UpDown}, FlowStart);
    FlowRow({music_CheckBox, CheckBox_Jingwen}, FlowStart);

    // The design x is kept: 391 - 103 - 16 = 272 for the design box.
    const float languageRoom = float(GroupBox2->width() - CBLange->x()) - RightMargin;
    SetWidth(CBLange, std::max(std::min(ComboWidth(CBLange), languageRoom), MinimumWidth));
}
