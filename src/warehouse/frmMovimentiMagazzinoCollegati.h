#pragma once

#include "controls/ui/DialogoBase.h"
#include "warehouse/MovimentoCollegato.h"

#include <memory>
#include <optional>

namespace Ui {
class frmMovimentiMagazzinoCollegati;
}
class QAbstractTableModel;
class QLineEdit;
class QTableView;

// The movement a reason asks to follow a new movement or document, shown before the origin is
// saved: header and rows come from the origin with the linked reason and deposit; the user may
// change them; "Elabora" checks and hands the movement back (the origin's save writes it in its
// own transaction), Esc leaves the origin unlinked.
class frmMovimentiMagazzinoCollegati final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmMovimentiMagazzinoCollegati(QWidget *parent = nullptr);
    ~frmMovimentiMagazzinoCollegati() override;

    // The proposal shown modally; the movement as confirmed, or nullopt when closed.
    static std::optional<MovimentoCollegato> chiedi(QWidget *padre, const MovimentoCollegato &proposta);

    void CaricaDati(const MovimentoCollegato &m);
    // Replaces the row `posizione` in its place, or appends when it is -1.
    void CaricaRiga(const RigaCollegata &r, int posizione = -1);
    void Elabora();
    void Esci();
    void Setta_Operatività();
    void cmdIns_Click();
    void cmdVar_Click();
    void cmdCan_Click();

    QTableView *griglia() const;
    bool premutoOk = false;
    MovimentoCollegato movimento; // the header and rows as shown; complete after Elabora

private:
    bool VerificaMovimentoCollegato();
    void leggiTestata();
    void apriRiga(int posizione);
    bool validaCausale();
    bool validaDeposito();
    bool validaControparte();
    bool validaValuta();
    bool validaData(QWidget *campo);
    void rifiuta(const QString &messaggio, QWidget *campo);

    std::unique_ptr<Ui::frmMovimentiMagazzinoCollegati> ui;
    QAbstractTableModel *m_modello;
    QString m_serieProposta;
    QString m_depositoCausale;
};
