#include "dialogs/Unit_About.h"

#include "i18n/Zovududerudavo.h"
#include "scene/ProgramIcon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

TForm_About* Form_About = nullptr;

namespace {

constexpr int DesignClientWidth = 328;
constexpr int DesignClientHeight = 184;
constexpr int PanelWidth = 89;
constexpr int PictureSize = 89;
constexpr int PictureSourceSize = 512;

// Design positions inside the group box. Label2 and the button have the
// default sizes of their kinds.
constexpr QRect Label3Design(24, 24, 177, 17);
constexpr QRect Label1Design(24, 61, 215, 17);
constexpr QRect Label2Design(24, 98, 120, 17);
constexpr QRect ButtonDesign(136, 153, 80, 22);

// Texts may reach this close to the group box's right edge.
constexpr int RightMargin = 8;
// The least space between a control and one that had to move down for it.
constexpr int MinGap = 4;
// Taller than any text the box can hold.
constexpr int Unbounded = 10000;

const QString DesignFontFamily = QStringLiteral("Segoe UI");

// Places a label at its design position and makes it large enough for its
// text: the design width when the text fits it on one line, else wider up
// to maxRight, and when even that is too narrow the text wraps and the label
// grows downwards. It starts no higher than top. Text that reads from right
// to left is set right-aligned over the whole width, so such lines end
// together. Returns the label's bottom edge.
int fitLabel(QLabel* label, const QRect& design, int top, int maxRight)
{
    const QString text = label->text();
    const bool rightToLeft = text.isRightToLeft();
    label->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

    const QFontMetrics metrics(label->font());
    const int widest = std::max(1, maxRight - design.x());
    const int oneLine = metrics.boundingRect(QRect(0, 0, Unbounded, Unbounded), 0, text).width();
    int width = std::min(design.width(), widest);
    if (rightToLeft || oneLine > width)
        width = widest;
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, width, Unbounded), Qt::TextWordWrap, text);
    const int height = std::max(design.height(), wrapped.height());
    const int y = std::max(design.y(), top);
    label->setGeometry(design.x(), y, width, height);
    return y + height;
}

} // namespace

TForm_About::TForm_About(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(DesignClientWidth, DesignClientHeight);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, PanelWidth, DesignClientHeight);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, PictureSize, PictureSize);
    Image1->setAlignment(Qt::AlignCenter);
    FPicture = ProgramIcon(PictureSourceSize);
    showPicture();

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(PanelWidth, 0, DesignClientWidth - PanelWidth, DesignClientHeight);
    QFont boxFont = GroupBox1->font();
    boxFont.setFamily(DesignFontFamily); // size and style stay the platform's
    GroupBox1->setFont(boxFont);
    GroupBox1->installEventFilter(this);

    const auto makeLabel = [this](const char* name) {
        auto* label = new QLabel(GroupBox1);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        return label;
    };
    Label3 = makeLabel("Label3");
    Label1 = makeLabel("Label1");
    Label2 = makeLabel("Label2");

    OK_Button = new QPushButton(GroupBox1);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    OK_Button->setDefault(true);
    connect(OK_Button, &QPushButton::clicked, this, &QDialog::accept);

    LocalizeDlg();
}

TForm_About::~TForm_About()
{
    if (Form_About == this)
        Form_About = nullptr;
}

void TForm_About::LocalizeDlg()
{
    setWindowTitle(CatalogueText(TxtAboutCaption));
    GroupBox1->setTitle(CatalogueText(TxtProductTitle));
    Label3->setText(CatalogueText(TxtAboutMakerLine));
    Label1->setText(CatalogueText(TxtAboutDeveloper));
    Label2->setText(CatalogueText(TxtVersion));
    OK_Button->setText(CatalogueText(TxtOK));
    arrangeTexts();
}

void TForm_About::GroupBox1Click(QObject* /*sender*/)
{
    LocalizeDlg();
}

// The design positions where the texts fit them; where a translation is
// longer, its label widens or wraps and the controls below it move down.
void TForm_About::arrangeTexts()
{
    GroupBox1->setLayoutDirection(GroupBox1->title().isRightToLeft() ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
    const QRect area = GroupBox1->contentsRect();
    const int maxRight = std::min(area.x() + area.width(), GroupBox1->width() - RightMargin);

    int top = area.y();
    top = fitLabel(Label3, Label3Design, top, maxRight) + MinGap;
    top = fitLabel(Label1, Label1Design, top, maxRight) + MinGap;
    top = fitLabel(Label2, Label2Design, top, maxRight) + MinGap;

    // The button keeps its right edge and bottom where the design has them
    // when it grows for a longer text, and stays inside the box.
    const QSize hint = OK_Button->sizeHint();
    const int width = std::min(std::max(ButtonDesign.width(), hint.width()), maxRight - area.x());
    const int height = std::max(ButtonDesign.height(), hint.height());
    const int x =
        std::clamp(ButtonDesign.x() + ButtonDesign.width() - width, area.x(), maxRight - width);
    const int bottom = area.y() + area.height();
    const int y = std::min(std::max(ButtonDesign.y(), top), bottom - height);
    OK_Button->setGeometry(x, y, width, height);
}

void TForm_About::showPicture()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == FPictureRatio)
        return;
    FPictureRatio = ratio;
    const int side = qRound(PictureSize * ratio);
    QPixmap picture = QPixmap::fromImage(
        FPicture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    Image1->setPixmap(picture);
}

void TForm_About::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showPicture();
    LocalizeDlg();
}

void TForm_About::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (GroupBox1 && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        arrangeTexts();
}

// A press and release of the left button on the group box itself, not on
// one of its controls, is a click on it. A label passes its presses on to
// the box, so where the press lands is looked up rather than taken from the
// receiver.
bool TForm_About::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GroupBox1 && (event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const bool onBox = mouse->button() == Qt::LeftButton && GroupBox1->rect().contains(at) &&
                           GroupBox1->childAt(at) == nullptr;
        if (event->type() == QEvent::MouseButtonPress) {
            FGroupBoxPressed = onBox;
        } else {
            const bool clicked = FGroupBoxPressed && onBox;
            FGroupBoxPressed = false;
            if (clicked)
                GroupBox1Click(GroupBox1);
        }
    }
    return QDialog::eventFilter(watched, event);
}
