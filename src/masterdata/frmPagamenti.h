#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/Pagamenti.h"

#include <memory>

namespace Ui {
class frmPagamenti;
}
class QAbstractButton;

// The payment terms window: keeps [Pagamenti]; opened from the command bar or by F3 from a
// payment-code field of another window, to which it returns the chosen code.
class frmPagamenti final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmPagamenti(QWidget *parent = nullptr);
    ~frmPagamenti() override;

    void Azzera_Campi() override;
    void Stampa() override;
    static QString TipoPagToDesPag(const QString &tipo) { return Pagamenti::TipoPagToDesPag(tipo); }

protected:
    QString formattaChiave(const QString &testo) const override { return Pagamenti::formattaCodice(testo); }
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override { return Pagamenti::codiceAccettabile(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void leggiSpeciali(QVariantMap &valori) const override;
    bool verificaObbligatori() override;

private:
    // An option group backed by a hidden field holding the stored code: a click writes the
    // code, a code written into the field selects its option (a code outside the list leaves
    // the selection as it was).
    void gruppoOpzioni(QLineEdit *nascosto, const QList<Pagamenti::Opzione> &opzioni);
    void scegli(QLineEdit *nascosto, const QString &codice);
    void regolaNumeroRate();
    void regolaInizioScadenza();

    std::unique_ptr<Ui::frmPagamenti> ui;
};
