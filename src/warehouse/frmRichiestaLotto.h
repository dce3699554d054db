#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class frmNuovoLotto;
namespace Ui {
class frmRichiestaLotto;
}

// The single-lot picker: the lots of one item with their stock on hand in one deposit; the
// chosen lot goes back to the lot field that opened it.
class frmRichiestaLotto final : public QDialog
{
    Q_OBJECT

public:
    explicit frmRichiestaLotto(QWidget *parent = nullptr);
    ~frmRichiestaLotto() override;

    void imposta(const QString &deposito, const QString &articolo);
    void CaricaLottiArticolo();
    void Ok();
    void NuovoLotto();
    void VariaLotto();

    QString lotto;
    bool premutoOk = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // A lot the new-lot dialog saved: appended and selected when new, else its row refreshed.
    void mostraLottoSalvato(const frmNuovoLotto &d);

    std::unique_ptr<Ui::frmRichiestaLotto> ui;
};

// Opens the picker on the deposit and item; true, with the chosen lot in `lotto`, when one was
// chosen; otherwise `lotto` is left as it was.
bool RichiediLotto(const QString &deposito, const QString &articolo, QString &lotto, QWidget *padre = nullptr);
