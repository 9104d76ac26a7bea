#pragma once

#include "gui/controls/hyper_link.h"
#include "gui/dialogs/my_dlg_base.h"

// The About box: program name and version, the maker's notice, and links to the web site and the
// support address. The links take their targets from their own texts.
class CDlgAbout : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* parent = nullptr);

private:
    void BindLink(CHyperLink& link, int id);

    CHyperLink m_linkWeb;
    CHyperLink m_linkMail;
};
