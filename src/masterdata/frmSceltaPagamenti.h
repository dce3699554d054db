#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class frmSceltaPagamenti;
}

// The payment-kind chooser of the commission ledger: OK writes the two-letter code into the
// parent's txtTipoPag and hands the focus to its txtNumeroEff.
class frmSceltaPagamenti final : public QDialog
{
    Q_OBJECT

public:
    explicit frmSceltaPagamenti(QWidget *parent = nullptr);
    ~frmSceltaPagamenti() override;

    QPointer<QWidget> objFormPadre;

    // The codes in the order of the options.
    static const QStringList &codici();
    // The chosen option's code.
    QString codiceScelto() const;
    void scegli(const QString &codice);
    void Conferma();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<Ui::frmSceltaPagamenti> ui;
};
