#pragma once

#include <QDialog>

#include <memory>

class QToolBar;

namespace Ui {
class frmScriptWeb;
}

// The editor of a browse button's auto-fill script. The button hands it the script and the
// placeholder legend and reads back the confirmation and the text through the properties.
class frmScriptWeb : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString txtScript READ script WRITE setScript)
    Q_PROPERTY(QString txtVariabili READ variabili WRITE setVariabili)
    Q_PROPERTY(QString testoScript MEMBER testoScript)
    Q_PROPERTY(bool premutoOk MEMBER premutoOk)
public:
    explicit frmScriptWeb(QWidget *parent = nullptr);
    ~frmScriptWeb() override;

    QString testoScript;
    bool premutoOk = false;

    QString script() const;
    void setScript(const QString &s);
    QString variabili() const;
    void setVariabili(const QString &v);

private:
    void salva();
    void esempio();

    std::unique_ptr<Ui::frmScriptWeb> ui;
    QToolBar *m_barra = nullptr;
};
