#include "gui/platform/dialog_builder.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>

#include "gui/platform/screen_fit.h"

namespace {

constexpr double kAverageCharWidth = 6.0;

QString ItemName(int id)
{
    return QString::number(id);
}

// '&' marks a mnemonic in templates and in Qt alike, so texts pass unchanged; plain labels show
// a literal '&' as "&&" in Qt, which only matters for statics.
Qt::Alignment StaticAlignment(unsigned style)
{
    Qt::Alignment align = (style & kAlignCenter) ? Qt::AlignHCenter
                        : (style & kAlignRight)  ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    return align | ((style & kVCenter) ? Qt::AlignVCenter : Qt::AlignTop);
}

QWidget* CreateControl(const DialogItem& item, QWidget* parent)
{
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    switch (item.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        button->setDefault(item.style & kDefault);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::Static: {
        auto* label = new QLabel(text, parent);
        label->setAlignment(StaticAlignment(item.style));
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::Icon:
        return new QLabel(parent);
    case ControlKind::Edit: {
        if (item.style & kMultiline) {
            auto* edit = new QTextEdit(parent);
            edit->setReadOnly(item.style & kReadOnly);
            edit->setPlainText(text);
            return edit;
        }
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(item.style & kReadOnly);
        if (item.style & kAlignCenter)
            edit->setAlignment(Qt::AlignCenter);
        return edit;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(!(item.style & kDropDownList));
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case ControlKind::ListView:
        return new QTableView(parent);
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::UpDown:
    case ControlKind::Custom:
        return new QWidget(parent);
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    }
    return new QWidget(parent);
}

// A combo box's template height is the height of its open list; the closed box keeps its own.
QRect ItemRect(const DialogItem& item, const QWidget* control)
{
    QRect rect = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    if (item.kind == ControlKind::ComboBox)
        rect.setHeight(control->sizeHint().height());
    // Qt draws a wider box-to-text gap than the templates were made for; a check box or radio
    // button may run past its template width rather than cut its text. Later controls stack above
    // it, so a neighbour keeps its clicks.
    if (item.kind == ControlKind::CheckBox || item.kind == ControlKind::RadioButton)
        rect.setWidth(std::max(rect.width(), control->sizeHint().width()));
    return rect;
}

}  // namespace

QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    const int left = static_cast<int>(std::lround(x * kDluX));
    const int top = static_cast<int>(std::lround(y * kDluY));
    const int right = static_cast<int>(std::lround((x + cx) * kDluX));
    const int bottom = static_cast<int>(std::lround((y + cy) * kDluY));
    return QRect(left, top, right - left, bottom - top);
}

QFont DialogFont()
{
    // Dialog units were measured with a font whose average character is 6 px wide and whose line is
    // 13 px high. Our sans face is wider, so it is narrowed until its average matches; otherwise
    // every label would be clipped at its template width.
    static const QFont font = [] {
        QFont result(QStringLiteral("DejaVu Sans"));
        result.setStyleHint(QFont::SansSerif);
        result.setPixelSize(11);
        const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const double average = QFontMetricsF(result).horizontalAdvance(sample) / sample.size();
        if (average > kAverageCharWidth)
            result.setStretch(std::max(50, static_cast<int>(100.0 * kAverageCharWidth / average)));
        return result;
    }();
    return font;
}

void BuildDialog(QWidget* dialog, const DialogTemplate& tpl)
{
    dialog->setWindowTitle(QString::fromUtf8(tpl.caption));
    dialog->setFont(DialogFont());
    const QRect client = DialogUnitsToPixels(0, 0, tpl.cx, tpl.cy);
    dialog->setFixedSize(client.size());
    for (const DialogItem& item : tpl.items) {
        QWidget* control = CreateControl(item, dialog);
        control->setObjectName(ItemName(item.id));
        control->setGeometry(ItemRect(item, control));
        if (!(item.style & kTabStop) && (control->focusPolicy() & Qt::TabFocus))
            control->setFocusPolicy(Qt::ClickFocus);
        control->setVisible(!(item.style & kHidden));
    }
    ApplyPanelGray(dialog);
}

void PlaceControl(QWidget* dialog, const DialogTemplate& tpl, int id, QWidget* control)
{
    for (const DialogItem& item : tpl.items) {
        if (item.id != id)
            continue;
        QWidget* placeholder = DlgItem(dialog, id);
        control->setParent(dialog);
        control->setObjectName(ItemName(id));
        control->setGeometry(DialogUnitsToPixels(item.x, item.y, item.cx, item.cy));
        if (placeholder && placeholder != control) {
            QWidget::setTabOrder(placeholder, control);
            control->stackUnder(placeholder);
            delete placeholder;
        }
        control->show();
        return;
    }
}

QWidget* DlgItem(const QWidget* dialog, int id)
{
    const QWidget* content = FittedContent(dialog);
    return (content ? content : dialog)->findChild<QWidget*>(ItemName(id), Qt::FindDirectChildrenOnly);
}

void ApplyPanelGray(QWidget* widget)
{
    QPalette palette = widget->palette();
    const QColor gray = QColor::fromRgb(kPanelGray);
    palette.setColor(QPalette::Window, gray);
    palette.setColor(QPalette::Button, gray);
    // Qt's disabled text is a light gray that vanishes on the panel gray; use a darker one.
    const QColor disabledText = QColor::fromRgb(0x6D6D6D);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabledText);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
