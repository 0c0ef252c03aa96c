#pragma once

#include "store/SettingsStore.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QImage>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TColorComboBox;
class TFontDialog;

// What a caption's layout is measured with. The dialog measures with its
// labels' font; tests hand in widths of their own, so the layout rules can
// be checked with exact numbers.
class TCaptionMeasurer
{
public:
    virtual ~TCaptionMeasurer() = default;
    // The width of a one-line text on the measuring canvas, unscaled.
    virtual float CanvasWidth(const QString& text) const = 0;
    // The width the platform gives an auto-sized label for its caption.
    virtual float PlatformLabelWidth(const QLabel& label) const = 0;
};

// A control's width and caption width as designed, before any translation.
struct TLayoutBase
{
    float DesignW = 0;
    float DesignTextW = 0; // 0 for combo boxes
};

// The settings dialog: every setting in one fixed-size window. It saves them
// to the settings file, applies them to the running scene at once, switches
// the interface language live, picks the caption font and the music file,
// and opens the help message and the About box. Its controls keep the names
// and design positions the dialog was laid out with; captions of other
// languages move and resize them (ApplyCaptionLayout).
class TSettingsForm : public QDialog
{
    Q_OBJECT

public:
    // measurer: what captions are measured with; null measures with the
    // labels' font.
    explicit TSettingsForm(QWidget* owner = nullptr,
                           std::unique_ptr<TCaptionMeasurer> measurer = nullptr);
    ~TSettingsForm() override;

    void LocalizeDlg();

    // The dialog's control states as a save would write them.
    TDialogValues DialogValues() const;

    float MeasureScale() const { return FMeasureScale; }

    // Where the music file dialog gets its file; tests install their own.
    // Returns the chosen full path, or an empty text when cancelled.
    using MusicFileChooser =
        std::function<QString(QWidget* parent, const QString& title, const QStringList& filters)>;
    void SetMusicFileChooser(MusicFileChooser chooser);

    // Controls, as designed.
    QWidget* Panel1 = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnAbout = nullptr;

    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox_FMoveSpeed = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox_TaijiStyle = nullptr;
    QCheckBox* fixed_CheckBox = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox_AnimationSpeed = nullptr;
    QCheckBox* CheckBox_Animation = nullptr;
    QLabel* Label4 = nullptr;
    TColorComboBox* ColorComboBox_FillColor = nullptr;
    QCheckBox* CheckBox_AutoChangeFillColor = nullptr;
    QLabel* music_Label = nullptr;
    QLineEdit* music_Edit = nullptr;
    QPushButton* music_Button = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* Tile_Edit = nullptr;
    QPushButton* Font_Button = nullptr;
    QCheckBox* CheckBox_Duilian = nullptr;
    QCheckBox* CheckBox_LED = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* ComboBox_LEDStyle = nullptr;

    QWidget* Panel3 = nullptr;
    QCheckBox* CheckBox_Pingbao = nullptr;
    QCheckBox* CheckBox_UpDown = nullptr;
    QCheckBox* music_CheckBox = nullptr;
    QCheckBox* CheckBox_Jingwen = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* CBLange = nullptr;

    // Non-visual components.
    TFontDialog* FontDialog1 = nullptr;

    // Event handlers, as the controls call them.
    void btnOKClick();
    void btnApplyClick();
    void btnCancelClick();
    void btnHelpClick();
    void btnAboutClick();
    void music_ButtonClick();
    void Font_ButtonClick();
    void CBLangeChange();

    // The caption font chooser's result: acts only on OK (1).
    void FontDialogResult(QObject* Sender, int ModalResult);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void LoadControls();
    void SaveAndApply();
    void SetMemoPreviewFont();
    void RelistComboBox(QComboBox* box, const QList<TextId>& items);

    // Caption layout: every width derives from the change of a caption
    // against its design caption, measured once before the first
    // translation.
    void EnsureMeasureCanvas();
    float CanvasTextWidth(const QString& text) const;
    float MeasureCaption(const QString& text) const;
    void CalibrateMeasureScale();
    void CaptureLayoutBase();
    float AdaptedWidth(QWidget* control) const;
    float LabelWidth(QLabel* label) const;
    float ComboWidth(QComboBox* combo) const;
    void LayoutRow(QLabel* label, QWidget* field, QWidget* trailing, float right);
    void FlowRow(std::initializer_list<QWidget*> controls, float x);
    void ApplyCaptionLayout();

    bool FSuppressLangChange = false;
    QHash<const QWidget*, TLayoutBase> FLayoutBase;
    bool FLayoutBaseReady = false;
    std::unique_ptr<QImage> FBmp; // the measuring canvas
    QFont FBmpFont;
    float FMeasureScale = 1;
    std::unique_ptr<TCaptionMeasurer> FMeasurer;
    MusicFileChooser FMusicFileChooser;
};

// The caption of a button, check box or label, for measuring.
QString ControlCaption(const QWidget* control);

// A file-dialog filter of alternating descriptions and ';'-separated
// patterns, split by '|', as Qt's name filters: "Audio (*.mp3 *.wav)".
QStringList NameFiltersFrom(const QString& barSeparatedFilter);

// The instance created at start-up; null until then and after it is destroyed.
extern TSettingsForm* SettingsForm;
