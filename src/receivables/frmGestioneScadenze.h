#pragma once

#include "receivables/RegistroScadenze.h"
#include "receivables/ui/PadreEffetto.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmGestioneScadenze;
}
class GestoreCampi;
class ModelloScadenziario;
class QTableView;
class QToolBar;

// "Scadenzario": the due-date register listed with its filters and running totals, where
// instalments are added, changed, duplicated, deleted, paid, replaced after an unpaid outcome,
// merged and generated from a document's payment terms.
class frmGestioneScadenze final : public QWidget, public PadreEffetto
{
    Q_OBJECT

public:
    explicit frmGestioneScadenze(QWidget *parent = nullptr);
    ~frmGestioneScadenze() override;

    QString FiltroTipo, FiltroCliFor;
    QDate FiltroDaData, FiltroAData;
    int FiltroStatoScadenze = 0;

    void InserisciRigo(const Scadenza &s) override;
    void AggiornaTotali(QChar segno, const Scadenza &s) override;
    void RimuoviRigo(qint32 numero) override;
    void CaricaGrigliaScadenze(const FiltriScadenze &f = {});
    void MostraTotali();
    void ImpostaFiltri();
    void Tutte();
    void GeneraScadenze();

    void Nuova();
    void Varia();
    void Duplica();
    void Elimina();
    void Copia();
    void PagaScadenza();
    void Insoluta();
    void Unifica();

    const TotaliScadenziario &totali() const { return m_totali; }
    QTableView *griglia() const;
    ModelloScadenziario *modello() const { return m_modello; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void creaStrumenti();
    void ImpostaGriglia();
    QList<qint32> numeriSelezionati() const;
    qint32 numeroCorrente() const;
    void rendiCorrente(int riga);
    void stato(const QString &testo);
    void aggiorna(QChar segno, const RigaScadenziario &r);
    // The list read again when another window changed the register since it was shown.
    void ricaricaSeCambiato();

    std::unique_ptr<Ui::frmGestioneScadenze> ui;
    RegistroScadenze m_registro;
    ModelloScadenziario *m_modello;
    QToolBar *m_barra = nullptr;
    TotaliScadenziario m_totali;
    bool m_aperta = false;
    FiltriScadenze m_filtri;
    QString m_impronta;
};
