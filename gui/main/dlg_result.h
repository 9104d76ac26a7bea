#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QImage>

#include "core/preview/result_preview.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

// "Result": the selected file's output as the run will write it, in a window of its own that can
// be resized: the picture fitted to the window or at its own pixels (1:1), or the source instead
// (Before), with the output's name, pixel size, encoded size and whether the name is new, taken or
// shared with another file of the list. With variants, a list names each by its output and picks
// the one shown. It shows what it is given; the main window makes it.
class CDlgResult : public QDialog {
    Q_OBJECT
public:
    explicit CDlgResult(QWidget* parent = nullptr);

    // The previews of `source`'s outputs, one a variant; the source itself is read for Before. The
    // variant picked stays picked while the file has as many.
    void ShowResult(const std::vector<ResultPreview>& previews, const std::string& source);
    // While a newer preview is being made.
    void ShowWaiting();

    const QImage& Shown() const { return m_result; }
    // Whether a newer preview is being made, and how many were asked for so far.
    bool Waiting() const { return m_waiting; }
    int Waits() const { return m_waits; }
    QString InfoText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowVariant();
    void Paint();

    QLabel* m_info;
    QAbstractButton* m_fit;
    QCheckBox* m_before;
    QLabel* m_variantLabel;
    QComboBox* m_variants;
    QScrollArea* m_area;
    QLabel* m_view;
    std::vector<ResultPreview> m_previews;
    QImage m_result;
    QImage m_source;
    std::string m_sourcePath;
    bool m_waiting = false;
    int m_waits = 0;
};

// The info line of a preview: "a.jpg: 320 x 320 pixels, 10,234 bytes, a new file".
QString ResultInfo(const ResultPreview& preview);
