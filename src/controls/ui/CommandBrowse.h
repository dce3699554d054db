#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

// The web page button beside a web-address field: opens the address in the default browser and
// keeps the record's auto-fill script (a memo setting named NomeScript, followed by the record's
// key when TextboxChiave1 is bound) through the script editor (frmScriptWeb) when the program
// has it. Filling the page from the script needs a browser that the program can drive, which
// this system has not: the page opens without it, and the object list stays disabled. The editor
// is a QDialog taking the properties "txtScript" and "txtVariabili" and giving back
// "premutoOk" and "testoScript".
class CommandBrowse : public QWidget
{
    Q_OBJECT

public:
    explicit CommandBrowse(QWidget *parent = nullptr);

    QPointer<QWidget> TextboxIndirizzo;
    QPointer<QWidget> TextboxUser;
    QPointer<QWidget> TextboxPassword;
    QPointer<QWidget> TextboxPIN;
    QPointer<QWidget> TextboxChiave1;
    QString NomeScript;

    // The script setting's name for the bound record.
    QString nomeImpostazioneScript() const;
    // The placeholders the bound fields offer, one a line, for the script editor.
    QString variabiliScript() const;

    std::function<bool(const QUrl &)> apri;

    QToolButton *pulsante() const { return m_cmd; }
    QMenu *menu() const { return m_menu; }

private:
    void vaiAllIndirizzo();
    void gestisciScript();

    QToolButton *m_cmd;
    QMenu *m_menu;
};
