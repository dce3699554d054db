#pragma once

#include <QDialog>

#include <memory>

class QAction;
class QPlainTextEdit;
class QToolBar;

namespace Ui {
class frmAvviso;
}

// The notice window: a long text (a batch operation's log, a list of errors) with the tools
// Prosegui / Arresta when the caller asks whether to go on, or Chiudi otherwise.
class frmAvviso : public QDialog
{
    Q_OBJECT
public:
    explicit frmAvviso(QWidget *parent = nullptr);
    ~frmAvviso() override;

    QPlainTextEdit *txtAvviso() const;
    QAction *strumento(const QString &nome) const;
    // The command bar laid out for a question (Prosegui, Arresta) or a plain notice (Chiudi).
    void impostaDomanda(bool domanda);

    bool Prosegui = false;

private:
    std::unique_ptr<Ui::frmAvviso> ui;
    QToolBar *m_barra;
};
