/*
 * Sorts the files a load left out by their `given` flag: the constructor lists the given ones and
 * counts the rest, and OnShowFolderFiles later appends the rest from m_files. The text widget
 * itself holds what is shown, so OnShowFolderFiles and OnCopy read it back from there. ShowLatest
 * replaces one window by the next through a pointer the caller keeps.
 */
#include "gui/filelist/dlg_not_added.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "core/resources/string_table.h"
#include "gui/filelist/dlg_not_added_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/one_line_text.h"
#include "gui/resources/dialog_templates.h"

namespace {

constexpr DialogItem kNotAddedItems[] = {
    {IDC_NOT_ADDED_HEADING, ControlKind::Static, "", 7, 7, 310, 8, kStyleNone},
    {IDC_NOT_ADDED_LIST, ControlKind::Edit, "", 7, 18, 310, 100, kMultiline | kReadOnly | kBorder | kVScroll | kTabStop},
    {IDC_NOT_ADDED_FOLDER_COUNT, ControlKind::Static, "", 7, 124, 250, 10, kVCenter},
    {IDC_NOT_ADDED_SHOW_FOLDER_FILES, ControlKind::PushButton, "Show Them", 262, 122, 55, 14, kTabStop},
    {IDC_NOT_ADDED_COPY, ControlKind::PushButton, "Copy", 212, 143, 50, 14, kTabStop},
    {kOkButtonId, ControlKind::PushButton, "OK", 267, 143, 50, 14, kDefault | kTabStop},
};

QString Line(const LeftOutFile& file)
{
    return OneLineText(file.path) + QStringLiteral(": ") + OneLineText(file.reason);
}

}  // namespace

const DialogTemplate kDlgNotAdded145{145, "Not Added", 324, 164, kNotAddedItems};

CDlgNotAdded::CDlgNotAdded(std::vector<LeftOutFile> files, QWidget* parent)
    : CMyDlgBase(kDlgNotAdded145, parent, false), m_files(std::move(files))
{
    DlgItem<QLabel>(this, IDC_NOT_ADDED_HEADING)->setText(LoadString(IDS_NOT_ADDED));
    auto* list = DlgItem<QTextEdit>(this, IDC_NOT_ADDED_LIST);
    // Long paths scroll sideways rather than wrap, so that each line is one file.
    list->setLineWrapMode(QTextEdit::NoWrap);
    QStringList lines;
    for (const LeftOutFile& file : m_files)
        if (file.given)
            lines.append(Line(file));
    list->setPlainText(lines.join(u'\n'));

    // Of five files with two given, this counts 3. At 0 the label and the button both stay hidden,
    // as there is nothing to add.
    const auto inFolders = std::ranges::count(m_files, false, &LeftOutFile::given);
    auto* count = DlgItem<QLabel>(this, IDC_NOT_ADDED_FOLDER_COUNT);
    auto* show = DlgItem<QPushButton>(this, IDC_NOT_ADDED_SHOW_FOLDER_FILES);
    count->setText(LoadString(IDS_FOLDER_FILES_NOT_ADDED).arg(inFolders));
    count->setVisible(inFolders > 0);
    show->setVisible(inFolders > 0);
    connect(show, &QPushButton::clicked, this, &CDlgNotAdded::OnShowFolderFiles);
    connect(DlgItem<QPushButton>(this, IDC_NOT_ADDED_COPY), &QPushButton::clicked, this, &CDlgNotAdded::OnCopy);
}

void CDlgNotAdded::ShowLatest(QPointer<CDlgNotAdded>& latest, std::vector<LeftOutFile> files, QWidget* parent)
{
    // Closing comes before the empty check, so a load that left nothing out still takes the
    // previous load's window away.
    if (latest)
        latest->close();
    if (files.empty())
        return;
    latest = new CDlgNotAdded(std::move(files), parent);
    // Closing then deletes the window, and the caller's QPointer turns null by itself, which the
    // test of `latest` above relies on.
    latest->setAttribute(Qt::WA_DeleteOnClose);
    latest->show();
}

void CDlgNotAdded::OnShowFolderFiles()
{
    auto* list = DlgItem<QTextEdit>(this, IDC_NOT_ADDED_LIST);
    QStringList lines;
    // An empty text must not become the first piece: joined with "a" it would give a blank line
    // and then "a".
    if (!list->toPlainText().isEmpty())
        lines.append(list->toPlainText());
    for (const LeftOutFile& file : m_files)
        if (!file.given)
            lines.append(Line(file));
    list->setPlainText(lines.join(u'\n'));
    // The button has done its work; the keyboard goes on to what it showed.
    list->setFocus();
    // m_files keeps these files, so a second click would list them twice.
    DlgItem<QPushButton>(this, IDC_NOT_ADDED_SHOW_FOLDER_FILES)->setEnabled(false);
}

void CDlgNotAdded::OnCopy()
{
    QGuiApplication::clipboard()->setText(DlgItem<QTextEdit>(this, IDC_NOT_ADDED_LIST)->toPlainText() + u'\n');
}
