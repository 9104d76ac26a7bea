#include "gui/run/dlg_convert.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "core/run/convert_messages.h"
#include "core/run/convert_worker.h"
#include "gui/run/dlg_overwrite.h"
#include "core/run/overwrite_answer.h"
#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"
#include "core/resources/string_table.h"

namespace {

constexpr int kIdProgress = 1036;
constexpr int kIdCancel = 1037;
constexpr int kIdTopLine = 1038;
constexpr int kIdPath = 1039;
constexpr int kIdPosition = 1040;
constexpr int kIdOpenDirectory = 1041;
constexpr int kIdTotals = 1042;

constexpr DialogItem kConvertItems[] = {
    {kIdTopLine, ControlKind::Static, "", 7, 7, 277, 8, kAlignCenter},
    {kIdPath, ControlKind::Static, "c:\\dkdk\\lldlddlkdkd\\kdkfjskdf\\2323.txt", 7, 17, 197, 8, kStyleNone},
    {kIdPosition, ControlKind::Static, "12345678/12345678", 207, 17, 77, 8, kAlignRight},
    {kIdProgress, ControlKind::ProgressBar, nullptr, 7, 27, 277, 10, kStyleNone},
    {kIdTotals, ControlKind::Static, "Successful:23, fails:23", 7, 48, 277, 8, kAlignCenter},
    {kIdOpenDirectory, ControlKind::PushButton, "Open Directory", 78, 70, 65, 14, kTabStop},
    {kIdCancel, ControlKind::PushButton, "Cancel", 148, 70, 65, 14, kTabStop},
};

QString DisplayPath(const char* path)
{
    return QString::fromUtf8(path);
}

}  // namespace

const DialogTemplate kDlgConvert136{136, "Convert", 291, 91, kConvertItems};

CDlgConvert::CDlgConvert(QWidget* parent)
    : PanelDialog(kDlgConvert136, parent),
      m_port(this, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
          return OnWorkerMessage(message, wParam, lParam);
      })
{
    connect(DlgItem<QPushButton>(this, kIdCancel), &QPushButton::clicked, this, &CDlgConvert::OnCancel);
    connect(DlgItem<QPushButton>(this, kIdOpenDirectory), &QPushButton::clicked, this, &CDlgConvert::OnOpenDirectory);
}

CDlgConvert::~CDlgConvert()
{
    // Only reached with a running worker when the dialog is torn down without closing.
    StopWorker();
    if (m_worker.joinable())
        m_worker.join();
}

void CDlgConvert::SetRecord(const ProjectConfig& record, const std::vector<std::string>& fileList)
{
    m_record = &record;
    m_fileList = &fileList;
}

void CDlgConvert::showEvent(QShowEvent* event)
{
    PanelDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CDlgConvert::OnInitDialog()
{
    overwriteAnswer = OverwriteAnswer::Ask;
    DlgItem<QPushButton>(this, kIdCancel)->setText(LoadString(IDS_CANCEL));
    const int count = m_fileList ? static_cast<int>(m_fileList->size()) : 0;
    auto* progress = DlgItem<QProgressBar>(this, kIdProgress);
    // A range of 0..0 would turn the bar into a busy indicator.
    progress->setRange(0, std::max(count, 1));
    progress->setValue(0);
    for (const int id : {kIdTopLine, kIdPath, kIdPosition})
        DlgItem<QLabel>(this, id)->clear();
    ShowTotals();
    m_state = kRunning;
    if (!m_record || !m_fileList) {
        OnConvertDone(0);
        return;
    }
    m_worker = std::thread([this] { ConvertWorker(*m_record, *m_fileList, m_port, m_queue); });
}

std::intptr_t CDlgConvert::OnWorkerMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case UM_CONVERT_FILE:
        OnConvertFile(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
        break;
    case UM_CONVERT_ASK:
        OnConvertAsk(reinterpret_cast<const char*>(wParam));
        break;
    case UM_CONVERT_RESULT:
        OnConvertResult(wParam != 0);
        break;
    case UM_CONVERT_DONE:
        OnConvertDone(wParam);
        break;
    default:
        break;
    }
    return 0;
}

void CDlgConvert::OnConvertFile(const char* outputPath, int index)
{
    DlgItem<QLabel>(this, kIdPath)->setText(DisplayPath(outputPath));
    const int count = static_cast<int>(m_fileList->size());
    DlgItem<QLabel>(this, kIdPosition)->setText(QStringLiteral("%1/%2").arg(index + 1).arg(count));
    DlgItem<QProgressBar>(this, kIdProgress)->setValue(index + 1);
}

void CDlgConvert::OnConvertAsk(const char* outputPath)
{
    CDlgOverwrite question(this);
    question.SetPath(outputPath);
    overwriteAnswer = question.exec() == QDialog::Accepted ? question.Answer() : OverwriteAnswer::Cancel;
}

void CDlgConvert::OnConvertResult(bool converted)
{
    ++(converted ? m_succeeded : m_failed);
    ShowTotals();
}

void CDlgConvert::OnConvertDone(std::uintptr_t code)
{
    if (m_worker.joinable())
        m_worker.join();
    m_state = kDone;
    DlgItem<QLabel>(this, kIdTopLine)->clear();
    auto* button = DlgItem<QPushButton>(this, kIdCancel);
    button->setEnabled(true);
    button->setText(LoadString(IDS_DONE));
    button->setFocus();
    if (code == kStopCode)
        close();
}

void CDlgConvert::OnCancel()
{
    if (m_state == kDone) {
        close();
        return;
    }
    DlgItem<QPushButton>(this, kIdCancel)->setEnabled(false);
    StopWorker();
}

void CDlgConvert::OnOpenDirectory()
{
    if (!m_record)
        return;
    const QString folder = QFile::decodeName(QByteArray::fromStdString(FieldText(m_record->outputFolder)));
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CDlgConvert::closeEvent(QCloseEvent* event)
{
    if (m_state == kDone) {
        PanelDialog::closeEvent(event);
        return;
    }
    StopWorker();
    event->ignore();
}

void CDlgConvert::StopWorker()
{
    if (m_worker.joinable())
        m_queue.Post(WM_QUIT, kStopCode);
}

void CDlgConvert::ShowTotals()
{
    DlgItem<QLabel>(this, kIdTotals)->setText(QString::fromStdString(TotalsText(m_succeeded, m_failed)));
}
